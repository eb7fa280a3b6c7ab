// The shipped templates of the arched and sloped mullions: worked examples checked by hand, one
// passing and one failing per family, and every symbol expanding in every state of its owner.
#include "KernelTestKit.h"

#include <bowframe/ArchInfo.h>

#include <calccore/QUNLoadInfo.h>

#include <cmath>
#include <regex>

namespace {

class ArchTemplates : public CheckPointFixture {
 protected:
  void SetUp() override {
    CheckPointFixture::SetUp();
    if (HasFatalFailure()) return;
    // The worked examples read the shipped templates and tables, not a test database.
    ASSERT_TRUE(UseShippedTemplates());
    // A check point takes the code constants from the database when it is made.
    project = std::make_unique<QUNWallContext>("工程");
    check = new QUNWallCheck(new QUNWallStruct(project.get(), "幕墙"), "点");
  }
  // The result text of each step, captions included.
  static std::vector<std::string> Steps(QUNInfoBase* o) {
    QUNStringArray texts;
    QUNIntArray indices;
    o->GetResultText(texts, indices, 1, 1);
    std::vector<std::string> steps;
    for (int i = 0; i < texts.length(); ++i) {
      if (indices[i] == -1) steps.emplace_back();
      steps.back() += texts[i];
    }
    return steps;
  }
  // The number the pattern's group catches in the text; NaN when it is not there.
  static double Number(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) return NAN;
    return std::stod(m[1]);
  }
  static void Section(QUNInfoBase* o, double area, double iz, double wz) {
    auto* p = dynamic_cast<QUNProfileBaseSt*>(o->GetProfileBase());
    p->SetArea(area);
    p->SetIz(iz);
    p->SetWz1(wz);
    p->SetWz2(wz);
  }
};

// A three-hinged circular arch: R = 3 m, springing angle 15° (half central angle α = 75°): span
// l = 2·3·cos15° = 5.796 m, rise f = 3·(1 - sin15°) = 2.224 m; tributary width B = 1.2 m;
// section A = 1200 mm², I = 3.0e6 mm⁴, W = 40 000 mm³; 6063-T5, f = 85.5 N/mm² (JGJ 102-2003 表5.2.2).
// Work condition 1, dead load G = 0.75 kN/m² and wind W = 1.4 kN/m² on all three zones:
// g = 0.9 kN/m down along the arch, p = 1.68 kN/m normal to it.
// By hand, the arch being statically determinate:
//  - the pressure is carried by pure compression N = pR = 5.04 kN, with the springing reactions
//    along the tangent: H_p = pR·cosα = 1.304 kN, V_p = pR·sinα = 4.868 kN;
//  - the dead load: V_g = gRα = 3.534 kN, crown moment of the simple beam
//    M0 = gR²(α·sinα - 1 + cosα) = 4.238 kN·m, H_g = M0/f = 1.906 kN;
//  - H = 3.210 kN, V = 8.403 kN; M(φ) = V_g·R(sinφ + sinα) - gR²(sinφ(φ + α) + cosφ - cosα)
//    - H_g·R(cosφ - cosα), N(φ) = pR + H_g·cosφ - (V_g - gR(φ + α))·sinφ;
//  - at the crown hinge M = 0 and N = pR + H_g = 6.946 kN;
//  - the largest M is 0.482 kN·m, and N/A + M/(γW) is largest at φ = -53°: N = 8.19 kN,
//    M = 0.482 kN·m, σ = 8190/1200 + 0.482e6/(1.05·40 000) = 18.3 N/mm² ≤ 85.5: passes.
// With G = 3.0 kN/m² and W = 15 000 mm³: σ = 17.55e3/1200 + 1.928e6/(1.05·15 000) = 137.1 > 85.5.
struct ArchByHand {
  double H, V, Mmax, sigma;
};
ArchByHand ThreeHingedArch(double R, double alpha, double g, double p, double A, double W) {
  const double Vg = g * R * alpha, f = R * (1 - std::cos(alpha));
  const double Hg = g * R * R * (alpha * std::sin(alpha) - 1 + std::cos(alpha)) / f;
  ArchByHand r{p * R * std::cos(alpha) + Hg, p * R * std::sin(alpha) + Vg, 0, 0};
  for (int k = 0; k <= 20000; ++k) {
    const double phi = -alpha + alpha * k / 20000;
    const double M = Vg * R * (std::sin(phi) + std::sin(alpha)) -
                     g * R * R * (std::sin(phi) * (phi + alpha) + std::cos(phi) - std::cos(alpha)) -
                     Hg * R * (std::cos(phi) - std::cos(alpha));
    const double N = p * R + Hg * std::cos(phi) - (Vg - g * R * (phi + alpha)) * std::sin(phi);
    r.Mmax = std::max(r.Mmax, std::fabs(M));
    r.sigma = std::max(r.sigma, N * 1e3 / A + std::fabs(M) * 1e6 / (1.05 * W));
  }
  return r;
}

