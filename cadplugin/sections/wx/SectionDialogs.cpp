/*
 * Builds the modal section dialogs and wires their controls to the calculators and the density
 * editor. Each show function finds the host window, puts a dialog on the stack and blocks in
 * ShowModal, so the calculator a dialog refers to must live until that returns. A user's choice
 * becomes calls on the calculator, and the text from its FormatReport goes to ShowReport.
 * Densities come through a LibraryOpener; an empty one, or one that returns false, leaves the
 * tables unfilled and the dialog still opens.
 */
#include "SectionDialogs.h"

#include <algorithm>
#include <cstdlib>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <winapi/Profile.h>

#include "NewRichEditCtrl.h"
#include "arx/AcEdModule.h"

namespace linewright::sections {

namespace {

// Strings here are UTF-8 std::string and wx wants wxString, so text passes through U on its way to
// a control and through utf8_string() on its way back. FromUTF8 yields an empty string for bytes
// that are not valid UTF-8.
wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// The parent window owns the control and destroys it with its other children, so the dialogs keep
// plain pointers and never delete them.
richedit::CNewRichEditCtrl* reportControl(wxWindow* parent, int id, const wxSize& size) {
  return new richedit::CNewRichEditCtrl(parent, id, size,
                                        wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL | wxHSCROLL | wxBORDER_SUNKEN);
}

// The report above; below it a label with its control, a button and the default OK button.
void layOutReport(wxDialog* d, wxWindow* report, const char* label, wxWindow* control,
                  std::pair<int, const char*> button, const char* okCaption) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(d, wxID_ANY, U(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
  // The spacer takes the spare width of the row, which keeps both buttons at the right edge.
  row->AddStretchSpacer();
  row->Add(new wxButton(d, button.first, U(button.second)), 0, wxRIGHT, 8);
  auto* ok = new wxButton(d, wxID_OK, U(okCaption));
  ok->SetDefault();
  row->Add(ok);
  auto* top = new wxBoxSizer(wxVERTICAL);
  // Proportion 1 gives the report all the extra height when the dialog is resized; the row below,
  // with 0, keeps its own.
  top->Add(report, 1, wxEXPAND | wxALL, 8);
  top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  d->SetSizer(top);
}

// Null when wx has no application object or the host has no main window; the show functions turn
// that into false. The cast relies on the host's main window being a wxFrame.
wxFrame* hostWindow() {
  if (!wxTheApp || !adsw_acadMainWnd()) return nullptr;
  return static_cast<wxFrame*>(adsw_acadMainWnd());
}

}  // namespace

int CXMaterialElastModules::GetMaxCharWidth(wxWindow* window) {
  wxClientDC dc(window);
  dc.SetFont(window->GetFont());
  // GetCharWidth is only an average width, so a full-width character is measured too and the
  // larger one wins. With 14 pixels for the character and 7 for the average the result is 14.
  return std::max(dc.GetTextExtent(U("宽")).x, dc.GetCharWidth());
}

// Works byte by byte on UTF-8, because no byte of a multi-byte character can equal '^'. "cm^4"
// becomes "cm4".
std::string ShownText(const std::string& text) {
  std::string s;
  for (char c : text)
    if (c != '^') s += c;
  return s;
}

void ShowReport(richedit::CNewRichEditCtrl* control, const std::string& text, bool raise) {
  control->Clear();
  wxRichTextAttr base;
  base.SetFontFaceName(U("宋体"));
  base.SetFontSize(10);
  // Both styles are set before the text is written, so that WriteText inserts it in this font.
  control->SetBasicStyle(base);
  control->SetDefaultStyle(base);
  control->WriteText(U(text));
  // The character after each caret is raised; the carets go.
  if (raise) control->ConvertCaretSuperscripts();
  // Writing leaves the insertion point after the last character; moving it back makes a long
  // report open at its first line.
  control->SetInsertionPoint(0);
  control->ShowPosition(0);
}

// ---- the section report ----

CDlg_GxjMessage::CDlg_GxjMessage(wxWindow* parent, CGxjCalc* calc, LibraryOpener library)
    : wxDialog(parent, wxID_ANY, U("截面特性"), wxDefaultPosition, wxSize(560, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_calc(calc),
      m_library(std::move(library)) {
  m_report = reportControl(this, kReport, wxSize(540, 320));
  m_material = new wxComboBox(this, kMaterial, "", wxDefaultPosition, wxSize(180, -1), 0, nullptr,
                              wxCB_DROPDOWN | wxCB_READONLY | wxCB_SORT);
  layOutReport(this, m_report, "材料:", m_material, {kEditDensity, "材料密度编辑"}, "关闭(&C)");

  // The button handler calls through this member, so a function assigned after construction
  // replaces the dialog opened here.
  editDensities = [this] {
    CDlg_MaterialDensityManage d(this, m_library);
    d.ShowModal();
  };
  Bind(wxEVT_COMBOBOX, &CDlg_GxjMessage::OnSelchangeMaterial, this, kMaterial);
  Bind(wxEVT_BUTTON, &CDlg_GxjMessage::OnEditDensity, this, kEditDensity);

  // The material used last; nothing here writes it back.
  const std::string last = arxAppProfile().getString("CDlg_GxjMessage", "Last Material", "铝合金");
  // Must come before the search and the first report: the search runs over the list it fills, and
  // the report needs m_names and m_table.
  LoadMaterialNames();
  // The entry that begins with the last material, without regard to case.
  const wxString want = U(last).Upper();
  // The first match in list order wins, and that order is the sorted one. Without a match nothing
  // is selected.
  for (unsigned i = 0; i < m_material->GetCount(); ++i)
    if (m_material->GetString(i).Upper().StartsWith(want)) {
      m_material->SetSelection(int(i));
      break;
    }
  // Without a calculator or any material the report stays empty instead of being formatted.
  m_text = calc && !m_names.empty() ? calc->FormatReport(last, m_table) : std::string();
  ShowReport(m_report, m_text);
  CentreOnParent();
}

// m_library is tested before it is called because calling an empty std::function throws. The combo
// box sorts its entries, so an index in the list is not an index into m_names or m_table;
// materials are therefore passed on by name.
void CDlg_GxjMessage::LoadMaterialNames() {
  CADOEXDatabase db;
  if (m_library && m_library(db)) LoadMaterialTable(db, m_table);
  for (const auto& m : m_table) {
    m_names.push_back(m.name);
    m_material->Append(U(m.name));
  }
}

void CDlg_GxjMessage::OnSelchangeMaterial(wxCommandEvent&) { SelectMaterial(m_material->GetValue().utf8_string()); }

void CDlg_GxjMessage::OnEditDensity(wxCommandEvent&) { editDensities(); }

// m_table, filled at construction, serves only the list and the first report; later reports come
// through here with a table of their own. If the library cannot be opened now, the calculator gets
// an empty table.
void CDlg_GxjMessage::Reformat(const std::string& material) {
  // The densities are read afresh: an edit in the density table takes effect at once.
  DensityTable fresh;
  CADOEXDatabase db;
  if (m_library && m_library(db)) LoadMaterialTable(db, fresh);
  m_text = m_calc && !m_names.empty() ? m_calc->FormatReport(material, fresh) : std::string();
  ShowReport(m_report, m_text);
}

// Setting the selection from code raises no combo box event, so Reformat is called directly. A
// name missing from the list leaves the selection alone but is still passed to the calculator.
void CDlg_GxjMessage::SelectMaterial(const std::string& name) {
  const int k = m_material->FindString(U(name));
  if (k != wxNOT_FOUND) m_material->SetSelection(k);
  Reformat(name);
}

// ---- the thermally broken profile ----

CDlg_CompoundProfileGXJCalc::CDlg_CompoundProfileGXJCalc(wxWindow* parent, CComplexGxjCalc& calc)
    : wxDialog(parent, wxID_ANY, U("隔热型材惯性矩信息"), wxDefaultPosition, wxSize(480, 400),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_calc(calc) {
  m_report = reportControl(this, kReport, wxSize(460, 300));
  const std::string length = arxAppProfile().getString("CDlg_CompoundProfileGXJCalc", "Profile Length", "4.000");
  m_length = new wxTextCtrl(this, kLength, U(length), wxDefaultPosition, wxSize(90, -1));
  layOutReport(this, m_report, "型材计算长度(m):", m_length, {kCalculate, "计算(&S)"}, "退出(&C)");

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); }, kCalculate);
  // wx sends update events again and again while idle, so the button follows the typed text
  // without a handler for each keystroke.
  Bind(wxEVT_UPDATE_UI, &CDlg_CompoundProfileGXJCalc::OnUpdateCalculate, this, kCalculate);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    // The length is kept for the next time only when it is a length.
    char* end = nullptr;
    const std::string t = m_length->GetValue().utf8_string();
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str()) return;  // not a number: the dialog stays
    if (v > 0) arxAppProfile().writeString("CDlg_CompoundProfileGXJCalc", "Profile Length", t);
    m_used = v;
    // Skip hands the event on to wxDialog's own OK handling, which closes the window; the return
    // above omits it and so keeps the window open. Zero or a negative number gets this far and
    // closes the dialog, but is not stored.
    e.Skip();
  }, wxID_OK);

  // The first report uses the stored length, and m_used remembers it, so the button stays disabled
  // until another length is typed.
  m_used = std::strtod(length.c_str(), nullptr);
  m_calc.SetLength(m_used);
  ShowReport(m_report, m_calc.FormatReport());
  CentreOnParent();
}

