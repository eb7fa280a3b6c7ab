// The modal frame runner under the virtual display: the owner is disabled while the frame runs,
// a command steps out (frame hidden, owner usable) and back in, and every way of ending the run
// gives its result and leaves the owner enabled. Also the manager window's menu on the runner.
#include "LibraryFixtures.h"

#include <ModalFrame.h>
#include <ProEditWindow.h>

#include <testsupport/WxTestEnvironment.h>

#include <gtest/gtest.h>
#include <wx/tglbtn.h>

#include <functional>
#include <vector>

using lumora::testing::DestroyAndWait;
using lumora::testing::ShowAndWait;
using namespace profilelib;
namespace fs = std::filesystem;

namespace {

// Runs |steps| one after the other from the frame's own loop, as its commands would run.
int RunWithSteps(wxWindow* owner, std::vector<std::function<void(wxFrame*)>> steps, wxFrame** made = nullptr) {
  // The run blocks until the frame ends, so the factory may capture the arguments by reference.
  return DoModalFrame(
      [&](wxWindow* parent) {
        auto* f = new wxFrame(parent, wxID_ANY, "modal");
        // Hands the address to a caller that wants to ask about the frame after the run, when the
        // window itself may be gone.
        if (made) *made = f;
        // Shared, because std::function copies its captures and every copy must take steps from
        // the same queue.
        auto queue = std::make_shared<std::vector<std::function<void(wxFrame*)>>>(std::move(steps));
        auto next = std::make_shared<std::function<void()>>();
        // The queued call keeps the runner alive, not the runner itself: it goes with the last step.
        *next = [f, queue, weak = std::weak_ptr<std::function<void()>>(next)]() {
          // The call queued after the last step ends here without touching the frame, which that
          // step may have ended or destroyed.
          if (queue->empty()) return;
          // The step is taken off the queue before it runs, and the next one is queued only when
          // it returns. A step that runs a nested frame therefore holds back the rest.
          auto step = queue->front();
          queue->erase(queue->begin());
          step(f);
          // The lock succeeds because the call now running holds a strong pointer. Queued on the
          // application and not on the frame, so it does not depend on the window being alive.
          wxTheApp->CallAfter([again = weak.lock()] { (*again)(); });
        };
        // Queued rather than called, so the first step waits until the frame has been returned and
        // a loop handles pending calls.
        wxTheApp->CallAfter([next] { (*next)(); });
        return f;
      },
      owner);
}

}  // namespace

TEST(ModalFrame, OwnerIsDisabledAndCommandsStepOutAndBackIn) {
  auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
  ASSERT_TRUE(ShowAndWait(owner));
  bool runningInside = false, ownerDisabledInside = false, hiddenWhenSuspended = false,
       ownerEnabledWhenSuspended = false, shownWhenResumed = false, ownerDisabledWhenResumed = false;
  int suspended = 0, resumed = 0;
  // The steps only record what they see, and most checks follow after the run. The second step is
  // reached only if the loop goes on while the frame is hidden.
  const int result = RunWithSteps(owner, {
      [&](wxFrame* f) {
        runningInside = IsModalFrameRunning(f);
        ownerDisabledInside = !owner->IsEnabled();
        suspended = SuspendModalFrame(f);
        hiddenWhenSuspended = !f->IsShown();
        ownerEnabledWhenSuspended = owner->IsEnabled();
      },
      [&](wxFrame* f) {
        // Still running while it stands aside.
        EXPECT_TRUE(IsModalFrameRunning(f));
        resumed = ResumeModalFrame(f);
        shownWhenResumed = f->IsShown();
        ownerDisabledWhenResumed = !owner->IsEnabled();
      },
      [&](wxFrame* f) { EndModalFrame(f, 7); },
  });
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(runningInside);
  EXPECT_TRUE(ownerDisabledInside);
  // A window without a runner also gives -1, so the hidden frame and the enabled owner are what
  // show that the suspension took place.
  EXPECT_EQ(suspended, -1);
  EXPECT_TRUE(hiddenWhenSuspended);
  EXPECT_TRUE(ownerEnabledWhenSuspended);
  EXPECT_EQ(resumed, 0);
  EXPECT_TRUE(shownWhenResumed);
  EXPECT_TRUE(ownerDisabledWhenResumed);
  EXPECT_TRUE(owner->IsEnabled());
  DestroyAndWait(owner);
}

TEST(ModalFrame, EveryEndGivesItsResultAndTheOwnerBack) {
  auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
  ASSERT_TRUE(ShowAndWait(owner));
  struct Case {
    const char* what;
    std::function<void(wxFrame*)> end;
    int result;
  };
  int closed = 0;
  // Closing and destroying both give -1; only EndModalFrame chooses the result, here 3.
  const std::vector<Case> cases{
      {"closed by a command", [&](wxFrame* f) { closed = CloseModalFrame(f); }, -1},
      {"window destroyed", [](wxFrame* f) { f->Destroy(); }, -1},
      {"ended by a command", [](wxFrame* f) { EndModalFrame(f, 3); }, 3},
  };
  for (const Case& c : cases) {
    wxFrame* made = nullptr;
    EXPECT_EQ(RunWithSteps(owner, {c.end}, &made), c.result) << c.what;
    EXPECT_TRUE(owner->IsEnabled()) << c.what;
    // The frame may already be destroyed, so the test uses its address only to ask whether a run
    // is still registered for it.
    EXPECT_FALSE(IsModalFrameRunning(made)) << c.what;
    // Lets the helper's last queued call and any pending window deletion finish before the next
    // case starts.
    lumora::testing::WaitIdle();
  }
  // CloseModalFrame gives 2 for a running frame, against -1 below for a window that has no run.
  EXPECT_EQ(closed, 2);
  // A frame that cannot be made.
  EXPECT_EQ(DoModalFrame([](wxWindow*) -> wxFrame* { return nullptr; }, owner), -2);
  EXPECT_TRUE(owner->IsEnabled());
  // An exception from the factory does not reach the caller: it gives the same -2 as a null frame,
  // and the owner is usable again.
  EXPECT_EQ(DoModalFrame([](wxWindow*) -> wxFrame* { throw std::runtime_error("no resources"); }, owner), -2);
  EXPECT_TRUE(owner->IsEnabled());
  // A window that no runner runs.
  EXPECT_EQ(SuspendModalFrame(owner), -1);
  EXPECT_EQ(ResumeModalFrame(owner), -1);
  EXPECT_EQ(CloseModalFrame(owner), -1);
  EXPECT_TRUE(owner->IsEnabled());
  DestroyAndWait(owner);
}

