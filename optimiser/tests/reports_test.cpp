/*
 * Checks how bar and glass cutting results are reported: as text lines, as blocks sent to a view,
 * and as RTF files. The fixtures fill in a job and a finished result by hand, so no optimiser runs
 * and the expected figures can be worked out on paper. The fakes record what the reports send to
 * views and message sinks. Message sinks are set globally for the process, so a test that sets one
 * puts it back to null before its fake goes out of scope. The file tests work in temporary folders
 * named after the process id and remove them at the end.
 */
#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNRTFWriter.h>
#include <calccore/QUNResultGenerator.h>
#include <cutplan/OptimDoc.h>
#include <sketchlib/XPlot.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RecordingWindow.h"
#include "TestSupport.h"

namespace {

using cutplan::DoubleRows;

// A clear drops the blocks recorded so far, so after a report only what followed its last clear
// remains. The text of a clear must be empty; anything else fails the test that caused it.
struct FakeView : cutplan::ReportView {
  std::vector<std::pair<std::string, int>> blocks;
  int clears = 0;
  void SetWndText(const std::string& text) override {
    EXPECT_TRUE(text.empty());
    ++clears;
    blocks.clear();
  }
  void AddResultText(const std::string& text, int block) override { blocks.push_back({text, block}); }
};

// Messages are kept in order and never dropped, so the tests read the newest with back() or check
// the count to see that exactly one more came.
struct FakeMessages : cutplan::MessageSink {
  std::vector<std::pair<std::string, int>> shown;
  int MessageBox(const std::string& text, int type, int helpId) override {
    EXPECT_EQ(helpId, -1);
    shown.push_back({text, type});
    return 1;
  }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A bar item with kerf 5 whose current result holds the three worked patterns.
struct BarFixture {
  // Members are initialised in the order declared, so doc must stay above item, which takes its
  // address.
  CXOptimDoc doc;
  CXLinearOptim* item = new CXLinearOptim(&doc);
  COptimLinCurResult* cur;
  BarFixture() {
    item->SetDesc("立柱");
    // Each row is length, count and price. A count of -1 is printed as unlimited (不限), while 3 is
    // printed as 3根.
    item->m_problem.SetOriData({{6000, -1, 10}, {4000, 3, 8}});
    // Rows of length and count, seven pieces in all. The three patterns below cut exactly these
    // seven, so the report has no section of uncut pieces until a test adds more.
    item->m_problem.SetElementData({{2000, 2}, {1500, 1}, {3000, 2}, {2998, 1}, {2993, 1}});
    cur = new COptimLinCurResult(item);
    // The first number of each row is the bar, the rest are the pieces cut from it.
    cur->SetResult({{6000, 2000, 2000, 1500}, {6000, 3000, 2998}, {6000, 3000, 2993}});
    cur->SetDFitness(0.9);
    // Three bars of 6 m at 10 yuan a metre: 3 x 6 x 10 = 180. The price is set here by hand, as is
    // the fitness, which the reports print as a percentage.
    cur->SetPrice(180);
  }
};

TEST(BarReport, ItemSummary) {
  CXOptimDoc doc;
  auto* item = new CXLinearOptim(&doc);
  QUNStringArray lines;
  QUNIntArray styles;
  item->GetResultText(lines, styles, 1, 0);
  EXPECT_EQ(lines.length(), 0);  // not enabled
  item->GetResultText(lines, styles, 1, 1);
  ASSERT_EQ(lines.length(), 1);  // no results: the caption alone
  EXPECT_EQ(lines[0], "线材优化信息");
  EXPECT_EQ(styles[0], -1);

  BarFixture f;
  FakeView view;
  // The result registered by the fixture is what adds the second block; the bare item above gave
  // its caption only.
  f.item->SetResultToView(&view, 1);
  ASSERT_EQ(view.blocks.size(), 2u);
  EXPECT_EQ(view.blocks[1].first, "\r\n   当前优化需要原材料总数:3根,原材料总价格:180.00元,利用率90.000%");
  EXPECT_EQ(view.blocks[1].second, 1);
}

TEST(BarReport, PatternsWithRestOrCuttingError) {
  BarFixture f;
  QUNStringArray lines;
  QUNIntArray styles;
  // The lines alternate between caption (style -1) and content (style 1). All the patterns share
  // the last line, whereas a view gets a block for each.
  f.cur->GetResultText(lines, styles, 1, 1);
  ASSERT_EQ(lines.length(), 4);
  EXPECT_EQ(styles[0], -1);
  EXPECT_EQ(styles[1], 1);
  EXPECT_EQ(styles[2], -1);
  EXPECT_EQ(styles[3], 1);
  EXPECT_EQ(lines[0], "1. 线材优化信息\r\n");
  EXPECT_EQ(lines[2], "2. 下料方式:");
  const std::string body = lines[1];
  EXPECT_TRUE(contains(body, "  优化方案名称:立柱--当前最优")) << body;
  EXPECT_TRUE(contains(body, "长度:    6000mm    数量:    不限   价格:   10.00元/米"));
  EXPECT_TRUE(contains(body, "长度:    4000mm    数量:     3根   价格:    8.00元/米"));
  EXPECT_TRUE(contains(body, "\r\n  料缝宽度:5mm\r\n  允许误差:0mm\r\n  需原材料总根数:3根\r\n  其中:"));
  EXPECT_TRUE(contains(body, "长度:6000.0mm    使用数量:     3根 "));
  EXPECT_TRUE(contains(body, "\r\n  材料利用率:90.00%\r\n  下料规格:"));
  EXPECT_TRUE(contains(body, "\r\n            长度:2993.0mm    数量:     1根 "));  // odd last row
  EXPECT_FALSE(contains(body, "未能下料"));
  const std::string patterns = lines[3];
  // 6000 - (2000 + 2000 + 1500) - 2 x 5 = 490, less the cut that frees the offcut: 485.
  EXPECT_EQ(patterns.rfind("    方式  1#  原材料:  6000mm  余485mm 需  1根\r\n{\\pict", 0), 0u) << patterns.substr(0, 80);
  // 6000 - 5998 - 5 = -3: the pieces need 3 mm more than the bar holds.
  EXPECT_TRUE(contains(patterns, "}\r\n    方式  2#  原材料:  6000mm  切割误差-3mm 需  1根\r\n{\\pict"));
  // 6000 - 5993 - 5 = 2: less than a kerf is left, and the last cut takes it; no error.
  EXPECT_TRUE(contains(patterns, "}\r\n    方式  3#  原材料:  6000mm  余0mm 需  1根\r\n{\\pict"));

  lines = QUNStringArray();
  // With 0 as the third argument the captions lose their numbers and the first its line break; the
  // content lines are still there at the same places.
  f.cur->GetResultText(lines, styles, 0, 1);
  EXPECT_EQ(lines[0], "线材优化信息");
  EXPECT_EQ(lines[2], "下料方式:");
}

TEST(BarReport, ViewBlocksAndUncutPieces) {
  BarFixture f;
  // The same pieces plus two of 800 mm, which no pattern holds, so they must turn up as uncut.
  f.item->m_problem.SetElementData({{2000, 2}, {1500, 1}, {3000, 2}, {2998, 1}, {2993, 1}, {800, 2}});
  FakeView view;
  f.cur->SetResultToView(&view, 1);
  EXPECT_EQ(view.clears, 1);
  ASSERT_EQ(view.blocks.size(), 6u);
  // The index is that of the section, not of the block: both captions and the body have their own,
  // and the three patterns share index 3.
  const int indices[] = {0, 1, 2, 3, 3, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(view.blocks[i].second, indices[i]);
  EXPECT_EQ(view.blocks[0].first, "1. 线材优化信息\r\n");
  EXPECT_TRUE(contains(view.blocks[1].first, "\r\n  未能下料:\r\n            长度: 800.0mm    数量:     2根 "));
  EXPECT_EQ(view.blocks[3].first.rfind("    方式  1#", 0), 0u);
  f.cur->SetResultToView(static_cast<cutplan::ReportView*>(nullptr), 1);  // no view: nothing happens
}

// A glass job of three sheets and three layouts (the first cut twice), its current result.
struct GlassFixture {
  CXOptimDoc doc;
  CXGlassOptim* item = new CXGlassOptim(&doc);
  COptimGlassCurResult* cur;
  GlassFixture() {
    item->SetDesc("幕墙玻璃");
    item->m_problem.SetGapData(6);
    item->m_problem.SetOriData([] {
      QUNGlassDataArray a;
      // Two sides in mm, the count, and the price per square metre.
      a.append({2440, 3660, 3, 85});  // three sheets: not every piece is cut
      return a;
    }());
    item->m_problem.SetElementData([] {
      QUNGlassDataArray a;
      a.append({900, 1500, 3, 0});
      a.append({600, 800, 1, 0});
      a.append({500, 500, 2, 0});
      return a;
    }());
    CXGlassOptimResult run;
    CXSingleGlassOptimResult one, two, three;
    // Each rectangle is x, y and its two sides. The second piece starts at 906, which is the first
    // one's 900 plus the gap of 6. The area is that of the pieces: 2 x 900 x 1500 = 2.7e6.
    one.Init({{0, 0, 900, 1500}, {906, 0, 900, 1500}}, 2440, 3660, 1, 2.7e6, 85);
    // This piece and the one in the next layout lie turned, 1500 x 900 for 900 x 1500. The report
    // must still count them as cut, which leaves only the two 500 x 500 pieces over.
    two.Init({{0, 0, 1500, 900}}, 2440, 3660, 1, 1.35e6, 85);
    three.Init({{0, 0, 800, 600}}, 2440, 3660, 1, 0.48e6, 85);
    run.AddGlassLayout(one);
    run.AddGlassLayout(two);
    run.AddGlassLayout(three);
    // A given figure, not one worked out from the layouts: their 4.53e6 on three sheets of 2440 x
    // 3660 would be about 17%. The 30.00% in the report therefore shows that the stored value is
    // printed.
    run.SetFitness(0.3);
    cur = new COptimGlassCurResult(item);
    cur->SetResult(run);
    cur->SetDFitness(0.3);
  }
};

TEST(GlassReport, BodyAndLayoutDrawings) {
  GlassFixture f;
  COptimGlassCurResult* cur = f.cur;
  FakeView view;
  cur->SetResultToView(&view, 1);
  ASSERT_EQ(view.blocks.size(), 5u);  // caption, body, caption, two drawings (2 + 1 layouts)
  EXPECT_EQ(view.blocks[3].second, 3);
  EXPECT_EQ(view.blocks[4].second, 4);
  EXPECT_EQ(view.blocks[3].first.rfind("{\\pict", 0), 0u);
  const std::string& body = view.blocks[1].first;
  // The result's own name, not its job's.
  EXPECT_TRUE(contains(body, "  优化方案名称:当前最优\r\n    原材料规格: ")) << body;
  EXPECT_TRUE(contains(body, "尺寸:  2440×3660    数量:   3块  价格:   85.00元/平米"));
  EXPECT_TRUE(contains(body, "\r\n    料缝宽度:6mm\r\n  材料利用率:30.00%"));
  EXPECT_TRUE(contains(body, "\r\n需原材料总数:3块\r\n  其中:"));
  EXPECT_TRUE(contains(body, "使用数量:     3块"));
  EXPECT_TRUE(contains(body, "尺寸:   900×1500   数量:     3块 "));
  EXPECT_TRUE(contains(body, "\r\n  未能下料:"));
  EXPECT_TRUE(contains(body, "尺寸:   500×500    数量:     2块 "));

  QUNStringArray lines;
  QUNIntArray styles;
  // As text lines the two drawings are joined into one, so there are four lines where the view had
  // five blocks.
  cur->GetResultText(lines, styles, 0, 1);
  ASSERT_EQ(lines.length(), 4);
  EXPECT_EQ(lines[0], "玻璃优化信息");
}

TEST(ResultFile, TemplateResultsAndMessages) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("cutplan_reports_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string tmpl = (dir / "display.rtf").string();
  // The temporary stream closes at the end of the statement, so the template is on disk before it
  // is read. Its escaped braces are plain text and must not be taken for the end of a group.
  std::ofstream(tmpl) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Song;}}\\{literal\\} text}";
  FakeMessages messages;
  cutplan::SetMessageSink(&messages);

