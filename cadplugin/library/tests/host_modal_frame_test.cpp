// The modal frame runner on the host's window: a command's frame disables the host window, steps
// aside for a pick in the drawing (the real pointer clicked through XTest) and comes back.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <X11/extensions/XTest.h>

#include <ModalFrame.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "CadWindow.h"
#include "arx/AcEdModule.h"
#include "arx/AcRx.h"

namespace {

using lumora::testing::WaitFor;

wxFrame* g_frame = nullptr;
int g_result = 0, g_pick = 0;
bool g_hostLocked = false;
ads_point g_point{};

// The command: a frame over the host window whose one action picks a point in the drawing.
void frameCommand() {
  g_result = profilelib::DoModalFrame(
      [](wxWindow* parent) {
        g_frame = new wxFrame(parent, wxID_ANY, "frame");
        g_frame->SetName("modal-frame");
        return g_frame;
      },
      static_cast<wxWindow*>(adsw_acadMainWnd()));
  g_frame = nullptr;
}

void pickFromTheFrame() {
  wxFrame* f = g_frame;
  profilelib::SuspendModalFrame(f);
  g_pick = acedGetPoint(nullptr, "\n拾取点: ", g_point);
  profilelib::ResumeModalFrame(f);
}

}  // namespace

// Each stage acts once, when the one before it has acted and its condition holds; polled from a
// timer, so the stages run inside whichever event loop is waiting at the time.
class Stages : public wxEvtHandler {
 public:
  using Stage = std::pair<std::function<bool()>, std::function<void()>>;
  explicit Stages(std::vector<Stage> stages) : stages_(std::move(stages)), timer_(this) {
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (next_ >= stages_.size() || !stages_[next_].first()) return;
      auto act = stages_[next_++].second;
      act();
    });
    timer_.Start(20);
  }
  bool Done() const { return next_ >= stages_.size(); }

 private:
  std::vector<Stage> stages_;
  std::size_t next_ = 0;
  wxTimer timer_;
};

TEST(HostModalFrame, StepsAsideForAPickAndComesBack) {
  AcDbDatabase db;
  auto* host = new CadFrame(&db);
  ASSERT_TRUE(lumora::testing::ShowAndWait(host));
  host->Canvas()->View().setView({50, 25, 0}, 120);
  host->Canvas()->StoreView();
  ASSERT_TRUE(lumora::testing::Repaint(host->Canvas()));
  ASSERT_EQ(adsw_acadMainWnd(), host);
  acedRegCmds()->addCommand("MODALFRAME_TEST", "FRAMEPICK", "FRAMEPICK", 0, frameCommand);

  bool parentedOnHost = false, hiddenForPick = false, hostFreeForPick = false, backAfterPick = false;
  Stages stages({
      {[] { return g_frame && g_frame->IsShown(); },
       [&] {
         parentedOnHost = g_frame->GetParent() == host;
         g_hostLocked = !host->IsEnabled();
         // The frame's action runs from the frame's own loop.
         wxTheApp->CallAfter([] { pickFromTheFrame(); });
       }},
      {[&] { return host->Waiting(); },
       [&] {
         hiddenForPick = !g_frame->IsShown();
         hostFreeForPick = host->IsEnabled();
         int x = 0, y = 0;
         host->Canvas()->ScreenPoint({30, 20, 0}, x, y);
         const wxPoint at = host->Canvas()->ClientToScreen(wxPoint(x, y));
         auto* d = static_cast<Display*>(wxGetDisplay());
         XTestFakeMotionEvent(d, -1, at.x, at.y, 0);
         XTestFakeButtonEvent(d, 1, True, 0);
         XTestFakeButtonEvent(d, 1, False, 0);
         XFlush(d);
       }},
      {[] { return g_pick != 0 && g_frame && g_frame->IsShown(); },
       [&] {
         backAfterPick = !host->IsEnabled();
         profilelib::CloseModalFrame(g_frame);
       }},
  });
  wxTheApp->CallAfter([host] { host->Submit("FRAMEPICK"); });
  ASSERT_TRUE(WaitFor([&] { return stages.Done() && g_frame == nullptr; })) << ArxEditor::instance().transcript();

  EXPECT_TRUE(parentedOnHost);
  EXPECT_TRUE(g_hostLocked);
  EXPECT_TRUE(hiddenForPick);
  EXPECT_TRUE(hostFreeForPick);
  EXPECT_EQ(g_pick, RTNORM);
  // One pixel is about 0.2 drawing units here.
  EXPECT_NEAR(g_point[0], 30, 1);
  EXPECT_NEAR(g_point[1], 20, 1);
  EXPECT_TRUE(backAfterPick);
  EXPECT_EQ(g_result, -1);
  EXPECT_TRUE(host->IsEnabled());
  acedRegCmds()->removeGroup("MODALFRAME_TEST");
  lumora::testing::DestroyAndWait(host);
  ArxEditor::instance().setDatabase(nullptr);
}
