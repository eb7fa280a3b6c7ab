// Both solvers on generated instances.
//
// Bars, uniform family: integer lengths drawn uniformly from 20..100 as in the classic uniform
// bin-packing sets, scaled by 40 onto 6000 mm stock (no kerf), 20, 100 and 500 pieces.
// Bars, the families a facade job meets, all with a 5 mm saw kerf:
//   facade      three dozen distinct lengths with demands on 6000 mm stock, 15 % of the
//               pieces short cleats of 100-400 mm;
//   distinct    every piece a different length;
//   cleats      short cleats of 100-400 mm only, dozens to a bar;
//   many lengths  120 distinct lengths of 150-2400 mm, a few of each;
//   priced      the facade pieces on three stock lengths with prices per metre.
// Each bar run reports the bars used, the lower bound (the column-generation bound of the
// cutting-stock LP, rounded up, computed here), first-fit decreasing as the floor any solver
// should beat, and whether the run was stopped after two minutes (which the single-stock
// solver's time limit makes unlikely). The priced family
// reports costs: the solver's, the LP bound and first-fit decreasing's.
// The bounds and first-fit decreasing count a piece as its length plus one kerf on a bar of the
// stock length, as the solvers do.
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
#include <vector>

#include <time.h>

namespace {

// ---- bounds and the floor -------------------------------------------------------------------

struct StockType {
  double length;
  double barCost;  // what one bar costs; 1 counts bars
};

// Bounded knapsack over whole millimetres: the pattern of the stock length that is worth most
// at the prices y, each piece taking its length plus the kerf.
double bestPattern(const std::vector<double>& len, const std::vector<int>& demand, double kerf, double capacity,
                   const std::vector<double>& y, std::vector<int>& pattern) {
  const int cap = static_cast<int>(std::floor(capacity + 1e-9));
  struct Chunk {
    int item, copies, weight;
    double value;
  };
  std::vector<Chunk> chunks;
  for (std::size_t i = 0; i < len.size(); ++i) {
    if (y[i] <= 0) continue;
    const int w = static_cast<int>(std::ceil(len[i] + kerf - 1e-9));
    int left = std::min(demand[i], cap / w);
    for (int k = 1; left > 0; k *= 2) {
      const int take = std::min(k, left);
      chunks.push_back({static_cast<int>(i), take, take * w, take * y[i]});
      left -= take;
    }
  }
  std::vector<double> best(cap + 1, 0.0);
  std::vector<std::vector<bool>> took(chunks.size(), std::vector<bool>(cap + 1, false));
  for (std::size_t c = 0; c < chunks.size(); ++c)
    for (int x = cap; x >= chunks[c].weight; --x)
      if (best[x - chunks[c].weight] + chunks[c].value > best[x]) {
        best[x] = best[x - chunks[c].weight] + chunks[c].value;
        took[c][x] = true;
      }
  pattern.assign(len.size(), 0);
  for (int c = static_cast<int>(chunks.size()) - 1, x = cap; c >= 0; --c)
    if (took[c][x]) {
      pattern[chunks[c].item] += chunks[c].copies;
      x -= chunks[c].weight;
    }
  return best[cap];
}

// The Gilmore-Gomory LP of the cutting-stock problem, min sum cost x over patterns with every
// demand met, solved by column generation on a revised simplex with an explicit basis inverse.
// Its optimum bounds every plan from below.
double LpBound(const std::vector<double>& len, const std::vector<int>& demand, double kerf,
               const std::vector<StockType>& stock) {
  const std::size_t m = len.size();
  // Start: for each piece one pattern of that piece alone on the stock that cuts it cheapest.
  std::vector<std::vector<double>> binv(m, std::vector<double>(m, 0.0));
  std::vector<double> x(m), cb(m);
  for (std::size_t i = 0; i < m; ++i) {
    double bestCost = 0;
    int bestCopies = 0;
    for (const StockType& t : stock) {
      const int copies = std::min(demand[i], static_cast<int>(std::floor(t.length / (len[i] + kerf) + 1e-9)));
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
    for (const StockType& t : stock) {
      std::vector<int> p;
      const double value = bestPattern(len, demand, kerf, t.length, y, p);
      if (t.barCost - value < reduced * t.barCost) {
        reduced = (t.barCost - value) / t.barCost;
        enteringCost = t.barCost;
        pattern = p;
        found = true;
      }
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
    auto bar = std::find_if(used.begin(), used.end(), [&](double u) { return u + piece + kerf <= longest + 1e-9; });
    if (bar == used.end()) used.push_back(piece + kerf);
    else *bar += piece + kerf;
  }
  double cost = 0;
  for (double u : used) {
    double cheapest = -1;
    for (auto& t : stock)
      if (u <= t.length + 1e-9 && (cheapest < 0 || t.barCost < cheapest)) cheapest = t.barCost;
    cost += cheapest;
  }
  if (barsOut) *barsOut = static_cast<int>(used.size());
  return cost;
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

void BarPlan(benchmark::State& state, bool severalStocks) {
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
  for (auto _ : state) {
    cutplan::SharedTwister().SetSeed(7);
    CGeneProblem p;
    p.SetKerf(0);
    p.SetOriData(severalStocks ? cutplan::DoubleRows{{6000, -1, 10}, {6000, -1, 10}} : cutplan::DoubleRows{{6000, -1, 10}});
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
  }
  state.counters["bars"] = bars;
  state.counters["lp_bound"] = lowerBound;
  state.counters["ffd_bars"] = ffdBars;
  state.counters["utilisation"] = utilisation;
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
    } catch (const cutplan::RunStopped&) {
      stopped = true;
    } catch (const std::exception&) {
      state.SkipWithError("run failed");
      return;
    }
  }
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

// ---- single-stock jobs that always plan ------------------------------------------------------
// One stock row, the families whose search met its time-out before: six jobs of short cleats,
// two of 200 and two of 500 distinct lengths, mixed facade jobs of 200 and 500 pieces. Goals:
// every job plans within 1 s of CPU time (search, fallback and floor), at the LP bound or one bar
// above it (the material bound beyond 200 lengths), and no plan has more bars than first-fit
// decreasing.
enum class Job { Cleats, Distinct200, Distinct500, Mixed200, Mixed500 };

cutplan::DoubleRows jobPieces(Job job, unsigned seed) {
  switch (job) {
    case Job::Cleats: return cleatPieces(seed);
    case Job::Distinct200: return distinctPieces(200, seed);
    case Job::Distinct500: return distinctPieces(500, seed);
    case Job::Mixed200: return mixedFacadePieces(200, seed);
    case Job::Mixed500: return mixedFacadePieces(500, seed);
  }
  return {};
}

void SingleStockJob(benchmark::State& state, Job job) {
  constexpr double kKerf = 5;
  const unsigned seed = static_cast<unsigned>(state.range(0));
  const auto pieces = jobPieces(job, seed);
  const Demand d = demandOf(pieces);
  const std::vector<double>& len = d.lengths;
  const std::vector<int>& demand = d.counts;
  const int pieceCount = d.pieces;
  // The LP takes minutes beyond a few hundred lengths; there the material bound stands in.
  double lp = 0;
  if (len.size() <= 200) {
    lp = std::ceil(LpBound(len, demand, kKerf, {{6000, 1}}) - 1e-6);
  } else {
    for (std::size_t i = 0; i < len.size(); ++i) lp += (len[i] + kKerf) * demand[i];
    lp = std::ceil(lp / (6000 + kKerf) - 1e-9);
  }
  int ffdBars = 0;
  FirstFitDecreasing(pieces, kKerf, {{6000, 1}}, &ffdBars);
  int bars = 0;
  double cpu = 0, utilisation = 0, cost = 0;
  bool planned = false, stopped = false;
  for (auto _ : state) {
    cutplan::SharedTwister().SetSeed(7);
    CGeneProblem p;
    p.SetKerf(kKerf);
    p.SetOriData({{6000, -1, 10}});
    p.SetElementData(pieces);
    Deadline deadline(kRunBudgetSeconds);
    const double start = ThreadCpuSeconds();
    try {
      planned = p.Begin(&deadline);
      cutplan::DoubleRows rows;
      bars = p.GetResult(rows, utilisation, cost);
      planned = planned && bars > 0;
    } catch (const cutplan::RunStopped&) {
      stopped = true;
      planned = false;
    } catch (const std::exception&) {
      planned = false;
    }
    cpu = ThreadCpuSeconds() - start;
  }
  constexpr double limit = 1.0;  // s
  state.counters["pieces"] = pieceCount;
  state.counters["lengths"] = static_cast<double>(pieces.size());
  state.counters["planned"] = planned;
  state.counters["stopped_at_budget"] = stopped;
  state.counters["bars"] = bars;
  state.counters[len.size() <= 200 ? "lp_bound" : "material_bound"] = lp;
  state.counters["ffd_bars"] = ffdBars;
  state.counters["cpu_s"] = cpu;
  const double overFfd = ffdBars > 0 ? bars / static_cast<double>(ffdBars) : 0;
  char label[200];
  std::snprintf(label, sizeof label,
                "%s, bars/FFD %.3f (goal <= 1.00), bars over the bound %d (goal <= 1), CPU %.2f s (goal <= %.0f s): %s",
                planned ? "planned" : "NO PLAN", overFfd, bars - static_cast<int>(lp), cpu, limit,
                planned && bars <= ffdBars && bars <= lp + 1 && cpu <= limit ? "met" : "NOT met");
  state.SetLabel(label);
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

BENCHMARK_CAPTURE(BarPlan, single_stock, false)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BarPlan, several_stocks, true)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
// One iteration each: a single-stock run may take its ten-second limit.
BENCHMARK_CAPTURE(FacadeBars, facade_single_stock, Family::Facade, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, facade_several_stocks, Family::Facade, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, distinct60_single_stock, Family::Distinct60, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, distinct60_several_stocks, Family::Distinct60, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, distinct150_single_stock, Family::Distinct150, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, distinct150_several_stocks, Family::Distinct150, true)->Iterations(1)->Unit(benchmark::kMillisecond);
// The families whose single-stock search meets its time limit, with and without the second row.
BENCHMARK_CAPTURE(FacadeBars, cleats_single_stock, Family::Cleats, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, cleats_several_stocks, Family::Cleats, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, many_lengths_single_stock, Family::ManyLengths, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, many_lengths_several_stocks, Family::ManyLengths, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FacadeBars, priced_stocks, Family::Priced, true)->Iterations(1)->Unit(benchmark::kMillisecond);
// The single-stock jobs that always plan, one run each.
BENCHMARK_CAPTURE(SingleStockJob, cleats, Job::Cleats)->DenseRange(2026, 2031)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SingleStockJob, distinct200, Job::Distinct200)->DenseRange(2026, 2027)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SingleStockJob, distinct500, Job::Distinct500)->DenseRange(2026, 2027)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SingleStockJob, mixed200, Job::Mixed200)->Arg(2026)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SingleStockJob, mixed500, Job::Mixed500)->Arg(2026)->Iterations(1)->Unit(benchmark::kMillisecond);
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

BENCHMARK_MAIN();
