// The main window's application commands: the recent files, the print set-up, the about box,
// the windows list and the help button.
#include "PylexWindows.h"

#include <wx/filename.h>
#include <wx/html/htmlwin.h>

#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextprint.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace pylex {

namespace {

// Reads the bytes as UTF-8 whatever the locale, which the Chinese texts here need; bytes that are
// not valid UTF-8 give an empty string.
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
constexpr int Wx(int command) { return WxId(command); }

// The key by which openFile finds its frame again: creation and lookup must use the same name, or
// each call would open another window.
constexpr const char* kHelpWindowName = "pylex_help";

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent, const std::filesystem::path& programFolder)
    : wxDialog(parent, wxID_ANY, W("关于 Pylex")) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* name = new wxStaticText(this, wxID_ANY, "Pylex");
  name->SetFont(wxFont(wxFontInfo(18).Bold()));
  sizer->Add(name, 0, wxALL | wxALIGN_CENTRE, 10);
  sizer->Add(new wxStaticText(this, wxID_ANY, W(kAboutText)), 0, wxLEFT | wxRIGHT | wxALIGN_CENTRE, 16);
  const wxString guide = wxString("file://") + W((programFolder / kHelpDocument).string());
  link_ = new wxHyperlinkCtrl(this, 1041, W("用户指南"), guide);
  sizer->Add(link_, 0, wxALL | wxALIGN_CENTRE, 10);
  sizer->Add(new wxButton(this, wxID_OK, W("确定")), 0, wxALL | wxALIGN_CENTRE, 8);
  SetSizerAndFit(sizer);
  SetIcon(wxArtProvider::GetIcon(wxART_INFORMATION, wxART_FRAME_ICON));
  CentreOnParent();
}

CWindowsDialog::CWindowsDialog(CMainWindow* frame) : wxDialog(frame, wxID_ANY, W("窗口")), frame_(frame) {
  list_ = new wxListBox(this, 1);
  wxAuiPaneInfoArray& panes = frame_->Manager().GetAllPanes();
  for (std::size_t i = 0; i < panes.GetCount(); ++i) {
    // A pane left out here enters neither names_ nor the list, so a row number is also an index
    // into names_. Activate relies on that.
    if (!frame_->PaneReachable(panes[i].name)) continue;
    names_.push_back(panes[i].name);
    list_->Append(panes[i].caption + (panes[i].IsShown() ? wxString() : W(" (隐藏)")));
  }
  // An empty list has no row 0 to select.
  if (!names_.empty()) list_->SetSelection(0);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, wxID_APPLY, W("激活(&A)")), 0, wxALL, 4);
  row->Add(new wxButton(this, wxID_CANCEL, W("关闭")), 0, wxALL, 4);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(list_, 1, wxEXPAND | wxALL, 6);
  sizer->Add(row, 0, wxALIGN_RIGHT);
  SetSizer(sizer);
  SetSize(wxSize(320, 280));
  // EndModal is valid only while the dialog runs modally, so a modeless one is hidden instead. The
  // dialog closes even when no row was selected.
  auto activate = [this](wxCommandEvent&) {
    Activate(list_->GetSelection());
    if (IsModal()) EndModal(wxID_OK);
    else Hide();
  };
  Bind(wxEVT_BUTTON, activate, wxID_APPLY);
  list_->Bind(wxEVT_LISTBOX_DCLICK, activate);
  CentreOnParent();
}

// Takes a row number of the list; wxNOT_FOUND (-1) from an empty selection fails the range check.
// The pane is looked up afresh by its name, and one no longer managed comes back not IsOk.
void CWindowsDialog::Activate(int index) {
  if (index < 0 || index >= static_cast<int>(names_.size())) return;
  wxAuiPaneInfo& pane = frame_->Manager().GetPane(names_[static_cast<std::size_t>(index)]);
  if (!pane.IsOk()) return;
  pane.Show();
  // Show only marks the pane; Update lays the window out, and has to come before SetFocus because
  // a hidden window cannot take the focus.
  frame_->Manager().Update();
  if (pane.window) pane.window->SetFocus();
}

