// Calculation books: the three layouts written from a template into RTF, their placeholders,
// the questions and messages through the window functions, and the calculation indices.
#include "KernelTestKit.h"

#include <calccore/Book.h>
#include <calccore/QUNRTFWriter.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class FixedDateWriter : public QUNRTFWriter {
 public:
  std::string GetDateString() override { return ChineseDate(2026, 12, 17); }
};

class Books : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    // The book's schema adds the load object, one of the classes the grouped book collects.
    QUNSchemaBase::SetSchemaFolder(std::string(LUMORA_TEST_DATA_DIR) + "/BookSchemaData/");
    outDir = std::filesystem::temp_directory_path() / ("books_" + std::to_string(::getpid()));
    std::filesystem::create_directories(outDir);
    AddTemplate("TEST_SYMBOL7", "强度计算", "σ=${TST_VALUE*2} N/mm^2\r\n");
    AddTemplate("LOAD_WINDSTANDCALC", "风荷载", "w=${TST_VALUE*0.5} kN/m^2\r\n");
    AddTemplate("LOAD_WINDDESIGNCALC", "风荷载设计值", "w=${TST_VALUE*0.7} kN/m^2\r\n");
    AddTemplate("LOAD_HORIEARTHQUAKECALC", "地震作用", "q=${TST_VALUE*0.1} kN/m^2\r\n");
    AddTemplate("LOAD_COMPOUNDCALC", "组合", "S=${TST_VALUE*1.4}\r\n");
    AddTemplate("TEST_SYMBOL8", "挠度验算", "|标签|${TST_LABEL}|\r\nw=${TST_VALUE} mm\r\n");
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
  const auto book = outDir / "东方{大厦}#A_A#B_S#1.doc";
  ASSERT_TRUE(std::filesystem::exists(book));
  ASSERT_TRUE(std::filesystem::exists(outDir / "东方{大厦}#A_C{2}_S#1.doc"));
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

// A print that ends with its project lets go of each check point's values once its book text is
// written; the window keeps them for its panes. Either way the book is the same.
TEST_F(Books, APrintLetsGoOfWrittenCheckPointsTheWindowKeepsThem) {
  writer.SetOutStyle(2);
  const auto book = outDir / "东方{大厦}#A.doc";
  calccore::WriteBook(*project, writer);
  const std::string kept = ReadFile(book);
  const auto stepText = [](QUNWallCheck* c) {
    return c->GetTheObject(TestItem::Desc(), "")->GetFirstResultGenerator()->GetResult().length();
  };
  for (QUNWallCheck* c : {first, second}) {
    ASSERT_NE(c->GetInterpreter(), nullptr);
    EXPECT_TRUE(c->GetInterpreter()->isDefined("TST_VALUE")) << c->GetName();
    EXPECT_GT(stepText(c), 0) << c->GetName();
  }
  {
    const calccore::ReleaseWrittenScope release;
    calccore::WriteBook(*project, writer);
  }
  EXPECT_EQ(ReadFile(book), kept);
  for (QUNWallCheck* c : {first, second}) {
    EXPECT_FALSE(c->GetInterpreter()->isDefined("TST_VALUE")) << c->GetName();
    EXPECT_EQ(stepText(c), 0) << c->GetName();
  }
  EXPECT_FALSE(calccore::ReleasingWritten());
}

