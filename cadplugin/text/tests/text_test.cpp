// Text tools: the percent codes read into the editor and written back, find and replace over a
// drawing read from a DXF file, and the alignment and height commands run from host scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "FindReplaceForm.h"
#include "TextCodes.h"
#include "TextSearch.h"
#include "LineKit.h"
#include "TextTool.h"
#include "ZoomText.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "TextFixture.h"

namespace fs = std::filesystem;
using namespace linewright::text;
using namespace texttest;

namespace {

// ---- percent codes ----

std::string plain(const RichLine& line) {
  std::string s;
  for (const auto& c : line) s += c.ch;
  return s;
}

TEST(TextCodes, CodedTextsSurviveTheEditorUnchangedOrInTheirWrittenForm) {
  struct Case {
    const char* coded;
    const char* written;  // what the editor writes back
  } cases[] = {
      {"ab%%ucd%%uef", "ab%%ucd%%uef"},
      {"%%145x%%144%%140y", "%%145x%%144%%140y"},
      {"%%144大%%145字", "%%144大%%145字"},
      {"H%%1422%%143O", "H%%1422%%143O"},
      {"%%c20@200 %%p0.5 45%%d", "%%c20@200 %%p0.5 45%%d"},
      {"%%130%%131%%132%%133", "%%130%%131%%132%%133"},
      {"上%%o横线%%o下", "上%%o横线%%o下"},  // the overline is kept, not lost
      {"%%o全行上划线", "%%o全行上划线"},
      {"50%%%", "50%%%"},
      {"5%", "5%%%"},
      {"%%P%%D%%C%%U下%%O", "%%p%%d%%c%%u下"},  // a switch with nothing after it is dropped
      {"%%176", "176"},  // a code of the host this editor does not know: its digits stay
      {"%%1", "1"},
      {"%%12", "12"},
      {"%", "%%%"},
      {"幕墙立柱 Q235B", "幕墙立柱 Q235B"},
      {"", ""},
  };
  for (const auto& c : cases) {
    RichLine line = readCodedLine(c.coded);
    EXPECT_EQ(LineToCodes(line), c.written) << c.coded;
    EXPECT_EQ(LineToCodes(readCodedLine(c.written)), c.written) << c.written;
  }
}

TEST(TextCodes, ReadingGivesTheFormatsAndSymbolsTheEditorShows) {
  RichLine u = readCodedLine("ab%%ucd%%uef");
  ASSERT_EQ(plain(u), "abcdef");
  for (size_t i = 0; i < u.size(); ++i) EXPECT_EQ(u[i].underline, i == 2 || i == 3) << i;

  RichLine h = readCodedLine("%%145x%%144%%140y");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].height, HeightClass::Smaller);
  EXPECT_EQ(h[1].height, HeightClass::Normal);
  EXPECT_TRUE(h[1].superscript);

  RichLine s = readCodedLine("%%p%%P%%d%%c%%130%%131%%132%%133");
  EXPECT_EQ(plain(s), "%%&'!\"#$");
  for (const auto& c : s) EXPECT_TRUE(c.symbol);
  RichLine pct = readCodedLine("50%%%");
  EXPECT_EQ(plain(pct), "50%");
  EXPECT_FALSE(pct.back().symbol);

  EXPECT_EQ(plain(readCodedLine("a\tb")), "a\u3000\u3000\u3000\u3000b");
  RichLine o = readCodedLine("a%%ob");
  EXPECT_FALSE(o[0].overline);
  EXPECT_TRUE(o[1].overline);

  // A line ending underlined does not carry into the next.
  auto lines = readCodedLines({"%%u下划线", "普通"});
  EXPECT_TRUE(lines[0].back().underline);
  EXPECT_FALSE(lines[1].front().underline);
}

// Typed, a control code is written as typed; percent signs read as such ("%%%") stay such, also
// where they spell a code, and so does a code split by a change of format.
TEST(TextCodes, ATypedControlCodeIsWrittenAsTyped) {
  auto typed = [](const std::string& s) {
    RichLine line;
    for (char ch : s) line.push_back(RichChar{std::string(1, ch)});
    return line;
  };
  EXPECT_EQ(LineToCodes(typed("%%c12")), "%%c12");
  EXPECT_EQ(LineToCodes(typed("45%%D %%p0.5 %%%")), "45%%D %%p0.5 %%%");
  EXPECT_EQ(LineToCodes(typed("%%130 %%u")), "%%130 %%u");
  EXPECT_EQ(LineToCodes(typed("50% %%x")), "50%%% %%%%%%x");
  EXPECT_EQ(LineToCodes(readCodedLine("%%%%%%c12")), "%%%%%%c12");
  RichLine split = typed("%%c");
  split[2].underline = true;
  EXPECT_EQ(LineToCodes(split), "%%%%%%%%uc");
}

