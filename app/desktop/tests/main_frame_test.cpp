// The main window's logic: a selection fills the property pane through the object's adaptor and
// renders its results in the report view; edits through an adaptor mark the document modified
// and refresh the report; the header items without a selection.
#include "KernelTestKit.h"

#include <pylex/GlobalWinFunc.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>
#include <pylexui/DocumentCommands.h>
#include <pylexui/MainFrame.h>
#include <pylex/Messages.h>
#include <winapi/Registry.h>

#include <fstream>
#include <mutex>
#include <set>
#include <unistd.h>


using namespace pylex;

namespace {

// The design object's adaptor as the property adaptors of the kernel classes will be.
class TestItemAdaptor : public QUNInfoAdaptor {
 public:
  void FillPropList(QUNWPropListEx& list, int) override {
    auto g = std::make_unique<CQUNPProp>("计算参数");
    g->AddSubItem(std::make_unique<CQUNPProp>("数值", Item()->value, "参与计算的数值", 1));
    list.AddProperty(std::move(g));
  }
  bool ValidateItemData(QUNWPropListEx&, CQUNPProp& item) override { return item.GetNumber() > 0; }
  void OnPropertyChanged(QUNWPropListEx& list, CQUNPProp& item) override {
    Item()->SetValue(item.GetNumber());
    QUNStringArray texts(0, 8);
    QUNIntArray indices(0, 8);
    Item()->GetResultTextEX(texts, indices, 1, 1);
    list.StartViewRefresh(std::vector<std::string>(texts.begin(), texts.end()));
  }
  std::string GetDescription() const override { return "测试对象"; }
  TestItem* Item() const { return static_cast<TestItem*>(GetObject()); }
};

class Desktop : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    AddTemplate("TEST_SYMBOL7", "强度计算", "值=${TST_VALUE*2}$\n");
    AddTemplate("TEST_SYMBOL8", "验算", "结论 不满足");
    doc.OnNewDocument();
    project = doc.GetProject();
    // A new project's intensity is nobody's until the user picks it, as a user does first.
    project->SetEarthQuakeLevel(project->GetEarthQuakeLevel());
    auto* s = new QUNWallStruct(project, "结构");
    check = new QUNWallCheck(s, "计算点");
    frame.OnProjectChanged();
    frame.View().livePreview = [] { return true; };
  }
  // Runs what the view's worker posts until the view has shown its result (the view renders until
  // its posted result runs), however long a loaded machine makes that take.
  void WaitRendered() {
    for (;;) {
      std::vector<std::function<void()>> now;
      {
        std::lock_guard<std::mutex> l(m);
        now.swap(posted);
      }
      for (auto& f : now) f();
      if (!frame.View().IsRendering()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  QUNAdaRC record{TestItem::Desc(), [] { return std::make_unique<TestItemAdaptor>(); }};
  std::mutex m;
  std::vector<std::function<void()>> posted;
  CPylexDoc doc;
  CMainFrame frame{doc, [this](std::function<void()> f) {
                     std::lock_guard<std::mutex> l(m);
                     posted.push_back(std::move(f));
                   }};
  QUNWallContext* project = nullptr;
  QUNWallCheck* check = nullptr;
};

TEST_F(Desktop, SelectingACheckPointRendersItsCalculation) {
  CXTreeItem* point = frame.Tree().FindItem(check);
  ASSERT_NE(point, nullptr);
  frame.Tree().SelectItem(point);
  WaitRendered();
  const std::string text = frame.View().GetPlainText();
  EXPECT_NE(text.find("1. 强度计算\n值=3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("结论 不满足"), std::string::npos);
  // Captions are the steps' titles; the results under them are body text.
  for (const auto& p : frame.View().Document()) {
    if (p.runs.empty()) continue;
    const bool title = p.runs[0].text.find("强度计算") != std::string::npos || p.runs[0].text.find("验算") != std::string::npos;
    EXPECT_EQ(p.caption, title) << p.runs[0].text;
  }
  bool failedShown = false;
  for (const auto& p : frame.View().Document())
    for (const auto& r : p.runs) failedShown |= r.failed && r.text == kFailedText;
  EXPECT_TRUE(failedShown);

  frame.Tree().SelectItem(nullptr);  // nothing selected: the view is emptied
  EXPECT_EQ(frame.View().GetPlainText(), "");
}

TEST_F(Desktop, CaptionsAreNumberedOnThroughTheCheckPointsObjects) {
  // Two objects of two steps each: the second object's captions go on from the first's.
  auto* first = static_cast<TestItem*>(check->GetTheObject(TestItem::Desc(), ""));
  ASSERT_NE(first, nullptr);
  auto* second = new TestItem(check);
  const std::vector<std::string> texts = CMainFrame::ResultTexts({first, second}, nullptr);
  std::vector<std::string> captions;
  for (std::size_t i = 0; i < texts.size(); i += 2) captions.push_back(texts[i]);
  EXPECT_EQ(captions, (std::vector<std::string>{"1. 强度计算", "2. 验算", "3. 强度计算", "4. 验算"}));
}

TEST_F(Desktop, EditsGoThroughTheAdaptorMarkModifiedAndRefresh) {
  CXTreeItem* object = frame.Tree().FindItem(check->GetTheObject(TestItem::Desc(), ""));
  ASSERT_NE(object, nullptr);
  frame.Tree().SelectItem(object);
  WaitRendered();
  CPropertiesViewBar& pane = frame.Properties();
  EXPECT_EQ(pane.DescriptionBox(), std::vector<std::string>{"测试对象"});
  CQUNPProp& value = *pane.List().FindItemByData(1);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(pane.List().EditValue(value, "-1"));  // refused by the adaptor
  EXPECT_FALSE(doc.IsModified());
  ASSERT_TRUE(pane.List().EditValue(value, "4"));
  EXPECT_TRUE(doc.IsModified());
  WaitRendered();
  EXPECT_NE(frame.View().GetPlainText().find("值=8"), std::string::npos) << frame.View().GetPlainText();

  // An object without an adaptor: the list is empty and an edit reaches nobody.
  doc.SetModifiedFlag(false);
  CXTreeItem* other = frame.Tree().FindItem(check->GetTheObject(TestItemB::Desc(), "乙"));
  ASSERT_NE(other, nullptr);
  frame.Tree().SelectItem(other);
  EXPECT_EQ(pane.List().GetCurrentInfoAdaptor(), nullptr);
  EXPECT_EQ(pane.List().GetPropertyCount(), 0);
  EXPECT_TRUE(pane.DescriptionBox().empty());
}

TEST_F(Desktop, HeaderItemsWithoutASelectionAndTheOrderButtons) {
  project->SetName("幕墙工程");
  CPropertiesViewBar& pane = frame.Properties();
  pane.ShowTreeItem(nullptr, 1);
  ASSERT_EQ(pane.List().GetPropertyCount(), 1);
  EXPECT_EQ(pane.List().GetProperty(0)->GetName(), kProjectInfoGroup);
  CQUNPProp* name = pane.List().FindItemByName(kProjectNameItem);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetValueText(), "幕墙工程");
  EXPECT_FALSE(name->IsEnabled());
  EXPECT_FALSE(pane.List().EditValue(*name, "改名"));
  EXPECT_EQ(pane.DescriptionBox(), std::vector<std::string>{"幕墙工程(工程名称)"});

  EXPECT_TRUE(pane.IsChecked(kCmdCategorized));
  EXPECT_FALSE(pane.IsChecked(kCmdAlphabetic));
  pane.OnCommand(kCmdAlphabetic);
  EXPECT_TRUE(pane.IsChecked(kCmdAlphabetic));
  EXPECT_FALSE(pane.IsChecked(kCmdCategorized));

  frame.OnDocumentClosed();
  EXPECT_TRUE(frame.Tree().Roots().empty());
  EXPECT_TRUE(pane.DescriptionBox().empty());
}

TEST_F(Desktop, CheckPointCommandsCopyAndSwitchTheCalculationItems) {
  CXTreeItem* point = frame.Tree().FindItem(check);
  for (int id : {kCmdCopyCheck, kCmdCalcAll, kCmdCalcNone, kCmdDataConsole}) EXPECT_FALSE(frame.IsCommandEnabled(id));
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdExtractModel));
  frame.Tree().SelectItem(point);
  for (int id : {kCmdCopyCheck, kCmdCalcAll, kCmdCalcNone, kCmdDataConsole}) EXPECT_TRUE(frame.IsCommandEnabled(id));
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdExtractModel));
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdSetModel));

  // The data console also takes the check point of a selected design-check object.
  const std::size_t items = point->children.size();
  ASSERT_GT(items, 0u);
  frame.Tree().SelectItem(point->children[0].get());
  EXPECT_EQ(frame.GetCurrentCheckPoint(), check);
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdCopyCheck));

  // None: only the check point's own node stays; all: every item class of the schema again.
  frame.Tree().SelectItem(point);
  ASSERT_TRUE(frame.OnCommand(kCmdCalcNone));
  EXPECT_TRUE(point->children.empty());
  EXPECT_TRUE(doc.IsModified());
  ASSERT_TRUE(frame.OnCommand(kCmdCalcAll));
  QUNSchemaBase* schema = check->GetQUNWallStruct()->GetQUNSchemaBase();
  const std::size_t all = point->children.size();
  EXPECT_GE(all, items);
  EXPECT_LE(all, static_cast<std::size_t>(schema->GetClassSequence().Length()));
  for (int i = 1; i <= schema->GetClassSequence().Length(); ++i)
    EXPECT_TRUE(check->GetQUNSchemaCalcInfo()->GetHasClass(schema->GetClassSequence().Value(i),
                                                           schema->GetClassnameSequence().Value(i)));

  // The copy is the structure's last check point, in the project and in the tree.
  QUNWallStruct* s = check->GetQUNWallStruct();
  ASSERT_TRUE(frame.OnCommand(kCmdCopyCheck));
  QUNWallCheck* last = nullptr;
  for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) last = c;
  ASSERT_NE(last, check);
  CXTreeItem* structItem = point->parent;
  ASSERT_EQ(structItem->children.size(), 2u);
  EXPECT_EQ(structItem->children.back()->data, last);
  EXPECT_EQ(structItem->children.back()->children.size(), all);
}

