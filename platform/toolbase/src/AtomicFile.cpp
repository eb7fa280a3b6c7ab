#include "toolbase/AtomicFile.h"
#include "toolbase/SaveFaults.h"
#include "toolbase/SystemError.h"
#include "toolbase/Termination.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <set>
#include <csignal>
#include <thread>
#include <unordered_set>
#include <stdexcept>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbase {

std::size_t PlainLastSeparator(std::string_view path, bool& plain) {
  plain = !path.empty() && path.back() != '/';
  std::size_t last = std::string_view::npos;
  if (!plain) return last;
  const char* const begin = path.data();
  const char* const end = begin + path.size();
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '/', static_cast<std::size_t>(end - p))));
       ++p) {
    if (p[1] == '/') {  // not past the end: the path does not end in a separator
      plain = false;
      return std::string_view::npos;
    }
    last = static_cast<std::size_t>(p - begin);
  }
  return last;
}

namespace {

// The calls through which a save changes the disk, each of which a test can make fail (SaveFaults.h).
struct Injected {
  std::atomic<int> call{-1};  // a faults::Call, -1 when nothing is injected
  std::atomic<long> n{0};
  std::atomic<long> seen{0};
  std::atomic<int> error{EIO};
  std::atomic<bool> fired{false};
};
Injected& Faults() {
  static Injected f;
  return f;
}

bool Fails(faults::Call call) {
  Injected& f = Faults();
  if (f.call.load(std::memory_order_relaxed) != static_cast<int>(call)) return false;
  if (f.seen.fetch_add(1) + 1 != f.n.load()) return false;
  f.fired = true;
  errno = f.error.load();
  return true;
}

ssize_t SaveWrite(int fd, const void* bytes, std::size_t n) {
  return Fails(faults::Call::Write) ? -1 : ::write(fd, bytes, n);
}
int SaveFsync(int fd) { return Fails(faults::Call::Fsync) ? -1 : ::fsync(fd); }
int SaveRename(const char* from, const char* to) { return Fails(faults::Call::Rename) ? -1 : ::rename(from, to); }
int SaveClose(int fd) {
  if (!Fails(faults::Call::Close)) return ::close(fd);
  const int err = errno;
  ::close(fd);  // a close that fails has still released the descriptor
  errno = err;
  return -1;
}

// The temporaries this process has made and not yet put in place or removed: what a termination
// removes before the process ends. Creating one and listing it happen under the one lock, so
// that a termination, which takes the lock and keeps it, leaves none unlisted behind.
std::mutex& LiveLock() {
  static std::mutex m;
  return m;
}
std::unordered_set<std::string>& Live() {
  static std::unordered_set<std::string>* live = new std::unordered_set<std::string>;  // outlives static destruction
  return *live;
}
void Dismiss(const std::string& temp) {
  const std::lock_guard<std::mutex> hold(LiveLock());
  Live().erase(temp);
}
// Removes the temporary file |temp| of this process and forgets it.
void RemoveTemporary(const std::string& temp) {
  ::unlink(temp.c_str());
  Dismiss(temp);
}

std::string ReadSmallFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  std::getline(in, text, '\0');
  return text;
}

// The start of process |pid| in clock ticks since the boot (field 22 of its stat), 0 when there is
// no such process.
unsigned long long StartOf(long pid) {
  const std::string stat = ReadSmallFile(("/proc/" + std::to_string(pid) + "/stat").c_str());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  // |at| is the space before field 3 (the state); each step moves it to the space before the next
  // field, up to the one before field 22, the start time in clock ticks since boot. Field 23, the
  // memory size, changes while the process runs.
  std::size_t at = close + 1;
  for (int field = 3; field < 22 && at != std::string::npos; ++field) at = stat.find(' ', at + 1);
  return at == std::string::npos ? 0 : std::strtoull(stat.c_str() + at + 1, nullptr, 10);
}

std::uint32_t Fnv(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// Who writes a temporary, as its name records it: the process, its start, and a mark of the
// machine (high half) and of its boot (low half). A process is known by its number only together
// with its start, since numbers are used again; a start by the boot it counts from.
struct Writer {
  long pid = 0;
  unsigned long long start = 0;
  std::uint64_t machine = 0;
};

// The forks this process is down from since it first named a writer: counted in each child as
// it is made, so that a save need not ask the system for its process number every time.
std::atomic<unsigned> g_forks{0};
void CountFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }

