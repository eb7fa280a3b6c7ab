// What the toolkit's window tests share: the timer-driven steps, and the real pointer moved and
// clicked through XTest.
#pragma once

#include <X11/extensions/XTest.h>
#include <testsupport/WxScript.h>

#include "CadWindow.h"

namespace guiscript {

using lumora::testing::Script;

// The real pointer: moved to a drawing point and clicked there.
inline void PointerTo(CadFrame* f, const AcGePoint3d& p) {
  int x, y;
  f->Canvas()->ScreenPoint(p, x, y);
  wxPoint s = f->Canvas()->ClientToScreen(wxPoint(x, y));
  auto* d = static_cast<Display*>(wxGetDisplay());
  XTestFakeMotionEvent(d, -1, s.x, s.y, 0);
  XFlush(d);
}

inline void ClickAt(CadFrame* f, const AcGePoint3d& p) {
  PointerTo(f, p);
  auto* d = static_cast<Display*>(wxGetDisplay());
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
}

}  // namespace guiscript
