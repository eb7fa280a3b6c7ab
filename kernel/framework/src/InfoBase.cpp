#include "calccore/QUNInfoBase.h"
#include "calccore/Book.h"
#include "calccore/LibraryReads.h"

#include "calccore/QUNDrawingBase.h"
#include "calccore/QUNProfileBase.h"
#include "calccore/QUNRTFWriter.h"
#include "calccore/QUNResultGenerator.h"
#include "calccore/QUNSchema.h"
#include "calccore/QUNWallCheck.h"
#include "calccore/QUNWallStruct.h"
#include "calccore/Statement.h"

#include <array>
#include <charconv>
#include <cmath>
#include <exprcalc/Interpreter.h>
#include <toolbase/Trim.h>
#include <cstdlib>
#include <unordered_map>

namespace {
using InfoRelation = basekit::OneToMany<QUNCheckInfos>;
using StepRelation = basekit::OneToMany<QUNInfoSteps>;

// A matrix text the kernel builds from numbers ("[[50,50],[2,2]]"); anything else is refused so
// that no stored text can slip a statement in.
bool IsMatrixText(const std::string& m) {
  for (char c : m)
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '+' || c == '-' || c == 'e' || c == 'E' ||
          c == '[' || c == ']' || c == ' '))
      return false;
  return true;
}

// Whether the text reads as a number or a list of them in the calculation language.
bool IsMatrixLiteral(const std::string& m) {
  QZUtil::CXInterpreter probe;
  try {
    probe.setFlagEvaluateFunctions(true);
    probe.define("m=" + m);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Whether all of the text reads as a number as strtod reads it, and the number. from_chars reads
// what the interpreter writes of a number (correctly rounded, as strtod is) at a fraction of the
// cost; whatever it does not take whole (blanks, a sign, hexadecimal, a number beyond range) is
// left to strtod itself.
bool ReadsWhollyAsNumber(const std::string& text, double& number) {
  if (text.empty()) return false;
  const char* const last = text.data() + text.size();
  if (const auto r = std::from_chars(text.data(), last, number); r.ec == std::errc() && r.ptr == last) return true;
  char* end = nullptr;
  number = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

// The leading integer of a text, as C's atoi reads it.
long LeadingInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 100000000) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}
}  // namespace

QUN_IMPLEMENT_RUNTIME(QUNInfoBase, QUNWallContextObject)

basekit::RelationLink<QUNWallCheck, QUNInfoBase>& QUNCheckInfos::link(QUNInfoBase* m) { return m->m_infoLink; }
basekit::RelationHead<QUNResultGenerator>& QUNInfoSteps::head(QUNInfoBase* o) { return o->m_steps; }

QUNInfoBase::QUNInfoBase() = default;

QUNInfoBase::QUNInfoBase(QUNWallCheck* check) : QUNWallContextObject(check ? check->GetQUNWallContext() : nullptr) {
  if (check) InfoRelation::addLast(check, this);
}

QUNInfoBase::QUNInfoBase(QUNInfoBase* other) : QUNWallContextObject(other) {
  Fields().CopyAll(*this, *other);
  if (QUNWallCheck* c = other->GetQUNWallCheck()) InfoRelation::replace(c, other, this);
  for (int slot = 0; slot < 3; ++slot)
    if (QUNDrawingBase* d = other->m_pDrawing[slot]) {
      other->UnlinkDrawing(slot, d);
      LinkDrawing(slot, d, false);
    }
  while (QUNResultGenerator* s = other->GetFirstResultGenerator()) StepRelation::moveLast(this, s);
  for (int slot = 0; slot < 2; ++slot)
    if (QUNProfileBase* p = other->m_pProfile[slot]) {
      other->UnlinkProfile(slot, p);
      LinkProfile(slot, p, false);
    }
}

void QUNInfoBase::AssignInfoBase(const QUNInfoBase& other) {
  if (this != &other) Fields().CopyAll(*this, other);
}

QUNInfoBase::~QUNInfoBase() {
  for (QUNDrawingBase*& d : m_pDrawing) delete d;  // each unlinks itself
  for (QUNProfileBase*& p : m_pProfile) delete p;
  ResultGeneratorIterator::CheckAll(this);
  DeleteAllResultGenerator();
  if (QUNWallCheck* c = GetQUNWallCheck()) InfoRelation::remove(c, this);
}

void QUNInfoBase::DeleteAllResultGenerator() { StepRelation::deleteAll(this); }

