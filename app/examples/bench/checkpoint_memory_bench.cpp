// Memory of a project as it is opened and printed: projects of 100 and 1,000 check points (or the
// counts given as arguments), each check point the first mullion example (loads, glass and
// mullion calculated), printed by `pylex /p` into one book in sequence. Reports the print's peak
// resident size and the growth per check point from one size to the next.
//
// Goal: at most 0.1 MiB more per check point (0.49 MiB when every check point's interpreter kept
// its cache of parsed statements for as long as the project was open).
#include "PrintBench.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr double kGoalMiBPerCheck = 0.1;
}  // namespace

int main(int argc, char** argv) {
  using namespace printbench;
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {100, 1000};
  const fs::path work = MakeWorkFolder("checkpoint_memory_bench");
  if (work.empty()) return 1;

  std::printf("%8s %14s %18s\n", "checks", "peak MiB", "MiB per check");
  double previousPeak = 0, worstGrowth = -1;
  int previousCount = 0;
  for (const int n : counts) {
    Run r;
    if (!PrintOneBook(work, n, r)) continue;
    char growth[64] = "";
    if (previousCount > 0 && n > previousCount) {
      const double perCheck = (r.peakMiB - previousPeak) / (n - previousCount);
      std::snprintf(growth, sizeof growth, "%.3f", perCheck);
      if (perCheck > worstGrowth) worstGrowth = perCheck;
    }
    std::printf("%8d %14.1f %18s\n", n, r.peakMiB, growth);
    previousPeak = r.peakMiB;
    previousCount = n;
  }
  if (worstGrowth >= 0)
    std::printf("growth %.3f MiB per check point, goal at most %.2f: %s\n", worstGrowth, kGoalMiBPerCheck,
                worstGrowth <= kGoalMiBPerCheck ? "met" : "not met");
  RemoveWorkFolder(work);
  return 0;
}
