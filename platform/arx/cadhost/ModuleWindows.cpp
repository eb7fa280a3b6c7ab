// The window side of module windows: message boxes, file dialogs and modal dialogs shown over
// the main window, and the dialog stepping aside while its prompts use the drawing.
#include "ModuleWindows.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/dcbuffer.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <map>
#include <memory>

#include "CadWindow.h"
#include "arx/AcEdModule.h"

namespace {

wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string S(const wxString& s) { return std::string(s.utf8_str()); }

// One running module dialog: its window, and the lock on the main window while it shows.
struct Shown {
    wxDialog* window = nullptr;
    std::unique_ptr<wxWindowDisabler> disabler;
    std::map<std::string, wxTextCtrl*> fields;
    std::map<std::string, wxCheckBox*> checks;
    std::map<std::string, wxChoice*> choices;
    std::map<std::string, wxListCtrl*> lists;
    // Every control by name, for its enabled state; the OK button.
    std::map<std::string, wxWindow*> windows;
    wxButton* ok = nullptr;
    bool pushing = false;  // the window is being set from the dialog, not changed by the user
    wxGUIEventLoop* loop = nullptr;
};
std::map<AcEdModalDialog*, Shown> g_shown;

// Fields typed in the window go to the dialog's logic before a button acts on them.
void pullFields(AcEdModalDialog& d) {
    Shown& s = g_shown[&d];
    for (auto& [name, ctrl] : s.fields) d.setField(name, S(ctrl->GetValue()));
    for (auto& [name, box] : s.checks) d.setChecked(name, box->GetValue());
    for (auto& [name, choice] : s.choices) d.setField(name, S(choice->GetStringSelection()));
    for (auto& [name, list] : s.lists) {
        std::vector<int> rows;
        for (long r = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
             r = list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back((int)r);
        d.selectRows(name, rows);
    }
}

void fillList(wxListCtrl* list, const AcEdModalDialog& d, const AcEdModalDialog::Control& c) {
    std::vector<std::vector<std::string>> shown;
    for (long r = 0; r < list->GetItemCount(); ++r) {
        shown.emplace_back();
        for (int i = 0; i < list->GetColumnCount(); ++i) shown.back().push_back(S(list->GetItemText(r, i)));
    }
    if (shown != c.rows) {
        list->DeleteAllItems();
        for (size_t r = 0; r < c.rows.size(); ++r) {
            list->InsertItem((long)r, U(c.rows[r].empty() ? std::string() : c.rows[r][0]));
            for (size_t i = 1; i < c.rows[r].size() && i < c.items.size(); ++i) list->SetItem((long)r, (int)i, U(c.rows[r][i]));
        }
    }
    std::vector<int> sel = d.selectedRows(c.name);
    for (long r = 0; r < list->GetItemCount(); ++r) {
        bool on = std::find(sel.begin(), sel.end(), (int)r) != sel.end();
        list->SetItemState(r, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
}

void pushFields(AcEdModalDialog& d) {
    Shown& s = g_shown[&d];
    s.pushing = true;
    for (auto& [name, ctrl] : s.fields)
        if (S(ctrl->GetValue()) != d.field(name)) ctrl->ChangeValue(U(d.field(name)));
    for (auto& [name, box] : s.checks) box->SetValue(d.checked(name));
    for (const auto& c : d.controls()) {
        if (c.kind == AcEdModalDialog::Control::kChoice && s.choices.count(c.name)) {
            wxChoice* choice = s.choices[c.name];
            wxArrayString items;
            for (const auto& e : c.items) items.Add(U(e));
            if (choice->GetStrings() != items) choice->Set(items);
            choice->SetStringSelection(U(c.value));
            if (c.value.empty()) choice->SetSelection(wxNOT_FOUND);
        } else if (c.kind == AcEdModalDialog::Control::kList && s.lists.count(c.name)) {
            fillList(s.lists[c.name], d, c);
        }
        if (s.windows.count(c.name)) s.windows[c.name]->Enable(c.enabled);
    }
    if (s.ok) s.ok->Enable(d.enabled("OK"));
    s.pushing = false;
}

// The user changed a control: the dialog hears of it and the window shows what follows.
void changed(AcEdModalDialog& d, const std::string& name) {
    auto it = g_shown.find(&d);
    if (it == g_shown.end() || it->second.pushing) return;
    pullFields(d);
    d.change(name);
    pushFields(d);
}

void runDialog(CadFrame* frame, AcEdModalDialog& d) {
    auto* dlg = new wxDialog(frame, wxID_ANY, U(d.title()), wxDefaultPosition, wxDefaultSize,
                             wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dlg->SetName(U("module-dialog"));
    Shown& s = g_shown[&d];
    s.window = dlg;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto press = [&d](const std::string& name) {
        pullFields(d);
        d.press(name);
        auto it = g_shown.find(&d);
        if (it == g_shown.end()) return;
        if (!d.isRunning()) {
            if (it->second.loop) it->second.loop->Exit();
        } else if (!d.steppedAside()) {
            pushFields(d);
        }
    };
    for (const auto& c : d.controls()) {
        if (c.kind == AcEdModalDialog::Control::kLabel) {
            sizer->Add(new wxStaticText(dlg, wxID_ANY, U(c.caption)), 0, wxALL, 6);
        } else if (c.kind == AcEdModalDialog::Control::kField) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxStaticText(dlg, wxID_ANY, U(c.caption)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
            auto* t = new wxTextCtrl(dlg, wxID_ANY, U(c.value));
            t->SetName(U(c.name));
            s.fields[c.name] = t;
            s.windows[c.name] = t;
            t->Bind(wxEVT_TEXT, [&d, name = c.name](wxCommandEvent&) { changed(d, name); });
            row->Add(t, 1);
            sizer->Add(row, 0, wxEXPAND | wxALL, 6);
        } else if (c.kind == AcEdModalDialog::Control::kCheck) {
            auto* box = new wxCheckBox(dlg, wxID_ANY, U(c.caption));
            box->SetName(U(c.name));
            box->SetValue(c.value == "1");
            s.checks[c.name] = box;
            s.windows[c.name] = box;
            box->Bind(wxEVT_CHECKBOX, [&d, name = c.name](wxCommandEvent&) { changed(d, name); });
            sizer->Add(box, 0, wxALL, 6);
        } else if (c.kind == AcEdModalDialog::Control::kChoice) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxStaticText(dlg, wxID_ANY, U(c.caption)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
            auto* choice = new wxChoice(dlg, wxID_ANY);
            choice->SetName(U(c.name));
            s.choices[c.name] = choice;
            s.windows[c.name] = choice;
            choice->Bind(wxEVT_CHOICE, [&d, name = c.name](wxCommandEvent&) { changed(d, name); });
            row->Add(choice, 1);
            sizer->Add(row, 0, wxEXPAND | wxALL, 6);
        } else if (c.kind == AcEdModalDialog::Control::kList) {
            if (!c.caption.empty()) sizer->Add(new wxStaticText(dlg, wxID_ANY, U(c.caption)), 0, wxLEFT | wxTOP, 6);
            auto* list = new wxListCtrl(dlg, wxID_ANY, wxDefaultPosition, wxSize(120 * std::max<int>(3, c.items.size()), 160),
                                        wxLC_REPORT | (c.multiple ? 0 : wxLC_SINGLE_SEL) | wxLC_HRULES | wxLC_VRULES);
            list->SetName(U(c.name));
            for (size_t i = 0; i < c.items.size(); ++i) list->InsertColumn((long)i, U(c.items[i]), wxLIST_FORMAT_LEFT, 120);
            s.lists[c.name] = list;
            s.windows[c.name] = list;
            list->Bind(wxEVT_LIST_ITEM_SELECTED, [&d, name = c.name](wxListEvent&) { changed(d, name); });
            list->Bind(wxEVT_LIST_ITEM_DESELECTED, [&d, name = c.name](wxListEvent&) { changed(d, name); });
            sizer->Add(list, 1, wxEXPAND | wxALL, 6);
        } else {
            auto* b = new wxButton(dlg, wxID_ANY, U(c.caption));
            b->SetName(U(c.name));
            s.windows[c.name] = b;
            b->Bind(wxEVT_BUTTON, [press, name = c.name](wxCommandEvent&) { press(name); });
            sizer->Add(b, 0, wxALL, 6);
        }
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(dlg, wxID_OK, U("确定"));
    auto* cancel = new wxButton(dlg, wxID_CANCEL, U("取消"));
    s.ok = ok;
    ok->Bind(wxEVT_BUTTON, [press](wxCommandEvent&) { press("OK"); });
    cancel->Bind(wxEVT_BUTTON, [press](wxCommandEvent&) { press("CANCEL"); });
    dlg->Bind(wxEVT_CLOSE_WINDOW, [press](wxCloseEvent&) { press("CANCEL"); });
    buttons->Add(ok, 0, wxALL, 6);
    buttons->Add(cancel, 0, wxALL, 6);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    dlg->SetSizerAndFit(sizer);
    pushFields(d);
    dlg->CentreOnParent();
    // Modal by hand: the main window is locked while the dialog shows and unlocked while it
    // steps aside, which a wx modal loop would not allow.
    dlg->Show();
    s.disabler = std::make_unique<wxWindowDisabler>(dlg);
    wxGUIEventLoop loop;
    s.loop = &loop;
    if (d.isRunning()) loop.Run();
    s.disabler.reset();
    g_shown.erase(&d);
    dlg->Destroy();
    frame->RefreshAll();
}

void showDialog(CadFrame* frame, AcEdModalDialog& d, bool show) {
    auto it = g_shown.find(&d);
    if (it == g_shown.end()) return;
    Shown& s = it->second;
    if (!show) {
        pullFields(d);
        s.disabler.reset();
        s.window->Hide();
        frame->Raise();
        frame->RefreshAll();
    } else {
        pushFields(d);
        s.window->Show();
        s.window->Raise();
        s.disabler = std::make_unique<wxWindowDisabler>(s.window);
    }
}

int messageBox(CadFrame* frame, const std::string& text, const std::string& caption, unsigned type) {
    long style = 0;
    switch (type & 0xF) {
    case kArxMbOkCancel: style = wxOK | wxCANCEL; break;
    case kArxMbYesNo: style = wxYES_NO; break;
    case kArxMbYesNoCancel: style = wxYES_NO | wxCANCEL; break;
    default: style = wxOK;
    }
    switch (type & 0xF0) {
    case kArxMbIconError: style |= wxICON_ERROR; break;
    case kArxMbIconQuestion: style |= wxICON_QUESTION; break;
    case kArxMbIconWarning: style |= wxICON_WARNING; break;
    case kArxMbIconInformation: style |= wxICON_INFORMATION; break;
    }
    wxMessageDialog box(frame, U(text), U(caption.empty() ? std::string("cadhost") : caption), style);
    if (style & wxYES_NO) box.SetYesNoLabels(U("是"), U("否"));
    switch (box.ShowModal()) {
    case wxID_YES: return kArxIdYes;
    case wxID_NO: return kArxIdNo;
    case wxID_OK: return kArxIdOk;
    default: return kArxIdCancel;
    }
}

bool fileDialog(CadFrame* frame, bool save, const std::string& title, const std::string& def, const std::string& ext,
                std::string& chosen) {
    wxString wild;
    if (!ext.empty()) {
        wxString pats;
        size_t start = 0;
        while (start <= ext.size()) {
            size_t c = ext.find(';', start);
            std::string e = ext.substr(start, c == std::string::npos ? std::string::npos : c - start);
            if (!e.empty()) pats += (pats.empty() ? "" : ";") + U("*." + e);
            if (c == std::string::npos) break;
            start = c + 1;
        }
        wild = pats + "|" + pats + "|" + U("所有文件") + " (*)|*";
    } else {
        wild = U("所有文件") + " (*)|*";
    }
    wxFileName f(U(def));
    long style = save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog dlg(frame, U(title), f.GetPath(), f.GetFullName(), wild, style);
    if (dlg.ShowModal() != wxID_OK) return false;
    chosen = S(dlg.GetPath());
    return true;
}

// One progress window on the screen: its widgets by item name, and the lock on the main window.
struct ProgressShown {
    wxFrame* window = nullptr;
    wxGauge* gauge = nullptr;
    std::map<std::string, wxStaticText*> texts;
    std::map<std::string, wxButton*> buttons;
    std::unique_ptr<wxWindowDisabler> disabler;
    wxGUIEventLoop* loop = nullptr;
    std::function<bool()> done;
};
std::map<AcEdProgressWindow*, ProgressShown> g_progress;

void refreshProgress(AcEdProgressWindow& w) {
    auto it = g_progress.find(&w);
    if (it == g_progress.end()) return;
    ProgressShown& p = it->second;
    p.gauge->SetRange(std::max(w.range(), 1));
    p.gauge->SetValue(std::min(w.position(), std::max(w.range(), 1)));
    for (const auto& item : w.items()) {
        if (item.kind == AcEdProgressWindow::Item::kText && p.texts.count(item.name)) {
            wxString t = U(item.caption + " " + item.value);
            if (p.texts[item.name]->GetLabel() != t) p.texts[item.name]->SetLabel(t);
        } else if (p.buttons.count(item.name) && p.buttons[item.name]->GetLabel() != U(item.caption)) {
            p.buttons[item.name]->SetLabel(U(item.caption));
        }
    }
    p.gauge->GetParent()->Layout();
    p.window->Update();
}

void showProgress(CadFrame* frame, AcEdProgressWindow& w, bool show) {
    if (!show) {
        auto it = g_progress.find(&w);
        if (it == g_progress.end()) return;
        if (it->second.loop) it->second.loop->Exit();
        it->second.disabler.reset();
        it->second.window->Destroy();
        g_progress.erase(it);
        frame->RefreshAll();
        return;
    }
    // A frame over the main window rather than a dialog, which the toolkit would centre on it.
    auto* window = new wxFrame(frame, wxID_ANY, U(w.title()), wxPoint(100, 100), wxDefaultSize,
                               wxCAPTION | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT);
    window->SetName(U("progress-window"));
    auto* panel = new wxPanel(window);
    ProgressShown& p = g_progress[&w];
    p.window = window;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    p.gauge = new wxGauge(panel, wxID_ANY, std::max(w.range(), 1), wxDefaultPosition, wxSize(320, 18));
    sizer->Add(p.gauge, 0, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& item : w.items()) {
        if (item.kind == AcEdProgressWindow::Item::kText) {
            auto* t = new wxStaticText(panel, wxID_ANY, U(item.caption + " " + item.value));
            p.texts[item.name] = t;
            sizer->Add(t, 0, wxLEFT | wxRIGHT | wxTOP, 8);
        } else {
            auto* b = new wxButton(panel, wxID_ANY, U(item.caption));
            b->SetName(U(item.name));
            p.buttons[item.name] = b;
            b->Bind(wxEVT_BUTTON, [&w, name = item.name](wxCommandEvent&) {
                w.press(name);
                auto it = g_progress.find(&w);
                if (it != g_progress.end() && it->second.loop && it->second.done && it->second.done())
                    it->second.loop->Exit();
            });
            buttons->Add(b, 0, wxALL, 6);
        }
    }
    sizer->Add(buttons, 0, wxALIGN_CENTER | wxTOP, 6);
    panel->SetSizerAndFit(sizer);
    window->SetClientSize(panel->GetSize());
    window->Move(100, 100);
    window->Show();
    // The drawing and its commands wait while the job runs; only this window takes input.
    p.disabler = std::make_unique<wxWindowDisabler>(window);
    refreshProgress(w);
}

void pumpProgress(AcEdProgressWindow& w) {
    refreshProgress(w);
    // What the user did so far, and no more. Outside a running loop (a job started from a
    // yield) the application yields through a loop of its own.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
    else wxTheApp->Yield();
}

// Waiting is the window's own event loop: nothing runs until the user does something.
void waitProgress(AcEdProgressWindow& w, const std::function<bool()>& done) {
    auto it = g_progress.find(&w);
    if (it == g_progress.end()) return;
    refreshProgress(w);
    if (done()) return;
    wxGUIEventLoop loop;
    it->second.loop = &loop;
    it->second.done = done;
    loop.Run();
    it = g_progress.find(&w);
    if (it != g_progress.end()) {
        it->second.loop = nullptr;
        it->second.done = nullptr;
        refreshProgress(w);
    }
}

bool filesDialog(CadFrame* frame, const std::string& title, const std::string& ext, std::vector<std::string>& paths) {
    wxString pat = U("*." + (ext.empty() ? std::string("*") : ext));
    wxFileDialog dlg(frame, U(title), "", "", pat + "|" + pat, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    if (dlg.ShowModal() != wxID_OK) return false;
    wxArrayString chosen;
    dlg.GetPaths(chosen);
    for (const auto& c : chosen) paths.push_back(S(c));
    return true;
}

// The document tab bar: tabs painted side by side, the selected one white and raised, the others
// grey; placed in the frame's column above or below the drawing.
class TabPane : public wxPanel {
public:
    TabPane(wxWindow* parent, AcEdTabBar& bar) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 26)), m_bar(bar) {
        SetName(U("document-tabs"));
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &TabPane::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { m_bar.click(HitTest(e.GetPosition())); });
        Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { OnRight(e.GetPosition()); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            int i = HitTest(e.GetPosition());
            wxString tip = i >= 0 ? U(m_bar.tip(i)) : wxString();
            if (GetToolTipText() != tip) SetToolTip(tip);
        });
    }
    // The tab under a point of the bar, or kNowhere.
    int HitTest(const wxPoint& p) {
        std::vector<wxRect> r = Rects();
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].Contains(p)) return (int)i;
        return AcEdTabBar::kNowhere;
    }
    std::vector<wxRect> Rects() {
        std::vector<wxRect> r;
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        int x = 4;
        for (int i = 0; i < m_bar.count(); ++i) {
            int w = dc.GetTextExtent(U(m_bar.text(i))).x + 24;
            r.emplace_back(x, 2, w, GetClientSize().y - 4);
            x += w + 2;
        }
        return r;
    }

private:
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(wxColour(160, 160, 160)));
        dc.Clear();
        dc.SetFont(GetFont());
        std::vector<wxRect> r = Rects();
        for (size_t i = 0; i < r.size(); ++i) {
            bool sel = (int)i == m_bar.selected();
            dc.SetPen(wxPen(wxColour(60, 60, 60)));
            dc.SetBrush(wxBrush(sel ? wxColour(255, 255, 255) : wxColour(215, 215, 215)));
            dc.DrawRectangle(r[i]);
            dc.SetTextForeground(sel ? wxColour(0, 0, 160) : wxColour(40, 40, 40));
            wxString t = U(m_bar.text(i));
            wxSize e = dc.GetTextExtent(t);
            dc.DrawText(t, r[i].x + (r[i].width - e.x) / 2, r[i].y + (r[i].height - e.y) / 2);
        }
    }
    void OnRight(const wxPoint& p) {
        int i = HitTest(p);
        std::vector<std::string> items = m_bar.menuAt(i);
        if (items.empty()) return;
        wxMenu menu;
        for (size_t k = 0; k < items.size(); ++k) menu.Append(wxID_HIGHEST + 500 + (int)k, U(items[k]));
        int chosen = GetPopupMenuSelectionFromUser(menu, p);
        if (chosen != wxID_NONE) m_bar.menuChosen(i, chosen - wxID_HIGHEST - 500);
    }
    AcEdTabBar& m_bar;
};
std::map<AcEdTabBar*, TabPane*> g_tabs;

