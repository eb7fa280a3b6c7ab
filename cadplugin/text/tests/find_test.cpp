// XFINDTEXT answered by script lines on the DXF fixture: the dialog's settings and recent
// texts in the profile, its range, Replace All through the dialog, and the bar that steps
// through the hits, zooms to them and replaces one at a time.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "FindReplaceDialog.h"
#include "TextFixture.h"
#include "arx/AcEdModule.h"
#include "winapi/Profile.h"

using namespace linewright::text;
using namespace texttest;

namespace {

struct FindDialog : TextDrawing {
  static void SetUpTestSuite() {
    TextDrawing::SetUpTestSuite();
    acedRegCmds()->addCommand("TEXT_TEST", "XFINDTEXT", "XFINDTEXT", 0, linewright::CTextTool::FindReplaceText);
  }
  void SetUp() override {
    TextDrawing::SetUp();
    profileFile = dir.string() + ".profile";
    fs::remove(profileFile);
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(profileFile), "Lumora", "cadhost"));
  }
  void TearDown() override {
    arxSetAppProfile(nullptr);
    fs::remove(profileFile);
    TextDrawing::TearDown();
  }
  std::string stored(const char* key) { return arxAppProfile().getString(kFindReplaceSection, key, "<none>"); }
  int storedInt(const char* key) { return arxAppProfile().getInt(kFindReplaceSection, key, -1); }
  double var(const char* name, int i = -1) {
    resbuf rb;
    acedGetVar(name, &rb);
    return i < 0 ? rb.resval.rreal : rb.resval.rpoint[i];
  }
  AcDbExtents extentsOf(const AcDbObjectId& id) {
    AcDbEntity* e = nullptr;
    acdbOpenAcDbEntity(e, id, AcDb::kForRead);
    AcDbExtents x;
    e->getGeomExtents(x);
    e->close();
    return x;
  }
  bool highlighted(const AcDbObjectId& id) {
    AcDbEntity* e = nullptr;
    acdbOpenAcDbEntity(e, id, AcDb::kForRead);
    bool on = e->isHighlighted();
    e->close();
    return on;
  }
  // What the dialog asks for with these texts typed and nothing else chosen.
  static FindCriteria request(const char* find, const char* replace) {
    FindReplaceForm form;
    form.findText = find;
    form.replaceText = replace;
    return form.criteria();
  }
  std::string profileFile;
};

TEST_F(FindDialog, OpensWithDefaultsAndKeepsItsSettingsAndRecentTextsOnlyWhenUsed) {
  open();
  std::string out = run({"XFINDTEXT", "matchCase=1", "取消"});
  for (const char* shown : {"findHeight=3.000", "findWidth=0.75", "replaceHeight=3.000", "replaceWidth=0.75",
                            "findHeightOn=0", "matchCase=0", "blocks=0", "range=全图"})
    EXPECT_TRUE(contains(out, shown)) << shown << out;
  EXPECT_EQ(storedInt("CaseSentivite"), -1);  // Cancel keeps nothing

  run({"XFINDTEXT", "find=abc", "matchCase=1", "findHeightOn=1", "findHeight=2.5", "", ""});
  EXPECT_EQ(storedInt("CaseSentivite"), 1);
  EXPECT_EQ(storedInt("FindTextHeightCtrl"), 1);
  EXPECT_EQ(stored("FindTextHeight"), "2.5");
  EXPECT_EQ(stored("FindTextFactor"), "0.75");
  EXPECT_EQ(storedInt("SearchRange"), 1);
  EXPECT_EQ(stored("FindText Value0"), "abc");
  EXPECT_EQ(stored("FindText Value"), "abc");
  EXPECT_EQ(stored("ReplaceText Value0"), "<none>");  // nothing typed, nothing remembered

  out = run({"XFINDTEXT", "find=AB", "", ""});
  EXPECT_TRUE(contains(out, "matchCase=1")) << out;  // read back when it opens
  EXPECT_TRUE(contains(out, "find=abc")) << out;
  run({"XFINDTEXT", "find=abc", "", ""});
  // Most recent first; the text used again moves up instead of standing twice.
  EXPECT_EQ(stored("FindText Value0"), "abc");
  EXPECT_EQ(stored("FindText Value1"), "AB");
  EXPECT_EQ(stored("FindText Value2"), "<none>");
}

