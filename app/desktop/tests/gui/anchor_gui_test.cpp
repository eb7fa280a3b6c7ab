// The anchor layouts edited from the property pane on a virtual display, on the shipped example
// whose mullion stands on an anchor plate and hangs from expansion anchors: the layout item's
// button opens the real dialog, the dialog is driven and confirmed, and the kernel layout, the
// item's text, the project's modified flag and the report view all follow.
#include <gtest/gtest.h>

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <pylex/PylexApp.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>
#include <pylexada/ConnectionAdaptors.h>
#include <testsupport/WxTestEnvironment.h>

#include "LayoutWindows.h"
#include "PylexWindows.h"

#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <filesystem>
#include <functional>

using namespace pylex;
using namespace pylex::adaptors;

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::Repaint;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

// Waits for the modal dialog of type D that a button opens and drives it once the display shows
// it; a dialog that never ends is cancelled long after, so a fault fails the test instead of
// hanging it.
template <class D>
class DriveModal : public wxTimer {
 public:
  explicit DriveModal(std::function<void(D&)> drive) : drive_(std::move(drive)) { Start(50); }
  bool Found() const { return found_; }

 private:
  void Notify() override {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<D*>(w);
      if (!dialog || !dialog->IsModal()) continue;
      if (!found_) {
        found_ = true;
        hang_ = std::chrono::steady_clock::now() + lumora::testing::kHang;
        EXPECT_TRUE(lumora::testing::WaitShown(dialog));
        drive_(*dialog);
      } else if (std::chrono::steady_clock::now() > hang_) {
        dialog->EndModal(wxID_CANCEL);
      }
      return;
    }
  }
  std::function<void(D&)> drive_;
  bool found_ = false;
  std::chrono::steady_clock::time_point hang_;
};

void Press(wxWindow* dialog, int id) {
  wxCommandEvent e(wxEVT_BUTTON, id);
  dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(e);
}

template <class T>
T* FindObject(QUNWallContext& project) {
  for (QUNWallStruct* s = project.GetFirstQUNWallStruct(); s; s = project.GetNextQUNWallStruct(s))
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
      if (auto* o = T::Cast(c->GetTheObject(T::Desc(), ""))) return o;
  return nullptr;
}

class AnchorExample : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path file = program / "示例" / "立柱计算示例2.cwx";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no example " << file;
    std::filesystem::create_directories(home / "user");
    std::filesystem::create_directories(home / "run");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    savedRuntime = runtime ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    app = std::make_unique<CPylexApp>(Folders{program, home / "user"});
    app->Window().onMessage = [](const std::string&, unsigned) { return 1; };
    ASSERT_TRUE(app->InitInstance());
    Settings::s_previewRefresh = 1;
    // A copy of the test's own: other test programs open the same shipped example at the same
    // time, and a project open in another window opens read-only.
    const std::filesystem::path copy = home / file.filename();
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(app->Document().OnOpenDocument(copy));
    frame = new CMainWindow(app->Document(), &app->GetSettings(), program, home / "user");
    ASSERT_TRUE(ShowAndWait(frame));
  }
  void TearDown() override {
    if (frame) DestroyAndWait(frame);
    if (app) app->ExitInstance();
    app.reset();
    if (savedRuntime.empty()) ::unsetenv("XDG_RUNTIME_DIR");
    else ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    std::filesystem::remove_all(home);
  }
  std::string ViewText() { return std::string(frame->View()->GetValue().utf8_str()); }
  bool Settled() { return !ViewText().empty() && !frame->Model().View().IsRendering(); }
  // Selects the object's node as the user does, its check point first (its loads are worked out).
  void Select(CbObject* object, const std::string& shown) {
    CXTreeItem* node = frame->Model().Tree().FindItem(object);
    ASSERT_NE(node, nullptr);
    frame->Workspace()->Tree()->SelectItem(frame->Workspace()->IdOf(node->parent));
    ASSERT_TRUE(WaitFor([&] { return Settled(); }));
    frame->Workspace()->Tree()->SelectItem(frame->Workspace()->IdOf(node));
    ASSERT_TRUE(WaitFor([&] { return Settled() && ViewText().find(shown) != std::string::npos; }))
        << ViewText().substr(0, 2000);
  }

  const std::filesystem::path program = LUMORA_PROGRAM_DIR;
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("pylexada_anchor_" + std::to_string(::getpid()));
  std::string savedRuntime;
  std::unique_ptr<CPylexApp> app;
  CMainWindow* frame = nullptr;
};