// The bar sits in the frame's column between the tool bar and the drawing (top) or between the
// drawing and the command history (bottom).
void placeTabs(CadFrame* frame, AcEdTabBar& bar) {
    auto it = g_tabs.find(&bar);
    if (it == g_tabs.end()) return;
    wxSizer* column = frame->Canvas()->GetParent()->GetSizer();
    column->Detach(it->second);
    column->Insert(bar.top() ? 1 : 2, it->second, 0, wxEXPAND);
    column->Layout();
    it->second->Refresh();
}

void tabWindow(CadFrame* frame, AcEdTabBar& bar, bool create) {
    auto it = g_tabs.find(&bar);
    if (!create) {
        if (it == g_tabs.end()) return;
        frame->Canvas()->GetParent()->GetSizer()->Detach(it->second);
        it->second->Destroy();
        g_tabs.erase(it);
        frame->Canvas()->GetParent()->Layout();
        return;
    }
    if (it != g_tabs.end()) return;
    auto* pane = new TabPane(frame->Canvas()->GetParent(), bar);
    g_tabs[&bar] = pane;
    frame->Canvas()->GetParent()->GetSizer()->Insert(bar.top() ? 1 : 2, pane, 0, wxEXPAND);
    placeTabs(frame, bar);
}

}  // namespace

