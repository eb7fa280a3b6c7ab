// Menu files read and loaded with MENULOAD, macros as command-line answers, and the pull-downs a
// module builds item by item with their command messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcMenu.h"
#include "toolbase/Encoding.h"

namespace {

// The macro has to expand to a string literal, since it is joined to the file name at compile
// time. Two tests index into this one sample, so a change to its item order or count has to be
// carried into both.
const std::string kSample = LUMORA_TEST_DATA_DIR "/sample.mnu";

TEST(MenuFile, ReadsPullDownsToolbarsAndHelpInUtf8AndGbk) {
    std::ifstream f(kSample, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    std::filesystem::path gbk = std::filesystem::temp_directory_path() / ("arx_menu_" + std::to_string(::getpid()) + ".mnu");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loop opens it.
    std::ofstream(gbk, std::ios::binary) << *toolbase::utf8ToGbk(text.str());

    // No encoding is passed to the reader, so it has to tell UTF-8 from GBK by the file's content.
    // Both passes must give the same strings.
    for (const std::string& path : {kSample, gbk.string()}) {
        ArxMenuGroup g;
        std::string error;
        ASSERT_TRUE(arxReadMenuFile(path, g, error)) << error;
        EXPECT_EQ(g.name, "SampleMenu");
        ASSERT_EQ(g.popups.size(), 1u);
        const ArxMenuNode& pop = g.popups[0];
        EXPECT_EQ(pop.caption, "样例(&S)");
        ASSERT_EQ(pop.items.size(), 4u);
        EXPECT_EQ(pop.items[0].caption, "方框");
        EXPECT_EQ(pop.items[0].macro, "^C^CBOX");
        EXPECT_EQ(pop.items[0].help, "画一个方框");
        EXPECT_TRUE(pop.items[1].separator);
        ASSERT_TRUE(pop.items[2].popup);
        ASSERT_EQ(pop.items[2].items.size(), 2u);
        EXPECT_EQ(pop.items[2].items[1].caption, "清除");
        // The semicolons stay in the stored macro; splitting them into answers is left to
        // arxMacroAnswers.
        EXPECT_EQ(pop.items[2].items[1].macro, "^C^CERASE;ALL;;");
        // "~" greys an item; "<-" closed the sub-menu before it.
        EXPECT_EQ(pop.items[3].caption, "不可用");
        EXPECT_FALSE(pop.items[3].enabled);
        ASSERT_EQ(g.toolbars.size(), 1u);
        EXPECT_EQ(g.toolbars[0].title, "样例工具");
        ASSERT_EQ(g.toolbars[0].buttons.size(), 2u);
        EXPECT_EQ(g.toolbars[0].buttons[0].label, "方框");
        // The trailing space is kept because it ends an answer, just as a semicolon does.
        EXPECT_EQ(g.toolbars[0].buttons[0].macro, "^C^Cbox ");
        EXPECT_EQ(g.toolbars[0].buttons[0].help, "画一个方框");
    }
    std::filesystem::remove(gbk);

    ArxMenuGroup g;
    std::string error;
    EXPECT_FALSE(arxReadMenuFile("/nonexistent.mnu", g, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::path bare = std::filesystem::temp_directory_path() / ("arx_bare_" + std::to_string(::getpid()) + ".mnu");
    // A pull-down with no ***MENUGROUP line ahead of it: the read must fail even though the file
    // opens.
    std::ofstream(bare) << "***POP1\n[x]^C^Cx\n";
    EXPECT_FALSE(arxReadMenuFile(bare.string(), g, error));
    std::filesystem::remove(bare);
}

TEST(MenuFile, MacrosBecomeAnswers) {
    // A space or semicolon ends an answer, and text left at the end counts as one too ("line"). In
    // "^C^CERASE;ALL;;" the first two semicolons end ERASE and ALL, and the third ends an empty
    // answer, which is a bare Enter; nothing further is added after it. Control codes never reach
    // the answers: a single ^C is enough to set the cancel flag, and ^P just drops out.
    struct Case {
        const char* macro;
        std::vector<std::string> answers;
        bool cancel;
    } cases[] = {
        {"^C^Ccfgset ", {"cfgset"}, true},
        {"DSCRW 4 25 ", {"DSCRW", "4", "25"}, false},
        {"^C^CERASE;ALL;;", {"ERASE", "ALL", ""}, true},
        {"^P^Cline", {"line"}, true},
        {"", {}, false},
    };
    for (const auto& c : cases) {
        bool cancel = false;
        EXPECT_EQ(arxMacroAnswers(c.macro, &cancel), c.answers) << c.macro;
        EXPECT_EQ(cancel, c.cancel) << c.macro;
    }
}

// The editor and the menu bar are singletons that outlive each test, while db belongs to the
// fixture. TearDown runs before db is destroyed, so the editor lets go of its pointer in time and
// no menus leak into the next test.
struct Menus : ::testing::Test {
    AcDbDatabase db;
    void SetUp() override {
        ArxEditor::instance().setDatabase(&db);
        ArxEditor::instance().clearTranscript();
    }
    void TearDown() override {
        ArxMenuBar::instance().clear();
        ArxEditor::instance().setDatabase(nullptr);
    }
};

TEST_F(Menus, MenuloadShowsTheGroupAndItsItemsRunTheirMacros) {
    ArxEditor& ed = ArxEditor::instance();
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    ms->appendAcDbEntity(new AcDbLine({0, 0, 0}, {10, 0, 0}));
    ms->appendAcDbEntity(new AcDbCircle({5, 5, 0}, AcGeVector3d::kZAxis, 2));
    ms->close();

    // The queue feeds prompts in order: the first string answers the command prompt, the second
    // the file prompt of MENULOAD.
    ed.queueAnswers({"MENULOAD", kSample});
    ed.runScript();
    // The file spells the name "SampleMenu"; asking in capitals checks that group names compare
    // without case.
    ASSERT_TRUE(acedIsMenuGroupLoaded("SAMPLEMENU"));
    auto top = ArxMenuBar::instance().topLevel();
    ASSERT_EQ(top.size(), 1u);
    unsigned erase = top[0]->items[2].items[1].id, greyed = top[0]->items[3].id;
    ASSERT_NE(erase, 0u);

    // A greyed item does nothing; "清除" erases everything through ERASE's prompts.
    ArxMenuBar::instance().click(greyed);
    // This is a substring search, so it would catch any echoed command that starts with U.
    EXPECT_EQ(ed.transcript().find("命令: U"), std::string::npos);
    // The click runs the macro to its end before returning, so the results can be checked without
    // another runScript. The macro's empty last answer is what closes ERASE's selection prompt.
    ArxMenuBar::instance().click(erase);
    EXPECT_NE(ed.transcript().find("命令: ERASE"), std::string::npos) << ed.transcript();
    AcDbBlockTableRecord* m = nullptr;
    ASSERT_EQ(acdbOpenObject(m, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    int live = 0;
    for (const auto& id : m->entityIds()) {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) == Acad::eOk) {
            // An entity counts as live only if it opens and is not marked erased, so the count
            // holds whichever way erased ones are reported.
            live += !e->isErased();
            e->close();
        }
    }
    m->close();
    EXPECT_EQ(live, 0);

    // Loading again replaces the group; MENUUNLOAD removes it, and names a missing group.
    ed.queueAnswers({"MENULOAD", kSample, "MENUUNLOAD", "samplemenu", "MENUUNLOAD", "samplemenu", "MENULOAD", "/nonexistent.mnu"});
    ed.runScript();
    EXPECT_FALSE(acedIsMenuGroupLoaded("SampleMenu"));
    EXPECT_TRUE(ArxMenuBar::instance().topLevel().empty());
    EXPECT_NE(ed.transcript().find("未找到菜单组“samplemenu”。"), std::string::npos);
    EXPECT_NE(ed.transcript().find("无法打开菜单文件: /nonexistent.mnu"), std::string::npos);
}

// Sub-menus nested as deep as the limit read; deeper ones (50,000 levels) are refused by
// MENULOAD with the reason, not followed down the stack. Help strings find their items at every
// level, the last string of a name counting, names compared without case.
TEST_F(Menus, NestingIsBoundedAndHelpReachesEveryLevel) {
    // Each "->" line opens a sub-menu inside the one before and none is closed, so nested(2) puts
    // the leaf inside S1 inside S0.
    const auto nested = [](int depth) {
        std::string text = "***MENUGROUP=Deep\n***POP1\n[深]\n";
        for (int i = 0; i < depth; ++i) text += "ID_S" + std::to_string(i) + " [->层" + std::to_string(i) + "]\n";
        text += "ID_LEAF [叶]^C^CLEAF\n***HELPSTRINGS\nID_LEAF [旧]\nid_leaf [叶子]\nID_S0 [第一层]\n";
        return text;
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("arx_deep_" + std::to_string(::getpid()) + ".mnu");
    ArxMenuGroup g;
    std::string error;
    std::ofstream(file, std::ios::binary) << nested(64);
    ASSERT_TRUE(arxReadMenuFile(file.string(), g, error)) << error;
    const ArxMenuNode* n = &g.popups.at(0).items.at(0);
    EXPECT_EQ(n->help, "第一层");
    while (!n->items.empty()) n = &n->items[0];
    EXPECT_EQ(n->caption, "叶");
    EXPECT_EQ(n->help, "叶子");

    ArxEditor& ed = ArxEditor::instance();
    // 65 is the first depth past the limit and pins the boundary.
    for (int depth : {65, 50000}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << nested(depth);
        ed.clearTranscript();
        // Failures are reset on each pass so that the expected count of 1 belongs to this load
        // alone.
        ed.clearFailures();
        ed.queueAnswers({"MENULOAD", file.string()});
        ed.runScript();
        EXPECT_EQ(ed.failures(), 1) << depth;
        EXPECT_NE(ed.transcript().find("菜单文件的子菜单嵌套超过 64 层: " + file.string()), std::string::npos) << depth;
        EXPECT_FALSE(acedIsMenuGroupLoaded("Deep")) << depth;
    }
    std::filesystem::remove(file);
}

// The watcher is a plain function and can capture nothing, so what it sees goes into a global that
// the test clears first.
std::vector<unsigned> g_seen;
void watch(const ArxMsg* m) {
    if (m->message == kWmCommand) g_seen.push_back((unsigned)m->wParam);
}

TEST_F(Menus, AModulePullDownSendsCommandMessages) {
    ArxMenuBar& bar = ArxMenuBar::instance();
    int changes = 0;
    bar.setListener([&] { ++changes; });
    unsigned pop = bar.addPopup("Lu&mora");
    ASSERT_NE(pop, 0u);
    EXPECT_EQ(bar.itemCount(pop), 0);
    EXPECT_NE(bar.appendItem(pop, 59171, "系统设置(&S)"), 0u);
    // A separator has command id 0 but still gets a nonzero id of its own; findItem(0) below must
    // not return it.
    EXPECT_NE(bar.appendItem(pop, 0, ""), 0u);  // a separator
    // The final true makes the item a sub-menu, and the returned id then serves as a parent for
    // appendItem. An unknown parent such as 12345 yields 0.
    unsigned sub = bar.appendItem(pop, 59327, "其它杂项工具", true);
    ASSERT_NE(sub, 0u);
    EXPECT_NE(bar.appendItem(sub, 32796, "组状态"), 0u);
    EXPECT_EQ(bar.appendItem(12345, 1, "x"), 0u);
    // Only direct children count: two items and the sub-menu, not the item inside it.
    EXPECT_EQ(bar.itemCount(pop), 3);
    EXPECT_TRUE(bar.findItem(0) == nullptr);
    // Items are looked up by command id at any depth; this one sits in the sub-menu.
    EXPECT_TRUE(bar.setItemText(32796, "组状态(&G):开"));
    EXPECT_EQ(bar.findItem(32796)->caption, "组状态(&G):开");
    EXPECT_TRUE(bar.checkItem(32796, true));
    EXPECT_TRUE(bar.isChecked(32796));
    EXPECT_FALSE(bar.checkItem(4242, true));
    EXPECT_GT(changes, 5);

    g_seen.clear();
    acedRegisterWatchWinMsg(watch);
    bar.click(59171);
    bar.click(32796);
    bar.enableItem(59171, false);
    bar.click(59171);
    acedRemoveWatchWinMsg(watch);
    // Three clicks give two messages, because the last came after 59171 was disabled.
    EXPECT_EQ(g_seen, (std::vector<unsigned>{59171, 32796}));

    // A sub-menu is removed by the same call as a top-level pull-down, and its entry leaves the
    // parent, so the count drops from 3 to 2.
    EXPECT_TRUE(bar.removePopup(sub));
    EXPECT_EQ(bar.itemCount(pop), 2);
    EXPECT_TRUE(bar.removePopup(pop));
    EXPECT_FALSE(bar.hasPopup(pop));
    EXPECT_FALSE(bar.removePopup(pop));
    // The listener holds a reference to the local changes, so it must be dropped before the test
    // returns and TearDown clears the bar.
    bar.setListener({});
}

}  // namespace
