#include "pylex/BookOutput.h"

#include "pylex/GlobalWinFunc.h"
#include "pylex/Messages.h"
#include "pylex/Office.h"
#include "pylex/ReportTemplates.h"
#include "pylex/Settings.h"
#include "pylex/UserData.h"

#include <calccore/QUNRTFWriter.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <sketchlib/XPlot.h>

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
  auto trimmed = [](std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  const std::string def =
      trimmed(projectFile.empty() ? programFolder.string() : GetFolderOfPath(projectFile.string()));
  const std::string last = trimmed(settings.getString(kOutputSection, key::kLastOutFilePath, def));
  o.folder = (FolderExists(last) ? last : def) + "/";
  return o;
}

void SaveOutputSettings(Settings& settings, const OutputSettings& o) {
  settings.writeInt(kOutputSection, key::kDocType, o.docType);
  settings.writeInt(kOutputSection, key::kOutputControl, o.outputControl);
  settings.writeInt(kOutputSection, key::kOutputChoice, o.outputChoice);
  std::string folder = o.folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  settings.writeString(kOutputSection, key::kLastOutFilePath, folder);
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
                                const fs::path& programFolder, QUNGlobalWinFunc& window) {
  BookResult result;
  QUNRTFWriter writer;
  writer.SetFullOut(output.outputControl == 0 ? 1 : 0);
  writer.SetDocType(output.docType == 1 ? OUTDOC_DOC : OUTDOC_RTF);
  writer.SetOutStyle(static_cast<std::uint32_t>(output.outputChoice));
  writer.SetOutFile(output.folder);
  writer.SetBRefreshDir(output.refreshToc);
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

  // The kernel reports through the callback object: note the books it was told to write and
  // every warning it gave, and pass both on.
  auto previousAsk = window.onAskReportFileName;
  auto previousMessage = window.onMessage;
  window.onAskReportFileName = [&](const std::string& title, const std::string& proposed) {
    std::string chosen = previousAsk ? previousAsk(title, proposed) : proposed;
    if (!chosen.empty()) result.books.emplace_back(chosen);
    return chosen;
  };
  window.onMessage = [&](const std::string& text, unsigned type) {
    if ((type & 0xF0) == kMbIconError || (type & 0xF0) == kMbIconExclamation) result.errors.push_back(text);
    if (previousMessage) return previousMessage(text, type);
    std::fprintf(stderr, "%s\n", text.c_str());
    return static_cast<int>(kIdOk);
  };
  {
    EmfOut emf;
    window.WaitCursor(true);
    try {
      project.WriteRTF(writer);
    } catch (const std::exception& e) {
      result.errors.push_back(std::string("计算书输出失败: ") + e.what());
    }
    window.WaitCursor(false);
  }
  window.onAskReportFileName = previousAsk;
  window.onMessage = previousMessage;

  // A book the kernel was asked about but that is not there was not written.
  std::vector<fs::path> written;
  for (const fs::path& p : result.books) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) written.push_back(p);
    else result.errors.push_back("计算书未能写出: " + p.string());
  }
  result.books = written;
  if (output.docType == 1) {
    for (const fs::path& p : result.books) {
      std::string why;
      if (!ConvertToDocx(p, fs::path(p).replace_extension(".docx"), &why)) {
        result.errors.push_back(why);
        ShowMessage(why, kMbIconExclamation);
        break;
      }
    }
  }
  return result;
}

}  // namespace pylex
