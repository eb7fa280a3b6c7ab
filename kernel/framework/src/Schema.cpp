#include "calccore/QUNSchema.h"

#include "calccore/ClassRegistry.h"
#include "calccore/QUNGlobalInfos.h"
#include "calccore/QUNWallCheck.h"

#include <exprcalc/Interpreter.h>
#include <tagparse/ArchiveXML.h>
#include <tagparse/PrsData.h>
#include <toolbase/Trim.h>

#include <fstream>

namespace {
using SchemaRelation = basekit::OneToOne<QUNStructSchema>;
using CalcInfoRelation = basekit::OneToOne<QUNCheckCalcInfo>;

std::string& SchemaFolder() {
  static std::string folder;
  return folder;
}

bool IsTrueText(const std::string& s) {
  if (s.size() != 4) return false;
  const char* t = "TRUE";
  for (int i = 0; i < 4; ++i)
    if ((s[i] & ~0x20) != t[i]) return false;
  return true;
}

const char* const kMKMQFormulas[][2] = {
    {"GLS_COMP", "LOAD_COMP"},       {"GLS_COMPK", "LOAD_COMPK"},       {"POLE_WK", "LOAD_WVK"},
    {"POLE_IMPORTANTCOEF", "LOAD_IMPORTANTCOEF"}, {"STRCON_N", "POLE_N"}, {"STRCON_Qv", "POLE_RQ"},
    {"STRCON_tv", "POLE_tv"},        {"AMJ_Nv", "POLE_N"},              {"AMJ_Qv", "POLE_RQ"},
    {"BOLTANR_Nv", "POLE_N"},        {"BOLTANR_Qv", "POLE_RQ"},         {"BEAM_IMPORTANTCOEF", "LOAD_IMPORTANTCOEF"},
    {"BEAM_WK", "LOAD_WHK"},         {"BEAMCON_QH", "BEAM_RQH"},        {"BEAMCON_th", "BEAM_th"},
    {"BEAMCON_GH", "BEAM_RQG"},      {"PROJ_ELEVATION", "LOAD_ELEVATION"},
    // The sealant joint and the sound insulation check the check point's own pane (the joint
    // under its load), and the water tightness is taken at the check point's height: under a
    // limited schema nothing else publishes these.
    {"MGGLUE_Bw", "GLS_Bw"},         {"MGGLUE_Hw", "GLS_Hw"},           {"MGGLUE_GTS", "GLS_to"},
    {"MGGLUE_COMP", "LOAD_COMP"},    {"ANTINOISE_GLASSSTRUCT", "GLS_STRUCT"}, {"ANTINOISE_to", "GLS_to"},
    {"ANTINOISE_ti", "GLS_ti"},      {"ANTINOISE_tm", "GLS_tm"},        {"ANTINOISE_tmg", "GLS_tmg"},
    {"ANTINOISE_tml", "GLS_tml"},    {"WSEAL_ELEVATION", "LOAD_ELEVATION"},
    // The expansion anchors fixing a mullion's support take its reactions, as the anchor plate does;
    // a hinged support passes no moment of its own (the eccentricities e1, e2 give the anchors theirs).
    {"EXABOLT_Nv", "POLE_N"},        {"EXABOLT_Qv", "POLE_RQ"},         {"EXABOLT_FORCEGM", "0"},
    // The pane, connectors, embedded and through-bolt plates take γ0 with the loads the load object gives.
    {"GLS_IMPORTANTCOEF", "LOAD_IMPORTANTCOEF"}, {"GLS_IMPORTANTLOAD", "1"},
    {"STRCON_IMPORTANTCOEF", "LOAD_IMPORTANTCOEF"}, {"STRCON_IMPORTANTLOAD", "1"},
    {"BEAMCON_IMPORTANTCOEF", "LOAD_IMPORTANTCOEF"}, {"BEAMCON_IMPORTANTLOAD", "1"},
    {"AMJ_IMPORTANTCOEF", "LOAD_IMPORTANTCOEF"}, {"AMJ_IMPORTANTLOAD", "1"},
    {"BOLTANR_IMPORTANTCOEF", "LOAD_IMPORTANTCOEF"}, {"BOLTANR_IMPORTANTLOAD", "1"}};
}  // namespace

