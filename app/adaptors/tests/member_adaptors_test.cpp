// The mullion and transom adaptors on the shipped templates: the items of each mode, the
// validation tables, and edits that solve the member before its verdicts and the report are
// shown again.
#include "AdaptorTestKit.h"
#include "ScriptedDialogs.h"
#include "ShippedKernel.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNMembers.h>
#include <pylexada/MemberItems.h>

#include <tuple>

using namespace pylex::adaptors;

namespace {

class PoleAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    // The mullion of the worked example: 3.6 m between 1.2 m panels, wk = 1.5 kN/m², 6063-T5,
    // Iz = 400 cm⁴, W = 60 cm³, A = 12 cm², t = 3 mm.
    pole = new QUNPole(check);
    pole->SetCalcLength(3.6);
    pole->SetLeftWidth(1.2);
    pole->SetRightWidth(1.2);
    pole->SetWk(1.5);
    pole->SetImportantCoef(1.0);  // the load object's, which this check point lacks
    QUNProfileBase* p = pole->GetProfileBase();
    p->SetProfileDesc("立柱 A");
    p->SetArea(12);
    p->SetIz(400);
    p->SetWz1(60);
    p->SetWz2(60);
    p->SetSs(35);
    p->SetThickness(3);
    pole->SetSecMaterial("铝-6063-T5");
    project->SetModified(false);
  }
  static std::string Joined(const std::vector<std::string>& v) {
    std::string all;
    for (const auto& s : v) all += s;
    return all;
  }
  QUNPole* pole = nullptr;
  RecordingList list;
};

TEST_F(PoleAdaptor, FormulaModeItems) {
  ASSERT_NE(list.Show(pole), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "立柱信息");
  // The check point's schema is limited: no wind load or importance coefficient of its own.
  ASSERT_TRUE(structure->GetQUNSchemaBase() && structure->GetQUNSchemaBase()->IsLimited());
  EXPECT_EQ(list.FindItemByData(553), nullptr);
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"物理特性", "立柱安装固定方式", "立柱计算模型方式",
                                                     "立柱型材最小截面特性", "立柱型材特性", "立柱截面组合类型设置",
                                                     "立柱强度设计"}));
  EXPECT_EQ(list.Labels("立柱计算模型方式"), (std::vector<std::string>{"计算模型", "是否单跨"}));
  EXPECT_EQ(list.Labels("立柱型材最小截面特性"), (std::vector<std::string>{"最小X轴惯性矩", "最小X轴抵抗矩"}));
  // In the units their descriptions name, as the book calculates them (I = 400 cm⁴ = 4e6 mm⁴,
  // W = 60 cm³; they showed 4e+06 for cm^4), to two decimals.
  EXPECT_EQ(list.FindItemByName("最小X轴惯性矩")->GetValueText(), "400.00");
  EXPECT_EQ(list.FindItemByName("最小X轴抵抗矩")->GetValueText(), "60.00");
  EXPECT_EQ(list.Item(434).GetOptions(), (std::vector<std::string>{"单一截面"}));
  EXPECT_EQ(list.Item(160).GetNumber(), 3.6);
  EXPECT_EQ(list.Value(169), "立柱 A(0)");
  EXPECT_FALSE(list.Item(181).IsEnabled()) << "verdicts are read-only";
  EXPECT_EQ(list.Value(181), "满足");
  // Hanging: no stability verdict.
  EXPECT_EQ(list.Labels("立柱强度设计"), (std::vector<std::string>{"承载力要求", "刚度要求", "剪切强度要求"}));
  ASSERT_EQ(list.refreshes.size(), 1u);
  EXPECT_NE(Joined(list.refreshes[0]).find("立柱强度满足要求"), std::string::npos);
}

// A 4.2 m span by hand: qw = 1.4 x 1.5 x 1.2 = 2.52 kN/m and, at the project's α_max = 0.16,
// qE = 0.5 x 1.3 x 5.0 x 0.16 x 0.5 x 1.2 = 0.312 kN/m: q = 2.832 kN/m, M = 2.832 x 4.2²/8 =
// 6.245 kN·m, σ ≥ M/(γW) = 6.245e6/(1.05 x 60e3) = 99.1 N/mm² > f = 85.5 N/mm²: the strength fails.
TEST_F(PoleAdaptor, EditingTheSpanSolvesThenShowsTheNewVerdict) {
  list.Show(pole);
  ASSERT_TRUE(list.Edit(160, "4.2"));
  EXPECT_EQ(pole->GetCalcLength(), 4.2);
  EXPECT_EQ(list.Value(181), "不满足");
  EXPECT_EQ(list.Value(183), "不满足");
  ASSERT_EQ(list.refreshes.size(), 2u);
  const std::string report = Joined(list.refreshes[1]);
  EXPECT_NE(report.find("2.832×4.200^2/8 = 6.245 kN·m"), std::string::npos) << report;
  EXPECT_NE(report.find("立柱强度不满足要求"), std::string::npos);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.Item(459).GetOptions(), std::vector<std::string>{pole->GetSupports()[0]});
}

TEST_F(PoleAdaptor, ValidationTable) {
  list.Show(pole);
  struct Case {
    std::uintptr_t id;
    std::string text;
    bool ok;
  } cases[] = {{160, "0", false},  {160, "0.5", true}, {161, "0", true},   {161, "-0.1", false}, {162, "0", true},
               {170, "0", false},  {178, "0.5", true}, {166, "-1", false},
               {570, "0", false},  {570, "3.6", true}};
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.ok) << c.id << " " << c.text;
  EXPECT_EQ(pole->GetHighOfStandLayer(), 3.6);
}

