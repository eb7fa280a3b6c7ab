// Switches on the drawing's layers (show one, hide one, show all, unlock for a plot and lock
// again) and on its groups (all selectable or none, by what most of them are).
#pragma once

#include <vector>

#include "arx/AcDb.h"

class CLayerTool {
public:
  virtual ~CLayerTool() = default;

  static AcDbObjectId PickEntity(const char* prompt);
  void ShowOnlyPickedLayer();
  void HidePickedLayer();
  void ShowAllLayers();
  // Non-zero unlocks every locked layer and remembers it; zero locks the remembered ones again.
  void UnlockLayers(int unlock);

private:
  AcDbObjectIdArray m_unlocked;
};

// The plot commands' layers: every locked layer unlocked for the time of a plot and locked
// again when it ends, however it ends.
class PlotLayersUnlocked {
public:
  PlotLayersUnlocked();
  ~PlotLayersUnlocked();
  PlotLayersUnlocked(const PlotLayersUnlocked&) = delete;
  PlotLayersUnlocked& operator=(const PlotLayersUnlocked&) = delete;

private:
  CLayerTool m_tool;
  AcDbDatabase* m_db;
  bool m_wasModified;
};

class CGroupSwitch {
public:
  virtual ~CGroupSwitch() = default;

  // Makes every group selectable when they counted as not, and the other way; the new state.
  int Toggle();
  // 1 when the groups count as selectable, without changing any.
  int GetState();

  static const char* Caption(int state) { return state ? "组状态(&G):开" : "组状态(&G):关"; }

private:
  int ReadGroups();
  void CloseGroups();
  int m_selectable = 0;
  std::vector<AcDbGroup*> m_groups;
};

namespace linewright {
void cmdShowOnlyPickedLayer();
void cmdHidePickedLayer();
void cmdShowAllLayers();
// GROUPSWITCH: toggles the groups and shows the new state in the menu item's caption.
void cmdGroupSwitch();
// The menu item's caption from the groups' state when the menu is built.
}  // namespace linewright
