#pragma once
// Post-installed anchors that fix a steel base plate to concrete: chemical anchors, expansion
// (or undercut) anchors, and bonded rebars. Each publishes its plate, anchor, concrete and force
// data under its prefix, owns its anchor layout and lists its steps; the checks themselves are
// the templates of its steps (JGJ 145-2013).
#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNDesignObject.h>

#include <sketchlib/ValueArrays.h>

#include <string>

class QUNChemAnchorBolt;
class QUNExpandAnchorBolt;

// A free layout: one position per anchor with its two shear flags, and the points where the
// resultant shear and axial force act. Published as
// "[[X…],[Y…],[shearX…],[shearY…],[vx,vy],[nx,ny]]".
template <class Owner, class Self>
class QUNFreeBoltLayout : public QUNWallContextObject {
  using Link = calccore::LayoutLink<Owner, Self>;

 public:
  QUNFreeBoltLayout() = default;
  explicit QUNFreeBoltLayout(const std::string& name) : m_strName(name) {}
  // Named, resultant points at 100, linked both ways, reset to the plate, published.
  QUNFreeBoltLayout(Owner* owner, const std::string& name);
  // Takes the other's fields and owner; the other is left without one.
  explicit QUNFreeBoltLayout(Self* other);
  ~QUNFreeBoltLayout() override;

  QUNDoubleArray GetPositionXArray() const { return m_adPositionX; }
  QUNDoubleArray GetPositionYArray() const { return m_adPositionY; }
  QUNIntArray GetBoltCanHasLoadVX() const { return m_anLoadVX; }
  QUNIntArray GetBoltCanHasLoadVY() const { return m_anLoadVY; }
  double GetForceVPosX() const { return m_dForceVPosX; }
  double GetForceVPosY() const { return m_dForceVPosY; }
  double GetForceNPosX() const { return m_dForceNPosX; }
  double GetForceNPosY() const { return m_dForceNPosY; }
  const std::string& GetName() const { return m_strName; }
  Owner* GetOwner() const { return m_pOwner; }
  void SetPositionXArray(const QUNDoubleArray& v) { m_adPositionX = v; }
  void SetPositionYArray(const QUNDoubleArray& v) { m_adPositionY = v; }
  void SetBoltCanHasLoadVX(const QUNIntArray& v) { m_anLoadVX = v; }
  void SetBoltCanHasLoadVY(const QUNIntArray& v) { m_anLoadVY = v; }
  void SetForceVPosX(double v) { m_dForceVPosX = v; }
  void SetForceVPosY(double v) { m_dForceVPosY = v; }
  void SetForceNPosX(double v) { m_dForceNPosX = v; }
  void SetForceNPosY(double v) { m_dForceNPosY = v; }

  void Process_All();
  void PostProcessLoad() override { Process_All(); }
  QUNWallCheck* LoadPublishingCheck() const override;
  virtual std::string GetDescString() const;
  // Four anchors 50 mm from the plate edges (one at the centre of a plate under 100 mm), the
  // resultant points at the plate centre; published.
  virtual void ResetInfo();
  // A regular grid of rows × cols from (x0, y0) at dy, dx; false, and nothing changed, when it
  // does not fit the plate. Publishes nothing.
  bool SetInfo(int rows, int cols, double x0, double y0, double dy, double dx);

  void ConstructorInclude(Owner* owner);
  void DestructorInclude();
  void ReplaceConstructorInclude(Self* other);
  void SerializeConstructorInclude() { m_pOwner = nullptr; }

 protected:
  // The flags are 1 or 0; a damaged stored flag would count an anchor twice.
  void ClampFlags();
  bool GetPlate(double& length, double& width) const;

  QUNDoubleArray m_adPositionX, m_adPositionY;
  std::string m_strName;
  double m_dForceVPosX = 100.0, m_dForceVPosY = 100.0, m_dForceNPosX = 100.0, m_dForceNPosY = 100.0;
  QUNIntArray m_anLoadVX, m_anLoadVY;
  Owner* m_pOwner = nullptr;

