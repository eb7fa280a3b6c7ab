#include "cutplan/OptimDoc.h"

#include <vector>

// Run-time class records and registrations of every stored class, built at load time in base
// order (all in this file, so the order of construction is the order below).
#define CUTPLAN_IMPLEMENT_CLASS(Class, Base, a, b) \
  CB_IMPLEMENT_RUNTIME(Class, Base, a, b)          \
  CB_IMPLEMENT_REGISTRATION(Class)

CUTPLAN_IMPLEMENT_CLASS(CXOptimDoc, CbObject, 0, 0)
CUTPLAN_IMPLEMENT_CLASS(CXOptimDocObject, CbObject, 0, 0)
CUTPLAN_IMPLEMENT_CLASS(CXLinearOptim, CXOptimDocObject, 4, 4)
CUTPLAN_IMPLEMENT_CLASS(CXGlassOptim, CXOptimDocObject, 4, 2)
CUTPLAN_IMPLEMENT_CLASS(COptimResult, CXOptimDocObject, 0, 0)
CUTPLAN_IMPLEMENT_CLASS(COptimLinResult, COptimResult, 0, 0)
CUTPLAN_IMPLEMENT_CLASS(COptimLinBestResult, COptimLinResult, 0, 0)
CUTPLAN_IMPLEMENT_CLASS(COptimLinCurResult, COptimLinResult, 0, 0)
CUTPLAN_IMPLEMENT_CLASS(COptimGlassResult, COptimResult, 0, 0)
CUTPLAN_IMPLEMENT_CLASS(COptimGlassBestResult, COptimGlassResult, 0, 0)
CUTPLAN_IMPLEMENT_CLASS(COptimGlassCurResult, COptimGlassResult, 0, 0)

namespace cutplan {

QUNADoubleArray ToArray(const DoubleRows& rows) {
  QUNADoubleArray array;
  for (auto& row : rows) {
    QUNDoubleArray r;
    for (double v : row) r.append(v);
    array.append(r);
  }
  return array;
}

DoubleRows FromArray(const QUNADoubleArray& array) {
  DoubleRows rows;
  for (const QUNDoubleArray& r : array) rows.emplace_back(r.begin(), r.end());
  return rows;
}

}  // namespace cutplan

// ----------------------------------------------------------------------------------------------

CXOptimDoc::CXOptimDoc(CXOptimDoc* other) {
  if (!other) return;
  m_objects = other->m_objects;
  m_bars = other->m_bars;
  m_glasses = other->m_glasses;
  other->m_objects = {};
  other->m_bars = {};
  other->m_glasses = {};
  for (auto* o = m_objects.first; o; o = o->m_docLink.next) o->m_docLink.owner = this;
  for (auto* o = m_bars.first; o; o = o->m_barLink.next) o->m_barLink.owner = this;
  for (auto* o = m_glasses.first; o; o = o->m_glassLink.next) o->m_glassLink.owner = this;
}

CXOptimDoc::~CXOptimDoc() {
  DeleteAllXOptimDocObject();
  DeleteAllXLinearOptim();
  DeleteAllXGlassOptim();
}

namespace {

// A count or index list read from the stream must fit in the bytes that are left.
int readCount(CbArchive& ar) {
  int n = 0;
  ar >> n;
  if (n < 0 || static_cast<std::size_t>(n) > ar.Remaining() / 4 + 1) ar.Fail("优化文档已损坏");
  return n;
}

template <class T>
T* lookup(CbArchive& ar, CbObjectTable& table, int index) {
  if (index < 1 || index >= static_cast<int>(table.size())) ar.Fail("对象编号超出范围");
  T* object = T::Cast(table[index]);
  if (!object) ar.Fail("对象编号指向错误的类");
  return object;
}

// Frees the loaded objects that did not join the document's object list. Items let go of their
// results first, so that no result is freed twice.
void discardUnlisted(CbObjectTable& table) {
  for (auto* object : table) {
    auto* o = static_cast<CXOptimDocObject*>(object);
    if (!o || o->GetXOptimDoc()) continue;
    if (auto* bar = CXLinearOptim::Cast(object)) {
      bar->RemoveOptimLinBestResult(bar->GetOptimLinBestResult());
      bar->RemoveOptimLinCurResult(bar->GetOptimLinCurResult());
    } else if (auto* glass = CXGlassOptim::Cast(object)) {
      glass->RemoveOptimGlassBestResult(glass->GetOptimGlassBestResult());
      glass->RemoveOptimGlassCurResult(glass->GetOptimGlassCurResult());
    }
  }
  for (auto*& object : table) {
    auto* o = static_cast<CXOptimDocObject*>(object);
    if (o && !o->GetXOptimDoc()) delete o;
    object = nullptr;
  }
}

// Documents being read on this thread: a sound stream never holds one inside another.
thread_local int g_documentsLoading = 0;
struct LoadingGuard {
  LoadingGuard() { ++g_documentsLoading; }
  ~LoadingGuard() { --g_documentsLoading; }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;
};

}  // namespace

