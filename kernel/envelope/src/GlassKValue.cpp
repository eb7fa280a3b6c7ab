/*
 * Holds two calculation objects of a wall check: the U-value of glass and wall, and the sound
 * insulation of glass and wall. Both describe their fields in a table, run Process_All when
 * constructed and attach four result generators, whose order their step filters depend on. The
 * U-value object keeps its frame profiles in three parallel arrays, which construction and loading
 * fill together. The sound object takes its glazing from the glass the check point calculates, or
 * from its own typed fields when there is none, and settles this again before results are
 * produced.
 */
#include <calccore/QUNGlassKValue.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/Statement.h>
#include <calccore/Steps.h>

#include <sketchlib/ADO.h>
#include <sketchlib/CbArchive.h>

#include "ReadBack.h"

using calccore::Field;
using calccore::StatementSink;

// Both operators call the same Serialize, which has to take the direction from the archive.
// Returning the archive allows chained calls.
CbArchive& operator<<(CbArchive& ar, QUNGLayerStructs& layers) {
  layers.Serialize(ar);
  return ar;
}
CbArchive& operator>>(CbArchive& ar, QUNGLayerStructs& layers) {
  layers.Serialize(ar);
  return ar;
}

// ---- U-value ----------------------------------------------------------------------------------

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNGlassKValue, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNGlassKValue)

