#pragma once
// The toolkit's library manager window: a frame with the menu "图库编辑", a bar of text buttons,
// the folder tree on the left, the thumbnails of the selected folder above and the selected
// drawing's remark and section properties below, and a status bar with the commands' prompts.
// PROEDIT runs it modally over the host's window (ModalFrame.h); closing it ends that run.
#include <string>

#include <wx/splitter.h>
#include <wx/wx.h>

#include <profilelib/ProEditCommands.h>

#include "LibraryViews.h"
#include "NewRichEditCtrl.h"

namespace profilelib {

inline constexpr const char* kProEditTitle = "卢摩拉图库管理工具";

class CProEditFrame : public wxFrame {
 public:
  // |profile| keeps the insertion options (the host's application profile).
  CProEditFrame(wxWindow* parent, const std::string& library, winapi::Profile profile);
  ~CProEditFrame() override;

  bool IsOpen() const { return panel_->IsOpen(); }
  const std::string& OpenError() const { return error_; }
  LibraryPanel& Panel() { return *panel_; }
  linewright::richedit::CNewRichEditView* Info() const { return info_; }
  // The status bar's prompt pane.
  wxString Prompt() const { return GetStatusBar()->GetStatusText(0); }
  wxWindow* Button(ProEditCommand c) const { return FindWindow(WindowId(c)); }
  // Window ids stay below the toolkit's limit; the commands keep their numbers.
  static int WindowId(ProEditCommand c) {
    const int n = static_cast<int>(c);
    return n > 30000 ? n - 30000 : n;
  }
  ProEditSelection Selection();
  // The menu item of a command; null for a command the menu does not carry.
  wxMenuItem* MenuItem(ProEditCommand c) const { return GetMenuBar()->FindItem(WindowId(c)); }
  // Runs a command as its button does.
  void Run(ProEditCommand c);
  // Carries out the commands that work on the drawing (adding items, inserting one, adding a disk
  // folder's drawings); the host's module sets it.
  std::function<void(ProEditCommand, const ProEditSelection&)> onDrawingCommand;
  bool Checked(ProEditCommand c) const { return commands_.Checked(c); }
  // Opens the remark dialog of the item, the thermal-break one for a composite, as a double click
  // on its thumbnail does; the information view then shows the item again.
  void EditRemark(int item);
  // Recomputes a composite's effective properties for the length entered in its remark dialog;
  // the host's module sets it (the section calculation lives there).
  std::function<void(int item, double length)> onCompositeLength;

 private:
  void OnClose(wxCloseEvent& e);  // ends the modal run
  void OnDblClk(wxListEvent& e);  // a thumbnail's remark dialog
  // The folder selected in the tree shows in the list.
  void OnSelChanged(wxTreeEvent& e);
  // The two insertion options, flipped and written to the profile at once.
  void OnToggleInsertAsBlock() { commands_.Toggle(ProEditCommand::InsertAsBlock); }
  void OnToggleExitAfterInsert() { commands_.Toggle(ProEditCommand::ExitAfterInsert); }

  std::unique_ptr<LibraryPanel> panel_;
  linewright::richedit::CNewRichEditView* info_;
  std::string error_;
  ProEditCommands commands_;
};

}  // namespace profilelib
