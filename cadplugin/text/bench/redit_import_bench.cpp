// The multi-line text editor's RTF import, as its window does it: the editor's dialog shown on a
// display, its "文件导入" of a file at the limits of what it takes (20,000 runs of 45 characters,
// 5,000 paragraphs, 900,000 characters written as \uN escapes, 7.4 MB), one case for every format
// a run can have and one that cycles through them all. Goal: each within 2 s. Needs DISPLAY (run
// under xvfb-run): redit_import_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/app.h>

#include "ReditDialog.h"
#include "arx/AcAp.h"
#include "arx/AcEdModule.h"
#include "winapi/Profile.h"

namespace fs = std::filesystem;
using namespace linewright::text;

namespace {

double PeakMegabytes() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The control words of each case's runs; the last case cycles through all of them.
const char* const kFormats[] = {"\\strike", "\\super", "\\sub", "\\ul", "\\b", "\\i", "\\f1", "\\fs28"};
constexpr int kAllFormats = sizeof kFormats / sizeof kFormats[0];

// 20,000 runs of 45 characters, a formatted one after a plain one, a paragraph every four runs.
std::string FileAtTheLimits(int format, bool words) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}{\\f1\\fnil\\fcharset134 "
      "SimHei;}}\n";
  std::string text;
  if (words) text = "Mullion at grid C, level 12: check the anchor";  // 45 characters, as typed
  else
    for (int c = 0; c < 45; ++c) text += "\\u" + std::to_string(0x5E55 + c % 7) + "?";
  for (int i = 0; i < 10000; ++i) {
    const char* word = kFormats[format < kAllFormats ? format : i % kAllFormats];
    rtf += "{";
    rtf += word;
    rtf += " " + text + "}" + text;
    if (i % 2 == 1 && i + 1 < 10000) rtf += "\\par\n";
  }
  return rtf + "}";
}

bool StartToolkit() {
  static const bool started = [] {
    static char name[] = "redit_import_bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }();
  return started;
}

// Everything posted and every event of the window system handled.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);  // what the window system has sent, without waiting for more
    wxTheApp->ProcessIdle();
  }
}

// The editor's dialog over a drawing of its own, as the host opens it for a new text.
struct EditorWindow {
  fs::path profile = fs::temp_directory_path() / ("redit_import_bench_" + std::to_string(::getpid()) + ".reg");
  AcDbDatabase db;
  EditorWindow() {
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(profile), "Lumora", "cadhost"));
    acDocManager->adoptDatabase(&db, "redit_import_bench.dxf");
    ArxEditor::instance().setDatabase(&db);
  }
  ~EditorWindow() {
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
    arxSetAppProfile(nullptr);
    fs::remove(profile);
  }
};

const char* const kNames[] = {"struck-through", "superscript", "subscript", "underlined",  "bold",
                              "italic",         "other face",  "larger",    "every format"};

void BM_ImportInTheEditor(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  if (!StartToolkit()) {
    state.SkipWithError("the window system did not start");
    return;
  }
  const int format = static_cast<int>(state.range(0));
  const bool words = state.range(1) != 0;
  const std::string rtf = FileAtTheLimits(format, words);
  const fs::path file = fs::temp_directory_path() / ("redit_import_bench_" + std::to_string(::getpid()) + ".rtf");
  std::ofstream(file, std::ios::binary) << rtf;
  EditorWindow window;
  long characters = 0;
  for (auto _ : state) {
    // The window as the user has it before the import: shown, sized and drawn.
    state.PauseTiming();
    ReditForm form(ReditForm::kNew);
    form.initialise();
    auto* dialog = new CReditDlg(nullptr, form);
    std::string told;
    dialog->tell = [&](const std::string& m) { told = m; };
    dialog->Show();
    Settle();
    state.ResumeTiming();
    // The import, and what the window does after it until the text is drawn.
    if (!dialog->ImportFile(file.string())) state.SkipWithError(("not imported: " + told).c_str());
    dialog->Refresh();
    Settle();
    state.PauseTiming();
    characters = dialog->Editor()->GetLastPosition();
    dialog->Destroy();
    Settle();
    state.ResumeTiming();
  }
  fs::remove(file);
  state.SetLabel(std::string(kNames[format]) + (words ? ", words" : ", Chinese"));
  state.counters["file_MB"] = static_cast<double>(rtf.size()) / (1 << 20);
  state.counters["characters"] = static_cast<double>(characters);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ImportInTheEditor)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kAllFormats, 1), {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