TEST_F(Desktop, MergeAppendsTheOtherProjectsStructuresOnly) {
  const auto dir = std::filesystem::temp_directory_path() / ("pylexui_merge_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    CPylexDoc other;
    other.OnNewDocument();
    new QUNWallCheck(new QUNWallStruct(other.GetProject(), "合并结构"), "合并点");
    ASSERT_TRUE(other.OnSaveDocument(dir / "other.cwx"));
  }
  std::ofstream(dir / "bad.cwx") << "not a project";
  std::string chosen;
  frame.askMergeFile = [&] { return chosen; };
  CXTreeItem* root = frame.Tree().GetRootItem();
  EXPECT_FALSE(frame.OnCommand(kCmdMergeProject));  // cancelled
  chosen = (dir / "bad.cwx").string();
  EXPECT_FALSE(frame.OnCommand(kCmdMergeProject));
  EXPECT_EQ(root->children.size(), 1u);
  chosen = (dir / "other.cwx").string();
  ASSERT_TRUE(frame.OnCommand(kCmdMergeProject));
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[1]->text, "合并结构");
  ASSERT_EQ(root->children[1]->children.size(), 1u);
  EXPECT_EQ(root->children[1]->children[0]->text, "合并点");
  std::filesystem::remove_all(dir);
}

