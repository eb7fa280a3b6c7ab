// The drawing checks and statistics run as commands of the host on drawings with planted
// contents, read from DXF files.
#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ChecksCommands.h"
#include "ClearLoop.h"
#include "PanelLabelling.h"
#include "Statistics.h"
#include "TextOverlap.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "arx/AcDbKept.h"
#include "arx/AcEdModule.h"
#include "fixtures.h"
#include "arx/AcDbPlot.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;
using namespace linewright::checks;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Checks : ::testing::Test {
  fs::path dir = fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
                 ("checks_" + std::to_string(::getpid()));
  AcDbDatabase source;
  AcDbDatabase db{false};

  static void SetUpTestSuite() {
    const std::pair<const char*, AcRxFunctionPtr> cmds[] = {{"CHECKTEXTCOIN", linewright::cmdCheckTextOverlap},
                                                            {"DETB", linewright::cmdDeleteTextOverlapBoxes},
                                                            {"PROCHECK", linewright::ProfileDrawingCheck},
                                                            {"STRUCTCHECK", linewright::StructureDrawingCheck},
                                                            {"DDCC", linewright::DrawingOpenPointCheck},
                                                            {"ZEROCORDZ", linewright::cmdZeroZ},
                                                            {"CLRDUPENT", linewright::ClearDuplicateEntities},
                                                            {"STATLINE", linewright::cmdStatLine},
                                                            {"BLOCKSTAT", linewright::cmdBlockStat},
                                                            {"STATLBWORD", linewright::cmdPanelStat},
                                                            {"STATWORD", linewright::cmdStatWord},
                                                            {"LBDIM", linewright::cmdPanelLabel}};
    for (auto [name, fn] : cmds) acedRegCmds()->addCommand("CHECKS_TEST", name, name, 0, fn);
  }
  static void TearDownTestSuite() { acedRegCmds()->removeGroup("CHECKS_TEST"); }

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // No settings file: the point tolerance is 0.1.
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  // The drawing as a file holds it, made the host's current drawing.
  void open() {
    ASSERT_EQ(fixtures::roundTrip(source, (dir / "fixture.dxf").string(), db), "");
    acDocManager->adoptDatabase(&db, (dir / "fixture.dxf").string());
    ArxEditor::instance().setDatabase(&db);
  }
  void TearDown() override {
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
    fs::remove_all(dir);
  }
  std::string run(const std::vector<std::string>& lines) {
    ArxEditor& ed = ArxEditor::instance();
    ed.clearTranscript();
    ed.queueAnswers(lines);
    ed.runScript();
    return ed.transcript();
  }
  template <class T>
  std::vector<T*> all() {  // open for read; the caller closes
    std::vector<T*> out;
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    for (const auto& id : ms->entityIds()) {
      T* e = nullptr;
      if (acdbOpenObject(e, id, AcDb::kForRead) == Acad::eOk) out.push_back(e);
    }
    ms->close();
    return out;
  }
  template <class T>
  int count() {
    auto v = all<T>();
    for (T* e : v) e->close();
    return int(v.size());
  }
};

// A tool that fails ends its command and is said: its body leaves the failure to the boundary
// (the toolkit's wrapper adds "发生错误!" where the command has those words, shell_test), which
// names the command and why; the drawing stays open for the next command.
TEST_F(Checks, AFailingToolEndsItsCommandAndIsSaid) {
  open();
  ArxEditor& ed = ArxEditor::instance();
  ed.setInteractiveSource([](const std::string&, std::string&) -> bool { throw std::runtime_error("tool failed"); });
  for (const char* name : {"ZEROCORDZ", "CLRDUPENT", "STATLINE"}) {
    const std::string out = run({name});
    EXPECT_TRUE(contains(out, std::string("命令 ") + name + " 出错而中止: tool failed")) << out;
  }
  ed.setInteractiveSource(nullptr);
  ed.clearFailures();
}

