// The transom pane. Its plain inputs are the transom's field rows (panels above and below, the
// calculation model, the section type and the second section's material, the width-thickness
// check and its part width, the transom's own loads). What cannot be a row is the adaptor's own:
// the profile and the compound profile (library items, whose values are the profiles'), the
// support and load model, the slides and the section-part type (dialog items) and the verdicts
// (results). Which of those are there follows the mode, the section type and the check choice;
// each comes and goes in its place, so the list always matches a new fill. Every edit solves the
// transom before its verdicts are rewritten.
#include "pylexada/KernelAdaptors.h"
#include "pylexada/MemberItems.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfiles.h>

namespace pylex::adaptors {

namespace {

using B = CBeamInfoAdaptor;
constexpr member::ProfileIds kProfileIds{B::kProfile, B::kIz, B::kIy,  B::kWz1,  B::kWz2,       B::kWy1,
                                         B::kWy2,     B::kSs, B::kSsy, B::kArea, B::kThickness, B::kRotated};
constexpr member::ProfileIds kSecIds{B::kSecProfile, B::kSecIz,   B::kSecIy,        B::kSecWz1,
                                     B::kSecWz2,     B::kSecWy1,  B::kSecWy2,       B::kSecSs,
                                     B::kSecSsy,     B::kSecArea, B::kSecThickness, B::kSecRotated};

// The support and load model, edited in its own window (it writes the model into the transom).
void AddModel(PaneBuilder& pane, QUNBeamInfo& o) {
  pane.Add(21, B::kModelGroup,
           std::make_unique<CBeamDivProp>("横梁模型信息", CBeamDivInfo(&o), "横梁的连续梁计算模型信息输入", B::kModel));
}

// The second section after its material's row: the compound profile and the composite-section
// slide (drawing 2), made when the transom has none; the compound profile takes its length.
void AddSecondSection(PaneBuilder& pane, QUNBeamInfo& o) {
  if (!o.GetCompoundProfileBase()) new QUNProfileOfBeamComp(&o, "未定义叠合型材");  // the transom's from now on
  QUNProfileBase* compound = o.GetCompoundProfileBase();
  if (compound->GetLength() != o.GetCalcLength()) compound->SetLength(o.GetCalcLength());
  member::AddProfileItems(
      pane, 42, B::kSecGroup, *compound, kSecIds,
      {"横梁组合", "mm", "组合型材名称", "确定横梁组合型材名称,使用按钮选择型材", "横梁型材截面是否需要翻转90度"});
  if (!o.GetDrawing2()) new QUNBeamDHInfoDrawing(&o);  // linked as drawing 2
  pane.Add(43, B::kSecGroup,
           member::SlideItem("组合截面示意图", *o.GetDrawing2(), "横梁组合截面示意图,使用按钮选择", B::kSecSlide));
}

void AddSuperposedResults(PaneBuilder& pane, QUNBeamInfo& o) {
  pane.Verdict(73, B::kDesignGroup, "叠合截面承载力", o, "BEAM_DHFLESS", "当前选定叠合截面是否满足承载力要求",
               B::kStrengthD);
  pane.Verdict(74, B::kDesignGroup, "叠合截面剪力", o, "BEAM_DHFTHLESS", "当前选定叠合截面是否满足剪切强度要求",
               B::kShearD);
  pane.Verdict(75, B::kDesignGroup, "叠合截面刚度", o, "BEAM_DHDLESS", "当前选定叠合截面是否满足刚度要求",
               B::kStiffnessD);
}

// The width-thickness check's own items around its part width's row: the section-part type,
// chosen in its picture chooser, and the verdict.
void AddRatioItems(PaneBuilder& pane, QUNBeamInfo& o) {
  pane.Add(61, B::kRatioGroup,
           std::make_unique<CProp_BeamWTRatio>("截面部位类型", o.GetBeamOutType(), "横梁的截面部位类型", B::kPartType));
  pane.Verdict(63, B::kRatioGroup, "宽厚比要求", o, "BEAM_WTRATIOLESS", "横梁的宽厚比是否满足要求", B::kRatioOK);
}

}  // namespace

void CBeamInfoAdaptor::FillSpecial(PaneBuilder& pane, QUNBeamInfo& o) {
  if (!o.GetProfileBase()) new QUNProfileOfBeam(&o, "未定义型材");  // linked to the transom as its profile
  QUNProfileBase& profile = *o.GetProfileBase();
  if (profile.GetLength() != o.GetCalcLength()) profile.SetLength(o.GetCalcLength());
  member::AddProfileItems(pane, 30, kSectionGroup, profile, kProfileIds, {"横梁", "mm", "型材名称", "", ""});
  if (!o.GetDrawing1()) new QUNBeamInfoDrawing(&o);  // linked as drawing 1
  pane.Add(50, kDivisionGroup,
           member::SlideItem("横梁分格示意图名称", *o.GetDrawing1(), "分格示意图,使用按钮选择", kDivSlide));
  pane.Verdict(70, kDesignGroup, "承载力要求", o, "BEAM_FLESS", "当前选定横梁截面是否满足承载力要求", kStrength);
  pane.Verdict(71, kDesignGroup, "刚度要求", o, "BEAM_DHLESS", "当前选定横梁截面是否满足刚度要求", kStiffness);
  pane.Verdict(72, kDesignGroup, "剪切强度要求", o, "BEAM_FTHLESS", "当前选定横梁截面是否满足剪切强度要求", kShear);
}

const std::vector<CBeamInfoAdaptor::Optional>& CBeamInfoAdaptor::OptionalItems() const {
  static const std::vector<Optional> items{
      {[](const QUNBeamInfo& o) { return o.GetCalcMode() == 1; }, {kModel}, AddModel},
      {&QUNBeamInfo::HasSecondSection,
       {kSecProfile, kSecIz, kSecIy, kSecWz1, kSecWz2, kSecWy1, kSecWy2, kSecSs, kSecSsy, kSecArea, kSecThickness,
        kSecRotated, kSecSlide},
       AddSecondSection},
      {&QUNBeamInfo::HasSecondSection, {kStrengthD, kShearD, kStiffnessD}, AddSuperposedResults},
      {&QUNBeamInfo::GetCalcWTRatio, {kPartType, kRatioOK}, AddRatioItems},
      // The wall thickness verdict while the book lists the detailing step, last in its group.
      {&QUNBeamInfo::HasCheckStep,
       {kThicknessOK},
       [](PaneBuilder& pane, QUNBeamInfo& o) {
         pane.Verdict(64, kRatioGroup, "壁厚要求", o, "BEAM_CONSTRUCTLESS",
                      "横梁主要受力部位的壁厚是否满足 JGJ 102-2003 第6.2.1条的要求", kThicknessOK);
       }},
  };
  return items;
}

bool CBeamInfoAdaptor::ValidateSpecial(QUNWPropListEx&, CQUNPProp& item, QUNBeamInfo&) {
  if (member::IsProfileNumber(kProfileIds, item.GetData()) || member::IsProfileNumber(kSecIds, item.GetData()))
    return ValidateNumber(item, Rule::kPositive);
  return true;
}

void CBeamInfoAdaptor::ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNBeamInfo& o) {
  QUNProfileBase* profile = o.GetProfileBase();
  QUNProfileBase* compound = o.GetCompoundProfileBase();
  if (profile && member::ApplyProfileEdit(*profile, kProfileIds, item.GetData(), item)) return;
  if (compound && member::ApplyProfileEdit(*compound, kSecIds, item.GetData(), item)) return;
  switch (item.GetData()) {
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
    case kPartType:
      if (auto* part = dynamic_cast<CProp_BeamWTRatio*>(&item)) o.SetBeamOutType(part->GetType());
      break;
    default: break;  // the model (its editor has stored it in the transom)
  }
}

void CBeamInfoAdaptor::AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNBeamInfo& o) {
  switch (item.GetData()) {
    case kLength:
      if (QUNProfileBase* profile = o.GetProfileBase()) {
        profile->SetLength(o.GetCalcLength());
        // A composite section's effective values follow its length.
        if (profile->GetSubProfileOfMain()) member::ShowProfile(list, *profile, kProfileIds, false);
      }
      break;
    case kUpMaterial: o.SetUpWeight(member::PlateWeight(o.GetUpMaterial())); break;
    case kDownMaterial: o.SetDownWeight(member::PlateWeight(o.GetDownMaterial())); break;
    default: break;
  }
}

}  // namespace pylex::adaptors
