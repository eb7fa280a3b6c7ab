// The host's plot of drawings made with ezdxf, in every DXF version the host reads, against what
// ezdxf's drawing add-on makes of them: the same ink on the same pixels within a tolerance, and
// the same texts. The drawings hold what drawings of other programs bring (see
// data/ezdxf_plots.py); texts are compared by their strings, their boxes left out of the pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "arx/AcDbDxf.h"
#include "arx/AcDbPlot.h"
#include "arx/AcGiTraits.h"
#include "arx/AcPlot.h"
#include "arx_test_support.h"
#include "ezdxf_drawn.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;
using ezdrawn::Drawn;
using ezdrawn::Ink;
using ezdrawn::trimmed;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

constexpr int kSize = 600;

Ink fromPng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    cairo_surface_flush(s);
    Ink ink{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), {}};
    ink.at.resize(size_t(ink.w) * ink.h);
    for (int y = 0; y < ink.h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < ink.w; ++x) {
            uint32_t p = row[x];
            ink.at[y * ink.w + x] = (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3 < 128;
        }
    }
    cairo_surface_destroy(s);
    return ink;
}

// The texts the host draws of a space's entities, with where each starts.
std::vector<RecordingPrimitives::Call> hostTextCalls(AcDbDatabase& db, const AcDbObjectId& space) {
    RecordingPrimitives rec;
    ArxDrawScope scope = arxDrawingScope(&db, true);
    ArxDrawScopeUse use(scope);
    auto* ms = AcDbBlockTableRecord::cast(db.peek(space.handle()));
    for (const auto& id : ms->entityIds())
        if (auto* e = AcDbEntity::cast(db.peek(id.handle())); e && !e->isErased() && arxShows(*e)) arxDrawEntity(rec, *e);
    std::vector<RecordingPrimitives::Call> out;
    for (const auto& c : rec.calls)
        if (c.kind == RecordingPrimitives::Call::kText) out.push_back(c);
    return out;
}

// Their strings.
std::set<std::string> hostTexts(AcDbDatabase& db, const AcDbObjectId& space) {
    std::set<std::string> out;
    for (const auto& c : hostTextCalls(db, space)) out.insert(trimmed(c.text));
    return out;
}

// The layout's block; null for model space or a drawing without that sheet.
AcDbObjectId sheetNamed(AcDbDatabase& db, const std::string& layout) {
    if (layout == "Model") return {};
    for (const auto& id : acdbHostApplicationServices()->layoutManager()->layoutIds(&db))
        if (auto* l = AcDbLayout::cast(db.peek(id.handle())); l && std::string(l->layoutName()) == layout)
            return l->getBlockTableRecordId();
    return {};
}

