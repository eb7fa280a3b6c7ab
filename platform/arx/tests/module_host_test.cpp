// What the host gives modules: dialogs a script answers, dialogs that step aside for a pick,
// mouse messages in pixels, temporary vectors, the view calls, dimension styles and their
// variables, line-type files, an entity's groups and a paragraph text's box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "arx/AcDbEntities.h"
#include "arx/AcEdModule.h"
#include "arx_test_support.h"
#include "winapi/Profile.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh drawing as a member, while the editor, its queued answers and its window
// hooks are shared by the whole process. SetUp therefore clears what an earlier test may have left
// before it attaches the new drawing.
class ModuleHost : public ::testing::Test {
protected:
    void SetUp() override {
        ed.clearAnswers();
        ed.clearTranscript();
        ed.resetInitGet();
        ed.setDatabase(&db);
        arxWindowHooks() = {};
        arxClearGrVectors();
        // The window's size and view the pixel conversions use.
        auto& s = ed.sysvars["SCREENSIZE"];
        // With a window 900 pixels high and a view 297 units high a pixel is 297 / 900 = 0.33
        // units. The pixel and zoom tests below count on these numbers, so changing the size or
        // the view here changes their expected values too.
        s.value.rpoint[0] = 1280;
        s.value.rpoint[1] = 900;
        setPoint("VIEWCTR", 210, 148.5);
        setReal("VIEWSIZE", 297);
    }
    // The hooks often capture locals of the test body, which are gone by now, so they are dropped
    // before anything can call them again. The drawing is detached because the editor outlives it:
    // db is destroyed with the fixture, right after this.
    void TearDown() override {
        arxWindowHooks() = {};
        ed.clearAnswers();
        ed.setDatabase(nullptr);
    }
    void answers(std::vector<std::string> a) { ed.queueAnswers(a); }
    void setPoint(const char* n, double x, double y) {
        resbuf r{};
        r.restype = RT3DPOINT;
        r.resval.rpoint[0] = x;
        r.resval.rpoint[1] = y;
        // A failed ASSERT leaves this helper only; the calling test goes on with the old value of
        // the variable. The name in the message tells which variable was refused.
        ASSERT_EQ(acedSetVar(n, &r), RTNORM) << n;
    }
    void setReal(const char* n, double v) {
        resbuf r{};
        r.restype = RTREAL;
        r.resval.rreal = v;
        ASSERT_EQ(acedSetVar(n, &r), RTNORM) << n;
    }
    // For a string variable the caller owns resval.rstring in the result and releases it with
    // std::free, as the DIMTXSTY check further down does.
    resbuf var(const char* n) {
        resbuf r{};
        EXPECT_EQ(acedGetVar(n, &r), RTNORM) << n;
        return r;
    }
    ArxEditor& ed = ArxEditor::instance();
    AcDbDatabase db;
};

TEST_F(ModuleHost, MessageBoxesTakeTheirAnswerFromTheNextScriptLine) {
    struct Case {
        // Each row gives the box's buttons, the script lines waiting, the expected answer and how
        // many lines must still wait. An empty line takes Yes, whereas no line at all counts as
        // closing the box: Cancel where there is one, No where there is not. In the "maybe", "c"
        // row the first line is refused and the box asks again, so both are used up.
        unsigned type;
        std::vector<std::string> lines;
        int expected;
        size_t left;  // lines the box did not read
    } cases[] = {
        {kArxMbOk | kArxMbIconError, {"N"}, kArxIdOk, 1},  // nothing to decide: no line read
        {kArxMbYesNo, {"Y"}, kArxIdYes, 0},
        {kArxMbYesNo, {"否"}, kArxIdNo, 0},
        {kArxMbYesNo, {""}, kArxIdYes, 0},
        {kArxMbYesNo, {}, kArxIdNo, 0},  // closed without an answer: No, the box has no Cancel
        {kArxMbYesNoCancel, {"maybe", "c"}, kArxIdCancel, 0},
        {kArxMbYesNoCancel, {}, kArxIdCancel, 0},
        {kArxMbOkCancel, {"确定"}, kArxIdOk, 0},
        {kArxMbOkCancel, {"*cancel*"}, kArxIdCancel, 0},
    };
    for (const auto& c : cases) {
        ed.clearAnswers();
        answers(c.lines);
        EXPECT_EQ(arxMessageBox("库文件毁坏！", "卢摩拉", c.type), c.expected) << c.type << " " << c.lines.size();
        EXPECT_EQ(ed.pendingAnswers(), c.left);
    }
    // The loop clears the answers but not the transcript, so the texts of all the cases are still
    // there to be searched, including the refusal from a row in the middle.
    EXPECT_NE(ed.transcript().find("[卢摩拉] 库文件毁坏！"), std::string::npos);
    EXPECT_NE(ed.transcript().find("请回答"), std::string::npos);  // "maybe" was refused

    // In the window the window answers, and no script line is read.
    arxWindowHooks().messageBox = [](const std::string&, const std::string&, unsigned) { return kArxIdNo; };
    ed.clearAnswers();
    // The waiting "Y" would give Yes, so the No below can only come from the hook, and the line
    // must still be pending afterwards.
    answers({"Y"});
    EXPECT_EQ(arxMessageBox("?", "", kArxMbYesNo), kArxIdNo);
    EXPECT_EQ(ed.pendingAnswers(), 1u);
}

