/*
 * Converts text between UTF-8, GBK and UTF-16. The GBK pair goes through iconv and is strict: one
 * bad or unmappable character makes the whole result nullopt. The UTF-16 pair is done by hand and
 * is lenient: it puts U+FFFD in place of what it cannot decode, so it has no failure result.
 * Callers that must know whether UTF-8 is well formed ask isValidUtf8 first, as utf8ToGbk does.
 */
#include "toolbase/Encoding.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <iconv.h>

namespace toolbase {
namespace {

// Runs iconv over the whole input; any invalid or unconvertible sequence fails the conversion.
std::optional<std::string> convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  // Only a first guess, doubled below whenever iconv runs out of room; the 16 keeps it above zero
  // for empty input.
  out.resize(in.size() * 2 + 16);
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  std::size_t used = 0;
  bool ok = true;
  while (true) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    // With no input left the call only flushes, so empty input ends as an empty string and not as
    // an error.
    std::size_t r = inLeft ? iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft)
                           : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    // Recorded before the result is looked at, because a call that stops with E2BIG has already
    // written valid output that must be kept.
    used = out.size() - outLeft;
    if (r != static_cast<std::size_t>(-1)) {
      if (inLeft == 0) {
        // Flush any shift state (none for these encodings, but keep iconv's contract).
        outPtr = out.data() + used;
        outLeft = out.size() - used;
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) ok = false;
        used = out.size() - outLeft;
        break;
      }
      // iconv returns the count of irreversible conversions; glibc may substitute characters.
      // A positive count means a character had no exact equivalent.
      ok = false;
      break;
    }
    if (errno == E2BIG) {
      // resize may move the buffer, which is why outPtr is rebuilt from used on each round; inPtr
      // already stands at the first unconverted byte.
      out.resize(out.size() * 2);
      continue;
    }
    ok = false;  // EILSEQ or EINVAL (truncated sequence at the end)
    break;
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(used);
  return out;
}

}  // namespace

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
  if (!isValidUtf8(utf8)) return std::nullopt;
  return convert("GBK", "UTF-8", utf8);
}

std::optional<std::string> gbkToUtf8(std::string_view gbk) { return convert("UTF-8", "GBK", gbk); }

namespace {

// Each branch puts the top bits in the lead byte and six bits in each following byte: U+4E2D
// becomes E4 B8 AD. Surrogates are not checked here; utf16ToUtf8 replaces lone ones before
// calling.
void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // ASCII eight bytes at a time: drawings and documents are mostly that.
    while (i + 8 <= bytes.size()) {
      std::uint64_t w;
      std::memcpy(&w, bytes.data() + i, 8);
      // A set top bit in any of the eight bytes means non-ASCII. i stays put, and the code below
      // steps singly up to that byte.
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= bytes.size()) break;
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    // decodeUtf8 moves i past what it reads; the loop relies on that to end.
    if (decodeUtf8(bytes, i) < 0) return false;
  }
  return true;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    long cp = decodeUtf8(utf8, i);
    if (cp < 0) cp = 0xFFFD;
    // Beyond the BMP a pair is needed: U+1F600 leaves 0xF600, which splits into D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // Three bytes per unit is the upper bound, since a surrogate pair gives four bytes for two
  // units.
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    unsigned long c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Half a pair has no UTF-8 form.
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

}  // namespace toolbase
