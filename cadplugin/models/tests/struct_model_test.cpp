// The frame model exchange: the file of a small frame against a file written by hand, the reader's
// word rules, coordinates that must survive the file, a failed write that keeps the old file, and
// the two commands in-process and in the host from a script.
#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include "ModelFile.h"
#include "StructModel.h"
#include "XFEDataUtil.h"
#include "ModelTestKit.h"
#include "fixtures.h"
#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

namespace fs = std::filesystem;
using namespace linewright::models;
using modeltest::crlf;
using modeltest::readFile;
using modeltest::writeFile;

namespace {

// The frame of a portal: two columns 3 m high, 6 m apart, the beam across their heads, and a
// stroke of 0.005 that is no member. Nodes by first appearance: column foot 0 (0,0), head 1
// (0,3000), foot 2 (6000,0), head 3 (6000,3000); elements 0-1, 2-3 and the beam 1-3.
const char* const kPortalFile =
    "#This is a simple Pylex Model\n#current version\nversion 16\n# analysis type\n"
    "analysis type: 'nonlinear'\n# NodeNb X Y Z\nnodelist\n"
    "0 0 0 0\n1 0 3000 0\n2 6000 0 0\n3 6000 3000 0\n"
    "# ElementNb Node1 Node2\nelementlist\n0 0 1\n1 2 3\n2 1 3\n"
    "#nodesupportinfo X Y Z\nsupportnode\n#NodeNb  ForceX ForceY  ForceZ\nnode_loadlist\n"
    "#MaterialNb  databaseID type name E u maxstress safetyfactor\nmateriallist\n"
    "0 1 1 '1Gr17Mn6Ni5N' 206000 0.3 275 1.4\n#SecNb Area Dia\nsectionproplist\n0 201.062 16\n"
    "#Element Material SecProp preforce\nelement_matid_secid_preforce\n0 0 0 0\n1 0 0 0\n2 0 0 0\n"
    "#End of file\n";

void portal(AcDbDatabase& db) {
  fixtures::line(db, {0, 0, 0}, {0, 3000, 0});
  fixtures::line(db, {6000, 0, 0}, {6000, 3000, 0});
  fixtures::line(db, {100, 100, 0}, {100.005, 100, 0});
  fixtures::line(db, {0, 3000, 0}, {6000, 3000, 0});
}

std::vector<std::pair<AcGePoint3d, AcGePoint3d>> linesOf(AcDbDatabase& db) {
  std::vector<std::pair<AcGePoint3d, AcGePoint3d>> out;
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
  AcDbBlockTableRecordIterator* it = nullptr;
  ms->newIterator(it);
  for (; !it->done(); it->step()) {
    AcDbEntity* e = nullptr;
    if (it->getEntity(e, AcDb::kForRead) != Acad::eOk) continue;
    if (auto* l = AcDbLine::cast(e)) out.emplace_back(l->startPoint(), l->endPoint());
    e->close();
  }
  delete it;
  ms->close();
  return out;
}

TEST(StructModelFile, PortalFrameGivesTheHandWrittenFile) {
  StructModel m;
  const double tol = 1e-10;
  EXPECT_TRUE(m.addLine({0, 0, 0}, {0, 3000, 0}, tol));
  EXPECT_TRUE(m.addLine({6000, 0, 0}, {6000, 3000, 0}, tol));
  EXPECT_FALSE(m.addLine({100, 100, 0}, {100.005, 100, 0}, tol));
  EXPECT_TRUE(m.addLine({0, 3000, 0}, {6000, 3000, 0}, tol));
  EXPECT_EQ(formatStructModel(m), crlf(kPortalFile));
}

TEST(StructModelFile, ReaderFollowsTheWordRules) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<AcGePoint3d> nodes;
    std::vector<std::uint32_t> starts, ends;
  } cases[] = {
      {"the written file", crlf(kPortalFile),
       {{0, 0, 0}, {0, 3000, 0}, {6000, 0, 0}, {6000, 3000, 0}}, {0, 2, 1}, {1, 3, 3}},
      // Numbers only order the rows: the elements refer to the file order.
      {"numbers not consecutive", "nodelist\n7 1 2 3\n3 -4 5.5 6e3\n# e\nelementlist\n9 1 0\nend",
       {{1, 2, 3}, {-4, 5.5, 6000}}, {1}, {0}},
      // The word ending the node list is consumed, so an element list right after is not found.
      {"elementlist ends the nodes", "nodelist\n0 1 2 3\nelementlist\n0 0 0\n", {{1, 2, 3}}, {}, {}},
      {"no node list", "elementlist\n0 0 1\n", {}, {}, {}},
      {"file ends inside a row", "nodelist\n0 1 2", {}, {}, {}},
      {"case matters", "NodeList\n0 1 2 3\n", {}, {}, {}},
  };
  for (const auto& c : cases) {
    StructModel m = parseStructModel(c.text);
    ASSERT_EQ(m.nodes.size(), c.nodes.size()) << c.name;
    for (std::size_t i = 0; i < c.nodes.size(); ++i) EXPECT_TRUE(m.nodes[i] == c.nodes[i]) << c.name << " node " << i;
    EXPECT_EQ(m.startNodes, c.starts) << c.name;
    EXPECT_EQ(m.endNodes, c.ends) << c.name;
  }
}

