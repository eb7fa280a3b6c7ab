// Faults a test makes a program meet, as they come in the field. Without the test framework: a
// module under test includes this too.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace lumora::testing {

// Under the address sanitizer its own allocator serves malloc and reports the overwritten header
// itself: the fault below never reaches glibc's malloc, so its tests have nothing to show there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kHeapFaultReachesMalloc = false;
#else
inline constexpr bool kHeapFaultReachesMalloc = true;
#endif

// A heap fault found inside malloc (free() finds a block's header overwritten, with the arena's
// lock held, and glibc aborts there) while two more threads wait, as a program's own threads do.
// Never returns.
inline void HeapFaultWithThreads() {
  static std::mutex m;
  static std::condition_variable never;
  for (int i = 0; i < 2; ++i)
    std::thread([] {
      std::unique_lock<std::mutex> hold(m);
      never.wait(hold, [] { return false; });
    }).detach();
  void* a = std::malloc(4000);
  void* b = std::malloc(4000);
  // b's size, as a write past the end of a would reach it.
  *reinterpret_cast<volatile std::size_t*>(reinterpret_cast<std::uintptr_t>(b) - sizeof(std::size_t)) = 0;
  std::free(a);
  std::free(b);
  std::abort();  // a glibc that let it pass
}

}  // namespace lumora::testing
