// The mullion and transom templates of the shipped main data database: a row for every symbol the
// step rules of the two families can produce, each expanding on a realistic check point, and
// worked examples whose numbers were checked by hand.
#include "TemplateHarness.h"

#include <calccore/MaterialFunctions.h>
#include <calccore/QUNDrawingBase.h>
#include <calccore/TableFunctions.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <exprcalc/ExpRex.h>
#include <exprcalc/Interpreter.h>
#include <panelaid/Panelaid.h>
#include <sketchlib/ADO.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string model(int poleDirect, double L) {
  std::ostringstream s;
  s << "version 16\nsymmetry 1\npoledirect " << poleDirect << "\nnodelist\n"
    << (poleDirect ? "0 0 0 1 0 0\n1 0 " : "0 0 0 0 1 0\n1 ") << L << (poleDirect ? " 1 1 0\n" : " 0 1 1 0\n")
    << "elementlist\n0 0 1 0\nforcetype 0\n#End of file\n";
  return s.str();
}

// A level-2 slide of closed polylines (slide units), as the library stores a section's outline.
QUNMemFile SlideOf(const std::vector<std::vector<std::pair<int, int>>>& contours) {
  std::string b("AutoCAD Slide\r\n\x1a\0", 17);
  auto put = [&](int w) { b += static_cast<char>(w & 255), b += static_cast<char>(w >> 8 & 255); };
  b += '\x56', b += '\x02';
  put(999), put(899), put(0x4C4B), put(0x00A9), put(0), put(0x1234);
  for (const auto& c : contours)
    for (std::size_t i = 0; i < c.size(); ++i) {
      const auto& p = c[i];
      const auto& q = c[(i + 1) % c.size()];
      put(p.first), put(p.second), put(q.first), put(q.second);
    }
  put(0xFC00);
  return QUNMemFile(b.data(), b.size());
}
std::vector<std::pair<int, int>> Rect(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

struct MemberTemplates : ::testing::Test {
  MemberTemplates() {
    QZUtil::InitBaseFunction(&in);
    QZUtil::InitNewFunction(&in);
    QZUtil::InitMyFEFunction(&in);
    calccore::InitTableFunctions(&in);
    calccore::InitMaterialFunctions(&in);
    // What the check point defines from 设计常数表; the database stays open for tableValue.
    std::vector<std::string> refused;
    auto* db = new CADOEXDatabase();
    EXPECT_TRUE(db->Open(kPath.c_str()));
    g_pDataBase = db;
    EXPECT_GT(calccore::DefineDesignConstants(&in, &refused), 0);
    EXPECT_TRUE(refused.empty()) << refused.front();
    templates = query("SELECT SYMBOL, CONTEXT FROM 计算模板");
    // No earthquake unless a case asks for one: the wind-only figures below are the ones the
    // members gave before the seismic term, and a project with α_max = 0 still gives them.
    in.define("ValOfEq=0");
    // A mullion of 3.6 m between floors, 1.2 m panels both sides, 6063-T5 aluminium.
    in.define("POLE_Hvcal=3.6; POLE_Bl=1.2; POLE_Br=1.2; POLE_WK=1.5; POLE_GAKVL=0.5; POLE_GAKVR=0.5");
    in.define("GLOB_MV='铝-6063-T5'; POLE_f=85.5; POLE_fv=49.6; POLE_E=70000; POLE_NEEDCALCSTAB=0; POLE_FIXEDMODEV=0");
    in.define("POLE_MATKIND='铝'; POLE_MATNAME='铝-6063-T5'; BEAM_MATKIND='铝'; BEAM_MATNAME='铝-6063-T5'");
    in.define("POLE_IMPORTANTCOEF=1; BEAM_IMPORTANTCOEF=1");
    in.define("POLE_fSRC='铝材强度表，JGJ 102-2003'; BEAM_fSRC='铝材强度表，JGJ 102-2003'");
    in.define("POLE_LNKRID='支座最大反力组合'; POLE_TRUESBEAM=1; POLE_STLAYERHIGH=3.6");
    in.define("POLE_Av=12; POLE_Ivz=400; POLE_Wvz1=60; POLE_Wvz2=60; POLE_Svz=35; POLE_tv=3; POLE_PRODESCV='立柱 A'");
    in.define("POLE_Ivy=100; POLE_CALWEAKAXISSTAB=0");
    in.define("POLE_DIvz=100; POLE_DWvz1=20; POLE_DWvz2=20; POLE_DPRODESCV='衬芯'");
    in.define("POLE_SLD=0");
    // A transom of 1.5 m between 1.2 m high panels. Its section as the library publishes it, depth
    // along y: IZ = 30 cm4 about the in-plane x axis (BEAM_Ihx, against the wind), IY = 60 cm4
    // (BEAM_Ihy, against the panels' weight), two stiffnesses 2x apart so that a swap shows.
    in.define("BEAM_Bh=1.5; BEAM_Hhu=1.2; BEAM_Hhd=1.2; BEAM_WK=1.5; BEAM_GAKHU=0.5; BEAM_GAKHD=0.5");
    in.define("GLOB_MH='铝-6063-T5'; BEAM_f=85.5; BEAM_fv=49.6; BEAM_E=70000; BEAM_INFOCALTYPE=0; BEAM_SECT=0");
    in.define("BEAM_Ah=6; BEAM_Ihx=30; BEAM_Ihy=60; BEAM_Whxu=8; BEAM_Whxd=8; BEAM_Whyl=12; BEAM_Whyr=12");
    in.define("BEAM_Shz=5; BEAM_Shy=7; BEAM_th=2.5; BEAM_PRODESCH='横梁 B'; BEAM_XIy=40; BEAM_XIz=20");
    in.define("BEAM_XPRODESC='辅助型材'; BEAM_SLD=0");
    in.define("BEAM_CALCWTRATIO=1; BEAM_B0=35; BEAM_BEAMOUTTYPE=1");
    // An end-connected steel bracket and its end weld, a stability-factor item, an insulating
    // profile: the default forces of the objects, sections of cm units as the library gives them.
    in.define("LINKPOLE_VX=10; LINKPOLE_VY=10; LINKPOLE_MX=0; LINKPOLE_MY=0; LINKPOLE_N=10");
    in.define("LINKPOLE_LengthVX=0.3; LINKPOLE_LengthVY=0.3; LINKPOLE_Length=0.3; LINKPOLE_MATERIAL='钢-Q235'");
    in.define("LINKPOLE_f=215; LINKPOLE_fv=125; LINKPOLE_E=206000; LINKPOLE_PRODESC='方管 100×100×5'");
    in.define("LINKPOLE_fSRC='钢材强度表，GB 50017-2017'; LINKPOLE_MATKIND='钢'; LINKPOLE_MATNAME='钢-Q235'");
    in.define("LINKPOLE_Area=18.36; LINKPOLE_Iz=271; LINKPOLE_Iy=271; LINKPOLE_Wz1=54.2; LINKPOLE_Wz2=54.2");
    in.define("LINKPOLE_Wy1=54.2; LINKPOLE_Wy2=54.2; LINKPOLE_Sz=32.4; LINKPOLE_Sy=32.4; LINKPOLE_t=5; LINKPOLE_SLD=0");
    in.define("LPWELD_VX=10; LPWELD_VY=10; LPWELD_MX=1; LPWELD_MY=1; LPWELD_N=10; LPWELD_LengthVX=180");
    in.define("LPWELD_LengthVY=180; LPWELD_Hf=7; LPWELD_PRODESC='周边角焊缝'; LPWELD_Area=20.4");
    in.define("LPWELD_Wz1=52; LPWELD_Wz2=52; LPWELD_Wy1=52; LPWELD_Wy2=52; LPWELD_Iz=270.4; LPWELD_Iy=270.4");
    in.define("STABFACTOR_LX=4; STABFACTOR_LY=4; STABFACTOR_SEC='b类'; STABFACTOR_PRODESC='圆管'");
    in.define("STABFACTOR_Area=10; STABFACTOR_Iz=160; STABFACTOR_Iy=160; STABFACTOR_t=4");
    in.define("STABFACTOR_MATERIAL='钢-Q235'; STABFACTOR_MATNAME='钢-Q235'; STABFACTOR_E=206000");
    in.define("STABFACTOR_fSRC='钢材强度表，GB 50017-2017 表4.4.1'");
    in.define("INSUPROP_PRODESC='隔热立柱'; INSUPROP_Area=14; INSUPROP_Iz=300; INSUPROP_Iy=80");
    in.define("INSUPROP_Wz1=40; INSUPROP_Wz2=45; INSUPROP_Wy1=20; INSUPROP_Wy2=20");
    in.define("INSUPROP_INSUPRO=1; INSUPROP_INSULENGTH=3.6; INSUPROP_INSUPARAMC=30; INSUPROP_INSUPARAME=70000");
    for (const char* role : {"UP", "DOWN", "MID", "MAIN"})
      in.define(std::string("INSUPROP_") + role + "Area=6; INSUPROP_" + role + "Iz=20; INSUPROP_" + role +
                "Iy=30; INSUPROP_" + role + "Cx=0; INSUPROP_" + role + "PRODESC='部件'");
    in.define("INSUPROP_UPCy=40; INSUPROP_DOWNCy=-40; INSUPROP_MIDCy=0; INSUPROP_MAINCy=0");
    in.define("INSUPROP_INSUCSRC='隔热条产品试验报告'; POLE_INSUPRO=0; BEAM_INSUPRO=0");
    in.SwitchDictMap();
    new QZUtil::CXStringDefine(model(1, 3.6), "POLE_INFO");
    new QZUtil::CXStringDefine(model(0, 1.5), "BEAM_INFO");
    new QZUtil::CXStringDefine("计算截面类型为单一截面", "POLE_MQVSECTHEORYDESC");
    new QZUtil::CXStringDefine("计算截面类型为单一截面", "BEAM_SECTHEORYDESC");
  }
  ~MemberTemplates() override { g_pDataBase = nullptr; }
  std::string expand(const std::string& symbol) {
    const auto it = templates.find(symbol);
    if (it == templates.end()) throw std::runtime_error("no row " + symbol);
    Expander x(in);
    QZUtil::String u, out;
    x.Unescape(it->second, u, false);
    x.Expand(u.c_str(), out);
    return out.c_str();
  }
  std::string text(const char* name) { return in.evaluate(name).toText(); }
  double num(const char* name) { return in.evaluate(name).number(); }
  QZUtil::CXInterpreter in;
  std::map<std::string, std::string> templates;
};

TEST_F(MemberTemplates, EverySymbolOfTheStepRulesHasARowThatExpands) {
  const std::vector<std::string> symbols = CatalogueSymbols("Pole|Beam|LinkPole|Stability|InsulationProfileProp");
  ASSERT_GT(symbols.size(), 60u);
  // Both owner states that change a branch: a hanging and a standing mullion (in either mode), a
  // transom model with and without its point loads and panel-edge lists.
  for (int standing = 0; standing < 2; ++standing) {
    in.define(standing ? "POLE_NEEDCALCSTAB=1; POLE_FIXEDMODEV=1; BEAM_INFOCALTYPE=1"
                       : "POLE_NEEDCALCSTAB=0; POLE_FIXEDMODEV=0; BEAM_INFOCALTYPE=0");
    in.SwitchDictMap();
    new QZUtil::CXStringDefine(
        standing ? "version 16\nsymmetry 1\npoledirect 0\nnodelist\n0 0 0 1 1 0\n1 1.5 0 0 1 0\nelementlist\n"
                   "0 0 1 0\nforcetype 1\nforcelist\n0 1 0.75 0.3\n1 0 0.75 0.2\nboardlist\nborderlist\n"
                   "0 1 0 0\n1 0 0 0\n2 1 1.5 0\n3 0 1.5 0\n#End of file\n"
                 : model(0, 1.5),
        "BEAM_INFO");
    for (const std::string& symbol : symbols) {
      SCOPED_TRACE(symbol);
      ASSERT_TRUE(templates.count(symbol)) << "no template row";
      std::string out;
      ASSERT_NO_THROW(out = expand(symbol));
      EXPECT_EQ(out.find("${"), std::string::npos);
    }
  }
}

// Mullion, formula mode, by hand: B = (1.2 + 1.2)/2 = 1.2 m; qwk = 1.5 x 1.2 = 1.8 kN/m;
// qw = 1.0 x 1.4 x 1.8 = 2.52 kN/m; Gk = (0.5 x 1.2 + 0.5 x 1.2)/2 x 3.6 = 2.16 kN;
// N = 1.2 x 2.16 = 2.592 kN; M = 2.52 x 3.6^2/8 = 4.0824 kN·m;
// σ = 2592/1200 + 4.0824e6/(1.05 x 60000) = 2.16 + 64.80 = 66.96 <= 85.5 N/mm2;
// df = 5 x 1.8 x 3600^4/(384 x 70000 x 4e6) = 14.06 mm <= min(3600/180, 20) = 20 mm;
// V = 2.52 x 3.6/2 = 4.536 kN, τ = 4536 x 35000/(4e6 x 3) = 13.23 <= 49.6 N/mm2.
TEST_F(MemberTemplates, MullionFormulaModeWorkedExample) {
  EXPECT_NE(expand("POLEPRECALC").find("M = q·L^2/8 = 2.520×3.600^2/8 = 4.082 kN·m"), std::string::npos);
  EXPECT_NE(expand("POLESELPROFILE").find("A = 1200.0 mm^2"), std::string::npos);
  EXPECT_NE(expand("POLESTRENGTH").find("= 66.96 N/mm^2 ≤ f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），立柱强度满足要求"), std::string::npos);
  EXPECT_EQ(num("POLE_FLESS"), 1);
  EXPECT_NE(expand("POLEHARDNESS").find("df = 14.06 mm ≤ 20.00 mm，立柱挠度满足要求"), std::string::npos);
  EXPECT_EQ(num("POLE_DFLESS"), 1);
  EXPECT_NE(expand("POLESHEARFORCE").find("= 13.23 N/mm^2"), std::string::npos);
  EXPECT_EQ(num("POLE_TVLESS"), 1);
  EXPECT_NE(expand("POLESTABILITY").find("不需进行稳定性验算"), std::string::npos);
  EXPECT_EQ(num("POLE_FWLESS"), 1);
  EXPECT_DOUBLE_EQ(num("POLE_Ical"), 4e6);
  // wk = 2.2: qwk = 2.64, qw = 3.696, M = 3.696 x 12.96/8 = 5.98752 kN·m,
  // σ = 2.16 + 5.98752e6/63000 = 2.16 + 95.04 = 97.20 > 85.5; df = 14.06 x 2.64/1.8 = 20.62 > 20.
  in.define("POLE_WK=2.2");
  EXPECT_NE(
      expand("POLESTRENGTH")
          .find("γ0·σ = 1×97.20 = 97.20 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），立柱强度不满足要求"),
      std::string::npos);
  EXPECT_EQ(num("POLE_FLESS"), 0);
  EXPECT_NE(expand("POLEHARDNESS").find("df = 20.62 mm > 20.00 mm"), std::string::npos);
  EXPECT_EQ(num("POLE_DFLESS"), 0);
}

// An end-connected member's shear takes the total web thickness, as the mullions' and transoms' do:
// the fixture's box 100 × 100 × 5 (Q235, fv = 125; Ix = Iy = 2.71e6 mm4, Sx = Sy = 32 400 mm3) with
// VY = 80 kN at its root (a_Y = 0) and VX = 10 kN, by hand:
// two webs each way, t_w = 2 × 5 = 10 mm: τ = max(80 000 × 32 400/(2.71e6 × 10), 10 000 × 32 400/
// (2.71e6 × 10)) = max(95.65, 11.96) = 95.65 ≤ 125 (one wall, as the book had it: 191.29 > 125);
// VY = 110 kN: 110 000 × 32 400/2.71e7 = 131.51 > 125, fails. Without the section's outline one wall
// is taken: 191.29 > 125.
TEST_F(MemberTemplates, AnEndConnectedMembersShearTakesTheTotalWebThickness) {
  const QUNMemFile box = SlideOf({Rect(0, 0, 300, 700), Rect(15, 685, 285, 15)});
  const std::int32_t handle = calccore::RegisterSlide(&box);
  in.define("LINKPOLE_SLD=" + std::to_string(handle) + "; LINKPOLE_VY=80; LINKPOLE_LengthVY=0");
  std::string out = expand("LINKPOLE_STRENGTH");
  EXPECT_NE(out.find("VY 方向 t_wy = 2×5 = 10 mm，VX 方向 t_wx = 2×5 = 10 mm"), std::string::npos) << out;
  EXPECT_NE(out.find("τ = max(VY·Sx/(Ix·t_wy), VX·Sy/(Iy·t_wx)) = max(80×10^3×32400/(2710000×10), 10×10^3×32400/(2710000×10)) = "
                     "95.65 N/mm^2 ≤ fv = 125 N/mm^2"),
            std::string::npos) << out;
  EXPECT_EQ(num("LINKPOLE_StrengthOK"), 1);
  in.define("LINKPOLE_VY=110");
  out = expand("LINKPOLE_STRENGTH");
  EXPECT_NE(out.find("= 131.51 N/mm^2 > fv = 125 N/mm^2"), std::string::npos) << out;
  EXPECT_EQ(num("LINKPOLE_StrengthOK"), 0);
  in.define("LINKPOLE_SLD=0; LINKPOLE_VY=80");
  out = expand("LINKPOLE_STRENGTH");
  EXPECT_NE(out.find("腹板截面总厚度按一道壁计（偏于安全）：t_wy = t_wx = t = 5 mm"), std::string::npos) << out;
  EXPECT_NE(out.find("= 191.29 N/mm^2 > fv = 125 N/mm^2"), std::string::npos) << out;
  calccore::ReleaseSlide(handle);
}

// The mullion's shear stress takes the total web thickness, as the transom's: a box section's
// outline gives two webs. V = 4.536 kN, S = 35 000 mm3, I = 4e6 mm4, by hand:
// t = 2.5: tw = 2 × 2.5 = 5 mm, τ = 4536 × 35 000/(4e6 × 5) = 7.94 ≤ 49.6 (one wall gave 15.88);
// t = 0.35: tw = 0.7 mm, τ = 158.76e6/2.8e6 = 56.70 > 49.6: fails.
TEST_F(MemberTemplates, AMullionsShearTakesTheTotalWebThickness) {
  const QUNMemFile box = SlideOf({Rect(0, 0, 300, 700), Rect(15, 685, 285, 15)});
  const std::int32_t handle = calccore::RegisterSlide(&box);
  in.define("POLE_SLD=" + std::to_string(handle) + "; POLE_tv=2.5");
  std::string out = expand("POLESHEARFORCE");
  EXPECT_NE(out.find("tw = 2×2.5 = 5 mm（JGJ 102-2003 第6.2.5条的受剪公式，tw 为腹板截面总厚度）"), std::string::npos) << out;
  EXPECT_NE(out.find("τ = V·S/(I·tw) = 4.536×10^3×35000/(4000000×5) = 7.94 N/mm^2"), std::string::npos) << out;
  EXPECT_EQ(num("POLE_TVLESS"), 1);
  in.define("POLE_tv=0.35");
  out = expand("POLESHEARFORCE");
  EXPECT_NE(
      out.find("γ0·τ = 1×56.70 = 56.70 N/mm^2 > fv = 49.6 N/mm^2（铝材强度表，JGJ 102-2003），立柱抗剪不满足要求"),
      std::string::npos)
      << out;
  EXPECT_EQ(num("POLE_TVLESS"), 0);
  calccore::ReleaseSlide(handle);
}

// A mullion in formula mode that is not single-span (是否单跨 否) is a beam continuous over two spans:
// the fixture's mullion (q = 1.4 × 1.5 × 1.2 = 2.52 kN/m, qwk = 1.8 kN/m; A = 1200 mm², I = 4e6 mm⁴,
// W = 60 000 mm³, S = 35 000 mm³, one wall t = 3; 6063-T5 f = 85.5, fv = 49.6) made L = 7.8 m with a
// support at the storey height L1 = 4.2 m, L2 = 3.6 m. By hand (three-moment equation, ends pinned):
// M_B = 2.52 × (4.2³ + 3.6³)/(8 × 7.8) = 2.52 × 120.744/62.4 = 4.876 kN·m;
// R_A = 2.52 × 4.2/2 − 4.876/4.2 = 5.292 − 1.161 = 4.131 kN, R_C = 4.536 − 1.3545 = 3.1815 kN,
// R_B = 19.656 − 4.131 − 3.1815 = 12.3435 kN (both just below the half as doubles: 3.181, 12.343); M_1 = 4.131²/(2 × 2.52) = 3.386, M_2 = 3.1815²/5.04 =
// 2.008 kN·m, so M = M_B = 4.876 kN·m (one span of 7.8 m gave qL²/8 = 19.165);
// N = 1.2 × 0.6 × 7.8 = 5.616 kN: σ = 5616/1200 + 4.876e6/(1.05 × 60 000) = 4.68 + 77.40 = 82.08 ≤ 85.5;
// V = max(4.131, 10.584 − 4.131, 9.072 − 3.1815, 3.1815) = 6.453 kN, τ = 6453 × 35 000/(4e6 × 3) =
// 18.82 ≤ 49.6; the connections take R = R_B = 12.3435 kN.
// Deflection under qwk = 1.8 N/mm, M_Bk = 1.8 × 120.744/62.4 = 3.483 kN·m: span 1 is flattest at
// x = 1836.8 mm, w = (1.8 x (4200³ − 8400x² + x³)/24 − 3.483e6 x (4200² − x²)/25 200)/(70 000 × 4e6)
// = 12.62 mm ≤ min(4200/180, 20) = 20; span 2, at x = 1403.9 mm, 4.36 mm ≤ 20.
// wk = 1.8 kN/m²: q = 3.024 kN/m, M_B = 5.851 kN·m, σ = 4.68 + 92.88 = 97.56 > 85.5: fails.
// The storey height not inside the mullion (L1 = 7.8 m = L): no second span, every step refuses.
TEST_F(MemberTemplates, AMullionThatIsNotSingleSpanIsContinuousOverTwoSpans) {
  in.define("POLE_TRUESBEAM=0; POLE_Hvcal=7.8; POLE_STLAYERHIGH=4.2");
  std::string out = expand("POLEPRECALC");
  for (const char* line : {"立柱按双跨连续梁计算（是否单跨：否）：立柱长度 L = 7.800 m，支承于两端及距一端标准层高处，第一跨 L1 = 标准层高 = 4.200 m，第二跨 L2 = L - L1 = 3.600 m",
                           "M_B = q·(L1^3 + L2^3)/(8(L1 + L2)) = 2.520×(4.200^3 + 3.600^3)/(8×7.800) = 4.876 kN·m",
                           "R_A = q·L1/2 - M_B/L1 = 4.131 kN，R_C = q·L2/2 - M_B/L2 = 3.181 kN，中间支座 R_B = q·L - R_A - R_C = 2.520×7.800 - 4.131 - 3.181 = 12.343 kN",
                           "M_1 = R_A^2/(2q) = 3.386 kN·m，M_2 = R_C^2/(2q) = 2.008 kN·m", "M = max(M_B, M_1, M_2) = 4.876 kN·m",
                           "水平反力 R = max(|R_A|, |R_B|, |R_C|) = 12.343 kN"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(out.find("qL^2/8"), std::string::npos) << out;
  EXPECT_NEAR(num("POLE_RQ"), 12.3435, 1e-4);
  out = expand("POLESTRENGTH");
  EXPECT_NE(out.find("= 5.616×10^3/1200.0 + 4.876×10^6/(1.05×60000) = 82.08 N/mm^2"), std::string::npos) << out;
  EXPECT_EQ(num("POLE_FLESS"), 1);
  out = expand("POLESHEARFORCE");
  EXPECT_NE(out.find("剪力设计值 V = 6.453 kN"), std::string::npos) << out;
  EXPECT_NE(out.find("= 18.82 N/mm^2"), std::string::npos) << out;
  out = expand("POLEHARDNESS");
  EXPECT_NE(out.find("第一跨 df1 = 12.62 mm，限值 min(L1/180, 20 mm) = min(4200/180, 20) = 20.00 mm；第二跨 df2 = 4.36 mm"),
            std::string::npos) << out;
  EXPECT_NE(out.find("立柱挠度满足要求"), std::string::npos) << out;
  EXPECT_EQ(num("POLE_DFLESS"), 1);
  in.define("POLE_FIXEDMODEV=1");  // standing: buckling over the longer span, the whole weight
  out = expand("POLESTABILITY");
  EXPECT_NE(out.find("计算长度取较长一跨 l0 = max(L1, L2) = 4.200 m"), std::string::npos) << out;
  EXPECT_NE(out.find("长细比 λ = l0/i = 4200/57.74 = 72.7"), std::string::npos) << out;
  in.define("POLE_FIXEDMODEV=0; POLE_WK=1.8");
  out = expand("POLESTRENGTH");
  EXPECT_NE(out.find("= 97.56 N/mm^2 > f = 85.5 N/mm^2"), std::string::npos) << out;
  EXPECT_EQ(num("POLE_FLESS"), 0);
  // A short second span is pulled back by the support moment: L = 4.7 m, L2 = 0.5 m (wk 1.5 again):
  // M_B = 2.52 × (4.2³ + 0.5³)/(8 × 4.7) = 4.974 kN·m, R_A = 5.292 − 4.974/4.2 = 4.108 kN,
  // R_C = 0.63 − 4.974/0.5 = −9.318 kN, R_B = 11.844 − 4.108 + 9.318 = 17.054 kN; the second span
  // hogs over its length, M_2 = 0 (R_C²/(2q) = 17.23 would be no moment of that span).
  in.define("POLE_WK=1.5; POLE_Hvcal=4.7");
  out = expand("POLEPRECALC");
  for (const char* line : {"中间支座 R_B = q·L - R_A - R_C = 2.520×4.700 - 4.108 - (-9.318) = 17.054 kN",
                           "M_1 = R_A^2/(2q) = 3.348 kN·m，M_2 = 0（R_C ≤ 0，第二跨全跨受负弯矩）"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_NEAR(num("POLE_RQ"), 17.05395, 1e-4);
  in.define("POLE_Hvcal=7.8; POLE_STLAYERHIGH=7.8");
  out = expand("POLEPRECALC");
  EXPECT_NE(out.find("标准层高不小于立柱长度 L = 7.800 m，立柱没有第二跨，公式模式不能按双跨连续梁计算"), std::string::npos) << out;
  EXPECT_EQ(text("POLE_RQ"), "");
  for (const char* sym : {"POLESTRENGTH", "POLEHARDNESS", "POLESHEARFORCE"}) {
    out = expand(sym);
    EXPECT_NE(out.find("立柱没有第二跨"), std::string::npos) << sym << "\n" << out;
  }
  EXPECT_EQ(num("POLE_FLESS"), 0);
  EXPECT_EQ(num("POLE_DFLESS"), 0);
  EXPECT_EQ(num("POLE_TVLESS"), 0);
}

// A standing mullion in formula mode is compressed by the panels' weight and gets the stability
// check, whatever the finite-element flag says. The fixture's mullion, by hand: i = √(4e6/1200)
// = 57.74 mm, λ = 3600/57.74 = 62.4 ≤ 150; φ = 0.81 - 0.11 × 2.354/20 = 0.797 (aluminium, table
// 6.3.8 between λ = 60 and 80); NE = π² × 70000 × 1200/(1.1 × 62.354²) = 193.85 kN;
// N = 2.592 kN (compression), M = 4.0824 kN·m:
// 2592/(0.797 × 1200) + 4.0824e6/(1.05 × 60000 × (1 - 0.8 × 2.592/193.85)) = 2.71 + 65.50
// = 68.21 ≤ 85.5 N/mm2. With wk = 2.2, M = 5.98752: 2.71 + 96.07 = 98.78 > 85.5, and the failed
// check prints its figures. A 9.0 m mullion under wk = 0.1: λ = 9000/57.74 = 155.9 > 150 (λ² =
// 81e6 × 1200/4e6 = 24300), φ = 0.24 (the table's last value, λ = 150); N = 1.2 × 0.5 × 1.2 × 9.0
// = 6.48 kN, NE = π² × 70000 × 1200/(1.1 × 24300) = 31.02 kN, M = 1.4 × 0.1 × 1.2 × 9.0²/8 = 1.701
// kN·m: 6480/(0.24 × 1200) + 1.701e6/(1.05 × 60000 × (1 - 0.8 × 6.48/31.02)) = 22.50 + 32.42
// = 54.92 ≤ 85.5, yet the slenderness fails the check.
TEST_F(MemberTemplates, AStandingMullionInFormulaModeIsCheckedForStability) {
  in.define("POLE_FIXEDMODEV=1; POLE_NEEDCALCSTAB=0");
  std::string out = expand("POLESTABILITY");
  EXPECT_EQ(out.find("不需进行稳定性验算"), std::string::npos) << out;
  EXPECT_NE(out.find("轴力设计值 N = 2.592 kN"), std::string::npos) << out;
  EXPECT_NE(out.find("稳定系数 φ = 0.797（JGJ 102-2003 表6.3.8 6063-T5、6061-T4 一栏"), std::string::npos) << out;
  EXPECT_NE(out.find("临界轴压力 NE = π^2·E·A/(1.1·λ^2) = 193.85 kN"), std::string::npos) << out;
  EXPECT_NE(out.find("68.21 N/mm^2 ≤ f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），立柱稳定性满足要求"), std::string::npos) << out;
  EXPECT_EQ(num("POLE_FWLESS"), 1);
  in.define("POLE_WK=2.2");
  out = expand("MG_POLESTABILITY");
  EXPECT_NE(out.find("98.78 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），λ = 62.4 ≤ [λ] = 150（φ = 0.797），"
                     "立柱稳定性不满足要求"), std::string::npos) << out;
  EXPECT_EQ(num("POLE_FWLESS"), 0);
  in.define("POLE_WK=0.1; POLE_Hvcal=9.0");
  out = expand("MG_POLESTABILITY");
  EXPECT_NE(out.find("54.92 N/mm^2 ≤ f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），λ = 155.9 > [λ] = 150（φ = 0.240），"
                     "立柱稳定性不满足要求"), std::string::npos) << out;
  EXPECT_EQ(num("POLE_FWLESS"), 0);
}

// The weak axis of the fixture's mullion in finite-element mode, compressed (a standing support):
// N = 1.2 × 0.5 × 1.2 × 3.6 = 2.592 kN, M = 1.4 × 1.5 × 1.2 × 3.6²/8 = 4.082 kN·m. About y, Iy =
// 100 cm⁴: i_y = √(1e6/1200) = 28.87 mm, λ_y = 3600/28.87 = 124.7 ≤ 150, φ_y = 0.41 − 0.08 × 0.471 =
// 0.372 (6063-T5 column). GB 50017-2017 (8.2.1-3) with η = β_tx = φ_b = 1.0 and no load in the wall's
// plane: 2592/(0.372 × 1200) + 4.0824e6/60 000 = 5.80 + 68.04 = 73.84 ≤ 85.5 passes. At w_k = 1.8:
// M = 4.899 kN·m, 5.80 + 81.65 = 87.45 > 85.5 fails, while the strong axis still holds (81.31).
// Without the choice the step has no weak-axis lines, nor has the formula mode's; W_y and S_y are
// never read.
TEST_F(MemberTemplates, TheWeakAxisOfACompressedMullionWhenAskedFor) {
  in.define("POLE_NEEDCALCSTAB=1; POLE_FIXEDMODEV=1; POLE_CALWEAKAXISSTAB=0; POLE_Ivy=100");
  std::string out = expand("FEPOLESTABILITY");
  EXPECT_EQ(out.find("弱轴"), std::string::npos) << out;
  EXPECT_NE(out.find("= 68.21 N/mm^2 ≤ f = 85.5"), std::string::npos) << out;
  in.define("POLE_CALWEAKAXISSTAB=1");
  out = expand("FEPOLESTABILITY");
  for (const char* line :
       {"Iy = 1000000 mm^4，回转半径 iy = √(Iy/A) = 28.87 mm，计算长度与强轴相同 l0y = 3600 mm",
        "长细比 λy = l0y/iy = 3600/28.87 = 124.7 ≤ [λ] = 150（JGJ 102-2003 第6.3.9条）",
        "稳定系数 φy = 0.372（JGJ 102-2003 表6.3.8 6063-T5、6061-T4 一栏", "GB 50017-2017 第8.2.1条式(8.2.1-3)",
        "绕弱轴的弯矩 My = 0", "= 2.592×10^3/(0.372×1200.0) + 1×1×4.082×10^6/(1×60000) = 73.84 N/mm^2",
        "γ0·(N/(φy·A) + η·βtx·M/(φb·W)) = 1×73.84 = 73.84 N/mm^2 ≤ f = 85.5 N/mm^2（铝材强度表，JGJ "
        "102-2003），立柱弱轴稳定性满足要求"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(num("POLE_FWLESS"), 1);
  in.define("POLE_WK=1.8");
  out = expand("MG_FEPOLESTABILITY");
  EXPECT_NE(out.find("= 81.31 N/mm^2 ≤ f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），立柱稳定性满足要求"),
            std::string::npos)
      << out;
  EXPECT_NE(
      out.find("= 1×87.45 = 87.45 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），λy = 124.7 ≤ [λ] = 150（φy = "
               "0.372），立柱弱轴稳定性不满足要求"),
      std::string::npos)
      << out;
  EXPECT_EQ(num("POLE_FWLESS"), 0);
  // A section without its y values cannot be checked about y: said so, and the check fails.
  in.define("POLE_WK=1.5; POLE_Ivy=0");
  out = expand("FEPOLESTABILITY");
  EXPECT_NE(out.find("不能验算弱轴稳定性，立柱弱轴稳定性不满足要求"), std::string::npos) << out;
  EXPECT_EQ(num("POLE_FWLESS"), 0);
  // The choice is an item of the finite-element mode: the formula mode's book has no weak axis.
  out = expand("POLESTABILITY");
  EXPECT_EQ(out.find("弱轴"), std::string::npos) << out;
  EXPECT_EQ(num("POLE_FWLESS"), 1);
}

// Mullion, finite-element mode on the default model (hanging from its head, held across at
// both ends): the moment is the simple span's 4.0824 kN·m at mid-height, where the axial force
// is half the panels' weight, 2.592/2 = 1.296 kN (tension): σ = 1296/1200 + 64.80 = 65.88.
TEST_F(MemberTemplates, MullionFiniteElementModeWorkedExample) {
  std::string out = expand("FEPOLEPRECALC");
  EXPECT_NE(out.find("最大弯矩设计值 M = 4.082 kN·m（位置 1.800 m）"), std::string::npos);
  // The model and its reactions: qw = 1.4 x 1.5 x 1.2 = 2.52 kN/m, each end 2.52 x 3.6/2 = 4.536 kN;
  // the head, held along the member, takes the whole weight 1.2 x 0.5 x 1.2 x 3.6 = 2.592 kN.
  for (const char* line : {"|0|0.000|有|—|—|\r\n|1|3.600|有|有|—|", "|0|0|1|3.600|两端刚接|", "|跨 1|0.000|3.600|3.600|",
                           "|0|0.000|4.536|0.000|\r\n|1|3.600|4.536|2.592|", "ΣR = 9.072 kN",
                           "连接计算取水平反力绝对值最大的支座（节点 0）：R = 4.536 kN"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(out.find("反向反力："), std::string::npos);
  // The support the user names for the connections is the one they take.
  in.define("POLE_LNKRID='n1'");
  out = expand("FEPOLEPRECALC");
  EXPECT_NE(out.find("连接计算取指定支座（节点 1）的水平反力：R = 4.536 kN"), std::string::npos) << out;
  EXPECT_NEAR(num("POLE_RQ"), 4.536, 1e-9);
  in.define("POLE_LNKRID='支座最大反力组合'");
  EXPECT_NE(expand("FEPOLESTRENGTH").find("= 65.88 N/mm^2 ≤ f = 85.5"), std::string::npos);
  EXPECT_EQ(num("POLE_FLESS"), 1);
  EXPECT_NE(expand("FEPOLEHARDNESS").find("df = 14.06 mm ≤ 20.00 mm"), std::string::npos);
  EXPECT_EQ(num("POLE_DFLESS"), 1);
  EXPECT_NE(expand("FEPOLESHEARFORCE").find("V = 4.536 kN"), std::string::npos);
  // wk = 2.2: σ = 1.08 + 95.04 = 96.12 > 85.5.
  in.define("POLE_WK=2.2");
  EXPECT_NE(expand("FEPOLESTRENGTH").find("= 96.12 N/mm^2 > f"), std::string::npos);
  EXPECT_EQ(num("POLE_FLESS"), 0);
}

// The finite-element mullion buckles between its supports across it, not over its length: the
// fixture's section (i = √(4e6/1200) = 57.74 mm), standing. Brackets at 0, 1.8 and 3.6 m: l0 = 1.8 m,
// λ = 1800/57.74 = 31.2. Brackets at 0 and 2.2 m with the top 1.4 m free: the cantilever counts twice
// its length, 2.8 m > 2.2 m, so l0 = 2.8 m, λ = 2800/57.74 = 48.5 (the whole length gave 62.4).
TEST_F(MemberTemplates, TheFiniteElementMullionBucklesOverTheLongestSpanBetweenItsSupports) {
  const std::string head = "version 16\nsymmetry 1\npoledirect 1\nnodelist\n";
  in.define("POLE_NEEDCALCSTAB=1; POLE_FIXEDMODEV=1");
  new QZUtil::CXStringDefine(
      head + "0 0 0 1 1 0\n1 0 3.6 1 0 0\n2 0 1.8 1 0 0\nelementlist\n0 0 2 0\n1 2 1 0\nforcetype 0\n#End of file\n",
      "POLE_INFO");
  std::string out = expand("FEPOLESTABILITY");
  EXPECT_NE(out.find("最大跨度（悬臂段按其长度的 2 倍计）：l0 = 1.800 m（立柱长度 L = 3.600 m）"), std::string::npos)
      << out;
  EXPECT_NE(out.find("λ = l0/i = 1800/57.74 = 31.2"), std::string::npos) << out;
  new QZUtil::CXStringDefine(
      head + "0 0 0 1 1 0\n1 0 2.2 1 0 0\n2 0 3.6 0 0 0\nelementlist\n0 0 1 0\n1 1 2 0\nforcetype 0\n#End of file\n",
      "POLE_INFO");
  out = expand("FEPOLESTABILITY");
  EXPECT_NE(out.find("最大跨度（该段为悬臂段，按其长度的 2 倍计）：l0 = 2.800 m"), std::string::npos) << out;
  EXPECT_NE(out.find("λ = l0/i = 2800/57.74 = 48.5"), std::string::npos) << out;
  new QZUtil::CXStringDefine(model(1, 3.6), "POLE_INFO");
  in.define("POLE_NEEDCALCSTAB=0; POLE_FIXEDMODEV=0");
}

// What the mullion editor writes changes the book as a hand calculation says. The fixture's
// mullion: L = 3.6 m, q = ψw·γw·qwk = 1.4 × 1.8 = 2.52 kN/m (no earthquake), EI = 70000 × 4e6,
// W = 60000 mm³, the head held along the member.
TEST_F(MemberTemplates, MullionModelEditsChangeTheBookAsByHand) {
  const std::string head = "version 16\nsymmetry 1\npoledirect 1\nnodelist\n";
  const auto use = [&](const std::string& text) { new QZUtil::CXStringDefine(text, "POLE_INFO"); };

  // A second bracket at mid-height: two spans of l = 1.8 m, support moment q·l²/8 = 2.52 × 1.8²/8
  // = 1.021 (a quarter of the single span's 4.082), reactions 0.375·q·l = 1.701 and 1.25·q·l = 5.67.
  use(head + "0 0 0 1 0 0\n1 0 3.6 1 1 0\n2 0 1.8 1 0 0\nelementlist\n0 0 2 0\n1 2 1 0\nforcetype 0\n#End of file\n");
  std::string out = expand("FEPOLEPRECALC");
  for (const char* line : {"最大弯矩设计值 M = 1.021 kN·m（位置 1.800 m）", "|2|1.800|5.670|0.000|", "|0|0.000|1.701|0.000|",
                           "ΣR = 9.072 kN，等于立柱承受的水平荷载设计值 q·L = 2.520×3.600 = 9.072 kN"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

  // A horizontal concentrated load Pk at mid-height on the single span, combined as wind
  // (1.4·Pk): M = q·L²/8 + 1.4·Pk·L/4, σ = N/A + M/(γ·W) with N = 1.296 kN at mid-height,
  // df = 5·qwk·L⁴/(384EI) + Pk·L³/(48EI) = 14.059 + Pk × 3.4714 mm against 20 mm.
  // Pk = 0.5: M = 4.082 + 0.630 = 4.712, σ = 1.08 + 74.80 = 75.88 ≤ 85.5, df = 15.79 mm: both pass.
  // Pk = 2: M = 4.082 + 2.520 = 6.602, σ = 1.08 + 104.80 = 105.88 > 85.5, df = 21.00 mm > 20: both fail.
  const auto withLoad = [&](const char* pk) {
    return head + "0 0 0 1 0 0\n1 0 3.6 1 1 0\nelementlist\n0 0 1 0\nforcetype 0\nloadlist\n0 1 1 1.8 " + pk +
           "\n#End of file\n";
  };
  use(withLoad("0.5"));
  out = expand("FEPOLEPRECALC");
  for (const char* line : {"最大弯矩设计值 M = 4.712 kN·m（位置 1.800 m）", "|1.800|整体X方向|0.500|0.500|0.000|",
                           "|0|0.000|4.886|0.000|", "ΣR = 9.772 kN，等于立柱承受的水平荷载设计值 ΣQ = 9.772 kN"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_NE(expand("FEPOLESTRENGTH").find("= 75.88 N/mm^2 ≤ f = 85.5"), std::string::npos);
  EXPECT_NE(expand("FEPOLEHARDNESS").find("df = 15.79 mm ≤ 20.00 mm"), std::string::npos);
  EXPECT_EQ(num("POLE_DFLESS"), 1);
  use(withLoad("2"));
  EXPECT_NE(expand("FEPOLESTRENGTH").find("= 105.88 N/mm^2 > f"), std::string::npos);
  EXPECT_EQ(num("POLE_FLESS"), 0);
  out = expand("FEPOLEHARDNESS");
  EXPECT_NE(out.find("df = 21.00 mm > 20.00 mm，立柱挠度不满足要求"), std::string::npos) << out;
  EXPECT_NE(out.find("挠度计入计算模型中集中荷载垂直于立柱的分量"), std::string::npos);

  // A load of 3 kN downward (global Y, −3) at mid-height reaches the head, which holds the
  // mullion along it: N = γG·(Gk + 3) = 2.592 + 1.2 × 3 = 6.192 kN for the connections.
  use(head + "0 0 0 1 0 0\n1 0 3.6 1 1 0\nelementlist\n0 0 1 0\nforcetype 0\nloadlist\n0 1 2 1.8 -3\n#End of file\n");
  out = expand("FEPOLEPRECALC");
  EXPECT_NE(out.find("立柱轴力取各支座竖向反力之和（含计算模型中的轴向集中荷载）：N = 6.192 kN"), std::string::npos) << out;
  EXPECT_NEAR(num("POLE_N"), 6.192, 1e-9);
  // The stability check takes the same axial force (the largest of the solution, at the head).
  in.define("POLE_NEEDCALCSTAB=1");
  out = expand("FEPOLESTABILITY");
  EXPECT_NE(out.find("由有限元求得\r\n轴力设计值取有限元求得的最大轴力（含计算模型中的集中荷载与单元荷载因子）：N = 6.192 kN\r\n回转半径"),
            std::string::npos) << out;
  EXPECT_NE(out.find("= 6.192×10^3/("), std::string::npos) << out;
  in.define("POLE_NEEDCALCSTAB=0");

  // Load factor 2 on the lower half (a free node at 1.8 m): R0 = (2q·1.8·2.7 + q·1.8·0.9)/3.6
  // = 3.15q = 7.938, R1 = 2.25q = 5.670; shear zero at 3.15q/2q = 1.575 m,
  // M = 3.15q·1.575 − 2q·1.575²/2 = 2.480625q = 6.251 kN·m; ΣQ = 5.4q = 13.608.
  use(head + "0 0 0 1 0 0\n1 0 3.6 1 1 0\n2 0 1.8 0 0 0\nelementlist\n0 0 2 0 2\n1 2 1 0\nforcetype 0\n#End of file\n");
  out = expand("FEPOLEPRECALC");
  for (const char* line : {"最大弯矩设计值 M = 6.251 kN·m（位置 1.575 m）", "|0|0|2|1.800|两端刚接|2.00|",
                           "|0|0.000|7.938|0.000|", "|1|3.600|5.670|", "ΣR = 13.608 kN，等于立柱承受的水平荷载设计值 ΣQ = 13.608 kN"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

// Transom, 1.5 m, 1.2 m panels above and below, wk = 1.5: c = 0.6 m, peaks 0.9 kN/m. The wind
// bends it about the library's x axis (IZ = 30 cm4, WZ = 8 cm3, SZ = 5 cm3), the panels' weight
// about y (IY = 60 cm4, WY = 12 cm3, SY = 7 cm3):
// Mx = 1.2 x 0.6 x 1.5^2/8 = 0.2025 kN·m; My = 1.4 x 2 x 0.9 x (3 x 2.25 - 4 x 0.36)/24 =
// 0.5576 kN·m; σ = 202500/(1.05 x 12000) + 557550/(1.05 x 8000) = 16.07 + 66.38 = 82.45 <= 85.5;
// dfy = 1.8 x (3.125 - 0.8 + 0.0512) x 1500^4/(240 x 70000 x 3e5) = 4.30 mm,
// dfx = 5 x 0.6 x 1500^4/(384 x 70000 x 6e5) = 0.94 mm <= 1500/180 = 8.33 mm;
// Vy = 1.4 x 2 x 0.9 x 0.9/2 = 1.134 kN, τy = 1134 x 5000/(3e5 x 2.5) = 7.56 N/mm2;
// the panels' weight alone acts vertically, so the permanent-load combination governs it (1.35 > 1.2):
// Vx = 1.35 x 0.6 x 1.5/2 = 0.6075 kN (the double lies just below: 0.607), τx = 607.5 x 7000/(6e5 x 2.5) = 2.835
// (2.83); no outline in this fixture, so one wall of t = 2.5 mm takes either shear.
// (Bent about the swapped axes the same transom gave σ = 68.36, dfy = 2.15 and dfx = 1.88.)
TEST_F(MemberTemplates, TransomWorkedExamplesInBothModes) {
  const std::string profile = expand("BEAMPROFILE");
  EXPECT_NE(profile.find("Iy = IZ = 300000 mm^4，Wy = min(WZ1, WZ2) = 8000 mm^3，Sy = SZ = 5000 mm^3"),
            std::string::npos) << profile;
  EXPECT_NE(profile.find("Ix = IY = 600000 mm^4，Wx = min(WY1, WY2) = 12000 mm^3，Sx = SY = 7000 mm^3"),
            std::string::npos) << profile;
  for (const char* sym : {"BEAMSTRENGTH", "BEAMSTRENGTHTABLE"}) {
    SCOPED_TRACE(sym);
    const std::string out = expand(sym);
    // 0.2025 is just below its decimal value as a double: shown as 0.202.
    EXPECT_NE(out.find("Mx = 0.202 kN·m，水平弯矩设计值 My = 0.558 kN·m"), std::string::npos) << out;
    // Combination B (permanent load governing, vertical loads only): MxB = 1.35 x 0.6 x 2.25/8 =
    // 0.2278 kN·m, MyB = 0; σB = 227 813/12 600 = 18.08 < σA: A governs.
    EXPECT_NE(out.find("MxB = 0.228 kN·m，水平弯矩设计值 MyB = 0"), std::string::npos) << out;
    EXPECT_NE(out.find("= 18.08 N/mm^2（JGJ 102-2003 第6.2.4条）"), std::string::npos) << out;
    EXPECT_NE(out.find("由可变荷载效应控制的组合 A 起控制：σ = max(σA, σB) = max(82.45, 18.08) = 82.45 N/mm^2"),
              std::string::npos) << out;
    // Every verdict names where its strength came from, not only the formula's clause.
    EXPECT_NE(out.find("= 82.45 N/mm^2 ≤ f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），横梁强度满足要求"), std::string::npos) << out;
    EXPECT_EQ(num("BEAM_FLESS"), 1);
  }
  for (const char* sym : {"BEAMHARDNESS", "BEAMHARDNESSTABLE"}) {
    SCOPED_TRACE(sym);
    const std::string out = expand(sym);
    EXPECT_NE(out.find("dfy = 4.30 mm（绕竖轴，E·Iy），竖向挠度 dfx = 0.94 mm"), std::string::npos) << out;
    EXPECT_NE(out.find("20 mm：GB/T 21086-2007 第5.1.1.2条 表2"), std::string::npos) << out;
    EXPECT_NE(out.find("分项系数均取 1.0：水平 wk，竖向 qGk"), std::string::npos) << out;
    EXPECT_NE(out.find("df,G,lim = min(l/500, 3 mm) = min(1500/500, 3) = 3.00 mm（GB/T 21086-2007 第5.1.1.2条）"),
              std::string::npos) << out;
    EXPECT_NE(out.find("dfy = 4.30 mm ≤ 8.33 mm，dfx = 0.94 mm ≤ 3.00 mm，横梁挠度满足要求"), std::string::npos) << out;
    EXPECT_EQ(num("BEAM_DHLESS"), 1);
  }
  for (const char* sym : {"BEAMSHEARFORCE", "BEAMSHEARFORCETABLE"}) {
    SCOPED_TRACE(sym);
    const std::string out = expand(sym);
    EXPECT_NE(out.find("水平剪力设计值 Vy = 1.134 kN（组合 A"), std::string::npos) << out;
    EXPECT_NE(out.find("竖向剪力设计值 Vx = γG·VGk = 1.35×0.450 = 0.607 kN"), std::string::npos) << out;
    EXPECT_NE(out.find("τy = Vy·Sy/(Iy·ty) = 1.134×10^3×5000/(300000×2.5) = 7.56 N/mm^2"), std::string::npos) << out;
    EXPECT_NE(out.find("τx = Vx·Sx/(Ix·tx) = 0.607×10^3×7000/(600000×2.5) = 2.83 N/mm^2"), std::string::npos) << out;
    EXPECT_NE(
        out.find(
            "γ0·max(τy, τx) = 1×7.56 = 7.56 N/mm^2 ≤ fv = 49.6 N/mm^2（铝材强度表，JGJ 102-2003），横梁抗剪满足要求"),
        std::string::npos)
        << out;
    EXPECT_EQ(num("BEAM_FTHLESS"), 1);
  }
  // b0/t = 35/2.5 = 14 <= 50 (both edges stiffened); t = 2.5 >= 2.5 for a span over 1.2 m.
  EXPECT_NE(expand("BEAM_WTRATIO").find("= 14.00 ≤ 50"), std::string::npos);
  EXPECT_EQ(num("BEAM_WTRATIOLESS"), 1);
  EXPECT_EQ(num("BEAM_CONSTRUCTLESS"), 1);
  // wk = 3.0 doubles My: σ = 16.07 + 132.75 = 148.82 > 85.5.
  in.define("BEAM_WK=3.0");
  for (const char* sym : {"BEAMSTRENGTH", "BEAMSTRENGTHTABLE"}) {
    EXPECT_NE(expand(sym).find(
                  "γ0·σ = 1×148.82 = 148.82 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），横梁强度不满足要求"),
              std::string::npos)
        << sym;
    EXPECT_EQ(num("BEAM_FLESS"), 0);
  }
}

// Heavy panels: the transom also takes the permanent-load combination B of JGJ 102-2003 5.4.2,
// γG = 1.35 with the vertical variable actions only (none here: the wind and the seismic action act
// across the wall), besides A (1.2G + 1.4W). The fixture's 1.5 m transom (Hu = Hd = 1.2, c = 0.6;
// Wx = 12 000, Wy = 8000 mm3), by hand:
// GAk = 2.2, wk = 0.3 kN/m2: qGk = 2.2 x 1.2 = 2.64 kN/m, MGk = 2.64 x 1.5^2/8 = 0.7425 kN·m; wu = wd =
// 0.3 x 0.6 = 0.18 kN/m, MWk = 0.36 x (3 x 2.25 - 4 x 0.36)/24 = 0.07965 kN·m.
//   A: Mx = 1.2 x 0.7425 = 0.891, My = 1.4 x 0.07965 = 0.1115: σA = 0.891e6/12 600 + 0.1115e6/8400
//   = 70.71 + 13.28 = 83.99 ≤ 85.5; B: MxB = 1.35 x 0.7425 = 1.0024, MyB = 0: σB = 79.55. A governs
//   and passes (B with 0.6 x 1.4 of the wind, as the book had it, gave 79.55 + 7.97 = 87.52 and failed).
// GAk = 2.4, wk = 0.1 kN/m2: qGk = 2.88 kN/m, MGk = 0.81 kN·m; MWk = 0.12 x 5.31/24 = 0.02655 kN·m.
//   A: Mx = 0.972, My = 0.0372: σA = 77.14 + 4.43 = 81.57 ≤ 85.5; B: MxB = 1.0935: σB = 86.79 > 85.5.
//   B governs and fails.
TEST_F(MemberTemplates, ThePermanentLoadCombinationTakesTheVerticalLoadsOnly) {
  in.define("BEAM_WK=0.3; BEAM_GAKHU=2.2; BEAM_GAKHD=2.2");
  for (const char* sym : {"BEAMSTRENGTH", "BEAMSTRENGTHTABLE"}) {
    SCOPED_TRACE(sym);
    std::string out = expand(sym);
    EXPECT_NE(out.find("Mx = 0.891 kN·m，水平弯矩设计值 My = 0.112 kN·m"), std::string::npos) << out;
    EXPECT_NE(out.find("组合 B（由永久荷载效应控制，JGJ 102-2003 第5.4.2条：γG = 1.35，参与组合的可变荷载效应仅限于竖向荷载效应）"),
              std::string::npos) << out;
    EXPECT_NE(out.find("MxB = 1.002 kN·m，水平弯矩设计值 MyB = 0"), std::string::npos) << out;
    EXPECT_NE(out.find("σA = Mx/(γ·Wx) + My/(γ·Wy) = 0.891×10^6/(1.05×12000) + 0.112×10^6/(1.05×8000) = 83.99 N/mm^2"),
              std::string::npos) << out;
    EXPECT_NE(out.find("σB = MxB/(γ·Wx) = 1.002×10^6/(1.05×12000) = 79.55 N/mm^2"), std::string::npos) << out;
    EXPECT_NE(out.find("由可变荷载效应控制的组合 A 起控制：σ = max(σA, σB) = max(83.99, 79.55) = 83.99 N/mm^2"),
              std::string::npos) << out;
    EXPECT_NE(out.find("横梁强度满足要求"), std::string::npos) << out;
    EXPECT_EQ(out.find("ψc"), std::string::npos) << out;
    EXPECT_EQ(num("BEAM_FLESS"), 1);
  }
  in.define("BEAM_WK=0.1; BEAM_GAKHU=2.4; BEAM_GAKHD=2.4");
  for (const char* sym : {"BEAMSTRENGTH", "BEAMSTRENGTHTABLE"}) {
    SCOPED_TRACE(sym);
    const std::string out = expand(sym);
    EXPECT_NE(out.find("由永久荷载效应控制的组合 B 起控制：σ = max(σA, σB) = max(81.57, 86.79) = 86.79 N/mm^2"),
              std::string::npos) << out;
    EXPECT_NE(
        out.find("γ0·σ = 1×86.79 = 86.79 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），横梁强度不满足要求"),
        std::string::npos)
        << out;
    EXPECT_EQ(num("BEAM_FLESS"), 0);
  }
}

// The same transom under heavier panels, their weight qGk = GAk·Hu = 2.5 × 1.2 = 3.0 kN/m: dfx =
// 5 × 3.0 × 1500^4/(384 × 70000 × 6e5) = 7.594e13/1.6128e13 = 4.71 mm. The wind's limit l/180 = 8.33 mm
// let it pass; under its panels' own weight a horizontal member may bend l/500 = 3.00 mm and no more
// than 3 mm (GB/T 21086-2007 5.1.1.2): 4.71 > 3.00 fails, while dfy = 4.30 ≤ 8.33 holds.
TEST_F(MemberTemplates, ATransomUnderItsPanelsWeightBendsNoMoreThanSpanOver500And3mm) {
  in.define("BEAM_GAKHU=2.5");
  const std::string out = expand("BEAMHARDNESS");
  EXPECT_NE(out.find("竖向挠度 dfx = 4.71 mm"), std::string::npos) << out;
  EXPECT_NE(out.find("dfy = 4.30 mm ≤ 8.33 mm，dfx = 4.71 mm > 3.00 mm，横梁挠度不满足要求"), std::string::npos) << out;
  EXPECT_EQ(num("BEAM_DHLESS"), 0);
}

// A deep transom (library IZ = 150 cm4 against the wind, IY = 40 cm4 against the weight) of
// 2.4 m carrying a 2.4 m × 2.5 m pane of laminated insulating glass on two setting blocks at L/4,
// Pk = 1.8 kN each. By hand, two equal loads at a = L/4:
// dfx = 11·P·L³/(384·E·IY) = 11 × 1800 × 2400³/(384 × 70000 × 4e5) = 25.46 mm
//   > min(2400/180, 20) = 13.33 mm: the transom fails (about IZ it gave 6.79 mm, "满足");
// dfy = 1.8 × (25/8 - 5 × 0.25² + 2 × 0.25⁴) × 2400⁴/(240 × 70000 × 1.5e6) = 6.68 mm (about IY 25.06).
// Vertical shear (the panels' weight alone, permanent-load combination): Vx = 1.35 × 1.8 = 2.430 kN,
// τx = 2430 × 9000/(4e5 × 2.5) = 21.87 N/mm2.
TEST_F(MemberTemplates, ADeepTransomOnSettingBlocksBendsAboutTheLibraryAxes) {
  in.define("BEAM_Bh=2.4; BEAM_INFOCALTYPE=1; BEAM_Ihx=150; BEAM_Ihy=40; BEAM_Whxu=25; BEAM_Whxd=25");
  in.define("BEAM_Whyl=13; BEAM_Whyr=13; BEAM_Shz=15; BEAM_Shy=9");
  const auto blocks = [&](const std::string& P) {
    in.SwitchDictMap();
    new QZUtil::CXStringDefine("version 16\nsymmetry 1\npoledirect 0\nnodelist\n0 0 0 0 1 0\n1 2.4 0 1 1 0\n"
                               "elementlist\n0 0 1 0\nforcetype 1\nforcelist\n0 1 0.6 " + P + "\n1 1 1.8 " + P +
                                   "\nboardlist\nborderlist\n0 1 0 0\n1 0 0 0\n2 1 2.4 0\n3 0 2.4 0\n#End of file\n",
                               "BEAM_INFO");
  };
  blocks("1.8");
  std::string out = expand("BEAMHARDNESSTABLE");
  EXPECT_NE(out.find("dfy = 6.68 mm（绕竖轴，E·Iy），竖向挠度 dfx = 25.46 mm"), std::string::npos) << out;
  EXPECT_NE(out.find("dfy = 6.68 mm ≤ 13.33 mm，dfx = 25.46 mm > 3.00 mm，横梁挠度不满足要求"), std::string::npos) << out;
  EXPECT_EQ(num("BEAM_DHLESS"), 0);
  out = expand("BEAMSHEARFORCETABLE");
  EXPECT_NE(out.find("τx = Vx·Sx/(Ix·tx) = 2.430×10^3×9000/(400000×2.5) = 21.87 N/mm^2"), std::string::npos) << out;
  // The vertical shear decides alone when it exceeds fv: a 1.0 mm web gives τx = 54.68 > 49.6, and
  // with Vx = 1.35 × 2.2 = 2.97 kN, τx = 2970 × 9000/(4e5 × 1.0) = 66.83 > 49.6.
  in.define("BEAM_th=1.0");
  blocks("2.2");
  out = expand("BEAMSHEARFORCETABLE");
  EXPECT_NE(out.find("= 66.83 N/mm^2（JGJ 102-2003 第6.2.5条）"), std::string::npos) << out;
  EXPECT_NE(out.find("横梁抗剪不满足要求"), std::string::npos) << out;
  EXPECT_EQ(num("BEAM_FTHLESS"), 0);
}

// The walls a cut through a section's centroid crosses, counted on its slide: a box has two
// across either axis, a box with a middle web three across the web's direction, a channel one
// web across its flanges' direction and two flanges the other way; no slide, no count.
TEST_F(MemberTemplates, TheWallsACutThroughTheCentroidCrossesAreCountedOnTheSlide) {
  const QUNMemFile box = SlideOf({Rect(0, 0, 300, 700), Rect(15, 685, 285, 15)});
  const QUNMemFile webbed = SlideOf({Rect(0, 0, 300, 700), Rect(15, 340, 285, 15), Rect(15, 685, 285, 360)});
  const QUNMemFile channel = SlideOf({{{0, 0}, {300, 0}, {300, 15}, {15, 15}, {15, 685}, {300, 685}, {300, 700}, {0, 700}}});
  const QUNMemFile broken("not a slide", 11);
  const struct {
    const QUNMemFile* slide;
    const char* axis;
    double walls;
  } cases[] = {{&box, "x", 2}, {&box, "y", 2}, {&webbed, "x", 3}, {&channel, "x", 2}, {&channel, "y", 1},
               {&broken, "x", 0}, {nullptr, "x", 0}};
  for (const auto& c : cases) {
    const std::int32_t handle = c.slide ? calccore::RegisterSlide(c.slide) : 0;
    EXPECT_EQ(num(("sectionWalls(" + std::to_string(handle) + ", '" + c.axis + "', 1, 1)").c_str()), c.walls)
        << c.axis << " " << handle;
    if (handle) calccore::ReleaseSlide(handle);
  }
}

// A box transom 30 (vertical, in the wall plane) × 70 (depth) × 1.5 mm, 6063-T5 (fv = 49.6), span
// 1.5 m under 3.0 m panels of heavy laminated glass, GAk = 1.0 kN/m2. By hand:
// IY = (70×30³ - 67×27³)/12 = (1 890 000 - 1 318 761)/12 = 47 603.25 mm4,
// SY = 70×15×7.5 - 67×13.5×6.75 = 7875 - 6105.375 = 1769.625 mm3;
// IZ = (30×70³ - 27×67³)/12 = 180 783.25 mm4, SZ = 30×35×17.5 - 27×33.5×16.75 = 3224.625 mm3.
// Both cuts through the centroid cross two walls: tx = ty = 2 × 1.5 = 3.0 mm (JGJ 102-2003 6.2.5).
// qGk = 1.0 × 3.0 = 3.0 kN/m, VGk = 3.0 × 1.5/2 = 2.25 kN; 1.2 × 2.25 = 2.700 < 1.35 × 2.25 = 3.0375:
// the permanent-load combination governs (GB 50009-2012 3.2.3-2), Vx = 3.038 kN, and the corner
// clip takes R_G = 3.038 kN (it was given 2.700, 11 % low);
// τx = 3037.5 × 1769.625/(47 603.25 × 3.0) = 37.64 ≤ 49.6 (one wall and 1.2G printed 66.91, a false
// failure); Vy = 1.4 × 1.5 × 0.75 × 0.75 = 1.181 kN, τy = 1181.25 × 3224.625/(180 783.25 × 3.0) = 7.02.
// At a 2.0 m span: VGk = 3.0, Vx = 4.050 kN, τx = 4050 × 1769.625/142 809.75 = 50.19 > 49.6: fails.
TEST_F(MemberTemplates, ABoxTransomsVerticalShearTakesBothWallsAndThePermanentLoadCombination) {
  const QUNMemFile box = SlideOf({Rect(0, 0, 300, 700), Rect(15, 685, 285, 15)});
  const std::int32_t handle = calccore::RegisterSlide(&box);
  in.define("BEAM_SLD=" + std::to_string(handle));
  in.define("BEAM_Bh=1.5; BEAM_Hhu=3.0; BEAM_Hhd=3.0; BEAM_GAKHU=1.0; BEAM_GAKHD=1.0; BEAM_th=1.5; BEAM_Ah=2.91");
  in.define("BEAM_Ihx=18.078325; BEAM_Ihy=4.760325; BEAM_Whxu=5.16524; BEAM_Whxd=5.16524; BEAM_Whyl=3.17355");
  in.define("BEAM_Whyr=3.17355; BEAM_Shz=3.224625; BEAM_Shy=1.769625");
  for (const char* sym : {"BEAMSHEARFORCE", "BEAMSHEARFORCETABLE"}) {
    SCOPED_TRACE(sym);
    const std::string out = expand(sym);
    EXPECT_NE(out.find("由可变荷载效应控制 γG·VGk = 1.2×2.250 = 2.700 kN；由永久荷载效应控制 γG·VGk = 1.35×2.250 = 3.038 kN"),
              std::string::npos) << out;
    EXPECT_NE(out.find("由永久荷载效应控制的组合起控制，γG = 1.35"), std::string::npos) << out;
    EXPECT_NE(out.find("水平剪力 ty = 2×1.5 = 3 mm，竖向剪力 tx = 2×1.5 = 3 mm"), std::string::npos) << out;
    EXPECT_NE(out.find("τx = Vx·Sx/(Ix·tx) = 3.038×10^3×1770/(47603×3) = 37.64 N/mm^2"), std::string::npos) << out;
    EXPECT_NE(out.find("τy = Vy·Sy/(Iy·ty) = 1.181×10^3×3225/(180783×3) = 7.02 N/mm^2"), std::string::npos) << out;
    EXPECT_NE(out.find("横梁抗剪满足要求"), std::string::npos) << out;
    EXPECT_EQ(num("BEAM_FTHLESS"), 1);
    EXPECT_NEAR(num("BEAM_RQG"), 3.0375, 1e-9);
  }
  in.define("BEAM_Bh=2.0");
  in.SwitchDictMap();
  new QZUtil::CXStringDefine(model(0, 2.0), "BEAM_INFO");
  for (const char* sym : {"BEAMSHEARFORCE", "BEAMSHEARFORCETABLE"}) {
    SCOPED_TRACE(sym);
    const std::string out = expand(sym);
    EXPECT_NE(out.find("= 50.19 N/mm^2（JGJ 102-2003 第6.2.5条）"), std::string::npos) << out;
    EXPECT_NE(out.find("γ0·max(τy, τx) = 1×50.19 = 50.19 N/mm^2 > fv = 49.6 N/mm^2（铝材强度表，JGJ "
                       "102-2003），横梁抗剪不满足要求"),
              std::string::npos)
        << out;
    EXPECT_EQ(num("BEAM_FTHLESS"), 0);
    EXPECT_NEAR(num("BEAM_RQG"), 4.05, 1e-9);
  }
  calccore::ReleaseSlide(handle);
}

// A composite transom: the auxiliary profile shares the wind by its own IZ' = 20 cm4 (not its
// IY' = 40), the main profile keeps Iy/(Iy + Iy') = 30/50 = 0.6 of it:
// σ = 16.07 + 0.6 × 66.38 = 16.07 + 39.83 = 55.90; dfy = 0.6 × 4.30 = 2.58 mm in either mode;
// τy = 0.6 × 7.56 = 4.54 N/mm2, while the vertical shear stays the main profile's 2.52.
TEST_F(MemberTemplates, ACompositeTransomSharesTheWindByTheAuxiliaryProfilesWindStiffness) {
  in.define("BEAM_SECT=1");
  const struct {
    const char* symbol;
    const char* expected;
  } cases[] = {
      {"BEAMPROFILECOMP", "绕竖轴 Iy' = IZ' = 200000 mm^4"},
      {"BEAMSTRENGTHCOMP", "= 55.90 N/mm^2 ≤ f"},
      {"BEAMSTRENGTHTABLECOMP", "= 55.90 N/mm^2 ≤ f"},
      {"BEAMHARDNESSCOMP", "dfy = 2.58 mm"},
      {"BEAMHARDNESSTABLE", "dfy = 2.58 mm"},
      {"BEAMSHEARFORCECOMP", "max(τy, τx) = 1×4.54 = 4.54 N/mm^2"},
      {"BEAMSHEARFORCETABLECOMP", "max(τy, τx) = 1×4.54 = 4.54 N/mm^2"},
  };
  for (const auto& c : cases) {
    const std::string out = expand(c.symbol);
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.symbol << "\n" << out;
  }
}

// The loads are printed once, in the strength step; deflection and shear refer to it. Without the
// width-thickness choice the finite-element step says why it does not check, with no blank line.
TEST_F(MemberTemplates, ATransomBookShowsItsLoadsOnceAndAFullWidthThicknessStep) {
  for (const char* mode : {"BEAM_INFOCALTYPE=0", "BEAM_INFOCALTYPE=1"}) {
    in.define(mode);
    for (const char* sym : {"MG_BEAMHARDNESS", "BEAMHARDNESSTABLE", "MG_BEAMSHEARFORCE", "BEAMSHEARFORCETABLE"}) {
      const std::string out = expand(sym);
      EXPECT_EQ(out.find("上、下分格高"), std::string::npos) << sym;
      EXPECT_NE(out.find("荷载取值见横梁强度验算"), std::string::npos) << sym;
    }
  }
  in.define("BEAM_CALCWTRATIO=0");
  const std::string out = expand("BEAMCHECKTABLE");
  EXPECT_NE(out.find("未选择“验算宽厚比”"), std::string::npos) << out;
  EXPECT_EQ(out.find("\n\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("\n\n"), std::string::npos) << out;
  // The ratio is not checked, so the step decides no verdict of it.
  in.undefine("BEAM_WTRATIOLESS");
  expand("BEAMCHECKTABLE");
  EXPECT_THROW(num("BEAM_WTRATIOLESS"), std::exception);
}

// A transom whose model carries the upper panel's weight on two setting blocks, P = 0.6 kN at L/4
// from each end (and a zero placeholder line across the wall), by hand: between the blocks
// Mx = γG·P·L/4 = 1.2 × 0.6 × 0.375 = 0.270 kN·m (the uniform 0.6 kN/m would give 0.2025);
// My as in the uniform case, 0.558 kN·m; σ = 270000/12600 + 557550/8400 = 21.43 + 66.38 = 87.80
// > 85.5 (bent about the swapped axes it read 76.39, "满足"). Deflection from the standard loads,
// two equal loads at a = L/4: dfx = P·a·(3L² - 4a²)/(24·E·Ix) = 11·P·L³/(384·E·Ix)
// = 11 × 600 × 1500³/(384 × 70000 × 6e5) = 1.38 mm ≤ 8.33 mm. A horizontal load of 0.5 kN at
// mid-span, combined as wind, adds 1.4 × 0.5 × 1.5/4 = 0.2625 kN·m to the mid-span My = 0.820
// kN·m: σ = 21.43 + 97.63 = 119.05, and P·L³/(48·E·Iy) = 500 × 1500³/(48 × 70000 × 3e5) = 1.67 mm
// to dfy = 4.30 + 1.67 = 5.97 mm.
TEST_F(MemberTemplates, ATransomInFiniteElementModeCarriesThePointLoadsOfItsModel) {
  const auto define = [&](const char* horizontal) {
    in.define("BEAM_INFOCALTYPE=1");
    in.SwitchDictMap();
    new QZUtil::CXStringDefine(std::string("version 16\nsymmetry 1\npoledirect 0\nnodelist\n0 0 0 0 1 0\n"
                                           "1 1.5 0 1 1 0\nelementlist\n0 0 1 0\nforcetype 1\nforcelist\n"
                                           "0 1 0.375 0.6\n1 1 1.125 0.6\n2 0 0.75 ") +
                                   horizontal +
                                   "\nboardlist\nborderlist\n0 1 0 0\n1 0 0 0\n2 1 1.5 0\n3 0 1.5 0\n"
                                   "#End of file\n",
                               "BEAM_INFO");
  };
  define("0");
  std::string out = expand("MG_BEAMSTRENGTHTABLE");
  EXPECT_NE(out.find("取计算模型力表的竖向集中力"), std::string::npos) << out;
  EXPECT_NE(out.find("|0.375|0.600|"), std::string::npos) << out;
  EXPECT_NE(out.find("|1.125|0.600|"), std::string::npos) << out;
  EXPECT_EQ(out.find("qGk = GAk·Hu"), std::string::npos) << out;
  EXPECT_EQ(out.find("水平集中力"), std::string::npos) << out;
  EXPECT_NE(out.find("Mx = 0.270 kN·m，水平弯矩设计值 My = 0.558 kN·m"), std::string::npos) << out;
  EXPECT_NE(out.find("= 87.80 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），横梁强度不满足要求"), std::string::npos) << out;
  EXPECT_EQ(num("BEAM_FLESS"), 0);
  EXPECT_NE(expand("BEAMHARDNESSTABLE").find("dfy = 4.30 mm（绕竖轴，E·Iy），竖向挠度 dfx = 1.38 mm"), std::string::npos);
  EXPECT_EQ(num("BEAM_DHLESS"), 1);

  define("0.5");
  out = expand("MG_BEAMSTRENGTHTABLE");
  EXPECT_NE(out.find("|0.750|0.500|"), std::string::npos) << out;
  EXPECT_NE(out.find("Mx = 0.270 kN·m，水平弯矩设计值 My = 0.820 kN·m"), std::string::npos) << out;
  EXPECT_NE(
      out.find("γ0·σ = 1×119.05 = 119.05 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），横梁强度不满足要求"),
      std::string::npos)
      << out;
  EXPECT_EQ(num("BEAM_FLESS"), 0);
  EXPECT_NE(expand("BEAMHARDNESSTABLE").find("dfy = 5.97 mm（绕竖轴，E·Iy），竖向挠度 dfx = 1.38 mm"), std::string::npos);

  // The seismic action goes on the model's panel edges as the wind does: at α_max = 0.16 the
  // uniform-case My of 0.6266 kN·m (h = 1.416 kN/m) on WZ, the blocks' Mx on WY:
  // σ = 270000/12600 + 626580/8400 = 21.43 + 74.59 = 96.02 > 85.5.
  define("0");
  in.define("ValOfEq=0.16");
  out = expand("BEAMSTRENGTHTABLE");
  EXPECT_NE(out.find("Mx = 0.270 kN·m，水平弯矩设计值 My = 0.627 kN·m"), std::string::npos) << out;
  EXPECT_NE(out.find("γ0·σ = 1×96.02 = 96.02 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），横梁强度不满足要求"),
            std::string::npos)
      << out;
  EXPECT_EQ(num("BEAM_FLESS"), 0);
}

// Stability factor, b class, l0 = 4 m, i = √(160e4/1000) = 40 mm: λ = 100,
// λn = 100/π × √(235/206000) = 1.0751; φ = [(0.965 + 0.3 × 1.0751 + 1.1559) - √(2.4434^2 - 4 × 1.1559)]
// / (2 × 1.1559) = 0.555, the value GB 50017-2017 Table D.0.2 prints for λ = 100.
// A Q345 member of t = 4 mm takes its own f_y = 345: λn = 100/π × √(345/206000) = 1.3026,
// φ = [(0.965 + 0.3908 + 1.6969) - √(3.0527² - 4 × 1.6969)]/(2 × 1.6969) = 0.431 (Q235's f_y gave 0.555,
// overstating it by 29 %); its class a* is a (α2 0.986, α3 0.152): φ = 0.487, while a* of Q235 is b: 0.555.
// End weld, its section computed from the outline it prints: I/W = 270.4/52 = 5.2 cm to either
// edge, so l_x = l_y = 104 mm; h_f = 7, h_e = 4.9; one closed weld whose start and stop lie in one
// vertical side: l_wx = 104 (two), l_wy1 = 104 − 14 = 90, l_wy2 = 104;
// A_w = 4.9 × (208 + 90 + 104) = 1969.8 mm² (the library's 20.4 cm² is not the outline's);
// x_0 = 4.9 × 14 × 52/1969.8 = 1.81 mm; I_wx = 2 × 4.9 × 104 × 52² + 4.9 × 104³/12 + 4.9 × (104³ − 14³)/12
// = 2 755 917 + 459 319 + 458 199 = 3 673 435 mm⁴, W_wx = 3 673 435/52 = 70 643 mm³;
// I_wy = 2 × 4.9 × 104³/12 + 4.9 × 194 × 52² − 1969.8 × 1.81² = 918 639 + 2 570 422 − 6460 = 3 482 601 mm⁴,
// W_wy = 3 482 601/53.81 = 64 719 mm³.
// Mx = My = 1 + 10 × 0.18 = 2.8 kN·m: σf = 10000/1969.8 + 2.8e6/70 643 + 2.8e6/64 719 = 5.08 + 39.64 +
// 43.26 = 87.98; VX by the two horizontal welds τx = 10000/(2 × 4.9 × 104) = 9.81, VY by the vertical
// ones τy = 10000/(4.9 × 194) = 10.52, τf = √(9.81² + 10.52²) = 14.39;
// √((87.98/1.22)² + 14.39²) = 73.53 ≤ 160 N/mm². The sides: min(104, 90) ≥ max(8 × 7, 40) = 56 mm
// (GB 50017-2017 11.3.5); an h_f of 14 leaves l_wy1 = 104 − 28 = 76 < 112 mm. All sides ≤ 60h_f = 420 mm:
// α_f = 1. MX = MY = 5 kN·m: Mx = My = 6.8, σf = 5.08 + 96.26 + 105.07 = 206.40,
// √((206.40/1.22)² + 14.39²) = 169.79 > 160: fails.
TEST_F(MemberTemplates, StabilityFactorAndEndWeldWorkedExamples) {
  EXPECT_NE(expand("STABPROFILE_FACTOR").find("φ = 0.555"), std::string::npos);
  EXPECT_NEAR(num("STABFACTOR_PHI"), 0.555, 5e-4);
  EXPECT_EQ(num("STABFACTOR_fai"), num("STABFACTOR_PHI"));
  struct Case {
    const char* material;
    const char* sec;
    const char* lines[2];
    double phi;
  };
  for (const Case& c :
       {Case{"钢-Q345",
             "b类",
             {"屈服强度 fy = 345 N/mm^2（壁厚 t = 4 mm 所在厚度组",
              "λn = (λ/π)·√(fy/E) = 100.00/π×√(345/206000) = 1.3026"},
             0.431},
        Case{
            "钢-Q345", "a*类", {"截面分类 a*类：非 Q235 钢取 a 类（GB 50017-2017 表7.2.1-1 注）", "α2 = 0.986"}, 0.487},
        Case{"钢-Q235", "a*类", {"截面分类 a*类：Q235 钢取 b 类", "√(235/206000) = 1.0751"}, 0.555}}) {
    SCOPED_TRACE(std::string(c.material) + " " + c.sec);
    in.define(std::string("STABFACTOR_MATNAME='") + c.material + "'; STABFACTOR_SEC='" + c.sec + "'");
    const std::string out = expand("STABPROFILE_FACTOR");
    for (const char* line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_NEAR(num("STABFACTOR_PHI"), c.phi, 5e-4);
  }
  in.define("STABFACTOR_MATNAME='钢-Q235'; STABFACTOR_SEC='b类'");
  std::string weld = expand("LPWELD_STRENGTH");
  for (const char* line :
       {"连接钢材 Q235，E43 型焊条，手工焊：角焊缝强度设计值 ffw = 160 N/mm^2（GB 50017-2017 "
        "表4.4.5），正面角焊缝强度增大系数 βf = 1.22",
        "宽 l_x = I_y/W_y1 + I_y/W_y2 = 104.0 mm，高 l_y = I_z/W_z1 + I_z/W_z2 = 104.0 mm",
        "剪力 VX 由两条水平焊缝承受，VY 由两条竖向焊缝承受", "l_wy1 = l_y - 2hf = 104.0 - 2×7 = 90.0 mm（有起落弧）",
        "Aw = he·(2l_wx + l_wy1 + l_wy2) = 4.90×(2×104.0 + 90.0 + 104.0) = 1969.8 mm^2", "= 1.81 mm",
        "= 3673435 mm^4，Wwx = Iwx/(l_y/2) = 70643 mm^3", "= 3482601 mm^4，Wwy = Iwy/(l_x/2 + x_0) = 64719 mm^3",
        "= 87.98 N/mm^2", "τx = VX/(2he·l_wx) = 10×10^3/(2×4.90×104.0) = 9.81 N/mm^2",
        "τy = VY/(he·(l_wy1 + l_wy2)) = 10×10^3/(4.90×(90.0 + 104.0)) = 10.52 N/mm^2",
        "各焊缝计算长度 max(l_wx, l_wy2) = 104.0 mm ≤ 60hf = 420.0 mm，αf = 1.0",
        "= 73.53 N/mm^2 ≤ ffw = 160 N/mm^2（GB 50017-2017 式11.2.2-3）",
        "= 56.0 mm（GB 50017-2017 第11.3.5条）：min(l_wx, l_wy1) = 90.0 mm ≥ 56.0 mm，满足", "\n焊缝强度满足要求"})
    EXPECT_NE(weld.find(line), std::string::npos) << line << "\n" << weld;
  EXPECT_EQ(num("LPWELD_Strength"), 1);
  in.define("LPWELD_Hf=14");
  weld = expand("LPWELD_STRENGTH");
  EXPECT_NE(weld.find("min(l_wx, l_wy1) = 76.0 mm < 112.0 mm，不满足"), std::string::npos) << weld;
  EXPECT_NE(weld.find("焊缝应力满足，但焊缝计算长度小于最小计算长度，端部焊缝不满足要求"), std::string::npos) << weld;
  EXPECT_EQ(num("LPWELD_Strength"), 0);
  in.define("LPWELD_Hf=7");
  in.define("LPWELD_MX=5; LPWELD_MY=5");
  weld = expand("LPWELD_STRENGTH");
  EXPECT_NE(weld.find("= 206.40 N/mm^2"), std::string::npos) << weld;
  EXPECT_NE(weld.find("= 169.79 N/mm^2 > ffw = 160 N/mm^2"), std::string::npos) << weld;
  EXPECT_NE(weld.find("\n焊缝强度不满足要求"), std::string::npos) << weld;
  EXPECT_EQ(num("LPWELD_Strength"), 0);
}

// The horizontal seismic action of the tributary wall, JGJ 102-2003 5.3.4 and 5.4.1, joins the
// wind in the moments, shears and support reactions. The fixture's mullion at α_max = 0.16 (8 度):
// Gk/A·B = (0.5 × 1.2 + 0.5 × 1.2)/2 = 0.6 kN/m; qEk = 5.0 × 0.16 × 0.6 = 0.480 kN/m;
// qE = 0.5 × 1.3 × 0.48 = 0.312 kN/m; q = 2.520 + 0.312 = 2.832 kN/m;
// M = 2.832 × 3.6²/8 = 4.588 kN·m; R = 2.832 × 3.6/2 = 5.098 kN (4.536 without: +12 %);
// σ = 2592/1200 + 4.58784e6/(1.05 × 60000) = 2.16 + 72.82 = 74.98 ≤ 85.5.
// In finite-element mode the hanging mullion's mid-height axial force is 1.296 kN:
// σ = 1.08 + 72.82 = 73.90. With wk = 1.9 the wind alone gives qw = 1.4 × 1.9 × 1.2 = 3.192 kN/m,
// M = 5.171 kN·m, σ = 2.16 + 82.08 = 84.24 ≤ 85.5 (passed without the earthquake); with it
// q = 3.504 kN/m, M = 5.676 kN·m, σ = 2.16 + 90.10 = 92.26 > 85.5: fails.
// A case of the seismic tables: α_max, wk, the stress the book prints, the verdict and (mullion)
// the support reaction handed on, kN.
struct SeismicCase {
  const char* amax;
  const char* wk;
  const char* sigma;
  double pass;
  double R = 0;
};

TEST_F(MemberTemplates, TheSeismicActionJoinsTheWindInTheMullion) {
  using Case = SeismicCase;
  for (const Case& c : {Case{"0", "1.5", "66.96", 1, 4.536}, Case{"0.16", "1.5", "74.98", 1, 5.0976},
                        Case{"0", "1.9", "84.24", 1, 5.7456}, Case{"0.16", "1.9", "92.26", 0, 6.3072}}) {
    SCOPED_TRACE(std::string("α_max = ") + c.amax + ", wk = " + c.wk);
    in.define(std::string("ValOfEq=") + c.amax + "; POLE_WK=" + c.wk);
    const std::string pre = expand("MG_POLEPRECALC");
    EXPECT_NEAR(num("POLE_RQ"), c.R, 1e-9) << pre;
    EXPECT_NEAR(num("POLE_N"), 2.592, 1e-9);
    EXPECT_NE(expand("POLESTRENGTH").find("σ = N/A + M/(γ·W) = 2.592×10^3/1200.0 + "), std::string::npos);
    EXPECT_NE(expand("POLESTRENGTH").find(std::string("= ") + c.sigma + " N/mm^2（JGJ 102-2003 第6.3.7条）"),
              std::string::npos)
        << expand("POLESTRENGTH");
    EXPECT_EQ(num("POLE_FLESS"), c.pass);
  }
  // The book shows the term with its values.
  in.define("ValOfEq=0.16; POLE_WK=1.5");
  const std::string pre = expand("POLEPRECALC");
  EXPECT_NE(pre.find("qEk = βE·αmax·(GAkl·Bl + GAkr·Br)/2 = 5×0.16×(0.5×1.2 + 0.5×1.2)/2 = 0.480 kN/m"),
            std::string::npos)
      << pre;
  EXPECT_NE(pre.find("qE = ψE·γE·qEk = 0.5×1.3×0.480 = 0.312 kN/m"), std::string::npos) << pre;
  EXPECT_NE(pre.find("q = ψw·γw·qwk + ψE·γE·qEk = 2.520 + 0.312 = 2.832 kN/m"), std::string::npos) << pre;
  EXPECT_NE(pre.find("水平反力 R = q·L/2 = 2.832×3.600/2 = 5.098 kN"), std::string::npos) << pre;
  EXPECT_NE(expand("POLESHEARFORCE").find("剪力设计值 V = 5.098 kN"), std::string::npos);
  // Finite-element mode: the same combination, its reaction handed on as well.
  const std::string fe = expand("MG_FEPOLEPRECALC");
  EXPECT_NE(fe.find("最大弯矩设计值 M = 4.588 kN·m"), std::string::npos) << fe;
  EXPECT_NE(fe.find("S = γG·SGk + ψw·γw·Swk + ψE·γE·SEk"), std::string::npos) << fe;
  EXPECT_NEAR(num("POLE_RQ"), 5.0976, 1e-6);
  // The model's load table lists the earthquake beside the wind (0.480 kN/m × 0.5 × 1.3 = 0.312),
  // and the supports carry both: each end 2.832 × 3.6/2 = 5.098 kN, their sum the whole horizontal
  // design load q·L = 2.832 × 3.6 = 10.195 kN (9.072 by the wind alone); the weight stays at the head.
  for (const char* line : {"|风荷载 qwk|水平|1.800|ψw·γw = 1.40|2.520|", "|水平地震作用 qEk|水平|0.480|ψE·γE = 0.65|0.312|",
                           "q = qw + qE = 2.520 + 0.312 = 2.832 kN/m", "|0|0.000|5.098|0.000|\r\n|1|3.600|5.098|2.592|",
                           "ΣR = 10.195 kN，等于立柱承受的水平荷载设计值 q·L = 2.832×3.600 = 10.195 kN",
                           "连接计算取水平反力绝对值最大的支座（节点 0）：R = 5.098 kN"})
    EXPECT_NE(fe.find(line), std::string::npos) << line << "\n" << fe;
  EXPECT_NE(expand("FEPOLESTRENGTH").find("= 73.90 N/mm^2 ≤ f"), std::string::npos);
  EXPECT_NE(expand("FEPOLESHEARFORCE").find("剪力设计值 V = 5.098 kN"), std::string::npos);
  // Deflection stays with the wind's characteristic value (5.4.4): 14.06 mm as without.
  EXPECT_NE(expand("POLEHARDNESS").find("df = 14.06 mm ≤ 20.00 mm"), std::string::npos);
  EXPECT_NE(expand("FEPOLEHARDNESS").find("df = 14.06 mm ≤ 20.00 mm"), std::string::npos);
}

// The transom's share, spread like the wind along 45° lines: qEk = 5.0 × 0.16 × 0.5 = 0.4 kN/m²
// above and below; peaks h = 1.4 × 1.5 × 0.6 + 0.5 × 1.3 × 0.4 × 0.6 = 1.260 + 0.156 = 1.416 kN/m;
// My = 2 × 1.416 × (3 × 1.5² - 4 × 0.6²)/24 = 2 × 1.416 × 5.31/24 = 0.6266 kN·m. The horizontal
// moment bends the fixture about the library's IZ (WZ = 8000 mm³), the panels' Mx = 0.2025 kN·m
// about IY (WY = 12000 mm³): σx = 202500/(1.05 × 12000) = 16.07 in every case.
// σ = 16.07 + My/(1.05 × 8000), h = 1.4·wk·0.6 + 0.156·α_max/0.16:
//   wk 1.2: h = 1.008, My = 0.4460, σ = 16.07 + 53.10 = 69.17; with α_max 0.16
//           h = 1.164, My = 0.5151, σ = 16.07 + 61.32 = 77.39 ≤ 85.5 (passes either way)
//   wk 1.5: My = 0.5576, σ = 16.07 + 66.38 = 82.45 ≤ 85.5 by the wind alone; with α_max 0.16
//           My = 0.6266, σ = 16.07 + 626580/8400 = 16.07 + 74.59 = 90.66 > 85.5: fails
//   wk 2.0: h = 1.68, My = 0.7434, σ = 16.07 + 88.50 = 104.57; with α_max 0.16
//           h = 1.836, My = 0.8124, σ = 16.07 + 96.72 = 112.79 (fails either way)
// (About the swapped axes, before the transom followed the library, the pair that passed by the
// wind and failed with the earthquake was wk 2.0: 83.11 and 88.59.)
// R_H = Vy = 2 × 1.416 × (1.5 - 0.6)/2 = 1.274 kN, τy = 1274.4 × 5000/(3e5 × 2.5) = 8.50 N/mm² on
// IZ and SZ (5.95 about the swapped axes); the vertical τx stays 2.52, so max(τy, τx) = 8.50.
TEST_F(MemberTemplates, TheSeismicActionJoinsTheWindInTheTransom) {
  using Case = SeismicCase;
  for (const Case& c : {Case{"0", "1.2", "69.17", 1}, Case{"0.16", "1.2", "77.39", 1}, Case{"0", "1.5", "82.45", 1},
                        Case{"0.16", "1.5", "90.66", 0}, Case{"0", "2.0", "104.57", 0}, Case{"0.16", "2.0", "112.79", 0}})
    for (const char* sym : {"BEAMSTRENGTH", "BEAMSTRENGTHTABLE"}) {
      SCOPED_TRACE(std::string(sym) + ": α_max = " + c.amax + ", wk = " + c.wk);
      in.define(std::string("ValOfEq=") + c.amax + "; BEAM_WK=" + c.wk);
      const std::string out = expand(sym);
      EXPECT_NE(out.find(std::string("γ0·σ = 1×") + c.sigma + " = " + c.sigma + " N/mm^2"), std::string::npos) << out;
      EXPECT_EQ(num("BEAM_FLESS"), c.pass);
    }
  in.define("ValOfEq=0.16; BEAM_WK=1.5");
  const std::string out = expand("MG_BEAMSTRENGTH");
  EXPECT_NE(out.find("上侧 hu = 1×1.4×0.900 + 0.5×1.3×0.240 = 1.416 kN/m"), std::string::npos) << out;
  EXPECT_NE(out.find("水平弯矩设计值 My = 0.627 kN·m"), std::string::npos) << out;
  EXPECT_NE(out.find("γ0·σ = 1×90.66 = 90.66 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003），横梁强度不满足要求"),
            std::string::npos)
      << out;
  for (const char* sym : {"BEAMSHEARFORCE", "BEAMSHEARFORCETABLE"}) {
    SCOPED_TRACE(sym);
    const std::string v = expand(sym);
    EXPECT_NE(v.find("水平剪力设计值 Vy = 1.274 kN"), std::string::npos) << v;
    EXPECT_NE(v.find("τy = Vy·Sy/(Iy·ty) = 1.274×10^3×5000/(300000×2.5) = 8.50 N/mm^2"), std::string::npos) << v;
    EXPECT_NE(v.find("γ0·max(τy, τx) = 1×8.50 = 8.50 N/mm^2 ≤ fv"), std::string::npos) << v;
    EXPECT_NEAR(num("BEAM_RQH"), 1.2744, 1e-6);
  }
  // The formula-mode shear step names the peaks it takes from the strength step.
  EXPECT_NE(expand("BEAMSHEARFORCE").find("hu = 1.416 kN/m，hd = 1.416 kN/m"), std::string::npos);
  // Deflection by the characteristic wind alone, as without the earthquake (4.30 mm on IZ).
  EXPECT_NE(expand("BEAMHARDNESS").find("dfy = 4.30 mm"), std::string::npos);
  EXPECT_NE(expand("BEAMHARDNESSTABLE").find("dfy = 4.30 mm"), std::string::npos);
}

// φ comes from the column of JGJ 102-2003 表6.3.8 that holds the mullion's own material. The
// standing fixture mullion, λ = 62.354 between the rows 60 and 80 (Δ = 2.354/20 = 0.1177):
// Q235 0.81 - 0.12 × 0.1177 = 0.796; Q345 0.73 - 0.15 × 0.1177 = 0.712; 6063-T5 0.81 - 0.11 × 0.1177
// = 0.797; 6063-T6 0.75 - 0.17 × 0.1177 = 0.730; 6061-T6 0.71 - 0.23 × 0.1177 = 0.683.
TEST_F(MemberTemplates, TheStabilityFactorIsReadFromTheMembersOwnMaterialColumn) {
  in.define("POLE_FIXEDMODEV=1");
  struct Case {
    const char* material;
    const char* phi;
    const char* column;
  };
  for (const Case& c : {Case{"钢-Q235", "0.796", "Q235 钢"}, Case{"钢-Q345", "0.712", "Q345 钢"},
                        Case{"钢-Q355", "0.712", "Q345 钢"}, Case{"铝-6063-T5", "0.797", "6063-T5、6061-T4"},
                        Case{"铝-6063-T6", "0.730", "6063-T6、6063A-T5、6063A-T6"},
                        Case{"铝-6063A-T5", "0.730", "6063-T6、6063A-T5、6063A-T6"}, Case{"铝-6061-T6", "0.683", "6061-T6"}}) {
    SCOPED_TRACE(c.material);
    in.define(std::string("GLOB_MV='") + c.material + "'; POLE_MATNAME='" + c.material + "'");
    const std::string out = expand("POLESTABILITY");
    EXPECT_NE(out.find(std::string("稳定系数 φ = ") + c.phi + "（JGJ 102-2003 表6.3.8 " + c.column + " 一栏"),
              std::string::npos)
        << out;
  }
  // A 6063-T6 mullion (f = 140 N/mm², JGJ 102-2003 表5.2.2) under heavy panels, GAk = 1.5 kN/m²,
  // wk = 2.95: N = 1.2 × 1.5 × 1.2 × 3.6 = 7.776 kN, M = 1.4 × 2.95 × 1.2 × 3.6²/8 = 8.029 kN·m,
  // M/(γW(1 - 0.8N/NE)) = 8.02872e6/(63000 × (1 - 0.8 × 7.776/193.85)) = 131.67 N/mm². With the
  // 6063-T5 column (φ 0.797) 7776/(0.797 × 1200) = 8.13 and 139.80 ≤ 140 passed; with its own
  // (φ 0.730) 8.88 and 140.54 > 140 fails.
  in.define(
      "GLOB_MV='铝-6063-T6'; POLE_MATNAME='铝-6063-T6'; POLE_f=140; POLE_GAKVL=1.5; POLE_GAKVR=1.5; POLE_WK=2.95");
  const std::string out = expand("MG_POLESTABILITY");
  EXPECT_NE(out.find("= 140.54 N/mm^2"), std::string::npos) << out;
  EXPECT_NE(out.find("立柱稳定性不满足要求"), std::string::npos) << out;
  EXPECT_EQ(num("POLE_FWLESS"), 0);
  // A material the table has no column for gets no φ: the step fails with the material's name.
  in.define("GLOB_MV='铝-6082-T6'; POLE_MATNAME='铝-6082-T6'");
  std::string error;
  try {
    expand("POLESTABILITY");
  } catch (const std::exception& e) {
    error = e.what();
  }
  EXPECT_NE(error.find("稳定系数分组表"), std::string::npos) << error;
  EXPECT_NE(error.find("铝-6082-T6"), std::string::npos) << error;
  // A steel the table has no column for (组 0) takes φ by GB 50017-2017 附录D with its own f_y: Q390,
  // t = 3 mm, f_y = 390, E = 206 000: λn = 62.354/π × √(390/206 000) = 0.8636; class b (α2 = 0.965,
  // α3 = 0.300, 表D.0.5): S = 0.965 + 0.300 × 0.8636 + 0.8636² = 1.9699, φ = (1.9699 − √(1.9699² − 4
  // × 0.8636²))/(2 × 0.8636²) = 0.686 (式D.0.5-2).
  in.define("GLOB_MV='钢-Q390'; POLE_MATNAME='钢-Q390'; POLE_MATKIND='钢'; POLE_E=206000; POLE_f=345");
  const std::string steel = expand("POLESTABILITY");
  EXPECT_NE(steel.find("JGJ 102-2003 表6.3.8 没有 钢-Q390 的一栏，按 GB 50017-2017 附录D 计算，截面分类 b类"),
            std::string::npos)
      << steel;
  EXPECT_NE(steel.find("λn = (λ/π)·√(fy/E) = 62.4/π×√(390/206000) = 0.8636"), std::string::npos) << steel;
  EXPECT_NE(steel.find("= 0.686（GB 50017-2017 式D.0.5-2，α2 = 0.965，α3 = 0.3，表D.0.5）"), std::string::npos)
      << steel;
}

// The transom's width-to-thickness limit is the column of JGJ 102-2003 表6.2.1 of its own material
// and edge condition. A free outstand b0 = 45 mm of a t = 3 mm wall: b0/t = 45/3 = 15.00, within
// 17 of 6063-T5 but over 13 of 6063-T6 (the 6063-T5 column passed it) and 12 of Q345; both edges
// stiffened, b0 = 35 mm of t = 2.5 mm: 14.00 within 40 of 6063-T6 and 33 of Q345. An alloy the
// table has no column for is not passed on another's limit.
TEST_F(MemberTemplates, TheWidthThicknessLimitIsTheTransomMaterialsOwnColumn) {
  struct Case {
    const char* material;
    int edge;  // BEAM_BEAMOUTTYPE: 0 free outstand, 1 both edges stiffened
    const char* shown;
    int ok;
  };
  for (const Case& c : {Case{"铝-6063-T5", 0, "截面自由挑出部分宽厚比 b0/t = 45/3 = 15.00 ≤ 17，满足要求（JGJ 102-2003 第6.2.1条，表6.2.1 6063-T5、6061-T4 一栏", 1},
                        Case{"铝-6063-T6", 0, "= 15.00 > 13，不满足要求（JGJ 102-2003 第6.2.1条，表6.2.1 6063-T6、6063A-T6 一栏，自由挑出）", 0},
                        Case{"铝-6063A-T5", 0, "= 15.00 ≤ 15，满足要求", 1},
                        Case{"铝-6061-T6", 0, "= 15.00 > 12，不满足要求", 0},
                        Case{"钢-Q355", 0, "= 15.00 > 12，不满足要求（JGJ 102-2003 第6.2.1条，表6.2.1 Q345 钢 一栏", 0},
                        Case{"铝-6063-T6", 1, "截面两边加劲部分宽厚比 b0/t = 35/2.5 = 14.00 ≤ 40，满足要求", 1},
                        Case{"钢-Q345", 1, "= 14.00 ≤ 33，满足要求", 1},
                        Case{"铝-6082-T6", 0, "JGJ 102-2003 表6.2.1 未给出 铝-6082-T6 的宽厚比限值，本计算无法验算，宽厚比不满足要求", 0}}) {
    SCOPED_TRACE(c.material);
    in.define(std::string("GLOB_MH='") + c.material + "'; BEAM_MATNAME='" + c.material +
              "'; BEAM_BEAMOUTTYPE=" + std::to_string(c.edge));
    in.define(c.edge ? "BEAM_B0=35; BEAM_th=2.5" : "BEAM_B0=45; BEAM_th=3");
    const std::string out = expand("BEAM_WTRATIO");
    EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    EXPECT_EQ(num("BEAM_WTRATIOLESS"), c.ok);
  }
}

TEST_F(MemberTemplates, AZeroSectionModulusIsAVerdictNotInfinity) {
  in.define("POLE_Wvz1=0");
  const std::string out = expand("POLESTRENGTH");
  EXPECT_NE(out.find("截面面积或抵抗矩为零"), std::string::npos);
  EXPECT_EQ(out.find("inf"), std::string::npos);
  EXPECT_EQ(num("POLE_FLESS"), 0);
}

}  // namespace

// The transom's model in the book, worked by hand. L = 1.5 m on two supports (node 0 at 0 held
// across, node 1 at 1.5 held across and along), panels 1.2 m high both sides, wk = 1.5 kN/m².
// Wind on the model's panel edges: each side one panel, B = 1.5, c = min(1.5, 1.2)/2 = 0.6 m,
// a trapezoid of peak 1.5 × 0.6 = 0.9 kN/m and area 0.9 × (1.5 - 0.6) = 0.81 kN, so
// H = 1.4 × (0.81 + 0.81) + 1.4 × 0.5 (the horizontal force at 0.5 m) = 2.268 + 0.7 = 2.968 kN;
// R_H0 = 2.268/2 + 0.7 × 1.0/1.5 = 1.134 + 0.467 = 1.601, R_H1 = 1.134 + 0.7 × 0.5/1.5 = 1.367 kN.
// Setting blocks 0.6 kN at 0.375 and 0.9 kN at 1.125, the panels' weight alone acting vertically, so
// the permanent-load combination governs, γG = 1.35: G = 1.35 × 1.5 = 2.025 kN;
// R_G0 = 1.35 × (0.6 × 1.125 + 0.9 × 0.375)/1.5 = 1.35 × 0.675 = 0.911, R_G1 = 1.35 × (0.6 × 0.375 +
// 0.9 × 1.125)/1.5 = 1.35 × 0.825 = 1.114 kN. The corner connectors take the largest of each: R_H at
// node 0, R_G at node 1.
TEST_F(MemberTemplates, ATransomsModelAndEverySupportsReactionsAreInItsBook) {
  in.define("BEAM_INFOCALTYPE=1");
  in.SwitchDictMap();
  new QZUtil::CXStringDefine("version 16\nsymmetry 1\npoledirect 0\nnodelist\n0 0 0 0 1 0\n"
                             "1 1.5 0 1 1 0\nelementlist\n0 0 1 0\nforcetype 1\nforcelist\n"
                             "0 1 0.375 0.6\n1 1 1.125 0.9\n2 0 0.5 0.5\n"
                             "boardlist\nborderlist\n0 1 0 0\n1 0 0 0\n2 1 1.5 0\n3 0 1.5 0\n#End of file\n",
                             "BEAM_INFO");
  for (const char* step : {"MG_BEAMSTRENGTHTABLE", "BEAMSTRENGTHTABLECOMP"}) {
    SCOPED_TRACE(step);
    in.define(std::string("BEAM_SECT=") + (step[0] == 'M' ? "0" : "1"));
    const std::string out = expand(step);
    for (const char* row : {"|0|0.000|有|—|—|", "|1|1.500|有|有|—|",  // nodes and restraints
                            "|0|0|1|1.500|两端刚接|",                  // the element
                            "|跨 1|0.000|1.500|1.500|",               // one span
                            "|水平集中力 ΣPk|水平|0.500 kN|", "|面板自重 ΣPk|竖向|1.500 kN|",
                            "|0|0.000|1.601|0.911|", "|1|1.500|1.367|1.114|",  // R_H, R_G (γG = 1.35)
                            "= 2.968 kN", "竖向荷载设计值 G = γG·ΣPk = 1.35×1.500 = 2.025 kN",
                            "ΣR_H = 2.968 kN = H = 2.968 kN；竖向反力之和 ΣR_G = 2.025 kN = G = 2.025 kN",
                            "（节点 0）R_H = 1.601 kN", "（节点 1）R_G = 1.114 kN"})
      EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
    EXPECT_EQ(out.find("计算模型有误"), std::string::npos) << out;
  }
  // The shear step hands the connectors the same two reactions.
  expand("BEAMSHEARFORCETABLE");
  EXPECT_NEAR(num("BEAM_RQH"), 1.134 + 0.7 / 1.5, 1e-9);
  EXPECT_NEAR(num("BEAM_RQG"), 1.35 * 0.825, 1e-9);

  // Without the model's division lines the formula loads, which have no horizontal point loads
  // (the book must not list the one the model carries): H = Σ h·(L - c) = 2 × 1.26 × 0.9 = 2.268 kN,
  // 1.134 kN at each end.
  in.define("BEAM_INFOCALTYPE=0; BEAM_SECT=0");
  const std::string out = expand("BEAMSTRENGTHTABLE");
  for (const char* row : {"H = Σ h·(L - c) = 1.260×(1.500 - 0.600) + 1.260×(1.500 - 0.600) = 2.268 kN",
                          "|0|0.000|1.134|0.911|", "|1|1.500|1.134|1.114|", "ΣR_H = 2.268 kN = H"})
    EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
  EXPECT_EQ(out.find("水平集中力"), std::string::npos) << out;
}

namespace {

// A transom of the library's 隔热横梁 60×80×2.5 spanning 1.8 m under w_k = 4.0 kN/m² (panels 1.2 m
// high each side). Its parts: outer A1 = 561.6 mm², I1 = 89 937 mm⁴, inner A2 = 476.0 mm², I2 =
// 124 926 mm⁴, centroids a = 24.415 + 28.661 = 53.077 mm apart; A1·A2/(A1 + A2) = 257.63 mm². With
// the strip's c = 80 N/mm²: γ = 1/(1 + π² × 70000 × 257.63/(80 × 1800²)) = 1/(1 + 0.68676) = 0.5929,
// I_ef = 214 863 + 0.5929 × 257.63 × 53.077² = 645 164 mm⁴ (the library's row, made for 4.0 m, gave
// 852 051, 32 % stiffer). Wind deflection, c = 0.6 m, α = 1/3: dfy = 1.2 × 4.0 × 1800⁴ × (25/8 - 5/9 +
// 2/81)/(240 × 70000 × I): 12.06 mm at I_ef > 1800/180 = 10.00 mm, fails; at the 4 m figure 9.13 mm
// passed. Without a strip constant the parts act apart: I = I1 + I2 = 214 863 mm⁴.
TEST_F(MemberTemplates, AThermalBreakTransomTakesItsEffectiveSectionAtItsOwnSpan) {
  in.define("BEAM_Bh=1.8; BEAM_WK=4; BEAM_INSUPRO=1; BEAM_UPArea=5.616; BEAM_DOWNArea=4.76; BEAM_UPIz=8.993708");
  in.define("BEAM_DOWNIz=12.492559; BEAM_UPCy=24.415223; BEAM_DOWNCy=-28.661415; BEAM_INSULENGTH=1.8");
  in.define("BEAM_INSUPARAMC=80; BEAM_INSUPARAME=70000; BEAM_INSUCSRC='型材库示例值'; BEAM_Ihx=64.51644");
  std::string out = expand("BEAMPROFILE");
  EXPECT_NE(out.find("两部分形心距 a = 53.08 mm"), std::string::npos) << out;
  EXPECT_NE(out.find("隔热条弹性值 c = 80 N/mm^2（型材库示例值），按横梁跨度 L = 1800 mm 计算组合截面"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("= 1/(1 + π^2×70000×257.6/(80×1800^2)) = 0.5929"), std::string::npos) << out;
  EXPECT_NE(out.find("I_ef = I1 + I2 + γ·A1·A2·a^2/(A1 + A2) = 89937 + 124926 + 0.5929×257.6×53.08^2 = 645164 mm^4"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Iy = IZ = 645164 mm^4"), std::string::npos) << out;
  out = expand("BEAMHARDNESS");
  EXPECT_NE(out.find("dfy = 12.06 mm"), std::string::npos) << out;
  EXPECT_EQ(num("BEAM_DHLESS"), 0);
  in.define("BEAM_Ihx=85.2051");
  out = expand("BEAMHARDNESS");
  EXPECT_NE(out.find("dfy = 9.13 mm"), std::string::npos) << out;
  EXPECT_EQ(num("BEAM_DHLESS"), 1);
  in.define("BEAM_INSUPARAMC=0; BEAM_Ihx=21.486267");
  out = expand("BEAMPROFILE");
  EXPECT_NE(
      out.find("型材库未给出该隔热型材隔热条的弹性值 c 及其来源：不考虑内外侧型材的组合作用，I = I1 + I2 = 89937 + "
               "124926 = 214863 mm^4"),
      std::string::npos)
      << out;
}

// The thermal-break item at 3.6 m: parts of 600 mm² and 200 000 mm⁴ each, 80 mm apart, Is = 300 ×
// 80² = 1 920 000 mm⁴; c = 30 N/mm² (the product's test): γ = 1/(1 + π² × 70000 × 300/(30 × 3600²)) =
// 1/(1 + 0.53308) = 0.6523, I_ef = 400 000 + 0.6523 × 1 920 000 = 1 652 380 mm⁴. The strip's shear per
// unit length T = V·γ·300·80/I_ef = 9.4741·V N/mm (V in kN); with no product shear value the check
// says what it needs and fails. Without c the item takes I1 + I2 = 400 000 mm⁴ and no strip shear.
TEST_F(MemberTemplates, TheThermalBreakItemShowsItsStripConstantAndStripShear) {
  std::string out = expand("INSUPROP_TOTAL");
  EXPECT_NE(out.find("隔热条弹性值 c = 30 N/mm^2（隔热条产品试验报告），E = 70000 N/mm^2"), std::string::npos) << out;
  EXPECT_NE(out.find("= 0.6523"), std::string::npos) << out;
  EXPECT_NE(out.find("= 200000 + 200000 + 0.6523×1920000 = 1652380 mm^4"), std::string::npos) << out;
  EXPECT_NE(out.find("= 9.4741·V N/mm"), std::string::npos) << out;
  EXPECT_NE(out.find("不能验算隔热条抗剪，隔热条抗剪不满足要求"), std::string::npos) << out;
  in.define("INSUPROP_INSUPARAMC=0");
  out = expand("INSUPROP_TOTAL");
  EXPECT_NE(out.find("不考虑内外侧型材的组合作用"), std::string::npos) << out;
  EXPECT_NE(out.find("有效惯性矩 Ief = I1 + I2 = 200000 + 200000 = 400000 mm^4"), std::string::npos) << out;
  EXPECT_NE(out.find("不验算隔热条抗剪"), std::string::npos) << out;
}

}  // namespace
