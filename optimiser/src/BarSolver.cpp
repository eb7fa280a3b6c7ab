#include "cutplan/BarSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "cutplan/PatternLp.h"
#include "cutplan/Random.h"
#include "toolbase/Debug.h"

namespace cutplan {
namespace {

int findLength(const DoubleArray& W, double v) {
  auto it = std::find(W.begin(), W.end(), v);
  return it == W.end() ? -1 : static_cast<int>(it - W.begin());
}

// Distinct lengths of a pattern in order of first appearance, with their multiplicities.
std::vector<std::pair<double, int>> groupPattern(const DoubleArray& pattern) {
  std::vector<std::pair<double, int>> groups;
  for (double v : pattern) {
    auto it = std::find_if(groups.begin(), groups.end(), [v](auto& g) { return g.first == v; });
    if (it == groups.end()) groups.push_back({v, 1});
    else ++it->second;
  }
  return groups;
}

// Takes one copy of the pattern's pieces after its first out of W and C; true when a length ran
// out (the first length counts when it is gone already).
bool consumePattern(const DoubleArray& pattern, DoubleArray& W, IntArray& C) {
  bool exhausted = findLength(W, pattern[0]) < 0;
  for (std::size_t e = 1; e < pattern.size(); ++e) {
    int j = findLength(W, pattern[e]);
    if (j < 0) continue;
    if (--C[j] == 0) {
      W.erase(W.begin() + j);
      C.erase(C.begin() + j);
      exhausted = true;
    }
  }
  return exhausted;
}

// Takes m more copies of a whole pattern out of W and C.
void consumeRepeats(const std::vector<std::pair<double, int>>& groups, int m, DoubleArray& W,
                    IntArray& C) {
  std::vector<int> emptied;
  for (auto& [v, mult] : groups) {
    int j = findLength(W, v);
    if (j < 0) continue;
    C[j] -= mult * m;
    if (C[j] <= 0) emptied.push_back(j);
  }
  std::sort(emptied.begin(), emptied.end());
  for (auto it = emptied.rbegin(); it != emptied.rend(); ++it) {
    W.erase(W.begin() + *it);
    C.erase(C.begin() + *it);
  }
}

int repeatLimit(const std::vector<std::pair<double, int>>& groups, const DoubleArray& W,
                const IntArray& C, int m) {
  for (auto& [v, mult] : groups) {
    int j = findLength(W, v);
    m = j < 0 ? 0 : std::min(m, C[j] / mult);
  }
  return m;
}

void preparePieces(const DoubleRows& rows, DoubleArray& lengths, IntArray& counts) {
  lengths.clear();
  counts.clear();
  for (auto& row : rows) {
    if (row.size() < 2) continue;
    int n = TruncateCount(row[1]);
    // A row without pieces has nothing to cut; left in, it would end every pass at its length.
    if (n <= 0) continue;
    lengths.push_back(row[0]);
    counts.push_back(n);
  }
}

DoubleRows toRows(const DoubleArray& W, const IntArray& C) {
  DoubleRows rows;
  for (std::size_t i = 0; i < W.size(); ++i)
    if (C[i] > 0) rows.push_back({W[i], static_cast<double>(C[i])});
  return rows;
}

double uncutLength(const DoubleArray& W, const IntArray& C) {
  double total = 0;
  for (std::size_t i = 0; i < W.size(); ++i) total += W[i] * std::max(C[i], 0);
  return total;
}

// (score, index) pairs sorted highest score first; equal scores keep their order. With |top|
// only that many come first in that order (a search may hold millions of patterns, of which a
// choice reads a few).
std::vector<ElementData> rankPatterns(const DoubleRows& patterns, const std::vector<double>& scores,
                                      std::size_t top = std::numeric_limits<std::size_t>::max()) {
  std::vector<ElementData> ranking;
  ranking.reserve(patterns.size());
  for (std::size_t i = 0; i < patterns.size(); ++i)
    ranking.push_back({scores[i], static_cast<int>(i)});
  const auto before = [](const ElementData& a, const ElementData& b) {
    return a.value > b.value || (a.value == b.value && a.index < b.index);
  };
  if (top < ranking.size()) {
    std::partial_sort(ranking.begin(), ranking.begin() + static_cast<std::ptrdiff_t>(top), ranking.end(), before);
    ranking.resize(top);
  } else {
    std::sort(ranking.begin(), ranking.end(), before);
  }
  return ranking;
}

// Whether the pattern could be cut once more in full from what W and C still hold.
bool canCutOnceMore(const DoubleArray& p, const DoubleArray& lengths, const IntArray& counts) {
  for (std::size_t a = 0; a < p.size();) {
    std::size_t b = a;
    while (b < p.size() && p[b] == p[a]) ++b;
    int j = findLength(lengths, p[a]);
    if (j < 0 || counts[j] < static_cast<int>(b - a)) return false;
    a = b;
  }
  return true;
}

// One step down the pattern enumeration: candidate i is added to the pattern; the candidates
// left are those from i on that still fit the remaining length, which is returned.
double childNode(double x, const DoubleArray& H, const IntArray& HC, const DoubleArray& cur,
                 std::size_t i, double kerf, double tolerance, DoubleArray& c, DoubleArray& H2,
                 IntArray& C2) {
  c = cur;
  c.push_back(H[i]);
  H2.assign(H.begin() + i, H.end());
  C2.assign(HC.begin() + i, HC.end());
  --C2[0];
  double x2 = x - kerf - H[i];
  std::size_t drop = C2[0] <= 0 ? 1 : 0;
  while (drop < H2.size() && x2 - kerf + tolerance < H2[drop]) ++drop;
  H2.erase(H2.begin(), H2.begin() + drop);
  C2.erase(C2.begin(), C2.begin() + drop);
  return x2;
}

}  // namespace

int TruncateCount(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

double ShortestPiecePenalty(const DoubleArray& pattern, double stockLength, double shortest) {
  int s = static_cast<int>(std::count(pattern.begin(), pattern.end(), shortest));
  if (s < 3) return 0;
  return (!pattern.empty() && pattern[0] > stockLength * 0.5) ? -6.0 * s : -3.0 * s;
}

double PatternScore(const DoubleArray& pattern, const PatternContext& ctx) {
  double used = -ctx.kerf;
  for (double e : pattern) used += e + ctx.kerf;
  used = std::min(used, ctx.stockLength);
  return used + ShortestPiecePenalty(pattern, ctx.stockLength, ctx.shortest);
}

int ChoosePattern(const DoubleRows& patterns, const PatternContext& ctx) {
  int n = static_cast<int>(patterns.size());
  if (n <= 1) return 0;
  std::vector<double> scores;
  scores.reserve(patterns.size());
  for (auto& p : patterns) scores.push_back(PatternScore(p, ctx));
  // The choice reads the seven best at most: k below never passes 6, and in the narrow phase
  // the walk counts at most 3.
  const int top = std::min(n, 7);
  auto ranking = rankPatterns(patterns, scores, static_cast<std::size_t>(top));
  int k = 0;
  if (ctx.wideChoice) {
    k = std::min(n - 1, 6);
  } else {
    for (int q = 0; q < top; ++q) {
      if (ranking[q].value < ctx.stockLength - 90) break;
      if (q >= 1 && ranking[q].value < ctx.stockLength - 30) break;
      ++k;
    }
    k = std::min(k, 3);
  }
  int count = std::min(k + 1, n);
  std::vector<double> weights;
  for (int q = 0; q < count; ++q) weights.push_back(count - q);
  unsigned rank = WeightedRoulette(weights.data(), count, 1, count).Pick();
  return ranking[rank].index;
}

bool FilterCarriedPatterns(DoubleRows& patterns, const DoubleArray& lengths, const IntArray& counts) {
  patterns.erase(std::remove_if(patterns.begin(), patterns.end(),
                                [&](const DoubleArray& p) { return !canCutOnceMore(p, lengths, counts); }),
                 patterns.end());
  return !patterns.empty();
}

void SortPiecesByLength(DoubleArray& lengths, IntArray& counts) {
  std::vector<ElementData> list;
  for (std::size_t i = 0; i < lengths.size(); ++i) list.push_back({lengths[i], counts[i]});
  std::stable_sort(list.begin(), list.end(),
                   [](const ElementData& a, const ElementData& b) { return a.value < b.value; });
  std::reverse(list.begin(), list.end());
  for (std::size_t i = 0; i < list.size(); ++i) {
    lengths[i] = list[i].value;
    counts[i] = list[i].index;
  }
}

double PatternRest(double stockLength, const DoubleArray& pieces, double kerf) {
  double used = 0;
  for (double p : pieces) used += p;
  if (!pieces.empty()) used += (pieces.size() - 1) * kerf;
  const double rest = stockLength - used;
  if (rest < 0) return rest;
  return rest <= kerf ? 0 : rest - kerf;
}

DoubleRows MissingPieces(const DoubleRows& pieceRows, const DoubleRows& planRows, bool withCost) {
  std::map<double, long long> need;
  for (auto& row : pieceRows)
    if (row.size() >= 2 && row[1] > 0) need[row[0]] += static_cast<long long>(row[1]);
  for (auto& row : planRows)
    for (std::size_t i = withCost ? 2 : 1; i < row.size(); ++i) {
      auto it = need.find(row[i]);
      if (it != need.end()) --it->second;
    }
  DoubleRows missing;
  for (auto it = need.rbegin(); it != need.rend(); ++it)
    if (it->second > 0) missing.push_back({it->first, static_cast<double>(it->second)});
  return missing;
}

// ---------------------------------------------------------------------------------------------

void SingleStockSolver::Setup(const LOptimData& stock, double kerf, const DoubleRows& pieceRows,
                              int passes, double tolerance) {
  m_stock = stock;
  m_kerf = kerf;
  m_tolerance = tolerance;
  m_passes = passes;
  preparePieces(pieceRows, m_lengths, m_counts);
}

namespace {
// The search's share of a run's time: a search that has not finished by then is one whose
// enumeration grows beyond what a few more seconds would finish, while the fallback plans such a
// job at the same bars in well under a second. So the search has at most a quarter of the time a
// job should plan in, and the fallback the rest of that (within the run's limit, when lower).
std::uint32_t planWithin(std::uint32_t limitMs) { return std::min(limitMs, SingleStockSolver::kPlanWithinMs); }
std::uint32_t searchShare(std::uint32_t limitMs) { return std::min(limitMs - limitMs / 4, planWithin(limitMs) / 4); }
}  // namespace

void SingleStockSolver::CheckTime() {
  if (--m_nodesToClockRead > 0) return;
  m_nodesToClockRead = m_nodesPerClockRead;
  if (static_cast<std::uint32_t>(GetClock().ThreadCpuMs() - m_start) >= searchShare(m_limitMs)) throw SearchTimedOut();
}

void SingleStockSolver::Enumerate(double x, const DoubleArray& H, const IntArray& HC,
                                  const DoubleArray& cur, std::uint32_t t0, DoubleRows& out) {
  if (x <= 0 || H.empty() || x - m_kerf + m_tolerance < H.back()) {
    out.push_back(cur);
    return;
  }
  for (std::size_t i = 0; i < H.size(); ++i) {
    Checkpoint(m_step);
    DoubleArray c, H2;
    IntArray C2;
    double x2 = childNode(x, H, HC, cur, i, m_kerf, m_tolerance, c, H2, C2);
    if (--m_nodesToClockRead <= 0) {
      m_nodesToClockRead = m_nodesPerClockRead;
      if (static_cast<std::uint32_t>(GetClock().ThreadCpuMs() - t0) >= searchShare(m_limitMs)) throw SearchTimedOut();
    }
    Enumerate(x2, H2, C2, c, t0, out);
  }
}

void SingleStockSolver::BarStep(double remaining, DoubleArray& W, IntArray& C,
                                const DoubleArray& cur, DoubleRows& P, DoubleRows& Q) {
  std::size_t i = 0;
  while (i < W.size() && !Fits(W[i], remaining)) ++i;
  DoubleArray H(W.begin() + i, W.end());
  IntArray HC(C.begin() + i, C.end());
  Checkpoint(m_step);
  // The carried patterns that can be cut once more; a search may carry millions of them, so the
  // time is watched while they are sorted out.
  DoubleRows G;
  for (const DoubleArray& p : Q) {
    CheckTime();
    if (canCutOnceMore(p, W, C)) G.push_back(p);
  }
  Checkpoint(m_step);
  if (Q.empty() || G.empty()) {
    DoubleRows T;
    Enumerate(remaining, H, HC, cur, m_start, T);
    if (Q.empty()) Q = T;
    G = std::move(T);
  }
  Checkpoint(m_step);
  const DoubleArray pattern = G[ChoosePattern(G, Context())];
  P.push_back(pattern);
  bool exhausted = consumePattern(pattern, W, C);
  Checkpoint(m_step);
  if (exhausted) return;
  auto groups = groupPattern(pattern);
  int m = repeatLimit(groups, W, C, 100000000);
  // Limited stock: never plan more bars than there are.
  if (m_stock.count >= 0) m = std::min(m, m_stock.count - static_cast<int>(P.size()));
  Checkpoint(m_step);
  if (m > 0) {
    P.insert(P.end(), m, pattern);
    consumeRepeats(groups, m, W, C);
    Checkpoint(m_step);
  }
}

bool SingleStockSolver::Offer(DoubleRows plan, DoubleRows uncut, Source source) {
  double left = 0;
  for (auto& row : uncut) left += row[0] * std::max(row[1], 0.0);
  if (!(left < m_bestUncut || (left == m_bestUncut && plan.size() < m_best.size()))) return false;
  m_bestUncut = left;
  m_best = std::move(plan);
  m_uncut = std::move(uncut);
  m_source = source;
  return true;
}

void SingleStockSolver::DoLineOptim(CXStepInterface* step) {
  m_wide = true;
  bool narrowed = false;
  for (int r = 1; r <= m_passes; ++r) {
    if (!narrowed && r >= m_passes / 10) {
      m_wide = false;
      narrowed = true;
    }
    DoubleArray W = m_lengths;
    IntArray C = m_counts;
    DoubleRows P, Q;
    while (!W.empty() && C[0] > 0 &&
           (m_stock.count < 0 || static_cast<int>(P.size()) < m_stock.count)) {
      Checkpoint(step);
      CheckTime();
      double first = W[0];
      double remaining = m_stock.length - first;
      DoubleArray cur{first};
      if (--C[0] == 0) {
        W.erase(W.begin());
        C.erase(C.begin());
      }
      // The trace of every bar begun, as the solver has always written it (with LUMORA_DEBUG_LOG).
      QZUtil::Debug::log("OK2", 1, "DoLineOptim", 373);
      BarStep(remaining, W, C, cur, P, Q);
      if (!Q.empty() && !W.empty() && Q[0][0] != W[0]) Q.clear();
    }
    // A pass that leaves fewer pieces uncut (only possible with limited stock) always wins;
    // otherwise the fewer bars, the earlier pass on a tie.
    Offer(std::move(P), toRows(W, C), Source::Search);
    ++m_passesDone;
    if (step) step->Step();
    // No later pass can take fewer bars than the bound: the progress runs to its end at once.
    if (AtLowerBound()) {
      for (; m_passesDone < m_passes; ++m_passesDone)
        if (step) step->Step();
      return;
    }
  }
}

namespace {
// Stop requests pass through; progress steps only up to a count, so that a fallback's passes
// do not run the progress beyond the passes the run announced.
class BoundedSteps : public CXStepInterface {
 public:
  BoundedSteps(CXStepInterface* inner, int steps) : inner_(inner), left_(steps) {}
  int Step() override { return inner_ && left_-- > 0 ? inner_->Step() : 0; }
  void SetCancel(int cancel) override {
    if (inner_) inner_->SetCancel(cancel);
  }
  int IsCancelled() override { return inner_ ? inner_->IsCancelled() : 0; }

 private:
  CXStepInterface* inner_;
  int left_;
};
}  // namespace

// What a user was told to do when the search took too long: the stock row given twice, which
// the several-stock solver takes, its enumeration bounded by a pattern count. A limited count
// is shared between the two rows, so the job has no more bars than before.
void SingleStockSolver::SeveralStockFallback(CXStepInterface* step) {
  std::vector<LOptimData> types{m_stock, m_stock};
  if (m_stock.count >= 0) {
    types[0].count = m_stock.count - m_stock.count / 2;
    types[1].count = m_stock.count / 2;
  }
  MultiStockSolver solver;
  solver.Setup(types, m_kerf, toRows(m_lengths, m_counts), m_passes, m_tolerance);
  solver.SetPassDeadline(m_start, planWithin(m_limitMs));
  BoundedSteps steps(step, m_passes - m_passesDone);
  solver.Run(&steps);
  DoubleRows plan = solver.BestPlan();
  Offer(std::move(plan), solver.Uncut(), Source::SeveralStock);
}

void SingleStockSolver::Run(CXStepInterface* step) {
  m_step = step;
  SortPiecesByLength(m_lengths, m_counts);
  m_shortest = m_lengths.empty() ? 0 : m_lengths.back();
  m_best.clear();
  m_uncut = toRows(m_lengths, m_counts);
  m_bestUncut = std::numeric_limits<double>::infinity();
  m_source = Source::Search;
  m_timedOut = false;
  m_start = GetClock().ThreadCpuMs();
  m_nodesToClockRead = m_nodesPerClockRead;
  StartRunDraws(static_cast<int>(GetClock().Seconds()));
  // No passes asked for: no plan.
  if (m_passes <= 0) return;
  m_passesDone = 0;
  m_lowerBound = MaterialBound(m_lengths, m_counts, m_stock.length, m_kerf, m_tolerance);
  try {
    DoLineOptim(step);
  } catch (const SearchTimedOut&) {
    m_timedOut = true;
  }
  if (!AtLowerBound()) PatternLpStep(step);
  if (m_timedOut && !AtLowerBound()) SeveralStockFallback(step);
  DoubleRows uncut;
  DoubleRows floor = FirstFitDecreasing(m_lengths, m_counts, m_stock.length, m_stock.count, m_kerf, m_tolerance, uncut);
  Offer(std::move(floor), std::move(uncut), Source::FirstFitDecreasing);
}

bool SingleStockSolver::AtLowerBound() const {
  return m_bestUncut == 0 && !m_best.empty() && static_cast<int>(m_best.size()) <= m_lowerBound;
}

// The plan of the cutting-pattern programme, in what is left of the time a job plans in. With
// limited stock the bars that hold most are kept, the pieces of the others stay uncut.
void SingleStockSolver::PatternLpStep(CXStepInterface* step) {
  const std::uint32_t within = planWithin(m_limitMs);
  PatternLpPlan lp = PlanFromPatternLp(m_lengths, m_counts, m_stock.length, m_kerf, m_tolerance,
                                       m_bestUncut == 0 ? m_best : DoubleRows{}, m_start, within, step);
  if (lp.boundProven) m_lowerBound = std::max(m_lowerBound, lp.lowerBound);
  DoubleRows uncut;
  if (m_stock.count >= 0 && static_cast<int>(lp.bars.size()) > m_stock.count) {
    std::vector<std::pair<double, std::size_t>> used;
    for (std::size_t b = 0; b < lp.bars.size(); ++b) {
      double length = 0;
      for (double p : lp.bars[b]) length += p;
      used.push_back({length, b});
    }
    std::stable_sort(used.begin(), used.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<bool> kept(lp.bars.size(), false);
    for (int b = 0; b < m_stock.count; ++b) kept[used[static_cast<std::size_t>(b)].second] = true;
    DoubleRows bars;
    std::map<double, int, std::greater<>> left;
    for (std::size_t b = 0; b < lp.bars.size(); ++b) {
      if (kept[b]) bars.push_back(std::move(lp.bars[b]));
      else
        for (double p : lp.bars[b]) ++left[p];
    }
    lp.bars = std::move(bars);
    for (auto [length, count] : left) uncut.push_back({length, static_cast<double>(count)});
  }
  Offer(std::move(lp.bars), std::move(uncut), Source::PatternLp);
}

DoubleRows FirstFitDecreasing(const DoubleArray& lengths, const IntArray& counts, double stockLength,
                              int stockCount, double kerf, double tolerance, DoubleRows& uncut) {
  std::vector<std::pair<double, int>> pieces;
  for (std::size_t i = 0; i < lengths.size() && i < counts.size(); ++i)
    if (counts[i] > 0) pieces.push_back({lengths[i], counts[i]});
  std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  DoubleRows bars;
  std::vector<double> rest;  // what each bar has left after its last piece
  std::size_t open = 0;      // bars before it take no piece any more
  uncut.clear();
  const double shortest = pieces.empty() ? 0 : pieces.back().first;
  const auto fits = [&](double piece, double remaining) { return piece <= remaining - kerf + tolerance; };
  for (const auto& [length, count] : pieces) {
    int left = 0;
    for (int k = 0; k < count; ++k) {
      while (open < bars.size() && !fits(shortest, rest[open])) ++open;
      std::size_t b = open;
      while (b < bars.size() && !fits(length, rest[b])) ++b;
      if (b < bars.size()) {
        bars[b].push_back(length);
        rest[b] -= kerf + length;
      } else if (stockCount < 0 || static_cast<int>(bars.size()) < stockCount) {
        bars.push_back({length});
        rest.push_back(stockLength - length);
      } else {
        ++left;
      }
    }
    if (left > 0) uncut.push_back({length, static_cast<double>(left)});
  }
  return bars;
}

void SingleStockSolver::WriteResult(DoubleRows& planRows) const {
  planRows.clear();
  for (auto& pattern : m_best) {
    DoubleArray row{m_stock.length, m_stock.length * m_stock.price * 0.001};
    row.insert(row.end(), pattern.begin(), pattern.end());
    planRows.push_back(std::move(row));
  }
}

// ---------------------------------------------------------------------------------------------

int MultiStockSolver::PatternCap(int ratio) {
  static const int caps[] = {90, 40, 18, 11, 8, 6, 5, 4, 3};
  if (ratio >= 10) return 20;
  if (ratio < 1) return caps[0];
  return caps[ratio - 1];
}

bool MultiStockSolver::IsBetterStock(const LOptimData& a, double scoreA, const LOptimData& b,
                                     double scoreB) {
  if (a.price + b.price > 0)
    return b.length * b.price / scoreB * 0.001 < a.length * a.price / scoreA * 0.001;
  return (b.length - scoreB) / b.length < (a.length - scoreA) / a.length;
}

void MultiStockSolver::Setup(const std::vector<LOptimData>& stock, double kerf,
                             const DoubleRows& pieceRows, int passes, double tolerance) {
  m_kerf = kerf;
  m_tolerance = tolerance;
  m_passes = passes;
  preparePieces(pieceRows, m_lengths, m_counts);
  // A type without bars is left out: offered anyway, its count would turn negative, which
  // reads as an unlimited supply.
  m_types.clear();
  for (auto& t : stock)
    if (t.count != 0) m_types.push_back(t);
  std::stable_sort(m_types.begin(), m_types.end(),
                   [](const LOptimData& a, const LOptimData& b) { return a.length > b.length; });
  m_initial = m_types;
  m_current = m_types.empty() ? LOptimData{} : m_types[0];
  m_fewTypes = m_lengths.size() < 10;
}

void MultiStockSolver::Enumerate(double x, const DoubleArray& H, const IntArray& HC,
                                 const DoubleArray& cur, DoubleRows& out) {
  if (x <= 0 || H.empty() || x - m_kerf + m_tolerance < H.back()) {
    out.push_back(cur);
    return;
  }
  if (static_cast<int>(out.size()) > m_cap) return;
  for (std::size_t i = 0; i < H.size(); ++i) {
    Checkpoint(m_step);
    DoubleArray c, H2;
    IntArray C2;
    double x2 = childNode(x, H, HC, cur, i, m_kerf, m_tolerance, c, H2, C2);
    Checkpoint(m_step);
    Enumerate(x2, H2, C2, c, out);
  }
}

DoubleRows MultiStockSolver::TypeCandidates(double x, const DoubleArray& W, const IntArray& C,
                                            DoubleRows& carried, const DoubleArray& cur) {
  std::size_t i = 0;
  while (i < W.size() && !Fits(W[i], x)) ++i;
  DoubleArray H(W.begin() + i, W.end());
  IntArray HC(C.begin() + i, C.end());
  DoubleRows G = carried;
  Checkpoint(m_step);
  FilterCarriedPatterns(G, W, C);
  if (carried.empty() || G.empty()) {
    DoubleRows T;
    Enumerate(x, H, HC, cur, T);
    if (carried.empty()) carried.insert(carried.end(), T.begin(), T.end());
    G.insert(G.end(), T.begin(), T.end());
  }
  return G;
}

std::pair<int, int> MultiStockSolver::ChooseStockAndPattern(const std::vector<DoubleRows>& E) {
  if (E.size() == 1) {
    m_current = m_types[0];
    return {0, ChoosePattern(E[0], {m_current.length, m_kerf, m_shortest, m_fewTypes})};
  }
  int chosen = 0;
  std::vector<ElementData> chosenRanking;
  for (std::size_t i = 0; i < E.size() && i < m_types.size(); ++i) {
    m_current = m_types[i];
    std::vector<double> scores;
    for (auto& p : E[i]) {
      double sum = 0;
      for (double e : p) sum += e;
      scores.push_back(sum + ShortestPiecePenalty(p, m_current.length, m_shortest));
    }
    auto ranking = rankPatterns(E[i], scores);
    if (i == 0) {
      chosenRanking = std::move(ranking);
    } else if (IsBetterStock(m_types[chosen], chosenRanking[0].value, m_types[i], ranking[0].value)) {
      double u = Ran2Next();
      if (static_cast<int>(u * 10) + 1 < 9) {
        chosen = static_cast<int>(i);
        chosenRanking = std::move(ranking);
      }
    }
  }
  return {chosen, chosenRanking[0].index};
}

void MultiStockSolver::BarStep(const DoubleArray& rem, DoubleArray& W, IntArray& C,
                               const DoubleArray& cur, DoubleRows& P, std::vector<DoubleRows>& S,
                               std::vector<LOptimData>& U) {
  std::vector<DoubleRows> E;
  for (std::size_t i = 0; i < rem.size(); ++i) {
    Checkpoint(m_step);
    E.push_back(TypeCandidates(rem[i], W, C, S[i], cur));
  }
  auto [t, k] = ChooseStockAndPattern(E);
  Checkpoint(m_step);
  const DoubleArray pattern = E[t][k];
  U.push_back(m_types[t]);
  m_types[t].count -= 1;
  P.push_back(pattern);
  bool exhausted = consumePattern(pattern, W, C);
  Checkpoint(m_step);
  int h = m_types[t].count;
  if (h == 0 || exhausted) return;
  int m = h < 0 ? 1410065408 : h;
  auto groups = groupPattern(pattern);
  Checkpoint(m_step);
  m = repeatLimit(groups, W, C, m);
  if (m > 0 && m_fewTypes) {
    std::vector<double> weights;
    for (int o = 1; o <= m; ++o) weights.push_back(static_cast<double>(o) * o);
    m = static_cast<int>(WeightedRoulette(weights.data(), m, 1, static_cast<double>(m) * m).Pick()) + 1;
  }
  Checkpoint(m_step);
  if (m > 0) {
    P.insert(P.end(), m, pattern);
    U.insert(U.end(), m, m_types[t]);
    m_types[t].count -= m;
    consumeRepeats(groups, m, W, C);
  }
}

void MultiStockSolver::Run(CXStepInterface* step) {
  m_step = step;
  SortPiecesByLength(m_lengths, m_counts);
  m_shortest = m_lengths.empty() ? 0 : m_lengths.back();
  m_best.clear();
  m_bestUsage.clear();
  m_uncut = toRows(m_lengths, m_counts);
  double bestCost = 1e10;
  double bestUncut = std::numeric_limits<double>::infinity();
  StartRunDraws(static_cast<int>(GetClock().Seconds()));
  std::uint32_t longestPass = 0, passStart = m_hasDeadline ? GetClock().ThreadCpuMs() : 0;
  for (int pass = 1; pass <= m_passes; ++pass) {
    Checkpoint(step);
    if (m_hasDeadline && pass > 1) {
      // No pass is begun that would end beyond the deadline were it a quarter longer than the
      // longest before it (passes differ by their draws), and a fiftieth of the limit is kept for
      // what the run does after its passes.
      const std::uint32_t now = GetClock().ThreadCpuMs();
      longestPass = std::max(longestPass, static_cast<std::uint32_t>(now - passStart));
      passStart = now;
      const std::uint32_t margin = longestPass / 4 + m_deadlineMs / 50;
      if (static_cast<std::uint32_t>(now - m_deadlineStart) + longestPass + margin >= m_deadlineMs) break;
    }
    m_types = m_initial;
    DoubleArray W = m_lengths;
    IntArray C = m_counts;
    DoubleRows P;
    std::vector<LOptimData> U;
    std::vector<DoubleRows> S(m_types.size());
    while (!W.empty() && C[0] > 0) {
      Checkpoint(step);
      double first = W[0];
      // Out of stock, or no type left that is long enough: the rest stays uncut.
      if (m_types.empty() || m_types[0].length < first) break;
      m_cap = PatternCap(static_cast<int>(m_types[0].length / first));
      DoubleArray rem;
      for (auto& type : m_types) {
        if (type.length - first < 0) break;
        rem.push_back(type.length - first);
      }
      DoubleArray cur{first};
      if (--C[0] == 0) {
        W.erase(W.begin());
        C.erase(C.begin());
      }
      BarStep(rem, W, C, cur, P, S, U);
      Checkpoint(step);
      for (std::size_t j = 0; j < m_types.size();) {
        if (m_types[j].count == 0) {
          m_types.erase(m_types.begin() + j);
          S.erase(S.begin() + j);
          continue;
        }
        if (!S[j].empty() && !W.empty() && S[j][0][0] != W[0]) S[j].clear();
        ++j;
      }
    }
    double cost = 0;
    for (auto& u : U) cost += u.price * u.length * 0.001;
    double left = uncutLength(W, C);
    if (left < bestUncut || (left == bestUncut && cost < bestCost)) {
      bestUncut = left;
      bestCost = cost;
      m_best = P;
      m_bestUsage = U;
      m_uncut = toRows(W, C);
    }
    if (step) step->Step();
  }
}

void MultiStockSolver::WriteResult(DoubleRows& planRows) const {
  planRows.clear();
  for (std::size_t i = 0; i < m_best.size(); ++i) {
    const LOptimData& type = m_bestUsage[i];
    DoubleArray row{type.length, type.length * type.price * 0.001};
    row.insert(row.end(), m_best[i].begin(), m_best[i].end());
    planRows.push_back(std::move(row));
  }
}

}  // namespace cutplan
