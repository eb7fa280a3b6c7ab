// The thermal node dialog on a virtual display, on the mullion of tests/data/mullion.dxf with its
// seven areas: the grid's drop-down lists edit categories and materials, rows are deleted and
// renumbered, the surfaces are shown in red, the model is saved; the screen is checked for the
// edited rows.
#include <gtest/gtest.h>

// Before the test environment, whose X11 headers define None.
#include "../ThermTestKit.h"

#include <testsupport/WxTestEnvironment.h>
#include <testsupport/WxScript.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/grid.h>

#include "../ModelTestKit.h"
#include "ThermNodeDialog.h"
#include "toolbase/Encoding.h"

using namespace linewright::models;
using lumora::testing::DestroyAndWait;
using lumora::testing::WaitIdle;
using namespace thermtest;

namespace {

void Click(wxWindow* dialog, int id) {
  wxCommandEvent e(wxEVT_BUTTON, id);
  e.SetEventObject(dialog->FindWindow(id));
  dialog->FindWindow(id)->ProcessWindowEvent(e);
  WaitIdle();
}

void Toggle(wxWindow* dialog, int id, bool on) {
  auto* box = wxDynamicCast(dialog->FindWindow(id), wxCheckBox);
  box->SetValue(on);
  wxCommandEvent e(wxEVT_CHECKBOX, id);
  e.SetEventObject(box);
  e.SetInt(on);
  box->ProcessWindowEvent(e);
  WaitIdle();
}

// Opens the cell's drop-down editor, checks the list it offers and picks `choice` from it.
void Choose(wxGrid* g, int row, int col, const std::vector<std::string>& offered, const std::string& choice) {
  g->SetGridCursor(row, col);
  g->EnableCellEditControl();
  ASSERT_TRUE(g->IsCellEditControlEnabled());
  ASSERT_TRUE(WaitIdle());
  wxGridCellEditor* editor = g->GetCellEditor(row, col);
  auto* combo = wxDynamicCast(editor->GetWindow(), wxComboBox);
  ASSERT_TRUE(combo);
  std::vector<std::string> items;
  for (unsigned i = 0; i < combo->GetCount(); ++i) items.push_back(combo->GetString(i).utf8_string());
  EXPECT_EQ(items, offered) << row << "," << col;
  EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));  // selection only, no typing
  combo->SetStringSelection(wxString::FromUTF8(choice.c_str()));
  editor->DecRef();
  g->DisableCellEditControl();
  WaitIdle();
}

bool DarkIn(const wxImage& im, const wxRect& r) {
  for (int y = std::max(0, r.y + 2); y < std::min(im.GetHeight(), r.GetBottom() - 1); ++y)
    for (int x = std::max(0, r.x + 2); x < std::min(im.GetWidth(), r.GetRight() - 1); ++x)
      if (im.GetRed(x, y) < 90 && im.GetGreen(x, y) < 90 && im.GetBlue(x, y) < 90) return true;
  return false;
}

struct ThermWindow : modeltest::DrawingCase {
  CADOEXDatabase tem;
  CPlaneFEModel m;
  void SetUp() override {
    DrawingCase::SetUp();
    ASSERT_EQ(db.dxfIn(THERM_DATA "/mullion.dxf"), Acad::eOk) << db.fileError();
    makeTemplate(dir / "PylexTem.lib", tem);
    ed.queueAnswers({"ALL", ""});
    ASSERT_TRUE(m.SelectNodeDrawing());
    m.BuildSegments();
    m.BuildModelRegions();
    AcDbLine left({0, 0, 0}, {0, 84, 0}), right({60, 0, 0}, {60, 84, 0});
    m.SetCutLines({&left}, {&right});
    m.ClearNodeDrawingIds();
    ASSERT_TRUE(m.TraceSurfaces({30, -20, 0}, {0, 1, 0}));
    m.firstRegion = m.IsEnvelopeFirst() ? 1 : 0;
    m.MakeAreasOfAllRegions();
  }
};

