/*
 * Shows panel records in a grid and runs the controller's operations on them from a column of
 * buttons. The grid keeps no cell texts: its table object turns 0-based grid cells into 1-based
 * controller cells and passes reads and edits on. Handlers copy the grid's selection into the
 * controller, call one operation, then either redraw the cells or bind a new table, and refresh
 * the buttons. Picking in the drawing is bracketed by StepAside and ComeBack. OK and the two ways
 * of cancelling first tell the controller, then end the loop that RunModal runs.
 */
#include "CDlg_LBInfoStat.h"
#include "SpaceWalked.h"

#include <toolbase/AtomicFile.h>
#include <toolbase/SystemError.h>

#include <algorithm>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "CheckUtil.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEdModule.h"

namespace linewright::checks {

namespace {

wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Grid rows and columns are the table's data rows and columns 1-6; the grid's row labels are
// the table's column 0 (the row number).
class CXLBInfoGridCtrl : public wxGridTableBase {
 public:
  explicit CXLBInfoGridCtrl(PanelStatController& c) : m_c(c) {}
  int GetNumberRows() override { return int(m_c.records.size()); }
  int GetNumberCols() override { return PanelStatController::kColumns - 1; }
  // Row 0 and column 0 of the controller's table are its header and row numbers, which the grid
  // shows as labels. Hence the +1 on both: grid cell (0, 0) reads table cell (1, 1).
  wxString GetValue(int row, int col) override { return U(m_c.cellText(row + 1, col + 1)); }
  // An edit goes straight to the controller and nothing is stored here, so what the grid shows
  // next is whatever cellText then answers.
  void SetValue(int row, int col, const wxString& value) override {
    m_c.CommitCellEdit(row + 1, col + 1, value.utf8_string());
  }
  wxString GetColLabelValue(int col) override { return U(PanelStatController::header(col + 1)); }
  wxString GetRowLabelValue(int row) override { return U(m_c.cellText(row + 1, 0)); }
  wxString GetCornerLabelValue() const override { return U(PanelStatController::header(0)); }
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override {
    // A new attribute starts with one reference, which passes to the grid with the return value;
    // it must not be released here or kept for reuse.
    auto* a = new wxGridCellAttr;
    a->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    a->SetReadOnly(!m_c.canEdit(row + 1, col + 1));
    return a;
  }

  // The header row and the column widths, by the widest character of the grid's font: the label
  // column takes what is left.
  static void SetupColumns(wxGrid& grid) {
    wxClientDC dc(&grid);
    dc.SetFont(grid.GetDefaultCellFont());
    // A full-width character is measured beside the font's own average width and the larger wins,
    // so columns sized by it have room for Chinese text.
    const int charWidth = std::max(dc.GetTextExtent(U("宽")).x, dc.GetCharWidth());
    // The result is indexed from 0 to 6: entry 0 is the row label column, entries 1 to 6 the six
    // grid columns. A change to kColumns has to be matched in the loop below.
    const std::vector<int> widths = panelColumnWidths(charWidth, grid.GetClientSize().x);
    grid.SetRowLabelSize(widths[0]);
    for (int k = 0; k < 6; ++k) grid.SetColSize(k, widths[size_t(k) + 1]);
  }

