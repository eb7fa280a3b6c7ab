// The member, glass and project dialogs without windows: their rules and what OK and Cancel give.
#include "ShippedKernel.h"

#include <pylexada/MemberDialogs.h>
#include <pylexada/ProfileBrowser.h>
#include <pylexada/SldThumbList.h>
#include <profilelib/SlideRender.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include <unistd.h>

using namespace pylex::adaptors;

namespace {

// The first argument is the layer type and matches the dialog's type list: 0 is 玻璃层, 1 is 空气层, 2
// is 夹胶层.
QUNGLayerStruct Glass(double t = 6) { return QUNGLayerStruct(0, t, "普通玻璃"); }
QUNGLayerStruct Gas(double t = 12) { return QUNGLayerStruct(1, t, "空气"); }
QUNGLayerStruct Interlayer() { return QUNGLayerStruct(2, 0.76, "---"); }

// The layers keep the order given, so the first and last ones are the two faces that CanOK judges.
QUNGLayerStructs Stack(std::initializer_list<QUNGLayerStruct> layers) {
  QUNGLayerStructs s;
  for (const auto& l : layers) s.Add(l);
  return s;
}

}  // namespace

TEST(ProjectDescDialog, OkWritesTheEditedCopyBack) {
  std::string text = "一期工程";
  CDlg_ProjectDescInfo dialog(text);
  dialog.m_strText += "\n二期工程";
  EXPECT_EQ(text, "一期工程") << "the dialog works on a copy";
  dialog.OnOK(text);
  EXPECT_EQ(text, "一期工程\n二期工程");
}

TEST(BeamWTRatioDialog, OkGivesTheCheckedPictureAndAnythingElseCountsAsTheSecond) {
  // A click of -1 means no picture is clicked, and a checked of -1 means no picture is checked.
  struct Case {
    int given, click, checked, result;
  } cases[] = {{1, -1, 1, 1}, {0, -1, 0, 0}, {1, 0, 0, 0}, {0, 1, 1, 1}, {5, -1, -1, 1}, {-3, 0, 0, 0}};
  // Type 5 matches neither picture: none is checked, yet the caption and OK both give 1. Type -3
  // starts the same way, but the click on picture 0 settles it, so OK gives 0.
  for (const auto& c : cases) {
    CDlg_BeamWTRatioInfo dialog(c.given);
    if (c.click >= 0) dialog.Click(c.click);
    EXPECT_EQ(dialog.Checked(), c.checked) << c.given << " " << c.click;
    // The blue caption always names what OK gives, also when no picture is checked.
    EXPECT_EQ(dialog.HighlightedCaption(), c.result) << c.given << " " << c.click;
    dialog.OnOK();
    EXPECT_EQ(dialog.m_partType, c.result) << c.given << " " << c.click;
  }
  CDlg_BeamWTRatioInfo cancelled(0);
  cancelled.Click(1);
  EXPECT_EQ(cancelled.m_partType, 0) << "only OK changes the type";
}

class GlassLayerDialog : public ShippedKernel {};

TEST_F(GlassLayerDialog, AnEmptyStackStartsOnTheGasLayerAndCannotBeConfirmed) {
  // The braces matter: with parentheses this line would declare a function taking a function, not
  // a dialog on an empty stack.
  CDlg_GlassStructLayer dialog{QUNGLayerStructs()};
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.Types(), (std::vector<std::string>{"玻璃层", "空气层", "夹胶层"}));
  EXPECT_EQ(dialog.TypeIndex(), 1);
  EXPECT_NE(std::find(dialog.Materials().begin(), dialog.Materials().end(), "空气"), dialog.Materials().end())
      << "the gases of 气体特性表";
  // With no layer to read, the fields hold the gas type's starting values: first material, 6
  // thick, temperature -1, step 10.
  EXPECT_EQ(dialog.MaterialIndex(), 0);
  EXPECT_EQ(dialog.Thickness(), 6);
  EXPECT_EQ(dialog.AirTemp(), -1);
  EXPECT_EQ(dialog.AirStep(), 10);
  EXPECT_TRUE(dialog.GasFieldsEnabled());
  // An empty stack has no glass face to confirm and no selected row to modify or delete.
  EXPECT_FALSE(dialog.CanOK());
  EXPECT_FALSE(dialog.CanModify());
  EXPECT_FALSE(dialog.CanDelete());
}

