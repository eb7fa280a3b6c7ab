// Hatches as drawn: the pattern's lines inside the loops the style hatches, islands left out,
// dashes from each line's base point, solid and gradient fills in their colour, the host's
// pattern file and the pattern lines a drawing file holds.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "arx/AcDbDxf.h"
#include "arx/AcGiTraits.h"
#include "arx/AcPlot.h"
#include "arx_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

AcGePoint2dArray square(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// A hatch of horizontal lines one unit apart over a 10 × 10 square with a 2 × 2 island in the
// middle and a 1 × 1 island inside that.
AcDbHatch* islands(AcDbHatch::HatchStyle style) {
    auto* h = new AcDbHatch;
    h->setPattern(AcDbHatch::kUserDefined, "_USER");
    h->setPatternSpace(1);
    h->appendLoop(AcDbHatch::kExternal, square(0, 0, 10, 10), {});
    h->appendLoop(AcDbHatch::kOutermost, square(4, 4, 6, 6), {});
    h->appendLoop(AcDbHatch::kDefault, square(4.5, 4.5, 5.5, 5.5), {});
    h->setHatchStyle(style);
    return h;
}

std::vector<RecordingPrimitives::Call> drawn(AcDbDatabase& db, AcDbEntity* e) {
    AcDbObjectId id = addToModelSpace(db, e);
    RecordingPrimitives rec;
    ArxDrawScope scope = arxDrawingScope(&db);
    ArxDrawScopeUse use(scope);
    arxDrawEntity(rec, *AcDbEntity::cast(db.peek(id.handle())));
    return rec.calls;
}

// The x spans drawn on the horizontal line at y.
std::vector<std::pair<double, double>> spansAt(const std::vector<RecordingPrimitives::Call>& calls, double y) {
    std::vector<std::pair<double, double>> out;
    for (const auto& c : calls)
        if (c.kind == RecordingPrimitives::Call::kPolyline && std::fabs(c.points[0].y - y) < 1e-9)
            out.emplace_back(std::min(c.points[0].x, c.points[1].x), std::max(c.points[0].x, c.points[1].x));
    std::sort(out.begin(), out.end());
    return out;
}

using Spans = std::vector<std::pair<double, double>>;

TEST(Hatch, IslandsFollowTheHatchStyle) {
    AcDbDatabase db;
    // At y = 5 the normal style alternates inward: outside the island, and inside the inner one.
    EXPECT_EQ(spansAt(drawn(db, islands(AcDbHatch::kNormal)), 5), (Spans{{0, 4}, {4.5, 5.5}, {6, 10}}));
    EXPECT_EQ(spansAt(drawn(db, islands(AcDbHatch::kOuter)), 5), (Spans{{0, 4}, {6, 10}}));
    EXPECT_EQ(spansAt(drawn(db, islands(AcDbHatch::kIgnore)), 5), (Spans{{0, 10}}));
    // Away from the islands every style draws the whole line, and nothing outside the loops.
    auto calls = drawn(db, islands(AcDbHatch::kNormal));
    EXPECT_EQ(spansAt(calls, 2), (Spans{{0, 10}}));
    EXPECT_TRUE(spansAt(calls, 11).empty());
    EXPECT_TRUE(spansAt(calls, 0).empty());
}

TEST(Hatch, DashesRepeatFromEachLinesBasePointAndArcsBound) {
    AcDbDatabase db;
    auto* h = new AcDbHatch;
    h->setPattern(AcDbHatch::kCustomDefined, "MINE");
    AcDbHatch::PatternLine l;
    l.base = {0.5, 0};
    l.offset = {0, 2};
    l.dashes = {1, -1};
    ASSERT_EQ(h->setPatternLines({l}), Acad::eOk);
    h->appendLoop(AcDbHatch::kExternal, square(0, 0, 4, 4), {});
    EXPECT_EQ(spansAt(drawn(db, h), 2), (Spans{{0.5, 1.5}, {2.5, 3.5}}));

    // A circle of radius 5 as two half arcs: the line through its centre spans its diameter.
    auto* c = new AcDbHatch;
    c->setPattern(AcDbHatch::kUserDefined, "_USER");
    c->setPatternSpace(1);
    c->appendLoop(AcDbHatch::kExternal, AcGePoint2dArray{{-5, 0}, {5, 0}}, AcGeDoubleArray{1, 1});
    Spans mid = spansAt(drawn(db, c), 3);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_NEAR(mid[0].first, -4, 2e-3);  // √(25 − 9)
    EXPECT_NEAR(mid[0].second, 4, 2e-3);
}

TEST(Hatch, SolidAndGradientFillInTheirColours) {
    AcDbDatabase db;
    addLayer(db, "FILL", 4);
    auto* solid = new AcDbHatch;
    solid->setPattern(AcDbHatch::kPreDefined, "SOLID");
    solid->appendLoop(AcDbHatch::kExternal, square(0, 0, 10, 10), {});
    solid->appendLoop(AcDbHatch::kDefault, square(4, 4, 6, 6), {});
    solid->setLayer("FILL");
    auto calls = drawn(db, solid);
    ASSERT_EQ(calls.size(), 2u);  // the default area fill: one fill a loop
    EXPECT_EQ(calls[0].kind, RecordingPrimitives::Call::kFill);
    EXPECT_EQ(calls[0].color, 4);

    auto* gradient = new AcDbHatch;
    gradient->setPattern(AcDbHatch::kPreDefined, "SOLID");
    gradient->appendLoop(AcDbHatch::kExternal, square(0, 0, 10, 10), {});
    gradient->setHatchObjectType(AcDbHatch::kGradientObject);
    AcCmColor a, b;
    a.setRGB(10, 20, 30);
    b.setColorIndex(1);
    gradient->setGradientColors({a, b});
    calls = drawn(db, gradient);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].color, arxTrueColorCode(0x0A141E));

    // On paper the island of a solid hatch stays white.
    namespace fs = std::filesystem;
    ArxPlotSettings s;
    s.widthPx = s.heightPx = 100;
    s.margin = 0;
    s.useWindow = true;
    s.windowMin = {0, 0, 0};
    s.windowMax = {10, 10, 0};
    fs::path png = fs::temp_directory_path() / ("arx_hatch_" + std::to_string(::getpid()) + ".png");
    AcDbDatabase paper;
    auto* red = new AcDbHatch;
    red->appendLoop(AcDbHatch::kExternal, square(0, 0, 10, 10), {});
    red->appendLoop(AcDbHatch::kDefault, square(4, 4, 6, 6), {});
    red->setColorIndex(1);
    addToModelSpace(paper, red);
    ASSERT_EQ(arxPlotPng(&paper, png.string(), s), Acad::eOk);
    cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
    cairo_surface_flush(img);
    auto at = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img) + y * cairo_image_surface_get_stride(img))[x] &
               0xFFFFFF;
    };
    EXPECT_EQ(at(20, 20), 0xFF0000u);
    EXPECT_EQ(at(50, 50), 0xFFFFFFu);
    cairo_surface_destroy(img);

    // A gradient from red to blue runs across the area at its angle (0: left to right).
    AcDbDatabase shaded;
    auto* g = new AcDbHatch;
    g->appendLoop(AcDbHatch::kExternal, square(0, 0, 10, 10), {});
    g->setHatchObjectType(AcDbHatch::kGradientObject);
    AcCmColor from, to;
    from.setColorIndex(1);
    to.setColorIndex(5);
    g->setGradientColors({from, to});
    addToModelSpace(shaded, g);
    ASSERT_EQ(arxPlotPng(&shaded, png.string(), s), Acad::eOk);
    img = cairo_image_surface_create_from_png(png.c_str());
    cairo_surface_flush(img);
    EXPECT_GT(at(2, 50) >> 16, 0xE0u);      // red at the left
    EXPECT_GT(at(97, 50) & 0xFF, 0xE0u);    // blue at the right
    EXPECT_LT(at(97, 50) >> 16, 0x20u);
    cairo_surface_destroy(img);
    fs::remove(png);
}

