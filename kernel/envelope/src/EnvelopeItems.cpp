/*
 * Sets up the check items for the design basis, the expansion gap, water tightness and the
 * insulating-glass sealant. Each item describes its inputs in a static field table, whose rows tie
 * a value to the name it is published under and, for some, to a property pane entry with its
 * limits. A constructor sets the titles, publishes inputs through the Process_ calls and then has
 * InitCalcInfo create the calculation steps. Results are read back by name through ResultText and
 * ResultNumber, so a change to a published or result name has to be made on both sides.
 */
#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNWallCheck.h>

#include <calccore/Statement.h>
#include <calccore/Steps.h>

#include "ReadBack.h"

using calccore::Field;

namespace {

using calccore::envelope::ResultNumber;
using calccore::envelope::ResultText;

// The CreateMyObject functions below all go through here. A parent that does not cast to a wall
// check, a null result of the cast, gives a null object, so callers have to test what they get.
template <class Item>
CbObject* CreateOn(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new Item(check) : nullptr;
}

void Fill(QUNStringArray& list, std::initializer_list<const char*> items) {
  list.setLogicalLength(0);
  for (const char* s : items) list.append(s);
}

}  // namespace

// ---- design basis and description ---------------------------------------------------------------

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNProjectInfo, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNProjectInfo)

const calccore::FieldTable<QUNProjectInfo>& QUNProjectInfo::Fields() {
  using C = QUNProjectInfo;
  // Built once, on the first call, and shared by every object of the class: the rows hold member
  // pointers and lambdas without captures, and the object comes in as an argument when a row is
  // published.
  static const calccore::FieldTable<C> table{
      Field("Description", &C::m_strDescription).Since(41).PublishWith([](C& o, const calccore::StatementSink& run) {
        // The row writes its own statement instead of using Publish, because it gives the full
        // name PROJ_DESC and asks for SpaceAfter.
        run(calccore::Assignment::Text("", "PROJ_DESC", o.m_strDescription).SpaceAfter());
      }),
  };
  return table;
}

// InitCalcInfo is called while the object is still under construction, so the call reaches this
// class's version even if a derived class were to override it.
QUNProjectInfo::QUNProjectInfo(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("计算依据及说明");
  SetCalcDesc("确定是否输出计算依据以及工程说明");
  Process_Description();
  InitCalcInfo();
}

CbObject* QUNProjectInfo::CreateMyObject(CbObject* parent) { return CreateOn<QUNProjectInfo>(parent); }

void QUNProjectInfo::InitCalcInfo() {
  // One existing step is enough to skip the whole set, which keeps a repeated call from adding the
  // steps twice. It also means that a step added to this list does not reach an object that
  // already has any.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_ProjectDescOthers(this);
  new QUNCalc_ProjectDescAccord(this);
  new QUNCalc_ProjectDescFormula(this);
}

// ---- expansion gap ----------------------------------------------------------------------------

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNRetractileGap, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNRetractileGap)

const calccore::FieldTable<QUNRetractileGap>& QUNRetractileGap::Fields() {
  using C = QUNRetractileGap;
  using calccore::Rule;
  // One constant for the group heading keeps the five pane entries under the same text; a
  // differing literal in one row would name another group.
  constexpr const char* kBasic = "伸缩缝基本信息";
  // Three orders are independent here: the rows as written, the PublishAt numbers and the pane's
  // at values. AdjustRatio, for example, is written last, has PublishAt 1 and stands at 20 in the
  // pane, after PoleLength at 10. Moving a row therefore changes neither of the other two. The
  // limits differ too: RealGap accepts 15 mm but not 14, while the two error allowances may be 0.
  static const calccore::FieldTable<C> table{
      calccore::Published<C>("MemberMaterial",
                             [](C& o, const calccore::StatementSink& run) {
                               // The material belongs to the wall and has no member here, so it is
                               // fetched at the moment of publishing. AlsoBeforeCalculation
                               // repeats that before a calculation, since the wall's material can
                               // change after the constructor has published it.
                               run(calccore::Assignment::Text("", "PGAP_MATERIAL", o.GetMemberMaterial()));
                             })
          .PublishAt(0)
          .AlsoBeforeCalculation(),
      Field("RealGap", &C::m_dRealGap)
          .Since(83)
          .Publish("REAL")
          .PublishAt(5)
          .Pane({.id = 224,
                 .group = kBasic,
                 .at = 50,
                 .label = "伸缩缝宽度(mm)",
                 .unit = "mm",
                 .describe = "实际伸缩缝宽度(mm),不小于15mm",
                 .rule = Rule::AtLeast(15)}),
      Field("PoleLength", &C::m_dPoleLength)
          .Since(83)
          .Publish("LENGTH")
          .PublishAt(4)
          .Pane({.id = 220,
                 .group = kBasic,
                 .at = 10,
                 .label = "立柱长度(m)",
                 .unit = "m",
                 .describe = "立柱长度(m)",
                 .rule = Rule::AtLeast(1)}),
      Field("ConstructError", &C::m_dConstructError)
          .Since(83)
          .Publish("CONERROR")
          .PublishAt(3)
          .Pane({.id = 222,
                 .group = kBasic,
                 .at = 30,
                 .label = "施工误差(mm)",
                 .unit = "mm",
                 .describe = "施工误差(mm)",
                 .rule = Rule::NonNegative()}),
      Field("BuildingError", &C::m_dBuildingError)
          .Since(83)
          .Publish("BUILD")
          .PublishAt(2)
          .Pane({.id = 221,
                 .group = kBasic,
                 .at = 40,
                 .label = "结构压缩变形(mm)",
                 .unit = "mm",
                 .describe = "主体结构的轴向压缩变形(mm)",
                 .rule = Rule::NonNegative()}),
      Field("AdjustRatio", &C::m_dAdjustRatio)
          .Since(83)
          .Publish("ADRATIO")
          .PublishAt(1)
          .Pane({.id = 223,
                 .group = kBasic,
                 .at = 20,
                 .label = "伸缩调整系数",
                 .describe = "伸缩缝调整系数,小于或等于1",
                 .rule = Rule::Between(0, 1, true)}),
  };
  return table;
}

