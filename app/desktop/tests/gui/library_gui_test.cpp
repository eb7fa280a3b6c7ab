// The material, climate and design-code editors on a virtual display: each opens from its desktop
// command on a copy of the shipped main database and shows its table; a value typed into a cell
// with the keyboard (XTest) is in the database after OK.
#include "KernelTestKit.h"

#include <pylex/GlobalWinFunc.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>
#include <pylexlib/LibraryCommands.h>
#include <testsupport/WxTestEnvironment.h>

#include "LibraryDialogs.h"
#include "ExpectDialog.h"
#include "GridClicks.h"
#include "PylexWindows.h"

#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <unistd.h>

using namespace pylex;
using lumora::testing::DestroyAndWait;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;
using lumora::testing::WaitShown;

namespace {

// What is typed where, and how the database shows it afterwards.
struct TypedEdit {
  // The id in the program's own numbering; the menu item and its event carry it less 30000, so
  // 32979 is sent as 2979.
  int command;
  int grid;  // which grid of the editor
  // Row 0 of the model is the header, so row 1 is the first record, the one the query must pick
  // with its ORDER BY and LIMIT 1.
  int row, col;  // model cell
  const char* typed;
  const char* query;
  // Compared with the query's answer as text, character for character, unlike the cell, which is
  // compared as a number.
  const char* stored;
};

// Gives each test a main window on a fresh copy of the main database, so an edit saved by one test
// is not met by the next. The copy stands in for the kernel fixture's database through the global
// pointer, which the editors and Scalar both go through.
class LibraryEditors : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(scratch);
    std::filesystem::copy_file(std::filesystem::path(LUMORA_PROGRAM_DIR) / "PylexCommonFiles" / "PylexTem.lib", scratch / "PylexTem.lib");
    // Kept so that TearDown can put it back; the base fixture's own tear-down must find the
    // database it set up.
    kernelDb = g_pDataBase;
    g_pDataBase = new CADOEXDatabase();
    ASSERT_TRUE(g_pDataBase->Open((scratch / "PylexTem.lib").c_str()));
    doc.OnNewDocument();
    frame = new CMainWindow(doc, &settings, "/nonexistent", scratch);
    ASSERT_TRUE(ShowAndWait(frame));
  }
  void TearDown() override {
    // The reverse of SetUp: the window goes while its database is still open, the copy is closed
    // before its folder is removed, and the kernel's database is back before the base fixture
    // ends.
    DestroyAndWait(frame);
    g_pDataBase->Close();
    g_pDataBase = kernelDb;
    std::filesystem::remove_all(scratch);
    KernelFixture::TearDown();
  }
  // ProcessEvent handles the command before it returns, so an editor opened by it has been
  // answered and closed when Run comes back.
  void Run(int command) {
    wxCommandEvent e(wxEVT_MENU, command - 30000);
    frame->GetEventHandler()->ProcessEvent(e);
    WaitIdle();
  }
  std::string Scalar(const std::string& sql) {
    CADOStatement st(*g_pDataBase, sql);
    return st.Step() ? st.GetColumn(0).AsText() : "<none>";
  }
  // The share of the grid's picture that is drawn dark (text and lines) on the light cells, as the
  // display shows it drawn now.
  static int DarkPixels(lib::CGridkitWindow* grid) {
    EXPECT_TRUE(lumora::testing::Repaint(grid->GetGridWindow()));
    const wxImage shot = lumora::testing::GrabScreen(grid->GetGridWindow());
    int n = 0;
    // A pixel counts when all three channels are below 100, so coloured areas with one bright
    // channel are left out.
    for (int y = 0; y < shot.GetHeight(); ++y)
      for (int x = 0; x < shot.GetWidth(); ++x)
        n += shot.GetRed(x, y) < 100 && shot.GetGreen(x, y) < 100 && shot.GetBlue(x, y) < 100;
    return n;
  }

  std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("pylex_library_gui_" + std::to_string(::getpid()));
  CXPointer<CADOEXDatabase> kernelDb;
  // Declared before the scope that takes its address: members are built in this order and
  // destroyed in reverse, so the scope never outlives the window functions.
  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  Settings settings{winapi::Registry(std::filesystem::temp_directory_path() / "pylex_library_gui_settings.txt")};
  CPylexDoc doc;
  CMainWindow* frame = nullptr;
};

