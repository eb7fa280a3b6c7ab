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
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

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
    in.define("ISGIVENW=0; LOAD_GIVEWK=3; GLOB_TEMPDIFF=80; PROJ_DESC='框架结构, 明框玻璃幕墙'");
    in.define("LOAD_ELEVATION=100; LOAD_INNERCALC=0; LOAD_BWEIGHT=0.3072; LOAD_IMPORTANTCOEF=1");
    in.define("LOAD_SHAPECOEFPOS=1; LOAD_SHAPECOEFNEG=-1; LOAD_CLOSED=1; LOAD_SUBAREA=3.75");
    in.define("LOAD_GIVENSHAPECOEF=0; LOAD_SHAPECOEFP=1.2; LOAD_SHAPECOEFN=-1.2; LOAD_SUBAREAPOLE=4.5");
    in.define("LOAD_SUBAREABEAM=1.875; LOAD_HASPOLEAREA=1; LOAD_HASBEAMAREA=1; LOAD_WINDPOS=0");
    in.define("LOAD_INTERFACTOR=1; LOAD_SCALEFACTOR=1; ψE=0.5");
    in.define("GLS_Bw=1.5; GLS_Hw=2.5; GLS_to=6; GLS_ti=6; GLS_tm=12; GLS_tmg=0; GLS_tml=0; GLS_STRUCT=1");
    in.define("GLS_SUPSIDE=0; GLS_NAMEO='钢化玻璃'; GLS_NAMEI='钢化玻璃'; GLS_NAMEM='钢化玻璃'");
    in.define("KVALUE_GlassLayers=[[0,'LOWE膜在内层',6],[1,'90%氩气',12,-1,10,1.7,2.1,1.7,0.6],[0,'普通玻璃',6]]");
    in.define("KVALUE_GlassCR=0.837; KVALUE_GlassLowECR=0.1; KVALUE_Inter=3.6; KVALUE_Outer=16; KVALUE_Angle=90");
    in.define("KVALUE_H=1.5; KVALUE_PVB=0.16; KVALUE_SEASON=1; KVALUE_GlassArea=80; KVALUE_CalAll=1");
    in.define("KVALUE_AREAS=[12,4]; KVALUE_KVALUES=[3.2,5.8]; KVALUE_DESCS=['立柱','横梁']");
    in.define("KVALUE_GlassFileType='低辐射镀膜'; KVALUE_WallAngle=0");
    in.define("ANTINOISE_GLASSSTRUCT=1; ANTINOISE_to=6; ANTINOISE_ti=6; ANTINOISE_tm=12; ANTINOISE_tmg=0");
    in.define("ANTINOISE_tml=0; ANTINOISE_WMATERIAL='加气混凝土'; ANTINOISE_WALLTHICK=200");
    in.define("ANTINOISE_GLASSAREA=3; ANTINOISE_WALLAREA=8; ANTINOISE_CALCWNTYPE=1; ANTINOISE_WANGIVEN=45");
    in.define("MGGLUE_Bw=1.5; MGGLUE_Hw=2.5; MGGLUE_CS=12; MGGLUE_TS=7; MGGLUE_RADTMP=0.125; MGGLUE_CALCCS2=1");
    in.define("MGGLUE_GNAME='GE4400'; MGGLUE_COMP=2.262; MGGLUE_GTS=6");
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

