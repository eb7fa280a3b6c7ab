#pragma once
// The foundation allocator. Classes that live behind counted handles allocate through it so
// that objects created in one module are freed by the same allocator in another.
#include <cstddef>

class MMgt {
 public:
  // Never answers null: a failed allocation throws std::bad_alloc. A size of 0 gives a
  // valid, unique block.
  static void* Allocate(std::size_t size);
  // Changes the size of a block from Allocate, keeping its contents; null allocates.
  static void* Reallocate(void* block, std::size_t size);
  // Null is accepted and ignored.
  static void Free(void* block) noexcept;
  // Makes the process's heap prefer huge pages, once, at the start of a program that holds much:
  // a project of a thousand check points touches some 35,000 pages of 4 KiB, each a fault, and
  // misses the address cache on most of them; in 2 MiB pages both nearly vanish. The heap then
  // grows a quarter of a gigabyte of address space at a time (untouched, it costs nothing), and
  // large blocks come from it as well, kept for reuse when freed rather than mapped afresh.
  static void PreferHugePages();
};
