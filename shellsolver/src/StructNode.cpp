/*
 * Keeps a node's position, supports and results, and maps its six components to equation numbers.
 * Component c sits at bit 5 - c of a mask, so Dx is 0x20 and Rz is 0x01. Counting and numbering
 * both follow from the active mask and the boundary, so a change to either makes earlier equation
 * numbers stale.
 */
#include "platefem/StructNode.h"

#include <bit>
#include <cmath>
#include <ostream>

int MaskBitCount(unsigned mask) { return std::popcount(mask & 0x3Fu); }

void StructBoundCon::GetValues(math_Vector& out, unsigned first, unsigned last) const {
  // Covers the entries from first up to but not including last; unflagged ones give 0.
  for (unsigned i = 0; first + i < last; ++i) {
    const unsigned e = first + i;
    out(out.Lower() + static_cast<int>(i)) = (IsFlagged(e) && values_[e] != 0.0) ? values_[e] : 0.0;
  }
}

void StructBoundCon::Print(std::ostream& out) const {
  static const char* labels[kEntries] = {"  Dx: ", "  Dy: ", "  Dz: ", "  Rx: ", "  Ry: ", "  Rz: ",
                                         "  Fx: ", "  Fy: ", "  Fz: ", "  Mx: ", "  My: ", "  Mz: "};
  for (unsigned i = 0; i < kEntries; ++i)
    if (IsFlagged(i)) out << labels[i] << values_[i];
}

// Only a component flagged with the value zero is taken out; a nonzero value leaves it free. Dx,
// Dy and Dz held at zero leave 0x07.
unsigned StructBoundCon::FreeMask() const {
  unsigned m = 0x3Fu;
  for (unsigned i = 0; i < 6; ++i)
    if (IsFlagged(i) && values_[i] == 0.0) m &= ~(1u << (5 - i));
  return m;
}

// Results and equation number are not taken from o; assignment resets them too.
StructNode::StructNode(const StructNode& o)
    : x_(o.x_), y_(o.y_), z_(o.z_), boundary_(o.boundary_), activeMask_(o.activeMask_) {}

StructNode& StructNode::operator=(const StructNode& o) {
  if (this != &o) {
    deformation_.Init(0.0);
    stressSum_.Init(0.0);
    stressCount_ = 0;
    firstDof_ = 0;
    x_ = o.x_;
    y_ = o.y_;
    z_ = o.z_;
    boundary_ = o.boundary_;
    activeMask_ = o.activeMask_;
  }
  return *this;
}

double NodeComponents::Norm() const {
  double s = 0.0;
  for (double v : v_) s += v * v;
  return std::sqrt(s);
}

math_Vector NodeComponents::ToVector() const {
  math_Vector r(0, 5, 0.0);
  for (int c = 0; c < 6; ++c) r(c) = v_[static_cast<std::size_t>(c)];
  return r;
}

math_Vector StructNode::GetAveragedStress() const {
  math_Vector s = stressSum_.ToVector();
  // With no contributions the sum is returned undivided, avoiding a division by zero.
  if (stressCount_ != 0) s /= static_cast<double>(stressCount_);
  return s;
}

void StructNode::ClearStress() {
  stressSum_.Init(0.0);
  stressCount_ = 0;
}

void StructNode::TakeDeformation(const math_Vector& u) {
  deformation_.Init(0.0);
  for (int c = 0; c < 6; ++c) {
    const int k = DofIndex(c);
    // A component without an equation keeps the zero set above.
    if (k >= 0) deformation_(c) = u(u.Lower() + k);
  }
}

unsigned StructNode::EffectiveMask() const {
  unsigned m = activeMask_ & 0x3Fu;
  if (boundary_) m &= boundary_->FreeMask();
  return m;
}

int StructNode::DofCount() const { return MaskBitCount(EffectiveMask()); }

int StructNode::DofIndex(int c) const {
  if (c < 0 || c >= 6) return -1;
  const unsigned m = EffectiveMask();
  if (!((m >> (5 - c)) & 1u)) return -1;
  int before = 0;
  for (int k = 0; k <= c; ++k)
    if ((m >> (5 - k)) & 1u) ++before;
  // With mask 0x07 and firstDof_ = 12, Rx, Ry and Rz get 12, 13 and 14.
  return firstDof_ + before - 1;
}
