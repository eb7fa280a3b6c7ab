/*
 * Holds the load data of a wall check point and describes, in one field table, how each value is
 * published to the calculation and edited in the pane. Some published flags and pane states depend
 * on whether the members or a glass write into this object, which WriteTarget decides from the
 * check's schema and items. Choosing a position rewrites the zone coefficients and the scale
 * factor, so those three share state with two setters. The calculated coefficients come back from
 * the interpreter, not from the fields. A surface load's text form and archive layout close the
 * code.
 */
#include <calccore/QUNLoadInfo.h>

#include <calccore/QUNGlass.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <calccore/Statement.h>
#include <calccore/Steps.h>

#include <sketchlib/CbArchive.h>

#include "ReadBack.h"

#include <cstdio>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME(QUNLoadBase, QUNInfoBase)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNLoadInfo, QUNLoadBase)
QUN_IMPLEMENT_REGISTRATION(QUNLoadInfo)

const calccore::FieldTable<QUNLoadInfo>& QUNLoadInfo::Fields() {
  using C = QUNLoadInfo;
  using Sink = calccore::StatementSink;
  using calccore::Rule;
  // The rows are tied to a pane group by these texts, so sharing one constant keeps all rows of a
  // group under the same spelling.
  constexpr const char* kLoad = "结构荷载信息";
  constexpr const char* kShape = "体型系数信息";
  constexpr const char* kOther = "其它信息";
  // The given coefficients, or those derived from the position on the building.
  auto given = [](const C& o) { return o.m_bGivenShapeCoef; };
  // The exact opposite of given, so one set of inputs is enabled at a time: with the flag set,
  // ShapeCoefP and ShapeCoefN; without it, the two zone coefficients, Closed and Loadpos.
  auto derived = [](const C& o) { return !o.m_bGivenShapeCoef; };
  // Areas the members write in are theirs, unless the user keeps his own.
  auto ownAreas = [](const C& o) { return !(o.MembersWrite() && o.m_bAutoChangeArea); };
  // Built once, on the first call, and shared by all objects, so the lambdas may depend only on
  // the object passed to them. The PublishAt numbers are independent of the row order:
  // SubordinationArea is 1 although it stands eighth. They run from 1 to 21 without a repeat, and
  // Loadpos has none, so a new published field needs a number of its own.
  static const calccore::FieldTable<C> table{
      Field("Elevation", &C::m_dElevation)
          .Since(126)
          .Publish("ELEVATION")
          .PublishAt(6)
          .Pane({.id = 121,
                 .group = kLoad,
                 .at = 10,
                 .label = "标高(m)",
                 .unit = "m",
                 .describe = "强度校核位置的结构标高 (米)",
                 .rule = Rule::Positive()}),
      Field("InnerCalc", &C::m_bInnerCalc)
          .Since(126)
          .Publish("INNERCALC")
          .PublishAt(4)
          .Pane(
              {.id = 124, .group = kLoad, .at = 30, .label = "室内强度验算", .describe = "当前计算是否为室内强度计算"}),
      Field("BaseWeight", &C::m_dBaseWeight)
          .Since(126)
          .Publish("BWEIGHT")
          .PublishAt(8)
          .Pane({.id = 123,
                 .group = kLoad,
                 .at = 50,
                 .label = "幕墙构件自重",
                 .unit = "kN/m^2",
                 .describe = "幕墙构件(包括面板和框)的重力面荷载标准值(kN/m^2)",
                 .rule = Rule::Positive(),
                 // The glass's weight while a glass writes it in, unless the user keeps his own.
                 .enabled = [](const C& o) { return !o.GlassWrites() || o.m_bGivenBaseWeight; }}),
      Field("ImportantCoef", &C::m_dImportantCoef)
          .Since(126)
          .Publish("IMPORTANTCOEF")
          .PublishAt(5)
          .Pane({.id = 122,
                 .group = kLoad,
                 .at = 20,
                 .label = "重要性系数",
                 .describe = "结构重要性系数",
                 .rule = Rule::Between(1, 2, false, true)}),
      Field("ShapeCoefPositiveSurface", &C::m_dShapeCoefPositiveSurface)
          .Since(126)
          .Publish("SHAPECOEFPOS")
          .PublishAt(2)
          .Pane({.id = 129,
                 .group = kShape,
                 .at = 150,
                 .label = "正压区系数",
                 .describe = "指定正压区局部风压体型系数",
                 .rule = Rule::Positive(),
                 .enabled = derived}),
      Field("ShapeCoefNegativeSurface", &C::m_dShapeCoefNegativeSurface)
          .Since(126)
          .Publish("SHAPECOEFNEG")
          .PublishAt(3)
          .Pane({.id = 128,
                 .group = kShape,
                 .at = 160,
                 .label = "负压区系数",
                 .describe = "指定负压区局部风压体型系数",
                 .rule = Rule::NonPositive(),
                 .enabled = derived}),
      // A flag kept as a number: any non-zero value is a closed building.
      Field("Closed", &C::m_dClosed)
          .Since(126)
          .PublishWith([](C& o, const Sink& run) {
            // Comparing with zero instead of casting matters for fractions: 0.5 publishes 1, where
            // a cast to int would give 0.
            run(calccore::Assignment::Integer("", "LOAD_CLOSED", o.m_dClosed != 0.0 ? 1 : 0));
          })
          .PublishAt(7)
          .Pane({.id = 125,
                 .group = kShape,
                 .at = 170,
                 .label = "封闭式建筑物",
                 .describe = "是否为封闭式建筑物",
                 .kind = calccore::PaneKind::Flag,
                 .enabled = derived}),
      Field("SubordinationArea", &C::m_dSubordinationArea).Since(126).Publish("SUBAREA").PublishAt(1),
      Field("GivenShapeCoef", &C::m_bGivenShapeCoef)
          .Since(126)
          .Publish("GIVENSHAPECOEF")
          .PublishAt(9)
          .Pane({.id = 127, .group = kShape, .at = 110, .label = "指定体型系数", .describe = "是否指定体型系数"}),
      Field("ShapeCoefP", &C::m_dShapeCoefP)
          .Since(126)
          .Publish("SHAPECOEFP")
          .PublishAt(10)
          .Pane({.id = 126,
                 .group = kShape,
                 .at = 120,
                 .label = "正压体型系数",
                 .describe = "指定正压区体型系数数值",
                 .rule = Rule::Positive(),
                 .enabled = given}),
      Field("ShapeCoefN", &C::m_dShapeCoefN)
          .Since(133)
          .Publish("SHAPECOEFN")
          .PublishAt(11)
          .Pane({.id = 131,
                 .group = kShape,
                 .at = 130,
                 .label = "负压体型系数",
                 .describe = "指定负压区体型系数数值",
                 .rule = Rule::NonPositive(),
                 .enabled = given}),
      Field("SubordinationAreaPole", &C::m_dSubordinationAreaPole)
          .Since(217)
          .Publish("SUBAREAPOLE")
          .PublishAt(12)
          .Pane({.id = 135,
                 .group = kOther,
                 .at = 230,
                 .label = "立柱从属面积",
                 .unit = "m^2",
                 .describe = "维护结构从属面积(m^2)",
                 .shown = [](const C& o) { return o.m_bHasPoleArea; },
                 .enabled = ownAreas}),
      Field("SubordinationAreaBeam", &C::m_dSubordinationAreaBeam)
          .Since(217)
          .Publish("SUBAREABEAM")
          .PublishAt(13)
          .Pane({.id = 136,
                 .group = kOther,
                 .at = 240,
                 .label = "横梁从属面积",
                 .unit = "m^2",
                 .describe = "维护结构从属面积(m^2)",
                 .shown = [](const C& o) { return o.m_bHasBeamArea; },
                 .enabled = ownAreas}),
      Field("HasPoleArea", &C::m_bHasPoleArea).Since(217).Publish("HASPOLEAREA").PublishAt(15),
      Field("HasBeamArea", &C::m_bHasBeamArea).Since(217).Publish("HASBEAMAREA").PublishAt(14),
      // The book says where the user keeps his own area or weight over what the members or the
      // glass would give (the pane's 从属面积取值 and 幕墙构件自重取值).
      Field("AutoChangeArea", &C::m_bAutoChangeArea)
          .Since(263)
          .PublishWith([](C& o, const Sink& run) {
            // A 0 has two meanings here: either the members may overwrite the area, or they do not
            // write into this object at all. Only a write target with the automatic change
            // switched off publishes 1.
            run(calccore::Assignment::Integer("", "LOAD_AREAKEPT", o.MembersWrite() && !o.m_bAutoChangeArea ? 1 : 0));
          })
          .PublishAt(20)
          .AlsoBeforeCalculation(),
      Field("WindPosition", &C::m_nWindPosition)
          .Since(302)
          .Publish("WINDPOS")
          .Setter(&C::SetWindPosition)
          .PublishAt(16),
      // The position sets the zone coefficients and the scale factor with it; "LOAD_POS" is
      // published by SetLoadpos only, never with the object's data.
      Field("Loadpos", &C::m_nLoadpos)
          .Since(341)
          .Publish("POS")
          .BySetterOnly()
          .Setter(&C::SetLoadpos)
          .Pane({.id = 138,
                 .group = kShape,
                 .at = 140,
                 .label = "计算部位",
                 .describe = "指定当前计算的部位",
                 .choices = {.fixed = {"大面区域", "迎风侧面墙角区域", "檐口、遮阳板、边棱处装饰条等", "雨篷等突出构件",
                                       "其它部位（放大1.25倍）", "其它部位"}},
                 .enabled = derived}),
      Field("Scalefactor", &C::m_dScalefactor)
          .Since(465)
          .Publish("SCALEFACTOR")
          .PublishAt(18)
          .Pane({.id = 141,
                 .group = kShape,
                 .at = 190,
                 .label = "放大系数",
                 .describe = "某些情况下体型系数需要放大一定的系数"}),
      Field("InterferenceFactor", &C::m_dInterferenceFactor)
          .Since(465)
          .Publish("INTERFACTOR")
          .PublishAt(17)
          .Pane(
              {.id = 140, .group = kShape, .at = 180, .label = "干扰系数", .describe = "建筑密集时相互干扰的群体效应"}),
      // The seismic combination coefficient keeps the code's own name, without the prefix.
      Field("EarthQuakeCombCoef", &C::m_dEarthQuakeCombCoef)
          .Since(468)
          .PublishWith(
              [](C& o, const Sink& run) { run(calccore::Assignment::Number("", "ψE", o.m_dEarthQuakeCombCoef)); })
          .PublishAt(19)
          .Pane({.id = 139, .group = kOther, .at = 210, .label = "地震组合系数", .describe = "地震效应组合系数"}),
      Field("GivenBaseWeight", &C::m_bGivenBaseWeight)
          .Since(478)
          .PublishWith([](C& o, const Sink& run) {
            // GlassWrites already includes MembersWrite, so a given weight on a load object that
            // is not the write target publishes 0, as does one in a check without glass.
            run(calccore::Assignment::Integer("", "LOAD_WEIGHTKEPT", o.GlassWrites() && o.m_bGivenBaseWeight ? 1 : 0));
          })
          .PublishAt(21)
          .AlsoBeforeCalculation(),
  };
  return table;
}

