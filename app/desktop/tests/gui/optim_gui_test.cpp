// The cutting optimisation on the desktop, on a virtual display, as a user works with it on a
// shipped example: the mode goes on from the View menu, a bar item is created and given its
// stock and pieces, a run shows its progress in the status bar and its cutting layouts drawn in
// the view, a long generated job is stopped, a result is exported, and the project saved with
// the item reopens with it and its results.
#include <pylex/GlobalWinFunc.h>
#include <pylex/Messages.h>
#include <pylex/ProjectDocument.h>
#include <pylex/PylexApp.h>
#include <pylex/Settings.h>
#include <pylexui/HelpPane.h>
#include <pylexui/OptimAdaptors.h>
#include <cutplan/OptimDoc.h>

#include "OptimWindows.h"
#include "PylexWindows.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

// Last: it brings the X11 headers and their macros.
#include <testsupport/WxTestEnvironment.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace pylex;

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::Repaint;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

int CountColour(const wxImage& image, const wxColour& c, int tolerance = 6) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      n += std::abs(image.GetRed(x, y) - c.Red()) <= tolerance && std::abs(image.GetGreen(x, y) - c.Green()) <= tolerance &&
           std::abs(image.GetBlue(x, y) - c.Blue()) <= tolerance;
  return n;
}

std::vector<unsigned char> PixelsOf(const wxImage& image) {
  return std::vector<unsigned char>(image.GetData(), image.GetData() + 3 * image.GetWidth() * image.GetHeight());
}

// The pictures among the contents of a rich text control.
int CountImages(wxRichTextCtrl* text) {
  int n = 0;
  // IsKindOf, not wxDynamicCast: the macro casts down before it checks, which the undefined
  // behaviour sanitizer rightly reports for every run of text.
  for (auto p = text->GetBuffer().GetChildren().GetFirst(); p; p = p->GetNext())
    if (p->GetData()->IsKindOf(wxCLASSINFO(wxRichTextParagraph)))
      for (auto c = static_cast<wxRichTextParagraph*>(p->GetData())->GetChildren().GetFirst(); c; c = c->GetNext())
        n += c->GetData()->IsKindOf(wxCLASSINFO(wxRichTextImage));
  return n;
}

void Command(wxWindow* target, int command, wxEventType type = wxEVT_MENU) {
  wxCommandEvent e(type, command - 30000);
  e.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(e);
}

bool ToolEnabled(COptimPaneWindow* pane, int command) {
  pane->Tools()->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
  return pane->Tools()->GetToolEnabled(command - 30000);
}

// Edits a property of the pane's item as the property grid does.
void Edit(CWPropList& list, const std::string& group, const std::string& name, const std::string& value) {
  for (int g = 0; g < list.GetPropertyCount(); ++g) {
    CQUNPProp* p = list.GetProperty(g);
    if (p->GetName() != group) continue;
    for (int i = 0; i < p->GetSubItemsCount(); ++i)
      if (p->GetSubItem(i)->GetName() == name) {
        ASSERT_TRUE(list.EditValue(*p->GetSubItem(i), value)) << group << "/" << name << "=" << value;
        return;
      }
  }
  FAIL() << group << "/" << name;
}

