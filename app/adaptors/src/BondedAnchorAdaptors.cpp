// The bonded rebar and the chemical and expansion anchors: rods set with adhesive or expanded
// through a base plate into concrete. Their inputs are the objects' field rows, the same items
// named for each; the helpers below hold what the three adaptors add alike.
#include "pylexada/AnchorItems.h"
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNDrawingBase.h>

namespace pylex::adaptors {

using B = BondedAnchorItems;

namespace {

// The fixed entries of a row's choices.
template <class C>
const std::vector<std::string>& RowChoices(std::uintptr_t id) {
  return C::Fields().FindPane(id)->PaneRow()->choices.fixed;
}

}  // namespace

const std::vector<std::string>& BondedAnchorItems::SideConcreteTypes() {
  return RowChoices<QUNChemicalBolt>(kSideConcrete);
}

const std::vector<std::string>& BondedAnchorItems::Diameters() { return RowChoices<QUNChemicalBolt>(kD); }

const std::vector<std::string>& BondedAnchorItems::AreaReinTypes() { return RowChoices<QUNChemAnchorBolt>(kAreaRein); }

// The pull-out test force the kernel reads back as "16.9412kN": the number, as the book prints
// it, the unit shown beside it.
std::string TestForce(const std::string& text) {
  const std::string unit = "kN";
  const std::string number =
      text.size() >= unit.size() && text.compare(text.size() - unit.size(), unit.size(), unit) == 0
          ? text.substr(0, text.size() - unit.size())
          : text;
  return Rounded(number, 2);
}

namespace {

constexpr const char* kPlate = "排布特性";
constexpr const char* kPlace = "安装位置特性";

// The installation (which switches e1 on off the structure's side) and the sketch; |Sketch| is
// the object's own slide drawing class, given to an object stored without its sketch.
template <class Sketch, class O>
void AddPlaceItems(PaneBuilder& pane, O& o, const char* drawingLabel, const char* drawingDesc) {
  pane.Add(330, kPlace,
           std::make_unique<CAnchorProp>("安装位置", o.GetAnchorFixedMode(), "底部钢板的安装位置", B::kFixedMode));
  if (!o.GetDrawing1()) new Sketch(&o);
  pane.Add(360, kPlace, member::SlideItem(drawingLabel, *o.GetDrawing1(), drawingDesc, B::kDrawing));
  pane.Add(400, "受力及其它特性", std::make_unique<CProp_BoltParam>("参数示意图", "锚栓设计各参数示意图", B::kParam));
}

// The pass flags of the verdicts: pull, shear, combined, detailing, and the further ones a kind's
// book decides (label, flag, description, data id).
struct VerdictFlags {
  std::string pull, shear, comp, base;
  struct More {
    const char* label;
    std::string flag;
    const char* desc;
    std::uintptr_t data;
  };
  std::vector<More> more;
};

// The pull-out test value and the verdicts, after the safety factor.
void AddStrengthItems(PaneBuilder& pane, const char* group, const std::string& lbForce, QUNInfoBase& o,
                      const VerdictFlags& v, const std::string& what, const char* testDesc) {
  pane.ReadOnly(610, group, "拉拔试验值", TestForce(lbForce), testDesc, B::kLBForce)->SetUnit("kN");
  pane.Verdict(620, group, "抗拉强度", o, v.pull, what + "抗拉强度是否满足要求", B::kPullOK);
  pane.Verdict(630, group, "抗剪强度", o, v.shear, what + "抗剪强度是否满足要求", B::kShearOK);
  pane.Verdict(640, group, "复合承载力", o, v.comp, what + "复合承载力是否满足要求", B::kCompOK);
  pane.Verdict(650, group, "构造要求", o, v.base, what + "构造要求是否满足要求", B::kBaseCheckOK);
  int at = 660;
  for (const VerdictFlags::More& m : v.more) pane.Verdict(at++, group, m.label, o, m.flag, m.desc, m.data);
}

// A rod goes through its hole in the plate.
template <class O>
bool ValidateFit(CQUNPProp& item, const O& o) {
  if (item.GetKind() != CQUNPProp::kNumber) return true;
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case B::kD:
      return Require(item, v <= o.GetDf(), "应不大于底板的孔径 " + CQUNPProp::FormatDouble(o.GetDf()) + " mm");
    case B::kDf: return Require(item, v >= o.GetD(), "应不小于锚栓的直径 " + CQUNPProp::FormatDouble(o.GetD()) + " mm");
    default: return true;
  }
}

// The edits of the items the three adaptors add alike; false when the id is not one of them.
template <class O>
bool ApplyPlaceItems(CQUNPProp& item, O& o) {
  switch (item.GetData()) {
    case B::kFixedMode: o.SetAnchorFixedMode(AnchorMode(item)); return true;  // e1 follows the mode
    case B::kDrawing:
      if (QUNDrawingBase* drawing = o.GetDrawing1()) member::ApplySlideSelection(*drawing, item);
      return true;
    default: return false;  // the layout was written by its dialog
  }
}

// The rebar's pull-out verdict holds the two bond checks its book prints, each shown too.
const VerdictFlags kRebarFlags{
    "CHEMBOLT_PULLLESS",
    "CHEMBOLT_SHEARLESS",
    "CHEMBOLT_COMPLESS",
    "CHEMBOLT_BASECHECKLESS",
    {{"胶与混凝土粘结", "CHEMBOLT_GLUECONLESS", "胶与混凝土孔壁的粘结承载力是否满足要求", B::kGlueConcreteOK},
     {"胶与钢筋粘结", "CHEMBOLT_GLUESTEELLESS", "胶与钢筋的粘结承载力是否满足要求", B::kGlueSteelOK}}};
// An anchor's book checks its base plate's thickness with the detailing rules.
template <class O>
VerdictFlags AnchorFlags(O& o) {
  const std::string p = o.GetPrefixText();
  return {p + "PULLLESS",
          p + "SHEARLESS",
          p + "COMPLESS",
          p + "BASECHECKLESS",
          {{"底板厚度", p + "MBTHICKLESS", "锚栓底板厚度是否满足 t ≥ 0.6d", B::kPlateOK}}};
}

// The anchors' items: layout, installation, sketch, test value and verdicts.
template <class Sketch, class O>
void FillPostAnchor(PaneBuilder& pane, O& o, const char* strength) {
  pane.Add(
      230, kPlate,
      std::make_unique<CProp_CommonBoltLayout>("锚栓排布图", o.GetLayout(), "锚栓排布设置,使用按钮选择", B::kLayout));
  AddPlaceItems<Sketch>(pane, o, "锚栓示意图", "锚栓示意图,使用按钮选择");
  AddStrengthItems(pane, strength, o.GetBoltLBForce(), o, AnchorFlags(o), "锚栓", "拉拔试验数据");
}

// Positions set for the old plate may lie off the new one: the layout starts afresh.
template <class O>
void AfterPlateEdit(QUNWPropListEx& list, CQUNPProp& item, O& o) {
  if (item.GetData() != B::kLength && item.GetData() != B::kWidth) return;
  if (auto* layout = o.GetLayout()) {
    layout->ResetInfo();
    SetItem(list, B::kLayout, layout->GetDescString());
  }
}

const char* const kMechanicalKinds[] = {"膨胀锚栓", "扩孔锚栓"};

}  // namespace

