// The panel statistics table on a virtual display: the facade's labels read into the grid, shown
// (checked on the screen's pixels), merged and exported; the workbook read back.
#include <gtest/gtest.h>
#include <testsupport/Process.h>
#include <testsupport/WxTestEnvironment.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include "CDlg_LBInfoStat.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "../fixtures.h"

namespace fs = std::filesystem;
using namespace linewright::checks;
using lumora::testing::DestroyAndWait;
using lumora::testing::ShellOutput;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitIdle;

namespace {

void Click(wxWindow* dialog, int id) {
  wxCommandEvent e(wxEVT_BUTTON, id);
  e.SetEventObject(dialog->FindWindow(id));
  dialog->FindWindow(id)->ProcessWindowEvent(e);
  WaitIdle();
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Horizontal bands of the image holding dark pixels (text) between x0 and x1.
int TextBands(const wxImage& im, int x0, int x1) {
  int bands = 0;
  bool in = false;
  for (int y = 0; y < im.GetHeight(); ++y) {
    bool dark = false;
    for (int x = std::max(0, x0); x < std::min(im.GetWidth(), x1) && !dark; ++x)
      dark = im.GetRed(x, y) < 90 && im.GetGreen(x, y) < 90 && im.GetBlue(x, y) < 90;
    if (dark && !in) ++bands;
    in = dark;
  }
  return bands;
}

// The facade drawing as the host's current drawing, with a scratch folder for the profile and
// the exports; all given back at the end of the test.
struct FacadeScene {
  fs::path dir;
  AcDbDatabase db;
  fixtures::Facade f;
  explicit FacadeScene(const std::string& name)
      : dir(fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
            (name + std::to_string(::getpid()))) {
    fs::create_directories(dir);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    f = fixtures::facadeDrawing(db);
    acDocManager->adoptDatabase(&db, "");
    ArxEditor::instance().setDatabase(&db);
  }
  ~FacadeScene() {
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
    fs::remove_all(dir);
  }
};

TEST(PanelTableWindow, ShowsTheLabelsMergesAndExports) {
  FacadeScene scene("panels_gui_");
  const fs::path& dir = scene.dir;
  AcDbDatabase& db = scene.db;
  const fixtures::Facade& f = scene.f;

  PanelStatController c;
  c.open();
  auto* d = new CDlg_LBInfoStat(nullptr, c, &db);
  std::vector<std::pair<std::string, bool>> told;
  d->notify = [&](const std::string& m, bool failed) { told.emplace_back(m, failed); };
  ASSERT_TRUE(ShowAndWait(d));
  // Nothing is read until asked; OK waits for a change.
  EXPECT_EQ(d->Grid()->GetNumberRows(), 0);
  EXPECT_FALSE(d->FindWindow(wxID_OK)->IsEnabled());
  EXPECT_FALSE(d->FindWindow(CDlg_LBInfoStat::kExportWorkbook)->IsEnabled());

  Click(d, CDlg_LBInfoStat::kExtract);
  ASSERT_EQ(d->Grid()->GetNumberRows(), int(f.labels.size()));
  EXPECT_EQ(d->FindWindow(CDlg_LBInfoStat::kExtract)->GetLabel(), wxString::FromUTF8("重新提取(&F)"));
  EXPECT_EQ(d->Grid()->GetCellValue(0, 0), "1200");
  EXPECT_EQ(d->Grid()->GetCellValue(0, 2), "LB01");
  EXPECT_EQ(d->Grid()->GetCellValue(0, 5), "1200x1500(LB01)");
  EXPECT_EQ(d->Grid()->GetColLabelValue(4), wxString::FromUTF8("面积"));
  EXPECT_EQ(d->Grid()->GetCornerLabelValue(), wxString::FromUTF8("序号"));

  // The screen shows the table: the header and a band of text for every row that fits.
  d->Raise();
  ASSERT_TRUE(lumora::testing::Repaint(d->Grid()));
  wxImage shot = lumora::testing::GrabScreen(d->Grid());
  ASSERT_TRUE(shot.IsOk());
  // Kept beside the test's scratch folder for a look after the run.
  const fs::path png = dir.parent_path() / "panels_table.png";
  shot.SaveFile(wxString::FromUTF8(png.c_str()), wxBITMAP_TYPE_PNG);
  const int rowHeight = d->Grid()->GetDefaultRowSize(), header = d->Grid()->GetColLabelSize();
  const int visibleRows = std::min(int(f.labels.size()), (shot.GetHeight() - header) / rowHeight);
  const int textColumnLeft = d->Grid()->GetRowLabelSize() + d->Grid()->GetColSize(0) * 5;
  EXPECT_GE(TextBands(shot, textColumnLeft, shot.GetWidth()), visibleRows) << "see " << png;
  EXPECT_GE(visibleRows, 10);

  // Merge: LB01 three times becomes one row of 3.
  Click(d, CDlg_LBInfoStat::kMerge);
  EXPECT_EQ(d->Grid()->GetNumberRows(), int(f.labels.size()) - 2);
  EXPECT_EQ(d->FindWindow(CDlg_LBInfoStat::kMerge)->GetLabel(), wxString::FromUTF8("拆分(M)"));
  EXPECT_EQ(d->Grid()->GetCellValue(0, 3), "3");

  // Export to a workbook.
  const fs::path xlsx = dir / "板材数据.xlsx";
  d->choosePath = [&](bool workbook) { return workbook ? xlsx.string() : std::string(); };
  Click(d, CDlg_LBInfoStat::kExportWorkbook);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], (std::pair<std::string, bool>{"数据文件导出完成!", false}));
  // 10 records and the summary: 12 panels of 1.8 m², 21.6 m².
  lumora::testing::OutsideChecks outside;
  if (outside.pythonModule("openpyxl")) {
    const auto read = lumora::testing::RunPython(
        "-c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
        "print(ws.max_row, ws.cell(ws.max_row, 4).value, round(ws.cell(ws.max_row, 6).value, 9))\" " +
        lumora::testing::Quoted(xlsx));
    EXPECT_TRUE(read.ok()) << read.said();
    EXPECT_EQ(read.out, "12 12 21.6\n");
  }
  // A read-only file is not replaced: the reason is told and another name asked.
  fs::permissions(xlsx, fs::perms(0444));
  const std::string before = Read(xlsx);
  const fs::path other = dir / "另存.xlsx";
  std::vector<std::string> names = {xlsx.string(), other.string()};
  d->choosePath = [&](bool) {
    const std::string n = names.empty() ? std::string() : names.front();
    if (!names.empty()) names.erase(names.begin());
    return n;
  };
  told.clear();
  Click(d, CDlg_LBInfoStat::kExportWorkbook);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{
                      {"无法保存到 " + xlsx.string() + ": 文件是只读的。请另存为其他文件。", true},
                      {"数据文件导出完成!", false}}));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(Read(xlsx), before);
  DestroyAndWait(d);
}

