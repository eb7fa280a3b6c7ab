#include "Seamplug.h"

#include <pylexada/ConnectionAdaptors.h>

#include <calccore/FieldPane.h>
#include <calccore/QUNEnvelopeItems.h>
#include <sketchlib/ADO.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace pylex::adaptors;

namespace {

const std::vector<std::string> kYesNo{"是", "否"};

// The temperature movement capability of the named sealant; none when it has no row or the
// database cannot be read. The name is a parameter of the query, never part of its text.
std::optional<double> TemperaturePos(const std::string& name) {
  if (!g_pDataBase) return std::nullopt;
  try {
    CADOEXRecordset rs(g_pDataBase.get());
    rs.Open("Select 温差变位 From 结构胶参数 Where 名称 = ?", {CADOValue(name)});
    if (rs.IsEOF()) return std::nullopt;
    CADOValue v;
    rs.GetFieldValue(0, v);
    if (v.IsNull()) return std::nullopt;
    return v.AsReal();
  } catch (const CADOException&) {
    return std::nullopt;
  }
}

std::unique_ptr<CQUNPProp> LongTermItem(QUNMidGlassGlue& o) {
  return Verdict("长期强度要求", o, "MGGLUE_CLESS", "当前选定宽度是否满足长期强度要求", Seamplug::kCSOK);
}

// Groups are not found by their data id; the verdict group is the one that carries it.
CQUNPProp* DesignGroup(QUNWPropListEx& list) {
  for (int i = 0; i < list.GetPropertyCount(); ++i)
    if (list.GetProperty(i)->GetData() == Seamplug::kDesignGroup) return list.GetProperty(i);
  return nullptr;
}

}  // namespace

bool Seamplug::Fill(QUNWPropListEx& list, QUNMidGlassGlue& o) {
  auto glue = Group("结构胶特性");
  // The sealants of 结构胶强度表, whose strengths f1, f2 the checks take and the book prints.
  AddListChoice(*glue, "结构胶类型", o.GetGlueName(), calccore::kSealantList, "结构胶产品的类型", kGlueName);
  AddNumber(*glue, "温差变位能力", o.GetTemperaturePos(), "结构胶产品的温差变位能力", kTemperaturePos);
  AddChoice(*glue, "计算长期强度", o.GetNeedCalcCs2() ? "是" : "否", kYesNo, "是否需要计算长期强度", kNeedCs2);

  auto joint = Group("胶缝特性选定值");
  AddNumber(*joint, "胶缝宽度(mm)", o.GetWidth(), "胶缝宽度选定值", kWidth);
  AddNumber(*joint, "胶缝厚度(mm)", o.GetThickness(), "胶缝厚度选定值", kThickness);

  auto design = std::make_unique<CQUNPProp>(CQUNPProp::kGroup, "胶缝强度设计", "", "", kDesignGroup);
  AddResult(*design, "计算最小胶缝宽度(mm)", o.GetWidthOfCal(), 2, "胶缝宽度推荐值", kWidthOfCal);
  AddResult(*design, "计算最小胶缝厚度(mm)", o.GetThicknessOfCal(), 2, "胶缝厚度推荐值", kThicknessOfCal);
  AddVerdict(*design, "短期强度要求", o, "MGGLUE_DLESS", "当前选定宽度是否满足短期强度要求", kDSOK);
  if (o.GetNeedCalcCs2()) design->AddSubItem(LongTermItem(o));
  AddVerdict(*design, "构造要求", o, "MGGLUE_GLESS", "当前选定宽度厚度是否满足构造要求", kCheckOK);

  if (!SchemaLimited(o)) {
    auto given = Group("前提条件");
    AddNumber(*given, "组合荷载设计值(kN/m^2)", o.GetCompoundLoad(), "组合荷载设计值(kN/m^2)", kCompoundLoad);
    AddNumber(*given, "外层玻璃厚(mm)", o.GetThicknessGls(), "当前玻璃体系的结构胶涂层外玻璃厚度", kThicknessGls);
    AddNumber(*given, "面板宽(m)", o.GetWidthGls(), "玻璃面板宽(m)", kWidthGls);
    AddNumber(*given, "面板高(m)", o.GetHeightGls(), "玻璃面板高(m)", kHeightGls);
    list.AddProperty(std::move(given));
  }
  list.AddProperty(std::move(glue));
  list.AddProperty(std::move(joint));
  list.AddProperty(std::move(design));
  return true;
}

bool Seamplug::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  // Typed text that is no number never gets this far: the list refuses it for a number item and
  // the pane shows why, so the handler below only ever sees numbers.
  const double v = item.GetNumber();
  if (item.GetKind() != CQUNPProp::kNumber) return true;
  if (!std::isfinite(v)) return false;
  using calccore::Rule;
  switch (item.GetData()) {
    case kTemperaturePos: return ValidateNumber(item, Rule::Between(0, 1.5, true));
    case kWidth: return ValidateNumber(item, Rule::AtLeast(7), "mm");
    case kThickness: return ValidateNumber(item, Rule::AtLeast(6), "mm");
    case kWidthGls:
    case kHeightGls: return ValidateNumber(item, Rule::Positive());
    case kThicknessGls: return ValidateNumber(item, Rule::AtLeast(3), "mm");
    case kCompoundLoad: return ValidateNumber(item, Rule::NonNegative());
    default: return true;
  }
}

void Seamplug::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNMidGlassGlue& o) {
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kGlueName:
      o.SetGlueName(item.GetValueText());
      if (const auto pos = TemperaturePos(o.GetGlueName())) {
        o.SetTemperaturePos(*pos);
        SetItem(list, kTemperaturePos, o.GetTemperaturePos());
      }
      break;
    case kTemperaturePos: o.SetTemperaturePos(v); break;
    case kWidth: o.SetWidth(v); break;
    case kThickness: o.SetThickness(v); break;
    case kWidthGls: o.SetWidthGls(v); break;
    case kHeightGls: o.SetHeightGls(v); break;
    case kThicknessGls: o.SetThicknessGls(v); break;
    case kCompoundLoad: o.SetCompoundLoad(v); break;
    case kNeedCs2: {
      const bool on = item.GetValueText() == "是";
      o.SetNeedCalcCs2(on);
      if (CQUNPProp* group = DesignGroup(list)) {
        group->RemoveSubItem(kCSOK);
        if (on) group->InsertSubItemAfter(LongTermItem(o), kDSOK);
      }
      break;
    }
    default: break;
  }
}

void Seamplug::ChangeCalcInfo(QUNWPropListEx& list, QUNMidGlassGlue& o) {
  SetItem(list, kWidthOfCal, o.GetWidthOfCal());
  SetItem(list, kThicknessOfCal, o.GetThicknessOfCal());
}

void Seamplug::AdaptorInit(void*) {
  // Its icon is this module's own (178, the sealed edge).
  CAdaptorOf::AdaptorInit("Seamplug", "Seamplug", "结构胶信息", 178);
}

extern "C" __attribute__((visibility("default"))) void AdaptorFunctionEntry(void* module) {
  Seamplug::AdaptorInit(module);
}
