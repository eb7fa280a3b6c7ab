// The cast-in anchor plate: plate, anchor bars and concrete, the optional weld, the plate
// thickness check and the anchorage length, with the loads an unlimited schema leaves to the user.
#include <calccore/FieldPane.h>
#include "pylexada/AnchorItems.h"
#include "pylexada/ConnectionAdaptors.h"

#include "MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNEmbeddingAnchorArea.h>

#include <cmath>

namespace pylex::adaptors {

using E = CEmArchorAreaAdaptor;

namespace {

const char* const kYes = "是";
const char* const kNo = "否";
const char* const kAnchorageGroup = "锚固长度校核";

CQUNPProp* AddYesNo(CQUNPProp& g, const std::string& label, bool value, bool yesFirst, const std::string& desc,
                    std::uintptr_t data) {
  const std::vector<std::string> options =
      yesFirst ? std::vector<std::string>{kYes, kNo} : std::vector<std::string>{kNo, kYes};
  return AddChoice(g, label, value ? kYes : kNo, options, desc, data);
}

// The items shown below "计算锚固长度" while the anchorage length is checked, in their order.
void AddAnchorageItems(CQUNPProp& g, QUNEmbeddingAnchorArea& o) {
  const QUNStringArray& styles = o.GetAnchorStyleList();
  const int style = o.GetAnchorStyle();
  AddNumber(g, "保护层厚度(mm)", o.GetConcreteAnchorThickness(), "混凝土保护层厚度(mm)", E::kCover);
  AddChoice(g, "弯钩锚固形式", style >= 0 && style < styles.length() ? styles[style] : std::string(), Options(styles),
            "钢筋弯钩和机械锚固的形式", E::kStyle);
  AddNumber(g, "钢筋锚固长度(mm)", o.GetSteelAnchorLength(), "钢筋锚固长度(mm)", E::kAnchorLength)->AllowEdit(true);
  AddVerdict(g, "锚固要求", o, "AMJ_SALENLESS", "给定锚固长度是否满足计算和构造要求", E::kAnchorLengthOK);
}

// A whole count from |least| to |most|: a fraction of a bar or a layer would be cut off silently.
bool WholeBetween(double v, double least, double most) { return v >= least && v <= most && std::floor(v) == v; }

void EnableItem(QUNWPropListEx& list, std::uintptr_t data, bool enable) {
  if (CQUNPProp* item = list.FindItemByData(data)) item->Enable(enable);
}

}  // namespace

bool CEmArchorAreaAdaptor::Fill(QUNWPropListEx& list, QUNEmbeddingAnchorArea& o) {
  o.SetConcludeFullStrength(false);

  auto plate = Group("埋板特性");
  AddNumber(*plate, "埋板高(mm)", o.GetAnchorLength(), "预埋件的埋板长度", kLength);
  AddNumber(*plate, "埋板宽(mm)", o.GetAnchorWidth(), "预埋件的埋板宽度(mm)", kWidth);
  AddNumber(*plate, "埋板厚(mm)", o.GetAnchorThickness(), "预埋件的埋板厚度(mm)", kThickness);
  plate->AddSubItem(std::make_unique<CAnchorProp>("安装位置", o.GetAnchorFixedMode(), "埋板的安装位置", kFixedMode));
  // A plate stored without its sketch gets one now and keeps it.
  if (!o.GetDrawing1()) new QUNEmbeddingAnchorAreaDrawing(&o);
  plate->AddSubItem(member::SlideItem("埋件示意图", *o.GetDrawing1(), "预埋件示意图,使用按钮选择", kDrawing));

  auto bars = Group("锚筋特性");
  AddChoice(*bars, "锚筋级别", o.GetAnchorSteelLevel(), Options(o.GetAnchorSteelList()), "锚筋的级别", kSteelLevel);
  auto* diameter = AddNumber(*bars, "锚筋直径(mm)", o.GetAnchorDiameter(), "锚筋直径(mm)", kDiameter);
  SetOptions(*diameter, Options(o.GetDiameterList()));
  diameter->AllowEdit(false);
  AddNumber(*bars, "锚筋层数", o.GetAnchorLayers(), "锚筋层数", kLayers);
  AddNumber(*bars, "锚筋总数", o.GetAnchorSteelNumber(), "锚筋总根数", kSteelNumber);
  AddNumber(*bars, "最外层锚筋中心距离(mm)", o.GetSteelOuterDist(), "剪力作用方向最外层锚筋中心距离", kOuterDist);

  auto other = Group("其它特性");
  AddListChoice(*other, "混凝土级别", o.GetConcreteLevel(), calccore::kConcreteList, "主结构混凝土级别", kConcrete);
  AddNumber(*other, "作用点到埋板中心距离e1(mm)", o.GetE1(), "作用点到埋板中心距离e1(mm)", kE1)
      ->Enable(o.GetAnchorFixedMode() != 0);
  AddNumber(*other, "作用点到混凝土面距离e2(mm)", o.GetE2(), "作用点到混凝土面距离e2(mm)", kE2);

  auto weld = Group("简易焊缝计算特性");
  AddYesNo(*weld, "计算焊缝", o.GetCalWeld(), false, "是否计算焊缝强度", kCalWeld);
  AddNumber(*weld, "焊缝长度(mm)", o.GetWeldingLength(), "预埋件焊缝长度(mm)", kWeldLength)->Enable(o.GetCalWeld());
  AddNumber(*weld, "焊缝高度(mm)", o.GetWeldingHeight(), "预埋件焊缝高度(mm)", kWeldHeight)->Enable(o.GetCalWeld());

  auto thickness = Group("锚板厚度校验(弯矩距离:弯矩作用下的转动中心到支撑边距离)");
  AddYesNo(*thickness, "计算弯矩距离", o.GetAutoCalBoardMDist(), false, "自动计算锚板弯矩作用距离", kAutoMDist);
  AddNumber(*thickness, "距离折减(mm)", o.GetDeductOfMDist(), "弯矩作用扣除距离(mm)", kDeduct)->Enable(o.GetAutoCalBoardMDist());
  AddNumber(*thickness, "给定距离(mm)", o.GetDistOfBoardM(), "弯矩作用距离给定值(mm),转动中心到支撑边距", kGivenDist)
      ->Enable(!o.GetAutoCalBoardMDist());
  AddVerdict(*thickness, "锚板厚度", o, "AMJ_MBTHICKLESS", "锚板厚度是否满足 t ≥ 0.6d 且 t ≥ b/8 的要求", kThicknessOK);

  auto anchorage = Group(kAnchorageGroup);
  AddYesNo(*anchorage, "计算锚固长度", o.GetCalSteelAnchorLength(), true, "是否计算锚固长度", kCalAnchorage);
  if (o.GetCalSteelAnchorLength()) AddAnchorageItems(*anchorage, o);

  auto area = Group("面积校核");
  AddVerdict(*area, "计算面积1", o, "AMJ_S1LESS", "按照规范计算", kArea1OK);
  AddVerdict(*area, "计算面积2", o, "AMJ_S2LESS", "按照规范计算", kArea2OK);
  AddVerdict(*area, "埋板尺寸", o, "AMJ_NFCLESS", "埋板尺寸是否满足要求", kMJPFOK);
  AddVerdict(*area, "焊缝强度", o, "AMJ_FHFLESS", "焊缝强度是否满足要求", kHFSOK);

  if (!SchemaLimited(o)) {
    auto needed = Group("相关必需信息");
    AddNumber(*needed, "竖向集中力(kN)", o.GetPoleN(), "主结构传递来的竖向集中力(kN)", kPoleN);
    AddNumber(*needed, "水平集中力(kN)", o.GetPoleQ(), "主结构传递来的水平集中力(kN))", kPoleQ);
    AddNumber(*needed, "弯矩(kN.m)", o.GetPoleM(), "主结构传递来的弯矩(kN.m))", kPoleM);
    list.AddProperty(std::move(needed));
  }
  list.AddProperty(std::move(plate));
  list.AddProperty(std::move(bars));
  list.AddProperty(std::move(other));
  list.AddProperty(std::move(weld));
  list.AddProperty(std::move(thickness));
  list.AddProperty(std::move(anchorage));
  list.AddProperty(std::move(area));
  return true;
}

bool CEmArchorAreaAdaptor::ValidateItemData(QUNWPropListEx&, CQUNPProp& item) {
  if (!Current() || item.GetKind() != CQUNPProp::kNumber) return true;
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kLength: case kWidth: return v >= 100;
    case kThickness: return v >= 8;
    case kLayers: return WholeBetween(v, 2, 6);
    case kSteelNumber: return WholeBetween(v, 4, 1e9);
    case kE1: case kE2: case kPoleQ: case kPoleN: case kPoleM: case kDeduct: case kGivenDist: return v >= 0;
    case kOuterDist: case kWeldLength: return v >= 60;
    case kWeldHeight: return v >= 6;
    case kAnchorLength: return v >= 80;
    case kCover: return v >= 20;
    default: return true;
  }
}

