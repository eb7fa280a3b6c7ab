// The project document and its .cwx file: round trip, refusal of damaged files, the .bak copy,
// failed saves and loads that keep what was there.
#include "ShellTestKit.h"

#include <testsupport/SaveFaults.h>

#include <calccore/FormatVersion.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>

#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContextObject.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <cutplan/OptimDoc.h>
#include <toolbase/AtomicFile.h>

#include <pylex/Messages.h>
#include <toolbase/Encoding.h>
#include <winapi/SingleInstance.h>

#include <csignal>
#include <cstring>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pylex;

namespace {

class Documents : public ::testing::Test {
 protected:
  void SetUp() override {
    QUNWallStruct::InitRuntimeClassMap();
    QUNWallStruct::InitWallSchemasForWriteXML();
    window.onMessage = [this](const std::string& t, unsigned) {
      shown.push_back(t);
      return answer;
    };
    Settings::s_autoBackup = 1;
  }
  void TearDown() override { QUNWallStruct::UnInitialize(); }

  // A project with a structure and two check points, saved through a document.
  void MakeProject(CPylexDoc& doc, const std::string& name) {
    ASSERT_TRUE(doc.OnNewDocument());
    // A new project's intensity is a placeholder until the user sets the site's.
    EXPECT_FALSE(doc.GetProject()->IsEarthQuakeGiven());
    doc.GetProject()->SetName(name);
    doc.GetProject()->SetBaseWindPressure(0.55);
    doc.GetProject()->SetEarthQuakeLevel(1);
    auto* s = new QUNWallStruct(doc.GetProject(), "幕墙一");
    new QUNWallCheck(s, "计算点A");
    new QUNWallCheck(s, "计算点B");
    doc.SetModifiedFlag(true);
  }

  TempFolder tmp;
  QUNGlobalWinFunc window{tmp.path()};
  WindowFuncScope scope{&window};
  std::vector<std::string> shown;
  int answer = kIdOk;
};

class FullDisk : public CPylexDoc {
 protected:
  bool SaveBytes(const fs::path& path, const std::string& bytes, int* errorNumber) override {
    // Half the file fits, then the disk is full: the new file is never put in place.
    toolbase::AtomicFileStream out(path);
    out << bytes.substr(0, bytes.size() / 2);
    *errorNumber = ENOSPC;
    return false;
  }
};

}  // namespace

TEST_F(Documents, RoundTripIsByteIdentical) {
  CPylexDoc doc;
  MakeProject(doc, "东方大厦");
  ASSERT_TRUE(doc.OnSaveDocument(tmp / "a.cwx"));
  EXPECT_FALSE(doc.IsModified());
  const std::string first = ReadFile(tmp / "a.cwx");
  ASSERT_EQ(first.substr(0, 14), std::string("\x0d") + "Lumora Pylex ");
  EXPECT_EQ(first.substr(14, 4), std::string("\x01\0\0\0", 4));
  doc.OnCloseDocument();

  CPylexDoc again;
  ASSERT_TRUE(again.OnOpenDocument(tmp / "a.cwx"));
  EXPECT_EQ(again.GetProject()->GetName(), "东方大厦");
  EXPECT_EQ(again.GetProject()->GetBaseWindPressure(), 0.55);
  EXPECT_FALSE(again.IsModified());
  ASSERT_NE(again.GetOptimDoc(), nullptr);
  ASSERT_TRUE(again.OnSaveDocument(tmp / "b.cwx"));
  EXPECT_EQ(ReadFile(tmp / "b.cwx"), first);

  // An earlier version loads the same; the magic may come in the wide string form.
  std::string other = first;
  other[14] = 0;
  WriteFile(tmp / "v0.cwx", other);
  EXPECT_TRUE(again.OnOpenDocument(tmp / "v0.cwx"));
  std::string wide("\xFF\xFE\xFF\x0D", 4);
  for (char c : std::string("Lumora Pylex ")) wide += std::string{c, '\0'};
  WriteFile(tmp / "wide.cwx", wide + first.substr(14));
  EXPECT_TRUE(again.OnOpenDocument(tmp / "wide.cwx"));
  EXPECT_TRUE(shown.empty());
}

