// EXPLODETEXT and RESTORETEXT answered by script lines on the DXF fixture: the texts become a
// block of their outlines fitted over them, and come back unchanged (or moved with the block).
#include <gtest/gtest.h>

#include <cmath>

#include "LineKit.h"
#include "TextExplode.h"
#include "TextFixture.h"

using namespace linewright::text;
using namespace texttest;

namespace {

struct TextState {
  std::string kind, text;
  AcGePoint3d position;
  double height = 0, rotation = 0;
};

struct ExplodeDrawing : TextDrawing {
  static void SetUpTestSuite() {
    TextDrawing::SetUpTestSuite();
    acedRegCmds()->addCommand("TEXT_TEST", "EXPLODETEXT", "EXPLODETEXT", 0, linewright::CTextTool::ExplodeText);
    acedRegCmds()->addCommand("TEXT_TEST", "RESTORETEXT", "RESTORETEXT", 0, linewright::CTextTool::RestoreText);
  }
  // Model space's visible texts and paragraph texts, in order.
  std::vector<TextState> modelTexts() {
    std::vector<TextState> out;
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    for (const auto& id : ms->entityIds()) {
      AcDbEntity* e = nullptr;
      if (id.isErased() || acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
      TextState s;
      if (auto* t = AcDbText::cast(e); t && !AcDbAttributeDefinition::cast(e)) {
        s = {"TEXT", t->textString(), t->position(), t->height(), t->rotation()};
      } else if (auto* m = AcDbMText::cast(e)) {
        s = {"MTEXT", m->contents(), m->location(), m->textHeight(), m->rotation()};
      }
      if (!s.kind.empty() && e->visibility() == AcDb::kVisible) out.push_back(s);
      e->close();
    }
    ms->close();
    return out;
  }
  AcDbObjectId lastReference() {
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    AcDbObjectId found;
    for (const auto& id : ms->entityIds()) {
      AcDbEntity* e = nullptr;
      if (id.isErased() || acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
      if (AcDbBlockReference::cast(e)) found = id;
      e->close();
    }
    ms->close();
    return found;
  }
  AcDbExtents extentsOf(const std::vector<AcDbObjectId>& ids) {
    AcDbExtents box;
    for (const auto& id : ids) {
      AcDbEntity* e = nullptr;
      acdbOpenAcDbEntity(e, id, AcDb::kForRead);
      AcDbExtents x;
      if (e->getGeomExtents(x) == Acad::eOk) box.addExt(x);
      e->close();
    }
    return box;
  }
  // A point on the first outline of the text block, where a pick finds the reference.
  std::string pointOnOutline(const AcDbObjectId& refId) {
    AcDbBlockReference* ref = nullptr;
    acdbOpenObject(ref, refId, AcDb::kForRead);
    AcGeMatrix3d m = ref->blockTransform();
    AcDbBlockTableRecord* rec = nullptr;
    acdbOpenObject(rec, ref->blockTableRecord(), AcDb::kForRead);
    ref->close();
    AcGePoint3d p;
    for (const auto& id : rec->entityIds()) {
      AcDbPolyline* pl = nullptr;
      if (acdbOpenObject(pl, id, AcDb::kForRead) != Acad::eOk) continue;
      pl->getPointAt(0, p);
      pl->close();
      break;
    }
    rec->close();
    p.transformBy(m);
    return std::to_string(p.x) + "," + std::to_string(p.y);
  }
  // The window round the texts at the left: "abcABC", "Abc", "AB", the paragraph text (the
  // attribute definition between them is no TEXT).
  const char* leftTexts = "W -5,-5 40,50";
};

void expectSameTexts(const std::vector<TextState>& got, const std::vector<TextState>& want, const AcGeMatrix3d& moved,
                     double scale, double turn) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << i;
    EXPECT_EQ(got[i].text, want[i].text) << i;
    AcGePoint3d p = want[i].position;
    p.transformBy(moved);
    EXPECT_NEAR(got[i].position.x, p.x, 1e-9) << i;
    EXPECT_NEAR(got[i].position.y, p.y, 1e-9) << i;
    EXPECT_NEAR(got[i].height, want[i].height * scale, 1e-9) << i;
    EXPECT_NEAR(std::remainder(got[i].rotation - want[i].rotation - turn, 2 * M_PI), 0, 1e-9) << i;
  }
}

TEST_F(ExplodeDrawing, TextsBecomeOutlinesFittedOverThemAndComeBackUnchanged) {
  open();
  std::vector<TextState> before = modelTexts();
  AcDbExtents box = extentsOf({mixed, abc, ab, mtext});
  std::string exploded = run({"EXPLODETEXT", leftTexts, ""});
  for (const auto& id : {mixed, abc, ab, mtext}) EXPECT_TRUE(id.isErased()) << exploded;
  EXPECT_FALSE(modelAttdef.isErased());
  AcDbObjectId refId = lastReference();
  ASSERT_FALSE(refId.isNull());
  // The graphic has the texts' width and their lower-left corner.
  AcDbExtents shown = extentsOf({refId});
  EXPECT_NEAR(shown.minPoint().x, box.minPoint().x, 1e-9);
  EXPECT_NEAR(shown.minPoint().y, box.minPoint().y, 1e-9);
  EXPECT_NEAR(shown.maxPoint().x - shown.minPoint().x, box.maxPoint().x - box.minPoint().x, 1e-9);
  // The block: closed outlines and the four texts, invisible, and its mark.
  AcDbBlockReference* ref = nullptr;
  acdbOpenObject(ref, refId, AcDb::kForRead);
  AcDbObjectId block = ref->blockTableRecord();
  ref->close();
  EXPECT_TRUE(IsTextBlock(block));
  AcDbBlockTableRecord* rec = nullptr;
  acdbOpenObject(rec, block, AcDb::kForRead);
  int outlines = 0, hiddenTexts = 0;
  for (const auto& id : rec->entityIds()) {
    AcDbEntity* e = nullptr;
    acdbOpenAcDbEntity(e, id, AcDb::kForRead);
    if (auto* pl = AcDbPolyline::cast(e)) outlines += pl->isClosed();
    if (AcDbText::cast(e) || AcDbMText::cast(e)) hiddenTexts += e->visibility() == AcDb::kInvisible;
    e->close();
  }
  rec->close();
  EXPECT_GT(outlines, 15);  // "abcABC" alone has more than 6 contours
  EXPECT_EQ(hiddenTexts, 4);

  // Through a file and back: the mark stays with the block.
  fs::path file = dir / "exploded.dxf";
  ASSERT_EQ(db.dxfOut(file.c_str()), Acad::eOk);
  AcDbDatabase reread(false);
  ASSERT_EQ(reread.dxfIn(file.c_str()), Acad::eOk);
  AcDbBlockTable* table = nullptr;
  reread.getBlockTable(table, AcDb::kForRead);
  AcDbObjectId rereadBlock;
  table->getAt("LUMORA_TEXT_1", rereadBlock);
  table->close();
  EXPECT_TRUE(IsTextBlock(rereadBlock));

  std::string out = run({"RESTORETEXT", pointOnOutline(refId), ""});
  expectSameTexts(modelTexts(), before, AcGeMatrix3d::kIdentity, 1, 0);
  EXPECT_TRUE(refId.isErased());
  EXPECT_FALSE(block.isErased());  // the definition stays
}

TEST_F(ExplodeDrawing, TextsComeBackMovedScaledAndTurnedWithTheBlock) {
  open();
  std::vector<TextState> before = modelTexts();
  run({"EXPLODETEXT", leftTexts, ""});
  AcDbObjectId refId = lastReference();
  AcGeMatrix3d moved = AcGeMatrix3d::translation({100, 50, 0}) * AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis) *
                       AcGeMatrix3d::scaling(2);
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, refId, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(ref->transformBy(moved), Acad::eOk);
  ref->close();
  run({"RESTORETEXT", pointOnOutline(refId), ""});
  // A text from (0,10) at height 2.5 comes back at (100 − 2×10, 50 + 0) = (80,50), 5 high, a
  // quarter turned.
  expectSameTexts(modelTexts(), before, moved, 2, M_PI / 2);
  EXPECT_NEAR(modelTexts()[1].position.x, 80, 1e-9);
}

