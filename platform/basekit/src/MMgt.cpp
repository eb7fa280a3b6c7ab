#include <basekit/MMgt.h>

#include <cstdlib>
#include <new>

void* MMgt::Allocate(std::size_t size) {
  void* block = std::malloc(size > 0 ? size : 1);
  if (!block) throw std::bad_alloc();
  return block;
}

void* MMgt::Reallocate(void* block, std::size_t size) {
  void* moved = std::realloc(block, size > 0 ? size : 1);
  if (!moved) throw std::bad_alloc();
  return moved;
}

void MMgt::Free(void* block) noexcept { std::free(block); }