  BarFixture f;
  const std::string out = (dir / "plan.rtf").string();
  EXPECT_TRUE(f.cur->WriteRTF(tmpl, out));
  std::stringstream written;
  written << std::ifstream(out).rdbuf();
  const std::string rtf = written.str();
  // The report goes in before the template's closing brace: everything up to it is kept as it was,
  // and the brace itself comes back at the very end of the file.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi{\\fonttbl{\\f0 Song;}}\\{literal\\} text{\\b 1. ", 0), 0u) << rtf.substr(0, 80);
  EXPECT_TRUE(contains(rtf, "\\u32447?"));  // 线
  EXPECT_TRUE(contains(rtf, "{\\pict\\pngblip"));
  EXPECT_EQ(rtf.substr(rtf.size() - 2), "\n}");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].first, "线材优化结果文件创建完成!\n" + out);
  EXPECT_EQ(messages.shown[0].second, 64);
  EXPECT_FALSE(XPlot::g_bEmfOut);

  EXPECT_FALSE(f.cur->WriteRTF((dir / "missing.rtf").string(), out));
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].first, "不能打开模板文件 '" + (dir / "missing.rtf").string() + "'");
  EXPECT_EQ(messages.shown[1].second, 48);
  std::stringstream kept;
  kept << std::ifstream(out).rdbuf();
  EXPECT_EQ(kept.str(), rtf);  // a failed report keeps the previous file
  EXPECT_FALSE(f.cur->WriteRTF(tmpl, (dir / "no" / "such" / "dir.rtf").string()));
  EXPECT_TRUE(contains(messages.shown.back().first, "不能打开输出文件"));
  EXPECT_TRUE(contains(messages.shown.back().first, "目录不存在或没有写入权限"));
  // The rename over a folder fails after the text was written: the message gives the system's reason.
  fs::create_directories(dir / "taken.rtf");
  EXPECT_FALSE(f.cur->WriteRTF(tmpl, (dir / "taken.rtf").string()));
  EXPECT_EQ(messages.shown.back().first, "不能写入输出文件 '" + (dir / "taken.rtf").string() + "': 是一个目录");
  EXPECT_EQ(messages.shown.back().second, 48);

  cutplan::SetMessageSink(nullptr);
  f.cur->WriteRTF((dir / "missing.rtf").string(), out);  // no callback: silent
  fs::remove_all(dir);
}

