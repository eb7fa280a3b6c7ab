#pragma once
// The wx window of a member model canvas: it paints what the canvas draws and passes its mouse
// events on; the canvas holds every bit of logic.
#include <pylexedit/MemberCanvas.h>

#include "CanvasWindow.h"

#include <functional>
#include <string>

class MemberCanvasWindow : public CanvasWindowBase<CDrawWndBase> {
 public:
  MemberCanvasWindow(wxWindow* parent, wxWindowID id, CDrawWndBase& canvas, const wxSize& size = wxDefaultSize);
  ~MemberCanvasWindow() override;

  // Shows a refused edit's message; a message box unless the owner shows it otherwise.
  std::function<void(const std::string&)> showMessage;

 protected:
  wxStockCursor ModeCursor() const override;
};
