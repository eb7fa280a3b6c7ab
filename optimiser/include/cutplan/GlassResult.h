#pragma once
// Results of the glass optimiser: the placed rectangle, one single-sheet layout and the list of
// layouts of a run.
#include <iosfwd>
#include <vector>

#include "cutplan/GlassData.h"

struct LayoutResult {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const LayoutResult&) const = default;
};

// A quarter turn counter-clockwise about (cx, cy); about the origin x' = -(y + height), y' = x.
void RotateLayoutPiece(LayoutResult& r, double cx = 0, double cy = 0);
// Mirror about the x axis (axis 0) or the y axis (axis 1), keeping the corner nearest the origin.
void MirrorLayoutPiece(LayoutResult& r, int axis = 0);

class CXSingleGlassOptimResult {
 public:
  void Init(const std::vector<LayoutResult>& layouts, double width, double height, int count,
            double usedArea, double unitPrice);
  double GetWidth() const { return m_width; }
  double GetHeight() const { return m_height; }
  int GetCount() const { return m_count; }
  void SetCount(int count) { m_count = count; }
  double GetUnitPrice() const { return m_unitPrice; }
  double GetUsedArea() const { return m_usedArea; }
  const std::vector<LayoutResult>& GetLayouts() const { return m_layouts; }
  std::vector<LayoutResult>& GetLayouts() { return m_layouts; }

  double m_width = 0;
  double m_height = 0;
  int m_count = 0;
  double m_unitPrice = 1.0;
  double m_usedArea = 0;
  std::vector<LayoutResult> m_layouts;
};

class CXGlassOptimResult {
 public:
  void Clear();
  void AddGlassLayout(const CXSingleGlassOptimResult& layout);
  void SortAndCombineResult();
  const std::vector<CXSingleGlassOptimResult>& GetResult() const { return m_result; }
  std::vector<CXSingleGlassOptimResult>& ChangeResult() { return m_result; }
  int GetResult(std::vector<CXSingleGlassOptimResult>& out) const;
  // Layout i, 1-based; a number outside the list throws std::out_of_range.
  const CXSingleGlassOptimResult& Layout(int i) const;
  int GetTotalCount() const { return m_totalCount; }
  int& ChangeTotalCount() { return m_totalCount; }
  double GetPrice() const { return m_price; }
  double& ChangePrice() { return m_price; }
  double GetFitness() const { return m_fitness; }
  void SetFitness(double fitness) { m_fitness = fitness; }
  // One record per distinct stock sheet used, {width, height, sheets, unit price}.
  int GetUsedOrigionGlassArray(QUNGlassDataArray& out) const;
  void DumpGlassLayoutResult(std::ostream& out) const;
  void DumpGlassLayoutResult() const;

 private:
  std::vector<CXSingleGlassOptimResult> m_result;
  int m_totalCount = 0;
  double m_fitness = 0;
  double m_price = 0;
};
