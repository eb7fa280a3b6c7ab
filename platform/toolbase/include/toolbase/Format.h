#pragma once
// printf-style formatting into std::string. Some file formats and fixed texts were defined by
// a C library that always prints at least three exponent digits ("1.5e+003"); the overloads
// taking ThreeDigitExponent reproduce that for the e, E, g and G conversions.
#include <cstdarg>
#include <string>

namespace toolbase {

struct ThreeDigitExponent {};
inline constexpr ThreeDigitExponent kThreeDigitExponent{};

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(ThreeDigitExponent, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
std::string vformat(const char* fmt, va_list args);
std::string vformat(ThreeDigitExponent, const char* fmt, va_list args);

// One number with a single printf conversion such as "%g", "%.3f" or "%12.4E".
std::string formatDouble(double value, const char* spec = "%g", bool threeDigitExponent = false);

// Widens the exponent of one formatted number ("1.5e+03" -> "1.5e+003"); other text unchanged.
std::string widenExponent(std::string number);

}  // namespace toolbase
