#pragma once
// The member checks of a check point: the mullion (QUNPole) and the transom (QUNBeamInfo), each
// in the formula mode or the finite-element mode on its member model, with its section profile
// and an auxiliary (superposed or composite) profile. They publish under "POLE_" and "BEAM_",
// own their steps and read the verdicts back.
#include <calccore/QUNDesignObject.h>
#include <calccore/QUNMemberModels.h>
#include <calccore/QUNProfileBase.h>
#include <calccore/QUNWallStruct.h>
#include <calccore/Steps.h>

#include <sketchlib/ValueArrays.h>

#include <string>

namespace calccore {
// f, fv and E (N/mm²) of a member material at a wall thickness (mm), from the steel and
// aluminium strength tables. Names as the lists offer them ("Q235", "铝-6063") or with the kind
// and temper ("钢-Q235", "铝-6063-T5"). False when no row holds the material at that thickness.
bool MemberMaterialStrength(const std::string& material, double thickness, double& f, double& fv, double& E);
// The same, with the table and design code the values come from, as a book prints them beside
// the values ("铝材强度表，GB 50429-2007 表4.3.4"): aluminium follows the project's aluminium code,
// and the code's table is named with it.
bool MemberMaterialStrength(const std::string& material, double thickness, double& f, double& fv, double& E,
                            std::string& source);
// The row of the steel or aluminium strength table that holds a member material at a wall
// thickness: its kind ("钢" or "铝", the table it is in, whatever the name's spelling: "Q235" is a
// steel like "钢-Q235"), the material as the lists name it ("钢-Q235", "铝-6063-T5"), by which the
// tables of the member checks are keyed, and its values.
struct MemberMaterialRow {
  std::string kind;
  std::string name;
  double f = 0, fv = 0, E = 0;
  std::string source;
};
bool FindMemberMaterial(const std::string& material, double thickness, MemberMaterialRow& row);
// The source text of a row of the steel or aluminium strength table ("钢材强度表", "铝材强度表"):
// the table and the code's table, for an aluminium row the code of its CODEID; a row whose 来源
// (|origin|) is not empty holds the user's values and is cited as such.
std::string StrengthSourceText(const std::string& table, int code, const std::string& origin);
// Publishes <prefix>f, <prefix>fv, <prefix>E and <prefix>fSRC (their table and code) of the
// material, and the row's kind and name (<prefix>MATKIND, <prefix>MATNAME), by which the steps
// choose what depends on the kind (limits, factors, clauses); when the tables do not hold it
// the six variables are removed, so that a template using them stops with its error instead
// of reading the values of another material.
void PublishMemberStrength(QUNInfoBase& owner, const std::string& material, double thickness);
// Writes into the check point's load object what its members derive while it follows them: the
// mullion's and the transom's subordinate areas, the glass's panel weight.
void UpdateDerivedLoads(QUNWallCheck* check);
// The section-type explanation the steps print.
const char* SectionTheoryText(int secType);

// The data ids and groups of the member panes, one list for the members' field rows and their
// adaptors' own items (the profiles and the second section, the model, the slides, the verdicts).
// Places: 相关必需信息 1-2, then the groups in the pane's order by tens.
struct MemberLoadItems {
  enum : std::uintptr_t { kWk = 553, kImportant = 554 };
  // The member's own wind load and importance factor, where its schema leaves them to it.
  static constexpr const char* kNeededGroup = "相关必需信息";
};
struct PoleItems : MemberLoadItems {
  enum : std::uintptr_t {
    kLength = 160,
    kLeftWidth = 161,
    kRightWidth = 162,
    kLeftMaterial = 163,
    kRightMaterial = 164,
    kLeftWeight = 165,
    kRightWeight = 166,
    kFixedMode = 167,
    kCalcMode = 168,
    kProfile = 169,
    kIz = 170,
    kIy = 171,
    kWz1 = 172,
    kWz2 = 173,
    kWy1 = 174,
    kWy2 = 175,
    kSs = 176,
    kArea = 177,
    kThickness = 178,
    kMinInertia = 179,
    kMinWz = 180,
    kStrength = 181,
    kShear = 182,
    kStiffness = 183,
    kStability = 184,
    kStiffnessD = 187,
    kModel = 205,
    kSecType = 434,
    kSecMaterial = 435,
    kSecProfile = 436,
    kSecIz = 437,
    kSecIy = 438,
    kSecWz1 = 439,
    kSecWz2 = 440,
    kSecWy1 = 441,
    kSecWy2 = 442,
    kSecSs = 443,
    kSecArea = 444,
    kSecThickness = 445,
    kStrengthD = 448,
    kShearD = 449,
    kSecSlide = 450,
    kStabilityD = 451,
    kSsy = 452,
    kSecSsy = 453,
    kRotated = 455,
    kSecRotated = 456,
    kDrawingSize = 458,
    kReaction = 459,
    kWeakAxis = 555,
    kLinkReaction = 556,
    kStorey = 570,
    kSimpleBeam = 571
  };
  static constexpr const char* kPhysicalGroup = "物理特性";
  static constexpr const char* kFixingGroup = "立柱安装固定方式";
  static constexpr const char* kModelGroup = "立柱计算模型方式";
  static constexpr const char* kMinGroup = "立柱型材最小截面特性";
  static constexpr const char* kSectionGroup = "立柱型材特性";
  static constexpr const char* kSecGroup = "立柱截面组合类型设置";
  static constexpr const char* kDesignGroup = "立柱强度设计";
};
struct BeamItems : MemberLoadItems {
  enum : std::uintptr_t {
    kLength = 210,
    kUpHeight = 211,
    kUpWeight = 212,
    kUpMaterial = 213,
    kDownHeight = 214,
    kDownWeight = 215,
    kDownMaterial = 216,
    kStrength = 217,
    kStiffness = 218,
    kShear = 219,
    kProfile = 220,
    kIz = 221,
    kIy = 222,
    kWz1 = 223,
    kWz2 = 224,
    kWy1 = 225,
    kWy2 = 226,
    kSs = 227,
    kArea = 228,
    kThickness = 229,
    kSecProfile = 230,
    kSecIz = 231,
    kSecIy = 232,
    kSecWz1 = 233,
    kSecWz2 = 234,
    kSecWy1 = 235,
    kSecWy2 = 236,
    kSecSs = 237,
    kSecArea = 238,
    kSecThickness = 239,
    kDivSlide = 243,
    kCalcMode = 244,
    kModel = 245,
    kSsy = 248,
    kRotated = 250,
    kSecRotated = 251,
    kSecType = 534,
    kSecMaterial = 535,
    kSecSsy = 537,
    kSecSlide = 538,
    kStrengthD = 548,
    kShearD = 549,
    kCalcRatio = 650,
    kB0 = 651,
    kPartType = 652,
    kRatioOK = 656,
    kStiffnessD = 666,
    kThicknessOK = 667
  };
  static constexpr const char* kPhysicalGroup = "横梁物理特性";
  static constexpr const char* kModelGroup = "横梁计算模型方式";
  static constexpr const char* kSectionGroup = "横梁型材特性";
  static constexpr const char* kSecGroup = "横梁组合类型设置";
  static constexpr const char* kDivisionGroup = "分格示意图";
  static constexpr const char* kRatioGroup = "横梁宽厚比验算";
  static constexpr const char* kDesignGroup = "横梁强度设计";
};
}  // namespace calccore

