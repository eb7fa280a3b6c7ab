// The property model: edits validated before they are taken, closed choices, disabled items,
// display order, and what listeners hear; adaptors found by class and fed the list's calls.
#include <infobridge/InfoAdaptor.h>

#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>

#include <gtest/gtest.h>

namespace {

struct Recorder : CQUNPPropListener {
  void OnItemsReset() override { ++resets; }
  void OnItemChanged(CQUNPProp& item) override { changed.push_back(item.GetName()); }
  void OnDescriptionChanged(const std::string& t) override { descriptions.push_back(t); }
  int resets = 0;
  std::vector<std::string> changed, descriptions;
};

class Checked : public CQUNPPropList {
 public:
  std::function<bool(CQUNPProp&)> validate = [](CQUNPProp&) { return true; };
  std::vector<std::string> applied;

 protected:
  bool ValidateItemData(CQUNPProp& item) override { return validate(item); }
  void OnPropertyChanged(CQUNPProp& item) override { applied.push_back(item.GetValueText()); }
};

std::unique_ptr<CQUNPProp> SampleGroup() {
  auto g = std::make_unique<CQUNPProp>("基本参数设置");
  g->AddSubItem(std::make_unique<CQUNPProp>(CQUNPProp::kText, "公司名称", "幕墙公司名称", "说明", 1011));
  auto* choice = g->AddSubItem(std::make_unique<CQUNPProp>(CQUNPProp::kChoice, "自动刷新", "是", "", 1014));
  choice->AddOption("否");
  choice->AddOption("是");
  g->AddSubItem(std::make_unique<CQUNPProp>("绘图字体大小", 12.0, "", 102));
  g->AddSubItem(CQUNPProp::Colour("焊缝填充色", 0xFFCC35, "", 108));
  return g;
}

TEST(PropList, EditsAreValidatedBeforeTheyAreTaken) {
  Checked list;
  Recorder rec;
  list.AddListener(&rec);
  list.AddProperty(SampleGroup());
  CQUNPProp& name = *list.FindItemByData(1011);
  CQUNPProp& size = *list.FindItemByData(102);
  CQUNPProp& choice = *list.FindItemByData(1014);

  // The validator sees the new value in the item; refusing it puts the old one back.
  std::string seen;
  list.validate = [&](CQUNPProp& item) {
    seen = item.GetValueText();
    return item.GetValueText() != " ";
  };
  EXPECT_FALSE(list.EditValue(name, " "));
  EXPECT_EQ(seen, " ");
  EXPECT_EQ(name.GetValueText(), "幕墙公司名称");
  EXPECT_TRUE(list.applied.empty());
  EXPECT_TRUE(list.EditValue(name, "新公司"));
  EXPECT_EQ(list.applied, std::vector<std::string>{"新公司"});

  // A closed choice takes only its options; a number item only a number.
  EXPECT_FALSE(list.EditValue(choice, "也许"));
  EXPECT_TRUE(list.EditValue(choice, "否"));
  EXPECT_FALSE(list.EditValue(size, "12pt"));
  EXPECT_TRUE(list.EditValue(size, " 14.5 "));
  EXPECT_DOUBLE_EQ(size.GetNumber(), 14.5);
  EXPECT_EQ(size.GetValueText(), "14.5");

  // Colours change only as colours; a disabled item takes nothing.
  CQUNPProp& colour = *list.FindItemByData(108);
  EXPECT_FALSE(list.EditValue(colour, "255"));
  EXPECT_TRUE(list.EditColour(colour, 255));
  name.Enable(false);
  EXPECT_FALSE(list.EditValue(name, "另一公司"));
  EXPECT_EQ(name.GetValueText(), "新公司");
  EXPECT_FALSE(list.EditValue(*list.GetProperty(0), "x"));

  EXPECT_EQ(rec.resets, 1);
  EXPECT_EQ(rec.changed, (std::vector<std::string>{"公司名称", "自动刷新", "绘图字体大小", "焊缝填充色", "公司名称"}));
}

// An item chosen in a dialog: its button is the only way in, so the value its dialog chose is
// taken outside the closed choices, still validated, and the change handler may refill the list
// (destroying the item) without the caller touching it afterwards.
class Chooser : public CQUNPProp {
 public:
  Chooser() : CQUNPProp(kChoice, "截面部位类型", "自由挑出", "", 652) {
    AddOption("自由挑出");
    AllowEdit(false);
    SetHasButton(true);
  }
  void OnClickButton() override {
    CQUNPPropList* list = GetList();
    const std::string chosen = answer;  // the item may be gone once the list has it
    bool* report = taken;
    *report = list && list->NotifyButtonEdit(*this, chosen);
  }
  std::string answer;
  bool* taken = nullptr;
};

TEST(PropList, ButtonItemsPassTheirDialogsValueOn) {
  struct Refilling : Checked {
    void OnPropertyChanged(CQUNPProp& item) override {
      Checked::OnPropertyChanged(item);
      RemoveAll();  // a refill destroys the item that was edited
    }
  } list;
  auto group = std::make_unique<CQUNPProp>("横梁截面设计");
  auto* chooser = static_cast<Chooser*>(group->AddSubItem(std::make_unique<Chooser>()));
  list.AddProperty(std::move(group));
  bool taken = false;
  chooser->taken = &taken;
  EXPECT_TRUE(chooser->HasButton());
  EXPECT_FALSE(list.EditValue(*chooser, "双侧加肋"));  // typed text does not get in

  list.validate = [](CQUNPProp& item) { return item.GetValueText() != "无效"; };
  chooser->answer = "无效";
  chooser->OnClickButton();
  EXPECT_FALSE(taken);
  EXPECT_EQ(chooser->GetValueText(), "自由挑出");

  chooser->answer = "双侧加肋";
  Chooser* alive = chooser;
  alive->OnClickButton();  // the item is gone afterwards: only the list's record is read
  EXPECT_TRUE(taken);
  EXPECT_EQ(list.applied, std::vector<std::string>{"双侧加肋"});
  EXPECT_EQ(list.GetPropertyCount(), 0);

  // Numbers come back as numbers; text that is no number is refused.
  CQUNPPropList plain;
  auto g = std::make_unique<CQUNPProp>("g");
  CQUNPProp* n = g->AddSubItem(std::make_unique<CQUNPProp>("类型", 0.0, "", 1));
  plain.AddProperty(std::move(g));
  EXPECT_TRUE(plain.NotifyButtonEdit(*n, 1.0));
  EXPECT_DOUBLE_EQ(n->GetNumber(), 1.0);
  EXPECT_FALSE(plain.NotifyButtonEdit(*n, "x"));
}

TEST(PropList, DisplayOrderByGroupsOrByName) {
  CQUNPPropList list;
  list.AddProperty(SampleGroup());
  auto names = [&] {
    std::vector<std::string> v;
    for (auto* p : list.GetDisplayItems()) v.push_back(p->GetName());
    return v;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"公司名称", "自动刷新", "绘图字体大小", "焊缝填充色"}));
  list.SetAlphabeticMode(true);
  auto sorted = names();
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  EXPECT_EQ(list.FindItemByName("焊缝填充色")->GetData(), 108u);
  EXPECT_EQ(list.FindItemByData(999), nullptr);
}

