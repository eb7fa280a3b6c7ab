#pragma once
// The screw connection: a group of screws through a plate into a mullion wall, loaded by the
// horizontal forces of an upper and a lower board and by the weight of the upper board. It owns
// its screw layout (a free layout, one centred screw by default) and a slide drawing.
#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNDesignObject.h>

#include <string>

class QUNScrewLinkInfo;

// Where the screws stand on the plate; reset to one screw at the plate centre.
class QUNScrewBoltLayoutInfo : public QUNFreeBoltLayout<QUNScrewLinkInfo, QUNScrewBoltLayoutInfo> {
  QUN_DECLARE_REGISTRATION(QUNScrewBoltLayoutInfo)

 public:
  QUNScrewBoltLayoutInfo() = default;
  explicit QUNScrewBoltLayoutInfo(QUNScrewLinkInfo* owner) : QUNFreeBoltLayout(owner, "SCRBOLT_Layout") {
    ConstructorInclude(owner);
  }
  void SetName(const std::string& v) { m_strName = v; }
  QUNScrewLinkInfo* GetScrewLinkInfo() const { return m_pOwner; }
  // ResetInfo puts one screw at the plate centre, the resultant points there.
  static constexpr bool kOneCentred = true;
  void Serialize(CbArchive& ar) override;
  // Why the screws would not stand on a plate of that length and width: the first one that would
  // lie off it, as the user reads it; empty when every screw lies on it.
  std::string Misfit(double length, double width) const;
  // Whether this is the layout ResetInfo puts on a plate of that length and width.
  bool IsCentredOn(double length, double width) const;
};

class QUNScrewLinkInfo : public QUNDesignObject<QUNScrewLinkInfo> {
  QUN_DECLARE_RUNTIME(QUNScrewLinkInfo)
  QUN_DECLARE_REGISTRATION(QUNScrewLinkInfo)
  using Link = calccore::LayoutLink<QUNScrewLinkInfo, QUNScrewBoltLayoutInfo>;

 public:
  QUNScrewLinkInfo() = default;
  explicit QUNScrewLinkInfo(QUNWallCheck* check);
  ~QUNScrewLinkInfo() override;
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNScrewLinkInfo>& Fields();
  std::string GetPrefixText() const override { return "SCRBOLT_"; }
  std::string GetCalcTitle() const override { return "螺钉连接强度计算"; }
  void InitCalcInfo() override;
  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;

  std::string GetBoltShearOK() { return GetCheckResult(GetPrefixText() + "SHEAROK"); }
  std::string GetPolePartialStrengthOK() { return GetCheckResult(GetPrefixText() + "PPSTRENGTHOK"); }

  QUNScrewBoltLayoutInfo* GetScrewBoltLayoutInfo() const { return m_pLayout; }
  void AddScrewBoltLayoutInfo(QUNScrewBoltLayoutInfo* layout) { Link::Link(this, layout); }
  void RemoveScrewBoltLayoutInfo(QUNScrewBoltLayoutInfo* layout) {
    if (layout && layout->GetScrewLinkInfo() == this) Link::Unlink(layout);
  }
  void MoveScrewBoltLayoutInfo(QUNScrewBoltLayoutInfo* layout) { Link::Link(this, layout); }
  void ReplaceScrewBoltLayoutInfo(QUNScrewBoltLayoutInfo* oldLayout, QUNScrewBoltLayoutInfo* newLayout) {
    RemoveScrewBoltLayoutInfo(oldLayout);
    AddScrewBoltLayoutInfo(newLayout);
  }

  double GetForceHorizonOfUpBoard() const { return m_dForceHorizonOfUpBoard; }
  double GetForceHorizonOfDownBoard() const { return m_dForceHorizonOfDownBoard; }
  double GetDistOfUpBoard() const { return m_dDistOfUpBoard; }
  double GetDistOfDownBoard() const { return m_dDistOfDownBoard; }
  double GetWeightOfUpBoard() const { return m_dWeightOfUpBoard; }
  double GetDistOfWeight() const { return m_dDistOfWeight; }
  double GetDiameter() const { return m_dDiameter; }
  const std::string& GetMaterial() const { return m_strMaterial; }
  double GetThickOfPole() const { return m_dThickOfPole; }
  double GetLength() const { return m_dLength; }
  double GetWidth() const { return m_dWidth; }

