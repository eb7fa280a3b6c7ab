/*
 * Implements the five members: how their loads are archived and written as a statement, which
 * fields each one stores and publishes, its default loads and its steps. Each member's field table
 * ties these together, since Serialize goes through it and its rows name the variable and the
 * place in the publishing order. Loads and the importance coefficient have no plain variable and
 * are published by the two helper functions below. Construction fills the load map from the
 * defaults, publishes the inputs, then makes the profile and the steps.
 */
#include <bowframe/ArchInfo.h>

#include <basekit/CXException.h>

#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNWallCheck.h>

#include <exprcalc/Publish.h>

using calccore::Field;

// The map's indices run from 1 to Extent. A circular arch with its default loads writes 10, then
// Gk and 0.5, G and 0.75, and so on to Gs and 1.35.
CbArchive& operator<<(CbArchive& ar, const QUNArchLoadMap& loads) {
  ar << static_cast<int>(loads.Extent());
  for (int i = 1; i <= loads.Extent(); ++i) ar << loads.FindKey(i) << loads.FindFromIndex(i);
  return ar;
}

// The count is tested against the bytes left before the map is touched: with 90 bytes remaining,
// 10 entries pass and 11 fail.
CbArchive& operator>>(CbArchive& ar, QUNArchLoadMap& loads) {
  int count = 0;
  ar >> count;
  // Each entry holds at least a text's length (one byte) and a double.
  if (count < 0 || static_cast<std::size_t>(count) > ar.Remaining() / 9) ar.Fail("荷载表的数目已损坏");
  // Emptied first, so that the archive replaces the loads the object already holds, such as the
  // defaults of a constructed member, and does not merge with them.
  loads.Clear();
  for (int i = 0; i < count; ++i) {
    std::string key;
    double value = 0;
    ar >> key >> value;
    loads.Add(key, value);
  }
  return ar;
}

namespace {
// The loads wait for the check point's initialisation (or SetLoads): published before a
// calculation, not with the member's data.
template <class Member>
void PublishLoads(Member& member, const calccore::StatementSink&) {
  // The sink goes unused because Process_Loads publishes through the member itself, the same path
  // SetLoads takes.
  member.Process_Loads();
}

// The structure importance coefficient γ0 (JGJ 102-2003 5.1.6) is the structure's, not the
// member's loads': the check point's load object gives it, as a formula of its variable, so that
// an edit of the load object reaches the member's book. Without a load object the member publishes
// 0 and 0, and its book takes γ0 = 1.0 and says why.
template <class Member>
void PublishImportance(Member& member, const calccore::StatementSink& run) {
  // Stays false both when the check point holds no load object and when the member has no check
  // point, so both cases end in the fallback below. The walk stops at the first load object found.
  bool loadObject = false;
  if (QUNWallCheck* check = member.GetQUNWallCheck())
    for (QUNInfoBase* i = check->GetFirstQUNInfoBase(); i && !loadObject; i = check->GetNextQUNInfoBase(i))
      loadObject = dynamic_cast<QUNLoadInfo*>(i) != nullptr;
  if (loadObject) {
    // For the circular arch this assigns LOAD_IMPORTANTCOEF to ARCHCIRC_IMPORTANTCOEF by name, not
    // by number, and sets ARCHCIRC_IMPORTANTLOAD to 1 to mark that the coefficient comes from a
    // load object.
    const std::string prefix = member.GetPrefixText();
    run(prefix + "IMPORTANTCOEF=LOAD_IMPORTANTCOEF");
    run(calccore::Assignment::Integer(prefix, "IMPORTANTLOAD", 1));
  } else {
    QUNLoadInfo::PublishOwnLoadsImportance(member, run);
  }
}

// A table row without a member variable behind it: the value belongs to the load object, so the
// member keeps no copy. It is also published before a calculation, when the check point's objects
// may differ from those present at construction.
template <class Member>
calccore::FieldDef<Member> Importance() {
  return calccore::Published<Member>("Importance", PublishImportance<Member>).AlsoBeforeCalculation();
}
}  // namespace