// Numbers are compared, not texts. With 4.0 used, "4.000" gives false and "6" gives true; "0.05"
// gives false because the limit itself is excluded. Text that does not start with a number leaves
// end at the beginning and also gives false.
bool CDlg_CompoundProfileGXJCalc::CanCalculate() const {
  const std::string t = m_length->GetValue().utf8_string();
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return end != t.c_str() && v != m_used && v > 0.05;
}

void CDlg_CompoundProfileGXJCalc::OnUpdateCalculate(wxUpdateUIEvent& e) { e.Enable(CanCalculate()); }

void CDlg_CompoundProfileGXJCalc::OnCalculate() {
  // The method is public and can be called without the button, so the condition is tested again
  // here.
  if (!CanCalculate()) return;
  m_used = std::strtod(m_length->GetValue().utf8_string().c_str(), nullptr);
  // The length has to reach the calculator before FormatReport, which is not given it as an
  // argument.
  m_calc.SetLength(m_used);
  ShowReport(m_report, m_calc.FormatReport());
}

// ---- the composite section's materials ----

CXMaterialElastModules::CXMaterialElastModules(wxWindow* parent, int id, const wxSize& size, CCompSectionGXJ& calc)
    : wxGrid(parent, id, wxDefaultPosition, size), m_calc(calc) {
  // Row r stands for area r throughout the dialog. The rows are created once, so the number of
  // areas must not change while the grid exists.
  const int n = int(m_calc.areas.size());
  CreateGrid(n, 3, wxGrid::wxGridSelectRows);
  SetCornerLabelValue(U("序号"));
  const char* headers[3] = {"材料名称", "弹性模量", "闭合性"};
  for (int c = 0; c < 3; ++c) SetColLabelValue(c, U(headers[c]));
  wxArrayString names;
  for (const auto& m : m_calc.moduli) names.Add(U(m.name));
  for (int r = 0; r < n; ++r) {
    SetRowLabelValue(r, wxString::Format("%d", r + 1));
    // The false argument forbids free text, so only names from the modulus table can be picked.
    // The grid takes over the reference to the editor, which is why every row gets a new one.
    SetCellEditor(r, 0, new wxGridCellChoiceEditor(names, false));
    for (int c = 0; c < 3; ++c) SetCellAlignment(r, c, wxALIGN_CENTRE, wxALIGN_CENTRE);
    // Modulus and closedness are read from the area and only shown, so the material is the one
    // column open to editing.
    SetReadOnly(r, 1);
    SetReadOnly(r, 2);
    FillRow(r);
  }
  SetupColumns();
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // Skip lets wxGrid do its own resizing; CallAfter then delays the column widths until that is
    // finished and the client width is the new one.
    e.Skip();
    CallAfter([this] { SetupColumns(); });
  });
}

