// The toolkit in the host's window on a virtual display: its pull-down and tool bar (with its
// pictures) show, a pick follows the real mouse (moved and clicked through XTest), and a module
// dialog steps aside for a pick in the drawing and comes back with the point.
#include <gtest/gtest.h>
#include <testsupport/WxScript.h>
#include <testsupport/WxTestEnvironment.h>

#include <X11/extensions/XTest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include <unistd.h>

#include "CadWindow.h"
#include "GuiScript.h"
#include "LineKit.h"
#include "arx/AcAp.h"
#include "arx/AcEdModule.h"
#include "arx/AcMenu.h"
#include "arx/AcRx.h"

namespace fs = std::filesystem;

namespace {

using lumora::testing::Script;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

using guiscript::ClickAt;
using guiscript::PointerTo;

wxWindow* ModuleDialog() {
  for (wxWindow* w : wxTopLevelWindows)
    if (w->GetName() == "module-dialog") return w;
  return nullptr;
}

class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    ArxEditor::instance().clearTranscript();
    frame = new CadFrame(&db);
    ASSERT_TRUE(lumora::testing::ShowAndWait(frame));
    // A view with the drawing's origin well inside the window.
    frame->Canvas()->View().setView({50, 25, 0}, 120);
    frame->Canvas()->StoreView();
    ASSERT_TRUE(lumora::testing::Repaint(frame->Canvas()));
  }
  void TearDown() override {
    acedRegCmds()->removeGroup("HOSTMOD_TEST");
    lumora::testing::DestroyAndWait(frame);
    acrxDynamicLinker()->quitAll();
    ArxMenuBar::instance().clear();
    ArxEditor::instance().setDatabase(nullptr);
  }
  void Submit(const std::string& line) { frame->Submit(line); }
  AcDbDatabase db;
  CadFrame* frame = nullptr;
};

// ---- a pick that follows the mouse ----

int g_first = 0, g_second = 0;
std::vector<std::pair<int, int>> g_moves;
bool recordMoves(ArxMsg* m) {
  if (m->message == kWmMouseMove) g_moves.push_back({arxLParamX(m->lParam), arxLParamY(m->lParam)});
  return false;
}

void trackedPicks() {
  acedRegisterFilterWinMsg(recordMoves);
  ads_name en;
  ads_point pt;
  g_first = EntSelWithTrack("\n选择直线: ", en, pt);
  g_second = EntSelWithTrack("\n选择直线: ", en, pt);
  acedRemoveFilterWinMsg(recordMoves);
}