// ---- the bonded rebar

void CChemicalBoltAdaptor::FillSpecial(PaneBuilder& pane, QUNChemicalBolt& o) {
  pane.Add(230, kPlate,
           std::make_unique<CProp_ChemicalBoltLayout>("植筋排布图", o.GetChemicalBoltLayout(),
                                                      "化学植筋排布设置,使用按钮选择", kLayout));
  AddPlaceItems<QUNChemicalBoltDrawing>(pane, o, "植筋示意图", "化学植筋示意图,使用按钮选择");
  AddStrengthItems(pane, "化学植筋强度", o.GetChemicalBoltLBForce(), o, kRebarFlags, "化学植筋",
                   "化学植筋抗拉试验数据");
}

bool CChemicalBoltAdaptor::ValidateSpecial(QUNWPropListEx&, CQUNPProp& item, QUNChemicalBolt& o) {
  return ValidateFit(item, o);
}

void CChemicalBoltAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNChemicalBolt& o) {
  ApplyPlaceItems(item, o);  // a new plate size keeps the rebar layout's positions
}

void CChemicalBoltAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNChemicalBolt& o) {
  SetItem(list, B::kLBForce, TestForce(o.GetChemicalBoltLBForce()));
}

// ---- the chemical and the expansion anchor: one pane but for the anchor kind

void CChmAnchorBoltAdaptor::FillSpecial(PaneBuilder& pane, QUNChemAnchorBolt& o) {
  FillPostAnchor<QUNChmAnchorDrawing>(pane, o, "化学锚栓强度");
}

bool CChmAnchorBoltAdaptor::ValidateSpecial(QUNWPropListEx&, CQUNPProp& item, QUNChemAnchorBolt& o) {
  return ValidateFit(item, o);
}

void CChmAnchorBoltAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNChemAnchorBolt& o) {
  ApplyPlaceItems(item, o);
}

void CChmAnchorBoltAdaptor::AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNChemAnchorBolt& o) {
  AfterPlateEdit(list, item, o);
}

void CChmAnchorBoltAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNChemAnchorBolt& o) {
  SetItem(list, B::kLBForce, TestForce(o.GetBoltLBForce()));
}

void CExpandAnchorBoltAdaptor::FillSpecial(PaneBuilder& pane, QUNExpandAnchorBolt& o) {
  auto kind = std::make_unique<CQUNPProp>(CQUNPProp::kChoice, "锚栓类别",
                                          kMechanicalKinds[o.GetAnchorType() != 0 ? 1 : 0], "锚栓类别", kAnchorType);
  kind->SetOptions({kMechanicalKinds[0], kMechanicalKinds[1]});
  kind->AllowEdit(true);
  pane.Add(100, "锚栓特性", std::move(kind));
  FillPostAnchor<QUNExpandAnchorDrawing>(pane, o, "锚栓强度");
}

bool CExpandAnchorBoltAdaptor::ValidateSpecial(QUNWPropListEx&, CQUNPProp& item, QUNExpandAnchorBolt& o) {
  return ValidateFit(item, o);
}

void CExpandAnchorBoltAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNExpandAnchorBolt& o) {
  if (ApplyPlaceItems(item, o)) return;
  // Any kind typed other than the expansion anchor is taken as the undercut one.
  if (item.GetData() == kAnchorType) o.SetAnchorType(item.GetValueText() == kMechanicalKinds[0] ? 0 : 1);
}

void CExpandAnchorBoltAdaptor::AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNExpandAnchorBolt& o) {
  AfterPlateEdit(list, item, o);
}

void CExpandAnchorBoltAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNExpandAnchorBolt& o) {
  SetItem(list, B::kLBForce, TestForce(o.GetBoltLBForce()));
}

}  // namespace pylex::adaptors
