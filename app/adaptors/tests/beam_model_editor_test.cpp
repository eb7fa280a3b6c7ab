// The transom's model editor without a window: the shipped model kinds read and compose back
// unchanged, the editing rules at their bounds, the load types the model can store, and what OK
// writes into the transom.
#include "ShippedKernel.h"

#include <pylexada/BeamModelEditor.h>

#include <calccore/QUNMemberModels.h>
#include <calccore/QUNMembers.h>

#include <functional>

using namespace pylex::adaptors;

namespace {

using Mark = CXPoleDataIOInfo::Mark;
using Element = CXPoleDataIOInfo::Element;

// The generated models of a 3 m transom: b = 0.5 m, end regions of 1.2 m in 3 parts.
QUNWinBeamDivInfo Kind(int kind) { return QUNWinBeamDivInfo(3, kind, 0.5, 1.2, 3); }

// Reading a model and composing it again must give back the text character for character, since
// ApplyTo tells a changed model from an untouched one by that text. A change to number formatting
// or to the order of rows shows up here first.
TEST(BeamModelEditor, EveryShippedKindReadsAndComposesItsOwnText) {
  for (int kind = 0; kind <= 12; ++kind) {
    const QUNWinBeamDivInfo model = Kind(kind);
    CDlg_BeamInfoEdit editor(model);
    const auto& m = editor.Model();
    EXPECT_EQ(editor.ComposeText(), model.GetContext()) << "kind " << kind;
    EXPECT_EQ(editor.Length(), 3) << kind;
    EXPECT_GE(m.elements.size(), 1u) << kind;
    // Even kinds carry the force list: vertical and horizontal placeholders at mid-span and the
    // outermost lines at both ends on both sides.
    const bool loads = kind > 0 && kind % 2 == 0;
    EXPECT_EQ(editor.GetLoadType(), loads ? 1 : 0) << kind;
    if (loads) {
      // A Mark holds flag, position and value: flag 1 is vertical and 0 horizontal. Here 1.5 is
      // half of the 3 m length, and the value 0 marks a placeholder.
      EXPECT_EQ(m.forces, (std::vector<Mark>{{1, 1.5, 0}, {0, 1.5, 0}})) << kind;
      EXPECT_EQ(m.borders.size(), 4u) << kind;
    }
  }
}

// OK refuses what the beam calculation cannot take, with its reason: the generated kinds pinned
// at one node only (5, 6, 11, 12) are mechanisms; the others can be calculated.
TEST(BeamModelEditor, OkNamesTheModelsTheCalculationCannotTake) {
  for (int kind = 0; kind <= 12; ++kind) {
    CDlg_BeamInfoEdit editor(Kind(kind));
    const bool mechanism = kind == 5 || kind == 6 || kind == 11 || kind == 12;
    // The reason must appear for the four mechanisms and for no other kind, so a check that is too
    // strict fails as well as one that is too lax.
    EXPECT_EQ(editor.Check().find("几何可变") != std::string::npos, mechanism) << "kind " << kind << ": " << editor.Check();
    EXPECT_EQ(editor.Check().empty(), !mechanism) << "kind " << kind;
  }
  // The simply supported beam has to pass first. Otherwise the reason found after the restraint is
  // freed would prove nothing about that edit.
  CDlg_BeamInfoEdit simple(QUNWinBeamDivInfo(3, 0, 0, 0, 1));
  ASSERT_TRUE(simple.Check().empty()) << simple.Check();
  // Freeing the far end across leaves a member pinned at one node.
  ASSERT_TRUE(simple.SetRestraint(1, CMemberModelEditor::kY, false));
  // SetRestraint accepted the edit although it makes the model a mechanism. The stability rule
  // lives in Check, so a user may pass through such a state while editing.
  EXPECT_NE(simple.Check().find("几何可变"), std::string::npos) << simple.Check();
}

TEST(BeamModelEditor, RulesAtTheirBounds) {
  CDlg_BeamInfoEdit editor(Kind(4));  // nodes at 0, 0.5 and 3, loads and lines
  ASSERT_EQ(editor.Model().nodes.size(), 3u);
  // All cases run from top to bottom on the one editor, so each starts from what the accepted ones
  // before it left. The three cases that move the inner line, for instance, need the one that adds
  // it. Reordering rows can change both the results and the final values checked below.
  struct Case {
    const char* what;
    std::function<bool()> edit;
    bool ok;
  } cases[] = {
      {"end support", [&] { return editor.SetNodePosition(0, 0.1); }, false},
      {"other end", [&] { return editor.SetNodePosition(2, 2.9); }, false},
      {"onto the first end", [&] { return editor.SetNodePosition(1, 0); }, false},
      {"onto the far end", [&] { return editor.SetNodePosition(1, 3); }, false},
      {"between", [&] { return editor.SetNodePosition(1, 2.999); }, true},
      {"truss", [&] { return editor.SetElementKind(0, CDlg_BeamInfoEdit::kTruss); }, false},
      {"sliding at the end: not computed", [&] { return editor.SetElementKind(0, 6); }, false},
      {"vertical sliding", [&] { return editor.SetElementKind(0, 8); }, false},
      {"splice at the start", [&] { return editor.SetElementKind(1, 5); }, true},
      {"load at 0", [&] { return editor.SetLoadPosition(0, 0); }, true},
      {"load at L", [&] { return editor.SetLoadPosition(0, 3); }, true},
      {"load beyond L", [&] { return editor.SetLoadPosition(0, 3.001); }, false},
      {"load before 0", [&] { return editor.SetLoadPosition(0, -0.001); }, false},
      {"load of 0", [&] { return editor.SetLoadValue(0, 0); }, false},
      {"upward load", [&] { return editor.SetLoadValue(0, -0.5); }, true},
      {"left line at -10", [&] { return editor.SetBorderPosition(0, -10); }, true},
      {"left line beyond -10", [&] { return editor.SetBorderPosition(1, -10.01); }, false},
      {"left line into the span", [&] { return editor.SetBorderPosition(1, 0.1); }, false},
      {"right line at L + 10", [&] { return editor.SetBorderPosition(2, 13); }, true},
      {"right line into the span", [&] { return editor.SetBorderPosition(3, 2.9); }, false},
      {"inner line", [&] { return editor.AddBoard(CDlg_BeamInfoEdit::kAbove); }, true},
      {"inner line on the end", [&] { return editor.SetBoardPosition(0, 3); }, false},
      {"inner line at 0", [&] { return editor.SetBoardPosition(0, 0); }, false},
      {"inner line inside", [&] { return editor.SetBoardPosition(0, 0.9); }, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.edit(), c.ok) << c.what;
  const auto& m = editor.Model();
  // The values from here on show that a refused edit leaves the model as it was. The inner node
  // keeps 2.999, its only accepted position.
  EXPECT_EQ(m.nodes[1].x, 2.999);
  EXPECT_EQ(m.elements[0].kind, 0);
  EXPECT_EQ(m.elements[1].kind, 5);
  // The load went to 0, then to 3, and the two positions outside the span were refused, so 3
  // remains. The value 0 was refused before -0.5 was taken.
  EXPECT_EQ(m.forces[0], (Mark{1, 3, -0.5}));
  EXPECT_EQ(m.borders[0].position, -10);
  EXPECT_EQ(m.borders[1].position, 0);
  EXPECT_EQ(m.borders[2].position, 13);
  EXPECT_EQ(m.boards, (std::vector<Mark>{{1, 0.9, 0}}));
  EXPECT_EQ(editor.Message(), "") << "the transom editor names no reason";
  // Only kinds the editor accepts are offered: sliding at the start is listed, while truss,
  // sliding at the end and vertical sliding, refused above, are absent.
  EXPECT_EQ(editor.ElementChoices(), (std::vector<std::string>{"普通杆件", "起点铰杆件", "终点铰杆件", "两端铰杆件",
                                                                "起点轴向滑动杆件"}));
}

TEST(BeamModelEditor, UniformLoadingHoldsNoLoadsOrLines) {
  CDlg_BeamInfoEdit editor(Kind(2));
  // The load gets a real value first, so the switch to uniform loading is seen to drop more than
  // an empty placeholder.
  ASSERT_TRUE(editor.SetLoadValue(0, 2));
  ASSERT_TRUE(editor.SetLoadType(CDlg_BeamInfoEdit::kUniform));
  // The reference is taken once and read again after later edits, so Model() has to return the
  // editor's live state and not a copy.
  const auto& m = editor.Model();
  EXPECT_TRUE(m.forces.empty() && m.borders.empty() && m.boards.empty());
  EXPECT_EQ(m.nodes.size(), 2u) << "supports and elements stay";
  EXPECT_FALSE(editor.AddLoad()) << "the model cannot hold a load";
  EXPECT_FALSE(editor.AddBoard(CDlg_BeamInfoEdit::kBelow));
  EXPECT_FALSE(editor.SetLoadType(2)) << "the model stores no other load type";
  // Kinds 1 and 2 differ in their loads only. Once those are gone, the composed text must equal
  // the shipped text of kind 1.
  EXPECT_EQ(editor.ComposeText(), Kind(1).GetContext()) << "the cantilever of the same kind without loads";

  ASSERT_TRUE(editor.SetLoadType(CDlg_BeamInfoEdit::kConcentrated));
  // Going back to concentrated loading creates the four outermost lines anew, a pair at 0 and a
  // pair at 3. The load of 2 dropped earlier does not return: after AddLoad below, the list holds
  // the new load alone.
  EXPECT_EQ(m.borders, (std::vector<Mark>{{1, 0, 0}, {0, 0, 0}, {1, 3, 0}, {0, 3, 0}}));
  ASSERT_TRUE(editor.AddLoad());
  EXPECT_EQ(m.forces, (std::vector<Mark>{{1, 1.5, 1}})) << "1 kN vertical at mid-span";
  ASSERT_TRUE(editor.SetLoadDirection(0, CDlg_BeamInfoEdit::kHorizontal));
  EXPECT_EQ(m.forces[0].flag, 0);
  ASSERT_TRUE(editor.DeleteLoad(0));
  EXPECT_TRUE(m.forces.empty());
}

TEST(BeamModelEditor, SupportsSplitAndJoinElementsKeepingTheirEnds) {
  CDlg_BeamInfoEdit editor(QUNWinBeamDivInfo(3, 0, 0, 0, 1));  // simply supported
  // Kind 3 hinges both ends. It gives the split something to share out between the two new
  // elements.
  ASSERT_TRUE(editor.SetElementKind(0, 3));
  // 0 and 3 already carry the end supports, and -1 lies outside the beam.
  for (double x : {0.0, 3.0, -1.0}) EXPECT_FALSE(editor.AddSupport(x)) << x;
  ASSERT_TRUE(editor.AddSupport(1.2));
  const auto& m = editor.Model();
  // A new node is appended, not sorted in by position: index 1 remains the far end at 3 m, and the
  // support at 1.2 m becomes index 2.
  ASSERT_EQ(m.nodes.size(), 3u);
  EXPECT_EQ(m.nodes[2], (CXPoleDataIOInfo::Node{1.2, 0, 0, 1, 0})) << "held across";
  // An Element is start node, end node and kind. Kind 3 splits into 1, hinged at the start, and 2,
  // hinged at the end, so the new joint at node 2 is continuous.
  EXPECT_EQ(m.elements, (std::vector<Element>{{0, 2, 1}, {2, 1, 2}})) << "hinges stay at the old ends";
  EXPECT_FALSE(editor.AddSupport(1.2)) << "already a node there";
  EXPECT_FALSE(editor.CanDeleteSupport(0));
  EXPECT_FALSE(editor.DeleteSupport(1)) << "an end support stays";
  ASSERT_TRUE(editor.DeleteSupport(2));
  // Joining reverses the split: the start hinge of the first element and the end hinge of the
  // second combine to kind 3 again.
  EXPECT_EQ(m.elements, (std::vector<Element>{{0, 1, 3}}));
  EXPECT_EQ(m.nodes.size(), 2u);

  // Joining renumbers the nodes after the removed one.
  ASSERT_TRUE(editor.AddSupport(1));
  ASSERT_TRUE(editor.AddSupport(2));  // node 3, splitting element {2, 1}
  // Before this the nodes stand at 0, 3, 1 and 2 m. Removing index 2 moves the node at 2 m from
  // index 3 down to 2, and the elements must follow; an element still naming node 3 would point
  // past the list.
  ASSERT_TRUE(editor.DeleteSupport(2));
  EXPECT_EQ(m.nodes.size(), 3u);
  EXPECT_EQ(m.nodes[2].x, 2);
  EXPECT_EQ(m.elements, (std::vector<Element>{{0, 2, 1}, {2, 1, 2}}));
}

class BeamModelApply : public ShippedKernel {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the beam is built on the check it provides.
    ShippedKernel::SetUp();
    beam = new QUNBeamInfo(check);
    beam->SetBeamDivInfo(Kind(2));
  }
  QUNBeamInfo* beam = nullptr;
};

TEST_F(BeamModelApply, OkWritesOnlyAChangedModelIntoTheTransom) {
  CDlg_BeamInfoEdit unchanged(beam->GetBeamDivInfo());
  EXPECT_FALSE(unchanged.ApplyTo(*beam));

  // The same model in another number form is a change: it is written and published again.
  QUNWinBeamDivInfo wide = Kind(2);
  std::string text = wide.GetContext();
  // The replaced row is 11 characters long. If the shipped text no longer contained it, find would
  // return npos and replace would throw, so the test cannot pass by comparing two equal texts.
  text.replace(text.find("1 3 0 0 0 0"), 11, "1 3.0 0 0 0 0");
  wide.SetContext(text);
  beam->SetBeamDivInfo(wide);
  CDlg_BeamInfoEdit reformatted(beam->GetBeamDivInfo());
  // The comparison is between texts, not numbers: 3.0 and 3 are the same length, yet the stored
  // text differs from the composed one.
  EXPECT_TRUE(reformatted.ApplyTo(*beam));
  // Writing back brings the text to the shipped number form.
  EXPECT_EQ(beam->GetBeamDivInfo().GetContext(), Kind(2).GetContext());

  CDlg_BeamInfoEdit editor(beam->GetBeamDivInfo());
  ASSERT_TRUE(editor.SetLoadValue(0, 0.8));
  ASSERT_TRUE(editor.SetLoadType(CDlg_BeamInfoEdit::kConcentrated));  // already: nothing changes
  ASSERT_TRUE(editor.ApplyTo(*beam));
  // Each row is index, flag, position and value. The vertical load at 1.5 m now has 0.8, and the
  // horizontal placeholder keeps its 0.
  EXPECT_NE(beam->GetBeamDivInfo().GetContext().find("forcelist\n0 1 1.5 0.8\n1 0 1.5 0\n"), std::string::npos);
  EXPECT_FALSE(editor.ApplyTo(*beam)) << "written once";

  CDlg_BeamInfoEdit uniform(beam->GetBeamDivInfo());
  ASSERT_TRUE(uniform.SetLoadType(CDlg_BeamInfoEdit::kUniform));
  ASSERT_TRUE(uniform.ApplyTo(*beam));
  // The load type must also reach the published variable, not just the model text held by the
  // beam.
  EXPECT_EQ(Value(check, "BEAM_INFOCALTYPE"), "0");

  // An unreadable text opens as an empty model, which is no model to write back.
  QUNWinBeamDivInfo broken;
  broken.SetContext("no model");
  beam->SetBeamDivInfo(broken);
  CDlg_BeamInfoEdit empty(beam->GetBeamDivInfo());
  EXPECT_TRUE(empty.Model().nodes.empty());
  // 0.5 would be a valid place on a 3 m beam, but an empty model has no element to split.
  EXPECT_FALSE(empty.AddSupport(0.5));
  EXPECT_FALSE(empty.ApplyTo(*beam));
  // The text that could not be read stays in the beam as it was, so opening the editor and
  // pressing OK does not destroy it.
  EXPECT_EQ(beam->GetBeamDivInfo().GetContext(), "no model");
}

}  // namespace
