// The desktop's recovery of a project's unsaved edits, as the faults come: a desktop killed
// (SIGKILL) after an edit and a tick of its timer, a heap fault inside malloc with threads
// running, SIGTERM in its main loop (a last recovery, the project's lock gone, the signal's
// status), and a recovery file that is itself damaged. Each desktop is a child process that runs
// the timer's loop; the test waits for the files it writes and for its end, never for a time.
#include "ShellTestKit.h"

#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <infobridge/LastResort.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/Messages.h>
#include <pylex/ProjectDocument.h>
#include <pylex/ProjectRecovery.h>
#include <pylex/Settings.h>
#include <testsupport/Faults.h>
#include <testsupport/Process.h>
#include <toolbase/RecoveryFile.h>
#include <toolbase/Termination.h>
#include <winapi/SingleInstance.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace pylex;
using lumora::testing::WaitForExit;
using lumora::testing::WaitInFolder;

namespace {

class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    QUNWallStruct::InitRuntimeClassMap();
    QUNWallStruct::InitWallSchemasForWriteXML();
    window.onMessage = [this](const std::string& t, unsigned) {
      shown.push_back(t);
      return kIdOk;
    };
    Settings::s_autoBackup = 0;
    project = tmp.path() / "东方大厦.cwx";
    folder = tmp.path() / "recovery";
    CPylexDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.GetProject()->SetName("东方大厦");
    new QUNWallCheck(new QUNWallStruct(doc.GetProject(), "幕墙一"), "计算点A");
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(project));
    saved = ReadFile(project);
  }
  void TearDown() override { QUNWallStruct::UnInitialize(); }

  // A desktop in a child process: the project opened and renamed to |edit|, then |run| (its main
  // loop) until it ends the child.
  pid_t Desktop(const std::string& edit, const std::function<void(CPylexDoc&, ProjectRecovery&)>& run) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child != 0) return child;
    CPylexDoc doc;
    if (!doc.OnOpenDocument(project)) ::_exit(90);
    doc.GetProject()->SetName(edit);
    doc.SetModifiedFlag(true);
    ProjectRecovery recovery(folder, 1);
    run(doc, recovery);
    ::_exit(91);
  }
  // The timer's loop, as the desktop's main loop runs it, until it has written |ticks| times.
  static void Ticks(CPylexDoc& doc, ProjectRecovery& recovery, int ticks) {
    for (int written = 0; written < ticks;) {
      double next = 0;
      if (recovery.Tick(doc, &next)) ++written;
      else ::poll(nullptr, 0, int(std::ceil(next * 1000)));
    }
  }
  // Whether a recovery note is there (written after its project file).
  bool NoteThere() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (e.path().extension() == ".txt") return true;
    return false;
  }
  // The next start takes the offer; the name of the project it opened (empty: none).
  std::string Reopened(CPylexDoc& doc) {
    ProjectRecovery next(folder);
    const int opened = next.Offer(doc, [](const std::string&) { return ProjectRecovery::Answer::kOpen; });
    return opened == 1 ? doc.GetProject()->GetName() : std::string();
  }
  static int StatusOf(int ws) { return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws); }

  TempFolder tmp;
  QUNGlobalWinFunc window{tmp.path()};
  WindowFuncScope scope{&window};
  std::vector<std::string> shown;
  fs::path project, folder;
  std::string saved;
};

