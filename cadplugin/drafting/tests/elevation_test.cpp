// Elevation marks and leader texts, run by the host from a script on a mullion section with its
// glass: the dialog answered line by line, the mouse moved over the drawing, the result compared
// with its golden drawing; the dialog's line rules in-process.
#include <gtest/gtest.h>

#include <algorithm>

#include "ElevInfoDialog.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx_test_support.h"
#include "host_run.h"

namespace {

using namespace drafting_test;


// The groups of the drawing with their members, by name.
struct Mark {
  std::string name;
  bool selectable;
  std::vector<AcDbLine*> lines;
  std::vector<AcDbText*> texts;
};

std::vector<Mark> marks(AcDbDatabase& db) {
  std::vector<Mark> out;
  AcDbDictionary* dict = nullptr;
  db.getGroupDictionary(dict, AcDb::kForRead);
  for (const auto& [name, id] : dict->entries()) {
    auto* g = AcDbGroup::cast(db.peek(id.handle()));
    Mark m{name, g->isSelectable(), {}, {}};
    AcDbObjectIdArray ids;
    g->allEntityIds(ids);
    for (const AcDbObjectId& e : ids) {
      if (auto* l = AcDbLine::cast(db.peek(e.handle()))) m.lines.push_back(l);
      if (auto* t = AcDbText::cast(db.peek(e.handle()))) m.texts.push_back(t);
    }
    out.push_back(m);
  }
  dict->close();
  return out;
}

constexpr double s = 3;  // DELEV's size unit

TEST(Elevation, MarksFollowTheMouseIntoTheGoldenDrawing) {
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");  // the save is audited by ezdxf
  HostRun run("lw_elev", addMullionAndGlass);
  const fs::path saved = run.dir / "marks.dxf";
  const std::string out = run.host(
      // The top of the mullion, placed without moving: the first form, texts 3.05s apart.
      "DELEV\ntext=±0.000\\n型材顶\n\n150,60\n160,75\n"
      // The section's foot, the cursor far down and left: mirrored below, slid with an extension.
      "DELEV\ntext=-0.060\\n型材底\n\n0,0\n*mouse* -100,-30\n-100,-30\n"
      // The glass edge lifted on a leader: Change, then the cursor 50 above.
      "DELEV\ntext=+0.086\n\n150,86\nC\n*mouse* 160,136\n160,136\n"
      // The cursor below and back above: the plain form again, its texts now 4s apart.
      "DELEV\ntext=+1.200\\n窗台\n\n300,0\n*mouse* 310,-20\n*mouse* 310,20\n310,20\n",
      saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(contains(out, "[标高参数设置]")) << out;
  EXPECT_TRUE(contains(out, "选取标高定位点 [C无引出标高]<退出>:")) << out;

  bool same = false;
  const std::string audit = run.compareWithGolden(saved, "elevation_golden.dxf", same);
  EXPECT_TRUE(same);
  EXPECT_TRUE(contains(audit, "errors 0")) << audit;

  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  const std::vector<Mark> m = marks(db);
  ASSERT_EQ(m.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m[i].name, "LUMORA_VOSK_ELEV_TEXT_1000_" + std::to_string(i + 1));
    EXPECT_FALSE(m[i].selectable);
  }
  // First form at 150,60: flanks to 141,69 and 159,69, the top line from 141,69 along y 69;
  // the second text 3.05s = 9.15 above the first.
  ASSERT_EQ(m[0].lines.size(), 3u);
  ASSERT_EQ(m[0].texts.size(), 2u);
  EXPECT_TRUE(at(m[0].lines[0]->endPoint(), 141, 69));
  EXPECT_TRUE(at(m[0].lines[1]->endPoint(), 159, 69));
  EXPECT_TRUE(at(m[0].lines[2]->startPoint(), 141, 69));
  EXPECT_NEAR(m[0].texts[1]->position().y - m[0].texts[0]->position().y, 3.05 * s, 1e-9);
  EXPECT_STREQ(m[0].texts[0]->textString(), "±0.000");

  // Below and left, shifted: the top line ends under the cursor (x −100) 3s below the apex on
  // y 0; the extension line runs from the point 0,0 along y 0 to 3s beyond the apex; line 1 is
  // the lowest, 4s under line 2, which sits 3.5s under the top line.
  ASSERT_EQ(m[1].lines.size(), 4u);
  const AcGePoint3d apex = m[1].lines[0]->startPoint();
  EXPECT_NEAR(apex.y, 0, 1e-9);
  EXPECT_LT(apex.x, -3 * s);
  EXPECT_TRUE(at(m[1].lines[2]->endPoint(), -100, -3 * s));
  EXPECT_TRUE(at(m[1].lines[3]->startPoint(), 0, 0));
  EXPECT_TRUE(at(m[1].lines[3]->endPoint(), apex.x - 3 * s, 0));
  ASSERT_EQ(m[1].texts.size(), 2u);
  EXPECT_NEAR(m[1].texts[1]->position().y, -3 * s - 3.5 * s, 1e-9);
  EXPECT_NEAR(m[1].texts[1]->position().y - m[1].texts[0]->position().y, 4 * s, 1e-9);

  // The leader: up from the glass edge at 150,86 to the cursor's height 136, the text line
  // along it; no extension line.
  ASSERT_EQ(m[2].lines.size(), 5u);
  EXPECT_TRUE(at(m[2].lines[3]->startPoint(), 150, 86));
  EXPECT_TRUE(at(m[2].lines[3]->endPoint(), 150, 136));
  EXPECT_TRUE(at(m[2].lines[4]->startPoint(), 150, 136));
  EXPECT_NEAR(m[2].texts[0]->position().x, 150 + 0.5 * s, 1e-9);

  // Re-laid above 300,0: the flanks to 291,9 and 309,9 again, the texts 4s = 12 apart.
  ASSERT_EQ(m[3].lines.size(), 3u);
  ASSERT_EQ(m[3].texts.size(), 2u);
  EXPECT_TRUE(at(m[3].lines[0]->endPoint(), 291, 9));
  EXPECT_TRUE(at(m[3].lines[1]->endPoint(), 309, 9));
  EXPECT_NEAR(m[3].texts[1]->position().y - m[3].texts[0]->position().y, 4 * s, 1e-9);
}

// Three leader texts on the glass: one dragged to the right (the text after the hook), one to
// the left (the text before it), one ended on the start point first (not taken as the end).
TEST(Elevation, LeaderTextsIntoTheGoldenDrawing) {
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");  // the save is audited by ezdxf
  HostRun run("lw_ltext", addMullionAndGlass);
  const fs::path saved = run.dir / "leaders.dxf";
  const std::string out = run.host(
      "DLTEXT\ntext=6+12A+6中空钢化玻璃\\nLow-E膜朝室内\n\n150,86\n150,86\n200,120\n"
      "DLTEXT\ntext=硅酮结构胶\n\n0,80\n-50,120\n",
      saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(contains(out, "[引出文本参数设置]")) << out;
  bool same = false;
  const std::string audit = run.compareWithGolden(saved, "leader_text_golden.dxf", same);
  EXPECT_TRUE(same);
  EXPECT_TRUE(contains(audit, "errors 0")) << audit;
  EXPECT_TRUE(contains(audit, "LEADER 2")) << audit;

  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  const std::vector<AcDbMText*> texts = all<AcDbMText>(db);
  const std::vector<AcDbLeader*> leaders = all<AcDbLeader>(db);
  ASSERT_EQ(texts.size(), 2u);
  ASSERT_EQ(leaders.size(), 2u);
  EXPECT_STREQ(texts[0]->contents(), "6+12A+6中空钢化玻璃\\PLow-E膜朝室内");
  // DIMASZ 2.5, DIMGAP 0.625, DIMSCALE 1 of the drawing's style: the text at the end point
  // + (2.5 + 0.625, 0.625) attached bottom left; the leader 150,86 → 200,120 → hook to 202.5,120.
  EXPECT_EQ(texts[0]->attachment(), AcDbMText::kBottomLeft);
  EXPECT_TRUE(at(texts[0]->location(), 203.125, 120.625));
  EXPECT_DOUBLE_EQ(texts[0]->textHeight(), 2.5);
  ASSERT_EQ(leaders[0]->numVertices(), 3);
  EXPECT_TRUE(at(leaders[0]->vertexAt(0), 150, 86));
  EXPECT_TRUE(at(leaders[0]->vertexAt(1), 200, 120));
  EXPECT_TRUE(at(leaders[0]->vertexAt(2), 202.5, 120));
  // To the left: attached bottom right at −50 − 3.125, the hook from −50 to −52.5.
  EXPECT_EQ(texts[1]->attachment(), AcDbMText::kBottomRight);
  EXPECT_TRUE(at(texts[1]->location(), -53.125, 120.625));
  EXPECT_TRUE(at(leaders[1]->vertexAt(2), -52.5, 120));
}

// At the drawing's annotation scale (SETVAR DIMSCALE 20), as the host's dimensions take it: the
// note 20 × 2.5 high, the hook 20 × 2.5 long, the gap 20 × 0.625; the scale is the leader's own
// override (ACAD DSTYLE 40), so it reads back from the file the same.
TEST(Elevation, LeaderTextsTakeTheDrawingsDimscale) {
  HostRun run("lw_ltext_scale", addMullionAndGlass);
  const fs::path saved = run.dir / "scaled.dxf";
  const std::string out = run.host("SETVAR\nDIMSCALE\n20\nDLTEXT\ntext=硅酮结构胶\n\n150,86\n300,200\n", saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  const std::vector<AcDbMText*> texts = all<AcDbMText>(db);
  const std::vector<AcDbLeader*> leaders = all<AcDbLeader>(db);
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_EQ(leaders.size(), 1u);
  EXPECT_DOUBLE_EQ(texts[0]->textHeight(), 50);
  EXPECT_DOUBLE_EQ(leaders[0]->dimscale(), 20);
  ASSERT_EQ(leaders[0]->numVertices(), 3);
  EXPECT_TRUE(at(leaders[0]->vertexAt(2), 350, 200));
  EXPECT_TRUE(at(texts[0]->location(), 362.5, 212.5));
}

// Escape in the dialog, at each prompt, or Enter while placing leaves the drawing as it was
// (but for handles the taken-back entities used up); OK stays unavailable for blank text.
TEST(Elevation, CancelAtEachPromptChangesNothing) {
  HostRun run("lw_elev_cancel", addMullionAndGlass);
  const fs::path untouched = run.dir / "untouched.dxf", cancelled = run.dir / "cancelled.dxf";
  ASSERT_TRUE(contains(run.host("", untouched), "status=0"));
  const std::string out = run.host(
      "DELEV\n*CANCEL*\n"
      "DELEV\ntext=   \n\n*CANCEL*\n"
      "DELEV\ntext=1.000\n\n*CANCEL*\n"
      "DELEV\ntext=1.000\n\n10,10\n*CANCEL*\n"
      "DELEV\ntext=1.000\n\n10,10\nC\n\n"
      "DLTEXT\n*CANCEL*\n"
      "DLTEXT\ntext=胶条\n\n*CANCEL*\n"
      "DLTEXT\ntext=胶条\n\n10,10\n*CANCEL*\n"
      "DLTEXT\ntext=胶条\n\n10,10\n\n",
      cancelled);
  EXPECT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(contains(out, "“确定”现在不可用。")) << out;
  EXPECT_TRUE(withoutHandles(readFile(cancelled)) == withoutHandles(readFile(untouched)));
}

TEST(Elevation, DialogLinesAndStyleChoice) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(CDlg_ElevInfo::EditorLines("±0.000\n\n室外地坪"), (Lines{"±0.000", "", "室外地坪"}));
  EXPECT_EQ(CDlg_ElevInfo::EditorLines("a\r\nb\r"), (Lines{"a", "b"}));
  const std::string longLine(300, 'x');
  EXPECT_EQ(CDlg_ElevInfo::EditorLines(longLine)[0].size(), 260u);
  std::string han;
  for (int i = 0; i < 270; ++i) han += "玻";
  EXPECT_EQ(CDlg_ElevInfo::EditorLines(han)[0].size(), 260u * 3);  // characters, not bytes
  const Lines styles{"ISO-25", "Standard", "qunstyle"};
  EXPECT_EQ(CDlg_ElevInfo::SelectByName(styles, "STANDARD"), "Standard");
  EXPECT_EQ(CDlg_ElevInfo::SelectByName(styles, "iso"), "ISO-25");
  EXPECT_EQ(CDlg_ElevInfo::SelectByName(styles, "仿宋"), "");
  // The style chosen last by its whole name, before another whose name begins with it.
  const Lines dims{"1-100 大样", "1-100", "ISO-25"};
  EXPECT_EQ(CDlg_ElevInfo::SelectByName(dims, "1-100"), "1-100");
  EXPECT_EQ(CDlg_ElevInfo::SelectByName(dims, "1-100 大样"), "1-100 大样");
}

}  // namespace