const std::vector<std::string> kCategories = {"金属", "隔热材料", "气体"};
const std::string kPowder = "铝合金型材(粉末喷涂或氟碳喷涂)", kAnodized = "铝合金型材(阳极氧化)",
                  kNylon = "聚酰胺(尼龙)", kPA66 = "聚酰胺66加25%玻璃纤维(PA66GF25)";

TEST_F(ThermWindow, OpensEditsDeletesShowsAndSaves) {
  ThermNodeInfo info(m, &tem);
  auto* d = new CDlg_ThermStructInfo(nullptr, info);
  ASSERT_TRUE(lumora::testing::ShowAndWait(d));
  wxGrid* g = d->Grid();
  ASSERT_EQ(g->GetNumberRows(), 7);
  EXPECT_EQ(d->GetTitle(), wxString::FromUTF8("热工节点信息设定"));
  EXPECT_EQ(g->GetColLabelValue(2), wxString::FromUTF8("材料名称"));
  EXPECT_EQ(g->GetCellValue(6, 0), "7");
  EXPECT_EQ(g->GetCellValue(0, 3), wxString::FromUTF8("闭合"));
  EXPECT_TRUE(d->FindWindow(CDlg_ThermStructInfo::kSave)->IsEnabled());
  EXPECT_FALSE(d->FindWindow(CDlg_ThermStructInfo::kDelete)->IsEnabled());  // no area current yet
  EXPECT_FALSE(d->FindWindow(CDlg_ThermStructInfo::kMerge)->IsEnabled());

  // A new category brings its most used material; a category without materials none.
  Choose(g, 3, 1, kCategories, "金属");         // left gap
  Choose(g, 2, 1, kCategories, "金属");         // cap
  Choose(g, 2, 2, {kPowder, kAnodized}, kAnodized);
  Choose(g, 5, 1, kCategories, "隔热材料");     // polyamide strip: nylon, used 4 times before
  Choose(g, 6, 1, kCategories, "金属");         // screw port ...
  Choose(g, 6, 1, kCategories, "气体");         // ... back to gas: no material
  EXPECT_EQ(g->GetCellValue(3, 2).utf8_string(), kPowder);
  EXPECT_EQ(g->GetCellValue(5, 2).utf8_string(), kNylon);
  EXPECT_EQ(m.areas[5].material, kNylon);
  EXPECT_EQ(m.areas[6].material, "");
  EXPECT_TRUE(info.modified);

  // Rows 2 and 3 (cavity and cap) go; the rest renumber 1..5.
  g->SelectRow(1);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(m.GetShownArea(), 1);
  EXPECT_EQ(m.areaDisplayIds().size(), 2u);  // the cavity and the screw port inside it, in red
  EXPECT_TRUE(d->FindWindow(CDlg_ThermStructInfo::kDelete)->IsEnabled());
  g->SelectRow(2, true);
  Click(d, CDlg_ThermStructInfo::kDelete);
  ASSERT_EQ(g->GetNumberRows(), 5);
  ASSERT_EQ(m.areas.size(), 5u);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g->GetCellValue(r, 0), wxString::Format("%d", r + 1));
  EXPECT_EQ(g->GetCellValue(1, 2).utf8_string(), kPowder);  // the left gap moved up to row 2
  EXPECT_EQ(m.GetShownArea(), -1);
  EXPECT_TRUE(m.areaDisplayIds().empty());

  // The surfaces in red: the cap's five outdoor sides and the tube top; off again.
  Toggle(d, CDlg_ThermStructInfo::kShowSurfaces, true);
  ASSERT_EQ(m.surfaceDisplayIds().size(), 6u);
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenObject(e, m.surfaceDisplayIds()[0], AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(e->colorIndex(), 1);
  e->close();
  Toggle(d, CDlg_ThermStructInfo::kShowSurfaces, false);
  EXPECT_TRUE(m.surfaceDisplayIds().empty());

  // The screen: every row's number shows, and the material column holds text in all rows but
  // the screw port's (row 5), whose gas category has no material.
  d->Raise();
  ASSERT_TRUE(lumora::testing::Repaint(g));
  const wxImage shot = lumora::testing::GrabScreen(g);
  ASSERT_TRUE(shot.IsOk());
  const fs::path png = dir.parent_path() / "therm_node_dialog.png";
  shot.SaveFile(wxString::FromUTF8(png.c_str()), wxBITMAP_TYPE_PNG);
  const int header = g->GetColLabelSize();
  for (int r = 0; r < 5; ++r) {
    wxRect number = g->CellToRect(r, 0), material = g->CellToRect(r, 2);
    number.y += header;
    material.y += header;
    EXPECT_TRUE(DarkIn(shot, number)) << r << " see " << png;
    EXPECT_EQ(DarkIn(shot, material), r != 4) << r << " see " << png;
  }

  // Save: the file through the host's file prompt, with the strip's nylon.
  const fs::path file = dir / "node.txt";
  ed.queueAnswers({file.string()});
  Click(d, CDlg_ThermStructInfo::kSave);
  const std::string text = modeltest::readFile(file);
  EXPECT_NE(text.find(*toolbase::utf8ToGbk("'隔热材料' '" + kNylon + "'")), std::string::npos);
  // Powder-coated 0 + 3 (the left gap); nylon aged 4 - 1, then + 3 (the strip).
  EXPECT_EQ(frequencies(tem), (std::vector<long long>{3, 0, 0, 6}));
  DestroyAndWait(d);
}

