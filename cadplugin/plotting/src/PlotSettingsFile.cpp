/*
 * Reads the plot settings from an ini file into parallel lists, corrects the device names against
 * the host's and writes everything back. Entry i of each list belongs to the same frame symbol, so
 * an entry is added to all of them or to none. The order is read, validate, write: a file that was
 * missing at construction is neither read nor written, and one that read only in part is not
 * written, so a damaged symbol list is not replaced by a shorter one.
 */
#include "PlotSettingsFile.h"

#include "arx/AcDbPlot.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "arx/AcDb.h"
#include "arx/AcEdModule.h"
#include "winapi/Folders.h"
#include "toolbase/Trim.h"

namespace linewright {

namespace {

constexpr const char* kSymbols = "SymbolInfo";

// A symbol may stand in quotes in the file.
std::string unquoted(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return std::string(s);
}

// The entries in the file are numbered from 1, so the first symbol is "Symbol1", while the lists
// count from 0.
std::string key(const char* word, int i) { return word + std::to_string(i); }

bool sameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast is needed because tolower is undefined for negative values, which the bytes
           // of non-English names can have as plain char.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

CRWPlotIni::CRWPlotIni() : CRWPlotIni((winapi::userDataFolder() / "linewright.ini").string()) {}

CRWPlotIni::CRWPlotIni(const std::string& path) : m_ini(path) {
  std::error_code ec;
  // With the error code the check does not throw; a path that cannot be examined counts as
  // missing. The answer is kept, so a file created later is not noticed by this object.
  m_missing = !std::filesystem::exists(path, ec);
  if (m_missing) arxMessageBox("找不到设置文件!", "", kArxMbOk | kArxMbIconError);
}

bool CRWPlotIni::read() {
  if (m_missing) return false;
  // The lists are emptied first, as a second read would otherwise append to the entries of the
  // first.
  distances.clear();
  orientations.clear();
  xrefs.clear();
  symbols.clear();
  drawingNumberKeys.clear();
  drawingNameKeys.clear();
  // The file is read once: thousands of symbols are thousands of keys.
  const winapi::IniDocument ini = m_ini.read();
  printer = toolbase::Trim(ini.getString("PrintInfo", "CurrentPrinter", ""));
  styleTable = toolbase::Trim(ini.getString("PlotStyleTable", "CurrentCTBFile", "acad.ctb"));
  epsilon = ini.getDouble("PointCoinControl", "Epsilon", 0.00001);
  boardFormat = ini.getString("BoardParserControl", "BoardFormatInfo", "长x宽(编号)");
  count = ini.getInt(kSymbols, "Count", 0);
  // Set before the loop and cleared only after its last entry, so that either early return below
  // leaves write() without effect.
  m_incomplete = true;
  for (int i = 1; i <= count; ++i) {
    const std::string symbol = unquoted(ini.getString(kSymbols, key("Symbol", i), ""));
    if (symbol.empty()) return false;
    const double dist = ini.getDouble(kSymbols, key("Dist", i), 0);
    // A distance that is absent reads as 0 too, so each symbol must have one of its own.
    if (dist == 0) return false;
    symbols.push_back(symbol);
    distances.push_back(dist);
    orientations.push_back(ini.getBool(kSymbols, key("Orient", i), false));
    drawingNumberKeys.push_back(ini.getString(kSymbols, key("DrawingNumber", i), ""));
    drawingNameKeys.push_back(ini.getString(kSymbols, key("DrawingName", i), ""));
    xrefs.push_back(ini.getBool(kSymbols, key("XREF", i), false));
  }
  m_incomplete = false;
  return true;
}

void CRWPlotIni::write() {
  if (m_missing || m_incomplete) return;
  // Read once, changed in memory, written once.
  winapi::IniDocument ini = m_ini.read();
  using winapi::CIni;
  ini.set("PrintInfo", "CurrentPrinter", printer);
  ini.set("PlotStyleTable", "CurrentCTBFile", styleTable);
  ini.set("PointCoinControl", "Epsilon", CIni::formatDouble(epsilon));
  ini.set("BoardParserControl", "BoardFormatInfo", boardFormat);
  // The section is built anew: when the count falls from 5 to 3, the keys numbered 4 and 5 would
  // otherwise remain in the file.
  ini.removeSection(kSymbols);
  ini.set(kSymbols, "Count", CIni::formatInt(count));
  // A list shorter than the count gives the default and is not read past its end.
  const auto at = [](const auto& list, int i, auto def) { return size_t(i) < list.size() ? list[size_t(i)] : def; };
  for (int i = 0; i < count; ++i) {
    const int n = i + 1;
    // The quotes that read() takes off are put back.
    ini.set(kSymbols, key("Symbol", n), "\"" + at(symbols, i, std::string()) + "\"");
    ini.set(kSymbols, key("Dist", n), CIni::formatDouble(at(distances, i, 0.0)));
    ini.set(kSymbols, key("Orient", n), CIni::formatBool(at(orientations, i, false)));
    ini.set(kSymbols, key("DrawingName", n), at(drawingNameKeys, i, std::string()));
    ini.set(kSymbols, key("DrawingNumber", n), at(drawingNumberKeys, i, std::string()));
    ini.set(kSymbols, key("XREF", n), CIni::formatBool(at(xrefs, i, false)));
  }
  m_ini.write(ini);
}

void CRWPlotIni::ValidateWithHost() {
  auto* validator = acdbHostApplicationServices()->plotSettingsValidator();
  std::vector<std::string> devices, styleTables;
  validator->refreshLists(nullptr);
  validator->plotDeviceList(devices);
  validator->plotStyleSheetList(styleTables);
  ValidatePlotDevice(devices, styleTables);
}

void CRWPlotIni::ValidatePlotDevice(const std::vector<std::string>& devices,
                                          const std::vector<std::string>& styleTables) {
  // The printer must match exactly, or it is cleared; one already empty is left so.
  if (!printer.empty() && std::find(devices.begin(), devices.end(), printer) == devices.end()) printer.clear();
  // Style tables are compared without case, so "ACAD.CTB" is found as "acad.ctb" and keeps its own
  // spelling; an unknown one falls back to the default table.
  if (std::none_of(styleTables.begin(), styleTables.end(), [&](const std::string& s) { return sameNoCase(s, styleTable); }))
    styleTable = "acad.ctb";
}

bool CRWPlotIni::FindSymbol(const std::string& text, int& index) const {
  // The text must equal the symbol in full, case included. Of two equal symbols the first is
  // found, and without a match `index` keeps its value.
  const auto it = std::find(symbols.begin(), symbols.end(), text);
  if (it == symbols.end()) return false;
  index = int(it - symbols.begin());
  return true;
}

bool CRWPlotIni::ParseRegion(const std::string& text, AcGeVector3d& offset, AcGeVector3d& size) {
  if (text.empty()) return false;
  std::vector<double> v;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // For the last piece `comma` is npos and the length is far too large, which substr cuts to the
    // end of the text. A piece that is no number reads as 0.
    v.push_back(std::strtod(text.substr(start, comma - start).c_str(), nullptr));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Exactly four pieces are wanted: "10,20,420,297" gives the offset (10, 20) and the size (420,
  // 297). With another count both results stay untouched.
  if (v.size() != 4) return false;
  offset = AcGeVector3d(v[0], v[1], 0);
  size = AcGeVector3d(v[2], v[3], 0);
  return true;
}

}  // namespace linewright
