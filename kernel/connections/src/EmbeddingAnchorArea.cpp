/*
 * Holds the data of a plate anchored in concrete by bars, and sets up its load, strength, weld,
 * anchorage length and plate thickness steps. The field table ties the members to the names they
 * are published under and, for nearly all of them, to panes, some of which depend on switches in
 * the same object. Initialize() fills name lists shared by all instances, and both the constructor
 * and PostProcessLoad() call it before Process_All(). The weld and anchorage switches act twice:
 * they control panes in the table, and StepFilter() uses them to drop the matching step.
 */
#include <calccore/QUNEmbeddingAnchorArea.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/Statement.h>

#include <sketchlib/MaterialStrength.h>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNEmbeddingAnchorArea, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNEmbeddingAnchorArea)

int QUNEmbeddingAnchorArea::m_bInitialize = 0;
// The five lists belong to the class, not to an object, and stay empty until Initialize() has run.
QUNStringArray QUNEmbeddingAnchorArea::m_astrConcreteLevelList;
QUNStringArray QUNEmbeddingAnchorArea::m_astrAnchorSteelLevel;
QUNStringArray QUNEmbeddingAnchorArea::m_astrAnchorFixedMode;
QUNStringArray QUNEmbeddingAnchorArea::m_astrDiameterList;
QUNStringArray QUNEmbeddingAnchorArea::m_astrAnchorStyles;

namespace {

// Appended last, so that the forms stored by earlier versions keep their numbers: the hook of a
// plain (HPB300) bar, which none of the ribbed bars' forms is.
const char* const kStyleNames[QUNEmbeddingAnchorArea::kAnchorStyles] = {
    "直锚筋", "90度弯钩", "135度弯钩", "一侧贴焊锚筋", "两侧贴焊锚筋", "焊端锚板", "螺栓锚头", "180度弯钩"};
// Runs parallel to kStyleNames: the same index must mean the same form in both, since one style
// number reads both arrays. An array with fewer entries than kAnchorStyles still compiles and
// leaves null pointers at the end, so a new form needs the constant and both arrays changed
// together.
const char* const kStyleDescs[QUNEmbeddingAnchorArea::kAnchorStyles] = {
    "直锚筋",
    "末端90度弯钩,弯钩内径4d,弯后直线长度12d",
    "末端135度弯钩,弯钩内径4d,弯后直线长度5d",
    "末端一侧贴焊长5d同直径钢筋",
    "末端两侧贴焊长3d同直径钢筋",
    "末端与厚度d的锚板穿孔塞焊",
    "末端旋入螺栓锚头",
    "末端180度弯钩,弯后平直段长度3d",
};

// Guards the indexing of both arrays at either end, since an enum variable can hold a number that
// names no form. With eight forms, 0 to 7 pass, while -1 and 8 do not.
bool IsStyle(EN_ANCHORSTEEL_STYLE s) { return s >= 0 && s < QUNEmbeddingAnchorArea::kAnchorStyles; }

}  // namespace

