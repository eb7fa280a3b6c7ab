// The host as a CAD program: its file, drawing, edit and view commands and object snaps, run
// from scripts as a user types them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "arx/AcAp.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcHost.h"
#include "arx_test_support.h"
#include <testsupport/Process.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("arx_drafting_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

std::vector<AcDbEntity*> entities(AcDbDatabase& db) {
    std::vector<AcDbEntity*> out;
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return out;
    for (const auto& id : ms->entityIds())
        if (auto* e = AcDbEntity::cast(db.peek(id.handle())); e && !e->isErased()) out.push_back(e);
    ms->close();
    return out;
}

template <class T>
std::vector<T*> all(AcDbDatabase& db) {
    std::vector<T*> out;
    for (AcDbEntity* e : entities(db))
        if (T* t = T::cast(e)) out.push_back(t);
    return out;
}

bool near(const AcGePoint3d& p, double x, double y) { return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9; }

// Runs script lines in this process on the editor's current drawing.
void type(const std::vector<std::string>& lines) {
    ArxEditor::instance().queueAnswers(lines);
    ArxEditor::instance().runScript();
}

// The program without a display opens the fixture, draws and edits with every command and
// saves; the drawing is the golden one, ezdxf reads it without an audit error, and its
// geometry is what the script's comments work out by hand.
TEST(Drafting, ScriptDrawsEditsAndSavesTheGoldenDrawing) {
    TempDir dir;
    std::string script = readFile(LUMORA_TEST_DATA_DIR "/drafting.scr");
    auto fill = [&](const std::string& key, const std::string& value) {
        script.replace(script.find(key), key.size(), value);
    };
    fs::path out = dir.path / "out.dxf", second = dir.path / "second.dxf";
    fill("${BASE}", LUMORA_TEST_DATA_DIR "/drafting_base.dxf");
    fill("${OUT}", out.string());
    fill("${SECOND}", second.string());
    std::ofstream(dir.path / "drafting.scr") << script;
    std::string transcript = run(std::string(CADHOST) + " " + (dir.path / "drafting.scr").string() + " 2>&1; echo status=$?");
    ASSERT_NE(transcript.find("status=0"), std::string::npos) << transcript;
    if (std::getenv("LUMORA_UPDATE_GOLDEN")) fs::copy_file(out, LUMORA_TEST_DATA_DIR "/drafting_golden.dxf", fs::copy_options::overwrite_existing);
    EXPECT_EQ(readFile(out), readFile(LUMORA_TEST_DATA_DIR "/drafting_golden.dxf"));
    // QSAVE went to the name SAVEAS gave, keeping the first save beside it.
    EXPECT_TRUE(fs::exists(fs::path(out).replace_extension(".bak")));

    lumora::testing::OutsideChecks outside;
    if (outside.pythonModule("ezdxf")) {
        const auto audit = lumora::testing::RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_audit.py " + out.string());
        ASSERT_TRUE(audit.ok()) << audit.said();
        EXPECT_NE(audit.out.find("errors 0"), std::string::npos) << audit.said();
        for (const char* kind : {"ARC 1", "CIRCLE 3", "LINE 4", "LWPOLYLINE 4", "TEXT 2"})
            EXPECT_NE(audit.out.find(kind), std::string::npos) << kind << "\n" << audit.said();
        EXPECT_NE(
            lumora::testing::RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_audit.py " + second.string()).out.find("LINE 1"),
            std::string::npos);
    }

    AcDbDatabase db;
    ASSERT_EQ(arxDxfIn(&db, out.string()), Acad::eOk);
    // LINE: 0,100 → 40,100 → 40,130, closed: the 3-4-5 triangle, hypotenuse 50; the segment to
    // 50,100 was taken back.
    std::vector<AcDbLine*> lines = all<AcDbLine>(db);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(lines[3]->length(), 50, 1e-12);
    EXPECT_TRUE(near(lines[3]->endPoint(), 0, 100));
    EXPECT_TRUE(near(lines[1]->startPoint(), 0, 100) && near(lines[1]->endPoint(), 40, 100));
    // ROTATE 90° about 0,0: (100,60) goes to (−60,100); the length √(100²+60²) stays.
    EXPECT_TRUE(near(lines[0]->endPoint(), -60, 100));
    // PLINE: 40 × 30 closed, area 1200; COPY put it 40 and 80 higher.
    std::vector<AcDbPolyline*> pls = all<AcDbPolyline>(db);
    ASSERT_EQ(pls.size(), 4u);
    double area = 0;
    pls[1]->getArea(area);
    EXPECT_NEAR(area, 1200, 1e-9);
    EXPECT_TRUE(pls[1]->isClosed());
    for (int k : {2, 3}) {
        AcGePoint3d v;
        pls[k]->getPointAt(0, v);
        EXPECT_TRUE(near(v, 120, 40 * (k - 1))) << k;
    }
    // CIRCLE: centre snapped to the middle of 0,0–100,0; three points 200,0 220,20 240,0 give
    // centre 220,0 r 20 (each 20 away), then MOVEd down 50; 2P from the snapped corner 100,60
    // to 100,80: centre 100,70 r 10.
    std::vector<AcDbCircle*> circles = all<AcDbCircle>(db);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_TRUE(near(circles[0]->center(), 50, 0));
    EXPECT_DOUBLE_EQ(circles[0]->radius(), 10);
    EXPECT_TRUE(near(circles[1]->center(), 220, -50));
    EXPECT_NEAR(circles[1]->radius(), 20, 1e-12);
    EXPECT_TRUE(near(circles[2]->center(), 100, 70));
    EXPECT_DOUBLE_EQ(circles[2]->radius(), 10);
    // ARC: the centre-start-end quarter was erased by its window; the three points 360,0
    // 380,20 400,0 picked clockwise give the upper half about 380,0 running 0 → π.
    std::vector<AcDbArc*> arcs = all<AcDbArc>(db);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_TRUE(near(arcs[0]->center(), 380, 0));
    EXPECT_NEAR(arcs[0]->startAngle(), 0, 1e-12);
    EXPECT_NEAR(arcs[0]->endAngle(), acge::kPi, 1e-12);
    // TEXT: height 5 turned 90°; the later one took the new default height and was turned back to 0.
    std::vector<AcDbText*> texts = all<AcDbText>(db);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_STREQ(texts[0]->textString(), "立柱 A");
    EXPECT_DOUBLE_EQ(texts[0]->height(), 5);
    EXPECT_NEAR(texts[0]->rotation(), acge::kPi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(texts[1]->height(), 3.5);
    // New entities took the current layer; the fixture's outline kept its own.
    EXPECT_STREQ(pls[0]->layer(), "轮廓");
    EXPECT_STREQ(pls[1]->layer(), "0");
}

// What LIST prints of every entity: the drawing's content as a text to compare.
std::string listing() {
    ArxEditor& ed = ArxEditor::instance();
    size_t from = ed.transcript().size();
    type({"LIST", "ALL", ""});
    return ed.transcript().substr(from);
}

TEST(Drafting, UndoAndRedoRoundTripEachCommand) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    type({"LINE", "0,0", "10,0", "10,10", ""});
    const std::string drawn = listing();
    type({"CIRCLE", "5,5", "2", "MOVE", "ALL", "", "0,0", "3,4", "ROTATE", "L", "", "0,0", "45"});
    const std::string edited = listing();
    // Each U takes back one command whole, LIST itself leaving nothing to take back.
    type({"U", "U", "U"});
    EXPECT_EQ(listing(), drawn);
    type({"REDO", "REDO", "REDO"});
    EXPECT_EQ(listing(), edited);
    type({"U", "U", "U", "U"});
    EXPECT_TRUE(entities(db).empty());
    type({"REDO"});
    EXPECT_EQ(listing(), drawn);
    // A new command after U forgets what could be redone.
    type({"ERASE", "ALL", "", "REDO"});
    EXPECT_TRUE(entities(db).empty());
    EXPECT_NE(ed.transcript().rfind("没有可重做的操作。"), std::string::npos);
    ed.clearAnswers();
    ed.setDatabase(nullptr);
}

