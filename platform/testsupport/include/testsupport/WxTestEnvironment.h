// Starts wxWidgets once for a GUI test program (on the X server cmake/run-with-xserver starts for it) and shuts it down at the end;
// waits for what a test needs of the event loop (a condition, a window shown and drawn, a modal dialog, everything posted handled);
// also reads back what the virtual display shows.
// Include it in exactly one source file of the program: the environment registers itself.
//
// Every wait here ends on the event it waits for, however long a loaded machine makes that take; none waits for time.
// kHang only keeps an event that never comes from hanging the run, and is far beyond any real wait.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <glib-object.h>
#include <gtest/gtest.h>
#include <wx/wx.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace lumora::testing {

inline constexpr std::chrono::seconds kHang{120};

// A failed toolkit assertion would open a modal message box and hang the test until its time
// runs out; here it fails the running test and goes on.
inline void FailOnWxAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                           const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wx assertion " << cond.utf8_str().data() << " in " << func.utf8_str().data() << ": "
      << msg.utf8_str().data();
}

namespace detail {

// For each widget a test watches, how often the toolkit has drawn it since it was last mapped;
// absent while it is unmapped.
inline std::unordered_map<const void*, long>& Draws() {
  static std::unordered_map<const void*, long> draws;
  return draws;
}
inline std::unordered_set<const void*>& Watched() {
  static std::unordered_set<const void*> watched;
  return watched;
}

enum class Seen : std::intptr_t { kMap, kUnmap };

inline gboolean OnMapping(GSignalInvocationHint*, guint n, const GValue* values, gpointer what) {
  if (n == 0) return TRUE;
  const void* widget = g_value_peek_pointer(&values[0]);
  if (static_cast<Seen>(reinterpret_cast<std::intptr_t>(what)) == Seen::kMap) Draws()[widget] = 0;
  else Draws().erase(widget);
  return TRUE;
}

inline gboolean OnDraw(void* widget, void*, gpointer) {
  ++Draws()[widget];
  return FALSE;
}

inline void OnGone(gpointer, GObject* widget) {
  Watched().erase(widget);
  Draws().erase(widget);
}

// Hears every widget's map and unmap, so that a draw counts from the widget's showing on.
inline void WatchMapping() {
  using GetType = GType (*)();
  auto widgetType = reinterpret_cast<GetType>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_type"));
  ASSERT_NE(widgetType, nullptr) << "the toolkit's widgets are not GTK widgets";
  const GType type = widgetType();
  g_type_class_unref(g_type_class_ref(type));  // signals exist once the class is made
  for (auto [name, what] : {std::pair{"map", Seen::kMap}, {"unmap", Seen::kUnmap}}) {
    const guint signal = g_signal_lookup(name, type);
    ASSERT_NE(signal, 0u) << name;
    g_signal_add_emission_hook(signal, 0, &OnMapping, reinterpret_cast<gpointer>(static_cast<std::intptr_t>(what)), nullptr);
  }
}

// Counts the window's draws from now on (the toolkit draws a widget nobody listens to without
// saying so); whether it was counted already.
inline bool Watch(const wxWindow* w) {
  void* widget = w->GetHandle();
  if (!widget || !Watched().insert(widget).second) return true;
  g_signal_connect_after(widget, "draw", G_CALLBACK(&OnDraw), nullptr);
  g_object_weak_ref(static_cast<GObject*>(widget), &OnGone, nullptr);
  return false;
}

// The toolkit hands pointer moves on, lays windows out and paints them at the frames of each
// top-level window's frame clock, not as soon as the server's events come: a wait for what was
// asked includes a frame of every shown window. After-paint ends a frame; how many each clock
// has ended.
inline std::unordered_map<void*, long>& Frames() {
  static std::unordered_map<void*, long> frames;
  return frames;
}

inline void OnAfterPaint(void* clock, gpointer) { ++Frames()[clock]; }
inline void OnClockGone(gpointer, GObject* clock) { Frames().erase(clock); }

using FrameMarks = std::vector<std::pair<void*, long>>;

// Asks the clock of every shown top-level window for a frame; the clocks with their counts.
inline FrameMarks RequestFrames() {
  using ClockOf = void* (*)(void*);
  using Request = void (*)(void*, int);
  static const auto clockOf = reinterpret_cast<ClockOf>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_frame_clock"));
  static const auto request = reinterpret_cast<Request>(::dlsym(RTLD_DEFAULT, "gdk_frame_clock_request_phase"));
  constexpr int kAfterPaint = 1 << 6;  // GDK_FRAME_CLOCK_PHASE_AFTER_PAINT
  FrameMarks marks;
  if (!clockOf || !request) return marks;
  for (wxWindow* w : wxTopLevelWindows) {
    if (!w->IsShownOnScreen() || !w->GetHandle()) continue;
    void* clock = clockOf(w->GetHandle());
    if (!clock) continue;
    if (Frames().emplace(clock, 0).second) {
      g_signal_connect(clock, "after-paint", G_CALLBACK(&OnAfterPaint), nullptr);
      g_object_weak_ref(static_cast<GObject*>(clock), &OnClockGone, nullptr);
    }
    marks.emplace_back(clock, Frames()[clock]);
    request(clock, kAfterPaint);
  }
  return marks;
}

// Whether each clock asked has ended a frame since (or is gone with its window).
inline bool FramesEnded(const FrameMarks& marks) {
  for (const auto& [clock, before] : marks)
    if (auto it = Frames().find(clock); it != Frames().end() && it->second <= before) return false;
  return true;
}

}  // namespace detail

