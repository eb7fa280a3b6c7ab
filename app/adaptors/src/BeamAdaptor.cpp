// The transom adaptor: panels above and below, calculation model, profile, section type with the
// second (superposed) section, the division slide, the width-thickness check and the verdicts.
// Optional items are taken out and put back in place as the model, section type and check
// choices say, so none shows twice, and every edit solves the transom before its verdicts are
// rewritten.
#include <calccore/FieldPane.h>
#include "pylexada/KernelAdaptors.h"
#include "pylexada/MemberItems.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfiles.h>
#include <calccore/QUNWallCheck.h>

namespace pylex::adaptors {

namespace {

using B = CBeamInfoAdaptor;
enum : std::uintptr_t {
  kProfile = 220, kSecProfile = 230, kSecIz = 231, kSecIy = 232, kSecWz1 = 233, kSecWz2 = 234, kSecWy1 = 235,
  kSecWy2 = 236, kSecSs = 237, kSecArea = 238, kSecThickness = 239, kDivSlide = 243, kModel = 245,
  kSecRotated = 251, kSecMaterial = 535, kSecSsy = 537, kSecSlide = 538, kPartType = 652
};
constexpr const char* kModelGroup = "横梁计算模型方式";
constexpr const char* kSecGroup = "横梁组合类型设置";
constexpr const char* kRatioGroup = "横梁宽厚比验算";
constexpr const char* kDesignGroup = "横梁强度设计";
constexpr member::ProfileIds kProfileIds{kProfile, 221, 222, 223, 224, 225, 226, 227, 248, 228, 229, 250};
constexpr member::ProfileIds kSecIds{kSecProfile, kSecIz, kSecIy,  kSecWz1,  kSecWz2,       kSecWy1,
                                     kSecWy2,     kSecSs, kSecSsy, kSecArea, kSecThickness, kSecRotated};
constexpr std::uintptr_t kSecondSection[] = {kSecMaterial, kSecProfile, kSecIz,        kSecIy,      kSecWy1,
                                             kSecWy2,      kSecWz1,     kSecWz2,       kSecSs,      kSecSsy,
                                             kSecArea,     kSecThickness, kSecRotated, kSecSlide};

template <class R>
QUNStringArray List(R (*get)(QUNStringArray&)) {
  QUNStringArray a(0, 8);
  get(a);
  return a;
}

void AddSuperposedResults(CQUNPProp& design, QUNBeamInfo& o) {
  AddVerdict(design, "叠合截面承载力", o, "BEAM_DHFLESS", "当前选定叠合截面是否满足承载力要求", B::kStrengthD);
  AddVerdict(design, "叠合截面剪力", o, "BEAM_DHFTHLESS", "当前选定叠合截面是否满足剪切强度要求", B::kShearD);
  AddVerdict(design, "叠合截面刚度", o, "BEAM_DHDLESS", "当前选定叠合截面是否满足刚度要求", B::kStiffnessD);
}

void AddRatioItems(CQUNPProp& g, QUNBeamInfo& o) {
  g.AddSubItem(std::make_unique<CProp_BeamWTRatio>("截面部位类型", o.GetBeamOutType(), "横梁的截面部位类型", kPartType));
  AddNumber(g, "B0(mm)", o.GetB0(), "横梁的截面部位宽度b0(mm)", B::kB0);
  AddVerdict(g, "宽厚比要求", o, "BEAM_WTRATIOLESS", "横梁的宽厚比是否满足要求", B::kRatioOK);
}

// The wall thickness verdict while the book lists the detailing step, last in its group.
void ShowThicknessItem(QUNWPropListEx& list, QUNBeamInfo& o) {
  CQUNPProp* ratio = FindGroup(list, kRatioGroup);
  if (!ratio) return;
  ratio->RemoveSubItem(B::kThicknessOK);
  if (o.HasCheckStep())
    AddVerdict(*ratio, "壁厚要求", o, "BEAM_CONSTRUCTLESS", "横梁主要受力部位的壁厚是否满足 JGJ 102-2003 第6.2.1条的要求",
               B::kThicknessOK);
}

void AddModelItem(CQUNPProp& g, QUNBeamInfo& o) {
  g.AddSubItem(std::make_unique<CBeamDivProp>("横梁模型信息", CBeamDivInfo(&o), "横梁的连续梁计算模型信息输入", kModel));
}

// The second section: its material, compound profile and composite-section slide (drawing 2); the
// compound profile and the drawing are made when the transom has none.
void AddSecondSection(CQUNPProp& g, QUNBeamInfo& o) {
  AddListChoice(g, "组合材料", o.GetSecMaterial(), calccore::kSectionMaterialList, "横梁型材组合截面材料",
                kSecMaterial);
  if (!o.GetCompoundProfileBase()) new QUNProfileOfBeamComp(&o, "未定义叠合型材");  // the transom's from now on
  QUNProfileBase* compound = o.GetCompoundProfileBase();
  if (compound->GetLength() != o.GetCalcLength()) compound->SetLength(o.GetCalcLength());
  member::AddProfileItems(g, *compound, kSecIds,
                          {"横梁组合", "mm", "组合型材名称", "确定横梁组合型材名称,使用按钮选择型材",
                           "横梁型材截面是否需要翻转90度"});
  if (!o.GetDrawing2()) new QUNBeamDHInfoDrawing(&o);  // linked as drawing 2
  g.AddSubItem(member::SlideItem("组合截面示意图", *o.GetDrawing2(), "横梁组合截面示意图,使用按钮选择", kSecSlide));
}

}  // namespace

bool CBeamInfoAdaptor::Fill(QUNWPropListEx& list, QUNBeamInfo& o) {
  auto physical = Group("横梁物理特性");
  AddNumber(*physical, "横梁长度(m)", o.GetCalcLength(), "横梁的计算长度(m)", kLength);
  AddNumber(*physical, "上部面板高度(m)", o.GetUpHeight(), "横梁的上部面板高度(m)", kUpHeight);
  AddNumber(*physical, "下部面板高度(m)", o.GetDownHeight(), "横梁的下部面板材料高度(m)", kDownHeight);
  const auto plates = member::PlateMaterials();
  AddChoice(*physical, "上部面板材料", o.GetUpMaterial(), plates, "横梁的上部面板材料", kUpMaterial);
  AddChoice(*physical, "下部面板材料", o.GetDownMaterial(), plates, "横梁的下部面板材料", kDownMaterial);
  AddNumber(*physical, "上部平米重(kN/m^2)", o.GetUpWeight(), "横梁的上部面板材料平米重", kUpWeight);
  AddNumber(*physical, "下部平米重(kN/m^2)", o.GetDownWeight(), "横梁的下部面板材料平米重", kDownWeight);

  auto model = Group("横梁计算模型方式");
  const auto modes = List(&QUNBeamInfo::GetCalcModeArray);
  AddChoice(*model, "计算模型", Entry(modes, o.GetCalcMode()), Options(modes),
            "确定横梁的计算模型方式或选择已有的图形分析模式", kCalcMode);
  if (o.GetCalcMode() == 1) AddModelItem(*model, o);

  if (!o.GetProfileBase()) new QUNProfileOfBeam(&o, "未定义型材");  // linked to the transom as its profile
  QUNProfileBase* profile = o.GetProfileBase();
  if (profile && profile->GetLength() != o.GetCalcLength()) profile->SetLength(o.GetCalcLength());
  auto section = Group("横梁型材特性");
  if (profile) member::AddProfileItems(*section, *profile, kProfileIds, "横梁");

  auto secType = Group(kSecGroup);
  const auto types = List(&QUNWallCheck::GetSecCombineTypeStringList);
  AddChoice(*secType, "组合类型", Entry(types, o.GetSecType()), Options(types, 2), "横梁型材组合类型设置", kSecType);
  if (o.GetSecType() != 0) AddSecondSection(*secType, o);

  auto division = Group("分格示意图");
  if (!o.GetDrawing1()) new QUNBeamInfoDrawing(&o);  // linked as drawing 1
  division->AddSubItem(member::SlideItem("横梁分格示意图名称", *o.GetDrawing1(), "分格示意图,使用按钮选择", kDivSlide));

  auto ratio = Group(kRatioGroup);
  AddChoice(*ratio, "验算宽厚比", member::YesNo(o.GetCalcWTRatio()), member::kYesNo, "是否验算横梁的截面宽厚比",
            kCalcRatio, true);
  if (o.GetCalcWTRatio()) AddRatioItems(*ratio, o);

  auto design = Group(kDesignGroup);
  AddVerdict(*design, "承载力要求", o, "BEAM_FLESS", "当前选定横梁截面是否满足承载力要求", kStrength);
  AddVerdict(*design, "刚度要求", o, "BEAM_DHLESS", "当前选定横梁截面是否满足刚度要求", kStiffness);
  AddVerdict(*design, "剪切强度要求", o, "BEAM_FTHLESS", "当前选定横梁截面是否满足剪切强度要求", kShear);
  if (o.GetSecType() != 0) AddSuperposedResults(*design, o);

  if (!SchemaLimited(o)) list.AddProperty(member::MemberLoadGroup(o.GetWk(), o.GetImportantCoef(), kWk, kImportant));
  list.AddProperty(std::move(physical));
  list.AddProperty(std::move(model));
  list.AddProperty(std::move(section));
  list.AddProperty(std::move(secType));
  list.AddProperty(std::move(division));
  list.AddProperty(std::move(ratio));
  list.AddProperty(std::move(design));
  ShowThicknessItem(list, o);
  return true;
}

bool CBeamInfoAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  if (member::IsProfileNumber(kProfileIds, item.GetData()) || member::IsProfileNumber(kSecIds, item.GetData()))
    return ValidateNumber(item, Rule::kPositive);
  switch (item.GetData()) {
    case kLength:
    // γ0·S ≤ R with γ0 not below 1.0 (JGJ 102-2003 5.1.6), as the load object takes it.
    case kImportant: return ValidateNumber(item, Rule::kAtLeast, 1.0);
    case kUpHeight:
    case kUpWeight:
    case kDownHeight:
    case kDownWeight:
    case kWk: return ValidateNumber(item, Rule::kNonNegative);
    default: return true;
  }
}

void CBeamInfoAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNBeamInfo& o) {
  const std::string text = item.GetValueText();
  const double v = item.GetNumber();
  QUNProfileBase* profile = o.GetProfileBase();
  QUNProfileBase* compound = o.GetCompoundProfileBase();
  if (profile && member::ApplyProfileEdit(*profile, kProfileIds, item.GetData(), item)) return;
  if (compound && member::ApplyProfileEdit(*compound, kSecIds, item.GetData(), item)) return;
  switch (item.GetData()) {
    case kLength:
      o.SetCalcLength(v);
      if (!profile) break;
      profile->SetLength(v);
      // A composite section's effective values follow its length.
      if (profile->GetSubProfileOfMain()) member::ShowProfile(list, *profile, kProfileIds, false);
      break;
    case kProfile:
      if (profile) member::ApplyProfileSelection(list, *profile, kProfileIds, item, o.GetCalcLength());
      break;
    case kSecProfile:
      if (compound) member::ApplyProfileSelection(list, *compound, kSecIds, item, o.GetCalcLength());
      break;
    case kDivSlide:
      if (QUNDrawingBase* slide = o.GetDrawing1()) member::ApplySlideSelection(*slide, item);
      break;
    case kSecSlide:
      if (QUNDrawingBase* slide = o.GetDrawing2()) member::ApplySlideSelection(*slide, item);
      break;
    case kSecMaterial: o.SetSecMaterial(text); break;
    case kPartType:
      if (auto* part = dynamic_cast<CProp_BeamWTRatio*>(&item)) o.SetBeamOutType(part->GetType());
      break;
    case kUpHeight: o.SetUpHeight(v); break;
    case kDownHeight: o.SetDownHeight(v); break;
    case kUpWeight: o.SetUpWeight(v); break;
    case kDownWeight: o.SetDownWeight(v); break;
    case kUpMaterial:
      o.SetUpMaterial(text);
      o.SetUpWeight(member::PlateWeight(o.GetUpMaterial()));
      SetItem(list, kUpWeight, o.GetUpWeight());
      break;
    case kDownMaterial:
      o.SetDownMaterial(text);
      o.SetDownWeight(member::PlateWeight(o.GetDownMaterial()));
      SetItem(list, kDownWeight, o.GetDownWeight());
      break;
    case kCalcMode:
      o.SetCalcMode(IndexOf(List(&QUNBeamInfo::GetCalcModeArray), text));
      if (CQUNPProp* model = FindGroup(list, kModelGroup)) {
        model->RemoveSubItem(kModel);
        if (o.GetCalcMode() == 1) AddModelItem(*model, o);
      }
      break;
    case kSecType: {
      o.SetSecType(IndexOf(List(&QUNWallCheck::GetSecCombineTypeStringList), text));
      if (CQUNPProp* section = FindGroup(list, kSecGroup)) {
        for (auto id : kSecondSection) section->RemoveSubItem(id);
        if (o.GetSecType() != 0) AddSecondSection(*section, o);
      }
      if (CQUNPProp* design = FindGroup(list, kDesignGroup)) {
        for (auto id : {kStrengthD, kShearD, kStiffnessD}) design->RemoveSubItem(id);
        if (o.GetSecType() != 0) AddSuperposedResults(*design, o);
      }
      break;
    }
    case kCalcRatio:
      o.SetCalcWTRatio(text == "是");
      if (CQUNPProp* ratio = FindGroup(list, kRatioGroup)) {
        ratio->RemoveSubItem(kPartType);
        ratio->RemoveSubItem(kB0);
        ratio->RemoveSubItem(kRatioOK);
        if (o.GetCalcWTRatio()) AddRatioItems(*ratio, o);
      }
      ShowThicknessItem(list, o);
      break;
    case kB0: o.SetB0(v); break;
    case kWk: o.SetWk(v); break;
    case kImportant: o.SetImportantCoef(v); break;
    default: break;
  }
}

void CBeamInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNBeamInfo& o) {
  ShowThicknessItem(list, o);  // the mode may have changed whether the step is listed
}

}  // namespace pylex::adaptors
