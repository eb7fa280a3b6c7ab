/*
 * Holds the settings of one wall structure, its checks and its schema, and turns the settings into
 * assignments run by the checks' interpreters. Setters store a value first and then publish it; a
 * null interpreter means every check of the structure, a given one means that interpreter alone.
 * One field table drives copying, publishing, row editing and streaming. The wall type picks the
 * schema class from a static catalogue, which needs the runtime class map to be filled before the
 * schema list is read. Clone works by streaming the whole project and keeping one structure of the
 * result.
 */
#include "calccore/QUNWallStruct.h"

#include "calccore/QUNGlobalInfos.h"
#include "calccore/LibraryReads.h"
#include "calccore/QUNInfoBase.h"
#include "calccore/QUNResultGenerator.h"
#include "calccore/QUNSchema.h"
#include "calccore/QUNWallCheck.h"
#include "calccore/Statement.h"

#include <sketchlib/MaterialStrength.h>
#include <sketchlib/QUNMemFile.h>
#include <tagparse/ArchiveXML.h>
#include <tagparse/PrsData.h>

#include <memory>

namespace {
using StructRelation = basekit::OneToMany<QUNContextStructs>;
using CheckRelation = basekit::OneToMany<QUNStructChecks>;
using SchemaRelation = basekit::OneToOne<QUNStructSchema>;

QUNGlobalWindowFunc* Window() { return QUNGlobalInfos::m_gWindowFunc; }
void Status(const char* text) {
  // Without a window function object the text is dropped, so the code also runs with no user
  // interface.
  if (Window()) Window()->SetStatusText(0, text);
}
}  // namespace

QUN_IMPLEMENT_RUNTIME(QUNWallStruct, QUNWallContextObject)
QUN_IMPLEMENT_REGISTRATION(QUNWallStruct)

QUNWallStruct::ClassMap QUNWallStruct::m_gMapOfClass(1);
QUNWallStruct::WallTypeMap QUNWallStruct::m_gMapOfWallType(1);

basekit::RelationLink<QUNWallContext, QUNWallStruct>& QUNContextStructs::link(QUNWallStruct* m) {
  return m->m_structLink;
}
basekit::RelationHead<QUNWallCheck>& QUNStructChecks::head(QUNWallStruct* o) { return o->m_checks; }
QUNSchemaBase*& QUNStructSchema::partner(QUNWallStruct* o) { return o->m_pSchema; }
QUNWallStruct*& QUNStructSchema::owner(QUNSchemaBase* p) { return p->m_pOwner; }

QUNWallStruct::QUNWallStruct() = default;

QUNWallStruct::QUNWallStruct(QUNWallContext* project, const std::string& name)
    : QUNWallContextObject(project), m_strName(name) {
  // The base constructor has already entered the project's object list; this is a second, separate
  // list of structures. Every path that links or unlinks a structure has to deal with both.
  if (project) StructRelation::addLast(project, this);
  // An empty catalogue only brings up a message; construction goes on with the default schema.
  if (m_gMapOfWallType.IsEmpty() && Window()) Window()->MessageBox("请先读取Schema列表数据", 0, 0);
  // The result of new is not stored because the schema links itself to the structure passed in.
  if (!m_pSchema) new QUNSchema_MKMQ(this);
}

// Takes over from another structure: its fields, its place in both project lists, its checks and
// its schema. Checks are taken from the front and added at the end, so they keep their order. The
// other is left without checks or schema, so destroying it does not delete what was moved.
QUNWallStruct::QUNWallStruct(QUNWallStruct* other) : QUNWallContextObject(other) {
  Fields().CopyAll(*this, *other);
  if (QUNWallContext* p = other->m_structLink.owner) StructRelation::replace(p, other, this);
  while (QUNWallCheck* c = other->GetFirstQUNWallCheck()) CheckRelation::moveLast(this, c);
  if (QUNSchemaBase* s = other->m_pSchema) {
    // The relation is one to one, so the schema must leave its old owner before it is added here.
    SchemaRelation::remove(other, s);
    SchemaRelation::add(this, s);
  }
}