TEST_F(ExplodeDrawing, OnlyTextBlocksAreRestoredAndGroupedTextsAreNotExploded) {
  open();
  AcDbObjectId group;
  ASSERT_TRUE(LWRAPI::CreateGroup("", "编号", abc, group, 1));
  run({"EXPLODETEXT", leftTexts, ""});
  EXPECT_FALSE(abc.isErased());  // in a group: the filter leaves it
  EXPECT_TRUE(mixed.isErased());
  // The block "TAG" placed at (200,0): its text's box starts there.
  std::string out = run({"RESTORETEXT", "201,0", ""});
  EXPECT_TRUE(contains(out, "*所选不是文字图块*")) << out;
  size_t asked = 0;
  for (size_t at = out.find("选取文字图块<退出>"); at != std::string::npos; at = out.find("选取文字图块<退出>", at + 1)) ++asked;
  EXPECT_EQ(asked, 2u) << out;
  EXPECT_TRUE(contains(run({"EXPLODETEXT", ""}), "选择文字"));  // nothing chosen: nothing changes
}

TEST_F(ExplodeDrawing, OneUndoTakesTheExplodeBack) {
  open();
  std::vector<TextState> before = modelTexts();
  run({"EXPLODETEXT", leftTexts, ""});
  AcDbObjectId refId = lastReference();
  ASSERT_TRUE(mixed.isErased());
  run({"U"});
  EXPECT_FALSE(mixed.isErased());
  EXPECT_TRUE(refId.isErased());
  expectSameTexts(modelTexts(), before, AcGeMatrix3d::kIdentity, 1, 0);
}

TEST_F(ExplodeDrawing, TextsPartlyOutsideTheViewAreBroughtIntoIt) {
  open();
  run({"ZOOM", "W", "0,0", "6,6"});  // the text at the origin is 10 long
  run({"EXPLODETEXT", "W -1,-1 12,4", ""});
  ASSERT_TRUE(mixed.isErased());
  AcGePoint3d lo, hi;
  double pixel = 0;
  GetViewWindow(lo, hi, pixel);
  AcDbExtents shown = extentsOf({lastReference()});
  EXPECT_TRUE(ViewContains(lo, hi, shown.minPoint(), shown.maxPoint()));
  EXPECT_GT(pixel, 0);
}

}  // namespace
