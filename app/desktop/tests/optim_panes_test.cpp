// The cutting-optimisation panes of the desktop on a project with one bar and one glass item:
// the trees list the items and their results, the commands are enabled as the state allows,
// new/delete/run/stop/export act on the document, a run's results are the optimiser's own, the
// items are edited through their property adaptors with the solver's checks, and the views draw
// the layouts.
#include "KernelTestKit.h"

#include <cutplan/OptimDoc.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/Messages.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>
#include <pylexui/MainFrame.h>
#include <pylexui/OptimAdaptors.h>
#include <winapi/Registry.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "../../../optimiser/tests/TestSupport.h"

using namespace pylex;
using cutplan::test::records;

namespace {

void SetBarData(CGeneProblem& p) {
  p.SetOriData({{6000, -1, 12.5}});
  p.SetElementData({{2150, 4}, {1730, 5}, {860, 6}});
}

void SetGlassData(CXGlassProblem& p) {
  p.SetGapData(6);
  p.SetCalDeep(1);
  p.SetOriData(records({{2440, 3660, -1, 85}}));
  p.SetElementData(records({{900, 1500, 5, 0}, {600, 800, 7, 0}}));
}

std::vector<std::string> Texts(const CXTreeModel& tree) {
  std::vector<std::string> v;
  std::function<void(const CXTreeItem&, int)> walk = [&](const CXTreeItem& i, int depth) {
    v.push_back(std::string(static_cast<std::size_t>(depth), '-') + i.text);
    for (auto& c : i.children) walk(*c, depth + 1);
  };
  for (auto& r : tree.Roots()) walk(*r, 0);
  return v;
}

class OptimPanes : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    settings.writeString(kSystemSection, key::kDisplayTemplate, "PylexTemplate.rtf");
    frame.programFolder = std::filesystem::path(LUMORA_SOURCE_DIR) / "data";
    frame.View().settings = &settings;
    doc.OnNewDocument();
    frame.OnProjectChanged();
    window.onMessage = [this](const std::string& t, unsigned type) {
      shown.push_back(t);
      return answer ? answer(t, type) : kIdOk;
    };
    // The project holds one bar item, run once, and one glass item with its data.
    bar = new CXLinearOptim(doc.GetOptimDoc());
    SetBarData(bar->m_problem);
    bar->DoSolve(nullptr);
    glass = new CXGlassOptim(doc.GetOptimDoc());
    SetGlassData(glass->m_problem);
    doc.SetModifiedFlag(false);
    frame.LinOptimBar().pumpInterval = std::chrono::milliseconds(0);
    frame.GlassOptimBar().pumpInterval = std::chrono::milliseconds(0);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    KernelFixture::TearDown();
  }
  // Edits a property of the item the property pane shows, as the grid does.
  bool Edit(const std::string& group, const std::string& name, const std::string& value) {
    CWPropList& list = frame.Properties().List();
    for (int g = 0; g < list.GetPropertyCount(); ++g) {
      CQUNPProp* p = list.GetProperty(g);
      if (p->GetName() != group) continue;
      for (int i = 0; i < p->GetSubItemsCount(); ++i)
        if (p->GetSubItem(i)->GetName() == name) return list.EditValue(*p->GetSubItem(i), value);
    }
    ADD_FAILURE() << group << "/" << name;
    return false;
  }
  // Opens the pane's view as a click on its tab would.
  void Activate(TabPane pane) { frame.SwitchActivePane(pane, ViewClassOfPane(pane)); }
  CXTreeItem* Find(COptimBar& b, const CbObject* o) { return b.Tree().FindItem(o); }

  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pylexui_optim_" + std::to_string(::getpid()));
  Settings settings{winapi::Registry(std::filesystem::temp_directory_path() /
                                     ("pylexui_optim_settings_" + std::to_string(::getpid()) + ".txt"))};
  CPylexDoc doc;
  CMainFrame frame{doc, [](std::function<void()> f) { f(); }};
  CXLinearOptim* bar = nullptr;
  CXGlassOptim* glass = nullptr;
  std::vector<std::string> shown;
  std::function<int(const std::string&, unsigned)> answer;
};

