#pragma once
// The plate-shell model that SHELLMODEL writes: a flat panel's outline as nodes and segments
// (lines, arcs, whole circles), the supported segments, and seed points of the loaded regions
// and of the holes.
#include <cstdint>
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"

namespace linewright::models {

struct ShellSegment {
  enum Kind { kLine, kArc, kCircle } kind = kLine;
  AcGePoint3d start, end, center;
  double radius = 0, startAngle = 0, endAngle = 0;  // arcs: radians as the arc keeps them
  bool support = false;
  double length() const;
};

// The segments of a picked curve: a light polyline gives one per segment, in the order its
// explosion yields them; lines, arcs and circles give themselves. Other entities give none.
std::vector<ShellSegment> segmentsOf(const AcDbEntity& e, bool support);

// The model curves from the picked curves in selection order: taken from the last to the first,
// each curve replaced in place by its segments, segments of 0.0001 or shorter left out.
std::vector<ShellSegment> prepareShellCurves(const std::vector<std::vector<ShellSegment>>& picked);

struct ShellModel {
  std::vector<ShellSegment> segments;
  std::vector<AcGePoint3d> loadPoints, holePoints;  // world coordinates, picking order
};

inline constexpr double kShellTolerance = 0.0001;

// The three reals of a point, in the files' exponent form.
std::string point(const AcGePoint3d& p);
// An element line of the plate-shell and clay-plate files: "i L n0 n1", "i A n0 n1 a0 a1 x y z"
// (angles in radians, counter-clockwise) or "i C r x y z".
std::string elementLine(std::size_t i, const ShellSegment& s, std::uint32_t startNode, std::uint32_t endNode);

// The file text (CR LF lines, ending with a NUL after "#End of file"). Reals are written in
// exponent form with three exponent digits and enough digits to read back the same double.
std::string formatShellModel(const ShellModel& m);
bool WriteShellModel(const std::string& path, const ShellModel& m);

}  // namespace linewright::models