// A result file as every save: a read-only one (or one in a read-only folder) is refused with the
// reason; each failing write, flush, rename and close keeps the previous file, leaves nothing and
// is said with its reason.
TEST(ResultFile, AReadOnlyFileIsRefusedAndEveryFailingCallKeepsThePreviousOne) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("cutplan_faults_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "books");
  const std::string tmpl = (dir / "display.rtf").string();
  std::ofstream(tmpl) << "{\\rtf1 text}";
  FakeMessages messages;
  cutplan::SetMessageSink(&messages);
  BarFixture f;
  const fs::path out = dir / "books" / "plan.rtf";
  // Opens the file anew at each call, so it sees what is on disk at that moment.
  const auto read = [&] {
    std::stringstream s;
    s << std::ifstream(out).rdbuf();
    return s.str();
  };
  testsupport::ForEverySaveFaultOf(
      out,
      [&] {
        // The helper runs this for the faults it sets up. Messages pile up across the attempts, so
        // the last one is taken as the reason for this attempt.
        const bool saved = f.cur->WriteRTF(tmpl, out.string());
        return testsupport::SaveAttempt{saved, messages.shown.empty() ? "" : messages.shown.back().first};
      },
      {dir / "books"});
  fs::permissions(out, fs::perms(0444));
  EXPECT_FALSE(f.cur->WriteRTF(tmpl, out.string()));
  EXPECT_EQ(messages.shown.back().first, "不能写入输出文件 '" + out.string() + "': 文件是只读的。请另存为其他文件。");
  fs::permissions(out, fs::perms(0644));
  // Without write permission on the folder no new entry can be made in it, even though the target
  // does not exist yet.
  fs::permissions(dir / "books", fs::perms(0555));
  EXPECT_FALSE(f.cur->WriteRTF(tmpl, (dir / "books" / "new.rtf").string()));
  EXPECT_TRUE(contains(messages.shown.back().first, "所在文件夹是只读的。请另存为其他文件。")) << messages.shown.back().first;
  // The folder must be writable again, or remove_all could not delete what is in it.
  fs::permissions(dir / "books", fs::perms(0755));
  // The test never writes this text itself; it counts on the fault helper to have left it in the
  // file, and the two refused saves must not have touched it.
  EXPECT_EQ(read(), "previous");
  cutplan::SetMessageSink(nullptr);
  fs::remove_all(dir);
}

