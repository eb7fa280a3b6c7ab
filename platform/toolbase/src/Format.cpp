/*
 * Provides printf-style formatting into std::string, with an optional mode that writes exponents
 * with at least three digits (1e+005 where the C library gives 1e+05). The plain path measures and
 * then prints in a single pass over the format. The three-digit path splits the format into single
 * conversions, prints each through the plain path and passes only e and g results to
 * widenExponent. Both work on va_list, and the variadic overloads just wrap them.
 */
#include "toolbase/Format.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace toolbase {

std::string vformat(const char* fmt, va_list args) {
  if (!fmt) return {};
  // Measuring uses up a va_list, so it runs on a copy and leaves args for the real print.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  // An encoding error (negative) and an empty result both come back as an empty string.
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  // The extra one is for the terminating zero, which lands on the string's own terminator.
  std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  return out;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = vformat(fmt, args);
  va_end(args);
  return out;
}

// Pads a one- or two-digit exponent with zeros to three. Text without an exponent, such as inf or
// 0.5, comes back as it was.
std::string widenExponent(std::string number) {
  const std::size_t e = number.find_first_of("eE");
  if (e == std::string::npos || e + 1 >= number.size()) return number;
  std::size_t digits = e + 1;
  if (number[digits] == '+' || number[digits] == '-') ++digits;
  std::size_t end = digits;
  while (end < number.size() && std::isdigit(static_cast<unsigned char>(number[end]))) ++end;
  const std::size_t count = end - digits;
  if (count == 0 || count >= 3) return number;
  // Keep a right-aligned field its width by eating leading padding where there is some.
  const std::size_t add = 3 - count;
  // With "  1e+05" one zero goes in and one leading space comes out, giving " 1e+005", still seven
  // characters wide. Without leading spaces, trailing ones from a left-aligned field are taken;
  // with neither, the text grows.
  number.insert(digits, add, '0');
  std::size_t pad = 0;
  while (pad < add && pad < number.size() && number[pad] == ' ') ++pad;
  number.erase(0, pad);
  std::size_t tail = 0;
  while (pad + tail < add && tail < number.size() && number[number.size() - 1 - tail] == ' ') ++tail;
  number.erase(number.size() - tail);
  return number;
}

namespace {

std::string formatOne(const std::string& spec, ...) {
  va_list args;
  va_start(args, spec);
  std::string out = vformat(spec.c_str(), args);
  va_end(args);
  return out;
}

}  // namespace

// Walks the format one conversion at a time so that only the floating conversions get the
// widened exponent, never literal text that happens to look like one.
std::string vformat(ThreeDigitExponent, const char* fmt, va_list args) {
  if (!fmt) return {};
  va_list ap;
  va_copy(ap, args);
  std::string out;
  const char* p = fmt;
  while (*p) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    const char* start = p++;
    while (*p && std::strchr("-+ #0'", *p)) ++p;
    // Values given through '*', in the order width, precision. They must be taken from ap before
    // the value itself, as printf does.
    int star[2] = {0, 0};
    int nStar = 0;
    if (*p == '*') {
      star[nStar++] = va_arg(ap, int);
      ++p;
    } else {
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        star[nStar++] = va_arg(ap, int);
        ++p;
      } else {
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
      }
    }
    std::string length;
    while (*p && std::strchr("hlLqjzt", *p)) length += *p++;
    const char conv = *p;
    if (!conv) break;
    ++p;
    const std::string spec(start, p);
    // The spec still contains its '*' characters, so the collected ints are handed on ahead of the
    // value.
    auto withStars = [&](auto value) {
      if (nStar == 2) return formatOne(spec, star[0], star[1], value);
      if (nStar == 1) return formatOne(spec, star[0], value);
      return formatOne(spec, value);
    };
    switch (conv) {
      case 'd': case 'i':
        // The type read here must match the one passed by the caller, or every later argument is
        // read wrongly. h and hh need no case, as such arguments are promoted to int. Reading z
        // and t as long assumes long is as wide as size_t.
        if (length == "ll" || length == "q" || length == "j") out += withStars(va_arg(ap, long long));
        else if (length == "l" || length == "z" || length == "t") out += withStars(va_arg(ap, long));
        else out += withStars(va_arg(ap, int));
        break;
      case 'c':
        if (length == "l") out += withStars(static_cast<wint_t>(va_arg(ap, unsigned int)));
        else out += withStars(va_arg(ap, int));
        break;
      case 'u': case 'o': case 'x': case 'X':
        if (length == "ll" || length == "q" || length == "j") out += withStars(va_arg(ap, unsigned long long));
        else if (length == "l" || length == "z" || length == "t") out += withStars(va_arg(ap, unsigned long));
        else out += withStars(va_arg(ap, unsigned int));
        break;
      case 'e': case 'E': case 'g': case 'G':
        if (length == "L") out += widenExponent(withStars(va_arg(ap, long double)));
        else out += widenExponent(withStars(va_arg(ap, double)));
        break;
      // Kept away from widenExponent: in %a output an 'e' can be a hex digit, and 0x1.e8p+1 would
      // turn into 0x1.e008p+1.
      case 'f': case 'F': case 'a': case 'A':
        if (length == "L") out += withStars(va_arg(ap, long double));
        else out += withStars(va_arg(ap, double));
        break;
      case 's':
        if (length == "l") out += withStars(va_arg(ap, const wchar_t*));
        else out += withStars(va_arg(ap, const char*));
        break;
      case 'p': out += withStars(va_arg(ap, void*)); break;
      default: out += spec; break;  // unknown conversion: kept as written, no argument taken
    }
  }
  va_end(ap);
  return out;
}

std::string format(ThreeDigitExponent tag, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = vformat(tag, fmt, args);
  va_end(args);
  return out;
}

std::string formatDouble(double value, const char* spec, bool threeDigitExponent) {
  // spec must hold one conversion that takes a double, since value is the only argument passed.
  if (!spec) spec = "%g";
  return threeDigitExponent ? format(kThreeDigitExponent, spec, value) : format(spec, value);
}

}  // namespace toolbase
