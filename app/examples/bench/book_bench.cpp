// A calculation book printed by `pylex /p` from projects of 10, 100 and 1,000 check points (or
// the counts given as arguments), each check point the first mullion example (loads, glass and
// mullion calculated), all in one book in sequence. Reports the print's own CPU time and wall time, the CPU time per check
// point, and the growth from one size to the next against linear growth.
//
// Goal: 1,000 check points in at most 3.35 s of CPU time (half of the 6.7 s measured before the
// database layer kept its prepared statements), growth linear.
//
// The project files are written through the kernel as examplegen writes the shipped examples;
// the print runs in a private home folder so that no user's settings play a part.
#include <pylexexamples/ExampleProject.h>
#include <pylex/ProjectDocument.h>

#include <calccore/QUNWallContext.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace pylex::examples;

namespace {

const fs::path kBin = LUMORA_BIN_DIR;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first mullion example with its one check point repeated |n| times under distinct names.
std::string RepeatedCheckPoints(int n) {
  const std::string text = ReadAll(fs::path(LUMORA_EXAMPLES_DIR) / "立柱计算示例.txt");
  const std::size_t check = text.find("[check ");
  const std::size_t nameEnd = text.find(']', check);
  const std::string head = text.substr(0, check);
  const std::string body = text.substr(nameEnd);  // "]" and the check point's sections
  std::string out = head;
  for (int i = 1; i <= n; ++i) out += "[check 立柱" + std::to_string(i) + body + "\n";
  return out;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

struct Run {
  double cpu = 0, wall = 0;
  int status = -1;
};

// `pylex /p project folder/` in a child; its CPU time is the child's user and system time.
Run Print(const fs::path& project, const fs::path& folder) {
  Run r;
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const auto start = std::chrono::steady_clock::now();
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const std::string program = (kBin / "pylex").string();
    const std::string out = folder.string() + "/";
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execl(program.c_str(), program.c_str(), "/p", project.c_str(), out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  getrusage(RUSAGE_CHILDREN, &after);
  r.cpu = Seconds(after.ru_utime) - Seconds(before.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_stime);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {10, 100, 1000};

  char pattern[] = "/tmp/book_bench.XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path work = pattern;
  fs::create_directories(work / "home");
  setenv("HOME", (work / "home").c_str(), 1);
  // The user's choice of layout: all check points in one book, in sequence.
  fs::create_directories(work / "home/.config/Lumora");
  std::ofstream(work / "home/.config/Lumora/registry.txt", std::ios::binary)
      << "LumoraRegistry 1\n[Software]\n[Software\\Lumora]\n[Software\\Lumora\\Pylex]\n"
         "[Software\\Lumora\\Pylex\\文档输出控制选项]\n\"输出选择\"=dword:00000002\n";
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");

  std::printf("%8s %10s %10s %14s %10s\n", "checks", "CPU s", "wall s", "CPU ms/check", "growth");
  double previousCpu = 0;
  int previousCount = 0;
  double cpuAt1000 = -1;
  for (const int n : counts) {
    const fs::path project = work / ("book" + std::to_string(n) + ".cwx");
    {
      KernelSession kernel(kBin);
      std::ofstream(project, std::ios::binary) << pylex::StoreProjectFile(*BuildProject(ReadDescription(RepeatedCheckPoints(n), "bench.txt")), nullptr);
    }
    const fs::path out = work / ("out" + std::to_string(n));
    fs::create_directories(out);
    const Run r = Print(project, out);
    const auto books = std::distance(fs::directory_iterator(out), fs::directory_iterator());
    if (r.status != 0 || books != 1) {
      std::printf("%8d the print failed (exit status %d, %d books)\n", n, r.status, static_cast<int>(books));
      continue;
    }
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
    std::printf("1,000 check points: %.2f s CPU, goal at most 3.35 s (half of 6.7 s): %s\n", cpuAt1000,
                cpuAt1000 <= 3.35 ? "met" : "not met");
  fs::remove_all(work);
  return 0;
}
