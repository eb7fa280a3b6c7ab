// Dimensions the host makes: texts in the style's units, arrowheads and ticks of the style,
// text and arrows fitted between the extension lines or put outside, parts that take the
// dimension's colour, and arrowheads kept as blocks as drawing files keep them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arx/AcDbDxf.h"
#include "arx/AcDimensionFormat.h"
#include "arx/AcGiTraits.h"
#include "arx_test_support.h"
#include "testsupport/Process.h"

namespace {

TEST(DimensionText, LengthsInTheStylesUnits) {
    struct Case {
        double value;
        int lunit, dec, zin;
        const char* plain;
        const char* mtext;
        int frac = 0;
        double rnd = 0, lfac = 1;
        const char* post = "";
        int dsep = '.';
    } cases[] = {
        {650, 2, 2, 8, "650", "650"},
        {12.5, 2, 2, 0, "12.50", "12.50"},
        {0.26, 2, 3, 0, "0.260", "0.260"},  // the file's DIMZIN 0 keeps the trailing zero
        {0.5, 2, 2, 12, ".5", ".5"},
        {12.3, 2, 2, 8, "12.5", "12.5", 0, 0.5},        // DIMRND
        {650, 2, 0, 8, "65", "65", 0, 0, 0.1},          // DIMLFAC
        {650, 2, 0, 8, "650 mm", "650 mm", 0, 0, 1, "<> mm"},
        {650, 2, 0, 8, "650mm", "650mm", 0, 0, 1, "mm"},  // a DIMPOST without <> follows
        {12.5, 2, 1, 0, "12,5", "12,5", 0, 0, 1, "", ','},
        {38.5, 4, 4, 0, "3'-2 1/2\"", "3'-2\\S1/2;\""},
        {0.5, 4, 4, 0, "1/2\"", "\\S1/2;\""},           // ½" is not 0
        {0.5, 4, 4, 1, "0'-0 1/2\"", "0'-0\\S1/2;\""},
        {35.99, 4, 2, 0, "3'", "3'"},                   // rounds up to a foot
        {35.99, 4, 2, 3, "3'-0\"", "3'-0\""},
        {2.5, 5, 4, 0, "2 1/2", "2\\S1/2;"},
        {2.5, 5, 4, 0, "2 1/2", "2\\S1#2;", 1},
        {2.5, 5, 4, 0, "2 1/2", "2 1/2", 2},
        {0.0625, 5, 4, 0, "1/16", "\\S1/16;"},
        {27.25, 3, 2, 0, "2'-3.25\"", "2'-3.25\""},
        {24, 3, 2, 0, "2'", "2'"},
        {24, 3, 2, 1, "2'-0.00\"", "2'-0.00\""},
        {1234.5, 1, 2, 0, "1.23E+03", "1.23E+03"},
    };
    for (const auto& c : cases) {
        ArxDimVars v;
        v.dimlunit = c.lunit, v.dimdec = c.dec, v.dimzin = c.zin, v.dimfrac = c.frac, v.dimrnd = c.rnd, v.dimlfac = c.lfac;
        v.dimdsep = c.dsep;
        ArxDimText t = arxDimText("", arxDimFormatLength(c.value, v), c.post);
        EXPECT_EQ(t.plain, c.plain) << c.value << " units " << c.lunit;
        EXPECT_EQ(t.mtext, c.mtext) << c.value << " units " << c.lunit;
    }
    ArxDimText m{"650", "650"};
    EXPECT_EQ(arxDimText("宽 <>", m, "").plain, "宽 650");
    EXPECT_EQ(arxDimText("A", m, "").plain, "A");
    EXPECT_EQ(arxDimText(" ", m, "").plain, "");
}

struct Parts {
    AcDbVoidPtrArray all;
    ~Parts() {
        for (void* p : all) delete static_cast<AcDbEntity*>(p);
    }
    template <class T>
    std::vector<T*> of() const {
        std::vector<T*> out;
        for (void* p : all)
            if (auto* t = T::cast(static_cast<AcDbEntity*>(p))) out.push_back(t);
        return out;
    }
};

resbuf real(double v) {
    resbuf r{};
    r.restype = RTREAL;
    r.resval.rreal = v;
    return r;
}
resbuf text(const char* s) {
    resbuf r{};
    r.restype = RTSTR;
    r.resval.rstring = const_cast<char*>(s);
    return r;
}

// A horizontal dimension of the length, its line 10 above the origins, in the database.
AcDbRotatedDimension* dimension(AcDbDatabase& db, double length) {
    auto* d = new AcDbRotatedDimension(0, {0, 0, 0}, {length, 0, 0}, {0, 10, 0});
    addToModelSpace(db, d);
    AcDbRotatedDimension* open = nullptr;
    acdbOpenObject(open, d->objectId(), AcDb::kForWrite);
    return open;
}

TEST(DimensionBlock, ArrowsPointAtTheExtensionLinesAndTheTextStandsAbove) {
    AcDbDatabase db;
    AcDbRotatedDimension* d = dimension(db, 100);
    Parts p;
    d->explode(p.all);
    // Extension lines, one dimension line, two closed filled arrowheads, the text.
    auto lines = p.of<AcDbLine>();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0]->startPoint().isEqualTo({0, 0.625, 0}));  // DIMEXO from the origin
    EXPECT_TRUE(lines[0]->endPoint().isEqualTo({0, 11.25, 0}));    // DIMEXE beyond the line
    EXPECT_TRUE(lines[2]->startPoint().isEqualTo({0, 10, 0}));
    EXPECT_TRUE(lines[2]->endPoint().isEqualTo({100, 10, 0}));
    auto arrows = p.of<AcDbPolyline>();
    ASSERT_EQ(arrows.size(), 2u);
    AcGePoint3d tail, tip;
    arrows[0]->getPointAt(0, tail);
    arrows[0]->getPointAt(1, tip);
    EXPECT_TRUE(tip.isEqualTo({0, 10, 0}));
    EXPECT_TRUE(tail.isEqualTo({2.5, 10, 0}));  // inside, pointing left at the first line
    double w0, w1;
    arrows[0]->getWidthsAt(0, w0, w1);
    EXPECT_NEAR(w0, 2.5 / 3, 1e-12);
    auto texts = p.of<AcDbMText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(texts[0]->contents(), "100");
    EXPECT_TRUE(texts[0]->location().isEqualTo({50, 10 + 0.625 + 1.25, 0}));  // DIMGAP and half DIMTXT above
    for (void* e : p.all) {
        EXPECT_STREQ(static_cast<AcDbEntity*>(e)->layer(), "0");
        EXPECT_EQ(static_cast<AcDbEntity*>(e)->colorIndex(), 0);  // by block
    }

    // Ticks instead: oblique strokes, the dimension line DIMDLE beyond the extension lines.
    d->setDimVarOverride("DIMTSZ", real(2));
    d->setDimVarOverride("DIMDLE", real(1.5));
    Parts t;
    d->explode(t.all);
    EXPECT_TRUE(t.of<AcDbPolyline>().empty());
    auto tl = t.of<AcDbLine>();
    ASSERT_EQ(tl.size(), 5u);
    EXPECT_TRUE(tl[2]->startPoint().isEqualTo({-1.5, 10, 0}));
    EXPECT_TRUE(tl[3]->startPoint().isEqualTo({-1, 9, 0}));
    EXPECT_TRUE(tl[3]->endPoint().isEqualTo({1, 11, 0}));
    d->close();
}

