// The mullion's support model editor without a window: the segment text, the editing rules, the
// longest continuous run, and what OK writes into the mullion.
#include "ShippedKernel.h"

#include <pylexada/PoleModelEditor.h>

#include <calccore/QUNMemberModels.h>
#include <calccore/QUNMembers.h>

using namespace pylex::adaptors;

TEST(SegmentInput, ParsesTheSegmentTextOrNamesItsFault) {
  // A repeat count runs from 1 to 10: 11 gives status 2, while 0 or a missing count gives 1.
  // Groups nest: "((1200)*2+1100)*3" first becomes 1200, 1200, 1100 and is then repeated to nine
  // segments.
  struct Case {
    const char* text;
    int status;
    std::vector<double> segments;  // checked when the status is 0
  } cases[] = {
      {"", 10, {}},
      {"1200", 0, {1200}},
      {"50", 0, {50}},
      {"49", 3, {}},
      {"(1200+40)*2", 3, {}},
      {"1200*1", 0, {1200}},
      {"1200*10", 0, std::vector<double>(10, 1200)},
      {"1200*11", 2, {}},
      {"1200*0", 1, {}},
      {"1200*", 1, {}},
      {"1200* 3", 1, {}},
      {"1200*2*3", 4, {}},
      {"1200+*3", 8, {}},
      {"1200++1100", 7, {}},
      {"(1200+)*2", 7, {}},
      {"()*2", 9, {}},
      {"1200)", 5, {}},
      {"(1200", 6, {}},
      {"(1200)", 6, {}},
      {"1200a", 11, {}},
      {"1,200", 11, {}},
      {"12 00", 0, {1200}},
      {"1200+1100", 0, {1200, 1100}},
      {"0+1200", 0, {1200}},
      {"*3", 1, {}},
      {"0*3", 1, {}},
      {"1200*3", 0, {1200, 1200, 1200}},
      {"(1200+1100)*3", 0, {1200, 1100, 1200, 1100, 1200, 1100}},
      {"((1200)*2+1100)*3", 0, {1200, 1200, 1100, 1200, 1200, 1100, 1200, 1200, 1100}},
  };
  for (const auto& c : cases) {
    // A new vector for each case keeps segments of an earlier text out of the comparison.
    std::vector<double> segments;
    EXPECT_EQ(ParseSegments(c.text, segments), c.status) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(segments, c.segments) << c.text;
    }
  }
  double total = 0;
  EXPECT_EQ(SegmentConfirmation({1200, 1200}, total), "各分段分别为:\n1200,1200,\n总长为: 2400mm。\n确定吗?");
  EXPECT_EQ(total, 2400);
  EXPECT_EQ(SegmentMessages().size(), 12u);
}

class PoleModelEditor : public ShippedKernel {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the mullion is built on its check.
    ShippedKernel::SetUp();
    pole = new QUNPole(check);
  }
  QUNPole* pole = nullptr;
};

TEST_F(PoleModelEditor, SegmentInputOfThreeAndFourMetres) {
  CPoleInfoEditDlg editor(pole->GetPoleDivInfo());
  // Segments are given in millimetres and the model is in metres, so the nodes land at running
  // sums: 0, 3 and 3 + 4 = 7.
  editor.SetSegments({3000, 4000});
  const auto& m = editor.Model();
  ASSERT_EQ(m.nodes.size(), 3u);
  // In a node the second value is the height, the third the hold across and the fourth the hold
  // along the mullion.
  EXPECT_EQ(m.nodes[0], (CXPoleDataIOInfo::Node{0, 0, 1, 1, 0})) << "foot held across and along";
  EXPECT_EQ(m.nodes[1], (CXPoleDataIOInfo::Node{0, 3, 1, 0, 0})) << "held across only";
  EXPECT_EQ(m.nodes[2], (CXPoleDataIOInfo::Node{0, 7, 1, 1, 0})) << "head held across and along";
  ASSERT_EQ(m.elements.size(), 2u);
  // The first two values are indexes into the nodes: the upper element runs from node 1 to node 2,
  // with kind 0.
  EXPECT_EQ(m.elements[1], (CXPoleDataIOInfo::Element{1, 2, 0}));
  EXPECT_EQ(m.forceType, 0);
  EXPECT_TRUE(m.forces.empty());
  EXPECT_EQ(editor.Length(), 7);
}