void PressKey(KeySym k) {
  auto* d = static_cast<Display*>(wxGetDisplay());
  const KeyCode code = XKeysymToKeycode(d, k);
  XTestFakeKeyEvent(d, code, True, 0);
  XTestFakeKeyEvent(d, code, False, 0);
  XFlush(d);
}

void PressEnter() { PressKey(XK_Return); }

// The keyboard of a user choosing a material in the running dialog: Enter in the cell's editor
// confirms the choice and Enter on the grid does nothing more; the dialog stays until 退出.
TEST_F(ThermWindow, EnterInACellConfirmsItAndKeepsTheDialog) {
  ThermNodeInfo info(m, &tem);
  auto* d = new CDlg_ThermStructInfo(nullptr, info);
  wxGrid* g = d->Grid();
  int result = -1;
  bool shownAfterEdit = false, shownAfterGrid = false, editorClosed = false;
  auto focused = [](wxWindow* w) { return wxWindow::FindFocus() == w; };
  auto editor = [g] {
    wxGridCellEditor* e = g->GetCellEditor(3, 1);
    wxWindow* w = e->GetWindow();
    e->DecRef();
    return w;
  };
  lumora::testing::Script s({
      {[] { return true; }, [&] { result = d->RunModal(); }},
      {[&] { return d->IsShown(); },
       [&] {
         g->SetFocus();
         g->SetGridCursor(3, 1);  // the left gap's category
         g->EnableCellEditControl();
       }},
      {[&] { return g->IsCellEditControlShown(); },
       [&] {
         auto* combo = wxDynamicCast(editor(), wxComboBox);
         combo->SetFocus();
         combo->SetStringSelection(wxString::FromUTF8("金属"));
       }},
      {[&] { return focused(editor()); }, [] { PressEnter(); }},
      {[&] { return !g->IsCellEditControlShown(); },
       [&] {
         editorClosed = true;
         shownAfterEdit = d->IsShown();
         g->SetFocus();
       }},
      {[&] { return focused(g->GetGridWindow()) || focused(g); }, [] { PressEnter(); }},
      // The Enter handled, and all it brought.
      {lumora::testing::Handled(),
       [&] {
         shownAfterGrid = d->IsShown();
         wxCommandEvent e(wxEVT_BUTTON, CDlg_ThermStructInfo::kExit);
         d->GetEventHandler()->ProcessEvent(e);
       }},
  });
  ASSERT_TRUE(lumora::testing::WaitFor([&] { return s.done() && result != -1; }));
  EXPECT_TRUE(editorClosed);
  EXPECT_TRUE(shownAfterEdit);
  EXPECT_TRUE(shownAfterGrid);
  EXPECT_EQ(result, CDlg_ThermStructInfo::kExit);
  // The choice took: the gap is metal, with the category's most used material.
  EXPECT_EQ(m.areas[3].category, "金属");
  EXPECT_EQ(g->GetCellValue(3, 2).utf8_string(), kPowder);
  DestroyAndWait(d);
}


