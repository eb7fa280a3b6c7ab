#include <exprcalc/ExpRex.h>

#include <charconv>
#include <cmath>
#include <vector>

#include <exprcalc/Value.h>

namespace QZUtil {

namespace {

constexpr std::size_t kQuoteLimit = 120;

std::string_view trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// "if" followed by a blank (or nothing): a directive word, not the if() function.
bool directive(std::string_view body, std::string_view word, std::string_view& rest) {
  if (!body.starts_with(word)) return false;
  std::string_view after = body.substr(word.size());
  if (!after.empty() && after[0] != ' ' && after[0] != '\t' && after[0] != '\r' && after[0] != '\n')
    return false;
  rest = trim(after);
  return true;
}

bool truthyText(std::string_view t) {
  std::string_view s = trim(t);
  if (s.empty()) return false;
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return d != 0.0 && !std::isnan(d);
  return true;
}

struct Branch {
  bool parentActive;  // the text around the if is being written
  bool taken;         // a branch of this if has been chosen already
  bool active;        // the current branch is being written
  bool sawElse;
  std::size_t marker;
};

}  // namespace

CXExpRex::CXExpRex() = default;
CXExpRex::~CXExpRex() = default;

std::string CXExpRex::applyDecimals(std::string_view value, int decimals) {
  if (decimals < 0) return std::string(value);
  std::string_view s = trim(value);
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::string(value);
  return formatFixed(d, decimals);
}

void CXExpRex::GetValue(std::string_view expression, int decimals, String& result) {
  GetValue(expression, result);
  if (decimals >= 0) result = String(applyDecimals(result.str(), decimals));
}

void CXExpRex::GetValue(std::string_view expression, String& result) {
  std::string s;
  GetValue(expression, s);
  result = String(std::move(s));
}

void CXExpRex::GetValue(std::string_view expression, int decimals, std::string& result) {
  std::string s;
  GetValue(expression, s);
  result += applyDecimals(s, decimals);
}

void CXExpRex::GetValue(std::string_view expression, std::string&) {
  throw ExprError("no interpreter to evaluate \"" + std::string(expression) + "\"");
}

void CXExpRex::Unescape(std::string_view t, String& out, bool keepLineEnds) {
  std::string s;
  s.reserve(t.size() + t.size() / 16);
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t stop = i;
    while (stop < n && t[stop] != '$' && (keepLineEnds || (t[stop] != '\r' && t[stop] != '\n'))) ++stop;
    s.append(t.substr(i, stop - i));
    if (stop >= n) break;
    i = stop;
    char c = t[i];
    if (c == '$' && i + 1 < n) {
      char d = t[i + 1];
      if (d == '$') {
        s += "$$";
        ++i;
        continue;
      }
      if (d == '\r' || d == '\n') {
        i += (d == '\r' && i + 2 < n && t[i + 2] == '\n') ? 2 : 1;
        continue;
      }
    }
    if (!keepLineEnds && (c == '\r' || c == '\n')) {
      if (c == '\r' && i + 1 < n && t[i + 1] == '\n') ++i;
      s += "\r\n";
      continue;
    }
    s += c;
  }
  out = String(std::move(s));
}

