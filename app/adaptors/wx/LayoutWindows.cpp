#include "LayoutWindows.h"

#include <uiframe/PropGrid.h>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <algorithm>

namespace pylex::adaptors {

namespace {
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
}  // namespace

CBoltDrawWnd::CBoltDrawWnd(wxWindow* parent, const CDlg_BoltLayoutInfo& model)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 280), wxBORDER_SIMPLE), model_(model) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CBoltDrawWnd::OnPaint, this);
}

void CBoltDrawWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const double length = model_.PlateLength(), width = model_.PlateWidth();
  if (!(length > 0 && width > 0)) return;
  const wxSize size = GetClientSize();
  const double margin = 10;
  const double scale = std::min((size.x - 2 * margin) / length, (size.y - 2 * margin) / width);
  // Y of the plate runs upwards on the drawing.
  auto at = [&](double x, double y) {
    return wxPoint(static_cast<int>(margin + x * scale), static_cast<int>(margin + (width - y) * scale));
  };
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(wxRect(at(0, width), at(length, 0)));
  dc.SetBrush(*wxBLACK_BRUSH);
  const int r = std::max(3, static_cast<int>(6 * scale));
  for (const auto& [x, y] : model_.Bolts()) dc.DrawCircle(at(x, y), r);
}

CBoltLayoutDialogWx::CBoltLayoutDialogWx(wxWindow* parent, CDlg_BoltLayoutInfo& model)
    : wxDialog(parent, wxID_ANY, W("螺栓排布设置对话框"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  canvas_ = new CBoltDrawWnd(this, model);
  grid_ = new CQUNPPropGrid(this, model.PropList());
  grid_->SetMinSize(wxSize(240, 280));
  model.onRedraw = [this] { canvas_->Refresh(); };
  model.showMessage = [this](const std::string& text) {
    wxMessageBox(W(text), W("螺栓排布设置对话框"), wxOK | wxICON_WARNING, this);
  };
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(canvas_, 1, wxEXPAND | wxALL, 6);
  top->Add(grid_, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, W("确定")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消")), 0, wxALL, 6);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(top, 1, wxEXPAND);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    model_.OnOK();
    EndDialog(wxID_OK);
  }, wxID_OK);
  Centre();
}

CBoltLayoutDialogWx::~CBoltLayoutDialogWx() {
  model_.onRedraw = nullptr;
  model_.showMessage = nullptr;
}

LayoutDialogRunner ModalLayoutDialog(wxWindow* parent) {
  return [parent](CDlg_BoltLayoutInfo& model) {
    CBoltLayoutDialogWx dialog(parent, model);
    return dialog.ShowModal() == wxID_OK;
  };
}

}  // namespace pylex::adaptors
