/*
 * Builds small generated plate meshes and checks their numbering, supports, nodal loads and
 * solvability, then has the model write its text listings and reads them back for comparison. The
 * listing checks share one temporary directory and a captured standard output, so the capture must
 * begin before the first model is built.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platefem/MyStructObject.h"

namespace {
// A file that cannot be opened gives an empty string, so a listing that was not written fails the
// comparison of its text.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

TEST(TestMeshes, GeneratorsBuildTheirGridsSupportsAndMaterials) {
  MyStructObject m111;
  m111.create_model111(300, 200, 2, 3, 0.001, 6);  // y divisions 2, x divisions 3
  EXPECT_EQ(m111.GetElements().size(), 6u);
  EXPECT_EQ(m111.GetNodes().size(), 12u);
  // A row has four nodes, so node 3 ends the first row at the full length.
  EXPECT_EQ(m111.GetNodes()[3].x(), 300);  // three columns of elements
  EXPECT_EQ(m111.GetNodes()[0].GetBoundaryCondition(), &m111.GetBoundaryConditions()[0]);
  // The load of 60 over six elements is 10 each. Node 1 lies on an edge between two elements and
  // takes a quarter from both, which gives 5.
  EXPECT_EQ(m111.GetNodes()[1].GetBoundaryCondition()->Value(8), 300 * 200 * 0.001 / 6 / 2);

  MyStructObject uniform, given;
  uniform.create_modelX(300, 200, 3, 2, 0.001, 6);
  // These spacings equal 300 / 3 and 200 / 2, so explicit and uniform division must agree exactly.
  const double widths[3] = {100, 100, 100}, heights[2] = {100, 100};
  given.create_modelX(300, 200, 3, 2, 0.001, 6, widths, heights);
  for (std::size_t i = 0; i < uniform.GetNodes().size(); ++i) {
    EXPECT_EQ(uniform.GetNodes()[i].x(), given.GetNodes()[i].x());
    EXPECT_EQ(uniform.GetNodes()[i].y(), given.GetNodes()[i].y());
  }
  EXPECT_EQ(uniform.GetElements()[0]->GetThickness(), 50.0);
  EXPECT_EQ(uniform.GetElements()[1]->GetMaterial()->Get("E"), 72000.0);

  // Mid-side nodes are offered to the four-node element, which keeps the corners only; the
  // model still solves, with the unconnected nodes left without dofs.
  MyStructObject mids;
  mids.create_model(400, 400, 4, 4, 0.001);
  // The 5 x 5 corners come first, then 4 x 5 mid-side nodes in both directions. Node 30 is
  // therefore a mid-side node and node 12 the centre corner.
  EXPECT_EQ(mids.GetNodes().size(), 25u + 20u + 20u);
  ASSERT_EQ(mids.CalNonLinearInfoX(), SolveStatus::Converged);
  EXPECT_EQ(mids.GetNodes()[30].DofCount(), 0);
  EXPECT_LT(mids.GetNodes()[12].Deformation()(2), 0.0);  // interior corners carry -W/3
}

TEST(TextListings, MeshAndResultFilesAndUnwritableDirectories) {
  // The process id keeps runs going on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("platefem-listing-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  testing::internal::CaptureStdout();
  MyStructObject m;
  m.create_model1(1000, 1000, 1, 1, 0.001, 10);
  m.write_nodes_and_elements("mesh.txt", dir.string());
  const std::string mesh = read(dir / "mesh.txt");
  EXPECT_NE(mesh.find("# NodeNb X Y Z\n0 0.00000 0.00000 0.00000\n1 1000.00 0.00000 0.00000\n"), std::string::npos) << mesh;
  // The corners go round the element, so node 3 comes before node 2.
  EXPECT_NE(mesh.find("#ElementNb Node1 Node2 Node3 Node4\n0 0 1 3 2\n"), std::string::npos) << mesh;

  // Values set by hand make the result known without solving: the length of (3, 4, 0) is 5.
  m.GetNodes()[0].Deformation()(0) = 3;
  m.GetNodes()[0].Deformation()(1) = 4;
  m.write_max_deformation("max.txt", dir.string());
  EXPECT_EQ(read(dir / "max.txt"), "The Max Deformation is : 5");

  // Point stresses as the last tangent evaluation left them, with the summary lines.
  MyStructObject loaded;
  loaded.create_model1(1000, 1000, 2, 2, 0.001, 10);
  ASSERT_EQ(loaded.CalNonLinearInfoX(), SolveStatus::Converged);
  loaded.write_element_stress("elements.txt", dir.string());
  const std::string elements = read(dir / "elements.txt");
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the file.
  EXPECT_EQ(elements.rfind("The element stress is : \n     1    93\n     1", 0), 0u) << elements;
  EXPECT_NE(elements.find("MaxStress : "), std::string::npos);

  m.write_node_stress("nodes.txt", (dir / "missing").string());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Create FE model\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing" / "nodes.txt"));
  // The first capture also holds the model building output. A fresh one allows the error message
  // to be compared whole.
  testing::internal::CaptureStdout();
  m.write_node_stress("nodes.txt", (dir / "missing").string());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening file");
  std::filesystem::remove_all(dir);
}
