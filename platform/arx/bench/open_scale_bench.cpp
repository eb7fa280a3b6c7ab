// Opening a drawing of 20,000, 100,000 and 300,000 blocks through `cadhost` itself (a process
// each, its own CPU time and peak resident size by wait4, the best of three runs), against the
// time of a process that opens an empty drawing, and against ezdxf reading the 100,000 and the
// 300,000 (its own CPU time in Python and its peak resident size), ezdxf run between two runs of
// cadhost on the same drawing so the two see the same machine.
//
// Then the 300,000 blocks as ezdxf writes them (ezdxf_blocks.py: R2010, every record with its
// handle, owner and subclass markers, about 165 MB where the bare list is 40 MB): the host's
// open and its open and save against ezdxf's read, peak memory and time, one beside the other.
// `arx_open_scale_bench ezdxf` runs that part alone.
//
// Then saving: the host's own save of the 300,000 blocks (every record in full) opened, and
// opened and saved (with the save's read-back of what it wrote), a process each in turn; and the
// four-sheet detail drawing that ezdxf_detail_sheet.py writes, opened by cadhost and by ezdxf.
//
// Goals: the 100,000 blocks within 1.3x of five times the 20,000 and the 300,000 within 1.3x of
// three times the 100,000 (growth linear in the work, start-up subtracted); at most 0.1x ezdxf's
// read time; at 300,000 blocks at most 0.6x ezdxf's peak memory, every record kept; a save with
// its read-back at most 1.2x an open in time (start-up subtracted) and no more peak memory than
// the open; the detail sheet opened in at most 0.1x of ezdxf's time, the start-up of each
// counted: the host's process against ezdxf's (Python's start and ezdxf's import are its
// start-up). A drawing that small is read in a few milliseconds, so the host's process start
// alone is more than 0.1x of ezdxf's read alone, which the figures show beside the others, as
// they show each read alone against the other.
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

struct Run {
    double cpu = -1;     // s
    double peakMiB = 0;  // the child's peak resident size
};

// The CPU time and peak memory of the child running |argv|; a negative time when it failed.
Run child(const char* const* argv) {
    std::fflush(nullptr);  // else the child's stdout, closed by freopen, writes what is buffered again
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run r;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
    r.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return r;
}

// The fastest of |runs| and the least peak memory.
Run best(int runs, const char* const* argv) {
    Run b;
    for (int i = 0; i < runs; ++i) {
        const Run r = child(argv);
        if (r.cpu < 0) return Run{};
        if (b.cpu < 0 || r.cpu < b.cpu) b.cpu = r.cpu;
        if (b.peakMiB == 0 || r.peakMiB < b.peakMiB) b.peakMiB = r.peakMiB;
    }
    return b;
}

Run openInHost(const fs::path& drawing, const fs::path& script, int runs = 3) {
    const std::string host = std::string(LUMORA_BIN_DIR) + "/cadhost";
    const char* argv[] = {host.c_str(), "--open", drawing.c_str(), "--quiet", script.c_str(), nullptr};
    return best(runs, argv);
}

Run saveInHost(const fs::path& drawing, const fs::path& out, int runs = 1) {
    const std::string host = std::string(LUMORA_BIN_DIR) + "/cadhost";
    const char* argv[] = {host.c_str(), "--open", drawing.c_str(), "--quiet", "--save", out.c_str(), nullptr};
    return best(runs, argv);
}

// ezdxf reading the drawing: its CPU time and peak memory; a negative time when it could not.
Run ezdxfReads(const fs::path& drawing) {
    const std::string code =
        "import ezdxf,sys,time,resource\nt=time.process_time()\nezdxf.readfile(sys.argv[1])\n"
        "print(time.process_time()-t, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)\n";
    const std::string command = "/usr/bin/python3 -c '" + code + "' " + drawing.string();
    std::fflush(nullptr);
    Run r;
    if (FILE* p = popen(command.c_str(), "r")) {
        double kib = 0;
        if (std::fscanf(p, "%lf %lf", &r.cpu, &kib) != 2) r.cpu = -1;
        r.peakMiB = kib / 1024.0;
        pclose(p);
    }
    return r;
}

}  // namespace

