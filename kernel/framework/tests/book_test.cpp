// Calculation books: the three layouts written from a template into RTF, their placeholders,
// the questions and messages through the window functions, and the calculation indices.
#include "KernelTestKit.h"

#include <calccore/Book.h>
#include <calccore/QUNRTFWriter.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Stands in for the load object, one of the classes the grouped book collects across check
// points; the schema fixture names it, the other test programs leave it unknown.
class TestLoadInfo : public TestItem {
 public:
  const CXRuntimeClass* IsA() const override { return &s_record; }
  explicit TestLoadInfo(QUNWallCheck* check) : TestItem(check) { symbol = "LOAD"; }
  static CbObject* Create(CbObject* parent) {
    QUNWallCheck* c = QUNWallCheck::Cast(parent);
    return c ? new TestLoadInfo(c) : nullptr;
  }
  std::string GetCalcTitle() const override { return "荷载计算"; }
  static const CXRuntimeClass s_record;
};
const CXRuntimeClass TestLoadInfo::s_record("QUNLoadInfo", 8, 8, TestItem::Desc(), &TestLoadInfo::Create);

class FixedDateWriter : public QUNRTFWriter {
 public:
  std::string GetDateString() override { return ChineseDate(2026, 12, 17); }
};

class Books : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    outDir = std::filesystem::temp_directory_path() / ("books_" + std::to_string(::getpid()));
    std::filesystem::create_directories(outDir);
    AddTemplate("TEST_SYMBOL7", "强度计算", "σ=${TST_VALUE*2} N/mm^2\r\n");
    AddTemplate("LOAD7", "风荷载", "w=${TST_VALUE*0.5} kN/m^2\r\n");
    AddTemplate("LOAD8", "组合", "S=${TST_VALUE*1.4}\r\n");
    AddTemplate("TEST_SYMBOL8", "挠度验算", "{\\trowd \\cellx2000 ${TST_LABEL}\\cell\\row}\r\nw=${TST_VALUE} mm\r\n");
    // Names hold RTF's own characters: they must come out literally.
    project = std::make_unique<QUNWallContext>("东方{大厦}\\A");
    structure = new QUNWallStruct(project.get(), "S\\1");
    first = new QUNWallCheck(structure, "A/B");
    second = new QUNWallCheck(structure, "C{2}");
    writer.SetOutFile((outDir / "Test.rtf").string());
    writer.SetStyleCalItem("\\s1 ");
    writer.SetStyleSubItem("\\s2 ");
    writer.SetStyleText("\\s0 ");
    writer.SetStyleCalItemC("\\s1 ");
    writer.SetStyleSubItemC("\\s2 ");
    writer.SetStyleCalCheck("\\s3 ");
    writer.SetStyleTextC("\\s0 ");
    writer.SetStyleCalItemC2("\\s2 ");
    writer.SetStyleSubItemC2("\\s3 ");
    writer.SetStyleTextC2("\\s0 ");
    writer.SetStyleProjectC2("\\s1 ");
    writer.GetCheckPointArray().append(first);
    writer.GetCheckPointArray().append(second);
    window.templateDir = std::string(LUMORA_SOURCE_DIR) + "/data/Template";
    writer.SetFileTemplate1(window.templateDir + "/PylexTemplate1.rtf");
    writer.SetFileTemplate2(window.templateDir + "/PylexTemplate2.RTF");
    writer.SetFileTemplate3(window.templateDir + "/PylexTemplate3.RTF");
  }
  void TearDown() override {
    QUNGlobalInfos::m_gWindowFunc = nullptr;
    std::filesystem::remove_all(outDir);
    project.reset();
    KernelFixture::TearDown();
  }
  void ExpectGolden(const std::filesystem::path& book, const char* golden) {
    const std::string actual = ReadFile(book);
    const std::filesystem::path goldenPath = std::filesystem::path(LUMORA_TEST_DATA_DIR) / "books" / golden;
    if (std::getenv("LUMORA_UPDATE_GOLDEN")) {
      std::ofstream(goldenPath, std::ios::binary) << actual;
    }
    EXPECT_EQ(actual, ReadFile(goldenPath)) << golden;
  }

  std::filesystem::path outDir;
  std::unique_ptr<QUNWallContext> project;
  QUNWallStruct* structure = nullptr;
  QUNWallCheck* first = nullptr;
  QUNWallCheck* second = nullptr;
  FixedDateWriter writer;
  RecordingWindow window;
};

}  // namespace

TEST_F(Books, OneBookPerCheckPoint) {
  project->WriteRTF(writer);
  // "/" in a check point's name cannot stand in a file name.
  const auto book = outDir / "东方{大厦}#AA#BS#1.doc";
  ASSERT_TRUE(std::filesystem::exists(book));
  ASSERT_TRUE(std::filesystem::exists(outDir / "东方{大厦}#AC{2}S#1.doc"));
  ExpectGolden(book, "single.rtf");
  const std::string text = ReadFile(book);
  EXPECT_EQ(text.find("[%"), std::string::npos);
  EXPECT_NE(text.find(QUNRTFWriter::EscapeText("东方{大厦}\\A")), std::string::npos);
  EXPECT_NE(text.find(QUNRTFWriter::EscapeText("二〇二六年十二月十七日")), std::string::npos);
}