void QUNInfoBase::LinkDrawing(int slot, QUNDrawingBase* d, bool move) {
  if (!d) return;
  if (move)
    if (QUNInfoBase* former = d->m_pInfo[slot]; former && former != this) former->m_pDrawing[slot] = nullptr;
  d->m_pInfo[slot] = this;
  m_pDrawing[slot] = d;
}
void QUNInfoBase::UnlinkDrawing(int slot, QUNDrawingBase* d) {
  if (m_pDrawing[slot] == d) m_pDrawing[slot] = nullptr;
  if (d && d->m_pInfo[slot] == this) d->m_pInfo[slot] = nullptr;
}
void QUNInfoBase::LinkProfile(int slot, QUNProfileBase* p, bool move) {
  if (!p) return;
  if (move)
    if (QUNInfoBase* former = p->m_pInfo[slot]; former && former != this) former->m_pProfile[slot] = nullptr;
  p->m_pInfo[slot] = this;
  m_pProfile[slot] = p;
}
void QUNInfoBase::UnlinkProfile(int slot, QUNProfileBase* p) {
  if (m_pProfile[slot] == p) m_pProfile[slot] = nullptr;
  if (p && p->m_pInfo[slot] == this) p->m_pInfo[slot] = nullptr;
}

// ---- publishing -------------------------------------------------------------------------------

void QUNInfoBase::Publish(const std::string& statement) {
  if (QUNWallCheck* c = GetQUNWallCheck()) c->Process(statement, false);
}

void QUNInfoBase::Publish(const calccore::Assignment& assignment) {
  if (QUNWallCheck* c = GetQUNWallCheck()) c->Process(assignment);
}

void QUNInfoBase::ProcessVariant(const std::string& name, double value) {
  Publish(calccore::Assignment::Number(GetPrefixText(), name, value));
}
void QUNInfoBase::ProcessVariant(const std::string& name, const std::string& text) {
  Publish(calccore::Assignment::Text(GetPrefixText(), name, text));
}
void QUNInfoBase::ProcessVariant(const std::string& name, int value) {
  Publish(calccore::Assignment::Integer(GetPrefixText(), name, value));
}
void QUNInfoBase::ProcessVariant(const std::string& name, bool value) {
  Publish(calccore::Assignment::Integer(GetPrefixText(), name, value ? 1 : 0));
}
void QUNInfoBase::ProcessVariant(const std::string& name, const QUNVariant& v) {
  // The prefix is kept apart from the name: the assignment joins them where it needs them.
  const std::string prefix = GetPrefixText();
  using calccore::Assignment;
  switch (v.type) {
    case QUNVariant::Empty:
    case QUNVariant::Null: Publish(Assignment::Text(prefix, name, "")); break;
    case QUNVariant::I2: Publish(Assignment::Integer(prefix, name, static_cast<std::int16_t>(v.integer))); break;
    case QUNVariant::UI1: Publish(Assignment::Integer(prefix, name, static_cast<std::uint8_t>(v.integer))); break;
    case QUNVariant::I4:
    case QUNVariant::UI4:
    case QUNVariant::Int: Publish(Assignment::Integer(prefix, name, static_cast<std::int32_t>(static_cast<std::uint32_t>(v.integer)))); break;
    case QUNVariant::R4: Publish(Assignment::Number(prefix, name, static_cast<float>(v.real))); break;
    case QUNVariant::R8: Publish(Assignment::Number(prefix, name, v.real)); break;
    case QUNVariant::Text: Publish(Assignment::Text(prefix, name, v.text)); break;
    case QUNVariant::Bool: Publish(Assignment::Integer(prefix, name, v.integer == -1 ? 1 : 0)); break;
    case QUNVariant::Decimal: {
      const double mantissa = static_cast<double>(v.hi32) * 18446744073709551616.0 + static_cast<double>(v.lo64);
      const double value = (v.negative ? -mantissa : mantissa) / std::pow(10.0, v.scale);
      Publish(Assignment::Number(prefix, name, value));
      break;
    }
    case QUNVariant::Other: break;
  }
}
void QUNInfoBase::ProcessMatrixVariant(const std::string& name, const std::string& matrix) {
  // A matrix text the language reads is published as it is; anything else (a damaged layout, a
  // stray word) is published as a quoted text, so the name never keeps an earlier value and a
  // template that indexes it fails with its error instead of computing with stale numbers.
  const std::string variable = GetPrefixText() + name;
  if (IsMatrixText(matrix) && IsMatrixLiteral(matrix)) Publish(variable + "=" + matrix);
  else Publish(calccore::Assignment::Text("", variable, matrix));
}
void QUNInfoBase::ProcessLongString(const std::string& name, const std::string& text) {
  if (QUNWallCheck* c = GetQUNWallCheck()) c->AddStringDefine(GetPrefixText() + name, text);
}