// A print reads its project without publishing a check point into its interpreter: each is
// published when its book text is written (or anything else first asks for its values), and then
// holds what a project read in a window holds, so the book is the same.
TEST_F(Books, APrintPublishesACheckPointItReadWhenItIsFirstUsed) {
  dynamic_cast<TestItem*>(second->GetTheObject(TestItem::Desc(), ""))->SetValue(4);
  writer.SetOutStyle(2);
  const auto book = outDir / "东方{大厦}#A.doc";
  const auto books = [&](QUNWallContext& read) {
    writer.GetCheckPointArray().setLogicalLength(0);
    for (QUNWallCheck* c = read.GetFirstQUNWallStruct()->GetFirstQUNWallCheck(); c;
         c = read.GetFirstQUNWallStruct()->GetNextQUNWallCheck(c))
      writer.GetCheckPointArray().append(c);
    return calccore::WriteBook(read, writer);
  };
  const auto write = [&](QUNWallContext& read) {
    books(read);
    return ReadFile(book);
  };

  const std::unique_ptr<QUNWallContext> window = RoundTrip(*project);
  std::vector<QUNWallCheck*> windowChecks;
  for (QUNWallCheck* c = window->GetFirstQUNWallStruct()->GetFirstQUNWallCheck(); c;
       c = window->GetFirstQUNWallStruct()->GetNextQUNWallCheck(c)) {
    ASSERT_NE(c->PublishedInterpreter(), nullptr);
    windowChecks.push_back(c);
  }
  ASSERT_EQ(windowChecks.size(), 2u);
  const std::string windowBook = write(*window);
  ASSERT_NE(windowBook.find("w=4 mm"), std::string::npos);

  const calccore::DeferPublishingScope deferred;
  const std::unique_ptr<QUNWallContext> print = RoundTrip(*project);
  QUNWallStruct* s = print->GetFirstQUNWallStruct();
  QUNWallCheck* a = s->GetFirstQUNWallCheck();
  QUNWallCheck* b = s->GetNextQUNWallCheck(a);
  ASSERT_NE(b, nullptr);
  for (QUNWallCheck* c : {a, b}) EXPECT_EQ(c->PublishedInterpreter(), nullptr) << c->GetName();
  // Asked for, the second is published alone, with its own value and its structure's; the first
  // still waits.
  EXPECT_EQ(Value(b, "TST_VALUE"), "4");
  EXPECT_EQ(Value(b, "PROJECTNAME"), Value(windowChecks[1], "PROJECTNAME"));
  EXPECT_EQ(a->PublishedInterpreter(), nullptr);
  {
    const calccore::ReleaseWrittenScope release;
    EXPECT_EQ(write(*print), windowBook);
  }
  for (QUNWallCheck* c : {a, b}) EXPECT_FALSE(c->GetInterpreter()->isDefined("TST_VALUE")) << c->GetName();

  // What fails while a check point is published fails the book, as it fails the read in a window,
  // whoever asked for the values first: no book is put in place.
  std::filesystem::remove(book);
  const std::unique_ptr<QUNWallContext> failing = RoundTrip(*project);
  struct Hooked {
    Hooked() {
      QUNWallCheck::SetStatementHook([](QZUtil::CXInterpreter*, const std::string& statement) {
        if (statement.rfind("TST_VALUE=4", 0) == 0) throw std::runtime_error("存储空间不足");
      });
    }
    ~Hooked() { QUNWallCheck::SetStatementHook({}); }
  } hooked;
  std::vector<calccore::BookResult> results;
  bool thrown = false;
  try {
    results = books(*failing);
  } catch (const std::exception&) {
    thrown = true;
  }
  if (!thrown) {
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results.front().calculationFailed);
    EXPECT_NE(results.front().error.find("计算点 S\\1 / C{2}: 计算点数据: 存储空间不足"), std::string::npos)
        << results.front().error;
  }
  EXPECT_FALSE(std::filesystem::exists(book));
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
  const std::string text = ReadFile(outDir / "[%CHECKPOINT%]_A#B_S#1.doc");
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
  EXPECT_EQ(count(QUNRTFWriter::EscapeText("测试计算")), 1u);
  EXPECT_EQ(count(QUNRTFWriter::EscapeText("挠度验算")), 2u);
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
      "ask:保存计算书文件:东方{大厦}#A_A#B_S#1.doc",
      "ask:保存计算书文件:东方{大厦}#A_C{2}_S#1.doc",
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

