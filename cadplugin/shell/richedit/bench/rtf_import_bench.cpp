// The rich-text editors' RTF import at size: files of 15 MB as a hostile sender makes them are
// refused at the first limit they pass (time and the peak memory of the process are reported),
// a document at every limit writes and reads back, and, on a display, the control lays out
// documents at each limit. Run by hand: rtf_import_bench [--benchmark_filter=...]; the control's
// figures need DISPLAY (under xvfb-run, for instance).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "NewRichEditCtrl.h"
#include "RtfText.h"

using namespace linewright::richedit;

namespace {

double PeakMegabytes() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

std::string Filled(const std::string& piece, std::size_t size = 15u << 20) {
  std::string rtf = "{\\rtf1\\ansi ";
  rtf.reserve(size + piece.size() + 16);
  while (rtf.size() < size) rtf += piece;
  return rtf + "}";
}

const char* const kPieces[] = {"word ", "ab\\par ", "{\\b a}{\\i b}", "\\u27178?"};

// 0 one line of words, 1 short paragraphs, 2 short runs, 3 characters written as \uN escapes.
void BM_RefuseHostile15MB(benchmark::State& state) {
  const std::string rtf = Filled(kPieces[state.range(0)]);
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(readRtf(rtf, &error));
  state.SetLabel(error);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rtf.size()));
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_RefuseHostile15MB)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Runs at every limit of a file: 5000 paragraphs, 20000 runs, a million characters.
std::vector<TextRun> RunsAtTheLimits() {
  const RtfLimits limits;
  std::vector<TextRun> runs;
  const std::size_t perRun = limits.maxCharacters / limits.maxRuns - 1;
  for (std::size_t i = 0; i < limits.maxRuns; ++i) {
    RunFormat f;
    f.face = i % 3 ? "宋体" : "小符号";
    f.bold = i % 2;
    f.halfPoints = 20 + static_cast<int>(i % 3);
    std::string text = i % 4 == 0 && i > 0 ? "\n" : "";
    while (text.size() < perRun * 3) text += "幕";
    runs.push_back({text, f});
  }
  return joinRuns(std::move(runs));
}

void BM_RoundTripAtTheLimits(benchmark::State& state) {
  const std::vector<TextRun> runs = RunsAtTheLimits();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string rtf = writeRtf(runs);
    bytes = rtf.size();
    if (readRtf(rtf) != runs) state.SkipWithError("did not read back the same");
  }
  state.counters["rtf_MB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_RoundTripAtTheLimits)->Unit(benchmark::kMillisecond);

// What a control wrote of a text of 15 MB reads back whole (the limits a control's own RTF has).
void BM_RoundTripOwn15MBText(benchmark::State& state) {
  std::vector<TextRun> runs;
  std::size_t size = 0;
  for (int i = 0; size < (15u << 20); ++i) {
    RunFormat f;
    f.bold = i % 2;
    runs.push_back({std::string(200, static_cast<char>('a' + i % 26)), f});
    size += 200;
  }
  for (auto _ : state) {
    if (readRtf(writeRtf(runs), nullptr, RtfLimits::unbounded()) != runs) state.SkipWithError("did not read back the same");
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_RoundTripOwn15MBText)->Unit(benchmark::kMillisecond);

// The control's import of a file at one limit: 0 paragraphs, 1 runs, 2 characters in one line,
// 3 struck-through runs, 4 superscript runs. The goal: each within 2 s.
void BM_ImportIntoTheControl(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  // The toolkit started once for the program, as a GUI test starts it.
  static const bool started = [] {
    static char name[] = "rtf_import_bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }();
  if (!started) {
    state.SkipWithError("the window system did not start");
    return;
  }
  const RtfLimits limits;
  std::string rtf = "{\\rtf1\\ansi ";
  if (state.range(0) == 0)
    for (std::size_t i = 1; i < limits.maxParagraphs; ++i) rtf += "立柱 第" + std::to_string(i) + "段\\par\n";
  if (state.range(0) == 1)
    for (std::size_t i = 0; i < limits.maxRuns / 2; ++i) rtf += "{\\b a}b";
  if (state.range(0) == 2)
    for (std::size_t i = 0; i < limits.maxCharacters / 5; ++i) rtf += "word ";
  if (state.range(0) == 3)
    for (std::size_t i = 0; i < limits.maxRuns / 2; ++i) rtf += "{\\strike a}b";
  if (state.range(0) == 4)
    for (std::size_t i = 0; i < limits.maxRuns / 2; ++i) rtf += "{\\super 2}b";
  rtf += "}";
  const auto file = std::filesystem::temp_directory_path() / "rtf_import_bench.rtf";
  std::ofstream(file, std::ios::binary) << rtf;
  for (auto _ : state) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "import", wxDefaultPosition, wxSize(700, 500));
    auto* edit = new CNewRichEditCtrl(frame, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(edit, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    edit->SetDefaultCharFormat();
    edit->Freeze();
    std::string why;
    if (!edit->StreamInFile(file.string(), &why, true)) state.SkipWithError(why.c_str());
    edit->Thaw();  // lays the text out
    frame->Destroy();
  }
  std::filesystem::remove(file);
  state.counters["file_MB"] = static_cast<double>(rtf.size()) / (1 << 20);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ImportIntoTheControl)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