std::string QUNInfoBase::GetCheckResult(const std::string& flagVariable) {
  // A flag left from an earlier calculation says nothing about this one.
  if (m_bCalcFailed) return "计算出错";
  std::string value;
  if (QUNWallCheck* c = GetQUNWallCheck()) c->Process(flagVariable, value);
  return LeadingInteger(value) > 0.1 ? "满足" : "不满足";
}

// ---- formula overrides and results ------------------------------------------------------------

bool QUNInfoBase::SchemaIsLimited() const {
  QUNWallCheck* c = GetQUNWallCheck();
  QUNWallStruct* s = c ? c->GetQUNWallStruct() : nullptr;
  QUNSchemaBase* schema = s ? s->GetQUNSchemaBase() : nullptr;
  return schema && schema->IsLimited();
}

namespace {
// A limited schema's formulas run in every check point of its structure, twice for each object
// listed: each text is parsed once for all of them (bounded, so that edited formulas cannot pile
// up), and runs in each check point as its text does.
QZUtil::CXInterpreter::CompiledStatement& CompiledFormula(const std::string& text) {
  thread_local std::unordered_map<std::string, QZUtil::CXInterpreter::CompiledStatement> kept;
  if (const auto it = kept.find(text); it != kept.end()) return it->second;
  if (kept.size() >= 1024) kept.clear();
  return kept.try_emplace(text, text).first->second;
}
}  // namespace

namespace {
// One of a limited schema's formulas that an object's pass runs: its variable, the formula, and
// the assignment the end of the pass runs.
struct FormulaUse {
  const std::string* variable;
  QZUtil::CXInterpreter::CompiledStatement formula;
  QZUtil::CXInterpreter::CompiledStatement assignment;
};
using FormulaUses = std::vector<FormulaUse>;

// Whether the schema's formula for |var| is one of the object's (of the prefix) that it runs.
bool RunsFormula(const std::string& prefix, const std::string& var, const std::string& formula) {
  // Most of the schema's formulas are other objects' and part from the prefix at its first
  // letter, which is told without comparing the rest.
  const bool mine = var.size() >= prefix.size() && (prefix.empty() || var[0] == prefix[0]) &&
                    var.compare(0, prefix.size(), prefix) == 0;
  return mine && QUNSchemaBase::IsUsableOverride(var, formula);
}

// Within a book (nothing edits a schema while one is written) each prefix's formulas are picked
// from the map and parsed once, not again twice for every object listed.
using KeptFormulas = std::unordered_map<std::string, FormulaUses>;
const char kKeptFormulasTag = 0;
FormulaUses* KeptFormulasFor(const QUNSchemaBase* schema, const std::string& prefix);

FormulaUses* KeptFormulasOf(const QUNSchemaBase* schema, const std::string& prefix) {
  // Each object asks twice (the pass's beginning and end) and a check point's few objects one
  // after the other: the uses last found for a schema and prefix are asked for first.
  struct Found {
    std::uint64_t scope = 0;
    const QUNSchemaBase* schema = nullptr;
    std::string prefix;
    FormulaUses* uses = nullptr;
  };
  thread_local std::array<Found, 8> found;
  thread_local std::size_t next = 0;
  const std::uint64_t scope = calccore::BookScopeSerial();
  if (scope == 0) return nullptr;  // no book is written
  for (const Found& f : found)
    if (f.scope == scope && f.schema == schema && f.prefix == prefix) return f.uses;
  FormulaUses* uses = KeptFormulasFor(schema, prefix);
  if (uses) found[next++ % found.size()] = Found{scope, schema, prefix, uses};
  return uses;
}

FormulaUses* KeptFormulasFor(const QUNSchemaBase* schema, const std::string& prefix) {
  auto kept = std::static_pointer_cast<KeptFormulas>(calccore::RememberedForBook(schema, &kKeptFormulasTag));
  if (!kept)
    kept = std::static_pointer_cast<KeptFormulas>(
        calccore::RememberForBook(schema, &kKeptFormulasTag, std::make_shared<KeptFormulas>()));
  if (!kept) return nullptr;  // no book is written
  // The scope holds the map until the book is written; its elements stay where they are.
  auto it = kept->find(prefix);
  if (it != kept->end()) return &it->second;
  FormulaUses uses;
  const auto& map = schema->GetMapOfFormula();
  for (TCollection_DataMapIterator<std::string, std::string> f(map); f.More(); f.Next())
    if (RunsFormula(prefix, f.Key(), f.Value()))
      uses.push_back({&f.Key(), QZUtil::CXInterpreter::CompiledStatement(f.Value()),
                      QZUtil::CXInterpreter::CompiledStatement(f.Key() + "=" + f.Value() + "*1")});
  return &kept->emplace(prefix, std::move(uses)).first->second;
}

// The beginning of a pass for one formula: the variable takes the formula's value.
void BeginFormula(QUNWallCheck* check, const std::string& var, QZUtil::CXInterpreter::CompiledStatement& formula) {
  // The value's text (a number to ten digits, as the books show it) is put back as a value,
  // never as code, and with all its digits, so the variable holds exactly the value the text
  // gave. The text is the interpreter's own: a formula that fails or leaves no value gives
  // the empty text.
  std::string value;
  double number = 0;
  bool told = false;
  if (QZUtil::CXInterpreter* ip = check->GetInterpreter()) {
    // As QUNWallCheck::Process(text, value): a formula that fails leaves the empty text.
    try {
      ip->setFlagEvaluateFunctions(true);
      // A number is put back as the number its text reads as, told without making the text.
      const QZUtil::Value& v = ip->run(formula);
      told = v.isNumber() && QZUtil::readBackNumber(v.number(), number);
      if (!told) {
        QZUtil::String result;
        ip->resultText(formula, result);
        value = result.str();
      }
    } catch (const std::exception&) {
      value.clear();
    }
  }
  // Typed, the assignment is not written and parsed back; a statement hook still sees its text.
  if (told || ReadsWhollyAsNumber(value, number)) check->Process(calccore::Assignment::ExactNumber("", var, number));
  else check->Process(calccore::Assignment::Text("", var, value));
}
}  // namespace

