/*
 * Sets up two bracket connections, transom to mullion and mullion to main structure, as data that
 * can be edited, published and calculated. Each class has one field table that ties its members to
 * a publishing name and place and to the pane where the user edits them; the small templates build
 * the panes that both tables share. A constructor sets the descriptions, runs Process_All() and
 * then attaches the calculation steps, with the transom connector adding its drawing in between.
 * CreateMyObject() builds an object only when the parent casts to a QUNWallCheck.
 */
#include <calccore/QUNConnectors.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/Steps.h>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNConnectorOfBeam, QUNConnectionBase)
QUN_IMPLEMENT_REGISTRATION(QUNConnectorOfBeam)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNConnectorOfStruct, QUNConnectionBase)
QUN_IMPLEMENT_REGISTRATION(QUNConnectorOfStruct)

// ---- QUNConnectorOfBeam

namespace {

// The two brackets' panes share their items: the bracket, its bolts, and the forces of the member
// where the schema brings none (they stand first).
constexpr const char* kBracket = "连接角码特性";
// In the transom connector this group holds two sets of bolts, ordered 110 to 160 by their places;
// in the structure connector it holds one set, at 110 to 130.
constexpr const char* kBolts = "连接螺栓信息";
// Takes the panes built by OwnLoad at places 1 to 3, below the bracket's 10 and 20 and the bolts'
// 110 and up.
constexpr const char* kNeeded = "相关必需信息";

// Place and label are fixed here because each connector has a single bracket; just the pane id and
// the description differ.
template <class C>
calccore::Pane<C> BracketMaterial(std::uintptr_t id, const char* describe) {
  // Designated initialisers must follow the declaration order of Pane's members, so a new entry
  // cannot be put in at will. Members left out keep their defaults.
  return {.id = id,
          .group = kBracket,
          .at = 10,
          .label = "角码材料",
          .describe = describe,
          .choices = {.table = calccore::kSectionMaterialList}};
}

// Both connectors take the same lower limit of 3 mm, so a change here moves it for both.
template <class C>
calccore::Pane<C> BracketThickness(std::uintptr_t id) {
  return {.id = id,
          .group = kBracket,
          .at = 20,
          .label = "角码壁厚(mm)",
          .unit = "mm",
          .describe = "角码壁厚(mm)",
          .rule = calccore::Rule::AtLeast(3)};
}

// Place, label and description are parameters because the transom connector uses this twice, for
// the transom's bolts at 110 and the mullion's at 130.
template <class C>
calccore::Pane<C> BoltMaterial(std::uintptr_t id, int at, const char* label, const char* describe) {
  return {.id = id,
          .group = kBolts,
          .at = at,
          .label = label,
          .describe = describe,
          .choices = {.table = calccore::kBoltList}};
}

// The choices come from the shared diameter table, so this pane has no numeric rule of its own.
// The transom connector calls it for two diameters, at 120 and 140, the structure connector for
// one.
template <class C>
calccore::Pane<C> BoltDiameter(std::uintptr_t id, int at, const char* label, const char* describe) {
  return {.id = id,
          .group = kBolts,
          .at = at,
          .label = label,
          .unit = "mm",
          .describe = describe,
          .kind = calccore::PaneKind::Choice,
          .choices = {.table = calccore::kBoltDiameterList}};
}

// Counts are whole bolts.
template <class C>
calccore::Pane<C> BoltCount(std::uintptr_t id, int at, const char* label, const char* describe, double least) {
  // The least count differs by connection: 2 for either set of the transom connector, 1 for the
  // bracket at the structure. With a least of 2, an entry of 1 breaks the rule by its size and 2.5
  // by its fraction.
  return {.id = id,
          .group = kBolts,
          .at = at,
          .label = label,
          .describe = describe,
          .rule = calccore::Rule::AtLeast(least).Whole()};
}

}  // namespace