TEST_F(Checks, OverlapCheckBoxesExactlyThePlantedTextsAndDetbTakesThemAway) {
  fixtures::overlapDrawing(source);
  open();
  AcDbDictionary* groups = nullptr;
  db.getGroupDictionary(groups, AcDb::kForWrite);
  auto* old = new AcDbGroup("left over");  // an empty group passed on the way
  AcDbObjectId stale;
  groups->setAt("OLD", old, stale);
  old->close();
  groups->close();

  std::string out = run({"CHECKTEXTCOIN"});
  EXPECT_TRUE(contains(out, "共发现 6 处文字重叠!")) << out;
  EXPECT_TRUE(contains(out, "键入DETB命令删除所有文字外框")) << out;
  auto boxes = all<AcDbPolyline>();
  ASSERT_EQ(int(boxes.size()), fixtures::kPlantedOverlapBoxes);
  // Each box lies at one of the three planted places: 0–20, 100–200 and 200–215 in X.
  int atPlace[3] = {0, 0, 0};
  for (AcDbPolyline* b : boxes) {
    AcDbExtents e;
    b->getGeomExtents(e);
    double x = e.minPoint().x;
    atPlace[x < 50 ? 0 : x < 199 ? 1 : 2] += e.maxPoint().x < 300;
    EXPECT_EQ(b->colorIndex(), 5);
    EXPECT_TRUE(b->isClosed());
    b->close();
  }
  EXPECT_EQ(atPlace[0], 2);
  EXPECT_EQ(atPlace[1], 2);
  EXPECT_EQ(atPlace[2], 2);
  AcDbObjectId gid;
  ASSERT_EQ(FindGroupByName(&db, kTextBoxGroup, gid), RTNORM);
  ASSERT_FALSE(gid.isNull());
  EXPECT_TRUE(stale.isErased());
  {
    AcDbObjectPointer<AcDbGroup> g(gid, AcDb::kForRead);
    EXPECT_EQ(g->numEntities(), 6);
    EXPECT_FALSE(g->isSelectable());
  }
  // A second run replaces the boxes of the first.
  run({"CHECKTEXTCOIN"});
  EXPECT_EQ(count<AcDbPolyline>(), 6);
  out = run({"DETB"});
  EXPECT_EQ(count<AcDbPolyline>(), 0);
  ASSERT_EQ(FindGroupByName(&db, kTextBoxGroup, gid), RTNORM);
  EXPECT_TRUE(gid.isNull());
}

TEST_F(Checks, OverlapCheckOfADrawingWithoutTextsSaysSoAndLeavesNoGroup) {
  fixtures::line(source, {0, 0, 0}, {10, 0, 0});
  open();
  EXPECT_TRUE(contains(run({"CHECKTEXTCOIN"}), "没有发现文字重叠!"));
  AcDbObjectId gid;
  FindGroupByName(&db, kTextBoxGroup, gid);
  EXPECT_TRUE(gid.isNull());
  EXPECT_EQ(count<AcDbPolyline>(), 0);
}

TEST(TextBoxes, RotatedTextsGetRotatedBoxesAndTouchingBoxesCount) {
  AcDbDatabase db;
  AcDbText t({0, 0, 0}, "ABC", db.textstyle(), 2.5, acge::kPi / 2);
  AcGePoint3d lo, hi;
  ASSERT_EQ(getTextBox(&t, lo, hi), Acad::eOk);
  fixtures::add(db, new AcDbText({0, 0, 0}, "ABC", db.textstyle(), 2.5, acge::kPi / 2));
  std::vector<TextBox> boxes = CollectTextBoxes(&db);
  ASSERT_EQ(boxes.size(), 1u);
  AcGePoint2d bl, bh;
  boxes[0].extents(bl, bh);
  // Turned a quarter: the box's width lies along Y, its height along −X.
  EXPECT_NEAR(bh.y - bl.y, hi.x - lo.x, 1e-9);
  EXPECT_NEAR(bh.x - bl.x, hi.y - lo.y, 1e-9);
  // Two boxes sharing an edge only are overlapping outlines; a gap of 0.01 is not.
  auto square = [](double x0) {
    TextBox b;
    b.corner = {AcGePoint2d(x0, 0), AcGePoint2d(x0 + 1, 0), AcGePoint2d(x0 + 1, 1), AcGePoint2d(x0, 1)};
    return b;
  };
  EXPECT_EQ(FilterOverlappingBoxes({square(0), square(1)}).size(), 2u);
  EXPECT_EQ(FilterOverlappingBoxes({square(0), square(1.01)}).size(), 0u);
  // Two titles running across 5000 small texts, far longer than the texts: every text and both
  // titles overlap.
  std::vector<TextBox> many;
  for (int k = 0; k < 5000; ++k) many.push_back(square(3.0 * k));
  for (double y : {0.4, 0.5}) {
    TextBox title;
    title.corner = {AcGePoint2d(-1, y), AcGePoint2d(1e5, y), AcGePoint2d(1e5, y + 0.2), AcGePoint2d(-1, y + 0.2)};
    many.push_back(title);
  }
  EXPECT_EQ(FilterOverlappingBoxes(many).size(), 5002u);
  many.pop_back();
  many.pop_back();
  EXPECT_EQ(FilterOverlappingBoxes(many).size(), 0u);
}

