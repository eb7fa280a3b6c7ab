#pragma once
// Memory for the solver's large arrays (the factor, copies of the matrix), mapped apart from the
// C library's heap and, while a solver lives, kept for reuse when freed: a factorisation copies,
// transposes and permutes the matrix several times, and every fresh mapping costs the kernel's
// faults and zeroing of its pages again. The pages are the normal ones: on a machine whose memory
// the page cache fills (a build machine), asking for huge pages made the kernel compact memory at
// every fault, which cost more than the faults it saved. Blocks below a megabyte are the C
// library's.
#include <cstddef>

namespace dss {

void* LargeMalloc(std::size_t bytes);
void* LargeCalloc(std::size_t count, std::size_t size);
void* LargeRealloc(void* p, std::size_t bytes);
void LargeFree(void* p);

// While anyone holds them, large blocks freed are kept for reuse rather than given back; the
// last release gives back all that is kept. Each solver holds them for its life.
void HoldLargeBlocks();
void ReleaseLargeBlocks();

// Routes SuiteSparse's allocations through the functions above (once per process, before the
// first CHOLMOD call). Blocks allocated before stay the C library's and are freed as such.
void UseLargeBlocksForSuiteSparse();

}  // namespace dss