// The reasons given after the damaged-file message are Chinese and printable whatever byte of the
// stream is damaged: names read from the file (a class's) stand quoted, their bytes spelt out.
TEST_F(Documents, TheReasonsForADamagedFileAreChineseAndPrintable) {
  CPylexDoc doc;
  MakeProject(doc, "东方大厦");
  ASSERT_TRUE(doc.OnSaveDocument(tmp / "p.cwx"));
  const std::string good = ReadFile(tmp / "p.cwx");
  std::set<std::string> kinds;
  for (std::size_t at = 22; at < good.size(); ++at) {
    for (const unsigned char flip : {0x01, 0x80}) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(bytes[at] ^ flip);
      std::unique_ptr<QUNWallContext> project;
      std::unique_ptr<CXOptimDoc> optim;
      std::string why;
      if (LoadProjectFile(bytes, project, optim, &why)) continue;
      SCOPED_TRACE("byte " + std::to_string(at) + ": " + why);
      ASSERT_TRUE(toolbase::isValidUtf8(why));
      std::string outside;  // the reason without what it quotes
      bool quoted = false;
      for (std::size_t i = 0; i < why.size(); ++i) {
        ASSERT_GE(static_cast<unsigned char>(why[i]), 0x20);
        if (why.compare(i, 3, "“") == 0 || why.compare(i, 3, "”") == 0) quoted = why.compare(i, 3, "“") == 0;
        else if (!quoted) outside += why[i];
      }
      EXPECT_EQ(outside.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), std::string::npos);
      kinds.insert(outside.substr(0, outside.find_first_of("0123456789")));
    }
  }
  EXPECT_GE(kinds.size(), 6u);
}

// A later program's file may hold what this one does not know, and a save would drop it: it is
// refused, naming both versions, and is no damaged file. So is one whose objects are of a later
// format than this program writes.
TEST_F(Documents, AProjectOfALaterProgramIsRefusedNamingBothVersions) {
  CPylexDoc doc;
  MakeProject(doc, "东方大厦");
  ASSERT_TRUE(doc.OnSaveDocument(tmp / "a.cwx"));
  const std::string saved = ReadFile(tmp / "a.cwx");
  std::string header = saved;
  header[14] = 99;
  std::string objects = saved;
  const std::string version(reinterpret_cast<const char*>(&kQUNFormatVersion), 4);
  const std::size_t at = objects.find(version, 22);
  ASSERT_NE(at, std::string::npos);
  objects.replace(at, 4, std::string("\xF4\x01\0\0", 4));  // 500
  struct Case {
    std::string bytes;
    std::string named;
  };
  for (const Case& c : {Case{header, "工程文件的版本 99 比本程序支持的版本 1 新"},
                        Case{objects, "工程文件的对象格式版本 500 比本程序支持的版本 " + std::to_string(kQUNFormatVersion) + " 新"}}) {
    WriteFile(tmp / "later.cwx", c.bytes);
    shown.clear();
    CPylexDoc later;
    EXPECT_FALSE(later.OnOpenDocument(tmp / "later.cwx"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(c.named), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("请使用新版程序"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].find(kDamagedProjectMessage), std::string::npos) << shown[0];
    EXPECT_EQ(later.GetProject(), nullptr);
  }
}

// Two windows on one project: the second is told the project is open elsewhere and may open it
// read-only, which is never saved over the file; the lock goes with the first window, however
// that ends.
TEST_F(Documents, ASecondWindowOpensAProjectOnlyReadOnly) {
  const fs::path project = tmp / "p.cwx";
  const fs::path lockFile = winapi::DocumentLock::LockFileOf(project);
  CPylexDoc first;
  MakeProject(first, "东方大厦");
  ASSERT_TRUE(first.OnSaveDocument(project));
  EXPECT_TRUE(fs::exists(lockFile));
  const std::string saved = ReadFile(project);

  CPylexDoc second;
  answer = kIdNo;
  EXPECT_FALSE(second.OnOpenDocument(project));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("已在别处打开"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("进程 " + std::to_string(::getpid())), std::string::npos) << shown[0];
  EXPECT_EQ(second.GetProject(), nullptr);
  answer = kIdYes;
  ASSERT_TRUE(second.OnOpenDocument(project));
  EXPECT_TRUE(second.IsReadOnly());
  EXPECT_NE(second.GetTitle().find("只读"), std::string::npos);
  second.GetProject()->SetName("另一个窗口的修改");
  second.SetModifiedFlag(true);
  shown.clear();
  EXPECT_FALSE(second.OnSaveDocument(project));
  EXPECT_NE(shown.at(0).find("只读"), std::string::npos);
  EXPECT_TRUE(ReadFile(project) == saved);
  // Saved under another name it is that file's project, for editing; but never over a file
  // another window has open.
  ASSERT_TRUE(second.OnSaveDocument(tmp / "copy.cwx"));
  EXPECT_FALSE(second.IsReadOnly());
  EXPECT_TRUE(fs::exists(winapi::DocumentLock::LockFileOf(tmp / "copy.cwx")));
  shown.clear();
  EXPECT_FALSE(second.OnSaveDocument(project));
  EXPECT_NE(shown.at(0).find("已在别处打开"), std::string::npos);
  EXPECT_TRUE(ReadFile(project) == saved);
  // Printing reads it without a question.
  shown.clear();
  CPylexDoc print;
  EXPECT_TRUE(print.OnOpenDocument(project, CPylexDoc::OpenMode::ReadOnly));
  EXPECT_TRUE(shown.empty());

  first.OnCloseDocument();
  EXPECT_FALSE(fs::exists(lockFile));
  // A window that ended without closing the project (a crash, a kill) leaves its lock file
  // behind; the project still opens for editing without a question.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const winapi::DocumentLock held(project);
    ::_exit(held.acquired() ? 0 : 1);  // ends holding it: the file stays
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(lockFile));
  CPylexDoc third;
  EXPECT_TRUE(third.OnOpenDocument(project));
  EXPECT_FALSE(third.IsReadOnly());
  EXPECT_TRUE(shown.empty());
}