// Where the members take their own loads (独立计算条目) their importance coefficient is theirs:
// γ0·S ≤ R with γ0 not below 1.0 (JGJ 102-2003 5.1.6), as the load object takes it.
TEST_F(PoleAdaptor, AnImportanceCoefficientBelowOneIsRefused) {
  QUNWallCheck* alone = StandAloneCheck();
  auto* own = new QUNPole(alone);
  auto* transom = new QUNBeamInfo(alone);
  for (QUNInfoBase* member : {static_cast<QUNInfoBase*>(own), static_cast<QUNInfoBase*>(transom)}) {
    list.Show(member);
    EXPECT_FALSE(list.Edit(554, "0.9"));
    EXPECT_TRUE(list.Edit(554, "1.1"));
  }
  EXPECT_EQ(own->GetImportantCoef(), 1.1);
  EXPECT_EQ(transom->GetImportantCoef(), 1.1);
}

TEST_F(PoleAdaptor, FixingAndModeAddAndRemoveItemsOnce) {
  list.Show(pole);
  ASSERT_TRUE(list.Edit(167, "座立式"));
  ASSERT_TRUE(list.Edit(167, "座立式"));
  EXPECT_EQ(list.Labels("立柱强度设计"),
            (std::vector<std::string>{"承载力要求", "稳定性要求", "刚度要求", "剪切强度要求"}));
  ASSERT_TRUE(list.Edit(168, "有限元模式"));
  EXPECT_EQ(list.Labels("立柱计算模型方式"),
            (std::vector<std::string>{"计算模型", "立柱模型信息", "图形绘制尺寸(mm)", "是否验算弱轴"}));
  EXPECT_EQ(list.Value(205), "立柱计算模型信息");
  EXPECT_FALSE(list.Edit(458, "79.9"));
  EXPECT_TRUE(list.Edit(458, "80"));
  EXPECT_TRUE(list.Labels("立柱型材最小截面特性").empty());
  EXPECT_EQ(list.Item(434).GetOptions(), (std::vector<std::string>{"单一截面", "叠合截面"}));
  ASSERT_TRUE(list.Edit(434, "叠合截面"));
  // In finite elements the model says whether the book checks stability; the pane shows its
  // stability verdicts exactly then.
  std::vector<std::string> fe{"承载力要求", "刚度要求", "剪切强度要求", "叠合截面承载力", "叠合截面剪力", "叠合截面刚度"};
  if (pole->HasStabilityStep()) {
    fe.insert(fe.begin() + 1, "稳定性要求");
    fe.push_back("叠合截面稳定性");
  }
  EXPECT_EQ(list.Labels("立柱强度设计"), fe);
  ASSERT_TRUE(list.Edit(168, "公式模式"));
  EXPECT_EQ(list.Labels("立柱计算模型方式"), (std::vector<std::string>{"计算模型", "是否单跨"}));
  EXPECT_EQ(list.Labels("立柱强度设计"),
            (std::vector<std::string>{"承载力要求", "稳定性要求", "刚度要求", "剪切强度要求"}));
  ASSERT_TRUE(list.Edit(167, "吊挂式"));
  EXPECT_EQ(list.Labels("立柱强度设计"), (std::vector<std::string>{"承载力要求", "刚度要求", "剪切强度要求"}));
}

// After each edit the list is what a fill of the mullion as it now is shows: every item in its
// place, with its value and options.
TEST_F(PoleAdaptor, AfterEveryEditTheListIsWhatAFillShows) {
  structure->SetMaterialVertical("钢-Q235");
  list.Show(pole);
  const std::pair<std::uintptr_t, const char*> edits[] = {
      {163, "石材"},     {167, "座立式"},   {571, "否"},       {168, "有限元模式"}, {458, "150"},
      {555, "是"},       {434, "叠合截面"}, {435, "钢-Q235"},  {167, "吊挂式"},     {160, "3.9"},
      {434, "单一截面"}, {434, "叠合截面"}, {168, "公式模式"}, {570, "3.0"},        {167, "座立式"}};
  for (const auto& [id, text] : edits) {
    ASSERT_TRUE(list.Edit(id, text)) << id << " " << text;
    RecordingList fresh;
    fresh.Show(pole);
    EXPECT_EQ(list.Shown(), fresh.Shown()) << "after " << id << " = " << text;
  }
}

// A new length (or mode, or model) may change the supports: both support choices take the first
// again, in the mullion as in the pane, so the book checks the support the pane shows.
TEST_F(PoleAdaptor, ANewLengthTakesTheFirstSupportForBothChecks) {
  list.Show(pole);
  ASSERT_TRUE(list.Edit(168, "有限元模式"));
  const std::vector<std::string> supports = list.Item(459).GetOptions();
  ASSERT_GT(supports.size(), 1u) << "the largest reaction and the model's supports";
  // The connection's support is chosen; the other choice is read by no check and says so.
  ASSERT_TRUE(list.Edit(556, supports.back()));
  EXPECT_EQ(pole->GetLinkRID(), supports.back());
  EXPECT_FALSE(list.Item(459).IsAllowEdit());
  EXPECT_NE(list.Item(459).GetDescription().find("不参与计算"), std::string::npos);
  pole->SetReactionID(supports.back());
  ASSERT_TRUE(list.Edit(160, "3.9"));
  for (std::uintptr_t id : {459, 556}) EXPECT_EQ(list.Value(id), pole->GetSupports()[0]) << id;
  EXPECT_EQ(pole->GetReactionID(), pole->GetSupports()[0]);
  EXPECT_EQ(pole->GetLinkRID(), pole->GetSupports()[0]);
}