QUNWallStruct::~QUNWallStruct() {
  QUNWallCheckIterator::CheckAll(this);
  DeleteAllQUNWallCheck();
  delete m_pSchema;  // its destructor unlinks it
  m_pSchema = nullptr;
  // The base destructor, which runs after this body, leaves only the object list, so the structure
  // list has to be left here.
  if (QUNWallContext* p = m_structLink.owner) StructRelation::remove(p, this);
  calccore::ForgetRefusals(this);  // another structure may come to this address
}

void QUNWallStruct::AddQUNSchemaBase(QUNSchemaBase* s) { SchemaRelation::add(this, s); }
void QUNWallStruct::RemoveQUNSchemaBase(QUNSchemaBase* s) { SchemaRelation::remove(this, s); }
void QUNWallStruct::MoveQUNSchemaBase(QUNSchemaBase* s) { SchemaRelation::move(this, s); }
void QUNWallStruct::ReplaceQUNSchemaBase(QUNSchemaBase* o, QUNSchemaBase* n) { SchemaRelation::replace(this, o, n); }

// ---- publishing -------------------------------------------------------------------------------

void QUNWallStruct::Run(QZUtil::CXInterpreter* ip, const std::string& statement) {
  // A given interpreter runs the statement once and the checks are not visited.
  if (ip) {
    QUNWallCheck::RunStatement(ip, statement);
    return;
  }
  for (QUNWallCheck* c = GetFirstQUNWallCheck(); c; c = GetNextQUNWallCheck(c)) c->Process(statement, false);
}

void QUNWallStruct::Run(QZUtil::CXInterpreter* ip, const calccore::Assignment& assignment) {
  if (ip) {
    QUNWallCheck::RunStatement(ip, assignment);
    return;
  }
  for (QUNWallCheck* c = GetFirstQUNWallCheck(); c; c = GetNextQUNWallCheck(c)) c->Process(assignment);
}

void QUNWallStruct::PostProcess_WallType(QZUtil::CXInterpreter* ip) {
  Run(ip, calccore::AssignText("GLOB_WALLTYPE", m_strWallType));
  // Without a schema the board material and the schema class go out as empty texts, which
  // overwrite the values of an earlier schema.
  Run(ip, calccore::AssignText("GLOB_BOARDMATERIAL", m_pSchema ? m_pSchema->GetBoardMaterial() : std::string()));
  Run(ip, calccore::AssignText("GLOB_SCHEMACLASS", m_pSchema ? m_pSchema->IsA()->GetClassName() : ""));
}

void QUNWallStruct::Process_WallType(QZUtil::CXInterpreter* ip) {
  // The schema is reloaded even when a single interpreter is given, so a pointer to the old schema
  // must not be kept across this call. A wall type that is not in the catalogue leaves the present
  // schema in place.
  LoadSchema(m_strWallType);
  if (ip) {
    PostProcess_WallType(ip);
    return;
  }
  for (QUNWallCheck* c = GetFirstQUNWallCheck(); c; c = GetNextQUNWallCheck(c)) {
    c->InitCalcInfo();
    PostProcess_WallType(c->GetInterpreter());
  }
}

const calccore::FieldTable<QUNWallStruct>& QUNWallStruct::Fields() {
  using calccore::Field;
  // Built once, on the first call, and shared by all structures. A field declared here is picked
  // up by CopyAll, Serialize, SetRow and PublishAll without further code in those callers.
  static const calccore::FieldTable<QUNWallStruct> table{
      Field("Name", &QUNWallStruct::m_strName).Since(38),
      Field("StructType", &QUNWallStruct::m_strStructType).Since(44),
      // The wall type is published with its schema (PostProcess_WallType).
      Field("WallType", &QUNWallStruct::m_strWallType).Since(44).Setter(&QUNWallStruct::SetWallType),
      Field("MaterialHorizontal", &QUNWallStruct::m_strMaterialH)
          .Since(44)
          .Publish("GLOB_MH")
          .Setter(&QUNWallStruct::SetMaterialHorizontal)
          .SelectsRow(calccore::RowList::kSlotMaterial, "横梁材料"),
      Field("MaterialVertical", &QUNWallStruct::m_strMaterialV)
          .Since(44)
          .Publish("GLOB_MV")
          .Setter(&QUNWallStruct::SetMaterialVertical)
          .SelectsRow(calccore::RowList::kSlotMaterial, "立柱材料"),
      Field("CalcLoadAccordStoneCode", &QUNWallStruct::m_nCalcLoadAccordStoneCode).Since(420).Publish("GLOB_LOADCODE"),
  };
  return table;
}

