// The load object of a check point: elevation, importance, dead weight, the wind shape
// coefficients (given, or derived from the position on the building) and the subordinate areas,
// all of them the load object's field rows. The derived coefficients are read back after the
// object is solved, so the greyed items show what the calculation just used.
#include "pylexada/KernelAdaptors.h"

#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNMembers.h>

namespace pylex::adaptors {

const std::vector<std::string>& CLoadInfoAdaptor::AreaSources() {
  static const std::vector<std::string> sources{"按立柱、横梁尺寸计算", "输入值"};
  return sources;
}

const std::vector<std::string>& CLoadInfoAdaptor::WeightSources() {
  static const std::vector<std::string> sources{"按玻璃厚度计算", "输入值"};
  return sources;
}

void CLoadInfoAdaptor::FillSpecial(PaneBuilder& pane, QUNLoadInfo& o) {
  if (o.GlassWrites()) {
    auto* source = pane.Add(40, "结构荷载信息",
                            std::make_unique<CQUNPProp>(
                                CQUNPProp::kChoice, "幕墙构件自重取值", WeightSources()[o.GetGivenBaseWeight() ? 1 : 0],
                                "幕墙构件自重由玻璃厚度算出(γg·t),或者使用输入值(玻璃修改后保持不变)", kWeightSource));
    source->SetOptions(WeightSources());
    source->AllowEdit(false);
  }
  if (o.MembersWrite() && (o.GetHasPoleArea() || o.GetHasBeamArea())) {
    auto* source = pane.Add(
        220, "其它信息",
        std::make_unique<CQUNPProp>(
            CQUNPProp::kChoice, "从属面积取值", AreaSources()[o.GetAutoChangeArea() ? 0 : 1],
            "从属面积由立柱分格宽度和层高、横梁长度和上下分格高算出,或者使用输入值(构件修改后保持不变)", kAreaSource));
    source->SetOptions(AreaSources());
    source->AllowEdit(false);
  }
}

void CLoadInfoAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNLoadInfo& o) {
  if (item.GetData() == kAreaSource) o.SetAutoChangeArea(item.GetValueText() == AreaSources()[0]);
  else if (item.GetData() == kWeightSource) o.SetGivenBaseWeight(item.GetValueText() == WeightSources()[1]);
  else return;
  // Back to the derived values: the members' own, written in at once (the rows show them).
  calccore::UpdateDerivedLoads(o.GetQUNWallCheck());
}

void CLoadInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNLoadInfo& o) {
  if (o.GetGivenShapeCoef()) return;
  if (list.FindItemByData(kGivenP)) {
    const double p = o.GetCurrentShapeCoefP();
    SetItem(list, kGivenP, p);
    o.SetShapeCoefP(p);
  }
  if (list.FindItemByData(kGivenN)) {
    const double n = o.GetCurrentShapeCoefN();
    SetItem(list, kGivenN, n);
    o.SetShapeCoefN(n);
  }
}

}  // namespace pylex::adaptors
