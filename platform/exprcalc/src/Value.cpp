#include <exprcalc/Value.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace QZUtil {

namespace {
[[noreturn]] void tooLong() { throw ExprError("text longer than 4 MB"); }
}  // namespace

Value Value::text(std::string text) {
  if (text.size() > kMaxText) tooLong();
  return Value::text(std::make_shared<const std::string>(std::move(text)));
}

Value Value::text(std::shared_ptr<const std::string> text) {
  Value v;
  v.kind_ = Kind::Text;
  v.text_ = std::move(text);
  return v;
}

Value Value::list(std::vector<Value> items) {
  int depth = 0;
  for (const Value& item : items) depth = std::max(depth, static_cast<int>(item.depth_));
  if (depth + 1 > kMaxNesting) throw ExprError("lists nested too deeply");
  Value v;
  v.kind_ = Kind::List;
  v.depth_ = static_cast<std::uint8_t>(depth + 1);
  v.list_ = std::make_shared<const std::vector<Value>>(std::move(items));
  return v;
}

double Value::toNumber(std::string_view what) const {
  if (kind_ == Kind::Number) return num_;
  throw ExprError(std::string(what) + " needs a number, got " +
                  (kind_ == Kind::Text ? "a text" : "a list"));
}

bool Value::truthy() const {
  switch (kind_) {
    case Kind::Number: return num_ != 0.0 && !std::isnan(num_);
    case Kind::Text: return !text_->empty();
    case Kind::List: return !list_->empty();
  }
  return false;
}

void appendNumber(std::string& out, double value) {
  if (value == 0.0) {
    out += '0';
    return;
  }
  char buf[40];
  std::to_chars_result r;
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
  else
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 10);
  out.append(buf, r.ptr);
}

std::string formatFixed(double value, int decimals) {
  char buf[400];  // the widest double with 15 decimals fits
  auto w = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                         std::clamp(decimals, 0, 15));
  std::string s(buf, w.ec == std::errc() ? w.ptr : buf);
  if (s.starts_with('-') && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string formatNumber(double value) {
  std::string s;
  appendNumber(s, value);
  return s;
}

void Value::appendLiteral(std::string& out) const {
  switch (kind_) {
    case Kind::Number: appendNumber(out, num_); break;
    case Kind::Text:
      out += '\'';
      for (char c : *text_) {
        if (c == '\'') out += '\'';
        out += c;
      }
      out += '\'';
      break;
    case Kind::List: {
      out += '[';
      bool first = true;
      for (const Value& item : *list_) {
        if (!first) out += ',';
        first = false;
        item.appendLiteral(out);
        if (out.size() > kMaxText) tooLong();
      }
      out += ']';
      break;
    }
  }
}

std::string Value::toText() const {
  if (kind_ == Kind::Text) return *text_;
  std::string s;
  appendLiteral(s);
  return s;
}

namespace {
bool equal(const Value& a, const Value& b, long& budget) {
  if (--budget < 0) throw ExprError("comparison of lists too large");
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::Number: return a.number() == b.number();
    case Value::Kind::Text: return a.text() == b.text();
    case Value::Kind::List: {
      const auto& x = a.items();
      const auto& y = b.items();
      if (&x == &y) return true;
      if (x.size() != y.size()) return false;
      for (std::size_t k = 0; k < x.size(); ++k)
        if (!equal(x[k], y[k], budget)) return false;
      return true;
    }
  }
  return false;
}
}  // namespace

bool operator==(const Value& a, const Value& b) {
  long budget = 1'000'000;
  return equal(a, b, budget);
}

}  // namespace QZUtil
