// The directory's two dialogs answered by script lines as a user would fill them: the grid of
// entries with its row and column operations and extraction from drawing files, then the
// parameters that insert a chain of tables or update the table being edited.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "DirectoryDialogs.h"
#include "DirectoryTable.h"
#include "PlotSettingsFile.h"
#include "arx/AcDbDxf.h"
#include "arx_test_support.h"
#include "winapi/Folders.h"
#include "winapi/Profile.h"
#include "winapi/Ini.h"

namespace fs = std::filesystem;
using namespace linewright;

namespace {

struct DirectoryDialogs : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("linewright_dirdlg_" + std::to_string(::getpid()));
    ArxEditor& ed = ArxEditor::instance();
    AcDbDatabase db;

    void SetUp() override {
        fs::create_directories(dir);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(dir / "profile.ini"), "Lumora", "cadhost"));
        arxWindowHooks() = {};
        ASSERT_TRUE(VoskCDirectoryTable::rxInit());
        ed.clearAnswers();
        ed.clearTranscript();
        ed.setDatabase(&db);
    }
    void TearDown() override {
        ed.clearAnswers();
        ed.setDatabase(nullptr);
        arxSetAppProfile(nullptr);
        fs::remove_all(dir);
    }
    std::vector<AcDbObjectId> tables(AcDbDatabase& in) {
        std::vector<AcDbObjectId> out;
        AcDbBlockTableRecord* ms = nullptr;
        if (acdbOpenObject(ms, in.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return out;
        for (const AcDbObjectId& id : ms->entityIds()) {
            AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForRead);
            if (t.openStatus() == Acad::eOk) out.push_back(id);
        }
        ms->close();
        return out;
    }
};

TEST_F(DirectoryDialogs, TypingIntoTheGridRenamesTitlesAndTheAppendRowMakesEntries) {
    CDlg_DrawingDirInfo d;
    // One title row of four untitled columns, then the append row numbered 1.
    ed.queueAnswers({"grid[1,2]=图纸名称", "grid[2,2]=  幕墙立面图  ", "grid[3,2]=   ", "grid[2,3]=MQ-01", ""});
    ASSERT_EQ(d.doModal(), kArxIdOk);
    EXPECT_EQ(d.GetRows(), (dirtable::Rows{{"图纸名称", "", "", ""}, {"幕墙立面图", "MQ-01", "", ""}}));
    // Blanks typed into the append row made no entry; the grid still ends with row 2.
    EXPECT_EQ(d.directory().gridRows(), 3);
    EXPECT_EQ(d.directory().gridText(2, 0), "2");
    ASSERT_EQ(d.GetHeaders().size(), 5u);
    EXPECT_EQ(d.GetHeaders()[0].headerName, "序号");
    EXPECT_EQ(d.GetHeaders()[1].headerName, "图纸名称");  // taken from the title row on OK
}

