// Calculation-book output without its dialog: the output settings, the books written for the
// chosen check points, and the Word hand-over.
#include "ShellTestKit.h"

#include <testsupport/SaveFaults.h>

#include <pylex/BookOutput.h>
#include <pylex/Office.h>
#include <pylex/Settings.h>

#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <sketchlib/XPlot.h>

using namespace pylex;

namespace {

class Books : public ::testing::Test {
 protected:
  void SetUp() override {
    QUNWallStruct::InitRuntimeClassMap();
    QUNWallStruct::InitWallSchemasForWriteXML();
    fs::create_directories(program / "Template");
    for (const auto& e : fs::directory_iterator(fs::path(LUMORA_SOURCE_DIR) / "data/Template"))
      fs::copy_file(e.path(), program / "Template" / e.path().filename());
    project.SetName("P");
    auto* a = new QUNWallStruct(&project, "S1");
    new QUNWallCheck(a, "A");
    new QUNWallCheck(a, "B");
    auto* b = new QUNWallStruct(&project, "S2");
    new QUNWallCheck(b, "C");
  }
  void TearDown() override { QUNWallStruct::UnInitialize(); }

  TempFolder tmp;
  fs::path program = tmp / "prog";
  CaughtMessages caught{program};
  Settings settings{winapi::Registry(tmp / "user.txt")};
  QUNWallContext project;
};

}  // namespace

TEST_F(Books, OutputSettingsOfferAnExistingFolder) {
  fs::create_directories(tmp / "projects");
  const OutputSettings first = LoadOutputSettings(settings, tmp / "projects" / "a.cwx", program);
  EXPECT_EQ(first.folder, (tmp / "projects").string() + "/");
  // A new project's books, and a shipped example's, go to the user's home folder, never among the
  // program's files; nor does a folder stored from an earlier session in there come back.
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", (tmp / "home").c_str(), 1);
  const std::string home = (tmp / "home").string() + "/";
  fs::create_directories(program / "示例");
  EXPECT_EQ(LoadOutputSettings(settings, {}, program).folder, home);
  EXPECT_EQ(LoadOutputSettings(settings, program / "示例" / "立柱计算示例.cwx", program).folder, home);
  EXPECT_EQ(LoadOutputSettings(settings, tmp / "prog" / "." / "示例" / "x.cwx", program).folder, home);
  OutputSettings inProgram = first;
  inProgram.folder = (program / "示例").string() + "/";
  SaveOutputSettings(settings, inProgram);
  EXPECT_EQ(LoadOutputSettings(settings, tmp / "projects" / "a.cwx", program).folder, first.folder);
  EXPECT_EQ(LoadOutputSettings(settings, {}, program).folder, home);
  ::setenv("HOME", savedHome.c_str(), 1);
  OutputSettings chosen = first;
  chosen.docType = 1;
  chosen.outputChoice = 2;
  chosen.folder = (tmp / "out").string() + "/";
  SaveOutputSettings(settings, chosen);
  // The stored folder no longer exists: the project's folder is offered.
  OutputSettings again = LoadOutputSettings(settings, tmp / "projects" / "a.cwx", program);
  EXPECT_EQ(again.docType, 1);
  EXPECT_EQ(again.outputChoice, 2);
  EXPECT_EQ(again.folder, (tmp / "projects").string() + "/");
  fs::create_directories(tmp / "out");
  EXPECT_EQ(LoadOutputSettings(settings, tmp / "projects" / "a.cwx", program).folder, chosen.folder);
  // Another project's books go beside it, not into the folder the last project's went to; that
  // project is offered its own choice again.
  fs::create_directories(tmp / "other");
  EXPECT_EQ(LoadOutputSettings(settings, tmp / "other" / "b.cwx", program).folder, (tmp / "other").string() + "/");
  EXPECT_EQ(LoadOutputSettings(settings, tmp / "projects" / "a.cwx", program).folder, chosen.folder);
  // A folder stored by an older setting names no project: offered to none.
  settings.writeString(kOutputSection, key::kLastOutProject, "");
  EXPECT_EQ(LoadOutputSettings(settings, tmp / "projects" / "a.cwx", program).folder,
            (tmp / "projects").string() + "/");
}

TEST_F(Books, OneBookPerChosenCheckPointInTreeOrder) {
  OutputSettings out;
  out.folder = tmp.path().string() + "/";
  const auto all = AllCheckPoints(project);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2]->GetName(), "C");
  out.checkPoints = {all[0], all[2]};
  const BookResult r = WriteCalculationBook(project, out, settings, program, caught.window);
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
  ASSERT_EQ(r.books.size(), 2u);
  EXPECT_EQ(r.books[0].filename(), "P_A_S1.rtf");
  EXPECT_EQ(r.books[1].filename(), "P_C_S2.rtf");
  EXPECT_FALSE(fs::exists(tmp / "P_B_S1.rtf"));
  EXPECT_FALSE(XPlot::g_bEmfOut);
  EXPECT_EQ(caught.window.WaitDepth(), 0);
}

