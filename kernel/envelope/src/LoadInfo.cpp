#include <calccore/QUNLoadInfo.h>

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
  static const calccore::FieldTable<C> table{
      Field("Elevation", &C::m_dElevation).Since(126).Publish("ELEVATION"),
      Field("InnerCalc", &C::m_bInnerCalc).Since(126).Publish("INNERCALC"),
      Field("BaseWeight", &C::m_dBaseWeight).Since(126).Publish("BWEIGHT"),
      Field("ImportantCoef", &C::m_dImportantCoef).Since(126).Publish("IMPORTANTCOEF"),
      Field("ShapeCoefPositiveSurface", &C::m_dShapeCoefPositiveSurface).Since(126).Publish("SHAPECOEFPOS"),
      Field("ShapeCoefNegativeSurface", &C::m_dShapeCoefNegativeSurface).Since(126).Publish("SHAPECOEFNEG"),
      // A flag kept as a number: any non-zero value is a closed building.
      Field("Closed", &C::m_dClosed).Since(126).PublishWith([](C& o, const Sink& run) {
        run(calccore::AssignInt("LOAD_CLOSED", o.m_dClosed != 0.0 ? 1 : 0));
      }),
      Field("SubordinationArea", &C::m_dSubordinationArea).Since(126).Publish("SUBAREA"),
      Field("GivenShapeCoef", &C::m_bGivenShapeCoef).Since(126).Publish("GIVENSHAPECOEF"),
      Field("ShapeCoefP", &C::m_dShapeCoefP).Since(126).Publish("SHAPECOEFP"),
      Field("ShapeCoefN", &C::m_dShapeCoefN).Since(133).Publish("SHAPECOEFN"),
      Field("SubordinationAreaPole", &C::m_dSubordinationAreaPole).Since(217).Publish("SUBAREAPOLE"),
      Field("SubordinationAreaBeam", &C::m_dSubordinationAreaBeam).Since(217).Publish("SUBAREABEAM"),
      Field("HasPoleArea", &C::m_bHasPoleArea).Since(217).Publish("HASPOLEAREA"),
      Field("HasBeamArea", &C::m_bHasBeamArea).Since(217).Publish("HASBEAMAREA"),
      Field("AutoChangeArea", &C::m_bAutoChangeArea).Since(263),
      Field("WindPosition", &C::m_nWindPosition).Since(302).Publish("WINDPOS"),
      Field("Loadpos", &C::m_nLoadpos).Since(341).Publish("POS"),
      Field("Scalefactor", &C::m_dScalefactor).Since(465).Publish("SCALEFACTOR"),
      Field("InterferenceFactor", &C::m_dInterferenceFactor).Since(465).Publish("INTERFACTOR"),
      // The seismic combination coefficient keeps the code's own name, without the prefix.
      Field("EarthQuakeCombCoef", &C::m_dEarthQuakeCombCoef).Since(468).PublishWith([](C& o, const Sink& run) {
        run(calccore::AssignNumber("ψE", o.m_dEarthQuakeCombCoef));
      }),
      Field("GivenBaseWeight", &C::m_bGivenBaseWeight).Since(478),
  };
  return table;
}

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
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNLoadInfo(check) : nullptr;
}

void QUNLoadInfo::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_LoadWinStand(this);
  new QUNCalc_LoadWinDesign(this);
  new QUNCalc_LoadHorEarthquake(this);
  new QUNCalc_LoadCompound(this);
}

// "LOAD_POS" is not among them: only SetLoadpos publishes it.
void QUNLoadInfo::Process_All() {
  Process_SubordinationArea();
  Process_ShapeCoefPositiveSurface();
  Process_ShapeCoefNegativeSurface();
  Process_InnerCalc();
  Process_ImportantCoef();
  Process_Elevation();
  Process_Closed();
  Process_BaseWeight();
  Process_GivenShapeCoef();
  Process_ShapeCoefP();
  Process_ShapeCoefN();
  Process_SubordinationAreaPole();
  Process_SubordinationAreaBeam();
  Process_HasBeamArea();
  Process_HasPoleArea();
  Process_WindPosition();
  Process_InterferenceFactor();
  Process_Scalefactor();
  Process_EarthQuakeCombCoef();
}