QUNRetractileGap::QUNRetractileGap(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("伸缩缝");
  SetCalcDesc("确定是否计算伸缩缝");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNRetractileGap::CreateMyObject(CbObject* parent) { return CreateOn<QUNRetractileGap>(parent); }

void QUNRetractileGap::InitCalcInfo() {
  if (!GetFirstResultGenerator()) new QUNCalc_RetractileGap(this);
}

// Follows the links from this item to its check point and on to the wall. If either is missing the
// result is an empty string, which the MemberMaterial row then publishes as it is.
std::string QUNRetractileGap::GetMemberMaterial() {
  QUNWallCheck* check = GetQUNWallCheck();
  QUNWallStruct* wall = check ? check->GetQUNWallStruct() : nullptr;
  return wall ? wall->GetMaterialVertical() : std::string();
}

// With no data member to point at, the row is found by its name, which must stay the same as the
// one given in Fields().
void QUNRetractileGap::Process_MemberMaterial() { PublishRow("MemberMaterial"); }

// ---- water tightness ----------------------------------------------------------------------------

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNWaterSealInfo, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNWaterSealInfo)

const calccore::FieldTable<QUNWaterSealInfo>& QUNWaterSealInfo::Fields() {
  using C = QUNWaterSealInfo;
  // Only Elevation is marked BeforeCalculation; RatioC is published when it is set up or changed.
  // The elevation's pane entry also depends on LoadsTyped, whereas the wind factor's entry has no
  // such condition.
  static const calccore::FieldTable<C> table{
      Field("Elevation", &C::m_dElevation)
          .Since(264)
          .Publish("ELEVATION")
          .BeforeCalculation()
          .Pane({.id = 210,
                 .group = "性能参数",
                 .at = 20,
                 .label = "标高(m)",
                 .unit = "m",
                 .describe = "强度校核位置的结构标高 (米)",
                 .rule = calccore::Rule::Positive(),
                 .shown = &QUNInfoBase::LoadsTyped}),
      Field("RatioC", &C::m_dRatioC)
          .Since(264)
          .Publish("RATIOC")
          .Pane({.id = 211,
                 .group = "性能参数",
                 .at = 10,
                 .label = "风力系数",
                 .describe = "风力系数,一般可取1.2",
                 .rule = calccore::Rule::Positive()}),
  };
  return table;
}

// Publishes RatioC alone, unlike the items that call Process_All: the elevation row is left to its
// publication before the calculation.
QUNWaterSealInfo::QUNWaterSealInfo(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("水密性指标值计算");
  SetCalcDesc("确定幕墙水密性能指标值");
  Process_RatioC();
  InitCalcInfo();
}

CbObject* QUNWaterSealInfo::CreateMyObject(CbObject* parent) { return CreateOn<QUNWaterSealInfo>(parent); }

void QUNWaterSealInfo::InitCalcInfo() {
  if (!GetFirstResultGenerator()) new QUNCalc_WaterSealInfo(this);
}

// Reads the stored result as text and calculates nothing itself. The name is written out in full
// here, so it does not follow a change of the item's prefix.
std::string QUNWaterSealInfo::GetCalcSealValue() { return ResultText(*this, "WSEAL_VALUE"); }

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNWatertightOfWindow, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNWatertightOfWindow)

const calccore::FieldTable<QUNWatertightOfWindow>& QUNWatertightOfWindow::Fields() {
  using C = QUNWatertightOfWindow;
  // The PublishAt numbers, not the written order, give the sequence: wind level 1, meteorological
  // data 2, average wind speed 3, region 4, elevation 5.
  static const calccore::FieldTable<C> table{
      Field("MeteorologicalData", &C::m_nMeteorologicalData).Since(410).Publish("METEDATA").PublishAt(2),
      // The height follows the check point's position: published before each calculation.
      Field("Elevation", &C::m_dElevation).Since(410).Publish("ELEVATION").PublishAt(5).BeforeCalculation(),
      Field("WindLevel", &C::m_nWindLevel).Since(410).Publish("WLEVEL").PublishAt(1),
      Field("AverageWindSpeed", &C::m_dAverageWindSpeed).Since(410).Publish("AWSPEED").PublishAt(3),
      Field("RegionType", &C::m_nRegionType).Since(411).Publish("REGION").PublishAt(4),
  };
  return table;
}

