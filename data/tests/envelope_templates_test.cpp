// The templates of the loads, the glass and the building physics in the shipped main data
// database: a row for every symbol their step rules can produce, each expanding on a realistic
// check point in every owner state, and worked examples whose numbers were checked by hand.
#include "TemplateHarness.h"

#include <calccore/MaterialFunctions.h>
#include <calccore/TableFunctions.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <exprcalc/ExpRex.h>
#include <exprcalc/Interpreter.h>
#include <panelaid/Panelaid.h>
#include <sketchlib/ADO.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A check point 100 m high on a building in Shanghai (w0 = 0.55 kN/m², terrain C, 7 degrees
// 0.10 g: α_max = 0.08), main wall zone, a 1500 × 2500 mm insulating glass 6 + 12A + 6 of
// tempered glass: what the project and the objects publish.
struct EnvelopeTemplates : ::testing::Test {
  EnvelopeTemplates() {
    QZUtil::InitBaseFunction(&in);
    QZUtil::InitNewFunction(&in);
    calccore::InitTableFunctions(&in);
    calccore::InitMaterialFunctions(&in);
    auto* db = new CADOEXDatabase();
    EXPECT_TRUE(db->Open(kPath.c_str()));
    g_pDataBase = db;
    std::vector<std::string> refused;
    EXPECT_GT(calccore::DefineDesignConstants(&in, &refused), 0);
    EXPECT_TRUE(refused.empty()) << refused.front();
    templates = query("SELECT SYMBOL, CONTEXT FROM 计算模板");
    in.define("PROJECTNAME='上海某办公楼'; CITYNAME='上海市'; ω0=0.55; REGION='C'; WINDYEARS=50; ValOfEq=0.08");
    in.define("GLOB_EQTEXT='7度(0.1g)'; GLOB_EQSRC='用户设定'");
    in.define("ISGIVENW=0; LOAD_GIVEWK=3; GLOB_TEMPDIFF=80; PROJ_DESC='框架结构, 明框玻璃幕墙'");
    in.define("GLOB_ALUMCODE='JGJ 102-2003'; GLOB_ALUMSRC='铝材强度表，JGJ 102-2003 表5.2.2'; GLOB_CLIMATE='ⅢA'; GLOB_PROVINCE='上海'");
    in.define("LOAD_ELEVATION=100; LOAD_INNERCALC=0; LOAD_BWEIGHT=0.3072; LOAD_IMPORTANTCOEF=1");
    in.define("LOAD_SHAPECOEFPOS=1; LOAD_SHAPECOEFNEG=-1; LOAD_CLOSED=1; LOAD_SUBAREA=3.75");
    in.define("LOAD_GIVENSHAPECOEF=0; LOAD_SHAPECOEFP=1.2; LOAD_SHAPECOEFN=-1.2; LOAD_SUBAREAPOLE=4.5");
    in.define("LOAD_SUBAREABEAM=1.875; LOAD_HASPOLEAREA=1; LOAD_HASBEAMAREA=1; LOAD_WINDPOS=0");
    in.define("LOAD_INTERFACTOR=1; LOAD_SCALEFACTOR=1; ψE=0.5; LOAD_AREAKEPT=0; LOAD_WEIGHTKEPT=0");
    in.define("GLS_Bw=1.5; GLS_Hw=2.5; GLS_to=6; GLS_ti=6; GLS_tm=12; GLS_tmg=0; GLS_tml=0; GLS_STRUCT=1");
    in.define("GLS_SUPSIDE=0; GLS_NAMEO='钢化玻璃'; GLS_NAMEI='钢化玻璃'; GLS_NAMEM='钢化玻璃'");
    in.define("GLS_IMPORTANTCOEF=1; GLS_IMPORTANTLOAD=1");
    in.define("KVALUE_GlassLayers=[[0,'LOWE膜在内层',6],[1,'90%氩气',12,-1,10,1.7,2.1,1.7,0.6],[0,'普通玻璃',6]]");
    in.define("KVALUE_GlassCR=0.837; KVALUE_GlassLowECR=0.1; KVALUE_Inter=3.6; KVALUE_Outer=16; KVALUE_Angle=90");
    in.define("KVALUE_H=1.5; KVALUE_PVB=0.16; KVALUE_SEASON=1; KVALUE_GlassArea=80; KVALUE_CalAll=1");
    in.define("KVALUE_AREAS=[12,4]; KVALUE_KVALUES=[3.2,5.8]; KVALUE_DESCS=['立柱','横梁']");
    in.define("KVALUE_GlassFileType='低辐射镀膜'; KVALUE_WallAngle=0");
    in.define("ANTINOISE_GLASSSTRUCT=1; ANTINOISE_to=6; ANTINOISE_ti=6; ANTINOISE_tm=12; ANTINOISE_tmg=0");
    in.define("ANTINOISE_tml=0; ANTINOISE_WMATERIAL='加气混凝土'; ANTINOISE_WALLTHICK=200");
    in.define("ANTINOISE_GLASSAREA=3; ANTINOISE_WALLAREA=8; ANTINOISE_CALCWNTYPE=1; ANTINOISE_WANGIVEN=45; ANTINOISE_GLASSSOURCE=0");
    in.define("MGGLUE_Bw=1.5; MGGLUE_Hw=2.5; MGGLUE_CS=12; MGGLUE_TS=7; MGGLUE_RADTMP=0.125; MGGLUE_CALCCS2=1");
    in.define("MGGLUE_GNAME='硅酮结构密封胶'; MGGLUE_COMP=2.262; MGGLUE_GTS=6");
    in.define("PGAP_REAL=20; PGAP_LENGTH=4; PGAP_CONERROR=3; PGAP_BUILD=3; PGAP_ADRATIO=1; PGAP_MATERIAL='铝-6063-T5'");
    in.define("WSEAL_ELEVATION=100; WSEAL_RATIOC=1.2");
    in.define("WATERTIGHT_METEDATA=0; WATERTIGHT_ELEVATION=30; WATERTIGHT_WLEVEL=8; WATERTIGHT_AWSPEED=19");
    in.define("WATERTIGHT_REGION=1");
  }
  ~EnvelopeTemplates() override { g_pDataBase = nullptr; }
  std::string Expand(const std::string& symbol) {
    const auto it = templates.find(symbol);
    if (it == templates.end()) throw std::runtime_error("no row " + symbol);
    Expander x(in);
    QZUtil::String u, out;
    x.Unescape(it->second, u, false);
    x.Expand(u.c_str(), out);
    return out.c_str();
  }
  // The load steps, then the glass steps, as the check point solves them; the schema's
  // formula overrides hand the combined load to the pane.
  void SolveLoads() {
    for (const char* s : {"LOAD_WINDSTANDCALC", "LOAD_WINDDESIGNCALC", "LOAD_HORIEARTHQUAKECALC", "LOAD_COMPOUNDCALC"})
      Expand(s);
    in.define("GLS_COMP=" + Text("LOAD_COMP") + "; GLS_COMPK=" + Text("LOAD_COMPK"));
  }
  std::string Text(const char* name) { return in.evaluate(name).toText(); }
  double Num(const char* name) { return in.evaluate(name).number(); }
  QZUtil::CXInterpreter in;
  std::map<std::string, std::string> templates;
};

#define EXPECT_HAS(text, part) EXPECT_NE((text).find(part), std::string::npos) << (text)