TEST_F(OptimPanes, ModesGateThePanesAndTheTreesListItemsWithTheirResults) {
  // Off: no pane, no view, no command.
  EXPECT_EQ(frame.GetPaneForTab(kLinOptimCaption), TabPane::kNone);
  for (int id : std::initializer_list<int>{kCmdToggleLinOptim, kCmdToggleGlassOptim, kCmdLinNew, kCmdGlassNew, kCmdOptimStop})
    EXPECT_FALSE(frame.IsCommandEnabled(id)) << id;
  EXPECT_TRUE(frame.LinOptimBar().Tree().Roots().empty());

  ASSERT_TRUE(frame.OnCommand(kCmdLinOptimMode));
  ASSERT_TRUE(frame.OnCommand(kCmdGlassOptimMode));
  EXPECT_EQ(settings.sys(kLinOptimModeKey, 0), 1);  // kept for the next start
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdToggleLinOptim));
  EXPECT_EQ(frame.GetPaneForTab(kGlassOptimCaption), TabPane::kGlassOptim);
  EXPECT_EQ(Texts(frame.LinOptimBar().Tree()), (std::vector<std::string>{"[优化项目]", "-当前最优"}));
  EXPECT_EQ(Texts(frame.GlassOptimBar().Tree()), (std::vector<std::string>{"[优化项目]"}));

  // The view opens on the pane's first activation and becomes the active one.
  std::vector<ViewClass> brought;
  frame.activateViewFrame = [&](ViewClass v) { brought.push_back(v); };
  Activate(TabPane::kLinOptim);
  EXPECT_EQ(frame.ActivePane(), TabPane::kLinOptim);
  EXPECT_EQ(frame.ActiveView(), &frame.OptimViewOf(ViewClass::kLinOptimView)->Report());
  EXPECT_EQ(brought, std::vector<ViewClass>{ViewClass::kLinOptimView});

  // A new settings store with the modes on gives them to the next frame; off closes the view
  // and empties the pane.
  CMainFrame other(doc, [](std::function<void()> f) { f(); });
  other.View().settings = &settings;
  other.LoadOptimModes();
  EXPECT_TRUE(other.LinOptimMode());
  EXPECT_TRUE(other.GlassOptimMode());
  ASSERT_TRUE(frame.OnCommand(kCmdLinOptimMode));
  EXPECT_FALSE(frame.LinOptimMode());
  EXPECT_TRUE(frame.LinOptimBar().Tree().Roots().empty());
  EXPECT_EQ(frame.ActivePane(), TabPane::kProjectTree);
  EXPECT_EQ(frame.FindViewOfClass(ViewClass::kLinOptimView), nullptr);

  // Closing the project empties the panes; the next one's items show at once.
  frame.OnDocumentClosed();
  EXPECT_TRUE(frame.GlassOptimBar().Tree().Roots().empty());
  frame.OnProjectChanged();
  EXPECT_EQ(Texts(frame.GlassOptimBar().Tree()).size(), 1u);
}

TEST_F(OptimPanes, CommandsAreEnabledAsTheStateAllows) {
  frame.SetOptimMode(TabPane::kLinOptim, true);
  frame.SetOptimMode(TabPane::kGlassOptim, true);
  COptimBar& lin = frame.LinOptimBar();
  // No selection: only new.
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdLinNew));
  for (int id : {kCmdLinDelete, kCmdLinRun, kCmdLinExport, kCmdOptimStop}) EXPECT_FALSE(frame.IsCommandEnabled(id)) << id;
  // An item with data runs and is deleted; its result is exported, not run.
  lin.Tree().SelectItem(Find(lin, bar));
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdLinRun));
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdLinDelete));
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdLinExport));
  lin.Tree().SelectItem(Find(lin, bar->GetOptimLinCurResult()));
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdLinRun));
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdLinExport));
  // An item without stock cannot run.
  auto* empty = new CXLinearOptim(doc.GetOptimDoc());
  empty->m_problem.SetElementData({{1000, 1}});
  lin.LoadOptimTree(doc.GetOptimDoc());
  lin.Tree().SelectItem(Find(lin, empty));
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdLinRun));
  // The glass pane's commands follow its own tree.
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdGlassRun));
  frame.GlassOptimBar().Tree().SelectItem(Find(frame.GlassOptimBar(), glass));
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdGlassRun));
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdGlassExport));

  // While a run goes: stop only, in the frame as in both panes, and no property edit.
  frame.GlassOptimBar().Tree().SelectItem(Find(frame.GlassOptimBar(), glass));
  frame.Properties().ShowTreeItem(Find(frame.GlassOptimBar(), glass), 1);
  CQUNPProp* gap = frame.Properties().List().FindItemByName("玻璃间隙(mm)");
  ASSERT_NE(gap, nullptr);
  std::vector<int> enabledDuringRun;
  bool editTaken = true;
  bool checked = false;
  frame.pumpEvents = [&] {
    if (checked) return;
    checked = true;
    for (int id : std::initializer_list<int>{kCmdLinNew, kCmdLinDelete, kCmdLinRun, kCmdLinExport, kCmdGlassNew,
                   kCmdGlassDelete, kCmdGlassRun, kCmdGlassExport, kCmdOptimStop, kCmdLinOptimMode, kCmdPurge, kCmdRefreshPreview, kCmdMergeProject})
      if (frame.IsCommandEnabled(id)) enabledDuringRun.push_back(id);
    editTaken = frame.Properties().List().EditValue(*gap, "3");
    EXPECT_FALSE(frame.SetOptimMode(TabPane::kGlassOptim, false));
  };
  ASSERT_TRUE(frame.OnCommand(kCmdGlassRun));
  EXPECT_TRUE(checked);
  EXPECT_EQ(enabledDuringRun, std::vector<int>{kCmdOptimStop});
  EXPECT_FALSE(editTaken);
  EXPECT_EQ(glass->m_problem.GetGapData(), 6);
  // Afterwards everything is back.
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdOptimStop));
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdGlassNew));
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdPurge));
}

