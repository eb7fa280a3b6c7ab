// The expansion gap between mullion ends and the water-tightness item: small building-physics
// items with a few inputs and one result.
#include "pylexada/KernelAdaptors.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNWallCheck.h>

namespace pylex::adaptors {

bool CRetractileGapAdaptor::Fill(QUNWPropListEx& list, QUNRetractileGap& o) {
  auto basic = Group("伸缩缝基本信息");
  AddNumber(*basic, "立柱长度(m)", o.GetPoleLength(), "立柱长度(m)", kPoleLength);
  AddNumber(*basic, "伸缩调整系数", o.GetAdjustRatio(), "伸缩缝调整系数,小于或等于1", kAdjustRatio);
  AddNumber(*basic, "施工误差(mm)", o.GetConstructError(), "施工误差(mm)", kConstructError);
  AddNumber(*basic, "结构压缩变形(mm)", o.GetBuildingError(), "主体结构的轴向压缩变形(mm)", kBuildingError);
  AddNumber(*basic, "伸缩缝宽度(mm)", o.GetRealGap(), "实际伸缩缝宽度(mm),不小于15mm", kRealGap);
  auto calc = Group("计算信息");
  AddVerdict(*calc, "宽度要求", o, "PGAP_LESS", "伸缩缝宽度是否满足要求", kGapOK);
  list.AddProperty(std::move(basic));
  list.AddProperty(std::move(calc));
  return true;
}

bool CRetractileGapAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  switch (item.GetData()) {
    case kPoleLength: return ValidateNumber(item, Rule::kAtLeast, 1);
    case kBuildingError:
    case kConstructError: return ValidateNumber(item, Rule::kNonNegative);
    case kAdjustRatio: return ValidateNumber(item, Rule::kPositive) && item.GetNumber() <= 1;
    case kRealGap: return ValidateNumber(item, Rule::kAtLeast, 15);
    default: return true;
  }
}

void CRetractileGapAdaptor::Apply(QUNWPropListEx&, CQUNPProp& item, QUNRetractileGap& o) {
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kPoleLength: o.SetPoleLength(v); break;
    case kBuildingError: o.SetBuildingError(v); break;
    case kConstructError: o.SetConstructError(v); break;
    case kAdjustRatio: o.SetAdjustRatio(v); break;
    case kRealGap: o.SetRealGap(v); break;
    default: break;
  }
}

bool CWaterSealInfoAdaptor::Fill(QUNWPropListEx& list, QUNWaterSealInfo& o) {
  auto inputs = Group("性能参数");
  AddNumber(*inputs, "风力系数", o.GetRatioC(), "风力系数,一般可取1.2", kRatioC);
  if (!SchemaLimited(o))
    AddNumber(*inputs, "标高(m)", o.GetElevation(), "强度校核位置的结构标高 (米)", kElevation);
  auto result = Group("水密性能");
  AddReadOnly(*result, "水密性指标(Pa)", Rounded(o.GetCalcSealValue(), 0), "当前风压条件计算的水密性能指标值(Pa)", kSealValue);
  list.AddProperty(std::move(inputs));
  list.AddProperty(std::move(result));
  return true;
}

bool CWaterSealInfoAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  return item.GetData() == kElevation || item.GetData() == kRatioC ? ValidateNumber(item, Rule::kPositive) : true;
}

void CWaterSealInfoAdaptor::Apply(QUNWPropListEx&, CQUNPProp& item, QUNWaterSealInfo& o) {
  if (item.GetData() == kElevation) o.SetElevation(item.GetNumber());
  if (item.GetData() == kRatioC) o.SetRatioC(item.GetNumber());
}

void CWaterSealInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNWaterSealInfo& o) {
  SetItem(list, kSealValue, Rounded(o.GetCalcSealValue(), 0));
}

}  // namespace pylex::adaptors
