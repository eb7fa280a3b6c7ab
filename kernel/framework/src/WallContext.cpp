#include "calccore/QUNWallContext.h"

#include "calccore/AluminiumCodes.h"
#include "calccore/Book.h"
#include "calccore/ProjectRows.h"
#include "calccore/FormatVersion.h"
#include "calccore/LibraryReads.h"
#include "calccore/QUNDrawingBase.h"
#include "calccore/QUNGlobalInfos.h"
#include "calccore/QUNInfoBase.h"
#include "calccore/QUNProfileBase.h"
#include "calccore/QUNRTFWriter.h"
#include "calccore/QUNResultGenerator.h"
#include "calccore/QUNSchema.h"
#include "calccore/QUNWallCheck.h"
#include "calccore/QUNWallStruct.h"
#include "calccore/Statement.h"
#include "calccore/TableRows.h"

#include <exprcalc/Interpreter.h>
#include <sketchlib/MaterialStrength.h>
#include <sketchlib/QUNMemFile.h>
#include <sketchlib/XPlot.h>

#include <algorithm>
#include <memory>

namespace {
using ObjectRelation = basekit::OneToMany<QUNContextObjects>;
using StructRelation = basekit::OneToMany<QUNContextStructs>;

const char* const kEarthQuake[] = {"6度(0.05g)", "7度(0.1g)", "7度(0.15g)", "8度(0.2g)", "8度(0.3g)", "9度(0.4g)"};
const char* const kBuildingArea[] = {"A类", "B类", "C类", "D类"};
const char* const kAntiWind[] = {"一级1kPa≤P3<1.5kPa", "二级1.5kPa≤P3<2kPa", "三级2kPa≤P3<2.5kPa",
                                 "四级2.5kPa≤P3<3kPa", "五级3kPa≤P3<3.5kPa", "六级3.5kPa≤P3<4kPa",
                                 "七级4kPa≤P3<4.5kPa", "八级4.5kPa≤P3<5kPa", "九级5.0kPa<P3",
                                 "给定数据", "待计算"};
const double kEquakeAmax[] = {0.04, 0.08, 0.12, 0.16, 0.24, 0.32};
// The intensity's source is stored from this version on; an older file's intensity counts as
// given when it is not a new project's default (8度(0.2g), α_max 0.16), which nobody may have set.
constexpr int kEarthQuakeSourceSince = 481;
static_assert(kEarthQuakeSourceSince <= kQUNFormatVersion);
constexpr const char* kUserGiven = "用户设定";
constexpr const char* kStoredGiven = "工程文件中的设定";

QUNGlobalWindowFunc* Window() { return QUNGlobalInfos::m_gWindowFunc; }
void Status(const char* text) {
  if (Window()) Window()->SetStatusText(0, text);
}

template <class F>
void ForEachCheck(QUNWallContext* project, F f) {
  for (QUNWallStruct* s = project->GetFirstQUNWallStruct(); s; s = project->GetNextQUNWallStruct(s))
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) f(s, c);
}

void PreProcessUnlimited(QUNWallStruct* s) {
  QUNSchemaBase* schema = s->GetQUNSchemaBase();
  if (!schema || schema->IsLimited()) return;
  for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
    if (!c->DeferPreProcess())
      for (QUNInfoBase* i = c->GetFirstQUNInfoBase(); i; i = c->GetNextQUNInfoBase(i)) i->PreProcessInfo();
}
}  // namespace

QUN_IMPLEMENT_RUNTIME(QUNWallContext, CbObject)
QUN_IMPLEMENT_REGISTRATION(QUNWallContext)

QUNWallContext::SchemaMap QUNWallContext::m_sMapOfSchema(1);
bool QUNWallContext::m_sInitialized = false;

basekit::RelationHead<QUNWallStruct>& QUNContextStructs::head(QUNWallContext* o) { return o->m_structs; }

QUNWallContext::QUNWallContext() { InitDefaults(); }

QUNWallContext::QUNWallContext(const std::string& name) : m_strName(name) {
  InitDefaults();
  SetCodeInfo(true);
  if (!m_sInitialized) InitSchemaMap();
}

QUNWallContext::QUNWallContext(QUNWallContext* other) {
  InitDefaults();
  CopyFields(*other);
  m_productRows->Load(other->m_productRows->Store());
  while (QUNWallContextObject* o = other->GetFirstQUNWallContextObject()) o->SetOwner(this);
  while (QUNWallStruct* s = other->GetFirstQUNWallStruct()) {
    StructRelation::remove(other, s);
    StructRelation::addLast(this, s);
  }
}

QUNWallContext::~QUNWallContext() {
  DeleteContents();
  calccore::RemoveLookUpRows(m_productRows.get());
}

void QUNWallContext::DeleteContents() {
  QUNWallContextObjectIterator::CheckAll(this);
  QUNWallStructIterator::CheckAll(this);
  DeleteAllQUNWallContextObject();
  while (QUNWallStruct* s = GetFirstQUNWallStruct()) delete s;
}

