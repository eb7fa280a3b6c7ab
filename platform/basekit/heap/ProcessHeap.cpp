// The global operator new and delete of a program that links basekit_processheap
// (basekit/ProcessHeap.h). Small blocks are kept on one free list per size in steps of 16
// bytes, the alignment operator new promises; a list that is empty takes the next block of
// its span, and a span that is used up a new one from the reserved range. A block's size is
// told by its span (a byte a span), so that the unsized delete needs no header before the
// block, and a pointer outside the range is the general allocator's. The range is reserved
// without memory and made usable a megabyte at a time: where it cannot be had (an address
// space limit), everything goes to the general allocator.
//
// One lock guards the lists: a held lock is one exchange, and the program's threads other
// than the one printing or editing allocate little. A fork takes it first, so that the child
// never starts with it held.
#include <basekit/ProcessHeap.h>

#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define BASEKIT_PROCESS_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BASEKIT_PROCESS_HEAP 0
#endif
#endif
#ifndef BASEKIT_PROCESS_HEAP
#define BASEKIT_PROCESS_HEAP 1
#endif

#if BASEKIT_PROCESS_HEAP

namespace {

constexpr std::size_t kStep = 16;
static_assert(kStep >= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kStep;
constexpr unsigned kSpanShift = 16;
constexpr std::size_t kSpan = std::size_t{1} << kSpanShift;
constexpr std::size_t kRange = std::size_t{4} << 30;
constexpr std::size_t kSpans = kRange / kSpan;
constexpr std::size_t kCommitStep = std::size_t{1} << 20;
static_assert(kCommitStep % kSpan == 0);
// Before the range is reserved (or where it cannot be), its start lies where no block of the
// general allocator can: the top of the address space.
constexpr std::uintptr_t kNoRange = ~std::uintptr_t{0} - kRange + 1;

struct FreeBlock {
  FreeBlock* next;
};

struct Heap {
  std::atomic_flag busy = ATOMIC_FLAG_INIT;
  std::atomic<std::uintptr_t> start{kNoRange};
  bool tried = false;
  char* nextSpan = nullptr;
  char* usableEnd = nullptr;
  char* rangeEnd = nullptr;
  FreeBlock* free[kClasses] = {};
  char* room[kClasses] = {};
  char* roomEnd[kClasses] = {};
  // Each span's class, written before the first of its blocks is handed out.
  unsigned char spanClass[kSpans] = {};
};
// Constant-initialised and never destroyed: blocks are freed while statics are destroyed.
constinit Heap g_heap;

void Lock() noexcept {
  while (g_heap.busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}
// Takes the lock where it is free; the callers wait out of line (TakeWaiting, GiveWaiting), so
// that taking a free lock saves no registers.
inline bool TryLock() noexcept { return !g_heap.busy.test_and_set(std::memory_order_acquire); }
void Unlock() noexcept { g_heap.busy.clear(std::memory_order_release); }

constexpr std::size_t ClassOf(std::size_t size) noexcept { return size ? (size - 1) / kStep : 0; }
constexpr std::size_t BlockOf(std::size_t c) noexcept { return (c + 1) * kStep; }

// With the lock held: reserves the range, once.
void Reserve() noexcept {
  g_heap.tried = true;
  void* at = ::mmap(nullptr, kRange + kSpan, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) return;
  char* const start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(at) + kSpan - 1) & ~(kSpan - 1));
  g_heap.nextSpan = g_heap.usableEnd = start;
  g_heap.rangeEnd = start + kRange;
  ::pthread_atfork(Lock, Unlock, Unlock);
  g_heap.start.store(reinterpret_cast<std::uintptr_t>(start), std::memory_order_release);
}

// With the lock held: a new span for the class, its first block taken; null when the range
// cannot give one.
[[gnu::noinline]] void* NewSpan(std::size_t c) noexcept {
  if (!g_heap.tried) Reserve();
  if (g_heap.nextSpan == g_heap.rangeEnd) return nullptr;
  if (g_heap.nextSpan == g_heap.usableEnd) {
    if (::mprotect(g_heap.usableEnd, kCommitStep, PROT_READ | PROT_WRITE) != 0) return nullptr;
    g_heap.usableEnd += kCommitStep;
  }
  char* const span = g_heap.nextSpan;
  g_heap.nextSpan += kSpan;
  g_heap.spanClass[(span - reinterpret_cast<char*>(g_heap.start.load(std::memory_order_relaxed))) >> kSpanShift] =
      static_cast<unsigned char>(c);
  g_heap.room[c] = span + BlockOf(c);
  g_heap.roomEnd[c] = span + kSpan;
  return span;
}

// The general allocator's block, as operator new gives it (the new handler asked, else
// bad_alloc).
[[gnu::noinline]] void* General(std::size_t size) {
  for (;;) {
    if (void* block = std::malloc(size ? size : 1)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

[[gnu::noinline]] void* TakeFromNewSpan(std::size_t size) {
  Lock();
  void* block = NewSpan(ClassOf(size));
  Unlock();
  return block ? block : General(size);
}

// With the lock held: a block of the class's list or of its span's room, else null.
inline void* TakeLocked(std::size_t c) noexcept {
  if (FreeBlock* block = g_heap.free[c]) {
    g_heap.free[c] = block->next;
    return block;
  }
  if (char* const room = g_heap.room[c]; g_heap.roomEnd[c] - room >= static_cast<std::ptrdiff_t>(BlockOf(c))) {
    g_heap.room[c] = room + BlockOf(c);
    return room;
  }
  return nullptr;
}

[[gnu::noinline]] void* TakeWaiting(std::size_t size) {
  Lock();
  void* block = TakeLocked(ClassOf(size));
  Unlock();
  return block ? block : TakeFromNewSpan(size);
}

inline void* Take(std::size_t size) {
  if (size > kLargest) [[unlikely]]
    return General(size);
  if (!TryLock()) [[unlikely]]
    return TakeWaiting(size);
  void* block = TakeLocked(ClassOf(size));
  Unlock();
  return block ? block : TakeFromNewSpan(size);
}

inline void GiveLocked(void* block, std::size_t c) noexcept {
  auto* const freed = static_cast<FreeBlock*>(block);
  freed->next = g_heap.free[c];
  g_heap.free[c] = freed;
}

[[gnu::noinline]] void GiveWaiting(void* block, std::size_t c) noexcept {
  Lock();
  GiveLocked(block, c);
  Unlock();
}

inline void Give(void* block) noexcept {
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(block) - g_heap.start.load(std::memory_order_relaxed);
  if (offset >= kRange) [[unlikely]] {
    std::free(block);  // null included
    return;
  }
  const std::size_t c = g_heap.spanClass[offset >> kSpanShift];
  if (!TryLock()) [[unlikely]]
    return GiveWaiting(block, c);
  GiveLocked(block, c);
  Unlock();
}

}  // namespace

namespace basekit {
bool FromProcessHeap(const void* block) noexcept {
  return reinterpret_cast<std::uintptr_t>(block) - g_heap.start.load(std::memory_order_relaxed) < kRange;
}
std::size_t ProcessHeapBlockSize(std::size_t size) noexcept { return size > kLargest ? 0 : BlockOf(ClassOf(size)); }
}  // namespace basekit

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Take(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Take(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { Give(block); }
void operator delete[](void* block) noexcept { Give(block); }
void operator delete(void* block, std::size_t) noexcept { Give(block); }
void operator delete[](void* block, std::size_t) noexcept { Give(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Give(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Give(block); }

#else

namespace basekit {
bool FromProcessHeap(const void*) noexcept { return false; }
std::size_t ProcessHeapBlockSize(std::size_t) noexcept { return 0; }
}  // namespace basekit

#endif
