// Starts wxWidgets once for a GUI test program (on the X server cmake/run-with-xserver starts for it) and shuts it down at the end;
// also reads back what the virtual display shows.
// Include it in exactly one source file of the program: the environment registers itself.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <wx/wx.h>

namespace lumora::testing {

// A failed toolkit assertion would open a modal message box and hang the test until its time
// runs out; here it fails the running test and goes on.
inline void FailOnWxAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                           const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wx assertion " << cond.utf8_str().data() << " in " << func.utf8_str().data() << ": "
      << msg.utf8_str().data();
}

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
  }
  void TearDown() override { wxEntryCleanup(); }
};

inline ::testing::Environment* const wxEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// Lets the event loop run a few rounds: pending events, idle work, painting.
inline void Settle(int rounds = 10) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(10);
  }
}

// Runs the event loop until |done| holds or the time is up; whether it holds.
template <class F>
bool WaitFor(F done, int ms = 5000) {
  for (int i = 0; i < ms / 10 && !done(); ++i) Settle(1);
  return done();
}

// What the display shows of a window, read back from the X server.
inline wxImage GrabScreen(wxWindow* window) {
  const wxRect r = window->GetScreenRect();
  auto* display = static_cast<Display*>(wxGetDisplay());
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