QUN_IMPLEMENT_RUNTIME(QUNSchemaBase, QUNWallContextObject)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNSchema_MKMQ, QUNSchemaBase)
QUN_IMPLEMENT_REGISTRATION(QUNSchema_MKMQ)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNSchema_SingleCalc, QUNSchemaBase)
QUN_IMPLEMENT_REGISTRATION(QUNSchema_SingleCalc)
QUN_IMPLEMENT_RUNTIME(QUNSchemaCalcInfo, QUNWallContextObject)
QUN_IMPLEMENT_REGISTRATION(QUNSchemaCalcInfo)

QUNWallCheck*& QUNCheckCalcInfo::owner(QUNSchemaCalcInfo* p) { return p->m_pCheck; }

void QUNSchemaBase::SetSchemaFolder(const std::string& folder) { SchemaFolder() = folder; }
std::string QUNSchemaBase::GetSchemaFolder() {
  return SchemaFolder().empty() ? QUNGlobalInfos::GetProgramFolder() + "SchemaData/" : SchemaFolder();
}

QUNSchemaBase::QUNSchemaBase() = default;

QUNSchemaBase::QUNSchemaBase(QUNWallStruct* owner, const std::string& name, bool limited)
    : QUNWallContextObject(owner ? owner->GetQUNWallContext() : nullptr),
      m_strName(name),
      m_bLimited(limited),
      m_strBoardMaterial("玻璃") {
  if (owner) SchemaRelation::add(owner, this);
}

QUNSchemaBase::QUNSchemaBase(QUNSchemaBase* other)
    : QUNWallContextObject(other),
      m_strName(other->m_strName),
      m_bLimited(other->m_bLimited),
      m_strBoardMaterial(other->m_strBoardMaterial),
      m_showSequence(other->m_showSequence),
      m_classSequence(other->m_classSequence),
      m_mapOfFormula(other->m_mapOfFormula),
      m_classnameSequence(other->m_classnameSequence) {
  if (QUNWallStruct* s = other->m_pOwner) SchemaRelation::replace(s, other, this);
}

QUNSchemaBase::~QUNSchemaBase() {
  if (m_pOwner) SchemaRelation::remove(m_pOwner, this);
}

bool QUNSchemaBase::GetHasClass(const CXRuntimeClass* cls, const std::string& name) const {
  return GetInternalIndex(cls, name) != 0;
}

int QUNSchemaBase::GetInternalIndex(const CXRuntimeClass* cls) const {
  for (int i = 1; i <= m_classSequence.Length(); ++i)
    if (m_classSequence.Value(i) == cls) return i;
  return 0;
}

int QUNSchemaBase::GetInternalIndex(const CXRuntimeClass* cls, const std::string& name) const {
  for (int i = 1; i <= m_classSequence.Length(); ++i)
    if (m_classSequence.Value(i) == cls && i <= m_classnameSequence.Length() && m_classnameSequence.Value(i) == name)
      return i;
  return 0;
}

void QUNSchemaBase::Process_Formula(QZUtil::CXInterpreter* ip) {
  for (TCollection_DataMapIterator<std::string, std::string> it(m_mapOfFormula); it.More(); it.Next()) {
    if (!IsUsableOverride(it.Key(), it.Value())) continue;
    const std::string statement = it.Key() + "=" + it.Value() + "*1";
    if (ip) {
      QUNWallCheck::RunStatement(ip, statement);
    } else if (m_pOwner) {
      // The same formula in every check point of the structure: parsed once, not once a check point.
      QZUtil::CXInterpreter::CompiledStatement compiled(statement);
      for (QUNWallCheck* c = m_pOwner->GetFirstQUNWallCheck(); c; c = m_pOwner->GetNextQUNWallCheck(c))
        c->Process(compiled);
    }
  }
}

bool QUNSchemaBase::IsUsableOverride(const std::string& variable, const std::string& formula) {
  if (!QZUtil::CXInterpreter::isValidName(variable) || formula.empty() ||
      formula.find_first_of(";\r\n") != std::string::npos)
    return false;
  // A name followed by a lone '=' at the start is an assignment statement ("==", "<=", ">=" and
  // "!=" are comparisons).
  const auto eq = formula.find('=');
  if (eq == std::string::npos || (eq + 1 < formula.size() && formula[eq + 1] == '=')) return true;
  const std::string head(toolbase::Trim(std::string_view(formula).substr(0, eq)));
  return !QZUtil::CXInterpreter::isValidName(head);
}