// A folder of the test's drawings, and the script that writes them and draws them with ezdxf.
class PlotsLikeEzdxf : public ::testing::Test {
protected:
    void SetUp() override {
        LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf.addons.drawing");
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // Runs the script: "write", "sheets" and the other drawings into the folder.
    void write(const std::string& what) {
        const auto written = lumora::testing::RunPython(script + " " + what + " " + dir.string());
        ASSERT_TRUE(written.ok()) << written.said();
    }
    // What ezdxf draws of a layout of a drawing (`name` names the pictures).
    Drawn ezdxfDraws(const fs::path& dxf, const std::string& layout, const std::string& name) {
        const fs::path theirs = dir / ("ez_" + name);
        const auto r =
            lumora::testing::RunPython(script + " raster " + dxf.string() + " " + layout + " " + std::to_string(kSize) +
                                       " " + std::to_string(kSize) + " " + theirs.string());
        EXPECT_TRUE(r.ok()) << r.said();
        return ezdrawn::readDrawn(readFile(theirs.string() + ".json"), kSize, kSize);
    }
    // The host's plot of the layout in the window ezdxf drew, black on white.
    Ink hostPlots(AcDbDatabase& db, const std::string& layout, const Drawn& drawn, const std::string& name) {
        ArxPlotSettings s;
        s.widthPx = s.heightPx = kSize;
        s.margin = 0;
        s.monochrome = true;
        s.useWindow = true;
        s.windowMin = {drawn.x0, drawn.y0, 0};
        s.windowMax = {drawn.x1, drawn.y1, 0};
        s.space = sheetNamed(db, layout);
        EXPECT_TRUE(layout == "Model" || !s.space.isNull()) << layout;
        const fs::path png = dir / ("host_" + name + ".png");
        EXPECT_EQ(arxPlotPng(&db, png.string(), s), Acad::eOk);
        return fromPng(png.string());
    }
    // The host's plot of `hostDxf`'s layout against ezdxf's drawing of `ezDxf`'s (the same drawing,
    // or its twin in the form ezdxf draws): the ink of each near the other's, texts' boxes left
    // out, and every text ezdxf draws among those the host draws. What ezdxf drew is returned.
    Drawn comparePlots(const fs::path& hostDxf, const fs::path& ezDxf, const std::string& layout,
                       const std::string& name) {
        SCOPED_TRACE(name);
        Drawn drawn = ezdxfDraws(ezDxf, layout, name);
        AcDbDatabase db(false);
        ArxDxfReport report;
        EXPECT_EQ(arxDxfIn(&db, hostDxf.string(), &report), Acad::eOk) << report.error;
        Ink host = hostPlots(db, layout, drawn, name), ez = ezdrawn::fromPgm(readFile((dir / ("ez_" + name)).string() + ".pgm"));
        lastHostInk = host;
        EXPECT_EQ(host.w, ez.w);
        if (host.w != ez.w) return drawn;
        const ezdrawn::InkMatch m = ezdrawn::matchInk(host, ez, drawn);
        EXPECT_GT(m.ezInk, 1000);
        std::printf("%s: host ink %ld (%.4f near ezdxf's), ezdxf ink %ld (%.4f near the host's)\n", name.c_str(), m.hostInk,
                    m.precision(), m.ezInk, m.recall());
        EXPECT_GT(m.precision(), 0.98);
        EXPECT_GT(m.recall(), 0.98);
        // Every text ezdxf draws, the host draws (ezdxf draws a paragraph text of an older
        // drawing character by character).
        std::set<std::string> mine = hostTexts(db, db.modelSpaceId());
        if (layout != "Model") mine.merge(hostTexts(db, sheetNamed(db, layout)));
        for (const auto& t : drawn.texts)
            EXPECT_TRUE(std::any_of(mine.begin(), mine.end(), [&](const std::string& m) {
                return m.find(trimmed(t)) != std::string::npos;
            })) << t;
        return drawn;
    }

    Ink lastHostInk;  // of the last comparison
    fs::path dir = fs::temp_directory_path() / ("arx_plots_like_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::string script = LUMORA_TEST_DATA_DIR "/ezdxf_plots.py";
};

}  // namespace

TEST_F(PlotsLikeEzdxf, ModelSpaceAndSheetsInEveryVersion) {
    write("write");
    struct Plot {
        const char* version;
        const char* layout;
    } plots[] = {{"R12", "Model"},   {"R2000", "Model"}, {"R2004", "Model"}, {"R2007", "Model"}, {"R2010", "Model"},
                 {"R2013", "Model"}, {"R2018", "Model"}, {"R2000", "SHEET"}, {"R2013", "立面"},  {"R2018", "立面"}};
    for (const auto& [version, layout] : plots) {
        const std::string name = std::string(version) + "_" + (std::string(layout) == "Model" ? "model" : "sheet");
        const fs::path dxf = dir / (std::string("plots_") + version + ".dxf");
        comparePlots(dxf, dxf, layout, name);
    }
}

// Every sheet of a drawing as CAD writes it, the current one and those whose viewports all come
// numbered 0 with status 0, plots its viewports at their scales as ezdxf draws the same sheets
// numbered; a viewport switched off by its flag shows nothing, and the sheet's own overall
// viewport no frame. A sheet without a view of its own shows its only viewport, numbered 0 as
// it is, with its frame and its view of model space.
TEST_F(PlotsLikeEzdxf, EverySheetWithItsViewportsAsCadWritesThem) {
    write("sheets");
    for (const char* layout : {"立面", "剖面", "节点", "单视口"})
        comparePlots(dir / "sheets.dxf", dir / "sheets_numbered.dxf", layout, std::string("sheet_") + layout);
    // On the screen the sheet's overall viewport, larger than its paper, draws nothing on the grey
    // round the paper.
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, (dir / "sheets.dxf").string()), Acad::eOk);
    const AcDbObjectId space = sheetNamed(db, "剖面");
    ArxView view;
    view.resize(400, 300);
    ASSERT_TRUE(view.zoomSheet(&db, space, 0.3));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300);
    cairo_t* cr = cairo_create(surface);
    arxDrawView(&db, cr, view, {}, {}, {}, nullptr, space);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    double x0, y0, x1, y1;
    view.toScreen({0, 0, 0}, x0, y0);
    view.toScreen({594, 420, 0}, x1, y1);
    int offPaper = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool onPaper = x >= x0 - 2 && x <= x1 + 6 && y >= y1 - 2 && y <= y0 + 6;  // the shadow beside it
            const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                                 y * cairo_image_surface_get_stride(surface))[x];
            offPaper += !onPaper && ((p >> 16) & 255) < 40 && ((p >> 8) & 255) < 40 && (p & 255) < 40;
        }
    cairo_surface_destroy(surface);
    EXPECT_EQ(offPaper, 0);
}

