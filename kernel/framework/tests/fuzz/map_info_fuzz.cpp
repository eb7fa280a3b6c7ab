// Reads arbitrary bytes as a map file (*.zdf) of the plug-in folder and publishes what it read
// into an interpreter, as every new check point does. Each entry is a valid name with a trimmed
// one-line value, and a text value reads back from the interpreter as the file wrote it.
#include <calccore/QUNMapInfo.h>

#include <exprcalc/Interpreter.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path folder = [] {
    const fs::path f = fs::temp_directory_path() / ("map_info_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(f);
    // A file the pattern does not match is never read.
    std::ofstream(f / "site.zdl") << "NOT_A_MAP=1\n";
    return f;
  }();
  std::ofstream(folder / "site.zdf", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  QUNMapInfo info;
  const int count = info.SetInfo(folder.string(), "*.zdf");
  if (count != info.GetCount()) std::abort();
  const bool namesOther = std::string_view(reinterpret_cast<const char*>(data), size).find("NOT_A_MAP") != std::string_view::npos;
  std::map<std::string, std::string> last;
  for (const auto& [name, value] : info.GetEntries()) {
    if ((name == "NOT_A_MAP" && !namesOther) || !QZUtil::CXInterpreter::isValidName(name)) std::abort();
    if (value.find('\n') != std::string::npos) std::abort();
    // Trimmed of what the reader trims, so a value keeps no part of its line end.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (!value.empty() && (blank(value.front()) || blank(value.back()))) std::abort();
    last[name] = value;
  }
  QZUtil::CXInterpreter ip;
  info.Process(&ip);
  for (const auto& [name, value] : last) {
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    const bool number = !value.empty() && end && *end == '\0';
    if (number || !ip.isDefined(name)) continue;
    QZUtil::String read;
    ip.process(name, read);
    if (read.str() != value) std::abort();
  }
  fs::remove(folder / "site.zdf");
  return 0;
}
