#pragma once
// Drives the real pointer of the virtual display through the X server's test extension, so that
// the toolkit sees presses, drags and releases as a user makes them.
#include <testsupport/WxTestEnvironment.h>

#include <X11/extensions/XTest.h>

#include <cstdio>

namespace pointer {

inline Display* X() { return static_cast<Display*>(wxGetDisplay()); }

// Counts the key and left-button releases the program takes in: a press made through the test
// extension is handled once its release has come, since the toolkit hands them on in order.
class Releases : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& e) override {
    if (e.GetEventType() == wxEVT_KEY_UP) ++keys;
    if (e.GetEventType() == wxEVT_LEFT_UP) ++buttons;
    return Event_Skip;
  }
  long keys = 0, buttons = 0;
};

inline Releases& Released() {
  static Releases* releases = [] {
    auto* r = new Releases;
    wxEvtHandler::AddFilter(r);
    return r;
  }();
  return *releases;
}

// The pointer moved to |p|; returns once the program has handled what the move brought (a press
// that follows is made where the pointer is, whatever the program heard of the move).
inline void MoveTo(const wxPoint& p) {
  XTestFakeMotionEvent(X(), -1, p.x, p.y, CurrentTime);
  lumora::testing::WaitIdle();
}

// The first button pressed or let go; returns once the program has handled it.
inline void Button(bool down) {
  XTestFakeButtonEvent(X(), 1, down, CurrentTime);
  lumora::testing::WaitIdle();
}

// A key pressed and let go (without a window manager the keyboard goes to the window under the
// pointer); returns once the program has handled it.
inline void Key(KeySym key) {
  const long before = Released().keys;
  const KeyCode code = XKeysymToKeycode(X(), key);
  XTestFakeKeyEvent(X(), code, True, CurrentTime);
  XTestFakeKeyEvent(X(), code, False, CurrentTime);
  XFlush(X());
  if (!lumora::testing::WaitFor([&] { return Released().keys > before; }))
    std::fprintf(stderr, "key %s: no release reached the program\n", XKeysymToString(key));
}

// The first button clicked at |p|; returns once the program has handled the release.
inline void Click(const wxPoint& p) {
  MoveTo(p);
  const long before = Released().buttons;
  Button(true);
  Button(false);
  if (!lumora::testing::WaitFor([&] { return Released().buttons > before; }))
    std::fprintf(stderr, "click: no release reached the program\n");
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
