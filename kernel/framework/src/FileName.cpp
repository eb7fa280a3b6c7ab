/*
 * Tells whether a name can serve as a Windows file name, in narrow or UTF-16 text: 0 means usable,
 * a positive result is the first forbidden character's code, and a negative one marks a bad
 * length, a NUL or a reserved device name.
 */
#include "calccore/FileName.h"

#include <cstring>
#include <string>

namespace {

template <class Char>
char Upper(Char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
}

template <class Char>
int Check(std::basic_string_view<Char> name) {
  if (name.empty()) return -1;
  bool onlyDots = true;
  std::size_t i = 0;
  for (; i < name.size() && i < 256; ++i) {
    const auto c = static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(name[i]));
    if (c == '.') continue;
    onlyDots = false;
    // A NUL would cut the name short where it becomes a path: never usable.
    if (c == 0) return -1;
    if (c < 32 || c == '"' || c == '*' || c == '/' || c == ':' || c == '<' || c == '>' ||
        c == '?' || c == '\\' || c == '|')
      return static_cast<int>(c);
  }
  // Lengths count code units, so 255 is the longest accepted; a forbidden character among the
  // first 256 is reported ahead of the length.
  if (name.size() >= 256) return -1;
  if (onlyDots) return '.';
  if (name[0] == '.') return 0;

  std::size_t dot = name.find(static_cast<Char>('.'));
  // Only the part before the first dot is compared, so "con.txt" gives -4 just as "CON" does.
  auto base = name.substr(0, dot);
  // Only ASCII letters can make a reserved name; anything else is kept out of the comparison.
  std::string upper;
  for (Char c : base) {
    const auto u = static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(c));
    if (u >= 128) return 0;
    upper += Upper(c);
  }
  if (upper == "AUX") return -3;
  if (upper == "CON") return -4;
  if (upper == "NUL") return -5;
  if (upper == "PRN") return -6;
  if (upper == "CLOCK$") return -2;
  if (upper.size() == 4 && upper[3] >= '1' && upper[3] <= '9') {
    // COM1 to COM9 give -7 to -15 ('1' is 49, 42 - 49 = -7), and LPT1 to LPT9 give -16 to -24.
    if (upper.compare(0, 3, "COM") == 0) return 42 - upper[3];
    if (upper.compare(0, 3, "LPT") == 0) return 33 - upper[3];
  }
  return 0;
}

}  // namespace

int IsValidFileName(const char* name) {
  return name ? Check(std::string_view(name)) : -1;
}
int IsValidFileName(std::string_view name) { return Check(name); }
int IsValidFileName(std::u16string_view name) { return Check(name); }
