#pragma once
// One bar cutting problem: stock rows [length, count (-1 unlimited), price per metre], piece
// rows [length, count], kerf, tolerance and pass count; solved by the single-stock solver
// (one stock row) or the several-stock solver, keeping the plan rows
// [stock length, bar cost, piece lengths...].
#include "cutplan/BarSolver.h"

namespace cutplan {
// Throws InvalidInput naming the list and the row for data no plan can be made from; a run
// checks this first, and editors check an edit with it before they take it.
void CheckBarInput(const DoubleRows& stock, const DoubleRows& pieces, double kerf, double tolerance);
}  // namespace cutplan

class CGeneProblem {
 public:
  CGeneProblem() = default;

  int SetOriData(const cutplan::DoubleRows& rows);
  int SetElementData(const cutplan::DoubleRows& rows);
  int GetOriEleData(cutplan::DoubleRows& out) const;
  int GetElementData(cutplan::DoubleRows& out) const;
  // Rows for editing in place; marks the data changed.
  cutplan::DoubleRows& GetOriEleData();
  cutplan::DoubleRows& GetElementData();

  bool CanRunProblem() const { return !m_stock.empty() && !m_pieces.empty(); }
  void ResetData();
  bool ValidData() const;
  // Solves; throws cutplan::RunStopped when stopped, and cutplan::InvalidInput naming the row for
  // rows, kerf or tolerance that no plan can be made from (a piece longer than every bar among
  // them). A job on one stock row always ends with a plan within its time limit (see
  // SingleStockSolver).
  bool Begin(CXStepInterface* step);
  // The CPU time a job on one stock row may take (SingleStockSolver::kTimeLimitMs unless set).
  void SetTimeLimitMs(std::uint32_t ms) { m_timeLimitMs = ms; }
  // Plan rows without the cost column, utilisation (fraction) and total cost; returns the
  // number of bars.
  int GetResult(cutplan::DoubleRows& rows, double& utilisation, double& cost) const;
  // Pieces the last plan could not cut because the stock ran out, as [length, count].
  const cutplan::DoubleRows& GetUncutData() const { return m_uncut; }

  int GetPassCount() const { return m_passes; }
  void SetPassCount(int n) { m_passes = n; }
  double GetKerf() const { return m_kerf; }
  void SetKerf(double kerf);
  double GetTolerance() const { return m_tolerance; }
  void SetTolerance(double tolerance);
  int GetReserved() const { return m_reserved; }
  void SetReserved(int value) { m_reserved = value; }
  const cutplan::DoubleRows& GetPlanRows() const { return m_plan; }
  bool IsChanged() const { return m_changed != 0; }

 private:
  // A plan made from data changed since goes.
  void ForgetChangedPlan();
  int m_passes = 50;
  double m_kerf = 5.0;
  double m_tolerance = 0.0;
  int m_reserved = 0;
  std::uint32_t m_timeLimitMs = cutplan::SingleStockSolver::kTimeLimitMs;
  cutplan::DoubleRows m_stock;
  cutplan::DoubleRows m_pieces;
  cutplan::DoubleRows m_plan;
  cutplan::DoubleRows m_uncut;
  int m_changed = 1;
};
