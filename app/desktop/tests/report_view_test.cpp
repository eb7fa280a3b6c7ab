// The report view: how result texts render, the worker's hand-over through posted calls, stops
// and overtaking refreshes, and a view destroyed while its result is on the way.
#include <pylex/GlobalWinFunc.h>
#include <pylex/Messages.h>
#include <pylex/Settings.h>
#include <pylexui/ReportView.h>
#include <winapi/Registry.h>

#include <gtest/gtest.h>

#include "PostQueue.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

using namespace pylex;
using namespace std::chrono_literals;

namespace {

using Queue = pylex::test::PostQueue;

// Until the worker has posted its result or given up, however long a loaded machine makes it take
// (a worker that never ends is the test runner's time-out to report). The view renders until the
// posted result runs, so the wait is for the post, not for the end of rendering.
void WaitIdle(CXRichEditView& v, Queue& q) {
  while (v.IsRendering() && q.Pending() == 0) std::this_thread::sleep_for(1ms);
}

TEST(ReportRendering, CaptionsBodiesSuperscriptsAndFailedChecks) {
  ReportDocument doc;
  RenderReportText("\t1. 立柱强度校核\r\n", true, true, doc);
  RenderReportText("  W=12.5cm^3\r\nσ=215>205 不满足\r\n", false, true, doc);
  ASSERT_EQ(doc.size(), 3u);
  EXPECT_TRUE(doc[0].caption);
  EXPECT_EQ(doc[0].runs, (std::vector<ReportRun>{{"1. 立柱强度校核"}}));
  EXPECT_FALSE(doc[1].caption);
  EXPECT_EQ(doc[1].runs, (std::vector<ReportRun>{{"  W=12.5cm"}, {"3", true}}));
  EXPECT_EQ(doc[2].runs, (std::vector<ReportRun>{{"σ=215>205 "}, {"不满足", false, true}}));
  EXPECT_EQ(PlainText(doc), "1. 立柱强度校核\n  W=12.5cm3\nσ=215>205 不满足\n");

  // A table row of the result text shows its cells as the book's table holds them.
  ReportDocument table;
  RenderReportText("|构件| w_k (kN/m^2) |\\|a\\||\r\n|面板|1.000|\r\n", false, true, table);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(PlainText(table), "构件\twk (kN/m2)\t|a|\n面板\t1.000\n");
  // Indices are subscript runs, as exponents are superscript runs.
  ReportDocument sub;
  RenderReportText("β_gz·μ_sl = 1\r\n", false, true, sub);
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].runs, (std::vector<ReportRun>{{"β"}, {"gz", false, false, true}, {"·μ"}, {"sl", false, false, true},
                                                   {" = 1"}}));

  // An embedded picture is a paragraph holding the drawing's bytes, never its hex as text; the
  // text on either side stays as it was.
  ReportDocument drawn;
  RenderReportText("方式  1#  余485mm\r\n{\\pict\\pngblip\\picw2\\pich1\\picwgoal30\r\n89504e470d\r\n0a1a}\r\n方式  2#", false,
                   true, drawn);
  ASSERT_EQ(drawn.size(), 3u) << PlainText(drawn);
  EXPECT_EQ(drawn[0].runs, (std::vector<ReportRun>{{"方式  1#  余485mm"}}));
  ASSERT_EQ(drawn[1].runs.size(), 1u);
  EXPECT_EQ(drawn[1].runs[0].picture, std::string("\x89PNG\r\n\x1a"));
  EXPECT_EQ(drawn[1].runs[0].text, "");
  EXPECT_EQ(drawn[2].runs, (std::vector<ReportRun>{{"方式  2#"}}));
  EXPECT_EQ(PlainText(drawn).find("pict"), std::string::npos);

  // Text written through the result interface is not highlighted; block 4 is a caption, 5 a body.
  Queue q;
  CXRichEditView view(q.poster());
  view.AddResultText("\t2. 挠度\r\n", 4);
  view.AddResultText("不满足", 5);
  ASSERT_EQ(view.Document().size(), 2u);
  EXPECT_TRUE(view.Document()[0].caption);
  EXPECT_FALSE(view.Document()[1].runs[0].failed);
}

