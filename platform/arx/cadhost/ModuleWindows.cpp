// The window side of module windows: message boxes, file dialogs and modal dialogs shown over
// the main window, and the dialog stepping aside while its prompts use the drawing.
#include "ModuleWindows.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/statbox.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/dcbuffer.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <cstdlib>

#include <algorithm>
#include <map>
#include <memory>

#include "CadWindow.h"
#include "NumericEdit.h"
#include "arx/AcEdModule.h"
#include "arx/AcEdWindowLock.h"

namespace {

wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string S(const wxString& s) { return std::string(s.utf8_str()); }

// One running module dialog: its window, and the lock on the main window while it shows.
struct Shown {
    wxDialog* window = nullptr;
    std::unique_ptr<wxWindowDisabler> disabler;
    std::map<std::string, wxTextCtrl*> fields;
    std::map<std::string, wxComboBox*> histories;
    std::map<std::string, wxCheckBox*> checks;
    std::map<std::string, wxStaticText*> labels;
    std::map<std::string, CXNumericEdit*> numbers;
    std::map<std::string, wxChoice*> lists;
    std::map<std::string, wxRadioBox*> radios;
    std::map<std::string, wxButton*> buttons;
    std::map<std::string, wxListCtrl*> tables;  // lists of rows
    std::map<std::string, wxGrid*> grids;
    std::map<std::string, std::string> gridShapes;  // the columns each grid's editors were made for
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
    wxGUIEventLoop* loop = nullptr;
    bool pushing = false;
};
std::map<AcEdModalDialog*, Shown> g_shown;

const AcEdModalDialog::Control* controlOf(AcEdModalDialog& d, const std::string& name) {
    for (const auto& c : d.controls())
        if (c.name == name && c.kind != AcEdModalDialog::Control::kLabel && c.kind != AcEdModalDialog::Control::kGroup) return &c;
    return nullptr;
}

// Fields typed in the window go to the dialog's logic before a button acts on them.
void pullFields(AcEdModalDialog& d) {
    Shown& s = g_shown[&d];
    for (auto& [name, ctrl] : s.fields) d.setField(name, S(ctrl->GetValue()));
    for (auto& [name, box] : s.histories) d.setField(name, S(box->GetValue()));
    for (auto& [name, box] : s.checks) d.setChecked(name, box->GetValue());
    for (auto& [name, edit] : s.numbers) d.setField(name, edit->GetNumericText());
    for (auto& [name, list] : s.lists) d.setChoice(name, S(list->GetStringSelection()));
    for (auto& [name, radio] : s.radios) d.setChoice(name, S(radio->GetStringSelection()));
    for (auto& [name, table] : s.tables) {
        std::vector<int> rows;
        for (long r = table->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
             r = table->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back((int)r);
        d.selectRows(name, rows);
    }
    for (auto& [name, grid] : s.grids) {
        std::vector<int> rows;
        for (const wxGridBlockCoords& b : grid->GetSelectedBlocks())
            for (int r = b.GetTopRow(); r <= b.GetBottomRow(); ++r) rows.push_back(r);
        // A cell clicked without a drag selects nothing in the grid's sense, but its row.
        if (rows.empty() && grid->GetGridCursorRow() >= 0) rows.push_back(grid->GetGridCursorRow());
        d.selectRows(name, rows);
        d.setGridFocus(name, grid->GetGridCursorRow(), grid->GetGridCursorCol());
    }
}

// The grid's cell texts, what may be typed where, and the selection and focus, from the dialog.
void fillGrid(wxGrid* grid, AcEdModalDialog& d, const AcEdModalDialog::Control& c, std::string& shape) {
    using Column = AcEdModalDialog::GridColumn;
    const int cols = (int)c.gridColumns.size(), rows = (int)c.rows.size();
    grid->BeginBatch();
    if (grid->GetNumberCols() < cols) grid->AppendCols(cols - grid->GetNumberCols());
    if (grid->GetNumberCols() > cols) grid->DeleteCols(cols, grid->GetNumberCols() - cols);
    if (grid->GetNumberRows() < rows) grid->AppendRows(rows - grid->GetNumberRows());
    if (grid->GetNumberRows() > rows) grid->DeleteRows(rows, grid->GetNumberRows() - rows);
    // The editors are made again only when the columns change, never under a cell being typed in.
    std::string now;
    for (const Column& col : c.gridColumns) {
        now += std::to_string(col.cell) + (col.editable ? "e" : "-") + col.heading + "\x1f";
        for (const auto& e : col.entries) now += e + "\x1e";
    }
    for (int i = 0; i < cols && now != shape; ++i) {
        const Column& col = c.gridColumns[i];
        if (grid->GetColLabelValue(i) != U(col.heading)) grid->SetColLabelValue(i, U(col.heading));
        auto* attr = new wxGridCellAttr;
        attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        if (col.cell == Column::kCheck) {
            attr->SetEditor(new wxGridCellBoolEditor);
            attr->SetRenderer(new wxGridCellBoolRenderer);
        } else if (col.cell == Column::kChoice) {
            wxArrayString a;
            for (const auto& e : col.entries) a.Add(U(e));
            attr->SetEditor(new wxGridCellChoiceEditor(a));
        }
        // A column that takes no input looks like the grid's fixed column.
        if (!col.editable) attr->SetBackgroundColour(grid->GetLabelBackgroundColour());
        grid->SetColAttr(i, attr);
    }
    shape = now;
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < cols; ++i) {
            std::string v = i < (int)c.rows[r].size() ? c.rows[r][i] : std::string();
            // The check box reads an empty text as not ticked.
            if (c.gridColumns[i].cell == Column::kCheck && v == "0") v.clear();
            if (grid->GetCellValue(r, i) != U(v)) grid->SetCellValue(r, i, U(v));
            grid->SetReadOnly(r, i, !d.cellEditable(c.name, r, i));
            // Without headings the first row stands in their place, shaded.
            if (!c.headings && r == 0) grid->SetCellBackgroundColour(r, i, wxColour(192, 192, 192));
        }
    const int fr = d.focusRow(c.name), fc = d.focusColumn(c.name);
    if (fr >= 0 && fc >= 0 && (grid->GetGridCursorRow() != fr || grid->GetGridCursorCol() != fc)) grid->SetGridCursor(fr, fc);
    std::vector<int> shown, wanted = d.selectedRows(c.name);
    for (const wxGridBlockCoords& b : grid->GetSelectedBlocks())
        for (int r = b.GetTopRow(); r <= b.GetBottomRow(); ++r) shown.push_back(r);
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    bool justCursor = shown.empty() && wanted.size() == 1 && wanted[0] == grid->GetGridCursorRow();
    if (shown != wanted && !justCursor) {
        grid->ClearSelection();
        for (int r : wanted) grid->SelectRow(r, true);
    }
    grid->EndBatch();
}

void fillTable(wxListCtrl* table, const AcEdModalDialog& d, const AcEdModalDialog::Control& c) {
    // Columns added or taken away while the list shows: its headings are made again.
    bool sameColumns = table->GetColumnCount() == (int)c.entries.size();
    for (int i = 0; sameColumns && i < table->GetColumnCount(); ++i) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        table->GetColumn(i, item);
        sameColumns = S(item.GetText()) == c.entries[i];
    }
    if (!sameColumns) {
        table->ClearAll();
        for (size_t i = 0; i < c.entries.size(); ++i) table->InsertColumn((long)i, U(c.entries[i]), wxLIST_FORMAT_LEFT, 120);
    }
    std::vector<std::vector<std::string>> shown;
    for (long r = 0; r < table->GetItemCount(); ++r) {
        shown.emplace_back();
        for (int i = 0; i < table->GetColumnCount(); ++i) shown.back().push_back(S(table->GetItemText(r, i)));
    }
    if (shown != c.rows) {
        table->DeleteAllItems();
        for (size_t r = 0; r < c.rows.size(); ++r) {
            table->InsertItem((long)r, U(c.rows[r].empty() ? std::string() : c.rows[r][0]));
            for (size_t i = 1; i < c.rows[r].size() && i < c.entries.size(); ++i) table->SetItem((long)r, (int)i, U(c.rows[r][i]));
        }
    }
    std::vector<int> sel = d.selectedRows(c.name);
    for (long r = 0; r < table->GetItemCount(); ++r) {
        bool on = std::find(sel.begin(), sel.end(), (int)r) != sel.end();
        table->SetItemState(r, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
}

// The widest character of the window's font: a Latin capital or, wider, an ideograph.
int widestCharacter(wxWindow* w) {
    int cw = 0;
    for (const char* ch : {"W", "M", "宽"}) cw = std::max(cw, w->GetTextExtent(wxString::FromUTF8(ch)).x);
    return cw;
}

// Whether a text typed into a number field can still become a number with |decimals| places:
// a sign first, digits, at most one decimal point followed by at most |decimals| digits.
bool beginsNumber(const std::string& t, int decimals) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    bool point = false;
    int after = 0;
    for (; i < t.size(); ++i) {
        if (t[i] == '.' && !point && decimals > 0) point = true;
        else if (t[i] >= '0' && t[i] <= '9') after += point ? 1 : 0;
        else return false;
    }
    return after <= decimals;
}

wxArrayString entriesOf(const AcEdModalDialog::Control& c) {
    wxArrayString a;
    for (const auto& e : c.entries) a.Add(U(e));
    return a;
}

void pushFields(AcEdModalDialog& d) {
    Shown& s = g_shown[&d];
    s.pushing = true;  // the window's change events are the dialog's own here
    for (const auto& c : d.controls())
        if (c.kind == AcEdModalDialog::Control::kLabel && s.labels.count(c.name)) s.labels[c.name]->SetLabel(U(c.caption));
    for (auto& [name, ctrl] : s.fields) {
        if (S(ctrl->GetValue()) != d.field(name)) ctrl->ChangeValue(U(d.field(name)));
        if (auto* c = controlOf(d, name)) ctrl->Enable(c->enabled);
    }
    for (auto& [name, box] : s.histories) {
        const auto* c = controlOf(d, name);
        if (!c) continue;
        if (box->GetStrings() != entriesOf(*c)) box->Set(entriesOf(*c));
        // A number being typed stays as typed: a beginning that is no number yet ("12.", "-"),
        // or one that reads as the dialog's value ("12.5" for 12.50).
        bool typing = false;
        if (c->kind == AcEdModalDialog::Control::kNumber) {
            const std::string text = S(box->GetValue());
            std::string number;
            typing =
                beginsNumber(text, c->decimals) && (!arxNumberText(c->decimals, text, number) || number == c->value);
        }
        if (S(box->GetValue()) != c->value && !typing) box->ChangeValue(U(c->value));
        box->Enable(c->enabled);
    }
    for (auto& [name, box] : s.checks) {
        box->SetValue(d.checked(name));
        if (auto* c = controlOf(d, name)) box->Enable(c->enabled);
    }
    for (auto& [name, list] : s.lists) {
        const auto* c = controlOf(d, name);
        if (!c) continue;
        if (list->GetStrings() != entriesOf(*c)) list->Set(entriesOf(*c));
        list->SetStringSelection(U(c->value));
        list->Enable(c->enabled);
    }
    for (auto& [name, radio] : s.radios) {
        const auto* c = controlOf(d, name);
        if (!c) continue;
        radio->SetStringSelection(U(c->value));
        radio->Enable(c->enabled);
    }
    for (auto& [name, b] : s.buttons)
        if (auto* c = controlOf(d, name)) b->Enable(c->enabled);
    for (auto& [name, edit] : s.numbers) {
        if (edit->GetNumericText() != d.field(name)) edit->SetNumericText(d.field(name));
        if (auto* c = controlOf(d, name)) edit->Enable(c->enabled);
    }
    for (auto& [name, table] : s.tables)
        if (auto* c = controlOf(d, name)) fillTable(table, d, *c), table->Enable(c->enabled);
    for (auto& [name, grid] : s.grids)
        if (auto* c = controlOf(d, name)) fillGrid(grid, d, *c, s.gridShapes[name]), grid->Enable(c->enabled);
    if (s.ok) s.ok->Enable(d.isEnabled("OK") && d.canOk());
    if (s.cancel) s.cancel->Enable(d.isEnabled("CANCEL"));
    s.pushing = false;
}

// A button pressed: the dialog hears of it with the fields as the window holds them, and ends,
// steps aside or shows what it holds now.
void pressButton(AcEdModalDialog& d, const std::string& name) {
    // A cell still being typed in counts, as when it is left for the button.
    for (auto& [grid, g] : g_shown[&d].grids)
        if (g->IsCellEditControlEnabled()) g->DisableCellEditControl();
    if (!g_shown.count(&d)) return;
    pullFields(d);
    d.press(name);
    auto it = g_shown.find(&d);
    if (it == g_shown.end()) return;
    if (!d.isRunning()) {
        if (it->second.loop) it->second.loop->Exit();
    } else if (!d.steppedAside()) {
        pushFields(d);
    }
}

// A value changed in the window: the dialog hears of it and sets its enabled states.
void changeValue(AcEdModalDialog& d, const std::string& name) {
    auto it = g_shown.find(&d);
    if (it == g_shown.end() || it->second.pushing) return;
    pullFields(d);
    d.change(name);
    pushFields(d);
}

// A field with the entries of its earlier runs.
wxWindow* makeHistory(wxWindow* parent, wxSizer* row, AcEdModalDialog& d, const AcEdModalDialog::Control& c, Shown& s) {
    auto changed = [&d](const std::string& name) { changeValue(d, name); };
    auto* box = new wxComboBox(parent, wxID_ANY, U(c.value), wxDefaultPosition, wxDefaultSize, entriesOf(c));
    s.histories[c.name] = box;
    if (c.kind == AcEdModalDialog::Control::kNumber) {
        // What is typed must still be able to become a number of the field's decimal places;
        // anything else is taken back as it arrives.
        auto last = std::make_shared<wxString>(box->GetValue());
        box->Bind(wxEVT_TEXT, [box, last, changed, name = c.name, decimals = c.decimals](wxCommandEvent&) {
            if (beginsNumber(S(box->GetValue()), decimals)) {
                *last = box->GetValue();
                changed(name);
                return;
            }
            const long at = box->GetInsertionPoint();
            box->ChangeValue(*last);
            box->SetInsertionPoint(std::min<long>(at > 0 ? at - 1 : 0, long(last->length())));
        });
    } else {
        box->Bind(wxEVT_TEXT, [changed, name = c.name](wxCommandEvent&) { changed(name); });
    }
    box->Bind(wxEVT_COMBOBOX, [changed, name = c.name](wxCommandEvent&) { changed(name); });
    // A field that comes back with the last run's text holds it selected when it takes
    // the focus, by a click too: what the user types replaces it. (After the click has
    // placed the cursor, which would drop a selection made at once.)
    box->Bind(wxEVT_SET_FOCUS, [box](wxFocusEvent& e) {
        box->CallAfter([box] {
            if (box->HasFocus() || wxWindow::FindFocus() == box) box->SelectAll();
        });
        e.Skip();
    });
    row->Add(box, 1);
    return box;
}

// A text of several lines, its caption above it.
wxWindow* makeText(wxWindow* parent, wxSizer* into, AcEdModalDialog& d, const AcEdModalDialog::Control& c, Shown& s) {
    auto changed = [&d](const std::string& name) { changeValue(d, name); };
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (!c.caption.empty()) column->Add(new wxStaticText(parent, wxID_ANY, U(c.caption)), 0, wxBOTTOM, 4);
    auto* t = new wxTextCtrl(parent, wxID_ANY, U(c.value), wxDefaultPosition, wxSize(320, 120),
                             wxTE_MULTILINE | (c.readOnly ? wxTE_READONLY : 0));
    s.fields[c.name] = t;
    t->Bind(wxEVT_TEXT, [changed, name = c.name](wxCommandEvent&) { changed(name); });
    column->Add(t, 1, wxEXPAND);
    into->Add(column, 1, wxEXPAND | wxALL, 4);
    return t;
}

// A check box on a line of its own, where the value it switches on may follow it (|line|).
wxWindow* makeCheck(wxWindow* parent, wxSizer* into, AcEdModalDialog& d, const AcEdModalDialog::Control& c, Shown& s,
                    wxBoxSizer*& line) {
    auto changed = [&d](const std::string& name) { changeValue(d, name); };
    line = new wxBoxSizer(wxHORIZONTAL);
    auto* box = new wxCheckBox(parent, wxID_ANY, U(c.caption));
    box->SetValue(c.value == "1");
    s.checks[c.name] = box;
    box->Bind(wxEVT_CHECKBOX, [changed, name = c.name](wxCommandEvent&) { changed(name); });
    line->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    into->Add(line, 0, wxEXPAND | wxALL, 4);
    return box;
}

// A grid of rows and columns whose cells the user edits.
wxWindow* makeGrid(wxWindow* parent, wxSizer* into, AcEdModalDialog& d, const AcEdModalDialog::Control& c, Shown& s) {
    auto changed = [&d](const std::string& name) { changeValue(d, name); };
    if (!c.caption.empty()) into->Add(new wxStaticText(parent, wxID_ANY, U(c.caption)), 0, wxLEFT | wxTOP, 6);
    auto* grid =
        new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(100 * std::max<int>(4, (int)c.gridColumns.size()), 200));
    // Cells of any column are selected, and with them their rows.
    grid->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
    grid->HideRowLabels();
    if (!c.headings) grid->HideColLabels();
    grid->EnableGridLines(true);
    grid->SetDefaultCellOverflow(false);
    if (c.columnWidths) {
        auto apply = [grid, widths = c.columnWidths] {
            std::vector<int> w = widths(widestCharacter(grid), grid->GetClientSize().x);
            for (size_t i = 0; i < w.size() && (int)i < grid->GetNumberCols(); ++i) grid->SetColSize((int)i, w[i]);
        };
        grid->Bind(wxEVT_SIZE, [apply](wxSizeEvent& e) {
            apply();
            e.Skip();
        });
        grid->CallAfter(apply);
    }
    s.grids[c.name] = grid;
    const std::string name = c.name;
    // What was typed goes to the dialog, which says what the row now holds.
    grid->Bind(wxEVT_GRID_CELL_CHANGED, [&d, grid, name](wxGridEvent& e) {
        auto it = g_shown.find(&d);
        if (it == g_shown.end() || it->second.pushing) return;
        const auto* ctl = controlOf(d, name);
        std::string v = S(grid->GetCellValue(e.GetRow(), e.GetCol()));
        if (ctl && e.GetCol() < (int)ctl->gridColumns.size() &&
            ctl->gridColumns[e.GetCol()].cell == AcEdModalDialog::GridColumn::kCheck)
            v.assign(1, v.empty() || v == "0" ? '0' : '1');
        pullFields(d);
        d.editCell(name, e.GetRow(), e.GetCol(), v);
        pushFields(d);
    });
    // The selection and the focus follow after the grid has moved them.
    auto selected = [grid, name, changed](wxEvent& e) {
        e.Skip();
        grid->CallAfter([changed, name] { changed(name); });
    };
    // A choice made in a cell's drop-down list with the pointer ends the edit with the
    // keys' focus in the list, which is no window of the dialog's: the Enter that follows
    // would press OK unseen. The grid takes the focus back, and Enter stays with it.
    grid->Bind(wxEVT_GRID_EDITOR_HIDDEN, [grid](wxGridEvent& e) {
        e.Skip();
        grid->CallAfter([grid] {
            if (!grid->IsCellEditControlShown() && grid->IsShownOnScreen()) grid->SetFocus();
        });
    });
    grid->Bind(wxEVT_GRID_SELECT_CELL, [selected](wxGridEvent& e) { selected(e); });
    grid->Bind(wxEVT_GRID_RANGE_SELECTED, [selected](wxGridRangeSelectEvent& e) { selected(e); });
    into->Add(grid, 1, wxEXPAND | wxALL, 6);
    return grid;
}

