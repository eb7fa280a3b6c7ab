#include "pylex/Office.h"

#include <toolbase/AtomicFile.h>
#include <toolbase/SystemError.h>
#include <winapi/Folders.h>
#include <winapi/Process.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string_view>
#include <unistd.h>

namespace pylex {

namespace fs = std::filesystem;

fs::path FindOffice() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/usr/local/bin";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const fs::path dir(std::string(rest.substr(0, colon)));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;
    for (const char* name : {"soffice", "libreoffice"}) {
      const fs::path p = dir / name;
      if (::access(p.c_str(), X_OK) == 0) return p;
    }
  }
  return {};
}

fs::path FindBookConverter() {
  // Beside this library in the program folder, wherever the running program lives.
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&FindBookConverter), &info) == 0 || !info.dli_fname) return {};
  std::error_code ec;
  const fs::path script = fs::absolute(fs::path(info.dli_fname), ec).parent_path() / "Support" / "bookconvert.py";
  return fs::is_regular_file(script, ec) ? script : fs::path();
}

fs::path FindUnoPython() {
  // Debian's python3-uno belongs to the system's interpreter, not to one earlier on the PATH.
  for (const char* p : {"/usr/bin/python3", "/usr/local/bin/python3"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

bool IsOpenInOffice(const fs::path& document) {
  std::error_code ec;
  return fs::exists(document.parent_path() / (".~lock." + document.filename().string() + "#"), ec);
}

bool ConvertToDocx(const fs::path& rtf, const fs::path& docx, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const fs::path office = FindOffice();
  if (office.empty()) return fail(kNeedOfficeMessage);
  if (IsOpenInOffice(docx)) return fail("文档 " + docx.string() + " 正在被打开,请关闭后再输出");
  // Refused before LibreOffice runs: a document that may not be replaced stays as it is.
  if (const int refused = toolbase::SaveRefusal(docx))
    return fail("不能写入文档 " + docx.string() + ": " + toolbase::ErrorText(refused));
  std::error_code ec;
  fs::path work = fs::temp_directory_path(ec) / ("pylex-docx-" + std::to_string(::getpid()));
  fs::remove_all(work, ec);
  if (!fs::create_directories(work, ec)) return fail("不能创建临时目录 " + work.string());
  const fs::path script = FindBookConverter();
  const fs::path python = FindUnoPython();
  if (script.empty() || python.empty()) {
    fs::remove_all(work, ec);
    return fail(kNeedUnoMessage);
  }
  std::string why;
  // A private profile folder, so a running LibreOffice of the user is neither needed nor used.
  // The converter updates the contents and the page fields before it saves.
  const fs::path made = work / (rtf.stem().string() + ".docx");
  const int rc = winapi::runProgram(python, {script.string(), office.string(), rtf.string(), made.string(),
                                             (work / "profile").string()},
                                    &why);
  if (rc == 3) {
    fs::remove_all(work, ec);
    return fail(kNeedUnoMessage);
  }
  // The document is made in a temporary folder, likely on another file system than the book.
  const bool converted = rc == 0 && fs::is_regular_file(made, ec);
  int number = 0;
  const bool ok = converted && toolbase::copyFileAtomic(made, docx, nullptr, &number);
  fs::remove_all(work, ec);
  if (converted && !ok) return fail("不能写入文档 " + docx.string() + ": " + toolbase::ErrorText(number));
  if (!ok) return fail("LibreOffice 转换文档失败: " + rtf.string() + (why.empty() ? "" : ": " + why));
  return true;
}

}  // namespace pylex
