// The pane's generic path on a design object whose inputs are all field rows: the items a fill
// makes from the rows (kinds, places, units, choices), the refusals that say which bound a value
// breaks, and what an edit brings about in the other rows (a value the setter changed, an item
// that comes or goes in its place, an item that stops taking edits), and the adaptor's own items
// that come and go with a state.
#include "AdaptorTestKit.h"

#include <calccore/FieldPane.h>
#include <calccore/QUNDesignObject.h>
#include <pylexada/FieldAdaptor.h>

#include "KernelTestKit.h"

using namespace pylex::adaptors;

namespace {

constexpr const char* kGrades = "测试等级表";

class PaneItem : public QUNDesignObject<PaneItem> {
  QUN_DECLARE_RUNTIME(PaneItem)
  QUN_DECLARE_REGISTRATION(PaneItem)

 public:
  PaneItem() = default;
  explicit PaneItem(QUNWallCheck* check) : QUNDesignObject(check) { Process_All(); }
  static CbObject* CreateMyObject(CbObject*) { return nullptr; }
  static const calccore::FieldTable<PaneItem>& Fields();
  std::string GetPrefixText() const override { return "PI_"; }
  void InitCalcInfo() override {}
  std::string GetCalcTitle() const override { return "面板"; }
  // The kernel resets the coefficient with the season, as the U value's does.
  void SetSeason(int v) {
    SetField(&PaneItem::season, v);
    SetField(&PaneItem::coef, v == 0 ? 2.5 : 3.6);
  }

