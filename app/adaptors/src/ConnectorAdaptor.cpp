// The connectors: transom to mullion, mullion to the structure; their inputs are the brackets'
// field rows.
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNConnectors.h>
#include <calccore/QUNDrawingBase.h>

namespace pylex::adaptors {

void CSubConnectorAdaptor::FillSpecial(PaneBuilder& pane, QUNConnectorOfBeam& o) {
  // A connector stored without its sketch gets one now and keeps it.
  if (!o.GetDrawing1()) new QUNBeamConnectorDrawing(&o);
  // Creating the sketch above must also attach it to o, since GetDrawing1() is dereferenced here
  // with no second test.
  pane.Add(30, "连接角码特性",
           member::SlideItem("连接件示意图", *o.GetDrawing1(), "横梁连接示意图,使用按钮选择", kDrawing));
  constexpr const char* kCalc = "计算信息";
  pane.Verdict(210, kCalc, "横梁局部承压能力", o, "BEAMCON_NVHPLESS", "横梁局部承压能力是否满足要求", kBeamPOK);
  // kPolePOK marks the bracket's bearing verdict, as the label shows; the transom's own is
  // kBeamPOK.
  pane.Verdict(220, kCalc, "角码局部承压能力", o, "BEAMCON_NHGLESS", "角码局部承压能力是否满足要求", kPolePOK);
  pane.Verdict(230, kCalc, "螺栓数量", o, "BEAMCON_NHBNUMLESS", "螺栓数量是否满足计算要求", kBoltNumOK);
  pane.Verdict(240, kCalc, "构造要求", o, "BEAMCON_NHJGZLESS", "当前设置是否满足构造要求", kGZOK);
}

void CSubConnectorAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNConnectorOfBeam& o) {
  if (item.GetData() != kDrawing) return;
  // Unlike FillSpecial, this creates no sketch: a connector without one ignores the choice.
  if (QUNDrawingBase* drawing = o.GetDrawing1()) member::ApplySlideSelection(*drawing, item);
}

// Only verdicts are added here, with no sketch to create. The group title and the numbers 210 to
// 240 match the transom connector's, but the keys begin with STRCON instead of BEAMCON.
void CMConnectorAdaptor::FillSpecial(PaneBuilder& pane, QUNConnectorOfStruct& o) {
  constexpr const char* kCalc = "计算信息";
  pane.Verdict(210, kCalc, "立柱局部承压能力", o, "STRCON_NVLPLESS", "立柱局部承压能力是否满足要求", kLZPFOK);
  pane.Verdict(220, kCalc, "角码局部承压能力", o, "STRCON_NVJPLESS", "角码局部承压能力是否满足要求", kJMPFOK);
  pane.Verdict(230, kCalc, "螺栓数量", o, "STRCON_NVBNUMLESS", "螺栓数量是否满足计算要求", kBoltNumOK);
  pane.Verdict(240, kCalc, "构造要求", o, "STRCON_NVJGZLESS", "当前设置是否满足构造要求", kGZOK);
}

}  // namespace pylex::adaptors
