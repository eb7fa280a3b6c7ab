#pragma once
// The adaptors of the anchorage and connection objects.
#include "pylexada/Adaptors.h"
#include "pylexada/FieldAdaptor.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNConnectors.h>
#include <calccore/QUNEmbeddingAnchorArea.h>
#include <calccore/QUNFixedBlock.h>
#include <calccore/QUNHoldingBlock.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNTroughEmbeddedInfo.h>
#include <calccore/QUNWelding.h>

class QUNInfoBase;

namespace pylex::adaptors {

// The data ids of the two end welds' panes (the member end weld adds the normal force N).
struct WeldItems {
  enum : std::uintptr_t {
    kProfile = 169, kIz = 170, kIy = 171, kWz1 = 172, kWz2 = 173, kWy1 = 174, kWy2 = 175, kSs = 176, kArea = 177,
    kSsy = 179, kRotated = 180, kHf = 220, kLengthVX = 221, kLengthVY = 222, kMX = 223, kVX = 224, kVY = 225,
    kStrength = 226, kN = 227, kMY = 229
  };
};

// The end weld under moments and shears: leg height and lengths, its section, its loads and the
// strength verdict. The inputs are the weld's field rows; the adaptor adds the section and the
// verdict.
class CWeldingNMVAdaptor : public CFieldAdaptorOf<QUNWeldingNMV, CWeldingNMVAdaptor>, public WeldItems {
 public:
  std::string GetDescription() const override { return "端焊缝信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNWeldingNMV& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNWeldingNMV& o) override;
};

// The weld at the end of an end-connected member: the end weld's pane with the normal force N.
class CLinkPoleWeldAdaptor : public CFieldAdaptorOf<QUNLinkPoleWeld, CLinkPoleWeldAdaptor>, public WeldItems {
 public:
  std::string GetDescription() const override { return "端部焊接计算"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNLinkPoleWeld& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNLinkPoleWeld& o) override;
};

// The post-installed anchor plate: bolts, plate and concrete, installation and bolt layout, the
// tested pull-out force and the verdicts. Its inputs are the plate's field rows.
class CBoltAnchorAdaptor : public CFieldAdaptorOf<QUNBoltAnchorNMV, CBoltAnchorAdaptor> {
 public:
  enum : std::uintptr_t {
    kD = 101,
    kLength = 102,
    kWidth = 103,
    kTopThickness = 104,
    kStrength = 105,
    kLayout = 106,
    kStrengthV = 107,
    kConcrete = 108,
    kD0 = 109,
    kNt = 110,
    kFixedMode = 111,
    kDrawing = 112,
    kE1 = 113,
    kE2 = 114,
    kForceNv = 115,
    kForceQv = 116,
    kConcreteOK = 117
  };
  std::string GetDescription() const override { return "后置埋件信息"; }

