// The glass pane. The layer items follow the glass structure: 0 single, 1 insulating,
// 2 laminated, 3 three-layer. A structure change takes out every layer item and puts back those of
// the new structure, so choosing a structure again never shows an item twice.
#include "pylexada/KernelAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNWallCheck.h>

#include <cmath>

namespace pylex::adaptors {

namespace {

using G = CGlassInfoAdaptor;
constexpr std::uintptr_t kSlide = 150;
constexpr const char* kTypeGroup = "玻璃特性";
constexpr const char* kSizeGroup = "玻璃产品的物理特性";
constexpr const char* kDesignGroup = "玻璃产品强度设计";
constexpr const char* kStrengthDesc = "当前玻璃产品在风荷载和地震荷载组合作用下的最大应力(N/mm^2)";

std::vector<std::string> Thicknesses(const std::string& type) {
  QUNStringArray a(0, 8);
  QUNGlass::GetGlassThicknessArray(type, a);
  return Options(a);
}

std::vector<std::string> Interlayers(int structure) {
  QUNStringArray a(0, 8);
  QUNGlass::GetGlassMidThicknessArray(structure, a);
  return Options(a);
}

// The layer keeps its thickness when the list offers it, else takes the first offered.
double Keep(double current, const std::vector<std::string>& options) {
  const std::string text = CQUNPProp::FormatDouble(current);
  for (const auto& o : options)
    if (o == text) return current;
  return options.empty() ? current : std::atof(options.front().c_str());
}

std::unique_ptr<CQUNPProp> Number(const std::string& label, double value, const std::vector<std::string>& options,
                                  const std::string& desc, std::uintptr_t data, bool typing = true) {
  auto item = std::make_unique<CQUNPProp>(label, value, desc, data);
  for (const auto& o : options) item->AddOption(o);
  item->AllowEdit(typing);
  return item;
}

std::unique_ptr<CQUNPProp> Choice(const std::string& label, const std::string& value,
                                  const std::vector<std::string>& options, const std::string& desc,
                                  std::uintptr_t data) {
  auto item = std::make_unique<CQUNPProp>(CQUNPProp::kChoice, label, value, desc, data);
  for (const auto& o : options) item->AddOption(o);
  item->AllowEdit(false);
  return item;
}

std::unique_ptr<CQUNPProp> Result(const std::string& label, double value, const std::string& desc,
                                  std::uintptr_t data) {
  auto item = std::make_unique<CQUNPProp>(label, value, desc, data);
  item->AllowEdit(false);
  item->Enable(false);
  item->SetDecimals(2);  // as the book prints stresses and deflections
  return item;
}

std::vector<std::string> GlassTypes() { return Options(QUNGlobalInfos::GetGlassStrengthList()); }

// Puts the layer items of the glass's structure into the three groups, each after its sibling.
// Interlayer and thickness rules are applied here, as the fill and the structure change both do.
void AddLayers(CQUNPProp& types, CQUNPProp& sizes, CQUNPProp& design, QUNGlass& o, bool applyRules) {
  const int s = o.GetGlassStructure();
  if (s == 0) return;
  const auto inner = Thicknesses(o.GetGlassTypeOfInner());
  const auto mid = Interlayers(s);
  if (applyRules) {
    o.SetThicknessOfMid(Keep(o.GetThicknessOfMid(), mid));
    o.SetThicknessOfInner(Keep(o.GetThicknessOfInner(), inner));
  }
  types.InsertSubItemAfter(Choice("内层玻璃特性", o.GetGlassTypeOfInner(), GlassTypes(), "内层玻璃产品的类型", G::kInnerType),
                           G::kOuterType);
  design.InsertSubItemAfter(Result("内层玻璃计算强度(N/mm^2)", o.GetCalStrength(0), kStrengthDesc, G::kInnerStrength),
                            G::kOuterStrength);
  if (s == 3) {
    const auto middle = Thicknesses(o.GetGlassTypeOfMid());
    if (applyRules) {
      o.SetThicknessOfMGlass(Keep(o.GetThicknessOfMGlass(), middle));
      o.SetThicknessOfMLast(Keep(o.GetThicknessOfMLast(), mid));
    }
    types.InsertSubItemAfter(Choice("中间层玻璃特性", o.GetGlassTypeOfMid(), GlassTypes(), "中间层玻璃产品的类型", G::kMidType),
                             G::kInnerType);
    sizes.InsertSubItemAfter(Number("第一夹层厚度(mm)", o.GetThicknessOfMid(), mid, "第一个夹胶厚度或中空厚度(mm)",
                                    G::kMidThickness),
                             G::kOuterThickness);
    sizes.InsertSubItemAfter(Number("中间玻璃厚度(mm)", o.GetThicknessOfMGlass(), middle, "中间玻璃层厚度(mm)",
                                    G::kMGlassThickness),
                             G::kMidThickness);
    sizes.InsertSubItemAfter(Number("第二夹层厚度(mm)", o.GetThicknessOfMLast(), mid, "第二个夹胶厚度或中空厚度(mm)",
                                    G::kMLastThickness),
                             G::kMGlassThickness);
    sizes.AddSubItem(Number("内层玻璃厚度(mm)", o.GetThicknessOfInner(), inner, "内层玻璃厚度(mm)", G::kInnerThickness));
    design.InsertSubItemAfter(Result("中间层玻璃计算强度(N/mm^2)", o.GetCalStrength(2), kStrengthDesc, G::kMidStrength),
                              G::kInnerStrength);
  } else {
    sizes.InsertSubItemAfter(Number("中间厚度(mm)", o.GetThicknessOfMid(), mid, "夹胶厚度或中空厚度(mm)", G::kMidThickness),
                             G::kOuterThickness);
    sizes.AddSubItem(Number("内层厚度(mm)", o.GetThicknessOfInner(), inner, "内层玻璃厚度(mm)", G::kInnerThickness));
  }
}

void RemoveLayers(CQUNPProp& types, CQUNPProp& sizes, CQUNPProp& design) {
  for (auto id : {G::kInnerType, G::kMidType}) types.RemoveSubItem(id);
  for (auto id : {G::kInnerThickness, G::kMidThickness, G::kMGlassThickness, G::kMLastThickness}) sizes.RemoveSubItem(id);
  for (auto id : {G::kInnerStrength, G::kMidStrength}) design.RemoveSubItem(id);
}

// A layer's thickness options follow its glass type.
void UpdateThickness(QUNWPropListEx& list, std::uintptr_t id, const std::string& type, double current,
                     void (QUNGlass::*set)(double), QUNGlass& o) {
  const auto options = Thicknesses(type);
  const double kept = Keep(current, options);
  (o.*set)(kept);
  if (CQUNPProp* item = list.FindItemByData(id)) {
    SetOptions(*item, options);
    item->SetValue(kept);
  }
}

}  // namespace

bool CGlassInfoAdaptor::Fill(QUNWPropListEx& list, QUNGlass& o) {
  const auto& structures = QUNGlobalInfos::GetGlassStructList();
  auto types = Group(kTypeGroup);
  types->AddSubItem(Choice("外层玻璃特性", o.GetGlassTypeOfOuter(), GlassTypes(), "外层玻璃产品的类型", kOuterType));
  const int s = o.GetGlassStructure();
  types->AddSubItem(Choice("结构类型", s >= 0 && s < structures.length() ? structures[s] : "", Options(structures),
                           "玻璃产品的结构类型", kStructure));
  if (!o.GetDrawing1()) new QUNGlassDrawing(&o);  // linked as the glass's drawing 1
  types->AddSubItem(member::SlideItem("玻璃结构图示", *o.GetDrawing1(), "玻璃结构示意图,使用按钮选择", kSlide));
  auto sizes = Group(kSizeGroup);
  AddNumber(*sizes, "玻璃高(m)", o.GetHeight(), "当前计算的玻璃产品的高度(m)", kHeight);
  AddNumber(*sizes, "玻璃宽(m)", o.GetWidth(), "当前计算的玻璃产品的宽度(m)", kWidth);
  sizes->AddSubItem(Number("外层厚度(mm)", o.GetThicknessOfOuter(), Thicknesses(o.GetGlassTypeOfOuter()),
                           "厚度或夹胶/中空玻璃的外层厚度(mm)", kOuterThickness));
  auto support = Group("玻璃连接模式");
  QUNStringArray sides(0, 8);
  QUNGlass::GetGlassSupportSideArray(sides);
  const int side = o.GetSupportSide();
  AddChoice(*support, "连接模式", side >= 0 && side < sides.length() ? sides[side] : "", Options(sides),
            "玻璃与支撑边框的连接模式", kSupport);
  auto design = Group(kDesignGroup);
  design->AddSubItem(Result("外层玻璃计算强度(N/mm^2)", o.GetCalStrength(1), kStrengthDesc, kOuterStrength));
  design->AddSubItem(Result("玻璃计算挠度(mm)", o.GetCalDisplacement(),
                            "当前玻璃产品在风荷载和地震荷载组合作用下的跨中最大挠度(mm)", kDisplacement));
  AddVerdict(*design, "强度要求", o, "GLS_FWLESS", "当前玻璃产品在风荷载和地震荷载组合作用下是否满足强度要求",
              kStrengthOK);
  AddVerdict(*design, "挠度要求", o, "GLS_DWLESS", "当前玻璃产品在风荷载和地震荷载组合作用下是否满足挠度要求", kDispOK);
  AddVerdict(*design, "厚度构造要求", o, "GLS_TLESS", "玻璃厚度是否满足 JGJ 102-2003 第6.1.1条的构造要求", kThicknessOK);
  AddLayers(*types, *sizes, *design, o, false);

  if (!SchemaLimited(o)) {
    auto loads = Group("玻璃计算荷载信息");
    AddNumber(*loads, "组合荷载设计值(kN/m^2)", o.GetCompoundLoad(), "组合荷载设计值(kN/m^2)", kLoad);
    AddNumber(*loads, "组合荷载标准值(kN/m^2)", o.GetCompoundLoadK(), "组合荷载标准值(kN/m^2)", kLoadK);
    list.AddProperty(std::move(loads));
  }
  list.AddProperty(std::move(types));
  list.AddProperty(std::move(sizes));
  list.AddProperty(std::move(support));
  list.AddProperty(std::move(design));
  return true;
}

bool CGlassInfoAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  switch (item.GetData()) {
    case kHeight:
    case kWidth: return ValidateNumber(item, calccore::Rule::Between(0, 13, true), "m");
    case kOuterThickness:
    case kInnerThickness:
    case kMGlassThickness: return ValidateNumber(item, Rule::kAtLeast, 3);
    // At least 1 kN/m² once rounded to a whole number, halves rounded up: 0.5 counts as 1.
    case kLoad:
    case kLoadK: return ValidateNumber(item, calccore::Rule::AtLeast(0.5), "kN/m^2");
    default: return true;
  }
}

void CGlassInfoAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNGlass& o) {
  const std::string text = item.GetValueText();
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kOuterType:
      o.SetGlassTypeOfOuter(text);
      UpdateThickness(list, kOuterThickness, text, o.GetThicknessOfOuter(), &QUNGlass::SetThicknessOfOuter, o);
      break;
    case kInnerType:
      o.SetGlassTypeOfInner(text);
      UpdateThickness(list, kInnerThickness, text, o.GetThicknessOfInner(), &QUNGlass::SetThicknessOfInner, o);
      break;
    case kMidType:
      o.SetGlassTypeOfMid(text);
      UpdateThickness(list, kMGlassThickness, text, o.GetThicknessOfMGlass(), &QUNGlass::SetThicknessOfMGlass, o);
      break;
    case kStructure: {
      o.SetGlassStructure(IndexOf(QUNGlobalInfos::GetGlassStructList(), text));
      CQUNPProp* types = FindGroup(list, kTypeGroup);
      CQUNPProp* sizes = FindGroup(list, kSizeGroup);
      CQUNPProp* design = FindGroup(list, kDesignGroup);
      if (!types || !sizes || !design) break;
      RemoveLayers(*types, *sizes, *design);
      AddLayers(*types, *sizes, *design, o, true);
      break;
    }
    case kHeight: o.SetHeight(v); break;
    case kWidth: o.SetWidth(v); break;
    case kOuterThickness: o.SetThicknessOfOuter(v); break;
    case kInnerThickness: o.SetThicknessOfInner(v); break;
    case kMidThickness: o.SetThicknessOfMid(v); break;
    case kMGlassThickness: o.SetThicknessOfMGlass(v); break;
    case kMLastThickness: o.SetThicknessOfMLast(v); break;
    case kLoad: o.SetCompoundLoad(v); break;
    case kLoadK: o.SetCompoundLoadK(v); break;
    case kSlide:
      if (QUNDrawingBase* slide = o.GetDrawing1()) member::ApplySlideSelection(*slide, item);
      break;
    case kSupport: {
      QUNStringArray sides(0, 8);
      QUNGlass::GetGlassSupportSideArray(sides);
      o.SetSupportSide(IndexOf(sides, text));
      break;
    }
    default: break;
  }
}

void CGlassInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNGlass& o) {
  SetItem(list, kOuterStrength, o.GetCalStrength(1));
  SetItem(list, kDisplacement, o.GetCalDisplacement());
  SetItem(list, kInnerStrength, o.GetCalStrength(0));
  SetItem(list, kMidStrength, o.GetCalStrength(2));
}

}  // namespace pylex::adaptors