// GB 50009-2012, Shanghai w0 = 0.55 kN/m² (表E.5, R = 50), terrain C, z = 100 m: μz = 1.50
// (表8.2.1), βgz = 1.69 (表8.6.1). Main wall, negative zone μsl = -1.0, internal pressure -0.2.
// The pane is loaded directly: no area reduction (8.3.4), μs = -1.2, wk = 1.69 × 1.2 × 1.50 ×
// 0.55 = 1.673 kN/m². (Reduced by its 3.75 m² as before, 1 - 0.2 × lg3.75/1.4 = 0.918, it took
// μs -1.118 and wk 1.559: 7 % low.) The mullion's 4.5 m² is reduced: 1 - 0.2 × lg4.5/1.4 =
// 0.90668, μs = -1.10668, wk = 1.39425 × 1.10668 = 1.543. w = 1.4 × 1.673 = 2.342.
// Earthquake: G/A = 25.6 × 12 × 10^-3 = 0.3072 kN/m², qEk = 5.0 × 0.08 × 0.3072 = 0.1229;
// q = 1.0 × 1.4 × 1.6731 + 0.5 × 1.3 × 0.1229 = 2.422 kN/m²; qk = wk = 1.673 kN/m².
TEST_F(EnvelopeTemplates, WindLoadOfAPointHundredMetresHighInShanghai) {
  const std::string wind = Expand("LOAD_WINDSTANDCALC");
  EXPECT_HAS(wind, "基本风压 w_0 = 0.55 kN/m^2 (上海市, 重现期 50 年, 附录E 表E.5)");
  EXPECT_HAS(wind, "风压高度变化系数 μ_z = 1.500");
  EXPECT_HAS(wind, "阵风系数 β_gz = 1.690");
  EXPECT_HAS(wind, "面板直接承受风荷载, μ_sl 不折减");
  EXPECT_HAS(wind, "μ_s- = (1×(-1) - 0.2)×1 = -1.2000");
  EXPECT_HAS(wind, "面板: w_k = β_gz·|μ_s|·μ_z·w_0 = 1.690×1.2000×1.500×0.55 = 1.673 kN/m^2");
  EXPECT_NEAR(Num("LOAD_WK"), 1.6731, 5e-5);
  EXPECT_NEAR(Num("LOAD_TRUESHAPECOEFN"), -1.2, 1e-12);
  EXPECT_NEAR(Num("LOAD_WVK"), 1.5430, 5e-4);
  EXPECT_HAS(Expand("LOAD_WINDDESIGNCALC"), "面板: w = γ_w·w_k = 1.4×1.673 = 2.342 kN/m^2");
  EXPECT_HAS(Expand("LOAD_HORIEARTHQUAKECALC"), "q_Ek = 5×0.08×0.3072 = 0.1229 kN/m^2");
  EXPECT_HAS(Expand("LOAD_COMPOUNDCALC"), "= 2.422 kN/m^2");
  EXPECT_NEAR(Num("LOAD_COMP"), 2.4222, 5e-4);
  EXPECT_NEAR(Num("LOAD_COMPK"), 1.6731, 5e-5);
  // At 10 m the same wall takes μz 0.65 and βgz 2.05: 2.05 × 1.2 × 0.65 × 0.55 = 0.879, below
  // the code's minimum: wk = 1.0 kN/m².
  in.define("LOAD_ELEVATION=10");
  Expand("LOAD_WINDSTANDCALC");
  EXPECT_DOUBLE_EQ(Num("LOAD_WK"), 1.0);
  // A given wind load replaces the calculation.
  in.define("ISGIVENW=1");
  EXPECT_HAS(Expand("LOAD_WINDSTANDCALC"), "本工程给定风荷载标准值 w_k = 3 kN/m^2");
  EXPECT_DOUBLE_EQ(Num("LOAD_WHK"), 3.0);
}

// The basic pressure is cited as the city's value of 表E.5 only when it is that value: Shanghai
// gives 0.55 (R = 50) and 0.60 (R = 100); 0.70 is the user's, and so is any value of a city the
// table does not list or lists without a wind pressure.
TEST_F(EnvelopeTemplates, BasicWindPressureNamesItsSource) {
  struct Case { const char* state; const char* cited; };
  const Case cases[] = {
      {"ω0=0.55; WINDYEARS=50", "(上海市, 重现期 50 年, 附录E 表E.5)"},
      {"ω0=0.6; WINDYEARS=100", "(上海市, 重现期 100 年, 附录E 表E.5)"},
      {"ω0=0.7; WINDYEARS=50", "w_0 = 0.7 kN/m^2 (由用户给定, 重现期 50 年)"},
      {"ω0=0.55; WINDYEARS=100", "(由用户给定, 重现期 100 年)"},
      {"ω0=0.55; WINDYEARS=50; CITYNAME='某新区'", "(由用户给定, 重现期 50 年)"},
      // A station the table gives no wind pressure for.
      {"ω0=0.3; WINDYEARS=50; CITYNAME='金佛山'", "(由用户给定, 重现期 50 年)"},
  };
  for (const Case& c : cases) {
    in.define(c.state);
    const std::string wind = Expand("LOAD_WINDSTANDCALC");
    EXPECT_HAS(wind, c.cited);
    if (std::string(c.cited).find("用户") != std::string::npos) {
      EXPECT_EQ(wind.find("表E.5"), std::string::npos) << c.state;
    }
  }
  in.define("ω0=0.7; WINDYEARS=50; CITYNAME='上海市'");
  EXPECT_HAS(Expand("LOAD_WINDSTANDCALC2006"), "w_0 = 0.7 kN/m^2 (由用户给定)");
}