// Needs model_, workspace_ and the menu bar with its exit command in place. app_ is made first,
// since the recent file menu filled at the end reads its list from it.
void CMainWindow::InstallShellCommands() {
  app_ = std::make_unique<CMSDIWinApp>(*model_, settings_);
  app_->onDocumentChanged = [this] { AfterDocumentChange(); };
  CPylexDoc& doc = model_->Document();
  // An empty path tells the document that the user chose no file, either by cancelling the dialog
  // or by refusing the replacement.
  doc.askSaveAsPath = [this]() -> std::filesystem::path {
    wxFileDialog dlg(this, W("保存幕墙工程文件"), DialogFolder(), "", W("幕墙工程文件 (*.cwx)|*.cwx"),
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK) return {};
    // The dialog asked about replacing the name as typed; the name the project is saved to
    // gets its ".cwx", and replacing that file is asked here.
    const std::filesystem::path typed = std::string(dlg.GetPath().utf8_str());
    // Typing "tower" makes the dialog check for "tower", while the file written would be
    // "tower.cwx". Only when the two names differ is the second question needed.
    const std::filesystem::path file = ProjectFileName(typed);
    std::error_code ec;
    if (file != typed && std::filesystem::exists(file, ec) &&
        wxMessageBox(W("文件 " + file.filename().string() + " 已经存在。\n要替换它吗?"), W("保存幕墙工程文件"),
                     wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this) != wxYES)
      return {};
    return file;
  };
  printing_ = std::make_unique<wxRichTextPrinting>(W("计算书"), this);

  // The help document shows in the program's own window, one for the frame.
  model_->openFile = [this](const std::filesystem::path& path) {
    // Looks among this frame's descendants, which include its child frames, so a help window still
    // open is reused.
    auto* help = dynamic_cast<wxFrame*>(wxWindow::FindWindowByName(kHelpWindowName, this));
    wxHtmlWindow* page =
        help && !help->GetChildren().empty() ? dynamic_cast<wxHtmlWindow*>(help->GetChildren().front()) : nullptr;
    if (!page) {
      help = new wxFrame(this, wxID_ANY, W("帮助主题"), wxDefaultPosition, FromDIP(wxSize(820, 680)),
                         wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, kHelpWindowName);
      page = new wxHtmlWindow(help);
    }
    // On a failed load the frame is not shown or raised, and false goes back to the caller.
    if (!page->LoadFile(wxFileName(W(path.string())))) return false;
    help->Show();
    help->Raise();
    return true;
  };
  // Whatever view class is asked for, the report pane is the one brought up. The layout is redone
  // only if that pane was hidden.
  model_->activateViewFrame = [this](ViewClass) {
    wxAuiPaneInfo& report = Manager().GetPane("report");
    if (!report.IsOk()) return;
    if (!report.IsShown()) {
      report.Show();
      Manager().Update();
    }
    if (view_) view_->SetFocus();
  };
  // The project tree's pane taking the focus makes it the active pane, with the report view.
  workspace_->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
    // Skip lets the event travel on to other handlers. Focus moving between children of the pane
    // raises it again, so the check below switches only when another pane was active.
    e.Skip();
    if (model_->ActivePane() != TabPane::kProjectTree)
      model_->SwitchActivePane(model_->GetPaneForTab("工程控制"), ViewClass::kPylexView);
  });

  // Binding a range works because Wx shifts these commands by one fixed amount, which keeps
  // consecutive numbers consecutive.
  Bind(wxEVT_MENU, &CMainWindow::OnRecentFile, this, Wx(kCmdRecentFile1), Wx(kCmdRecentFile16));
  UpdateRecentFileMenu();
}

// Removes the old entries and their separator, then inserts the current ones, so it can be called
// after any change of the list.
void CMainWindow::UpdateRecentFileMenu() {
  wxMenu* file = nullptr;
  // The file menu is recognised by holding the exit command, not by its title or position;
  // FindItem fills in the menu that owns the item.
  GetMenuBar()->FindItem(Wx(kCmdAppExit), &file);
  if (!file) return;
  for (int id = kCmdRecentFile1; id <= kCmdRecentFile16; ++id)
    if (file->FindItem(Wx(id))) file->Destroy(Wx(id));
  if (recentSeparator_) file->Destroy(recentSeparator_);
  // Destroy has freed the item, so the pointer must not survive until the next call, which may
  // also return early on an empty list.
  recentSeparator_ = nullptr;
  const CRecentFileList& recent = app_->RecentFiles();
  if (recent.Count() == 0) return;
  // Between the separator after the print set-up and 退出.
  std::size_t at = 0;
  // With exit at position 5 and two files, the files go in at 5 and 6, the separator at 7, and
  // exit ends up at 8.
  file->FindChildItem(Wx(kCmdAppExit), &at);
  for (int i = 0; i < recent.Count(); ++i)
    file->Insert(at++, Wx(kCmdRecentFile1 + i), W(recent.MenuText(i)), W(recent.File(i).string()));
  recentSeparator_ = file->InsertSeparator(at);
}

// A recent file is a command as the table's are: through the frame's boundary, and not while an
// optimisation runs.
void CMainWindow::OnRecentFile(wxCommandEvent& e) {
  // Undoes Wx: a command 45001 has the window id 15001 and comes back as 45001.
  const int command = CommandOfWxId(e.GetId());
  if (model_->IsOptimRunning()) return;
  model_->RunCommand([&] {
    model_->Quiesce();
    const bool opened = app_->OnOpenRecentFile(command);
    // Runs whether or not the file opened, so the menu matches the list as the attempt left it.
    UpdateRecentFileMenu();
    return opened;
  });
}

void CMainWindow::ShowMaximised() {
  Maximize(true);
  Show();
}

}  // namespace pylex
