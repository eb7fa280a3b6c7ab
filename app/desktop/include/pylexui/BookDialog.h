#pragma once
// The output settings dialog "输出设置对话框" without its window: the document type, the level
// of detail, how check points make documents, the output folder, and the project's check points
// in a check-box tree, all ticked when it opens. Confirming writes the choices back to the
// settings and hands the ticked check points over in tree order.
#include <filesystem>
#include <string>

#include <pylex/BookOutput.h>

#include "pylexui/TreeModel.h"

class QUNWallContext;

namespace pylex {

class Settings;

enum BookControl : int {
  kDocDoc = 1070, kDocRtf = 1071, kFullOutput = 1072, kSimpleOutput = 1073, kChoiceSingle = 1074,
  kChoiceMerged = 1075, kChoiceMerged2 = 1076, kBrowseFolder = 1065, kFolderLabel = 1066, kBookTree = 1067,
  kRefreshToc = 1157,
};

class CDocTypeControlDlg {
 public:
  // |projectFile| is empty for a project without a file.
  CDocTypeControlDlg(Settings& settings, QUNWallContext* project, const std::filesystem::path& projectFile,
                     const std::filesystem::path& programFolder);

  int docType = 0;        // 0 RTF, 1 DOC
  int outputControl = 0;  // 0 full, 1 simplified
  int refreshToc = 0;
  // 0 one document per check point, 2 merged in the second form; 1 is offered but disabled.
  int OutputChoice() const { return outputChoice_; }
  bool SetOutputChoice(int choice);
  static bool IsChoiceEnabled(int choice) { return choice != 1; }

  // The folder shown in the label (no trailing separator); the browser's answer replaces it.
  const std::string& Folder() const { return folder_; }
  void SetFolder(const std::string& folder);

  CXTreeModel& Tree() { return tree_; }
  bool IsOkEnabled() const;
  // Writes the settings and fills the record; false (nothing written) while OK is disabled.
  bool OnOK();
  const OutputSettings& GetOutputSettings() const { return output_; }

 private:
  Settings& settings_;
  CXTreeModel tree_;
  int outputChoice_ = 0;
  std::string folder_;
  std::string projectFile_;  // whose books: the folder chosen is offered to this project again
  OutputSettings output_;
};

}  // namespace pylex