  void SetForceHorizonOfUpBoard(double v) { SetField(&QUNScrewLinkInfo::m_dForceHorizonOfUpBoard, v); }
  void SetForceHorizonOfDownBoard(double v) { SetField(&QUNScrewLinkInfo::m_dForceHorizonOfDownBoard, v); }
  void SetDistOfUpBoard(double v) { SetField(&QUNScrewLinkInfo::m_dDistOfUpBoard, v); }
  void SetDistOfDownBoard(double v) { SetField(&QUNScrewLinkInfo::m_dDistOfDownBoard, v); }
  void SetWeightOfUpBoard(double v) { SetField(&QUNScrewLinkInfo::m_dWeightOfUpBoard, v); }
  void SetDistOfWeight(double v) { SetField(&QUNScrewLinkInfo::m_dDistOfWeight, v); }
  void SetDiameter(double v) { SetField(&QUNScrewLinkInfo::m_dDiameter, v); }
  void SetMaterial(const std::string& v) { SetField(&QUNScrewLinkInfo::m_strMaterial, v); }
  void SetThickOfPole(double v) { SetField(&QUNScrewLinkInfo::m_dThickOfPole, v); }
  // A new plate size keeps the screws where the user put them; the one centred screw the program
  // placed moves to the new centre. A size the screws no longer fit on is refused: nothing
  // changes and the result is false (PlateMisfit says which screw).
  bool SetLength(double v);
  bool SetWidth(double v);
  std::string PlateMisfit(double length, double width) const {
    return m_pLayout ? m_pLayout->Misfit(length, width) : std::string();
  }

  void Process_ForceHorizonOfUpBoard() { PublishField(&QUNScrewLinkInfo::m_dForceHorizonOfUpBoard); }
  void Process_ForceHorizonOfDownBoard() { PublishField(&QUNScrewLinkInfo::m_dForceHorizonOfDownBoard); }
  void Process_DistOfUpBoard() { PublishField(&QUNScrewLinkInfo::m_dDistOfUpBoard); }
  void Process_DistOfDownBoard() { PublishField(&QUNScrewLinkInfo::m_dDistOfDownBoard); }
  void Process_WeightOfUpBoard() { PublishField(&QUNScrewLinkInfo::m_dWeightOfUpBoard); }
  void Process_DistOfWeight() { PublishField(&QUNScrewLinkInfo::m_dDistOfWeight); }
  void Process_Diameter() { PublishField(&QUNScrewLinkInfo::m_dDiameter); }
  void Process_Material() { PublishField(&QUNScrewLinkInfo::m_strMaterial); }
  void Process_ThickOfPole() { PublishField(&QUNScrewLinkInfo::m_dThickOfPole); }
  void Process_Length() { PublishField(&QUNScrewLinkInfo::m_dLength); }
  void Process_Width() { PublishField(&QUNScrewLinkInfo::m_dWidth); }

 private:
  template <class, class>
  friend struct calccore::LayoutLink;
  // The owner's side of the layout relation: a new or loading object starts without a layout,
  // and the layout dies with its owner.
  void ConstructorInclude() { m_pLayout = nullptr; }
  void DestructorInclude();
  void SerializeConstructorInclude() { m_pLayout = nullptr; }

  double m_dForceHorizonOfUpBoard = 1.0;
  double m_dForceHorizonOfDownBoard = 1.0;
  double m_dDistOfUpBoard = 20.0;
  double m_dDistOfDownBoard = 20.0;
  double m_dWeightOfUpBoard = 1.0;
  double m_dDistOfWeight = 10.0;
  double m_dDiameter = 6.0;
  std::string m_strMaterial = "C级普通螺栓-4.8级";
  double m_dThickOfPole = 3.0;
  double m_dLength = 200.0;
  double m_dWidth = 200.0;
  QUNScrewBoltLayoutInfo* m_pLayout = nullptr;
};
