// What OK of the model editors writes into the member: only a changed text, and then the member
// publishes it again; the mullion also takes the model's longest continuous run as its length.
#include "ShippedKernel.h"

#include <pylexada/BeamModelApply.h>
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
    beam = new QUNBeamInfo(check);
    beam->SetBeamDivInfo(Kind(2));
  }
  QUNBeamInfo* beam = nullptr;
};

TEST_F(BeamModelApply, OkWritesOnlyAChangedModelIntoTheTransom) {
  const std::string generated = Kind(2).GetContext();
  EXPECT_FALSE(ApplyBeamModel(*beam, generated));

  // The same model in another number form is a change: it is written and published again.
  std::string wide = generated;
  wide.replace(wide.find("1 3 0 0 0 0"), 11, "1 3.0 0 0 0 0");
  EXPECT_TRUE(ApplyBeamModel(*beam, wide));
  EXPECT_EQ(beam->GetBeamDivInfo().GetContext(), wide);

  std::string loaded = generated;
  loaded.replace(loaded.find("forcelist\n0 1 1.5 0\n"), 20, "forcelist\n0 1 1.5 0.8\n");
  EXPECT_TRUE(ApplyBeamModel(*beam, loaded));
  EXPECT_FALSE(ApplyBeamModel(*beam, loaded)) << "written once";
  EXPECT_EQ(Value(check, "BEAM_INFOCALTYPE"), "1");

  std::string uniform = generated.substr(0, generated.find("forcetype 1")) + "forcetype 0\n#End of file\n";
  EXPECT_TRUE(ApplyBeamModel(*beam, uniform));
  EXPECT_EQ(Value(check, "BEAM_INFOCALTYPE"), "0");
}

class PoleModelApply : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    pole = new QUNPole(check);
  }
  QUNPole* pole = nullptr;
};

TEST_F(PoleModelApply, OkWritesAChangedModelAndItsRunLengthIntoTheMullion) {
  CPoleInfoEditDlg editor(pole->GetPoleDivInfo().GetContext());
  editor.SetSegments({3000, 4000});
  long upper = 0;
  for (const auto& [id, o] : editor.Canvas().Objects())
    if (o->isKindOf("CXBeamElement") && o->GetFirstPoint().y == 3) upper = id;
  editor.ShowObjectProperties(upper);
  ASSERT_TRUE(editor.SetProperty(CPoleInfoEditDlg::kElementType, "起点轴向滑动杆件"));
  ASSERT_TRUE(editor.SaveModel()) << editor.Message();
  ASSERT_TRUE(ApplyPoleModel(*pole, editor.Text(), editor.CalcLength()));
  EXPECT_EQ(pole->GetPoleDivInfo().GetContext(), editor.Text());
  EXPECT_EQ(pole->GetCalcLength(), 4) << "the upper element slides at its start: 3 | 4";
  EXPECT_FALSE(ApplyPoleModel(*pole, editor.Text(), editor.CalcLength())) << "written once";

  CPoleInfoEditDlg reopened(pole->GetPoleDivInfo().GetContext());
  ASSERT_TRUE(reopened.LoadModel());
  ASSERT_TRUE(reopened.SaveModel()) << reopened.Message();
  EXPECT_FALSE(ApplyPoleModel(*pole, reopened.Text(), reopened.CalcLength()))
      << "an unedited model composes the same text";
}

}  // namespace