void QUNWallContext::InitDefaults() {
  m_productRows = std::make_shared<calccore::ProjectRows>();
  calccore::AddLookUpRows(m_productRows);
  m_astrEarthQuake = QUNStringArray(0, 8);
  for (const char* t : kEarthQuake) m_astrEarthQuake.append(t);
  m_astrBuildingArea = QUNStringArray(0, 8);
  for (const char* t : kBuildingArea) m_astrBuildingArea.append(t);
  m_astrAntiWind = QUNStringArray(0, 8);
  for (const char* t : kAntiWind) m_astrAntiWind.append(t);
}

void QUNWallContext::CopyFields(const QUNWallContext& o) {
  Fields().CopyAll(*this, o);
  m_bModified = o.m_bModified;
  m_nFormatVersion = o.m_nFormatVersion;
  m_astrEarthQuake = o.m_astrEarthQuake;
  m_astrBuildingArea = o.m_astrBuildingArea;
  m_astrAntiWind = o.m_astrAntiWind;
}

void QUNWallContext::InitSchemaMap() {
  if (!m_sMapOfSchema.IsBound1(QUNSchema_MKMQ::Desc())) m_sMapOfSchema.Bind(QUNSchema_MKMQ::Desc(), "明框幕墙");
  m_sInitialized = true;
}

// ---- publishing -------------------------------------------------------------------------------

void QUNWallContext::Run(QZUtil::CXInterpreter* ip, const std::string& statement) {
  if (ip) {
    QUNWallCheck::RunStatement(ip, statement);
    return;
  }
  ForEachCheck(this, [&](QUNWallStruct*, QUNWallCheck* c) { c->Process(statement, false); });
}

void QUNWallContext::Run(QZUtil::CXInterpreter* ip, const calccore::Assignment& assignment) {
  if (ip) {
    QUNWallCheck::RunStatement(ip, assignment);
    return;
  }
  ForEachCheck(this, [&](QUNWallStruct*, QUNWallCheck* c) { c->Process(assignment); });
}

