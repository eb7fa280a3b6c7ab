// Both solvers on generated instances.
//
// Bars, uniform family: integer lengths drawn uniformly from 20..100 as in the classic uniform
// bin-packing sets, scaled by 40 onto 6000 mm stock (no kerf).
// Bars, the families a facade job meets, all with a 5 mm saw kerf:
//   facade      three dozen distinct lengths with demands on 6000 mm stock, 15 % of the
//               pieces short cleats of 100-400 mm;
//   distinct    every piece a different length;
//   cleats      short cleats of 100-400 mm only, dozens to a bar;
//   many lengths  120 distinct lengths of 150-2400 mm, a few of each;
//   mixed       facade jobs of 200 to 10,000 pieces from three dozen lengths and cleats;
//   triplets    pieces made three by three to fill a bar exactly (with its two kerfs), none
//               of which four fit in a bar, so the optimum is a third of the pieces;
//   priced      the facade pieces on three stock lengths with prices per metre.
// The single-stock set is one table of jobs (SingleStockJobs); each job reports its bars against
// the lower bound (the column-generation bound of the cutting-stock LP, rounded up, computed
// here, independently of the solver), first-fit decreasing as the floor any solver should beat,
// the CPU time and whether the plan is sound (every bar from a stock length, holding its pieces
// with the kerfs between them, and the pieces cut exactly those asked); a table of every job that
// ran and the count that meet the goals follows the benchmarks' output. The several-stock runs
// report bars or costs against the same bounds, and their plans are checked the same way.
// The bounds and first-fit decreasing count a piece as its length plus one kerf on a bar of the
// stock length plus one kerf (the last piece needs none), as the solvers' fit rule does.
// Glass: pieces with sides of 300..2400 mm on 2440 x 3660 sheets, against the area bound.
#include <benchmark/benchmark.h>

#include <cutplan/BarSolver.h>
#include <cutplan/GeneProblem.h>
#include <cutplan/GlassProblem.h>
#include <cutplan/Random.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

namespace {

// ---- bounds and the floor -------------------------------------------------------------------

struct StockType {
  double length;
  double barCost;  // what one bar costs; 1 counts bars
};

// Bounded knapsack over whole millimetres: the pattern of the stock length that is worth most
// at the prices y, each piece taking its length plus the kerf, the bar its length plus the kerf.
// A piece whose copies only the bar bounds is taken any number of times in one stage; others in
// stages of 1, 2, 4 ... copies.
double bestPattern(const std::vector<double>& len, const std::vector<int>& demand, double kerf, double capacity,
                   const std::vector<double>& y, std::vector<int>& pattern) {
  const int cap = static_cast<int>(std::floor(capacity + 1e-9));
  struct Chunk {
    int item, copies, weight;
    double value;
    bool repeat;
  };
  std::vector<Chunk> chunks;
  for (std::size_t i = 0; i < len.size(); ++i) {
    if (y[i] <= 0) continue;
    const int w = static_cast<int>(std::ceil(len[i] + kerf - 1e-9));
    int left = std::min(demand[i], cap / w);
    if (left == cap / w) {
      if (left > 0) chunks.push_back({static_cast<int>(i), 1, w, y[i], true});
      continue;
    }
    for (int k = 1; left > 0; k *= 2) {
      const int take = std::min(k, left);
      chunks.push_back({static_cast<int>(i), take, take * w, take * y[i], false});
      left -= take;
    }
  }
  std::vector<double> best(cap + 1, 0.0);
  std::vector<std::vector<bool>> took(chunks.size(), std::vector<bool>(cap + 1, false));
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    const Chunk& k = chunks[c];
    const auto step = [&](int x) {
      if (best[x - k.weight] + k.value > best[x]) {
        best[x] = best[x - k.weight] + k.value;
        took[c][x] = true;
      }
    };
    if (k.repeat)
      for (int x = k.weight; x <= cap; ++x) step(x);
    else
      for (int x = cap; x >= k.weight; --x) step(x);
  }
  pattern.assign(len.size(), 0);
  for (int c = static_cast<int>(chunks.size()) - 1, x = cap; c >= 0; --c) {
    const Chunk& k = chunks[c];
    while (x >= k.weight && took[c][x]) {
      pattern[k.item] += k.copies;
      x -= k.weight;
      if (!k.repeat) break;
    }
  }
  return best[cap];
}

