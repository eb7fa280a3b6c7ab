#pragma once
// One glass cutting problem: pieces, stock sheets (count -1 unlimited, 0 none), the cutting gap,
// the orientation flag and the search depth. A run chooses one sheet layout after another, each
// time keeping the sheet type whose best layout costs least per used area.
#include <vector>

#include "cutplan/Environment.h"
#include "cutplan/GlassStock.h"

namespace cutplan {
// Throws InvalidInput naming the list and the row for sheets, pieces or a gap no layout can be
// made from (a piece that fits on no sheet, turned or not as |orient| allows, among them); a run
// checks this first, and editors check an edit with it before they take it.
void CheckGlassInput(const QUNGlassDataArray& sheets, const QUNGlassDataArray& pieces, double gap, bool orient);
}  // namespace cutplan

class CXGlassProblem {
 public:
  explicit CXGlassProblem(int depth = 0) : m_depth(depth) {}
  CXGlassProblem(const CXGlassProblem&) = default;
  CXGlassProblem& operator=(const CXGlassProblem&) = default;

  int SetOriData(const QUNGlassDataArray& sheets);
  int SetElementData(const QUNGlassDataArray& pieces);
  int GetOriEleData(QUNGlassDataArray& out) const;
  int GetElementData(QUNGlassDataArray& out) const;
  QUNGlassDataArray& GetOriEleData();
  QUNGlassDataArray& GetElementData();
  const QUNGlassDataArray& Sheets() const { return m_sheets; }
  const QUNGlassDataArray& Pieces() const { return m_pieces; }

  bool SetGapData(double gap);
  double GetGapData() const { return m_gap; }
  void SetGapDirect(double gap) { m_gap = gap; }
  bool SetHasOrient(bool orient);
  bool GetHasOrient() const { return m_orient; }
  void SetCalDeep(int depth) { m_depth = depth; }
  int GetCalDeep() const { return m_depth; }

  bool CanRunProblem() const { return !m_sheets.isEmpty() && !m_pieces.isEmpty(); }
  int GetElementTotalNumber() const;
  void ResetData(CXStepInterface* step);
  // Runs the optimisation; false when there is no sheet or on a stop seen between steps (a stop
  // inside the rebuild or the search throws RunStopped). Throws cutplan::InvalidInput for rows or a gap
  // that no layout can be made from.
  bool DoEvolve(CXStepInterface* step);
  const CXGlassOptimResult& GetResult() const { return m_result; }
  void GetResult(CXGlassOptimResult& out) const { out = m_result; }
  // Pieces of the last run that no available sheet could take, {width, height, count, price}.
  const QUNGlassDataArray& GetUnplacedData() const { return m_unplaced; }
  double GetRunTime() const { return m_runTime; }
  void DumpResult() const;
  void DrawTest(int i) const;
  bool IsChanged() const { return m_changed != 0; }

 private:
  void InstallContext();

  double m_gap = 0;  // the owner sets it; 0 until then
  int m_depth = 0;
  QUNGlassDataArray m_sheets, m_pieces;
  QUNGlassDataArray m_sheetSnapshot, m_pieceSnapshot;
  int m_changed = 1;
  int m_snapshot = 0;
  GlassTypeMap m_pieceTypes, m_sheetTypes;
  CXGlassOptimResult m_result;
  GlassCountMap m_counts;
  std::vector<CXGlassGroup> m_groups;
  double m_runTime = 0;
  bool m_orient = false;
  double m_sheetLong = 0, m_sheetShort = 0, m_minLong = 0, m_minShort = 0;
  QUNGlassDataArray m_unplaced;
};
