#pragma once
// The process heap: a program that links basekit_processheap (pylex) serves the global
// operator new and delete from it. Blocks of up to 1 KiB come from free lists by size, cut
// from spans of one reserved address range; larger ones, and every block once the range is
// used up, from the general allocator. A print allocates and frees some seven hundred
// thousand small blocks (texts, map nodes, vectors): the general allocator spent more on
// them than reading the project does in all. Under the address sanitizer the program keeps
// the sanitizer's allocator.
#include <cstddef>

namespace basekit {

// Whether the block came from the process heap's free lists (false for a block of the
// general allocator, and always in a program that does not link the heap).
bool FromProcessHeap(const void* block) noexcept;

// The block size the process heap gives a request of |size| bytes, or 0 where the general
// allocator serves it.
std::size_t ProcessHeapBlockSize(std::size_t size) noexcept;

}  // namespace basekit