 private:
  Self* self() { return static_cast<Self*>(this); }
  template <class, class>
  friend struct calccore::LayoutLink;
};

class QUNChmABoltLayout : public QUNFreeBoltLayout<QUNChemAnchorBolt, QUNChmABoltLayout> {
  QUN_DECLARE_REGISTRATION(QUNChmABoltLayout)

 public:
  QUNChmABoltLayout() = default;
  explicit QUNChmABoltLayout(QUNChemAnchorBolt* owner) : QUNFreeBoltLayout(owner, "CHMBOLT_Layout") {
    ConstructorInclude(owner);
  }
  explicit QUNChmABoltLayout(QUNChmABoltLayout* other) : QUNFreeBoltLayout(other) { ReplaceConstructorInclude(other); }
  void SetName(const std::string& v) { m_strName = v; }
  QUNChemAnchorBolt* GetChemAnchorBolt() const { return m_pOwner; }
  void Serialize(CbArchive& ar) override;
};

class QUNCommonBoltLayout : public QUNFreeBoltLayout<QUNExpandAnchorBolt, QUNCommonBoltLayout> {
  QUN_DECLARE_REGISTRATION(QUNCommonBoltLayout)

 public:
  QUNCommonBoltLayout() : QUNFreeBoltLayout("EXABOLT_Layout") {}
  explicit QUNCommonBoltLayout(QUNExpandAnchorBolt* owner) : QUNFreeBoltLayout(owner, "EXABOLT_Layout") {
    ConstructorInclude(owner);
  }
  explicit QUNCommonBoltLayout(QUNCommonBoltLayout* other) : QUNFreeBoltLayout(other) { ReplaceConstructorInclude(other); }
  QUNExpandAnchorBolt* GetExpandAnchorBolt() const { return m_pOwner; }
  void Serialize(CbArchive& ar) override;
};

// The texts of the choices the anchors publish with their index.
namespace calccore {
// The data ids of the property pane's items of the bonded rebar and of the chemical and the
// expansion anchor, one list for their field rows and their adaptors' own items (the layout, the
// installation, the drawing, the test value and the verdicts): both sides name an item alike.
struct BondedItems {
  enum : std::uintptr_t {
    kD = 250,
    kDf = 251,
    kLength = 252,
    kWidth = 253,
    kBoardThickness = 254,
    kLayout = 255,
    kConcrete = 256,
    kFixedMode = 257,
    kE1 = 258,
    kE2 = 259,
    kDrawing = 260,
    kPullOK = 261,
    kShearOK = 262,
    kCompOK = 263,
    kBaseCheckOK = 264,
    kForceN = 265,
    kForceM = 266,
    kForceV = 267,
    kForceT = 268,
    kC1 = 269,
    kC2 = 270,
    kDH = 271,
    kEv = 272,
    kH = 273,
    kHef = 274,
    kLf = 275,
    kNx = 276,
    kNy = 277,
    kSideConcrete = 278,
    kGrade = 279,
    kOpenState = 280,
    kGlue = 281,
    kAngle = 282,
    kOrientationS2 = 283,
    kAreaRein = 285,
    kAnchorType = 286,
    kLinked = 289,
    kLBForce = 290,
    kSafeRatio = 291,
    kParam = 292,
    kPlateOK = 293,
    kGlueConcreteOK = 294,
    kGlueSteelOK = 295,
    kC3 = 369,
    kC4 = 370
  };
};

// EN_SIDECONCRETE_TYPE: the concrete at the edge; "" for an index outside the list.
const char* SideConcreteText(int type);
}

// The data, publishing and pass flags the chemical and the expansion anchor share; each class
// keeps its own stream order (its field table), prefix, layout and steps. AnchorType is a product
// text of the chemical anchor and an index (expansion 0, undercut 1) of the expansion anchor.
template <class Derived, class Layout, class AnchorTypeT>
class QUNPostAnchor : public QUNDesignObject<Derived> {
  using Self = QUNPostAnchor;
  using Link = calccore::LayoutLink<Derived, Layout>;

