// The mullion model editor as the engineer uses it: opened from the property pane on the shipped
// two-bracket example, the member drawn to scale, a node added by a real click and a load
// dragged with the pointer (XTest on the virtual display), and OK recalculating the report.
#include "KernelTestKit.h"
#include "ShippedExampleSession.h"

#include "PoleWindows.h"

#include <X11/extensions/XTest.h>

#include <wx/wx.h>

#include <cmath>
#include <functional>

using namespace pylex;

namespace {

using lumora::testing::GrabScreen;
using lumora::testing::Repaint;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

// The pointer as the X server moves it: a real press, motion and release at screen pixels, each
// handled by the program before the next.
void PointerTo(int x, int y) {
  XTestFakeMotionEvent(lumora::testing::XDisplay(), -1, x, y, CurrentTime);
  WaitIdle();
}
void Button(bool down) {
  XTestFakeButtonEvent(lumora::testing::XDisplay(), 1, down ? True : False, CurrentTime);
  WaitIdle();
}

// Pixels near a screen point (a square of the given half size) that pass the test.
int Near(const wxImage& shot, int x, int y, int half, const std::function<bool(int, int, int)>& pass) {
  int n = 0;
  for (int j = y - half; j <= y + half; ++j)
    for (int i = x - half; i <= x + half; ++i)
      if (i >= 0 && j >= 0 && i < shot.GetWidth() && j < shot.GetHeight() &&
          pass(shot.GetRed(i, j), shot.GetGreen(i, j), shot.GetBlue(i, j)))
        ++n;
  return n;
}
bool White(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool Blue(int r, int g, int b) { return b > 200 && r < 60 && g < 60; }

TEST(ShippedExample, MullionModelEditorOnTheCanvasRecalculatesTheReport) {
  const std::filesystem::path program = LUMORA_PROGRAM_DIR;
  const std::filesystem::path file = program / "示例" / "立柱计算示例3.cwx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no example " << file;
  ShippedExampleSession session(program, file, "pylexedit_example");
  ASSERT_TRUE(session.ready());
  QUNPole* pole = session.pole;
  auto* frame = session.frame;
  const std::filesystem::path home = session.home();
  auto viewText = [&] { return session.ViewText(); };
  auto settled = [&] { return session.Settled(); };
  {
    // The example's two spans of 3.7 and 0.5 m: M = 3.427 kN·m at the main bracket.
    ASSERT_NE(viewText().find("M = 3.427 kN·m（位置 3.700 m）"), std::string::npos) << viewText().substr(0, 2000);
    CWPropList& list = frame->Model().Properties().List();
    CQUNPProp* item = list.FindItemByData(205);
    ASSERT_NE(item, nullptr) << "the mullion's model item";

    bool driven = false;
    double nodeY = 0, loadY = 0;
    wxTheApp->CallAfter([&] {
      auto* dialog = lumora::testing::WaitForWindow<pylex::adaptors::CPoleInfoEditDlgWx>();
      ASSERT_NE(dialog, nullptr);
      dialog->Raise();
      MemberCanvasWindow* window = dialog->CanvasWindow();
      ASSERT_TRUE(Repaint(window));
      CDrawWndBase& canvas = window->Canvas();
      const wxPoint origin = window->GetScreenPosition();
      const auto screen = [&](double x, double y) {
        int sx = 0, sy = 0;
        canvas.Graph().WorldToScreen({x, y}, sx, sy);
        return wxPoint(origin.x + sx, origin.y + sy);
      };
      const auto local = [&](double x, double y) { return screen(x, y) - origin; };

      // To scale: the supports at 0, 3.7 and 4.2 m stand where the model puts them, their
      // distances in proportion, and no load is drawn yet.
      wxImage shot = GrabScreen(window);
      shot.SaveFile((home / "editor_before.png").string(), wxBITMAP_TYPE_PNG);
      for (const double y : {0.0, 3.7, 4.2}) {
        const wxPoint p = local(0, y);
        EXPECT_GT(Near(shot, p.x, p.y, 6, White), 8) << "a support at " << y;
      }
      const double perMetre = (local(0, 0).y - local(0, 4.2).y) / 4.2;
      EXPECT_NEAR(local(0, 0).y - local(0, 3.7).y, 3.7 * perMetre, 1.5);
      EXPECT_EQ(Near(shot, local(0, 1.85).x, local(0, 1.85).y, 6, White), Near(shot, local(0, 1.2).x, local(0, 1.2).y, 6, White))
          << "between the nodes only the member";
      EXPECT_EQ(Near(shot, shot.GetWidth() / 2, shot.GetHeight() / 2, shot.GetWidth() / 2, Blue), 0);

      // A bracket at mid-height of the long span: the add-node button, then a click on the axis.
      wxCommandEvent press(wxEVT_BUTTON, dialog->Control("增加节点(&A)")->GetId());
      press.SetEventObject(dialog->Control("增加节点(&A)"));
      dialog->Control("增加节点(&A)")->GetEventHandler()->ProcessEvent(press);
      PointerTo(screen(0, 1.85).x, screen(0, 1.85).y);
      Button(true);
      Button(false);
      int supports = 0;
      for (const auto& [id, o] : canvas.Objects())
        if (auto* s = CPoleSupport::Cast(o.get())) {
          ++supports;
          if (s->Position().y > 1 && s->Position().y < 3) nodeY = s->Position().y;
        }
      EXPECT_EQ(supports, 4) << canvas.LastMessage();
      // Within a pixel of where the pointer was, on a whole millimetre (the text writes it short).
      EXPECT_NEAR(nodeY, 1.85, 1.5 / perMetre);
      char shortForm[32];
      std::snprintf(shortForm, sizeof shortForm, "%g", nodeY);
      EXPECT_EQ(CXPoleDataIOInfo::FormatNumber(nodeY), shortForm);

      // A load placed right of the axis at 2.5 m, then dragged by its arrow to 3 m.
      wxCommandEvent load(wxEVT_BUTTON, dialog->Control("增加荷载")->GetId());
      load.SetEventObject(dialog->Control("增加荷载"));
      dialog->Control("增加荷载")->GetEventHandler()->ProcessEvent(load);
      PointerTo(screen(0.4, 2.5).x, screen(0.4, 2.5).y);
      Button(true);
      Button(false);
      CGeForce* force = nullptr;
      for (const auto& [id, o] : canvas.Objects())
        if (auto* f = CGeForce::Cast(o.get())) force = f;
      ASSERT_NE(force, nullptr) << canvas.LastMessage();
      EXPECT_NEAR(force->GetPosition(), 2.5, 1.5 / perMetre);
      const CGePoint a = force->GetApplicationPoint(), v = force->GetArrowVector();
      const wxPoint grab = screen(a.x + v.x / 2, a.y + v.y / 2);
      PointerTo(grab.x, grab.y);
      Button(true);
      const wxPoint to = screen(a.x + v.x / 2, 3.0);
      PointerTo((grab.x + to.x) / 2, (grab.y + to.y) / 2);
      PointerTo(to.x, to.y);
      Button(false);
      EXPECT_NEAR(force->GetPosition(), 3.0, 1.5 / perMetre) << canvas.LastMessage();
      loadY = force->GetPosition();
      std::snprintf(shortForm, sizeof shortForm, "%g", loadY);
      EXPECT_EQ(CXPoleDataIOInfo::FormatNumber(loadY), shortForm);
      ASSERT_TRUE(Repaint(window));
      shot = GrabScreen(window);
      shot.SaveFile((home / "editor_after.png").string(), wxBITMAP_TYPE_PNG);
      const wxPoint drawn = local(a.x + v.x / 2, force->GetPosition());
      EXPECT_GT(Near(shot, drawn.x, drawn.y, 4, [](int r, int g, int b) { return Blue(r, g, b) || (r > 200 && g > 150 && b < 60); }), 2)
          << "the load is drawn where it was dragged";
      // The picked load's items beside the canvas; the whole dialog kept for a look.
      dialog->ShowProperties(force->GetID());
      Repaint(dialog);
      GrabScreen(dialog).SaveFile((home / "editor_dialog.png").string(), wxBITMAP_TYPE_PNG);
      driven = true;
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(dialog->FindWindow(wxID_OK));
      dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    const std::string before = viewText();
    item->OnClickButton();
    ASSERT_TRUE(driven);
    const std::string model = pole->GetPoleDivInfo().GetContext();
    EXPECT_NE(model.find("\n3 0 " + CXPoleDataIOInfo::FormatNumber(nodeY) + " 1 0 0\n"), std::string::npos) << model;
    EXPECT_NE(model.find("loadlist\n0 1 4 " + CXPoleDataIOInfo::FormatNumber(loadY) + " "), std::string::npos) << model;
    // OK recalculates: the report shows the new node and the load, and the moment of the model.
    ASSERT_TRUE(WaitFor([&] { return settled() && viewText() != before; }));
    const std::string after = viewText();
    char row[64];
    std::snprintf(row, sizeof row, "%.3f", nodeY);
    EXPECT_NE(after.find(row), std::string::npos) << row << "\n" << after.substr(0, 3000);
    EXPECT_NE(after.find("计算模型中的集中荷载"), std::string::npos) << after.substr(0, 3000);
    EXPECT_EQ(after.find("M = 3.427 kN·m（位置 3.700 m）"), std::string::npos);
    EXPECT_EQ(after.find("计算出错"), std::string::npos);
    // The screenshots stay beside the tests for a look.
    std::error_code ignored;
    for (const char* shot : {"editor_before.png", "editor_after.png", "editor_dialog.png"})
      std::filesystem::copy_file(home / shot, std::filesystem::temp_directory_path() / (std::string("pole_") + shot),
                                 std::filesystem::copy_options::overwrite_existing, ignored);
  }
}

}  // namespace