// GB 50009-2012, Shanghai w0 = 0.55 kN/m², terrain C, z = 100 m: μz = 1.50 (表8.2.1),
// βgz = 1.69 (表8.6.1). Main wall, negative zone μsl(1) = -1.0; the pane's area A = 1.5 × 2.5 =
// 3.75 m²: μsl(A) = -1.0 + (-0.8 + 1.0) × lg3.75/1.4 = -1.0 + 0.2 × 0.57403/1.4 = -0.91800;
// internal pressure -0.2: μs = -1.11800. wk = 1.69 × 1.11800 × 1.50 × 0.55 = 1.559 kN/m²
// (≥ 1.0). w = 1.4 × 1.559 = 2.182. Earthquake: G/A = 25.6 × 12 × 10^-3 = 0.3072 kN/m²,
// qEk = 5.0 × 0.08 × 0.3072 = 0.1229, qE = 1.3 × 0.1229 = 0.1597; q = 1.0 × 1.4 × 1.5588 +
// 0.5 × 0.1597 = 2.262 kN/m²; qk = wk = 1.559 kN/m².
TEST_F(EnvelopeTemplates, WindLoadOfAPointHundredMetresHighInShanghai) {
  const std::string wind = Expand("LOAD_WINDSTANDCALC");
  EXPECT_HAS(wind, "风压高度变化系数 μ_z = 1.500");
  EXPECT_HAS(wind, "阵风系数 β_gz = 1.690");
  EXPECT_HAS(wind, "μ_s- = (0.9180×1×(-1) - 0.2)×1 = -1.1180");
  EXPECT_HAS(wind, "面板: w_k = β_gz·|μ_s|·μ_z·w_0 = 1.690×1.1180×1.500×0.55 = 1.559 kN/m^2");
  EXPECT_NEAR(Num("LOAD_WK"), 1.5588, 5e-4);
  EXPECT_NEAR(Num("LOAD_TRUESHAPECOEFN"), -1.1180, 5e-5);
  // The mullion's 4.5 m²: 1 - 0.2 × lg4.5/1.4 = 0.90668, μs = 1.10668, wk = 1.39425 × 1.10668 = 1.543.
  EXPECT_NEAR(Num("LOAD_WVK"), 1.5430, 5e-4);
  EXPECT_HAS(Expand("LOAD_WINDDESIGNCALC"), "面板: w = γ_w·w_k = 1.4×1.559 = 2.182 kN/m^2");
  EXPECT_HAS(Expand("LOAD_HORIEARTHQUAKECALC"), "q_Ek = 5×0.08×0.3072 = 0.1229 kN/m^2");
  const std::string comp = Expand("LOAD_COMPOUNDCALC");
  EXPECT_HAS(comp, "= 2.262 kN/m^2");
  EXPECT_NEAR(Num("LOAD_COMP"), 2.2621, 5e-4);
  EXPECT_NEAR(Num("LOAD_COMPK"), 1.5588, 5e-4);
  // At 10 m the same wall takes μz 0.65 and βgz 2.05: 2.05 × 1.118 × 0.65 × 0.55 = 0.819, below
  // the code's minimum: wk = 1.0 kN/m².
  in.define("LOAD_ELEVATION=10");
  Expand("LOAD_WINDSTANDCALC");
  EXPECT_DOUBLE_EQ(Num("LOAD_WK"), 1.0);
  // A given wind load replaces the calculation.
  in.define("ISGIVENW=1");
  EXPECT_HAS(Expand("LOAD_WINDSTANDCALC"), "本工程给定风荷载标准值 w_k = 3 kN/m^2");
  EXPECT_DOUBLE_EQ(Num("LOAD_WHK"), 3.0);
}

