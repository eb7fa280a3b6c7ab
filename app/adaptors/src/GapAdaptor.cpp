// The expansion gap between mullion ends and the water-tightness item: small building-physics
// items with a few inputs and one result, their inputs the objects' field rows.
#include "pylexada/KernelAdaptors.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNWallCheck.h>

namespace pylex::adaptors {

void CRetractileGapAdaptor::FillSpecial(PaneBuilder& pane, QUNRetractileGap& o) {
  pane.Verdict(100, "计算信息", "宽度要求", o, "PGAP_LESS", "伸缩缝宽度是否满足要求", kGapOK);
}

void CWaterSealInfoAdaptor::FillSpecial(PaneBuilder& pane, QUNWaterSealInfo& o) {
  pane.ReadOnly(100, "水密性能", "水密性指标", Rounded(o.GetCalcSealValue(), 0), "当前风压条件计算的水密性能指标值(Pa)",
                kSealValue)
      ->SetUnit("Pa");
}

void CWaterSealInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNWaterSealInfo& o) {
  SetItem(list, kSealValue, Rounded(o.GetCalcSealValue(), 0));
}

}  // namespace pylex::adaptors