const calccore::FieldTable<QUNGlassKValue>& QUNGlassKValue::Fields() {
  using C = QUNGlassKValue;
  using calccore::Rule;
  // The .at numbers keep each pane group in its own band: 10 to 50 for the miscellaneous values,
  // 210 to 230 for the film coefficients, 310 to 340 for the frame. The gaps leave room for new
  // rows.
  constexpr const char* kMisc = "杂项参数";
  constexpr const char* kFilm = "对流换热参数";
  constexpr const char* kFrame = "幕墙主材相关特性";
  constexpr const char* kHeat = "W/(m^2.K)";
  // Any value but 0 counts as yes. The frame's coefficient and area and the glass area can be
  // edited only then, as the wall's U-value is what uses them.
  auto wallK = [](const C& o) { return o.m_nCalTotalK != 0; };
  // Built once on the first call and shared by all objects. The PublishAt numbers 1 to 18 are each
  // used once and are independent of the row order; the switch for the wall's U-value goes first.
  // Rows without a Pane, such as the layers and the profile arrays, have no input row here.
  static const calccore::FieldTable<C> table{
      Field("WallAngleType", &C::m_nWallAngleType).Since(80).Publish("WallAngle").PublishAt(9),
      Field("PoleTransferHeat", &C::m_dPoleTransferHeat)
          .Since(80)
          .Publish("PoleHeat")
          .PublishAt(8)
          .Pane({.id = 513,
                 .group = kFrame,
                 .at = 320,
                 .label = "主材传热系数",
                 .unit = kHeat,
                 .describe = "主材传热系数W/(m^2.K)",
                 .rule = Rule::Positive(),
                 .enabled = wallK}),
      Field("PoleArea", &C::m_dPoleArea)
          .Since(80)
          .Publish("PoleArea")
          .PublishAt(7)
          .Pane({.id = 510,
                 .group = kFrame,
                 .at = 330,
                 .label = "主材面积(m^2)",
                 .unit = "m^2",
                 .describe = "幕墙平面上主材的面积",
                 .rule = Rule::Positive(),
                 .enabled = wallK}),
      Field("InterK", &C::m_dInterK)
          .Since(80)
          .Publish("Inter")
          .PublishAt(5)
          .Pane({.id = 505,
                 .group = kFilm,
                 .at = 220,
                 .label = "室内换热系数",
                 .unit = kHeat,
                 .describe = "室内对流换热系数W/(m^2.K)",
                 .rule = Rule::Positive()}),
      Field("GlassLowECheckRatio", &C::m_dGlassLowECheckRatio)
          .Since(80)
          .Publish("GlassLowECR")
          .PublishAt(4)
          .Pane({.id = 516,
                 .group = kMisc,
                 .at = 50,
                 .label = "表面发射率",
                 .describe = "镀膜玻璃表面的发射率",
                 .rule = Rule::Between(0, 1, true, true)}),
      Field("GlassLayers", &C::m_glassLayers)
          .Since(80)
          .PublishWith([](C& o, const StatementSink& run) {
            // [[type,'material',thickness,…],…], typed.
            const std::vector<std::vector<calccore::ListAtom>> layers = o.m_glassLayers.GetMatrixAtoms();
            // Each layer becomes one item, in the order of the build-up. A build-up without layers
            // still runs the assignment, with an empty list.
            std::vector<calccore::ListItem> items;
            items.reserve(layers.size());
            for (const auto& layer : layers) items.push_back(calccore::ListItem::Atoms(layer));
            run(calccore::Assignment::Lists("", "KVALUE_GlassLayers", items));
          })
          .PublishAt(10),
      Field("GlassCheckRatio", &C::m_dGlassCheckRatio).Since(80).Publish("GlassCR").PublishAt(3),
      Field("GlassArea", &C::m_dGlassArea)
          .Since(80)
          .Publish("GlassArea")
          .PublishAt(2)
          .Pane({.id = 511,
                 .group = kFrame,
                 .at = 340,
                 .label = "玻璃面积(m^2)",
                 .unit = "m^2",
                 .describe = "幕墙平面上玻璃的面积",
                 .rule = Rule::Positive(),
                 // Only the wall's U value weighs the glass by its area.
                 .enabled = wallK}),
      Field("CalTotalK", &C::m_nCalTotalK)
          .Since(80)
          .Publish("CalAll")
          .PublishAt(1)
          .Pane({.id = 509,
                 .group = kFrame,
                 .at = 310,
                 .label = "是否计算幕墙U值",
                 .describe = "是否计算幕墙U值",
                 .kind = calccore::PaneKind::Flag,
                 .choices = {.fixed = {"否", "是"}}}),
      Field("Areas", &C::m_areas)
          .Since(301)
          .PublishWith([](C& o, const StatementSink& run) {
            // Areas, U-values and descriptions are parallel: entry i of the three arrays describes
            // one frame profile. They are published as separate lists, so code that adds or
            // removes a profile has to change all three together.
            run(calccore::Assignment::NumberList("", "KVALUE_AREAS", {o.m_areas.begin(), o.m_areas.end()}));
          })
          .PublishAt(12),
      Field("Kvalues", &C::m_kvalues)
          .Since(301)
          .PublishWith([](C& o, const StatementSink& run) {
            run(calccore::Assignment::NumberList("", "KVALUE_KVALUES", {o.m_kvalues.begin(), o.m_kvalues.end()}));
          })
          .PublishAt(11),
      Field("ProfileDescs", &C::m_profileDescs)
          .Since(305)
          .PublishWith([](C& o, const StatementSink& run) {
            run(calccore::Assignment::TextList("", "KVALUE_DESCS", {o.m_profileDescs.begin(), o.m_profileDescs.end()}));
          })
          .PublishAt(13),
      // The season sets the indoor coefficient with it.
      Field("Season", &C::m_nSeason)
          .Since(308)
          .Publish("SEASON", calccore::Format::Number)
          .PublishAt(14)
          .Setter(&C::SetSeason)
          .Pane({.id = 526,
                 .group = kFilm,
                 .at = 210,
                 .label = "季节",
                 .describe = "季节类型信息",
                 .choices = {.fixed = {"夏季", "冬季"}}}),
      Field("OuterK", &C::m_dOuterK)
          .Since(308)
          .Publish("Outer")
          .PublishAt(6)
          .Pane({.id = 506,
                 .group = kFilm,
                 .at = 230,
                 .label = "室外换热系数",
                 .unit = kHeat,
                 .describe = "室外对流换热系数W/(m^2.K)",
                 .rule = Rule::Positive()}),
      Field("AirAngle", &C::m_dAirAngle)
          .Since(308)
          .Publish("Angle")
          .PublishAt(15)
          .Pane({.id = 507, .group = kMisc, .at = 20, .label = "玻璃倾斜角度", .describe = "门窗/幕墙 玻璃面倾斜角度"}),
      Field("H", &C::m_dH)
          .Since(308)
          .Publish("H")
          .PublishAt(16)
          .Pane({.id = 527,
                 .group = kMisc,
                 .at = 10,
                 .label = "透光区高度",
                 .unit = "m",
                 .describe = "中空玻璃中间气体间层顶部到底部的距离,通常和幕墙/窗透光区域高度相同(m)"}),
      Field("LambdaPVB", &C::m_dLambdaPVB)
          .Since(308)
          .Publish("PVB")
          .PublishAt(17)
          .Pane({.id = 517,
                 .group = kMisc,
                 .at = 30,
                 .label = "PVB胶片导热",
                 .unit = "W/(m.K)",
                 .describe = "PVB胶片导热系数(W/(m.K))",
                 .rule = Rule::Positive()}),
      // A coating name is a text like every other: quoted, so that no name can be read as code.
      // Choosing one brings its emissivity with it (the adaptor).
      Field("GlassFilmType", &C::m_strGlassFilmType)
          .Since(342)
          .Publish("GlassFileType")
          .PublishAt(18)
          .Pane({.id = 528,
                 .group = kMisc,
                 .at = 40,
                 .label = "镀膜类型",
                 .describe = "玻璃镀膜类型",
                 .choices = {.of =
                                 [](const C&) {
                                   // GetGlassFilmTypes fills both arrays, but the choices need
                                   // only the names, so the emissivities are dropped here. An
                                   // unavailable database gives no choices.
                                   QUNStringArray names(0, 8);
                                   QUNDoubleArray emissivities(0, 8);
                                   GetGlassFilmTypes(names, emissivities);
                                   std::vector<std::string> out;
                                   for (int i = 0; i < names.length(); ++i) out.push_back(names[i]);
                                   return out;
                                 }}}),
  };
  return table;
}

