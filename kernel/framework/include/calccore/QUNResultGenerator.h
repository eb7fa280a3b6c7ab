#pragma once
// Calculation steps, the template expander of a check point and the report-view interface.
#include <calccore/QUNInfoBase.h>

#include <exprcalc/ExpRex.h>
#include <infobridge/ReportView.h>

#include <string>
#include <utility>

namespace calccore {
struct TemplateHint;
}

// One numbered section of a design object's result text, expanded from a template row.
class QUNResultGenerator : public QUNWallContextObject {
  QUN_DECLARE_RUNTIME(QUNResultGenerator)

 public:
  QUNResultGenerator();
  explicit QUNResultGenerator(QUNInfoBase* owner);
  explicit QUNResultGenerator(QUNResultGenerator* other);
  ~QUNResultGenerator() override;

  // A step's copy takes its results, not its place: it belongs to no object.
  QUNResultGenerator(const QUNResultGenerator& other);
  QUNResultGenerator& operator=(const QUNResultGenerator& other);

  virtual int GetCalcIndex() const = 0;
  virtual int GetMaxCalCount() const = 0;
  virtual QUNWallCheck* GetWallCheck() const;
  virtual int Solve() = 0;

  QUNInfoBase* GetInfoBase() const { return m_stepLink.owner; }
  int GetIsDone() const { return m_nIsDone; }
  void SetIsDone(int v) { m_nIsDone = v; }
  const std::string& GetCaption() const { return m_strCaption; }
  QUNIntArray GetCalIndexs() const { return m_aCalIndexs; }
  const QUNIntArray& CalIndexs() const { return m_aCalIndexs; }
  void SetCalIndexs(QUNIntArray v) { m_aCalIndexs = std::move(v); }
  QUNStringArray GetResult() const { return m_aResult; }
  // The result as the listing that solved the step shows or writes it: in a print that lets go
  // of what it wrote (calccore::ReleaseWrittenScope) it is taken away, since a book of thousands
  // of check points would otherwise keep every step's text after it is written (every listing
  // solves its steps anew); a window keeps it.
  QUNStringArray ListedResult();
  // Once the listing has the indices: in such a print their room serves the next solve of this
  // thread (a window keeps them).
  void ReleaseListedCalIndexs();

  // Loads the template row of |symbol| and expands it through the check point's interpreter;
  // 1 when the query ran (with or without a row), 0 when an error was caught. A failed step's
  // result is one line naming the symbol, the marker and line of the template and the cause.
  int DoMySolve(const std::string& symbol, calccore::TemplateHint* hint = nullptr);
  // Why the last solve failed; empty when it did not.
  const std::string& GetError() const { return m_strError; }
  // The symbol the last solve found no template row for; empty when it found one (or loaded
  // none). The step itself shows no block then; a calculation book counts it as not calculated.
  const std::string& GetMissingTemplate() const { return m_strMissing; }

 private:
  friend struct QUNInfoSteps;
  int m_nIsDone = 0;
  std::string m_strCaption;
  std::string m_strError;
  std::string m_strMissing;
  QUNIntArray m_aCalIndexs{0, 8};
  QUNStringArray m_aResult{0, 8};
  basekit::RelationLink<QUNInfoBase, QUNResultGenerator> m_stepLink;
};

namespace calccore {
// An empty text with room in it, from those given back on this thread (else a new one): a book
// expands and writes tens of thousands of step texts of a few kilobytes, one after another.
std::string SpareText();
// Gives back a text that is written and no longer needed; the thread keeps a few, of a bounded size.
void GiveBackText(std::string&& text);
// The same for the array a step's lines come in: an empty one with room, from the one the
// listing gave back on this thread (else one without room), and the giving back.
QUNStringArray SpareLines();
void GiveBackLines(QUNStringArray&& lines);
// And for a step's calculation indices.
QUNIntArray SpareIndices();

// A number as a calculation book writes it when its template gives no format: whole numbers
// whole (206000, 12), others to four significant figures in plain decimals, trailing zeros
// dropped (17.24099152 → 17.24, 0.0000235 → 0.0000235, 1769.625 → 1770).
std::string EngineeringNumber(double value);
// The same appended to |out|, as a book's text is made.
void AppendEngineeringNumber(std::string& out, double value);
}  // namespace calccore

// The template expander of a check point: every embedded expression is evaluated by the check
// point's interpreter with function evaluation on.
class QUNCalc_IP : public QZUtil::CXExpRex {
 public:
  explicit QUNCalc_IP(QUNWallCheck* check);
  ~QUNCalc_IP() override;
  QUNCalc_IP(const QUNCalc_IP&) = delete;
  QUNCalc_IP& operator=(const QUNCalc_IP&) = delete;

  using QZUtil::CXExpRex::GetValue;
  void GetValue(std::string_view expression, QZUtil::String& result) override;
  // The values written into the result text: formatted from the number itself and made literal
  // result text, so a published name cannot add a superscript, a table cell or a paragraph. A
  // number without a format is written as an engineer writes it (EngineeringNumber).
  void GetValue(std::string_view expression, int decimals, QZUtil::String& result) override;
  QZUtil::Value Evaluate(std::string_view expression) override;
  // The check point's interpreter, so that the expander keeps each template's markers parsed for
  // every check point; FormatValue writes their values as the GetValue forms above do.
  QZUtil::CXInterpreter* MarkerInterpreter() override;
  void FormatValue(const QZUtil::Value& value, int decimals, std::string& out) override;
  QUNWallCheck* GetWallCheck() const { return m_pCheck; }

 private:
  friend struct QUNCheckCalcIP;
  QUNWallCheck* m_pCheck = nullptr;
};
