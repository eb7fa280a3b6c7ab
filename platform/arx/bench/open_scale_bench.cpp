// Opening a drawing of 20,000 and of 100,000 blocks through `cadhost` itself (a process each,
// its own CPU time by wait4, the best of three runs), against the time of a process that opens
// an empty drawing, and against ezdxf reading the larger file (its own CPU time in Python).
//
// Goals: the 100,000 blocks within 1.3x of five times the 20,000 (growth linear in the work,
// start-up subtracted), and at most 0.1x ezdxf's read time of the same file.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string drawingOfBlocks(int blocks) {
    std::string t = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n";
    for (int i = 0; i < blocks; ++i) t += "0\nBLOCK_RECORD\n2\n块" + std::to_string(i) + "\n";
    t += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < blocks; ++i)
        t += "0\nBLOCK\n2\n块" + std::to_string(i) + "\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n";
    t += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < blocks; ++i) t += "0\nINSERT\n8\n0\n2\n块" + std::to_string(i) + "\n10\n" + std::to_string(i) + "\n20\n0\n";
    return t + "0\nENDSEC\n0\nEOF\n";
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// The CPU time of the child running |argv|, or a negative value when it failed.
double childCpu(const char* const* argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double best(int runs, const char* const* argv) {
    double b = -1;
    for (int i = 0; i < runs; ++i) {
        const double t = childCpu(argv);
        if (t < 0) return -1;
        b = b < 0 ? t : std::min(b, t);
    }
    return b;
}

double openInHost(const fs::path& drawing, const fs::path& script) {
    const std::string host = std::string(LUMORA_BIN_DIR) + "/cadhost";
    const char* argv[] = {host.c_str(), "--open", drawing.c_str(), "--quiet", script.c_str(), nullptr};
    return best(3, argv);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/open_scale_bench.XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path work = pattern;
    const fs::path script = work / "empty.scr";
    std::ofstream(script) << "\n";
    std::ofstream(work / "empty.dxf") << "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    for (int n : {20000, 100000}) std::ofstream(work / ("b" + std::to_string(n) + ".dxf")) << drawingOfBlocks(n);

    const double start = openInHost(work / "empty.dxf", script);
    const double small = openInHost(work / "b20000.dxf", script);
    const double large = openInHost(work / "b100000.dxf", script);
    const std::string code = "import ezdxf,sys,time\nt=time.process_time()\nezdxf.readfile(sys.argv[1])\n"
                             "print(time.process_time()-t)\n";
    const std::string command = "/usr/bin/python3 -c '" + code + "' " + (work / "b100000.dxf").string();
    double ezdxf = -1;
    if (FILE* p = popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%lf", &ezdxf) != 1) ezdxf = -1;
        pclose(p);
    }
    fs::remove_all(work);
    if (start < 0 || small < 0 || large < 0) {
        std::printf("cadhost did not open the drawings\n");
        return 1;
    }
    std::printf("cadhost CPU s (best of 3): empty drawing %.3f, 20,000 blocks %.3f, 100,000 blocks %.3f\n", start,
                small, large);
    const double growth = (large - start) / (small - start);
    std::printf("100,000 against 20,000 blocks (start-up subtracted): %.2fx, linear 5.00x; %.2fx of linear, goal at "
                "most 1.30x: %s\n",
                growth, growth / 5.0, growth / 5.0 <= 1.3 ? "met" : "not met");
    if (ezdxf < 0) {
        std::printf("ezdxf did not read the drawing (python3-ezdxf installed?)\n");
        return 0;
    }
    std::printf("ezdxf reads 100,000 blocks in %.2f s CPU; cadhost %.3fx of that, goal at most 0.10x: %s\n", ezdxf,
                large / ezdxf, large / ezdxf <= 0.1 ? "met" : "not met");
    return 0;
}