// A command that fails says why and ends; the window goes on with the next command, as the CAD
// host's command line does.
TEST_F(Desktop, AFailingCommandIsReportedAndTheFrameGoesOn) {
  std::vector<std::string> shown;
  window.onMessage = [&](const std::string& t, unsigned) {
    shown.push_back(t);
    return 1;
  };
  frame.askMergeFile = []() -> std::string { throw std::runtime_error("设备上没有空间"); };
  EXPECT_FALSE(frame.OnCommand(kCmdMergeProject));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "命令出错而中止: 设备上没有空间");
  EXPECT_EQ(frame.Tree().GetRootItem()->children.size(), 1u);
  EXPECT_FALSE(frame.RunCommand([]() -> bool { throw std::out_of_range("第 3 行"); }));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "命令出错而中止: 第 3 行");
  EXPECT_TRUE(frame.OnCommand(kCmdPurge));
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Desktop, RefreshPreviewPurgeCompanionsAndTheUnreachableOptimisation) {
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdRefreshPreview));  // the project is selected
  frame.Tree().SelectItem(nullptr);
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdRefreshPreview));
  frame.Tree().SelectItem(frame.Tree().FindItem(check->GetTheObject(TestItem::Desc(), "")));
  WaitRendered();
  frame.View().SetViewText("");
  ASSERT_TRUE(frame.OnCommand(kCmdRefreshPreview));
  WaitRendered();
  EXPECT_NE(frame.View().GetPlainText().find("值=3"), std::string::npos) << frame.View().GetPlainText();
  EXPECT_TRUE(frame.OnCommand(kCmdPurge));

  std::vector<std::string> shown;
  window.onMessage = [&](const std::string& t, unsigned) {
    shown.push_back(t);
    return 1;
  };
  const auto dir = std::filesystem::temp_directory_path() / ("pylexui_prog_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "archivist") << "";
  frame.programFolder = dir;
  std::vector<std::string> started;
  frame.startProgram = [&](const std::string& p, std::string* why) {
    started.push_back(p);
    *why = "权限不够";
    return false;
  };
  // The calculator: the first of the list found on PATH runs (a folder holding the second and the
  // third finds the second); with none, the message names every program looked for.
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  const auto bin = dir / "bin";
  std::filesystem::create_directories(bin);
  for (const std::string& name : {CMainFrame::Calculators()[2], CMainFrame::Calculators()[1]}) {
    std::ofstream(bin / name) << "#!/bin/sh\n";
    std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
  }
  std::ofstream(dir / CMainFrame::Calculators()[0]) << "";  // not executable: passed over
  ::setenv("PATH", ("::" + dir.string() + ":" + bin.string()).c_str(), 1);
  EXPECT_FALSE(frame.OnCommand(kCmdCalculator));
  ::setenv("PATH", (dir / "none").c_str(), 1);
  EXPECT_FALSE(frame.OnCommand(kCmdCalculator));
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_FALSE(frame.OnCommand(kCmdArchivist));
  EXPECT_EQ(started, (std::vector<std::string>{(bin / CMainFrame::Calculators()[1]).string(), (dir / "archivist").string()}));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "运行计算器程序 '" + (bin / CMainFrame::Calculators()[1]).string() + "'失败!\n权限不够");
  for (const std::string& name : CMainFrame::Calculators()) EXPECT_NE(shown[1].find(name), std::string::npos) << shown[1];
  EXPECT_EQ(shown[2], "运行图库备份工具程序 'archivist'失败!\n权限不够");
  // No archivist beside the program: it is not installed, and nothing starts.
  std::filesystem::remove(dir / "archivist");
  EXPECT_FALSE(frame.OnCommand(kCmdArchivist));
  EXPECT_EQ(shown.back(), "找不到应用程序 'archivist',请检查软件安装目录!");
  EXPECT_EQ(started.size(), 2u);
  std::filesystem::remove_all(dir);

  EXPECT_FALSE(frame.IsCommandEnabled(kCmdToggleLinOptim));
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdToggleGlassOptim));
  EXPECT_EQ(frame.GetPaneForTab("工程控制"), TabPane::kProjectTree);
  EXPECT_EQ(frame.GetPaneForTab("线材优化"), TabPane::kNone);
  EXPECT_EQ(frame.GetPaneForTab("板材优化"), TabPane::kNone);
}