TEST_F(PoleAdaptor, PanelMaterialSetsItsWeight) {
  list.Show(pole);
  ASSERT_TRUE(list.Edit(163, "石材"));
  EXPECT_EQ(pole->GetLeftMaterial(), "石材");
  EXPECT_EQ(pole->GetLeftMaterialWeight(), 1.1);
  EXPECT_EQ(list.Item(165).GetNumber(), 1.1);
}

TEST_F(PoleAdaptor, SecondSectionOnlyInFiniteElementModeWithASuperposedSection) {
  pole->SetHighOfStandLayer(3.6);
  pole->SetSecType(1);  // stored, but formula mode shows no second section
  list.Show(pole);
  EXPECT_EQ(list.Labels("立柱截面组合类型设置"), std::vector<std::string>{"组合类型"});
  EXPECT_EQ(list.Value(434), "叠合截面");
  EXPECT_EQ(list.FindItemByData(448), nullptr);

  pole->SetCalcMode(1);
  pole->SetSecType(1);
  list.Show(pole);
  const std::vector<std::string> second{"组合类型",   "组合材料",   "组合型材名称", "X轴惯性矩",  "Y轴惯性矩",
                                        "X轴抵抗矩1", "X轴抵抗矩2", "Y轴抵抗矩1",   "Y轴抵抗矩2", "X面积矩",
                                        "Y面积矩",    "面积",       "型材壁厚",     "型材翻转",   "组合截面示意图"};
  EXPECT_EQ(list.Labels("立柱截面组合类型设置"), second);
  QUNProfileBase* compound = pole->GetCompoundProfileBase();
  ASSERT_NE(compound, nullptr);
  EXPECT_EQ(compound->GetLength(), 3.6) << "the storey height";
  EXPECT_EQ(list.Value(436), compound->GetProfileDesc() + "(0)");
  EXPECT_EQ(list.Item(436).GetDescription(), "确定立柱组合型材名称,使用按钮选择型材");
  EXPECT_EQ(list.Item(437).GetDescription(), "立柱组合截面的绕X轴的惯性矩(cm^4)");
  EXPECT_EQ(list.Value(435), "铝-6063-T5");
  EXPECT_FALSE(list.Item(435).GetOptions().empty());
  ASSERT_NE(pole->GetDrawing1(), nullptr);
  EXPECT_EQ(list.Value(450), pole->GetDrawing1()->GetDrawDesc() + "(" + std::to_string(pole->GetDrawing1()->GetID()) + ")");
  EXPECT_TRUE(list.Item(436).HasButton());
  EXPECT_FALSE(list.Item(436).IsAllowEdit());
  EXPECT_EQ(list.Labels("立柱强度设计"), (std::vector<std::string>{"承载力要求", "刚度要求", "剪切强度要求",
                                                                   "叠合截面承载力", "叠合截面剪力", "叠合截面刚度"}));

  struct Case {
    std::uintptr_t id;
    std::string text;
    bool ok;
  } cases[] = {{437, "0", false}, {437, "0.001", true}, {453, "-1", false}, {445, "0", false},
               {444, "2.5", true}};
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.ok) << c.id << " " << c.text;
  EXPECT_EQ(compound->GetIz(), 0.001);
  EXPECT_EQ(compound->GetArea(), 2.5);
  const std::string steel = list.Item(435).GetOptions().back();  // the steel grades follow the aluminium ones
  ASSERT_TRUE(list.Edit(435, steel));
  EXPECT_EQ(pole->GetSecMaterial(), steel);

  ASSERT_TRUE(list.Edit(434, "单一截面"));
  EXPECT_EQ(list.Labels("立柱截面组合类型设置"), std::vector<std::string>{"组合类型"});
  EXPECT_EQ(list.FindItemByData(448), nullptr);
  for (int round = 0; round < 2; ++round) {  // the same choice again adds nothing
    ASSERT_TRUE(list.Edit(434, "叠合截面"));
    EXPECT_EQ(list.Labels("立柱截面组合类型设置"), second);
  }
  ASSERT_TRUE(list.Edit(167, "座立式"));
  EXPECT_EQ(list.Labels("立柱强度设计").back() == "叠合截面稳定性", pole->HasStabilityStep());
  // Leaving finite elements takes the second section and all superposed verdicts out.
  ASSERT_TRUE(list.Edit(168, "公式模式"));
  EXPECT_EQ(list.Labels("立柱截面组合类型设置"), std::vector<std::string>{"组合类型"});
  EXPECT_EQ(list.Labels("立柱强度设计"),
            (std::vector<std::string>{"承载力要求", "稳定性要求", "刚度要求", "剪切强度要求"}));
  EXPECT_EQ(list.Item(434).GetOptions(), std::vector<std::string>{"单一截面"});
}