 public:
  using PostAnchor = QUNPostAnchor;
  QUNPostAnchor() = default;
  explicit QUNPostAnchor(QUNWallCheck* check) : QUNDesignObject<Derived>(check) { ConstructorInclude(); }
  explicit QUNPostAnchor(Derived* other);
  ~QUNPostAnchor() override;

  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;

#define QUN_ANCHOR_FIELD(Type, Name, member)                                      \
  Type Get##Name() const { return member; }                                      \
  void Set##Name(const Type& v) {                                                \
    member = v;                                                                   \
    Process_##Name();                                                            \
  }                                                                              \
  void Process_##Name() { this->template PublishField<Type>(&Self::member); }
  QUN_ANCHOR_FIELD(double, Width, m_dWidth)
  QUN_ANCHOR_FIELD(int, SideConcreteType, m_nSideConcreteType)
  QUN_ANCHOR_FIELD(double, SafeRatio, m_dSafeRatio)
  QUN_ANCHOR_FIELD(int, Orientations2, m_nOrientations2)
  QUN_ANCHOR_FIELD(bool, LinkedStruct, m_bLinkedStruct)
  QUN_ANCHOR_FIELD(double, Lf, m_dLf)
  QUN_ANCHOR_FIELD(double, Length, m_dLength)
  QUN_ANCHOR_FIELD(bool, IsOpenConcrete, m_bIsOpenConcrete)
  QUN_ANCHOR_FIELD(double, Hef, m_dHef)
  QUN_ANCHOR_FIELD(double, H, m_dH)
  QUN_ANCHOR_FIELD(double, ForceV, m_dForceV)
  QUN_ANCHOR_FIELD(double, ForceT, m_dForceT)
  QUN_ANCHOR_FIELD(double, ForceN, m_dForceN)
  QUN_ANCHOR_FIELD(double, ForceM, m_dForceM)
  QUN_ANCHOR_FIELD(double, Ev, m_dEv)
  QUN_ANCHOR_FIELD(double, E2, m_dE2)
  QUN_ANCHOR_FIELD(double, E1, m_dE1)
  QUN_ANCHOR_FIELD(double, DH, m_dDH)
  QUN_ANCHOR_FIELD(double, Df, m_dDf)
  QUN_ANCHOR_FIELD(double, D, m_dD)
  QUN_ANCHOR_FIELD(int, ConcreteOpenState, m_nConcreteOpenState)
  QUN_ANCHOR_FIELD(std::string, ConcreteLevel, m_strConcreteLevel)
  QUN_ANCHOR_FIELD(double, C2, m_dC2)
  QUN_ANCHOR_FIELD(double, C1, m_dC1)
  QUN_ANCHOR_FIELD(double, BoardThickness, m_dBoardThickness)
  QUN_ANCHOR_FIELD(double, Angle, m_dAngle)
  QUN_ANCHOR_FIELD(std::string, AnchorLevel, m_strAnchorLevel)
  QUN_ANCHOR_FIELD(int, AnchorFixedMode, m_nAnchorFixedMode)
  QUN_ANCHOR_FIELD(int, AnchorAreaReinType, m_nAnchorAreaReinType)
  QUN_ANCHOR_FIELD(AnchorTypeT, AnchorType, m_anchorType)
  QUN_ANCHOR_FIELD(double, DeductOfMDist, m_dDeductOfMDist)
  QUN_ANCHOR_FIELD(double, C3, m_dC3)
  QUN_ANCHOR_FIELD(double, C4, m_dC4)
