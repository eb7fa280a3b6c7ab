/*
 * Keeps the stock and piece lists of a bar cutting problem, refuses bad input, and turns a
 * solver's plan into rows, utilisation and cost. Changing a list, the kerf or the tolerance sets
 * m_changed, which makes the next Begin or ResetData drop the old plan. Begin checks the lists,
 * sorts and merges copies of them, and runs one solver for a single stock row and another
 * otherwise. GetResult only reads the plan that Begin stored, so it has to come after it.
 */
#include "cutplan/GeneProblem.h"

#include <algorithm>
#include <cmath>
#include <string>

using cutplan::DoubleRows;

namespace {

using cutplan::InputNumber;
using cutplan::InvalidInput;

// The finite test is there for infinity, which would pass v > 0; NaN fails either way.
bool positive(double v) { return std::isfinite(v) && v > 0; }
bool notNegative(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

// Rows are numbered from 1 as the lists show them.
void cutplan::CheckBarInput(const DoubleRows& stock, const DoubleRows& pieces, double kerf, double tolerance) {
  if (!notNegative(kerf)) throw InvalidInput("锯缝宽度必须是不小于0的数（现为" + InputNumber(kerf) + "）");
  if (!std::isfinite(tolerance)) throw InvalidInput("长度容差必须是数（现为" + InputNumber(tolerance) + "）");
  for (std::size_t i = 0; i < stock.size(); ++i) {
    const auto& row = stock[i];
    const std::string where = "原杆第" + std::to_string(i + 1) + "行：";
    // A row is length, count, price. Only the length is required; the later columns are checked
    // when the row has them.
    if (row.empty() || !positive(row[0]))
      throw InvalidInput(where + "长度必须大于0（现为" + (row.empty() ? "空" : InputNumber(row[0])) + "）");
    if (row.size() > 1 && !std::isfinite(row[1]))
      throw InvalidInput(where + "数量必须是数（现为" + InputNumber(row[1]) + "）");
    if (row.size() > 2 && !notNegative(row[2]))
      throw InvalidInput(where + "单价必须是不小于0的数（现为" + InputNumber(row[2]) + "）");
  }
  // Reading row[0] is valid here because the loop above has thrown on any empty stock row.
  double longestStock = 0;
  for (const auto& row : stock) longestStock = std::max(longestStock, row[0]);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto& row = pieces[i];
    const std::string where = "加工杆件第" + std::to_string(i + 1) + "行：";
    if (row.empty() || !positive(row[0]))
      throw InvalidInput(where + "长度必须大于0（现为" + (row.empty() ? "空" : InputNumber(row[0])) + "）");
    if (row.size() > 1 && !notNegative(row[1]))
      throw InvalidInput(where + "数量必须是不小于0的数（现为" + InputNumber(row[1]) + "）");
    // No bar can hold it: the user must see which piece, not a code.
    if (!stock.empty() && row[0] > longestStock)
      throw InvalidInput(where + "长度" + InputNumber(row[0]) + "大于最长的原杆长度" + InputNumber(longestStock) +
                         "，无法下料");
  }
}

namespace {

// Reversing an ascending stable sort also reverses rows of equal length: 5a, 7, 5b becomes 7, 5b,
// 5a. Empty rows count as length 0 and so go last.
void sortLongestFirst(DoubleRows& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return (a.empty() ? 0 : a[0]) < (b.empty() ? 0 : b[0]);
  });
  std::reverse(rows.begin(), rows.end());
}

}  // namespace

// Returns 1 and keeps the present plan when the rows are equal to the stored ones, 0 when they
// were replaced.
int CGeneProblem::SetOriData(const DoubleRows& rows) {
  if (rows == m_stock) return 1;
  m_stock = rows;
  m_changed = 1;
  return 0;
}

int CGeneProblem::SetElementData(const DoubleRows& rows) {
  if (rows == m_pieces) return 1;
  m_pieces = rows;
  m_changed = 1;
  return 0;
}

int CGeneProblem::GetOriEleData(DoubleRows& out) const {
  out = m_stock;
  return static_cast<int>(out.size());
}

int CGeneProblem::GetElementData(DoubleRows& out) const {
  out = m_pieces;
  return static_cast<int>(out.size());
}

// The caller may edit through the reference, so the list counts as changed at once. Ask for it
// again before each later edit: a run resets the flag, and a kept reference does not set it.
DoubleRows& CGeneProblem::GetOriEleData() {
  m_changed = 1;
  return m_stock;
}

DoubleRows& CGeneProblem::GetElementData() {
  m_changed = 1;
  return m_pieces;
}

