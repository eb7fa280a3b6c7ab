#pragma once
// A file written as a stream that replaces its path only when finished whole: the bytes go to a
// temporary file in the same folder, which commit() flushes to disk and renames over the path.
// Large outputs (calculation books) are written as they are made instead of being held in memory
// first. A stream dropped without commit() leaves the path as it was and removes its temporary.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace toolbase {

class AtomicFileStream : public std::ostream {
 public:
  explicit AtomicFileStream(const std::filesystem::path& path);
  ~AtomicFileStream() override;
  AtomicFileStream(const AtomicFileStream&) = delete;
  AtomicFileStream& operator=(const AtomicFileStream&) = delete;

  // Writes what is buffered, flushes the file to disk and renames it over the path. On any
  // failure since the stream was made (creating, writing, flushing, renaming) returns false,
  // leaves the old file untouched, describes the failure in |error| and gives the system's
  // error number in |errorNumber| when they are given.
  bool commit(std::string* error = nullptr, int* errorNumber = nullptr);

 private:
  class Buffer;
  std::filesystem::path path_;
  std::unique_ptr<Buffer> buffer_;
};

}  // namespace toolbase
