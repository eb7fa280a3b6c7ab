#include "CadWindow.h"

#include <cairo.h>
#include <wx/display.h>
#include <wx/splitter.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "arx/AcAp.h"
#include "arx/AcDbGrips.h"
#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"
#include "arx/AcGiTraits.h"
#include "arx/AcHost.h"
#include "arx/AcEdModule.h"
#include "arx/AcMenu.h"
#include "HostDialogs.h"
#include "toolbase/Trim.h"
#include "uiframe/ChineseTexts.h"
#include "ModuleWindows.h"
#include "PropertyPane.h"

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }

wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string S(const wxString& s) { return std::string(s.utf8_str()); }

// Menu-file captions mark their short keys with "&" as wx does; "\t" starts an accelerator.
wxString Caption(const std::string& s) { return U(s.empty() ? std::string(" ") : s); }

// The File menu's own commands, and the first id of its list of open drawings.
// Below wx's stock ids and the ids WxId hands out above wxID_HIGHEST.
enum {
    kIdNew = 3000,
    kIdOpen,
    kIdClose,
    kIdSave,
    kIdSaveAs,
    kIdCopyClip,
    kIdPasteClip,
    kIdDrawings,  // … one per open drawing
};
constexpr int kMaxListedDrawings = 20;

// A tool bar button's picture: "<name>.png" on the host's search path; none without one.
wxBitmap ButtonPicture(const std::string& name) {
    char path[1024];
    if (name.empty() || acedFindFile((name + ".png").c_str(), path, sizeof path) != RTNORM) return wxBitmap();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxLogNull quiet;  // a file that is no picture falls back to the caption
    wxImage image;
    return image.LoadFile(U(path), wxBITMAP_TYPE_PNG) ? wxBitmap(image) : wxBitmap();
}

}  // namespace

// ---- the drawing ----

CadCanvas::CadCanvas(CadFrame* frame, wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(800, 560), wxWANTS_CHARS), m_frame(frame) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CadCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &CadCanvas::OnSize, this);
    for (auto t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(t, &CadCanvas::OnMouse, this);
}

void CadCanvas::ShowSpace(const AcDbObjectId& space) {
    if (space == m_space) return;
    // The view variables are the current layout's: CTAB brought its view along.
    m_space = space;
    LoadView();
    Refresh();
}

void CadCanvas::LoadView() {
    resbuf c{}, h{};
    if (acedGetVar("VIEWCTR", &c) == RTNORM && acedGetVar("VIEWSIZE", &h) == RTNORM)
        m_view.setView({c.resval.rpoint[0], c.resval.rpoint[1], 0}, h.resval.rreal);
}

void CadCanvas::StoreView() {
    resbuf v{};
    v.restype = RT3DPOINT;
    v.resval.rpoint[0] = m_view.center().x;
    v.resval.rpoint[1] = m_view.center().y;
    acedSetVar("VIEWCTR", &v);
    v.restype = RTREAL;
    v.resval.rreal = m_view.height();
    acedSetVar("VIEWSIZE", &v);
}

void CadCanvas::ScreenPoint(const AcGePoint3d& p, int& x, int& y) const {
    double px, py;
    m_view.toScreen(p, px, py);
    x = (int)std::lround(px);
    y = (int)std::lround(py);
}

void CadCanvas::OnSize(wxSizeEvent& e) {
    wxSize s = GetClientSize();
    m_view.resize(s.x, s.y);
    // Picks and zooms measure in pixels of this window.
    auto& v = ed().sysvars["SCREENSIZE"];
    v.value.rpoint[0] = std::max(s.x, 1);
    v.value.rpoint[1] = std::max(s.y, 1);
    Refresh();
    e.Skip();
}

void CadCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxSize s = GetClientSize();
    if (s.x <= 0 || s.y <= 0) return;
    LoadView();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.x, s.y);
    cairo_t* cr = cairo_create(surface);
    // A drag's entities, and the rubber band from a prompt's base point to the cursor.
    auto transient = [this](AcGiPrimitives& gi) {
        if (ed().transient) ed().transient(gi);
        // Modules' temporary vectors (acedGrDraw); the inverse ink shows as white on this background.
        for (const auto& v : arxGrVectors()) gi.polyline({v.from, v.to}, v.color < 1 || v.color > 255 ? 7 : v.color);
        if (m_frame->Waiting() && ed().rubberBand && m_pointer.hasCursor()) {
            if (ed().cornerBox != ArxEditor::Box::kNone) DrawBox(gi, ed().rubberBase, m_pointer.cursor(), ed().cornerBox);
            else gi.polyline({ed().rubberBase, m_pointer.cursor()}, 7);
        }
        if (m_pointer.windowOpen() && m_pointer.hasCursor())
            DrawBox(gi, m_pointer.windowFrom(), m_pointer.cursor(), ArxEditor::Box::kByDirection);
        // The entity under a grip being dragged, as it would become.
        const auto& held = m_pointer.heldGrip();
        if (held) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, held->grip.id, AcDb::kForRead) == Acad::eOk) {
                std::unique_ptr<AcDbEntity> copy(AcDbEntity::cast(e->clone()));
                e->close();
                if (copy && arxMoveGripPoint(copy.get(), held->grip.index, held->to - held->grip.at) == Acad::eOk)
                    arxDrawEntity(gi, *copy);
            }
        }
        // Grips: small filled squares of a fixed size on the screen, the one held in red.
        const double h = 4 / m_view.scale();
        for (const auto& g : m_frame->Grips()) {
            const bool hot = held && g.id == held->grip.id && g.index == held->grip.index;
            const AcGePoint3d c = hot ? held->to : g.at;
            gi.fill({{c.x - h, c.y - h, c.z}, {c.x + h, c.y - h, c.z}, {c.x + h, c.y + h, c.z}, {c.x - h, c.y + h, c.z}},
                    hot ? 1 : 5);
        }
        if (const auto& m = m_pointer.marker()) DrawMarker(gi, *m);
    };
    ArxPlotReport report;
    arxDrawView(m_frame->Database(), cr, m_view, m_frame->Highlighted(), ed().blanked, transient, &report, m_space);
    // What the picture left out is said once on the command line, not at every repaint.
    std::string said;
    for (const auto& w : report.warnings) said += w + "\n";
    if (said != m_toldOnPaint) {
        m_toldOnPaint = said;
        if (!said.empty()) CallAfter([this, said] {
            ed().print(said);
            m_frame->RefreshAll();
        });
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    wxImage image(s.x, s.y, false);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < s.y; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < s.x; ++x, rgb += 3) {
            rgb[0] = (row[x] >> 16) & 255;
            rgb[1] = (row[x] >> 8) & 255;
            rgb[2] = row[x] & 255;
        }
    }
    cairo_surface_destroy(surface);
    dc.DrawBitmap(wxBitmap(image), 0, 0);
}

// A window's box is drawn solid in blue, a crossing's dashed in green, as CAD users know them.
void CadCanvas::DrawBox(AcGiPrimitives& gi, const AcGePoint3d& a, const AcGePoint3d& b, ArxEditor::Box kind) const {
    if (kind == ArxEditor::Box::kByDirection) kind = b.x < a.x ? ArxEditor::Box::kCrossing : ArxEditor::Box::kWindow;
    const AcGePoint3d corners[5] = {a, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z}, a};
    const int colour = kind == ArxEditor::Box::kWindow ? 5 : kind == ArxEditor::Box::kCrossing ? 3 : 7;
    if (kind != ArxEditor::Box::kCrossing) {
        gi.polyline(AcGePoint3dArray(corners, corners + 5), colour);
        return;
    }
    const double dash = 6 / m_view.scale();
    for (int i = 0; i < 4; ++i) {
        const AcGePoint3d &p = corners[i], &q = corners[i + 1];
        const double length = p.distanceTo(q);
        for (double t = 0; t < length; t += 2 * dash) {
            const double u = std::min(t + dash, length);
            gi.polyline({p + (q - p) * (t / length), p + (q - p) * (u / length)}, colour);
        }
    }
}

// The marker of each kind as CAD users know them: a square at an end, a triangle at a middle, a
// cross at an intersection, in yellow, with the kind's name beside it.
void CadCanvas::DrawMarker(AcGiPrimitives& gi, const ArxSnapMarker& m) const {
    const double r = 6 / m_view.scale();
    const AcGePoint3d c = m.at;
    auto at = [&](double dx, double dy) { return AcGePoint3d(c.x + dx * r, c.y + dy * r, c.z); };
    if (m.kind == kOsnapEnd) {
        gi.polyline({at(-1, -1), at(1, -1), at(1, 1), at(-1, 1), at(-1, -1)}, 2);
    } else if (m.kind == kOsnapMid) {
        gi.polyline({at(-1, -0.8), at(1, -0.8), at(0, 1), at(-1, -0.8)}, 2);
    } else {
        gi.polyline({at(-1, -1), at(1, 1)}, 2);
        gi.polyline({at(-1, 1), at(1, -1)}, 2);
    }
    gi.text(at(1.6, -2.6), AcGeVector3d::kXAxis, 12 / m_view.scale(), 1, m.name(), 2);
}

bool CadCanvas::DropWindow() {
    if (!m_pointer.dropWindow()) return false;
    Refresh();
    return true;
}

ArxPointer::State CadCanvas::PointerState() const { return {m_frame->Waiting()}; }

