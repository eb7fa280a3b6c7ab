#pragma once
// A plane beam solver on the member model text (see <iobase/PoleDataIOInfo.h>): straight
// prismatic members with supports and springs, end releases, transverse and axial loads.
//
// Units: model lengths in m; E in N/mm2, I in mm4, A in mm2; loads in kN, kN/m, kN/m2.
// Results: moments in kN·m, forces and reactions in kN, deflections in mm, positions in m.
//
// Every load on an element is scaled by the element's load factor (the model's element factor).
// Element kinds: 0 rigid ends; 1 hinge at the start; 2 hinge at the end; 3 hinges at both
// ends; 5 a splice (sleeve) at the start: neither moment nor axial force passes there, so the
// element hangs from its end node and the support at its start carries nothing along it.
// Nodes used by no element (the reference line of the transom models) take no part.
#include <stdexcept>
#include <string>
#include <vector>

#include <iobase/PoleDataIOInfo.h>

namespace panelaid {

// A failure of the solver (bad model, bad load, a mechanism), with a message for the book.
class BeamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One load term, in the member's axis coordinate s (m from node 0 along x for a horizontal
// member, along y for a vertical one). Transverse loads act across the member in +x (vertical
// member) or +y (horizontal member); axial loads along +s.
struct BeamLoad {
  enum class Kind { Transverse, Axial };
  Kind kind = Kind::Transverse;
  // Distributed between a and b: intensity rising linearly from 0 at a to w at a + c, w up to
  // b - c, falling to 0 at b (c = 0: uniform). A point load when a == b (w in kN).
  double w = 0, a = 0, b = 0, c = 0;
  bool point() const { return a == b; }
};

struct BeamSpring {
  int node = 0;
  int dof = 0;  // 0: x, 1: y, 2: rotation
  double k = 0; // kN/m or kN·m/rad
};

struct BeamResult {
  double maxMoment = 0;      // largest |M|
  double momentAt = 0;       // s of that section
  double axialAtMaxMoment = 0;
  double maxShear = 0;
  double maxAxial = 0;       // largest |N|
  double maxDeflection = 0;  // largest |transverse displacement|, mm
  // The span with the largest deflection-to-length ratio: its deflection (mm) and its
  // length (mm) for the limit, a cantilever counted twice its length.
  double spanDeflection = 0;
  double spanLength = 0;
  // The whole transverse load as applied (kN): distributed and point loads, each scaled by the
  // load factor of the element it lies on.
  double transverseTotal = 0;
  // Per model node (zero for free nodes): transverse and axial reactions, kN; moments kN·m.
  std::vector<double> reactionT, reactionA, reactionM;
};

// The components of a model's concentrated load across the member (along the solver's
// transverse direction) and along it, in kN. Every element lies on the member axis, so the local
// axes are the member's: local X along the axis, local Y turned +90 degrees from it.
void LoadComponents(const CXPoleDataIOInfo& model, const CXPoleDataIOInfo::Load& load, double& transverse,
                    double& axial);

// Why the solver cannot calculate a model, or "" when it can: no element, an element kind it has
// no case for, a mechanism (found under a load across and along the whole member).
std::string CheckBeamModel(const CXPoleDataIOInfo& model);

class BeamSolver {
 public:
  // Throws BeamError when the model holds no element or is not a member the solver handles.
  BeamSolver(const CXPoleDataIOInfo& model, double E, double I, double A);
  BeamResult Solve(const std::vector<BeamLoad>& loads, const std::vector<BeamSpring>& springs = {}) const;
  // Axis coordinate of a model node.
  double Axis(int node) const;

 private:
  CXPoleDataIOInfo model_;
  double EI_, EA_;
};

}  // namespace panelaid
