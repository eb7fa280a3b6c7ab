// The frame dialog in the host's window on a virtual display: it opens over the drawing with the
// paper list, the output choice and one row per frame (the screenshot shows the rows' text), its
// sort button reorders the rows on the screen, and OK hands back paper and output.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <filesystem>
#include <functional>

#include "CadWindow.h"
#include "GuiScript.h"
#include "MultiFilePlot.h"
#include "PlotDialogs.h"
#include "arx/AcEdModule.h"
#include "winapi/Profile.h"

namespace fs = std::filesystem;
using lumora::testing::Settle;
using lumora::testing::WaitFor;
using namespace linewright;

namespace {

using guiscript::Script;

wxWindow* ModuleDialog() {
  for (wxWindow* w : wxTopLevelWindows)
    if (w->GetName() == "module-dialog" && w->IsShown()) return w;
  return nullptr;
}

template <class T>
T* Child(const char* name) {
  wxWindow* d = ModuleDialog();
  return d ? dynamic_cast<T*>(d->FindWindow(wxString::FromUTF8(name))) : nullptr;
}

void Press(wxWindow* button) {
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->ProcessWindowEvent(e);
}

// Dark (text) pixels of the screenshot inside a child window of the dialog.
int inkIn(const wxImage& shot, wxWindow* dialog, wxWindow* child) {
  wxRect r = child->GetScreenRect();
  wxPoint o = dialog->GetScreenPosition();
  r.Offset(-o.x, -o.y);
  int ink = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.GetBottom(), shot.GetHeight()); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.GetRight(), shot.GetWidth()); ++x)
      ink += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 100;
  return ink;
}

std::vector<PlotFrameInfo> g_frames;
int g_result = 0;
std::string g_paper;
bool g_toDevice = false;

void plotDialogCommand() {
  CDlg_DrawingPlot d({"A0", "A1", "A2", "A3", "A4"}, g_frames);
  g_result = d.doModal();
  g_paper = d.paper();
  g_toDevice = d.toDevice();
}

