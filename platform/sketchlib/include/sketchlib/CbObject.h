#pragma once
// Persistent object base, runtime class records and class registrations.
//
// A runtime class record (CXRuntimeClass) names a class, links to its base's record and to
// the next record of the process-wide list that starts at g_lpRuntimeClassListHead, and may
// create an object of its class on a parent. A class registration (CbClassRegistration) binds
// a class name to a function that creates an empty object; the archive uses it to re-create
// stored objects by name. Records and registrations are static objects built at load time.
#include <cstddef>
#include <vector>

class CbArchive;
class CbObject;
class CbClassRegistration;

using CbCreateOnParentFunction = CbObject* (*)(CbObject* parent);
using CbCreateFunction = CbObject* (*)();

class CXRuntimeClass {
 public:
  // Links the record at the end of the process-wide list. objectSize and schema are kept for
  // the callers that set them; the framework does not interpret them.
  CXRuntimeClass(const char* className, int objectSize, int schema, const CXRuntimeClass* baseClass,
                 CbCreateOnParentFunction createOnParent = nullptr);
  CXRuntimeClass(const CXRuntimeClass&) = delete;
  CXRuntimeClass& operator=(const CXRuntimeClass&) = delete;
  // Unlinks the record from the list.
  ~CXRuntimeClass();

  // A new object of the class made on the parent, or null when the class cannot be created on
  // a parent or refuses this one. With a name, the name is given to the new object
  // (CbObject::SetCreationName).
  CbObject* CreateObject(CbObject* parent) const;
  CbObject* CreateObject(CbObject* parent, const char* name) const;
  // True when this class is baseClass or derives from it.
  bool IsDeriveFrom(const CXRuntimeClass* baseClass) const;

  const char* GetClassName() const noexcept { return m_lpszClassName; }
  operator const char*() const noexcept { return m_lpszClassName; }
  const CXRuntimeClass* GetBaseClass() const noexcept { return m_pBaseClass; }
  const CXRuntimeClass* GetNextClass() const noexcept { return m_pNextClass; }
  bool CanCreateOnParent() const noexcept { return m_pfnCreateObject != nullptr; }

  // The first record of the list with that class name, or null.
  static const CXRuntimeClass* FromName(const char* className);

  const char* m_lpszClassName;
  int m_nObjectSize;
  int m_wSchema;
  const CXRuntimeClass* m_pBaseClass;
  CbCreateOnParentFunction m_pfnCreateObject;
  CXRuntimeClass* m_pNextClass = nullptr;
};

// Head of the list of every runtime class record of the process, in the order of construction.
extern CXRuntimeClass* g_lpRuntimeClassListHead;

class CbClassRegistration {
 public:
  // Registers the class name; a later registration of the same name replaces an earlier one
  // for as long as it exists.
  CbClassRegistration(const char* className, CbCreateFunction create);
  CbClassRegistration(const CbClassRegistration&) = delete;
  CbClassRegistration& operator=(const CbClassRegistration&) = delete;
  ~CbClassRegistration();

  const char* GetClassName() const noexcept { return m_className; }
  // A new empty object of the class (null when the function gives none).
  CbObject* CreateObject() const { return m_create ? m_create() : nullptr; }

  // The registration of that class name, or null.
  static const CbClassRegistration* Find(const char* className);

 private:
  const char* m_className;
  CbCreateFunction m_create;
};

// Objects loaded from one stream, by 1-based object index (entry 0 stays empty); null while
// storing.
using CbObjectTable = std::vector<CbObject*>;

class CbObject {
 public:
  CbObject() = default;
  CbObject(const CbObject&) = default;
  CbObject& operator=(const CbObject&) = default;
  virtual ~CbObject();

  // Objects are taken from pools of their sizes: a project is tens of thousands of small
  // objects made one after the other as it is read, and the general allocator costs several
  // times a pool's take for each of them. (In a build with the address sanitizer they come
  // from the general allocator, which the sanitizer checks.)
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

  // The record of CbObject itself, the root of every class chain.
  static const CXRuntimeClass* Desc();
  // The record of the object's own class.
  virtual const CXRuntimeClass* IsA() const { return Desc(); }
  // True when the object's class is cls or derives from it (identity of the records).
  virtual bool IsKindOf(const CXRuntimeClass* cls) const;
  // The registration by which the archive stores and re-creates the object; null for a class
  // that cannot be stored.
  virtual const CbClassRegistration* GetClassRegistration() const { return nullptr; }
  // Writes the object's own values when the archive is storing, reads them when loading.
  virtual void Serialize(CbArchive& archive);
  // Writes or re-links the object's relations as object indices (table: loaded objects).
  virtual void SerializeRelations(CbArchive& archive, CbObjectTable* table);
  // Finishes the object's state after every object and relation of a stream is loaded.
  virtual void PostProcessLoad() {}
  // Gives an object created by its runtime class the item name it was created with.
  virtual void SetCreationName(const char* name);
};

// The class-record macros every persistent class of every module uses.
// In the class: CB_DECLARE_RUNTIME (Desc, IsA, Cast and the private record X_theRuntime_Class)
// and, for a class the archive re-creates, CB_DECLARE_REGISTRATION (GetClassRegistration, the
// private CreateObject making an empty object and the registration _register<Class>).
// In one source file: CB_IMPLEMENT_RUNTIME (record with its two integers and the base's record),
// CB_IMPLEMENT_RUNTIME_CREATABLE (the same with the class's CreateMyObject as the creation on a
// parent) and CB_IMPLEMENT_REGISTRATION (registered under the class name).
#define CB_DECLARE_RUNTIME(Class)                                                \
 public:                                                                         \
  static const CXRuntimeClass* Desc() { return &X_theRuntime_Class; }            \
  const CXRuntimeClass* IsA() const override { return Desc(); }                  \
  static Class* Cast(CbObject* object) {                                         \
    return object && object->IsKindOf(Desc()) ? static_cast<Class*>(object) : nullptr; \
  }                                                                              \
                                                                                 \
 private:                                                                        \
  static const CXRuntimeClass X_theRuntime_Class;

#define CB_DECLARE_REGISTRATION(Class)                                           \
 public:                                                                         \
  const CbClassRegistration* GetClassRegistration() const override { return &_register##Class; } \
                                                                                 \
 private:                                                                        \
  static CbObject* CreateObject() { return new Class(); }                        \
  static const CbClassRegistration _register##Class;

#define CB_IMPLEMENT_RUNTIME(Class, Base, ObjectSize, Schema) \
  const CXRuntimeClass Class::X_theRuntime_Class(#Class, ObjectSize, Schema, Base::Desc());
#define CB_IMPLEMENT_RUNTIME_CREATABLE(Class, Base, ObjectSize, Schema) \
  const CXRuntimeClass Class::X_theRuntime_Class(#Class, ObjectSize, Schema, Base::Desc(), &Class::CreateMyObject);
#define CB_IMPLEMENT_REGISTRATION(Class) \
  const CbClassRegistration Class::_register##Class(#Class, &Class::CreateObject);
