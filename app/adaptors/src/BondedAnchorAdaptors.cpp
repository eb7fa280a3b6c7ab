// The bonded rebar and the chemical anchor: rods set with adhesive through a base plate into
// concrete. Their panes share most items, edits and rules; the helpers below hold what is common.
#include "pylexada/AnchorItems.h"
#include "pylexada/ConnectionAdaptors.h"

#include <calccore/FieldPane.h>

#include "MemberItems.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlobalInfos.h>
#include <sketchlib/MaterialStrength.h>

namespace pylex::adaptors {

using B = BondedAnchorItems;

const std::vector<std::string>& BondedAnchorItems::SideConcreteTypes() {
  static const std::vector<std::string> t{"边缘为无筋的开裂混凝土", "边缘配有ф≥12mm直筋的开裂混凝土",
                                          "未裂混凝土,或边缘配有ф≥12mm直筋及а≤100mm箍筋的开裂混凝土"};
  return t;
}

const std::vector<std::string>& BondedAnchorItems::Diameters() {
  static const std::vector<std::string> d{"6", "8", "10", "12", "14", "16", "18", "20",
                                          "22", "25", "28", "32", "36", "40", "50"};
  return d;
}

const std::vector<std::string>& BondedAnchorItems::AreaReinTypes() {
  static const std::vector<std::string> t{"锚固区钢筋间距s≥150mm", "锚固区d≤10mm,钢筋间距s≥100mm", "其它情况"};
  return t;
}

namespace {

const char* const kLinkedTexts[] = {"非结构构件", "结构构件"};
const char* const kOpenTexts[] = {"未开裂混凝土", "开裂混凝土"};
const char* const kS2Texts[] = {"沿底板长度方向", "沿底板宽度方向"};
const char* const kS2Desc = "参数S2的取向:沿底板长度方向或沿底板宽度方向";

// The entry at |index|; outside the list the stored index itself, never another entry.
std::string Entry(const std::vector<std::string>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                            : std::to_string(index);
}
// The index of |text| in the list, 0 when it is not there.
int IndexIn(const std::vector<std::string>& list, const std::string& text) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == text) return static_cast<int>(i);
  return 0;
}

// The group forces: the shear item holds force N and the axial one force V, as the calculation
// names them; a limited schema brings its own forces and leaves only the torque here.
template <class O>
std::unique_ptr<CQUNPProp> ForceGroup(const char* name, const std::string& noun, O& o) {
  auto g = Group(name);
  if (!SchemaLimited(o)) {
    AddNumber(*g, "剪力(kN)", o.GetForceN(), "组合荷载作用下" + noun + "所受剪力大小(kN)", B::kForceN);
    AddNumber(*g, "轴力(kN)", o.GetForceV(), "组合荷载作用下" + noun + "所受轴力大小(kN)", B::kForceV);
    AddNumber(*g, "弯矩(kN.m)", o.GetForceM(), "组合荷载作用下" + noun + "所受弯矩大小(kN.m)", B::kForceM);
  }
  AddNumber(*g, "扭矩(kN.m)", o.GetForceT(), "组合荷载作用下" + noun + "所受扭矩大小(kN.m)", B::kForceT);
  return g;
}

template <class O>
void AddDiameterItem(CQUNPProp& g, O& o, const std::string& noun, const std::string& what) {
  SetOptions(*AddNumber(g, noun + "直径", o.GetD(), what + "直径大小", B::kD), BondedAnchorItems::Diameters());
}

template <class O>
void AddLinkedItem(CQUNPProp& g, O& o) {
  AddChoice(g, "连接结构类别", kLinkedTexts[o.GetLinkedStruct() ? 1 : 0], {kLinkedTexts[0], kLinkedTexts[1]},
            "锚栓连接结构类别", B::kLinked, true);
}

// |thickness| names the plate's connection in the thickness item ("化学植筋连接底板厚度" beside
// "植筋排布底部钢板长度").
template <class O>
std::unique_ptr<CQUNPProp> PlateGroup(O& o, const std::string& what, const std::string& thickness) {
  auto g = Group("排布特性");
  AddNumber(*g, "底板长度(mm)", o.GetLength(), what + "排布底部钢板长度", B::kLength);
  AddNumber(*g, "底板高度(mm)", o.GetWidth(), what + "排布底部钢板高度", B::kWidth);
  AddNumber(*g, "底板厚(mm)", o.GetBoardThickness(), thickness + "连接底板厚度", B::kBoardThickness);
  return g;
}