TEST_F(ArchTemplates, ThreeHingedCircularArchWorkedExample) {
  project->SetEquakeAmax(0);  // the figures by hand are of the dead load and the wind
  auto* arch = new QUNArchInfo(check);
  arch->SetType(1);
  arch->SetLeftWidth(1.2);
  arch->SetRightWidth(1.2);
  Section(arch, 12, 300, 40);
  QUNArchLoadMap loads = arch->GetLoads();
  for (const char* k : {"W1", "W2", "W3"}) loads.ChangeFromKey(k) = 1.4;
  for (const char* k : {"Wk1", "Wk2", "Wk3"}) loads.ChangeFromKey(k) = 1.0;
  arch->SetLoads(loads);
  const double alpha = 75 * M_PI / 180;
  const ArchByHand pass = ThreeHingedArch(3, alpha, 0.75 * 1.2, 1.4 * 1.2, 1200, 40000);
  EXPECT_NEAR(pass.H, 3.210, 1e-3);
  EXPECT_NEAR(pass.sigma, 18.29, 0.01);
  std::vector<std::string> steps = Steps(arch);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_NE(steps[0].find("跨度 l = 2R·cosθ0 = 2×3.000×cos15° = 5.796 m"), std::string::npos) << steps[0];
  EXPECT_NE(steps[0].find("矢高 f = R·(1 - sinθ0) = 3.000×(1 - sin15°) = 2.224 m"), std::string::npos);
  EXPECT_NE(steps[0].find("三铰拱"), std::string::npos);
  EXPECT_NE(steps[0].find("f = 85.5 N/mm^2，E = 70000 N/mm^2"), std::string::npos) << steps[0];
  const std::string& wc1 = steps[1];
  EXPECT_NEAR(Number(wc1, "水平反力 H = ([-0-9.]+) kN"), pass.H, 0.002) << wc1;
  EXPECT_NEAR(Number(wc1, "RA = ([-0-9.]+) kN"), pass.V, 0.002);
  EXPECT_NEAR(Number(wc1, "最大弯矩 M = ([-0-9.]+) kN"), pass.Mmax, 0.005 * pass.Mmax);
  EXPECT_NEAR(Number(wc1, "σ = N/A \\+ M/\\(γ·W\\) = [^\\n]* = ([0-9.]+) N/mm\\^2"), pass.sigma, 0.005 * pass.sigma);
  // The table of the eight pieces: at the crown hinge N = -(pR + H_g) = -6.946 kN and M = 0.
  EXPECT_NEAR(Number(wc1, "\\|4\\|3\\.927\\|(-?[0-9.]+)\\|"), -(1.68 * 3 + (pass.H - 1.68 * 3 * std::cos(alpha))), 0.005);
  EXPECT_NE(wc1.find("|4|3.927|-6.945|0.000|"), std::string::npos) << wc1;
  EXPECT_NE(wc1.find("≤ f = 85.5 N/mm^2，强度满足要求"), std::string::npos) << wc1;
  EXPECT_NE(wc1.find("平面内稳定满足要求"), std::string::npos) << wc1;
  EXPECT_NE(wc1.find("挠度满足要求"), std::string::npos) << wc1;
  EXPECT_NE(steps[2].find("圆弧拱强度与稳定满足要求"), std::string::npos) << steps[2];
  EXPECT_EQ(arch->GetStrengthOK(), "满足");
  EXPECT_EQ(arch->GetDispOK(), "满足");

  loads.ChangeFromKey("G") = 3.0;
  arch->SetLoads(loads);
  Section(arch, 12, 300, 15);
  const ArchByHand fail = ThreeHingedArch(3, alpha, 3.0 * 1.2, 1.4 * 1.2, 1200, 15000);
  EXPECT_NEAR(fail.sigma, 137.07, 0.01);
  steps = Steps(arch);
  EXPECT_NEAR(Number(steps[1], "σ = N/A \\+ M/\\(γ·W\\) = [^\\n]* = ([0-9.]+) N/mm\\^2"), fail.sigma, 0.005 * fail.sigma);
  EXPECT_NE(steps[1].find("> f = 85.5 N/mm^2，强度不满足要求"), std::string::npos) << steps[1];
  // A failed stability check shows what failed: the stress against f, λ against its limit, φ.
  EXPECT_TRUE(std::regex_search(steps[1], std::regex("[0-9.]+ N/mm\\^2 > f = 85\\.5 N/mm\\^2，λ = [0-9.]+ (≤|>) "
                                                     "\\[λ\\] = 150（φ = [0-9.]+），平面内稳定不满足要求")))
      << steps[1];
  EXPECT_EQ(arch->GetStrengthOK(), "不满足");
}

