#include "pylex/ProjectDocument.h"

#include "pylex/Messages.h"
#include "pylex/Settings.h"

#include <calccore/QUNWallContext.h>
#include <cutplan/OptimDoc.h>
#include <sketchlib/CbArchive.h>
#include <sketchlib/QUNMemFile.h>
#include <toolbase/AtomicFile.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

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

std::string ReadAll(const fs::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream s;
  if (ok) s << in.rdbuf();
  ok = ok && !in.bad();
  return s.str();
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

bool LoadProjectFile(std::string_view bytes, std::unique_ptr<QUNWallContext>& project,
                     std::unique_ptr<CXOptimDoc>& optim, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  Reader r(bytes);
  std::string magic;
  if (!ReadMagic(r, magic) || magic != kProjectMagic) return fail("不是工程文件");
  std::uint32_t version = 0, length = 0;
  if (!r.Le(version, 4) || !r.Le(length, 4)) return fail("文件头不完整");
  std::string_view stream;
  if (length > 0x7FFFFFFFu || !r.Bytes(length, stream)) return fail("文件数据不完整");
  try {
    QUNMemFile mem(stream.data(), stream.size());
    mem.Seek(0, 0);
    CbArchive ar(mem, false);
    std::unique_ptr<QUNWallContext> p(ar.ReadObjectAs<QUNWallContext>());
    if (!p) return fail("文件中没有工程");
    std::unique_ptr<CXOptimDoc> o(ar.ReadObjectAs<CXOptimDoc>());
    if (!o) o = std::make_unique<CXOptimDoc>();
    p->AfterSerializeLoad();
    p->SetModified(false);
    project = std::move(p);
    optim = std::move(o);
    return true;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

CPylexDoc::CPylexDoc() = default;
CPylexDoc::~CPylexDoc() { DeleteContents(); }

bool CPylexDoc::Fail(const std::string& text) {
  error_ = text;
  ShowMessage(text, kMbIconError);
  return false;
}

void CPylexDoc::DeleteContents() {
  project_.reset();
  optim_.reset();
}

bool CPylexDoc::OnNewDocument() {
  DeleteContents();
  path_.clear();
  project_ = std::make_unique<QUNWallContext>(kNewProjectName);
  optim_ = std::make_unique<CXOptimDoc>();
  project_->SetModified(false);
  return true;
}

bool CPylexDoc::OnOpenDocument(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return Fail("不能读取工程文件 " + path.string() + ": 这是一个文件夹,不是工程文件");
  bool read = false;
  const std::string bytes = ReadAll(path, read);
  if (!read) return Fail("不能读取工程文件 " + path.string() + ": " + std::strerror(errno));
  std::unique_ptr<QUNWallContext> project;
  std::unique_ptr<CXOptimDoc> optim;
  std::string why;
  if (!LoadProjectFile(bytes, project, optim, &why))
    return Fail(std::string(kDamagedProjectMessage) + "\n" + path.string() + ": " + why);
  project_ = std::move(project);
  optim_ = std::move(optim);
  path_ = path;
  error_.clear();
  return true;
}

bool CPylexDoc::SaveBytes(const fs::path& path, const std::string& bytes, int* errorNumber) {
  return toolbase::writeFileAtomic(path, bytes, nullptr, errorNumber);
}

bool CPylexDoc::OnSaveDocument(const fs::path& path) {
  if (!project_) project_ = std::make_unique<QUNWallContext>(kNewProjectName);
  std::string bytes;
  try {
    bytes = StoreProjectFile(*project_, optim_.get());
  } catch (const std::exception& e) {
    return Fail("保存工程文件失败: " + path.string() + ": " + e.what());
  }
  std::error_code ec;
  // The previous file is kept as "<name>.bak" before it is replaced. The new backup replaces the
  // older one only when it is complete; without a backup the previous file is not replaced either.
  if (Settings::s_autoBackup && fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec) {
    const fs::path backup = path.string() + ".bak";
    int e = 0;
    if (!toolbase::copyFileAtomic(path, backup, nullptr, &e))
      return Fail("保存工程文件失败: 不能建立备份文件 " + backup.string() + ": " + std::strerror(e) +
                  "\n工程文件和原有备份均未改动。");
  }
  // The new file gets the old one's permissions, or those a newly created file gets.
  int e = 0;
  if (!SaveBytes(path, bytes, &e))
    return Fail("保存工程文件失败: " + path.string() + ": " + (e ? std::strerror(e) : "写入不完整"));
  project_->SetModified(false);
  path_ = path;
  error_.clear();
  return true;
}

void CPylexDoc::SetModifiedFlag(bool modified) {
  if (project_) project_->SetModified(modified);
}

bool CPylexDoc::IsModified() const { return project_ && project_->GetModified(); }

std::string CPylexDoc::GetTitle() const {
  if (!path_.empty()) return path_.filename().string();
  if (project_ && !project_->GetName().empty()) return project_->GetName();
  return "无标题";
}

bool CPylexDoc::SaveModified() {
  if (!IsModified()) return true;
  const std::string text = "是否保存对 \"" + GetTitle() + "\" 的修改？";
  const int answer = ShowMessage(text, kMbYesNoCancel | kMbIconExclamation);
  if (answer == kIdCancel) return false;
  if (answer != kIdYes) return true;
  if (!path_.empty()) return OnSaveDocument(path_);
  const fs::path chosen = askSaveAsPath ? askSaveAsPath() : fs::path();
  if (chosen.empty()) return false;  // the save was cancelled: so is what asked for it
  return OnSaveDocument(chosen);
}

}  // namespace pylex