void CEmArchorAreaAdaptor::Apply(QUNWPropListEx& list, CQUNPProp& item, QUNEmbeddingAnchorArea& o) {
  const double v = item.GetNumber();
  const std::string text = item.GetValueText();
  switch (item.GetData()) {
    case kSteelLevel: o.SetAnchorSteelLevel(text); break;
    case kDiameter: o.SetAnchorDiameter(v); break;
    case kThickness: o.SetAnchorThickness(v); break;
    case kLayers: o.SetAnchorLayers(static_cast<int>(v)); break;
    case kFixedMode:
      o.SetAnchorFixedMode(AnchorMode(item));
      EnableItem(list, kE1, o.GetAnchorFixedMode() != 0);
      break;
    case kSteelNumber: o.SetAnchorSteelNumber(static_cast<int>(v)); break;
    case kLength: o.SetAnchorLength(v); break;
    case kWidth: o.SetAnchorWidth(v); break;
    case kConcrete: o.SetConcreteLevel(text); break;
    case kE1: o.SetE1(v); break;
    case kE2: o.SetE2(v); break;
    case kOuterDist: o.SetSteelOuterDist(v); break;
    case kWeldLength: o.SetWeldingLength(v); break;
    case kWeldHeight: o.SetWeldingHeight(v); break;
    case kCalAnchorage:
      o.SetCalSteelAnchorLength(text == kYes);
      if (CQUNPProp* g = FindGroup(list, kAnchorageGroup)) {
        for (std::uintptr_t id : {kAnchorLength, kCover, kStyle, kAnchorLengthOK}) g->RemoveSubItem(id);
        if (o.GetCalSteelAnchorLength()) AddAnchorageItems(*g, o);  // directly below the switch
      }
      break;
    case kAnchorLength: o.SetSteelAnchorLength(v); break;
    case kPoleQ: o.SetPoleQ(v); break;
    case kPoleN: o.SetPoleN(v); break;
    case kPoleM: o.SetPoleM(v); break;
    case kStyle: o.SetAnchorStyle(IndexOf(o.GetAnchorStyleList(), text)); break;
    case kCover: o.SetConcreteAnchorThickness(v); break;
    case kCalWeld:
      o.SetCalWeld(text == kYes);
      EnableItem(list, kWeldLength, o.GetCalWeld());
      EnableItem(list, kWeldHeight, o.GetCalWeld());
      break;
    case kAutoMDist:
      o.SetAutoCalBoardMDist(text == kYes);
      EnableItem(list, kDeduct, o.GetAutoCalBoardMDist());
      EnableItem(list, kGivenDist, !o.GetAutoCalBoardMDist());
      break;
    case kDeduct: o.SetDeductOfMDist(v); break;
    case kGivenDist: o.SetDistOfBoardM(v); break;
    case kDrawing:
      if (QUNDrawingBase* drawing = o.GetDrawing1()) member::ApplySlideSelection(*drawing, item);
      break;
    default: break;
  }
}

}  // namespace pylex::adaptors
