#include "calccore/QUNWallCheck.h"

#include "calccore/Book.h"
#include "calccore/QUNDrawingBase.h"
#include "calccore/QUNGlobalInfos.h"
#include "calccore/QUNInfoBase.h"
#include "calccore/QUNMapInfo.h"
#include "calccore/QUNProfileBase.h"
#include "calccore/QUNResultGenerator.h"
#include "calccore/MaterialFunctions.h"
#include "calccore/PreparedInterpreter.h"
#include "calccore/QUNSchema.h"
#include "calccore/TableFunctions.h"

#include <exprcalc/Interpreter.h>
#include <exprcalc/PluginManager.h>
#include <panelaid/Panelaid.h>
#include <sketchlib/MaterialStrength.h>
#include <toolbase/Debug.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace {
using CheckRelation = basekit::OneToMany<QUNStructChecks>;
using InfoRelation = basekit::OneToMany<QUNCheckInfos>;
using CalcInfoRelation = basekit::OneToOne<QUNCheckCalcInfo>;
using CalcIPRelation = basekit::OneToOne<QUNCheckCalcIP>;

// Constant-initialised (an empty std::function), so asking it costs no guard on every statement.
QUNWallCheck::StatementHook g_hook;
QUNWallCheck::StatementHook& Hook() { return g_hook; }

QUNGlobalWindowFunc* Window() { return QUNGlobalInfos::m_gWindowFunc; }
void Status(const char* text) {
  if (Window()) Window()->SetStatusText(0, text);
}

template <class Run>
void Guarded(QZUtil::CXInterpreter* ip, bool evaluate, const Run& run) {
  ip->setFlagEvaluateFunctions(evaluate);
  // Every way of publishing fails here, so the debug log tells a failure the same way whichever.
  try {
    run();
  } catch (const std::exception& e) {
    // One bad formula must not stop the rest of the publishing; it shows in the debug log.
    QZUtil::Debug::log((std::string("statement failed: ") + e.what()).c_str(), 2, __FILE__, __LINE__);
  }
}

void Define(QZUtil::CXInterpreter* ip, const std::string& statement, bool evaluate) {
  if (!ip || statement.empty()) return;
  if (Hook()) Hook()(ip, statement);
  Guarded(ip, evaluate, [&] { ip->define(statement); });
}

// What the interpreter takes only as a statement, and every assignment while a hook is set, runs
// as its statement. Apart, so that the usual typed assignment stays short.
[[gnu::noinline]] void DefineStatementOf(QZUtil::CXInterpreter* ip, const calccore::Assignment& a) {
  Define(ip, a.Statement(), false);
}
[[gnu::noinline, gnu::cold]] void AssignmentFailed(const std::exception& e) {
  QZUtil::Debug::log((std::string("statement failed: ") + e.what()).c_str(), 2, __FILE__, __LINE__);
}

// As Guarded(ip, false, ...) around the typed assignment, with the statement where it is not taken;
// most of what a check point publishes comes this way, so it is kept inline.
[[gnu::always_inline]] inline void Define(QZUtil::CXInterpreter* ip, const calccore::Assignment& a) {
  if (!ip) return;
  // A hook sees every statement as text, so with one set the statement runs as it stands.
  if (!Hook()) [[likely]] {
    try {
      // A number or a text straight into the interpreter, which turns the evaluation off itself.
      using Kind = calccore::Assignment::Kind;
      if (const Kind kind = a.GetKind(); kind == Kind::Text) {
        if (ip->publishLiteral(a.GetPrefix(), a.GetName(), a.GetText())) return;
      } else if (double number = 0; a.IsNumber()) {
        if (a.ReadBack(number) && ip->publishLiteral(a.GetPrefix(), a.GetName(), number)) return;
      } else {
        ip->setFlagEvaluateFunctions(false);
        if (a.AssignTo(*ip)) return;
      }
    } catch (const std::exception& e) {
      // Logged once, as the statement's failure is; the statement does not run again.
      AssignmentFailed(e);
      return;
    }
  }
  DefineStatementOf(ip, a);
}

