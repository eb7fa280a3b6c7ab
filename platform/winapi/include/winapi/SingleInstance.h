#pragma once
// A named single-instance lock: a lock file in the runtime folder held with flock. The system
// drops the lock when the process ends, however it ends, so a crash never blocks a restart.
// The lock is the calling user's: the file name carries the user id, so where the runtime folder
// is the shared temporary folder one user's program never refuses another user's.
#include <filesystem>
#include <string>
#include <string_view>

namespace winapi {

class SingleInstance {
 public:
  // Tries to take the lock of |name| ("Global\Pylex"; separators become '_').
  explicit SingleInstance(std::string_view name);
  // The same in another folder than the runtime folder.
  SingleInstance(std::string_view name, const std::filesystem::path& folder);
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  ~SingleInstance();

  // True when this object holds the lock.
  bool acquired() const noexcept { return fd_ >= 0; }
  // True when another holder has it (false also when the lock file cannot be made at all).
  bool alreadyRunning() const noexcept { return busy_; }
  void release();
  const std::filesystem::path& lockFile() const noexcept { return file_; }

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  bool busy_ = false;
};

// An exclusive lock on a file that waits for the holder: several processes of one user that set
// up the same files take turns. Released when this ends (or the process does).
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file);
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
  // False when the lock file could not be made or locked; the caller then goes on unguarded.
  bool locked() const noexcept { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The lock of a document that one program has open for editing, by its name and by the file
// itself. By name: the file ".~lock.<name>#" beside the document (the file a symbolic link
// names, not the link), held with flock while the document is open and holding who opened it;
// the file goes when the holder releases the lock. By the file: a flock on the document's own
// file (its device and inode), so that a window that reaches it through another hard link finds
// it taken too. The system drops both flocks when the holder ends, however it ends, so the lock
// of a process that crashed is taken over by the next one to open the document.
class DocumentLock {
 public:
  // Tries to take the lock of |document|.
  explicit DocumentLock(const std::filesystem::path& document);
  DocumentLock(const DocumentLock&) = delete;
  DocumentLock& operator=(const DocumentLock&) = delete;
  ~DocumentLock();

  // True when this object holds the lock (by name at least).
  bool acquired() const noexcept { return fd_ >= 0; }
  // True when another holder has it, by the name or by the file; false also when no lock file
  // can be made beside the document (a read-only folder), where the document is opened unguarded.
  bool heldElsewhere() const noexcept { return busy_; }
  // Who holds it when another does: "user@host, 进程 N" as the holder wrote it (empty when the
  // file says nothing readable, or when the file is held through another of its names).
  const std::string& holder() const noexcept { return holder_; }
  // True when the lock is taken through another name of the file (a hard link) than this one.
  bool heldByAnotherName() const noexcept { return busyByFile_; }
  void release();
  const std::filesystem::path& lockFile() const noexcept { return file_; }
  static std::filesystem::path LockFileOf(const std::filesystem::path& document);
  // True when this lock is the lock of |document|: by its name, or by the file it is.
  bool Locks(const std::filesystem::path& document) const;
  // After a save put a new file at the document's name: the lock by the file moves to it (the
  // file it held stays under the document's other names, which are another file now).
  void Follow(const std::filesystem::path& document);

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  int fileFd_ = -1;  // the document's own file, flocked
  bool busy_ = false;
  bool busyByFile_ = false;
  std::string holder_;
};

}  // namespace winapi