// What the grid's row of a choice item shows, as the user reads it.
std::string RowText(CMainWindow& frame, const std::string& label) {
  CQUNPProp* item = frame.Model().Properties().List().FindItemByName(label);
  if (!item) return "<no item " + label + ">";
  wxPGProperty* row = frame.Properties()->Grid()->RowOf(item);
  return row ? std::string(row->GetValueAsString().utf8_str()) : "<no row " + label + ">";
}

// The pane shows the grades the calculation used, as the report (the book's text) prints them:
// the anchors' stainless grade and concrete, and the plate's concrete as its file stores it.
TEST_F(AnchorExample, ThePaneShowsTheGradesTheBookPrints) {
  auto* plate = FindObject<QUNBoltAnchorNMV>(*app->Document().GetProject());
  auto* anchor = FindObject<QUNExpandAnchorBolt>(*app->Document().GetProject());
  ASSERT_TRUE(plate && anchor);
  Select(anchor, "共 4 个锚栓");
  EXPECT_EQ(RowText(*frame, "锚栓级别"), "不锈钢锚栓-A2-70");
  EXPECT_NE(ViewText().find("钢材 不锈钢锚栓-A2-70"), std::string::npos) << ViewText().substr(0, 2000);
  EXPECT_EQ(RowText(*frame, "混凝土级别"), "混凝土-C30");
  EXPECT_NE(ViewText().find("混凝土基材: C30"), std::string::npos) << ViewText().substr(0, 2000);
  Select(plate, "2 行 × 2 列");
  // The plate's book names no concrete; the pane shows what the file stores.
  EXPECT_EQ(RowText(*frame, "混凝土级别"), plate->GetConcreteLevel());
  EXPECT_EQ(plate->GetConcreteLevel(), "混凝土-C30");

  // A grade no list holds is shown as it stands, in red, and the report says it is not
  // calculated with, naming the value and the table.
  anchor->SetAnchorLevel("A2-70");
  Select(anchor, "锚栓级别 'A2-70' 不在锚栓强度表中 (表中的这一行名为 '不锈钢锚栓-A2-70')");
  EXPECT_EQ(RowText(*frame, "锚栓级别"), "A2-70");
  CQUNPProp* item = frame->Model().Properties().List().FindItemByName("锚栓级别");
  ASSERT_NE(item, nullptr);
  wxPGProperty* row = frame->Properties()->Grid()->RowOf(item);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetCell(1).GetFgCol(), *wxRED);
  EXPECT_NE(std::string(row->GetHelpString().utf8_str()).find("不在可选列表中"), std::string::npos);
}

// The anchor plate's bolts go from 2 × 2 to 3 rows of 2 at 75 mm through the regular dialog.
TEST_F(AnchorExample, RegularLayoutDialogFromThePaneChangesThePlate) {
  auto* plate = FindObject<QUNBoltAnchorNMV>(*app->Document().GetProject());
  ASSERT_NE(plate, nullptr);
  Select(plate, "2 行 × 2 列");
  CWPropList& list = frame->Model().Properties().List();
  EXPECT_EQ(list.GetComboDescription(), "后置埋件信息");
  CQUNPProp* item = list.FindItemByData(CBoltAnchorAdaptor::kLayout);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetValueText(), "2行2列螺栓排列");
  ASSERT_NE(frame->Properties()->Grid()->RowOf(item), nullptr) << "the pane shows the item";
  EXPECT_TRUE(item->HasButton());
  EXPECT_FALSE(app->Document().IsModified());
  const std::string before = ViewText();

  DriveModal<CBoltLayoutDialogWx> driver([](CBoltLayoutDialogWx& dialog) {
    CQUNPPropList& values = dialog.Grid()->List();
    EXPECT_TRUE(values.EditValue(*values.FindItemByData(CBoltLayoutPropList::kRowDist), "75"));
    EXPECT_TRUE(values.EditValue(*values.FindItemByData(CBoltLayoutPropList::kRows), "3"));
    Press(&dialog, wxID_OK);
  });
  frame->Properties()->Grid()->PressButton(*item);
  WaitIdle();
  EXPECT_TRUE(driver.Found()) << "the layout dialog opened";
  EXPECT_EQ(plate->GetBoltAnchorLayoutNMV()->GetRows(), 3);
  EXPECT_EQ(plate->GetBoltAnchorLayoutNMV()->GetRowDist(), 75);
  CQUNPProp* shown = list.FindItemByData(CBoltAnchorAdaptor::kLayout);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetValueText(), "3行2列螺栓排列");
  EXPECT_TRUE(app->Document().IsModified());
  ASSERT_TRUE(WaitFor([&] { return Settled() && ViewText() != before && ViewText().find("3 行 × 2 列") != std::string::npos; }))
      << ViewText().substr(0, 2000);
  EXPECT_EQ(ViewText().find("最大拉力锚栓 N_t = 3375 N"), std::string::npos) << "the bolts' forces were worked out again";
}