TEST(OptimisationOnTheDesktop, ModeNewRunStopExportSaveReopen) {
  const std::filesystem::path program = LUMORA_PROGRAM_DIR;
  const std::filesystem::path example = program / kExampleFolder / "立柱计算示例.cwx";
  if (!std::filesystem::exists(example)) GTEST_SKIP() << "no example " << example;
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("pylex_optim_gui_" + std::to_string(::getpid()));
  struct Remove {
    std::filesystem::path path;
    ~Remove() { std::filesystem::remove_all(path); }
  } remove{home};
  std::filesystem::create_directories(home / "user");
  std::filesystem::create_directories(home / "run");
  ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);

  CPylexApp app(Folders{program, home / "user"});
  std::vector<std::string> shown;
  app.Window().onMessage = [&](const std::string& text, unsigned) {
    shown.push_back(text);
    return static_cast<int>(kIdOk);
  };
  ASSERT_TRUE(app.InitInstance());
  app.Document().OnNewDocument();
  auto* frame = new CMainWindow(app.Document(), &app.GetSettings(), program, home / "user");
  // A failed assertion leaves early: the window still goes before the application.
  struct Closer {
    CMainWindow* frame;
    CPylexApp& app;
    ~Closer() {
      app.Document().SetModifiedFlag(false);
      DestroyAndWait(frame);
      app.ExitInstance();
    }
  } closer{frame, app};
  CQUNPStatusBar* status = frame->BindStatusBar(app.Window().StatusBar());
  frame->SetSize(1200, 860);
  ASSERT_TRUE(ShowAndWait(frame));
  CMainFrame& model = frame->Model();
  // A copy of the shipped example, which the File menu's save writes back to.
  const std::filesystem::path saved = home / "带优化的工程.cwx";
  std::filesystem::copy_file(example, saved);
  ASSERT_TRUE(frame->OpenDocument(saved));
  WaitIdle();

  // The mode is off: the pane cannot be shown. The View menu switches it on and shows the pane.
  wxMenuBar* menus = frame->GetMenuBar();
  frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  menus->UpdateMenus();
  EXPECT_FALSE(menus->IsEnabled(kCmdToggleLinOptim - 30000));
  EXPECT_FALSE(frame->IsPaneShown("linoptim"));
  Command(frame, kCmdLinOptimMode);
  WaitIdle();
  EXPECT_TRUE(model.LinOptimMode());
  EXPECT_TRUE(frame->IsPaneShown("linoptim"));
  menus->UpdateMenus();
  EXPECT_TRUE(menus->IsChecked(kCmdLinOptimMode - 30000));
  EXPECT_TRUE(menus->IsEnabled(kCmdToggleLinOptim - 30000));

  // New item from the pane's tool bar: the view comes up, the item is in the property pane.
  COptimPaneWindow* pane = frame->LinOptimPane();
  EXPECT_TRUE(ToolEnabled(pane, kCmdLinNew));
  EXPECT_FALSE(ToolEnabled(pane, kCmdLinRun));
  Command(pane->Tools(), kCmdLinNew, wxEVT_TOOL);
  WaitIdle();
  EXPECT_TRUE(frame->IsPaneShown("linview"));
  EXPECT_FALSE(frame->IsPaneShown("report"));
  EXPECT_TRUE(app.Document().IsModified());
  ASSERT_EQ(pane->Tree()->GetCount(), 1u);
  CWPropList& list = model.Properties().List();
  Edit(list, kLinOptimGroup, "项目描述", "立柱型材下料");
  Edit(list, kLinOptimGroup, "原杆种类数", "1");
  Edit(list, "原杆1", "长度(mm)", "6000");
  Edit(list, kLinOptimGroup, "加工杆件种类数", "3");
  const std::pair<const char*, const char*> pieces[] = {{"2150", "4"}, {"1730", "5"}, {"860", "6"}};
  for (int i = 0; i < 3; ++i) {
    Edit(list, "加工杆件" + std::to_string(i + 1), "长度(mm)", pieces[i].first);
    Edit(list, "加工杆件" + std::to_string(i + 1), "数量", pieces[i].second);
  }
  WaitIdle();
  EXPECT_EQ(std::string(pane->Tree()->GetItemText(pane->Tree()->GetSelection()).utf8_str()), "立柱型材下料");
  ASSERT_TRUE(ToolEnabled(pane, kCmdLinRun));

  // The run: the gauge shows while it goes, and the stop button is the only one enabled.
  // A new project asked for meanwhile (its accelerator) changes nothing.
  bool gaugeSeen = false, stopEnabled = false, runEnabled = true, newTried = false;
  std::set<int> gaugeValues;
  std::vector<unsigned char> early, late;
  const QUNWallContext* project = app.Document().GetProject();
  const auto pump = model.pumpEvents;
  model.pumpEvents = [&] {
    if (!newTried) {
      newTried = true;
      wxCommandEvent fresh(wxEVT_MENU, WxId(kCmdFileNew));
      frame->GetEventHandler()->ProcessEvent(fresh);
    }
    gaugeSeen = gaugeSeen || status->Gauge()->IsShown();
    gaugeValues.insert(status->Gauge()->GetValue());
    // The gauge as drawn early in the run and late in it.
    const int at = status->Gauge()->GetValue();
    if (status->Gauge()->IsShown() && ((early.empty() && at >= 1 && at <= 10) || (late.empty() && at >= 40)))
      (early.empty() ? early : late) = PixelsOf(lumora::testing::GrabScreen(status->Gauge()));
    stopEnabled = stopEnabled || ToolEnabled(pane, kCmdOptimStop);
    runEnabled = runEnabled && ToolEnabled(pane, kCmdLinRun);
    pump();
  };
  Command(pane->Tools(), kCmdLinRun, wxEVT_TOOL);
  WaitIdle();
  EXPECT_TRUE(newTried);
  EXPECT_EQ(app.Document().GetProject(), project);
  EXPECT_TRUE(gaugeSeen);
  // The gauge moves while the run goes, on the screen as in the model.
  EXPECT_GT(gaugeValues.size(), 10u) << gaugeValues.size();
  ASSERT_FALSE(early.empty());
  ASSERT_FALSE(late.empty());
  EXPECT_NE(early, late);
  EXPECT_TRUE(stopEnabled);
  EXPECT_FALSE(runEnabled);
  EXPECT_FALSE(status->Gauge()->IsShown());
  EXPECT_EQ(std::string(status->GetStatusText(0).utf8_str()), kReadyText);
  EXPECT_TRUE(shown.empty()) << shown.front();
  auto* item = CXLinearOptim::Cast(model.LinOptimBar().Tree().Roots().front()->data);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->GetOptimLinCurResult(), nullptr);
  EXPECT_EQ(pane->Tree()->GetCount(), 2u);  // the item and its current result
  // The view draws the bars with their pieces and shows the report.
  COptimViewWindow* view = frame->LinOptimView();
  ASSERT_TRUE(Repaint(view->Canvas()));
  const wxImage shot = lumora::testing::GrabScreen(view->Canvas());
  EXPECT_GT(CountColour(shot, COptimCanvas::PieceColour()), 2000) << "pieces drawn";
  EXPECT_NE(std::string(view->Text()->GetValue().utf8_str()).find("线材优化"), std::string::npos);

  // A long generated job: many piece lengths on two stock lengths, stopped from the tool bar.
  Command(pane->Tools(), kCmdLinNew, wxEVT_TOOL);
  WaitIdle();
  auto* big = CXLinearOptim::Cast(model.LinOptimBar().Tree().GetSelectedItem()->data);
  ASSERT_NE(big, nullptr);
  cutplan::DoubleRows many;
  for (int i = 0; i < 120; ++i) many.push_back({300.0 + 37 * i, 8.0 + i % 5});
  big->m_problem.SetOriData({{6000, -1, 10}, {6500, -1, 11}});
  big->m_problem.SetElementData(many);
  bool stopQueued = false;
  model.pumpEvents = [&] {
    if (!stopQueued && status->Gauge()->IsShown()) {
      stopQueued = true;
      wxCommandEvent* stop = new wxCommandEvent(wxEVT_TOOL, kCmdOptimStop - 30000);
      stop->SetEventObject(pane->Tools());
      wxQueueEvent(pane->Tools(), stop);
    }
    pump();
  };
  Command(pane->Tools(), kCmdLinRun, wxEVT_TOOL);
  WaitIdle();
  EXPECT_TRUE(stopQueued);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), kUserCancelled);
  EXPECT_EQ(big->GetOptimLinCurResult(), nullptr);
  EXPECT_FALSE(status->Gauge()->IsShown());
  EXPECT_TRUE(ToolEnabled(pane, kCmdLinRun));
  model.pumpEvents = pump;

  // Export the first item's result.
  CXTreeItem* resultNode = model.LinOptimBar().Tree().FindItem(item->GetOptimLinCurResult());
  ASSERT_NE(resultNode, nullptr);
  pane->Tree()->SetFocus();
  pane->Tree()->SelectItem(pane->IdOf(resultNode));
  WaitIdle();
  EXPECT_EQ(model.ActivePane(), TabPane::kLinOptim);
  // The result's report shows its cutting patterns drawn, one picture each, not their hex.
  cutplan::DoubleRows patterns;
  QUNIntArray counts;
  item->GetOptimLinCurResult()->GetRealResult(patterns, counts);
  EXPECT_EQ(CountImages(view->Text()), static_cast<int>(patterns.size()));
  EXPECT_EQ(std::string(view->Text()->GetValue().utf8_str()).find("pngblip"), std::string::npos);
  const std::string out = (home / "下料结果.doc").string();
  shown.clear();
  // The save dialog's answer (a dialog the test answers gives no path under GTK).
  model.askExportPath = [&] { return out; };
  Command(pane->Tools(), kCmdLinExport, wxEVT_TOOL);
  ASSERT_TRUE(std::filesystem::exists(out)) << (shown.empty() ? std::string("(nothing said)") : shown.back());
  std::stringstream rtf;
  rtf << std::ifstream(out).rdbuf();
  EXPECT_EQ(rtf.str().rfind("{\\rtf", 0), 0u);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "线材优化结果文件创建完成!\n" + out);

  // Save and reopen: the item and its result come back, and the result draws the same.
  wxCommandEvent save(wxEVT_MENU, WxId(kCmdFileSave));
  frame->GetEventHandler()->ProcessEvent(save);
  EXPECT_FALSE(app.Document().IsModified());
  EXPECT_FALSE(app.Document().IsModified());
  const std::vector<double> stockLengths = [&] {
    std::vector<double> v;
    for (const auto& row : item->GetOptimLinCurResult()->GetResult()) v.push_back(row.empty() ? 0 : row[0]);
    return v;
  }();
  // Another project in between (a copy: other test programs may hold the shipped one open).
  const std::filesystem::path other = home / "另一个工程.cwx";
  std::filesystem::copy_file(example, other);
  ASSERT_TRUE(frame->OpenDocument(other));
  WaitIdle();
  ASSERT_TRUE(frame->OpenDocument(saved));
  WaitIdle();
  const auto& roots = model.LinOptimBar().Tree().Roots();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->text, "立柱型材下料");
  ASSERT_EQ(roots[0]->children.size(), 1u);
  auto* reopened = CXLinearOptim::Cast(roots[0]->data);
  ASSERT_NE(reopened->GetOptimLinCurResult(), nullptr);
  std::vector<double> again;
  for (const auto& row : reopened->GetOptimLinCurResult()->GetResult()) again.push_back(row.empty() ? 0 : row[0]);
  EXPECT_EQ(again, stockLengths);
  pane->Tree()->SetFocus();
  pane->Tree()->SelectItem(pane->IdOf(roots[0]->children[0].get()));
  WaitIdle();
  EXPECT_TRUE(frame->IsPaneShown("linview"));
  ASSERT_TRUE(Repaint(frame->LinOptimView()->Canvas()));
  EXPECT_GT(CountColour(lumora::testing::GrabScreen(frame->LinOptimView()->Canvas()), COptimCanvas::PieceColour()), 2000);

  // Back from the project tree, the first click on a result in the pane selects it and its view
  // draws it: no empty view waiting for a second click.
  ASSERT_TRUE(frame->OpenDocument(other));
  WaitIdle();
  ASSERT_TRUE(frame->OpenDocument(saved));
  WaitIdle();
  frame->Workspace()->Tree()->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return model.ActivePane() == TabPane::kProjectTree; }));
  const CXTreeItem* result = model.LinOptimBar().Tree().Roots().at(0)->children.at(0).get();
  pane->Sync();
  const wxTreeItemId shownId = pane->IdOf(result);
  pane->Tree()->EnsureVisible(shownId);
  WaitIdle();
  wxRect at;
  ASSERT_TRUE(pane->Tree()->GetBoundingRect(shownId, at, true));
  wxUIActionSimulator mouse;
  mouse.MouseMove(pane->Tree()->ClientToScreen(at.GetPosition() + wxPoint(4, at.GetHeight() / 2)));
  WaitIdle();
  mouse.MouseClick();
  ASSERT_TRUE(WaitFor([&] { return model.LinOptimBar().Tree().GetSelectedItem() &&
                                   model.LinOptimBar().Tree().GetSelectedItem()->data == result->data; }));
  EXPECT_TRUE(WaitFor([&] {
    return CountColour(lumora::testing::GrabScreen(frame->LinOptimView()->Canvas()), COptimCanvas::PieceColour()) > 2000;
  }));
}

}  // namespace