TEST(ReportRendering, WorkerHandsItsResultOverByPostedCalls) {
  Queue q;
  CXRichEditView view(q.poster());
  int changes = 0;
  view.onChanged = [&](const ReportDocument&) { ++changes; };
  view.SetViewText("旧文本");
  view.livePreview = [] { return false; };
  EXPECT_EQ(view.StartRefresh({"1. 标题", "正文"}), 0);
  EXPECT_EQ(view.GetPlainText(), "旧文本\n");

  view.livePreview = [] { return true; };
  ASSERT_EQ(view.StartRefresh({"1. 标题", "正文"}), 1);
  WaitIdle(view, q);
  EXPECT_EQ(view.GetPlainText(), "旧文本\n");  // nothing touched the view from the worker
  EXPECT_EQ(q.Drain(), 1);
  EXPECT_EQ(view.GetPlainText(), "1. 标题\n正文\n");
  EXPECT_TRUE(view.Document()[0].caption);

  ASSERT_EQ(view.StartRefresh({}), 1);  // an empty list clears the view
  WaitIdle(view, q);
  q.Drain();
  EXPECT_EQ(view.GetPlainText(), "");
  EXPECT_EQ(changes, 3);
}

TEST(ReportRendering, ANewRefreshStopsTheOldAndOnlyTheLatestShows) {
  Queue q;
  CXRichEditView view(q.poster());
  view.livePreview = [] { return true; };
  std::atomic<int> entries{0};
  // The first entry goes on only once the next refresh has asked this one to stop, however long
  // that takes: the stop must come at the next entry, not at the end.
  std::atomic<const std::atomic<bool>*> stop{nullptr};
  view.betweenEntries = [&] {
    ++entries;
    while (!stop.load()->load()) std::this_thread::sleep_for(1ms);
  };
  std::vector<std::string> longList(200, "很长的正文");
  ASSERT_EQ(view.StartCalculation([&](const std::atomic<bool>& s) {
    stop = &s;
    return longList;
  }), 1);
  while (entries == 0) std::this_thread::sleep_for(1ms);
  view.betweenEntries = nullptr;
  ASSERT_EQ(view.StartRefresh({"1. 第二次", "结果"}), 1);  // stops the first at its next entry
  EXPECT_LT(entries.load(), 200);
  WaitIdle(view, q);
  q.Drain();
  EXPECT_EQ(view.GetPlainText(), "1. 第二次\n结果\n");

  // A finished render not yet delivered loses to plain text set meanwhile.
  ASSERT_EQ(view.StartRefresh({"1. 迟到", "结果"}), 1);
  WaitIdle(view, q);
  view.SetViewText("新文本");
  q.Drain();
  EXPECT_EQ(view.GetPlainText(), "新文本\n");
}

TEST(ReportRendering, AStoppedOrLateRenderNeverTouchesADestroyedView) {
  Queue q;
  int changes = 0;
  std::atomic<const std::atomic<bool>*> stop{nullptr};  // outlives the view's worker
  {
    CXRichEditView view(q.poster());
    view.livePreview = [] { return true; };
    view.onChanged = [&](const ReportDocument&) { ++changes; };
    view.StartRefresh({"1. 标题", "正文"});
    WaitIdle(view, q);
    // Still running when destroyed: its first entry waits for the stop the view's end asks.
    view.betweenEntries = [&] {
      while (!stop.load()->load()) std::this_thread::sleep_for(1ms);
    };
    view.StartCalculation([&](const std::atomic<bool>& s) {
      stop = &s;
      return std::vector<std::string>(1000, "x");
    });
  }
  q.Drain();  // the first result arrives after the view is gone
  EXPECT_EQ(changes, 0);
}

