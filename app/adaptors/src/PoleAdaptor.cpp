// The mullion adaptor. Which items exist follows the calculation mode (formula or finite
// elements), the fixing (hanging or standing), the section type (a second, superposed section in
// finite-element mode) and whether the schema is limited; edits of these take the dependent items
// out and put back those the new state shows, so the list always matches a new fill and never
// shows an item twice. Every edit solves the mullion before the verdicts are rewritten.
#include <calccore/FieldPane.h>
#include "pylexada/KernelAdaptors.h"
#include "pylexada/MemberItems.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfiles.h>
#include <calccore/QUNWallCheck.h>

namespace pylex::adaptors {

namespace {

enum : std::uintptr_t {
  kLength = 160, kLeftWidth = 161, kRightWidth = 162, kLeftMaterial = 163, kRightMaterial = 164, kLeftWeight = 165,
  kRightWeight = 166, kFixedMode = 167, kCalcMode = 168, kProfile = 169, kIz = 170, kIy = 171, kWz1 = 172, kWz2 = 173,
  kWy1 = 174, kWy2 = 175, kSs = 176, kArea = 177, kThickness = 178, kMinInertia = 179, kMinWz = 180, kStrength = 181,
  kShear = 182, kStiffness = 183, kStability = 184, kStiffnessD = 187, kModel = 205, kSecType = 434,
  kSecMaterial = 435, kSecProfile = 436, kSecIz = 437, kSecIy = 438, kSecWz1 = 439, kSecWz2 = 440, kSecWy1 = 441,
  kSecWy2 = 442, kSecSs = 443, kSecArea = 444, kSecThickness = 445, kStrengthD = 448, kShearD = 449,
  kSecSlide = 450, kStabilityD = 451, kSsy = 452, kSecSsy = 453, kRotated = 455, kSecRotated = 456,
  kDrawingSize = 458, kReaction = 459, kWk = 553, kImportant = 554, kWeakAxis = 555, kLinkReaction = 556,
  kStorey = 570, kSimpleBeam = 571
};

constexpr const char* kModelGroup = "立柱计算模型方式";
constexpr const char* kMinGroup = "立柱型材最小截面特性";
constexpr const char* kSecGroup = "立柱截面组合类型设置";
constexpr const char* kDesignGroup = "立柱强度设计";
using member::kYesNo;
using member::YesNo;
constexpr member::ProfileIds kProfileIds{kProfile, kIz, kIy, kWz1, kWz2, kWy1, kWy2, kSs, kSsy, kArea, kThickness, kRotated};
constexpr member::ProfileIds kSecIds{kSecProfile, kSecIz, kSecIy,  kSecWz1,  kSecWz2,       kSecWy1,
                                     kSecWy2,     kSecSs, kSecSsy, kSecArea, kSecThickness, kSecRotated};
constexpr std::uintptr_t kSecondSection[] = {kSecMaterial, kSecProfile, kSecIz,        kSecIy,     kSecWy1,
                                             kSecWy2,      kSecWz1,     kSecWz2,       kSecSs,     kSecSsy,
                                             kSecArea,     kSecThickness, kSecRotated, kSecSlide};
constexpr std::uintptr_t kSuperposedResults[] = {kStrengthD, kShearD, kStiffnessD, kStabilityD};

QUNStringArray CalcModes() {
  QUNStringArray a(0, 8);
  QUNPole::GetCalcModeArray(a);
  return a;
}

QUNStringArray SecTypes() {
  QUNStringArray a(0, 8);
  QUNWallCheck::GetSecCombineTypeStringList(a);
  return a;
}

QUNProfileBase* PoleProfile(QUNPole& o) {
  if (!o.GetProfileBase()) new QUNProfileOfPole(&o, "未定义型材");  // linked to the mullion as its profile
  return o.GetProfileBase();
}

void AddMinItems(CQUNPProp& g, QUNPole& o) {
  // The calculation reads them in mm^4 and mm^3; the items, like the section's, are in cm.
  AddResult(g, "最小X轴惯性矩", o.GetCalcInertia() / 1e4, 2, "计算需要的立柱截面的绕X轴的最小惯性矩(cm^4)", kMinInertia)
      ->SetUnit(member::kCm4);
  AddResult(g, "最小X轴抵抗矩", o.GetCalcWz() / 1e3, 2, "计算需要的立柱截面的绕X轴的最小抵抗矩(cm^3)", kMinWz)
      ->SetUnit(member::kCm3);
}

void AddSimpleBeam(CQUNPProp& g, QUNPole& o) {
  AddChoice(g, "是否单跨", YesNo(o.GetTrueSimpleBeam()), kYesNo, "是否为单跨模式简支梁,仅对支座反力有影响", kSimpleBeam);
}

void AddModelItems(CQUNPProp& g, QUNPole& o) {
  g.AddSubItem(std::make_unique<CPoleDivProp>("立柱模型信息", o, "立柱的连续梁计算模型信息输入", kModel));
  AddNumber(g, "图形绘制尺寸(mm)", o.GetDrawingSize(),
            "立柱内力图形绘制尺寸大小,立柱较复杂时可以调整输出的图形高度", kDrawingSize);
  AddChoice(g, "是否验算弱轴", YesNo(o.GetCalWeakAxisStab()), kYesNo, "是否验算弱轴稳定性,长细比", kWeakAxis);
}

std::unique_ptr<CQUNPProp> StabilityItem(QUNPole& o) {
  return Verdict("稳定性要求", o, "POLE_FWLESS", "当前选定立柱截面是否满足稳定性要求", kStability);
}

// The items of the mode: the model (finite elements) or the single-span choice and the minimum
// section values (formula).
void ShowModeItems(QUNWPropListEx& list, QUNPole& o) {
  const bool fem = o.GetCalcMode() == 1;
  if (CQUNPProp* model = FindGroup(list, kModelGroup)) {
    for (auto id : {kModel, kDrawingSize, kWeakAxis, kSimpleBeam}) model->RemoveSubItem(id);
    if (fem) AddModelItems(*model, o);
    else AddSimpleBeam(*model, o);
  }
  if (CQUNPProp* minimum = FindGroup(list, kMinGroup)) {
    minimum->RemoveSubItem(kMinInertia);
    minimum->RemoveSubItem(kMinWz);
    if (!fem) AddMinItems(*minimum, o);
  }
}

bool HasSecondSection(QUNPole& o) { return o.GetCalcMode() == 1 && o.GetSecType() != 0; }

// The second section: its material, compound profile and composite-section slide; the compound
// profile and the slide drawing are made when the mullion has none.
void AddSecondSection(CQUNPProp& g, QUNPole& o) {
  AddListChoice(g, "组合材料", o.GetSecMaterial(), calccore::kSectionMaterialList, "门窗立挺型材组合截面材料",
                kSecMaterial);
  if (!o.GetCompoundProfileBase()) new QUNDProfileOfPole(&o, "未定义型材");  // the mullion's from now on
  QUNProfileBase* compound = o.GetCompoundProfileBase();
  if (compound->GetLength() != o.GetHighOfStandLayer()) compound->SetLength(o.GetHighOfStandLayer());
  member::AddProfileItems(g, *compound, kSecIds,
                          {"立柱组合", "mm", "组合型材名称", "确定立柱组合型材名称,使用按钮选择型材", ""});
  if (!o.GetDrawing1()) new QUNPoleDProfileDrawing(&o);  // linked as drawing 1
  g.AddSubItem(member::SlideItem("组合截面示意图", *o.GetDrawing1(), "立柱组合截面示意图,使用按钮选择", kSecSlide));
}

void AddSuperposedResults(CQUNPProp& design, QUNPole& o) {
  AddVerdict(design, "叠合截面承载力", o, "POLE_FDLESS", "当前选定叠合截面是否满足承载力要求", kStrengthD);
  AddVerdict(design, "叠合截面剪力", o, "POLE_TDLESS", "当前选定叠合截面是否满足剪切强度要求", kShearD);
  AddVerdict(design, "叠合截面刚度", o, "POLE_DFDLESS", "当前选定叠合截面是否满足刚度要求", kStiffnessD);
}

// The stability verdicts while the book checks the mullion's stability (which the fixing, the mode
// and the model decide): the main section's after its strength, the second section's last.
void ShowStabilityItems(QUNWPropListEx& list, QUNPole& o) {
  CQUNPProp* design = FindGroup(list, kDesignGroup);
  if (!design) return;
  design->RemoveSubItem(kStability);
  design->RemoveSubItem(kStabilityD);
  if (!o.HasStabilityStep()) return;
  design->InsertSubItemAfter(StabilityItem(o), kStrength);
  if (HasSecondSection(o))
    AddVerdict(*design, "叠合截面稳定性", o, "POLE_FWDLESS", "当前选定叠合截面是否满足稳定性要求", kStabilityD);
}

// Takes the second section and its verdicts out and puts them back when the mullion has one.
void ShowSecondSection(QUNWPropListEx& list, QUNPole& o) {
  if (CQUNPProp* section = FindGroup(list, kSecGroup)) {
    for (auto id : kSecondSection) section->RemoveSubItem(id);
    if (HasSecondSection(o)) AddSecondSection(*section, o);
  }
  if (CQUNPProp* design = FindGroup(list, kDesignGroup)) {
    for (auto id : kSuperposedResults) design->RemoveSubItem(id);
    if (HasSecondSection(o)) AddSuperposedResults(*design, o);
  }
}

void SetSecTypeOptions(QUNWPropListEx& list, QUNPole& o) {
  if (CQUNPProp* item = list.FindItemByData(kSecType)) {
    const auto types = SecTypes();
    SetOptions(*item, Options(types, o.GetCalcMode() == 1 ? 2 : 1));
    item->SetValue(Entry(types, o.GetSecType()));
  }
}

}  // namespace

bool CStandPoleInfoAdaptor::Fill(QUNWPropListEx& list, QUNPole& o) {
  // A mode outside the list is refused where it is read (the listing says so): the pane shows
  // it, and changes nothing until the user picks one.
  const bool fem = o.GetCalcMode() == 1;

  auto physical = Group("物理特性");
  AddNumber(*physical, "立柱长度", o.GetCalcLength(), "立柱的计算长度(m)", kLength);
  AddNumber(*physical, "标准层高", o.GetHighOfStandLayer(), "标准层高,如果为单层则输入单层计算高度,用于计算从属面积(m)",
            kStorey)
      ->SetUnit("m");
  AddNumber(*physical, "左分格宽度(m)", o.GetLeftWidth(), "立柱的左分格宽度(m)", kLeftWidth);
  AddNumber(*physical, "右分格宽度(m)", o.GetRightWidth(), "立柱的右分格宽度(m)", kRightWidth);
  const auto plates = member::PlateMaterials();
  AddChoice(*physical, "左边材料", o.GetLeftMaterial(), plates, "立柱的左边平面材料", kLeftMaterial);
  AddChoice(*physical, "右边材料", o.GetRightMaterial(), plates, "立柱的右边平面材料", kRightMaterial);
  AddNumber(*physical, "左材平米重(kN/m^2)", o.GetLeftMaterialWeight(), "立柱的左边材料平米重", kLeftWeight);
  AddNumber(*physical, "右边平米重(kN/m^2)", o.GetRightMaterialWeight(), "立柱的右边材料平米重", kRightWeight);

  auto fixing = Group("立柱安装固定方式");
  const auto& modes = QUNGlobalInfos::GetPoleFixedModeArray();
  AddChoice(*fixing, "固定方式", Entry(modes, o.GetPoleFixedMode()), Options(modes), "立柱的安装固定方式", kFixedMode);
  // Every check that follows the mullion (the connection to the main structure, the embedded plate,
  // the anchors) takes the support chosen in 校核主结构连接; none reads this one.
  ShowNotRead(*AddChoice(*fixing, "校核支座", o.GetReactionID(), Options(o.GetSupports()),
                         "确定后面计算需要对哪个支座的荷载进行校核", kReaction),
              "后面的计算均取「校核主结构连接」所选支座的荷载");
  AddChoice(*fixing, "校核主结构连接", o.GetLinkRID(), Options(o.GetSupports()),
            "确定后面计算需要采用哪个支座的荷载进行连接校核", kLinkReaction);

  auto model = Group(kModelGroup);
  const auto calcModes = CalcModes();
  AddChoice(*model, "计算模型", Entry(calcModes, o.GetCalcMode()), Options(calcModes),
            "确定立柱的计算模型方式或选择已有的图形分析模式", kCalcMode);
  if (fem) AddModelItems(*model, o);
  else AddSimpleBeam(*model, o);

  QUNProfileBase* profile = PoleProfile(o);
  if (profile && profile->GetLength() != o.GetHighOfStandLayer()) profile->SetLength(o.GetHighOfStandLayer());

  auto minimum = Group(kMinGroup);
  if (!fem) AddMinItems(*minimum, o);

  auto section = Group("立柱型材特性");
  if (profile) member::AddProfileItems(*section, *profile, kProfileIds, "立柱");
  // The mullion carries no load in the wall's plane: nothing bends or shears it about y (the weak
  // axis's stability reads Iy alone).
  ShowNotRead(*section, {kWy1, kWy2, kSsy}, "立柱没有平行于幕墙平面的荷载，不验算绕 y 轴的弯矩和剪力");

  auto secType = Group(kSecGroup);
  const auto types = SecTypes();
  AddChoice(*secType, "组合类型", Entry(types, o.GetSecType()), Options(types, fem ? 2 : 1), "立柱型材截面组合类型设置",
            kSecType);
  if (HasSecondSection(o)) AddSecondSection(*secType, o);

  auto design = Group(kDesignGroup);
  AddVerdict(*design, "承载力要求", o, "POLE_FLESS", "当前选定立柱截面是否满足承载力要求", kStrength);
  AddVerdict(*design, "刚度要求", o, "POLE_DFLESS", "当前选定立柱截面是否满足刚度要求", kStiffness);
  AddVerdict(*design, "剪切强度要求", o, "POLE_TVLESS", "当前选定立柱截面是否满足剪切强度要求", kShear);
  if (HasSecondSection(o)) AddSuperposedResults(*design, o);

  if (!SchemaLimited(o)) list.AddProperty(member::MemberLoadGroup(o.GetWk(), o.GetImportantCoef(), kWk, kImportant));
  list.AddProperty(std::move(physical));
  list.AddProperty(std::move(fixing));
  list.AddProperty(std::move(model));
  list.AddProperty(std::move(minimum));
  list.AddProperty(std::move(section));
  list.AddProperty(std::move(secType));
  list.AddProperty(std::move(design));
  ShowStabilityItems(list, o);
  return true;
}

bool CStandPoleInfoAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  if (member::IsProfileNumber(kProfileIds, item.GetData()) || member::IsProfileNumber(kSecIds, item.GetData()))
    return ValidateNumber(item, Rule::kPositive);
  switch (item.GetData()) {
    case kLength:
    case kStorey: return ValidateNumber(item, Rule::kPositive);
    // γ0·S ≤ R with γ0 not below 1.0 (JGJ 102-2003 5.1.6), as the load object takes it.
    case kImportant: return ValidateNumber(item, Rule::kAtLeast, 1.0);
    case kLeftWidth: case kRightWidth: case kLeftWeight: case kRightWeight: case kWk:
      return ValidateNumber(item, Rule::kNonNegative);
    // The printed height of the model's sketch: no taller than the text of an A4 page.
    case kDrawingSize: return ValidateNumber(item, calccore::Rule::Between(80, 240), "mm");
    default: return true;
  }
}

void CStandPoleInfoAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNPole& o) {
  const std::string text = item.GetValueText();
  const double value = item.GetNumber();
  QUNProfileBase* profile = o.GetProfileBase();
  QUNProfileBase* compound = o.GetCompoundProfileBase();
  if (profile && member::ApplyProfileEdit(*profile, kProfileIds, item.GetData(), item)) return;
  if (compound && member::ApplyProfileEdit(*compound, kSecIds, item.GetData(), item)) return;
  switch (item.GetData()) {
    case kLength:
      o.SetCalcLength(value);
      ResetSupportItems(list, o);
      break;
    case kLeftWidth: o.SetLeftWidth(value); break;
    case kRightWidth: o.SetRightWidth(value); break;
    case kLeftMaterial:
      o.SetLeftMaterial(text);
      o.SetLeftMaterialWeight(member::PlateWeight(o.GetLeftMaterial()));
      SetItem(list, kLeftWeight, o.GetLeftMaterialWeight());
      break;
    case kRightMaterial:
      o.SetRightMaterial(text);
      o.SetRightMaterialWeight(member::PlateWeight(o.GetRightMaterial()));
      SetItem(list, kRightWeight, o.GetRightMaterialWeight());
      break;
    case kLeftWeight: o.SetLeftMaterialWeight(value); break;
    case kRightWeight: o.SetRightMaterialWeight(value); break;
    case kFixedMode: o.SetPoleFixedMode(IndexOf(QUNGlobalInfos::GetPoleFixedModeArray(), text)); break;
    case kCalcMode:
      o.SetCalcMode(IndexOf(CalcModes(), text));  // also takes the section type back to 0
      ShowModeItems(list, o);
      SetSecTypeOptions(list, o);
      ShowSecondSection(list, o);
      ResetSupportItems(list, o);
      break;
    case kSecType:
      o.SetSecType(IndexOf(SecTypes(), text));
      ShowSecondSection(list, o);
      break;
    case kModel:  // the editor has stored the model in the mullion
      ResetSupportItems(list, o);
      SetItem(list, kLength, o.GetCalcLength());
      break;
    case kProfile:
      if (profile) member::ApplyProfileSelection(list, *profile, kProfileIds, item, o.GetHighOfStandLayer());
      break;
    case kSecProfile:
      if (compound) member::ApplyProfileSelection(list, *compound, kSecIds, item, o.GetHighOfStandLayer());
      break;
    case kSecSlide:
      if (QUNDrawingBase* slide = o.GetDrawing1()) member::ApplySlideSelection(*slide, item);
      break;
    case kSecMaterial: o.SetSecMaterial(text); break;
    case kDrawingSize: o.SetDrawingSize(value); break;
    case kReaction: o.SetReactionID(text); break;
    case kLinkReaction: o.SetLinkRID(text); break;
    case kWk: o.SetWk(value); break;
    case kImportant: o.SetImportantCoef(value); break;
    case kWeakAxis: o.SetCalWeakAxisStab(text == "是"); break;
    case kSimpleBeam: o.SetTrueSimpleBeam(text == "是"); break;
    case kStorey:
      o.SetHighOfStandLayer(value);
      if (!profile) break;
      profile->SetLength(value);
      // A composite section's effective values follow its length.
      if (profile->GetSubProfileOfMain()) member::ShowProfile(list, *profile, kProfileIds, false);
      break;
    default: break;
  }
}

void CStandPoleInfoAdaptor::ResetSupportItems(QUNWPropListEx& list, QUNPole& o) {
  const auto supports = Options(o.GetSupports());
  for (auto id : {kReaction, kLinkReaction})
    if (CQUNPProp* item = list.FindItemByData(id)) {
      SetOptions(*item, supports);
      item->SetValue(supports.empty() ? std::string() : supports.front());
    }
}

void CStandPoleInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNPole& o) {
  ShowStabilityItems(list, o);  // the fixing, the mode or the model may have changed it
  SetItem(list, kMinInertia, o.GetCalcInertia() / 1e4);
  SetItem(list, kMinWz, o.GetCalcWz() / 1e3);
}

}  // namespace pylex::adaptors
