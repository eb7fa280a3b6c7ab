#include "pylex/ProjectDocument.h"

#include "pylex/Messages.h"
#include "pylex/Settings.h"

#include <calccore/FormatVersion.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallContextObject.h>
#include <cutplan/OptimDoc.h>
#include <sketchlib/CbArchive.h>
#include <sketchlib/QUNMemFile.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/Encoding.h>
#include <toolbase/SystemError.h>
#include <winapi/SingleInstance.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <new>
#include <cstdint>
#include <system_error>
#include <memory>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pylex {

namespace fs = std::filesystem;

namespace {

void PutLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool Le(std::uint32_t& v, int bytes) {
    if (b_.size() - pos_ < static_cast<std::size_t>(bytes)) return false;
    v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b_[pos_ + i])) << (8 * i);
    pos_ += static_cast<std::size_t>(bytes);
    return true;
  }
  bool Bytes(std::size_t n, std::string_view& out) {
    if (b_.size() - pos_ < n) return false;
    out = b_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  std::size_t Left() const { return b_.size() - pos_; }

 private:
  std::string_view b_;
  std::size_t pos_ = 0;
};

// The archive's string length prefix (after a possible 0xFF 0xFFFE wide mark).
bool Length(Reader& r, std::uint32_t& n) {
  std::uint32_t v = 0;
  if (!r.Le(v, 1)) return false;
  if (v < 0xFF) return n = v, true;
  if (!r.Le(v, 2)) return false;
  if (v < 0xFFFF) return n = v, true;
  return r.Le(n, 4);
}

// The magic as the class library's archive string, narrow or UTF-16; false when unreadable.
bool ReadMagic(Reader& r, std::string& text) {
  std::uint32_t first = 0;
  Reader probe = r;
  if (!probe.Le(first, 1)) return false;
  if (first == 0xFF) {
    std::uint32_t mark = 0;
    if (probe.Le(mark, 2) && mark == 0xFFFE) {
      r = probe;
      std::uint32_t n = 0;
      std::string_view wide;
      if (!Length(r, n) || !r.Bytes(static_cast<std::size_t>(n) * 2, wide)) return false;
      // The magic is ASCII; any other character makes it a different text.
      text.clear();
      for (std::size_t i = 0; i + 1 < wide.size(); i += 2) {
        const unsigned c = static_cast<unsigned char>(wide[i]) | (static_cast<unsigned char>(wide[i + 1]) << 8);
        text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
      }
      return true;
    }
  }
  std::uint32_t n = 0;
  std::string_view narrow;
  if (!Length(r, n) || !r.Bytes(n, narrow)) return false;
  text.assign(narrow);
  return true;
}

// A reason as a message shows it: valid UTF-8 without control characters (a byte that is not
// text becomes '?', a line break a space).
std::string PrintableReason(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n > 1 && i + n <= text.size() && toolbase::isValidUtf8(std::string_view(text).substr(i, n))) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    out += n == 1 && c >= 0x20 && c != 0x7F ? static_cast<char>(c) : n == 1 ? ' ' : '?';
    ++i;
  }
  return out;
}

// Why a stream could not be read, in the words of a message: the archive's and the kernel's own
// reasons, and a few of the system's, in Chinese; anything else quoted as it came.
std::string ReadFailure(const std::exception& e) {
  if (dynamic_cast<const CbArchiveException*>(&e)) return PrintableReason(e.what());
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "内存不足, 不能读取工程数据";
  if (dynamic_cast<const std::length_error*>(&e)) return "工程数据的长度超出范围";
  return "工程数据不能读取: “" + PrintableReason(e.what()) + "”";
}

// A file's bytes as read, in room that nothing filled before the file did: a project of megabytes
// is read by the system straight into it, with no copy made on the way.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  operator std::string_view() const { return {data.get(), size}; }
  void Release() {
    data.reset();
    size = 0;
  }
};