TEST_F(GlassLayerDialog, OpensWithTheFirstLayerSelected) {
  CDlg_GlassStructLayer dialog(Stack({Glass(4), Gas(), Glass(6)}));
  dialog.OnInitDialog();
  // Opening selects row 0 but does not load it into the fields, which is why the tests that edit a
  // layer call SelectLayer first.
  EXPECT_EQ(dialog.Selected(), 0);
  EXPECT_EQ(dialog.TypeIndex(), 1) << "the fields start on the gas layer";
  EXPECT_TRUE(dialog.CanModify());
  EXPECT_TRUE(dialog.CanDelete());
  EXPECT_TRUE(dialog.CanMoveDown());
  EXPECT_FALSE(dialog.CanMoveUp());
  // The selection travels with the moved layer: the 4 mm glass goes from row 0 to row 1 and stays
  // selected, so repeated moves act on the same layer.
  dialog.MoveDown();
  EXPECT_EQ(dialog.Layer(1).GetThickness(), 4);
  EXPECT_EQ(dialog.Selected(), 1);
}

// Two separate rules decide. The stacks that start or end with gas break the face rule. Glass on
// glass and gas beside an interlayer have glass on both faces and fail only because of their
// neighbours.
TEST_F(GlassLayerDialog, OkNeedsGlassOnBothFacesAndAllowedNeighbours) {
  struct Case {
    const char* name;
    QUNGLayerStructs stack;
    bool valid;
  } cases[] = {
      {"glass 6, gas 12, glass 6", Stack({Glass(), Gas(), Glass()}), true},
      {"single glass", Stack({Glass()}), true},
      {"laminated", Stack({Glass(), Interlayer(), Glass()}), true},
      {"glass, glass", Stack({Glass(), Glass()}), false},
      {"glass, gas, interlayer, glass", Stack({Glass(), Gas(), Interlayer(), Glass()}), false},
      {"starts with gas", Stack({Gas(), Glass()}), false},
      {"ends with gas", Stack({Glass(), Gas()}), false},
  };
  for (const auto& c : cases) {
    CDlg_GlassStructLayer dialog(c.stack);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.CanOK(), c.valid) << c.name;
  }
}

TEST_F(GlassLayerDialog, ComposesAnInsulatingUnitFromTheFields) {
  CDlg_GlassStructLayer dialog{QUNGLayerStructs()};
  dialog.OnInitDialog();
  dialog.SelectType(0);
  EXPECT_FALSE(dialog.GasFieldsEnabled());
  // The material list depends on the type, so the type has to be chosen before the material index
  // means anything.
  dialog.SelectMaterial(1);  // LOWE膜在外层
  dialog.SetThicknessText("8");
  dialog.Add();
  dialog.SelectType(1);
  // Looked up only after SelectType(1), when Materials() holds the gases. The search is by name,
  // so the test does not depend on where the air stands in the list.
  const auto air = std::find(dialog.Materials().begin(), dialog.Materials().end(), "空气");
  ASSERT_NE(air, dialog.Materials().end());
  // SelectMaterial takes a position in the current list, so the iterator is turned into its
  // distance from the start.
  dialog.SelectMaterial(static_cast<int>(air - dialog.Materials().begin()));
  dialog.SetThicknessText("12");
  dialog.SetAirTemp(5);
  dialog.Add();
  // Going back to glass starts the fields afresh: the coating and the 8 mm of the first layer are
  // not remembered, so the third layer becomes plain glass.
  dialog.SelectType(0);
  dialog.Add();  // 3 mm, the type's first thickness
  ASSERT_EQ(dialog.LayerCount(), 3);
  EXPECT_EQ(dialog.RowTexts(0), (std::vector<std::string>{"1", "玻璃层", "LOWE膜在外层", "8", "---"}));
  // The last column joins the gas temperature and step: 5 was set above and 10 is the untouched
  // default. Glass rows show "---" there. The first column counts from 1, while RowTexts and Layer
  // count from 0.
  EXPECT_EQ(dialog.RowTexts(1), (std::vector<std::string>{"2", "空气层", "空气", "12", "5,10"}));
  EXPECT_EQ(dialog.RowTexts(2), (std::vector<std::string>{"3", "玻璃层", "普通玻璃", "3", "---"}));
  EXPECT_TRUE(dialog.CanOK());

  // Selecting the glass layer after the gas layer keeps the gas fields' values, disabled.
  dialog.SelectLayer(1);
  EXPECT_EQ(dialog.AirTemp(), 5);
  dialog.SelectLayer(0);
  EXPECT_EQ(dialog.MaterialIndex(), 1);
  EXPECT_EQ(dialog.Thickness(), 8);
  EXPECT_EQ(dialog.AirTemp(), 5);
  EXPECT_FALSE(dialog.GasFieldsEnabled());

  // Only the thickness is changed here. Modify writes the fields back to the selected row, and the
  // coating survives because SelectLayer(0) had loaded it into them.
  dialog.SetThicknessText("10");
  dialog.Modify();
  EXPECT_EQ(dialog.Layer(0).GetThickness(), 10);
  EXPECT_EQ(dialog.Layer(0).GetDetailMaterial(), "LOWE膜在外层");

  // The target starts with one layer against the dialog's three, so the first ApplyTo has
  // something to write. Its result tells the caller whether the stack changed.
  QUNGLayerStructs target = Stack({Glass()});
  EXPECT_TRUE(dialog.ApplyTo(target));
  EXPECT_EQ(target.GetCount(), 3);
  EXPECT_EQ(target.GetAt(1).GetAirTemp(), 5);
  EXPECT_FALSE(dialog.ApplyTo(target)) << "an unchanged stack is not written again";
}