// A file that changed on disk since this window read or saved it (another program wrote it) is
// replaced only when the user says so; the window's own saves ask nothing.
TEST_F(Documents, ASaveAsksBeforeReplacingAFileChangedOnDisk) {
  const fs::path project = tmp / "p.cwx";
  CPylexDoc doc;
  MakeProject(doc, "东方大厦");
  ASSERT_TRUE(doc.OnSaveDocument(project));
  doc.SetModifiedFlag(true);
  ASSERT_TRUE(doc.OnSaveDocument(project));
  EXPECT_TRUE(shown.empty());

  CPylexDoc other;
  MakeProject(other, "另一个窗口保存的工程");
  ASSERT_TRUE(other.OnSaveDocument(tmp / "other.cwx"));
  fs::copy_file(tmp / "other.cwx", project, fs::copy_options::overwrite_existing);
  const std::string theirs = ReadFile(project);
  doc.SetModifiedFlag(true);
  answer = kIdNo;
  EXPECT_FALSE(doc.OnSaveDocument(project));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("已被修改"), std::string::npos) << shown[0];
  EXPECT_TRUE(ReadFile(project) == theirs);
  EXPECT_TRUE(doc.IsModified());
  answer = kIdYes;
  shown.clear();
  ASSERT_TRUE(doc.OnSaveDocument(project));
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(ReadFile(project) != theirs);
  EXPECT_TRUE(ReadFile(project.string() + ".bak") == theirs);  // their edit is kept in the copy
  shown.clear();
  doc.SetModifiedFlag(true);
  EXPECT_TRUE(doc.OnSaveDocument(project));
  EXPECT_TRUE(shown.empty());
}

