#include "cutplan/PatternLp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cutplan {
namespace {

// A pattern as the programme holds it: (piece index, copies), indexes ascending.
using Pattern = std::vector<std::pair<int, int>>;

// The pricing works on whole units of a grid: a piece takes its length and a kerf, a bar its
// length, a kerf and the tolerance. Where every one of them is a whole number of the grid's unit
// (whole millimetres, halves, tenths ...) the grid is exact; otherwise weights are rounded up and
// the bar down, so that every pattern found still fits (a few that fit may be missed).
constexpr int kMaxGridUnits = 24000;

struct Grid {
  std::vector<int> weight;
  int capacity = 0;
};

Grid MakeGrid(const DoubleArray& lengths, double stockLength, double kerf, double tolerance) {
  const double bar = stockLength + kerf + tolerance;
  const auto whole = [](double v) { return std::fabs(v - std::round(v)) <= 1e-7 * std::max(1.0, std::fabs(v)); };
  Grid g;
  for (int scale : {1, 2, 4, 5, 10, 20, 50, 100, 1000}) {
    if (bar * scale > kMaxGridUnits) break;
    bool exact = whole(bar * scale);
    for (std::size_t i = 0; exact && i < lengths.size(); ++i) exact = whole((lengths[i] + kerf) * scale);
    if (!exact) continue;
    g.capacity = static_cast<int>(std::lround(bar * scale));
    for (double p : lengths) g.weight.push_back(static_cast<int>(std::lround((p + kerf) * scale)));
    return g;
  }
  const double scale = std::max(1.0, std::floor(kMaxGridUnits / bar));
  g.capacity = static_cast<int>(std::floor(bar * scale + 1e-9));
  // A piece alone always fits its bar (no piece is longer than the stock): its weight never
  // exceeds the capacity, and no other piece fits beside one that takes it all.
  for (double p : lengths)
    g.weight.push_back(std::clamp(static_cast<int>(std::ceil((p + kerf) * scale - 1e-9)), 1, g.capacity));
  return g;
}

// The pattern of greatest value at the duals y, at most ub[i] copies of piece i: a knapsack by
// dynamic programming over the grid. A piece whose copies are bounded only by the bar is one
// stage taken any number of times; one bounded by its count is split into stages of 1, 2, 4 ...
// copies taken at most once each.
class Knapsack {
 public:
  explicit Knapsack(Grid grid) : grid_(std::move(grid)) {}
  int capacity() const { return grid_.capacity; }
  int weight(int i) const { return grid_.weight[static_cast<std::size_t>(i)]; }

  // Fills the tables for the duals y and bounds ub; returns the best pattern's value.
  double Solve(const std::vector<double>& y, const std::vector<int>& ub) {
    const int cap = grid_.capacity;
    const std::size_t row = static_cast<std::size_t>(cap) + 1;
    stages_.clear();
    for (std::size_t i = 0; i < y.size(); ++i) {
      if (!(y[i] > 1e-12) || ub[i] <= 0) continue;
      const int w = grid_.weight[i], fit = cap / w;
      int k = std::min(ub[i], fit);
      if (k <= 0) continue;
      if (k == fit) {
        stages_.push_back({static_cast<int>(i), 1, w, true});
        continue;
      }
      for (int c = 1; k > 0; c *= 2) {
        const int take = std::min(c, k);
        stages_.push_back({static_cast<int>(i), take, take * w, false});
        k -= take;
      }
    }
    best_.assign(row, 0.0);
    took_.resize(stages_.size() * row);
    for (std::size_t s = 0; s < stages_.size(); ++s) {
      const Stage& st = stages_[s];
      std::uint8_t* took = took_.data() + s * row;
      std::memset(took, 0, row);
      const double v = st.copies * y[static_cast<std::size_t>(st.item)];
      double* best = best_.data();
      // A piece taken at most once reads the table as it was before its stage; one taken any
      // number of times reads what its stage made a weight before, so its stage goes by blocks
      // of its weight. Either way a block's steps are independent of one another (and vectorise).
      const int w = st.weight;
      if (st.repeat) {
        for (int from = w; from <= cap; from += w)
          Relax(best, best + from - w, took, from, std::min(cap, from + w - 1), v);
      } else {
        before_.assign(best, best + (cap - w + 1));
        Relax(best, before_.data(), took, w, cap, v);
      }
    }
    return best_[static_cast<std::size_t>(cap)];
  }
  // best[x] = max(best[x], from[x - first] + v) for x in [first, last], marking the steps taken.
  // The ranges read and written never overlap.
  static void Relax(double* best, const double* from, std::uint8_t* took, int first, int last, double v) {
    double* __restrict out = best + first;
    const double* __restrict in = from;
    std::uint8_t* __restrict mark = took + first;
    const int n = last - first + 1;
    int k = 0;
#if defined(__SSE2__)
    // Two at a time: the compiler does not vectorise the marks.
    const __m128d add = _mm_set1_pd(v);
    for (; k + 2 <= n; k += 2) {
      const __m128d b = _mm_loadu_pd(out + k), c = _mm_add_pd(_mm_loadu_pd(in + k), add);
      const int better = _mm_movemask_pd(_mm_cmpgt_pd(c, b));
      _mm_storeu_pd(out + k, _mm_max_pd(c, b));
      mark[k] = static_cast<std::uint8_t>(better & 1);
      mark[k + 1] = static_cast<std::uint8_t>(better >> 1);
    }
#endif
    for (; k < n; ++k) {
      const double b = out[k], c = in[k] + v;
      mark[k] = c > b;
      out[k] = c > b ? c : b;
    }
  }