QUNGlassKValue::QUNGlassKValue(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("U值计算");
  SetCalcDesc("确定是否计算玻璃U值");
  if (!GetDrawing1()) new QUNWallKValueDrawing(this);
  // Puts the layers into their starting state before Process_All runs below.
  m_glassLayers.Reset();
  // An object without profiles starts with one: area 4.0, U-value 3.2, description 型材. Only the
  // areas are tested, which relies on the three arrays having the same length.
  if (m_areas.length() == 0) {
    m_areas.append(4.0);
    m_kvalues.append(3.2);
    m_profileDescs.append("型材");
  }
  // Has to follow the defaults above, so that they are included.
  Process_All();
  InitCalcInfo();
}

QUNGlassKValue& QUNGlassKValue::operator=(const QUNGlassKValue& other) {
  if (this != &other) CopyFields(other);
  return *this;
}

// Null for a parent that is not a wall check; callers have to test for it.
CbObject* QUNGlassKValue::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNGlassKValue(check) : nullptr;
}

void QUNGlassKValue::InitCalcInfo() {
  // The generators are added once; a later call finds the first one and leaves.
  if (GetFirstResultGenerator()) return;
  // The order matters: StepFilter addresses the wall's step by index 3, counted from 0, which is
  // the last one created here. Inserting a step before it means changing that number too.
  new QUNCalc_CWallKValueTheory(this);
  new QUNCalc_CWallKValueInOutRatio(this);
  new QUNCalc_CWallKValueGlassK(this);
  new QUNCalc_CWallKValueWallK(this);
}

void QUNGlassKValue::PostProcessLoad() {
  // Older files held one frame profile only.
  if (m_nFormatVersion <= 300) {
    // The constructor has already put in its default profile. Without emptying the arrays, an old
    // file would load with two profiles, the default one and its own.
    m_areas.setLogicalLength(0);
    m_kvalues.setLogicalLength(0);
    m_profileDescs.setLogicalLength(0);
    // The single profile's area and coefficient become entry 0. A file with area 2 and coefficient
    // 5 ends with the lists {2} and {5}. The two old members keep their values.
    m_areas.append(m_dPoleArea);
    m_kvalues.append(m_dPoleTransferHeat);
    m_profileDescs.append("型材");
  }
  // Runs for every version, and after the conversion, so that it sees the rebuilt arrays.
  Process_All();
}

