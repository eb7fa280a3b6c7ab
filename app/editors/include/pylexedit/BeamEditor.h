#pragma once
// The transom model editor without its window. What the kernel reads decides what can be edited:
// the model stores a force type of 0 or 1 only. 0 ("均布") loads the transom uniformly (panel
// weight as a line load, wind over the whole span by 45° lines) and holds no loads or lines; 1
// ("集中力") takes the wind from the panels between the division lines and the listed
// concentrated loads (CTransomLoad). The window binds its buttons, radio buttons and property list
// to these operations.
#include "pylexedit/ModelEditor.h"
#include "pylexedit/TransomModel.h"

#include <string>
#include <vector>

class CDlg_BeamInfoEdit;
class QUNBeamInfo;
class QUNWinBeamDivInfo;

class CBeamPropList : public CMemberPropList {
 public:
  explicit CBeamPropList(CDlg_BeamInfoEdit& dialog);
};

class CDlg_BeamInfoEdit : public CMemberCanvasEditor {
 public:
  static constexpr const char* kCaption = "横梁荷载信息编辑";
  enum LoadType : int { kUniform = 0, kConcentrated = 1 };

  // |text| is the transom's model text; one the reader rejects leaves the canvas empty.
  explicit CDlg_BeamInfoEdit(std::string text);
  // On the transom's model, as its item opens the dialog.
  explicit CDlg_BeamInfoEdit(const QUNWinBeamDivInfo& model);

  // The glass heights below and above the transom (m); set before LoadModel.
  void SetPanelHeights(double down, double up) { down_ = down, up_ = up; }
  // Puts the model text on the canvas; false (canvas empty) when it cannot be read.
  bool LoadModel();
  CDrawWndBaseH& Canvas() { return transom_; }
  const CDrawWndBaseH& Canvas() const { return transom_; }

  static const std::vector<std::string>& LoadTypeNames();   // "均布", "集中力"
  static const std::vector<std::string>& DirectionNames();  // "竖向", "水平（垂直于幕墙面）"

  int GetLoadType() const { return transom_.GetLoadType(); }
  // Uniform loading keeps the supports and elements only: the text of a uniform model has no
  // place for loads, so they go with the panel figure. Concentrated loading starts from the
  // outermost division lines at both ends on both sides, with the symmetric switch on.
  void SetLoadType(int type);
  // The add-load tool, in concentrated loading only.
  bool CanAddLoad() const { return GetLoadType() == kConcentrated; }
  void BeginAddLoad();
  CBeamPropList& PropList() override { return propList_; }
  // After OK: writes the model text into the transom when it differs from the transom's byte for
  // byte (another number form or node order counts as a change); whether it did.
  bool ApplyTo(QUNBeamInfo& beam) const;

 protected:
  CXPoleDataIOInfo Compose() const override;
  const std::vector<std::string>& LoadDirections() const override { return DirectionNames(); }
  int LoadDirectionIndex(const CGeForce& load) const override;
  void SetLoadDirection(CGeForce& load, int index) override;

 private:
  CTransomCanvas transom_;
  double down_ = 1, up_ = 1;
  CBeamPropList propList_{*this};
};