// The table holds pointers to members, not values, so one table serves every instance and each
// value is read from the object at hand.
const calccore::FieldTable<QUNConnectorOfBeam>& QUNConnectorOfBeam::Fields() {
  using C = QUNConnectorOfBeam;
  // Built on the first call and kept for the life of the program. The order of the entries is not
  // the publishing order, which PublishAt gives: BeamBoltNum is the sixth entry but has place 1. A
  // new entry needs a place and a pane id that no other entry here uses; places 1 to 12 are taken.
  static const calccore::FieldTable<C> table{
      Field("PoleBoltNum", &C::m_nPoleBoltNum)
          .Since(99)
          .Publish("NUMHVB")
          .PublishAt(5)
          .Pane(BoltCount<C>(223, 160, "立柱螺栓数量", "设定角码与立柱连接使用的螺栓数量", 2)),
      Field("JMThickness", &C::m_dJMThickness).Since(99).Publish("JMHT").PublishAt(4).Pane(BracketThickness<C>(222)),
      Field("JMMaterial", &C::m_strJMMaterial)
          .Since(99)
          .Publish("JMHM")
          .PublishAt(3)
          .SelectsRow(calccore::RowList::kSlotMaterial, "角码材料")
          .Pane(BracketMaterial<C>(221, "横梁与立柱连接的角码材料")),
      Field("BoltPoleDiameter", &C::m_dBoltPoleDiameter)
          .Since(99)
          .Publish("Dhp")
          .PublishAt(6)
          .Pane(BoltDiameter<C>(229, 140, "立柱螺栓直径(mm)", "角码与立柱连接的螺栓直径(mm)")),
      Field("BoltDiameter", &C::m_dBoltDiameter)
          .Since(99)
          .Publish("Dh")
          .PublishAt(2)
          .Pane(BoltDiameter<C>(220, 120, "横梁螺栓直径(mm)", "横梁与角码连接的螺栓直径(mm)")),
      Field("BeamBoltNum", &C::m_nBeamBoltNum)
          .Since(99)
          .Publish("NUMHB")
          .PublishAt(1)
          .Pane(BoltCount<C>(226, 150, "横梁螺栓数量", "设定角码与横梁连接使用的螺栓数量", 2)),
      Field("BeamQH", &C::m_dBeamQH)
          .Since(175)
          .Publish("QH")
          .PublishAt(10)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(251, kNeeded, 2, "水平集中力(kN)", "kN", "横梁传递来的水平集中力(kN))",
                                     calccore::Rule::NonNegative())),
      Field("BeamTh", &C::m_dBeamTh)
          .Since(175)
          .Publish("th")
          .PublishAt(9)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(250, kNeeded, 3, "型材壁厚(mm)", "mm", "横梁型材壁厚(mm))",
                                     calccore::Rule::AtLeast(1))),
      Field("BeamGH", &C::m_dBeamGH)
          .Since(175)
          .Publish("GH")
          .PublishAt(11)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(252, kNeeded, 1, "竖向集中力(kN)", "kN", "横梁传递来的竖向集中力(kN)",
                                     calccore::Rule::NonNegative())),
      Field("BoltMaterial", &C::m_strBoltMaterial)
          .Since(286)
          .Publish("BOLTM")
          .PublishAt(8)
          .SelectsRow(calccore::RowList::kBolt, "横梁螺栓材料")
          .Pane(BoltMaterial<C>(232, 110, "横梁螺栓材料", "与横梁连接螺栓的材料")),
      Field("BoltPoleMaterial", &C::m_strBoltPoleMaterial)
          .Since(286)
          .Publish("BOLTPM")
          .PublishAt(7)
          .SelectsRow(calccore::RowList::kBolt, "立柱螺栓材料")
          .Pane(BoltMaterial<C>(231, 130, "立柱螺栓材料", "与立柱连接螺栓的材料")),
      // γ0 goes with the transom's reactions: the framed wall binds it to the load object's.
      calccore::Published<C>(
          "Importance",
          [](C& o, const calccore::StatementSink& run) { QUNLoadInfo::PublishOwnLoadsImportance(o, run); })
          .PublishAt(12),
  };
  return table;
}

// The drawing is made only if none is attached by the time Process_All() has run, so an existing
// one is not doubled.
QUNConnectorOfBeam::QUNConnectorOfBeam(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("横梁连接件");
  SetCalcDesc("确定是否计算校核点的横梁连接件");
  Process_All();
  if (!GetDrawing1()) new QUNBeamConnectorDrawing(this);
  InitCalcInfo();
}

