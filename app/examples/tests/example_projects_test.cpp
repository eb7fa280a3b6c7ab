// The shipped example projects: the descriptions they are written from, the files of the program
// folder's "示例" folder (current, and stable through a load and a save), and the calculation books
// the print verb writes of them.
#include "../../shell/tests/ShellTestKit.h"

#include <pylexexamples/ExampleProject.h>
#include <pylexui/ReportView.h>
#include <pylex/Office.h>
#include <pylex/ProjectDocument.h>

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNRTFWriter.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <cutplan/OptimDoc.h>
#include <sketchlib/ADO.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <functional>
#include <limits>
#include <set>
#include <thread>

using namespace pylex::examples;

namespace {

const fs::path kBin = LUMORA_BIN_DIR;
const fs::path kShipped = kBin / "示例";

std::vector<fs::path> Descriptions() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(LUMORA_EXAMPLES_DIR))
    if (e.path().extension() == ".txt") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The kernel set up as the generator and the program set it up.
class Examples : public ::testing::Test {
 protected:
  KernelSession kernel{kBin};

  static std::string Build(const std::string& text) {
    return pylex::StoreProjectFile(*BuildProject(ReadDescription(text, "例.txt")), nullptr);
  }
};

TEST_F(Examples, ShippedFilesAreCurrentAndSurviveALoadAndASaveByteForByte) {
  const auto descriptions = Descriptions();
  // The examples the help pane offers, each a file of the "示例" folder.
  std::vector<std::string> names;
  for (const fs::path& d : descriptions) names.push_back(d.stem().string());
  EXPECT_EQ(names, (std::vector<std::string>{"横梁三角均布力", "横梁集中力", "横梁集中力风均布", "横梁风三角力重力集中力",
                                             "立柱计算示例", "立柱计算示例2", "立柱计算示例3"}));
  for (const fs::path& d : descriptions) {
    SCOPED_TRACE(d.filename().string());
    const std::string shipped = ReadFile(kShipped / (d.stem().string() + ".cwx"));
    ASSERT_FALSE(shipped.empty());
    // Writing the description again gives the very file the build shipped.
    EXPECT_TRUE(Build(ReadFile(d)) == shipped);
    std::unique_ptr<QUNWallContext> project;
    std::unique_ptr<CXOptimDoc> optim;
    std::string error;
    ASSERT_TRUE(pylex::LoadProjectFile(shipped, project, optim, &error)) << error;
    EXPECT_TRUE(pylex::StoreProjectFile(*project, optim.get()) == shipped);
  }
}

TEST_F(Examples, ADescriptionIsReadInOrderWithItsTexts) {
  const Description d = ReadDescription(
      "# 注释\n[project]\nName = 某工程 \n\n[structure 北立面 A]\nWallType=独立计算条目\n"
      "[check 点1]\nModel = <<END\nversion 16\n  nodelist\nEND\nLast = 1\n",
      "例.txt");
  ASSERT_EQ(d.sections.size(), 3u);
  EXPECT_EQ(d.sections[1].kind, "structure");
  EXPECT_EQ(d.sections[1].name, "北立面 A");
  EXPECT_EQ(d.sections[1].settings[0].value, "独立计算条目");
  ASSERT_EQ(d.sections[2].settings.size(), 2u);
  EXPECT_EQ(d.sections[2].settings[0].value, "version 16\n  nodelist\n");
  EXPECT_EQ(d.sections[2].settings[1].line, 12);

  const auto project = BuildProject(ReadDescription("[project]\nName = 某工程\nBaseWindPressure = 0.55\n"
                                                    "[structure 北立面]\nWallType = 独立计算条目\n[check 点1]\n",
                                                    "例.txt"));
  EXPECT_EQ(project->GetName(), "某工程");
  EXPECT_DOUBLE_EQ(project->GetBaseWindPressure(), 0.55);
  // A byte-order mark before the first section is no part of its header.
  EXPECT_EQ(ReadDescription("\xEF\xBB\xBF[project]\nName = 某工程\n", "例.txt").sections.at(0).kind, "project");
  ASSERT_NE(project->GetFirstQUNWallStruct(), nullptr);
  EXPECT_NE(project->GetFirstQUNWallStruct()->GetQUNSchemaBase(), nullptr);
  EXPECT_FALSE(project->GetModified());
}

// A member's material (its wall's) is found in the tables of the project's code while the project is built
// (before, the tables of no code were searched and the build warned for every aluminium member).
// By hand: 6063-T6 under the default JGJ 102-2003 (表5.2.2): f = 140, fv = 81.2 N/mm².
TEST_F(Examples, MaterialsAreFoundWhileTheProjectIsBuilt) {
  const auto project = BuildProject(ReadDescription(
      "[project]\nName = 某工程\n[structure 南立面]\nWallType = 明框幕墙\nMaterialVertical = 铝-6063-T6\n[check 点1]\n"
      "calculate = QUNPole\n[QUNPole]\nProfile = 4\n",
      "例.txt"));
  QUNWallCheck* check = project->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  ASSERT_NE(check, nullptr);
  for (const auto& [name, value] : {std::pair{"POLE_f", "140"}, std::pair{"POLE_fv", "81.2"}}) {
    std::string text;
    check->Process(name, text);
    EXPECT_EQ(text.substr(0, text.find_first_not_of("0123456789.")), value) << name << " = " << text;
  }
}