TEST_F(GlassLayerDialog, ThicknessOutsideTheRangeCannotBeAddedNorWritten) {
  CDlg_GlassStructLayer dialog(Stack({Glass()}));
  dialog.OnInitDialog();
  dialog.SelectLayer(0);
  // Both limits are excluded: 0 and 30 are refused, while 29.5 below is accepted. The whole text
  // must be a number, so "6mm" fails although it begins with one.
  for (const char* text : {"0", "30", "31", "-2", "abc", "6mm", ""}) {
    dialog.SetThicknessText(text);
    EXPECT_FALSE(dialog.CanAdd()) << text;
    EXPECT_FALSE(dialog.CanModify()) << text;
    // Add and Modify are called although they are disabled: they must refuse by themselves, so
    // after seven bad texts there is still one layer of 6 mm.
    dialog.Add();
    dialog.Modify();
  }
  EXPECT_EQ(dialog.LayerCount(), 1);
  EXPECT_EQ(dialog.Layer(0).GetThickness(), 6);
  dialog.SetThicknessText("29.5");
  EXPECT_TRUE(dialog.CanAdd());
}

TEST_F(GlassLayerDialog, MovesStopAtTheEndsAndDeletingAllSelectsNothing) {
  CDlg_GlassStructLayer dialog(Stack({Glass(4), Gas(), Glass(6)}));
  dialog.OnInitDialog();
  dialog.SelectLayer(0);
  EXPECT_FALSE(dialog.CanMoveUp());
  // At the top MoveUp does nothing, so calling it without asking CanMoveUp leaves the order alone.
  dialog.MoveUp();
  EXPECT_EQ(dialog.Layer(0).GetThickness(), 4);
  dialog.MoveDown();
  EXPECT_EQ(dialog.Selected(), 1);
  EXPECT_EQ(dialog.Layer(1).GetThickness(), 4);
  dialog.SelectLayer(2);
  EXPECT_FALSE(dialog.CanMoveDown());
  // The stack is now gas, 4, 6 with the last row selected. MoveDown leaves it so, and the
  // following MoveUp gives gas, 6, 4 with row 1 selected.
  dialog.MoveDown();
  EXPECT_EQ(dialog.Layer(2).GetThickness(), 6);
  dialog.MoveUp();
  EXPECT_EQ(dialog.Selected(), 1);
  EXPECT_EQ(dialog.Layer(1).GetThickness(), 6);

  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(dialog.CanDelete());
    dialog.Delete();
    // After a deletion the selection returns to the first row while layers remain, whichever row
    // was deleted. It becomes -1 with the last layer, and that turns off every button checked
    // below.
    EXPECT_EQ(dialog.Selected(), dialog.LayerCount() > 0 ? 0 : -1);
  }
  EXPECT_EQ(dialog.LayerCount(), 0);
  EXPECT_FALSE(dialog.CanModify());
  EXPECT_FALSE(dialog.CanDelete());
  EXPECT_FALSE(dialog.CanMoveUp());
  EXPECT_FALSE(dialog.CanMoveDown());
}

// ---- the library browser on the shipped library ----------------------------------------------

class ProfileBrowser : public ShippedKernel {};

