// The end welds under moments and shears: the connection's end weld and the end-connected
// member's, which adds the normal force. Their inputs are the welds' field rows; the section and
// the verdict are built and edited by the same code for both.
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

// The weld's section and its verdict; a weld without a section gets one of its kind (the weld
// owns it from then on).
template <class Section, class Weld>
void FillWeldSection(PaneBuilder& pane, Weld& o, const char* sectionDesc, std::initializer_list<std::uintptr_t> unread,
                     const std::string& why) {
  if (!o.GetProfileBase()) new Section(&o, sectionDesc);
  QUNProfileBase& p = *o.GetProfileBase();
  auto section = Group("焊缝截面特性");
  section->AddSubItem(std::make_unique<CProSldProp>("焊缝截面名称", member::ProfileSelection(p),
                                                   "确定焊缝截面名称,使用按钮选择型材", W::kProfile));
  auto add = [&](const char* label, double value, const char* desc, std::uintptr_t id, const char* unit) {
    AddNumber(*section, label, value, desc, id)->SetUnit(unit);
  };
  add("X轴惯性矩", p.GetIz(), "焊缝截面的绕X轴的惯性矩(cm^4)", W::kIz, member::kCm4);
  add("Y轴惯性矩", p.GetIy(), "焊缝截面的绕Y轴的惯性矩(cm^4)", W::kIy, member::kCm4);
  add("X轴抵抗矩1", p.GetWz1(), "焊缝截面的绕X轴的抵抗矩(上)(cm^3)", W::kWz1, member::kCm3);
  add("X轴抵抗矩2", p.GetWz2(), "焊缝截面的绕X轴的抵抗矩(下)(cm^3)", W::kWz2, member::kCm3);
  add("Y轴抵抗矩1", p.GetWy1(), "焊缝截面的绕Y轴的抵抗矩(上)(cm^3)", W::kWy1, member::kCm3);
  add("Y轴抵抗矩2", p.GetWy2(), "焊缝截面的绕Y轴的抵抗矩(下)(cm^3)", W::kWy2, member::kCm3);
  add("X面积矩", p.GetSs(), "焊缝截面的绕X轴的面积矩(cm^3)", W::kSs, member::kCm3);
  add("Y面积矩", p.GetSsy(), "焊缝截面的绕Y轴的面积矩(cm^3)", W::kSsy, member::kCm3);
  add("面积", p.GetArea(), "焊缝截面的截面积(cm^2)", W::kArea, member::kCm2);
  AddChoice(*section, "截面翻转", p.GetRotated() ? "是" : "否", kYesNo, "焊缝截面是否需要翻转90度", W::kRotated);
  ShowNotRead(*section, unread, why);
  pane.AddGroup(100, std::move(section));
  pane.Verdict(200, "强度信息", "强度要求", o, o.GetPrefixText() + "Strength", "焊缝强度要求是否满足要求",
               W::kStrength);
}

// A library section replaces every section value shown, the turn switch included; the section
// values are the user's.
template <class Weld>
void ApplyWeldSection(QUNWPropListEx& list, CQUNPProp& item, Weld& o) {
  QUNProfileBase* p = o.GetProfileBase();
  if (!p) return;
  if (item.GetData() == W::kProfile) member::ApplyProfileSelection(list, *p, kSectionIds, item);
  else member::ApplyProfileEdit(*p, kSectionIds, item.GetData(), item);
}

}  // namespace

void CWeldingNMVAdaptor::FillSpecial(PaneBuilder& pane, QUNWeldingNMV& o) {
  // The all-round weld's section is worked out from its throat and lengths.
  FillWeldSection<QUNProfileOfWeld>(
      pane, o, "焊缝断面", {W::kIz, W::kIy, W::kWz1, W::kWz2, W::kWy1, W::kWy2, W::kSs, W::kSsy, W::kArea, W::kRotated},
      "焊缝截面按焊脚尺寸和焊缝长度计算");
}
void CWeldingNMVAdaptor::ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNWeldingNMV& o) {
  ApplyWeldSection(list, item, o);
}
void CLinkPoleWeldAdaptor::FillSpecial(PaneBuilder& pane, QUNLinkPoleWeld& o) {
  FillWeldSection<QUNProfileOfLPWeld>(pane, o, "焊缝断面图", {W::kSs, W::kSsy, W::kArea},
                                      "焊缝强度只用截面的惯性矩和抵抗矩");
}
void CLinkPoleWeldAdaptor::ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNLinkPoleWeld& o) {
  ApplyWeldSection(list, item, o);
}

}  // namespace pylex::adaptors
