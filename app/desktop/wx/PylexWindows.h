#pragma once
// The wx windows of Pylex. Each binds a model of libpylexui and keeps no logic of its own: the
// tree pane shows a CXTreeModel, the property pane a CWPropList, the report view a CXRichEditView,
// the settings dialog the pages of CDlg_SysInfoSetting. Only the interface thread touches them;
// the report worker reaches the view through events queued on the application.
#include <pylexui/BookConverter.h>
#include <pylexui/BookDialog.h>
#include <pylexui/DataConsole.h>
#include <pylexui/DocumentCommands.h>
#include <pylexui/HelpPane.h>
#include <pylexui/MainFrame.h>
#include <pylexui/SettingsPages.h>

#include <pylex/GlobalWinFunc.h>

#include <uiframe/DockFrame.h>
#include <uiframe/PropGrid.h>
#include <uiframe/ToolBar.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/richtext/richtextprint.h>
#include <wx/splash.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <map>
#include <memory>

namespace pylex {

class CPylexApp;
class COptimPaneWindow;
class COptimViewWindow;

// The worker's results are queued on the application object, which outlives every view.
CXRichEditView::Poster InterfaceThreadPoster();

// The commands keep their numbers in the models; wx wants window ids below 0x7FFF. The few
// commands numbered below 1000 (the property pane's toggle) get a range of their own.
constexpr int WxId(int command) { return command < 1000 ? command + 10000 : command - 30000; }
constexpr int CommandOfWxId(int id) { return id >= 10000 && id < 11000 ? id - 10000 : id + 30000; }

// The picture of a command's button, by the name its row gives.
wxBitmap CommandIcon(const std::string& name);
// Adds the rows' buttons to a tool bar (a separator where a row asks for one) and realises it;
// their clicks and enabled states go up to the main window, which runs the rows.
void AddCommandTools(wxToolBar& tools, const std::vector<const CommandRow*>& rows);

// Adds and deletes wall structures and check points.
class CWorkSpaceToolBar : public CQUNPToolBar {
 public:
  CWorkSpaceToolBar(wxWindow* pane, const std::vector<CommandRow>& commands);
};

// The project tree's window: a wall structure or a check point drags to a new place among its
// siblings, dropped through the window's CTreeDropTarget.
class CXDragTreeCtrl : public wxTreeCtrl {
 public:
  CXDragTreeCtrl(wxWindow* parent, wxWindowID id, long style, CXTreeModel& model);
  // The model item of a window item (null for none).
  std::function<CXTreeItem*(const wxTreeItemId&)> itemOf;
  // Runs before a drop changes the project.
  std::function<void()> beforeDrop;

 private:
  CXTreeModel& model_;
  CTreeDropTarget dropTarget_;
  CXTreeItem* dragged_ = nullptr;
};

// The project tree pane: its tool bar and its context menu are rows of the frame's command
// table, whose commands the main window runs.
class CWorkSpacePane : public wxPanel {
 public:
  CWorkSpacePane(wxWindow* parent, CWorkSpaceBar& bar, const std::vector<CommandRow>& commands);
  CXDragTreeCtrl* Tree() { return tree_; }
  wxToolBar* Tools() { return tools_; }
  // Rebuilds the window tree from the model now (it otherwise follows after the event).
  void Sync();
  wxTreeItemId IdOf(const CXTreeItem* item) const;

 private:
  void ScheduleSync();
  CWorkSpaceBar& bar_;
  const std::vector<CommandRow>& commands_;
  wxToolBar* tools_;
  CXDragTreeCtrl* tree_;
  std::map<CXTreeItem*, wxTreeItemId> ids_;
  bool syncing_ = false;
  bool pending_ = false;
};

// Sorts the property list by category or alphabetically.
class CPropertiesToolBar : public CQUNPToolBar {
 public:
  explicit CPropertiesToolBar(wxWindow* pane);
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

// The wheel scrolls a report three lines a notch, as the platform's text views do.
void ScrollLinesOnWheel(wxRichTextCtrl& control);

class CPylexView : public wxRichTextCtrl {
 public:
  CPylexView(wxWindow* parent, CXRichEditView& view);
  ~CPylexView() override;
  void Show(const ReportDocument& doc);

 private:
  CXRichEditView& view_;
};

// A tree window showing a CXTreeModel with check boxes as state images: a click on a box or
// the space key toggles it in the model, which the window then shows.
class CXTreeCtrl : public wxTreeCtrl {
 public:
  CXTreeCtrl(wxWindow* parent, wxWindowID id, CXTreeModel& model);
  void Sync();
  wxTreeItemId IdOf(const CXTreeItem* item) const;
  CXTreeItem* ItemOf(const wxTreeItemId& id) const;

 private:
  CXTreeModel& model_;
  std::map<const CXTreeItem*, wxTreeItemId> ids_;
};

// The status bar: pane 0 carries the messages and a gauge shown while a progress runs; the
// model's changes reach it at once.
class CQUNPStatusBar : public wxStatusBar {
 public:
  CQUNPStatusBar(wxWindow* parent, XProgressBar& model);
  ~CQUNPStatusBar() override;
  wxGauge* Gauge() { return gauge_; }
  void ShowPane(int pane);