// JGJ 102-2003 6.1.5, 6+12A+6 tempered, a = 1500 mm, a/b = 0.6: m = 0.0868 (表6.1.2-1 as
// printed), μ = 0.00867 (表6.1.3); E = 72000, ν = 0.2, fg = 84 N/mm² (t ≤ 12, 表5.2.1).
// Wind by stiffness, earthquake by each pane's own weight: qEk1 = qEk2 = 5 × 0.08 × 25.6 × 6 ×
// 10^-3 = 0.0614; the unit's combined q = 1.4 × 1.6731 + 0.5 × 1.3 × 0.1229 = 2.422 holds the wind
// w = 2.422 − 0.5 × 1.3 × (0.0614 + 0.0614) = 2.342 = 1.0 × 1.4 × 1.6731; q1 = 1.1 × 2.3423 × 0.5 + 0.5 × 1.3 ×
// 0.06144 = 1.2883 + 0.0399 = 1.328 kN/m²; q2 = 1.1712 + 0.0399 = 1.211. θ1 = 1.1 × 1.6731 ×
// 0.5 × 10^-3 × 1500^4/(72000 × 6^4) = 49.92 → η1 = 0.84 - 9.92/20 × 0.06 = 0.810; σ1 = 6 ×
// 0.0868 × 1.3282 × 10^-3 × 1500^2 × 0.810/36 = 35.03 ≤ 84.
// Deflection: te = 0.95 × 432^(1/3) = 7.182 mm, D = 72000 × 7.1815^3/(12 × 0.96) = 2314912
// N·mm; θ = 1.6731 × 10^-3 × 1500^4/(72000 × 7.1815^4) = 44.23 → η = 0.827; df = 0.00867 ×
// 1.6731 × 10^-3 × 1500^4 × 0.827/2314912 = 26.24 > 1500/60 = 25.00 mm: the unit fails, where
// the area-reduced pane load (wk 1.559: 24.72 mm) let it pass.
TEST_F(EnvelopeTemplates, InsulatingGlassUnderThatLoad) {
  SolveLoads();
  EXPECT_HAS(Expand("WAREA"), "3.750 m^2");
  EXPECT_HAS(Expand("WWEIGHT"), "G_k/A = γ_g·t = 25.6×12×10^-3 = 0.3072 kN/m^2");
  const std::string s = Expand("WSTRENGTHXZ");
  EXPECT_HAS(s, "弯矩系数 m = 0.0868");
  EXPECT_HAS(s,
             "组合荷载设计值 q = 2.422 kN/m^2 (第5.4.1条) 中的风荷载设计值 w = q - ψ_E·γ_E·(q_Ek1 + q_Ek2) = "
             "2.422 - 0.5×1.3×(0.0614 + 0.0614) = 2.342 kN/m^2");
  EXPECT_HAS(s, "外片 q_Ek1 = β_E·α_max·γ_g·t_1 = 5×0.08×25.6×6×10^-3 = 0.0614 kN/m^2");
  EXPECT_HAS(s, "外片 q_1 = 1.1w·t_1^3/(t_1^3 + t_2^3) + ψ_E·γ_E·q_Ek1 = 1.1×2.342×0.5000 + 0.5×1.3×0.0614 = 1.328 kN/m^2");
  EXPECT_HAS(s, "内片 q_2 = w·t_2^3/(t_1^3 + t_2^3) + ψ_E·γ_E·q_Ek2 = 2.342×0.5000 + 0.5×1.3×0.0614 = 1.211 kN/m^2");
  EXPECT_HAS(s, "θ_1 = 0.920×10^-3×1500^4/(72000×6^4) = 49.92, η_1 = 0.810");
  EXPECT_HAS(s,
             "外片 σ_1 = 6×0.0868×1.328×10^-3×1500^2×0.810/6^2 = 35.03 N/mm^2, γ_0·σ_1 = 1×35.03 = 35.03 N/mm^2 ≤ f_g "
             "= 84 N/mm^2");
  EXPECT_EQ(Num("GLS_FWLESS"), 1);
  const std::string d = Expand("WDISPLACEMENT");
  EXPECT_HAS(d, "= 0.95×(6^3 + 6^3)^(1/3) = 7.182 mm");
  EXPECT_HAS(d, "θ = q_k·a^4/(E·t_e^4) = 1.673×10^-3×1500^4/(72000×7.182^4) = 44.23, η = 0.827");
  EXPECT_HAS(d, "26.24 mm > 25.00 mm, 玻璃挠度不满足要求");
  EXPECT_EQ(Num("GLS_DWLESS"), 0);
  // A combined design load given on its own (an independent pane) is the one the unit is checked
  // with: q = 5 holds w = 5 − 0.0799 = 4.920, q1 = 1.1 × 4.920 × 0.5 + 0.0399 = 2.746 kN/m²,
  // σ1 = 6 × 0.0868 × 2.7460 × 10^-3 × 1500² × 0.8102/36 = 72.42 (η1 unrounded); the deflection keeps q_k.
  in.define("GLS_COMP=5");
  const std::string given = Expand("WSTRENGTHXZ");
  EXPECT_HAS(given,
             "组合荷载设计值 q = 5.000 kN/m^2 (第5.4.1条) 中的风荷载设计值 w = q - ψ_E·γ_E·(q_Ek1 + q_Ek2) = "
             "5.000 - 0.5×1.3×(0.0614 + 0.0614) = 4.920 kN/m^2");
  EXPECT_HAS(given, "= 2.746 kN/m^2");
  EXPECT_HAS(given, "= 72.42 N/mm^2 ≤ f_g = 84 N/mm^2");
  SolveLoads();
  // The same unit of float glass (fg = 28): σ1 = 35.03 > 28.
  in.define("GLS_NAMEO='浮法玻璃'; GLS_NAMEI='浮法玻璃'");
  EXPECT_HAS(Expand("WSTRENGTHXZ"), "= 35.03 N/mm^2 > f_g = 28 N/mm^2");
  EXPECT_EQ(Num("GLS_FWLESS"), 0);
  // On its left and right edges the unit spans a = 1500 mm as a strip: σ1 = 0.75 × 1.3282 × 10^-3
  // × 1500^2/36 = 62.26 > fe = 58.8 (tempered, edge); on top and bottom a = 2500: 62.26 ×
  // (2500/1500)^2 = 172.95. Deflection without η, μ = 5/384 = 0.01302 (the table's a/b = 0 row):
  // 0.01302 × 1.6731 × 10^-3 × 1500^4/2314912 = 47.64 > 25 mm.
  in.define("GLS_NAMEO='钢化玻璃'; GLS_NAMEI='钢化玻璃'; GLS_SUPSIDE=2");
  EXPECT_HAS(
      Expand("WSTRENGTHTWOSIDEXZ"),
      "外片 σ_1 = 6×0.1250×1.328×10^-3×1500^2×1.000/6^2 = 62.26 N/mm^2, γ_0·σ_1 = 1×62.26 = 62.26 N/mm^2 > f_e = 58.8");
  EXPECT_EQ(Num("GLS_FWLESS"), 0);
  EXPECT_HAS(Expand("WDISPLACEMENTTWOSIDE"), "47.64 mm > 25.00 mm");
  in.define("GLS_SUPSIDE=1");
  EXPECT_HAS(Expand("WSTRENGTHTWOSIDEXZ"), "= 172.95 N/mm^2 > f_e = 58.8");
  EXPECT_EQ(Num("GLS_FWLESS"), 0);
}