void CadCanvas::OnMouse(wxMouseEvent& e) {
    const wxEventType t = e.GetEventType();
    ArxPointerEvent ev;
    ev.kind = t == wxEVT_MOUSEWHEEL    ? ArxPointerEvent::kWheel
              : t == wxEVT_MIDDLE_DOWN ? ArxPointerEvent::kMiddleDown
              : t == wxEVT_MIDDLE_UP   ? ArxPointerEvent::kMiddleUp
              : t == wxEVT_LEFT_DOWN   ? ArxPointerEvent::kLeftDown
              : t == wxEVT_LEFT_UP     ? ArxPointerEvent::kLeftUp
              : t == wxEVT_RIGHT_DOWN  ? ArxPointerEvent::kRightDown
                                       : ArxPointerEvent::kMove;
    ev.x = e.GetPosition().x, ev.y = e.GetPosition().y;
    ev.buttons = (e.LeftIsDown() ? ArxPointerEvent::kLeft : 0) | (e.MiddleIsDown() ? ArxPointerEvent::kMiddle : 0) |
                 (e.RightIsDown() ? ArxPointerEvent::kRight : 0);
    ev.keys = (e.ShiftDown() ? ArxPointerEvent::kShift : 0) | (e.ControlDown() ? ArxPointerEvent::kControl : 0);
    ev.wheel = e.GetWheelRotation();
    LoadView();
    for (const ArxPointerAction& a : m_pointer.handle(ev, PointerState())) Carry(a);
}

void CadCanvas::Carry(const ArxPointerAction& a) {
    switch (a.kind) {
    case ArxPointerAction::kAnswer: m_frame->Answer(a.text); break;
    case ArxPointerAction::kPick: m_frame->Pick(a.point); break;
    case ArxPointerAction::kWindow: m_frame->PickWindow(a.from, a.point); break;
    case ArxPointerAction::kGrip: m_frame->MoveGrip(a.id, a.grip, a.point - a.from); break;
    case ArxPointerAction::kView: StoreView(); Refresh(); break;
    case ArxPointerAction::kRedraw: Refresh(); break;
    case ArxPointerAction::kFocus: SetFocus(); break;
    case ArxPointerAction::kCapture: if (!HasCapture()) CaptureMouse(); break;
    case ArxPointerAction::kRelease: if (HasCapture()) ReleaseMouse(); break;
    }
}

// ---- the frame ----

CadFrame::CadFrame(AcDbDatabase* db)
    : wxFrame(nullptr, wxID_ANY, "cadhost", wxDefaultPosition, wxSize(1000, 760)), m_timer(this) {
    // The toolkit's stock buttons and GTK's file dialogs speak Chinese as the rest of the host
    // does, under any locale.
    static const bool chinese = uiframe::UseChineseTexts();
    (void)chinese;
    auto* panel = new wxPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_toolbar = new wxPanel(panel);
    m_toolbarSizer = new wxBoxSizer(wxHORIZONTAL);
    m_toolbar->SetSizer(m_toolbarSizer);
    // The drawing over the history, the sash between them dragged to give the history the
    // lines a user wants; the history keeps its height when the window is resized.
    m_split = new wxSplitterWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
    auto* drawing = new wxPanel(m_split);
    m_canvas = new CadCanvas(this, drawing);
    m_properties = new PropertyPane(
        drawing, [this] { RefreshAll(); }, [this](const std::string& command) { Run({command}, false); });
    m_drawingSizer = new wxBoxSizer(wxHORIZONTAL);
    m_drawingSizer->Add(m_canvas, 1, wxEXPAND);
    m_drawingSizer->Add(m_properties, 0, wxEXPAND);
    m_drawingSizer->Show(m_properties, false);
    // Modules' tab bars go above or below the drawing, in its column.
    m_drawingColumn = new wxBoxSizer(wxVERTICAL);
    m_drawingColumn->Add(m_drawingSizer, 1, wxEXPAND);
    // The tabs of model space and the sheets right under the drawing.
    m_tabBar = new wxPanel(drawing);
    m_tabSizer = new wxBoxSizer(wxHORIZONTAL);
    m_tabBar->SetSizer(m_tabSizer);
    m_drawingColumn->Add(m_tabBar, 0, wxEXPAND);
    drawing->SetSizer(m_drawingColumn);
    m_history = new wxTextCtrl(m_split, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    m_history->SetMinSize(wxSize(-1, 40));
    m_split->SetMinimumPaneSize(40);  // a line of history at the least
    m_split->SetSashGravity(1.0);
    m_split->SplitHorizontally(drawing, m_history, -110);
    // The history with its sash starts as high as five lines and a little, once the splitter
    // knows its own height.
    m_split->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        if (m_historyPlaced || e.GetSize().y <= 110) return;
        m_historyPlaced = true;
        CallAfter([this] { m_split->SetSashPosition(m_split->GetSize().y - 110); });
    });
    m_input = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    sizer->Add(m_toolbar, 0, wxEXPAND);
    sizer->Add(m_split, 1, wxEXPAND);
    sizer->Add(m_input, 0, wxEXPAND);
    panel->SetSizer(sizer);
    m_input->Bind(wxEVT_TEXT_ENTER, &CadFrame::OnEnter, this);
    m_input->Bind(wxEVT_KEY_DOWN, &CadFrame::OnKey, this);
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_canvas, panel, drawing}) {
        w->Bind(wxEVT_KEY_DOWN, &CadFrame::OnKey, this);
        w->Bind(wxEVT_CHAR, &CadFrame::OnDrawingChar, this);
    }
    m_history->Bind(wxEVT_KEY_DOWN, &CadFrame::OnHistoryKey, this);
    Bind(wxEVT_ACTIVATE, &CadFrame::OnActivate, this);
    Bind(wxEVT_MENU, &CadFrame::OnMenu, this);
    Bind(wxEVT_CLOSE_WINDOW, &CadFrame::OnClose, this);
    Bind(wxEVT_TIMER, &CadFrame::OnTimer, this);

    if (db) ed().setDatabase(db);
    m_follower.frame = this;
    acDocManager->addReactor(&m_follower);
    ed().setEcho(false);
    // Enter or Space on an empty command line runs the last command again.
    ed().setRepeatOnEmptyLine(true);
    ed().setInteractiveSource([this](const std::string&, std::string& answer) { return WaitForAnswer(answer); });
    arxHostUi().chooseFile = [this](const std::string& title, bool save, const std::string& proposed) {
        return ChooseFile(title, save, proposed);
    };
    arxHostUi().askSave = [this](const std::string& title) { return AskSave(title); };
    ArxMenuBar::instance().setListener([this] {
        if (m_menusDirty) return;
        m_menusDirty = true;
        CallAfter([this] { RebuildMenus(); });
    });
    RebuildMenus();
    InstallModuleWindows(this);
    InstallHostDialogs(this);
    m_input->SetFocus();
    // Whole on the screen it opens on: no larger than its work area, and in the middle of it.
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(unsigned(display == wxNOT_FOUND ? 0 : display)).GetClientArea();
    if (area.width > 0 && area.height > 0) {
        const wxSize size(std::min(GetSize().x, area.width), std::min(GetSize().y, area.height));
        SetSize(wxRect(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2, size.x, size.y));
    }
    RefreshAll();
}

