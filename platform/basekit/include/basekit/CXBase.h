#pragma once
// Foundation bases: the intrusive reference count, the run-time type interface by class name,
// and CXBase, which joins both and allocates through MMgt.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include <basekit/CXException.h>
#include <basekit/CXPointer.h>
#include <basekit/MMgt.h>

// Intrusive reference count. The count only counts: whoever drops the last reference (normally
// an owning CXPointer) deletes the object. A copied object starts with its own count of 0.
class CXRefCountBase {
 public:
  CXRefCountBase() noexcept = default;
  CXRefCountBase(const CXRefCountBase&) noexcept {}
  CXRefCountBase& operator=(const CXRefCountBase&) noexcept { return *this; }
  virtual ~CXRefCountBase() = default;

  // Adds one reference and answers the new count.
  int addReference() const noexcept { return m_references.fetch_add(1) + 1; }
  // Drops one reference and answers the count left (never below 0); never deletes.
  int deleteReference() const noexcept;
  // True while at least one reference is held.
  bool referenced() const noexcept { return m_references.load() > 0; }
  int referenceCount() const noexcept { return m_references.load(); }

 private:
  mutable std::atomic<int> m_references{0};
};

// A run-time type record: the class name of an object, shared through counted handles.
class CXType : public CXRefCountBase {
 public:
  explicit CXType(std::string name) : m_name(std::move(name)) {}
  const char* Name() const noexcept { return m_name.c_str(); }
  bool operator==(const CXType& other) const noexcept { return m_name == other.m_name; }

  // The one record of a class name for the whole process.
  static CXPointer<CXType> Named(const char* name);

 private:
  std::string m_name;
};

// True when the two class names are equal (a null name equals nothing).
inline bool CXClassNameEquals(const char* a, const char* b) noexcept {
  return a && b && std::strcmp(a, b) == 0;
}

// Run-time type interface by class name. Every class answers its own name, and isKindOf
// answers true for its own name and every ancestor's.
class CXRTTIBase {
 public:
  virtual ~CXRTTIBase() = default;
  virtual int isKindOf(const char* className) const { return CXClassNameEquals(className, "CXRTTIBase"); }
  virtual int isA(const char* className) const { return CXClassNameEquals(className, "CXRTTIBase"); }
  virtual const char* desc() const { return "CXRTTIBase"; }
  virtual const char* getClassName() const { return "CXRTTIBase"; }
  virtual CXPointer<CXType> DynamicType() const { return CXType::Named("CXRTTIBase"); }
  static const char* Desc() { return "CXRTTIBase"; }
};

// Declares the run-time type members of a class derived (directly or not) from CXRTTIBase:
// its name, isA/isKindOf by name through the base chain, the cached type record, and
// DownCast/Cast, which answer null for an object of another class. Put it first in the class
// body: it leaves the access private.
#define CX_DECLARE_RTTI(Class, Base)                                                          \
 public:                                                                                      \
  static const char* Desc() { return #Class; }                                                \
  const char* desc() const override { return #Class; }                                        \
  const char* getClassName() const override { return #Class; }                                \
  int isA(const char* className) const override { return CXClassNameEquals(className, #Class); } \
  int isKindOf(const char* className) const override {                                        \
    return CXClassNameEquals(className, #Class) || Base::isKindOf(className);                 \
  }                                                                                           \
  CXPointer<CXType> DynamicType() const override {                                            \
    static const CXPointer<CXType> type = CXType::Named(#Class);                              \
    return type;                                                                              \
  }                                                                                           \
  static Class* DownCast(CXRTTIBase* object) {                                                \
    return object && object->isKindOf(#Class) ? static_cast<Class*>(object) : nullptr;       \
  }                                                                                           \
  static const Class* DownCast(const CXRTTIBase* object) {                                    \
    return object && object->isKindOf(#Class) ? static_cast<const Class*>(object) : nullptr; \
  }                                                                                           \
  static Class* Cast(CXRTTIBase* object) { return DownCast(object); }                         \
  static const Class* Cast(const CXRTTIBase* object) { return DownCast(object); }             \
                                                                                              \
 private:

// Counted object with run-time type; allocated through MMgt.
class CXBase : public CXRefCountBase, public CXRTTIBase {
  CX_DECLARE_RTTI(CXBase, CXRTTIBase)

 public:
  CXBase() noexcept = default;
  CXBase(const CXBase&) noexcept = default;
  CXBase& operator=(const CXBase&) noexcept = default;
  ~CXBase() override = default;

  static void* operator new(std::size_t size) { return MMgt::Allocate(size); }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block) noexcept { MMgt::Free(block); }
  static void operator delete(void*, void*) noexcept {}
  static void* operator new[](std::size_t size) { return MMgt::Allocate(size); }
  static void operator delete[](void* block) noexcept { MMgt::Free(block); }
};