// JGJ 102-2003 5.1.6: the pane's stress is multiplied by γ0. The insulating unit above under a
// combined design load q = 5.5 kN/m²: w = 5.5 − 0.5 × 1.3 × (0.06144 + 0.06144) = 5.4201, q1 =
// 1.1 × 5.4201 × 0.5 + 0.5 × 1.3 × 0.06144 = 3.021 kN/m² (θ1 and η1 = 0.810 from q_k as before),
// σ1 = 6 × 0.0868 × 3.021 × 10^-3 × 1500² × 0.810/36 = 79.67 N/mm². γ0 = 1.0: 79.67 ≤ 84 passes;
// γ0 = 1.1: 1.1 × 79.67 = 87.64 > 84 fails. A γ0 below 1.0 is taken as 1.0, and a pane whose load
// is its own (no load object gives a γ0) takes 1.0; the book says which.
TEST_F(EnvelopeTemplates, TheImportanceCoefficientMultipliesThePanesStress) {
  SolveLoads();
  in.define("GLS_COMP=5.5");
  const struct {
    const char* importance;
    const char* stated;
    const char* verdict;
    int ok;
  } cases[] = {
      {"GLS_IMPORTANTCOEF=1; GLS_IMPORTANTLOAD=1", "结构重要性系数 γ_0 = 1 (JGJ 102-2003 第5.1.6条",
       "外片 σ_1 = 6×0.0868×3.021×10^-3×1500^2×0.810/6^2 = 79.67 N/mm^2, γ_0·σ_1 = 1×79.67 = 79.67 N/mm^2 ≤ f_g = 84 "
       "N/mm^2",
       1},
      {"GLS_IMPORTANTCOEF=1.1; GLS_IMPORTANTLOAD=1", "结构重要性系数 γ_0 = 1.1 (JGJ 102-2003 第5.1.6条",
       "γ_0·σ_1 = 1.1×79.67 = 87.64 N/mm^2 > f_g = 84 N/mm^2", 0},
      {"GLS_IMPORTANTCOEF=0.9; GLS_IMPORTANTLOAD=1", "荷载计算给定的重要性系数 0.9 小于 1.0, 按 γ_0 = 1.0 验算",
       "γ_0·σ_1 = 1×79.67 = 79.67 N/mm^2 ≤ f_g", 1},
      {"GLS_IMPORTANTCOEF=0; GLS_IMPORTANTLOAD=0",
       "组合荷载设计值由本条目给定, 校核点没有给出 γ_0 的荷载计算条目, 取 γ_0 = 1.0",
       "γ_0·σ_1 = 1×79.67 = 79.67 N/mm^2 ≤ f_g", 1},
  };
  for (const auto& c : cases) {
    in.define(c.importance);
    const std::string s = Expand("WSTRENGTHXZ");
    EXPECT_HAS(s, c.stated);
    EXPECT_HAS(s, c.verdict);
    EXPECT_EQ(Num("GLS_FWLESS"), c.ok) << c.importance;
  }
  // The three-layer step: 6 + 0.76 + 6 + 0.76 + 6 tempered, laminated (no cavity), q = 8.4: each
  // ply takes q·t³/Σt³ = 8.4/3 = 2.8 kN/m²; θ = (1.6731/3) × 10^-3 × 1500^4/(72000 × 6^4) = 30.26,
  // η = 0.92 − 10.26/20 × 0.08 = 0.879; σ = 6 × 0.0868 × 2.8 × 10^-3 × 1500² × 0.879/36 = 80.11:
  // ≤ 84 at γ0 = 1.0, 1.1 × 80.11 = 88.12 > 84 at γ0 = 1.1, for each ply alike.
  in.define("GLS_STRUCT=3; GLS_to=6; GLS_tm=0.76; GLS_tmg=6; GLS_tml=0.76; GLS_ti=6; GLS_COMP=8.4");
  in.define("GLS_IMPORTANTCOEF=1; GLS_IMPORTANTLOAD=1");
  EXPECT_HAS(Expand("WSTRENGTHTHREELAYER"), "= 80.11 N/mm^2, γ_0·σ_1 = 1×80.11 = 80.11 N/mm^2 ≤ f_g = 84 N/mm^2");
  EXPECT_EQ(Num("GLS_FWLESS"), 1);
  in.define("GLS_IMPORTANTCOEF=1.1");
  const std::string three = Expand("WSTRENGTHTHREELAYER");
  for (const char* ply : {"γ_0·σ_1 = 1.1×80.11 = 88.12 N/mm^2 > f_g", "γ_0·σ_2 = 1.1×80.11 = 88.12 N/mm^2 > f_g",
                          "γ_0·σ_3 = 1.1×80.11 = 88.12 N/mm^2 > f_g"})
    EXPECT_HAS(three, ply);
  EXPECT_EQ(Num("GLS_FWLESS"), 0);
}

// 6.1.5 item 3: each pane of an insulating unit takes the earthquake of its own weight. Tempered
// 8 + 12A + float 5, 2000 × 3000 mm, 9 degrees (α_max = 0.32), G/A = 25.6 × 13 × 10^-3 = 0.3328:
// w = 1.4 × 1.6731 = 2.3423; t³ shares 512/637 = 0.8038 and 125/637 = 0.1962.
// Own weight: qEk2 = 5 × 0.32 × 25.6 × 5 × 10^-3 = 0.2048, q2 = 2.3423 × 0.1962 + 0.65 × 0.2048 =
// 0.4596 + 0.1331 = 0.593 kN/m²; a = 2000, m = 0.0783 (a/b = 0.667 between 0.0804 and 0.0742);
// θ2 = 1.6731 × 0.1962 × 10^-3 × 2000^4/(72000 × 5^4) = 116.7 → η2 = 0.68 - 16.7/20 × 0.03 =
// 0.655; σ2 = 6 × 0.0783 × 0.5927 × 10^-3 × 2000^2 × 0.655/25 = 29.19 > 28: the inner pane fails.
// Split as a whole (qEk = 5 × 0.32 × 0.3328 = 0.5325, q = 2.3423 + 0.3461 = 2.6885, q2 = 2.6885
// × 0.1962 = 0.5276) it showed σ2 = 25.98 ≤ 28 and passed. The tempered outer pane holds:
// q1 = 1.1 × 2.3423 × 0.8038 + 0.65 × 0.3277 = 2.284, σ1 = 6 × 0.0783 × 2.284 × 10^-3 × 2000^2 ×
// 0.729/64 = 48.9 ≤ 84.
TEST_F(EnvelopeTemplates, InsulatingGlassPanesTakeTheEarthquakeOfTheirOwnWeight) {
  in.define("GLS_NAMEO='钢化玻璃'; GLS_NAMEI='浮法玻璃'; GLS_to=8; GLS_ti=5; GLS_Bw=2; GLS_Hw=3");
  in.define("ValOfEq=0.32; LOAD_BWEIGHT=0.3328");
  SolveLoads();
  const std::string s = Expand("WSTRENGTHXZ");
  EXPECT_HAS(s, "内片 q_Ek2 = 5×0.32×25.6×5×10^-3 = 0.2048 kN/m^2");
  EXPECT_HAS(s, "= 2.342×0.1962 + 0.5×1.3×0.2048 = 0.593 kN/m^2");
  EXPECT_HAS(s,
             "内片 σ_2 = 6×0.0783×0.593×10^-3×2000^2×0.655/5^2 = 29.19 N/mm^2, γ_0·σ_2 = 1×29.19 = 29.19 N/mm^2 > f_g "
             "= 28 N/mm^2");
  EXPECT_EQ(Num("GLS_FWLESS"), 0);
  // Without an earthquake the same pane holds: q2 = 0.4596, σ2 = 6 × 0.07833 × 0.4596 × 10^-3 ×
  // 2000^2 × 0.6549/25 = 22.64.
  in.define("ValOfEq=0");
  SolveLoads();
  EXPECT_HAS(Expand("WSTRENGTHXZ"), "= 22.64 N/mm^2 ≤ f_g = 28 N/mm^2");
  EXPECT_EQ(Num("GLS_FWLESS"), 1);
}

// JGJ 102-2003 6.1.1: a monolithic pane not thinner than 6 mm (shall), laminated plies not thinner
// than 5 mm and the plies or panes of laminated and insulating glass not more than 3 mm apart
// (should). The book prints each check; GLS_TLESS carries the verdict.
TEST_F(EnvelopeTemplates, GlassThicknessRules) {
  struct Case { const char* buildUp; const char* line; int ok; };
  const Case cases[] = {
      {"GLS_STRUCT=0; GLS_to=6", "单片玻璃厚度 t = 6 mm ≥ 6 mm (不应小于), 满足要求", 1},
      {"GLS_STRUCT=0; GLS_to=5", "单片玻璃厚度 t = 5 mm < 6 mm (不应小于), 不满足要求", 0},
      {"GLS_STRUCT=2; GLS_to=6; GLS_ti=4; GLS_tm=0.76", "夹层玻璃单片厚度 min(t_1, t_2) = 4 mm < 5 mm (不宜小于), 不满足要求", 0},
      {"GLS_STRUCT=2; GLS_to=10; GLS_ti=6; GLS_tm=1.52", "夹层玻璃两片厚度之差 |t_1 - t_2| = 4 mm > 3 mm (不宜大于), 不满足要求", 0},
      {"GLS_STRUCT=2; GLS_to=8; GLS_ti=5; GLS_tm=1.52", "夹层玻璃两片厚度之差 |t_1 - t_2| = 3 mm ≤ 3 mm (不宜大于), 满足要求", 1},
      {"GLS_STRUCT=1; GLS_to=10; GLS_ti=6; GLS_tm=12", "中空玻璃两片厚度之差 |t_1 - t_2| = 4 mm > 3 mm (不宜大于), 不满足要求", 0},
      {"GLS_STRUCT=3; GLS_to=6; GLS_tm=12; GLS_tmg=10; GLS_tml=12; GLS_ti=6",
       "|t_1 - t_2| = 4 mm, |t_2 - t_3| = 4 mm, 大于 3 mm (不宜大于), 不满足要求", 0},
  };
  SolveLoads();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buildUp);
    in.define(c.buildUp);
    const std::string s = Expand(std::string(c.buildUp).find("STRUCT=3") != std::string::npos ? "WSTRENGTHTHREELAYER" : "WSTRENGTHXZ");
    EXPECT_HAS(s, c.line);
    EXPECT_EQ(Num("GLS_TLESS"), c.ok);
    EXPECT_EQ(s.find("玻璃厚度不满足第6.1.1条的构造要求") != std::string::npos, c.ok == 0);
    // A monolithic pane is no "外片".
    if (std::string(c.buildUp).find("STRUCT=0") != std::string::npos) {
      EXPECT_EQ(s.find("外片"), std::string::npos);
    }
  }
}

