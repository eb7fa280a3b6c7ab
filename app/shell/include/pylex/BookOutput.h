#pragma once
// Calculation-book output without its dialog: the output settings (kept in the section
// "文档输出控制选项"), the check points in tree order, and writing the book of a project with
// the templates and styles of the settings.
#include <filesystem>
#include <string>
#include <vector>

class QUNWallContext;
class QUNWallCheck;

namespace pylex {

class Settings;
class QUNGlobalWinFunc;

struct OutputSettings {
  int docType = 0;        // 0 RTF, 1 Word document
  int outputControl = 0;  // 0 full, 1 simplified
  int refreshToc = 0;
  int outputChoice = 0;   // 0 one book per check point, 1 grouped, 2 merged layout 2
  std::string folder;     // ends with a separator
  std::vector<QUNWallCheck*> checkPoints;
};

// Every check point of the project: structures in order, their check points in order.
std::vector<QUNWallCheck*> AllCheckPoints(QUNWallContext& project);
// The settings as the dialog opens with them; |projectFile| empty for a project without a file.
OutputSettings LoadOutputSettings(const Settings& settings, const std::filesystem::path& projectFile,
                                  const std::filesystem::path& programFolder);
// What confirming the dialog writes.
void SaveOutputSettings(Settings& settings, const OutputSettings& output);

struct BookResult {
  int setup = 0;                          // the template set-up's result (1 = ready)
  std::vector<std::filesystem::path> books;  // the books written
  std::vector<std::string> errors;        // what went wrong, in order
  bool ok() const { return setup == 1 && !books.empty() && errors.empty(); }
};

// Writes the books of the chosen check points. Word documents are converted from the written
// RTF by LibreOffice; without it the RTF stays and the result says why. Every error has been
// shown to the user once, where it arose, by the time this returns: callers do not show the
// result's errors again.
BookResult WriteCalculationBook(QUNWallContext& project, const OutputSettings& output, const Settings& settings,
                                const std::filesystem::path& programFolder, QUNGlobalWinFunc& window);

}  // namespace pylex
