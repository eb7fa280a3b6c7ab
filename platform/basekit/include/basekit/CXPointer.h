#pragma once
// CXPointer<T>: intrusive counted handle over a CXRefCountBase-derived object.
//
// A handle is a pointer plus an owner flag. An owning handle holds one reference of the
// object's count and deletes the object when it releases the last reference. A non-owning
// handle only points: it takes no reference and never deletes (it is a plain pointer that the
// caller keeps alive by other means). Assigning a raw object makes the handle owning.
#include <cstddef>
#include <type_traits>
#include <utility>

template <class T>
class CXPointer {
 public:
  using element_type = T;

  CXPointer() noexcept = default;
  CXPointer(std::nullptr_t) noexcept {}
  CXPointer(T* object, bool owner = true) noexcept : m_object(object), m_owner(owner) { acquire(); }
  CXPointer(const CXPointer& other) noexcept : m_object(other.m_object), m_owner(other.m_owner) { acquire(); }
  CXPointer(CXPointer&& other) noexcept : m_object(other.m_object), m_owner(other.m_owner) {
    other.m_object = nullptr;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  CXPointer(const CXPointer<U>& other) noexcept : m_object(other.get()), m_owner(other.isOwner()) {
    acquire();
  }
  ~CXPointer() { release(); }

  CXPointer& operator=(const CXPointer& other) noexcept {
    CXPointer copy(other);
    swap(copy);
    return *this;
  }
  CXPointer& operator=(CXPointer&& other) noexcept {
    CXPointer moved(std::move(other));
    swap(moved);
    return *this;
  }
  CXPointer& operator=(T* object) noexcept {
    CXPointer fresh(object, true);
    swap(fresh);
    return *this;
  }
  CXPointer& operator=(std::nullptr_t) noexcept {
    release();
    return *this;
  }

  T* get() const noexcept { return m_object; }
  T* operator->() const noexcept { return m_object; }
  T& operator*() const noexcept { return *m_object; }
  operator T*() const noexcept { return m_object; }
  bool isNull() const noexcept { return m_object == nullptr; }
  bool isOwner() const noexcept { return m_owner; }

  // Drops this handle's hold on the object (deleting it when this was the last owning
  // reference) and leaves the handle empty.
  void release() noexcept {
    T* object = m_object;
    bool owner = m_owner;
    m_object = nullptr;
    if (object && owner && object->deleteReference() == 0) delete object;
  }
  void swap(CXPointer& other) noexcept {
    std::swap(m_object, other.m_object);
    std::swap(m_owner, other.m_owner);
  }

 private:
  void acquire() noexcept {
    if (m_object && m_owner) m_object->addReference();
  }

  T* m_object = nullptr;
  bool m_owner = true;
};

template <class T, class U>
CXPointer<T> CXPointerCast(const CXPointer<U>& from) noexcept {
  return CXPointer<T>(static_cast<T*>(from.get()), from.isOwner());
}
