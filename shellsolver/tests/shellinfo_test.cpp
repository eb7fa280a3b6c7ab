#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "panel_fixture.h"
#include "platefem/FEShellInfo.h"
#include "platefem/MyStructObject.h"

namespace {

QUNDoubleArray doubles(std::initializer_list<double> v) {
  QUNDoubleArray a;
  for (double x : v) a.append(x);
  return a;
}

QUNIntArray ints(std::initializer_list<int> v) {
  QUNIntArray a;
  for (int x : v) a.append(x);
  return a;
}

// A glass panel 600 x 400 x 6 mm in 6 x 4 elements under 1.4 / 1.0 kN/m2 wind.
struct Panel {
  CFeInfoDocument doc;
  CFEShellInfo shell{QZUtil::String("P1")};
  explicit Panel(int nx = 6, int ny = 4) {
    MakePanel(doc, 600, 400, nx, ny, EdgeSupport::Movable);
    doc.m_nIterCount = 50;
    shell.SetShellInfo(&doc);
    shell.SetShellOther(90.0, false, doubles({6.0}));
    shell.SetForceInfo(doubles({1.4}), doubles({1.0}), ints({0}));
  }
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// PNG bytes of an RTF picture group.
std::string pictureBytes(const std::string& pict) {
  const std::string head = "{\\pict\\pngblip";
  if (pict.compare(0, head.size(), head) != 0) return {};
  std::string bytes;
  const std::size_t start = pict.find("\r\n") + 2;
  int high = -1;
  for (std::size_t i = start; i < pict.size(); ++i) {
    const char c = pict[i];
    const int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      bytes += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  return bytes;
}

// Number of distinct strongly coloured pixels (not grey, not white) of a PNG.
int colourCount(const std::string& png) {
  struct Reader {
    const std::string* bytes;
    std::size_t at = 0;
  } reader{&png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(r->bytes->data() + r->at, length, data);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return -1;
  }
  std::set<std::uint32_t> colours;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s),
            stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x) & 0xFFFFFFu;
      const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (std::max({r, g, b}) - std::min({r, g, b}) > 100) colours.insert(p);
    }
  cairo_surface_destroy(s);
  return static_cast<int>(colours.size());
}

}  // namespace

TEST(FEShellInfo, TypeNamesHandlesAndCopies) {
  CFEShellInfo a, b;
  EXPECT_EQ(b.GetHandle(), a.GetHandle() + 1);
  EXPECT_EQ(a.isA("CFEShellInfo"), 1);
  EXPECT_EQ(a.isA("CFEShellInfo "), 0);
  EXPECT_EQ(a.isKindOf("CXBase"), 1);
  EXPECT_STREQ(a.getClassName(), "CFEShellInfo");
  EXPECT_STREQ(a.DynamicType()->Name(), "CFEShellInfo");
  EXPECT_EQ(CFEShellInfo::DownCast(static_cast<CXRTTIBase*>(&a)), &a);
  const CFEShellInfo copy(a);
  EXPECT_EQ(copy.GetHandle(), a.GetHandle());
}

TEST(FEShellInfo, RegistryBindsReplacesAndReleases) {
  CXPointer<CFEShellInfo> first(new CFEShellInfo(QZUtil::String("x")));
  CXPointer<CFEShellInfo> second(new CFEShellInfo(*first));  // same handle
  const long h = CFEShellInfo::Add(first);
  EXPECT_EQ(h, first->GetHandle());
  EXPECT_TRUE(CFEShellInfo::Exist(h));
  EXPECT_EQ(first->referenceCount(), 2);
  CFEShellInfo::Add(second);
  EXPECT_EQ(first->referenceCount(), 1);  // the registry let go of the first
  EXPECT_EQ(CFEShellInfo::Find(h).get(), second.get());
  CFEShellInfo::Remove(h);
  EXPECT_FALSE(CFEShellInfo::Exist(h));
  EXPECT_EQ(second->referenceCount(), 1);
  CFEShellInfo::Remove(h);  // not bound: nothing happens
  EXPECT_EQ(second->GetPrefixString(), QZUtil::String("x"));
}