// The pick buttons need the drawing: the table hides and lets the window behind be used while
// the prompts run, then comes back and locks it again. The prompts are answered by a stand-in
// for the window's command line that looks at the screen's state each time it is asked.
TEST(PanelTableWindow, StepsAsideForThePicksAndComesBack) {
  FacadeScene scene("panels_aside_");
  AcDbDatabase& db = scene.db;
  const fixtures::Facade& f = scene.f;
  ArxEditor& ed = ArxEditor::instance();

  auto* frame = new wxFrame(nullptr, wxID_ANY, "drawing", wxDefaultPosition, wxSize(1000, 700));
  frame->Show();
  PanelStatController c;
  c.open();
  auto* d = new CDlg_LBInfoStat(frame, c, &db);
  // At every prompt: is the table shown, can the drawing's window be used.
  std::vector<std::pair<bool, bool>> atPrompts;
  std::vector<std::string> answers;
  ed.setInteractiveSource([&](const std::string&, std::string& answer) {
    WaitIdle();
    atPrompts.emplace_back(d->IsShown(), frame->IsEnabled());
    if (answers.empty()) return false;
    answer = answers.front();
    answers.erase(answers.begin());
    return true;
  });
  // The sixth label, 1200x1500(LB06), left-aligned at (1800, 2250), 50 high: picked inside it.
  int located = -1;
  bool lockedBefore = false, lockedAfter = false;
  resbuf ctr{}, size{};
  d->CallAfter([&] {
    EXPECT_TRUE(lumora::testing::WaitShown(d));
    lockedBefore = d->IsShown() && !frame->IsEnabled();
    answers = {"ALL", ""};
    Click(d, CDlg_LBInfoStat::kPick);
    EXPECT_EQ(d->Grid()->GetNumberRows(), int(f.labels.size()));
    answers = {"1820,2270"};
    Click(d, CDlg_LBInfoStat::kLocate);
    located = c.recordOfLabel(f.labels[5]);
    acedGetVar("VIEWCTR", &ctr);
    acedGetVar("VIEWSIZE", &size);
    lockedAfter = d->IsShown() && !frame->IsEnabled();
    Click(d, wxID_CANCEL);
  });
  EXPECT_EQ(d->RunModal(), wxID_CANCEL);
  EXPECT_TRUE(lockedBefore);
  EXPECT_TRUE(lockedAfter);
  EXPECT_TRUE(frame->IsEnabled());  // free again once the table is done
  // Two prompts of the selection, one of the pick: each time hidden, the drawing free.
  ASSERT_EQ(atPrompts.size(), 3u);
  for (auto [shown, free] : atPrompts) {
    EXPECT_FALSE(shown);
    EXPECT_TRUE(free);
  }
  // The label's row is selected and the view is on the label, with room around it.
  ASSERT_GE(located, 0);
  EXPECT_TRUE(d->Grid()->IsInSelection(located, 0));
  EXPECT_EQ(d->Grid()->GetGridCursorRow(), located);
  EXPECT_GT(ctr.resval.rpoint[0], 1800);
  EXPECT_LT(ctr.resval.rpoint[0], 2400);
  EXPECT_GT(ctr.resval.rpoint[1], 2250);
  EXPECT_LT(ctr.resval.rpoint[1], 2300);
  EXPECT_GT(size.resval.rreal, 5 * 50);  // the label's height and twice it on each side, and more

  ed.setInteractiveSource(nullptr);
  d->Destroy();
  DestroyAndWait(frame);
}

}  // namespace