void QUNSchemaBase::PostProcessLoad() {
  LoadSchemaData();
  Process_Formula(nullptr);
}

void QUNSchemaBase::PostProcessLoad(QZUtil::CXInterpreter* ip) {
  LoadSchemaData();
  if (ip) Process_Formula(ip);
}

bool QUNSchemaBase::LoadSchemaData() {
  if (!m_classSequence.IsEmpty()) return true;
  const std::string path = GetSchemaFolder() + IsA()->GetClassName() + ".xml";
  if (QUNGlobalInfos::m_gWindowFunc && !QUNGlobalInfos::m_gWindowFunc->FileExists(path)) return false;
  try {
    ReadSchemaFile(path);
  } catch (...) {
    // An unreadable file leaves the schema without items; the next call tries again.
    m_classSequence.Clear();
    m_classnameSequence.Clear();
    m_showSequence.Clear();
    return false;
  }
  return !m_classSequence.IsEmpty();
}

bool QUNSchemaBase::ReadSchemaFile(const std::string& path) {
  {
    std::ifstream probe(path);
    if (!probe) return false;
  }
  CbArchiveXML archive(path, false, 1);
  archive.Open();
  archive.SerializeXML();
  CPrsData* doc = archive.GetCPrsData();
  for (CPrsElementBase* e = doc ? doc->GetFirstCPrsElementBase() : nullptr; e; e = doc->GetNextCPrsElementBase(e)) {
    CPrsNode* parent = e->GetCPrsNode();
    if (!parent) continue;
    auto attribute = [e](const char* n) {
      std::string value;
      for (CPrsAttribute* a = e->GetFirstCPrsAttribute(); a; a = e->GetNextCPrsAttribute(a))
        if (a->GetCsName() == n) value = a->GetCsValue();
      return value;
    };
    if (e->GetCsName() == "QUNInfoBase" && parent->GetCsName() == "SchemaClasses") {
      const std::string className = attribute("ClassName");
      // Files from elsewhere may name classes this program lacks; the shipped ones are proved
      // to name registered classes by the class-registry test.
      if (className.empty() || !QUNWallStruct::m_gMapOfClass.IsBound2(className)) continue;
      const CXRuntimeClass* cls = QUNWallStruct::m_gMapOfClass.Find2(className);
      if (!cls->CanCreateOnParent()) continue;
      m_classSequence.Append(cls);
      m_classnameSequence.Append(attribute("Name"));
      m_showSequence.Append(IsTrueText(attribute("Show")) ? 1 : 0);
    } else if (e->GetCsName() == "FormulaInfo" && parent->GetCsName() == "SchemaFormulas") {
      const std::string var = attribute("VarName");
      const std::string formula = attribute("Formula");
      if (var.empty() || formula.empty()) continue;
      if (!m_mapOfFormula.Bind(var, formula)) m_mapOfFormula.ChangeFind(var) = formula;
    }
  }
  archive.Close();
  return true;
}

void QUNSchemaBase::DoConstructForXML() {
  m_classSequence.Clear();
  m_classnameSequence.Clear();
  m_mapOfFormula.Clear();
  ConstructRuntimeClass();
  ConstructFormulaInfo();
}

