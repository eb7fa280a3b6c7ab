// The same project of 1,000 check points (or the count given as the first argument) printed by
// `pylex /p` into one book in sequence and in the default layout, one book per check point, in
// turn for three rounds (or the count given as the second argument), the first layout changing
// every round. Reports every print's CPU time (of it the system's), wall time and context
// switches, each round's ratio of the two prints, their median and the ratio of the two layouts'
// fastest CPU times: on a shared machine a single print's CPU time swings by a third with the
// load, a pair printed in turn much less.
//
// Every print writes into a folder of its own, and the folders are removed only at the end: a
// file system without a journal (ext4 so mounted) skips the inodes deleted in the last minutes
// when it makes a file, one by one, so a thousand books removed just before a print would make
// each of its thousand new files pay for them, which is the removal's cost, not the print's.
//
// Beside each round it writes, in this process, the floor a program could reach: as many files as
// there are books, of the same sizes, each under a temporary name, synced once and renamed, against
// one file of all their bytes, and reports the CPU time the many files cost above the one (the file
// system's work for each file) and the ratio one book plus that would have.
//
// Goal: one book per check point within 1.1x the CPU time of one book. Each book stays durable
// (written whole under a temporary name, renamed into place, synced once with the others).
#include "PrintBench.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double SelfCpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return printbench::Seconds(u.ru_utime) + printbench::Seconds(u.ru_stime);
}

// The CPU time this process takes to write |sizes| as one file each (temporary name, one sync of
// the file system, renamed) less the time to write them all as one file the same way.
double ManyFilesOverOne(const printbench::fs::path& folder, const std::vector<std::uintmax_t>& sizes) {
  namespace fs = printbench::fs;
  std::uintmax_t largest = 0;
  for (const std::uintmax_t size : sizes) largest = std::max(largest, size);
  const std::string bytes(largest, 'x');
  const auto write = [&](const fs::path& dir, bool many) {
    fs::create_directories(dir);
    const double t0 = SelfCpu();
    std::vector<std::pair<std::string, std::string>> pending;
    int fd = -1;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      if (many || k == 0) {
        const std::string path = (dir / ("book" + std::to_string(k) + ".rtf")).string();
        pending.emplace_back(path + ".tmp", path);
        fd = ::open(pending.back().first.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      }
      if (fd >= 0 && ::write(fd, bytes.data(), sizes[k]) < 0) break;
      if (many || k + 1 == sizes.size()) ::close(fd);
    }
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) ::syncfs(d);
    for (const auto& [temp, path] : pending) ::rename(temp.c_str(), path.c_str());
    if (d >= 0) {
      ::fsync(d);
      ::close(d);
    }
    return SelfCpu() - t0;
  };
  const double one = write(folder / "one", false);
  return write(folder / "many", true) - one;
}

}  // namespace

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
  std::vector<double> pairs, floors;
  for (int round = 1; round <= rounds; ++round) {
    double cpu[2] = {0, 0};
    for (int j = 0; j < 2; ++j) {
      const int which = (j + round) % 2;
      Case& c = cases[which];
      SetLayout(work, c.layout);
      const fs::path out = work / ("out" + std::to_string(static_cast<int>(c.layout)) + "-" + std::to_string(round));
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
      cpu[which] = run.cpu;
    }
    pairs.push_back(cpu[1] / cpu[0]);
    // The books' sizes as this round wrote them, written again by the bare loop.
    std::vector<std::uintmax_t> sizes;
    for (const auto& e : fs::directory_iterator(work / ("out0-" + std::to_string(round))))
      sizes.push_back(e.file_size());
    const double excess = ManyFilesOverOne(work / ("floor-" + std::to_string(round)), sizes);
    floors.push_back((cpu[0] + excess) / cpu[0]);
    std::printf("%22s %6d %8s %9.2fx   (files alone: %.2f s more than one file, the floor %.2fx)\n", "round's ratio",
                round, "", pairs.back(), excess, floors.back());
  }
  std::sort(pairs.begin(), pairs.end());
  const std::size_t m = pairs.size();
  const double median = m % 2 ? pairs[m / 2] : (pairs[m / 2 - 1] + pairs[m / 2]) / 2;
  const double fastest = cases[1].fastest / cases[0].fastest;
  std::sort(floors.begin(), floors.end());
  const double floor = m % 2 ? floors[m / 2] : (floors[m / 2 - 1] + floors[m / 2]) / 2;
  std::printf(
      "%d check points: one book per check point %.2fx the CPU of one book (median of %d rounds in turn, "
      "%.2fx to %.2fx; fastest of each %.2fx: %.2f s against %.2f s), goal at most 1.10x: %s; "
      "the file system's floor for as many files %.2fx (median)\n",
      n, median, rounds, pairs.front(), pairs.back(), fastest, cases[1].fastest, cases[0].fastest,
      median <= 1.10 ? "met" : "not met", floor);
  RemoveWorkFolder(work);
  return 0;
}