// A text's height is the height of its capitals, as CAD draws it and ezdxf too, for single-line
// and paragraph texts, a narrowed one, a dimension's and a multileader's, on the plot: the ink of
// each (capitals and digits, Chinese as high) is as high as ezdxf's capitals. A paragraph text
// wraps at its width as ezdxf wraps it: the same lines at the same places.
TEST_F(PlotsLikeEzdxf, TextsStandAsHighAsTheirCapitalsAndWrapAtTheirWidth) {
    write("texts");
    const Drawn drawn = comparePlots(dir / "texts.dxf", dir / "texts.dxf", "Model", "texts");
    ASSERT_GE(drawn.texts.size(), 9u);
    const Ink& host = lastHostInk;
    ASSERT_EQ(host.w, kSize);
    for (size_t i = 0; i < drawn.texts.size(); ++i) {
        const Drawn::Line& l = drawn.lines[i];
        SCOPED_TRACE(drawn.texts[i]);
        // The ink round the text's baseline (ezdxf centres a middle paragraph text with room for
        // a descent that the host's box does not have; Chinese characters reach a little beyond
        // the frame of 国, by which they are drawn).
        int top = kSize, bottom = -1;
        for (int y = int(l.y - 1.4 * l.cap); y <= int(l.y + 0.3 * l.cap); ++y)
            for (int x = int(l.x); x <= int(l.x + l.width); ++x)
                if (host(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
        ASSERT_GE(bottom, 0);
        EXPECT_NEAR(bottom - top + 1, l.cap, std::max(2.0, 0.08 * l.cap)) << "capitals of " << l.cap << " px";
    }
    // The wrapped lines: each ezdxf's, where ezdxf starts it.
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, (dir / "texts.dxf").string()), Acad::eOk);
    const auto mine = hostTextCalls(db, db.modelSpaceId());
    for (const char* line : {"THE SWIFT BROWN", "FOX LEAPS OVER THE", "LAZY DOG AND RUNS"}) {
        const auto theirs = std::find(drawn.texts.begin(), drawn.texts.end(), line);
        ASSERT_NE(theirs, drawn.texts.end()) << line;
        const Drawn::Line& l = drawn.lines[size_t(theirs - drawn.texts.begin())];
        const bool found = std::any_of(mine.begin(), mine.end(), [&](const RecordingPrimitives::Call& c) {
            double x, y;
            drawn.toPixels(c.points[0], x, y);
            return trimmed(c.text) == line && std::fabs(x - l.x) < 2 && std::fabs(y - l.y) < 2;
        });
        EXPECT_TRUE(found) << line << " at " << l.x << ", " << l.y;
    }
}

