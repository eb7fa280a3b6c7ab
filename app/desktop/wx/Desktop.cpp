// The desktop: the main window and its toolkit, entered by the program when there is a display
// and no headless verb (see main.cpp, which loads this module only then).
#include <infobridge/UserAction.h>
#include <pylexada/ProfileBrowser.h>
#include <pylex/Messages.h>
#include <pylex/ProjectRecovery.h>
#include <pylex/PylexApp.h>
#include <uiframe/ChineseTexts.h>
#include <uiframe/GuardedApp.h>

#include "DesktopEntry.h"
#include "PylexWindows.h"
#include "Startup.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <toolbase/SystemError.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

int AskBox(const std::string& text, unsigned type) {
  // The report worker calculates off the interface thread: its messages are shown afterwards,
  // and it takes the first answer.
  if (!wxIsMainThread()) {
    if (wxTheApp)
      wxTheApp->CallAfter([text] { wxMessageBox(wxString::FromUTF8(text.c_str()), "Pylex", wxOK | wxCENTRE); });
    return (type & 0xF) == pylex::kMbYesNo || (type & 0xF) == pylex::kMbYesNoCancel ? pylex::kIdYes : pylex::kIdOk;
  }
  long style = wxCENTRE;
  switch (type & 0xF) {
    case pylex::kMbOkCancel: style |= wxOK | wxCANCEL; break;
    case pylex::kMbYesNoCancel: style |= wxYES_NO | wxCANCEL; break;
    case pylex::kMbYesNo: style |= wxYES_NO; break;
    default: style |= wxOK; break;
  }
  switch (type & 0xF0) {
    case pylex::kMbIconError: style |= wxICON_ERROR; break;
    case pylex::kMbIconQuestion: style |= wxICON_QUESTION; break;
    case pylex::kMbIconExclamation: style |= wxICON_WARNING; break;
    case pylex::kMbIconInformation: style |= wxICON_INFORMATION; break;
    default: break;
  }
  switch (wxMessageBox(wxString::FromUTF8(text.c_str()), "Pylex", style)) {
    case wxYES: return pylex::kIdYes;
    case wxNO: return pylex::kIdNo;
    case wxCANCEL: return pylex::kIdCancel;
    default: return pylex::kIdOk;
  }
}

// The next start offers what a killed or failed desktop left: yes opens the project, no deletes
// its recovery file, cancel keeps it for the start after.
pylex::ProjectRecovery::Answer AskRecovery(const std::string& question) {
  const int answer = AskBox(question, pylex::kMbYesNoCancel | pylex::kMbIconQuestion);
  return answer == pylex::kIdYes  ? pylex::ProjectRecovery::Answer::kOpen
         : answer == pylex::kIdNo ? pylex::ProjectRecovery::Answer::kDiscard
                                  : pylex::ProjectRecovery::Answer::kKeep;
}

class PylexDesktop;
PylexDesktop* g_desktop = nullptr;

class PylexDesktop : public uiframe::GuardedApp {
 public:
  PylexDesktop(pylex::CPylexApp& app, std::vector<std::string> files) : app_(app), files_(std::move(files)) {}
  bool OnInit() override {
    wxInitAllImageHandlers();
    uiframe::UseChineseTexts();
    wxWeakRef<pylex::CSplashScreenEx> splash = pylex::ShowSplashScreen(0);
    app_.onStartupStep = [&splash](const std::string& step) {
      pylex::SetSplashStatus(splash, step);
      wxYield();
    };
    // A message at start-up (a missing database, a damaged project named on the command line)
    // is never hidden behind the splash.
    app_.Window().onMessage = [&splash](const std::string& text, unsigned type) {
      pylex::HideSplashScreen(splash);
      return AskBox(text, type);
    };
    const bool started = app_.InitInstance();
    app_.onStartupStep = nullptr;
    if (!started) {
      app_.Window().onMessage = AskBox;
      pylex::HideSplashScreen(splash);
      status = pylex::kExitFatal;
      return false;
    }
    started_ = true;
    pylex::CPylexDoc& doc = app_.Document();
    // A project named on the command line that cannot be opened has given its message; the
    // program then shows its window and ends, as a failed shell command ends it.
    const bool shellFailed = !files_.empty() && !doc.OnOpenDocument(files_[0]);
    if (files_.empty() || shellFailed) doc.OnNewDocument();
    app_.Window().onMessage = AskBox;
    recovery_ = std::make_unique<pylex::ProjectRecovery>(
        pylex::ProjectRecovery::DefaultFolder(),
        unsigned(std::max(
            0, app_.GetSettings().sys(pylex::kRecoverySecondsKey, int(pylex::ProjectRecovery::kDefaultSeconds)))));
    if (!shellFailed && !recovery_->Files().empty()) {
      pylex::HideSplashScreen(splash);
      recovery_->Offer(doc, AskRecovery);
    }
    auto* frame = new pylex::CMainWindow(doc, &app_.GetSettings(), app_.GetFolders().program, app_.GetFolders().user);
    frame->openDrawingLibrary = [this] { return app_.OpenDrawingLibrary(); };
    // The profile browser keeps its splitter positions and placement with the program's settings.
    pylex::adaptors::CProfileSecectDlg::SettingsProfile() = &app_.GetSettings().profile();
    // The kernel's status texts and progress reach the status bar (the kernel runs on this thread).
    frame->BindStatusBar(app_.Window().StatusBar());
    // Every book asks where it goes, and before it replaces an earlier one.
    pylex::BindFileQuestions(app_.Window(), frame);
    app_.Window().onWaitCursor = [](bool on) {
      if (!wxIsMainThread()) return;
      if (on) wxBeginBusyCursor();
      else if (wxIsBusy()) wxEndBusyCursor();
    };
    pylex::HideSplashScreen(splash);  // gone before the main window shows
    frame->ShowMaximised();
    SetTopWindow(frame);
    if (shellFailed) {
      status = pylex::kExitFatal;
      frame->CallAfter([frame] { frame->Close(); });
    }
    // The recovery timer, and the end a termination signal asks for, in this loop.
    recoveryTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { recovery_->Tick(app_.Document()); });
    if (recovery_->Period() > 0) recoveryTimer_.Start(int(std::min(recovery_->Period(), 60u)) * 1000);
    g_desktop = this;
    pylex::SetTerminationWake([](int sig) {
      if (wxTheApp)
        wxTheApp->CallAfter([sig] {
          if (g_desktop) pylex::EndDesktopBySignal(g_desktop->app_.Document(), *g_desktop->recovery_, sig);
        });
    });
    return true;
  }
  int OnExit() override {
    pylex::SetTerminationWake(nullptr);
    g_desktop = nullptr;
    recoveryTimer_.Stop();
    // An ordinary end is the user's: the project was saved or left as he answered.
    if (recovery_) recovery_->RemoveOwn();
    app_.Window().StatusBar().onChange = nullptr;
    app_.Window().onWaitCursor = nullptr;
    pylex::BindFileQuestions(app_.Window(), nullptr);
    if (started_) app_.ExitInstance();
    return wxApp::OnExit();
  }
  int status = pylex::kExitOk;

 private:
  pylex::CPylexApp& app_;
  std::vector<std::string> files_;
  bool started_ = false;
  std::unique_ptr<pylex::ProjectRecovery> recovery_;
  wxTimer recoveryTimer_;
};

