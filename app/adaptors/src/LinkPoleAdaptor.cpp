// The end-connected member (a bar checked for strength and deflection under the forces at its
// connected end) and the stability factor of a member's section.
#include <calccore/FieldPane.h>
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

}  // namespace

bool CLinkPoleAdaptor::Fill(QUNWPropListEx& list, QUNLinkPole& o) {
  auto data = Group("相关数据");
  AddListChoice(*data, "构件材料", o.GetMaterial(), calccore::kSectionMaterialList, "当前连接构件的材料类别",
                kMaterial);
  AddNumber(*data, "VY作用距离(m)", o.GetDistOfVY(), "Y方向剪力作用点到构件连接端部距离(m)", kDistVY);
  AddNumber(*data, "VX作用距离(m)", o.GetDistOfVX(), "X方向剪力作用点到构件连接端部距离(m)", kDistVX);
  if (!o.GetProfileBase()) new QUNProfileOfLinkPole(&o, "端接构件断面图");  // owned by the member from now on
  auto section = Group("杆件型材特性");
  if (QUNProfileBase* p = o.GetProfileBase()) member::AddProfileItems(*section, *p, kProfileIds, "杆件", "cm");
  auto results = Group("强度数据");
  AddVerdict(*results, "强度要求", o, "LINKPOLE_StrengthOK", "构件在当前荷载作用下是否满足强度要求", kStrengthOK);
  AddVerdict(*results, "挠度要求", o, "LINKPOLE_DispOK", "构件在当前荷载作用下是否满足挠度要求", kDispOK);

  if (!SchemaLimited(o)) {
    auto loads = Group("端接构件承受荷载");
    AddNumber(*loads, "弯矩X(kN.m)", o.GetMX(), "构件端部承受的水平方向的弯矩(kN.m)", kMX);
    AddNumber(*loads, "弯矩Y(kN.m)", o.GetMY(), "构件端部承受的竖直方向的弯矩(kN.m)", kMY);
    AddNumber(*loads, "Vx(kN)", o.GetVX(), "构件端部承受的水平方向剪力(kN)", kVX);
    AddNumber(*loads, "Vy(kN)", o.GetVY(), "构件端部承受的竖直方向剪力(kN)", kVY);
    AddNumber(*loads, "N(kN)", o.GetN(), "构件端部承受的轴力(kN)", kN);
    list.AddProperty(std::move(loads));
  }
  list.AddProperty(std::move(data));
  list.AddProperty(std::move(section));
  list.AddProperty(std::move(results));
  return true;
}

bool CLinkPoleAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  if (member::IsProfileNumber(kProfileIds, item.GetData())) return ValidateNumber(item, Rule::kPositive);
  switch (item.GetData()) {
    case kDistVX:
    case kDistVY: return ValidateNumber(item, Rule::kPositive) && item.GetNumber() > 0.001;
    case kVX:
    case kVY:
    case kMX:
    case kMY: return ValidateNumber(item, Rule::kNonNegative);
    default: return true;
  }
}

void CLinkPoleAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNLinkPole& o) {
  if (QUNProfileBase* p = o.GetProfileBase(); p && member::ApplyProfileEdit(*p, kProfileIds, item.GetData(), item))
    return;
  if (QUNProfileBase* p = o.GetProfileBase(); p && item.GetData() == kProfileIds[0]) {
    member::ApplyProfileSelection(list, *p, kProfileIds, item);
    return;
  }
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kMaterial: o.SetMaterial(item.GetValueText()); break;
    case kDistVX: o.SetDistOfVX(v); break;
    case kDistVY: o.SetDistOfVY(v); break;
    case kVX: o.SetVX(v); break;
    case kVY: o.SetVY(v); break;
    case kMX: o.SetMX(v); break;
    case kMY: o.SetMY(v); break;
    case kN: o.SetN(v); break;
    default: break;
  }
}

bool CStabFactorInfoAdaptor::Fill(QUNWPropListEx& list, QUNStabilityFactor& o) {
  auto physical = Group("物理特性");
  AddNumber(*physical, "X计算长度", o.GetLx(), "X方向计算长度(m)", kLx);
  AddNumber(*physical, "Y计算长度", o.GetLy(), "Y方向计算长度(m)", kLy);
  AddChoice(*physical, "断面类型", o.GetSecType(), Options(QUNGlobalInfos::GetPoleSectionTypeArray()), "截面的类型",
            kSecType);
  if (!o.GetProfileBase()) new QUNStabFactorProfile(&o, "未定义构件断面");  // owned by the object from now on
  auto section = Group("构件型材特性");
  if (QUNProfileBase* p = o.GetProfileBase()) member::AddProfileItems(*section, *p, kStabProfileIds, "构件");
  auto result = Group("构件稳定系数");
  AddReadOnly(*result, "稳定系数", Rounded(o.GetCalcStabFactor(), 3), "当前构件的稳定系数", kFactor);
  list.AddProperty(std::move(physical));
  list.AddProperty(std::move(section));
  list.AddProperty(std::move(result));
  return true;
}

bool CStabFactorInfoAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  const bool positive =
      member::IsProfileNumber(kStabProfileIds, item.GetData()) || item.GetData() == kLx || item.GetData() == kLy;
  return positive ? ValidateNumber(item, Rule::kPositive) : true;
}

void CStabFactorInfoAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNStabilityFactor& o) {
  if (QUNProfileBase* p = o.GetProfileBase(); p && member::ApplyProfileEdit(*p, kStabProfileIds, item.GetData(), item))
    return;
  if (QUNProfileBase* p = o.GetProfileBase(); p && item.GetData() == kStabProfileIds[0]) {
    member::ApplyProfileSelection(list, *p, kStabProfileIds, item);
    return;
  }
  switch (item.GetData()) {
    case kLx: o.SetLx(item.GetNumber()); break;
    case kLy: o.SetLy(item.GetNumber()); break;
    case kSecType: o.SetSecType(item.GetValueText()); break;
    default: break;
  }
}

void CStabFactorInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNStabilityFactor& o) {
  SetItem(list, kFactor, Rounded(o.GetCalcStabFactor(), 3));
}

}  // namespace pylex::adaptors
