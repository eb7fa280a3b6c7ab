// Page setups saved with the drawing: named page setups and layouts written as the PLOTSETTINGS
// and LAYOUT objects CAD programs write, read back field by field, found by another reader
// (ezdxf) where CAD programs keep them; a drawing that has none is written as before, and a page
// setup the reader cannot take is left out with a warning while the rest of the drawing reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testsupport/Process.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbPlot.h"
#include "arx_test_support.h"

namespace fs = std::filesystem;

namespace {

AcDbPlotSettingsValidator* validator() {
    // No print server: the devices are "None" and "PDF file", whatever the machine has.
    static bool once = (setenv("CUPS_SERVER", "/nonexistent/lumora-cups.sock", 1), true);
    (void)once;
    return acdbHostApplicationServices()->plotSettingsValidator();
}

void addFrame(AcDbDatabase& db) {
    auto* pl = new AcDbPolyline;
    AcGePoint2d v[] = {{0, 0}, {841, 0}, {841, 594}, {0, 594}};
    for (unsigned i = 0; i < 4; ++i) pl->addVertexAt(i, v[i]);
    pl->setClosed(true);
    addToModelSpace(db, pl);
}

// A drawing with a named page setup "ZQPLOT" (A1 turned, a window, monochrome, 1:1, hidden
// lines) and its Model layout set up on A2.
struct Drawing {
    AcDbDatabase db;
    AcDbPlotSettings::Data named, model, paper;

    Drawing() {
        addFrame(db);
        auto* v = validator();
        AcDbDictionary* dict = nullptr;
        EXPECT_EQ(arxGetPlotSettingsDictionary(&db, dict, AcDb::kForWrite), Acad::eOk);
        auto* ps = new AcDbPlotSettings(true);
        ps->setPlotSettingsName("ZQPLOT");
        EXPECT_EQ(v->setPlotCfgName(ps, "PDF file", "A1"), Acad::eOk);
        EXPECT_EQ(v->setCurrentStyleSheet(ps, "monochrome.ctb"), Acad::eOk);
        EXPECT_EQ(v->setPlotWindowArea(ps, 10, 20, 851, 614), Acad::eOk);
        EXPECT_EQ(v->setPlotType(ps, AcDbPlotSettings::kWindow), Acad::eOk);
        EXPECT_EQ(v->setPlotRotation(ps, AcDbPlotSettings::k90degrees), Acad::eOk);
        EXPECT_EQ(v->setUseStandardScale(ps, true), Acad::eOk);
        EXPECT_EQ(v->setStdScaleType(ps, AcDbPlotSettings::k1_1), Acad::eOk);
        EXPECT_EQ(v->setPlotCentered(ps, false), Acad::eOk);
        ps->setPlotHidden(true);
        AcDbObjectId id;
        EXPECT_EQ(dict->setAt("ZQPLOT", ps, id), Acad::eOk);
        named = ps->data();
        ps->close();
        dict->close();

        auto* lm = acdbHostApplicationServices()->layoutManager();
        AcDbObjectId modelId = lm->findLayoutNamed("Model", &db), paperId = lm->findLayoutNamed("Layout1", &db);
        {
            AcDbObjectPointer<AcDbLayout> m(modelId, AcDb::kForWrite);
            EXPECT_TRUE(m);
            EXPECT_EQ(v->setPlotCfgName(m.object(), "PDF file", "A2"), Acad::eOk);
            EXPECT_EQ(v->setPlotType(m.object(), AcDbPlotSettings::kExtents), Acad::eOk);
            model = m->data();
        }
        AcDbObjectPointer<AcDbLayout> p(paperId, AcDb::kForRead);
        paper = p->data();
    }

    std::string text() {
        std::string out;
        EXPECT_EQ(arxDxfWrite(&db, out), Acad::eOk);
        return out;
    }
};

struct ReadBack {
    AcDbDatabase db;
    ArxDxfReport report;
    Acad::ErrorStatus status;
    explicit ReadBack(const std::string& text) : status(arxDxfRead(&db, text, &report)) {}

