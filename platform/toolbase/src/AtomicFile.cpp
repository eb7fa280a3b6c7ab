#include "toolbase/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <stdexcept>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbase {

namespace {

AtomicFileBatch*& ThisThreadsBatch() {
  thread_local AtomicFileBatch* batch = nullptr;
  return batch;
}

std::string FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path().string() : std::string(".");
}

// Makes renames in |folder| durable; a folder that cannot be opened for this is no failure.
void SyncFolder(const std::string& folder) {
  if (const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

std::string Describe(const char* what, const std::filesystem::path& path, int err) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// The umask can only be read with umask() by setting it, which races with other threads creating
// files; the kernel also reports it here.
mode_t ProcessUmask() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
  return 022;
}

// The permissions a saved file gets: |chosen| when set, else those of the file it replaces,
// else those of a new file. A batch reads the umask once for all its files: the kernel makes the
// status text anew for every read, which a book per check point paid a thousand times.
mode_t ModeFor(const std::filesystem::path& path, int chosen, int* batchUmask) {
  if (chosen >= 0) return static_cast<mode_t>(chosen);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  if (!batchUmask) return 0666 & ~ProcessUmask();
  if (*batchUmask < 0) *batchUmask = static_cast<int>(ProcessUmask());
  return 0666 & ~static_cast<mode_t>(*batchUmask);
}

// A book of a batch that is new (nothing at its path) is created with the permissions a new file
// gets, the umask applied by the system, so it needs neither the umask read nor a change of mode
// before it goes in place: a print of a thousand books makes a thousand files. Its temporary name
// is the path's with ".tmp" and six letters; -1 when no free name was found.
int CreatePublicTemporary(std::string& temp) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::uint64_t state = 0;
  if (state == 0) {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    state = ((static_cast<std::uint64_t>(t.tv_nsec) << 20) ^ static_cast<std::uint64_t>(t.tv_sec) ^
             (static_cast<std::uint64_t>(::getpid()) << 40) ^ reinterpret_cast<std::uintptr_t>(&state)) |
            1;
  }
  const std::size_t at = temp.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t k = 0; k < 6; ++k) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      temp[at + k] = kLetters[state % (sizeof kLetters - 1)];
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::filesystem::path ResolveLinks(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) return p;
    const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
    if (ec) return p;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p;
}

namespace {
// The name of a save's temporary file before its six random characters: it must fit the file
// system's name limit too, also beside a long name.
std::string TemporaryPrefix(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  if (name.size() > 240) name.resize(240);
  return name + ".tmp";
}
}  // namespace

std::vector<std::filesystem::path> LeftTemporaries(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const fs::path file = ResolveLinks(path);
  const std::string prefix = TemporaryPrefix(file);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool random = true;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
      random = random && std::isalnum(static_cast<unsigned char>(name[i]));
    std::error_code e;
    if (!random || !it->is_regular_file(e)) continue;
    found.emplace_back(it->last_write_time(e), it->path());
  }
  std::sort(found.begin(), found.end());
  std::vector<fs::path> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

