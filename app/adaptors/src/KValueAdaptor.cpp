// The U value of the glass and, when asked for, of the wall with its frame. The coating list is
// read again by every fill; a chosen coating brings its surface emissivity with it. And the sound
// insulation of the glazing and of the composite wall.
#include "pylexada/KernelAdaptors.h"
#include "pylexada/MemberItems.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNGlassKValue.h>
#include <calccore/QUNGlobalInfos.h>

namespace pylex::adaptors {

namespace {

using K = CWallKValueAdaptor;
constexpr std::uintptr_t kLayers = 514, kSlide = 515;

void EnableWallItems(QUNWPropListEx& list, bool on) {
  for (auto id : {K::kPoleHeat, K::kPoleArea, K::kWallK})
    if (CQUNPProp* item = list.FindItemByData(id)) item->Enable(on);
}

}  // namespace

bool CWallKValueAdaptor::Fill(QUNWPropListEx& list, QUNGlassKValue& o) {
  QUNStringArray names(0, 8);
  QUNDoubleArray emissivities(0, 8);
  QUNGlassKValue::GetGlassFilmTypes(names, emissivities);
  films_.clear();
  for (int i = 0; i < names.length() && i < emissivities.length(); ++i) films_.emplace_back(names[i], emissivities[i]);
  std::vector<std::string> filmNames;
  for (const auto& f : films_) filmNames.push_back(f.first);

  auto misc = Group("杂项参数");
  AddNumber(*misc, "透光区高度(m)", o.GetH(), "中空玻璃中间气体间层顶部到底部的距离,通常和幕墙/窗透光区域高度相同(m)", kH);
  AddNumber(*misc, "玻璃倾斜角度", o.GetAirAngle(), "门窗/幕墙 玻璃面倾斜角度", kAngle);
  AddNumber(*misc, "PVB胶片导热", o.GetLambdaPVB(), "PVB胶片导热系数(W/(m.K))", kLambdaPVB);
  AddChoice(*misc, "镀膜类型", o.GetGlassFilmType(), filmNames, "玻璃镀膜类型", kFilm);
  AddNumber(*misc, "表面发射率", o.GetGlassLowECheckRatio(), "镀膜玻璃表面的发射率", kEmissivity);
  misc->AddSubItem(std::make_unique<CGLayerStructProp>("玻璃结构", o.GetGlassLayers(), "玻璃组成结构", kLayers));
  if (!o.GetDrawing1()) new QUNWallKValueDrawing(&o);  // linked as drawing 1
  misc->AddSubItem(member::SlideItem("玻璃结构图示", *o.GetDrawing1(), "玻璃结构示意图,使用按钮选择", kSlide));
  auto convection = Group("对流换热参数");
  AddChoice(*convection, "季节", o.GetSeason() == 0 ? "夏季" : "冬季", {"夏季", "冬季"}, "季节类型信息", kSeason);
  AddNumber(*convection, "室内换热系数", o.GetInterK(), "室内对流换热系数W/(m^2.K)", kInterK);
  AddNumber(*convection, "室外换热系数", o.GetOuterK(), "室外对流换热系数W/(m^2.K)", kOuterK);
  auto frame = Group("幕墙主材相关特性");
  AddChoice(*frame, "是否计算幕墙U值", o.GetCalTotalK() ? "是" : "否", {"否", "是"}, "是否计算幕墙U值", kCalcWall);
  AddNumber(*frame, "主材传热系数", o.GetPoleTransferHeat(), "主材传热系数W/(m^2.K)", kPoleHeat);
  AddNumber(*frame, "主材面积(m^2)", o.GetPoleArea(), "幕墙平面上主材的面积", kPoleArea);
  AddNumber(*frame, "玻璃面积(m^2)", o.GetGlassArea(), "幕墙平面上玻璃的面积", kGlassArea);
  auto results = Group("计算相关U值");
  AddReadOnly(*results, "玻璃U值", Rounded(o.GetGlassKValue(), 3), "计算的玻璃U值W/(m^2.K)", kGlassK);
  AddReadOnly(*results, "幕墙U值", Rounded(o.GetWallKValue(), 3), "计算的幕墙U值W/(m^2.K)", kWallK);
  list.AddProperty(std::move(misc));
  list.AddProperty(std::move(convection));
  list.AddProperty(std::move(frame));
  list.AddProperty(std::move(results));
  EnableWallItems(list, o.GetCalTotalK() != 0);
  // Results stay read-only whatever the flag says.
  if (CQUNPProp* wall = list.FindItemByData(kWallK)) wall->AllowEdit(false);
  return true;
}

bool CWallKValueAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  switch (item.GetData()) {
    case kInterK:
    case kOuterK:
    case kPoleArea:
    case kGlassArea:
    case kPoleHeat:
    case kLambdaPVB: return ValidateNumber(item, Rule::kPositive);
    case kEmissivity: return ValidateNumber(item, Rule::kPositive) && item.GetNumber() < 1;
    default: return true;
  }
}

void CWallKValueAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNGlassKValue& o) {
  const double v = item.GetNumber();
  const std::string text = item.GetValueText();
  switch (item.GetData()) {
    case kInterK: o.SetInterK(v); break;
    case kOuterK: o.SetOuterK(v); break;
    case kAngle: o.SetAirAngle(v); break;
    case kPoleArea: o.SetPoleArea(v); break;
    case kGlassArea: o.SetGlassArea(v); break;
    case kPoleHeat: o.SetPoleTransferHeat(v); break;
    case kEmissivity: o.SetGlassLowECheckRatio(v); break;
    case kLambdaPVB: o.SetLambdaPVB(v); break;
    case kH: o.SetH(v); break;
    case kCalcWall:
      o.SetCalTotalK(text == "是" ? 1 : 0);
      EnableWallItems(list, o.GetCalTotalK() != 0);
      break;
    case kSeason:
      o.SetSeason(text == "夏季" ? 0 : 1);
      SetItem(list, kInterK, o.GetInterK());
      break;
    case kLayers:
      if (auto* layers = dynamic_cast<CGLayerStructProp*>(&item)) {
        QUNGLayerStructs stack;
        layers->GetLayerStructs(stack);
        o.SetGlassLayers(stack);
      }
      break;
    case kSlide:
      if (QUNDrawingBase* slide = o.GetDrawing1()) member::ApplySlideSelection(*slide, item);
      break;
    case kFilm:
      for (const auto& [name, emissivity] : films_)
        if (name == text) {
          o.SetGlassFilmType(name);
          o.SetGlassLowECheckRatio(emissivity);
          SetItem(list, kEmissivity, emissivity);
          break;
        }
      break;
    default: break;
  }
}

void CWallKValueAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNGlassKValue& o) {
  SetItem(list, kGlassK, Rounded(o.GetGlassKValue(), 3));
  SetItem(list, kWallK, Rounded(o.GetWallKValue(), 3));
}

// ---- sound insulation

namespace {

using N = CAntiNoiseAdaptor;

const std::vector<std::string>& WallMaterials() {
  // The wall materials whose unit weight the book takes from GB 50009-2012 附录A.
  static const std::vector<std::string> materials{"加气混凝土", "钢筋混凝土", "实心砖"};
  return materials;
}

// A result read back with its unit: the number alone (the unit is in the label).
std::string Decibels(const std::string& text) {
  const std::string unit = "dB";
  return Rounded(text.size() >= unit.size() && text.compare(text.size() - unit.size(), unit.size(), unit) == 0
                     ? text.substr(0, text.size() - unit.size())
                     : text,
                 1);
}

}  // namespace