// One table serves all instances; the conditions and choice lists in it receive the object as an
// argument, so they follow its current values.
const calccore::FieldTable<QUNEmbeddingAnchorArea>& QUNEmbeddingAnchorArea::Fields() {
  using C = QUNEmbeddingAnchorArea;
  using calccore::Rule;
  // The places of the panes are numbered in blocks by group: plate 10 to 30, bars 110 to 150,
  // other 210 to 230, weld 310 to 330, thickness 410 to 430, anchorage 510 to 540, and loads 1 to
  // 3. A new pane fits into the gaps of its block.
  constexpr const char* kPlate = "埋板特性";
  constexpr const char* kBars = "锚筋特性";
  constexpr const char* kOther = "其它特性";
  constexpr const char* kWeld = "简易焊缝计算特性";
  constexpr const char* kThickness = "锚板厚度校验(弯矩距离:弯矩作用下的转动中心到支撑边距离)";
  constexpr const char* kAnchorage = "锚固长度校核";
  constexpr const char* kNeeded = "相关必需信息";
  // Serves the lengths that are open at all times. A length that depends on a switch is written
  // out in full in the table, because this helper has no parameter for a condition.
  auto mm = [](std::uintptr_t id, const char* group, int at, const char* label, const char* describe, Rule rule) {
    return calccore::Pane<C>{
        .id = id, .group = group, .at = at, .label = label, .unit = "mm", .describe = describe, .rule = rule};
  };
  // Copies a shared list into the vector a pane takes its choices from, keeping the order, so the
  // position of a choice equals its index in the list. An empty list gives no choices.
  auto names = [](const QUNStringArray& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.length(); ++i) out.push_back(list[i]);
    return out;
  };
  // The loads of the main structure, typed where the schema brings none; they stand first.
  auto load = [](std::uintptr_t id, int at, const char* label, const char* unit, const char* describe) {
    // No rule is passed, so OwnLoad's default applies; the connectors give their loads an explicit
    // one.
    return calccore::OwnLoad<C>(id, kNeeded, at, label, unit, describe);
  };
  // Ties the weld's length and height to the switch in the same group. They are disabled while it
  // is off, whereas the anchorage panes use the shown condition instead.
  auto weld = [](const C& o) { return o.m_bCalWeld; };
  // Used by the cover, the anchorage form and the anchorage length, but not by the switch itself,
  // which would otherwise vanish once turned off and could not be turned on again.
  auto anchorage = [](const C& o) { return o.m_bCalSteelAnchorLength; };
  // Built once, on the first call, and kept until the program ends. The choice lambdas outlive
  // that call, which is why they capture the helper names by value: a reference would point to a
  // local variable that is gone. The publishing order comes from PublishAt and not from the order
  // here, so AnchorDiameter has place 1 although six entries stand before it.
  static const calccore::FieldTable<C> table{
      Field("WeldingLength", &C::m_dWeldingLength)
          .Since(92)
          .Publish("Lhf")
          .PublishAt(13)
          .Pane({.id = 215,
                 .group = kWeld,
                 .at = 320,
                 .label = "焊缝长度(mm)",
                 .unit = "mm",
                 .describe = "预埋件焊缝长度(mm)",
                 .rule = Rule::AtLeast(60),
                 .enabled = weld}),
      Field("WeldingHeight", &C::m_dWeldingHeight)
          .Since(92)
          .Publish("Hhf")
          .PublishAt(14)
          .Pane({.id = 216,
                 .group = kWeld,
                 .at = 330,
                 .label = "焊缝高度(mm)",
                 .unit = "mm",
                 .describe = "预埋件焊缝高度(mm)",
                 .rule = Rule::AtLeast(6),
                 .enabled = weld}),
      // The grades the object offers, and the diameters of the grade.
      Field("AnchorSteelLevel", &C::m_strAnchorSteelLevel)
          .Since(92)
          .Publish("STEELMJLEVEL")
          .PublishAt(5)
          .SelectsRow(calccore::RowList::kRebar, "锚筋级别")
          .Pane({.id = 200,
                 .group = kBars,
                 .at = 110,
                 .label = "锚筋级别",
                 .describe = "锚筋的级别",
                 .choices = {.of = [names](const C& o) { return names(o.GetAnchorSteelList()); }}}),
      Field("SteelOuterDist", &C::m_dSteelOuterDist)
          .Since(92)
          .Publish("Zmj")
          .PublishAt(12)
          .Pane(mm(214, kBars, 150, "最外层锚筋中心距离(mm)", "剪力作用方向最外层锚筋中心距离", Rule::AtLeast(60))),
      Field("E2", &C::m_dE2)
          .Since(92)
          .Publish("Em2")
          .PublishAt(11)
          .Pane(mm(210, kOther, 230, "作用点到混凝土面距离e2(mm)", "作用点到混凝土面距离e2(mm)", Rule::NonNegative())),
      Field("E1", &C::m_dE1)
          .Since(92)
          .Publish("Em1")
          .PublishAt(10)
          .Pane({.id = 209,
                 .group = kOther,
                 .at = 220,
                 .label = "作用点到埋板中心距离e1(mm)",
                 .unit = "mm",
                 .describe = "作用点到埋板中心距离e1(mm)",
                 .rule = Rule::NonNegative(),
                 .enabled = [](const C& o) { return o.m_nAnchorFixedMode != 0; }}),
      Field("AnchorDiameter", &C::m_dAnchorDiameter)
          .Since(92)
          .Publish("Dmj")
          .PublishAt(1)
          .Pane({.id = 201,
                 .group = kBars,
                 .at = 120,
                 .label = "锚筋直径(mm)",
                 .unit = "mm",
                 .describe = "锚筋直径(mm)",
                 .choices = {.of = [names](const C& o) { return names(o.GetDiameterList()); }}}),
      Field("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(92)
          .Publish("CONCRETELEVEL")
          .PublishAt(9)
          .SelectsRow(calccore::RowList::kConcrete, "混凝土级别")
          .Pane({.id = 208,
                 .group = kOther,
                 .at = 210,
                 .label = "混凝土级别",
                 .describe = "主结构混凝土级别",
                 .choices = {.table = calccore::kConcreteList}}),
      Field("AnchorWidth", &C::m_dAnchorWidth)
          .Since(92)
          .Publish("Wmb")
          .PublishAt(8)
          .Pane(mm(207, kPlate, 20, "埋板宽(mm)", "预埋件的埋板宽度(mm)", Rule::AtLeast(100))),
      Field("AnchorThickness", &C::m_dAnchorThickness)
          .Since(92)
          .Publish("Tmj")
          .PublishAt(7)
          .Pane(mm(202, kPlate, 30, "埋板厚(mm)", "预埋件的埋板厚度(mm)", Rule::AtLeast(8))),
      // A fraction of a bar or a layer would be cut off silently.
      Field("AnchorSteelNumber", &C::m_nAnchorSteelNumber)
          .Since(92)
          .Publish("GJTOTALNUM")
          .PublishAt(6)
          .Pane({.id = 205,
                 .group = kBars,
                 .at = 140,
                 .label = "锚筋总数",
                 .describe = "锚筋总根数",
                 .rule = Rule::AtLeast(4).Whole()}),
      Field("AnchorLength", &C::m_dAnchorLength)
          .Since(92)
          .Publish("Lmb")
          .PublishAt(4)
          .Pane(mm(206, kPlate, 10, "埋板高(mm)", "预埋件的埋板长度", Rule::AtLeast(100))),
      Field("AnchorLayers", &C::m_nAnchorLayers)
          .Since(92)
          .Publish("GJLAYERNUM")
          .PublishAt(3)
          .Pane({.id = 203,
                 .group = kBars,
                 .at = 130,
                 .label = "锚筋层数",
                 .describe = "锚筋层数",
                 .rule = Rule::Between(2, 6).Whole()}),
      Field("AnchorFixedMode", &C::m_nAnchorFixedMode)
          .Since(92)
          .Publish("LINKTYPE")
          .PublishAt(2)
          .Range(0, 2, "安装位置"),
      Field("PoleN", &C::m_dPoleN)
          .Since(175)
          .Publish("Nv")
          .PublishAt(26)
          .BeforeCalculation()
          .Pane(load(252, 1, "竖向集中力(kN)", "kN", "主结构传递来的竖向集中力(kN)")),
      Field("PoleQ", &C::m_dPoleQ)
          .Since(175)
          .Publish("Qv")
          .PublishAt(25)
          .BeforeCalculation()
          .Pane(load(251, 2, "水平集中力(kN)", "kN", "主结构传递来的水平集中力(kN))")),
      Field("CalSteelAnchorLength", &C::m_bCalSteelAnchorLength)
          .Since(228)
          .Publish("CALSTL")
          .PublishAt(15)
          .Pane({.id = 219, .group = kAnchorage, .at = 510, .label = "计算锚固长度", .describe = "是否计算锚固长度"}),
      Field("SteelAnchorLength", &C::m_dSteelAnchorLength)
          .Since(228)
          .Publish("STANLEN")
          .PublishAt(16)
          .Pane({.id = 220,
                 .group = kAnchorage,
                 .at = 540,
                 .label = "钢筋锚固长度",
                 .unit = "mm",
                 .describe = "钢筋锚固长度",
                 .rule = Rule::AtLeast(80),
                 .shown = anchorage}),
      // The moment at the plate is the user's entry, which no formula of the framed wall brings:
      // it goes with the object's data as well.
      Field("PoleM", &C::m_dPoleM)
          .Since(306)
          .Publish("Mv")
          .PublishAt(27)
          .AlsoBeforeCalculation()
          .Pane(load(253, 3, "弯矩(kN.m)", "kN.m", "主结构传递来的弯矩(kN.m))")),
      Field("ConcludeFullStrength", &C::m_bConcludeFullStrength).Since(400).Publish("CONFSTRENGTH").PublishAt(17),
      Field("ConcreteAnchorThickness", &C::m_dConcreteAnchorThickness)
          .Since(442)
          .Publish("CONCRETETHICK")
          .PublishAt(18)
          .Pane({.id = 256,
                 .group = kAnchorage,
                 .at = 520,
                 .label = "保护层厚度(mm)",
                 .unit = "mm",
                 .describe = "混凝土保护层厚度(mm)",
                 .rule = Rule::AtLeast(20),
                 .shown = anchorage}),
      Field("AnchorStyle", &C::m_nAnchorStyle)
          .Since(442)
          .Range(0, kAnchorStyles - 1, "弯钩锚固形式")
          .PublishWith([](C& o, const calccore::StatementSink& run) {
            // The style is published as three statements instead of one: its number, its
            // description and its short name. A value of 1 gives 1, the text of the 90 degree hook
            // with its 4d and 12d sizes, and the plain name of that hook.
            const EN_ANCHORSTEEL_STYLE s = o.m_nAnchorStyle;
            run(calccore::Assignment::Integer("", "AMJ_ANCHORSTYLE", s));
            // Makes its own range check, so no guard is needed at the call.
            run(calccore::Assignment::Text("", "AMJ_ANCHORSTYLEDESC", GetAnchorStyleDesc(s)));
            // The check must come before the array is read. A style of 8 is still published as the
            // number 8, but with empty text for both description and name.
            run(calccore::Assignment::Text("", "AMJ_ANCHORSTYLENAME", IsStyle(s) ? kStyleNames[s] : ""));
          })
          .PublishAt(19)
          .Setter(&C::SetAnchorStyle)
          .Pane({.id = 255,
                 .group = kAnchorage,
                 .at = 530,
                 .label = "弯钩锚固形式",
                 .describe = "钢筋弯钩和机械锚固的形式",
                 .choices = {.of = [names](const C& o) { return names(o.GetAnchorStyleList()); }},
                 .shown = anchorage}),
      Field("CalWeld", &C::m_bCalWeld)
          .Since(458)
          .Publish("CALWELD")
          .PublishAt(20)
          .Pane({.id = 257,
                 .group = kWeld,
                 .at = 310,
                 .label = "计算焊缝",
                 .describe = "是否计算焊缝强度",
                 .choices = {.fixed = {"否", "是"}}}),
      Field("AutoCalBoardMDist", &C::m_bAutoCalBoardMDist)
          .Since(460)
          .Publish("AUTOCALBMD")
          .PublishAt(23)
          .Pane({.id = 259,
                 .group = kThickness,
                 .at = 410,
                 .label = "计算弯矩距离",
                 .describe = "自动计算锚板弯矩作用距离",
                 .choices = {.fixed = {"否", "是"}}}),
      Field("DeductOfMDist", &C::m_dDeductOfMDist)
          .Since(460)
          .Publish("DEDUCTDIST")
          .PublishAt(21)
          .Pane({.id = 260,
                 .group = kThickness,
                 .at = 420,
                 .label = "距离折减(mm)",
                 .unit = "mm",
                 .describe = "弯矩作用扣除距离(mm)",
                 .rule = Rule::NonNegative(),
                 .enabled = [](const C& o) { return o.m_bAutoCalBoardMDist; }}),
      Field("DistOfBoardM", &C::m_dDistOfBoardM)
          .Since(460)
          .Publish("BMDIST")
          .PublishAt(22)
          .Pane({.id = 261,
                 .group = kThickness,
                 .at = 430,
                 .label = "给定距离(mm)",
                 .unit = "mm",
                 .describe = "弯矩作用距离给定值(mm),转动中心到支撑边距",
                 .rule = Rule::NonNegative(),
                 .enabled = [](const C& o) { return !o.m_bAutoCalBoardMDist; }}),
      // γ0 goes with the mullion's reactions: the framed wall binds it to the load object's.
      calccore::Published<C>(
          "Importance",
          [](C& o, const calccore::StatementSink& run) { QUNLoadInfo::PublishOwnLoadsImportance(o, run); })
          .PublishAt(28),
  };
  return table;
}