TEST_F(DirectoryDialogs, RowAndColumnOperationsKeepTitlesHeadersAndTheAppendRowInStep) {
    // Entries A, B, C in column 1, numbers in column 2; column widths tell the headers apart.
    dirtable::Rows rows{{"名称", "编号"}, {"A", "1"}, {"B", "2"}, {"C", "3"}};
    auto* t = new VoskCDirectoryTable;
    ASSERT_EQ(t->SetData(rows, {{"序号", 20, 1}, {"名称", 60, 0}, {"编号", 40, 2}}), Acad::eOk);
    AcDbObjectId id = addToModelSpace(db, t);
    AcDbObjectPointer<VoskCDirectoryTable> table(id, AcDb::kForRead);
    CDlg_DrawingDirInfo d(table.object());
    ed.queueAnswers({
        "grid.row=2", "grid.col=2", "up",  // greyed: entry 1 cannot pass the titles
        "grid.row=4", "up",                // C above B
        "grid.col=3", "left",              // the number column first, its header with it
        "grid.row=1-3", "deleteRows",      // greyed while the title row is the top of the selection
        "grid.row=2,3", "deleteRows",
        "grid.col=2", "insertColumn",      // an empty column in front
        "grid[2,4]=X",                     // the one entry left, in the moved name column
        "",
    });
    ASSERT_EQ(d.doModal(), kArxIdOk);
    EXPECT_NE(ed.transcript().find("“行上移(&U)”不可用"), std::string::npos) << ed.transcript();
    EXPECT_NE(ed.transcript().find("“删除行(&E)”不可用"), std::string::npos) << ed.transcript();
    EXPECT_EQ(d.GetRows(), (dirtable::Rows{{"", "编号", "名称"}, {"", "2", "X"}}));
    ASSERT_EQ(d.GetHeaders().size(), 4u);
    EXPECT_DOUBLE_EQ(d.GetHeaders()[1].columnWidth, 50);
    EXPECT_DOUBLE_EQ(d.GetHeaders()[2].columnWidth, 40);
    EXPECT_DOUBLE_EQ(d.GetHeaders()[3].columnWidth, 60);
    EXPECT_EQ(d.GetHeaders()[3].textAlign, 0);

    // Deleting never takes the title row or the append row, whatever the range.
    DrawingDirectory m(dirtable::Rows{{"名称"}, {"A"}, {"B"}});
    EXPECT_TRUE(m.deleteRows(0, 3));
    EXPECT_EQ(m.rows(), (dirtable::Rows{{"名称"}}));
    EXPECT_FALSE(m.deleteRows(0, 1));
}

TEST_F(DirectoryDialogs, EnabledButtonsFollowTheSelection) {
    struct Case {
        int r, r2, c;
        std::vector<std::string> on;
    } cases[] = {
        // Rows: 0 titles, 1..3 entries, 4 the append row; two data columns after the edits below.
        {0, 0, 1, {"sort", "right", "insertColumn", "deleteColumn"}},
        {1, 1, 2, {"sort", "left", "down", "insertRow", "deleteRows", "insertColumn", "deleteColumn"}},
        {3, 3, 1, {"sort", "right", "up", "insertRow", "deleteRows", "insertColumn", "deleteColumn"}},
        {4, 4, 1, {"sort", "right", "insertRow", "insertColumn", "deleteColumn"}},
        {1, 3, 1, {"sort", "right", "down", "fill", "insertRow", "deleteRows", "insertColumn", "deleteColumn"}},
        {-1, -1, -1, {}},
    };
    CDlg_DrawingDirInfo e;
    ed.queueAnswers({"grid.col=2", "deleteColumn", "deleteColumn", "grid[2,2]=a", "grid[3,2]=b", "grid[4,2]=c",
                     "*cancel*"});
    e.doModal();
    ASSERT_EQ(e.directory().dataColumns(), 2);
    ASSERT_EQ(e.directory().gridRows(), 5);
    for (const Case& c : cases) {
        e.select(c.r, c.r2, c.c);
        e.update();
        for (const char* b : {"sort", "up", "down", "left", "right", "fill", "insertRow", "deleteRows", "insertColumn",
                              "deleteColumn"}) {
            bool expected = std::find(c.on.begin(), c.on.end(), b) != c.on.end();
            EXPECT_EQ(e.isEnabled(b), expected) << b << " at " << c.r << "-" << c.r2 << "," << c.c;
        }
    }
}

// Settings that find a frame by its symbol "DRAWING NO.", with the name and number beside it.
void writeFrameSettings() {
    fs::create_directories(winapi::userDataFolder());
    std::ofstream(winapi::userDataFolder() / "linewright.ini")
        << "[SymbolInfo]\nCount=1\nSymbol1=\"DRAWING NO.\"\nDist1=3.995\nOrient1=Y\n"
           "DrawingNumber1=6,3.6,0,2\nDrawingName1=6,7.6,0,2\n";
}

