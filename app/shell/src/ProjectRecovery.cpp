/*
 * Keeps a copy of a modified project in a recovery folder and, on a later start, offers what a
 * process that is gone left there. Tick paces the copies and hands over to Write, which creates,
 * refreshes or removes this run's one file; base_ holds its name and written_ the mark of its last
 * contents. Files lists the leftovers, and Offer asks about them, then adopts, deletes or keeps
 * each. On a termination signal, EndDesktopBySignal writes a last copy before the process ends.
 */
#include "pylex/ProjectRecovery.h"

#include "pylex/ProjectDocument.h"

#include <calccore/QUNWallContext.h>
#include <cutplan/OptimDoc.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/RecoveryFile.h>
#include <toolbase/Termination.h>
#include <winapi/Folders.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>

namespace pylex {
namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".cwx";

// Fixed width with the largest unit first, so names built from it sort by local time.
std::string Stamp() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char b[32];
  std::strftime(b, sizeof b, "%Y%m%d-%H%M%S", &local);
  return b;
}

double Since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

ProjectRecovery::ProjectRecovery(fs::path folder, unsigned periodSeconds)
    : folder_(std::move(folder)), period_(periodSeconds) {}

fs::path ProjectRecovery::DefaultFolder() { return winapi::userDataFolder() / "recovery"; }

bool ProjectRecovery::Write(const CPylexDoc& doc) {
  // Set before the outcome is known, so a failed write also waits a full period before Tick tries
  // again.
  last_ = std::chrono::steady_clock::now();
  if (!doc.GetProject() || !doc.IsModified()) {
    RemoveOwn();  // saved, or closed unchanged
    return false;
  }
  const std::string bytes = StoreProjectFile(*doc.GetProject(), doc.GetOptimDoc());
  const std::uint64_t mark = toolbase::RecoveryMark(bytes);
  // written_ changes only after a successful write, so contents that failed to reach the disk are
  // tried again.
  if (!base_.empty() && mark == written_) return false;  // not touched since
  // The name is chosen once and kept until RemoveOwn, so later copies go to the same path. The
  // process id separates two desktops that begin a file in the same second.
  if (base_.empty()) base_ = "工程-" + Stamp() + "-" + std::to_string(::getpid());
  if (!toolbase::WriteRecoveryFile(folder_ / (base_ + kExtension), bytes,
                                   {{"title", doc.GetTitle()}, {"file", doc.GetPathName().string()}}))
    return false;
  written_ = mark;
  return true;
}

bool ProjectRecovery::Tick(const CPylexDoc& doc, double* nextIn) {
  // A zero period turns off the timed copies, reported as -1; a direct call to Write still works.
  if (period_ == 0) {
    if (nextIn) *nextIn = -1;
    return false;
  }
  const bool wrote = Since(last_) >= period_ && Write(doc);
  // Measured again because Write resets last_: with a period of 60, a call 45 seconds after the
  // last attempt gives about 15, and one that has just written gives about 60.
  if (nextIn) *nextIn = std::max(0.0, period_ - Since(last_));
  return wrote;
}

void ProjectRecovery::RemoveOwn() {
  if (base_.empty()) return;
  toolbase::RemoveRecoveryFile(folder_ / (base_ + kExtension));
  base_.clear();
  written_ = 0;
}

std::vector<ProjectRecovery::Left> ProjectRecovery::Files() const {
  std::vector<Left> out;
  std::error_code ec;
  // With the error code, a folder that does not exist yields an empty list instead of an
  // exception.
  for (const auto& e : fs::directory_iterator(folder_, ec)) {
    if (e.path().extension() != kExtension) continue;
    // The temporaries of a recovery write under way are no recovery files.
    if (e.path().filename().string().find(".tmp.") != std::string::npos) continue;
    if (!base_.empty() && e.path() == folder_ / (base_ + kExtension)) continue;  // this run's own
    const toolbase::RecoveryLeft left = toolbase::ReadRecoveryFile(e.path());
    if (left.writerRunning) continue;  // another desktop's, open there
    Left l;
    l.project = e.path();
    l.note = toolbase::RecoveryNoteOf(e.path());
    l.original = left.Field("file");
    l.title = left.Field("title");
    l.written = left.Field("written");
    l.damaged = left.damaged;
    // A trial load whose result is dropped: it finds contents that cannot be loaded before the
    // user is offered them.
    if (l.damaged.empty()) {
      std::unique_ptr<QUNWallContext> project;
      std::unique_ptr<CXOptimDoc> optim;
      std::string why;
      if (!LoadProjectFile(left.bytes, project, optim, &why)) l.damaged = why.empty() ? "不是可读的工程文件" : why;
    }
    out.push_back(std::move(l));
  }
  std::sort(out.begin(), out.end(), [](const Left& a, const Left& b) { return a.project < b.project; });
  return out;
}

