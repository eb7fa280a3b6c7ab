// A drawing looks, measures, plots and saves as its file holds it: Chinese text under any
// locale, justified texts, control codes, dimension overrides and the file's version.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "arx/AcTextFaces.h"
#include "arx/AcTextMetrics.h"
#include "arx_test_support.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;
using lumora::testing::ShellOutput;

namespace {

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("arx_as_held_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

template <class T>
std::vector<T*> all(AcDbDatabase& db) {
    std::vector<T*> out;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (T* t = T::cast(db.peek(id.handle())); t && !t->isErased()) out.push_back(t);
    return out;
}

AcDbExtents extentsOf(const AcDbEntity* e) {
    AcDbExtents ext;
    e->getGeomExtents(ext);
    return ext;
}

// The script of the issue: a drawing written by ezdxf is opened, plotted and saved under the
// machine's default locale. The PDF holds its Chinese in an embedded Chinese face, the control
// codes as their symbols and the dimension's text as DIMLFAC makes it (650 × 0.1 = 65, DIMZIN 8
// dropping ".00"); the centred text sits on its point; the saved file keeps the override and
// the version.
TEST(DrawingAsHeld, EzdxfDrawingOpensPlotsAndSavesAsItsFileHoldsIt) {
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    LUMORA_SKIP_UNLESS_PROGRAM("pdffonts");
    LUMORA_SKIP_UNLESS_PROGRAM("pdftotext");
    TempDir dir;
    fs::path in = dir.path / "facade.dxf", pdf = dir.path / "facade.pdf", out = dir.path / "saved.dxf";
    const std::string script = LUMORA_TEST_DATA_DIR "/ezdxf_drawing_as_held.py";
    const auto written = lumora::testing::RunPython(script + " write " + in.string());
    ASSERT_TRUE(written.ok()) << written.said();
    std::string run = ShellOutput("env -u LANGUAGE LANG=C.UTF-8 LC_ALL=C.UTF-8 " + std::string(CADHOST) + " --quiet --open " +
                                  in.string() + " --plot " + pdf.string() + " --save " + out.string() + " 2>&1; echo status=$?");
    ASSERT_NE(run.find("status=0"), std::string::npos) << run;

    std::string fonts = lumora::testing::ShellRun("pdffonts " + pdf.string()).out;
    EXPECT_NE(fonts.find("WenQuanYi"), std::string::npos) << fonts;
    std::string text = lumora::testing::ShellRun("pdftotext " + pdf.string() + " -").out;
    for (const char* s : {"钢立柱 幕墙", "Ø20钢立柱", "±0.000", "65"}) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    EXPECT_EQ(text.find("%%"), std::string::npos) << text;
    EXPECT_EQ(text.find("650"), std::string::npos) << text;

    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, out.string()), Acad::eOk);
    bool centred = false;
    for (AcDbText* t : all<AcDbText>(db)) {
        if (std::string(t->textString()) != "A1") continue;
        AcDbExtents e = extentsOf(t);
        EXPECT_NEAR((e.minPoint().x + e.maxPoint().x) / 2, 1000, 1e-9);
        EXPECT_NEAR((e.minPoint().y + e.maxPoint().y) / 2, 500, 1e-9);
        EXPECT_NEAR(e.maxPoint().y - e.minPoint().y, 100, 1e-9);
        centred = true;
    }
    EXPECT_TRUE(centred);
    std::vector<AcDbDimension*> dims = all<AcDbDimension>(db);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0]->formattedMeasurement(), "65");
    EXPECT_DOUBLE_EQ(dims[0]->dimVars().dimscale, 40);

    const auto read = lumora::testing::RunPython(script + " read " + out.string());
    EXPECT_TRUE(read.ok()) << read.said();
    const std::string& back = read.out;
    EXPECT_NE(back.find("version AC1024"), std::string::npos) << back;
    EXPECT_NE(back.find("dimension dimlfac 0.1 dimscale 40"), std::string::npos) << back;
}

