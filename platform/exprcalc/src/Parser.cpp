/*
 * Turns formula text into a Program. The whole text is first cut into tokens, then a
 * recursive-descent parser adds nodes to the Program, children before their parents, and refers to
 * them by index. As soon as a statement's tree is complete it is scanned for names and calls, and
 * flattened into stack instructions if its form allows; otherwise the tree alone stands for it.
 * Program, token position and depth records are shared by all parsing steps, so a Parser serves
 * for one run. Syntax errors leave as ExprError.
 */
#include "Program.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace QZUtil::detail {

// Expects s[i] to be the opening quote. A doubled quote stands for one quote: 'a''b' appends a,
// then ', then b, and leaves i at 6, just past the closing quote. On failure i is unchanged, but
// out may already hold part of the text.
bool readQuoted(std::string_view s, std::size_t& i, std::string& out) {
  std::size_t j = i + 1;
  while (true) {
    std::size_t q = s.find('\'', j);
    if (q == std::string_view::npos) return false;
    out.append(s.substr(j, q - j));
    if (q + 1 < s.size() && s[q + 1] == '\'') {
      out += '\'';
      j = q + 2;
      continue;
    }
    i = q + 1;
    return true;
  }
}

// These are the words readName() does not return as names, so the two lists must agree. The
// comparison is exact: "AND" is not reserved.
bool isReservedWord(std::string_view w) {
  return w == "and" || w == "or" || w == "not" || w == "inf" || w == "nan";
}

