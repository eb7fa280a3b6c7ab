// The property pane on a virtual display: selecting a mullion shows its items; editing its span
// in the grid recalculates it, puts the new numbers into the report view and marks the project
// modified (on a project the test builds, and on a shipped example opened as the program does);
// a strength edited in its table editor reaches the open project's report at once.
#include "KernelTestKit.h"
#include "ShippedExampleSession.h"

#include <calccore/QUNMembers.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/PylexApp.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>
#include <sketchlib/MaterialStrength.h>
#include <sketchlib/XPlot.h>
#include <testsupport/WxTestEnvironment.h>

#include "ExpectDialog.h"
#include "GridClicks.h"
#include "LibraryDialogs.h"
#include "PylexWindows.h"

#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/testing.h>
#include <wx/wx.h>

using namespace pylex;

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;
using lumora::testing::WaitShown;

class PropertyPane : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    // The shipped wall schemas: the framed glass wall lists the mullion.
    QUNWallStruct::UnInitialize();
    QUNSchemaBase::SetSchemaFolder(std::string(LUMORA_BIN_DIR) + "/SchemaData/");
    QUNWallStruct::InitRuntimeClassMap();
    ASSERT_TRUE(QUNWallStruct::LoadWallSchemas(std::string(LUMORA_BIN_DIR) + "/Support/QUNSchemaList.xml"));
    ASSERT_TRUE(UseShippedTemplates());
    QUNGlobalInfos::Initialize();
    savedAlumCode_ = XPlot::g_nAlumStrengthCodeID;
    MaterialStrength::Initialize();
    ASSERT_TRUE(UseShippedLibrary());
    Settings::s_previewRefresh = 1;
    doc.OnNewDocument();
    doc.GetProject()->SetEarthQuakeLevel(3);  // the site's intensity, as the user sets it
    doc.GetProject()->SetAlumCodeID(1);
    auto* wall = new QUNWallStruct(doc.GetProject(), "幕墙");
    wall->SetStructType("幕墙");
    wall->SetWallType("明框幕墙");
    auto* check = new QUNWallCheck(wall, "标准层");
    // The worked example's mullion: 3.6 m between 1.2 m panels, wk = 1.5 kN/m², 6063-T5.
    pole = QUNPole::Cast(check->GetTheObject(QUNPole::Desc(), ""));
    if (!pole) pole = new QUNPole(check);
    pole->SetCalcLength(3.6);
    pole->SetLeftWidth(1.2);
    pole->SetRightWidth(1.2);
    pole->SetWk(1.5);
    QUNProfileBase* p = pole->GetProfileBase();
    p->SetArea(12);
    p->SetIz(400);
    p->SetWz1(60);
    p->SetWz2(60);
    p->SetSs(35);
    p->SetThickness(3);
    pole->SetSecMaterial("铝-6063-T5");
    doc.SetModifiedFlag(false);
    frame = new CMainWindow(doc, &settings, "/nonexistent", std::filesystem::temp_directory_path());
    ASSERT_TRUE(ShowAndWait(frame));
  }
  void TearDown() override {
    DestroyAndWait(frame);
    g_pCurrentDwgDatabase = nullptr;
    MaterialStrength::UnInitialize();
    XPlot::g_nAlumStrengthCodeID = savedAlumCode_;
    KernelFixture::TearDown();
  }
  std::string ViewText() { return std::string(frame->View()->GetValue().utf8_str()); }

  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  Settings settings{winapi::Registry(std::filesystem::temp_directory_path() / "pylexada_gui_settings.txt")};
  CPylexDoc doc;
  QUNPole* pole = nullptr;
  CMainWindow* frame = nullptr;
  int savedAlumCode_ = 0;
};