// JGJ 102-2003 6.1.4, 8+1.52PVB+8 tempered under the same load: q1 = q2 = 2.4222/2 = 1.2111;
// θ1 = 0.8366 × 10^-3 × 1500^4/(72000 × 8^4) = 14.36 → η1 = 0.96 - 4.36/10 × 0.04 = 0.9426;
// σ1 = 6 × 0.0868 × 1.2111 × 10^-3 × 1500^2 × 0.9426/64 = 20.90 ≤ 84. te = 2^(1/3) × 8 =
// 10.079 mm, D = 72000 × 1024/(12 × 0.96) = 6400000 (t_e^3 = 1024); θ = 11.40 → η = 0.9544;
// df = 0.00867 × 1.6731 × 10^-3 × 1500^4 × 0.9544/6400000 = 10.95 ≤ 25 mm.
// Failing: float glass 8 mm (fg 28) in the corner zone (μsl -1.4) of a 2000 × 3000 pane:
// μs = -(1.4 + 0.2) = -1.6, wk = 1.39425 × 1.6 = 2.2308, q = 1.4 × 2.2308 + 0.0799 = 3.2030,
// q1 = 1.6015; a = 2000, a/b = 0.667: m = 0.0804 - (0.0804 - 0.0742)/3 = 0.0783; θ1 = 1.1154 ×
// 10^-3 × 2000^4/(72000 × 8^4) = 60.51, η1 = 0.78 - 0.51/20 × 0.05 = 0.779; σ1 = 6 × 0.0783 ×
// 1.6015 × 10^-3 × 2000^2 × 0.779/64 = 36.63 > 28.
TEST_F(EnvelopeTemplates, LaminatedGlass) {
  in.define("GLS_STRUCT=2; GLS_to=8; GLS_ti=8; GLS_tm=1.52");
  SolveLoads();
  const std::string s = Expand("WSTRENGTHXZ");
  EXPECT_HAS(s, "夹胶玻璃荷载分配 (第6.1.4条): q_1 = q·t_1^3/(t_1^3 + t_2^3) = 2.422×0.5000 = 1.211 kN/m^2");
  EXPECT_HAS(s, "θ_1 = 0.837×10^-3×1500^4/(72000×8^4) = 14.36, η_1 = 0.943");
  EXPECT_HAS(s, "= 20.90 N/mm^2 ≤ f_g = 84 N/mm^2");
  EXPECT_EQ(Num("GLS_FWLESS"), 1);
  const std::string d = Expand("WDISPLACEMENT");
  EXPECT_HAS(d, "t_e = (t_1^3 + t_2^3)^(1/3) = (8^3 + 8^3)^(1/3) = 10.079 mm");
  EXPECT_HAS(d, "10.95 mm ≤ 25.00 mm");
  EXPECT_EQ(Num("GLS_DWLESS"), 1);
  in.define("GLS_NAMEO='浮法玻璃'; GLS_NAMEI='浮法玻璃'; GLS_Bw=2; GLS_Hw=3; LOAD_SHAPECOEFNEG=-1.4; LOAD_SUBAREA=6");
  SolveLoads();
  EXPECT_HAS(Expand("WSTRENGTHXZ"),
             "外片 σ_1 = 6×0.0783×1.601×10^-3×2000^2×0.779/8^2 = 36.63 N/mm^2, γ_0·σ_1 = 1×36.63 = 36.63 N/mm^2 > f_g "
             "= 28 N/mm^2");
  EXPECT_EQ(Num("GLS_FWLESS"), 0);
}

// Every symbol the step rules of these families can produce has a row, and each expands in every
// owner state that changes a branch: support (four edges, top-bottom, left-right), build-up
// (single, insulating, laminated, three-layer with cavities and with interlayers), the load's
// options (given load, given coefficients, indoor, open building, 2006 code), the U-value's season
// and the sound insulation's wall cases, the window's weather data.
TEST_F(EnvelopeTemplates, EverySymbolOfTheStepRulesHasARowThatExpands) {
  const std::vector<std::string> symbols = CatalogueSymbols(
      "Glass|Load|ANoise|CWallKValue|MGlue|ProjectDesc|RetractileGap|WallU|WaterSeal|WatertightOfWindow");
  ASSERT_GT(symbols.size(), 60u);
  const std::vector<std::string> states = {
      "",
      "GLS_SUPSIDE=1; GLS_STRUCT=0; LOAD_GIVENSHAPECOEF=1",
      "GLS_SUPSIDE=2; GLS_STRUCT=2; GLS_tm=0.76; LOAD_INNERCALC=1; LOAD_CLOSED=0",
      "GLS_STRUCT=3; GLS_tmg=5; GLS_tml=12; LOAD_SCALEFACTOR=1.25; LOAD_INTERFACTOR=1.1; KVALUE_SEASON=0",
      "GLS_STRUCT=3; GLS_tm=0.76; GLS_tml=0.76; GLS_tmg=6; ISGIVENW=1; KVALUE_AREAS=[12]; REGION='A'",
      "GLS_SUPSIDE=1; GLS_STRUCT=3; ANTINOISE_CALCWNTYPE=2; WATERTIGHT_METEDATA=1; REGION='D'",
      "ANTINOISE_WMATERIAL='玻璃棉'; WATERTIGHT_METEDATA=2; MGGLUE_CALCCS2=0; PGAP_ADRATIO=0; PROJ_DESC=''",
      "GLOB_ALUMCODE='GB 50429-2007'; GLOB_ALUMSRC='铝材强度表，GB 50429-2007 表4.3.4'",
  };
  for (const std::string& state : states) {
    SCOPED_TRACE(state);
    if (!state.empty()) in.define(state);
    // The steps that define what later steps read, in their owners' order, as a check point
    // solves them.
    for (const char* first : {"LOAD_WINDSTANDCALC", "LOAD_WINDDESIGNCALC", "LOAD_HORIEARTHQUAKECALC",
                              "LOAD_COMPOUNDCALC", "CWALLKVALUEGLASSK", "ANTINOISE_GLASS", "ANTINOISE_WALL",
                              "MGLUEWIDTH", "MGLUETHICKNESS"}) {
      SCOPED_TRACE(first);
      ASSERT_NO_THROW(Expand(first));
      if (std::string(first) == "LOAD_COMPOUNDCALC")
        in.define("GLS_COMP=" + Text("LOAD_COMP") + "; GLS_COMPK=" + Text("LOAD_COMPK"));
    }
    for (const std::string& symbol : symbols) {
      SCOPED_TRACE(symbol);
      ASSERT_TRUE(templates.count(symbol)) << "no template row";
      std::string out;
      ASSERT_NO_THROW(out = Expand(symbol));
      EXPECT_EQ(out.find("${"), std::string::npos);
      EXPECT_TRUE(out.empty() || out.back() != '$') << "a line-joining $ left at the end";
    }
  }
}

