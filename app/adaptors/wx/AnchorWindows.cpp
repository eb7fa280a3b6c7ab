#include "AnchorWindows.h"

#include "DialogWindows.h"

#include <pylexada/Dialogs.h>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace pylex::adaptors {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// ---- drawing helpers, in the picture's own units (scaled to the panel)

void Concrete(wxDC& dc, const wxRect& r) {
  dc.SetPen(wxPen(wxColour(90, 90, 90)));
  dc.SetBrush(wxBrush(wxColour(150, 150, 150), wxBRUSHSTYLE_BDIAGONAL_HATCH));
  dc.DrawRectangle(r);
}

void Steel(wxDC& dc, const wxRect& r) {
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(wxColour(70, 110, 170)));
  dc.DrawRectangle(r);
}

// A rod from a to b (the anchor's shank).
void Rod(wxDC& dc, wxPoint a, wxPoint b) {
  dc.SetPen(wxPen(*wxBLACK, 3));
  dc.DrawLine(a, b);
}

void Arrow(wxDC& dc, wxPoint from, wxPoint to, const wxColour& colour, const wxString& label) {
  dc.SetPen(wxPen(colour, 2));
  dc.SetBrush(wxBrush(colour));
  dc.DrawLine(from, to);
  const double a = std::atan2(to.y - from.y, to.x - from.x);
  const double h = 8, spread = 0.45;
  wxPoint head[3] = {to,
                     wxPoint(to.x - static_cast<int>(h * std::cos(a - spread)), to.y - static_cast<int>(h * std::sin(a - spread))),
                     wxPoint(to.x - static_cast<int>(h * std::cos(a + spread)), to.y - static_cast<int>(h * std::sin(a + spread)))};
  dc.DrawPolygon(3, head);
  dc.SetTextForeground(colour);
  dc.DrawText(label, (from.x + to.x) / 2 + 4, (from.y + to.y) / 2 - 14);
}

// The moment: an open arc around the centre with a head at its end.
void Moment(wxDC& dc, wxPoint c, int r, const wxColour& colour) {
  dc.SetPen(wxPen(colour, 2));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawEllipticArc(c.x - r, c.y - r, 2 * r, 2 * r, 30, 300);
  const double end = 300.0 * M_PI / 180;
  const wxPoint tip(c.x + static_cast<int>(r * std::cos(end)), c.y - static_cast<int>(r * std::sin(end)));
  dc.SetBrush(wxBrush(colour));
  wxPoint head[3] = {tip, wxPoint(tip.x - 7, tip.y - 3), wxPoint(tip.x - 1, tip.y - 9)};
  dc.DrawPolygon(3, head);
  dc.SetTextForeground(colour);
  dc.DrawText("M", c.x + r + 2, c.y - r - 4);
}

// A dimension between two points along x (y fixed) or along y (x fixed), with its label.
void DimH(wxDC& dc, int x1, int x2, int y, const wxString& label) {
  dc.SetPen(wxPen(wxColour(200, 0, 0)));
  dc.DrawLine(x1, y, x2, y);
  dc.DrawLine(x1, y - 4, x1, y + 4);
  dc.DrawLine(x2, y - 4, x2, y + 4);
  dc.SetTextForeground(wxColour(200, 0, 0));
  const wxSize t = dc.GetTextExtent(label);
  dc.DrawText(label, (x1 + x2 - t.x) / 2, y - t.y - 1);
}

void DimV(wxDC& dc, int y1, int y2, int x, const wxString& label) {
  dc.SetPen(wxPen(wxColour(200, 0, 0)));
  dc.DrawLine(x, y1, x, y2);
  dc.DrawLine(x - 4, y1, x + 4, y1);
  dc.DrawLine(x - 4, y2, x + 4, y2);
  dc.SetTextForeground(wxColour(200, 0, 0));
  const wxSize t = dc.GetTextExtent(label);
  dc.DrawText(label, x + 5, (y1 + y2 - t.y) / 2);
}

// Draws in a fixed logical size, scaled to fit the panel.
void FitTo(wxDC& dc, const wxSize& client, double width, double height) {
  const double s = std::min(client.x / width, client.y / height);
  dc.SetUserScale(s, s);
  dc.SetDeviceOrigin(static_cast<int>((client.x - s * width) / 2), static_cast<int>((client.y - s * height) / 2));
}

