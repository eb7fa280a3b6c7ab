// The curved-member solver against closed forms (two- and three-hinged arches, a ring under
// pressure and its buckling load, a sloped beam), against the member solver on a fine
// straight-segment model of the same arch, and its interpreter function.
#include <panelaid/ArchSolver.h>
#include <panelaid/BeamSolver.h>
#include <panelaid/Panelaid.h>

#include <exprcalc/Interpreter.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using panelaid::ArchLoad;
using panelaid::ArchShape;
using panelaid::ArchSolver;
using panelaid::ArchSupport;

constexpr double E = 70000, I = 1.0e7;
constexpr double kRigidA = 1.0e7;  // axial shortening negligible: the closed forms ignore it

ArchShape circle(double R, double theta0) {
  ArchShape s;
  s.kind = ArchShape::Kind::Circle;
  s.p[0] = R;
  s.p[1] = theta0;
  return s;
}

// A circular arch of radius R, half central angle α (springing angle 90° - α), under q per
// horizontal projection. Two hinges, bending only: H = ∫M0·y ds / ∫y² ds with the simple-beam
// moment M0 = qR²/2·(sin²α - sin²φ), y = R(cosφ - cosα):
//   H = qR/2·(4s³/3 - 2αs²c + αc - sc²) / (α(1 + 2c²) - 3sc), s = sinα, c = cosα
// (the semicircle gives the textbook 4qR/(3π)). Three hinges: H = M0(crown)/f = q·l²/(8f).
double twoHingedThrust(double q, double R, double alpha) {
  const double s = std::sin(alpha), c = std::cos(alpha);
  return q * R / 2 * (4 * s * s * s / 3 - 2 * alpha * s * s * c + alpha * c - s * c * c) /
         (alpha * (1 + 2 * c * c) - 3 * s * c);
}
double largestMoment(double q, double R, double alpha, double H) {
  double m = 0;
  for (int k = 0; k <= 20000; ++k) {
    const double phi = -alpha + 2 * alpha * k / 20000.0;
    const double s = std::sin(alpha);
    const double M0 = q * R * R / 2 * (s * s - std::sin(phi) * std::sin(phi));
    m = std::max(m, std::fabs(M0 - H * R * (std::cos(phi) - std::cos(alpha))));
  }
  return m;
}

TEST(ArchSolver, CircularArchesUnderUniformLoadMatchTheClosedForms) {
  const double q = 2.0;
  for (double theta0 : {0.0, 15.0, 40.0}) {
    const double R = 3.0, alpha = (90 - theta0) * M_PI / 180;
    const ArchShape sh = circle(R, theta0);
    const std::vector<ArchLoad> load{{ArchLoad::Kind::GravityPlan, q}};
    // Two hinges.
    const auto two = ArchSolver(sh, ArchSupport::TwoHinged, E, I, kRigidA).Solve(load);
    const double H2 = twoHingedThrust(q, R, alpha);
    EXPECT_NEAR(two.thrust, H2, 0.002 * H2) << theta0;
    EXPECT_NEAR(two.maxMoment, largestMoment(q, R, alpha, H2), 0.01 * largestMoment(q, R, alpha, H2)) << theta0;
    EXPECT_NEAR(two.reactionLeft, q * R * std::sin(alpha), 1e-6);
    // Three hinges: statically determinate.
    const double l = 2 * R * std::sin(alpha), f = R * (1 - std::cos(alpha));
    const auto three = ArchSolver(sh, ArchSupport::ThreeHinged, E, I, kRigidA).Solve(load);
    const double H3 = q * l * l / (8 * f);
    EXPECT_NEAR(three.thrust, H3, 1e-4 * H3) << theta0;
    EXPECT_NEAR(three.maxMoment, largestMoment(q, R, alpha, H3), 0.005 * largestMoment(q, R, alpha, H3)) << theta0;
    // Without thrust (one end sliding) the arch carries the simple-beam moment.
    const auto simple = ArchSolver(sh, ArchSupport::Simple, E, I, kRigidA).Solve(load);
    EXPECT_NEAR(simple.thrust, 0, 1e-6);
    EXPECT_NEAR(simple.maxMoment, q * l * l / 8, 1e-3 * q * l * l / 8);
  }
}