// The frame's command table: every row once, the standard tool bar and the project tree's
// context menu in their fixed orders, the optimisation commands under their fixed texts, and
// every command run through the boundary only when it is enabled.
TEST_F(Desktop, TheCommandTableDeclaresEachCommandOnceAndRunsItThroughTheBoundary) {
  std::set<int> ids;
  for (const CommandRow& r : frame.Commands()) {
    if (!r.id) continue;
    EXPECT_TRUE(ids.insert(r.id).second) << r.id;
    EXPECT_FALSE(r.text.empty() && r.toolText.empty()) << r.id;
    EXPECT_TRUE(!r.menu.empty() || r.tools) << r.id;
    if (r.tools) {
      EXPECT_FALSE(r.icon.empty() || r.toolText.empty()) << r.id;
    }
  }
  auto idsOf = [](const std::vector<const CommandRow*>& rows) {
    std::vector<int> v;
    for (const CommandRow* r : rows) v.push_back(r->id);
    return v;
  };
  EXPECT_EQ(idsOf(ToolBarRows(frame.Commands(), kMainTools)),
            (std::vector<int>{kCmdFileNew, kCmdFileOpen, kCmdFileSave, kCmdEditCut, kCmdEditCopy, kCmdEditPaste,
                              kCmdRefreshPreview, kCmdFilePrint, kCmdHelpTopics}));
  EXPECT_EQ(idsOf(ToolBarRows(frame.Commands(), kTreeTools)),
            (std::vector<int>{kCmdAddStruct, kCmdDeleteStruct, kCmdAddCheck, kCmdDeleteCheck}));
  EXPECT_EQ(idsOf(ToolBarRows(frame.Commands(), kGlassOptimTools)),
            (std::vector<int>{kCmdGlassNew, kCmdGlassDelete, kCmdGlassRun, kCmdGlassExport, kCmdOptimStop}));
  std::vector<int> treeMenu;
  for (const CommandRow& r : frame.Commands())
    if (r.inTreeMenu) treeMenu.push_back(r.id);
  EXPECT_EQ(treeMenu, (std::vector<int>{kCmdAddStruct, kCmdDeleteStruct, 0, kCmdAddCheck, kCmdDeleteCheck, kCmdCopyCheck,
                                        kCmdCalcNone, kCmdCalcAll, kCmdExtractModel, kCmdSetModel, kCmdMergeProject,
                                        kCmdDataConsole}));
  for (int id : {kCmdLinNew, kCmdGlassNew}) EXPECT_EQ(frame.FindCommand(id)->text, "新建优化项目(&N)");
  for (int id : {kCmdLinDelete, kCmdGlassDelete}) EXPECT_EQ(frame.FindCommand(id)->text, "删除优化项目(&D)");
  for (int id : {kCmdLinRun, kCmdGlassRun}) EXPECT_EQ(frame.FindCommand(id)->text, "执行优化操作(&R)");
  for (int id : {kCmdLinExport, kCmdGlassExport}) EXPECT_EQ(frame.FindCommand(id)->text, "优化结果输出(&Y)");
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdEditCut));
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdEditPaste));

  // Every command that runs throws here: each enabled one is reported once and the frame goes on;
  // a disabled one does not run.
  std::vector<std::string> shown;
  window.onMessage = [&](const std::string& t, unsigned) {
    shown.push_back(t);
    return 1;
  };
  frame.Tree().SelectItem(frame.Tree().FindItem(check));
  int ran = 0;
  for (const CommandRow& r : frame.Commands()) {
    if (!r.id) continue;
    const int id = r.id;
    frame.BindCommand(id, [&ran, id]() -> bool {
      ++ran;
      throw std::runtime_error("命令 " + std::to_string(id));
    });
    const bool enabled = frame.IsCommandEnabled(id);
    const int before = ran;
    shown.clear();
    EXPECT_FALSE(frame.OnCommand(id)) << id;
    EXPECT_EQ(ran - before, enabled ? 1 : 0) << id;
    EXPECT_EQ(shown, enabled ? std::vector<std::string>{"命令出错而中止: 命令 " + std::to_string(id)}
                             : std::vector<std::string>{})
        << id;
  }
  EXPECT_GT(ran, 20);
}