void CGeneProblem::SetKerf(double kerf) {
  if (kerf != m_kerf) m_changed = 1;
  m_kerf = kerf;
}

void CGeneProblem::SetTolerance(double tolerance) {
  if (tolerance != m_tolerance) m_changed = 1;
  m_tolerance = tolerance;
}

namespace {

// The rows as the solvers take them: longest first, pieces of one length in one row.
void normalise(DoubleRows& stock, DoubleRows& pieces) {
  sortLongestFirst(pieces);
  // Goes from the back, so after an erase the merged row sits at i and is compared with the next
  // one before it. {3000, 2}, {3000, 5}, {2000, 1} becomes {3000, 7}, {2000, 1}. Rows without a
  // count are not merged.
  for (int i = static_cast<int>(pieces.size()) - 2; i >= 0; --i) {
    auto& a = pieces[i];
    auto& b = pieces[i + 1];
    if (a.size() >= 2 && b.size() >= 2 && a[0] == b[0]) {
      b[1] += a[1];
      pieces.erase(pieces.begin() + i);
    }
  }
  sortLongestFirst(stock);
}

}  // namespace

void CGeneProblem::ForgetChangedPlan() {
  if (!m_changed) return;
  m_plan.clear();
  m_uncut.clear();
  m_changed = 0;
}

// Reorders and merges the stored lists themselves, whereas Begin does so on copies.
void CGeneProblem::ResetData() {
  normalise(m_stock, m_pieces);
  ForgetChangedPlan();
}

// Looks at the first rows alone, so it compares longest with longest only when both lists are
// sorted, as ResetData leaves them.
bool CGeneProblem::ValidData() const {
  if (m_stock.empty() || m_pieces.empty()) return true;
  if (m_stock[0].empty() || m_pieces[0].empty()) return false;
  return m_stock[0][0] >= m_pieces[0][0];
}

bool CGeneProblem::Begin(CXStepInterface* step) {
  // Throws before anything is touched, so refused input leaves the earlier plan in place.
  cutplan::CheckBarInput(m_stock, m_pieces, m_kerf, m_tolerance);
  // The solvers work on normalised copies: the user's lists keep the order they were typed in.
  DoubleRows stockRows = m_stock, pieceRows = m_pieces;
  normalise(stockRows, pieceRows);
  ForgetChangedPlan();
  auto stockRecord = [](const std::vector<double>& row) {
    LOptimData d;
    d.length = row.size() > 0 ? row[0] : 0;
    d.count = row.size() > 1 ? cutplan::TruncateCount(row[1]) : 0;
    d.price = row.size() > 2 ? row[2] : 0;
    return d;
  };
  auto run = [&](auto& solver, const auto& stock) {
    solver.Setup(stock, m_kerf, pieceRows, m_passes, m_tolerance);
    cutplan::Checkpoint(step);
    solver.Run(step);
    // A second run on unchanged data still holds its former plan, because ForgetChangedPlan did
    // nothing.
    m_plan.clear();
    cutplan::Checkpoint(step);
    solver.WriteResult(m_plan);
    m_uncut = solver.Uncut();
  };
  // An empty stock list takes the other branch, with no types. The time limit goes to the
  // single-stock solver alone.
  if (stockRows.size() == 1) {
    cutplan::SingleStockSolver solver;
    solver.SetTimeLimitMs(m_timeLimitMs);
    run(solver, stockRecord(stockRows[0]));
  } else {
    std::vector<LOptimData> types;
    for (auto& row : stockRows) types.push_back(stockRecord(row));
    cutplan::MultiStockSolver solver;
    run(solver, types);
  }
  return true;
}

int CGeneProblem::GetResult(DoubleRows& rows, double& utilisation, double& cost) const {
  rows.clear();
  double used = 0, stock = 0;
  cost = 0;
  for (auto& plan : m_plan) {
    std::vector<double> row;
    if (!plan.empty()) row.push_back(plan[0]);
    int pieces = 0;
    // A plan row is stock length, cost, then the pieces. With kerf 5, a 6000 bar cut into 2000,
    // 2000 and 1500 uses 5500 + 2 * 5 = 5510, a utilisation of about 0.918.
    for (std::size_t i = 2; i < plan.size(); ++i) {
      row.push_back(plan[i]);
      used += plan[i];
      ++pieces;
    }
    if (pieces > 0) used += (pieces - 1) * m_kerf;
    stock += plan.empty() ? 0 : plan[0];
    cost += plan.size() > 1 ? plan[1] : 0;
    rows.push_back(std::move(row));
  }
  // An empty plan uses nothing; 0/0 would give a utilisation that is no number.
  utilisation = stock > 0 ? used / stock : 0;
  return static_cast<int>(m_plan.size());
}
