/*
 * Wraps the C heap so that failed requests throw, and tunes how large blocks are kept.
 */
#include <basekit/MMgt.h>

#include <malloc.h>

#include <cstdlib>
#include <new>

void* MMgt::Allocate(std::size_t size) {
  // malloc(0) may return null, which would read as failure here.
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

void MMgt::KeepLargeBlocks() {
  constexpr std::size_t kStep = std::size_t{256} << 20, kLargest = std::size_t{32} << 20;
  // Blocks under 32 MiB normally come from the heap, whose free top is trimmed only past 256 MiB.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargest));
  mallopt(M_TOP_PAD, static_cast<int>(kStep));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kStep));
}