const Writer& ThisWriter() {
  static const Writer me = [] {
    Writer w;
    w.pid = ::getpid();
    w.start = StartOf(w.pid);
    char host[256] = "";
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const std::string boot = ReadSmallFile("/proc/sys/kernel/random/boot_id");
    w.machine = (static_cast<std::uint64_t>(Fnv(host)) << 32) | Fnv(boot);
    ::pthread_atfork(nullptr, nullptr, CountFork);
    return w;
  }();
  // A child made by fork() is another writer than its parent.
  const unsigned forks = g_forks.load(std::memory_order_relaxed);
  if (forks == 0) return me;
  thread_local Writer child;
  thread_local unsigned childAfter = 0;  // the forks |child| was named after
  if (childAfter != forks) {
    child = me;
    child.pid = ::getpid();
    child.start = StartOf(child.pid);
    childAfter = forks;
  }
  return child;
}

// Whether the writer of a temporary has ended: known only for a writer of this machine. One of an
// earlier boot has; one of this boot has unless its process (number and start) is still running.
// A temporary of another machine (a shared folder) is never taken for abandoned.
bool WriterGone(const Writer& w) {
  const Writer& me = ThisWriter();
  if ((w.machine >> 32) != (me.machine >> 32)) return false;
  if (w.machine != me.machine) return true;
  return StartOf(w.pid) != w.start;
}

AtomicFileBatch*& ThisThreadsBatch() {
  thread_local AtomicFileBatch* batch = nullptr;
  return batch;
}

std::string FolderOf(const std::string& path) {
  bool plain = false;
  const std::size_t cut = PlainLastSeparator(path, plain);
  if (plain) return cut == std::string::npos ? std::string(".") : cut == 0 ? std::string("/") : path.substr(0, cut);
  const std::filesystem::path parsed(path);
  return parsed.has_parent_path() ? parsed.parent_path().string() : std::string(".");
}
std::string FolderOf(const std::filesystem::path& path) { return FolderOf(path.native()); }