 private:
  void Place();
  XProgressBar& model_;
  wxGauge* gauge_;
};

// The help contents, index and search; its tool ids are the commands less kCommandBase.
class CHelpToolBar : public CQUNPToolBar {
 public:
  static constexpr int kCommandBase = 30000;
  explicit CHelpToolBar(wxWindow* pane);
};

// The dynamic help pane.
class CHelpPane : public wxPanel {
 public:
  CHelpPane(wxWindow* parent, CDynamicHelpViewBar& bar);
  wxTreeCtrl* Tree() { return tree_; }
  wxTreeItemId Find(const std::string& caption) const;

 private:
  CDynamicHelpViewBar& bar_;
  wxTreeCtrl* tree_;
  std::map<wxTreeItemId, const HelpRecord*> records_;
};

// The confirm and cancel buttons at the bottom right of a dialog's sizer.
void AddOkCancel(wxWindow* dialog, wxSizer* sizer);

// Shows a settings page's preview: the samples in their styles, the pictures, or the message.
void ShowPreview(wxRichTextCtrl& control, const StylePreview& preview);

// Shows a report document in a rich text control (the report view and the result panes).
void ShowReportDocument(wxRichTextCtrl& control, const ReportDocument& doc, const ReportLook& look = {});

// The read-only preview beside a settings page's list.
class COleRichEditCtrl : public wxRichTextCtrl {
 public:
  COleRichEditCtrl(wxWindow* parent, wxWindowID id, const wxSize& size);
  void ShowStylePreview(const StylePreview& preview);
};

// The data console's read-only result pane.
class COleRichEditCtrlWord : public wxRichTextCtrl {
 public:
  COleRichEditCtrlWord(wxWindow* parent, wxWindowID id);
  void ShowText(const ReportDocument& doc);
};

class CMainWindow : public CQUNPMDIFrameWnd {
 public:
  CMainWindow(CPylexDoc& document, Settings* settings, const std::filesystem::path& programFolder,
              const std::filesystem::path& userFolder);
  ~CMainWindow() override;

  CMainFrame& Model() { return *model_; }
  CHelpPane* Help() { return help_; }
  CDynamicHelpViewBar& HelpModel() { return *helpModel_; }
  // Opens a project as the document (the current one closes first); false when it did not.
  bool OpenDocument(const std::filesystem::path& path);
  // The dialogs of the book output and of the data console; the caller shows them.
  wxDialog* CreateBookDialog();
  wxFrame* CreateDataConsole();
  // Binds the status bar to the kernel's status model.
  CQUNPStatusBar* BindStatusBar(XProgressBar& model);
  void TogglePane(const char* name);
  bool IsPaneShown(const char* name);
  CWorkSpacePane* Workspace() { return workspace_; }
  CPropertiesPane* Properties() { return properties_; }
  CPylexView* View() { return view_; }
  // The optimisation panes and views (hidden while their mode is off).
  COptimPaneWindow* LinOptimPane() { return linPane_; }
  COptimPaneWindow* GlassOptimPane() { return glassPane_; }
  COptimViewWindow* LinOptimView() { return linView_; }
  COptimViewWindow* GlassOptimView() { return glassView_; }
  // Whether the windows list may offer the pane: an optimisation pane or view only with its mode.
  bool PaneReachable(const wxString& name) const;
  void UpdateTitle();
  // The settings dialog, modal unless |modal| is false (tests close it themselves).
  wxDialog* CreateSettingsDialog();

  std::function<bool()> openDrawingLibrary;

  // The document commands and the recent files.
  CMSDIWinApp& App() { return *app_; }
  // The window as the program first shows it: maximised.
  void ShowMaximised();

 private:
  // The menus and the standard tool bar, made from the frame's command table, and the handlers
  // that run its rows and keep their states.
  void BuildCommandWindows();
  void BindWindowCommands();
  bool OutputBook();       // the book dialog, then the book it asks for
  bool MergeOldLibrary();  // the profiles of an older library file into the open one
  bool CompactLibrary();
  // The side panes' widths and whether the dynamic help shows, as the last window left them.
  void RestorePaneLayout();
  void SavePaneLayout();
  void BindCommandEvents(wxWindow* target);
  void InstallShellCommands();
  void InstallOptimisation();
  void UpdateRecentFileMenu();
  void OnRecentFile(wxCommandEvent& e);
  bool SaveDocument(bool asked);
  // Where the project's file dialogs start: the project's folder (that of the last project when
  // it has no file yet).
  wxString DialogFolder() const;
  bool RunDataConsole();
  std::unique_ptr<CMSDIWinApp> app_;
  std::unique_ptr<wxRichTextPrinting> printing_;
  wxMenuItem* recentSeparator_ = nullptr;
  void OnClose(wxCloseEvent& e);
  void WriteBook(const OutputSettings& output);
  void AfterDocumentChange();
  std::unique_ptr<CMainFrame> model_;
  std::unique_ptr<CDynamicHelpViewBar> helpModel_;
  CHelpPane* help_ = nullptr;
  wxToolBar* toolBar_ = nullptr;
  Settings* settings_;
  std::filesystem::path program_, user_;
  CWorkSpacePane* workspace_ = nullptr;
  CPropertiesPane* properties_ = nullptr;
  CPylexView* view_ = nullptr;
  COptimPaneWindow* linPane_ = nullptr;
  COptimPaneWindow* glassPane_ = nullptr;
  COptimViewWindow* linView_ = nullptr;
  COptimViewWindow* glassView_ = nullptr;
  std::unique_ptr<CBookConverter> converter_;
};

inline constexpr const char* kAboutText = "幕墙设计计算\n玻璃、金属与石材幕墙的结构与热工验算及计算书输出";

// The about box; its link (1041) opens the user guide.
class CAboutDlg : public wxDialog {
 public:
  CAboutDlg(wxWindow* parent, const std::filesystem::path& programFolder);
  wxHyperlinkCtrl* Link() { return link_; }