TEST(FEShellInfo, DesignAndStandardLoadsActInTheSameDirection) {
  CFEShellInfo s;
  s.SetForceInfo(doubles({1.0, 0.5}), doubles({1.0, 0.5}), ints({0, 1}));
  double x, y, z;
  s.CalDesignLoad(x, y, z);
  EXPECT_EQ(x, 0.0);
  EXPECT_NEAR(y, -0.5, 1e-12);
  EXPECT_NEAR(z, 1.0, 1e-12);
  s.CalStandardLoad(x, y, z);
  EXPECT_NEAR(y, -0.5, 1e-12);
  EXPECT_NEAR(z, 1.0, 1e-12);
  s.SetShellOther(0.0, false, doubles({6}));
  s.SetForceInfo(doubles({2.0}), doubles({1.5}), ints({0}));
  s.CalStandardLoad(x, y, z);
  EXPECT_NEAR(y, -1.5, 1e-12);
  EXPECT_NEAR(z, 0.0, 1e-12);
}

// Which way a load that is not flagged pushes a panel, checked by hand on one inclined pane. The
// model lies in its own plane (x, y, the normal z; a flagged load acts along −y, the pane's own
// plane's "down"); the plate angle θ turns an unflagged load to θ + 270°, that is to the components
// y = q·sin(θ + 270°) = −q·cos θ (in the pane's plane) and z = q·cos(θ + 270°) = +q·sin θ (across
// it). At θ = 30° a pane 600 × 400 × 6 mm (E 72000, ν 0.2) simply supported on its edges is pushed
// across by q·sin 30° = 0.5q, towards +z. The standard case must push it the same way as the
// design case (turned by θ + 90° instead, it would push towards −z, the other face).
// By hand (small deflection): D = E·t³/(12(1 − ν²)) = 72000 × 216/11.52 = 1.35e6 N·mm,
// w = α·q·b⁴/D with α = 0.00772 (b/a = 1.5): q = 1.0 kN/m² → 0.00772 × 0.001 × 400⁴/1.35e6 = 0.146 mm,
// so the standard load 1.0 kN/m² gives 0.5 × 0.146 = 0.073 mm and the design load 1.4 kN/m² 0.102 mm,
// both towards +z; the in-plane share only stretches the pane.
TEST(FEShellInfo, AnInclinedPanelIsPushedTheWayItsLoadsActInBothCases) {
  const double theta = 30.0, a = 600, b = 400;
  CFeInfoDocument doc;
  const int nx = 12, ny = 8;
  MakePanel(doc, a, b, nx, ny, EdgeSupport::Immovable);
  doc.m_nIterCount = 50;
  CFEShellInfo shell{QZUtil::String("P")};
  shell.SetShellInfo(&doc);
  shell.SetShellOther(theta, false, doubles({6.0}));
  shell.SetForceInfo(doubles({1.4}), doubles({1.0}), ints({0}));
  double x, y, z;
  shell.CalDesignLoad(x, y, z);
  EXPECT_NEAR(y, -1.4 * std::cos(theta * M_PI / 180), 1e-12);
  EXPECT_NEAR(z, 1.4 * 0.5, 1e-12);
  shell.CalStandardLoad(x, y, z);
  EXPECT_NEAR(y, -1.0 * std::cos(theta * M_PI / 180), 1e-12);
  EXPECT_NEAR(z, 1.0 * 0.5, 1e-12);
  ASSERT_TRUE(shell.DoCalc()) << shell.GetLastError();
  double w = 0, mx = 0;
  NavierCentre(b, a, 6, 72000, 0.2, 0.001, w, mx);  // the short side first, as α·q·b⁴/D
  EXPECT_NEAR(w, 0.146, 0.001);
  const CNodeInfo& centre = doc.NodeAt((ny / 2) * (nx + 1) + nx / 2);
  EXPECT_NEAR(centre.m_StandardDeformation[2], 0.5 * w, 0.03 * 0.5 * w);
  EXPECT_NEAR(centre.m_DesignDeformation[2], 0.5 * 1.4 * w, 0.03 * 0.5 * 1.4 * w);
  double stress = 0, displacement = 0;
  shell.GetMaxInfo(stress, displacement);
  EXPECT_NEAR(displacement, 0.5 * w, 0.05 * 0.5 * w);  // the standard case's deflection, not its opposite
}

