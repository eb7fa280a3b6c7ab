// The post-installed anchor plate with through bolts.
#include <calccore/FieldPane.h>
#include "pylexada/AnchorItems.h"
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlobalInfos.h>

#include <cstdio>

namespace pylex::adaptors {

bool CBoltAnchorAdaptor::Fill(QUNWPropListEx& list, QUNBoltAnchorNMV& o) {
  auto bolt = Group("锚栓特性");
  auto* d = AddNumber(*bolt, "锚栓直径", o.GetD(), "锚栓直径大小", kD);
  SetOptions(*d, Options(QUNGlobalInfos::GetBoltDiameterArray()));  // typed values are taken too
  AddNumber(*bolt, "锚栓孔径", o.GetD0(), "锚板上锚栓孔径大小", kD0);

  auto plate = Group("受力及连接板特性");
  AddNumber(*plate, "埋板厚(mm)", o.GetTopThickness(), "锚栓连接埋板厚度", kTopThickness);
  AddListChoice(*plate, "混凝土级别", o.GetConcreteLevel(), calccore::kConcreteList, "底部混凝土级别", kConcrete);

  auto place = Group("安装及锚栓排布");
  AddNumber(*place, "底板长度(mm)", o.GetLength(), "锚栓排布板长度", kLength);
  AddNumber(*place, "底板宽度(mm)", o.GetWidth(), "锚栓排布板宽度", kWidth);
  place->AddSubItem(std::make_unique<CAnchorProp>("安装位置", o.GetAnchorFixedMode(), "埋板的安装位置", kFixedMode));
  AddNumber(*place, "作用点到埋板中心距离e1(mm)", o.GetE1(), "作用点到埋板中心距离e1(mm)", kE1)
      ->Enable(o.GetAnchorFixedMode() != 0);
  AddNumber(*place, "作用点到混凝土面距离e2(mm)", o.GetE2(), "作用点到混凝土面距离e2(mm)", kE2);
  // A plate stored without its sketch gets one now and keeps it.
  if (!o.GetDrawing1()) new QUNBoltAnchorDrawing(&o);
  place->AddSubItem(member::SlideItem("埋件示意图", *o.GetDrawing1(), "后置埋件示意图,使用按钮选择", kDrawing));
  place->AddSubItem(std::make_unique<CProp_BoltAnchorLayout>("锚栓排布设置", o.GetBoltAnchorLayoutNMV(),
                                                            "锚栓排布设置,使用按钮选择", kLayout));

  // The tested pull-out force bounds the most loaded bolt's tension (the book's 锚栓拉拔承载力).
  auto pull = Group("锚栓拉拔承载力");
  AddNumber(*pull, "试验拉拔力(kN)", o.GetNt(), "锚栓实际拉拔力大小(kN)", kNt);

  auto verdicts = Group("锚栓强度");
  AddVerdict(*verdicts, "锚栓强度", o, "BOLTANR_Strength", "锚栓强度是否满足要求", kStrength);
  AddVerdict(*verdicts, "锚栓拉拔承载力", o, "BOLTANR_StrengthV", "锚栓拉拔强度是否满足要求", kStrengthV);
  // The concrete grade's check: the plate's compressed part on the concrete.
  AddVerdict(*verdicts, "混凝土承压", o, "BOLTANR_ConLESS", "底板受压区混凝土承压是否满足要求", kConcreteOK);

  // Where the wall's schema brings no mullion reactions (独立计算条目) the forces are the user's.
  if (!SchemaLimited(o)) {
    auto needed = Group("相关必需信息");
    AddNumber(*needed, "竖向集中力(kN)", o.GetForceNv(), "作用于锚板的竖向集中力(剪力)设计值(kN)", kForceNv);
    AddNumber(*needed, "水平集中力(kN)", o.GetForceQv(), "垂直于锚板的水平集中力(法向力)设计值(kN)", kForceQv);
    list.AddProperty(std::move(needed));
  }
  list.AddProperty(std::move(bolt));
  list.AddProperty(std::move(plate));
  list.AddProperty(std::move(place));
  list.AddProperty(std::move(pull));
  list.AddProperty(std::move(verdicts));
  return true;
}

bool CBoltAnchorAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  auto* o = Current();
  if (!o || item.GetKind() != CQUNPProp::kNumber) return true;
  const double v = item.GetNumber();
  char why[160];
  switch (item.GetData()) {
    case kD:
      std::snprintf(why, sizeof why, "锚栓直径 %g mm 大于锚栓孔径 %g mm，锚栓放不进孔内", v, o->GetD0());
      return Require(item, v >= 3, "应不小于3 mm") && (v <= o->GetD0() || Refuse(item, why));
    case kD0:
      std::snprintf(why, sizeof why, "锚栓孔径 %g mm 小于锚栓直径 %g mm，锚栓放不进孔内", v, o->GetD());
      return Require(item, v >= 3, "应不小于3 mm") && (v >= o->GetD() || Refuse(item, why));
    case kLength:
    case kWidth: {
      if (!Require(item, v >= 50, "应不小于50 mm")) return false;
      // The bolts stay where the layout puts them: a plate they no longer fit on is refused.
      const QUNBoltAnchorLayoutNMV* layout = o->GetBoltAnchorLayoutNMV();
      const std::string misfit = layout ? layout->Misfit(item.GetData() == kLength ? v : o->GetLength(),
                                                          item.GetData() == kWidth ? v : o->GetWidth())
                                        : std::string();
      return misfit.empty() || Refuse(item, misfit + "，请先修改锚栓排布");
    }
    case kTopThickness: return Require(item, v >= 5, "应不小于5 mm");
    case kNt: return Require(item, v >= 1, "应不小于1 kN");
    case kE1: case kE2: case kForceNv: case kForceQv: return ValidateNumber(item, Rule::kNonNegative);
    default: return true;
  }
}

void CBoltAnchorAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNBoltAnchorNMV& o) {
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kD: o.SetD(v); break;
    case kLength: o.SetLength(v); break;  // the layout stays (ValidateItemData saw it fits)
    case kWidth: o.SetWidth(v); break;
    case kTopThickness: o.SetTopThickness(v); break;
    case kConcrete: o.SetConcreteLevel(item.GetValueText()); break;
    case kD0: o.SetD0(v); break;
    case kNt: o.SetNt(v); break;
    case kFixedMode:
      o.SetAnchorFixedMode(AnchorMode(item));
      if (CQUNPProp* e1 = list.FindItemByData(kE1)) e1->Enable(o.GetAnchorFixedMode() != 0);
      break;
    case kE1: o.SetE1(v); break;
    case kE2: o.SetE2(v); break;
    case kForceNv: o.SetForceNv(v); break;
    case kForceQv: o.SetForceQv(v); break;
    case kDrawing:
      if (QUNDrawingBase* drawing = o.GetDrawing1()) member::ApplySlideSelection(*drawing, item);
      break;
    default: break;  // the layout was written by its dialog
  }
}

}  // namespace pylex::adaptors
