#pragma once
// The one place where kernel values become interpreter statements. Numbers are written as the
// kernel's statements fix them ("%lg", "%g", "%d"); texts are written as quoted, escaped
// literals of the calculation language, so no name, description or file text can end the
// statement, add another one or assign another variable.
#include <string>
#include <string_view>

namespace calccore {

// name=<number by "%lg"> (the same text "%g" gives).
std::string AssignNumber(std::string_view name, double value);
// name=<number with every digit it holds>, for a value read back from the interpreter that must
// keep what it was.
std::string AssignExactNumber(std::string_view name, double value);
// name=<integer>
std::string AssignInt(std::string_view name, long value);
// name=<text as a quoted literal>
std::string AssignText(std::string_view name, std::string_view text);
// The text as a quoted literal of the language.
std::string QuoteText(std::string_view text);
// A number as "%lg" writes it.
std::string FormatNumber(double value);

}  // namespace calccore