TEST(FEShellInfo, CalculatesBothLoadCasesIntoTheDocument) {
  Panel p;
  ASSERT_TRUE(p.shell.CanCal());
  ASSERT_TRUE(p.shell.DoCalc()) << p.shell.GetLastError();
  double stress, displacement;
  p.shell.GetMaxInfo(stress, displacement);
  EXPECT_GT(stress, 0.0);
  EXPECT_GT(displacement, 0.0);
  const CNodeInfo& centre = p.doc.NodeAt(2 * 7 + 3);
  ASSERT_EQ(centre.m_DesignDeformation.size(), 6u);
  ASSERT_EQ(centre.m_StandardDeformation.size(), 6u);
  // Same direction, and about in the ratio of the loads (small deflection here).
  EXPECT_GT(centre.m_StandardDeformation[2], 0.0);
  EXPECT_NEAR(centre.m_DesignDeformation[2] / centre.m_StandardDeformation[2], 1.4, 0.05);
  EXPECT_NEAR(displacement, std::abs(centre.m_StandardDeformation[2]), 0.02 * displacement);
  // The model keeps the design loads for the force table.
  const StructBoundCon* load = p.shell.Model()->GetNodes()[2 * 7 + 3].GetBoundaryCondition();
  EXPECT_NEAR(load->Value(8), 1.4 * 100 * 100 * 0.001, 1e-9);
  // A second run gives the same results.
  ASSERT_TRUE(p.shell.DoCalc());
  double stress2, displacement2;
  p.shell.GetMaxInfo(stress2, displacement2);
  EXPECT_NEAR(stress2, stress, 1e-9 * stress);
  EXPECT_NEAR(displacement2, displacement, 1e-9 * displacement);
}

TEST(FEShellInfo, FailuresAreReportedAndLeaveNoResults) {
  Panel p;
  ASSERT_TRUE(p.shell.DoCalc());
  double before, unused;
  p.shell.GetMaxInfo(before, unused);
  CFeInfoDocument empty;
  empty.AddNode(0, 0, 0);
  p.shell.SetShellInfo(&empty);
  EXPECT_FALSE(p.shell.CanCal());
  EXPECT_FALSE(p.shell.DoCalc());
  double after;
  p.shell.GetMaxInfo(after, unused);
  EXPECT_EQ(after, before);

  // No supports (a mechanism), an unknown element type, a missing Poisson ratio, and too few
  // iterations for a large deflection: false, and the tables say there is nothing.
  CFeInfoDocument loose = p.doc;
  for (CNodeInfo* n = loose.GetFirstNodeInfo(); n; n = loose.GetNextNodeInfo(n)) n->m_nBoundary = -1;
  CFeInfoDocument odd = p.doc;
  odd.AddElement({0, 1, 8, 7}, "63");
  CFeInfoDocument noNu;
  CFeInfoDocument steep = p.doc;
  steep.m_nIterCount = 1;
  MakePanel(noNu, 600, 400, 6, 4, EdgeSupport::Movable, 72000, 0.0);
  for (CFeInfoDocument* d : {&loose, &odd, &noNu, &steep}) {
    Panel q;
    q.shell.SetShellInfo(d);
    if (d == &steep) q.shell.SetForceInfo(doubles({40.0}), doubles({30.0}), ints({0}));
    EXPECT_FALSE(q.shell.DoCalc());
    EXPECT_FALSE(q.shell.GetLastError().empty());
    QZUtil::String out("old");
    q.shell.DoOutputNodeTable(QZUtil::String(), out);
    EXPECT_EQ(out, QZUtil::String("没有节点数据！"));
    q.shell.DoOutputDeformationDrawing(QZUtil::String(), out);
    EXPECT_EQ(out, QZUtil::String("没有相关图形！"));
  }
}

