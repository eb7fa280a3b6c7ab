#include <basekit/MMgt.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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

void MMgt::PreferHugePages() {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  constexpr std::size_t kStep = std::size_t{256} << 20, kLargest = std::size_t{32} << 20;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargest));
  mallopt(M_TOP_PAD, static_cast<int>(kStep));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kStep));
  // A block the heap cannot hold yet makes it grow by the step now; the new room is advised.
  const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::free(std::malloc(kLargest / 2));
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (end > from) madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
}