TEST_F(OptimPanes, NewRunStopDeleteOnTheBarAndGlassItems) {
  frame.SetOptimMode(TabPane::kLinOptim, true);
  frame.SetOptimMode(TabPane::kGlassOptim, true);
  COptimBar& lin = frame.LinOptimBar();
  COptimBar& gl = frame.GlassOptimBar();
  XProgressBar& status = window.StatusBar();

  // New: at the end, selected, in the property pane, the pane and its view active.
  ASSERT_TRUE(frame.OnCommand(kCmdLinNew));
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(lin.Tree().Roots().size(), 2u);
  CXTreeItem* fresh = lin.Tree().Roots().back().get();
  EXPECT_EQ(lin.Tree().GetSelectedItem(), fresh);
  EXPECT_EQ(fresh->text, "[优化项目]");
  EXPECT_EQ(doc.GetOptimDoc()->GetXLinearOptimCount(), 2);
  EXPECT_EQ(frame.ActivePane(), TabPane::kLinOptim);
  EXPECT_EQ(frame.Properties().List().FindItemByName("锯缝宽度(mm)")->GetNumber(), 5);

  // Run the first item: progress through the status bar, one step per pass; a second run adds
  // no further result nodes, but the best result appears once the history has one.
  lin.Tree().SelectItem(Find(lin, bar));
  std::vector<int> positions;
  std::vector<std::string> texts;
  frame.pumpEvents = [&] {
    positions.push_back(status.GetPane(0).position);
    texts.push_back(status.GetPane(0).text);
  };
  doc.SetModifiedFlag(false);
  ASSERT_TRUE(frame.OnCommand(kCmdLinRun));
  EXPECT_TRUE(doc.IsModified());
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), 50);
  EXPECT_EQ(texts.front(), kOptimProgressText);
  EXPECT_EQ(status.GetPane(0).total, -1);  // hidden again
  EXPECT_EQ(status.GetPane(0).text, kReadyText);
  ASSERT_TRUE(frame.OnCommand(kCmdLinRun));
  EXPECT_EQ(Texts(lin.Tree()), (std::vector<std::string>{"[优化项目]", "-当前最优", "-历史最优", "[优化项目]"}));
  EXPECT_TRUE(Find(lin, bar)->expanded);
  // The view shows the item's report and draws its current plan.
  COptimView& linView = *frame.OptimViewOf(ViewClass::kLinOptimView);
  EXPECT_NE(linView.Report().GetPlainText().find("线材优化信息"), std::string::npos) << linView.Report().GetPlainText();
  EXPECT_FALSE(linView.Picture().empty());

  // Stop: the warning, the results as they were, idle again.
  const COptimLinCurResult* cur = bar->GetOptimLinCurResult();
  const cutplan::DoubleRows before = cur->GetResult();
  int pumps = 0;
  frame.pumpEvents = [&] {
    if (++pumps == 3) {
      EXPECT_TRUE(frame.OnCommand(kCmdOptimStop));
    }
  };
  EXPECT_FALSE(frame.OnCommand(kCmdLinRun));
  EXPECT_EQ(shown.back(), kUserCancelled);
  EXPECT_EQ(bar->GetOptimLinCurResult(), cur);
  EXPECT_EQ(cur->GetResult(), before);
  EXPECT_FALSE(lin.IsRunning());
  EXPECT_EQ(lin.Progress(), nullptr);
  EXPECT_EQ(status.IsStopped(), 0);
  EXPECT_EQ(status.GetPane(0).text, kReadyText);
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdLinRun));

  // The glass item: a stop there is told the same way; a full run adds its current result.
  frame.pumpEvents = [&] { frame.OnCommand(kCmdOptimStop); };
  gl.Tree().SelectItem(Find(gl, glass));
  EXPECT_FALSE(frame.OnCommand(kCmdGlassRun));
  EXPECT_EQ(shown.back(), kUserCancelled);
  EXPECT_EQ(glass->GetOptimGlassCurResult(), nullptr);
  frame.pumpEvents = nullptr;
  ASSERT_TRUE(frame.OnCommand(kCmdGlassRun));
  EXPECT_EQ(Texts(gl.Tree()), (std::vector<std::string>{"[优化项目]", "-当前最优"}));
  Activate(TabPane::kGlassOptim);
  gl.Tree().SelectItem(Find(gl, glass->GetOptimGlassCurResult()));
  const OptimPicture& sheets = frame.OptimViewOf(ViewClass::kGlassOptimView)->Picture();
  ASSERT_FALSE(sheets.empty());
  // Every piece drawn lies on its sheet: 5 of 900×1500 and 7 of 600×800 in all layouts' first sheets.
  for (const auto& block : sheets.blocks)
    for (const OptimShape& s : block.shapes) {
      EXPECT_GE(s.x, -1e-9);
      EXPECT_GE(s.y, -1e-9);
      EXPECT_LE(s.x + s.width, block.stockWidth + 1e-6);
      EXPECT_LE(s.y + s.height, block.stockHeight + 1e-6);
    }

  // Delete: asked first; cancel keeps it, OK removes the item with its results.
  answer = [](const std::string&, unsigned) { return kIdCancel; };
  lin.Tree().SelectItem(Find(lin, bar->GetOptimLinBestResult()));
  EXPECT_FALSE(frame.OnCommand(kCmdLinDelete));
  EXPECT_EQ(shown.back(), "确定删除吗?");
  EXPECT_EQ(doc.GetOptimDoc()->GetXLinearOptimCount(), 2);
  answer = nullptr;
  doc.SetModifiedFlag(false);
  Activate(TabPane::kLinOptim);
  lin.Tree().SelectItem(Find(lin, bar->GetOptimLinBestResult()));
  ASSERT_TRUE(frame.OnCommand(kCmdLinDelete));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetOptimDoc()->GetXLinearOptimCount(), 1);
  EXPECT_EQ(Texts(lin.Tree()), std::vector<std::string>{"[优化项目]"});
  EXPECT_EQ(lin.Tree().GetSelectedItem(), lin.Tree().Roots().front().get());
  ASSERT_TRUE(frame.OnCommand(kCmdLinDelete));
  EXPECT_TRUE(lin.Tree().Roots().empty());
  // The property pane shows the header of the pane's view alone.
  EXPECT_EQ(frame.Properties().List().GetCurrentInfoAdaptor(), nullptr);
  ASSERT_EQ(frame.Properties().List().GetPropertyCount(), 1);
  EXPECT_EQ(frame.Properties().List().GetProperty(0)->GetName(), kLinOptimGroup);
  EXPECT_EQ(frame.Properties().DescriptionBox(), std::vector<std::string>{kLinOptimGroup});
  EXPECT_EQ(doc.GetOptimDoc()->GetXLinearOptimCount(), 0);
}