// Makes renames in |folder| durable; a folder that cannot be opened or synced for this is no
// failure (some file systems sync no folders): the file is whole at its name either way.
void SyncFolder(const std::string& folder) {
  if (const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

std::string Describe(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + ErrorText(err);
}
std::string Describe(const char* what, const std::filesystem::path& path, int err) {
  return Describe(what, path.native(), err);
}

constexpr char kCannotSave[] = "不能保存";
constexpr char kCannotCreate[] = "不能建立临时文件以保存";
constexpr char kCannotWrite[] = "不能写入";
constexpr char kCannotFlush[] = "不能写入磁盘";
constexpr char kCannotClose[] = "不能关闭";
constexpr char kCannotReplace[] = "不能替换";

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
mode_t ModeFor(const std::string& path, int chosen, int* batchUmask) {
  if (chosen >= 0) return static_cast<mode_t>(chosen);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  if (!batchUmask) return 0666 & ~ProcessUmask();
  if (*batchUmask < 0) *batchUmask = static_cast<int>(ProcessUmask());
  return 0666 & ~static_cast<mode_t>(*batchUmask);
}

// Whether this process may write what |path| names in the eyes of the permissions: the
// administrator, whom the system lets write anything, may not write what nobody may.
int WriteRefusal(const char* path, const struct stat& st, bool folder) {
  const int readOnly = folder ? kErrorReadOnlyFolder : kErrorReadOnlyFile;
  if ((st.st_mode & 0222) == 0) return readOnly;
  if (::faccessat(AT_FDCWD, path, folder ? W_OK | X_OK : W_OK, AT_EACCESS) == 0) return 0;
  if (errno == EACCES || errno == EPERM) return readOnly;
  return errno == EROFS ? EROFS : 0;  // anything else the save itself meets and tells
}

// The refusal of a save of |file| (links resolved). |known| is the file's own status when the
// caller has it (null: there is no file); |writableFolder|, when given, the folder already found
// writable by the files of a batch, which is not asked again, and which a writable folder becomes.
int RefusalOf(const std::string& file, const struct stat* known, std::string* writableFolder) {
  if (known && S_ISREG(known->st_mode))
    if (const int refused = WriteRefusal(file.c_str(), *known, false)) return refused;
  const std::string folder = FolderOf(file);
  if (writableFolder && *writableFolder == folder) return 0;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;  // the save says why
  const int refused = WriteRefusal(folder.c_str(), st, true);
  if (!refused && writableFolder) *writableFolder = folder;
  return refused;
}

int RefusalOf(const std::string& file) {
  struct stat st {};
  const bool exists = ::stat(file.c_str(), &st) == 0;
  return RefusalOf(file, exists ? &st : nullptr, nullptr);
}

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Makes the temporary |temp|, whose last six characters are chosen here: private to its owner
// unless |publicMode| (then with the permissions a new file gets, the umask applied by the
// system), listed among this process's temporaries. -1 when no free name was found.
int CreateTemporary(std::string& temp, bool publicMode) {
  thread_local std::uint64_t state = 0;
  if (state == 0) {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    state = ((static_cast<std::uint64_t>(t.tv_nsec) << 20) ^ static_cast<std::uint64_t>(t.tv_sec) ^
             (static_cast<std::uint64_t>(::getpid()) << 40) ^ reinterpret_cast<std::uintptr_t>(&state)) |
            1;
  }
  const std::size_t at = temp.size() - 6;
  const std::lock_guard<std::mutex> hold(LiveLock());
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t k = 0; k < 6; ++k) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      temp[at + k] = kLetters[state % (sizeof kLetters - 1)];
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, publicMode ? 0666 : 0600);
    if (fd >= 0) Live().insert(temp);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Appends to |out| the part of a temporary's name before its writer: the file's name |name|
// (shortened to fit the file system's name limit beside a long name, at a character's start) and
// ".tmp".
void AppendTemporaryPrefix(std::string& out, std::string_view name) {
  if (name.size() > 200) {
    std::size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  out += name;
  out += ".tmp";
}

// The part of a temporary's name before its writer.
std::string TemporaryPrefix(const std::string& path) {
  bool plain = false;
  const std::size_t cut = PlainLastSeparator(path, plain);
  std::string prefix;
  if (plain) AppendTemporaryPrefix(prefix, std::string_view(path).substr(cut == std::string::npos ? 0 : cut + 1));
  else AppendTemporaryPrefix(prefix, std::filesystem::path(path).filename().string());
  return prefix;
}

// A temporary's name: the prefix, then ".<process>.<start>.<machine>." and six random characters.
std::string TemporaryName(const std::string& path) {
  // The writer's part is the same for every temporary of a process: written once for it.
  const Writer& w = ThisWriter();
  thread_local Writer written;
  thread_local char writer[80] = "";
  thread_local std::size_t writerSize = 0;
  if (written.pid != w.pid || written.start != w.start || written.machine != w.machine || !writer[0]) {
    const int n = std::snprintf(writer, sizeof writer, ".%ld.%llu.%016llx.XXXXXX", w.pid, w.start,
                                static_cast<unsigned long long>(w.machine));
    writerSize = n > 0 ? std::min(static_cast<std::size_t>(n), sizeof writer - 1) : 0;
    written = w;
  }
  bool plain = false;
  const std::size_t cut = PlainLastSeparator(path, plain);
  std::string name;
  if (plain) {
    // The folder and the file's name cut from the one scan: a print names a temporary per book.
    name.reserve(path.size() + 4 + writerSize);
    const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
    name.append(path, 0, start);
    AppendTemporaryPrefix(name, std::string_view(path).substr(start));
  } else {
    const std::filesystem::path parsed(path);
    if (parsed.has_parent_path()) name = parsed.parent_path().string() + "/";
    AppendTemporaryPrefix(name, parsed.filename().string());
  }
  name.append(writer, writerSize);
  return name;
}

bool AllOf(std::string_view s, int (*is)(int)) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!is(c)) return false;
  return true;
}

