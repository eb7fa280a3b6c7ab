// A calculation book printed by `pylex /p` from projects of 10, 100 and 1,000 check points (or
// the counts given as arguments), each check point the first mullion example (loads, glass and
// mullion calculated), all in one book in sequence. Reports the print's own CPU time and wall time, the CPU time per
// check point, and the growth from one size to the next against linear growth.
//
// Goal: 1,000 check points in at most 1.0 s of CPU time, growth linear.
//
// `book_bench --prepare N...` only writes the projects of N check points into a new work folder
// (bookN.cwx beside home/, the private home, whose settings print one book in sequence), keeps it
// and prints its path: bench/book_floor_instructions counts the print's instructions there.
// `book_bench --prepare-distinct N...` does the same with check points that all differ.
#include "PrintBench.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  using namespace printbench;
  std::vector<int> counts;
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool distinct = mode == "--prepare-distinct";
  const bool prepare = distinct || mode == "--prepare";
  for (int i = prepare ? 2 : 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (prepare) {
    const fs::path work = MakeWorkFolder("book_floor");
    if (work.empty()) return 1;
    for (const int n : counts) WriteProject(work, n, distinct);
    std::printf("%s\n", work.c_str());
    return 0;
  }
  if (counts.empty()) counts = {10, 100, 1000};
  const fs::path work = MakeWorkFolder("book_bench");
  if (work.empty()) return 1;

  std::printf("%8s %10s %10s %14s %10s\n", "checks", "CPU s", "wall s", "CPU ms/check", "growth");
  double previousCpu = 0;
  int previousCount = 0;
  double cpuAt1000 = -1;
  for (const int n : counts) {
    Run r;
    if (!PrintOneBook(work, n, r)) continue;
    char growth[64] = "";
    if (previousCount > 0)
      std::snprintf(growth, sizeof growth, "%.2fx (linear %.2fx)", r.cpu / previousCpu,
                    static_cast<double>(n) / previousCount);
    std::printf("%8d %10.2f %10.2f %14.2f %s\n", n, r.cpu, r.wall, 1000.0 * r.cpu / n, growth);
    if (n == 1000) cpuAt1000 = r.cpu;
    previousCpu = r.cpu;
    previousCount = n;
  }
  if (cpuAt1000 >= 0)
    std::printf("1,000 check points: %.2f s CPU, goal at most 1.0 s: %s\n", cpuAt1000,
                cpuAt1000 <= 1.0 ? "met" : "not met");
  RemoveWorkFolder(work);
  return 0;
}
