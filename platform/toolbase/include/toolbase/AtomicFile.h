#pragma once
// A file written as a stream that replaces its path only when finished whole: the bytes go to a
// temporary file in the same folder, which commit() flushes to disk and renames over the path.
// Large outputs (calculation books) are written as they are made instead of being held in memory
// first. A stream dropped without commit() leaves the path as it was and removes its temporary.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace toolbase {

// Many files written in one go (a calculation book per check point) are made durable together:
// while a batch lives on this thread, AtomicFileStream::commit leaves each finished file under
// its temporary name, and the batch's finish() flushes them all with one sync of the file system,
// then renames each over its path and syncs each folder once. A file still reaches its path only
// whole and on disk; a sync per file would cost the writer a wait on the disk for every one.
// Batches do not nest: a second one on the same thread is refused (std::logic_error).
class AtomicFileBatch {
 public:
  struct Outcome {
    std::filesystem::path path;
    bool written = false;
    std::string error;     // as AtomicFileStream::commit describes a failure
    int errorNumber = 0;
  };

  AtomicFileBatch();
  // Finishes what finish() was not called for; the outcomes are then lost, so callers call it.
  ~AtomicFileBatch();
  AtomicFileBatch(const AtomicFileBatch&) = delete;
  AtomicFileBatch& operator=(const AtomicFileBatch&) = delete;

  // One outcome per file committed in the batch, in the order of commit. The batch is empty after.
  std::vector<Outcome> finish();

 private:
  friend class AtomicFileStream;
  struct Pending {
    std::string temp;
    std::filesystem::path path;
  };
  std::vector<Pending> pending_;
};

class AtomicFileStream : public std::ostream {
 public:
  explicit AtomicFileStream(const std::filesystem::path& path);
  ~AtomicFileStream() override;
  AtomicFileStream(const AtomicFileStream&) = delete;
  AtomicFileStream& operator=(const AtomicFileStream&) = delete;

  // Writes what is buffered, flushes the file to disk and renames it over the path. On any
  // failure since the stream was made (creating, writing, flushing, renaming) returns false,
  // leaves the old file untouched, describes the failure in |error| and gives the system's
  // error number in |errorNumber| when they are given. Inside an AtomicFileBatch the file is
  // finished and handed to the batch, which puts it in place; true then means handed over.
  bool commit(std::string* error = nullptr, int* errorNumber = nullptr);

 private:
  class Buffer;
  std::filesystem::path path_;
  std::unique_ptr<Buffer> buffer_;
};

}  // namespace toolbase
