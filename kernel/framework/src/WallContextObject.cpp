/*
 * Ties each object to the context that holds it and gives it the base of its saved form. The
 * constructors and the destructor go through helpers that add, replace or remove the object in its
 * owner's list, so the link follows the object's lifetime. Serialize stores or reads a format
 * version, and the calccore functions write relations as object table indices, where 0 stands for
 * no object.
 */
#include "calccore/QUNWallContextObject.h"

#include "calccore/FormatVersion.h"

#include "calccore/QUNDrawingBase.h"
#include "calccore/QUNProfileBase.h"
#include "calccore/QUNWallContext.h"

namespace {
using ObjectRelation = basekit::OneToMany<QUNContextObjects>;
}

QUN_IMPLEMENT_RUNTIME(QUNWallContextObject, CbObject)
QUN_IMPLEMENT_REGISTRATION(QUNWallContextObject)

basekit::RelationHead<QUNWallContextObject>& QUNContextObjects::head(QUNWallContext* o) { return o->m_objects; }
basekit::RelationLink<QUNWallContext, QUNWallContextObject>& QUNContextObjects::link(QUNWallContextObject* m) {
  return m->m_link;
}

QUNWallContextObject::QUNWallContextObject() = default;

QUNWallContextObject::QUNWallContextObject(QUNWallContext* owner) { ConstructorInclude(owner); }

QUNWallContextObject::QUNWallContextObject(QUNWallContextObject* other) { ReplaceConstructorInclude(other); }

QUNWallContextObject::~QUNWallContextObject() { DestructorInclude(); }

void QUNWallContextObject::ConstructorInclude(QUNWallContext* owner) {
  if (owner) ObjectRelation::addLast(owner, this);
}

void QUNWallContextObject::ReplaceConstructorInclude(QUNWallContextObject* other) {
  // The new object takes the other's place in the list, so the order is kept; an other without an
  // owner leaves this one unlinked too.
  if (other && other->m_link.owner) ObjectRelation::replace(other->m_link.owner, other, this);
}

void QUNWallContextObject::DestructorInclude() {
  if (m_link.owner) ObjectRelation::remove(m_link.owner, this);
}

// Clears the link without touching any list, so it suits only an object that is not linked yet.
void QUNWallContextObject::SerializeConstructorInclude() { m_link = {}; }

void QUNWallContextObject::SetOwner(QUNWallContext* owner) {
  // Unlinking comes first because an object has a single link; a null owner then leaves it in no
  // list.
  DestructorInclude();
  ConstructorInclude(owner);
}

void QUNWallContextObject::Serialize(CbArchive& ar) {
  if (ar.IsStoring()) {
    ar << calccore::StoreVersion();
  } else {
    ar >> m_nFormatVersion;
    if (m_nFormatVersion < 0) ar.Fail("对象格式版本为负数");
    calccore::RefuseNewerFormat(m_nFormatVersion);
  }
}

void QUNWallContextObject::SerializeRelations(CbArchive&, QUNObjectTable*) {}

bool QUNWallContextObject::IsDrawingBase() const { return dynamic_cast<const QUNDrawingBase*>(this) != nullptr; }
bool QUNWallContextObject::IsProfileBase() const { return dynamic_cast<const QUNProfileBase*>(this) != nullptr; }
bool QUNWallContextObject::IsXDrawingBase() const { return IsKindOf(QUNDrawingBase::Desc()); }
bool QUNWallContextObject::IsXProfileBase() const { return IsKindOf(QUNProfileBase::Desc()); }

namespace calccore {

extern const int kCurrentFormatVersion = kQUNFormatVersion;

namespace {
int g_storeVersion = kQUNFormatVersion;
}
int StoreVersion() { return g_storeVersion; }
// Scopes may nest, since each one puts back the version it found.
ScopedStoreVersion::ScopedStoreVersion(int version) : m_previous(g_storeVersion) { g_storeVersion = version; }
ScopedStoreVersion::~ScopedStoreVersion() { g_storeVersion = m_previous; }

int ReadRelationCount(CbArchive& ar, const QUNObjectTable& table) {
  int count = 0;
  ar >> count;
  // The sign test must precede the cast, which would turn -1 into a huge size. A table of 5
  // entries admits a count of 4 at most.
  if (count < 0 || static_cast<std::size_t>(count) >= table.size())
    ar.Fail("关系数目超出对象表");
  return count;
}

void RefuseRelationIndex(CbArchive& ar, int index) {
  if (index == 0) ar.Fail("关系成员编号为 0");
  ar.Fail("关系编号超出对象表");
}

void WriteRelation(CbArchive& ar, const QUNWallContextObject* object) {
  ar << (object ? object->GetObjectIndex() : 0);
}

}  // namespace calccore
