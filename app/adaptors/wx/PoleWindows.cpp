// The mullion's support model editor: the nodes and the elements in two grids, the segment
// input that rebuilds them, and the reason of a refused value under the grids.
#include "PoleWindows.h"

#include <calccore/QUNMembers.h>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace pylex::adaptors {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

wxArrayString Choices(const std::vector<std::string>& names) {
  wxArrayString out;
  for (const auto& n : names) out.Add(W(n));
  return out;
}

int IndexOf(const std::vector<std::string>& names, const wxString& text) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (W(names[i]) == text) return static_cast<int>(i);
  return 0;
}

}  // namespace

// ---- segment input ---------------------------------------------------------------------------

CPoleLengthDialogWx::CPoleLengthDialogWx(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, W("杆件信息快捷输入对话框")) {
  confirm = [this](const std::string& text) {
    return wxMessageBox(W(text), GetTitle(), wxOK | wxCANCEL | wxICON_QUESTION, this) == wxOK;
  };
  text_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(300, -1));
  status_ = new wxStaticText(this, wxID_ANY, W(SegmentMessages()[10]));
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(text_, 0, wxEXPAND | wxALL, 6);
  all->Add(new wxStaticText(this, wxID_ANY,
                            W("说明：\n    (1).单位为mm;\n    (2).可以使用*来重复前面的数字一定次数;\n"
                              "    (3).如1200*3  或 (1200+1100)*3等等;")),
           0, wxALL, 6);
  all->Add(status_, 0, wxALL, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, W("确定")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消")), 0, wxALL, 6);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);
  text_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Parse(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Parse() != 0) return;
    if (confirm && confirm(SegmentConfirmation(segments_, total_))) EndDialog(wxID_OK);
  }, wxID_OK);
  Parse();
  Centre();
}

int CPoleLengthDialogWx::Parse() {
  const int status = ParseSegments(U(text_->GetValue()), segments_);
  status_->SetLabel(W(SegmentMessages()[static_cast<std::size_t>(status)]));
  FindWindow(wxID_OK)->Enable(status == 0);
  return status;
}

// ---- the model editor ------------------------------------------------------------------------

CPoleModelDialogWx::CPoleModelDialogWx(wxWindow* parent, CPoleInfoEditDlg& model)
    : wxDialog(parent, wxID_ANY, W(CPoleInfoEditDlg::kCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  nodes_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(420, 200));
  nodes_->CreateGrid(0, 4);
  const char* nodeHeads[] = {"位置(m)", "X方向", "Y方向", "转动方向"};
  for (int c = 0; c < 4; ++c) nodes_->SetColLabelValue(c, W(nodeHeads[c]));
  elements_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(420, 160));
  elements_->CreateGrid(0, 3);
  const char* elementHeads[] = {"起点", "终点", "杆件类型"};
  for (int c = 0; c < 3; ++c) elements_->SetColLabelValue(c, W(elementHeads[c]));
  elements_->SetColSize(2, 180);
  message_ = new wxStaticText(this, wxID_ANY, "");
  message_->SetForegroundColour(*wxRED);
  auto* segments = new wxButton(this, wxID_ANY, W("杆件数据输入"));
  segmentButton_ = segments;

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(new wxStaticText(this, wxID_ANY, W("支座属性编辑")), 0, wxLEFT | wxTOP, 6);
  all->Add(nodes_, 1, wxEXPAND | wxALL, 6);
  all->Add(elements_, 1, wxEXPAND | wxALL, 6);
  all->Add(message_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(segments, 0, wxALL, 6);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, W("确定")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消")), 0, wxALL, 6);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);

  nodes_->Bind(wxEVT_GRID_CELL_CHANGING, [this](wxGridEvent& e) {
    const int row = e.GetRow();
    const wxString text = e.GetString();
    bool ok = true;
    if (e.GetCol() == 0) {
      double y = 0;
      ok = text.ToDouble(&y) ? model_.SetNodeY(row, y) : false;
    } else {
      ok = model_.SetRestraint(row, e.GetCol() - 1, IndexOf(CPoleInfoEditDlg::FixNames(), text) == 1);
    }
    message_->SetLabel(ok ? wxString() : W(model_.Message()));
    if (!ok) e.Veto();
  });
  elements_->Bind(wxEVT_GRID_CELL_CHANGING, [this](wxGridEvent& e) {
    const bool ok = model_.SetElementKind(e.GetRow(), IndexOf(CPoleInfoEditDlg::ElementTypeNames(), e.GetString()));
    message_->SetLabel(ok ? wxString() : W(model_.Message()));
    if (!ok) e.Veto();
  });
  segments->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    CPoleLengthDialogWx input(this);
    if (input.ShowModal() != wxID_OK) return;
    model_.SetSegments(input.Segments());
    ShowModel();
  });
  ShowModel();
  Centre();
}

void CPoleModelDialogWx::ShowModel() {
  const auto& m = model_.Model();
  if (nodes_->GetNumberRows() > 0) nodes_->DeleteRows(0, nodes_->GetNumberRows());
  nodes_->AppendRows(static_cast<int>(m.nodes.size()));
  const auto& fix = CPoleInfoEditDlg::FixNames();
  for (int r = 0; r < static_cast<int>(m.nodes.size()); ++r) {
    const auto& n = m.nodes[static_cast<std::size_t>(r)];
    nodes_->SetCellValue(r, 0, wxString::Format("%g", n.y));
    nodes_->SetReadOnly(r, 0, !model_.CanMoveNode(r));
    if (!model_.CanMoveNode(r)) nodes_->SetCellBackgroundColour(r, 0, wxColour(235, 235, 235));
    const int flags[] = {n.fixX, n.fixY, n.fixR};
    for (int c = 0; c < 3; ++c) {
      nodes_->SetCellEditor(r, c + 1, new wxGridCellChoiceEditor(Choices(fix)));
      nodes_->SetCellValue(r, c + 1, W(fix[flags[c] ? 1 : 0]));
    }
  }
  if (elements_->GetNumberRows() > 0) elements_->DeleteRows(0, elements_->GetNumberRows());
  elements_->AppendRows(static_cast<int>(m.elements.size()));
  const auto& kinds = CPoleInfoEditDlg::ElementTypeNames();
  for (int r = 0; r < static_cast<int>(m.elements.size()); ++r) {
    const auto& e = m.elements[static_cast<std::size_t>(r)];
    elements_->SetCellValue(r, 0, wxString::Format("n%d", e.start));
    elements_->SetCellValue(r, 1, wxString::Format("n%d", e.end));
    for (int c = 0; c < 2; ++c) {
      elements_->SetReadOnly(r, c);
      elements_->SetCellBackgroundColour(r, c, wxColour(235, 235, 235));
    }
    elements_->SetCellEditor(r, 2, new wxGridCellChoiceEditor(Choices(kinds)));
    const bool known = e.kind >= 0 && e.kind < static_cast<int>(kinds.size());
    elements_->SetCellValue(r, 2, known ? W(kinds[static_cast<std::size_t>(e.kind)]) : wxString::Format("%d", e.kind));
  }
  for (int r = 0; r < nodes_->GetNumberRows(); ++r) nodes_->SetRowLabelValue(r, wxString::Format("n%d", r));
  message_->SetLabel("");
}

}  // namespace pylex::adaptors