// LIST says of each kind what a draughtsman checks: for the line 0,0–30,40 the length 50 and
// the angle atan(40/30) = 53.1301°; for the circle of radius 10 its circumference 62.8319 and
// area 314.1593.
TEST(Drafting, ListPrintsTypeLayerAndGeometry) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    type({"LINE", "0,0", "30,40", "", "CIRCLE", "100,0", "10"});
    std::string out = listing();
    for (const char* s : {"LINE  图层: 0", "起点 X=0.0000  Y=0.0000", "端点 X=30.0000  Y=40.0000", "长度 = 50.0000  角度 = 53.1301",
                          "CIRCLE  图层: 0", "半径 10.0000", "周长 62.8319", "面积 314.1593"})
        EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
    ed.setDatabase(nullptr);
}

// ZOOM E on the line 0,0–100,0 in the 1280 × 900 window without a display: the view's height
// is the line's length over the aspect, 100 / (1280/900) = 70.3125, with a margin of 5 % on each
// side 77.34375, about 50,0; 2X halves it to 38.671875; PAN from 0,0 to 10,0 moves the drawing
// right, the view's centre to 40,0.
TEST(Drafting, ZoomAndPanSetTheView) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    auto view = [] {
        resbuf c{}, h{};
        acedGetVar("VIEWCTR", &c);
        acedGetVar("VIEWSIZE", &h);
        return std::make_tuple(c.resval.rpoint[0], c.resval.rpoint[1], h.resval.rreal);
    };
    type({"LINE", "0,0", "100,0", "", "ZOOM", "E"});
    EXPECT_EQ(view(), std::make_tuple(50.0, 0.0, 77.34375));
    type({"ZOOM", "2X", "PAN", "0,0", "10,0"});
    EXPECT_EQ(view(), std::make_tuple(40.0, 0.0, 38.671875));
    type({"ZOOM", "0.5", "ZOOM", "-2", "ZOOM", "x"});
    EXPECT_EQ(view(), std::make_tuple(40.0, 0.0, 77.34375));
    EXPECT_NE(ed.transcript().rfind("需要点、比例因子或选项关键字。"), std::string::npos);
    ed.setDatabase(nullptr);
}