struct ProfileCase {
  const char* command;
  double keptOfPair;  // the collinear pair: the length of the one that stays
  bool gapClosed;
  const char* openMessage;  // PROCHECK only
};

void checkProfileCase(Checks& t, const ProfileCase& c) {
  fixtures::profileDrawing(t.source);
  t.open();
  const AcGeTol users(1e-4, 1e-7);
  AcGeContext::gTol = users;
  std::string out = t.run({c.command, "ALL", ""});
  // The user's tolerance is what it was: the check replaced it only while it compared ends.
  EXPECT_EQ(AcGeContext::gTol.equalPoint(), users.equalPoint());
  EXPECT_EQ(AcGeContext::gTol.equalVector(), users.equalVector());
  AcGeContext::gTol = AcGeTol();
  EXPECT_TRUE(contains(out, "---***共删除1条重线***---")) << out;
  EXPECT_TRUE(contains(out, "---***共删除1条零长度的线***---")) << out;
  EXPECT_FALSE(contains(out, "没有发现重线和零长度的线")) << out;
  if (c.openMessage) EXPECT_TRUE(contains(out, c.openMessage)) << out;
  else EXPECT_FALSE(contains(out, "不闭合点")) << out;
  bool keptFound = false;
  AcGePoint3d gapLeft, gapRight;
  for (AcDbLine* l : t.all<AcDbLine>()) {
    AcGePoint3d s = l->startPoint(), e = l->endPoint();
    if (s.y == 0 && s.x >= 200 && e.x <= 300) keptFound = std::fabs(s.distanceTo(e) - c.keptOfPair) < 1e-9;
    if (s.x == 350) gapLeft = e;
    if (e.x == 450) gapRight = s;
    l->close();
  }
  EXPECT_TRUE(keptFound);
  EXPECT_EQ(gapLeft.isEqualTo(gapRight, AcGeTol(0, 0)), c.gapClosed) << gapLeft.x << " " << gapRight.x;
}

// Rectangle closed; the zero-length line and one of the collinear pair erased (PROCHECK keeps
// the longer, the others the shorter); open ends: the kept line's two and the gap pair's outer two.
TEST_F(Checks, ProcheckKeepsTheLongerClosesTheGapAndCountsOpenEnds) {
  checkProfileCase(*this, {"PROCHECK", 100, true, "---***共找到4处不闭合点***---"});
}
TEST_F(Checks, StructcheckKeepsTheShorterAndClosesTheGap) { checkProfileCase(*this, {"STRUCTCHECK", 40, true, nullptr}); }
TEST_F(Checks, DdccKeepsTheShorterAndMovesNoEnd) { checkProfileCase(*this, {"DDCC", 40, false, nullptr}); }

// A closed rectangle: nothing to erase, and each check says so (PROCHECK also that no end is open).
TEST_F(Checks, ACheckThatFindsNothingSaysSo) {
  for (auto [a, b] : {std::pair<AcGePoint3d, AcGePoint3d>{{0, 0, 0}, {100, 0, 0}},
                      {{100, 0, 0}, {100, 50, 0}},
                      {{100, 50, 0}, {0, 50, 0}},
                      {{0, 50, 0}, {0, 0, 0}}})
    fixtures::line(source, a, b);
  open();
  for (const char* command : {"PROCHECK", "STRUCTCHECK", "DDCC"}) {
    SCOPED_TRACE(command);
    const std::string out = run({command, "ALL", ""});
    EXPECT_TRUE(contains(out, "---***没有发现重线和零长度的线***---")) << out;
    EXPECT_FALSE(contains(out, "共删除")) << out;
    EXPECT_EQ(count<AcDbLine>(), 4);
  }
  EXPECT_TRUE(contains(run({"PROCHECK", "ALL", ""}), "---***没有发现不闭合点***---"));
}

// The point tolerance comes from the settings file: at 0.01 the gap of 0.05 stays open.
TEST_F(Checks, ThePointToleranceIsTheSettingsFiles) {
  fs::create_directories(dir / "data" / "Lumora" / "Pylex");
  std::ofstream(dir / "data" / "Lumora" / "Pylex" / "linewright.ini") << "[PointCoinControl]\r\nEpsilon=0.01\r\n";
  checkProfileCase(*this, {"PROCHECK", 100, false, "---***共找到6处不闭合点***---"});
}