 private:
  // Held by reference: the controller has to outlive the grid that owns this table.
  PanelStatController& m_c;
};

}  // namespace

// The order matters: MakeControls creates the grid, the check box and the buttons that the later
// steps use, and Reload comes last because it sets the states of the finished buttons.
CDlg_LBInfoStat::CDlg_LBInfoStat(wxWindow* parent, PanelStatController& c, AcDbDatabase* db)
    : wxDialog(parent, wxID_ANY, U("铝板统计"), wxDefaultPosition, wxSize(900, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_modal(this),
      m_c(c),
      m_db(db) {
  MakeControls();
  SetAskers();
  BindEvents();
  m_keep->SetValue(m_c.keepGrips);
  Reload();
  CentreOnParent();
}

// The ids given here are the ones BindEvents ties handlers to and UpdateControls looks up with
// FindWindow, so a button dropped here must also go from both.
void CDlg_LBInfoStat::MakeControls() {
  m_grid = new wxGrid(this, kGrid);
  m_grid->SetRowLabelSize(60);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto add = [&](int id, const char* label) {
    auto* b = new wxButton(this, id, U(label));
    buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    return b;
  };
  add(kPick, "选择提取(&X)");
  add(kExtract, "提取(&F)");
  add(kSort, "排序(&S)");
  add(kMerge, "合并(M)");
  add(kFormat, "设置(&N)");
  add(kExportText, "导出(&O)");
  add(kExportWorkbook, "导出到Excel");
  add(kNumber, "智能编号");
  add(kLocate, "查找定位(&L)");
  m_keep = new wxCheckBox(this, kKeepGrips, U("保持夹点"));
  buttons->Add(m_keep, 0, wxBOTTOM, 12);
  add(wxID_OK, "确定");
  add(wxID_CANCEL, "取消");
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(m_grid, 1, wxEXPAND | wxALL, 6);
  top->Add(buttons, 0, wxALL, 6);
  SetSizer(top);
}

// The file, message and format questions the controller's steps ask, in windows of this dialog.
void CDlg_LBInfoStat::SetAskers() {
  choosePath = [this](bool workbook) {
    wxFileDialog d(this, U("保存板材数据文件"), U(arxDrawingFolder()), U(workbook ? "板材数据.xlsx" : "板材数据.txt"),
                   U(workbook ? "EXCEL文件 (*.xlsx)|*.xlsx|所有文件 (*.*)|*.*" : "文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*"),
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return d.ShowModal() == wxID_OK ? d.GetPath().utf8_string() : std::string();
  };
  notify = [this](const std::string& m, bool failed) {
    wxMessageBox(U(m), U("铝板统计"), wxOK | (failed ? wxICON_ERROR : wxICON_INFORMATION), this);
  };
  askFormat = [this](const std::string& current) {
    CDlg_FormatSetting d(this, current);
    return d.ShowModal() == wxID_OK ? d.GetFormat() : std::string();
  };
}

void CDlg_LBInfoStat::BindEvents() {
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        LWRAPI::TellModelSpaceWalked(m_db);
        const int found = m_c.ExtractFromModelSpace(m_db);
        Reload();
        // An empty table says what it looked for, not only that it is empty.
        if (found == 0 && notify) notify(m_c.nothingFound(), false);
      },
      kExtract);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickAndExtract(); }, kPick);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Sorting works on the controller's selection, so the grid's current cells are taken over
    // before canSort is asked.
    TakeSelection();
    if (!m_c.canSort()) return;
    // The column is the left edge of the selection, already in the controller's 1-based numbering.
    // A redraw is enough here, as no new table is bound.
    m_c.SortByColumn(m_c.selection.left);
    m_grid->ForceRefresh();
  }, kSort);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Merging or splitting can alter the number of rows, which a redraw would not tell the grid;
    // hence the full Reload, and only when something was done.
    if (m_c.MergeOrSplit()) Reload();
  }, kMerge);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    FormatSettingController f(m_c.format.format());
    f.edit = askFormat(f.edit);
    // An empty answer means cancelled. The format is tested again here although the dialog tests
    // it too, since askFormat can be replaced by a function that does not.
    if (f.edit.empty() || !f.canAccept()) return;
    m_c.ChangeFormat(f.edit);
    m_grid->ForceRefresh();
    UpdateControls();
  }, kFormat);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Export(false); }, kExportText);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Export(true); }, kExportWorkbook);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    TakeSelection();
    if (m_c.ApplyNumbering()) m_grid->ForceRefresh();
    UpdateControls();
  }, kNumber);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { LocateLabel(); }, kLocate);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { m_c.keepGrips = e.IsChecked(); }, kKeepGrips);
  Bind(wxEVT_GRID_RANGE_SELECTED, [this](wxGridRangeSelectEvent& e) {
    e.Skip();
    // The old highlight comes off before TakeSelection overwrites the selection; afterwards the
    // controller would no longer know the earlier rows.
    m_c.HighlightSelectedRows(false);
    TakeSelection();
    // Rows count from 1 here, so with five records a top row of 1 to 5 is highlighted and zoomed
    // to, while 0 or 6 is not.
    if (m_c.selection.valid() && m_c.selection.top >= 1 && m_c.selection.top <= int(m_c.records.size())) {
      m_c.HighlightSelectedRows(true);
      m_c.ZoomToHighlighted();
    }
    UpdateControls();
  });
  Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    e.Skip();
    // The edit has already reached the controller through SetValue. The redraw makes the grid ask
    // for all visible cells again, not just the edited one.
    m_grid->ForceRefresh();
    UpdateControls();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The controller accepts before Finish ends the loop. The event is not skipped, so wxDialog's
    // own handling of OK does not run as well.
    m_c.accept(m_db);
    Finish(wxID_OK);
  }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_c.cancel();
    Finish(wxID_CANCEL);
  }, wxID_CANCEL);
  // Closing the window counts as Cancel. The event is not skipped, so wx does not destroy the
  // dialog, which showPanelStatDialog holds on its stack.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    m_c.cancel();
    Finish(wxID_CANCEL);
  });
}

