// The window of the CAD host: the drawing, the menu bar and toolbars of loaded menus, and the
// command line with its history. Commands run on the UI thread; while one waits for an
// answer a nested event loop keeps the window alive until the command line, a click in the
// drawing or a menu supplies it.
#pragma once

#include <wx/evtloop.h>
#include <wx/wx.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "arx/AcEdPointer.h"
#include "arx/AcPlot.h"

class CadFrame;
class PropertyPane;
class wxSplitterWindow;

class CadCanvas : public wxWindow {
public:
    CadCanvas(CadFrame* frame, wxWindow* parent);
    // Escape: a selection window being opened is dropped.
    bool DropWindow();
    ArxView& View() { return m_view; }
    // What the pointer does over the drawing is decided there; the canvas forwards its events
    // and carries out what it answers.
    ArxPointer& Pointer() { return m_pointer; }
    ArxPointer::State PointerState() const;
    // The view follows the drawing's VIEWCTR and VIEWSIZE; pans and zooms write them back.
    void LoadView();
    void StoreView();
    void ScreenPoint(const AcGePoint3d& p, int& x, int& y) const;
    // What the drawing shows: model space (null), or a layout's sheet by its block, the current
    // layout's (CTAB). Each layout keeps its own view, a sheet the whole paper at first; picks and
    // points are taken in the space shown, so a sheet is edited as model space is.
    void ShowSpace(const AcDbObjectId& space);
    const AcDbObjectId& Space() const { return m_space; }

private:
    void OnPaint(wxPaintEvent&);
    void OnSize(wxSizeEvent&);
    void OnMouse(wxMouseEvent&);
    void Carry(const ArxPointerAction& a);
    CadFrame* m_frame;
    ArxView m_view;
    ArxPointer m_pointer{m_view};
    void DrawBox(AcGiPrimitives& gi, const AcGePoint3d& a, const AcGePoint3d& b, ArxEditor::Box kind) const;
    // The running snap's marker, of a fixed size on the screen, and its kind's name beside it.
    void DrawMarker(AcGiPrimitives& gi, const ArxSnapMarker& m) const;
    std::string m_toldOnPaint;  // the last warnings of a repaint, printed on the command line
    AcDbObjectId m_space;
};

class CadFrame : public wxFrame {
public:
    // The drawing shown is the current document's; a database given becomes the editor's.
    explicit CadFrame(AcDbDatabase* db = nullptr);
    ~CadFrame() override;

    // What the command line does with a line typed and Enter pressed.
    void Submit(const std::string& line);
    // A point clicked while a prompt waits: snapped, or held to the axes (ORTHO), as the
    // pointer places it.
    void SubmitPoint(const AcGePoint3d& p);
    // What the pointer answers the waiting prompt with, as if typed.
    void Answer(const std::string& text);
    // A window (left to right) or crossing (right to left) at the command prompt: what it
    // selects joins the pick-first set.
    void PickWindow(const AcGePoint3d& from, const AcGePoint3d& to);
    // Where keys go after a module window closes or a toolbar button is clicked.
    void FocusDrawing();
    // Escape: cancels the waiting prompt, or clears the pick-first set.
    void Escape();
    // A click in the drawing at the command prompt: picks the entity under it into the
    // pick-first set (a miss empties the set).
    void Pick(const AcGePoint3d& p);
    // A menu item or toolbar button clicked.
    void Click(unsigned id);
    // The window's id of a menu item or toolbar button of the host's menus, and back.
    int MenuId(unsigned arxId) const;
    unsigned ArxId(int menuId) const {
        auto it = m_arxIds.find(menuId);
        return it == m_arxIds.end() ? 0 : it->second;
    }
    bool Waiting() const { return m_loop != nullptr; }
    std::set<AcDbObjectId> Highlighted() const;
    // The grips of the selected entities (at the command prompt): each entity's grip points.
    std::vector<ArxGrip> Grips() const;
    // A grip moved by the offset: the entity's grip editing, as one step U takes back.
    bool MoveGrip(const AcDbObjectId& id, int index, const AcGeVector3d& offset);
    // The column the drawing (with its palette) stands in: what modules put above or below it
    // goes there, the drawing's row being the column's only item of its own.
    wxBoxSizer* DrawingColumn() { return m_drawingColumn; }
    // The property palette beside the drawing; shown while the selection has properties.
    PropertyPane* Properties() { return m_properties; }
    // The tabs under the drawing: "模型" and then the drawing's sheets by their tab order; a
    // click on one shows it and makes its layout the current one (CTAB).
    std::vector<std::string> LayoutTabs() const;
    bool ShowLayout(const std::string& name);