namespace {

// The structure of an RTF text, for comparing a book with hostile names against one with plain
// names: whether its braces balance and how many paragraphs, pages, rows and cells it has.
struct RtfShape {
  bool balanced = true;
  int paragraphs = 0, pages = 0, rows = 0, cells = 0;
  bool operator==(const RtfShape&) const = default;
};

RtfShape ShapeOf(const std::string& rtf) {
  RtfShape shape;
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) shape.balanced = false;
    if (c != '\\' || i + 1 >= rtf.size()) continue;
    if (!std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
      ++i;  // an escaped symbol: \{ \} \\ and the like
      continue;
    }
    std::size_t j = i + 1;
    while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
    const std::string word = rtf.substr(i + 1, j - i - 1);
    if (word == "par") ++shape.paragraphs;
    if (word == "page") ++shape.pages;
    if (word == "row") ++shape.rows;
    if (word == "cell") ++shape.cells;
    i = j - 1;
  }
  if (depth != 0) shape.balanced = false;
  return shape;
}

// The first step's result text of the check point's test object, solved with |symbol|.
std::string ResultTextOf(QUNWallCheck* check, const std::string& symbol) {
  auto* item = dynamic_cast<TestItem*>(check->GetTheObject(TestItem::Desc(), ""));
  item->symbol = symbol;
  QUNStringArray texts(0, 8);
  QUNIntArray indices(0, 8);
  item->GetResultText(texts, indices, 0, 1);
  return texts.length() >= 2 ? std::string(texts[1]) : std::string();
}

// A design object with three steps, so that one can fail between two good ones.
class ThreeStepItem : public TestItem {
 public:
  explicit ThreeStepItem(QUNWallCheck* check) : TestItem(check) {
    new TestStep(this, 9);
    symbol = "TRUST";
  }
};

}  // namespace

// Hostile texts (names and a published label holding RTF's own characters, the result text's
// marks, a line break and a placeholder) leave the book with the structure plain texts give.
TEST_F(Books, HostileTextsKeepTheBookStructure) {
  AddTemplate("HOSTILE7", "标签", "名称: ${TST_LABEL}\r\n|项目|${TST_LABEL}|m^2|\r\n");
  AddTemplate("HOSTILE8", "说明", "无\r\n");
  dynamic_cast<TestItem*>(first->GetTheObject(TestItem::Desc(), ""))->symbol = "HOSTILE";
  auto bookOf = [&](const std::string& text) {
    project->SetName(text);
    first->SetName(text);
    structure->SetName(text);
    auto* item = dynamic_cast<TestItem*>(first->GetTheObject(TestItem::Desc(), ""));
    item->SetLabel(text);
    writer.GetCheckPointArray().setLogicalLength(1);
    const std::vector<calccore::BookResult> results = calccore::WriteBook(*project, writer);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(results.front().written) << results.front().error;
    return ReadFile(results.front().path);
  };
  const std::string plain = bookOf("普通名称");
  const std::string hostile = bookOf("}{\\page \\ ^2 | a\r\nb [%DATETIME%] {\\*\\x}");
  EXPECT_TRUE(ShapeOf(plain).balanced);
  EXPECT_EQ(ShapeOf(hostile), ShapeOf(plain));
  EXPECT_EQ(ShapeOf(plain).rows, 1);
  EXPECT_EQ(ShapeOf(plain).cells, 3);
  EXPECT_EQ(hostile.find("{\\page"), std::string::npos);
  EXPECT_NE(hostile.find("\\}\\{\\\\page \\\\ ^2 | a\\line b"), std::string::npos);
}

