#pragma once
// Node and boundary records of the finite-element model.
// Component order: Dx, Dy, Dz, Rx, Ry, Rz; boundary entries 0-5 prescribed displacements and
// rotations, 6-11 nodal forces and moments Fx, Fy, Fz, Mx, My, Mz.
#include <numkit/numkit.h>

#include <array>
#include <iosfwd>

class StructBoundCon {
 public:
  StructBoundCon() = default;
  virtual ~StructBoundCon() = default;
  StructBoundCon(const StructBoundCon&) = default;
  StructBoundCon& operator=(const StructBoundCon&) = default;

  // out[i] = values[first + i] for first + i < last when that entry is flagged and non-zero,
  // else 0.
  virtual void GetValues(math_Vector& out, unsigned first, unsigned last) const;
  virtual void Print(std::ostream& out) const;

  void SetEntry(unsigned i, double value) {
    flags_ |= 1u << i;
    values_[i] = value;
  }
  bool IsFlagged(unsigned i) const { return i < kEntries && (flags_ >> i) & 1u; }
  double Value(unsigned i) const { return i < kEntries ? values_[i] : 0.0; }
  unsigned EntryCount() const { return kEntries; }
  // Six-bit free mask: bit (5 - i) cleared for every entry i of 0..5 fixed with exactly 0.0.
  unsigned FreeMask() const;

 private:
  static constexpr unsigned kEntries = 12;
  unsigned flags_ = 0;
  double values_[kEntries] = {};
};

// The six components a node holds (Dx..Rz, or the six stresses), indexed from 0. A plain array:
// a model of 300 x 300 elements has 90,000 nodes, and a math_Vector carries a 4 KiB buffer.
class NodeComponents {
 public:
  double& operator()(int i) { return v_[static_cast<std::size_t>(i)]; }
  double operator()(int i) const { return v_[static_cast<std::size_t>(i)]; }
  int Lower() const { return 0; }
  int Upper() const { return 5; }
  int Length() const { return 6; }
  void Init(double value) { v_.fill(value); }
  double Norm() const;
  math_Vector ToVector() const;
  const double* data() const { return v_.data(); }

 private:
  std::array<double, 6> v_{};
};

class StructNode {
 public:
  StructNode() = default;
  virtual ~StructNode() = default;
  // A copy takes coordinates, boundary link and active mask; its results start at zero.
  StructNode(const StructNode& o);
  StructNode& operator=(const StructNode& o);

  math_Vector GetDeformation() const { return deformation_.ToVector(); }
  NodeComponents& Deformation() { return deformation_; }
  const NodeComponents& Deformation() const { return deformation_; }
  math_Vector GetAveragedStress() const;
  NodeComponents& StressSum() { return stressSum_; }
  int& StressCount() { return stressCount_; }
  void ClearStress();
  // Deformation from a global dof vector; components without dof become zero.
  void TakeDeformation(const math_Vector& u);

  double x() const { return x_; }
  double y() const { return y_; }
  double z() const { return z_; }
  void SetCoordinates(double x, double y, double z) {
    x_ = x;
    y_ = y;
    z_ = z;
  }
  void SetBoundaryCondition(StructBoundCon* b) { boundary_ = b; }
  StructBoundCon* GetBoundaryCondition() const { return boundary_; }
  bool HasBoundaryCondition() const { return boundary_ != nullptr; }

  unsigned& ActiveMask() { return activeMask_; }
  unsigned EffectiveMask() const;
  int& FirstDof() { return firstDof_; }
  int FirstDof() const { return firstDof_; }
  // Global equation of component c, -1 when it has none.
  int DofIndex(int c) const;
  int DofCount() const;

 private:
  NodeComponents deformation_;
  NodeComponents stressSum_;
  int stressCount_ = 0;
  int firstDof_ = 0;
  double x_ = 0.0, y_ = 0.0, z_ = 0.0;
  StructBoundCon* boundary_ = nullptr;
  unsigned activeMask_ = 0;
};

// Number of set bits of a dof mask.
int MaskBitCount(unsigned mask);