  double ValueAt(int x) const { return best_[static_cast<std::size_t>(x)]; }
  // The best pattern within x grid units, after Solve.
  void PatternAt(int x, Pattern& out) const {
    const std::size_t row = static_cast<std::size_t>(grid_.capacity) + 1;
    out.clear();
    for (std::size_t s = stages_.size(); s-- > 0;) {
      const Stage& st = stages_[s];
      const std::uint8_t* took = took_.data() + s * row;
      int copies = 0;
      if (st.repeat) {
        while (x >= st.weight && took[x]) {
          ++copies;
          x -= st.weight;
        }
      } else if (took[x]) {
        copies = st.copies;
        x -= st.weight;
      }
      if (copies == 0) continue;
      if (!out.empty() && out.back().first == st.item) out.back().second += copies;
      else out.push_back({st.item, copies});
    }
    std::sort(out.begin(), out.end());
  }

 private:
  struct Stage {
    int item, copies, weight;
    bool repeat;
  };
  Grid grid_;
  std::vector<Stage> stages_;
  std::vector<double> best_, before_;
  std::vector<std::uint8_t> took_;
};

// The run's time and its stop requests. The clock is a system call: it is read once in a few
// calls, each of which stands for a pivot or a pricing of the programme.
class Budget {
 public:
  Budget(std::uint32_t start, std::uint32_t deadline, CXStepInterface* step)
      : start_(start), deadline_(deadline), step_(step) {}
  bool Out() {
    Checkpoint(step_);
    if (out_) return true;
    if (--untilRead_ > 0) return false;
    untilRead_ = 8;
    out_ = static_cast<std::uint32_t>(GetClock().ThreadCpuMs() - start_) >= deadline_;
    return out_;
  }

 private:
  std::uint32_t start_, deadline_;
  CXStepInterface* step_;
  int untilRead_ = 1;
  bool out_ = false;
};

// The knapsack pricings a dive step may spend re-optimising the programme.
constexpr long kDivePricings = 3;
constexpr long kMostDivePricings = 200;

double RoundUp(double v) { return std::ceil(v - 1e-6 - 1e-9 * std::fabs(v)); }

// The programme of the pieces still wanted: min Σ x over patterns with Σ a x ≥ demand, by the
// revised simplex on an explicit basis inverse, one row per piece (longest first). Its columns:
// a pattern of one piece per piece (as many copies as a bar or the demand allows, the first
// basis), a surplus per piece (cut more often than asked, at no cost), an exchange per piece but
// the last (cut, and delivered as the next shorter piece, at no cost) and the patterns priced by
// the knapsack. The exchanges keep the duals of longer pieces at least those of shorter ones,
// which holds at some optimum anyway, and spare the simplex most of its stalling pivots. Columns
// enter by Devex pricing. Pieces taken into the plan leave the demand; the pivots of the dual
// simplex then make the basis feasible again, and the programme goes on from there.
class PatternProgramme {
 public:
  static constexpr double kSmoothing = 0.8;

  PatternProgramme(Knapsack& knapsack, Budget& budget, const std::vector<int>& demand)
      : ks_(knapsack), budget_(&budget), m_(demand.size()), left_(demand) {
    const std::size_t m = m_;
    rhs_.resize(m);
    // The demands moved apart by a little each, so that fewer pivots tie; whole bars are read
    // with a margin far above it.
    for (std::size_t r = 0; r < m; ++r) rhs_[r] = demand[r] + 1e-9 * static_cast<double>((r * 7919) % 997 + 1);
    for (std::size_t r = 0; r < m; ++r) {
      const int k = std::max(1, std::min(demand[r], ks_.capacity() / ks_.weight(static_cast<int>(r))));
      AddColumn({{static_cast<int>(r), k}}, 1);
    }
    for (std::size_t r = 0; r < m; ++r) AddColumn({{static_cast<int>(r), -1}}, 0);
    for (std::size_t r = 0; r + 1 < m; ++r) AddColumn({{static_cast<int>(r), -1}, {static_cast<int>(r) + 1, 1}}, 0);
    binv_.assign(m * m, 0.0);
    x_.resize(m);
    basic_.resize(m);
    for (std::size_t r = 0; r < m; ++r) {
      const double k = columns_[r].pattern[0].second;
      binv_[r * m + r] = 1.0 / k;
      x_[r] = rhs_[r] / k;
      basic_[r] = static_cast<int>(r);
      columns_[r].basic = true;
    }
    y_.resize(m);
    d_.resize(m);
    Duals();
  }

