// Centre-of-glass U-values checked against a second calculation written here from the equations
// of ISO 15099 alone: gas properties from the standard's linear coefficients (not the shipped
// table), its mixing rules, the vertical-cavity Nusselt correlation, and the heat balance solved
// the other way round (shooting on the heat flow from the inside face outwards, bisection at
// every face) instead of the library's resistance iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <exprcalc/Interpreter.h>
#include <panelaid/GlazingU.h>
#include <panelaid/Panelaid.h>
#include <sketchlib/ADO.h>

namespace {

namespace ref {

constexpr double kSigma = 5.670374e-8;
constexpr double kR = 8314.462;

// ISO 15099 Annex B: conductivity, viscosity and specific heat a + b·T (T in K), molar mass.
struct Gas { double ka, kb, ma, mb, ca, cb, M; };
constexpr Gas kAir{2.873e-3, 7.760e-5, 3.723e-6, 4.940e-8, 1002.7370, 1.2324e-2, 28.97};
constexpr Gas kArgon{2.285e-3, 5.149e-5, 3.379e-6, 6.451e-8, 521.9285, 0, 39.948};

struct Props { double k, mu, cp, rho; };

Props mix(const std::vector<std::pair<Gas, double>>& parts, double T) {
  const std::size_t n = parts.size();
  std::vector<double> k(n), mu(n), cp(n), M(n), x(n), kMono(n), kInt(n);
  double Mmix = 0, cpMolar = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Gas& g = parts[i].first;
    x[i] = parts[i].second;
    k[i] = g.ka + g.kb * T;
    mu[i] = g.ma + g.mb * T;
    cp[i] = g.ca + g.cb * T;
    M[i] = g.M;
    kMono[i] = 3.75 * kR / M[i] * mu[i];
    kInt[i] = k[i] - kMono[i];
    Mmix += x[i] * M[i];
    cpMolar += x[i] * cp[i] * M[i];
  }
  Props p{0, 0, cpMolar / Mmix, 101325 * Mmix / (kR * T)};
  if (n == 1) {
    p.k = k[0];
    p.mu = mu[0];
    return p;
  }
  for (std::size_t i = 0; i < n; ++i) {
    double dMu = 1, dMono = 1, dInt = 1;
    for (std::size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      const double base = 2 * std::sqrt(2.0) * std::sqrt(1 + M[i] / M[j]);
      const double fMu = std::pow(1 + std::sqrt(mu[i] / mu[j]) * std::pow(M[j] / M[i], 0.25), 2) / base;
      const double fK = std::pow(1 + std::sqrt(kMono[i] / kMono[j]) * std::pow(M[i] / M[j], 0.25), 2) / base;
      const double psi = fK * (1 + 2.41 * (M[i] - M[j]) * (M[i] - 0.142 * M[j]) / std::pow(M[i] + M[j], 2));
      dMu += fMu * x[j] / x[i];
      dMono += psi * x[j] / x[i];
      dInt += fK * x[j] / x[i];
    }
    p.mu += mu[i] / dMu;
    p.k += kMono[i] / dMono + kInt[i] / dInt;
  }
  return p;
}

// Vertical cavity.
double nusselt(double Ra, double A) {
  double n1;
  if (Ra <= 1e4) n1 = 1 + 1.7596678e-10 * std::pow(Ra, 2.2984755);
  else if (Ra <= 5e4) n1 = 0.028154 * std::pow(Ra, 0.4134);
  else n1 = 0.0673838 * std::pow(Ra, 1.0 / 3);
  return std::max(n1, 0.242 * std::pow(Ra / A, 0.272));
}

struct Pane { double R, epsOut, epsIn; };
struct Gap { std::vector<std::pair<Gas, double>> gas; double d; };

// Root of a decreasing-or-increasing f on [lo, hi] by bisection.
double bisect(const std::function<double(double)>& f, double lo, double hi) {
  const double flo = f(lo);
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    if ((f(mid) > 0) == (flo > 0)) lo = mid; else hi = mid;
  }
  return (lo + hi) / 2;
}