namespace bowframe {

// SetLoads also calls this just for its missing-key error and drops the text. The default arch
// loads give the nested values [[0.5, 0.75, [1, 1, -0.8], [1.4, 1.4, -1.2]], [1, 1.35, 0, 0]].
std::string LoadsStatement(const std::string& prefix, const QUNArchLoadMap& loads, bool threeWinds) {
  const auto v = [&](const char* key) { return QZUtil::formatNumber6(loads.FindFromKey(key)); };
  // Only the chosen branch is evaluated, so a slope's map needs no Wk3 or W3, and such entries are
  // left out of the statement if present.
  std::string winds = threeWinds ? "[" + v("Wk1") + "," + v("Wk2") + "," + v("Wk3") + "],[" + v("W1") + "," + v("W2") +
                                       "," + v("W3") + "]"
                                 : "[" + v("Wk1") + "," + v("Wk2") + "],[" + v("W1") + "," + v("W2") + "]";
  return prefix + "LOADS=[[" + v("Gk") + "," + v("G") + "," + winds + "],[" + v("Gsk") + "," + v("Gs") + ",0,0]]";
}

namespace {
using Defaults = std::vector<std::pair<std::string, double>>;
// Characteristic and design values are separate entries, with nothing computing one from the
// other: Wk1 1.0 goes with W1 1.4, Wk3 -0.8 with W3 -1.2. Changing one means looking at its
// partner. The order here becomes the map's index order.
const Defaults kArchLoads{{"Gk", 0.5},  {"G", 0.75}, {"Wk1", 1.0}, {"W1", 1.4},  {"Wk2", 1.0},
                          {"W2", 1.4},  {"Wk3", -0.8}, {"W3", -1.2}, {"Gsk", 1.0}, {"Gs", 1.35}};
const Defaults kDualSlopeLoads{{"Gk", 0.5}, {"G", 0.75}, {"Wk1", 1.0}, {"W1", 1.4},
                               {"Wk2", 1.0}, {"W2", 1.4}, {"Gsk", 1.0}, {"Gs", 1.35}};
// The second zone has the opposite sign to the first, unlike the dual slope, where both are
// positive.
const Defaults kSingleSlopeLoads{{"Gk", 0.5},  {"G", 0.75},  {"Wk1", 1.0}, {"W1", 1.4},
                                 {"Wk2", -1.0}, {"W2", -1.4}, {"Gsk", 1.0}, {"Gs", 1.35}};
}  // namespace

}  // namespace bowframe

CB_IMPLEMENT_RUNTIME_CREATABLE(QUNArchInfo, QUNInfoBase, 8, 2)
QUN_IMPLEMENT_REGISTRATION(QUNArchInfo)

const calccore::FieldTable<QUNArchInfo>& QUNArchInfo::Fields() {
  // Row order and publishing order are independent: Type is the sixth row but is published first,
  // Angle the first row but published fourth. Move a row only with the archive layout in mind, and
  // change PublishAt to alter the publishing order.
  static const calccore::FieldTable<QUNArchInfo> table{
      Field("Angle", &QUNArchInfo::m_dAngle).Since(0).Publish("ANGLE").PublishAt(4),
      Field<QUNArchInfo, QUNArchLoadMap>("Loads", &QUNArchInfo::m_loads)
          .Since(0)
          .PublishWith(PublishLoads<QUNArchInfo>)
          .BeforeCalculation(),
      Field("LeftWidth", &QUNArchInfo::m_dLeftWidth).Since(0).Publish("LEFTW").PublishAt(2),
      Field("RightWidth", &QUNArchInfo::m_dRightWidth).Since(0).Publish("RIGHTW").PublishAt(3),
      Field("Pieces", &QUNArchInfo::m_nPieces).Since(0).Publish("PIECENUM").PublishAt(5),
      Field("Type", &QUNArchInfo::m_nType).Since(0).Publish("TYPE").PublishAt(1),
      Field("Radius", &QUNArchInfo::m_dRadius).Since(0).Publish("RADIUS").PublishAt(6),
      Field("DrawingSize", &QUNArchInfo::m_dDrawingSize).Since(0).Publish("DRAWSIZE").PublishAt(7),
      Importance<QUNArchInfo>(),
  };
  return table;
}

// The three arches share one list; InitLoads copies it into each member's own map, so editing one
// member's loads leaves the others alone.
const std::vector<std::pair<std::string, double>>& QUNArchInfo::DefaultLoads() { return bowframe::kArchLoads; }

// InitCalcInfo calls this only while the member has no steps, so repeated calls add no duplicates.
// The steps are attached through the owner pointer passed to them.
void QUNArchInfo::CreateSteps() {
  new QUNCalc_ArcArchCalcDesc(this);
  new QUNCalc_ArcArchWorkCondition1(this);
  new QUNCalc_ArcArchWorkCondition2(this);
}