CadFrame::~CadFrame() {
    acDocManager->removeReactor(&m_follower);
    if (m_textWindow) m_textWindow->Destroy();
    RemoveHostDialogs();
    ed().setRepeatOnEmptyLine(false);
    RemoveModuleWindows();
    m_timer.Stop();
    ArxMenuBar::instance().setListener({});
    ed().setInteractiveSource({});
    arxHostUi() = ArxHostUi();
}

void CadFrame::DocumentFollower::documentBecameCurrent(AcApDocument*) {
    frame->CallAfter([f = frame] {
        f->m_canvas->LoadView();
        f->RefreshAll();
    });
}

std::set<AcDbObjectId> CadFrame::Highlighted() const {
    std::set<AcDbObjectId> s(ed().pickFirst.begin(), ed().pickFirst.end());
    s.insert(ed().selecting.begin(), ed().selecting.end());
    return s;
}

void CadFrame::RefreshAll() {
    const std::string& t = ed().transcript();
    if (t.size() < m_shownTranscript) m_shownTranscript = 0, m_history->Clear();
    if (t.size() > m_shownTranscript) {
        m_history->AppendText(U(t.substr(m_shownTranscript)));
        m_shownTranscript = t.size();
        // The toolkit follows appended text only while the view is already at the end; the
        // newest line must show even after the user scrolled back.
        m_history->ShowPosition(m_history->GetLastPosition());
    }
    if (m_textWindow) {
        if (t.size() < m_shownInTextWindow) m_shownInTextWindow = 0, m_textWindowText->Clear();
        if (t.size() > m_shownInTextWindow) {
            m_textWindowText->AppendText(U(t.substr(m_shownInTextWindow)));
            m_shownInTextWindow = t.size();
            m_textWindowText->ShowPosition(m_textWindowText->GetLastPosition());
        }
    }
    // The prompt waiting is the transcript's last line.
    size_t nl = t.rfind('\n', t.empty() ? 0 : t.size() - 1);
    std::string last = Waiting() ? t.substr(nl == std::string::npos ? 0 : nl + 1) : "命令: ";
    SetStatusText(U(last));
    // The title says which drawing shows, whether it has unsaved edits, and how many are open.
    AcApDocument* doc = acDocManager->curDocument();
    std::string title = "cadhost";
    if (doc) title += std::string(" - ") + doc->docTitle() + (doc->database()->isModified() ? " *" : "");
    if (acDocManager->documentCount() > 1) title += " (" + std::to_string(acDocManager->documentCount()) + " 个图形)";
    SetTitle(U(title));
    if (Documents() != m_listedDocs && !m_menusDirty) {
        m_menusDirty = true;
        CallAfter([this] { RebuildMenus(); });
    }
    ShowProperties();
    SyncLayoutTabs();
    m_canvas->Refresh();
}

std::vector<std::string> CadFrame::LayoutTabs() const {
    std::vector<std::string> out;
    for (const auto& t : m_layoutTabs) out.push_back(t.name);
    return out;
}

bool CadFrame::ShowLayout(const std::string& name) {
    AcDbDatabase* db = Database();
    if (!db) return false;
    for (const auto& t : m_layoutTabs)
        if (t.name == name) {
            // The current layout by the name it has in the drawing, through CTAB, which brings
            // the layout's own view. What was selected belongs to the space left.
            resbuf v{};
            v.restype = RTSTR;
            std::string layout = t.block.isNull() ? "Model" : name;
            v.resval.rstring = layout.data();
            acedSetVar("CTAB", &v);
            ed().pickFirst.clear();
            m_canvas->ShowSpace(t.block);
            SyncLayoutTabs();
            return true;
        }
    return false;
}