 private:
  wxHyperlinkCtrl* link_;
};

// The windows list: the main window's panes; the one chosen is shown and takes the focus.
class CWindowsDialog : public wxDialog {
 public:
  explicit CWindowsDialog(CMainWindow* frame);
  wxListBox* List() { return list_; }
  void Activate(int index);

 private:
  CMainWindow* frame_;
  wxListBox* list_;
  std::vector<wxString> names_;
};

// The output settings dialog "输出设置对话框".
class CBookDialog : public wxDialog {
 public:
  CBookDialog(wxWindow* parent, Settings& settings, QUNWallContext* project, const std::filesystem::path& file,
              const std::filesystem::path& programFolder);
  ~CBookDialog() override { DestroyChildren(); }
  CDocTypeControlDlg& Model() { return model_; }
  CXTreeCtrl* Tree() { return tree_; }

 private:
  CDocTypeControlDlg model_;
  CXTreeCtrl* tree_;
  wxStaticText* folder_;
};

// The output-file prompt "文件覆盖提示" of CDlg_AskFileName: the name in an edit box (1077),
// "覆盖(&O)" (OK), "选择文件名" (1076, a save dialog of its own) and "取消".
class CAskFileNameDialog : public wxDialog {
 public:
  enum { kBrowse = 1076, kEdit = 1077 };
  CAskFileNameDialog(wxWindow* parent, CDlg_AskFileName& model);
  wxTextCtrl* Edit() { return edit_; }
  wxButton* OkButton() { return ok_; }
  void Browse();

 private:
  CDlg_AskFileName& model_;
  wxTextCtrl* edit_;
  wxButton* ok_;
};

// The book's save question: a save dialog titled |title| on the proposed path with the report
// filter; a file there already, or the Word document made from it, is replaced only after the
// output-file prompt. Empty: the user gave that book up.
std::string AskBookFileName(wxWindow* parent, const std::string& title, const std::string& proposed);
// The output-file prompt on |name|: the name the user confirmed, or empty.
std::string AskOutputFileName(wxWindow* parent, const std::string& name);
// The desktop's answers to the kernel's file questions, over |parent|; null unbinds them.
void BindFileQuestions(QUNGlobalWinFunc& window, wxWindow* parent);

// The data console frame "卢摩拉数据处理器". RunModal keeps the owner disabled until the
// console ends; tests show it without.
class CDataConsoleFrame : public wxFrame {
 public:
  CDataConsoleFrame(wxWindow* owner, QZUtil::CXInterpreter* interpreter);
  ~CDataConsoleFrame() override;
  CDataConsole& Model() { return model_; }
  wxTextCtrl* ExpandView() { return expand_; }
  wxTextCtrl* CommandView() { return command_; }
  COleRichEditCtrlWord* ResultView() { return result_; }
  wxSplitterWindow* Columns() { return columns_; }
  void RunModal();
  void EndConsole();

 private:
  CDataConsole model_;
  wxTextCtrl* expand_;
  wxTextCtrl* command_;
  COleRichEditCtrlWord* result_;
  wxSplitterWindow* columns_;
  wxEventLoopBase* loop_ = nullptr;
};

class CSettingsDialog : public wxDialog {
 public:
  CSettingsDialog(wxWindow* parent, SettingsContext context);
  // The page grids listen to the model's lists, so they go before the model does.
  ~CSettingsDialog() override;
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

// The splash window: the program's name and the start-up step on a card, gone after |ms| (0:
// when hidden), a click or a key.
class CSplashScreenEx : public wxSplashScreen {
 public:
  CSplashScreenEx(int ms, const std::string& status);
  void SetStatus(const std::string& status);
};
CSplashScreenEx* ShowSplashScreen(int ms, const std::string& status = {});
// Shows another start-up step on the splash; nothing without one.
void SetSplashStatus(CSplashScreenEx* splash, const std::string& status);

}  // namespace pylex