#undef QUN_ANCHOR_FIELD
  void Process_EV() { Process_Ev(); }
  void Process_OrientationS2() { Process_Orientations2(); }

  std::string GetBoltPullOK() { return Flag("PULLLESS"); }
  std::string GetBoltShearOK() { return Flag("SHEARLESS"); }
  std::string GetBoltCompOK() { return Flag("COMPLESS"); }
  std::string GetBoltBaseCheckOK() { return Flag("BASECHECKLESS"); }
  std::string GetMBThicknessOK() { return Flag("MBTHICKLESS"); }
  // The pull-out test force, "kN" after the value text.
  std::string GetBoltLBForce();

  Layout* GetLayout() const { return m_pLayout; }
  void AddLayout(Layout* layout);
  void RemoveLayout(Layout* layout);
  void ReplaceLayout(Layout* oldLayout, Layout* newLayout);

 protected:
  // Texts, layout, drawing, publishing, steps: the construction every anchor runs.
  template <class Drawing>
  void Construct(const char* desc, const char* calcDesc);
  // The copy takes the other's layout; called by the leaf's constructor, where this is a Derived.
  void ReplaceConstructorInclude(Derived* other) {
    if (other->m_pLayout) Link::Link(static_cast<Derived*>(this), other->m_pLayout);
  }
  std::string Flag(const char* name) { return this->GetCheckResult(this->GetPrefixText() + name); }
  // The two fields published as more than one plain assignment.
  static calccore::FieldDef<Derived> SideConcreteField(int since);
  static calccore::FieldDef<Derived> ForceTField(int since);

  double m_dWidth = 200;
  int m_nSideConcreteType = 0;
  double m_dSafeRatio = 2.0;
  int m_nOrientations2 = 0;
  bool m_bLinkedStruct = true;
  double m_dLf = 120;
  double m_dLength = 200;
  bool m_bIsOpenConcrete = false;
  double m_dHef = 120;
  double m_dH = 400;
  double m_dForceV = 10;
  double m_dForceT = 0;
  double m_dForceN = 10;
  double m_dForceM = 10;
  double m_dEv = 0;
  double m_dE2 = 60;
  double m_dE1 = 0;
  double m_dDH = 14;
  double m_dDf = 13;
  double m_dD = 12;
  int m_nConcreteOpenState = 1;
  std::string m_strConcreteLevel = "混凝土-C25";
  double m_dC2 = 120;
  double m_dC1 = 120;
  double m_dBoardThickness = 10;
  double m_dAngle = 0;
  std::string m_strAnchorLevel = "不锈钢锚栓-A2-70";
  int m_nAnchorFixedMode = 0;
  int m_nAnchorAreaReinType = 2;
  AnchorTypeT m_anchorType{};
  double m_dDeductOfMDist = 10;
  double m_dC3 = 75;
  double m_dC4 = 100;

 private:
  template <class, class>
  friend struct calccore::LayoutLink;
  // The owner's side of the layout relation: a new or loading anchor starts without a layout and
  // the layout dies with its anchor.
  void ConstructorInclude() { m_pLayout = nullptr; }
  void DestructorInclude();
  void SerializeConstructorInclude() { m_pLayout = nullptr; }
  Layout* m_pLayout = nullptr;
};

// A group of chemical (bonded) anchor bolts.
class QUNChemAnchorBolt : public QUNPostAnchor<QUNChemAnchorBolt, QUNChmABoltLayout, std::string> {
  QUN_DECLARE_RUNTIME(QUNChemAnchorBolt)
  QUN_DECLARE_REGISTRATION(QUNChemAnchorBolt)

