#include "toolbase/CrlfWriter.h"

#include "toolbase/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbase {

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                     int* errorNumber) {
  AtomicFileStream out(path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.commit(error, errorNumber);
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