TEST(TextCodes, WritingTurnsTabsAndSymbolFaceCharactersIntoCodes) {
  RichLine line;
  auto add = [&](const char* ch, bool symbol) {
    RichChar c;
    c.ch = ch;
    c.symbol = symbol;
    line.push_back(c);
  };
  add("\t", false);
  add("%", true);
  add("(", true);  // outside the symbol font's codes: as typed
  add("%", false);
  EXPECT_EQ(LineToCodes(line), "        %%p(%%%");
  EXPECT_EQ(LineToCodes({}), "");
}

// ---- find and replace ----

TEST(TextReplace, CaseInsensitiveReplacementKeepsTheCaseOfTheRest) {
  struct Case {
    const char* text;
    const char* find;
    const char* replace;
    const char* result;
  } cases[] = {
      {"abcABC", "b", "x", "axcAxC"},
      {"立柱LZ-1 lz-2", "lz", "GZ", "立柱GZ-1 GZ-2"},
      {"aaaa", "aa", "a", "aa"},
      {"abc", "", "x", "abc"},
      {"Abc", "abc", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceNoCase(c.text, c.find, c.replace), c.result) << c.text;
}


TEST_F(TextDrawing, CollectionListsKindsInOrderAndABlockOncePerReference) {
  open();
  AcDbObjectIdArray plainKinds = collectTexts(&db, criteria(kFindDimension, "x"));
  EXPECT_EQ(plainKinds, (AcDbObjectIdArray{mixed, abc, ab, modelAttdef, mtext, dim}));
  // With blocks: the block's text three times (its attribute definition never), then the three
  // attributes of the references.
  AcDbObjectIdArray all = collectTexts(&db, criteria(kFindDimension | kFindInBlocks, "x"));
  ASSERT_EQ(all.size(), 12u);
  // Texts first (the model's four, then the block's text once per reference), then the rest.
  EXPECT_EQ(all[4], all[5]);
  EXPECT_EQ(all[5], all[6]);
  EXPECT_EQ(all[7], mtext);
  EXPECT_EQ(all[8], dim);
  for (size_t i = 9; i < 12; ++i) EXPECT_EQ(textOf(all[i]), "abc");
  EXPECT_EQ(collectTexts(&db, criteria(0, "x")).size(), 5u);  // no dimensions unless asked
}

TEST_F(TextDrawing, MatchTestFollowsCaseWholeStringAndFilters) {
  open();
  struct Case {
    const char* what;
    unsigned options;
    const char* find;
    double height;
    AcDbObjectIdArray expected;
  } cases[] = {
      {"substring, any case", kFindDimension, " abc ", 0, {mixed, abc, modelAttdef, mtext, dim}},
      {"whole string needs the codes", kFindDimension | kWholeString, "abc", 0, {abc, modelAttdef, dim}},
      {"whole string with codes", kWholeString, "\\a1;abc", 0, {mtext}},
      {"case-sensitive", kMatchCase, "ab", 0, {mixed}},
      {"exact height", kFilterHeight, "abc", 2.5, {mixed, modelAttdef, mtext}},
  };
  for (const auto& c : cases) {
    FindCriteria fc = criteria(c.options, c.find);
    fc.findHeight = c.height;
    AcDbObjectIdArray ids = collectTexts(&db, fc);
    EXPECT_EQ(FilterTexts(fc, ids), int(c.expected.size())) << c.what;
    EXPECT_EQ(ids, c.expected) << c.what;
  }
}

TEST_F(TextDrawing, ReplaceAllChangesOnlyMatchesAndOneUndoTakesItBack) {
  open();
  acedRegCmds()->addCommand("TEXT_TEST", "REPLACEB", "REPLACEB", 0, [] {
    FindCriteria c;
    c.options = kFindText | kFindMText | kFindDimension | kFindInBlocks;
    c.setTexts("b", "x");
    ReplaceAllTexts(acdbCurDwg(), c);
  });
  resbuf echo{};
  echo.restype = RTSHORT;
  echo.resval.rint = 1;
  acedSetVar("CMDECHO", &echo);
  run({"REPLACEB"});
  acedRegCmds()->removeCmd("TEXT_TEST", "REPLACEB");
  EXPECT_EQ(textOf(mixed), "axcAxC");
  EXPECT_EQ(textOf(ab), "Ax");
  EXPECT_EQ(textOf(modelAttdef), "AxC");  // the tag
  EXPECT_EQ(textOf(mtext), "\\A1;AxC");
  EXPECT_EQ(textOf(dim), "AxC");
  AcDbObjectIdArray all = collectTexts(&db, criteria(kFindInBlocks, "x"));
  EXPECT_EQ(textOf(all[5]), "AxC");   // the block's text, changed once
  EXPECT_EQ(textOf(all.back()), "axc");
  resbuf after{};
  acedGetVar("CMDECHO", &after);
  EXPECT_EQ(after.resval.rint, 1);

  // The saved drawing is sound for another reader.
  fs::path saved = dir / "replaced.dxf";
  ASSERT_EQ(db.dxfOut(saved.c_str()), Acad::eOk);
  lumora::testing::OutsideChecks outside;
  if (outside.pythonModule("ezdxf")) {
    const auto audit =
        lumora::testing::RunPython(LUMORA_SOURCE_DIR "/platform/arx/tests/data/ezdxf_audit.py " + saved.string());
    EXPECT_TRUE(audit.ok()) << audit.said();
    EXPECT_TRUE(contains(audit.out, "errors 0")) << audit.said();
    EXPECT_TRUE(contains(audit.out, "TEXT 3")) << audit.said();
  }

  run({"U"});
  EXPECT_EQ(textOf(mixed), "abcABC");
  EXPECT_EQ(textOf(dim), "ABC");
  EXPECT_EQ(textOf(all[5]), "ABC");
  EXPECT_EQ(textOf(all.back()), "abc");
}

TEST_F(TextDrawing, CaseSensitiveAndWholeStringReplacementsAndSetters) {
  open();
  FindCriteria exact = criteria(kMatchCase | kSetHeight, "bc", "BC");
  exact.replaceHeight = 3.5;
  ReplaceAllTexts(&db, exact);
  EXPECT_EQ(textOf(mixed), "aBCABC");
  EXPECT_EQ(value(mixed, &AcDbText::height), 3.5);
  EXPECT_EQ(textOf(abc), "ABC");
  EXPECT_EQ(value(ab, &AcDbText::height), 5.0);  // "AB" holds no "bc": untouched
  FindCriteria whole = criteria(kWholeString, "abc", "立柱");
  ReplaceAllTexts(&db, whole);
  EXPECT_EQ(textOf(abc), "立柱");
  EXPECT_EQ(textOf(modelAttdef), "立柱");
  EXPECT_EQ(textOf(mixed), "aBCABC");
  EXPECT_EQ(textOf(mtext), "\\A1;ABC");
}

TEST_F(TextDrawing, ReplacingInADimensionSetsItsOwnTextHeightAndStyle) {
  open();
  LWRAPI::CreateTextStyle("HZ", "txt.shx", "", 0, 0, 1, 0, 0);
  AcDbObjectId hz;
  ASSERT_EQ(LWRAPI::GetTextStyleID("HZ", hz), 1);

  FindCriteria c = criteria(kFindDimension | kSetHeight | kSetStyle, "bc", "xy");
  c.replaceHeight = 3.5;
  c.replaceStyle = hz;
  ReplaceAllTexts(&db, c);
  EXPECT_EQ(textOf(dim), "Axy");
  AcDbDimension* d = nullptr;
  ASSERT_EQ(acdbOpenObject(d, dim, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(d->dimtxt(), 3.5);
  EXPECT_EQ(d->dimtxsty(), hz);
  d->close();
  // Searched again by height and style, the dimension is found by its own values (with the
  // texts that were replaced alongside it), not its style's.
  FindCriteria again = criteria(kFindDimension | kFilterHeight | kFilterStyle, "xy");
  again.findHeight = 3.5;
  again.findStyle = hz;
  AcDbObjectIdArray ids = collectTexts(&db, again);
  FilterTexts(again, ids);
  EXPECT_EQ(ids, (AcDbObjectIdArray{mixed, abc, modelAttdef, mtext, dim}));
}

TEST_F(TextDrawing, ASelectionSetIsSearchedWithoutTheInsideOfBlocks) {
  open();
  ads_name ss;
  ASSERT_EQ(acedSSGet("X", nullptr, nullptr, nullptr, ss), RTNORM);
  AcDbObjectIdArray ids = collectTexts(ss, criteria(kFindDimension | kFindInBlocks, "x"));
  EXPECT_EQ(ids, (AcDbObjectIdArray{mixed, abc, ab, modelAttdef, mtext, dim}));
}

// ---- PARATEXT and SAMEHEIGHT ----

TEST_F(TextDrawing, ParaTextTurnsTheTextAlongTheLineOrAngleAndDragsItByItsBox) {
  open();
  const double pi = M_PI;
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    double rotation;
  } cases[] = {
      {"Enter: horizontal", {"PARATEXT", "0.5,0.5", "", "100,100"}, 0},
      {"line drawn up-right", {"PARATEXT", "0.5,0.5", "505,5", "100,100"}, pi / 4},
      {"line drawn down-left", {"PARATEXT", "0.5,0.5", "495,95", "100,100"}, 5 * pi / 4},
      {"circle: tangent at the top", {"PARATEXT", "0.5,0.5", "600,10", "100,100"}, pi},
      {"typed angle", {"PARATEXT", "0.5,0.5", "A", "30", "100,100"}, pi / 6},
  };
  for (const auto& c : cases) {
    std::vector<std::string> answers = c.answers;
    answers[1] = centreOf(mixed);  // the text is picked where the last drag left it
    run(answers);
    EXPECT_NEAR(value(mixed, &AcDbText::rotation), c.rotation, 1e-6) << c.what;
  }
  // Horizontal again, dragged to (100,100): the box's lower edge lies a third of the box's
  // height above the picked point.
  run({"PARATEXT", centreOf(mixed), "", "100,100"});
  std::vector<AcGePoint3d> box;
  ASSERT_EQ(LWRAPI::GetTextBox(mixed, box), Acad::eOk);
  double boxHeight = box[3].y - box[0].y;
  EXPECT_NEAR(box[0].x, 100, 1e-9);
  EXPECT_NEAR(box[0].y - 100, boxHeight / 3, 1e-9);

  std::string out = run({"PARATEXT", centreOf(mixed), "0,10.5", "*cancel*"});
  EXPECT_TRUE(contains(out, "*所选不是线类型*")) << out;
}

TEST_F(TextDrawing, CancellingTheDragLeavesTheTextAsItWas) {
  open();
  AcGePoint3d before = value(mixed, &AcDbText::position);
  run({"PARATEXT", "0.5,0.5", "505,5", "*cancel*"});
  EXPECT_EQ(value(mixed, &AcDbText::rotation), 0);
  EXPECT_TRUE(value(mixed, &AcDbText::position).isEqualTo(before));
}

TEST_F(TextDrawing, SameHeightProposesTheFirstHeightThenTheLastAndRefusesTinyOnes) {
  open();
  std::string out = run({"SAMEHEIGHT", "ALL", "", "0.001", "0.0011"});
  EXPECT_TRUE(contains(out, "输入新的字高<2.5>")) << out;
  EXPECT_TRUE(contains(out, "*字高太小*")) << out;
  for (const auto& id : {mixed, abc, ab}) EXPECT_EQ(value(id, &AcDbText::height), 0.0011);
  EXPECT_EQ(value(modelAttdef, &AcDbText::height), 2.5);  // an attribute definition is no TEXT
  AcDbMText* m = nullptr;
  acdbOpenObject(m, mtext, AcDb::kForRead);
  EXPECT_EQ(m->textHeight(), 2.5);  // only single-line texts are taken
  m->close();
  out = run({"SAMEHEIGHT", "ALL", "", ""});
  EXPECT_TRUE(contains(out, "输入新的字高<0.0011>")) << out;
}

}  // namespace

namespace {

// ---- TEXTZOOM ----

// A window block "IN" (its own text "abc" is never found) placed with the attribute "abc" in a
// block "OUT", which model space places twice: at (100,0) at scale 1 and at (300,0) at scale 2.
// Beside them the model-space texts "ABC" and "立柱" and an attribute "abcd" that is no match.
struct ZoomDrawing : TextDrawing {
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    AcDbObjectId style = source.textstyle();
    AcDbObjectId in = blockRecord("IN", {new AcDbLine({0, 0, 0}, {5, 0, 0}), new AcDbText({0, 3, 0}, "abc", style, 1)});
    auto* inner = new AcDbBlockReference({0, 0, 0}, in);
    AcDbObjectId out = blockRecord("OUT", {inner});
    AcDbBlockTableRecord* rec = nullptr;
    acdbOpenObject(rec, out, AcDb::kForRead);
    AcDbObjectId innerId = rec->entityIds().front();
    rec->close();
    acdbOpenObject(inner, innerId, AcDb::kForWrite);
    for (const char* value : {"abc", "abcd"}) {
      auto* att = new AcDbAttribute;
      att->setTag("NO");
      att->setTextString(value);
      att->setHeight(1);
      att->setPosition({1, value[3] ? 5.0 : 1.0, 0});
      inner->appendAttribute(att);
      att->close();
    }
    inner->close();
    add(new AcDbText({0, 0, 0}, "ABC", style, 2.5));
    add(new AcDbText({0, 50, 0}, "立柱", style, 2.5));
    add(new AcDbBlockReference({100, 0, 0}, out));
    auto* big = new AcDbBlockReference({300, 0, 0}, out);
    big->setScaleFactors(AcGeScale3d(2));
    add(big);
  }
  void open() { load(); }
  AcGePoint3d viewCentre() {
    resbuf rb;
    acedGetVar("VIEWCTR", &rb);
    return {rb.resval.rpoint[0], rb.resval.rpoint[1], 0};
  }
  int modelCount() {
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    int n = 0;
    for (const auto& id : ms->entityIds()) n += !id.isErased();
    ms->close();
    return n;
  }
  std::vector<bool> attributesVisible() {
    std::vector<bool> v;
    FindCriteria attributesOnly;
    attributesOnly.options = kFindInBlocks;
    AcDbObjectIdArray all = collectTexts(&db, attributesOnly);
    for (const auto& id : all) {
      AcDbAttribute* a = nullptr;
      if (acdbOpenObject(a, id, AcDb::kForRead) != Acad::eOk) continue;
      v.push_back(!a->isInvisible());
      a->close();
    }
    return v;
  }
};

TEST_F(ZoomDrawing, StepsThroughEveryPlaceTheTextIsShownAndLeavesTheDrawingAsItWas) {
  open();
  int before = modelCount();
  std::vector<bool> visible = attributesVisible();
  ASSERT_EQ(visible.size(), 4u);  // two attributes through each of the two references
  std::string out = run({"TEXTZOOM", "abc", "N", "N", "F", "N", ""});
  EXPECT_TRUE(contains(out, "[N下一个]<结束>:")) << out;
  EXPECT_TRUE(contains(out, "[F上一个][N下一个]<结束>:")) << out;
  EXPECT_TRUE(contains(out, "\n[F上一个]<结束>:")) << out;
  // The last hit is the attribute through the reference at scale 2: in OUT at (1,1) with height
  // 1, so shown at (300 + 2×1, 0 + 2×1) = (302,2) with height 2. The view is centred on a text
  // made so by hand.
  AcDbText expected({302, 2, 0}, "abc", db.textstyle(), 2);
  AcDbExtents x;
  expected.getGeomExtents(x);
  AcGePoint3d centre = x.minPoint() + (x.maxPoint() - x.minPoint()) / 2;
  EXPECT_NEAR(viewCentre().x, centre.x, 1e-6);
  EXPECT_NEAR(viewCentre().y, centre.y, 1e-6);
  EXPECT_EQ(modelCount(), before);  // the temporary texts are gone
  EXPECT_EQ(attributesVisible(), visible);
}

TEST_F(ZoomDrawing, ASingleHitIsShownWithoutAskingAndStepsPastTheEndsFinish) {
  open();
  std::string out = run({"TEXTZOOM", "立柱"});
  EXPECT_FALSE(contains(out, "<结束>")) << out;
  EXPECT_NEAR(viewCentre().y, 50 + 1.25, 0.5);  // the text from y 50, 2.5 high
  // At the first hit, stepping back ends the command; the view stays on that hit, the model
  // text "ABC" at the origin.
  out = run({"TEXTZOOM", "ABC", "F"});
  EXPECT_NEAR(viewCentre().x, 0, 10);
  EXPECT_NEAR(viewCentre().y, 1.25, 0.5);
  EXPECT_TRUE(contains(run({"TEXTZOOM", "nothing"}), "nothing"));
  EXPECT_EQ(attributesVisible(), std::vector<bool>(4, true));
}

}  // namespace

