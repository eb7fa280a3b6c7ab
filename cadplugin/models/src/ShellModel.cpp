/*
 * Turns drawing curves into plain segments and writes them as the text of a plate-shell model.
 * Entities are first reduced to segments, lists of these are then put in model order with the tiny
 * ones dropped, and the formatter numbers the end nodes before it writes any element. A segment's
 * position in the model's list ties the output together: it indexes the node pairs, is the element
 * number and is what the boundary list refers to, so the list must not be reordered between those
 * steps.
 */
#include "ShellModel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <toolbase/Debug.h>

#include "LineKit.h"
#include "ModelFormat.h"
#include "StructModel.h"
#include "ModelFile.h"

namespace linewright::models {

double ShellSegment::length() const {
  switch (kind) {
    case kLine: return start.distanceTo(end);
    case kCircle: return 2 * M_PI * radius;
    case kArc: {
      // Arcs run counter-clockwise, so one that passes angle zero has an end angle below its
      // start. From 3π/2 to π/2 the difference is -π, and one added turn gives the true sweep of
      // π.
      double sweep = endAngle - startAngle;
      while (sweep < 0) sweep += 2 * M_PI;
      return radius * sweep;
    }
  }
  return 0;
}

namespace {

ShellSegment lineSegment(const AcDbLine& l, bool support) {
  ShellSegment s;
  s.kind = ShellSegment::kLine;
  s.start = l.startPoint();
  s.end = l.endPoint();
  s.support = support;
  return s;
}

ShellSegment arcSegment(const AcDbArc& a, bool support) {
  ShellSegment s;
  s.kind = ShellSegment::kArc;
  s.center = a.center();
  s.radius = a.radius();
  s.startAngle = a.startAngle();
  s.endAngle = a.endAngle();
  // The ends are derived from the angles in the XY plane: centre (0, 0), radius 2 and angles 0 and
  // π/2 give (2, 0) and (0, 2).
  s.start = s.center + AcGeVector3d(std::cos(s.startAngle), std::sin(s.startAngle), 0) * s.radius;
  s.end = s.center + AcGeVector3d(std::cos(s.endAngle), std::sin(s.endAngle), 0) * s.radius;
  s.support = support;
  return s;
}

}  // namespace

std::vector<ShellSegment> segmentsOf(const AcDbEntity& e, bool support) {
  std::vector<ShellSegment> out;
  if (auto* l = AcDbLine::cast(&e)) {
    out.push_back(lineSegment(*l, support));
  } else if (auto* a = AcDbArc::cast(&e)) {
    out.push_back(arcSegment(*a, support));
  } else if (auto* c = AcDbCircle::cast(&e)) {
    ShellSegment s;
    s.kind = ShellSegment::kCircle;
    s.center = c->center();
    s.radius = c->radius();
    s.support = support;
    out.push_back(s);
  } else if (auto* p = AcDbPolyline::cast(&e)) {
    AcDbVoidPtrArray parts;
    // A polyline that fails to explode contributes no segments.
    if (p->explode(parts) != Acad::eOk) return out;
    for (void* part : parts) {
      auto* ent = static_cast<AcDbEntity*>(part);
      if (auto* pl = AcDbLine::cast(ent)) out.push_back(lineSegment(*pl, support));
      else if (auto* pa = AcDbArc::cast(ent)) out.push_back(arcSegment(*pa, support));
      // Exploding creates new entities that belong to the caller, so each part is deleted once its
      // geometry is copied, whatever its type.
      delete ent;
    }
  }
  return out;
}

std::vector<ShellSegment> prepareShellCurves(const std::vector<std::vector<ShellSegment>>& picked) {
  std::vector<ShellSegment> out;
  // Only the order of the curves is reversed, not the segments within one: picking line A and then
  // a polyline with parts B1, B2 gives B1, B2, A.
  for (auto it = picked.rbegin(); it != picked.rend(); ++it)
    for (const ShellSegment& s : *it)
      if (s.length() > kShellTolerance) out.push_back(s);
  return out;
}

std::string point(const AcGePoint3d& p) { return sci(p.x) + " " + sci(p.y) + " " + sci(p.z); }

std::string elementLine(std::size_t i, const ShellSegment& s, std::uint32_t startNode, std::uint32_t endNode) {
  const std::string n = std::to_string(i) + " ";
  const std::string se = std::to_string(startNode) + " " + std::to_string(endNode);
  switch (s.kind) {
    case ShellSegment::kLine: return n + "L " + se;
    case ShellSegment::kArc: return n + "A " + se + " " + sci(s.startAngle) + " " + sci(s.endAngle) + " " + point(s.center);
    case ShellSegment::kCircle: return n + "C " + sci(s.radius) + " " + point(s.center);
  }
  return n;
}

// Circles add no nodes; other segments number their ends, shared within the tolerance. The
// number of nodes.
std::size_t NumberNodesSkippingCircles(const ShellModel& m, StructModel& nodes,
                                       std::vector<std::pair<std::uint32_t, std::uint32_t>>& ends) {
  // One pair per segment keeps the indexes aligned. A circle's pair stays 0, 0, which does not
  // mean node 0; its element line prints no nodes.
  ends.assign(m.segments.size(), {});
  for (std::size_t i = 0; i < m.segments.size(); ++i) {
    const ShellSegment& s = m.segments[i];
    if (s.kind == ShellSegment::kCircle) continue;
    ends[i].first = nodes.nodeAt(s.start, kShellTolerance);
    ends[i].second = nodes.nodeAt(s.end, kShellTolerance);
  }
  return nodes.nodes.size();
}

std::string formatShellModel(const ShellModel& m) {
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  line("#This is a simple Pylex Shell Finite Element Analysis Model");
  line("#current version");
  line("version 28");
  line("# analysis type");
  line("analysis type: 'shell drawingdata from AutoCAD'");
  line("# NodeNb X Y Z");
  line("nodelist");
  StructModel nodes;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ends;
  // The node list precedes the elements in the file, so all ends are numbered first and the pairs
  // kept for the element lines.
  NumberNodesSkippingCircles(m, nodes, ends);
  for (std::size_t i = 0; i < nodes.nodes.size(); ++i) line(std::to_string(i) + " " + point(nodes.nodes[i]) + " ");
  line("# Segment Type Node1 Node2 ");
  line("elementlist");
  for (std::size_t i = 0; i < m.segments.size(); ++i) {
    // An arc from a node back to itself is a whole circle drawn as an arc: the developer's trace
    // names it; the file takes it as any arc.
    if (m.segments[i].kind == ShellSegment::kArc && ends[i].first == ends[i].second) {
      QZUtil::Debug::log(("Current Index is " + std::to_string(i)).c_str(), 0, __FILE__, __LINE__);
      LWRAPI::Print_Pt(nodes.nodes[ends[i].first]);
    }
    line(elementLine(i, m.segments[i], ends[i].first, ends[i].second));
  }
  line("#loadregion ind Nb segind ...");
  line("loadregion");
  for (std::size_t i = 0; i < m.loadPoints.size(); ++i) line(std::to_string(i) + " " + point(m.loadPoints[i]) + " ");
  line("#holeinfo ind Nb segind ...");
  line("holelist");
  for (std::size_t i = 0; i < m.holePoints.size(); ++i) line(std::to_string(i) + " " + point(m.holePoints[i]) + " ");
  line("#BoundarySegment index element x y z yz zx xy ...");
  line("boundarylist");
  // Boundary rows count from 1 but name elements from 0: with segments 0 and 2 supported, the rows
  // begin "1 0" and "2 2".
  int number = 0;
  for (std::size_t i = 0; i < m.segments.size(); ++i)
    if (m.segments[i].support) line(std::to_string(++number) + " " + std::to_string(i) + " 1 1 1 0 0 0 ");
  out += "#End of file";
  // Appended as a char, because a NUL inside a string literal would end the text there and be
  // lost.
  out += '\0';
  out += "\r\n";
  return out;
}

bool WriteShellModel(const std::string& path, const ShellModel& m) {
  return SaveModelFile(path, formatShellModel(m));
}

}  // namespace linewright::models
