// What OK of the model editors writes into the member: only a changed text, and then the member
// publishes it again; the mullion also takes the model's longest continuous run as its length.
#include "ShippedKernel.h"

#include <pylexada/MemberItems.h>
#include <pylexedit/BeamEditor.h>
#include <pylexedit/PoleEditor.h>

#include <calccore/QUNMemberModels.h>
#include <calccore/QUNMembers.h>

using namespace pylex::adaptors;

namespace {

// The generated models of a 3 m transom: b = 0.5 m, end regions of 1.2 m in 3 parts.
QUNWinBeamDivInfo Kind(int kind) { return QUNWinBeamDivInfo(3, kind, 0.5, 1.2, 3); }

class BeamModelApply : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    beam = new QUNBeamInfo(check);
    beam->SetBeamDivInfo(Kind(2));
  }
  QUNBeamInfo* beam = nullptr;
};

TEST_F(BeamModelApply, OkWritesOnlyAChangedModelIntoTheTransom) {
  const std::string generated = Kind(2).GetContext();
  EXPECT_FALSE(CDlg_BeamInfoEdit(generated).ApplyTo(*beam));

  // The same model in another number form is a change: it is written and published again.
  std::string wide = generated;
  wide.replace(wide.find("1 3 0 0 0 0"), 11, "1 3.0 0 0 0 0");
  EXPECT_TRUE(CDlg_BeamInfoEdit(wide).ApplyTo(*beam));
  EXPECT_EQ(beam->GetBeamDivInfo().GetContext(), wide);

  std::string loaded = generated;
  loaded.replace(loaded.find("forcelist\n0 1 1.5 0\n"), 20, "forcelist\n0 1 1.5 0.8\n");
  EXPECT_TRUE(CDlg_BeamInfoEdit(loaded).ApplyTo(*beam));
  EXPECT_FALSE(CDlg_BeamInfoEdit(loaded).ApplyTo(*beam)) << "written once";
  EXPECT_EQ(Value(check, "BEAM_INFOCALTYPE"), "1");

  std::string uniform = generated.substr(0, generated.find("forcetype 1")) + "forcetype 0\n#End of file\n";
  EXPECT_TRUE(CDlg_BeamInfoEdit(uniform).ApplyTo(*beam));
  EXPECT_EQ(Value(check, "BEAM_INFOCALTYPE"), "0");
}

// The item's value opens the editor on the transom's model and glass heights; without a transom,
// on the default model between glass of 1 m.
TEST_F(BeamModelApply, TheItemsValueGivesWhatTheEditorOpensOn) {
  beam->SetDownHeight(1.4);
  beam->SetUpHeight(0.6);
  const CBeamDivInfo value(beam);
  EXPECT_EQ(value.GetDivInfo().GetContext(), Kind(2).GetContext());
  EXPECT_EQ(value.GetDownHeight(), 1.4);
  EXPECT_EQ(value.GetUpHeight(), 0.6);
  const CBeamDivInfo none(nullptr);
  EXPECT_EQ(none.GetDivInfo().GetContext(), QUNWinBeamDivInfo().GetContext());
  EXPECT_EQ(none.GetDownHeight(), 1.0);
  EXPECT_EQ(none.GetUpHeight(), 1.0);
}

class PoleModelApply : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    pole = new QUNPole(check);
  }
  QUNPole* pole = nullptr;
};

TEST_F(PoleModelApply, OkWritesAChangedModelAndItsRunLengthIntoTheMullion) {
  CPoleInfoEditDlg editor(pole->GetPoleDivInfo());
  editor.SetSegments({3000, 4000});
  long upper = 0;
  for (const auto& [id, o] : editor.Canvas().Objects())
    if (o->isKindOf("CXBeamElement") && o->GetFirstPoint().y == 3) upper = id;
  editor.ShowObjectProperties(upper);
  ASSERT_TRUE(editor.SetProperty(CPoleInfoEditDlg::kElementType, "起点轴向滑动杆件"));
  ASSERT_TRUE(editor.SaveModel()) << editor.Message();
  ASSERT_TRUE(editor.ApplyTo(*pole));
  EXPECT_EQ(pole->GetPoleDivInfo().GetContext(), editor.Text());
  EXPECT_EQ(pole->GetCalcLength(), 4) << "the upper element slides at its start: 3 | 4";
  EXPECT_FALSE(editor.ApplyTo(*pole)) << "written once";

  CPoleInfoEditDlg reopened(pole->GetPoleDivInfo());
  ASSERT_TRUE(reopened.LoadModel());
  ASSERT_TRUE(reopened.SaveModel()) << reopened.Message();
  EXPECT_FALSE(reopened.ApplyTo(*pole))
      << "an unedited model composes the same text";
}

}  // namespace
