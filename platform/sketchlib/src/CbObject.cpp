#include <sketchlib/CbObject.h>

#include <cstring>
#include <map>
#include <string>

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