// The optimisation items of a project, with their data and both results, come back with it.
TEST_F(Documents, OptimisationItemsAndResultsSurviveSaveAndReopen) {
  CPylexDoc doc;
  MakeProject(doc, "东方大厦");
  CXOptimDoc* optim = doc.GetOptimDoc();
  auto* bar = new CXLinearOptim(optim);
  bar->SetDesc("立柱下料");
  bar->m_problem.SetKerf(4);
  bar->m_problem.SetOriData({{6000, -1, 12.5}});
  bar->m_problem.SetElementData({{2150, 4}, {1730, 5}, {860, 6}});
  bar->DoSolve(nullptr);
  bar->DoSolve(nullptr);
  auto* glass = new CXGlassOptim(optim);
  glass->SetDesc("中空玻璃");
  glass->m_problem.SetGapData(6);
  QUNGlassDataArray sheets, pieces;
  sheets.append(GLASSDATA{2440, 3660, -1, 85});
  pieces.append(GLASSDATA{900, 1500, 5, 0});
  pieces.append(GLASSDATA{600, 800, 7, 0});
  glass->m_problem.SetOriData(sheets);
  glass->m_problem.SetElementData(pieces);
  glass->DoSolve(nullptr);
  ASSERT_TRUE(bar->GetOptimLinBestResult() && glass->GetOptimGlassCurResult());
  ASSERT_TRUE(doc.OnSaveDocument(tmp / "optim.cwx"));

  CPylexDoc again;  // beside the window that has it open
  ASSERT_TRUE(again.OnOpenDocument(tmp / "optim.cwx", CPylexDoc::OpenMode::ReadOnly));
  EXPECT_EQ(again.GetProject()->GetName(), "东方大厦");
  CXOptimDoc* back = again.GetOptimDoc();
  ASSERT_EQ(back->GetXLinearOptimCount(), 1);
  ASSERT_EQ(back->GetXGlassOptimCount(), 1);
  EXPECT_EQ(back->GetXOptimDocObjectCount(), optim->GetXOptimDocObjectCount());

  CXLinearOptim* b = back->GetFirstXLinearOptim();
  EXPECT_EQ(b->GetDesc(), "立柱下料");
  EXPECT_EQ(b->m_problem.GetKerf(), 4);
  cutplan::DoubleRows stockA, stockB, piecesA, piecesB;
  bar->m_problem.GetOriEleData(stockA);
  b->m_problem.GetOriEleData(stockB);
  bar->m_problem.GetElementData(piecesA);
  b->m_problem.GetElementData(piecesB);
  EXPECT_EQ(stockB, stockA);
  EXPECT_EQ(piecesB, piecesA);
  ASSERT_TRUE(b->GetOptimLinCurResult() && b->GetOptimLinBestResult());
  EXPECT_EQ(b->GetOptimLinCurResult()->GetResult(), bar->GetOptimLinCurResult()->GetResult());
  EXPECT_EQ(b->GetOptimLinBestResult()->GetResult(), bar->GetOptimLinBestResult()->GetResult());
  EXPECT_DOUBLE_EQ(b->GetOptimLinBestResult()->GetDFitness(), bar->GetOptimLinBestResult()->GetDFitness());
  EXPECT_DOUBLE_EQ(b->GetOptimLinCurResult()->GetPrice(), bar->GetOptimLinCurResult()->GetPrice());

  CXGlassOptim* g = back->GetFirstXGlassOptim();
  EXPECT_EQ(g->GetDesc(), "中空玻璃");
  EXPECT_EQ(g->m_problem.GetGapData(), 6);
  EXPECT_TRUE(g->m_problem.Sheets() == sheets);
  EXPECT_TRUE(g->m_problem.Pieces() == pieces);
  ASSERT_TRUE(g->GetOptimGlassCurResult());
  EXPECT_FALSE(g->GetOptimGlassBestResult());
  const CXGlassOptimResult& ra = glass->GetOptimGlassCurResult()->GetResult();
  const CXGlassOptimResult& rb = g->GetOptimGlassCurResult()->GetResult();
  EXPECT_EQ(rb.GetTotalCount(), ra.GetTotalCount());
  ASSERT_EQ(rb.GetResult().size(), ra.GetResult().size());
  for (std::size_t i = 0; i < ra.GetResult().size(); ++i) EXPECT_EQ(rb.GetResult()[i].m_layouts, ra.GetResult()[i].m_layouts);

  // Saved again unchanged, the file is the same; a new run on the reopened item keeps its history.
  ASSERT_TRUE(again.OnSaveDocument(tmp / "again.cwx"));
  EXPECT_EQ(ReadFile(tmp / "again.cwx"), ReadFile(tmp / "optim.cwx"));
  b->DoSolve(nullptr);
  EXPECT_TRUE(b->GetOptimLinBestResult());
  EXPECT_TRUE(shown.empty());
}