// The Gilmore-Gomory LP of the cutting-stock problem, min sum cost x over patterns with every
// demand met, solved by column generation on a revised simplex with an explicit basis inverse.
// Its optimum bounds every plan from below. Where every bar costs 1, what matters is the optimum
// rounded up: the LP stops once Farley's bound (the LP's value over the best pattern's worth at
// the duals, which no plan goes below) rounds up to the same whole number as the LP's value, and
// that bound is returned.
double LpBound(const std::vector<double>& len, const std::vector<int>& demand, double kerf,
               const std::vector<StockType>& stock) {
  const bool bars = std::all_of(stock.begin(), stock.end(), [](const StockType& t) { return t.barCost == 1; });
  const std::size_t m = len.size();
  // Start: for each piece one pattern of that piece alone on the stock that cuts it cheapest.
  std::vector<std::vector<double>> binv(m, std::vector<double>(m, 0.0));
  std::vector<double> x(m), cb(m);
  for (std::size_t i = 0; i < m; ++i) {
    double bestCost = 0;
    int bestCopies = 0;
    for (const StockType& t : stock) {
      const int copies = std::min(demand[i], static_cast<int>(std::floor((t.length + kerf) / (len[i] + kerf) + 1e-9)));
      if (copies > 0 && (bestCopies == 0 || t.barCost / copies < bestCost / bestCopies)) {
        bestCost = t.barCost;
        bestCopies = copies;
      }
    }
    binv[i][i] = 1.0 / bestCopies;
    x[i] = demand[i] / static_cast<double>(bestCopies);
    cb[i] = bestCost;
  }
  std::vector<double> y(m), column(m), d(m);
  std::vector<int> pattern;
  for (int iteration = 0; iteration < 100000; ++iteration) {
    for (std::size_t j = 0; j < m; ++j) {
      y[j] = 0;
      for (std::size_t i = 0; i < m; ++i) y[j] += cb[i] * binv[i][j];
    }
    // Pricing: the most negative reduced cost among the best pattern of each stock type and
    // the surplus of each demand row.
    double reduced = -1e-9;
    double enteringCost = 0;
    bool found = false;
    double worth = 0;  // the best pattern's worth at the duals, per unit of its bar's cost
    for (const StockType& t : stock) {
      std::vector<int> p;
      const double value = bestPattern(len, demand, kerf, t.length + kerf, y, p);
      worth = std::max(worth, value / t.barCost);
      if (t.barCost - value < reduced * t.barCost) {
        reduced = (t.barCost - value) / t.barCost;
        enteringCost = t.barCost;
        pattern = p;
        found = true;
      }
    }
    if (bars && found) {
      double z = 0;
      for (std::size_t i = 0; i < m; ++i) z += cb[i] * x[i];
      const double farley = z / worth;
      if (std::ceil(farley - 1e-6) >= std::ceil(z - 1e-6)) return farley;
    }
    if (found) {
      for (std::size_t i = 0; i < m; ++i) column[i] = pattern[i];
    } else {
      std::size_t surplus = m;
      for (std::size_t i = 0; i < m; ++i)
        if (y[i] < -1e-9 && (surplus == m || y[i] < y[surplus])) surplus = i;
      if (surplus == m) break;  // optimal
      std::fill(column.begin(), column.end(), 0.0);
      column[surplus] = -1;
      enteringCost = 0;
    }
    for (std::size_t i = 0; i < m; ++i) {
      d[i] = 0;
      for (std::size_t k = 0; k < m; ++k) d[i] += binv[i][k] * column[k];
    }
    std::size_t r = m;
    double theta = 0;
    for (std::size_t i = 0; i < m; ++i)
      if (d[i] > 1e-12 && (r == m || x[i] / d[i] < theta)) {
        theta = x[i] / d[i];
        r = i;
      }
    if (r == m) break;  // cannot happen: every demand is finite
    for (std::size_t i = 0; i < m; ++i) x[i] -= theta * d[i];
    x[r] = theta;
    const double pivot = d[r];
    for (double& v : binv[r]) v /= pivot;
    for (std::size_t i = 0; i < m; ++i)
      if (i != r && d[i] != 0)
        for (std::size_t k = 0; k < m; ++k) binv[i][k] -= d[i] * binv[r][k];
    cb[r] = enteringCost;
  }
  double z = 0;
  for (std::size_t i = 0; i < m; ++i) z += cb[i] * x[i];
  return z;
}

// First-fit decreasing on the longest stock; each bar is then cut from the cheapest stock
// length that holds what it got. Returns the cost (bars when every bar costs 1).
double FirstFitDecreasing(const cutplan::DoubleRows& pieces, double kerf, const std::vector<StockType>& stock,
                          int* barsOut = nullptr) {
  std::vector<double> all;
  for (auto& r : pieces) all.insert(all.end(), static_cast<std::size_t>(r[1]), r[0]);
  std::sort(all.rbegin(), all.rend());
  double longest = 0;
  for (auto& t : stock) longest = std::max(longest, t.length);
  std::vector<double> used;
  for (double piece : all) {
    auto bar =
        std::find_if(used.begin(), used.end(), [&](double u) { return u + piece + kerf <= longest + kerf + 1e-9; });
    if (bar == used.end()) used.push_back(piece + kerf);
    else *bar += piece + kerf;
  }
  double cost = 0;
  for (double u : used) {
    double cheapest = -1;
    for (auto& t : stock)
      if (u <= t.length + kerf + 1e-9 && (cheapest < 0 || t.barCost < cheapest)) cheapest = t.barCost;
    cost += cheapest;
  }
  if (barsOut) *barsOut = static_cast<int>(used.size());
  return cost;
}

