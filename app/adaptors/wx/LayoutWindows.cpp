/*
 * Shows two bolt layout models in modal dialogs, one describing a regular grid and one edited
 * freely on its own canvas. Each dialog sets a drawing beside a property grid made from the
 * model's property list, and its buttons call the model, which holds the data. The free editor can
 * also open a small dialog of counts and distances for a quick layout. The runners wrap each
 * dialog in a function that tells whether it ended with OK, and InstallAnchorDialogs stores them
 * for the program to call.
 */
#include "LayoutWindows.h"

#include "AnchorWindows.h"
#include "DialogWindows.h"

#include <pylexada/Dialogs.h>

#include <uiframe/PropGrid.h>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>
#include <wx/toolbar.h>
#include <wx/dcmemory.h>

namespace pylex::adaptors {

namespace {
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
}  // namespace

CBoltDrawWnd::CBoltDrawWnd(wxWindow* parent, const CDlg_BoltLayoutInfo& model)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 280), wxBORDER_SIMPLE), model_(model) {
  // Leaves the background to OnPaint, which covers the whole client area, so nothing is erased
  // first and the picture does not flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CBoltDrawWnd::OnPaint, this);
}

// Copies the size, plate and grid from the model at every paint, so after a change in the model a
// Refresh is enough.
void CBoltDrawWnd::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  picture_.SetClientSize(size.x, size.y);
  const double length = model_.PlateLength(), width = model_.PlateWidth();
  // A plate without a positive length and width is not passed on; the picture keeps the one it
  // had.
  if (length > 0 && width > 0) picture_.SetPlate({0, 0}, {length, width});
  const XBoltGridData& g = model_.Grid();
  picture_.SetBoltGrid({g.startX, g.startY, g.colDist, g.rowDist, g.cols, g.rows, g.arrangement});
  // The picture is drawn into an image first and reaches the screen in one step.
  dc.DrawBitmap(wxBitmap(RenderCanvasImage(size.x, size.y, [this](cairo_t* cr) { picture_.DrawAll(cr); })), 0, 0);
}

CBoltLayoutDialogWx::CBoltLayoutDialogWx(wxWindow* parent, CDlg_BoltLayoutInfo& model)
    : wxDialog(parent, wxID_ANY, W("螺栓排布设置对话框"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  canvas_ = new CBoltDrawWnd(this, model);
  CreatePropList();
  // Both callbacks hold this dialog's address, so they may stay set only while it lives; the
  // destructor unsets them.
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
  // Takes the place of wxDialog's own OK handling: the model finishes first, then the dialog
  // closes whatever the values are.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    model_.OnOK();
    EndDialog(wxID_OK);
  }, wxID_OK);
  Centre();
}

void CBoltLayoutDialogWx::CreatePropList() {
  grid_ = new CQUNPPropGrid(this, model_.PropList());
  grid_->SetMinSize(wxSize(240, 280));
}

// The model belongs to the caller and outlives the dialog, so a callback left in it would reach a
// destroyed window.
CBoltLayoutDialogWx::~CBoltLayoutDialogWx() {
  model_.onRedraw = nullptr;
  model_.showMessage = nullptr;
}

// The dialog lives on the stack for one call. Any end other than OK, such as closing the window,
// returns false.
LayoutDialogRunner ModalLayoutDialog(wxWindow* parent) {
  return [parent](CDlg_BoltLayoutInfo& model) {
    CBoltLayoutDialogWx dialog(parent, model);
    return dialog.ShowModal() == wxID_OK;
  };
}

