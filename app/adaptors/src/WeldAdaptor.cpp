// The end weld under moments and shears.
#include "pylexada/ConnectionAdaptors.h"

#include <calccore/QUNProfiles.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWelding.h>

#include <cstdio>

namespace pylex::adaptors {

namespace {

const std::vector<std::string> kYesNo{"是", "否"};

std::string ProfileText(const QUNProfileBase& p) {
  char id[32];
  std::snprintf(id, sizeof id, "(%d)", p.GetProID());
  return p.GetProfileDesc() + id;
}

}  // namespace

bool CWeldingNMVAdaptor::Fill(QUNWPropListEx& list, QUNWeldingNMV& o) {
  auto basic = Group("焊缝基本信息");
  AddNumber(*basic, "焊缝高度(mm)", o.GetHf(), "焊缝高度(mm)", kHf);
  AddNumber(*basic, "焊缝长度Lx", o.GetLengthVX(), "承受水平剪力的焊缝长度", kLengthVX);
  AddNumber(*basic, "焊缝长度Ly", o.GetLengthVY(), "承受竖直方向剪力的焊缝长度", kLengthVY);

  if (!o.GetProfileBase()) new QUNProfileOfWeld(&o, "焊缝断面");  // the weld owns it from now on
  QUNProfileBase& p = *o.GetProfileBase();
  auto section = Group("焊缝截面特性");
  AddReadOnly(*section, "焊缝截面名称", ProfileText(p), "确定焊缝截面名称,使用按钮选择型材", kProfile);
  AddNumber(*section, "X轴惯性矩", p.GetIz(), "焊缝截面的绕X轴的惯性矩(cm^4)", kIz);
  AddNumber(*section, "Y轴惯性矩", p.GetIy(), "焊缝截面的绕Y轴的惯性矩(cm^4)", kIy);
  AddNumber(*section, "X轴抵抗矩1", p.GetWz1(), "焊缝截面的绕X轴的抵抗矩(上)(cm^3)", kWz1);
  AddNumber(*section, "X轴抵抗矩2", p.GetWz2(), "焊缝截面的绕X轴的抵抗矩(下)(cm^3)", kWz2);
  AddNumber(*section, "Y轴抵抗矩1", p.GetWy1(), "焊缝截面的绕Y轴的抵抗矩(上)(cm^3)", kWy1);
  AddNumber(*section, "Y轴抵抗矩2", p.GetWy2(), "焊缝截面的绕Y轴的抵抗矩(下)(cm^3)", kWy2);
  AddNumber(*section, "X面积矩", p.GetSs(), "焊缝截面的绕X轴的面积矩(cm^3)", kSs);
  AddNumber(*section, "Y面积矩", p.GetSsy(), "焊缝截面的绕Y轴的面积矩(cm^3)", kSsy);
  AddNumber(*section, "面积", p.GetArea(), "焊缝截面的截面积(cm^2)", kArea);
  AddChoice(*section, "截面翻转", p.GetRotated() ? "是" : "否", kYesNo, "焊缝截面是否需要翻转90度", kRotated);

  auto strength = Group("强度信息");
  AddReadOnly(*strength, "强度要求", o.GetStrengthOK(), "焊缝强度要求是否满足要求", kStrength);

  if (!SchemaLimited(o)) {
    auto loads = Group("焊缝承受荷载");
    AddNumber(*loads, "弯矩X(kN.m)", o.GetMX(), "焊缝承受的水平方向的弯矩(kN.m)", kMX);
    AddNumber(*loads, "弯矩Y(kN.m)", o.GetMY(), "焊缝承受的竖直方向的弯矩(kN.m)", kMY);
    AddNumber(*loads, "Vx(kN)", o.GetVX(), "焊缝承受的水平方向剪力(kN)", kVX);
    AddNumber(*loads, "Vy(kN)", o.GetVY(), "焊缝承受的竖直方向剪力(kN)", kVY);
    list.AddProperty(std::move(loads));
  }
  list.AddProperty(std::move(basic));
  list.AddProperty(std::move(section));
  list.AddProperty(std::move(strength));
  return true;
}

bool CWeldingNMVAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  switch (item.GetData()) {
    case kHf: return ValidateNumber(item, Rule::kAtLeast, 3);
    case kLengthVX: case kLengthVY: return ValidateNumber(item, Rule::kAtLeast, 10);
    case kMX: case kMY: case kVX: case kVY: return ValidateNumber(item, Rule::kNonNegative);
    default: return true;  // the section values are the user's
  }
}

void CWeldingNMVAdaptor::Apply(QUNWPropListEx&, CQUNPProp& item, QUNWeldingNMV& o) {
  const double v = item.GetNumber();
  QUNProfileBase* p = o.GetProfileBase();
  switch (item.GetData()) {
    case kHf: o.SetHf(v); break;
    case kLengthVX: o.SetLengthVX(v); break;
    case kLengthVY: o.SetLengthVY(v); break;
    case kMX: o.SetMX(v); break;
    case kMY: o.SetMY(v); break;
    case kVX: o.SetVX(v); break;
    case kVY: o.SetVY(v); break;
    default: break;
  }
  if (!p) return;
  switch (item.GetData()) {
    case kIz: p->SetIz(v); break;
    case kIy: p->SetIy(v); break;
    case kWz1: p->SetWz1(v); break;
    case kWz2: p->SetWz2(v); break;
    case kWy1: p->SetWy1(v); break;
    case kWy2: p->SetWy2(v); break;
    case kSs: p->SetSs(v); break;
    case kSsy: p->SetSsy(v); break;
    case kArea: p->SetArea(v); break;
    case kRotated: p->SetRotated(item.GetValueText() == "是" ? 1 : 0); break;
    default: break;
  }
}

void CWeldingNMVAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNWeldingNMV& o) {
  SetItem(list, kStrength, o.GetStrengthOK());
}

}  // namespace pylex::adaptors