// A frame with its symbol, name and number at x0; one sheet per drawing.
void sheet(AcDbDatabase& in, double x0, const char* name, const char* number) {
    auto* p = new AcDbPolyline;
    AcGePoint2d v[] = {{x0, 0}, {x0 + 420, 0}, {x0 + 420, 297}, {x0, 297}};
    for (unsigned k = 0; k < 4; ++k) p->addVertexAt(k, v[k]);
    p->setClosed(true);
    addToModelSpace(in, p);
    addToModelSpace(in, new AcDbText({x0 + 350, 10, 0}, "DRAWING NO.", AcDbObjectId(), 2.5));
    addToModelSpace(in, new AcDbText({x0 + 360, 20, 0}, name, AcDbObjectId(), 2.5));
    addToModelSpace(in, new AcDbText({x0 + 360, 30, 0}, number, AcDbObjectId(), 2.5));
}

TEST_F(DirectoryDialogs, ExtractionReadsEveryChosenFileAndTheOpenDrawingItself) {
    writeFrameSettings();
    const fs::path a = dir / "a.dxf", bad = dir / "bad.dxf", current = dir / "current.dxf";
    {
        AcDbDatabase other;
        sheet(other, 0, "总说明", "JS-01");
        ASSERT_EQ(other.dxfOut(a.c_str()), Acad::eOk);
    }
    std::ofstream(bad) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n";
    // The open drawing's own file on disk is older than what the drawing holds now.
    sheet(db, 0, "立面图", "LM-01");
    ASSERT_EQ(db.dxfOut(current.c_str()), Acad::eOk);
    db.setFileName(current.string());
    sheet(db, 500, "节点图", "JD-01");

    // A device and a style table the host does not offer: the settings are validated before they
    // are written back, as a plot validates them.
    std::ofstream(winapi::userDataFolder() / "linewright.ini", std::ios::app)
        << "[PrintInfo]\nCurrentPrinter=NoSuchPlotter.pc3\n[PlotStyleTable]\nCurrentCTBFile=nosuch.ctb\n";
    std::vector<bool> waits;
    arxWindowHooks().waitCursor = [&](bool on) { waits.push_back(on); };
    CDlg_DrawingDirInfo d;
    ed.queueAnswers({"extract", a.string(), bad.string(), current.string(), "", ""});
    ASSERT_EQ(d.doModal(), kArxIdOk);
    arxWindowHooks().waitCursor = nullptr;
    EXPECT_EQ(waits, (std::vector<bool>{true, false})) << "the files are read under the wait cursor";
    {
        winapi::CIni ini(winapi::userDataFolder() / "linewright.ini");
        EXPECT_EQ(ini.GetString("PrintInfo", "CurrentPrinter", ""), "") << "the device the host does not offer is gone";
        EXPECT_EQ(ini.GetString("PlotStyleTable", "CurrentCTBFile", "?"), "acad.ctb");
    }
    EXPECT_EQ(d.GetRows(), (dirtable::Rows{{"图纸名称", "图纸编号", "图幅"},
                                           {"总说明", "JS-01", "A3"},
                                           {"立面图", "LM-01", "A3"},
                                           {"节点图", "JD-01", "A3"}}));
    EXPECT_NE(ed.transcript().find("文件版本比当前CAD版本高,不能打开"), std::string::npos) << ed.transcript();

    // Without a frame symbol in the settings the extraction changes nothing.
    std::ofstream(winapi::userDataFolder() / "linewright.ini") << "[SymbolInfo]\nCount=0\n";
    CDlg_DrawingDirInfo e;
    ed.queueAnswers({"grid[1,2]=保留", "extract", a.string(), "", ""});
    ASSERT_EQ(e.doModal(), kArxIdOk);
    EXPECT_EQ(e.GetRows()[0][0], "保留");
}

