#pragma once
// The windows of the material and library editors the desktop's commands open.
#include "GridkitWindow.h"

#include <pylexlib/LibraryCommands.h>

#include <wx/dialog.h>
#include <wx/stattext.h>

#include <functional>
#include <memory>
#include <vector>

class CADOEXDatabase;

namespace pylex::lib {

class CLibraryEditorWindow : public wxDialog {
 public:
  // The editor of a desktop command on the database (default: the main database), its table
  // loaded; null for a command that opens no editor.
  static CLibraryEditorWindow* Create(wxWindow* parent, int command, CADOEXDatabase* db = nullptr);
  ~CLibraryEditorWindow() override;

  const LibraryCommand& Command() const { return command_; }
  const std::vector<CGridkitWindow*>& Grids() const { return grids_; }
  wxStaticText* MessageLine() const { return message_; }
  // What the window would do on OK: save (the models' own rule); the window then closes.
  void DoOK();

 private:
  struct Button {
    int id;
    std::string label;
    std::function<bool()> enabled;
    std::function<void()> action;
  };
  CLibraryEditorWindow(wxWindow* parent, const LibraryCommand& command, const std::string& caption, wxSize units);
  void Finish(std::vector<Button> buttons);
  // An editor of one grid: |load| reads the table (false: the window is not made).
  static CLibraryEditorWindow* OneGrid(wxWindow* parent, const LibraryCommand& command, const std::string& caption,
                                       wxSize units, std::shared_ptr<void> model, CGridCtrl& grid,
                                       std::function<std::string()> message, std::vector<Button> buttons,
                                       const std::function<bool()>& load);
  void UpdateMessage();

  const LibraryCommand& command_;
  std::shared_ptr<void> model_;
  std::vector<CGridkitWindow*> grids_;
  wxStaticText* message_ = nullptr;
  std::function<bool()> canOK_;
  std::function<void()> onOK_;
  std::function<std::string()> message_text_;
};

// Runs the command's editor modally. After OK the kernel reads the edited strength table again,
// so the next calculation uses the new values. wxID_OK, wxID_CANCEL, or wxID_NONE when the
// command opens no editor or its table cannot be read.
int RunLibraryCommand(wxWindow* parent, int command, CADOEXDatabase* db = nullptr);

}  // namespace pylex::lib
