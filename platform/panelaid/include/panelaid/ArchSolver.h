#pragma once
// A plane curved member (circular, elliptic or parabolic arch, a gable of two slopes, a single
// slope) under loads in its plane, modelled by straight frame elements along the curve, with
// the supports of its hinge type; internal forces, reactions, displacements and the in-plane
// elastic buckling factor.
//
// Units: lengths in m; E in N/mm2, I in mm4, A in mm2; loads in kN/m; results in kN, kN·m and
// mm. Positions along the member are fractions of its length from the left support (0) to the
// right one (1).
#include <stdexcept>
#include <string>
#include <vector>

namespace panelaid {

class ArchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArchShape {
  enum class Kind { Circle, Ellipse, Parabola, Gable, Slope };
  Kind kind = Kind::Circle;
  // Circle: R, springing angle θ0 (degrees: the springings lie R·sinθ0 above the centre).
  // Ellipse: semi-axes a (long), b (short), θ0 (eccentric angle of the springings), long axis
  // horizontal (1) or vertical (0). Parabola: half span a, rise c (y = c(1 - x²/a²)).
  // Gable: slope length L, pitch α (degrees); Slope: length L, pitch α.
  double p[4] = {0, 0, 0, 1};
};

enum class ArchSupport {
  TwoHinged = 0,    // both ends pinned
  ThreeHinged = 1,  // both ends pinned, a hinge at the middle of the member
  Fixed = 2,        // both ends fixed
  Simple = 3,       // left end pinned, right end sliding along the chord
};

struct ArchLoad {
  enum class Kind {
    Gravity,     // downward, per length of member
    GravityPlan, // downward, per horizontal projection
    Normal,      // across the member, pressing on its outer (upper) face, per length of member
    Horizontal,  // horizontal, from the left support towards the right, per length of member
  };
  Kind kind = Kind::Gravity;
  double w = 0;
  double from = 0, to = 1;  // part of the member (fractions of its length)
};

struct ArchGeometry {
  double span = 0;    // chord between the supports, m
  double rise = 0;    // highest point of the member above the chord, m
  double length = 0;  // length of the member, m
};

struct ArchResult {
  double maxMoment = 0, momentAt = 0, axialAtMaxMoment = 0;
  double maxShear = 0;
  double maxAxial = 0;         // largest |N|
  double maxCompression = 0;   // largest compression, positive (0 without)
  // The section of the largest |N|/A + |M|/W for a given W (0 when none asked).
  double maxStress = 0, stressAxial = 0, stressMoment = 0, stressAt = 0;
  double thrust = 0;           // horizontal reaction of the left support, positive toward the span
  double reactionLeft = 0, reactionRight = 0;  // vertical reactions, upward positive
  double maxDeflection = 0;    // largest displacement across the member axis, mm
  double bucklingFactor = 0;   // in-plane elastic buckling factor of the loads (0: none)
  // Section forces along the member (N tension positive, M, V), at the element ends.
  std::vector<double> at, N, M;
};

ArchGeometry ArchGeometryOf(const ArchShape& shape);

class ArchSolver {
 public:
  // elements: straight elements along the curve (a multiple of 4 keeps the quarter points
  // and the middle on nodes).
  ArchSolver(const ArchShape& shape, ArchSupport support, double E, double I, double A, int elements = 64);
  // W (mm3) > 0 asks for the governing section of N/A + M/W; buckling asks for the factor.
  ArchResult Solve(const std::vector<ArchLoad>& loads, double W = 0, bool buckling = false) const;
  const ArchGeometry& Geometry() const { return geometry_; }

 private:
  ArchShape shape_;
  ArchSupport support_;
  double EI_, EA_, A_;
  ArchGeometry geometry_;
  std::vector<double> x_, y_, s_;  // nodes and their fraction of the length
};

}  // namespace panelaid
