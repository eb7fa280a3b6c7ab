#pragma once
// The one trim of the programs: text a user typed, pasted or a file holds, stripped of blanks at
// its ends before it is read or compared.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace toolbase {

enum class TrimEnds { kBoth, kFront, kBack };

// |text| without the blanks at its ends (both, or only the front or the back). Blanks are the
// ASCII white space (space, tab, CR, LF, VT, FF) and the Unicode spaces a user's text brings:
// what an input method types (the ideographic space U+3000 of a Chinese one, the no-break space
// U+00A0) and what pasting from other programs brings (U+0085, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F). Text is UTF-8; a byte that starts no valid character ends the trim
// there. The view points into |text|.
std::string_view Trim(std::string_view text, TrimEnds ends = TrimEnds::kBoth);
namespace trim_detail {
template <class S>
concept Temporary = !std::is_lvalue_reference_v<S> && std::is_same_v<std::remove_cv_t<S>, std::string>;
}  // namespace trim_detail

// A temporary string is trimmed into a string of its own, as a view into it would dangle once
// the statement ends.
template <trim_detail::Temporary S>
std::string Trim(S&& text, TrimEnds ends = TrimEnds::kBoth) {
  std::string owned(std::move(text));
  const std::string_view kept = Trim(std::string_view(owned), ends);
  owned.erase(static_cast<std::size_t>(kept.data() - owned.data()) + kept.size());
  owned.erase(0, static_cast<std::size_t>(kept.data() - owned.data()));
  return owned;
}

}  // namespace toolbase
