#pragma once
// The mullion model editor without its window: the shared property items and checks of the
// model editors, the uniform/concentrated switch and the panel figure it builds, the segment
// input, and the longest continuous run OK computes. The window binds its buttons, radio buttons
// and property list to these operations.
#include "pylexedit/ModelEditor.h"

#include <string>
#include <vector>

using CPoleProperty = CModelProperty;

class QUNPole;
class QUNPoleDivInfo;

class CPoleInfoEditDlg;

class CPolePropList : public CMemberPropList {
 public:
  explicit CPolePropList(CPoleInfoEditDlg& dialog);
};

class CPoleInfoEditDlg : public CMemberCanvasEditor {
 public:
  static constexpr const char* kCaption = "立柱支座信息编辑";

  // |text| is the mullion's model text; one the reader rejects leaves the canvas empty (the
  // segment input can still build a model).
  explicit CPoleInfoEditDlg(std::string text);
  // On the mullion's model, as its item opens the dialog.
  explicit CPoleInfoEditDlg(const QUNPoleDivInfo& model);

  // The glass widths left and right of the mullion (m); set before LoadModel.
  void SetPanelWidths(double left, double right) { leftWidth_ = left, rightWidth_ = right; }
  // Puts the model text on the canvas; false (canvas empty) when it cannot be read.
  bool LoadModel();

  static const std::vector<std::string>& DirectionNames();

  // The load-type radio buttons: the uniform model removes the panel figure; the concentrated
  // one builds it with the outermost lines at the member ends.
  void SetUniform();
  void SetConcentrated();
  // The segment input: a fresh chain of elements over the segments (mm); loads and panel objects
  // are discarded.
  void SetSegments(const std::vector<double>& segmentsMm);
  double CalcLength() const { return calcLength_; }
  // After OK: writes the model text and its longest continuous run into the mullion when the text
  // differs from the mullion's byte for byte (another number form or node order counts as a
  // change); whether it did.
  bool ApplyTo(QUNPole& pole) const;
  CPolePropList& PropList() override { return propList_; }

 protected:
  CXPoleDataIOInfo Compose() const override;
  const std::vector<std::string>& LoadDirections() const override { return DirectionNames(); }
  int LoadDirectionIndex(const CGeForce& load) const override { return load.GetDirectionKind() - 1; }
  void SetLoadDirection(CGeForce& load, int index) override { load.SetDirectionKind(index + 1); }
  // The longest continuous run of elements between axial sliding joints.
  void Saved(const CXPoleDataIOInfo& model) override;

 private:
  void BuildPanelFigure(double length);

  CDrawWndBase mullion_;
  double leftWidth_ = 0, rightWidth_ = 0, calcLength_ = 0;
  CPolePropList propList_{*this};
};