void Define(QZUtil::CXInterpreter* ip, QZUtil::CXInterpreter::CompiledStatement& statement) {
  if (!ip || statement.text().empty()) return;
  if (Hook()) Hook()(ip, statement.text());
  Guarded(ip, false, [&] { ip->run(statement); });
}
}  // namespace

namespace calccore {
std::unique_ptr<QUNWallContext> CopyProject(QUNWallContext* project);
}

QUN_IMPLEMENT_RUNTIME(QUNWallCheck, QUNWallContextObject)
QUN_IMPLEMENT_REGISTRATION(QUNWallCheck)

basekit::RelationLink<QUNWallStruct, QUNWallCheck>& QUNStructChecks::link(QUNWallCheck* m) { return m->m_checkLink; }
basekit::RelationHead<QUNInfoBase>& QUNCheckInfos::head(QUNWallCheck* o) { return o->m_infos; }
QUNSchemaCalcInfo*& QUNCheckCalcInfo::partner(QUNWallCheck* o) { return o->m_pCalcInfo; }
QUNCalc_IP*& QUNCheckCalcIP::partner(QUNWallCheck* o) { return o->m_pCalcIP; }
QUNWallCheck*& QUNCheckCalcIP::owner(QUNCalc_IP* p) { return p->m_pCheck; }

void QUNWallCheck::SetStatementHook(StatementHook hook) { Hook() = std::move(hook); }

QUNWallCheck::QUNWallCheck() {
  // A check point read in a print takes its structure's interpreter (DeferPublishing) or makes one
  // when first asked: none is made here only to be replaced.
  if (calccore::DeferringPublishing()) m_pPending = std::make_unique<PendingPublishing>();
  else InitInterpreter();
  if (!m_pCalcIP) new QUNCalc_IP(this);
}

QUNWallCheck::QUNWallCheck(QUNWallStruct* structure, const std::string& name)
    : QUNWallContextObject(structure ? structure->GetQUNWallContext() : nullptr), m_strName(name) {
  if (structure) CheckRelation::addLast(structure, this);
  InitInterpreter();
  if (!m_pCalcIP) new QUNCalc_IP(this);
  InitCalcInfo();
  if (QUNWallContext* project = GetQUNWallContext()) project->Process_All(GetInterpreter());
  if (structure) structure->Process_All(GetInterpreter());
}

QUNWallCheck::QUNWallCheck(QUNWallCheck* other)
    : QUNWallContextObject(other),
      m_pRuntimeFilter(other->m_pRuntimeFilter),
      m_nCalcIndex(other->m_nCalcIndex),
      m_strName(other->m_strName),
      m_pInterpreter((other->GetInterpreter(), std::move(other->m_pInterpreter))) {
  if (QUNWallStruct* s = other->GetQUNWallStruct()) CheckRelation::replace(s, other, this);
  while (QUNInfoBase* i = other->GetFirstQUNInfoBase()) InfoRelation::moveLast(this, i);
  if (QUNSchemaCalcInfo* c = other->m_pCalcInfo) CalcInfoRelation::move(this, c);
  if (QUNCalc_IP* p = other->m_pCalcIP) CalcIPRelation::move(this, p);
  if (!m_pInterpreter) m_pInterpreter = std::make_unique<QZUtil::CXInterpreter>();
  AddFunctionSets();
}

QUNWallCheck::~QUNWallCheck() {
  Purge();
  QUNInfoBaseIterator::CheckAll(this);
  DeleteAllQUNInfoBase();
  delete m_pCalcInfo;  // unlinks itself
  m_pCalcInfo = nullptr;
  delete m_pCalcIP;
  m_pCalcIP = nullptr;
  if (QUNWallStruct* s = GetQUNWallStruct()) CheckRelation::remove(s, this);
  DestructorInclude();
  m_pInterpreter.reset();
}