// Empty when the plan rows ([stock length, pieces...], as GetResult gives them) are sound: every
// bar of a stock length of the job, holding at least one piece and its pieces with a kerf between
// each two within its length, and the plan cutting exactly the pieces asked (with limited stock,
// none more, and those it leaves are the problem's uncut rows); else what is wrong.
std::string PlanFault(const cutplan::DoubleRows& rows, const cutplan::DoubleRows& pieces, double kerf,
                      const std::vector<double>& stockLengths, const cutplan::DoubleRows& uncut = {}) {
  std::map<double, long long> left;
  for (auto& r : pieces) left[r[0]] += static_cast<long long>(r[1]);
  for (auto& r : uncut) left[r[0]] -= static_cast<long long>(r[1]);
  char text[160];
  for (std::size_t b = 0; b < rows.size(); ++b) {
    const auto& row = rows[b];
    if (row.size() < 2) return "bar " + std::to_string(b + 1) + " holds no piece";
    if (std::find(stockLengths.begin(), stockLengths.end(), row[0]) == stockLengths.end()) {
      std::snprintf(text, sizeof text, "bar %zu is %g long, no stock length", b + 1, row[0]);
      return text;
    }
    double used = -kerf;
    for (std::size_t i = 1; i < row.size(); ++i) {
      used += row[i] + kerf;
      if (--left[row[i]] < 0) {
        std::snprintf(text, sizeof text, "bar %zu cuts a piece of %g more than asked", b + 1, row[i]);
        return text;
      }
    }
    if (used > row[0] + 1e-9) {
      std::snprintf(text, sizeof text, "bar %zu of %g holds %g", b + 1, row[0], used);
      return text;
    }
  }
  for (auto& [length, count] : left)
    if (count != 0) {
      std::snprintf(text, sizeof text, "%lld pieces of %g not cut", count, length);
      return text;
    }
  return {};
}

// ---- instances ---------------------------------------------------------------------------

cutplan::DoubleRows barPieces(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> length(20, 100);
  std::map<double, int> counts;
  for (int i = 0; i < n; ++i) ++counts[length(rng) * 40.0];
  cutplan::DoubleRows rows;
  for (auto& [l, c] : counts) rows.push_back({l, static_cast<double>(c)});
  return rows;
}

QUNGlassDataArray glassPieces(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> side(30, 240);
  QUNGlassDataArray pieces;
  for (int i = 0; i < n; ++i) pieces.append({side(rng) * 10.0, side(rng) * 10.0, 1, 0});
  return pieces;
}

// The uniform pieces on the stock row given twice (the several-stock solver on one length).
void BarPlan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto pieces = barPieces(n, 2026);
  std::vector<double> len;
  std::vector<int> demand;
  for (auto& r : pieces) {
    len.push_back(r[0]);
    demand.push_back(static_cast<int>(r[1]));
  }
  const double lowerBound = std::ceil(LpBound(len, demand, 0, {{6000, 1}}) - 1e-6);
  int ffdBars = 0;
  FirstFitDecreasing(pieces, 0, {{6000, 1}}, &ffdBars);
  int bars = 0;
  double utilisation = 0;
  std::string fault;
  for (auto _ : state) {
    cutplan::SharedTwister().SetSeed(7);
    CGeneProblem p;
    p.SetKerf(0);
    p.SetOriData({{6000, -1, 10}, {6000, -1, 10}});
    p.SetElementData(pieces);
    try {
      p.Begin(nullptr);
    } catch (const std::exception&) {
      state.SkipWithError("run failed");
      return;
    }
    cutplan::DoubleRows rows;
    double cost = 0;
    bars = p.GetResult(rows, utilisation, cost);
    fault = PlanFault(rows, pieces, 0, {6000}, p.GetUncutData());
  }
  state.counters["bars"] = bars;
  state.counters["lp_bound"] = lowerBound;
  state.counters["ffd_bars"] = ffdBars;
  state.counters["utilisation"] = utilisation;
  state.SetLabel(fault.empty() ? "sound plan" : "PLAN FAULT: " + fault);
}

// Piece rows [length, count] of counts by length, shortest first.
cutplan::DoubleRows rowsOf(const std::map<double, int>& counts) {
  cutplan::DoubleRows rows;
  for (auto& [l, c] : counts) rows.push_back({l, static_cast<double>(c)});
  return rows;
}

