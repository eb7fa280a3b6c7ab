#include <exprcalc/ExpRex.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <exprcalc/Interpreter.h>
#include <exprcalc/Value.h>
#include <toolbase/Trim.h>

namespace QZUtil {

namespace {

constexpr std::size_t kQuoteLimit = 120;

// Bounded, so that one-off templates cannot grow the caches for ever; per thread, because the
// statements in them are bound to one interpreter at a time.
constexpr std::size_t kKeptTemplates = 1024;

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class T>
using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

// "if" followed by a blank (or nothing): a directive word, not the if() function.
bool directive(std::string_view body, std::string_view word, std::string_view& rest) {
  if (!body.starts_with(word)) return false;
  std::string_view after = body.substr(word.size());
  if (!after.empty() && after[0] != ' ' && after[0] != '\t' && after[0] != '\r' && after[0] != '\n')
    return false;
  rest = toolbase::Trim(after);
  return true;
}

bool truthyText(std::string_view t) {
  std::string_view s = toolbase::Trim(t);
  if (s.empty()) return false;
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return d != 0.0 && !std::isnan(d);
  return true;
}

}  // namespace

CXExpRex::CXExpRex() = default;
CXExpRex::~CXExpRex() = default;

std::string CXExpRex::applyDecimals(std::string_view value, int decimals) {
  if (decimals < 0) return std::string(value);
  std::string_view s = toolbase::Trim(value);
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::string(value);
  return formatFixed(d, decimals);
}

void CXExpRex::GetValue(std::string_view expression, int decimals, String& result) {
  if (decimals < 0) {
    GetValue(expression, result);
    return;
  }
  // Decimals are applied to the number itself, not to its text, which holds ten digits only.
  const Value v = Evaluate(expression);
  result = String(v.isNumber() ? formatFixed(v.number(), decimals) : applyDecimals(v.toText(), decimals));
}

Value CXExpRex::Evaluate(std::string_view expression) {
  String text;
  GetValue(expression, text);
  return Value::text(text.str());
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

namespace {

enum class Kind { Text, Dollar, Marker };

struct Token {
  Kind kind = Kind::Text;
  std::string_view text;   // the text, or the whole marker "${...}"
  std::string_view body;   // a marker's body, trimmed
  std::size_t number = 0;  // a marker's number, from 1
  std::size_t line = 0;    // the template line a marker stands on, from 1
  std::size_t partner = 0; // if/elif/else: the next branch or the end; for: its end
  // Kept with the template for expanders that evaluate in an interpreter: the statement, and a
  // value marker's format (-2 until read).
  CXInterpreter::CompiledStatement statement;
  int decimals = -2;
  std::string_view expression;
  // What a marker is, read once: the directive and what follows its word.
  enum class What : std::uint8_t { Unread, Comment, If, Elif, Else, End, For, Let, Value };
  What what = What::Unread;
  std::string_view rest;
};

// A template as Expand reads it, kept for the next expansion of the same text: books expand the
// same few hundred templates for every check point.
struct Parsed {
  std::string text;
  std::vector<std::size_t> joins;
  std::vector<Token> tokens;
};

}  // namespace

struct CXExpRex::Unescaped {
  std::string source;              // the template as stored
  std::string text;
  std::vector<std::size_t> joins;  // offsets in text where a template line was joined away
  std::shared_ptr<Parsed> parsed;  // the template Expand read from text, once it has
};


std::shared_ptr<CXExpRex::Unescaped> CXExpRex::Unescaping(std::string_view t, bool keepLineEnds) {
  auto u = std::make_shared<CXExpRex::Unescaped>();
  u->source = t;
  std::string& s = u->text;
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
        u->joins.push_back(s.size());  // a template line the output no longer has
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
  return u;
}

std::shared_ptr<CXExpRex::Unescaped> CXExpRex::KeptUnescaping(std::string_view t, bool keepLineEnds) {
  thread_local TextMap<std::shared_ptr<Unescaped>> kept[2];
  // The templates of a book come from the same few strings again and again: one whose text lies
  // where it lay last time is found by its address and checked by comparing the bytes, which
  // costs less than hashing them.
  thread_local std::unordered_map<const char*, std::shared_ptr<Unescaped>> byAddress[2];
  const int k = keepLineEnds ? 1 : 0;
  auto& recent = byAddress[k];
  if (const auto r = recent.find(t.data()); r != recent.end() && r->second->source == t) return r->second;
  auto& cache = kept[k];
  auto it = cache.find(t);
  if (it == cache.end()) {
    if (cache.size() >= kKeptTemplates) cache.clear();
    it = cache.emplace(std::string(t), Unescaping(t, keepLineEnds)).first;
  }
  if (recent.size() >= kKeptTemplates) recent.clear();
  recent.insert_or_assign(t.data(), it->second);
  return it->second;
}

void CXExpRex::Unescape(std::string_view t, String& out, bool keepLineEnds) {
  unescaped_ = KeptUnescaping(t, keepLineEnds);
  out = String(unescaped_->text);
}

namespace {



Token plain(Kind kind, std::string_view text) {
  Token t;
  t.kind = kind;
  t.text = text;
  return t;
}

// A value as a literal of the language that reads back exactly (numbers with every digit).
void exactLiteral(const Value& v, std::string& out) {
  if (v.isNumber()) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v.number());
    out.append(buf, r.ptr);
  } else if (v.isText()) {
    v.appendLiteral(out);
  } else {
    out += '[';
    for (std::size_t k = 0; k < v.items().size(); ++k) {
      if (k > 0) out += ',';
      exactLiteral(v.items()[k], out);
    }
    out += ']';
  }
}

// Expanded text beyond this, or loops that run more often than this in one expansion, are
// refused, so that nested loops over long lists cannot run away.
constexpr std::size_t kMaxExpanded = std::size_t{16} << 20;
constexpr std::size_t kMaxIterations = 1'000'000;

}  // namespace

