// The glass pane. Its inputs are the glass's field rows, whose layer items follow the glass
// structure (0 single, 1 insulating, 2 laminated, 3 three-layer); the adaptor adds the structure
// slide, the layers' stresses and the verdicts, and keeps each layer's thickness one its list
// offers when its glass type or the structure changes.
#include "pylexada/KernelAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNWallCheck.h>

#include <cstdlib>

namespace pylex::adaptors {

namespace {

constexpr const char* kTypeGroup = "玻璃特性";
constexpr const char* kDesignGroup = "玻璃产品强度设计";
constexpr const char* kStrengthDesc = "当前玻璃产品在风荷载和地震荷载组合作用下的最大应力(N/mm^2)";
constexpr int kDecimals = 2;  // as the book prints stresses and deflections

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

}  // namespace

void CGlassInfoAdaptor::FillSpecial(PaneBuilder& pane, QUNGlass& o) {
  if (!o.GetDrawing1()) new QUNGlassDrawing(&o);  // linked as the glass's drawing 1
  pane.Add(24, kTypeGroup, member::SlideItem("玻璃结构图示", *o.GetDrawing1(), "玻璃结构示意图,使用按钮选择", kSlide));
  pane.Result(50, kDesignGroup, "外层玻璃计算强度(N/mm^2)", o.GetCalStrength(1), kDecimals, kStrengthDesc,
              kOuterStrength);
  pane.Result(53, kDesignGroup, "玻璃计算挠度(mm)", o.GetCalDisplacement(), kDecimals,
              "当前玻璃产品在风荷载和地震荷载组合作用下的跨中最大挠度(mm)", kDisplacement);
  pane.Verdict(54, kDesignGroup, "强度要求", o, "GLS_FWLESS",
               "当前玻璃产品在风荷载和地震荷载组合作用下是否满足强度要求", kStrengthOK);
  pane.Verdict(55, kDesignGroup, "挠度要求", o, "GLS_DWLESS",
               "当前玻璃产品在风荷载和地震荷载组合作用下是否满足挠度要求", kDispOK);
  pane.Verdict(56, kDesignGroup, "厚度构造要求", o, "GLS_TLESS", "玻璃厚度是否满足 JGJ 102-2003 第6.1.1条的构造要求",
               kThicknessOK);
}

// The stresses of the inner and middle layers while the structure has them, after the outer's.
const std::vector<CGlassInfoAdaptor::Optional>& CGlassInfoAdaptor::OptionalItems() const {
  static const std::vector<Optional> items{
      {[](const QUNGlass& o) { return o.GetGlassStructure() != 0; },
       {kInnerStrength},
       [](PaneBuilder& pane, QUNGlass& o) {
         pane.Result(51, kDesignGroup, "内层玻璃计算强度(N/mm^2)", o.GetCalStrength(0), kDecimals, kStrengthDesc,
                     kInnerStrength);
       }},
      {[](const QUNGlass& o) { return o.GetGlassStructure() == 3; },
       {kMidStrength},
       [](PaneBuilder& pane, QUNGlass& o) {
         pane.Result(52, kDesignGroup, "中间层玻璃计算强度(N/mm^2)", o.GetCalStrength(2), kDecimals, kStrengthDesc,
                     kMidStrength);
       }},
  };
  return items;
}

void CGlassInfoAdaptor::AfterApply(QUNWPropListEx&, CQUNPProp& item, QUNGlass& o) {
  switch (item.GetData()) {
    case kOuterType: o.SetThicknessOfOuter(Keep(o.GetThicknessOfOuter(), Thicknesses(o.GetGlassTypeOfOuter()))); break;
    case kInnerType: o.SetThicknessOfInner(Keep(o.GetThicknessOfInner(), Thicknesses(o.GetGlassTypeOfInner()))); break;
    case kMidType: o.SetThicknessOfMGlass(Keep(o.GetThicknessOfMGlass(), Thicknesses(o.GetGlassTypeOfMid()))); break;
    case kStructure: {
      const int s = o.GetGlassStructure();
      if (s != 0) {
        const auto interlayers = Interlayers(s);
        o.SetThicknessOfMid(Keep(o.GetThicknessOfMid(), interlayers));
        o.SetThicknessOfInner(Keep(o.GetThicknessOfInner(), Thicknesses(o.GetGlassTypeOfInner())));
        if (s == 3) {
          o.SetThicknessOfMGlass(Keep(o.GetThicknessOfMGlass(), Thicknesses(o.GetGlassTypeOfMid())));
          o.SetThicknessOfMLast(Keep(o.GetThicknessOfMLast(), interlayers));
        }
      }
      break;
    }
    default: break;
  }
}

void CGlassInfoAdaptor::ApplySpecial(QUNWPropListEx&, CQUNPProp& item, QUNGlass& o) {
  if (item.GetData() != kSlide) return;
  if (QUNDrawingBase* slide = o.GetDrawing1()) member::ApplySlideSelection(*slide, item);
}

void CGlassInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNGlass& o) {
  SetItem(list, kOuterStrength, o.GetCalStrength(1));
  SetItem(list, kDisplacement, o.GetCalDisplacement());
  SetItem(list, kInnerStrength, o.GetCalStrength(0));
  SetItem(list, kMidStrength, o.GetCalStrength(2));
}

}  // namespace pylex::adaptors