TEST(Hatch, PatternsByNameComeFromTheHostsPatternFile) {
    std::vector<std::string> names = arxHatchPatternNames();
    for (const char* n : {"SOLID", "ANSI31", "ANSI37", "NET", "AR-CONC", "AR-SAND", "BRICK", "DOTS"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    std::vector<AcDbHatch::PatternLine> lines;
    ASSERT_TRUE(arxHatchPatternLines("ansi31", lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].angle, kPi / 4, 1e-12);
    EXPECT_NEAR(lines[0].offset.x, -3.175 * std::sqrt(0.5), 1e-9);  // across the 45° lines
    EXPECT_NEAR(lines[0].offset.y, 3.175 * std::sqrt(0.5), 1e-9);
    EXPECT_FALSE(arxHatchPatternLines("NO-SUCH", lines));

    // At scale 2 and 30° ANSI31's lines run at 75°, 6.35 apart; a new scale remakes them.
    AcDbHatch h;
    h.setPatternScale(2);
    h.setPatternAngle(kPi / 6);
    ASSERT_EQ(h.setPattern(AcDbHatch::kPreDefined, "ANSI31"), Acad::eOk);
    ASSERT_EQ(h.numPatternDefinitions(), 1);
    EXPECT_NEAR(h.patternLines()[0].angle, 75 * kPi / 180, 1e-12);
    EXPECT_NEAR(h.patternLines()[0].offset.length(), 6.35, 1e-9);
    h.setPatternScale(1);
    EXPECT_NEAR(h.patternLines()[0].offset.length(), 3.175, 1e-9);
    // User-defined and doubled: lines at the angle and at 90° to it, the spacing apart.
    AcDbHatch u;
    u.setPattern(AcDbHatch::kUserDefined, "_USER");
    u.setPatternSpace(5);
    u.setPatternDouble(true);
    ASSERT_EQ(u.numPatternDefinitions(), 2);
    EXPECT_NEAR(u.patternLines()[1].angle, kPi / 2, 1e-12);
    EXPECT_NEAR(u.patternLines()[1].offset.length(), 5, 1e-12);
    // Moved, turned and scaled, the lines go with the hatch.
    AcDbHatch m;
    m.setPattern(AcDbHatch::kPreDefined, "ANSI31");
    ASSERT_EQ(m.transformBy(AcGeMatrix3d::scaling(3) * AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)), Acad::eOk);
    EXPECT_NEAR(m.patternLines()[0].angle, 3 * kPi / 4, 1e-12);
    EXPECT_NEAR(m.patternLines()[0].offset.length(), 3 * 3.175, 1e-9);
}

TEST(Hatch, PatternFileErrorsSayTheLine) {
    std::vector<std::pair<std::string, std::vector<AcDbHatch::PatternLine>>> out;
    std::string why;
    EXPECT_TRUE(arxParsePatternFile(";; a comment\n*A, one\n0, 0,0, 0,1\n*B\n45, 0,0, 0,1, 1,-0.5,0,-0.5\n", out, &why));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].second[0].dashes.size(), 4u);
    struct Bad {
        const char* text;
        const char* line;
    } bad[] = {{"0, 0,0, 0,1\n", "第 1 行"}, {"*A\n0, 0,x, 0,1\n", "第 2 行"}, {"*A\n0, 0,0, 0\n", "第 2 行"}, {"*\n", "第 1 行"}};
    for (const auto& b : bad) {
        EXPECT_FALSE(arxParsePatternFile(b.text, out, &why)) << b.text;
        EXPECT_NE(why.find(b.line), std::string::npos) << why;
    }
}

