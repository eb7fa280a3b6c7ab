#pragma once
// The wx windows of Pylex. Each binds a model of libpylexui and keeps no logic of its own: the
// tree pane shows a CXTreeModel, the property pane a CWPropList, the report view a CReportView,
// the settings dialog the pages of CDlg_SysInfoSetting. Only the interface thread touches them;
// the report worker reaches the view through events queued on the application.
#include <pylexui/MainFrame.h>
#include <pylexui/SettingsPages.h>

#include <uiframe/DockFrame.h>
#include <uiframe/PropGrid.h>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/splash.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <map>
#include <memory>

namespace pylex {

class CPylexApp;

// The worker's results are queued on the application object, which outlives every view.
CReportView::Poster InterfaceThreadPoster();

class CWorkSpacePane : public wxPanel {
 public:
  CWorkSpacePane(wxWindow* parent, CWorkSpaceBar& bar);
  wxTreeCtrl* Tree() { return tree_; }
  // Rebuilds the window tree from the model now (it otherwise follows after the event).
  void Sync();
  wxTreeItemId IdOf(const CXTreeItem* item) const;

 private:
  void ScheduleSync();
  void OnCommand(wxCommandEvent& e);
  void OnUpdate(wxUpdateUIEvent& e);
  CWorkSpaceBar& bar_;
  wxToolBar* tools_;
  wxTreeCtrl* tree_;
  std::map<CXTreeItem*, wxTreeItemId> ids_;
  bool syncing_ = false;
  bool pending_ = false;
  CXTreeItem* dragged_ = nullptr;
};

class CPropertiesPane : public wxPanel {
 public:
  CPropertiesPane(wxWindow* parent, CPropertiesViewBar& bar);
  CQUNPPropGrid* Grid() { return grid_; }
  wxChoice* Box() { return box_; }

 private:
  CPropertiesViewBar& bar_;
  wxChoice* box_;
  CQUNPPropGrid* grid_;
};

class CPylexView : public wxRichTextCtrl {
 public:
  CPylexView(wxWindow* parent, CReportView& view);
  ~CPylexView() override;
  void Show(const ReportDocument& doc);

 private:
  CReportView& view_;
};

class CMainWindow : public CQUNPDockFrame {
 public:
  CMainWindow(CPylexDoc& document, Settings* settings, const std::filesystem::path& programFolder,
              const std::filesystem::path& userFolder);
  ~CMainWindow() override;

  CMainFrame& Model() { return *model_; }
  CWorkSpacePane* Workspace() { return workspace_; }
  CPropertiesPane* Properties() { return properties_; }
  CPylexView* View() { return view_; }
  void UpdateTitle();
  // The settings dialog, modal unless |modal| is false (tests close it themselves).
  wxDialog* CreateSettingsDialog();

  std::function<bool()> openDrawingLibrary;

 private:
  void OnMenu(wxCommandEvent& e);
  void OnClose(wxCloseEvent& e);
  std::unique_ptr<CMainFrame> model_;
  Settings* settings_;
  std::filesystem::path program_, user_;
  CWorkSpacePane* workspace_ = nullptr;
  CPropertiesPane* properties_ = nullptr;
  CPylexView* view_ = nullptr;
};

class CSettingsDialog : public wxDialog {
 public:
  CSettingsDialog(wxWindow* parent, SettingsContext context);
  // The page grids listen to the model's lists, so they go before the model does.
  ~CSettingsDialog() override { DestroyChildren(); }
  CDlg_SysInfoSetting& Model() { return model_; }

 private:
  CDlg_SysInfoSetting model_;
};

// The project description dialog "工程说明信息对话框": a multi-line text; after a confirm the
// caller reads GetText, after a cancel the text is the one it was given.
class CDlg_ProjectDescInfo : public wxDialog {
 public:
  CDlg_ProjectDescInfo(const std::string& text, wxWindow* parent);
  const std::string& GetText() const { return text_; }
  wxTextCtrl* Edit() { return edit_; }

 private:
  std::string text_;
  wxTextCtrl* edit_;
};

// The splash window: the program's name on a plain card, gone after |ms| or when closed.
wxSplashScreen* ShowSplash(int ms);

}  // namespace pylex