TEST_F(LibraryEditors, EachCommandOpensItsTableAndSavesAValueTypedIntoACell) {
  // All the edits run in turn on one window and one database copy. The first, for example, types
  // 55 into column 3 of the first record and expects the first city's 年温差 to read 55.
  const TypedEdit edits[] = {
      {32979, 0, 1, 3, "55", "SELECT 年温差 FROM 风压数据 ORDER BY 城市 LIMIT 1", "55"},
      {32980, 0, 1, 2, "0.2", "SELECT 温差变位 FROM 结构胶参数 ORDER BY 名称 LIMIT 1", "0.2"},
      {32975, 0, 1, 10, "1.5", "SELECT 安全系数 FROM 拉杆参数表 ORDER BY IID LIMIT 1", "1.5"},
      {32976, 0, 1, 5, "2", "SELECT 安全系数 FROM 拉索参数表 ORDER BY 名称 LIMIT 1", "2"},
      {32985, 0, 1, 6, "1.1", "SELECT 比热 FROM 气体特性表 ORDER BY IID LIMIT 1", "1.1"},
      {32993, 1, 1, 2, "200", "SELECT 导热系数 FROM 材料导热系数表 WHERE 目录ID = (SELECT ID FROM 材料类别表 ORDER BY 名称 LIMIT 1) ORDER BY 名称 LIMIT 1", "200"},
      {33004, 0, 1, 3, "0.25", "SELECT NU FROM 板材分析数据表 ORDER BY ID LIMIT 1", "0.25"},
      {33008, 0, 1, 4, "214", "SELECT 压弯拉强度 FROM 钢材强度表 ORDER BY IID LIMIT 1", "214"},
      {33010, 0, 1, 5, "86", "SELECT f FROM 铝材强度表 ORDER BY IID LIMIT 1", "86"},
      {33015, 0, 1, 2, "7.5", "SELECT fc FROM 混凝土强度表 ORDER BY IID LIMIT 1", "7.5"},
      {33016, 0, 1, 2, "3.5", "SELECT ft FROM 花岗石板强度表 ORDER BY IID LIMIT 1", "3.5"},
      {33021, 0, 1, 4, "18", "SELECT fy FROM 木材强度表 ORDER BY IID LIMIT 1", "18"},
      {33022, 0, 1, 2, "40", "SELECT COUNT(*) FROM 塑料强度表", "0"},  // a new record still pending
      {33023, 0, 1, 3, "2019", "SELECT CODEYEAR FROM 标准规范表 ORDER BY IID LIMIT 1", "2019"},
  };
  wxMenuBar* bar = frame->GetMenuBar();
  for (const TypedEdit& t : edits) {
    const lib::LibraryCommand* command = lib::FindLibraryCommand(t.command);
    ASSERT_NE(command, nullptr);
    SCOPED_TRACE(command->menuText);
    ASSERT_NE(bar->FindItem(t.command - 30000), nullptr);
    // Read only to be shown if the final comparison fails.
    const std::string before = Scalar(t.query);
    bool seen = false;
    // The hook answers in place of the modal loop: the lambda's return value is what the command
    // gets from the dialog. The dialog therefore has to be shown by hand to be drawn and clicked.
    wxTEST_DIALOG(Run(t.command), ExpectDialog<lib::CLibraryEditorWindow>([&](lib::CLibraryEditorWindow* d) {
                    seen = true;
                    d->Show();
                    // The checks in here are EXPECT, since ASSERT returns without a value and
                    // cannot be used in a lambda that returns one.
                    EXPECT_TRUE(WaitShown(d));
                    lib::CGridkitWindow* main = d->Grids()[0];
                    // The record rows and the new-entry row, under the header.
                    EXPECT_GE(main->GetNumberRows(), 1);
                    // The grid's labels leave out the model's header row and first column, so
                    // label 0 is model cell (0, 1).
                    EXPECT_EQ(std::string(main->GetColLabelValue(0).utf8_str()), main->Model().GetCellText(0, 1));
                    EXPECT_GT(DarkPixels(main), 300) << "the grid shows no text";
                    // For a reviewer's eye: LUMORA_SHOTS_DIR=folder keeps a picture of each editor.
                    if (const char* shots = std::getenv("LUMORA_SHOTS_DIR"))
                      lumora::testing::GrabScreen(d).SaveFile(
                          wxString::Format("%s/%d.png", shots, t.command), wxBITMAP_TYPE_PNG);
                    // The second grid stays without materials until a category is chosen in the
                    // first. The query takes the first category by name to match this click.
                    if (t.command == 32993) {
                      ClickCell(main, 1, 1);  // the first category: its materials
                      EXPECT_TRUE(WaitFor([&] { return d->Grids()[1]->GetNumberRows() > 1; }));
                      EXPECT_GT(DarkPixels(d->Grids()[1]), 300);
                    }
                    lib::CGridkitWindow* grid = d->Grids()[static_cast<std::size_t>(t.grid)];
                    ClickCell(grid, t.row, t.col);
                    TypeAndReturn(t.typed);
                    // As numbers, so that the cell may format the value its own way.
                    EXPECT_EQ(std::stod(grid->Model().GetCellText(t.row, t.col)), std::stod(t.typed));
                    auto* ok = wxDynamicCast(d->FindWindow(wxID_OK), wxButton);
                    // The button's state follows the update-UI handlers, so every poll runs them
                    // first. The pending new record of 33022 is not waited for.
                    EXPECT_TRUE(WaitFor([&] {
                      d->UpdateWindowUI(wxUPDATE_UI_RECURSE);
                      return ok->IsEnabled() || t.command == 33022;
                    }));
                    // With its record incomplete, 33022 is left by cancel, and the table's count
                    // must still be 0.
                    if (t.command != 33022) {
                      ClickButton(d, wxID_OK);
                      EXPECT_TRUE(WaitFor([&] { return d->GetReturnCode() == wxID_OK; }));
                    }
                    d->Hide();
                    return d->GetReturnCode() == wxID_OK ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
                  }));
    // Without this, a command that opened no editor could pass unnoticed where the stored value
    // already matched.
    EXPECT_TRUE(seen);
    EXPECT_EQ(Scalar(t.query), t.stored) << "before: " << before;
  }
}

