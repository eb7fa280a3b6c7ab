#pragma once
// The planar node model: a curtain-wall or window node drawn as a 2-D section (lines, arcs,
// circles and light polylines that touch and cross) turned into analysis geometry: segments
// that meet only at their ends, the nodes at those ends, the closed regions the segments bound,
// the two cut lines and the two surfaces of the thermal model, and the material areas. One
// model lives for one command; the segments, regions and cut-line clones are its own, the
// temporary display copies it put into the drawing are erased when it goes.
#include <string>
#include <vector>

#include "arx/AcBr.h"
#include "arx/AcDbEntities.h"

namespace linewright::models {

// A segment by its start, end and mid point; the same segment whichever way it runs.
struct ModelSegment {
  AcGePoint3d start, end, mid;
  bool sameAs(const ModelSegment& o) const;
};
// The descriptor of each curve, in list order (curves the host cannot measure give none).
std::vector<ModelSegment> describeSegments(const std::vector<AcDbCurve*>& curves);
// Brings the descriptors head to tail from the first one on; a descriptor found by its end
// point is turned round (its mid point stays).
void OrderLoop(std::vector<ModelSegment>& loop);
// For each loop curve, head to tail, the position of the equal segment in `all` (-1: none).
void MapLoopToSegments(const std::vector<AcDbCurve*>& loop, const std::vector<ModelSegment>& all,
                       std::vector<int>& positions);

// A region with a material: the region and the smaller regions inside it (pointers into the
// model's regions, not owned), the material's category and name.
struct ThermMaterialArea {
  std::string material = "空气";
  std::string category = "气体";
  double value = 0;  // kept for the composite-section tool; the thermal model ignores it
  AcDbRegion* region = nullptr;
  std::vector<AcDbRegion*> inner;
  bool closedOuter = true, closedInner = true;
  bool closed() const { return closedOuter && closedInner; }
};

struct ModelNode {
  AcGePoint3d point;
  std::vector<AcDbCurve*> segments;
};

// Curves of 0.0001 and shorter are dropped: the shortest segment the models keep.
inline constexpr double kShortSegment = 0.0001;

// Intersects every pair of curves (no extension) and splits each at the points that lie
// inside it; a curve without such points is cloned. The pieces, in curve order then split
// order, belong to the caller. `endFirst` drops a split point at the end before one at the
// start (the node model's order; the line breaking command's is the other).
std::vector<AcDbCurve*> splitAtIntersections(const std::vector<AcDbCurve*>& curves, bool endFirst);
// LINE, ARC, CIRCLE or LWPOLYLINE: what node drawings are made of.
resbuf* curveFilter();
// A selection with the prompt pair (prompt, "移出") and the filter (released); the host's code.
int selectIds(const char* prompt, resbuf* filter, AcDbObjectIdArray& ids);
// Adds the entity to model space, closes it and keeps its id; deletes it when that fails.
bool appendToModelSpace(AcDbEntity* e, AcDbObjectIdArray& ids);
// Moves curve ends within 1e-6 of an end met earlier onto it (open curves only).
void weldEnds(const std::vector<AcDbCurve*>& curves);
// Removes (and deletes) the curves of kShortSegment or shorter, walking from the last; the
// positions, when given, keep naming their own curves. The number of curves left.
int RemoveShortSegments(std::vector<AcDbCurve*>& curves, std::vector<int>* positions = nullptr);

class CPlaneFEModel {
 public:
  CPlaneFEModel();  // sets the host's point and vector tolerance to 0.0001 (not set back)
  ~CPlaneFEModel();
  CPlaneFEModel(const CPlaneFEModel&) = delete;
  CPlaneFEModel& operator=(const CPlaneFEModel&) = delete;

  // ---- building (node model) ----
  bool SelectNodeDrawing();
  // Takes the given drawing entities as the node drawing (what the selection gives).
  void SetNodeDrawing(const AcDbObjectIdArray& ids) { m_nodeIds = ids; }
  const AcDbObjectIdArray& nodeDrawingIds() const { return m_nodeIds; }
  int BuildSegments();
  void BuildNodes();
  bool BuildModelRegions();
  bool IsEnvelopeFirst() const;
  bool FindRegionsAt(const AcGePoint3d& p, std::vector<AcDbRegion*>& out) const;
  bool HasArea(const ThermMaterialArea& a) const;
  bool PickMaterialArea();
  bool AllAreasClosed() const;
  // Every region from the first region index on as an area (default material), with the
  // smaller regions inside it.
  void MakeAreasOfAllRegions();
  ThermMaterialArea AreaOf(const std::vector<AcDbRegion*>& regions) const;
  int NumberNodes(std::vector<AcGePoint3d>& points, std::vector<std::vector<int>>& elementNodes,
                  AcDbExtents& extents);