// A book whose calculation fails is no book: the one written before stays, and the message names
// the check point, the object, the step and the cause. So does a step without a template, which
// the listing itself passes over.
TEST_F(Books, ABookWhoseCalculationFailsIsNotWritten) {
  AddTemplate("TRUST7", "一", "a=${TST_VALUE*2}\r\n");
  AddTemplate("TRUST8", "二", "Y=${1/(TST_VALUE-2)}\r\n");
  auto* item = dynamic_cast<TestItem*>(first->GetTheObject(TestItem::Desc(), ""));
  ASSERT_NE(item, nullptr);
  item->symbol = "TRUST";
  writer.GetCheckPointArray().setLogicalLength(1);
  item->SetValue(3);
  const std::vector<calccore::BookResult> good = calccore::WriteBook(*project, writer);
  ASSERT_TRUE(good.size() == 1 && good.front().written) << good.front().error;
  const std::string before = ReadFile(good.front().path);
  struct Case {
    double value;
    const char* damage;
    const char* named;
  };
  for (const Case& c : {Case{2, nullptr, "第 2 步 二: 计算出错: 模板 TRUST8"},
                        Case{3, "DELETE FROM 计算模板 WHERE SYMBOL = 'TRUST8'", "第 2 步 二: 计算模板中没有模板 TRUST8"}}) {
    SCOPED_TRACE(c.named);
    item->SetValue(c.value);
    if (c.damage) {
      ASSERT_TRUE(g_pDataBase->Execute(c.damage));
    }
    const std::vector<calccore::BookResult> failed = calccore::WriteBook(*project, writer);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_FALSE(failed.front().written);
    EXPECT_TRUE(failed.front().calculationFailed);
    EXPECT_NE(failed.front().error.find("计算点 " + structure->GetName() + " / " + first->GetName() + ": " +
                                        item->GetCalcTitle() + " " + c.named),
              std::string::npos)
        << failed.front().error;
    EXPECT_TRUE(ReadFile(good.front().path) == before);
  }
  // The cause is given whole, however long the failing marker's text: what follows the quoted
  // marker is what the engineer mends (it was cut after the marker).
  ASSERT_TRUE(g_pDataBase->Execute("DELETE FROM 计算模板 WHERE SYMBOL = 'TRUST8'"));
  AddTemplate("TRUST8", "二", "Y=${" + std::string(150, ' ') + "1/(TST_VALUE-2) + NOT_DEFINED_HERE}\r\n");
  item->SetValue(3);
  const std::vector<calccore::BookResult> unknown = calccore::WriteBook(*project, writer);
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_TRUE(unknown.front().calculationFailed);
  EXPECT_NE(unknown.front().error.find("unknown name 'NOT_DEFINED_HERE'"), std::string::npos) << unknown.front().error;
  // A name of thousands of characters is cut in the message, which stays a few lines long.
  first->SetName(std::string(3000, 'x'));
  const std::vector<calccore::BookResult> named = calccore::WriteBook(*project, writer);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_TRUE(named.front().calculationFailed);
  EXPECT_NE(named.front().error.find(std::string(100, 'x') + "…(共 3"), std::string::npos) << named.front().error;
  EXPECT_LT(named.front().error.size(), 1500u) << named.front().error;
}

