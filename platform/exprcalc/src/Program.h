#pragma once
// A parsed statement list: nodes in one flat array (children by index), so a cached program is
// a few contiguous blocks and evaluation walks it without allocating.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <exprcalc/Value.h>

namespace QZUtil::detail {

enum class Op : std::uint8_t {
  Num, Const, Var, Neg, Not,
  Add, Sub, Mul, Div, Mod, Pow,
  Eq, Ne, Lt, Le, Gt, Ge,
  And, Or, Cond, Call, List, Index
};

struct Node {
  Op op = Op::Num;
  std::int32_t a = -1, b = -1, c = -1;
  std::int32_t ref = -1;       // variable slot, constant index or call-name index
  std::uint32_t first = 0;     // call arguments and list items: args[first .. first+count)
  std::uint32_t count = 0;
  double num = 0.0;
};

// The numeric form of a statement: postfix code for a small stack machine, run when every
// value on the way is a number (the usual case of a formula).
enum class Ins : std::uint8_t {
  Num, Var, Neg, Not,
  Add, Sub, Mul, Div, Pow, Binary,  // Binary: any other operator, in `op`
  Eq, Ne, Lt, Le, Gt, Ge,
  AddNum, SubNum, MulNum, DivNum, Square, Cube, Fourth,  // with a constant right operand in `num`
  AddVar, SubVar, MulVar, DivVar,          // with a name right operand, slot in `ref`
  Call,
  IndexVar,  // item of the list a name holds: `count` indices on the stack, slot in `ref`
  IndexConst,  // item `count` (from 1) of the list a name holds, slot in `ref`
  // Arguments of a call whose arguments are only names, numbers and arithmetic between them.
  // A name holding a list of numbers pushes its items, for functions that take lists as the
  // numbers in them (min, max, sum); the call then counts them in.
  SpreadVar,     // slot in `ref`
  // `op` between slot `ref` (or `num` when -1) and slot `count` (or `num` when kNoSlot);
  // the four common operators have their own, the others take SpreadBinary.
  SpreadAdd, SpreadSub, SpreadMul, SpreadDiv, SpreadBinary,
  SpreadCall,    // as Call, with the items the spreads pushed
  AndJump,   // top false: top := 0, jump; else pop
  OrJump,    // top true: top := 1, jump; else pop
  ToBool, JumpIfFalse, Jump, End
};

struct Instr {
  Ins ins = Ins::Num;
  Op op = Op::Num;            // the operator of Binary
  std::int32_t ref = -1;      // slot, call-name index or jump target
  std::uint32_t count = 0;    // arguments of Call
  double num = 0.0;
};

constexpr int kMaxStack = 256;
// Items the spreads of one call may push beyond one per argument; a longer list takes the
// full evaluator.
constexpr int kMaxSpread = 256;
constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

struct Statement {
  std::int32_t target = -1;   // slot assigned, or -1 for an expression
  std::int32_t root = -1;
  bool constant = false;      // refers to no name and calls no function
  bool selfReference = false; // the right side reads the name it assigns
  std::int32_t codeStart = -1; // numeric code, ending with End; -1 when there is none
};

struct Program {
  std::vector<Node> nodes;
  std::vector<std::int32_t> args;
  std::vector<Value> consts;
  std::vector<std::string> callNames;
  // Each call's function, resolved (and its argument count checked) on the first run: the
  // function table's generation in the upper half, the entry's index in the lower; 0 until
  // then. Check points share programs and may run them on two threads at once, each with its
  // own table: one word per call, read and written whole, never mixes the two.
  mutable std::unique_ptr<std::atomic<std::uint64_t>[]> callResolved;
  std::vector<Statement> statements;
  std::vector<Instr> code;
};

// What the parser needs from the interpreter: a dictionary slot per name.
class Resolver {
 public:
  virtual std::int32_t slotFor(std::string_view name) = 0;

 protected:
  ~Resolver() = default;
};

// Whether a numbers-only function of the base set takes lists as the numbers in them, in
// order, so that giving it the items gives what its full form gives the lists.
bool flattensLists(double (*numbersOnly)(const double*, std::size_t));

// Throws ExprError with the byte position of the fault.
std::shared_ptr<const Program> parse(std::string_view text, Resolver& resolver);

// Every byte of a multi-byte UTF-8 character counts as a letter, so names may hold any
// non-ASCII letter (ω0, GLS_σwo, 楼层).
constexpr bool isNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
// By table: names are scanned a byte at a time wherever statements are read.
inline constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = isNameStart(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9');
  return t;
}();
inline bool isNameChar(unsigned char c) { return kNameChars[c]; }
bool isReservedWord(std::string_view word);

// Reads the quoted text that starts at s[i] ('...' with '' for a quote) into out and moves i
// past it; false when the closing quote is missing.
bool readQuoted(std::string_view s, std::size_t& i, std::string& out);

// Longest tree a program may hold, so evaluation stays within the stack.
constexpr int kMaxDepth = 200;

}  // namespace QZUtil::detail