void QUNInfoBase::FormulaPass(bool begin) {
  if (!SchemaIsLimited()) return;
  QUNWallCheck* check = GetQUNWallCheck();
  const std::string prefix = GetPrefixText();
  const QUNSchemaBase* schema = check->GetQUNWallStruct()->GetQUNSchemaBase();
  if (FormulaUses* uses = KeptFormulasOf(schema, prefix)) {
    for (FormulaUse& use : *uses) {
      if (begin) BeginFormula(check, *use.variable, use.formula);
      else check->Process(use.assignment);
    }
    return;
  }
  const auto& map = schema->GetMapOfFormula();
  for (TCollection_DataMapIterator<std::string, std::string> it(map); it.More(); it.Next()) {
    const std::string& var = it.Key();
    if (!RunsFormula(prefix, var, it.Value())) continue;
    if (begin) BeginFormula(check, var, CompiledFormula(it.Value()));
    else check->Process(CompiledFormula(var + "=" + it.Value() + "*1"));
  }
}

void QUNInfoBase::SolveFormulaSources() {
  // Under a limited schema an object's inputs come through the schema's formulas from values that
  // the steps of objects listed before it define (the mullion's wind load is the load object's
  // LOAD_WVK, the anchor's force the mullion's reaction). The book solves a check point's objects
  // in that order; an object solved on its own has the objects before it solved first, on the
  // state they have now, so that it never reads a value an earlier edit made stale.
  if (!SchemaIsLimited()) return;
  QUNWallCheck::SolvePass pass;
  // Marked already in the open pass, it had the objects before it solved in this pass (the
  // listing asks again after the book's call did): visiting them once more would find nothing.
  if (!QUNWallCheck::SolvePass::MarkSolved(this)) return;
  GetQUNWallCheck()->SolveObjectsBefore(this);
}

void QUNInfoBase::BeginPreProcessInfoFormula() { FormulaPass(true); }
void QUNInfoBase::EndPreProcessInfoFormula() { FormulaPass(false); }

void QUNInfoBase::GetResultText(QUNStringArray&, QUNIntArray&, int, int) {}