    AcDbObjectId entry(const char* dictionary, const char* key) {
        AcDbDictionary* nod = nullptr;
        db.getNamedObjectsDictionary(nod, AcDb::kForRead);
        AcDbObjectId d, id;
        nod->getAt(dictionary, d);
        nod->close();
        if (auto* dict = AcDbDictionary::cast(db.peek(d.handle()))) dict->getAt(key, id);
        return id;
    }
};

// The value line of the first group `code` of the first `type` object in the file replaced.
std::string withGroup(std::string text, const std::string& type, const char* code, const std::string& value) {
    size_t at = text.find("  0\n" + type + "\n");
    if (at == std::string::npos) return {};
    char head[16];
    std::snprintf(head, sizeof head, "%3d\n", std::atoi(code));
    size_t g = text.find(std::string("\n") + head, at);
    if (g == std::string::npos) return {};
    size_t line = g + 1 + std::string(head).size(), end = text.find('\n', line);
    return text.replace(line, end - line, value);
}

}  // namespace

TEST(PageSetupFile, NamedSetupsAndLayoutsComeBackFieldByField) {
    Drawing d;
    std::string text = d.text();
    ReadBack r(text);
    ASSERT_EQ(r.status, Acad::eOk) << r.report.error;
    EXPECT_TRUE(r.report.warnings.empty()) << r.report.warnings.front();
    EXPECT_EQ(r.report.skippedObjects, 0);

    auto* named = AcDbPlotSettings::cast(r.db.peek(r.entry("ACAD_PLOTSETTINGS", "ZQPLOT").handle()));
    ASSERT_TRUE(named);
    EXPECT_FALSE(AcDbLayout::cast(named));
    EXPECT_TRUE(named->data() == d.named);
    EXPECT_STREQ(named->canonicalMediaName(), "A1");
    EXPECT_EQ(named->plotRotation(), AcDbPlotSettings::k90degrees);

    struct Case {
        const char* key;
        AcDbObjectId block;
        int tab;
        bool modelType;
        const AcDbPlotSettings::Data* data;
    } cases[] = {{"Model", r.db.modelSpaceId(), 0, true, &d.model}, {"Layout1", r.db.paperSpaceId(), 1, false, &d.paper}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto* l = AcDbLayout::cast(r.db.peek(r.entry("ACAD_LAYOUT", c.key).handle()));
        ASSERT_TRUE(l);
        EXPECT_STREQ(l->layoutName(), c.key);
        EXPECT_EQ(l->getBlockTableRecordId(), c.block);
        EXPECT_EQ(l->getTabOrder(), c.tab);
        EXPECT_EQ(l->modelType(), c.modelType);
        EXPECT_TRUE(l->data() == *c.data);
    }
    // The layout manager of the drawing read finds them without making new ones.
    auto* lm = acdbHostApplicationServices()->layoutManager();
    EXPECT_EQ(lm->findLayoutNamed("model", &r.db), r.entry("ACAD_LAYOUT", "Model"));
    // Written and read once more, the file no longer changes (the handles are the reader's).
    std::string again, third;
    ASSERT_EQ(arxDxfWrite(&r.db, again), Acad::eOk);
    ReadBack r2(again);
    ASSERT_EQ(arxDxfWrite(&r2.db, third), Acad::eOk);
    EXPECT_EQ(third, again);
}

