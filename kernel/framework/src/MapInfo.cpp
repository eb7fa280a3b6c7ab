/*
 * Fills a list of name and value pairs from the "name = value" lines of the matching files in a
 * folder, then defines each pair in an interpreter. SetInfo replaces the earlier entries; Process
 * can then be run on any number of interpreters.
 */
#include "calccore/QUNMapInfo.h"

#include "calccore/Statement.h"

#include <exprcalc/Interpreter.h>
#include <toolbase/Trim.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace {
bool Matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  // The star either matches nothing more or swallows one character and is tried again.
  if (*pattern == '*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && Matches(pattern + 1, name + 1);
}

}  // namespace

int QUNMapInfo::SetInfo(const std::string& folder, const std::string& pattern) {
  m_entries.clear();
  std::error_code ec;
  // The set sorts the paths, so the order of entries does not depend on the directory listing.
  std::set<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_regular_file(ec) && Matches(pattern.c_str(), e.path().filename().string().c_str())) files.insert(e.path());
  for (const auto& f : files) {
    std::ifstream in(f);
    std::string line;
    while (std::getline(in, line)) {
      line = toolbase::Trim(std::move(line));
      if (line.empty() || line[0] == '#') continue;
      // The first '=' splits the line: "a = b=c" gives name "a" and value "b=c".
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string name(toolbase::Trim(std::string_view(line).substr(0, eq)));
      if (!QZUtil::CXInterpreter::isValidName(name)) continue;
      m_entries.emplace_back(std::move(name), toolbase::Trim(std::string_view(line).substr(eq + 1)));
    }
  }
  return GetCount();
}

void QUNMapInfo::Process(QZUtil::interpreterIface* ip) const {
  if (!ip) return;
  for (const auto& [name, value] : m_entries) {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // The whole value must parse: "12" becomes a number, "12mm" a text.
    const bool isNumber = !value.empty() && end && *end == '\0';
    try {
      ip->define(isNumber ? calccore::AssignExactNumber(name, number) : calccore::AssignText(name, value));
    } catch (const std::exception&) {
    }
  }
}
