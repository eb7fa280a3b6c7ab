#pragma once
// The formula interpreter every check point owns. Statements assign values to names
// ("POLE_Av=12.5", "PROJECTNAME='塔楼'", "BOLTLKJLN_Layout=[[50,50],[2,2],[100,100],0]") or are
// expressions whose value is read back as text. The language is described in docs/interpreter.md.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <basekit/MMgt.h>
#include <exprcalc/Value.h>
#include <toolbase/QZString.h>

namespace QZUtil {

// The statement side of an interpreter: what publishers (map information, the data console's
// definitions) need and nothing more.
class interpreterIface {
 public:
  // Runs one or more statements separated by ';'. Throws ExprError on failure.
  virtual void define(std::string_view statement) = 0;
  virtual ~interpreterIface() = default;
};

class CXStringDefine;

namespace detail {
struct Program;
struct Statement;
}  // namespace detail

class CXInterpreter : public interpreterIface {
 public:
  using Args = std::span<const Value>;
  using Function = std::function<Value(Args)>;
  // A function of numbers only; the interpreter converts and checks the arguments, and it is
  // what keeps numeric formulas off the heap.
  using NumberFunction = double (*)(const double* args, std::size_t count);
  static constexpr int kVariadic = -1;

  CXInterpreter();
  ~CXInterpreter() override;
  // Interpreters are made in one module and freed in another: one allocator for all.
  static void* operator new(std::size_t size) { return MMgt::Allocate(size); }
  static void operator delete(void* block) noexcept { MMgt::Free(block); }
  CXInterpreter(const CXInterpreter&) = delete;
  CXInterpreter& operator=(const CXInterpreter&) = delete;

  void define(std::string_view statement) override;
  // Runs the statements and writes the text of the last one's value into result (empty for
  // a definition kept as a formula). Returns 0; failures throw ExprError.
  int process(std::string_view statement, String& result);
  // Runs the statements and returns the last one's value itself, with all its digits (meant
  // for evaluation on; a definition kept as a formula gives 0). Failures throw ExprError.
  Value processValue(std::string_view statement);
  // The text of the last value a statement produced; never null.
  const char* result() const;

  // On: assignments are evaluated at once. Off (while data are published): an assignment
  // whose right side refers to names or functions is kept as a formula and evaluated each
  // time the name is read, so publishing order does not matter and overrides stay live.
  void setFlagEvaluateFunctions(bool on);
  bool flagEvaluateFunctions() const;

  // Makes this interpreter's dictionary the one that string defines created next join.
  void SwitchDictMap();

  // Function sets. Registering a name again replaces the function. A function may also give
  // a numbers-only form, used whenever every argument is a number.
  void addFunction(std::string_view name, int minArgs, int maxArgs, Function fn,
                   NumberFunction numbersOnly = nullptr);
  void addNumberFunction(std::string_view name, int minArgs, int maxArgs, NumberFunction fn);
  bool hasFunction(std::string_view name) const;

  // Publishing without a statement text: what define("name=<literal>") does, where the literal
  // reads back as |value| (the caller gives the number its text reads as) or is |text| quoted.
  // The name takes the value, which is also the last value, as the statement leaves them; the
  // evaluation flag is the caller's to set as for define. False, with nothing done, for what no
  // plain assignment takes (a name the language refuses or one of its words, a text too long
  // for a value): the statement gives those their message. Throws only std::bad_alloc.
  bool assignLiteral(std::string_view name, double value);
  bool assignLiteral(std::string_view name, std::string_view text);
  // The same for the name prefix+name, which need not be joined first.
  bool assignLiteral(std::string_view prefix, std::string_view name, double value);
  bool assignLiteral(std::string_view prefix, std::string_view name, std::string_view text);
  // assignLiteral of prefix+name with the evaluation flag off first, as a published statement
  // runs: what a check point publishes most, in one call. The flag stays off when it is false.
  bool publishLiteral(std::string_view prefix, std::string_view name, double value);
  bool publishLiteral(std::string_view prefix, std::string_view name, std::string_view text);
  // The same for a list literal of numbers and texts ("name=[4,3.2,'型材']"), given as the list
  // it reads back as: its numbers as the caller read them back, its texts as they stand; items may
  // be such lists themselves ("name=[[1,2],[],3]"), one level deep. False, with nothing done, for
  // a value that is no list or an empty one, a list nested deeper or a text too long for a value,
  // and as above.
  bool assignList(std::string_view prefix, std::string_view name, Value list);

  // Direct access to the dictionary.
  void setValue(std::string_view name, Value value);
  // Throws ExprError for an unknown name.
  Value value(std::string_view name);
  bool isDefined(std::string_view name) const;
  void undefine(std::string_view name);

  // Parsed statements kept for reuse (bounded; one-off statements cannot grow it for ever).
  std::size_t cachedStatements() const;
  // Lets go of what only makes later statements faster: the parsed statements kept for reuse
  // and the dictionary's spare room. Names, values and formulas stay, so results do not change.
  // A project keeps an interpreter per check point, and their caches together would otherwise
  // grow with the project. Does nothing while a statement runs.
  void trim();