TEST(FindHistory, KeepsTheTenMostRecentTexts) {
  fs::path file = fs::temp_directory_path() / ("find_history_" + std::to_string(::getpid()));
  fs::remove(file);
  arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(file), "Lumora", "cadhost"));
  std::vector<std::string> recent;
  std::string shown;
  for (int i = 0; i < 12; ++i) {
    saveHistory("FindText Value", "LZ-" + std::to_string(i), recent);
    recent = loadHistory("FindText Value", shown);
  }
  saveHistory("FindText Value", "   ", recent);  // blanks are shown but not remembered
  recent = loadHistory("FindText Value", shown);
  ASSERT_EQ(recent.size(), 10u);
  EXPECT_EQ(recent.front(), "LZ-11");
  EXPECT_EQ(recent.back(), "LZ-2");
  EXPECT_EQ(shown, "   ");
  arxSetAppProfile(nullptr);
  fs::remove(file);
}

TEST_F(FindDialog, ASelectionRangeWaitsForAPickAndNeverOpensBlocks) {
  open();
  arxAppProfile().writeInt(kFindReplaceSection, "SearchRange", 0);
  // The window round the first text at the origin and the block reference at (200,0).
  std::string out = run({"XFINDTEXT", "find=abc", "replace=X", "blocks=1", "", "ReplaceAll", "Select",
                         "W -5,-8 215,5", "", "ReplaceAll"});
  EXPECT_TRUE(contains(out, "range=选择集")) << out;
  EXPECT_TRUE(contains(out, "“开始查找(&F)”不可用")) << out;
  EXPECT_TRUE(contains(out, "“全部替换(&A)”不可用")) << out;
  EXPECT_EQ(textOf(mixed), "XX");  // without case: both "abc" and "ABC"
  EXPECT_EQ(textOf(abc), "Abc");     // outside the window
  AcDbObjectIdArray all = collectTexts(&db, criteria(kFindInBlocks, "x"));
  EXPECT_EQ(textOf(all[4]), "ABC");  // the block's own text: a selection set does not open blocks
}

TEST_F(FindDialog, ReplaceAllThroughTheDialogTakesTheChosenOptions) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::map<std::string, std::string> expected;  // entity → its text after
    int replaced;  // texts changed, as the command line says
  } cases[] = {
      {"texts and paragraph texts",
       {"find=b", "replace=x"},
       {{"mixed", "axcAxC"}, {"mtext", "\\A1;AxC"}, {"attdef", "AxC"}, {"dim", "ABC"}, {"block", "ABC"}, {"attribute", "abc"}},
       5},  // abcABC, Abc, AB, the attribute definition, the paragraph text
      {"with dimensions and blocks",
       {"find=b", "replace=x", "dimensions=1", "blocks=1"},
       {{"mixed", "axcAxC"}, {"dim", "AxC"}, {"block", "AxC"}, {"attribute", "axc"}},
       10},  // those 5, the dimension, the block's text and the three references' attributes
      {"case",
       {"find=b", "replace=x", "matchCase=1", "dimensions=1"},
       {{"mixed", "axcABC"}, {"abc", "Axc"}, {"dim", "ABC"}},
       2},
      {"whole string",
       {"find=abc", "replace=立柱", "wholeString=1", "blocks=1"},
       {{"mixed", "abcABC"}, {"abc", "立柱"}, {"attdef", "立柱"}, {"block", "立柱"}, {"attribute", "立柱"}},
       6},  // Abc, the attribute definition, the block's text, three attributes
      // The block's text is met once per reference, and is replaced once.
      {"replacement holding the found text",
       {"find=B", "replace=BB", "matchCase=1", "blocks=1"},
       {{"ab", "ABB"}, {"block", "ABBC"}},
       5},  // abcABC, AB, the attribute definition, the paragraph text, the block's text
      {"height filter", {"find=AB", "replace=GZ", "findHeightOn=1", "findHeight=5"}, {{"ab", "GZ"}, {"mixed", "abcABC"}}, 1},
  };
  open();
  AcDbObjectIdArray all = collectTexts(&db, criteria(kFindInBlocks, "x"));
  std::map<std::string, AcDbObjectId> ids = {{"mixed", mixed}, {"abc", abc}, {"ab", ab}, {"attdef", modelAttdef},
                                             {"mtext", mtext}, {"dim", dim}, {"block", all[4]}, {"attribute", all.back()}};
  std::map<std::string, std::string> before;
  for (const auto& [name, id] : ids) before[name] = textOf(id);
  for (const auto& c : cases) {
    // Each case starts from the dialog's defaults.
    fs::remove(profileFile);
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(profileFile), "Lumora", "cadhost"));
    std::vector<std::string> lines = {"XFINDTEXT"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back("ReplaceAll");
    std::string out = run(lines);
    for (const auto& [name, text] : c.expected) EXPECT_EQ(textOf(ids[name]), text) << c.what << ": " << name << out;
    // It says how many texts it changed (a block's text once, however many references show it).
    EXPECT_TRUE(contains(out, "\n 已替换 " + std::to_string(c.replaced) + " 处")) << c.what << out;
    // One U takes the whole replacement back.
    run({"U"});
    for (const auto& [name, id] : ids) EXPECT_EQ(textOf(id), before[name]) << c.what << ": " << name;
  }
}