struct CXExpRex::Expansion {
  CXExpRex& self;
  std::vector<Token>& tokens;  // the kept template's
  String value;
  std::size_t iterations = 0;
  CXInterpreter* interpreter = nullptr;  // the expander's, when it gives one
  std::size_t start = 0;                  // where this expansion's text begins in its output

  // The marker's statement run in the interpreter; its value, valid until the next statement.
  const Value& run(const Token& m, std::string_view statement) {
    // A marker runs one statement, so its text is set once.
    CXInterpreter::CompiledStatement& s = const_cast<Token&>(m).statement;
    if (s.text().empty()) s = CXInterpreter::CompiledStatement(statement);
    interpreter->setFlagEvaluateFunctions(true);
    return interpreter->run(s);
  }
  // As run, with the result text the text hooks give in value, except for a number, whose text
  // cannot fail and is not needed: true then, and the number in |number|.
  bool runForText(const Token& m, std::string_view statement, double& number) {
    CXInterpreter::CompiledStatement& s = const_cast<Token&>(m).statement;
    if (s.text().empty()) s = CXInterpreter::CompiledStatement(statement);
    interpreter->setFlagEvaluateFunctions(true);
    const Value& v = interpreter->run(s);
    if (v.isNumber()) {
      number = v.number();
      return true;
    }
    interpreter->resultText(s, value);
    return false;
  }

  std::string where(const Token& m) const {
    std::string w(m.text.substr(0, kQuoteLimit));
    if (m.text.size() > kQuoteLimit) w += "...";
    return "template marker " + std::to_string(m.number) + " \"" + w + "\" on line " + std::to_string(m.line);
  }
  [[noreturn]] void fail(const Token& m, const std::string& why) const { throw ExprError(where(m) + ": " + why); }

  // Runs |f| for marker |m|, naming the marker in any failure.
  template <class F>
  void guarded(const Token& m, F f) {
    try {
      f();
    } catch (const ExprError& e) {
      fail(m, e.what());
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      fail(m, e.what());
    }
  }

  bool condition(const Token& m, std::string_view expression) {
    bool holds = false;
    guarded(m, [&] {
      double number = 0;
      if (interpreter && runForText(m, expression, number)) {
        // What the number's text reads as.
        holds = number != 0.0 && !std::isnan(number);
        return;
      }
      if (!interpreter) self.GetValue(expression, value);
      holds = truthyText(value.str());
    });
    return holds;
  }