// Temperatures in K. Panes outside first; gaps between them; vertical glazing.
double uValue(const std::vector<Pane>& panes, const std::vector<Gap>& gaps, double H, double Tin, double Tout,
              double hin, double hout) {
  const auto outerFlux = [&](double q) {
    // Inside face: convection plus radiation to the room at Tin.
    double T = bisect([&](double Ts) { return hin * (Tin - Ts) + panes.back().epsIn * kSigma * (std::pow(Tin, 4) - std::pow(Ts, 4)) - q; },
                      Tout - 80, Tin);
    for (std::size_t p = panes.size(); p-- > 0;) {
      T -= q * panes[p].R;  // the pane's outer face
      if (p == 0) break;
      const Gap& g = gaps[p - 1];
      const double eps = 1 / (1 / panes[p - 1].epsIn + 1 / panes[p].epsOut - 1);
      const double Ta = T;
      T = bisect([&](double Tb) {
            const Props pr = mix(g.gas, (Ta + Tb) / 2);
            const double Ra = pr.rho * pr.rho * std::pow(g.d, 3) * 9.81 * pr.cp * (Ta - Tb) / (pr.mu * pr.k * (Ta + Tb) / 2);
            const double hc = nusselt(Ra, H / g.d) * pr.k / g.d;
            return hc * (Ta - Tb) + eps * kSigma * (std::pow(Ta, 4) - std::pow(Tb, 4)) - q;
          }, Ta - 80, Ta);
    }
    return hout * (T - Tout) + panes.front().epsOut * kSigma * (std::pow(T, 4) - std::pow(Tout, 4));
  };
  const double q = bisect([&](double q) { return outerFlux(q) - q; }, 0, 10 * (Tin - Tout));
  return q / (Tin - Tout);
}

}  // namespace ref

constexpr double kClear = 0.837;

struct GlazingTest : ::testing::Test {
  void SetUp() override {
    auto* db = new CADOEXDatabase();
    ASSERT_TRUE(db->Open(LUMORA_BIN_DIR "/PylexCommonFiles/PylexTem.lib"));
    g_pDataBase = db;
    QZUtil::InitNewFunction(&in);
  }
  void TearDown() override { g_pDataBase = nullptr; }
  // JGJ/T 151-2008 winter condition: 20 °C inside, -20 °C outside, hc 3.6 and 16, vertical.
  double glassU(const std::string& layers, double epsLowE = 0.1) {
    return in.evaluate("glassU(" + layers + ", 0.837, " + std::to_string(epsLowE) + ", 3.6, 16, 90, 1.5, 0.16)").number();
  }
  QZUtil::CXInterpreter in;
};

TEST_F(GlazingTest, AgreesWithTheIndependentCalculation) {
  const double Tin = 293.15, Tout = 253.15, H = 1.5;
  const ref::Gap air12{{{ref::kAir, 1.0}}, 0.012};
  const ref::Gap argon12{{{ref::kArgon, 0.9}, {ref::kAir, 0.1}}, 0.012};
  const ref::Pane clear6{0.006, kClear, kClear}, lowEFace2{0.006, kClear, 0.1}, lowEFace5{0.006, 0.1, kClear};
  struct Case { const char* name; std::string layers; std::vector<ref::Pane> panes; std::vector<ref::Gap> gaps; };
  const Case cases[] = {
      {"6/12A/6", "[[0,'普通玻璃',6],[1,'空气',12,-1,10,1.2925,1.7217,2.407,1.0061],[0,'普通玻璃',6]]",
       {clear6, clear6}, {air12}},
      {"6 low-e/12 Ar 90%/6", "[[0,'LOWE膜在内层',6],[1,'90%氩气',12],[0,'普通玻璃',6]]",
       {lowEFace2, clear6}, {argon12}},
      {"6 low-e/12 Ar 90%/6/12A/6 low-e",
       "[[0,'LOWE膜在内层',6],[1,'90%氩气+10%空气',12],[0,'普通玻璃',6],[1,'空气',12],[0,'LOWE膜在外层',6]]",
       {lowEFace2, clear6, lowEFace5}, {argon12, air12}},
  };
  for (const Case& c : cases) {
    const double expected = ref::uValue(c.panes, c.gaps, H, Tin, Tout, 3.6, 16);
    const double u = glassU(c.layers);
    EXPECT_NEAR(u, expected, 0.03 * expected) << c.name;
    std::printf("%s: U %.3f, independent %.3f\n", c.name, u, expected);
  }
}