TEST(FEShellInfo, ResultTablesMatchTheGoldenText) {
  Panel p(3, 2);
  ASSERT_TRUE(p.shell.DoCalc());
  QZUtil::String rtf;
  p.shell.DoOutputDescTable(QZUtil::String("钢化玻璃{6mm}"), rtf);
  p.shell.DoOutputNodeTable(QZUtil::String(), rtf);
  p.shell.DoOutputElementTable(QZUtil::String(), rtf);
  p.shell.DoOutputForceTable(QZUtil::String(), rtf);
  p.shell.DoOutputDeformationTable(QZUtil::String(), rtf, true);
  p.shell.DoOutputDeformationTable(QZUtil::String(), rtf, false);
  p.shell.DoOutputStressTable(QZUtil::String(), rtf, true);
  const std::string golden = readFile(LUMORA_TEST_DATA_DIR "/panel_tables.rtf");
  if (rtf.str() != golden) {
    std::ofstream(LUMORA_BIN_DIR "/../panel_tables.actual.rtf", std::ios::binary) << rtf.str();
  }
  EXPECT_TRUE(rtf.str() == golden) << "written to panel_tables.actual.rtf beside the program folder";
  // Column boundaries are truncated products; the material text cannot break the RTF.
  EXPECT_NE(rtf.str().find("\\clwWidth1400 \\cellx3079"), std::string::npos);
  EXPECT_NE(rtf.str().find("钢化玻璃\\{6mm\\}"), std::string::npos);
}

TEST(FEShellInfo, TableExtremesAndDerivedStresses) {
  Panel p;
  ASSERT_TRUE(p.shell.DoCalc());
  for (CNodeInfo* n = p.doc.GetFirstNodeInfo(); n; n = p.doc.GetNextNodeInfo(n)) {
    n->m_DesignDeformation.assign(6, 0.0);
    n->m_DesignStress.assign(6, 0.0);
  }
  p.doc.NodeAt(0).m_DesignDeformation[0] = -2.5;
  p.doc.NodeAt(1).m_DesignDeformation[0] = 2.0;
  p.doc.NodeAt(0).m_DesignDeformation[1] = -2.0;
  p.doc.NodeAt(1).m_DesignDeformation[1] = 2.0;
  p.doc.NodeAt(0).m_DesignStress = {10, -30, 0, 0, 0, 0};
  QZUtil::String out;
  p.shell.DoOutputDeformationTable(QZUtil::String(), out, true);
  const std::string closing = out.str().substr(out.str().find("最大值"));
  EXPECT_NE(closing.find("-2.500000\\cell}{\\fs21 \\f17 -2.000000\\cell}"), std::string::npos);
  out.clear();
  p.shell.DoOutputStressTable(QZUtil::String(), out, true);
  EXPECT_NE(out.str().find("-30.000\\cell}{\\fs21 \\f17 10.000\\cell}{\\fs21 \\f17 20.000\\cell}"), std::string::npos);
  // A four-node element row has four fillers.
  out.clear();
  p.shell.DoOutputElementTable(QZUtil::String(), out);
  EXPECT_NE(out.str().find("{\\fs21 \\f17 (空)\\cell}{\\fs21 \\f17 (空)\\cell}{\\fs21 \\f17 (空)\\cell}{\\fs21 \\f17 (空)\\cell}}"),
            std::string::npos);
}

