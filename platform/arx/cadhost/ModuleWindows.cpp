// The window side of module windows: message boxes, file dialogs and modal dialogs shown over
// the main window, and the dialog stepping aside while its prompts use the drawing.
#include "ModuleWindows.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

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
    std::map<std::string, wxStaticText*> labels;
    wxGUIEventLoop* loop = nullptr;
};
std::map<AcEdModalDialog*, Shown> g_shown;

// Fields typed in the window go to the dialog's logic before a button acts on them.
void pullFields(AcEdModalDialog& d) {
    for (auto& [name, ctrl] : g_shown[&d].fields) d.setField(name, S(ctrl->GetValue()));
    for (auto& [name, box] : g_shown[&d].checks) d.setChecked(name, box->GetValue());
    for (auto& [name, list] : g_shown[&d].choices) d.setField(name, S(list->GetStringSelection()));
}

void pushFields(AcEdModalDialog& d) {
    for (auto& [name, ctrl] : g_shown[&d].fields) ctrl->ChangeValue(U(d.field(name)));
    for (auto& [name, box] : g_shown[&d].checks) box->SetValue(d.checked(name));
    for (auto& [name, list] : g_shown[&d].choices) list->SetStringSelection(U(d.field(name)));
    for (const auto& c : d.controls())
        if (c.kind == AcEdModalDialog::Control::kLabel && g_shown[&d].labels.count(c.name))
            g_shown[&d].labels[c.name]->SetLabel(U(c.caption));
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
            auto* label = new wxStaticText(dlg, wxID_ANY, U(c.caption));
            if (!c.name.empty()) {
                label->SetName(U(c.name));
                s.labels[c.name] = label;
            }
            sizer->Add(label, 0, wxALL, 6);
        } else if (c.kind == AcEdModalDialog::Control::kChoice) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxStaticText(dlg, wxID_ANY, U(c.caption)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
            auto* list = new wxChoice(dlg, wxID_ANY);
            for (const auto& e : c.entries) list->Append(U(e));
            list->SetStringSelection(U(c.value));
            list->SetName(U(c.name));
            s.choices[c.name] = list;
            row->Add(list, 1);
            sizer->Add(row, 0, wxEXPAND | wxALL, 6);
        } else if (c.kind == AcEdModalDialog::Control::kField) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxStaticText(dlg, wxID_ANY, U(c.caption)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
            auto* t = new wxTextCtrl(dlg, wxID_ANY, U(c.value));
            t->SetName(U(c.name));
            s.fields[c.name] = t;
            row->Add(t, 1);
            sizer->Add(row, 0, wxEXPAND | wxALL, 6);
        } else if (c.kind == AcEdModalDialog::Control::kCheck) {
            auto* box = new wxCheckBox(dlg, wxID_ANY, U(c.caption));
            box->SetName(U(c.name));
            box->SetValue(c.value == "1");
            s.checks[c.name] = box;
            sizer->Add(box, 0, wxALL, 6);
        } else {
            auto* b = new wxButton(dlg, wxID_ANY, U(c.caption));
            b->SetName(U(c.name));
            b->Bind(wxEVT_BUTTON, [press, name = c.name](wxCommandEvent&) { press(name); });
            sizer->Add(b, 0, wxALL, 6);
        }
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(dlg, wxID_OK, U("确定"));
    auto* cancel = new wxButton(dlg, wxID_CANCEL, U("取消"));
    ok->Bind(wxEVT_BUTTON, [press](wxCommandEvent&) { press("OK"); });
    cancel->Bind(wxEVT_BUTTON, [press](wxCommandEvent&) { press("CANCEL"); });
    dlg->Bind(wxEVT_CLOSE_WINDOW, [press](wxCloseEvent&) { press("CANCEL"); });
    buttons->Add(ok, 0, wxALL, 6);
    buttons->Add(cancel, 0, wxALL, 6);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    dlg->SetSizerAndFit(sizer);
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
}

void RemoveModuleWindows() {
    arxWindowHooks() = ArxWindowHooks{};
    arxSetMainWindow(nullptr);
}