// |Sketch| is the object's own slide drawing class, given to an object stored without its sketch.
// |concretes| names the grades the object's calculation finds (a bonded bar's bond strength has
// fewer than the concrete table).
template <class Sketch, class O>
std::unique_ptr<CQUNPProp> PlaceGroup(O& o, const char* drawingLabel, const char* drawingDesc,
                                      const char* concretes = calccore::kConcreteList) {
  auto g = Group("安装位置特性");
  AddListChoice(*g, "混凝土级别", o.GetConcreteLevel(), concretes, "底部混凝土级别", B::kConcrete);
  AddChoice(*g, "混凝土状态", kOpenTexts[o.GetConcreteOpenState() == 1 ? 1 : 0], {kOpenTexts[0], kOpenTexts[1]},
            "底部混凝土状态", B::kOpenState);
  AddNumber(*g, "砼基材厚度(mm)", o.GetH(), "砼基材厚度", B::kH);
  g->AddSubItem(std::make_unique<CAnchorProp>("安装位置", o.GetAnchorFixedMode(), "底部钢板的安装位置", B::kFixedMode));
  AddNumber(*g, "作用点到埋板中心距离e1(mm)", o.GetE1(), "作用点到埋板中心距离e1(mm)", B::kE1)
      ->Enable(o.GetAnchorFixedMode() != 0);
  AddNumber(*g, "作用点到混凝土面距离e2(mm)", o.GetE2(), "作用点到混凝土面距离e2(mm)", B::kE2);
  if (!o.GetDrawing1()) new Sketch(&o);
  g->AddSubItem(member::SlideItem(drawingLabel, *o.GetDrawing1(), drawingDesc, B::kDrawing));
  return g;
}

// The parameter picture and the two edge distances every bonded anchor has.
template <class O>
void AddEdgeItems(CQUNPProp& g, O& o, const std::string& what) {
  g.AddSubItem(std::make_unique<CProp_BoltParam>("参数示意图", "锚栓设计各参数示意图", B::kParam));
  AddNumber(g, "边距C1(mm)", o.GetC1(), what + "与混凝土基材边缘距离(水平左)", B::kC1);
  AddNumber(g, "边距C2(mm)", o.GetC2(), what + "与混凝土基材边缘距离(竖向下)", B::kC2);
}

template <class O>
void AddShearDirectionItems(CQUNPProp& g, O& o) {
  AddNumber(g, "剪力角度", o.GetAngle(), "剪力与垂直于构件自由边方向轴线的夹角", B::kAngle);
  AddChoice(g, "参数S2的方向", kS2Texts[o.GetOrientations2() != 0 ? 1 : 0], {kS2Texts[0], kS2Texts[1]}, kS2Desc,
            B::kOrientationS2);
  AddChoice(g, "边缘配筋类别", Entry(B::SideConcreteTypes(), o.GetSideConcreteType()), B::SideConcreteTypes(),
            "混凝土以及边缘配筋类别", B::kSideConcrete);
}

// The pull-out safety factor, the test value and the four verdicts, in the pane's order.
}  // namespace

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
std::unique_ptr<CQUNPProp> StrengthGroup(const char* name, double safeRatio, const std::string& lbForce,
                                         QUNInfoBase& o, const VerdictFlags& v, const std::string& what,
                                         const char* testDesc) {
  auto g = Group(name);
  AddNumber(*g, "拉拔安全系数", safeRatio, "拉拔试验安全系数", B::kSafeRatio);
  AddReadOnly(*g, "拉拔试验值", TestForce(lbForce), testDesc, B::kLBForce)->SetUnit("kN");
  AddVerdict(*g, "抗拉强度", o, v.pull, what + "抗拉强度是否满足要求", B::kPullOK);
  AddVerdict(*g, "抗剪强度", o, v.shear, what + "抗剪强度是否满足要求", B::kShearOK);
  AddVerdict(*g, "复合承载力", o, v.comp, what + "复合承载力是否满足要求", B::kCompOK);
  AddVerdict(*g, "构造要求", o, v.base, what + "构造要求是否满足要求", B::kBaseCheckOK);
  for (const VerdictFlags::More& m : v.more) AddVerdict(*g, m.label, o, m.flag, m.desc, m.data);
  return g;
}