TEST_F(ModuleHost, FileDialogsAskOnTheCommandLineAndAFileToOpenMustExist) {
    fs::path dir = fs::temp_directory_path() / "arx_module_host_files";
    fs::create_directories(dir);
    std::string existing = (dir / "库.lib").string();
    std::ofstream(existing) << "x";
    resbuf rb{};
    // The first path does not exist, so the prompt refuses it and reads the second line. The flag
    // 0 in the call asks for a file to open; the calls with 1 below ask for one to save and take
    // paths without such a check.
    answers({(dir / "missing.lib").string(), existing});
    ASSERT_EQ(acedGetFileD("选择图库", "", "lib", 0, &rb), RTNORM);
    EXPECT_EQ(std::string(rb.resval.rstring), existing);
    // The path comes back in memory the caller must release with std::free. The same rb is used
    // for the next call, so the string has to go before it is overwritten.
    std::free(rb.resval.rstring);
    EXPECT_NE(ed.transcript().find("找不到文件"), std::string::npos);

    answers({""});  // the default
    ASSERT_EQ(acedGetFileD("保存", "/tmp/新.dxf", "dxf", 1, &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, "/tmp/新.dxf");
    std::free(rb.resval.rstring);
    answers({"*cancel*"});
    EXPECT_EQ(acedGetFileD("保存", "", "dxf", 1, &rb), RTCAN);
    EXPECT_EQ(acedGetFileD("保存", "", "dxf", 1, &rb), RTCAN);  // no line left

    // FILEDIA 0 asks on the command line even in the window.
    bool shown = false;
    // The hook stands for the window's file dialog: it puts the chosen path into its last argument
    // and answers true for a choice made. It sets shown so that the test can tell a call from a
    // typed answer.
    arxWindowHooks().fileDialog = [&](bool, const std::string&, const std::string&, const std::string&, std::string& c) {
        shown = true;
        c = "/x.dxf";
        return true;
    };
    resbuf off{};
    off.restype = RTSHORT;
    off.resval.rint = 0;
    ASSERT_EQ(acedSetVar("FILEDIA", &off), RTNORM);
    answers({"/typed.dxf"});
    ASSERT_EQ(acedGetFileD("保存", "", "dxf", 1, &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, "/typed.dxf");
    std::free(rb.resval.rstring);
    EXPECT_FALSE(shown);
    // With FILEDIA at 1 again the same call goes to the hook. No script line is waiting, so on the
    // command line it would have ended in RTCAN as above.
    off.resval.rint = 1;
    acedSetVar("FILEDIA", &off);
    ASSERT_EQ(acedGetFileD("保存", "", "dxf", 1, &rb), RTNORM);
    EXPECT_TRUE(shown);
    std::free(rb.resval.rstring);
    fs::remove_all(dir);
}

// A dialog as a module writes one: a base point picked from the drawing, a refused field.
class BasePointDialog : public AcEdModalDialog {
public:
    // A script may press the button by its name, PICK, or by its caption, 拾取点<; the test below
    // uses both.
    BasePointDialog() : AcEdModalDialog("基点") {
        addField("X", "X:", "0");
        addField("Y", "Y:", "0");
        addButton("PICK", "拾取点<", [this] { pick(); });
    }
    // One entry for each pick that got as far as its prompt, telling whether the dialog had
    // stepped aside by then.
    std::vector<bool> asideDuringPrompt;
    int okCalls = 0;

protected:
    // Returning false keeps the dialog running, so X=bad can be put right and OK pressed again.
    // The call is counted before the check, so refused attempts count as well.
    bool onOk() override {
        ++okCalls;
        return field("X") != "bad";
    }

private:
    void pick() {
        // A pick is bracketed: beginEditorCommand makes the dialog step aside, and either
        // cancelEditorCommand or completeEditorCommand must follow on every way out. It answers
        // false when the dialog is not running, and then no prompt may be given.
        if (!beginEditorCommand()) return;
        ads_point p;
        asideDuringPrompt.push_back(steppedAside());
        if (acedGetPoint(nullptr, "\n拾取基点: ", p) != RTNORM) {
            cancelEditorCommand();
            return;
        }
        // The cast cuts the fraction off toward zero, so 120.9 would be shown as 120. The test's
        // picks are whole numbers.
        setField("X", std::to_string((int)p[0]));
        setField("Y", std::to_string((int)p[1]));
        completeEditorCommand();
    }
};

TEST_F(ModuleHost, ADialogInAScriptFillsFieldsPressesButtonsAndStepsAsideForAPick) {
    BasePointDialog d;
    // X=bad makes the first OK fail. PICK then opens a point prompt, and that prompt, not the
    // dialog, reads "120,45". The empty line presses OK for the second time, now with X at 120,
    // and "after" stays in the queue.
    answers({"X=bad", "OK", "PICK", "120,45", "", "after"});
    EXPECT_EQ(d.doModal(), kArxIdOk);
    EXPECT_EQ(d.okCalls, 2);  // "bad" kept the dialog open
    EXPECT_EQ(d.field("X"), "120");
    EXPECT_EQ(d.field("Y"), "45");
    EXPECT_EQ(d.asideDuringPrompt, std::vector<bool>{true});
    EXPECT_FALSE(d.steppedAside());
    EXPECT_EQ(ed.pendingAnswers(), 1u);  // the dialog ended at the empty line
    EXPECT_NE(ed.transcript().find("X=0  (X:)"), std::string::npos);

    BasePointDialog c;
    ed.clearAnswers();
    // Here *cancel* answers the point prompt, so it ends the pick and not the dialog. The dialog
    // goes on to refuse "nonsense" and is closed by the caption of its Cancel button, with X still
    // at its first value.
    answers({"拾取点<", "*cancel*", "nonsense", "取消"});
    EXPECT_EQ(c.doModal(), kArxIdCancel);
    EXPECT_EQ(c.field("X"), "0");
    EXPECT_NE(ed.transcript().find("对话框中没有“nonsense”"), std::string::npos);
    BasePointDialog e;
    EXPECT_EQ(e.doModal(), kArxIdCancel);  // the script ran out
}

TEST_F(ModuleHost, AScriptSetsAndClearsCheckBoxesByNameOrCaption) {
    AcEdModalDialog d("选项");
    d.addField("text", "文本:");
    d.addCheck("all", "全部", true);
    d.addCheck("keep", "保留");
    // "all" is reached by its name and "keep" first by its caption, 保留. A field takes any text, so
    // text=1 stores the string "1" there and does not make it a ticked box.
    answers({"all=0", "保留=1", "keep=yes", "text=1", ""});
    EXPECT_EQ(d.doModal(), kArxIdOk);
    EXPECT_FALSE(d.checked("all"));
    EXPECT_TRUE(d.checked("keep"));  // "yes" was refused and left it set
    EXPECT_EQ(d.field("text"), "1");
    EXPECT_FALSE(d.checked("text"));  // a field is not a check box, nor the other way round
    EXPECT_EQ(d.field("keep"), "");
    const std::string& t = ed.transcript();
    EXPECT_NE(t.find("all=1  (全部)"), std::string::npos) << t;
    EXPECT_NE(t.find("keep=0  (保留)"), std::string::npos) << t;
    EXPECT_NE(t.find("“keep”是复选框,只能是 1 或 0。"), std::string::npos) << t;
}

// The size list counts only when "custom" is ticked; OK needs a size.
class SizeDialog : public AcEdModalDialog {
public:
    SizeDialog() : AcEdModalDialog("规格") {
        addCheck("custom", "自定义");
        addChoice("size", "", {"60x120", "80x150"}, "", false);
        addChoice("side", "朝向", {"左", "右"}, "右", true);
        addRowButton("Clear", "清除", [this] { setChecked("custom", false); });
        // The empty second caption leaves the dialog without a visible Cancel button. The first
        // caption is matched as a whole in a script, so the line that presses it must contain the
        // (&O) too.
        setButtonCaptions("确定(&O)", "");
    }
    int updates = 0;

protected:
    // The state of three controls follows from one tick, so it is worked out anew at every call
    // and not kept anywhere. A new control that depends on "custom" belongs here.
    void onUpdate() override {
        ++updates;
        setEnabled("size", checked("custom"));
        setEnabled("Clear", checked("custom"));
        setEnabled("OK", checked("custom"));
    }
};

TEST_F(ModuleHost, AScriptChoosesListEntriesAndGreyedControlsRefuseTheirLines) {
    SizeDialog d;
    // While "custom" is off, the first three lines meet greyed controls: the size list, OK through
    // the empty line, and Clear. custom=1 frees them, 90x200 is refused as not listed, and 80x150,
    // 左 and the button's caption are taken. Opening plus these four accepted lines makes the five
    // updates asked for below.
    answers({"size=80x150", "", "Clear", "custom=1", "size=90x200", "size=80x150", "side=左", "确定(&O)"});
    EXPECT_EQ(d.doModal(), kArxIdOk);
    EXPECT_EQ(d.choice("size"), "80x150");
    EXPECT_EQ(d.choice("side"), "左");
    const std::string& t = ed.transcript();
    EXPECT_NE(t.find("size=  (60x120|80x150)  [不可用]"), std::string::npos) << t;  // nothing chosen yet
    EXPECT_NE(t.find("side=右  (朝向 左|右)"), std::string::npos) << t;
    EXPECT_NE(t.find("<OK> 确定(&O)\n"), std::string::npos) << t;  // no Cancel button shown
    EXPECT_NE(t.find("“size”不可用。"), std::string::npos) << t;
    EXPECT_NE(t.find("“确定(&O)”不可用。"), std::string::npos) << t;
    EXPECT_NE(t.find("“清除”不可用。"), std::string::npos) << t;
    EXPECT_NE(t.find("“size”中没有“90x200”。"), std::string::npos) << t;
    EXPECT_GE(d.updates, 5);  // on opening and after each accepted line
    // Called from code, a refused entry or an unknown control is told by the return value, without
    // any prompt.
    EXPECT_FALSE(d.setChoice("size", "100x100"));
    EXPECT_FALSE(d.isEnabled("nothing"));

    SizeDialog c;
    answers({"*cancel*"});  // Cancel stays possible without its button
    EXPECT_EQ(c.doModal(), kArxIdCancel);
}

TEST_F(ModuleHost, ADropDownListTakesOnlyItsEntriesAndALabelChangesWhileItRuns) {
    AcEdModalDialog d("纸张");
    d.addChoice("paper", "纸张大小:", {"A3", "A4"}, "A9");  // not listed: the first entry
    d.addLabel("count", "0");
    // The lambda holds d by reference and runs inside d.doModal(), while d is alive. It changes
    // the caption of a control already shown.
    d.addButton("more", "更多", [&d] { d.setLabel("count", "1"); });
    EXPECT_EQ(d.field("paper"), "A3");
    // B5 is not in the list and leaves A3 chosen. The second line names the control by its
    // caption, whose own colon comes before the equals sign.
    answers({"paper=B5", "纸张大小:=A4", "more", ""});
    EXPECT_EQ(d.doModal(), kArxIdOk);
    EXPECT_EQ(d.field("paper"), "A4");
    // Code is held to the list as a script is: a value that is not an entry leaves the choice as
    // it was.
    d.setField("paper", "B5");
    EXPECT_EQ(d.field("paper"), "A4");
    // Controls are kept in the order they were added, so index 1 is the label after the paper
    // list.
    EXPECT_EQ(d.controls()[1].caption, "1");
    const std::string& t = ed.transcript();
    EXPECT_NE(t.find("paper=A3  (纸张大小: A3|A4)"), std::string::npos) << t;
    EXPECT_NE(t.find("“paper”中没有“B5”。"), std::string::npos) << t;
}

// A dialog whose "删除" works on the selected row and is enabled only while one is selected, and
// whose OK needs a chosen colour.
class PickListDialog : public AcEdModalDialog {
public:
    PickListDialog() : AcEdModalDialog("列表") {
        addChoice("colour", "颜色:", {"红", "绿"});
        addList("rows", "已有:", {"名称", "值"});
        setRows("rows", {{"A", "1"}, {"B", "2"}, {"C", "3"}});
        addButton("del", "删除", [this] {
            auto r = rows("rows");
            // selectedRow is −1 when nothing is selected, and erasing at begin() − 1 would be
            // undefined. The rule that keeps this sound is in onChange, which disables the button
            // at −1.
            r.erase(r.begin() + selectedRow("rows"));
            setRows("rows", r);
            // The old index would now mean the row that moved up into the gap, so the selection is
            // cleared. Changing rows or selection from code does not call onChange, hence the call
            // by hand that follows, which disables the button again.
            selectRow("rows", -1);
            onChange("rows");
        });
        // This gives the controls their first state: no row and no colour chosen, so both buttons
        // start disabled. Called from the constructor, it runs this class's onChange, and the
        // empty name keeps it out of heard.
        onChange("");
    }
    std::vector<std::string> heard;

protected:
    void onChange(const std::string& name) override {
        if (!name.empty()) heard.push_back(name);
        setEnabled("del", selectedRow("rows") >= 0);
        setEnabled("OK", !field("colour").empty());
    }
};

TEST_F(ModuleHost, AScriptChoosesEntriesSelectsRowsAndDisabledButtonsRefuse) {
    PickListDialog d;
    // The first three lines are refused: no row, no colour, no such entry. Then 绿 is chosen, B is
    // selected by its text and deleted, and 2 selects by number. The changes heard are colour,
    // rows for B, rows from the button's own call and rows for 2; the refused 9 adds none.
    answers({"del", "OK", "colour=蓝", "colour=绿", "rows=B", "del", "rows=2", "rows=9", "", "after"});
    EXPECT_EQ(d.doModal(), kArxIdOk);
    EXPECT_EQ(d.field("colour"), "绿");
    // B went; "2" then selected the second remaining row, C; "9" was refused and kept it.
    EXPECT_EQ(d.rows("rows"), (std::vector<std::vector<std::string>>{{"A", "1"}, {"C", "3"}}));
    EXPECT_EQ(d.selectedRow("rows"), 1);
    EXPECT_EQ(d.heard, (std::vector<std::string>{"colour", "rows", "rows", "rows"}));
    EXPECT_EQ(ed.pendingAnswers(), 1u);
    const std::string& t = ed.transcript();
    EXPECT_NE(t.find("“删除”不可用。"), std::string::npos) << t;
    EXPECT_NE(t.find("“确定”不可用。"), std::string::npos) << t;
    EXPECT_NE(t.find("“colour”中没有“蓝”。"), std::string::npos) << t;
    EXPECT_NE(t.find("“rows”中没有“9”。"), std::string::npos) << t;
    EXPECT_NE(t.find("colour=  (颜色: 红|绿)"), std::string::npos) << t;
    EXPECT_NE(t.find("2. B | 2"), std::string::npos) << t;

    // A list that takes several rows: by number or text, commas between; one unknown refuses all.
    AcEdModalDialog many("多选");
    many.addList("rows", "", {"名称"}, true);
    many.setRows("rows", {{"A"}, {"B,C"}, {"D"}});
    answers({"rows=3,A", "rows=1,9", ""});
    EXPECT_EQ(many.doModal(), kArxIdOk);
    EXPECT_EQ(many.selectedRows("rows"), (std::vector<int>{0, 2}));
    EXPECT_EQ(many.selectedRow("rows"), 0);
    many.setRows("rows", {{"A"}, {"B"}});  // the third row went, and its selection with it
    EXPECT_EQ(many.selectedRows("rows"), (std::vector<int>{0}));
    d.selectRows("rows", {0, 1});  // a list of one selected row keeps the first
    EXPECT_EQ(d.selectedRows("rows"), (std::vector<int>{0}));

    // Entries replaced under a choice keep it only while it is still one of them.
    d.setEntries("colour", {"绿", "黄"});
    EXPECT_EQ(d.field("colour"), "绿");
    d.setEntries("colour", {"黄"});
    EXPECT_EQ(d.field("colour"), "");
}

// A grid of frames: the running number is fixed, a name is typed only where there is one, a
// tick goes to every selected row.
class FrameGridDialog : public AcEdModalDialog {
public:
    FrameGridDialog(bool multiple = true) : AcEdModalDialog("图框") {
        using C = GridColumn;
        // Each column is given by its kind, heading, entries and whether it can be edited. The
        // first column is closed to typing for every row; the name column is open here and
        // narrowed row by row in canEditCell.
        addGrid("g", "图框:", {{C::kText, "序号", {}, false}, {C::kText, "名称", {}, true},
                              {C::kCheck, "打印", {"打印"}, true}, {C::kChoice, "纸张", {"A3", "A4"}, true}},
                true, multiple);
        setRows("g", {{"1", "立面", "1", "A3"}, {"2", "", "1", "A3"}, {"3", "节点", "1", "A3"}});
    }
    std::vector<std::string> heard;

protected:
    bool canEditCell(const std::string&, int row, int column) const override {
        // Row and column count from 0, so column 1 is the name. The second frame has an empty name
        // and refuses one, while its other open columns stay editable.
        return column != 1 || !rows("g")[row][1].empty();
    }
    void onCellEdited(const std::string& grid, int row, int column, const std::string& text) override {
        heard.push_back(std::to_string(row) + "," + std::to_string(column) + "=" + text);
        if (column != 2) return;
        auto all = rows(grid);
        // rows() gives a copy, so the tick is written into it for each selected row and handed
        // back in one go. setRows does not report the cells as edited: heard holds one entry
        // although two rows change.
        for (int r : selectedRows(grid)) all[r][2] = text;
        setRows(grid, all);
    }
};

TEST_F(ModuleHost, AScriptSelectsGridRowsAndTypesIntoItsCells) {
    FrameGridDialog d;
    // A script counts cells from 1, the dialog from 0, so g[1,3] is heard as 0,2. With rows 1 and
    // 3 selected the cleared tick reaches both, and row 2 keeps its own. Editing g[2,纸张] then
    // selects row 2 alone, finds the column by its heading and takes a4 for A4 without regard to
    // case.
    answers({"g.row=1,3", "g[1,3]=0",  // a tick in a selected row: both selected rows
             "g[2,纸张]=a4",            // an entry by its beginning; the row alone selected now
             "g[2,2]=新名", "g[1,1]=9", "g[1,3]=2", "g[1,4]=B5", "g[9,2]=x", "g[1,5]=x",  // refused
             "g.row=4", "g.row=2-3", "g.col=纸张", "g.col=9", ""});
    ASSERT_EQ(d.doModal(), kArxIdOk);
    EXPECT_EQ(d.rows("g"), (std::vector<std::vector<std::string>>{
                               {"1", "立面", "0", "A3"}, {"2", "", "1", "A4"}, {"3", "节点", "0", "A3"}}));
    EXPECT_EQ(d.heard, (std::vector<std::string>{"0,2=0", "1,3=A4"})) << ed.transcript();
    // The refused g.row=4 changes nothing, and the range 2-3 becomes the indices 1 and 2. The
    // focus is on the first row of the range and on the column named last, as g.col=9 was refused.
    EXPECT_EQ(d.selectedRows("g"), (std::vector<int>{1, 2}));
    EXPECT_EQ(d.focusRow("g"), 1);
    EXPECT_EQ(d.focusColumn("g"), 3);
    const std::string& t = ed.transcript();
    for (const char* said : {"“g[2,2]”不能修改。", "“g[1,1]”不能修改。", "“g[1,3]”是复选框,只能是 1 或 0。",
                             "“g[1,4]”中没有“B5”。", "“g”中没有格“9,2”。", "“g”中没有格“1,5”。", "“g”中没有第“4”行。",
                             "“g”中没有列“9”。", "1:序号 | 2:名称 | 3:打印 | 4:纸张", "1. 1 | 立面 | [x]打印 | A3"})
        EXPECT_NE(t.find(said), std::string::npos) << said << "\n" << t;

    // One row at a time where the grid takes one; a greyed grid takes no line.
    FrameGridDialog one(false);
    answers({"g.row=1,2", "g.row=2", ""});
    ASSERT_EQ(one.doModal(), kArxIdOk);
    EXPECT_EQ(one.selectedRows("g"), (std::vector<int>{1}));
    EXPECT_NE(ed.transcript().find("“g”只能选一行。"), std::string::npos);
    FrameGridDialog greyed;
    greyed.setEnabled("g", false);
    answers({"g[1,2]=x", "g.row=2", ""});
    ASSERT_EQ(greyed.doModal(), kArxIdOk);
    EXPECT_EQ(greyed.rows("g")[0][1], "立面");
    EXPECT_TRUE(greyed.selectedRows("g").empty());
    // The greyed state also holds against code: editCell, which counts from 0, answers false and
    // leaves the cell alone.
    EXPECT_FALSE(greyed.editCell("g", 0, 1, "x"));
}

TEST_F(ModuleHost, InTheWindowTheDialogHidesForItsPromptAndShowsAgain) {
    std::vector<std::string> events;
    auto& h = arxWindowHooks();
    h.showDialog = [&](AcEdModalDialog&, bool show) { events.push_back(show ? "show" : "hide"); };
    // This hook takes the place of the dialog's window loop: it returns once the dialog is done.
    // The pick still reads its point from the queued answers, so X becomes 7 from "7,8", and the
    // dialog hides and shows once around that prompt.
    h.runDialog = [&](AcEdModalDialog& d) {
        events.push_back("run");
        d.press("PICK");  // the user clicks the button, then the drawing
        d.press("OK");
    };
    BasePointDialog d;
    answers({"7,8"});
    EXPECT_EQ(d.doModal(), kArxIdOk);
    EXPECT_EQ(events, (std::vector<std::string>{"run", "hide", "show"}));
    EXPECT_EQ(d.field("X"), "7");
    EXPECT_FALSE(d.beginEditorCommand());  // not running any more
    EXPECT_EQ(adsw_acadMainWnd(), nullptr);
}

TEST_F(ModuleHost, TheApplicationProfileKeepsADialogsSettings) {
    fs::path file = fs::temp_directory_path() / "arx_module_host_profile.reg";
    fs::remove(file);
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(file), "Lumora", "cadhost"));
    EXPECT_TRUE(arxAppProfile().writeString("CDlg_LBRemark", "Format", "长x宽(编号)"));
    EXPECT_TRUE(arxAppProfile().writeInt("CDlg_LBRemark", "Height", 350));
    // A new profile on the same file plays the part of the next start of the program: the values
    // read below must have been kept by the file and not just by the first profile object.
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(file), "Lumora", "cadhost"));
    EXPECT_EQ(arxAppProfile().getString("CDlg_LBRemark", "Format", ""), "长x宽(编号)");
    EXPECT_EQ(arxAppProfile().getInt("CDlg_LBRemark", "Height", 0), 350);
    // The test's profile is taken out before its file is removed, so later tests do not go on
    // using it.
    arxSetAppProfile(nullptr);
    fs::remove(file);
}