// A single slope, L = 4 m at 30°, lower end pinned, upper end sliding along it; B = 1.0 m;
// A = 1000 mm², I = 4.0e6 mm⁴, W = 60 000 mm³. Work condition 1 (G = 0.75, W1 = 1.4 kN/m²):
// across the member q = 1.4 + 0.75·cos30° = 2.0495 kN/m, M = qL²/8 = 4.099 kN·m; along it
// 0.75·sin30° = 0.375 kN/m, carried at the lower end: N(x) = 0.375·(4 - x) kN. σ(x) =
// N/A + M(x)/(γW) is largest near mid-span: 0.76 + 65.07 = 65.8 N/mm² ≤ 85.5: passes.
// Deflection with the characteristic loads: qk = 1.0 + 0.5·cos30° = 1.4330 kN/m,
// df = 5·qk·L⁴/(384EI) = 5 × 1.4330 × 4000⁴/(384 × 70 000 × 4.0e6) = 17.06 mm ≤ min(4000/180, 20)
// = 20 mm. With W = 30 000 mm³: σ = 0.76 + 130.1 = 130.9 N/mm² > 85.5: fails.
// With the earthquake (α_max 0.16): qEk = 5.0 × 0.16 × Gk·B = 5.0 × 0.16 × 0.5 × 1.0 = 0.40 kN/m,
// horizontal in the member's plane; design 0.5 × 1.3 × 0.40 = 0.26 kN/m, of which 0.26·sin30° =
// 0.13 kN/m across the member (q = 2.1795, M = 4.359 kN·m) and 0.26·cos30° = 0.225 kN/m up it,
// against the dead load's 0.375 down it: N(x) = 0.150·(4 - x) kN. W = 60 000: σ = 69.5 N/mm².
// W = 47 000 mm³ passed without it (83.8 N/mm²) and fails with it (88.6 > 85.5).
double SlopeSigma(double W, double qE = 0) {
  const double q = 1.4 + 0.75 * std::cos(M_PI / 6) + qE * std::sin(M_PI / 6);
  const double n = 0.375 - qE * std::cos(M_PI / 6);
  double s = 0;
  for (int k = 0; k <= 40000; ++k) {
    const double x = 4.0 * k / 40000;
    s = std::max(s, std::fabs(n * (4 - x)) * 1e3 / 1000 + q * x * (4 - x) / 2 * 1e6 / (1.05 * W));
  }
  return s;
}

