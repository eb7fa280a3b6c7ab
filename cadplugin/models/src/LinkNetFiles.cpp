// The two files written from a line network, and the commands that write them.
#include <cstdlib>

#include "LinkNetModel.h"
#include "ModelCommands.h"
#include "StructModel.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "toolbase/Encoding.h"
#include "ModelFile.h"

namespace linewright::models {

namespace {

// The number of the first node at p, -1 when none is.
int nodeNumber(const std::vector<AcGePoint3d>& nodes, const AcGePoint3d& p) {
  // isEqualTo uses the global tolerance that the model's constructor sets, so a point within 0.001
  // of a node counts as that node.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].isEqualTo(p)) return static_cast<int>(i);
  return -1;
}

std::string chooseSaveFile(const char* title) {
  resbuf rb{};
  if (acedGetFileD(title, "", "txt", 1, &rb) != RTNORM || rb.restype != RTSTR) return {};
  std::string path = rb.resval.rstring ? rb.resval.rstring : "";
  // The path has been copied, so the buffer the dialog result points to can be released.
  std::free(rb.resval.rstring);
  return path;
}

std::string xyz(const AcGePoint3d& p, const char* sep, double scale = 1) {
  return roundTripReal(p.x * scale) + sep + roundTripReal(p.y * scale) + sep + roundTripReal(p.z * scale);
}

}  // namespace

// Needs the point lists that PrepareExport fills. Nodes are numbered from 0 as outer, inner, then
// two-segment points, and the later sections refer to these numbers.
std::string CLinkNetModel::FormatNetModel() const {
  std::string out = pylexModelHead("nonlinear linknet");
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  line("# NodeNb X Y Z TYPE");
  line("nodelist");
  std::vector<AcGePoint3d> nodes = m_outerPoints;
  nodes.insert(nodes.end(), m_innerPoints.begin(), m_innerPoints.end());
  // With 4 outer, 5 inner and 2 two-segment points, nodes 0 to 8 end in 1 and nodes 9 and 10 in 0.
  const std::size_t supported = nodes.size();
  nodes.insert(nodes.end(), m_twoSegmentPoints.begin(), m_twoSegmentPoints.end());
  for (std::size_t i = 0; i < nodes.size(); ++i)
    line(std::to_string(i) + " " + xyz(nodes[i], " ") + (i < supported ? " 1" : " 0"));

  line("# GlassElementNb NodeCount Node1 Node2 ... TYPE");
  line("elementlist");
  for (std::size_t i = 0; i < m_cells.size(); ++i) {
    const NetCell& c = m_cells[i];
    // A cell repeats its first corner at the end, so a quadrilateral holds 5 points but is written
    // with count 4 and 4 node numbers.
    std::string row = std::to_string(i) + " " + std::to_string(c.size() - 1);
    for (std::size_t k = 0; k + 1 < c.size(); ++k) row += " " + std::to_string(nodeNumber(nodes, c[k]));
    line(row + " 1");
  }

  line("# LinkNetElement Node1 Node2 TYPE");
  line("netelementlist");
  int written = 0;
  for (const NetSegment& s : m_segments) {
    const int a = nodeNumber(nodes, s.start), b = nodeNumber(nodes, s.end);
    // Skipped segments take no number: `written` moves on only with a row, which keeps the numbers
    // gapless.
    if (s.start.isEqualTo(s.end) || a < 0 || b < 0 || a == b) continue;
    line(std::to_string(written++) + " " + std::to_string(a) + " " + std::to_string(b) + " 1");
  }

  line("# BoundaryElement Node1 Node2");
  line("boundarylist");
  for (std::size_t i = 0; i < m_boundary.size(); ++i)
    line(std::to_string(i) + " " + std::to_string(nodeNumber(nodes, m_boundary[i].start)) + " " +
         std::to_string(nodeNumber(nodes, m_boundary[i].end)));

  line("#nodesupportinfo X Y Z");
  line("supportnode");
  // Outer points head the node list, so i is also the node number.
  for (std::size_t i = 0; i < m_outerPoints.size(); ++i) line(std::to_string(i) + " 1 1 1");
  line("#NodeNb  ForceX ForceY  ForceZ");
  line("node_loadlist");
  line("#MaterialNb  databaseID type name E u maxstress safetyfactor");
  line("materiallist");
  // The name holds Chinese characters, so the row is converted to GBK; if that fails, an empty row
  // is written.
  line(toolbase::utf8ToGbk("0 1 0 '钢索6*19+1ws' 165000 0.3 1750 1.8").value_or(""));
  line("#SecNb Area Dia");
  line("sectionproplist");
  line("0 201.062 16");
  line("#Element Material SecProp preforce");
  line("element_matid_secid_preforce");
  // One row for each net element written above, under the same numbers; m_segments.size() could be
  // larger because of skipped segments.
  for (int i = 0; i < written; ++i) line(std::to_string(i) + " 0 0 10000");
  line("#End of file");
  return out;
}

std::string CLinkNetModel::FormatOOFEMInput() const {
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  // Inner points come first here and numbers start at 1, so a node's number is not the one it has
  // in the net model.
  std::vector<AcGePoint3d> nodes = m_innerPoints;
  nodes.insert(nodes.end(), m_outerPoints.begin(), m_outerPoints.end());
  nodes.insert(nodes.end(), m_twoSegmentPoints.begin(), m_twoSegmentPoints.end());
  line("qunshell.out");
  line("Glass net shell model exported by Lumora Linewright");
  line("#one board on the Cantilever");
  line("LinearStatic nsteps 1");
  line("domain 3dShell");
  line("OutputManager tstep_all dofman_all element_all");
  line("ndofman " + std::to_string(nodes.size()) + " nelem " + std::to_string(m_cells.size()) +
       " ncrosssect 1 nmat 1 nbc 2 nic 0 nltf 1");
  line("#nodes list");
  // Drawing millimetres become metres; dividing (not multiplying by 0.001) keeps 1500 as 1.5.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // Inner nodes refer to condition 1 in the sixth place alone; outer and two-segment nodes also
    // in the first three.
    const bool inner = i < m_innerPoints.size();
    const AcGePoint3d m(nodes[i].x / 1000, nodes[i].y / 1000, nodes[i].z / 1000);
    line("node " + std::to_string(i + 1) + (inner ? " coords 3 \t" : " coords 3\t") + xyz(m, "\t") +
         (inner ? " bc 6 0 0 0 0 0 1" : " bc 6 1 1 1 0 0 1"));
  }
  line("#shell element");
  for (std::size_t i = 0; i < m_cells.size(); ++i) {
    const NetCell& c = m_cells[i];
    std::string row = "rershell " + std::to_string(i + 1) + " nodes " + std::to_string(c.size() - 1);
    for (std::size_t k = 0; k + 1 < c.size(); ++k) row += "\t" + std::to_string(nodeNumber(nodes, c[k]) + 1);
    // The load list holds one entry, number 2, which is the DeadWeight record below.
    line(row + " mat 1 crosssect 1 bodyLoads 1 2 ");
  }
  line("SimpleCS 1 thick 0.01 width 0.01");
  line("IsoLE 1 d 100 E 0.72e8 n 0.2 tAlpha 1.0e-5");
  line("BoundaryCondition 1 loadtimefunction 1 d 0.0");
  line("DeadWeight 2 loadTimeFunction 1 Components 6 0. 0. -1 0.0 0.0 0.0 valtype 2");
  line("ConstantFunction 1 f(t) 1.0 ");
  line("#End of file");
  return out;
}

