#include "toolbase/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbase {

// Buffers the bytes and writes them to the temporary file; the first failure is kept for commit.
class AtomicFileStream::Buffer : public std::streambuf {
 public:
  explicit Buffer(const std::filesystem::path& path) {
    // The temporary name must fit the file system's name limit too, also beside a long name.
    std::string name = path.filename().string();
    if (name.size() > 240) name.resize(240);
    temp = (path.has_parent_path() ? path.parent_path().string() + "/" : std::string()) + name + ".tmpXXXXXX";
    fd = ::mkstemp(temp.data());
    if (fd < 0) {
      fail("cannot create a temporary file for", errno);
      temp.clear();  // nothing of ours to remove
    }
    setp(bytes, bytes + sizeof bytes);
  }
  ~Buffer() override { discard(); }

  void fail(const char* what, int err) {
    if (failure) return;
    failure = what;
    failureErrno = err;
  }
  // Drops the temporary file (after a failure, or when the stream goes uncommitted).
  void discard() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temp.empty() && !renamed) ::unlink(temp.c_str());
  }
  bool drain() {
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    setp(bytes, bytes + sizeof bytes);
    while (left > 0 && fd >= 0 && !failure) {
      const ssize_t n = ::write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("cannot write", errno);
        break;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return !failure;
  }

  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n) {
      if (pptr() == epptr() && !drain()) break;
      const std::streamsize room = epptr() - pptr();
      const std::streamsize part = std::min(room, n - done);
      std::memcpy(pptr(), s + done, static_cast<std::size_t>(part));
      pbump(static_cast<int>(part));
      done += part;
    }
    return done;
  }
  // Nothing is visible before commit, so a flush need not cost a write of every few bytes.
  int sync() override { return failure ? -1 : 0; }

  std::string temp;
  int fd = -1;
  bool renamed = false;
  const char* failure = nullptr;
  int failureErrno = 0;
  char bytes[1 << 16];
};

AtomicFileStream::AtomicFileStream(const std::filesystem::path& path)
    : std::ostream(nullptr), path_(path), buffer_(std::make_unique<Buffer>(path)) {
  rdbuf(buffer_.get());
  if (buffer_->failure) setstate(std::ios::badbit);
}

AtomicFileStream::~AtomicFileStream() { rdbuf(nullptr); }

bool AtomicFileStream::commit(std::string* error, int* errorNumber) {
  Buffer& b = *buffer_;
  b.drain();
  if (!b.failure && ::fsync(b.fd) != 0) b.fail("cannot flush", errno);
  if (!b.failure) {
    // mkstemp creates the file private to its owner; give it the usual permissions.
    ::fchmod(b.fd, 0644);
    const int fd = b.fd;
    b.fd = -1;
    if (::close(fd) != 0) b.fail("cannot close", errno);
  }
  if (!b.failure) {
    if (::rename(b.temp.c_str(), path_.c_str()) != 0) {
      b.fail("cannot replace", errno);
    } else {
      b.renamed = true;
    }
  }
  if (b.failure) {
    b.discard();
    setstate(std::ios::badbit);
    if (error) *error = std::string(b.failure) + " " + path_.string() + ": " + std::strerror(b.failureErrno);
    if (errorNumber) *errorNumber = b.failureErrno;
    return false;
  }
  // Make the rename itself durable; a folder that cannot be opened for this is no failure.
  const std::string folder = path_.has_parent_path() ? path_.parent_path().string() : std::string(".");
  if (const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace toolbase