 protected:
  // The installation, the sketch, the layout and the verdicts.
  void FillSpecial(PaneBuilder& pane, QUNBoltAnchorNMV& o) override;
  // A bolt goes into its hole, and the bolts stay on the plate.
  bool ValidateSpecial(QUNWPropListEx& list, CQUNPProp& item, QUNBoltAnchorNMV& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNBoltAnchorNMV& o) override;
};

// The transom-to-mullion angle bracket: bracket, bolts on both legs, the forces of an unlimited
// schema, and the four verdicts. Its inputs are the bracket's field rows; the adaptor adds the
// sketch and the verdicts.
class CSubConnectorAdaptor : public CFieldAdaptorOf<QUNConnectorOfBeam, CSubConnectorAdaptor> {
 public:
  enum : std::uintptr_t {
    kBoltDiameter = 220, kJMMaterial = 221, kJMThickness = 222, kPoleBoltNum = 223, kBeamPOK = 224, kPolePOK = 225,
    kBeamBoltNum = 226, kBoltNumOK = 227, kGZOK = 228, kBoltPoleDiameter = 229, kDrawing = 230,
    kBoltPoleMaterial = 231, kBoltMaterial = 232, kBeamTh = 250, kBeamQH = 251, kBeamGH = 252
  };
  std::string GetDescription() const override { return "横梁连接件信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNConnectorOfBeam& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNConnectorOfBeam& o) override;
};

// The mullion-to-structure angle bracket: bracket, bolts, the forces of an unlimited schema, and
// the four verdicts. Its inputs are the bracket's field rows; the adaptor adds the verdicts.
class CMConnectorAdaptor : public CFieldAdaptorOf<QUNConnectorOfStruct, CMConnectorAdaptor> {
 public:
  enum : std::uintptr_t {
    kBoltDiameter = 190, kMaterial = 191, kThickness = 192, kBoltNumber = 193, kLZPFOK = 194, kJMPFOK = 195,
    kBoltNumOK = 196, kGZOK = 197, kBoltMaterial = 198, kPoleN = 200, kPoleQv = 201, kPoleTv = 202
  };
  std::string GetDescription() const override { return "立柱与主结构连接信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNConnectorOfStruct& o) override;
};

// The data ids the bonded rebar and the chemical anchor share: both are rods set with adhesive
// through a base plate into concrete, and their panes differ only in a few items.
// The pull-out test force the pane shows: the kernel's "16.9412kN" as 16.94 (the unit beside it).
std::string TestForce(const std::string& text);

// The data ids are the kernel's list (calccore::BondedItems), which their field rows share.
struct BondedAnchorItems : calccore::BondedItems {
  // The concrete edge states, indexed by the objects' edge type.
  static const std::vector<std::string>& SideConcreteTypes();
  // The rebar and anchor diameters offered (a typed one is taken too).
  static const std::vector<std::string>& Diameters();
  // The anchorage-zone reinforcement kinds of the anchors, indexed by their reinforcement type.
  static const std::vector<std::string>& AreaReinTypes();
};

// The post-installed bonded rebar group: rebar and grade, plate and layout, installation and
// adhesive, edge distances and shear rebars, pull-out test with the four verdicts, and forces.
// Its inputs are the rebar's field rows; the adaptor adds the layout, the installation, the
// sketches, the test value, the verdicts and the check that the rebar fits its hole.
class CChemicalBoltAdaptor : public CFieldAdaptorOf<QUNChemicalBolt, CChemicalBoltAdaptor>, public BondedAnchorItems {
 public:
  std::string GetDescription() const override { return "化学植筋信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNChemicalBolt& o) override;
  bool ValidateSpecial(QUNWPropListEx& list, CQUNPProp& item, QUNChemicalBolt& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNChemicalBolt& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNChemicalBolt& o) override;
};

// The chemical anchor group: as the bonded rebar, with the anchor kind and grade, a free layout
// that a new plate size rebuilds, four edge distances and the anchorage-zone reinforcement.
class CChmAnchorBoltAdaptor : public CFieldAdaptorOf<QUNChemAnchorBolt, CChmAnchorBoltAdaptor>,
                              public BondedAnchorItems {
 public:
  std::string GetDescription() const override { return "锚栓信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNChemAnchorBolt& o) override;
  bool ValidateSpecial(QUNWPropListEx& list, CQUNPProp& item, QUNChemAnchorBolt& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNChemAnchorBolt& o) override;
  // A new plate size rebuilds the layout.
  void AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNChemAnchorBolt& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNChemAnchorBolt& o) override;
};

// The expansion or undercut anchor group: the pane of the chemical anchor, the anchor kind chosen
// between the two mechanical kinds (the adaptor's own item: a typed kind is the undercut one).
class CExpandAnchorBoltAdaptor : public CFieldAdaptorOf<QUNExpandAnchorBolt, CExpandAnchorBoltAdaptor>,
                                 public BondedAnchorItems {
 public:
  std::string GetDescription() const override { return "锚栓信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNExpandAnchorBolt& o) override;
  bool ValidateSpecial(QUNWPropListEx& list, CQUNPProp& item, QUNExpandAnchorBolt& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNExpandAnchorBolt& o) override;
  void AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNExpandAnchorBolt& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNExpandAnchorBolt& o) override;
};

// The cast-in anchor plate: plate and anchor bars, concrete, the optional weld, the plate thickness
// and anchorage length checks, and the loads of an unlimited schema. Its inputs are the plate's
// field rows; the adaptor adds the installation, the sketch and the verdicts.
class CEmArchorAreaAdaptor : public CFieldAdaptorOf<QUNEmbeddingAnchorArea, CEmArchorAreaAdaptor> {
 public:
  enum : std::uintptr_t {
    kSteelLevel = 200, kDiameter = 201, kThickness = 202, kLayers = 203, kFixedMode = 204, kSteelNumber = 205,
    kLength = 206, kWidth = 207, kConcrete = 208, kE1 = 209, kE2 = 210, kArea1OK = 211, kArea2OK = 212,
    kMJPFOK = 213, kOuterDist = 214, kWeldLength = 215, kWeldHeight = 216, kHFSOK = 217, kDrawing = 218,
    kCalAnchorage = 219, kAnchorLength = 220, kAnchorLengthOK = 221, kPoleQ = 251, kPoleN = 252, kPoleM = 253,
    kStyle = 255, kCover = 256, kCalWeld = 257, kAutoMDist = 259, kDeduct = 260, kGivenDist = 261,
    kThicknessOK = 262
  };
  std::string GetDescription() const override { return "预埋件信息"; }

