// Dimension edits run by the host from a script on a drawing of a transom's chain of dimensions.
#include <gtest/gtest.h>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx_test_support.h"
#include "host_run.h"

namespace {

using namespace drafting_test;

AcGePoint3d pt(double x, double y) { return AcGePoint3d(x, y, 0); }

// D1 0–100 and D2 100–250 along the transom's bottom, D2's line 10 lower; D3 300–400 apart from
// them; an aligned dimension on the 60 × 80 diagonal (length 100).
void fixture(AcDbDatabase& db) {
  addToModelSpace(db, new AcDbLine(pt(0, 0), pt(400, 0)));
  addToModelSpace(db, new AcDbRotatedDimension(0, pt(0, 0), pt(100, 0), pt(50, -20), nullptr, db.dimstyle()));
  addToModelSpace(db, new AcDbRotatedDimension(0, pt(100, 0), pt(250, 0), pt(175, -30), nullptr, db.dimstyle()));
  addToModelSpace(db, new AcDbRotatedDimension(0, pt(300, 0), pt(400, 0), pt(350, -20), nullptr, db.dimstyle()));
  addToModelSpace(db, new AcDbAlignedDimension(pt(0, 100), pt(60, 180), pt(-16, 112), nullptr, db.dimstyle()));
}

TEST(DimensionTool, ScriptAlignsMergesRetextsAndFlipsTheChain) {
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");  // the save is audited by ezdxf
  HostRun run("lw_dimtool", fixture);
  const fs::path saved = run.dir / "edited.dxf";
  const std::string out = run.host("ALIDIM\n30,-20\n30,-20\n200,-30\n\n"   // the base refused, then D2
                                   "COMBINEDIM\n30,-20\n350,-20\n200,-20\n\n"  // D3 not adjacent, D2 merged
                                   "CHANGEDIM\n30,-20\n外框<>\n"
                                   "CHANGEDIM\n350,-20\n*CANCEL*\n"
                                   "MIRRORDIM\n350,-20\n",
                                   saved);
  ASSERT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_NE(out.find("*不能选择相同的实体*"), std::string::npos) << out;
  EXPECT_NE(out.find("*尺寸线不相邻*"), std::string::npos) << out;

  bool same = false;
  const std::string audit = run.compareWithGolden(saved, "dimension_tool_golden.dxf", same);
  EXPECT_TRUE(same);
  EXPECT_NE(audit.find("DIMENSION 3\n"), std::string::npos) << audit;
  EXPECT_NE(audit.find("errors 0"), std::string::npos) << audit;

  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  std::vector<AcDbRotatedDimension*> dims = all<AcDbRotatedDimension>(db);
  ASSERT_EQ(dims.size(), 2u);
  // D1 took D2 (aligned onto y = −20 first): one dimension 0–250, measuring 250, reading "外框250".
  EXPECT_TRUE(at(dims[0]->xLine1Point(), 0, 0));
  EXPECT_TRUE(at(dims[0]->xLine2Point(), 250, 0));
  double measured = 0;
  dims[0]->measurement(measured);
  EXPECT_DOUBLE_EQ(measured, 250);
  EXPECT_EQ(dims[0]->formattedMeasurement(), "外框250");
  // D3: its text left alone by the cancelled edit, its horizontal rotation flipped 0 → π.
  EXPECT_STREQ(dims[1]->dimensionText(), "");
  EXPECT_DOUBLE_EQ(dims[1]->horizontalRotation(), acge::kPi);
}

}  // namespace
