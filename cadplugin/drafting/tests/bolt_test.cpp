// Bolts, nuts and washers from the DBOLT dialog, run by the host from a script on the facade
// detail: drawn from the size tables, inserted and dragged as the screws are.
#include <gtest/gtest.h>

#include "DrawBolt.h"
#include "arx/AcDbDxf.h"
#include "facade_detail.h"
#include "host_run.h"

namespace {

using namespace drafting_test;

bool near(const AcGePoint3d& p, double x, double y) { return std::fabs(p.x - x) < 1e-6 && std::fabs(p.y - y) < 1e-6; }

template <class T>
std::vector<T*> inBlock(AcDbDatabase& db, const AcDbBlockReference* ref) {
  std::vector<T*> out;
  auto* block = AcDbBlockTableRecord::cast(db.peek(ref->blockTableRecord().handle()));
  if (block)
    for (const auto& id : block->entityIds())
      if (auto* t = T::cast(db.peek(id.handle()))) out.push_back(t);
  return out;
}

TEST(BoltCommand, ScriptDrawsBoltsNutsAndWashersFromTheDialog) {
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");  // the save is audited by ezdxf
  HostRun run("lw_bolts", facadeDetail);
  const fs::path saved = run.dir / "bolts.dxf";
  const std::string out = run.host(
      "DBOLT\nfunction=部分螺纹螺栓\n\n-100,-100\n"                 // M12 × 120 by default, by the head
      "DBOLT\nfunction=平垫圈\nsize=M16\nblock=0\n\n-100,-300\n"    // loose lines
      "DBOLT\nfunction=螺母\nsize=M20\nscale=2\nangle=90\n\n-200,-300\n"
      "DBOLT\nfunction=螺杆头\nsize=M10\npick\n90\n\n-150,-400\n"   // the angle picked: 90°
      "DBOLT\nfunction=弹簧垫圈\nsize=M56\n\nsize=M80\n\nsize=M10\nlength=x\n\n*cancel*\n",
      saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(contains(out, "规格“M56”没有弹簧垫圈的标准尺寸。")) << out;
  EXPECT_TRUE(contains(out, "规格“M80”没有弹簧垫圈的标准尺寸。")) << out;
  // OK writes nothing to the profile: every opening shows the same defaults.
  size_t opened = 0;
  const std::string defaults = "function=全螺纹螺栓(&Q)  (全螺纹螺栓(&Q)|部分螺纹螺栓(&B)|";
  for (size_t at = out.find(defaults); at != std::string::npos; at = out.find(defaults, at + 1)) ++opened;
  EXPECT_EQ(opened, 5u) << out;
  EXPECT_TRUE(contains(out, "size=M12  (螺栓规格(&W): M3|M4|")) << out;
  // A washer has no shank length: its box is greyed and takes no text.
  EXPECT_TRUE(contains(out, "“length”不可用。")) << out;

  bool same = false;
  const std::string audit = run.compareWithGolden(saved, "bolts_golden.dxf", same);
  EXPECT_TRUE(same);
  EXPECT_TRUE(contains(audit, "errors 0")) << audit;

  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  std::vector<AcDbBlockReference*> refs = all<AcDbBlockReference>(db);
  ASSERT_EQ(refs.size(), 3u);
  {
    // M12 × 120, partly threaded: held by the underside of the head (0,120) → at (−100,−220).
    // Across corners 2·18/√3 = 20.785, head 7.5 high; thread b = 2·12 + 6 = 30 (L ≤ 125), root
    // 12 − 1.082532·1.75 = 10.1056.
    EXPECT_TRUE(near(refs[0]->position(), -100, -220));
    std::vector<AcDbLine*> lines = inBlock<AcDbLine>(db, refs[0]);
    std::vector<AcDbPolyline*> outlines = inBlock<AcDbPolyline>(db, refs[0]);
    ASSERT_EQ(lines.size(), 6u);  // two head faces, two root lines, the thread end, the centre line
    ASSERT_EQ(outlines.size(), 2u);
    AcGePoint3d corner;
    outlines[0]->getPointAt(2, corner);
    EXPECT_TRUE(near(corner, 18 / std::sqrt(3.0), 127.5));
    const double root = (12 - 1.082532 * 1.75) / 2;
    EXPECT_TRUE(near(lines[2]->startPoint(), -root, 0) && near(lines[2]->endPoint(), -root, 30));
    EXPECT_TRUE(near(lines[4]->startPoint(), -6, 30) && near(lines[4]->endPoint(), 6, 30));
    EXPECT_STREQ(lines[5]->linetype(), "CENTER");
  }
  {
    // M20 nut at twice the size, turned 90°: 2·34.64 wide and 2·18 high.
    EXPECT_NEAR(refs[1]->scaleFactors().sx, 2, 1e-12);
    EXPECT_NEAR(refs[1]->rotation(), acge::kPi / 2, 1e-12);
    EXPECT_TRUE(near(refs[1]->position(), -200, -300));
    EXPECT_EQ(inBlock<AcDbPolyline>(db, refs[1]).size(), 1u);
  }
  {
    // M10 shank end seen along the axis, turned by the picked 90°: the thread's outside whole,
    // its root three quarters round.
    std::vector<AcDbArc*> arcs = inBlock<AcDbArc>(db, refs[2]);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->radius(), (10 - 1.082532 * 1.5) / 2, 1e-9);
    EXPECT_NEAR(refs[2]->rotation(), acge::kPi / 2, 1e-12);
  }
  // The M16 washer as loose lines: 30 across, 3 thick, its hole 17, at (−100,−300).
  std::vector<AcDbPolyline*> loose = all<AcDbPolyline>(db);
  ASSERT_EQ(loose.size(), 9u + 1);
  AcGePoint3d c0, c2;
  loose[9]->getPointAt(0, c0);
  loose[9]->getPointAt(2, c2);
  EXPECT_TRUE(near(c0, -115, -300) && near(c2, -85, -297));
  bool hole = false;
  for (AcDbLine* l : all<AcDbLine>(db)) hole = hole || (near(l->startPoint(), -108.5, -300) && near(l->endPoint(), -108.5, -297));
  EXPECT_TRUE(hole);
}

// Every size the tables hold gives each part; sizes beyond them give none, nor a spring washer
// above M48.
TEST(BoltCommand, OutlinesExistForTheTabledSizesOnly) {
  AcDbDatabase db;
  acdbSetCurDwg(&db);
  for (const std::string& size : BoltSizeNames())
    for (BoltPart part : {BoltPart::kFullThread, BoltPart::kPartThread, BoltPart::kHead, BoltPart::kShankEnd,
                          BoltPart::kNut, BoltPart::kSpringWasher, BoltPart::kFlatWasher}) {
      BoltSettings s;
      s.part = part, s.size = size;
      std::vector<AcDbEntity*> out;
      AcGePoint3d base;
      const int n = std::stoi(size.substr(1));
      const bool expected = n <= 64 && !(part == BoltPart::kSpringWasher && n > 48);
      EXPECT_EQ(BuildBoltOutline(s, out, base), expected) << size << " " << int(part);
      EXPECT_EQ(out.empty(), !expected);
      for (AcDbEntity* e : out) delete e;
    }
  acdbSetCurDwg(nullptr);
}

// The shank length, scale and angle are number fields: what is no number is refused and the
// field keeps its value, a number is shown with the field's decimal places.
TEST(BoltCommand, TheNumberFieldsTakeOnlyNumbers) {
  HostRun run("lw_bolt_numbers", facadeDetail);
  const fs::path saved = run.dir / "numbers.dxf";
  const std::string out = run.host(
      "DBOLT\nfunction=部分螺纹螺栓\nlength=12a\nscale=x\nangle=9.5.1\nlength=80\nscale=1.5\n\n-100,-100\n", saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  for (const char* refused : {"“length”只能是数字。", "“scale”只能是数字。", "“angle”只能是数字。"}) {
    const size_t at = out.find(refused);
    EXPECT_NE(at, std::string::npos) << refused << "\n" << out;
    EXPECT_EQ(out.find(refused, at + 1), std::string::npos) << "the number after it is taken\n" << out;
  }
  // Drawn with what was taken: scale 1.5, the default angle 0.
  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  std::vector<AcDbBlockReference*> refs = all<AcDbBlockReference>(db);
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_NEAR(refs[0]->scaleFactors().sx, 1.5, 1e-12);
  EXPECT_NEAR(refs[0]->rotation(), 0, 1e-12);
  // The M12 shank of 80 scaled by 1.5, held by the underside of the head: the tip 120 below.
  EXPECT_TRUE(near(refs[0]->position(), -100, -100 - 80 * 1.5));
}

TEST(BoltCommand, CancelAtEachPromptLeavesTheDrawingAsItWas) {
  HostRun run("lw_bolts", facadeDetail);
  const fs::path untouched = run.dir / "untouched.dxf", cancelled = run.dir / "cancelled.dxf";
  ASSERT_TRUE(contains(run.host("", untouched), "status=0"));
  const std::string out = run.host(
      "DBOLT\n*cancel*\n"
      "DBOLT\npick\n*CANCEL*\n*cancel*\n"
      "DBOLT\n\n*CANCEL*\n"
      "DBOLT\n\n\n"
      "DBOLT\nblock=0\n\nS\n*CANCEL*\n"
      "DBOLT\n\nR\n*CANCEL*\n",
      cancelled);
  EXPECT_TRUE(contains(out, "status=0")) << out;
  EXPECT_EQ(readFile(cancelled), readFile(untouched));
}

// What the toolkit places goes on the current layer, as every command's objects do: a bolt as a
// block (its lines on layer 0 inside, taking the reference's), a washer as loose lines (its
// centre line keeps its own line type), a leader note and its text.
TEST(BoltCommand, PlacedObjectsGoOnTheCurrentLayer) {
  HostRun run("lw_bolt_layer", facadeDetail);
  const fs::path saved = run.dir / "layered.dxf";
  const std::string out = run.host(
      "LAYER\nM\n连接件\n\n"
      "DBOLT\nfunction=部分螺纹螺栓\n\n-100,-100\n"
      "DBOLT\nfunction=平垫圈\nsize=M16\nblock=0\n\n-100,-300\n"
      "DLTEXT\ntext=硅酮结构胶\n\n0,80\n-50,120\n",
      saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  const std::vector<AcDbBlockReference*> refs = all<AcDbBlockReference>(db);
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_STREQ(refs[0]->layer(), "连接件");
  for (AcDbLine* l : inBlock<AcDbLine>(db, refs[0])) EXPECT_STREQ(l->layer(), "0");
  int loose = 0;
  for (AcDbEntity* e : all<AcDbEntity>(db)) {
    if (!AcDbLine::cast(e) && !AcDbPolyline::cast(e) && !AcDbCircle::cast(e) && !AcDbLeader::cast(e) &&
        !AcDbMText::cast(e))
      continue;
    if (std::string(e->layer()) != "连接件") continue;
    ++loose;
  }
  // The washer's outline and lines, the leader and its note; the detail's own lines stay on theirs.
  EXPECT_GE(loose, 4) << out;
  ASSERT_EQ(all<AcDbLeader>(db).size(), 1u);
  EXPECT_STREQ(all<AcDbLeader>(db)[0]->layer(), "连接件");
  EXPECT_STREQ(all<AcDbMText>(db)[0]->layer(), "连接件");
}

}  // namespace