// A drawing file's pattern lines are what is drawn, and a save writes them back.
TEST(Hatch, PatternLinesOfTheFileAreReadAndWritten) {
    AcDbDatabase db;
    auto* h = new AcDbHatch;
    h->setPattern(AcDbHatch::kCustomDefined, "THEIRS");
    AcDbHatch::PatternLine a, b;
    a.angle = kPi / 3;
    a.base = {1, 2};
    a.offset = {-0.5, 3};
    a.dashes = {2, -1, 0, -1};
    b.offset = {0, 7};
    h->setPatternLines({a, b});
    h->setHatchStyle(AcDbHatch::kOuter);
    h->appendLoop(AcDbHatch::kExternal, square(0, 0, 10, 10), {});
    addToModelSpace(db, h);
    auto* g = new AcDbHatch;
    g->appendLoop(AcDbHatch::kExternal, square(0, 0, 10, 10), {});
    g->setHatchObjectType(AcDbHatch::kGradientObject);
    AcCmColor from, to;
    from.setColorIndex(1);
    to.setRGB(0, 0, 255);
    g->setGradientColors({from, to});
    g->setGradientAngle(kPi / 4);
    addToModelSpace(db, g);
    std::string text;
    ASSERT_EQ(arxDxfWrite(&db, text), Acad::eOk);
    AcDbDatabase back;
    ArxDxfReport report;
    ASSERT_EQ(arxDxfRead(&back, text, &report), Acad::eOk) << report.error;
    auto* ms = AcDbBlockTableRecord::cast(back.peek(back.modelSpaceId().handle()));
    AcDbHatch *read = nullptr, *shaded = nullptr;
    for (const auto& id : ms->entityIds())
        if (auto* x = AcDbHatch::cast(back.peek(id.handle()))) (x->isGradient() ? shaded : read) = x;
    ASSERT_NE(read, nullptr);
    ASSERT_NE(shaded, nullptr);
    EXPECT_NEAR(shaded->gradientAngle(), kPi / 4, 1e-12);
    ASSERT_EQ(shaded->gradientColors().size(), 2u);
    EXPECT_EQ(shaded->gradientColors()[1].blue(), 255);
    EXPECT_STREQ(read->patternName(), "THEIRS");
    EXPECT_EQ(read->hatchStyle(), AcDbHatch::kOuter);
    ASSERT_EQ(read->numPatternDefinitions(), 2);
    EXPECT_NEAR(read->patternLines()[0].angle, kPi / 3, 1e-12);
    EXPECT_TRUE(read->patternLines()[0].base.isEqualTo(a.base));
    EXPECT_TRUE(read->patternLines()[0].offset.isEqualTo(a.offset));
    EXPECT_EQ(read->patternLines()[0].dashes, a.dashes);
    EXPECT_TRUE(read->patternLines()[1].offset.isEqualTo(b.offset));
}

}  // namespace
