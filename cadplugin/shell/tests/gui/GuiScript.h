// What the toolkit's window tests share: steps acted on from a timer while commands wait in
// their own event loops, and the real pointer moved and clicked through XTest.
#pragma once

#include <X11/extensions/XTest.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

#include "CadWindow.h"

namespace guiscript {

// Each step acts once its condition holds.
struct Script : wxEvtHandler {
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  explicit Script(std::vector<Step> s) : steps(std::move(s)), timer(this) {
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (i < steps.size() && !acting && steps[i].ready()) {
        acting = true;
        // Acted on from the event loop: an action may start a command that waits, and the
        // next steps run inside that wait.
        wxTheApp->CallAfter([this] {
          acting = false;
          steps[i++].act();
        });
      }
    });
    timer.Start(20);
  }
  bool done() const { return i >= steps.size() && !acting; }
  std::vector<Step> steps;
  size_t i = 0;
  bool acting = false;
  wxTimer timer;
};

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
