// The end welds under moments and shears: the connection's end weld and the end-connected
// member's, which adds the normal force. Both panes are built and edited by the same code.
#include "pylexada/ConnectionAdaptors.h"
#include "pylexada/MemberItems.h"

#include "MemberItems.h"

#include <calccore/QUNMembers.h>
#include <calccore/QUNProfiles.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWelding.h>


namespace pylex::adaptors {

namespace {

using W = WeldItems;
using member::kYesNo;

// The section's items as the member profiles' helpers know them; a weld section has no wall
// thickness, so its slot names an id the pane does not use.
const member::ProfileIds kSectionIds{W::kProfile, W::kIz,  W::kIy,   W::kWz1, W::kWz2, W::kWy1,
                                     W::kWy2,     W::kSs,  W::kSsy,  W::kArea, 178,     W::kRotated};

// The member end weld carries a normal force as well.
template <class Weld>
constexpr bool kHasNormalForce = requires(Weld& w) { w.GetN(); };

// A weld without a section gets one of its kind (the weld owns it from then on).
template <class Section, class Weld>
bool FillWeld(QUNWPropListEx& list, Weld& o, const char* sectionDesc) {
  auto basic = Group("焊缝基本信息");
  AddNumber(*basic, "焊缝高度(mm)", o.GetHf(), "焊缝高度(mm)", W::kHf);
  AddNumber(*basic, "焊缝长度Lx", o.GetLengthVX(), "承受水平剪力的焊缝长度", W::kLengthVX);
  AddNumber(*basic, "焊缝长度Ly", o.GetLengthVY(), "承受竖直方向剪力的焊缝长度", W::kLengthVY);

  if (!o.GetProfileBase()) new Section(&o, sectionDesc);
  QUNProfileBase& p = *o.GetProfileBase();
  auto section = Group("焊缝截面特性");
  section->AddSubItem(std::make_unique<CProSldProp>("焊缝截面名称", member::ProfileSelection(p),
                                                   "确定焊缝截面名称,使用按钮选择型材", W::kProfile));
  AddNumber(*section, "X轴惯性矩", p.GetIz(), "焊缝截面的绕X轴的惯性矩(cm^4)", W::kIz);
  AddNumber(*section, "Y轴惯性矩", p.GetIy(), "焊缝截面的绕Y轴的惯性矩(cm^4)", W::kIy);
  AddNumber(*section, "X轴抵抗矩1", p.GetWz1(), "焊缝截面的绕X轴的抵抗矩(上)(cm^3)", W::kWz1);
  AddNumber(*section, "X轴抵抗矩2", p.GetWz2(), "焊缝截面的绕X轴的抵抗矩(下)(cm^3)", W::kWz2);
  AddNumber(*section, "Y轴抵抗矩1", p.GetWy1(), "焊缝截面的绕Y轴的抵抗矩(上)(cm^3)", W::kWy1);
  AddNumber(*section, "Y轴抵抗矩2", p.GetWy2(), "焊缝截面的绕Y轴的抵抗矩(下)(cm^3)", W::kWy2);
  AddNumber(*section, "X面积矩", p.GetSs(), "焊缝截面的绕X轴的面积矩(cm^3)", W::kSs);
  AddNumber(*section, "Y面积矩", p.GetSsy(), "焊缝截面的绕Y轴的面积矩(cm^3)", W::kSsy);
  AddNumber(*section, "面积", p.GetArea(), "焊缝截面的截面积(cm^2)", W::kArea);
  AddChoice(*section, "截面翻转", p.GetRotated() ? "是" : "否", kYesNo, "焊缝截面是否需要翻转90度", W::kRotated);

  auto strength = Group("强度信息");
  AddVerdict(*strength, "强度要求", o, o.GetPrefixText() + "Strength", "焊缝强度要求是否满足要求", W::kStrength);

  if (!SchemaLimited(o)) {
    auto loads = Group("焊缝承受荷载");
    AddNumber(*loads, "弯矩X(kN.m)", o.GetMX(), "焊缝承受的水平方向的弯矩(kN.m)", W::kMX);
    AddNumber(*loads, "弯矩Y(kN.m)", o.GetMY(), "焊缝承受的竖直方向的弯矩(kN.m)", W::kMY);
    AddNumber(*loads, "Vx(kN)", o.GetVX(), "焊缝承受的水平方向剪力(kN)", W::kVX);
    AddNumber(*loads, "Vy(kN)", o.GetVY(), "焊缝承受的竖直方向剪力(kN)", W::kVY);
    if constexpr (kHasNormalForce<Weld>) AddNumber(*loads, "N(kN)", o.GetN(), "焊缝承受的正压力(kN)", W::kN);
    list.AddProperty(std::move(loads));
  }
  list.AddProperty(std::move(basic));
  list.AddProperty(std::move(section));
  list.AddProperty(std::move(strength));
  return true;
}

bool ValidateWeld(CQUNPProp& item, bool hasNormalForce) {
  switch (item.GetData()) {
    case W::kHf: return ValidateNumber(item, Rule::kAtLeast, 3);
    case W::kLengthVX: case W::kLengthVY: return ValidateNumber(item, Rule::kAtLeast, 10);
    case W::kMX: case W::kMY: case W::kVX: case W::kVY: return ValidateNumber(item, Rule::kNonNegative);
    case W::kN: return !hasNormalForce || ValidateNumber(item, Rule::kNonNegative);
    default: return true;  // the section values are the user's
  }
}

template <class Weld>
void ApplyWeld(QUNWPropListEx& list, CQUNPProp& item, Weld& o) {
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case W::kHf: o.SetHf(v); break;
    case W::kLengthVX: o.SetLengthVX(v); break;
    case W::kLengthVY: o.SetLengthVY(v); break;
    case W::kMX: o.SetMX(v); break;
    case W::kMY: o.SetMY(v); break;
    case W::kVX: o.SetVX(v); break;
    case W::kVY: o.SetVY(v); break;
    case W::kN:
      if constexpr (kHasNormalForce<Weld>) o.SetN(v);
      break;
    default:
      if (QUNProfileBase* p = o.GetProfileBase()) {
        // A library section replaces every section value shown, the turn switch included.
        if (item.GetData() == W::kProfile) member::ApplyProfileSelection(list, *p, kSectionIds, item);
        else member::ApplyProfileEdit(*p, kSectionIds, item.GetData(), item);
      }
      break;
  }
}

}  // namespace

bool CWeldingNMVAdaptor::Fill(QUNWPropListEx& list, QUNWeldingNMV& o) {
  return FillWeld<QUNProfileOfWeld>(list, o, "焊缝断面");
}
bool CWeldingNMVAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) { return ValidateWeld(item, false); }
void CWeldingNMVAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNWeldingNMV& o) { ApplyWeld(list, item, o); }
bool CLinkPoleWeldAdaptor::Fill(QUNWPropListEx& list, QUNLinkPoleWeld& o) {
  return FillWeld<QUNProfileOfLPWeld>(list, o, "焊缝断面图");
}
bool CLinkPoleWeldAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) { return ValidateWeld(item, true); }
void CLinkPoleWeldAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNLinkPoleWeld& o) {
  ApplyWeld(list, item, o);
}
}  // namespace pylex::adaptors
