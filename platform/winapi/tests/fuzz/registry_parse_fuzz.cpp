// Reads arbitrary bytes as a registry store file; writing the result out and reading it back
// must give the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "winapi/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto tree = winapi::RegistryTree::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string text = tree.serialize();
  std::size_t skipped = 0;
  if (winapi::RegistryTree::parse(text, &skipped).serialize() != text || skipped != 0) std::abort();
  return 0;
}