// Killed after an edit and a tick: the next start offers the edit; opened, it is the project of
// its file with the edit, modified, and the file itself was never touched.
TEST_F(Recovery, AKilledDesktopLeavesTheEditOfTheLastTick) {
  const pid_t desktop = Desktop("改过的名称", [](CPylexDoc& doc, ProjectRecovery& recovery) {
    Ticks(doc, recovery, 1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(WaitInFolder(
      folder, [&] { return NoteThere(); }, desktop));
  ::kill(desktop, SIGKILL);
  EXPECT_EQ(StatusOf(WaitForExit(desktop)), 128 + SIGKILL);
  EXPECT_EQ(ReadFile(project), saved);

  const std::vector<ProjectRecovery::Left> left = ProjectRecovery(folder).Files();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].original, project.string());
  EXPECT_EQ(left[0].title, "东方大厦.cwx");
  EXPECT_EQ(left[0].damaged, "");
  // Kept when nobody answers; opened when the user says so.
  CPylexDoc doc;
  EXPECT_EQ(ProjectRecovery(folder).Offer(doc, nullptr), 0);
  EXPECT_EQ(ProjectRecovery(folder).Files().size(), 1u);
  EXPECT_EQ(Reopened(doc), "改过的名称");
  EXPECT_EQ(doc.GetPathName(), project);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(ProjectRecovery(folder).Files().empty());
  EXPECT_EQ(ReadFile(project), saved);
}

// A heap fault inside malloc with two more threads waiting: the desktop ends at once with status
// 70 (a desktop that hangs is killed when the wait gives up), and the last tick's edit is offered.
TEST_F(Recovery, AHeapFaultInAThreadedDesktopEndsItAndTheLastTickIsOffered) {
  if (!lumora::testing::kHeapFaultReachesMalloc) GTEST_SKIP() << "the sanitizer's allocator serves this build";
  const pid_t desktop = Desktop("第一次修改", [](CPylexDoc& doc, ProjectRecovery& recovery) {
    infobridge::InstallLastResort();
    Ticks(doc, recovery, 1);
    doc.GetProject()->SetName("第二次修改");  // after the last tick: lost
    lumora::testing::HeapFaultWithThreads();
  });
  EXPECT_EQ(StatusOf(WaitForExit(desktop)), infobridge::kFatalExitStatus);
  CPylexDoc doc;
  EXPECT_EQ(Reopened(doc), "第一次修改");
  EXPECT_EQ(ReadFile(project), saved);
}

// SIGTERM with the next tick far off: the main loop writes a last recovery, the project's lock
// goes, and the desktop ends with the signal's status.
TEST_F(Recovery, ATerminatedDesktopWritesALastRecoveryAndRemovesItsLock) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t desktop = Desktop("终止前的修改", [&](CPylexDoc& doc, ProjectRecovery& recovery) {
    static int wake[2];
    if (::pipe(wake) != 0) ::_exit(92);
    toolbase::TakeTerminationSignals([](int sig) {
      if (::write(wake[1], &sig, sizeof sig) < 0) ::_exit(93);
    });
    recovery.SetPeriod(3600);
    if (::write(ready[1], "r", 1) != 1) ::_exit(94);
    int sig = 0;
    while (::read(wake[0], &sig, sizeof sig) != sizeof sig) {
    }
    EndDesktopBySignal(doc, recovery, sig);
  });
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  const fs::path lock = winapi::DocumentLock::LockFileOf(project);
  EXPECT_TRUE(fs::exists(lock));
  EXPECT_FALSE(NoteThere());
  ::kill(desktop, SIGTERM);
  const int ws = WaitForExit(desktop);
  EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == SIGTERM) << ws;
  EXPECT_FALSE(fs::exists(lock));
  CPylexDoc doc;
  EXPECT_EQ(Reopened(doc), "终止前的修改");
  EXPECT_EQ(ReadFile(project), saved);
}

// A recovery file damaged since it was written (cut short, changed, or whole but no project) is
// refused with the reason and kept until the user discards it; the document and the project's
// file are untouched. A recovery file goes when the project is saved, and is written again only
// for an edit made since.
TEST_F(Recovery, ADamagedRecoveryFileIsRefusedWithTheReason) {
  CPylexDoc edited;
  ASSERT_TRUE(edited.OnOpenDocument(project));
  edited.GetProject()->SetName("改过");
  edited.SetModifiedFlag(true);
  ProjectRecovery mine(folder, 0);
  EXPECT_TRUE(mine.Write(edited));
  EXPECT_FALSE(mine.Write(edited));  // not touched since
  std::vector<ProjectRecovery::Left> left = ProjectRecovery(folder).Files();
  ASSERT_EQ(left.size(), 1u);
  const fs::path file = left[0].project;
  const std::string whole = ReadFile(file), note = ReadFile(toolbase::RecoveryNoteOf(file));
  edited.SetModifiedFlag(false);  // as a save leaves it
  EXPECT_FALSE(mine.Write(edited));
  EXPECT_TRUE(ProjectRecovery(folder).Files().empty());
  edited.OnCloseDocument();

  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string reason;
  } cases[] = {
      {"cut short", [&] { WriteFile(file, whole.substr(0, whole.size() / 2)); },
       "与写入时的 " + std::to_string(whole.size()) + " 字节不符"},
      {"changed", [&] { WriteFile(file, std::string(whole).replace(whole.size() / 2, 1, "\x7f")); },
       "文件内容与写入时不符"},
      {"its note gone", [&] { fs::remove(toolbase::RecoveryNoteOf(file)); }, "说明文件缺失"},
      {"whole, but no project",
       [&] {
         ASSERT_TRUE(toolbase::WriteRecoveryFile(file, "不是工程", {{"title", "东方大厦.cwx"}}));
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(file, whole);
    WriteFile(toolbase::RecoveryNoteOf(file), note);
    c.damage();
    left = ProjectRecovery(folder).Files();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].damaged, "");
    EXPECT_NE(left[0].damaged.find(c.reason), std::string::npos) << left[0].damaged;
    CPylexDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    std::vector<std::string> asked;
    EXPECT_EQ(ProjectRecovery(folder).Offer(doc,
                                            [&](const std::string& q) {
                                              asked.push_back(q);
                                              return ProjectRecovery::Answer::kOpen;
                                            }),
              0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("已损坏, 不能打开: " + left[0].damaged), std::string::npos) << asked[0];
    EXPECT_EQ(doc.GetProject()->GetName(), kNewProjectName);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(ReadFile(project), saved);
  }
  CPylexDoc doc;
  EXPECT_EQ(ProjectRecovery(folder).Offer(doc, [](const std::string&) { return ProjectRecovery::Answer::kDiscard; }),
            0);
  EXPECT_TRUE(ProjectRecovery(folder).Files().empty());
}

}  // namespace