// Without ask, the leftovers are just reported on stderr and none is opened or deleted. Returns 0
// or 1.
int ProjectRecovery::Offer(CPylexDoc& doc, const std::function<Answer(const std::string&)>& ask) {
  int opened = 0;
  for (const Left& f : Files()) {
    const std::string project = f.title + (f.original.empty() ? " (从未保存)" : " (" + f.original + ")");
    Answer a = Answer::kKeep;
    if (!f.damaged.empty()) {
      const std::string said = "工程 " + project + " 的恢复文件 " + f.project.string() + " (" + f.written +
                               ") 已损坏, 不能打开: " + f.damaged + "。工程文件本身未被改动。";
      if (!ask) {
        std::fprintf(stderr, "%s\n", said.c_str());
        continue;
      }
      a = ask(said + "\n选“否”删除恢复文件, 选“取消”保留它。");
      // A damaged file cannot be opened, so that answer keeps it rather than reaching the removal
      // below.
      if (a == Answer::kOpen) a = Answer::kKeep;
    } else if (!ask) {
      std::fprintf(stderr,
                   "上次 Pylex 异常结束时, 工程 %s 未保存的修改留在恢复文件 %s 中; 打开窗口时将询问是否恢复。\n",
                   project.c_str(), f.project.c_str());
      continue;
    } else if (opened > 0) {
      continue;  // one project at a time: the others wait for the next start
    } else {
      a = ask("上次 Pylex 异常结束时, 工程 " + project + " 有未保存的修改, 已留在恢复文件 " + f.project.string() +
              " (" + f.written +
              ") 中。\n是否打开恢复的工程? 选“是”打开它 (保存时写到原来的文件), 选“否”删除恢复文件。");
    }
    if (a == Answer::kKeep) continue;
    if (a == Answer::kOpen) {
      // Read again, since Files does not hand on the contents and the file may have changed while
      // the question was open.
      const toolbase::RecoveryLeft left = toolbase::ReadRecoveryFile(f.project);
      std::unique_ptr<QUNWallContext> recovered;
      std::unique_ptr<CXOptimDoc> optim;
      if (!left.damaged.empty() || !LoadProjectFile(left.bytes, recovered, optim, nullptr) ||
          !doc.AdoptRecovered(std::move(recovered), std::move(optim), f.original))
        continue;  // kept: said by the document, or changed since it was listed
      ++opened;
    }
    // Reached when the user chose to delete, or once the document has adopted the project; a
    // failed opening has already moved on and left the file.
    toolbase::RemoveRecoveryFile(f.project);
  }
  return opened;
}

namespace {
std::atomic<int> g_pending{0};
std::atomic<void (*)(int)> g_wake{nullptr};
}  // namespace

void TakeDesktopTerminationSignals() {
  toolbase::TakeTerminationSignals([](int sig) {
    // The signal is stored before g_wake is read, while SetTerminationWake stores the hook before
    // reading g_pending. Whichever runs first, a signal is not missed, though the hook may be
    // called twice for it.
    g_pending = sig;
    if (void (*wake)(int) = g_wake.load()) wake(sig);
  });
}

void SetTerminationWake(void (*wake)(int signal)) {
  g_wake = wake;
  // g_pending is not cleared, so a hook set after a signal is called at once.
  if (const int sig = g_pending.load(); wake && sig) wake(sig);
}

void EndDesktopBySignal(CPylexDoc& doc, ProjectRecovery& recovery, int signal) {
  // Written regardless of the period, and before the document gives up its contents.
  recovery.Write(doc);
  // The project's lock goes with the process; the project stays in memory until the end.
  doc.LeaveContentsToExit();
  toolbase::EndBySignal(signal);
}

}  // namespace pylex