TEST_F(Books, TemplateProblemsAndMissingOfficeAreReported) {
  OutputSettings out;
  out.folder = tmp.path().string() + "/";
  out.checkPoints = AllCheckPoints(project);
  settings.writeString(kSystemSection, key::kTextStyleSimple, "Body");
  BookResult r = WriteCalculationBook(project, out, settings, program, caught.window);
  EXPECT_EQ(r.setup, -4);
  EXPECT_TRUE(r.books.empty());
  EXPECT_EQ(caught.shown.back(), "找不到正文模板样式");
  settings.writeString(kSystemSection, key::kTextStyleSimple, "Normal");

  // Without LibreOffice on the PATH the RTF book stays and the result says why.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", tmp.path().c_str(), 1);
  out.docType = 1;
  out.checkPoints.resize(1);
  r = WriteCalculationBook(project, out, settings, program, caught.window);
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(r.books.size(), 1u);
  EXPECT_EQ(r.books[0].extension(), ".doc");
  EXPECT_FALSE(r.ok());
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], kNeedOfficeMessage);
}

// A folder that cannot take the book (here a file stands where the folder should be, which holds
// for every user) is reported once, not again by whoever asked for the book.
TEST_F(Books, AFolderThatCannotTakeTheBookIsReportedOnce) {
  std::ofstream(tmp / "file") << "x";
  OutputSettings out;
  out.folder = (tmp / "file" / "books").string() + "/";
  out.checkPoints = {AllCheckPoints(project)[0]};
  const std::size_t before = caught.shown.size();
  const BookResult r = WriteCalculationBook(project, out, settings, program, caught.window);
  EXPECT_TRUE(r.books.empty());
  ASSERT_EQ(r.errors.size(), 1u);
  ASSERT_EQ(caught.shown.size(), before + 1);
  EXPECT_EQ(caught.shown.back(), r.errors[0]);
}

// A read-only book in the window: the message says why and the book's file dialog opens again;
// the book goes to the name chosen there, and the read-only one stays. Cancelled there, the book
// is cancelled.
TEST_F(Books, AReadOnlyBookAsksForAnotherName) {
  OutputSettings out;
  out.folder = tmp.path().string() + "/";
  out.outputChoice = 1;  // one book
  out.checkPoints = AllCheckPoints(project);
  const fs::path locked = tmp / "只读.rtf", other = tmp / "另存.rtf";
  WriteFile(locked, "signed book");
  fs::permissions(locked, fs::perms(0444));
  std::vector<std::string> asked;
  std::string next = other.string();
  caught.window.onAskReportFileName = [&](const std::string&, const std::string& proposed) {
    asked.push_back(proposed);
    return asked.size() == 1 ? locked.string() : next;
  };
  BookResult r = WriteCalculationBook(project, out, settings, program, caught.window);
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
  ASSERT_EQ(r.books, std::vector<fs::path>{other});
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], locked.string());
  EXPECT_NE(caught.shown.front().find("文件是只读的。请另存为其他文件。"), std::string::npos) << caught.shown.front();
  EXPECT_EQ(ReadFile(locked), "signed book");
  asked.clear();
  next.clear();
  r = WriteCalculationBook(project, out, settings, program, caught.window);
  EXPECT_TRUE(r.books.empty());
  EXPECT_TRUE(r.errors.empty());  // the user cancelled: no error
  EXPECT_EQ(ReadFile(locked), "signed book");
  caught.window.onAskReportFileName = nullptr;
}

TEST_F(Books, WordDocumentsAreConvertedByLibreOffice) {
  if (FindOffice().empty()) GTEST_SKIP() << "LibreOffice is not installed";
  OutputSettings out;
  out.folder = tmp.path().string() + "/";
  out.docType = 1;
  out.checkPoints = {AllCheckPoints(project)[0]};
  const BookResult r = WriteCalculationBook(project, out, settings, program, caught.window);
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
  const std::string docx = ReadFile(tmp / "P_A_S1.docx");
  EXPECT_EQ(docx.substr(0, 2), "PK");  // a zip container
  // A document LibreOffice holds open is not replaced.
  WriteFile(tmp / ".~lock.P_A_S1.docx#", "x");
  std::string why;
  EXPECT_FALSE(ConvertToDocx(tmp / "P_A_S1.doc", tmp / "P_A_S1.docx", &why));
  EXPECT_NE(why.find("正在被打开"), std::string::npos);
  EXPECT_EQ(ReadFile(tmp / "P_A_S1.docx"), docx);
}

// Every write, flush, rename and close of a print fails in turn, for one book and for a book per
// check point: each book is its previous file or the whole new one, a failure is said with its
// reason and no temporary is left.
TEST_F(Books, EveryFailingCallKeepsEachBookWhole) {
  for (const int choice : {1, 0}) {  // the grouped book; a book per check point
    SCOPED_TRACE(choice);
    OutputSettings out;
    out.folder = (tmp / "books").string() + "/";
    fs::create_directories(tmp / "books");
    out.outputChoice = choice;
    out.checkPoints = AllCheckPoints(project);
    const BookResult first = WriteCalculationBook(project, out, settings, program, caught.window);
    ASSERT_TRUE(first.ok()) << (first.errors.empty() ? "" : first.errors[0]);
    const auto reset = [&] {
      for (const fs::path& b : first.books) WriteFile(b, "previous book");
    };
    reset();
    testsupport::ForEverySaveFault(
        [&] {
          const BookResult r = WriteCalculationBook(project, out, settings, program, caught.window);
          std::string said;
          for (const std::string& e : r.errors) said += e + "\n";
          return testsupport::SaveAttempt{r.ok() && r.books.size() == first.books.size(), said};
        },
        [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
          for (const fs::path& b : first.books) {
            const std::string text = ReadFile(b);
            const bool whole = text.rfind("{\\rtf1", 0) == 0 && text.back() == '}';
            EXPECT_TRUE(a.saved ? whole : whole || text == "previous book") << b;
          }
          reset();
        },
        {tmp / "books"});
    fs::remove_all(tmp / "books");
  }
}
