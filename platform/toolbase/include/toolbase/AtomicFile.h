#pragma once
// The one way the programs save a file: the bytes go to a temporary file in the same folder,
// which is flushed to disk and renamed over the path only when finished whole, and the folder is
// synced, so that what a power cut or a full disk leaves is the old file or the new one, never a
// part of one. AtomicFileStream writes as a stream (large outputs such as calculation books are
// written as they are made); writeFileAtomic and copyFileAtomic save bytes held in memory or a
// copy; replaceFileAtomic puts in place a file another writer (SQLite, LibreOffice) finished.
// A stream dropped without commit() leaves the path as it was and removes its temporary.
// A path that is a symbolic link is saved into the file the link points to: the link stays a
// link, and the temporary file is made beside the file it names.
// A save never replaces a file that may not be written, nor makes one in a folder that may not
// be (SaveRefusal): it fails with the refusal (toolbase/SystemError.h) before it writes anything.
// A temporary's name records its writer (its process, the process's start and the machine's boot),
// so that what a killed writer left is told from what a running one is still writing.
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace toolbase {

// Where |path|, when it is plain (no separator doubled, none at its end), has its last separator,
// or npos for a name alone; a path that is not plain gives npos and a false |plain|. One scan: a
// print cuts the folder and name of each of its thousand books, and a plain path need not be
// parsed into its parts for that.
std::size_t PlainLastSeparator(std::string_view path, bool& plain);

// What the system told of a path a moment ago, by lstat: a caller that looks at the path before
// it saves hands this to the stream it then opens, so that a print of a thousand books asks the
// system of each book's path once, not three times.
struct PathStatus {
  int error = 0;         // lstat's error number; 0 when something is there
  struct stat st {};     // what is there (a symbolic link is followed by the stream)
};
PathStatus LookAt(const std::string& path);

// The file |path| names through its symbolic links: each link followed (a relative one from the
// folder holding it) until a path that is no link, at most 40 of them. A dangling link gives the
// file it would create; a path that is no link is returned as it is.
std::filesystem::path ResolveLinks(const std::filesystem::path& path);

// Why a save may not put a file at |path| (through its links): kErrorReadOnlyFile for a file
// that may not be written, kErrorReadOnlyFolder for a folder that takes no file, EROFS for a
// read-only file system; 0 when it may. By the permissions, also for the administrator.
int SaveRefusal(const std::filesystem::path& path);

// The name a window's file dialog gives for a save, asked again while the save would refuse it
// (SaveRefusal): |refused| tells the user the name and the refusal, and |ask| then proposes the
// refused name, so the user picks another one, as the window's own save dialog would insist.
// Empty when the user cancels. The same refused name given again is returned: the save itself
// then fails with the reason, so that an answer that never changes cannot ask without end.
std::string AskWritableName(const std::function<std::string(const std::string& proposed)>& ask,
                            const std::function<void(const std::string& name, int refusal)>& refused,
                            const std::string& proposed = {});

// The temporary files that saves of |path| (through its links) left beside the file when they
// were ended (killed, a power cut) before they put the new file in place, oldest first: those
// whose writer has ended, and those of earlier versions, whose names tell no writer.
std::vector<std::filesystem::path> LeftTemporaries(const std::filesystem::path& path);

// Removes from |folder| the temporaries of saves of files whose names |kind| accepts (the name
// of the file each was to become) that their writers left when they were ended: only those
// whose names record a writer of this machine that is no longer running. Returns what it removed.
std::vector<std::filesystem::path> RemoveAbandonedTemporaries(const std::filesystem::path& folder,
                                                              const std::function<bool(const std::string&)>& kind);
// What a message says of them: "已删除被中断的运行留下的临时文件 N 个: …" (empty for none).
std::string DescribeRemovedTemporaries(const std::vector<std::filesystem::path>& removed);

// Removes every temporary this process still has (of saves running or handed to a batch).
void RemoveOwnTemporaries();
// From now on, SIGTERM, SIGINT and SIGHUP (those the process was not started to ignore) end
// the process only after its temporaries are removed, with the status the signal gives. Called
// before the process starts any thread: the signals are taken from every thread started after.
void RemoveTemporariesOnTermination();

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
    std::string path;
  };
  std::vector<Pending> pending_;
  int umask_ = -1;              // the process's, read for the first new file of the batch
  std::string writableFolder_;  // the folder a file of the batch was last found writable in
};

class AtomicFileStream : public std::ostream {
 public:
  explicit AtomicFileStream(const std::filesystem::path& path);
  // The same for a path held as text, which is not parsed into its parts.
  explicit AtomicFileStream(const std::string& path);
  explicit AtomicFileStream(const char* path);
  // The same for a path of which |seen| is what LookAt told just before.
  AtomicFileStream(const std::string& path, const PathStatus& seen);
  ~AtomicFileStream() override;
  AtomicFileStream(const AtomicFileStream&) = delete;
  AtomicFileStream& operator=(const AtomicFileStream&) = delete;

  // Writes what is buffered, flushes the file to disk and renames it over the path. On any
  // failure since the stream was made (creating, writing, flushing, renaming) returns false,
  // leaves the old file untouched, describes the failure in |error| and gives the system's
  // error number in |errorNumber| when they are given. Inside an AtomicFileBatch the file is
  // finished and handed to the batch, which puts it in place; true then means handed over.
  bool commit(std::string* error = nullptr, int* errorNumber = nullptr);
  // Writes what is buffered and flushes the file to disk without putting it in place yet, for a
  // save that must do something in between only once the new file is safely written (keep the
  // old file as its backup); commit() then renames. Fails and reports as commit() does, and a
  // commit after a failure fails the same way.
  bool flushToDisk(std::string* error = nullptr, int* errorNumber = nullptr);

  // True when the stream has failed (a refusal, a write): described as commit() would, without
  // putting anything in place, for a writer that stops at the failure its own code met first.
  bool failed(std::string* error = nullptr, int* errorNumber = nullptr) const;

  // The permissions the file gets in place. Unless set, those of the file it replaces, and for a
  // new file those the process gives new files (0666 less the umask). The temporary file stays
  // private to its owner until then, except a new file of a batch, whose temporary has a new
  // file's permissions from the start (what it holds is what the file will show).
  void setMode(unsigned mode) { mode_ = static_cast<int>(mode & 07777); }
  // The temporary file the bytes go to until commit() (empty when it could not be made): a save
  // reads back what it wrote before the file takes the old one's place.
  std::string temporaryPath() const;

 private:
  class Buffer;
  std::string path_;
  std::unique_ptr<Buffer> buffer_;
  int mode_ = -1;
};

// Writes |bytes| to |path| through an AtomicFileStream. On failure returns false, leaves the old
// file untouched and, when |error| is given, describes the failure there; the system's error
// number goes to |errorNumber| when given.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                     int* errorNumber = nullptr);
// Copies |from| to |to| the same way, with the permissions of |from|: |to| is either the old file
// or the complete copy, never a part of one (a backup on a full disk keeps the older backup).
bool copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr,
                    int* errorNumber = nullptr);
// Puts |finished|, a file another writer made and closed in the folder of |path| (a database
// SQLite compacted, a document LibreOffice converted), in place of |path| as a commit does:
// flushed to disk, renamed over the path with the permissions of the file it replaces, the folder
// synced. On failure |finished| is removed and the old file stays.
bool replaceFileAtomic(const std::filesystem::path& finished, const std::filesystem::path& path,
                       std::string* error = nullptr, int* errorNumber = nullptr);

}  // namespace toolbase
