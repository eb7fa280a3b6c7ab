// The member solver against CalculiX beam elements (quadratic B32, expanded by ccx into
// solids, so shear deformation is in: a few parts in a thousand at these proportions) on a
// beam continuous over three spans of 4 m. Skipped where ccx is not installed.
#include <exprcalc/Interpreter.h>
#include <gtest/gtest.h>
#include <panelaid/Panelaid.h>
#include <testsupport/Process.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the "forces" and "displacements" blocks of a ccx .dat file: node -> second component.
std::vector<std::pair<int, double>> block(const std::string& dat, const std::string& title) {
  std::vector<std::pair<int, double>> out;
  const std::size_t at = dat.find(title);
  if (at == std::string::npos) return out;
  std::istringstream in(dat.substr(dat.find('\n', at) + 1));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    int node;
    double a, b, c;
    if (line.find_first_not_of(' ') == std::string::npos) {
      if (!out.empty()) break;
      continue;
    }
    if (!(l >> node >> a >> b >> c)) break;
    out.emplace_back(node, b);
  }
  return out;
}

TEST(CalculiX, ThreeSpanBeamAgreesWithCcxBeamElements) {
  LUMORA_SKIP_UNLESS_PROGRAM("ccx");
  const fs::path dir = fs::path(::testing::TempDir()) / "panelaid_ccx";
  fs::create_directories(dir);
  // E = 7e10 Pa; a rectangle 0.12 x 0.1 m: I = 1e-5 m4 (1e7 mm4), A = 0.012 m2.
  const int elements = 60, nodes = 2 * elements + 1;
  const double L = 12, q = -2000, le = L / elements;
  std::vector<double> load(nodes, 0);
  for (int e = 0; e < elements; ++e) {  // consistent loads of a quadratic element
    load[2 * e] += q * le / 6;
    load[2 * e + 2] += q * le / 6;
    load[2 * e + 1] += q * le * 2 / 3;
  }
  const int sup[4] = {1, 41, 81, 121};
  {
    std::ofstream f(dir / "beam.inp");
    f << "*NODE, NSET=NALL\n";
    for (int i = 0; i < nodes; ++i) f << i + 1 << ", " << L * i / (nodes - 1) << ", 0, 0\n";
    f << "*ELEMENT, TYPE=B32, ELSET=EALL\n";
    for (int e = 0; e < elements; ++e) f << e + 1 << ", " << 2 * e + 1 << ", " << 2 * e + 2 << ", " << 2 * e + 3 << "\n";
    f << "*MATERIAL, NAME=AL\n*ELASTIC\n7e10, 0.3\n"
      << "*BEAM SECTION, ELSET=EALL, MATERIAL=AL, SECTION=RECT\n0.12, 0.1\n0, 0, 1\n"
      << "*NSET, NSET=SUP\n1, 41, 81, 121\n"
      << "*BOUNDARY\nSUP, 2, 3\n1, 1, 1\n1, 4, 4\n*STEP\n*STATIC\n*CLOAD\n";
    f.precision(17);
    for (int i = 0; i < nodes; ++i) f << i + 1 << ", 2, " << load[i] << "\n";
    f << "*NODE PRINT, NSET=NALL\nU\n*NODE PRINT, NSET=SUP, TOTALS=NO\nRF\n*END STEP\n";
  }
  const std::string cmd = "cd '" + dir.string() + "' && ccx beam > ccx.log 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(dir / "beam.dat");
  std::stringstream s;
  s << in.rdbuf();
  const auto u = block(s.str(), "displacements");
  const auto rf = block(s.str(), "forces");
  ASSERT_EQ(u.size(), static_cast<std::size_t>(nodes));
  ASSERT_EQ(rf.size(), 4u);
  double wmax = 0;
  for (const auto& [n, v] : u) wmax = std::max(wmax, std::fabs(v));

  QZUtil::CXInterpreter in2;
  QZUtil::InitMyFEFunction(&in2);
  in2.setValue("M3", QZUtil::Value::text(
      "version 16\nsymmetry 1\npoledirect 0\nnodelist\n0 0 0 1 1 0\n1 4 0 0 1 0\n2 8 0 0 1 0\n"
      "3 12 0 0 1 0\nelementlist\n0 0 1 0\n1 1 2 0\n2 2 3 0\nforcetype 0\n#End of file\n"));
  const auto fe = [&](const std::string& what, int node = -1) {
    std::string call = "feBeam(M3, 70000, 1e7, 12000, [['q', -2]], '" + what + "'";
    if (node >= 0) call += ", " + std::to_string(node);
    return in2.evaluate(call + ")").number();
  };
  EXPECT_NEAR(fe("f"), wmax * 1000, wmax * 1000 * 5e-3);
  // ccx leaves the load standing on a support node out of that node's reaction.
  for (int k = 0; k < 4; ++k) {
    const double ccx = (rf[k].second - load[sup[k] - 1]) / 1000;
    EXPECT_NEAR(fe("R", k), ccx, std::fabs(ccx) * 1e-4) << "support " << k;
  }
}

}  // namespace