// The edits both objects take alike; false when the id is not one of them.
template <class O>
bool ApplyCommon(QUNWPropListEx& list, CQUNPProp& item, O& o) {
  const double v = item.GetNumber();
  const std::string text = item.GetValueText();
  switch (item.GetData()) {
    case B::kD: o.SetD(v); break;
    case B::kDf: o.SetDf(v); break;
    case B::kBoardThickness: o.SetBoardThickness(v); break;
    case B::kConcrete: o.SetConcreteLevel(text); break;
    case B::kFixedMode:
      o.SetAnchorFixedMode(AnchorMode(item));
      if (CQUNPProp* e1 = list.FindItemByData(B::kE1)) e1->Enable(o.GetAnchorFixedMode() != 0);
      break;
    case B::kE1: o.SetE1(v); break;
    case B::kE2: o.SetE2(v); break;
    case B::kForceN: o.SetForceN(v); break;
    case B::kForceM: o.SetForceM(v); break;
    case B::kForceV: o.SetForceV(v); break;
    case B::kForceT: o.SetForceT(v); break;
    case B::kC1: o.SetC1(v); break;
    case B::kC2: o.SetC2(v); break;
    case B::kDH: o.SetDH(v); break;
    case B::kEv: o.SetEv(v); break;
    case B::kH: o.SetH(v); break;
    case B::kHef: o.SetHef(v); break;
    case B::kLf: o.SetLf(v); break;
    case B::kSideConcrete: o.SetSideConcreteType(IndexIn(B::SideConcreteTypes(), text)); break;
    case B::kOpenState: o.SetConcreteOpenState(text == kOpenTexts[1] ? 1 : 0); break;
    case B::kAngle: o.SetAngle(v); break;
    case B::kOrientationS2: o.SetOrientations2(text == kS2Texts[0] ? 0 : 1); break;
    case B::kLinked: o.SetLinkedStruct(text == kLinkedTexts[1]); break;
    case B::kSafeRatio: o.SetSafeRatio(v); break;
    case B::kDrawing:
      if (QUNDrawingBase* drawing = o.GetDrawing1()) member::ApplySlideSelection(*drawing, item);
      break;
    default: return false;
  }
  return true;
}

// The rules of the pane, the same for both objects; all bounds inclusive.
template <class O>
bool ValidateBonded(const O* o, CQUNPProp& item) {
  if (!o || item.GetKind() != CQUNPProp::kNumber) return true;
  using calccore::Rule;
  const double v = item.GetNumber();
  // A rod goes through its hole in the plate.
  const std::string hole = "的孔径 " + CQUNPProp::FormatDouble(o->GetDf()) + " mm";
  const std::string rod = "的直径 " + CQUNPProp::FormatDouble(o->GetD()) + " mm";
  switch (item.GetData()) {
    case B::kD:
      return ValidateNumber(item, Rule::AtLeast(3), "mm") && Require(item, v <= o->GetDf(), "应不大于底板" + hole);
    case B::kDf:
      return ValidateNumber(item, Rule::AtLeast(3), "mm") && Require(item, v >= o->GetD(), "应不小于锚栓" + rod);
    case B::kLength:
    case B::kWidth: return ValidateNumber(item, Rule::AtLeast(50), "mm");
    case B::kBoardThickness: return ValidateNumber(item, Rule::AtLeast(5), "mm");
    case B::kE1:
    case B::kE2: return ValidateNumber(item, Rule::NonNegative());
    case B::kAngle: return ValidateNumber(item, Rule::Between(0, 180), "°");
    case B::kSafeRatio: return ValidateNumber(item, Rule::AtLeast(1));
    default: return true;
  }
}

// The rebar's pull-out verdict holds the two bond checks its book prints, each shown too.
const VerdictFlags kRebarFlags{"CHEMBOLT_PULLLESS",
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

}  // namespace

// ---- the bonded rebar

bool CChemicalBoltAdaptor::Fill(QUNWPropListEx& list, QUNChemicalBolt& o) {
  auto forces = ForceGroup("植筋受力", "化学植筋群", o);

  auto rebar = Group("植筋特性");
  AddDiameterItem(*rebar, o, "植筋", "化学植筋");
  AddLinkedItem(*rebar, o);
  AddNumber(*rebar, "植筋孔径", o.GetDf(), "化学植筋底板开孔径大小", kDf);
  AddNumber(*rebar, "砼孔径", o.GetDH(), "植筋在砼中孔径大小", kDH);
  // Steel rods, then the hot-rolled rebar grades.
  AddListChoice(*rebar, "化学植筋类别", o.GetSteelLevel(), calccore::kRodOrRebarList, "化学植筋类别", kGrade);
  AddNumber(*rebar, "有效锚固深度(mm)", o.GetHef(), "化学植筋有效锚固深度", kHef);
  AddNumber(*rebar, "植筋有效长度(mm)", o.GetLf(), "在剪切荷载作用下植筋的有效长度", kLf);

  auto plate = PlateGroup(o, "植筋", "化学植筋");
  plate->AddSubItem(std::make_unique<CProp_ChemicalBoltLayout>("植筋排布图", o.GetChemicalBoltLayout(),
                                                              "化学植筋排布设置,使用按钮选择", kLayout));

  auto place =
      PlaceGroup<QUNChemicalBoltDrawing>(o, "植筋示意图", "化学植筋示意图,使用按钮选择", calccore::kBondConcreteList);
  // The adhesive's product name, as its maker gives it: the book prints it, no table lists it (the
  // structural sealants are no anchoring adhesive).
  AddText(*place, "锚固胶", o.GetGlue(), "锚固胶类型", kGlue);

  auto other = Group("受力及其它特性");
  AddEdgeItems(*other, o, "化学植筋");
  AddNumber(*other, "剪心距离(mm)", o.GetEv(), "剪力合力点至受剪植筋重心的距离", kEv);
  AddNumber(*other, "X向剪力筋数", o.GetNx(), "承受X方向剪力的化学植筋数量", kNx);
  AddNumber(*other, "Y向剪力筋数", o.GetNy(), "承受Y方向剪力的化学植筋数量", kNy);
  AddShearDirectionItems(*other, o);

  auto strength = StrengthGroup("化学植筋强度", o.GetSafeRatio(), o.GetChemicalBoltLBForce(), o, kRebarFlags, "化学植筋",
                                "化学植筋抗拉试验数据");

  list.AddProperty(std::move(forces));
  list.AddProperty(std::move(rebar));
  list.AddProperty(std::move(plate));
  list.AddProperty(std::move(place));
  list.AddProperty(std::move(other));
  list.AddProperty(std::move(strength));
  return true;
}

bool CChemicalBoltAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) { return ValidateBonded(Current(), item); }

void CChemicalBoltAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNChemicalBolt& o) {
  if (ApplyCommon(list, item, o)) return;
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kLength: o.SetLength(v); break;  // the rebar layout keeps its positions
    case kWidth: o.SetWidth(v); break;
    case kNx: o.SetNx(static_cast<int>(v)); break;
    case kNy: o.SetNy(static_cast<int>(v)); break;
    case kGrade: o.SetSteelLevel(item.GetValueText()); break;
    case kGlue: o.SetGlue(item.GetValueText()); break;
    default: break;  // the layout was written by its dialog
  }
}

void CChemicalBoltAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNChemicalBolt& o) {
  SetItem(list, B::kLBForce, TestForce(o.GetChemicalBoltLBForce()));
}

// ---- the chemical and the expansion anchor: one pane but for the anchor kind