CDlg_FormatSetting::CDlg_FormatSetting(wxWindow* parent, const std::string& format)
    : wxDialog(parent, wxID_ANY, U("板材格式定义")), m_c(format) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, U("格式:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_edit = new wxTextCtrl(this, 284, U(format), wxDefaultPosition, wxSize(240, -1));
  row->Add(m_edit, 1);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(row, 0, wxEXPAND | wxALL, 8);
  top->Add(new wxStaticText(this, 285, U(FormatSettingController::hint())), 0, wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, U("确定"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, U("取消")));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  // OK starts disabled, since the text is still the format passed in. Each later change of text is
  // copied to m_c.edit, which GetFormat returns, and canAccept decides about the button anew.
  ok->Enable(false);
  m_edit->Bind(wxEVT_TEXT, [this, ok](wxCommandEvent&) {
    m_c.edit = m_edit->GetValue().utf8_string();
    ok->Enable(m_c.canAccept());
  });
  CentreOnParent();
}

void CDlg_LBInfoStat::PickAndExtract() {
  // The drawing is needed for the selection: the table steps aside meanwhile.
  m_c.HighlightSelectedRows(false);
  StepAside();
  // The filter is a chain of result buffers that must be given back with acutRelRb; the pointer
  // does so on leaving the function, while selectEntities merely borrows it.
  std::unique_ptr<resbuf, int (*)(resbuf*)> f(typeFilter({"TEXT", "MTEXT"}), acutRelRb);
  AcDbObjectIdArray ids;
  const bool picked = selectEntities("\n请选择文本实体: ", "移出", f.get(), ids) == RTNORM && !ids.empty();
  // The table comes back whether or not anything was picked; a cancelled or empty selection leaves
  // the records as they were.
  ComeBack();
  if (picked) {
    m_c.extract(ids);
    Reload();
  }
}

void CDlg_LBInfoStat::LocateLabel() {
  m_c.HighlightSelectedRows(false);
  StepAside();
  AcDbObjectId id;
  int found = -1;
  // The prompt repeats until a picked text belongs to a record. A status other than RTNORM or a
  // null id ends it with found still -1.
  while (found < 0 && pickText("\n请选择文本: ", "所选不是文本", id) == RTNORM && !id.isNull()) {
    found = m_c.recordOfLabel(id);
    if (found < 0) say("\n选择文本不在列表中,请重新选择!");
  }
  ComeBack();
  // Nothing was located, so the highlight taken off at the start is put back for the unchanged
  // selection.
  if (found < 0) {
    m_c.HighlightSelectedRows(true);
    m_c.ZoomToHighlighted();
    return;
  }
  m_grid->ClearSelection();
  // The record index counts from 0, as grid rows do, so it is used without the +1 that controller
  // cells need.
  m_grid->SelectBlock(found, 0, found, m_grid->GetNumberCols() - 1);
  m_grid->MakeCellVisible(found, 0);
  m_grid->SetGridCursor(found, 0);
  m_c.showRecord(found);
}

