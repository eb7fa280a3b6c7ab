#pragma once
// The conversion of written books into Word documents, off the interface thread: LibreOffice
// takes seconds per book, and the desktop must keep answering meanwhile. One conversion at a
// time; the worker touches no window and no kernel object, and hands its outcome to the
// interface thread through the poster, which reports it only while the converter still exists.
#include <pylex/BookOutput.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pylex {

class CBookConverter {
 public:
  // Runs a function on the interface thread, later (the wx binding queues an event).
  using Poster = std::function<void(std::function<void()>)>;
  // What converts (ConvertBooks by default; tests give their own).
  using Convert = std::function<std::vector<std::string>(const std::vector<BookConversion>&)>;
  explicit CBookConverter(Poster post, Convert convert = ConvertBooks);
  // Waits for a running conversion: the documents it writes are not left half made.
  ~CBookConverter();
  CBookConverter(const CBookConverter&) = delete;
  CBookConverter& operator=(const CBookConverter&) = delete;

  // Starts converting; false (nothing started) while a conversion runs or when there is nothing
  // to convert. |done| runs on the interface thread with the errors (empty: all made).
  bool Start(std::vector<BookConversion> books, std::function<void(const std::vector<std::string>&)> done);
  bool IsRunning() const { return running_.load(); }
  // Waits for the worker (interface thread; the result is still delivered through the poster).
  void Wait();

 private:
  Poster post_;
  Convert convert_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::shared_ptr<CBookConverter*> alive_;
};

}  // namespace pylex