// The 4.2 m span fails with W = 60 cm³ (88.2 N/mm² > 85.5). Profile 7 of the shipped library,
// 明框立柱 65×200×4.0, has Iz = 1145.26 cm⁴ and Wz = min(105.15, 106.95) = 105.15 cm³:
// σ = 5.557e6 / (1.05 x 105.15e3) = 50.3 N/mm² ≤ 85.5 N/mm², so the strength passes.
TEST_F(PoleAdaptor, ProfileFromTheLibraryReachesTheKernelAndTheVerdict) {
  ScriptedDialogs dialogs;
  list.Show(pole);
  ASSERT_TRUE(list.Edit(160, "4.2"));
  ASSERT_EQ(list.Value(181), "不满足");
  EXPECT_TRUE(list.Item(169).HasButton());
  EXPECT_FALSE(list.Edit(169, "typed")) << "chosen in the library only";

  ProSldSelection opened;
  dialogs->proSld = LibraryPick{7, "明框立柱 65×200×4.0", &opened};
  const std::size_t before = list.refreshes.size();
  Press(list.Item(169));
  EXPECT_EQ(opened.kind, 1);
  EXPECT_EQ(opened.desc, "立柱 A");
  QUNProfileBase* p = pole->GetProfileBase();
  EXPECT_EQ(p->GetProID(), 7);
  EXPECT_EQ(p->GetProfileDesc(), "明框立柱 65×200×4.0") << "the library's name";
  EXPECT_EQ(p->GetLength(), pole->GetCalcLength());
  EXPECT_EQ(list.Value(169), "明框立柱 65×200×4.0(7)");
  EXPECT_NEAR(list.Item(170).GetNumber(), 1145.26, 0.01);
  EXPECT_NEAR(list.Item(172).GetNumber(), 105.15, 0.01);
  EXPECT_EQ(list.Item(178).GetNumber(), 4);
  EXPECT_EQ(list.Value(181), "满足");
  EXPECT_EQ(list.refreshes.size(), before + 1);

  // The same entry again, a cancelled browser and no browser at all change nothing.
  project->SetModified(false);
  Press(list.Item(169));
  dialogs->proSld = Cancel;
  Press(list.Item(169));
  dialogs->proSld = nullptr;
  Press(list.Item(169));
  EXPECT_EQ(list.refreshes.size(), before + 1);
  EXPECT_FALSE(project->GetModified());
  EXPECT_EQ(list.Value(169), "明框立柱 65×200×4.0(7)");

  // An entry the library cannot give keeps the section, says so, and the item shows it again.
  std::string shown;
  Hooks().showError = [&](const std::string& text) { shown = text; };
  dialogs->proSld = LibraryPick{9999, "不存在"};
  Press(list.Item(169));
  EXPECT_NE(shown.find("型材读取失败"), std::string::npos);
  EXPECT_EQ(p->GetProID(), 7);
  EXPECT_EQ(p->GetProfileDesc(), "明框立柱 65×200×4.0");
  EXPECT_EQ(list.Value(169), "明框立柱 65×200×4.0(7)");
  EXPECT_NEAR(list.Item(170).GetNumber(), 1145.26, 0.01);
}

TEST_F(PoleAdaptor, ModelEditorAndSecondSectionPickers) {
  ScriptedDialogs dialogs;
  list.Show(pole);
  ASSERT_TRUE(list.Edit(168, "有限元模式"));
  ASSERT_EQ(list.Value(181), "满足");
  const std::size_t before = list.refreshes.size();
  // A cancelled editor and an editor that stored nothing leave everything.
  dialogs->poleModel = [](QUNPole&) { return false; };
  Press(list.Item(205));
  dialogs->poleModel = nullptr;
  Press(list.Item(205));
  EXPECT_EQ(list.refreshes.size(), before);
  // The editor stores a 4.2 m model as its OK does; the pane shows the new length and verdict.
  dialogs->poleModel = [](QUNPole& m) {
    QUNPoleDivInfo model = m.GetPoleDivInfo();
    model.SetToLength(4.2);
    m.SetPoleDivInfo(model);
    m.SetLength(4.2);
    return true;
  };
  Press(list.Item(205));
  EXPECT_EQ(list.refreshes.size(), before + 1);
  EXPECT_EQ(list.Item(160).GetNumber(), 4.2);
  EXPECT_EQ(list.Value(181), "不满足");
  EXPECT_EQ(list.Item(459).GetOptions(), Options(pole->GetSupports()));
  EXPECT_EQ(list.Value(459), pole->GetReactionID());

  ASSERT_TRUE(list.Edit(434, "叠合截面"));
  ProSldSelection opened;
  dialogs->proSld = LibraryPick{21, "钢矩形管 100×50×4", &opened};
  Press(list.Item(436));
  QUNProfileBase* compound = pole->GetCompoundProfileBase();
  EXPECT_EQ(compound->GetProID(), 21);
  EXPECT_EQ(compound->GetLength(), pole->GetCalcLength());
  EXPECT_NEAR(list.Item(437).GetNumber(), 133.92, 0.01);
  EXPECT_NEAR(list.Item(444).GetNumber(), 10.94, 0.01);
  EXPECT_EQ(list.Value(436), "钢矩形管 100×50×4(21)");
  EXPECT_EQ(pole->GetProfileBase()->GetProID(), 0) << "the first section stays";

  dialogs->proSld = LibraryPick{44, "立柱简支梁计算简图", &opened};
  Press(list.Item(450));
  EXPECT_EQ(opened.kind, 0) << "the browser opens on slides";
  EXPECT_EQ(pole->GetDrawing1()->GetID(), 44);
  EXPECT_EQ(pole->GetDrawing1()->GetDrawDesc(), "立柱简支梁计算简图");
  EXPECT_EQ(list.Value(450), "立柱简支梁计算简图(44)");
}