// ---- mouse tracking ----

std::vector<ArxMsg> g_seen;
bool seeAll(ArxMsg* m) {
    // The message is copied because the pointer belongs to the caller. Answering false lets it go
    // on to the host, so the picks still work while they are watched.
    g_seen.push_back(*m);
    return false;
}

TEST_F(ModuleHost, PixelsAndWorldPointsFollowTheView) {
    // 297 units over 900 pixels: 0.33 units a pixel, the centre pixel at VIEWCTR.
    ads_point w;
    ASSERT_TRUE(acedCoordFromPixelToWorld(640, 450, w));
    EXPECT_NEAR(w[0], 210, 1e-9);
    EXPECT_NEAR(w[1], 148.5, 1e-9);
    // The top left pixel is 640 × 0.33 = 211.2 left of the centre and 450 × 0.33 = 148.5 above it:
    // (−1.2, 297). Pixels count downwards and world Y upwards, hence the opposite signs in the two
    // checks.
    ASSERT_TRUE(acedCoordFromPixelToWorld(2, 0, 0, w));
    EXPECT_NEAR(w[0], 210 - 640 * 0.33, 1e-9);
    EXPECT_NEAR(w[1], 148.5 + 450 * 0.33, 1e-9);
    int x = 0, y = 0;
    ads_point p{100, 20, 0};
    ASSERT_TRUE(acedCoordFromWorldToPixel(0, p, x, y));
    // For (100, 20) the column is 640 − 333.33 = 306.67, rounded to 307, and the row 450 + 389.39
    // = 839.39, rounded to 839.
    EXPECT_EQ(x, (int)std::lround(640 + (100 - 210) / 0.33));
    EXPECT_EQ(y, (int)std::lround(450 - (20 - 148.5) / 0.33));
    EXPECT_FALSE(acedCoordFromWorldToPixel(3, p, x, y));  // no viewport 3
    EXPECT_EQ(acedGetWinNum(10, 10), 2);
    // Columns run from 0 to 1279, so 1280 is the first one outside the window and belongs to no
    // viewport.
    EXPECT_EQ(acedGetWinNum(1280, 10), 0);
    EXPECT_EQ(acedGetWinNum(-1, 10), 0);
}