TEST_F(Books, GroupedAndSequenceLayouts) {
  writer.SetOutStyle(2);
  calccore::WriteBook(*project, writer);
  ExpectGolden(outDir / "东方{大厦}#A.doc", "sequence.rtf");

  // The grouped layout collects the load objects of both check points under one title.
  writer.SetOutStyle(1);
  writer.SetDocType(OUTDOC_RTF);
  writer.SetStyleCalItemC("\\s1 ");
  writer.SetStyleSubItemC("\\s2 ");
  writer.SetStyleCalCheck("\\s3 ");
  writer.SetStyleTextC("\\s0 ");
  calccore::WriteBook(*project, writer);
  ExpectGolden(outDir / "东方{大厦}#A.rtf", "grouped.rtf");
}

TEST_F(Books, GroupedLayoutWithoutItsClassesWritesTheFrameOnly) {
  writer.SetOutStyle(1);
  writer.GetCheckPointArray().setLogicalLength(0);
  calccore::WriteBook(*project, writer);
  const std::string grouped = ReadFile(outDir / "东方{大厦}#A.doc");
  ASSERT_FALSE(grouped.empty());
  EXPECT_EQ(grouped.back(), '}');
  EXPECT_EQ(grouped.find("\\par \\pard"), std::string::npos);
}

TEST_F(Books, NamesThatLookLikePlaceholdersStayAsTyped) {
  project->SetName("[%CHECKPOINT%]");
  writer.GetCheckPointArray().setLogicalLength(1);
  calccore::WriteBook(*project, writer);
  const std::string text = ReadFile(outDir / "[%CHECKPOINT%]A#BS#1.doc");
  EXPECT_NE(text.find(" [%CHECKPOINT%]\\par"), std::string::npos);  // the project line
}

TEST_F(Books, GroupWritesEveryStepOfEveryObject) {
  auto* a = dynamic_cast<TestItem*>(first->GetTheObject(TestItem::Desc(), ""));
  auto* b = dynamic_cast<TestItem*>(second->GetTheObject(TestItem::Desc(), ""));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  b->SetValue(4);
  std::ostringstream out;
  calccore::WriteGroup(writer, {a, b}, out);
  const std::string rtf = out.str();
  // Title once, each check point, each step (calc types 7 and 8 beyond the first step's count).
  auto count = [&](const std::string& s) {
    std::size_t n = 0;
    for (auto p = rtf.find(s); p != std::string::npos; p = rtf.find(s, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(QUNRTFWriter::EscapeNonAscii("测试计算")), 1u);
  EXPECT_EQ(count(QUNRTFWriter::EscapeNonAscii("挠度验算")), 2u);
  EXPECT_EQ(count("{\\f21 C\\{2\\}}"), 1u);  // a check point's name stays literal
  EXPECT_NE(rtf.find("=3 N/mm}{\\super"), std::string::npos);
  EXPECT_NE(rtf.find("=8 N/mm}{\\super"), std::string::npos);
}

TEST_F(Books, QuestionsMessagesAndCalculationIndex) {
  QUNGlobalInfos::m_gWindowFunc = &window;
  writer.SetFullOut(0);
  window.answers = {"", (outDir / "second.doc").string()};  // the first book is cancelled
  calccore::WriteBook(*project, writer);
  EXPECT_EQ(first->GetCalcIndex(), 0);   // cancelled: left as it was
  EXPECT_EQ(second->GetCalcIndex(), 1);  // written brief: stays brief for the report view
  ASSERT_TRUE(std::filesystem::exists(outDir / "second.doc"));
  const std::vector<std::string> expected{
      "ask:保存计算书文件:东方{大厦}#AA#BS#1.doc",
      "ask:保存计算书文件:东方{大厦}#AC{2}S#1.doc",
      "status:0:正在生成计算书,请稍候...",
      "wait:on",
      "status:0:生成完毕,开始刷新目录",
      "toc",
      "status:0:就绪",
      "wait:off",
      "msg:64:-1:计算书文件创建完成!",
  };
  EXPECT_EQ(window.calls, expected);
}

TEST_F(Books, MissingTemplateKeepsThePreviousBook) {
  QUNGlobalInfos::m_gWindowFunc = &window;
  const auto target = outDir / "kept.doc";
  std::ofstream(target) << "previous";
  window.answers = {target.string()};
  writer.SetOutStyle(2);
  writer.SetFileTemplate3("NoSuchTemplate.rtf");
  calccore::WriteBook(*project, writer);
  EXPECT_EQ(ReadFile(target), "previous");
  ASSERT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls.back(), "msg:48:-1:不能打开模板文件 'NoSuchTemplate.rtf'");
}

TEST_F(Books, ProjectRenderersKnowTheSuperscriptN) {
  std::ostringstream book;
  QUNWallContext::WriteRTF("x^n σ", "", "", book);
  EXPECT_EQ(book.str(), "\n\\par \\pard\\plain {x}{\\super n}{ \\u963?}\n");
  QUNMemFile view(0);
  view.Open();
  QUNWallContext::WriteRTF("x^n σ", "", "", view);
  EXPECT_EQ(std::string(view.View()), "\n \\par \\pard\\plain {x}{\\super n}{ σ}\n");
}