// The caller has to expect nullptr, which comes back when the parent does not cast to a
// QUNWallCheck.
CbObject* QUNConnectorOfBeam::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNConnectorOfBeam(check) : nullptr;
}

void QUNConnectorOfBeam::InitCalcInfo() {
  // One step of any kind is enough to skip both lines below, so repeated calls add no duplicates.
  // A step added below would likewise not reach an object that already has one.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_SubConnectorBeam(this);
  new QUNCalc_SubConnectorPole(this);
}

// ---- QUNConnectorOfStruct

const calccore::FieldTable<QUNConnectorOfStruct>& QUNConnectorOfStruct::Fields() {
  using C = QUNConnectorOfStruct;
  // One set of bolts is enough here, so each bolt pane appears once. The mullion's wall thickness
  // must be at least 2 mm, against 1 mm for the transom's in the other table. Places 1 to 9 are
  // taken.
  static const calccore::FieldTable<C> table{
      Field("MaterialAngleIron", &C::m_strMaterialAngleIron)
          .Since(99)
          .Publish("JMVM")
          .PublishAt(3)
          .SelectsRow(calccore::RowList::kSlotMaterial, "角码材料")
          .Pane(BracketMaterial<C>(191, "立柱与结构连接的角码材料")),
      Field("BoltNumber", &C::m_nBoltNumber)
          .Since(99)
          .Publish("NUMVB")
          .PublishAt(2)
          .Pane(BoltCount<C>(193, 130, "螺栓数量", "设定当前使用的螺栓数量", 1)),
      Field("BoltDiameter", &C::m_dBoltDiameter)
          .Since(99)
          .Publish("Dv")
          .PublishAt(1)
          .Pane(BoltDiameter<C>(190, 120, "连接螺栓直径(mm)", "连接螺栓直径(mm)")),
      Field("AngleThickness", &C::m_dAngleThickness)
          .Since(99)
          .Publish("JMVT")
          .PublishAt(4)
          .Pane(BracketThickness<C>(192)),
      Field("PoleN", &C::m_dPoleN)
          .Since(175)
          .Publish("N")
          .PublishAt(6)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(200, kNeeded, 1, "竖向集中力(kN)", "kN", "立柱传递来的竖向集中力(kN)",
                                     calccore::Rule::NonNegative())),
      Field("PoleQv", &C::m_dPoleQv)
          .Since(175)
          .Publish("Qv")
          .PublishAt(7)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(201, kNeeded, 2, "水平集中力(kN)", "kN", "立柱传递来的水平集中力(kN))",
                                     calccore::Rule::NonNegative())),
      Field("PoleTv", &C::m_dPoleTv)
          .Since(175)
          .Publish("tv")
          .PublishAt(8)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(202, kNeeded, 3, "型材壁厚(mm)", "mm", "立柱型材壁厚(mm))",
                                     calccore::Rule::AtLeast(2))),
      Field("BoltMaterial", &C::m_strBoltMaterial)
          .Since(286)
          .Publish("BOLTM")
          .PublishAt(5)
          .SelectsRow(calccore::RowList::kBolt, "螺栓材料")
          .Pane(BoltMaterial<C>(198, 110, "螺栓材料", "连接螺栓材料")),
      // γ0 goes with the mullion's reactions: the framed wall binds it to the load object's.
      calccore::Published<C>(
          "Importance",
          [](C& o, const calccore::StatementSink& run) { QUNLoadInfo::PublishOwnLoadsImportance(o, run); })
          .PublishAt(9),
  };
  return table;
}

// Unlike the transom connector, this one creates no drawing.
QUNConnectorOfStruct::QUNConnectorOfStruct(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("主结构连接件");
  SetCalcDesc("确定是否计算校核点的主结构连接件");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNConnectorOfStruct::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNConnectorOfStruct(check) : nullptr;
}

void QUNConnectorOfStruct::InitCalcInfo() {
  // The pointer is not kept: the step is reached through the owner passed to it, which is what the
  // test looks at.
  if (!GetFirstResultGenerator()) new QUNCalc_ConnectorOfPole(this);
}