TEST_F(Documents, DamagedFilesAreRefusedAndThePreviousProjectStays) {
  CPylexDoc doc;
  MakeProject(doc, "原工程");
  ASSERT_TRUE(doc.OnSaveDocument(tmp / "good.cwx"));
  const std::string good = ReadFile(tmp / "good.cwx");
  std::string cutStream = good.substr(0, good.size() - 9);
  std::string longer = good;
  longer[18] = static_cast<char>(0xFF);  // length beyond the file
  std::string flipped = good;
  flipped[40] ^= 0x5A;
  const std::pair<const char*, std::string> cases[] = {
      {"wrong magic", "\x0dLumora Other " + good.substr(14)},
      {"short header", good.substr(0, 16)},
      {"cut stream", cutStream},
      {"length too large", longer},
      {"damaged stream", flipped},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : cases) {
    WriteFile(tmp / "bad.cwx", bytes);
    shown.clear();
    EXPECT_FALSE(doc.OnOpenDocument(tmp / "bad.cwx")) << what;
    ASSERT_EQ(shown.size(), 1u) << what;
    EXPECT_EQ(shown[0].rfind(kDamagedProjectMessage, 0), 0u) << what << ": " << shown[0];
    ASSERT_NE(doc.GetProject(), nullptr) << what;
    EXPECT_EQ(doc.GetProject()->GetName(), "原工程") << what;
    EXPECT_EQ(doc.GetPathName(), tmp / "good.cwx") << what;
  }
  // The project that stays open keeps its lock; the refused file keeps none.
  EXPECT_TRUE(fs::exists(winapi::DocumentLock::LockFileOf(tmp / "good.cwx")));
  EXPECT_FALSE(fs::exists(winapi::DocumentLock::LockFileOf(tmp / "bad.cwx")));
  CPylexDoc fresh;
  ASSERT_TRUE(fresh.OnNewDocument());
  EXPECT_FALSE(fresh.OnOpenDocument(tmp / "bad.cwx"));
  EXPECT_FALSE(fs::exists(winapi::DocumentLock::LockFileOf(tmp / "bad.cwx")));
  EXPECT_FALSE(doc.OnOpenDocument(tmp / "missing.cwx"));
  EXPECT_EQ(doc.GetProject()->GetName(), "原工程");
  // A folder is no damaged project: the message says what it is.
  fs::create_directories(tmp / "folder.cwx");
  shown.clear();
  EXPECT_FALSE(doc.OnOpenDocument(tmp / "folder.cwx"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("这是一个文件夹"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[0].find(kDamagedProjectMessage), std::string::npos) << shown[0];
  EXPECT_EQ(doc.GetProject()->GetName(), "原工程");
}

TEST_F(Documents, BackupCopyRules) {
  CPylexDoc doc;
  MakeProject(doc, "P");
  WriteFile(tmp / "a.cwx", "previous content");
  ASSERT_TRUE(doc.OnSaveDocument(tmp / "a.cwx"));
  EXPECT_EQ(ReadFile(tmp / "a.cwx.bak"), "previous content");
  // Over an empty file no copy is made; with the setting off none either.
  WriteFile(tmp / "e.cwx", "");
  ASSERT_TRUE(doc.OnSaveDocument(tmp / "e.cwx"));
  EXPECT_FALSE(fs::exists(tmp / "e.cwx.bak"));
  Settings::s_autoBackup = 0;
  ASSERT_TRUE(doc.OnSaveDocument(tmp / "e.cwx"));
  EXPECT_FALSE(fs::exists(tmp / "e.cwx.bak"));
}

// A disk that fills while the backup is written: the older backup stays whole, the project file
// is not replaced, and the save says why. The child process gets a file-size limit, so every write
// beyond it fails as on a full disk.
TEST_F(Documents, ABackupThatCannotBeWrittenKeepsTheOlderBackupAndThePreviousFile) {
  CPylexDoc doc;
  MakeProject(doc, "P");
  const std::string previous(64 * 1024, 'p');
  WriteFile(tmp / "a.cwx", previous);
  WriteFile(tmp / "a.cwx.bak", "older backup");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{32 * 1024, 32 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool saved = doc.OnSaveDocument(tmp / "a.cwx");
    const bool told = shown.size() == 1 && shown[0].rfind("保存工程文件失败: 不能建立备份文件", 0) == 0 &&
                      shown[0].find("文件过大") != std::string::npos;
    ::_exit(!saved && told && doc.IsModified() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(tmp / "a.cwx.bak"), "older backup");
  EXPECT_TRUE(ReadFile(tmp / "a.cwx") == previous);
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(tmp.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 2u);  // no temporary left

  // With room again the backup and the save both go through.
  ASSERT_TRUE(doc.OnSaveDocument(tmp / "a.cwx"));
  EXPECT_TRUE(ReadFile(tmp / "a.cwx.bak") == previous);
}

// A save killed while it copied the previous project to its backup leaves the backup's
// temporary beside the project; the next save there removes it and says so, and the project and
// its backup are whole. The child is killed when the temporary appears; one that finished first
// is run again.
TEST_F(Documents, ASaveKilledDuringItsBackupLeavesATemporaryTheNextSaveRemoves) {
  CPylexDoc doc;
  MakeProject(doc, "P");
  const fs::path project = tmp / "p.cwx", backup = tmp / "p.cwx.bak";
  const std::string previous(16 << 20, 'p');
  bool killed = false;
  for (int attempt = 0; attempt < 20 && !killed; ++attempt) {
    WriteFile(project, previous);
    fs::remove(backup);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(doc.OnSaveDocument(project) ? 0 : 1);
    const bool made = testsupport::WaitForATemporary(tmp.path(), child, "p.cwx.bak");
    if (made) ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    killed = made && WIFSIGNALED(status);
  }
  ASSERT_TRUE(killed) << "no save could be killed before its backup was made";
  const std::vector<std::string> left = testsupport::TemporariesIn(tmp.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind("p.cwx.bak.tmp", 0), 0u) << left[0];
  EXPECT_TRUE(ReadFile(project) == previous);

  shown.clear();
  ASSERT_TRUE(doc.OnSaveDocument(project));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].rfind("已删除被中断的运行留下的临时文件: ", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find(left[0]), std::string::npos) << shown[0];
  EXPECT_EQ(testsupport::TemporariesIn(tmp.path()), std::vector<std::string>{});
  EXPECT_TRUE(ReadFile(backup) == previous);
}

// A file that may not be written is never replaced by a save's rename, whoever runs the program
// (the administrator is refused a file its owner marked read-only too): the save says why in
// Chinese and offers another file; a project in a read-only folder opens read-only, saying so.
TEST_F(Documents, AReadOnlyFileOrFolderIsNotReplacedAndAnotherFileIsOffered) {
  const fs::path project = tmp / "a.cwx";
  CPylexDoc doc;
  MakeProject(doc, "东方大厦");
  ASSERT_TRUE(doc.OnSaveDocument(project));
  const std::string saved = ReadFile(project);
  fs::permissions(project, fs::perms(0444));
  int asked = 0;
  fs::path where;
  doc.askSaveAsPath = [&] {
    ++asked;
    return where;
  };
  doc.GetProject()->SetName("修改后的工程");
  doc.SetModifiedFlag(true);
  answer = kIdNo;
  EXPECT_FALSE(doc.OnSaveDocument(project));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("不能保存工程文件 " + project.string() + ": 文件"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("是否另存为其他文件"), std::string::npos) << shown[0];
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(ReadFile(project) == saved);
  EXPECT_EQ(fs::status(project).permissions() & fs::perms::mask, fs::perms(0444));
  EXPECT_TRUE(doc.IsModified());
  // Yes: the file asked for takes the project, and the read-only file stays as it was.
  answer = kIdYes;
  where = tmp / "b.cwx";
  shown.clear();
  ASSERT_TRUE(doc.OnSaveDocument(project));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(doc.GetPathName(), where);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(ReadFile(project) == saved);
  CPylexDoc reread;
  ASSERT_TRUE(reread.OnOpenDocument(where));
  EXPECT_EQ(reread.GetProject()->GetName(), "修改后的工程");
  reread.OnCloseDocument();
  // Opened again, the read-only file says so in its title; closing with "save" offers a file.
  CPylexDoc again;
  ASSERT_TRUE(again.OnOpenDocument(project));
  EXPECT_TRUE(again.IsReadOnly());
  EXPECT_EQ(again.GetTitle(), "a.cwx (只读)");
  fs::permissions(project, fs::perms(0644));

  // A read-only folder: the project opens read-only, and no save goes into the folder.
  const fs::path folder = tmp / "只读";
  fs::create_directories(folder);
  ASSERT_TRUE(doc.OnSaveDocument(folder / "c.cwx"));
  doc.OnCloseDocument();
  fs::permissions(folder, fs::perms(0555));
  CPylexDoc inFolder;
  shown.clear();
  ASSERT_TRUE(inFolder.OnOpenDocument(folder / "c.cwx"));
  EXPECT_TRUE(shown.empty()) << shown[0];
  EXPECT_TRUE(inFolder.IsReadOnly());
  EXPECT_EQ(inFolder.GetTitle(), "c.cwx (只读)");
  inFolder.SetModifiedFlag(true);
  answer = kIdNo;
  EXPECT_FALSE(inFolder.OnSaveDocument(folder / "c.cwx"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("所在文件夹 " + folder.string()), std::string::npos) << shown[0];
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);  // no temporary, no backup
  fs::permissions(folder, fs::perms(0755));
}

// A save that was ended before it put its file in place (killed, a power cut) leaves the new
// content in its temporary file: the next open of the project offers it, with its time, and the
// temporary goes once the user answered. A run nobody answers keeps it for the next open.
TEST_F(Documents, AKilledSaveIsOfferedForRecoveryOnTheNextOpen) {
  const fs::path project = tmp / "p.cwx";
  {
    CPylexDoc doc;
    MakeProject(doc, "保存前的工程");
    ASSERT_TRUE(doc.OnSaveDocument(project));
    doc.GetProject()->SetName("中断的保存");
    // The save is killed after its temporary file was written whole, before the rename.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      toolbase::AtomicFileStream out(project);
      out << StoreProjectFile(*doc.GetProject(), doc.GetOptimDoc());
      out.flushToDisk();
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  ASSERT_EQ(toolbase::LeftTemporaries(project).size(), 1u);
  const fs::path left = toolbase::LeftTemporaries(project)[0];

  // Nobody answers: the project opens as it is and the temporary stays.
  answer = kIdOk;
  {
    CPylexDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(project));
    EXPECT_EQ(doc.GetProject()->GetName(), "保存前的工程");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(left.string()), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("保存于 20"), std::string::npos) << shown[0];
    EXPECT_TRUE(fs::exists(left));
  }
  // A print, which only reads it, is not asked.
  shown.clear();
  {
    answer = kIdNo;
    CPylexDoc print;
    ASSERT_TRUE(print.OnOpenDocument(project, CPylexDoc::OpenMode::ReadOnly));
    EXPECT_TRUE(shown.empty());
  }
  // Yes: the interrupted save's project opens, modified, and the temporary is gone.
  answer = kIdYes;
  {
    CPylexDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(project));
    EXPECT_EQ(doc.GetProject()->GetName(), "中断的保存");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(fs::exists(left));
    ASSERT_TRUE(doc.OnSaveDocument(project));
  }
  CPylexDoc reread;
  ASSERT_TRUE(reread.OnOpenDocument(project));
  EXPECT_EQ(reread.GetProject()->GetName(), "中断的保存");
  reread.OnCloseDocument();
  // No: the file's project; an incomplete temporary is said to be unusable and removed.
  WriteFile(project.string() + ".tmpAbC123", "Lumora Pylex half");
  shown.clear();
  answer = kIdNo;
  CPylexDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(project));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("不完整"), std::string::npos) << shown[0];
  EXPECT_TRUE(toolbase::LeftTemporaries(project).empty());
  EXPECT_FALSE(doc.IsModified());
}