// An exported glass result in the shipped display template: the drawings of two layouts side by
// side fit the template's text column (page width less the margins), so the right-hand one is
// not cut off; the title names the job.
TEST(ResultFile, GlassLayoutsFitTheTextColumnOfTheDisplayTemplate) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("cutplan_glass_export_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  FakeMessages messages;
  cutplan::SetMessageSink(&messages);
  GlassFixture f;
  const std::string tmpl = LUMORA_SOURCE_DIR "/data/Template/PylexTemplate.rtf";
  const std::string out = (dir / "glass.rtf").string();
  f.cur->WriteRTF(tmpl, out);
  std::stringstream written;
  written << std::ifstream(out).rdbuf();
  const std::string rtf = written.str();
  // Gives the number that follows the first use of a control word, so \margl1800 gives 1800, or -1
  // when the word is absent. The 1 added to the length steps over the backslash.
  auto control = [&](const std::string& word) {
    const std::size_t at = rtf.find("\\" + word);
    return at == std::string::npos ? -1L : std::stol(rtf.substr(at + word.size() + 1));
  };
  const long column = control("paperw") - control("margl") - control("margr");
  ASSERT_GT(column, 0) << rtf.substr(0, 400);
  int pictures = 0;
  for (std::size_t at = rtf.find("\\picwgoal"); at != std::string::npos; at = rtf.find("\\picwgoal", at + 1)) {
    // The 9 is the length of \picwgoal with its backslash, so the number read is the drawing's
    // wanted width, in twips like the column.
    ++pictures;
    EXPECT_LE(std::stol(rtf.substr(at + 9)), column) << "a drawing wider than the text column (twips)";
  }
  EXPECT_EQ(pictures, 2);  // layouts 1 and 2 side by side, then layout 3
  // The file holds escapes instead of the Chinese characters, so the text looked for must go
  // through the same conversion.
  EXPECT_TRUE(contains(rtf, cutplan::ReportTextToRtf("优化方案名称:当前最优")));
  cutplan::SetMessageSink(nullptr);
  fs::remove_all(dir);
}