namespace {

fs::path work;

// The save of the host's own file of 300,000 blocks against its open, and the detail sheet.
bool savesAndTheDetailSheet(const Run& start) {
    const fs::path script = work / "empty.scr", full = work / "f300000.dxf";
    if (saveInHost(work / "b300000.dxf", full).cpu < 0) {
        std::printf("cadhost did not save the drawing\n");
        return false;
    }
    // A save opens the drawing first, so its peak is at least the open's: the open's peak as its
    // own runs spread (their least and their most) is what the save's least is held against.
    Run open, save;
    double openLeast = 0, openMost = 0, saveLeast = 0;
    for (int round = 0; round < 3; ++round) {
        // A new file each time: a save over one would copy the old one to its backup too.
        fs::remove(work / "saved.dxf");
        const Run o = openInHost(full, script, 1), s = saveInHost(full, work / "saved.dxf");
        if (o.cpu < 0 || s.cpu < 0) {
            std::printf("cadhost did not open or save its own drawing\n");
            return false;
        }
        if (open.cpu < 0 || o.cpu < open.cpu) open = o;
        if (save.cpu < 0 || s.cpu < save.cpu) save = s;
        openLeast = round == 0 ? o.peakMiB : std::min(openLeast, o.peakMiB);
        openMost = std::max(openMost, o.peakMiB);
        saveLeast = round == 0 ? s.peakMiB : std::min(saveLeast, s.peakMiB);
    }
    const double opening = open.cpu - start.cpu, saving = save.cpu - open.cpu;
    std::printf(
        "its own save of 300,000 blocks (%.0f MB): open %.3f s CPU, peak %.1f–%.1f MiB; open and save %.3f s, "
        "peak %.1f MiB (best of 3, in turn)\n",
        static_cast<double>(fs::file_size(full)) / 1e6, open.cpu, openLeast, openMost, save.cpu, saveLeast);
    std::printf(
        "the save with its read-back %.3f s, %.2fx the open's %.3f s (start-up subtracted), goal at most 1.20x: "
        "%s; peak %.4fx the open's most (%+.1f MiB), goal no more than the open: %s\n",
        saving, saving / opening, opening, saving / opening <= 1.2 ? "met" : "not met", saveLeast / openMost,
        saveLeast - openMost, saveLeast <= openMost ? "met" : "not met");

    const std::string write = std::string("/usr/bin/python3 ") + LUMORA_TEST_DATA_DIR "/ezdxf_detail_sheet.py write " +
                              work.string() + " >/dev/null 2>&1";
    if (std::system(write.c_str()) != 0) {
        std::printf("ezdxf did not write the detail sheet (python3-ezdxf installed?)\n");
        return true;
    }
    // ezdxf's read alone (its import not counted), and its whole process as cadhost's is counted.
    const fs::path sheet = work / "detail.dxf";
    const char* python[] = {"/usr/bin/python3", "-c", "import ezdxf,sys\nezdxf.readfile(sys.argv[1])", sheet.c_str(),
                            nullptr};
    // The host's start-up (an empty drawing opened) in turn with the sheet, for its read alone.
    const fs::path empty = work / "empty.dxf";
    const Run host = openInHost(sheet, script, 5), bare = openInHost(empty, script, 5), ezdxf = ezdxfReads(sheet),
              process = best(3, python), host2 = openInHost(sheet, script, 5), bare2 = openInHost(empty, script, 5);
    if (host.cpu < 0 || host2.cpu < 0 || bare.cpu < 0 || bare2.cpu < 0 || ezdxf.cpu < 0 || process.cpu < 0) {
        std::printf("the detail sheet was not read\n");
        return false;
    }
    const double sheetTime = std::min(host.cpu, host2.cpu), startUp = std::min(bare.cpu, bare2.cpu),
                 read = std::max(0.0, sheetTime - startUp);
    std::printf(
        "the detail sheet (%.0f kB): cadhost %.3f s CPU, its process (best of 10; an empty drawing's %.3f s of it, "
        "its read %.3f s); ezdxf reads it in %.3f s, %.3f s its process (best of 3)\n",
        static_cast<double>(fs::file_size(sheet)) / 1e3, sheetTime, startUp, read, ezdxf.cpu, process.cpu);
    std::printf(
        "  process against process %.3fx, goal at most 0.10x: %s; read against read %.3fx; the host's process "
        "against ezdxf's read %.3fx (its start-up alone %.3fx)\n",
        sheetTime / process.cpu, sheetTime / process.cpu <= 0.1 ? "met" : "not met", read / ezdxf.cpu,
        sheetTime / ezdxf.cpu, startUp / ezdxf.cpu);
    return true;
}

}  // namespace

// The drawing ezdxf writes: the host's open (twice, ezdxf's read between) and its save.
bool ezdxfWritten() {
    const fs::path drawing = work / "e300000.dxf", script = work / "empty.scr", saved = work / "e-saved.dxf";
    const std::string write = std::string("/usr/bin/python3 ") + LUMORA_TEST_DATA_DIR "/ezdxf_blocks.py 300000 " +
                              drawing.string() + " >/dev/null 2>&1";
    if (std::system(write.c_str()) != 0) {
        std::printf("ezdxf did not write the drawing of 300,000 blocks (python3-ezdxf installed?)\n");
        return false;
    }
    const Run open = openInHost(drawing, script, 1), ezdxf = ezdxfReads(drawing),
              open2 = openInHost(drawing, script, 1);
    fs::remove(saved);
    const Run save = saveInHost(drawing, saved);
    if (open.cpu < 0 || open2.cpu < 0 || save.cpu < 0 || ezdxf.cpu < 0) {
        std::printf("the drawing ezdxf wrote was not opened, saved or read\n");
        return false;
    }
    const double peak = std::max(open.peakMiB, open2.peakMiB), cpu = std::min(open.cpu, open2.cpu);
    std::printf(
        "300,000 blocks as ezdxf writes them (%.0f MB): cadhost opens them in %.2f s CPU, peak %.0f MiB "
        "(the most of two); ezdxf reads them in %.2f s, peak %.0f MiB\n",
        static_cast<double>(fs::file_size(drawing)) / 1e6, cpu, peak, ezdxf.cpu, ezdxf.peakMiB);
    std::printf("  peak memory %.3fx ezdxf's, goal at most 0.60x: %s; time %.3fx\n", peak / ezdxf.peakMiB,
                peak / ezdxf.peakMiB <= 0.6 ? "met" : "not met", cpu / ezdxf.cpu);
    std::printf("  open and save %.2f s CPU, peak %.0f MiB: %.3fx the open's peak, goal no more than the open: %s\n",
                save.cpu, save.peakMiB, save.peakMiB / peak, save.peakMiB <= peak ? "met" : "not met");
    return true;
}

