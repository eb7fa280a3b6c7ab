// A progress window in the host's window on a virtual display: it shows at (100, 100) while the
// drawing takes no input; its pause button, clicked through XTest, makes the job wait in the
// window's event loop (using next to no processor) until the button, now "继续", is clicked again.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <X11/extensions/XTest.h>
#include <time.h>

#include <atomic>
#include <chrono>

#include "CadWindow.h"
#include "arx/AcEdModule.h"

namespace {

using lumora::testing::Settle;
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

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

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
    frame->Show();
    Settle();
    Job job;
    bool finished = false, frameLocked = false;
    wxPoint shownAt;
    double cpu = -1, waited = -1;
    std::string captionWhilePaused;
    // The job's event loop runs the timer too, also between the first click and the job's wait:
    // the second click waits for the job to be waiting, not for time alone.
    auto pausedSince = std::chrono::steady_clock::now();
    bool waiting = false;
    int clicks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxWindow* w = ProgressWindow();
        wxWindow* b = w ? w->FindWindow(wxString("pause")) : nullptr;
        if (!b) return;
        if (clicks == 0) {
            shownAt = w->GetScreenPosition();
            frameLocked = !frame->IsEnabled();
            ClickButton(b);
            ++clicks;
        } else if (clicks == 1 && waiting &&
                   std::chrono::steady_clock::now() - pausedSince > std::chrono::milliseconds(400)) {
            captionWhilePaused = b->GetLabel().utf8_str();
            ClickButton(b);
            ++clicks;
        }
    });
    timer.Start(30);
    wxTheApp->CallAfter([&] {
        job.setRange(2);
        job.show();
        // Working until the user pauses (at most 10 s).
        for (int i = 0; i < 1000 && job.state != 1; ++i) {
            job.pump();
            wxMilliSleep(10);
        }
        job.step();
        pausedSince = std::chrono::steady_clock::now();
        waiting = true;
        double before = ThreadSeconds();
        job.waitUntil([&] { return job.state != 1; });
        cpu = ThreadSeconds() - before;
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - pausedSince).count();
        job.step();
        job.close();
        finished = true;
    });
    ASSERT_TRUE(WaitFor([&] { return finished; }, 20000));
    timer.Stop();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(shownAt, wxPoint(100, 100));
    EXPECT_TRUE(frameLocked);
    EXPECT_EQ(captionWhilePaused, "继续");
    EXPECT_GE(waited, 0.4);
    // The window's event loop sleeps between events; a polling wait would use most of the time.
    EXPECT_LT(cpu, 0.5 * waited) << cpu << " s of processor in " << waited << " s";
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());
    frame->Destroy();
    Settle();
    ArxEditor::instance().setDatabase(nullptr);
}

}  // namespace