void CXExpRex::Expand(std::string_view t, String& out) {
  std::string s;
  s.reserve(t.size() + t.size() / 4);
  std::vector<Branch> branches;
  bool active = true;
  std::size_t markerCount = 0;
  const std::size_t n = t.size();
  String value;
  std::size_t i = 0;
  while (i < n) {
    std::size_t dollar = t.find('$', i);
    if (dollar == std::string_view::npos) dollar = n;
    if (active) s.append(t.substr(i, dollar - i));
    if (dollar >= n) break;
    i = dollar;
    if (i + 1 < n && t[i + 1] == '$') {
      if (active) s += '$';
      i += 2;
      continue;
    }
    if (i + 1 >= n || t[i + 1] != '{') {
      if (active) s += '$';
      ++i;
      continue;
    }
    // Find the closing brace outside quoted texts ('' inside a text is a quote).
    std::size_t j = i + 2;
    bool inText = false;
    while (j < n && (inText || t[j] != '}')) {
      if (t[j] == '\'') inText = !inText;
      ++j;
    }
    ++markerCount;
    std::string_view whole = t.substr(i, std::min(j + 1, n) - i);
    auto where = [&] {
      std::string w(whole.substr(0, kQuoteLimit));
      if (whole.size() > kQuoteLimit) w += "...";
      return "template marker " + std::to_string(markerCount) + " \"" + w + "\"";
    };
    if (j >= n) throw ExprError(where() + ": no closing '}'");
    std::string_view body = trim(t.substr(i + 2, j - i - 2));
    i = j + 1;
    std::string_view rest;
    try {
      if (body.starts_with("--")) continue;
      if (directive(body, "if", rest)) {
        if (rest.empty()) throw ExprError("if needs a condition");
        bool cond = false;
        if (active) {
          GetValue(rest, value);
          cond = truthyText(value.str());
        }
        branches.push_back({active, cond, active && cond, false, markerCount});
        active = active && cond;
        continue;
      }
      if (directive(body, "elif", rest)) {
        if (branches.empty() || branches.back().sawElse) throw ExprError("elif without if");
        if (rest.empty()) throw ExprError("elif needs a condition");
        Branch& b = branches.back();
        bool cond = false;
        if (b.parentActive && !b.taken) {
          GetValue(rest, value);
          cond = truthyText(value.str());
        }
        b.active = b.parentActive && !b.taken && cond;
        b.taken = b.taken || b.active;
        active = b.active;
        continue;
      }
      if (directive(body, "else", rest)) {
        if (branches.empty() || branches.back().sawElse) throw ExprError("else without if");
        if (!rest.empty()) throw ExprError("else takes no condition");
        Branch& b = branches.back();
        b.sawElse = true;
        b.active = b.parentActive && !b.taken;
        b.taken = true;
        active = b.active;
        continue;
      }
      if (directive(body, "end", rest)) {
        if (branches.empty()) throw ExprError("end without if");
        if (!rest.empty()) throw ExprError("end takes nothing after it");
        active = branches.back().parentActive;
        branches.pop_back();
        continue;
      }
      if (directive(body, "let", rest)) {
        if (rest.empty()) throw ExprError("let needs a statement");
        if (active) GetValue(rest, value);
        continue;
      }
      if (body.empty()) throw ExprError("empty marker");
      if (!active) continue;
      // The format follows the last '#' outside quoted texts.
      std::size_t hash = std::string_view::npos;
      bool q = false;
      for (std::size_t k = 0; k < body.size(); ++k) {
        if (body[k] == '\'') q = !q;
        else if (body[k] == '#' && !q) hash = k;
      }
      int decimals = -1;
      std::string_view expr = body;
      if (hash != std::string_view::npos) {
        std::string_view f = trim(body.substr(hash + 1));
        int d = -1;
        auto r = std::from_chars(f.data(), f.data() + f.size(), d);
        if (f.empty() || r.ec != std::errc() || r.ptr != f.data() + f.size() || d < 0 || d > 15)
          throw ExprError("the format after '#' must be a number of decimals 0 to 15");
        decimals = d;
        expr = trim(body.substr(0, hash));
        if (expr.empty()) throw ExprError("empty expression");
      }
      value.clear();
      GetValue(expr, decimals, value);
      s += value.str();
    } catch (const ExprError& e) {
      throw ExprError(where() + ": " + e.what());
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      throw ExprError(where() + ": " + e.what());
    }
  }
  if (!branches.empty())
    throw ExprError("template marker " + std::to_string(branches.back().marker) +
                    ": if without end");
  out = String(std::move(s));
}

}  // namespace QZUtil
