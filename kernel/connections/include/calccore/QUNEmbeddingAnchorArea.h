/*
 * Keeps the inputs of the embedded plate check, publishes each one as it changes and has a say in
 * which calculation steps are listed. Setters store a value in the object and then publish it,
 * while the OK getters read named results back through GetCheckResult. The area step gets what it
 * needs from its owner through virtual methods. The option lists are static and shared by every
 * object, whereas the chosen values belong to each object.
 */
#pragma once
// The embedded plate: a steel plate cast into the main structure and held by anchor bars welded
// to it. Its steps check the bar area by the two code formulas, the plate size and thickness, the
// weld of the connector to the plate and the anchorage length of the bars; the weld and
// anchorage-length steps are shown only while their switches are on.
#include <calccore/QUNDesignObject.h>
#include <calccore/Steps.h>

#include <sketchlib/ValueArrays.h>

#include <cstdint>
#include <string>

using EN_ANCHORSTEEL_STYLE = std::int32_t;  // end anchorage form, index into the style list
using EN_ANCHORFIX_TYPE = std::int32_t;     // 0 side, 1 top, 2 bottom of the structure

// Has two bases: QUNDesignObject brings the publishing and result functions, and QUNStepOwnerState
// adds the side that faces the steps. It does not name QUNConnectionBase as the clips do.
class QUNEmbeddingAnchorArea : public QUNDesignObject<QUNEmbeddingAnchorArea>, public QUNStepOwnerState {
  QUN_DECLARE_RUNTIME(QUNEmbeddingAnchorArea)
  QUN_DECLARE_REGISTRATION(QUNEmbeddingAnchorArea)