TEST(FEShellInfo, DrawingsArePicturesAndContoursShowTheColourBands) {
  Panel p;
  QZUtil::String out;
  p.shell.DoDrawFrame(QZUtil::String(), out);
  EXPECT_EQ(out, QZUtil::String("没有相关图形！"));
  ASSERT_TRUE(p.shell.DoCalc());
  const std::uint32_t paper = XPlot::g_uPaperSize;
  p.shell.DoOutputDeformationDrawing(QZUtil::String("图1 "), out);
  EXPECT_EQ(XPlot::g_uPaperSize, paper);
  const std::string png = pictureBytes(out.str());
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_GE(colourCount(png), 10);  // the sixteen bands, most of them visible
  p.shell.DoOutputStressDrawing(QZUtil::String(), out, STRESS_MAX_PRINCIPAL);
  EXPECT_GE(colourCount(pictureBytes(out.str())), 8);
  for (auto draw : {&CFEShellInfo::DoDrawFrame, &CFEShellInfo::DoOutputSupportDrawing, &CFEShellInfo::DoOutputElementDrawing}) {
    (p.shell.*draw)(QZUtil::String(), out);
    EXPECT_EQ(pictureBytes(out.str()).substr(1, 3), "PNG");
    EXPECT_EQ(XPlot::g_uPaperSize, paper);
  }
  // Few colours, and a component without variation (Rz of a flat plate is zero everywhere).
  p.shell.ColorSet().SetColors({0xFF0000u, 0x00FF00u, 0x0000FFu});
  p.shell.DoOutputStressDrawing(QZUtil::String(), out, STRESS_Z);
  EXPECT_EQ(pictureBytes(out.str()).substr(1, 3), "PNG");
  EXPECT_EQ(p.shell.GetDrawingTitle(QZUtil::String("A"), 4), p.shell.GetDrawingTitle(QZUtil::String("A"), 9));
}

TEST(FEShellInfo, ColourBandsCountFromTheSmallerMagnitude) {
  CFEShellInfo s;
  s.ColorSet().SetColors(std::vector<std::uint32_t>(10, 0));
  math_Vector max(0, 0, 3.0), min(0, 0, -1.0);
  EXPECT_EQ(s.GetIndex(max, min, 0, 3.0), 10);
  EXPECT_EQ(s.GetIndex(max, min, 0, -1.0), 1);
  EXPECT_EQ(s.GetIndex(max, min, 0, 1.0), 5);
  max(0) = 1.0;
  min(0) = -3.0;
  EXPECT_EQ(s.GetIndex(max, min, 0, -3.0), 10);
  EXPECT_EQ(s.GetIndex(max, min, 0, 1.0), 1);
  min(0) = 1.0;  // equal extremes
  EXPECT_EQ(s.GetIndex(max, min, 0, 1.0), 1);
}

TEST(FEShellInfo, ExtentsOfAPanelBelowTheOriginAndCopiesWithoutTheModel) {
  Panel p;
  for (CNodeInfo* n = p.doc.GetFirstNodeInfo(); n; n = p.doc.GetNextNodeInfo(n)) {
    n->X -= 1000;
    n->Y -= 1000;
  }
  double xmin, ymin, zmin, xmax, ymax, zmax;
  p.shell.GetExtends(xmin, ymin, zmin, xmax, ymax, zmax);
  EXPECT_EQ(xmax - xmin, 600);
  EXPECT_EQ(ymax - ymin, 400);
  EXPECT_EQ(zmax, 0.0);
  ASSERT_TRUE(p.shell.DoCalc());
  CFEShellInfo copy(p.shell);
  EXPECT_EQ(copy.Model(), nullptr);
  double s1, d1, s2, d2;
  p.shell.GetMaxInfo(s1, d1);
  copy.GetMaxInfo(s2, d2);
  EXPECT_EQ(s1, s2);
  QZUtil::String table;
  copy.DoOutputNodeTable(QZUtil::String(), table);
  EXPECT_EQ(table, QZUtil::String("没有节点数据！"));
  ASSERT_TRUE(copy.DoCalc());  // the copy calculates on its own model
  EXPECT_NE(copy.Model(), p.shell.Model());
}

namespace {
// Greatest major principal stress of a linear calculation of doc under one design load (kN/m2).
double linearMaxStress(CFeInfoDocument& doc, double t, double q, int* face = nullptr) {
  doc.m_nIterCount = 0;
  CFEShellInfo shell;
  shell.SetShellInfo(&doc);
  shell.SetShellOther(90.0, false, doubles({t}));
  shell.SetForceInfo(doubles({q}), doubles({q}), ints({0}));
  EXPECT_TRUE(shell.DoCalc()) << shell.GetLastError();
  double stress, displacement;
  shell.GetMaxInfo(stress, displacement);
  if (face) *face = shell.GetMaxStressFace();
  return stress;
}
}  // namespace