// Process_All publishes the anti-wind level, the basic wind pressure, the terrain roughness, the
// return period, the seismic intensity and coefficient, the temperature difference, the snow
// pressure and region, the city, the project's name, the climate zone and the province, in this
// order (their places), then which code the aluminium strengths follow.
const calccore::FieldTable<QUNWallContext>& QUNWallContext::Fields() {
  using calccore::Field;
  using Sink = calccore::StatementSink;
  static const calccore::FieldTable<QUNWallContext> table{
      Field("TemperatureDiff", &QUNWallContext::m_dTemperatureDiff).Since(36).Publish("GLOB_TEMPDIFF").PublishAt(7),
      Field("SunLight", &QUNWallContext::m_dSunLight).Since(36),
      Field("SnowRegion", &QUNWallContext::m_nSnowRegion)
          .Since(36)
          .Publish("GLOB_SNOWREGION")
          .PublishAt(9)
          .Range(0, 3, "城市雪压区域"),
      Field("SnowPressure", &QUNWallContext::m_dSnowPressure).Since(36).Publish("GLOB_S0").PublishAt(8),
      Field("Name", &QUNWallContext::m_strName).Since(36).Publish("PROJECTNAME").PublishAt(11),
      Field("EquakeAmax", &QUNWallContext::m_dEquakeAmax).Since(36).Publish("ValOfEq").PublishAt(6),
      // 0 to 5, the entries 6度(0.05g) to 9度(0.4g) of the list; a value outside it is refused
      // where it is read and publishes nothing.
      Field("EarthQuakeLevel", &QUNWallContext::m_nEarthQuakeLevel)
          .Since(36)
          .Range(0, 5, "抗震设防烈度")
          .Setter(&QUNWallContext::SetEarthQuakeLevel)
          .PublishWith([](QUNWallContext& p, const Sink& run) {
            if (p.m_nEarthQuakeLevel >= 0 && p.m_nEarthQuakeLevel <= 5)
              run(calccore::Assignment::Integer("", "DegOfEq", p.m_nEarthQuakeLevel + 6));
          })
          .PublishAt(5),
      // Published by its setter only: a given design pressure is the anti-wind level's business
      // when the whole project is published.
      Field("DesignWindPress", &QUNWallContext::m_dDesignWindPress)
          .Since(36)
          .Setter(&QUNWallContext::SetDesignWindPress),
      // The site's wind pressure, snow and temperature are its row's: a city the table lacks is
      // refused rather than printed with a pressure said to be the user's.
      Field("City", &QUNWallContext::m_strCity)
          .Since(36)
          .Publish("CITYNAME")
          .PublishAt(10)
          .SelectsRow(calccore::RowList::kCity, "城市"),
      Field("BuildingArea", &QUNWallContext::m_nBuildingArea)
          .Since(36)
          .Range(0, 3, "地面粗糙度类别")
          .PublishWith([](QUNWallContext& p, const Sink& run) {
            static const char* const kRegion[] = {"A", "B", "C", "D"};
            if (p.m_nBuildingArea >= 0 && p.m_nBuildingArea <= 3)
              run(calccore::Assignment::Text("", "REGION", kRegion[p.m_nBuildingArea]));
          })
          .PublishAt(3),
      Field("BaseWindPressure", &QUNWallContext::m_dBaseWindPressure).Since(36).Publish("ω0").PublishAt(2),
      // -4 to 4: 一级 to 九级, 5 a given design pressure, 6 to be calculated.
      Field("AntiWindLevel", &QUNWallContext::m_nAntiWindLevel)
          .Since(36)
          .Range(-4, 6, "抗风压等级")
          .PublishWith([](QUNWallContext& p, const Sink& run) {
            const int level = p.m_nAntiWindLevel;
            if (level >= -4 && level <= 4) p.m_dDesignWindPress = 3.0 + 0.5 * level;
            if (level >= -4 && level <= 5) {
              run(calccore::Assignment::Number("", "LOAD_GIVEWK", p.m_dDesignWindPress));
              run(calccore::Assignment::Integer("", "ISGIVENW", 1));
            } else {
              run(calccore::Assignment::Integer("", "ISGIVENW", 0));
            }
          })
          .PublishAt(1),
      Field("ClimateDistribution", &QUNWallContext::m_strClimate).Since(266).Publish("GLOB_CLIMATE").PublishAt(12),
      Field("WindYears", &QUNWallContext::m_nWindYears)
          .Since(331)
          .Publish("WINDYEARS")
          .PublishAt(4)
          .OneOf({50, 100}, "风压设计年限"),
      Field("GlassCodeID", &QUNWallContext::m_nGlassCodeID)
          .Since(344)
          .Setter(&QUNWallContext::SetGlassCodeID)
          .SelectsRow(calccore::RowList::kGlassCode, "玻璃强度规范"),
      // The books say which code the aluminium strengths follow (the design basis names it).
      Field("AlumCodeID", &QUNWallContext::m_nAlumCodeID)
          .Since(344)
          .Setter(&QUNWallContext::SetAlumCodeID)
          .SelectsRow(calccore::RowList::kAlumCode, "铝材强度规范")
          .PublishWith([](QUNWallContext& p, const Sink& run) {
            const int code = static_cast<int>(p.m_nAlumCodeID);
            run(calccore::Assignment::Text("", "GLOB_ALUMCODE", calccore::AluminiumCodeName(code)));
            run(calccore::Assignment::Text("", "GLOB_ALUMSRC", calccore::AluminiumStrengthSource(code)));
          })
          .PublishAt(14),
      Field("Province", &QUNWallContext::m_strProvince)
          .Since(465)
          .Publish("GLOB_PROVINCE")
          .PublishAt(13)
          .SelectsRow(calccore::RowList::kProvince, "省直辖市"),
      // Who gave the intensity: the book prints it beside the intensity, and a project whose
      // intensity nobody gave is refused (RefusedInputs). Published with the intensity's text.
      Field("EarthQuakeSource", &QUNWallContext::m_strEarthQuakeSource)
          .Since(kEarthQuakeSourceSince)
          .PublishWith([](QUNWallContext& p, const Sink& run) {
            const int level = p.m_nEarthQuakeLevel;
            run(calccore::Assignment::Text("", "GLOB_EQSRC", p.m_strEarthQuakeSource));
            run(calccore::Assignment::Text("", "GLOB_EQTEXT", level >= 0 && level <= 5 ? kEarthQuake[level] : ""));
          })
          .PublishAt(15),
      Field("LoadCodeYear", &QUNWallContext::m_nLoadCodeYear)
          .Since(470)
          .OneOf({2006, 2012}, "荷载规范时间")
          .Setter(&QUNWallContext::SetLoadCodeYear),
      Field("ProductRows", &QUNWallContext::m_strProductRows).Since(481),
  };
  return table;
}

std::vector<std::string> QUNWallContext::RefusedInputs() const { return Fields().Refusals(*this); }

std::vector<std::string> QUNWallContext::SiteRefusals() const {
  std::vector<std::string> out;
  if (std::string why = calccore::CityProvinceRefusal(m_strCity, m_strProvince); !why.empty())
    out.push_back(std::move(why));
  return out;
}

std::vector<std::string> QUNWallContext::UngivenInputs() const {
  std::vector<std::string> out;
  if (!IsEarthQuakeGiven())
    out.push_back(std::string("抗震设防烈度未经用户设定 (现为 ") +
                  (m_nEarthQuakeLevel >= 0 && m_nEarthQuakeLevel <= 5 ? kEarthQuake[m_nEarthQuakeLevel] : "未知") +
                  ", 新建工程的默认值或更换城市前的取值), 请按 GB 50011-2010 附录A 确定本工程所在地的抗震设防烈度, "
                  "在工程属性「其它设计信息」中选择");
  return out;
}

std::string QUNWallContext::SetRow(const std::string& name, const std::string& text) {
  return Fields().SetRow(*this, name, text, "", Sink(nullptr));
}

