#pragma once
// The one place where kernel values become interpreter statements. Numbers are written as the
// kernel's statements fix them ("%lg", "%g", "%d"); texts are written as quoted, escaped
// literals of the calculation language, so no name, description or file text can end the
// statement, add another one or assign another variable.
#include <cmath>
#include <span>
#include <string>
#include <string_view>

namespace QZUtil {
class CXInterpreter;
}

namespace calccore {

// One item of a list of lists (Assignment::Lists): numbers ("%lg" each) or integers ("%d" each)
// in brackets, or one integer standing by itself. Views only, as the assignment's.
class ListItem {
 public:
  enum class Kind : unsigned char { Numbers, Integers, Integer };
  static ListItem Numbers(std::span<const double> numbers) {
    return {Kind::Numbers, numbers.data(), numbers.size(), 0};
  }
  static ListItem Integers(std::span<const int> integers) {
    return {Kind::Integers, integers.data(), integers.size(), 0};
  }
  static ListItem Integer(int value) { return {Kind::Integer, nullptr, 0, value}; }

  Kind GetKind() const { return m_kind; }
  std::span<const double> GetNumbers() const {
    return m_kind == Kind::Numbers ? std::span(static_cast<const double*>(m_items), m_count)
                                   : std::span<const double>();
  }
  std::span<const int> GetIntegers() const {
    return m_kind == Kind::Integers ? std::span(static_cast<const int*>(m_items), m_count) : std::span<const int>();
  }
  int GetInteger() const { return m_integer; }

 private:
  ListItem(Kind kind, const void* items, std::size_t count, int integer)
      : m_kind(kind), m_items(items), m_count(count), m_integer(integer) {}
  Kind m_kind;
  const void* m_items;
  std::size_t m_count;
  int m_integer;
};

// One published assignment kept typed: prefix and name, and the number, integer, text or list. An
// interpreter takes it without a statement being written and parsed back (AssignTo); Statement()
// is the text it stands for, for whoever must see or run the text. Views only: it lives as long
// as the publishing call that made it.
class Assignment {
 public:
  enum class Kind : unsigned char { None, Number, Integer, Text, ExactNumber, NumberList, TextList, Lists };
  static Assignment Number(std::string_view prefix, std::string_view name, double value) {
    Assignment a(Kind::Number, prefix, name);
    a.m_number = value;
    return a;
  }
  // A value that must keep every bit (one read back from the interpreter): its statement is
  // AssignExactNumber's, whose digits read back as the value itself.
  static Assignment ExactNumber(std::string_view prefix, std::string_view name, double value) {
    Assignment a(Kind::ExactNumber, prefix, name);
    a.m_number = value;
    return a;
  }
  static Assignment Integer(std::string_view prefix, std::string_view name, long value) {
    Assignment a(Kind::Integer, prefix, name);
    a.m_integer = value;
    return a;
  }
  static Assignment Text(std::string_view prefix, std::string_view name, std::string_view text) {
    Assignment a(Kind::Text, prefix, name);
    a.m_text = text;
    return a;
  }
  // A list of numbers ("%lg" each) or of texts (quoted literals): name=[a,b,c].
  static Assignment NumberList(std::string_view prefix, std::string_view name, std::span<const double> numbers) {
    Assignment a(Kind::NumberList, prefix, name);
    a.m_list = {numbers.data(), numbers.size()};
    return a;
  }
  static Assignment TextList(std::string_view prefix, std::string_view name, std::span<const std::string> texts) {
    Assignment a(Kind::TextList, prefix, name);
    a.m_list = {texts.data(), texts.size()};
    return a;
  }
  // A list of lists and integers: name=[[1.5,2],[3,4],5].
  static Assignment Lists(std::string_view prefix, std::string_view name, std::span<const ListItem> items) {
    Assignment a(Kind::Lists, prefix, name);
    a.m_list = {items.data(), items.size()};
    return a;
  }
  // Nothing to publish (a member of a type no statement takes): the empty statement.
  Assignment() = default;

  Kind GetKind() const { return m_kind; }
  std::string_view GetPrefix() const { return m_prefix; }
  std::string_view GetName() const { return m_name; }
  // A Text's text.
  std::string_view GetText() const { return m_kind == Kind::Text ? m_text : std::string_view(); }
  // The number the statement of a Number, ExactNumber or Integer writes reads back as; false for
  // another kind and where only the statement gives it (a number that is not finite, an integer
  // beyond what a double holds exactly).
  bool ReadBack(double& out) const {
    switch (m_kind) {
      case Kind::Number:
        // A whole number below a million reads back as itself (readBackNumber6's first case, told
        // here without the call: most of what a project publishes is one).
        if (const double a = m_number < 0 ? -m_number : m_number;
            a < 1e6 && static_cast<double>(static_cast<long>(m_number)) == m_number &&
            (m_number != 0 || !std::signbit(m_number))) {
          out = m_number;
          return true;
        }
        return ReadBackSix(m_number, out);
      case Kind::ExactNumber:
        // Seventeen digits read back as the value itself, and "inf", "-inf", "nan" as what they
        // name, so the statement leaves the number exactly as it is given here.
        out = m_number;
        return true;
      case Kind::Integer:
        // "%d" of an integer reads back as itself (from_chars rounds beyond 2^53 as the conversion
        // does; those stay with the statement all the same).
        if (m_integer > 1'000'000'000'000'000L || m_integer < -1'000'000'000'000'000L) return false;
        out = static_cast<double>(m_integer);
        return true;
      default: return false;
    }
  }
  // The statement: what AssignNumber, AssignInt or AssignText write of prefix+name.
  std::string Statement() const;
  // The statement's effect on the interpreter without its text; false, with nothing done, where
  // only the statement gives the effect (and its message): the caller then runs Statement().
  bool AssignTo(QZUtil::CXInterpreter& ip) const;

 private:
  Assignment(Kind kind, std::string_view prefix, std::string_view name) : m_kind(kind), m_prefix(prefix), m_name(name) {}
  static bool ReadBackSix(double value, double& out);
  Kind m_kind = Kind::None;
  std::string_view m_prefix, m_name;
  // What the kind holds: a text, or a list's items (doubles or texts); a number or an integer.
  union {
    std::string_view m_text{};
    struct {
      const void* items;
      std::size_t count;
    } m_list;
  };
  union {
    double m_number = 0;
    long m_integer;
  };
  std::span<const double> Numbers() const {
    return m_kind == Kind::NumberList ? std::span(static_cast<const double*>(m_list.items), m_list.count)
                                      : std::span<const double>();
  }
  std::span<const std::string> Texts() const {
    return m_kind == Kind::TextList ? std::span(static_cast<const std::string*>(m_list.items), m_list.count)
                                    : std::span<const std::string>();
  }
  std::span<const ListItem> Items() const {
    return m_kind == Kind::Lists ? std::span(static_cast<const ListItem*>(m_list.items), m_list.count)
                                 : std::span<const ListItem>();
  }
};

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
