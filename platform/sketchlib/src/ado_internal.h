#pragma once
// Small text helpers shared by the database layer's sources.
#include <cctype>
#include <string_view>

namespace ado_internal {

// Equality without regard to ASCII case, as the database compares names.
inline bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace ado_internal
