#pragma once
// A cable net or a net of glass joints drawn as lines in one plane, turned into an analysis
// model: the lines split at their crossings, the outer boundary walked, the nodes numbered and
// the closed cells (the panes between the cables) found by walking round each segment. DLNS
// writes it as a cable-net model, OODATA3/OODATA4 as a shell finite-element input.
#include <functional>
#include <string>
#include <vector>

#include "arx/AcDb.h"
#include "arx/AcGe.h"

class AcDbCurve;

namespace linewright::models {

struct NetSegment {
  AcGePoint3d start, end;
  int count = 0;  // how many adopted cells use it
  // Same ends within the geometric tolerance, in either order.
  bool IsSameLine(const NetSegment& other) const;
};

struct NetNode {
  AcGePoint3d point;
  std::vector<NetSegment> segments;  // those ending here, in the order they were made
};

using NetCell = std::vector<AcGePoint3d>;  // corners in walk order, the first repeated at the end

class CLinkNetModel {
 public:
  // Sets the host's geometric tolerance to 0.001 (left so afterwards) and resets the walk count.
  CLinkNetModel();
  CLinkNetModel(const CLinkNetModel&) = delete;
  CLinkNetModel& operator=(const CLinkNetModel&) = delete;

  bool SelectNetLines();       // "\n请选择索网线条: "
  bool SelectTriangleLines();  // "\n请选择三角化线条: "

  // From the picked lines and polylines; the number of segments. The drawing is not changed.
  int BuildNetwork();
  // The same from curves outside the drawing (lines and arcs; the caller keeps them).
  int BuildNetwork(const std::vector<const AcDbCurve*>& curves);
  // Cells of at most `sizeLimit` corners (DLNS: 10); 3 or 4 take only cells of exactly that
  // many corners. False only when there are no segments.
  bool FindCells(int sizeLimit);
  // Inner and outer points; the segments reduced to the interior ones. `distinctCorners`, when
  // set, hears the number of distinct cell corners before the boundary points are taken out.
  void PrepareExport(const std::function<void(int)>& distinctCorners = {});

  std::string FormatNetModel() const;    // the cable-net file text
  std::string FormatOOFEMInput() const;  // the shell finite-element input text
  bool WriteNetModel(const std::string& path) const;
  bool WriteOOFEMInput(const std::string& path) const;

  void WriteLinkNetFile();               // DLNS
  void WriteOOFEMFile(int cornerCount);  // OODATA3 / OODATA4

  static int WalkCount() { return s_walks; }

  const std::vector<NetSegment>& Segments() const { return m_segments; }
  const std::vector<NetSegment>& BoundarySegments() const { return m_boundary; }
  const std::vector<NetNode>& Nodes() const { return m_nodes; }
  const std::vector<NetCell>& Cells() const { return m_cells; }
  const std::vector<AcGePoint3d>& BoundaryPoints() const { return m_boundaryPoints; }
  const std::vector<AcGePoint3d>& TwoSegmentPoints() const { return m_twoSegmentPoints; }
  const std::vector<AcGePoint3d>& InnerPoints() const { return m_innerPoints; }
  const std::vector<AcGePoint3d>& OuterPoints() const { return m_outerPoints; }

 private:
  bool Select(const char* prompt, const char* noneFound);
  NetNode* NodeAt(const AcGePoint3d& p);
  std::vector<AcGePoint3d> Walk(const NetSegment& from, bool left);
  int TestCell(const std::vector<AcGePoint3d>& list, int limit, int sizeLimit) const;
  void Adopt(const std::vector<AcGePoint3d>& list, bool fromRight, bool boundary);
  void RemoveSegment(const NetSegment& s);
  void RemoveBoundarySegment(const NetSegment& s);

  AcDbObjectIdArray m_lineIds;
  std::vector<NetSegment> m_segments;
  std::vector<NetSegment> m_boundary;
  std::vector<NetNode> m_nodes;
  std::vector<AcGePoint3d> m_boundaryPoints;
  std::vector<AcGePoint3d> m_twoSegmentPoints;
  std::vector<NetCell> m_cells;
  std::vector<AcGePoint3d> m_innerPoints;
  std::vector<AcGePoint3d> m_outerPoints;

  static int s_walks;
};

}  // namespace linewright::models