TEST_F(FindDialog, TheViewComesBackWhenTheBarIsLeft) {
  open();
  double size = var("VIEWSIZE"), x = var("VIEWCTR", 0), y = var("VIEWCTR", 1);
  run({"XFINDTEXT", "find=abc", "", "Next", "Next"});  // the script ends: the bar is left
  EXPECT_NEAR(var("VIEWSIZE"), size, 1e-9);
  EXPECT_NEAR(var("VIEWCTR", 0), x, 1e-9);
  EXPECT_NEAR(var("VIEWCTR", 1), y, 1e-9);
  EXPECT_FALSE(highlighted(abc));
}

TEST_F(FindDialog, AFindWithoutAHitSaysWhatItLookedFor) {
  open();
  // As typed, though the search itself runs on the upper-cased text.
  std::string out = run({"XFINDTEXT", "find=Lz-9", "", ""});
  EXPECT_TRUE(contains(out, "没有找到待查文字“Lz-9”。")) << out;
  out = run({"XFINDTEXT", "find=abc", "", ""});
  EXPECT_FALSE(contains(out, "没有找到待查文字")) << out;
}

TEST_F(FindDialog, TheBarStepsZoomsReplacesAndWrapsToTheFirstHit) {
  open();
  FindCriteria c = request("abc", "X");
  AcDbObjectIdArray hits = collectTexts(&db, c);
  FilterTexts(c, hits);
  ASSERT_EQ(hits, (AcDbObjectIdArray{mixed, abc, modelAttdef, mtext}));
  CDlg_FindToolbar bar(c, hits);
  auto states = [&] {
    bar.update();
    return std::vector<bool>{bar.isEnabled("Previous"), bar.isEnabled("Next"), bar.isEnabled("Replace"),
                             bar.isEnabled("OK")};
  };
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false, true}));  // nothing in hand yet
  bar.OnNext();
  EXPECT_EQ(states(), (std::vector<bool>{false, true, true, true}));
  EXPECT_TRUE(highlighted(mixed));
  // The view: the text's box with 30 × 2.5 / 2 = 37.5 around it, centred on the box, so at
  // least 2.5 + 75 = 77.5 high.
  AcDbExtents x = extentsOf(mixed);
  EXPECT_NEAR(var("VIEWCTR", 0), (x.minPoint().x + x.maxPoint().x) / 2, 1e-6);
  EXPECT_NEAR(var("VIEWCTR", 1), (x.minPoint().y + x.maxPoint().y) / 2, 1e-6);
  EXPECT_GE(var("VIEWSIZE"), 77.5 - 1e-9);
  bar.OnNext();
  bar.OnNext();
  bar.OnNext();
  EXPECT_EQ(bar.index(), 3);
  EXPECT_FALSE(highlighted(mixed));
  EXPECT_TRUE(highlighted(mtext));
  EXPECT_EQ(states(), (std::vector<bool>{true, false, true, true}));
  bar.OnReplace();  // the last hit: the bar wraps to the first one left
  EXPECT_EQ(textOf(mtext), "\\A1;X");
  EXPECT_FALSE(highlighted(mtext));
  EXPECT_EQ(bar.index(), 0);
  EXPECT_EQ(bar.hits(), (AcDbObjectIdArray{mixed, abc, modelAttdef}));
  EXPECT_TRUE(highlighted(mixed));
  bar.OnNext();
  bar.OnReplace();  // from the middle: the next hit follows
  EXPECT_EQ(textOf(abc), "X");
  EXPECT_EQ(bar.hits(), (AcDbObjectIdArray{mixed, modelAttdef}));
  EXPECT_EQ(bar.index(), 1);
  EXPECT_TRUE(highlighted(modelAttdef));
  bar.OnPrevious();
  EXPECT_EQ(bar.index(), 0);
  EXPECT_TRUE(highlighted(mixed));
  EXPECT_FALSE(highlighted(modelAttdef));
}