// The open drawing is read as it stands (its unsaved frame too) whichever path names its file:
// the drawing's name and the picked path each relative, absolute or through a link.
TEST_F(DirectoryDialogs, ExtractionFindsTheOpenDrawingByAnyPathToItsFile) {
    writeFrameSettings();
    const fs::path current = fs::absolute(dir / "current.dxf"), link = dir / "link.dxf";
    sheet(db, 0, "立面图", "LM-01");
    ASSERT_EQ(db.dxfOut(current.c_str()), Acad::eOk);
    fs::create_symlink(current, link);
    sheet(db, 500, "节点图", "JD-01");  // not saved
    const std::string relative = fs::relative(current, fs::current_path()).string();
    struct Case {
        const char* what;
        std::string named, picked;
    } cases[] = {
        {"opened by a relative name, picked absolute", relative, current.string()},
        {"opened absolute, picked relative", current.string(), relative},
        {"picked through a link", current.string(), link.string()},
        {"opened through the link, picked as the file", link.string(), current.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.setFileName(c.named);
        CDlg_DrawingDirInfo d;
        ed.queueAnswers({"extract", c.picked, "", ""});
        ASSERT_EQ(d.doModal(), kArxIdOk);
        EXPECT_EQ(d.GetRows(), (dirtable::Rows{{"图纸名称", "图纸编号", "图幅"}, {"立面图", "LM-01", "A3"},
                                               {"节点图", "JD-01", "A3"}}));
    }
}

// A file read without a frame in it is named in a message, rather than leaving an empty list
// that does not tell whether anything was read.
TEST_F(DirectoryDialogs, AChosenFileWithoutFramesIsSaid) {
    writeFrameSettings();
    const fs::path empty = dir / "empty.dxf", framed = dir / "framed.dxf";
    {
        AcDbDatabase none;
        ASSERT_EQ(none.dxfOut(empty.c_str()), Acad::eOk);
        AcDbDatabase one;
        sheet(one, 0, "总说明", "JS-01");
        ASSERT_EQ(one.dxfOut(framed.c_str()), Acad::eOk);
    }
    CDlg_DrawingDirInfo d;
    ed.queueAnswers({"extract", empty.string(), framed.string(), "", ""});
    ASSERT_EQ(d.doModal(), kArxIdOk);
    EXPECT_EQ(d.GetRows(), (dirtable::Rows{{"图纸名称", "图纸编号", "图幅"}, {"总说明", "JS-01", "A3"}}));
    const std::string& t = ed.transcript();
    EXPECT_NE(t.find("[目录提取] 以下文件中没有找到图框:\n" + empty.string() + "\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("没有找到图框:\n" + framed.string()), std::string::npos) << t;
}

// n entries under three titles (with 50 rows a column, two columns and the title row in each,
// a table shows 98).
dirtable::Rows entries(int n) {
    dirtable::Rows rows{{"图纸名称", "图纸编号", "图幅"}};
    for (int i = 1; i <= n; ++i) rows.push_back({"立面图", "LM-" + std::to_string(i), "A1"});
    return rows;
}
const dirtable::Columns kHeaders{{"序号", 50, 1}, {"图纸名称", 50, 1}, {"图纸编号", 50, 1}, {"图幅", 50, 1}};

TEST_F(DirectoryDialogs, NewTablesContinueSideBySideAndArePlacedTogether) {
    CDlg_DrawingInfoControl d(entries(200), {});
    ed.queueAnswers({"", "100,50"});
    ASSERT_EQ(d.doModal(), kArxIdOk);
    std::vector<AcDbObjectId> made = tables(db);
    ASSERT_EQ(made.size(), 3u);
    // Each table 2 x 4 x 50 + gap 10 = 410 wide; the next one 1.2 x 410 = 492 further right.
    const int starts[] = {1, 99, 197};
    for (int i = 0; i < 3; ++i) {
        AcDbObjectPointer<VoskCDirectoryTable> t(made[i], AcDb::kForRead);
        EXPECT_TRUE(t->GetBasePoint().isEqualTo({100 + 492.0 * i, 50, 0})) << i;
        EXPECT_EQ(t->GetStartRow(), starts[i]);
        EXPECT_EQ(t->GetRowsPerBlock(), 50);
        EXPECT_DOUBLE_EQ(t->GetCellHeight(), 7);
        EXPECT_DOUBLE_EQ(t->GetTextHeight(), 3.5);
        EXPECT_DOUBLE_EQ(t->GetColumnGap(), 10);
        EXPECT_TRUE(t->IsDoubleColumn());
        EXPECT_EQ(t->GetTextStyleName(), "Standard");
    }
    AcDbObjectPointer<VoskCDirectoryTable> last(made[2], AcDb::kForRead);
    EXPECT_EQ(last->GetNextStartRow(), -1);
    // What was chosen seeds the next new directory.
    EXPECT_EQ(arxAppProfile().getInt(CDlg_DrawingInfoControl::kSection, "Row count", 0), 50);
    EXPECT_EQ(arxAppProfile().getString(CDlg_DrawingInfoControl::kSection, "FontStyle", ""), "Standard");
}

TEST_F(DirectoryDialogs, FewEntriesMakeOneTableAndACancelledPlacementLeavesNone) {
    {
        CDlg_DrawingInfoControl d(entries(10), {});
        ed.queueAnswers({"double=0", "rows=20", "OK", "0,0"});
        ASSERT_EQ(d.doModal(), kArxIdOk);
        EXPECT_EQ(tables(db).size(), 1u);
    }
    CDlg_DrawingInfoControl d(entries(200), {});
    ed.queueAnswers({"", "*cancel*"});
    d.doModal();
    EXPECT_EQ(tables(db).size(), 1u);  // the three new ones erased again
    EXPECT_TRUE(d.insertedTables().empty());
}

TEST_F(DirectoryDialogs, FieldsOutsideTheirLimitsKeepTheDialogOpen) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"rows=4", "请输入一个介于 5 和 32767 之间的整数。"},
        {"rows=40000", "请输入一个介于 5 和 32767 之间的整数。"},  // would not fit the table's 16 bits
        {"rows=2.5", "请输入一个整数。"},
        {"cellHeight=0", "请输入一个大于 0 且不大于 1e+09 的数字。"},
        {"textHeight=-1", "请输入一个大于 0 且不大于 1e+10 的数字。"},
        {"gap=abc", "请输入一个数字。"},
        {"gap=2e7", "请输入一个介于 0 和 1e+07 之间的数字。"},
    };
    for (const Case& c : cases) {
        ed.clearTranscript();
        CDlg_DrawingInfoControl d(entries(3), {});
        ed.queueAnswers({c.line, "OK", "*cancel*"});
        EXPECT_EQ(d.doModal(), kArxIdCancel) << c.line;
        EXPECT_NE(ed.transcript().find(c.message), std::string::npos) << c.line << "\n" << ed.transcript();
    }
    EXPECT_TRUE(tables(db).empty());
    EXPECT_EQ(arxAppProfile().getInt(CDlg_DrawingInfoControl::kSection, "Row count", -1), -1);
}

