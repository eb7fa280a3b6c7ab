// The project document and its .cwx file: round trip, refusal of damaged files, the .bak copy,
// failed saves and loads that keep what was there.
#include "ShellTestKit.h"

#include <pylex/GlobalWinFunc.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>

#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <cutplan/OptimDoc.h>
#include <toolbase/AtomicFile.h>

#include <pylex/Messages.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>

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
    doc.GetProject()->SetName(name);
    doc.GetProject()->SetBaseWindPressure(0.55);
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

  CPylexDoc again;
  ASSERT_TRUE(again.OnOpenDocument(tmp / "a.cwx"));
  EXPECT_EQ(again.GetProject()->GetName(), "东方大厦");
  EXPECT_EQ(again.GetProject()->GetBaseWindPressure(), 0.55);
  EXPECT_FALSE(again.IsModified());
  ASSERT_NE(again.GetOptimDoc(), nullptr);
  ASSERT_TRUE(again.OnSaveDocument(tmp / "b.cwx"));
  EXPECT_EQ(ReadFile(tmp / "b.cwx"), first);

  // A version other than 1 loads the same; the magic may come in the wide string form.
  std::string other = first;
  other[14] = 7;
  WriteFile(tmp / "v7.cwx", other);
  EXPECT_TRUE(again.OnOpenDocument(tmp / "v7.cwx"));
  std::string wide("\xFF\xFE\xFF\x0D", 4);
  for (char c : std::string("Lumora Pylex ")) wide += std::string{c, '\0'};
  WriteFile(tmp / "wide.cwx", wide + first.substr(14));
  EXPECT_TRUE(again.OnOpenDocument(tmp / "wide.cwx"));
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

  CPylexDoc again;
  ASSERT_TRUE(again.OnOpenDocument(tmp / "optim.cwx"));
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
                      shown[0].find(std::strerror(EFBIG)) != std::string::npos;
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