// Widths of 3, 5, 5 and 4 characters for 序号 and the three columns, the room left shared out.
void CXMaterialElastModules::SetupColumns() {
  const int w = GetMaxCharWidth(this);
  // In a window too narrow for the characters the spare width is 0 rather than negative, so
  // columns never shrink below their character widths.
  const int spare = std::max(0, GetClientSize().x - 16 * w) / 4;
  SetRowLabelSize(3 * w + spare);
  SetColSize(0, 5 * w + spare);
  SetColSize(1, 5 * w + spare);
  SetColSize(2, 4 * w + spare - 2);
  ForceRefresh();
}

// Copies the area's present state into the row. The modulus loses its fraction, so 70000.9 is
// shown as 70000, and an area counts as closed only when it is valid as well. The index is not
// checked here; callers pass an existing row.
void CXMaterialElastModules::FillRow(int r) {
  const MaterialArea& a = m_calc.areas[size_t(r)];
  SetCellValue(r, 0, U(a.material));
  SetCellValue(r, 1, wxString::Format("%d", int(a.modulus)));
  SetCellValue(r, 2, U(a.closed && a.valid ? "闭合" : "不闭合"));
}

CDlg_CompSectionMaterialInfo::CDlg_CompSectionMaterialInfo(wxWindow* parent, CCompSectionGXJ& calc)
    : wxDialog(parent, wxID_ANY, U("组合界面特性设置"), wxDefaultPosition, wxSize(900, 460),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_calc(calc) {
  m_grid = new CXMaterialElastModules(this, kGrid, wxSize(420, 380), m_calc);
  m_report = reportControl(this, kReport, wxSize(440, 380));
  // Widening the dialog stretches the grid; the report keeps its width at the right edge.
  auto* panes = new wxBoxSizer(wxHORIZONTAL);
  panes->Add(m_grid, 1, wxEXPAND | wxRIGHT, 6);
  panes->Add(m_report, 0, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxCheckBox(this, kShowAll, U("显示所有区域")), 0, wxALIGN_CENTER_VERTICAL);
  row->AddStretchSpacer();
  row->Add(new wxButton(this, kCalculate, U("计算界面特性")), 0, wxRIGHT, 6);
  row->Add(new wxButton(this, kSave, U("保存截面参数(&S)")), 0, wxRIGHT, 6);
  // With wxID_CANCEL wxDialog closes the window by itself, so no handler is bound for this button;
  // being the default, it also answers Enter.
  auto* quit = new wxButton(this, wxID_CANCEL, U("退出(&X)"));
  quit->SetDefault();
  row->Add(quit);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(panes, 1, wxEXPAND | wxALL, 8);
  top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);

  // Only the material column matters. FillRow writes cells from code, which raises no changed
  // event, so SetMaterial does not call itself again through this handler.
  Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    if (e.GetCol() == 0) SetMaterial(e.GetRow(), m_grid->GetCellValue(e.GetRow(), 0).utf8_string());
  });
  Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    e.Skip();
    SelectRow(e.GetRow());
  });
  Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent& e) {
    e.Skip();
    SelectRow(e.GetRow());  // the corner and the column headers are no area
  });
  Bind(wxEVT_CHECKBOX, &CDlg_CompSectionMaterialInfo::OnShowAllAreas, this, kShowAll);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalcSection(); }, kCalculate);
  Bind(wxEVT_BUTTON, &CDlg_CompSectionMaterialInfo::OnSaveSection, this, kSave);
  Bind(wxEVT_UPDATE_UI, &CDlg_CompSectionMaterialInfo::OnUpdateCalcSection, this, kCalculate);
  Bind(wxEVT_UPDATE_UI, &CDlg_CompSectionMaterialInfo::OnUpdateSaveSection, this, kSave);

  ShowReport(m_report, "没有截面特性数据");
  UpdateButtons();
  CentreOnParent();
}