TEST(FEShellInfo, LinearStressOfASimplySupportedRectangleFollowsNavierAndTheLoad) {
  // 1200 x 800 x 8 mm, E 72000, nu 0.2, simply supported, linear. Navier: the largest stress is
  // sigma_y = 6 My / t^2 at the centre, on the face in tension; it is proportional to the load.
  const double a = 1200, b = 800, t = 8, E = 72000, nu = 0.2;
  CFeInfoDocument doc;
  MakePanel(doc, a, b, 24, 16, EdgeSupport::Immovable, E, nu);
  const double low = linearMaxStress(doc, t, 1.0), high = linearMaxStress(doc, t, 5.0);
  double w, mx, my;
  NavierCentre(a, b, t, E, nu, 0.001, w, mx, &my);
  EXPECT_NEAR(low / (6 * my / (t * t)), 1.0, 0.02) << low << " vs " << 6 * my / (t * t);
  EXPECT_NEAR(high / low, 5.0, 1e-9 * 5);
  // No membrane stress at the mid-surface of a linear plate.
  CFEShellInfo shell;
  shell.SetShellInfo(&doc);
  shell.SetShellOther(90.0, false, doubles({t}));
  shell.SetForceInfo(doubles({5.0}), doubles({5.0}), ints({0}));
  ASSERT_TRUE(shell.DoCalc());
  shell.Model()->CalNodeStress(0.0);
  const math_Vector mid = shell.Model()->GetNodes()[static_cast<std::size_t>(8 * 25 + 12)].GetAveragedStress();
  EXPECT_LT(std::abs(mid(0)) + std::abs(mid(1)) + std::abs(mid(3)), 1e-6 * high);
}

TEST(FEShellInfo, MaximumStressCoversBothFacesAndNamesTheFace) {
  // Clamped square 1000 x 1000 x 10 mm, nu 0.3, linear: the edge-midpoint moment 0.0513 q a^2
  // (Timoshenko and Woinowsky-Krieger, clamped square plate, series solution) is the governing
  // one, with tension on the face opposite the pressure; the top face alone reaches only the
  // centre's 0.0231 q a^2. The moment falls steeply away from a clamped edge, so the mesh is graded
  // (cosine spacing) to put its first row of elements within 0.005 a of the edges.
  const double a = 1000, t = 10, q = 2.0;
  CFeInfoDocument doc;
  MakePanel(doc, a, a, 24, 24, EdgeSupport::Immovable, 72000, 0.3);
  for (CNodeInfo* n = doc.GetFirstNodeInfo(); n; n = doc.GetNextNodeInfo(n)) {
    n->X = a / 2 * (1 - std::cos(M_PI * n->X / a));
    n->Y = a / 2 * (1 - std::cos(M_PI * n->Y / a));
  }
  doc.AddBoundary({1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0});
  for (CNodeInfo* n = doc.GetFirstNodeInfo(); n; n = doc.GetNextNodeInfo(n))
    if (n->m_nBoundary >= 0) n->m_nBoundary = doc.GetBoundaryCount() - 1;
  int face = 0;
  const double pressure = linearMaxStress(doc, t, q, &face);
  const double edge = 6 * 0.0513 * q * 0.001 * a * a / (t * t);
  EXPECT_NEAR(pressure / edge, 1.0, 0.03) << pressure << " vs " << edge;
  EXPECT_EQ(face, -1);
  double top = 0;
  for (const CNodeInfo* n = doc.GetFirstNodeInfo(); n; n = doc.GetNextNodeInfo(n))
    top = std::max(top, std::max(n->m_DesignStress[0], n->m_DesignStress[1]));
  EXPECT_NEAR(top / (6 * 0.0231 * q * 0.001 * a * a / (t * t)), 1.0, 0.03);
  // Suction: the same stress, now on the top face.
  const double suction = linearMaxStress(doc, t, -q, &face);
  EXPECT_NEAR(suction, pressure, 1e-9 * pressure);
  EXPECT_EQ(face, 1);
}