TEST_F(PoleModelEditor, LongestRunBetweenAxialSlidingJoints) {
  CPoleInfoEditDlg editor(pole->GetPoleDivInfo());
  editor.SetSegments({3000, 4000});
  EXPECT_EQ(editor.CalcLength(), 7) << "no sliding joint: the whole 3 + 4 m";
  // Kind 5 slides along the axis at the element's start and kind 6 at its end. Either one splits
  // the run at that node, and the longest piece counts.
  ASSERT_TRUE(editor.SetElementKind(1, 5));
  EXPECT_EQ(editor.CalcLength(), 4) << "a joint sliding at the start of the upper element: 3 | 4";
  // The upper element is set back first, so that the next result comes from the lower element's
  // joint alone.
  ASSERT_TRUE(editor.SetElementKind(1, 0));
  ASSERT_TRUE(editor.SetElementKind(0, 6));
  EXPECT_EQ(editor.CalcLength(), 4) << "sliding at the end of the lower element: 3 closed, then 4 alone";
}

TEST_F(PoleModelEditor, RulesRefuseAndChangeNothing) {
  CPoleInfoEditDlg editor(pole->GetPoleDivInfo());
  editor.SetSegments({3000, 4000});
  // A middle node must stay strictly between its neighbours at 0 and 7, so both of those heights
  // are refused as well as those beyond them.
  for (double y : {0.0, -1.0, 7.0, 8.0}) EXPECT_FALSE(editor.SetNodeY(1, y)) << y;
  EXPECT_FALSE(editor.SetNodeY(0, 1)) << "the foot does not move";
  EXPECT_FALSE(editor.SetNodeY(2, 6)) << "nor the head";
  EXPECT_FALSE(editor.SetElementKind(0, CPoleInfoEditDlg::kTruss));
  EXPECT_EQ(editor.Message(), "杆件的类型不能选择桁架杆件");
  // The refused calls above must leave the model as SetSegments made it, before the accepted move
  // to 3.5 is tried.
  EXPECT_EQ(editor.Model().nodes[1].y, 3);
  EXPECT_EQ(editor.Model().elements[0].kind, 0);
  EXPECT_TRUE(editor.SetNodeY(1, 3.5));
  EXPECT_EQ(editor.Model().nodes[1].y, 3.5);
  EXPECT_TRUE(editor.SetRestraint(1, CPoleInfoEditDlg::kY, true));
  EXPECT_EQ(editor.Model().nodes[1].fixY, 1);
}

TEST_F(PoleModelEditor, OkWritesAChangedModelAndItsRunLengthIntoTheMullion) {
  CPoleInfoEditDlg editor(pole->GetPoleDivInfo());
  editor.SetSegments({3000, 4000});
  ASSERT_TRUE(editor.SetElementKind(1, 5));
  // ApplyTo stores the composed text and the longest run together: the joint at 3 m splits 7 m
  // into 3 and 4, so the calculation length becomes 4.
  ASSERT_TRUE(editor.ApplyTo(*pole));
  EXPECT_EQ(pole->GetPoleDivInfo().GetContext(), editor.ComposeText());
  EXPECT_EQ(pole->GetCalcLength(), 4);
  EXPECT_FALSE(editor.ApplyTo(*pole)) << "written once";

  // Reading the stored text and composing it again must give the same characters, or opening the
  // editor and pressing OK would count as a change.
  CPoleInfoEditDlg reopened(pole->GetPoleDivInfo());
  EXPECT_EQ(reopened.Model().nodes.size(), 3u);
  EXPECT_FALSE(reopened.ApplyTo(*pole)) << "an unedited model composes the same text";

  QUNPoleDivInfo broken;
  broken.SetContext("no model");
  CPoleInfoEditDlg empty(broken);
  EXPECT_TRUE(empty.Model().nodes.empty()) << "an unreadable text starts an empty model";
}
