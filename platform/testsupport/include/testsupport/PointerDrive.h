#pragma once
// Drives the real pointer of the virtual display through the X server's test extension, so that
// the toolkit sees presses, drags and releases as a user makes them.
#include <testsupport/WxTestEnvironment.h>

#include <X11/extensions/XTest.h>

namespace pointer {

inline Display* X() { return static_cast<Display*>(wxGetDisplay()); }

inline void MoveTo(const wxPoint& p) {
  XTestFakeMotionEvent(X(), -1, p.x, p.y, CurrentTime);
  XFlush(X());
  lumora::testing::Settle(3);
}

inline void Button(bool down) {
  XTestFakeButtonEvent(X(), 1, down, CurrentTime);
  XFlush(X());
  lumora::testing::Settle(3);
}

// Presses at |from|, moves far enough to start a drag, then on to |to| and lets go.
inline void Drag(const wxPoint& from, const wxPoint& to) {
  MoveTo(from);
  Button(true);
  for (int i = 1; i <= 10; ++i) MoveTo(from + wxPoint(0, i * 2));
  for (int i = 1; i <= 10; ++i) MoveTo(from + (to - from) * i / 10);
  Button(false);
}

inline wxPoint CentreOf(wxTreeCtrl* tree, const wxTreeItemId& item) {
  wxRect r;
  tree->GetBoundingRect(item, r, true);
  return tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

}  // namespace pointer
