// The main window's logic: a selection fills the property pane through the object's adaptor and
// renders its results in the report view; edits through an adaptor mark the document modified
// and refresh the report; the header items without a selection.
#include "KernelTestKit.h"

#include <pylex/GlobalWinFunc.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>
#include <pylexui/MainFrame.h>

#include <mutex>


using namespace pylex;

namespace {

// The design object's adaptor as the property adaptors of the kernel classes will be.
class TestItemAdaptor : public QUNInfoAdaptor {
 public:
  void FillPropList(QUNWPropListEx& list, int) override {
    auto g = std::make_unique<CQUNPProp>("计算参数");
    g->AddSubItem(std::make_unique<CQUNPProp>("数值", Item()->value, "参与计算的数值", 1));
    list.AddProperty(std::move(g));
  }
  bool ValidateItemData(QUNWPropListEx&, CQUNPProp& item) override { return item.GetNumber() > 0; }
  void OnPropertyChanged(QUNWPropListEx& list, CQUNPProp& item) override {
    Item()->SetValue(item.GetNumber());
    QUNStringArray texts(0, 8);
    QUNIntArray indices(0, 8);
    Item()->GetResultTextEX(texts, indices, 1, 1);
    list.StartViewRefresh(std::vector<std::string>(texts.begin(), texts.end()));
  }
  std::string GetDescription() const override { return "测试对象"; }
  TestItem* Item() const { return static_cast<TestItem*>(GetObject()); }
};

class Desktop : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    AddTemplate("TEST_SYMBOL7", "强度计算", "值=${TST_VALUE*2}$\n");
    AddTemplate("TEST_SYMBOL8", "验算", "结论 不满足");
    doc.OnNewDocument();
    project = doc.GetProject();
    auto* s = new QUNWallStruct(project, "结构");
    check = new QUNWallCheck(s, "计算点");
    frame.OnProjectChanged();
    frame.View().livePreview = [] { return true; };
  }
  void Settle() {
    for (int i = 0; i < 2000 && frame.View().IsRendering(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::function<void()>> now;
    {
      std::lock_guard<std::mutex> l(m);
      now.swap(posted);
    }
    for (auto& f : now) f();
  }

  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  QUNAdaRC record{TestItem::Desc(), [] { return std::make_unique<TestItemAdaptor>(); }};
  std::mutex m;
  std::vector<std::function<void()>> posted;
  CPylexDoc doc;
  CMainFrame frame{doc, [this](std::function<void()> f) {
                     std::lock_guard<std::mutex> l(m);
                     posted.push_back(std::move(f));
                   }};
  QUNWallContext* project = nullptr;
  QUNWallCheck* check = nullptr;
};

TEST_F(Desktop, SelectingACheckPointRendersItsCalculation) {
  CXTreeItem* point = frame.Tree().FindItem(check);
  ASSERT_NE(point, nullptr);
  frame.Tree().SelectItem(point);
  Settle();
  const std::string text = frame.View().GetPlainText();
  EXPECT_NE(text.find("1. 强度计算\n值=3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("结论 不满足"), std::string::npos);
  bool failedShown = false;
  for (const auto& p : frame.View().Document())
    for (const auto& r : p.runs) failedShown |= r.failed && r.text == kFailedText;
  EXPECT_TRUE(failedShown);

  frame.Tree().SelectItem(nullptr);  // nothing selected: the view is emptied
  EXPECT_EQ(frame.View().GetPlainText(), "");
}

TEST_F(Desktop, EditsGoThroughTheAdaptorMarkModifiedAndRefresh) {
  CXTreeItem* object = frame.Tree().FindItem(check->GetTheObject(TestItem::Desc(), ""));
  ASSERT_NE(object, nullptr);
  frame.Tree().SelectItem(object);
  Settle();
  CPropertiesViewBar& pane = frame.Properties();
  EXPECT_EQ(pane.DescriptionBox(), std::vector<std::string>{"测试对象"});
  CQUNPProp& value = *pane.List().FindItemByData(1);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(pane.List().EditValue(value, "-1"));  // refused by the adaptor
  EXPECT_FALSE(doc.IsModified());
  ASSERT_TRUE(pane.List().EditValue(value, "4"));
  EXPECT_TRUE(doc.IsModified());
  Settle();
  EXPECT_NE(frame.View().GetPlainText().find("值=8"), std::string::npos) << frame.View().GetPlainText();

  // An object without an adaptor: the list is empty and an edit reaches nobody.
  doc.SetModifiedFlag(false);
  CXTreeItem* other = frame.Tree().FindItem(check->GetTheObject(TestItemB::Desc(), "乙"));
  ASSERT_NE(other, nullptr);
  frame.Tree().SelectItem(other);
  EXPECT_EQ(pane.List().GetCurrentInfoAdaptor(), nullptr);
  EXPECT_EQ(pane.List().GetPropertyCount(), 0);
  EXPECT_TRUE(pane.DescriptionBox().empty());
}

TEST_F(Desktop, HeaderItemsWithoutASelectionAndTheOrderButtons) {
  project->SetName("幕墙工程");
  CPropertiesViewBar& pane = frame.Properties();
  pane.ShowTreeItem(nullptr, 1);
  ASSERT_EQ(pane.List().GetPropertyCount(), 1);
  EXPECT_EQ(pane.List().GetProperty(0)->GetName(), kProjectInfoGroup);
  CQUNPProp* name = pane.List().FindItemByName(kProjectNameItem);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetValueText(), "幕墙工程");
  EXPECT_FALSE(name->IsEnabled());
  EXPECT_FALSE(pane.List().EditValue(*name, "改名"));
  EXPECT_EQ(pane.DescriptionBox(), std::vector<std::string>{"幕墙工程(工程名称)"});

  EXPECT_TRUE(pane.IsChecked(kCmdCategorized));
  EXPECT_FALSE(pane.IsChecked(kCmdAlphabetic));
  pane.OnCommand(kCmdAlphabetic);
  EXPECT_TRUE(pane.IsChecked(kCmdAlphabetic));
  EXPECT_FALSE(pane.IsChecked(kCmdCategorized));

  frame.OnDocumentClosed();
  EXPECT_TRUE(frame.Tree().Roots().empty());
  EXPECT_TRUE(pane.DescriptionBox().empty());
}

}  // namespace