namespace {
void AddFunctionSetsTo(QZUtil::CXInterpreter* ip) {
  QZUtil::InitBaseFunction(ip);
  QZUtil::InitNewFunction(ip);
  QZUtil::InitMyFEFunction(ip);
  calccore::InitTableFunctions(ip);
  calccore::InitMaterialFunctions(ip);
  calccore::DefineDesignConstants(ip);
  // The seismic action's combination factor is the load object's (its own field); a pane that is
  // calculated on its own, with no load object, takes the code's (JGJ 102-2003 5.4.3).
  if (ip->isDefined("DC_PSIE")) ip->setValue("ψE", ip->value("DC_PSIE"));
  QUNWallCheck::RunPluginFunction(ip);
  QUNWallCheck::ProcessMapFormula(ip);
}
}  // namespace

void QUNWallCheck::InitInterpreter() {
  m_pPending.reset();
  m_pInterpreter = NewInterpreter();
}

void QUNWallCheck::DeferPublishing(std::shared_ptr<QZUtil::CXInterpreter> shared) {
  m_pInterpreter.reset();
  m_pPending = std::make_unique<PendingPublishing>();
  m_pPending->from = std::move(shared);
}

bool QUNWallCheck::DeferLoadPublishing(QUNWallContextObject* object) {
  if (m_pInterpreter || !m_pPending || !m_pPending->from) return false;
  m_pPending->objects.push_back(object);
  return true;
}

bool QUNWallCheck::DeferPreProcess() {
  if (m_pInterpreter || !m_pPending || !m_pPending->from) return false;
  m_pPending->preProcess = true;
  return true;
}

QZUtil::CXInterpreter* QUNWallCheck::PublishPending() const {
  // Taken first: what publishes below asks for the interpreter again and finds it.
  const std::unique_ptr<PendingPublishing> pending = std::move(m_pPending);
  m_pInterpreter = pending->from ? pending->from->copy() : NewInterpreter();
  try {
    for (QUNWallContextObject* o : pending->objects) o->PostProcessLoad();
    if (pending->preProcess) {
      auto* self = const_cast<QUNWallCheck*>(this);
      for (QUNInfoBase* i = self->GetFirstQUNInfoBase(); i; i = self->GetNextQUNInfoBase(i)) i->PreProcessInfo();
    }
  } catch (const std::exception& e) {
    // What failed the read of the project in a window fails the book here, whoever asked: a caller
    // that goes on without the value must not make a book of a check point published in part.
    calccore::ReportPublishingFailure(*this, e.what());
    throw;
  }
  if (pending->from) m_pInterpreter->trim();
  return m_pInterpreter.get();
}

std::unique_ptr<QZUtil::CXInterpreter> QUNWallCheck::NewInterpreter() {
  return calccore::NewPreparedInterpreter(AddFunctionSetsTo);
}

bool QUNWallCheck::InterpretersCopied() { return QUNGlobalInfos::GetPluginMgr().GetCount() == 0; }

void QUNWallCheck::AddFunctionSets() { AddFunctionSetsTo(m_pInterpreter.get()); }

void QUNWallCheck::AddQUNSchemaCalcInfo(QUNSchemaCalcInfo* p) { CalcInfoRelation::add(this, p); }
void QUNWallCheck::RemoveQUNSchemaCalcInfo(QUNSchemaCalcInfo* p) { CalcInfoRelation::remove(this, p); }
void QUNWallCheck::MoveQUNSchemaCalcInfo(QUNSchemaCalcInfo* p) { CalcInfoRelation::move(this, p); }
void QUNWallCheck::ReplaceQUNSchemaCalcInfo(QUNSchemaCalcInfo* o, QUNSchemaCalcInfo* n) {
  CalcInfoRelation::replace(this, o, n);
}
void QUNWallCheck::AddCalc_IP(QUNCalc_IP* p) { CalcIPRelation::add(this, p); }
void QUNWallCheck::RemoveCalc_IP(QUNCalc_IP* p) { CalcIPRelation::remove(this, p); }
void QUNWallCheck::MoveCalc_IP(QUNCalc_IP* p) { CalcIPRelation::move(this, p); }
void QUNWallCheck::ReplaceCalc_IP(QUNCalc_IP* o, QUNCalc_IP* n) { CalcIPRelation::replace(this, o, n); }

// ---- interpreter access -----------------------------------------------------------------------

