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
#include <set>
#include <sstream>

#include "arx/AcDbDxf.h"
#include "arx/AcDbPlot.h"
#include "arx/AcGiTraits.h"
#include "arx/AcPlot.h"
#include "arx_test_support.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;
using lumora::testing::ShellRun;

namespace {

std::string python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }
bool haveEzdxf() { return ShellRun(python() + " -c 'import ezdxf.addons.drawing'").status == 0; }

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

constexpr int kSize = 600;

// A picture as ink (true) and paper.
struct Ink {
    int w = 0, h = 0;
    std::vector<char> at;
    bool operator()(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && at[y * w + x]; }
    // The ink within r pixels of each pixel.
    Ink grown(int r) const {
        Ink g{w, h, std::vector<char>(at.size(), 0)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at[y * w + x])
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx)
                            if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h) g.at[(y + dy) * w + x + dx] = 1;
        return g;
    }
};

Ink fromPgm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int w, h, max;
    in >> magic >> w >> h >> max;
    in.get();
    Ink ink{w, h, std::vector<char>(size_t(w) * h)};
    std::string data((std::istreambuf_iterator<char>(in)), {});
    for (size_t i = 0; i < ink.at.size() && i < data.size(); ++i) ink.at[i] = (unsigned char)data[i] < 128;
    return ink;
}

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

// What ezdxf drew: the window, its texts' strings and boxes.
struct Drawn {
    double x0, y0, x1, y1;
    std::vector<std::string> texts;
    std::vector<std::array<double, 4>> boxes;
};

// A small reader for the one JSON form the script writes.
Drawn readDrawn(const std::string& json) {
    Drawn d{};
    size_t at = json.find("\"window\"");
    std::sscanf(json.c_str() + json.find('[', at), "[[%lf, %lf], [%lf, %lf]]", &d.x0, &d.y0, &d.x1, &d.y1);
    for (size_t p = json.find("\"text\": \""); p != std::string::npos; p = json.find("\"text\": \"", p + 1)) {
        size_t from = p + 9, to = from;
        std::string s;
        for (; to < json.size() && json[to] != '"'; ++to) {
            if (json[to] == '\\' && to + 1 < json.size()) ++to;
            s += json[to];
        }
        d.texts.push_back(s);
        std::array<double, 4> b{};
        std::sscanf(json.c_str() + json.find("\"box\": [", to) + 8, "%lf, %lf, %lf, %lf", &b[0], &b[1], &b[2], &b[3]);
        d.boxes.push_back(b);
    }
    return d;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The strings the host draws of a space's entities.
std::set<std::string> hostTexts(AcDbDatabase& db, const AcDbObjectId& space) {
    RecordingPrimitives rec;
    ArxDrawScope scope = arxDrawingScope(&db, true);
    ArxDrawScopeUse use(scope);
    auto* ms = AcDbBlockTableRecord::cast(db.peek(space.handle()));
    for (const auto& id : ms->entityIds())
        if (auto* e = AcDbEntity::cast(db.peek(id.handle())); e && !e->isErased() && arxShows(*e)) arxDrawEntity(rec, *e);
    std::set<std::string> out;
    for (const auto& c : rec.calls)
        if (c.kind == RecordingPrimitives::Call::kText) out.insert(trimmed(c.text));
    return out;
}

}  // namespace