// Escape in the middle keeps the segments finished; a chain's U walks back to the first point.
TEST(Drafting, ChainsKeepWhatIsFinishedAndTakeBackSegments) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    type({"LINE", "0,0", "10,0", "10,10", "*cancel*"});
    EXPECT_EQ(all<AcDbLine>(db).size(), 2u);
    type({"LINE", "50,0", "60,0", "U", "U", "70,0", "C", "70,10", "C"});
    // The second U had nothing to take back; C was no keyword with one segment and was refused.
    std::vector<AcDbLine*> lines = all<AcDbLine>(db);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(near(lines[2]->startPoint(), 50, 0) && near(lines[2]->endPoint(), 70, 0));
    EXPECT_TRUE(near(lines[4]->endPoint(), 50, 0));
    EXPECT_NE(ed.transcript().find("所有线段都已放弃。"), std::string::npos);
    type({"PLINE", "0,50", "10,50", "U", "20,50", "20,60", "", "CIRCLE", "3P", "0,0", "1,1", "2,2"});
    std::vector<AcDbPolyline*> pls = all<AcDbPolyline>(db);
    ASSERT_EQ(pls.size(), 1u);
    EXPECT_EQ(pls[0]->numVerts(), 3u);
    EXPECT_FALSE(pls[0]->isClosed());
    EXPECT_TRUE(all<AcDbCircle>(db).empty());
    EXPECT_NE(ed.transcript().find("三点在一条直线上, 不能作圆。"), std::string::npos);
    ed.setDatabase(nullptr);
}

// Snaps: a line 0,0–10,0 crossed by 2,−5–2,5, a quarter arc about 30,0 and a circle. The snap
// of each kind nearest to the typed point is taken; a circle has no end or middle.
TEST(Drafting, SnapWordsTakeTheNearestSnapPointOfTheirKind) {
    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    addToModelSpace(db, new AcDbLine({2, -5, 0}, {2, 5, 0}));
    addToModelSpace(db, new AcDbArc({30, 0, 0}, 10, 0, acge::kPi / 2));
    addToModelSpace(db, new AcDbCircle({100, 0, 0}, AcGeVector3d::kZAxis, 5));
    const double h = 10 * std::sqrt(0.5);  // the arc's middle at 45°
    struct Case {
        const char* typed;
        double x, y;
    } cases[] = {{"END 9,1", 10, 0}, {"end 2.5,4", 2, 5},  {"MID 6,1", 5, 0},   {"MID 3,-1", 2, 0},
                 {"MID 37,8", 30 + h, h}, {"INT 1,1", 2, 0}, {"END 100,6", 40, 0}};
    for (const Case& c : cases) {
        AcGePoint3d p;
        ASSERT_EQ(arxSnapTyped(&db, c.typed, {}, p), 1) << c.typed;
        EXPECT_TRUE(near(p, c.x, c.y)) << c.typed << " → " << p.x << "," << p.y;
    }
    AcGePoint3d p;
    EXPECT_EQ(arxSnapTyped(&db, "10,0", {}, p), 0);
    EXPECT_EQ(arxSnapTyped(&db, "ENDS", {}, p), 0);
    EXPECT_EQ(arxSnapTyped(&db, "END", {}, p), -1);
    AcDbDatabase empty;
    EXPECT_EQ(arxSnapTyped(&empty, "INT 1,1", {}, p), -1);
    // Within an aperture only: nothing of the circle's kind lies within 1 of its centre.
    EXPECT_FALSE(arxOsnap(&db, {100, 0, 0}, kOsnapEnd | kOsnapMid | kOsnapInt, 1, p));
    EXPECT_TRUE(arxOsnap(&db, {9.5, 0.5, 0}, kOsnapEnd, 1, p) && near(p, 10, 0));

    // At a prompt: a word with no snap point is refused and asked again.
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&empty);
    type({"LINE", "END 1,1", "0,0", "5,0", ""});
    EXPECT_NE(ed.transcript().find("未找到捕捉点。"), std::string::npos);
    EXPECT_EQ(all<AcDbLine>(empty).size(), 1u);
    ed.setDatabase(nullptr);
}