TEST_F(OptimPanes, BadDataAndTheSolversCodesAreToldAndChangeNothing) {
  frame.SetOptimMode(TabPane::kLinOptim, true);
  COptimBar& lin = frame.LinOptimBar();
  struct Case {
    cutplan::DoubleRows stock, pieces;
    std::string message;
  };
  const Case cases[] = {
      {{{6000, -1, 0}}, {{7000, 2}}, "加工杆件第1行：长度7000大于最长的原杆长度6000，无法下料"},
      {{{0, -1, 0}}, {{1000, 2}}, "原杆第1行：长度必须大于0（现为0）"},
      {{{6000, -1, -1}}, {{1000, 2}}, "原杆第1行：单价必须是不小于0的数（现为-1）"},
  };
  const cutplan::DoubleRows result = bar->GetOptimLinCurResult()->GetResult();
  for (const Case& c : cases) {
    bar->m_problem.SetOriData(c.stock);
    bar->m_problem.SetElementData(c.pieces);
    lin.Tree().SelectItem(Find(lin, bar));
    EXPECT_FALSE(frame.OnCommand(kCmdLinRun));
    EXPECT_EQ(shown.back(), c.message);
    EXPECT_EQ(bar->GetOptimLinCurResult()->GetResult(), result);
    EXPECT_FALSE(lin.IsRunning());
  }
  // A single-stock search that uses up its CPU time (the thread's clock runs fast here) still
  // ends with a plan of every piece, which the run shows like any other, with no message.
  cutplan::test::Reproducible fixed;
  fixed.clock.cpuStep = 6000;
  bar->m_problem.SetOriData({{6000, -1, 0}});
  bar->m_problem.SetElementData({{310, 30}, {290, 30}, {270, 30}, {250, 30}, {230, 30}});
  const std::size_t messages = shown.size();
  EXPECT_TRUE(frame.OnCommand(kCmdLinRun));
  EXPECT_EQ(shown.size(), messages);
  std::size_t pieces = 0;
  for (const auto& row : bar->GetOptimLinCurResult()->GetResult()) pieces += row.size() - 1;
  EXPECT_EQ(pieces, 150u);
  EXPECT_FALSE(lin.IsRunning());
}

