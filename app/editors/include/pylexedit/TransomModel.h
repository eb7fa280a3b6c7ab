#pragma once
// The transom's loads and canvas. A transom's concentrated loads are the lines of its model's
// force list: flag 1 vertical (the panel weight handed over by the setting blocks, positive
// downward) and flag 0 horizontal (normal to the wall, added to the wind). The first lies in the
// drawing plane and is drawn as an arrow pointing down onto the axis; the second acts out of the
// plane and is drawn as a circle with a cross at its point. A line of value 0 is a placeholder the
// model generators write and the calculation ignores: it is kept, but neither drawn nor picked.
#include "pylexedit/MemberCanvas.h"

class CTransomLoad : public CGeForce {
  CX_DECLARE_RTTI(CTransomLoad, CGeForce)

 public:
  enum Flag : int { kHorizontal = 0, kVertical = 1 };
  CTransomLoad(int flag, double position, double value, double length);

  void Draw(CWndGraph& g) const override;
  bool HitTest(CGePoint p, const CWndGraph& g) const override;
  int GetFlag() const { return flag_; }
  void SetFlag(int flag) { flag_ = flag; }
  bool IsPlaceholder() const { return GetValue() == 0; }

 private:
  // The tail of the vertical arrow (its head is on the axis), in the view's pixels made world.
  CGePoint Tail(const CWndGraph& g) const;
  int flag_;
};

// The transom's canvas: its add-load tool places a vertical 1 kN load, whichever side of the axis
// is clicked.
class CTransomCanvas : public CDrawWndBaseH {
 protected:
  CGeForce* NewLoad(double along, double sign, double height) const override;
};
