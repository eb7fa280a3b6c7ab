/*
 * Builds and runs the editor window behind a library command. The command's kind selects a model,
 * whose grids are shown above a message line and a row of buttons. Create wires the controls first
 * and loads the tables afterwards, destroying the window if that fails. RunLibraryCommand then
 * shows it modally and reloads the kernel's data after OK. The button and message callbacks hold
 * raw pointers into the model, which the window's model_ keeps alive.
 */
#include "LibraryDialogs.h"

#include <algorithm>

#include <pylexlib/MaterialEditors.h>
#include <pylexlib/SpecialEditors.h>
#include <pylexlib/TableEditor.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/toplevel.h>
#include <wx/sizer.h>

namespace pylex::lib {

namespace {
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
constexpr int kIdDelete = 1101;
constexpr int kIdDeleteCategory = 1138;
constexpr int kIdDeleteMaterial = 1137;

// The line under the grid: why the last value was refused, or what the new record still needs.
std::string GridMessage(const CTableGrid& grid) {
  // A refused value takes precedence over the hint about an unfinished new record.
  if (!grid.Refusal().empty()) return grid.Refusal();
  const auto focus = grid.GetSelectedCellRange();
  // Model row 0 is the header, so 5 records fill rows 1 to 5 and row 6 is the one for the new
  // record.
  if (grid.m_bEditable && focus.IsValid() && focus.minRow == grid.RecordCount() + 1) {
    const std::string problem = grid.NewRecordProblem();
    if (!problem.empty()) return "新记录尚未加入: " + problem;
  }
  return {};
}
}  // namespace

// The command is kept by reference, so it must live longer than the window.
CLibraryEditorWindow::CLibraryEditorWindow(wxWindow* parent, const LibraryCommand& command, const std::string& caption,
                                           wxSize units)
    : wxDialog(parent, wxID_ANY, W(caption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      command_(command) {
  // Dialog units are scaled by the window's font, so the font has to be set before the conversion
  // below.
  SetFont(wxFont(wxFontInfo(9).FaceName("宋体")));
  // The design-code editor is wider than a small screen: it opens no larger than the display.
  const wxRect screen = wxGetClientDisplayRect();
  const wxSize want = ConvertDialogToPixels(units);
  SetSize(std::min(want.x, screen.width), std::min(want.y, screen.height));
}

// Members are destroyed before the wxDialog base, so without this step model_ would release the
// model first and the grids' destructors would then write to it.
CLibraryEditorWindow::~CLibraryEditorWindow() {
  // The grids read the model while they are destroyed: they go first.
  DestroyChildren();
}

// Call this once the sizer is set and grids_ is filled: it adds the button row to that sizer and
// hooks the message line to those grids.
void CLibraryEditorWindow::Finish(std::vector<Button> buttons) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  message_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
  message_->SetForegroundColour(*wxRED);
  // The message takes all the spare width, which keeps the buttons at the right edge.
  row->Add(message_, 1, wxALIGN_CENTRE_VERTICAL | wxLEFT, 6);
  for (auto& b : buttons) {
    auto* button = new wxButton(this, b.id, W(b.label));
    row->Add(button, 0, wxALL, 4);
    if (b.id == wxID_OK) button->SetDefault();
    auto enabled = b.enabled;
    // wxWidgets asks this again and again while idle, so the buttons follow the model without
    // explicit calls and the predicate should stay cheap. A button without a predicate is always
    // enabled.
    Bind(wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& e) { e.Enable(!enabled || enabled()); }, b.id);
    if (b.id == wxID_OK) {
      canOK_ = b.enabled;
      onOK_ = b.action;
      Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DoOK(); }, b.id);
    } else if (b.action) {
      auto action = b.action;
      Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) {
        action();
        UpdateMessage();
      }, b.id);
    }
  }
  GetSizer()->Add(row, 0, wxEXPAND | wxALL, 2);
  for (CGridkitWindow* g : grids_) g->onChanged = [this] { UpdateMessage(); };
  Layout();
  CentreOnParent();
}

void CLibraryEditorWindow::UpdateMessage() {
  if (message_ && message_text_) message_->SetLabel(W(message_text_()));
}

void CLibraryEditorWindow::DoOK() {
  if (onOK_) onOK_();
  // EndModal is valid only while ShowModal runs; a window driven without it just records the
  // result.
  if (IsModal()) EndModal(wxID_OK);
  else SetReturnCode(wxID_OK);
}

CLibraryEditorWindow* CLibraryEditorWindow::OneGrid(wxWindow* parent, const LibraryCommand& command,
                                                    const std::string& caption, wxSize units,
                                                    std::shared_ptr<void> model, CGridCtrl& grid,
                                                    std::function<std::string()> message, std::vector<Button> buttons,
                                                    const std::function<bool()>& load) {
  auto* w = new CLibraryEditorWindow(parent, command, caption, units);
  // A shared_ptr<void> still destroys the model by its real type, so one member can own any of the
  // editors' models.
  w->model_ = std::move(model);
  w->SetSizer(new wxBoxSizer(wxVERTICAL));
  auto* window = new CGridkitWindow(w, grid, 1102);
  w->grids_ = {window};
  w->GetSizer()->Add(window, 1, wxEXPAND | wxALL, 6);
  w->message_text_ = std::move(message);
  w->Finish(std::move(buttons));
  // Loading comes last, so a failure has a complete window to take down, and the caller gets null.
  if (!load()) {
    w->Destroy();
    return nullptr;
  }
  // The grid synced itself when it was constructed, before the table was loaded, so its row count
  // must be read again.
  window->Sync();
  return w;
}