void QUNWallCheck::RunStatement(QZUtil::CXInterpreter* ip, const std::string& statement) {
  Define(ip, statement, false);
}

void QUNWallCheck::RunStatement(QZUtil::CXInterpreter* ip, const calccore::Assignment& assignment) {
  Define(ip, assignment);
}

void QUNWallCheck::Process(const std::string& statement, bool evaluate) {
  Define(GetInterpreter(), statement, evaluate);
}

void QUNWallCheck::Process(const calccore::Assignment& assignment) { Define(GetInterpreter(), assignment); }

void calccore::ProcessIn(QUNWallCheck& check, const Assignment& assignment) {
  Define(check.GetInterpreter(), assignment);
}

void QUNWallCheck::Process(QZUtil::CXInterpreter::CompiledStatement& statement) { Define(GetInterpreter(), statement); }

void QUNWallCheck::Process(const std::string& statement, QZUtil::String& result) {
  QZUtil::CXInterpreter* ip = GetInterpreter();
  result.clear();
  if (!ip) return;
  ip->setFlagEvaluateFunctions(true);
  ip->process(statement, result);
}

QZUtil::Value QUNWallCheck::Evaluate(const std::string& statement) {
  QZUtil::CXInterpreter* ip = GetInterpreter();
  if (!ip) return QZUtil::Value::text(std::string());
  ip->setFlagEvaluateFunctions(true);
  return ip->processValue(statement);
}

void QUNWallCheck::Process(const std::string& statement, std::string& result) {
  result.clear();
  QZUtil::String value;
  try {
    Process(statement, value);
  } catch (const std::exception&) {
    return;
  }
  result = value.str();
}

void QUNWallCheck::AddStringDefine(const std::string& name, const std::string& value) {
  QZUtil::CXInterpreter* ip = GetInterpreter();
  if (!ip) return;
  if (Hook()) Hook()(ip, "#define " + name + " " + value);
  ip->setFlagEvaluateFunctions(false);
  ip->SwitchDictMap();
  new QZUtil::CXStringDefine(value, name);  // the interpreter's dictionary owns it
}

void QUNWallCheck::Process_UpLevel() {
  QUNWallStruct* s = GetQUNWallStruct();
  if (QUNWallContext* p = GetQUNWallContext()) p->Process_All(GetInterpreter());
  if (s) s->Process_All(GetInterpreter());
}

void QUNWallCheck::ProcessMapFormula(QZUtil::CXInterpreter* ip) {
  if (ip) QUNGlobalInfos::GetMapInfo().Process(ip);
}

void QUNWallCheck::RunPluginFunction(QZUtil::CXInterpreter* ip) {
  for (auto it = QUNGlobalInfos::GetPluginMgr().GetPluginIter(); it.More(); it.Next()) it.Value().Call(ip);
}

// ---- design objects ---------------------------------------------------------------------------

void QUNWallCheck::InitCalcInfo() {
  delete m_pCalcInfo;
  m_pCalcInfo = nullptr;
  new QUNSchemaCalcInfo(this);
  QUNWallStruct* structure = GetQUNWallStruct();
  QUNSchemaBase* schema = structure ? structure->GetQUNSchemaBase() : nullptr;
  if (!schema) return;
  const auto& classes = schema->GetClassSequence();
  const auto& names = schema->GetClassnameSequence();
  const bool limited = schema->IsLimited();
  for (int i = 1; i <= classes.Length(); ++i) {
    const CXRuntimeClass* cls = classes.Value(i);
    const std::string name = i <= names.Length() ? names.Value(i) : std::string();
    m_pRuntimeFilter = cls;
    QUNInfoBaseIterator it(this, &QUNInfoBase::IsTheRuntimeClass);
    if (!++it) {
      if (!name.empty()) cls->CreateObject(this, name.c_str());
      else cls->CreateObject(this);
    }
    if (!limited) {
      QUNInfoBase* found = GetTheObject(cls, name);
      if (!found) found = GetTheObject(cls, "");
      if (found) found->PreProcessInfo();
    }
  }
}

