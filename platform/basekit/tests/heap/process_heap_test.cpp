// The process heap as the global operator new and delete of this test program.
#include <basekit/ProcessHeap.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Block {
  unsigned char* bytes;
  std::size_t size;
  unsigned char fill;
};

Block Make(std::size_t size, unsigned char fill) {
  auto* bytes = static_cast<unsigned char*>(::operator new(size));
  std::memset(bytes, fill, size);
  return {bytes, size, fill};
}

bool Intact(const Block& b) {
  for (std::size_t i = 0; i < b.size; ++i)
    if (b.bytes[i] != b.fill) return false;
  return true;
}

// Frees sized and unsized in turn: the unsized delete finds the block's size from where it lies.
void Free(const Block& b, [[maybe_unused]] bool sized) {
#if defined(__cpp_sized_deallocation)
  if (sized) return ::operator delete(b.bytes, b.size);
#endif
  ::operator delete(b.bytes);
}

bool HeapInUse() { return basekit::ProcessHeapBlockSize(1) != 0; }

}  // namespace

TEST(ProcessHeap, BlocksOfEverySizeKeepTheirBytesWhileOthersComeAndGo) {
  if (!HeapInUse()) GTEST_SKIP() << "the sanitizer's allocator serves this build";
  // Every size up to past the largest class, three rounds: a block given twice, a class that
  // gives less than asked or a freed block filed under another size overwrites a neighbour.
  std::vector<Block> live;
  unsigned char fill = 1;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t size = 0; size <= 1100; ++size) {
      live.push_back(Make(size, fill++));
      if (!fill) fill = 1;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(live.back().bytes) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u) << size;
      EXPECT_EQ(basekit::FromProcessHeap(live.back().bytes), size <= 1024) << size;
      if (size <= 1024) {
        EXPECT_GE(basekit::ProcessHeapBlockSize(size), std::max<std::size_t>(size, 1));
      }
    }
    // Free every third block, then take as many again in other sizes.
    std::vector<Block> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
      if (i % 3 == 0) {
        ASSERT_TRUE(Intact(live[i])) << live[i].size;
        Free(live[i], i % 2 == 0);
      } else {
        kept.push_back(live[i]);
      }
    }
    live = std::move(kept);
    for (std::size_t size = 7; size <= 1100; size += 29) live.push_back(Make(size, 0xA5));
    for (const Block& b : live) ASSERT_TRUE(Intact(b)) << b.size;
  }
  for (std::size_t i = 0; i < live.size(); ++i) Free(live[i], i % 2 != 0);
  // Two distinct blocks for zero bytes.
  void* a = ::operator new(0);
  void* b = ::operator new(0);
  EXPECT_NE(a, b);
  ::operator delete(a);
  ::operator delete(b);
}

TEST(ProcessHeap, ArrayNothrowAndTheLibrarysOwnBlocks) {
  if (!HeapInUse()) GTEST_SKIP() << "the sanitizer's allocator serves this build";
  auto* numbers = new int[40];
  for (int i = 0; i < 40; ++i) numbers[i] = i;
  EXPECT_TRUE(basekit::FromProcessHeap(numbers));
  auto* more = new (std::nothrow) double[3]{1.5, 2.5, 3.5};
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more[2], 3.5);
  int sum = 0;
  for (int i = 0; i < 40; ++i) sum += numbers[i];
  EXPECT_EQ(sum, 780);
  delete[] numbers;
  delete[] more;
  // A text grown by the standard library and a large block both come and go through here.
  std::string text;
  for (int i = 0; i < 5000; ++i) text += static_cast<char>('a' + i % 26);
  EXPECT_FALSE(basekit::FromProcessHeap(text.data()));
  EXPECT_EQ(text[4999], 'a' + 4999 % 26);
  std::string small(40, 'x');
  EXPECT_TRUE(basekit::FromProcessHeap(small.data()));
  EXPECT_FALSE(basekit::FromProcessHeap(nullptr));
  ::operator delete(nullptr);
  ::operator delete[](nullptr);
}

TEST(ProcessHeap, ThreadsShareTheListsAndFreeEachOthersBlocks) {
  // Each thread takes blocks, posts half of them to the next thread to free and frees what was
  // posted to it: a list that two threads change at once loses or repeats a block, which a
  // later block's bytes show.
  constexpr int kThreads = 6, kRounds = 300, kPerRound = 40;
  struct Mailbox {
    std::mutex lock;
    std::vector<Block> blocks;
  };
  std::vector<Mailbox> boxes(kThreads);
  std::atomic<int> damaged{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::vector<Block> own, posted;
      for (int r = 0; r < kRounds; ++r) {
        for (int i = 0; i < kPerRound; ++i)
          own.push_back(Make(1 + static_cast<std::size_t>((t * 131 + r * 17 + i * 7) % 1200),
                             static_cast<unsigned char>(1 + (t * 31 + i) % 250)));
        {
          Mailbox& next = boxes[(t + 1) % kThreads];
          std::lock_guard<std::mutex> hold(next.lock);
          next.blocks.insert(next.blocks.end(), own.begin(), own.begin() + kPerRound / 2);
        }
        own.erase(own.begin(), own.begin() + kPerRound / 2);
        {
          std::lock_guard<std::mutex> hold(boxes[t].lock);
          posted.swap(boxes[t].blocks);
        }
        for (const std::vector<Block>* lot : {&posted, &own})
          for (const Block& b : *lot) {
            if (!Intact(b)) ++damaged;
            Free(b, b.size % 2 == 0);
          }
        posted.clear();
        own.clear();
      }
    });
  for (std::thread& t : threads) t.join();
  for (Mailbox& box : boxes)
    for (const Block& b : box.blocks) {
      if (!Intact(b)) ++damaged;
      Free(b, true);
    }
  EXPECT_EQ(damaged.load(), 0);
}

TEST(ProcessHeap, AChildForkedWhileOthersAllocateCanAllocate) {
  // A child starts with only the forking thread: were the lists' lock held by another thread at
  // the fork, the child's first allocation would never return.
  // The sanitizer's own allocator does not promise this: its child can wait for ever.
  if (!HeapInUse()) GTEST_SKIP() << "the sanitizer's allocator serves this build";
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (int t = 0; t < 3; ++t)
    busy.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        std::vector<std::string> texts;
        for (int i = 0; i < 64; ++i) texts.emplace_back(24 + i % 40, 'k');
      }
    });
  int failed = 0;
  for (int i = 0; i < 100; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::vector<std::string> texts;
      for (int k = 0; k < 100; ++k) texts.emplace_back(30, 'c');
      ::_exit(texts.size() == 100 && texts[99][29] == 'c' ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  stop = true;
  for (std::thread& t : busy) t.join();
  EXPECT_EQ(failed, 0);
}
