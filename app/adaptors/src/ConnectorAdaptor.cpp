// The connectors: transom to mullion, mullion to the structure.
#include <calccore/FieldPane.h>
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNConnectors.h>
#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlobalInfos.h>
#include <sketchlib/MaterialStrength.h>

#include <cmath>
#include <cstdlib>

namespace pylex::adaptors {

bool WholeAtLeast(const CQUNPProp& item, double least) {
  const double v = item.GetNumber();
  return item.GetKind() != CQUNPProp::kNumber ||
         Require(item, v >= least && std::floor(v) == v, "应为不小于" + CQUNPProp::FormatDouble(least) + "的整数");
}

double NumberOf(const CQUNPProp& item) {
  return item.GetKind() == CQUNPProp::kNumber ? item.GetNumber() : std::atof(item.GetValueText().c_str());
}

bool CSubConnectorAdaptor::Fill(QUNWPropListEx& list, QUNConnectorOfBeam& o) {
  auto bracket = Group("连接角码特性");
  AddListChoice(*bracket, "角码材料", o.GetJMMaterial(), calccore::kSectionMaterialList, "横梁与立柱连接的角码材料",
                kJMMaterial);
  AddNumber(*bracket, "角码壁厚(mm)", o.GetJMThickness(), "角码壁厚(mm)", kJMThickness);
  // A connector stored without its sketch gets one now and keeps it.
  if (!o.GetDrawing1()) new QUNBeamConnectorDrawing(&o);
  bracket->AddSubItem(member::SlideItem("连接件示意图", *o.GetDrawing1(), "横梁连接示意图,使用按钮选择", kDrawing));

  const auto diameters = Options(QUNGlobalInfos::GetBoltDiameterArray());
  auto bolts = Group("连接螺栓信息");
  AddListChoice(*bolts, "横梁螺栓材料", o.GetBoltMaterial(), calccore::kBoltList, "与横梁连接螺栓的材料",
                kBoltMaterial);
  AddChoice(*bolts, "横梁螺栓直径(mm)", CQUNPProp::FormatDouble(o.GetBoltDiameter()), diameters,
                      "横梁与角码连接的螺栓直径(mm)", kBoltDiameter);
  AddListChoice(*bolts, "立柱螺栓材料", o.GetBoltPoleMaterial(), calccore::kBoltList, "与立柱连接螺栓的材料",
                kBoltPoleMaterial);
  AddChoice(*bolts, "立柱螺栓直径(mm)", CQUNPProp::FormatDouble(o.GetBoltPoleDiameter()), diameters,
            "角码与立柱连接的螺栓直径(mm)", kBoltPoleDiameter);
  AddNumber(*bolts, "横梁螺栓数量", o.GetBeamBoltNum(), "设定角码与横梁连接使用的螺栓数量", kBeamBoltNum);
  AddNumber(*bolts, "立柱螺栓数量", o.GetPoleBoltNum(), "设定角码与立柱连接使用的螺栓数量", kPoleBoltNum);

  auto calc = Group("计算信息");
  AddVerdict(*calc, "横梁局部承压能力", o, "BEAMCON_NVHPLESS", "横梁局部承压能力是否满足要求", kBeamPOK);
  AddVerdict(*calc, "角码局部承压能力", o, "BEAMCON_NHGLESS", "角码局部承压能力是否满足要求", kPolePOK);
  AddVerdict(*calc, "螺栓数量", o, "BEAMCON_NHBNUMLESS", "螺栓数量是否满足计算要求", kBoltNumOK);
  AddVerdict(*calc, "构造要求", o, "BEAMCON_NHJGZLESS", "当前设置是否满足构造要求", kGZOK);

  if (!SchemaLimited(o)) {
    auto needed = Group("相关必需信息");
    AddNumber(*needed, "竖向集中力(kN)", o.GetBeamGH(), "横梁传递来的竖向集中力(kN)", kBeamGH);
    AddNumber(*needed, "水平集中力(kN)", o.GetBeamQH(), "横梁传递来的水平集中力(kN))", kBeamQH);
    AddNumber(*needed, "型材壁厚(mm)", o.GetBeamTh(), "横梁型材壁厚(mm))", kBeamTh);
    list.AddProperty(std::move(needed));
  }
  list.AddProperty(std::move(bracket));
  list.AddProperty(std::move(bolts));
  list.AddProperty(std::move(calc));
  return true;
}

bool CSubConnectorAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  switch (item.GetData()) {
    case kJMThickness: return ValidateNumber(item, Rule::kAtLeast, 3);
    // Counts are whole bolts, and one bolt alone is no connection.
    case kPoleBoltNum: case kBeamBoltNum: return WholeAtLeast(item, 2);
    case kBeamTh: return ValidateNumber(item, Rule::kAtLeast, 1);
    case kBeamQH: case kBeamGH: return ValidateNumber(item, Rule::kNonNegative);
    default: return true;
  }
}