// Compares identity, so at most one load object of a check answers true even when it holds
// several. Without a check WriteTarget returns null, which never equals this.
bool QUNLoadInfo::MembersWrite() const { return WriteTarget(GetQUNWallCheck()) == this; }

bool QUNLoadInfo::GlassWrites() const {
  QUNWallCheck* c = GetQUNWallCheck();
  // Has to come before the loop: a null check makes MembersWrite false, so this return is also
  // what keeps c from being dereferenced when it is null.
  if (!MembersWrite()) return false;
  // IsKindOf also accepts classes derived from QUNGlass, unlike the exact class match in
  // WriteTarget. One such item is enough.
  for (QUNInfoBase* i = c->GetFirstQUNInfoBase(); i; i = c->GetNextQUNInfoBase(i))
    if (i->IsKindOf(QUNGlass::Desc())) return true;
  return false;
}

// Runs before the body of a derived constructor, so Process_All does not yet see the pole and beam
// flags that QUNLoadInfoPB and QUNLoadInfoPHB set afterwards through their setters.
QUNLoadInfo::QUNLoadInfo(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("荷载计算");
  SetCalcDesc("确定是否计算校核点的各种相关荷载");
  Process_All();
  InitCalcInfo();
}

QUNLoadInfo& QUNLoadInfo::operator=(const QUNLoadInfo& other) {
  if (this != &other) CopyFields(other);
  return *this;
}

