// What the host tells without changing the drawing (LIST, DIST, AREA, ID), the command aliases
// of its aliases file and the user's copy, Enter on an empty command line repeating the last
// command, and the last value offered as a prompt's default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "arx_test_support.h"
#include "command_cases.h"

namespace fs = std::filesystem;

namespace {

// What the commands print, and that they leave nothing to take back.
std::string said(AcDbDatabase& db, const std::vector<std::string>& lines) {
    ArxEditor& ed = ArxEditor::instance();
    const size_t from = ed.transcript().size();
    const int steps = db.numUndoGroups();
    cases::type(lines);
    EXPECT_EQ(db.numUndoGroups(), steps) << "an inquiry changed the drawing";
    return ed.transcript().substr(from);
}

// DIST from (0,0) to (30,40): 50 at atan(40/30) = 53°; the 40 × 30 rectangle's area 1200 and
// perimeter 140; the circle of radius 10: πr² = 314.1593, 2πr = 62.8319; adding the rectangle
// and the triangle (0,100) (40,100) (40,130) of area 600 gives 1800, taking the circle away
// again 1485.8407.
TEST(Inquiry, DistAreaIdAndListTellWhatIsDrawn) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    cases::type({"RECTANG", "0,0", "40,30", "CIRCLE", "100,0", "10"});
    struct Case {
        std::vector<std::string> typed;
        std::vector<const char*> told;
    } list[] = {
        {{"DIST", "0,0", "30,40"},
         {"距离 = 50.0000，XY 平面中的倾角 = 53，与 XY 平面的夹角 = 0", "X 增量 = 30.0000，Y 增量 = 40.0000，Z 增量 = 0.0000"}},
        {{"ID", "12.5,-3"}, {"X = 12.5000     Y = -3.0000     Z = 0.0000"}},
        {{"AREA", "0,0", "40,0", "40,30", "0,30", ""}, {"面积 = 1200.0000，周长 = 140.0000"}},
        {{"AREA", "O", "110,0"}, {"面积 = 314.1593，周长 = 62.8319"}},
        {{"AREA", "A", "O", "40,10", "0,100", "40,100", "40,130", "", "S", "O", "110,0", ""},
         {"总面积 = 1200.0000", "总面积 = 1800.0000", "总面积 = 1485.8407"}},
    };
    for (const Case& c : list) {
        const std::string out = said(db, c.typed);
        for (const char* t : c.told) EXPECT_NE(out.find(t), std::string::npos) << c.typed[0] << ": " << t << "\n" << out;
    }
    // ID leaves its point for the next relative one.
    resbuf last{};
    ASSERT_EQ(acedGetVar("LASTPOINT", &last), RTNORM);
    EXPECT_DOUBLE_EQ(last.resval.rpoint[0], 12.5);
    ed.setDatabase(nullptr);
}

// LIST of a reference: its block's name, where it stands, its scales and its turn, and its
// attributes' values.
TEST(Inquiry, ListTellsABlockReference) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    auto* def = new AcDbAttributeDefinition;
    def->setPosition({1, 1, 0});
    def->setTag("NO");
    def->setTextString("W1");
    addToModelSpace(db, def);
    cases::type({"RECTANG", "0,0", "10,10", "BLOCK", "框", "0,0", "ALL", "", "ERASE", "ALL", "", "INSERT", "框", "50,20", "2", "3",
                 "30", "W5"});
    const std::string out = said(db, {"LIST", "L", ""});
    for (const char* t : {"INSERT  图层: 0", "块名: \"框\"", "于点 X=50.0000  Y=20.0000  Z=0.0000", "X 比例因子: 2.0000",
                          "Y 比例因子: 3.0000", "旋转角度: 30.0000", "属性 标记: NO  值: W5"})
        EXPECT_NE(out.find(t), std::string::npos) << t << "\n" << out;
    ed.setDatabase(nullptr);
}

TEST(Aliases, TheFileFormCadProgramsKeep) {
    std::istringstream in("; 注释\nL,        *LINE\n  co , *copy\nX, *EXPLODE ; 行尾注释\nNOTEPAD, notepad.exe\n,*LINE\nBAD\n");
    const auto a = arxReadAliases(in);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(a.at("L"), "LINE");
    EXPECT_EQ(a.at("CO"), "COPY");
    EXPECT_FALSE(a.count("X")) << "a command name with more after it is no alias";
    EXPECT_FALSE(a.count("NOTEPAD")) << "outside programs are not started";
}