 public:
  QUNChemAnchorBolt() = default;
  explicit QUNChemAnchorBolt(QUNWallCheck* check);
  explicit QUNChemAnchorBolt(QUNChemAnchorBolt* other) : QUNPostAnchor(other) { ReplaceConstructorInclude(other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNChemAnchorBolt>& Fields();
  std::string GetPrefixText() const override { return "CHMBOLT_"; }
  std::string GetCalcTitle() const override { return "化学锚栓计算"; }
  static constexpr int kLayoutSince = 299;
  void InitCalcInfo() override;

  QUNChmABoltLayout* GetChmABoltLayout() const { return GetLayout(); }
  void AddChmABoltLayout(QUNChmABoltLayout* l) { AddLayout(l); }
  void RemoveChmABoltLayout(QUNChmABoltLayout* l) { RemoveLayout(l); }
  void MoveChmABoltLayout(QUNChmABoltLayout* l) { AddLayout(l); }
  void ReplaceChmABoltLayout(QUNChmABoltLayout* o, QUNChmABoltLayout* n) { ReplaceLayout(o, n); }
};

// A group of expansion or undercut anchors.
class QUNExpandAnchorBolt : public QUNPostAnchor<QUNExpandAnchorBolt, QUNCommonBoltLayout, int> {
  QUN_DECLARE_RUNTIME(QUNExpandAnchorBolt)
  QUN_DECLARE_REGISTRATION(QUNExpandAnchorBolt)

 public:
  QUNExpandAnchorBolt();
  explicit QUNExpandAnchorBolt(QUNWallCheck* check);
  explicit QUNExpandAnchorBolt(QUNExpandAnchorBolt* other) : QUNPostAnchor(other) { ReplaceConstructorInclude(other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNExpandAnchorBolt>& Fields();
  std::string GetPrefixText() const override { return "EXABOLT_"; }
  std::string GetCalcTitle() const override { return "膨胀锚栓计算"; }
  static constexpr int kLayoutSince = 291;
  void InitCalcInfo() override;

  QUNCommonBoltLayout* GetCommonBoltLayout() const { return GetLayout(); }
  void AddCommonBoltLayout(QUNCommonBoltLayout* l) { AddLayout(l); }
  void RemoveCommonBoltLayout(QUNCommonBoltLayout* l) { RemoveLayout(l); }
  void MoveCommonBoltLayout(QUNCommonBoltLayout* l) { AddLayout(l); }
  void ReplaceCommonBoltLayout(QUNCommonBoltLayout* o, QUNCommonBoltLayout* n) { ReplaceLayout(o, n); }
};

// Post-installed bonded rebars on a grid.
class QUNChemicalBolt : public QUNDesignObject<QUNChemicalBolt> {
  QUN_DECLARE_RUNTIME(QUNChemicalBolt)
  QUN_DECLARE_REGISTRATION(QUNChemicalBolt)

 public:
  QUNChemicalBolt() = default;
  explicit QUNChemicalBolt(QUNWallCheck* check);
  explicit QUNChemicalBolt(QUNChemicalBolt* other);
  ~QUNChemicalBolt() override;
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNChemicalBolt>& Fields();
  std::string GetPrefixText() const override { return "CHEMBOLT_"; }
  std::string GetCalcTitle() const override { return "化学植筋计算"; }
  void InitCalcInfo() override;
  void Serialize(CbArchive& ar) override;
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;

#define QUN_REBAR_FIELD(Type, Name, member) \
  Type Get##Name() const { return member; } \
  void Set##Name(const Type& v) { SetField(&QUNChemicalBolt::member, v); } \
  void Process_##Name() { PublishField(&QUNChemicalBolt::member); }
  QUN_REBAR_FIELD(double, D, m_dD)
  QUN_REBAR_FIELD(double, Df, m_dDf)
  QUN_REBAR_FIELD(double, BoardThickness, m_dBoardThickness)
  QUN_REBAR_FIELD(double, Length, m_dLength)
  QUN_REBAR_FIELD(double, Width, m_dWidth)
  QUN_REBAR_FIELD(double, C1, m_dC1)
  QUN_REBAR_FIELD(int, Nx, m_nNx)
  QUN_REBAR_FIELD(int, Ny, m_nNy)
  QUN_REBAR_FIELD(double, ForceT, m_dForceT)
  QUN_REBAR_FIELD(double, Hef, m_dHef)
  QUN_REBAR_FIELD(std::string, ConcreteLevel, m_strConcreteLevel)
  QUN_REBAR_FIELD(double, C2, m_dC2)
  QUN_REBAR_FIELD(double, Lf, m_dLf)
  QUN_REBAR_FIELD(double, H, m_dH)
  QUN_REBAR_FIELD(double, Ev, m_dEv)
  QUN_REBAR_FIELD(int, SideConcreteType, m_nSideConcreteType)
  QUN_REBAR_FIELD(std::string, SteelLevel, m_strSteelLevel)
  QUN_REBAR_FIELD(double, DH, m_dDH)
  QUN_REBAR_FIELD(double, ForceN, m_dForceN)
  QUN_REBAR_FIELD(double, ForceV, m_dForceV)
  QUN_REBAR_FIELD(double, ForceM, m_dForceM)
  QUN_REBAR_FIELD(int, AnchorFixedMode, m_nAnchorFixedMode)
  QUN_REBAR_FIELD(double, E1, m_dE1)
  QUN_REBAR_FIELD(double, E2, m_dE2)
  QUN_REBAR_FIELD(double, Angle, m_dAngle)
  QUN_REBAR_FIELD(int, Orientations2, m_nOrientations2)
  QUN_REBAR_FIELD(int, ConcreteOpenState, m_nConcreteOpenState)
  QUN_REBAR_FIELD(std::string, Glue, m_strGlue)
  QUN_REBAR_FIELD(bool, LinkedStruct, m_bLinkedStruct)
  QUN_REBAR_FIELD(double, SafeRatio, m_dSafeRatio)
  QUN_REBAR_FIELD(double, C3, m_dC3)
  QUN_REBAR_FIELD(double, C4, m_dC4)
#undef QUN_REBAR_FIELD
  void Process_EV() { Process_Ev(); }
  void Process_OrientationS2() { Process_Orientations2(); }

  std::string GetChemicalBoltPullOK() { return GetCheckResult("CHEMBOLT_PULLLESS"); }
  std::string GetChemicalBoltShearOK() { return GetCheckResult("CHEMBOLT_SHEARLESS"); }
  std::string GetChemicalBoltCompOK() { return GetCheckResult("CHEMBOLT_COMPLESS"); }
  std::string GetChemicalBoltBaseCheckOK() { return GetCheckResult("CHEMBOLT_BASECHECKLESS"); }
  std::string GetGlueConcreteOK() { return GetCheckResult("CHEMBOLT_GLUECONLESS"); }
  std::string GetGlueSteelOK() { return GetCheckResult("CHEMBOLT_GLUESTEELLESS"); }
  std::string GetChemicalBoltLBForce();

  QUNChemicalBoltLayout* GetChemicalBoltLayout() const { return m_pLayout; }
  void AddChemicalBoltLayout(QUNChemicalBoltLayout* layout);
  void RemoveChemicalBoltLayout(QUNChemicalBoltLayout* layout);
  void MoveChemicalBoltLayout(QUNChemicalBoltLayout* layout) { AddChemicalBoltLayout(layout); }
  void ReplaceChemicalBoltLayout(QUNChemicalBoltLayout* oldLayout, QUNChemicalBoltLayout* newLayout);

 private:
  template <class, class>
  friend struct calccore::LayoutLink;
  // The owner's side of the layout relation: a new or loading object starts without a layout,
  // the layout dies with its owner, and a take-over moves the other's layout here.
  void ConstructorInclude() { m_pLayout = nullptr; }
  void DestructorInclude();
  void ReplaceConstructorInclude(QUNChemicalBolt* other);
  void SerializeConstructorInclude() { m_pLayout = nullptr; }
  double m_dD = 12;
  double m_dDf = 13;
  double m_dBoardThickness = 10;
  double m_dLength = 200;
  double m_dWidth = 200;
  double m_dC1 = 75;
  int m_nNx = 4;
  int m_nNy = 4;
  double m_dForceT = 0;
  double m_dHef = 120;
  std::string m_strConcreteLevel = "混凝土-C25";
  double m_dC2 = 100;
  double m_dLf = 120;
  double m_dH = 150;
  double m_dEv = 0;
  int m_nSideConcreteType = 0;
  std::string m_strSteelLevel = "钢-Q235";
  double m_dDH = 14;
  double m_dForceN = 10;
  double m_dForceV = 10;
  double m_dForceM = 10;
  int m_nAnchorFixedMode = 0;
  double m_dE1 = 0;
  double m_dE2 = 60;
  double m_dAngle = 0;
  int m_nOrientations2 = 0;
  int m_nConcreteOpenState = 1;
  std::string m_strGlue = "DJR-PTM";
  bool m_bLinkedStruct = true;
  double m_dSafeRatio = 2.0;
  double m_dC3 = 75;
  double m_dC4 = 100;
  QUNChemicalBoltLayout* m_pLayout = nullptr;
};
