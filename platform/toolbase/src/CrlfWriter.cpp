#include "toolbase/CrlfWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbase {

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                     int* errorNumber) {
  auto fail = [&](const std::string& what, int err) {
    if (error) *error = what + " " + path.string() + ": " + std::strerror(err);
    if (errorNumber) *errorNumber = err;
    return false;
  };
  // The temporary name must fit the file system's name limit too, also beside a long name.
  std::string name = path.filename().string();
  if (name.size() > 240) name.resize(240);
  std::string tmp = (path.has_parent_path() ? path.parent_path().string() + "/" : std::string()) + name + ".tmpXXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return fail("cannot create a temporary file for", errno);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail("cannot write", err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot flush", err);
  }
  // mkstemp creates the file private to its owner; give it the usual permissions.
  ::fchmod(fd, 0644);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot close", err);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot replace", err);
  }
  // Make the rename itself durable; a folder that cannot be opened for this is no failure.
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  if (const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error,
                    int* errorNumber) {
  std::string bytes;
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  int err = 0;
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) != 0) err = errno;
  if (fd >= 0 && err == 0) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = errno;
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  } else if (fd < 0) {
    err = errno;
  }
  if (fd >= 0) ::close(fd);
  if (err != 0) {
    if (error) *error = "cannot read " + from.string() + ": " + std::strerror(err);
    if (errorNumber) *errorNumber = err;
    return false;
  }
  if (!writeFileAtomic(to, bytes, error, errorNumber)) return false;
  // A copy is as private as its original.
  ::chmod(to.c_str(), st.st_mode & 07777);
  return true;
}

CrlfWriter& CrlfWriter::line(std::string_view text) {
  buffer_.append(text);
  buffer_ += "\r\n";
  return *this;
}

CrlfWriter& CrlfWriter::text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // LF follows
    if (c == '\n') buffer_ += '\r';
    buffer_ += c;
  }
  return *this;
}

}  // namespace toolbase
