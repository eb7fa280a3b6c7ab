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
  std::string projectFile;  // the project the books are of (empty: one without a file)
  std::vector<QUNWallCheck*> checkPoints;
};

// Every check point of the project: structures in order, their check points in order.
std::vector<QUNWallCheck*> AllCheckPoints(QUNWallContext& project);
// The settings as the dialog opens with them; |projectFile| empty for a project without a file.
OutputSettings LoadOutputSettings(const Settings& settings, const std::filesystem::path& projectFile,
                                  const std::filesystem::path& programFolder);
// What confirming the dialog writes.
void SaveOutputSettings(Settings& settings, const OutputSettings& output);


// A written book that LibreOffice turns into a Word document with its contents filled in.
struct BookConversion {
  std::filesystem::path rtf;
  std::filesystem::path docx;
};

// Writes the books of the chosen check points. A Word document, or a book whose contents are to
// be refreshed, is converted from the written RTF by LibreOffice (one .docx beside it): here
// when |convert| is set, otherwise left in |pending| for the caller to run off the interface
// thread (ConvertBooks). Without LibreOffice the RTF stays and the errors say why.
struct BookResult {
  int setup = 0;                          // the template set-up's result (1 = ready)
  std::vector<std::filesystem::path> books;  // the books written
  std::vector<std::string> errors;        // what went wrong, in order
  std::vector<BookConversion> pending;    // conversions left to the caller
  bool calculationFailed = false;         // a book was not written: its calculation failed
  bool ok() const { return setup == 1 && !books.empty() && errors.empty(); }
};

// Every error of writing (and, with |convert|, of converting) has been shown to the user once,
// where it arose, by the time this returns: callers do not show the result's errors again.
BookResult WriteCalculationBook(QUNWallContext& project, const OutputSettings& output, const Settings& settings,
                                const std::filesystem::path& programFolder, QUNGlobalWinFunc& window,
                                bool convert = true);
// Runs the conversions in order and answers what went wrong (empty when all were made). Touches
// neither the kernel nor any window, so it may run on a worker thread; stops at the first failure.
std::vector<std::string> ConvertBooks(const std::vector<BookConversion>& conversions);

}  // namespace pylex