  // Starts the basis from the patterns of a plan (Σ copies × pattern = demand): each enters in
  // place of a first column where it can, the bars then follow from the demand, and the dual
  // simplex mends what comes out negative.
  void Crash(const std::vector<Pattern>& patterns) {
    const std::size_t first = 3 * m_ - 1;  // the columns made at the start
    for (const Pattern& p : patterns) {
      if (budget_->Out()) return;
      AddColumn(p, 1);
      const std::size_t j = columns_.size() - 1;
      Ftran(p);
      std::size_t leave = m_;
      for (std::size_t r = 0; r < m_; ++r)
        if (static_cast<std::size_t>(basic_[r]) < first && std::fabs(d_[r]) > 1e-7 &&
            (leave == m_ || std::fabs(d_[r]) > std::fabs(d_[leave])))
          leave = r;
      if (leave < m_) Exchange(j, leave, 0);
    }
    Refactor();
    Take({});
  }

  void UseBudget(Budget& budget) { budget_ = &budget; }
  std::size_t Rows() const { return m_; }
  // The basic column of a row, when it is a pattern (cuts bars), and its bars.
  const Pattern* BasicPattern(std::size_t r) const {
    const Column& c = columns_[static_cast<std::size_t>(basic_[r])];
    return c.cost > 0 ? &c.pattern : nullptr;
  }
  double Bars(std::size_t r) const { return x_[r]; }
  const std::vector<int>& Left() const { return left_; }

  // Optimises until the bound settles the optimum's whole number of bars, at most |pricings|
  // knapsack pricings; returns the lower bound of the bars the pieces still wanted need.
  double Optimise(long pricings) {
    const std::size_t m = m_;
    // The material's bound to begin with: where it is the optimum's, the programme stops as
    // soon as its value comes down to it.
    double material = 0;
    for (std::size_t r = 0; r < m; ++r) material += static_cast<double>(ks_.weight(static_cast<int>(r))) * left_[r];
    double bound = material / ks_.capacity();
    std::vector<double> center, ys(m), yAll(m, 0.0);
    double centerBound = 0, smoothing = kSmoothing;
    for (Column& c : columns_) c.weight = 1;
    for (long iterations = 0; iterations < 60L * static_cast<long>(m) + 4000; ++iterations) {
      if (budget_->Out()) break;
      // Devex: of the columns that improve, the one of the largest reduced cost for its weight.
      std::size_t entering = columns_.size();
      double bestScore = 0;
      for (std::size_t j = 0; j < columns_.size(); ++j) {
        const Column& c = columns_[j];
        if (c.basic) continue;
        const double rc = ReducedCost(c);
        if (rc >= -1e-7) continue;
        const double score = rc * rc / c.weight;
        if (score > bestScore) {
          bestScore = score;
          entering = j;
        }
      }
      if (entering < columns_.size()) {
        if (!Pivot(entering)) break;
        continue;
      }
      if (pricings-- <= 0) break;
      // The restricted programme is solved: price the knapsack at duals smoothed toward the best
      // bound's (Wentges), so that they do not swing from one end to the other.
      for (std::size_t r = 0; r < m; ++r)
        ys[r] = center.empty() ? y_[r] : smoothing * center[r] + (1 - smoothing) * y_[r];
      const double value = ks_.Solve(ys, left_);
      double worth = 0;
      for (std::size_t r = 0; r < m; ++r) worth += ys[r] * left_[r];
      // Farley's bound: no plan of these pieces takes fewer bars than the demand's worth at any
      // duals over the best pattern's worth at them.
      const double farley = value > 1 ? worth / value : worth;
      if (center.empty() || farley > centerBound) {
        center = ys;
        centerBound = farley;
      }
      bound = std::max(bound, farley);
      // The restricted programme's value, read from its duals: the bars it takes for the demand
      // as it is, without the moves of the demands.
      double z = 0;
      for (std::size_t r = 0; r < m; ++r) z += y_[r] * left_[r];
      if (RoundUp(bound) >= RoundUp(z)) break;
      // The best patterns ending at each of the largest worths, those that improve at the true
      // duals added.
      int added = 0;
      for (int w = ks_.capacity(); w > 0 && added < 8; --w) {
        if (ks_.ValueAt(w) <= 1 + 1e-9) break;
        if (ks_.ValueAt(w) <= ks_.ValueAt(w - 1)) continue;
        Pattern p;
        ks_.PatternAt(w, p);
        double v = 0;
        for (auto [i, k] : p) v += y_[static_cast<std::size_t>(i)] * k;
        if (1 - v >= -1e-7) continue;
        AddColumn(std::move(p), 1);
        ++added;
      }
      if (added > 0) {
        smoothing = kSmoothing;
        continue;
      }
      // Mis-priced: the smoothed duals found nothing the true ones gain by. Nearer to them, and
      // at them at last, where nothing found is the programme's optimum.
      if (smoothing <= 0) {
        bound = std::max(bound, z);
        break;
      }
      smoothing = smoothing < 0.1 ? 0 : smoothing / 2;
    }
    return bound;
  }