// An X server whose last client has gone resets, and a connection that comes meanwhile is
// closed as soon as it is made: the toolkit then cannot start and the desktop would end before
// any window showed, without a word. The display is reached first by a connection of the
// program's own, tried again for a few seconds, and held until the toolkit has made its own, so
// that no reset comes between; a display that cannot be reached is named, with why.
class DisplayHold {
 public:
  DisplayHold() = default;
  DisplayHold(const DisplayHold&) = delete;
  DisplayHold& operator=(const DisplayHold&) = delete;
  ~DisplayHold() {
    if (display_) XCloseDisplay(display_);
  }
  // False, with why, when there is an X display to reach and it cannot be reached.
  bool Reach(std::string& why) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return true;  // a Wayland session: the toolkit reaches its own display
    // A server that closes the connection as it is made turns Xlib's first write into SIGPIPE,
    // which would end the program before it could try again: ignored while the display is sought.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &before);
    struct Restore {
      const struct sigaction& was;
      ~Restore() { ::sigaction(SIGPIPE, &was, nullptr); }
    } restore{before};
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::seconds(5);
    auto pause = std::chrono::milliseconds(20);
    int error = 0;
    for (;;) {
      errno = 0;
      display_ = XOpenDisplay(name);
      if (display_) return true;
      error = errno;
      if (Clock::now() + pause > until) break;
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(500));
    }
    why = "无法连接显示 " + std::string(name) + ": " +
          (error ? toolbase::ErrorText(error) : std::string("X 服务器拒绝了连接")) + ",桌面窗口不能显示。";
    return false;
  }

 private:
  Display* display_ = nullptr;
};

int Run(pylex::CPylexApp& app, int argc, char** argv, const std::vector<std::string>& args) {
  if (args.size() > 1) {
    std::fprintf(stderr, "用法: pylex [工程文件.cwx] | pylex /p 工程文件.cwx [输出文件或目录]\n");
    return pylex::kExitUsage;
  }
  std::string why;
  auto hold = std::make_unique<DisplayHold>();
  if (!hold->Reach(why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return pylex::kExitFatal;
  }
  auto* desktop = new PylexDesktop(app, args);
  wxApp::SetInstance(desktop);
  int status = 0;
  const bool toolkit = wxEntryStart(argc, argv);
  hold.reset();  // the toolkit holds its own connection from here on
  if (!toolkit) {
    // Its own reason, where it gave one, has gone to the error output before this.
    std::fprintf(stderr, "无法启动窗口系统 (GTK),桌面窗口不能显示。\n");
    status = pylex::kExitFatal;
  } else {
    if (wxTheApp->CallOnInit()) {
      status = wxTheApp->OnRun();
      wxTheApp->OnExit();
    }
    status = status ? status : desktop->status;
    wxEntryCleanup();
  }
  return status;
}

}  // namespace

extern "C" int pylex_run_desktop(pylex::CPylexApp& app, int argc, char** argv, const std::vector<std::string>& args) {
  return Run(app, argc, argv, args);
}