// The three embedments, in a 150 × 130 picture.
void DrawMode(wxDC& dc, int mode) {
  const wxColour red(200, 0, 0), green(0, 130, 0), blue(0, 0, 220);
  switch (mode) {
    case 0:  // on the side face: the plate stands against a wall
      Concrete(dc, wxRect(10, 10, 45, 110));
      Steel(dc, wxRect(55, 35, 7, 60));
      Rod(dc, wxPoint(30, 48), wxPoint(62, 48));
      Rod(dc, wxPoint(30, 82), wxPoint(62, 82));
      Steel(dc, wxRect(62, 60, 30, 6));  // the bracket
      Arrow(dc, wxPoint(84, 20), wxPoint(84, 56), red, "V");
      Arrow(dc, wxPoint(92, 63), wxPoint(135, 63), green, "N");
      Moment(dc, wxPoint(115, 100), 10, blue);
      break;
    case 1:  // on the top face: the plate lies on a slab
      Concrete(dc, wxRect(10, 80, 130, 40));
      Steel(dc, wxRect(40, 73, 70, 7));
      Rod(dc, wxPoint(52, 73), wxPoint(52, 108));
      Rod(dc, wxPoint(98, 73), wxPoint(98, 108));
      Steel(dc, wxRect(72, 45, 6, 28));
      Arrow(dc, wxPoint(75, 8), wxPoint(75, 42), green, "N");
      Arrow(dc, wxPoint(20, 55), wxPoint(68, 55), red, "V");
      Moment(dc, wxPoint(115, 40), 10, blue);
      break;
    default:  // under the bottom face: the plate hangs from a slab
      Concrete(dc, wxRect(10, 10, 130, 40));
      Steel(dc, wxRect(40, 50, 70, 7));
      Rod(dc, wxPoint(52, 22), wxPoint(52, 57));
      Rod(dc, wxPoint(98, 22), wxPoint(98, 57));
      Steel(dc, wxRect(72, 57, 6, 28));
      Arrow(dc, wxPoint(75, 88), wxPoint(75, 122), green, "N");
      Arrow(dc, wxPoint(20, 75), wxPoint(68, 75), red, "V");
      Moment(dc, wxPoint(115, 95), 10, blue);
      break;
  }
}

}  // namespace

// ---- the installation-mode chooser

CAnchorModePicture::CAnchorModePicture(wxWindow* parent, int mode, CAnchorFixModeSelDlg& model)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(150, 136), wxBORDER_NONE), mode_(mode), model_(model) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetCursor(wxCursor(wxCURSOR_HAND));
  Bind(wxEVT_PAINT, &CAnchorModePicture::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Choose(); });
}

void CAnchorModePicture::Choose() {
  model_.OnClickImage(mode_);
  if (onChosen) onChosen();
}

void CAnchorModePicture::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const bool checked = model_.Checked() == mode_;
  dc.SetBackground(wxBrush(checked ? wxColour(225, 235, 255) : *wxWHITE));
  dc.Clear();
  const wxSize size = GetClientSize();
  dc.SetPen(wxPen(checked ? wxColour(0, 0, 255) : wxColour(180, 180, 180), checked ? 3 : 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(wxRect(wxPoint(1, 1), wxSize(size.x - 2, size.y - 2)));
  FitTo(dc, size, 150, 130);
  DrawMode(dc, mode_);
}

CAnchorFixModeSelDlgWx::CAnchorFixModeSelDlgWx(wxWindow* parent, CAnchorFixModeSelDlg& model)
    : wxDialog(parent, wxID_ANY, W("埋件安装方式")), model_(model) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (int mode = 0; mode < 3; ++mode) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* picture = new CAnchorModePicture(this, mode, model);
    picture->onChosen = [this] { ShowChecked(); };
    auto* caption = new wxStaticText(this, wxID_ANY, W(CAnchorFixModeSelDlg::Captions()[static_cast<std::size_t>(mode)]));
    caption->Bind(wxEVT_LEFT_DOWN, [picture](wxMouseEvent&) { picture->Choose(); });
    column->Add(picture, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 4);
    column->Add(caption, 0, wxLEFT | wxRIGHT, 4);
    row->Add(column, 0, wxALL, 4);
    pictures_[static_cast<std::size_t>(mode)] = picture;
    captions_[static_cast<std::size_t>(mode)] = caption;
  }
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, W("确定(&O)")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消(&C)")), 0, wxALL, 6);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(row, 1, wxEXPAND | wxALL, 4);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);
  ShowChecked();
  Centre();
}

void CAnchorFixModeSelDlgWx::ShowChecked() {
  const int blue = model_.Checked();
  for (int mode = 0; mode < 3; ++mode) {
    captions_[static_cast<std::size_t>(mode)]->SetForegroundColour(mode == blue ? wxColour(0, 0, 255)
                                                                                : GetForegroundColour());
    captions_[static_cast<std::size_t>(mode)]->Refresh();
    pictures_[static_cast<std::size_t>(mode)]->Refresh();
  }
}

