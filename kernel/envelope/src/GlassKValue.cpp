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

CbArchive& operator<<(CbArchive& ar, QUNGLayerStructs& layers) {
  layers.Serialize(ar);
  return ar;
}
CbArchive& operator>>(CbArchive& ar, QUNGLayerStructs& layers) {
  layers.Serialize(ar);
  return ar;
}

namespace {

// "NAME=[a,b,c]": numbers as "%lg", texts as quoted literals.
std::string NumberList(const std::string& name, const QUNDoubleArray& values) {
  std::string s = name + "=[";
  for (int i = 0; i < values.length(); ++i) s += (i ? "," : "") + calccore::FormatNumber(values[i]);
  return s + "]";
}
std::string TextList(const std::string& name, const QUNStringArray& texts) {
  std::string s = name + "=[";
  for (int i = 0; i < texts.length(); ++i) s += (i ? "," : "") + calccore::QuoteText(texts[i]);
  return s + "]";
}

}  // namespace

// ---- U-value ----------------------------------------------------------------------------------

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNGlassKValue, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNGlassKValue)

const calccore::FieldTable<QUNGlassKValue>& QUNGlassKValue::Fields() {
  using C = QUNGlassKValue;
  static const calccore::FieldTable<C> table{
      Field("WallAngleType", &C::m_nWallAngleType).Since(80).Publish("WallAngle"),
      Field("PoleTransferHeat", &C::m_dPoleTransferHeat).Since(80).Publish("PoleHeat"),
      Field("PoleArea", &C::m_dPoleArea).Since(80).Publish("PoleArea"),
      Field("InterK", &C::m_dInterK).Since(80).Publish("Inter"),
      Field("GlassLowECheckRatio", &C::m_dGlassLowECheckRatio).Since(80).Publish("GlassLowECR"),
      Field("GlassLayers", &C::m_glassLayers).Since(80).PublishWith([](C& o, const StatementSink& run) {
        run("KVALUE_GlassLayers=" + o.m_glassLayers.GetMatrixString());
      }),
      Field("GlassCheckRatio", &C::m_dGlassCheckRatio).Since(80).Publish("GlassCR"),
      Field("GlassArea", &C::m_dGlassArea).Since(80).Publish("GlassArea"),
      Field("CalTotalK", &C::m_nCalTotalK).Since(80).Publish("CalAll"),
      Field("Areas", &C::m_areas).Since(301).PublishWith([](C& o, const StatementSink& run) {
        run(NumberList("KVALUE_AREAS", o.m_areas));
      }),
      Field("Kvalues", &C::m_kvalues).Since(301).PublishWith([](C& o, const StatementSink& run) {
        run(NumberList("KVALUE_KVALUES", o.m_kvalues));
      }),
      Field("ProfileDescs", &C::m_profileDescs).Since(305).PublishWith([](C& o, const StatementSink& run) {
        run(TextList("KVALUE_DESCS", o.m_profileDescs));
      }),
      Field("Season", &C::m_nSeason).Since(308).Publish("SEASON", calccore::Format::Number),
      Field("OuterK", &C::m_dOuterK).Since(308).Publish("Outer"),
      Field("AirAngle", &C::m_dAirAngle).Since(308).Publish("Angle"),
      Field("H", &C::m_dH).Since(308).Publish("H"),
      Field("LambdaPVB", &C::m_dLambdaPVB).Since(308).Publish("PVB"),
      // A coating name is a text like every other: quoted, so that no name can be read as code.
      Field("GlassFilmType", &C::m_strGlassFilmType).Since(342).Publish("GlassFileType"),
  };
  return table;
}

QUNGlassKValue::QUNGlassKValue(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("U值计算");
  SetCalcDesc("确定是否计算玻璃U值");
  if (!GetDrawing1()) new QUNWallKValueDrawing(this);
  m_glassLayers.Reset();
  if (m_areas.length() == 0) {
    m_areas.append(4.0);
    m_kvalues.append(3.2);
    m_profileDescs.append("型材");
  }
  Process_All();
  InitCalcInfo();
}