bool QUNSchemaBase::WriteSchemaInfoToXML(const std::string& folder) {
  // Through the XML archive: every value escaped (a formula holding '"' or '<' stays one
  // attribute), and written beside the file first, so a failed write keeps the previous file.
  try {
    CbArchiveXML archive(folder + IsA()->GetClassName() + ".xml", true, 0);
    archive.Open();
    archive.WriteCommentTag("请不要手工修改以下文本");
    archive.WriteStartTag("SchemaClasses");
    for (const CXRuntimeClass* cls : m_classSequence)
      archive.WriteAttributeTag("QUNInfoBase", {{"ClassName", cls->GetClassName()}}, true);
    archive.WriteEndTag("SchemaClasses");
    archive.WriteAttributeTag("SchemaFormulas", {{"Encrypt", "false"}}, false);
    for (TCollection_DataMapIterator<std::string, std::string> it(m_mapOfFormula); it.More(); it.Next())
      archive.WriteAttributeTag("FormulaInfo", {{"VarName", it.Key()}, {"Formula", it.Value()}}, true);
    archive.WriteEndTag("SchemaFormulas");
    archive.Close();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void QUNSchemaBase::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  if (ar.IsLoading()) SerializeConstructorInclude();
  Fields().Serialize(*this, ar, calccore::SerialVersion(ar, m_nFormatVersion));
}

const calccore::FieldTable<QUNSchemaBase>& QUNSchemaBase::Fields() {
  static const calccore::FieldTable<QUNSchemaBase> table{
      calccore::Field("Name", &QUNSchemaBase::m_strName).Since(2),
      calccore::Field("Limited", &QUNSchemaBase::m_bLimited).Since(44),
      calccore::Field("BoardMaterial", &QUNSchemaBase::m_strBoardMaterial).Since(137),
  };
  return table;
}

// ---- the two schemas --------------------------------------------------------------------------

QUNSchema_MKMQ::QUNSchema_MKMQ() { LoadSchemaData(); }
QUNSchema_MKMQ::QUNSchema_MKMQ(QUNWallStruct* owner) : QUNSchemaBase(owner, "明框幕墙", true) { LoadSchemaData(); }

CbObject* QUNSchema_MKMQ::CreateMyObject(CbObject* parent) {
  QUNWallStruct* s = QUNWallStruct::Cast(parent);
  return s ? new QUNSchema_MKMQ(s) : nullptr;
}

std::vector<std::string> QUNSchema_MKMQ::BuiltInClassNames() { return {"QUNProjectInfo"}; }

void QUNSchema_MKMQ::ConstructRuntimeClass() {
  GetClassSequence().Clear();
  // The registry test proves every name resolves once its class is built; until then a schema
  // written from here leaves the class out rather than naming a class nothing can create.
  for (const std::string& name : BuiltInClassNames())
    if (const CXRuntimeClass* c = calccore::FindRuntimeClass(name)) GetClassSequence().Append(c);
}

void QUNSchema_MKMQ::ConstructFormulaInfo() {
  for (const auto& f : kMKMQFormulas)
    if (!GetMapOfFormula().Bind(f[0], f[1])) GetMapOfFormula().ChangeFind(f[0]) = f[1];
}

QUNSchema_SingleCalc::QUNSchema_SingleCalc() { LoadSchemaData(); }
QUNSchema_SingleCalc::QUNSchema_SingleCalc(QUNWallStruct* owner) : QUNSchemaBase(owner, "杂项计算", false) {
  LoadSchemaData();
}

CbObject* QUNSchema_SingleCalc::CreateMyObject(CbObject* parent) {
  QUNWallStruct* s = QUNWallStruct::Cast(parent);
  return s ? new QUNSchema_SingleCalc(s) : nullptr;
}

// ---- calculation flags of a check point -------------------------------------------------------

QUNCalcFlags::Map& QUNCalcFlags::Change() {
  if (!m_map) m_map = std::make_shared<Map>();
  else if (m_map.use_count() > 1) m_map = std::make_shared<Map>(*m_map);
  return *m_map;
}

const QUNCalcFlags::Map& QUNCalcFlags::Empty() {
  static const Map* const empty = new Map;  // never destroyed: flags are asked while statics go
  return *empty;
}

CbArchive& operator>>(CbArchive& ar, QUNCalcFlags& flags) {
  // The bytes of the flags read last in this thread and what they gave: the same bytes give
  // the same flags (and were read without fault before), so they are passed over and shared.
  struct Last {
    std::string bytes;
    std::shared_ptr<QUNCalcFlags::Map> map;
  };
  thread_local Last last;
  QUNMemFile* const file = ar.GetFile();
  if (ar.IsLoading() && last.map) {
    const std::string_view stream = file->View();
    const std::size_t at = file->GetPosition();
    if (at <= stream.size() && stream.size() - at >= last.bytes.size() &&
        stream.compare(at, last.bytes.size(), last.bytes) == 0) {
      file->Take(last.bytes.size());
      flags.m_map = last.map;
      return ar;
    }
  }
  auto map = std::make_shared<QUNCalcFlags::Map>();
  const std::size_t start = file->GetPosition();
  ar >> *map;
  const std::string_view stream = file->View();
  last.bytes.assign(stream.substr(start, file->GetPosition() - start));
  last.map = map;
  flags.m_map = std::move(map);
  return ar;
}

QUNSchemaCalcInfo::QUNSchemaCalcInfo() = default;

QUNSchemaCalcInfo::QUNSchemaCalcInfo(QUNWallCheck* check)
    : QUNWallContextObject(check ? check->GetQUNWallContext() : nullptr) {
  if (!check) return;
  CalcInfoRelation::add(check, this);
  if (QUNWallStruct* s = check->GetQUNWallStruct()) s->GetCalcInfo(m_calcInfo.Change());
}

QUNSchemaCalcInfo::QUNSchemaCalcInfo(QUNSchemaCalcInfo* other)
    : QUNWallContextObject(other), m_calcInfo(other->m_calcInfo) {
  if (QUNWallCheck* c = other->m_pCheck) CalcInfoRelation::replace(c, other, this);
}

QUNSchemaCalcInfo::~QUNSchemaCalcInfo() {
  if (m_pCheck) CalcInfoRelation::remove(m_pCheck, this);
}

bool QUNSchemaCalcInfo::GetHasClass(const CXRuntimeClass* cls, const std::string& name) const {
  if (!cls) return false;
  const auto answer = [&](std::size_t at) {
    m_nextKnown = at + 1;
    return m_known[at].has;
  };
  if (m_nextKnown < m_known.size() && m_known[m_nextKnown].cls == cls && m_known[m_nextKnown].name == name)
    return answer(m_nextKnown);
  for (std::size_t at = 0; at < m_known.size(); ++at)
    if (m_known[at].cls == cls && m_known[at].name == name) return answer(at);
  // The check points of a structure mostly carry the same flags: the answers given for the flags
  // last asked about in this thread serve flags found equal to them, entry by entry.
  // Flags read from the same bytes are the same flags held once (QUNCalcFlags): no entry needs
  // comparing then.
  struct LastFlags {
    QUNCalcFlags flags;
    std::vector<KnownFlag> known;
    bool valid = false;
  };
  thread_local LastFlags last;
  const auto sameAsLast = [&] {
    if (!last.valid) return false;
    if (last.flags.SameAs(m_calcInfo)) return true;
    const CalcMap& mine = m_calcInfo.Get();
    if (last.flags.Get().Extent() != mine.Extent()) return false;
    TCollection_DataMapIterator<std::string, int> a(last.flags.Get()), b(mine);
    for (; a.More() && b.More(); a.Next(), b.Next())
      if (a.Value() != b.Value() || a.Key() != b.Key()) return false;
    return true;
  };
  if (m_known.empty() && sameAsLast()) {
    m_known = last.known;
    for (std::size_t at = 0; at < m_known.size(); ++at)
      if (m_known[at].cls == cls && m_known[at].name == name) return answer(at);
  }
  // Asked for every listed object of every check point a book prints: the key is made in a
  // buffer of this thread's rather than a new text each time (the look-up calls nothing back).
  thread_local std::string key;
  key.assign(cls->GetClassName());
  key += name;
  const int* flag = m_calcInfo.Get().Seek(key);
  const bool has = flag && *flag > 0;
  if (m_known.empty()) m_known.reserve(16);  // a schema's few classes, without growing on the way
  if (m_known.size() < 64) m_known.push_back(KnownFlag{cls, name, has});
  if (!sameAsLast()) {
    last.flags = m_calcInfo;
    last.known.clear();
    last.valid = true;
  }
  if (last.known.size() < 64) last.known.push_back(KnownFlag{cls, name, has});
  return has;
}

void QUNSchemaCalcInfo::SetClassCalcInfo(const CXRuntimeClass* cls, const std::string& name, int flag) {
  if (!cls) return;
  const std::string key = std::string(cls->GetClassName()) + name;
  CalcMap& flags = m_calcInfo.Change();
  if (!flags.Bind(key, flag)) flags.ChangeFind(key) = flag;
  m_known.clear();
}

void QUNSchemaCalcInfo::Serialize(CbArchive& ar) {
  if (ar.IsLoading()) m_known.clear();
  QUNWallContextObject::Serialize(ar);
  if (ar.IsLoading()) SerializeConstructorInclude();
  Fields().Serialize(*this, ar, calccore::SerialVersion(ar, m_nFormatVersion));
}

const calccore::FieldTable<QUNSchemaCalcInfo>& QUNSchemaCalcInfo::Fields() {
  static const calccore::FieldTable<QUNSchemaCalcInfo> table{
      calccore::Field("CalcInfo", &QUNSchemaCalcInfo::m_calcInfo).Since(2),
  };
  return table;
}