 protected:
  // A fill shows the plate as the book checks it, its full strength not concluded.
  bool Fill(QUNWPropListEx& list, QUNEmbeddingAnchorArea& o) override;
  void FillSpecial(PaneBuilder& pane, QUNEmbeddingAnchorArea& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNEmbeddingAnchorArea& o) override;
  // The anchorage verdict comes and goes with its switch.
  void AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNEmbeddingAnchorArea& o) override;
};

// The cast-in channel: friction bolts and their contact surfaces, anchor bars, the embedment with
// its two drawings, concrete, the four verdicts, and the design loads (kN) of an unlimited schema.
// Its inputs are the channel's field rows; the adaptor adds the drawings and the verdicts.
class CTroughEmbededAdaptor : public CFieldAdaptorOf<QUNTroughEmbeddedInfo, CTroughEmbededAdaptor> {
 public:
  enum : std::uintptr_t {
    kConcrete = 210, kConcreteDiscount = 211, kBoltNum = 213, kBoltLevel = 214, kBoltDiam = 215, kSteelNum = 216,
    kSteelLevel = 217, kSteelArea = 218, kDistance = 219, kDiscountRatio = 220, kDescription = 221, kDepth = 222,
    kBoardThickness = 223, kLoadN = 224, kLoadV = 225, kSteelOK = 226, kBoltOK = 227, kConcreteOK = 228,
    kBearingOK = 229, kModelDrawing = 230, kDimDrawing = 231, kContacts = 232, kTreatment = 233, kMaterial = 234
  };
  std::string GetDescription() const override { return "槽式埋件信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNTroughEmbeddedInfo& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNTroughEmbeddedInfo& o) override;
  // A treatment the new steel lacks gives way to its first.
  void AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNTroughEmbeddedInfo& o) override;
  // The four verdicts the list holds, as the calculation just made left them.
  void ChangeCalcInfo(QUNWPropListEx& list, QUNTroughEmbeddedInfo& o) override;
};

// The clamp block holding a panel to its frame: clamp, bolts, how the clamps act on the panel
// (one- or two-sided, with its lever distances), and the three verdicts; shown whole under every
// schema. Its inputs are the clamp's field rows; the adaptor adds the sketch and the verdicts.
class CFixedBlockInfoAdaptor : public CFieldAdaptorOf<QUNFixedBlock, CFixedBlockInfoAdaptor> {
 public:
  enum : std::uintptr_t {
    kLength = 330, kWidth = 331, kThickness = 332, kMaterial = 333, kBoltNumber = 334, kBoltDiameter = 335,
    kBlockNumber = 336, kRatioW = 337, kDoubleForce = 338, kForceDist = 339, kSupportDist = 340, kStrengthOK = 341,
    kHardnessOK = 342, kBoltOK = 343, kSafetyRatio = 344, kBlockDist = 345, kDrawing = 346, kBoltMaterial = 347
  };
  std::string GetDescription() const override { return "固定压块信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNFixedBlock& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNFixedBlock& o) override;
};

// The glass setting block: its ledge and rivets, the pane weight it carries (the check point's
// glass's when it calculates one, shown as derived; otherwise typed) and its four verdicts.
class CHoldingBlockAdaptor : public CFieldAdaptorOf<QUNHoldingBlock, CHoldingBlockAdaptor> {
 public:
  enum : std::uintptr_t {
    kMaterial = 400, kW = 401, kT = 402, kL0 = 403, kL = 404, kH0 = 405, kH = 406, kN = 407, kRivet = 408,
    kDm = 409, kNm = 410, kG = 411, kStrengthOK = 412, kBearingOK = 413, kRivetPullOK = 414, kRivetShearOK = 415
  };
  std::string GetDescription() const override { return "玻璃托块信息"; }

 protected:
  // The glass's weight in place of the typed one, and the four verdicts.
  void FillSpecial(PaneBuilder& pane, QUNHoldingBlock& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNHoldingBlock& o) override;
};

}  // namespace pylex::adaptors
