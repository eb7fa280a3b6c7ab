// The multi-line text editor without a window: its field and button rules, the lines it writes,
// and RICHEDIT / MRICHEDIT run from host scripts on a drawing (the editor is then the module
// dialog a script answers, its field TEXT the coded lines separated by "\P").
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "LineKit.h"
#include "ReditCommand.h"
#include "ReditForm.h"
#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "winapi/Profile.h"

namespace fs = std::filesystem;
using namespace linewright::text;

namespace {

// ---- the rules of the fields and buttons ----

TEST(ReditRules, FormatButtonsExcludeEachOtherAndSayWhatChanges) {
  using B = FormatButton;
  using C = FormatChange;
  struct Case {
    const char* what;
    FormatState before;  // with the pressed button already toggled, as the tool bar does it
    B pressed;
    FormatState after;
    std::vector<C> changes;
  } cases[] = {
      {"superscript over larger: larger off, default height", {.superscript = true, .larger = true}, B::Superscript,
       {.superscript = true}, {{C::Height, 0}, {C::Superscript, 1}}},
      {"smaller over subscript: subscript switched off", {.subscript = true, .smaller = true}, B::Smaller,
       {.smaller = true}, {{C::Subscript, 0}, {C::Height, -1}}},
      {"subscript over superscript", {.superscript = true, .subscript = true}, B::Subscript, {.subscript = true},
       {{C::Superscript, 0}, {C::Subscript, 1}}},
      {"larger over smaller: the new height replaces it", {.larger = true, .smaller = true}, B::Larger,
       {.larger = true}, {{C::Height, 1}}},
      {"larger released", {}, B::Larger, {}, {{C::Height, 0}}},
      {"underline is independent", {.superscript = true, .underline = true}, B::Underline,
       {.superscript = true, .underline = true}, {{C::Underline, 1}}},
  };
  for (auto c : cases) {
    EXPECT_EQ(pressFormatButton(c.before, c.pressed), c.changes) << c.what;
    EXPECT_EQ(c.before, c.after) << c.what;
  }
  // The tool bar follows the selection: at most one of the four, smaller first.
  RichChar x;
  x.height = HeightClass::Smaller;
  x.superscript = true;  // raised: not "smaller"
  x.underline = true;
  EXPECT_EQ(buttonsFor(x), (FormatState{.superscript = true, .underline = true}));
  x.superscript = false;
  EXPECT_EQ(buttonsFor(x), (FormatState{.underline = true, .smaller = true}));
}

TEST(ReditRules, FieldsTakeTypedValuesOrResetThem) {
  int n = 40;
  EXPECT_FALSE(ReditForm::perLineWhileTyping("250", n));  // reset
  EXPECT_TRUE(ReditForm::perLineWhileTyping("120", n));
  EXPECT_EQ(n, 120);
  std::string message;
  EXPECT_FALSE(ReditForm::perLineOnLeave("0", n, &message));
  EXPECT_EQ(message, "每行字符总数应在1~200之间!");
  message.clear();
  EXPECT_FALSE(ReditForm::perLineOnLeave("", n, &message));  // emptied: reset silently
  EXPECT_EQ(message, "");
  EXPECT_TRUE(ReditForm::perLineOnLeave("200", n, &message));
  EXPECT_EQ(n, 200);
  for (const char* ok : {"0.5", "12", "3."}) EXPECT_TRUE(ReditForm::heightWhileTyping(ok)) << ok;
  for (const char* bad : {"1.2.3", "1a", "-1"}) EXPECT_FALSE(ReditForm::heightWhileTyping(bad)) << bad;
}

TEST(ReditRules, ParagraphsWrapAtTheCharactersPerLineAfterTheirLastBlank) {
  auto texts = [](const std::vector<RichLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(LineToCodes(l));
    return out;
  };
  EXPECT_EQ(texts(wrapLine(readCodedLine("abcdef ghij"), 8)), (std::vector<std::string>{"abcdef ", "ghij"}));
  EXPECT_EQ(texts(wrapLine(readCodedLine("abcdefghij"), 4)), (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // A Chinese character takes two of the columns.
  EXPECT_EQ(texts(wrapLine(readCodedLine("玻璃幕墙立柱"), 5)), (std::vector<std::string>{"玻璃", "幕墙", "立柱"}));
  // A run of format carried into the next line starts it again there.
  EXPECT_EQ(texts(wrapLine(readCodedLine("%%uabcdef"), 3)), (std::vector<std::string>{"%%uabc", "%%udef"}));
  EXPECT_TRUE(codedOutput({RichLine()}, 40).empty());  // an editor holding nothing
  EXPECT_EQ(codedOutput({RichLine(), readCodedLine("a")}, 40), (std::vector<std::string>{"", "a"}));
}

TEST(ReditRules, FindNextWrapsAndHonoursCaseAndWholeWords) {
  const std::u32string text = U"Glass glass-pane glassy";
  EditorSearch s;
  EXPECT_EQ(s.find(text, U"GLASS", 1, long(text.size())), 6);
  s.matchCase = true;
  EXPECT_EQ(s.find(text, U"GLASS", 0, long(text.size())), -1);
  s.matchCase = false;
  s.wholeWord = true;
  EXPECT_EQ(s.find(text, U"glass", 7, long(text.size())), -1);  // "glassy" is no whole word
  // The only occurrence already selected: find next wraps to the start and selects it again.
  const std::u32string one = U"立柱 横梁";
  EditorSearch plain;
  EXPECT_EQ(findNext(plain, one, U"横梁", 3, 5), 3);
  EXPECT_EQ(findNext(plain, one, U"立柱", 3, 3), 0);
  EXPECT_EQ(findNext(plain, one, U"面板", 0, 0), -1);
}

// ---- commands on a drawing ----

struct Redit : ::testing::Test {
  fs::path profile = fs::temp_directory_path() / ("redit_test_" + std::to_string(::getpid()) + ".reg");
  AcDbDatabase db;

  static void SetUpTestSuite() {
    acedRegCmds()->addCommand("REDIT_TEST", "RICHEDIT", "FEDIT", 0, linewright::cmdRichEdit);
    acedRegCmds()->addCommand("REDIT_TEST", "MRICHEDIT", "MFEDIT", 0, linewright::cmdMultiRichEdit);
  }
  static void TearDownTestSuite() { acedRegCmds()->removeGroup("REDIT_TEST"); }
  void SetUp() override {
    fs::remove(profile);
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(profile), "Lumora", "cadhost"));
    acDocManager->adoptDatabase(&db, "redit.dxf");
    ArxEditor::instance().setDatabase(&db);
    LWRAPI::CreateLayer("TEXT", "CONTINUOUS", 7, 0, 0);
  }
  void TearDown() override {
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
    arxSetAppProfile(nullptr);
    fs::remove(profile);
  }
  std::string run(const std::vector<std::string>& lines) {
    ArxEditor& ed = ArxEditor::instance();
    ed.clearTranscript();
    ed.queueAnswers(lines);
    ed.runScript();
    return ed.transcript();
  }
  std::vector<AcDbObjectId> texts() {
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    std::vector<AcDbObjectId> out;
    for (const auto& id : ms->entityIds()) {
      AcDbEntity* e = nullptr;
      if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
      if (AcDbText::cast(e)) out.push_back(id);
      e->close();
    }
    ms->close();
    return out;
  }
  struct TextInfo {
    std::string text, layer, style;
    AcGePoint3d position;
    double height = 0, rotation = 0;
    AcGePoint3d boxLow, boxHigh;  // relative to the position
  };
  TextInfo info(const AcDbObjectId& id) {
    TextInfo i;
    AcDbText* t = nullptr;
    if (acdbOpenObject(t, id, AcDb::kForRead) != Acad::eOk) return i;
    i.text = t->textString();
    i.layer = t->layer();
    i.style = LWRAPI::GetStyleNameFromID(t->textStyle());
    i.position = t->position();
    i.height = t->height();
    i.rotation = t->rotation();
    t->close();
    LWRAPI::GetTextBox(id, i.boxLow, i.boxHigh);
    return i;
  }
  // Editor groups by name: name -> members.
  std::map<std::string, std::vector<AcDbObjectId>> groups() {
    std::map<std::string, std::vector<AcDbObjectId>> out;
    AcDbDictionary* dict = nullptr;
    db.getGroupDictionary(dict, AcDb::kForRead);
    AcDbDictionaryIterator* it = dict->newIterator();
    for (; !it->done(); it->next()) {
      AcDbGroup* g = nullptr;
      if (acdbOpenObject(g, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
      AcDbObjectIdArray ids;
      g->allEntityIds(ids);
      EXPECT_EQ(std::string(g->description()), kReditGroupDescription);
      EXPECT_FALSE(g->isSelectable());
      out[it->name()] = std::vector<AcDbObjectId>(ids.begin(), ids.end());
      g->close();
    }
    delete it;
    dict->close();
    return out;
  }
  AcDbObjectId addText(const char* s, const AcGePoint3d& at, double rotation = 0, double height = 2.5) {
    auto* t = new AcDbText(at, s, db.textstyle(), height, rotation);
    AcDbObjectId id;
    LWRAPI::AddToMSpace(t, id);
    t->close();
    return id;
  }
  static std::string at(const AcGePoint3d& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  // A point inside a text's box, for picking it.
  std::string inside(const AcDbObjectId& id) {
    TextInfo i = info(id);
    return at(i.position + AcGeVector3d(0.5, 0.3 * i.height, 0).rotateBy(i.rotation, AcGeVector3d::kZAxis));
  }
};

TEST_F(Redit, NewTextsAreLaidOutUnderEachOtherDraggedAndGrouped) {
  // Profile height 2.5; the middle line empty.
  arxAppProfile().writeString(kReditSection, kReditHeightKey, "2.5");
  const std::string out = run({"RICHEDIT", "TEXT=立柱%%c20\\P\\P横梁 Q235B", "", "100,50"});
  ASSERT_NE(out.find("HEIGHT=2.5"), std::string::npos) << out;
  EXPECT_NE(out.find("STYLE=qunstyle"), std::string::npos) << out;  // made when missing, chosen first
  EXPECT_NE(out.find("SPACING=0.67倍字高"), std::string::npos) << out;
  auto ids = texts();
  ASSERT_EQ(ids.size(), 2u) << out;  // the empty line writes nothing
  auto g = groups();
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g.begin()->first, "LUMORA_VOSK_REDIT_TEXT_1000_1");
  EXPECT_EQ(g.begin()->second, ids);  // top line first
  TextInfo a = info(ids[0]), b = info(ids[1]);
  EXPECT_EQ(a.text, "立柱%%c20");
  EXPECT_EQ(b.text, "横梁 Q235B");
  for (const auto& t : {a, b}) {
    EXPECT_EQ(t.layer, "TEXT");
    EXPECT_EQ(t.style, "qunstyle");
    EXPECT_DOUBLE_EQ(t.height, 2.5);
    EXPECT_DOUBLE_EQ(t.position.x, 100);
  }
  // By hand: the first line's box top lies at the picked point (the drag's base is the top of
  // that box); the third line's box top lies two line rooms below it, a room being the first
  // box's height h plus the gap 0.67·h (the empty line takes one room).
  const double h = a.boxHigh.y - a.boxLow.y;
  ASSERT_GT(h, 0);
  EXPECT_NEAR(a.position.y + a.boxHigh.y, 50, 1e-9);
  EXPECT_NEAR(b.position.y + b.boxHigh.y, 50 - 2 * 1.67 * h, 1e-9);
  // The height used is remembered for the next new texts.
  EXPECT_EQ(arxAppProfile().getString(kReditSection, kReditHeightKey, ""), "2.5000");

  // The next group takes _2; once _1 is gone, the next takes _1 again.
  run({"RICHEDIT", "TEXT=第二组", "", "0,0"});
  EXPECT_EQ(groups().count("LUMORA_VOSK_REDIT_TEXT_1000_2"), 1u);
  AcDbObjectIdArray first(ids.begin(), ids.end());
  LWRAPI::DeleteObjectIdArr(first);  // an empty group is dropped when names are looked at
  run({"RICHEDIT", "TEXT=第三组", "", "0,-50"});
  EXPECT_EQ(groups().count("LUMORA_VOSK_REDIT_TEXT_1000_1"), 1u);

  // A line of blanks after the first is a text of blanks.
  run({"RICHEDIT", "TEXT=上\\P   \\P下", "", "0,-100"});
  EXPECT_EQ(info(texts()[texts().size() - 2]).text, "   ");
}

TEST_F(Redit, NothingIsWrittenForBlankLinesACancelledDragOrARefusedHeight) {
  arxAppProfile().writeString(kReditSection, kReditHeightKey, "abc");  // not a number: 3.0
  std::string out = run({"RICHEDIT", "TEXT=  \\P ", ""});
  EXPECT_NE(out.find("HEIGHT=3"), std::string::npos) << out;
  EXPECT_EQ(out.find("文本插入点"), std::string::npos) << out;  // no drag
  out = run({"RICHEDIT", "TEXT=幕墙", "", "*cancel*"});
  EXPECT_NE(out.find("文本插入点"), std::string::npos) << out;
  // The S keyword takes a new base point and the drag goes on; cancelled, all is erased.
  out = run({"RICHEDIT", "TEXT=幕墙\\P面板", "", "S", "*cancel*"});
  EXPECT_NE(out.find("新的基点"), std::string::npos) << out;
  // A height of 0: the range message, the dialog stays open, then cancelled.
  out = run({"RICHEDIT", "HEIGHT=0", "TEXT=幕墙", "", "*cancel*"});
  EXPECT_NE(out.find("请输入一个介于 0.1 和 1000000 之间的数"), std::string::npos) << out;
  EXPECT_TRUE(texts().empty());
  EXPECT_TRUE(groups().empty());
  // OK remembered the height even though nothing was written.
  EXPECT_EQ(arxAppProfile().getString(kReditSection, kReditHeightKey, ""), "3.0000");
}

TEST_F(Redit, EditingAGroupRewritesItsMembersInPlace) {
  run({"RICHEDIT", "HEIGHT=3", "TEXT=一\\P二\\P三", "", "0,0"});
  auto ids = texts();
  ASSERT_EQ(ids.size(), 3u);
  // Picking any text of the group opens the group's lines.
  std::string out = run({"MRICHEDIT", inside(ids[1]), "TEXT=甲", ""});
  EXPECT_NE(out.find("TEXT=一\\P二\\P三"), std::string::npos) << out;
  EXPECT_NE(out.find("PERLINE=200"), std::string::npos) << out;
  auto left = texts();
  ASSERT_EQ(left.size(), 1u);  // the other two erased
  EXPECT_EQ(left[0], ids[0]);
  EXPECT_EQ(info(ids[0]).text, "甲");
  EXPECT_EQ(groups().begin()->second, std::vector<AcDbObjectId>{ids[0]});

  // Up to three lines: each new text is cloned from the last one, a pitch (1 + 0.67)·3 = 5.01
  // further down.
  const AcGePoint3d top = info(ids[0]).position;
  run({"MRICHEDIT", inside(ids[0]), "TEXT=甲\\P乙\\P丙", ""});
  auto now = texts();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(groups().begin()->second, now);
  for (int i = 1; i < 3; ++i) {
    EXPECT_NEAR(info(now[i]).position.y, top.y - 5.01 * i, 1e-9);
    EXPECT_NEAR(info(now[i]).position.x, top.x, 1e-9);
  }
  EXPECT_EQ(info(now[2]).text, "丙");

  // Emptied: the group goes, its texts stay.
  run({"MRICHEDIT", inside(now[0]), "TEXT=", ""});
  EXPECT_TRUE(groups().empty());
  EXPECT_EQ(texts().size(), 3u);
}

TEST_F(Redit, ASingleTextIsReplacedByAGroupInItsOwnDirection) {
  // A text turned a quarter: "down" in its own axes is +X.
  AcDbObjectId t = addText("原文字", {10, 10, 0}, M_PI / 2, 2);
  std::string out = run({"MRICHEDIT", inside(t), "TEXT=第一行\\P第二行", ""});
  EXPECT_NE(out.find("TEXT=原文字"), std::string::npos) << out;
  EXPECT_NE(out.find("HEIGHT=2"), std::string::npos) << out;
  auto ids = texts();
  ASSERT_EQ(ids.size(), 2u);
  TextInfo a = info(ids[0]), b = info(ids[1]);
  EXPECT_EQ(a.text, "第一行");
  EXPECT_NEAR(a.rotation, M_PI / 2, 1e-12);
  EXPECT_NEAR(b.rotation, M_PI / 2, 1e-12);
  // Pitch (1 + 0.67)·2 = 3.34 across the text's direction.
  EXPECT_NEAR(b.position.x - a.position.x, 3.34, 1e-9);
  EXPECT_NEAR(b.position.y - a.position.y, 0, 1e-9);
  EXPECT_EQ(groups().begin()->second, ids);

  // A single text emptied is erased, no group made.
  AcDbObjectId lone = addText("单独", {100, 100, 0});
  run({"MRICHEDIT", inside(lone), "TEXT=", ""});
  EXPECT_EQ(texts().size(), 2u);
  EXPECT_EQ(groups().size(), 1u);
}

TEST_F(Redit, AnElevationMarksTextIsEditedAsASingleText) {
  AcDbObjectId t = addText("±0.000", {0, 0, 0});
  AcDbObjectId gid;
  LWRAPI::CreateGroup(kReditGroupDescription, "LUMORA_VOSK_ELEV_TEXT_1000_1", t, gid, 0);
  run({"MRICHEDIT", inside(t), "TEXT=%%p0.000", ""});
  auto ids = texts();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_NE(ids[0], t);  // the picked text is gone
  EXPECT_EQ(info(ids[0]).text, "%%p0.000");
  EXPECT_EQ(groups().count("LUMORA_VOSK_REDIT_TEXT_1000_1"), 1u);
}

// Text codes written by the editor and read back by it come back unchanged.
TEST_F(Redit, CodedTextsSurviveEditorDrawingEditor) {
  LWRAPI::CreateTextStyle("HZ", "txt.shx", "gbcbig.shx", 0, 0, 0.8, 0, 0);  // a big-font style
  const char* cases[] = {"%%c12@150", "45%%d", "%%p0.5", "上%%u下划线%%u文字", "%%o上划线%%o文字", "100%%%",
                         "玻璃幕墙立柱", "%%130%%131%%132%%133", "H%%1422%%143O", "%%145小%%144正常%%144大"};
  for (const char* c : cases) {
    for (const char* style : {"qunstyle", "HZ"}) {
      run({"RICHEDIT", std::string("STYLE=") + style, std::string("TEXT=") + c, "", "0,0"});
      auto ids = texts();
      ASSERT_FALSE(ids.empty()) << c;
      EXPECT_EQ(info(ids.back()).text, c) << c;
      EXPECT_EQ(info(ids.back()).style, style);
      const std::string out = run({"MRICHEDIT", inside(ids.back()), "*cancel*"});
      EXPECT_NE(out.find(std::string("TEXT=") + c + "  ("), std::string::npos) << c << out;
      EXPECT_NE(out.find(std::string("STYLE=") + style), std::string::npos) << out;
      AcDbObjectIdArray written(ids.begin(), ids.end());
      LWRAPI::DeleteObjectIdArr(written);
    }
  }
}

}  // namespace