CLibraryEditorWindow* CLibraryEditorWindow::Create(wxWindow* parent, int id, CADOEXDatabase* db) {
  const LibraryCommand* command = FindLibraryCommand(id);
  if (!command) return nullptr;
  CLibraryEditorWindow* w = nullptr;
  switch (command->kind) {
    case EditorKind::kTable: {
      std::shared_ptr<CTableDialog> model = CreateTableDialog(command->table, db);
      if (!model) return nullptr;
      CTableDialog* m = model.get();
      const TableDesc* desc = &m->Desc();
      // Caption, size and button labels come from the table's description, so this one case serves
      // every table editor.
      w = OneGrid(parent, *command, desc->caption, wxSize(desc->width, desc->height), model, m->Grid(),
                  [m] { return GridMessage(m->Grid()); },
                  {{kIdDelete, desc->deleteLabel, [m] { return m->CanDelete(); }, [m] { m->OnDelete(); }},
                   {wxID_OK, desc->okLabel, [m] { return m->CanOK(); }, [m] { m->OnOK(); }},
                   {wxID_CANCEL, desc->cancelLabel, nullptr, nullptr}},
                  [m] { return m->LoadTable(); });
      break;
    }
    case EditorKind::kCodes: {
      auto model = std::make_shared<CDlg_CodesManage>(db);
      CDlg_CodesManage* m = model.get();
      // Here the message line carries refusals only; an unfinished new record is not reported as
      // it is for the tables.
      w = OneGrid(parent, *command, CDlg_CodesManage::kCaption, wxSize(736, 323), model, m->Grid(),
                  [m] { return m->Grid().Refusal(); },
                  {{kIdDelete, "删除", [m] { return m->CanDelete(); }, [m] { m->OnDelete(); }},
                   {wxID_OK, "确定", [m] { return m->CanOK(); }, [m] { m->OnOK(); }},
                   {wxID_CANCEL, "取消", nullptr, nullptr}},
                  [m] { return m->LoadTable(); });
      break;
    }
    // Two grids share one model and one message line, so this window is put together here and not
    // by OneGrid.
    case EditorKind::kThermal: {
      auto model = std::make_shared<CDlg_ThermMaterialManage>(db);
      w = new CLibraryEditorWindow(parent, *command, CDlg_ThermMaterialManage::kCaption, wxSize(411, 239));
      w->model_ = model;
      CDlg_ThermMaterialManage* m = model.get();
      auto* top = new wxBoxSizer(wxVERTICAL);
      auto* panes = new wxBoxSizer(wxHORIZONTAL);
      auto* left = new wxBoxSizer(wxVERTICAL);
      auto* right = new wxBoxSizer(wxVERTICAL);
      left->Add(new wxStaticText(w, wxID_ANY, W("材料类别表")), 0, wxBOTTOM, 2);
      auto* categories = new CGridkitWindow(w, m->Categories(), 1135);
      left->Add(categories, 1, wxEXPAND);
      right->Add(new wxStaticText(w, wxID_ANY, W("材料名称表")), 0, wxBOTTOM, 2);
      auto* materials = new CGridkitWindow(w, m->Materials(), 1136);
      right->Add(materials, 1, wxEXPAND);
      // The panes share the width 3 to 5: of 800 pixels, about 300 go to the categories and 500 to
      // the materials.
      panes->Add(left, 3, wxEXPAND | wxALL, 6);
      panes->Add(right, 5, wxEXPAND | wxALL, 6);
      top->Add(panes, 1, wxEXPAND);
      w->SetSizer(top);
      w->grids_ = {categories, materials};
      w->message_text_ = [m] {
        // The materials' message shows only while the category grid has none.
        std::string t = GridMessage(m->Categories());
        return t.empty() ? GridMessage(m->Materials()) : t;
      };
      // Deleting a category can change which materials are listed, so the other grid is synced
      // too; Finish's handler updates the message after the action.
      w->Finish({{kIdDeleteCategory, "删除类别", [m] { return m->CanDeleteCategory(); }, [m, materials] {
                    m->OnDeleteCategory();
                    materials->Sync();
                  }},
                 {kIdDeleteMaterial, "删除材料", [m] { return m->CanDeleteMaterial(); }, [m] { m->OnDeleteMaterial(); }},
                 {wxID_OK, "确定", [m] { return m->CanOK(); }, [m] { m->OnOK(); }},
                 {wxID_CANCEL, "取消", nullptr, nullptr}});
      // The material grid follows the category grid's selection.
      categories->onChanged = [w, m, materials] {
        m->ShowMaterialsOf(m->Categories().GetSelectedCellRange().minRow);
        materials->Sync();
        w->UpdateMessage();
      };
      if (!model->LoadTables()) {
        w->Destroy();
        return nullptr;
      }
      // Both grids were made before the tables were loaded and still have the old row counts.
      categories->Sync();
      materials->Sync();
      break;
    }
  }
  // The window is null here when OneGrid could not load its table.
  if (w) {
    // The program's icon, as the main window has it.
    if (auto* top = wxTheApp ? wxDynamicCast(wxTheApp->GetTopWindow(), wxTopLevelWindow) : nullptr)
      if (top->GetIcon().IsOk()) w->SetIcon(top->GetIcon());
  }
  return w;
}

int RunLibraryCommand(wxWindow* parent, int command, CADOEXDatabase* db) {
  CLibraryEditorWindow* w = CLibraryEditorWindow::Create(parent, command, db);
  if (!w) return wxID_NONE;
  const int result = w->ShowModal();
  // The reference is to the command itself, not to a part of the window, so it stays usable after
  // Destroy.
  const LibraryCommand& c = w->Command();
  w->Destroy();
  // Saving was already done by DoOK before ShowModal returned; after a cancel nothing is reloaded.
  if (result == wxID_OK) ReloadAfterOk(c);
  return result;
}

}  // namespace pylex::lib
