// Memory of a project as it is opened and printed: projects of 100 and 1,000 check points (or the
// counts given as arguments), each check point the first mullion example (loads, glass and
// mullion calculated), printed by `pylex /p` into one book in sequence. Reports the print's peak
// resident size and the growth per check point from one size to the next.
//
// Goal: at most 0.1 MiB more per check point (0.49 MiB when every check point's interpreter kept
// its cache of parsed statements for as long as the project was open).
//
// The project files are written through the kernel as examplegen writes the shipped examples;
// the print runs in a private home folder so that no user's settings play a part.
#include <pylexexamples/ExampleProject.h>
#include <pylex/ProjectDocument.h>

#include <calccore/QUNWallContext.h>

#include <sys/resource.h>
#include <sys/wait.h>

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
constexpr double kGoalMiBPerCheck = 0.1;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first mullion example with its one check point repeated |n| times under distinct names.
std::string RepeatedCheckPoints(int n) {
  const std::string text = ReadAll(fs::path(LUMORA_EXAMPLES_DIR) / "立柱计算示例.txt");
  const std::size_t check = text.find("[check ");
  const std::size_t nameEnd = text.find(']', check);
  std::string out = text.substr(0, check);
  const std::string body = text.substr(nameEnd);  // "]" and the check point's sections
  for (int i = 1; i <= n; ++i) out += "[check 立柱" + std::to_string(i) + body + "\n";
  return out;
}

struct Run {
  double peakMiB = 0;
  int status = -1;
};

// `pylex /p project folder/` in a child; wait4 gives the child's own peak resident size.
Run Print(const fs::path& project, const fs::path& folder) {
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
  Run r;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {100, 1000};

  char pattern[] = "/tmp/checkpoint_memory_bench.XXXXXX";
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

  std::printf("%8s %14s %18s\n", "checks", "peak MiB", "MiB per check");
  double previousPeak = 0, worstGrowth = -1;
  int previousCount = 0;
  for (const int n : counts) {
    const fs::path project = work / ("book" + std::to_string(n) + ".cwx");
    {
      KernelSession kernel(kBin);
      std::ofstream(project, std::ios::binary)
          << pylex::StoreProjectFile(*BuildProject(ReadDescription(RepeatedCheckPoints(n), "bench.txt")), nullptr);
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
  fs::remove_all(work);
  return 0;
}
