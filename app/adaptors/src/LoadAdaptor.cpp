// The load object of a check point: elevation, importance, dead weight, the wind shape
// coefficients (given, or derived from the position on the building) and the subordinate areas.
// The derived coefficients are read back after the object is solved, so the greyed items show
// what the calculation just used.
#include "pylexada/KernelAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNGlass.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNWallCheck.h>

namespace pylex::adaptors {

namespace {

using member::kYesNo;
using member::YesNo;

void EnableShapeItems(QUNWPropListEx& list, bool given) {
  for (auto id : {CLoadInfoAdaptor::kPosition, CLoadInfoAdaptor::kZoneN, CLoadInfoAdaptor::kZoneP,
                  CLoadInfoAdaptor::kClosed})
    if (CQUNPProp* item = list.FindItemByData(id)) item->Enable(!given);
  for (auto id : {CLoadInfoAdaptor::kGivenP, CLoadInfoAdaptor::kGivenN})
    if (CQUNPProp* item = list.FindItemByData(id)) item->Enable(given);
}

// Whether the check point's members write into this load object (framed glass walls), and
// whether a glass does.
bool MembersWrite(QUNLoadInfo& o) { return QUNLoadInfo::WriteTarget(o.GetQUNWallCheck()) == &o; }
bool GlassWrites(QUNLoadInfo& o) {
  QUNWallCheck* c = o.GetQUNWallCheck();
  if (!MembersWrite(o)) return false;
  for (QUNInfoBase* i = c->GetFirstQUNInfoBase(); i; i = c->GetNextQUNInfoBase(i))
    if (QUNGlass::Cast(i)) return true;
  return false;
}

// A derived value shows what it is derived from and takes no typing; the user's is typed.
void EnableSourcedItems(QUNWPropListEx& list, QUNLoadInfo& o) {
  const bool areasDerived = MembersWrite(o) && o.GetAutoChangeArea();
  for (auto id : {CLoadInfoAdaptor::kPoleArea, CLoadInfoAdaptor::kBeamArea})
    if (CQUNPProp* item = list.FindItemByData(id)) item->Enable(!areasDerived);
  if (CQUNPProp* item = list.FindItemByData(CLoadInfoAdaptor::kWeight))
    item->Enable(!GlassWrites(o) || o.GetGivenBaseWeight());
}

void ShowSourcedValues(QUNWPropListEx& list, QUNLoadInfo& o) {
  SetItem(list, CLoadInfoAdaptor::kPoleArea, o.GetSubordinationAreaPole());
  SetItem(list, CLoadInfoAdaptor::kBeamArea, o.GetSubordinationAreaBeam());
  SetItem(list, CLoadInfoAdaptor::kWeight, o.GetBaseWeight());
}

}  // namespace

const std::vector<std::string>& CLoadInfoAdaptor::AreaSources() {
  static const std::vector<std::string> sources{"按立柱、横梁尺寸计算", "输入值"};
  return sources;
}

const std::vector<std::string>& CLoadInfoAdaptor::WeightSources() {
  static const std::vector<std::string> sources{"按玻璃厚度计算", "输入值"};
  return sources;
}

const std::vector<std::string>& CLoadInfoAdaptor::Positions() {
  static const std::vector<std::string> positions{
      "大面区域", "迎风侧面墙角区域", "檐口、遮阳板、边棱处装饰条等", "雨篷等突出构件", "其它部位（放大1.25倍）", "其它部位"};
  return positions;
}

bool CLoadInfoAdaptor::Fill(QUNWPropListEx& list, QUNLoadInfo& o) {
  auto load = Group("结构荷载信息");
  AddNumber(*load, "标高(m)", o.GetElevation(), "强度校核位置的结构标高 (米)", kElevation);
  AddNumber(*load, "重要性系数", o.GetImportantCoef(), "结构重要性系数", kImportant);
  AddChoice(*load, "室内强度验算", YesNo(o.GetInnerCalc()), kYesNo, "当前计算是否为室内强度计算", kInner);
  if (GlassWrites(o))
    AddChoice(*load, "幕墙构件自重取值", WeightSources()[o.GetGivenBaseWeight() ? 1 : 0], WeightSources(),
              "幕墙构件自重由玻璃厚度算出(γg·t),或者使用输入值(玻璃修改后保持不变)", kWeightSource);
  AddNumber(*load, "幕墙构件自重", o.GetBaseWeight(), "幕墙构件(包括面板和框)的重力面荷载标准值(kN/m^2)", kWeight);
  auto shape = Group("体型系数信息");
  AddChoice(*shape, "指定体型系数", YesNo(o.GetGivenShapeCoef()), kYesNo, "是否指定体型系数", kGiven);
  AddNumber(*shape, "正压体型系数", o.GetShapeCoefP(), "指定正压区体型系数数值", kGivenP);
  AddNumber(*shape, "负压体型系数", o.GetShapeCoefN(), "指定负压区体型系数数值", kGivenN);
  const int pos = o.GetLoadpos();
  AddChoice(*shape, "计算部位", pos >= 0 && pos < static_cast<int>(Positions().size()) ? Positions()[pos] : "",
            Positions(), "指定当前计算的部位", kPosition);
  AddNumber(*shape, "正压区系数", o.GetShapeCoefPositiveSurface(), "指定正压区局部风压体型系数", kZoneP);
  AddNumber(*shape, "负压区系数", o.GetShapeCoefNegativeSurface(), "指定负压区局部风压体型系数", kZoneN);
  AddChoice(*shape, "封闭式建筑物", YesNo(o.GetClosed() != 0), kYesNo, "是否为封闭式建筑物", kClosed);
  AddNumber(*shape, "干扰系数", o.GetInterferenceFactor(), "建筑密集时相互干扰的群体效应", kInterference);
  AddNumber(*shape, "放大系数", o.GetScalefactor(), "某些情况下体型系数需要放大一定的系数", kScale);
  auto other = Group("其它信息");
  AddNumber(*other, "地震组合系数", o.GetEarthQuakeCombCoef(), "地震效应组合系数", kQuakeComb);
  if (MembersWrite(o) && (o.GetHasPoleArea() || o.GetHasBeamArea()))
    AddChoice(*other, "从属面积取值", AreaSources()[o.GetAutoChangeArea() ? 0 : 1], AreaSources(),
              "从属面积由立柱分格宽度和层高、横梁长度和上下分格高算出,或者使用输入值(构件修改后保持不变)", kAreaSource);
  if (o.GetHasPoleArea())
    AddNumber(*other, "立柱从属面积", o.GetSubordinationAreaPole(), "维护结构从属面积(m^2), (左宽+右宽)/2×层高", kPoleArea);
  if (o.GetHasBeamArea())
    AddNumber(*other, "横梁从属面积", o.GetSubordinationAreaBeam(), "维护结构从属面积(m^2), 长度×(上分格高+下分格高)/2",
              kBeamArea);
  list.AddProperty(std::move(load));
  list.AddProperty(std::move(shape));
  list.AddProperty(std::move(other));
  EnableShapeItems(list, o.GetGivenShapeCoef());
  EnableSourcedItems(list, o);
  return true;
}

bool CLoadInfoAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  if (item.GetKind() != CQUNPProp::kNumber) return true;
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kElevation:
    case kWeight:
    case kGivenP:
    case kZoneP: return v > 0;
    case kImportant: return v >= 1.0 && v < 2.0;
    case kZoneN:
    case kGivenN: return v <= 0;
    default: return true;
  }
}

void CLoadInfoAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNLoadInfo& o) {
  const double v = item.GetNumber();
  const bool yes = item.GetValueText() == "是";
  switch (item.GetData()) {
    case kElevation: o.SetElevation(v); break;
    case kImportant: o.SetImportantCoef(v); break;
    case kWeight: o.SetBaseWeight(v); break;
    case kInner: o.SetInnerCalc(yes); break;
    case kClosed: o.SetClosed(yes ? 1.0 : 0.0); break;
    case kGivenP: o.SetShapeCoefP(v); break;
    case kGiven:
      o.SetGivenShapeCoef(yes);
      EnableShapeItems(list, o.GetGivenShapeCoef());
      break;
    case kZoneN: o.SetShapeCoefNegativeSurface(v); break;
    case kZoneP: o.SetShapeCoefPositiveSurface(v); break;
    case kGivenN: o.SetShapeCoefN(v); break;
    case kPoleArea: o.SetSubordinationAreaPole(v); break;
    case kBeamArea: o.SetSubordinationAreaBeam(v); break;
    case kPosition: {
      int at = 0;
      for (std::size_t i = 0; i < Positions().size(); ++i)
        if (Positions()[i] == item.GetValueText()) at = static_cast<int>(i);
      o.SetLoadpos(at);
      SetItem(list, kZoneN, o.GetShapeCoefNegativeSurface());
      SetItem(list, kZoneP, o.GetShapeCoefPositiveSurface());
      SetItem(list, kScale, o.GetScalefactor());
      break;
    }
    case kAreaSource:
    case kWeightSource:
      if (item.GetData() == kAreaSource) o.SetAutoChangeArea(item.GetValueText() == AreaSources()[0]);
      else o.SetGivenBaseWeight(item.GetValueText() == WeightSources()[1]);
      // Back to the derived values: the members' own, written in at once.
      calccore::UpdateDerivedLoads(o.GetQUNWallCheck());
      ShowSourcedValues(list, o);
      EnableSourcedItems(list, o);
      break;
    case kQuakeComb: o.SetEarthQuakeCombCoef(v); break;
    case kInterference: o.SetInterferenceFactor(v); break;
    case kScale: o.SetScalefactor(v); break;
    default: break;
  }
}

void CLoadInfoAdaptor::ChangeCalcInfo(QUNWPropListEx& list, QUNLoadInfo& o) {
  if (o.GetGivenShapeCoef()) return;
  if (list.FindItemByData(kGivenP)) {
    const double p = o.GetCurrentShapeCoefP();
    SetItem(list, kGivenP, p);
    o.SetShapeCoefP(p);
  }
  if (list.FindItemByData(kGivenN)) {
    const double n = o.GetCurrentShapeCoefN();
    SetItem(list, kGivenN, n);
    o.SetShapeCoefN(n);
  }
}

}  // namespace pylex::adaptors
