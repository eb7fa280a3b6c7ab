// Steps of a window test that run from a timer while a command waits in its own event loops
// (a prompt, a module dialog): each step acts once its condition holds. An action may start a
// command that waits; the next steps then run inside that wait. An action must not run the
// event loop itself, or the next steps would run inside it before it is done.
#pragma once

#include <wx/app.h>
#include <wx/timer.h>

#include <functional>
#include <utility>
#include <vector>

namespace lumora::testing {

struct Script : wxEvtHandler {
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  explicit Script(std::vector<Step> s) : steps(std::move(s)), timer(this) {
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (i < steps.size() && !acting && steps[i].ready()) {
        acting = true;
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

}  // namespace lumora::testing
