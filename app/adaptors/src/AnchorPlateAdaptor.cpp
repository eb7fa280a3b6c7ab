// The post-installed anchor plate with through bolts: its inputs are the plate's field rows.
#include "pylexada/AnchorItems.h"
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNDrawingBase.h>

#include <cstdio>

namespace pylex::adaptors {

void CBoltAnchorAdaptor::FillSpecial(PaneBuilder& pane, QUNBoltAnchorNMV& o) {
  constexpr const char* kPlace = "安装及锚栓排布";
  pane.Add(230, kPlace,
           std::make_unique<CAnchorProp>("安装位置", o.GetAnchorFixedMode(), "埋板的安装位置", kFixedMode));
  // A plate stored without its sketch gets one now and keeps it.
  if (!o.GetDrawing1()) new QUNBoltAnchorDrawing(&o);
  pane.Add(260, kPlace, member::SlideItem("埋件示意图", *o.GetDrawing1(), "后置埋件示意图,使用按钮选择", kDrawing));
  pane.Add(270, kPlace,
           std::make_unique<CProp_BoltAnchorLayout>("锚栓排布设置", o.GetBoltAnchorLayoutNMV(),
                                                    "锚栓排布设置,使用按钮选择", kLayout));
  constexpr const char* kVerdicts = "锚栓强度";
  pane.Verdict(410, kVerdicts, "锚栓强度", o, "BOLTANR_Strength", "锚栓强度是否满足要求", kStrength);
  pane.Verdict(420, kVerdicts, "锚栓拉拔承载力", o, "BOLTANR_StrengthV", "锚栓拉拔强度是否满足要求", kStrengthV);
  // The concrete grade's check: the plate's compressed part on the concrete.
  pane.Verdict(430, kVerdicts, "混凝土承压", o, "BOLTANR_ConLESS", "底板受压区混凝土承压是否满足要求", kConcreteOK);
}

bool CBoltAnchorAdaptor::ValidateSpecial(QUNWPropListEx&, CQUNPProp& item, QUNBoltAnchorNMV& o) {
  if (item.GetKind() != CQUNPProp::kNumber) return true;
  const double v = item.GetNumber();
  char why[160];
  switch (item.GetData()) {
    case kD:
      std::snprintf(why, sizeof why, "锚栓直径 %g mm 大于锚栓孔径 %g mm，锚栓放不进孔内", v, o.GetD0());
      return v <= o.GetD0() || Refuse(item, why);
    case kD0:
      std::snprintf(why, sizeof why, "锚栓孔径 %g mm 小于锚栓直径 %g mm，锚栓放不进孔内", v, o.GetD());
      return v >= o.GetD() || Refuse(item, why);
    case kLength:
    case kWidth: {
      // The bolts stay where the layout puts them: a plate they no longer fit on is refused.
      const QUNBoltAnchorLayoutNMV* layout = o.GetBoltAnchorLayoutNMV();
      const std::string misfit = layout ? layout->Misfit(item.GetData() == kLength ? v : o.GetLength(),
                                                         item.GetData() == kWidth ? v : o.GetWidth())
                                        : std::string();
      return misfit.empty() || Refuse(item, misfit + "，请先修改锚栓排布");
    }
    default: return true;
  }
}

void CBoltAnchorAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNBoltAnchorNMV& o) {
  switch (item.GetData()) {
    case kFixedMode: o.SetAnchorFixedMode(AnchorMode(item)); break;  // e1 takes edits by the mode
    case kDrawing:
      if (QUNDrawingBase* drawing = o.GetDrawing1()) member::ApplySlideSelection(*drawing, item);
      break;
    default: break;  // the layout was written by its dialog
  }
}

}  // namespace pylex::adaptors