TEST(DrawingAsHeld, ChineseTakesAChineseFaceWhateverTheLocale) {
    // The Latin face draws Latin, a Chinese face the Chinese, in one string.
    std::vector<std::string> faces = arxtext::faceFamilies("A1 钢立柱");
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(arxtext::faceFamilies("A1"), std::vector<std::string>{faces[0]});
    EXPECT_EQ(arxtext::faceFamilies("钢"), std::vector<std::string>{faces[1]});
    EXPECT_NE(faces[1].find("WenQuanYi"), std::string::npos) << faces[1];
}

TEST(DrawingAsHeld, ControlCodesBecomeTheirSymbols) {
    struct Case {
        const char* given;
        const char* shown;
        std::vector<std::pair<size_t, size_t>> under, over;
    } cases[] = {
        {"%%c20钢立柱", "Ø20钢立柱", {}, {}},
        {"%%C20", "Ø20", {}, {}},
        {"%%p0.000", "±0.000", {}, {}},
        {"30%%d", "30°", {}, {}},
        {"100%%%", "100%", {}, {}},
        {"50% 与 %%", "50% 与 %%", {}, {}},         // a lone % and a cut-off code stay
        {"%%130 %%z", "%%130 %%z", {}, {}},          // codes the host does not draw stay
        {"a%%ub%%uc", "abc", {{1, 2}}, {}},
        {"%%o顶%%O底", "顶底", {}, {{0, 3}}},
        {"%%u全部", "全部", {{0, 6}}, {}},           // switched on and never off: to the end
    };
    for (const auto& c : cases) {
        arxtext::Shown s = arxtext::shownText(c.given);
        EXPECT_EQ(s.text, c.shown) << c.given;
        EXPECT_EQ(s.underlined, c.under) << c.given;
        EXPECT_EQ(s.overlined, c.over) << c.given;
    }
    // The extents are those of what is drawn: "Ø20" is three narrow characters, not five.
    AcDbText t({0, 0, 0}, "%%c20", AcDbObjectId(), 3);
    AcDbExtents e = extentsOf(&t);
    EXPECT_NEAR(e.maxPoint().x - e.minPoint().x, 3 * 3 * arxtext::kNarrowAdvance, 1e-9);
}

// "AB" of height 10 is 2 × 10 × 2/3 = 13.333 wide in the fixed advances; each justification puts
// that box against its alignment point (100,50).
TEST(DrawingAsHeld, JustifiedTextStandsByItsAlignmentPoint) {
    const double w = 2 * 10 * arxtext::kNarrowAdvance;
    struct Case {
        AcDb::TextHorzMode h;
        AcDb::TextVertMode v;
        double x0, y0;  // lower left of the box
    } cases[] = {
        {AcDb::kTextLeft, AcDb::kTextBase, 0, 0},  // by its insertion point (0,0)
        {AcDb::kTextCenter, AcDb::kTextBase, 100 - w / 2, 50},
        {AcDb::kTextRight, AcDb::kTextBase, 100 - w, 50},
        {AcDb::kTextMid, AcDb::kTextBase, 100 - w / 2, 45},
        {AcDb::kTextCenter, AcDb::kTextVertMid, 100 - w / 2, 45},
        {AcDb::kTextRight, AcDb::kTextTop, 100 - w, 40},
        {AcDb::kTextLeft, AcDb::kTextTop, 100, 40},
        {AcDb::kTextLeft, AcDb::kTextBottom, 100, 50},
    };
    for (const auto& c : cases) {
        AcDbText t({0, 0, 0}, "AB", AcDbObjectId(), 10);
        t.setHorizontalMode(c.h);
        t.setVerticalMode(c.v);
        t.setAlignmentPoint({100, 50, 0});
        AcDbExtents e = extentsOf(&t);
        EXPECT_NEAR(e.minPoint().x, c.x0, 1e-9) << c.h << "/" << c.v;
        EXPECT_NEAR(e.minPoint().y, c.y0, 1e-9) << c.h << "/" << c.v;
        EXPECT_NEAR(e.maxPoint().x - e.minPoint().x, w, 1e-9) << c.h << "/" << c.v;
        // adjustAlignment moves the insertion point to where the text is drawn from.
        t.adjustAlignment();
        EXPECT_NEAR(t.position().x, c.x0, 1e-9) << c.h << "/" << c.v;
    }
    // Aligned and fit fill the 40 from (0,0) to (0,40), turned 90°: aligned by its height
    // (40 / (2 × 2/3) = 30), fit by its width factor (40 / 13.333 = 3).
    for (AcDb::TextHorzMode h : {AcDb::kTextAlign, AcDb::kTextFit}) {
        AcDbText t({0, 0, 0}, "AB", AcDbObjectId(), 10);
        t.setHorizontalMode(h);
        t.setAlignmentPoint({0, 40, 0});
        AcDbExtents e = extentsOf(&t);
        EXPECT_NEAR(e.maxPoint().y - e.minPoint().y, 40, 1e-9) << h;
        t.adjustAlignment();
        EXPECT_NEAR(t.rotation(), acge::kPi / 2, 1e-12) << h;
        EXPECT_NEAR(t.height(), h == AcDb::kTextAlign ? 30 : 10, 1e-9) << h;
        EXPECT_NEAR(t.widthFactor(), h == AcDb::kTextAlign ? 1 : 3, 1e-9) << h;
    }
}

