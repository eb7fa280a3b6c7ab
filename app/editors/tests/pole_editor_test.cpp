// The mullion model editor without its window: each edit, then the model text OK writes,
// compared with the text written by hand.
#include <pylexedit/PoleEditor.h>

#include "EditorTestKit.h"

#include <string>

namespace {

const std::string kHead = "version 16\nsymmetry 1\npoledirect 1\nnodelist\n";
// A 4 m mullion held across at both ends and along at its head, a node at 1.5 m, a horizontal
// load of 1.5 kN at 2 m and a load factor of 1.25 on the upper element.
const std::string kLoaded = kHead +
                            "0 0 0 1 0 0\n1 0 4 1 1 0\n2 0 1.5 1 0 0\nelementlist\n0 0 2 0\n1 2 1 0 1.25\n"
                            "forcetype 0\nloadlist\n0 1 1 2 1.5\n#End of file\n";

class PoleEditor : public ModelEditorTest<CPoleInfoEditDlg> {
 protected:
  void Open(const std::string& text) {
    editor = std::make_unique<CPoleInfoEditDlg>(text);
    editor->SetPanelWidths(1.2, 1.0);
    ASSERT_TRUE(editor->LoadModel());
  }
  // The id of the first object of a class whose first point is at height y.
  long Id(const char* className, double y) const {
    for (const auto& [id, o] : editor->Canvas().Objects())
      if (o->isKindOf(className) && o->GetFirstPoint().y == y) return id;
    return 0;
  }
};

TEST_F(PoleEditor, LoadsAndLoadFactorsReadBackUnchanged) {
  Open(kLoaded);
  const CGeForce* load = CGeForce::Cast(editor->Canvas().Find(Id("CGeForce", 2)));
  ASSERT_NE(load, nullptr) << "the load sits at its point of application";
  EXPECT_EQ(load->GetValue(), 1.5);
  EXPECT_EQ(Saved(), kLoaded);
  EXPECT_DOUBLE_EQ(editor->CalcLength(), 4);
}

TEST_F(PoleEditor, PropertyItemsOfEachObject) {
  Open(kLoaded);
  const auto names = [&](long id) { return Items(id); };
  EXPECT_EQ(names(Id("CPoleSupport", 1.5)), "几何信息/位置(m)=1.5;支座信息/X方向=固定;支座信息/Y方向=自由;支座信息/转动方向=自由;");
  EXPECT_EQ(names(Id("CPoleSupport", 4)), "几何信息/位置(m)=4(ro);支座信息/X方向=固定;支座信息/Y方向=固定;支座信息/转动方向=自由;");
  EXPECT_EQ(names(Id("CXBeamElement", 1.5)),
            "基本信息/杆件类型=普通杆件;基本信息/荷载因子=1.25;几何信息/起点坐标=0.000,1.500(ro);"
            "几何信息/终点坐标=0.000,4.000(ro);几何信息/长度=2.500m(ro);");
  EXPECT_EQ(names(Id("CGeForce", 2)), "几何信息/Y坐标(m)=2;几何信息/大小(kN)=1.5;几何信息/方向=整体X方向;");
  EXPECT_EQ(names(0), "");
  EXPECT_EQ(editor->Current(), 0);
}

// Each edit of the property list on the loaded model: accepted edits and the text OK writes, or
// the refusal and the text unchanged.
TEST_F(PoleEditor, PropertyEditsAndTheirChecks) {
  struct Case {
    const char* object;
    double y;
    int item;
    const char* value;
    const char* from;  // the part of kLoaded the edit changes ("" when refused)
    const char* to;
  };
  using E = CPoleInfoEditDlg;
  const Case cases[] = {
      {"CPoleSupport", 1.5, E::kSupportY, "2.5", "2 0 1.5 1 0 0", "2 0 2.5 1 0 0"},
      {"CPoleSupport", 1.5, E::kSupportY, "4", "", ""},      // onto the head
      {"CPoleSupport", 1.5, E::kSupportY, "0", "", ""},      // onto the foot
      {"CPoleSupport", 1.5, E::kSupportY, "-1", "", ""},     // off the member
      {"CPoleSupport", 4, E::kSupportY, "3", "", ""},        // the head stays
      {"CPoleSupport", 1.5, E::kFixY, "固定", "2 0 1.5 1 0 0", "2 0 1.5 1 1 0"},
      {"CPoleSupport", 1.5, E::kFixRotation, "固定", "2 0 1.5 1 0 0", "2 0 1.5 1 0 1"},
      {"CXBeamElement", 0, E::kElementType, "起点铰杆件", "0 0 2 0\n", "0 0 2 1\n"},
      {"CXBeamElement", 0, E::kElementType, "桁架杆件", "", ""},
      {"CXBeamElement", 0, E::kLoadFactor, "0.8", "0 0 2 0\n", "0 0 2 0 0.8\n"},
      {"CXBeamElement", 1.5, E::kLoadFactor, "1", "1 2 1 0 1.25", "1 2 1 0"},
      {"CXBeamElement", 0, E::kLoadFactor, "-1", "", ""},
      {"CXBeamElement", 0, E::kLoadFactor, "abc", "", ""},
      {"CGeForce", 2, E::kLoadY, "3.5", "0 1 1 2 1.5", "0 1 1 3.5 1.5"},
      {"CGeForce", 2, E::kLoadY, "4.5", "", ""},
      {"CGeForce", 2, E::kLoadValue, "-2", "0 1 1 2 1.5", "0 1 1 2 -2"},
      {"CGeForce", 2, E::kLoadValue, "0", "", ""},
      {"CGeForce", 2, E::kLoadDirection, "局部Y方向", "0 1 1 2 1.5", "0 1 4 2 1.5"},
      {"CGeForce", 2, E::kLoadFactor, "2", "", ""},          // not an item of a load
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    Open(kLoaded);
    ExpectEdit(kLoaded, Id(c.object, c.y), c.item, c.value, c.from, c.to);
  }
}

// The concentrated switch builds the panel figure with the outermost lines at the member ends;
// the uniform one removes it, loads and all else staying.
TEST_F(PoleEditor, LoadTypeSwitchBuildsAndRemovesThePanelFigure) {
  Open(kLoaded);
  editor->SetConcentrated();
  const std::string concentrated = kHead +
                                   "0 0 0 1 0 0\n1 0 4 1 1 0\n2 0 1.5 1 0 0\nelementlist\n0 0 2 0\n1 2 1 0 1.25\n"
                                   "forcetype 1\nforcelist\nboardlist\nborderlist\n0 1 0 0\n1 0 0 0\n2 1 4 0\n3 0 4 0\n"
                                   "loadlist\n0 1 1 2 1.5\n#End of file\n";
  EXPECT_EQ(Saved(), concentrated);
  EXPECT_NE(editor->Canvas().GetPanelSpan(true), nullptr);
  // The top outermost line may rise to L + 10, not below L; the bottom one stays in [−10, 0].
  editor->ShowObjectProperties(Id("CGOuterBoardLine", 4));
  EXPECT_FALSE(editor->SetProperty(CPoleInfoEditDlg::kOuterLineY, "3.9"));
  EXPECT_TRUE(editor->SetProperty(CPoleInfoEditDlg::kOuterLineY, "4.2")) << editor->Message();
  // Symmetric: the right line at 4 follows.
  std::string raised = concentrated;
  raised.replace(raised.find("2 1 4 0\n3 0 4 0"), 15, "2 1 4.2 0\n3 0 4.2 0");
  EXPECT_EQ(Saved(), raised);
  editor->ShowObjectProperties(Id("CGOuterBoardLine", 0));
  EXPECT_FALSE(editor->SetProperty(CPoleInfoEditDlg::kOuterLineY, "0.1"));
  editor->SetUniform();
  EXPECT_EQ(Saved(), kLoaded);
}

// Segments of 3 and 4 m: nodes at 0, 3 and 7, foot and head held across and along, the middle
// across only; loads and panel objects gone. The longest continuous run: 7, or 4 when the upper
// element slides at its start.
TEST_F(PoleEditor, SegmentInputRebuildsTheModel) {
  Open(kLoaded);
  editor->SetConcentrated();
  editor->SetSegments({3000, 4000});
  EXPECT_EQ(Saved(), kHead + "0 0 0 1 1 0\n1 0 3 1 0 0\n2 0 7 1 1 0\nelementlist\n0 0 1 0\n1 1 2 0\nforcetype 0\n#End of file\n");
  EXPECT_DOUBLE_EQ(editor->Length(), 7);
  EXPECT_DOUBLE_EQ(editor->CalcLength(), 7);
  editor->ShowObjectProperties(Id("CXBeamElement", 3));
  ASSERT_TRUE(editor->SetProperty(CPoleInfoEditDlg::kElementType, "起点轴向滑动杆件"));
  Saved();
  EXPECT_DOUBLE_EQ(editor->CalcLength(), 4);
}

// Models the beam calculation cannot take are refused on OK with the reason, and nothing is written.
TEST_F(PoleEditor, OkRefusesModelsTheCalculationCannotTake) {
  struct Case {
    std::string text;
    int item;             // an edit on the first element (0: none)
    const char* value;
    const char* reason;
  };
  const std::string two = kHead + "0 0 0 1 0 0\n1 0 4 1 1 0\n";
  const Case cases[] = {
      {two + "elementlist\nforcetype 0\n#End of file\n", 0, "", "没有杆件"},
      {kLoaded, CPoleInfoEditDlg::kElementType, "终点垂直滑动杆件", "不能参与连续梁计算"},
      {kLoaded, CPoleInfoEditDlg::kElementType, "终点轴向滑动杆件", "不能参与连续梁计算"},
      {kHead + "0 0 0 0 1 0\n1 0 4 0 1 0\nelementlist\n0 0 1 0\nforcetype 0\n#End of file\n", 0, "", "几何可变"},
      {two + "2 0 4 1 0 0\nelementlist\n0 0 2 0\n1 2 1 0\nforcetype 0\n#End of file\n", 0, "", "同一点"},
      {kHead + "0 0 0 1 1 0\n1 0.5 2 1 0 0\n2 0 4 1 1 0\nelementlist\n0 0 1 0\n1 1 2 0\nforcetype 0\n#End of file\n", 0, "",
       "不在立柱上"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    Open(c.text);
    if (c.item) {
      long element = 0;
      for (const auto& [id, o] : editor->Canvas().Objects())
        if (CXBeamElement::Cast(o.get()) && !element) element = id;
      editor->ShowObjectProperties(element);
      ASSERT_TRUE(editor->SetProperty(c.item, c.value));
    }
    EXPECT_FALSE(editor->SaveModel());
    EXPECT_NE(editor->Message().find(c.reason), std::string::npos) << editor->Message();
    EXPECT_EQ(editor->Text(), c.text) << "nothing is written";
  }
  // A text the reader rejects leaves the canvas empty; the segment input can still build a model.
  CPoleInfoEditDlg broken("version 15\n");
  EXPECT_FALSE(broken.LoadModel());
  EXPECT_TRUE(broken.Canvas().Objects().empty());
  EXPECT_FALSE(broken.SaveModel());
  broken.SetSegments({3600});
  EXPECT_TRUE(broken.SaveModel()) << broken.Message();
}

// The delete button: inner nodes, inner panel lines, application lines and loads only.
TEST_F(PoleEditor, DeleteAppliesToInnerNodesLinesAndLoads) {
  Open(kLoaded);
  auto& canvas = editor->Canvas();
  // 100 pixels per metre, x = 0 at pixel 200, y = 0 at pixel 450.
  const auto pick = [&](long id) {
    CGePoint p = canvas.Find(id)->GetFirstPoint();
    // A load is picked on its arrow's shaft.
    if (const auto* f = CGeForce::Cast(canvas.Find(id)))
      p = {p.x + f->GetArrowVector().x / 2, p.y + f->GetArrowVector().y / 2};
    const int px = static_cast<int>(200 + p.x * 100), py = static_cast<int>(450 - p.y * 100);
    canvas.LeftDown(px, py);
    canvas.LeftUp(px, py);
    return canvas.PickedId() == id;
  };
  canvas.SetClientSize(400, 500);
  canvas.ZoomToRect({-2, -0.5}, {2, 4.5});
  ASSERT_TRUE(pick(Id("CPoleSupport", 4)));
  EXPECT_FALSE(editor->CanDeletePicked());
  ASSERT_TRUE(pick(Id("CGeForce", 2)));
  EXPECT_TRUE(editor->CanDeletePicked());
  editor->DeletePicked();
  ASSERT_TRUE(pick(Id("CPoleSupport", 1.5)));
  EXPECT_TRUE(editor->CanDeletePicked());
  editor->DeletePicked();
  EXPECT_EQ(Saved(), kHead + "0 0 0 1 0 0\n1 0 4 1 1 0\nelementlist\n0 0 1 0\nforcetype 0\n#End of file\n");
}

}  // namespace