// Initialize() comes first so that the shared lists are filled before Process_All(), the drawing
// or any step can ask for them. The first object built pays for the filling; later ones return at
// once. The steps are attached last, to an object that already has its descriptions and drawing.
QUNEmbeddingAnchorArea::QUNEmbeddingAnchorArea(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("预埋件信息");
  SetCalcDesc("确定是否计算校核点的预埋件相关强度");
  Initialize();
  Process_All();
  if (!GetDrawing1()) new QUNEmbeddingAnchorAreaDrawing(this);
  InitCalcInfo();
}

// Gives nullptr when the parent does not cast to a QUNWallCheck, so the result needs a test before
// use.
CbObject* QUNEmbeddingAnchorArea::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNEmbeddingAnchorArea(check) : nullptr;
}

// Does its work once for the whole class and can be called freely, as the constructor and
// PostProcessLoad() do.
void QUNEmbeddingAnchorArea::Initialize() {
  if (m_bInitialize) return;
  // Every list is emptied first because the lines below only append; whatever was left in one
  // would shift the indexes and show up as double choices.
  for (QUNStringArray* list : {&m_astrConcreteLevelList, &m_astrAnchorSteelLevel, &m_astrAnchorFixedMode,
                               &m_astrDiameterList, &m_astrAnchorStyles})
    list->setLogicalLength(0);
  // The concrete grades come from the strength table, so a grade added there appears here without
  // a change to this code.
  g_ConcreteStrength.GetNameList(m_astrConcreteLevelList);
  for (const char* t : {"锚筋-一级", "锚筋-二级", "锚筋-HPB300", "锚筋-HRB335", "锚筋-HRBF335", "锚筋-HRB400",
                        "锚筋-HRBF400", "锚筋-RRB400", "锚筋-HRB500", "锚筋-HRBF500"})
    m_astrAnchorSteelLevel.append(t);
  // The three entries match the range 0 to 2 that the table allows for AnchorFixedMode. Mode 0,
  // the first entry, is the one for which the table disables the distance e1.
  for (const char* t : {"结构侧边", "结构上部", "结构底部"}) m_astrAnchorFixedMode.append(t);
  // Kept as text, as the panes take strings.
  for (const char* t : {"8", "10", "12", "14", "16", "18", "20", "22", "25", "28"}) m_astrDiameterList.append(t);
  // Appended in array order, so that the index in the list is the style number itself; sorting the
  // list would break that.
  for (const char* t : kStyleNames) m_astrAnchorStyles.append(t);
  // Set last: if an append throws, the flag stays 0 and the next call clears the lists and fills
  // them again.
  m_bInitialize = 1;
}