calccore::StatementSink QUNWallStruct::Sink(QZUtil::CXInterpreter* ip) {
  // The lambdas hold this and the interpreter as plain pointers, so the sink must not outlive
  // either of them.
  return {[this, ip](const std::string& statement) { Run(ip, statement); },
          [this, ip](const calccore::Assignment& assignment) { Run(ip, assignment); }};
}

std::vector<std::string> QUNWallStruct::RefusedInputs() const { return Fields().Refusals(*this); }

std::string QUNWallStruct::SetRow(const std::string& name, const std::string& text) {
  // The sink has no interpreter, so whatever the row publishes reaches every check.
  return Fields().SetRow(*this, name, text, "", Sink(nullptr));
}

bool QUNWallStruct::HasRow(const std::string& name) const { return Fields().HasRow(name); }

void QUNWallStruct::Process_HMaterial(QZUtil::CXInterpreter* ip) { Publish(&QUNWallStruct::m_strMaterialH, ip); }
void QUNWallStruct::Process_VMaterial(QZUtil::CXInterpreter* ip) { Publish(&QUNWallStruct::m_strMaterialV, ip); }
void QUNWallStruct::Process_CalcLoadAccordStoneCode(QZUtil::CXInterpreter* ip) {
  Publish(&QUNWallStruct::m_nCalcLoadAccordStoneCode, ip);
}

void QUNWallStruct::Process_All(QZUtil::CXInterpreter* ip) {
  if (ip) {
    // With a given interpreter the schema is used as it is: its formulas go first, then the wall
    // type values, then the table's fields.
    if (m_pSchema) m_pSchema->Process_Formula(ip);
    PostProcess_WallType(ip);
    Fields().PublishAll(*this, "", Sink(ip));
    return;
  }
  for (QUNWallCheck* c = GetFirstQUNWallCheck(); c; c = GetNextQUNWallCheck(c)) {
    QZUtil::CXInterpreter* i = c->GetInterpreter();
    // Process_WallType loads the schema anew on each pass: with three checks and a listed wall
    // type, three schemas are built in turn and the last one stays.
    Process_WallType(i);
    Fields().PublishAll(*this, "", Sink(i));
  }
}

void QUNWallStruct::PostProcessLoad() {
  for (QUNWallCheck* c = GetFirstQUNWallCheck(); c; c = GetNextQUNWallCheck(c)) PostProcessLoad(c->GetInterpreter());
}

void QUNWallStruct::PostProcessLoad(QZUtil::CXInterpreter* ip) {
  // Run takes a null interpreter to mean every check, so without this test a check that has no
  // interpreter would publish to all the others.
  if (!ip) return;
  PostProcess_WallType(ip);
  Process_HMaterial(ip);
  Process_VMaterial(ip);
}

// The member is set first because Process_WallType looks up the schema by m_strWallType, not by an
// argument.
void QUNWallStruct::SetWallType(const std::string& v) { m_strWallType = v; Process_WallType(nullptr); }
void QUNWallStruct::SetMaterialHorizontal(const std::string& v) {
  m_strMaterialH = v;
  Process_HMaterial(nullptr);
  // Comes after the new material is stored and published, so the infos told of the change find it
  // in place.
  MaterialChanged();
}
void QUNWallStruct::SetMaterialVertical(const std::string& v) {
  m_strMaterialV = v;
  Process_VMaterial(nullptr);
  MaterialChanged();
}
// Only infos that also implement QUNWallMaterialUser are told; the cast gives null for the others
// and they are skipped.
void QUNWallStruct::MaterialChanged() {
  for (QUNWallCheck* c = GetFirstQUNWallCheck(); c; c = GetNextQUNWallCheck(c))
    for (QUNInfoBase* i = c->GetFirstQUNInfoBase(); i; i = c->GetNextQUNInfoBase(i))
      if (auto* user = dynamic_cast<QUNWallMaterialUser*>(i)) user->Process_WallMaterial();
}
void QUNWallStruct::SetCalcLoadAccordStoneCode(int v) {
  m_nCalcLoadAccordStoneCode = v;
  Process_CalcLoadAccordStoneCode(nullptr);
}

// ---- schemas ----------------------------------------------------------------------------------

