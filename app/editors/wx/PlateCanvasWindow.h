#pragma once
// The wx window of the plate canvas of the free bolt layout editor: it paints what the canvas
// draws and passes its mouse events on; the canvas holds every bit of logic.
#include <pylexedit/PlateCanvas.h>

#include "CanvasWindow.h"

class CDrawAlboardPanel : public CanvasWindowBase<CDrawAlboardWnd> {
 public:
  CDrawAlboardPanel(wxWindow* parent, wxWindowID id, CDrawAlboardWnd& canvas, const wxSize& size = wxDefaultSize);
  // The client pixel that shows a plate point.
  wxPoint ToScreen(double x, double y) const;

 protected:
  wxStockCursor ModeCursor() const override;
};