namespace {

// The quick layout dialog: four edits checked live, OK enabled while the grid fits.
bool RunQuickDialog(wxWindow* parent, CDlg_BoltQuickParam& q) {
  // The handlers below refer to d and q, which is sound because they run only while this function
  // is in ShowModal.
  wxDialog d(parent, wxID_ANY, W("锚栓快速布置参数信息"));
  auto* grid = new wxFlexGridSizer(3, 6, 6);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(new wxStaticText(&d, wxID_ANY, W(q.PlateText())), 0, wxALL, 6);
  for (const int id : CDlg_BoltQuickParam::Edits()) {
    grid->Add(new wxStaticText(&d, wxID_ANY, W(CDlg_BoltQuickParam::Label(id))), 0, wxALIGN_CENTER_VERTICAL);
    // Digits only: counts and whole millimetres.
    auto* edit = new wxTextCtrl(&d, id, W(q.EditText(id)), wxDefaultPosition, wxDefaultSize, 0,
                                wxTextValidator(wxFILTER_DIGITS));
    // Each change goes into q at once, so q holds the typed texts even after Cancel; the caller
    // has to go by the result.
    edit->Bind(wxEVT_TEXT, [&q, edit, id = id, &d](wxCommandEvent&) {
      q.SetEditText(id, std::string(edit->GetValue().utf8_str()));
      // The OK button is created after the edits, hence the test for null.
      if (wxWindow* ok = d.FindWindow(wxID_OK)) ok->Enable(q.IsValid());
    });
    grid->Add(edit, 1, wxEXPAND);
    grid->Add(new wxStaticText(&d, wxID_ANY, W(CDlg_BoltQuickParam::Unit(id))), 0, wxALIGN_CENTER_VERTICAL);
  }
  all->Add(grid, 1, wxEXPAND | wxALL, 6);
  all->Add(d.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  d.SetSizerAndFit(all);
  // No edit has sent an event yet, so the first state of OK is set by hand.
  d.FindWindow(wxID_OK)->Enable(q.IsValid());
  return d.ShowModal() == wxID_OK;
}

// The tool bar's pictures, 16 × 15, drawn here: a four-way arrow, a magnifier over a dashed
// window, a magnifier with a double arrow, a magnifier over a full frame.
wxBitmap ToolPicture(int id) {
  wxBitmap bitmap(16, 15);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(wxPen(*wxBLACK, 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // Needs a thin black pen and leaves one behind. The lens has its centre at 6 and radius 4, so
  // the handle from (9, 9), about 4.2 from the centre, starts right at the rim.
  auto magnifier = [&dc] {
    dc.DrawCircle(6, 6, 4);
    dc.SetPen(wxPen(*wxBLACK, 2));
    dc.DrawLine(9, 9, 14, 14);
    dc.SetPen(wxPen(*wxBLACK, 1));
  };
  switch (id) {
    case CDlg_CommonBoltLayoutInfo::kPan: {
      dc.DrawLine(8, 1, 8, 14);
      dc.DrawLine(1, 7, 15, 7);
      // The heads are filled, unlike the other pictures' shapes, which keep the transparent brush.
      dc.SetBrush(*wxBLACK_BRUSH);
      const wxPoint up[] = {{8, 0}, {5, 3}, {11, 3}}, down[] = {{8, 14}, {5, 11}, {11, 11}};
      const wxPoint left[] = {{0, 7}, {3, 4}, {3, 10}}, right[] = {{15, 7}, {12, 4}, {12, 10}};
      for (const wxPoint* head : {up, down, left, right}) dc.DrawPolygon(3, head);
      break;
    }
    case CDlg_CommonBoltLayoutInfo::kZoomWindow:
      dc.SetPen(wxPen(*wxBLUE, 1, wxPENSTYLE_DOT));
      dc.DrawRectangle(0, 0, 16, 15);
      // Back to black before the magnifier, whose lens is drawn with whatever pen is set.
      dc.SetPen(wxPen(*wxBLACK, 1));
      magnifier();
      break;
    case CDlg_CommonBoltLayoutInfo::kDynamicZoom:
      magnifier();
      dc.DrawLine(14, 1, 14, 7);
      dc.DrawLine(12, 3, 16, 3);
      break;
    // Serves kZoomAll, and any other id as well.
    default:
      dc.SetPen(wxPen(*wxBLUE, 1));
      dc.DrawRectangle(0, 0, 16, 15);
      dc.SetPen(wxPen(*wxBLACK, 1));
      magnifier();
      break;
  }
  // Releases the bitmap from the drawing context before it is handed out for use elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxToolBar* MakeViewToolBar(wxWindow* parent) {
  auto* bar = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
  bar->SetToolBitmapSize(wxSize(16, 15));
  struct Tool {
    int id;
    const char* status;
    const char* tip;
  };
  const Tool tools[] = {{CDlg_CommonBoltLayoutInfo::kPan, "平移视口图形", "平移视口图形"},
                        {CDlg_CommonBoltLayoutInfo::kZoomWindow, "选择窗口进行缩放操作", ""},
                        {CDlg_CommonBoltLayoutInfo::kDynamicZoom, "动态缩放图形", "动态缩放图形"},
                        {CDlg_CommonBoltLayoutInfo::kZoomAll, "全图缩放操作", "全图缩放操作"}};
  // The tip is the tool's short help and the status text its long help; the window zoom has only
  // the latter.
  for (const Tool& t : tools) bar->AddTool(t.id, wxString(), ToolPicture(t.id), W(t.tip), wxITEM_NORMAL)->SetLongHelp(W(t.status));
  // wx lays out the added tools only on Realize, so it comes after the last one.
  bar->Realize();
  return bar;
}

}  // namespace

CCommonBoltLayoutDialogWx::CCommonBoltLayoutDialogWx(wxWindow* parent, CDlg_CommonBoltLayoutInfo& model)
    : wxDialog(parent, wxID_ANY, W("锚栓布置对话框"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  using M = CDlg_CommonBoltLayoutInfo;
  canvas_ = new CDrawAlboardPanel(this, kCanvas, model.Canvas(), FromDIP(wxSize(330, 336)));
  CreatePropList();
  bar_ = MakeViewToolBar(this);
  // One handler serves the whole id range, so the four tool ids must lie between kPan and kZoomAll
  // with no other control's id among them.
  Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { model_.OnViewTool(e.GetId()); }, M::kPan, M::kZoomAll);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(model_.CanZoom()); }, M::kPan, M::kZoomAll);
  auto* tools = new wxBoxSizer(wxHORIZONTAL);
  tools->Add(new wxButton(this, kQuick, W("快速布置(&K)")), 0, wxALL, 4);
  tools->Add(new wxButton(this, kAdd, W("增加(&A)")), 0, wxALL, 4);
  tools->Add(new wxButton(this, kDelete, W("删除(&D)")), 0, wxALL, 4);
  tools->AddStretchSpacer();
  tools->Add(new wxButton(this, wxID_OK, W("确定")), 0, wxALL, 4);
  tools->Add(new wxButton(this, wxID_CANCEL, W("取消")), 0, wxALL, 4);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(canvas_, 1, wxEXPAND | wxALL, 6);
  top->Add(grid_, 1, wxEXPAND | wxALL, 6);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(bar_, 0, wxEXPAND);
  all->Add(top, 1, wxEXPAND);
  all->Add(tools, 0, wxEXPAND);
  SetSizerAndFit(all);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The model provides the parameters and calls the function to have them edited; the quick
    // dialog opens above this editor, not above the main window.
    model_.OnQuickLayout([this](CDlg_BoltQuickParam& q) { return RunQuickDialog(this, q); });
  }, kQuick);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.BeginAddBolt(); }, kAdd);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.OnDelete(); }, kDelete);
  // wx asks again whenever it updates the interface, so the button follows the model without being
  // told of changes.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(model_.CanDelete()); }, kDelete);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(model_.CanOK()); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // When the model refuses, the dialog stays open. The event is not skipped, so wx does not
    // close it either.
    if (model_.OnOK()) EndDialog(wxID_OK);
  }, wxID_OK);
  // The canvas has its final size only now: show the whole plate in it, and again once the
  // window manager has placed the dialog.
  model_.ZoomAll();
  // Runs from the event loop, after the constructor has returned.
  CallAfter([this] { model_.ZoomAll(); });
  Centre();
}

void CCommonBoltLayoutDialogWx::CreatePropList() {
  grid_ = new CQUNPPropGrid(this, model_.PropList());
  // The size is in DPI-independent pixels and matches the canvas height; where wx scales to 150 %,
  // 240 x 336 becomes 360 x 504.
  grid_->SetMinSize(FromDIP(wxSize(240, 336)));
}

CCommonBoltLayoutDialogWx::~CCommonBoltLayoutDialogWx() = default;

FreeLayoutRunner ModalFreeLayoutEditor(wxWindow* parent) {
  return [parent](CDlg_CommonBoltLayoutInfo& model) {
    CCommonBoltLayoutDialogWx dialog(parent, model);
    return dialog.ShowModal() == wxID_OK;
  };
}

// Every runner keeps the parent pointer for its later dialogs, so the runners must be unset before
// that window goes. Calling this again replaces all four.
void InstallAnchorDialogs(wxWindow* parent) {
  Dialogs().boltLayout = ModalLayoutDialog(parent);
  Dialogs().freeLayout = ModalFreeLayoutEditor(parent);
  Dialogs().anchorMode = ModalAnchorChooser(parent);
  Dialogs().boltParam = ModalBoltParam(parent);
}

}  // namespace pylex::adaptors
