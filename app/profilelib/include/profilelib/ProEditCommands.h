#pragma once
// The library manager's commands without a window: which are enabled for what is selected, the
// word the item buttons carry, and the two insertion options kept in the host's profile.
#include <string>

#include <winapi/Profile.h>

namespace profilelib {

enum class ProEditCommand {
  AddFolder = 32775,
  AddItem = 32776,
  DeleteFolder = 32777,
  DeleteItem = 32778,
  EditFolder = 32779,
  EditItem = 32780,
  InsertIntoCad = 32790,
  InsertAsBlock = 32792,
  BatchAdd = 32795,
  ExitAfterInsert = 32797,
  ServerLibrary = 249,
};

// What the manager has selected when it asks.
struct ProEditSelection {
  int folder = -1;               // the selected folder, -1 for none
  bool folderHasChildren = false;
  int folderCandel = 0;
  std::string topFolderName;     // the name of the selected folder's top folder
  int listCount = 0;             // entries the thumbnail list holds
  int selectedItems = 0;
};

inline constexpr const char* kProEditSection = "Dlg_PLidEdit";

class ProEditCommands {
 public:
  // Reads the options (InsertAsBlock and ExitDialogAfterInsert default to on); the server
  // library is never open, so its setting is written back as 0.
  explicit ProEditCommands(winapi::Profile profile);

  bool Enabled(ProEditCommand command, const ProEditSelection& s) const;
  // The marked state of the two options.
  bool Checked(ProEditCommand command) const;
  // Flips an option and writes it at once.
  void Toggle(ProEditCommand command);

  // Menu text, tool bar text (for the item buttons with the top folder's word) and prompt.
  static std::string MenuText(ProEditCommand command);
  static std::string ButtonText(ProEditCommand command, const std::string& topFolderName);
  static std::string Prompt(ProEditCommand command);

 private:
  winapi::Profile profile_;
  bool insertAsBlock_;
  bool exitAfterInsert_;
};

}  // namespace profilelib