// The framed glass wall's schema takes the mullion's wk from the load object: 1.0 kN/m² (the
// code's minimum for Beijing's 0.45 kN/m² at 10 m). By hand: qw = 1.4 x 1.0 x 1.2 = 1.68 kN/m,
// with the project's α_max = 0.16 and 0.5 kN/m² panels qE = 0.5 x 1.3 x 5.0 x 0.16 x 0.5 x 1.2
// = 0.312 kN/m, q = 1.992 kN/m; 3.6 m gives M = 1.992 x 3.6²/8 = 3.227 kN·m, 4.2 m gives
// M = 1.992 x 4.2²/8 = 4.392 kN·m (the view shows the exponent raised, so its plain text runs
// "3.6002").
TEST_F(PropertyPane, EditingAMullionsSpanRecalculatesTheReport) {
  wxTreeCtrl* tree = frame->Workspace()->Tree();
  // The load object first, as it stands first under the check point: it works out the wind load.
  CXTreeItem* node = frame->Model().Tree().FindItem(pole);
  ASSERT_NE(node, nullptr);
  CXTreeItem* load = nullptr;
  for (const auto& child : node->parent->children)
    if (!load && child->data && std::string(child->data->IsA()->GetClassName()).rfind("QUNLoadInfo", 0) == 0)
      load = child.get();
  ASSERT_NE(load, nullptr);
  tree->SelectItem(frame->Workspace()->IdOf(load));
  ASSERT_TRUE(WaitFor([&] { return ViewText().find("风荷载标准值") != std::string::npos; })) << ViewText();

  tree->SelectItem(frame->Workspace()->IdOf(node));
  ASSERT_TRUE(WaitFor([&] { return ViewText().find("1.992×3.6002/8 = 3.227 kN·m") != std::string::npos; }))
      << ViewText();

  CQUNPPropGrid* grid = frame->Properties()->Grid();
  CWPropList& list = frame->Model().Properties().List();
  EXPECT_EQ(list.GetComboDescription(), "立柱信息");
  CQUNPProp* span = list.FindItemByData(160);
  ASSERT_NE(span, nullptr);
  EXPECT_EQ(span->GetName(), "立柱长度");
  wxPGProperty* row = grid->RowOf(span);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetLabel(), wxString::FromUTF8("立柱长度"));
  ASSERT_NE(grid->RowOf(list.FindItemByData(181)), nullptr) << "the strength verdict shows";

  // The user types 4.2 into the span's editor and presses Enter.
  ASSERT_TRUE(grid->SelectProperty(row, true));
  WaitIdle();
  auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
  ASSERT_NE(editor, nullptr);
  editor->SetValue("4.2");
  ASSERT_TRUE(grid->CommitChangesFromEditor());
  WaitIdle();
  EXPECT_EQ(pole->GetCalcLength(), 4.2);
  EXPECT_TRUE(doc.IsModified());
  ASSERT_TRUE(WaitFor([&] { return ViewText().find("1.992×4.2002/8 = 4.392 kN·m") != std::string::npos; }))
      << ViewText();
}

// A failed check stands out in the pane as in the book: red, and still readable (not greyed);
// when the check holds again it takes the grid's own colours. Section values show their units
// beside them, under the program's labels.
TEST_F(PropertyPane, AFailedVerdictShowsRedAndSectionValuesTheirUnits) {
  wxTreeCtrl* tree = frame->Workspace()->Tree();
  CXTreeItem* node = frame->Model().Tree().FindItem(pole);
  ASSERT_NE(node, nullptr);
  tree->SelectItem(frame->Workspace()->IdOf(node));
  CQUNPPropGrid* grid = frame->Properties()->Grid();
  CWPropList& list = frame->Model().Properties().List();
  ASSERT_TRUE(WaitFor([&] { return list.FindItemByData(183) != nullptr; }));
  wxPGProperty* inertia = grid->RowOf(list.FindItemByData(170));
  ASSERT_NE(inertia, nullptr);
  EXPECT_EQ(inertia->GetLabel(), wxString::FromUTF8("X轴惯性矩"));
  EXPECT_EQ(inertia->GetAttribute(wxPG_ATTR_UNITS).GetString(), wxString::FromUTF8("cm⁴"));
  EXPECT_EQ(grid->RowOf(list.FindItemByData(177))->GetAttribute(wxPG_ATTR_UNITS).GetString(),
            wxString::FromUTF8("cm²"));

  auto verdictRow = [&] { return grid->RowOf(list.FindItemByData(183)); };  // 刚度要求
  // The edit reaches the grid at once: the list tells it of every change.
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(170), "0.5"));  // a section far too weak
  ASSERT_EQ(list.FindItemByData(183)->GetValueText(), "不满足");
  ASSERT_NE(verdictRow(), nullptr);
  EXPECT_EQ(verdictRow()->GetCell(1).GetFgCol(), *wxRED);
  EXPECT_TRUE(verdictRow()->IsEnabled()) << "red, not greyed";

  ASSERT_TRUE(list.EditValue(*list.FindItemByData(170), "4000"));
  ASSERT_EQ(list.FindItemByData(183)->GetValueText(), "满足");
  EXPECT_NE(verdictRow()->GetCell(1).GetFgCol(), *wxRED);
}

// Types a value into an item's editor in the grid and presses Enter.
bool TypeInto(CQUNPPropGrid* grid, const CQUNPProp* item, const std::string& text) {
  wxPGProperty* row = grid->RowOf(item);
  if (!row || !grid->SelectProperty(row, true)) return false;
  WaitIdle();
  auto* editor = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
  if (!editor) return false;
  editor->SetValue(wxString::FromUTF8(text));
  return grid->CommitChangesFromEditor();
}