 public:
  // Initialize is static and serves the shared option lists, not this object, whose own fields
  // already have their defaults from the member initialisers when the body runs.
  QUNEmbeddingAnchorArea() { Initialize(); }
  explicit QUNEmbeddingAnchorArea(QUNWallCheck* check);
  // CopyFields runs after the member initialisers, so the values of other replace the defaults.
  // The pointer must not be null, as it is dereferenced at once.
  explicit QUNEmbeddingAnchorArea(QUNEmbeddingAnchorArea* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNEmbeddingAnchorArea>& Fields();
  std::string GetPrefixText() const override { return "AMJ_"; }
  std::string GetCalcTitle() const override { return "预埋件计算"; }
  void InitCalcInfo() override;
  void PostProcessLoad() override;

  // What the area step reads of its owner.
  bool IsEmbeddedPlate() const override { return true; }
  // A virtual method, so a step can ask for the fixing position without knowing this class. It
  // returns the stored number as it is, without checking it against the three positions.
  EN_ANCHORFIX_TYPE GetAnchorFixedMode() const override { return m_nAnchorFixedMode; }

  // The forms of GB 50010-2010 表8.3.3 (0 to 6), then the 180-degree hook a plain bar takes (7).
  static constexpr int kAnchorStyles = 8;
  // The long description of an end anchorage form; empty outside 0 to 7.
  static std::string GetAnchorStyleDesc(EN_ANCHORSTEEL_STYLE style);
  // The list getters return references to static arrays, so every object hands out the same lists
  // and a caller that needs its own version has to copy one first.
  const QUNStringArray& GetConcreteLevelList() const { return m_astrConcreteLevelList; }
  const QUNStringArray& GetAnchorSteelList() const { return m_astrAnchorSteelLevel; }
  const QUNStringArray& GetFixedModeList() const { return m_astrAnchorFixedMode; }
  const QUNStringArray& GetDiameterList() const { return m_astrDiameterList; }
  const QUNStringArray& GetAnchorStyleList() const { return m_astrAnchorStyles; }

  // The two area formulas have separate results and neither getter combines them, so a caller that
  // wants the bar area as a whole has to read both.
  std::string GetArea1OK() { return GetCheckResult("AMJ_S1LESS"); }
  std::string GetArea2OK() { return GetCheckResult("AMJ_S2LESS"); }
  std::string GetMJPFOK() { return GetCheckResult("AMJ_NFCLESS"); }
  std::string GetHFSOK() { return GetCheckResult("AMJ_FHFLESS"); }
  // This result belongs to the anchorage-length check, which m_bCalSteelAnchorLength can switch
  // off, so read it together with GetCalSteelAnchorLength.
  std::string GetStAnchorLengthOK() { return GetCheckResult("AMJ_SALENLESS"); }
  std::string GetMBThicknessOK() { return GetCheckResult("AMJ_MBTHICKLESS"); }

  double GetPoleN() const { return m_dPoleN; }
  double GetPoleQ() const { return m_dPoleQ; }
  bool GetCalSteelAnchorLength() const { return m_bCalSteelAnchorLength; }
  double GetSteelAnchorLength() const { return m_dSteelAnchorLength; }
  double GetPoleM() const { return m_dPoleM; }
  bool GetConcludeFullStrength() const { return m_bConcludeFullStrength; }
  double GetConcreteAnchorThickness() const { return m_dConcreteAnchorThickness; }
  EN_ANCHORSTEEL_STYLE GetAnchorStyle() const { return m_nAnchorStyle; }
  bool GetCalWeld() const { return m_bCalWeld; }
  bool GetAutoCalBoardMDist() const { return m_bAutoCalBoardMDist; }
  double GetDeductOfMDist() const { return m_dDeductOfMDist; }
  double GetDistOfBoardM() const { return m_dDistOfBoardM; }
  double GetWeldingLength() const { return m_dWeldingLength; }
  double GetWeldingHeight() const { return m_dWeldingHeight; }
  std::string GetAnchorSteelLevel() const { return m_strAnchorSteelLevel; }
  double GetSteelOuterDist() const { return m_dSteelOuterDist; }
  double GetE2() const { return m_dE2; }
  double GetE1() const { return m_dE1; }
  double GetAnchorDiameter() const { return m_dAnchorDiameter; }
  std::string GetConcreteLevel() const { return m_strConcreteLevel; }
  double GetAnchorWidth() const { return m_dAnchorWidth; }
  double GetAnchorThickness() const { return m_dAnchorThickness; }
  int GetAnchorSteelNumber() const { return m_nAnchorSteelNumber; }
  double GetAnchorLength() const { return m_dAnchorLength; }
  int GetAnchorLayers() const { return m_nAnchorLayers; }

  // As in the other setters here, the member is written first because the Process_ method gets no
  // value and can only work from the member.
  void SetPoleN(double v) { m_dPoleN = v; Process_PoleN(); }
  void SetPoleQ(double v) { m_dPoleQ = v; Process_PoleQ(); }
  // Writes the switch only. The length in m_dSteelAnchorLength is left alone, so an entered value
  // is still there when the check is switched on again.
  void SetCalSteelAnchorLength(bool v) { m_bCalSteelAnchorLength = v; Process_CalSteelAnchorLength(); }
  void SetSteelAnchorLength(double v) { m_dSteelAnchorLength = v; Process_SteelAnchorLength(); }
  void SetPoleM(double v) { m_dPoleM = v; Process_PoleM(); }
  void SetConcludeFullStrength(bool v) { m_bConcludeFullStrength = v; Process_ConcludeFullStrength(); }
  void SetConcreteAnchorThickness(double v) { m_dConcreteAnchorThickness = v; Process_ConcreteAnchorThickness(); }
  // A form outside the style list is taken as the nearest one.
  void SetAnchorStyle(EN_ANCHORSTEEL_STYLE v) { m_nAnchorStyle = ClampStyle(v); Process_AnchorStyle(); }
  void SetCalWeld(bool v) { m_bCalWeld = v; Process_CalWeld(); }
  // Sets the flag and leaves m_dDistOfBoardM and m_dDeductOfMDist as they are, so both numbers
  // keep their last setting whichever way the flag stands.
  void SetAutoCalBoardMDist(bool v) { m_bAutoCalBoardMDist = v; Process_AutoCalBMD(); }
  void SetDeductOfMDist(double v) { m_dDeductOfMDist = v; Process_DeductOfBMD(); }
  void SetDistOfBoardM(double v) { m_dDistOfBoardM = v; Process_DistOfBM(); }
  void SetWeldingLength(double v) { m_dWeldingLength = v; Process_WeldingLength(); }
  void SetWeldingHeight(double v) { m_dWeldingHeight = v; Process_WeldingHeight(); }
  // The level is taken as free text and is not compared with GetAnchorSteelList here;
  // SetConcreteLevel treats its text the same way.
  void SetAnchorSteelLevel(const std::string& v) { m_strAnchorSteelLevel = v; Process_AnchorSteelLevel(); }
  void SetSteelOuterDist(double v) { m_dSteelOuterDist = v; Process_OuterDist(); }
  void SetE2(double v) { m_dE2 = v; Process_E2(); }
  void SetE1(double v) { m_dE1 = v; Process_E1(); }
  // Takes a number, whereas GetDiameterList offers texts, so a caller that lets the user pick from
  // the list has to convert the entry first.
  void SetAnchorDiameter(double v) { m_dAnchorDiameter = v; Process_AnchorDiameter(); }
  void SetConcreteLevel(const std::string& v) { m_strConcreteLevel = v; Process_ConcreteLevel(); }
  void SetAnchorWidth(double v) { m_dAnchorWidth = v; Process_AnchorWidth(); }
  void SetAnchorThickness(double v) { m_dAnchorThickness = v; Process_AnchorThickness(); }
  // The number of bars and the number of layers are published by separate calls. When both change,
  // the new number stands beside the old layers until SetAnchorLayers has run too.
  void SetAnchorSteelNumber(int v) { m_nAnchorSteelNumber = v; Process_AnchorSteelNumber(); }
  void SetAnchorLength(double v) { m_dAnchorLength = v; Process_AnchorLength(); }
  void SetAnchorLayers(int v) { m_nAnchorLayers = v; Process_AnchorLayers(); }
  // Unlike SetAnchorStyle, this stores the number without limiting it. The type is a plain 32-bit
  // integer, so the compiler accepts any value and the caller has to keep to 0, 1 or 2.
  void SetAnchorFixedMode(EN_ANCHORFIX_TYPE v) { m_nAnchorFixedMode = v; Process_AnchorFixedMode(); }

  void Process_AnchorDiameter() { PublishField(&QUNEmbeddingAnchorArea::m_dAnchorDiameter); }
  void Process_AnchorFixedMode() { PublishField(&QUNEmbeddingAnchorArea::m_nAnchorFixedMode); }
  void Process_AnchorLayers() { PublishField(&QUNEmbeddingAnchorArea::m_nAnchorLayers); }
  void Process_AnchorLength() { PublishField(&QUNEmbeddingAnchorArea::m_dAnchorLength); }
  void Process_AnchorSteelLevel() { PublishField(&QUNEmbeddingAnchorArea::m_strAnchorSteelLevel); }
  void Process_AnchorSteelNumber() { PublishField(&QUNEmbeddingAnchorArea::m_nAnchorSteelNumber); }
  void Process_AnchorThickness() { PublishField(&QUNEmbeddingAnchorArea::m_dAnchorThickness); }
  void Process_AnchorWidth() { PublishField(&QUNEmbeddingAnchorArea::m_dAnchorWidth); }
  void Process_ConcreteLevel() { PublishField(&QUNEmbeddingAnchorArea::m_strConcreteLevel); }
  void Process_E1() { PublishField(&QUNEmbeddingAnchorArea::m_dE1); }
  void Process_E2() { PublishField(&QUNEmbeddingAnchorArea::m_dE2); }
  void Process_OuterDist() { PublishField(&QUNEmbeddingAnchorArea::m_dSteelOuterDist); }
  void Process_WeldingLength() { PublishField(&QUNEmbeddingAnchorArea::m_dWeldingLength); }
  void Process_WeldingHeight() { PublishField(&QUNEmbeddingAnchorArea::m_dWeldingHeight); }
  void Process_CalSteelAnchorLength() { PublishField(&QUNEmbeddingAnchorArea::m_bCalSteelAnchorLength); }
  void Process_SteelAnchorLength() { PublishField(&QUNEmbeddingAnchorArea::m_dSteelAnchorLength); }
  void Process_ConcludeFullStrength() { PublishField(&QUNEmbeddingAnchorArea::m_bConcludeFullStrength); }
  void Process_ConcreteAnchorThickness() { PublishField(&QUNEmbeddingAnchorArea::m_dConcreteAnchorThickness); }
  // The form, its description and its name.
  void Process_AnchorStyle() { PublishField(&QUNEmbeddingAnchorArea::m_nAnchorStyle); }
  void Process_CalWeld() { PublishField(&QUNEmbeddingAnchorArea::m_bCalWeld); }
  void Process_DeductOfBMD() { PublishField(&QUNEmbeddingAnchorArea::m_dDeductOfMDist); }
  void Process_DistOfBM() { PublishField(&QUNEmbeddingAnchorArea::m_dDistOfBoardM); }
  void Process_AutoCalBMD() { PublishField(&QUNEmbeddingAnchorArea::m_bAutoCalBoardMDist); }
  void Process_PoleN() { PublishField(&QUNEmbeddingAnchorArea::m_dPoleN); }
  void Process_PoleQ() { PublishField(&QUNEmbeddingAnchorArea::m_dPoleQ); }
  void Process_PoleM() { PublishField(&QUNEmbeddingAnchorArea::m_dPoleM); }

 protected:
  // Fills the option lists once per process.
  static void Initialize();
  // The weld and anchorage-length steps are listed only while their checks are switched on.
  int StepFilter(QUNResultGenerator* step) override;

 private:
  // Brings any integer into the range 0 to 7, so that a form set through SetAnchorStyle always has
  // a place in the style list: -3 becomes 0, 5 stays 5, and 8 or 12 becomes 7.
  static EN_ANCHORSTEEL_STYLE ClampStyle(EN_ANCHORSTEEL_STYLE v) {
    // The upper limit is taken from kAnchorStyles, not written as 7, so it moves with the constant
    // when a form is added.
    return v < 0 ? 0 : v >= kAnchorStyles ? kAnchorStyles - 1 : v;
  }

  // Static like the lists below it, so this mark stands for the whole class and not for one
  // object.
  static int m_bInitialize;
  static QUNStringArray m_astrConcreteLevelList;
  static QUNStringArray m_astrAnchorSteelLevel;
  static QUNStringArray m_astrAnchorFixedMode;
  static QUNStringArray m_astrDiameterList;
  // m_nAnchorStyle is a position in this list, so its order carries meaning: moving an entry would
  // give the numbers already chosen another form.
  static QUNStringArray m_astrAnchorStyles;

  double m_dPoleN = 1.0;
  double m_dPoleQ = 1.0;
  // This switch and m_bCalWeld both start as true, so a new object begins with both optional
  // checks on.
  bool m_bCalSteelAnchorLength = true;
  // Not the same quantity as m_dAnchorLength, which starts at 180.0: each has its own setter, and
  // changing one leaves the other as it was.
  double m_dSteelAnchorLength = 200.0;
  double m_dPoleM = 0.0;
  bool m_bConcludeFullStrength = false;
  double m_dConcreteAnchorThickness = 30.0;
  // An initialiser does not pass through ClampStyle, so a new default must itself lie between 0
  // and 7.
  EN_ANCHORSTEEL_STYLE m_nAnchorStyle = 2;
  bool m_bCalWeld = true;
  bool m_bAutoCalBoardMDist = true;
  double m_dDeductOfMDist = 10.0;
  double m_dDistOfBoardM = 80.0;
  double m_dWeldingLength = 100.0;
  double m_dWeldingHeight = 8.0;
  std::string m_strAnchorSteelLevel = "锚筋-一级";
  double m_dSteelOuterDist = 120.0;
  double m_dE2 = 60.0;
  double m_dE1 = 0.0;
  double m_dAnchorDiameter = 8.0;
  std::string m_strConcreteLevel = "混凝土-C25";
  double m_dAnchorWidth = 120.0;
  double m_dAnchorThickness = 10.0;
  int m_nAnchorSteelNumber = 4;
  double m_dAnchorLength = 180.0;
  int m_nAnchorLayers = 2;
  // A new plate starts as fixed to the side of the structure.
  EN_ANCHORFIX_TYPE m_nAnchorFixedMode = 0;
};
