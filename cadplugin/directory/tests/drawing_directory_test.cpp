// A drawing directory built from the title blocks of a drawing: ten frames side by side, each
// with its drawing name and number at the places the settings give, make a table of ten rows in
// the order of the frames; a title block edited and the directory extracted again changes its row.
#include <gtest/gtest.h>
#include <testsupport/Process.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "DirectoryTable.h"
#include "DrawingDirectory.h"
#include "PlotSettingsFile.h"
#include "arx/AcDbDxf.h"
#include "arx_test_support.h"
#include "winapi/Folders.h"

namespace fs = std::filesystem;
using namespace linewright;

namespace {

struct Directory : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("linewright_dirtable_" + std::to_string(::getpid()));
    std::unique_ptr<CRWPlotIni> settings;
    std::vector<AcDbObjectId> names;
    void SetUp() override {
        fs::create_directories(dir);
        // The symbol DRAWING NO. is 2.5 high, 10 above the frame's bottom edge. Regions in its
        // heights from its insertion point: the name's (under DrawingNumber1) a vertical stroke
        // 15 right and 9 to 14 up, the number's 15 right and 19 to 24 up.
        std::ofstream(dir / "linewright.ini") << "[SymbolInfo]\nCount=1\nSymbol1=\"DRAWING NO.\"\nDist1=3.995\nOrient1=Y\n"
                                                 "DrawingNumber1=6,3.6,0,2\nDrawingName1=6,7.6,0,2\n";
        settings = std::make_unique<CRWPlotIni>((dir / "linewright.ini").string());
        ASSERT_TRUE(settings->read());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Frame i: a 420 x 297 rectangle at x = 500 i, its symbol at (350, 10) inside, the name at
    // (360, 20) and the number at (360, 30); the frames are drawn right to left, the symbols left to right.
    void draw(AcDbDatabase& db) {
        for (int i = 9; i >= 0; --i) {
            double x = 500.0 * i;
            auto* p = new AcDbPolyline;
            AcGePoint2d v[] = {{x, 0}, {x + 420, 0}, {x + 420, 297}, {x, 297}};
            for (unsigned k = 0; k < 4; ++k) p->addVertexAt(k, v[k]);
            p->setClosed(true);
            addToModelSpace(db, p);
        }
        for (int i = 0; i < 10; ++i) {
            double x = 500.0 * i;
            addToModelSpace(db, new AcDbText({x + 350, 10, 0}, "DRAWING NO.", AcDbObjectId(), 2.5));
            names.push_back(addToModelSpace(db, new AcDbText({x + 360, 20, 0}, ("幕墙立面图 " + std::to_string(i + 1)).c_str(),
                                                             AcDbObjectId(), 2.5)));
            addToModelSpace(db, new AcDbText({x + 360, 30, 0}, ("MQ-" + std::to_string(i + 1)).c_str(), AcDbObjectId(), 2.5));
        }
    }
    // The ten sheets written to `drawing` for the host to open, and the user's settings file
    // where the command reads it.
    void prepareHost(const fs::path& drawing) {
        VoskCDirectoryTable::rxInit();
        AcDbDatabase db;
        draw(db);
        ASSERT_EQ(db.dxfOut(drawing.c_str()), Acad::eOk);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        fs::create_directories(winapi::userDataFolder());
        fs::copy_file(dir / "linewright.ini", winapi::userDataFolder() / "linewright.ini");
    }
};

TEST_F(Directory, TenTitleBlocksMakeTenRowsInOrderAndAnEditedOneUpdatesItsRow) {
    VoskCDirectoryTable::rxInit();
    AcDbDatabase db;
    draw(db);
    std::vector<PlotFrameInfo> frames;
    ASSERT_TRUE(CollectPlotFrames(&db, false, *settings, frames));
    ASSERT_EQ(frames.size(), 10u);

    DrawingDirectory d;  // a new directory: four untitled columns
    EXPECT_EQ(d.rows(), (dirtable::Rows{{"", "", "", ""}}));
    EXPECT_EQ(d.headers().size(), 5u);
    d.extractFrom(frames);
    d.accept();
    AcDbObjectId table = insertDirectoryTable(&db, d, {0, -50, 0});
    ASSERT_FALSE(table.isNull());
    {
        AcDbObjectPointer<VoskCDirectoryTable> t(table, AcDb::kForRead);
        dirtable::Rows rows;
        dirtable::Columns cols;
        t->GetData(rows, cols);
        ASSERT_EQ(rows.size(), 11u);
        EXPECT_EQ(rows[0], (dirtable::Row{"图纸名称", "图纸编号", "图幅"}));
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(rows[i], (dirtable::Row{"幕墙立面图 " + std::to_string(i), "MQ-" + std::to_string(i), "A3"})) << i;
        ASSERT_EQ(cols.size(), 4u);
        EXPECT_EQ(cols[2].headerName, "图纸编号");
        EXPECT_EQ(t->GetTextStyleName(), "Standard");
    }

    // The fourth sheet is renamed in its title block; extracting again changes its row only.
    {
        AcDbObjectPointer<AcDbText> name(names[3], AcDb::kForWrite);
        name->setTextString("幕墙节点详图");
    }
    frames.clear();
    ASSERT_TRUE(CollectPlotFrames(&db, false, *settings, frames));
    DrawingDirectory again = [&] {
        AcDbObjectPointer<VoskCDirectoryTable> before(table, AcDb::kForRead);
        return DrawingDirectory(*before.object());
    }();
    again.extractFrom(frames);
    ASSERT_EQ(updateDirectoryTable(table, again), Acad::eOk);
    AcDbObjectPointer<VoskCDirectoryTable> t(table, AcDb::kForRead);
    dirtable::Rows rows;
    dirtable::Columns cols;
    t->GetData(rows, cols);
    EXPECT_EQ(rows[4], (dirtable::Row{"幕墙节点详图", "MQ-4", "A3"}));
    EXPECT_EQ(rows[5][0], "幕墙立面图 5");
}

TEST(DrawingDirectoryEdits, SortingByNumbersInTheTexts) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"MQ2", "MQ10", -1},     // by number, not by character
        {"MQ-2", "MQ-10", 1},    // a dash belongs to the number: -2 is above -10
        {"1.2", "1.7", 0},       // less than one apart: equal
        {"3", "1.7", 1},
        {"A1-2", "A1", 1},       // more numbers sort after
        {"立面图", "剖面图", 1},  // no numbers: as strings (UTF-8 bytes)
        {"B7", "A7", 1},         // equal numbers: as strings
    };
    for (const Case& c : cases) EXPECT_EQ(DrawingDirectory::CompareDirRowsByColumn(c.a, c.b), c.order) << c.a << " " << c.b;

    DrawingDirectory d(dirtable::Rows{{"图纸编号"}, {"MQ10"}, {"MQ2"}, {"MQ33"}});
    d.SortByColumn(0);
    EXPECT_EQ(d.rows(), (dirtable::Rows{{"图纸编号"}, {"MQ2"}, {"MQ10"}, {"MQ33"}}));
    d.SortByColumn(0);  // the next press sorts descending, the title row stays first
    EXPECT_EQ(d.rows(), (dirtable::Rows{{"图纸编号"}, {"MQ33"}, {"MQ10"}, {"MQ2"}}));
}