// JGJ 102-2003 6.1.5, 6+12A+6 tempered, a = 1500 mm, a/b = 0.6: m = 0.0869, μ = 0.00867;
// E = 72000, ν = 0.2, fg = 84 N/mm² (t ≤ 12, 表5.2.1). Load shares: q1 = 1.1 × 2.2621 × 0.5 =
// 1.2442, q2 = 2.2621 × 0.5 = 1.1311 kN/m²; θ1 = 1.1 × 1.5588 × 0.5 × 10^-3 × 1500^4/(72000 × 6^4)
// = 46.51 → η1 = 0.84 - (46.51 - 40)/20 × 0.06 = 0.820; σ1 = 6 × 0.0869 × 1.2442 × 10^-3 × 1500^2
// × 0.820/36 = 33.27 ≤ 84. Deflection: te = 0.95 × 432^(1/3) = 7.18155 mm, D = 72000 × 7.1815^3
// /(12 × 0.96) = 2314912 N·mm; θ = 1.5588 × 10^-3 × 1500^4/(72000 × 7.1815^4) = 41.20 → η =
// 0.836; df = 0.00867 × 1.5588 × 10^-3 × 1500^4 × 0.836/2314912 = 24.72 ≤ 1500/60 = 25.00 mm.
TEST_F(EnvelopeTemplates, InsulatingGlassUnderThatLoad) {
  SolveLoads();
  EXPECT_HAS(Expand("WAREA"), "3.750 m^2");
  EXPECT_HAS(Expand("WWEIGHT"), "G_k/A = γ_g·t = 25.6×12×10^-3 = 0.3072 kN/m^2");
  const std::string s = Expand("WSTRENGTHXZ");
  EXPECT_HAS(s, "外片 q_1 = 1.1q·t_1^3/(t_1^3 + t_2^3) = 1.1×2.262×0.5000 = 1.244 kN/m^2");
  EXPECT_HAS(s, "θ_1 = 0.857×10^-3×1500^4/(72000×6^4) = 46.51, η_1 = 0.820");
  EXPECT_HAS(s, "外片 σ_1 = 6×0.0869×1.244×10^-3×1500^2×0.820/6^2 = 33.27 N/mm^2 ≤ f_g = 84 N/mm^2");
  EXPECT_EQ(Num("GLS_FWLESS"), 1);
  const std::string d = Expand("WDISPLACEMENT");
  EXPECT_HAS(d, "= 0.95×(6^3 + 6^3)^(1/3) = 7.182 mm");
  EXPECT_HAS(d, "θ = q_k·a^4/(E·t_e^4) = 1.559×10^-3×1500^4/(72000×7.182^4) = 41.20, η = 0.836");
  EXPECT_HAS(d, "24.72 mm ≤ 25.00 mm, 玻璃挠度满足要求");
  EXPECT_EQ(Num("GLS_DWLESS"), 1);
  // The same unit of float glass (fg = 28): σ1 = 33.27 > 28, and in the windward corner zone
  // (μsl -1.4: μs = -(1.4 × 0.918 + 0.2) = -1.48519, wk = 1.39425 × 1.48519 = 2.0707) the
  // deflection grows past a/60: θ = 54.74, η = 0.7958, df = 24.72 × 2.0707/1.5588 × 0.7958/0.8364
  // = 31.24 > 25.
  in.define("GLS_NAMEO='浮法玻璃'; GLS_NAMEI='浮法玻璃'");
  EXPECT_HAS(Expand("WSTRENGTHXZ"), "= 33.27 N/mm^2 > f_g = 28 N/mm^2");
  EXPECT_EQ(Num("GLS_FWLESS"), 0);
  // On its left and right edges the unit spans a = 1500 mm as a strip: σ1 = 0.75 × 1.2442 × 10^-3
  // × 1500^2/36 = 58.32 ≤ fe = 58.8 (tempered, edge); on top and bottom a = 2500:
  // 58.32 × (2500/1500)^2 = 162.0 > 58.8. Deflection without η, μ = 5/384 = 0.01302 (the table's
  // a/b = 0 row): 0.01302 × 1.5588 × 10^-3 × 1500^4/2314912 = 44.38 > 25 mm.
  in.define("GLS_NAMEO='钢化玻璃'; GLS_NAMEI='钢化玻璃'; GLS_SUPSIDE=2");
  EXPECT_HAS(Expand("WSTRENGTHTWOSIDEXZ"), "外片 σ_1 = 6×0.1250×1.244×10^-3×1500^2×1.000/6^2 = 58.32 N/mm^2 ≤ f_e = 58.8");
  EXPECT_EQ(Num("GLS_FWLESS"), 1);
  EXPECT_HAS(Expand("WDISPLACEMENTTWOSIDE"), "44.38 mm > 25.00 mm");
  in.define("GLS_SUPSIDE=1");
  EXPECT_HAS(Expand("WSTRENGTHTWOSIDEXZ"), "= 162.00 N/mm^2 > f_e = 58.8");
  EXPECT_EQ(Num("GLS_FWLESS"), 0);
  in.define("GLS_SUPSIDE=0; GLS_NAMEO='浮法玻璃'; GLS_NAMEI='浮法玻璃'; LOAD_SHAPECOEFNEG=-1.4");
  SolveLoads();
  EXPECT_NEAR(Num("LOAD_WK"), 2.0707, 5e-4);
  EXPECT_HAS(Expand("WDISPLACEMENT"), "31.24 mm > 25.00 mm, 玻璃挠度不满足要求");
  EXPECT_EQ(Num("GLS_DWLESS"), 0);
}