CB_IMPLEMENT_RUNTIME_CREATABLE(QUNDualSlopeInfo, QUNInfoBase, 8, 2)
QUN_IMPLEMENT_REGISTRATION(QUNDualSlopeInfo)

const calccore::FieldTable<QUNDualSlopeInfo>& QUNDualSlopeInfo::Fields() {
  // A slope has a length where the arches have a radius or other shape parameters, and no hinge
  // type or piece count.
  static const calccore::FieldTable<QUNDualSlopeInfo> table{
      Field("Length", &QUNDualSlopeInfo::m_dLength).Since(0).Publish("LENGTH").PublishAt(4),
      Field("Angle", &QUNDualSlopeInfo::m_dAngle).Since(0).Publish("ANGLE").PublishAt(3),
      Field<QUNDualSlopeInfo, QUNArchLoadMap>("Loads", &QUNDualSlopeInfo::m_loads)
          .Since(0)
          .PublishWith(PublishLoads<QUNDualSlopeInfo>)
          .BeforeCalculation(),
      Field("LeftWidth", &QUNDualSlopeInfo::m_dLeftWidth).Since(0).Publish("LEFTW").PublishAt(1),
      Field("RightWidth", &QUNDualSlopeInfo::m_dRightWidth).Since(0).Publish("RIGHTW").PublishAt(2),
      Field("DrawingSize", &QUNDualSlopeInfo::m_dDrawingSize).Since(0).Publish("DRAWSIZE").PublishAt(5),
      Importance<QUNDualSlopeInfo>(),
  };
  return table;
}

const std::vector<std::pair<std::string, double>>& QUNDualSlopeInfo::DefaultLoads() { return bowframe::kDualSlopeLoads; }

void QUNDualSlopeInfo::CreateSteps() {
  new QUNCalc_DualSlopeDesc(this);
  new QUNCalc_DualSlopeWorkCond1(this);
  new QUNCalc_DualSlopeWorkCond2(this);
}

CB_IMPLEMENT_RUNTIME_CREATABLE(QUNSingleSlopeInfo, QUNInfoBase, 8, 2)
QUN_IMPLEMENT_REGISTRATION(QUNSingleSlopeInfo)

const calccore::FieldTable<QUNSingleSlopeInfo>& QUNSingleSlopeInfo::Fields() {
  // Same variables and places as the dual slope; the prefix SINGLESLOPE_ keeps the two apart in
  // one check point.
  static const calccore::FieldTable<QUNSingleSlopeInfo> table{
      Field("Length", &QUNSingleSlopeInfo::m_dLength).Since(0).Publish("LENGTH").PublishAt(4),
      Field("Angle", &QUNSingleSlopeInfo::m_dAngle).Since(0).Publish("ANGLE").PublishAt(3),
      Field<QUNSingleSlopeInfo, QUNArchLoadMap>("Loads", &QUNSingleSlopeInfo::m_loads)
          .Since(0)
          .PublishWith(PublishLoads<QUNSingleSlopeInfo>)
          .BeforeCalculation(),
      Field("LeftWidth", &QUNSingleSlopeInfo::m_dLeftWidth).Since(0).Publish("LEFTW").PublishAt(1),
      Field("RightWidth", &QUNSingleSlopeInfo::m_dRightWidth).Since(0).Publish("RIGHTW").PublishAt(2),
      Field("DrawingSize", &QUNSingleSlopeInfo::m_dDrawingSize).Since(0).Publish("DRAWSIZE").PublishAt(5),
      Importance<QUNSingleSlopeInfo>(),
  };
  return table;
}

const std::vector<std::pair<std::string, double>>& QUNSingleSlopeInfo::DefaultLoads() { return bowframe::kSingleSlopeLoads; }

// One work condition more than the other members, which is why the slope kinds run to 3.
void QUNSingleSlopeInfo::CreateSteps() {
  new QUNCalc_SingleSlopeDesc(this);
  new QUNCalc_SingleSlopeWorkCond1(this);
  new QUNCalc_SingleSlopeWorkCond2(this);
  new QUNCalc_SingleSlopeWorkCond3(this);
}

CB_IMPLEMENT_RUNTIME_CREATABLE(QUNEllipseArchInfo, QUNInfoBase, 8, 2)
QUN_IMPLEMENT_REGISTRATION(QUNEllipseArchInfo)

