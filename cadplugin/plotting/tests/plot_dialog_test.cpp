// The frame dialog's logic: the order of drawing numbers, sorting back and forth, moving rows,
// and corrected names and numbers going into the drawing's texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlotDialogs.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "winapi/Profile.h"

namespace fs = std::filesystem;
using namespace linewright;

namespace {

PlotFrameInfo numbered(const std::string& number) {
  PlotFrameInfo f;
  f.drawingNumber = number;
  return f;
}

std::vector<std::string> numbersOf(const std::vector<PlotFrameInfo>& frames) {
  std::vector<std::string> out;
  for (const auto& f : frames) out.push_back(f.drawingNumber);
  return out;
}

TEST(FrameNumbers, CompareNumberByNumberThenAsText) {
  struct {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"S-3", "S-10", 1},      // the hyphen belongs to the number: -3 > -10
      {"A1.2", "A1.5", 0},     // less than one apart: equal, and the texts are not asked
      {"02", "2", -1},         // equal numbers, then the whole texts
      {"A-2-5", "A-2", 1},     // more numbers after fewer
      {"幕墙-7", "幕墙-12", 1},
      {"总图", "2", 1},         // no number on one side: the texts ("总" is not a digit)
      {"B", "A", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    int r = CompareFrameNumbers(numbered(c.a), numbered(c.b));
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    int back = CompareFrameNumbers(numbered(c.b), numbered(c.a));
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
  // Each run reads as far as it is a number; a lone hyphen is a zero.
  EXPECT_EQ(ExtractNumbers("S-3.5a12-b-"), (std::vector<double>{-3.5, 12, 0}));
}

TEST(FrameNumbers, PaperFollowsTheLastChoiceByItsBeginning) {
  std::vector<std::string> papers{"A0", "A3", "ISO_A3_(297x420)", "Letter"};
  EXPECT_EQ(selectPaper(papers, ""), 0);
  EXPECT_EQ(selectPaper(papers, "a3"), 1);
  EXPECT_EQ(selectPaper(papers, "iso"), 2);
  EXPECT_EQ(selectPaper(papers, "B5"), -1);
  EXPECT_EQ(selectPaper({}, ""), -1);
}

struct FrameDialog : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("linewright_plotdlg_" + std::to_string(::getpid()));
  void SetUp() override {
    fs::create_directories(dir);
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry((dir / "profile").string()), "Lumora",
                                                       "cadhost"));
  }
  void TearDown() override {
    ArxEditor::instance().clearAnswers();
    fs::remove_all(dir);
  }
};

TEST_F(FrameDialog, SortTogglesAndRowsMoveWithTheFocus) {
  std::vector<PlotFrameInfo> frames{numbered("S-3"), numbered("S-10"), numbered("S-2")};
  CDlg_DrawingPlot d({"A3", "A4"}, frames);
  auto& ed = ArxEditor::instance();
  // sort, sort again, then row 1 down twice and row 3 (now the moved one) up: a row at the
  // edge stays.
  ed.queueAnswers({"sort"});
  ed.queueAnswers({"*cancel*"});
  d.doModal();
  EXPECT_EQ(numbersOf(frames), (std::vector<std::string>{"S-10", "S-3", "S-2"}));
  d.sort();
  EXPECT_EQ(numbersOf(frames), (std::vector<std::string>{"S-2", "S-3", "S-10"}));
  d.sort();
  EXPECT_EQ(numbersOf(frames), (std::vector<std::string>{"S-10", "S-3", "S-2"}));

  d.setFocusRow(1);
  d.moveUp();  // nothing above the first row
  EXPECT_EQ(numbersOf(frames), (std::vector<std::string>{"S-10", "S-3", "S-2"}));
  d.moveDown();
  d.moveDown();
  EXPECT_EQ(numbersOf(frames), (std::vector<std::string>{"S-3", "S-2", "S-10"}));
  EXPECT_EQ(d.focusRow(), 3);
  d.moveDown();  // nothing below the last
  EXPECT_EQ(d.focusRow(), 3);
  d.moveUp();
  EXPECT_EQ(numbersOf(frames), (std::vector<std::string>{"S-3", "S-10", "S-2"}));
  EXPECT_EQ(d.rows("frames")[1][2], "S-10");  // the rows show the records' new order
}