// Choosing a season replaces an indoor coefficient the user has typed; to keep a special value,
// set it after the season. The outdoor coefficient is left alone. Any value other than 1 is
// treated as summer.
void QUNGlassKValue::SetSeason(EN_SEASON v) {
  SetField(&QUNGlassKValue::m_nSeason, v);
  // Inner film coefficient of the season (JGJ/T 151-2008 10.2: winter 3.6, summer 2.5 W/(m²·K)
  // convective part).
  SetInterK(v == 1 ? 3.6 : 2.5);
}

int QUNGlassKValue::StepFilter(QUNResultGenerator* step) {
  // Only the wall's step, index 3, is affected, and only while the wall's U-value is switched off.
  // The other three steps get 1 in either case.
  return m_nCalTotalK == 0 && step->GetCalcIndex() == 3 ? 0 : 1;
}

// These two read results by variable name, so the names must match the ones the calculation steps
// assign.
std::string QUNGlassKValue::GetGlassKValue() { return calccore::envelope::ResultText(*this, "KVALUE_GLASSK"); }
std::string QUNGlassKValue::GetWallKValue() { return calccore::envelope::ResultText(*this, "KVALUE_WALLK"); }

// The two arrays are parallel: a coating and its emissivity share an index, and the return value
// is their common length. Both are emptied first, so a missing database gives 0 and no leftovers.
int QUNGlassKValue::GetGlassFilmTypes(QUNStringArray& names, QUNDoubleArray& emissivities) {
  names.setLogicalLength(0);
  emissivities.setLogicalLength(0);
  if (!g_pDataBase) return 0;
  try {
    CADOEXRecordset rs(g_pDataBase.get());
    if (rs.Open("SELECT 名称, 表面发射率 FROM 材料导热系数表 WHERE 目录ID = 9 ORDER BY ID"))
      for (; !rs.IsEOF(); rs.MoveNext()) {
        std::string name;
        double e = 0;
        // Both columns are read before either is appended. If a read throws, neither array has
        // received the row and their lengths stay equal.
        rs.GetFieldValue(0, name);
        rs.GetFieldValue(1, e);
        names.append(name);
        emissivities.append(e);
      }
  } catch (const std::exception&) {
    // What was read so far stays.
  }
  return names.length();
}

QUNStringArray* QUNGlassKValue::GetWallAngleList() {
  // The list is allocated for the caller, who has to delete it; nothing here keeps the pointer.
  auto* list = new QUNStringArray;
  for (const char* s : {"垂直", "水平", "其它倾斜(45度左右)"}) list->append(s);
  return list;
}

// ---- sound insulation --------------------------------------------------------------------------

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNAntiNoise, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNAntiNoise)

