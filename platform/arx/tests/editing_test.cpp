// LAYER, RECTANG, OFFSET, TRIM and MIRROR run from a script as a draughtsman types them: the
// drawing is the golden one, ezdxf audits it without an error, and its geometry is what the
// script's comments work out by hand.
#include <gtest/gtest.h>
#include <testsupport/Process.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> scriptLines(const std::string& path) {
    std::ifstream f(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);)
        if (l.empty() || l[0] != ';') lines.push_back(l);
    return lines;
}

template <class T>
std::vector<T*> all(AcDbDatabase& db) {
    std::vector<T*> out;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (auto* e = T::cast(db.peek(id.handle())); e && !e->isErased()) out.push_back(e);
    return out;
}

AcDbLayerTableRecord* layer(AcDbDatabase& db, const char* name) {
    auto* t = AcDbSymbolTable::cast(db.peek(db.layerTableId().handle()));
    AcDbObjectId id;
    return t && t->getAt(name, id) == Acad::eOk ? AcDbLayerTableRecord::cast(db.peek(id.handle())) : nullptr;
}

// The corners of a polyline's box.
AcDbExtents box(const AcDbEntity* e) {
    AcDbExtents x;
    e->getGeomExtents(x);
    return x;
}

bool at(const AcGePoint3d& p, double x, double y) { return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9; }

TEST(Editing, ScriptWithLayersRectanglesOffsetTrimAndMirrorGivesTheGoldenDrawing) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    ed.clearTranscript();
    ed.clearFailures();
    ed.queueAnswers(scriptLines(LUMORA_TEST_DATA_DIR "/editing.scr"));
    ed.runScript();
    const std::string transcript = ed.transcript();
    ed.setDatabase(nullptr);
    EXPECT_EQ(ed.failures(), 0) << transcript;

    std::string dxf;
    ASSERT_EQ(arxDxfWrite(&db, dxf), Acad::eOk);
    const fs::path out = fs::temp_directory_path() / ("arx_editing_" + std::to_string(::getpid()) + ".dxf");
    std::ofstream(out, std::ios::binary) << dxf;
    if (std::getenv("LUMORA_UPDATE_GOLDEN")) fs::copy_file(out, LUMORA_TEST_DATA_DIR "/editing_golden.dxf", fs::copy_options::overwrite_existing);
    std::ifstream golden(LUMORA_TEST_DATA_DIR "/editing_golden.dxf", std::ios::binary);
    std::stringstream want;
    want << golden.rdbuf();
    EXPECT_EQ(dxf, want.str());
    lumora::testing::OutsideChecks outside;
    if (outside.pythonModule("ezdxf")) {
        const auto audit = lumora::testing::RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_audit.py " + out.string());
        EXPECT_TRUE(audit.ok()) << audit.said();
        EXPECT_NE(audit.out.find("errors 0"), std::string::npos) << audit.said();
        for (const char* kind : {"LINE 2", "LWPOLYLINE 5", "TEXT 1"})
            EXPECT_NE(audit.out.find(kind), std::string::npos) << kind << "\n" << audit.said();
    }
    fs::remove(out);

    // Layers: the refusals were said, and each layer holds the state the script left.
    EXPECT_NE(transcript.find("不能将冻结的图层置为当前。"), std::string::npos);
    EXPECT_NE(transcript.find("不能冻结当前图层。"), std::string::npos);
    ASSERT_TRUE(layer(db, "玻璃") && layer(db, "辅助") && layer(db, "隐藏") && layer(db, "立柱"));
    EXPECT_EQ(layer(db, "玻璃")->color().colorIndex(), 4);
    EXPECT_EQ(layer(db, "立柱")->color().colorIndex(), 1);
    EXPECT_TRUE(layer(db, "辅助")->isOff() && layer(db, "辅助")->isFrozen());
    EXPECT_FALSE(layer(db, "隐藏")->isFrozen());
    EXPECT_FALSE(layer(db, "立柱")->isFrozen());
    EXPECT_EQ(db.clayer(), layer(db, "立柱")->objectId());

    std::vector<AcDbPolyline*> pls = all<AcDbPolyline>(db);
    ASSERT_EQ(pls.size(), 5u) << transcript;
    for (auto* pl : pls) EXPECT_STREQ(pl->layer(), "立柱");
    // The outline 1200 × 3000; the opening 600 × 900 from (1100,100) with its four quarter
    // rounds of radius 50: area 600·900 − (4 − π)·50² = 537 853.98; the glass line 25 inside the
    // outline: 1150 × 2950 = 3 392 500; the mirrored opening from x = −200 − 1700 = −1900 to
    // −200 − 1100 = −1300.
    double area = 0;
    pls[0]->getArea(area);
    EXPECT_NEAR(area, 1200.0 * 3000, 1e-6);
    pls[1]->getArea(area);
    EXPECT_NEAR(area, 600.0 * 900 - (4 - acge::kPi) * 50 * 50, 1e-6);
    EXPECT_TRUE(at(box(pls[1]).minPoint(), 1100, 100) && at(box(pls[1]).maxPoint(), 1700, 1000));
    pls[2]->getArea(area);
    EXPECT_NEAR(area, 1150.0 * 2950, 1e-6);
    EXPECT_TRUE(at(box(pls[2]).minPoint(), 25, 25));
    EXPECT_TRUE(at(box(pls[3]).minPoint(), -1900, 100) && at(box(pls[3]).maxPoint(), -1300, 1000));
    pls[3]->getArea(area);
    EXPECT_NEAR(area, 600.0 * 900 - (4 - acge::kPi) * 50 * 50, 1e-6);
    // The rectangle taken back and brought again.
    EXPECT_TRUE(at(box(pls[4]).minPoint(), 3000, 0) && at(box(pls[4]).maxPoint(), 3100, 100));

    // The first transom lost its part left of x = 0, the edge nearest the pick, and is one line
    // from there on across the outline's right side; the second was taken back whole.
    std::vector<AcDbLine*> lines = all<AcDbLine>(db);
    ASSERT_EQ(lines.size(), 2u) << transcript;
    EXPECT_TRUE(at(lines[0]->startPoint(), -500, 2000) && at(lines[0]->endPoint(), 1800, 2000));
    EXPECT_TRUE(at(lines[1]->startPoint(), 0, 1500) && at(lines[1]->endPoint(), 1800, 1500));

    // The label mirrored about x = −100 keeps reading left to right, its box mirrored.
    std::vector<AcDbText*> texts = all<AcDbText>(db);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(texts[0]->textString(), "玻璃面板");
    EXPECT_NEAR(texts[0]->rotation(), 0, 1e-12);
    EXPECT_NEAR(box(texts[0]).maxPoint().x, -400, 1e-6);
}

}  // namespace