// A failing template between two good ones: the failed step shows its symbol, the marker, the
// template line and the cause; the step after it prints nothing computed from stale values; the
// object's verdict reads as failed.
TEST_F(Books, AFailedStepShowsItsErrorAndStopsTheObject) {
  AddTemplate("TRUST7", "一", "a=${TST_VALUE*2}\r\n");
  AddTemplate("TRUST8", "二", "${let TST_OK = TST_VALUE > 0}$\r\n说明\r\nY=${TRUST_Y = 1/(TST_VALUE-2)}\r\n");
  AddTemplate("TRUST9", "三", "Y*10=${TRUST_Y*10} ${TST_OK ? '满足' : '不满足'}\r\n");
  ThreeStepItem item(first);
  item.SetValue(3);  // a good run first leaves TRUST_Y = 1 and TST_OK = 1 behind
  QUNStringArray texts(0, 8);
  QUNIntArray indices(0, 8);
  item.GetResultText(texts, indices, 0, 1);
  ASSERT_EQ(texts.length(), 6);
  EXPECT_EQ(item.GetCheckResult("TST_OK"), "满足");

  item.SetValue(2);
  std::ostringstream out;
  item.WriteRTF(writer, out);
  const std::string rtf = out.str();
  EXPECT_NE(rtf.find("a=4"), std::string::npos);
  EXPECT_NE(rtf.find("\\s2 {\\f21 \\u20108?}"), std::string::npos) << rtf;  // the heading 二
  for (const char* part : {"TRUST8", "marker 2", "on line 3", "division by zero"})
    EXPECT_NE(rtf.find(part), std::string::npos) << part << "\n" << rtf;
  EXPECT_EQ(rtf.find("Y*10"), std::string::npos);
  EXPECT_EQ(rtf.find("\\u19977?"), std::string::npos);  // the heading 三
  EXPECT_EQ(item.GetCheckResult("TST_OK"), "计算出错");
  EXPECT_TRUE(ShapeOf(rtf).balanced);

  // The report view gets the same: the error under the failed step, nothing after it.
  struct View : QUNREditInnerFunc {
    void AddResultStrings(const QUNStringArray& lines, int block) override {
      for (int i = 0; i < lines.length(); ++i) blocks.push_back(std::to_string(block) + ":" + lines[i]);
    }
    void AddResultText(const std::string& text, int block) override { blocks.push_back(std::to_string(block) + ":" + text); }
    void LoadRTFFile(const std::string&) override {}
    void SetWndText(const std::string&) override {}
    std::vector<std::string> blocks;
  } view;
  item.SetResultToView(&view, 1);
  ASSERT_EQ(view.blocks.size(), 5u);
  EXPECT_EQ(view.blocks[2], "2:2. 二\r\n");
  EXPECT_NE(view.blocks[3].find("division by zero"), std::string::npos);
  EXPECT_EQ(view.blocks[4].rfind("3:", 0), 0u);  // the note that later steps were not run

}

// A writer with its default settings takes the shipped template's styles: headings are headings
// and no style name is printed as text.
TEST_F(Books, DefaultSettingsGiveTheTemplateStyles) {
  QUNRTFWriter defaults;
  defaults.SetOutFile(writer.GetOutFile());
  defaults.SetFileTemplate2(writer.GetFileTemplate2());
  defaults.GetCheckPointArray().append(first);
  const auto results = calccore::WriteBook(*project, defaults);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results.front().written) << results.front().error;
  const std::string text = ReadFile(results.front().path);
  const std::string body = text.substr(text.find("\\par\\page\r\n\n", text.find("TOC")));
  EXPECT_NE(body.find("\\pard\\plain \\s1\\ql\\sb240\\sa120\\keepn\\outlinelevel0\\ls1\\ilvl0\\b\\f21\\fs30 {"), std::string::npos) << body;
  EXPECT_NE(body.find("\\pard\\plain \\s2\\ql"), std::string::npos);
  EXPECT_NE(body.find("\\pard\\plain \\s0\\ql"), std::string::npos);
  for (const char* name : {"heading", "Normal", "Plain Text"}) EXPECT_EQ(body.find(name), std::string::npos) << name;
}

// Without a window callback a failed book is still reported, to the caller.
TEST_F(Books, FailuresReachTheCallerWithoutACallback) {
  writer.SetOutFile((outDir / "no" / "such" / "folder" / "Test.rtf").string());
  writer.GetCheckPointArray().setLogicalLength(1);
  EXPECT_FALSE(project->WriteRTF(writer));
  const auto results = calccore::WriteBook(*project, writer);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results.front().written);
  EXPECT_EQ(results.front().error.rfind("不能打开输出文件 '", 0), 0u) << results.front().error;

  writer.SetOutFile((outDir / "Test.rtf").string());
  writer.SetFileTemplate2("NoSuchTemplate.rtf");
  const auto missing = calccore::WriteBook(*project, writer);
  EXPECT_EQ(missing.front().error, "不能打开模板文件 'NoSuchTemplate.rtf'");
}