TEST_F(ArchTemplates, SingleSlopeWorkedExample) {
  project->SetEquakeAmax(0);
  auto* slope = new QUNSingleSlopeInfo(check);
  slope->SetLength(4);
  slope->SetAngle(30);
  slope->PreProcessInfo();
  Section(slope, 10, 400, 60);
  EXPECT_NEAR(SlopeSigma(60000), 65.8, 0.05);
  std::vector<std::string> steps = Steps(slope);
  ASSERT_EQ(steps.size(), 4u);
  const std::string& wc1 = steps[1];
  EXPECT_NEAR(Number(wc1, "最大弯矩 M = ([-0-9.]+) kN"), 4.099, 0.001) << wc1;
  EXPECT_NEAR(Number(wc1, "σ = N/A \\+ M/\\(γ·W\\) = [^\\n]* = ([0-9.]+) N/mm\\^2"), SlopeSigma(60000), 0.01);
  const double df = 5 * (1.0 + 0.5 * std::cos(M_PI / 6)) * std::pow(4000, 4) / (384 * 70000 * 4.0e6);
  EXPECT_NEAR(df, 17.06, 0.01);
  EXPECT_NEAR(Number(wc1, "最大位移 df = ([0-9.]+) mm"), df, 0.01);
  EXPECT_NE(wc1.find("限值 df,lim = min(l/180, 20) = min(4000/180, 20) = 20.00 mm"), std::string::npos) << wc1;
  EXPECT_NE(steps[3].find("单坡面构件强度与稳定满足要求；挠度满足要求"), std::string::npos) << steps[3];
  EXPECT_EQ(slope->GetStrengthOK(), "满足");
  EXPECT_EQ(slope->GetDispOK(), "满足");

  Section(slope, 10, 400, 30);
  steps = Steps(slope);
  EXPECT_NEAR(SlopeSigma(30000), 130.9, 0.05);
  EXPECT_NEAR(Number(steps[1], "σ = N/A \\+ M/\\(γ·W\\) = [^\\n]* = ([0-9.]+) N/mm\\^2"), SlopeSigma(30000), 0.01);
  EXPECT_NE(steps[1].find("强度不满足要求"), std::string::npos);
  EXPECT_EQ(slope->GetStrengthOK(), "不满足");
  EXPECT_EQ(slope->GetDispOK(), "满足");

  // α_max = 0.16: the horizontal seismic action joins the first work condition.
  project->SetEquakeAmax(0.16);
  Section(slope, 10, 400, 60);
  steps = Steps(slope);
  EXPECT_NEAR(SlopeSigma(60000, 0.26), 69.5, 0.05);
  EXPECT_NE(steps[1].find("qEk = βE·αmax·Gk·B = 5×0.16×0.5×1.000 = 0.400 kN/m，设计值 ψE·γE·qEk = 0.5×1.3×0.400 = 0.260 kN/m"),
            std::string::npos)
      << steps[1];
  EXPECT_NEAR(Number(steps[1], "最大弯矩 M = ([-0-9.]+) kN"), 4.359, 0.001) << steps[1];
  EXPECT_NEAR(Number(steps[1], "σ = N/A \\+ M/\\(γ·W\\) = [^\\n]* = ([0-9.]+) N/mm\\^2"), SlopeSigma(60000, 0.26), 0.01);
  // The deflection keeps the characteristic dead load and wind (JGJ 102-2003 5.4.4).
  EXPECT_NEAR(Number(steps[1], "最大位移 df = ([0-9.]+) mm"), df, 0.01);
  EXPECT_NEAR(SlopeSigma(47000), 83.8, 0.05);
  EXPECT_NEAR(SlopeSigma(47000, 0.26), 88.6, 0.05);
  project->SetEquakeAmax(0);
  Section(slope, 10, 400, 47);
  steps = Steps(slope);
  EXPECT_EQ(slope->GetStrengthOK(), "满足");
  project->SetEquakeAmax(0.16);
  Section(slope, 10, 400, 47);
  steps = Steps(slope);
  EXPECT_NEAR(Number(steps[1], "σ = N/A \\+ M/\\(γ·W\\) = [^\\n]* = ([0-9.]+) N/mm\\^2"), SlopeSigma(47000, 0.26), 0.01);
  EXPECT_EQ(slope->GetStrengthOK(), "不满足");
}

