// The toolkit's shared helpers against a drawing: arrays and selection sets, point-in-curve on
// a fixture drawing, the tracked pick, layers, styles, groups, texts and the entity drag.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "DragEntity.h"
#include "LineKit.h"
#include "arx/AcEdModule.h"

namespace fs = std::filesystem;

namespace {

class Kit : public ::testing::Test {
 protected:
  void SetUp() override {
    ed.clearAnswers();
    ed.clearTranscript();
    ed.resetInitGet();
    ed.setDatabase(&db);
  }
  void TearDown() override {
    ed.clearAnswers();
    ed.setDatabase(nullptr);
  }
  AcDbObjectId add(AcDbEntity* e) {
    AcDbObjectId id;
    EXPECT_EQ(LWRAPI::AddToMSpace(e, id), 1);
    e->close();
    return id;
  }
  bool said(const std::string& s) const { return ed.transcript().find(s) != std::string::npos; }
  ArxEditor& ed = ArxEditor::instance();
  AcDbDatabase db;
};

TEST_F(Kit, ArraysMoveIntoTheDrawingAndStopAtTheFirstObjectThatCannotBeOpened) {
  LWRAPI::PtrArray none, target{nullptr};
  LWRAPI::CurveArray noCurves;
  EXPECT_EQ(LWRAPI::ConvertArray(noCurves, target), 1);
  LWRAPI::CurveArray curves{new AcDbLine({0, 0, 0}, {1, 0, 0}), new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1)};
  LWRAPI::PtrArray moved;
  EXPECT_EQ(LWRAPI::ConvertArray(curves, moved), 2);
  EXPECT_TRUE(curves.empty());

  // Three ids already there and two entities added: five.
  AcDbObjectIdArray ids;
  for (int i = 0; i < 3; ++i) ids.push_back(add(new AcDbLine({0, double(i), 0}, {1, double(i), 0})));
  EXPECT_EQ(LWRAPI::AppendPtrArrayToDatabase(moved, ids), 5);
  EXPECT_TRUE(moved.empty());

  // The third cannot be opened: the first two are erased and the array starts with the third.
  AcDbObjectIdArray del{ids[0], ids[1], ids[2], ids[3]};
  ASSERT_EQ(LWRAPI::DeleteObjectId(ids[2]), 1);
  EXPECT_EQ(LWRAPI::DeleteObjectIdArr(del), 0);
  EXPECT_EQ(del, (AcDbObjectIdArray{ids[2], ids[3]}));
  EXPECT_TRUE(ids[0].isErased());
  EXPECT_TRUE(ids[1].isErased());
  EXPECT_TRUE(said("\nlineKit:DeleteObjectIdArr failed :\n errCode = eWasErased ."));
  AcDbObjectIdArray empty;
  EXPECT_EQ(LWRAPI::DeleteObjectIdArr(empty), 1);
  EXPECT_EQ(LWRAPI::DeleteObjectId(ids[2]), 0);
}

TEST_F(Kit, AReplacementTakesTheEntitysPlace) {
  AcDbObjectId id = add(new AcDbLine({0, 0, 0}, {10, 0, 0}));
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForWrite), Acad::eOk);
  e->createExtensionDictionary();
  AcDbObjectId dict = e->extensionDictionary();
  auto* circle = new AcDbCircle({5, 0, 0}, AcGeVector3d::kZAxis, 5);
  ASSERT_EQ(LWRAPI::ReplaceEntity(e, circle), Acad::eObjectToBeDeleted);
  EXPECT_EQ(e, circle);
  EXPECT_EQ(e->objectId(), id);
  EXPECT_EQ(e->extensionDictionary(), dict);
  e->close();
  AcDbCircle* back = nullptr;
  ASSERT_EQ(acdbOpenObject(back, id, AcDb::kForRead), Acad::eOk);
  back->close();
  // Not open for write: nothing changes.
  ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForRead), Acad::eOk);
  auto* line = new AcDbLine;
  EXPECT_EQ(LWRAPI::ReplaceEntity(e, line), Acad::eNotOpenForWrite);
  EXPECT_EQ(e->objectId(), id);
  e->close();
  delete line;
}