bool QUNWallContext::HasRow(const std::string& name) const { return Fields().HasRow(name); }

std::vector<std::string> QUNWallContext::DescribeRefusedInputs() const {
  // Every check point asks the library about the same few values; nothing edits it meanwhile,
  // so each is asked once (a project of 1,000 check points asked it 1.2 G instructions' worth).
  const calccore::LibraryReadScope reads;
  // Nothing is solved or edited while the inputs are told: each check point's objects are found
  // at once.
  const QUNWallCheck::SolvePass pass;
  std::vector<std::string> out;
  for (const std::string& why : RefusedInputs()) out.push_back("工程: " + why);
  for (const std::string& why : SiteRefusals()) out.push_back("工程: " + why);
  for (const std::string& why : UngivenInputs()) out.push_back("工程: " + why);
  auto* self = const_cast<QUNWallContext*>(this);
  for (QUNWallStruct* s = self->GetFirstQUNWallStruct(); s; s = self->GetNextQUNWallStruct(s)) {
    for (const std::string& why : s->RefusedInputs()) out.push_back(s->GetName() + ": " + why);
    // Only what a calculation of the check point reads: the objects its book calculates (an item
    // the check point does not calculate is no calculation's input until it is switched on).
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) {
      const CXRuntimeClass* filter = c->GetRuntimeFilter();
      c->VisitListedObjects([&](QUNInfoBase* i, bool calculated) {
        if (calculated)
          for (const std::string& why : i->RefusedInputsWithPlace())
            out.push_back(s->GetName() + " / " + c->GetName() + " / " + i->GetDesc() + ": " + why);
        return true;
      });
      c->SetRuntimeFilter(filter);
    }
  }
  return out;
}

calccore::StatementSink QUNWallContext::Sink(QZUtil::CXInterpreter* ip) {
  return {[this, ip](const std::string& statement) { Run(ip, statement); },
          [this, ip](const calccore::Assignment& assignment) { Run(ip, assignment); }};
}

void QUNWallContext::Process_AntiWLevel(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_nAntiWindLevel, ip); }
void QUNWallContext::Process_DesignWPressure(QZUtil::CXInterpreter* ip) {
  Run(ip, calccore::AssignNumber("LOAD_GIVEWK", m_dDesignWindPress));
  Run(ip, calccore::AssignInt("ISGIVENW", 1));
}
void QUNWallContext::Process_BaseWPressure(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_dBaseWindPressure, ip); }
void QUNWallContext::Process_BuildArea(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_nBuildingArea, ip); }
void QUNWallContext::Process_WindYears(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_nWindYears, ip); }
void QUNWallContext::Process_AntiEarthquakeLevel(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_nEarthQuakeLevel, ip); }
void QUNWallContext::Process_EquakeAmax(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_dEquakeAmax, ip); }
void QUNWallContext::Process_TempDiff(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_dTemperatureDiff, ip); }
void QUNWallContext::Process_SnowPressure(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_dSnowPressure, ip); }
void QUNWallContext::Process_SnowRegion(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_nSnowRegion, ip); }
void QUNWallContext::Process_City(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_strCity, ip); }
void QUNWallContext::Process_Name(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_strName, ip); }
void QUNWallContext::Process_ClimateDistribution(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_strClimate, ip); }
void QUNWallContext::Process_Province(QZUtil::CXInterpreter* ip) { Publish(&QUNWallContext::m_strProvince, ip); }

void QUNWallContext::Process_All(QZUtil::CXInterpreter* ip) {
  if (ip) {
    Fields().PublishAll(*this, "", Sink(ip));
    return;
  }
  ForEachCheck(this, [&](QUNWallStruct*, QUNWallCheck* c) {
    if (c->GetInterpreter()) Fields().PublishAll(*this, "", Sink(c->GetInterpreter()));
  });
}

// ---- setters ----------------------------------------------------------------------------------

void QUNWallContext::SetWindYears(long v) { m_nWindYears = v; Process_WindYears(nullptr); }
void QUNWallContext::SetGlassCodeID(long v) {
  m_nGlassCodeID = v;
  XPlot::g_nGlassStrengthCodeID = static_cast<int>(v);
  QUNGlobalInfos::InitGlassStrength();
  PublishAll();
}
void QUNWallContext::SetAlumCodeID(long v) {
  m_nAlumCodeID = v;
  XPlot::g_nAlumStrengthCodeID = static_cast<int>(v);
  g_AlumStrength.ReLoad();
  PublishAll();
}

