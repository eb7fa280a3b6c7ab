// The property pane's editable lists as the engineer uses them, in the grid on a virtual display:
// over the shipped example projects and a fresh check point with every calculation item on, an
// entry picked from any editable list of any adaptor, or typed out, is what its object stores (a
// number as the number, a name as the name), never the entry's position in the list. A province
// picked in the grid fills the city list and the site data as the same edit does in the model.
#include "../../../shell/tests/ShellTestKit.h"
#include "../PaneWalk.h"
#include "../../../desktop/tests/gui/ExpectDialog.h"

#include <calccore/QUNGlass.h>  // before X11's macros

#include <pylexexamples/ExampleProject.h>
#include <pylex/ProjectDocument.h>
#include <pylexada/Adaptors.h>
#include <pylexada/KernelAdaptors.h>
#include <testsupport/WxTestEnvironment.h>
#include <uiframe/PropGrid.h>

#include <calccore/QUNBoltLink.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <cutplan/OptimDoc.h>

#include <wx/msgdlg.h>
#include <wx/odcombo.h>
#include <wx/testing.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstdlib>

#include <wx/uiaction.h>  // after the kernel's headers: X11 defines macros

using namespace pylex::adaptors;
using lumora::testing::WaitIdle;
using lumora::testing::WaitPosted;

namespace {

const fs::path kBin = LUMORA_BIN_DIR;

// The items whose editor is a list that also takes typed text.
bool IsEditableList(const CQUNPProp& item) {
  return !item.GetOptions().empty() && item.IsAllowEdit() && item.IsEnabled() && !item.HasButton() &&
         (item.GetKind() == CQUNPProp::kChoice || item.GetKind() == CQUNPProp::kNumber);
}

// The same value, a number written either way counting as the same number.
bool SameValue(const CQUNPProp& item, const std::string& shown, const std::string& wanted) {
  if (item.GetKind() != CQUNPProp::kNumber) return shown == wanted;
  char* end = nullptr;
  const double w = std::strtod(wanted.c_str(), &end);
  return end != wanted.c_str() && std::strtod(shown.c_str(), nullptr) == w;
}

class PaneLists : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAdaptors();
    frame = new wxFrame(nullptr, wxID_ANY, "pane", wxDefaultPosition, wxSize(600, 900));
    grid = new CQUNPPropGrid(frame, list);
    // A refused entry is a failure of the test, not a message box waiting for a click.
    grid->SetValidationFailureBehavior(wxPG_VFB_MARK_CELL);
    ASSERT_TRUE(lumora::testing::ShowAndWait(frame));
  }
  void TearDown() override {
    lumora::testing::DestroyAndWait(frame);
    list.RemoveAll();
    list.ClearAdapDataMap();
  }

  void Show(CbObject* o) {
    ShowInPane(list, o);
    WaitPosted();
  }

  CQUNPProp* Find(std::uintptr_t data, const std::string& name) {
    for (CQUNPProp* item : list.GetDisplayItems())
      if (item->GetData() == data && item->GetName() == name) return item;
    return nullptr;
  }

  // The row's list editor, open.
  wxOwnerDrawnComboBox* OpenEditor(CQUNPProp& item) {
    wxPGProperty* row = grid->RowOf(&item);
    if (!row || !grid->SelectProperty(row, true)) return nullptr;
    WaitPosted();
    return dynamic_cast<wxOwnerDrawnComboBox*>(grid->GetEditorControl());
  }

  // Picks entry k of the item's list in its editor, or types the entry's text, and commits.
  bool Enter(CQUNPProp& item, int k, bool typed) {
    wxOwnerDrawnComboBox* box = OpenEditor(item);
    if (!box || k >= static_cast<int>(box->GetCount())) return false;
    if (typed) box->SetValue(wxString::FromUTF8(item.GetOptions()[static_cast<std::size_t>(k)]));
    else box->SetSelection(k);
    grid->EditorsValueWasModified();  // as the editor's own text and selection events mark it
    const bool taken = grid->CommitChangesFromEditor();
    WaitPosted();
    return taken;
  }

  // Every editable list of every object of the project: an entry other than the first and other
  // than the shown value, picked and then typed, is what the object shows when filled again.
  void Walk(QUNWallContext& project, const std::string& where) {
    for (CbObject* o : PaneObjects(project)) Show(o);
    for (CbObject* o : PaneObjects(project)) {
      Show(o);
      if (!list.GetCurrentInfoAdaptor()) continue;
      std::vector<std::pair<std::uintptr_t, std::string>> lists;
      for (CQUNPProp* item : list.GetDisplayItems())
        if (IsEditableList(*item)) lists.emplace_back(item->GetData(), item->GetName());
      for (const auto& [data, name] : lists)
        for (const bool typed : {false, true}) {
          Show(o);
          CQUNPProp* item = Find(data, name);
          if (!item || !IsEditableList(*item)) continue;
          const auto& options = item->GetOptions();
          int k = static_cast<int>(options.size()) - 1;
          while (k > 0 && SameValue(*item, item->GetValueText(), options[static_cast<std::size_t>(k)])) --k;
          if (k <= 0) continue;
          const std::string wanted = options[static_cast<std::size_t>(k)];
          SCOPED_TRACE(where + " " + o->IsA()->GetClassName() + " " + name + (typed ? " typed " : " picked ") + wanted);
          const std::string before = item->GetValueText();
          Enter(*item, k, typed);
          ++edits;
          Show(o);
          CQUNPProp* after = Find(data, name);
          ASSERT_NE(after, nullptr);
          // An entry the object's rules refuse (a bolt wider than its hole) is refused in the model too.
          if (after->GetValueText() == before) {
            EXPECT_FALSE(list.EditValue(*after, wanted)) << "refused in the grid only";
            continue;
          }
          EXPECT_TRUE(SameValue(*after, after->GetValueText(), wanted)) << "stored " << after->GetValueText();
        }
    }
  }

  pylex::examples::KernelSession kernel{kBin};
  QUNWPropListEx list;
  wxFrame* frame = nullptr;
  CQUNPPropGrid* grid = nullptr;
  int edits = 0;
};

