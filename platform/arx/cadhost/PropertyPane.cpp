#include "PropertyPane.h"

#include <wx/propgrid/props.h>

#include <map>

#include "arx/AcDynProperty.h"
#include "arx/AcEd.h"

namespace {

wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string S(const wxString& s) { return std::string(s.utf8_str()); }

// A text property with a button beside it; the button runs the property's own action.
class ButtonProperty : public wxStringProperty {
public:
    ButtonProperty(const wxString& label, const wxString& name, const wxString& value, std::function<void()> press)
        : wxStringProperty(label, name, value), m_press(std::move(press)) {}
    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override {
        if (event.GetEventType() == wxEVT_BUTTON) {
            // The action may prompt in the drawing; it runs after the grid's own handling.
            auto press = m_press;
            grid->CallAfter([press] { press(); });
            return false;
        }
        return wxStringProperty::OnEvent(grid, primary, event);
    }

private:
    std::function<void()> m_press;
};

wxString RowName(size_t row) { return wxString::Format("row%zu", row); }

// The button the command PROPERTYBUTTON presses: the object and the palette's row.
struct PendingButton {
    AcDbObjectId id;
    size_t row = 0;
} g_pending;

void RegisterButtonCommand() {
    static const bool registered = [] {
        acedRegCmds()->addBuiltin("PROPERTYBUTTON", [] {
            // A palette of its own: the pane shows nothing while the command asks.
            ArxPropertyPalette palette;
            palette.show(g_pending.id);
            palette.pressButton(g_pending.row);
        });
        return true;
    }();
    (void)registered;
}

}  // namespace

PropertyPane::PropertyPane(wxWindow* parent, std::function<void()> changed,
                           std::function<void(const std::string&)> command)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(280, -1)), m_changed(std::move(changed)),
      m_command(std::move(command)) {
    RegisterButtonCommand();
    SetName("property-palette");
    m_grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, U("特性")), 0, wxALL, 4);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
    m_grid->Bind(wxEVT_PG_CHANGED, &PropertyPane::OnChanged, this);
}

bool PropertyPane::ShowSelection(const AcDbObjectIdArray& selection) {
    AcDbObjectId id;
    if (selection.size() == 1) {
        AcDbObject* o = nullptr;
        if (acdbOpenAcDbObject(o, selection[0], AcDb::kForRead) == Acad::eOk) {
            if (!arxDynamicProperties(o->isA()).empty()) id = selection[0];
            o->close();
        }
    }
    // What is being typed into the grid stays until the grid hands it over.
    if (id == m_shown && m_grid->IsEditorFocused()) return !id.isNull();
    m_shown = id;
    m_palette.show(id);
    Fill();
    return !id.isNull();
}

void PropertyPane::Reload() {
    m_palette.refresh();
    Fill();
}

void PropertyPane::Fill() {
    m_grid->Clear();
    std::map<std::string, wxPGProperty*> categories;
    const auto& rows = m_palette.rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        wxPGProperty*& cat = categories[r.category];
        if (!cat) cat = m_grid->Append(new wxPropertyCategory(U(r.category.empty() ? "常规" : r.category)));
        wxPGProperty* p;
        if (!r.choices.empty()) {
            wxArrayString labels;
            int chosen = -1;
            for (size_t k = 0; k < r.choices.size(); ++k) {
                labels.Add(U(r.choices[k]));
                if (r.choices[k] == r.value) chosen = (int)k;
            }
            p = new wxEnumProperty(U(r.name), RowName(i), labels);
            if (chosen >= 0) p->SetChoiceSelection(chosen);
        } else if (r.hasButton) {
            p = new ButtonProperty(U(r.name), RowName(i), U(r.value), [this, i] { PressButton(i); });
        } else {
            p = new wxStringProperty(U(r.name), RowName(i), U(r.value));
        }
        m_grid->AppendIn(cat, p);
        if (r.hasButton) m_grid->SetPropertyEditor(p, wxPGEditor_TextCtrlAndButton);
        if (!r.description.empty()) m_grid->SetPropertyHelpString(p, U(r.description));
        if (!r.enabled) m_grid->EnableProperty(p, false);
        if (r.readOnly) m_grid->SetPropertyReadOnly(p, true);
    }
}

bool PropertyPane::Edit(size_t row, const std::string& text) {
    const bool ok = m_palette.editAsStep(row, text);
    // A refused value shows the one the object kept.
    Fill();
    if (ok && m_changed) m_changed();
    return ok;
}

void PropertyPane::PressButton(size_t row) {
    if (m_shown.isNull() || !m_command) return;
    g_pending = {m_shown, row};
    m_command("PROPERTYBUTTON");
}

void PropertyPane::OnChanged(wxPropertyGridEvent& e) {
    wxPGProperty* p = e.GetProperty();
    if (!p) return;
    unsigned long row = 0;
    if (!p->GetName().Mid(3).ToULong(&row)) return;
    const std::string text = S(p->GetValueAsString());
    // The grid is filled again after the edit; not while it still handles its own event.
    CallAfter([this, row, text] { Edit(row, text); });
}