const calccore::FieldTable<QUNAntiNoise>& QUNAntiNoise::Fields() {
  using C = QUNAntiNoise;
  using calccore::Rule;
  constexpr const char* kGlazing = "玻璃构造";
  constexpr const char* kWall = "墙体";
  // The glazing is typed while the check point calculates no glass; otherwise the adaptor shows
  // that glass's.
  auto typed = [](const C& o) { return !o.IsGlassFromCheckPoint(); };
  // The glazing rows marked BySetterOnly have no place in the publishing order, because
  // PublishGlazing writes the same variables from another glass when the check point calculates
  // one. The numbers 1 to 6 belong to the glass area and the wall values. The glazing panes are
  // shown only while the values are typed here, and the inner and middle glass also depend on the
  // structure.
  static const calccore::FieldTable<C> table{
      Field("GlassStructure", &C::m_nGlassStructure)
          .Since(406)
          .Publish("GLASSSTRUCT")
          .BySetterOnly()
          .Pane({.id = 421,
                 .group = kGlazing,
                 .at = 20,
                 .label = "结构类型",
                 .describe = "玻璃的结构类型",
                 .choices = {.of =
                                 [](const C&) {
                                   const QUNStringArray& list = QUNGlobalInfos::GetGlassStructList();
                                   std::vector<std::string> out;
                                   for (int i = 0; i < list.length(); ++i) out.push_back(list[i]);
                                   return out;
                                 }},
                 .shown = typed}),
      Field("ThicknessOfInner", &C::m_dThicknessOfInner)
          .Since(406)
          .Publish("ti")
          .BySetterOnly()
          .Pane({.id = 423,
                 .group = kGlazing,
                 .at = 40,
                 .label = "内层厚度(mm)",
                 .unit = "mm",
                 .describe = "内层玻璃厚度(mm)",
                 .rule = Rule::Positive(),
                 .shown = [typed](const C& o) { return typed(o) && o.m_nGlassStructure != 0; }}),
      Field("ThicknessOfMGlass", &C::m_dThicknessOfMGlass)
          .Since(406)
          .Publish("tmg")
          .BySetterOnly()
          .Pane({.id = 424,
                 .group = kGlazing,
                 .at = 50,
                 .label = "中间玻璃厚度(mm)",
                 .unit = "mm",
                 .describe = "中间层玻璃厚度(mm)",
                 .rule = Rule::NonNegative(),
                 .shown = [typed](const C& o) { return typed(o) && o.m_nGlassStructure == 3; }}),
      Field("ThicknessOfMid", &C::m_dThicknessOfMid).Since(406).Publish("tm").BySetterOnly(),
      Field("ThicknessOfMLast", &C::m_dThicknessOfMLast).Since(406).Publish("tml").BySetterOnly(),
      Field("ThicknessOfOuter", &C::m_dThicknessOfOuter)
          .Since(406)
          .Publish("to")
          .BySetterOnly()
          .Pane({.id = 422,
                 .group = kGlazing,
                 .at = 30,
                 .label = "外层厚度(mm)",
                 .unit = "mm",
                 .describe = "外层玻璃厚度(mm)",
                 .rule = Rule::Positive(),
                 .shown = typed}),
      // The wall materials whose unit weight the book takes from GB 50009-2012 附录A; another may
      // be typed.
      Field("WallMaterial", &C::m_strWallMaterial)
          .Since(406)
          .Publish("WMATERIAL")
          .PublishAt(6)
          .Pane({.id = 427,
                 .group = kWall,
                 .at = 120,
                 .label = "墙体材料",
                 .describe = "墙体的材料",
                 .choices = {.fixed = {"加气混凝土", "钢筋混凝土", "实心砖"}},
                 .typing = true,
                 .rule = Rule::Name()}),
      Field("ThicknessOfWall", &C::m_dThicknessOfWall)
          .Since(406)
          .Publish("WALLTHICK")
          .PublishAt(4)
          .Pane({.id = 428,
                 .group = kWall,
                 .at = 130,
                 .label = "墙体厚度(mm)",
                 .unit = "mm",
                 .describe = "墙体厚度(mm)",
                 .rule = Rule::Positive()}),
      Field("AreaOfGlass", &C::m_dAreaOfGlass)
          .Since(406)
          .Publish("GLASSAREA")
          .PublishAt(1)
          .Pane({.id = 425,
                 .group = kGlazing,
                 .at = 60,
                 .label = "玻璃面积(m^2)",
                 .unit = "m^2",
                 .describe = "组合墙中玻璃的面积(m^2)",
                 .rule = Rule::NonNegative(),
                 .shown = typed}),
      Field("AreaOfWall", &C::m_dAreaOfWall)
          .Since(406)
          .Publish("WALLAREA")
          .PublishAt(2)
          .Pane({.id = 429,
                 .group = kWall,
                 .at = 140,
                 .label = "墙体面积(m^2)",
                 .unit = "m^2",
                 .describe = "组合墙中墙体(非透明部分)的面积(m^2)",
                 .rule = Rule::Positive()}),
      Field("CalcWallNoise", &C::m_nCalcWallNoise)
          .Since(406)
          .Publish("CALCWNTYPE")
          .PublishAt(3)
          .Pane({.id = 426,
                 .group = kWall,
                 .at = 110,
                 .label = "墙体隔音",
                 .describe = "是否计算墙体及组合墙的隔音量",
                 .choices = {.of =
                                 [](const C&) {
                                   // The position is the stored value: 0 leaves the wall out, 1
                                   // calculates it, 2 takes the given figure. The pane below for
                                   // the given value tests for 2 and StepFilter tests for 0, so
                                   // the order is fixed.
                                   QUNStringArray kinds(0, 4);
                                   GetWallNoiseString(kinds);
                                   std::vector<std::string> out;
                                   for (int i = 0; i < kinds.length(); ++i) out.push_back(kinds[i]);
                                   return out;
                                 }}}),
      Field("WallAntiNoiseGiven", &C::m_dWallAntiNoiseGiven)
          .Since(406)
          .Publish("WANGIVEN")
          .PublishAt(5)
          .Pane({.id = 430,
                 .group = kWall,
                 .at = 150,
                 .label = "给定墙体隔音量(dB)",
                 .unit = "dB",
                 .describe = "墙体隔音量给定值(dB)",
                 .rule = Rule::NonNegative(),
                 // Read only where 墙体隔音 says the wall's value is given.
                 .enabled = [](const C& o) { return o.m_nCalcWallNoise == 2; }}),
      Field("GlassStrength", &C::m_nGlassStrength).Since(408),
      // Before a calculation the glazing of the check point's calculated glass, or the one typed
      // here when it calculates none (the rows above publish that one as it is set).
      calccore::Published<C>("Glazing", [](C& o, const calccore::StatementSink&) { o.PublishGlazing(); })
          .BeforeCalculation(),
  };
  return table;
}

