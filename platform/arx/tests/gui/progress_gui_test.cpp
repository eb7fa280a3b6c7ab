// A progress window in the host's window on a virtual display: it shows at (100, 100) while the
// drawing takes no input; its pause button, clicked through XTest, makes the job wait in the
// window's event loop (using next to no processor: it asks whether to go on only when the user has
// done something) until the button, now "继续", is clicked again.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>

#include "CadWindow.h"
#include "arx/AcEdModule.h"

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;

class Job : public AcEdProgressWindow {
public:
    Job() : AcEdProgressWindow("打印控制") {
        addText("file", "当前文件:");
        addButton("pause", "暂停", [this] { state = state == 1 ? 0 : 1; });
    }
    std::atomic<int> state{0};

protected:
    void onUpdate() override { setCaption("pause", state == 1 ? "继续" : "暂停"); }
};

wxWindow* ProgressWindow() {
    for (wxWindow* w : wxTopLevelWindows)
        if (w->GetName() == "progress-window" && w->IsShown()) return w;
    return nullptr;
}

void ClickButton(wxWindow* b) {
    wxRect r = b->GetScreenRect();
    auto* d = static_cast<Display*>(wxGetDisplay());
    XTestFakeMotionEvent(d, -1, r.x + r.width / 2, r.y + r.height / 2, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);
}

TEST(ProgressWindow, APauseClickedInTheWindowWaitsWithoutUsingTheProcessor) {
    AcDbDatabase db;
    auto* frame = new CadFrame(&db);
    ASSERT_TRUE(ShowAndWait(frame));
    Job job;
    bool finished = false, frameLocked = false;
    wxPoint shownAt;
    std::string captionWhilePaused;
    // The job's event loop runs the timer too, also between the first click and the job's wait:
    // the second click waits for the job to be waiting, and for ten of the timer's events in that
    // wait, which a wait that polled would spend asking whether to go on.
    bool waiting = false;
    int clicks = 0, ticksWaiting = 0, asked = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxWindow* w = ProgressWindow();
        wxWindow* b = w ? w->FindWindow(wxString("pause")) : nullptr;
        if (!b || !lumora::testing::Displayed(b)) return;  // a click lands only on a button the display shows
        if (clicks == 0) {
            shownAt = w->GetScreenPosition();
            frameLocked = !frame->IsEnabled();
            ClickButton(b);
            ++clicks;
        } else if (clicks == 1 && waiting && ++ticksWaiting >= 10) {
            captionWhilePaused = b->GetLabel().utf8_str();
            ClickButton(b);
            ++clicks;
        }
    });
    timer.Start(30);
    wxTheApp->CallAfter([&] {
        job.setRange(2);
        job.show();
        // Working, and taking the user's presses between its steps, until the user pauses.
        const auto hang = std::chrono::steady_clock::now() + lumora::testing::kHang;
        while (job.state != 1 && std::chrono::steady_clock::now() < hang) job.pump();
        job.step();
        waiting = true;
        job.waitUntil([&] {
            ++asked;
            return job.state != 1;
        });
        job.step();
        job.close();
        finished = true;
    });
    ASSERT_TRUE(WaitFor([&] { return finished; }));
    timer.Stop();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(shownAt, wxPoint(100, 100));
    EXPECT_TRUE(frameLocked);
    EXPECT_EQ(captionWhilePaused, "继续");
    // The window's event loop sleeps between events and asks on entering and after the click only.
    EXPECT_GE(ticksWaiting, 10);
    EXPECT_LE(asked, 2);
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());
    DestroyAndWait(frame);
    ArxEditor::instance().setDatabase(nullptr);
}

}  // namespace
