// The multi-line text editor's RTF import, as its window does it: the editor's dialog shown on a
// display, its "文件导入" of a file at the limits of what it takes (20,000 runs of 45 characters,
// 5,000 paragraphs or one, 900,000 characters written as \uN escapes, 7.0 MB), one case for every
// format a run can have and one that cycles through them all. BM_ImportInTheEditor calls the
// import on a dialog shown beside the benchmark; BM_ImportAsTheUserDoes runs the dialog modally,
// presses its button and waits until the control has laid out and drawn the text. Goal: each
// within 3 s. Needs DISPLAY (run under xvfb-run): redit_import_bench [--benchmark_filter=...].
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/dialog.h>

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

// 20,000 runs of 45 characters, a formatted one after a plain one, a paragraph every four runs
// or all in one paragraph.
std::string FileAtTheLimits(int format, bool words, bool oneParagraph = false) {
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
    if (!oneParagraph && i % 2 == 1 && i + 1 < 10000) rtf += "\\par\n";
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

// A display and the toolkit on it, or the case skipped with the reason.
bool ReadyToRun(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return false;
  }
  if (!StartToolkit()) {
    state.SkipWithError("the window system did not start");
    return false;
  }
  return true;
}

// The case's file, written to a temporary folder.
fs::path WriteCase(const std::string& rtf) {
  const fs::path file = fs::temp_directory_path() / ("redit_import_bench_" + std::to_string(::getpid()) + ".rtf");
  std::ofstream(file, std::ios::binary) << rtf;
  return file;
}

const char* const kNames[] = {"struck-through", "superscript", "subscript", "underlined",  "bold",
                              "italic",         "other face",  "larger",    "every format"};

void BM_ImportInTheEditor(benchmark::State& state) {
  if (!ReadyToRun(state)) return;
  const int format = static_cast<int>(state.range(0));
  const bool words = state.range(1) != 0;
  const std::string rtf = FileAtTheLimits(format, words);
  const fs::path file = WriteCase(rtf);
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

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The import as the user has it: the editor's dialog run modally, 文件导入 pressed, the file
// chosen in a modal window over the editor, then the wait until the control has laid the whole
// text out, drawn it and has nothing left to do (no full layout due, no event pending, no paint
// outstanding). The time is from the press to then, as the user waits it.
void BM_ImportAsTheUserDoes(benchmark::State& state) {
  if (!ReadyToRun(state)) return;
  const int format = static_cast<int>(state.range(0));
  const bool words = state.range(1) != 0;
  const bool oneParagraph = state.range(2) != 0;
  const std::string rtf = FileAtTheLimits(format, words, oneParagraph);
  const fs::path file = WriteCase(rtf);
  EditorWindow window;
  long characters = 0;
  double cpu = 0, panes = 0;
  int paints = 0;
  for (auto _ : state) {
    ReditForm form(ReditForm::kNew);
    form.initialise();
    CReditDlg dialog(nullptr, form);
    std::string told;
    dialog.tell = [&](const std::string& m) { told = m; };
    enum { kShowing, kImporting, kImported, kDone } phase = kShowing;
    dialog.chooseImportFile = [&] {
      // The file dialog: a modal window over the editor, closed once it is drawn.
      wxDialog chooser(&dialog, wxID_ANY, "文件导入", wxDefaultPosition, wxSize(600, 400));
      bool drawn = false;
      chooser.Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        drawn = true;
        e.Skip();
      });
      chooser.Bind(wxEVT_IDLE, [&](wxIdleEvent& e) {
        if (drawn && chooser.IsModal()) chooser.EndModal(wxID_OK);
        else e.RequestMore();
      });
      chooser.CentreOnParent();
      const int answer = chooser.ShowModal();
      if (answer != wxID_OK) told = "the file dialog answered " + std::to_string(answer);
      // Queued now, so it runs once the button's handler has imported the file.
      dialog.CallAfter([&] { phase = kImported; });
      return answer == wxID_OK ? file.string() : std::string();
    };
    int painted = 0, paintedAfter = 0;
    std::chrono::steady_clock::time_point start;
    double cpuStart = 0;
    dialog.Editor()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
      ++painted;
      if (phase == kImported) ++paintedAfter;
      e.Skip();
    });
    dialog.Bind(wxEVT_IDLE, [&](wxIdleEvent& e) {
      e.Skip();
      if (phase == kDone) return;
      e.RequestMore();
      if (phase == kShowing) {
        if (painted == 0) return;
        phase = kImporting;
        start = std::chrono::steady_clock::now();
        cpuStart = CpuSeconds();
        // Pressed as a click is: an event of its own, outside this handler.
        auto* press = new wxCommandEvent(wxEVT_BUTTON, CReditDlg::kImport);
        press->SetEventObject(dialog.FindWindow(CReditDlg::kImport));
        dialog.GetEventHandler()->QueueEvent(press);
        return;
      }
      if (phase != kImported || paintedAfter == 0 || dialog.Editor()->GetFullLayoutRequired() ||
          wxTheApp->HasPendingEvents())
        return;
      // A paint the window system still owes is drawn now; if there was one, wait again.
      const int before = painted;
      dialog.Editor()->Update();
      if (painted != before) return;
      phase = kDone;
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      cpu = CpuSeconds() - cpuStart;
      paints = paintedAfter;
      // What the status bar's clock does every second with the caret at the end of the text.
      const double p = CpuSeconds();
      dialog.UpdatePanes();
      panes = CpuSeconds() - p;
      characters = dialog.Editor()->GetLastPosition();
      dialog.CallAfter([&] { dialog.EndModal(wxID_CANCEL); });
    });
    dialog.ShowModal();
    if (!told.empty()) state.SkipWithError(("not imported: " + told).c_str());
  }
  fs::remove(file);
  state.SetLabel(std::string(kNames[format]) + (words ? ", words" : ", Chinese") +
                 (oneParagraph ? ", one paragraph" : ""));
  state.counters["file_MB"] = static_cast<double>(rtf.size()) / (1 << 20);
  state.counters["characters"] = static_cast<double>(characters);
  state.counters["cpu_s"] = cpu;
  state.counters["paints"] = paints;
  state.counters["panes_ms"] = panes * 1e3;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ImportAsTheUserDoes)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kAllFormats, 1), {0, 1}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