// The U-value step shows what a reviewer checks U_g with: the boundary condition, the settled face
// temperatures, each cavity's T_m, ΔT, λ, Ra, Nu, h_c = Nu·λ/d and h_r, the surface coefficients
// and U_g = q/(T_in - T_out) to three decimals; no function of the program. A mismatch of the
// frame lists is a clear message, never a read past the end.
TEST_F(EnvelopeTemplates, UValuesOfGlazingAndWall) {
  const std::string g = Expand("CWALLKVALUEGLASSK");
  const double ug = Num("KVALUE_GLASSK");
  EXPECT_GT(ug, 1.2);
  EXPECT_LT(ug, 1.9);
  EXPECT_EQ(g.find("glassU"), std::string::npos) << g;
  for (const char* part : {"室内 T_in = 20 °C, 室外 T_out = -20 °C", "|第 1 面|", "|第 4 面|", "h_out = h_(c,out) + h_(r,out) = 16 + ",
                           "|Ra|Nu|h_c = Nu·λ/d", "|1 90%氩气|12|", "U_g = q/(T_in - T_out) = "})
    EXPECT_HAS(g, part);
  char u3[32];
  std::snprintf(u3, sizeof u3, "= %.3f W/(m^2·K)", ug);
  EXPECT_HAS(g, u3);
  // (80 Ug + 12 × 3.2 + 4 × 5.8)/(80 + 16) = (80 Ug + 61.6)/96.
  Expand("CWALLKVALUEWALLK");
  EXPECT_NEAR(Num("KVALUE_WALLK"), (80 * ug + 61.6) / 96, 1e-9);
  in.define("KVALUE_KVALUES=[3.2]");
  EXPECT_HAS(Expand("CWALLKVALUEWALLK"), "型材面积 2 个, 传热系数 1 个, 两者个数不一致");
  EXPECT_EQ(Text("KVALUE_WALLK"), "计算出错");
}

// Smaller items by hand: the gap of an aluminium mullion d = 2.35e-5 × 80 × 4000 + 3 + 3 = 13.52 mm,
// at least 15 mm;
// the wall's water tightness P = 1000 × 1.50 × 1.2 × 0.55 = 990 Pa (2 级); the glass's mass law
// m = 25.6 × 12/9.8 = 31.35 kg/m², R = 13.5 lg31.35 + 13 = 33.2 dB.
TEST_F(EnvelopeTemplates, SmallerItemsWorkedByHand) {
  EXPECT_HAS(Expand("PGAPCALC"), "= 13.52 mm, 且不小于 15 mm");
  EXPECT_EQ(Num("PGAP_LESS"), 1);
  in.define("PGAP_REAL=12");
  EXPECT_HAS(Expand("PGAPCALC"), "伸缩缝不满足要求");
  EXPECT_EQ(Num("PGAP_LESS"), 0);
  // The gap follows the mullion's material. A 6 m mullion, gap 16 mm: aluminium needs
  // 2.35e-5 × 80 × 6000 + 6 = 17.28 mm and fails; steel needs 1.2e-5 × 80 × 6000 + 6 = 11.76 mm,
  // so 15 mm governs and it passes (it was failed with aluminium's coefficient before).
  in.define("PGAP_REAL=16; PGAP_LENGTH=6");
  EXPECT_HAS(Expand("PGAPCALC"), "铝合金线膨胀系数 α = 2.35×10^-5 /°C (JGJ 102-2003 表5.2.10)");
  EXPECT_EQ(Num("PGAP_LESS"), 0);
  in.define("PGAP_MATERIAL='钢-Q235'");
  const std::string steel = Expand("PGAPCALC");
  EXPECT_HAS(steel, "立柱材料 钢-Q235, 钢材线膨胀系数 α = 1.20×10^-5 /°C (GB 50017-2017 表4.4.8)");
  EXPECT_HAS(steel, "= 11.76 mm, 且不小于 15 mm");
  EXPECT_EQ(Num("PGAP_LESS"), 1);
  // A steel named by its grade alone is the same steel: its α is the steel row's.
  in.define("PGAP_MATERIAL='Q235'");
  EXPECT_HAS(Expand("PGAPCALC"), "立柱材料 Q235, 钢材线膨胀系数 α = 1.20×10^-5 /°C (GB 50017-2017 表4.4.8)");
  EXPECT_EQ(Num("PGAP_LESS"), 1);
  EXPECT_HAS(Expand("WATERSEAL_BASEINFO"), "P = 1000×1.500×1.2×0.55 = 990 Pa");
  EXPECT_HAS(Expand("ANTINOISE_GLASS"), "= 33.2 dB");
}

// The composite wall's sound insulation states its areas and their sources, and writes the
// transmission coefficients as values (the book showed the raw "-R_g/10" inside an exponent).
// 6+12A+6 glass: R_g = 33.2 dB; 200 mm aerated concrete: R_w by the mass law; S_g = 3 m² given,
// S_w = 8 m²: R_c = 10lg((S_g + S_w)/(S_g·τ_g + S_w·τ_w)) with lgτ = -R/10.
TEST_F(EnvelopeTemplates, TheCompositeWallStatesItsAreasAndTransmissionCoefficients) {
  EXPECT_HAS(Expand("ANTINOISE_DESC"), "R_c = 10lg(ΣS_i/ΣS_iτ_i), 各部分的透射系数 τ_i 由 lgτ_i = -R_i/10 确定");
  Expand("ANTINOISE_GLASS");
  Expand("ANTINOISE_WALL");
  const double rg = Num("ANTINOISE_GANOISE"), rw = Num("ANTINOISE_WNOISE");
  const std::string c = Expand("ANTINOISE_COMPWALL");
  EXPECT_HAS(c, "玻璃 S_g = 3 m^2 (给定值)");
  EXPECT_HAS(c, "墙体 S_w = 8 m^2 (给定值)");
  EXPECT_HAS(c, "透射系数 τ_g = 10^-3.320");
  EXPECT_EQ(c.find("R_g/10)"), std::string::npos) << c;
  EXPECT_NEAR(Num("ANTINOISE_CANOISE"), 10 * std::log10(11 / (3 * std::pow(10, -rg / 10) + 8 * std::pow(10, -rw / 10))), 1e-9);
  // The check point's pane: 1.5 m × 3 m is 4.5 m² (the item took 3 m²).
  in.define("ANTINOISE_GLASSSOURCE=1; ANTINOISE_GA=1.5; ANTINOISE_GB=3; ANTINOISE_GLASSAREA=4.5");
  EXPECT_HAS(Expand("ANTINOISE_COMPWALL"), "玻璃 S_g = a·b = 1.500×3.000 = 4.500 m^2 (本计算点的玻璃)");
  EXPECT_HAS(Expand("ANTINOISE_GLASS"), "玻璃取本计算点的玻璃 (中空玻璃, 1.500 m × 3.000 m)");
}

