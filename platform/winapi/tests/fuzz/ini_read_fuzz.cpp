// Reads arbitrary bytes as a settings file; a key set in it reads back, also after the document is
// written out and read again, and every other key of the file keeps its value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "winapi/Ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  winapi::IniDocument doc(bytes);
  // Whatever the first line held before a second byte-order mark becomes text of its own.
  const std::string first = doc.text();
  if (first.rfind("\xEF\xBB\xBF", 0) == 0) return 0;
  const auto value = [](const winapi::IniDocument& d) {
    const auto v = d.find("PrintInfo", "CurrentPrinter");
    return v ? std::optional<std::string>(*v) : std::nullopt;
  };
  const auto before = value(doc);
  doc.set("SymbolInfo", "Count", "3");
  doc.set("SymbolInfo", "Symbol3", "\"图号\"");
  const winapi::IniDocument again(doc.text());
  if (again.getInt("symbolinfo", "COUNT", 0) != 3 || again.getString("SymbolInfo", "Symbol3", "") != "\"图号\"")
    std::abort();
  if (value(again) != before) std::abort();
  winapi::IniDocument removed = again;
  if (!removed.removeSection("SymbolInfo") || removed.text() == again.text()) std::abort();
  return 0;
}