TEST_F(ProfileBrowser, ProfileModeOffersTheProfileRootsOnlyAndSketchModeBothLibraryRoots) {
  // Reduces folders to their names, keeping their order, so the comparisons below also fix the
  // order in which folders are offered.
  auto names = [](const std::vector<LibFolder>& folders) {
    std::vector<std::string> out;
    for (const auto& f : folders) out.push_back(f.name);
    return out;
  };
  // The first argument is the mode: 1 chooses a profile, 0 a sketch. It decides the title, the
  // roots and whether there is a clear button.
  CProfileSecectDlg profiles(1, g_pCurrentDwgDatabase.get());
  EXPECT_EQ(profiles.Title(), "型材选择");
  EXPECT_FALSE(profiles.HasClearButton());
  EXPECT_EQ(names(profiles.Roots()), (std::vector<std::string>{"型材目录", "隔热型材"}));
  EXPECT_EQ(names(profiles.Children(1)), (std::vector<std::string>{"明框幕墙立柱", "明框幕墙横梁", "钢立柱"}));
  EXPECT_TRUE(profiles.Children(4).empty());
  CProfileSecectDlg sketches(0, g_pCurrentDwgDatabase.get());
  EXPECT_EQ(sketches.Title(), "示意图选择");
  EXPECT_EQ(names(sketches.Roots()), (std::vector<std::string>{"型材目录", "图形目录"}));
}

TEST_F(ProfileBrowser, OpensAtTheCurrentEntryAndShowsItsSectionValues) {
  CProfileSecectDlg dialog(1, g_pCurrentDwgDatabase.get());
  // The caller sets the current entry before the folder is loaded, because LoadFolder selects the
  // item whose id matches it.
  dialog.m_selection = ProSldSelection("明框立柱 60×100×2.5", 1, 1);
  // The path holds folder ids from the root down to the folder of the entry: root 1, then its
  // subfolder 4.
  EXPECT_EQ(dialog.CurrentPath(), (std::vector<int>{1, 4}));
  dialog.LoadFolder(4);
  EXPECT_EQ(dialog.Items().size(), 10u);
  // Fatal, because the value is cast to an unsigned index next and -1 would become a huge one.
  ASSERT_GE(dialog.SelectedItem(), 0);
  EXPECT_EQ(dialog.Items()[static_cast<std::size_t>(dialog.SelectedItem())].id, 1);
  // 型材参数表 row of entry 1: IZ 151.198 cm⁴, AREA 9.366 cm², centre (30, 59.874) mm.
  EXPECT_NE(dialog.InfoText().find("型材X轴的惯性距:      151.198cm⁴"), std::string::npos) << dialog.InfoText();
  EXPECT_NE(dialog.InfoText().find("型材面积:        9.366cm²"), std::string::npos);
  EXPECT_NE(dialog.InfoText().find("中心: 30.000mm,59.874mm"), std::string::npos);
  EXPECT_FALSE(profilelib::DrawSlide(dialog.Items()[0].sld, 0, 0, 100, 90).Lines().empty())
      << "the shipped slides draw";

  // Another entry of the folder; selecting nothing keeps the text, and OK needs an entry.
  const auto it = std::find_if(dialog.Items().begin(), dialog.Items().end(), [](const LibItem& i) { return i.id == 5; });
  // SelectItem takes a position in Items(), not a library id, so id 5 is first searched for and
  // then converted.
  dialog.SelectItem(static_cast<int>(it - dialog.Items().begin()));
  const std::string shown = dialog.InfoText();
  dialog.SelectItem(-1);
  EXPECT_EQ(dialog.InfoText(), shown);
  EXPECT_FALSE(dialog.CanOK());
  // A refused OK leaves m_selection on entry 1. Selecting items does not touch it; a successful OK
  // does, replacing id, description and kind together.
  EXPECT_FALSE(dialog.OnOK());
  EXPECT_EQ(dialog.m_selection.id, 1);
  dialog.SelectItem(static_cast<int>(it - dialog.Items().begin()));
  ASSERT_TRUE(dialog.OnOK());
  EXPECT_EQ(dialog.m_selection.id, 5);
  EXPECT_EQ(dialog.m_selection.desc, "明框立柱 60×160×3.5");
  EXPECT_EQ(dialog.m_selection.kind, 1);
  EXPECT_EQ(dialog.m_selection.Text(), "明框立柱 60×160×3.5(5)");
}

TEST_F(ProfileBrowser, AMissingEntryOrOneWithoutSectionValues) {
  CProfileSecectDlg dialog(1, g_pCurrentDwgDatabase.get());
  dialog.m_selection = ProSldSelection("旧型材", 9999, 1);
  EXPECT_TRUE(dialog.CurrentPath().empty());
  // A composite's part has a row of its own; a drawing of the sketch folder has none.
  dialog.LoadFolder(7);
  ASSERT_FALSE(dialog.Items().empty());
  // This item is in the list, but without section values the info text is the error message
  // instead of numbers.
  dialog.SelectItem(0);
  EXPECT_EQ(dialog.InfoText(), CProfileSecectDlg::kSectionError);
  dialog.LoadFolder(123456);
  EXPECT_TRUE(dialog.Items().empty()) << "an empty folder";
}

