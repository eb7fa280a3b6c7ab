// Both solvers on generated instances of 20, 100 and 500 pieces. Bars: integer lengths drawn
// uniformly from 20..100 as in the classic uniform bin-packing sets, scaled by 40 onto 6000 mm
// stock (no kerf). Glass: pieces with sides of 300..2400 mm on 2440 x 3660 sheets. Each run
// reports bars or sheets used against the lower bound (total length or area over the stock
// size, rounded up) and the utilisation.
#include <benchmark/benchmark.h>

#include <cutplan/GeneProblem.h>
#include <cutplan/GlassProblem.h>
#include <cutplan/Random.h>

#include <cmath>
#include <map>
#include <random>

namespace {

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
  double total = 0;
  for (auto& r : pieces) total += r[0] * r[1];
  const double lowerBound = std::ceil(total / 6000);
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
    } catch (int code) {
      state.SkipWithError(code == 1 ? "pattern enumeration timed out" : "run failed");
      return;
    }
    cutplan::DoubleRows rows;
    double cost = 0;
    bars = p.GetResult(rows, utilisation, cost);
  }
  state.counters["bars"] = bars;
  state.counters["lower_bound"] = lowerBound;
  state.counters["utilisation"] = utilisation;
}

void GlassPlan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int depth = static_cast<int>(state.range(1));
  const auto pieces = glassPieces(n, 2026);
  double area = 0;
  for (int i = 0; i < pieces.length(); ++i) area += pieces[i].width * pieces[i].height;
  const double lowerBound = std::ceil(area / (2440.0 * 3660.0));
  int sheets = 0;
  double utilisation = 0;
  int unplaced = 0;
  for (auto _ : state) {
    Ran2Seed(7);
    CXGlassProblem p(depth);
    p.SetGapData(0);
    QUNGlassDataArray stock;
    stock.append({2440, 3660, -1, 80});
    p.SetOriData(stock);
    p.SetElementData(pieces);
    p.DoEvolve(nullptr);
    sheets = p.GetResult().GetTotalCount();
    utilisation = p.GetResult().GetFitness();
    unplaced = p.GetUnplacedData().length();
  }
  state.counters["sheets"] = sheets;
  state.counters["lower_bound"] = lowerBound;
  state.counters["utilisation"] = utilisation;
  state.counters["unplaced"] = unplaced;
}

}  // namespace

BENCHMARK_CAPTURE(BarPlan, single_stock, false)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BarPlan, several_stocks, true)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(GlassPlan)
    ->Args({20, 0})->Args({100, 0})->Args({500, 0})
    ->Args({20, 1})->Args({100, 1})->Args({500, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