TEST_F(Examples, AFaultyDescriptionIsRefusedWithItsLine) {
  const std::string head = "[project]\nName = 某工程\n[structure 北立面]\nWallType = 独立计算条目\n[check 点1]\n";
  const std::string framed = "[project]\nName = 某工程\n[structure 南立面]\nWallType = 明框幕墙\n[check 点1]\n"
                             "calculate = QUNGlass QUNBeamInfo\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"[project\n", "例.txt:1: 节标题缺少 ]"},
      {"Name = 某工程\n", "例.txt:1: 设置项前没有节标题"},
      {"[project]\nName\n", "例.txt:2: 需要 \"名称 = 值\""},
      {"[project]\nName = <<END\nx\n", "例.txt:2: 文本没有以 END 结束"},
      {"[project]\nHeight = 3\n", "例.txt:2: [project] 没有此项: Height"},
      {"[project]\nBaseWindPressure = 0,45\n", "例.txt:2: BaseWindPressure: 需要数值: 0,45"},
      {"[project]\nWindYears = 50.5\n", "例.txt:2: WindYears: 需要整数: 50.5"},
      {"[structure 北立面]\n", "例.txt: 缺少 [project] 节"},
      {"[project]\n[check 点1]\n", "例.txt:2: 计算点前没有结构"},
      {"[project]\n[QUNNoSuchThing]\n", "例.txt:2: 不认识的节: QUNNoSuchThing"},
      {head + "calculate = QUNNoSuchThing\n", "例.txt:6: 计算方案中没有此类: QUNNoSuchThing"},
      // Numbers that do not fit are refused, not wrapped (99999999999 once became 1215752191).
      {"[project]\nWindYears = 99999999999\n", "例.txt:2: WindYears: 整数超出范围: 99999999999"},
      {framed + "[QUNBeamInfo]\nProfile = 99999999999\n", "例.txt:8: Profile: 整数超出范围: 99999999999"},
      {framed + "[QUNGlass]\nWidth = -1.2\n", "例.txt:8: Width: 尺寸必须大于0: -1.2"},
      {framed + "[QUNGlass]\nHeight = 0\n", "例.txt:8: Height: 尺寸必须大于0: 0"},
      {framed + "[QUNGlass]\nThicknessOfOuter = -6\n", "例.txt:8: ThicknessOfOuter: 尺寸必须不小于0: -6"},
      // A plate its bolts or screws no longer fit on is refused, naming the first that does not
      // (the default 2 × 2 grid from 50 at 100 needs 50 + 100 + 10 = 160 mm).
      {head + "calculate = QUNBoltAnchorNMV\n[QUNBoltAnchorNMV]\nLength = 150\n",
       "例.txt:8: Length: 底板长度 150 mm 放不下第2列锚栓（X = 150 mm，距板边应留 10 mm）"},
      {head + "calculate = QUNScrewLinkInfo\n[QUNScrewLinkInfo]\nScrews = 50,50 150,120\nWidth = 100\n",
       "例.txt:9: Width: 连接板宽度 100 mm 放不下第2个螺钉（Y = 120 mm）"},
      // A grade its table lacks and an enumerated value outside its list are refused where they
      // are read, with the value and the table or the range.
      {head + "calculate = QUNExpandAnchorBolt\n[QUNExpandAnchorBolt]\nConcreteLevel = 混凝土-C150\n",
       "例.txt:8: ConcreteLevel: 混凝土级别 '混凝土-C150' 不在混凝土强度表中"},
      {head + "calculate = QUNHoldingBlock\n[QUNHoldingBlock]\nMaterialOfMD = 3\n",
       "例.txt:8: MaterialOfMD: 铆钉材料 '3' 不在铆钉强度表中"},
      {"[project]\nEarthQuakeLevel = 2147483647\n",
       "例.txt:2: EarthQuakeLevel: 抗震设防烈度的取值 2147483647 超出范围 0 至 5"},
      {"[project]\nGlassCodeID = 2\n", "例.txt:2: GlassCodeID: 玻璃强度规范 '2' 不在规范表的玻璃强度规范中"},
      // GBK text (南方) is not UTF-8: named with its line, before anything is built.
      {"[project]\nName = \xC4\xCF\xB7\xBD\n", "例.txt:2: 不是UTF-8文本"},
      {"\xEF\xBB\xBF[project]\n# \xC4\xCF\n", "例.txt:2: 不是UTF-8文本"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Build(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const DescriptionError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// The generator's own command line: its help names the status of a usage error, which it returns.
TEST(ExampleGenerator, HelpNamesTheUsageStatus) {
  std::string output;
  EXPECT_EQ(RunHeadless(LUMORA_EXAMPLEGEN, {"--help"}, output), 0);
  EXPECT_NE(output.find("64 a usage error"), std::string::npos) << output;
  EXPECT_EQ(RunHeadless(LUMORA_EXAMPLEGEN, {"only-one-argument"}, output), 64);
  EXPECT_NE(output.find("usage: examplegen"), std::string::npos) << output;
}

// ---- the books ---------------------------------------------------------------------------------

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&now, &t);
  return QUNRTFWriter::ChineseDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

class ExampleBooks : public ::testing::Test {
 protected:
  // The text of the books `pylex /p` writes of a shipped example, by file name.
  std::map<std::string, std::string> Print(const fs::path& example) {
    const fs::path out = tmp / example.stem().string();
    fs::create_directories(out);
    const std::string before = Today();
    std::string output;
    EXPECT_EQ(RunHeadless(kBin / "pylex", {"/p", example.string(), out.string() + "/"}, output), 0) << output;
    const std::string after = Today();
    std::map<std::string, std::string> books;
    for (const auto& e : fs::directory_iterator(out)) {
      // The date of writing is the one part of a book that changes from day to day.
      const std::string text = pylex::RtfToText(ReadFile(e.path()));
      books[e.path().filename().string()] = Replaced(Replaced(text, before, "〈日期〉"), after, "〈日期〉");
    }
    return books;
  }

  TempFolder tmp;
  PrivateHome home{tmp.path()};
};

TEST_F(ExampleBooks, EveryExampleBookHoldsItsMemberCalculationsWithVerdicts) {
  int examples = 0;
  for (const auto& e : fs::directory_iterator(kShipped)) {
    if (e.path().extension() != ".cwx") continue;
    ++examples;
    SCOPED_TRACE(e.path().filename().string());
    const auto books = Print(e.path());
    ASSERT_EQ(books.size(), 1u);
    const std::string& text = books.begin()->second;
    const bool mullion = e.path().stem().string().rfind("立柱", 0) == 0;
    // Loads and glass come first, then the member's numbered steps, each with its verdict.
    const std::size_t member = text.find(mullion ? "\n立柱计算\n" : "\n横梁计算\n");
    ASSERT_NE(member, std::string::npos) << text;
    EXPECT_LT(text.find("\n荷载计算\n"), member);
    EXPECT_LT(text.find("\n玻璃计算\n"), member);
    for (const char* step : {"强度", "挠度", "抗剪"}) {
      const std::string verdict = std::string(mullion ? "立柱" : "横梁") + step;
      EXPECT_NE(text.find(verdict + "满足要求", member), std::string::npos) << verdict << "\n" << text;
    }
    EXPECT_EQ(text.find("不满足"), std::string::npos) << text;
    EXPECT_EQ(text.find("计算出错"), std::string::npos) << text;
    // The standing mullion (formula mode) is compressed and checked for stability; the transoms
    // whose models carry setting-block loads list them and are calculated with them.
    const std::string name = e.path().stem().string();
    if (name == "立柱计算示例2") {
      // By hand: 150×100×5 Q235, A = 2334.1 mm², I = 7184090 mm⁴, W = 95788 mm³, L = 6.0 m:
      // i = √(I/A) = 55.48 mm, λ = 6000/55.48 = 108.1 ≤ 150; φ = 0.56 - 0.07 × 0.815 = 0.503
      // (Q235 column, between λ = 100 and 110); NE = π² × 206000 × 2334.1/(1.1 × 108.15²) = 368.84 kN;
      // N = 1.2 × 0.5 × 1.5 × 6.0 = 5.400 kN; wind 1.4 × 1.0 × 1.5 = 2.100 kN/m and, α_max = 0.16,
      // earthquake 0.5 × 1.3 × 5.0 × 0.16 × 0.5 × 1.5 = 0.390 kN/m: q = 2.490 kN/m,
      // M = 2.49 × 6.0²/8 = 11.205 kN·m (9.450 by the wind alone);
      // 5400/(0.503 × 2334.1) + 11.205e6/(1.05 × 95788 × (1 - 0.8 × 5.4/368.84)) = 4.60 + 112.73
      // = 117.33 N/mm² ≤ 215.
      EXPECT_NE(text.find("= 117.33 N/mm2\nγ0·(N/(φ·A) + M/(γ·W·(1 - 0.8·N/NE))) = 1×117.33 = 117.33 N/mm2 ≤ f = 215 "
                          "N/mm2（钢材强度表，GB 50017-2017 表4.4.1），立柱稳定性满足要求",
                          member),
                std::string::npos)
          << text;
      EXPECT_EQ(text.find("不需进行稳定性验算"), std::string::npos) << text;
      // The mullion's support fixings take its axial force N = 5.4 kN as shear V and its reaction
      // R = q·L/2 = 2.490 × 6.0/2 = 7.47 kN (6.3 kN by the wind alone) as tension normal to the plate.
      // Anchor plate, 2 × 2 M12 grade 4.8, rows 150 apart, e2 = 100 mm: M = 5.4 × 100/10³ = 0.540 kN·m;
      // about the bolts' centre N/n ± M·y/Σy² = 1867.5 ± 540000 × 75/(4 × 75²) = 1867.5 ± 1800 ≥ 0,
      // every bolt in tension, the top row Nt = 3667.5 N; Nv = 5400/4 = 1350 N; Nvb = π × 12²/4 × 140
      // = 15834 N, Ae = π × (12 - 0.9382 × 1.75)²/4 = 84.3 mm², Ntb = 84.3 × 170 = 14325 N;
      // √((1350/15834)² + (3668/14325)²) = √(0.0073 + 0.0655) = 0.270 ≤ 1. The back plate carries the
      // four tensions, 2 × 67.5 + 2 × 3667.5 = 7470 N = N, and its concrete is said not to be checked.
      // The moment is stated in kN·m, as the other connections state theirs.
      EXPECT_NE(text.find("弯矩 M = V·e2 = 5.4×100/103 = 0.540 kN·m", member), std::string::npos) << text;
      EXPECT_NE(text.find("√((1350/15834)2 + (3668/14325)2) = 0.270", member), std::string::npos) << text;
      EXPECT_NE(text.find("背板承受的锚栓拉力 Fl = ΣNt = 7.470 kN", member), std::string::npos) << text;
      EXPECT_NE(text.find("对穿锚栓的锚栓、底板厚度及底板下混凝土承压满足要求; 背板下混凝土的局部受压未验算.", member),
                std::string::npos)
          << text;
      // Expansion anchors M12, h_ef = 80 mm, C30 cracked, rows 120 apart, e2 = 80 mm: M = 5.4 × 80
      // = 432 kN·mm; 7470/4 ± 432000 × 60/(4 × 60²) = 1867.5 ± 1800: all four in tension, 67.5 N
      // and 3667.5 N, the group 7470 N, its resultant e_N = 3600 × 120/7470 = 57.8 mm off their
      // centre. Cone: N_Rk,c0 = 7 × √30 × 80^1.5 = 27434 N, A_c,N = (120 + 120 + 120)² = 129600 mm²
      // against s_cr,N² = 240² = 57600 mm² (edges 300 ≥ c_cr,N = 120), ψ_re,N = 0.5 + 80/200 = 0.9,
      // ψ_ec,N = 1/(1 + 2 × 57.8/240) = 0.675: N_Rd,c = min(37488/3.0, 0.5 × 37488) = 12496 N
      // ≥ γ0 × 7470 = 1.1 × 7470 = 8217 N (JGJ 145-2013 4.3.3). Pull-out, the table's typical M12/80
      // value N_Rk,p = 16 kN: min(16000/3.0, 8000) = 5333 N ≥ 1.1 × 3667.5 = 4034 N; splitting: the
      // edges 300 ≥ 1.2 × 200 mm and h = 300 ≥ 160 mm.
      // N_sd^g prints as the code writes it (g raised; the text dump flattens it), never as markup.
      EXPECT_NE(text.find("Nsdg = 8217 N ≤ NRd,c = 12496 N", member), std::string::npos) << text;
      EXPECT_NE(text.find("Nsdh = 4034 N ≤ NRd,p = 5333 N, 拔出破坏承载力满足要求", member), std::string::npos) << text;
      EXPECT_NE(text.find("满足不验算劈裂破坏的条件", member), std::string::npos) << text;
      EXPECT_EQ(text.find("^", member), std::string::npos) << text;
      EXPECT_NE(text.find("锚栓构造要求满足", member), std::string::npos) << text;
    }
    if (name == "立柱计算示例3") {
      // The two-bracket mullion in finite-element mode states its model: nodes with restraints,
      // elements, spans, loads, every support's reaction and the one its connections take.
      for (const char* row : {"0\t0.000\t有\t—\t—\t", "1\t3.700\t有\t有\t—\t", "2\t4.200\t有\t—\t—\t",
                              "1\t1\t2\t0.500\t两端刚接\t", "跨 1\t0.000\t3.700\t3.700\t", "跨 2\t3.700\t4.200\t0.500\t",
                              "风荷载 qwk\t水平\t1.397\tψw·γw = 1.40\t1.956\t"})
        EXPECT_NE(text.find(row, member), std::string::npos) << row << "\n" << text;
      // By hand: wk = βgz·μsl·μz·w0 = 1.73 × 1.09965 × 1.36 × 0.45 = 1.16427 kN/m² (μsl = 1.0 ×
      // (1 - 0.2 × lg 5.04/1.4) + 0.2 on the mullion's 1.2 × 4.2 m), qw = 1.4 × 1.2 × 1.16427 = 1.95597;
      // the earthquake (8 度, αmax 0.16, panels 0.5 kN/m² both sides) qEk = 5 × 0.16 × (0.5 × 1.2 +
      // 0.5 × 1.2)/2 = 0.480 kN/m, qE = 0.5 × 1.3 × 0.480 = 0.312 kN/m; q = 1.95597 + 0.312 = 2.26797
      // kN/m on spans 3.7 and 0.5 m. Three moments: MB = q(3.7³ + 0.5³)/(8 × 4.2) = 50.778q/33.6 =
      // 1.51125q = 3.427 kN·m (the largest moment, at the main bracket; 2.956 by the wind alone);
      // RA = 1.85q - MB/3.7 = 1.44155q = 3.269 (2.820); RC = 0.25q - MB/0.5 = -2.7725q = -6.288
      // (-5.423; the back-span pulls back); RB = 4.2q - RA - RC = 5.53095q = 12.544 kN (10.818), more
      // than the whole horizontal load 4.2q = 9.525 kN (8.215 by the wind alone). The largest shear is
      // beside the main bracket on the back-span: V = -RC + 0.5q = 6.288 + 1.134 = 7.422 kN.
      // The main bracket alone is held along the member and takes the panel weight
      // 1.2 × 0.5 × 1.2 × 4.2 = 3.024 kN.
      EXPECT_NE(text.find("最大弯矩设计值 M = 3.427 kN·m（位置 3.700 m）", member), std::string::npos) << text;
      for (const char* row : {"水平地震作用 qEk\t水平\t0.480\tψE·γE = 0.65\t0.312\t", "q = qw + qE = 1.956 + 0.312 = 2.268 kN/m",
                              "最大剪力设计值 V = 7.422 kN",
                              "0\t0.000\t3.269\t0.000\t", "1\t3.700\t12.544\t3.024\t", "2\t4.200\t-6.288\t0.000\t"})
        EXPECT_NE(text.find(row, member), std::string::npos) << row << "\n" << text;
      EXPECT_NE(text.find("ΣR = 9.525 kN，等于立柱承受的水平荷载设计值 q·L = 2.268×4.200 = 9.525 kN", member), std::string::npos);
      EXPECT_NE(text.find("有支座受反向反力", member), std::string::npos);
      EXPECT_NE(text.find("连接计算取水平反力绝对值最大的支座（节点 1）：R = 12.544 kN", member), std::string::npos) << text;
      EXPECT_NE(text.find("立柱计算模型简图", member), std::string::npos);
      EXPECT_NE(ReadFile(tmp / name / books.begin()->first).find("{\\pict\\pngblip"), std::string::npos);
    }
    if (name.find("集中力") != std::string::npos) {
      EXPECT_NE(text.find("竖向集中力 Pk (kN)", member), std::string::npos) << text;
    }
    if (name == "横梁集中力") {
      // By hand: two blocks of Pk = 0.54 kN at a = L/4 = 0.375 m on L = 1.5 m:
      // Mx = γG·Pk·a = 1.2 × 0.54 × 0.375 = 0.243 kN·m; the weight bends the 60×90 transom with
      // its ledge about the library's y axis, Ix = IY = 566776 mm⁴ (not IZ = 1396155 mm⁴, which
      // takes the wind): dfx = Pk·a·(3L² - 4a²)/(24·E·Ix) = 11·Pk·L³/(384·E·Ix)
      // = 11 × 540 × 1500³/(384 × 70000 × 566776) = 1.32 mm.
      EXPECT_NE(text.find("竖向弯矩设计值 Mx = 0.243 kN·m"), std::string::npos) << text;
      EXPECT_NE(text.find("竖向挠度 dfx = 1.32 mm"), std::string::npos) << text;
      // Its model in the book. Each side one panel 1.5 m wide and 1.8 m high, a triangle of
      // c = min(1.5, 1.8)/2 = 0.75 m: wk = 1.006 kN/m², qEk = 5 × 0.16 × 0.4 = 0.32 kN/m², the peak
      // h = 1.4 × 1.006 × 0.75 + 0.65 × 0.32 × 0.75 = 1.056 + 0.156 = 1.212 kN/m and the triangle's
      // area h·(L - c) = 1.212 × 0.75 = 0.909 kN a side: H = 1.818 kN, half of it at each end
      // (symmetric). The blocks, the only vertical load, so the permanent-load combination governs
      // (γG = 1.35): G = 1.35 × 2 × 0.54 = 1.458 kN, 0.729 kN at each end.
      for (const char* row : {"0\t0.000\t有\t—\t—\t", "1\t1.500\t有\t有\t—\t", "跨 1\t0.000\t1.500\t1.500\t",
                              "水平地震作用 qEk（上侧、下侧）\t水平\t0.320、0.320 kN/m2\tψE·γE = 0.65；不参与\t",
                              "面板自重 ΣPk\t竖向\t1.080 kN\tγG = 1.2；γG = 1.35\t",
                              "0\t0.000\t0.909\t0.729\t", "1\t1.500\t0.909\t0.729\t",
                              "ΣRH = 1.818 kN = H = 1.818 kN；竖向反力之和 ΣRG = 1.458 kN = G = 1.458 kN",
                              "（节点 0）RH = 0.909 kN", "水平 RH = 0.909 kN，竖向 RG = 1.35×0.540 = 0.729 kN", "横梁计算模型简图"})
        EXPECT_NE(text.find(row, member), std::string::npos) << row << "\n" << text;
      EXPECT_NE(ReadFile(tmp / name / books.begin()->first).find("{\\pict\\pngblip"), std::string::npos);
    }
  }
  EXPECT_EQ(examples, 7);
}

// A batch: the seven examples printed by four `pylex /p` at a time, starting on an empty home
// folder, so that the first starts also set up the per-user databases side by side. Every print
// succeeds and writes its book.
TEST_F(ExampleBooks, FourPrintsAtOnceAllSucceed) {
  std::vector<fs::path> examples;
  for (const auto& e : fs::directory_iterator(kShipped))
    if (e.path().extension() == ".cwx") examples.push_back(e.path());
  ASSERT_EQ(examples.size(), 7u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(tmp / "home");  // every round starts as a first start
    fs::create_directories(tmp / "home");
    std::atomic<std::size_t> next{0};
    std::vector<int> status(examples.size(), -1);
    std::vector<std::string> output(examples.size());
    std::vector<std::thread> printers;
    for (int i = 0; i < 4; ++i)
      printers.emplace_back([&] {
        for (std::size_t k; (k = next++) < examples.size();) {
          const fs::path out = tmp / ("batch" + std::to_string(round)) / examples[k].stem();
          fs::create_directories(out);
          status[k] = RunHeadless(kBin / "pylex", {"/p", examples[k].string(), out.string() + "/"}, output[k]);
        }
      });
    for (auto& t : printers) t.join();
    for (std::size_t k = 0; k < examples.size(); ++k) {
      EXPECT_EQ(status[k], 0) << examples[k].filename() << ": " << output[k];
      const fs::path out = tmp / ("batch" + std::to_string(round)) / examples[k].stem();
      EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << examples[k].filename();
    }
  }
}

// Prints into one folder at once end as they would alone: each print cleans up the temporaries
// that killed prints left there, and never takes a running print's for one of them. The seven
// examples printed one after the other, then by four at a time into one shared folder: every print
// succeeds, the folder holds the same seven books and nothing else.
TEST_F(ExampleBooks, PrintsIntoOneFolderAtOnceEndAsAlone) {
  std::vector<fs::path> examples;
  for (const auto& e : fs::directory_iterator(kShipped))
    if (e.path().extension() == ".cwx") examples.push_back(e.path());
  ASSERT_EQ(examples.size(), 7u);
  const auto names = [](const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
      EXPECT_GT(fs::file_size(e.path()), 0u) << e.path();
      found.insert(e.path().filename().string());
    }
    return found;
  };
  const fs::path alone = tmp / "alone", shared = tmp / "shared";
  fs::create_directories(alone);
  fs::create_directories(shared);
  for (const fs::path& example : examples) {
    std::string output;
    ASSERT_EQ(RunHeadless(kBin / "pylex", {"/p", example.string(), alone.string() + "/"}, output), 0) << output;
  }
  std::atomic<std::size_t> next{0};
  std::vector<int> status(examples.size(), -1);
  std::vector<std::string> output(examples.size());
  std::vector<std::thread> printers;
  for (int i = 0; i < 4; ++i)
    printers.emplace_back([&] {
      for (std::size_t k; (k = next++) < examples.size();)
        status[k] = RunHeadless(kBin / "pylex", {"/p", examples[k].string(), shared.string() + "/"}, output[k]);
    });
  for (auto& t : printers) t.join();
  for (std::size_t k = 0; k < examples.size(); ++k)
    EXPECT_EQ(status[k], 0) << examples[k].filename() << ": " << output[k];
  const std::set<std::string> books = names(alone);
  EXPECT_EQ(books.size(), 7u);
  EXPECT_EQ(names(shared), books);
}

TEST_F(ExampleBooks, TheBookOfTheFirstMullionExampleIsTheGoldenOne) {
  const fs::path golden = fs::path(LUMORA_TEST_DATA_DIR) / "立柱计算示例.book.txt";
  const auto books = Print(kShipped / "立柱计算示例.cwx");
  ASSERT_EQ(books.size(), 1u);
  const std::string& text = books.begin()->second;
  // After a deliberate change of the example, its templates or the book layout, run the test once
  // with LUMORA_UPDATE_GOLDEN=1 and review the new golden text as part of the change.
  if (std::getenv("LUMORA_UPDATE_GOLDEN")) WriteFile(golden, text);
  std::istringstream got(text), want(ReadFile(golden));
  std::string g, w;
  bool same = true;
  for (int line = 1; same && std::getline(want, w); ++line) {
    if (!std::getline(got, g) || g != w) {
      same = false;
      ADD_FAILURE() << "the book differs from " << golden << " at line " << line << ":\n  golden: " << w
                    << "\n  book:   " << g;
    }
  }
  if (same) {
    EXPECT_FALSE(std::getline(got, g)) << "the book goes on after the golden text: " << g;
  }

  // By hand: L = 3.9 m, B = 1.2 m, wk = 1.0 kN/m² (the JGJ 102 minimum governs the computed
  // 0.976), qw = 1.4 × 1.0 × 1.2 = 1.68 kN/m; α_max = 0.16, panels 0.4 kN/m²:
  // qEk = 5.0 × 0.16 × 0.4 × 1.2 = 0.384 kN/m, 0.5 × 1.3 × 0.384 = 0.250 kN/m; q = 1.930 kN/m,
  // M = 1.9296 × 3.9²/8 = 3.669 kN·m (3.194 by the wind alone, +15 %); N = 1.2 × 0.4 × 1.2 × 3.9
  // = 2.246 kN; 60×150×3.0: A = 1385.6 mm², W = 52098 mm³, I = 4406970 mm⁴;
  // σ = 2246/1385.6 + 3.669e6/(1.05 × 52098) = 1.62 + 67.06 = 68.69 N/mm² ≤ 140 (6063-T6 of
  // JGJ 102-2003 表5.2.2, the project's aluminium code);
  // df = 5 × 1.2 × 3900⁴/(384 × 70000 × 4406970) = 11.72 mm ≤ min(3900/180, 20) = 20 mm.
  // Shear: the box's two webs, tw = 2 × 3 = 6 mm: τ = 3763 × 34927/(4406970 × 6) = 4.97 N/mm² ≤ 81.2.
  EXPECT_NE(text.find("= 68.69 N/mm2 ≤ f = 140 N/mm2（铝材强度表，JGJ 102-2003 表5.2.2），立柱强度满足要求"), std::string::npos);
  EXPECT_NE(text.find("df = 11.72 mm ≤ 20.00 mm，立柱挠度满足要求"), std::string::npos);
  EXPECT_NE(text.find("τ = V·S/(I·tw) = 3.763×103×34927/(4406970×6) = 4.97 N/mm2"), std::string::npos);
}

// A failed check stands out in the book as in the report view: each "不满足" of a project whose
// mullion is overloaded is a bold run in the template's red.
TEST_F(ExampleBooks, AFailedCheckIsPrintedRedAndBold) {
  KernelSession kernel{kBin};
  // The first mullion example under a basic wind pressure of 1.6 kN/m² instead of 0.45: by hand
  // wk grows to about 1.6/0.45 × 0.976 = 3.47 kN/m², σ to about 3.47 × 58.4 + 1.6 = 204 N/mm²
  // > f = 150 N/mm², so at least the strength check fails.
  const std::string description =
      Replaced(ReadFile(fs::path(LUMORA_EXAMPLES_DIR) / "立柱计算示例.txt"), "BaseWindPressure = 0.45", "BaseWindPressure = 1.6");
  const fs::path project = tmp / "超载立柱.cwx";
  WriteFile(project, pylex::StoreProjectFile(*BuildProject(ReadDescription(description, "超载立柱.txt")), nullptr));
  const fs::path out = tmp / "超载";
  fs::create_directories(out);
  std::string output;
  ASSERT_EQ(RunHeadless(kBin / "pylex", {"/p", project.string(), out.string() + "/"}, output), 0) << output;
  std::string rtf;
  for (const auto& e : fs::directory_iterator(out)) rtf = ReadFile(e.path());
  EXPECT_NE(pylex::RtfToText(rtf).find("立柱强度不满足要求"), std::string::npos);
  // The red of the shipped templates' colour table is its entry 2.
  ASSERT_EQ(QUNRTFWriter::RedColourIndex(rtf), 2);
  const std::string failed = QUNRTFWriter::EscapeText("不满足");
  int runs = 0;
  for (std::size_t at = rtf.find(failed); at != std::string::npos; at = rtf.find(failed, at + 1)) {
    ++runs;
    const std::size_t open = rtf.rfind('{', at);
    ASSERT_NE(open, std::string::npos);
    const std::string head = rtf.substr(open, at - open);
    EXPECT_NE(head.find("\\cs20\\b\\cf2 "), std::string::npos) << head;
    EXPECT_EQ(rtf.compare(at + failed.size(), 1, "}"), 0);  // the verdict alone is coloured
  }
  EXPECT_GE(runs, 1);
}

// A damaged data database in the user's folder: no book is reported as done. A database that
// lacks what the program reads is refused at the start, naming what is missing; one whose
// templates are missing or fail gives no book, names the check point and the step and exits with
// a status of its own. Either way no book file is left behind.
TEST_F(ExampleBooks, ADamagedDataDatabaseGivesNoBookAndSaysWhy) {
  const fs::path user = tmp / "home/.local/share/Lumora/Pylex";
  const fs::path shipped = kBin / "PylexCommonFiles" / "PylexTem.lib";
  using Damage = std::function<void(const fs::path&)>;
  auto sql = [](std::string statement) -> Damage {
    return [statement](const fs::path& file) {
      CADOEXDatabase db;
      ASSERT_TRUE(db.Open(file.c_str()));
      ASSERT_TRUE(db.Execute(statement.c_str())) << db.GetLastErrorString();
    };
  };
  auto bytes = [](std::string content) -> Damage { return [content](const fs::path& file) { WriteFile(file, content); }; };
  struct Case {
    const char* what;
    Damage damage;
    int status;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"zero length", bytes(""), 1, {"缺少本程序需要的 表 钢材强度表, 表 铝材强度表"}},
      {"the profile library in its place",
       [](const fs::path& f) { fs::copy_file(kBin / "Pylex.lib", f, fs::copy_options::overwrite_existing); },
       1,
       {"表 钢材强度表"}},
      {"no database at all",
       bytes(std::string(8192, 'x')),
       1,
       {"不能打开数据库文件 " + (user / "PylexTem.lib").string()}},
      {"a strength table dropped", sql("DROP TABLE 铝材强度表"), 1, {"缺少本程序需要的 表 铝材强度表\n"}},
      {"a column dropped", sql("ALTER TABLE 玻璃强度表 DROP COLUMN fg"), 1, {"玻璃强度表.fg"}},
      {"the templates emptied", sql("DELETE FROM 计算模板"), 1, {"计算模板 (表中没有模板)"}},
      // A table a calculation reads rows of is damaged without them, whichever it is; several are
      // named at once.
      {"tables a calculation reads emptied",
       sql("DELETE FROM 机械锚栓拔出承载力表; DELETE FROM 规范表; DELETE FROM 风压数据; DELETE FROM 螺栓孔距边距表"),
       1,
       {"机械锚栓拔出承载力表 (表中没有数据)", "规范表 (表中没有数据)", "风压数据 (表中没有数据)",
        "螺栓孔距边距表 (表中没有数据)"}},
      {"the concrete grades emptied", sql("DELETE FROM 混凝土强度表"), 1, {"混凝土强度表 (表中没有数据)"}},
      // The plastics' table ships empty for the user's own values: emptying it damages nothing.
      {"the plastics emptied", sql("DELETE FROM 塑料强度表"), 0, {}},
      {"the mullion templates gone",
       sql("DELETE FROM 计算模板 WHERE SYMBOL LIKE '%POLE%'"),
       4,
       {"计算书未能生成", "计算点 ", " 第 1 步: 计算模板中没有模板 MG_POLEPRECALC"}},
      {"template texts not UTF-8",
       sql("UPDATE 计算模板 SET TITLE = CAST(X'C1A2D6F9' AS TEXT)"),
       4,
       {"计算书未能生成", " 第 1 步", "不是 UTF-8 文字"}},
      {"a template that names what is not there",
       sql("UPDATE 计算模板 SET CONTEXT = '${NO_SUCH_VALUE + 1}' WHERE SYMBOL = 'MG_POLEPRECALC'"),
       4,
       {"计算书未能生成", " 第 1 步 立柱荷载计算: 计算出错: 模板 MG_POLEPRECALC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(tmp / "home");
    fs::create_directories(user);
    fs::copy_file(shipped, user / "PylexTem.lib");
    c.damage(user / "PylexTem.lib");
    const fs::path out = tmp / "books" / c.what;
    std::string output;
    EXPECT_EQ(RunHeadless(kBin / "pylex", {"/p", (kShipped / "立柱计算示例.cwx").string(), out.string() + "/"}, output),
              c.status)
        << output;
    for (const std::string& said : c.said) EXPECT_NE(output.find(said), std::string::npos) << said << "\n" << output;
    if (c.status == 0) continue;
    EXPECT_EQ(output.find("计算书文件创建完成"), std::string::npos) << output;
    std::error_code ec;
    EXPECT_EQ(std::distance(fs::directory_iterator(out, ec), fs::directory_iterator()), 0) << output;
  }
}

// Values a project file holds that the program cannot calculate with. A grade its table lacks
// (written by another program, or left by a table edit) is kept as the file holds it and refused
// where it is read: the check point that holds it gives no book, naming the value and the table,
// whatever its text looks like (C150 once gave f_cu,k = 150 and a passing anchor). An enumerated
// value outside its list refuses the file itself, with the value and the range.
TEST_F(ExampleBooks, AValueItsTableLacksOrOutsideItsListGivesNoBook) {
  for (const std::string grade : {"混凝土-C150", "混凝土-C1e9", "混凝土-C30abc", "混凝土-C-30"}) {
    SCOPED_TRACE(grade);
    std::unique_ptr<QUNWallContext> project;
    {
      KernelSession kernel{kBin};
      project =
          BuildProject(ReadDescription(ReadFile(fs::path(LUMORA_EXAMPLES_DIR) / "立柱计算示例2.txt"), "示例2.txt"));
      for (QUNWallStruct* s = project->GetFirstQUNWallStruct(); s; s = project->GetNextQUNWallStruct(s))
        for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
          if (auto* a = QUNExpandAnchorBolt::Cast(c->GetTheObject(QUNExpandAnchorBolt::Desc(), "")))
            a->SetConcreteLevel(grade);
      WriteFile(tmp / "grade.cwx", pylex::StoreProjectFile(*project, nullptr));
      project.reset();
    }
    const fs::path out = tmp / "grade";
    std::string output;
    EXPECT_EQ(RunHeadless(kBin / "pylex", {"/p", (tmp / "grade.cwx").string(), out.string() + "/"}, output), 4)
        << output;
    const std::string why = "混凝土级别 '" + grade + "' 不在混凝土强度表中";
    EXPECT_NE(output.find("中以下取值不能用于计算"), std::string::npos) << output;  // said on reading
    EXPECT_NE(output.find("膨胀锚栓计算 第 1 步 膨胀/扩孔锚栓设计参数: 输入数据不能用于计算: " + why),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("计算书文件创建完成"), std::string::npos) << output;
  }
  {
    KernelSession kernel{kBin};
    auto project =
        BuildProject(ReadDescription(ReadFile(fs::path(LUMORA_EXAMPLES_DIR) / "立柱计算示例.txt"), "示例.txt"));
    project->SetEarthQuakeLevel(std::numeric_limits<int>::max());
    WriteFile(tmp / "level.cwx", pylex::StoreProjectFile(*project, nullptr));
  }
  std::string output;
  EXPECT_EQ(RunHeadless(kBin / "pylex", {"/p", (tmp / "level.cwx").string(), (tmp / "level").string() + "/"}, output),
            2)
      << output;
  EXPECT_NE(output.find("抗震设防烈度的取值 2147483647 超出范围 0 至 5"), std::string::npos) << output;
}

// A project damaged on disk so that a stored figure reads as no number (NaN): the seismic
// coefficient α_max 0.16 of the example, the first 0.16 in the file. The steps that show it, or
// what is calculated from it, fail naming it; no book with "nan" beside its verdicts is written (it
// was, reported as done).
TEST_F(ExampleBooks, AStoredFigureThatIsNoNumberGivesNoBook) {
  std::string content = ReadFile(kShipped / "立柱计算示例.cwx");
  const double amax = 0.16, damaged = std::numeric_limits<double>::quiet_NaN();
  const std::size_t at = content.find(std::string(reinterpret_cast<const char*>(&amax), sizeof amax));
  ASSERT_NE(at, std::string::npos);
  content.replace(at, sizeof damaged, reinterpret_cast<const char*>(&damaged), sizeof damaged);
  WriteFile(tmp / "damaged.cwx", content);
  const fs::path out = tmp / "damaged";
  std::string output;
  EXPECT_EQ(RunHeadless(kBin / "pylex", {"/p", (tmp / "damaged.cwx").string(), out.string() + "/"}, output), 4) << output;
  EXPECT_NE(output.find("荷载计算 第 3 步 水平地震作用计算: 计算出错"), std::string::npos) << output;
  EXPECT_NE(output.find("计算结果不是数值 (nan)"), std::string::npos) << output;
  EXPECT_EQ(output.find("计算书文件创建完成"), std::string::npos) << output;
  std::error_code ec;
  EXPECT_EQ(std::distance(fs::directory_iterator(out, ec), fs::directory_iterator()), 0) << output;
}

// The Word document of a shipped example: LibreOffice, through the program's converter, fills the
// table of contents (numbered headings with their pages) and numbers the pages.
TEST_F(ExampleBooks, TheWordDocumentOfAnExampleHasItsContentsAndPageNumbers) {
  if (pylex::FindOffice().empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const fs::path out = tmp / "word";
  fs::create_directories(out);
  std::string output;
  ASSERT_EQ(RunHeadless(kBin / "pylex", {"/p", (kShipped / "立柱计算示例.cwx").string(), out.string() + "/"}, output), 0)
      << output;
  fs::path rtf;
  for (const auto& e : fs::directory_iterator(out)) rtf = e.path();
  const fs::path docx = fs::path(rtf).replace_extension(".docx");
  std::string why;
  const bool converted = pylex::ConvertToDocx(rtf, docx, &why);
  if (!converted && why == pylex::kNeedUnoMessage) GTEST_SKIP() << why;
  ASSERT_TRUE(converted) << why;
  // The parts of the document, read back from the zip container with the system's Python.
  auto part = [&](const std::string& pattern) {
    std::string text;
    RunHeadless("/usr/bin/python3",
                {"-c",
                 "import re,sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nfor n in z.namelist():\n"
                 " if re.fullmatch(sys.argv[2],n): sys.stdout.write(z.read(n).decode())",
                 docx.string(), pattern},
                text);
    return text;
  };
  const std::string document = part("word/document.xml");
  ASSERT_FALSE(document.empty());
  // The placeholder the RTF carries is gone; the entries link to the headings, numbered 1, 1.1.
  EXPECT_EQ(document.find("更新域以生成目录"), std::string::npos);
  EXPECT_NE(document.find("TOC \\"), std::string::npos);
  int entries = 0;
  for (std::size_t at = document.find("w:anchor=\"__RefHeading"); at != std::string::npos;
       at = document.find("w:anchor=\"__RefHeading", at + 1))
    ++entries;
  EXPECT_GE(entries, 4) << document.substr(0, 4000);
  // The contents' text without its markup: numbered entries, each with its page.
  const std::size_t from = document.find("Table of Contents"), to = document.find("</w:sdtContent>");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
  std::string contents;
  bool inTag = false;
  for (std::size_t i = from; i < to; ++i) {
    if (document[i] == '<') inTag = true;
    if (!inTag) contents += document[i];
    if (document[i] == '>') inTag = false;
    if (document.compare(i, 7, "<w:tab/") == 0 || document.compare(i, 6, "</w:p>") == 0) contents += '|';
  }
  for (const std::string entry : {"1 计算依据及说明|", "|1.1 工程概况|", "|2 荷载计算|", "|4 立柱计算|", "|4.3 立柱强度验算|"}) {
    const std::size_t at = contents.find(entry);
    ASSERT_NE(at, std::string::npos) << entry << "\n" << contents;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(contents[at + entry.size()]))) << entry << " has no page";
  }
  // The page numbers above are LibreOffice's, laid out with whatever fonts this machine has in place
  // of the book's; Word is asked to update the fields when it opens the document, so that the
  // contents give the pages of Word's own layout.
  EXPECT_NE(part("word/settings.xml").find("<w:updateFields w:val=\"true\"/>"), std::string::npos);
  // The footer holds the page field; the header names the project.
  EXPECT_NE(part("word/footer[0-9]*\\.xml").find("PAGE"), std::string::npos);
  EXPECT_NE(part("word/header[0-9]*\\.xml").find("北京某办公楼幕墙工程"), std::string::npos);
}

// The user guide offers the wall types the program ships, no others: the wall structure step of
// its workflow quotes each type of the program folder's Support/QUNSchemaList.xml, and nothing else.
TEST(UserGuide, TheWallStructureStepNamesExactlyTheShippedWallTypes) {
  const std::string list = ReadFile(kBin / "Support" / "QUNSchemaList.xml");
  std::set<std::string> shipped;
  for (std::size_t at = list.find("CheckDesc=\""); at != std::string::npos; at = list.find("CheckDesc=\"", at + 1)) {
    const std::size_t from = at + 11;
    shipped.insert(list.substr(from, list.find('"', from) - from));
  }
  ASSERT_FALSE(shipped.empty()) << list;
  const std::string guide = ReadFile(fs::path(LUMORA_SOURCE_DIR) / "docs" / "user-guide.md");
  const std::size_t from = guide.find("2. **幕墙结构**"), to = guide.find("\n3. ", from);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << guide.substr(0, 2000);
  const std::string step = guide.substr(from, to - from);
  std::set<std::string> quoted;
  const std::string open = "“", close = "”";
  for (std::size_t at = step.find(open); at != std::string::npos; at = step.find(open, at + 1)) {
    const std::size_t begin = at + open.size(), end = step.find(close, begin);
    if (end == std::string::npos) break;
    quoted.insert(step.substr(begin, end - begin));
  }
  EXPECT_EQ(quoted, shipped) << step;
  for (const char* absent : {"隐框", "单元式", "点支", "石材", "铝板"})
    EXPECT_EQ(step.find(absent), std::string::npos) << absent << " is no wall type the program offers";
}

}  // namespace