TEST_F(DirectoryDialogs, PickedSizesAndTheTableHeight) {
    CDlg_DrawingInfoControl d(entries(3), {});
    // 5.5 cell heights give too few rows and are asked again; 6 give 6. The gap is picked
    // while the two columns are on; a cancelled pick keeps the field.
    ed.queueAnswers({"pickRows", "38.5", "42", "pickTextHeight", "5", "pickCellHeight", "", "pickGap", "12.5",
                     "double=0", "*cancel*"});
    d.doModal();
    EXPECT_EQ(d.field("rows"), "6");
    EXPECT_EQ(d.field("textHeight"), "5");
    EXPECT_EQ(d.field("cellHeight"), "7");
    EXPECT_EQ(d.field("gap"), "12.5");
    EXPECT_FALSE(d.isEnabled("gap"));
    EXPECT_NE(ed.transcript().find("输入表格总高度<350>"), std::string::npos);
    EXPECT_NE(ed.transcript().find("行数太少！请重新选择表格总高"), std::string::npos);
    // Each pick button says what it measures, so the four are told apart at a glance.
    std::map<std::string, std::string> captions;
    for (const auto& c : d.controls())
        if (c.kind == AcEdModalDialog::Control::kButton && c.name.rfind("pick", 0) == 0) captions[c.name] = c.caption;
    EXPECT_EQ(captions, (std::map<std::string, std::string>{{"pickTextHeight", "量取字高..."},
                                                             {"pickCellHeight", "量取格高..."},
                                                             {"pickRows", "量取表高..."},
                                                             {"pickGap", "量取栏距..."}}));
}