TEST(ArchSolver, ParabolicArchUnderPlanLoadCarriesItByThrustAlone) {
  ArchShape sh;
  sh.kind = ArchShape::Kind::Parabola;
  sh.p[0] = 5;  // half span
  sh.p[1] = 2;  // rise
  const double q = 1.5, H = q * 10 * 10 / (8 * 2);
  for (ArchSupport s : {ArchSupport::TwoHinged, ArchSupport::ThreeHinged}) {
    const auto r = ArchSolver(sh, s, E, I, kRigidA).Solve({{ArchLoad::Kind::GravityPlan, q}});
    EXPECT_NEAR(r.thrust, H, 1e-3 * H);
    EXPECT_LT(r.maxMoment, 1e-3 * q * 100 / 8);  // against the simple-beam 18.75 kN·m
    EXPECT_NEAR(r.maxCompression, std::hypot(H, q * 5), 2e-3 * H);  // at the springings
  }
}

// A two-hinged circular arch under uniform pressure p is a ring segment in compression N = pR;
// under a pressure that stays normal to it, it buckles antisymmetrically at
// p_cr = EI(π²/α² - 1)/R³ (Timoshenko & Gere, 7.5).
TEST(ArchSolver, CircularArchUnderPressureIsCompressedAndBucklesAtTheClosedForm) {
  const double R = 4, p = 3, alpha = 60 * M_PI / 180;
  const auto r = ArchSolver(circle(R, 30), ArchSupport::TwoHinged, E, I, kRigidA)
                     .Solve({{ArchLoad::Kind::Normal, p}}, 0, true);
  EXPECT_NEAR(r.maxCompression, p * R, 1e-3 * p * R);
  EXPECT_LT(r.maxMoment, 1e-3 * p * R * R);
  const double pcr = E * I * 1e-9 * (M_PI * M_PI / (alpha * alpha) - 1) / (R * R * R);
  EXPECT_NEAR(r.bucklingFactor, pcr / p, 0.01 * pcr / p);
  // A tie pulled by the same pressure reversed does not buckle.
  const auto t = ArchSolver(circle(R, 30), ArchSupport::TwoHinged, E, I, kRigidA)
                     .Solve({{ArchLoad::Kind::Normal, -p}}, 0, true);
  EXPECT_EQ(t.bucklingFactor, 0);
}

// A pinned column under its own weight q (carried at its foot) buckles at q·L = 18.6·EI/L²
// (Timoshenko & Gere, 2.13): a steep slope under gravity, whose transverse part only bends it.
TEST(ArchSolver, SlopeUnderGravityBucklesAsAColumnUnderItsOwnWeight) {
  ArchShape sh;
  sh.kind = ArchShape::Kind::Slope;
  sh.p[0] = 4;
  sh.p[1] = 60;
  const double g = 2, qa = g * std::sin(M_PI / 3);
  const auto r = ArchSolver(sh, ArchSupport::Simple, E, I, kRigidA).Solve({{ArchLoad::Kind::Gravity, g}}, 0, true);
  const double expected = 18.6 * E * I * 1e-9 / (16 * qa * 4);
  EXPECT_NEAR(r.bucklingFactor, expected, 0.01 * expected);
}

