#pragma once
// Map information: site values kept in "*.zdf" files of the plug-in folder, pushed into every
// new check point's interpreter. A file holds lines "name=value"; a value that reads as a
// number is published as a number, any other as a quoted text; lines starting with '#' and
// lines without a valid name are ignored.
#include <string>
#include <utility>
#include <vector>

namespace QZUtil {
class interpreterIface;
}

class QUNMapInfo {
 public:
  // Reads every file of the folder matching the pattern ('*' and '?'); returns the entries read.
  int SetInfo(const std::string& folder, const std::string& pattern);
  void Process(QZUtil::interpreterIface* ip) const;
  void ClearInfo() { m_entries.clear(); }
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // The (name, value text) pairs read, in file and line order.
  const std::vector<std::pair<std::string, std::string>>& GetEntries() const { return m_entries; }

 private:
  std::vector<std::pair<std::string, std::string>> m_entries;
};