// Three dozen distinct lengths of 450-2950 mm with demands of 2-16, and short cleats of
// 100-400 mm making about 15 % of the pieces.
cutplan::DoubleRows facadePieces(unsigned seed) {
  std::mt19937 rng(seed);
  std::map<double, int> counts;
  int total = 0;
  while (counts.size() < 36) {
    const double l = 450 + 10.0 * (rng() % 251);
    if (counts.count(l)) continue;
    const int n = 2 + static_cast<int>(rng() % 15);
    counts[l] = n;
    total += n;
  }
  const int cleats = static_cast<int>(std::lround(total * 0.15 / 0.85));
  for (int i = 0; i < cleats; ++i) ++counts[100 + 5.0 * (rng() % 61)];
  return rowsOf(counts);
}

// n pieces, every one a different length of 300-2900 mm.
cutplan::DoubleRows distinctPieces(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::map<double, int> counts;
  while (static_cast<int>(counts.size()) < n) counts[300 + (rng() % 2601)] = 1;
  return rowsOf(counts);
}

// Short cleats only: 24 distinct lengths of 100-400 mm, 5-30 of each, dozens to a bar, so the
// single-stock enumeration of a bar's patterns is at its largest.
cutplan::DoubleRows cleatPieces(unsigned seed) {
  std::mt19937 rng(seed);
  std::map<double, int> counts;
  while (counts.size() < 24) counts[100 + 5.0 * (rng() % 61)] = 5 + static_cast<int>(rng() % 26);
  return rowsOf(counts);
}

// Many distinct lengths, short and long: 120 lengths of 150-2400 mm, 1-4 of each.
cutplan::DoubleRows manyLengthPieces(unsigned seed) {
  std::mt19937 rng(seed);
  std::map<double, int> counts;
  while (counts.size() < 120) counts[150 + (rng() % 2251)] = 1 + static_cast<int>(rng() % 4);
  return rowsOf(counts);
}

// A mixed facade job of |total| pieces: 85 % drawn from three dozen lengths of 450-2950 mm,
// 15 % short cleats of 100-400 mm.
cutplan::DoubleRows mixedFacadePieces(int total, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<double> lengths;
  while (lengths.size() < 36) {
    const double l = 450 + 10.0 * (rng() % 251);
    if (std::find(lengths.begin(), lengths.end(), l) == lengths.end()) lengths.push_back(l);
  }
  std::map<double, int> counts;
  const int cleats = static_cast<int>(std::lround(total * 0.15));
  for (int i = 0; i < total - cleats; ++i) ++counts[lengths[rng() % lengths.size()]];
  for (int i = 0; i < cleats; ++i) ++counts[100 + 5.0 * (rng() % 61)];
  return rowsOf(counts);
}

enum class Family { Facade, Distinct60, Distinct150, Cleats, ManyLengths, Priced };

cutplan::DoubleRows familyPieces(Family f) {
  switch (f) {
    case Family::Facade: return facadePieces(2026);
    case Family::Distinct60: return distinctPieces(60, 2026);
    case Family::Distinct150: return distinctPieces(150, 2026);
    case Family::Cleats: return cleatPieces(2026);
    case Family::ManyLengths: return manyLengthPieces(2026);
    case Family::Priced: return facadePieces(2027);
  }
  return {};
}

// Stock rows [length, count, price per metre]. One row runs the single-stock solver; the
// same length twice is the several-stock solver on one length, as the time-out message
// advises; the priced family has three lengths, the shorter dearer per metre.
cutplan::DoubleRows familyStock(Family f, bool severalStocks) {
  if (f == Family::Priced) return {{6000, -1, 30}, {4500, -1, 32}, {3000, -1, 36}};
  return severalStocks ? cutplan::DoubleRows{{6000, -1, 10}, {6000, -1, 10}} : cutplan::DoubleRows{{6000, -1, 10}};
}

// Stops a run that has taken longer than a user would wait, should a solver's own limit fail to.
class Deadline : public CXStepInterface {
 public:
  explicit Deadline(double seconds)
      : end_(std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))) {}
  int Step() override { return 0; }
  void SetCancel(int) override {}
  int IsCancelled() override {
    ++polls;
    return polls > pollLimit || std::chrono::steady_clock::now() > end_;
  }
  // The solvers poll at every node of their pattern search: a count of the work done.
  long long polls = 0;
  long long pollLimit = std::numeric_limits<long long>::max();

 private:
  std::chrono::steady_clock::time_point end_;
};
constexpr double kRunBudgetSeconds = 120;

// Piece rows as the bounds take them: lengths, counts, and the number of pieces.
struct Demand {
  std::vector<double> lengths;
  std::vector<int> counts;
  int pieces = 0;
};
Demand demandOf(const cutplan::DoubleRows& rows) {
  Demand d;
  for (auto& r : rows) {
    d.lengths.push_back(r[0]);
    d.counts.push_back(static_cast<int>(r[1]));
    d.pieces += static_cast<int>(r[1]);
  }
  return d;
}