TEST_F(ModuleHost, FiltersHearMovesAndScriptPicksInPixels) {
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {100, 0, 0}));
    g_seen.clear();
    ASSERT_TRUE(acedRegisterFilterWinMsg(seeAll));
    // The row −2 lies above the window. It checks that a negative coordinate keeps its sign when
    // it is packed into lParam and taken out again.
    arxPostMouse(kWmMouseMove, 300, -2);
    ads_name en;
    ads_point pt;
    answers({"50,0", "*cancel*"});
    EXPECT_EQ(acedEntSel("\n选择: ", en, pt), RTNORM);
    EXPECT_EQ(acedEntSel("\n选择: ", en, pt), RTCAN);
    // The filter is a process-wide registration, so it is removed before the ASSERT that could
    // leave the test early.
    acedRemoveFilterWinMsg(seeAll);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].message, kWmMouseMove);
    EXPECT_EQ(arxLParamX(g_seen[0].lParam), 300);
    EXPECT_EQ(arxLParamY(g_seen[0].lParam), -2);
    EXPECT_EQ(g_seen[1].message, kWmLButtonDown);
    ads_point world;
    acedCoordFromPixelToWorld(arxLParamX(g_seen[1].lParam), arxLParamY(g_seen[1].lParam), world);
    // The pick travels as whole pixels, so it may come back up to a pixel off: X 50 lies at column
    // 155.15, and column 155 is 49.95 in the world.
    EXPECT_NEAR(world[0], 50, 0.33);
    EXPECT_NEAR(world[1], 0, 0.33);
    EXPECT_EQ(g_seen[2].message, kWmKeyDown);
    EXPECT_EQ(g_seen[2].wParam, kVkEscape);
}