  void tokenize(std::string_view t, const std::vector<std::size_t>& joins) {
    std::size_t markers = 0, line = 1, nextJoin = 0, counted = 0;
    auto lineAt = [&](std::size_t pos) {
      for (; counted < pos; ++counted) {
        const char c = t[counted];
        if (c == '\n' || (c == '\r' && (counted + 1 >= t.size() || t[counted + 1] != '\n'))) ++line;
      }
      while (nextJoin < joins.size() && joins[nextJoin] <= pos) {
        ++line;
        ++nextJoin;
      }
      return line;
    };
    const std::size_t n = t.size();
    std::size_t i = 0;
    while (i < n) {
      std::size_t dollar = t.find('$', i);
      if (dollar == std::string_view::npos) dollar = n;
      if (dollar > i) tokens.push_back(plain(Kind::Text, t.substr(i, dollar - i)));
      if (dollar >= n) break;
      i = dollar;
      if (i + 1 < n && t[i + 1] == '$') {
        tokens.push_back(plain(Kind::Dollar, t.substr(i, 2)));
        i += 2;
        continue;
      }
      if (i + 1 >= n || t[i + 1] != '{') {
        tokens.push_back(plain(Kind::Text, t.substr(i, 1)));
        ++i;
        continue;
      }
      // The closing brace outside quoted texts ('' inside a text is a quote).
      std::size_t j = i + 2;
      bool inText = false;
      while (j < n && (inText || t[j] != '}')) {
        if (t[j] == '\'') inText = !inText;
        ++j;
      }
      Token m = plain(Kind::Marker, t.substr(i, std::min(j + 1, n) - i));
      m.number = ++markers;
      m.line = lineAt(i);
      if (j >= n) fail(m, "no closing '}'");
      m.body = toolbase::Trim(t.substr(i + 2, j - i - 2));
      if (m.body.empty()) fail(m, "empty marker");
      tokens.push_back(m);
      i = j + 1;
    }
    link();
  }