void CXOptimDoc::Serialize(CbArchive& ar) {
  if (ar.IsStoring()) {
    m_nVersion = cutplan::kOptimFormatVersion;
    ar << m_nVersion;
    ar << GetXOptimDocObjectCount();
    int index = 1;
    for (auto* o = GetFirstXOptimDocObject(); o; o = GetNextXOptimDocObject(o)) o->SetObjectIndex(index++);
    for (auto* o = GetFirstXOptimDocObject(); o; o = GetNextXOptimDocObject(o)) ar << static_cast<const CbObject*>(o);
    SerializeRelations(ar, nullptr);
    for (auto* o = GetFirstXOptimDocObject(); o; o = GetNextXOptimDocObject(o)) o->SerializeRelations(ar, nullptr);
    return;
  }
  if (g_documentsLoading > 0) ar.Fail("优化文档中又存有优化文档");
  LoadingGuard guard;
  ar >> m_nVersion;
  const int n = readCount(ar);
  CbObjectTable table(1, nullptr);
  try {
    for (int i = 0; i < n; ++i) {
      bool created = false;
      CXOptimDocObject* object = ar.ReadObjectAs<CXOptimDocObject>(&created);
      if (!object) ar.Fail("文档中缺少对象");
      // Every object of a document is stored once, here; a reference back to an object read
      // before belongs to someone else, and the table below deletes what it holds.
      if (!created) ar.Fail("对象在文档中存了两次");
      table.push_back(object);
    }
    SerializeRelations(ar, &table);
    for (int i = 1; i <= n; ++i) table[i]->SerializeRelations(ar, &table);
  } catch (...) {
    discardUnlisted(table);
    throw;
  }
  // Objects that no list names belong nowhere (a stream older than the lists, or one that
  // leaves them out); they are dropped rather than leaked.
  discardUnlisted(table);
}

void CXOptimDoc::SerializeRelations(CbArchive& ar, CbObjectTable* table) {
  if (ar.IsStoring()) {
    ar << GetXOptimDocObjectCount();
    for (auto* o = GetFirstXOptimDocObject(); o; o = GetNextXOptimDocObject(o)) ar << o->GetObjectIndex();
    ar << GetXLinearOptimCount();
    for (auto* o = GetFirstXLinearOptim(); o; o = GetNextXLinearOptim(o)) ar << o->GetObjectIndex();
    ar << GetXGlassOptimCount();
    for (auto* o = GetFirstXGlassOptim(); o; o = GetNextXGlassOptim(o)) ar << o->GetObjectIndex();
    return;
  }
  auto readList = [&](auto add) {
    const int count = readCount(ar);
    for (int i = 0; i < count; ++i) {
      int index = 0;
      ar >> index;
      add(index);
    }
  };
  if (m_nVersion >= 1) {
    readList([&](int index) {
      auto* o = lookup<CXOptimDocObject>(ar, *table, index);
      if (o->GetXOptimDoc()) ar.Fail("对象被列出两次");
      AddXOptimDocObjectLast(o);
    });
    readList([&](int index) {
      auto* o = lookup<CXLinearOptim>(ar, *table, index);
      if (o->m_barLink.owner) ar.Fail("对象被列出两次");
      AddXLinearOptimLast(o);
    });
  }
  if (m_nVersion >= 13) {
    readList([&](int index) {
      auto* o = lookup<CXGlassOptim>(ar, *table, index);
      if (o->m_glassLink.owner) ar.Fail("对象被列出两次");
      AddXGlassOptimLast(o);
    });
  }
}

// ----------------------------------------------------------------------------------------------

CXOptimDocObject::CXOptimDocObject(CXOptimDoc* doc) {
  if (doc) doc->AddXOptimDocObjectLast(this);
}

CXOptimDocObject::CXOptimDocObject(CXOptimDocObject* other) {
  if (other && other->GetXOptimDoc()) other->GetXOptimDoc()->ReplaceXOptimDocObject(other, this);
}

CXOptimDocObject::~CXOptimDocObject() {
  if (CXOptimDoc* doc = GetXOptimDoc()) doc->RemoveXOptimDocObject(this);
}

void CXOptimDocObject::Serialize(CbArchive& ar) {
  if (ar.IsStoring()) {
    ar << cutplan::kOptimFormatVersion;
  } else {
    ar >> m_nVersion;
  }
}
