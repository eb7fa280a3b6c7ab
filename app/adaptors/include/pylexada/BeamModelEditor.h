#pragma once
// The transom's calculation model without a window: supports and elements along x, the load type
// the model stores, the concentrated loads of its force list and its panel division lines, edited
// on a copy of the model text under the editor's rules.
//
// What the kernel reads decides what can be edited. The model stores a force type of 0 or 1 only:
// 0 loads the transom uniformly (panel weight as a line load, wind over the whole span by 45°
// lines) and holds no loads or lines; 1 takes the wind from the panels between the division lines
// and the listed concentrated loads, flag 1 vertical (panel weight through the setting blocks)
// and flag 0 horizontal (with the wind). The lines' flag is the panel side: 1 above, 0 below.
#include <pylexada/MemberModelEditor.h>

class QUNBeamInfo;
class QUNWinBeamDivInfo;

namespace pylex::adaptors {

class CDlg_BeamInfoEdit : public CMemberModelEditor {
 public:
  static constexpr const char* kCaption = "横梁荷载信息编辑";
  enum LoadType : int { kUniform = 0, kConcentrated = 1 };
  enum Direction : int { kHorizontal = 0, kVertical = 1 };
  enum Side : int { kBelow = 0, kAbove = 1 };

  explicit CDlg_BeamInfoEdit(const QUNWinBeamDivInfo& model);
  static const std::vector<std::string>& LoadTypeNames();   // "均布", "集中力"
  static const std::vector<std::string>& DirectionNames();  // by flag: "水平", "竖向"
  static const std::vector<std::string>& SideNames();       // by flag: "下侧", "上侧"
  // The end conditions the member solver computes.
  std::vector<std::string> ElementChoices() const override;

  int GetLoadType() const { return model_.forceType; }
  // Uniform loading keeps the supports and elements only; concentrated loading starts from the
  // outermost division lines at both ends on both sides.
  bool SetLoadType(int type);

  // Supports: a new one at 0 < x < L held across, splitting the element it falls in; an inner
  // support between exactly two elements can be removed, joining them.
  bool AddSupport(double x);
  bool CanDeleteSupport(int node) const;
  bool DeleteSupport(int node);

  // Concentrated loads (force-list lines), only under concentrated loading: a new one is 1 kN
  // vertical at mid-span. 0 <= x <= L; the value is not 0.
  bool AddLoad();
  bool DeleteLoad(int load);
  bool SetLoadPosition(int load, double x);
  bool SetLoadValue(int load, double value);
  bool SetLoadDirection(int load, int flag);

  // Division lines: an outermost line stays beyond its own end (-10 <= x <= 0 or L <= x <= L + 10),
  // an inner one inside the span; new inner lines start at mid-span.
  bool SetBorderPosition(int line, double x);
  bool AddBoard(int side);
  bool DeleteBoard(int line);
  bool SetBoardPosition(int line, double x);
  bool SetBoardSide(int line, int side);

  // Why the beam calculation cannot take the model (no elements, a mechanism such as a member
  // pinned at one node only), or "" when it can; OK writes only a model it accepts.
  std::string Check() const;
  // Writes the model into the transom when its text differs; whether it did. A model without
  // elements is never written.
  bool ApplyTo(QUNBeamInfo& beam) const;

 protected:
  bool KindAllowed(int kind) const override;
};

}  // namespace pylex::adaptors