// The calculator is told only of a real change, but the row is refilled in either case, so it
// shows what the calculator holds. An index outside the areas is ignored.
void CDlg_CompSectionMaterialInfo::SetMaterial(int area, const std::string& name) {
  if (area < 0 || area >= int(m_calc.areas.size())) return;
  if (name != m_calc.areas[size_t(area)].material) m_calc.SetAreaMaterial(area, name);
  m_grid->FillRow(area);
  m_grid->ForceRefresh();
  UpdateButtons();
}

// Choosing a row discards the calculated state, which disables Save and lets Calculate run again.
// An index that is no area, such as the -1 from a column header, is passed on as -1.
void CDlg_CompSectionMaterialInfo::SelectRow(int area) {
  m_calculated = false;
  m_calc.SelectArea(area >= 0 && area < int(m_calc.areas.size()) ? area : -1);
  UpdateButtons();
}

bool CDlg_CompSectionMaterialInfo::CanCalculate() const {
  // The test for emptiness has to come first, because front() on an empty vector is undefined.
  // Only the first area's material decides: if it is air, nothing can be calculated.
  return !m_calc.areas.empty() && !isAir(m_calc.areas.front().material) && !m_calculated;
}

void CDlg_CompSectionMaterialInfo::OnShowAllAreas(wxCommandEvent& e) { m_calc.ShowAllAreas(e.IsChecked()); }