// An entry without a slide has no record, so its section values are not shown even when the
// library holds a row of them; the values of an entry with one are shown with raised exponents.
TEST(SldThumbList, AnEntryWithoutASlideShowsTheSectionError) {
  // The process id in the name keeps test runs at the same time from sharing one file.
  const auto file = std::filesystem::temp_directory_path() / ("sld_thumb_list_" + std::to_string(::getpid()) + ".lib");
  {
    // The inner block ends the life of the list, then of the database it points to, before the
    // file is removed.
    CADOEXDatabase db;
    ASSERT_TRUE(db.Create(file.c_str())) << db.GetLastErrorString();
    ASSERT_TRUE(db.Execute("CREATE TABLE 图库数据表 (IID INTEGER PRIMARY KEY, 名称 TEXT, 目录ID INTEGER, SLD BLOB, "
                           "CANDEL INTEGER, ISDEL INTEGER)"));
    ASSERT_TRUE(db.Execute("CREATE TABLE 型材参数表 (图形ID INTEGER, IZ REAL, IY REAL, WZ1 REAL, WZ2 REAL, WY1 REAL, "
                           "WY2 REAL, SZ REAL, SY REAL, AREA REAL, T REAL, CX REAL, CY REAL)"));
    // Both entries lie in folder 3 and both have a parameter row. What separates them is the SLD
    // column: three bytes for the first, NULL for the second.
    ASSERT_TRUE(db.Execute("INSERT INTO 图库数据表 VALUES (1, 'A 有图', 3, X'414243', 0, 0), (2, 'B 无图', 3, NULL, 0, 0)"));
    ASSERT_TRUE(db.Execute("INSERT INTO 型材参数表 VALUES (1, 151.198, 1, 2, 2, 3, 3, 4, 4, 9.366, 2.5, 30, 59.874), "
                           "(2, 99, 1, 2, 2, 3, 3, 4, 4, 5, 2.5, 0, 0)"));
    CSldThumbList list(&db);
    list.LoadFolder(3);
    ASSERT_EQ(list.Items().size(), 2u);
    const std::string shown = list.ShowSectionInfo(0);
    EXPECT_NE(shown.find("型材X轴的惯性距:      151.198cm⁴"), std::string::npos) << shown;
    EXPECT_NE(shown.find("型材面积:        9.366cm²"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('^'), std::string::npos) << shown;
    EXPECT_EQ(list.ShowSectionInfo(1), CSldThumbList::kSectionError);
  }
  std::filesystem::remove(file);
}

TEST_F(ProfileBrowser, SketchModeClearsTheChoiceAndNamesTheFolderOfADrawing) {
  CProfileSecectDlg dialog(0, g_pCurrentDwgDatabase.get());
  dialog.m_selection = ProSldSelection("立柱简支梁计算简图", 44, 0);
  EXPECT_EQ(dialog.CurrentPath(), (std::vector<int>{2, 7}));
  EXPECT_TRUE(dialog.HasClearButton());
  // Clearing leaves id 0 and the placeholder description 示意图, while the kind stays 0 for sketches.
  dialog.OnClear();
  EXPECT_EQ(dialog.m_selection.Text(), "示意图(0)");
  EXPECT_EQ(dialog.m_selection.kind, 0);
}

TEST(ProfileBrowserLibrary, ARingOfFoldersEndsTheWalkUp) {
  const auto copy = std::filesystem::temp_directory_path() / "ring.lib";
  // The test changes a folder row, so it works on a copy of the shipped library. Overwriting lets
  // it run again when an earlier copy is still there.
  std::filesystem::copy_file(std::string(LUMORA_BIN_DIR) + "/Pylex.lib", copy,
                             std::filesystem::copy_options::overwrite_existing);
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(copy.c_str()));
  // Folder 4 lies under folder 1, so making 4 the parent of 1 closes a ring: 4, 1, 4, 1 and so on.
  ASSERT_TRUE(db.Execute("UPDATE 图库目录表 SET PARENTIID = 4 WHERE IID = 1"));
  CProfileSecectDlg dialog(1, &db);
  dialog.m_selection = ProSldSelection("", 1, 1);
  // Entry 1 is in folder 4, so the walk up enters the ring. Without a stop it would not return;
  // the bound allows only a short path.
  EXPECT_LE(dialog.CurrentPath().size(), 3u);
  db.Close();
  std::filesystem::remove(copy);
}