TEST_F(ModuleHost, TemporaryVectorsLastUntilTheNextRedraw) {
    int redraws = 0;
    arxWindowHooks().redraw = [&] { ++redraws; };
    ads_point a{0, 0, 0}, b{10, 5, 0};
    EXPECT_EQ(acedGrDraw(a, b, -1, 0), RTNORM);
    EXPECT_EQ(acedGrDraw(b, a, 1, 1), RTNORM);
    ASSERT_EQ(arxGrVectors().size(), 2u);
    EXPECT_EQ(arxGrVectors()[0].to, AcGePoint3d(10, 5, 0));
    EXPECT_EQ(arxGrVectors()[0].color, -1);
    EXPECT_TRUE(arxGrVectors()[1].highlight);
    // Each vector drawn asks the window once for a redraw, and that redraw must not clear the
    // vectors, since both are still there.
    EXPECT_EQ(redraws, 2);
    ads_name one{};
    AcDbObjectId line = addToModelSpace(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    acdbGetAdsName(one, line);
    acedRedraw(one, 2);  // blanking one entity keeps them
    EXPECT_EQ(arxGrVectors().size(), 2u);
    acedRedraw(nullptr, 0);
    EXPECT_TRUE(arxGrVectors().empty());
}

TEST_F(ModuleHost, SettingTheViewFitsTheWindowAndSetsTheViewVariables) {
    // 100 x 50 in a 1280 x 900 window: the width decides, 100 × 900 / 1280 = 70.3125 high.
    ASSERT_EQ(arxZoomWindow({100, 50, 0}, {0, 0, 0}), Acad::eOk);
    // The corners came in with the larger one first, yet the centre is the same (50, 25). The 100
    // units of width need a view 70.3125 high, more than the 50 asked for, so the larger of the
    // two is taken.
    EXPECT_NEAR(var("VIEWCTR").resval.rpoint[0], 50, 1e-9);
    EXPECT_NEAR(var("VIEWCTR").resval.rpoint[1], 25, 1e-9);
    EXPECT_NEAR(var("VIEWSIZE").resval.rreal, 70.3125, 1e-9);
    ASSERT_EQ(arxZoomWindow({0, 0, 0}, {10, 100, 0}), Acad::eOk);  // a tall window: its height
    EXPECT_NEAR(var("VIEWSIZE").resval.rreal, 100, 1e-9);

    AcDbViewTableRecord v;
    v.setCenterPoint({5, 6});
    v.setHeight(40);
    v.setWidth(10);
    v.setViewDirection({0, 0, 2});
    v.setTarget({1, 2, 3});
    v.setViewTwist(0.5);
    v.setLensLength(35);
    v.setPerspectiveEnabled(true);
    v.setBackClipEnabled(true);
    v.setFrontClipAtEye(false);
    v.setBackClipDistance(-7);
    ASSERT_EQ(acedSetCurrentView(&v, nullptr), Acad::eOk);
    EXPECT_EQ(var("VIEWSIZE").resval.rreal, 40);
    // The direction keeps the length it was given; it is not brought to unit length.
    EXPECT_EQ(var("VIEWDIR").resval.rpoint[2], 2);
    EXPECT_EQ(var("TARGET").resval.rpoint[1], 2);
    EXPECT_EQ(var("VIEWTWIST").resval.rreal, 0.5);
    EXPECT_EQ(var("LENSLENGTH").resval.rreal, 35);
    // The bits add up from the settings above: 1 for perspective, 4 for the back clip and 16 for a
    // front clip that is not at the eye, 21 together.
    EXPECT_EQ(var("VIEWMODE").resval.rint, 1 + 4 + 16);
    EXPECT_EQ(var("BACKZ").resval.rreal, -7);
    EXPECT_EQ(acedSetCurrentView(nullptr, nullptr), Acad::eNullObjectPointer);
    // The view variables are the host's to set; modules read them.
    resbuf r{};
    r.restype = RTREAL;
    r.resval.rreal = 1;
    EXPECT_EQ(acedSetVar("VIEWTWIST", &r), RTERROR);
    for (const char* n : {"CVPORT", "BLIPMODE", "SHADEMODE", "FILEDIA"}) EXPECT_EQ(var(n).restype, RTSHORT) << n;
    EXPECT_EQ(var("CVPORT").resval.rint, 2);
}

// ---- dimension styles ----

AcDbObjectId addDimStyle(AcDbDatabase& db, const char* name, Acad::ErrorStatus* status = nullptr) {
    AcDbDimStyleTable* t = nullptr;
    EXPECT_EQ(db.getDimStyleTable(t, AcDb::kForWrite), Acad::eOk);
    auto* r = new AcDbDimStyleTableRecord;
    r->setName(name);
    AcDbObjectId id;
    Acad::ErrorStatus es = t->add(id, r);
    if (status) *status = es;
    // A record the table took now belongs to the drawing and is closed. One it refused, as the
    // duplicate name below, still belongs to this function and has to be deleted.
    if (es == Acad::eOk) r->close();
    else delete r;
    t->close();
    return id;
}

TEST_F(ModuleHost, DimensionStylesKeepTheirVariablesThroughAFileAndBecomeCurrent) {
    Acad::ErrorStatus es;
    AcDbObjectId id = addDimStyle(db, "LUMORA-100", &es);
    ASSERT_EQ(es, Acad::eOk);
    addDimStyle(db, "lumora-100", &es);  // names are compared without case
    EXPECT_EQ(es, Acad::eDuplicateRecordName);

    AcDbDimStyleTableRecord* r = nullptr;
    ASSERT_EQ(acdbOpenObject(r, id, AcDb::kForWrite), Acad::eOk);
    // The three buffers below are filled again and again, one per value type, so each value must
    // be set before its buffer is reused. The comma after each assignment keeps the two steps on
    // one line and in that order.
    auto set = [&](const char* n, resbuf v) { EXPECT_EQ(r->setDimVar(n, v), Acad::eOk) << n; };
    resbuf real{}, sh{}, str{};
    real.restype = RTREAL;
    sh.restype = RTSHORT;
    str.restype = RTSTR;
    real.resval.rreal = 0.7, set("DIMTVP", real);
    real.resval.rreal = 800, set("DIMDLI", real);
    sh.resval.rint = 7, set("DIMCLRT", sh);
    sh.resval.rint = 1, set("DIMTIX", sh);
    str.resval.rstring = const_cast<char*>("Standard"), set("DIMTXSTY", str);
    str.resval.rstring = const_cast<char*>(" mm"), set("DIMPOST", str);
    // DIMTIX is a whole-number variable, and this buffer says RTREAL with 1.5 in it. The refusal
    // must leave the 1 set earlier, which is checked after the file has been read back.
    real.resval.rreal = 1.5;
    EXPECT_EQ(r->setDimVar("DIMTIX", real), Acad::eInvalidInput);  // not a whole number
    str.resval.rstring = const_cast<char*>("无此样式");
    EXPECT_EQ(r->setDimVar("DIMTXSTY", str), Acad::eInvalidInput);
    EXPECT_EQ(r->setDimVar("DIMNOTHING", sh), Acad::eInvalidInput);
    r->close();

    fs::path file = fs::temp_directory_path() / "arx_module_host_dimstyle.dxf";
    ASSERT_EQ(db.dxfOut(file.string().c_str()), Acad::eOk);
    // The drawing to read into is made with false, without the default contents, as the file
    // brings its own tables.
    AcDbDatabase back(false);
    ASSERT_EQ(back.dxfIn(file.string().c_str()), Acad::eOk);
    ed.setDatabase(&back);
    AcDbDimStyleTable* t = nullptr;
    ASSERT_EQ(back.getDimStyleTable(t, AcDb::kForRead), Acad::eOk);
    AcDbDimStyleTableRecord* b = nullptr;
    ASSERT_EQ(t->getAt("LUMORA-100", b, AcDb::kForRead), Acad::eOk);
    t->close();
    EXPECT_EQ(b->dimtvp, 0.7);
    EXPECT_EQ(b->dimdli, 800);
    EXPECT_EQ(b->dimclrt, 7);
    EXPECT_EQ(b->dimtix, 1);
    EXPECT_EQ(b->dimpost, " mm");
    // The text style was set by name in the first drawing. After reading, the id must be that of
    // the Standard style in this drawing, so the reference has been resolved anew.
    EXPECT_EQ(b->dimtxsty, back.textstyle());
    b->close();
    fs::remove(file);

    // DIMSTYLE makes the style current with its values; DIM* read and set the current ones.
    resbuf name{};
    name.restype = RTSTR;
    name.resval.rstring = const_cast<char*>("LUMORA-100");
    ASSERT_EQ(acedSetVar("DIMSTYLE", &name), RTNORM);
    EXPECT_EQ(var("DIMTVP").resval.rreal, 0.7);
    EXPECT_EQ(var("DIMCLRT").resval.rint, 7);
    resbuf txsty = var("DIMTXSTY");
    EXPECT_STREQ(txsty.resval.rstring, "Standard");
    std::free(txsty.resval.rstring);
    real.resval.rreal = 3.5;
    ASSERT_EQ(acedSetVar("DIMASZ", &real), RTNORM);
    AcDbDimStyleTableRecord* data = nullptr;
    // The record handed out is a copy that the caller deletes. It joins the values of the current
    // style, such as DIMTVP 0.7, with what was set since, here DIMASZ 3.5.
    ASSERT_EQ(back.getDimstyleData(data), Acad::eOk);
    EXPECT_EQ(data->dimasz, 3.5);
    EXPECT_EQ(data->dimtvp, 0.7);
    delete data;
    // back is a local and is destroyed when this body ends, before TearDown runs, so the editor
    // must be pointed away from it here.
    ed.setDatabase(&db);
}

// ---- line types ----

TEST_F(ModuleHost, LineTypesLoadFromTheShippedFileFoundWithoutCase) {
    char path[512];
    ASSERT_EQ(acedFindFile("ACADISO.LIN", path, sizeof path), RTNORM);
    EXPECT_EQ(fs::path(path).filename(), "acadiso.lin");
    // The name is found without regard to case, and the record appears under DASHED, as the lookup
    // below shows.
    EXPECT_EQ(db.loadLineTypeFile("dashed", path), Acad::eOk);
    AcDbLinetypeTable* t = nullptr;
    ASSERT_EQ(db.getLinetypeTable(t, AcDb::kForRead), Acad::eOk);
    AcDbLinetypeTableRecord* lt = nullptr;
    ASSERT_EQ(t->getAt("DASHED", lt, AcDb::kForRead), Acad::eOk);
    t->close();
    EXPECT_EQ(lt->numDashes(), 2);
    EXPECT_EQ(lt->dashLengthAt(0), 12);
    EXPECT_EQ(lt->dashLengthAt(1), -6);
    // A gap counts with its length and not its sign: 12 + 6 = 18.
    EXPECT_EQ(lt->patternLength(), 18);
    lt->close();

    EXPECT_EQ(db.loadLineTypeFile("DASHED", path), Acad::eDuplicateRecordName);
    EXPECT_EQ(db.loadLineTypeFile("NOSUCH", path), Acad::eUndefinedLineType);
    EXPECT_EQ(db.loadLineTypeFile("DASHED", "/nonexistent/x.lin"), Acad::eFileNotFound);
    // DASHED is already in the drawing, and naming it again was an error above. With * such a name
    // is passed over, so the call still succeeds.
    EXPECT_EQ(db.loadLineTypeFile("*", path), Acad::eOk);  // the rest of the file
    ASSERT_EQ(db.getLinetypeTable(t, AcDb::kForRead), Acad::eOk);
    for (const char* n : {"CENTER", "HIDDEN", "PHANTOM", "DOT", "DASHDOT", "BORDER", "DIVIDE"}) EXPECT_TRUE(t->has(n)) << n;
    t->close();

    fs::path bad = fs::temp_directory_path() / "arx_module_host_bad.lin";
    // Two definitions that must be refused: GAS has a text element in brackets among its lengths,
    // and ODD has an x where a number belongs.
    std::ofstream(bad) << "*GAS,gas line\nA,12,-5,[\"GAS\",STANDARD,S=2.5],-5\n*ODD,odd\nA,3,x\n";
    EXPECT_EQ(db.loadLineTypeFile("GAS", bad.string().c_str()), Acad::eBadDxfFile);
    EXPECT_EQ(db.loadLineTypeFile("ODD", bad.string().c_str()), Acad::eBadDxfFile);
    fs::remove(bad);
}

// ---- groups and paragraph texts ----

TEST_F(ModuleHost, AnEntityKnowsTheGroupsThatHoldIt) {
    AcDbObjectId a = addToModelSpace(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    AcDbObjectId b = addToModelSpace(db, new AcDbLine({0, 1, 0}, {1, 1, 0}));
    AcDbDictionary* groups = nullptr;
    ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId ids[3];
    const char* names[3] = {"G1", "G2", "G3"};
    for (int i = 0; i < 3; ++i) {
        auto* g = new AcDbGroup("组");
        ASSERT_EQ(groups->setAt(names[i], g, ids[i]), Acad::eOk);
        // G1 and G3 get the first line and G2 the second. G3 is erased below, so the first line
        // must then report G1 alone, although the erased group had listed it.
        g->append(i == 1 ? b : a);
        g->close();
    }
    groups->close();
    AcDbObject* g3 = nullptr;
    ASSERT_EQ(acdbOpenObject(g3, ids[2], AcDb::kForWrite), Acad::eOk);
    g3->erase();
    g3->close();
    AcDbObjectIdArray of;
    ASSERT_EQ(arxEntityGroups(a, of), Acad::eOk);
    EXPECT_EQ(of, (AcDbObjectIdArray{ids[0]}));
    of.clear();
    arxEntityGroups(b, of);
    EXPECT_EQ(of, (AcDbObjectIdArray{ids[1]}));
    EXPECT_EQ(arxEntityGroups(AcDbObjectId(), of), Acad::eNullObjectId);
}

TEST_F(ModuleHost, AGroupedEntitysListShowsTheGroupAsAReactorForFilters) {
    AcDbObjectId grouped = addToModelSpace(db, new AcDbText({0, 0, 0}, "立柱", db.textstyle(), 2.5));
    AcDbObjectId free = addToModelSpace(db, new AcDbText({0, 5, 0}, "横梁", db.textstyle(), 2.5));
    AcDbDictionary* groups = nullptr;
    ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId group;
    auto* g = new AcDbGroup("编号");
    ASSERT_EQ(groups->setAt("G1", g, group), Acad::eOk);
    g->append(grouped);
    g->close();
    groups->close();
    // The filter reads as not having a 102 group that opens the reactors, so it should pass the
    // free text and stop the grouped one. RTNONE ends the argument list, and the chain is released
    // with acutRelRb at the end.
    resbuf* notGrouped = acutBuildList(-4, "<NOT", 102, "{ACAD_REACTORS", -4, "NOT>", RTNONE);
    for (const auto& [id, inGroup] : {std::pair{grouped, true}, std::pair{free, false}}) {
        ads_name name;
        acdbGetAdsName(name, id);
        resbuf* list = acdbEntGet(name);
        ASSERT_NE(list, nullptr);
        AcDbObjectId reactor;
        for (resbuf* rb = list; rb; rb = rb->rbnext) {
            // The item after the opening 102 holds the reactor's entity name. For the free text no
            // such item is found, and reactor stays the null id that is expected for it.
            if (rb->restype == 102 && std::string(rb->resval.rstring) == "{ACAD_REACTORS")
                acdbGetObjectId(reactor, rb->rbnext->resval.rlname);
        }
        EXPECT_EQ(reactor, inGroup ? group : AcDbObjectId());
        EXPECT_EQ(arxFilterMatches(notGrouped, list), !inGroup);
        acutRelRb(list);
    }
    acutRelRb(notGrouped);
}

TEST_F(ModuleHost, AnObjectHandedOverComesBackWithUndo) {
    AcDbObjectId id = addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    db.beginUndoGroup();
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForWrite), Acad::eOk);
    auto* circle = new AcDbCircle({5, 0, 0}, AcGeVector3d::kZAxis, 5);
    // eObjectToBeDeleted is the success answer here. The circle has taken over the id and is open,
    // so it is closed; the line has lost its id and belongs to the caller, who deletes it.
    ASSERT_EQ(e->handOverTo(circle), Acad::eObjectToBeDeleted);
    EXPECT_TRUE(e->objectId().isNull());
    delete e;
    circle->close();
    db.endUndoGroup();
    EXPECT_EQ(id.objectClass(), AcDbCircle::desc());
    // The line was added before the group began, so undo takes back the hand-over alone. The same
    // id must open as a line again, although the object that was the line has been deleted.
    ASSERT_TRUE(db.undo());
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(line->endPoint().isEqualTo({10, 0, 0}));
    line->close();
}