  // Pairs every if and for with its branches and its end, so that structural faults are found
  // before anything is evaluated.
  void link() {
    std::vector<std::size_t> open;  // if or for, then the latest branch of an if
    std::vector<std::size_t> lastBranch;
    std::string_view rest;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      Token& m = tokens[k];
      if (m.kind != Kind::Marker || m.body.starts_with("--")) continue;
      if (directive(m.body, "if", rest) || directive(m.body, "for", rest)) {
        open.push_back(k);
        lastBranch.push_back(k);
        continue;
      }
      const bool elif = directive(m.body, "elif", rest);
      const bool otherwise = !elif && directive(m.body, "else", rest);
      if (elif || otherwise) {
        if (open.empty() || !directive(tokens[open.back()].body, "if", rest))
          fail(m, elif ? "elif without if" : "else without if");
        Token& previous = tokens[lastBranch.back()];
        if (directive(previous.body, "else", rest)) fail(m, elif ? "elif after else" : "else without if");
        previous.partner = k;
        lastBranch.back() = k;
        continue;
      }
      if (directive(m.body, "end", rest)) {
        if (open.empty()) fail(m, "end without if");
        if (!rest.empty()) fail(m, "end takes nothing after it");
        tokens[lastBranch.back()].partner = k;
        open.pop_back();
        lastBranch.pop_back();
      }
    }
    if (!open.empty()) {
      const Token& m = tokens[open.back()];
      fail(m, directive(m.body, "for", rest) ? "for without end" : "if without end");
    }
  }

  // What marker k is: read on its first expansion, then kept with the template.
  const Token& marker(std::size_t k) {
    Token& m = tokens[k];
    if (m.what == Token::What::Unread) [[unlikely]] read(m);
    return m;
  }
  [[gnu::noinline]] static void read(Token& m) {
    using W = Token::What;
    std::string_view rest;
    if (m.body.starts_with("--")) m.what = W::Comment;
    else if (directive(m.body, "if", rest)) m.what = W::If;
    else if (directive(m.body, "for", rest)) m.what = W::For;
    else if (directive(m.body, "let", rest)) m.what = W::Let;
    else if (directive(m.body, "elif", rest)) m.what = W::Elif;
    else if (directive(m.body, "else", rest)) m.what = W::Else;
    else if (directive(m.body, "end", rest)) m.what = W::End;
    else m.what = W::Value;
    m.rest = rest;
  }

  // Expands tokens [from, to) onto out.
  void expand(std::size_t from, std::size_t to, std::string& out) {
    using W = Token::What;
    for (std::size_t k = from; k < to; ++k) {
      const Token& t = tokens[k];
      if (out.size() - start > kMaxExpanded) throw ExprError("expanded template longer than 16 MB");
      if (t.kind == Kind::Text) {
        out.append(t.text);
        continue;
      }
      if (t.kind == Kind::Dollar) {
        out += '$';
        continue;
      }
      const Token& m = marker(k);
      switch (m.what) {
        case W::Comment: continue;
        case W::If: k = branches(k, out); continue;
        case W::For:
          loop(k, m.rest, out);
          k = m.partner;
          continue;
        case W::Let:
          if (m.rest.empty()) fail(m, "let needs a statement");
          guarded(m, [&] {
            double number;
            if (interpreter) runForText(m, m.rest, number);
            else self.GetValue(m.rest, value);
          });
          continue;
        default: writeValue(m, out);
      }
    }
  }

  // An if with its branches: the first whose condition holds is expanded. Returns the end.
  std::size_t branches(std::size_t k, std::string& out) {
    using W = Token::What;
    for (std::size_t b = k;;) {
      const Token& m = marker(b);
      const std::size_t next = m.partner;
      bool take = false;
      if (m.what == W::If || m.what == W::Elif) {
        if (m.rest.empty()) fail(m, std::string(m.what == W::If ? "if" : "elif") + " needs a condition");
        take = condition(m, m.rest);
      } else if (m.what == W::Else) {
        if (!m.rest.empty()) fail(m, "else takes no condition");
        take = true;
      } else {
        return b;  // the end: no branch taken
      }
      if (take) {
        expand(b + 1, next, out);
        // Walk on to the end of this if.
        std::size_t e = next;
        while (marker(e).what != W::End) e = tokens[e].partner;
        return e;
      }
      b = next;
    }
  }

  // ${for x in list} or ${for k, x in list}: the body once per item, x holding the item and k
  // its position from 1.
  void loop(std::size_t k, std::string_view spec, std::string& out) {
    const Token& m = tokens[k];
    const std::size_t in = spec.find(" in ");
    if (in == std::string_view::npos) fail(m, "for needs 'name in list'");
    std::string_view names = toolbase::Trim(spec.substr(0, in));
    std::string_view list = toolbase::Trim(spec.substr(in + 4));
    std::string_view index, item = names;
    if (const std::size_t comma = names.find(','); comma != std::string_view::npos) {
      index = toolbase::Trim(names.substr(0, comma));
      item = toolbase::Trim(names.substr(comma + 1));
      if (!CXInterpreter::isValidName(index)) fail(m, "'" + std::string(index) + "' is not a name");
    }
    if (!CXInterpreter::isValidName(item)) fail(m, "'" + std::string(item) + "' is not a name");
    if (list.empty()) fail(m, "for needs a list");
    Value items;
    guarded(m, [&] { items = interpreter ? run(m, list) : self.Evaluate(list); });
    if (!items.isList()) fail(m, "for needs a list, got " + std::string(items.isText() ? "a text" : "a number"));
    std::string statement;
    for (std::size_t n = 0; n < items.items().size(); ++n) {
      if (++iterations > kMaxIterations) fail(m, "loops ran more than a million times");
      statement.clear();
      if (!index.empty()) statement.append(index).append("=").append(std::to_string(n + 1)).append("; ");
      statement.append(item).append("=");
      exactLiteral(items.items()[n], statement);
      guarded(m, [&] {
        if (interpreter) {
          interpreter->setFlagEvaluateFunctions(true);
          interpreter->process(statement, value);  // a new text per item: nothing to keep
        } else {
          self.GetValue(statement, value);
        }
      });
      expand(k + 1, m.partner, out);
    }
  }

  void writeValue(const Token& m, std::string& out) {
    if (m.decimals == -2) readFormat(const_cast<Token&>(m));
    guarded(m, [&] {
      if (interpreter) {
        self.FormatValue(run(m, m.expression), m.decimals, out);
        return;
      }
      value.clear();
      self.GetValue(m.expression, m.decimals, value);
      out += value.str();
    });
  }

  // The expression and the decimals of a value marker; a fault is reported each time the marker
  // is reached, as it would be without the template kept.
  void readFormat(Token& m) {
    std::string_view body = m.body;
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
      std::string_view f = toolbase::Trim(body.substr(hash + 1));
      int d = -1;
      auto r = std::from_chars(f.data(), f.data() + f.size(), d);
      if (f.empty() || r.ec != std::errc() || r.ptr != f.data() + f.size() || d < 0 || d > 15)
        fail(m, "the format after '#' must be a number of decimals 0 to 15");
      decimals = d;
      expr = toolbase::Trim(body.substr(0, hash));
      if (expr.empty()) fail(m, "empty expression");
    }
    m.expression = expr;
    m.decimals = decimals;
  }
};