// The fixed part's water tightness by the region of the project's site, GB/T 21086-2007 5.1.2: the
// project's building climate zone (GB 50178) decides; ⅢA and ⅣA are the tropical-storm and typhoon
// regions. At 100 m, terrain C, μ_z = 1.50, μ_s = 1.2. w_0 = 0.45: P = 1000 × 1.5 × 1.2 × 0.45 = 810
// Pa; Shanghai in ⅢA: P_d = max(810, 1000) = 1000 Pa (grade 3); a site in ⅡA: max(0.75 × 810, 700)
// = max(607.5, 700) = 700 Pa (grade 2), never the 500 Pa of grade 1. w_0 = 0.9: P = 1620 Pa, ⅡA takes
// 0.75 × 1620 = 1215 Pa (grade 3), ⅣA keeps 1620 Pa (grade 4). A project without a zone takes the
// typhoon region's value, the larger.
// The shipped city rows hold no zone, so the zone a project holds is its own setting: a new
// project's ⅡA, or the first zone of the list where the pane took a city without one. Beijing's
// province holds no ⅢA or ⅣA, so its ⅡA gives 700 Pa whatever the zone; Shenzhen left at ⅡA lies in
// 广东, which holds ⅣA: the unconfirmed zone may not lower the value, 1620 Pa (it gave 1215 Pa, 25 %
// less, and 700 Pa where 0.75P is below it); so does a site whose province is not known.
TEST_F(EnvelopeTemplates, WaterTightnessTakesTheRegionOfTheSite) {
  in.define("ω0=0.45");
  std::string t = Expand("WATERSEAL_BASEINFO");
  EXPECT_HAS(t, "P = 1000×1.500×1.2×0.45 = 810 Pa");
  EXPECT_HAS(t, "工程所在地 上海市 的建筑气候区划为 ⅢA 区 (工程设置的气候区域), 属于 GB/T 21086-2007 第5.1.2条所指的热带风暴和台风多发地区");
  EXPECT_HAS(t, "且固定部分不宜小于 1000 Pa: P_d = max(P, 1000) = max(810, 1000) = 1000 Pa");
  EXPECT_HAS(t, "幕墙固定部分水密性能应不低于 1000 Pa, 不低于 3 级");
  EXPECT_EQ(Num("WSEAL_VALUE"), 1000);
  in.define("GLOB_CLIMATE='ⅡA'; CITYNAME='北京市'; GLOB_PROVINCE='北京'");
  t = Expand("WATERSEAL_BASEINFO");
  EXPECT_HAS(t, "工程设置的气候区域为 ⅡA 区 (风压数据中没有 北京市 的气候分布, 未经城市数据核实), 不属于");
  EXPECT_HAS(t, "工程所在省份 北京 没有 GB 50178 的ⅢA、ⅣA 区 (台风地区省份表), 不属于热带风暴和台风多发地区: 按其他地区取值");
  EXPECT_HAS(t, "其他地区可按上式计算值的 75% 进行设计, 且固定部分不宜低于 700 Pa: P_d = max(0.75P, 700) = max(608, 700) = 700 Pa");
  EXPECT_HAS(t, "不低于 700 Pa, 不低于 2 级");
  in.define("ω0=0.9");
  EXPECT_HAS(Expand("WATERSEAL_BASEINFO"), "= max(1215, 700) = 1215 Pa");
  EXPECT_HAS(Expand("WATERSEAL_BASEINFO"), "不低于 3 级");
  in.define("GLOB_CLIMATE='ⅣA'; CITYNAME='广州市'; GLOB_PROVINCE='广东'");
  EXPECT_HAS(Expand("WATERSEAL_BASEINFO"), "= max(1620, 1000) = 1620 Pa");
  EXPECT_NEAR(Num("WSEAL_VALUE"), 1620, 1e-6);
  in.define("GLOB_CLIMATE=''");
  t = Expand("WATERSEAL_BASEINFO");
  EXPECT_HAS(t, "工程未给出所在地的建筑气候区划 (工程的气候区域为空): 按热带风暴和台风多发地区取值");
  EXPECT_NEAR(Num("WSEAL_VALUE"), 1620, 1e-6);
  // The province comes from the city's row, whatever the project's province text says.
  for (const char* province : {"广东", "北京"}) {
    in.define(std::string("GLOB_CLIMATE='ⅡA'; CITYNAME='深圳市'; GLOB_PROVINCE='") + province + "'");
    t = Expand("WATERSEAL_BASEINFO");
    EXPECT_HAS(t, "但工程所在省份 广东 有 GB 50178 的 ⅣA 区 (台风地区省份表): 气候区域未经核实, 偏于安全按热带风暴和台风多发地区取值");
    EXPECT_HAS(t, "= max(1620, 1000) = 1620 Pa");
    EXPECT_NEAR(Num("WSEAL_VALUE"), 1620, 1e-6);
  }
  in.define("GLOB_CLIMATE='IA'; CITYNAME='某市'; GLOB_PROVINCE=''");
  t = Expand("WATERSEAL_BASEINFO");
  EXPECT_HAS(t, "但工程所在省份未给出, 不能判断工程是否位于热带风暴和台风多发地区");
  EXPECT_NEAR(Num("WSEAL_VALUE"), 1620, 1e-6);
  // A province text the table of provinces lacks (a typing slip, "广东省" for 广东) cannot say the
  // site is clear of the typhoon zones: 1620 Pa, and the book names the text it could not find.
  in.define("GLOB_CLIMATE='ⅡA'; CITYNAME='某市'; GLOB_PROVINCE='广东省'");
  t = Expand("WATERSEAL_BASEINFO");
  EXPECT_HAS(t, "但工程所在省份 广东省 不在省表中, 不能判断工程是否位于热带风暴和台风多发地区: 气候区域未经核实, 偏于安全按热带风暴和台风多发地区取值");
  EXPECT_NEAR(Num("WSEAL_VALUE"), 1620, 1e-6);
  // A typhoon zone the project sets is taken as it stands, even where no city row confirms it and
  // the province holds none: it can only raise the value (北京, ⅢA: 1000 Pa at w_0 = 0.45, not 700).
  in.define("ω0=0.45; GLOB_CLIMATE='ⅢA'; CITYNAME='北京市'; GLOB_PROVINCE='北京'");
  t = Expand("WATERSEAL_BASEINFO");
  EXPECT_HAS(t, "工程所在地 北京市 的建筑气候区划为 ⅢA 区 (工程设置的气候区域), 属于");
  EXPECT_EQ(Num("WSEAL_VALUE"), 1000);
}