namespace {

enum class Tok : std::uint8_t {
  End, Number, Text, Name,
  Plus, Minus, Star, Slash, Percent, Caret, LParen, RParen, LBracket, RBracket, Comma,
  Semicolon, Question, Colon, Assign, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Not
};

// `text` is a view into the parsed string, so that string must outlive the tokens.
struct Token {
  Tok type = Tok::End;
  std::size_t pos = 0;
  std::string_view text;  // names; literal texts are unescaped into `value`
  double number = 0.0;
  std::string value;
};

// Positions are counted from 0 inside the parser and from 1 in the message.
[[noreturn]] void fail(std::size_t pos, const std::string& what) {
  throw ExprError("syntax error at position " + std::to_string(pos + 1) + ": " + what);
}

// A number from s[i]. Where it ends.
std::size_t readNumber(std::string_view s, std::size_t i, Token& t) {
  const std::size_t n = s.size();
  double v = 0;
  // from_chars ignores the locale, so the decimal mark is a point whatever the host's settings.
  auto r = std::from_chars(s.data() + i, s.data() + n, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: the value is the limit the digits tend to.
    std::size_t j = i;
    // A sign belongs to the number only right after an 'e': in 1e400+2 the scan stops at the '+'.
    // Looking at s[j - 1] stays within the number, because its first character is a digit or a
    // point, not a sign.
    while (j < n && (isNameChar(static_cast<unsigned char>(s[j])) || s[j] == '.' ||
                     ((s[j] == '+' || s[j] == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E'))))
      ++j;
    std::string_view lit = s.substr(i, j - i);
    auto e = lit.find_first_of("eE");
    // A minus after the 'e' means too small rather than too large: 1e-400 becomes 0 and 1e400
    // becomes infinity.
    v = (e != std::string_view::npos && lit.find('-', e) != std::string_view::npos)
            ? 0.0
            : std::numeric_limits<double>::infinity();
    r.ptr = s.data() + j;
    r.ec = std::errc();
  }
  if (r.ec != std::errc()) fail(i, "malformed number");
  t.type = Tok::Number;
  t.number = v;
  i = static_cast<std::size_t>(r.ptr - s.data());
  // Without this check 2x would be read as the number 2 followed by the name x. The position
  // reported is that of the stray character, not of the number.
  if (i < n && isNameChar(static_cast<unsigned char>(s[i]))) fail(i, "malformed number");
  return i;
}

// A name from s[i], or the words "and", "or", "not", "inf" and "nan". Where it ends.
std::size_t readName(std::string_view s, std::size_t i, Token& t) {
  const std::size_t n = s.size();
  std::size_t j = i + 1;
  while (j < n && isNameChar(static_cast<unsigned char>(s[j]))) ++j;
  t.text = s.substr(i, j - i);
  i = j;
  // Words are compared only after the whole name has been read, so "order" stays a name although
  // it begins with "or".
  if (t.text == "and") t.type = Tok::And;
  else if (t.text == "or") t.type = Tok::Or;
  else if (t.text == "not") t.type = Tok::Not;
  else if (t.text == "inf" || t.text == "nan") {
    // As number tokens, inf and nan take part in constant folding and in literal lists like
    // written digits.
    t.type = Tok::Number;
    t.number = t.text == "inf" ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  } else t.type = Tok::Name;
  return i;
}

// An operator or a mark of one or two characters at s[i]. Where it ends.
std::size_t readOperator(std::string_view s, std::size_t i, Token& t) {
  const std::size_t n = s.size();
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // Checks the bound first, so an operator at the very end of the text is not read past.
  auto two = [&](char next) { return i + 1 < n && s[i + 1] == next; };
  std::size_t len = 1;
  switch (c) {
    case '+': t.type = Tok::Plus; break;
    case '-': t.type = Tok::Minus; break;
    case '*': t.type = Tok::Star; break;
    case '/': t.type = Tok::Slash; break;
    case '%': t.type = Tok::Percent; break;
    case '^': t.type = Tok::Caret; break;
    case '(': t.type = Tok::LParen; break;
    case ')': t.type = Tok::RParen; break;
    case '[': t.type = Tok::LBracket; break;
    case ']': t.type = Tok::RBracket; break;
    case ',': t.type = Tok::Comma; break;
    case ';': t.type = Tok::Semicolon; break;
    case '?': t.type = Tok::Question; break;
    case ':': t.type = Tok::Colon; break;
    case '=':
      if (two('=')) t.type = Tok::Eq, len = 2;
      else t.type = Tok::Assign;
      break;
    case '!':
      if (two('=')) t.type = Tok::Ne, len = 2;
      else t.type = Tok::Not;
      break;
    // Both "<>" and "!=" give Ne. The two-character forms are tried first, or "<=" would fall
    // apart into '<' and '='.
    case '<':
      if (two('=')) t.type = Tok::Le, len = 2;
      else if (two('>')) t.type = Tok::Ne, len = 2;
      else t.type = Tok::Lt;
      break;
    case '>':
      if (two('=')) t.type = Tok::Ge, len = 2;
      else t.type = Tok::Gt;
      break;
    case '&':
      if (!two('&')) fail(i, "'&' must be written '&&'");
      t.type = Tok::And, len = 2;
      break;
    case '|':
      if (!two('|')) fail(i, "'|' must be written '||'");
      t.type = Tok::Or, len = 2;
      break;
    default: fail(i, "unexpected character");
  }
  return i + len;
}

// The last token is an End placed at the end of the text, even when the text is empty.
// Parser::peek() relies on it.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  // An estimate of one token per three characters, plus the End; denser text just makes the vector
  // grow.
  out.reserve(s.size() / 3 + 2);
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (true) {
    while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    Token t;
    t.pos = i;
    if (i >= n) {
      out.push_back(std::move(t));
      return out;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // A point starts a number only with a digit behind it, as in .5. Signs are left out, so a-1
    // gives three tokens and not a name followed by -1.
    if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < n && s[i + 1] >= '0' && s[i + 1] <= '9')) {
      i = readNumber(s, i, t);
      out.push_back(std::move(t));
      continue;
    }
    if (isNameStart(c)) {
      i = readName(s, i, t);
      out.push_back(std::move(t));
      continue;
    }
    if (c == '\'') {
      // i has not moved when readQuoted() fails, so the error points at the opening quote.
      if (!readQuoted(s, i, t.value)) fail(i, "text without closing quote");
      t.type = Tok::Text;
      out.push_back(std::move(t));
      continue;
    }
    i = readOperator(s, i, t);
    out.push_back(std::move(t));
  }
}

// One method per level of precedence, from expression() for the loosest down to primary(); each
// returns the index of the node it built. The resolver is held by reference and must outlive the
// parser.
class Parser {
 public:
  Parser(std::vector<Token> toks, Resolver& r) : toks_(std::move(toks)), res_(r) {
    prog_ = std::make_shared<Program>();
  }

  // Empty statements are skipped: "a=1;;b=2;" gives two statements, and blank text gives a Program
  // with none.
  std::shared_ptr<const Program> run() {
    while (true) {
      while (peek().type == Tok::Semicolon) ++pos_;
      if (peek().type == Tok::End) break;
      statement();
      if (peek().type == Tok::Semicolon) continue;
      // statement() stops at the first token it cannot use, so "2 3" ends up here with the
      // position of the 3.
      if (peek().type != Tok::End) fail(peek().pos, "expected an operator or the end");
    }
    // Allocated only now because the number of calls is final. There is one zeroed entry per call
    // written in the text, so f(1)+f(2) has two.
    prog_->callResolved = std::make_unique<std::atomic<std::uint64_t>[]>(prog_->callNames.size());
    return prog_;
  }

 private:
  // Looking beyond the end yields the End token, so callers need no bounds check. The reference
  // stays valid while parsing because the tokens are not changed.
  const Token& peek(std::size_t ahead = 0) const {
    std::size_t k = pos_ + ahead;
    return k < toks_.size() ? toks_[k] : toks_.back();
  }
  bool accept(Tok t) {
    if (peek().type != t) return false;
    ++pos_;
    return true;
  }
  void expect(Tok t, const char* what) {
    if (!accept(t)) fail(peek().pos, std::string("expected ") + what);
  }

  // Appends a node and records its height: 1 for a leaf, otherwise one more than its highest
  // child. Children must therefore be added first; a negative index means no child. The limit also
  // catches long chains such as a+b+c+..., which grow in a loop without raising nesting_, and so
  // bounds the recursion of scan() and compile().
  std::int32_t add(Node n) {
    int d = 0;
    for (std::int32_t ch : {n.a, n.b, n.c})
      if (ch >= 0) d = std::max(d, depth_[static_cast<std::size_t>(ch)]);
    for (std::uint32_t k = 0; k < n.count; ++k)
      d = std::max(d, depth_[static_cast<std::size_t>(prog_->args[n.first + k])]);
    if (d + 1 > kMaxDepth) fail(peek().pos, "expression nested too deeply");
    prog_->nodes.push_back(n);
    depth_.push_back(d + 1);
    return static_cast<std::int32_t>(prog_->nodes.size() - 1);
  }
  std::int32_t binary(Op op, std::int32_t a, std::int32_t b) {
    // Constant parts of a formula (0.5*1.3*qE) are computed once, here.
    if (node(a).op == Op::Num && node(b).op == Op::Num) {
      const double x = node(a).num, y = node(b).num;
      double r = 0;
      bool fold = true;
      switch (op) {
        case Op::Add: r = x + y; break;
        case Op::Sub: r = x - y; break;
        case Op::Mul: r = x * y; break;
        // Division by a constant zero is not folded; it stays a node and is left to evaluation.
        // The same goes for %, ^, comparisons and logic, which take the default case.
        case Op::Div: fold = y != 0.0; r = fold ? x / y : 0.0; break;
        default: fold = false;
      }
      if (fold) {
        // The result replaces the left operand, which has no parent yet, so nothing else sees the
        // change. Both nodes are leaves, so the recorded depth stays right. The right node remains
        // in the vector without a parent.
        prog_->nodes[static_cast<std::size_t>(a)].num = r;
        return a;
      }
    }
    Node n;
    n.op = op;
    n.a = a;
    n.b = b;
    return add(n);
  }
  // The reference is invalidated when add() grows the vector, so don't hold it across a call that
  // may add nodes.
  const Node& node(std::int32_t i) const { return prog_->nodes[static_cast<std::size_t>(i)]; }

  void statement() {
    Statement st;
    // Two tokens decide: "x = 1" assigns, while "x == 1" has an Eq token second and is an ordinary
    // expression.
    if (peek().type == Tok::Name && peek(1).type == Tok::Assign) {
      st.target = res_.slotFor(peek().text);
      pos_ += 2;
    }
    st.root = expression();
    // Assumed until scan() meets a name or a call.
    st.constant = true;
    scan(st.root, st);
    auto& code = prog_->code;
    const std::size_t start = code.size();
    int sp = 0, maxSp = 0;
    // compile() may have emitted some instructions before it gives up, so a failure cuts the
    // shared code back to where this statement began. Code that needs more than kMaxStack entries
    // is dropped in the same way, and codeStart is then not set.
    if (compile(st.root, sp, maxSp) && maxSp <= kMaxStack) {
      st.codeStart = static_cast<std::int32_t>(start);
      code.push_back({Ins::End, Op::Num, -1, 0, 0.0});
    } else {
      code.resize(start);
    }
    prog_->statements.push_back(st);
  }

  // Emits the numeric code of a subtree; false when it holds texts, lists or indexing.
  bool compile(std::int32_t i, int& sp, int& maxSp) {
    // On success a subtree leaves sp exactly one higher than it found it, and maxSp holds the
    // highest level reached. Each branch below must keep this balance, or the stack check in
    // statement() means nothing.
    const Node n = node(i);
    auto& code = prog_->code;
    switch (n.op) {
      case Op::Num:
        emit({Ins::Num, n.op, -1, 0, n.num});
        push(sp, maxSp);
        return true;
      case Op::Var:
        emit({Ins::Var, n.op, n.ref, 0, 0.0});
        push(sp, maxSp);
        return true;
      case Op::Neg: case Op::Not:
        if (!compile(n.a, sp, maxSp)) return false;
        emit({n.op == Op::Neg ? Ins::Neg : Ins::Not, n.op, -1, 0, 0.0});
        return true;
      case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Mod: case Op::Pow:
      case Op::Eq:
      case Op::Ne:
      case Op::Lt:
      case Op::Le:
      case Op::Gt:
      case Op::Ge: return compileBinary(n, sp, maxSp);
      case Op::And: case Op::Or: {
        if (!compile(n.a, sp, maxSp)) return false;
        // The target is unknown until the right side is compiled, so the jump is emitted with -1
        // and patched below. For "a and b" starting at 0 the code is Var, AndJump, Var, ToBool,
        // and the jump goes to 4, past the ToBool.
        std::int32_t jump = emit({n.op == Op::And ? Ins::AndJump : Ins::OrJump, n.op, -1, 0, 0.0});
        // The right side takes the place of the left one, so both paths end at the same height.
        --sp;
        if (!compile(n.b, sp, maxSp)) return false;
        emit({Ins::ToBool, n.op, -1, 0, 0.0});
        code[static_cast<std::size_t>(jump)].ref = static_cast<std::int32_t>(code.size());
        return true;
      }
      case Op::Cond: return compileCondition(n, sp, maxSp);
      case Op::Index: return compileIndex(n, sp, maxSp);
      case Op::Call: return compileCall(n, sp, maxSp);
      default: return false;
    }
  }

  // Returns the instruction's index, which stays usable for patching jumps when the vector
  // reallocates.
  std::int32_t emit(Instr in) {
    auto& code = prog_->code;
    code.push_back(in);
    return static_cast<std::int32_t>(code.size() - 1);
  }
  static void push(int& sp, int& maxSp) { maxSp = std::max(maxSp, ++sp); }

  // An operator of two operands: with a constant or a name on its right, one instruction that
  // takes it.
  bool compileBinary(const Node& n, int& sp, int& maxSp) {
    if (!compile(n.a, sp, maxSp)) return false;
    const Node& r = node(n.b);
    if (r.op == Op::Num) {
      // End serves here as "no short form". Cases such as x^5, x%3 or x/0 keep it and go on to the
      // general code, which pushes the constant.
      Ins k = Ins::End;
      if (n.op == Op::Add) k = Ins::AddNum;
      if (n.op == Op::Sub) k = Ins::SubNum;
      if (n.op == Op::Mul) k = Ins::MulNum;
      if (n.op == Op::Div && r.num != 0.0) k = Ins::DivNum;
      if (n.op == Op::Pow && r.num == 2.0) k = Ins::Square;
      if (n.op == Op::Pow && r.num == 3.0) k = Ins::Cube;
      if (n.op == Op::Pow && r.num == 4.0) k = Ins::Fourth;
      if (k != Ins::End) {
        emit({k, n.op, -1, 0, r.num});
        return true;
      }
    }
    if (r.op == Op::Var && (n.op == Op::Add || n.op == Op::Sub || n.op == Op::Mul || n.op == Op::Div)) {
      Ins k = n.op == Op::Add   ? Ins::AddVar
              : n.op == Op::Sub ? Ins::SubVar
              : n.op == Op::Mul ? Ins::MulVar
                                : Ins::DivVar;
      emit({k, n.op, r.ref, 0, 0.0});
      // The name is not pushed and sp stays as it is, but one entry above it is counted as needed.
      maxSp = std::max(maxSp, sp + 1);
      return true;
    }
    if (!compile(n.b, sp, maxSp)) return false;
    // Only Mod reaches the last choice; Binary relies on the op stored in the instruction to know
    // what to compute.
    Ins k = n.op == Op::Add   ? Ins::Add
            : n.op == Op::Sub ? Ins::Sub
            : n.op == Op::Mul ? Ins::Mul
            : n.op == Op::Div ? Ins::Div
            : n.op == Op::Pow ? Ins::Pow
            : n.op == Op::Eq  ? Ins::Eq
            : n.op == Op::Ne  ? Ins::Ne
            : n.op == Op::Lt  ? Ins::Lt
            : n.op == Op::Le  ? Ins::Le
            : n.op == Op::Gt  ? Ins::Gt
            : n.op == Op::Ge  ? Ins::Ge
                              : Ins::Binary;
    emit({k, n.op, -1, 0, 0.0});
    --sp;
    return true;
  }

  // a ? b : c, by jumps.
  bool compileCondition(const Node& n, int& sp, int& maxSp) {
    auto& code = prog_->code;
    if (!compile(n.a, sp, maxSp)) return false;
    // For a ? b : c with plain names, starting at 0: a, JumpIfFalse to 4, b, Jump to 5, c. Targets
    // are indices into the Program's whole code, not offsets within the statement.
    std::int32_t toElse = emit({Ins::JumpIfFalse, n.op, -1, 0, 0.0});
    --sp;
    if (!compile(n.b, sp, maxSp)) return false;
    std::int32_t toEnd = emit({Ins::Jump, n.op, -1, 0, 0.0});
    // Only one branch runs, so the else branch is counted from the same height as the first one.
    --sp;
    code[static_cast<std::size_t>(toElse)].ref = static_cast<std::int32_t>(code.size());
    if (!compile(n.c, sp, maxSp)) return false;
    code[static_cast<std::size_t>(toEnd)].ref = static_cast<std::int32_t>(code.size());
    return true;
  }

  bool compileIndex(const Node& n, int& sp, int& maxSp) {
    // v[i], m[i][j] and m[i, j] on a name: the item is read in place, without copying the list.
    std::int32_t list = n.a, first = n.b, second = n.c;
    // m[i][j] is an index node over another; it is merged into one access with two indices when
    // each level has a single one. With v[i][j][k] an index node is still left as the list, and
    // the next check refuses it.
    if (node(list).op == Op::Index && second < 0 && node(list).c < 0) {
      second = first;
      first = node(list).b;
      list = node(list).a;
    }
    if (node(list).op != Op::Var) return false;
    // v[2]: a whole constant index is kept in the instruction rather than pushed.
    const Node& at = node(first);
    // v[0] and v[2.5] fail this test and take the general route below. The upper limit keeps the
    // conversion to 32 bits in range, and nan fails the comparisons.
    if (second < 0 && at.op == Op::Num && at.num >= 1 && at.num <= 1e9 && at.num == std::floor(at.num)) {
      emit({Ins::IndexConst, n.op, node(list).ref, static_cast<std::uint32_t>(at.num), 0.0});
      push(sp, maxSp);
      return true;
    }
    if (!compile(first, sp, maxSp)) return false;
    if (second >= 0 && !compile(second, sp, maxSp)) return false;
    const std::uint32_t indices = second >= 0 ? 2 : 1;
    emit({Ins::IndexVar, n.op, node(list).ref, indices, 0.0});
    sp -= static_cast<int>(indices);
    push(sp, maxSp);
    return true;
  }

  // A call; one whose arguments may be lists, spread item by item.
  bool compileCall(const Node& n, int& sp, int& maxSp) {
    if (n.count > 16) return false;
    // f(x, 2*y) goes this way; f(g(x)), f(-x) and f(1, 2) are compiled as ordinary calls below.
    if (spreadable(n)) {
      for (std::uint32_t k = 0; k < n.count; ++k) {
        const Node& a = node(prog_->args[n.first + k]);
        if (a.op == Op::Num) {
          emit({Ins::Num, a.op, -1, 0, a.num});
        } else if (a.op == Op::Var) {
          emit({Ins::SpreadVar, a.op, a.ref, 0, 0.0});
        } else {
          // spreadable() has made sure that both operands exist and are names or numbers.
          const Node& l = node(a.a);
          const Node& r = node(a.b);
          const Ins spread = a.op == Op::Add   ? Ins::SpreadAdd
                             : a.op == Op::Sub ? Ins::SpreadSub
                             : a.op == Op::Mul ? Ins::SpreadMul
                             : a.op == Op::Div ? Ins::SpreadDiv
                                               : Ins::SpreadBinary;
          // Packs both operands into one instruction: left slot or -1, right slot or kNoSlot, and
          // the constant. For 2*x this is -1, the slot of x and 2; for x*2 it is the slot of x,
          // kNoSlot and 2. One number field is enough because at most one side is a number.
          emit({spread, a.op, l.op == Op::Var ? l.ref : -1,
                r.op == Op::Var ? static_cast<std::uint32_t>(r.ref) : kNoSlot, l.op == Op::Num ? l.num : r.num});
        }
        // An argument counts as one stack entry here, whether or not its name holds a list.
        push(sp, maxSp);
      }
      emit({Ins::SpreadCall, n.op, n.ref, n.count, 0.0});
      sp -= static_cast<int>(n.count);
      push(sp, maxSp);
      return true;
    }
    for (std::uint32_t k = 0; k < n.count; ++k)
      if (!compile(prog_->args[n.first + k], sp, maxSp)) return false;
    emit({Ins::Call, n.op, n.ref, n.count, 0.0});
    // The arguments are replaced by one result; a call without arguments simply adds one entry.
    sp -= static_cast<int>(n.count);
    push(sp, maxSp);
    return true;
  }

  // A call whose arguments are numbers, names and arithmetic between two of them (not two
  // numbers), with at least one name: its arguments may be lists, spread item by item.
  bool spreadable(const Node& call) const {
    bool name = false;
    for (std::uint32_t k = 0; k < call.count; ++k) {
      const Node& a = node(prog_->args[call.first + k]);
      if (a.op == Op::Num) continue;
      name = true;
      if (a.op == Op::Var) continue;
      if (a.op != Op::Add && a.op != Op::Sub && a.op != Op::Mul && a.op != Op::Div && a.op != Op::Mod &&
          a.op != Op::Pow)
        return false;
      const Op l = node(a.a).op, r = node(a.b).op;
      // Two numbers can still meet here, since binary() leaves 2^3, 5%2 and 1/0 unfolded, and the
      // packed instruction has room for only one.
      if ((l != Op::Var && l != Op::Num) || (r != Op::Var && r != Op::Num) || (l == Op::Num && r == Op::Num))
        return false;
    }
    return name;
  }

  // Marks whether a subtree reads names or calls functions, and whether it reads its target.
  void scan(std::int32_t i, Statement& st) const {
    const Node& n = node(i);
    if (n.op == Op::Var) {
      st.constant = false;
      // True for x = x + 1, where the value read is the one from before the assignment.
      if (n.ref == st.target) st.selfReference = true;
    }
    if (n.op == Op::Call) st.constant = false;
    for (std::int32_t ch : {n.a, n.b, n.c})
      if (ch >= 0) scan(ch, st);
    for (std::uint32_t k = 0; k < n.count; ++k) scan(prog_->args[n.first + k], st);
  }

  std::int32_t expression() {
    // Counts open recursion, which add() cannot see: a run of '(' builds no node until the
    // innermost expression is read, yet uses the call stack at every step.
    if (++nesting_ > kMaxDepth) fail(peek().pos, "expression nested too deeply");
    std::int32_t cond = logicOr();
    if (accept(Tok::Question)) {
      Node n;
      n.op = Op::Cond;
      n.a = cond;
      // Both branches are full expressions, so a ? b : c ? d : e groups as a ? b : (c ? d : e).
      n.b = expression();
      expect(Tok::Colon, "':' of the conditional expression");
      n.c = expression();
      cond = add(n);
    }
    --nesting_;
    return cond;
  }
  std::int32_t logicOr() {
    std::int32_t l = logicAnd();
    while (accept(Tok::Or)) l = binary(Op::Or, l, logicAnd());
    return l;
  }
  // Binds tighter than "or": a or b and c means a or (b and c).
  std::int32_t logicAnd() {
    std::int32_t l = logicNot();
    while (accept(Tok::And)) l = binary(Op::And, l, logicNot());
    return l;
  }
  // Sits above the comparisons, so not a == b means not (a == b). For the same reason a == not b
  // is a syntax error: sum() does not accept a Not.
  std::int32_t logicNot() {
    if (accept(Tok::Not)) {
      if (++nesting_ > kMaxDepth) fail(peek().pos, "expression nested too deeply");
      Node n;
      n.op = Op::Not;
      n.a = logicNot();
      --nesting_;
      return add(n);
    }
    return comparison();
  }
  // Comparisons group to the left: 1 < 2 < 3 compares the result of 1 < 2 with 3.
  std::int32_t comparison() {
    std::int32_t l = sum();
    while (true) {
      Op op;
      switch (peek().type) {
        case Tok::Eq: op = Op::Eq; break;
        case Tok::Ne: op = Op::Ne; break;
        case Tok::Lt: op = Op::Lt; break;
        case Tok::Le: op = Op::Le; break;
        case Tok::Gt: op = Op::Gt; break;
        case Tok::Ge: op = Op::Ge; break;
        case Tok::Assign: fail(peek().pos, "'=' assigns only at the start of a statement; compare with '=='");
        default: return l;
      }
      ++pos_;
      l = binary(op, l, sum());
    }
  }
  // The loop groups to the left, so 7-2-1 is (7-2)-1, which is 4.
  std::int32_t sum() {
    std::int32_t l = product();
    while (true) {
      if (accept(Tok::Plus)) l = binary(Op::Add, l, product());
      else if (accept(Tok::Minus)) l = binary(Op::Sub, l, product());
      else return l;
    }
  }
  std::int32_t product() {
    std::int32_t l = unary();
    while (true) {
      if (accept(Tok::Star)) l = binary(Op::Mul, l, unary());
      else if (accept(Tok::Slash)) l = binary(Op::Div, l, unary());
      else if (accept(Tok::Percent)) l = binary(Op::Mod, l, unary());
      else return l;
    }
  }
  std::int32_t unary() {
    if (peek().type == Tok::Minus || peek().type == Tok::Plus) {
      bool neg = peek().type == Tok::Minus;
      ++pos_;
      if (++nesting_ > kMaxDepth) fail(peek().pos, "expression nested too deeply");
      std::int32_t v = unary();
      --nesting_;
      if (!neg) return v;
      // Negating the number in place keeps it a literal, so 2*-3 still folds and [-1, 2] still
      // becomes a constant list. A leading plus leaves no trace in the tree.
      if (node(v).op == Op::Num) {
        prog_->nodes[static_cast<std::size_t>(v)].num = -node(v).num;
        return v;
      }
      Node n;
      n.op = Op::Neg;
      n.a = v;
      return add(n);
    }
    return power();
  }
  // '^' binds tighter than a leading minus (-2^2 is -4) and groups to the right.
  std::int32_t power() {
    std::int32_t base = postfix();
    if (accept(Tok::Caret)) {
      if (++nesting_ > kMaxDepth) fail(peek().pos, "expression nested too deeply");
      // Reading the exponent with unary() allows 2^-1 and makes 2^3^2 mean 2^(3^2).
      std::int32_t e = unary();
      --nesting_;
      return binary(Op::Pow, base, e);
    }
    return base;
  }
  std::int32_t postfix() {
    std::int32_t v = primary();
    // v[1][2] nests two index nodes, while v[1, 2] makes one with both indices. Indexing is done
    // before '^', so 2^v[1] raises to the item.
    while (peek().type == Tok::LBracket) {
      ++pos_;
      Node n;
      n.op = Op::Index;
      n.a = v;
      n.b = expression();
      if (accept(Tok::Comma)) n.c = expression();
      expect(Tok::RBracket, "']'");
      v = add(n);
    }
    return v;
  }
  // Called with the opening mark already consumed. An empty list is accepted, but a comma must be
  // followed by an expression, so f(1,) fails in primary().
  std::uint32_t argList(Tok close, const char* what, std::vector<std::int32_t>& items) {
    if (!accept(close)) {
      do items.push_back(expression());
      while (accept(Tok::Comma));
      expect(close, what);
    }
    return static_cast<std::uint32_t>(items.size());
  }
  std::int32_t primary() {
    const Token& t = peek();
    switch (t.type) {
      case Tok::Number: {
        ++pos_;
        Node n;
        n.op = Op::Num;
        n.num = t.number;
        return add(n);
      }
      case Tok::Text: {
        ++pos_;
        Node n;
        n.op = Op::Const;
        n.ref = static_cast<std::int32_t>(prog_->consts.size());
        prog_->consts.push_back(Value::text(t.value));
        return add(n);
      }
      // Parentheses add no node, so (1+2)*3 folds to 9 like any other constant.
      case Tok::LParen: {
        ++pos_;
        std::int32_t v = expression();
        expect(Tok::RParen, "')'");
        return v;
      }
      case Tok::LBracket: {
        ++pos_;
        std::vector<std::int32_t> items;
        argList(Tok::RBracket, "',' or ']' of the list", items);
        return listNode(items);
      }
      case Tok::Name: {
        std::string_view name = t.text;
        ++pos_;
        if (accept(Tok::LParen)) {
          std::vector<std::int32_t> items;
          argList(Tok::RParen, "',' or ')' of the call", items);
          // "if" is not reserved: without a '(' behind it, it is an ordinary name.
          if (name == "if") {
            // Lazy like the conditional expression: only the branch taken is evaluated.
            if (items.size() != 3) fail(t.pos, "if() takes 3 arguments");
            Node n;
            n.op = Op::Cond;
            n.a = items[0];
            n.b = items[1];
            n.c = items[2];
            return add(n);
          }
          Node n;
          n.op = Op::Call;
          n.ref = static_cast<std::int32_t>(prog_->callNames.size());
          prog_->callNames.emplace_back(name);
          // The arguments are stored only after all of them are parsed. In f(1, g(2)) the entry
          // for g goes in first, then the two of f, so each call keeps one unbroken range.
          n.first = static_cast<std::uint32_t>(prog_->args.size());
          n.count = static_cast<std::uint32_t>(items.size());
          prog_->args.insert(prog_->args.end(), items.begin(), items.end());
          return add(n);
        }
        Node n;
        n.op = Op::Var;
        n.ref = res_.slotFor(name);
        return add(n);
      }
      case Tok::End: fail(t.pos, "expression ends too early");
      default: fail(t.pos, "expected a number, a text, a name, '(' or '['");
    }
  }
  // A list of literals is folded into one constant, so published matrices cost nothing to read.
  std::int32_t listNode(const std::vector<std::int32_t>& items) {
    // Inner lists are built first and become constants themselves, so [[1,2],[3,4]] folds as a
    // whole. An empty list counts as literal; a single name or call makes a List node instead.
    bool literal = true;
    for (std::int32_t i : items)
      if (node(i).op != Op::Num && node(i).op != Op::Const) literal = false;
    Node n;
    if (literal) {
      std::vector<Value> vals;
      vals.reserve(items.size());
      for (std::int32_t i : items)
        vals.push_back(node(i).op == Op::Num ? Value(node(i).num)
                                             : prog_->consts[static_cast<std::size_t>(node(i).ref)]);
      n.op = Op::Const;
      n.ref = static_cast<std::int32_t>(prog_->consts.size());
      prog_->consts.push_back(Value::list(std::move(vals)));
      return add(n);
    }
    n.op = Op::List;
    n.first = static_cast<std::uint32_t>(prog_->args.size());
    n.count = static_cast<std::uint32_t>(items.size());
    prog_->args.insert(prog_->args.end(), items.begin(), items.end());
    return add(n);
  }

  std::vector<Token> toks_;
  std::size_t pos_ = 0;
  // Recursion open at this moment, as opposed to depth_, which holds the height of finished
  // subtrees.
  int nesting_ = 0;
  Resolver& res_;
  std::shared_ptr<Program> prog_;
  // Runs parallel to prog_->nodes, one entry per node; only add() may append to either.
  std::vector<int> depth_;
};

}  // namespace

// The resolver is called while parsing, a target before the names of its expression. If the text
// turns out to be wrong, no Program is returned, but names met before the error have already been
// passed to it.
std::shared_ptr<const Program> parse(std::string_view text, Resolver& resolver) {
  return Parser(tokenize(text), resolver).run();
}

}  // namespace QZUtil::detail