TEST(ModalFrame, NestedFramesEndInnermostFirst) {
  auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
  ASSERT_TRUE(ShowAndWait(owner));
  int inner = 0;
  bool outerStillRuns = false;
  const int outer = RunWithSteps(owner, {[&](wxFrame* f) {
                                   // The outer frame is the owner of the inner one. This call
                                   // returns only when the inner run has ended with 5, so the
                                   // outer run must still be going on the next line.
                                   inner = RunWithSteps(f, {[](wxFrame* g) { EndModalFrame(g, 5); }});
                                   outerStillRuns = IsModalFrameRunning(f);
                                   EndModalFrame(f, 6);
                                 }});
  EXPECT_EQ(inner, 5);
  EXPECT_TRUE(outerStillRuns);
  EXPECT_EQ(outer, 6);
  EXPECT_TRUE(owner->IsEnabled());
  DestroyAndWait(owner);
}

TEST(CProEditFrame, RunsModallyWithItsMenuAndClosesTheRun) {
  using C = ProEditCommand;
  libfixture::TempDir tmp;
  // The window gets a copy of the shipped library and a profile file in a new folder, so no stored
  // options affect the defaults checked below.
  const fs::path lib = tmp / "Pylex.lib";
  fs::copy_file(fs::path(LUMORA_BIN_DIR) / "Pylex.lib", lib);
  auto* owner = new wxFrame(nullptr, wxID_ANY, "cadhost");
  ASSERT_TRUE(ShowAndWait(owner));
  CProEditFrame* window = nullptr;
  bool ownerDisabled = false;
  const int result = DoModalFrame(
      [&](wxWindow* parent) {
        window = new CProEditFrame(parent, lib.string(),
                                   winapi::Profile(winapi::Registry(tmp / "profile.txt"), "Lumora", "cadhost"));
        // Runs once the modal loop handles pending calls, when the owner is already disabled. The
        // captured locals stay alive because DoModalFrame has not returned by then.
        wxTheApp->CallAfter([&] {
          ownerDisabled = !owner->IsEnabled();
          EXPECT_TRUE(lumora::testing::WaitShown(window));
          EXPECT_EQ(window->Prompt(), wxString::FromUTF8("欢迎使用卢摩拉图库管理工具"));
          // The menu in the resource's order.
          const wxMenu* menu = window->GetMenuBar()->GetMenu(0);
          EXPECT_EQ(window->GetMenuBar()->GetMenuLabelText(0), wxString::FromUTF8("图库编辑"));
          std::vector<std::string> texts;
          // Separators become "-" and labels lose their mnemonics and accelerators, so one
          // comparison covers both order and grouping.
          for (const wxMenuItem* item : menu->GetMenuItems())
            texts.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().utf8_string());
          EXPECT_EQ(texts, (std::vector<std::string>{"增加目录", "增加型材", "删除目录", "删除型材", "编辑目录", "编辑型材",
                                                     "-", "插入到CAD", "-", "图块方式", "批量增加", "插入后退出",
                                                     "服务器图库"}));
          EXPECT_FALSE(window->MenuItem(C::InsertIntoCad)->IsEnabled()) << "no item selected";
          // Nothing stored: both options on; the server library never.
          EXPECT_TRUE(window->MenuItem(C::InsertAsBlock)->IsChecked());
          EXPECT_TRUE(window->MenuItem(C::ExitAfterInsert)->IsChecked());
          EXPECT_FALSE(window->MenuItem(C::ServerLibrary)->IsEnabled());
          EXPECT_FALSE(window->MenuItem(C::DeleteFolder)->IsEnabled()) << "no folder selected";
          // The menu and the tool bar's toggle are one option.
          wxCommandEvent toggle(wxEVT_MENU, CProEditFrame::WindowId(C::InsertAsBlock));
          // The event is sent straight to the window, as if the menu item had been chosen. The
          // idle wait lets pending interface updates run before both controls are read.
          window->ProcessWindowEvent(toggle);
          lumora::testing::WaitIdle();
          EXPECT_FALSE(window->MenuItem(C::InsertAsBlock)->IsChecked());
          EXPECT_FALSE(static_cast<wxToggleButton*>(window->Button(C::InsertAsBlock))->GetValue());
          // Closing the window is what ends the run, which gives the -1 expected below.
          window->Close();
        });
        return window;
      },
      owner);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(owner->IsEnabled());
  // The option stays off for the next start.
  ProEditCommands again(winapi::Profile(winapi::Registry(tmp / "profile.txt"), "Lumora", "cadhost"));
  // A new command object on the same profile file finds only the toggled option off; the other
  // keeps its default.
  EXPECT_FALSE(again.Checked(C::InsertAsBlock));
  EXPECT_TRUE(again.Checked(C::ExitAfterInsert));
  DestroyAndWait(owner);
}