// Through a symbolic link: the lock is the file's, so a second window by the other name is told;
// a save writes into the file the link names and keeps the link (and the backup beside the file).
TEST_F(Documents, ALinkedProjectIsLockedAndSavedAsTheFileItNames) {
  const fs::path real = tmp / "工程" / "p.cwx";
  const fs::path link = tmp / "p-link.cwx";
  fs::create_directories(real.parent_path());
  CPylexDoc first;
  MakeProject(first, "东方大厦");
  ASSERT_TRUE(first.OnSaveDocument(real));
  first.OnCloseDocument();
  fs::create_symlink(real, link);
  EXPECT_EQ(winapi::DocumentLock::LockFileOf(link), winapi::DocumentLock::LockFileOf(real));

  CPylexDoc byLink;
  ASSERT_TRUE(byLink.OnOpenDocument(link));
  EXPECT_FALSE(byLink.IsReadOnly());
  CPylexDoc byName;
  answer = kIdNo;
  EXPECT_FALSE(byName.OnOpenDocument(real));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("已在别处打开"), std::string::npos) << shown[0];

  byLink.GetProject()->SetName("经链接保存");
  byLink.SetModifiedFlag(true);
  ASSERT_TRUE(byLink.OnSaveDocument(link));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::exists(real.string() + ".bak"));
  EXPECT_FALSE(fs::exists(link.string() + ".bak"));
  byLink.OnCloseDocument();
  CPylexDoc reread;
  ASSERT_TRUE(reread.OnOpenDocument(real));
  EXPECT_EQ(reread.GetProject()->GetName(), "经链接保存");
}