TEST_F(Kit, AnOpenedSelectionIsClosedWholeWhenOneMemberCannotBeOpened) {
  AcDbObjectIdArray ids;
  for (int i = 0; i < 5; ++i) ids.push_back(add(new AcDbLine({0, double(i), 0}, {1, double(i), 0})));
  ads_name ss;
  ASSERT_EQ(acedSSGet("X", nullptr, nullptr, nullptr, ss), RTNORM);
  AcDbObjectIdArray got;
  ASSERT_EQ(LWRAPI::GetObjectIdArrFromSSet(ss, got), 1);
  EXPECT_EQ(got, ids);

  AcDbLine* before = nullptr;
  ASSERT_EQ(acdbOpenObject(before, ids[4], AcDb::kForRead), Acad::eOk);
  LWRAPI::PtrArray open{before};
  // The fourth member is erased after the set was made.
  LWRAPI::DeleteObjectId(ids[3]);
  EXPECT_EQ(LWRAPI::GetObjectIdArrFromSSet(ss, open, AcDb::kForRead), 0);
  EXPECT_TRUE(open.empty());
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (id == ids[3]) continue;
    ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForWrite), Acad::eOk) << "left open";
    e->close();
  }
  acedSSFree(ss);
}

TEST_F(Kit, PointsInsideTheFixturesCurves) {
  ASSERT_EQ(db.dxfIn(LUMORA_SOURCE_DIR "/cadplugin/shell/tests/data/kit_shapes.dxf"), Acad::eOk) << db.fileError();
  std::map<std::string, AcDbObjectId> byLayer;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  for (const auto& id : ms->entityIds()) {
    AcDbEntity* e = nullptr;
    acdbOpenAcDbEntity(e, id, AcDb::kForRead);
    byLayer[e->layer()] = id;
    e->close();
  }
  ms->close();
  struct Case {
    const char* shape;
    AcGePoint3d p;
    int inside;
  } cases[] = {
      {"RECT", {50, 25, 0}, 1},  {"RECT", {100, 10, 0}, 1},  // on the edge
      {"RECT", {150, 25, 0}, 0}, {"RECT", {-10, 25, 0}, 0},
      {"TOUCH", {190, 0, 0}, 0},  // the ray only touches the corner: counted twice
      {"TOUCH", {205, 4, 0}, 1}, {"OPEN", {350, 25, 0}, 0},
      {"CIRCLE", {550, 25, 0}, 1}, {"CIRCLE", {575, 25, 0}, 1}, {"CIRCLE", {600, 25, 0}, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(byLayer.count(c.shape)) << c.shape;
    EXPECT_EQ(LWRAPI::Point_in_curve(byLayer[c.shape], c.p), c.inside) << c.shape << " " << c.p.x << "," << c.p.y;
  }
  // A curve-fit polyline is refused whatever the point.
  AcDb2dPolyline fit(AcDb::k2dFitCurvePoly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0, true);
  EXPECT_EQ(LWRAPI::IsInsideCurve(&fit, {6, 2, 0}), 0);
  AcDb2dPolyline simple(AcDb::k2dSimplePoly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0, true);
  EXPECT_EQ(LWRAPI::IsInsideCurve(&simple, {6, 2, 0}), 1);
  EXPECT_EQ(LWRAPI::IsInsideCurve(nullptr, {0, 0, 0}), 0);
  AcDbLine l({0, 0, 0}, {10, 0, 0});
  EXPECT_EQ(LWRAPI::Point_On_Curve(&l, {5, 0, 0}), 1);
  EXPECT_EQ(LWRAPI::Point_On_Curve(&l, {5, 1e-7, 0}), 0);
}

TEST_F(Kit, TheTrackedPickTellsAClickOnNothingFromEnterAndCancel) {
  AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {100, 0, 0}));
  struct Case {
    const char* answer;
    int rc, event;
  } cases[] = {
      {"50,60", RTNONE, 1}, {"50,0", RTNORM, 1}, {"*cancel*", RTCAN, -3}, {"", RTERROR, -2},
  };
  for (const auto& c : cases) {
    ed.queueAnswers({c.answer});
    ads_name en;
    ads_point pt;
    EXPECT_EQ(EntSelWithTrack("\n选择: ", en, pt), c.rc) << c.answer;
    EXPECT_EQ(LastPickEvent(), c.event) << c.answer;
    if (c.rc == RTNORM) {
      AcDbObjectId id;
      acdbGetObjectId(id, en);
      EXPECT_EQ(id, line);
    }
  }
  EXPECT_TRUE(ed.filters.empty());  // the filter is gone after each pick

  CTrackMouse t;
  t.Start();  // no filter set
  EXPECT_TRUE(said("\nCan't track mouse."));
  EXPECT_FALSE(t.IsArmed());
  t.SetFilter([](ArxMsg*) { return false; });
  t.Start();
  t.Start();
  EXPECT_EQ(ed.filters.size(), 1u);
  t.Stop();
  t.Stop();
  EXPECT_TRUE(ed.filters.empty());
}