// A single slope of L = 4 m at 30°, lower end pinned, upper end sliding along the member:
// wind w across it gives wL²/8 and 5wL⁴/(384EI); dead load g gives g·cos30°·L²/8 and the
// axial compression g·sin30°·L at the lower end.
TEST(ArchSolver, SingleSlopeIsASimpleBeamAlongItsAxis) {
  ArchShape sh;
  sh.kind = ArchShape::Kind::Slope;
  sh.p[0] = 4;
  sh.p[1] = 30;
  const ArchSolver solver(sh, ArchSupport::Simple, E, I, 1500);
  const auto w = solver.Solve({{ArchLoad::Kind::Normal, 1.2}});
  EXPECT_NEAR(w.maxMoment, 1.2 * 16 / 8, 1e-9);
  EXPECT_NEAR(w.maxDeflection, 5 * 1.2 * std::pow(4000, 4) / (384 * E * I), 1e-6);
  EXPECT_NEAR(w.maxAxial, 0, 1e-9);
  const auto g = solver.Solve({{ArchLoad::Kind::Gravity, 0.8}});
  EXPECT_NEAR(g.maxMoment, 0.8 * std::cos(M_PI / 6) * 16 / 8, 1e-9);
  EXPECT_NEAR(g.maxCompression, 0.8 * 0.5 * 4, 1e-9);
  EXPECT_NEAR(g.reactionLeft + g.reactionRight, 0.8 * 4, 1e-9);
  // A horizontal load (the seismic action) of 1.0 kN/m along the member: across it
  // 1.0 × sin30° = 0.5 kN/m, M = 0.5 × 4²/8 = 1.0 kN·m; along it 1.0 × cos30° = 0.866 kN/m up the
  // slope, all held at the pinned lower end: N = 0.866 × 4 = 3.464 kN, tension.
  const auto h = solver.Solve({{ArchLoad::Kind::Horizontal, 1.0}});
  EXPECT_NEAR(h.maxMoment, 1.0, 1e-9);
  EXPECT_NEAR(h.maxAxial, 4 * std::cos(M_PI / 6), 1e-9);
  EXPECT_NEAR(h.maxCompression, 0, 1e-9);
}

// The same circular arch as 256 straight members in the member solver (each cut in 16 again):
// thrust and moments agree with the arch solver's 96 elements, with the crown hinge too.
TEST(ArchSolver, AgreesWithAFineStraightSegmentModel) {
  const double R = 3, theta0 = 15, q = 2, A = 1500;
  const int segments = 256;
  for (bool crownHinge : {false, true}) {
    CXPoleDataIOInfo model;
    model.poleDirect = 0;
    const double alpha = (90 - theta0) * M_PI / 180;
    for (int k = 0; k <= segments; ++k) {
      const double phi = -alpha + 2 * alpha * k / segments;
      CXPoleDataIOInfo::Node n;
      n.x = R * std::sin(phi);
      n.y = R * (std::cos(phi) - std::cos(alpha));
      n.fixX = n.fixY = (k == 0 || k == segments) ? 1 : 0;
      model.nodes.push_back(n);
      if (k) model.elements.push_back({k - 1, k, crownHinge && k == segments / 2 ? 2 : 0});
    }
    const panelaid::BeamSolver fine(model, E, I, A);
    panelaid::BeamLoad load;
    load.w = -q;
    load.a = model.nodes.front().x;
    load.b = model.nodes.back().x;
    const auto ref = fine.Solve({load});
    const auto r = ArchSolver(circle(R, theta0), crownHinge ? ArchSupport::ThreeHinged : ArchSupport::TwoHinged,
                              E, I, A)
                       .Solve({{ArchLoad::Kind::GravityPlan, q}});
    EXPECT_NEAR(r.thrust, ref.reactionA[0], 2e-3 * r.thrust);
    EXPECT_NEAR(r.maxMoment, ref.maxMoment, 5e-3 * ref.maxMoment);
    EXPECT_NEAR(std::fabs(r.axialAtMaxMoment), std::fabs(ref.axialAtMaxMoment), 0.01 * r.maxAxial);
  }
}