TEST_F(Documents, AFailedSaveKeepsThePreviousFileAndTheModifiedFlag) {
  FullDisk doc;
  MakeProject(doc, "P");
  WriteFile(tmp / "a.cwx", "previous content");
  EXPECT_FALSE(doc.OnSaveDocument(tmp / "a.cwx"));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(ReadFile(tmp / "a.cwx"), "previous content");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("保存工程文件失败", 0), 0u);
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(tmp.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 2u);  // a.cwx and a.cwx.bak, no temporary left

  CPylexDoc plain;
  MakeProject(plain, "P");
  EXPECT_FALSE(plain.OnSaveDocument(tmp / "no-such-folder" / "a.cwx"));
  EXPECT_TRUE(plain.IsModified());
}

TEST_F(Documents, SaveModifiedAsksOnlyForAModifiedProject) {
  CPylexDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_TRUE(shown.empty());
  MakeProject(doc, "P");
  ASSERT_TRUE(doc.OnSaveDocument(tmp / "a.cwx"));
  doc.SetModifiedFlag(true);
  answer = kIdCancel;
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_EQ(shown.back(), "是否保存对 \"a.cwx\" 的修改？");
  answer = kIdNo;
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_TRUE(doc.IsModified());
  answer = kIdYes;
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_FALSE(doc.IsModified());

  // "Yes" on a project that has no file yet asks where to save it: cancelled, nothing is
  // saved and the caller stops; given a file, the project is saved there.
  CPylexDoc untitled;
  MakeProject(untitled, "Q");
  untitled.SetModifiedFlag(true);
  int asked = 0;
  std::filesystem::path where;
  untitled.askSaveAsPath = [&] {
    ++asked;
    return where;
  };
  EXPECT_FALSE(untitled.SaveModified());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(untitled.IsModified());
  where = tmp / "untitled.cwx";
  EXPECT_TRUE(untitled.SaveModified());
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(untitled.IsModified());
  EXPECT_EQ(untitled.GetPathName(), where);
  CPylexDoc saved;
  ASSERT_TRUE(saved.OnOpenDocument(where));
  EXPECT_EQ(saved.GetProject()->GetName(), "Q");

  // A document that never had a project saves one named "[工程名称]".
  CPylexDoc empty;
  ASSERT_TRUE(empty.OnSaveDocument(tmp / "empty.cwx"));
  CPylexDoc read;
  ASSERT_TRUE(read.OnOpenDocument(tmp / "empty.cwx"));
  EXPECT_EQ(read.GetProject()->GetName(), kNewProjectName);
}