TEST_F(LibraryEditors, ARefusedValueKeepsTheStoredOneAndTheLineSaysWhy) {
  wxTEST_DIALOG(Run(33015), ExpectDialog<lib::CLibraryEditorWindow>([&](lib::CLibraryEditorWindow* d) {
                  d->Show();
                  EXPECT_TRUE(WaitShown(d));
                  lib::CGridkitWindow* grid = d->Grids()[0];
                  // Taken from the cell before typing, so the test does not depend on the shipped
                  // figure.
                  const std::string stored = grid->Model().GetCellText(1, 3);
                  ClickCell(grid, 1, 3);
                  TypeAndReturn("-1");
                  EXPECT_EQ(grid->Model().GetCellText(1, 3), stored);
                  EXPECT_TRUE(WaitFor([&] { return !d->MessageLine()->GetLabel().empty(); }));
                  EXPECT_EQ(std::string(d->MessageLine()->GetLabel().utf8_str()), "「抗拉强度」必须大于0");
                  // Brings the button's state up to date before it is read; the refused value must
                  // leave nothing to save.
                  d->UpdateWindowUI(wxUPDATE_UI_RECURSE);
                  EXPECT_FALSE(d->FindWindow(wxID_OK)->IsEnabled());
                  d->Hide();
                  return static_cast<int>(wxID_CANCEL);
                }));
}

}  // namespace