TEST(ArchSolver, InterpreterFunctionAndItsErrors) {
  QZUtil::CXInterpreter in;
  QZUtil::InitMyFEFunction(&in);
  const auto v = [&](const std::string& e) { return in.evaluate(e).number(); };
  // The semicircle of R = 3 under 2 kN/m per plan length: H = 4qR/(3π) = 2.5465 kN.
  EXPECT_NEAR(v("feArch(['circle', 3, 0], 70000, 1e7, 1e7, 0, [['gh', 2]], 'H')"), 8 / M_PI, 5e-3);
  EXPECT_NEAR(v("feArch(['circle', 3, 0], 70000, 1e7, 1e7, 0, [[1.4, [['gh', 2]]]], 'H')"), 1.4 * 8 / M_PI, 7e-3);
  EXPECT_NEAR(v("feArch(['circle', 3, 0], 70000, 1e7, 1e7, 0, [], 'span')"), 6, 1e-9);
  // The last solve is reused only for the very same arguments.
  EXPECT_NE(v("feArch(['circle', 3.000000000001, 0], 70000, 1e7, 1e7, 0, [], 'span')"), 6);
  EXPECT_NEAR(v("feArch(['circle', 3, 0], 70000, 1e7, 1e7, 0, [], 'rise')"), 3, 1e-6);
  EXPECT_NEAR(v("feArch(['gable', 3, 30], 70000, 1e7, 1e7, 0, [], 'arc')"), 6, 1e-9);
  // The governing section of N/A + M/W, and the forces at a position.
  const double S = v("feArch(['slope', 4, 30], 70000, 1e7, 1500, 3, [['g', 0.8]], 'S', 20000)");
  const double SN = v("feArch(['slope', 4, 30], 70000, 1e7, 1500, 3, [['g', 0.8]], 'SN', 20000)");
  const double SM = v("feArch(['slope', 4, 30], 70000, 1e7, 1500, 3, [['g', 0.8]], 'SM', 20000)");
  EXPECT_NEAR(S, std::fabs(SN) * 1e3 / 1500 + std::fabs(SM) * 1e6 / 20000, 1e-9);
  EXPECT_NEAR(v("feArch(['slope', 4, 30], 70000, 1e7, 1500, 3, [['w', 1.2]], 'Mat', 0.5)"), 2.4, 1e-9);
  EXPECT_NEAR(v("feArch(['slope', 4, 30], 70000, 1e7, 1500, 3, [['g', 0.8]], 'Nat', 0)"), -1.6, 1e-9);
  // The forces at the ends of equal pieces: wL²/8 at the middle of four, 3wL²/32 at a quarter.
  in.setFlagEvaluateFunctions(true);
  in.processValue("MS=feArch(['slope', 4, 30], 70000, 1e7, 1500, 3, [['w', 1.2]], 'Mlist', 4)");
  in.processValue("NS=feArch(['slope', 4, 30], 70000, 1e7, 1500, 3, [['g', 0.8]], 'Nlist', 2)");
  EXPECT_EQ(in.value("MS").items().size(), 5u);
  EXPECT_NEAR(v("MS[3]"), 2.4, 1e-9);
  EXPECT_NEAR(v("MS[2]"), 1.2 * 16 * 3 / 32, 1e-9);
  EXPECT_NEAR(v("NS[1]"), -1.6, 1e-9);
  for (const char* bad : {
           "feArch(['circle', -3, 0], 70000, 1e7, 1e7, 0, [], 'M')",    // negative radius
           "feArch(['cone', 3, 0], 70000, 1e7, 1e7, 0, [], 'M')",       // unknown shape
           "feArch(['circle', 3, 0], 70000, 1e7, 1e7, 4, [], 'M')",     // unknown hinge type
           "feArch(['circle', 3, 0], 70000, 0, 1e7, 0, [], 'M')",       // no stiffness
           "feArch(['circle', 3, 0], 70000, 1e7, 1e7, 0, [['x', 1]], 'M')",
           "feArch(['circle', 3, 0], 70000, 1e7, 1e7, 0, [['w', 1, 0.5, 0.2]], 'M')",
           "feArch(['circle', 3, 0], 70000, 1e7, 1e7, 0, [], 'S')",     // S needs W
           "feArch(['circle', 3, 0], 70000, 1e7, 1e7, 0, [], 'Mat', 2)",
           "feArch(['circle', 3, 0], 70000, 1e7, 1e7, 0, [], 'Mlist', 2.5)",
           "feArch(['circle', 3, 0], 70000, 1e7, 1e7, 0, [], 'Q')",
       })
    EXPECT_THROW(in.evaluate(bad), QZUtil::ExprError) << bad;
}

}  // namespace