  // The bars of the programme's solution.
  double Value() const {
    double z = 0;
    for (std::size_t r = 0; r < m_; ++r)
      if (columns_[static_cast<std::size_t>(basic_[r])].cost > 0) z += x_[r];
    return z;
  }

  // The pieces cut into the plan leave the demand; the dual simplex makes the basis feasible
  // again. False when it cannot.
  bool Take(const std::vector<std::pair<int, int>>& pieces) {
    const std::size_t m = m_;
    std::fill(d_.begin(), d_.end(), 0.0);
    for (auto [i, k] : pieces) {
      left_[static_cast<std::size_t>(i)] -= k;
      rhs_[static_cast<std::size_t>(i)] -= k;
      for (std::size_t r = 0; r < m; ++r) d_[r] += binv_[r * m + static_cast<std::size_t>(i)] * k;
    }
    for (std::size_t r = 0; r < m; ++r) x_[r] -= d_[r];
    for (long pivots = 0; pivots < 20L * static_cast<long>(m) + 1000; ++pivots) {
      if (budget_->Out()) return false;
      std::size_t leave = m;
      for (std::size_t r = 0; r < m; ++r)
        if (x_[r] < -1e-9 && (leave == m || x_[r] < x_[leave])) leave = r;
      if (leave == m) return true;
      const double* rho = &binv_[leave * m];
      std::size_t entering = columns_.size();
      double bestRatio = 0, bestAlpha = 0;
      for (std::size_t j = 0; j < columns_.size(); ++j) {
        const Column& c = columns_[j];
        if (c.basic) continue;
        double alpha = 0;
        for (auto [i, k] : c.pattern) alpha += rho[i] * k;
        if (alpha >= -1e-9) continue;
        const double ratio = std::max(0.0, ReducedCost(c)) / -alpha;
        if (entering == columns_.size() || ratio < bestRatio - 1e-12 ||
            (ratio <= bestRatio + 1e-12 && alpha < bestAlpha)) {
          entering = j;
          bestRatio = ratio;
          bestAlpha = alpha;
        }
      }
      if (entering == columns_.size()) return false;
      Ftran(columns_[entering].pattern);
      Exchange(entering, leave, x_[leave] / d_[leave]);
    }
    return false;
  }

 private:
  struct Column {
    Pattern pattern;
    double cost = 1;
    double weight = 1;  // Devex reference weight
    bool basic = false;
  };

  void AddColumn(Pattern p, double cost) { columns_.push_back({std::move(p), cost, 1, false}); }

  void Duals() {
    const std::size_t m = m_;
    std::fill(y_.begin(), y_.end(), 0.0);
    for (std::size_t r = 0; r < m; ++r) {
      const double c = columns_[static_cast<std::size_t>(basic_[r])].cost;
      if (c == 0) continue;
      const double* row = &binv_[r * m];
      for (std::size_t k = 0; k < m; ++k) y_[k] += c * row[k];
    }
  }
  double ReducedCost(const Column& c) const {
    double v = c.cost;
    for (auto [i, k] : c.pattern) v -= y_[static_cast<std::size_t>(i)] * k;
    return v;
  }
  void Ftran(const Pattern& p) {
    const std::size_t m = m_;
    std::fill(d_.begin(), d_.end(), 0.0);
    for (auto [i, k] : p)
      for (std::size_t r = 0; r < m; ++r) d_[r] += binv_[r * m + static_cast<std::size_t>(i)] * k;
  }

  // The primal ratio test and the pivot; false when the column can grow without end (never, as
  // every row is bounded).
  bool Pivot(std::size_t entering) {
    const std::size_t m = m_;
    Ftran(columns_[entering].pattern);
    std::size_t leave = m;
    double theta = 0;
    for (std::size_t r = 0; r < m; ++r) {
      if (d_[r] <= 1e-9) continue;
      const double t = std::max(0.0, x_[r]) / d_[r];
      if (leave == m || t < theta - 1e-12 || (t <= theta + 1e-12 && d_[r] > d_[leave])) {
        leave = r;
        theta = t;
      }
    }
    if (leave == m) return false;
    // Devex weights from the pivot row.
    const double* rho = &binv_[leave * m];
    const double alphaQ = d_[leave];
    const double wq = columns_[entering].weight;
    for (Column& c : columns_) {
      if (c.basic) continue;
      double alpha = 0;
      for (auto [i, k] : c.pattern) alpha += rho[i] * k;
      if (alpha == 0) continue;
      const double ratio = alpha / alphaQ;
      c.weight = std::max(c.weight, ratio * ratio * wq);
    }
    Column& out = columns_[static_cast<std::size_t>(basic_[leave])];
    out.weight = std::max(wq / (alphaQ * alphaQ), 1.0);
    Exchange(entering, leave, theta);
    return true;
  }