CbObject* QUNLoadInfo::CreateMyObject(CbObject* parent) {
  // A parent that does not cast to a check point yields null rather than an unattached object, so
  // the caller has to test the result.
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNLoadInfo(check) : nullptr;
}

void QUNLoadInfo::InitCalcInfo() {
  // Makes a repeated call harmless, since otherwise each call would create four more steps. The
  // test is for any generator at all: one that is already present keeps all four from being
  // created.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_LoadWinStand(this);
  new QUNCalc_LoadWinDesign(this);
  new QUNCalc_LoadHorEarthquake(this);
  new QUNCalc_LoadCompound(this);
}

// Both zeros go out under the prefix of the object passed in. The load object's own
// m_dImportantCoef is neither read nor changed.
void QUNLoadInfo::PublishOwnLoadsImportance(const QUNInfoBase& object, const calccore::StatementSink& run) {
  const std::string prefix = object.GetPrefixText();
  run(calccore::Assignment::Number(prefix, "IMPORTANTCOEF", 0.0));
  run(calccore::Assignment::Integer(prefix, "IMPORTANTLOAD", 0));
}

// Finds the one load object that the members and the glass write into, or null when the check, its
// structure or its schema is missing, or no item fits. The classes form the outer loop, so the
// whole item list is searched for QUNLoadInfoPHB before QUNLoadInfoB is considered: with the items
// B, PHB in that order, the PHB object is returned. A plain QUNLoadInfo or a QUNLoadInfoPB is
// never chosen.
QUNLoadInfo* QUNLoadInfo::WriteTarget(QUNWallCheck* check) {
  if (!check) return nullptr;
  QUNWallStruct* structure = check->GetQUNWallStruct();
  QUNSchemaBase* schema = structure ? structure->GetQUNSchemaBase() : nullptr;
  // IsA is compared for equality, so a schema class derived from QUNSchema_MKMQ does not count.
  if (!schema || schema->IsA() != QUNSchema_MKMQ::Desc()) return nullptr;
  // By exact class, whatever item name the schema gave the object.
  for (const CXRuntimeClass* cls : {QUNLoadInfoPHB::Desc(), QUNLoadInfoB::Desc()})
    for (QUNInfoBase* i = check->GetFirstQUNInfoBase(); i; i = check->GetNextQUNInfoBase(i))
      if (i->IsA() == cls) return static_cast<QUNLoadInfo*>(i);
  return nullptr;
}