QUNGlassKValue& QUNGlassKValue::operator=(const QUNGlassKValue& other) {
  if (this != &other) CopyFields(other);
  return *this;
}

CbObject* QUNGlassKValue::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNGlassKValue(check) : nullptr;
}

void QUNGlassKValue::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_CWallKValueTheory(this);
  new QUNCalc_CWallKValueInOutRatio(this);
  new QUNCalc_CWallKValueGlassK(this);
  new QUNCalc_CWallKValueWallK(this);
}

void QUNGlassKValue::Process_All() {
  Process_CalTotalK();
  Process_GlassArea();
  Process_GlassCheckRatio();
  Process_GlassLowECheckPoint();
  Process_InterK();
  Process_OuterK();
  Process_PoleArea();
  Process_PoleTransferHeat();
  Process_WallAngleType();
  Process_GlassLayers();
  Process_KValues();
  Process_Areas();
  Process_ProfileDescs();
  Process_Season();
  Process_AirAngle();
  Process_H();
  Process_LambdaPVB();
  Process_GlassFilmType();
}

void QUNGlassKValue::PostProcessLoad() {
  // Older files held one frame profile only.
  if (m_nFormatVersion <= 300) {
    m_areas.setLogicalLength(0);
    m_kvalues.setLogicalLength(0);
    m_profileDescs.setLogicalLength(0);
    m_areas.append(m_dPoleArea);
    m_kvalues.append(m_dPoleTransferHeat);
    m_profileDescs.append("型材");
  }
  Process_All();
}

void QUNGlassKValue::SetSeason(EN_SEASON v) {
  SetField(&QUNGlassKValue::m_nSeason, v);
  // Inner film coefficient of the season (JGJ/T 151-2008 10.2: winter 3.6, summer 2.5 W/(m²·K)
  // convective part).
  SetInterK(v == 1 ? 3.6 : 2.5);
}

int QUNGlassKValue::StepFilter(QUNResultGenerator* step) {
  return m_nCalTotalK == 0 && step->GetCalcIndex() == 3 ? 0 : 1;
}

std::string QUNGlassKValue::GetGlassKValue() { return calccore::envelope::ResultText(*this, "KVALUE_GLASSK"); }
std::string QUNGlassKValue::GetWallKValue() { return calccore::envelope::ResultText(*this, "KVALUE_WALLK"); }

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
  auto* list = new QUNStringArray;
  for (const char* s : {"垂直", "水平", "其它倾斜(45度左右)"}) list->append(s);
  return list;
}

// ---- sound insulation --------------------------------------------------------------------------

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNAntiNoise, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNAntiNoise)

const calccore::FieldTable<QUNAntiNoise>& QUNAntiNoise::Fields() {
  using C = QUNAntiNoise;
  static const calccore::FieldTable<C> table{
      Field("GlassStructure", &C::m_nGlassStructure).Since(406).Publish("GLASSSTRUCT"),
      Field("ThicknessOfInner", &C::m_dThicknessOfInner).Since(406).Publish("ti"),
      Field("ThicknessOfMGlass", &C::m_dThicknessOfMGlass).Since(406).Publish("tmg"),
      Field("ThicknessOfMid", &C::m_dThicknessOfMid).Since(406).Publish("tm"),
      Field("ThicknessOfMLast", &C::m_dThicknessOfMLast).Since(406).Publish("tml"),
      Field("ThicknessOfOuter", &C::m_dThicknessOfOuter).Since(406).Publish("to"),
      Field("WallMaterial", &C::m_strWallMaterial).Since(406).Publish("WMATERIAL"),
      Field("ThicknessOfWall", &C::m_dThicknessOfWall).Since(406).Publish("WALLTHICK"),
      Field("AreaOfGlass", &C::m_dAreaOfGlass).Since(406).Publish("GLASSAREA"),
      Field("AreaOfWall", &C::m_dAreaOfWall).Since(406).Publish("WALLAREA"),
      Field("CalcWallNoise", &C::m_nCalcWallNoise).Since(406).Publish("CALCWNTYPE"),
      Field("WallAntiNoiseGiven", &C::m_dWallAntiNoiseGiven).Since(406).Publish("WANGIVEN"),
      Field("GlassStrength", &C::m_nGlassStrength).Since(408),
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

CbObject* QUNAntiNoise::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNAntiNoise(check) : nullptr;
}

void QUNAntiNoise::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_ANoiseDesc(this);
  new QUNCalc_ANoiseGlass(this);
  new QUNCalc_ANoiseWall(this);
  new QUNCalc_ANoiseCompWall(this);
}