QUNAntiNoise::QUNAntiNoise(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("隔音计算信息");
  SetCalcDesc("确定是否计算校核点的隔音信息");
  Process_All();
  InitCalcInfo();
}

QUNAntiNoise& QUNAntiNoise::operator=(const QUNAntiNoise& other) {
  if (this != &other) CopyFields(other);
  return *this;
}

// As with the other objects, a parent that is not a wall check gives null.
CbObject* QUNAntiNoise::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNAntiNoise(check) : nullptr;
}

void QUNAntiNoise::InitCalcInfo() {
  // Keeps a repeated call from attaching the steps twice.
  if (GetFirstResultGenerator()) return;
  // Indices 0 and 1 are the description and the glass, 2 and 3 the wall and the combined wall.
  // StepFilter drops the last two by index, so a step for the glass alone has to go before them
  // and the limit there has to move.
  new QUNCalc_ANoiseDesc(this);
  new QUNCalc_ANoiseGlass(this);
  new QUNCalc_ANoiseWall(this);
  new QUNCalc_ANoiseCompWall(this);
}

// The glazing is published before a calculation.

bool QUNAntiNoise::IsGlassFromCheckPoint() const { return QUNGlass::CalculatedGlass(GetQUNWallCheck()) != nullptr; }

// Publishes one of two sources under the same variable names, so the calculation steps need not
// know where the glazing came from. With a calculated glass the typed members of this object are
// left unchanged and come back into use once that glass is no longer calculated.
void QUNAntiNoise::PublishGlazing() {
  const QUNGlass* glass = QUNGlass::CalculatedGlass(GetQUNWallCheck());
  // The prefix is put before each name, as the plain names would be too general; the result
  // getters below use the same prefix.
  const std::string p = GetPrefixText();
  // GLASSSOURCE tells the statements which source applies: 1 for the check point's glass, 0 for
  // the typed values.
  Publish(calccore::Assignment::Integer("", p + "GLASSSOURCE", glass ? 1 : 0));
  if (!glass) {
    // The typed values are sent again because an earlier calculation may have left another glass's
    // values in these variables.
    Process_GlassStruct();
    Process_Ti();
    Process_Tmg();
    Process_Tm();
    Process_Tml();
    Process_To();
    Process_AreaOfGlass();
    return;
  }
  // The layers go out as stored. QUNGlass sends zeros for unused layers in its GLS_ variables, but
  // that is not repeated here, so GLASSSTRUCT has to be read along with the thicknesses.
  Publish(calccore::Assignment::Integer("", p + "GLASSSTRUCT", glass->GetGlassStructure()));
  Publish(calccore::Assignment::Number("", p + "to", glass->GetThicknessOfOuter()));
  Publish(calccore::Assignment::Number("", p + "ti", glass->GetThicknessOfInner()));
  Publish(calccore::Assignment::Number("", p + "tm", glass->GetThicknessOfMid()));
  Publish(calccore::Assignment::Number("", p + "tmg", glass->GetThicknessOfMGlass()));
  Publish(calccore::Assignment::Number("", p + "tml", glass->GetThicknessOfMLast()));
  Publish(calccore::Assignment::Number("", p + "GA", glass->GetWidth()));
  Publish(calccore::Assignment::Number("", p + "GB", glass->GetHeight()));
  // Width and height are in metres, so the product is in m²: 1.5 by 2 gives 3. It takes the place
  // of the typed glass area under the same name.
  Publish(calccore::Assignment::Number("", p + "GLASSAREA", glass->GetWidth() * glass->GetHeight()));
}