// Buffers the bytes and writes them to the temporary file; the first failure is kept for commit.
class AtomicFileStream::Buffer : public std::streambuf {
 public:
  Buffer(const std::filesystem::path& path, bool batched) {
    temp = (path.has_parent_path() ? path.parent_path().string() + "/" : std::string()) + TemporaryPrefix(path) + "XXXXXX";
    struct stat st {};
    if (batched && ::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
      fd = CreatePublicTemporary(temp);
      publicMode = fd >= 0;
    } else {
      // The temporary stays private to its owner until it has the mode of the file it replaces.
      fd = ::mkstemp(temp.data());
    }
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
  bool publicMode = false;  // created with a new file's permissions: nothing to change
  bool synced = false;
  bool renamed = false;
  const char* failure = nullptr;
  int failureErrno = 0;
  char bytes[1 << 16];
};

AtomicFileStream::AtomicFileStream(const std::filesystem::path& path)
    : std::ostream(nullptr),
      path_(ResolveLinks(path)),
      buffer_(std::make_unique<Buffer>(path_, ThisThreadsBatch() != nullptr)) {
  rdbuf(buffer_.get());
  if (buffer_->failure) setstate(std::ios::badbit);
}

AtomicFileStream::~AtomicFileStream() { rdbuf(nullptr); }

std::string AtomicFileStream::temporaryPath() const { return buffer_ ? buffer_->temp : std::string(); }

bool AtomicFileStream::flushToDisk(std::string* error, int* errorNumber) {
  Buffer& b = *buffer_;
  b.drain();
  if (!b.failure && !b.synced) {
    if (::fsync(b.fd) != 0) b.fail("cannot flush", errno);
    else b.synced = true;
  }
  if (!b.failure) return true;
  b.discard();
  setstate(std::ios::badbit);
  if (error) *error = Describe(b.failure, path_, b.failureErrno);
  if (errorNumber) *errorNumber = b.failureErrno;
  return false;
}

bool AtomicFileStream::commit(std::string* error, int* errorNumber) {
  Buffer& b = *buffer_;
  b.drain();
  AtomicFileBatch* batch = ThisThreadsBatch();
  if (!batch && !b.failure && !b.synced && ::fsync(b.fd) != 0) b.fail("cannot flush", errno);
  if (!b.failure) {
    // mkstemp creates the file private to its owner; it takes its permissions only now.
    if (mode_ >= 0 || !b.publicMode) ::fchmod(b.fd, ModeFor(path_, mode_, batch ? &batch->umask_ : nullptr));
    const int fd = b.fd;
    b.fd = -1;
    if (::close(fd) != 0) b.fail("cannot close", errno);
  }
  if (!b.failure && batch) {
    batch->pending_.push_back({b.temp, path_});
    b.renamed = true;  // the batch owns the temporary file now
    return true;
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
    if (error) *error = Describe(b.failure, path_, b.failureErrno);
    if (errorNumber) *errorNumber = b.failureErrno;
    return false;
  }
  // Make the rename itself durable.
  SyncFolder(FolderOf(path_));
  return true;
}

AtomicFileBatch::AtomicFileBatch() {
  if (ThisThreadsBatch()) throw std::logic_error("AtomicFileBatch: a batch is already open on this thread");
  ThisThreadsBatch() = this;
}

AtomicFileBatch::~AtomicFileBatch() {
  finish();
  ThisThreadsBatch() = nullptr;
}

std::vector<AtomicFileBatch::Outcome> AtomicFileBatch::finish() {
  std::vector<Outcome> outcomes;
  if (pending_.empty()) return outcomes;
  // One sync of the file system puts every finished file on disk before any is renamed. Where
  // that cannot be asked for, each file is synced on its own.
  int syncError = 0;
  const int probe = ::open(FolderOf(pending_.front().path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = probe >= 0 && ::syncfs(probe) == 0;
  if (probe >= 0) ::close(probe);
  std::set<std::string> folders;
  for (const Pending& p : pending_) {
    Outcome o;
    o.path = p.path;
    const char* failure = nullptr;
    if (!synced) {
      const int fd = ::open(p.temp.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::fsync(fd) != 0) {
        failure = "cannot flush";
        syncError = errno;
      }
      if (fd >= 0) ::close(fd);
    }
    if (!failure && ::rename(p.temp.c_str(), p.path.c_str()) != 0) {
      failure = "cannot replace";
      syncError = errno;
    }
    if (failure) {
      ::unlink(p.temp.c_str());
      o.error = Describe(failure, p.path, syncError);
      o.errorNumber = syncError;
    } else {
      o.written = true;
      folders.insert(FolderOf(p.path));
    }
    outcomes.push_back(std::move(o));
  }
  pending_.clear();
  for (const std::string& folder : folders) SyncFolder(folder);
  return outcomes;
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error, int* errorNumber) {
  AtomicFileStream out(path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.commit(error, errorNumber);
}

namespace {

// Copies |from| into a save of |to|; |keepMode| gives the copy the permissions of |from|, else it
// takes those of the file it replaces.
bool CopyThroughSave(const std::filesystem::path& from, const std::filesystem::path& to, bool keepMode,
                     std::string* error, int* errorNumber) {
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  int err = fd < 0 ? errno : 0;
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) != 0) err = errno;
  if (err != 0) {
    if (fd >= 0) ::close(fd);
    if (error) *error = Describe("cannot read", from, err);
    if (errorNumber) *errorNumber = err;
    return false;
  }
  AtomicFileStream out(to);
  if (keepMode) out.setMode(st.st_mode);
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    out.write(buffer, n);
  }
  ::close(fd);
  if (err != 0) {
    if (error) *error = Describe("cannot read", from, err);
    if (errorNumber) *errorNumber = err;
    return false;
  }
  return out.commit(error, errorNumber);
}

}  // namespace

bool copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error,
                    int* errorNumber) {
  return CopyThroughSave(from, to, true, error, errorNumber);  // a copy is as private as its original
}

bool replaceFileAtomic(const std::filesystem::path& finished, const std::filesystem::path& named, std::string* error,
                       int* errorNumber) {
  const std::filesystem::path path = ResolveLinks(named);
  if (path != named) {
    // The file the link names may lie on another file system than the finished file: it is
    // copied there as a save is, and the finished file goes.
    const bool copied = CopyThroughSave(finished, path, false, error, errorNumber);
    ::unlink(finished.c_str());
    return copied;
  }
  const char* failure = nullptr;
  int err = 0;
  const int fd = ::open(finished.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) failure = "cannot flush", err = errno;
  struct stat old {};
  if (!failure && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  if (fd >= 0) ::close(fd);
  if (!failure && ::rename(finished.c_str(), path.c_str()) != 0) failure = "cannot replace", err = errno;
  if (failure) {
    ::unlink(finished.c_str());
    if (error) *error = Describe(failure, path, err);
    if (errorNumber) *errorNumber = err;
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

}  // namespace toolbase
