#pragma once
// The interface thread's queue for tests of workers that post: the worker posts, the test runs
// what was posted.
#include <functional>
#include <mutex>
#include <vector>

namespace pylex::test {

struct PostQueue {
  std::function<void(std::function<void()>)> poster() {
    return [this](std::function<void()> f) {
      std::lock_guard<std::mutex> l(m);
      calls.push_back(std::move(f));
    };
  }
  int Drain() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard<std::mutex> l(m);
      now.swap(calls);
    }
    for (auto& f : now) f();
    return static_cast<int>(now.size());
  }
  std::size_t Pending() {
    std::lock_guard<std::mutex> l(m);
    return calls.size();
  }
  std::mutex m;
  std::vector<std::function<void()>> calls;
};

}  // namespace pylex::test
