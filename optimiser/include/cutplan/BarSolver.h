#pragma once
// The two bar solvers: randomised greedy passes over enumerated cutting patterns. One stock
// length (SingleStockSolver) or several stock types with prices and counts (MultiStockSolver).
#include <cstdint>
#include <vector>

#include "cutplan/Environment.h"

namespace cutplan {
using DoubleArray = std::vector<double>;
using IntArray = std::vector<int>;
using DoubleRows = std::vector<std::vector<double>>;
}  // namespace cutplan

// A score or length paired with a position.
struct ElementData {
  double value = 0;
  int index = 0;
};

// A stock type: bar length, price per metre and bars available (negative: unlimited).
struct LOptimData {
  double length = 0;
  double price = 1.0;
  int count = 0;
};

namespace cutplan {

// What ChoosePattern needs of the calling solver.
struct PatternContext {
  double stockLength = 0;
  double kerf = 0;
  double shortest = 0;
  bool wideChoice = false;
};

// A count stored as a double, truncated toward zero; values outside the int range (or not a
// number, from a damaged file) are clamped rather than converted undefined.
int TruncateCount(double value);

// Penalty for spending three or more of the shortest pieces in one bar.
double ShortestPiecePenalty(const DoubleArray& pattern, double stockLength, double shortest);
// Score of a pattern as ChoosePattern ranks it: used length (kerfs included, capped at the
// stock length) plus the shortest-piece penalty.
double PatternScore(const DoubleArray& pattern, const PatternContext& ctx);
// Index of the pattern chosen at random among the best-scoring ones.
int ChoosePattern(const DoubleRows& patterns, const PatternContext& ctx);
// Keeps the carried patterns that could be cut once more in full; true when any remain.
bool FilterCarriedPatterns(DoubleRows& patterns, const DoubleArray& lengths, const IntArray& counts);
// Sorts lengths and counts together, longest first.
void SortPiecesByLength(DoubleArray& lengths, IntArray& counts);
// What is left of a bar of the stock length once the pieces are cut from it with the kerf
// between them: the offcut after the last cut (0 when less than a kerf remains, since that cut
// takes it), or, when the pieces need more than the bar (which the tolerance allows), the
// shortfall as a negative length.
double PatternRest(double stockLength, const DoubleArray& pieces, double kerf);
// Rows of [length, count] of the pieces that the plan rows ([stock, cost, pieces...] when
// withCost, else [stock, pieces...]) do not contain.
DoubleRows MissingPieces(const DoubleRows& pieceRows, const DoubleRows& planRows, bool withCost);

class SingleStockSolver {
 public:
  void Setup(const LOptimData& stock, double kerf, const DoubleRows& pieceRows, int passes,
             double tolerance);
  // Always ends with a plan. The search has a share of the time a job should plan in (the solver
  // thread's CPU time), and ends once a pass takes no more bars than the material needs. Where
  // its best plan takes more, the cutting-pattern programme plans the job (PatternLp.h) in what
  // is left of that time; where the search ran out of its share and neither reached a bound, the
  // several-stock solver takes the job with the stock row given twice in the rest of the time.
  // The best plan of them all is kept (the passes the search finished count). First-fit
  // decreasing is the floor: no plan is worse than it.
  void Run(CXStepInterface* step);
  // Plan rows [stock length, bar cost, pieces...] of the best pass.
  void WriteResult(DoubleRows& planRows) const;
  const DoubleRows& BestPlan() const { return m_best; }
  // Pieces that the best pass could not cut because the stock ran out, as [length, count].
  const DoubleRows& Uncut() const { return m_uncut; }

  // The CPU time a whole run may take, fallback included.
  static constexpr std::uint32_t kTimeLimitMs = 10000;
  // The time a job whose search outgrows its share plans in, within a second with what follows the
  // passes: the search has a quarter of it, the several-stock fallback what is left (both within
  // the limit above).
  static constexpr std::uint32_t kPlanWithinMs = 900;
  void SetTimeLimitMs(std::uint32_t ms) { m_limitMs = ms; }
  // How the last run's plan came about.
  enum class Source { Search, PatternLp, SeveralStock, FirstFitDecreasing };
  Source PlanSource() const { return m_source; }
  // Whether the last run's search ran out of its time.
  bool SearchRanOutOfTime() const { return m_timedOut; }
  // No plan of the last run's job has fewer bars: the material's bound, or the cutting-pattern
  // programme's where it was proven.
  int LowerBound() const { return m_lowerBound; }