  double width = 120;
  int count = 4;
  int side = 1;
  bool framed = false;
  double depth = 30;
  std::string grade = "C30";
  double loadN = 2500;
  int season = 0;
  double coef = 2.5;
  std::string name = "甲";
  int form = 0;
};

QUN_IMPLEMENT_RUNTIME(PaneItem, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(PaneItem)

const calccore::FieldTable<PaneItem>& PaneItem::Fields() {
  using C = PaneItem;
  using calccore::Field;
  using calccore::Rule;
  static const calccore::FieldTable<C> table{
      Field("Width", &C::width)
          .Publish("W")
          .Pane({.id = 1,
                 .group = "板",
                 .at = 10,
                 .label = "板宽",
                 .unit = "mm",
                 .describe = "板的宽度",
                 .rule = Rule::AtLeast(100)}),
      Field("Count", &C::count)
          .Publish("N")
          .Pane({.id = 2, .group = "板", .at = 20, .label = "数量", .rule = Rule::AtLeast(1).Whole()}),
      Field("Side", &C::side)
          .Publish("SIDE")
          .Pane({.id = 3, .group = "位置", .at = 5, .label = "边", .choices = {.fixed = {"左", "右", "上"}}}),
      Field("Framed", &C::framed)
          .Publish("FRAMED")
          .Pane({.id = 4, .group = "位置", .at = 30, .label = "有框", .choices = {.fixed = {"否", "是"}}}),
      Field("Depth", &C::depth)
          .Publish("DEPTH")
          .Pane({.id = 5,
                 .group = "位置",
                 .at = 40,
                 .label = "框深(mm)",
                 .unit = "mm",
                 .shown = [](const C& o) { return o.framed; }}),
      Field("Grade", &C::grade)
          .Publish("GRADE")
          .Pane({.id = 6, .group = "位置", .at = 50, .label = "等级", .choices = {.table = kGrades}}),
      Field("LoadN", &C::loadN)
          .Publish("LOAD")
          .Pane({.id = 7,
                 .group = "荷载",
                 .at = 60,
                 .label = "荷载",
                 .unit = "kN",
                 .rule = Rule::Between(0, 10, true),
                 .scale = 1000}),
      Field("Season", &C::season)
          .Publish("SEASON")
          .Setter(&C::SetSeason)
          .Pane({.id = 8, .group = "荷载", .at = 70, .label = "季节", .choices = {.fixed = {"夏季", "冬季"}}}),
      Field("Coef", &C::coef)
          .Publish("COEF")
          .Pane({.id = 9,
                 .group = "荷载",
                 .at = 80,
                 .label = "系数",
                 .enabled = [](const C& o) { return o.season == 1; }}),
      Field("Name", &C::name)
          .Publish("NAME")
          .Pane({.id = 10, .group = "板", .at = 15, .label = "名称", .rule = Rule::Name()}),
      // The third form is kept where a file has it, but no longer offered.
      Field("Form", &C::form)
          .Publish("FORM")
          .Pane({.id = 11,
                 .group = "板",
                 .at = 25,
                 .label = "形式",
                 .choices = {.fixed = {"平", "弧", "折"}, .offered = [](const C&) -> std::size_t { return 2; }}}),
  };
  return table;
}

class CPaneItemAdaptor : public CFieldAdaptorOf<PaneItem, CPaneItemAdaptor> {
 protected:
  void FillSpecial(PaneBuilder& pane, PaneItem& o) override {
    pane.ReadOnly(90, "荷载", "说明", o.name, "", 99);
    pane.AddGroup(95, Group("附注"));
  }
  // Winter's note, between the season and the coefficient.
  const std::vector<Optional>& OptionalItems() const override {
    static const std::vector<Optional> items{
        {[](const PaneItem& o) { return o.season == 1; },
         {98},
         [](PaneBuilder& pane, PaneItem&) { pane.ReadOnly(75, "荷载", "冬季说明", "", "", 98); }},
    };
    return items;
  }
};

const QUNAdaRC record(PaneItem::Desc(), [] { return std::make_unique<CPaneItemAdaptor>(); });

class FieldAdaptor : public CheckPointFixture {
 protected:
  void SetUp() override {
    CheckPointFixture::SetUp();
    if (HasFatalFailure()) return;
    calccore::RegisterChoiceList(kGrades, [] { return std::vector<std::string>{"C25", "C30", "C35"}; });
    item = new PaneItem(check);
    ASSERT_NE(list.Show(item), nullptr);
  }
  RecordingList list;
  PaneItem* item = nullptr;
};

TEST_F(FieldAdaptor, AFillMakesEveryRowItsItemInItsPlace) {
  // Groups by their first places, items by place, the adaptor's own among them.
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"位置", "板", "荷载", "附注"})) << "an empty group too";
  EXPECT_EQ(list.Labels("位置"), (std::vector<std::string>{"边", "有框", "等级"})) << "no depth while unframed";
  EXPECT_EQ(list.Labels("板"), (std::vector<std::string>{"板宽", "名称", "数量", "形式"}));
  EXPECT_EQ(list.Labels("荷载"), (std::vector<std::string>{"荷载", "季节", "系数", "说明"}));

  EXPECT_EQ(list.Item(1).GetKind(), CQUNPProp::kNumber);
  EXPECT_EQ(list.Item(1).GetUnit(), "mm");
  EXPECT_EQ(list.Item(1).GetDescription(), "板的宽度");
  EXPECT_EQ(list.Value(3), "右") << "a position shows its entry";
  EXPECT_FALSE(list.Item(3).IsAllowEdit());
  EXPECT_EQ(list.Item(4).GetOptions(), (std::vector<std::string>{"否", "是"}));
  EXPECT_EQ(list.Value(4), "否");
  EXPECT_EQ(list.Item(6).GetOptions(), (std::vector<std::string>{"C25", "C30", "C35"})) << "the named list";
  EXPECT_EQ(list.Item(7).GetNumber(), 2.5) << "2500 N shown in kN";
  EXPECT_FALSE(list.Item(9).IsEnabled()) << "summer's coefficient is the code's";
}