// The expansion anchors get a fifth anchor, added on the plate in the free editor.
TEST_F(AnchorExample, FreeLayoutEditorFromThePaneAddsAnAnchor) {
  auto* anchor = FindObject<QUNExpandAnchorBolt>(*app->Document().GetProject());
  ASSERT_NE(anchor, nullptr);
  Select(anchor, "共 4 个锚栓");
  CWPropList& list = frame->Model().Properties().List();
  CQUNPProp* item = list.FindItemByData(BondedAnchorItems::kLayout);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetValueText(), "共4个,X方向承受剪力数目4,Y方向承受剪力数目4");
  ASSERT_NE(frame->Properties()->Grid()->RowOf(item), nullptr);
  const std::string before = ViewText();

  // The plate 220 × 220 in red, the four anchors as grey circles where the layout puts them; a
  // pointer click (XTest) after 增加 places the fifth anchor.
  DriveModal<CCommonBoltLayoutDialogWx> driver([](CCommonBoltLayoutDialogWx& dialog) {
    dialog.Raise();
    CDrawAlboardPanel* canvas = dialog.Canvas();
    EXPECT_TRUE(Repaint(canvas));
    const wxImage shot = lumora::testing::GrabScreen(canvas);
    const auto count = [&shot](wxPoint p, int half, bool (*match)(int, int, int)) {
      int n = 0;
      for (int y = p.y - half; y <= p.y + half; ++y)
        for (int x = p.x - half; x <= p.x + half; ++x)
          if (x >= 0 && y >= 0 && x < shot.GetWidth() && y < shot.GetHeight())
            n += match(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y));
      return n;
    };
    const auto red = +[](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
    const auto grey = +[](int r, int g, int b) { return r > 120 && r < 200 && std::abs(r - g) < 20 && std::abs(g - b) < 20; };
    for (const auto& edge : {canvas->ToScreen(0, 110), canvas->ToScreen(220, 110), canvas->ToScreen(110, 0), canvas->ToScreen(110, 220)})
      EXPECT_GT(count(edge, 1, red), 0) << "the plate's edge at " << edge.x << "," << edge.y;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{50, 50}, {170, 50}, {50, 170}, {170, 170}})
      EXPECT_GT(count(canvas->ToScreen(x + 5, y), 1, grey), 0) << "the anchor at " << x << "," << y;
    EXPECT_EQ(count(canvas->ToScreen(110, 60), 6, grey), 0) << "no anchor there yet";
    lumora::testing::GrabScreen(&dialog).SaveFile(
        (std::filesystem::temp_directory_path() / "free_layout_editor.png").string(), wxBITMAP_TYPE_PNG);

    Press(&dialog, CCommonBoltLayoutDialogWx::kAdd);
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->ClientToScreen(canvas->ToScreen(110, 60)));
    WaitIdle();
    mouse.MouseClick();
    WaitIdle();
    Press(&dialog, wxID_OK);
  });
  frame->Properties()->Grid()->PressButton(*item);
  WaitIdle();
  EXPECT_TRUE(driver.Found()) << "the free editor opened";
  const QUNDoubleArray xs = anchor->GetCommonBoltLayout()->GetPositionXArray();
  ASSERT_EQ(xs.length(), 5);
  EXPECT_NEAR(xs[4], 110, 2) << "where the click was";
  const std::string published = anchor->GetQUNWallCheck()->Evaluate("EXABOLT_Layout").toText();
  EXPECT_EQ(published.rfind("[[50,170,50,170,", 0), 0u) << "the interpreter has the new layout: " << published;
  CQUNPProp* shown = list.FindItemByData(BondedAnchorItems::kLayout);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetValueText(), "共5个,X方向承受剪力数目5,Y方向承受剪力数目5");
  EXPECT_TRUE(app->Document().IsModified());
  EXPECT_TRUE(WaitFor([&] { return std::string(frame->GetTitle().utf8_str()).find("* - Pylex") != std::string::npos; }))
      << "the title marks the unsaved change: " << frame->GetTitle().utf8_str();
  ASSERT_TRUE(WaitFor([&] { return Settled() && ViewText() != before && ViewText().find("共 5 个锚栓") != std::string::npos; }))
      << ViewText().substr(0, 2000);
}

}  // namespace
