#pragma once
// The wx window of a member model canvas: it paints what the canvas draws and passes its mouse
// events on; the canvas holds every bit of logic.
#include <pylexedit/MemberCanvas.h>

#include <wx/window.h>

#include <functional>
#include <string>

struct _cairo;

// An image of the given size painted by |paint| through cairo (what a canvas window shows).
wxImage RenderCanvasImage(int width, int height, const std::function<void(_cairo*)>& paint);

class MemberCanvasWindow : public wxWindow {
 public:
  MemberCanvasWindow(wxWindow* parent, wxWindowID id, CDrawWndBase& canvas, const wxSize& size = wxDefaultSize);
  ~MemberCanvasWindow() override;

  CDrawWndBase& Canvas() { return canvas_; }
  // Paints the canvas into an image of the window's size (what the window shows).
  wxImage Render() const;
  // Shows a refused edit's message; a message box unless the owner shows it otherwise.
  std::function<void(const std::string&)> showMessage;

 private:
  void OnPaint(wxPaintEvent&);
  void OnSize(wxSizeEvent&);
  void OnMouse(wxMouseEvent&);
  void OnSetCursor(wxSetCursorEvent&);

  CDrawWndBase& canvas_;
};