TEST_F(FieldAdaptor, ARefusalSaysWhichBoundTheValueBreaks) {
  const struct {
    std::uintptr_t id;
    const char* text;
    const char* refusal;
  } cases[] = {
      {1, "99", "「板宽」应不小于100 mm，99 不可用"},           {2, "2.5", "「数量」应为不小于1的整数，2.5 不可用"},
      {2, "0", "「数量」应为不小于1的整数，0 不可用"},          {7, "0", "「荷载」应大于0且不大于10 kN，0 不可用"},
      {7, "10.5", "「荷载」应大于0且不大于10 kN，10.5 不可用"}, {10, "  ", "「名称」不能为空"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(list.Edit(c.id, c.text)) << c.text;
    EXPECT_EQ(list.GetRefusal(), c.refusal);
  }
  EXPECT_EQ(item->width, 120);
  EXPECT_EQ(item->count, 4);
  EXPECT_EQ(item->loadN, 2500);
  EXPECT_EQ(item->name, "甲");

  EXPECT_TRUE(list.Edit(1, "100"));
  EXPECT_TRUE(list.Edit(2, "3"));
  EXPECT_TRUE(list.Edit(7, "10"));
  EXPECT_TRUE(list.Edit(10, " 乙 "));
  EXPECT_EQ(item->width, 100);
  EXPECT_EQ(item->count, 3);
  EXPECT_EQ(item->loadN, 10000) << "kN back into N";
  EXPECT_EQ(item->name, "乙") << "taken trimmed";
}

TEST_F(FieldAdaptor, AnEditIsKeptPublishedAndShownInTheOtherRows) {
  StatementLog log;
  EXPECT_TRUE(list.Edit(3, "上"));
  EXPECT_EQ(item->side, 2);
  EXPECT_TRUE(list.Edit(4, "是"));
  EXPECT_TRUE(item->framed);
  EXPECT_TRUE(list.Edit(6, "C35"));
  std::vector<std::string> own;
  for (const std::string& s : log.Of(check))
    if (s.rfind("PI_", 0) == 0) own.push_back(s);
  EXPECT_EQ(own, (std::vector<std::string>{"PI_SIDE=2", "PI_FRAMED=1", "PI_GRADE='C35'"}));

  // The depth comes in its place, right after the switch that brings it.
  EXPECT_EQ(list.Labels("位置"), (std::vector<std::string>{"边", "有框", "框深(mm)", "等级"}));
  EXPECT_EQ(list.Item(5).GetUnit(), "") << "the label names its unit already";
  EXPECT_TRUE(list.Edit(4, "否"));
  EXPECT_EQ(list.FindItemByData(5), nullptr);

  // The setter resets the coefficient: the pane shows the kernel's, and lets it be typed in winter.
  EXPECT_TRUE(list.Edit(8, "冬季"));
  EXPECT_EQ(item->season, 1);
  EXPECT_EQ(list.Item(9).GetNumber(), 3.6);
  EXPECT_TRUE(list.Item(9).IsEnabled());
  EXPECT_TRUE(list.Edit(9, "3"));
  EXPECT_EQ(item->coef, 3);
}

TEST_F(FieldAdaptor, AnOptionalItemComesAndGoesInItsPlaceAsTheRowsDo) {
  const std::vector<std::string> winter{"荷载", "季节", "冬季说明", "系数", "说明"};
  for (int round = 0; round < 2; ++round) {  // chosen again, shown once
    EXPECT_TRUE(list.Edit(8, "冬季"));
    EXPECT_EQ(list.Labels("荷载"), winter);
  }
  RecordingList fresh;
  fresh.Show(item);
  EXPECT_EQ(fresh.Labels("荷载"), winter) << "a fill shows what the edits left";
  EXPECT_TRUE(list.Edit(8, "夏季"));
  EXPECT_EQ(list.Labels("荷载"), (std::vector<std::string>{"荷载", "季节", "系数", "说明"}));
}

// A stored entry the row no longer offers shows as what it is, not as another entry.
TEST_F(FieldAdaptor, AChoiceShowsAStoredEntryItDoesNotOffer) {
  EXPECT_EQ(list.Item(11).GetOptions(), (std::vector<std::string>{"平", "弧"}));
  item->form = 2;
  RecordingList stored;
  stored.Show(item);
  EXPECT_EQ(stored.Value(11), "折");
  EXPECT_EQ(stored.Item(11).GetOptions(), (std::vector<std::string>{"平", "弧"}));
  EXPECT_TRUE(stored.Edit(11, "弧"));
  EXPECT_EQ(item->form, 1);
}

}  // namespace
