#include "LayerSwitch.h"

#include "MenuItems.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcMenu.h"

namespace {

// Whether the groups count as selectable; kept while the toolkit is loaded. With no selectable
// group the drawing says nothing, so each reading flips it.
int& groupState() {
  static int state = 0;
  return state;
}

AcDbDatabase* working() { return acdbHostApplicationServices()->workingDatabase(); }

// Every layer record that |wants| picks, opened for write in turn and changed, erased ones
// skipped. The others are only read: a record opened for write counts as an edit of the drawing
// even when nothing in it changes.
template <class W, class F>
void forEachLayer(W wants, F change) {
  AcDbDatabase* db = working();
  AcDbLayerTable* table = nullptr;
  if (!db || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk) return;
  AcDbSymbolTableIterator* it = nullptr;
  table->newIterator(it);
  table->close();
  if (!it) return;
  for (it->start(); !it->done(); it->step()) {
    AcDbObjectId id;
    it->getRecordId(id);
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, id, AcDb::kForRead) != Acad::eOk) continue;
    if (wants(layer) && layer->upgradeOpen() == Acad::eOk) change(layer);
    layer->close();
  }
  delete it;
}

// The layer of the picked entity, or null after a message.
AcDbObjectId pickedLayer(const char* prompt) {
  const AcDbObjectId id = CLayerTool::PickEntity(prompt);
  if (id.isNull()) return {};
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) {
    acutPrintf("\n操作失败: 打开实体错误!");
    return {};
  }
  const AcDbObjectId layer = e->layerId();
  e->close();
  return layer;
}

}  // namespace

AcDbObjectId CLayerTool::PickEntity(const char* prompt) {
  ads_name en;
  ads_point pt;
  AcDbObjectId id;
  if (acedEntSel(prompt, en, pt) != RTNORM || acdbGetObjectId(id, en) != Acad::eOk) return {};
  return id;
}

void CLayerTool::ShowOnlyPickedLayer() {
  const AcDbObjectId kept = pickedLayer("\n选择需要保留的图层上的实体: ");
  if (kept.isNull()) return;
  forEachLayer([&](const AcDbLayerTableRecord* layer) { return layer->objectId() != kept && !layer->isOff(); },
               [](AcDbLayerTableRecord* layer) { layer->setIsOff(true); });
}

void CLayerTool::HidePickedLayer() {
  const AcDbObjectId hidden = pickedLayer("\n选择需要关闭的图层上的实体: ");
  if (hidden.isNull()) return;
  AcDbObject* o = nullptr;
  if (acdbOpenAcDbObject(o, hidden, AcDb::kForWrite) != Acad::eOk) {
    acutPrintf("\n操作失败: 打开图层错误!");
    return;
  }
  if (auto* layer = AcDbLayerTableRecord::cast(o)) layer->setIsOff(true);
  o->close();
}

void CLayerTool::ShowAllLayers() {
  forEachLayer([](const AcDbLayerTableRecord* layer) { return layer->isOff(); },
               [](AcDbLayerTableRecord* layer) { layer->setIsOff(false); });
}

void CLayerTool::UnlockLayers(int unlock) {
  if (unlock) {
    m_unlocked.clear();
    forEachLayer([](const AcDbLayerTableRecord* layer) { return layer->isLocked(); },
                 [&](AcDbLayerTableRecord* layer) {
                   layer->setIsLocked(false);
                   m_unlocked.push_back(layer->objectId());
                 });
    return;
  }
  // Newest first; one that cannot be opened any more stays unlocked and is forgotten all the same.
  while (!m_unlocked.empty()) {
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, m_unlocked.back(), AcDb::kForWrite) == Acad::eOk) {
      layer->setIsLocked(true);
      layer->close();
    }
    m_unlocked.pop_back();
  }
}

PlotLayersUnlocked::PlotLayersUnlocked() : m_db(working()), m_wasModified(m_db && m_db->isModified()) {
  m_tool.UnlockLayers(1);
  // The unlocking is undone when the plot ends: a drawing only plotted stays unmodified.
  if (m_db && !m_wasModified) m_db->markSaved();
}

PlotLayersUnlocked::~PlotLayersUnlocked() {
  // What changed while the plot ran (a frame's title edited in its dialog) is an edit.
  const bool editedMeanwhile = m_db && m_db->isModified();
  m_tool.UnlockLayers(0);
  if (m_db && !m_wasModified && !editedMeanwhile) m_db->markSaved();
}

int CGroupSwitch::ReadGroups() {
  m_groups.clear();
  m_selectable = 0;
  AcDbDatabase* db = working();
  AcDbDictionary* dict = nullptr;
  if (db && db->getGroupDictionary(dict, AcDb::kForRead) == Acad::eOk) {
    for (const auto& entry : dict->entries()) {
      AcDbObject* o = nullptr;
      if (acdbOpenAcDbObject(o, entry.second, AcDb::kForRead) != Acad::eOk) continue;
      if (auto* g = AcDbGroup::cast(o)) {
        m_groups.push_back(g);
        if (g->isSelectable()) ++m_selectable;
      } else {
        o->close();
      }
    }
    dict->close();
  }
  int& state = groupState();
  if (m_selectable == 0) state = !state;
  else state = (int)m_groups.size() / 2 < m_selectable ? 1 : 0;
  return state;
}

void CGroupSwitch::CloseGroups() {
  for (AcDbGroup* g : m_groups) g->close();
  m_groups.clear();
}

int CGroupSwitch::Toggle() {
  const int state = ReadGroups();
  for (AcDbGroup* g : m_groups) {
    if (g->upgradeOpen() == Acad::eOk) g->setSelectable(!state);
  }
  CloseGroups();
  return !state;
}

int CGroupSwitch::GetState() {
  const int state = ReadGroups();
  CloseGroups();
  return state;
}

namespace linewright {

void cmdShowOnlyPickedLayer() { CLayerTool().ShowOnlyPickedLayer(); }
void cmdHidePickedLayer() { CLayerTool().HidePickedLayer(); }
void cmdShowAllLayers() { CLayerTool().ShowAllLayers(); }
void cmdGroupSwitch() {
  ArxMenuBar::instance().setItemText(kGroupSwitchItem, CGroupSwitch::Caption(CGroupSwitch().Toggle()));
}

}  // namespace linewright
