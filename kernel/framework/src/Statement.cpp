#include "calccore/Statement.h"

#include <exprcalc/Interpreter.h>

#include <cmath>
#include <cstring>
#include <exprcalc/Publish.h>

namespace calccore {

std::string Assignment::Statement() const {
  switch (m_kind) {
    case Kind::Number: return QZUtil::formatNumberStatement(m_prefix, m_name, m_number);
    case Kind::Integer: return QZUtil::formatIntStatement(m_prefix, m_name, m_integer);
    case Kind::ExactNumber: return AssignExactNumber(std::string(m_prefix).append(m_name), m_number);
    case Kind::Text: return QZUtil::formatTextStatement(m_prefix, m_name, m_text);
    case Kind::None: break;
  }
  return {};
}

bool Assignment::AssignTo(QZUtil::CXInterpreter& ip) const {
  // "%d" of an integer reads back as itself (from_chars rounds beyond 2^53 as the conversion
  // does; those stay with the statement all the same).
  double number = 0;
  switch (m_kind) {
    case Kind::Number:
      // A whole number below a million reads back as itself (readBackNumber6's first case, told
      // here without the call: most of what a project publishes is one).
      if (const double a = m_number < 0 ? -m_number : m_number;
          a < 1e6 && static_cast<double>(static_cast<long>(m_number)) == m_number &&
          (m_number != 0 || !std::signbit(m_number))) {
        number = m_number;
        break;
      }
      if (!QZUtil::readBackNumber6(m_number, number)) return false;
      break;
    case Kind::ExactNumber:
      // Seventeen digits read back as the value itself, and "inf", "-inf", "nan" as what they
      // name, so the statement leaves the number exactly as it is given here.
      number = m_number;
      break;
    case Kind::Integer:
      if (m_integer > 1'000'000'000'000'000L || m_integer < -1'000'000'000'000'000L) return false;
      number = static_cast<double>(m_integer);
      break;
    case Kind::Text: break;
    case Kind::None: return false;
  }
  return m_kind == Kind::Text ? ip.assignLiteral(m_prefix, m_name, m_text) : ip.assignLiteral(m_prefix, m_name, number);
}

std::string FormatNumber(double value) { return QZUtil::formatNumber6(value); }
std::string QuoteText(std::string_view text) { return QZUtil::quoteText(text); }

std::string AssignNumber(std::string_view name, double value) {
  return QZUtil::formatNumberStatement("", name, value);
}
std::string AssignExactNumber(std::string_view name, double value) {
  std::string s(name);
  s += '=';
  s += QZUtil::formatNumberExact(value);
  return s;
}
std::string AssignInt(std::string_view name, long value) {
  return QZUtil::formatIntStatement("", name, value);
}
std::string AssignText(std::string_view name, std::string_view text) {
  return QZUtil::formatTextStatement("", name, text);
}

}  // namespace calccore
