/*
 * Turns the picked curves of a plate section into the text of its model file. Each curve is
 * reduced to a descriptor with start, end and middle point, which serves both the test for a
 * closed section and the ordering of contours. formatClayPlate numbers the end points as nodes
 * first, then writes elements and lists that refer to curves by their position in `curves`, so
 * that order must not change between picking and writing.
 */
#include "ClayPlate.h"

#include <toolbase/Debug.h>

#include <algorithm>
#include <cmath>

#include "LineKit.h"
#include "ModelFormat.h"
#include "StructModel.h"
#include "arx/AcEd.h"

namespace linewright::models {

namespace {

AcGePoint3d onCircle(const AcGePoint3d& c, double r, double angle) {
  return c + AcGeVector3d(std::cos(angle), std::sin(angle), 0) * r;
}

}  // namespace

int openEnds(const std::vector<ShellSegment>& curves) {
  const AcGeTol tol(kClayTolerance, kClayTolerance);
  std::vector<AcGePoint3d> open;
  // A point met for the second time is taken out again, so points touched by an odd number of ends
  // remain: lines A-B, B-C and C-D leave A and D, giving 2. A circle toggles its one point twice
  // and leaves nothing.
  auto toggle = [&](const AcGePoint3d& p) {
    const auto at = std::find_if(open.begin(), open.end(), [&](const AcGePoint3d& q) { return q.isEqualTo(p, tol); });
    if (at == open.end()) open.push_back(p);
    else open.erase(at);
  };
  for (const ShellSegment& s : curves) {
    const ModelSegment d = descriptorOf(s);
    toggle(d.start);
    toggle(d.end);
  }
  return int(open.size());
}

ModelSegment descriptorOf(const ShellSegment& s) {
  ModelSegment d;
  switch (s.kind) {
    case ShellSegment::kLine:
      d.start = s.start;
      d.end = s.end;
      d.mid = s.start + (s.end - s.start) / 2;
      break;
    case ShellSegment::kArc: {
      // Brought above zero for arcs that pass angle 0: from 3π/2 to π/2 the difference is -π,
      // raised to π, so the middle lies at 2π, right of the centre.
      double sweep = s.endAngle - s.startAngle;
      while (sweep <= 0) sweep += 2 * M_PI;
      d.start = s.start;
      d.end = s.end;
      d.mid = onCircle(s.center, s.radius, s.startAngle + sweep / 2);
      break;
    }
    case ShellSegment::kCircle:
      d.start = d.end = onCircle(s.center, s.radius, 0);
      d.mid = onCircle(s.center, s.radius, M_PI);
      break;
  }
  return d;
}

std::vector<int> contourOrder(const std::vector<ShellSegment>& curves, const std::vector<int>& list) {
  std::vector<ModelSegment> unordered;
  for (int i : list) unordered.push_back(descriptorOf(curves[size_t(i)]));
  std::vector<ModelSegment> ordered = unordered;
  OrderLoop(ordered);
  // OrderLoop arranges descriptors, so the position of each is found again by comparing it with
  // the unordered ones.
  std::vector<int> out;
  for (const ModelSegment& d : ordered)
    for (size_t k = 0; k < unordered.size(); ++k)
      if (d.sameAs(unordered[k])) {
        out.push_back(list[k]);
        break;
      }
  return out;
}

std::string formatClayPlate(const CCeramicplate& m) {
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  // The count comes first: {4, 7} becomes "2 4 7", an empty list "0".
  auto indices = [](const std::vector<int>& list) {
    std::string s = std::to_string(list.size());
    for (int i : list) s += " " + std::to_string(i);
    return s;
  };
  line("#This is a simple Pylex ClayPlate Finite Element Analysis Model");
  line("#current version");
  line("version 28");
  line("# analysis type");
  line("analysis type: 'ClayPlate Data'");
  line("# NodeNb X Y Z");
  line("nodelist");
  StructModel nodes;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ends(m.curves.size());
  for (size_t i = 0; i < m.curves.size(); ++i) {
    const ShellSegment& s = m.curves[i];
    // A circle adds no node and keeps the pair 0, 0 from the vector's initialization.
    if (s.kind == ShellSegment::kCircle) continue;
    ends[i] = {nodes.nodeAt(s.start, kClayTolerance), nodes.nodeAt(s.end, kClayTolerance)};
    if (ends[i].first == ends[i].second) {
      QZUtil::Debug::log("这里可能出错！线的起点终点编号相同！", 0, __FILE__, __LINE__);
      LWRAPI::Print_Pt(s.start);
      LWRAPI::Print_Pt(s.end);
    }
  }
  for (size_t i = 0; i < nodes.nodes.size(); ++i) line(std::to_string(i) + " " + point(nodes.nodes[i]) + " ");
  line("# Segment Type Node1 Node2 ");
  line("elementlist");
  for (size_t i = 0; i < m.curves.size(); ++i) {
    const ShellSegment& s = m.curves[i];
    if (s.kind == ShellSegment::kArc && ends[i].first == ends[i].second) {
      QZUtil::Debug::log(("Current Index is " + std::to_string(i)).c_str(), 0, __FILE__, __LINE__);
      LWRAPI::Print_Pt(s.start);
    }
    line(elementLine(i, s, ends[i].first, ends[i].second));
  }
  // The outer contour: every curve of no hole, head to tail, from the first wind-load curve.
  std::vector<int> outer;
  for (int i = 0; i < int(m.curves.size()); ++i)
    if (std::none_of(m.holes.begin(), m.holes.end(), [i](const std::vector<int>& h) {
          return std::find(h.begin(), h.end(), i) != h.end();
        }))
      outer.push_back(i);
  outer = contourOrder(m.curves, outer);
  if (!m.wind.empty()) {
    // Rotation keeps the cyclic order: 2 3 4 5 with 4 picked first becomes 4 5 2 3. A wind curve
    // outside this contour leaves it as it is.
    const auto first = std::find(outer.begin(), outer.end(), m.wind.front());
    if (first != outer.end()) std::rotate(outer.begin(), first, outer.end());
  }
  line("#Section curves");
  line("sectioncurves");
  line(indices(outer));
  line("#holeinfo ind Nb segind ...");
  line("holelist");
  // Holes are put head to tail here, while wind and slot lists keep the order they were given in.
  for (size_t k = 0; k < m.holes.size(); ++k) line(std::to_string(k) + " " + indices(contourOrder(m.curves, m.holes[k])));
  line("#load surface NB segind ...");
  line("loadcurves");
  line(indices(m.wind));
  line("#boundaryinfo ind Nb segind ...");
  line("boundarylist");
  for (size_t k = 0; k < m.slots.size(); ++k) line(std::to_string(k) + " " + indices(m.slots[k]));
  line("#End of file");
  return out;
}

}  // namespace linewright::models
