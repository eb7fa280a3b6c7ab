// What the toolkit's window tests share: steps run from a timer while commands wait in their
// own event loops.
#pragma once

#include <wx/app.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

namespace linewright::guitest {

// Checks and actions run from a timer while commands wait in their own event loops: each step
// acts once its condition holds.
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

}  // namespace linewright::guitest