// Tabs, as CAD writes them ("^I") and as they stand, step to the next tab stop (every 4 text
// heights, or the paragraph's own), in single-line and paragraph texts; a text that ends on a
// stop steps to the next, and a stop beyond a paragraph text's width wraps its line. A Chinese
// paragraph text wraps between its characters, but never before its closing full stop, which
// stays on its line; a word wider than the width stands on a line of its own.
TEST_F(PlotsLikeEzdxf, TabsStepToTheirStopsAndChineseWrapsBetweenItsCharacters) {
    write("texts");
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, (dir / "tabs.dxf").string()), Acad::eOk);
    std::vector<std::tuple<std::string, double, double>> drawn;
    for (const auto& c : hostTextCalls(db, db.modelSpaceId())) {
        EXPECT_EQ(c.text.find_first_of("^\t"), std::string::npos) << c.text;
        drawn.emplace_back(c.text, std::round(c.points[0].x * 1000) / 1000, std::round(c.points[0].y * 1000) / 1000);
    }
    const std::vector<std::tuple<std::string, double, double>> expected = {{"A", 0, 0},
                                                                           {"B", 8, 0},
                                                                           {"C", 16, 0},
                                                                           {"LONGER", 0, -10},
                                                                           {"X", 16, -10},
                                                                           {"D", 0, -22},
                                                                           {"E", 8, -22},
                                                                           {"P", 0, -25.333},
                                                                           {"Q", 6, -25.333},
                                                                           {"R", 14, -25.333},
                                                                           {"玻璃幕", 0, -42},
                                                                           {"墙立柱", 0, -45.333},
                                                                           {"横梁计", 0, -48.667},
                                                                           {"算", 0, -52},
                                                                           {"幕墙立。", 0, -102},
                                                                           {"SUPERCALIFRAGILISTIC", 0, -62},
                                                                           {"WORD", 0, -65.333},
                                                                           {"F", 0, -82},
                                                                           {"G", 0, -85.333}};
    EXPECT_EQ(drawn, expected);
}

// A wipeout hides what lies under it, in the paper's colour, its frame hidden as WIPEOUTFRAME 0
// says; a gradient fills in its true colours (red to blue); a ray and a construction line run to
// the picture's edge; a subdivision mesh shows its faces' edges: as ezdxf draws them.
TEST_F(PlotsLikeEzdxf, WipeoutsGradientsRaysAndMeshesAsEzdxfDrawsThem) {
    write("kinds");
    const Drawn drawn = comparePlots(dir / "kinds.dxf", dir / "kinds.dxf", "Model", "kinds");
    // In colour: the gradient's left edge red, its right edge blue.
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, (dir / "kinds.dxf").string()), Acad::eOk);
    ArxPlotSettings s;
    s.widthPx = s.heightPx = kSize;
    s.margin = 0;
    s.useWindow = true;
    s.windowMin = {drawn.x0, drawn.y0, 0};
    s.windowMax = {drawn.x1, drawn.y1, 0};
    const fs::path png = dir / "kinds_colour.png";
    ASSERT_EQ(arxPlotPng(&db, png.string(), s), Acad::eOk);
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.string().c_str());
    auto rgb = [&](double x, double y) {
        double px, py;
        drawn.toPixels({x, y, 0}, px, py);
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                            int(py) * cairo_image_surface_get_stride(surface));
        return row[int(px)] & 0xFFFFFF;
    };
    const unsigned left = rgb(51, 20), right = rgb(89, 20);
    EXPECT_GT(int(left >> 16), 150) << std::hex << left;
    EXPECT_LT(int(left & 255), 80) << std::hex << left;
    EXPECT_GT(int(right & 255), 150) << std::hex << right;
    EXPECT_LT(int(right >> 16), 80) << std::hex << right;
    cairo_surface_destroy(surface);
}

