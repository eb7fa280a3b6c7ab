#pragma once
// Sections of several materials: the picked outlines are cut at their crossings into cells,
// every cell gets a material, and the section is transformed to a base material, each
// material's areas counting with the ratio of its elastic modulus to the base's. The moments of
// inertia, section moduli and first moments are given referred to the base material, and the
// section moduli and first moments referred to every other material of the section.
#include <functional>
#include <string>
#include <vector>

#include "SectionCalc.h"

namespace linewright::sections {

// Elastic moduli of the materials a composite section may hold (N/mm²): aluminium alloy, carbon
// steel, glass, PVC and the concrete strength grades (GB 50010); "空气" (air) counts nothing.
struct ModulusRecord {
  double modulus = 206000;
  std::string name = "碳素钢";
};
using ModulusTable = std::vector<ModulusRecord>;
inline constexpr const char* kAir = "空气";
// Empties the table and fills the nineteen rows in their fixed order; the number of rows.
int LoadModulusTable(ModulusTable& table);
// The first row whose name equals the given one without regard to letter case; -1 if none.
int FindMaterial(const ModulusTable& table, const std::string& name);
bool isAir(const std::string& material);

// One cell of the section with its material: its region (a cell, not owned) and the smaller
// cells lying inside it, which the cell no longer covers.
struct MaterialArea {
  std::string material = kAir;
  double modulus = 0;  // N/mm²
  AcDbRegion* region = nullptr;
  RegionList inner;
  bool closed = true, valid = true;
};

struct CompositeResult {
  std::string material = "铝合金";
  double modulus = 70000;
  double ix = 0, iy = 0;                               // cm⁴
  double wxTop = 0, wxBottom = 0, wyLeft = 0, wyRight = 0;  // cm³
  double sx = 0, sy = 0;                               // cm³
  double area = 0;                                     // cm² in the base result
  AcGePoint3d centroid;
};

class CCompSectionGXJ {
 public:
  CCompSectionGXJ();
  virtual ~CCompSectionGXJ();
  CCompSectionGXJ(const CCompSectionGXJ&) = delete;
  CCompSectionGXJ& operator=(const CCompSectionGXJ&) = delete;

  // QUNCOMPGXJJS: pick the outlines, cut them into cells, run the material dialog on them.
  bool DoCalc();
  bool SelectSection();
  // The picked outlines (or the given ones) into cells and material areas; the number of cells.
  int TakeOutlines(const AcDbObjectIdArray& ids);
  int BreakCurves();
  static int RemoveShortCurves(std::vector<AcDbCurve*>& curves);
  bool BuildCells();
  void MakeMaterialAreas();

  // What the material dialog calls.
  void SelectArea(int index);
  void ShowAllAreas(bool on);
  bool Calculate();
  std::string FormatReport() const;
  int SetBaseMaterialByName(const std::string& name);
  // A new material for an area, its modulus from the table (the table's first row, air, for a
  // name it does not hold).
  void SetAreaMaterial(int index, const std::string& name);

  // Shows the material dialog over the areas; without a window the areas are answered on the
  // command line. Replaced by the window front end.
  static std::function<void(CCompSectionGXJ&)>& dialogRunner();

  int currentArea = -1;
  int baseMaterial = 0;
  std::vector<MaterialArea> areas;
  std::vector<double> partAreaAbove, partAreaRight, leverAbove, leverRight;
  RegionList cells;
  std::vector<CompositeResult> results;
  std::vector<std::string> materialsUsed;
  ModulusTable moduli;

 private:
  bool ComputeCentroid(AcGePoint3d& c);
  bool ComputeProperties(const AcGePoint3d& c);
  void SumFirstMoments(double& sxOut, double& syOut, double eRef) const;
  bool GetMaterialExtents(const std::string& name, AcDbExtents& ext) const;
  double referenceModulus();
  void HighlightCurrentArea(bool on);
  void ZoomToCurrentArea();
  void clearResults();

  AcDbObjectIdArray m_picked;   // the outlines picked; never erased
  AcDbObjectIdArray m_marks;    // the red copies marking the current area
  AcDbObjectIdArray m_display;  // the shaded copies of ShowAllAreas
  std::vector<AcDbCurve*> m_pieces;
  AcGeTol m_savedTol;
};

}  // namespace linewright::sections