// The open ends get red crosses the host keeps as temporary vectors: at 0.1 unit a pixel
// (a view 90 high in the 1280 × 900 window), 10 pixels are 1 unit, so each arm is 2.5 units
// and a stroke of a cross 5 units through the end. The next run redraws first: its crosses only.
TEST_F(Checks, ProcheckMarksOpenEndsWithCrossesOfTheScreensSize) {
  fixtures::line(source, {0, 0, 0}, {100, 0, 0});
  open();
  ASSERT_EQ(arxZoomWindow({-14, -45, 0}, {114, 45, 0}), Acad::eOk);
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(contains(run({"PROCHECK", "ALL", ""}), "共找到2处不闭合点"));
    const auto& v = arxGrVectors();
    ASSERT_EQ(v.size(), 4u);
    for (size_t k = 0; k < v.size(); ++k) {
      EXPECT_EQ(v[k].color, 1);
      EXPECT_FALSE(v[k].highlight);
      EXPECT_NEAR(v[k].from.distanceTo(v[k].to), 5, 1e-9);
      const AcGePoint3d mid = v[k].from + (v[k].to - v[k].from) / 2;
      EXPECT_TRUE(mid.isEqualTo(k < 2 ? AcGePoint3d(0, 0, 0) : AcGePoint3d(100, 0, 0), AcGeTol(1e-9, 1e-9)));
      EXPECT_NEAR(std::fabs(v[k].to.x - v[k].from.x), std::fabs(v[k].to.y - v[k].from.y), 1e-9);  // an X
    }
  }
  arxClearGrVectors();
}

TEST_F(Checks, ACancelledCheckLeavesTheToleranceAlone) {
  open();
  AcGeContext::gTol = AcGeTol(1e-3, 1e-3);
  run({"PROCHECK", "*cancel*"});
  EXPECT_EQ(AcGeContext::gTol.equalPoint(), 1e-3);
  AcGeContext::gTol = AcGeTol();
}

TEST_F(Checks, ClosedShapesHaveNoOpenPointsAndNearlyClosedPolylinesAreClosed) {
  auto* nearly = new AcDbPolyline;
  nearly->addVertexAt(0, {0, 0});
  nearly->addVertexAt(1, {100, 0});
  nearly->addVertexAt(2, {100, 100});
  nearly->addVertexAt(3, {0.05, 0});
  fixtures::add(source, nearly);
  fixtures::add(source, new AcDbCircle({500, 0, 0}, AcGeVector3d::kZAxis, 10));
  fixtures::line(source, {600, 0, 0}, {700, 0, 0});  // the last curve: the point tolerance applies
  fixtures::line(source, {700, 0, 0}, {600, 0, 0});  // a duplicate, erased
  open();
  std::string out = run({"PROCHECK", "ALL", ""});
  EXPECT_TRUE(contains(out, "共找到2处不闭合点")) << out;  // the ends of the remaining line
  auto pls = all<AcDbPolyline>();
  ASSERT_EQ(pls.size(), 1u);
  EXPECT_TRUE(pls[0]->isClosed());
  pls[0]->close();
}

