#include "pylexui/BookConverter.h"

namespace pylex {

CBookConverter::CBookConverter(Poster post, Convert convert)
    : post_(std::move(post)), convert_(std::move(convert)), alive_(std::make_shared<CBookConverter*>(this)) {}

CBookConverter::~CBookConverter() {
  Wait();
  alive_.reset();
}

void CBookConverter::Wait() {
  if (worker_.joinable()) worker_.join();
}

bool CBookConverter::Start(std::vector<BookConversion> books,
                           std::function<void(const std::vector<std::string>&)> done) {
  if (books.empty() || running_.load()) return false;
  Wait();  // the previous worker has finished; collect it
  running_ = true;
  std::weak_ptr<CBookConverter*> alive = alive_;
  worker_ = std::thread([this, books = std::move(books), done = std::move(done), alive]() mutable {
    std::vector<std::string> errors = convert_(books);
    // Cleared before posting: the interface thread may start the next conversion from |done|.
    running_ = false;
    post_([alive, errors = std::move(errors), done = std::move(done)] {
      if (alive.lock() && done) done(errors);
    });
  });
  return true;
}

}  // namespace pylex
