// pylex: the main program. The print verb and the per-user clean-up run without windows, and
// so does everything when there is no display; otherwise the desktop opens.
#include <basekit/MMgt.h>
#include <infobridge/UserAction.h>
#include <pylexada/ProfileBrowser.h>
#include <pylex/Messages.h>
#include <pylex/PylexApp.h>
#include <uiframe/ChineseTexts.h>

#include "PylexWindows.h"
#include "Startup.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>

#include <csignal>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace {

const char kSorry[] =
    "我们对程序出错给您造成的不便表示十分的歉意。\n请将您的操作过程以及机器配置反馈到我公司，以便于我们修正该错误。非常感谢！\n";

void Crash(int sig) {
  const char* head = sig == SIGSEGV || sig == SIGBUS ? "非常对不起！程序发生违规读取内存的错误！"
                     : sig == SIGFPE                 ? "非常对不起！程序发生被0除的严重错误！"
                                                     : "非常对不起！程序发生未知严重错误！";
  ssize_t ignored = ::write(2, head, __builtin_strlen(head));
  ignored = ::write(2, kSorry, sizeof kSorry - 1);
  (void)ignored;
  ::_exit(70);
}

bool HasDisplay() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* d = std::getenv(v); d && *d) return true;
  return false;
}

// Only the first argument is a verb: a project under ~/install/ is a project to open.
bool HeadlessVerb(const std::vector<std::string>& args) {
  return !args.empty() && (pylex::IsPrintVerb(args.front()) || pylex::IsCleanUpVerb(args.front()));
}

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

class PylexDesktop : public wxApp {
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
    return true;
  }
  // The last boundary: whatever an event handler outside the commands' own boundary lets escape
  // is told, and the window goes on with the user's work.
  bool OnExceptionInMainLoop() override {
    infobridge::ReportCurrentException();
    return true;
  }
  int OnExit() override {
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
};

int RunDesktop(pylex::CPylexApp& app, int argc, char** argv, const std::vector<std::string>& args) {
  if (args.size() > 1) {
    std::fprintf(stderr, "用法: pylex [工程文件.cwx] | pylex /p 工程文件.cwx [输出文件或目录]\n");
    return pylex::kExitUsage;
  }
  auto* desktop = new PylexDesktop(app, args);
  wxApp::SetInstance(desktop);
  int status = 0;
  if (wxEntryStart(argc, argv)) {
    if (wxTheApp->CallOnInit()) {
      status = wxTheApp->OnRun();
      wxTheApp->OnExit();
    }
    status = status ? status : desktop->status;
    wxEntryCleanup();
  } else {
    status = pylex::kExitFatal;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  MMgt::KeepLargeBlocks();
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, Crash);
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    pylex::CPylexApp app;
    if (HeadlessVerb(args) || !HasDisplay()) return app.Run(args);
    return RunDesktop(app, argc, argv, args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "非常对不起！程序发生未知严重错误！%s\n%s", e.what(), kSorry);
    return 70;
  }
}