// What a directory entry's name tells when it is a save's temporary: the name of the file it was
// to become (as far as the name kept it), and its writer when the name records one (temporaries of
// earlier versions name none: ".tmp" and six random characters).
struct TemporaryOf {
  std::string file;
  bool known = false;
  Writer writer;
};
std::optional<TemporaryOf> ParseTemporary(const std::string& name) {
  auto random = [](std::string_view s) { return s.size() == 6 && AllOf(s, [](int c) { return std::isalnum(c); }); };
  TemporaryOf t;
  // The writer's form: <file>.tmp.<pid>.<start>.<machine>.<random>
  std::size_t end = name.size();
  std::string_view parts[4];
  bool writerForm = true;
  for (int i = 3; i >= 0 && writerForm; --i) {
    const std::size_t dot = end == 0 ? std::string::npos : name.rfind('.', end - 1);
    if (dot == std::string::npos) writerForm = false;
    else parts[i] = std::string_view(name).substr(dot + 1, end - dot - 1), end = dot;
  }
  if (writerForm && end >= 4 && name.compare(end - 4, 4, ".tmp") == 0 && end > 4 && random(parts[3]) &&
      AllOf(parts[0], [](int c) { return std::isdigit(c); }) &&
      AllOf(parts[1], [](int c) { return std::isdigit(c); }) && parts[2].size() == 16 &&
      AllOf(parts[2], [](int c) { return std::isxdigit(c); })) {
    t.file = name.substr(0, end - 4);
    t.known = true;
    t.writer.pid = std::strtol(std::string(parts[0]).c_str(), nullptr, 10);
    t.writer.start = std::strtoull(std::string(parts[1]).c_str(), nullptr, 10);
    t.writer.machine = std::strtoull(std::string(parts[2]).c_str(), nullptr, 16);
    return t;
  }
  if (name.size() > 10 && name.compare(name.size() - 10, 4, ".tmp") == 0 &&
      random(std::string_view(name).substr(name.size() - 6))) {
    t.file = name.substr(0, name.size() - 10);
    return t;
  }
  return std::nullopt;
}

}  // namespace

PathStatus LookAt(const std::string& path) {
  PathStatus seen;
  if (::lstat(path.c_str(), &seen.st) != 0) seen.error = errno;
  return seen;
}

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

int SaveRefusal(const std::filesystem::path& path) { return RefusalOf(ResolveLinks(path)); }

std::string AskWritableName(const std::function<std::string(const std::string& proposed)>& ask,
                            const std::function<void(const std::string& name, int refusal)>& refused,
                            const std::string& proposed) {
  std::string name = ask(proposed);
  while (!name.empty()) {
    const int refusal = SaveRefusal(name);
    if (!refusal) break;
    if (refused) refused(name, refusal);
    std::string other = ask(name);
    if (other == name) break;
    name = std::move(other);
  }
  return name;
}

std::vector<std::filesystem::path> LeftTemporaries(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const fs::path file = ResolveLinks(path);
  const std::string prefix = TemporaryPrefix(file);
  const std::string meant = prefix.substr(0, prefix.size() - 4);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::optional<TemporaryOf> t = ParseTemporary(name);
    std::error_code e;
    if (!t || t->file != meant || (t->known && !WriterGone(t->writer)) || !it->is_regular_file(e)) continue;
    found.emplace_back(it->last_write_time(e), it->path());
  }
  std::sort(found.begin(), found.end());
  std::vector<fs::path> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

std::vector<std::filesystem::path> RemoveAbandonedTemporaries(const std::filesystem::path& folder,
                                                              const std::function<bool(const std::string&)>& kind) {
  namespace fs = std::filesystem;
  std::vector<fs::path> removed;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find(".tmp.") == std::string::npos) continue;
    const std::optional<TemporaryOf> t = ParseTemporary(name);
    std::error_code e;
    if (!t || !t->known || !kind(t->file) || !WriterGone(t->writer) || !it->is_regular_file(e)) continue;
    if (fs::remove(it->path(), e)) removed.push_back(it->path());
  }
  std::sort(removed.begin(), removed.end());
  return removed;
}

std::string DescribeRemovedTemporaries(const std::vector<std::filesystem::path>& removed) {
  if (removed.empty()) return {};
  constexpr std::size_t kShown = 5;
  std::string text = "已删除被中断的运行留下的临时文件";
  if (removed.size() > 1) text += " " + std::to_string(removed.size()) + " 个";
  text += ": ";
  for (std::size_t i = 0; i < removed.size() && i < kShown; ++i) text += (i ? ", " : "") + removed[i].string();
  if (removed.size() > kShown) text += " 等";
  return text;
}