  // ---- cut lines and surfaces ----
  bool SelectCutLines();
  bool SelectLines(const char* prompt, std::vector<AcDbCurve*>& out);
  // Takes clones of the given lines as the two cut lines and matches them to segments.
  void SetCutLines(std::vector<AcDbCurve*> leftBottom, std::vector<AcDbCurve*> rightTop);
  bool MatchCutLines();
  bool PickOutdoorSide();
  bool TraceSurfaces(const AcGePoint3d& outdoor, const AcGeVector3d& direction);
  // One step of a contour walk at the node at `point`, arriving along `current` with the
  // reference pointing back into it: the next segment (taken from the working list), its far
  // end and the direction back into it. False at a dead end.
  bool NextBySmallestAngle(AcDbCurve*& current, AcGePoint3d& point, AcGeVector3d& reference) {
    return NextByAngle(true, current, point, reference);
  }
  bool NextByLargestAngle(AcDbCurve*& current, AcGePoint3d& point, AcGeVector3d& reference) {
    return NextByAngle(false, current, point, reference);
  }

  // ---- the thermal model file ----
  std::string FormatThermFile();
  bool WriteThermFile(const std::string& path);

  // ---- display of the model in the drawing ----
  void ShowCutLines(bool on);
  void ShowSurfaces(bool on);
  void ShowArea(bool on);
  void ShowAllAreas(bool on);
  void SetShownArea(int index);
  int GetShownArea() const { return m_current; }
  void ZoomToCutLines();
  void ZoomToSurfaces();
  void ZoomToShownArea();
  static bool NoDuplicateCurves(const std::vector<AcDbCurve*>& curves);

  // ---- state ----
  int firstRegion = 0;
  std::vector<ThermMaterialArea> areas;
  const std::vector<AcDbCurve*>& segments() const { return m_all; }
  const std::vector<AcDbCurve*>& working() const { return m_working; }
  const std::vector<ModelNode>& nodes() const { return m_nodes; }
  const std::vector<AcDbRegion*>& regions() const { return m_regions; }
  const std::vector<AcDbCurve*>& leftCut() const { return m_leftCut; }
  const std::vector<AcDbCurve*>& rightCut() const { return m_rightCut; }
  const std::vector<AcDbCurve*>& outdoor() const { return m_outdoor; }
  const std::vector<AcDbCurve*>& indoor() const { return m_indoor; }
  const AcDbObjectIdArray& areaDisplayIds() const { return m_nodeIds; }
  const AcDbObjectIdArray& cutDisplayIds() const { return m_cutIds; }
  const AcDbObjectIdArray& surfaceDisplayIds() const { return m_surfaceIds; }
  const AcDbObjectIdArray& shadedIds() const { return m_shadedIds; }
  // Forgets the picked entities; afterwards the list holds the current area's display copies.
  void ClearNodeDrawingIds();

 private:
  ModelNode* nodeAt(const AcGePoint3d& p);
  void DetachSegment(AcDbCurve* s);
  bool MapLinesToSegments(std::vector<AcDbCurve*>& out, std::vector<AcDbCurve*>& clones);
  bool CollectAlongLine(const AcGePoint3d& p, const AcDbCurve* line, std::vector<AcDbCurve*>& out);
  bool TraceSurface(AcDbCurve* s, const AcGeVector3d& r, std::vector<AcDbCurve*>& out, bool outdoor);
  bool NextByAngle(bool smallest, AcDbCurve*& current, AcGePoint3d& point, AcGeVector3d& reference);
  bool OnCutLine(const AcDbCurve* s) const;
  void ShowCopies(const std::vector<AcDbCurve*>& a, const std::vector<AcDbCurve*>& b, AcDbObjectIdArray& ids,
                  bool on);
  void ZoomToCurves(const std::vector<AcDbCurve*>& a, const std::vector<AcDbCurve*>& b);

  AcDbObjectIdArray m_nodeIds;
  bool m_nodeIdsAreCopies = false;
  std::vector<AcDbCurve*> m_working, m_all;
  std::vector<ModelNode> m_nodes;
  std::vector<AcDbCurve*> m_leftCut, m_rightCut;
  bool m_cutOwned = true;
  std::vector<AcDbCurve*> m_outdoor, m_indoor;
  AcDbObjectIdArray m_cutIds, m_surfaceIds, m_shadedIds;
  std::vector<AcDbRegion*> m_regions;
  std::vector<AcBrBrep> m_breps;
  int m_current = -1;
};

}  // namespace linewright::models