TEST_F(PaneLists, AnEntryPickedOrTypedIsTheValueStored) {
  for (const auto& [name, project] : ShippedExamples(kBin)) {
    Walk(*project, name);
    list.RemoveAll();
    list.ClearAdapDataMap();
    WaitPosted();
  }
  auto project = std::make_unique<QUNWallContext>("新工程");
  auto* s = new QUNWallStruct(project.get(), "新结构");
  s->SetWallType("明框幕墙");
  auto* c = new QUNWallCheck(s, "新计算点");
  Show(c);
  for (CQUNPProp* item : list.GetDisplayItems()) {
    if (item->GetData() > CWCheckPointAdaptor::kFirstItem) {
      EXPECT_TRUE(list.EditValue(*item, "计算"));
    }
  }
  Walk(*project, "新计算点");
  // The glass thicknesses, interlayers, province and city lists among them.
  EXPECT_GT(edits, 40);
}

// Picking 上海 in the grid stores the name and loads its cities and its site data, exactly as
// the same edit made in the model does, and the grid offers those cities.
TEST_F(PaneLists, AProvincePickedInTheGridLoadsItsCitiesAndSiteData) {
  QUNWallContext byModel("工程");
  list.GetInfoAdaptor(&byModel);
  list.FillCWInfo(1);
  ASSERT_TRUE(list.EditValue(*list.FindItemByName("省直辖市"), "上海"));
  const std::vector<std::string> cities = list.FindItemByName("城市")->GetOptions();
  ASSERT_FALSE(cities.empty());

  QUNWallContext project("工程");
  Show(&project);
  CQUNPProp* province = list.FindItemByName("省直辖市");
  ASSERT_NE(province, nullptr);
  const auto& options = province->GetOptions();
  const auto at = std::find(options.begin(), options.end(), "上海");
  ASSERT_NE(at, options.end());
  ASSERT_TRUE(Enter(*province, static_cast<int>(at - options.begin()), false));
  EXPECT_EQ(project.GetProvince(), "上海");
  EXPECT_EQ(project.GetCity(), byModel.GetCity());
  EXPECT_EQ(project.GetCity(), cities.front());
  EXPECT_EQ(list.FindItemByName("城市")->GetOptions(), cities);
  EXPECT_EQ(project.GetBaseWindPressure(), byModel.GetBaseWindPressure());
  EXPECT_EQ(project.GetSnowPressure(), byModel.GetSnowPressure());
  EXPECT_EQ(project.GetTemperatureDiff(), byModel.GetTemperatureDiff());
  EXPECT_EQ(project.GetClimateDistribution(), byModel.GetClimateDistribution());
  EXPECT_NE(byModel.GetBaseWindPressure(), QUNWallContext("默认").GetBaseWindPressure())
      << "the city's own wind pressure, not the default";
  // The grid's city list is the province's at once (it kept 北京市 until the project was reopened).
  wxOwnerDrawnComboBox* box = OpenEditor(*list.FindItemByName("城市"));
  ASSERT_NE(box, nullptr);
  std::vector<std::string> offered;
  for (unsigned i = 0; i < box->GetCount(); ++i) offered.emplace_back(box->GetString(i).utf8_str());
  EXPECT_EQ(offered, cities);
  EXPECT_EQ(std::string(box->GetValue().utf8_str()), cities.front());
  grid->ClearSelection();
}