void CadFrame::SyncLayoutTabs() {
    AcDbDatabase* db = Database();
    std::vector<LayoutTab> tabs;
    if (db) {
        tabs.push_back({"模型", AcDbObjectId()});
        for (const auto& [name, block] : arxOfferedSheets(db)) tabs.push_back({name, block});
    }
    // The sheet shown is the current layout's (CTAB).
    AcDbObjectId shown;
    if (db) {
        std::string active;
        acdbHostApplicationServices()->layoutManager()->getActiveLayoutName(active, db);
        for (const auto& t : tabs)
            if (!t.block.isNull() && t.name == active) shown = t.block;
    }
    if (db != m_tabsOf || tabs != m_layoutTabs) {
        m_tabsOf = db;
        m_layoutTabs = tabs;
        m_tabSizer->Clear(true);
        for (const auto& t : m_layoutTabs) {
            auto* b = new wxToggleButton(m_tabBar, wxID_ANY, U(t.name));
            b->Bind(wxEVT_TOGGLEBUTTON, [this, name = t.name](wxCommandEvent&) { CallAfter([this, name] { ShowLayout(name); }); });
            m_tabSizer->Add(b, 0, wxALL, 1);
        }
        m_tabBar->Layout();
        m_tabBar->GetParent()->Layout();
    }
    m_canvas->ShowSpace(shown);
    size_t i = 0;
    for (auto* child : m_tabBar->GetChildren())
        if (auto* b = dynamic_cast<wxToggleButton*>(child); b && i < m_layoutTabs.size()) b->SetValue(m_layoutTabs[i++].block == shown);
}

void CadFrame::ShowProperties() {
    // While a prompt waits the palette stays as it is, so that the drawing does not change its
    // size under a pick.
    if (Waiting()) return;
    const bool show = m_properties->ShowSelection(ed().pickFirst);
    if (show == m_drawingSizer->IsShown(m_properties)) return;
    m_drawingSizer->Show(m_properties, show);
    m_drawingSizer->Layout();
}

std::vector<ArxGrip> CadFrame::Grips() const { return m_canvas->Pointer().grips(m_canvas->PointerState()); }

bool CadFrame::MoveGrip(const AcDbObjectId& id, int index, const AcGeVector3d& offset) {
    if (ed().busy()) return false;
    const bool moved = arxEditGrip(id, index, offset) == Acad::eOk;
    RefreshAll();
    return moved;
}

void CadFrame::Run(const std::vector<std::string>& lines, bool cancel) {
    if (ed().busy()) {
        ed().sendToCommandLine(lines, cancel);
        Wake();
        return;
    }
    // A selection window opened at the command prompt and not finished goes with the command
    // typed instead: the command's own prompts take the clicks from now on.
    m_canvas->DropWindow();
    ed().sendToCommandLine(lines, cancel);
    // A pick-first set serves one command.
    ed().pickFirst.clear();
    RefreshAll();
    // Not forced: the drawings' unsaved edits are still asked about.
    if (m_closing) CallAfter([this] { Close(); });
}

void CadFrame::Submit(const std::string& line) {
    if (!toolbase::Trim(line).empty() && (m_typed.empty() || m_typed.back() != line)) m_typed.push_back(line);
    m_recall = m_typed.size();
    Run({line}, false);
}

void CadFrame::SubmitPoint(const AcGePoint3d& clicked) {
    // The aperture in the view shown now; a command may have zoomed since the last repaint.
    m_canvas->LoadView();
    Answer(m_canvas->Pointer().answerFor(clicked));
}

void CadFrame::Answer(const std::string& text) { Run({text}, false); }

void CadFrame::Escape() {
    if (m_canvas->DropWindow()) return;
    if (ed().busy()) {
        Run({"*cancel*"}, false);
        return;
    }
    ed().pickFirst.clear();
    RefreshAll();
}

void CadFrame::Pick(const AcGePoint3d& p) {
    AcDbObjectId id = arxPickEntity(p);
    auto& pf = ed().pickFirst;
    if (id.isNull()) pf.clear();
    else if (std::find(pf.begin(), pf.end(), id) == pf.end()) pf.push_back(id);
    RefreshAll();
}

void CadFrame::PickWindow(const AcGePoint3d& from, const AcGePoint3d& to) {
    ads_point a{from.x, from.y, from.z}, b{to.x, to.y, to.z};
    ads_name ss;
    if (acedSSGet(to.x < from.x ? "C" : "W", a, b, nullptr, ss) == RTNORM) {
        auto& pf = ed().pickFirst;
        for (const AcDbObjectId& id : ed().selectionSets[ss[0]])
            if (std::find(pf.begin(), pf.end(), id) == pf.end()) pf.push_back(id);
        acedSSFree(ss);
    }
    RefreshAll();
}

void CadFrame::FocusDrawing() {
    if (!m_closing) m_canvas->SetFocus();
}