namespace {

TEST_F(TextDrawing, AFoundTextRecordZoomsWithItsMarginAndNeverLeavesAHighlightBehind) {
  open();
  auto highlighted = [&] {
    AcDbEntity* e = nullptr;
    acdbOpenAcDbEntity(e, mixed, AcDb::kForRead);
    bool on = e->isHighlighted();
    e->close();
    return on;
  };
  {
    CAttributeText empty;
    empty.HighLight(0);  // no entity: nothing happens, also when it goes
    EXPECT_FALSE(empty.IsHighlighted());
    CAttributeText record;
    // Height 0: exactly the extents, centred at (50,25).
    record.SetData(AcDbExtents({0, 0, 0}, {100, 50, 0}), 0, mixed);
    record.ZoomTo(20);
    resbuf rb;
    acedGetVar("VIEWCTR", &rb);
    EXPECT_NEAR(rb.resval.rpoint[0], 50, 1e-9);
    EXPECT_NEAR(rb.resval.rpoint[1], 25, 1e-9);
    record.HighLight(1);
    EXPECT_TRUE(highlighted());
  }
  EXPECT_FALSE(highlighted());
}

}  // namespace

namespace {

// ---- the find-and-replace dialog's rules ----

TEST(FindReplaceForm, FindAndReplaceAllAreEnabledOnlyForAUsableRequest) {
  struct Case {
    const char* what;
    void (*change)(FindReplaceForm&);
    bool find, replaceAll;
  } cases[] = {
      {"defaults: whole drawing, nothing typed", [](FindReplaceForm&) {}, false, false},
      {"a find text", [](FindReplaceForm& f) { f.findText = "LZ"; }, true, false},
      {"blanks only", [](FindReplaceForm& f) { f.findText = "  \t"; }, false, false},
      {"find and replace", [](FindReplaceForm& f) { f.findText = "LZ", f.replaceText = "GZ"; }, true, true},
      {"ticked find height 0",
       [](FindReplaceForm& f) { f.findText = "LZ", f.find.height = true, f.find.heightText = "0"; }, false, false},
      {"unticked find height 0", [](FindReplaceForm& f) { f.findText = "LZ", f.find.heightText = "0"; }, true, false},
      {"ticked replace width 0",
       [](FindReplaceForm& f) { f.findText = "LZ", f.replaceText = "GZ", f.replace.width = true, f.replace.widthText = "0"; },
       true, false},
      {"selection range, nothing picked", [](FindReplaceForm& f) { f.findText = "LZ", f.wholeDrawing = false; }, false,
       false},
      {"selection range, picked",
       [](FindReplaceForm& f) { f.findText = "LZ", f.wholeDrawing = false, f.selectionHeld = true; }, true, false},
  };
  for (const auto& c : cases) {
    FindReplaceForm f;
    c.change(f);
    EXPECT_EQ(f.findEnabled(), c.find) << c.what;
    EXPECT_EQ(f.replaceAllEnabled(), c.replaceAll) << c.what;
  }
}

TEST(FindReplaceForm, TheControlsMakeTheRequest) {
  FindReplaceForm f;
  AcDbObjectId hz(nullptr, 42);
  f.styles = {{"Standard", AcDbObjectId()}, {"HZ", hz}};
  f.findText = " lz-1 ";
  f.replaceText = " GZ-1 ";
  f.searchDimensions = f.searchBlocks = true;
  f.find.height = true;
  f.find.heightText = "2.5";
  f.find.alignment = true;
  f.find.alignmentName = "右中";
  f.replace.style = true;
  f.replace.styleName = "HZ";
  f.replace.alignment = true;
  f.replace.alignmentName = "没有这种";  // unknown: the first row, left on the baseline
  FindCriteria c = f.criteria();
  EXPECT_EQ(c.findText, "LZ-1");
  EXPECT_EQ(c.replaceText, "GZ-1");
  EXPECT_FALSE(c.replaceEmpty);
  EXPECT_EQ(c.options, unsigned(kFindText | kFindMText | kFindDimension | kFindInBlocks | kFilterHeight |
                                kFilterAlignment | kSetStyle | kSetAlignment));
  EXPECT_EQ(c.findHeight, 2.5);
  EXPECT_EQ(c.findHorz, 2);
  EXPECT_EQ(c.findVert, 2);
  EXPECT_EQ(c.replaceStyle, hz);
  EXPECT_EQ(c.replaceHorz, 0);
  EXPECT_EQ(c.replaceVert, 0);

  f.wholeDrawing = false;  // blocks are not opened when a selection set is the range
  f.matchCase = true;
  c = f.criteria();
  EXPECT_FALSE(c.options & kFindInBlocks);
  EXPECT_EQ(c.findText, "lz-1");
  EXPECT_EQ(alignStyles().size(), 15u);
}

}  // namespace