// Every write, flush, rename and close of a project save with its backup fails in turn: the
// project stays as it was (its backup is the older one, or a whole copy of the project), the
// project stays modified, no temporary is left, and the message says the reason.
TEST_F(Documents, EveryFailingCallOfASaveKeepsTheProjectAndItsBackup) {
  const fs::path project = tmp / "p.cwx", backup = tmp / "p.cwx.bak";
  CPylexDoc doc;
  MakeProject(doc, "保存前的工程");
  ASSERT_TRUE(doc.OnSaveDocument(project));
  const std::string before = ReadFile(project);
  const auto reset = [&] {
    WriteFile(project, before);
    WriteFile(backup, "older backup");
  };
  reset();
  doc.GetProject()->SetName("保存的工程");
  doc.SetModifiedFlag(true);
  answer = kIdYes;  // the file rewritten between runs is taken for the one the window read
  testsupport::ForEverySaveFault(
      [&] {
        const bool saved = doc.OnSaveDocument(project);
        return testsupport::SaveAttempt{saved, doc.GetLastError()};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        if (a.saved) {
          EXPECT_TRUE(ReadFile(backup) == before);
          CPylexDoc reread;
          ASSERT_TRUE(reread.OnOpenDocument(project, CPylexDoc::OpenMode::ReadOnly));
          EXPECT_EQ(reread.GetProject()->GetName(), "保存的工程");
        } else {
          EXPECT_TRUE(ReadFile(project) == before);
          const std::string b = ReadFile(backup);
          EXPECT_TRUE(b == "older backup" || b == before);
          EXPECT_TRUE(doc.IsModified());
        }
        reset();
        doc.SetModifiedFlag(true);
      },
      {tmp.path()});
}

// A name typed without ".cwx" is saved as the dialog's filter shows.
TEST(ProjectFileName, TakesTheProjectExtensionWhenTypedWithout) {
  for (const auto& [typed, saved] :
       std::vector<std::pair<std::string, std::string>>{{"/p/东方大厦", "/p/东方大厦.cwx"},
                                                        {"/p/东方大厦.cwx", "/p/东方大厦.cwx"},
                                                        {"/p/东方大厦.CWX", "/p/东方大厦.CWX"},
                                                        {"/p/东方大厦.v2", "/p/东方大厦.v2.cwx"},
                                                        {"/p/东方大厦.cwx.bak", "/p/东方大厦.cwx.bak.cwx"},
                                                        {"/p/.cwx", "/p/.cwx.cwx"}}) {
    EXPECT_EQ(ProjectFileName(typed).string(), saved) << typed;
  }
}
