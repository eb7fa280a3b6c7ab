#pragma once
// Memory for the solver's large arrays (the factor, copies of the matrix) in transparent huge
// pages. A factor of 240,000 equations is half a gigabyte, written first by the factorisation:
// in 4 KiB pages the faults alone took as long as the arithmetic on a virtual machine, in 2 MiB
// pages they vanish. Blocks below a megabyte are the C library's.
#include <cstddef>

namespace dss {

void* LargeMalloc(std::size_t bytes);
void* LargeCalloc(std::size_t count, std::size_t size);
void* LargeRealloc(void* p, std::size_t bytes);
void LargeFree(void* p);

// Routes SuiteSparse's allocations through the functions above (once per process, before the
// first CHOLMOD call). Blocks allocated before stay the C library's and are freed as such.
void UseLargeBlocksForSuiteSparse();

}  // namespace dss
