// Generated square glass panels (1000 x 1000 x 10 mm, edges held, 2 kN/m2) of 50 x 50, 100 x 100
// and 200 x 200 elements: the nonlinear solution's time in the sparse solver, the whole run
// (model, loads, Newton solution, nodal stresses of both faces) and the peak memory, beside the
// same model run through CalculiX (S4 shells, geometric nonlinearity, one thread) with the ratio
// of the two whole-run times.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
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

// Peak resident memory of this process, MiB.
double peakMemory() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    double kib;
    if (key == "VmHWM:" && status >> kib) return kib / 1024;
  }
  return 0;
}

// Peak resident memory of the largest child waited for so far (the ccx runs), MiB.
double childPeakMemory() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_SquarePanel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CFeInfoDocument doc;
  MakePanel(doc, kSide, kSide, n, n, EdgeSupport::Immovable);
  const int centre = (n / 2) * (n + 1) + n / 2;
  double w = 0, seconds = 0, solveSeconds = 0;
  unsigned dofs = 0, corrections = 0;
  std::streambuf* saved = std::cout.rdbuf(nullptr);  // the model's start-up log line
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    MyStructObject model;
    model.CreateFEModel(&doc);
    model.SetLoadsInfo(&doc, 0, 0, kPressure, kThickness);
    const SolveStatus status = model.CalNonLinearInfoX();
    model.CalNodeStress(1.0);
    model.CalNodeStress(-1.0);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != SolveStatus::Converged) state.SkipWithError("no convergence");
    w = model.GetNodes()[static_cast<std::size_t>(centre)].Deformation()(2);
    dofs = model.GetDofCount();
    corrections = model.LastCorrections();
    solveSeconds = model.LinearSolveSeconds();
    benchmark::ClobberMemory();
  }
  std::cout.rdbuf(saved);
  state.counters["dofs"] = dofs;
  state.counters["newton_corrections"] = corrections;
  state.counters["w_centre_mm"] = w;
  state.counters["solve_s"] = solveSeconds;
  state.counters["run_s"] = seconds;
  state.counters["peak_MiB"] = peakMemory();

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
  state.counters["ccx_peak_MiB"] = childPeakMemory();
  state.counters["run_over_ccx"] = seconds / ccxSeconds;
}

}  // namespace

BENCHMARK(BM_SquarePanel)->Arg(50)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
