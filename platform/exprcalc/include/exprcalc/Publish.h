#pragma once
// Building the statements that publish data into an interpreter. Texts go in as quoted
// literals with every quote doubled, so no text (a project name, a material, anything a user
// typed) can end the literal or add a statement of its own.
#include <string>
#include <string_view>

namespace QZUtil {

// 'text' with each ' written twice.
std::string quoteText(std::string_view text);
// A number as "%lg" writes it (six significant digits; "inf", "nan" read back as such).
std::string formatNumber6(double value);
// A number with full precision, for values that must read back unchanged.
std::string formatNumberExact(double value);

// The number formatNumber6's text reads back as in a statement, for publishing a number without
// its text (CXInterpreter::assignLiteral). False for a number whose statement is no plain
// literal (infinite, not a number) or whose text does not read back cleanly: the statement is
// then run as it stands.
bool readBackNumber6(double value, double& out);

// prefix name=value, the forms the kernel publishes.
std::string formatNumberStatement(std::string_view prefix, std::string_view name, double value);
std::string formatIntStatement(std::string_view prefix, std::string_view name, long long value);
std::string formatTextStatement(std::string_view prefix, std::string_view name, std::string_view text);

}  // namespace QZUtil
