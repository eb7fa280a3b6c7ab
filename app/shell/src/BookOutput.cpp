#include "pylex/BookOutput.h"

#include "pylex/GlobalWinFunc.h"
#include "pylex/Messages.h"
#include "pylex/Office.h"
#include "pylex/ReportTemplates.h"
#include "pylex/Settings.h"
#include "pylex/UserData.h"

#include <calccore/Book.h>
#include <calccore/QUNRTFWriter.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <sketchlib/XPlot.h>
#include <winapi/Folders.h>

#include <algorithm>

namespace pylex {

namespace fs = std::filesystem;

std::vector<QUNWallCheck*> AllCheckPoints(QUNWallContext& project) {
  std::vector<QUNWallCheck*> out;
  for (QUNWallStruct* s = project.GetFirstQUNWallStruct(); s; s = project.GetNextQUNWallStruct(s))
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) out.push_back(c);
  return out;
}

OutputSettings LoadOutputSettings(const Settings& settings, const fs::path& projectFile, const fs::path& programFolder) {
  OutputSettings o;
  o.docType = settings.getInt(kOutputSection, key::kDocType, 0);
  o.outputControl = settings.getInt(kOutputSection, key::kOutputControl, 0);
  o.outputChoice = settings.getInt(kOutputSection, key::kOutputChoice, 0);
  o.refreshToc = settings.getInt(kOutputSection, key::kAutoRefreshToc, 0);
  auto withoutEndSlash = [](std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  // Books belong to the user: beside a project the user keeps, otherwise (a new project, a shipped
  // example opened from the program folder) in the user's home folder, never among the program's
  // files.
  auto programs = [&](const std::string& folder) {
    std::error_code ec;
    const fs::path program = fs::weakly_canonical(programFolder, ec);
    const fs::path f = fs::weakly_canonical(folder, ec);
    if (programFolder.empty() || program.empty()) return false;
    const auto [p, _] = std::mismatch(program.begin(), program.end(), f.begin(), f.end());
    return p == program.end();
  };
  std::string def = projectFile.empty() ? std::string() : withoutEndSlash(GetFolderOfPath(projectFile.string()));
  if (def.empty() || programs(def)) def = withoutEndSlash(winapi::homeFolder().string());
  o.projectFile = projectFile.string();
  // The folder chosen last is offered again to the project it was chosen for; another project's
  // books go beside that project (a folder kept from an older setting names no project: it is
  // offered to none).
  const std::string last = withoutEndSlash(settings.getString(kOutputSection, key::kLastOutFilePath, def));
  const bool same =
      !o.projectFile.empty() && settings.getString(kOutputSection, key::kLastOutProject, "") == o.projectFile;
  o.folder = (same && FolderExists(last) && !programs(last) ? last : def) + "/";
  return o;
}

void SaveOutputSettings(Settings& settings, const OutputSettings& o) {
  settings.writeInt(kOutputSection, key::kDocType, o.docType);
  settings.writeInt(kOutputSection, key::kOutputControl, o.outputControl);
  settings.writeInt(kOutputSection, key::kOutputChoice, o.outputChoice);
  std::string folder = o.folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  settings.writeString(kOutputSection, key::kLastOutFilePath, folder);
  settings.writeString(kOutputSection, key::kLastOutProject, o.projectFile);
  settings.writeInt(kOutputSection, key::kAutoRefreshToc, o.refreshToc);
}

namespace {

// Drawings are vector drawings only while a book is written.
struct EmfOut {
  EmfOut() { XPlot::g_bEmfOut = true; }
  ~EmfOut() { XPlot::g_bEmfOut = false; }
};

}  // namespace

BookResult WriteCalculationBook(QUNWallContext& project, const OutputSettings& output, const Settings& settings,
                                const fs::path& programFolder, QUNGlobalWinFunc& window, bool convert) {
  BookResult result;
  QUNRTFWriter writer;
  writer.SetFullOut(output.outputControl == 0 ? 1 : 0);
  writer.SetDocType(output.docType == 1 ? OUTDOC_DOC : OUTDOC_RTF);
  writer.SetOutStyle(static_cast<std::uint32_t>(output.outputChoice));
  writer.SetOutFile(output.folder);
  // The contents are refreshed by the conversion below, never inside the kernel's writer, so that
  // an interactive caller can run it off the interface thread.
  writer.SetBRefreshDir(0);
  QUNRTFWriter::CheckPointList checks;
  for (QUNWallCheck* c : output.checkPoints) checks.append(c);
  writer.SetCheckPointArray(checks);

  result.setup = SetupReportTemplates(writer, settings, programFolder);
  if (result.setup != 1) {
    result.errors.push_back(TemplateSetupMessage(result.setup));
    ShowMessage(result.errors.back(), kMbIconError);
    return result;
  }
  writer.GetFontString();

  std::vector<calccore::BookResult> books;
  {
    EmfOut emf;
    window.WaitCursor(true);
    try {
      books = calccore::WriteBook(project, writer);
    } catch (const std::exception& e) {
      result.errors.push_back(std::string("计算书输出失败: ") + e.what());
      ShowMessage(result.errors.back(), kMbIconError);
    }
    window.WaitCursor(false);
  }
  for (const calccore::BookResult& b : books) {
    if (b.written) result.books.emplace_back(b.path);
    else if (!b.cancelled) result.errors.push_back(b.error.empty() ? "计算书未能写出: " + b.path : b.error);  // told by the writer
    result.calculationFailed = result.calculationFailed || b.calculationFailed;
  }
  if (output.docType == 1 || output.refreshToc != 0)
    for (const fs::path& p : result.books) result.pending.push_back({p, fs::path(p).replace_extension(".docx")});
  if (convert) {
    for (const std::string& why : ConvertBooks(result.pending)) {
      result.errors.push_back(why);
      ShowMessage(why, kMbIconExclamation);
    }
    result.pending.clear();
  }
  return result;
}

std::vector<std::string> ConvertBooks(const std::vector<BookConversion>& conversions) {
  for (const BookConversion& c : conversions) {
    std::string why;
    if (!ConvertToDocx(c.rtf, c.docx, &why)) return {why};
  }
  return {};
}

}  // namespace pylex
