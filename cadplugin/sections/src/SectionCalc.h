#pragma once
// Section properties of profiles drawn as closed outlines: the outlines become one region with
// holes (islands in holes united back), whose area properties give area, centroid, moments of
// inertia, principal moments, section moduli to the four extreme fibres, first moments of the
// half sections and the outer contour's length. Drawing units are millimetres; results are
// held in cm², cm³ and cm⁴ (centroid and perimeter in mm), as the engineer's tables give them.
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"

namespace linewright::sections {

using RegionList = std::vector<AcDbRegion*>;

// Deletes regions that are not in a drawing and empties the list.
void deleteRegions(RegionList& regions);

// Owns a list of regions for the length of a scope.
struct RegionsOwner {
  RegionList items;
  RegionsOwner() = default;
  RegionsOwner(const RegionsOwner&) = delete;
  RegionsOwner& operator=(const RegionsOwner&) = delete;
  ~RegionsOwner() { deleteRegions(items); }
};

// One region for each closed loop of the picked lines, arcs, circles, ellipses, splines and
// polylines (regions picked are taken apart into their outlines); other entities are skipped.
// False when nothing usable was picked or the host could not build the loops.
bool BuildRegions(const AcDbObjectIdArray& ids, RegionList& regions);

// Whether inner lies within outer: their union is no larger than outer.
bool IsRegionInside(const AcDbRegion* outer, const AcDbRegion* inner);
// True when two regions whose outlines meet overlap partly (neither lies inside the other and
// they do not only touch from outside).
bool CheckRegionOverlap(const RegionList& regions);
bool GetRegionAreas(const RegionList& regions, std::vector<double>& areas);
// Largest first.
void SortRegionsByArea(RegionList& regions, std::vector<double>& areas);
// How many larger regions hold each region; the first (largest) is level 0.
void GetNestingLevels(const RegionList& regions, std::vector<int>& levels);
// The loop regions into one region with holes: odd levels are holes, even levels islands. The
// perimeter is the largest loop's, so a hollow section reports its outer contour only. On
// success the list holds exactly that one region. False for partly overlapping loops.
bool MakeTrueRegion(RegionList& regions, double& perimeter, bool reportFailedSubtraction = true);

// Area (mm²) and 2-D centroid (mm) about the world axes; the host's status.
Acad::ErrorStatus GetRegionAreaProps(const AcDbRegion* region, double& area, AcGePoint2d& centroid);

// What one area-properties query about the centroidal axes gives, in mm units.
struct CentroidalProps {
  AcGePoint3d centroid;
  double area = 0;          // mm²
  double ix = 0, iy = 0;    // mm⁴ about the centroidal axes parallel to X and Y
  double prinX = 0, prinY = 0;  // mm⁴, ordered: X belongs to the principal axis nearer X
  AcGePoint2d low, high;    // extents relative to the centroid (low ≤ 0 ≤ high)
};
// False when a query fails (printed as the host's planarity message).
bool QueryCentroidalProps(const AcDbRegion* region, CentroidalProps& p);

enum class Axis { X, Y };
// The part of the region beyond a centroidal axis (above the X axis, right of the Y axis): its
// area (mm²) and the distance of its centroid from the axis (mm). A region not reaching beyond
// the axis gives 0 and 0. False (with the two messages) when the cut cannot be made.
bool CutBeyondAxis(const AcDbRegion* region, const AcGePoint3d& centroid, Axis axis, double& area, double& lever,
                   const char* module = "CalcPropOfRegion");

// Shows a copy of the region shaded in the drawing, zoomed to it, and asks the question;
// true for Yes. The copy's id comes back for RemoveConfirmCopy, which erases it and turns the
// shading off.
bool ConfirmSection(const AcDbRegion* region, AcDbObjectId& id, const std::string& question);
void RemoveConfirmCopy(AcDbObjectId& id);
// ConfirmSection with the view saved before and given back after, whatever the answer.
bool ConfirmSectionKeepingView(const AcDbRegion* region, const std::string& question);

// The library's profile record: two texts, then fifteen numbers.
struct ProfileParams {
  std::string name, flag;
  double prinX = 0, ix = 0, prinY = 0, iy = 0, wxTop = 0, wxBottom = 0, wyLeft = 0, wyRight = 0, sx = 0, sy = 0,
         area = 0, perimeter = 0, thickness = 0, cx = 0, cy = 0;
};

// The material density table of the profile library (材料特性表): density in kN/m³.
struct MaterialDensity {
  double density = 78.5;
  std::string name = "钢材";
  std::string remark;
};
using DensityTable = std::vector<MaterialDensity>;
// The first record whose name equals the given one without regard to letter case; -1 if none.
int FindMaterial(const DensityTable& table, const std::string& name);

class CGxjCalc {
 public:
  CGxjCalc() = default;
  virtual ~CGxjCalc() = default;

  // JSGXJ's interaction: pick the outlines, confirm the shaded section, compute.
  bool DoCalc();
  // The same from the build step on, for entities the caller picked; false for none.
  bool CalcSelection(const AcDbObjectIdArray& ids);
  // As CalcSelection with the caller's question; once the section is confirmed its region goes
  // to the caller (not in the drawing; the caller deletes it), whatever the computation gives.
  bool CalcSelectionEx(const AcDbObjectIdArray& ids, AcDbRegion*& region, const std::string& question);
  bool CalcRegion(const AcDbRegion* region);
  bool CalcPropOfRegion(const AcDbRegion* region, double perimeter);
  // The first moment about the centroidal axis of the part of the region beyond it (cm³); false,
  // keeping the value it had, when the part cannot be cut.
  bool CalcAreaMoment(const AcDbRegion* region, Axis axis);

  double GetArea() const { return area; }
  AcGePoint3d GetCentroid() const { return centroid; }
  void GetSectionProps(ProfileParams& p) const;
  // The report for a material of the density table (the first row when it is not there).
  std::string FormatReport(const std::string& material, const DensityTable& table) const;

  AcGePoint3d centroid;
  double area = 0, perimeter = 0, prinX = 0, prinY = 0;
  double wxTop = 0, wxBottom = 0, wyLeft = 0, wyRight = 0;
  double sx = 0, sy = 0, ix = 0, iy = 0;

 private:
  bool calcBuilt(RegionList& regions, AcDbRegion** handOver, const std::string& question);
};

// The thirteen value lines every section report starts with (no line break after the last).
std::string SectionValueLines(double prinX, double ix, double prinY, double iy, double wxTop, double wxBottom,
                              double wyLeft, double wyRight, double sx, double sy, double area, double perimeterMm,
                              const AcGePoint3d& centroid);

// printf into a string.
std::string strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Upper-case ASCII letters, for comparing names without regard to case.
std::string upperAscii(std::string s);

}  // namespace linewright::sections