TEST(StructModelFile, LargeCoordinatesReadBackExactly) {
  // Six significant digits would turn 123456.789 into 123457: a 120 m façade moves its nodes.
  StructModel m;
  const std::vector<AcGePoint3d> points = {
      {123456.789, -98765.4321, 0.1}, {9999999.999, 1e7, -1e7}, {1.0 / 3.0, 2e-5, 7654321.0625}};
  for (const auto& p : points) m.nodes.push_back(p);
  m.startNodes = {0, 1};
  m.endNodes = {1, 2};
  StructModel back = parseStructModel(formatStructModel(m));
  ASSERT_EQ(back.nodes.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(back.nodes[i].x, points[i].x);
    EXPECT_EQ(back.nodes[i].y, points[i].y);
    EXPECT_EQ(back.nodes[i].z, points[i].z);
  }
  EXPECT_EQ(back.startNodes, m.startNodes);
  EXPECT_EQ(back.endNodes, m.endNodes);
}

using Frame = modeltest::DrawingCase;

TEST_F(Frame, FailedWriteKeepsTheOldFile) {
  const fs::path file = dir / "frame.txt";
  writeFile(file, "old model");
  StructModel m;
  for (int i = 0; i < 2000; ++i) m.addLine({i * 1000.0, 0, 0}, {i * 1000.0, 3000, 0}, 1e-10);
  {
    // A file-size limit, as on a nearly full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit l = saved;
    l.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &l);
    EXPECT_FALSE(writeStructModel(file.string(), m));
    setrlimit(RLIMIT_FSIZE, &saved);
  }
  EXPECT_EQ(readFile(file), "old model");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
  EXPECT_FALSE(writeStructModel((dir / "no" / "such.txt").string(), m));
  EXPECT_TRUE(writeStructModel(file.string(), m));
  EXPECT_EQ(parseStructModel(readFile(file)).startNodes.size(), 2000u);
}

// Every model command's file is saved alike (ModelFile.h): each failing write, flush, rename and
// close keeps the old file, leaves no temporary, says the reason on the command line and fails
// the command; a read-only file is refused with the reason.
TEST_F(Frame, EveryModelFileKeepsItsOldContentWhenItsSaveFails) {
  const fs::path file = dir / "model.txt";
  const std::string text(300000, 'm');
  writeFile(file, "old model");
  ArxEditor& ed = ArxEditor::instance();
  testsupport::ForEverySaveFault(
      [&] {
        ed.clearTranscript();
        ed.clearFailures();
        const bool saved = SaveModelFile(file.string(), text);
        return testsupport::SaveAttempt{saved, ed.transcript()};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        EXPECT_EQ(ed.failures(), a.saved ? 0 : 1);
        EXPECT_TRUE(readFile(file) == (a.saved ? text : std::string("old model")));
        writeFile(file, "old model");
      },
      {dir});
  fs::permissions(file, fs::perms(0444));
  ed.clearTranscript();
  EXPECT_FALSE(SaveModelFile(file.string(), text));
  EXPECT_NE(ed.transcript().find("文件是只读的。请另存为其他文件。"), std::string::npos) << ed.transcript();
  EXPECT_EQ(readFile(file), "old model");
  ed.clearFailures();
  ed.clearTranscript();
}

