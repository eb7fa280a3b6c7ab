// The plate-shell model text of the drawing toolkit, read and meshed here: a simply supported
// rectangular panel solved from it gives the Navier deflection; outlines the mapped mesh cannot
// take, and broken texts, are refused with a reason.
#include <gtest/gtest.h>

#include <femesh/FeInfoDocument.h>

#include "panel_fixture.h"
#include "platefem/ShellModelFile.h"

namespace {

std::string sci(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.16e", v);
  std::string s = buf;  // three-digit exponent, as the toolkit writes it
  const auto e = s.find('e');
  if (s.size() - e == 4) s.insert(e + 2, "0");
  return s;
}

// A panel as the toolkit writes it: sides drawn clockwise from the top left, listed in an order
// that is not the loop's, all four supported (Dx Dy Dz held).
std::string rectangle(double a, double b, const std::string& extra = "") {
  auto node = [](int i, double x, double y) { return std::to_string(i) + " " + sci(x) + " " + sci(y) + " " + sci(0) + " \r\n"; };
  return "#This is a simple Pylex Shell Finite Element Analysis Model\r\n#current version\r\nversion 28\r\n"
         "# analysis type\r\nanalysis type: 'shell drawingdata from AutoCAD'\r\n# NodeNb X Y Z\r\nnodelist\r\n" +
         node(0, 0, b) + node(1, a, b) + node(2, a, 0) + node(3, 0, 0) +
         "# Segment Type Node1 Node2 \r\nelementlist\r\n0 L 0 1\r\n1 L 2 3\r\n2 L 1 2\r\n3 L 3 0\r\n" + extra +
         "#loadregion ind Nb segind ...\r\nloadregion\r\n#holeinfo ind Nb segind ...\r\nholelist\r\n"
         "#BoundarySegment index element x y z yz zx xy ...\r\nboundarylist\r\n"
         "1 0 1 1 1 0 0 0 \r\n2 1 1 1 1 0 0 0 \r\n3 2 1 1 1 0 0 0 \r\n4 3 1 1 1 0 0 0 \r\n#End of file" +
         std::string(1, '\0') + "\r\n";
}

TEST(ShellModelFile, SimplySupportedRectangleGivesTheNavierDeflection) {
  // 1500 x 1000 x 10 mm glass, E 72000, nu 0.2, 0.2 kN/m2: w/t about 0.01, so the geometric
  // stiffening stays far below the 1 % the comparison allows.
  const double a = 1500, b = 1000, t = 10, E = 72000, nu = 0.2, q = 0.0002;
  ShellModelFile file;
  std::string error;
  ASSERT_TRUE(ParseShellModel(rectangle(a, b), file, &error)) << error;
  ASSERT_EQ(file.nodes.size(), 4u);
  ASSERT_EQ(file.supports.size(), 4u);
  CFeInfoDocument doc;
  ASSERT_TRUE(MeshShellModel(file, doc, 50, {E, nu, 2.56e-05}, &error)) << error;
  ASSERT_EQ(doc.GetElementInfoCount(), 30 * 20);
  EXPECT_NEAR(CentreDeflectionOverNavier(doc, a, b, t, E, nu, q), 1.0, 0.01);
  double w = 0, mx = 0;
  NavierCentre(a, b, t, E, nu, q, w, mx);
  // Hand check of the series: D = 72000·10³/(12·(1−0.04)) = 6.25e6 N·mm; for b/a = 1/1.5 the
  // plate tables give w = 0.00772·q·b⁴/D = 0.00772·0.0002·1e12/6.25e6 = 0.247 mm.
  EXPECT_NEAR(w, 0.247, 0.002);
}

TEST(ShellModelFile, RefusesWhatItCannotMeshOrRead) {
  const struct {
    const char* name;
    std::string text;
    bool parses;
  } cases[] = {
      {"a hole", [] {
         std::string s = rectangle(1000, 1000);
         s.insert(s.find("holelist\r\n") + 10, "0 500 500 0 \r\n");
         return s;
       }(), true},
      {"an arc side", [] {
         std::string s = rectangle(1000, 1000);
         s.replace(s.find("3 L 3 0"), 7, "3 A 3 0 1.5 4.7 0 500 0");
         return s;
       }(), true},
      {"a node the list lacks", [] {
         std::string s = rectangle(1000, 1000);
         s.replace(s.find("3 L 3 0"), 7, "3 L 3 9");
         return s;
       }(), false},
      {"no element list", "nodelist\r\n0 0 0 0\r\n", false},
      // 1e30 mm at 100 mm per element: more elements than any memory holds.
      {"a side beyond any mesh", rectangle(1e30, 1000), true},
      {"a short support row", [] {
         std::string s = rectangle(1000, 1000);
         s.replace(s.find("4 3 1 1 1 0 0 0"), 15, "4 3 1 1");
         return s;
       }(), false},
  };
  for (const auto& c : cases) {
    ShellModelFile file;
    std::string error;
    const bool parsed = ParseShellModel(c.text, file, &error);
    EXPECT_EQ(parsed, c.parses) << c.name << ": " << error;
    if (!parsed) {
      EXPECT_FALSE(error.empty()) << c.name;
      continue;
    }
    CFeInfoDocument doc;
    EXPECT_FALSE(MeshShellModel(file, doc, 100, {}, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace
