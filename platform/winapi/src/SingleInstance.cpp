#include "winapi/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "winapi/Folders.h"

#include <toolbase/AtomicFile.h>

namespace winapi {

SingleInstance::SingleInstance(std::string_view name) : SingleInstance(name, runtimeFolder()) {}

SingleInstance::SingleInstance(std::string_view name, const std::filesystem::path& folder) {
  std::string safe;
  for (char c : name) safe += (c == '/' || c == '\\') ? '_' : c;
  if (safe.empty() || safe == "." || safe == "..") safe = "_" + safe;
  file_ = folder / ("lumora-" + std::to_string(::getuid()) + "-" + safe + ".lock");
  fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    busy_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
  }
}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release() {
  if (fd_ >= 0) {
    ::close(fd_);  // the file stays; removing it would race with the next holder
    fd_ = -1;
  }
}

FileLock::FileLock(const std::filesystem::path& file) {
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  int rc;
  while ((rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path DocumentLock::LockFileOf(const std::filesystem::path& document) {
  // By the file the path names: two windows that reach one project through a link and by its
  // own name take the one lock.
  const std::filesystem::path file = toolbase::ResolveLinks(document);
  return file.parent_path() / (".~lock." + file.filename().string() + "#");
}

namespace {

// The holder's own description: user, host and process, and nothing that could be a control
// character of a message it is shown in.
std::string HolderText() {
  std::string user = "?";
  if (const char* u = std::getenv("USER"); u && *u) user = u;
  char host[256] = "";
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return user + "@" + (host[0] ? host : "localhost") + ", 进程 " + std::to_string(::getpid());
}

std::string Printable(std::string text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  if (out.size() <= 200) return out;
  // Cut on a character boundary: a message never ends inside a UTF-8 character.
  std::size_t cut = 200;
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  return out.substr(0, cut);
}

}  // namespace

namespace {

// A flock on the file |document| names itself, by which every name of one file (its hard links)
// shares one lock; -1 when the file is not there or taken (|busy| then says so).
int LockTheFile(const std::filesystem::path& document, bool& busy) {
  busy = false;
  const int fd = ::open(document.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    busy = S_ISREG(st.st_mode) && errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

DocumentLock::DocumentLock(const std::filesystem::path& document) : file_(LockFileOf(document)) {
  // A holder that releases removes the file while it still holds it, so a lock taken on a file
  // no longer at the path is a lock on nothing: it is taken again on the file that is there.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) break;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      busy_ = errno == EWOULDBLOCK;
      char text[512];
      const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
      holder_ = Printable(std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0));
      ::close(fd);
      return;
    }
    struct stat held {}, there {};
    if (::fstat(fd, &held) != 0 || ::stat(file_.c_str(), &there) != 0 || held.st_ino != there.st_ino ||
        held.st_dev != there.st_dev) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    break;
  }
  // The file itself, which other names of it (hard links) lock too.
  fileFd_ = LockTheFile(toolbase::ResolveLinks(document), busyByFile_);
  if (busyByFile_) {
    busy_ = true;
    release();
    return;
  }
  if (fd_ < 0) return;
  // Who holds it is only told to others: the lock holds without it.
  const std::string me = HolderText();
  const bool told =
      ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, me.data(), me.size(), 0) == static_cast<ssize_t>(me.size());
  (void)told;
}

DocumentLock::~DocumentLock() { release(); }

bool DocumentLock::Locks(const std::filesystem::path& document) const {
  if (LockFileOf(document) == file_) return true;
  struct stat mine {
  }, theirs{};
  return fileFd_ >= 0 && ::fstat(fileFd_, &mine) == 0 && ::stat(document.c_str(), &theirs) == 0 &&
         mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

void DocumentLock::Follow(const std::filesystem::path& document) {
  if (fd_ < 0 && fileFd_ < 0) return;
  bool busy = false;
  const int fd = LockTheFile(toolbase::ResolveLinks(document), busy);
  if (fd < 0 && fileFd_ >= 0) {
    struct stat held {
    }, there{};
    // Still the same file (nothing was renamed over it): the lock it has stays.
    if (::fstat(fileFd_, &held) == 0 && ::stat(toolbase::ResolveLinks(document).c_str(), &there) == 0 &&
        held.st_dev == there.st_dev && held.st_ino == there.st_ino)
      return;
  }
  if (fileFd_ >= 0) ::close(fileFd_);
  fileFd_ = fd;
}

void DocumentLock::release() {
  if (fileFd_ >= 0) ::close(fileFd_);
  fileFd_ = -1;
  if (fd_ < 0) return;
  ::unlink(file_.c_str());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace winapi