void QUNInfoBase::GetResultTextEX(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) {
  if (!SchemaIsLimited()) {
    GetResultText(texts, indices, numbered, enabled);
    return;
  }
  QUNWallCheck::SolvePass pass;  // the sources are solved once for the whole listing
  if (enabled) SolveFormulaSources();
  FormulaPass(true);
  GetResultText(texts, indices, numbered, enabled);
  FormulaPass(false);
}

void QUNInfoBase::SetResultToViewEX(QUNREditInnerFunc* view, int enabled) {
  if (!SchemaIsLimited()) {
    SetResultToView(view, enabled);
    return;
  }
  QUNWallCheck::SolvePass pass;
  if (enabled) SolveFormulaSources();
  FormulaPass(true);
  SetResultToView(view, enabled);
  FormulaPass(false);
}

namespace {
// Shown under a failed step: the object's remaining steps are not calculated, because they would
// read values the failed step should have computed.
const char* const kLaterStepsSkipped = "（本项其后的计算因上述错误未进行）\r\n";

// The listing's line for inputs that cannot be calculated with; empty when there are none.
std::string RefusalText(const QUNInfoBase& object) {
  // The project's and the structure's values hold for the whole check point.
  // Within a book they are asked once (InputRefusalScope), not again for each object.
  std::vector<std::string> refused;
  if (const QUNWallCheck* check = object.GetQUNWallCheck()) {
    if (const QUNWallStruct* s = check->GetQUNWallStruct()) {
      if (const std::vector<std::string>* kept = calccore::RememberedRefusals(s)) {
        refused = *kept;
      } else {
        if (const QUNWallContext* p = s->GetQUNWallContext()) {
          refused = p->RefusedInputs();
          for (std::string& why : p->SiteRefusals()) refused.push_back(std::move(why));
          for (std::string& why : p->UngivenInputs()) refused.push_back(std::move(why));
        }
        for (std::string& why : s->RefusedInputs()) refused.push_back(std::move(why));
        calccore::RememberRefusals(s, refused);
      }
    }
  }
  for (std::string& why : object.RefusedInputs()) refused.push_back(std::move(why));
  std::string text;
  for (const std::string& why : refused) text += (text.empty() ? "" : "；") + why;
  return text.empty() ? text : "输入数据不能用于计算: " + text;
}
}  // namespace

void QUNInfoBase::ListStepResults(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) {
  m_bCalcFailed = false;
  if (!enabled) return;
  SolveFormulaSources();
  const std::string refused = RefusalText(*this);
  ResultGeneratorIterator it(this);
  int number = 0;
  while (QUNResultGenerator* step = ++it) {
    const int take = StepFilter(step);
    if (take < 0) break;
    if (take == 0) continue;
    // Solved for its caption even when its inputs are refused: its result is not shown then.
    const bool failed = step->Solve() == 0 || !step->GetError().empty();
    ++number;
    if (numbered) texts.append(std::to_string(number) + ". " + step->GetCaption() + "\r\n");
    else texts.append(step->GetCaption());
    indices.append(-1);
    if (!refused.empty()) {
      // Nothing is calculated with a value its table lacks: the first step says why.
      texts.append(refused + "\r\n" + kLaterStepsSkipped);
      indices.append(step->GetCalcIndex());
      calccore::ReportStepFailure(*this, number, *step, refused);
      m_bCalcFailed = true;
      break;
    }
    // The lines are the listing's own copy: moved in, not copied once more.
    QUNStringArray lines = StepResultLines(step);
    const int first = texts.length();
    texts.setLogicalLength(first + lines.length());
    for (int i = 0; i < lines.length(); ++i) texts[first + i] = std::move(lines[i]);
    const int lineCount = lines.length();
    calccore::GiveBackLines(std::move(lines));  // emptied: its room serves the next step
    const QUNIntArray& calc = step->CalIndexs();
    for (int i = 0; i < calc.length(); ++i) indices.append(calc[i]);
    for (int i = calc.length(); i < lineCount; ++i) indices.append(step->GetCalcIndex());
    step->ReleaseListedCalIndexs();
    // A book tells what it could not calculate; a missing template is not shown in the listing,
    // so it is told here.
    if (failed)
      calccore::ReportStepFailure(*this, number, *step, step->GetError().empty() ? "计算未能完成" : step->GetError());
    else if (!step->GetMissingTemplate().empty())
      calccore::ReportStepFailure(*this, number, *step, "计算模板中没有模板 " + step->GetMissingTemplate());
    if (failed) {
      m_bCalcFailed = true;
      texts.append(kLaterStepsSkipped);
      indices.append(step->GetCalcIndex());
      break;
    }
  }
}