void QUNWallContext::PublishAll() {
  Process_All(nullptr);
  for (QUNWallStruct* s = GetFirstQUNWallStruct(); s; s = GetNextQUNWallStruct(s)) {
    s->PostProcessLoad();  // the wall type and the members' materials, to each check point
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
      for (QUNInfoBase* i = c->GetFirstQUNInfoBase(); i; i = c->GetNextQUNInfoBase(i)) i->Process_All();
    PreProcessUnlimited(s);
  }
}
void QUNWallContext::SetProvince(const std::string& v) { m_strProvince = v; Process_Province(nullptr); }
void QUNWallContext::SetLoadCodeYear(long v) {
  m_nLoadCodeYear = v;
  XPlot::g_uLoadCodeYear = static_cast<unsigned>(v);
}
void QUNWallContext::SetSnowRegion(EN_SNOWREGION v) { m_nSnowRegion = v; Process_SnowRegion(nullptr); }
void QUNWallContext::SetSnowPressure(double v) { m_dSnowPressure = v; Process_SnowPressure(nullptr); }
void QUNWallContext::SetName(const std::string& v) { m_strName = v; Process_Name(nullptr); }
void QUNWallContext::SetEquakeAmax(double v) { m_dEquakeAmax = v; Process_EquakeAmax(nullptr); }
void QUNWallContext::SetEarthQuakeLevel(EN_EARTHQUAKE_LEVEL v) {
  m_nEarthQuakeLevel = v;
  m_strEarthQuakeSource = kUserGiven;
  Process_AntiEarthquakeLevel(nullptr);
  // Levels outside the list keep the coefficient they had.
  if (v >= 0 && v <= 5) m_dEquakeAmax = kEquakeAmax[v];
  Process_EquakeAmax(nullptr);
  Publish(&QUNWallContext::m_strEarthQuakeSource, nullptr);
}
void QUNWallContext::ForgetEarthQuakeSource() {
  m_strEarthQuakeSource.clear();
  Publish(&QUNWallContext::m_strEarthQuakeSource, nullptr);
}
void QUNWallContext::SetDesignWindPress(double v) { m_dDesignWindPress = v; Process_DesignWPressure(nullptr); }
void QUNWallContext::SetCity(const std::string& v) { m_strCity = v; Process_City(nullptr); }
void QUNWallContext::SetBuildingArea(EN_BUILDING_AREA v) { m_nBuildingArea = v; Process_BuildArea(nullptr); }
void QUNWallContext::SetBaseWindPressure(double v) { m_dBaseWindPressure = v; Process_BaseWPressure(nullptr); }
void QUNWallContext::SetAntiWindLevel(EN_ANTIWIND_LEVEL v) { m_nAntiWindLevel = v; Process_AntiWLevel(nullptr); }
void QUNWallContext::SetClimateDistribution(const std::string& v) {
  m_strClimate = v;
  Process_ClimateDistribution(nullptr);
}

void QUNWallContext::SetCodeInfo(bool toGlobals) {
  if (toGlobals) {
    XPlot::g_nGlassStrengthCodeID = static_cast<int>(m_nGlassCodeID);
    XPlot::g_nAlumStrengthCodeID = static_cast<int>(m_nAlumCodeID);
    XPlot::g_uLoadCodeYear = static_cast<unsigned>(m_nLoadCodeYear);
    g_AlumStrength.ReLoad();
    // The glass kinds the pane offers are those of the project's glass code from the start.
    QUNGlobalInfos::InitGlassStrength();
  } else {
    m_nGlassCodeID = XPlot::g_nGlassStrengthCodeID;
    m_nAlumCodeID = XPlot::g_nAlumStrengthCodeID;
    m_nLoadCodeYear = static_cast<long>(XPlot::g_uLoadCodeYear);
  }
}

// ---- stream -----------------------------------------------------------------------------------

void QUNWallContext::Serialize(CbArchive& ar) {
  using calccore::Field;
  int v = calccore::StoreVersion();
  Field(ar, v);
  if (ar.IsLoading()) {
    if (v < 0) ar.Fail("对象格式版本为负数");
    calccore::RefuseNewerFormat(v);
    m_nFormatVersion = v;
  }
  if (ar.IsStoring()) m_strProductRows = m_productRows->Store();
  Fields().Serialize(*this, ar, v);
  if (ar.IsLoading() && !m_productRows->Load(m_strProductRows)) ar.Fail("工程中保存的产品参数不能读取");
  if (ar.IsStoring()) {
    int n = 0;
    for (QUNWallContextObject* o = GetFirstQUNWallContextObject(); o; o = GetNextQUNWallContextObject(o))
      o->SetObjectIndex(++n);
    ar << n;
    for (QUNWallContextObject* o = GetFirstQUNWallContextObject(); o; o = GetNextQUNWallContextObject(o)) ar << o;
    SerializeRelations(ar, nullptr);
    for (QUNWallContextObject* o = GetFirstQUNWallContextObject(); o; o = GetNextQUNWallContextObject(o))
      o->SerializeRelations(ar, nullptr);
    return;
  }
  ReadObjects(ar);
}

namespace {
// Projects being read; a stream that holds a project inside a project is damaged.
int g_projectsLoading = 0;
struct LoadingGuard {
  LoadingGuard() { ++g_projectsLoading; }
  ~LoadingGuard() { --g_projectsLoading; }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;
};
}  // namespace

