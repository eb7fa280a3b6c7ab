#include <sketchlib/CbObject.h>

#include <atomic>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <thread>

CXRuntimeClass* g_lpRuntimeClassListHead = nullptr;

namespace {

// The last record of the list, so that records keep the order in which they were built.
// Constant-initialised, so it is valid before any record's constructor runs.
CXRuntimeClass* g_runtimeClassListTail = nullptr;

bool sameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

std::map<std::string, const CbClassRegistration*, std::less<>>& registrations() {
  static std::map<std::string, const CbClassRegistration*, std::less<>> table;
  return table;
}

}  // namespace

CXRuntimeClass::CXRuntimeClass(const char* className, int objectSize, int schema, const CXRuntimeClass* baseClass,
                               CbCreateOnParentFunction createOnParent)
    : m_lpszClassName(className ? className : ""),
      m_nObjectSize(objectSize),
      m_wSchema(schema),
      m_pBaseClass(baseClass),
      m_pfnCreateObject(createOnParent) {
  if (g_runtimeClassListTail)
    g_runtimeClassListTail->m_pNextClass = this;
  else
    g_lpRuntimeClassListHead = this;
  g_runtimeClassListTail = this;
}

CXRuntimeClass::~CXRuntimeClass() {
  CXRuntimeClass* previous = nullptr;
  for (CXRuntimeClass* record = g_lpRuntimeClassListHead; record; record = record->m_pNextClass) {
    if (record != this) {
      previous = record;
      continue;
    }
    if (previous)
      previous->m_pNextClass = m_pNextClass;
    else
      g_lpRuntimeClassListHead = m_pNextClass;
    if (g_runtimeClassListTail == this) g_runtimeClassListTail = previous;
    break;
  }
}

CbObject* CXRuntimeClass::CreateObject(CbObject* parent) const {
  return m_pfnCreateObject ? m_pfnCreateObject(parent) : nullptr;
}

CbObject* CXRuntimeClass::CreateObject(CbObject* parent, const char* name) const {
  CbObject* object = CreateObject(parent);
  if (object) object->SetCreationName(name ? name : "");
  return object;
}

bool CXRuntimeClass::IsDeriveFrom(const CXRuntimeClass* baseClass) const {
  if (!baseClass) return false;
  for (const CXRuntimeClass* record = this; record; record = record->m_pBaseClass)
    if (record == baseClass) return true;
  return false;
}

const CXRuntimeClass* CXRuntimeClass::FromName(const char* className) {
  for (const CXRuntimeClass* record = g_lpRuntimeClassListHead; record; record = record->m_pNextClass)
    if (sameName(record->m_lpszClassName, className)) return record;
  return nullptr;
}

CbClassRegistration::CbClassRegistration(const char* className, CbCreateFunction create)
    : m_className(className ? className : ""), m_create(create) {
  registrations()[m_className] = this;
}

CbClassRegistration::~CbClassRegistration() {
  auto& table = registrations();
  auto found = table.find(m_className);
  if (found != table.end() && found->second == this) table.erase(found);
}

const CbClassRegistration* CbClassRegistration::Find(const char* className) {
  if (!className) return nullptr;
  auto& table = registrations();
  auto found = table.find(std::string_view(className));
  return found == table.end() ? nullptr : found->second;
}

CbObject::~CbObject() = default;

// ---- the objects' pools -----------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
#define SKETCHLIB_OBJECT_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKETCHLIB_OBJECT_POOLS 0
#endif
#endif
#ifndef SKETCHLIB_OBJECT_POOLS
#define SKETCHLIB_OBJECT_POOLS 1
#endif