    CadCanvas* Canvas() { return m_canvas; }
    wxTextCtrl* Input() { return m_input; }
    wxTextCtrl* History() { return m_history; }
    // The history beside the drawing, its height dragged at the sash above it.
    wxSplitterWindow* Split() { return m_split; }
    // F2: the whole command history in a window of its own, shown or hidden; null until first shown.
    void ToggleTextWindow();
    wxFrame* TextWindow() { return m_textWindow; }
    wxPanel* Toolbar() { return m_toolbar; }
    // The current document's drawing.
    AcDbDatabase* Database() { return ArxEditor::instance().database(); }
    void RefreshAll();

private:
    bool WaitForAnswer(std::string& answer);
    void Wake();
    void Run(const std::vector<std::string>& lines, bool cancel);
    void RebuildMenus();
    int WxId(unsigned arxId);
    void OnEnter(wxCommandEvent&);
    void OnKey(wxKeyEvent&);
    // Keys typed while the drawing, the command history (docked or in its text window) or the
    // window itself has the focus: to the command line.
    void OnDrawingChar(wxKeyEvent&);
    void OnHistoryKey(wxKeyEvent&);
    // A key or character given to the command line; false for one it does not take.
    bool TypeIntoCommandLine(int keyCode, wxChar c);
    void OnActivate(wxActivateEvent&);
    void OnMenu(wxCommandEvent&);
    void OnClose(wxCloseEvent&);
    // Each drawing with unsaved edits asked about: saved, discarded, or the close cancelled.
    bool MayClose();
    ArxCloseAnswer AskSave(const std::string& title);
    std::string ChooseFile(const std::string& title, bool save, const std::string& proposed);
    // The drawings open, as the File menu lists them; the menu is rebuilt when they change.
    std::vector<AcApDocument*> Documents() const;
    void OnTimer(wxTimerEvent&);

    void ShowProperties();
    // The tabs follow the current drawing's layouts, and the drawing the current layout.
    void SyncLayoutTabs();
    struct LayoutTab {
        std::string name;
        AcDbObjectId block;  // null for model space
        bool operator==(const LayoutTab&) const = default;
    };
    std::vector<LayoutTab> m_layoutTabs;
    AcDbDatabase* m_tabsOf = nullptr;
    wxPanel* m_tabBar;
    wxBoxSizer* m_tabSizer;
    CadCanvas* m_canvas;
    PropertyPane* m_properties;
    wxBoxSizer* m_drawingSizer;
    wxBoxSizer* m_drawingColumn;
    wxTextCtrl* m_history;
    wxTextCtrl* m_input;
    wxSplitterWindow* m_split;
    wxFrame* m_textWindow = nullptr;
    wxTextCtrl* m_textWindowText = nullptr;
    size_t m_shownInTextWindow = 0;
    bool m_historyPlaced = false;
    wxPanel* m_toolbar;
    wxBoxSizer* m_toolbarSizer;
    wxTimer m_timer;
    wxGUIEventLoop* m_loop = nullptr;
    bool m_closing = false, m_menusDirty = false;
    std::vector<std::string> m_typed;  // command-line history for Up and Down
    size_t m_recall = 0;
    size_t m_shownTranscript = 0;
    std::map<int, unsigned> m_arxIds;  // window id → menu id
    // Another drawing made current by whatever chose it (a module's drawing tabs among them)
    // shows at once, at its own view, named in the title.
    struct DocumentFollower : AcApDocManagerReactor {
        CadFrame* frame = nullptr;
        void documentBecameCurrent(AcApDocument*) override;
    } m_follower;
    std::vector<AcApDocument*> m_listedDocs;  // the drawings the File menu lists, by its ids
};