TEST_F(OptimPanes, TheRunsResultsAreTheOptimisersOwn) {
  // The same data solved outside the desktop under the same seed.
  COptimLinResult expectCur(nullptr, ""), expectBest(nullptr, "");
  CXGlassOptimResult expectGlass;
  {
    cutplan::test::Reproducible fixed;
    CXOptimDoc outside;
    auto* b = new CXLinearOptim(&outside);
    SetBarData(b->m_problem);
    b->DoSolve(nullptr);
    b->DoSolve(nullptr);
    expectCur.SetResult(b->GetOptimLinCurResult()->GetResult());
    expectBest.SetResult(b->GetOptimLinBestResult()->GetResult());
    auto* g = new CXGlassOptim(&outside);
    SetGlassData(g->m_problem);
    g->DoSolve(nullptr);
    expectGlass = g->GetOptimGlassCurResult()->GetResult();
  }
  cutplan::test::Reproducible fixed;
  frame.SetOptimMode(TabPane::kLinOptim, true);
  frame.SetOptimMode(TabPane::kGlassOptim, true);
  frame.OnCommand(kCmdLinNew);
  auto* item = CXLinearOptim::Cast(frame.LinOptimBar().Tree().GetSelectedItem()->data);
  SetBarData(item->m_problem);
  ASSERT_TRUE(frame.OnCommand(kCmdLinRun));
  ASSERT_TRUE(frame.OnCommand(kCmdLinRun));
  EXPECT_EQ(item->GetOptimLinCurResult()->GetResult(), expectCur.GetResult());
  ASSERT_NE(item->GetOptimLinBestResult(), nullptr);
  EXPECT_EQ(item->GetOptimLinBestResult()->GetResult(), expectBest.GetResult());

  frame.OnCommand(kCmdGlassNew);
  auto* g = CXGlassOptim::Cast(frame.GlassOptimBar().Tree().GetSelectedItem()->data);
  SetGlassData(g->m_problem);
  ASSERT_TRUE(frame.OnCommand(kCmdGlassRun));
  const CXGlassOptimResult& got = g->GetOptimGlassCurResult()->GetResult();
  EXPECT_EQ(got.GetTotalCount(), expectGlass.GetTotalCount());
  EXPECT_EQ(got.GetFitness(), expectGlass.GetFitness());
  ASSERT_EQ(got.GetResult().size(), expectGlass.GetResult().size());
  for (std::size_t i = 0; i < got.GetResult().size(); ++i)
    EXPECT_EQ(got.GetResult()[i].GetLayouts(), expectGlass.GetResult()[i].GetLayouts());

  // By hand: the pieces total 4 x 2150 + 5 x 1730 + 6 x 860 = 22410 mm, more than three bars of
  // 6000 can hold, so four bars is the least; the plan cuts every piece exactly once.
  cutplan::DoubleRows patterns;
  QUNIntArray counts;
  item->GetOptimLinCurResult()->GetRealResult(patterns, counts);
  int bars = 0;
  std::map<double, int> cut;
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    bars += counts[static_cast<int>(k)];
    for (std::size_t i = 1; i < patterns[k].size(); ++i) cut[patterns[k][i]] += counts[static_cast<int>(k)];
  }
  EXPECT_EQ(bars, 4);
  EXPECT_EQ(cut, (std::map<double, int>{{860, 6}, {1730, 5}, {2150, 4}}));

  // The bar picture, checked by hand against the first pattern: the pieces laid end to end with a
  // 5 mm kerf between them, the rest after the last cut = stock - pieces - (n-1) kerfs - one kerf.
  const OptimPicture picture = PictureOf(item->GetOptimLinCurResult());
  ASSERT_FALSE(picture.empty());
  const auto& first = picture.blocks.front();
  EXPECT_EQ(first.stockWidth, 6000);
  double x = 0, used = 0;
  int pieces = 0;
  for (const OptimShape& s : first.shapes) {
    if (s.kind != OptimShape::kPiece) continue;
    EXPECT_DOUBLE_EQ(s.x, x);
    x += s.width + 5;
    used += s.width;
    ++pieces;
  }
  const double rest = 6000 - used - (pieces - 1) * 5 - 5;
  if (rest > 0) {
    ASSERT_EQ(first.shapes.back().kind, OptimShape::kWaste);
    EXPECT_DOUBLE_EQ(first.shapes.back().width, rest);
  }
}

