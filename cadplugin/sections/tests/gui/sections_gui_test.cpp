// The section windows on a virtual display: the report of a drawn section with its material, the
// composite section's material grid edited through its cell editor, the density table and the
// thermally broken profile's span; what they show is checked on the screen's pixels.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textctrl.h>

#include <profilelib/LibrarySchema.h>

#include "SectionDialogs.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "fixtures.h"
// Last: the X11 headers under it define words the database layer uses.
#include <testsupport/WxTestEnvironment.h>

namespace fs = std::filesystem;
using namespace linewright::sections;
using lumora::testing::DestroyAndWait;
using lumora::testing::Repaint;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitIdle;

namespace {

fs::path scratch(const std::string& name) {
  return fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") / (name + std::to_string(::getpid()));
}

// Rows of the picture holding dark pixels (text on the white report) between x0 and x1.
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

wxImage Shot(wxWindow* top, wxWindow* part, const std::string& name) {
  top->Raise();
  EXPECT_TRUE(Repaint(part));
  wxImage shot = lumora::testing::GrabScreen(part);
  shot.SaveFile(wxString::FromUTF8((scratch(name).string() + ".png").c_str()), wxBITMAP_TYPE_PNG);
  return shot;
}

struct Library {
  fs::path path = scratch("sections_gui_") += ".lib";
  Library() { profilelib::WriteEmptyLibrary(path); }
  ~Library() { fs::remove(path); }
  LibraryOpener opener() const {
    return [p = path](CADOEXDatabase& db) { return db.Open(p.c_str()); };
  }
};

TEST(SectionWindows, TheReportShowsTheValuesWithRaisedUnitsAndTheChosenMaterial) {
  Library lib;
  CGxjCalc c;  // the 100 × 50 rectangle's values
  c.area = 50, c.ix = c.prinX = 104.1667, c.iy = c.prinY = 416.6667, c.perimeter = 300;
  c.wxTop = c.wxBottom = 41.6667, c.wyLeft = c.wyRight = 83.3333, c.sx = 31.25, c.sy = 62.5;
  c.centroid = {50, 25, 0};
  auto* d = new CDlg_GxjMessage(nullptr, &c, lib.opener());
  ASSERT_TRUE(ShowAndWait(d));
  // The five materials, sorted by the combo; the last material (none stored: 铝合金) chosen.
  EXPECT_EQ(d->Material()->GetCount(), 5u);
  EXPECT_EQ(d->Material()->GetValue(), wxString::FromUTF8("铝合金"));
  // 28 kN/m³ · 50 cm² · 10⁻⁴ = 0.14 kN/m.
  EXPECT_NE(d->ReportText().find("0.140kN/m合14.000公斤/米"), std::string::npos);
  const wxString shown = d->Report()->GetValue();
  EXPECT_TRUE(shown.Contains(wxString::FromUTF8("型材X轴主惯性距: \t104.167cm4")));
  EXPECT_FALSE(shown.Contains("^"));
  // The "4" of cm⁴ is raised.
  const long at = shown.Find("cm4") + 2;
  wxRichTextAttr attr;
  ASSERT_TRUE(d->Report()->GetStyle(at, attr));
  EXPECT_TRUE(attr.GetTextEffects() & wxTEXT_ATTR_EFFECT_SUPERSCRIPT);
  const wxImage shot = Shot(d, d->Report(), "section_report");
  ASSERT_TRUE(shot.IsOk());
  EXPECT_GE(TextBands(shot, 0, shot.GetWidth()), 14);

  // Steel: 78.5 · 50 · 10⁻⁴ = 0.3925 kN/m; a density changed in the table takes effect.
  d->SelectMaterial("钢材");
  EXPECT_NE(d->ReportText().find("当前材料为: 钢材\n"), std::string::npos);
  EXPECT_NE(d->ReportText().find("0.393kN/m合39.250公斤/米"), std::string::npos) << d->ReportText();
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(lib.path.c_str()));
  ASSERT_TRUE(db.Execute("UPDATE 材料特性表 SET DENSITY = 80 WHERE NAME = '钢材'"));
  d->SelectMaterial("铝合金");
  d->SelectMaterial("钢材");
  EXPECT_NE(d->ReportText().find("0.400kN/m合40.000公斤/米"), std::string::npos);
  DestroyAndWait(d);
}

struct Drawing {
  AcDbDatabase db;
  Drawing() {
    acDocManager->adoptDatabase(&db, "");
    ArxEditor::instance().setDatabase(&db);
  }
  ~Drawing() {
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
  }
  AcDbObjectId rect(double x0, double y0, double x1, double y1) {
    auto* pl = new AcDbPolyline;
    const AcGePoint2d p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (unsigned i = 0; i < 4; ++i) pl->addVertexAt(i, p[i]);
    pl->setClosed(true);
    return fixtures::add(db, pl);
  }
};