TEST(ReportRendering, RtfFilesLoadFromTheProgramFolder) {
  const auto dir = std::filesystem::temp_directory_path() / ("pylexui_rtf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "help.rtf") << "{\\rtf1{\\fonttbl{\\f0 SimSun;}}\\pard \\'b2\\'bb\\'c2\\'fa\\'d7\\'e3\\par "
                                     "{\\*\\hidden x}second\\u8451?\\par}";
  Queue q;
  CXRichEditView view(q.poster());
  view.programFolder = dir.string();
  view.SetViewText("原文");
  view.LoadRTFFile("missing.rtf");
  EXPECT_EQ(view.GetPlainText(), "原文\n");
  view.LoadRTFFile("help.rtf");
  EXPECT_EQ(view.GetPlainText(), "不满足\nsecond℃\n");
  std::filesystem::remove_all(dir);
}


// A display template whose styles differ from the built-in look, with an escaped brace in its
// header before the document's body.
const char kDisplayTemplate[] =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\n"
    "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f3\\fswiss Arial;}}\n"
    "{\\stylesheet{\\s0\\f0\\fs20 Normal;}{\\s2\\sb240\\li360\\i\\f3\\fs36 heading 2;}{\\s5\\f0\\fs24 Body Big;}}\n"
    "{\\info{\\title a \\{ b}}\n"
    "\\pard body text\\par}";

class TemplateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Display.rtf", std::ios::binary) << kDisplayTemplate;
    settings.writeString(kSystemSection, key::kDisplayTemplate, (dir / "Display.rtf").string());
    view.programFolder = dir.string();
    view.settings = &settings;
    window.onMessage = [this](const std::string& text, unsigned) {
      asked.push_back(text);
      return answer;
    };
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pylexui_tpl_" + std::to_string(::getpid()));
  Settings settings{winapi::Registry(dir / "settings.txt")};
  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  Queue q;
  CXRichEditView view{q.poster()};
  std::vector<std::string> asked;
  int answer = kIdNo;
};

TEST_F(TemplateCheck, TheViewTakesItsLookFromTheDisplayTemplate) {
  int changes = 0;
  view.onChanged = [&](const ReportDocument&) { ++changes; };
  EXPECT_FALSE(view.Look().fromTemplate);
  ASSERT_EQ(view.CheckTemplates(), 1);
  EXPECT_TRUE(asked.empty()) << asked[0];
  EXPECT_EQ(changes, 1);  // the window shows the text again in the new look
  const ReportLook& look = view.Look();
  EXPECT_TRUE(look.fromTemplate);
  // heading 2: italic Arial of 18 points, indented 18 points, 12 points before; not bold.
  EXPECT_FALSE(look.caption.bold);
  EXPECT_TRUE(look.caption.italic);
  EXPECT_DOUBLE_EQ(look.caption.points, 18);
  EXPECT_DOUBLE_EQ(look.caption.indent, 18);
  EXPECT_DOUBLE_EQ(look.caption.spaceBefore, 12);
  EXPECT_EQ(look.captionFace, "Arial");
  // Normal: 10 points in the template's first font, whose name is written in the code page.
  EXPECT_FALSE(look.body.bold);
  EXPECT_DOUBLE_EQ(look.body.points, 10);
  EXPECT_EQ(look.bodyFace, "宋体");
  // The header ends before the document's closing brace; the escaped brace does not end it.
  const std::string header = view.TemplateHeader();
  EXPECT_EQ(header, std::string(kDisplayTemplate, sizeof kDisplayTemplate - 2));

  // Another style named in the settings is taken on the next check.
  settings.writeString(kSystemSection, key::kDisplayTextStyle, "Body Big");
  ASSERT_EQ(view.CheckTemplateFile(), 1);
  EXPECT_DOUBLE_EQ(view.Look().body.points, 12);
}

TEST_F(TemplateCheck, ProblemsAreToldAndAMissingTemplateMayBeReset) {
  // A style the template lacks: told by its kind, the look stays.
  settings.writeString(kSystemSection, key::kDisplaySubItemStyle, "heading 9");
  EXPECT_EQ(view.CheckTemplateFile(), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"找不到计算子目模板样式"});
  EXPECT_FALSE(view.Look().fromTemplate);

  // A missing template: the reset question first; "No" keeps the settings and says what to do.
  settings.writeString(kSystemSection, key::kDisplayTemplate, (dir / "gone.rtf").string());
  asked.clear();
  EXPECT_EQ(view.CheckTemplateFile(), 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "模板文件不存在或读取模板文件错误,是否重置为缺省值?");
  EXPECT_NE(asked[1].find("[系统设置]"), std::string::npos) << asked[1];
  EXPECT_EQ(settings.sys(key::kDisplayTemplate, ""), (dir / "gone.rtf").string());

  // "Yes" resets the display settings to the shipped template and its styles, and the check
  // succeeds on the program folder's copy.
  std::filesystem::copy_file(dir / "Display.rtf", dir / "PylexTemplate.rtf");
  asked.clear();
  answer = kIdYes;
  EXPECT_EQ(view.CheckTemplateFile(), 1);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(settings.sys(key::kDisplayTemplate, ""), "PylexTemplate.rtf");
  EXPECT_EQ(settings.sys(key::kDisplaySubItemStyle, ""), "heading 2");
  EXPECT_TRUE(view.Look().fromTemplate);
}

}  // namespace
