// The end-connected member (a bar checked for strength and deflection under the forces at its
// connected end) and the stability factor of a member's section: their inputs are the objects'
// field rows, the section's items those of its profile.
#include "pylexada/KernelAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfiles.h>
#include <calccore/QUNWallCheck.h>

namespace pylex::adaptors {

namespace {

constexpr member::ProfileIds kProfileIds{169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180};
constexpr member::ProfileIds kStabProfileIds{206, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180};

// The section's items at one place of the pane; a profile is made when the object has none.
// The values the member's steps do not read are shown read-only with |why|.
void AddSection(PaneBuilder& pane, int at, const char* group, QUNProfileBase& p, const member::ProfileIds& ids,
                const std::string& member, const std::string& thicknessUnit,
                std::initializer_list<std::uintptr_t> unread = {}, const std::string& why = {}) {
  auto section = Group(group);
  member::AddProfileItems(*section, p, ids, member, thicknessUnit);
  ShowNotRead(*section, unread, why);
  pane.AddGroup(at, std::move(section));
}

// The section values are the user's where no library entry gives them, and must be positive.
bool ValidateSection(CQUNPProp& item, const member::ProfileIds& ids) {
  return !member::IsProfileNumber(ids, item.GetData()) || ValidateNumber(item, Rule::kPositive);
}

void ApplySection(QUNWPropListEx& list, CQUNPProp& item, QUNProfileBase* p, const member::ProfileIds& ids) {
  if (!p || member::ApplyProfileEdit(*p, ids, item.GetData(), item)) return;
  if (item.GetData() == ids[0]) member::ApplyProfileSelection(list, *p, ids, item);
}

}  // namespace

void CLinkPoleAdaptor::FillSpecial(PaneBuilder& pane, QUNLinkPole& o) {
  if (!o.GetProfileBase()) new QUNProfileOfLinkPole(&o, "端接构件断面图");  // owned by the member from now on
  if (QUNProfileBase* p = o.GetProfileBase()) AddSection(pane, 100, "杆件型材特性", *p, kProfileIds, "杆件", "cm");
  pane.Verdict(200, "强度数据", "强度要求", o, "LINKPOLE_StrengthOK", "构件在当前荷载作用下是否满足强度要求",
               kStrengthOK);
  pane.Verdict(210, "强度数据", "挠度要求", o, "LINKPOLE_DispOK", "构件在当前荷载作用下是否满足挠度要求", kDispOK);
}

bool CLinkPoleAdaptor::ValidateSpecial(QUNWPropListEx&, CQUNPProp& item, QUNLinkPole&) {
  return ValidateSection(item, kProfileIds);
}

void CLinkPoleAdaptor::ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNLinkPole& o) {
  ApplySection(list, item, o.GetProfileBase(), kProfileIds);
}

void CStabFactorInfoAdaptor::FillSpecial(PaneBuilder& pane, QUNStabilityFactor& o) {
  if (!o.GetProfileBase()) new QUNStabFactorProfile(&o, "未定义构件断面");  // owned by the object from now on
  // λ takes the radii of gyration alone.
  const auto& ids = kStabProfileIds;
  if (QUNProfileBase* p = o.GetProfileBase())
    AddSection(pane, 100, "构件型材特性", *p, ids, "构件", "mm",
               {ids[3], ids[4], ids[5], ids[6], ids[7], ids[8], ids[10]}, "稳定系数只用截面面积和惯性矩");
  pane.ReadOnly(200, "构件稳定系数", "稳定系数", Rounded(o.GetCalcStabFactor(), 3), "当前构件的稳定系数", kFactor);
}

bool CStabFactorInfoAdaptor::ValidateSpecial(QUNWPropListEx&, CQUNPProp& item, QUNStabilityFactor&) {
  return ValidateSection(item, kStabProfileIds);
}

void CStabFactorInfoAdaptor::ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNStabilityFactor& o) {
  ApplySection(list, item, o.GetProfileBase(), kStabProfileIds);
}

void CStabFactorInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNStabilityFactor& o) {
  SetItem(list, kFactor, Rounded(o.GetCalcStabFactor(), 3));
}

}  // namespace pylex::adaptors