bool CadFrame::WaitForAnswer(std::string& answer) {
    if (m_closing) return false;
    if (!ed().popAnswer(answer)) {
        wxGUIEventLoop loop;
        wxGUIEventLoop* outer = m_loop;
        m_loop = &loop;
        RefreshAll();
        m_timer.Start(50);
        while (!m_closing && ed().pendingAnswers() == 0) loop.Run();
        m_loop = outer;
        if (!m_loop) m_timer.Stop();
        if (m_closing || !ed().popAnswer(answer)) return false;
    }
    return true;
}

void CadFrame::Wake() {
    if (m_loop && (m_closing || ed().pendingAnswers() > 0)) m_loop->Exit();
}

void CadFrame::OnTimer(wxTimerEvent&) { Wake(); }

void CadFrame::OnEnter(wxCommandEvent&) {
    std::string line = S(m_input->GetValue());
    m_input->Clear();
    Submit(line);
}

void CadFrame::OnKey(wxKeyEvent& e) {
    int k = e.GetKeyCode();
    // Modules' message filters get the key as a virtual key.
    unsigned vk = k == WXK_ESCAPE ? kVkEscape
                  : (k == WXK_RETURN || k == WXK_NUMPAD_ENTER) ? kVkReturn
                  : k == WXK_SPACE ? kVkSpace
                  : (k >= 'a' && k <= 'z') ? unsigned(k - 'a' + 'A')
                                           : unsigned(k);
    arxPostKey(vk);
    if (k == WXK_ESCAPE) {
        Escape();
    } else if (k == WXK_F2) {
        ToggleTextWindow();
    } else if (k == WXK_F8) {
        // ORTHO on or off, also while a prompt waits for its point.
        arxToggleOrtho();
        RefreshAll();
    } else if (k == WXK_SPACE && e.GetEventObject() == m_input && !e.HasAnyModifiers() && !ed().blanksInAnswer()) {
        // Space ends what is typed as Enter does, but where a prompt takes a text with blanks.
        std::string line = S(m_input->GetValue());
        m_input->Clear();
        Submit(line);
    } else if ((k == WXK_UP || k == WXK_DOWN) && e.GetEventObject() == m_input && !m_typed.empty()) {
        if (k == WXK_UP && m_recall > 0) --m_recall;
        if (k == WXK_DOWN && m_recall < m_typed.size()) ++m_recall;
        m_input->ChangeValue(m_recall < m_typed.size() ? U(m_typed[m_recall]) : wxString());
        m_input->SetInsertionPointEnd();
    } else {
        e.Skip();
    }
}

void CadFrame::ToggleTextWindow() {
    if (m_textWindow && m_textWindow->IsShown()) {
        m_textWindow->Hide();
        FocusDrawing();
        return;
    }
    if (!m_textWindow) {
        m_textWindow = new wxFrame(this, wxID_ANY, U("cadhost 文本窗口"), wxDefaultPosition, wxSize(640, 420),
                                   wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
        m_textWindow->SetName("text-window");
        m_textWindowText = new wxTextCtrl(m_textWindow, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                          wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
        m_shownInTextWindow = 0;
        // Keys typed there go on to the command line; F2 hides it again; closing only hides it.
        m_textWindowText->Bind(wxEVT_KEY_DOWN, &CadFrame::OnHistoryKey, this);
        m_textWindow->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
            if (!e.CanVeto()) return e.Skip();
            m_textWindow->Hide();
            FocusDrawing();
        });
    }
    m_textWindow->Show();
    m_textWindow->Raise();
    RefreshAll();
    m_textWindowText->SetFocus();
}

void CadFrame::OnDrawingChar(wxKeyEvent& e) {
    if (e.ControlDown() || e.AltDown() || !TypeIntoCommandLine(e.GetKeyCode(), e.GetUnicodeKey())) e.Skip();
}

// A read-only history makes no characters of its keys: they are taken as they go down. Its own
// keys (moving through it, Ctrl+C to copy) stay with it.
void CadFrame::OnHistoryKey(wxKeyEvent& e) {
    const int k = e.GetKeyCode();
    if (k == WXK_ESCAPE || k == WXK_F2 || k == WXK_F8) return OnKey(e);
    const bool moving = k == WXK_UP || k == WXK_DOWN || k == WXK_LEFT || k == WXK_RIGHT || k == WXK_PAGEUP ||
                        k == WXK_PAGEDOWN || k == WXK_HOME || k == WXK_END || k == WXK_TAB;
    wxChar c = e.GetUnicodeKey();
    if (c >= 'A' && c <= 'Z' && !e.ShiftDown()) c = wxChar(c - 'A' + 'a');
    if (e.ControlDown() || e.AltDown() || moving || !TypeIntoCommandLine(k, c)) e.Skip();
}