TEST(PlotsLikeEzdxf, ModelSpaceAndSheetsInEveryVersion) {
    if (!haveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    fs::path dir = fs::temp_directory_path() / ("arx_plots_like_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string script = LUMORA_TEST_DATA_DIR "/ezdxf_plots.py";
    {
        const auto written = ShellRun(python() + " " + script + " write " + dir.string());
        ASSERT_EQ(written.status, 0) << written.err;
    }
    struct Plot {
        const char* version;
        const char* layout;
    } plots[] = {{"R12", "Model"},   {"R2000", "Model"}, {"R2004", "Model"}, {"R2007", "Model"}, {"R2010", "Model"},
                 {"R2013", "Model"}, {"R2018", "Model"}, {"R2000", "SHEET"}, {"R2013", "立面"}, {"R2018", "立面"}};
    for (const auto& [version, layoutName] : plots) {
        const std::string name = std::string(version) + "_" + (std::string(layoutName) == "Model" ? "model" : "sheet");
        SCOPED_TRACE(name);
        const fs::path dxf = dir / (std::string("plots_") + version + ".dxf"), theirs = dir / ("ez_" + name);
        const auto drawnByEzdxf = ShellRun(python() + " " + script + " raster " + dxf.string() + " " + layoutName +
                                           " " + std::to_string(kSize) + " " + std::to_string(kSize) + " " +
                                           theirs.string());
        ASSERT_EQ(drawnByEzdxf.status, 0) << drawnByEzdxf.err;
        Drawn drawn = readDrawn(readFile(theirs.string() + ".json"));
        AcDbDatabase db(false);
        ArxDxfReport report;
        ASSERT_EQ(arxDxfIn(&db, dxf.string(), &report), Acad::eOk) << report.error;
        ArxPlotSettings s;
        s.widthPx = s.heightPx = kSize;
        s.margin = 0;
        s.monochrome = true;
        s.useWindow = true;
        s.windowMin = {drawn.x0, drawn.y0, 0};
        s.windowMax = {drawn.x1, drawn.y1, 0};
        const bool sheet = std::string(layoutName) != "Model";
        if (sheet) {
            for (const auto& id : acdbHostApplicationServices()->layoutManager()->layoutIds(&db))
                if (auto* l = AcDbLayout::cast(db.peek(id.handle())); l && std::string(l->layoutName()) == layoutName)
                    s.space = l->getBlockTableRecordId();
            ASSERT_FALSE(s.space.isNull()) << layoutName;
        }
        const fs::path png = dir / ("host_" + name + ".png");
        ASSERT_EQ(arxPlotPng(&db, png.string(), s), Acad::eOk);
        Ink host = fromPng(png.string()), ez = fromPgm(readFile(theirs.string() + ".pgm"));
        ASSERT_EQ(host.w, ez.w);
        // Texts are left out of the pixels, 3 pixels round their boxes.
        Ink mask{kSize, kSize, std::vector<char>(size_t(kSize) * kSize, 0)};
        for (const auto& b : drawn.boxes)
            for (int y = std::max(0, int(b[1]) - 3); y <= std::min(kSize - 1, int(b[3]) + 3); ++y)
                for (int x = std::max(0, int(b[0]) - 3); x <= std::min(kSize - 1, int(b[2]) + 3); ++x) mask.at[y * kSize + x] = 1;
        const Ink hostNear = host.grown(2), ezNear = ez.grown(2);
        long hostInk = 0, hostMatched = 0, ezInk = 0, ezMatched = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (mask(x, y)) continue;
                if (host(x, y)) ++hostInk, hostMatched += ezNear(x, y);
                if (ez(x, y)) ++ezInk, ezMatched += hostNear(x, y);
            }
        ASSERT_GT(ezInk, 1000);
        const double precision = double(hostMatched) / std::max(1L, hostInk), recall = double(ezMatched) / std::max(1L, ezInk);
        std::printf("%s: host ink %ld (%.4f near ezdxf's), ezdxf ink %ld (%.4f near the host's)\n", name.c_str(), hostInk,
                    precision, ezInk, recall);
        EXPECT_GT(precision, 0.98);
        EXPECT_GT(recall, 0.98);
        // Every text ezdxf draws, the host draws (ezdxf draws a paragraph text of an older
        // drawing character by character).
        std::set<std::string> mine = hostTexts(db, db.modelSpaceId());
        if (sheet) mine.merge(hostTexts(db, s.space));
        for (const auto& t : drawn.texts)
            EXPECT_TRUE(std::any_of(mine.begin(), mine.end(), [&](const std::string& m) {
                return m.find(trimmed(t)) != std::string::npos;
            })) << t;
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}