TEST_F(OptimPanes, ExportWritesTheResultOrSaysWhy) {
  frame.SetOptimMode(TabPane::kLinOptim, true);
  COptimBar& lin = frame.LinOptimBar();
  std::filesystem::create_directories(dir);
  std::string path = (dir / "线材结果.doc").string();
  frame.askExportPath = [&] { return path; };
  lin.Tree().SelectItem(Find(lin, bar->GetOptimLinCurResult()));
  // Without an active view (a pane whose mode is off has none): nothing written, nothing said.
  frame.SetActivePane(TabPane::kGlassOptim);
  ASSERT_EQ(frame.ActiveView(), nullptr);
  shown.clear();
  EXPECT_FALSE(frame.OnCommand(kCmdLinExport));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(shown.empty());

  Activate(TabPane::kLinOptim);
  lin.Tree().SelectItem(Find(lin, bar->GetOptimLinCurResult()));
  doc.SetModifiedFlag(false);
  ASSERT_TRUE(frame.OnCommand(kCmdLinExport));
  EXPECT_FALSE(doc.IsModified());
  std::stringstream rtf;
  rtf << std::ifstream(path).rdbuf();
  EXPECT_EQ(rtf.str().rfind("{\\rtf", 0), 0u);
  EXPECT_EQ(shown.back(), "线材优化结果文件创建完成!\n" + path);
  // A file that cannot be replaced: the old one stays, and the message gives the reason.
  const std::string kept = rtf.str();
  std::filesystem::create_directories(dir / "folder.doc");
  path = (dir / "folder.doc").string();
  EXPECT_FALSE(frame.OnCommand(kCmdLinExport));  // told as failed, not as done
  EXPECT_EQ(shown.back(), "不能写入输出文件 '" + path + "': 是一个目录") << shown.back();
  // A read-only file: the message says why, the name is asked again, the result goes there.
  const std::string readOnly = (dir / "只读.doc").string(), other = (dir / "另存.doc").string();
  std::ofstream(readOnly) << "signed";
  std::filesystem::permissions(readOnly, std::filesystem::perms(0444));
  std::vector<std::string> names = {readOnly, other};
  frame.askExportPath = [&] {
    const std::string n = names.empty() ? std::string() : names.front();
    if (!names.empty()) names.erase(names.begin());
    return n;
  };
  EXPECT_TRUE(frame.OnCommand(kCmdLinExport));
  EXPECT_TRUE(names.empty());
  EXPECT_NE(
      std::find(shown.begin(), shown.end(), "不能写入输出文件 '" + readOnly + "': 文件是只读的。请另存为其他文件。"),
      shown.end());
  EXPECT_EQ(shown.back(), "线材优化结果文件创建完成!\n" + other);
  std::stringstream signedFile;
  signedFile << std::ifstream(readOnly).rdbuf();
  EXPECT_EQ(signedFile.str(), "signed");
  // Cancelled there: not exported.
  names = {readOnly, ""};
  EXPECT_FALSE(frame.OnCommand(kCmdLinExport));
  EXPECT_TRUE(names.empty());
  frame.askExportPath = [&] { return path; };
  // Cancelled: nothing.
  path.clear();
  const std::size_t said = shown.size();
  EXPECT_FALSE(frame.OnCommand(kCmdLinExport));
  EXPECT_EQ(shown.size(), said);
}