// A list of rows to choose from.
wxWindow* makeTable(wxWindow* parent, wxSizer* into, AcEdModalDialog& d, const AcEdModalDialog::Control& c, Shown& s) {
    auto changed = [&d](const std::string& name) { changeValue(d, name); };
    if (!c.caption.empty()) into->Add(new wxStaticText(parent, wxID_ANY, U(c.caption)), 0, wxLEFT | wxTOP, 6);
    auto* table =
        new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(120 * std::max<int>(3, (int)c.entries.size()), 160),
                       wxLC_REPORT | (c.multiple ? 0 : wxLC_SINGLE_SEL) | wxLC_HRULES | wxLC_VRULES);
    for (size_t i = 0; i < c.entries.size(); ++i)
        table->InsertColumn((long)i, U(c.entries[i]), wxLIST_FORMAT_LEFT, 120);
    if (c.columnWidths) {
        auto apply = [table, widths = c.columnWidths] {
            std::vector<int> w = widths(widestCharacter(table), table->GetClientSize().x);
            for (size_t i = 0; i < w.size() && (int)i < table->GetColumnCount(); ++i)
                table->SetColumnWidth((long)i, w[i]);
        };
        apply();
        table->Bind(wxEVT_SIZE, [apply](wxSizeEvent& e) {
            apply();
            e.Skip();
        });
    }
    s.tables[c.name] = table;
    table->Bind(wxEVT_LIST_ITEM_SELECTED, [changed, name = c.name](wxListEvent&) { changed(name); });
    table->Bind(wxEVT_LIST_ITEM_DESELECTED, [changed, name = c.name](wxListEvent&) { changed(name); });
    into->Add(table, 1, wxEXPAND | wxALL, 6);
    return table;
}