  // A new interpreter holding what this one holds now: names, values, formulas and functions
  // (text macros as the texts they read as). What neither changes is shared rather than copied
  // (parsed formulas, the function table, the index of the names known now), so the many copies
  // of one prepared interpreter stay small. Later changes to either are not seen by the other.
  std::unique_ptr<CXInterpreter> copy();
  // A new interpreter with this one's functions and none of its names, values or formulas, and
  // no room kept for them: what stands in for one whose values nothing will read again.
  std::unique_ptr<CXInterpreter> bare() const;
  // What |spent|->bare() gives, made of |spent| itself, which nothing reads again: a check point
  // that lets go of its values once its book text is written need not take a new interpreter.
  static std::unique_ptr<CXInterpreter> bareInPlace(std::unique_ptr<CXInterpreter> spent);

  // Evaluates one expression (no assignment) and returns its value.
  Value evaluate(std::string_view expression);

  // A name the language accepts: a letter (any non-ASCII character counts as one) or '_',
  // then letters, digits and '_', and not a word of the language.
  static bool isValidName(std::string_view name);

  struct Impl;

  // An expression parsed once, for callers that evaluate the same text many times (a formula
  // over many load cases, a loop of a template): evaluating it does not look the text up.
  // Nothing in it depends on what names hold, so it reads them as the text would at that
  // moment: a name given another value, a formula or a list, or a function registered again
  // (its argument count is checked anew), is seen at the next evaluation, and trim() leaves it
  // whole. It belongs to the interpreter that compiled it; any other interpreter refuses it,
  // also one made later at the same address, and so does its own once it is gone.
  class Compiled {
   public:
    Compiled() = default;
    bool empty() const { return owner_ == 0; }
    const std::string& text() const { return text_; }

   private:
    friend class CXInterpreter;
    std::uint64_t owner_ = 0;  // the serial number of the interpreter, never reused
    std::shared_ptr<const detail::Program> program_;
    const detail::Statement* numeric_ = nullptr;  // its numeric code, when it has some
    std::string text_;
  };
  // Throws ExprError for a syntax error or a text that is not one expression.
  Compiled compile(std::string_view expression);

  // Statements (assignments too) parsed once for a caller that runs the same text in many
  // interpreters: a template's marker in every check point. Running it in an interpreter binds
  // it there. The parsed program is kept when that interpreter's slots for its names are the
  // ones it was parsed for (copies of one prepared interpreter that added their names in the same
  // order, as check points of one kind do), so another check point pays a look-up per name
  // rather than finding the text and parsing it; otherwise the text is parsed again. Results,
  // messages and the names an interpreter gains are those of the text.
  class CompiledStatement {
   public:
    CompiledStatement() = default;
    explicit CompiledStatement(std::string_view text) : text_(text) {}
    const std::string& text() const { return text_; }

   private:
    friend class CXInterpreter;
    std::string text_;
    std::uint64_t owner_ = 0;  // the interpreter it is bound to
    std::shared_ptr<const detail::Program> program_;
    std::vector<std::string_view> names_;  // as the parser asked for them (process-wide copies)
    std::vector<std::int32_t> slots_;      // their slots when it was parsed
    // The names of slots the parsing interpreter added itself, with those slots: what another
    // copy of the same prepared interpreter must hold alike.
    std::vector<std::pair<std::int32_t, const char*>> ownNames_;
    // When those are the first names of an order the copies of a prepared interpreter keep to:
    // the order, and how many of its names they reach. A copy that holds that many of the same
    // order holds them all, which it tells without reading them.
    const void* order_ = nullptr;
    std::uint32_t orderNeeds_ = 0;
    std::shared_ptr<const void> sharedNames_;  // the shared index of the names it was parsed with
    std::int32_t copiedSlots_ = 0;
    int running_ = 0;  // runs of it under way, which hold its program
  };
  // As processValue(text) and process(text, result).
  Value processValue(CompiledStatement& statement);
  // As processValue, without the copy: the interpreter's own last value, valid until it runs
  // its next statement.
  const Value& run(CompiledStatement& statement);
  // The text process() gives of the statement's value, once it has run.
  void resultText(const CompiledStatement& statement, String& result);
  int process(CompiledStatement& statement, String& result);
  // As evaluate(text), with the same results and messages.
  Value evaluate(const Compiled& expression);
  // The number the expression gives, without making a Value on the way; ExprError when it
  // gives a text or a list.
  double evaluateNumber(const Compiled& expression);

 private:
  friend class CXStringDefine;
  // A copy's start: what it holds comes from its original, so nothing is set up in advance.
  explicit CXInterpreter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A text macro: the name reads as the value text, which is never parsed, so it can hold
// anything (member models, long descriptions). Created with new after SwitchDictMap; the
// current dictionary owns it and deletes it when the name is redefined or the interpreter
// goes. Without a current dictionary it stays alone and its creator deletes it.
class CXStringDefine {
 public:
  CXStringDefine(std::string_view value, std::string_view name);
  virtual ~CXStringDefine();
  static void* operator new(std::size_t size) { return MMgt::Allocate(size); }
  static void operator delete(void* block) noexcept { MMgt::Free(block); }
  CXStringDefine(const CXStringDefine&) = delete;
  CXStringDefine& operator=(const CXStringDefine&) = delete;

  const std::string& name() const { return name_; }
  const std::shared_ptr<const std::string>& value() const { return value_; }
  bool owned() const { return owner_ != nullptr; }

 private:
  friend struct CXInterpreter::Impl;
  std::string name_;
  std::shared_ptr<const std::string> value_;
  CXInterpreter::Impl* owner_ = nullptr;
};

// Adds the base function set (mathematics, interpolation, lists, texts) and the constant pi.
void InitBaseFunction(CXInterpreter* interpreter);

}  // namespace QZUtil
