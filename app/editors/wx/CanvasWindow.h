#pragma once
// The wx side every canvas shares: the window paints what its canvas draws, tells the canvas its
// client size and passes the mouse on in client pixels; the canvas holds every bit of logic.
#include <wx/dcclient.h>
#include <wx/window.h>

#include <functional>

struct _cairo;

// An image of the given size painted by |paint| through cairo (what a canvas window shows).
wxImage RenderCanvasImage(int width, int height, const std::function<void(_cairo*)>& paint);

template <class CanvasT>
class CanvasWindowBase : public wxWindow {
 public:
  CanvasWindowBase(wxWindow* parent, wxWindowID id, CanvasT& canvas, const wxSize& size)
      : wxWindow(parent, id, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE), canvas_(canvas) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      dc.DrawBitmap(wxBitmap(Render()), 0, 0);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
      FollowSize();
      e.Skip();
    });
    Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& e) {
      const wxStockCursor cursor = ModeCursor();
      if (cursor == wxCURSOR_NONE) e.Skip();
      else e.SetCursor(wxCursor(cursor));
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_RIGHT_DOWN})
      Bind(type, &CanvasWindowBase::OnMouse, this);
    canvas_.onRepaint = [this] { Refresh(false); };
    FollowSize();
  }
  ~CanvasWindowBase() override { canvas_.onRepaint = nullptr; }

  CanvasT& Canvas() { return canvas_; }
  // Paints the canvas into an image of the window's size (what the window shows).
  wxImage Render() const {
    const wxSize size = GetClientSize();
    return RenderCanvasImage(size.x, size.y, [this](_cairo* cr) { canvas_.DrawAll(cr); });
  }

 protected:
  // The cursor of the canvas's current mode; wxCURSOR_NONE keeps the window's own.
  virtual wxStockCursor ModeCursor() const = 0;
  CanvasT& canvas_;

 private:
  void FollowSize() {
    const wxSize client = GetClientSize();
    canvas_.SetClientSize(client.x, client.y);
  }
  void OnMouse(wxMouseEvent& e) {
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
};