namespace {

#if SKETCHLIB_OBJECT_POOLS
// One free list per size (in steps of the alignment the general allocator gives), filled by
// deleted objects; new room is cut from large blocks one after the other. Blocks are kept for
// the process: a project read again, or the next one, reuses what the last one freed. Objects
// larger than the largest pooled size go to the general allocator.
constexpr std::size_t kStep = alignof(std::max_align_t);
constexpr std::size_t kLargest = 8192;
constexpr std::size_t kBlock = std::size_t{256} << 10;

struct FreeObject {
  FreeObject* next;
};

struct Pools {
  std::atomic_flag busy = ATOMIC_FLAG_INIT;
  FreeObject* free[kLargest / kStep + 1] = {};
  char* room = nullptr;
  char* roomEnd = nullptr;
};
// Constant-initialised and never destroyed: objects may be deleted while statics are.
constinit Pools g_pools;

// Taking a free lock is one exchange; waiting for a held one is out of line (NewWaiting,
// DeleteWaiting), so that the common case saves no registers.
inline bool TryLock() noexcept { return !g_pools.busy.test_and_set(std::memory_order_acquire); }
void Lock() noexcept {
  while (g_pools.busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}
void Unlock() noexcept { g_pools.busy.clear(std::memory_order_release); }

constexpr std::size_t PoolOf(std::size_t size) { return (size + kStep - 1) / kStep; }
#endif

}  // namespace

#if SKETCHLIB_OBJECT_POOLS
namespace {

// With the lock held: a block of the pool, from its free list or cut from the room.
inline void* TakeLocked(std::size_t pool) {
  if (FreeObject* object = g_pools.free[pool]) {
    g_pools.free[pool] = object->next;
    return object;
  }
  const std::size_t rounded = pool * kStep;
  if (static_cast<std::size_t>(g_pools.roomEnd - g_pools.room) < rounded) return nullptr;
  void* object = g_pools.room;
  g_pools.room += rounded;
  return object;
}

// The pool's block where the lock was held or the room used up: a new block of room is cut
// (the rest of the old one is left unused, less than the largest pooled size).
[[gnu::noinline]] void* NewWaiting(std::size_t pool) {
  Lock();
  void* object = TakeLocked(pool);
  if (!object) {
    try {
      g_pools.room = static_cast<char*>(::operator new(kBlock));
    } catch (...) {
      Unlock();
      throw;
    }
    g_pools.roomEnd = g_pools.room + kBlock;
    object = TakeLocked(pool);
  }
  Unlock();
  return object;
}

[[gnu::noinline]] void DeleteWaiting(FreeObject* object, std::size_t pool) noexcept {
  Lock();
  object->next = g_pools.free[pool];
  g_pools.free[pool] = object;
  Unlock();
}

}  // namespace
#endif

void* CbObject::operator new(std::size_t size) {
#if SKETCHLIB_OBJECT_POOLS
  if (size > 0 && size <= kLargest) {
    const std::size_t pool = PoolOf(size);
    if (!TryLock()) [[unlikely]]
      return NewWaiting(pool);
    void* object = TakeLocked(pool);
    Unlock();
    return object ? object : NewWaiting(pool);
  }
#endif
  return ::operator new(size);
}

void CbObject::operator delete(void* block, [[maybe_unused]] std::size_t size) noexcept {
  if (!block) return;
#if SKETCHLIB_OBJECT_POOLS
  if (size > 0 && size <= kLargest) {
    const std::size_t pool = PoolOf(size);
    auto* object = static_cast<FreeObject*>(block);
    if (!TryLock()) [[unlikely]]
      return DeleteWaiting(object, pool);
    object->next = g_pools.free[pool];
    g_pools.free[pool] = object;
    Unlock();
    return;
  }
#endif
  // The unsized form: clang does not declare the sized one unless sized deallocation is on.
  ::operator delete(block);
}

const CXRuntimeClass* CbObject::Desc() {
  static const CXRuntimeClass record("CbObject", 0, 0, nullptr);
  return &record;
}

bool CbObject::IsKindOf(const CXRuntimeClass* cls) const {
  const CXRuntimeClass* own = IsA();
  return own && own->IsDeriveFrom(cls);
}

void CbObject::Serialize(CbArchive&) {}

void CbObject::SerializeRelations(CbArchive&, CbObjectTable*) {}

void CbObject::SetCreationName(const char*) {}
