#pragma once
// The channel embedment: a slotted anchor channel held in the concrete by anchor bars, with a
// bracket fastened to it by friction-type high-strength bolts. Its steps check the bolts, the
// channel's anchor bars and the concrete in bearing. Two slide drawings: the model sketch and the
// dimension sketch.
#include <calccore/QUNDesignObject.h>

#include <string>
#include <vector>

class QUNTroughEmbeddedInfo : public QUNDesignObject<QUNTroughEmbeddedInfo> {
  QUN_DECLARE_RUNTIME(QUNTroughEmbeddedInfo)
  QUN_DECLARE_REGISTRATION(QUNTroughEmbeddedInfo)

 public:
  QUNTroughEmbeddedInfo() = default;
  explicit QUNTroughEmbeddedInfo(QUNWallCheck* check);
  explicit QUNTroughEmbeddedInfo(QUNTroughEmbeddedInfo* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  // The contact-surface treatments the slip table lists for a steel grade.
  static std::vector<std::string> ContactTreatments(const std::string& steelGrade);
  static const calccore::FieldTable<QUNTroughEmbeddedInfo>& Fields();
  std::string GetPrefixText() const override { return "TROEMB_"; }
  std::string GetCalcTitle() const override { return "槽式埋件计算"; }
  void InitCalcInfo() override;
  // Creates the drawings an object loaded without them lacks (the property adaptor shows both).
  void EnsureDrawings();

  std::string GetAnchorSteelStrength() { return GetCheckResult("TROEMB_ANCHORSTRENGTHLESS"); }
  std::string GetBoltStrength() { return GetCheckResult("TROEMB_BOLTSTRENGTHLESS"); }
  std::string GetPartialForceStrength() { return GetCheckResult("TROEMB_PFSTRENGTHLESS"); }
  std::string GetConcreteStrength() { return GetCheckResult("TROEMB_CONCRETESTRENGTHLESS"); }

#define QUN_TROEMB_FIELD(Type, Name, Member)                     \
  const Type& Get##Name() const { return Member; }                \
  void Set##Name(const Type& v) { Member = v; Process_##Name(); } \
  void Process_##Name() { PublishField(&QUNTroughEmbeddedInfo::Member); }
  QUN_TROEMB_FIELD(int, BoltNum, m_nBoltNum)
  QUN_TROEMB_FIELD(std::string, BoltDiam, m_strBoltDiam)
  QUN_TROEMB_FIELD(std::string, BoltLevel, m_strBoltLevel)
  QUN_TROEMB_FIELD(std::string, BoltType, m_strBoltType)
  QUN_TROEMB_FIELD(int, AnchorSteelNum, m_nAnchorSteelNum)
  QUN_TROEMB_FIELD(double, AnchorSteelArea, m_dAnchorSteelArea)
  QUN_TROEMB_FIELD(std::string, AnchorSteelLevel, m_strAnchorSteelLevel)
  QUN_TROEMB_FIELD(double, AnchorBoardThickness, m_dAnchorBoardThickness)
  QUN_TROEMB_FIELD(std::string, ConcreteLevel, m_strConcreteLevel)
  QUN_TROEMB_FIELD(double, ConcreteDiscount, m_dConcreteDiscount)
  QUN_TROEMB_FIELD(double, AnchorDepth, m_dAnchorDepth)
  QUN_TROEMB_FIELD(double, AnchorDiscountRatio, m_dAnchorDiscountRatio)
  QUN_TROEMB_FIELD(double, AnchorDistance, m_dAnchorDistance)
  QUN_TROEMB_FIELD(std::string, AnchorDescription, m_strAnchorDescription)
  QUN_TROEMB_FIELD(double, LoadV, m_dLoadV)
  QUN_TROEMB_FIELD(double, LoadN, m_dLoadN)
  QUN_TROEMB_FIELD(std::string, ComponentMaterial, m_strComponentMaterial)
  QUN_TROEMB_FIELD(std::string, ContactsTreatment, m_strContactsTreatment)
  QUN_TROEMB_FIELD(int, FrictionContacts, m_nFrictionContacts)
#undef QUN_TROEMB_FIELD

 private:
  int m_nBoltNum = 2;
  std::string m_strBoltDiam = "16";
  std::string m_strBoltLevel = "8.8级";
  std::string m_strBoltType = "摩擦型高强度螺栓";
  int m_nAnchorSteelNum = 3;
  double m_dAnchorSteelArea = 100.0;
  std::string m_strAnchorSteelLevel = "钢-Q235";
  double m_dAnchorBoardThickness = 4.0;
  std::string m_strConcreteLevel = "混凝土-C30";
  double m_dConcreteDiscount = 1.0;
  double m_dAnchorDepth = 100.0;
  double m_dAnchorDiscountRatio = 0.0;  // not given
  double m_dAnchorDistance = 120.0;
  std::string m_strAnchorDescription = "工字形锚筋";
  double m_dLoadV = 5000.0;
  double m_dLoadN = 30000.0;
  std::string m_strComponentMaterial = "Q235";
  std::string m_strContactsTreatment = "钢丝刷清除浮锈或未经处理的干净轧制表面";
  int m_nFrictionContacts = 1;
};