class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    wxSetAssertHandler(&FailOnWxAssert);
    static char name[] = "lumora_gui_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    ASSERT_TRUE(wxTheApp->CallOnInit());
    wxInitAllImageHandlers();
    detail::WatchMapping();
  }
  void TearDown() override { wxEntryCleanup(); }
};

inline ::testing::Environment* const wxEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

inline Display* XDisplay() { return static_cast<Display*>(wxGetDisplay()); }

// Whether the event loop has something to do: an event of the server's, a timer due, work posted.
inline bool LoopBusy() { return g_main_context_pending(nullptr) || wxTheApp->HasPendingEvents(); }

// One turn of the event loop: the server's events, what was posted, one round of idle work.
inline void Pump() {
  wxTheApp->ProcessPendingEvents();
  wxYield();
}

// Runs the event loop until |done| holds; whether it does (false only when it never came).
// Between looks it sleeps only while the loop has nothing to do.
template <class F>
bool WaitFor(F done) {
  const auto hang = std::chrono::steady_clock::now() + kHang;
  while (!done()) {
    if (std::chrono::steady_clock::now() > hang) return false;
    Pump();
    if (!LoopBusy()) wxMilliSleep(1);
  }
  return true;
}

// Runs the event loop until the server has answered every request made so far, and each event it
// sent, each call and event posted and each one these post in turn is handled, with a round of
// idle work (menus' and tools' states) after them; no frame of the windows is waited for. For a
// test that reads the widgets' state, not the screen, and moves no pointer; elsewhere WaitIdle.
inline bool WaitPosted(std::chrono::steady_clock::time_point hang = std::chrono::steady_clock::now() + kHang) {
  do {
    XSync(XDisplay(), False);
    Pump();
    XSync(XDisplay(), False);
    if (std::chrono::steady_clock::now() > hang) return false;
  } while (LoopBusy());
  return true;
}

// Runs the event loop until it has handled all that was asked of it before the call: what
// WaitPosted waits for, and a frame of every shown window (pointer moves, layout, painting) after
// it. For what a worker thread or another program does, wait for its result instead.
inline bool WaitIdle() {
  const auto hang = std::chrono::steady_clock::now() + kHang;
  for (;;) {
    if (!WaitPosted(hang)) return false;
    const detail::FrameMarks marks = detail::RequestFrames();
    if (!WaitFor([&] { return detail::FramesEnded(marks); })) return false;
    XSync(XDisplay(), False);
    if (!LoopBusy()) return true;
  }
}