// Several drawings: NEW and OPEN add one each and make it current, OPEN of one already open
// brings it up, CLOSE asks about unsaved edits (Cancel keeps the drawing), and a drawing that
// cannot be read counts as a failure of the script.
TEST(Drafting, FileCommandsKeepSeveralDrawings) {
    TempDir dir;
    AcApDocManager* dm = acDocManager;
    ArxEditor& ed = ArxEditor::instance();
    AcDbDatabase start;
    dm->adoptDatabase(&start, "");
    fs::path a = dir.path / "甲.dxf";
    type({"LINE", "0,0", "1,0", "", "SAVEAS", a.string(), "NEW"});
    ASSERT_EQ(dm->documentCount(), 2);
    AcApDocument* fresh = dm->curDocument();
    EXPECT_NE(fresh->database(), &start);
    // Brought up again as the window's list does it, the first drawing takes back its line:
    // NEW left the undo group it began there complete.
    dm->activateDocument(dm->document(&start));
    type({"U"});
    EXPECT_TRUE(all<AcDbLine>(start).empty());
    dm->activateDocument(fresh);
    type({"OPEN", a.string()});
    EXPECT_EQ(dm->curDocument()->database(), &start) << "the drawing already open comes up";
    EXPECT_EQ(dm->documentCount(), 2);
    ed.clearFailures();
    type({"OPEN", (dir.path / "无.dxf").string()});
    EXPECT_EQ(ed.failures(), 1);
    EXPECT_EQ(dm->documentCount(), 2);

    // Cancel keeps the edited drawing open; No closes it without saving.
    type({"CLOSE", "C"});
    EXPECT_EQ(dm->documentCount(), 2);
    type({"CLOSE", "N"});
    EXPECT_EQ(dm->documentCount(), 1);
    EXPECT_EQ(dm->curDocument(), fresh);
    EXPECT_EQ(all<AcDbLine>(*ed.database()).size(), 0u);
    // An unedited drawing closes without a question; no drawing left, commands say so.
    size_t from = ed.transcript().size();
    type({"CLOSE", "CLOSE", "LINE"});
    EXPECT_EQ(dm->documentCount(), 0);
    EXPECT_EQ(ed.transcript().substr(from).find("指定第一个点"), std::string::npos) << ed.transcript().substr(from);
    EXPECT_NE(ed.transcript().find("没有打开的图形。", from), std::string::npos);
    // Opened when none was: drawn on and taken back.
    type({"OPEN", a.string(), "LINE", "5,5", "6,6", "", "U"});
    EXPECT_EQ(all<AcDbLine>(*ed.database()).size(), 1u);
    EXPECT_EQ(ed.pendingAnswers(), 0u);
    dm->closeAll();
    ed.clearFailures();
}

// A module's temporary graphics (the red crosses DOPRN draws over the frames it plotted) belong
// to the drawing they were drawn over: the next drawing does not show them, and they go when
// their drawing closes rather than on to the drawing that comes up then.
TEST(Drafting, TemporaryGraphicsStayWithTheirDrawing) {
    AcApDocManager* dm = acDocManager;
    AcDbDatabase plotted;
    dm->adoptDatabase(&plotted, "");
    ads_point a{0, 0, 0}, b{420, 297, 0};
    ASSERT_EQ(acedGrDraw(a, b, 1, 0), RTNORM);
    ASSERT_EQ(arxGrVectors().size(), 1u);
    type({"NEW"});
    EXPECT_TRUE(arxGrVectors().empty()) << "the new drawing shows the other's cross";
    dm->activateDocument(dm->document(&plotted));
    EXPECT_EQ(arxGrVectors().size(), 1u) << "its own drawing shows it again";
    type({"CLOSE"});
    EXPECT_TRUE(arxGrVectors().empty()) << "the cross outlived its drawing";
    // Opened again, the drawing shows it no more either.
    dm->adoptDatabase(&plotted, "");
    dm->activateDocument(dm->document(&plotted));
    EXPECT_TRUE(arxGrVectors().empty());
    dm->closeAll();
}

}  // namespace