TEST_F(ModuleHost, AParagraphTextsBoundingPointsFollowItsAttachmentAndRotation) {
    auto corners = [](AcDbMText& t) {
        AcGePoint3dArray p;
        t.getBoundingPoints(p);
        return p;
    };
    AcDbMText t;
    t.setContents("幕墙");
    t.setTextHeight(5);
    t.setWidth(100);
    t.setLocation({10, 20, 0});
    // The insertion point is the top left corner, so the box runs 100 to the right of (10, 20) and
    // one text height of 5 down, to Y 15.
    AcGePoint3dArray p = corners(t);  // top left, top right, bottom left, bottom right
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(p[0].isEqualTo({10, 20, 0}));
    EXPECT_TRUE(p[1].isEqualTo({110, 20, 0}));
    EXPECT_TRUE(p[2].isEqualTo({10, 15, 0}));
    EXPECT_TRUE(p[3].isEqualTo({110, 15, 0}));
    // Middle centre, turned a quarter: the box's top faces −X.
    t.setAttachment(AcDbMText::kMiddleCenter);
    // About the centre the top left corner is (−50, 2.5). A quarter turn takes (x, y) to (−y, x),
    // giving (−2.5, −50), so the corner lies at (7.5, −30). The order of the four points stays
    // that of the unturned text.
    t.setRotation(acge::kPi / 2);
    p = corners(t);
    EXPECT_TRUE(p[0].isEqualTo({10 - 2.5, 20 - 50, 0}));
    EXPECT_TRUE(p[1].isEqualTo({10 - 2.5, 20 + 50, 0}));
    EXPECT_TRUE(p[2].isEqualTo({10 + 2.5, 20 - 50, 0}));
    EXPECT_TRUE(p[3].isEqualTo({10 + 2.5, 20 + 50, 0}));
}

}  // namespace
