/*
 * Links a member canvas to its wx window: canvas messages go to the owner's handler or a message
 * box, and the current tool picks the cursor. RenderCanvasImage turns cairo drawing into the
 * wxImage the base window paints.
 */
#include "MemberCanvasWindow.h"

#include <wx/msgdlg.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>

MemberCanvasWindow::MemberCanvasWindow(wxWindow* parent, wxWindowID id, CDrawWndBase& canvas, const wxSize& size)
    : CanvasWindowBase(parent, id, canvas, size) {
  canvas_.onMessage = [this](const std::string& m) {
    // Tested on each message, so the owner may set showMessage after construction.
    if (showMessage)
      showMessage(m);
    else
      wxMessageBox(wxString::FromUTF8(m), wxString::FromUTF8("计算模型"), wxOK | wxICON_WARNING, this);
  };
}

// The canvas is only referenced and may outlive the window, so the callback capturing this is
// cleared.
MemberCanvasWindow::~MemberCanvasWindow() { canvas_.onMessage = nullptr; }

wxImage RenderCanvasImage(int width, int height, const std::function<void(cairo_t*)>& paint) {
  // A collapsed window can report size 0; draw at least one pixel.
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
      // Each RGB24 pixel is a native-endian word, so shifts work on any byte order: 0x336699 gives
      // 0x33, 0x66, 0x99.
      out[0] = (row[x] >> 16) & 0xFF, out[1] = (row[x] >> 8) & 0xFF, out[2] = row[x] & 0xFF;
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

wxStockCursor MemberCanvasWindow::ModeCursor() const {
  switch (canvas_.CurrentTool()) {
    case CDrawWndBase::kAddNode: return wxCURSOR_PENCIL;
    case CDrawWndBase::kPan: return wxCURSOR_HAND;
    case CDrawWndBase::kZoomWindow: return wxCURSOR_CROSS;
    case CDrawWndBase::kDynamicZoom: return wxCURSOR_MAGNIFIER;
    default: return wxCURSOR_NONE;
  }
}