TEST(ShippedExample, EditingAMullionsSpanChangesTheReport) {
  const std::filesystem::path program = LUMORA_PROGRAM_DIR;
  const std::filesystem::path file = program / "示例" / "立柱计算示例.cwx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no example " << file;
  ShippedExampleSession session(program, file, "pylexada_example");
  ASSERT_TRUE(session.ready());
  QUNPole* pole = session.pole;
  auto viewText = [&] { return session.ViewText(); };
  auto settled = [&] { return session.Settled(); };
  {
    auto* frame = session.frame;
    auto& app = *session.app;
    EXPECT_EQ(viewText().find("计算出错"), std::string::npos) << viewText().substr(0, 1500);
    CWPropList& list = frame->Model().Properties().List();
    EXPECT_EQ(list.GetComboDescription(), "立柱信息");
    CQUNPProp* span = list.FindItemByData(160);
    ASSERT_NE(span, nullptr);
    EXPECT_EQ(span->GetNumber(), pole->GetCalcLength());
    const std::string before = viewText();
    EXPECT_FALSE(app.Document().IsModified());

    const double longer = pole->GetCalcLength() + 0.6;
    ASSERT_TRUE(TypeInto(frame->Properties()->Grid(), span, CQUNPProp::FormatDouble(longer)));
    WaitIdle();
    EXPECT_EQ(pole->GetCalcLength(), longer);
    EXPECT_TRUE(app.Document().IsModified());
    ASSERT_TRUE(WaitFor([&] { return settled() && viewText() != before; }));
    char span3[32];
    std::snprintf(span3, sizeof span3, "%.3f", longer);
    EXPECT_NE(viewText().find(span3), std::string::npos) << "the new span in the report: " << span3 << "\n" << viewText().substr(0, 1500);
    EXPECT_EQ(viewText().find("计算出错"), std::string::npos);
  }
}

// 材料库 → 铝材特性管理, 6063-T6 f 140 → 130 (the JGJ 102-2003 row the example's code takes), typed
// into the table in the running program: the open mullion's report, and the book of the open project,
// check against 130 and say it is the user's value (they kept 140 "（铝材强度表，JGJ 102-2003）" until
// the program was restarted).
TEST(ShippedExample, AStrengthEditedInItsTableReachesTheOpenReport) {
  const std::filesystem::path program = LUMORA_PROGRAM_DIR;
  const std::filesystem::path file = program / "示例" / "立柱计算示例.cwx";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no example " << file;
  ShippedExampleSession session(program, file, "pylexui_table_edit");
  ASSERT_TRUE(session.ready());
  const std::string shipped = "f = 140 N/mm2（铝材强度表，JGJ 102-2003";
  const std::string edited = "f = 130 N/mm2（铝材强度表中用户修改的值，非规范规定值）";
  ASSERT_NE(session.ViewText().find(shipped), std::string::npos) << session.ViewText();

  bool seen = false;
  wxTEST_DIALOG(
      {
        wxCommandEvent e(wxEVT_MENU, 33010 - 30000);
        session.frame->GetEventHandler()->ProcessEvent(e);
        WaitIdle();
      },
      ExpectDialog<lib::CLibraryEditorWindow>([&](lib::CLibraryEditorWindow* d) {
        seen = true;
        d->Show();
        EXPECT_TRUE(WaitShown(d));
        lib::CGridkitWindow* grid = d->Grids()[0];
        lib::CGridCtrl& table = grid->Model();
        int row = -1;
        for (int r = 1; r < table.GetRowCount(); ++r)
          if (table.GetCellText(r, 1) == "铝-6063" && table.GetCellText(r, 2) == "T6" && table.GetCellText(r, 5) == "140")
            row = r;
        EXPECT_GT(row, 0);
        if (row > 0) {
          ClickCell(grid, row, 5);
          TypeAndReturn("130");
          EXPECT_EQ(table.GetCellText(row, 5), "130");
        }
        ClickButton(d, wxID_OK);
        EXPECT_TRUE(WaitFor([&] { return d->GetReturnCode() == wxID_OK; }));
        d->Hide();
        return d->GetReturnCode() == wxID_OK ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
      }));
  ASSERT_TRUE(seen);
  ASSERT_TRUE(WaitFor([&] { return session.Settled() && session.ViewText().find(edited) != std::string::npos; }))
      << session.ViewText().substr(0, 2000);
  EXPECT_EQ(session.ViewText().find(shipped), std::string::npos);
  // The book of the project as it is open checks against the same value.
  QUNStringArray texts(0, 8);
  QUNIntArray indices(0, 8);
  session.pole->GetResultTextEX(texts, indices, 0, 1);
  std::string book;
  for (int i = 0; i < texts.length(); ++i) book += texts[i];
  EXPECT_NE(book.find("f = 130 N/mm^2（铝材强度表中用户修改的值，非规范规定值）"), std::string::npos) << book.substr(0, 2000);
}

}  // namespace