// The glazing is published before a calculation.
void QUNAntiNoise::Process_All() {
  Process_AreaOfGlass();
  Process_AreaOfWall();
  Process_CalcWallNoise();
  Process_ThicknessOfWall();
  Process_WallAntiNoiseGiven();
  Process_WallMaterial();
}

bool QUNAntiNoise::IsGlassFromCheckPoint() const { return QUNGlass::CalculatedGlass(GetQUNWallCheck()) != nullptr; }

void QUNAntiNoise::PreProcessInfo() {
  const QUNGlass* glass = QUNGlass::CalculatedGlass(GetQUNWallCheck());
  const std::string p = GetPrefixText();
  Publish(calccore::AssignInt(p + "GLASSSOURCE", glass ? 1 : 0));
  if (!glass) {
    Process_GlassStruct();
    Process_Ti();
    Process_Tmg();
    Process_Tm();
    Process_Tml();
    Process_To();
    Process_AreaOfGlass();
    return;
  }
  Publish(calccore::AssignInt(p + "GLASSSTRUCT", glass->GetGlassStructure()));
  Publish(calccore::AssignNumber(p + "to", glass->GetThicknessOfOuter()));
  Publish(calccore::AssignNumber(p + "ti", glass->GetThicknessOfInner()));
  Publish(calccore::AssignNumber(p + "tm", glass->GetThicknessOfMid()));
  Publish(calccore::AssignNumber(p + "tmg", glass->GetThicknessOfMGlass()));
  Publish(calccore::AssignNumber(p + "tml", glass->GetThicknessOfMLast()));
  Publish(calccore::AssignNumber(p + "GA", glass->GetWidth()));
  Publish(calccore::AssignNumber(p + "GB", glass->GetHeight()));
  Publish(calccore::AssignNumber(p + "GLASSAREA", glass->GetWidth() * glass->GetHeight()));
}

// The glazing is taken as it is when the item is calculated.
void QUNAntiNoise::GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) {
  if (enabled) PreProcessInfo();
  ListStepResults(texts, indices, numbered, enabled);
}

void QUNAntiNoise::SetResultToView(QUNREditInnerFunc* view, int enabled) {
  if (enabled) PreProcessInfo();
  ShowStepResults(view, enabled);
}

int QUNAntiNoise::StepFilter(QUNResultGenerator* step) {
  return m_nCalcWallNoise == 0 && step->GetCalcIndex() >= 2 ? -1 : 1;
}

std::string QUNAntiNoise::GetGlassAntiNoiseParam() {
  return calccore::envelope::ResultText(*this, GetPrefixText() + "GANOISE") + "dB";
}
std::string QUNAntiNoise::GetCompAntiNoiseParam() {
  return calccore::envelope::ResultText(*this, GetPrefixText() + "CANOISE") + "dB";
}

int QUNAntiNoise::GetWallNoiseString(QUNStringArray& list) {
  list.setLogicalLength(0);
  for (const char* s : {"不计算墙体隔音", "计算墙体隔音", "给定墙体隔音量"}) list.append(s);
  return list.length();
}

void QUNAntiNoise::GetGlassThicknessArray(EN_GLASS_STRENGTH glass, QUNStringArray& list) {
  const QUNStringArray& kinds = QUNGlobalInfos::GetGlassStrengthList();
  if (glass < 0 || glass >= kinds.length()) {
    list.setLogicalLength(0);
    return;
  }
  QUNGlass::GetGlassThicknessArray(kinds[glass], list);
}

void QUNAntiNoise::GetGlassMidThicknessArray(EN_GLASS_STRUCTURE structure, QUNStringArray& list) {
  QUNGlass::GetGlassMidThicknessArray(structure, list);
}