bool CAntiNoiseAdaptor::Fill(QUNWPropListEx& list, QUNAntiNoise& o) {
  auto glazing = Group("玻璃构造");
  const QUNGlass* glass = QUNGlass::CalculatedGlass(o.GetQUNWallCheck());
  const QUNStringArray& structures = QUNGlobalInfos::GetGlassStructList();
  AddReadOnly(*glazing, "玻璃取值", glass ? "本计算点的玻璃" : "输入值(本计算点未计算玻璃)",
              "计算点计算玻璃时隔音计算取该玻璃的构造和尺寸", kGlassSource);
  if (glass) {
    // What the calculation takes from the check point's glass, shown and not editable here.
    AddReadOnly(*glazing, "结构类型", Entry(structures, glass->GetGlassStructure()), "玻璃的结构类型", kStructure);
    AddResult(*glazing, "玻璃总厚(mm)", glass->GetGlassThickness(), 1, "各片玻璃厚度之和(mm)", kOuter);
    AddResult(*glazing, "玻璃面积(m^2)", glass->GetWidth() * glass->GetHeight(), 3, "玻璃宽×高(m^2)", kGlassArea);
  } else {
    AddChoice(*glazing, "结构类型", Entry(structures, o.GetGlassStructure()), Options(structures), "玻璃的结构类型",
              kStructure);
    AddNumber(*glazing, "外层厚度(mm)", o.GetThicknessOfOuter(), "外层玻璃厚度(mm)", kOuter);
    if (o.GetGlassStructure() != 0) AddNumber(*glazing, "内层厚度(mm)", o.GetThicknessOfInner(), "内层玻璃厚度(mm)", kInner);
    if (o.GetGlassStructure() == 3)
      AddNumber(*glazing, "中间玻璃厚度(mm)", o.GetThicknessOfMGlass(), "中间层玻璃厚度(mm)", kMGlass);
    AddNumber(*glazing, "玻璃面积(m^2)", o.GetAreaOfGlass(), "组合墙中玻璃的面积(m^2)", kGlassArea);
  }

  auto wall = Group("墙体");
  QUNStringArray kinds(0, 4);
  QUNAntiNoise::GetWallNoiseString(kinds);
  AddChoice(*wall, "墙体隔音", Entry(kinds, o.GetCalcWallNoise()), Options(kinds), "是否计算墙体及组合墙的隔音量", kWallCalc);
  AddChoice(*wall, "墙体材料", o.GetWallMaterial(), WallMaterials(), "墙体的材料", kWallMaterial, true);
  AddNumber(*wall, "墙体厚度(mm)", o.GetThicknessOfWall(), "墙体厚度(mm)", kWallThickness);
  AddNumber(*wall, "墙体面积(m^2)", o.GetAreaOfWall(), "组合墙中墙体(非透明部分)的面积(m^2)", kWallArea);
  AddNumber(*wall, "给定墙体隔音量(dB)", o.GetWallAntiNoiseGiven(), "墙体隔音量给定值(dB)", kWallGiven);

  auto results = Group("隔音计算结果");
  AddReadOnly(*results, "玻璃隔声量(dB)", Decibels(o.GetGlassAntiNoiseParam()), "玻璃的平均隔声量(dB)", kGlassNoise);
  AddReadOnly(*results, "组合墙隔声量(dB)", Decibels(o.GetCompAntiNoiseParam()), "玻璃和墙体组合的隔声量(dB)", kCompNoise);

  list.AddProperty(std::move(glazing));
  list.AddProperty(std::move(wall));
  list.AddProperty(std::move(results));
  return true;
}

bool CAntiNoiseAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  switch (item.GetData()) {
    case kOuter: case kInner: case kWallThickness: case kWallArea: return ValidateNumber(item, Rule::kPositive);
    case kMGlass: case kGlassArea: case kWallGiven: return ValidateNumber(item, Rule::kNonNegative);
    case kWallMaterial: return ValidateName(item);
    default: return true;
  }
}

void CAntiNoiseAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNAntiNoise& o) {
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kStructure:
      o.SetGlassStructure(IndexOf(QUNGlobalInfos::GetGlassStructList(), item.GetValueText()));
      list.FillCWInfo(0);  // the layers the structure has
      break;
    case kOuter: o.SetThicknessOfOuter(v); break;
    case kInner: o.SetThicknessOfInner(v); break;
    case kMGlass: o.SetThicknessOfMGlass(v); break;
    case kGlassArea: o.SetAreaOfGlass(v); break;
    case kWallCalc: {
      QUNStringArray kinds(0, 4);
      QUNAntiNoise::GetWallNoiseString(kinds);
      o.SetCalcWallNoise(IndexOf(kinds, item.GetValueText()));
      break;
    }
    case kWallMaterial: o.SetWallMaterial(item.GetValueText()); break;
    case kWallThickness: o.SetThicknessOfWall(v); break;
    case kWallArea: o.SetAreaOfWall(v); break;
    case kWallGiven: o.SetWallAntiNoiseGiven(v); break;
    default: break;
  }
}

void CAntiNoiseAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNAntiNoise& o) {
  SetItem(list, kGlassNoise, Decibels(o.GetGlassAntiNoiseParam()));
  SetItem(list, kCompNoise, Decibels(o.GetCompAntiNoiseParam()));
}

}  // namespace pylex::adaptors