void FacadeBars(benchmark::State& state, Family family, bool severalStocks) {
  constexpr double kKerf = 5;
  const auto pieces = familyPieces(family);
  const auto stockRows = familyStock(family, severalStocks);
  const bool priced = family == Family::Priced;
  const Demand d = demandOf(pieces);
  const std::vector<double>& len = d.lengths;
  const std::vector<int>& demand = d.counts;
  const int pieceCount = d.pieces;
  std::vector<StockType> stock;
  for (auto& r : stockRows) stock.push_back({r[0], priced ? r[0] * r[2] * 0.001 : 1.0});
  const double lp = LpBound(len, demand, kKerf, stock);
  int ffdBars = 0;
  const double ffd = FirstFitDecreasing(pieces, kKerf, stock, &ffdBars);

  int bars = 0;
  double cost = 0, utilisation = 0;
  bool stopped = false;
  std::string fault;
  for (auto _ : state) {
    cutplan::SharedTwister().SetSeed(7);
    CGeneProblem p;
    p.SetKerf(kKerf);
    p.SetOriData(stockRows);
    p.SetElementData(pieces);
    Deadline deadline(kRunBudgetSeconds);
    try {
      p.Begin(&deadline);
      cutplan::DoubleRows rows;
      bars = p.GetResult(rows, utilisation, cost);
      std::vector<double> lengths;
      for (auto& r : stockRows) lengths.push_back(r[0]);
      fault = PlanFault(rows, pieces, kKerf, lengths, p.GetUncutData());
    } catch (const cutplan::RunStopped&) {
      stopped = true;
    } catch (const std::exception&) {
      state.SkipWithError("run failed");
      return;
    }
  }
  state.SetLabel(fault.empty() ? "sound plan" : "PLAN FAULT: " + fault);
  state.counters["stopped_at_budget"] = stopped;
  state.counters["pieces"] = pieceCount;
  state.counters["lengths"] = static_cast<double>(pieces.size());
  if (priced) {
    state.counters["cost"] = cost;
    state.counters["lp_cost_bound"] = lp;
    state.counters["ffd_cost"] = ffd;
  } else {
    state.counters["lp_bound"] = std::ceil(lp - 1e-6);
  }
  state.counters["bars"] = bars;
  state.counters["ffd_bars"] = ffdBars;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// ---- the single-stock jobs -----------------------------------------------------------------
// One stock row of 6000 mm, one run each. Goals: every job plans within 1 s of CPU time (the
// whole run: search, programme, fallback and floor), at most one bar above the LP bound, no
// more bars than first-fit decreasing, and a sound plan.

// Pieces made three by three: the first of 38-49 % of what a bar holds besides its two kerfs,
// the second at least a quarter and at most half the rest, the third what is left; no four of
// them fit in a bar, so the n pieces need n / 3 bars exactly.
cutplan::DoubleRows tripletPieces(int n, unsigned seed) {
  constexpr int kHolds = 6000 - 2 * 5;
  std::mt19937 rng(seed);
  std::map<double, int> counts;
  for (int t = 0; t < n / 3; ++t) {
    const int a = 2277 + static_cast<int>(rng() % (2935 - 2277 + 1));
    const int bLow = 1498, bHigh = (kHolds - a) / 2;
    const int b = bLow + static_cast<int>(rng() % static_cast<unsigned>(bHigh - bLow + 1));
    ++counts[a];
    ++counts[b];
    ++counts[kHolds - a - b];
  }
  return rowsOf(counts);
}

struct BarJob {
  std::string name;
  cutplan::DoubleRows pieces;
  double kerf = 5;
};

std::vector<BarJob> SingleStockJobs() {
  std::vector<BarJob> jobs;
  const auto add = [&](const std::string& family, int size, unsigned seed, cutplan::DoubleRows pieces,
                       double kerf = 5) {
    jobs.push_back(
        {family + "/" + (size > 0 ? std::to_string(size) + "/" : "") + std::to_string(seed), std::move(pieces), kerf});
  };
  for (unsigned seed = 2026; seed <= 2031; ++seed) add("facade", 0, seed, facadePieces(seed));
  for (unsigned seed = 2026; seed <= 2030; ++seed) add("distinct", 60, seed, distinctPieces(60, seed));
  for (unsigned seed = 2026; seed <= 2028; ++seed) add("distinct", 150, seed, distinctPieces(150, seed));
  for (unsigned seed = 2026; seed <= 2027; ++seed) add("distinct", 200, seed, distinctPieces(200, seed));
  for (unsigned seed = 2026; seed <= 2027; ++seed) add("distinct", 500, seed, distinctPieces(500, seed));
  for (unsigned seed = 2026; seed <= 2039; ++seed) add("cleats", 0, seed, cleatPieces(seed));
  for (unsigned seed = 2026; seed <= 2030; ++seed) add("many_lengths", 0, seed, manyLengthPieces(seed));
  for (int size : {200, 500, 1000, 2000})
    for (unsigned seed = 2026; seed <= 2028; ++seed) add("mixed", size, seed, mixedFacadePieces(size, seed));
  for (int size : {5000, 10000})
    for (unsigned seed = 2026; seed <= 2027; ++seed) add("mixed", size, seed, mixedFacadePieces(size, seed));
  for (int size : {60, 120, 249, 501})
    for (unsigned seed = 2026; seed <= 2028; ++seed) add("triplets", size, seed, tripletPieces(size, seed));
  for (int size : {20, 100, 500}) add("uniform", size, 2026, barPieces(size, 2026), 0);
  for (int size : {120, 250, 1000})
    for (unsigned seed = 2027; seed <= 2028; ++seed) add("uniform", size, seed, barPieces(size, seed), 0);
  return jobs;
}

// What each single-stock job gave, for the table after the run.
struct JobResult {
  std::string name;
  int pieces = 0, lengths = 0, bound = 0, bars = 0, ffd = 0;
  bool material = false;  // the bound is the material's
  double cpu = 0;
  std::string fault;
  bool met = false;
};
std::vector<JobResult>& JobResults() {
  static std::vector<JobResult> results;
  return results;
}

constexpr double kJobLimitSeconds = 1.0;

// Beyond this many lengths the LP takes minutes here; the material bound (no more than the LP's)
// stands in.
constexpr std::size_t kLpLengths = 200;

void RunSingleStockJob(benchmark::State& state, const BarJob& job) {
  const Demand d = demandOf(job.pieces);
  double lp = 0;
  if (d.lengths.size() <= kLpLengths) {
    lp = std::ceil(LpBound(d.lengths, d.counts, job.kerf, {{6000, 1}}) - 1e-6);
  } else {
    for (std::size_t i = 0; i < d.lengths.size(); ++i) lp += (d.lengths[i] + job.kerf) * d.counts[i];
    lp = std::ceil(lp / (6000 + job.kerf) - 1e-9);
  }
  int ffdBars = 0;
  FirstFitDecreasing(job.pieces, job.kerf, {{6000, 1}}, &ffdBars);
  JobResult result;
  result.name = job.name;
  result.pieces = d.pieces;
  result.lengths = static_cast<int>(job.pieces.size());
  result.bound = static_cast<int>(lp);
  result.material = d.lengths.size() > kLpLengths;
  result.ffd = ffdBars;
  for (auto _ : state) {
    cutplan::SharedTwister().SetSeed(7);
    CGeneProblem p;
    p.SetKerf(job.kerf);
    p.SetOriData({{6000, -1, 10}});
    p.SetElementData(job.pieces);
    Deadline deadline(kRunBudgetSeconds);
    const double start = ThreadCpuSeconds();
    try {
      p.Begin(&deadline);
      cutplan::DoubleRows rows;
      double utilisation = 0, cost = 0;
      result.bars = p.GetResult(rows, utilisation, cost);
      result.fault = PlanFault(rows, job.pieces, job.kerf, {6000}, p.GetUncutData());
      if (!p.GetUncutData().empty() && result.fault.empty()) result.fault = "pieces left uncut";
    } catch (const cutplan::RunStopped&) {
      result.fault = "stopped after two minutes";
    } catch (const std::exception& e) {
      result.fault = e.what();
    }
    result.cpu = ThreadCpuSeconds() - start;
  }
  result.met = result.fault.empty() && result.bars <= ffdBars && result.bars <= result.bound + 1 &&
               result.cpu <= kJobLimitSeconds;
  state.counters["pieces"] = result.pieces;
  state.counters["lengths"] = result.lengths;
  state.counters["bars"] = result.bars;
  state.counters[result.material ? "material_bound" : "lp_bound"] = result.bound;
  state.counters["ffd_bars"] = ffdBars;
  state.counters["cpu_s"] = result.cpu;
  char label[300];
  std::snprintf(label, sizeof label,
                "%s, bars over the %s bound %d (goal <= 1), over FFD %d (goal <= 0), CPU %.2f s (goal <= %.0f s): %s",
                result.fault.empty() ? "sound plan" : ("PLAN FAULT: " + result.fault).c_str(),
                result.material ? "material" : "LP", result.bars - result.bound, result.bars - ffdBars, result.cpu,
                kJobLimitSeconds, result.met ? "met" : "NOT met");
  state.SetLabel(label);
  JobResults().push_back(std::move(result));
}

void RegisterSingleStockJobs() {
  for (BarJob& job : SingleStockJobs())
    benchmark::RegisterBenchmark(("SingleStockJob/" + job.name).c_str(),
                                 [job](benchmark::State& state) { RunSingleStockJob(state, job); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

void PrintJobTable() {
  const auto& results = JobResults();
  if (results.empty()) return;
  std::printf(
      "\nSingle-stock jobs against the LP bound (goal: sound, at most one bar above the bound, no more "
      "than first-fit decreasing, at most %.0f s CPU; a bound marked m is the material's, which is no "
      "more than the LP's, beyond %zu lengths)\n",
      kJobLimitSeconds, kLpLengths);
  std::printf("%-22s %7s %7s %9s %6s %6s %6s %7s  %s\n", "job", "pieces", "lengths", "LP bound", "bars", "FFD", "over",
              "CPU s", "");
  int met = 0, atBound = 0;
  double worst = 0;
  for (const JobResult& r : results) {
    met += r.met;
    atBound += r.fault.empty() && r.bars == r.bound;
    worst = std::max(worst, r.cpu);
    std::printf("%-22s %7d %7d %8d%c %6d %6d %6d %7.3f  %s\n", r.name.c_str(), r.pieces, r.lengths, r.bound,
                r.material ? 'm' : ' ', r.bars, r.ffd, r.bars - r.bound, r.cpu,
                r.met ? "met" : (r.fault.empty() ? "NOT met" : ("NOT met: " + r.fault).c_str()));
  }
  std::printf("%d of %zu jobs meet the goals; %d at the LP bound; slowest %.3f s CPU\n", met, results.size(), atBound,
              worst);
}

// ---- the single-stock search's clock ------------------------------------------------------
// The pattern search's time-out counts the thread's CPU time, which takes a system call to read.
// The solver before that change read a wall clock, a cheap read, at every node: the reference
// run is that solver (a read at every node, of a clock as cheap). The goal: the solver as it is
// within 1.05x of the reference's CPU time, with the same plan. Both runs draw from the same
// seed and do the same work: a family whose search would meet the time-out is stopped after the
// same number of nodes in both (the polls of the stop flag, one per node), well before it. The
// runs alternate and each keeps its fastest of three, so that a busy machine slows both alike.
constexpr double kClockGoal = 1.05;
constexpr long long kClockNodes = 4000000;

class BenchClock : public cutplan::Clock {
 public:
  BenchClock(cutplan::Clock& system, bool wallAsCpu) : system_(system), wallAsCpu_(wallAsCpu) {}
  std::int64_t Seconds() override { return 1700000000; }
  std::uint32_t TickMs() override { return system_.TickMs(); }
  std::uint32_t ProcessMs() override { return system_.ProcessMs(); }
  std::uint32_t ThreadCpuMs() override { return wallAsCpu_ ? system_.TickMs() : system_.ThreadCpuMs(); }

 private:
  cutplan::Clock& system_;
  bool wallAsCpu_;
};

struct SingleStockRun {
  double cpuSeconds = 0;
  long long polls = 0;
  cutplan::DoubleRows plan;
  bool ended = true;  // not stopped after the nodes of the comparison
};

SingleStockRun SolveSingleStock(const cutplan::DoubleRows& pieces, double kerf, bool reference) {
  cutplan::Clock& system = cutplan::GetClock();
  BenchClock clock(system, reference);
  cutplan::SetClock(&clock);
  cutplan::SharedTwister().SetSeed(7);
  cutplan::SingleStockSolver solver;
  if (reference) solver.SetNodesPerClockRead(1);
  cutplan::DoubleRows rows = pieces;
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[0] > b[0]; });
  solver.Setup({6000, 10, -1}, kerf, rows, 50, 0);
  Deadline deadline(kRunBudgetSeconds);
  deadline.pollLimit = kClockNodes;
  SingleStockRun run;
  const double start = ThreadCpuSeconds();
  try {
    solver.Run(&deadline);
  } catch (const cutplan::RunStopped&) {
    run.ended = false;
  }
  run.cpuSeconds = ThreadCpuSeconds() - start;
  run.polls = deadline.polls;
  run.plan = solver.BestPlan();
  cutplan::SetClock(nullptr);
  return run;
}

void SingleStockClock(benchmark::State& state, Family family) {
  const cutplan::DoubleRows pieces = familyPieces(family);
  SingleStockRun now, reference;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      SingleStockRun r = SolveSingleStock(pieces, 5, true);
      SingleStockRun n = SolveSingleStock(pieces, 5, false);
      if (round == 0 || r.cpuSeconds < reference.cpuSeconds) reference = std::move(r);
      if (round == 0 || n.cpuSeconds < now.cpuSeconds) now = std::move(n);
    }
  }
  const double ratio = now.cpuSeconds / reference.cpuSeconds;
  const bool samePlan = now.plan == reference.plan && now.polls == reference.polls && now.ended == reference.ended;
  state.counters["reference_cpu_ms"] = reference.cpuSeconds * 1000;
  state.counters["cpu_ms"] = now.cpuSeconds * 1000;
  state.counters["reference_polls"] = static_cast<double>(reference.polls);
  state.counters["polls"] = static_cast<double>(now.polls);
  state.counters["ratio"] = ratio;
  state.counters["goal"] = kClockGoal;
  char label[128];
  std::snprintf(label, sizeof label, "ratio %.3f (goal <= %.2f) %s, %s", ratio, kClockGoal,
                ratio <= kClockGoal ? "met" : "NOT met",
                !samePlan ? "WORK DIFFERS" : now.ended ? "same plan" : "same nodes (stopped before the time-out)");
  state.SetLabel(label);
}