TEST_F(FrameDialog, CorrectedNamesGoIntoTheDrawingsTextsWhereThereAreAny) {
  AcDbDatabase db;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  auto* name = new AcDbText({10, 10, 0}, "立面图", AcDbObjectId(), 3.5);
  auto* number = new AcDbText({10, 20, 0}, "MQ-01", AcDbObjectId(), 3.5);
  AcDbObjectId nameId, numberId;
  ms->appendAcDbEntity(nameId, name);
  ms->appendAcDbEntity(numberId, number);
  name->close();
  number->close();
  ms->close();

  std::vector<PlotFrameInfo> frames(2);
  frames[0].drawingName = "立面图", frames[0].nameTextId = nameId;
  frames[0].drawingNumber = "MQ-01", frames[0].numberTextId = numberId;
  frames[1].drawingNumber = "MQ-02";  // found inside a block: no source text; no name at all
  CDlg_DrawingPlot d({"A3"}, frames);
  ArxEditor::instance().queueAnswers({"frames[1,2]=  南立面图 ", "frames[1,3]=", "frames[2,图名]=无名", "frames[2,3]=MQ-03", ""});
  ASSERT_EQ(d.doModal(), kArxIdOk);

  EXPECT_EQ(frames[0].drawingName, "南立面图");
  EXPECT_EQ(frames[0].drawingNumber, "MQ-01");  // an emptied cell changes nothing
  EXPECT_EQ(frames[1].drawingName, "");          // a frame without a name cannot get one here
  EXPECT_EQ(frames[1].drawingNumber, "MQ-03");   // in the list only
  AcDbObjectPointer<AcDbText> t(nameId, AcDb::kForRead);
  ASSERT_TRUE(t);
  EXPECT_STREQ(t->textString(), "南立面图");
  AcDbObjectPointer<AcDbText> n(numberId, AcDb::kForRead);
  EXPECT_STREQ(n->textString(), "MQ-01");
  EXPECT_EQ(d.paper(), "A3");
  EXPECT_FALSE(d.toDevice());  // first use: to file
}

// Up is offered from the second row to the last, down from the first to the second-last, and
// OK only while there is a paper to plot on.
TEST_F(FrameDialog, UpDownAndOkFollowTheFocusRowAndThePaper) {
  std::vector<PlotFrameInfo> frames{numbered("1"), numbered("2"), numbered("3")};
  struct Case {
    int focus;
    bool up, down;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {3, true, false}};
  CDlg_DrawingPlot d({"A3"}, frames);
  ArxEditor::instance().queueAnswers({"*cancel*"});
  d.doModal();
  EXPECT_EQ(d.okCaption(), "开始打印(&O)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    if (c.focus) d.setFocusRow(c.focus);
    d.update();
    EXPECT_EQ(d.isEnabled("up"), c.up);
    EXPECT_EQ(d.isEnabled("down"), c.down);
    EXPECT_TRUE(d.isEnabled("OK"));
  }

  // A device without papers: OK stays greyed, only Cancel leaves.
  auto& ed = ArxEditor::instance();
  ed.clearTranscript();
  CDlg_DrawingPlot none({}, frames);
  ed.queueAnswers({"", "OK", "*cancel*"});
  EXPECT_EQ(none.doModal(), kArxIdCancel);
  EXPECT_NE(ed.transcript().find("“开始打印(&O)”不可用。"), std::string::npos) << ed.transcript();
  CDlg_PrintOut plain({});
  ed.queueAnswers({"", "*cancel*"});
  EXPECT_EQ(plain.doModal(), kArxIdCancel);
  EXPECT_EQ(plain.okCaption(), "确定(&O)");
  EXPECT_NE(ed.transcript().find("“确定(&O)”不可用。"), std::string::npos) << ed.transcript();
}

}  // namespace
