// The mullion pane. Its plain inputs are the mullion's field rows, whose items follow the
// calculation mode as the rows say (the model's drawing size and weak-axis check in finite
// elements, the single span in the formula mode). What cannot be a row is the adaptor's own: the
// profile and the second section's compound profile (library items, whose values are the
// profiles'), the support and load model and the composite-section slide (dialog items), the
// minimum section values and the verdicts (results). Which of those are there follows the mode,
// the section type and whether the book checks the mullion's stability; each comes and goes in
// its place, so the list always matches a new fill. Every edit solves the mullion before the
// verdicts are rewritten.
#include "pylexada/KernelAdaptors.h"
#include "pylexada/MemberItems.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfiles.h>

namespace pylex::adaptors {

namespace {

using P = CStandPoleInfoAdaptor;
constexpr member::ProfileIds kProfileIds{P::kProfile, P::kIz, P::kIy,  P::kWz1,  P::kWz2,       P::kWy1,
                                         P::kWy2,     P::kSs, P::kSsy, P::kArea, P::kThickness, P::kRotated};
constexpr member::ProfileIds kSecIds{P::kSecProfile, P::kSecIz,   P::kSecIy,        P::kSecWz1,
                                     P::kSecWz2,     P::kSecWy1,  P::kSecWy2,       P::kSecSs,
                                     P::kSecSsy,     P::kSecArea, P::kSecThickness, P::kSecRotated};

bool FiniteElements(const QUNPole& o) { return o.GetCalcMode() == 1; }

// The support and load model, edited in its own window (it writes the model into the mullion).
void AddModel(PaneBuilder& pane, QUNPole& o) {
  pane.Add(31, P::kModelGroup,
           std::make_unique<CPoleDivProp>("立柱模型信息", o, "立柱的连续梁计算模型信息输入", P::kModel));
}

// The section the formula mode needs, in the units of the section's items (the calculation reads
// them in mm^4 and mm^3).
void AddMinimum(PaneBuilder& pane, QUNPole& o) {
  pane.Result(41, P::kMinGroup, "最小X轴惯性矩", o.GetCalcInertia() / 1e4, 2,
              "计算需要的立柱截面的绕X轴的最小惯性矩(cm^4)", P::kMinInertia)
      ->SetUnit(member::kCm4);
  pane.Result(42, P::kMinGroup, "最小X轴抵抗矩", o.GetCalcWz() / 1e3, 2, "计算需要的立柱截面的绕X轴的最小抵抗矩(cm^3)",
              P::kMinWz)
      ->SetUnit(member::kCm3);
}

// The second section after its material's row: the compound profile and the composite-section
// slide, made when the mullion has none; the compound profile takes the mullion's span.
void AddSecondSection(PaneBuilder& pane, QUNPole& o) {
  if (!o.GetCompoundProfileBase()) new QUNDProfileOfPole(&o, "未定义型材");  // the mullion's from now on
  QUNProfileBase* compound = o.GetCompoundProfileBase();
  if (compound->GetLength() != o.GetCalcLength()) compound->SetLength(o.GetCalcLength());
  member::AddProfileItems(pane, 62, P::kSecGroup, *compound, kSecIds,
                          {"立柱组合", "mm", "组合型材名称", "确定立柱组合型材名称,使用按钮选择型材", ""});
  if (!o.GetDrawing1()) new QUNPoleDProfileDrawing(&o);  // linked as drawing 1
  pane.Add(63, P::kSecGroup,
           member::SlideItem("组合截面示意图", *o.GetDrawing1(), "立柱组合截面示意图,使用按钮选择", P::kSecSlide));
}

void AddSuperposedResults(PaneBuilder& pane, QUNPole& o) {
  pane.Verdict(74, P::kDesignGroup, "叠合截面承载力", o, "POLE_FDLESS", "当前选定叠合截面是否满足承载力要求",
               P::kStrengthD);
  pane.Verdict(75, P::kDesignGroup, "叠合截面剪力", o, "POLE_TDLESS", "当前选定叠合截面是否满足剪切强度要求",
               P::kShearD);
  pane.Verdict(76, P::kDesignGroup, "叠合截面刚度", o, "POLE_DFDLESS", "当前选定叠合截面是否满足刚度要求",
               P::kStiffnessD);
}

// Every support choice takes the first support when the supports may have changed (a new length,
// mode or model), so that what the pane shows is what the calculation checks.
void TakeFirstSupport(QUNPole& o) {
  const QUNStringArray& supports = o.GetSupports();
  if (supports.length() == 0) return;
  o.SetReactionID(supports[0]);
  o.SetLinkRID(supports[0]);
}

}  // namespace

void CStandPoleInfoAdaptor::FillSpecial(PaneBuilder& pane, QUNPole& o) {
  // The group of the minimum section values is there in both modes, empty in finite elements.
  pane.AddGroup(40, Group(kMinGroup));
  if (!o.GetProfileBase()) new QUNProfileOfPole(&o, "未定义型材");  // linked to the mullion as its profile
  QUNProfileBase& profile = *o.GetProfileBase();
  if (profile.GetLength() != o.GetCalcLength()) profile.SetLength(o.GetCalcLength());
  auto section = Group(kSectionGroup);
  member::AddProfileItems(*section, profile, kProfileIds, "立柱");
  // The mullion carries no load in the wall's plane: nothing bends or shears it about y (the weak
  // axis's stability reads Iy alone).
  ShowNotRead(*section, {kWy1, kWy2, kSsy}, "立柱没有平行于幕墙平面的荷载，不验算绕 y 轴的弯矩和剪力");
  pane.AddGroup(50, std::move(section));
  pane.Verdict(70, kDesignGroup, "承载力要求", o, "POLE_FLESS", "当前选定立柱截面是否满足承载力要求", kStrength);
  pane.Verdict(72, kDesignGroup, "刚度要求", o, "POLE_DFLESS", "当前选定立柱截面是否满足刚度要求", kStiffness);
  pane.Verdict(73, kDesignGroup, "剪切强度要求", o, "POLE_TVLESS", "当前选定立柱截面是否满足剪切强度要求", kShear);
}

const std::vector<CStandPoleInfoAdaptor::Optional>& CStandPoleInfoAdaptor::OptionalItems() const {
  // The stability verdicts while the book checks the mullion's stability (which the fixing, the
  // mode and the model decide): the main section's after its strength, the second section's last.
  static const std::vector<Optional> items{
      {FiniteElements, {kModel}, AddModel},
      {[](const QUNPole& o) { return !FiniteElements(o); }, {kMinInertia, kMinWz}, AddMinimum},
      {&QUNPole::HasSecondSection,
       {kSecProfile, kSecIz, kSecIy, kSecWz1, kSecWz2, kSecWy1, kSecWy2, kSecSs, kSecSsy, kSecArea, kSecThickness,
        kSecRotated, kSecSlide},
       AddSecondSection},
      {&QUNPole::HasSecondSection, {kStrengthD, kShearD, kStiffnessD}, AddSuperposedResults},
      {&QUNPole::HasStabilityStep,
       {kStability},
       [](PaneBuilder& pane, QUNPole& o) {
         pane.Verdict(71, kDesignGroup, "稳定性要求", o, "POLE_FWLESS", "当前选定立柱截面是否满足稳定性要求",
                      kStability);
       }},
      {[](const QUNPole& o) { return o.HasStabilityStep() && o.HasSecondSection(); },
       {kStabilityD},
       [](PaneBuilder& pane, QUNPole& o) {
         pane.Verdict(77, kDesignGroup, "叠合截面稳定性", o, "POLE_FWDLESS", "当前选定叠合截面是否满足稳定性要求",
                      kStabilityD);
       }},
  };
  return items;
}

bool CStandPoleInfoAdaptor::ValidateSpecial(QUNWPropListEx&, CQUNPProp& item, QUNPole&) {
  if (member::IsProfileNumber(kProfileIds, item.GetData()) || member::IsProfileNumber(kSecIds, item.GetData()))
    return ValidateNumber(item, Rule::kPositive);
  return true;
}

void CStandPoleInfoAdaptor::ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNPole& o) {
  QUNProfileBase* profile = o.GetProfileBase();
  QUNProfileBase* compound = o.GetCompoundProfileBase();
  if (profile && member::ApplyProfileEdit(*profile, kProfileIds, item.GetData(), item)) return;
  if (compound && member::ApplyProfileEdit(*compound, kSecIds, item.GetData(), item)) return;
  switch (item.GetData()) {
    case kModel: TakeFirstSupport(o); break;  // the editor has stored the model in the mullion
    case kProfile:
      if (profile) member::ApplyProfileSelection(list, *profile, kProfileIds, item, o.GetCalcLength());
      break;
    case kSecProfile:
      if (compound) member::ApplyProfileSelection(list, *compound, kSecIds, item, o.GetCalcLength());
      break;
    case kSecSlide:
      if (QUNDrawingBase* slide = o.GetDrawing1()) member::ApplySlideSelection(*slide, item);
      break;
    default: break;
  }
}

void CStandPoleInfoAdaptor::AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNPole& o) {
  switch (item.GetData()) {
    case kLength:
      // A composite section's effective values follow the mullion's span.
      for (QUNProfileBase* profile : {o.GetProfileBase(), o.GetCompoundProfileBase()})
        if (profile && profile->GetSubProfileOfMain()) profile->SetLength(o.GetCalcLength());
      if (QUNProfileBase* profile = o.GetProfileBase(); profile && profile->GetSubProfileOfMain())
        member::ShowProfile(list, *profile, kProfileIds, false);
      TakeFirstSupport(o);
      break;
    case kCalcMode: TakeFirstSupport(o); break;
    case kLeftMaterial: o.SetLeftMaterialWeight(member::PlateWeight(o.GetLeftMaterial())); break;
    case kRightMaterial: o.SetRightMaterialWeight(member::PlateWeight(o.GetRightMaterial())); break;
    default: break;
  }
}

void CStandPoleInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNPole& o) {
  SetItem(list, kMinInertia, o.GetCalcInertia() / 1e4);
  SetItem(list, kMinWz, o.GetCalcWz() / 1e3);
}

}  // namespace pylex::adaptors
