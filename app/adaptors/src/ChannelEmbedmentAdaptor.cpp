// The cast-in channel with anchor bars and friction-type high-strength bolts: its inputs are the
// channel's field rows.
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNTroughEmbeddedInfo.h>

#include <algorithm>

namespace pylex::adaptors {

void CTroughEmbededAdaptor::FillSpecial(PaneBuilder& pane, QUNTroughEmbeddedInfo& o) {
  // A channel stored without its model or dimension drawing gets it now and keeps it.
  if (!o.GetDrawing1()) new QUNTroughAnchorModelDrawing(&o);
  // The new drawing is not held here, so its constructor must attach it to o: this call
  // dereferences GetDrawing1() without another check.
  pane.Add(340, "埋件参数",
           member::SlideItem("槽式埋件模型图", *o.GetDrawing1(), "槽式埋件模型示意图,使用按钮选择", kModelDrawing));
  if (!o.GetDrawing2()) new QUNTroughAnchorDimDrawing(&o);
  pane.Add(350, "埋件参数",
           member::SlideItem("槽式埋件尺寸图", *o.GetDrawing2(), "槽式埋件尺寸示意图,使用按钮选择", kDimDrawing));
  constexpr const char* kVerdicts = "槽式埋件强度计算";
  pane.Verdict(510, kVerdicts, "螺栓强度", o, "TROEMB_BOLTSTRENGTHLESS", "摩擦型高强度螺栓强度是否满足要求)", kBoltOK);
  pane.Verdict(520, kVerdicts, "混凝土承压强度", o, "TROEMB_CONCRETESTRENGTHLESS", "混凝土承压强度是否满足要求)",
               kConcreteOK);
  pane.Verdict(530, kVerdicts, "螺栓承压强度", o, "TROEMB_PFSTRENGTHLESS", "螺栓承压强度是否满足要求)", kBearingOK);
  pane.Verdict(540, kVerdicts, "锚筋强度", o, "TROEMB_ANCHORSTRENGTHLESS", "锚筋强度是否满足要求)", kSteelOK);
}

void CTroughEmbededAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNTroughEmbeddedInfo& o) {
  // An item with neither id leaves the pointer null and passes through without effect.
  QUNDrawingBase* drawing = item.GetData() == kModelDrawing ? o.GetDrawing1()
                            : item.GetData() == kDimDrawing ? o.GetDrawing2()
                                                            : nullptr;
  if (drawing) member::ApplySlideSelection(*drawing, item);
}

// A new material can drop the treatment in use from the permitted list. A treatment still listed
// is kept; otherwise the first entry replaces it, so with A and B permitted, a stored C becomes A.
void CTroughEmbededAdaptor::AfterApply(QUNWPropListEx&, CQUNPProp& item, QUNTroughEmbeddedInfo& o) {
  if (item.GetData() != kMaterial) return;
  const std::vector<std::string> treatments = QUNTroughEmbeddedInfo::ContactTreatments(o.GetComponentMaterial());
  // The empty test must come first: front() on an empty vector is undefined, and without a list
  // the stored treatment stays.
  if (!treatments.empty() &&
      std::find(treatments.begin(), treatments.end(), o.GetContactsTreatment()) == treatments.end())
    o.SetContactsTreatment(treatments.front());
}

void CTroughEmbededAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNTroughEmbeddedInfo& o) {
  // These are the four ids FillSpecial gives its verdicts; one added there needs its id here to be
  // refreshed by this method. An id that yields no verdict item is skipped.
  for (const std::uintptr_t id : {kSteelOK, kBoltOK, kConcreteOK, kBearingOK})
    if (auto* verdict = dynamic_cast<CVerdictProp*>(list.FindItemByData(id))) verdict->Refresh(o);
}

}  // namespace pylex::adaptors