// An adaptor that records what the list asked of it.
class NameAdaptor : public QUNInfoAdaptor {
 public:
  explicit NameAdaptor(int* made) { ++*made; }
  void FillPropList(QUNWPropListEx& list, int) override {
    auto g = std::make_unique<CQUNPProp>("对象");
    g->AddSubItem(std::make_unique<CQUNPProp>(CQUNPProp::kText, "名称", Name(), "", 1));
    list.AddProperty(std::move(g));
  }
  bool ValidateItemData(QUNWPropListEx&, CQUNPProp& item) override { return !item.GetValueText().empty(); }
  void OnPropertyChanged(QUNWPropListEx& list, CQUNPProp& item) override {
    if (auto* s = QUNWallStruct::Cast(GetObject())) s->SetName(item.GetValueText());
    list.SetViewText("已修改 " + item.GetValueText());
  }
  std::string GetDescription() const override { return Name() + "(对象)"; }
  std::string Name() const {
    if (auto* s = QUNWallStruct::Cast(GetObject())) return s->GetName();
    if (auto* c = QUNWallCheck::Cast(GetObject())) return c->GetName();
    return "?";
  }
};

struct TextView : QUNREditViewBase {
  void AddResultStrings(const QUNStringArray&, int) override {}
  void AddResultText(const std::string&, int) override {}
  void LoadRTFFile(const std::string&) override {}
  void SetWndText(const std::string& t) override { text = t; }
  void SetViewText(const std::string& t) override { text = t; }
  int StartRefresh(const std::vector<std::string>&) override { return 0; }
  std::string text;
};

struct ViewList : QUNWPropListEx {
  QUNREditViewBase* GetReportView() override { return view; }
  QUNREditViewBase* view = nullptr;
};

TEST(InfoAdaptor, FoundThroughTheClassChainAndFedTheListsCalls) {
  QUNWallStruct::InitRuntimeClassMap();
  int made = 0;
  QUNAdaRC record(QUNWallContextObject::Desc(), [&] { return std::make_unique<NameAdaptor>(&made); });
  QUNWallContext project("工程");
  auto* s = new QUNWallStruct(&project, "结构一");
  auto* c = new QUNWallCheck(s, "点一");

  ViewList list;
  Recorder rec;
  list.AddListener(&rec);
  EXPECT_EQ(list.GetInfoAdaptor(&project), nullptr);  // the project is no context object
  EXPECT_EQ(list.GetCurrentInfoAdaptor(), nullptr);
  QUNInfoAdaptor* a = list.GetInfoAdaptor(s);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(list.GetInfoAdaptor(c), a);  // one adaptor per record, pointed at the new object
  EXPECT_EQ(made, 1);
  list.FillCWInfo(1);
  EXPECT_EQ(list.GetComboDescription(), "点一(对象)");
  EXPECT_EQ(rec.descriptions.back(), "点一(对象)");

  list.GetInfoAdaptor(s);
  list.FillCWInfo(1);
  CQUNPProp& name = *list.FindItemByData(1);
  EXPECT_FALSE(list.EditValue(name, ""));  // the adaptor refuses
  EXPECT_EQ(list.SetViewText("x"), 0);     // no report view: nothing to forward to
  TextView view;
  list.view = &view;
  EXPECT_TRUE(list.EditValue(name, "结构甲"));
  EXPECT_EQ(s->GetName(), "结构甲");
  EXPECT_EQ(view.text, "已修改 结构甲");

  // Without a current adaptor an edit reaches nobody.
  list.NullifyCurrentObjectAdaptor();
  EXPECT_TRUE(list.EditValue(name, "结构乙"));
  EXPECT_EQ(s->GetName(), "结构甲");
  list.ClearAdapDataMap();
  list.GetInfoAdaptor(s);
  EXPECT_EQ(made, 2);
  QUNWallStruct::UnInitialize();
}

}  // namespace