// The book calculates what the grid stored: a thickness of 8 picked for the outer pane is the
// pane's t_1 in the deflection and stress lines (picking it once stored its position, 4 mm).
TEST_F(PaneLists, AThicknessPickedInTheGridIsTheOneTheBookCalculates) {
  auto project = std::make_unique<QUNWallContext>("工程");
  auto* glass = NewFramedWallGlass(*project);
  ASSERT_NE(glass, nullptr);
  Show(glass);
  CQUNPProp* thickness = list.FindItemByName("外层厚度(mm)");
  ASSERT_NE(thickness, nullptr);
  const auto& options = thickness->GetOptions();
  const auto at = std::find_if(options.begin(), options.end(), [](const std::string& o) { return std::strtod(o.c_str(), nullptr) == 8; });
  ASSERT_NE(at, options.end());
  ASSERT_NE(at, options.begin() + 8) << "the entry's position would read as the thickness";
  ASSERT_TRUE(Enter(*thickness, static_cast<int>(at - options.begin()), false));
  ASSERT_EQ(glass->GetThicknessOfOuter(), 8);
  const std::string book = BookOf(*glass);
  EXPECT_NE(book.find("×8^4)"), std::string::npos) << book.substr(0, 3000);
  EXPECT_NE(book.find("/8^2"), std::string::npos) << book.substr(0, 3000);
}

// Return and Tab take what was typed into a list's editor, as they do in a text item.
TEST_F(PaneLists, ReturnAndTabCommitAListEdit) {
  auto project = std::make_unique<QUNWallContext>("工程");
  auto* glass = NewFramedWallGlass(*project);
  ASSERT_NE(glass, nullptr);
  frame->Raise();
  for (const auto& [key, typed] : {std::pair{WXK_RETURN, 10.0}, std::pair{WXK_TAB, 12.0}}) {
    SCOPED_TRACE(key == WXK_TAB ? "Tab" : "Return");
    Show(glass);
    CQUNPProp* thickness = list.FindItemByName("外层厚度(mm)");
    ASSERT_NE(thickness, nullptr);
    wxOwnerDrawnComboBox* box = OpenEditor(*thickness);
    ASSERT_NE(box, nullptr);
    box->SetFocus();
    box->SelectAll();
    // The keys go where the server has put the focus.
    ASSERT_TRUE(lumora::testing::WaitFor([box] {
      wxWindow* focus = wxWindow::FindFocus();
      return focus && (focus == box || box->IsDescendant(focus));
    }));
    wxUIActionSimulator keys;
    keys.Text(CQUNPProp::FormatDouble(typed).c_str());
    ASSERT_TRUE(WaitIdle());
    keys.Char(key);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(glass->GetThicknessOfOuter(), typed);
  }
}

// A value the pane refuses says why in the grid's message, which said only "你输入了无效值。按 ESC 取消
// 编辑。": a Φ16 through-bolt typed into a plate with 9 mm holes.
TEST_F(PaneLists, ARefusedValueSaysWhyInTheGrid) {
  auto project = std::make_unique<QUNWallContext>("工程");
  auto* s = new QUNWallStruct(project.get(), "结构");
  s->SetWallType("明框幕墙");
  auto* c = new QUNWallCheck(s, "点");
  auto* plate = QUNBoltAnchorNMV::Cast(c->GetTheObject(QUNBoltAnchorNMV::Desc(), ""));
  ASSERT_NE(plate, nullptr);
  ASSERT_EQ(plate->GetD0(), 9);
  Show(plate);
  grid->SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_SHOW_MESSAGEBOX);
  CQUNPProp* d = list.FindItemByName("锚栓直径");
  ASSERT_NE(d, nullptr);
  const auto& options = d->GetOptions();
  const auto at = std::find(options.begin(), options.end(), "16");
  ASSERT_NE(at, options.end());
  std::string shown;
  wxTEST_DIALOG(Enter(*d, static_cast<int>(at - options.begin()), true),
                ExpectDialog<wxMessageDialog>([&](wxMessageDialog* box) {
                  shown = std::string(box->GetMessage().utf8_str());
                  return wxID_OK;
                }));
  EXPECT_EQ(shown, "锚栓直径 16 mm 大于锚栓孔径 9 mm，锚栓放不进孔内。按 ESC 取消编辑。");
  EXPECT_EQ(plate->GetD(), 8);
  grid->ClearSelection();
}

}  // namespace
