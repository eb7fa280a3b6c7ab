#pragma once
// A dynamic_cast that a book asks again and again of objects of a dozen classes.
#include <array>
#include <cstddef>
#include <typeinfo>

namespace calccore {

// dynamic_cast<const To*>(p), kept by the class of the object p points into: what the cast gives
// depends only on that class and on which base of it p is, and a book asks it for thousands of
// steps and objects of a dozen classes, where each cast walks the class's bases again.
template <class To, class From>
const To* CastByClass(const From* p) {
  if (!p) return nullptr;
  struct Kept {
    const std::type_info* type = nullptr;
    std::ptrdiff_t from = 0;  // where p lies in its object
    std::ptrdiff_t to = 0;    // where the cast's result lies in it
    bool is = false;
  };
  struct Cache {
    std::array<Kept, 16> kept{};
    std::size_t next = 0;
  };
  thread_local Cache cache;  // one thread-local look-up a cast
  auto& kept = cache.kept;
  const char* whole = static_cast<const char*>(dynamic_cast<const void*>(p));
  const std::type_info* type = &typeid(*p);
  const std::ptrdiff_t from = reinterpret_cast<const char*>(p) - whole;
  for (const Kept& k : kept)
    if (k.type == type && k.from == from) return k.is ? reinterpret_cast<const To*>(whole + k.to) : nullptr;
  const To* cast = dynamic_cast<const To*>(p);
  const char* at = cast ? static_cast<const char*>(dynamic_cast<const void*>(cast)) : nullptr;
  // Only a result within the same object is kept (it always is for a class's own bases).
  if (!cast || at == whole)
    kept[cache.next++ % kept.size()] =
        Kept{type, from, cast ? reinterpret_cast<const char*>(cast) - whole : 0, cast != nullptr};
  return cast;
}

// The same for an object the caller may change.
template <class To, class From>
To* CastByClass(From* p) {
  return const_cast<To*>(CastByClass<To>(static_cast<const From*>(p)));
}

}  // namespace calccore