TEST_F(OptimPanes, AdaptorsEditTheItemsWithTheSolversRules) {
  frame.SetOptimMode(TabPane::kLinOptim, true);
  frame.SetOptimMode(TabPane::kGlassOptim, true);
  Activate(TabPane::kLinOptim);
  COptimBar& lin = frame.LinOptimBar();
  lin.Tree().SelectItem(Find(lin, bar));
  auto edit = [this](const std::string& group, const std::string& name, const std::string& value) {
    return Edit(group, name, value);
  };
  // A refused edit says why in the pane (the grid shows it in place of its own message).
  auto refusal = [this] { return frame.Properties().List().GetRefusal(); };
  doc.SetModifiedFlag(false);
  // The description renames the tree node.
  EXPECT_TRUE(edit(kLinOptimGroup, "项目描述", "立柱型材下料"));
  EXPECT_EQ(bar->GetDesc(), "立柱型材下料");
  EXPECT_EQ(Find(lin, bar)->text, "立柱型材下料");
  EXPECT_TRUE(doc.IsModified());
  // A second stock row, then its values; rows the solver refuses are refused with its message.
  EXPECT_TRUE(edit(kLinOptimGroup, "原杆种类数", "2"));
  EXPECT_TRUE(edit("原杆2", "长度(mm)", "6500"));
  cutplan::DoubleRows stock;
  bar->m_problem.GetOriEleData(stock);
  EXPECT_EQ(stock, (cutplan::DoubleRows{{6000, -1, 12.5}, {6500, -1, 0}}));
  EXPECT_FALSE(edit("原杆2", "长度(mm)", "-1"));
  EXPECT_EQ(refusal(), "原杆第2行：长度必须大于0（现为-1）");
  EXPECT_FALSE(edit(kLinOptimGroup, "锯缝宽度(mm)", "-2"));
  EXPECT_EQ(refusal(), "锯缝宽度必须是不小于0的数（现为-2）");
  EXPECT_FALSE(edit("加工杆件1", "长度(mm)", "7000"));
  EXPECT_EQ(refusal(), "加工杆件第1行：长度7000大于最长的原杆长度6500，无法下料");
  EXPECT_FALSE(edit(kLinOptimGroup, "加工杆件种类数", "2.5"));
  bar->m_problem.GetOriEleData(stock);
  EXPECT_EQ(stock, (cutplan::DoubleRows{{6000, -1, 12.5}, {6500, -1, 0}}));
  EXPECT_EQ(bar->m_problem.GetKerf(), 5);
  EXPECT_TRUE(edit(kLinOptimGroup, "原杆种类数", "1"));
  bar->m_problem.GetOriEleData(stock);
  EXPECT_EQ(stock, (cutplan::DoubleRows{{6000, -1, 12.5}}));

  // Glass: sheets, pieces, gap and orientation.
  Activate(TabPane::kGlassOptim);
  COptimBar& gl = frame.GlassOptimBar();
  gl.Tree().SelectItem(Find(gl, glass));
  EXPECT_TRUE(edit(kGlassOptimGroup, "玻璃间隙(mm)", "4"));
  EXPECT_EQ(glass->m_problem.GetGapData(), 4);
  EXPECT_TRUE(edit(kGlassOptimGroup, "考虑方向", "是"));
  EXPECT_TRUE(glass->m_problem.GetHasOrient());
  EXPECT_TRUE(edit(kGlassOptimGroup, "玻璃种类数", "3"));
  EXPECT_TRUE(edit("玻璃3", "宽度(mm)", "450"));
  EXPECT_EQ(glass->m_problem.Pieces().length(), 3);
  EXPECT_EQ(glass->m_problem.Pieces()[2], (GLASSDATA{450, 1000, 1, 0}));
  EXPECT_FALSE(edit("玻璃3", "数量", "-2"));
  EXPECT_EQ(refusal(), "玻璃第3行：数量不能为负数（现为-2）");
  EXPECT_FALSE(edit("玻璃3", "宽度(mm)", "4000"));
  EXPECT_EQ(refusal(), "玻璃第3行：尺寸4000 × 1000大于所有原片（考虑方向，不能旋转），无法下料");
  EXPECT_FALSE(edit("原片1", "高度(mm)", "0"));
  EXPECT_EQ(refusal(), "原片第1行：宽度和高度必须大于0（现为2440 × 0）");
  EXPECT_FALSE(edit(kGlassOptimGroup, "玻璃间隙(mm)", "-1"));
  EXPECT_EQ(glass->m_problem.GetGapData(), 4);
}

// A project opened from its file, an item run, a piece's quantity changed, the item run again:
// the second run drops the results made from the old data, and the tree, the property pane and
// the view go on with the results the item holds, in both panes.
TEST_F(OptimPanes, ARunOnChangedDataKeepsThePaneOnTheItemsLiveResults) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "下料工程.cwx";
  ASSERT_TRUE(doc.OnSaveDocument(file));
  frame.OnDocumentClosed();
  ASSERT_TRUE(doc.OnOpenDocument(file));
  frame.OnProjectChanged();
  frame.SetOptimMode(TabPane::kLinOptim, true);
  frame.SetOptimMode(TabPane::kGlassOptim, true);
  struct Case {
    TabPane pane;
    int run;
    const char* group;
    const char* quantity;
  };
  for (const Case& c : {Case{TabPane::kLinOptim, kCmdLinRun, "加工杆件2", "数量"},
                        Case{TabPane::kGlassOptim, kCmdGlassRun, "玻璃1", "数量"}}) {
    SCOPED_TRACE(c.group);
    Activate(c.pane);
    COptimBar& pane = *frame.OptimBarOf(c.pane);
    ASSERT_EQ(pane.Tree().Roots().size(), 1u);
    CbObject* item = pane.Tree().Roots().front()->data;
    auto results = [&]() -> std::vector<CbObject*> {
      std::vector<CbObject*> live;
      if (auto* b = CXLinearOptim::Cast(item)) live = {b->GetOptimLinCurResult(), b->GetOptimLinBestResult()};
      else if (auto* g = CXGlassOptim::Cast(item)) live = {g->GetOptimGlassCurResult(), g->GetOptimGlassBestResult()};
      std::erase(live, nullptr);
      return live;
    };
    auto nodes = [&] {
      std::vector<CbObject*> shownResults;
      for (auto& child : pane.Tree().Roots().front()->children) shownResults.push_back(child->data);
      return shownResults;
    };
    pane.Tree().SelectItem(pane.Tree().Roots().front().get());
    ASSERT_TRUE(frame.OnCommand(c.run));
    ASSERT_TRUE(frame.OnCommand(c.run));
    ASSERT_EQ(results().size(), 2u);
    EXPECT_EQ(nodes(), results());
    // Each result shows; then the item again, and its quantity changes.
    for (auto& child : pane.Tree().Roots().front()->children) pane.Tree().SelectItem(child.get());
    pane.Tree().SelectItem(pane.Tree().Roots().front().get());
    ASSERT_TRUE(Edit(c.group, c.quantity, "9"));
    ASSERT_TRUE(frame.OnCommand(c.run));
    ASSERT_EQ(results().size(), 1u);
    EXPECT_EQ(nodes(), results());
    EXPECT_EQ(Texts(pane.Tree()), (std::vector<std::string>{pane.Tree().Roots().front()->text, "-当前最优"}));
    pane.Tree().SelectItem(pane.Tree().Roots().front()->children.front().get());
    EXPECT_FALSE(frame.OptimViewOf(ViewClassOfPane(c.pane))->Picture().empty());
    // A third run keeps the history of the new data.
    pane.Tree().SelectItem(pane.Tree().Roots().front().get());
    ASSERT_TRUE(frame.OnCommand(c.run));
    EXPECT_EQ(nodes(), results());
    EXPECT_EQ(results().size(), 2u);
  }
}

