// Layer and group switches: the layer commands run by the host from a script on a mullion detail
// drawn on its usual layers; the unlocking around a plot and the group switch in-process.
#include <gtest/gtest.h>

#include "LayerSwitch.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcMenu.h"
#include "arx_test_support.h"
#include "host_run.h"

namespace {

using namespace drafting_test;

constexpr unsigned kGroupItem = 32796;  // the menu's 组状态 item

AcGePoint3d pt(double x, double y) { return AcGePoint3d(x, y, 0); }

AcDbObjectId addLayer(AcDbDatabase& db, const char* name, bool off = false, bool frozen = false, bool locked = false) {
  AcDbLayerTable* layers = nullptr;
  db.getLayerTable(layers, AcDb::kForWrite);
  auto* rec = new AcDbLayerTableRecord;
  rec->setName(name);
  rec->setIsOff(off);
  rec->setIsFrozen(frozen);
  rec->setIsLocked(locked);
  AcDbObjectId id;
  layers->add(id, rec);
  rec->close();
  layers->close();
  return id;
}

void onLayer(AcDbDatabase& db, AcDbEntity* e, const char* layer) {
  e->setLayer(layer);
  addToModelSpace(db, e);
}

// The profile on 型材 (current layer 0 holds the axis), the glass on 玻璃, the gasket on 胶条
// (frozen), the dimensions' layer locked, a construction layer already off.
void fixture(AcDbDatabase& db) {
  addLayer(db, "型材");
  addLayer(db, "玻璃");
  addLayer(db, "胶条", false, true);
  addLayer(db, "标注", false, false, true);
  addLayer(db, "辅助", true);
  onLayer(db, new AcDbLine(pt(75, -20), pt(75, 80)), "0");
  onLayer(db, new AcDbLine(pt(0, 0), pt(150, 0)), "型材");
  onLayer(db, new AcDbLine(pt(0, 70), pt(150, 70)), "玻璃");
  onLayer(db, new AcDbLine(pt(0, 64), pt(150, 64)), "胶条");
  onLayer(db, new AcDbRotatedDimension(0, pt(0, 0), pt(150, 0), pt(75, -30), nullptr, db.dimstyle()), "标注");
  onLayer(db, new AcDbLine(pt(-20, 100), pt(170, 100)), "辅助");
}

// Off/frozen per layer name, in table order.
std::string layerStates(AcDbDatabase& db) {
  std::string out;
  AcDbLayerTable* layers = nullptr;
  db.getLayerTable(layers, AcDb::kForRead);
  for (const AcDbObjectId& id : layers->recordIds()) {
    auto* l = AcDbLayerTableRecord::cast(db.peek(id.handle()));
    out += std::string(l->name()) + (l->isOff() ? ":off" : ":on") + (l->isFrozen() ? "/frozen " : " ");
  }
  layers->close();
  return out;
}

std::string statesAfter(HostRun& run, const std::string& script, const char* name) {
  const fs::path saved = run.dir / name;
  const std::string out = run.host(script, saved);
  EXPECT_TRUE(contains(out, "status=0")) << out;
  AcDbDatabase db;
  EXPECT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  return layerStates(db);
}

TEST(LayerSwitch, ShowOnlyHideAndShowAllByScript) {
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");  // the save is audited by ezdxf
  HostRun run("lw_layers", fixture);
  // Keeping the glass switches off every other layer, the current layer 0 included; 辅助 was off.
  // (Defpoints holds the definition points of the fixture's dimension.)
  EXPECT_EQ(statesAfter(run, "SHOWLAY\n20,70\n", "only.dxf"),
            "0:off 型材:off 玻璃:on 胶条:off/frozen 标注:off 辅助:off Defpoints:off ");
  // Hiding the profile's layer; then everything back on, 胶条 still frozen.
  EXPECT_EQ(statesAfter(run, "HIDELA\n20,0\n", "hidden.dxf"),
            "0:on 型材:off 玻璃:on 胶条:on/frozen 标注:on 辅助:off Defpoints:on ");
  const fs::path saved = run.dir / "all.dxf";
  ASSERT_TRUE(contains(run.host("SHOWLAY\n20,70\nSHOWALLA\n", saved), "status=0"));
  bool same = false;
  const std::string audit = run.compareWithGolden(saved, "layer_switch_golden.dxf", same);
  EXPECT_TRUE(same);
  EXPECT_TRUE(contains(audit, "errors 0")) << audit;
  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  EXPECT_EQ(layerStates(db), "0:on 型材:on 玻璃:on 胶条:on/frozen 标注:on 辅助:on Defpoints:on ");
}

TEST(LayerSwitch, CancelOrEmptyPickChangesNothing) {
  HostRun run("lw_layers_cancel", fixture);
  const fs::path untouched = run.dir / "untouched.dxf", cancelled = run.dir / "cancelled.dxf";
  ASSERT_TRUE(contains(run.host("", untouched), "status=0"));
  const std::string out = run.host("SHOWLAY\n*CANCEL*\nHIDELA\n*CANCEL*\nSHOWLAY\n500,500\nHIDELA\n\n", cancelled);
  EXPECT_TRUE(contains(out, "status=0")) << out;
  EXPECT_EQ(readFile(cancelled), readFile(untouched));
}

// A plot unlocks the two locked layers and locks exactly those again; a layer unlocked before
// stays unlocked.
TEST(LayerSwitch, UnlockForAPlotAndLockAgain) {
  AcDbDatabase db;
  const AcDbObjectId a = addLayer(db, "A", false, false, true), b = addLayer(db, "B", false, false, true),
                     c = addLayer(db, "C");
  AcDbDatabase* before = acdbCurDwg();
  acdbSetCurDwg(&db);
  auto locked = [&](const AcDbObjectId& id) { return AcDbLayerTableRecord::cast(db.peek(id.handle()))->isLocked(); };
  CLayerTool tool;
  tool.UnlockLayers(1);
  EXPECT_FALSE(locked(a) || locked(b) || locked(c));
  tool.UnlockLayers(0);
  EXPECT_TRUE(locked(a) && locked(b));
  EXPECT_FALSE(locked(c));
  acdbSetCurDwg(before);
}

// The state is 1 when more than half the groups (integer half) are selectable; the switch makes
// all of them the opposite and the caption tells the new state.
TEST(LayerSwitch, GroupSwitchFollowsTheMajority) {
  struct Case {
    int groups, selectable, state;
  };
  const Case cases[] = {{3, 2, 1}, {4, 2, 0}, {4, 3, 1}, {1, 1, 1}};
  ArxMenuBar& bar = ArxMenuBar::instance();
  const unsigned menu = bar.addPopup("测试");
  bar.appendItem(menu, kGroupItem, "组状态");
  for (const Case& c : cases) {
    AcDbDatabase db;
    AcDbDatabase* before = acdbCurDwg();
    acdbSetCurDwg(&db);
    std::vector<AcDbObjectId> ids;
    AcDbDictionary* dict = nullptr;
    db.getGroupDictionary(dict, AcDb::kForWrite);
    for (int i = 0; i < c.groups; ++i) {
      AcDbObjectId id;
      auto* g = new AcDbGroup("组", i < c.selectable);
      dict->setAt(("G" + std::to_string(i)).c_str(), g, id);
      g->close();
      ids.push_back(id);
    }
    dict->close();
    EXPECT_EQ(CGroupSwitch().GetState(), c.state) << c.groups << "/" << c.selectable;
    linewright::cmdGroupSwitch();
    for (const AcDbObjectId& id : ids)
      EXPECT_EQ(AcDbGroup::cast(db.peek(id.handle()))->isSelectable(), !c.state) << c.groups << "/" << c.selectable;
    EXPECT_EQ(bar.findItem(kGroupItem)->caption, c.state ? "组状态(&G):关" : "组状态(&G):开");
    // The next switch, with all groups now alike, turns them back.
    EXPECT_EQ(CGroupSwitch().Toggle(), c.state);
    acdbSetCurDwg(before);
  }
  // Without a selectable group the drawing says nothing: two readings give opposite answers.
  AcDbDatabase empty;
  acdbSetCurDwg(&empty);
  const int first = CGroupSwitch().GetState();
  EXPECT_EQ(CGroupSwitch().GetState(), !first);
  acdbSetCurDwg(nullptr);
  bar.removePopup(menu);
}

}  // namespace
