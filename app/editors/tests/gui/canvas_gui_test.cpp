// The mullion model canvas in a window on a virtual display: what the display shows, and mouse
// events reaching the canvas through the window.
#include <gtest/gtest.h>  // before X11's macros
#include <pylexedit/MullionModel.h>

#include "MemberCanvasWindow.h"

#include <testsupport/WxTestEnvironment.h>

#include <wx/frame.h>

namespace {

using lumora::testing::GrabScreen;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

const char* const kTwoNodes =
    "version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 0\n1 0 4 1 1 0\n"
    "elementlist\n0 0 1 0\nforcetype 0\n#End of file\n";

class CanvasWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "canvas");
    window = new MemberCanvasWindow(frame, wxID_ANY, canvas, wxSize(400, 500));
    window->showMessage = [this](const std::string& m) { messages.push_back(m); };
    frame->SetClientSize(400, 500);
    window->SetSize(0, 0, 400, 500);
    CXPoleDataIOInfo model;
    ASSERT_TRUE(model.ReadData(kTwoNodes));
    LoadMullionModel(canvas, model, 1.2, 1.0);
    frame->Show();
    ASSERT_TRUE(WaitFor([&] { return window->IsShownOnScreen() && window->GetClientSize() == wxSize(400, 500); }));
    canvas.ZoomToRect({-2, -0.5}, {2, 4.5});  // 100 pixels per metre, y = 0 at row 450
    ASSERT_TRUE(lumora::testing::WaitShown(frame));
  }
  void TearDown() override { lumora::testing::DestroyAndWait(frame); }
  void Send(wxEventType type, int x, int y) {
    wxMouseEvent e(type);
    e.SetPosition({x, y});
    e.SetEventObject(window);
    e.m_leftDown = type == wxEVT_LEFT_DOWN || (type == wxEVT_MOTION && dragging);
    window->GetEventHandler()->ProcessEvent(e);
  }
  void Drag(int x0, int y0, int x1, int y1) {
    Send(wxEVT_MOTION, x0, y0);
    Send(wxEVT_LEFT_DOWN, x0, y0);
    dragging = true;
    Send(wxEVT_MOTION, x1, y1);
    dragging = false;
    Send(wxEVT_LEFT_UP, x1, y1);
    WaitIdle();
  }
  static bool Near(const wxImage& image, int x, int y, int r, unsigned char red, unsigned char green,
                   unsigned char blue) {
    for (int j = y - r; j <= y + r; ++j)
      for (int i = x - r; i <= x + r; ++i)
        if (image.GetRed(i, j) == red && image.GetGreen(i, j) == green && image.GetBlue(i, j) == blue) return true;
    return false;
  }

  CDrawWndBase canvas;
  wxFrame* frame = nullptr;
  MemberCanvasWindow* window = nullptr;
  std::vector<std::string> messages;
  bool dragging = false;
};

TEST_F(CanvasWindow, ShowsTheMemberToScaleAndTakesANodeAndADraggedLoad) {
  wxImage shot = GrabScreen(window);
  // The member: a white line on the axis (column 200) from row 450 up to row 50; black beside it.
  EXPECT_TRUE(Near(shot, 200, 250, 0, 255, 255, 255));
  EXPECT_TRUE(Near(shot, 240, 250, 0, 0, 0, 0));
  EXPECT_TRUE(Near(shot, 209, 455, 0, 255, 255, 255)) << "the bottom pin's triangle";
  EXPECT_FALSE(Near(shot, 208, 300, 1, 255, 255, 255)) << "no node at 1.5 m yet";

  // A node at 1.5 m by a click with the add-node tool.
  canvas.BeginAddNode();
  Drag(200, 300, 200, 300);
  EXPECT_EQ(SaveMullionModel(canvas).nodes.size(), 3u);
  shot = GrabScreen(window);
  EXPECT_TRUE(Near(shot, 208, 300, 0, 255, 255, 255)) << "its link to the right";

  // A load of +1 kN placed at 3 m, then dragged down to 2.5 m.
  canvas.BeginAddLoad(true);
  Drag(250, 150, 250, 150);
  Drag(250, 150, 250, 200);
  CGeForce* load = nullptr;
  for (const auto& [id, o] : canvas.Objects())
    if (auto* f = CGeForce::Cast(o.get())) load = f;
  ASSERT_NE(load, nullptr);
  EXPECT_DOUBLE_EQ(load->GetPosition(), 2.5);
  shot = GrabScreen(window);
  EXPECT_TRUE(Near(shot, 250, 200, 3, 255, 215, 0)) << "the dragged load, selected (gold, dash-dot), at 2.5 m";
  EXPECT_FALSE(Near(shot, 250, 150, 2, 0, 0, 255));

  // A node dragged out of the member is refused with a message.
  Drag(200, 300, 200, 20);
  EXPECT_EQ(messages, std::vector<std::string>{"节点不能移出杆件（应在 0 与 4 m 之间）"});
}

}  // namespace