class QUNPoleBase : public QUNInfoBase {
  QUN_DECLARE_RUNTIME(QUNPoleBase)

 public:
  using QUNInfoBase::QUNInfoBase;
};

// The mullion is calculated in its wall's mullion material (GLOB_MV); SecMaterial is the material
// of the second section of a superposed or composite section only.
class QUNPole : public QUNDesignObject<QUNPole, QUNPoleBase>,
                public QUNStepOwnerState,
                public QUNSectionStrengthUser,
                public QUNWallMaterialUser {
  QUN_DECLARE_RUNTIME(QUNPole)
  QUN_DECLARE_REGISTRATION(QUNPole)

 public:
  QUNPole();
  explicit QUNPole(QUNWallCheck* check);
  explicit QUNPole(QUNPole* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNPole>& Fields();

  std::string GetPrefixText() const override { return "POLE_"; }
  std::string GetCalcTitle() const override { return "立柱计算"; }
  void InitCalcInfo() override;
  // A thermally broken section is calculated at the mullion's span: taken when the span is set,
  // when the object publishes all it holds (a project read, a description's profile) and before a
  // calculation.
  void Process_All() override;
  void PreProcessInfo() override;
  void Serialize(CbArchive& ar) override;
  int GetCalcMode() const override { return m_nCalcMode; }
  int GetSecType() const override { return m_nSecType; }
  void Process_Strength() override;
  void Process_WallMaterial() override { Process_Strength(); }
  // The material the main section is calculated in: the wall's mullion material.
  std::string GetMemberMaterial() const;

  // Verdicts read back from the interpreter.
  std::string GetStrengthOK() { return GetCheckResult("POLE_FLESS"); }
  std::string GetStrengthOKD() { return m_nCalcMode == 0 ? "不满足" : GetCheckResult("POLE_FDLESS"); }
  // Whether the book checks the mullion's stability: a standing mullion in the formula mode, and
  // in the finite-element mode one whose model needs it.
  bool HasStabilityStep() const;
  // Whether the mullion's second section is asked for (its pane items and verdicts): a section
  // type other than 0, in the finite-element mode (the formula mode keeps the type unasked).
  bool HasSecondSection() const { return m_nCalcMode == 1 && m_nSecType != 0; }
  std::string GetStabilityOK() { return GetCheckResult("POLE_FWLESS"); }
  std::string GetStabilityOKD() { return m_nCalcMode == 0 ? "不满足" : GetCheckResult("POLE_FWDLESS"); }
  std::string GetDispOK() { return GetCheckResult("POLE_DFLESS"); }
  std::string GetDispOKD() { return GetCheckResult("POLE_DFDLESS"); }
  std::string GetTStrOK() { return GetCheckResult("POLE_TVLESS"); }
  std::string GetTStrOKD() { return m_nCalcMode == 0 ? "不满足" : GetCheckResult("POLE_TDLESS"); }
  double GetCalcInertia() const;
  double GetCalcWz() const;

  // Setters with more to do than store and publish.
  void SetLength(double L);
  void SetCalcLength(double L);
  void SetPoleDivInfo(const QUNPoleDivInfo& model);
  void SetCalcMode(int mode);
  void SetSecType(int type);
  void SetLeftWidth(double v);
  void SetRightWidth(double v);
  void SetHighOfStandLayer(double v);
  void SetSecMaterial(const std::string& v) { SetField(&QUNPole::m_strSecMaterial, v); }
  void SetRealCalLength(double v) { SetField(&QUNPole::m_dRealCalLength, v); }
  void SetDrawingSize(double v) { SetField(&QUNPole::m_dDrawingSize, v); }
  void SetRightMaterialWeight(double v) { SetField(&QUNPole::m_dRightMaterialWeight, v); }
  void SetLeftMaterialWeight(double v) { SetField(&QUNPole::m_dLeftMaterialWeight, v); }
  void SetRightMaterial(const std::string& v) { m_strRightMaterial = v; }
  void SetLeftMaterial(const std::string& v) { m_strLeftMaterial = v; }
  // In the finite-element mode the model's supports along the member follow it.
  void SetPoleFixedMode(int v);
  void SetWk(double v) { SetField(&QUNPole::m_dWk, v); }
  void SetImportantCoef(double v) { SetField(&QUNPole::m_dImportantCoef, v); }
  void SetReactionID(const std::string& v) { SetField(&QUNPole::m_strReactionID, v); }
  void SetNeedCalcStability(bool v) { SetField(&QUNPole::m_bNeedCalcStability, v); }
  void SetLinkRID(const std::string& v) { SetField(&QUNPole::m_strLinkRID, v); }
  void SetCalWeakAxisStab(bool v) { SetField(&QUNPole::m_bCalWeakAxisStab, v); }
  void SetTrueSimpleBeam(bool v) { SetField(&QUNPole::m_bTrueSimpleBeam, v); }
  void SetCalConversionStress(bool v) { SetField(&QUNPole::m_bCalConversionStress, v); }

  double GetRealCalLength() const { return m_dRealCalLength; }
  double GetDrawingSize() const { return m_dDrawingSize; }
  const std::string& GetSecMaterial() const { return m_strSecMaterial; }
  double GetRightWidth() const { return m_dRightWidth; }
  double GetRightMaterialWeight() const { return m_dRightMaterialWeight; }
  const std::string& GetRightMaterial() const { return m_strRightMaterial; }
  int GetPoleFixedMode() const { return m_nPoleFixedMode; }
  double GetLeftWidth() const { return m_dLeftWidth; }
  double GetLeftMaterialWeight() const { return m_dLeftMaterialWeight; }
  const std::string& GetLeftMaterial() const { return m_strLeftMaterial; }
  double GetCalcLength() const { return m_dCalcLength; }
  const QUNPoleDivInfo& GetPoleDivInfo() const { return m_PoleDivInfo; }
  double GetWk() const { return m_dWk; }
  double GetImportantCoef() const { return m_dImportantCoef; }
  const std::string& GetReactionID() const { return m_strReactionID; }
  bool GetNeedCalcStability() const { return m_bNeedCalcStability; }
  const QUNStringArray& GetSupports() const { return m_Supports; }
  const std::string& GetLinkRID() const { return m_strLinkRID; }
  bool GetCalWeakAxisStab() const { return m_bCalWeakAxisStab; }
  double GetHighOfStandLayer() const { return m_dHighOfStandLayer; }
  bool GetTrueSimpleBeam() const { return m_bTrueSimpleBeam; }
  bool GetCalConversionStress() const { return m_bCalConversionStress; }

  static void GetCalcModeArray(QUNStringArray& list);
  static void GetPlateMaterialArray(QUNStringArray& list);

  void Process_CalcLength() { PublishField(&QUNPole::m_dCalcLength); }
  void Process_CalcMode() { PublishField(&QUNPole::m_nCalcMode); }
  void Process_LeftMWeight() { PublishField(&QUNPole::m_dLeftMaterialWeight); }
  void Process_LeftWidth() { PublishField(&QUNPole::m_dLeftWidth); }
  void Process_RightMWeight() { PublishField(&QUNPole::m_dRightMaterialWeight); }
  void Process_RightWidth() { PublishField(&QUNPole::m_dRightWidth); }
  void Process_PoleFixedMode() { PublishField(&QUNPole::m_nPoleFixedMode); }
  void Process_DivInfo() { PublishField(&QUNPole::m_PoleDivInfo); }
  void Process_SecMaterial() { PublishField(&QUNPole::m_strSecMaterial); }
  void Process_SecType() { PublishField(&QUNPole::m_nSecType); }
  void Process_DrawingSize() { PublishField(&QUNPole::m_dDrawingSize); }
  void Process_RealCalLength() { PublishField(&QUNPole::m_dRealCalLength); }
  void Process_ReactionID() { PublishField(&QUNPole::m_strReactionID); }
  void Process_NeedCalcStability() { PublishField(&QUNPole::m_bNeedCalcStability); }
  void Process_LinkRID() { PublishField(&QUNPole::m_strLinkRID); }
  void Process_CalWeakAxisStab() { PublishField(&QUNPole::m_bCalWeakAxisStab); }
  void Process_HighOfStandLayer() { PublishField(&QUNPole::m_dHighOfStandLayer); }
  void Process_TrueSimpleBeam() { PublishField(&QUNPole::m_bTrueSimpleBeam); }
  void Process_CalConversionStress() { PublishField(&QUNPole::m_bCalConversionStress); }
  void Process_Wk() { PublishField(&QUNPole::m_dWk); }
  void Process_ImportantCoef() { PublishField(&QUNPole::m_dImportantCoef); }
  void Process_LeftMaterial() {}
  void Process_RightMaterial() {}

 protected:
  int StepFilter(QUNResultGenerator* step) override;

 public:
  // The subordinate area into the check point's load object, while it follows the members.
  void UpdateSubordinateArea();

 private:
  void ResetSupports();
  void ModelChanged();

  double m_dRealCalLength = 4.0;
  double m_dDrawingSize = 130.0;
  int m_nSecType = 0;
  std::string m_strSecMaterial = "钢-Q235";
  double m_dRightWidth = 1.0;
  double m_dRightMaterialWeight = 0.5;
  std::string m_strRightMaterial = "玻璃";
  int m_nPoleFixedMode = 0;
  double m_dLeftWidth = 1.0;
  double m_dLeftMaterialWeight = 0.5;
  std::string m_strLeftMaterial = "玻璃";
  int m_nCalcMode = 0;
  double m_dCalcLength = 4.0;
  QUNPoleDivInfo m_PoleDivInfo;
  double m_dWk = 1.0;
  double m_dImportantCoef = 1.0;
  std::string m_strReactionID = "支座最大反力组合";
  bool m_bNeedCalcStability = false;
  QUNStringArray m_Supports;
  std::string m_strLinkRID = "支座最大反力组合";
  bool m_bCalWeakAxisStab = false;
  double m_dHighOfStandLayer = 4.0;
  bool m_bTrueSimpleBeam = true;
  bool m_bCalConversionStress = true;
};

class QUNBeamBase : public QUNInfoBase {
  QUN_DECLARE_RUNTIME(QUNBeamBase)

 public:
  using QUNInfoBase::QUNInfoBase;
};

// The transom is calculated in its wall's transom material (GLOB_MH); SecMaterial is the second
// section's, as for the mullion.
class QUNBeamInfo : public QUNDesignObject<QUNBeamInfo, QUNBeamBase>,
                    public QUNStepOwnerState,
                    public QUNSectionStrengthUser,
                    public QUNWallMaterialUser {
  QUN_DECLARE_RUNTIME(QUNBeamInfo)
  QUN_DECLARE_REGISTRATION(QUNBeamInfo)

 public:
  QUNBeamInfo();
  explicit QUNBeamInfo(QUNWallCheck* check);
  explicit QUNBeamInfo(QUNBeamInfo* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNBeamInfo>& Fields();

  std::string GetPrefixText() const override { return "BEAM_"; }
  std::string GetCalcTitle() const override { return "横梁计算"; }
  void InitCalcInfo() override;
  // A thermally broken section is calculated at the transom's span: taken when the span is set,
  // when the object publishes all it holds (a project read, a description's profile) and before a
  // calculation.
  void Process_All() override;
  void PreProcessInfo() override;
  int GetCalcMode() const override { return m_nCalcMode; }
  int GetSecType() const override { return m_nSecType; }
  void Process_Strength() override;
  void Process_WallMaterial() override { Process_Strength(); }
  // The material the main section is calculated in: the wall's transom material.
  std::string GetMemberMaterial() const;

  std::string GetStrengthOK() { return GetCheckResult("BEAM_FLESS"); }
  std::string GetStrengthDHOK() { return GetCheckResult("BEAM_DHFLESS"); }
  std::string GetTStrOK() { return GetCheckResult("BEAM_FTHLESS"); }
  std::string GetTStrDHOK() { return GetCheckResult("BEAM_DHFTHLESS"); }
  std::string GetDispOK() { return GetCheckResult("BEAM_DHLESS"); }
  std::string GetDispOKD() { return GetCheckResult("BEAM_DHDLESS"); }
  std::string GetBeamConstructOK() { return GetCheckResult("BEAM_CONSTRUCTLESS"); }
  std::string GetBeamWTRatioOK() { return GetCheckResult("BEAM_WTRATIOLESS"); }
  // Whether the book lists the transom's detailing step (wall thickness, and the width-to-thickness
  // ratio when asked for): always in the finite-element mode, in the formula mode when the ratio is
  // to be checked.
  bool HasCheckStep() const;
  // Whether the transom's second section is asked for: a section type other than 0.
  bool HasSecondSection() const { return m_nSecType != 0; }

  void SetCalcLength(double L);
  void SetUpHeight(double v);
  void SetDownHeight(double v);
  void SetCalcMode(int mode);
  void SetSecType(int type);
  void SetBeamDivInfo(const QUNWinBeamDivInfo& model);
  void SetUpWeight(double v) { SetField(&QUNBeamInfo::m_dUpWeight, v); }
  void SetDownWeight(double v) { SetField(&QUNBeamInfo::m_dDownWeight, v); }
  void SetUpMaterial(const std::string& v) { m_strUpMaterial = v; }
  void SetDownMaterial(const std::string& v) { m_strDownMaterial = v; }
  void SetImportantCoef(double v) { SetField(&QUNBeamInfo::m_dImportantCoef, v); }
  void SetWk(double v) { SetField(&QUNBeamInfo::m_dWk, v); }
  void SetSecMaterial(const std::string& v) { SetField(&QUNBeamInfo::m_strSecMaterial, v); }
  void SetBeamOutType(int v) { SetField(&QUNBeamInfo::m_nBeamOutType, v); }
  void SetCalcWTRatio(bool v) { SetField(&QUNBeamInfo::m_bCalcWTRatio, v); }
  void SetB0(double v) { SetField(&QUNBeamInfo::m_dB0, v); }
  void SetCalConversionStress(bool v) { SetField(&QUNBeamInfo::m_bCalConversionStress, v); }

  double GetUpWeight() const { return m_dUpWeight; }
  const std::string& GetUpMaterial() const { return m_strUpMaterial; }
  double GetUpHeight() const { return m_dUpHeight; }
  double GetDownWeight() const { return m_dDownWeight; }
  const std::string& GetDownMaterial() const { return m_strDownMaterial; }
  double GetDownHeight() const { return m_dDownHeight; }
  double GetCalcLength() const { return m_dCalcLength; }
  const QUNWinBeamDivInfo& GetBeamDivInfo() const { return m_BeamDivInfo; }
  double GetImportantCoef() const { return m_dImportantCoef; }
  double GetWk() const { return m_dWk; }
  const std::string& GetSecMaterial() const { return m_strSecMaterial; }
  int GetBeamOutType() const { return m_nBeamOutType; }
  bool GetCalcWTRatio() const { return m_bCalcWTRatio; }
  double GetB0() const { return m_dB0; }
  bool GetCalConversionStress() const { return m_bCalConversionStress; }

  static void GetCalcModeArray(QUNStringArray& list) { QUNPole::GetCalcModeArray(list); }
  static void GetPlateMaterialArray(QUNStringArray& list) { QUNPole::GetPlateMaterialArray(list); }

  void Process_CalcLength() { PublishField(&QUNBeamInfo::m_dCalcLength); }
  void Process_CalcMode() { PublishField(&QUNBeamInfo::m_nCalcMode); }
  void Process_DownHeight() { PublishField(&QUNBeamInfo::m_dDownHeight); }
  void Process_DownWeight() { PublishField(&QUNBeamInfo::m_dDownWeight); }
  void Process_UpHeight() { PublishField(&QUNBeamInfo::m_dUpHeight); }
  void Process_UpWeight() { PublishField(&QUNBeamInfo::m_dUpWeight); }
  void Process_DivInfo() { PublishField(&QUNBeamInfo::m_BeamDivInfo); }
  void Process_SecMaterial() { PublishField(&QUNBeamInfo::m_strSecMaterial); }
  void Process_SecType() { PublishField(&QUNBeamInfo::m_nSecType); }
  void Process_CalcWTRatio() { PublishField(&QUNBeamInfo::m_bCalcWTRatio); }
  void Process_BeamOutType() { PublishField(&QUNBeamInfo::m_nBeamOutType); }
  void Process_B0() { PublishField(&QUNBeamInfo::m_dB0); }
  void Process_CalConversionStress() { PublishField(&QUNBeamInfo::m_bCalConversionStress); }
  void Process_Wk() { PublishField(&QUNBeamInfo::m_dWk); }
  void Process_ImportantCoef() { PublishField(&QUNBeamInfo::m_dImportantCoef); }
  void Process_UpMaterial() {}
  void Process_DownMaterial() {}

 protected:
  int StepFilter(QUNResultGenerator* step) override;

 public:
  // The subordinate area into the check point's load object, while it follows the members.
  void UpdateSubordinateArea();

 private:
  double m_dUpWeight = 0.5;
  std::string m_strUpMaterial = "玻璃";
  double m_dUpHeight = 2.0;
  double m_dDownWeight = 0.5;
  std::string m_strDownMaterial = "玻璃";
  double m_dDownHeight = 2.0;
  int m_nCalcMode = 0;
  double m_dCalcLength = 1.0;
  QUNWinBeamDivInfo m_BeamDivInfo;
  double m_dImportantCoef = 1.0;
  double m_dWk = 1.0;
  int m_nSecType = 0;
  std::string m_strSecMaterial = "钢-Q235";
  int m_nBeamOutType = 0;
  bool m_bCalcWTRatio = false;
  double m_dB0 = 35.0;
  bool m_bCalConversionStress = true;
};

// The strength of a member connected at its end ("LINKPOLE_").
class QUNLinkPole : public QUNDesignObject<QUNLinkPole>, public QUNSectionStrengthUser {
  QUN_DECLARE_RUNTIME(QUNLinkPole)
  QUN_DECLARE_REGISTRATION(QUNLinkPole)

 public:
  QUNLinkPole() { m_strMaterial.clear(); }
  explicit QUNLinkPole(QUNWallCheck* check);
  explicit QUNLinkPole(QUNLinkPole* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNLinkPole>& Fields();
  std::string GetPrefixText() const override { return "LINKPOLE_"; }
  std::string GetCalcTitle() const override { return "端接构件强度计算"; }
  void InitCalcInfo() override;
  void Process_Strength() override;

  std::string GetStrengthOK() { return GetCheckResult("LINKPOLE_StrengthOK"); }
  std::string GetDispOK() { return GetCheckResult("LINKPOLE_DispOK"); }

  void SetVX(double v) { SetField(&QUNLinkPole::m_dVX, v); }
  void SetVY(double v) { SetField(&QUNLinkPole::m_dVY, v); }
  void SetMX(double v) { SetField(&QUNLinkPole::m_dMX, v); }
  void SetMY(double v) { SetField(&QUNLinkPole::m_dMY, v); }
  void SetN(double v) { SetField(&QUNLinkPole::m_dN, v); }
  void SetDistOfVX(double v) { SetField(&QUNLinkPole::m_dDistOfVX, v); }
  void SetDistOfVY(double v) { SetField(&QUNLinkPole::m_dDistOfVY, v); }
  void SetMaterial(const std::string& v) { SetField(&QUNLinkPole::m_strMaterial, v); }
  void SetLength(double v) { SetField(&QUNLinkPole::m_dLength, v); }
  double GetVX() const { return m_dVX; }
  double GetVY() const { return m_dVY; }
  double GetMX() const { return m_dMX; }
  double GetMY() const { return m_dMY; }
  double GetN() const { return m_dN; }
  double GetDistOfVX() const { return m_dDistOfVX; }
  double GetDistOfVY() const { return m_dDistOfVY; }
  const std::string& GetMaterial() const { return m_strMaterial; }
  double GetLength() const { return m_dLength; }
  void Process_VX() { PublishField(&QUNLinkPole::m_dVX); }
  void Process_VY() { PublishField(&QUNLinkPole::m_dVY); }
  void Process_MX() { PublishField(&QUNLinkPole::m_dMX); }
  void Process_MY() { PublishField(&QUNLinkPole::m_dMY); }
  void Process_N() { PublishField(&QUNLinkPole::m_dN); }
  void Process_DistOfVX() { PublishField(&QUNLinkPole::m_dDistOfVX); }
  void Process_DistOfVY() { PublishField(&QUNLinkPole::m_dDistOfVY); }
  void Process_Material() { PublishField(&QUNLinkPole::m_strMaterial); }
  void Process_Length() { PublishField(&QUNLinkPole::m_dLength); }

 private:
  double m_dVX = 10.0, m_dVY = 10.0, m_dMX = 0.0, m_dMY = 0.0, m_dN = 10.0;
  double m_dDistOfVX = 0.3, m_dDistOfVY = 0.3;
  std::string m_strMaterial = "钢-Q235";
  double m_dLength = 0.3;
};

// The fillet weld at the end of such a member ("LPWELD_").
class QUNLinkPoleWeld : public QUNDesignObject<QUNLinkPoleWeld> {
  QUN_DECLARE_RUNTIME(QUNLinkPoleWeld)
  QUN_DECLARE_REGISTRATION(QUNLinkPoleWeld)

 public:
  QUNLinkPoleWeld() = default;
  explicit QUNLinkPoleWeld(QUNWallCheck* check);
  explicit QUNLinkPoleWeld(QUNLinkPoleWeld* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNLinkPoleWeld>& Fields();
  std::string GetPrefixText() const override { return "LPWELD_"; }
  std::string GetCalcTitle() const override { return "端部连接焊缝强度计算"; }
  void InitCalcInfo() override;

  std::string GetStrengthOK() { return GetCheckResult("LPWELD_Strength"); }

  void SetVY(double v) { SetField(&QUNLinkPoleWeld::m_dVY, v); }
  void SetVX(double v) { SetField(&QUNLinkPoleWeld::m_dVX, v); }
  void SetMY(double v) { SetField(&QUNLinkPoleWeld::m_dMY, v); }
  void SetMX(double v) { SetField(&QUNLinkPoleWeld::m_dMX, v); }
  void SetLengthVY(double v) { SetField(&QUNLinkPoleWeld::m_dLengthVY, v); }
  void SetLengthVX(double v) { SetField(&QUNLinkPoleWeld::m_dLengthVX, v); }
  void SetHf(double v) { SetField(&QUNLinkPoleWeld::m_dHf, v); }
  void SetN(double v) { SetField(&QUNLinkPoleWeld::m_dN, v); }
  double GetVY() const { return m_dVY; }
  double GetVX() const { return m_dVX; }
  double GetMY() const { return m_dMY; }
  double GetMX() const { return m_dMX; }
  double GetLengthVY() const { return m_dLengthVY; }
  double GetLengthVX() const { return m_dLengthVX; }
  double GetHf() const { return m_dHf; }
  double GetN() const { return m_dN; }
  void Process_VY() { PublishField(&QUNLinkPoleWeld::m_dVY); }
  void Process_VX() { PublishField(&QUNLinkPoleWeld::m_dVX); }
  void Process_MY() { PublishField(&QUNLinkPoleWeld::m_dMY); }
  void Process_MX() { PublishField(&QUNLinkPoleWeld::m_dMX); }
  void Process_LengthVY() { PublishField(&QUNLinkPoleWeld::m_dLengthVY); }
  void Process_LengthVX() { PublishField(&QUNLinkPoleWeld::m_dLengthVX); }
  void Process_Hf() { PublishField(&QUNLinkPoleWeld::m_dHf); }
  void Process_N() { PublishField(&QUNLinkPoleWeld::m_dN); }

 private:
  double m_dVY = 10.0, m_dVX = 10.0, m_dMY = 1.0, m_dMX = 1.0;
  double m_dLengthVY = 180.0, m_dLengthVX = 180.0, m_dHf = 7.0, m_dN = 10.0;
};

// The stability factor of an axially compressed member ("STABFACTOR_"), of its own steel: the
// yield strength of its wall thickness's band and, for the a* and b* classes, its class.
class QUNStabilityFactor : public QUNDesignObject<QUNStabilityFactor>, public QUNSectionStrengthUser {
  QUN_DECLARE_RUNTIME(QUNStabilityFactor)
  QUN_DECLARE_REGISTRATION(QUNStabilityFactor)

 public:
  QUNStabilityFactor() = default;
  explicit QUNStabilityFactor(QUNWallCheck* check);
  explicit QUNStabilityFactor(QUNStabilityFactor* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNStabilityFactor>& Fields();
  std::string GetPrefixText() const override { return "STABFACTOR_"; }
  std::string GetCalcTitle() const override { return "稳定性系数计算"; }
  void InitCalcInfo() override;

  // The factor as the interpreter writes it.
  std::string GetCalcStabFactor();
  void Process_Strength() override;

  void SetLx(double v) { SetField(&QUNStabilityFactor::m_dLx, v); }
  void SetLy(double v) { SetField(&QUNStabilityFactor::m_dLy, v); }
  void SetSecType(const std::string& v) { SetField(&QUNStabilityFactor::m_strSecType, v); }
  void SetMaterial(const std::string& v) { SetField(&QUNStabilityFactor::m_strMaterial, v); }
  double GetLx() const { return m_dLx; }
  double GetLy() const { return m_dLy; }
  const std::string& GetSecType() const { return m_strSecType; }
  const std::string& GetMaterial() const { return m_strMaterial; }
  void Process_Lx() { PublishField(&QUNStabilityFactor::m_dLx); }
  void Process_Ly() { PublishField(&QUNStabilityFactor::m_dLy); }
  void Process_SecType() { PublishField(&QUNStabilityFactor::m_strSecType); }

 private:
  double m_dLx = 4.0, m_dLy = 4.0;
  std::string m_strSecType = "b类";
  std::string m_strMaterial = "钢-Q235";
};

// The section properties of a thermally broken profile and its parts ("INSUPROP_"); every
// variable is its profile's.
class QUNInsulationProfileProp : public QUNInfoBase, public QUNStepOwnerState {
  QUN_DECLARE_RUNTIME(QUNInsulationProfileProp)
  QUN_DECLARE_REGISTRATION(QUNInsulationProfileProp)

 public:
  QUNInsulationProfileProp() = default;
  explicit QUNInsulationProfileProp(QUNWallCheck* check);
  explicit QUNInsulationProfileProp(QUNInsulationProfileProp* other) : QUNInfoBase(other) {}
  static CbObject* CreateMyObject(CbObject* parent);
  std::string GetPrefixText() const override { return "INSUPROP_"; }
  std::string GetCalcTitle() const override { return "附:隔热型材截面特性计算"; }
  void InitCalcInfo() override;
  void PreProcessInfo() override {}
  void Process_All() override {}
  int IsTheRuntimeClass() const override;
  void GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) override {
    ListStepResults(texts, indices, numbered, enabled);
  }
  void SetResultToView(QUNREditInnerFunc* view, int enabled) override { ShowStepResults(view, enabled); }
  bool IsInsulationItemWithInsulatingProfile() const override;

 protected:
  QUNStringArray StepResultLines(QUNResultGenerator* step) override;
};
