// The expansion gap between mullion ends and the water-tightness item: small building-physics
// items with a few inputs and one result, their inputs the objects' field rows.
#include "pylexada/KernelAdaptors.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNWallCheck.h>

namespace pylex::adaptors {

void CRetractileGapAdaptor::FillSpecial(PaneBuilder& pane, QUNRetractileGap& o) {
  pane.Verdict(100, "计算信息", "宽度要求", o, "PGAP_LESS", "伸缩缝宽度是否满足要求", kGapOK);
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
