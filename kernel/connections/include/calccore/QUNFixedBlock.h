#pragma once
// The clamp blocks (pressure plates) that hold a panel to its frame: clamp section strength and
// stiffness, the bolts that fasten it, and the number of clamps on the least favourable panel.
#include <calccore/QUNConnectionBase.h>
#include <calccore/QUNDesignObject.h>

#include <string>

class QUNFixedBlock : public QUNDesignObject<QUNFixedBlock, QUNConnectionBase> {
  QUN_DECLARE_RUNTIME(QUNFixedBlock)
  QUN_DECLARE_REGISTRATION(QUNFixedBlock)

 public:
  QUNFixedBlock() = default;
  explicit QUNFixedBlock(QUNWallCheck* check);
  explicit QUNFixedBlock(QUNFixedBlock* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNFixedBlock>& Fields();
  std::string GetPrefixText() const override { return "FIXEDBLK_"; }
  std::string GetCalcTitle() const override { return "幕墙固定压块强度计算"; }
  void InitCalcInfo() override;
  // A loaded object keeps the clamp count it was stored with: it republishes without recounting.
  void PostProcessLoad() override;

  virtual std::string GetFixedBlkBoltOK() { return GetCheckResult("FIXEDBLK_BOLTSTRLESS"); }
  virtual std::string GetFixedBlkHardnessOK() { return GetCheckResult("FIXEDBLK_HARDNESSLESS"); }
  virtual std::string GetFixedBlkStrengthOK() { return GetCheckResult("FIXEDBLK_STRENGTHLESS"); }

  const std::string& GetBoltMaterial() const { return m_strBoltMaterial; }
  double GetWidth() const { return m_dWidth; }
  double GetThickness() const { return m_dThickness; }
  double GetSupportDist() const { return m_dSupportDist; }
  double GetSafetyRatio() const { return m_dSafetyRatio; }
  double GetRatioW() const { return m_dRatioW; }
  const std::string& GetMaterial() const { return m_strMaterial; }
  double GetLength() const { return m_dLength; }
  double GetForceDist() const { return m_dForceDist; }
  bool GetDoubleForce() const { return m_bDoubleForce; }
  int GetBoltNumber() const { return m_nBoltNumber; }
  double GetBoltDiameter() const { return m_dBoltDiameter; }
  int GetBlockNumber() const { return m_nBlockNumber; }
  int GetBlockDist() const { return m_nBlockDist; }

  void SetBoltMaterial(const std::string& v) { SetField(&QUNFixedBlock::m_strBoltMaterial, v); }
  void SetWidth(double v) { SetField(&QUNFixedBlock::m_dWidth, v); }
  void SetThickness(double v) { SetField(&QUNFixedBlock::m_dThickness, v); }
  void SetSupportDist(double v) { SetField(&QUNFixedBlock::m_dSupportDist, v); }
  void SetSafetyRatio(double v) { SetField(&QUNFixedBlock::m_dSafetyRatio, v); }
  void SetRatioW(double v) { SetField(&QUNFixedBlock::m_dRatioW, v); }
  void SetMaterial(const std::string& v) { SetField(&QUNFixedBlock::m_strMaterial, v); }
  void SetLength(double v) { SetField(&QUNFixedBlock::m_dLength, v); }
  void SetForceDist(double v) { SetField(&QUNFixedBlock::m_dForceDist, v); }
  void SetDoubleForce(bool v) { SetField(&QUNFixedBlock::m_bDoubleForce, v); }
  void SetBoltNumber(int v) { SetField(&QUNFixedBlock::m_nBoltNumber, v); }
  void SetBoltDiameter(double v) { SetField(&QUNFixedBlock::m_dBoltDiameter, v); }
  void SetBlockNumber(int v) { SetField(&QUNFixedBlock::m_nBlockNumber, v); }
  void SetBlockDist(int v) {
    m_nBlockDist = v;
    Process_BlockDist();
  }

  void Process_BlockDist();
  void Process_BlockNumber() { PublishField(&QUNFixedBlock::m_nBlockNumber); }
  void Process_BoltDiameter() { PublishField(&QUNFixedBlock::m_dBoltDiameter); }
  void Process_BoltNumber() { PublishField(&QUNFixedBlock::m_nBoltNumber); }
  void Process_DoubleForce() { PublishField(&QUNFixedBlock::m_bDoubleForce); }
  void Process_ForceDist() { PublishField(&QUNFixedBlock::m_dForceDist); }
  void Process_Length() { PublishField(&QUNFixedBlock::m_dLength); }
  void Process_Material() { PublishField(&QUNFixedBlock::m_strMaterial); }
  void Process_RatioW() { PublishField(&QUNFixedBlock::m_dRatioW); }
  void Process_SafetyRatio() { PublishField(&QUNFixedBlock::m_dSafetyRatio); }
  void Process_SupportDist() { PublishField(&QUNFixedBlock::m_dSupportDist); }
  void Process_Thickness() { PublishField(&QUNFixedBlock::m_dThickness); }
  void Process_Width() { PublishField(&QUNFixedBlock::m_dWidth); }
  void Process_BoltMaterial() { PublishField(&QUNFixedBlock::m_strBoltMaterial); }

 protected:
  // Clamps on a panel of height h and width w (mm) at the spacing: 2 (nH + nW), at least 4.
  // A spacing of 0 or less gives no count: the current one is kept.
  int CalBlockNumber(double height, double width, int spacing) const;

 private:
  // The clamps of the panel counted again, when its size is known (published when counted).
  void RecountBlocks();
  void PublishBlockDist() { PublishField(&QUNFixedBlock::m_nBlockDist); }
  bool m_bKeepCount = false;  // while a loaded object republishes

  std::string m_strBoltMaterial = "不锈钢螺栓-A2-70";
  double m_dWidth = 42.0;
  double m_dThickness = 6.5;
  double m_dSupportDist = 12.0;
  double m_dSafetyRatio = 1.5;
  double m_dRatioW = 1.0;
  std::string m_strMaterial = "铝-6063-T5";
  double m_dLength = 50.0;
  double m_dForceDist = 20.0;
  bool m_bDoubleForce = true;
  int m_nBoltNumber = 1;
  double m_dBoltDiameter = 6.0;
  int m_nBlockNumber = 10;
  int m_nBlockDist = 350;
};