TEST(DimensionBlock, TheStylesArrowheadsOrABlockOfTheDrawing) {
    AcDbDatabase db;
    AcDbRotatedDimension* d = dimension(db, 100);
    ASSERT_EQ(d->setDimVarOverride("DIMBLK", text("_OPEN")), Acad::eOk);
    // A built-in arrowhead becomes a block of the drawing, which the override names.
    ASSERT_EQ(d->dimVarOverrides().size(), 1u);
    EXPECT_EQ(d->dimVarOverrides()[0].code, 342);
    auto* blocks = AcDbSymbolTable::cast(db.peek(db.blockTableId().handle()));
    EXPECT_TRUE(blocks->has("_OPEN"));
    EXPECT_EQ(d->dimVars().dimblk, "_OPEN");
    Parts p;
    d->explode(p.all);
    auto open = p.of<AcDbPolyline>();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0]->numVerts(), 3u);
    AcGePoint3d mid;
    open[0]->getPointAt(1, mid);
    EXPECT_TRUE(mid.isEqualTo({0, 10, 0}));

    // A block of the drawing: its reference at the tip, arrow size, turned to point outward.
    auto* mark = new AcDbCircle({-0.5, 0, 0}, AcGeVector3d::kZAxis, 0.5);
    addBlock(db, "MARK", {mark});
    ASSERT_EQ(d->setDimVarOverride("DIMBLK", text("MARK")), Acad::eOk);
    Parts b;
    d->explode(b.all);
    auto refs = b.of<AcDbBlockReference>();
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_TRUE(refs[1]->position().isEqualTo({100, 10, 0}));
    EXPECT_NEAR(refs[1]->scaleFactors().sx, 2.5, 1e-12);
    EXPECT_NEAR(refs[0]->rotation(), 3.14159265358979, 1e-9);
    d->close();
}

