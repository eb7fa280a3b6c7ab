// Generated square glass panels (1000 x 1000 x 10 mm, edges held, 2 kN/m2), each beside the same
// model run through CalculiX (S4 shells) with the ratio of the two whole-run times (model, loads,
// solution, nodal stresses of both faces against ccx's whole run):
//   nonlinear  50, 100 and 200 elements a side, large deflection (CalculiX: NLGEOM), one thread;
//   linear     100, 200 and 300 elements a side, small strains, on one thread and on four
//              (Platefem's factorisation and CalculiX's solver alike).
// Goals: linear at most 0.15x ccx on four threads (0.3x on one), nonlinear at most 0.05x.
// Platefem runs before and after ccx, and its figures are the mean of the two, so a change of the
// machine's load during the long ccx run weighs on both sides alike.
// Each also reports the time in the sparse solver, the peak resident memory of both runs, and the
// CPU times of both with their ratio: on a loaded machine wall time counts the waits for a core.
// It shows the threads the factorisation took (those allowed, no more than the processors the
// process may run on: run it under `taskset -c 0-3` to give it four) and the load average.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "../tests/panel_fixture.h"
#include "ccx_deck.h"
#include "dss/DSSolver.h"
#include "platefem/MyStructObject.h"

namespace {

constexpr double kSide = 1000, kThickness = 10, kPressure = 2.0;  // mm, mm, kN/m2
constexpr double kLinearGoal1 = 0.3, kLinearGoal4 = 0.15;         // at most this times ccx's time
constexpr double kNonlinearGoal = 0.05;

// Peak resident memory of this process since the last reset, MiB.
double peakMemory() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    double kib;
    if (key == "VmHWM:" && status >> kib) return kib / 1024;
  }
  return 0;
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Starts the peak count again at the current resident size, so each case reports its own.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

void Panel(benchmark::State& state, bool nonlinear) {
  const int n = static_cast<int>(state.range(0));
  const int threads = nonlinear ? 1 : static_cast<int>(state.range(1));
  CFeInfoDocument doc;
  MakePanel(doc, kSide, kSide, n, n, EdgeSupport::Immovable);
  const int centre = (n / 2) * (n + 1) + n / 2;
  double w = 0, seconds = 0, cpuSeconds = 0, solveSeconds = 0;
  unsigned dofs = 0, corrections = 0;
  DSSolver::SetThreads(threads);
  const int factorThreads = DSSolver::ThreadsForFactor();  // no more than the processors the run has
  double load[1] = {0};
  getloadavg(load, 1);
  resetPeakMemory();
  std::streambuf* saved = std::cout.rdbuf(nullptr);  // the model's start-up log line
  const auto solve = [&] {
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = processCpuSeconds();
    MyStructObject model;
    model.CreateFEModel(&doc);
    model.SetLoadsInfo(&doc, 0, 0, kPressure, kThickness);
    if (!nonlinear) model.SetIterCount(0);
    const SolveStatus status = model.CalNonLinearInfoX();
    model.CalNodeStress(1.0);
    model.CalNodeStress(-1.0);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 2;
    cpuSeconds += (processCpuSeconds() - cpu0) / 2;
    if (status != SolveStatus::Converged) state.SkipWithError("no convergence");
    w = model.GetNodes()[static_cast<std::size_t>(centre)].Deformation()(2);
    dofs = model.GetDofCount();
    corrections = model.LastCorrections();
    solveSeconds += model.LinearSolveSeconds() / 2;
    benchmark::ClobberMemory();
  };
  // Platefem, then CalculiX, then Platefem again.
  char dir[] = "/tmp/platefem-ccx-XXXXXX";
  const bool haveDir = mkdtemp(dir) != nullptr;
  const std::string job = "panel" + std::to_string(n);
  double ccxW = 0, ccxSeconds = -1, ccxCpu = 0, ccxPeak = 0;
  for (auto _ : state) {
    solve();
    if (haveDir &&
        WriteCalculixDeck(doc, kThickness, kPressure * 0.001, nonlinear, centre, std::string(dir) + "/" + job + ".inp"))
      ccxSeconds = RunCalculix(dir, job, threads, ccxW, ccxCpu, ccxPeak);
    solve();
  }
  if (haveDir) std::system(("rm -rf '" + std::string(dir) + "'").c_str());
  std::cout.rdbuf(saved);
  DSSolver::SetThreads(0);
  state.counters["threads"] = threads;
  state.counters["factor_threads"] = factorThreads;
  state.counters["load_1min"] = load[0];
  state.counters["dofs"] = dofs;
  if (nonlinear) state.counters["newton_corrections"] = corrections;
  state.counters["w_centre_mm"] = w;
  state.counters["solve_s"] = solveSeconds;
  state.counters["run_s"] = seconds;
  state.counters["cpu_s"] = cpuSeconds;
  state.counters["peak_MiB"] = peakMemory();

  if (ccxSeconds < 0) {
    state.counters["ccx_s"] = -1;
    return;
  }
  state.counters["ccx_w_centre_mm"] = ccxW;
  state.counters["ccx_s"] = ccxSeconds;
  state.counters["ccx_peak_MiB"] = ccxPeak;
  state.counters["run_over_ccx"] = seconds / ccxSeconds;
  state.counters["ccx_cpu_s"] = ccxCpu;
  state.counters["cpu_over_ccx"] = cpuSeconds / ccxCpu;
  const double goal = nonlinear ? kNonlinearGoal : threads >= 4 ? kLinearGoal4 : kLinearGoal1;
  state.counters["goal_max"] = goal;
  state.SetLabel(seconds / ccxSeconds <= goal ? "goal met" : "goal not met");
}

}  // namespace

BENCHMARK_CAPTURE(Panel, nonlinear, true)->Arg(50)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Panel, linear, false)
    ->ArgsProduct({{100, 200, 300}, {1, 4}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