// The condition of a step that runs from the event loop (a Script's) and so must not run it
// itself: it holds once the loop has handled all that was asked of it before the condition was
// first asked (what WaitIdle waits for).
inline std::function<bool()> Handled() {
  return [marks = std::optional<detail::FrameMarks>()]() mutable {
    XSync(XDisplay(), False);
    if (LoopBusy()) return false;
    if (!marks) marks = detail::RequestFrames();
    if (!detail::FramesEnded(*marks)) return false;
    XSync(XDisplay(), False);
    if (LoopBusy()) {
      marks.reset();
      return false;
    }
    return true;
  };
}

// How often the toolkit has drawn |w| since it was last mapped (counted from the first time a
// test asks); -1 while it is not mapped.
inline long Draws(const wxWindow* w) {
  detail::Watch(w);
  const auto it = detail::Draws().find(w->GetHandle());
  return it == detail::Draws().end() ? -1 : it->second;
}

// Whether the display shows |w|: shown, mapped and drawn (so laid out too). A window first asked
// about may have been drawn before anybody listened: it is drawn once more to know. For the
// conditions of steps that run from the event loop; elsewhere WaitShown.
inline bool Displayed(wxWindow* w) {
  const bool known = detail::Watch(w);
  if (!w->IsShownOnScreen()) return false;
  if (Draws(w) > 0) return true;
  if (!known) w->Refresh();
  return false;
}

// Until the display shows |w| and the event loop has handled what showing it posted.
inline bool WaitShown(wxWindow* w) {
  return WaitFor([w] { return Displayed(w); }) && WaitIdle();
}

// Shows |w| and waits until the display shows it.
inline bool ShowAndWait(wxWindow* w) {
  detail::Watch(w);
  w->Show();
  return WaitShown(w);
}

// Has |w| redrawn and waits until the display shows what it draws now.
inline bool Repaint(wxWindow* w) {
  if (!WaitIdle()) return false;  // what was asked of it before is shown in this drawing too
  const long before = Draws(w);
  w->Refresh();
  return WaitFor([&] { return Draws(w) > before; });
}

// The shown top-level window of class |T| (the first, if there are several) once the display shows it.
template <class T = wxTopLevelWindow>
T* WaitForWindow() {
  T* found = nullptr;
  WaitFor([&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* t = dynamic_cast<T*>(w); t && t->IsShown()) return (found = t) != nullptr;
    return false;
  });
  return found && WaitShown(found) ? found : nullptr;
}

// The modal dialog open (the innermost, if one opened another) once the display shows it.
inline wxDialog* WaitModal() {
  wxDialog* found = nullptr;
  WaitFor([&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && d->IsShown()) found = d;
    return found != nullptr;
  });
  return found && WaitShown(found) ? found : nullptr;
}

// Destroys a top-level window and waits until it is gone (the toolkit deletes it in its idle time).
inline bool DestroyAndWait(wxWindow* w) {
  w->Destroy();
  return WaitFor([w] { return !wxTheApp->IsScheduledForDestruction(w); });
}

// What the display shows of a window, read back from the X server.
inline wxImage GrabScreen(wxWindow* window) {
  const wxRect r = window->GetScreenRect();
  auto* display = XDisplay();
  XImage* shot = XGetImage(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.width),
                           static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
  wxImage image(r.width, r.height);
  if (!shot) return image;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      const unsigned long p = XGetPixel(shot, x, y);
      image.SetRGB(x, y, static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                   static_cast<unsigned char>(p));
    }
  XDestroyImage(shot);
  return image;
}

}  // namespace lumora::testing