// Both getters return the calculated coefficient, which can differ from m_dShapeCoefP and
// m_dShapeCoefN. Without a check, or when the text does not start with a number, the result is 0,
// which cannot be told from a calculated zero.
double QUNLoadInfo::GetCurrentShapeCoefP() { return calccore::envelope::ResultNumber(*this, "LOAD_TRUESHAPECOEFP"); }
double QUNLoadInfo::GetCurrentShapeCoefN() { return calccore::envelope::ResultNumber(*this, "LOAD_TRUESHAPECOEFN"); }

// The local shape coefficients of the position: GB 50009-2012 8.3.3 (walls +1.0; the windward
// corner zone -1.4; eaves, sun shades and edge trims -2.0; projecting members +0.2/-2.0; other
// positions 1.25 times the body coefficient) and the 2006 edition's values.
void QUNLoadInfo::SetLoadpos(EN_LOADPOS_TYPE position) {
  // Reset first so that leaving position 4 drops its 1.25. A scale factor typed in by the user is
  // lost on every change of position as well.
  m_dScalefactor = 1.0;
  m_nLoadpos = position;
  // Without a wall context, or with any year other than 2006, the second table applies.
  const bool code2006 = GetQUNWallContext() && GetQUNWallContext()->GetLoadCodeYear() == 2006;
  static const double k2006[4][2] = {{0.8, -1.0}, {0.8, -1.8}, {0.8, -2.2}, {0.2, -2.0}};
  static const double kOther[4][2] = {{1.0, -1.0}, {1.0, -1.4}, {1.0, -2.0}, {0.2, -2.0}};
  // Only positions 0 to 3 index the tables. Position 1, for example, gives 0.8 and -1.8 under the
  // 2006 code and 1.0 and -1.4 otherwise. Positions beyond 3 keep the coefficients already set:
  // going from 2 to 5 leaves those of 2 in place. The m_bGivenShapeCoef flag is not consulted.
  if (position >= 0 && position <= 3) {
    const double* row = code2006 ? k2006[position] : kOther[position];
    SetShapeCoefPositiveSurface(row[0]);
    SetShapeCoefNegativeSurface(row[1]);
  } else if (position == 4 && !code2006) {
    // Under the 2006 code position 4 changes neither the coefficients nor the factor, which stays
    // at the 1.0 set above.
    m_dScalefactor = 1.25;
  }
  // The factor and the position were assigned directly, not through setters, so they are processed
  // here, once their final values are known.
  Process_Scalefactor();
  Process_LoadPos();
}