TEST(PageSetupFile, AnotherReaderFindsThemWhereCadProgramsKeepThem) {
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    fs::path file = fs::temp_directory_path() / ("arx_page_setups_" + std::to_string(getpid()) + ".dxf");
    Drawing d;
    ASSERT_EQ(d.db.dxfOut(file.c_str()), Acad::eOk);
    const auto read = lumora::testing::RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_page_setups.py " + file.string());
    fs::remove(file);
    ASSERT_TRUE(read.ok()) << read.said();
    const std::string& out = read.out;
    // A1 is 841 x 594 with 10 mm margins; flags 8 hidden + 16 standard scale + 32 plot styles +
    // 1024 model; rotation 1 = 90 degrees, type 4 = window, scale 16 = 1:1.
    EXPECT_NE(out.find("plotsettings ZQPLOT PLOTSETTINGS monochrome.ctb ZQPLOT|PDF file|A1|841 x 594|margins 10 10 10 10|"
                       "window 10,20 851,614|flags 1080|units 1|rotation 1|type 4|scale 16"),
              std::string::npos)
        << out;
    // Centred 4 + plot styles 32 + model 1024; type 1 = extents.
    EXPECT_NE(out.find("layout Model 0 *Model_Space acad.ctb |PDF file|A2|594 x 420|margins 10 10 10 10|window 0,0 0,0|"
                       "flags 1060|units 1|rotation 0|type 1|scale 0"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("layout Layout1 1 *Paper_Space acad.ctb |None|A3|"), std::string::npos) << out;
    EXPECT_NE(out.find("modelspace 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
}

TEST(PageSetupFile, ADrawingWithoutPageSetupsIsWrittenWithoutThem) {
    AcDbDatabase db;
    addFrame(db);
    std::string before;
    ASSERT_EQ(arxDxfWrite(&db, before), Acad::eOk);
    // A plot with settings of its own leaves the drawing as it was.
    AcDbPlotSettings ps(true);
    ASSERT_EQ(validator()->setPlotCfgName(&ps, "PDF file", "A1"), Acad::eOk);
    fs::path pdf = fs::temp_directory_path() / ("arx_page_setups_" + std::to_string(getpid()) + ".pdf");
    EXPECT_EQ(arxPlotToFile(&db, &ps, pdf.string()), Acad::eOk);
    fs::remove(pdf);
    std::string after;
    ASSERT_EQ(arxDxfWrite(&db, after), Acad::eOk);
    EXPECT_EQ(after, before);
    for (const char* word : {"PLOTSETTINGS", "LAYOUT", "ACAD_LAYOUT"})
        EXPECT_EQ(after.find(word), std::string::npos) << word;
}

// A page setup the host cannot take is kept as the file held it (saved back unchanged), not as
// a page setup of the host.
TEST(PageSetupFile, APageSetupTheReaderCannotTakeIsKeptAsReadAndTheRestReads) {
    Drawing d;
    const std::string text = d.text();
    struct Case {
        const char* what;
        const char* type;
        const char* code;
        const char* value;
        const char* key;  // kept as read
    } cases[] = {
        {"rotation beyond 270 degrees", "PLOTSETTINGS", "73", "9", "ZQPLOT"},
        {"paper of negative width", "PLOTSETTINGS", "44", "-841", "ZQPLOT"},
        {"margins wider than the paper", "PLOTSETTINGS", "40", "900", "ZQPLOT"},
        {"a margin that is no number", "PLOTSETTINGS", "41", "ten", "ZQPLOT"},
        {"plot type 9", "LAYOUT", "74", "9", "Model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = withGroup(text, c.type, c.code, c.value);
        ASSERT_FALSE(damaged.empty());
        ReadBack r(damaged);
        ASSERT_EQ(r.status, Acad::eOk) << r.report.error;
        ASSERT_EQ(r.report.warnings.size(), 1u);
        EXPECT_NE(r.report.warnings[0].find(std::string("页面设置 ") + c.key + " 无法读取"), std::string::npos)
            << r.report.warnings[0];
        const char* dictionary = std::string(c.type) == "LAYOUT" ? "ACAD_LAYOUT" : "ACAD_PLOTSETTINGS";
        const AcDbObjectId kept = r.entry(dictionary, c.key);
        ASSERT_FALSE(kept.isNull());
        EXPECT_EQ(AcDbPlotSettings::cast(r.db.peek(kept.handle())), nullptr);
        std::string again;
        ASSERT_EQ(arxDxfWrite(&r.db, again), Acad::eOk);
        char head[16];
        std::snprintf(head, sizeof head, "%3d\n", std::atoi(c.code));
        EXPECT_NE(again.find(std::string("\n") + head + c.value + "\n"), std::string::npos);
        // The frame and the other page setups are there.
        AcDbBlockTableRecord* ms = AcDbBlockTableRecord::cast(r.db.peek(r.db.modelSpaceId().handle()));
        EXPECT_EQ(ms->entityIds().size(), 1u);
        EXPECT_FALSE(r.entry("ACAD_LAYOUT", "Layout1").isNull());
    }
}
