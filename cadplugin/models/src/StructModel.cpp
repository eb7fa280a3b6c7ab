/*
 * Turns a frame model into the text of a model file and back again. Lines come in through addLine,
 * which asks nodeAt for the node at each end, so elements hold node indexes and no coordinates.
 * Formatting numbers both lists by position; parsing drops the written numbers and rebuilds the
 * lists in order of appearance. The parser passes through the text once, so the node list has to
 * come before the element list.
 */
#include "StructModel.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "toolbase/AtomicFile.h"

namespace linewright::models {

void StructModel::clear() {
  nodes.clear();
  startNodes.clear();
  endNodes.clear();
}

// A linear search in which the first node within tolerance wins, even when a later one is nearer:
// with tolerance 0.1 and nodes at x = 0 and 0.15, a point at 0.09 takes node 0. The stored point
// is not moved, and new nodes go at the end, so indexes already held by elements stay valid.
std::uint32_t StructModel::nodeAt(const AcGePoint3d& p, double tolerance) {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].distanceTo(p) <= tolerance) return static_cast<std::uint32_t>(i);
  nodes.push_back(p);
  return static_cast<std::uint32_t>(nodes.size() - 1);
}

bool StructModel::addLine(const AcGePoint3d& a, const AcGePoint3d& b, double tolerance) {
  // Tested before nodeAt, so that a rejected line leaves no unused node behind.
  if (a.distanceTo(b) < 0.01) return false;
  const std::uint32_t s = nodeAt(a, tolerance);
  const std::uint32_t e = nodeAt(b, tolerance);
  startNodes.push_back(s);
  endNodes.push_back(e);
  return true;
}

std::string roundTripReal(double v) {
  if (v == 0) return "0";  // no "-0"
  char buf[32];
  // Without a precision to_chars gives the shortest exact digits, at most 24 characters for a
  // double (-2.2250738585072014e-308), so 32 are enough. It writes no terminator, hence the length
  // from r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string pylexModelHead(const std::string& analysisType) {
  return "#This is a simple Pylex Model\r\n#current version\r\nversion 16\r\n# analysis type\r\nanalysis type: '" +
         analysisType + "'\r\n";
}

std::string formatStructModel(const StructModel& m) {
  std::string out = pylexModelHead("nonlinear");
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  line("# NodeNb X Y Z");
  line("nodelist");
  for (std::size_t i = 0; i < m.nodes.size(); ++i)
    line(std::to_string(i) + " " + roundTripReal(m.nodes[i].x) + " " + roundTripReal(m.nodes[i].y) + " " +
         roundTripReal(m.nodes[i].z));
  line("# ElementNb Node1 Node2");
  line("elementlist");
  for (std::size_t i = 0; i < m.startNodes.size(); ++i)
    line(std::to_string(i) + " " + std::to_string(m.startNodes[i]) + " " + std::to_string(m.endNodes[i]));
  line("#nodesupportinfo X Y Z");
  line("supportnode");
  line("#NodeNb  ForceX ForceY  ForceZ");
  line("node_loadlist");
  line("#MaterialNb  databaseID type name E u maxstress safetyfactor");
  line("materiallist");
  line("0 1 1 '1Gr17Mn6Ni5N' 206000 0.3 275 1.4");
  line("#SecNb Area Dia");
  line("sectionproplist");
  // 201.062 is pi * 16 * 16 / 4, the area of a full circle of diameter 16; the two numbers change
  // together.
  line("0 201.062 16");
  line("#Element Material SecProp preforce");
  line("element_matid_secid_preforce");
  for (std::size_t i = 0; i < m.startNodes.size(); ++i) line(std::to_string(i) + " 0 0 0");
  line("#End of file");
  return out;
}

namespace {

// Reads rows for as long as a row's first word (its number, which only orders the rows) starts
// with a digit; the first word that does not is consumed, as the list's end.
template <typename Row>
void readRows(std::istringstream& in, Row row) {
  std::string number;
  while (in >> number && std::isdigit(static_cast<unsigned char>(number[0])) && row(in)) {
  }
}

}  // namespace

StructModel parseStructModel(const std::string& text) {
  StructModel m;
  std::istringstream in(text);
  std::string word;
  while (in >> word && word != "nodelist") {
  }
  readRows(in, [&](std::istringstream& s) {
    double x, y, z;
    if (!(s >> x >> y >> z)) return false;
    m.nodes.push_back({x, y, z});
    return true;
  });
  while (in >> word && word != "elementlist") {
  }
  readRows(in, [&](std::istringstream& s) {
    long a, b;
    // Read as signed so that "-1" is seen as negative here instead of wrapping to a huge index; a
    // negative number ends the list.
    if (!(s >> a >> b) || a < 0 || b < 0) return false;
    m.startNodes.push_back(static_cast<std::uint32_t>(a));
    m.endNodes.push_back(static_cast<std::uint32_t>(b));
    return true;
  });
  return m;
}

bool writeStructModel(const std::string& path, const StructModel& m, std::string* why) {
  return toolbase::writeFileAtomic(path, formatStructModel(m), why);
}

bool readStructModel(const std::string& path, StructModel& m) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  // Replaces the whole model. A file without the two lists still gives true, with an empty model.
  m = parseStructModel(ss.str());
  return true;
}

}  // namespace linewright::models
