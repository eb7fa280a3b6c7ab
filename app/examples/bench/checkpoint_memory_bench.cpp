// Memory of a project as it is opened and printed: projects of 100 and 1,000 check points (or the
// counts given as arguments), each check point the first mullion example (loads, glass and
// mullion calculated), printed by `pylex /p` into one book in sequence. Reports the print's peak
// resident size and the growth per check point from one size to the next.
//
// Goal: at most 0.05 MiB more per check point at 3,000 (0.49 MiB when every check point's
// interpreter kept its cache of parsed statements for as long as the project was open).
//
// The projects are built and written in a child of their own: a child's peak resident size counts
// what the process held before it became `pylex`, and a project of thousands of check points
// built here would be counted in every print after it.
#include "PrintBench.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr double kGoalMiBPerCheck = 0.05;

// The project of |n| check points written by a child, as WriteProject writes it; empty when the
// child failed.
printbench::fs::path WriteProjectApart(const printbench::fs::path& work, int n) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    printbench::WriteProject(work, n);
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return work / ("book" + std::to_string(n) + ".cwx");
}

// PrintOneBook's print of the project written apart.
bool PrintApart(const printbench::fs::path& work, int n, printbench::Run& r) {
  namespace fs = printbench::fs;
  const fs::path project = WriteProjectApart(work, n);
  if (project.empty() || !fs::exists(project)) {
    std::printf("%8d the project could not be written\n", n);
    return false;
  }
  const fs::path out = work / ("out" + std::to_string(n));
  fs::create_directories(out);
  r = printbench::Print(project, out);
  const auto books = std::distance(fs::directory_iterator(out), fs::directory_iterator());
  if (r.status == 0 && books == 1) return true;
  std::printf("%8d the print failed (exit status %d, %d books)\n", n, r.status, static_cast<int>(books));
  return false;
}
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
    if (!PrintApart(work, n, r)) continue;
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