  // Column |entering| replaces the basic column of row |leave| at the step theta, d_ holding
  // the entering column through the basis inverse.
  void Exchange(std::size_t entering, std::size_t leave, double theta) {
    const std::size_t m = m_;
    // The duals follow the pivot row: y' = y + rc / d_leave times the row of the old inverse.
    const double step = ReducedCost(columns_[entering]) / d_[leave];
    for (std::size_t c = 0; c < m; ++c) y_[c] += step * binv_[leave * m + c];
    for (std::size_t r = 0; r < m; ++r) x_[r] -= theta * d_[r];
    x_[leave] = theta;
    const double pivot = d_[leave];
    double* pr = &binv_[leave * m];
    for (std::size_t c = 0; c < m; ++c) pr[c] /= pivot;
    for (std::size_t r = 0; r < m; ++r) {
      if (r == leave || std::fabs(d_[r]) < 1e-14) continue;
      double* row = &binv_[r * m];
      const double f = d_[r];
      for (std::size_t c = 0; c < m; ++c) row[c] -= f * pr[c];
    }
    columns_[static_cast<std::size_t>(basic_[leave])].basic = false;
    basic_[leave] = static_cast<int>(entering);
    columns_[entering].basic = true;
    if (++pivots_ % std::max<std::size_t>(100, m) == 0) Refactor();
  }

  // The basis inverse again from the basis (Gauss-Jordan with partial pivoting), and the bars
  // from it, so that the updates' rounding does not pile up.
  void Refactor() {
    const std::size_t m = m_;
    std::vector<double> a(m * m, 0.0), inv(m * m, 0.0);
    for (std::size_t c = 0; c < m; ++c)
      for (auto [i, k] : columns_[static_cast<std::size_t>(basic_[c])].pattern)
        a[static_cast<std::size_t>(i) * m + c] = k;
    for (std::size_t r = 0; r < m; ++r) inv[r * m + r] = 1;
    for (std::size_t c = 0; c < m; ++c) {
      std::size_t p = c;
      for (std::size_t r = c + 1; r < m; ++r)
        if (std::fabs(a[r * m + c]) > std::fabs(a[p * m + c])) p = r;
      if (std::fabs(a[p * m + c]) < 1e-10) return;  // keep the updated inverse
      if (p != c)
        for (std::size_t k = 0; k < m; ++k) {
          std::swap(a[p * m + k], a[c * m + k]);
          std::swap(inv[p * m + k], inv[c * m + k]);
        }
      const double f = a[c * m + c];
      for (std::size_t k = 0; k < m; ++k) {
        a[c * m + k] /= f;
        inv[c * m + k] /= f;
      }
      for (std::size_t r = 0; r < m; ++r) {
        if (r == c || a[r * m + c] == 0) continue;
        const double g = a[r * m + c];
        for (std::size_t k = 0; k < m; ++k) {
          a[r * m + k] -= g * a[c * m + k];
          inv[r * m + k] -= g * inv[c * m + k];
        }
      }
    }
    binv_ = std::move(inv);
    Duals();
    for (std::size_t r = 0; r < m; ++r) {
      double v = 0;
      for (std::size_t c = 0; c < m; ++c) v += binv_[r * m + c] * rhs_[c];
      x_[r] = v;
    }
  }

  Knapsack& ks_;
  Budget* budget_;
  std::size_t m_;
  std::vector<int> left_;
  std::vector<double> rhs_, binv_, x_, y_, d_;
  std::vector<int> basic_;
  std::vector<Column> columns_;
  long pivots_ = 0;
};

// A bar of the plan being built: its pieces (indexes) and the length they take, kerfs between.
struct Bar {
  std::vector<int> pieces;
  double used = 0;
};

class PlanBuilder {
 public:
  PlanBuilder(const DoubleArray& lengths, double stockLength, double kerf, double tolerance)
      : lengths_(lengths), stock_(stockLength), kerf_(kerf), tolerance_(tolerance) {}