// What the host draws where ezdxf draws nothing: a wipeout's frame where WIPEOUTFRAME shows it
// (over the line it hides), a feature control frame (cells as high as the text with DIMGAP above
// and below, its symbols drawn), a helix seen from above, and regions by the edges of their
// ACIS text (a square with a round hole, a circle).
TEST_F(PlotsLikeEzdxf, FramesHelixesAndRegionsTheHostDraws) {
    write("kinds");
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, (dir / "kinds_host.dxf").string()), Acad::eOk);
    std::map<std::string, AcDbExtents> extents;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (auto* e = AcDbEntity::cast(db.peek(id.handle()))) {
            AcDbExtents ext;
            if (e->getGeomExtents(ext) == Acad::eOk) extents[e->dxfTypeName()].addExt(ext);
        }
    auto near = [](const AcDbExtents& e, double x0, double y0, double x1, double y1) {
        return std::fabs(e.minPoint().x - x0) < 0.05 && std::fabs(e.minPoint().y - y0) < 0.05 &&
               std::fabs(e.maxPoint().x - x1) < 0.05 && std::fabs(e.maxPoint().y - y1) < 0.05;
    };
    // 2.5 high with 0.625 above and below: 3.75 round its insertion point's y.
    EXPECT_TRUE(near(extents["TOLERANCE"], 0, 28.125, extents["TOLERANCE"].maxPoint().x, 31.875));
    EXPECT_GT(extents["TOLERANCE"].maxPoint().x, 4 * 3.75);
    EXPECT_TRUE(near(extents["HELIX"], 55, -5, 65, 5));
    EXPECT_TRUE(near(extents["REGION"], 0, 50, 45, 70));
    // The texts of the frame (its position and diameter symbols are strokes, the material
    // condition's letter in its ring), and the hole's circle among the regions' edges.
    RecordingPrimitives rec;
    {
        ArxDrawScope scope = arxDrawingScope(&db, true);
        ArxDrawScopeUse use(scope);
        for (const auto& id : ms->entityIds())
            if (auto* e = AcDbEntity::cast(db.peek(id.handle()))) arxDrawEntity(rec, *e);
    }
    std::multiset<std::string> texts;
    bool hole = false;
    for (const auto& c : rec.calls) {
        if (c.kind == RecordingPrimitives::Call::kText) texts.insert(c.text);
        if (c.kind == RecordingPrimitives::Call::kPolyline && c.points.size() > 20)
            hole = hole || std::all_of(c.points.begin(), c.points.end(), [](const AcGePoint3d& p) {
                       return std::fabs(std::hypot(p.x - 10, p.y - 60) - 4) < 1e-6;
                   });
    }
    EXPECT_EQ(texts, (std::multiset<std::string>{"0.5", "M", "A", "B"}));
    EXPECT_TRUE(hole);
    // The wipeout hides the line under it and shows its frame.
    const Drawn window{-5, -40, 75, 75, {}, {}, {}};
    const Ink host = hostPlots(db, "Model", window, "kinds_host");
    double x, y, left, top;
    window.toPixels({15, 0, 0}, x, y);
    EXPECT_FALSE(host.grown(1)(int(x), int(y))) << "the line under the wipeout";
    window.toPixels({5, 0, 0}, left, top);
    EXPECT_TRUE(host.grown(1)(int(left), int(top))) << "the line beside it";
    window.toPixels({10, 0, 0}, x, y);
    EXPECT_TRUE(host.grown(1)(int(x), int(y))) << "the frame";
    // On the screen it hides the line in the screen's own dark colour.
    ArxView view;
    view.resize(200, 200);
    view.setView({15, 0, 0}, 20);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
    cairo_t* cr = cairo_create(surface);
    arxDrawView(&db, cr, view, {});
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto at = [&](double wx, double wy) {
        double px, py;
        view.toScreen({wx, wy, 0}, px, py);
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                 int(py) * cairo_image_surface_get_stride(surface))[int(px)] &
               0xFFFFFF;
    };
    EXPECT_EQ(at(15, 0), at(15, 8)) << "under the wipeout as where nothing is drawn";
    EXPECT_EQ(at(15, 0), 0x21262Eu) << std::hex << at(15, 0);
    EXPECT_NE(at(7, 0), at(15, 0)) << "the line beside the wipeout";
    cairo_surface_destroy(surface);
}