// JGJ 102-2003 5.1.6 on the slope of the worked example above, W = 47 000 mm³ and no earthquake:
// σ = 83.8 N/mm² ≤ 85.5 at γ0 = 1.0. The check point's load object gives γ0 = 1.1: γ0·σ = 1.1 ×
// 83.8 = 92.2 > 85.5, the strength fails; the deflection (17.06 mm) takes no γ0 and still holds.
// Without a load object the member takes 1.0 and says why; the load object's edit reaches the book.
TEST_F(ArchTemplates, TheImportanceCoefficientOfTheCheckPointsLoadObject) {
  project->SetEquakeAmax(0);
  auto* slope = new QUNSingleSlopeInfo(check);
  slope->SetLength(4);
  slope->SetAngle(30);
  slope->PreProcessInfo();
  Section(slope, 10, 400, 47);
  const double sigma = SlopeSigma(47000);
  EXPECT_NEAR(sigma, 83.8, 0.05);
  EXPECT_NEAR(1.1 * sigma, 92.2, 0.05);
  std::vector<std::string> steps = Steps(slope);
  EXPECT_NE(steps[0].find("结构重要性系数 γ0 = 1（JGJ 102-2003 第5.1.6条"), std::string::npos) << steps[0];
  EXPECT_NE(steps[0].find("校核点没有给出 γ0 的荷载计算条目，取 γ0 = 1.0"), std::string::npos) << steps[0];
  EXPECT_NEAR(Number(steps[1], "γ0·σ = 1×[0-9.]+ = ([0-9.]+) N/mm\\^2 ≤ f = 85\\.5"), sigma, 0.01) << steps[1];
  EXPECT_EQ(slope->GetStrengthOK(), "满足");

  auto* load = new QUNLoadInfo(check);
  load->SetImportantCoef(1.1);
  slope->PreProcessInfo();
  steps = Steps(slope);
  EXPECT_NE(steps[0].find("结构重要性系数 γ0 = 1.1（JGJ 102-2003 第5.1.6条"), std::string::npos) << steps[0];
  EXPECT_NE(steps[0].find("取自校核点的荷载计算"), std::string::npos) << steps[0];
  EXPECT_NEAR(Number(steps[1], "γ0·σ = 1\\.1×[0-9.]+ = ([0-9.]+) N/mm\\^2"), 1.1 * sigma, 0.01) << steps[1];
  EXPECT_NE(steps[1].find("> f = 85.5 N/mm^2，强度不满足要求"), std::string::npos) << steps[1];
  EXPECT_NE(steps[1].find("挠度满足要求"), std::string::npos) << steps[1];
  EXPECT_EQ(slope->GetStrengthOK(), "不满足");
  EXPECT_EQ(slope->GetDispOK(), "满足");
  // An edit of the load object reaches the member without publishing it again.
  load->SetImportantCoef(1.0);
  steps = Steps(slope);
  EXPECT_NEAR(Number(steps[1], "γ0·σ = 1×[0-9.]+ = ([0-9.]+) N/mm\\^2 ≤ f = 85\\.5"), sigma, 0.01) << steps[1];
  EXPECT_EQ(slope->GetStrengthOK(), "满足");
}

// Every step of every member, in every state its templates branch on (hinge types, the ellipse's
// long axis), finds its row and expands without an interpreter error.
TEST_F(ArchTemplates, EverySymbolExpandsInEveryOwnerState) {
  auto* arch = new QUNArchInfo(check);
  auto* ellipse = new QUNEllipseArchInfo(check);
  auto* para = new QUNParabolaArchInfo(check);
  auto* dual = new QUNDualSlopeInfo(check);
  auto* single = new QUNSingleSlopeInfo(check);
  for (QUNInfoBase* o : std::initializer_list<QUNInfoBase*>{arch, ellipse, para, dual, single}) o->PreProcessInfo();
  const auto walk = [&](QUNInfoBase* o, const std::string& state) {
    const std::vector<std::string> steps = Steps(o);
    EXPECT_FALSE(o->GetCalcFailed()) << state << "\n" << (steps.empty() ? "" : steps.back());
    EXPECT_EQ(static_cast<int>(steps.size()), o->GetResultGeneratorCount()) << state;
    QUNInfoBase::ResultGeneratorIterator it(o);
    while (QUNResultGenerator* s = ++it) {
      EXPECT_FALSE(s->GetCaption().empty()) << state;     // the row was found
      EXPECT_EQ(s->GetResult().length(), 1) << state;
    }
    EXPECT_NE(steps.back().find("满足"), std::string::npos) << state << steps.back();
  };
  for (int type : {0, 1, 2, 7}) {
    arch->SetType(type);
    para->SetType(type);
    walk(arch, "arch type " + std::to_string(type));
    walk(para, "parabola type " + std::to_string(type));
    for (bool horizontal : {true, false}) {
      ellipse->SetType(type);
      ellipse->SetLongAxisHorizontal(horizontal);
      walk(ellipse, "ellipse type " + std::to_string(type) + (horizontal ? " horizontal" : " vertical"));
    }
  }
  walk(dual, "dual slope");
  walk(single, "single slope");
  arch->SetType(7);
  EXPECT_EQ(arch->GetStrengthOK(), "不满足");  // an undefined hinge type is never passed
}

}  // namespace