  void Add(const Pattern& p, int copies) {
    Bar b;
    for (auto [i, k] : p) b.pieces.insert(b.pieces.end(), static_cast<std::size_t>(k), i);
    for (int i : b.pieces) b.used += lengths_[static_cast<std::size_t>(i)];
    b.used += (static_cast<double>(b.pieces.size()) - 1) * kerf_;
    bars_.insert(bars_.end(), static_cast<std::size_t>(copies), b);
  }
  std::size_t Count() const { return bars_.size(); }
  void TakeBars(PlanBuilder& other) { bars_ = std::move(other.bars_); }
  bool Holds(const Bar& b, int i) const {
    return b.used + kerf_ + lengths_[static_cast<std::size_t>(i)] <= stock_ + tolerance_;
  }
  void Put(Bar& b, int i) {
    b.pieces.push_back(i);
    b.used += kerf_ + lengths_[static_cast<std::size_t>(i)];
  }
  // The pieces still wanted, longest first, each into the first bar whose offcut holds it, else
  // into a new bar.
  void FirstFit(std::vector<int>& left) {
    for (std::size_t i = 0; i < left.size(); ++i)
      for (; left[i] > 0; --left[i]) {
        auto b =
            std::find_if(bars_.begin(), bars_.end(), [&](const Bar& bar) { return Holds(bar, static_cast<int>(i)); });
        if (b != bars_.end()) {
          Put(*b, static_cast<int>(i));
        } else {
          bars_.push_back({{static_cast<int>(i)}, lengths_[i]});
        }
      }
  }
  // Empties bars into the others (local search): the emptiest bar's pieces are taken out; each
  // goes into the bar it leaves least room in; where none holds one, pieces are exchanged: one
  // or two taken out go into a bar for one or two of it that weigh less, the bar's fill rising
  // by the most any exchange gives, so that what is still to place keeps shrinking. A bar that
  // empties so is gone; where the pieces cannot all be placed, the bars stay as they were, and
  // the next emptiest bars are tried, a few of them.
  void EmptyBars(Budget& budget, int lowerBound) {
    int failures = 0;
    while (static_cast<int>(bars_.size()) > std::max(1, lowerBound) && failures < 3 && !budget.Out()) {
      std::vector<std::size_t> order(bars_.size());
      for (std::size_t b = 0; b < order.size(); ++b) order[b] = b;
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return bars_[a].used < bars_[b].used; });
      const std::size_t target = order[static_cast<std::size_t>(failures)];
      std::vector<Bar> before = bars_;
      std::vector<int> open = bars_[target].pieces;
      bars_.erase(bars_.begin() + static_cast<std::ptrdiff_t>(target));
      if (Place(open, budget)) {
        failures = 0;
      } else {
        bars_ = std::move(before);
        ++failures;
      }
    }
  }
  // The plan as patterns, each longest piece first, in the order of their longest pieces. A bar
  // the fit rule's own arithmetic refuses (rounding at its very end) gives up its last pieces to
  // bars of their own.
  DoubleRows Patterns() const {
    DoubleRows out;
    std::vector<int> spilled;
    for (const Bar& b : bars_) {
      std::vector<int> pieces = b.pieces;
      std::sort(pieces.begin(), pieces.end());
      DoubleArray p;
      for (int i : pieces) p.push_back(lengths_[static_cast<std::size_t>(i)]);
      while (p.size() > 1 && !PatternFits(p, stock_, kerf_, tolerance_)) {
        spilled.push_back(pieces[p.size() - 1]);
        p.pop_back();
      }
      out.push_back(std::move(p));
    }
    for (int i : spilled) out.push_back({lengths_[static_cast<std::size_t>(i)]});
    std::sort(out.begin(), out.end(), std::greater<>());
    return out;
  }

 private:
  double Weight(int i) const { return lengths_[static_cast<std::size_t>(i)] + kerf_; }
  // What a bar can still take, counted as pieces with a kerf each.
  double Room(const Bar& b) const { return stock_ + tolerance_ - b.used; }
  void Remove(Bar& b, int i) {
    b.pieces.erase(std::find(b.pieces.begin(), b.pieces.end(), i));
    b.used -= Weight(i);
  }

  // Places the open pieces into the bars, exchanging where they do not fit (see EmptyBars).
  bool Place(std::vector<int>& open, Budget& budget) {
    for (int step = 0; step < 100000; ++step) {
      std::sort(open.begin(), open.end());  // longest first
      for (std::size_t k = 0; k < open.size();) {
        Bar* best = nullptr;
        for (Bar& b : bars_)
          if (Room(b) >= Weight(open[k]) - 1e-9 && (!best || Room(b) < Room(*best))) best = &b;
        if (!best) {
          ++k;
          continue;
        }
        Put(*best, open[k]);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
      }
      if (open.empty()) return true;
      if (budget.Out()) return false;
      // The open pieces, one or two, by weight.
      struct Offer {
        double weight;
        int a, b;  // positions in open; b < 0 for one piece
      };
      std::vector<Offer> offers;
      for (std::size_t a = 0; a < open.size(); ++a) {
        offers.push_back({Weight(open[a]), static_cast<int>(a), -1});
        for (std::size_t b = a + 1; b < open.size(); ++b)
          offers.push_back({Weight(open[a]) + Weight(open[b]), static_cast<int>(a), static_cast<int>(b)});
      }
      std::sort(offers.begin(), offers.end(), [](const Offer& x, const Offer& y) { return x.weight < y.weight; });
      // The exchange that fills a bar most: out of bar |bar| its pieces at s1, s2 (or none).
      double bestGain = 1e-9;
      std::size_t bestBar = bars_.size();
      int bestS1 = -1, bestS2 = -1;
      const Offer* bestOffer = nullptr;
      for (std::size_t bi = 0; bi < bars_.size(); ++bi) {
        const Bar& bar = bars_[bi];
        const int n = static_cast<int>(bar.pieces.size());
        const auto consider = [&](int s1, int s2) {
          const double out = (s1 >= 0 ? Weight(bar.pieces[static_cast<std::size_t>(s1)]) : 0) +
                             (s2 >= 0 ? Weight(bar.pieces[static_cast<std::size_t>(s2)]) : 0);
          const double limit = Room(bar) + out + 1e-9;
          // The heaviest offer the bar holds after the exchange.
          auto it = std::upper_bound(offers.begin(), offers.end(), limit,
                                     [](double v, const Offer& o) { return v < o.weight; });
          if (it == offers.begin()) return;
          --it;
          const double gain = it->weight - out;
          if (gain > bestGain) {
            bestGain = gain;
            bestBar = bi;
            bestS1 = s1;
            bestS2 = s2;
            bestOffer = &*it;
          }
        };
        for (int s1 = 0; s1 < n; ++s1) {
          consider(s1, -1);
          if (n <= 24)
            for (int s2 = s1 + 1; s2 < n; ++s2) consider(s1, s2);
        }
      }
      if (!bestOffer) return false;
      Bar& bar = bars_[bestBar];
      std::vector<int> out;
      if (bestS1 >= 0) out.push_back(bar.pieces[static_cast<std::size_t>(bestS1)]);
      if (bestS2 >= 0) out.push_back(bar.pieces[static_cast<std::size_t>(bestS2)]);
      for (int i : out) Remove(bar, i);
      const int a = open[static_cast<std::size_t>(bestOffer->a)];
      const int b = bestOffer->b >= 0 ? open[static_cast<std::size_t>(bestOffer->b)] : -1;
      Put(bar, a);
      open.erase(std::find(open.begin(), open.end(), a));
      if (b >= 0) {
        Put(bar, b);
        open.erase(std::find(open.begin(), open.end(), b));
      }
      open.insert(open.end(), out.begin(), out.end());
    }
    return false;
  }

  const DoubleArray& lengths_;
  double stock_, kerf_, tolerance_;
  std::vector<Bar> bars_;
};

}  // namespace