bool CadFrame::TypeIntoCommandLine(int k, wxChar c) {
    if (k == WXK_RETURN || k == WXK_NUMPAD_ENTER || k == WXK_SPACE) {
        // Space ends a line as Enter does (in the command line itself only where no text with
        // blanks is asked); on an empty line either runs the last command again.
        std::string line = S(m_input->GetValue());
        m_input->Clear();
        Submit(line);
    } else if (k == WXK_BACK) {
        wxString v = m_input->GetValue();
        if (!v.empty()) m_input->ChangeValue(v.Left(v.length() - 1));
        m_input->SetFocus();
        m_input->SetInsertionPointEnd();
    } else if (c != WXK_NONE && c >= 32 && c != 127) {
        // The first key moves the typing into the command line; the rest go there directly.
        m_input->AppendText(wxString(c));
        if (wxGetTopLevelParent(FindFocus()) != this) Raise();
        m_input->SetFocus();
        m_input->SetInsertionPointEnd();
    } else {
        return false;
    }
    return true;
}

void CadFrame::OnActivate(wxActivateEvent& e) {
    // Coming back from a module's window, the keys go to the drawing (and so the command line)
    // unless a field of this window still holds the focus. The focus is looked at after the
    // events that came with the activation: a window opened meanwhile (the text window F2 shows)
    // keeps it.
    if (e.GetActive())
        CallAfter([this] {
            if (!IsActive()) return;
            wxWindow* f = FindFocus();
            if (!f || f == this || f == m_canvas->GetParent() || f == m_split || f == m_split->GetParent() || f == m_history ||
                m_toolbar->IsDescendant(f) ||
                wxGetTopLevelParent(f) != this)
                FocusDrawing();
        });
    e.Skip();
}

void CadFrame::OnMenu(wxCommandEvent& e) {
    if (e.GetId() == wxID_EXIT) {
        Close();
        return;
    }
    // File items run their commands as typed, ending one that waits.
    static const std::map<int, const char*> kFileCommands = {
        {kIdNew, "NEW"},       {kIdOpen, "OPEN"},         {kIdClose, "CLOSE"},        {kIdSave, "QSAVE"},
        {kIdSaveAs, "SAVEAS"}, {kIdCopyClip, "COPYCLIP"}, {kIdPasteClip, "PASTECLIP"}};
    // In the command line or its history the keys copy and paste its text.
    if (e.GetId() == kIdCopyClip || e.GetId() == kIdPasteClip) {
        wxWindow* f = FindFocus();
        if (f == m_input || f == m_history || (m_textWindowText && f == m_textWindowText)) {
            auto* text = static_cast<wxTextCtrl*>(f);
            long from = 0, to = 0;
            text->GetSelection(&from, &to);
            if (e.GetId() == kIdCopyClip && from != to) return text->Copy();
            if (e.GetId() == kIdPasteClip && f == m_input) return text->Paste();
        }
    }
    if (auto f = kFileCommands.find(e.GetId()); f != kFileCommands.end()) {
        CallAfter([this, cmd = std::string(f->second)] { Run({cmd}, true); });
        return;
    }
    if (e.GetId() >= kIdDrawings && e.GetId() < kIdDrawings + kMaxListedDrawings) {
        size_t i = e.GetId() - kIdDrawings;
        // Another drawing comes up only at the command prompt: a waiting command works on this one.
        if (i < m_listedDocs.size() && !ed().busy()) {
            acDocManager->activateDocument(m_listedDocs[i]);
            ed().pickFirst.clear();
            m_canvas->LoadView();
        }
        RefreshAll();
        return;
    }
    auto it = m_arxIds.find(e.GetId());
    if (it != m_arxIds.end()) CallAfter([this, id = it->second] { Click(id); });
}

void CadFrame::Click(unsigned id) {
    // A tool bar button keeps no focus: keys typed after it go on to the command line.
    if (wxWindow* f = FindFocus(); f && m_toolbar->IsDescendant(f)) FocusDrawing();
    bool wasBusy = ed().busy();
    ArxMenuBar::instance().click(id);
    Wake();
    if (!wasBusy) ed().pickFirst.clear();
    RefreshAll();
}

void CadFrame::OnClose(wxCloseEvent& e) {
    if (ed().busy()) {
        // The command waiting is cancelled first; the window closes when it has unwound.
        m_closing = true;
        Wake();
        if (e.CanVeto()) {
            e.Veto();
            return;
        }
    }
    if (e.CanVeto() && !MayClose()) {
        m_closing = false;
        e.Veto();
        return;
    }
    Destroy();
}

bool CadFrame::MayClose() {
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; !it->done(); it->step()) {
        auto ask = [this](const std::string& title) { return AskSave(title); };
        auto choose = [this] { return ChooseFile("保存图形", true, ""); };
        std::string error;
        if (!acDocManager->mayCloseDocument(it->document(), ask, choose, &error)) {
            if (!error.empty()) wxMessageBox(U(error), "cadhost", wxOK | wxICON_ERROR, this);
            return false;
        }
    }
    return true;
}