TEST_F(FindDialog, TheBarWithOneNoneOrANonTextHit) {
  open();
  FindCriteria c = request("abc", "X");
  {
    CDlg_FindToolbar none(c, {});
    none.update();
    EXPECT_FALSE(none.isEnabled("Previous") || none.isEnabled("Next") || none.isEnabled("Replace"));
    EXPECT_TRUE(none.isEnabled("OK"));
  }
  {
    CDlg_FindToolbar one(c, {abc});
    one.OnNext();
    double cx = var("VIEWCTR", 0), size = var("VIEWSIZE");
    one.OnReplace();
    EXPECT_EQ(textOf(abc), "X");
    EXPECT_TRUE(one.hits().empty());
    EXPECT_NEAR(var("VIEWCTR", 0), cx, 1e-9);  // the view stays on the replaced text
    EXPECT_NEAR(var("VIEWSIZE"), size, 1e-9);
    one.update();
    EXPECT_FALSE(one.isEnabled("Previous") || one.isEnabled("Next") || one.isEnabled("Replace"));
  }
  {
    CDlg_FindToolbar bar(request("abc", ""), {mixed, line});
    bar.OnNext();
    bar.update();
    EXPECT_FALSE(bar.isEnabled("Replace"));  // nothing to replace with
    double cx = var("VIEWCTR", 0);
    bar.OnNext();  // a line: the index moves, the view does not
    EXPECT_EQ(bar.index(), 1);
    EXPECT_NEAR(var("VIEWCTR", 0), cx, 1e-9);
    EXPECT_FALSE(highlighted(mixed));
  }
}

}  // namespace

// The notes of a maker's sheet are multileaders, written by another program (ezdxf, as the host's
// editing tests have them): found and replaced as paragraph texts are, a block multileader by its
// attribute's value, one U taking a replacement back, and the save read back by ezdxf with the
// rest of each note as it was.
TEST_F(FindDialog, MultileaderNotesAreFoundAndReplacedAsParagraphTexts) {
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
  const std::string data = LUMORA_SOURCE_DIR "/platform/arx/tests/data/";
  const auto written = lumora::testing::RunPython(data + "ezdxf_received_drawings.py " + lumora::testing::Quoted(dir));
  ASSERT_TRUE(written.ok()) << written.said();
  const fs::path in = dir / "notes.dxf", out = dir / "notes-saved.dxf";
  AcDbDatabase notes(false);
  ASSERT_EQ(notes.dxfIn(in.c_str()), Acad::eOk);
  acDocManager->adoptDatabase(&notes, in.string());
  ArxEditor::instance().setDatabase(&notes);
  auto saved = [&] {
    EXPECT_EQ(notes.dxfOut(out.c_str()), Acad::eOk);
    std::string lines;
    const auto read = lumora::testing::RunPython(data + "ezdxf_facts.py " + lumora::testing::Quoted(out));
    EXPECT_TRUE(read.ok()) << read.said();
    std::istringstream facts(read.out);
    for (std::string l; std::getline(facts, l);)
      if (l.rfind("MULTILEADER", 0) == 0 || l.rfind("errors", 0) == 0) lines += l + "\n";
    return lines;
  };

  FindCriteria c = request("b", "C");
  AcDbObjectIdArray hits = collectTexts(&notes, c);
  FilterTexts(c, hits);
  ASSERT_EQ(hits.size(), 1u);  // the text's "DETAIL "B""; "\A1;" and the paragraph text hold none
  {
    // The bar zooms to a text multileader by its text: the view is on the text's box.
    CDlg_FindToolbar bar(c, hits);
    bar.OnNext();
    EXPECT_TRUE(highlighted(hits[0]));
    AcDbExtents box;
    ASSERT_EQ(multileaderText(AcDbEntity::cast(notes.peek(hits[0].handle())))->getGeomExtents(box), Acad::eOk);
    EXPECT_NEAR(var("VIEWCTR", 0), (box.minPoint().x + box.maxPoint().x) / 2, 1e-6);
    EXPECT_NEAR(var("VIEWCTR", 1), (box.minPoint().y + box.maxPoint().y) / 2, 1e-6);
    EXPECT_GE(var("VIEWSIZE"), 2.5 * 30 - 1e-9);
  }
  EXPECT_TRUE(contains(run({"XFINDTEXT", "find=b", "replace=C", "ReplaceAll"}), "已替换 1 处"));
  EXPECT_TRUE(contains(run({"XFINDTEXT", "find=3", "replace=4", "ReplaceAll"}), "已替换 1 处"));
  EXPECT_EQ(saved(), "MULTILEADER 0 '\\A1;DETAIL \"C\"' h=2.5000 style=Standard\nMULTILEADER 0 attribs=4\nerrors 0\n");
  run({"U"});
  EXPECT_EQ(saved(), "MULTILEADER 0 '\\A1;DETAIL \"C\"' h=2.5000 style=Standard\nMULTILEADER 0 attribs=3\nerrors 0\n");

  // A whole-string search of the text takes its codes, as a paragraph text's does.
  FindCriteria whole = request("DETAIL \"C\"", "");
  whole.options |= kWholeString;
  EXPECT_FALSE(matches(AcDbEntity::cast(notes.peek(hits[0].handle())), whole));
  whole.setTexts("\\A1;DETAIL \"C\"", "");
  EXPECT_TRUE(matches(AcDbEntity::cast(notes.peek(hits[0].handle())), whole));
  acDocManager->closeAll();
  ArxEditor::instance().setDatabase(nullptr);
}