int main(int argc, char** argv) {
    char pattern[] = "/tmp/open_scale_bench.XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    work = pattern;
    struct Cleanup {
        ~Cleanup() { fs::remove_all(work); }
    } cleanup;
    const fs::path script = work / "empty.scr";
    std::ofstream(script) << "\n";
    if (argc > 1 && std::string(argv[1]) == "ezdxf") return ezdxfWritten() ? 0 : 1;
    std::ofstream(work / "empty.dxf") << "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    for (int n : {20000, 100000, 300000})
        std::ofstream(work / ("b" + std::to_string(n) + ".dxf")) << drawingOfBlocks(n);

    const Run start = openInHost(work / "empty.dxf", script);
    const Run small = openInHost(work / "b20000.dxf", script);
    const Run large = openInHost(work / "b100000.dxf", script);
    const Run ezdxf = ezdxfReads(work / "b100000.dxf");
    const Run large2 = openInHost(work / "b100000.dxf", script, 1);
    const Run largest = openInHost(work / "b300000.dxf", script, 1);
    const Run ezdxf3 = ezdxfReads(work / "b300000.dxf");
    const Run largest2 = openInHost(work / "b300000.dxf", script, 1);
    if (start.cpu < 0 || small.cpu < 0 || large.cpu < 0 || largest.cpu < 0 || large2.cpu < 0 || largest2.cpu < 0) {
        std::printf("cadhost did not open the drawings\n");
        return 1;
    }
    const double big = std::min(largest.cpu, largest2.cpu);
    std::printf(
        "cadhost CPU s: empty drawing %.3f, 20,000 blocks %.3f, 100,000 blocks %.3f (best of 3), 300,000 blocks "
        "%.3f (best of 2); peak %.0f / %.0f / %.0f / %.0f MiB\n",
        start.cpu, small.cpu, large.cpu, big, start.peakMiB, small.peakMiB, large.peakMiB,
        std::min(largest.peakMiB, largest2.peakMiB));
    const double growth = (large.cpu - start.cpu) / (small.cpu - start.cpu);
    std::printf("100,000 against 20,000 blocks (start-up subtracted): %.2fx, linear 5.00x; %.2fx of linear, goal at "
                "most 1.30x: %s\n",
                growth, growth / 5.0, growth / 5.0 <= 1.3 ? "met" : "not met");
    const double growth3 = (big - start.cpu) / (large.cpu - start.cpu);
    std::printf(
        "300,000 against 100,000 blocks (start-up subtracted): %.2fx, linear 3.00x; %.2fx of linear, goal at "
        "most 1.30x: %s\n",
        growth3, growth3 / 3.0, growth3 / 3.0 <= 1.3 ? "met" : "not met");
    if (ezdxf.cpu < 0 || ezdxf3.cpu < 0) {
        std::printf("ezdxf did not read the drawings (python3-ezdxf installed?)\n");
        return 0;
    }
    const double time1 = (large.cpu + large2.cpu) / 2 / ezdxf.cpu,
                 time3 = (largest.cpu + largest2.cpu) / 2 / ezdxf3.cpu;
    std::printf(
        "ezdxf reads 100,000 blocks in %.2f s CPU, 300,000 in %.2f s; cadhost %.3fx and %.3fx of that, goal at "
        "most 0.10x: %s\n",
        ezdxf.cpu, ezdxf3.cpu, time1, time3, time1 <= 0.1 && time3 <= 0.1 ? "met" : "not met");
    const double memory = std::max(largest.peakMiB, largest2.peakMiB) / ezdxf3.peakMiB;
    std::printf("peak memory at 300,000 blocks: cadhost %.0f MiB, ezdxf %.0f MiB, %.2fx, goal at most 0.60x: %s\n",
                std::max(largest.peakMiB, largest2.peakMiB), ezdxf3.peakMiB, memory, memory <= 0.6 ? "met" : "not met");
    return savesAndTheDetailSheet(start) && ezdxfWritten() ? 0 : 1;
}
