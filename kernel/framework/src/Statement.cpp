/*
 * Turns one pending variable assignment into either of two forms: the statement text an
 * interpreter can run, or a direct assignment into a given interpreter. Statement builds the text;
 * AssignTo hands the value over without writing that text. Numbers on the direct route first pass
 * through ReadBack, so the variable receives the rounded value its text would have given rather
 * than the full double. The free functions at the end format single values and statements for
 * callers that hold a complete variable name.
 */
#include "calccore/Statement.h"

#include <exprcalc/Interpreter.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <exprcalc/Publish.h>

namespace calccore {

std::string Assignment::Statement() const {
  switch (m_kind) {
    case Kind::Number: return QZUtil::formatNumberStatement(m_prefix, m_name, m_number);
    case Kind::Integer: return QZUtil::formatIntStatement(m_prefix, m_name, m_integer);
    // AssignExactNumber takes one complete name, so prefix and name are joined here; the other
    // formatters take them apart.
    case Kind::ExactNumber: return AssignExactNumber(std::string(m_prefix).append(m_name), m_number);
    case Kind::Text: return QZUtil::formatTextStatement(m_prefix, m_name, m_text);
    case Kind::NumberList:
    // The numbers 1 and 2.5 under the name P give "P=[1,2.5]". A count of zero still gives text,
    // "P=[]", whereas AssignTo refuses an empty list.
    case Kind::TextList: {
      std::string s(m_prefix);
      s.append(m_name).append("=[");
      for (std::size_t i = 0; i < m_list.count; ++i) {
        if (i) s += ',';
        s += m_kind == Kind::NumberList ? QZUtil::formatNumber6(Numbers()[i]) : QZUtil::quoteText(Texts()[i]);
      }
      s += ']';
      return s;
    }
    case Kind::Lists: {
      std::string s(m_prefix);
      s.append(m_name).append("=[");
      // Writes one inner list in its own brackets, with the formatter chosen by the item's kind.
      // Numbers 1.5 and 2 followed by a bare integer 3 come out as "[[1.5,2],3]".
      const auto join = [&s](const auto& items, const auto& format) {
        s += '[';
        for (std::size_t i = 0; i < items.size(); ++i) {
          if (i) s += ',';
          s += format(items[i]);
        }
        s += ']';
      };
      for (std::size_t i = 0; i < m_list.count; ++i) {
        if (i) s += ',';
        const ListItem& item = Items()[i];
        switch (item.GetKind()) {
          case ListItem::Kind::Numbers: join(item.GetNumbers(), QZUtil::formatNumber6); break;
          case ListItem::Kind::Integers: join(item.GetIntegers(), [](int v) { return std::to_string(v); }); break;
          case ListItem::Kind::Integer: s += std::to_string(item.GetInteger()); break;
        }
      }
      s += ']';
      return s;
    }
    case Kind::None: break;
  }
  return {};
}

bool Assignment::ReadBackSix(double value, double& out) { return QZUtil::readBackNumber6(value, out); }

namespace {
// The number "%lg" writes of |value| reads back as, as a statement reads it; false when it is no
// plain literal.
bool ReadBack(double value, double& out) { return Assignment::Number({}, {}, value).ReadBack(out); }

// A list assignment's effect: the list its statement reads back as, assigned. Apart, so that the
// usual assignment of a number stays short.
[[gnu::noinline]] bool AssignList(QZUtil::CXInterpreter& ip, std::string_view prefix, std::string_view name,
                                  std::span<const double> numbers, std::span<const std::string> texts) {
  std::vector<QZUtil::Value> items;
  items.reserve(numbers.size() + texts.size());
  for (const double v : numbers) {
    double read = 0;
    // One value that does not read back rejects the whole list. The interpreter is touched only in
    // the final line, so the variable is still unchanged at this point.
    if (!ReadBack(v, read)) return false;
    items.emplace_back(read);
  }
  for (const std::string& t : texts) {
    // The length is tested before the value is built, and a text of exactly kMaxText bytes still
    // passes.
    if (t.size() > QZUtil::Value::kMaxText) return false;
    items.push_back(QZUtil::Value::text(t));
  }
  // An empty list returns false without calling the interpreter.
  return !items.empty() && ip.assignList(prefix, name, QZUtil::Value::list(std::move(items)));
}

// A list of lists' effect, as AssignList's: its numbers read back, its integers as they are.
[[gnu::noinline]] bool AssignLists(QZUtil::CXInterpreter& ip, std::string_view prefix, std::string_view name,
                                   std::span<const ListItem> items) {
  std::vector<QZUtil::Value> outer;
  outer.reserve(items.size());
  for (const ListItem& item : items) {
    // A bare integer stays a plain element of the outer list, matching the text form, where it has
    // no brackets of its own.
    if (item.GetKind() == ListItem::Kind::Integer) {
      outer.emplace_back(static_cast<double>(item.GetInteger()));
      continue;
    }
    std::vector<QZUtil::Value> inner;
    inner.reserve(item.GetNumbers().size() + item.GetIntegers().size());
    for (const double v : item.GetNumbers()) {
      double read = 0;
      if (!ReadBack(v, read)) return false;
      inner.emplace_back(read);
    }
    // Integers skip the read-back because their text form keeps every digit: 1234567 stays
    // 1234567, while as a number of six significant digits it would become 1234570.
    for (const int v : item.GetIntegers()) inner.emplace_back(static_cast<double>(v));
    outer.push_back(QZUtil::Value::list(std::move(inner)));
  }
  // Only an empty outer list is refused here; an empty inner list goes through as an element.
  return !outer.empty() && ip.assignList(prefix, name, QZUtil::Value::list(std::move(outer)));
}
}  // namespace

bool Assignment::AssignTo(QZUtil::CXInterpreter& ip) const {
  switch (m_kind) {
    case Kind::Text: return ip.assignLiteral(m_prefix, m_name, m_text);
    case Kind::NumberList:
    case Kind::TextList: return AssignList(ip, m_prefix, m_name, Numbers(), Texts());
    case Kind::Lists: return AssignLists(ip, m_prefix, m_name, Items());
    case Kind::None: return false;
    // The single-number kinds leave the switch here and share the read-back below; the kinds above
    // have already returned.
    default: break;
  }
  double number = 0;
  return ReadBack(number) && ip.assignLiteral(m_prefix, m_name, number);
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
