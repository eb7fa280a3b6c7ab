#include "calccore/QUNResultGenerator.h"
#include "calccore/Book.h"
#include "calccore/LibraryReads.h"

#include <exprcalc/Interpreter.h>
#include "calccore/QUNRTFWriter.h"
#include <sketchlib/ADO.h>
#include <toolbase/Encoding.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
using StepRelation = basekit::OneToMany<QUNInfoSteps>;
using CalcIPRelation = basekit::OneToOne<QUNCheckCalcIP>;

// A figure a book shows is a number: NaN comes only from data that is damaged (a project value read
// as NaN) or out of every range, and a verdict drawn from it means nothing, so the step fails and
// names it instead of printing "nan" beside a verdict. Infinity stays a figure: templates show an
// unbounded stress (a member past its Euler load) as inf, which fails its check.
double ShownNumber(double value) {
  if (std::isnan(value)) throw QZUtil::ExprError("计算结果不是数值 (nan), 输入数据可能已损坏或超出范围");
  return value;
}
}  // namespace

QUN_IMPLEMENT_RUNTIME(QUNResultGenerator, QUNWallContextObject)

basekit::RelationLink<QUNInfoBase, QUNResultGenerator>& QUNInfoSteps::link(QUNResultGenerator* m) {
  return m->m_stepLink;
}

QUNResultGenerator::QUNResultGenerator() = default;

QUNResultGenerator::QUNResultGenerator(QUNInfoBase* owner)
    : QUNWallContextObject(owner ? owner->GetQUNWallContext() : nullptr) {
  if (owner) StepRelation::addLast(owner, this);
}

QUNResultGenerator::QUNResultGenerator(const QUNResultGenerator& other) : QUNWallContextObject() { *this = other; }

QUNResultGenerator& QUNResultGenerator::operator=(const QUNResultGenerator& other) {
  if (this != &other) {
    m_nIsDone = other.m_nIsDone;
    m_strCaption = other.m_strCaption;
    m_strError = other.m_strError;
    m_strMissing = other.m_strMissing;
    m_aCalIndexs = other.m_aCalIndexs;
    m_aResult = other.m_aResult;
  }
  return *this;
}

QUNResultGenerator::QUNResultGenerator(QUNResultGenerator* other)
    : QUNWallContextObject(other),
      m_nIsDone(other->m_nIsDone),
      m_strCaption(other->m_strCaption),
      m_aCalIndexs(other->m_aCalIndexs),
      m_aResult(other->m_aResult) {
  if (QUNInfoBase* o = other->GetInfoBase()) StepRelation::replace(o, other, this);
}

QUNResultGenerator::~QUNResultGenerator() {
  if (QUNInfoBase* o = GetInfoBase()) StepRelation::remove(o, this);
}

QUNWallCheck* QUNResultGenerator::GetWallCheck() const {
  return GetInfoBase() ? GetInfoBase()->GetQUNWallCheck() : nullptr;
}

QUNStringArray QUNResultGenerator::ListedResult() {
  if (!calccore::ReleasingWritten()) return m_aResult;
  QUNStringArray result = std::move(m_aResult);
  m_aResult = QUNStringArray(0, 1);  // a solve takes a spare array with room (SpareLines)
  return result;
}

namespace {
// The one array of its kind this thread keeps with room: taken by a solve, given back by the
// listing once emptied (none of many entries is kept).
template <class Array>
Array& ThisThreadsSpare() {
  thread_local Array spare(0, 1);
  return spare;
}
template <class Array>
Array TakeSpare() {
  return std::exchange(ThisThreadsSpare<Array>(), Array(0, 1));
}
template <class Array>
void GiveBackSpare(Array&& array) {
  Array& spare = ThisThreadsSpare<Array>();
  if (spare.physicalLength() > 0 || array.physicalLength() == 0 || array.physicalLength() > 8) return;
  array.setLogicalLength(0);
  spare = std::move(array);
}
}  // namespace

QUNIntArray calccore::SpareIndices() { return TakeSpare<QUNIntArray>(); }

void QUNResultGenerator::ReleaseListedCalIndexs() {
  if (calccore::ReleasingWritten()) GiveBackSpare(std::exchange(m_aCalIndexs, QUNIntArray(0, 8)));
}

