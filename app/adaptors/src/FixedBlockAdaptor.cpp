// The clamp block that presses a panel onto its frame and the setting block a pane stands on:
// their inputs are their field rows.
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNFixedBlock.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNHoldingBlock.h>

namespace pylex::adaptors {

void CFixedBlockInfoAdaptor::FillSpecial(PaneBuilder& pane, QUNFixedBlock& o) {
  // The sketch is the clamp's first drawing; a clamp without one gets it now and keeps it.
  if (!o.GetDrawing1()) new QUNFixedBlockDrawing(&o);
  if (QUNDrawingBase* drawing = o.GetDrawing1())
    pane.Add(260, "压块连接作用信息",
             member::SlideItem("压块示意图", *drawing, "确定压块作用示意图,使用按钮选择", kDrawing));
  constexpr const char* kStrength = "压块强度设计";
  pane.Verdict(310, kStrength, "承载力要求", o, "FIXEDBLK_STRENGTHLESS", "截面是否满足承载力要求", kStrengthOK);
  pane.Verdict(320, kStrength, "刚度要求", o, "FIXEDBLK_HARDNESSLESS", "截面是否满足刚度要求", kHardnessOK);
  pane.Verdict(330, kStrength, "螺栓抗拉强度", o, "FIXEDBLK_BOLTSTRLESS", "螺栓是否满足要求", kBoltOK);
}

void CFixedBlockInfoAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNFixedBlock& o) {
  if (item.GetData() != kDrawing) return;
  if (QUNDrawingBase* drawing = o.GetDrawing1()) member::ApplySlideSelection(*drawing, item);
}

// ---- the glass setting block: its inputs are the block's field rows

void CHoldingBlockAdaptor::FillSpecial(PaneBuilder& pane, QUNHoldingBlock& o) {
  if (o.IsPaneWeightFromGlass())
    pane.Result(210, "托块荷载", "玻璃重力标准值G(kN)", o.GetPaneWeight(), 3,
                "取自本计算点的玻璃: 宽×高×玻璃总厚×γg; 修改玻璃即改变此值", kG);
  constexpr const char* kVerdicts = "托块强度设计";
  const std::string p = o.GetPrefixText();
  pane.Verdict(310, kVerdicts, "托块截面强度", o, p + "STRENGTHOK", "托块截面强度是否满足要求", kStrengthOK);
  pane.Verdict(320, kVerdicts, "托块局部承压", o, p + "FPSTRENGTHOK", "托块局部承压是否满足要求", kBearingOK);
  pane.Verdict(330, kVerdicts, "铆钉抗拉强度", o, p + "MDSTRENGTHOK", "铆钉抗拉强度是否满足要求", kRivetPullOK);
  pane.Verdict(340, kVerdicts, "铆钉抗剪及拉剪", o, p + "MDSHEAROK", "铆钉抗剪及拉剪共同作用是否满足要求",
               kRivetShearOK);
}

void CHoldingBlockAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNHoldingBlock& o) {
  if (o.IsPaneWeightFromGlass()) SetItem(list, kG, o.GetPaneWeight());
}

}  // namespace pylex::adaptors