// The grid owns the table it is given and deletes the one before it, so no pointer to a table may
// be kept elsewhere.
void CDlg_LBInfoStat::Reload() {
  // The table's row count changed: the grid is told by binding the table anew.
  m_grid->SetTable(new CXLBInfoGridCtrl(m_c), true, wxGrid::wxGridSelectCells);
  CXLBInfoGridCtrl::SetupColumns(*m_grid);
  m_grid->ForceRefresh();
  UpdateControls();
}

// Only the first selected block counts; without one the cursor's cell stands in. Grid rows 0 to 2
// in column 1 become top 1, left 2, bottom 3, right 2.
void CDlg_LBInfoStat::TakeSelection() {
  CellRange r;
  for (const wxGridBlockCoords& b : m_grid->GetSelectedBlocks()) {
    r = {b.GetTopRow() + 1, b.GetLeftCol() + 1, b.GetBottomRow() + 1, b.GetRightCol() + 1};
    break;
  }
  if (!r.valid() && m_grid->GetGridCursorRow() >= 0)
    r = {m_grid->GetGridCursorRow() + 1, m_grid->GetGridCursorCol() + 1, m_grid->GetGridCursorRow() + 1,
         m_grid->GetGridCursorCol() + 1};
  m_c.selection = r;
}

// The selection is taken first, so the controller's answers below are about the cells selected
// now.
void CDlg_LBInfoStat::UpdateControls() {
  TakeSelection();
  const bool any = m_c.canExport();
  FindWindow(kExtract)->SetLabel(U(std::string(m_c.extractCaption()) + "(&F)"));
  FindWindow(kMerge)->SetLabel(U(std::string(m_c.mergeCaption()) + "(M)"));
  FindWindow(kSort)->Enable(m_c.canSort());
  FindWindow(kExportText)->Enable(any);
  FindWindow(kExportWorkbook)->Enable(any);
  FindWindow(kLocate)->Enable(any);
  FindWindow(kNumber)->Enable(m_c.canNumber());
  FindWindow(wxID_OK)->Enable(m_c.canAccept());
}

void CDlg_LBInfoStat::Export(bool workbook) {
  // A file the export may not write (read-only) is told, and another name asked.
  const std::string path =
      toolbase::AskWritableName([&](const std::string&) { return choosePath(workbook); },
                                [&](const std::string& name, int refusal) {
                                  notify("无法保存到 " + name + ": " + toolbase::ErrorText(refusal), true);
                                });
  // An empty path means the user gave up choosing a file, so neither a success nor a failure is
  // told.
  if (path.empty()) return;
  std::string error;
  const bool ok = workbook ? m_c.ExportWorkbook(path, &error) : m_c.exportTextFile(path, &error);
  if (ok) notify("数据文件导出完成!", false);
  else notify(std::string(workbook ? "数据EXCEL文件创建失败!请检查!" : "数据文件创建失败!请检查!") + "\n" + error, true);
}

int CDlg_LBInfoStat::RunModal() { return m_modal.Run(); }
void CDlg_LBInfoStat::Finish(int result) { m_modal.Finish(result); }
void CDlg_LBInfoStat::StepAside() { m_modal.StepAside(); }
void CDlg_LBInfoStat::ComeBack() { m_modal.ComeBack(); }

bool showPanelStatDialog() {
  if (!wxTheApp || !wxTheApp->IsMainLoopRunning() || !wxTheApp->GetTopWindow()) return false;
  // Opened before the dialog is built, because the dialog's constructor reads keepGrips and the
  // records. Being declared first, the controller is also destroyed last, after the dialog and
  // grid that refer to it.
  PanelStatController c;
  c.open();
  CDlg_LBInfoStat d(wxTheApp->GetTopWindow(), c, acdbCurDwg());
  d.RunModal();
  return true;
}

}  // namespace linewright::checks