// A template named without a folder comes from the template folder, never from the current one.
TEST_F(Books, TemplatesAreFoundInTheTemplateFolderNotTheCurrentOne) {
  const auto previous = std::filesystem::current_path();
  const auto elsewhere = outDir / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::ofstream(elsewhere / "PylexTemplate2.RTF") << "{\\rtf1 STRAY TEMPLATE}";
  std::filesystem::current_path(elsewhere);
  writer.SetFileTemplate2("PylexTemplate2.RTF");
  writer.GetCheckPointArray().setLogicalLength(1);
  QUNGlobalInfos::m_gWindowFunc = &window;
  const auto results = calccore::WriteBook(*project, writer);
  QUNGlobalInfos::m_gWindowFunc = nullptr;
  const auto withoutWindow = calccore::WriteBook(*project, writer);
  std::filesystem::current_path(previous);
  ASSERT_TRUE(results.front().written) << results.front().error;
  const std::string text = ReadFile(results.front().path);
  EXPECT_EQ(text.find("STRAY"), std::string::npos);
  EXPECT_NE(text.find("\\stylesheet"), std::string::npos);
  // Without the application's folder the program's own Template folder is used (none beside
  // the test program), and still not the current folder's file.
  EXPECT_FALSE(withoutWindow.front().written);
}

// A book whose name is a symbolic link goes into the file the link names, and the link stays; a
// link to a folder gives no book and leaves the folder as it was.
TEST_F(Books, ABookNamedByALinkGoesIntoTheFileItNames) {
  namespace fs = std::filesystem;
  writer.GetCheckPointArray().setLogicalLength(1);
  const fs::path elsewhere = outDir / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path book = outDir / "东方{大厦}#A_A#B_S#1.doc";
  std::ofstream(elsewhere / "kept.doc") << "old";
  fs::create_symlink(elsewhere / "kept.doc", book);
  auto results = calccore::WriteBook(*project, writer);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results.front().written) << results.front().error;
  EXPECT_TRUE(fs::is_symlink(book));
  EXPECT_EQ(ReadFile(elsewhere / "kept.doc"), ReadFile(book));
  EXPECT_EQ(ReadFile(book).rfind("{\\rtf", 0), 0u);

  fs::remove(book);
  fs::create_directory_symlink(elsewhere, book);
  results = calccore::WriteBook(*project, writer);
  EXPECT_FALSE(results.front().written);
  EXPECT_EQ(results.front().error.rfind("不能打开输出文件 '", 0), 0u) << results.front().error;
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
}

// A very long project name still gives a book, its file name cut to what the file system takes.
TEST_F(Books, AVeryLongNameStillGivesABook) {
  std::string name;
  while (name.size() < 5000) name += "幕墙工程";
  project->SetName(name);
  writer.GetCheckPointArray().setLogicalLength(1);
  const auto results = calccore::WriteBook(*project, writer);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results.front().written) << results.front().error;
  EXPECT_LE(std::filesystem::path(results.front().path).filename().string().size(), 255u);
  EXPECT_NE(ReadFile(results.front().path).find(QUNRTFWriter::EscapeText(name)), std::string::npos);
}

// "#N" formats the number itself, not its ten-digit text.
TEST_F(Books, DecimalsComeFromTheNumber) {
  AddTemplate("DECIMALS7", "精度", "${2/3#15}|${1e16/3#0}");
  EXPECT_EQ(ResultTextOf(first, "DECIMALS"), "0.666666666666667|3333333333333334\r\n");
}

