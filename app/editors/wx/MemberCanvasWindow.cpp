#include "MemberCanvasWindow.h"

#include <wx/dcbuffer.h>
#include <wx/msgdlg.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>

MemberCanvasWindow::MemberCanvasWindow(wxWindow* parent, wxWindowID id, CDrawWndBase& canvas, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE), canvas_(canvas) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &MemberCanvasWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &MemberCanvasWindow::OnSize, this);
  Bind(wxEVT_SET_CURSOR, &MemberCanvasWindow::OnSetCursor, this);
  for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_RIGHT_DOWN})
    Bind(type, &MemberCanvasWindow::OnMouse, this);
  canvas_.onRepaint = [this] { Refresh(false); };
  canvas_.onMessage = [this](const std::string& m) {
    if (showMessage)
      showMessage(m);
    else
      wxMessageBox(wxString::FromUTF8(m), wxString::FromUTF8("计算模型"), wxOK | wxICON_WARNING, this);
  };
  const wxSize client = GetClientSize();
  canvas_.SetClientSize(client.x, client.y);
}

MemberCanvasWindow::~MemberCanvasWindow() {
  canvas_.onRepaint = nullptr;
  canvas_.onMessage = nullptr;
}

wxImage RenderCanvasImage(int width, int height, const std::function<void(cairo_t*)>& paint) {
  const int w = std::max(width, 1), h = std::max(height, 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  wxImage image(w, h);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* out = image.GetData();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x, out += 3) {
      out[0] = (row[x] >> 16) & 0xFF, out[1] = (row[x] >> 8) & 0xFF, out[2] = row[x] & 0xFF;
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

wxImage MemberCanvasWindow::Render() const {
  const wxSize size = GetClientSize();
  return RenderCanvasImage(size.x, size.y, [this](cairo_t* cr) { canvas_.DrawAll(cr); });
}

void MemberCanvasWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.DrawBitmap(wxBitmap(Render()), 0, 0);
}

void MemberCanvasWindow::OnSize(wxSizeEvent& e) {
  const wxSize client = GetClientSize();
  canvas_.SetClientSize(client.x, client.y);
  e.Skip();
}

void MemberCanvasWindow::OnMouse(wxMouseEvent& e) {
  const wxPoint p = e.GetPosition();
  const wxEventType type = e.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    SetFocus();
    if (!HasCapture()) CaptureMouse();
    canvas_.LeftDown(p.x, p.y);
  } else if (type == wxEVT_LEFT_UP) {
    if (HasCapture()) ReleaseMouse();
    canvas_.LeftUp(p.x, p.y);
  } else if (type == wxEVT_MOTION) {
    canvas_.MouseMove(p.x, p.y);
  } else if (type == wxEVT_RIGHT_DOWN) {
    canvas_.RightDown();
  }
  e.Skip();
}

void MemberCanvasWindow::OnSetCursor(wxSetCursorEvent& e) {
  switch (canvas_.CurrentTool()) {
    case CDrawWndBase::kAddNode: e.SetCursor(wxCursor(wxCURSOR_PENCIL)); break;
    case CDrawWndBase::kPan: e.SetCursor(wxCursor(wxCURSOR_HAND)); break;
    case CDrawWndBase::kZoomWindow: e.SetCursor(wxCursor(wxCURSOR_CROSS)); break;
    case CDrawWndBase::kDynamicZoom: e.SetCursor(wxCursor(wxCURSOR_MAGNIFIER)); break;
    default: e.Skip(); break;
  }
}
