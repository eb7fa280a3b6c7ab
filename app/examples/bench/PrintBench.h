// What the print benchmarks share: projects of many copies of the first mullion example's check
// point, written through the kernel as examplegen writes the shipped examples, and `pylex /p` run
// in a child inside a private home folder, so that no user's settings play a part.
#pragma once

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

namespace printbench {

namespace fs = std::filesystem;

inline const fs::path kBin = LUMORA_BIN_DIR;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first mullion example with its one check point repeated |n| times under distinct names.
inline std::string RepeatedCheckPoints(int n) {
  const std::string text = ReadAll(fs::path(LUMORA_EXAMPLES_DIR) / "立柱计算示例.txt");
  const std::size_t check = text.find("[check ");
  const std::size_t nameEnd = text.find(']', check);
  std::string out = text.substr(0, check);
  const std::string body = text.substr(nameEnd);  // "]" and the check point's sections
  for (int i = 1; i <= n; ++i) out += "[check 立柱" + std::to_string(i) + body + "\n";
  return out;
}

// The same example with |n| check points whose inputs all differ: the elevation, the panel's
// width and height, the mullion's span and the widths it carries are each check point's own, so
// that no check point's calculation text repeats another's (a print then renders every text
// anew, as a real project's varied check points make it).
inline std::string DistinctCheckPoints(int n) {
  const std::string text = ReadAll(fs::path(LUMORA_EXAMPLES_DIR) / "立柱计算示例.txt");
  const std::size_t check = text.find("[check ");
  const std::size_t nameEnd = text.find(']', check);
  std::string out = text.substr(0, check);
  const std::string body = text.substr(nameEnd);
  const auto set = [](std::string& section, const std::string& key, const std::string& value) {
    const std::string head = "\n" + key + " = ";
    const std::size_t at = section.find(head);
    if (at == std::string::npos) return;
    const std::size_t from = at + head.size();
    section.replace(from, section.find('\n', from) - from, value);
  };
  const auto fixed = [](double v, int digits) {
    char s[32];
    std::snprintf(s, sizeof s, "%.*f", digits, v);
    return std::string(s);
  };
  for (int i = 0; i < n; ++i) {
    std::string one = body;
    // 40 widths by 25 heights by 37 elevations cover 1,000 check points without a repeat.
    const double width = 1.0 + 0.01 * (i % 40), height = 1.5 + 0.02 * ((i / 40) % 25);
    set(one, "Elevation", fixed(12.0 + 0.9 * (i % 37) + 0.001 * i, 3));
    set(one, "Width", fixed(width, 2));
    set(one, "Height", fixed(height, 2));
    set(one, "LeftWidth", fixed(width, 2));
    set(one, "RightWidth", fixed(width, 2));
    set(one, "CalcLength", fixed(3.3 + 0.05 * (i % 13), 2));
    set(one, "HighOfStandLayer", fixed(3.3 + 0.05 * (i % 13), 2));
    out += "[check 立柱" + std::to_string(i + 1) + one + "\n";
  }
  return out;
}

// How the settings lay the books out (the setting "输出选择").
enum class Layout { PerCheckPoint = 0, Sequence = 2 };

// Makes the private home's settings print in |layout|.
inline void SetLayout(const fs::path& work, Layout layout) {
  std::ofstream(work / "home/.config/Lumora/registry.txt", std::ios::binary)
      << "LumoraRegistry 1\n[Software]\n[Software\\Lumora]\n[Software\\Lumora\\Pylex]\n"
         "[Software\\Lumora\\Pylex\\文档输出控制选项]\n\"输出选择\"=dword:0000000"
      << static_cast<int>(layout) << "\n";
}

// A fresh work folder holding the private home, whose settings print every check point into one
// book, in sequence. Empty when the folder cannot be made.
// The folder is made in LUMORA_BENCH_DIR when it names one (a memory file system, to take the disk's
// file system out of a figure), else in /tmp.
inline fs::path MakeWorkFolder(const std::string& name) {
  const char* base = std::getenv("LUMORA_BENCH_DIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + ".XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  const fs::path work = pattern;
  fs::create_directories(work / "home/.config/Lumora");
  setenv("HOME", (work / "home").c_str(), 1);
  SetLayout(work, Layout::Sequence);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  return work;
}

// The project of |n| check points, written into the work folder: copies of one check point, or
// with |distinct| check points that differ (DistinctCheckPoints).
inline fs::path WriteProject(const fs::path& work, int n, bool distinct = false) {
  using namespace pylex::examples;
  const fs::path project = work / ("book" + std::to_string(n) + ".cwx");
  KernelSession kernel(kBin);
  const std::string description = distinct ? DistinctCheckPoints(n) : RepeatedCheckPoints(n);
  std::ofstream(project, std::ios::binary)
      << pylex::StoreProjectFile(*BuildProject(ReadDescription(description, "bench.txt")), nullptr);
  return project;
}

struct Run {
  double cpu = 0, wall = 0;  // the child's own user and system time; the time waited for it
  double system = 0;         // of that CPU time, the system's
  double peakMiB = 0;        // the child's own peak resident size
  long switches = 0;         // the child's context switches, voluntary and forced
  int status = -1;
};

inline double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// `pylex /p project folder/` in a child, measured by wait4.
inline Run Print(const fs::path& project, const fs::path& folder) {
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
  Run r;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  r.system = Seconds(usage.ru_stime);
  r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
  r.switches = usage.ru_nvcsw + usage.ru_nivcsw;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Prints the project of |n| check points into a folder of its own; false (and says so) unless it
// gave exactly one book.
inline bool PrintOneBook(const fs::path& work, int n, Run& r) {
  const fs::path project = WriteProject(work, n);
  const fs::path out = work / ("out" + std::to_string(n));
  fs::create_directories(out);
  r = Print(project, out);
  const auto books = std::distance(fs::directory_iterator(out), fs::directory_iterator());
  if (r.status == 0 && books == 1) return true;
  std::printf("%8d the print failed (exit status %d, %d books)\n", n, r.status, static_cast<int>(books));
  return false;
}

// Removes the work folder, or with LUMORA_BENCH_KEEP set keeps it (the projects and their books,
// to compare books between builds) and says where.
inline void RemoveWorkFolder(const fs::path& work) {
  if (std::getenv("LUMORA_BENCH_KEEP")) {
    std::printf("kept %s\n", work.c_str());
    return;
  }
  fs::remove_all(work);
}

}  // namespace printbench