namespace {

struct AnchorTexts {
  const char* forces;    // the forces' group
  const char* plate;     // what the plate items name
  const char* strength;  // the verdicts' group
};

template <class Sketch, class O, class AddKind>
void FillPostAnchor(QUNWPropListEx& list, O& o, const AnchorTexts& t, AddKind addKind) {
  auto forces = ForceGroup(t.forces, "锚栓群", o);

  auto anchor = Group("锚栓特性");
  // An anchor's kind and the structure it connects come before its diameter; a rebar's diameter
  // comes first.
  addKind(*anchor);
  AddLinkedItem(*anchor, o);
  AddDiameterItem(*anchor, o, "锚栓", "锚栓");
  AddNumber(*anchor, "锚栓孔径", o.GetDf(), "锚栓底板开孔径大小", B::kDf);
  AddNumber(*anchor, "砼孔径", o.GetDH(), "锚栓在砼中孔径大小", B::kDH);
  AddListChoice(*anchor, "锚栓级别", o.GetAnchorLevel(), calccore::kAnchorList, "锚栓级别", B::kGrade);
  AddNumber(*anchor, "有效锚固深度(mm)", o.GetHef(), "锚栓有效锚固深度", B::kHef);
  AddNumber(*anchor, "锚栓有效长度(mm)", o.GetLf(), "在剪切荷载作用下锚栓的有效长度", B::kLf);

  auto plate = PlateGroup(o, t.plate, t.plate);
  plate->AddSubItem(std::make_unique<CProp_CommonBoltLayout>("锚栓排布图", o.GetLayout(), "锚栓排布设置,使用按钮选择", B::kLayout));

  auto place = PlaceGroup<Sketch>(o, "锚栓示意图", "锚栓示意图,使用按钮选择");

  auto other = Group("受力及其它特性");
  AddEdgeItems(*other, o, "锚栓");
  AddNumber(*other, "边距C3(mm)", o.GetC3(), "锚栓与混凝土基材边缘距离(水平右)", B::kC3);
  AddNumber(*other, "边距C4(mm)", o.GetC4(), "锚栓与混凝土基材边缘距离(竖向上)", B::kC4);
  AddNumber(*other, "剪心距离(mm)", o.GetEv(), "剪力合力点至受剪锚栓重心的距离", B::kEv);
  AddShearDirectionItems(*other, o);
  AddChoice(*other, "锚固区配筋类别", Entry(B::AreaReinTypes(), o.GetAnchorAreaReinType()), B::AreaReinTypes(),
            "锚固区配筋类别", B::kAreaRein);

  auto strength = StrengthGroup(t.strength, o.GetSafeRatio(), o.GetBoltLBForce(), o, AnchorFlags(o), "锚栓", "拉拔试验数据");

  list.AddProperty(std::move(forces));
  list.AddProperty(std::move(anchor));
  list.AddProperty(std::move(plate));
  list.AddProperty(std::move(place));
  list.AddProperty(std::move(other));
  list.AddProperty(std::move(strength));
}

// The edits both anchors take; false for the anchor kind and the ids without an edit.
template <class O>
bool ApplyPostAnchor(QUNWPropListEx& list, CQUNPProp& item, O& o) {
  if (ApplyCommon(list, item, o)) return true;
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case B::kLength:
    case B::kWidth:
      if (item.GetData() == B::kLength) o.SetLength(v); else o.SetWidth(v);
      // Positions set for the old plate may lie off the new one: the layout starts afresh.
      if (auto* layout = o.GetLayout()) {
        layout->ResetInfo();
        SetItem(list, B::kLayout, layout->GetDescString());
      }
      break;
    case B::kGrade: o.SetAnchorLevel(item.GetValueText()); break;
    case B::kAreaRein: o.SetAnchorAreaReinType(IndexIn(B::AreaReinTypes(), item.GetValueText())); break;
    case B::kC3: o.SetC3(v); break;
    case B::kC4: o.SetC4(v); break;
    default: return false;
  }
  return true;
}

const char* const kMechanicalKinds[] = {"膨胀锚栓", "扩孔锚栓"};

}  // namespace

bool CChmAnchorBoltAdaptor::Fill(QUNWPropListEx& list, QUNChemAnchorBolt& o) {
  FillPostAnchor<QUNChmAnchorDrawing>(list, o, {"化学锚栓受力", "化学锚栓", "化学锚栓强度"}, [&](CQUNPProp& g) {
    // A kind of 化学锚栓类别表: its bond strength is the one the checks take.
    AddListChoice(g, "锚栓类别", o.GetAnchorType(), calccore::kChemAnchorList, "锚栓类别", kAnchorType);
  });
  return true;
}

bool CChmAnchorBoltAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) { return ValidateBonded(Current(), item); }

void CChmAnchorBoltAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNChemAnchorBolt& o) {
  if (ApplyPostAnchor(list, item, o)) return;
  if (item.GetData() == kAnchorType) o.SetAnchorType(item.GetValueText());
}

void CChmAnchorBoltAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNChemAnchorBolt& o) {
  SetItem(list, B::kLBForce, TestForce(o.GetBoltLBForce()));
}

bool CExpandAnchorBoltAdaptor::Fill(QUNWPropListEx& list, QUNExpandAnchorBolt& o) {
  FillPostAnchor<QUNExpandAnchorDrawing>(list, o, {"锚栓受力", "锚栓", "锚栓强度"}, [&](CQUNPProp& g) {
    AddChoice(g, "锚栓类别", kMechanicalKinds[o.GetAnchorType() != 0 ? 1 : 0], {kMechanicalKinds[0], kMechanicalKinds[1]},
              "锚栓类别", kAnchorType, true);
  });
  return true;
}

bool CExpandAnchorBoltAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) { return ValidateBonded(Current(), item); }

void CExpandAnchorBoltAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNExpandAnchorBolt& o) {
  if (ApplyPostAnchor(list, item, o)) return;
  // Any kind typed other than the expansion anchor is taken as the undercut one.
  if (item.GetData() == kAnchorType) o.SetAnchorType(item.GetValueText() == kMechanicalKinds[0] ? 0 : 1);
}

void CExpandAnchorBoltAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNExpandAnchorBolt& o) {
  SetItem(list, B::kLBForce, TestForce(o.GetBoltLBForce()));
}

}  // namespace pylex::adaptors
