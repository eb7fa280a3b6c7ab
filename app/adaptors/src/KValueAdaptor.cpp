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

bool CWallKValueAdaptor::Fill(QUNWPropListEx& list, QUNGlassKValue& o) {
  QUNStringArray names(0, 8);
  QUNDoubleArray emissivities(0, 8);
  QUNGlassKValue::GetGlassFilmTypes(names, emissivities);
  films_.clear();
  for (int i = 0; i < names.length() && i < emissivities.length(); ++i) films_.emplace_back(names[i], emissivities[i]);
  return CFieldAdaptorOf::Fill(list, o);
}

void CWallKValueAdaptor::FillSpecial(PaneBuilder& pane, QUNGlassKValue& o) {
  pane.Add(60, "杂项参数",
           std::make_unique<CGLayerStructProp>("玻璃结构", o.GetGlassLayers(), "玻璃组成结构", kLayers));
  if (!o.GetDrawing1()) new QUNWallKValueDrawing(&o);  // linked as drawing 1
  pane.Add(70, "杂项参数", member::SlideItem("玻璃结构图示", *o.GetDrawing1(), "玻璃结构示意图,使用按钮选择", kSlide));
  pane.ReadOnly(410, "计算相关U值", "玻璃U值", Rounded(o.GetGlassKValue(), 3), "计算的玻璃U值W/(m^2.K)", kGlassK)
      ->SetUnit("W/(m^2.K)");
  CQUNPProp* wall =
      pane.ReadOnly(420, "计算相关U值", "幕墙U值", Rounded(o.GetWallKValue(), 3), "计算的幕墙U值W/(m^2.K)", kWallK);
  wall->SetUnit("W/(m^2.K)");
  wall->Enable(o.GetCalTotalK() != 0);
}

void CWallKValueAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNGlassKValue& o) {
  if (item.GetData() == kLayers) {
    if (auto* layers = dynamic_cast<CGLayerStructProp*>(&item)) {
      QUNGLayerStructs stack;
      layers->GetLayerStructs(stack);
      o.SetGlassLayers(stack);
    }
  } else if (item.GetData() == kSlide) {
    if (QUNDrawingBase* slide = o.GetDrawing1()) member::ApplySlideSelection(*slide, item);
  }
}

void CWallKValueAdaptor::AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNGlassKValue& o) {
  if (item.GetData() == kFilm) {
    for (const auto& [name, emissivity] : films_)
      if (name == o.GetGlassFilmType()) o.SetGlassLowECheckRatio(emissivity);
  } else if (item.GetData() == kCalcWall) {
    if (CQUNPProp* wall = list.FindItemByData(kWallK)) wall->Enable(o.GetCalTotalK() != 0);
  }
}

void CWallKValueAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNGlassKValue& o) {
  SetItem(list, kGlassK, Rounded(o.GetGlassKValue(), 3));
  SetItem(list, kWallK, Rounded(o.GetWallKValue(), 3));
}

// ---- sound insulation

namespace {

// A result read back with its unit: the number alone (the unit is in the label).
std::string Decibels(const std::string& text) {
  const std::string unit = "dB";
  return Rounded(text.size() >= unit.size() && text.compare(text.size() - unit.size(), unit.size(), unit) == 0
                     ? text.substr(0, text.size() - unit.size())
                     : text,
                 1);
}

}  // namespace

void CAntiNoiseAdaptor::FillSpecial(PaneBuilder& pane, QUNAntiNoise& o) {
  constexpr const char* kGlazing = "玻璃构造";
  const QUNGlass* glass = QUNGlass::CalculatedGlass(o.GetQUNWallCheck());
  pane.ReadOnly(10, kGlazing, "玻璃取值", glass ? "本计算点的玻璃" : "输入值(本计算点未计算玻璃)",
                "计算点计算玻璃时隔音计算取该玻璃的构造和尺寸", kGlassSource);
  if (glass) {
    // What the calculation takes from the check point's glass, shown and not editable here.
    pane.ReadOnly(20, kGlazing, "结构类型", Entry(QUNGlobalInfos::GetGlassStructList(), glass->GetGlassStructure()),
                  "玻璃的结构类型", kStructure);
    pane.Result(30, kGlazing, "玻璃总厚(mm)", glass->GetGlassThickness(), 1, "各片玻璃厚度之和(mm)", kOuter);
    pane.Result(60, kGlazing, "玻璃面积(m^2)", glass->GetWidth() * glass->GetHeight(), 3, "玻璃宽×高(m^2)", kGlassArea);
  }
  pane.ReadOnly(210, "隔音计算结果", "玻璃隔声量(dB)", Decibels(o.GetGlassAntiNoiseParam()), "玻璃的平均隔声量(dB)",
                kGlassNoise);
  pane.ReadOnly(220, "隔音计算结果", "组合墙隔声量(dB)", Decibels(o.GetCompAntiNoiseParam()),
                "玻璃和墙体组合的隔声量(dB)", kCompNoise);
}

void CAntiNoiseAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNAntiNoise& o) {
  SetItem(list, kGlassNoise, Decibels(o.GetGlassAntiNoiseParam()));
  SetItem(list, kCompNoise, Decibels(o.GetCompAntiNoiseParam()));
}

}  // namespace pylex::adaptors