TEST(DrawingDirectoryEdits, SmartFillContinuesAPattern) {
    struct Case {
        const char* a;
        const char* b;
        bool ok;
        std::vector<std::string> then;  // rows 3 to 5 after the fill
    } cases[] = {
        {"A1", "A3", true, {"A5", "A7", "A9"}},
        {"001", "002", true, {"003", "004", "005"}},
        {"JS-01", "JS-02", true, {"JS-03", "JS-04", "JS-05"}},
        {"1.5", "2.0", true, {"2.5", "003", "3.5"}},  // "%g" gives 3, padded to the 3 places of 1.5
        {"图框", "图框", true, {"图框", "图框", "图框"}},  // no number: copied down
        {"0", "0", true, {"", "", ""}},                    // both numbers zero: prefix and suffix alone
        {"A1", "B2", false, {"x", "x", "x"}},              // differ outside a number
    };
    for (const Case& c : cases) {
        DrawingDirectory d(dirtable::Rows{{"图纸编号"}, {c.a}, {c.b}, {"x"}, {"x"}, {"x"}});
        EXPECT_EQ(d.smartFill(0, 1, 5), c.ok) << c.a;
        for (int r = 3; r <= 5; ++r) EXPECT_EQ(d.rows()[r][0], c.then[r - 3]) << c.a << " row " << r;
    }
}

