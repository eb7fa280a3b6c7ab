// The same project of 1,000 check points (or the count given as the argument) printed by
// `pylex /p` twice: into one book in sequence, and in the default layout, one book per check
// point. Reports each print's CPU time, wall time and context switches, and the ratio of the
// default layout's CPU time to the one book's.
//
// Goal: one book per check point within 1.3x the CPU time of one book. Each book stays durable
// (written whole, then renamed into place).
#include "PrintBench.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  using namespace printbench;
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const fs::path work = MakeWorkFolder("book_layout_bench");
  if (work.empty()) return 1;
  const fs::path project = WriteProject(work, n);

  struct Case {
    const char* name;
    Layout layout;
    long books;
    Run run;
  } cases[] = {{"one book", Layout::Sequence, 1, {}}, {"book per check point", Layout::PerCheckPoint, n, {}}};

  std::printf("%22s %8s %10s %10s %10s\n", "layout", "books", "CPU s", "wall s", "switches");
  for (Case& c : cases) {
    SetLayout(work, c.layout);
    const fs::path out = work / (std::string("out") + std::to_string(static_cast<int>(c.layout)));
    fs::create_directories(out);
    c.run = Print(project, out);
    const auto books = std::distance(fs::directory_iterator(out), fs::directory_iterator());
    if (c.run.status != 0 || books != c.books) {
      std::printf("%22s the print failed (exit status %d, %d books)\n", c.name, c.run.status,
                  static_cast<int>(books));
      RemoveWorkFolder(work);
      return 1;
    }
    std::printf("%22s %8ld %10.2f %10.2f %10ld\n", c.name, c.books, c.run.cpu, c.run.wall, c.run.switches);
  }
  const double ratio = cases[1].run.cpu / cases[0].run.cpu;
  std::printf("%d check points: one book per check point %.2fx the CPU of one book, goal at most 1.30x: %s\n", n,
              ratio, ratio <= 1.30 ? "met" : "not met");
  RemoveWorkFolder(work);
  return 0;
}