void QUNWallStruct::LoadSchema(const CXRuntimeClass* cls) {
  // Tested before the delete, so a null or unrelated class leaves the present schema untouched.
  if (!cls || !cls->IsDeriveFrom(QUNSchemaBase::Desc())) return;
  // The structure has one schema slot, so the old schema is destroyed and the slot cleared before
  // the new one links itself.
  delete m_pSchema;
  m_pSchema = nullptr;
  cls->CreateObject(this);  // the new schema links itself
  InitAllCheckCalcInfo();
  // The slot is tested again because it stays null if no schema was created and linked.
  if (m_pSchema) m_pSchema->Process_Formula(nullptr);
}

void QUNWallStruct::LoadSchema(const std::string& wallType) {
  // Map indices run from 1. The first entry with this wall type wins whatever its structure type,
  // and with no match nothing changes.
  for (int i = 1; i <= m_gMapOfWallType.Extent(); ++i) {
    const QUNStructInfo& info = m_gMapOfWallType.FindKey(i);
    if (info.GetWallType() == wallType) {
      LoadSchema(info.GetSchemaClass());
      return;
    }
  }
}

void QUNWallStruct::InitAllCheckCalcInfo() {
  for (QUNWallCheck* c = GetFirstQUNWallCheck(); c; c = GetNextQUNWallCheck(c)) c->InitCalcInfo();
}

int QUNWallStruct::GetCalcInfo(TCollection_DataMapOfBase<std::string, int>& map) {
  map.Clear();
  if (!m_pSchema) return 0;
  const auto& classes = m_pSchema->GetClassSequence();
  const auto& names = m_pSchema->GetClassnameSequence();
  auto& shows = m_pSchema->GetShowSequence();
  for (int i = 1; i <= classes.Length(); ++i) {
    // The key joins the runtime class name and the entry's own name, so one class can appear
    // several times under different names. A name list shorter than the class list adds nothing to
    // the key, and a missing show flag counts as 0.
    std::string key = std::string(classes.Value(i)->GetClassName()) + (i <= names.Length() ? names.Value(i) : "");
    const int show = i <= shows.Length() ? shows.Value(i) : 0;
    // Bind refuses a key that is already there; the later flag then replaces the earlier one.
    if (!map.Bind(key, show)) map.ChangeFind(key) = show;
  }
  // Counts classes, not map entries: three classes of which two share a key return 3 while the map
  // holds 2.
  return classes.Length();
}

void QUNWallStruct::GetResultText(QUNStringArray& texts, QUNIntArray& indices, int, int clear) {
  // A structure adds no text of its own, so with clear at 0 both arrays stay as the caller passed
  // them.
  if (!clear) return;
  texts.setLogicalLength(0);
  indices.setLogicalLength(0);
}

void QUNWallStruct::SetResultToView(QUNREditInnerFunc* view, int) {
  if (view) view->SetWndText("");
}

void QUNWallStruct::WriteRTF(QUNRTFWriter& writer, std::ostream& out) {
  for (QUNWallCheck* c = GetFirstQUNWallCheck(); c; c = GetNextQUNWallCheck(c)) c->WriteRTF(writer, out);
}

// The two texts are ignored, so the list is the same for every structure and use.
void QUNWallStruct::GetWallMaterialList(QUNStringArray& out, const std::string&, const std::string&) {
  out.setLogicalLength(0);
  g_AlumStrength.GetNameList(out);
  g_FeStrength.GetNameList(out);
}

// ---- stream -----------------------------------------------------------------------------------

void QUNWallStruct::Serialize(CbArchive& ar) {
  // The base goes first because loading sets m_nFormatVersion, which the field table needs to read
  // the rest.
  QUNWallContextObject::Serialize(ar);
  if (ar.IsLoading()) SerializeConstructorInclude();
  Fields().Serialize(*this, ar, calccore::SerialVersion(ar, m_nFormatVersion));
}