TEST_F(DirectoryDialogs, HeaderAlignmentsAndWidths) {
    CDlg_DrawingInfoControl d(entries(3), {});
    ed.queueAnswers({"headers.row=1-2", "headers[2,2]=右对齐", "headers.row=3", "headers[3,3]=0", "headers[3,3]=abc",
                     "headers[3,格长度]=80", "*cancel*"});
    d.doModal();
    const dirtable::Columns& h = d.headers();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].textAlign, 2);
    EXPECT_EQ(h[1].textAlign, 2);
    EXPECT_EQ(h[2].textAlign, 1);
    EXPECT_DOUBLE_EQ(h[2].columnWidth, 80);  // 0 and text were ignored
    EXPECT_DOUBLE_EQ(h[1].columnWidth, 50);
    d.selectRows("headers", {3});
    d.setAlignmentOfSelection("左对齐");
    EXPECT_EQ(d.headers()[3].textAlign, 0);
    d.setAlignmentOfSelection("斜对齐");  // no such name: centred
    EXPECT_EQ(d.headers()[3].textAlign, 1);
}

TEST_F(DirectoryDialogs, TheProfileSeedsANewDirectoryAndBadValuesKeepTheDefaults) {
    winapi::Profile& p = arxAppProfile();
    const char* s = CDlg_DrawingInfoControl::kSection;
    p.writeInt(s, "Row count", 40);
    p.writeString(s, "GridHeight", "0");
    p.writeString(s, "FontHeight", "abc");
    p.writeString(s, "ColumnGap", "8");
    p.writeInt(s, "ColumnCheck", 0);
    p.writeString(s, "FontStyle", "stand");
    CDlg_DrawingInfoControl d(entries(3), {});
    ed.queueAnswers({"*cancel*"});
    d.doModal();
    EXPECT_EQ(d.field("rows"), "40");
    EXPECT_EQ(d.field("cellHeight"), "7");
    EXPECT_EQ(d.field("textHeight"), "3.5");
    EXPECT_EQ(d.field("gap"), "8");
    EXPECT_FALSE(d.checked("double"));
    EXPECT_EQ(d.field("style"), "Standard");
    EXPECT_EQ(d.okCaption(), "绘制(&D)");
}

TEST_F(DirectoryDialogs, EditingATableKeepsItsPlaceAndStartRow) {
    auto* t = new VoskCDirectoryTable;
    ASSERT_EQ(t->SetData(entries(200), kHeaders), Acad::eOk);
    t->SetBasePoint({500, 20, 0});
    t->SetStartRow(99);
    t->SetRowsPerBlock(50);
    AcDbObjectId id = addToModelSpace(db, t);
    dirtable::Rows rows;
    dirtable::Columns headers;
    {
        AcDbObjectPointer<VoskCDirectoryTable> open(id, AcDb::kForRead);
        open->GetData(rows, headers);
    }
    rows[100][0] = "节点图";
    CDlg_DrawingInfoControl d(rows, headers, id);
    ed.queueAnswers({"textHeight=5", "cellHeight=9", ""});
    ASSERT_EQ(d.doModal(), kArxIdOk);
    EXPECT_EQ(d.okCaption(), "确定(&D)");
    AcDbObjectPointer<VoskCDirectoryTable> after(id, AcDb::kForRead);
    EXPECT_TRUE(after->GetBasePoint().isEqualTo({500, 20, 0}));
    EXPECT_EQ(after->GetStartRow(), 99);
    EXPECT_EQ(after->GetRowsPerBlock(), 50);
    EXPECT_DOUBLE_EQ(after->GetTextHeight(), 5);
    EXPECT_DOUBLE_EQ(after->GetCellHeight(), 9);
    after->GetData(rows, headers);
    EXPECT_EQ(rows[100][0], "节点图");
    EXPECT_EQ(tables(db).size(), 1u);
}

}  // namespace