// By hand for 6/12A/6: the cavity is below the onset of convection (Nu ~ 1), so
// h_gap ~ 0.0241/0.012 + 4σT³/(2/0.837 - 1) ~ 2.0 + 3.3; outside 16 + 0.837·4σT³ ~ 19.5,
// inside 3.6 + 4.4; U ~ 1 / (1/19.5 + 0.012 + 1/5.3 + 1/8.0) ~ 2.65.
TEST_F(GlazingTest, ClearDoubleGlazingByHand) {
  const double u = glassU("[[0,'普通玻璃',6],[1,'空气',12],[0,'普通玻璃',6]]");
  EXPECT_NEAR(u, 2.65, 0.1);
  // A laminated inner pane adds 1.52 mm of PVB at 0.16 W/(m·K): R + 0.0095, U a little lower.
  const double lam = glassU("[[0,'普通玻璃',6],[1,'空气',12],[0,'普通玻璃',6],[2,'---',1.52],[0,'普通玻璃',6]]");
  EXPECT_NEAR(1 / lam - 1 / u, 0.006 + 0.0095, 0.002);
  // Lying flat, heat flowing upwards, the cavity convects: higher U.
  EXPECT_GT(in.evaluate("glassU([[0,'普通玻璃',6],[1,'空气',12],[0,'普通玻璃',6]], 0.837, 0.1, 3.6, 16, 0, 1.5, 0.16)").number(), u);
  // A roof light gaining heat from outside is heated from above: its cavity only conducts, and
  // it passes less than the same one losing heat upwards (the temperatures swapped).
  const std::string flat = "glassU([[0,'普通玻璃',6],[1,'空气',12],[0,'普通玻璃',6]], 0.837, 0.1, 3.6, 16, 0, 1.5, 0.16";
  EXPECT_LT(in.evaluate(flat + ", -20, 20)").number(), in.evaluate(flat + ", 20, -20)").number() - 0.2);
  EXPECT_THROW(in.evaluate("glassU([[0,'普通玻璃',6]], 0.837, 0.1, 3.6, 16, 200, 1.5, 0.16)"), QZUtil::ExprError);
  // The optional temperatures: the 0 °C outside, h_e 20 condition of the other transcription
  // gives some 7 % more (warmer faces radiate more, the outside film is stiffer).
  const double mild = in.evaluate("glassU([[0,'普通玻璃',6],[1,'空气',12],[0,'普通玻璃',6]], 0.837, 0.1, 3.6, 20, 90, 1.5, 0.16, 20, 0)").number();
  EXPECT_GT(mild, u * 1.04);
  EXPECT_LT(mild, u * 1.10);
}

TEST_F(GlazingTest, GasTableRowsAndMixtures) {
  const QZUtil::GasPropertyTable table = QZUtil::GasPropertyTable::FromDatabase();
  QZUtil::GasProperties p, q, r;
  // Between rows, the mean of the rows at 10 and 20 °C; beyond the table, the two last rows.
  ASSERT_TRUE(table.properties("空气", 15, p));
  EXPECT_NEAR(p.conductivity, (0.02485 + 0.02562) / 2, 1e-9);
  ASSERT_TRUE(table.properties("空气", 30, p));
  EXPECT_NEAR(p.conductivity, 0.02562 + (0.02562 - 0.02485), 1e-9);
  // The molar mass follows from the ideal-gas densities.
  ASSERT_TRUE(table.properties("空气", 10, p));
  EXPECT_NEAR(p.molarMass, 28.97, 0.05);
  ASSERT_TRUE(table.properties("氩气", 0, q));
  EXPECT_NEAR(q.molarMass, 39.95, 0.05);
  // 100 % of a gas is the gas; a mixture lies between its parts, against the reference rules.
  ASSERT_TRUE(table.properties("100%氩气", 0, r));
  EXPECT_DOUBLE_EQ(r.conductivity, q.conductivity);
  ASSERT_TRUE(table.properties("90%氩气", 0, r));
  const ref::Props m = ref::mix({{ref::kArgon, 0.9}, {ref::kAir, 0.1}}, 273.15);
  EXPECT_NEAR(r.conductivity, m.k, 0.01 * m.k);
  EXPECT_NEAR(r.viscosity, m.mu, 0.01 * m.mu);
  EXPECT_NEAR(r.density, m.rho, 0.01 * m.rho);
  EXPECT_NEAR(r.specificHeat, m.cp, 0.01 * m.cp);
  for (const char* bad : {"氦气", "90%氦气", "60%氩气+30%空气", "%氩气", "x%氩气", "150%氩气", ""})
    EXPECT_FALSE(table.properties(bad, 0, r)) << bad;
}

