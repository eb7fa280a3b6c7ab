// Generated square glass panels (1000 x 1000 x 10 mm, edges held, 2 kN/m2) of 20 x 20, 50 x 50
// and 100 x 100 elements: time and memory of the nonlinear solution, and the same model run
// through CalculiX (S4 shells, geometric nonlinearity) for the centre deflection and the time ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "../tests/panel_fixture.h"
#include "ccx_deck.h"
#include "platefem/MyStructObject.h"

namespace {

constexpr double kSide = 1000, kThickness = 10, kPressure = 2.0;  // mm, mm, kN/m2

// Resident and peak resident memory of the process, MiB.
void memory(double& rss, double& peak) {
  std::ifstream status("/proc/self/status");
  std::string key;
  rss = peak = 0;
  while (status >> key) {
    double kib;
    if (key == "VmRSS:" && status >> kib) rss = kib / 1024;
    else if (key == "VmHWM:" && status >> kib) peak = kib / 1024;
  }
}

void BM_SquarePanel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CFeInfoDocument doc;
  MakePanel(doc, kSide, kSide, n, n, EdgeSupport::Immovable);
  const int centre = (n / 2) * (n + 1) + n / 2;
  double w = 0, rss = 0, peak = 0, seconds = 0;
  unsigned dofs = 0;
  std::streambuf* saved = std::cout.rdbuf(nullptr);  // the model's start-up log line
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    MyStructObject model;
    model.CreateFEModel(&doc);
    model.SetLoadsInfo(&doc, 0, 0, kPressure, kThickness);
    const SolveStatus status = model.CalNonLinearInfoX();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != SolveStatus::Converged) state.SkipWithError("no convergence");
    w = model.GetNodes()[static_cast<std::size_t>(centre)].Deformation()(2);
    dofs = model.GetDofCount();
    memory(rss, peak);
    benchmark::DoNotOptimize(w);
  }
  std::cout.rdbuf(saved);
  state.counters["dofs"] = dofs;
  state.counters["w_centre_mm"] = w;
  state.counters["rss_MiB"] = rss;
  state.counters["peak_MiB"] = peak;

  // The same panel through CalculiX, once.
  char dir[] = "/tmp/platefem-ccx-XXXXXX";
  if (!mkdtemp(dir)) return;
  const std::string job = "panel" + std::to_string(n);
  double ccxW = 0, ccxSeconds = -1;
  if (WriteCalculixDeck(doc, kThickness, kPressure * 0.001, true, centre, std::string(dir) + "/" + job + ".inp"))
    ccxSeconds = RunCalculix(dir, job, ccxW);
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
  if (ccxSeconds < 0) {
    state.counters["ccx_s"] = -1;
    return;
  }
  state.counters["ccx_w_centre_mm"] = ccxW;
  state.counters["ccx_s"] = ccxSeconds;
  state.counters["time_ratio_ccx_over_platefem"] = ccxSeconds / seconds;
}

}  // namespace

BENCHMARK(BM_SquarePanel)->Arg(20)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
