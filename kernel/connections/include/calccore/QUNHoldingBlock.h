#pragma once
// The setting block that carries the weight of a glass pane, with the rivets that fix it.
// The pane weight is the check point's own pane when it calculates a glass (its size, build-up and
// unit weight, published with it so the book states where G comes from), otherwise the G the
// user gives; it is published before each calculation (and by PreProcessInfo, SetG).
#include <calccore/QUNDesignObject.h>

#include <string>

class QUNHoldingBlock : public QUNDesignObject<QUNHoldingBlock> {
  QUN_DECLARE_RUNTIME(QUNHoldingBlock)
  QUN_DECLARE_REGISTRATION(QUNHoldingBlock)

 public:
  QUNHoldingBlock() = default;
  explicit QUNHoldingBlock(QUNWallCheck* check);
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNHoldingBlock>& Fields();
  std::string GetPrefixText() const override { return "HOLDBLOCK_"; }
  std::string GetCalcTitle() const override { return "玻璃托块计算"; }
  void InitCalcInfo() override;
  void GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) override;
  void SetResultToView(QUNREditInnerFunc* view, int enabled) override;

  // The pane weight the calculation takes, kN: the check point's glass's when it has one, else G.
  double GetPaneWeight() const;
  bool IsPaneWeightFromGlass() const;

  std::string GetStrengthOK() { return GetCheckResult(GetPrefixText() + "STRENGTHOK"); }
  std::string GetPartialForceStrengthOK() { return GetCheckResult(GetPrefixText() + "FPSTRENGTHOK"); }
  std::string GetMDPullStrengthOK() { return GetCheckResult(GetPrefixText() + "MDSTRENGTHOK"); }
  std::string GetMDShearOK() { return GetCheckResult(GetPrefixText() + "MDSHEAROK"); }

  double GetL0() const { return m_dL0; }
  double GetL() const { return m_dL; }
  double GetH() const { return m_dH; }
  double GetH0() const { return m_dH0; }
  double GetW() const { return m_dW; }
  int GetNm() const { return m_nNm; }
  int GetN() const { return m_nN; }
  double GetT() const { return m_dt; }
  double GetDm() const { return m_dDm; }
  const std::string& GetMaterialOfMD() const { return m_strMaterialOfMD; }
  double GetG() const { return m_dG; }
  const std::string& GetMaterial() const { return m_strMaterial; }
  void SetL0(double v) { SetField(&QUNHoldingBlock::m_dL0, v); }
  void SetL(double v) { SetField(&QUNHoldingBlock::m_dL, v); }
  void SetH(double v) { SetField(&QUNHoldingBlock::m_dH, v); }
  void SetH0(double v) { SetField(&QUNHoldingBlock::m_dH0, v); }
  void SetW(double v) { SetField(&QUNHoldingBlock::m_dW, v); }
  void SetNm(int v) { SetField(&QUNHoldingBlock::m_nNm, v); }
  void SetN(int v) { SetField(&QUNHoldingBlock::m_nN, v); }
  void SetT(double v) { SetField(&QUNHoldingBlock::m_dt, v); }
  void SetDm(double v) { SetField(&QUNHoldingBlock::m_dDm, v); }
  void SetMaterialOfMD(const std::string& v) { SetField(&QUNHoldingBlock::m_strMaterialOfMD, v); }
  void SetG(double v) {
    m_dG = v;
    Process_G();
  }
  void SetMaterial(const std::string& v) { SetField(&QUNHoldingBlock::m_strMaterial, v); }
  void Process_L0() { PublishField(&QUNHoldingBlock::m_dL0); }
  void Process_L() { PublishField(&QUNHoldingBlock::m_dL); }
  void Process_H() { PublishField(&QUNHoldingBlock::m_dH); }
  void Process_H0() { PublishField(&QUNHoldingBlock::m_dH0); }
  void Process_W() { PublishField(&QUNHoldingBlock::m_dW); }
  void Process_Nm() { PublishField(&QUNHoldingBlock::m_nNm); }
  void Process_N() { PublishField(&QUNHoldingBlock::m_nN); }
  void Process_t() { PublishField(&QUNHoldingBlock::m_dt); }
  void Process_Dm() { PublishField(&QUNHoldingBlock::m_dDm); }
  void Process_MaterialOfMD() { PublishField(&QUNHoldingBlock::m_strMaterialOfMD); }
  // HOLDBLOCK_G (the weight taken) and where it comes from: HOLDBLOCK_GSOURCE 1 with the pane's
  // HOLDBLOCK_GA, GB (m), GT (mm) and GGAMMA (kN/m³), or 0 for the G given.
  void Process_G();
  void Process_Material() { PublishField(&QUNHoldingBlock::m_strMaterial); }

 private:
  double m_dL0 = 30.0;
  double m_dL = 25.0;
  double m_dH = 15.0;
  double m_dH0 = 20.0;
  double m_dW = 50.0;
  int m_nNm = 3;
  int m_nN = 3;
  double m_dt = 3.0;
  double m_dDm = 3.2;
  std::string m_strMaterialOfMD = "BL2";  // a rivet steel of 铆钉强度表
  double m_dG = 0.35;
  std::string m_strMaterial = "铝-6063-T5";
};