// A thermally broken profile's effective values depend on the mullion's span: a new length shows
// them again (the storey height does not change them); a plain profile's values stay as they are.
TEST_F(PoleAdaptor, TheSpanShowsACompositeSectionsNewValues) {
  ScriptedDialogs dialogs;
  list.Show(pole);
  ASSERT_TRUE(list.Edit(570, "4.5"));
  EXPECT_EQ(list.Item(170).GetNumber(), 400) << "a plain profile";
  dialogs->proSld = LibraryPick{28, "隔热立柱 60×150×3.0"};
  Press(list.Item(169));
  QUNProfileBase* p = pole->GetProfileBase();
  ASSERT_NE(p->GetSubProfileOfMain(), nullptr);
  const double iz = p->GetIz();
  ASSERT_TRUE(list.Edit(570, "3.0"));
  EXPECT_EQ(p->GetIz(), iz) << "the storey height is no span";
  ASSERT_TRUE(list.Edit(160, "3.0"));
  EXPECT_EQ(p->GetLength(), 3.0);
  EXPECT_NE(p->GetIz(), iz);
  EXPECT_EQ(list.Item(170).GetNumber(), p->GetIz());
  EXPECT_EQ(list.Item(452).GetNumber(), p->GetSsy());
}

}  // namespace

namespace {

// The transom of the worked example of the kernel tests: 1.5 m between 1.2 m panels.
class BeamAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    beam = new QUNBeamInfo(check);
    beam->SetCalcLength(1.5);
    beam->SetUpHeight(1.2);
    beam->SetDownHeight(1.2);
    beam->SetWk(1.5);
    beam->SetImportantCoef(1.0);  // the load object's, which this check point lacks
    QUNProfileBase* p = beam->GetProfileBase();
    p->SetArea(6);
    p->SetIz(30);
    p->SetIy(60);
    p->SetWz1(8);
    p->SetWz2(8);
    p->SetWy1(12);
    p->SetWy2(12);
    p->SetSs(7);
    p->SetSsy(7);
    p->SetThickness(2.5);
    project->SetModified(false);
  }
  QUNBeamInfo* beam = nullptr;
  RecordingList list;
};

TEST_F(BeamAdaptor, ItemsValidationAndOptionalGroups) {
  ASSERT_NE(list.Show(beam), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "横梁信息");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"横梁物理特性", "横梁计算模型方式", "横梁型材特性",
                                                     "横梁组合类型设置", "分格示意图", "横梁宽厚比验算",
                                                     "横梁强度设计"}));
  EXPECT_EQ(list.Item(534).GetOptions(), (std::vector<std::string>{"单一截面", "叠合截面"}));
  struct Case {
    std::uintptr_t id;
    std::string text;
    bool ok;
  } cases[] = {{210, "0", false},    {210, "0.8", true}, {211, "0", true},
               {212, "-0.1", false}, {221, "0", false},  {248, "0.5", true}};
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.ok) << c.id << " " << c.text;

  for (int round = 0; round < 2; ++round) {  // the same choice twice adds its items once
    ASSERT_TRUE(list.Edit(534, "叠合截面"));
    EXPECT_EQ(list.Labels("横梁强度设计"), (std::vector<std::string>{"承载力要求", "刚度要求", "剪切强度要求",
                                                                     "叠合截面承载力", "叠合截面剪力", "叠合截面刚度"}));
    EXPECT_EQ(list.Labels("横梁组合类型设置").size(), 15u) << "the type and the fourteen second-section items";
    ASSERT_TRUE(list.Edit(650, "是"));
    EXPECT_EQ(list.Labels("横梁宽厚比验算"),
              (std::vector<std::string>{"验算宽厚比", "截面部位类型", "B0(mm)", "宽厚比要求", "壁厚要求"}));
  }
  ASSERT_TRUE(list.Edit(534, "单一截面"));
  EXPECT_EQ(list.Labels("横梁组合类型设置"), std::vector<std::string>{"组合类型"});
  ASSERT_TRUE(list.Edit(650, "否"));
  EXPECT_EQ(list.Labels("横梁宽厚比验算"), std::vector<std::string>{"验算宽厚比"});
  EXPECT_EQ(list.Labels("横梁强度设计"), (std::vector<std::string>{"承载力要求", "刚度要求", "剪切强度要求"}));
}