const calccore::FieldTable<QUNEllipseArchInfo>& QUNEllipseArchInfo::Fields() {
  // Both radii are published along with LONGAH, which tells whether the long axis lies
  // horizontally; the radii alone do not fix the orientation.
  static const calccore::FieldTable<QUNEllipseArchInfo> table{
      Field("ShortRadius", &QUNEllipseArchInfo::m_dShortRadius).Since(0).Publish("SHORTR").PublishAt(6),
      Field("LongRadius", &QUNEllipseArchInfo::m_dLongRadius).Since(0).Publish("LONGR").PublishAt(7),
      Field("LongAxisHorizontal", &QUNEllipseArchInfo::m_bLongAxisHorizontal).Since(0).Publish("LONGAH").PublishAt(8),
      Field("Angle", &QUNEllipseArchInfo::m_dAngle).Since(0).Publish("ANGLE").PublishAt(4),
      Field<QUNEllipseArchInfo, QUNArchLoadMap>("Loads", &QUNEllipseArchInfo::m_loads)
          .Since(0)
          .PublishWith(PublishLoads<QUNEllipseArchInfo>)
          .BeforeCalculation(),
      Field("LeftWidth", &QUNEllipseArchInfo::m_dLeftWidth).Since(0).Publish("LEFTW").PublishAt(2),
      Field("RightWidth", &QUNEllipseArchInfo::m_dRightWidth).Since(0).Publish("RIGHTW").PublishAt(3),
      Field("Pieces", &QUNEllipseArchInfo::m_nPieces).Since(0).Publish("PIECENUM").PublishAt(5),
      Field("Type", &QUNEllipseArchInfo::m_nType).Since(0).Publish("TYPE").PublishAt(1),
      Field("DrawingSize", &QUNEllipseArchInfo::m_dDrawingSize).Since(0).Publish("DRAWSIZE").PublishAt(9),
      Importance<QUNEllipseArchInfo>(),
  };
  return table;
}

const std::vector<std::pair<std::string, double>>& QUNEllipseArchInfo::DefaultLoads() { return bowframe::kArchLoads; }

void QUNEllipseArchInfo::CreateSteps() {
  new QUNCalc_EllipseCalcDesc(this);
  new QUNCalc_EllipseWorkCond1(this);
  new QUNCalc_EllipseWorkCond2(this);
}

CB_IMPLEMENT_RUNTIME_CREATABLE(QUNParabolaArchInfo, QUNInfoBase, 8, 2)
QUN_IMPLEMENT_REGISTRATION(QUNParabolaArchInfo)

const calccore::FieldTable<QUNParabolaArchInfo>& QUNParabolaArchInfo::Fields() {
  // No angle is stored or published here. PARAMA and PARAMC are not adjacent when published:
  // PIECENUM comes between them.
  static const calccore::FieldTable<QUNParabolaArchInfo> table{
      Field("ParamA", &QUNParabolaArchInfo::m_dParamA).Since(0).Publish("PARAMA").PublishAt(4),
      Field("ParamC", &QUNParabolaArchInfo::m_dParamC).Since(0).Publish("PARAMC").PublishAt(6),
      Field<QUNParabolaArchInfo, QUNArchLoadMap>("Loads", &QUNParabolaArchInfo::m_loads)
          .Since(0)
          .PublishWith(PublishLoads<QUNParabolaArchInfo>)
          .BeforeCalculation(),
      Field("LeftWidth", &QUNParabolaArchInfo::m_dLeftWidth).Since(0).Publish("LEFTW").PublishAt(2),
      Field("RightWidth", &QUNParabolaArchInfo::m_dRightWidth).Since(0).Publish("RIGHTW").PublishAt(3),
      Field("Pieces", &QUNParabolaArchInfo::m_nPieces).Since(0).Publish("PIECENUM").PublishAt(5),
      Field("Type", &QUNParabolaArchInfo::m_nType).Since(0).Publish("TYPE").PublishAt(1),
      Field("DrawingSize", &QUNParabolaArchInfo::m_dDrawingSize).Since(0).Publish("DRAWSIZE").PublishAt(7),
      Importance<QUNParabolaArchInfo>(),
  };
  return table;
}

const std::vector<std::pair<std::string, double>>& QUNParabolaArchInfo::DefaultLoads() { return bowframe::kArchLoads; }

void QUNParabolaArchInfo::CreateSteps() {
  new QUNCalc_ParaCalcDesc(this);
  new QUNCalc_ParaWorkCondition1(this);
  new QUNCalc_ParaWorkCondition2(this);
}
