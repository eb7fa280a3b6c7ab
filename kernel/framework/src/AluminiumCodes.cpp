/*
 * Looks up an aluminium code's standard number by its IID, maps that number to a table within the
 * standard, and joins both into a source text naming as much as was found.
 */
#include "calccore/AluminiumCodes.h"

#include "calccore/LibraryReads.h"

#include <sketchlib/ADO.h>

#include <exception>

namespace calccore {

// Within a library read scope each code is read once: every member of a project asks for it.
std::string AluminiumCodeName(int code) {
  if (code <= 0 || !g_pDataBase) return {};
  const std::string key = "规范表.标准号:" + std::to_string(code);
  if (std::optional<QZUtil::Value> known = RememberedLookUp(key)) return known->text();
  try {
    CADOEXRecordset rs(g_pDataBase.get());
    std::string name;
    if (rs.Open("SELECT 标准号 FROM 规范表 WHERE IID = ?", {CADOValue(code)}) && !rs.IsEOF()) rs.GetFieldValue(0, name);
    // An empty result is remembered too, but a read that throws is not, so the next call asks the
    // database again.
    RememberLookUp(key, QZUtil::Value::text(name));
    return name;
  } catch (const std::exception&) {
    return {};
  }
}

std::string AluminiumStrengthTable(const std::string& codeName) {
  if (codeName == "JGJ 102-2003") return "表5.2.2";
  if (codeName == "GB 50429-2007") return "表4.3.4";
  return {};
}

std::string AluminiumStrengthSource(int code) {
  std::string source = "铝材强度表";
  const std::string name = AluminiumCodeName(code);
  if (name.empty()) return source;
  source += "，" + name;
  const std::string table = AluminiumStrengthTable(name);
  // GB 50429-2007 gives "铝材强度表，GB 50429-2007 表4.3.4"; a standard without a known table ends after
  // its number.
  if (!table.empty()) source += " " + table;
  return source;
}

}  // namespace calccore