TEST_F(Kit, TheRestrictedPickAsksAgainUntilAnEntityOfTheClassIsPicked) {
  AcDbObjectId a = add(new AcDbLine({0, 0, 0}, {100, 0, 0}));
  AcDbObjectId b = add(new AcDbLine({0, 50, 0}, {100, 50, 0}));
  add(new AcDbCircle({200, 0, 0}, AcGeVector3d::kZAxis, 10));
  ed.queueAnswers({"50,25", "50,0", "210,0", "50,50"});
  AcDbObjectId got = LWRAPI::EntSelObjX("\n选择直线: ", {AcDbLine::desc()}, "\n所选不是直线!", {a});
  EXPECT_EQ(got, b);
  EXPECT_TRUE(said("\n已经选择,请重新选择"));
  EXPECT_TRUE(said("\n所选不是直线!"));
  ed.queueAnswers({"*cancel*"});
  EXPECT_TRUE(LWRAPI::EntSelObjX("\n选择直线: ", {AcDbLine::desc()}, "x", {}).isNull());
}

TEST_F(Kit, LayersKeepTheCurrentOneAndFallBackToContinuous) {
  struct Layer {
    AcDbObjectId id, linetype;
    int colour;
  };
  auto layer = [&](const char* name) {
    AcDbLayerTable* t = nullptr;
    EXPECT_EQ(db.getLayerTable(t, AcDb::kForRead), Acad::eOk);
    AcDbLayerTableRecord* r = nullptr;
    EXPECT_EQ(t->getAt(name, r, AcDb::kForRead), Acad::eOk);
    t->close();
    Layer l{r->objectId(), r->linetypeObjectId(), r->color().colorIndex()};
    r->close();
    return l;
  };
  ASSERT_EQ(LWRAPI::CreateLayer("幕墙-立柱", "DASHED", 3, 0, 0), 1);
  Layer l = layer("幕墙-立柱");
  EXPECT_EQ(LWRAPI::GetLayerNameFromID(l.id), "幕墙-立柱");
  EXPECT_EQ(l.colour, 3);
  AcDbLinetypeTableRecord* lt = nullptr;
  ASSERT_EQ(acdbOpenObject(lt, l.linetype, AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(lt->name(), "DASHED");  // loaded from the host's line-type file
  lt->close();

  ASSERT_EQ(LWRAPI::CreateLayer("幕墙-立柱", "NOSUCHTYPE", 5, 1, 1), 1) << ed.transcript();
  l = layer("幕墙-立柱");
  EXPECT_EQ(l.linetype, db.continuousLinetype());
  EXPECT_EQ(l.colour, 5);
  EXPECT_EQ(db.clayer(), l.id);
  size_t first = ed.transcript().find("指定线形不存在");
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(ed.transcript().find("指定线形不存在", first + 1), std::string::npos);  // said once

  // The current layer is the user's: nothing changes, even when asked to update.
  ASSERT_EQ(LWRAPI::CreateLayer("幕墙-立柱", "DASHED", 1, 1, 0), 1);
  l = layer("幕墙-立柱");
  EXPECT_EQ(l.colour, 5);
  EXPECT_EQ(l.linetype, db.continuousLinetype());
  EXPECT_EQ(LWRAPI::SetCurLayer("0"), 1);
  EXPECT_EQ(LWRAPI::SetCurLayer("无此图层"), 0);
}

TEST_F(Kit, TextStylesAndDimensionStylesWithTheToolkitsValues) {
  ASSERT_EQ(LWRAPI::CreateTextStyle("LUMORA", "no-such-font.shx", "", 1, 0, 0.7, 0, 0), 1);
  ASSERT_EQ(LWRAPI::CreateTextStyle("GIVEN", "hztxt.shx", "", 0, 0, 0.8, 0, 0), 1);
  AcDbObjectId lumora, given;
  ASSERT_EQ(LWRAPI::GetTextStyleID("LUMORA", lumora), 1);
  ASSERT_EQ(LWRAPI::GetTextStyleID("GIVEN", given), 1);
  AcDbTextStyleTableRecord* s = nullptr;
  ASSERT_EQ(acdbOpenObject(s, lumora, AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(s->fileName(), "txt.shx");
  s->close();
  ASSERT_EQ(acdbOpenObject(s, given, AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(s->fileName(), "hztxt.shx");
  s->close();
  double w = 0;
  EXPECT_EQ(LWRAPI::GetTextStyleScale("GIVEN", w), 1);
  EXPECT_EQ(w, 0.8);
  LWRAPI::StringArray names;
  LWRAPI::GetAllTextStyle(names, nullptr);
  EXPECT_EQ(names, (LWRAPI::StringArray{"Standard", "LUMORA", "GIVEN"}));

  // 1:100 drawing, text 3.5 high on paper: everything scaled by 100, lengths read 1:1.
  ASSERT_EQ(LWRAPI::CreateDimstyle("LUMORA-100", "LUMORA", "_ARCHTICK", 100, 3.5, 100), 1);
  AcDbObjectId dim = LWRAPI::GetDimensionID("LUMORA-100");
  AcDbDimStyleTableRecord* d = nullptr;
  ASSERT_EQ(acdbOpenObject(d, dim, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(d->dimasz, 100);
  EXPECT_EQ(d->dimexo, 250);  // 2.5 × 100
  EXPECT_EQ(d->dimdli, 800);
  EXPECT_EQ(d->dimtxt, 350);  // 3.5 × 100
  EXPECT_EQ(d->dimlfac, 1);   // 100 ÷ 100
  EXPECT_EQ(d->dimtvp, 0.7);
  EXPECT_EQ(d->dimclrt, 7);
  EXPECT_EQ(d->dimtix, 1);
  EXPECT_EQ(d->dimfit, 5);
  EXPECT_EQ(d->dimblk, "_ARCHTICK");
  EXPECT_EQ(d->dimtxsty, lumora);
  d->close();
  // A second style of that name is refused and said so (it used to report success).
  EXPECT_EQ(LWRAPI::CreateDimstyle("lumora-100", "LUMORA", "", 50, 2.5, 50), 0);
  EXPECT_TRUE(said("\nCLineKit:CreateDimstyle failed :\n errCode = eDuplicateRecordName ."));
  EXPECT_EQ(LWRAPI::ModifyDimstyle("无此样式", "", "", 1, 1, 1), 0);
  EXPECT_TRUE(said("\n找不到无此样式标注样式!"));
  ASSERT_EQ(LWRAPI::ModifyDimstyle("LUMORA-100", "", "", 50, 2.5, 100), 1);
  ASSERT_EQ(LWRAPI::SetCurrentDimstyle("LUMORA-100"), 1);
  EXPECT_EQ(db.dimstyle(), dim);
  resbuf v{};
  ASSERT_EQ(acedGetVar("DIMLFAC", &v), RTNORM);
  EXPECT_EQ(v.resval.rreal, 2);  // 100 ÷ 50
  LWRAPI::GetAllDimStyle(names, &db);
  EXPECT_EQ(names, (LWRAPI::StringArray{"Standard", "LUMORA-100"}));
}

TEST_F(Kit, NumberedGroupsTakeTheFirstFreeNumberAndEmptyGroupsGo) {
  AcDbObjectId a = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  AcDbObjectId g1, g2, empty;
  ASSERT_EQ(LWRAPI::CreateGroup("", "P_1", a, g1, 1), 1);
  ASSERT_EQ(LWRAPI::CreateGroup("", "p_2", AcDbObjectIdArray{a}, g2, 0), 1);
  LWRAPI::CreateNewGroupN("描述", "P", {a}, 1);
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(db.getGroupDictionary(dict, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(dict->has("P_3"));
  dict->close();
  // P_1 emptied: erased while the names are collected, so the new group takes its name.
  AcDbGroup* g = nullptr;
  ASSERT_EQ(acdbOpenObject(g, g1, AcDb::kForWrite), Acad::eOk);
  g->clear();
  g->close();
  LWRAPI::CreateNewGroupN("描述", "P", {a}, 1);
  EXPECT_TRUE(g1.isErased());
  ASSERT_EQ(db.getGroupDictionary(dict, AcDb::kForRead), Acad::eOk);
  AcDbObjectId newest;
  ASSERT_EQ(dict->getAt("P_1", newest), Acad::eOk);
  dict->close();
  EXPECT_NE(newest, g1);

  // Renamed as an elevation text once; a second time changes nothing.
  ASSERT_EQ(acdbOpenObject(g, g2, AcDb::kForRead), Acad::eOk);
  LWRAPI::ChangeGroupName(g);
  EXPECT_STREQ(g->description(), "Lumora@REDITGROUP");
  g->close();
  ASSERT_EQ(db.getGroupDictionary(dict, AcDb::kForRead), Acad::eOk);
  std::string name;
  dict->nameAt(g2, name);
  dict->close();
  EXPECT_EQ(name, "LUMORA_VOSK_ELEV_TEXT_1000_1");
  ASSERT_EQ(acdbOpenObject(g, g2, AcDb::kForWrite), Acad::eOk);
  g->setDescription("kept");
  LWRAPI::ChangeGroupName(g);
  EXPECT_STREQ(g->description(), "kept");
  g->close();

  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, a, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(LWRAPI::GetGroupName(line, "ELEV_TEXT"), AcDbObjectId());  // the last group decides
  EXPECT_NE(LWRAPI::GetGroupFromObject(line), nullptr);
  line->close();
}

TEST_F(Kit, TextsByAlignmentKeywordTheirBoxesAndTheirGroup) {
  AcDbObjectId id;
  ASSERT_EQ(LWRAPI::Create_Text("0", "Standard", "mc", "立柱", {10, 20, 0}, 0, 5, 1, id), 1);
  AcDbText* t = nullptr;
  ASSERT_EQ(acdbOpenObject(t, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(t->horizontalMode(), AcDb::kTextCenter);
  EXPECT_EQ(t->verticalMode(), AcDb::kTextVertMid);
  EXPECT_TRUE(t->alignmentPoint().isEqualTo({10, 20, 0}));
  t->close();
  int before = db.numObjects();
  EXPECT_EQ(LWRAPI::Create_Text("0", "Standard", "X", "立柱", {0, 0, 0}, 0, 5, 1, id), 0);
  EXPECT_TRUE(said("\n不可识别关键字!"));
  EXPECT_EQ(db.numObjects(), before);

  auto* m = new AcDbMText;
  m->setContents("横梁");
  m->setTextHeight(5);
  m->setWidth(100);
  m->setLocation({0, 50, 0});
  std::vector<AcGePoint3d> box;
  ASSERT_EQ(LWRAPI::GetMTextBox(m, box), Acad::eOk);
  ASSERT_EQ(box.size(), 4u);
  EXPECT_TRUE(box[1].isEqualTo({m->actualWidth(), 50, 0}));  // the text's width, not the box's
  EXPECT_TRUE(box[3].isEqualTo({m->actualWidth(), 45, 0}));
  delete m;

  // A group whose first entity is a line: the texts' lines, height and style left as they were.
  AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  AcDbObjectId second;
  LWRAPI::Create_Text("0", "Standard", "L", "第二行", {0, -10, 0}, 0, 3, 1, second);
  AcDbObjectId gid;
  LWRAPI::CreateGroup("", "LUMORA_VOSK_REDIT_TEXT_1", AcDbObjectIdArray{line, id, second}, gid, 1);
  AcDbGroup* g = nullptr;
  ASSERT_EQ(acdbOpenObject(g, gid, AcDb::kForRead), Acad::eOk);
  LWRAPI::StringArray lines;
  double h = -1;
  std::string style = "unchanged";
  EXPECT_EQ(LWRAPI::GetAllText(g, lines, h, style), Acad::eOk);
  g->close();
  EXPECT_EQ(lines, (LWRAPI::StringArray{"立柱", "第二行"}));
  EXPECT_EQ(h, -1);
  EXPECT_EQ(style, "unchanged");

  // Picking the text gives its group.
  ed.queueAnswers({"10,20"});
  AcDbObjectId picked;
  AcDbObject* got = LWRAPI::SelectEntity(picked, AcDb::kForRead, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->objectId(), gid);
  got->close();
}

TEST_F(Kit, ExtensionRecordsAreKeptUnlessReplaced) {
  AcDbObjectId id = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForRead), Acad::eOk);
  resbuf* first = acutBuildList(1, "旧", 0);
  resbuf* second = acutBuildList(1, "新", 0);
  EXPECT_EQ(LWRAPI::CreateXRecord(e, "LUMORA", first, 0), 1);
  EXPECT_EQ(LWRAPI::CreateXRecord(e, "LUMORA", second, 0), 1);
  auto stored = [&] {
    AcDbDictionary* d = nullptr;
    acdbOpenObject(d, e->extensionDictionary(), AcDb::kForRead);
    AcDbObjectId xid;
    d->getAt("LUMORA", xid);
    d->close();
    AcDbXrecord* x = nullptr;
    acdbOpenObject(x, xid, AcDb::kForRead);
    resbuf* chain = nullptr;
    x->rbChain(&chain);
    x->close();
    std::string s = chain->resval.rstring;
    acutRelRb(chain);
    return s;
  };
  EXPECT_EQ(stored(), "旧");
  EXPECT_EQ(LWRAPI::CreateXRecord(e, "LUMORA", second, 1), 1);
  EXPECT_EQ(stored(), "新");
  e->close();
  acutRelRb(first);
  acutRelRb(second);
}

// ---- the drag ----

TEST(DragKeywords, WordsAndGlobalLocalPairs) {
  struct Case {
    const char* text;
    std::vector<std::string> first, second;
  } cases[] = {
      {"S", {"S"}, {""}},
      {"S R", {"S", "R"}, {"", ""}},
      {"Base,S   Rotate , R", {"Base", "Rotate", ",", "R"}, {"S", "", "", ""}},  // "," alone is a word
      {",X Y", {",X", "Y"}, {"", ""}},
  };
  for (const auto& c : cases) {
    CDragEntity d(0);
    d.SetKeywords(c.text, 0);
    EXPECT_EQ(d.FirstNames(), c.first) << c.text;
    EXPECT_EQ(d.SecondNames(), c.second) << c.text;
  }
}

TEST_F(Kit, DraggedEntitiesMoveToThePickAndKeywordsComeBackByPosition) {
  AcDbObjectId a = add(new AcDbLine({0, 0, 0}, {10, 0, 0}));
  auto start = [&] {
    AcDbLine* l = nullptr;
    acdbOpenObject(l, a, AcDb::kForRead);
    AcGePoint3d p = l->startPoint();
    l->close();
    return p;
  };
  {
    CDragEntity drag(0);
    drag.SetBasePoint({0, 0, 0});
    ASSERT_TRUE(drag.SetEntities({a}));
    // Any input comes back, so that a word that is no keyword is refused by the drag itself.
    drag.SetKeywords("S R", RSG_OTHER);
    drag.SetPrompt("\n插入点 [S设置基点][R旋转]<退出>: ");
    // The standard loop: S picks a new base point, then the pick places the line.
    ed.queueAnswers({"Q", "s", "5,0", "105,50"});
    EXPECT_EQ(drag.Drag(), 1);
    EXPECT_TRUE(said("\n非法关键字!"));
    EXPECT_EQ(drag.PickNewBasePoint("\n新的基点: ", 1), RTNORM);
    EXPECT_EQ(drag.Drag(), RTNORM);
    EXPECT_TRUE(start().isEqualTo({100, 50, 0}));
    ed.queueAnswers({"*cancel*"});
    EXPECT_EQ(drag.Drag(), RTCAN);
    EXPECT_TRUE(start().isEqualTo({100, 50, 0}));
  }
  {
    // Rotating about the point, with ORTHOMODE snapping 80° to 90°.
    CDragEntity drag(0);
    drag.SetBasePoint({100, 50, 0});
    drag.SetEntities({a});
    drag.SetMode(CDragEntity::kRotate);
    resbuf on{};
    on.restype = RTSHORT;
    on.resval.rint = 1;
    acedSetVar("ORTHOMODE", &on);
    ed.queueAnswers({"101,60"});
    EXPECT_EQ(drag.Drag(), RTNORM);
    on.resval.rint = 0;
    acedSetVar("ORTHOMODE", &on);
    AcDbLine* l = nullptr;
    acdbOpenObject(l, a, AcDb::kForRead);
    EXPECT_TRUE(l->endPoint().isEqualTo({100, 60, 0}));
    l->close();
  }
  // Nothing ready: placed at once.
  CDragEntity none(0);
  EXPECT_EQ(none.Drag(), RTNORM);
}

}  // namespace