void QUNInfoBase::ShowStepResults(QUNREditInnerFunc* view, int enabled) {
  m_bCalcFailed = false;
  if (!view) return;
  view->SetWndText("");
  if (!enabled) return;
  SolveFormulaSources();
  const std::string refused = RefusalText(*this);
  ResultGeneratorIterator it(this);
  int k = 0;
  while (QUNResultGenerator* step = ++it) {
    const int take = StepFilter(step);
    if (take < 0) break;
    if (take == 0) continue;
    const bool failed = step->Solve() == 0 || !step->GetError().empty();
    view->AddResultText(std::to_string(k + 1) + ". " + step->GetCaption() + "\r\n", 2 * k);
    if (!refused.empty()) {
      QUNStringArray lines(0, 8);
      lines.append(refused + "\r\n" + kLaterStepsSkipped);
      view->AddResultStrings(lines, 2 * k + 1);
      m_bCalcFailed = true;
      break;
    }
    QUNStringArray lines = StepResultLines(step);
    if (failed) lines.append(kLaterStepsSkipped);
    view->AddResultStrings(lines, 2 * k + 1);
    ++k;
    if (failed) {
      m_bCalcFailed = true;
      break;
    }
  }
}

namespace {
// The arrays an object's book text is listed into keep their room for the next object's (a book
// writes thousands): taken while one is written, given back emptied unless a long listing made
// them large.
struct ListingArrays {
  QUNStringArray texts{0, 8};
  QUNIntArray indices{0, 8};
};
class TakenListingArrays {
 public:
  TakenListingArrays()
      : spare_(ThisThreads()),
        texts(std::exchange(spare_.texts, QUNStringArray(0, 8))),
        indices(std::exchange(spare_.indices, QUNIntArray(0, 8))) {}
  ~TakenListingArrays() {
    constexpr int kKept = 256;
    texts.setLogicalLength(0);
    indices.setLogicalLength(0);
    if (texts.physicalLength() <= kKept && spare_.texts.physicalLength() == 0) spare_.texts = std::move(texts);
    if (indices.physicalLength() <= kKept && spare_.indices.physicalLength() == 0) spare_.indices = std::move(indices);
  }
  TakenListingArrays(const TakenListingArrays&) = delete;
  TakenListingArrays& operator=(const TakenListingArrays&) = delete;

 private:
  static ListingArrays& ThisThreads() {
    thread_local ListingArrays spare;
    return spare;
  }
  ListingArrays& spare_;

 public:
  QUNStringArray texts;
  QUNIntArray indices;
};
}  // namespace

void QUNInfoBase::WriteRTF(QUNRTFWriter& writer, std::ostream& out) {
  TakenListingArrays listing;
  QUNStringArray& texts = listing.texts;
  QUNIntArray& indices = listing.indices;
  GetResultTextEX(texts, indices, 0, 1);
  const bool c2 = writer.GetOutStyle() == 2;
  QUNWallContext::WriteRTF(GetCalcTitle(), c2 ? writer.GetStyleCalItemC2() : writer.GetStyleCalItem(),
                           c2 ? writer.GetFontCalItemC2() : writer.GetFontCalItem(), out);
  std::string caption;
  if (const std::string picture = calccore::BookPicture(*this, caption); !picture.empty()) {
    out << "\n\\par \\pard\\plain \\qc " << picture << "\n";
    QUNWallContext::WriteRTF(caption, c2 ? writer.GetStyleTextC2() : writer.GetStyleText(),
                             c2 ? writer.GetFontTextC2() : writer.GetFontText(), out);
  }
  // A caption is an entry whose index is -1 (the listing marks them so); each is followed by its
  // own result lines, however many a step gave. Only a listing without indices falls back on
  // alternating positions.
  const bool marked = indices.length() == texts.length();
  for (int i = 0; i < texts.length(); ++i) {
    const bool caption = marked ? indices[i] < 0 : i % 2 == 0;
    if (caption) {
      std::string& t = texts[i];
      // Most captions have nothing to trim: those are written as they are.
      if (const std::string_view kept = toolbase::Trim(std::string_view(t)); kept.size() != t.size())
        t = std::string(kept);
      QUNWallContext::WriteRTF(t, c2 ? writer.GetStyleSubItemC2() : writer.GetStyleSubItem(),
                               c2 ? writer.GetFontSubItemC2() : writer.GetFontSubItem(), out);
    } else {
      calccore::WriteProjectRTF(texts[i], c2 ? writer.GetStyleTextC2() : writer.GetStyleText(),
                                c2 ? writer.GetFontTextC2() : writer.GetFontText(), out, writer.GetStyleFailed());
      calccore::GiveBackText(std::move(texts[i]));  // written: its room serves the next step
    }
  }
}