AnchorChooserRunner ModalAnchorChooser(wxWindow* parent) {
  return [parent](CAnchorFixModeSelDlg& model) {
    CAnchorFixModeSelDlgWx dialog(parent, model);
    return dialog.ShowModal() == wxID_OK;
  };
}

// ---- the anchor parameter picture

CBoltParamPicture::CBoltParamPicture(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(621, 309), wxBORDER_SIMPLE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CBoltParamPicture::OnPaint, this);
}

void CBoltParamPicture::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  FitTo(dc, GetClientSize(), 620, 310);
  dc.SetTextForeground(*wxBLACK);

  // Left: the section through an anchor. Concrete member of thickness h, base plate of thickness t
  // on its face, the anchor set to h_ef in a drilled hole, the force acting e2 off the face.
  dc.DrawText(W("剖面"), 20, 8);
  Concrete(dc, wxRect(40, 40, 130, 230));     // the member, its face at x = 170
  Steel(dc, wxRect(170, 90, 14, 130));        // the plate, t = 14 units
  dc.SetPen(wxPen(wxColour(90, 90, 90)));
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(wxRect(85, 120, 85, 14));  // the drilled hole
  dc.DrawRectangle(wxRect(85, 176, 85, 14));
  Rod(dc, wxPoint(90, 127), wxPoint(196, 127));
  Rod(dc, wxPoint(90, 183), wxPoint(196, 183));
  Steel(dc, wxRect(184, 148, 46, 10));        // the bracket taking the load
  Arrow(dc, wxPoint(240, 120), wxPoint(240, 180), wxColour(200, 0, 0), "V");
  Arrow(dc, wxPoint(230, 153), wxPoint(282, 153), wxColour(0, 130, 0), "N");
  DimH(dc, 40, 170, 30, W("h (砼基材厚度)"));
  DimH(dc, 90, 170, 112, "h_ef");
  DimH(dc, 170, 184, 250, "t");
  DimH(dc, 170, 240, 285, "e2");
  DimV(dc, 120, 134, 55, "d_0");
  DimV(dc, 176, 190, 55, "d");
  dc.SetTextForeground(*wxBLACK);
  dc.DrawText(W("d_0: 底板孔径   d: 锚栓直径"), 20, 292);

  // Right: the plan of the base plate on the member. The plate is length × width; the anchors
  // are s1 apart along the length and s2 across; c1...c4 are their distances to the member's
  // edges on the left, below, on the right and above.
  dc.DrawText(W("平面"), 330, 8);
  Concrete(dc, wxRect(330, 40, 260, 230));
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(wxRect(395, 95, 140, 120));  // the plate
  const wxPoint anchors[] = {{420, 120}, {510, 120}, {420, 190}, {510, 190}};
  dc.SetBrush(*wxBLACK_BRUSH);
  for (const wxPoint& a : anchors) dc.DrawCircle(a, 6);
  Arrow(dc, wxPoint(465, 155), wxPoint(465, 200), wxColour(200, 0, 0), "");
  dc.SetPen(wxPen(wxColour(0, 130, 0), 2));
  dc.DrawCircle(wxPoint(465, 155), 3);
  DimH(dc, 420, 510, 90, "s1");
  DimV(dc, 120, 190, 545, "s2");
  DimH(dc, 330, 420, 60, "c1");
  DimV(dc, 190, 270, 510, "c2");
  DimH(dc, 510, 590, 60, "c3");
  DimV(dc, 40, 120, 510, "c4");
  DimH(dc, 395, 535, 235, W("底板长度"));
  DimV(dc, 95, 215, 380, W("宽度"));
  dc.SetTextForeground(*wxBLACK);
  dc.DrawText(W("●: 锚栓   ○: 合力作用点"), 330, 292);
}

CDlg_BoltParamWx::CDlg_BoltParamWx(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, W(CDlg_BoltParam::Title()), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  picture_ = new CBoltParamPicture(this);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(picture_, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, W(CDlg_BoltParam::ExitText())), 0, wxALL, 6);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);
  SetEscapeId(wxID_OK);
  Centre();
}

std::function<bool()> ModalBoltParam(wxWindow* parent) {
  return [parent] {
    CDlg_BoltParamWx dialog(parent);
    return dialog.ShowModal() == wxID_OK;
  };
}

}  // namespace pylex::adaptors