TEST_F(Checks, ZeroZFlattensLinesAndReferences) {
  fixtures::line(source, {0, 0, 5}, {10, 0, -3});
  AcDbObjectId blk = fixtures::block(source, "B", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
  fixtures::insert(source, blk, {5, 5, 7});
  open();
  EXPECT_TRUE(contains(run({"ZEROCORDZ", "ALL", ""}), "所选实体Z坐标修改完成"));
  for (AcDbLine* l : all<AcDbLine>()) {
    EXPECT_EQ(l->startPoint().z, 0);
    EXPECT_EQ(l->endPoint().z, 0);
    EXPECT_EQ(l->endPoint().x, 10);
    l->close();
  }
  for (AcDbBlockReference* r : all<AcDbBlockReference>()) {
    EXPECT_EQ(r->position().z, 0);
    r->close();
  }
}

TEST_F(Checks, DuplicateSetsHoldExactlyThePlantedDuplicatesInSelectionOrder) {
  fixtures::duplicateDrawing(source);
  open();
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
  AcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  std::vector<AcDbObjectIdArray> sets = FindAllDuplicates(ids);
  ASSERT_EQ(int(sets.size()), fixtures::kPlantedDuplicateSets);
  // Lines A, B, C selected in that order: B, C, then A, which stays.
  EXPECT_EQ(sets[0], (AcDbObjectIdArray{ids[1], ids[2], ids[0]}));
  EXPECT_EQ(sets[1], (AcDbObjectIdArray{ids[4], ids[3]}));  // the reversed copy
  std::vector<int> sizes;
  for (const auto& s : sets) sizes.push_back(int(s.size()));
  EXPECT_EQ(sizes, (std::vector<int>{3, 2, 2, 2, 2}));
}

TEST_F(Checks, ClearingDuplicatesErasesExactlyThemAndUndoBringsThemBack) {
  fixtures::duplicateDrawing(source);
  open();
  const int before = count<AcDbEntity>();
  std::string out = run({"CLRDUPENT", "ALL", "", ""});  // Enter takes the default: all
  EXPECT_TRUE(contains(out, "检查到有5处共11个重复的图形")) << out;
  EXPECT_TRUE(contains(out, "清理完毕!")) << out;
  EXPECT_EQ(count<AcDbEntity>(), before - fixtures::kPlantedDuplicatesErased);
  EXPECT_TRUE(FindAllDuplicates([&] {
                AcDbObjectPointer<AcDbBlockTableRecord> ms(db.modelSpaceId(), AcDb::kForRead);
                return ms->entityIds();
              }()).empty());
  run({"U"});
  EXPECT_EQ(count<AcDbEntity>(), before);
  EXPECT_TRUE(contains(run({"CLRDUPENT", "ALL", "", "X"}), "检查到有5处"));
  EXPECT_EQ(count<AcDbEntity>(), before);

  // One by one: to the second set, clean it, leave.
  out = run({"CLRDUPENT", "ALL", "", "B", "N", "C", "X"});
  EXPECT_TRUE(contains(out, "[清理当前(C)/上一组(U)/下一组(N)/清理剩余(R)/清理全部(A)/退出(X)] <Current>:")) << out;
  EXPECT_EQ(count<AcDbEntity>(), before - 1);
  // Each set asked about is brought into view: the last, the two circles r 20 at (300, 0),
  // 40 × 40 with margins 2 × 40 + 10 = 90, a window 220 × 220 centred on the circles.
  resbuf ctr{}, size{};
  ASSERT_EQ(acedGetVar("VIEWCTR", &ctr), RTNORM);
  ASSERT_EQ(acedGetVar("VIEWSIZE", &size), RTNORM);
  EXPECT_NEAR(ctr.resval.rpoint[0], 300, 1e-9);
  EXPECT_NEAR(ctr.resval.rpoint[1], 0, 1e-9);
  EXPECT_NEAR(size.resval.rreal, 220, 1e-9);
  // A selection without duplicates says so.
  out = run({"CLRDUPENT", "360,0", ""});
  EXPECT_TRUE(contains(out, "没有检查到重复图形!")) << out;
}

TEST(DuplicateRules, KindByKind) {
  AcDbDatabase db;
  auto pl = [](std::vector<AcGePoint2d> v) {
    auto* p = new AcDbPolyline;
    for (unsigned k = 0; k < v.size(); ++k) p->addVertexAt(k, v[k]);
    return p;
  };
  struct Case {
    const char* what;
    AcDbEntity* a;
    AcDbEntity* b;
    bool duplicate;
  };
  AcDbObjectId blk = fixtures::block(db, "B", {new AcDbLine({0, 0, 0}, {1, 1, 0})});
  auto mline = [](bool reversed) {
    auto* m = new AcDbMline;
    m->setJustification(AcDbMline::kZero);  // centred: the reversed copy covers the same ground
    std::vector<AcGePoint3d> v{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    if (reversed) std::reverse(v.begin(), v.end());
    for (auto& p : v) m->appendSeg(p);
    return m;
  };
  Case cases[] = {
      {"polylines, one holding the other's vertices first", pl({{0, 0}, {10, 0}}), pl({{0, 0}, {10, 0}, {10, 0}}), false},
      {"arcs", new AcDbArc({0, 0, 0}, 5, 0, 1), new AcDbArc({0, 0, 0}, 5, 0, 1), true},
      {"arcs of other angles", new AcDbArc({0, 0, 0}, 5, 0, 1), new AcDbArc({0, 0, 0}, 5, 0, 1.5), false},
      {"multilines reversed", mline(false), mline(true), true},
      {"references of one block", new AcDbBlockReference({0, 0, 0}, blk), new AcDbBlockReference({0, 0, 0}, blk), true},
      {"points are never compared", new AcDbPoint({0, 0, 0}), new AcDbPoint({0, 0, 0}), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbObjectIdArray ids{fixtures::add(db, c.a), fixtures::add(db, c.b)};
    EXPECT_EQ(FindAllDuplicates(ids).size(), c.duplicate ? 1u : 0u);
  }
}

TEST_F(Checks, BlockStatisticsCountEveryBlockAndTheNamedOne) {
  fixtures::Facade f = fixtures::facadeDrawing(source, false);
  open();
  std::string out = run({"BLOCKSTAT", "name=C1", "Stat", "name=c1", "Stat", "取消"});
  EXPECT_TRUE(contains(out, "共 3 个名为\"C1\"的块\r\n总共包含 2 个块\r\n其中\r\n    C1  \t3个\r\n    M2  \t2个")) << out;
  EXPECT_TRUE(contains(out, "共 0 个名为\"c1\"的块\r\n总共包含 2 个块")) << out;
  EXPECT_EQ(f.references.size(), 5u);
  // 选择统计 steps aside for the selection: the two M2 references picked by a window around them.
  out = run({"BLOCKSTAT", "Select", "W 0,-1000 1500,-750", "", ""});
  EXPECT_TRUE(contains(out, "请选择需要统计的块实体")) << out;
  EXPECT_TRUE(contains(out, "总共包含 1 个块\r\n其中\r\n    M2  \t2个")) << out;
}

TEST_F(Checks, StatisticsOfAnEmptyDrawingSaySo) {
  open();
  EXPECT_TRUE(contains(run({"STATLINE", "ALL", ""}), "没有选择线类实体。"));
  std::string out = run({"STATLBWORD", "F", "W", "O", "Y", "Q"});
  EXPECT_TRUE(contains(out, "没有找到符合格式\"长x宽(编号)\"的板材标注文字。")) << out;
  EXPECT_TRUE(contains(out, "没有板材数据可导出。")) << out;
  EXPECT_TRUE(contains(out, "表格没有修改。")) << out;
  EXPECT_TRUE(contains(run({"BLOCKSTAT", "Stat", ""}), "总共包含 0 个块\r\n其中"));
}

// With a sheet current the tools that walk the whole drawing say which space they walk: model
// space, where the facade is drawn, or the sheet for what takes all of the current space.
TEST_F(Checks, ToolsThatWalkTheDrawingSayWhichSpaceOnASheet) {
  fixtures::facadeDrawing(source, false);
  open();
  AcDbDictionary* layouts = nullptr;
  ASSERT_EQ(arxGetLayoutDictionary(&db, layouts, AcDb::kForRead), Acad::eOk);
  layouts->close();
  const char* model = "当前在图纸 Layout1 上, 本命令在模型空间中查找。";
  run({"SETVAR", "CTAB", "Layout1"});
  EXPECT_TRUE(contains(run({"CHECKTEXTCOIN"}), model));
  EXPECT_TRUE(contains(run({"STATLBWORD", "F", "Q"}), model));
  std::string out = run({"BLOCKSTAT", "Stat", ""});
  EXPECT_TRUE(contains(out, "本命令在图纸 Layout1 上查找。")) << out;
  EXPECT_TRUE(contains(out, "总共包含 0 个块")) << out;  // the facade's blocks stand in model space
  run({"SETVAR", "CTAB", "Model"});
  out = run({"CHECKTEXTCOIN", "BLOCKSTAT", "Stat", ""});
  EXPECT_FALSE(contains(out, "图纸 Layout1")) << out;
  EXPECT_TRUE(contains(out, "总共包含 2 个块")) << out;
}

TEST_F(Checks, SelectedTextsStaySelectedAfterTheTextCountWhenAsked) {
  fixtures::facadeDrawing(source);
  open();
  StatWordController c;
  c.init();
  c.pattern = "*LB02*";
  c.countModelSpace();
  c.selectAfterExit = true;
  c.OnExit();
  EXPECT_EQ(ArxEditor::instance().pickFirst, c.matched);
  ASSERT_EQ(c.matched.size(), 1u);
  StatWordController again;
  again.init();
  EXPECT_TRUE(again.selectAfterExit);  // kept in the profile
  ArxEditor::instance().pickFirst.clear();
}

TEST_F(Checks, TextStatisticsThroughTheDialogsFieldsAndCheckBoxes) {
  fixtures::facadeDrawing(source);
  auto* mt = new AcDbMText;
  mt->setContents("1200x1500(LB02)");
  fixtures::add(source, mt);
  open();
  // LB02 is one label text; the paragraph text counts only with 包含MTEXT set. Without a
  // pattern both counting buttons are greyed; the report is the dialog's to write.
  std::string out = run({"STATWORD", "Stat", "选择统计", "report=共 9 个", "pattern=*LB02*", "Stat", "mtext=1", "Stat",
                         "keep=1", ""});
  EXPECT_TRUE(contains(out, "<Select> 选择统计  [不可用]\n  <Stat> 统计(&S)  [不可用]")) << out;
  EXPECT_TRUE(contains(out, "“统计(&S)”不可用。")) << out;
  EXPECT_TRUE(contains(out, "“选择统计”不可用。")) << out;
  EXPECT_TRUE(contains(out, "“report”只读,不能修改。")) << out;
  EXPECT_TRUE(contains(out, "提示：'*'匹配所有文字；'?'匹配单个文字；'#'匹配单个数字")) << out;  // under the pattern
  EXPECT_TRUE(contains(out, "共 1 个\r\n其中\r\n    1200x1500(LB02)  \t1个")) << out;
  EXPECT_TRUE(contains(out, "共 2 个\r\n其中\r\n    1200x1500(LB02)  \t2个")) << out;
  // 选中 leaves the two matched texts selected and is kept for the next time.
  EXPECT_EQ(ArxEditor::instance().pickFirst.size(), 2u);
  ArxEditor::instance().pickFirst.clear();
  // 选择统计 steps aside: all texts selected, LB01 three times and LB02 … LB09 once as label
  // texts; the paragraph text is left out again (包含MTEXT starts cleared). Cancelled, the
  // dialog still leaves the matches selected.
  out = run({"STATWORD", "pattern=1200x1500(LB0#)", "Select", "ALL", "", "取消"});
  EXPECT_TRUE(contains(out, "keep=1  (选中)")) << out;
  EXPECT_TRUE(contains(out, "mtext=0  (包含MTEXT)")) << out;
  EXPECT_TRUE(contains(out, "请选择文本实体")) << out;
  EXPECT_TRUE(contains(out, "共 11 个\r\n其中\r\n    1200x1500(LB01)  \t3个")) << out;
  EXPECT_EQ(ArxEditor::instance().pickFirst.size(), 11u);
  ArxEditor::instance().pickFirst.clear();
}

// The dragged line's second point may not be its first; object snap is off while labelling and
// the user's setting comes back. The dialog refuses OK without a linker, and keeps the settings
// (the postfix as far as it advanced) only on OK.
TEST_F(Checks, LabellingThroughTheDialog) {
  fixtures::facadeDrawing(source, false);
  open();
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = 37;
  acedSetVar("OSMODE", &rb);
  std::string out = run({"LBDIM", "L", "-500,3700", "-500,3700", "5300,3700", "", "取消"});
  EXPECT_TRUE(contains(out, "不能选择同一点!")) << out;
  EXPECT_EQ(count<AcDbText>(), 4);
  acedGetVar("OSMODE", &rb);
  EXPECT_EQ(rb.resval.rint, 37);
  // Two panels of the bottom row, 1200 wide and 1500 high, counted on from LB01.
  out = run({"LBDIM", "linker=", "", "linker=*", "increase=1", "P", "100,100", "1300,100", "", ""});
  EXPECT_TRUE(contains(out, "“确定”现在不可用")) << out;
  EXPECT_TRUE(contains(out, "1.尺寸调整量可以输入负号 ;")) << out;  // the dialog's hint
  EXPECT_TRUE(contains(out, "2.格式控制样例为\"_1000mmx1200mm\"")) << out;
  EXPECT_EQ(count<AcDbText>(), 6);
  std::vector<std::string> labels;
  for (AcDbText* t : all<AcDbText>()) labels.push_back(t->textString()), t->close();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "1200*1500(LB02)"), labels.end());
  PanelLabelController kept;
  kept.load();
  EXPECT_EQ(kept.linker, "*");
  EXPECT_EQ(kept.postfix, "(LB03)");
  EXPECT_TRUE(kept.autoIncrease);
}

TEST(BlockStatistics, AnEmptyDrawingSaysItHoldsNoBlock) {
  EXPECT_EQ(blockReport({}, ""), "总共包含 0 个块\r\n其中");
  EXPECT_EQ(blockReport({}, "A"), "共 0 个名为\"A\"的块\r\n总共包含 0 个块\r\n其中");
}

TEST_F(Checks, TextStatisticsCountTheMatchingTextsPerText) {
  fixtures::Facade f = fixtures::facadeDrawing(source);
  auto* mt = new AcDbMText;
  mt->setContents("1200x1500(LB02)");
  fixtures::add(source, mt);
  open();
  // The labels, counted here from how the facade was drawn: LB01 three times, LB02 … LB10 once.
  TextCount all = CStatStringNumber::CountInModelSpace(&db, "*", false);
  EXPECT_EQ(all.total, int(f.labels.size()));
  TextCount nine = CStatStringNumber::CountInModelSpace(&db, "1200x1500(LB0#)", false);
  EXPECT_EQ(nine.total, 3 + 8);
  ASSERT_FALSE(nine.perText.empty());
  EXPECT_EQ(nine.perText.front(), (std::pair<std::string, int>{"1200x1500(LB01)", 3}));
  EXPECT_EQ(CStatStringNumber::CountInModelSpace(&db, "*LB02*", true).total, 2);  // the paragraph text too
  EXPECT_EQ(textReport(CStatStringNumber::CountInModelSpace(&db, "*LB10*", false)), "共 1 个\r\n其中\r\n    1200x1500(LB10)  \t1个");
  StatWordController c;
  c.pattern = "  \t ";
  EXPECT_FALSE(c.canCount());
}

TEST_F(Checks, LengthStatisticsSumEachKind) {
  fixtures::facadeDrawing(source, false);
  fixtures::add(source, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 100));
  fixtures::add(source, new AcDbArc({0, 0, 0}, 200, 0, acge::kPi / 2));
  auto* m = new AcDbMline;
  for (AcGePoint3d p : {AcGePoint3d(0, 0, 0), AcGePoint3d(300, 0, 0), AcGePoint3d(300, 400, 0)}) m->appendSeg(p);
  m->setClosedMline(true);
  fixtures::add(source, m);
  open();
  std::string out = run({"STATLINE", "ALL", ""});
  // Grid: 5 verticals of 3 × 1500 and 4 horizontals of 4 × 1200, plus the blocks' own lines
  // are inside references and not selected. Circle 2π·100, arc π/2·200, multiline 300+400+500.
  const double lines = 5 * 4500.0 + 4 * 4800.0, circle = 2 * acge::kPi * 100, arc = acge::kPi / 2 * 200;
  char expect[256];
  std::snprintf(expect, sizeof expect, "直线长度:%.3f\n多义线长度:0.000\n圆长度:%.3f\n圆弧长度:%.3f\n多线长度:1200.000\n总长度:%.3f",
                lines, circle, arc, lines + circle + arc + 1200);
  EXPECT_TRUE(contains(out, expect)) << out;
  // The sums come in a message box with the information icon; the total also on the command line.
  std::vector<std::pair<std::string, unsigned>> boxes;
  arxWindowHooks().messageBox = [&](const std::string& text, const std::string&, unsigned type) {
    boxes.push_back({text, type});
    return kArxIdOk;
  };
  out = run({"STATLINE", "ALL", ""});
  arxWindowHooks().messageBox = nullptr;
  ASSERT_EQ(boxes.size(), 1u) << out;
  EXPECT_EQ(boxes[0].first.rfind("统计结果如下:\n直线长度:", 0), 0u) << boxes[0].first;
  EXPECT_TRUE(contains(boxes[0].first, expect));
  EXPECT_EQ(boxes[0].second, unsigned(kArxMbOk | kArxMbIconInformation));
  EXPECT_FALSE(contains(out, "统计结果如下")) << out;
  std::snprintf(expect, sizeof expect, "所选线总长度为%.3f", lines + circle + arc + 1200);
  EXPECT_TRUE(contains(out, expect)) << out;
  EXPECT_TRUE(contains(run({"STATLINE", "*cancel*"}), "用户取消!"));
}

}  // namespace

