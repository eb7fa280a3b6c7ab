// What entities kept as their file held them show: solids filled in their outline's order,
// 3D faces without their invisible edges, and multileaders with their leader, arrowhead,
// landing and content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "arx/AcDbDxf.h"
#include "arx/AcGiTraits.h"
#include "arx_test_support.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;

namespace {

std::vector<RecordingPrimitives::Call> drawnOf(AcDbDatabase& db, const char* type) {
    RecordingPrimitives rec;
    ArxDrawScope scope = arxDrawingScope(&db);
    ArxDrawScopeUse use(scope);
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (auto* e = AcDbEntity::cast(db.peek(id.handle())); e && std::string(e->dxfTypeName()) == type) arxDrawEntity(rec, *e);
    return rec.calls;
}

TEST(KeptDraw, SolidsFillAndFacesHideTheirInvisibleEdges) {
    // A SOLID's corners come 1, 2, 4, 3 round its outline; a 3DFACE's edge bits 1 and 4 hide
    // its first and third edges.
    const std::string dxf =
        "0\nSECTION\n2\nENTITIES\n"
        "0\nSOLID\n8\n0\n62\n3\n10\n0\n20\n0\n11\n10\n21\n0\n12\n0\n22\n10\n13\n10\n23\n10\n"
        "0\n3DFACE\n8\n0\n10\n20\n20\n0\n11\n30\n21\n0\n12\n30\n22\n10\n13\n20\n23\n10\n70\n5\n"
        "0\nENDSEC\n0\nEOF\n";
    AcDbDatabase db;
    ASSERT_EQ(arxDxfRead(&db, dxf), Acad::eOk);
    auto solid = drawnOf(db, "SOLID");
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0].kind, RecordingPrimitives::Call::kFill);
    EXPECT_EQ(solid[0].color, 3);
    ASSERT_EQ(solid[0].points.size(), 4u);
    EXPECT_TRUE(solid[0].points[2].isEqualTo({10, 10, 0}));
    EXPECT_TRUE(solid[0].points[3].isEqualTo({0, 10, 0}));
    auto face = drawnOf(db, "3DFACE");
    ASSERT_EQ(face.size(), 2u);
    EXPECT_TRUE(face[0].points[0].isEqualTo({30, 0, 0}));   // the second edge
    EXPECT_TRUE(face[1].points[0].isEqualTo({20, 10, 0}));  // the fourth
}

// A multileader ezdxf builds: the leader line from its arrow point to the landing, the closed
// arrowhead there, the landing, and the text; one of block content shows the block's circle.
TEST(KeptDraw, MultileadersShowTheirLeaderArrowLandingAndContent) {
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    const fs::path file = fs::temp_directory_path() / ("arx_mleader_" + std::to_string(::getpid()) + ".dxf");
    const std::string script =
        "import ezdxf\n"
        "from ezdxf.math import Vec2\n"
        "from ezdxf.render import mleader\n"
        "doc = ezdxf.new('R2018', setup=True)\n"
        "msp = doc.modelspace()\n"
        "b = doc.blocks.new('MARK')\n"
        "b.add_circle((0, 0), 2)\n"
        "ml = msp.add_multileader_mtext('Standard')\n"
        "ml.set_content('ML 文字', char_height=3)\n"
        "ml.add_leader_line(mleader.ConnectionSide.left, [Vec2(0, 0)])\n"
        "ml.build(insert=Vec2(20, 10))\n"
        "bl = msp.add_multileader_block('Standard')\n"
        "bl.set_content('MARK', scale=2)\n"
        "bl.add_leader_line(mleader.ConnectionSide.left, [Vec2(50, 0)])\n"
        "bl.build(insert=Vec2(70, 10))\n"
        "doc.saveas('" + file.string() + "')\n";
    const auto written = lumora::testing::RunPython("-c \"" + script + "\"");
    ASSERT_TRUE(written.ok()) << written.said();
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, file.string()), Acad::eOk);
    fs::remove(file);
    auto calls = drawnOf(db, "MULTILEADER");
    // The leader starts at its arrow point; the arrowhead is filled there.
    auto starts = [&](const AcGePoint3d& p) {
        return std::any_of(calls.begin(), calls.end(), [&](const RecordingPrimitives::Call& c) {
            return c.kind == RecordingPrimitives::Call::kPolyline && c.points.size() >= 2 && c.points[0].isEqualTo(p);
        });
    };
    EXPECT_TRUE(starts({0, 0, 0}));
    EXPECT_TRUE(starts({50, 0, 0}));
    const auto fills = std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.kind == RecordingPrimitives::Call::kFill; });
    EXPECT_EQ(fills, 2);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& c) { return c.text == "ML 文字"; }));
    // The block's circle, twice its size, about where the block content stands.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const RecordingPrimitives::Call& c) {
        if (c.kind != RecordingPrimitives::Call::kPolyline || c.points.size() < 30) return false;
        double lo = 1e9, hi = -1e9;
        for (const auto& p : c.points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        return std::abs(hi - lo - 8) < 0.1 && lo > 50;
    }));
    // Their extents (what a plot or a zoom to the extents takes in) span all that is drawn: from
    // the arrow point to the text's end (two CJK characters 3 high after "ML " end past 26),
    // from the arrow point to the block's circle.
    double circleRight = -1e9;
    for (const auto& c : calls)
        if (c.kind == RecordingPrimitives::Call::kPolyline && c.points.size() >= 30)
            for (const auto& p : c.points) circleRight = std::max(circleRight, p.x);
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    std::vector<AcDbExtents> spans;
    for (const auto& id : ms->entityIds())
        if (auto* e = AcDbEntity::cast(db.peek(id.handle())); e && std::string(e->dxfTypeName()) == "MULTILEADER") {
            AcDbExtents x;
            ASSERT_EQ(e->getGeomExtents(x), Acad::eOk);
            spans.push_back(x);
        }
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_LE(spans[0].minPoint().x, 1e-9);
    EXPECT_GT(spans[0].maxPoint().x, 26);
    EXPECT_NEAR(spans[0].maxPoint().y, 10, 1e-9);  // the text hangs from its insertion point
    EXPECT_LE(spans[1].minPoint().x, 50 + 1e-9);
    EXPECT_NEAR(spans[1].maxPoint().x, circleRight, 1e-6);
}

}  // namespace

