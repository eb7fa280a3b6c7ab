// The durable save's refusals, its temporaries' writers, and its behaviour under failing calls.
#include "toolbase/AtomicFile.h"
#include "toolbase/CrlfWriter.h"
#include "toolbase/SaveFaults.h"
#include "toolbase/SystemError.h"

#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  return got.str();
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class DurableSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("durable-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_directory()) fs::permissions(e.path(), fs::perms(0755));
    fs::remove_all(dir);
  }
  std::size_t Entries(const fs::path& folder) const { return std::distance(fs::directory_iterator(folder), {}); }
  fs::path dir;
};

// Whether a save may replace or make a file is decided by the permissions, so that the
// administrator, whom the system lets write anything, is refused what every user is: a
// read-only file (also through a link), a new or an existing file in a read-only folder. Every
// way of saving refuses it before it writes, with the one reason, and leaves nothing behind.
TEST_F(DurableSave, ReadOnlyTargetsAreRefusedByEveryWayOfSaving) {
  struct Case {
    const char* name;
    fs::path target;
    int refusal;
    std::function<void()> setUp;
  };
  const fs::path locked = dir / "locked";
  const std::vector<Case> cases = {
      {"read-only file", dir / "book.rtf", toolbase::kErrorReadOnlyFile,
       [&] {
         Write(dir / "book.rtf", "old");
         fs::permissions(dir / "book.rtf", fs::perms(0444));
       }},
      {"owner-only file without its write bit", dir / "d.dxf", toolbase::kErrorReadOnlyFile,
       [&] {
         Write(dir / "d.dxf", "old");
         fs::permissions(dir / "d.dxf", fs::perms(0400));
       }},
      {"link to a read-only file", dir / "alias.rtf", toolbase::kErrorReadOnlyFile,
       [&] {
         Write(dir / "real.rtf", "old");
         fs::permissions(dir / "real.rtf", fs::perms(0444));
         fs::create_symlink("real.rtf", dir / "alias.rtf");
       }},
      {"existing file in a read-only folder", locked / "p.cwx", toolbase::kErrorReadOnlyFolder,
       [&] {
         fs::create_directories(locked);
         Write(locked / "p.cwx", "old");
         fs::permissions(locked, fs::perms(0555));
       }},
      {"new file in a read-only folder", locked / "new.pdf", toolbase::kErrorReadOnlyFolder,
       [&] {
         fs::create_directories(locked);
         fs::permissions(locked, fs::perms(0555));
       }},
  };
  using Save = std::function<bool(const fs::path&, std::string*, int*)>;
  const std::vector<std::pair<const char*, Save>> saves = {
      {"writeFileAtomic",
       [](const fs::path& p, std::string* e, int* n) { return toolbase::writeFileAtomic(p, "new", e, n); }},
      {"stream",
       [](const fs::path& p, std::string* e, int* n) {
         toolbase::AtomicFileStream out(p);
         out << "new";
         return out.commit(e, n);
       }},
      {"stream in a batch",
       [](const fs::path& p, std::string* e, int* n) {
         toolbase::AtomicFileBatch batch;
         toolbase::AtomicFileStream out(p);
         out << "new";
         const bool handed = out.commit(e, n);
         EXPECT_TRUE(batch.finish().empty());
         return handed;
       }},
      {"copyFileAtomic",
       [&](const fs::path& p, std::string* e, int* n) {
         Write(dir / "source", "new");
         return toolbase::copyFileAtomic(dir / "source", p, e, n);
       }},
      {"replaceFileAtomic",
       [&](const fs::path& p, std::string* e, int* n) {
         Write(dir / "finished", "new");
         const bool replaced = toolbase::replaceFileAtomic(dir / "finished", p, e, n);
         EXPECT_FALSE(fs::exists(dir / "finished"));
         return replaced;
       }},
  };
  for (const Case& c : cases) {
    for (const auto& [how, save] : saves) {
      SCOPED_TRACE(std::string(c.name) + ", " + how);
      TearDown();
      SetUp();
      c.setUp();
      EXPECT_EQ(toolbase::SaveRefusal(c.target), c.refusal);
      const std::size_t before = Entries(c.target.parent_path());
      std::string error;
      int number = 0;
      EXPECT_FALSE(save(c.target, &error, &number));
      EXPECT_EQ(number, c.refusal);
      EXPECT_NE(error.find(toolbase::ErrorText(c.refusal)), std::string::npos) << error;
      EXPECT_NE(error.find("请另存为其他文件"), std::string::npos) << error;
      fs::remove(dir / "source");
      EXPECT_EQ(Entries(c.target.parent_path()), before);
      std::error_code ec;
      if (fs::exists(c.target, ec)) {
        EXPECT_EQ(Read(c.target), "old");
      }
    }
  }
  // What may be written is saved as before, and a file made read-only while its new content was
  // being written is not replaced either.
  TearDown();
  SetUp();
  Write(dir / "open.rtf", "old");
  EXPECT_EQ(toolbase::SaveRefusal(dir / "open.rtf"), 0);
  EXPECT_EQ(toolbase::SaveRefusal(dir / "new.rtf"), 0);
  toolbase::AtomicFileStream out(dir / "open.rtf");
  out << "new";
  fs::permissions(dir / "open.rtf", fs::perms(0444));
  int number = 0;
  EXPECT_FALSE(out.commit(nullptr, &number));
  EXPECT_EQ(number, toolbase::kErrorReadOnlyFile);
  EXPECT_EQ(Read(dir / "open.rtf"), "old");
  EXPECT_EQ(Entries(dir), 1u);
}

