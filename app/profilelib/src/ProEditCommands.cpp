/*
 * Decides which library commands are enabled or checked and supplies their menu, button and prompt
 * texts. The two check marks are flags kept here, loaded from the profile on construction and
 * written back as each is toggled. Enabling works only from the selection handed in and remembers
 * nothing between calls, so a caller has to ask again after the selection changes. Nothing here
 * carries out a command beyond flipping those two flags.
 */
#include "profilelib/ProEditCommands.h"

#include "profilelib/LibraryBrowser.h"

namespace profilelib {

// Both flags are on when the profile has no entry, since the default is 1; any stored number other
// than 0 also counts as on.
ProEditCommands::ProEditCommands(winapi::Profile profile) : profile_(std::move(profile)) {
  insertAsBlock_ = profile_.getInt(kProEditSection, "InsertAsBlock", 1) != 0;
  exitAfterInsert_ = profile_.getInt(kProEditSection, "ExitDialogAfterInsert", 1) != 0;
  // Reset to 0 on every construction whatever was stored, in step with Enabled(), which refuses
  // ServerLibrary for any selection.
  profile_.writeInt(kProEditSection, "UseServerDrawingLibrary", 0);
}

// Folder numbers count from 0, so a negative one means that no folder is selected.
bool ProEditCommands::Enabled(ProEditCommand c, const ProEditSelection& s) const {
  const bool folder = s.folder >= 0;
  switch (c) {
    case ProEditCommand::AddFolder:
    case ProEditCommand::EditFolder:
    case ProEditCommand::AddItem:
      return folder;
    case ProEditCommand::DeleteFolder:
      // All four conditions must hold: a folder with folderCandel 1 and no subfolders still cannot
      // be deleted while listCount is 1.
      return folder && !s.folderHasChildren && s.listCount == 0 && s.folderCandel != 0;
    case ProEditCommand::EditItem:
    case ProEditCommand::DeleteItem:
    case ProEditCommand::InsertIntoCad:
      return s.selectedItems > 0;
    case ProEditCommand::BatchAdd:
      // The word may stand anywhere in the top folder's name: 图形目录 enables the command, 型材目录 does
      // not.
      return folder && s.topFolderName.find("图形") != std::string::npos;
    case ProEditCommand::InsertAsBlock:
    case ProEditCommand::ExitAfterInsert:
      return true;
    case ProEditCommand::ServerLibrary:
      return false;
  }
  // Reached only by a value that has no case above.
  return false;
}

bool ProEditCommands::Checked(ProEditCommand c) const {
  if (c == ProEditCommand::InsertAsBlock) return insertAsBlock_;
  if (c == ProEditCommand::ExitAfterInsert) return exitAfterInsert_;
  return false;
}

// The flag flips first and its new value is stored at once as 1 or 0, the form the constructor
// reads back. Other commands change nothing.
void ProEditCommands::Toggle(ProEditCommand c) {
  if (c == ProEditCommand::InsertAsBlock) {
    insertAsBlock_ = !insertAsBlock_;
    profile_.writeInt(kProEditSection, "InsertAsBlock", insertAsBlock_ ? 1 : 0);
  } else if (c == ProEditCommand::ExitAfterInsert) {
    exitAfterInsert_ = !exitAfterInsert_;
    profile_.writeInt(kProEditSection, "ExitDialogAfterInsert", exitAfterInsert_ ? 1 : 0);
  }
}

std::string ProEditCommands::MenuText(ProEditCommand c) {
  switch (c) {
    case ProEditCommand::AddFolder: return "增加目录";
    case ProEditCommand::AddItem: return "增加型材";
    case ProEditCommand::DeleteFolder: return "删除目录";
    case ProEditCommand::DeleteItem: return "删除型材";
    case ProEditCommand::EditFolder: return "编辑目录";
    case ProEditCommand::EditItem: return "编辑型材";
    case ProEditCommand::InsertIntoCad: return "插入到CAD";
    case ProEditCommand::InsertAsBlock: return "图块方式";
    case ProEditCommand::BatchAdd: return "批量增加";
    case ProEditCommand::ExitAfterInsert: return "插入后退出";
    case ProEditCommand::ServerLibrary: return "服务器图库";
  }
  return {};
}

// Only the add, edit and delete labels take the top folder's word. InsertIntoCad and BatchAdd have
// button texts that differ from the menu's, and the rest fall through to MenuText().
std::string ProEditCommands::ButtonText(ProEditCommand c, const std::string& topFolderName) {
  // Until a folder is selected the item buttons read as the menu does.
  const std::string word = topFolderName.empty() ? "型材" : TopFolderWord(topFolderName);
  switch (c) {
    case ProEditCommand::AddItem: return "增加" + word;
    case ProEditCommand::EditItem: return "编辑" + word;
    case ProEditCommand::DeleteItem: return "删除" + word;
    case ProEditCommand::InsertIntoCad: return "插入CAD";
    case ProEditCommand::BatchAdd: return "成批增加";
    default: return MenuText(c);
  }
}

std::string ProEditCommands::Prompt(ProEditCommand c) {
  switch (c) {
    case ProEditCommand::AddFolder: return "在当前目录下面增加目录";
    case ProEditCommand::AddItem: return "在当前目录下增加型材";
    case ProEditCommand::DeleteFolder: return "删除当前选定目录";
    case ProEditCommand::DeleteItem: return "删除当前选定型材";
    case ProEditCommand::EditFolder: return "编辑当前目录";
    case ProEditCommand::EditItem: return "编辑当前型材";
    case ProEditCommand::InsertIntoCad: return "插入图形到CAD中";
    case ProEditCommand::InsertAsBlock: return "图块方式插入";
    case ProEditCommand::BatchAdd: return "批量填加图形到图库";
    case ProEditCommand::ExitAfterInsert: return "插入图形后退出对话框";
    case ProEditCommand::ServerLibrary: return "使用服务器图库";
  }
  return {};
}

}  // namespace profilelib
