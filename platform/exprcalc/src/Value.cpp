#include <exprcalc/Value.h>

#include <charconv>
#include <cmath>

namespace QZUtil {

Value Value::text(std::string text) {
  return Value::text(std::make_shared<const std::string>(std::move(text)));
}

Value Value::text(std::shared_ptr<const std::string> text) {
  Value v;
  v.kind_ = Kind::Text;
  v.text_ = std::move(text);
  return v;
}

Value Value::list(std::vector<Value> items) {
  Value v;
  v.kind_ = Kind::List;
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

bool operator==(const Value& a, const Value& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Value::Kind::Number: return a.num_ == b.num_;
    case Value::Kind::Text: return *a.text_ == *b.text_;
    case Value::Kind::List: return *a.list_ == *b.list_;
  }
  return false;
}

}  // namespace QZUtil