// One glass run from a fixed seed: the plan's sheets, price, utilisation and pieces left over,
// and the CPU time it took.
struct GlassRun {
  int sheets = 0, unplaced = 0;
  double price = 0, utilisation = 0, cpu = 0;
};

GlassRun RunGlass(int depth, double gap, const GLASSDATA& sheet, const QUNGlassDataArray& pieces) {
  Ran2Seed(7);
  CXGlassProblem p(depth);
  p.SetGapData(gap);
  QUNGlassDataArray stock;
  stock.append(sheet);
  p.SetOriData(stock);
  p.SetElementData(pieces);
  GlassRun run;
  const double start = ThreadCpuSeconds();
  p.DoEvolve(nullptr);
  run.cpu = ThreadCpuSeconds() - start;
  run.sheets = p.GetResult().GetTotalCount();
  run.price = p.GetResult().GetPrice();
  run.utilisation = p.GetResult().GetFitness();
  run.unplaced = p.GetUnplacedData().length();
  return run;
}

void GlassPlan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int depth = static_cast<int>(state.range(1));
  const auto pieces = glassPieces(n, 2026);
  double area = 0;
  for (int i = 0; i < pieces.length(); ++i) area += pieces[i].width * pieces[i].height;
  const double lowerBound = std::ceil(area / (2440.0 * 3660.0));
  GlassRun run;
  for (auto _ : state) run = RunGlass(depth, 0, {2440, 3660, -1, 80}, pieces);
  state.counters["sheets"] = run.sheets;
  state.counters["lower_bound"] = lowerBound;
  state.counters["utilisation"] = run.utilisation;
  state.counters["unplaced"] = run.unplaced;
}