// JGJ 102-2003 6.1.4, 8+1.52PVB+8 tempered under the same load: q1 = q2 = 2.2621/2 = 1.1311;
// θ1 = 0.7794 × 10^-3 × 1500^4/(72000 × 8^4) = 13.38 → η1 = 0.96 - 3.38/10 × 0.04 = 0.9465;
// σ1 = 6 × 0.0869 × 1.1311 × 10^-3 × 1500^2 × 0.9465/64 = 19.62 ≤ 84. te = 2^(1/3) × 8 =
// 10.079 mm, D = 72000 × 1024/0.96 = 6400000 (t_e^3 = 1024); θ = 10.62 → η = 0.9575;
// df = 0.00867 × 1.5588 × 10^-3 × 1500^4 × 0.9575/6400000 = 10.24 ≤ 25 mm.
// Failing: float glass 8 mm (fg 28) in the corner zone (μsl -1.4) of a 2000 × 3000 pane: A = 6 m²,
// r = 1 - 0.2 × lg6/1.4 = 0.88884, μs = -(1.4 × 0.88884 + 0.2) = -1.44437, wk = 1.39425 × 1.44437
// = 2.0138, q = 1.4 × 2.0138 + 0.0799 = 2.8992, q1 = 1.4496; a = 2000, a/b = 0.667: m = 0.0805 -
// (0.0805 - 0.0742)/3 = 0.0784; θ1 = 1.0069 × 10^-3 × 2000^4/(72000 × 8^4) = 54.63, η1 = 0.84 -
// 14.63/20 × 0.06 = 0.796; σ1 = 6 × 0.0784 × 1.4496 × 10^-3 × 2000^2 × 0.796/64 = 33.93 > 28.
TEST_F(EnvelopeTemplates, LaminatedGlass) {
  in.define("GLS_STRUCT=2; GLS_to=8; GLS_ti=8; GLS_tm=1.52");
  SolveLoads();
  const std::string s = Expand("WSTRENGTHXZ");
  EXPECT_HAS(s, "夹胶玻璃荷载分配 (第6.1.4条): q_1 = q·t_1^3/(t_1^3 + t_2^3) = 2.262×0.5000 = 1.131 kN/m^2");
  EXPECT_HAS(s, "θ_1 = 0.779×10^-3×1500^4/(72000×8^4) = 13.38, η_1 = 0.946");
  EXPECT_HAS(s, "= 19.62 N/mm^2 ≤ f_g = 84 N/mm^2");
  EXPECT_EQ(Num("GLS_FWLESS"), 1);
  const std::string d = Expand("WDISPLACEMENT");
  EXPECT_HAS(d, "t_e = (t_1^3 + t_2^3)^(1/3) = (8^3 + 8^3)^(1/3) = 10.079 mm");
  EXPECT_HAS(d, "10.24 mm ≤ 25.00 mm");
  EXPECT_EQ(Num("GLS_DWLESS"), 1);
  in.define("GLS_NAMEO='浮法玻璃'; GLS_NAMEI='浮法玻璃'; GLS_Bw=2; GLS_Hw=3; LOAD_SHAPECOEFNEG=-1.4; LOAD_SUBAREA=6");
  SolveLoads();
  EXPECT_HAS(Expand("WSTRENGTHXZ"), "外片 σ_1 = 6×0.0784×1.450×10^-3×2000^2×0.796/8^2 = 33.93 N/mm^2 > f_g = 28 N/mm^2");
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

// A mismatch of the frame lists is a clear message, never a read past the end.
TEST_F(EnvelopeTemplates, UValuesOfGlazingAndWall) {
  Expand("CWALLKVALUEGLASSK");
  const double ug = Num("KVALUE_GLASSK");
  EXPECT_GT(ug, 1.2);
  EXPECT_LT(ug, 1.9);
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
// m = 25.6 × 12/9.8 = 31.35 kg/m², R = 13.5 lg31.35 + 13 = 33.2 dB; the sealant's width
// cs1 = 2.262 × 1500/(2000 × 0.2) = 8.48 mm.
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
  EXPECT_HAS(Expand("WATERSEAL_BASEINFO"), "P = 1000×1.500×1.2×0.55 = 990 Pa");
  EXPECT_HAS(Expand("ANTINOISE_GLASS"), "= 33.2 dB");
  EXPECT_HAS(Expand("MGLUEWIDTH"), "c_s1 = w·a/(2000f_1) = 2.262×1500/(2000×0.2) = 8.48 mm");
  EXPECT_EQ(Num("MGGLUE_CLESS"), 1);
  // The same joint built only 8 mm wide is narrower than the 8.48 mm it needs.
  in.define("MGGLUE_CS=8");
  EXPECT_HAS(Expand("MGLUEWIDTH"), "实际粘接宽度 8 mm < 8.48 mm, 不满足要求");
  EXPECT_EQ(Num("MGGLUE_CLESS"), 0);
}

}  // namespace