TEST(SectionWindows, TheCompositeGridEditsMaterialsAndCalculates) {
  Drawing dwg;
  CCompSectionGXJ c;
  ASSERT_EQ(c.TakeOutlines({dwg.rect(0, 0, 60, 100), dwg.rect(3, 3, 57, 97)}), 2);
  auto* d = new CDlg_CompSectionMaterialInfo(nullptr, c);
  ASSERT_TRUE(ShowAndWait(d));
  wxGrid* g = d->Grid();
  ASSERT_EQ(g->GetNumberRows(), 2);
  EXPECT_EQ(g->GetColLabelValue(0), wxString::FromUTF8("材料名称"));
  EXPECT_EQ(g->GetCellValue(0, 0), wxString::FromUTF8("空气"));
  EXPECT_EQ(g->GetCellValue(0, 2), wxString::FromUTF8("闭合"));
  // Every cell air: no calculation.
  EXPECT_FALSE(d->FindWindow(CDlg_CompSectionMaterialInfo::kCalculate)->IsEnabled());

  // The ring's material chosen in its cell's drop-down list: 砼-C30 shows 30000.
  g->SetFocus();
  g->SetGridCursor(0, 0);
  g->EnableCellEditControl();
  ASSERT_TRUE(WaitIdle());
  auto* editor = g->GetCellEditor(0, 0);
  ASSERT_TRUE(editor->IsCreated());
  auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
  ASSERT_NE(combo, nullptr);
  combo->SetValue(wxString::FromUTF8("砼-C30"));
  editor->DecRef();
  g->DisableCellEditControl();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(g->GetCellValue(0, 0), wxString::FromUTF8("砼-C30"));
  EXPECT_EQ(g->GetCellValue(0, 1), "30000");
  EXPECT_EQ(c.areas[0].modulus, 30000);
  EXPECT_TRUE(d->FindWindow(CDlg_CompSectionMaterialInfo::kCalculate)->IsEnabled());

  d->SetMaterial(0, "铝合金");
  d->SelectRow(0);
  d->OnCalcSection();
  ASSERT_TRUE(d->Calculated());
  EXPECT_TRUE(d->Report()->GetValue().Contains("126.237cm^4"));
  EXPECT_FALSE(d->FindWindow(CDlg_CompSectionMaterialInfo::kCalculate)->IsEnabled());
  EXPECT_TRUE(d->FindWindow(CDlg_CompSectionMaterialInfo::kSave)->IsEnabled());
  const wxImage grid = Shot(d, g, "composite_grid"), report = Shot(d, d->Report(), "composite_report");
  ASSERT_TRUE(grid.IsOk());
  // The header and both rows carry text; the report its lines.
  EXPECT_GE(TextBands(grid, 0, grid.GetWidth()), 3);
  EXPECT_GE(TextBands(report, 0, report.GetWidth()), 10);
  // Selecting no row takes the marking away and asks for a new calculation.
  d->SelectRow(-1);
  EXPECT_EQ(c.currentArea, -1);
  EXPECT_FALSE(d->Calculated());
  DestroyAndWait(d);
}

TEST(SectionWindows, TheDensityTableEditsInItsGrid) {
  Library lib;
  auto* d = new CDlg_MaterialDensityManage(nullptr, lib.opener());
  std::vector<std::string> told;
  d->notify = [&](const std::string& m) { told.push_back(m); };
  ASSERT_TRUE(ShowAndWait(d));
  wxGrid* g = d->Grid();
  ASSERT_EQ(g->GetNumberRows(), 6);
  EXPECT_EQ(g->GetCellValue(0, 0), wxString::FromUTF8("铝合金"));
  EXPECT_EQ(g->GetCellValue(5, 1), "78.5");
  EXPECT_FALSE(d->FindWindow(wxID_OK)->IsEnabled());
  g->SetCellValue(5, 0, wxString::FromUTF8("不锈钢"));
  d->SetRecordset();
  EXPECT_EQ(g->GetNumberRows(), 7);
  EXPECT_TRUE(d->FindWindow(wxID_OK)->IsEnabled());
  const wxImage shot = Shot(d, g, "density_grid");
  ASSERT_TRUE(shot.IsOk());
  EXPECT_GE(TextBands(shot, 0, shot.GetWidth()), 7);
  // OK while the library refuses the rows: the message, and the dialog stays with the new row.
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(lib.path.c_str()));
  ASSERT_TRUE(db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON 材料特性表 BEGIN SELECT RAISE(ABORT, 'no'); END"));
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  ok.SetEventObject(d->FindWindow(wxID_OK));
  d->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  EXPECT_EQ(told, std::vector<std::string>{"保存数据过程中发生错误！"});
  EXPECT_TRUE(d->IsShown());
  EXPECT_EQ(g->GetNumberRows(), 7);
  EXPECT_EQ(g->GetCellValue(5, 0), wxString::FromUTF8("不锈钢"));
  EXPECT_TRUE(d->FindWindow(wxID_OK)->IsEnabled());
  ASSERT_TRUE(db.Execute("DROP TRIGGER refuse"));
  told.clear();
  ASSERT_TRUE(d->SaveDensityTable());
  EXPECT_TRUE(told.empty());
  DensityTable t;
  EXPECT_EQ(LoadMaterialTable(db, t), 6);
  DestroyAndWait(d);
}