void QUNWallContext::ReadObjects(CbArchive& ar) {
  if (g_projectsLoading > 0) ar.Fail("工程中又存有工程");
  LoadingGuard guard;
  // Every check point read starts from the library's design constants; nothing edits them while
  // a project is read, so they are read once rather than once per check point.
  const calccore::LibraryReadScope reads;
  int n = 0;
  ar >> n;
  // Every stored object takes several bytes, so a count beyond the bytes left is damage.
  if (n < 0 || static_cast<std::size_t>(n) > ar.Remaining()) ar.Fail("对象数目超出数据范围");
  QUNObjectTable table(static_cast<std::size_t>(n) + 1, nullptr);
  try {
    for (int i = 1; i <= n; ++i) {
      QUNWallContextObject* o = ar.ReadObjectAs<QUNWallContextObject>();
      if (!o) ar.Fail("对象表中有空对象");
      // Only objects created by this read may enter the table: a reference to an object read
      // before would put one object into two places. An object is numbered as it enters, so a
      // number already given tells it (a set of the objects seen would cost a cache miss for
      // every object of a large project).
      if (o->GetObjectIndex() != 0) ar.Fail("对象在对象表中存了两次");
      o->SetObjectIndex(i);
      table[i] = o;
    }
    SerializeRelations(ar, &table);
    if (m_nFormatVersion < 2) {
      // A project of the first format keeps no relations: nothing can reach the objects.
      for (int i = 1; i <= n; ++i) delete table[i];
      return;
    }
    for (int i = 1; i <= n; ++i) table[i]->SerializeRelations(ar, &table);
  } catch (...) {
    // Nothing half-linked survives: objects not yet in the project are deleted here, the
    // others with the project's contents.
    for (CbObject* o : table) {
      auto* w = static_cast<QUNWallContextObject*>(o);
      if (w && !w->GetQUNWallContext()) delete w;
    }
    DeleteContents();
    throw;
  }
}

void QUNWallContext::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  if (ar.IsStoring()) {
    if (calccore::StoreVersion() < 2) return;
    calccore::WriteMembers<QUNContextObjects>(ar, this);
    calccore::WriteMembers<QUNContextStructs>(ar, this);
    return;
  }
  if (m_nFormatVersion < 2 || !table) return;
  const int count = calccore::ReadMembers<QUNContextObjects>(ar, *table, this, "对象在工程中被列出两次");
  // Every loaded object must be listed once, so that deleting the project reaches all of them.
  if (static_cast<std::size_t>(count) + 1 != table->size()) ar.Fail("工程所列的对象数目与对象表不符");
  calccore::ReadMembers<QUNContextStructs>(ar, *table, this, "幕墙结构在工程中被列出两次");
}

void QUNWallContext::AfterSerializeLoad() {
  // Publishing what was read reads the library too (strengths, codes, constants), and nothing
  // edits it meanwhile: each of its reads is made once for the whole project.
  const calccore::LibraryReadScope reads;
  // The project read is the one whose kept product rows the books take.
  calccore::AddLookUpRows(m_productRows);
  if (m_nFormatVersion < 383) {
    if (m_nEarthQuakeLevel > 1) ++m_nEarthQuakeLevel;
    if (m_nEarthQuakeLevel > 3) ++m_nEarthQuakeLevel;
  }
  // A file from before the province was stored holds the default's 北京 whatever its city: the
  // province is the city's.
  if (m_nFormatVersion < 465)
    if (const std::vector<std::string> owners = calccore::ProvincesOfCity(m_strCity);
        !owners.empty() && std::find(owners.begin(), owners.end(), m_strProvince) == owners.end())
      m_strProvince = owners.front();
  if (m_nFormatVersion < kEarthQuakeSourceSince)
    m_strEarthQuakeSource = m_nEarthQuakeLevel == 3 && m_dEquakeAmax == kEquakeAmax[3] ? "" : kStoredGiven;
  XPlot::g_nGlassStrengthCodeID = static_cast<int>(m_nGlassCodeID);
  XPlot::g_nAlumStrengthCodeID = static_cast<int>(m_nAlumCodeID);
  XPlot::g_uLoadCodeYear = static_cast<unsigned>(m_nLoadCodeYear);
  g_AlumStrength.ReLoad();
  QUNGlobalInfos::InitGlassStrength();
  const std::vector<QUNWallContextObject*> shared = PublishSharedOnce();
  SetCodeInfo(true);
  for (QUNWallContextObject* o = GetFirstQUNWallContextObject(); o; o = GetNextQUNWallContextObject(o)) {
    if (std::find(shared.begin(), shared.end(), o) != shared.end()) continue;
    // In a print an object that publishes into one check point alone waits for that check point
    // to be used (a check point published before then, by anything else, takes it at once).
    if (QUNWallCheck* c = o->LoadPublishingCheck(); c && c->DeferLoadPublishing(o)) continue;
    o->PostProcessLoad();
  }
  for (QUNWallStruct* s = GetFirstQUNWallStruct(); s; s = GetNextQUNWallStruct(s)) {
    PreProcessUnlimited(s);
    // Publishing filled every check point's cache of parsed statements; in a large project
    // those caches together outweigh the project, and a calculation parses what it needs again.
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
      if (QZUtil::CXInterpreter* ip = c->PublishedInterpreter()) ip->trim();
  }
  m_bModified = false;
}