void InstallModuleWindows(CadFrame* frame) {
    arxSetMainWindow(frame);
    ArxWindowHooks& h = arxWindowHooks();
    h.messageBox = [frame](const std::string& t, const std::string& c, unsigned type) { return messageBox(frame, t, c, type); };
    h.fileDialog = [frame](bool save, const std::string& t, const std::string& d, const std::string& e, std::string& out) {
        return fileDialog(frame, save, t, d, e, out);
    };
    h.runDialog = [frame](AcEdModalDialog& d) { runDialog(frame, d); };
    h.showDialog = [frame](AcEdModalDialog& d, bool show) { showDialog(frame, d, show); };
    h.redraw = [frame] { frame->Canvas()->Refresh(); };
    ArxProgressHooks& p = arxProgressHooks();
    p.show = [frame](AcEdProgressWindow& w, bool show) { showProgress(frame, w, show); };
    p.pump = pumpProgress;
    p.wait = waitProgress;
    p.files = [frame](const std::string& t, const std::string& e, std::vector<std::string>& out) {
        return filesDialog(frame, t, e, out);
    };
    ArxTabBarHooks& t = arxTabBarHooks();
    t.window = [frame](AcEdTabBar& bar, bool create) { tabWindow(frame, bar, create); };
    t.update = [frame](AcEdTabBar& bar) { placeTabs(frame, bar); };
}

void RemoveModuleWindows() {
    arxWindowHooks() = ArxWindowHooks{};
    arxProgressHooks() = ArxProgressHooks{};
    arxTabBarHooks() = ArxTabBarHooks{};
    g_tabs.clear();
    arxSetMainWindow(nullptr);
}