QUNInfoBase* QUNWallCheck::GetTheObject(const CXRuntimeClass* cls, const std::string& name) {
  m_pRuntimeFilter = cls;
  for (QUNInfoBase* i = GetFirstQUNInfoBase(); i; i = GetNextQUNInfoBase(i))
    if (i->IsTheRuntimeClass() && i->GetName() == name) return i;
  return nullptr;
}

void QUNWallCheck::Purge() {
  for (QUNInfoBase* i = GetFirstQUNInfoBase(); i; i = GetNextQUNInfoBase(i)) {
    delete i->GetDrawing1();
    delete i->GetDrawing2();
    delete i->GetDrawing3();
    delete i->GetProfileBase();
    delete i->GetCompoundProfileBase();
  }
}

void QUNWallCheck::SetResultToView(QUNREditInnerFunc* view, int) {
  if (view) view->SetWndText("");
}

namespace {
// The objects a check point lists, with whether each is calculated, as the open solve pass found
// them: a book's listing visits them again for every object whose formulas read the ones before
// it, and nothing a pass reads changes while it is open. One check point is kept at a time.
struct ListedObject {
  const CXRuntimeClass* cls;
  QUNInfoBase* object;  // null: the class has no object here
  bool calculated;
};
struct ListedObjects {
  const QUNWallCheck* check = nullptr;
  std::vector<ListedObject> objects;
};
thread_local std::shared_ptr<const ListedObjects> g_listed;
thread_local bool t_passOpen = false;
const std::string kNoName;

// The object of each of the schema's classes and names, in the schema's order (null where the
// check point has none), as GetTheObject finds it: the first of the check point's objects whose
// class is that class (each answers IsTheRuntimeClass by its own class record) with that name.
// Found in one pass over the objects rather than in one for each class.
template <class Found>
void FindListed(QUNWallCheck& check, const TCollection_Sequence<const CXRuntimeClass*>& classes,
                const TCollection_Sequence<std::string>& names, Found found) {
  struct Held {
    const CXRuntimeClass* cls;
    QUNInfoBase* object;
    int next;  // the next object of the same bucket, in the check point's order; -1 for none
  };
  constexpr int kHeld = 64;
  constexpr int kBuckets = 16;  // by the class record's address
  const auto bucketOf = [](const CXRuntimeClass* cls) {
    return static_cast<int>((reinterpret_cast<std::uintptr_t>(cls) * 0x9E3779B97F4A7C15ull) >> 60);
  };
  std::array<Held, kHeld> held;
  std::array<int, kBuckets> first, last;
  first.fill(-1);
  int count = 0;
  for (QUNInfoBase* i = check.GetFirstQUNInfoBase(); i; i = check.GetNextQUNInfoBase(i)) {
    if (count == kHeld) {  // more objects than a schema lists: each class looked up as before
      for (int c = 1; c <= classes.Length(); ++c) {
        const std::string& name = c <= names.Length() ? names.Value(c) : kNoName;
        found(classes.Value(c), name, check.GetTheObject(classes.Value(c), name));
      }
      return;
    }
    const CXRuntimeClass* cls = i->IsA();
    held[count] = {cls, i, -1};
    const int b = bucketOf(cls);
    if (first[b] < 0) first[b] = count;
    else held[last[b]].next = count;
    last[b] = count++;
  }
  for (int c = 1; c <= classes.Length(); ++c) {
    const CXRuntimeClass* cls = classes.Value(c);
    const std::string& name = c <= names.Length() ? names.Value(c) : kNoName;
    QUNInfoBase* object = nullptr;
    for (int h = first[bucketOf(cls)]; h >= 0 && !object; h = held[h].next)
      if (held[h].cls == cls && held[h].object->GetName() == name) object = held[h].object;
    check.SetRuntimeFilter(cls);  // as the look-up of the class leaves it
    found(cls, name, object);
  }
}
}  // namespace

