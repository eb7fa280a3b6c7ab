#include "LargeBlocks.h"

#include <malloc.h>
#include <suitesparse/SuiteSparse_config.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace dss {
namespace {

constexpr std::size_t kLarge = std::size_t{1} << 20;

// The mapped blocks and their lengths; every other pointer belongs to malloc.
std::mutex g_mutex;
std::unordered_map<void*, std::size_t>& blocks() {
  static auto* map = new std::unordered_map<void*, std::size_t>();  // outlives every static user
  return *map;
}

// Blocks freed while a solver lives, by length, kept for the next request of about their size:
// a factorisation copies, transposes and permutes the matrix several times, and each fresh
// mapping costs its pages' faults and the kernel's zeroing again. They are given back when the
// last solver goes.
std::multimap<std::size_t, void*>& pool() {
  static auto* kept = new std::multimap<std::size_t, void*>();
  return *kept;
}
int g_holders = 0;

// A kept block for |bytes|, with no more than a quarter to spare; null when there is none.
void* reuse(std::size_t bytes) {
  const std::lock_guard lock(g_mutex);
  const auto it = pool().lower_bound(bytes);
  if (it == pool().end() || it->first > bytes + bytes / 4) return nullptr;
  void* p = it->second;
  pool().erase(it);
  return p;
}

void* mapBlock(std::size_t bytes) {
  if (void* p = reuse(bytes)) return p;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const std::lock_guard lock(g_mutex);
  blocks().emplace(p, bytes);
  return p;
}

// The length of a mapped block, 0 for malloc's.
std::size_t mappedLength(void* p) {
  const std::lock_guard lock(g_mutex);
  const auto it = blocks().find(p);
  return it == blocks().end() ? 0 : it->second;
}

}  // namespace

void* LargeMalloc(std::size_t bytes) { return bytes >= kLarge ? mapBlock(bytes) : std::malloc(bytes); }

void* LargeCalloc(std::size_t count, std::size_t size) {
  if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
  const std::size_t bytes = count * size;
  if (bytes < kLarge) return std::calloc(count, size);
  // Fresh mappings are zero; a kept block is cleared, which costs less than fresh pages.
  if (void* p = reuse(bytes)) return std::memset(p, 0, bytes);
  return mapBlock(bytes);
}

void LargeFree(void* p) {
  if (!p) return;
  std::size_t length = 0;
  {
    const std::lock_guard lock(g_mutex);
    const auto it = blocks().find(p);
    if (it != blocks().end()) {
      length = it->second;
      if (g_holders > 0) {
        pool().emplace(length, p);
        return;
      }
      blocks().erase(it);
    }
  }
  if (length) munmap(p, length);
  else std::free(p);
}

void HoldLargeBlocks() {
  const std::lock_guard lock(g_mutex);
  ++g_holders;
}

void ReleaseLargeBlocks() {
  std::multimap<std::size_t, void*> kept;
  {
    const std::lock_guard lock(g_mutex);
    if (--g_holders > 0) return;
    kept.swap(pool());
    for (const auto& [length, p] : kept) blocks().erase(p);
  }
  for (const auto& [length, p] : kept) munmap(p, length);
}

void* LargeRealloc(void* p, std::size_t bytes) {
  if (!p) return LargeMalloc(bytes);
  const std::size_t length = mappedLength(p);
  if (!length && bytes < kLarge) return std::realloc(p, bytes);
  const std::size_t old = length ? length : malloc_usable_size(p);
  void* q = LargeMalloc(std::max<std::size_t>(bytes, 1));
  if (!q) return nullptr;  // the old block stays valid, as realloc leaves it
  std::memcpy(q, p, std::min(old, bytes));
  LargeFree(p);
  return q;
}

void UseLargeBlocksForSuiteSparse() {
  static std::once_flag once;
  std::call_once(once, [] {
    SuiteSparse_config.malloc_func = LargeMalloc;
    SuiteSparse_config.calloc_func = LargeCalloc;
    SuiteSparse_config.realloc_func = LargeRealloc;
    SuiteSparse_config.free_func = LargeFree;
  });
}

}  // namespace dss
