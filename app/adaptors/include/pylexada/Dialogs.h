#pragma once
// The modal dialogs that the pane's button items open. The items and the adaptors only know these
// runners: the program installs windows behind them, the tests install scripted answers, and an
// unset runner opens nothing (the item then stays as it was). Each runner answers true when its
// dialog ended with OK, having written its result into the argument.
#include <functional>
#include <string>

class QUNGLayerStructs;
class QUNPole;

namespace pylex::adaptors {

class CAnchorFixModeSelDlg;
class CBeamDivInfo;
class CDlg_BoltLayoutInfo;
class CDlg_CommonBoltLayoutInfo;

// A profile or slide chosen from the library: kind 1 a profile, 0 a slide (sketch); the
// description and the library id. Items show it as "%s(%d)".
struct ProSldSelection {
  int kind = 1;
  std::string desc;
  int id = 0;
  ProSldSelection() = default;
  ProSldSelection(std::string description, int libraryId, int selectionKind)
      : kind(selectionKind), desc(std::move(description)), id(libraryId) {}
  std::string GetDesc() const { return desc; }
  std::string Text() const;  // "%s(%d)"
};

struct DialogRunners {
  // Anchorage and connections.
  std::function<bool(CAnchorFixModeSelDlg&)> anchorMode;
  std::function<bool(CDlg_BoltLayoutInfo&)> boltLayout;
  std::function<bool(CDlg_CommonBoltLayoutInfo&)> freeLayout;
  std::function<bool()> boltParam;  // the anchor parameter picture ("参数示意图")
  // Members, glass and project.
  std::function<bool(int& type)> beamWTRatio;         // section-part type chooser (0 or 1)
  std::function<bool(std::string& text)> projectDesc;  // project description text
  std::function<bool(ProSldSelection&)> proSld;        // library browser in the selection's kind
  std::function<bool(QUNGLayerStructs&)> glassLayers;  // glazing layer-stack editor
  // The model editors write the model into the member; true when they stored it.
  std::function<bool(QUNPole&)> poleModel;
  std::function<bool(const CBeamDivInfo&)> beamModel;
};
DialogRunners& Dialogs();

}  // namespace pylex::adaptors
