#pragma once
// The base of every design-check object of a check point: texts, drawings, steps, profiles,
// publishing under the class prefix, formula overrides and result output.
//
// A design-object class:
//   class QUNGlass : public QUNGlassBase {
//     QUN_DECLARE_RUNTIME(QUNGlass)        // Desc, IsA, Cast
//     QUN_DECLARE_REGISTRATION(QUNGlass)   // stored and re-created by the object archive
//    public:
//     QUNGlass();                          // for the archive: no links
//     explicit QUNGlass(QUNWallCheck* c);  // joins the check point; InitCalcInfo; Process_All
//     static CbObject* CreateMyObject(CbObject* parent);  // null unless a QUNWallCheck
//     int IsTheRuntimeClass() const override { return GetQUNWallCheck()->GetRuntimeFilter() == Desc(); }
//     ...
//   };
//   QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNGlass, QUNGlassBase)
//   QUN_IMPLEMENT_REGISTRATION(QUNGlass)
// Serialize calls the base first, then gates each own field on the version for both directions:
//   if (calccore::SerialVersion(ar, m_nFormatVersion) >= 120) calccore::Field(ar, m_dThickness);
// GetResultText and SetResultToView are ListStepResults and ShowStepResults, with StepFilter
// saying which steps a class skips or stops at.
#include <calccore/FieldTable.h>
#include <calccore/QUNWallCheck.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>
#include <variant>

class QUNResultGenerator;
class QUNDrawingBase;
class QUNProfileBase;
class QUNREditInnerFunc;
class QUNRTFWriter;

struct QUNInfoSteps {
  using Owner = QUNInfoBase;
  using Member = QUNResultGenerator;
  static basekit::RelationHead<QUNResultGenerator>& head(QUNInfoBase* o);
  static basekit::RelationLink<QUNInfoBase, QUNResultGenerator>& link(QUNResultGenerator* m);
};

// A variant value as the automation side hands it over; the kinds the kernel publishes.
struct QUNVariant {
  enum Type { Empty, Null, I2, UI1, I4, UI4, Int, R4, R8, Text, Bool, Decimal, Other };
  Type type = Empty;
  std::int64_t integer = 0;   // I2, UI1, I4, UI4, Int; Bool: -1 true
  double real = 0;            // R4, R8
  std::string text;           // Text (UTF-8 already)
  // Decimal: sign, 96-bit mantissa (hi 32, lo 64) and scale.
  bool negative = false;
  std::uint32_t hi32 = 0;
  std::uint64_t lo64 = 0;
  int scale = 0;
};

class QUNInfoBase : public QUNWallContextObject {
  QUN_DECLARE_RUNTIME(QUNInfoBase)

 public:
  using ResultGeneratorIterator = basekit::RelationIterator<QUNInfoSteps>;

  QUNInfoBase();
  explicit QUNInfoBase(QUNWallCheck* check);
  explicit QUNInfoBase(QUNInfoBase* other);
  ~QUNInfoBase() override;