// By hand (kernel worked example; the horizontal loads on WZ = 8, the weight on WY = 12 cm³, the
// project's α_max = 0.16, so qEk = 5.0 x 0.16 x 0.5 = 0.4 kN/m² adds 0.5 x 1.3 x 0.4 x 0.6 = 0.156
// kN/m to each peak): wk = 1.2 kN/m² gives h = 1.4 x 1.2 x 0.6 + 0.156 = 1.164 kN/m,
// My = 2 x 1.164 x (3 x 1.5² - 4 x 0.6²)/24 = 0.5151 kN·m, σ = 0.2025e6/(1.05 x 12000)
// + 0.5151e6/(1.05 x 8000) = 16.07 + 61.32 = 77.39 ≤ 85.5 N/mm² (at wk = 1.5 the earthquake takes
// it to 90.66, see data/tests/member_templates_test.cpp); wk = 3.0: h = 2.520 + 0.156 = 2.676,
// My = 1.1841, σ = 16.07 + 140.97 = 157.04 > 85.5 N/mm².
// A typed text other than 是 switches the width-thickness check off, and the item says so.
TEST_F(BeamAdaptor, AfterEveryEditTheListIsWhatAFillShows) {
  auto* own = new QUNBeamInfo(StandAloneCheck());  // its own loads: the pane has them too
  list.Show(own);
  const std::pair<std::uintptr_t, const char*> edits[] = {
      {213, "石材"}, {244, "有限元模式"}, {534, "叠合截面"}, {535, "钢-Q235"}, {650, "是"},       {651, "30"},
      {210, "1.2"},  {650, "不验算"},     {244, "公式模式"}, {650, "是"},      {534, "单一截面"}, {553, "2"}};
  for (const auto& [id, text] : edits) {
    ASSERT_TRUE(list.Edit(id, text)) << id << " " << text;
    RecordingList fresh;
    fresh.Show(own);
    EXPECT_EQ(list.Shown(), fresh.Shown()) << "after " << id << " = " << text;
    if (std::string(text) == "不验算") {
      EXPECT_EQ(list.Value(650), "否");
    }
  }
}

TEST_F(BeamAdaptor, AnEditSolvesBeforeTheVerdictIsShown) {
  beam->SetSecMaterial("铝-6063-T5");
  beam->SetWk(1.2);
  list.Show(beam);
  EXPECT_EQ(list.Value(217), "满足");
  std::string report;
  for (const auto& s : list.refreshes.back()) report += s;
  EXPECT_NE(report.find("γ0·σ = 1×77.39 = 77.39 N/mm^2 ≤ f = 85.5 N/mm^2"), std::string::npos) << report;
  // The wind load is typed where the schema leaves it to the transom; here it is set as the
  // load object would.
  beam->SetWk(3.0);
  ASSERT_TRUE(list.Edit(211, "1.2"));
  EXPECT_EQ(list.Value(217), "不满足") << "the verdict of the edit just made, not of the one before";
  report.clear();
  for (const auto& s : list.refreshes.back()) report += s;
  EXPECT_NE(report.find("γ0·σ = 1×157.04 = 157.04 N/mm^2 > f = 85.5 N/mm^2"), std::string::npos) << report;
  EXPECT_TRUE(project->GetModified());
}

// wk = 3.0 fails with WZ = 8 and WY = 12 cm³ (σ = 157.0 > 85.5 N/mm², below). Profile 16 of the
// shipped library, 明框横梁 60×100×3.0, takes the weight on WY = 19.00 cm³ and the horizontal loads
// on WZ = min(29.86, 29.33) = 29.33 cm³. The horizontal peaks are h = 1.4 x 3.0 x 0.6 + 0.5 x 1.3 x
// (5.0 x 0.16 x 0.5) x 0.6 = 2.520 + 0.156 = 2.676 kN/m (the project's α_max = 0.16),
// My = 2 x 2.676 x (3 x 1.5² - 4 x 0.6²)/24 = 1.1841 kN·m: σ = 0.2025e6/(1.05 x 19002)
// + 1.1841e6/(1.05 x 29333) = 10.15 + 38.45 = 48.60 N/mm² ≤ 85.5: passes (46.35 by the wind alone).
TEST_F(BeamAdaptor, ProfileFromTheLibraryReachesTheKernelAndTheVerdict) {
  ScriptedDialogs dialogs;
  beam->SetSecMaterial("铝-6063-T5");
  beam->SetWk(3.0);
  list.Show(beam);
  ASSERT_EQ(list.Value(217), "不满足");
  dialogs->proSld = LibraryPick{16, "明框横梁 60×100×3.0"};
  Press(list.Item(220));
  QUNProfileBase* p = beam->GetProfileBase();
  EXPECT_EQ(p->GetProID(), 16);
  EXPECT_EQ(p->GetLength(), 1.5) << "the transom's length";
  EXPECT_NEAR(list.Item(221).GetNumber(), 171.65, 0.01);
  EXPECT_NEAR(list.Item(225).GetNumber(), 19.00, 0.01);
  EXPECT_EQ(list.Value(250), "否");
  EXPECT_EQ(list.Value(217), "满足");
  std::string report;
  for (const auto& s : list.refreshes.back()) report += s;
  EXPECT_NE(report.find("γ0·σ = 1×48.60 = 48.60 N/mm^2 ≤ f = 85.5 N/mm^2"), std::string::npos) << report;

  // The same entry, a cancelled browser and no browser change nothing.
  project->SetModified(false);
  const std::size_t shown = list.refreshes.size();
  Press(list.Item(220));
  dialogs->proSld = Cancel;
  Press(list.Item(220));
  dialogs->proSld = nullptr;
  Press(list.Item(220));
  EXPECT_EQ(list.refreshes.size(), shown);
  EXPECT_FALSE(project->GetModified());
}