std::string shell(const std::string& command) { return lumora::testing::ShellOutput(command); }

TEST_F(Directory, TheCommandsDrawAndEditTheTableThroughTheirDialogs) {
    const fs::path in = dir / "frames.dxf", saved = dir / "saved.dxf", script = dir / "run.scr";
    ASSERT_NO_FATAL_FAILURE(prepareHost(in));
    // DDRAWDIR: the frames of the drawing's own file, both dialogs taken as they come, the
    // tables placed with their top left corner at (0, -50). DEDITDIR on that corner: the fourth
    // sheet renamed in the grid, 20 rows a column.
    std::ofstream(script) << "DDRAWDIR\nextract\n" << in.string() << "\n\n\n\n0,-50\n"
                          << "DEDITDIR\n0,-50\ngrid[5,2]=幕墙节点详图\n\nrows=20\n\n";
    const std::string out = shell("cd '" + dir.string() + "' && " CADHOST " --open '" + in.string() +
                                  "' --load " LINEWRIGHT_MODULE " --save '" + saved.string() + "' '" + script.string() +
                                  "' 2>&1; echo status=$?");
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;

    AcDbDatabase back;
    ASSERT_EQ(back.dxfIn(saved.c_str()), Acad::eOk);
    std::vector<AcDbObjectId> tables;
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, back.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    for (const AcDbObjectId& id : ms->entityIds()) {
        AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForRead);
        if (t.openStatus() == Acad::eOk) tables.push_back(id);
    }
    ms->close();
    ASSERT_EQ(tables.size(), 1u);
    AcDbObjectPointer<VoskCDirectoryTable> t(tables[0], AcDb::kForRead);
    EXPECT_TRUE(t->GetBasePoint().isEqualTo({0, -50, 0})) << out;
    EXPECT_EQ(t->GetRowsPerBlock(), 20);
    dirtable::Rows rows;
    dirtable::Columns cols;
    t->GetData(rows, cols);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[1], (dirtable::Row{"幕墙立面图 1", "MQ-1", "A3"}));
    EXPECT_EQ(rows[4], (dirtable::Row{"幕墙节点详图", "MQ-4", "A3"}));
    EXPECT_EQ(rows[10], (dirtable::Row{"幕墙立面图 10", "MQ-10", "A3"}));
}