TEST_F(GlazingTest, StacksAndConditionsThatCannotBeComputed) {
  for (const char* bad : {
           "[[1,'空气',12],[0,'普通玻璃',6]]",                               // starts with gas
           "[[0,'普通玻璃',6],[0,'普通玻璃',6]]",                            // glass on glass
           "[[0,'普通玻璃',6],[1,'空气',12],[2,'---',0.76],[0,'普通玻璃',6]]",  // gas on interlayer
           "[[0,'普通玻璃',6],[1,'氦气',12],[0,'普通玻璃',6]]",              // a gas without properties
           "[[0,'普通玻璃',0],[1,'空气',12],[0,'普通玻璃',6]]",              // no thickness
           "[]", "6"})
    EXPECT_THROW(glassU(bad), QZUtil::ExprError) << bad;
  // No temperature difference.
  EXPECT_THROW(in.evaluate("glassU([[0,'普通玻璃',6]], 0.837, 0.1, 3.6, 16, 90, 1.5, 0.16, 10, 10)"), QZUtil::ExprError);
  // A gas the table lacks but the layer describes is computed with the layer's own values.
  EXPECT_NEAR(glassU("[[0,'普通玻璃',6],[1,'干燥空气',12,0,10,1.2925,1.7217,2.407,1.0061],[0,'普通玻璃',6]]"),
              glassU("[[0,'普通玻璃',6],[1,'空气',12],[0,'普通玻璃',6]]"), 0.03);
}

TEST(GlazingNusselt, InclinationBranches) {
  using QZUtil::cavityNusselt;
  EXPECT_DOUBLE_EQ(cavityNusselt(1000, 0, 100), 1.0);     // below the onset, horizontal
  EXPECT_GT(cavityNusselt(1e4, 0, 100), 2.0);            // heated from below
  EXPECT_DOUBLE_EQ(cavityNusselt(1e4, 180, 100), 1.0);   // heated from above: conduction
  const double v = cavityNusselt(2e4, 90, 100), s = cavityNusselt(2e4, 60, 100);
  EXPECT_NEAR(cavityNusselt(2e4, 75, 100), (v + s) / 2, 1e-12);
  EXPECT_NEAR(v, std::max(0.028154 * std::pow(2e4, 0.4134), 0.242 * std::pow(200.0, 0.272)), 1e-9);
  EXPECT_NEAR(cavityNusselt(1e4, 90, 1e6), 1 + 1.7596678e-10 * std::pow(1e4, 2.2984755), 1e-9);
  EXPECT_TRUE(std::isnan(cavityNusselt(-1, 90, 100)));
}

}  // namespace

namespace {

// What the book prints lets a reviewer close the balance by hand: the same heat flow q crosses
// the outside film (h_c,out + h_r,out)(T_1 - T_out), each pane λ(T_2 - T_1)/t, each cavity
// (h_c + h_r)ΔT with h_c = Nu·λ/d, and the inside film; U_g = q/(T_in - T_out).
TEST_F(GlazingTest, StepsCloseTheHeatBalance) {
  const QZUtil::Value s = in.evaluate(
      "glassUSteps([[0,'LOWE膜在内层',6],[1,'90%氩气',12],[0,'普通玻璃',6]], 0.837, 0.1, 3.6, 16, 90, 1.5, 0.16, 20, -20)");
  const auto& v = s.items();
  ASSERT_EQ(v.size(), 6u);
  const double u = v[0].number(), q = v[1].number(), hrOut = v[3].number(), hrIn = v[4].number();
  std::vector<double> T;
  for (const auto& t : v[2].items()) T.push_back(t.number());
  ASSERT_EQ(T.size(), 4u);
  EXPECT_NEAR(u, glassU("[[0,'LOWE膜在内层',6],[1,'90%氩气',12],[0,'普通玻璃',6]]"), 1e-9);
  EXPECT_NEAR(q, u * 40, 1e-9);
  EXPECT_NEAR(q, (16 + hrOut) * (T[0] + 20), 1e-6);
  EXPECT_NEAR(q, 1.0 / 0.006 * (T[1] - T[0]), 1e-6);
  EXPECT_NEAR(q, (3.6 + hrIn) * (20 - T[3]), 1e-6);
  ASSERT_EQ(v[5].items().size(), 1u);
  const auto& c = v[5].items()[0].items();  // [d, T_m, ΔT, λ, Ra, Nu, h_c, h_r, gas]
  EXPECT_EQ(c[0].number(), 12);
  EXPECT_NEAR(c[1].number(), (T[1] + T[2]) / 2, 1e-9);
  EXPECT_NEAR(c[2].number(), T[2] - T[1], 1e-9);
  EXPECT_NEAR(c[6].number(), c[5].number() * c[3].number() / 0.012, 1e-9);
  EXPECT_NEAR(q, (c[6].number() + c[7].number()) * c[2].number(), 1e-6);
  // The low-e face (ε 0.1 against 0.837) holds the cavity's radiation near 0.1 × 4σT_m³ ≈ 0.5.
  EXPECT_GT(c[7].number(), 0.3);
  EXPECT_LT(c[7].number(), 0.7);
  EXPECT_EQ(c[8].text(), "90%氩气");
}

}  // namespace