// A window's water tightness takes its region from the site as the curtain wall's does (GB/T
// 21086-2007 5.1.2, 水密性能地区表, 台风地区省份表); the item's own region can only raise C (JGJ
// 214-2010 4.2.3: 0.5 in the tropical-storm and typhoon regions, 0.4 elsewhere). Terrain B at z =
// 30 m: μ_z = 1.39 (表8.2.1). 厦门 (福建, w_0 = 0.80) left at a new project's ⅡA and the item's
// "非热带风暴和台风地区": the unconfirmed zone may not lower C, ΔP = 1000 × 0.5 × 1.39 × 0.80 = 556 Pa
// (C = 0.4 gave 444.8 Pa, 20 % low); 海口 (海南, 0.75): 1000 × 0.5 × 1.39 × 0.75 = 521.25 Pa (417
// before). 北京 (0.45), no typhoon zone in its province: 1000 × 0.4 × 1.39 × 0.45 = 250.2 Pa; the
// user's 台风地区 there: 1000 × 0.5 × 1.39 × 0.45 = 312.75 Pa.
TEST_F(EnvelopeTemplates, WindowWaterTightnessTakesTheRegionOfTheSite) {
  struct Case {
    const char* site;
    int region;
    double value;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"CITYNAME='厦门市'; GLOB_PROVINCE='福建'; ω0=0.8",
       2,
       556.0,
       {"工程设置的气候区域 ⅡA 区未经城市数据核实, 工程所在省份 福建 有 GB 50178 的 ⅢA、ⅣA 区 (台风地区省份表): "
        "偏于安全按热带风暴和台风多发地区取值",
        "用户设定的地区为非热带风暴和台风地区, 与工程所在地不符: 按工程所在地的热带风暴和台风多发地区取值",
        "热带风暴和台风地区, 系数 C = 0.5 (JGJ 214-2010 第4.2.3条)",
        "ΔP = 1000·C·μ_z·w_0 = 1000×0.5×1.390×0.800 = 556 Pa"}},
      {"CITYNAME='海口市'; GLOB_PROVINCE='海南'; ω0=0.75",
       2,
       521.25,
       {"工程所在省份 海南 有 GB 50178 的 ⅣA 区", "= 1000×0.5×1.390×0.750 = 521 Pa"}},
      {"CITYNAME='北京市'; GLOB_PROVINCE='北京'; ω0=0.45",
       2,
       250.2,
       {"工程所在省份 北京 没有 GB 50178 的ⅢA、ⅣA 区 (台风地区省份表): 不属于热带风暴和台风多发地区",
        "用户设定的地区为非热带风暴和台风地区, 与工程所在地一致",
        "非热带风暴和台风地区, 系数 C = 0.4 (JGJ 214-2010 第4.2.3条)", "= 1000×0.4×1.390×0.450 = 250 Pa"}},
      {"CITYNAME='北京市'; GLOB_PROVINCE='北京'; ω0=0.45",
       1,
       312.75,
       {"用户设定的地区为台风地区: 按用户设定的台风地区取值", "系数 C = 0.5", "= 313 Pa"}},
  };
  for (const Case& c : cases) {
    in.define(std::string(c.site) + "; GLOB_CLIMATE='ⅡA'; REGION='B'; WATERTIGHT_ELEVATION=30");
    in.define("WATERTIGHT_METEDATA=0; WATERTIGHT_REGION=" + std::to_string(c.region));
    const std::string t = Expand("WATERTIGHT_BASEINFO");
    for (const char* line : c.lines) EXPECT_HAS(t, line);
    EXPECT_HAS(t, "门窗所在地区按工程所在地确定, 与幕墙水密性能相同 (GB/T 21086-2007 第5.1.2条");
    EXPECT_NEAR(Num("WATERTIGHT_VALUE"), c.value, 1e-9) << c.site;
  }
  // The curtain wall of the same site takes the same region: 厦门 in ⅡA is a typhoon site there too.
  in.define("CITYNAME='厦门市'; GLOB_PROVINCE='福建'; ω0=0.8");
  EXPECT_HAS(Expand("WATERSEAL_BASEINFO"), "偏于安全按热带风暴和台风多发地区取值");
}

// The insulating unit's structural seal, JGJ 102-2003 5.6.3: cs1 = 2.262 × 1500/(2000 × 0.2) =
// 8.48 mm; under the outer pane's weight, its only load then, the permanent load governs (5.4.2:
// γ_G = 1.35, as for a setting block): q_G = 1.35 × 25.6 × 6 × 10^-3 = 0.2074 kN/m², cs2 =
// 0.20736 × 1500 × 2500/(2000 × 4000 × 0.01) = 9.72 mm. A joint 9.5 mm wide holds the short-term
// loads (9.5 ≥ 8.48) but not the weight (9.5 < 9.72; with γ_G = 1.2 the book had cs2 = 8.64 mm and
// passed it); 10 mm holds both. Each verdict is printed by the step that decides it, as the pane
// names it.
// Thickness: the panes move against each other by temperature, u_s = 1.0e-5 × 80 × 2500/2 =
// 1.000 mm, t_s = 1.000/√(0.125 × 2.125) = 1.94 mm, 6 mm by 5.6.1; the book does not cite 5.6.5
// for that movement (5.6.5's θ·h_g is the drift of the glass-to-frame joint).
TEST_F(EnvelopeTemplates, InsulatingGlassSealant) {
  in.define("MGGLUE_CS=9.5");
  const std::string w = Expand("MGLUEWIDTH");
  // The strengths are the row of the sealant the unit names, and the book names it.
  EXPECT_HAS(w, "结构胶 硅酮结构密封胶, 强度设计值 f_1 = 0.2 N/mm^2, f_2 = 0.01 N/mm^2 (结构胶强度表");
  EXPECT_HAS(w, "c_s1 = w·a/(2000f_1) = 2.262×1500/(2000×0.2) = 8.48 mm");
  EXPECT_HAS(w, "c_s = 9.5 mm ≥ c_s1 = 8.48 mm, 短期强度满足要求");
  EXPECT_HAS(w, "由永久荷载效应控制的 1.35 的较大者 γ_G = 1.35 (JGJ 102-2003 第5.4.2条");
  EXPECT_HAS(w, "q_G = γ_G·γ_g·t = 1.35×25.6×6×10^-3 = 0.2074 kN/m^2");
  EXPECT_HAS(w, "c_s = 9.5 mm < c_s2 = 9.72 mm, 长期强度不满足要求");
  EXPECT_HAS(w, "计算粘接宽度 c_s,cal = max(c_s1, c_s2, 7) = 9.72 mm");
  EXPECT_EQ(Num("MGGLUE_DLESS"), 1);
  EXPECT_EQ(Num("MGGLUE_CLESS"), 0);
  in.define("MGGLUE_CS=10");
  Expand("MGLUEWIDTH");
  EXPECT_EQ(Num("MGGLUE_CLESS"), 1);
  const std::string t = Expand("MGLUETHICKNESS");
  EXPECT_HAS(t, "u_s = α·ΔT·b/2 = 1e-05×80×2500/2 = 1.000 mm");
  EXPECT_HAS(t, "t_s = u_s/√(δ(2 + δ)) = 1.000/√(0.125×(2 + 0.125)) = 1.94 mm");
  EXPECT_HAS(t, "不是第5.6.5条玻璃与框架间的层间变位 θ·h_g");
  EXPECT_HAS(t, "结构胶粘接宽度和厚度满足构造要求");
  EXPECT_EQ(t.find("第5.6.5条)"), std::string::npos) << t;
  EXPECT_EQ(Num("MGGLUE_tscal"), 6);
  EXPECT_EQ(Num("MGGLUE_GLESS"), 1);
  const std::string st = Expand("MGLUESTRENGTH");
  EXPECT_HAS(st, "σ_2 = q_G·a·b/(2000(a + b)c_s) = 0.2074×1500×2500/(2000×(1500 + 2500)×10) = 0.0097 N/mm^2 ≤ f_2");
  EXPECT_HAS(st, "中空玻璃结构胶满足要求");
  // Without the long-term check the width formula names c_s1 alone, as a formula, not as text.
  in.define("MGGLUE_CALCCS2=0");
  const std::string shortOnly = Expand("MGLUEWIDTH");
  EXPECT_HAS(shortOnly, "c_s,cal = max(c_s1, 7) = 8.48 mm");
  EXPECT_EQ(shortOnly.find("c_s2"), std::string::npos) << shortOnly;
}

}  // namespace