// A facade's glass: 240 x 1490x2990, 120 x 1490x1190 and 48 x 740x2990 on 3300x6000 sheets at
// 60 per square metre, 5 mm gap. Each size in its own best grid takes 60 + 12 + 6 = 78 sheets;
// goal: the plan takes no more (the search alone took 81).
void GlassFacadeJob(benchmark::State& state) {
  constexpr int kGoalSheets = 78;
  const int depth = static_cast<int>(state.range(0));
  QUNGlassDataArray pieces;
  pieces.append({1490, 2990, 240, 0});
  pieces.append({1490, 1190, 120, 0});
  pieces.append({740, 2990, 48, 0});
  GlassRun run;
  for (auto _ : state) run = RunGlass(depth, 5, {3300, 6000, -1, 60}, pieces);
  state.counters["sheets"] = run.sheets;
  state.counters["goal_sheets"] = kGoalSheets;
  state.counters["price"] = run.price;
  state.counters["utilisation"] = run.utilisation;
  state.counters["unplaced"] = run.unplaced;
  state.counters["cpu_s"] = run.cpu;
  char label[120];
  std::snprintf(label, sizeof label, "%d sheets = %.3fx the goal of %d: %s", run.sheets,
                run.sheets / static_cast<double>(kGoalSheets), kGoalSheets,
                run.sheets <= kGoalSheets && run.unplaced == 0 ? "met" : "NOT met");
  state.SetLabel(label);
}

}  // namespace