// A window's save dialog insists on a name the save may write, as the user's file dialog would:
// each refused name is told with its refusal and proposed again; cancelling there cancels; the
// same refused name given again comes back, for the save to fail with the reason.
TEST_F(DurableSave, ASaveDialogAsksAgainForAReadOnlyName) {
  const fs::path locked = dir / "locked", readOnly = dir / "signed.rtf", free = dir / "free.rtf";
  fs::create_directories(locked);
  Write(readOnly, "old");
  fs::permissions(readOnly, fs::perms(0444));
  fs::permissions(locked, fs::perms(0555));
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::string chosen;
    std::vector<std::pair<std::string, int>> told;
  };
  const std::string ro = readOnly.string(), inLocked = (locked / "new.rtf").string(), ok = free.string();
  const std::vector<Case> cases = {
      {"a name that may be written", {ok}, ok, {}},
      {"cancelled at once", {""}, "", {}},
      {"read-only file, then another", {ro, ok}, ok, {{ro, toolbase::kErrorReadOnlyFile}}},
      {"read-only folder, read-only file, then another",
       {inLocked, ro, ok},
       ok,
       {{inLocked, toolbase::kErrorReadOnlyFolder}, {ro, toolbase::kErrorReadOnlyFile}}},
      {"read-only file, then cancelled", {ro, ""}, "", {{ro, toolbase::kErrorReadOnlyFile}}},
      {"the same read-only name again", {ro, ro}, ro, {{ro, toolbase::kErrorReadOnlyFile}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> proposed;
    std::vector<std::pair<std::string, int>> told;
    std::size_t next = 0;
    const std::string chosen = toolbase::AskWritableName(
        [&](const std::string& p) {
          proposed.push_back(p);
          return next < c.answers.size() ? c.answers[next++] : std::string("never asked this often");
        },
        [&](const std::string& name, int refusal) { told.emplace_back(name, refusal); }, "书.rtf");
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(next, c.answers.size());
    // First the caller's proposal, then each refused name.
    ASSERT_FALSE(proposed.empty());
    EXPECT_EQ(proposed[0], "书.rtf");
    for (std::size_t i = 1; i < proposed.size(); ++i) EXPECT_EQ(proposed[i], c.answers[i - 1]);
  }
  EXPECT_EQ(Read(readOnly), "old");
}

// A child that holds a stream open, reports its temporary and waits until it is killed. Its memory
// grows between its writes, as a writer's does while it makes what it writes: what tells a running
// writer from an ended one must not change while it runs.
pid_t WriterChild(const fs::path& target, fs::path& temporary, int& release) {
  int ready[2], hold[2];
  if (::pipe(ready) != 0 || ::pipe(hold) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::close(hold[1]);
    toolbase::AtomicFileStream out(target);
    out << "half a book";
    out.flush();
    constexpr std::size_t kGrowth = 64u << 20;
    void* more = ::mmap(nullptr, kGrowth, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (more == MAP_FAILED) ::_exit(1);
    static_cast<char*>(more)[0] = 1;
    out << ", and the other half";
    out.flushToDisk();
    const std::string temp = out.temporaryPath() + "\n";
    if (::write(ready[1], temp.data(), temp.size()) < 0) ::_exit(1);
    char c;
    while (::read(hold[0], &c, 1) < 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(hold[0]);
  std::string line;
  char c;
  while (::read(ready[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(ready[0]);
  temporary = line;
  release = hold[1];
  return child;
}

// The next writer removes only what a writer that is gone left, of its own kind: a running
// writer's temporary stays, one of another kind, of another machine or of an earlier version
// (whose name tells no writer) stays; one of a killed writer or of an earlier boot goes.
TEST_F(DurableSave, OnlyTemporariesOfEndedWritersOfTheKindAreRemoved) {
  const auto books = [](const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".rtf"; };
  fs::path running;
  int release = -1;
  const pid_t child = WriterChild(dir / "a.rtf", running, release);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(fs::exists(running)) << running;
  EXPECT_TRUE(toolbase::RemoveAbandonedTemporaries(dir, books).empty());
  EXPECT_TRUE(toolbase::LeftTemporaries(dir / "a.rtf").empty());

  // Names made from the running writer's: its pid, start and machine mark.
  const std::string name = running.filename().string();
  const std::size_t mark = name.size() - 6 - 1 - 16;
  const std::string machine = name.substr(mark, 16);
  const auto withMachine = [&](const std::string& file, const std::string& m) {
    return dir / (file + name.substr(5, mark - 5) + m + ".Zz0123");
  };
  std::string otherBoot = machine, otherHost = machine;
  otherBoot[15] = otherBoot[15] == '0' ? '1' : '0';
  otherHost[0] = otherHost[0] == '0' ? '1' : '0';
  const fs::path earlierBoot = withMachine("b.rtf", otherBoot);
  const fs::path otherMachine = withMachine("c.rtf", otherHost);
  const fs::path otherKind = withMachine("p.cwx", otherBoot);
  const fs::path earlierVersion = dir / "d.rtf.tmpAbC123";
  for (const fs::path& p : {earlierBoot, otherMachine, otherKind, earlierVersion}) Write(p, "left");

  EXPECT_EQ(toolbase::RemoveAbandonedTemporaries(dir, books), std::vector<fs::path>{earlierBoot});
  EXPECT_TRUE(fs::exists(running));
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(release);
  EXPECT_EQ(toolbase::LeftTemporaries(dir / "a.rtf"), std::vector<fs::path>{running});
  const std::vector<fs::path> removed = toolbase::RemoveAbandonedTemporaries(dir, books);
  EXPECT_EQ(removed, std::vector<fs::path>{running});
  const std::string said = toolbase::DescribeRemovedTemporaries(removed);
  EXPECT_NE(said.find("已删除"), std::string::npos);
  EXPECT_NE(said.find(running.string()), std::string::npos) << said;
  for (const fs::path& p : {otherMachine, otherKind, earlierVersion}) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_EQ(toolbase::LeftTemporaries(dir / "d.rtf"), std::vector<fs::path>{earlierVersion});
}

// A process told to end (SIGTERM, SIGINT) removes its temporaries first, those of a running save
// and those a batch holds, and ends as the signal ends it.
TEST_F(DurableSave, ATerminatedProcessRemovesItsTemporariesFirst) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(sig, SIG_DFL);
      toolbase::RemoveTemporariesOnTermination();
      toolbase::AtomicFileBatch batch;
      for (const char* name : {"1.rtf", "2.rtf"}) {
        toolbase::AtomicFileStream book(dir / name);
        book << name;
        if (!book.commit()) ::_exit(1);
      }
      toolbase::AtomicFileStream open(dir / "3.rtf");
      open << "part";
      open.flush();
      if (::write(ready[1], "r", 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(Entries(dir), 3u);
    ::kill(child, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(Entries(dir), 0u);
  }
}

// Every write, flush, rename and close of every way of saving fails in turn: each failure keeps
// the old file whole, leaves no temporary and says its reason; a save that meets none is whole.
TEST_F(DurableSave, EveryFailingCallKeepsTheOldFile) {
  std::string large;
  for (int i = 0; large.size() < 300000; ++i) large += std::to_string(i) + "\\par ";
  using Save = std::function<testsupport::SaveAttempt(const fs::path&)>;
  auto said = [](bool ok, const std::string& error) { return testsupport::SaveAttempt{ok, error}; };
  const std::vector<std::pair<const char*, Save>> saves = {
      {"writeFileAtomic",
       [&](const fs::path& p) {
         std::string e;
         return said(toolbase::writeFileAtomic(p, large, &e), e);
       }},
      {"flushed, then committed",
       [&](const fs::path& p) {
         toolbase::AtomicFileStream out(p);
         out << large;
         std::string e;
         const bool ok = out.flushToDisk(&e) && out.commit(&e);
         return said(ok, e);
       }},
      {"CrlfWriter",
       [&](const fs::path& p) {
         toolbase::CrlfWriter w;
         w.text(large);
         std::string e;
         return said(w.save(p, &e), e);
       }},
      {"copyFileAtomic",
       [&](const fs::path& p) {
         Write(dir / "source.bin", large);
         std::string e;
         const bool ok = toolbase::copyFileAtomic(dir / "source.bin", p, &e);
         fs::remove(dir / "source.bin");
         return said(ok, e);
       }},
      {"replaceFileAtomic",
       [&](const fs::path& p) {
         Write(dir / "made.bin", large);
         std::string e;
         return said(toolbase::replaceFileAtomic(dir / "made.bin", p, &e), e);
       }},
      {"batch",
       [&](const fs::path& p) {
         std::string e;
         bool ok = true;
         toolbase::AtomicFileBatch batch;
         for (const fs::path& book : {fs::path(p), dir / "second.rtf"}) {
           toolbase::AtomicFileStream out(book);
           out << large;
           ok = out.commit(&e) && ok;
         }
         for (const auto& o : batch.finish())
           if (!o.written) ok = false, e = o.error;
         return said(ok, e);
       }},
  };
  const fs::path target = dir / "book.rtf";
  for (const auto& [how, save] : saves) {
    SCOPED_TRACE(how);
    Write(target, "old");
    const int runs =
        testsupport::ForEverySaveFault([&] { return save(target); },
                                       [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
                                         // A batch that failed one book may have put the other in place: each is whole.
                                         const std::string now = Read(target);
                                         if (a.saved || std::string(how) != "batch")
                                           EXPECT_TRUE(now == (a.saved ? large : std::string("old")));
                                         else EXPECT_TRUE(now == "old" || now == large);
                                         Write(target, "old");
                                         fs::remove(dir / "second.rtf");
                                       },
                                       {dir});
    EXPECT_GE(runs, 3);  // a flush, a close and a rename at least (a finished file is not written by the save)
  }
}

}  // namespace