// The wind-load table of docs/templates.md: one table row per storey. By hand, with B = 1.2 m:
// q_k = 0.85 × 1.2 = 1.020, 0.92 × 1.2 = 1.104, 0.98 × 1.2 = 1.176 kN/m; the largest on storey 3.
TEST_F(Books, OneTableRowPerStorey) {
  AddTemplate("WIND7", "风荷载",
              "各层立柱承受的风荷载标准值 (q_k = w_k·B):\r\n"
              "|楼层|层高 (m)|w_k (kN/m^2)|q_k (kN/m)|\r\n"
              "${for k, h in LOAD_STOREYS}|${k}|${h#2}|${LOAD_WK[k]#3}|${LOAD_WK[k]*LOAD_B#3}|\r\n"
              "${end}$\r\n"
              "最大 q_k = ${max(LOAD_WK*LOAD_B)#3} kN/m (第 ${argmax(LOAD_WK*LOAD_B)} 层)\r\n");
  first->Process("LOAD_STOREYS=[3.6,3.3,3.3]; LOAD_WK=[0.85,0.92,0.98]; LOAD_B=1.2", false);
  const std::string text = ResultTextOf(first, "WIND");
  EXPECT_EQ(text,
            "各层立柱承受的风荷载标准值 (q_k = w_k·B):\r\n"
            "|楼层|层高 (m)|w_k (kN/m^2)|q_k (kN/m)|\r\n"
            "|1|3.60|0.850|1.020|\r\n|2|3.30|0.920|1.104|\r\n|3|3.30|0.980|1.176|\r\n"
            "最大 q_k = 1.176 kN/m (第 3 层)\r\n\r\n");
  std::ostringstream out;
  QUNWallContext::WriteRTF(text, "\\s0 ", "\\f17 ", out);
  const RtfShape shape = ShapeOf(out.str());
  EXPECT_TRUE(shape.balanced);
  EXPECT_EQ(shape.rows, 4);
  EXPECT_EQ(shape.cells, 16);
  EXPECT_NE(out.str().find("{{\\f17 w}{\\sub \\f17 k}{\\f17  (kN/m}{\\super \\f17 2}{\\f17 )}}\\cell"), std::string::npos) << out.str();
}

// A book's frame from its prepared template is the frame of its filled template, byte for byte:
// placeholders against braces, values that end in a backslash (which escape the template's next
// brace once filled in), empty values, values holding braces, a placeholder in the closing group
// and a template that never closes.
TEST(BookTemplate, FramesAsTheFilledTemplateDoes) {
  const std::string templates[] = {
      "{\\rtf1 {\\title [%PROJECTNAME%]}[%CHECKPOINT%] [%DATETIME%]\\par}tail [%CHECKPOINT%]",
      "{\\rtf1 [%CHECKPOINT%]}}",
      "{\\rtf1 [%CHECKPOINT%]{\\b x}[%WALLDESCRIPTION%][%COMPANYNAME%]}",
      "{[%PROJECTNAME%][%CHECKPOINT%]}[%DATETIME%]",
      "[%CHECKPOINT%]{\\rtf1 [%%] [%NOKEY%] \\{ \\} [%COMPANYNAME%]{}}",
      "{\\rtf1 unclosed [%CHECKPOINT%] {",
      "\\[%CHECKPOINT%]}{x}",
  };
  const calccore::PlaceholderValues values[] = {
      {"东方大厦", "S1", "A-1", "公司", "二〇二六年十二月十七日"},
      {"p", "w", "ends\\", "", ""},
      {"", "", "", "", ""},
      {"{brace}", "\\{", "}", "\\", "[%CHECKPOINT%]"},
      {"p", "", "\\", "\\", "x\\"},
  };
  QUNRTFWriter settings;
  for (const std::string& text : templates) {
    const calccore::BookTemplate prepared(text, settings);
    for (const calccore::PlaceholderValues& v : values) {
      std::vector<std::pair<std::string, std::string>> filled;
      for (std::size_t k = 0; k < calccore::kPlaceholderCount; ++k)
        filled.push_back({calccore::kPlaceholders[k], v[k]});
      EXPECT_EQ(prepared.Frame(v), calccore::TemplateFrame(calccore::FillPlaceholders(text, filled)))
          << text << " with " << v[2];
    }
  }
}