// The dialog's controls in the order it declares them, in their groups; its own buttons go to
// |buttons|.
void makeControls(wxDialog* dlg, wxSizer* sizer, wxSizer* buttons, AcEdModalDialog& d, Shown& s) {
    using Control = AcEdModalDialog::Control;
    auto press = [&d](const std::string& name) { pressButton(d, name); };
    auto changed = [&d](const std::string& name) { changeValue(d, name); };
    wxSizer* into = sizer;                // where the next control goes
    wxBoxSizer* groupRow = nullptr;       // groups standing side by side
    wxBoxSizer* checkRow = nullptr;       // a check box and the value it switches on
    wxWindow* parent = dlg;
    for (const auto& c : d.controls()) {
        wxBoxSizer* lastCheck = checkRow;
        checkRow = nullptr;
        if (c.kind == Control::kGroup) {
            if (c.caption.empty()) {
                into = sizer, groupRow = nullptr, parent = dlg;
                continue;
            }
            if (!c.alternate || !groupRow) {
                groupRow = new wxBoxSizer(wxHORIZONTAL);
                sizer->Add(groupRow, 0, wxEXPAND | wxALL, 4);
            }
            auto* box = new wxStaticBoxSizer(wxVERTICAL, dlg, U(c.caption));
            groupRow->Add(box, 1, wxEXPAND | wxALL, 2);
            into = box;
            parent = box->GetStaticBox();
            continue;
        }
        if (c.kind == Control::kLabel) {
            auto* label = new wxStaticText(parent, wxID_ANY, U(c.caption));
            if (!c.name.empty()) {
                label->SetName(U(c.name));
                s.labels[c.name] = label;
            }
            into->Add(label, 0, wxALL, 6);
            continue;
        }
        // A value without a caption of its own stands right of the check box before it.
        wxSizer* row = nullptr;
        if ((c.kind == Control::kField || c.kind == Control::kChoice) && c.caption.empty() && lastCheck) {
            row = lastCheck;
        } else if (c.kind == Control::kField || c.kind == Control::kNumber || (c.kind == Control::kChoice && !c.alternate)) {
            row = new wxBoxSizer(wxHORIZONTAL);
            if (!c.caption.empty())
                row->Add(new wxStaticText(parent, wxID_ANY, U(c.caption)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
            into->Add(row, 0, wxEXPAND | wxALL, 4);
        }
        wxWindow* made = nullptr;
        if ((c.kind == Control::kField || c.kind == Control::kNumber) && c.alternate) {
            made = makeHistory(parent, row, d, c, s);
        } else if (c.kind == Control::kNumber) {
            auto* n = new CXNumericEdit(parent, wxID_ANY, c.decimals, c.value);
            s.numbers[c.name] = n;
            n->Bind(wxEVT_TEXT, [changed, name = c.name](wxCommandEvent& e) { changed(name), e.Skip(); });
            row->Add(n, 1);
            made = n;
        } else if (c.kind == Control::kText) {
            made = makeText(parent, into, d, c, s);
        } else if (c.kind == Control::kField) {
            auto* t = new wxTextCtrl(parent, wxID_ANY, U(c.value));
            s.fields[c.name] = t;
            t->Bind(wxEVT_TEXT, [changed, name = c.name](wxCommandEvent&) { changed(name); });
            row->Add(t, 1);
            made = t;
        } else if (c.kind == Control::kCheck) {
            made = makeCheck(parent, into, d, c, s, checkRow);
        } else if (c.kind == Control::kChoice && c.alternate) {
            auto* radio = new wxRadioBox(parent, wxID_ANY, U(c.caption), wxDefaultPosition, wxDefaultSize, entriesOf(c), 1,
                                         long(wxRA_SPECIFY_COLS) | wxNO_BORDER);
            radio->SetStringSelection(U(c.value));
            s.radios[c.name] = radio;
            radio->Bind(wxEVT_RADIOBOX, [changed, name = c.name](wxCommandEvent&) { changed(name); });
            into->Add(radio, 0, wxEXPAND | wxALL, 4);
            made = radio;
        } else if (c.kind == Control::kChoice) {
            auto* list = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, entriesOf(c));
            list->SetStringSelection(U(c.value));
            s.lists[c.name] = list;
            list->Bind(wxEVT_CHOICE, [changed, name = c.name](wxCommandEvent&) { changed(name); });
            row->Add(list, 1);
            made = list;
        } else if (c.kind == Control::kGrid) {
            made = makeGrid(parent, into, d, c, s);
        } else if (c.kind == Control::kList) {
            made = makeTable(parent, into, d, c, s);
        } else {
            auto* b = new wxButton(c.alternate ? dlg : parent, wxID_ANY, U(c.caption));
            s.buttons[c.name] = b;
            b->Bind(wxEVT_BUTTON, [press, name = c.name](wxCommandEvent&) { press(name); });
            if (c.alternate) buttons->Add(b, 0, wxALL, 6);
            else into->Add(b, 0, wxALL, 6);
            made = b;
        }
        made->SetName(U(c.name));
    }
}

// OK and Cancel, and the window's close box as Cancel.
void addDialogButtons(wxDialog* dlg, wxSizer* buttons, AcEdModalDialog& d, Shown& s) {
    auto press = [&d](const std::string& name) { pressButton(d, name); };
    s.ok = new wxButton(dlg, wxID_OK, U(d.okCaption()));
    s.ok->SetDefault();
    s.ok->Bind(wxEVT_BUTTON, [press](wxCommandEvent&) { press("OK"); });
    buttons->Add(s.ok, 0, wxALL, 6);
    if (!d.cancelCaption().empty()) {
        s.cancel = new wxButton(dlg, wxID_CANCEL, U(d.cancelCaption()));
        s.cancel->Bind(wxEVT_BUTTON, [press](wxCommandEvent&) { press("CANCEL"); });
        buttons->Add(s.cancel, 0, wxALL, 6);
    }
    // Without a Cancel button Escape presses OK (wx's rule), which is how such a dialog is left.
    dlg->Bind(wxEVT_CLOSE_WINDOW, [press](wxCloseEvent&) { press("CANCEL"); });
}

void runDialog(CadFrame* frame, AcEdModalDialog& d) {
    auto* dlg = new wxDialog(frame, wxID_ANY, U(d.title()), wxDefaultPosition, wxDefaultSize,
                             wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dlg->SetName(U("module-dialog"));
    Shown& s = g_shown[&d];
    s.window = dlg;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    makeControls(dlg, sizer, buttons, d, s);
    addDialogButtons(dlg, buttons, d, s);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    pushFields(d);
    dlg->SetSizerAndFit(sizer);
    if (d.alongTop()) {
        wxRect drawing = frame->Canvas()->GetScreenRect();
        dlg->Move(drawing.GetRight() - dlg->GetSize().x - 8, drawing.GetTop() + 8);
    } else {
        dlg->CentreOnParent();
    }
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
    frame->FocusDrawing();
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
        frame->FocusDrawing();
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
    case kArxMbRetryCancel: style = wxOK | wxCANCEL; break;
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
    const bool retry = (type & 0xF) == kArxMbRetryCancel;
    if (retry) box.SetOKCancelLabels(U("重试"), U("取消"));
    switch (box.ShowModal()) {
    case wxID_YES: return kArxIdYes;
    case wxID_NO: return kArxIdNo;
    case wxID_OK: return retry ? kArxIdRetry : kArxIdOk;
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
    std::string folder, name;
    FileDialogStart(def, folder, name);
    long style = save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog dlg(frame, U(title), U(folder), U(name), wild, style);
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
        frame->FocusDrawing();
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
    const std::vector<AcEdProgressWindow::Item> items = w.items();
    const bool placed = std::any_of(items.begin(), items.end(),
                                    [](const auto& i) { return i.kind == AcEdProgressWindow::Item::kGauge; });
    if (!placed) sizer->Add(p.gauge, 0, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    wxSizer* into = sizer;
    wxWindow* parent = panel;
    for (const auto& item : items) {
        if (item.kind == AcEdProgressWindow::Item::kGauge) {
            if (!item.caption.empty()) sizer->Add(new wxStaticText(panel, wxID_ANY, U(item.caption)), 0, wxLEFT | wxRIGHT | wxTOP, 8);
            sizer->Add(p.gauge, 0, wxEXPAND | wxALL, 8);
        } else if (item.kind == AcEdProgressWindow::Item::kGroup) {
            if (item.caption.empty()) {
                into = sizer, parent = panel;
                continue;
            }
            auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, U(item.caption));
            sizer->Add(box, 0, wxEXPAND | wxALL, 6);
            into = box;
            parent = box->GetStaticBox();
        } else if (item.kind == AcEdProgressWindow::Item::kText) {
            auto* t = new wxStaticText(parent, wxID_ANY, U(item.caption + " " + item.value));
            t->SetName(U(item.name));
            p.texts[item.name] = t;
            into->Add(t, 0, wxLEFT | wxRIGHT | wxTOP, 8);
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
    wxFileDialog dlg(frame, U(title), U(arxDrawingFolder()), "", pat + "|" + pat, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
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

// The bar sits in the drawing's column, above the drawing (top) or between it and the command
// history (bottom).
void placeTabs(CadFrame* frame, AcEdTabBar& bar) {
    auto it = g_tabs.find(&bar);
    if (it == g_tabs.end()) return;
    wxSizer* column = frame->DrawingColumn();
    column->Detach(it->second);
    if (bar.top()) column->Insert(0, it->second, 0, wxEXPAND);
    else column->Add(it->second, 0, wxEXPAND);
    column->Layout();
    it->second->Refresh();
}

void tabWindow(CadFrame* frame, AcEdTabBar& bar, bool create) {
    auto it = g_tabs.find(&bar);
    if (!create) {
        if (it == g_tabs.end()) return;
        frame->DrawingColumn()->Detach(it->second);
        it->second->Destroy();
        g_tabs.erase(it);
        frame->DrawingColumn()->Layout();
        return;
    }
    if (it != g_tabs.end()) return;
    auto* pane = new TabPane(frame->Canvas()->GetParent(), bar);
    g_tabs[&bar] = pane;
    frame->DrawingColumn()->Add(pane, 0, wxEXPAND);
    placeTabs(frame, bar);
}

}  // namespace

void FileDialogStart(const std::string& proposed, std::string& folder, std::string& name) {
    wxFileName f(U(proposed));
    folder = S(f.GetPath());
    name = S(f.GetFullName());
    if (folder.empty()) folder = arxDrawingFolder();
}

void InstallModuleWindows(CadFrame* frame) {
    arxSetMainWindow(frame);
    ArxWindowHooks& h = arxWindowHooks();
    h.messageBox = [frame](const std::string& t, const std::string& c, unsigned type) { return messageBox(frame, t, c, type); };
    h.fileDialog = [frame](bool save, const std::string& t, const std::string& d, const std::string& e, std::string& out) {
        return fileDialog(frame, save, t, d, e, out);
    };
    h.runDialog = [frame](AcEdModalDialog& d) { runDialog(frame, d); };
    h.showDialog = [frame](AcEdModalDialog& d, bool show) { showDialog(frame, d, show); };
    h.refreshDialog = [](AcEdModalDialog& d) {
        if (g_shown.count(&d) && !g_shown[&d].pushing) pushFields(d);
    };
    h.redraw = [frame] { frame->Canvas()->Refresh(); };
    h.waitCursor = [](bool on) {
        if (on) wxBeginBusyCursor();
        else if (wxIsBusy()) wxEndBusyCursor();
    };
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
    arxWindowUpdateHook() = [frame](bool lock) { lock ? frame->Freeze() : frame->Thaw(); };
}

void RemoveModuleWindows() {
    arxWindowHooks() = ArxWindowHooks{};
    arxProgressHooks() = ArxProgressHooks{};
    arxTabBarHooks() = ArxTabBarHooks{};
    arxWindowUpdateHook() = nullptr;
    g_tabs.clear();
    arxSetMainWindow(nullptr);
}
