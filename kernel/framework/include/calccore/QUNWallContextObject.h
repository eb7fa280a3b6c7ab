#pragma once
// The base of every persistent kernel object that belongs to a project, and the class-record
// macros every persistent kernel class uses.
#include <calccore/FieldTable.h>
#include <sketchlib/CbArchive.h>
#include <sketchlib/CbObject.h>

#include <basekit/Relation.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class QUNWallCheck;
class QUNWallContext;
class QUNWallContextObject;

// Loaded objects by object index (entry 0 stays empty); null while storing.
using QUNObjectTable = CbObjectTable;

namespace calccore {
// The object-format version a new object has (calccore/FormatVersion.h holds it, for the sources
// that stream, so that raising it rebuilds only them): a variable, read by every object made.
extern const int kCurrentFormatVersion;
inline int CurrentFormatVersion() { return kCurrentFormatVersion; }
}  // namespace calccore

// The class records of the kernel's classes (sketchlib's macros): runtime records of classes
// created on a parent carry 8 and 8, all others 0 and 0.
#define QUN_DECLARE_RUNTIME(Class) CB_DECLARE_RUNTIME(Class)
#define QUN_DECLARE_REGISTRATION(Class) CB_DECLARE_REGISTRATION(Class)
#define QUN_IMPLEMENT_RUNTIME(Class, Base) CB_IMPLEMENT_RUNTIME(Class, Base, 0, 0)
#define QUN_IMPLEMENT_RUNTIME_CREATABLE(Class, Base) CB_IMPLEMENT_RUNTIME_CREATABLE(Class, Base, 8, 8)
#define QUN_IMPLEMENT_REGISTRATION(Class) CB_IMPLEMENT_REGISTRATION(Class)

struct QUNContextObjects {
  using Owner = QUNWallContext;
  using Member = QUNWallContextObject;
  static basekit::RelationHead<QUNWallContextObject>& head(QUNWallContext* o);
  static basekit::RelationLink<QUNWallContext, QUNWallContextObject>& link(QUNWallContextObject* m);
};

class QUNWallContextObject : public CbObject {
  QUN_DECLARE_RUNTIME(QUNWallContextObject)
  QUN_DECLARE_REGISTRATION(QUNWallContextObject)

 public:
  QUNWallContextObject();
  explicit QUNWallContextObject(QUNWallContext* owner);
  // Takes the other's owner and exact place in the project's list; the other is left unlinked.
  explicit QUNWallContextObject(QUNWallContextObject* other);
  ~QUNWallContextObject() override;
  QUNWallContextObject(const QUNWallContextObject&) = delete;
  QUNWallContextObject& operator=(const QUNWallContextObject&) = delete;

  void Serialize(CbArchive& ar) override;
  // Relations of the object; |table| maps object indices to loaded objects (null when storing).
  void SerializeRelations(CbArchive& ar, QUNObjectTable* table) override;

  QUNWallContext* GetQUNWallContext() const { return m_link.owner; }
  // Moves the object to the end of another project's list (null: no project).
  void SetOwner(QUNWallContext* owner);

  int GetFormatVersion() const { return m_nFormatVersion; }
  int GetObjectIndex() const { return m_nObjectIndex; }
  void SetObjectIndex(int index) { m_nObjectIndex = index; }

  // The check point whose interpreter alone PostProcessLoad publishes into, when publishing is
  // all it does that a reader of the project may need before that check point is used: in a print
  // (calccore::DeferPublishingScope) the object is then post-processed only when the check point
  // is first used. Null (the default): post-processed as the project is read.
  virtual QUNWallCheck* LoadPublishingCheck() const { return nullptr; }

  bool IsDrawingBase() const;
  bool IsProfileBase() const;
  bool IsXDrawingBase() const;
  bool IsXProfileBase() const;

 protected:
  void ConstructorInclude(QUNWallContext* owner);
  void ReplaceConstructorInclude(QUNWallContextObject* other);
  void DestructorInclude();
  void SerializeConstructorInclude();

  int m_nFormatVersion = calccore::CurrentFormatVersion();
  int m_nObjectIndex = 0;

 private:
  friend struct QUNContextObjects;
  basekit::RelationLink<QUNWallContext, QUNWallContextObject> m_link;
};