  // The maximal patterns that extend cur within the remaining length x (exposed for tests).
  // Throws SearchTimedOut once the run begun at the thread CPU time t0 has spent the search's
  // share of the time limit.
  void Enumerate(double x, const DoubleArray& H, const IntArray& HC, const DoubleArray& cur,
                 std::uint32_t t0, DoubleRows& out);
  // The search reads the CPU clock once per this many nodes: a reading is a system call, dearer
  // than a node, while a few hundred nodes take well under a millisecond, so the limit is kept
  // to the millisecond.
  static constexpr int kNodesPerClockRead = 256;
  void SetNodesPerClockRead(int nodes) { m_nodesPerClockRead = nodes > 0 ? nodes : 1; }
  PatternContext Context() const { return {m_stock.length, m_kerf, m_shortest, m_wide}; }

 private:
  bool Fits(double piece, double remaining) const { return piece <= remaining - m_kerf + m_tolerance; }
  void BarStep(double remaining, DoubleArray& W, IntArray& C, const DoubleArray& cur, DoubleRows& P,
               DoubleRows& Q);
  void DoLineOptim(CXStepInterface* step);
  void CheckTime();
  // Keeps the plan when it leaves less uncut than the best so far, or as much with fewer bars.
  bool Offer(DoubleRows plan, DoubleRows uncut, Source source);
  void SeveralStockFallback(CXStepInterface* step);
  void PatternLpStep(CXStepInterface* step);
  // Whether the best plan cuts every piece on as few bars as any plan can.
  bool AtLowerBound() const;

  LOptimData m_stock;
  double m_kerf = 0, m_tolerance = 0, m_shortest = 0;
  int m_passes = 0;
  bool m_wide = true;
  int m_nodesPerClockRead = kNodesPerClockRead;
  int m_nodesToClockRead = 0;
  std::uint32_t m_limitMs = kTimeLimitMs;
  std::uint32_t m_start = 0;
  bool m_timedOut = false;
  int m_passesDone = 0;
  int m_lowerBound = 0;
  Source m_source = Source::Search;
  DoubleArray m_lengths;
  IntArray m_counts;
  DoubleRows m_best, m_uncut;
  double m_bestUncut = 0;
  CXStepInterface* m_step = nullptr;
};

// First-fit decreasing on bars of one stock length (count bars at most, negative: unlimited):
// every piece, longest first, goes into the first bar it fits, with the solvers' fit rule.
// Returns the patterns, one per bar; what no bar could take goes to uncut as [length, count].
DoubleRows FirstFitDecreasing(const DoubleArray& lengths, const IntArray& counts, double stockLength,
                              int stockCount, double kerf, double tolerance, DoubleRows& uncut);

class MultiStockSolver {
 public:
  void Setup(const std::vector<LOptimData>& stock, double kerf, const DoubleRows& pieceRows,
             int passes, double tolerance);
  void Run(CXStepInterface* step);
  void WriteResult(DoubleRows& planRows) const;
  const DoubleRows& BestPlan() const { return m_best; }
  const std::vector<LOptimData>& BestUsage() const { return m_bestUsage; }
  const DoubleRows& Uncut() const { return m_uncut; }

  static int PatternCap(int ratio);
  // b better than a: lower price per length used, or with no prices, less waste.
  static bool IsBetterStock(const LOptimData& a, double scoreA, const LOptimData& b, double scoreB);
  // Chooses a stock type (index into the working types) and a pattern of its candidate list.
  std::pair<int, int> ChooseStockAndPattern(const std::vector<DoubleRows>& E);
  void SetWorkingTypes(std::vector<LOptimData> types) { m_types = std::move(types); }
  // Begins no pass after the first that would end, were it a quarter longer than the longest
  // before it, beyond start + limit less a fiftieth on the thread's CPU clock.
  void SetPassDeadline(std::uint32_t startMs, std::uint32_t limitMs) {
    m_deadlineStart = startMs;
    m_deadlineMs = limitMs;
    m_hasDeadline = true;
  }

 private:
  bool Fits(double piece, double remaining) const { return piece <= remaining - m_kerf + m_tolerance; }
  void Enumerate(double x, const DoubleArray& H, const IntArray& HC, const DoubleArray& cur,
                 DoubleRows& out);
  DoubleRows TypeCandidates(double x, const DoubleArray& W, const IntArray& C, DoubleRows& carried,
                            const DoubleArray& cur);
  void BarStep(const DoubleArray& rem, DoubleArray& W, IntArray& C, const DoubleArray& cur,
               DoubleRows& P, std::vector<DoubleRows>& S, std::vector<LOptimData>& U);

  double m_kerf = 0, m_tolerance = 0, m_shortest = 0;
  int m_passes = 0;
  int m_cap = 20;
  bool m_fewTypes = false;
  bool m_hasDeadline = false;
  std::uint32_t m_deadlineStart = 0, m_deadlineMs = 0;
  LOptimData m_current;
  DoubleArray m_lengths;
  IntArray m_counts;
  std::vector<LOptimData> m_types, m_initial;
  DoubleRows m_best, m_uncut;
  std::vector<LOptimData> m_bestUsage;
  CXStepInterface* m_step = nullptr;
};

}  // namespace cutplan
