#include "pylex/UserData.h"

#include "pylex/Messages.h"

#include <profilelib/LibrarySchema.h>
#include <sketchlib/ADO.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/CrlfWriter.h>
#include <toolbase/SystemError.h>
#include <winapi/Folders.h>

#include <bzlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace pylex {

Folders Folders::Current() { return {winapi::programFolder(), winapi::userDataFolder()}; }

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec);
}

bool FolderExists(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

std::string GetFolderOfPath(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(fs::path(path), ec);
  if (ec || path.empty()) return {};
  std::string s = full.parent_path().string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Decodes every stream of |in| into |out|.
bool Decode(std::FILE* in, std::ostream& out, std::string* error) {
  char unused[BZ_MAX_UNUSED];
  int nUnused = 0;
  bool anyStream = false;
  for (;;) {
    int rc = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&rc, in, 0, 0, nUnused ? unused : nullptr, nUnused);
    if (rc != BZ_OK) {
      if (bz) BZ2_bzReadClose(&rc, bz);
      return Fail(error, "不能打开压缩数据");
    }
    char buffer[5000];
    while (rc == BZ_OK) {
      const int n = BZ2_bzRead(&rc, bz, buffer, sizeof buffer);
      if ((rc == BZ_OK || rc == BZ_STREAM_END) && n > 0 && !out.write(buffer, n)) {
        int ignored = 0;
        BZ2_bzReadClose(&ignored, bz);
        return Fail(error, "写入解压缩文件失败");
      }
    }
    if (rc != BZ_STREAM_END) {
      int ignored = 0;
      BZ2_bzReadClose(&ignored, bz);
      // Bytes that are no bzip2 stream after a complete one end the file.
      if (anyStream && (rc == BZ_DATA_ERROR_MAGIC)) return true;
      const char* why = rc == BZ_DATA_ERROR_MAGIC ? "不是bzip2压缩数据"
                        : rc == BZ_UNEXPECTED_EOF  ? "压缩数据不完整"
                        : rc == BZ_MEM_ERROR       ? "内存不足"
                        : rc == BZ_IO_ERROR        ? "读取压缩文件失败"
                                                   : "压缩数据损坏";
      return Fail(error, why);
    }
    anyStream = true;
    void* rest = nullptr;
    int nRest = 0;
    BZ2_bzReadGetUnused(&rc, bz, &rest, &nRest);
    std::memcpy(unused, rest, static_cast<std::size_t>(nRest));
    nUnused = nRest;
    BZ2_bzReadClose(&rc, bz);
    if (nUnused == 0) {
      const int c = std::fgetc(in);
      if (c == EOF) return true;
      std::ungetc(c, in);
    }
  }
}

}  // namespace

bool DecompressBz2File(const fs::path& path, std::string* error) {
  const fs::path output = fs::path(path).replace_extension();
  File in(std::fopen(path.c_str(), "rb"));
  if (!in) return Fail(error, "不能打开文件 " + path.string());
  // The unpacked file reaches its name only whole: a cut at the first start leaves no partial
  // library that the next start would take for the user's.
  toolbase::AtomicFileStream out(output);
  if (!Decode(in.get(), out, error)) {
    // A write the save refused or failed says why.
    if (std::string why; out.failed(&why) && error) *error = "写入解压缩文件失败: " + why;
    return false;
  }
  std::string why;
  if (!out.commit(&why)) return Fail(error, "写入解压缩文件失败: " + why);
  in.reset();
  std::error_code ec;
  fs::remove(path, ec);
  return true;
}

int UpgradeLibraryFile(const fs::path& library) {
  // The same chain as the CAD toolkit's and Kitstart's; the desktop has no command line: what it
  // prints there is shown when the upgrade failed, so that a refused library says why.
  profilelib::UpgradeOutput out;
  std::string printed;
  out.box = [](const std::string& text) { ShowMessage(text); };
  out.print = [&printed](const std::string& text) { printed += text; };
  if (profilelib::UpgradeLibraryDatabase(library, out)) return 1;
  if (!printed.empty()) ShowMessage("图库文件 " + library.string() + " 不能升级:" + printed, kMbIconError);
  return 0;
}

int PrepareProfileLibrary(int resourceId, const fs::path& library, const Folders& folders) {
  if (FileExists(library)) return UpgradeLibraryFile(library);
  std::error_code ec;
  const fs::path shipped = folders.program / kLibraryFile;
  if (FileExists(shipped)) {
    // Whole or not at all: a start that ends half-way must not leave a part of a library behind.
    int number = 0;
    if (!toolbase::copyFileAtomic(shipped, library, nullptr, &number)) {
      ShowMessage("不能复制图库文件 " + shipped.string() + " 到 " + library.string() + ": " + toolbase::ErrorText(number),
                  kMbIconError);
      return 0;
    }
    return UpgradeLibraryFile(library);
  }
  const fs::path resources = folders.program / kResourceFolder;
  if (FolderExists(resources)) {
    const fs::path resource = resources / "RESOURCEFILE" / std::to_string(resourceId);
    File in(std::fopen(resource.c_str(), "rb"));
    if (!in) {
      ShowMessage("装载资源动态库错误！请联系软件开发商！");
      return 0;
    }
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) bytes.append(buffer, n);
    if (bytes.empty()) return 0;
    const fs::path packed = library.string() + ".bz";
    {
      File out(std::fopen(packed.c_str(), "wb"));
      if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size() || std::fflush(out.get()) != 0) {
        out.reset();
        fs::remove(packed, ec);
        ShowMessage("不能写入文件 " + packed.string());
        return 0;
      }
    }
    std::string why;
    if (!DecompressBz2File(packed, &why)) {
      ShowMessage("解压缩型材库失败: " + why);
      return 0;
    }
    // The unpacked library is upgraded at the next start.
    return 1;
  }
  ShowMessage("找不到资源文件动态库！请联系软件开发商！");
  return 0;
}

bool CopyCommonFiles(const fs::path& mainData, const Folders& folders, std::string* error) {
  if (FileExists(mainData)) return true;
  std::error_code ec;
  for (fs::directory_iterator it(folders.program / kCommonFilesFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) continue;
    const std::string name = it->path().filename().string();
    const bool always = name.find(".LIB") != std::string::npos || name.find(".DLL") != std::string::npos;
    const fs::path target = folders.user / name;
    int number = 0;
    if ((always || !FileExists(target)) && !toolbase::copyFileAtomic(it->path(), target, nullptr, &number)) {
      // The first copy that fails is told: the files copied before it stay (each is whole).
      if (error && error->empty()) *error = "不能复制 " + it->path().string() + " 到 " + target.string() + ": " +
                                            toolbase::ErrorText(number);
    }
  }
  return FileExists(mainData);
}

bool IsCleanUpVerb(std::string_view arg) {
  std::string lower(arg);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "/install" || lower == "/uninstall";
}

bool CleanUpUserCopies(const std::vector<std::string>& args, const Folders& folders) {
  if (args.empty() || !IsCleanUpVerb(args.front())) return false;
  // Only the calling user's own copies: other accounts' folders, and whatever they edited
  // there, are theirs.
  if (!FolderExists(folders.user)) return true;
  std::error_code ec;
  fs::remove(folders.user / kMainDataFile, ec);
  fs::remove(folders.user / "QUN.dll", ec);
  fs::remove(folders.user.parent_path() / "Casemate" / "Casemate.dll", ec);
  return true;
}

}  // namespace pylex