FileBytes ReadAll(const fs::path& path, bool& ok) {
  FileBytes bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ok = fd >= 0;
  if (!ok) return bytes;
  struct stat st {};
  std::size_t room = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 0;
  if (room < 4096) room = 4096;
  bytes.data = std::make_unique_for_overwrite<char[]>(room);
  for (;;) {
    if (bytes.size == room) {  // the file grew meanwhile: twice the room
      auto more = std::make_unique_for_overwrite<char[]>(room * 2);
      std::memcpy(more.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(more);
      room *= 2;
    }
    const ssize_t n = ::read(fd, bytes.data.get() + bytes.size, room - bytes.size);
    if (n > 0) {
      bytes.size += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  const int readErrno = errno;
  ::close(fd);
  if (!ok) errno = readErrno;  // the caller tells why
  return bytes;
}

// Why a save cannot put a file at |path| (through its links): the file is read-only, or its folder
// takes no new file (a save writes a new file there and renames it over the old one); empty when
// it can. A file or folder that its owner marked read-only (no write permission for anyone) counts
// as read-only also for the administrator, whom the system lets write it.
std::string NotWritable(const fs::path& path) {
  const fs::path file = toolbase::ResolveLinks(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  switch (const int refused = toolbase::SaveRefusal(file)) {
    case 0: return {};
    case toolbase::kErrorReadOnlyFile: return "文件是只读的";
    case toolbase::kErrorReadOnlyFolder: return "所在文件夹 " + folder.string() + " 是只读的";
    default: return toolbase::ErrorText(refused);
  }
}

// Project backups ("<name>.cwx.bak"): the kind of file whose temporaries a save removes when the
// save that made them was killed while it copied the old project.
bool IsProjectBackupName(const std::string& name) {
  constexpr std::string_view kEnd = ".bak";
  if (name.size() <= kEnd.size() || name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) != 0) return false;
  std::string ext = fs::path(name.substr(0, name.size() - kEnd.size())).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".cwx";
}

std::string LocalTime(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return "?";
  std::tm local {};
  ::localtime_r(&st.st_mtime, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

std::string StoreProjectFile(QUNWallContext& project, CXOptimDoc* optim) {
  CXOptimDoc empty;
  QUNMemFile mem;
  {
    CbArchive ar(mem, true);
    ar << static_cast<const CbObject*>(&project);
    ar << static_cast<const CbObject*>(optim ? optim : &empty);
  }
  const std::string_view stream = mem.View();
  std::string out;
  const std::string magic = kProjectMagic;
  PutLe(out, static_cast<std::uint32_t>(magic.size()), 1);
  out += magic;
  PutLe(out, 1, 4);
  PutLe(out, static_cast<std::uint32_t>(stream.size()), 4);
  out.append(stream);
  return out;
}

namespace {
// LoadProjectFile; |owned|, when given, holds |bytes| and is let go once the archive holds them.
bool LoadProject(std::string_view bytes, FileBytes* owned, std::unique_ptr<QUNWallContext>& project,
                 std::unique_ptr<CXOptimDoc>& optim, std::string* error, bool* newer) {
  if (newer) *newer = false;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  auto later = [&](const std::string& why) {
    if (newer) *newer = true;
    return fail(why + ", 由较新版本的程序保存: 本程序读取并保存它会丢失它的新数据, 不予打开, 请使用新版程序");
  };
  Reader r(bytes);
  std::string magic;
  if (!ReadMagic(r, magic) || magic != kProjectMagic) return fail("不是工程文件");
  std::uint32_t version = 0, length = 0;
  if (!r.Le(version, 4) || !r.Le(length, 4)) return fail("文件头不完整");
  // Earlier headers all held 1; a signed value above it is a later program's.
  if (static_cast<std::int32_t>(version) > static_cast<std::int32_t>(kProjectFileVersion))
    return later("工程文件的版本 " + std::to_string(static_cast<std::int32_t>(version)) + " 比本程序支持的版本 " +
                 std::to_string(kProjectFileVersion) + " 新");
  std::string_view stream;
  if (length > 0x7FFFFFFFu || !r.Bytes(length, stream)) return fail("文件数据不完整");
  try {
    std::unique_ptr<QUNWallContext> p;
    std::unique_ptr<CXOptimDoc> o;
    {
      // The file's bytes are let go before the objects publish their values: a project's peak of
      // memory is its objects, their values and the file at once otherwise.
      QUNMemFile mem(stream.data(), stream.size());
      if (owned) owned->Release();
      mem.Seek(0, 0);
      CbArchive ar(mem, false);
      p.reset(ar.ReadObjectAs<QUNWallContext>());
      if (!p) return fail("文件中没有工程");
      o.reset(ar.ReadObjectAs<CXOptimDoc>());
    }
    if (!o) o = std::make_unique<CXOptimDoc>();
    p->AfterSerializeLoad();
    p->SetModified(false);
    project = std::move(p);
    optim = std::move(o);
    return true;
  } catch (const calccore::NewerFormatError& e) {
    return later(e.what());
  } catch (const std::exception& e) {
    return fail(ReadFailure(e));
  }
}

}  // namespace

bool LoadProjectFile(std::string_view bytes, std::unique_ptr<QUNWallContext>& project,
                     std::unique_ptr<CXOptimDoc>& optim, std::string* error, bool* newer) {
  return LoadProject(bytes, nullptr, project, optim, error, newer);
}

CPylexDoc::CPylexDoc() = default;
CPylexDoc::~CPylexDoc() { DeleteContents(); }

CPylexDoc::DiskStamp CPylexDoc::StampOf(const fs::path& path) {
  DiskStamp s;
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = static_cast<unsigned long long>(st.st_size);
  s.seconds = st.st_mtim.tv_sec;
  s.nanoseconds = st.st_mtim.tv_nsec;
  return s;
}

void CPylexDoc::ReleaseLock() {
  lock_.reset();
  readOnly_ = false;
  stamp_ = {};
}

bool CPylexDoc::Fail(const std::string& text) {
  error_ = text;
  ShowMessage(text, kMbIconError);
  return false;
}

void CPylexDoc::DeleteContents() {
  project_.reset();
  optim_.reset();
  ReleaseLock();
}

void CPylexDoc::LeaveContentsToExit() {
  static QUNWallContext* left = nullptr;
  delete left;  // one left by an earlier call (a test's process prints more than once)
  left = project_.release();
  DeleteContents();
}

bool CPylexDoc::AdoptRecovered(std::unique_ptr<QUNWallContext> project, std::unique_ptr<CXOptimDoc> optim,
                               const fs::path& original) {
  std::error_code ec;
  if (!original.empty() && fs::exists(original, ec)) {
    if (!OnOpenDocument(original)) return false;
  } else {
    OnNewDocument();
    path_ = original;
  }
  project_ = std::move(project);
  optim_ = optim ? std::move(optim) : std::make_unique<CXOptimDoc>();
  project_->SetModified(true);  // in memory until it is saved
  return true;
}

bool CPylexDoc::OnNewDocument() {
  DeleteContents();
  path_.clear();
  project_ = std::make_unique<QUNWallContext>(kNewProjectName);
  // The new project's 8度(0.2g) is a placeholder: the user sets the site's intensity.
  project_->ForgetEarthQuakeSource();
  optim_ = std::make_unique<CXOptimDoc>();
  project_->SetModified(false);
  return true;
}

bool CPylexDoc::OnOpenDocument(const fs::path& path, OpenMode mode) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return Fail("不能读取工程文件 " + path.string() + ": 这是一个文件夹,不是工程文件");
  // Taken before the file is read, so that no other program saves it between the reading and
  // the lock. The project open here keeps the lock it has.
  std::unique_ptr<winapi::DocumentLock> lock;
  bool readOnly = mode == OpenMode::ReadOnly;
  // A file that cannot be saved where it is (a read-only file or folder) is opened read-only:
  // its title says so, and a save offers another name.
  if (!readOnly && !NotWritable(path).empty()) readOnly = true;
  const bool reused = !readOnly && lock_ && lock_->Locks(path);
  if (reused) {
    lock = std::move(lock_);
  } else if (!readOnly) {
    lock = std::make_unique<winapi::DocumentLock>(path);
    if (lock->heldElsewhere()) {
      const std::string who = lock->heldByAnotherName() ? " (通过它的另一个文件名, 即硬链接)"
                              : lock->holder().empty()  ? std::string()
                                                        : " (" + lock->holder() + ")";
      lock.reset();
      const int answer = ShowMessage("工程文件 " + path.string() + " 已在别处打开" + who +
                                         "。\n是否以只读方式打开？(只读打开的工程只能另存为其他文件)",
                                     kMbYesNo | kMbIconQuestion);
      if (answer != kIdYes) {
        error_ = "工程文件已在别处打开, 未打开: " + path.string();
        return false;
      }
      readOnly = true;
    } else if (!lock->acquired()) {
      lock.reset();  // no lock file can be made there (a read-only folder): opened unguarded
    }
  }
  // A project that stays open keeps its own lock; the lock taken for a file not opened goes.
  auto keepLock = [&] {
    if (reused) lock_ = std::move(lock);
  };
  const DiskStamp stamp = StampOf(path);
  bool read = false;
  FileBytes bytes = ReadAll(path, read);
  if (!read) {
    const int e = errno;
    keepLock();
    return Fail("不能读取工程文件 " + path.string() + ": " + toolbase::ErrorText(e));
  }
  std::unique_ptr<QUNWallContext> project;
  std::unique_ptr<CXOptimDoc> optim;
  std::string why;
  bool newer = false;
  if (!LoadProject(bytes, &bytes, project, optim, &why, &newer)) {
    keepLock();
    if (newer) return Fail("不能打开工程文件 " + path.string() + ": " + why + "。");
    return Fail(std::string(kDamagedProjectMessage) + "\n" + path.string() + ": " + why);
  }
  // What a save that was ended before it put its file in place left beside the file: only the
  // window that holds the lock asks, as no save of another can be running then.
  const bool recovered = lock && lock->acquired() && OfferRecovery(path, project, optim);
  project_ = std::move(project);
  optim_ = std::move(optim);
  path_ = path;
  lock_ = std::move(lock);
  readOnly_ = readOnly;
  stamp_ = stamp;
  error_.clear();
  if (recovered) project_->SetModified(true);  // in memory until it is saved
  // Values the tables lack are kept as the file holds them, and refused where they are read: the
  // user is told which, and their check points do not calculate until they are chosen again.
  if (const std::vector<std::string> refused = project_->DescribeRefusedInputs(); !refused.empty()) {
    constexpr std::size_t kShown = 12;
    std::string lines;
    for (std::size_t i = 0; i < refused.size() && i < kShown; ++i) lines += "\n" + refused[i];
    if (refused.size() > kShown) lines += "\n另有 " + std::to_string(refused.size() - kShown) + " 项";
    ShowMessage("工程文件 " + path.string() +
                    " 中以下取值不能用于计算, 所在计算点的计算不会进行, 请在属性栏中重新选择:" + lines,
                kMbIconExclamation);
  }
  return true;
}

bool CPylexDoc::OfferRecovery(const fs::path& path, std::unique_ptr<QUNWallContext>& project,
                              std::unique_ptr<CXOptimDoc>& optim) {
  const std::vector<fs::path> left = toolbase::LeftTemporaries(path);
  if (left.empty()) return false;
  // The newest holds the last save that was begun; the older ones are earlier ends of the same.
  const fs::path& newest = left.back();
  bool read = false;
  const FileBytes bytes = ReadAll(newest, read);
  std::unique_ptr<QUNWallContext> saved;
  std::unique_ptr<CXOptimDoc> savedOptim;
  std::string why;
  bool recovered = false;
  bool answered = true;
  if (!read || !LoadProjectFile(bytes, saved, savedOptim, &why)) {
    ShowMessage("工程文件 " + path.string() + " 上次保存时被中断, 留下的临时文件 " + newest.string() + " (" +
                    LocalTime(newest) + ") 不完整, 不能恢复, 已删除。工程文件本身完好。",
                kMbIconExclamation);
  } else {
    const int answer = ShowMessage("工程文件 " + path.string() + " 上次保存时被中断, 保存的内容留在临时文件 " +
                                       newest.string() + " 中 (保存于 " + LocalTime(newest) + "; 工程文件保存于 " +
                                       LocalTime(path) + ")。\n是否恢复它？选“是”打开临时文件中的工程 (保存后替换工程文件), "
                                       "选“否”打开工程文件。临时文件随后删除。",
                                   kMbYesNo | kMbIconQuestion);
    answered = answer == kIdYes || answer == kIdNo;
    if (answer == kIdYes) {
      project = std::move(saved);
      optim = std::move(savedOptim);
      recovered = true;
    }
  }
  // Kept when nobody answered (a run without a window): the next open asks again.
  if (answered)
    for (const fs::path& f : left) {
      std::error_code ec;
      fs::remove(f, ec);
    }
  return recovered;
}

bool CPylexDoc::SaveBytes(const fs::path& path, const std::string& bytes, int* errorNumber) {
  return toolbase::writeFileAtomic(path, bytes, nullptr, errorNumber);
}

bool CPylexDoc::OfferSaveAs(const std::string& why) {
  if (!askSaveAsPath) return Fail(why + "\n请另存为其他文件。");
  const int answer = ShowMessage(why + "\n是否另存为其他文件？", kMbYesNo | kMbIconExclamation);
  error_ = why;
  if (answer != kIdYes) return false;
  const fs::path chosen = askSaveAsPath();
  if (chosen.empty()) return false;
  return OnSaveDocument(chosen);
}

bool CPylexDoc::OnSaveDocument(const fs::path& path) {
  std::error_code ec;
  const bool samePath = !path_.empty() && (path == path_ || fs::equivalent(path, path_, ec));
  // A file that may not be written is never replaced (the rename of a save would replace it
  // whatever its permissions): the project goes to another file if the user wants.
  if (const std::string why = NotWritable(path); !why.empty())
    return OfferSaveAs("不能保存工程文件 " + path.string() + ": " + why + "。");
  if (readOnly_ && samePath)
    return OfferSaveAs("工程文件 " + path.string() + " 是以只读方式打开的, 不能保存到原文件。");
  std::unique_ptr<winapi::DocumentLock> lock;
  if (!samePath) {
    // Another file becomes this project's: it must not be one another program has open.
    lock = std::make_unique<winapi::DocumentLock>(path);
    if (lock->heldElsewhere())
      return Fail("工程文件 " + path.string() + " 已在别处打开" +
                  (lock->heldByAnotherName() ? std::string(" (通过它的另一个文件名, 即硬链接)")
                   : lock->holder().empty()  ? std::string()
                                             : " (" + lock->holder() + ")") +
                  ", 未保存。");
    if (!lock->acquired()) lock.reset();
  } else if (const DiskStamp now = StampOf(path); now.exists && !(now == stamp_)) {
    // Saved meanwhile by something else (another window that had it read-only and saved it
    // under this name, a copy over it): its edits are not replaced without a word.
    const int answer = ShowMessage("工程文件 " + path.string() +
                                       " 在本窗口读取或保存之后已被修改 (可能由其他窗口或程序保存)。\n"
                                       "是否用本窗口的工程覆盖它？选“否”则不保存。",
                                   kMbYesNo | kMbIconExclamation);
    if (answer != kIdYes) {
      error_ = "工程文件已被其他程序修改, 未保存: " + path.string();
      return false;
    }
  }
  if (!project_) project_ = std::make_unique<QUNWallContext>(kNewProjectName);
  std::string bytes;
  try {
    bytes = StoreProjectFile(*project_, optim_.get());
  } catch (const std::exception& e) {
    return Fail("保存工程文件失败: " + path.string() + ": " + e.what());
  }
  ec.clear();
  // The previous file is kept as "<name>.bak" before it is replaced. The new backup replaces the
  // older one only when it is complete; without a backup the previous file is not replaced either.
  // Beside the file a link names, where the save puts the new file.
  if (Settings::s_autoBackup && fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec) {
    const fs::path backup = toolbase::ResolveLinks(path).string() + ".bak";
    // What a save killed while it copied a backup left beside the projects here goes first.
    if (const std::vector<fs::path> removed =
            toolbase::RemoveAbandonedTemporaries(backup.parent_path(), IsProjectBackupName);
        !removed.empty())
      ShowMessage(toolbase::DescribeRemovedTemporaries(removed), kMbIconInformation);
    int e = 0;
    if (!toolbase::copyFileAtomic(path, backup, nullptr, &e))
      return Fail("保存工程文件失败: 不能建立备份文件 " + backup.string() + ": " + toolbase::ErrorText(e) +
                  "\n工程文件和原有备份均未改动。");
  }
  // A file of several names (hard links) is replaced under this one only: its other names keep
  // the previous version, whole, and the user is told so. Writing the file in place would keep
  // the names one file, but a save cut off half-way would then leave no whole version under any.
  struct stat before {};
  const nlink_t links =
      ::stat(toolbase::ResolveLinks(path).c_str(), &before) == 0 && S_ISREG(before.st_mode) ? before.st_nlink : 0;
  // The new file gets the old one's permissions, or those a newly created file gets.
  int e = 0;
  if (!SaveBytes(path, bytes, &e))
    return Fail("保存工程文件失败: " + path.string() + ": " + (e ? toolbase::ErrorText(e) : "写入不完整"));
  project_->SetModified(false);
  path_ = path;
  if (!samePath) lock_ = std::move(lock);  // the file left is no longer this window's
  if (lock_) lock_->Follow(path);          // the new file is the one the other names do not reach
  if (links > 1)
    ShowMessage("工程文件 " + path.string() + " 另有 " + std::to_string(links - 1) +
                    " 个文件名 (硬链接) 指向保存前的文件: 工程已保存到 " + path.filename().string() +
                    ", 那些文件名仍是保存前的版本, 与它不再是同一个文件。",
                kMbIconInformation);
  readOnly_ = false;
  stamp_ = StampOf(path);
  error_.clear();
  return true;
}

void CPylexDoc::SetModifiedFlag(bool modified) {
  if (project_) project_->SetModified(modified);
}

bool CPylexDoc::IsModified() const { return project_ && project_->GetModified(); }

std::string CPylexDoc::GetTitle() const {
  if (!path_.empty()) return path_.filename().string() + (readOnly_ ? " (只读)" : "");
  if (project_ && !project_->GetName().empty()) return project_->GetName();
  return "无标题";
}

bool CPylexDoc::SaveModified() {
  if (!IsModified()) return true;
  const std::string text = "是否保存对 \"" + GetTitle() + "\" 的修改？";
  const int answer = ShowMessage(text, kMbYesNoCancel | kMbIconExclamation);
  if (answer == kIdCancel) return false;
  if (answer != kIdYes) return true;
  // A project that cannot be saved to its file says why there and offers another.
  if (!path_.empty()) return OnSaveDocument(path_);
  const fs::path chosen = askSaveAsPath ? askSaveAsPath() : fs::path();
  if (chosen.empty()) return false;  // the save was cancelled: so is what asked for it
  return OnSaveDocument(chosen);
}

fs::path ProjectFileName(const fs::path& typed) {
  if (typed.empty() || !typed.has_filename()) return typed;
  std::string ext = typed.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".cwx" ? typed : fs::path(typed.string() + ".cwx");
}

}  // namespace pylex