void QUNWallStruct::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNWallContextObject::SerializeRelations(ar, table);
  if (ar.IsStoring()) {
    // Versions below 2 carry no relations here. The load branch applies the same limit and reads
    // checks, then schema, in the order written; change both sides together.
    if (calccore::StoreVersion() < 2) return;
    calccore::WriteMembers<QUNStructChecks>(ar, this);
    calccore::WriteRelation(ar, m_pSchema);
    return;
  }
  // Uses the version read by Serialize, so this object's Serialize must have run before.
  if (m_nFormatVersion < 2 || !table) return;
  calccore::ReadMembers<QUNStructChecks>(ar, *table, this, "计算点被列出两次");
  if (auto* s = calccore::ReadRelation<QUNSchemaBase>(ar, *table)) {
    // A schema that already has a structure was named by two of them, which the one to one
    // relation cannot hold.
    if (s->GetQUNWallStruct()) ar.Fail("计算方案被链接两次");
    if (!m_pSchema) SchemaRelation::add(this, s);
  }
}

// ---- copies -----------------------------------------------------------------------------------

namespace calccore {
// The whole project written into memory and read back as a second project.
std::unique_ptr<QUNWallContext> CopyProject(QUNWallContext* project) {
  QUNMemFile mem;
  {
    // The inner block ends the writing archive before the file is rewound and read.
    CbArchive out(mem, true);
    out << static_cast<const CbObject*>(project);
  }
  mem.Seek(0, 0);
  CbArchive in(mem, false);
  return std::unique_ptr<QUNWallContext>(in.ReadObjectAs<QUNWallContext>());
}
}  // namespace calccore

// Copies the whole project, deletes every structure but the twin of this one, and moves what is
// left into the original project. Returns null if there is no project, the copy cannot be read or
// the twin is not found; the project's lists are unchanged in those cases.
QUNWallStruct* QUNWallStruct::Clone() {
  QUNWallContext* project = GetQUNWallContext();
  if (!project) return nullptr;
  Status("开始预处理复制信息");
  std::unique_ptr<QUNWallContext> copy = calccore::CopyProject(project);
  if (!copy) return nullptr;
  Status("查找当前计算点信息");
  int position = 0;
  // The twin is found by place, as the copy has other addresses. The third structure gives
  // position 2, so two steps from the copy's first structure reach it.
  for (QUNWallStruct* s = project->GetFirstQUNWallStruct(); s && s != this; s = project->GetNextQUNWallStruct(s)) ++position;
  QUNWallStruct* target = copy->GetFirstQUNWallStruct();
  for (int i = 0; target && i < position; ++i) target = copy->GetNextQUNWallStruct(target);
  if (!target) return nullptr;
  Status("处理计算点信息");
  for (QUNWallStruct* s = copy->GetFirstQUNWallStruct(); s;) {
    // Fetched before the delete, since a deleted structure has left the list and can no longer
    // lead to the next.
    QUNWallStruct* next = copy->GetNextQUNWallStruct(s);
    if (s != target) delete s;
    s = next;
  }
  Status("清理其他信息");
  copy->Purge();
  std::vector<QUNWallContextObject*> moved;
  // SetOwner takes the object out of the copy's list, so asking for the first one each time ends
  // when the list is empty. Objects still there would remain tied to the copy, which is destroyed
  // on return.
  while (QUNWallContextObject* o = copy->GetFirstQUNWallContextObject()) {
    moved.push_back(o);
    o->SetOwner(project);
  }
  // SetOwner moves only the object list link; the structure list link is moved here.
  project->MoveQUNWallStructLast(target);
  // Runs only after every object has changed owner, so none is processed while others still belong
  // to the copy.
  for (QUNWallContextObject* o : moved) o->PostProcessLoad();
  for (QUNWallCheck* c = target->GetFirstQUNWallCheck(); c; c = target->GetNextQUNWallCheck(c)) {
    // Project values go into each interpreter before those of the structure, so the structure has
    // the last word on a name both set.
    project->Process_All(c->GetInterpreter());
    target->Process_All(c->GetInterpreter());
  }
  if (target->m_pSchema && !target->m_pSchema->IsLimited())
    for (QUNWallCheck* c = target->GetFirstQUNWallCheck(); c; c = target->GetNextQUNWallCheck(c))
      for (QUNInfoBase* i = c->GetFirstQUNInfoBase(); i; i = c->GetNextQUNInfoBase(i)) i->PreProcessInfo();
  Status("就绪");
  project->SetModified(true);
  return target;
}

// ---- the schema catalogue ---------------------------------------------------------------------