// The measurement as the dimension's variables say: DIMLFAC scales it, DIMDEC places, DIMZIN 8
// drops trailing zeros and 4 the leading one.
TEST(DrawingAsHeld, DimensionTextFollowsLfacDecAndZin) {
    struct Case {
        double length, lfac;
        int dec, zin;
        const char* text;
    } cases[] = {
        {650, 0.1, 2, 8, "65"},       {650, 0.1, 2, 0, "65.00"}, {1500, 1, 2, 8, "1500"},
        {1525, 0.1, 2, 8, "152.5"},   {150000, 1, 2, 0, "150000.00"}, {0.5, 1, 3, 12, ".5"},
        {0.5, 1, 3, 8, "0.5"},        {1234.5678, 1, 0, 8, "1235"},
    };
    AcDbDatabase db;
    for (const auto& c : cases) {
        AcDbRotatedDimension d(0, {0, 0, 0}, {c.length, 0, 0}, {0, -10, 0});
        resbuf v{};
        v.restype = RTREAL;
        for (auto [name, value] : {std::pair{"DIMLFAC", c.lfac}, {"DIMDEC", double(c.dec)}, {"DIMZIN", double(c.zin)}}) {
            v.resval.rreal = value;
            ASSERT_EQ(d.setDimVarOverride(name, v), Acad::eOk) << name;
        }
        EXPECT_EQ(d.formattedMeasurement(), c.text) << c.length << " " << c.lfac << " " << c.dec << " " << c.zin;
    }
    AcDbRotatedDimension d(0, {0, 0, 0}, {10, 0, 0}, {0, -10, 0});
    resbuf bad{};
    bad.restype = RTREAL;
    bad.resval.rreal = 2.5;
    EXPECT_EQ(d.setDimVarOverride("DIMDEC", bad), Acad::eInvalidInput);  // an integer variable
    EXPECT_EQ(d.setDimVarOverride("DIMNONE", bad), Acad::eInvalidInput);
    EXPECT_TRUE(d.dimVarOverrides().empty());
}

// Overrides the host does not use are kept and written back as they came.
TEST(DrawingAsHeld, OverridesTheHostDoesNotUseGoBackIntoTheFile) {
    TempDir dir;
    AcDbDatabase db;
    auto* dim = new AcDbRotatedDimension(0, {0, 0, 0}, {650, 0, 0}, {0, -10, 0});
    dim->setDimVarOverrides({ArxDimOverride{144, 1040, 0.1, "", {}}, ArxDimOverride{279, 1070, 2, "", {}}});
    addToModelSpace(db, dim);
    std::string file = (dir.path / "o.dxf").string();
    ASSERT_EQ(db.dxfOut(file.c_str()), Acad::eOk);
    AcDbDatabase back(false);
    ASSERT_EQ(arxDxfIn(&back, file), Acad::eOk);
    std::vector<AcDbDimension*> dims = all<AcDbDimension>(back);
    ASSERT_EQ(dims.size(), 1u);
    std::vector<ArxDimOverride> want = {ArxDimOverride{144, 1040, 0.1, "", {}}, ArxDimOverride{279, 1070, 2, "", {}}};
    EXPECT_EQ(dims[0]->dimVarOverrides(), want);
    EXPECT_EQ(dims[0]->formattedMeasurement(), "65");
}