// STRUCTMODEL to a file that cannot be written says so, with the path and the reason, and
// answers false; nothing is left where the file would have been.
TEST_F(Frame, AFailedWriteIsSaidWithItsReason) {
  portal(db);
  const fs::path file = dir / "no such folder" / "portal.txt";
  ed.queueAnswers({"ALL", "", file.string()});
  CXFEDataUtil util;
  EXPECT_FALSE(util.WriteStructModel());
  const std::string said = ed.transcript();
  const std::string head = "结构分析模型数据文件没有写入:\n" + file.string() + "\n";
  const std::size_t at = said.find(head);
  ASSERT_NE(at, std::string::npos) << said;
  // The reason follows on its own line, whatever words the system gives it.
  const std::size_t from = at + head.size(), end = said.find('\n', from);
  EXPECT_GT((end == std::string::npos ? said.size() : end) - from, 0u) << said;
  EXPECT_FALSE(fs::exists(file.parent_path()));
}

TEST_F(Frame, WrittenFrameIsReadBackAndPlaced) {
  portal(db);
  const fs::path file = dir / "portal.txt";
  ed.queueAnswers({"ALL", "", file.string()});
  {
    CXFEDataUtil util;
    EXPECT_TRUE(util.WriteStructModel());
  }
  EXPECT_EQ(readFile(file), crlf(kPortalFile));

  // Escape at the insertion point: the drawing keeps its four lines.
  ed.queueAnswers({file.string(), "*cancel*"});
  {
    CXFEDataUtil util;
    EXPECT_TRUE(util.ReadStructModel());
  }
  EXPECT_EQ(linesOf(db).size(), 4u);

  // Placed at the written lines' lower-left corner (0,0), the three members lie on the originals;
  // through a new base point (10,10) picked at (10,10), the same.
  for (const auto& answers : {std::vector<std::string>{file.string(), "0,0"},
                              std::vector<std::string>{file.string(), "S", "10,10", "10,10"}}) {
    AcDbDatabase target;
    acDocManager->adoptDatabase(&target, "");
    ed.setDatabase(&target);
    ed.queueAnswers(answers);
    CXFEDataUtil util;
    EXPECT_TRUE(util.ReadStructModel());
    const auto lines = linesOf(target);
    ASSERT_EQ(lines.size(), 3u) << answers.size();
    EXPECT_TRUE(lines[0].first == AcGePoint3d(0, 0, 0) && lines[0].second == AcGePoint3d(0, 3000, 0));
    EXPECT_TRUE(lines[2].first == AcGePoint3d(0, 3000, 0) && lines[2].second == AcGePoint3d(6000, 3000, 0));
    ed.setDatabase(&db);
    acDocManager->closeAll();
    acDocManager->adoptDatabase(&db, "");
  }
}

// ---- the commands in the host, from a script ----

using lumora::testing::ShellOutput;

TEST_F(Frame, HostScriptWritesAndReadsTheFrame) {
  portal(db);
  const fs::path in = dir / "portal.dxf", saved = dir / "placed.dxf", model = dir / "portal.txt";
  ASSERT_EQ(db.dxfOut(in.c_str()), Acad::eOk);
  const fs::path script = dir / "run.scr";
  // Written, then read back 10 m to the right.
  writeFile(script, "STRUCTMODEL\nALL\n\n" + model.string() + "\nSTRUCTREAD\n" + model.string() + "\n10000,0\n");
  const std::string out = modeltest::runHost(dir, in, script, saved);
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_EQ(readFile(model), crlf(kPortalFile));
  AcDbDatabase placed(false);
  ASSERT_EQ(placed.dxfIn(saved.c_str()), Acad::eOk);
  const auto lines = linesOf(placed);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_TRUE(lines[4].first == AcGePoint3d(10000, 0, 0) && lines[4].second == AcGePoint3d(10000, 3000, 0));
  EXPECT_TRUE(lines[6].first == AcGePoint3d(10000, 3000, 0) && lines[6].second == AcGePoint3d(16000, 3000, 0));
}

}  // namespace