void QUNWallCheck::VisitListedObjects(const std::function<bool(QUNInfoBase*, bool)>& visit) {
  QUNWallStruct* structure = GetQUNWallStruct();
  QUNSchemaBase* schema = structure ? structure->GetQUNSchemaBase() : nullptr;
  if (!schema || !m_pCalcInfo) return;
  const auto& classes = schema->GetClassSequence();
  const auto& names = schema->GetClassnameSequence();
  if (!t_passOpen) {
    for (int i = 1; i <= classes.Length(); ++i) {
      const std::string& name = i <= names.Length() ? names.Value(i) : kNoName;
      QUNInfoBase* o = GetTheObject(classes.Value(i), name);
      if (o && !visit(o, m_pCalcInfo->GetHasClass(classes.Value(i), name))) return;
    }
    return;
  }
  // Held here: a visit may list another check point, which the pass then keeps instead.
  std::shared_ptr<const ListedObjects> listed = g_listed && g_listed->check == this ? g_listed : nullptr;
  if (!listed) {
    auto found = std::make_shared<ListedObjects>();
    found->check = this;
    found->objects.reserve(static_cast<std::size_t>(classes.Length()));
    FindListed(*this, classes, names, [&](const CXRuntimeClass* cls, const std::string& name, QUNInfoBase* o) {
      found->objects.push_back({cls, o, o && m_pCalcInfo->GetHasClass(cls, name)});
    });
    g_listed = listed = std::move(found);
  }
  for (const ListedObject& l : listed->objects) {
    m_pRuntimeFilter = l.cls;  // as the look-up of its class leaves it
    if (l.object && !visit(l.object, l.calculated)) return;
  }
}

void QUNWallCheck::WriteRTF(QUNRTFWriter& writer, std::ostream& out) {
  SolvePass pass;
  VisitListedObjects([&](QUNInfoBase* o, bool calculated) {
    if (calculated) o->WriteRTF(writer, out);
    return true;
  });
  // A book of many check points would otherwise hold every one's parsed templates at once, or,
  // in a print that ends with its project, every one's values.
  if (calccore::ReleasingWritten() && m_pPending) {
    // Nothing it calculates asked for its values: the values are never made.
    m_pInterpreter = m_pPending->from ? m_pPending->from->bare() : NewInterpreter()->bare();
    m_pPending.reset();
    return;
  }
  if (!m_pInterpreter) return;
  if (calccore::ReleasingWritten()) m_pInterpreter = QZUtil::CXInterpreter::bareInPlace(std::move(m_pInterpreter));
  else m_pInterpreter->trim();
}

namespace {
// The objects solved in the open pass of this thread; null while none is open.
thread_local std::set<const QUNInfoBase*>* g_solved = nullptr;
thread_local std::uint64_t t_openPass = 0;
std::atomic<std::uint64_t> g_passes{0};
}  // namespace

QUNWallCheck::SolvePass::SolvePass() : outer_(g_solved == nullptr) {
  if (!outer_) return;
  g_solved = new std::set<const QUNInfoBase*>();
  t_passOpen = true;
  t_openPass = g_passes.fetch_add(1, std::memory_order_relaxed) + 1;
}

QUNWallCheck::SolvePass::~SolvePass() {
  if (!outer_) return;
  delete g_solved;
  g_solved = nullptr;
  t_passOpen = false;
  t_openPass = 0;
  g_listed.reset();
}

std::uint64_t QUNWallCheck::SolvePass::Open() { return t_openPass; }

bool QUNWallCheck::SolvePass::MarkSolved(const QUNInfoBase* object) {
  return g_solved && g_solved->insert(object).second;
}

void QUNWallCheck::SolveObjectsBefore(const QUNInfoBase* object) {
  SolvePass pass;
  VisitListedObjects([&](QUNInfoBase* o, bool calculated) {
    if (o == object) return false;
    if (calculated && g_solved->count(o) == 0) {
      QUNStringArray texts(0, 8);
      QUNIntArray indices(0, 8);
      o->GetResultTextEX(texts, indices, 0, 1);
    }
    return true;
  });
}

int QUNWallCheck::GetSecCombineTypeStringList(QUNStringArray& out) {
  out.setLogicalLength(0);
  out.append("单一截面");
  out.append("叠合截面");
  out.append("组合截面");
  return 3;
}