// The glazing is taken as it is when the item is calculated.
void QUNAntiNoise::GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) {
  // Must come before the steps are listed, or they would work with the glazing of an earlier run.
  // When the item is not enabled, nothing is prepared.
  if (enabled) PreProcessInfo();
  ListStepResults(texts, indices, numbered, enabled);
}

void QUNAntiNoise::SetResultToView(QUNREditInnerFunc* view, int enabled) {
  // The same order as in GetResultText, so that the view and the text list rest on the same
  // glazing.
  if (enabled) PreProcessInfo();
  ShowStepResults(view, enabled);
}

int QUNAntiNoise::StepFilter(QUNResultGenerator* step) {
  // With the wall left out, the steps for the wall and the combined wall get -1, where the U-value
  // object uses 0 for its filtered step. The values 1 and 2 keep all four steps.
  return m_nCalcWallNoise == 0 && step->GetCalcIndex() >= 2 ? -1 : 1;
}

std::string QUNAntiNoise::GetGlassAntiNoiseParam() {
  // The unit is joined to whatever text is read back, so the return value is for display and not
  // for parsing as a number.
  return calccore::envelope::ResultText(*this, GetPrefixText() + "GANOISE") + "dB";
}
std::string QUNAntiNoise::GetCompAntiNoiseParam() {
  return calccore::envelope::ResultText(*this, GetPrefixText() + "CANOISE") + "dB";
}

// Supplies the choices for the wall insulation field; the count is returned too.
int QUNAntiNoise::GetWallNoiseString(QUNStringArray& list) {
  list.setLogicalLength(0);
  for (const char* s : {"不计算墙体隔音", "计算墙体隔音", "给定墙体隔音量"}) list.append(s);
  return list.length();
}

void QUNAntiNoise::GetGlassThicknessArray(EN_GLASS_STRENGTH glass, QUNStringArray& list) {
  const QUNStringArray& kinds = QUNGlobalInfos::GetGlassStrengthList();
  // An index that names no glass empties the list instead of leaving the previous entries in it.
  // With six kinds, 5 is the last accepted index and 6 is refused.
  if (glass < 0 || glass >= kinds.length()) {
    list.setLogicalLength(0);
    return;
  }
  // From here the lookup goes by name, as the database rows are keyed by the glass name and not by
  // the index.
  QUNGlass::GetGlassThicknessArray(kinds[glass], list);
}

void QUNAntiNoise::GetGlassMidThicknessArray(EN_GLASS_STRUCTURE structure, QUNStringArray& list) {
  // Forwards to QUNGlass, so that both objects offer the same interlayers and cavities.
  QUNGlass::GetGlassMidThicknessArray(structure, list);
}