void RemoveOwnTemporaries() {
  const std::lock_guard<std::mutex> hold(LiveLock());
  for (const std::string& temp : Live()) ::unlink(temp.c_str());
  Live().clear();
}

namespace {

// Ends the process as |sig| ends it by default, its temporaries removed first. The lock stays
// held: no save of this process makes a temporary any more.
[[noreturn]] void EndAsSignalled(int sig) {
  LiveLock().lock();
  for (const std::string& temp : Live()) ::unlink(temp.c_str());
  // Ended by the signal as it would have been: the caller sees the same status.
  ::signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

// The signals are taken from every thread and heard by one that waits for them: the first is
// handed to |arrived| when there is one, any other ends the process at once.
void TakeSignals(std::function<void(int)> arrived) {
  static std::once_flag once;
  std::call_once(once, [&arrived] {
    // Signals the process was started to ignore (a print under nohup, a background job) stay
    // ignored; the others are taken from every thread and heard by one that is waiting for them.
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
      struct sigaction old {};
      if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaddset(&set, sig);
    }
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, arrived = std::move(arrived)] {
      for (bool first = true;; first = false) {
        int sig = 0;
        while (::sigwait(&set, &sig) != 0) {
        }
        // A second signal, or one while the main loop does not come to it, ends the process here.
        if (!first || !arrived) EndAsSignalled(sig);
        arrived(sig);
      }
    }).detach();
  });
}

}  // namespace

void RemoveTemporariesOnTermination() { TakeSignals(nullptr); }

void TakeTerminationSignals(std::function<void(int signal)> arrived) { TakeSignals(std::move(arrived)); }

void EndBySignal(int signal) { EndAsSignalled(signal); }

unsigned long long ProcessStartTime(long pid) { return StartOf(pid); }