QUNLoadInfo* QUNLoadInfo::WriteTarget(QUNWallCheck* check) {
  if (!check) return nullptr;
  QUNWallStruct* structure = check->GetQUNWallStruct();
  QUNSchemaBase* schema = structure ? structure->GetQUNSchemaBase() : nullptr;
  if (!schema || schema->IsA() != QUNSchema_MKMQ::Desc()) return nullptr;
  // By exact class, whatever item name the schema gave the object.
  for (const CXRuntimeClass* cls : {QUNLoadInfoPHB::Desc(), QUNLoadInfoB::Desc()})
    for (QUNInfoBase* i = check->GetFirstQUNInfoBase(); i; i = check->GetNextQUNInfoBase(i))
      if (i->IsA() == cls) return static_cast<QUNLoadInfo*>(i);
  return nullptr;
}

double QUNLoadInfo::GetCurrentShapeCoefP() { return calccore::envelope::ResultNumber(*this, "LOAD_TRUESHAPECOEFP"); }
double QUNLoadInfo::GetCurrentShapeCoefN() { return calccore::envelope::ResultNumber(*this, "LOAD_TRUESHAPECOEFN"); }

// The local shape coefficients of the position: GB 50009-2012 8.3.3 (walls +1.0; the windward
// corner zone -1.4; eaves, sun shades and edge trims -2.0; projecting members +0.2/-2.0; other
// positions 1.25 times the body coefficient) and the 2006 edition's values.
void QUNLoadInfo::SetLoadpos(EN_LOADPOS_TYPE position) {
  m_dScalefactor = 1.0;
  m_nLoadpos = position;
  const bool code2006 = GetQUNWallContext() && GetQUNWallContext()->GetLoadCodeYear() == 2006;
  static const double k2006[4][2] = {{0.8, -1.0}, {0.8, -1.8}, {0.8, -2.2}, {0.2, -2.0}};
  static const double kOther[4][2] = {{1.0, -1.0}, {1.0, -1.4}, {1.0, -2.0}, {0.2, -2.0}};
  if (position >= 0 && position <= 3) {
    const double* row = code2006 ? k2006[position] : kOther[position];
    SetShapeCoefPositiveSurface(row[0]);
    SetShapeCoefNegativeSurface(row[1]);
  } else if (position == 4 && !code2006) {
    m_dScalefactor = 1.25;
  }
  Process_Scalefactor();
  Process_LoadPos();
}

void QUNLoadInfo::SetWindPosition(EN_WINDPOS position) {
  m_dScalefactor = 1.0;
  m_nWindPosition = position;
  Process_WindPosition();
  static const double kNegative[3] = {-1.0, -1.4, -2.0};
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
QUN_IMPLEMENT_LOAD_CLASS(QUNLoadInfoB, false, false)
QUN_IMPLEMENT_LOAD_CLASS(QUNLoadInfoPB, true, false)
QUN_IMPLEMENT_LOAD_CLASS(QUNLoadInfoPHB, true, true)
#undef QUN_IMPLEMENT_LOAD_CLASS

std::string QUNSurfaceLoad::GetLoadString() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "[%g,%g,%d]", m_dDesign, m_dStandard, static_cast<int>(m_nDirection));
  return buf;
}

void QUNSurfaceLoad::Serialize(CbArchive& ar) {
  if (ar.IsStoring()) {
    ar << std::int32_t{1} << m_dDesign << m_dStandard << m_nDirection;
    return;
  }
  std::int32_t version = 0;
  ar >> version;
  if (version < 1) return;
  ar >> m_dDesign >> m_dStandard >> m_nDirection;
}