// Reading relations: each returns the table entry of a stored index as the wanted class, and
// throws CbArchiveException for an index outside the table or an object of another class, so a
// damaged stream never links a wrong object.
namespace calccore {
int ReadRelationCount(CbArchive& ar, const QUNObjectTable& table);
// Fails the read for an index that names no object of the table (0 where a member must be).
[[noreturn]] void RefuseRelationIndex(CbArchive& ar, int index);
// Inline: a project holds hundreds of thousands of relations.
inline CbObject* RelationObject(CbArchive& ar, const QUNObjectTable& table, int index, bool allowNull) {
  if (index > 0 && static_cast<std::size_t>(index) < table.size())
    if (CbObject* o = table[static_cast<std::size_t>(index)]) return o;
  if (index == 0 && allowNull) return nullptr;
  RefuseRelationIndex(ar, index);
}
inline CbObject* ReadRelationObject(CbArchive& ar, const QUNObjectTable& table, bool allowNull) {
  int index = 0;
  ar >> index;
  return RelationObject(ar, table, index, allowNull);
}
// The table's object as the wanted class, null for none.
template <class T>
T* RelationAs(CbObject* o) {
  // Only context objects enter a table (QUNWallContext::ReadObjects reads them as such): the
  // project's list of its objects names every one of them.
  if constexpr (std::is_same_v<T, QUNWallContextObject>) return static_cast<QUNWallContextObject*>(o);
  else return CbObjectCast<T>(o);
}
template <class T>
T* ReadRelation(CbArchive& ar, const QUNObjectTable& table, bool allowNull = true) {
  CbObject* o = ReadRelationObject(ar, table, allowNull);
  if (!o) return nullptr;
  T* t = RelationAs<T>(o);
  if (!t) ar.Fail("关系指向另一个类的对象");
  return t;
}
void WriteRelation(CbArchive& ar, const QUNWallContextObject* object);

// A one-to-many relation in the stream: the member count, then each member's object index in
// list order.
template <class Traits>
void WriteMembers(CbArchive& ar, typename Traits::Owner* owner) {
  using Relation = basekit::OneToMany<Traits>;
  ar << Relation::count(owner);
  for (auto* m = Relation::first(owner); m; m = Relation::next(owner, m)) WriteRelation(ar, m);
}
// Reads such a relation and links every member last; a member that already has an owner is
// damage (|twice| says which). Returns the count read.
// The members' indices are taken from the stream at once where it holds them all; a refused
// one fails as reading them one at a time fails, with the position just past it.
template <class Traits>
int ReadMembers(CbArchive& ar, const QUNObjectTable& table, typename Traits::Owner* owner, const char* twice) {
  using Member = typename Traits::Member;
  const int count = ReadRelationCount(ar, table);
  typename basekit::OneToMany<Traits>::Appender members(owner);
  QUNMemFile& file = *ar.GetFile();
  const std::size_t start = file.GetPosition();
  const char* indices = nullptr;
  if constexpr (std::endian::native == std::endian::little)
    if (ar.IsLoading()) indices = file.Take(4 * static_cast<std::size_t>(count));
  if (!indices) {
    for (int i = 0; i < count; ++i) {
      Member* m = ReadRelation<Member>(ar, table, false);
      auto& link = Traits::link(m);
      if (link.owner) ar.Fail(twice);
      members.Add(m, link);
    }
    return count;
  }
  CbObject* const* const entries = table.data();
  const std::size_t size = table.size();
  for (int i = 0; i < count; ++i) {
    std::int32_t index;
    std::memcpy(&index, indices + 4 * static_cast<std::size_t>(i), sizeof index);
    CbObject* o = index > 0 && static_cast<std::size_t>(index) < size ? entries[index] : nullptr;
    if (Member* m = o ? RelationAs<Member>(o) : nullptr) [[likely]] {
      auto& link = Traits::link(m);
      if (!link.owner) [[likely]] {
        members.Add(m, link);
        continue;
      }
    }
    file.Seek(static_cast<long>(start + 4 * (static_cast<std::size_t>(i) + 1)));
    if (!RelationAs<Member>(RelationObject(ar, table, index, false))) ar.Fail("关系指向另一个类的对象");
    ar.Fail(twice);
  }
  return count;
}

// The object-format version written when storing: the current one, or an older one while a
// ScopedStoreVersion lives (test fixtures of older files). Storing writes exactly the fields
// the version's gates let a reader read.
int StoreVersion();
class ScopedStoreVersion {
 public:
  explicit ScopedStoreVersion(int version);
  ~ScopedStoreVersion();
  ScopedStoreVersion(const ScopedStoreVersion&) = delete;
  ScopedStoreVersion& operator=(const ScopedStoreVersion&) = delete;

 private:
  int m_previous;
};
// The version that gates the fields: the one being written, or the one read.
inline int SerialVersion(const CbArchive& ar, int loaded) { return ar.IsStoring() ? StoreVersion() : loaded; }
// Writes or reads one field, as the archive's direction says.
// Always inline: hand-written Serialize code reads its fields one call each.
template <class T>
[[gnu::always_inline]] inline void Field(CbArchive& ar, T& value) {
  if (ar.IsStoring()) ar << value;
  else ar >> value;
}
}  // namespace calccore