// Buffers the bytes and writes them to the temporary file; the first failure is kept for commit.
class AtomicFileStream::Buffer : public std::streambuf {
 public:
  // |writableFolder| is the batch's when the stream is made inside one.
  // |status| is the file's own (no link).
  Buffer(const std::string& path, const PathStatus& status, std::string* writableFolder) {
    const bool batched = writableFolder != nullptr;
    const bool exists = status.error == 0;
    const bool isNew = status.error == ENOENT;
    if (const int refused = RefusalOf(path, exists ? &status.st : nullptr, writableFolder)) {
      fail(kCannotSave, refused);
      setp(bytes, bytes + sizeof bytes);
      return;
    }
    temp = TemporaryName(path);
    // The temporary stays private to its owner until it has the mode of the file it replaces, but
    // a new book of a batch is made public at once: a print of a thousand books makes a thousand
    // files, and what it holds is what the file will show.
    publicMode = batched && isNew;
    fd = CreateTemporary(temp, publicMode);
    if (fd < 0) {
      fail(kCannotCreate, errno);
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
    if (!temp.empty() && !renamed) RemoveTemporary(temp);
  }
  bool drain() {
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    setp(bytes, bytes + sizeof bytes);
    while (left > 0 && fd >= 0 && !failure) {
      const ssize_t n = SaveWrite(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(kCannotWrite, errno);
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

AtomicFileStream::AtomicFileStream(const std::filesystem::path& path) : AtomicFileStream(path.native()) {}
AtomicFileStream::AtomicFileStream(const char* path) : AtomicFileStream(std::string(path)) {}

AtomicFileStream::AtomicFileStream(const std::string& path) : AtomicFileStream(path, LookAt(path)) {}

AtomicFileStream::AtomicFileStream(const std::string& path, const PathStatus& seen) : std::ostream(nullptr) {
  // A path that is no link (a save's usual one) is taken as it is, never parsed into its parts.
  PathStatus status = seen;
  if (seen.error == 0 && S_ISLNK(seen.st.st_mode)) {
    path_ = ResolveLinks(std::filesystem::path(path)).native();
    status.error = ::stat(path_.c_str(), &status.st) == 0 ? 0 : errno;
  } else {
    path_ = path;
  }
  buffer_ = std::make_unique<Buffer>(path_, status, ThisThreadsBatch() ? &ThisThreadsBatch()->writableFolder_ : nullptr);
  rdbuf(buffer_.get());
  if (buffer_->failure) setstate(std::ios::badbit);
}

AtomicFileStream::~AtomicFileStream() { rdbuf(nullptr); }

std::string AtomicFileStream::temporaryPath() const { return buffer_ ? buffer_->temp : std::string(); }

bool AtomicFileStream::failed(std::string* error, int* errorNumber) const {
  const Buffer& b = *buffer_;
  if (!b.failure) return false;
  if (error) *error = Describe(b.failure, path_, b.failureErrno);
  if (errorNumber) *errorNumber = b.failureErrno;
  return true;
}

bool AtomicFileStream::flushToDisk(std::string* error, int* errorNumber) {
  Buffer& b = *buffer_;
  b.drain();
  if (!b.failure && !b.synced) {
    if (SaveFsync(b.fd) != 0) b.fail(kCannotFlush, errno);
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
  if (!batch && !b.failure && !b.synced && SaveFsync(b.fd) != 0) b.fail(kCannotFlush, errno);
  if (!b.failure) {
    // mkstemp creates the file private to its owner; it takes its permissions only now.
    if (mode_ >= 0 || !b.publicMode) ::fchmod(b.fd, ModeFor(path_, mode_, batch ? &batch->umask_ : nullptr));
    const int fd = b.fd;
    b.fd = -1;
    if (SaveClose(fd) != 0) b.fail(kCannotClose, errno);
  }
  if (!b.failure && batch) {
    batch->pending_.push_back({b.temp, path_});
    b.renamed = true;  // the batch owns the temporary file now
    return true;
  }
  // The file may have been made read-only while the new one was written.
  if (!b.failure)
    if (const int refused = RefusalOf(path_)) b.fail(kCannotSave, refused);
  if (!b.failure) {
    if (SaveRename(b.temp.c_str(), path_.c_str()) != 0) {
      b.fail(kCannotReplace, errno);
    } else {
      b.renamed = true;
      Dismiss(b.temp);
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
      if (fd < 0 || SaveFsync(fd) != 0) {
        failure = kCannotFlush;
        syncError = errno;
      }
      if (fd >= 0) ::close(fd);
    }
    if (!failure && SaveRename(p.temp.c_str(), p.path.c_str()) != 0) {
      failure = kCannotReplace;
      syncError = errno;
    }
    if (failure) {
      RemoveTemporary(p.temp);
      o.error = Describe(failure, p.path, syncError);
      o.errorNumber = syncError;
    } else {
      Dismiss(p.temp);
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
    if (error) *error = Describe("不能读取", from, err);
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
    if (error) *error = Describe("不能读取", from, err);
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
  const char* failure = nullptr;
  int err = RefusalOf(path);
  if (err != 0) {
    failure = kCannotSave;
  } else if (path != named) {
    // The file the link names may lie on another file system than the finished file: it is
    // copied there as a save is, and the finished file goes.
    const bool copied = CopyThroughSave(finished, path, false, error, errorNumber);
    ::unlink(finished.c_str());
    return copied;
  }
  const int fd = failure ? -1 : ::open(finished.c_str(), O_RDONLY | O_CLOEXEC);
  if (!failure && (fd < 0 || SaveFsync(fd) != 0)) failure = kCannotFlush, err = errno;
  struct stat old {};
  if (!failure && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  if (fd >= 0 && SaveClose(fd) != 0 && !failure) failure = kCannotClose, err = errno;
  if (!failure && SaveRename(finished.c_str(), path.c_str()) != 0) failure = kCannotReplace, err = errno;
  if (failure) {
    ::unlink(finished.c_str());
    if (error) *error = Describe(failure, path, err);
    if (errorNumber) *errorNumber = err;
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

namespace faults {

Injection::Injection(Call call, long n, int error) {
  Injected& f = Faults();
  f.call = -1;
  f.seen = 0;
  f.n = n;
  f.error = error;
  f.fired = false;
  f.call = static_cast<int>(call);
}

Injection::~Injection() { Faults().call = -1; }

bool Injection::fired() const { return Faults().fired; }
long Injection::seen() const { return Faults().seen; }

}  // namespace faults

}  // namespace toolbase