void QUNWallContext::PostProcessLoad() {
  Process_All(nullptr);
  SetCodeInfo(true);
}

std::vector<QUNWallContextObject*> QUNWallContext::PublishSharedOnce() {
  std::vector<QUNWallContextObject*> done;
  if (!QUNWallCheck::InterpretersCopied()) {
    Process_All(nullptr);
    return done;
  }
  for (QUNWallStruct* s = GetFirstQUNWallStruct(); s; s = GetNextQUNWallStruct(s)) {
    if (!s->GetFirstQUNWallCheck()) continue;
    // The check points were just read: nothing has been published into them yet.
    const std::shared_ptr<QZUtil::CXInterpreter> shared = QUNWallCheck::NewInterpreter();
    Process_All(shared.get());
    s->PostProcessLoad(shared.get());
    done.push_back(s);
    if (QUNSchemaBase* schema = s->GetQUNSchemaBase()) {
      schema->PostProcessLoad(shared.get());
      done.push_back(schema);
    }
    // A print copies it into a check point when the check point is first used.
    const bool defer = calccore::DeferringPublishing();
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
      if (defer) c->DeferPublishing(shared);
      else c->TakeInterpreter(shared->copy());
  }
  return done;
}

QUNWallContext* QUNWallContext::LoadFromStream(CbArchive& ar) {
  std::unique_ptr<QUNWallContext> project(ar.ReadObjectAs<QUNWallContext>());
  if (!project) ar.Fail("数据中没有工程");
  project->AfterSerializeLoad();
  return project.release();
}

void QUNWallContext::SetResultToView(QUNREditInnerFunc* view, int) {
  if (!view) return;
  view->SetWndText("");
  view->LoadRTFFile("操作步骤.rtf");
}

void QUNWallContext::GetResultText(QUNStringArray& texts, QUNIntArray& indices, int, int clear) {
  if (!clear) return;
  texts.setLogicalLength(0);
  indices.setLogicalLength(0);
}

void QUNWallContext::DoParser(const std::string& text, QUNStringArray& texts, QUNIntArray& kinds) {
  QUNRTFWriter::ParseSegments(text, true, texts, kinds);
}

void QUNWallContext::WriteRTF(const std::string& text, const std::string& style, const std::string& font,
                              std::ostream& out) {
  calccore::WriteProjectRTF(text, style, font, out);
}

void QUNWallContext::WriteRTF(const std::string& text, const std::string& style, const std::string& font,
                              QUNMemFile& file) {
  calccore::WriteProjectRTF(text, style, font, file);
}

bool QUNWallContext::WriteRTF(QUNRTFWriter& writer) { return calccore::AllWritten(calccore::WriteBook(*this, writer)); }

void QUNWallContext::WriteSingleRTF(QUNRTFWriter& writer, QUNWallCheck* check) {
  if (check) calccore::WriteSingleBook(*this, writer, *check);
}

void QUNWallContext::WriteComplexRTF(QUNRTFWriter& writer) { calccore::WriteGroupedBook(*this, writer); }

void QUNWallContext::WriteComplexRTFEX(QUNRTFWriter& writer) { calccore::WriteSequenceBook(*this, writer); }

void QUNWallContext::WriteRGRTF(QUNRTFWriter& writer, const std::vector<QUNInfoBase*>& objects, std::ostream& out) {
  calccore::WriteGroup(writer, objects, out);
}

void QUNWallContext::ModifySlideInfo() {
  for (QUNWallContextObject* o = GetFirstQUNWallContextObject(); o; o = GetNextQUNWallContextObject(o))
    if (o->IsXDrawingBase()) static_cast<QUNDrawingBase*>(o)->ModifySlide();
  for (QUNWallContextObject* o = GetFirstQUNWallContextObject(); o; o = GetNextQUNWallContextObject(o))
    if (o->IsXProfileBase()) static_cast<QUNProfileBase*>(o)->ModifySlide();
}

int QUNWallContext::GetPGInfoArray(std::vector<QUNInfoBase*>& out, const std::vector<QUNWallCheck*>& checks,
                                   const CXRuntimeClass* cls) {
  out.clear();
  for (QUNWallCheck* c : checks) {
    QUNSchemaCalcInfo* info = c ? c->GetQUNSchemaCalcInfo() : nullptr;
    if (info && info->GetHasClass(cls, "")) out.push_back(c->GetTheObject(cls, ""));
  }
  return static_cast<int>(out.size());
}

// ---- merging and purging ----------------------------------------------------------------------