TEST(PlotDialogGui, OpensWithTheFramesAndSortsThemOnTheScreen) {
  fs::path dir = fs::temp_directory_path() / ("linewright_plotgui_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  winapi::Profile* profile = new winapi::Profile(winapi::Registry((dir / "profile").string()), "Lumora", "cadhost");
  profile->writeString("CDlg_PrintOut", "lastPrintPaper", "a3");
  arxSetAppProfile(std::unique_ptr<winapi::Profile>(profile));

  AcDbDatabase db;
  auto* frame = new CadFrame(&db);
  frame->Show();
  Settle();
  g_frames.assign(3, PlotFrameInfo());
  const char* numbers[] = {"幕施12", "幕施3", "幕施7"};
  for (int i = 0; i < 3; ++i) {
    g_frames[i].drawingName = "立面图" + std::to_string(i + 1);
    g_frames[i].drawingNumber = numbers[i];
    g_frames[i].corner1 = {i * 500.0, 0, 0};
    g_frames[i].corner2 = {i * 500.0 + 420, 297, 0};
  }
  acedRegCmds()->addCommand("PLOT_GUI_TEST", "PLOTDLG", "PLOTDLG", 0, plotDialogCommand);

  std::string paperShown, row1Before, row1After;
  int inkRow1 = 0, inkBlank = 0;
  bool locked = false;
  int ticks = 0;
  Script s({
      {[] { return true; }, [&] { frame->Submit("PLOTDLG"); }},
      // Shown and painted for a moment.
      {[&] { return ModuleDialog() && ++ticks > 15; },
       [&] {
         wxWindow* d = ModuleDialog();
         locked = !frame->IsEnabled();
         d->Raise();
         d->Update();
         wxImage shot = lumora::testing::GrabScreen(d);
         auto* paper = Child<wxChoice>("paper");
         auto* row1 = Child<wxStaticText>("row1");
         if (paper) paperShown = paper->GetStringSelection().utf8_str().data();
         if (row1) {
           row1Before = row1->GetLabel().utf8_str().data();
           inkRow1 = inkIn(shot, d, row1);
         }
         // The empty space right of the last button carries no text.
         if (auto* sortButton = d->FindWindow("sort")) {
           wxRect r = sortButton->GetScreenRect();
           wxPoint o = d->GetScreenPosition();
           int blank = 0;
           for (int y = r.y - o.y; y < r.GetBottom() - o.y && y < shot.GetHeight(); ++y)
             for (int x = r.GetRight() - o.x + 20; x < shot.GetWidth() - 10; ++x)
               blank += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 100;
           inkBlank = blank;
         }
         Press(d->FindWindow("sort"));
       }},
      {[] { return ModuleDialog() != nullptr; },
       [&] {
         if (auto* row1 = Child<wxStaticText>("row1")) row1After = row1->GetLabel().utf8_str().data();
         Press(ModuleDialog()->FindWindow(wxID_OK));
       }},
      {[] { return g_result != 0; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); }, 15000)) << ArxEditor::instance().transcript();

  EXPECT_TRUE(locked);                  // the drawing waits while the dialog shows
  EXPECT_EQ(paperShown, "A3");          // the last paper, found by its beginning without case
  EXPECT_EQ(row1Before, "1.  立面图1  幕施12  0.000,0.000  420.000,297.000");
  EXPECT_GT(inkRow1, 50);               // the row's text is on the screen
  EXPECT_EQ(inkBlank, 0);
  EXPECT_EQ(row1After, "1.  立面图2  幕施3  500.000,0.000  920.000,297.000");
  EXPECT_EQ(g_result, kArxIdOk);
  EXPECT_EQ(g_paper, "A3");
  EXPECT_FALSE(g_toDevice);
  EXPECT_EQ(g_frames[2].drawingNumber, "幕施12");

  acedRegCmds()->removeGroup("PLOT_GUI_TEST");
  frame->Destroy();
  Settle();
  ArxEditor::instance().setDatabase(nullptr);
  fs::remove_all(dir);
}

std::vector<PlotFrameInfo> g_many;

void manyFilesDialogCommand() {
  CDlg_MultiFilePrint d({"A3", "A4"}, g_many, [](PlotFrameInfo&, bool) { return true; });
  g_result = d.doModal();
}

// DMFPRN's list on the screen: its six columns share the list's width as the font asks (the
// last, 所属文件, widest; together the inner width less about one character), and the file
// names stand in the last column.
TEST(PlotDialogGui, TheMultiFileListSizesItsColumnsByTheFont) {
  fs::path dir = fs::temp_directory_path() / ("linewright_manygui_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry((dir / "profile").string()), "Lumora", "cadhost"));
  AcDbDatabase db;
  auto* frame = new CadFrame(&db);
  frame->Show();
  Settle();
  g_many.assign(2, PlotFrameInfo());
  for (int i = 0; i < 2; ++i) {
    g_many[i].drawingName = "立面图" + std::to_string(i + 1);
    g_many[i].drawingNumber = "MQ-0" + std::to_string(i + 1);
    g_many[i].fileName = (dir / ("立面" + std::to_string(i + 1) + ".dxf")).string();
  }
  g_result = 0;
  acedRegCmds()->addCommand("PLOT_GUI_TEST", "MANYDLG", "MANYDLG", 0, manyFilesDialogCommand);
  std::vector<int> widths;
  int client = 0, charWidth = 0, inkLast = 0, inkFirstRowLast = 0;
  int ticks = 0;
  Script s({
      {[] { return true; }, [&] { frame->Submit("MANYDLG"); }},
      {[&] { return ModuleDialog() && ++ticks > 15; },
       [&] {
         wxWindow* d = ModuleDialog();
         d->Raise();
         d->Update();
         auto* list = Child<wxListCtrl>("frames");
         if (list) {
           client = list->GetClientSize().x;
           for (int i = 0; i < list->GetColumnCount(); ++i) widths.push_back(list->GetColumnWidth(i));
           charWidth = list->GetCharWidth();
           wxImage shot = lumora::testing::GrabScreen(d);
           wxPoint o = d->GetScreenPosition(), l = list->GetScreenPosition();
           int x0 = l.x - o.x, y0 = l.y - o.y;
           for (int i = 0; i + 1 < (int)widths.size(); ++i) x0 += widths[i];
           wxRect item;
           list->GetItemRect(0, item);
           auto ink = [&](int top, int bottom) {
             int n = 0;
             for (int y = std::max(top, 0); y < std::min(bottom, shot.GetHeight()); ++y)
               for (int x = x0 + 2; x < std::min(x0 + widths.back() - 2, shot.GetWidth()); ++x)
                 n += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 100;
             return n;
           };
           // The heading (所属文件) is above the first row, wherever the control counts it from.
           int header = std::max(item.y, 20);
           inkLast = ink(y0, y0 + header);
           inkFirstRowLast = ink(y0 + header, y0 + header + item.height);  // 立面1.dxf
         }
         Press(d->FindWindow(wxID_CANCEL));
       }},
      {[] { return g_result != 0; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); }, 15000)) << ArxEditor::instance().transcript();

  ASSERT_EQ(widths.size(), 6u);
  // 10c + s against 2.5c + s: the difference is 7.5 of the widest characters.
  int c = (widths[5] - widths[0]) * 2 / 15;
  EXPECT_GE(c, charWidth);
  EXPECT_EQ(widths, CDlg_MultiFilePrint::columnWidths(c, client)) << "c=" << c << " width=" << client;
  int sum = 0;
  for (int w : widths) sum += w;
  if (client > 33 * c) {
    EXPECT_LE(sum, client - c + 3);
    EXPECT_GE(sum, client - c - 8);
  }
  EXPECT_GT(inkLast, 20);
  EXPECT_GT(inkFirstRowLast, 20);
  EXPECT_EQ(g_result, kArxIdCancel);

  acedRegCmds()->removeGroup("PLOT_GUI_TEST");
  frame->Destroy();
  Settle();
  ArxEditor::instance().setDatabase(nullptr);
  arxSetAppProfile(nullptr);
  fs::remove_all(dir);
}

}  // namespace