ArxCloseAnswer CadFrame::AskSave(const std::string& title) {
    wxMessageDialog d(this, U("是否保存对 " + title + " 的修改?"), "cadhost", wxYES_NO | wxCANCEL | wxICON_QUESTION);
    d.SetYesNoCancelLabels(U("保存(&S)"), U("不保存(&N)"), U("取消"));
    int r = d.ShowModal();
    return r == wxID_YES ? ArxCloseAnswer::kSave : r == wxID_NO ? ArxCloseAnswer::kDiscard : ArxCloseAnswer::kCancel;
}

std::string CadFrame::ChooseFile(const std::string& title, bool save, const std::string& proposed) {
    std::string folder, name;
    FileDialogStart(proposed, folder, name);
    wxFileDialog d(this, U(title), U(folder), U(name), U("图形 (*.dxf)|*.dxf|所有文件 (*)|*"),
                   save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return d.ShowModal() == wxID_OK ? S(d.GetPath()) : std::string();
}

std::vector<AcApDocument*> CadFrame::Documents() const {
    std::vector<AcApDocument*> docs;
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; !it->done(); it->step()) docs.push_back(it->document());
    return docs;
}

// Command ids of the host's menus run up to 0xFFFF; the window's own are smaller.
int CadFrame::WxId(unsigned arxId) {
    if (!arxId) return wxID_ANY;
    for (const auto& [wx, arx] : m_arxIds)
        if (arx == arxId) return wx;
    int id = wxID_HIGHEST + 1 + (int)m_arxIds.size();
    m_arxIds[id] = arxId;
    return id;
}

int CadFrame::MenuId(unsigned arxId) const {
    for (const auto& [wx, arx] : m_arxIds)
        if (arx == arxId) return wx;
    return wxNOT_FOUND;
}

void CadFrame::RebuildMenus() {
    m_menusDirty = false;
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(kIdNew, U("新建(&N)\tCtrl+N"));
    file->Append(kIdOpen, U("打开(&O)...\tCtrl+O"));
    file->Append(kIdClose, U("关闭(&C)"));
    file->AppendSeparator();
    file->Append(kIdSave, U("保存(&S)\tCtrl+S"));
    file->Append(kIdSaveAs, U("另存为(&A)..."));
    // The open drawings, the current one checked: choosing one brings it up.
    m_listedDocs = Documents();
    if (!m_listedDocs.empty()) file->AppendSeparator();
    for (size_t i = 0; i < m_listedDocs.size() && i < (size_t)kMaxListedDrawings; ++i) {
        wxMenuItem* item = file->AppendCheckItem(kIdDrawings + (int)i, U(std::to_string(i + 1) + " " + m_listedDocs[i]->docTitle()));
        item->Check(m_listedDocs[i] == acDocManager->curDocument());
    }
    file->AppendSeparator();
    file->Append(wxID_EXIT, U("退出(&X)"));
    bar->Append(file, U("文件(&F)"));
    // Objects between drawings, as CAD's clipboard keys carry them.
    auto* edit = new wxMenu;
    edit->Append(kIdCopyClip, U("复制(&C)\tCtrl+C"));
    edit->Append(kIdPasteClip, U("粘贴(&P)\tCtrl+V"));
    bar->Append(edit, U("编辑(&E)"));
    std::function<void(wxMenu*, const ArxMenuNode&)> fill = [&](wxMenu* m, const ArxMenuNode& n) {
        for (const auto& i : n.items) {
            if (i.separator) {
                m->AppendSeparator();
            } else if (i.popup) {
                auto* sub = new wxMenu;
                fill(sub, i);
                m->AppendSubMenu(sub, Caption(i.caption), U(i.help));
            } else {
                wxMenuItem* item = m->Append(WxId(i.id), Caption(i.caption), U(i.help),
                                             i.checked ? wxITEM_CHECK : wxITEM_NORMAL);
                if (i.checked) item->Check(true);
                item->Enable(i.enabled);
            }
        }
    };
    for (const ArxMenuNode* p : ArxMenuBar::instance().topLevel()) {
        auto* m = new wxMenu;
        fill(m, *p);
        bar->Append(m, Caption(p->caption));
    }
    wxMenuBar* old = GetMenuBar();
    SetMenuBar(bar);
    delete old;
    if (!GetStatusBar()) CreateStatusBar();

    m_toolbar->DestroyChildren();
    for (const auto& g : ArxMenuBar::instance().groups())
        for (const auto& tb : g.toolbars) {
            if (!tb.shown) continue;
            for (const auto& b : tb.buttons) {
                wxBitmap picture = ButtonPicture(b.bitmap);
                wxButton* button = picture.IsOk()
                                       ? new wxBitmapButton(m_toolbar, WxId(b.id), picture)
                                       : new wxButton(m_toolbar, WxId(b.id), U(b.label), wxDefaultPosition,
                                                      wxDefaultSize, wxBU_EXACTFIT);
                button->SetToolTip(U(b.help.empty() ? b.label : b.help));
                // Clicked after the handler returns: the command may rebuild this very toolbar.
                button->Bind(wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) { CallAfter([this, id] { Click(id); }); });
                m_toolbarSizer->Add(button, 0, wxALL, 1);
            }
        }
    m_toolbar->Layout();
    m_toolbar->GetParent()->Layout();
}