// The view of a result shows the report's drawings as pictures, not their hex, and its layouts
// tell what is left of each bar as the exported report does: two pieces of 2997 on 6000 with a
// 5 mm kerf at tolerance 0 leave 1 mm after the cut between them, which the last cut takes
// (余0mm, no cutting error). A run keeps the piece list in the user's order.
TEST_F(OptimPanes, TheViewShowsTheReportsDrawingsAndTheRestTheExportGives) {
  frame.SetOptimMode(TabPane::kLinOptim, true);
  Activate(TabPane::kLinOptim);
  COptimBar& lin = frame.LinOptimBar();
  // Two bars are the only optimum: 2997 + 2997 on one, the three 1730 on the other (a 2997 beside
  // a 1730 leaves no room for more, which would take three bars).
  const cutplan::DoubleRows pieces{{1730, 3}, {2997, 2}};
  bar->m_problem.SetElementData(pieces);
  lin.Tree().SelectItem(Find(lin, bar));
  ASSERT_TRUE(frame.OnCommand(kCmdLinRun));
  cutplan::DoubleRows after;
  bar->m_problem.GetElementData(after);
  EXPECT_EQ(after, pieces);

  lin.Tree().SelectItem(Find(lin, bar->GetOptimLinCurResult()));
  COptimView& view = *frame.OptimViewOf(ViewClass::kLinOptimView);
  cutplan::DoubleRows patterns;
  QUNIntArray counts;
  bar->GetOptimLinCurResult()->GetRealResult(patterns, counts);
  ASSERT_TRUE(std::find(patterns.begin(), patterns.end(), std::vector<double>{6000, 2997, 2997}) != patterns.end());
  int pictures = 0;
  for (const ReportParagraph& p : view.Report().Document())
    for (const ReportRun& r : p.runs) pictures += r.picture.rfind("\x89PNG", 0) == 0;
  EXPECT_EQ(pictures, static_cast<int>(patterns.size()));
  EXPECT_EQ(view.Report().GetPlainText().find("pict"), std::string::npos);

  std::filesystem::create_directories(dir);
  const std::string path = (dir / "余料.doc").string();
  frame.askExportPath = [&] { return path; };
  ASSERT_TRUE(frame.OnCommand(kCmdLinExport));
  std::stringstream rtf;
  rtf << std::ifstream(path).rdbuf();
  auto rests = [](const std::string& text) {
    static const std::regex rest("(余|切割误差)(-?[0-9.]+)mm");
    std::vector<std::string> found;
    for (std::sregex_iterator i(text.begin(), text.end(), rest), end; i != end; ++i) found.push_back((*i)[0]);
    return found;
  };
  std::string captions;
  for (const auto& block : view.Picture().blocks) captions += block.caption + "\n";
  const std::vector<std::string> exported = rests(RtfToText(rtf.str()));
  EXPECT_EQ(rests(captions), exported);
  EXPECT_EQ(rests(view.Report().GetPlainText()), exported);
  EXPECT_EQ(exported.size(), patterns.size());
  EXPECT_TRUE(std::find(exported.begin(), exported.end(), "余0mm") != exported.end());
  EXPECT_EQ(RtfToText(rtf.str()).find("切割误差"), std::string::npos);
}

}  // namespace
