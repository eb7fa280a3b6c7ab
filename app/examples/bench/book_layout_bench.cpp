// The same project of 1,000 check points (or the count given as the first argument) printed by
// `pylex /p` into one book in sequence and in the default layout, one book per check point, in
// turn for three rounds (or the count given as the second argument). Reports every print's CPU
// time (of it the system's), wall time and context switches, and the ratio of the two layouts'
// fastest CPU times: on a shared machine a single print's CPU time swings by a third with the
// load, the fastest of a few in turn much less.
//
// Goal: one book per check point within 1.3x the CPU time of one book. Each book stays durable
// (written whole, then renamed into place).
#include "PrintBench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  using namespace printbench;
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const fs::path work = MakeWorkFolder("book_layout_bench");
  if (work.empty()) return 1;
  const fs::path project = WriteProject(work, n);

  struct Case {
    const char* name;
    Layout layout;
    long books;
    double fastest = -1;
  } cases[] = {{"one book", Layout::Sequence, 1}, {"book per check point", Layout::PerCheckPoint, n}};

  std::printf("%22s %6s %8s %10s %10s %10s %10s\n", "layout", "round", "books", "CPU s", "system s", "wall s",
              "switches");
  for (int round = 1; round <= rounds; ++round)
    for (Case& c : cases) {
      SetLayout(work, c.layout);
      const fs::path out = work / (std::string("out") + std::to_string(static_cast<int>(c.layout)));
      fs::remove_all(out);
      fs::create_directories(out);
      const Run run = Print(project, out);
      const auto books = std::distance(fs::directory_iterator(out), fs::directory_iterator());
      if (run.status != 0 || books != c.books) {
        std::printf("%22s the print failed (exit status %d, %d books)\n", c.name, run.status, static_cast<int>(books));
        RemoveWorkFolder(work);
        return 1;
      }
      std::printf("%22s %6d %8ld %10.2f %10.2f %10.2f %10ld\n", c.name, round, c.books, run.cpu, run.system, run.wall,
                  run.switches);
      if (c.fastest < 0 || run.cpu < c.fastest) c.fastest = run.cpu;
    }
  const double ratio = cases[1].fastest / cases[0].fastest;
  std::printf("%d check points: one book per check point %.2fx the CPU of one book (fastest of %d each: %.2f s "
              "against %.2f s), goal at most 1.30x: %s\n",
              n, ratio, rounds, cases[1].fastest, cases[0].fastest, ratio <= 1.30 ? "met" : "not met");
  RemoveWorkFolder(work);
  return 0;
}
