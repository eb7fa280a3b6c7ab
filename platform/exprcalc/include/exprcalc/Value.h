#pragma once
// Values of the calculation language: a number, a text, or a list whose items are any values
// (a matrix is a list of lists). Texts and lists are shared and immutable, so copying a value
// never copies its contents.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace QZUtil {

// Every failure of the interpreter and the template expander: syntax errors, unknown names,
// wrong arguments, division by zero, a text where a number is needed. The message names the
// statement or embedded expression that failed.
class ExprError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Value {
 public:
  enum class Kind : std::uint8_t { Number, Text, List };
  // Limits that keep a few statements from building values beyond memory: lists may nest
  // this deep, texts (and the text of a list) may grow this long; beyond, ExprError.
  static constexpr int kMaxNesting = 64;
  static constexpr std::size_t kMaxText = std::size_t{4} << 20;

  Value() = default;
  Value(double number) : num_(number) {}  // NOLINT: numbers convert implicitly
  static Value text(std::string text);
  static Value text(std::shared_ptr<const std::string> text);
  static Value list(std::vector<Value> items);
  // Makes this value the number, letting go of a text or list it held.
  void setNumber(double number) {
    if (kind_ != Kind::Number) {
      data_.reset();
      kind_ = Kind::Number;
      depth_ = 0;
    }
    num_ = number;
  }
  int nesting() const { return depth_; }

  Kind kind() const { return kind_; }
  bool isNumber() const { return kind_ == Kind::Number; }
  bool isText() const { return kind_ == Kind::Text; }
  bool isList() const { return kind_ == Kind::List; }

  double number() const { return num_; }
  // Valid only for the matching kind.
  const std::string& text() const { return *static_cast<const std::string*>(data_.get()); }
  const std::vector<Value>& items() const { return *static_cast<const std::vector<Value>*>(data_.get()); }

  // The number, or an ExprError saying that `what` needs a number.
  double toNumber(std::string_view what) const;
  // Numbers: non-zero; texts: non-empty; lists: non-empty.
  bool truthy() const;
  // The text a statement's result reads as: numbers by formatNumber, texts as they are,
  // lists as literals ("[1,'air',6]") so that they can be published again.
  std::string toText() const;
  // Appends the value as a literal of the language (texts quoted and escaped).
  void appendLiteral(std::string& out) const;

  // Lists compare item by item; a comparison beyond a million items throws ExprError.
  friend bool operator==(const Value& a, const Value& b);

 private:
  Kind kind_ = Kind::Number;
  std::uint8_t depth_ = 0;  // list nesting
  double num_ = 0.0;
  // The text or the list, as the kind says: one pointer for both keeps a value at 32 bytes, and a
  // check point holds several hundred of them.
  std::shared_ptr<const void> data_;
};

// Numbers as results read: whole numbers below 1e15 without decimals, others with ten
// significant digits ("%.10g"); negative zero reads as 0.
std::string formatNumber(double value);
void appendNumber(std::string& out, double value);
// The number formatNumber's text reads back as (correctly rounded, as from_chars reads it),
// without the text: for a value that is put back as its text gives it. False where it is not
// told without the text (infinite, not a number, beyond ten digits' reach of the nearest-number
// division: magnitudes below 1e-13 or from 1e32): the caller reads the text then.
bool readBackNumber(double value, double& out);
// A number with a fixed count of decimals (0..15), as reports show it; a value that rounds to
// zero has no minus sign.
std::string formatFixed(double value, int decimals);
void appendFixed(std::string& out, double value, int decimals);
// As appendFixed, without the trailing zeros of the decimals, nor a point left without one.
void appendFixedTrimmed(std::string& out, double value, int decimals);
// |text| as the interpreter reads a text literal: between single quotes, each quote in it doubled.
void appendQuoted(std::string& out, std::string_view text);

}  // namespace QZUtil