namespace {

// The format dialog: OK stays greyed for the format it was given and for one with a field twice,
// and is offered for a changed format it accepts.
TEST(PanelTableWindow, TheFormatDialogOffersOkOnlyForAnAcceptableChange) {
  auto* d = new CDlg_FormatSetting(nullptr, "长x宽(编号)");
  ASSERT_TRUE(ShowAndWait(d));
  wxWindow* ok = d->FindWindow(wxID_OK);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(d->GetTitle(), wxString::FromUTF8("板材格式定义"));
  EXPECT_EQ(d->Edit()->GetValue(), wxString::FromUTF8("长x宽(编号)"));
  EXPECT_TRUE(d->FindWindow(285)->GetLabel().StartsWith(wxString::FromUTF8("提示:")));
  struct Case {
    const char* text;
    bool offered;
  } cases[] = {{"长x宽x长", false}, {"宽x长", true}, {"长x宽(编号)", false}, {"编号-长x宽", true}, {"宽*宽", false}};
  EXPECT_FALSE(ok->IsEnabled());
  for (const Case& c : cases) {
    d->Edit()->SetValue(wxString::FromUTF8(c.text));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ok->IsEnabled(), c.offered) << c.text;
  }
  EXPECT_EQ(d->GetFormat(), "宽*宽");
  DestroyAndWait(d);
}

}  // namespace