namespace {

// A title block referenced on a layer that is off shows what of it lies on layers that are on
// and hides what lies on layer 0 (which takes the reference's layer); referenced on a frozen
// layer it shows nothing. Its parts on hidden layers take no room in the extents: the plot of the
// extents is the drawing's, not a corner of the hidden construction lines 1000 units long.
TEST_F(PlotsLikeEzdxf, BlocksOnLayersThatAreOffOrFrozenShowAsCadShowsThem) {
    const fs::path dxf = dir / "hidden_layers.dxf";
    const auto written = lumora::testing::RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_hidden_layers.py " + dxf.string());
    ASSERT_TRUE(written.ok()) << written.said();
    AcDbDatabase db(false);
    ArxDxfReport report;
    ASSERT_EQ(arxDxfIn(&db, dxf.string(), &report), Acad::eOk) << report.error;
    // Shown: the green line of the reference on OFF (y 5), the blue and green lines of the one on
    // BLUE (y 40 and 45); nothing of the one on FROZEN (y 20 to 25).
    for (bool plotting : {false, true}) {
        AcGePoint3d lo, hi;
        ASSERT_EQ(arxDrawnExtents(&db, AcDbObjectId(), plotting, lo, hi), Acad::eOk);
        EXPECT_NEAR(lo.x, 0, 1e-9);
        EXPECT_NEAR(lo.y, 5, 1e-9);
        EXPECT_NEAR(hi.x, 10, 1e-9);
        EXPECT_NEAR(hi.y, 45, 1e-9);
    }
    // What a pick or a snap finds of a reference is what it shows: the green line of the one on
    // OFF, the blue and green of the one on BLUE, nothing of the one on FROZEN; never the
    // construction lines.
    std::vector<int> found;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds()) {
        auto* ref = AcDbBlockReference::cast(db.peek(id.handle()));
        if (!ref) continue;
        std::vector<acge::Seg> segs;
        ref->segments(segs);
        found.push_back(int(segs.size()));
        for (const auto& g : segs)
            EXPECT_TRUE(g.p0.x >= 0 && g.p1.x <= 10 && g.p0.y >= 5 && g.p1.y <= 45) << ref->layer();
    }
    EXPECT_EQ(found, (std::vector<int>{1, 0, 2}));
    ArxView view;
    view.resize(400, 400);
    ASSERT_TRUE(view.zoomExtents(&db, 0));
    EXPECT_NEAR(view.center().y, 25, 1e-6);
    EXPECT_NEAR(view.height(), 40, 1e-6);

    // A plot of a window 50 units square from (-20, -5), 8 pixels a unit: y 45 on row 0, the
    // lines of y 0, 5, 20, 25 and 40 on rows 360, 320, 200, 160 and 40.
    ArxPlotSettings s;
    s.widthPx = s.heightPx = 400;
    s.margin = 0;
    s.useWindow = true;
    s.windowMin = {-20, -5, 0};
    s.windowMax = {30, 45, 0};
    const fs::path png = dir / "hidden_layers.png";
    ASSERT_EQ(arxPlotPng(&db, png.string(), s), Acad::eOk);
    cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
    cairo_surface_flush(img);
    std::map<char, std::set<int>> rows;  // of each colour drawn: its dominant channels
    for (int y = 0; y < cairo_image_surface_get_height(img); ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img) +
                                                      y * cairo_image_surface_get_stride(img));
        for (int x = 0; x < cairo_image_surface_get_width(img); ++x) {
            const int r = (row[x] >> 16) & 255, g = (row[x] >> 8) & 255, b = row[x] & 255;
            if (g > r + 60 && g > b + 60) rows['g'].insert(y);
            else if (b > r + 60 && b > g + 60) rows['b'].insert(y);
            else if (r > g + 60) rows['r'].insert(y);  // red or magenta: a layer 0 part on OFF or FROZEN
        }
    }
    cairo_surface_destroy(img);
    auto near = [&](char c, int want) {
        return std::any_of(rows[c].begin(), rows[c].end(), [&](int y) { return std::abs(y - want) <= 2; });
    };
    EXPECT_TRUE(near('g', 320));
    EXPECT_TRUE(near('g', 0));
    EXPECT_FALSE(near('g', 160));
    EXPECT_TRUE(near('b', 40));
    EXPECT_TRUE(rows['r'].empty()) << "on row " << *rows['r'].begin();
}

}  // namespace