bool CLinkNetModel::WriteNetModel(const std::string& path) const {
  return SaveModelFile(path, FormatNetModel());
}

bool CLinkNetModel::WriteOOFEMInput(const std::string& path) const {
  return SaveModelFile(path, FormatOOFEMInput());
}

void CLinkNetModel::WriteLinkNetFile() {
  // A limit of 10 lies above both list limits used in FindCells, so no exact corner count is asked
  // for. The order is fixed: the network needs the selected lines, and the cells need the network.
  if (!SelectNetLines() || BuildNetwork() == 0 || !FindCells(10)) return;
  PrepareExport();
  const std::string path = chooseSaveFile("保存索网结构分析模型数据文件");
  // An empty path means that no file was chosen, and nothing is written.
  if (!path.empty()) WriteNetModel(path);
}

void CLinkNetModel::WriteOOFEMFile(int cornerCount) {
  // Here the count is exact: with 3, only closed lists of 4 points, three corners and the repeated
  // first, become cells.
  if (!SelectTriangleLines() || BuildNetwork() == 0 || !FindCells(cornerCount)) return;
  PrepareExport([](int n) { acutPrintf("\n点有%d个.", n); });
  const std::string path = chooseSaveFile("保存三角化结构分析模型数据文件");
  if (!path.empty()) WriteOOFEMInput(path);
}

}  // namespace linewright::models

namespace linewright {

void cmdLinkNet() {
  models::CLinkNetModel net;
  net.WriteLinkNetFile();
}

void cmdOofem3() {
  models::CLinkNetModel net;
  net.WriteOOFEMFile(3);
}

void cmdOofem4() {
  models::CLinkNetModel net;
  net.WriteOOFEMFile(4);
}

}  // namespace linewright