namespace {
// The template row of |symbol| read from the library (a template not remembered: outside a book,
// or the first time in one): remembered within a book, else its title and text in |read|.
[[gnu::noinline]] const calccore::RememberedTemplateText* ReadTemplateRow(
    const std::string& symbol, calccore::TemplateHint* hint, std::optional<std::pair<std::string, std::string>>& read) {
  CADOEXRecordset rs(g_pDataBase.get());
  try {
    const calccore::RememberedTemplateText* found = nullptr;
    // The symbol goes in as a bound parameter, never into the statement text.
    rs.Open("Select TITLE,CONTEXT From 计算模板 Where SYMBOL = ?", {CADOValue(symbol)});
    if (!rs.IsBof() && !rs.IsEof()) {
      std::string title;
      rs.GetFieldValue("TITLE", title, "");
      const long size = rs.GetChunk("CONTEXT", nullptr);
      std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
      if (size > 0) rs.GetChunk("CONTEXT", buffer.data());
      std::string text(buffer.data());
      // Texts of another code page would come out as stray characters or nothing at all.
      if (!toolbase::isValidUtf8(title) || !toolbase::isValidUtf8(text))
        throw std::runtime_error("计算模板中该模板的标题或内容不是 UTF-8 文字");
      calccore::RememberTemplate(symbol, title, text);
      found = hint ? calccore::RememberedTemplate(symbol, *hint) : calccore::RememberedTemplate(symbol);
      if (!found) read.emplace(std::move(title), std::move(text));  // outside a book
    }
    rs.Close();
    return found;
  } catch (...) {
    if (rs.IsOpen()) rs.Close();
    throw;
  }
}
}  // namespace

int QUNResultGenerator::DoMySolve(const std::string& symbol, calccore::TemplateHint* hint) {
  m_aResult.setLogicalLength(0);
  if (m_aResult.physicalLength() == 0) m_aResult = calccore::SpareLines();
  m_aCalIndexs.setLogicalLength(0);
  if (m_aCalIndexs.physicalLength() == 0) m_aCalIndexs = calccore::SpareIndices();
  m_strError.clear();
  m_strMissing.clear();
  QUNWallCheck* check = GetWallCheck();
  QUNCalc_IP* expander = check ? check->GetCalc_IP() : nullptr;
  try {
    // The template remembered within the book is taken where it lies, not copied for each step;
    // only a template not remembered is read.
    const calccore::RememberedTemplateText* found =
        hint ? calccore::RememberedTemplate(symbol, *hint) : calccore::RememberedTemplate(symbol);
    std::optional<std::pair<std::string, std::string>> read;
    if (!found) found = ReadTemplateRow(symbol, hint, read);
    if (found || read) {
      // The caption first: a template that fails still shows under its own heading.
      m_strCaption = found ? found->title : read->first;
      const std::string& text = found ? found->text : read->second;
      // The step's result is the expanded text itself, made in place and moved in: a book's
      // steps write megabytes, which copies would only move about.
      std::string result = calccore::SpareText();
      if (expander && found) {
        // Prepared once for the book: every check point expands the same text.
        if (!found->prepared) found->prepared = QZUtil::CXExpRex::Prepare(text);
        expander->ExpandTemplate(found->prepared, result);
      } else if (expander) {
        expander->ExpandTemplate(text, result);
      } else {
        result = text;
      }
      result += "\r\n";
      m_aResult.setLogicalLength(1);
      m_aResult[0] = std::move(result);
      m_aCalIndexs.append(GetCalcIndex());
    } else {
      m_strMissing = symbol;
    }
    return 1;
  } catch (const std::exception& e) {
    // The step shows what failed in place of its result, so neither the report view nor the
    // book passes over it in silence.
    m_strError = "计算出错: 模板 " + symbol + ": " + e.what();
    m_aResult.setLogicalLength(0);
    m_aCalIndexs.setLogicalLength(0);
    m_aResult.append(QUNRTFWriter::LiteralResultText(m_strError) + "\r\n");
    m_aCalIndexs.append(GetCalcIndex());
    return 0;
  }
}

namespace {
struct SpareTexts {
  static constexpr std::size_t kTexts = 32;
  static constexpr std::size_t kBytes = std::size_t{1} << 20;  // of room, all of them together
  std::vector<std::string> texts;
  std::size_t bytes = 0;
};
SpareTexts& ThisThreadsSpareTexts() {
  thread_local SpareTexts spare;
  return spare;
}
}  // namespace

std::string calccore::SpareText() {
  SpareTexts& spare = ThisThreadsSpareTexts();
  if (spare.texts.empty()) return {};
  std::string text = std::move(spare.texts.back());
  spare.texts.pop_back();
  spare.bytes -= text.capacity();
  return text;
}

QUNStringArray calccore::SpareLines() { return TakeSpare<QUNStringArray>(); }

void calccore::GiveBackLines(QUNStringArray&& lines) { GiveBackSpare(std::move(lines)); }

void calccore::GiveBackText(std::string&& text) {
  SpareTexts& spare = ThisThreadsSpareTexts();
  const std::size_t room = text.capacity();
  // Short texts live inside the string itself; long ones are not kept from one book to the next.
  if (room < 256 || spare.texts.size() >= SpareTexts::kTexts || spare.bytes + room > SpareTexts::kBytes) return;
  text.clear();
  spare.bytes += room;
  spare.texts.push_back(std::move(text));
}

// ---- template expander ------------------------------------------------------------------------