TEST(SectionWindows, TheThermalBreakReportForAnotherSpan) {
  CComplexGxjCalc c;
  c.upperIx = c.lowerIx = 10, c.upperArea = c.lowerArea = 5;
  c.upperCentroid = {0, 20, 0};
  c.lowerCentroid = {0, -20, 0};
  c.high = {10, 40}, c.low = {-10, -40};
  auto* d = new CDlg_CompoundProfileGXJCalc(nullptr, c);
  ASSERT_TRUE(ShowAndWait(d));
  // No length kept: 4 m, 55.24 cm⁴ by hand.
  EXPECT_EQ(d->Length()->GetValue(), "4.000");
  EXPECT_TRUE(d->Report()->GetValue().Contains(wxString::FromUTF8("    X轴的惯性距: \t55.24")));
  EXPECT_FALSE(d->CanCalculate());
  d->Length()->SetValue("0.04");
  EXPECT_FALSE(d->CanCalculate());
  d->Length()->SetValue("1e4");
  ASSERT_TRUE(d->CanCalculate());
  d->OnCalculate();
  EXPECT_TRUE(d->Report()->GetValue().Contains(wxString::FromUTF8("    X轴的惯性距: \t60.00")));
  DestroyAndWait(d);
}

}  // namespace

// ---- the shaded section in the host's window ----

#include "CadWindow.h"
#include "arx/AcMenu.h"

namespace {

TEST(SectionWindows, TheHostWindowShowsARegionFlatShaded) {
  // A tube 60 × 100 × 3 as a region, zoomed to fill the window: with SHADE its wall is filled
  // in its colour (white on the dark ground) and its hole stays dark; SHADEMODE 2D shows the
  // outlines only again.
  AcDbDatabase db;
  acDocManager->adoptDatabase(&db, "");
  auto* frame = new CadFrame(&db);
  ASSERT_TRUE(ShowAndWait(frame));
  ArxEditor::instance().setDatabase(&db);
  AcDbVoidPtrArray curves, regions;
  for (auto [x0, y0, x1, y1] : {std::array<double, 4>{0, 0, 60, 100}, std::array<double, 4>{3, 3, 57, 97}}) {
    auto* pl = new AcDbPolyline;
    const AcGePoint2d p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (unsigned i = 0; i < 4; ++i) pl->addVertexAt(i, p[i]);
    pl->setClosed(true);
    curves.push_back(pl);
  }
  ASSERT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
  for (void* p : curves) delete static_cast<AcDbEntity*>(p);
  auto* tube = static_cast<AcDbRegion*>(regions[0]);
  tube->booleanOper(AcDb::kBoolSubtract, static_cast<AcDbRegion*>(regions[1]));
  delete static_cast<AcDbRegion*>(regions[1]);
  fixtures::add(db, tube);
  auto run = [](std::vector<std::string> lines) {
    ArxEditor::instance().queueAnswers(lines);
    ArxEditor::instance().runScript();
  };
  auto brightness = [&](const AcGePoint3d& p) {
    frame->Canvas()->LoadView();
    EXPECT_TRUE(Repaint(frame->Canvas()));
    const wxImage im = lumora::testing::GrabScreen(frame->Canvas());
    int x, y;
    frame->Canvas()->ScreenPoint(p, x, y);
    return (im.GetRed(x, y) + im.GetGreen(x, y) + im.GetBlue(x, y)) / 3;
  };
  run({"ZOOM", "W", "-10,-10", "70,110"});
  const AcGePoint3d wall(1.5, 50, 0), hole(30, 50, 0);
  EXPECT_LT(brightness(wall), 80);
  run({"SHADE"});
  EXPECT_GT(brightness(wall), 200);
  EXPECT_LT(brightness(hole), 80);
  lumora::testing::GrabScreen(frame->Canvas()).SaveFile(wxString::FromUTF8((scratch("shaded").string() + ".png").c_str()),
                                                         wxBITMAP_TYPE_PNG);
  run({"SHADEMODE", "2D"});
  EXPECT_LT(brightness(wall), 80);
  DestroyAndWait(frame);
  acDocManager->closeAll();
  ArxMenuBar::instance().clear();
  ArxEditor::instance().setDatabase(nullptr);
}

}  // namespace