void QUNWallStruct::InitRuntimeClassMap() {
  m_gMapOfClass.Clear();
  // A class is bound only if both its pointer and its name are new, so the first class in the
  // runtime list keeps a repeated name.
  for (const CXRuntimeClass* c = g_lpRuntimeClassListHead; c; c = c->GetNextClass())
    if (!m_gMapOfClass.IsBound1(c) && !m_gMapOfClass.IsBound2(c->GetClassName())) m_gMapOfClass.Bind(c, c->GetClassName());
}

bool QUNWallStruct::LoadWallSchemas(const std::string& path) {
  try {
    // Entries are gathered here and added only after the archive is closed, so a failure halfway
    // through reading leaves the catalogue as it was.
    std::vector<QUNStructInfo> read;
    CbArchiveXML archive(path, false, 1);
    archive.Open();
    archive.SerializeXML();
    if (CPrsData* doc = archive.GetCPrsData()) {
      for (CPrsElementBase* e = doc->GetFirstCPrsElementBase(); e; e = doc->GetNextCPrsElementBase(e)) {
        CPrsNode* parent = e->GetCPrsNode();
        // Only elements placed directly under SchemaList count; the same element elsewhere is
        // passed over.
        if (e->GetCsName() != "QUNWallSchema" || !parent || parent->GetCsName() != "SchemaList") continue;
        std::string structDesc, checkDesc, className;
        for (CPrsAttribute* a = e->GetFirstCPrsAttribute(); a; a = e->GetNextCPrsAttribute(a)) {
          if (a->GetCsName() == "StructDesc") structDesc = a->GetCsValue();
          else if (a->GetCsName() == "CheckDesc") checkDesc = a->GetCsValue();
          else if (a->GetCsName() == "ClassName") className = a->GetCsValue();
        }
        if (structDesc.empty() || checkDesc.empty() || className.empty()) continue;
        // Needs InitRuntimeClassMap to have run: with an empty class map every entry is skipped
        // here.
        if (!m_gMapOfClass.IsBound2(className)) continue;
        read.emplace_back(structDesc, checkDesc, m_gMapOfClass.Find2(className));
      }
    }
    archive.Close();
    for (const QUNStructInfo& info : read) AddWallSchemaType(info);
  } catch (const std::exception&) {
    // A missing or unreadable list registers nothing from it.
  }
  // Tells whether the catalogue holds anything, including entries from earlier calls, so true does
  // not prove that this path was read.
  return !m_gMapOfWallType.IsEmpty();
}

void QUNWallStruct::AddWallSchemaType(const QUNStructInfo& info) {
  if (!m_gMapOfWallType.Contains(info)) m_gMapOfWallType.Add(info);
}

int QUNWallStruct::GetStructList(QUNStringArray& out) {
  out.setLogicalLength(0);
  for (int i = 1; i <= m_gMapOfWallType.Extent(); ++i) {
    const std::string& s = m_gMapOfWallType.FindKey(i).GetStructType();
    bool known = false;
    // Keeps the order of first appearance: entries of types A, B, A give A, B and a result of 2.
    for (int k = 0; k < out.length() && !known; ++k) known = out[k] == s;
    if (!known) out.append(s);
  }
  return out.length();
}

int QUNWallStruct::GetWallTypeList(const std::string& structType, QUNStringArray& out) {
  out.setLogicalLength(0);
  for (int i = 1; i <= m_gMapOfWallType.Extent(); ++i) {
    const QUNStructInfo& info = m_gMapOfWallType.FindKey(i);
    if (info.GetStructType() == structType) out.append(info.GetWallType());
  }
  return out.length();
}

void QUNWallStruct::InitWallSchemasForWriteXML() {
  QUNStructInfo mkmq("幕墙", "明框幕墙", QUNSchema_MKMQ::Desc());
  // The first entry stands for both, so a second call adds nothing.
  if (m_gMapOfWallType.Contains(mkmq)) return;
  m_gMapOfWallType.Add(mkmq);
  m_gMapOfWallType.Add(QUNStructInfo("杂项计算", "独立计算条目", QUNSchema_SingleCalc::Desc()));
}

void QUNWallStruct::UnInitialize() {
  // With these maps empty, LoadSchema finds no wall type until the class map and then the
  // catalogue are filled again.
  m_gMapOfClass.Clear();
  m_gMapOfWallType.Clear();
  QUNWallContext::m_sMapOfSchema.Clear();
}