// A number outside the known forms gives an empty string instead of a read past the array, so the
// caller need not check first.
std::string QUNEmbeddingAnchorArea::GetAnchorStyleDesc(EN_ANCHORSTEEL_STYLE style) {
  return IsStyle(style) ? kStyleDescs[style] : "";
}

void QUNEmbeddingAnchorArea::InitCalcInfo() {
  // Any step already attached blocks all five, so a repeated call adds nothing.
  if (GetFirstResultGenerator()) return;
  // The order matters to StepFilter(), which tells steps by number: counted from 0 the weld step
  // is 2 and the length step 3, the two numbers it tests. A step put in front of them calls for a
  // look at those tests.
  new QUNCalc_AnchorLoad(this);
  new QUNCalc_AnchorArea(this);
  new QUNCalc_AnchorWeld(this);
  new QUNCalc_AnchorLeng(this);
  new QUNCalc_AnchorThickness(this);
}

// Returns 0 for a step whose switch is off and 1 for the rest. With the weld off and the anchorage
// length on, index 2 gives 0 while 0, 1, 3 and 4 give 1. The load, bar and thickness steps have no
// switch and always pass.
int QUNEmbeddingAnchorArea::StepFilter(QUNResultGenerator* step) {
  const int type = step->GetCalcIndex();
  // Reads the same switch that shows the anchorage panes, so the length is not calculated from
  // entries the user cannot see.
  if (type == 3 && !m_bCalSteelAnchorLength) return 0;
  if (type == 2 && !m_bCalWeld) return 0;
  return 1;
}

// Repeats the constructor's first two calls on the loaded values. The drawing and the steps are
// not made again here, as the constructor has already seen to them.
void QUNEmbeddingAnchorArea::PostProcessLoad() {
  Initialize();
  Process_All();
}