TEST(MainWindow, TitleMarksUnsavedChanges) {
  EXPECT_EQ(FrameTitle("工程.cwx", false), "工程.cwx - Pylex");
  EXPECT_EQ(FrameTitle("工程.cwx", true), "工程.cwx* - Pylex");
  EXPECT_EQ(FrameTitle("", true), "Pylex");
}

TEST_F(Desktop, RecentFilesOpenAfterTheCurrentProjectClosed) {
  const auto dir = std::filesystem::temp_directory_path() / ("pylexui_mru_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Settings settings{winapi::Registry(dir / "settings.txt")};
  std::vector<std::string> shown;
  int answer = kIdNo;
  window.onMessage = [&](const std::string& t, unsigned) {
    // The project's pane reads city tables the test database does not have.
    if (t.rfind("读取城市或规范数据失败", 0) != 0) shown.push_back(t);
    return answer;
  };
  // Five projects saved in turn: the list keeps the last four, the latest first.
  for (int i = 1; i <= 5; ++i) {
    CPylexDoc other;
    other.OnNewDocument();
    other.GetProject()->SetName("工程" + std::to_string(i));
    other.GetProject()->SetEarthQuakeLevel(other.GetProject()->GetEarthQuakeLevel());
    ASSERT_TRUE(other.OnSaveDocument(dir / ("p" + std::to_string(i) + ".cwx")));
  }
  {
    CMSDIWinApp app(frame, &settings);
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(app.OpenDocumentFile(dir / ("p" + std::to_string(i) + ".cwx")));
    ASSERT_TRUE(app.OpenDocumentFile(dir / "p3.cwx"));  // listed already: moves up
    ASSERT_EQ(app.RecentFiles().Count(), 4);
    EXPECT_EQ(app.RecentFiles().MenuText(0), "&1 p3.cwx");
    EXPECT_EQ(app.RecentFiles().MenuText(1), "&2 p5.cwx");
    EXPECT_EQ(app.RecentFiles().MenuText(3), "&4 p2.cwx");
  }
  // The list outlives the program; an entry opens through its command.
  CMSDIWinApp app(frame, &settings);
  ASSERT_EQ(app.RecentFiles().Count(), 4);
  int changes = 0;
  app.onDocumentChanged = [&] { ++changes; };
  ASSERT_TRUE(app.OnOpenRecentFile(kCmdRecentFile1 + 3));
  EXPECT_EQ(doc.GetProject()->GetName(), "工程2");
  EXPECT_EQ(frame.Tree().GetRootItem()->text, "工程2");
  EXPECT_GT(changes, 0);
  EXPECT_EQ(app.RecentFiles().MenuText(0), "&1 p2.cwx");

  // A modified project is asked about first; "Cancel" keeps it and opens nothing.
  doc.SetModifiedFlag(true);
  answer = kIdCancel;
  EXPECT_FALSE(app.OnOpenRecentFile(kCmdRecentFile1 + 1));
  EXPECT_EQ(doc.GetProject()->GetName(), "工程2");
  EXPECT_EQ(shown, std::vector<std::string>{"是否保存对 \"p2.cwx\" 的修改？"});

  // A file gone since: the current project closes first, then the message; the entry leaves.
  std::filesystem::remove(dir / "p5.cwx");
  answer = kIdNo;
  shown.clear();
  const int p5 = 2;
  ASSERT_EQ(app.RecentFiles().MenuText(p5), "&3 p5.cwx");
  EXPECT_FALSE(app.OnOpenRecentFile(kCmdRecentFile1 + p5));
  EXPECT_EQ(shown, (std::vector<std::string>{"是否保存对 \"p2.cwx\" 的修改？", kMissingFileMessage}));
  EXPECT_EQ(doc.GetProject(), nullptr);
  EXPECT_EQ(frame.GetActiveProjectDocument(), nullptr);
  EXPECT_EQ(app.RecentFiles().Count(), 3);
  EXPECT_EQ(CMSDIWinApp(frame, &settings).RecentFiles().Count(), 3);
  EXPECT_FALSE(app.OnOpenRecentFile(kCmdRecentFile1 + 3));  // no such entry
  EXPECT_TRUE(app.OpenDocumentFile({}));  // a new project
  EXPECT_EQ(doc.GetProject()->GetName(), kNewProjectName);
  std::filesystem::remove_all(dir);
}

TEST_F(Desktop, ActivePaneAndViewFollowTheProjectTree) {
  std::vector<ViewClass> brought;
  frame.activateViewFrame = [&](ViewClass v) { brought.push_back(v); };
  EXPECT_EQ(frame.GetActiveProjectDocument(), &doc);
  EXPECT_EQ(frame.FindViewOfClass(ViewClass::kPylexView), &frame.View());
  EXPECT_EQ(frame.FindViewOfClass(ViewClass::kLinOptimView), nullptr);
  // The open report view's frame comes forward; the optimisation views have none to open.
  EXPECT_EQ(frame.OpenViewFrame(ViewClass::kPylexView, &doc), nullptr);
  EXPECT_EQ(frame.OpenViewFrame(ViewClass::kGlassOptimView, &doc), nullptr);
  EXPECT_EQ(brought, std::vector<ViewClass>{ViewClass::kPylexView});

  brought.clear();
  frame.Tree().SelectItem(frame.Tree().FindItem(check));
  WaitRendered();
  frame.Properties().List().RemoveAll();
  frame.Properties().ClearDescription();
  frame.SwitchActivePane(TabPane::kNone, ViewClass::kPylexView);  // nothing
  EXPECT_EQ(frame.ActivePane(), TabPane::kNone);
  frame.SwitchActivePane(frame.GetPaneForTab("工程控制"), ViewClass::kPylexView);
  EXPECT_EQ(frame.ActivePane(), TabPane::kProjectTree);
  EXPECT_EQ(frame.ActiveView(), &frame.View());
  EXPECT_EQ(brought, std::vector<ViewClass>{ViewClass::kPylexView});
  EXPECT_FALSE(frame.Properties().DescriptionBox().empty());  // the selected check point again
  frame.SwitchActivePane(TabPane::kProjectTree, ViewClass::kPylexView);  // active already
  EXPECT_EQ(brought.size(), 1u);
  EXPECT_EQ(frame.GetActivePaneView(), nullptr);  // its view is open: only brought forward
  EXPECT_EQ(brought.size(), 2u);

  // An optimisation pane has no view: the active view follows it to none.
  frame.SetActivePane(TabPane::kLinOptim);
  EXPECT_EQ(frame.ActivePane(), TabPane::kLinOptim);
  EXPECT_EQ(frame.ActiveView(), nullptr);
  frame.OnDocumentClosed();
  EXPECT_EQ(frame.ActiveView(), nullptr);
}

TEST_F(Desktop, HelpTopicsOpenTheProgramsHelpDocument) {
  std::vector<std::string> shown;
  window.onMessage = [&](const std::string& t, unsigned) {
    shown.push_back(t);
    return 1;
  };
  const auto dir = std::filesystem::temp_directory_path() / ("pylexui_help_" + std::to_string(::getpid()));
  frame.programFolder = dir;
  std::vector<std::filesystem::path> opened;
  frame.openFile = [&](const std::filesystem::path& p) {
    opened.push_back(p);
    return true;
  };
  ASSERT_TRUE(frame.IsCommandEnabled(kCmdHelpTopics));
  EXPECT_FALSE(frame.OnCommand(kCmdHelpTopics));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "找不到帮助文档 '" + (dir / kHelpDocument).string() + "',请检查软件安装目录!");
  EXPECT_TRUE(opened.empty());
  std::filesystem::create_directories((dir / kHelpDocument).parent_path());
  std::ofstream(dir / kHelpDocument) << "# 用户指南\n";
  EXPECT_TRUE(frame.OnCommand(kCmdHelpTopics));
  EXPECT_EQ(opened, std::vector<std::filesystem::path>{dir / kHelpDocument});
  std::filesystem::remove_all(dir);
}

TEST(ChildFrame, CaptionIsTheDocumentTitleCutTo515Characters) {
  EXPECT_EQ(ChildFrameCaption("工程.cwx", "Pylex"), "工程.cwx");
  EXPECT_EQ(ChildFrameCaption("", "Pylex"), "Pylex");
  std::string longTitle;
  for (int i = 0; i < 600; ++i) longTitle += "幕";
  const std::string cut = ChildFrameCaption(longTitle, "Pylex");
  EXPECT_EQ(cut.size(), 515u * 3);
  EXPECT_EQ(ChildFrameCaption(std::string(515, 'a'), ""), std::string(515, 'a'));
}

}  // namespace