TEST(DimensionBlock, WhatDoesNotFitGoesOutside) {
    AcDbDatabase db;
    // 3 long: the text "3" fits between the lines, the arrows go outside and point in.
    AcDbRotatedDimension* d = dimension(db, 3);
    Parts p;
    d->explode(p.all);
    auto arrows = p.of<AcDbPolyline>();
    ASSERT_EQ(arrows.size(), 2u);
    AcGePoint3d tail;
    arrows[0]->getPointAt(0, tail);
    EXPECT_TRUE(tail.isEqualTo({-2.5, 10, 0}));
    EXPECT_NEAR(p.of<AcDbMText>()[0]->location().x, 1.5, 1e-9);
    d->close();
    // 0.5 long: the text too goes outside, beside the second extension line.
    AcDbRotatedDimension* s = dimension(db, 0.5);
    resbuf one{};
    one.restype = RTSHORT;
    one.resval.rint = 1;
    s->setDimVarOverride("DIMDEC", one);
    Parts q;
    s->explode(q.all);
    AcDbMText* t = q.of<AcDbMText>()[0];
    double w = arxDimTextWidth({"0.5", "0.5"}, AcDbObjectId(), 2.5);
    EXPECT_NEAR(t->location().x, 0.5 + 2.5 + 0.625 + w / 2, 1e-9);
    // The dimension line runs on under the text.
    bool under = false;
    for (auto* l : q.of<AcDbLine>()) under = under || std::max(l->startPoint().x, l->endPoint().x) >= t->location().x + w / 2 - 1e-9;
    EXPECT_TRUE(under);
    s->close();
}

TEST(DimensionBlock, PartsShowInTheDimensionsColourUnlessTheStyleSaysOtherwise) {
    AcDbDatabase db;
    addLayer(db, "DIM", 3);
    AcDbRotatedDimension* d = dimension(db, 100);
    d->setLayer("DIM");
    d->setDimVarOverride("DIMCLRD", real(1));
    d->close();
    RecordingPrimitives rec;
    ArxDrawScope scope = arxDrawingScope(&db);
    ArxDrawScopeUse use(scope);
    arxDrawEntity(rec, *AcDbEntity::cast(db.peek(d->objectId().handle())));
    // Extension lines in the layer's green, the dimension line red, the arrows red, text green.
    std::vector<int> colors;
    for (const auto& c : rec.calls) colors.push_back(c.color);
    EXPECT_EQ(colors, (std::vector<int>{3, 3, 1, 1, 1, 3}));
}

// A style's arrowheads are kept by their blocks in a drawing file and read back by name; the
// leaders of the style draw theirs.
TEST(DimensionBlock, ArrowheadsOfAStyleSurviveTheFile) {
    AcDbDatabase db;
    AcDbDimStyleTable* t = nullptr;
    ASSERT_EQ(acdbOpenObject(t, db.dimStyleTableId(), AcDb::kForWrite), Acad::eOk);
    auto* s = new AcDbDimStyleTableRecord;
    s->setName("ARCH");
    ASSERT_EQ(t->add(s), Acad::eOk);
    ASSERT_EQ(s->setDimVar("DIMBLK", text("_ARCHTICK")), Acad::eOk);
    ASSERT_EQ(s->setDimVar("DIMLDRBLK", text("_DOT")), Acad::eOk);
    AcDbObjectId styleId = s->objectId();
    s->close();
    t->close();
    std::string dxf;
    ASSERT_EQ(arxDxfWrite(&db, dxf), Acad::eOk);
    AcDbDatabase back;
    ASSERT_EQ(arxDxfRead(&back, dxf), Acad::eOk);
    auto* styles = AcDbSymbolTable::cast(back.peek(back.dimStyleTableId().handle()));
    AcDbObjectId id;
    ASSERT_EQ(styles->getAt("ARCH", id), Acad::eOk);
    auto* read = AcDbDimStyleTableRecord::cast(back.peek(id.handle()));
    EXPECT_EQ(read->dimblk, "_ARCHTICK");
    EXPECT_EQ(read->dimldrblk, "_DOT");

    auto* leader = new AcDbLeader;
    leader->appendVertex({0, 0, 0});
    leader->appendVertex({10, 10, 0});
    leader->setDimensionStyle(styleId);
    addToModelSpace(db, leader);
    RecordingPrimitives rec;
    ArxDrawScope scope = arxDrawingScope(&db);
    ArxDrawScopeUse use(scope);
    arxDrawEntity(rec, *AcDbEntity::cast(db.peek(leader->objectId().handle())));
    // The path, then the dot's two filled halves (a wide polyline of two arcs) at the first vertex.
    ASSERT_GE(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[1].kind, RecordingPrimitives::Call::kFill);
}