// Saved in the version read where the writer writes it (2000 to 2018); older versions come out
// as 2007, as a new drawing does, one newer than the writer knows as the newest it writes.
TEST(DrawingAsHeld, TheVersionReadIsTheVersionSaved) {
    struct Case {
        const char* read;
        const char* saved;
    } cases[] = {{"AC1015", "AC1015"}, {"AC1018", "AC1018"}, {"AC1021", "AC1021"}, {"AC1024", "AC1024"},
                 {"AC1027", "AC1027"}, {"AC1032", "AC1032"}, {"AC1014", "AC1021"}, {"AC1009", "AC1021"},
                 {"AC1040", "AC1032"}, {"", "AC1021"}};
    for (const auto& c : cases) {
        AcDbDatabase db;
        if (*c.read) db.headerValues()["$ACADVER"] = c.read;
        EXPECT_EQ(arxDxfSaveVersion(&db), c.saved) << c.read;
    }
    // SAVEAS keeps the version read, saying nothing of it; with F it takes the one chosen and
    // says which the file has.
    TempDir dir;
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, LUMORA_TEST_DATA_DIR "/gbk_r2000.dxf"), Acad::eOk);
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    size_t from = ed.transcript().size();
    std::string file = (dir.path / "r2000.dxf").string();
    ed.queueAnswers({"SAVEAS", file});
    ed.runScript();
    EXPECT_EQ(ed.transcript().find("格式保存", from), std::string::npos) << ed.transcript().substr(from);
    EXPECT_NE(readFile(file).find("$ACADVER\n  1\nAC1015\n"), std::string::npos);
    from = ed.transcript().size();
    ed.queueAnswers({"SAVEAS", "F", "R2013", file});
    ed.runScript();
    EXPECT_NE(ed.transcript().find("图形以 R2013 (AC1027) 格式保存, 打开时为 R2000 (AC1015)", from), std::string::npos)
        << ed.transcript().substr(from);
    EXPECT_NE(readFile(file).find("$ACADVER\n  1\nAC1027\n"), std::string::npos);
    ed.setDatabase(nullptr);
}

// A character beyond U+FFFF has no \U+XXXX form, so a 2000 drawing given one is saved in the 2007
// format, as the save says, rather than refused or written with the character lost; the next
// save keeps the 2007 format.
TEST(DrawingAsHeld, TextAnOlderFormatCannotHoldTakesTheDrawingTo2007) {
    TempDir dir;
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, LUMORA_TEST_DATA_DIR "/gbk_r2000.dxf"), Acad::eOk);
    const std::string name = "\xF0\xA0\xAE\xB7 幕墙";  // U+20BB7, then two characters GBK has
    addToModelSpace(db, new AcDbText({0, 0, 0}, name.c_str(), AcDbObjectId(), 2.5, 0));
    const std::string file = (dir.path / "r2000.dxf").string();
    std::string why, note;
    ASSERT_TRUE(arxSaveDrawing(&db, file, why, &note)) << why;
    EXPECT_NE(note.find("图形中有 R2000 格式不能保存的字符"), std::string::npos) << note;
    EXPECT_NE(note.find("图形以 R2007 (AC1021) 格式保存, 打开时为 R2000 (AC1015)"), std::string::npos) << note;
    EXPECT_NE(readFile(file).find("$ACADVER\n  1\nAC1021\n"), std::string::npos);
    AcDbDatabase back(false);
    ASSERT_EQ(arxDxfIn(&back, file), Acad::eOk);
    bool found = false;
    auto* ms = AcDbBlockTableRecord::cast(back.peek(back.modelSpaceId().handle()));
    for (const AcDbObjectId& id : ms->entityIds())
        if (auto* t = AcDbText::cast(back.peek(id.handle()))) found = found || t->textString() == name;
    EXPECT_TRUE(found);
    ASSERT_TRUE(arxSaveDrawing(&db, file, why, &note)) << why;
    EXPECT_TRUE(note.empty()) << note;
    EXPECT_NE(readFile(file).find("$ACADVER\n  1\nAC1021\n"), std::string::npos);
}

}  // namespace