TEST_F(BeamAdaptor, ModelSlidesSecondSectionAndSectionPartType) {
  ScriptedDialogs dialogs;
  list.Show(beam);
  EXPECT_EQ(list.Labels("横梁计算模型方式"), std::vector<std::string>{"计算模型"});
  for (int round = 0; round < 2; ++round) {  // chosen twice, shown once
    ASSERT_TRUE(list.Edit(244, "有限元模式"));
    EXPECT_EQ(list.Labels("横梁计算模型方式"), (std::vector<std::string>{"计算模型", "横梁模型信息"}));
  }
  EXPECT_EQ(list.Value(245), "横梁计算模型信息");
  // The model editor: only an OK that stored a model reaches the adaptor, which just recomputes.
  std::size_t before = list.refreshes.size();
  dialogs->beamModel = [](const CBeamDivInfo&) { return false; };
  Press(list.Item(245));
  EXPECT_EQ(list.refreshes.size(), before);
  QUNBeamInfo* edited = nullptr;
  dialogs->beamModel = [&](const CBeamDivInfo& b) {
    edited = b.GetBeam();
    return true;
  };
  Press(list.Item(245));
  EXPECT_EQ(edited, beam);
  EXPECT_EQ(list.refreshes.size(), before + 1);
  ASSERT_TRUE(list.Edit(244, "公式模式"));
  EXPECT_EQ(list.Labels("横梁计算模型方式"), std::vector<std::string>{"计算模型"});

  // The division slide (drawing 1).
  ASSERT_NE(beam->GetDrawing1(), nullptr);
  ProSldSelection opened;
  dialogs->proSld = LibraryPick{45, "立柱双跨梁计算简图", &opened};
  Press(list.Item(243));
  EXPECT_EQ(opened.kind, 0);
  EXPECT_EQ(beam->GetDrawing1()->GetID(), 45);
  EXPECT_EQ(list.Value(243), "立柱双跨梁计算简图(45)");

  // The second section: its profile and its composite-section slide (drawing 2).
  ASSERT_TRUE(list.Edit(534, "叠合截面"));
  EXPECT_EQ(list.Labels("横梁组合类型设置"),
            (std::vector<std::string>{"组合类型", "组合材料", "组合型材名称", "X轴惯性矩", "Y轴惯性矩", "X轴抵抗矩1",
                                      "X轴抵抗矩2", "Y轴抵抗矩1", "Y轴抵抗矩2", "X面积矩", "Y面积矩", "面积",
                                      "型材壁厚", "型材翻转", "组合截面示意图"}));
  EXPECT_EQ(list.Item(251).GetDescription(), "横梁型材截面是否需要翻转90度");
  QUNProfileBase* compound = beam->GetCompoundProfileBase();
  ASSERT_NE(compound, nullptr);
  EXPECT_EQ(compound->GetLength(), 1.5);
  struct Case {
    std::uintptr_t id;
    std::string text;
    bool ok;
  } cases[] = {{231, "0", false}, {239, "0.001", true}, {537, "-2", false}, {238, "3", true}};
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.ok) << c.id << " " << c.text;
  EXPECT_EQ(compound->GetThickness(), 0.001);
  EXPECT_EQ(compound->GetArea(), 3);
  dialogs->proSld = LibraryPick{17, "明框横梁 65×80×3.0"};
  Press(list.Item(230));
  EXPECT_EQ(compound->GetProID(), 17);
  EXPECT_NEAR(list.Item(231).GetNumber(), 108.66, 0.01);
  EXPECT_NEAR(list.Item(238).GetNumber(), 9.956, 0.001);
  dialogs->proSld = LibraryPick{44, "立柱简支梁计算简图"};
  Press(list.Item(538));
  ASSERT_NE(beam->GetDrawing2(), nullptr);
  EXPECT_EQ(beam->GetDrawing2()->GetID(), 44);
  EXPECT_EQ(beam->GetDrawing1()->GetID(), 45) << "the division slide stays";

  // The section-part type: chosen in its picture chooser, shown as text.
  ASSERT_TRUE(list.Edit(650, "是"));
  EXPECT_EQ(list.Value(652), "自由挑出");
  before = list.refreshes.size();
  int offered = -1;
  dialogs->beamWTRatio = [&](int& type) {
    offered = type;
    return true;  // OK on the type already set
  };
  Press(list.Item(652));
  dialogs->beamWTRatio = [](int& type) {
    type = 1;
    return false;
  };
  Press(list.Item(652));
  dialogs->beamWTRatio = nullptr;
  Press(list.Item(652));
  EXPECT_EQ(offered, 0);
  EXPECT_EQ(list.refreshes.size(), before) << "the same type, Cancel and no chooser change nothing";
  dialogs->beamWTRatio = [](int& type) {
    type = 1;
    return true;
  };
  Press(list.Item(652));
  EXPECT_EQ(beam->GetBeamOutType(), 1);
  EXPECT_EQ(list.Value(652), "双侧加肋");
  EXPECT_EQ(list.refreshes.size(), before + 1);
  EXPECT_EQ(list.Value(656), beam->GetBeamWTRatioOK());
  EXPECT_EQ(dynamic_cast<CProp_BeamWTRatio&>(list.Item(652)).GetType(), 1);
  // A new fill shows what the kernel keeps.
  RecordingList fresh;
  fresh.Show(beam, 0);
  EXPECT_EQ(fresh.Value(652), "双侧加肋");
  EXPECT_EQ(fresh.Value(538), beam->GetDrawing2()->GetDrawDesc() + "(44)");
  // Type 2 is not offered but shows as stored, with the second section of type 1.
  beam->SetSecType(2);
  RecordingList combined;
  combined.Show(beam, 0);
  EXPECT_EQ(combined.Value(534), "组合截面");
  EXPECT_EQ(combined.Labels("横梁组合类型设置").size(), 15u);
  EXPECT_NE(combined.FindItemByData(666), nullptr);
}

}  // namespace