// ---- stream -----------------------------------------------------------------------------------

// Still pure, so every class must publish its own fields; the empty body ends the chain when an
// intermediate base without fields of its own forwards to it.
void QUNInfoBase::Process_All() {}

const std::vector<calccore::RowEntry>& QUNInfoBase::FieldRows() const {
  static const std::vector<calccore::RowEntry> none;
  return none;
}

std::string QUNInfoBase::SetRow(const std::string& name, const std::string& text) {
  for (const calccore::RowEntry& row : FieldRows()) {
    if (*row.name != name) continue;
    if (!row.settable) return "此项不能由文字给出";
    const calccore::StatementSink sink{[this](const std::string& statement) { Publish(statement); },
                                       [this](const calccore::Assignment& assignment) { Publish(assignment); }};
    return row.setText(*this, row.row, text, GetPrefixText(), sink);
  }
  return "没有此项: " + name;
}

void QUNInfoBase::PublishEntry(const calccore::RowEntry& row) {
  const calccore::StatementSink sink{[this](const std::string& statement) { Publish(statement); },
                                     [this](const calccore::Assignment& assignment) { Publish(assignment); }};
  row.publish(*this, row.row, GetPrefixText(), sink);
}

bool QUNInfoBase::HasRow(const std::string& name) const {
  const auto& rows = FieldRows();
  return std::any_of(rows.begin(), rows.end(), [&](const calccore::RowEntry& r) { return *r.name == name; });
}

void QUNInfoBase::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  if (ar.IsLoading()) SerializeConstructorInclude();
  Fields().Serialize(*this, ar, calccore::SerialVersion(ar, m_nFormatVersion));
}

const calccore::FieldTable<QUNInfoBase>& QUNInfoBase::Fields() {
  static const calccore::FieldTable<QUNInfoBase> table{
      calccore::Field("Desc", &QUNInfoBase::m_strDesc).Since(20),
      calccore::Field("CalcDesc", &QUNInfoBase::m_strCalcDesc).Since(60),
      calccore::Field("Name", &QUNInfoBase::m_strName).Since(453),
  };
  return table;
}

void QUNInfoBase::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNWallContextObject::SerializeRelations(ar, table);
  if (ar.IsStoring()) {
    const int v = calccore::StoreVersion();
    if (v < 2) return;
    if (v >= 20) {
      for (QUNDrawingBase* d : m_pDrawing) calccore::WriteRelation(ar, d);
      calccore::WriteMembers<QUNInfoSteps>(ar, this);
    }
    if (v >= 101) calccore::WriteRelation(ar, m_pProfile[0]);
    if (v >= 103) calccore::WriteRelation(ar, m_pProfile[1]);
    return;
  }
  const int v = m_nFormatVersion;
  if (v < 2 || !table) return;
  if (v >= 20) {
    for (int slot = 0; slot < 3; ++slot) {
      auto* d = calccore::ReadRelation<QUNDrawingBase>(ar, *table);
      if (!d) continue;
      if (d->GetOwnerInfo()) ar.Fail("图形被链接两次");
      if (!m_pDrawing[slot]) LinkDrawing(slot, d, false);
    }
    calccore::ReadMembers<QUNInfoSteps>(ar, *table, this, "计算步骤被列出两次");
  }
  for (int slot = 0; slot < 2; ++slot) {
    if (v < (slot == 0 ? 101 : 103)) break;
    auto* p = calccore::ReadRelation<QUNProfileBase>(ar, *table);
    if (!p) continue;
    if (p->GetInfo() || p->GetCompoundInfo()) ar.Fail("型材被链接两次");
    if (!m_pProfile[slot]) LinkProfile(slot, p, false);
  }
}

QUNStringArray QUNInfoBase::StepResultLines(QUNResultGenerator* step) { return step->ListedResult(); }