QUNWatertightOfWindow::QUNWatertightOfWindow(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("门窗水密性信息");
  SetCalcDesc("确定是否计算校核点的门窗水密性信息");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNWatertightOfWindow::CreateMyObject(CbObject* parent) {
  return CreateOn<QUNWatertightOfWindow>(parent);
}

void QUNWatertightOfWindow::InitCalcInfo() {
  // The step is created only while the item has none, so calling this again after the constructor
  // changes nothing.
  if (!GetFirstResultGenerator()) new QUNCalc_WatertightOfWindowInfo(this);
}

// The result name is put together from the item's own prefix, so it moves with GetPrefixText; the
// suffix VALUE has to match the name the result is stored under.
std::string QUNWatertightOfWindow::GetCalcSealValue() { return ResultText(*this, GetPrefixText() + "VALUE"); }

// Each list is emptied first, so a property pane that asks again shows every entry once.
int QUNWatertightOfWindow::GetMeteorologicalDataStringArray(QUNStringArray& list) {
  Fill(list, {"无气象资料", "有气象资料", "有最大平均风速资料"});
  return list.length();
}

int QUNWatertightOfWindow::GetWindLevelStringArray(QUNStringArray& list) {
  Fill(list, {"四级风", "五级风", "六级风", "七级风", "八级风", "九级风", "十级风", "十一级风", "十二级风"});
  return list.length();
}

int QUNWatertightOfWindow::GetRegionTypeStringArray(QUNStringArray& list) {
  Fill(list, {"热带风暴地区", "台风地区", "非热带风暴和台风地区"});
  return list.length();
}

// ---- insulating-glass structural sealant ---------------------------------------------------------

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNMidGlassGlue, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNMidGlassGlue)

const calccore::FieldTable<QUNMidGlassGlue>& QUNMidGlassGlue::Fields() {
  using C = QUNMidGlassGlue;
  // The PublishAt numbers fall into two groups. 1 to 5 are the sealant's own inputs: temperature,
  // thickness, width, the CALCCS2 switch and the sealant name. 6 to 9 are the glass thickness, the
  // compound load and the glass width and height, and just these four are marked
  // BeforeCalculation, so that the steps work with their current values. A new input taken from
  // the glass or the loads needs the same mark.
  static const calccore::FieldTable<C> table{
      Field("WidthGls", &C::m_dWidthGls).Since(347).Publish("Bw").PublishAt(8).BeforeCalculation(),
      Field("Width", &C::m_dWidth).Since(347).Publish("CS").PublishAt(3),
      Field("Thickness", &C::m_dThickness).Since(347).Publish("TS").PublishAt(2),
      Field("TemperaturePos", &C::m_dTemperaturePos).Since(347).Publish("RADTMP").PublishAt(1),
      Field("NeedCalcCs2", &C::m_bNeedCalcCs2).Since(347).Publish("CALCCS2").PublishAt(4),
      Field("HeightGls", &C::m_dHeightGls).Since(347).Publish("Hw").PublishAt(9).BeforeCalculation(),
      Field("GlueName", &C::m_strGlueName)
          .Since(347)
          .Publish("GNAME")
          .PublishAt(5)
          .SelectsRow(calccore::RowList::kSealant, "结构胶类型"),
      Field("CompoundLoad", &C::m_dCompoundLoad).Since(347).Publish("COMP").PublishAt(7).BeforeCalculation(),
      Field("ThicknessGls", &C::m_dThicknessGls).Since(347).Publish("GTS").PublishAt(6).BeforeCalculation(),
  };
  return table;
}

QUNMidGlassGlue::QUNMidGlassGlue(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("中空玻璃结构胶信息");
  SetCalcDesc("确定是否计算校核点的中空玻璃结构胶强度");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNMidGlassGlue::CreateMyObject(CbObject* parent) { return CreateOn<QUNMidGlassGlue>(parent); }

void QUNMidGlassGlue::InitCalcInfo() {
  // The width, thickness and strength steps are added together or not at all, depending on whether
  // any step exists already.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_MGlueWidth(this);
  new QUNCalc_MGlueThickness(this);
  new QUNCalc_MGlueStrength(this);
}

// Both getters look up a result by its exact name, including the lower-case part after the prefix.
// They give the calculated dimensions, as opposed to m_dWidth and m_dThickness, which are the
// inputs published as CS and TS.
double QUNMidGlassGlue::GetWidthOfCal() { return ResultNumber(*this, "MGGLUE_cscal"); }
double QUNMidGlassGlue::GetThicknessOfCal() { return ResultNumber(*this, "MGGLUE_tscal"); }