namespace {

TEST_F(BeamAdaptor, EndConnectedMemberLimitsAndItsSection) {
  auto* bar = new QUNLinkPole(check);
  ASSERT_NE(list.Show(bar), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "端接杆件计算");
  ASSERT_NE(bar->GetProfileBase(), nullptr) << "a section made on the first fill";
  EXPECT_EQ(bar->GetProfileBase()->GetProfileDesc(), "端接构件断面图");
  // The limited schema hides the end forces.
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"相关数据", "杆件型材特性", "强度数据"}));
  EXPECT_EQ(list.Item(179).GetDescription(), "杆件截面的型材壁厚(cm)");
  // The section values carry their units beside them, under the program's labels.
  for (const auto& [id, label, unit] :
       std::vector<std::tuple<std::uintptr_t, std::string, std::string>>{{170, "X轴惯性矩", "cm⁴"},
                                                                         {172, "X轴抵抗矩1", "cm³"},
                                                                         {176, "X面积矩", "cm³"},
                                                                         {178, "面积", "cm²"},
                                                                         {179, "型材壁厚", "cm"}}) {
    EXPECT_EQ(list.Item(id).GetName(), label);
    EXPECT_EQ(list.Item(id).GetUnit(), unit) << label;
  }
  using L = CLinkPoleAdaptor;
  struct Case {
    std::uintptr_t id;
    std::string text;
    bool ok;
  } cases[] = {{L::kDistVX, "0.001", false}, {L::kDistVX, "0.0011", true}, {L::kDistVY, "0", false},
               {170, "0", false},           {178, "2", true}};
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.ok) << c.id << " " << c.text;
  EXPECT_EQ(bar->GetProfileBase()->GetArea(), 2);
  EXPECT_EQ(list.Value(L::kStrengthOK), bar->GetStrengthOK());
  // A library profile replaces all ten section values and the rotation at once.
  ScriptedDialogs dialogs;
  ASSERT_TRUE(list.Edit(180, "是"));
  dialogs->proSld = LibraryPick{22, "钢矩形管 120×60×4"};
  Press(list.Item(169));
  EXPECT_EQ(bar->GetProfileBase()->GetProID(), 22);
  EXPECT_EQ(list.Value(169), "钢矩形管 120×60×4(22)");
  EXPECT_NEAR(list.Item(170).GetNumber(), 240.41, 0.01);
  EXPECT_NEAR(list.Item(178).GetNumber(), 13.34, 0.01);
  EXPECT_EQ(list.Item(179).GetNumber(), bar->GetProfileBase()->GetThickness());
  EXPECT_EQ(list.Value(180), bar->GetProfileBase()->GetRotated() ? "是" : "否");
  L adaptor;  // the end forces, as an unlimited schema shows them
  for (auto [id, v, ok] : std::vector<std::tuple<std::uintptr_t, double, bool>>{
           {L::kMX, -1, false}, {L::kVY, 0, true}, {L::kN, -5, true}}) {
    CQUNPProp force("f", v, "", id);
    EXPECT_EQ(adaptor.ValidateItemData(list, force), ok) << id;
  }
}

}  // namespace

namespace {

TEST_F(BeamAdaptor, StabilityFactorRecomputedAfterEveryEdit) {
  auto* factor = new QUNStabilityFactor(check);
  ASSERT_NE(list.Show(factor), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "稳定系数计算信息");
  EXPECT_EQ(factor->GetProfileBase()->GetProfileDesc(), "未定义构件断面");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"物理特性", "构件型材特性", "构件稳定系数"}));
  EXPECT_EQ(list.Item(CStabFactorInfoAdaptor::kSecType).GetOptions(),
            (std::vector<std::string>{"a类", "b类", "c类", "d类", "a*类", "b*类"}));
  EXPECT_FALSE(list.Edit(CStabFactorInfoAdaptor::kLx, "0"));
  EXPECT_TRUE(list.Edit(CStabFactorInfoAdaptor::kLx, "0.001"));
  EXPECT_FALSE(list.Edit(171, "-2"));
  ASSERT_TRUE(list.Edit(CStabFactorInfoAdaptor::kSecType, "c类"));
  EXPECT_EQ(factor->GetSecType(), "c类");
  EXPECT_EQ(list.Value(CStabFactorInfoAdaptor::kFactor), Rounded(factor->GetCalcStabFactor(), 3));
  EXPECT_EQ(list.refreshes.size(), 3u) << "the fill and both accepted edits";
  // The member's own steel: a higher yield strength gives a smaller factor at the same slenderness;
  // an aluminium alloy is not one of the steels the factor is defined for.
  EXPECT_EQ(list.Value(207), "钢-Q235");
  const double q235 = std::stod(factor->GetCalcStabFactor());
  ASSERT_TRUE(list.Edit(207, "钢-Q345"));
  EXPECT_EQ(factor->GetMaterial(), "钢-Q345");
  EXPECT_LT(std::stod(factor->GetCalcStabFactor()), q235);
  EXPECT_NE(Joined(list.refreshes.back()).find("屈服强度 fy = 345 N/mm^2"), std::string::npos);
  EXPECT_FALSE(list.Edit(207, "铝-6063-T5"));
  EXPECT_EQ(factor->GetMaterial(), "钢-Q345");
}

}  // namespace
