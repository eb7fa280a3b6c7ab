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
  // Makes the process's heap grow a quarter of a gigabyte of address space at a time (untouched,
  // it costs nothing) and serve blocks up to 32 MiB itself, keeping them for reuse when freed
  // rather than mapping and unmapping each afresh: once, at the start of a program that holds
  // much, such as a project of a thousand check points. Huge pages are not asked for: with them
  // a print of such a project took longer, the kernel compacting memory on its faults.
  static void KeepLargeBlocks();
};