bool PatternFits(const DoubleArray& pattern, double stockLength, double kerf, double tolerance) {
  if (pattern.empty()) return true;
  if (pattern[0] > stockLength + tolerance) return false;
  double remaining = stockLength - pattern[0];
  for (std::size_t i = 1; i < pattern.size(); ++i) {
    if (!(pattern[i] <= remaining - kerf + tolerance)) return false;
    remaining -= kerf + pattern[i];
  }
  return true;
}

int MaterialBound(const DoubleArray& lengths, const IntArray& counts, double stockLength, double kerf,
                  double tolerance) {
  double material = 0;
  for (std::size_t i = 0; i < lengths.size() && i < counts.size(); ++i)
    material += (lengths[i] + kerf) * std::max(counts[i], 0);
  return material > 0 ? static_cast<int>(RoundUp(material / (stockLength + kerf + tolerance))) : 0;
}

namespace {
// The plan's bars as (piece index, copies), by the pieces' lengths.
std::vector<Pattern> IndexPatterns(const DoubleRows& bars, const DoubleArray& lengths) {
  std::vector<Pattern> out;
  for (const DoubleArray& bar : bars) {
    Pattern p;
    for (double length : bar) {
      const auto at = std::find(lengths.begin(), lengths.end(), length);
      if (at == lengths.end()) continue;
      p.push_back({static_cast<int>(at - lengths.begin()), 1});
    }
    std::sort(p.begin(), p.end());
    Pattern merged;
    for (auto [i, k] : p) {
      if (!merged.empty() && merged.back().first == i) merged.back().second += k;
      else merged.push_back({i, k});
    }
    if (!merged.empty()) out.push_back(std::move(merged));
  }
  return out;
}
}  // namespace

