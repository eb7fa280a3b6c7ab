#include "winapi/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "winapi/Folders.h"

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

}  // namespace winapi