int QUNWallCheck::GetComSecMaterialList(QUNStringArray& out) {
  out.setLogicalLength(0);
  g_AlumStrength.GetNameList(out);
  g_FeStrength.GetNameList(out);
  return out.length();
}

QUNWallCheck* QUNWallCheck::Clone() {
  QUNWallContext* project = GetQUNWallContext();
  QUNWallStruct* structure = GetQUNWallStruct();
  if (!project || !structure) return nullptr;
  Status("开始预处理复制信息");
  std::unique_ptr<QUNWallContext> copy = calccore::CopyProject(project);
  if (!copy) return nullptr;
  Status("查找当前计算点信息");
  int position = 0;
  bool found = false;
  for (QUNWallStruct* s = project->GetFirstQUNWallStruct(); s && !found; s = project->GetNextQUNWallStruct(s))
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) {
      if (c == this) {
        found = true;
        break;
      }
      ++position;
    }
  QUNWallCheck* target = nullptr;
  int k = 0;
  for (QUNWallStruct* s = copy->GetFirstQUNWallStruct(); s && !target; s = copy->GetNextQUNWallStruct(s))
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c && !target; c = s->GetNextQUNWallCheck(c))
      if (k++ == position) target = c;
  if (!found || !target) return nullptr;
  Status("处理计算点信息");
  QUNWallStruct* targetStruct = target->GetQUNWallStruct();
  for (QUNWallStruct* s = copy->GetFirstQUNWallStruct(); s;) {
    QUNWallStruct* next = copy->GetNextQUNWallStruct(s);
    if (s != targetStruct) delete s;
    s = next;
  }
  for (QUNWallCheck* c = targetStruct->GetFirstQUNWallCheck(); c;) {
    QUNWallCheck* next = targetStruct->GetNextQUNWallCheck(c);
    if (c != target) delete c;
    c = next;
  }
  Status("清理其他信息");
  copy->Purge();
  std::vector<QUNWallContextObject*> moved;
  for (QUNWallContextObject* o = copy->GetFirstQUNWallContextObject(); o;) {
    QUNWallContextObject* next = copy->GetNextQUNWallContextObject(o);
    if (!o->IsKindOf(QUNWallStruct::Desc())) {
      moved.push_back(o);
      o->SetOwner(project);
    }
    o = next;
  }
  structure->MoveQUNWallCheckLast(target);
  for (QUNWallContextObject* o : moved) o->PostProcessLoad();
  project->Process_All(target->GetInterpreter());
  structure->Process_All(target->GetInterpreter());
  if (structure->GetQUNSchemaBase() && !structure->GetQUNSchemaBase()->IsLimited())
    for (QUNInfoBase* i = target->GetFirstQUNInfoBase(); i; i = target->GetNextQUNInfoBase(i)) i->PreProcessInfo();
  Status("就绪");
  project->SetModified(true);
  return target;  // the emptied copy goes with |copy|
}

// ---- stream -----------------------------------------------------------------------------------

void QUNWallCheck::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  if (ar.IsLoading()) SerializeConstructorInclude();
  Fields().Serialize(*this, ar, calccore::SerialVersion(ar, m_nFormatVersion));
}

const calccore::FieldTable<QUNWallCheck>& QUNWallCheck::Fields() {
  static const calccore::FieldTable<QUNWallCheck> table{
      calccore::Field("Name", &QUNWallCheck::m_strName).Since(38),
  };
  return table;
}

void QUNWallCheck::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNWallContextObject::SerializeRelations(ar, table);
  if (ar.IsStoring()) {
    if (calccore::StoreVersion() < 2) return;
    calccore::WriteMembers<QUNCheckInfos>(ar, this);
    calccore::WriteRelation(ar, m_pCalcInfo);
    return;
  }
  if (m_nFormatVersion < 2 || !table) return;
  calccore::ReadMembers<QUNCheckInfos>(ar, *table, this, "计算对象被列出两次");
  if (auto* c = calccore::ReadRelation<QUNSchemaCalcInfo>(ar, *table)) {
    if (c->GetQUNWallCheck()) ar.Fail("计算信息被链接两次");
    if (!m_pCalcInfo) CalcInfoRelation::add(this, c);
  }
}
