/*
 * Ties the canvas to the shared wx window, adding a world-to-pixel conversion and a cursor for
 * each mode.
 */
#include "PlateCanvasWindow.h"

CDrawAlboardPanel::CDrawAlboardPanel(wxWindow* parent, wxWindowID id, CDrawAlboardWnd& canvas, const wxSize& size)
    : CanvasWindowBase(parent, id, canvas, size) {}

// Uses the canvas's current view, so a stored result goes stale after a zoom or pan.
wxPoint CDrawAlboardPanel::ToScreen(double x, double y) const {
  int sx = 0, sy = 0;
  canvas_.Graph().WorldToScreen({x, y}, sx, sy);
  return {sx, sy};
}

wxStockCursor CDrawAlboardPanel::ModeCursor() const {
  switch (canvas_.GetMode()) {
    case CDrawAlboardWnd::kAddBolt: return wxCURSOR_PENCIL;
    case CDrawAlboardWnd::kPan: return wxCURSOR_HAND;
    case CDrawAlboardWnd::kZoomWindow: return wxCURSOR_CROSS;
    case CDrawAlboardWnd::kDynamicZoom: return wxCURSOR_MAGNIFIER;
    default: return wxCURSOR_NONE;
  }
}
