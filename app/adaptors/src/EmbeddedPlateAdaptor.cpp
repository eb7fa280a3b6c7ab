// The cast-in anchor plate: plate, anchor bars and concrete, the optional weld, the plate
// thickness check and the anchorage length, with the loads an unlimited schema leaves to the user;
// its inputs are the plate's field rows.
#include "pylexada/AnchorItems.h"
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNEmbeddingAnchorArea.h>

namespace pylex::adaptors {

using E = CEmArchorAreaAdaptor;

namespace {

constexpr const char* kAnchorageGroup = "锚固长度校核";

std::unique_ptr<CQUNPProp> AnchorageVerdict(QUNEmbeddingAnchorArea& o) {
  return Verdict("锚固要求", o, "AMJ_SALENLESS", "给定锚固长度是否满足计算和构造要求", E::kAnchorLengthOK);
}

}  // namespace

bool CEmArchorAreaAdaptor::Fill(QUNWPropListEx& list, QUNEmbeddingAnchorArea& o) {
  o.SetConcludeFullStrength(false);
  return CFieldAdaptorOf::Fill(list, o);
}

void CEmArchorAreaAdaptor::FillSpecial(PaneBuilder& pane, QUNEmbeddingAnchorArea& o) {
  constexpr const char* kPlate = "埋板特性";
  pane.Add(40, kPlate, std::make_unique<CAnchorProp>("安装位置", o.GetAnchorFixedMode(), "埋板的安装位置", kFixedMode));
  // A plate stored without its sketch gets one now and keeps it.
  if (!o.GetDrawing1()) new QUNEmbeddingAnchorAreaDrawing(&o);
  pane.Add(50, kPlate, member::SlideItem("埋件示意图", *o.GetDrawing1(), "预埋件示意图,使用按钮选择", kDrawing));
  pane.Verdict(440, "锚板厚度校验(弯矩距离:弯矩作用下的转动中心到支撑边距离)", "锚板厚度", o, "AMJ_MBTHICKLESS",
               "锚板厚度是否满足 t ≥ 0.6d 且 t ≥ b/8 的要求", kThicknessOK);
  if (o.GetCalSteelAnchorLength()) pane.Add(550, kAnchorageGroup, AnchorageVerdict(o));
  constexpr const char* kArea = "面积校核";
  pane.Verdict(610, kArea, "计算面积1", o, "AMJ_S1LESS", "按照规范计算", kArea1OK);
  pane.Verdict(620, kArea, "计算面积2", o, "AMJ_S2LESS", "按照规范计算", kArea2OK);
  pane.Verdict(630, kArea, "埋板尺寸", o, "AMJ_NFCLESS", "埋板尺寸是否满足要求", kMJPFOK);
  pane.Verdict(640, kArea, "焊缝强度", o, "AMJ_FHFLESS", "焊缝强度是否满足要求", kHFSOK);
}

void CEmArchorAreaAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNEmbeddingAnchorArea& o) {
  if (item.GetData() == kFixedMode) {
    o.SetAnchorFixedMode(AnchorMode(item));  // e1 takes edits by the mode
  } else if (item.GetData() == kDrawing) {
    if (QUNDrawingBase* drawing = o.GetDrawing1()) member::ApplySlideSelection(*drawing, item);
  }
}

void CEmArchorAreaAdaptor::AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNEmbeddingAnchorArea& o) {
  if (item.GetData() != kCalAnchorage) return;
  CQUNPProp* group = FindGroup(list, kAnchorageGroup);
  if (!group) return;
  group->RemoveSubItem(kAnchorLengthOK);
  // At the end: the rows the switch brings come in before it.
  if (o.GetCalSteelAnchorLength()) group->AddSubItem(AnchorageVerdict(o));
}

}  // namespace pylex::adaptors
