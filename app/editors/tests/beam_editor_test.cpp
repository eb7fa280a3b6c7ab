// The transom model editor without its window: each edit, then the model text OK writes,
// compared with the text written by hand.
#include <pylexedit/BeamEditor.h>

#include "EditorTestKit.h"

#include <cmath>

namespace {

// Generated kind 4 (3 m, fixed at x = 0, a node at 1.5 m) with a real vertical load of 0.8 kN at
// 1.5 m in place of the first placeholder, and an inner division line above at 1 m.
const std::string kLoaded =
    "version 16\nsymmetry 1\npoledirect 0\nnodelist\n0 0 0 1 1 1\n1 1.5 0 0 0 0\n2 3 0 0 0 0\n"
    "elementlist\n0 0 1 0\n1 1 2 0\nforcetype 1\nforcelist\n0 1 1.5 0.8\n1 0 1.5 0\nboardlist\n0 1 1 0\n"
    "borderlist\n0 1 0 0\n1 0 0 0\n2 1 3 0\n3 0 3 0\n#End of file\n";

class BeamEditor : public ModelEditorTest<CDlg_BeamInfoEdit> {
 protected:
  void Open(const std::string& text) {
    editor = std::make_unique<CDlg_BeamInfoEdit>(text);
    editor->SetPanelHeights(0.9, 1.5);
    ASSERT_TRUE(editor->LoadModel());
  }
  // The id of the first object of a class whose first point is at (x, y).
  long Id(const char* className, double x, double y = 0) const {
    for (const auto& [id, o] : editor->Canvas().Objects())
      if (o->isA(className) && o->GetFirstPoint().x == x && o->GetFirstPoint().y == y) return id;
    return 0;
  }
};

// Every generated kind reads and writes back byte for byte (placeholder loads included), except
// the kinds pinned at one node only, which OK refuses as mechanisms and so never writes.
TEST_F(BeamEditor, GeneratedKindsRoundTripOrAreRefusedAsMechanisms) {
  for (int kind = 1; kind <= 12; ++kind) {
    const std::string text = GeneratedTransomText(kind);
    Open(text);
    const bool mechanism = kind == 5 || kind == 6 || kind == 11 || kind == 12;
    EXPECT_EQ(editor->SaveModel(), !mechanism) << kind << " " << editor->Message();
    if (mechanism)
      EXPECT_NE(editor->Message().find("几何可变"), std::string::npos) << kind;
    else
      EXPECT_EQ(editor->Text(), text) << kind;
  }
  CDlg_BeamInfoEdit unreadable("version 16\nrubbish\n");
  EXPECT_FALSE(unreadable.LoadModel());
  EXPECT_TRUE(unreadable.Canvas().Objects().empty());
  EXPECT_FALSE(unreadable.SaveModel());
  EXPECT_EQ(unreadable.Message(), "计算模型中没有杆件，不能计算");
}

TEST_F(BeamEditor, PropertyItemsOfEachObject) {
  Open(kLoaded);
  const auto names = [&](long id) { return Items(id); };
  EXPECT_EQ(names(Id("CPoleSupport", 0)), "几何信息/位置(m)=0(ro);支座信息/X方向=固定;支座信息/Y方向=固定;支座信息/转动方向=固定;");
  EXPECT_EQ(names(Id("CPoleSupport", 1.5)), "几何信息/位置(m)=1.5;支座信息/X方向=自由;支座信息/Y方向=自由;支座信息/转动方向=自由;");
  EXPECT_EQ(names(Id("CTransomLoad", 1.5)), "几何信息/X坐标(m)=1.5;几何信息/大小(kN)=0.8;几何信息/方向=竖向;");
  EXPECT_EQ(names(Id("CGOuterBoardLine", 0, 1.5)), "几何信息/X坐标(m)=0;几何信息/长度=1.500m(ro);");
  EXPECT_EQ(names(Id("CGBoardLine", 1, 1.5)), "几何信息/X坐标(m)=1;几何信息/长度=1.500m(ro);");
}

// Each edit of the property list: accepted edits and the text OK writes, or the refusal and the
// text unchanged.
TEST_F(BeamEditor, PropertyEditsAndTheirChecks) {
  struct Case {
    const char* object;
    double x, y;
    int item;
    const char* value;
    const char* from;  // the part of kLoaded the edit changes ("" when refused)
    const char* to;
  };
  using E = CDlg_BeamInfoEdit;
  const Case cases[] = {
      {"CPoleSupport", 1.5, 0, E::kSupportY, "2", "1 1.5 0 0 0 0", "1 2 0 0 0 0"},
      {"CPoleSupport", 1.5, 0, E::kSupportY, "3", "", ""},  // onto the far end
      {"CPoleSupport", 3, 0, E::kSupportY, "2", "", ""},    // an end support stays
      {"CPoleSupport", 1.5, 0, E::kFixY, "固定", "1 1.5 0 0 0 0", "1 1.5 0 0 1 0"},
      {"CGOuterBoardLine", 0, 1.5, E::kOuterLineY, "-0.5", "0 1 0 0\n1 0 0 0", "0 1 -0.5 0\n1 0 -0.5 0"},  // with its mirror
      {"CGOuterBoardLine", 0, 1.5, E::kOuterLineY, "0.5", "", ""},
      {"CGOuterBoardLine", 3, 1.5, E::kOuterLineY, "3.2", "2 1 3 0\n3 0 3 0", "2 1 3.2 0\n3 0 3.2 0"},
      {"CGBoardLine", 1, 1.5, E::kBoardLineY, "2.4", "0 1 1 0\n", "0 1 2.4 0\n"},
      {"CGBoardLine", 1, 1.5, E::kBoardLineY, "3", "", ""},
      {"CXBeamElement", 1.5, 0, E::kElementType, "桁架杆件", "", ""},
      {"CXBeamElement", 1.5, 0, E::kElementType, "终点铰杆件", "1 1 2 0\n", "1 1 2 2\n"},
      {"CXBeamElement", 1.5, 0, E::kLoadFactor, "1.2", "1 1 2 0\n", "1 1 2 0 1.2\n"},
      {"CTransomLoad", 1.5, 0, E::kLoadY, "3", "0 1 1.5 0.8", "0 1 3 0.8"},  // at the far end
      {"CTransomLoad", 1.5, 0, E::kLoadY, "3.01", "", ""},
      {"CTransomLoad", 1.5, 0, E::kLoadValue, "0", "", ""},
      {"CTransomLoad", 1.5, 0, E::kLoadValue, "-0.3", "0 1 1.5 0.8", "0 1 1.5 -0.3"},  // lifting
      {"CTransomLoad", 1.5, 0, E::kLoadValue, "abc", "", ""},
      {"CTransomLoad", 1.5, 0, E::kLoadDirection, "水平（垂直于幕墙面）", "0 1 1.5 0.8", "0 0 1.5 0.8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + " at " + std::to_string(c.x));
    Open(kLoaded);
    const long id = Id(c.object, c.x, c.y);
    ASSERT_NE(id, 0);
    ExpectEdit(kLoaded, id, c.item, c.value, c.from, c.to);
  }
}

// "均布" keeps the supports and elements only (its text has no lists); "集中力" builds the standard
// figure of outermost lines at both ends on both sides again.
TEST_F(BeamEditor, LoadTypeSwitch) {
  Open(kLoaded);
  editor->SetLoadType(CDlg_BeamInfoEdit::kUniform);
  const std::string nodes =
      "version 16\nsymmetry 1\npoledirect 0\nnodelist\n0 0 0 1 1 1\n1 1.5 0 0 0 0\n2 3 0 0 0 0\n"
      "elementlist\n0 0 1 0\n1 1 2 0\n";
  EXPECT_EQ(Saved(), nodes + "forcetype 0\n#End of file\n");
  EXPECT_FALSE(editor->CanAddLoad());
  editor->BeginAddLoad();
  EXPECT_EQ(editor->Canvas().CurrentTool(), CDrawWndBase::kPick);
  editor->SetLoadType(CDlg_BeamInfoEdit::kConcentrated);
  EXPECT_EQ(Saved(), nodes + "forcetype 1\nforcelist\nboardlist\nborderlist\n0 1 0 0\n1 0 0 0\n2 1 3 0\n3 0 3 0\n#End of file\n");
  int edges = 0, axes = 0;
  for (const auto& [id, o] : editor->Canvas().Objects()) edges += o->isA("CGVOuterBoardLine"), axes += o->isA("CGVCenterPoleLine");
  EXPECT_EQ(edges, 2);
  EXPECT_EQ(axes, 2);
}

TEST_F(BeamEditor, DeleteRules) {
  Open(kLoaded);
  CDrawWndBaseH& canvas = editor->Canvas();
  canvas.SetClientSize(800, 400);
  canvas.ZoomToRect({-1, -1}, {7, 3});  // 100 pixels per metre, centre (3, 1) at (400, 200)
  const auto pick = [&](double x, double y) {
    const int px = static_cast<int>(std::lround(400 + (x - 3) * 100)), py = static_cast<int>(std::lround(200 - (y - 1) * 100));
    canvas.LeftDown(px, py);
    canvas.LeftUp(px, py);
  };
  struct Case { double x, y; bool deletable; };
  const Case cases[] = {{0, 0, false}, {3, 0, false}, {1, -0.6, false}, {1.5, 0.2, true}, {1, 1.2, true}, {1.5, 0, true}};
  for (const Case& c : cases) {
    pick(c.x, c.y);
    EXPECT_EQ(editor->CanDeletePicked(), c.deletable) << c.x << "," << c.y << " picked " << canvas.PickedId();
  }
  // The inner support goes and its elements join; the load and the line went before it.
  pick(1.5, 0.2);
  editor->DeletePicked();
  pick(1, 1.2);
  editor->DeletePicked();
  pick(1.5, 0);
  editor->DeletePicked();
  EXPECT_EQ(Saved(),
            "version 16\nsymmetry 1\npoledirect 0\nnodelist\n0 0 0 1 1 1\n1 3 0 0 0 0\nelementlist\n0 0 1 0\n"
            "forcetype 1\nforcelist\n0 0 1.5 0\nboardlist\nborderlist\n0 1 0 0\n1 0 0 0\n2 1 3 0\n3 0 3 0\n#End of file\n");
}

}  // namespace