// A style record that leaves out DIMDEC has the format's four places, and one of R14 that
// gives its units as DIMUNIT (5: fractional, stacked) has them as DIMLUNIT: ½" is not 0.
TEST(DimensionBlock, StylesOfOlderFilesKeepTheirFractions) {
    const std::string dxf =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nDIMSTYLE\n0\nDIMSTYLE\n105\n1A\n2\nFRAC\n70\n0\n270\n5\n78\n0\n"
        "0\nENDTAB\n0\nENDSEC\n0\nEOF\n";
    AcDbDatabase db;
    ASSERT_EQ(arxDxfRead(&db, dxf), Acad::eOk);
    auto* styles = AcDbSymbolTable::cast(db.peek(db.dimStyleTableId().handle()));
    AcDbObjectId id;
    ASSERT_EQ(styles->getAt("FRAC", id), Acad::eOk);
    auto* s = AcDbDimStyleTableRecord::cast(db.peek(id.handle()));
    EXPECT_EQ(s->dimdec, 4);
    EXPECT_EQ(s->dimlunit, 5);
    EXPECT_EQ(arxDimFormatLength(0.5, *s).plain, "1/2");
}

// A dimension of an imperial sheet whose text is a stacked fraction in a text style of its own
// (ezdxf's), moved by 0,-0.25: every point of it moves by that, its text's middle too, so the
// text stays as far from its line as the author's program put it (0.25, where the host's own
// placement is DIMGAP + DIMTXT / 2 = 0.1525); the block drawn anew lies on the dimension's
// layer, its definition points on Defpoints. ezdxf reads the saved drawing.
TEST(DimensionBlock, AMovedDimensionMovesItsTextWithItsPointsAndKeepsItsLayer) {
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("arx_moved_dim_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string script = LUMORA_TEST_DATA_DIR "/ezdxf_moved_dimension.py";
    const fs::path in = dir / "imperial.dxf", out = dir / "moved.dxf";
    const auto written = lumora::testing::RunPython(script + " write " + in.string());
    ASSERT_TRUE(written.ok()) << written.said();
    auto points = [&](const fs::path& file, std::vector<std::string>& parts) {
        const auto r = lumora::testing::RunPython(script + " read " + file.string());
        EXPECT_TRUE(r.ok()) << r.said();
        std::istringstream lines(r.out);
        std::vector<AcGePoint3d> pts;
        for (std::string l; std::getline(lines, l);) {
            std::istringstream words(l);
            std::string kind, a, b;
            words >> kind;
            if (kind == "PART" && words >> a >> b) parts.push_back(a + " " + b);
            while (kind == "DIM" && words >> a) {
                double x = 0, y = 0;
                std::sscanf(a.c_str(), "%lf,%lf", &x, &y);
                pts.push_back({x, y, 0});
            }
        }
        return pts;
    };
    std::vector<std::string> before, after;
    const std::vector<AcGePoint3d> from = points(in, before);
    ASSERT_EQ(from.size(), 4u);

    AcDbDatabase db(false);
    ArxDxfReport report;
    ASSERT_EQ(arxDxfIn(&db, in.string(), &report), Acad::eOk) << report.error;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    AcDbDimension* d = nullptr;
    AcDbObjectId dimId;
    for (const auto& id : ms->entityIds())
        if (AcDbDimension::cast(db.peek(id.handle()))) dimId = id;
    ASSERT_EQ(acdbOpenObject(d, dimId, AcDb::kForWrite), Acad::eOk);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isUsingDefaultTextPosition());
    EXPECT_TRUE(d->textPosition().isEqualTo(from[1], AcGeTol(1e-9, 1e-9)));
    AcGeMatrix3d down;
    down.setToTranslation({0, -0.25, 0});
    ASSERT_EQ(d->transformBy(down), Acad::eOk);
    EXPECT_TRUE(d->textPosition().isEqualTo(from[1] + AcGeVector3d(0, -0.25, 0), AcGeTol(1e-9, 1e-9)));
    EXPECT_TRUE(d->isUsingDefaultTextPosition());
    d->close();
    std::string dxf;
    ASSERT_EQ(arxDxfWrite(&db, dxf), Acad::eOk);
    {
        std::ofstream f(out, std::ios::binary);
        f << dxf;
    }
    const std::vector<AcGePoint3d> to = points(out, after);
    ASSERT_EQ(to.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(to[i].x - from[i].x, 0, 1e-9) << i;
        EXPECT_NEAR(to[i].y - from[i].y, -0.25, 1e-9) << i;
    }
    EXPECT_NEAR(to[1].y - to[0].y, 0.25, 1e-9);  // the text as far above its line as the author's
    ASSERT_FALSE(after.empty());
    for (const std::string& part : after)
        EXPECT_TRUE(part == "POINT Defpoints" || part.substr(part.find(' ') + 1) == "A-DIMS") << part;
    fs::remove_all(dir);
}

}  // namespace