// The drop-down of a cell as a user works it: the arrow of the cell's list clicked, the entry
// above the shown one chosen with the keys in the list that drops down, and then Enter, which
// must confirm the choice and leave the dialog open with its areas, as must a second Enter.
TEST_F(ThermWindow, EnterAfterChoosingInADropDownKeepsTheDialogAndTheChoice) {
  ThermNodeInfo info(m, &tem);
  auto* d = new CDlg_ThermStructInfo(nullptr, info);
  wxGrid* g = d->Grid();
  int result = -1, enters = 0;
  bool dropped = false, shownAfterFirst = false, shownAfterSecond = false;
  auto dpy = [] { return static_cast<Display*>(wxGetDisplay()); };
  std::string chosen;
  wxComboBox* combo = nullptr;
  // The Enters the dialog sees; one it does not see goes to the default button.
  d->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
    enters += e.GetKeyCode() == WXK_RETURN;
    e.Skip();
  });
  lumora::testing::Script s({
      {[] { return true; }, [&] { result = d->RunModal(); }},
      {[&] { return d->IsShown(); },
       [&] {
         g->SetFocus();
         g->SetGridCursor(3, 1);  // the left gap's category, 气体, the last of the list
         g->EnableCellEditControl();
       }},
      {[&] { return g->IsCellEditControlShown(); },
       [&] {
         wxGridCellEditor* e = g->GetCellEditor(3, 1);
         combo = wxDynamicCast(e->GetWindow(), wxComboBox);
         e->DecRef();
         combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [&](wxCommandEvent& ev) {
           dropped = true;
           ev.Skip();
         });
         // To its arrow, at the right end of the list's box.
         const wxRect r = combo->GetScreenRect();
         XTestFakeMotionEvent(dpy(), -1, r.GetRight() - r.height / 2, r.y + r.height / 2, 0);
         XFlush(dpy());
       }},
      // The server has the pointer over the arrow, and the list shows there.
      {[&] { return combo->IsShownOnScreen() && combo->GetScreenRect().Contains(wxGetMousePosition()); },
       [&] {
         XTestFakeButtonEvent(dpy(), 1, True, 0);
         XTestFakeButtonEvent(dpy(), 1, False, 0);
         XFlush(dpy());
       }},
      {[&] { return dropped; },
       [] {
         PressKey(XK_Up);
         PressKey(XK_Return);
       }},
      {[&] { return g->GetCellValue(3, 1) != wxString::FromUTF8("气体"); },
       [&] {
         chosen = g->GetCellValue(3, 1).utf8_string();
         PressKey(XK_Return);
       }},
      {[&] { return enters >= 1 || !d->IsShown(); },
       [&] {
         shownAfterFirst = d->IsShown();
         PressKey(XK_Return);
       }},
      {[&] { return enters >= 2 || !d->IsShown(); },
       [&] {
         shownAfterSecond = d->IsShown();
         if (!d->IsShown()) return;
         wxCommandEvent e(wxEVT_BUTTON, CDlg_ThermStructInfo::kExit);
         d->GetEventHandler()->ProcessEvent(e);
       }},
  });
  ASSERT_TRUE(lumora::testing::WaitFor([&] { return s.done() && result != -1; }));
  EXPECT_TRUE(shownAfterFirst);
  EXPECT_TRUE(shownAfterSecond);
  EXPECT_EQ(chosen, "隔热材料");
  EXPECT_EQ(m.areas[3].category, "隔热材料");
  EXPECT_EQ(result, CDlg_ThermStructInfo::kExit);
  DestroyAndWait(d);
}

}  // namespace
