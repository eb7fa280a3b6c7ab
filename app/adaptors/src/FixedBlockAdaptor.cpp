// The clamp block that presses a panel onto its frame, and the setting block a pane stands on.
#include "pylexada/ConnectionAdaptors.h"

#include <calccore/FieldPane.h>

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNFixedBlock.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNHoldingBlock.h>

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
  AddListChoice(*physical, "压块材料", o.GetMaterial(), calccore::kSectionMaterialList, "压块的材料类别", kMaterial);
  AddNumber(*physical, "压块长度(mm)", o.GetLength(), "压块的长度(mm)", kLength);
  AddNumber(*physical, "压块宽度(mm)", o.GetWidth(), "压块的宽度(mm)", kWidth);
  AddNumber(*physical, "压块厚度(mm)", o.GetThickness(), "压块的厚度(mm)", kThickness);

  auto bolts = Group("连接螺栓信息");
  AddChoice(*bolts, "连接螺栓直径(mm)", CQUNPProp::FormatDouble(o.GetBoltDiameter()),
            Options(QUNGlobalInfos::GetBoltDiameterArray()), "与压块连接的螺栓直径(mm)", kBoltDiameter);
  AddListChoice(*bolts, "连接螺栓材质", o.GetBoltMaterial(), calccore::kBoltList, "与压块连接的螺栓材质",
                kBoltMaterial);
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

// ---- the glass setting block

namespace {

using HB = CHoldingBlockAdaptor;

// The weight the block carries: derived from the check point's glass, or the user's.
void AddWeightItem(CQUNPProp& group, QUNHoldingBlock& o) {
  if (o.IsPaneWeightFromGlass()) {
    AddResult(group, "玻璃重力标准值G(kN)", o.GetPaneWeight(), 3,
              "取自本计算点的玻璃: 宽×高×玻璃总厚×γg; 修改玻璃即改变此值", HB::kG);
  } else {
    AddNumber(group, "玻璃重力标准值G(kN)", o.GetG(), "每块玻璃的重力标准值(kN); 本计算点计算玻璃时取自玻璃", HB::kG);
  }
}

}  // namespace

bool CHoldingBlockAdaptor::Fill(QUNWPropListEx& list, QUNHoldingBlock& o) {
  auto block = Group("托块特性");
  AddListChoice(*block, "托块材料", o.GetMaterial(), calccore::kSectionMaterialList, "托块的材料", kMaterial);
  AddNumber(*block, "托块宽度W(mm)", o.GetW(), "托块的宽度(mm)", kW);
  AddNumber(*block, "托块厚度t(mm)", o.GetT(), "托板和竖板的厚度(mm)", kT);
  AddNumber(*block, "托板长度L0(mm)", o.GetL0(), "托板的长度(mm)", kL0);
  AddNumber(*block, "重心距离L(mm)", o.GetL(), "玻璃重心至托块根部的距离(mm)", kL);
  AddNumber(*block, "竖板高度H0(mm)", o.GetH0(), "托块竖板的高度(mm)", kH0);
  AddNumber(*block, "铆钉距离H(mm)", o.GetH(), "铆钉至竖板下端的距离(mm)", kH);
  AddNumber(*block, "每块玻璃托块数", o.GetN(), "每块玻璃下设置的托块个数", kN);

  auto rivets = Group("铆钉特性");
  // The rivet steels of 铆钉强度表, whose strengths the rivet checks take.
  AddListChoice(*rivets, "铆钉材料", o.GetMaterialOfMD(), calccore::kRivetList, "固定托块的铆钉材料", kRivet);
  AddNumber(*rivets, "铆钉直径(mm)", o.GetDm(), "铆钉直径(mm)", kDm);
  AddNumber(*rivets, "铆钉个数", o.GetNm(), "每个托块的铆钉个数", kNm);

  auto load = Group("托块荷载");
  AddWeightItem(*load, o);

  auto verdicts = Group("托块强度设计");
  AddVerdict(*verdicts, "托块截面强度", o, o.GetPrefixText() + "STRENGTHOK", "托块截面强度是否满足要求", kStrengthOK);
  AddVerdict(*verdicts, "托块局部承压", o, o.GetPrefixText() + "FPSTRENGTHOK", "托块局部承压是否满足要求", kBearingOK);
  AddVerdict(*verdicts, "铆钉抗拉强度", o, o.GetPrefixText() + "MDSTRENGTHOK", "铆钉抗拉强度是否满足要求", kRivetPullOK);
  AddVerdict(*verdicts, "铆钉抗剪及拉剪", o, o.GetPrefixText() + "MDSHEAROK", "铆钉抗剪及拉剪共同作用是否满足要求",
             kRivetShearOK);

  list.AddProperty(std::move(block));
  list.AddProperty(std::move(rivets));
  list.AddProperty(std::move(load));
  list.AddProperty(std::move(verdicts));
  return true;
}

bool CHoldingBlockAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  switch (item.GetData()) {
    case kN: case kNm: return WholeAtLeast(item, 1);
    case kW: case kT: case kL0: case kH0: case kDm: case kG: return ValidateNumber(item, Rule::kPositive);
    case kL:
    case kH: return ValidateNumber(item, Rule::kNonNegative);
    default: return true;
  }
}

void CHoldingBlockAdaptor::Apply(QUNWPropListEx&, CQUNPProp& item, QUNHoldingBlock& o) {
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kMaterial: o.SetMaterial(item.GetValueText()); break;
    case kW: o.SetW(v); break;
    case kT: o.SetT(v); break;
    case kL0: o.SetL0(v); break;
    case kL: o.SetL(v); break;
    case kH0: o.SetH0(v); break;
    case kH: o.SetH(v); break;
    case kN: o.SetN(static_cast<int>(v)); break;
    case kRivet: o.SetMaterialOfMD(item.GetValueText()); break;
    case kDm: o.SetDm(v); break;
    case kNm: o.SetNm(static_cast<int>(v)); break;
    case kG: o.SetG(v); break;
    default: break;
  }
}

void CHoldingBlockAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNHoldingBlock& o) {
  if (o.IsPaneWeightFromGlass()) SetItem(list, kG, o.GetPaneWeight());
}

}  // namespace pylex::adaptors