BENCHMARK(BarPlan)->Name("BarPlan/several_stocks")->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
// The several-stock solver on the families, the stock row given twice, one run each.
BENCHMARK_CAPTURE(FacadeBars, facade_several_stocks, Family::Facade, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, distinct60_several_stocks, Family::Distinct60, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, distinct150_several_stocks, Family::Distinct150, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, cleats_several_stocks, Family::Cleats, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, many_lengths_several_stocks, Family::ManyLengths, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, priced_stocks, Family::Priced, true)->Iterations(1)->Unit(benchmark::kMillisecond);
// The single-stock families against the solver that read a cheap clock at every node.
BENCHMARK_CAPTURE(SingleStockClock, facade, Family::Facade)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SingleStockClock, distinct60, Family::Distinct60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SingleStockClock, distinct150, Family::Distinct150)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SingleStockClock, cleats, Family::Cleats)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SingleStockClock, many_lengths, Family::ManyLengths)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GlassFacadeJob)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GlassPlan)
    ->Args({20, 0})->Args({100, 0})->Args({500, 0})
    ->Args({20, 1})->Args({100, 1})->Args({500, 1})
    ->Unit(benchmark::kMillisecond);

// The single-stock jobs are registered from their table; the table of their results follows the
// benchmarks' own output.
int main(int argc, char** argv) {
  RegisterSingleStockJobs();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintJobTable();
  benchmark::Shutdown();
  return 0;
}
