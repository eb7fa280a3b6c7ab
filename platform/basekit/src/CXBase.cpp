/*
 * Drops references without a lock and keeps one shared type record per name.
 */
#include <basekit/CXBase.h>

#include <map>
#include <mutex>

int CXRefCountBase::deleteReference() const noexcept {
  int count = m_references.load();
  // A failed exchange reloads count, so zero is tested afresh and never decremented.
  while (count > 0 && !m_references.compare_exchange_weak(count, count - 1)) {
  }
  return count > 0 ? count - 1 : 0;
}

CXPointer<CXType> CXType::Named(const char* name) {
  static std::mutex guard;
  static std::map<std::string, CXPointer<CXType>, std::less<>> records;
  const std::string key = name ? name : "";
  // Search and insertion share one lock, so threads asking together get the same record.
  std::lock_guard<std::mutex> lock(guard);
  auto found = records.find(key);
  if (found == records.end()) found = records.emplace(key, CXPointer<CXType>(new CXType(key))).first;
  return found->second;
}