QUNCalc_IP::QUNCalc_IP(QUNWallCheck* check) {
  if (check) CalcIPRelation::add(check, this);
}

QUNCalc_IP::~QUNCalc_IP() {
  if (m_pCheck) CalcIPRelation::remove(m_pCheck, this);
}

void QUNCalc_IP::GetValue(std::string_view expression, QZUtil::String& result) {
  if (!m_pCheck) throw QZUtil::ExprError("template expander without a check point");
  m_pCheck->Process(std::string(expression), result);
}

QZUtil::Value QUNCalc_IP::Evaluate(std::string_view expression) {
  if (!m_pCheck) throw QZUtil::ExprError("template expander without a check point");
  return m_pCheck->Evaluate(std::string(expression));
}

namespace {
// floor(log10(a)) for a > 0. Books write thousands of numbers: away from a power of ten the table
// tells the exponent from the double's binary exponent and one comparison; within a hair of one,
// log10 decides as it always did.
int DecimalExponent(double a) {
  static constexpr double kPow10[] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1,   1e1, 1e2, 1e3,
                                      1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12};
  constexpr int kFirst = -6, kCount = static_cast<int>(std::size(kPow10));
  if (a >= kPow10[0] && a < kPow10[kCount - 1]) {
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int binary = static_cast<int>((bits >> 52) & 0x7FF) - 1023;  // floor(log2 a): a is normal here
    // floor(binary * log10 2) is the exponent or one below it (1233 / 4096 just under log10 2).
    int i = std::clamp(((binary * 1233) >> 12) - kFirst, 0, kCount - 2);
    if (a >= kPow10[i + 1]) ++i;
    if (a >= kPow10[i] && a < kPow10[i + 1] && a - kPow10[i] > kPow10[i] * 1e-12 &&
        kPow10[i + 1] - a > kPow10[i + 1] * 1e-12)
      return kFirst + i;
  }
  return static_cast<int>(std::floor(std::log10(a)));
}
}  // namespace

void calccore::AppendEngineeringNumber(std::string& out, double value) {
  if (!std::isfinite(value)) return QZUtil::appendFixed(out, value, 0);
  const double whole = std::round(value);
  if (std::fabs(value - whole) <= 1e-9 * std::max(1.0, std::fabs(value)) && std::fabs(value) < 1e15)
    return QZUtil::appendFixed(out, whole, 0);
  constexpr int kSignificant = 4;
  const int exponent = DecimalExponent(std::fabs(value));
  QZUtil::appendFixedTrimmed(out, value, std::clamp(kSignificant - 1 - exponent, 0, 15));
}

std::string calccore::EngineeringNumber(double value) {
  std::string text;
  AppendEngineeringNumber(text, value);
  return text;
}

void QUNCalc_IP::GetValue(std::string_view expression, int decimals, QZUtil::String& result) {
  if (decimals < 0 && m_pCheck && m_pCheck->GetInterpreter()) {
    const QZUtil::Value v = Evaluate(expression);
    result = QZUtil::String(v.isNumber() ? calccore::EngineeringNumber(ShownNumber(v.number()))
                                         : std::string(m_pCheck->GetInterpreter()->result()));
  } else if (m_pCheck && m_pCheck->GetInterpreter()) {
    const QZUtil::Value v = Evaluate(expression);
    result = QZUtil::String(v.isNumber() ? QZUtil::formatFixed(ShownNumber(v.number()), decimals)
                                         : applyDecimals(v.toText(), decimals));
  } else {
    QZUtil::CXExpRex::GetValue(expression, decimals, result);
  }
  // What the interpreter returns is text, never markup of the result text.
  result = QZUtil::String(QUNRTFWriter::LiteralResultText(result.str()));
}

QZUtil::CXInterpreter* QUNCalc_IP::MarkerInterpreter() { return m_pCheck ? m_pCheck->GetInterpreter() : nullptr; }

void QUNCalc_IP::FormatValue(const QZUtil::Value& value, int decimals, std::string& out) {
  // A number's text is digits, a sign and a point (or "inf"): nothing in it is markup of the
  // result text, so it goes out as it is formatted.
  if (value.isNumber()) {
    const double number = ShownNumber(value.number());
    if (decimals >= 0) QZUtil::appendFixed(out, number, decimals);
    else calccore::AppendEngineeringNumber(out, number);
    return;
  }
  // A text without a format goes out as it stands, without a copy.
  if (decimals < 0 && value.isText()) return QUNRTFWriter::AppendLiteralResultText(out, value.text());
  std::string text;
  if (decimals >= 0) {
    text = applyDecimals(value.toText(), decimals);
  } else {
    // As the interpreter's result() reads a value whose text cannot be made.
    try {
      text = value.toText();
    } catch (const QZUtil::ExprError&) {
    }
  }
  QUNRTFWriter::AppendLiteralResultText(out, text);
}