// The shipped file gives the standard aliases; the user's copy, made from it, is where his own
// go, and wins; his edit counts from the next command; a command's own name beats an alias.
TEST(Aliases, ShippedAndTheUsersOwn) {
    cases::TempDir home;
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_CONFIG_HOME", home.path.c_str(), 1);
    EXPECT_EQ(arxAliasCommand("l"), "LINE");
    EXPECT_EQ(arxAliasCommand("DLI"), "DIMLINEAR");
    EXPECT_EQ(arxAliasCommand("ED"), "DDEDIT");
    ASSERT_TRUE(arxProvideUserAliasFile());
    ASSERT_TRUE(fs::exists(arxUserAliasFile()));
    EXPECT_EQ(arxUserAliasFile(), home.path / "Lumora" / "cadhost" / "acad.pgp");
    {
        std::ofstream f(arxUserAliasFile(), std::ios::app);
        f << "L, *CIRCLE\nLINE, *CIRCLE\nQQ, *LINE\n";
    }
    // A later time than the copy's, as a save a moment after it has.
    fs::last_write_time(arxUserAliasFile(), fs::last_write_time(arxUserAliasFile()) + std::chrono::seconds(2));
    EXPECT_EQ(arxAliasCommand("L"), "CIRCLE");
    EXPECT_EQ(arxAliasCommand("QQ"), "LINE");
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    cases::type({"QQ", "0,0", "10,0", "", "LINE", "0,5", "10,5", "", "L", "0,0", "3"});
    int lines = 0, circles = 0;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds()) lines += AcDbLine::cast(db.peek(id.handle())) != nullptr, circles += AcDbCircle::cast(db.peek(id.handle())) != nullptr;
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(circles, 1);
    // A second copy is not made over the user's own.
    ASSERT_TRUE(arxProvideUserAliasFile());
    EXPECT_EQ(arxAliasCommand("QQ"), "LINE");
    ed.setDatabase(nullptr);
    if (before) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

// With the window's command line, an empty line runs the last command again (its alias as
// what it stands for); a script's empty lines do nothing.
TEST(CommandLine, AnEmptyLineRepeatsTheLastCommand) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    auto count = [&] {
        int n = 0;
        auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
        for (const auto& id : ms->entityIds()) n += !id.isErased();
        return n;
    };
    cases::type({"L", "0,0", "1,0", "", "", "", "CIRCLE", "0,0", "1"});
    EXPECT_EQ(count(), 2);
    ed.setRepeatOnEmptyLine(true);
    cases::type({"L", "0,0", "1,0", "", "", "5,5", "6,6", ""});
    ed.setRepeatOnEmptyLine(false);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(ed.lastCommand(), "LINE");
    ed.setDatabase(nullptr);
}

// Prompts offer the last value given: the circle's radius, the text's height and turn, the
// block inserted, the current layer at LAYER C.
TEST(CommandLine, PromptsOfferTheLastValue) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    cases::type({"CIRCLE",  "0,0", "7",   "TEXT",  "J",  "BL",   "0,20", "4", "15",     "甲", "",
                 "RECTANG", "0,0", "5,5", "BLOCK", "块", "0,0",  "L",    "",  "INSERT", "块", "50,50",
                 "",        "",    "",    "LAYER", "M",  "外墙", "C",    "3", "",       ""});
    const size_t from = ed.transcript().size();
    cases::type({"CIRCLE", "50,0", "", "TEXT", "50,20", "", "", "乙", "", "INSERT", "", "100,0", "", "", ""});
    const std::string out = ed.transcript().substr(from);
    for (const char* t : {"指定圆的半径或 [直径(D)] <7.0000>", "指定高度 <4.0000>", "指定文字的旋转角度 <15>", "输入块名或 [?] <块>"})
        EXPECT_NE(out.find(t), std::string::npos) << t << "\n" << out;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    int circles = 0;
    for (const auto& id : ms->entityIds()) {
        auto* e = AcDbEntity::cast(db.peek(id.handle()));
        if (auto* c = AcDbCircle::cast(e)) {
            EXPECT_DOUBLE_EQ(c->radius(), 7);
            ++circles;
        }
        if (auto* t = AcDbText::cast(e); t && std::string(t->textString()) == "乙") {
            EXPECT_DOUBLE_EQ(t->height(), 4);
            EXPECT_NEAR(t->rotation(), 15 * acge::kPi / 180, 1e-12);
        }
    }
    EXPECT_EQ(circles, 2);
    // The colour went to the current layer, offered at LAYER C.
    EXPECT_NE(ed.transcript().find("输入颜色为 3 的图层名列表 <外墙>"), std::string::npos);
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, db.clayer(), AcDb::kForRead), Acad::eOk);
    EXPECT_STREQ(layer->name(), "外墙");
    EXPECT_EQ(layer->color().colorIndex(), 3);
    layer->close();
    ed.setDatabase(nullptr);
}

}  // namespace
