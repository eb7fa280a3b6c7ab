// The drawing title run by the host from a script on the facade detail: the dialog answered by
// script lines, the title dragged into place, the layout read back against the title's text box.
#include <gtest/gtest.h>

#include "LineKit.h"
#include "arx/AcDbDxf.h"
#include "facade_detail.h"
#include "host_run.h"
#include "plotted.h"

namespace {

using namespace drafting_test;

struct Title {
  AcDbText *title = nullptr, *scale = nullptr, *remark = nullptr;
  std::vector<AcDbPolyline*> lines;
};

TEST(Title, ScriptDrawsTitlesLaidOutFromTheTitleBox) {
  LUMORA_SKIP_UNLESS_PROGRAM("pdftoppm");     // the plots are read as pictures
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");  // the save is audited by ezdxf
  HostRun run("lw_title", facadeDetail);
  const fs::path saved = run.dir / "title.dxf";
  const std::string out = run.host(
      "DTITLE\ntitle=A-A 剖面图\nwithScale=1\nwithRemark=1\ndoubleLine=1\nremark=立柱与横梁连接节点\n\n50,-100\n"
      "DTITLE\ntitle=B\ntitleHeight=2.5\nwithScale=0\nscale=1:20\nremark=说明\n\n50,-200\n"
      "DTITLE\ntitle=C\nwithScale=1\nscale=\n\ntitleHeight=0\nscale=1:50\n\n*cancel*\n",
      saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  // The first opening, with an empty profile, shows the defaults, the scale and remark rows
  // greyed out while their boxes are not checked.
  for (const char* shown : {"scale=1:100  (比  例:)  [不可用]", "titleHeight=10.0  (", "scaleHeight=6.0  (字高:)  [不可用]",
                            "remarkHeight=4.0  (字高:)  [不可用]", "remark=  (备  注:)  [不可用]"})
    EXPECT_TRUE(contains(out, shown)) << shown;
  // A scale row greyed out again takes no text.
  EXPECT_TRUE(contains(out, "“scale”不可用。")) << out;
  // An empty scale that is to be drawn, then a title height of 0, each keep OK greyed and the
  // dialog open.
  const std::string refused = "“确定”现在不可用。";
  const size_t first = out.find(refused);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(refused, first + 1), std::string::npos) << out;

  bool same = false;
  const std::string audit = run.compareWithGolden(saved, "title_golden.dxf", same);
  EXPECT_TRUE(same);
  EXPECT_TRUE(contains(audit, "errors 0")) << audit;

  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  acdbSetCurDwg(&db);
  std::vector<AcDbText*> texts = all<AcDbText>(db);
  std::vector<AcDbPolyline*> lines = all<AcDbPolyline>(db);
  ASSERT_EQ(texts.size(), 5u);       // title, scale, remark; title, remark
  ASSERT_EQ(lines.size(), 9u + 4);  // the fixture's nine outlines, two pairs of underlines
  AcDbTextStyleTable* styles = nullptr;
  ASSERT_EQ(db.getTextStyleTable(styles, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(styles->has("qunstyle"));
  styles->close();
  auto vertex = [](AcDbPolyline* p, unsigned i) {
    AcGePoint3d v;
    p->getPointAt(i, v);
    return v;
  };
  {
    // H 10: g = 3. The title at the pick, the scale 1.5H = 15 past the title's box, the thick
    // underline (H/10 = 1 wide) from 3 before the box to 1.8H = 18 plus the scale's width past
    // it, 3 below; the thin one 0.8g = 2.4 lower; the remark 3 below that, 2g = 6 in.
    AcDbText *title = texts[0], *scale = texts[1], *remark = texts[2];
    EXPECT_STREQ(title->textString(), "A-A 剖面图");
    EXPECT_TRUE(at(title->alignmentPoint(), 50, -100));
    EXPECT_DOUBLE_EQ(title->height(), 10);
    EXPECT_STREQ(scale->textString(), "1:100");
    EXPECT_DOUBLE_EQ(scale->height(), 6);
    EXPECT_DOUBLE_EQ(remark->height(), 4);
    AcGePoint3d a, b, sa, sb;
    LWRAPI::GetTextBox(title->objectId(), a, b);
    LWRAPI::GetTextBox(scale->objectId(), sa, sb);
    ASSERT_GT(b.x - a.x, 10);
    EXPECT_TRUE(at(scale->alignmentPoint(), 50 + b.x + 15, -100 + a.y));
    AcDbPolyline *thick = lines[9], *thin = lines[10];
    const double y1 = -100 + a.y - 3;
    EXPECT_TRUE(at(vertex(thick, 0), 50 + a.x - 3, y1));
    EXPECT_TRUE(at(vertex(thick, 1), 50 + b.x + 18 + (sb.x - sa.x), y1));
    double w0 = 0, w1 = 0;
    thick->getWidthsAt(0, w0, w1);
    EXPECT_DOUBLE_EQ(w0, 1);
    EXPECT_DOUBLE_EQ(w1, 1);
    EXPECT_TRUE(at(vertex(thin, 0), 50 + a.x - 3, y1 - 2.4));
    thin->getWidthsAt(0, w0, w1);
    EXPECT_DOUBLE_EQ(w0, 0);
    EXPECT_EQ(remark->verticalMode(), AcDb::kTextTop);
    EXPECT_TRUE(at(remark->alignmentPoint(), 50 + a.x + 6, y1 - 2.4 - 3));
  }
  {
    // H 2.5: g = 0. The underline touches the box, the second coincides with it and the remark
    // hangs from it; the checks and the remark were remembered from the first title.
    AcDbText *title = texts[3], *remark = texts[4];
    EXPECT_STREQ(title->textString(), "B");
    AcGePoint3d a, b;
    LWRAPI::GetTextBox(title->objectId(), a, b);
    AcDbPolyline *thick = lines[11], *thin = lines[12];
    EXPECT_TRUE(at(vertex(thick, 0), 50 + a.x, -200 + a.y));
    EXPECT_TRUE(at(vertex(thick, 1), 50 + b.x, -200 + a.y));
    EXPECT_TRUE(at(vertex(thin, 1), 50 + b.x, -200 + a.y));
    EXPECT_STREQ(remark->textString(), "说明");
    EXPECT_TRUE(at(remark->alignmentPoint(), 50 + a.x, -200 + a.y));
  }
  {
    // The thick underline plots as a band: dark a third of its width off its middle line.
    AcGePoint3d a, b;
    LWRAPI::GetTextBox(texts[0]->objectId(), a, b);
    const double y1 = -100 + a.y - 3;
    Plotted p(db, run.dir, "title", AcGePoint3d(40, y1 - 15, 0), AcGePoint3d(50 + b.x + 60, -80, 0), 1000, 300);
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(p.dark(50, y1 + 0.33, 0) && p.dark(50, y1 - 0.33, 0));
    EXPECT_FALSE(p.dark(50, y1 + 1.2, 0));  // between the thick line and the title
  }
  acdbSetCurDwg(nullptr);
}

// A cancelled dialog, drag or new base point leaves the drawing as it was (no text style either).
TEST(Title, CancelAtEachPromptLeavesTheDrawingAsItWas) {
  HostRun run("lw_title", facadeDetail);
  const fs::path untouched = run.dir / "untouched.dxf", cancelled = run.dir / "cancelled.dxf";
  ASSERT_TRUE(contains(run.host("", untouched), "status=0"));
  const std::string out = run.host(
      "DTITLE\n*cancel*\n"
      "DTITLE\ntitle=X\n\n*CANCEL*\n"
      "DTITLE\ntitle=X\n\n\n"
      "DTITLE\ntitle=X\n\nS\n*CANCEL*\n",
      cancelled);
  EXPECT_TRUE(contains(out, "status=0")) << out;
  EXPECT_EQ(readFile(cancelled), readFile(untouched));
}

}  // namespace