namespace {

// A maker's notes are multileaders, written by another program (ezdxf, as the host's editing tests
// have them): the overlap check boxes a note's text where a text lies over it, and the text
// statistics count it with the paragraph texts.
TEST_F(Checks, MultileaderNotesAreCheckedAndCountedAsParagraphTexts) {
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
  const fs::path notes = dir / "notes.dxf";
  const auto written = lumora::testing::RunPython(
      LUMORA_SOURCE_DIR "/platform/arx/tests/data/ezdxf_received_drawings.py " + lumora::testing::Quoted(dir));
  ASSERT_TRUE(written.ok()) << written.said();
  ASSERT_EQ(db.dxfIn(notes.c_str()), Acad::eOk);
  acDocManager->adoptDatabase(&db, notes.string());
  ArxEditor::instance().setDatabase(&db);
  AcDbExtents box;
  for (AcDbEntity* e : all<AcDbEntity>()) {
    if (auto* ml = arxMultileader(e); ml && !box.isValid())
      if (std::unique_ptr<AcDbMText> text(ml->mtext()); text) text->getGeomExtents(box);
    e->close();
  }
  ASSERT_TRUE(box.isValid());
  auto* over = new AcDbText(box.minPoint(), "立柱", db.textstyle(), 2.5);
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
  ms->appendAcDbEntity(over);
  over->close();
  ms->close();

  EXPECT_TRUE(contains(run({"CHECKTEXTCOIN"}), "共发现 2 处文字重叠!"));
  EXPECT_EQ(CStatStringNumber::CountInModelSpace(&db, "*DETAIL*", true).total, 1);
  EXPECT_EQ(CStatStringNumber::CountInModelSpace(&db, "*DETAIL*", false).total, 0);
}

}  // namespace