  virtual std::string GetPrefixText() const { return "NONPREFIX_"; }
  virtual void InitCalcInfo() = 0;
  virtual void BeginPreProcessInfoFormula();
  virtual void EndPreProcessInfoFormula();
  virtual std::string GetCalcTitle() const = 0;
  virtual void GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled);
  virtual void GetResultTextEX(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled);
  virtual int IsTheRuntimeClass() const = 0;
  virtual void PreProcessInfo() {}
  virtual void Process_All() = 0;
  virtual void SetResultToView(QUNREditInnerFunc* view, int enabled) = 0;
  virtual void SetResultToViewEX(QUNREditInnerFunc* view, int enabled);
  virtual void WriteRTF(QUNRTFWriter& writer, std::ostream& out);
  // Why the object's inputs cannot be calculated with: a value that selects no row of its table,
  // an enumerated value outside its list ("混凝土级别 'C150' 不在混凝土强度表中"). A listing with
  // any stops at its first step and says so; empty when every input can be used.
  virtual std::vector<std::string> RefusedInputs() const { return {}; }
  // The same, each naming the pane item where the value is chosen again where the object knows it.
  virtual std::vector<std::string> RefusedInputsWithPlace() const { return QUNInfoBase::RefusedInputs(); }
  // The rows of the object's field tables, its bases' first, as the class publishes them: what a
  // project description sets by name, and what a test of every class walks. None for a class
  // without a table.
  virtual const std::vector<calccore::RowEntry>& FieldRows() const;
  // Sets the row of that name from a project description's text as the pane's edit sets it (the
  // bound of its item, its setter, published). Empty when the value is taken, else why not.
  std::string SetRow(const std::string& name, const std::string& text);
  bool HasRow(const std::string& name) const;
  // Publishes one of those rows as the object's full publishing does.
  void PublishEntry(const calccore::RowEntry& row);

  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;
  void PostProcessLoad() override { Process_All(); }
  QUNWallCheck* LoadPublishingCheck() const override { return GetQUNWallCheck(); }
  // The item name of an object created for a schema item.
  void SetCreationName(const char* name) override { m_strName = name ? name : ""; }

  // Steps (members add themselves when constructed).
  QUNResultGenerator* GetFirstResultGenerator() { return StepRelation::first(this); }
  QUNResultGenerator* GetLastResultGenerator() { return StepRelation::last(this); }
  QUNResultGenerator* GetNextResultGenerator(QUNResultGenerator* s) { return StepRelation::next(this, s); }
  QUNResultGenerator* GetPrevResultGenerator(QUNResultGenerator* s) { return StepRelation::prev(this, s); }
  int GetResultGeneratorCount() { return StepRelation::count(this); }
  void MoveResultGeneratorFirst(QUNResultGenerator* s) { StepRelation::moveFirst(this, s); }
  void MoveResultGeneratorLast(QUNResultGenerator* s) { StepRelation::moveLast(this, s); }
  void MoveResultGeneratorAfter(QUNResultGenerator* s, QUNResultGenerator* a) { StepRelation::moveAfter(this, s, a); }
  void MoveResultGeneratorBefore(QUNResultGenerator* s, QUNResultGenerator* a) { StepRelation::moveBefore(this, s, a); }
  void SortResultGenerator(int (*compare)(const QUNResultGenerator*, const QUNResultGenerator*)) {
    StepRelation::sort(this, compare);
  }

  // Drawings, profiles (one-to-one).
  QUNDrawingBase* GetDrawing1() const { return m_pDrawing[0]; }
  QUNDrawingBase* GetDrawing2() const { return m_pDrawing[1]; }
  QUNDrawingBase* GetDrawing3() const { return m_pDrawing[2]; }
  void AddDrawing1(QUNDrawingBase* d) { LinkDrawing(0, d, false); }
  void AddDrawing2(QUNDrawingBase* d) { LinkDrawing(1, d, false); }
  void AddDrawing3(QUNDrawingBase* d) { LinkDrawing(2, d, false); }
  void RemoveDrawing1(QUNDrawingBase* d) { UnlinkDrawing(0, d); }
  void RemoveDrawing2(QUNDrawingBase* d) { UnlinkDrawing(1, d); }
  void RemoveDrawing3(QUNDrawingBase* d) { UnlinkDrawing(2, d); }
  void MoveDrawing1(QUNDrawingBase* d) { LinkDrawing(0, d, true); }
  void MoveDrawing2(QUNDrawingBase* d) { LinkDrawing(1, d, true); }
  void MoveDrawing3(QUNDrawingBase* d) { LinkDrawing(2, d, true); }
  void ReplaceDrawing1(QUNDrawingBase* o, QUNDrawingBase* n) { UnlinkDrawing(0, o); LinkDrawing(0, n, false); }
  void ReplaceDrawing2(QUNDrawingBase* o, QUNDrawingBase* n) { UnlinkDrawing(1, o); LinkDrawing(1, n, false); }
  void ReplaceDrawing3(QUNDrawingBase* o, QUNDrawingBase* n) { UnlinkDrawing(2, o); LinkDrawing(2, n, false); }
  QUNProfileBase* GetProfileBase() const { return m_pProfile[0]; }
  QUNProfileBase* GetCompoundProfileBase() const { return m_pProfile[1]; }
  void AddProfileBase(QUNProfileBase* p) { LinkProfile(0, p, false); }
  void RemoveProfileBase(QUNProfileBase* p) { UnlinkProfile(0, p); }
  void MoveProfileBase(QUNProfileBase* p) { LinkProfile(0, p, true); }
  void ReplaceProfileBase(QUNProfileBase* o, QUNProfileBase* n) { UnlinkProfile(0, o); LinkProfile(0, n, false); }
  void AddCompoundProfileBase(QUNProfileBase* p) { LinkProfile(1, p, false); }
  void RemoveCompoundProfileBase(QUNProfileBase* p) { UnlinkProfile(1, p); }
  void MoveCompoundProfileBase(QUNProfileBase* p) { LinkProfile(1, p, true); }
  void ReplaceCompoundProfileBase(QUNProfileBase* o, QUNProfileBase* n) { UnlinkProfile(1, o); LinkProfile(1, n, false); }

  QUNWallCheck* GetQUNWallCheck() const { return m_infoLink.owner; }
  std::string GetPrefix() const { return GetPrefixText(); }

  // Publishing under the class prefix, through the check point's interpreter.
  void ProcessVariant(const std::string& name, double value);
  void ProcessVariant(const std::string& name, const std::string& text);
  void ProcessVariant(const std::string& name, const char* text) { ProcessVariant(name, std::string(text ? text : "")); }
  void ProcessVariant(const std::string& name, int value);
  void ProcessVariant(const std::string& name, bool value);
  void ProcessVariant(const std::string& name, const QUNVariant& value);
  void ProcessMatrixVariant(const std::string& name, const std::string& matrix);
  void ProcessLongString(const std::string& name, const std::string& text);

  // Reads a pass/fail flag variable: "满足" when its value text starts with an integer > 0;
  // "计算出错" when a step of the object's last result listing failed.
  std::string GetCheckResult(const std::string& flagVariable);
  // Whether a step of the last result listing failed (its later steps were not calculated).
  bool GetCalcFailed() const { return m_bCalcFailed; }

  // Whether the object's loads are typed in its own items: false where the check point's limited
  // schema brings them from the members.
  bool LoadsTyped() const { return !SchemaIsLimited(); }

  const std::string& GetCalcDesc() const { return m_strCalcDesc; }
  void SetCalcDesc(const std::string& v) { m_strCalcDesc = v; }
  const std::string& GetDesc() const { return m_strDesc; }
  void SetDesc(const std::string& v) { m_strDesc = v; }
  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& v) { m_strName = v; }

 protected:
  // The assignment of the base part: its values, never its links (the object keeps its check
  // point, drawings, profiles and steps).
  void AssignInfoBase(const QUNInfoBase& other);
  using StepRelation = basekit::OneToMany<QUNInfoSteps>;
  friend class QUNResultGenerator;
  void AddResultGeneratorFirst(QUNResultGenerator* s) { StepRelation::addFirst(this, s); }
  void AddResultGeneratorLast(QUNResultGenerator* s) { StepRelation::addLast(this, s); }
  void AddResultGeneratorAfter(QUNResultGenerator* s, QUNResultGenerator* a) { StepRelation::addAfter(this, s, a); }
  void AddResultGeneratorBefore(QUNResultGenerator* s, QUNResultGenerator* a) { StepRelation::addBefore(this, s, a); }
  void RemoveResultGenerator(QUNResultGenerator* s) { StepRelation::remove(this, s); }
  void DeleteAllResultGenerator();
  void ReplaceResultGenerator(QUNResultGenerator* o, QUNResultGenerator* n) { StepRelation::replace(this, o, n); }

  // The statement of one publish through the check point (nothing without a check point).
  void Publish(const std::string& statement);
  void Publish(const calccore::Assignment& assignment);
  // Which steps the result listing takes: 1 take, 0 skip, -1 stop here. Every step by default.
  virtual int StepFilter(QUNResultGenerator*) { return 1; }
  // The result lines a listing shows for a solved step: the step's own by default.
  virtual QUNStringArray StepResultLines(QUNResultGenerator* step);
  // The result listing every design object uses: each step taken is solved, its caption
  // ("%d. %s\r\n" when numbered, index -1) and its result lines are appended. A step that fails
  // shows its error and ends the listing, and the object's verdicts read as failed.
  void ListStepResults(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled);
  // The same into a report view: cleared first, captions at blocks 2k, results at 2k + 1.
  void ShowStepResults(QUNREditInnerFunc* view, int enabled);

 private:
  static const calccore::FieldTable<QUNInfoBase>& Fields();
  friend struct QUNInfoSteps;
  friend struct QUNCheckInfos;
  friend class QUNDrawingBase;
  friend class QUNProfileBase;
  void LinkDrawing(int slot, QUNDrawingBase* d, bool move);
  void UnlinkDrawing(int slot, QUNDrawingBase* d);
  void LinkProfile(int slot, QUNProfileBase* p, bool move);
  void UnlinkProfile(int slot, QUNProfileBase* p);
  bool SchemaIsLimited() const;
  void FormulaPass(bool begin);
  void SolveFormulaSources();

  std::string m_strCalcDesc;
  std::string m_strDesc;
  std::string m_strName;
  bool m_bCalcFailed = false;
  QUNDrawingBase* m_pDrawing[3] = {nullptr, nullptr, nullptr};
  basekit::RelationHead<QUNResultGenerator> m_steps;
  QUNProfileBase* m_pProfile[2] = {nullptr, nullptr};
  basekit::RelationLink<QUNWallCheck, QUNInfoBase> m_infoLink;
};
