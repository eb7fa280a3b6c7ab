// The prompt rules: keywords, acedInitGet flags, Enter, cancellation and the kinds of answers.
#include <gtest/gtest.h>

#include <cmath>

#include "arx/AcDbEntities.h"
#include "arx_test_support.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"

namespace {

constexpr double kPi = acge::kPi;

// Gives each test an empty drawing and a clean editor. The editor is one shared object, so
// answers, flags or a last point left by another test would otherwise change the results.
class Prompts : public ::testing::Test {
protected:
    // The tests driven by a table also call this before each row, so that answers left unread by
    // one row cannot be taken by the next.
    void SetUp() override {
        ed.clearAnswers();
        ed.clearTranscript();
        ed.resetInitGet();
        ed.lastPoint = AcGePoint3d::kOrigin;
        ed.setDatabase(&db);
    }
    // Lets go of the drawing before the fixture, which owns it, is destroyed.
    void TearDown() override { ed.setDatabase(nullptr); }
    void answers(std::vector<std::string> a) { ed.queueAnswers(a); }
    ArxEditor& ed = ArxEditor::instance();
    AcDbDatabase db;
};

TEST(Keywords, CapitalsMarkTheShortFormAndGlobalNamesComeBack) {
    // The capitals are the least that has to be typed: "num" reaches Number past its N, while "e"
    // does not match eXit, whose short form is X. In a list with "_" the words before it pair by
    // position with the global names after it, so 数量, the second word, gives Number. A typed
    // leading underscore asks for the global name directly.
    struct Case {
        const char* list;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"Length Number", "L", "Length"},
        {"Length Number", "num", "Number"},
        {"Length Number", "x", ""},
        {"eXit oneByone All", "x", "eXit"},
        {"eXit oneByone All", "EXIT", "eXit"},
        {"eXit oneByone All", "e", ""},
        {"eXit oneByone All", "b", "oneByone"},
        {"eXit oneByone All", "a", "All"},
        {"Forw Next", "n", "Next"},
        {"长度 数量 _ Length Number", "数量", "Number"},
        {"长度 数量 _ Length Number", "_length", "Length"},
        {"Undo", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(arxMatchKeyword(c.list, c.typed), c.expected) << c.list << " / " << c.typed;
}

TEST_F(Prompts, PointsAnswersEnterKeywordsAndCancel) {
    // Relative answers count from the last point, which the loop sets to (10,20,0): "@3,4" gives
    // (13,24) and "@2<90" gives (10,22). Where an answer is refused, the next one in the list
    // shows that the prompt asked again.
    struct Case {
        const char* what;
        int flags;
        const char* keywords;
        std::vector<std::string> answers;
        int rc;
        AcGePoint3d point;
        const char* input;     // acedGetInput after RTKWORD
        const char* printed;   // a complaint on the command line
    } cases[] = {
        {"plain point", 0, "", {"1,2"}, RTNORM, {1, 2, 0}, "", ""},
        {"3-D point", 0, "", {"1,2,3"}, RTNORM, {1, 2, 3}, "", ""},
        {"relative to the last point", 0, "", {"@3,4"}, RTNORM, {13, 24, 0}, "", ""},
        {"polar", 0, "", {"@2<90"}, RTNORM, {10, 22, 0}, "", ""},
        {"Enter", 0, "", {""}, RTNONE, {}, "", ""},
        {"Enter refused, then a point", RSG_NONULL, "", {"", "3,4"}, RTNORM, {3, 4, 0}, "", ""},
        {"keyword", 0, "Length Number", {"l"}, RTKWORD, {}, "Length", ""},
        {"anything under RSG_OTHER", RSG_OTHER | RSG_DASH, "Change", {"abc"}, RTKWORD, {}, "abc", ""},
        {"keyword still wins under RSG_OTHER", RSG_OTHER, "Change", {"c"}, RTKWORD, {}, "Change", ""},
        {"not a point, then cancel", 0, "Undo", {"abc", "*cancel*"}, RTCAN, {}, "", "需要点或选项关键字。"},
        {"script runs dry", 0, "", {}, RTCAN, {}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: SetUp() puts the last point back to the origin and clears the
        // acedInitGet rules, so both have to be set after it.
        SetUp();
        ed.lastPoint = {10, 20, 0};
        answers(c.answers);
        acedInitGet(c.flags, c.keywords);
        ads_point p{};
        EXPECT_EQ(acedGetPoint(nullptr, "\n点: ", p), c.rc);
        // The point is compared only when the call reports one.
        if (c.rc == RTNORM) {
            EXPECT_TRUE(AcGePoint3d(p[0], p[1], p[2]).isEqualTo(c.point));
        }
        if (c.rc == RTKWORD) {
            char kw[64];
            // acedGetPoint() returns just the code RTKWORD; the word itself has to be fetched with
            // a second call.
            acedGetInput(kw, sizeof kw);
            EXPECT_STREQ(kw, c.input);
        }
        EXPECT_NE(ed.transcript().find(c.printed), std::string::npos) << ed.transcript();
        // The prompt must have read the whole list: an answer left over would mean that it stopped
        // before the refused input was followed by a good one.
        EXPECT_EQ(ed.pendingAnswers(), 0u);
    }
}

TEST_F(Prompts, InitGetRulesLastForOnePromptOnly) {
    // Every Enter of the prompt is refused, however often it comes.
    answers({"", "", "1,1"});
    // The flag is given once and has to hold through two refused Enters until the third answer,
    // 1,1, is taken.
    acedInitGet(RSG_NONULL, nullptr);
    ads_point p;
    EXPECT_EQ(acedGetPoint(nullptr, "a", p), RTNORM);
    EXPECT_NEAR(p[0], 1, 1e-12);
    answers({""});
    // There was no acedInitGet before this prompt, so the earlier RSG_NONULL has lapsed and Enter
    // is accepted again.
    EXPECT_EQ(acedGetPoint(nullptr, "b", p), RTNONE);
}

TEST_F(Prompts, NumbersDistancesAndAngles) {
    ads_point base{0, 0, 0};
    // From (1,1) to (4,5) is 3 by 4, a distance of 5. RSG_2D drops the height of "3,4,12" and
    // gives 5, where the full distance would be 13. An angle of −90° comes back as 270°, that is
    // 1.5π, so angles are not negative. 40000 is beyond the 32767 an integer prompt takes.
    struct Case {
        const char* what;
        char kind;  // d distance, a angle, i integer, r real
        bool withBase;
        int flags;
        std::vector<std::string> answers;
        int rc;
        double value;
        const char* printed;
    } cases[] = {
        {"distance typed", 'd', true, 0, {"12.5"}, RTNORM, 12.5, ""},
        {"distance to a point", 'd', true, 0, {"3,4"}, RTNORM, 5, ""},
        {"distance of two points", 'd', false, 0, {"1,1", "4,5"}, RTNORM, 5, ""},
        {"distance in 2-D", 'd', true, RSG_2D, {"3,4,12"}, RTNORM, 5, ""},
        {"negative refused", 'd', true, RSG_NONEG, {"-2", "2"}, RTNORM, 2, "值必须为正。"},
        {"zero refused", 'd', true, RSG_NOZERO, {"0", "1"}, RTNORM, 1, "值必须非零。"},
        {"both refused", 'd', true, RSG_NOZERO | RSG_NONEG, {"0", "1"}, RTNORM, 1, "值必须为正且非零。"},
        {"angle in degrees", 'a', false, 0, {"90"}, RTNORM, kPi / 2, ""},
        {"angle of a negative value", 'a', false, 0, {"-90"}, RTNORM, 1.5 * kPi, ""},
        {"angle to a point", 'a', true, 0, {"-1,0"}, RTNORM, kPi, ""},
        {"integer", 'i', false, 0, {"12"}, RTNORM, 12, ""},
        {"integer refuses a fraction", 'i', false, 0, {"1.5", "3"}, RTNORM, 3, "需要整数值或选项关键字。"},
        {"integer out of range", 'i', false, 0, {"40000", "*cancel*"}, RTCAN, 0, "32767"},
        {"integer Enter", 'i', false, 0, {""}, RTNONE, 0, ""},
        {"real", 'r', false, 0, {"-2.5e1"}, RTNORM, -25, ""},
        {"real refuses text", 'r', false, 0, {"x", "1"}, RTNORM, 1, "需要数值或选项关键字。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        answers(c.answers);
        acedInitGet(c.flags, nullptr);
        double v = 0;
        int iv = 0, rc = 0;
        switch (c.kind) {
        // With no base point the call asks for two points when the first answer is a point; with
        // one, a single point is enough.
        case 'd': rc = acedGetDist(c.withBase ? base : nullptr, "\n距离: ", &v); break;
        case 'a': rc = acedGetAngle(c.withBase ? base : nullptr, "\n角度: ", &v); break;
        // The integer is copied into the double so that one comparison below serves all the kinds.
        case 'i': rc = acedGetInt("\n整数: ", &iv), v = iv; break;
        case 'r': rc = acedGetReal("\n实数: ", &v); break;
        }
        EXPECT_EQ(rc, c.rc);
        // After Enter or a cancel there is no value to compare.
        if (rc == RTNORM) {
            EXPECT_NEAR(v, c.value, 1e-12);
        }
        EXPECT_NE(ed.transcript().find(c.printed), std::string::npos) << ed.transcript();
    }
}

TEST_F(Prompts, KeywordAndStringPrompts) {
    // Eight bytes hold seven characters and the closing zero, which the last string below runs
    // into.
    char buf[8];
    answers({"a"});
    acedInitGet(0, "eXit oneByone All");
    EXPECT_EQ(acedGetKword("\n[清理全部(A)/逐一清理(B)/退出(X)] <All>:", buf, sizeof buf), RTNORM);
    EXPECT_STREQ(buf, "All");
    // "q" is no keyword, so the prompt complains and asks again, and the Enter after it ends the
    // prompt. The <All> in a message is just text: Enter returns RTNONE, and a caller has to put
    // in its own default.
    answers({"q", ""});
    // The list is given again, since the previous prompt used up the first one.
    acedInitGet(0, "eXit oneByone All");
    EXPECT_EQ(acedGetKword("?", buf, sizeof buf), RTNONE);
    EXPECT_NE(ed.transcript().find("无效的选项关键字。"), std::string::npos);

    answers({"ab cd", "ab cd", "0123456789"});
    // With 0 a blank ends the string, so "ab cd" gives "ab". The rest is thrown away and not kept
    // for the next prompt, which reads its own answer; with 1 the blank is part of the string.
    EXPECT_EQ(acedGetString(0, "s", buf, sizeof buf), RTNORM);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(acedGetString(1, "s", buf, sizeof buf), RTNORM);
    EXPECT_STREQ(buf, "ab cd");
    // Too long an answer is reported with a code of its own, yet the buffer is still filled with
    // the first seven characters and closed.
    EXPECT_EQ(acedGetString(1, "s", buf, sizeof buf), RTINPUTTRUNCATED);
    EXPECT_STREQ(buf, "0123456");
}


// What the filter below saw last: 1 for a press of the left button, −2 for Enter, −3 for another
// key.
int g_lastEvent = 0;
// Returning false lets the message go on to the editor; the filter only watches.
bool recordEvent(ArxMsg* m) {
    if (m->message == kWmLButtonDown) g_lastEvent = 1;
    if (m->message == kWmKeyDown) g_lastEvent = m->wParam == 0x0D ? -2 : -3;
    return false;
}

TEST_F(Prompts, EntityPicksReportEmptySpaceAsAnErrorThatFiltersCanTellFromEnter) {
    AcDbObjectId line = addToModelSpace(db, new AcDbLine({0, 0, 0}, {100, 0, 0}));
    ASSERT_TRUE(acedRegisterFilterWinMsg(recordEvent));
    ads_name en;
    ads_point pt;
    // One answer for each of the three picks: a point close to the line, a point on empty space,
    // and Enter.
    answers({"50,0.1", "50,50", ""});
    EXPECT_EQ(acedEntSel("\n选择: ", en, pt), RTNORM);
    AcDbObjectId id;
    ASSERT_EQ(acdbGetObjectId(id, en), Acad::eOk);
    EXPECT_EQ(id, line);
    // Cleared so that the 1 expected next can only come from the second pick.
    g_lastEvent = 0;
    EXPECT_EQ(acedEntSel("\n选择: ", en, pt), RTERROR);
    EXPECT_EQ(g_lastEvent, 1);
    EXPECT_EQ(acedEntSel("\n选择: ", en, pt), RTERROR);
    // The return code is the same RTERROR as for empty space, so the message seen by the filter is
    // what tells the two apart.
    EXPECT_EQ(g_lastEvent, -2);
    // The filter has to be taken out, or it would stay registered for later tests; a second
    // removal finds nothing and fails.
    EXPECT_TRUE(acedRemoveFilterWinMsg(recordEvent));
    EXPECT_FALSE(acedRemoveFilterWinMsg(recordEvent));
}

TEST_F(Prompts, SelectionSetsWithPromptsModesAndFilters) {
    AcDbObjectId line = addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    AcDbObjectId text = addToModelSpace(db, new AcDbText({0, 10, 0}, "标题", AcDbObjectId(), 5));
    auto* mt = new AcDbMText;
    mt->setLocation({20, 20, 0});
    mt->setContents("说明\\P第二行");
    AcDbObjectId mtext = addToModelSpace(db, mt);
    AcDbObjectId circle = addToModelSpace(db, new AcDbCircle({50, 50, 0}, AcGeVector3d::kZAxis, 5));

    // Turns a selection set into ids in the set's order and frees it, so each set can be read
    // through this once.
    auto ids = [](ads_name ss) {
        AcDbObjectIdArray out;
        Adesk::Int32 n = 0;
        acedSSLength(ss, &n);
        for (Adesk::Int32 i = 0; i < n; ++i) {
            ads_name en;
            acedSSName(ss, i, en);
            AcDbObjectId id;
            acdbGetObjectId(id, en);
            out.push_back(id);
        }
        acedSSFree(ss);
        return out;
    };
    ads_name ss;
    // Group code 0 has to be written RTDXF0 here, because a plain 0 ends the argument list of
    // acutBuildList().
    resbuf* texts = acutBuildList(-4, "<or", RTDXF0, "TEXT", RTDXF0, "MTEXT", -4, "or>", 0);
    // The first text is shown while adding, the second while removing.
    const ACHAR* prompts[2] = {"\n请选择文本实体: ", "移出"};
    answers({"ALL", ""});
    ASSERT_EQ(acedSSGet(":$", prompts, nullptr, texts, ss), RTNORM);
    // ALL takes in the line and the circle as well; the filter leaves the two texts.
    EXPECT_EQ(ids(ss), (AcDbObjectIdArray{text, mtext}));
    EXPECT_NE(ed.transcript().find("请选择文本实体"), std::string::npos);

    // Remove mode takes the remove prompt.
    answers({"ALL", "R", "0,12", ""});
    // After R the point takes entities out: (0,12) hits the text, which starts at (0,10) and is 5
    // high, so only the mtext remains.
    ASSERT_EQ(acedSSGet(":$", prompts, nullptr, texts, ss), RTNORM);
    EXPECT_EQ(ids(ss), (AcDbObjectIdArray{mtext}));
    EXPECT_NE(ed.transcript().find("移出"), std::string::npos);
    acutRelRb(texts);

    // Groups may be nested and their marks differ in case from the list above. The NOT part drops
    // entities with a reactor list; neither text has one, so both stay.
    resbuf* notReactors = acutBuildList(-4, "<AND", -4, "<OR", RTDXF0, "TEXT", RTDXF0, "MTEXT", -4, "OR>", -4, "<NOT",
                                        102, "{ACAD_REACTORS", -4, "NOT>", -4, "AND>", 0);
    ASSERT_EQ(acedSSGet("X", nullptr, nullptr, notReactors, ss), RTNORM);
    EXPECT_EQ(ids(ss).size(), 2u);
    acutRelRb(notReactors);

    // The comparison applies to the item that follows it, here the radius, and a radius of exactly
    // 5 passes ">=".
    resbuf* big = acutBuildList(RTDXF0, "CIRCLE", -4, ">=", 40, 5.0, 0);
    ASSERT_EQ(acedSSGet("X", nullptr, nullptr, big, ss), RTNORM);
    EXPECT_EQ(ids(ss), (AcDbObjectIdArray{circle}));
    acutRelRb(big);
    resbuf* none = acutBuildList(RTDXF0, "INSERT", 0);
    // Finding nothing is an error and not an empty set, so there is no set to free.
    EXPECT_EQ(acedSSGet("X", nullptr, nullptr, none, ss), RTERROR);
    acutRelRb(none);

    ads_point a{-1, -1, 0}, b{11, 1, 0};
    ASSERT_EQ(acedSSGet("W", a, b, nullptr, ss), RTNORM);
    EXPECT_EQ(ids(ss), (AcDbObjectIdArray{line}));
    // The circle spans 45 to 55 both ways. This box reaches its left edge at (45,50), enough for a
    // crossing, but does not hold it, so the same corners as a window find nothing.
    ads_point c{45, 45, 0}, d{50, 50, 0};
    ASSERT_EQ(acedSSGet("C", c, d, nullptr, ss), RTNORM);
    EXPECT_EQ(ids(ss), (AcDbObjectIdArray{circle}));
    EXPECT_EQ(acedSSGet("W", c, d, nullptr, ss), RTERROR);

    answers({"W -1,-1 11,1", "C 45,45 50,50", "*cancel*"});
    // A cancel throws away what the two boxes had already selected; the same answers ended by
    // Enter below keep both.
    EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTCAN);
    answers({"W -1,-1 11,1", "C 45,45 50,50", ""});
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(ids(ss), (AcDbObjectIdArray{line, circle}));
    // ids() has freed this set already, and a second call must be refused.
    EXPECT_EQ(acedSSFree(ss), RTERROR);  // already freed
}

// W and C asked for their corners one after the other, and a point on empty space opening a
// window to the next point: to the right a window, to the left a crossing.
TEST_F(Prompts, SelectionWindowsByKeywordOrFromEmptySpace) {
    AcDbObjectId line = addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    AcDbObjectId circle = addToModelSpace(db, new AcDbCircle({50, 50, 0}, AcGeVector3d::kZAxis, 5));
    // The line ends at x = 10, so a box up to x = 5 cuts it: as a window it finds nothing, as a
    // crossing it takes the line. Without a keyword the direction decides: (−5,−5) to (20,5) is a
    // window and (20,5) to (5,−5) a crossing. The corners (45,70) and (70,45) also run left to
    // right, and that window just holds the circle, which spans 45 to 55.
    struct Case {
        std::vector<std::string> answers;
        int rc;
        AcDbObjectIdArray selected;
    } cases[] = {
        {{"W", "-5,-5", "20,5", ""}, RTNORM, {line}},
        {{"w", "-5,-5", "5,5", ""}, RTERROR, {}},
        {{"C", "-5,-5", "5,5", ""}, RTNORM, {line}},
        {{"C", "-5,-5", "5,5", "W", "40,40", "60,60", ""}, RTNORM, {line, circle}},
        // The window's corners from empty space: left to right holds, right to left crosses.
        {{"-5,-5", "20,5", ""}, RTNORM, {line}},
        {{"5,-5", "20,5", ""}, RTERROR, {}},
        {{"20,5", "5,-5", ""}, RTNORM, {line}},
        {{"20,5", "5,-5", "45,70", "70,45", ""}, RTNORM, {line, circle}},
        // Enter at the second corner ends the selection; Escape cancels it.
        {{"-5,-5", ""}, RTERROR, {}},
        {{"W", "-5,-5", "*cancel*"}, RTCAN, {}},
        {{"20,5", "*cancel*"}, RTCAN, {}},
    };
    for (const auto& c : cases) {
        ed.clearAnswers();
        answers(c.answers);
        // Set to zero because the free at the end of the loop also runs for rows that made no set.
        ads_name ss{};
        EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), c.rc) << c.answers[0] << " " << c.answers[1];
        AcDbObjectIdArray got;
        // Reads the editor's own table by the first number of the set's name, which leaves the set
        // in place to be freed below.
        if (c.rc == RTNORM) got = ed.selectionSets[ss[0]];
        EXPECT_EQ(got, c.selected) << c.answers[0] << " " << c.answers[1];
        EXPECT_EQ(ed.pendingAnswers(), 0u) << c.answers[0];
        // However the selection ended, by Enter, a cancel or a full answer, the editor must no
        // longer ask for a corner.
        EXPECT_EQ(ed.cornerBox, ArxEditor::Box::kNone);
        acedSSFree(ss);
    }
    // The script form a user types: ERASE, W and two corners.
    answers({"ERASE", "W", "0,0", "9000,9000", ""});
    // Runs the queue as if typed at the command prompt: the first answer names the command and the
    // rest go to its prompts.
    ed.runScript();
    EXPECT_TRUE(line.isErased() && circle.isErased()) << ed.transcript();
}

// Temporary vectors (the crosses a check draws) last until the drawing is drawn again.
TEST_F(Prompts, TemporaryVectorsGoAtTheNextRedrawRegenOrViewChange) {
    // The view is the picks' measure for the other tests: it is put back.
    resbuf centre{}, size{};
    acedGetVar("VIEWCTR", &centre);
    acedGetVar("VIEWSIZE", &size);
    // Each list is one command with its answers. ZOOM appears twice, since a factor and a window
    // change the view in different ways.
    for (std::vector<std::string> commands : std::vector<std::vector<std::string>>{
             {"REDRAW"}, {"REGEN"}, {"REGENALL"}, {"ZOOM", "2"}, {"ZOOM", "W", "0,0", "10,10"}, {"PAN", "0,0", "5,0"}}) {
        ads_point a{0, 0, 0}, b{10, 10, 0};
        ASSERT_EQ(acedGrDraw(a, b, 1, 0), RTNORM);
        // Exactly one vector: a leftover from the round before would make it two.
        ASSERT_EQ(arxGrVectors().size(), 1u);
        answers(commands);
        ed.runScript();
        EXPECT_TRUE(arxGrVectors().empty()) << commands[0] << " " << commands.back();
    }
    // A command that leaves the view alone leaves them.
    ads_point a{0, 0, 0}, b{10, 10, 0};
    // LINE draws something new but leaves the view as it is, so the vector must survive it.
    acedGrDraw(a, b, 1, 0);
    answers({"LINE", "0,0", "1,1", ""});
    ed.runScript();
    EXPECT_EQ(arxGrVectors().size(), 1u);
    // The vectors are not part of the drawing, so they are cleared by hand to keep them out of
    // later tests.
    arxClearGrVectors();
    acedSetVar("VIEWCTR", &centre);
    acedSetVar("VIEWSIZE", &size);
}

TEST_F(Prompts, SystemVariablesCheckTypesAndReadOnly) {
    resbuf v{};
    // Names are found whatever their case: it is asked for as cmdecho here and set as CMDECHO
    // below.
    ASSERT_EQ(acedGetVar("cmdecho", &v), RTNORM);
    EXPECT_EQ(v.restype, RTSHORT);
    resbuf zero{};
    zero.restype = RTSHORT;
    zero.resval.rint = 0;
    EXPECT_EQ(acedSetVar("CMDECHO", &zero), RTNORM);
    acedGetVar("CMDECHO", &v);
    EXPECT_EQ(v.resval.rint, 0);
    // The variable belongs to the shared editor, so it is set to 1 again.
    zero.resval.rint = 1;
    acedSetVar("CMDECHO", &zero);
    // CMDNAMES can be read but not set.
    EXPECT_EQ(acedSetVar("CMDNAMES", &zero), RTERROR);
    EXPECT_EQ(acedSetVar("NOSUCHVAR", &zero), RTERROR);
    resbuf s{};
    s.restype = RTSTR;
    s.resval.rstring = const_cast<char*>("x");
    // OSMODE holds an integer, so a string is refused whatever it says.
    EXPECT_EQ(acedSetVar("OSMODE", &s), RTERROR);
    EXPECT_EQ(acedSetVar("CLAYER", &s), RTERROR);  // no such layer
    s.resval.rstring = const_cast<char*>("0");
    EXPECT_EQ(acedSetVar("CLAYER", &s), RTNORM);
    ASSERT_EQ(acedGetVar("CLAYER", &v), RTNORM);
    EXPECT_STREQ(v.resval.rstring, "0");
    // A string handed out by acedGetVar() belongs to the caller and has to be freed.
    std::free(v.resval.rstring);

    // World, user and display systems.
    db.setUcs({100, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    ads_point p{1, 0, 0}, q;
    ASSERT_EQ(acdbUcs2Wcs(p, q, false), RTNORM);
    EXPECT_NEAR(q[0], 100, 1e-12);
    EXPECT_NEAR(q[1], 1, 1e-12);
    ASSERT_EQ(acdbWcs2Ucs(q, p, false), RTNORM);
    EXPECT_NEAR(p[0], 1, 1e-12);
    db.setUcs({0, 0, 0}, {1, 0, 0}, {0, 1, 0});

    resbuf* tb = acutBuildList(1, "AB型", 40, 3.0, 0);
    ads_point lo, hi;
    ASSERT_EQ(acedTextBox(tb, lo, hi), RTNORM);
    EXPECT_NEAR(hi[0], 7, 1e-12);
    EXPECT_NEAR(hi[1], 3, 1e-12);
    acutRelRb(tb);
}

// Counts the starts of the command, before its prompt, so a run that is cancelled counts as well.
int g_calls = 0;
void countingCommand() {
    ++g_calls;
    ads_point p;
    // On a cancel or Enter the command ends without drawing anything.
    if (acedGetPoint(nullptr, "\n起点: ", p) != RTNORM) return;
    resbuf v{};
    acedGetVar("CMDNAMES", &v);
    // The global name is reported however the command was called, including by its local name 画线.
    EXPECT_STREQ(v.resval.rstring, "DRAWLINE");
    std::free(v.resval.rstring);
    auto* l = new AcDbLine({p[0], p[1], p[2]}, {p[0] + 10, p[1], p[2]});
    addToModelSpace(*ArxEditor::instance().database(), l);
}

TEST_F(Prompts, CommandsRunFromAScriptAndUndoOneAtATime) {
    g_calls = 0;
    AcEdCommandStack* cs = acedRegCmds();
    ASSERT_EQ(cs->addCommand("TESTGROUP", "DRAWLINE", "画线", ACRX_CMD::kModal, countingCommand), Acad::eOk);
    // Group and command names are compared without regard to case, so this counts as the same
    // command.
    EXPECT_EQ(cs->addCommand("testgroup", "drawline", "x", 0, countingCommand), Acad::eDuplicateKey);
    EXPECT_EQ(cs->removeGroup("NOSUCHGROUP"), Acad::eKeyNotFound);
    // The number itself is checked, not just the name, so that inserting a code before it in the
    // list is noticed.
    EXPECT_EQ((int)Acad::eKeyNotFound, 22);

    ed.clearFailures();
    // The command is called by its local name, by its global name with an underscore and in small
    // letters. The first two runs draw lines at (0,0) and (0,5) and the third is cancelled. The
    // unknown name is the one failure, and U then takes back the line at (0,5).
    answers({"画线", "0,0", "_DRAWLINE", "0,5", "drawline", "*cancel*", "NOSUCH", "U"});
    ed.runScript();
    EXPECT_EQ(g_calls, 3);
    EXPECT_NE(ed.transcript().find("未知命令“NOSUCH”。"), std::string::npos);
    // A script whose command did not run ends with a failing status.
    EXPECT_EQ(ed.failures(), 1);
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    int live = 0;
    // Valid ids are counted instead of taking the size of the list, so an entity taken back by U
    // is left out.
    for (const auto& id : ms->entityIds()) live += id.isValid() ? 1 : 0;
    ms->close();
    EXPECT_EQ(live, 1);  // the second line was taken back by U

    // Built-in commands run from code with their answers.
    ads_name last;
    // Gives the line at (0,0), the one U left standing.
    ASSERT_EQ(acdbEntLast(last), RTNORM);
    // The empty string after the entity is the Enter that ends ERASE's selection.
    resbuf* args = acutBuildList(RTSTR, "_.ERASE", RTENAME, last, RTSTR, "", 0);
    EXPECT_EQ(acedCmd(args), RTNORM);
    acutRelRb(args);
    EXPECT_EQ(acdbEntLast(last), RTERROR);
    // The command stack is shared, so the group is removed again; its command can then no longer
    // be looked up.
    EXPECT_EQ(cs->removeGroup("TESTGROUP"), Acad::eOk);
    EXPECT_EQ(cs->lookupCmd("DRAWLINE"), nullptr);
}

TEST_F(Prompts, ASystemVariableTypedAtTheCommandPromptAsksForItsValue) {
    ed.clearFailures();
    // The name of a variable takes the place of a command and the next answer is its value. The
    // second name is in small letters to show that case does not matter here either.
    answers({"USERI2", "42", "useri3", "7"});
    ed.runScript();
    resbuf v{};
    ASSERT_EQ(acedGetVar("USERI2", &v), RTNORM);
    EXPECT_EQ(v.resval.rint, 42);
    ASSERT_EQ(acedGetVar("USERI3", &v), RTNORM);
    EXPECT_EQ(v.resval.rint, 7);
    // A variable's name must not be counted as an unknown command, which would make a script end
    // as failed.
    EXPECT_EQ(ed.failures(), 0) << ed.transcript();
}

}  // namespace