void CSubConnectorAdaptor::Apply(QUNWPropListEx&, CQUNPProp& item, QUNConnectorOfBeam& o) {
  const std::string text = item.GetValueText();
  const double v = NumberOf(item);
  switch (item.GetData()) {
    case kBoltDiameter: o.SetBoltDiameter(v); break;
    case kJMMaterial: o.SetJMMaterial(text); break;
    case kJMThickness: o.SetJMThickness(v); break;
    case kPoleBoltNum: o.SetPoleBoltNum(static_cast<int>(v)); break;
    case kBeamBoltNum: o.SetBeamBoltNum(static_cast<int>(v)); break;
    case kBoltPoleDiameter: o.SetBoltPoleDiameter(v); break;
    case kBoltPoleMaterial: o.SetBoltPoleMaterial(text); break;
    case kBoltMaterial: o.SetBoltMaterial(text); break;
    case kBeamTh: o.SetBeamTh(v); break;
    case kBeamQH: o.SetBeamQH(v); break;
    case kBeamGH: o.SetBeamGH(v); break;
    case kDrawing:
      if (QUNDrawingBase* drawing = o.GetDrawing1()) member::ApplySlideSelection(*drawing, item);
      break;
    default: break;
  }
}

bool CMConnectorAdaptor::Fill(QUNWPropListEx& list, QUNConnectorOfStruct& o) {
  auto bracket = Group("连接角码特性");
  AddListChoice(*bracket, "角码材料", o.GetMaterialAngleIron(), calccore::kSectionMaterialList,
                "立柱与结构连接的角码材料", kMaterial);
  AddNumber(*bracket, "角码壁厚(mm)", o.GetAngleThickness(), "角码壁厚(mm)", kThickness);

  auto bolts = Group("连接螺栓信息");
  AddListChoice(*bolts, "螺栓材料", o.GetBoltMaterial(), calccore::kBoltList, "连接螺栓材料", kBoltMaterial);
  AddChoice(*bolts, "连接螺栓直径(mm)", CQUNPProp::FormatDouble(o.GetBoltDiameter()),
            Options(QUNGlobalInfos::GetBoltDiameterArray()), "连接螺栓直径(mm)", kBoltDiameter);
  AddNumber(*bolts, "螺栓数量", o.GetBoltNumber(), "设定当前使用的螺栓数量", kBoltNumber);

  auto calc = Group("计算信息");
  AddVerdict(*calc, "立柱局部承压能力", o, "STRCON_NVLPLESS", "立柱局部承压能力是否满足要求", kLZPFOK);
  AddVerdict(*calc, "角码局部承压能力", o, "STRCON_NVJPLESS", "角码局部承压能力是否满足要求", kJMPFOK);
  AddVerdict(*calc, "螺栓数量", o, "STRCON_NVBNUMLESS", "螺栓数量是否满足计算要求", kBoltNumOK);
  AddVerdict(*calc, "构造要求", o, "STRCON_NVJGZLESS", "当前设置是否满足构造要求", kGZOK);

  if (!SchemaLimited(o)) {
    auto needed = Group("相关必需信息");
    AddNumber(*needed, "竖向集中力(kN)", o.GetPoleN(), "立柱传递来的竖向集中力(kN)", kPoleN);
    AddNumber(*needed, "水平集中力(kN)", o.GetPoleQv(), "立柱传递来的水平集中力(kN))", kPoleQv);
    AddNumber(*needed, "型材壁厚(mm)", o.GetPoleTv(), "立柱型材壁厚(mm))", kPoleTv);
    list.AddProperty(std::move(needed));
  }
  list.AddProperty(std::move(bracket));
  list.AddProperty(std::move(bolts));
  list.AddProperty(std::move(calc));
  return true;
}

bool CMConnectorAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  switch (item.GetData()) {
    case kThickness: return ValidateNumber(item, Rule::kAtLeast, 3);
    case kBoltNumber: return WholeAtLeast(item, 1);
    case kPoleN: case kPoleQv: return ValidateNumber(item, Rule::kNonNegative);
    case kPoleTv: return ValidateNumber(item, Rule::kAtLeast, 2);
    default: return true;
  }
}

void CMConnectorAdaptor::Apply(QUNWPropListEx&, CQUNPProp& item, QUNConnectorOfStruct& o) {
  const std::string text = item.GetValueText();
  const double v = NumberOf(item);
  switch (item.GetData()) {
    case kBoltDiameter: o.SetBoltDiameter(v); break;
    case kMaterial: o.SetMaterialAngleIron(text); break;
    case kThickness: o.SetAngleThickness(v); break;
    case kBoltNumber: o.SetBoltNumber(static_cast<int>(v)); break;
    case kBoltMaterial: o.SetBoltMaterial(text); break;
    case kPoleN: o.SetPoleN(v); break;
    case kPoleQv: o.SetPoleQv(v); break;
    case kPoleTv: o.SetPoleTv(v); break;
    default: break;
  }
}

}  // namespace pylex::adaptors