int QUNWallContext::CombineProject(const std::string& path, std::vector<QUNWallStruct*>& merged) {
  Status("开始预处理合并信息");
  QUNIOFileBase file;
  if (!file.Open(path.c_str(), "rb")) return 0;
  const long size = file.Size();
  if (size <= 0) return 0;
  QUNMemFile mem(static_cast<std::size_t>(size));
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const std::size_t got = file.Read(bytes.data(), static_cast<std::size_t>(size), 1);
  file.Close();
  if (got == 0) return 0;
  mem.Write(bytes.data(), bytes.size());
  mem.Seek(0, 0);

  std::unique_ptr<QUNWallContext> other;
  try {
    unsigned char headerLength = 0;
    if (mem.Read(&headerLength, 1) != 1) throw CbArchiveException("工程文件是空的");
    mem.Seek(headerLength + 1, 0);
    CbArchive ar(mem, false);
    int headerInt = 0;
    long headerLong = 0;
    ar >> headerInt >> headerLong;
    other.reset(ar.ReadObjectAs<QUNWallContext>());
    if (!other) throw CbArchiveException("文件中没有工程");
  } catch (const std::exception&) {
    if (Window()) Window()->MessageBox("读取文件错误,请检查!", 0, 0);
    return 0;
  }

  Status("清理其他信息");
  other->Purge();
  Status("逐个复制计算点");
  std::vector<QUNWallContextObject*> moved;
  while (QUNWallContextObject* o = other->GetFirstQUNWallContextObject()) {
    moved.push_back(o);
    o->SetOwner(this);
  }
  merged.clear();
  while (QUNWallStruct* s = other->GetFirstQUNWallStruct()) {
    merged.push_back(s);
    StructRelation::remove(other.get(), s);
    StructRelation::addLast(this, s);
  }
  Status("后处理信息");
  for (QUNWallContextObject* o : moved) o->PostProcessLoad();
  for (QUNWallStruct* s : merged) {
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) {
      Process_All(c->GetInterpreter());
      s->Process_All(c->GetInterpreter());
    }
    PreProcessUnlimited(s);
  }
  Status("就绪");
  m_bModified = true;
  return static_cast<int>(merged.size());
}

void QUNWallContext::Purge() {
  std::vector<QUNWallContextObject*> outside;   // design objects outside their schema
  std::vector<QUNWallContextObject*> orphans;   // profiles, sub-profiles and drawings of no object
  for (QUNWallStruct* s = GetFirstQUNWallStruct(); s; s = GetNextQUNWallStruct(s)) {
    QUNSchemaBase* schema = s->GetQUNSchemaBase();
    // A schema whose file could not be read has no items; that says nothing about which
    // objects belong, so its structure keeps all of them.
    if (!schema || schema->GetClassSequence().IsEmpty()) continue;
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
      for (QUNInfoBase* i = c->GetFirstQUNInfoBase(); i; i = c->GetNextQUNInfoBase(i))
        // Any item of the class keeps the object, named items included (those are the
        // schema's own objects).
        if (!schema->GetInternalIndex(i->IsA())) outside.push_back(i);
  }
  const int count = GetQUNWallContextObjectCount();
  if (Window()) Window()->EnableProgress(0, count, true, -1, -1, -1, 100, true);
  Status("准备清理数据");
  for (QUNWallContextObject* o = GetFirstQUNWallContextObject(); o; o = GetNextQUNWallContextObject(o)) {
    if (Window()) Window()->StepProgress();
    if (o->IsKindOf(QUNProfileBase::Desc())) {
      auto* p = static_cast<QUNProfileBase*>(o);
      if (p->GetInfo() || p->GetCompoundInfo()) continue;
      orphans.push_back(p);
      if (p->IsInsulation())
        for (int k = 0; k < 4; ++k)
          if (QUNSubProfileBase* sub = p->GetSubProfile(k)) orphans.push_back(sub);
    } else if (auto* sub = dynamic_cast<QUNSubProfileBase*>(o)) {
      if (!sub->GetInsulationProfile()) orphans.push_back(sub);
    } else if (o->IsKindOf(QUNDrawingBase::Desc())) {
      auto* d = static_cast<QUNDrawingBase*>(o);
      if (!d->GetOwnerInfo()) orphans.push_back(d);
    }
  }
  if (Window()) Window()->EnableProgress(0, -1, false, -1, -1, -1, 100, false);
  Status("清理数据准备完成");
  const bool any = !outside.empty() || !orphans.empty();
  if (any) {
    if (Window()) Window()->EnableProgress(0, static_cast<int>(outside.size() + orphans.size()), true, -1, -1, -1, 100, true);
    Status("正在清理数据");
    auto drop = [&](QUNWallContextObject* o) {
      if (Window()) Window()->StepProgress();
      // An object may already have gone with its owner (a sub-profile with its profile); only
      // pointers still in the list are touched.
      for (QUNWallContextObject* x = GetFirstQUNWallContextObject(); x; x = GetNextQUNWallContextObject(x))
        if (x == o) {
          delete o;
          return;
        }
    };
    for (QUNWallContextObject* o : outside) drop(o);
    for (QUNWallContextObject* o : orphans) drop(o);
    Status("清理完成");
  }
  if (Window()) Window()->EnableProgress(0, -1, false, -1, -1, -1, 100, false);
  Status("就绪");
  if (any) m_bModified = true;
}