// The drawing opened by a relative name, a frame copied and not saved, the extraction given the
// file's absolute path: the directory lists the open drawing as it stands, the copy included.
TEST_F(Directory, ExtractionInTheHostReadsTheUnsavedCopyOfAFrame) {
    const fs::path in = dir / "frames.dxf", saved = dir / "saved.dxf", script = dir / "run.scr";
    ASSERT_NO_FATAL_FAILURE(prepareHost(in));
    // The first sheet and its texts copied 400 below; both dialogs taken as they come.
    std::ofstream(script) << "COPY\nW\n-10,-10\n430,310\n\n0,0\n0,-400\n\n"
                          << "DDRAWDIR\nextract\n" << fs::absolute(in).string() << "\n\n\n\n0,-1000\n";
    const std::string out = shell("cd '" + dir.string() + "' && " CADHOST " --open frames.dxf --load " LINEWRIGHT_MODULE
                                  " --save '" + saved.string() + "' '" + script.string() + "' 2>&1; echo status=$?");
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
    AcDbDatabase back;
    ASSERT_EQ(back.dxfIn(saved.c_str()), Acad::eOk);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, back.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    dirtable::Rows rows;
    for (const AcDbObjectId& id : ms->entityIds()) {
        AcDbObjectPointer<VoskCDirectoryTable> t(id, AcDb::kForRead);
        dirtable::Columns cols;
        if (t.openStatus() == Acad::eOk) t->GetData(rows, cols);
    }
    ms->close();
    ASSERT_EQ(rows.size(), 12u) << out;  // the titles, the ten sheets on disk and the copy
    EXPECT_EQ(std::count(rows.begin(), rows.end(), dirtable::Row{"幕墙立面图 1", "MQ-1", "A3"}), 2) << out;
}

// A drawing with a table, opened by the host with the toolkit: the table is the toolkit's own
// whatever the order of the options (it plots), and the host ends cleanly with it open.
TEST_F(Directory, ADrawingGivenBeforeTheModuleReadsItsTablesAsTheModules) {
    VoskCDirectoryTable::rxInit();
    AcDbDatabase drawing;
    addToModelSpace(drawing, new VoskCDirectoryTable);
    const fs::path in = dir / "table.dxf", plot = dir / "table.png";
    ASSERT_EQ(drawing.dxfOut(in.c_str()), Acad::eOk);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const std::string open = " --open '" + in.string() + "'", load = " --load " LINEWRIGHT_MODULE;
    for (const std::string& options : {open + load, load + open}) {
        fs::remove(plot);
        const std::string out =
            shell("cd '" + dir.string() + "' && " CADHOST + options + " --plot '" + plot.string() + "' 2>&1; echo status=$?");
        EXPECT_NE(out.find("status=0"), std::string::npos) << options << "\n" << out;
        EXPECT_TRUE(fs::exists(plot)) << options;
    }
}

// The toolkit is not unloaded from under a drawing that holds its tables: the host refuses with
// the reason and goes on; from a drawing without them it goes, and the host ends cleanly.
TEST_F(Directory, TheModuleStaysWhileAnOpenDrawingHoldsItsObjects) {
    VoskCDirectoryTable::rxInit();
    AcDbDatabase drawing;
    addToModelSpace(drawing, new VoskCDirectoryTable);
    const fs::path in = dir / "table.dxf", saved = dir / "saved.dxf", script = dir / "unload.scr";
    ASSERT_EQ(drawing.dxfOut(in.c_str()), Acad::eOk);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    std::ofstream(script) << "ARXUNLOAD\n" LINEWRIGHT_MODULE "\n";
    const std::string load = " --load " LINEWRIGHT_MODULE " --save '" + saved.string() + "' '" + script.string() + "'";
    std::string out = shell("cd '" + dir.string() + "' && " CADHOST " --open '" + in.string() + "'" + load + " 2>&1; echo status=$?");
    EXPECT_NE(out.find("关闭这些图形后才能卸载"), std::string::npos) << out;
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
    AcDbDatabase back;
    ASSERT_EQ(back.dxfIn(saved.c_str()), Acad::eOk);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, back.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    ASSERT_EQ(ids.size(), 1u);
    AcDbObjectPointer<VoskCDirectoryTable> table(ids[0], AcDb::kForRead);
    EXPECT_EQ(table.openStatus(), Acad::eOk);

    out = shell("cd '" + dir.string() + "' && " CADHOST + load + " 2>&1; echo status=$?");
    EXPECT_EQ(out.find("才能卸载"), std::string::npos) << out;
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
}

}  // namespace