void CXExpRex::Expand(std::string_view t, String& out) {
  std::string s;
  ExpandText(t, unescaped_ && unescaped_->text == t ? unescaped_.get() : nullptr, s);
  out = String(std::move(s));
}

void CXExpRex::ExpandTemplate(std::string_view templateText, std::string& out) {
  unescaped_ = KeptUnescaping(templateText, false);
  const std::shared_ptr<Unescaped> u = unescaped_;  // a nested expansion may replace unescaped_
  ExpandText(u->text, u.get(), out);
}

CXExpRex::Prepared CXExpRex::Prepare(std::string_view templateText) {
  Prepared p;
  p.unescaped_ = KeptUnescaping(templateText, false);
  return p;
}

void CXExpRex::ExpandTemplate(const Prepared& prepared, std::string& out) {
  if (!prepared) throw std::logic_error("CXExpRex::ExpandTemplate: the template was not prepared");
  unescaped_ = prepared.unescaped_;
  const std::shared_ptr<Unescaped> u = unescaped_;  // a nested expansion may replace unescaped_
  ExpandText(u->text, u.get(), out);
}

void CXExpRex::ExpandText(std::string_view t, Unescaped* u, std::string& out) {
  // Line numbers count the template's own lines, also those Unescape joined away.
  static const std::vector<std::size_t> kNone;
  const std::vector<std::size_t>& joins = u ? u->joins : kNone;
  thread_local TextMap<std::shared_ptr<Parsed>> kept;
  std::shared_ptr<Parsed> parsed = u ? u->parsed : nullptr;
  if (!parsed)
    if (auto it = kept.find(t); it != kept.end() && it->second->joins == joins) parsed = it->second;
  if (!parsed) {
    parsed = std::make_shared<Parsed>();
    parsed->text = t;
    parsed->joins = joins;
    Expansion reader{*this, parsed->tokens, {}, 0};
    reader.tokenize(parsed->text, joins);  // structural faults throw here, and nothing is kept
    if (kept.size() >= kKeptTemplates) kept.clear();
    kept.insert_or_assign(std::string(t), parsed);
  }
  if (u) u->parsed = parsed;
  // The kept template is held here: a nested expansion may start the cache again.
  Expansion x{*this, parsed->tokens, {}, 0, MarkerInterpreter(), out.size()};
  out.reserve(out.size() + t.size() + t.size() / 4);
  try {
    x.expand(0, x.tokens.size(), out);
  } catch (...) {
    out.resize(x.start);
    throw;
  }
}

CXInterpreter* CXExpRex::MarkerInterpreter() { return nullptr; }

void CXExpRex::FormatValue(const Value& value, int decimals, std::string& out) {
  if (decimals >= 0 && value.isNumber()) appendFixed(out, value.number(), decimals);
  else if (decimals < 0) out += value.toText();
  else out += applyDecimals(value.toText(), decimals);
}

}  // namespace QZUtil