// Writes the same coefficients and scale factor as SetLoadpos, so whichever of the two runs last
// decides them. It does not look at the load code year, and it leaves m_nLoadpos as it was.
void QUNLoadInfo::SetWindPosition(EN_WINDPOS position) {
  m_dScalefactor = 1.0;
  m_nWindPosition = position;
  Process_WindPosition();
  static const double kNegative[3] = {-1.0, -1.4, -2.0};
  // Positions 0 to 2 differ only in the negative zone: position 1 gives -1.4 with 1.0. Position 3
  // has its own pair, position 4 changes only the factor, and any other value just resets the
  // factor to 1.0.
  if (position >= 0 && position <= 2) {
    SetShapeCoefNegativeSurface(kNegative[position]);
    SetShapeCoefPositiveSurface(1.0);
  } else if (position == 3) {
    SetShapeCoefNegativeSurface(-2.0);
    SetShapeCoefPositiveSurface(0.2);
  } else if (position == 4) {
    m_dScalefactor = 1.25;
  }
  Process_Scalefactor();
}

// The default constructor has no check and stores the flags directly, while the other one goes
// through the setters. There pole guards both calls, so beam may be true only where pole is; with
// both false the flags stay as the base constructor left them.
#define QUN_IMPLEMENT_LOAD_CLASS(Class, pole, beam)          \
  QUN_IMPLEMENT_RUNTIME_CREATABLE(Class, QUNLoadInfo)        \
  QUN_IMPLEMENT_REGISTRATION(Class)                          \
  Class::Class() {                                           \
    m_bHasPoleArea = pole;                                   \
    m_bHasBeamArea = beam;                                   \
  }                                                          \
  Class::Class(QUNWallCheck* check) : QUNLoadInfo(check) {   \
    if (pole) {                                              \
      SetHasPoleArea(pole);                                  \
      SetHasBeamArea(beam);                                  \
    }                                                        \
  }                                                          \
  CbObject* Class::CreateMyObject(CbObject* parent) {        \
    QUNWallCheck* check = QUNWallCheck::Cast(parent);        \
    return check ? new Class(check) : nullptr;               \
  }
// The two flags decide which subordination areas the pane shows: none for QUNLoadInfoB, the pole's
// for QUNLoadInfoPB, both for QUNLoadInfoPHB.
QUN_IMPLEMENT_LOAD_CLASS(QUNLoadInfoB, false, false)
QUN_IMPLEMENT_LOAD_CLASS(QUNLoadInfoPB, true, false)
QUN_IMPLEMENT_LOAD_CLASS(QUNLoadInfoPHB, true, true)
#undef QUN_IMPLEMENT_LOAD_CLASS

std::string QUNSurfaceLoad::GetLoadString() const {
  char buf[128];
  // %g keeps six significant digits, so 1.2345678 is written as 1.23457 and the text is not an
  // exact copy of the values. Two such numbers and an int stay far below 128 bytes.
  std::snprintf(buf, sizeof buf, "[%g,%g,%d]", m_dDesign, m_dStandard, static_cast<int>(m_nDirection));
  return buf;
}

void QUNSurfaceLoad::Serialize(CbArchive& ar) {
  if (ar.IsStoring()) {
    // The version goes first, as a fixed 32-bit integer, and the reading branch depends on this
    // exact order. A further value belongs after the direction, under a higher version.
    ar << std::int32_t{1} << m_dDesign << m_dStandard << m_nDirection;
    return;
  }
  std::int32_t version = 0;
  ar >> version;
  // Leaves the members at their present values and reads nothing more. Versions above 1 still read
  // the three values below.
  if (version < 1) return;
  ar >> m_dDesign >> m_dStandard >> m_nDirection;
}
