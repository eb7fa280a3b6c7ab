// The frame dialog in the host's window on a virtual display: it opens over the drawing with the
// paper list, the output choice and a grid of the frames (the screenshot shows the cells' text),
// its sort button reorders the rows on the screen, a click in the grid sets which way a row can
// move, a name typed into a cell reaches the frame, and OK hands back paper and output.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/grid.h>
#include <wx/statbox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "CadWindow.h"
#include "GuiScript.h"
#include "MultiFilePlot.h"
#include "PlotDialogs.h"
#include "PlotSettingsFile.h"
#include "SettingsDialogs.h"
#include "arx/AcEdModule.h"
#include "winapi/Profile.h"

namespace fs = std::filesystem;
using lumora::testing::DestroyAndWait;
using lumora::testing::ShowAndWait;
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
  ASSERT_TRUE(ShowAndWait(frame));
  g_frames.assign(3, PlotFrameInfo());
  const char* numbers[] = {"幕施12", "幕施3", "幕施7"};
  for (int i = 0; i < 3; ++i) {
    g_frames[i].drawingName = "立面图" + std::to_string(i + 1);
    g_frames[i].drawingNumber = numbers[i];
    g_frames[i].corner1 = {i * 500.0, 0, 0};
    g_frames[i].corner2 = {i * 500.0 + 420, 297, 0};
  }
  acedRegCmds()->addCommand("PLOT_GUI_TEST", "PLOTDLG", "PLOTDLG", 0, plotDialogCommand);

  std::string paperShown, okCaption;
  std::vector<std::string> row1Before, row1After, headings;
  int inkRow1 = 0, inkBlank = 0;
  // Up and down as the last row, then the first, has the focus.
  bool upOnLast = false, downOnLast = true, upOnFirst = true, downOnFirst = false, nameCellLocked = false;
  auto rowOf = [](wxGrid* g, int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < g->GetNumberCols(); ++c) cells.push_back(g->GetCellValue(r, c).utf8_str().data());
    return cells;
  };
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
         auto* grid = Child<wxGrid>("frames");
         if (paper) paperShown = paper->GetStringSelection().utf8_str().data();
         if (auto* ok = dynamic_cast<wxButton*>(d->FindWindow(wxID_OK))) okCaption = ok->GetLabel().utf8_str().data();
         if (grid) {
           row1Before = rowOf(grid, 0);
           for (int c = 0; c < grid->GetNumberCols(); ++c) headings.push_back(grid->GetColLabelValue(c).utf8_str().data());
           inkRow1 = inkIn(shot, d, grid->GetGridWindow());
           nameCellLocked = grid->IsReadOnly(0, 0) && !grid->IsReadOnly(0, 1) && grid->IsReadOnly(0, 4);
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
         if (auto* grid = Child<wxGrid>("frames")) {
           row1After = rowOf(grid, 0);
           grid->SetGridCursor(2, 1);  // as a click on the last row's name
         }
       }},
      {[] { return ModuleDialog() && ModuleDialog()->FindWindow("up")->IsEnabled(); },
       [&] {
         upOnLast = ModuleDialog()->FindWindow("up")->IsEnabled();
         downOnLast = ModuleDialog()->FindWindow("down")->IsEnabled();
         Child<wxGrid>("frames")->SetGridCursor(0, 1);
       }},
      {[] { return ModuleDialog() && ModuleDialog()->FindWindow("down")->IsEnabled(); },
       [&] {
         upOnFirst = ModuleDialog()->FindWindow("up")->IsEnabled();
         downOnFirst = ModuleDialog()->FindWindow("down")->IsEnabled();
         // The name typed into the first row's cell, as its editor leaves it.
         auto* grid = Child<wxGrid>("frames");
         grid->SetCellValue(0, 1, wxString::FromUTF8("  南立面  "));
         wxGridEvent e(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 0, 1);
         grid->ProcessWindowEvent(e);
         Press(ModuleDialog()->FindWindow(wxID_OK));
       }},
      {[] { return g_result != 0; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();

  EXPECT_TRUE(locked);                  // the drawing waits while the dialog shows
  EXPECT_EQ(paperShown, "A3");          // the last paper, found by its beginning without case
  EXPECT_EQ(okCaption, "开始打印(&O)");
  EXPECT_EQ(headings, (std::vector<std::string>{"序号", "图名", "图号", "打印角点1", "打印角点2"}));
  EXPECT_EQ(row1Before, (std::vector<std::string>{"1", "立面图1", "幕施12", "0.000,0.000", "420.000,297.000"}));
  EXPECT_TRUE(nameCellLocked);          // the number and corner 2 take no typing, the name does
  EXPECT_GT(inkRow1, 50);               // the cells' text is on the screen
  EXPECT_EQ(inkBlank, 0);
  EXPECT_EQ(row1After, (std::vector<std::string>{"1", "立面图2", "幕施3", "500.000,0.000", "920.000,297.000"}));
  EXPECT_TRUE(upOnLast);
  EXPECT_FALSE(downOnLast);
  EXPECT_FALSE(upOnFirst);
  EXPECT_TRUE(downOnFirst);
  EXPECT_EQ(g_result, kArxIdOk);
  EXPECT_EQ(g_paper, "A3");
  EXPECT_FALSE(g_toDevice);
  EXPECT_EQ(g_frames[2].drawingNumber, "幕施12");
  EXPECT_EQ(g_frames[0].drawingName, "南立面");

  acedRegCmds()->removeGroup("PLOT_GUI_TEST");
  DestroyAndWait(frame);
  ArxEditor::instance().setDatabase(nullptr);
  fs::remove_all(dir);
}

std::vector<PlotFrameInfo> g_many;

void manyFilesDialogCommand() {
  CDlg_MultiFilePrint d({"A3", "A4"}, g_many, [](PlotFrameInfo&, bool) { return true; });
  g_result = d.doModal();
}

// DMFPRN's grid on the screen: its six columns share the grid's width as the font asks (the
// last, 所属文件, widest; together the inner width less about one character), the file names
// stand in the last column, the paper is a drop-down cell and the tick a check box, and the
// options are radio pairs under the dialog's own captions.
TEST(PlotDialogGui, TheMultiFileListSizesItsColumnsByTheFont) {
  fs::path dir = fs::temp_directory_path() / ("linewright_manygui_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry((dir / "profile").string()), "Lumora", "cadhost"));
  AcDbDatabase db;
  auto* frame = new CadFrame(&db);
  ASSERT_TRUE(ShowAndWait(frame));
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
  bool paperList = false, tickBox = false, ticked = false;
  std::string okCaption, exitCaption;
  std::vector<std::string> radios;
  Script s({
      {[] { return true; }, [&] { frame->Submit("MANYDLG"); }},
      {[&] { return ModuleDialog() && ++ticks > 15; },
       [&] {
         wxWindow* d = ModuleDialog();
         d->Raise();
         d->Update();
         auto* grid = Child<wxGrid>("frames");
         if (grid) {
           client = grid->GetClientSize().x;
           for (int i = 0; i < grid->GetNumberCols(); ++i) widths.push_back(grid->GetColSize(i));
           charWidth = grid->GetCharWidth();
           wxImage shot = lumora::testing::GrabScreen(d);
           wxPoint o = d->GetScreenPosition();
           int x0 = grid->GetGridWindow()->GetScreenPosition().x - o.x;
           for (int i = 0; i + 1 < (int)widths.size(); ++i) x0 += widths[i];
           auto ink = [&](wxWindow* w, int height) {
             int n = 0, y0 = w->GetScreenPosition().y - o.y;
             for (int y = std::max(y0, 0); y < std::min(y0 + height, shot.GetHeight()); ++y)
               for (int x = x0 + 2; x < std::min(x0 + widths.back() - 2, shot.GetWidth()); ++x)
                 n += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 100;
             return n;
           };
           // The heading (所属文件) above the first row, 立面1.dxf in it.
           inkLast = ink(grid->GetGridColLabelWindow(), grid->GetColLabelSize());
           inkFirstRowLast = ink(grid->GetGridWindow(), grid->GetRowSize(0));
           // The paper is chosen from a list and the tick is a check box.
           wxGridCellEditor* paper = grid->GetCellEditor(0, 3);
           wxGridCellEditor* tick = grid->GetCellEditor(0, 4);
           paperList = dynamic_cast<wxGridCellChoiceEditor*>(paper) != nullptr;
           tickBox = dynamic_cast<wxGridCellBoolEditor*>(tick) != nullptr;
           paper->DecRef();
           tick->DecRef();
           ticked = grid->GetCellValue(0, 4) == "1";
         }
         if (auto* cancel = dynamic_cast<wxButton*>(d->FindWindow(wxID_CANCEL))) exitCaption = cancel->GetLabel().utf8_str().data();
         if (auto* ok = dynamic_cast<wxButton*>(d->FindWindow(wxID_OK))) okCaption = ok->GetLabel().utf8_str().data();
         for (const char* radio : {"files", "output"})
           if (auto* r = dynamic_cast<wxRadioBox*>(d->FindWindow(radio))) radios.push_back(r->GetStringSelection().utf8_str().data());
         Press(d->FindWindow(wxID_CANCEL));
       }},
      {[] { return g_result != 0; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();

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
  EXPECT_TRUE(paperList);
  EXPECT_TRUE(tickBox);
  EXPECT_TRUE(ticked);
  EXPECT_EQ(okCaption, "开始打印(&O)");
  EXPECT_EQ(exitCaption, "退出(&X)");
  // First use: the opened files stay open, the plots go to files.
  EXPECT_EQ(radios, (std::vector<std::string>{"保持打开", "输出到文件"}));
  EXPECT_EQ(g_result, kArxIdCancel);

  acedRegCmds()->removeGroup("PLOT_GUI_TEST");
  DestroyAndWait(frame);
  ArxEditor::instance().setDatabase(nullptr);
  arxSetAppProfile(nullptr);
  fs::remove_all(dir);
}

// The batch plot's progress window: "打印进度:" over its bar, and the frame being plotted in the
// group "当前打印信息".
TEST(PlotDialogGui, TheProgressWindowCaptionsItsBarAndGroupsTheCurrentFrame) {
  AcDbDatabase db;
  auto* frame = new CadFrame(&db);
  ASSERT_TRUE(ShowAndWait(frame));
  PlotFrameInfo f;
  f.fileName = "/tmp/立面1.dxf";
  f.drawingNumber = "MQ-01";
  CDlg_PrintControl progress;
  progress.current = &f;
  progress.setRange(2);
  progress.show();
  ASSERT_TRUE(lumora::testing::WaitIdle());
  wxWindow* w = nullptr;
  for (wxWindow* t : wxTopLevelWindows)
    if (t->GetName() == "progress-window" && t->IsShown()) w = t;
  ASSERT_NE(w, nullptr);
  wxWindow* caption = nullptr;
  wxWindow* gauge = nullptr;
  std::function<void(wxWindow*)> walk = [&](wxWindow* at) {
    for (wxWindow* c : at->GetChildren()) {
      if (auto* t = dynamic_cast<wxStaticText*>(c); t && t->GetLabel() == wxString::FromUTF8("打印进度:")) caption = t;
      if (dynamic_cast<wxGauge*>(c)) gauge = c;
      walk(c);
    }
  };
  walk(w);
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(gauge, nullptr);
  EXPECT_LE(caption->GetScreenRect().GetBottom(), gauge->GetScreenRect().GetTop());
  auto* number = dynamic_cast<wxStaticText*>(w->FindWindow("number"));
  ASSERT_NE(number, nullptr);
  auto* box = dynamic_cast<wxStaticBox*>(number->GetParent());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetLabel(), wxString::FromUTF8("当前打印信息"));
  EXPECT_EQ(number->GetLabel(), wxString::FromUTF8("图纸编号: MQ-01"));
  progress.close();
  DestroyAndWait(frame);
  ArxEditor::instance().setDatabase(nullptr);
}

std::string g_symbolsIni;

void frameSymbolsCommand() {
  CRWPlotIni settings(g_symbolsIni);
  CAnaDrawFrame sample;
  CDlg_FrameSymbolManager d(settings, sample);
  g_result = d.doModal();
}

// ANADF's list of stored symbols: its three columns take the list's whole width, a quarter for
// the symbol and three eighths for each region, with no empty column beside them.
TEST(PlotDialogGui, TheFrameSymbolListsThreeColumnsAcrossItsWidth) {
  fs::path dir = fs::temp_directory_path() / ("linewright_symbolgui_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  g_symbolsIni = (dir / "linewright.ini").string();
  std::ofstream(g_symbolsIni) << "[SymbolInfo]\nCount=1\nSymbol1=\"图号\"\nDist1=1.62\nOrient1=Y\n";
  AcDbDatabase db;
  auto* frame = new CadFrame(&db);
  ASSERT_TRUE(ShowAndWait(frame));
  g_result = 0;
  acedRegCmds()->addCommand("PLOT_GUI_TEST", "SYMBOLDLG", "SYMBOLDLG", 0, frameSymbolsCommand);
  std::vector<int> widths;
  int client = 0, ticks = 0;
  Script s({
      {[] { return true; }, [&] { frame->Submit("SYMBOLDLG"); }},
      {[&] { return Child<wxListCtrl>("symbols") && ++ticks > 15; },
       [&] {
         auto* list = Child<wxListCtrl>("symbols");
         client = list->GetClientSize().x;
         for (int i = 0; i < list->GetColumnCount(); ++i) widths.push_back(list->GetColumnWidth(i));
         Press(ModuleDialog()->FindWindow(wxID_CANCEL));
       }},
      {[] { return g_result != 0; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_EQ(widths, (std::vector<int>{client / 4 - 1, client * 3 / 8, client * 3 / 8})) << "width " << client;
  EXPECT_GE(widths[0] + widths[1] + widths[2], client - 3);
  EXPECT_LE(widths[0] + widths[1] + widths[2], client);

  acedRegCmds()->removeGroup("PLOT_GUI_TEST");
  DestroyAndWait(frame);
  ArxEditor::instance().setDatabase(nullptr);
  fs::remove_all(dir);
}

}  // namespace