TEST_F(Toolkit, APickFollowsTheMouseAndTellsAClickOnNothingFromAPick) {
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  auto* line = new AcDbLine({0, 0, 0}, {100, 0, 0});
  ms->appendAcDbEntity(line);
  line->close();
  ms->close();
  acedRegCmds()->addCommand("HOSTMOD_TEST", "TRACKPICK", "TRACKPICK", 0, trackedPicks);
  g_first = g_second = 0;
  g_moves.clear();
  Script s({
      {[] { return true; }, [this] { Submit("TRACKPICK"); }},
      {[this] { return frame->Waiting(); }, [this] { PointerTo(frame, {50, 30, 0}); }},
      {[] { return !g_moves.empty(); }, [this] { ClickAt(frame, {50, 30, 0}); }},
      {[] { return g_first != 0; }, [this] { ClickAt(frame, {50, 0, 0}); }},
      {[] { return g_second != 0; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  EXPECT_EQ(g_first, RTNONE);   // the click on empty space
  EXPECT_EQ(g_second, RTNORM);  // the click on the line
  // The filter heard the pointer where XTest put it: its pixels are the drawing point.
  ASSERT_FALSE(g_moves.empty());
  ads_point w;
  ASSERT_TRUE(acedCoordFromPixelToWorld(g_moves.front().first, g_moves.front().second, w));
  EXPECT_NEAR(w[0], 50, 0.5);
  EXPECT_NEAR(w[1], 30, 0.5);
}

// ---- a dialog that steps aside ----

class BasePointDialog : public AcEdModalDialog {
 public:
  BasePointDialog() : AcEdModalDialog("基点") {
    addField("X", "X:", "0");
    addField("Y", "Y:", "0");
    addCheck("ABS", "绝对坐标", true);
    addButton("PICK", "拾取点<", [this] {
      if (!beginEditorCommand()) return;
      ads_point p;
      if (acedGetPoint(nullptr, "\n拾取基点: ", p) == RTNORM) {
        setField("X", std::to_string((int)std::lround(p[0])));
        setField("Y", std::to_string((int)std::lround(p[1])));
      }
      completeEditorCommand();
    });
  }
};

int g_dialogResult = 0;
std::string g_x, g_y;
bool g_abs = true;
void dialogCommand() {
  BasePointDialog d;
  g_dialogResult = d.doModal();
  g_abs = d.checked("ABS");
  g_x = d.field("X");
  g_y = d.field("Y");
}

wxWindow* Child(wxWindow* parent, const char* name) { return parent ? parent->FindWindow(wxString(name)) : nullptr; }

void Press(wxWindow* button) {
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->ProcessWindowEvent(e);
}

TEST_F(Toolkit, AModuleDialogStepsAsideForAPickAndComesBack) {
  acedRegCmds()->addCommand("HOSTMOD_TEST", "DLGPICK", "DLGPICK", 0, dialogCommand);
  g_dialogResult = 0;
  bool lockedWhileShown = false, freeWhileAside = false, hidden = false;
  std::string fieldWhenBack;
  bool checkedWhenBack = false;
  EXPECT_EQ(adsw_acadMainWnd(), frame);
  Script s({
      {[] { return true; }, [this] { Submit("DLGPICK"); }},
      {[] { return ModuleDialog() && ModuleDialog()->IsShown(); },
       [&] {
         lockedWhileShown = !frame->IsEnabled();
         Press(Child(ModuleDialog(), "PICK"));
       }},
      {[this] { return frame->Waiting(); },
       [&] {
         hidden = !ModuleDialog()->IsShown();
         freeWhileAside = frame->IsEnabled();
         ClickAt(frame, {30, 20, 0});
       }},
      {[] { return ModuleDialog() && ModuleDialog()->IsShown(); },
       [&] {
         auto* x = dynamic_cast<wxTextCtrl*>(Child(ModuleDialog(), "X"));
         fieldWhenBack = x ? std::string(x->GetValue().utf8_str()) : "";
         // The box kept its state through the step aside; the user clears it before OK.
         auto* abs = dynamic_cast<wxCheckBox*>(Child(ModuleDialog(), "ABS"));
         checkedWhenBack = abs && abs->GetValue();
         if (abs) abs->SetValue(false);
         Press(ModuleDialog()->FindWindow(wxID_OK));
       }},
      {[] { return g_dialogResult != 0; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  EXPECT_TRUE(lockedWhileShown);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(freeWhileAside);
  EXPECT_EQ(g_dialogResult, kArxIdOk);
  // One pixel is about 0.2 drawing units here.
  EXPECT_NEAR(std::stoi(fieldWhenBack), 30, 1);
  EXPECT_NEAR(std::stoi(g_x), 30, 1);
  EXPECT_NEAR(std::stoi(g_y), 20, 1);
  EXPECT_TRUE(checkedWhenBack);
  EXPECT_FALSE(g_abs);
  EXPECT_TRUE(frame->IsEnabled());
  EXPECT_EQ(ModuleDialog(), nullptr);
}

// ---- a report the dialog writes ----

class ReportDialog : public AcEdModalDialog {
 public:
  ReportDialog() : AcEdModalDialog("统计") {
    addField("pattern", "统计文本:");
    addReadOnlyText("report", "统计结果", "共 0 个");
    addButton("Stat", "统计(&S)", [this] { setField("report", "共 3 个\r\n其中\r\n    A  \t2个\r\n    B  \t1个"); });
  }
  void onUpdate() override { setEnabled("Stat", !field("pattern").empty()); }
};

int g_reportResult = 0;
void reportCommand() {
  ReportDialog d;
  g_reportResult = d.doModal();
}

TEST_F(Toolkit, AReportIsSeveralLinesTheUserCannotEdit) {
  acedRegCmds()->addCommand("HOSTMOD_TEST", "DLGREPORT", "DLGREPORT", 0, reportCommand);
  g_reportResult = 0;
  bool greyedWhileBlank = false, multiLine = false, editable = true;
  int lines = 0;
  std::string shown;
  Script s({
      {[] { return true; }, [this] { Submit("DLGREPORT"); }},
      {[] { return ModuleDialog() && ModuleDialog()->IsShown(); },
       [&] {
         greyedWhileBlank = !Child(ModuleDialog(), "Stat")->IsEnabled();
         dynamic_cast<wxTextCtrl*>(Child(ModuleDialog(), "pattern"))->SetValue("*");
       }},
      {[] { return Child(ModuleDialog(), "Stat")->IsEnabled(); }, [&] { Press(Child(ModuleDialog(), "Stat")); }},
      {[] { return dynamic_cast<wxTextCtrl*>(Child(ModuleDialog(), "report"))->GetValue().Contains("B"); },
       [&] {
         auto* report = dynamic_cast<wxTextCtrl*>(Child(ModuleDialog(), "report"));
         multiLine = report->IsMultiLine();
         editable = report->IsEditable();
         lines = report->GetNumberOfLines();
         shown = report->GetLineText(1).utf8_string();
         Press(ModuleDialog()->FindWindow(wxID_OK));
       }},
      {[] { return g_reportResult != 0; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  EXPECT_TRUE(greyedWhileBlank);
  EXPECT_TRUE(multiLine);
  EXPECT_FALSE(editable);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(shown, "其中");
}

// ---- the toolkit's pull-down and tool bar ----

// The toolkit loaded into the running window, as a user's host loads it, on folders of its own
// holding the user's library as the installer prepares it; the folders go with the object.
struct LoadedToolkit {
  fs::path dir = fs::temp_directory_path() / ("linewright_gui_" + std::to_string(::getpid()));
  bool loaded = false;
  explicit LoadedToolkit(AcDbDatabase& db) {
    fs::remove_all(dir);
    fs::create_directories(dir / "plugin");
    fs::copy_file(LINEWRIGHT_MODULE, dir / "plugin" / "Linewright.so");
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("LUMORA_MACHINE_CONFIG", (dir / "machine").c_str(), 1);
    const fs::path user = dir / "data" / "Lumora" / "Pylex";
    fs::create_directories(user);
    fs::copy_file(fs::path(LUMORA_BIN_DIR) / "Pylex.lib", user / "Pylex.lib");
    acDocManager->adoptDatabase(&db, "");
    loaded = acrxDynamicLinker()->loadModule((dir / "plugin" / "Linewright.so").string());
    if (loaded) acrxDynamicLinker()->sendToAll(AcRx::kLoadDwgMsg);
  }
  ~LoadedToolkit() {
    acrxDynamicLinker()->quitAll();
    acDocManager->closeAll();
    fs::remove_all(dir);
  }
};

TEST_F(Toolkit, StartsWithTheToolkitsMenuAndToolBar) {
  LoadedToolkit toolkit(db);
  ASSERT_TRUE(toolkit.loaded) << acrxDynamicLinker()->lastError();
  ASSERT_TRUE(WaitFor([&] { return frame->Toolbar()->GetChildren().size() == 14; }))
      << frame->Toolbar()->GetChildren().size();
  ASSERT_TRUE(WaitIdle());
  wxMenuBar* bar = frame->GetMenuBar();
  int index = bar->FindMenu(wxString::FromUTF8("Lu&mora"));
  ASSERT_NE(index, wxNOT_FOUND);
  EXPECT_GT(bar->GetMenu(index)->GetMenuItemCount(), 20u);
  EXPECT_NE(bar->FindMenuItem(wxString::FromUTF8("Lu&mora"), wxString::FromUTF8("快速打印...")), wxNOT_FOUND);

  // On the screen each button shows its picture: pixels of the picture's own colour.
  frame->Raise();
  ASSERT_TRUE(lumora::testing::Repaint(frame->Toolbar()));
  wxImage shot = lumora::testing::GrabScreen(frame->Toolbar());
  wxPoint origin = frame->Toolbar()->GetScreenPosition();
  int drawn = 0;
  for (wxWindow* b : frame->Toolbar()->GetChildren()) {
    EXPECT_NE(dynamic_cast<wxBitmapButton*>(b), nullptr);
    wxImage picture = dynamic_cast<wxButton*>(b)->GetBitmap().ConvertToImage();
    std::set<unsigned> ink;
    for (int y = 0; y < picture.GetHeight(); ++y)
      for (int x = 0; x < picture.GetWidth(); ++x)
        if (!picture.HasAlpha() || picture.GetAlpha(x, y) == 255)
          ink.insert(picture.GetRed(x, y) << 16 | picture.GetGreen(x, y) << 8 | picture.GetBlue(x, y));
    wxRect r = b->GetScreenRect();
    r.Offset(-origin.x, -origin.y);
    int inked = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.GetBottom(), shot.GetHeight()); ++y)
      for (int x = std::max(r.x, 0); x < std::min(r.GetRight(), shot.GetWidth()); ++x)
        inked += ink.count(shot.GetRed(x, y) << 16 | shot.GetGreen(x, y) << 8 | shot.GetBlue(x, y));
    drawn += inked >= 10;
  }
  EXPECT_EQ(drawn, 14);
}

// ---- the section report of the loaded toolkit ----

// Columns of the picture's band of rows [y0, y1) that hold dark (text) pixels.
int InkColumns(const wxImage& im, int y0, int y1) {
  int columns = 0;
  for (int x = 0; x < im.GetWidth(); ++x) {
    bool dark = false;
    for (int y = y0; y < y1 && !dark; ++y) dark = im.GetRed(x, y) < 90 && im.GetGreen(x, y) < 90 && im.GetBlue(x, y) < 90;
    columns += dark;
  }
  return columns;
}

// The bands of rows holding dark pixels, top to bottom.
std::vector<std::pair<int, int>> TextBands(const wxImage& im) {
  std::vector<std::pair<int, int>> bands;
  for (int y = 0; y < im.GetHeight(); ++y) {
    const bool dark = InkColumns(im, y, y + 1) > 0;
    if (dark && (bands.empty() || bands.back().second < y)) bands.push_back({y, y + 1});
    else if (dark) bands.back().second = y + 1;
  }
  return bands;
}

// The module's rich text library arrives after the window toolkit started: its report still
// draws every label before its tab, and each unit's raised digit just after the unit.
TEST_F(Toolkit, TheSectionReportShowsEachValueWithItsLabel) {
  LoadedToolkit toolkit(db);
  ASSERT_TRUE(toolkit.loaded) << acrxDynamicLinker()->lastError();
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  auto* pl = new AcDbPolyline;  // a 60 x 100 mm bar
  const AcGePoint2d corners[4] = {{0, 0}, {60, 0}, {60, 100}, {0, 100}};
  for (unsigned i = 0; i < 4; ++i) pl->addVertexAt(i, corners[i]);
  pl->setClosed(true);
  ms->appendAcDbEntity(pl);
  pl->close();
  ms->close();
  // The shaded section is confirmed.
  arxWindowHooks().messageBox = [](const std::string&, const std::string&, unsigned) { return kArxIdYes; };
  wxDialog* report = nullptr;
  wxImage shot;
  Script s({
      {[] { return true; }, [this] { Submit("JSGXJ"); }},
      {[this] { return frame->Waiting(); }, [this] { Submit("ALL"); }},
      {[this] { return frame->Waiting(); }, [this] { Submit(""); }},
      {[&] {
         for (wxWindow* w : wxTopLevelWindows)
           if (w != frame && w->IsShown() && (report = dynamic_cast<wxDialog*>(w))) return true;
         return false;
       },
       [&] { report->Raise(); }},
      // The report shown and drawn on top, with all the raise brought.
      {[&, handled = lumora::testing::Handled()]() mutable { return lumora::testing::Displayed(report) && handled(); },
       [&] {
         for (wxWindow* c : report->GetChildren())
           if (c->GetClassInfo()->GetClassName() == wxString("wxRichTextCtrl")) shot = lumora::testing::GrabScreen(c);
         report->EndModal(wxID_OK);
       }},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  arxWindowHooks().messageBox = nullptr;
  ASSERT_TRUE(shot.IsOk());
  const auto bands = TextBands(shot);
  ASSERT_GE(bands.size(), 14u);
  // "型材X轴主惯性距: \t500.000cm4": a label five to seven characters wide, the tab, the value
  // with its unit, inking some nine to eleven characters' width of columns; the value alone (the
  // label not drawn) inks about four.
  const int cjk = bands[0].second - bands[0].first;  // about one character's height and width
  for (size_t line = 0; line < 10; ++line)
    EXPECT_GT(InkColumns(shot, bands[line].first, bands[line].second), 7 * cjk) << "line " << line;
}

// The library manager's information pane in the loaded toolkit: each line's two properties stand
// apart, label before value, as its tabs place them, not run together ("440.697cm4型材Y轴…").
TEST_F(Toolkit, TheLibraryManagerShowsEachPropertyWithItsLabelApart) {
  LoadedToolkit toolkit(db);
  ASSERT_TRUE(toolkit.loaded) << acrxDynamicLinker()->lastError();
  wxFrame* manager = nullptr;
  wxTreeCtrl* tree = nullptr;
  wxWindow* list = nullptr;
  wxWindow* info = nullptr;
  wxTreeItemIdValue cookie;
  wxImage shot;
  Script s({
      {[] { return true; }, [this] { Submit("PROEDIT"); }},
      {[&] {
         for (wxWindow* w : wxTopLevelWindows)
           if (auto* f = dynamic_cast<wxFrame*>(w); f && f->IsShown() && f->GetTitle().StartsWith(wxString::FromUTF8("卢摩拉图库管理工具")))
             manager = f;
         return manager != nullptr;
       },
       [&] {
         std::function<void(wxWindow*)> find = [&](wxWindow* w) {
           for (wxWindow* c : w->GetChildren()) {
             if (!tree) tree = dynamic_cast<wxTreeCtrl*>(c);
             if (!list && c->GetClassInfo()->GetClassName() == wxString("ThumbnailCtrl")) list = c;
             if (!info && c->GetClassInfo()->GetClassName() == wxString("wxRichTextCtrl")) info = c;
             find(c);
           }
         };
         find(manager);
         // The first folder of the profile root holds profiles with their properties.
         wxTreeItemId profiles = tree->GetRootItem();
         if (tree->HasFlag(wxTR_HIDE_ROOT)) profiles = tree->GetFirstChild(profiles, cookie);
         tree->SelectItem(tree->GetFirstChild(profiles, cookie));
       }},
      {[&] {
         // Home selects the first thumbnail once the folder's entries are in.
         wxKeyEvent home(wxEVT_KEY_DOWN);
         home.m_keyCode = WXK_HOME;
         home.SetEventObject(list);
         list->GetEventHandler()->ProcessEvent(home);
         auto* text = dynamic_cast<wxTextEntryBase*>(info);
         return text && text->GetValue().Contains(wxString::FromUTF8("惯性距"));
       },
       [&] { manager->Raise(); }},
      {[&, handled = lumora::testing::Handled()]() mutable { return lumora::testing::Displayed(manager) && handled(); },
       [&] {
         shot = lumora::testing::GrabScreen(info);
         manager->Close();
       }},
      {[&] {
         for (wxWindow* w : wxTopLevelWindows)
           if (w == manager && w->IsShown()) return false;
         return true;
       },
       [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  ASSERT_TRUE(shot.IsOk());
  const auto bands = TextBands(shot);
  ASSERT_GE(bands.size(), 6u);
  // Line 1 (after the description): "型材X轴的惯性距:   151.198cm4", two tabs, "型材Y轴的惯性距:
  // 48.638cm4". Each label stands apart from its value (the padding of the number), and the
  // second property from the first (the tabs): three blank runs wider than two characters. With
  // the tabs laid out as nothing the second label follows the first unit at once: two.
  const int cjk = bands[0].second - bands[0].first;
  const auto [y0, y1] = bands[1];
  int gaps = 0, gap = 0;
  bool inked = false;
  for (int x = 0; x < shot.GetWidth(); ++x) {
    bool dark = false;
    for (int y = y0; y < y1 && !dark; ++y) dark = shot.GetRed(x, y) < 90 && shot.GetGreen(x, y) < 90 && shot.GetBlue(x, y) < 90;
    if (dark) {
      gaps += inked && gap > 2 * cjk;
      inked = true, gap = 0;
    } else {
      ++gap;
    }
  }
  EXPECT_GT(InkColumns(shot, y0, y1), 16 * cjk) << "both labels and both values drawn";
  EXPECT_EQ(gaps, 3) << "each label apart from its value, the second property apart from the first";
}

}  // namespace