TEST(ResultFile, TextToRtf) {
  // Braces and backslashes gain a backslash and a line break becomes \par. A picture group in the
  // text must pass unescaped, or the drawing would show up as text.
  EXPECT_EQ(cutplan::ReportTextToRtf("a{b}\\c\r\nd"), "a\\{b\\}\\\\c\\par\nd");
  EXPECT_EQ(cutplan::ReportTextToRtf("x{\\pict\\pngblip 0a}y"), "x{\\pict\\pngblip 0a}y");
  // The number is the character's code point in decimal: 根 is U+6839, which is 26681. The question
  // mark is what a reader without Unicode support shows instead.
  EXPECT_EQ(cutplan::ReportTextToRtf("根"), "\\u26681?");
  EXPECT_EQ(cutplan::ReportTextToRtf("×"), "\\u215?");
}

}  // namespace

namespace {

// Records a clear as a block numbered -1, so its place among the other calls can be checked. The
// two callbacks the report has no use for fail the test if called.
struct KernelView : QUNREditInnerFunc {
  std::vector<std::pair<std::string, int>> blocks;
  void AddResultStrings(const QUNStringArray&, int) override { ADD_FAILURE(); }
  void AddResultText(const std::string& text, int block) override { blocks.push_back({text, block}); }
  void LoadRTFFile(const std::string&) override { ADD_FAILURE(); }
  void SetWndText(const std::string& text) override { blocks.push_back({text, -1}); }
};

TEST(KernelReports, ViewAndMessagesThroughTheKernel) {
  BarFixture f;
  KernelView view;
  f.item->SetResultToView(&view, 1);
  ASSERT_EQ(view.blocks.size(), 3u);
  EXPECT_EQ(view.blocks[0], (std::pair<std::string, int>{"", -1}));  // cleared first
  EXPECT_EQ(view.blocks[1], (std::pair<std::string, int>{"线材优化信息", 0}));

  RecordingWindow window;
  QUNGlobalInfos::m_gWindowFunc = &window;
  QUNRTFWriter writer;
  writer.SetDisplayTemplate("/nonexistent/display.rtf");
  // Neither the output folder nor the template exists, yet the message names the output: it is
  // checked before the template. The second call has a folder it can write to, so there the
  // missing template is reported.
  f.cur->WriteRTF(writer, "/nonexistent/out.rtf");
  const std::string out = (std::filesystem::temp_directory_path() / "cutplan_kernel_out.rtf").string();
  f.cur->WriteRTF(writer, out);
  // The pointer is shared by the whole process and window is local, so it is cleared before the
  // test ends.
  QUNGlobalInfos::m_gWindowFunc = nullptr;
  ASSERT_EQ(window.messages.size(), 2u);
  EXPECT_EQ(window.messages[0].first, "不能打开输出文件 '/nonexistent/out.rtf': 目录不存在或没有写入权限");
  EXPECT_EQ(window.messages[0].second, 48u);
  EXPECT_EQ(window.messages[1].first, "不能打开模板文件 '/nonexistent/display.rtf'");
  std::filesystem::remove(out);
}

}  // namespace