PatternLpPlan PlanFromPatternLp(const DoubleArray& lengths, const IntArray& counts, double stockLength, double kerf,
                                double tolerance, const DoubleRows& start, std::uint32_t startMs,
                                std::uint32_t deadlineMs, CXStepInterface* step) {
  PatternLpPlan plan;
  plan.lowerBound = MaterialBound(lengths, counts, stockLength, kerf, tolerance);
  std::vector<int> demand(lengths.size());
  for (std::size_t i = 0; i < lengths.size() && i < counts.size(); ++i) demand[i] = std::max(counts[i], 0);
  if (std::none_of(demand.begin(), demand.end(), [](int c) { return c > 0; })) return plan;
  // The programme has three fifths of the time left, the local search of the plans the rest; the
  // first programme has at most half of the programme's time, the dives the rest.
  const std::uint32_t now = static_cast<std::uint32_t>(GetClock().ThreadCpuMs() - startMs);
  const std::uint32_t lpUntil = now >= deadlineMs ? deadlineMs : now + (deadlineMs - now) * 3 / 5;
  Budget budget(startMs, lpUntil, step), rootBudget(startMs, now + (lpUntil - std::min(now, lpUntil)) / 2, step);
  Knapsack knapsack(MakeGrid(lengths, stockLength, kerf, tolerance));
  PatternProgramme lp(knapsack, rootBudget, demand);
  const std::vector<Pattern> startPatterns = IndexPatterns(start, lengths);
  if (!startPatterns.empty()) {
    std::map<Pattern, int> distinct;
    for (const Pattern& p : startPatterns) ++distinct[p];
    std::vector<Pattern> patterns;
    for (const auto& [p, copies] : distinct) patterns.push_back(p);
    lp.Crash(patterns);
  }
  // Whether or not it ends in its time, what it found bounds every plan from below.
  const double root = lp.Optimise(std::numeric_limits<long>::max());
  plan.boundProven = !rootBudget.Out();
  plan.lowerBound = std::max(plan.lowerBound, static_cast<int>(RoundUp(root)));
  lp.UseBudget(budget);
  // Dives: the bars the programme gives whole are taken; where it gives none, one bar of its
  // largest fraction. A piece the demand no longer wants is cut as the longest shorter piece it
  // still wants (the exchanges' reading), else left out. A dive whose plan is above the bound is
  // made again from the first programme, re-optimised longer after each bar taken, while the
  // time lasts; the fewest bars are kept.
  const PatternProgramme first = lp;
  PlanBuilder builder(lengths, stockLength, kerf, tolerance);
  for (long pricings = kDivePricings; !budget.Out(); pricings *= 4) {
    PatternProgramme dive = first;
    PlanBuilder bars(lengths, stockLength, kerf, tolerance);
    std::vector<int> left = demand;
    const auto assign = [&](const Pattern& p, std::vector<std::pair<int, int>>& taken) {
      Pattern bar;
      for (auto [i, k] : p)
        for (int c = 0; c < k; ++c) {
          std::size_t j = static_cast<std::size_t>(i);
          while (j < left.size() && left[j] <= 0) ++j;
          if (j == left.size()) continue;
          --left[j];
          if (!bar.empty() && bar.back().first == static_cast<int>(j)) ++bar.back().second;
          else bar.push_back({static_cast<int>(j), 1});
        }
      if (bar.empty()) return false;
      bars.Add(bar, 1);
      taken.insert(taken.end(), bar.begin(), bar.end());
      return true;
    };
    while (std::any_of(left.begin(), left.end(), [](int c) { return c > 0; }) && !budget.Out()) {
      std::vector<std::pair<int, int>> taken;
      for (std::size_t r = 0; r < dive.Rows(); ++r) {
        const Pattern* p = dive.BasicPattern(r);
        if (!p) continue;
        for (int whole = static_cast<int>(std::floor(dive.Bars(r) + 1e-6)); whole > 0 && assign(*p, taken); --whole) {
        }
      }
      if (taken.empty()) {
        std::size_t largest = dive.Rows();
        for (std::size_t r = 0; r < dive.Rows(); ++r)
          if (dive.BasicPattern(r) && dive.Bars(r) > 1e-9 &&
              (largest == dive.Rows() || dive.Bars(r) > dive.Bars(largest)))
            largest = r;
        if (largest == dive.Rows() || !assign(*dive.BasicPattern(largest), taken)) break;
      }
      if (!dive.Take(taken)) break;
      dive.Optimise(pricings);
    }
    const bool whole = std::none_of(left.begin(), left.end(), [](int c) { return c > 0; });
    bars.FirstFit(left);
    if (builder.Count() == 0 || bars.Count() < builder.Count()) builder.TakeBars(bars);
    if (!whole || static_cast<int>(builder.Count()) <= plan.lowerBound || pricings > kMostDivePricings) break;
  }
  if (builder.Count() == 0) {  // out of time before a dive
    std::vector<int> left = demand;
    builder.FirstFit(left);
  }
  // The local search, on the rounded plan and on the plan given, the better kept.
  Budget search(startMs, deadlineMs, step);
  builder.EmptyBars(search, plan.lowerBound);
  plan.bars = builder.Patterns();
  if (!startPatterns.empty() && static_cast<int>(plan.bars.size()) > plan.lowerBound && !search.Out()) {
    PlanBuilder other(lengths, stockLength, kerf, tolerance);
    for (const Pattern& p : startPatterns) other.Add(p, 1);
    other.EmptyBars(search, plan.lowerBound);
    DoubleRows bars = other.Patterns();
    if (bars.size() < plan.bars.size()) plan.bars = std::move(bars);
  }
  return plan;
}

}  // namespace cutplan