// What the parameters would be saved to is not settled; the button has no action yet.
void CDlg_CompSectionMaterialInfo::OnSaveSection(wxCommandEvent&) {}

void CDlg_CompSectionMaterialInfo::OnUpdateCalcSection(wxUpdateUIEvent& e) { e.Enable(CanCalculate()); }

void CDlg_CompSectionMaterialInfo::OnUpdateSaveSection(wxUpdateUIEvent& e) { e.Enable(m_calculated); }

void CDlg_CompSectionMaterialInfo::OnCalcSection() {
  // After a success Calculate is disabled and Save enabled until SelectRow clears the flag. After
  // a failure the earlier report stays and Calculate remains available.
  m_calculated = m_calc.Calculate();
  // This report shows its units as written ("cm^4").
  if (m_calculated) ShowReport(m_report, m_calc.FormatReport(), false);
  UpdateButtons();
}

// Applies at once the conditions that the update events would otherwise apply at the next idle
// moment. FindWindow's result is used without a test, so both buttons must exist before the first
// call.
void CDlg_CompSectionMaterialInfo::UpdateButtons() {
  FindWindow(kCalculate)->Enable(CanCalculate());
  FindWindow(kSave)->Enable(m_calculated);
}

// ---- the material density table ----

namespace {

// Lets the grid show the editor's rows without copying them. The editor counts its header row and
// its number column, the grid does not, so 1 is added to both indices: grid cell (0, 0) is editor
// cell (1, 1). Only a reference is kept, so the editor must outlive the table's use.
class CGridkitMaterialDensity : public wxGridTableBase {
 public:
  explicit CGridkitMaterialDensity(DensityEditor& e) : m_e(e) {}
  int GetNumberRows() override { return m_e.rowCount() - 1; }
  int GetNumberCols() override { return DensityEditor::kColumns - 1; }
  wxString GetValue(int row, int col) override { return U(m_e.cellText(row + 1, col + 1)); }
  void SetValue(int row, int col, const wxString& v) override { m_e.OnEndEditCell(row + 1, col + 1, v.utf8_string()); }
  wxString GetColLabelValue(int col) override { return U(DensityEditor::header(col + 1)); }
  wxString GetRowLabelValue(int row) override { return U(m_e.cellText(row + 1, 0)); }
  wxString GetCornerLabelValue() const override { return U(DensityEditor::header(0)); }
  // The grid releases the reference it receives, so each call hands out a new object. Cells stay
  // read-only until the editor has loaded a table.
  wxGridCellAttr* GetAttr(int, int col, wxGridCellAttr::wxAttrKind) override {
    auto* a = new wxGridCellAttr;
    a->SetAlignment(col == 0 ? wxALIGN_LEFT : wxALIGN_CENTRE, wxALIGN_CENTRE);
    a->SetReadOnly(!m_e.IsLoaded());
    return a;
  }

 private:
  DensityEditor& m_e;
};

}  // namespace

CDlg_MaterialDensityManage::CDlg_MaterialDensityManage(wxWindow* parent, LibraryOpener library)
    : wxDialog(parent, wxID_ANY, U("材料密度管理"), wxDefaultPosition, wxSize(520, 360),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_library(std::move(library)) {
  m_grid = new wxGrid(this, kGrid);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, kDelete, U("删除")));
  row->AddStretchSpacer();
  auto* ok = new wxButton(this, wxID_OK, U("确定"));
  ok->SetDefault();
  row->Add(ok, 0, wxRIGHT, 6);
  row->Add(new wxButton(this, wxID_CANCEL, U("取消")));
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_grid, 1, wxEXPAND | wxALL, 8);
  top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
  // Held in a member so that another receiver can be assigned in place of the message box.
  notify = [this](const std::string& m) { wxMessageBox(U(m), U("材料密度管理"), wxOK | wxICON_ERROR, this); };

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelectedRows(); }, kDelete);
  Bind(wxEVT_BUTTON, &CDlg_MaterialDensityManage::OnOK, this, wxID_OK);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_editor.IsModified()); }, wxID_OK);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
    const wxArrayInt rows = m_grid->GetSelectedRows();
    // Follows the choice DeleteSelectedRows makes: the top row of the first selected block, or the
    // cursor's row when nothing is selected, counted as the editor counts.
    int first = m_grid->GetGridCursorRow() + 1;
    for (const auto& b : m_grid->GetSelectedBlocks()) {
      first = b.GetTopRow() + 1;
      break;
    }
    e.Enable(m_editor.CanDelete(first));
  }, kDelete);
  Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    e.Skip();
    SetRecordset();
  });

  LoadDensityTable();
  CentreOnParent();
}

