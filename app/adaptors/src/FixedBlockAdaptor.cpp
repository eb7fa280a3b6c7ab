// The clamp block that presses a panel onto its frame.
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNFixedBlock.h>
#include <calccore/QUNGlobalInfos.h>

namespace pylex::adaptors {

namespace {

const std::vector<std::string> kNoYes{"否", "是"};

void AddSupportDist(CQUNPProp& group, const QUNFixedBlock& o) {
  AddNumber(group, "支点距离(mm)", o.GetSupportDist(), "支点到螺栓孔中心距离(mm)",
            CFixedBlockInfoAdaptor::kSupportDist);
}

}  // namespace

bool CFixedBlockInfoAdaptor::Fill(QUNWPropListEx& list, QUNFixedBlock& o) {
  auto physical = Group("压块物理特性");
  AddChoice(*physical, "压块材料", o.GetMaterial(), SlotMaterialNames(), "压块的材料类别",
            kMaterial);
  AddNumber(*physical, "压块长度(mm)", o.GetLength(), "压块的长度(mm)", kLength);
  AddNumber(*physical, "压块宽度(mm)", o.GetWidth(), "压块的宽度(mm)", kWidth);
  AddNumber(*physical, "压块厚度(mm)", o.GetThickness(), "压块的厚度(mm)", kThickness);

  auto bolts = Group("连接螺栓信息");
  AddChoice(*bolts, "连接螺栓直径(mm)", CQUNPProp::FormatDouble(o.GetBoltDiameter()),
            Options(QUNGlobalInfos::GetBoltDiameterArray()), "与压块连接的螺栓直径(mm)", kBoltDiameter);
  AddChoice(*bolts, "连接螺栓材质", o.GetBoltMaterial(), BoltNames(), "与压块连接的螺栓材质", kBoltMaterial);
  AddNumber(*bolts, "连接螺栓数量", o.GetBoltNumber(), "与压块连接的螺栓数量", kBoltNumber);

  // The sketch is the clamp's first drawing; a clamp without one gets it now and keeps it.
  if (!o.GetDrawing1()) new QUNFixedBlockDrawing(&o);
  auto action = Group("压块连接作用信息");
  AddNumber(*action, "压板安装间距", o.GetBlockDist(), "幕墙板块上压板安装间距(mm)", kBlockDist);
  AddNumber(*action, "连接压板数量", o.GetBlockNumber(), "最不利幕墙板块上连接压板数量", kBlockNumber);
  AddNumber(*action, "抵抗矩折减系数", o.GetRatioW(), "压块抵抗矩折减系数", kRatioW);
  AddNumber(*action, "强度计算安全系数", o.GetSafetyRatio(), "压块强度计算安全系数", kSafetyRatio);
  AddChoice(*action, "是否双面压块", o.GetDoubleForce() ? "是" : "否", kNoYes, "是否双面压块", kDoubleForce);
  if (QUNDrawingBase* drawing = o.GetDrawing1())
    action->AddSubItem(member::SlideItem("压块示意图", *drawing, "确定压块作用示意图,使用按钮选择", kDrawing));
  AddNumber(*action, "作用点距离(mm)", o.GetForceDist(), "力作用点到螺栓孔中心距离(mm)", kForceDist);
  if (!o.GetDoubleForce()) AddSupportDist(*action, o);

  auto strength = Group("压块强度设计");
  AddVerdict(*strength, "承载力要求", o, "FIXEDBLK_STRENGTHLESS", "截面是否满足承载力要求", kStrengthOK);
  AddVerdict(*strength, "刚度要求", o, "FIXEDBLK_HARDNESSLESS", "截面是否满足刚度要求", kHardnessOK);
  AddVerdict(*strength, "螺栓抗拉强度", o, "FIXEDBLK_BOLTSTRLESS", "螺栓是否满足要求", kBoltOK);

  list.AddProperty(std::move(physical));
  list.AddProperty(std::move(bolts));
  list.AddProperty(std::move(action));
  list.AddProperty(std::move(strength));
  return true;
}

bool CFixedBlockInfoAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  QUNFixedBlock* o = Current();
  if (!o) return true;
  const bool number = item.GetKind() == CQUNPProp::kNumber;
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kLength: case kWidth: case kThickness: return ValidateNumber(item, Rule::kPositive);
    // Counts are whole: a typed fraction is refused rather than cut off.
    case kBoltNumber: return WholeAtLeast(item, 1);
    case kBlockNumber: return WholeAtLeast(item, 4);
    case kBlockDist: return WholeAtLeast(item, 50);
    case kRatioW: return !number || (v > 0 && v <= 1);
    // A lever arm lies within the clamp.
    case kForceDist: case kSupportDist: return !number || (v > 0 && v < o->GetLength());
    case kSafetyRatio: return ValidateNumber(item, Rule::kAtLeast, 1);
    default: return true;
  }
}

void CFixedBlockInfoAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNFixedBlock& o) {
  const std::string text = item.GetValueText();
  const double v = NumberOf(item);
  switch (item.GetData()) {
    case kLength: o.SetLength(v); break;
    case kWidth: o.SetWidth(v); break;
    case kThickness: o.SetThickness(v); break;
    case kMaterial: o.SetMaterial(text); break;
    case kBoltNumber: o.SetBoltNumber(static_cast<int>(v)); break;
    case kBoltDiameter: o.SetBoltDiameter(v); break;
    case kBlockNumber: o.SetBlockNumber(static_cast<int>(v)); break;
    case kRatioW: o.SetRatioW(v); break;
    case kDoubleForce: {
      o.SetDoubleForce(text == "是");
      // The support distance is shown exactly while the clamp is one-sided, and once.
      CQUNPProp* group = item.GetParent();
      if (!group) break;
      if (o.GetDoubleForce()) group->RemoveSubItem(kSupportDist);
      else if (!list.FindItemByData(kSupportDist)) AddSupportDist(*group, o);
      break;
    }
    case kForceDist: o.SetForceDist(v); break;
    case kSupportDist: o.SetSupportDist(v); break;
    case kSafetyRatio: o.SetSafetyRatio(v); break;
    case kBlockDist:
      o.SetBlockDist(static_cast<int>(v));
      SetItem(list, kBlockNumber, static_cast<double>(o.GetBlockNumber()));  // the kernel's recount
      break;
    case kDrawing:
      if (QUNDrawingBase* drawing = o.GetDrawing1()) member::ApplySlideSelection(*drawing, item);
      break;
    case kBoltMaterial: o.SetBoltMaterial(text); break;
    default: break;
  }
}

}  // namespace pylex::adaptors