// The grid is bound even when the library does not open, so that it always has a table. m_db is a
// member because SaveDensityTable writes through the same object later.
void CDlg_MaterialDensityManage::LoadDensityTable() {
  if (m_library && m_library(m_db)) m_editor.LoadDensityTable(m_db);
  SetRecordset();
}

void CDlg_MaterialDensityManage::SetRecordset() {
  // The row count changes with an added or deleted material: the grid is bound anew.
  const int r = m_grid->GetGridCursorRow(), c = m_grid->GetGridCursorCol();
  // The true argument makes the grid the owner of the new table; it deletes the one it owned
  // before.
  m_grid->SetTable(new CGridkitMaterialDensity(m_editor), true, wxGrid::wxGridSelectCells);
  // 序号 three and a half characters wide; the rest of the width to the three columns.
  const int w = CXMaterialElastModules::GetMaxCharWidth(m_grid), label = w * 7 / 2;
  m_grid->SetRowLabelSize(label);
  const int rest = std::max(3 * 4 * w, m_grid->GetClientSize().x - label - 2);
  m_grid->SetColSize(0, rest * 3 / 10);
  m_grid->SetColSize(1, rest * 2 / 10);
  // The last column takes what the divisions leave over, so the three add up exactly: 429 pixels
  // give 128, 85 and 216.
  m_grid->SetColSize(2, rest - rest * 3 / 10 - rest * 2 / 10);
  if (r >= 0 && r < m_grid->GetNumberRows() && c >= 0) m_grid->SetGridCursor(r, c);
  m_grid->ForceRefresh();
  UpdateButtons();
}

// Deletes the first selected block, or the cursor's row without a selection. Grid rows 2 to 4 are
// passed on as editor rows 3 to 5. CanDelete is asked about the top row only.
void CDlg_MaterialDensityManage::DeleteSelectedRows() {
  int top = -1, bottom = -1;
  for (const auto& b : m_grid->GetSelectedBlocks()) {
    top = b.GetTopRow() + 1;
    bottom = b.GetBottomRow() + 1;
    break;
  }
  if (top < 0) top = bottom = m_grid->GetGridCursorRow() + 1;
  if (!m_editor.CanDelete(top)) return;
  m_editor.DeleteSelectedRows(top, bottom);
  m_grid->ClearSelection();
  // SetRecordset restores the cursor it finds, so moving it first makes the rebuilt grid start at
  // the first cell rather than at the old row number.
  m_grid->SetGridCursor(0, 0);
  SetRecordset();
}

// The editor's error text goes to notify, if one is set; the result alone tells OnOK whether the
// dialog may close.
bool CDlg_MaterialDensityManage::SaveDensityTable() {
  std::string error;
  if (m_editor.SaveDensityTable(m_db, &error)) return true;
  if (notify) notify(error);
  return false;
}

void CDlg_MaterialDensityManage::OnOK(wxCommandEvent& e) {
  // A failed save leaves the dialog open with every edit, to try again or to copy them.
  if (SaveDensityTable()) e.Skip();
}

void CDlg_MaterialDensityManage::UpdateButtons() { FindWindow(wxID_OK)->Enable(m_editor.IsModified()); }

// ---- the commands' windows ----

bool showSectionReport(CGxjCalc& calc, LibraryOpener library) {
  wxFrame* main = hostWindow();
  if (!main) return false;
  CDlg_GxjMessage d(main, &calc, std::move(library));
  d.ShowModal();
  return true;
}

bool showThermalBreakReport(CComplexGxjCalc& calc) {
  // The same steps as for the section report, but without a library: this dialog takes everything
  // from calc.
  wxFrame* main = hostWindow();
  if (!main) return false;
  CDlg_CompoundProfileGXJCalc d(main, calc);
  d.ShowModal();
  return true;
}

bool showCompositeMaterials(CCompSectionGXJ& calc) {
  wxFrame* main = hostWindow();
  if (!main) return false;
  // The dialog works on the caller's calc itself, so materials set in the grid remain after it
  // closes.
  CDlg_CompSectionMaterialInfo d(main, calc);
  d.ShowModal();
  return true;
}

}  // namespace linewright::sections
