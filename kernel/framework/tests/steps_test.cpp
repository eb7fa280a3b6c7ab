// Calculation steps: template rows from the database expanded through the check point's
// interpreter, result listings and report-view blocks, pass/fail flags, formula passes and the
// publishing forms of the design-object base.
#include "KernelTestKit.h"

#include <calccore/QUNRTFWriter.h>
#include <calccore/Statement.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {


class RecordingView : public QUNREditInnerFunc {
 public:
  void AddResultStrings(const QUNStringArray& lines, int block) override {
    blocks.push_back(std::to_string(block) + ":" + (lines.length() ? lines[0] : std::string("-")));
  }
  void AddResultText(const std::string& text, int block) override { blocks.push_back(std::to_string(block) + ":" + text); }
  void LoadRTFFile(const std::string& name) override { blocks.push_back("load:" + name); }
  void SetWndText(const std::string& text) override { blocks.push_back("set:" + text); }
  std::vector<std::string> blocks;
};

class CalccoreSteps : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    project = std::make_unique<QUNWallContext>("工程");
    limited = new QUNWallStruct(project.get(), "限定");
    unlimited = new QUNWallStruct(project.get(), "独立");
    unlimited->SetWallType("独立计算条目");
    check = new QUNWallCheck(limited, "点");
    freeCheck = new QUNWallCheck(unlimited, "点");
    item = dynamic_cast<TestItem*>(check->GetTheObject(TestItem::Desc(), ""));
    freeItem = dynamic_cast<TestItem*>(freeCheck->GetTheObject(TestItem::Desc(), ""));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(freeItem, nullptr);
  }
  QUNResultGenerator* FirstStep(TestItem* i) { return i->GetFirstResultGenerator(); }

  std::unique_ptr<QUNWallContext> project;
  QUNWallStruct* limited = nullptr;
  QUNWallStruct* unlimited = nullptr;
  QUNWallCheck* check = nullptr;
  QUNWallCheck* freeCheck = nullptr;
  TestItem* item = nullptr;
  TestItem* freeItem = nullptr;
};

TEST_F(CalccoreSteps, SolveExpandsTheTemplateRowOfTheSymbol) {
  AddTemplate("TEST_SYMBOL7", "强度计算", "值=${TST_VALUE*2}$\n,名=${TST_LABEL}");
  QUNResultGenerator* step = FirstStep(item);
  EXPECT_EQ(step->Solve(), 1);
  EXPECT_EQ(step->GetCaption(), "强度计算");
  EXPECT_EQ(Items(step->GetResult()), (std::vector<std::string>{"值=3,名=标签\r\n"}));
  EXPECT_EQ(Items(step->GetCalIndexs()), (std::vector<int>{7}));
  EXPECT_EQ(step->Solve(), 1);  // a second solve starts from empty arrays
  EXPECT_EQ(step->GetResult().length(), 1);
}

// A value the template gives no format is written as an engineer writes it: a force handed on
// from another check (POLE_N = 17.24099152 kN) as 17.24, whole numbers whole, small ones in plain
// decimals; a format still rounds to its decimals, texts stay texts.
TEST_F(CalccoreSteps, UnformattedNumbersAreWrittenToFourSignificantFigures) {
  AddTemplate("TEST_SYMBOL7", "强度计算",
              "Q = ${17.24099152} kN, E = ${206000}, a = ${0.0000235}, S = ${1769.625}, γ = ${1.35}, "
              "x = ${-0.6075}, ${17.24099152#3}, ${TST_LABEL}");
  QUNResultGenerator* step = FirstStep(item);
  EXPECT_EQ(step->Solve(), 1);
  EXPECT_EQ(Items(step->GetResult()),
            (std::vector<std::string>{"Q = 17.24 kN, E = 206000, a = 0.0000235, S = 1770, γ = 1.35, x = -0.6075, 17.241, 标签\r\n"}));
}

// The exponent of an unformatted number is read from a table rather than log10 where the number
// lies clear of a power of ten; the text is the one the log10 form writes, also at a hair from a
// power of ten and for numbers the table does not cover.
TEST(CalccoreEngineeringNumber, WritesWhatTheLogarithmGives) {
  const auto byLogarithm = [](double value) {
    const double whole = std::round(value);
    if (std::fabs(value - whole) <= 1e-9 * std::max(1.0, std::fabs(value)) && std::fabs(value) < 1e15)
      return QZUtil::formatFixed(whole, 0);
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    std::string text = QZUtil::formatFixed(value, std::clamp(3 - exponent, 0, 15));
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return text == "-0" ? std::string("0") : text;
  };
  std::vector<double> values;
  for (int p = -9; p <= 14; ++p)
    for (const double f : {1.0, 0.99999, 1.00001, 9.9995, 9.99949, 2.5, 7.125})
      for (const double sign : {1.0, -1.0}) {
        const double v = sign * f * std::pow(10.0, p);
        values.insert(values.end(), {std::nextafter(v, 0.0), v, std::nextafter(v, 2 * v)});
      }
  std::mt19937_64 random(67);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = random();
    values.push_back(static_cast<double>(static_cast<std::int64_t>(bits % 2000000001) - 1000000000) /
                     std::pow(10.0, static_cast<double>((bits >> 40) % 16)));
  }
  std::string appended;
  for (const double v : values) {
    ASSERT_EQ(calccore::EngineeringNumber(v), byLogarithm(v)) << std::hexfloat << v;
    // Appended behind the book's text, as a marker writes it.
    appended.assign("σ = ");
    calccore::AppendEngineeringNumber(appended, v);
    ASSERT_EQ(appended, "σ = " + byLogarithm(v)) << std::hexfloat << v;
  }
}

TEST_F(CalccoreSteps, MissingRowEmptyTemplateAndDatabaseErrors) {
  AddTemplate("EMPTY7", "空", "");
  QUNResultGenerator* step = FirstStep(item);
  item->symbol = "NOSUCH";
  EXPECT_EQ(step->Solve(), 1);
  EXPECT_EQ(step->GetResult().length(), 0);
  EXPECT_EQ(step->GetCalIndexs().length(), 0);
  EXPECT_EQ(step->GetCaption(), "");

  item->symbol = "EMPTY";
  EXPECT_EQ(step->Solve(), 1);
  EXPECT_EQ(Items(step->GetResult()), (std::vector<std::string>{"\r\n"}));
  item->symbol = "NOSUCH";
  EXPECT_EQ(step->Solve(), 1);
  EXPECT_EQ(step->GetCaption(), "空");  // a missing row keeps the former caption

  ASSERT_TRUE(g_pDataBase->Execute("DROP TABLE 计算模板"));
  EXPECT_EQ(step->Solve(), 0);
}

TEST_F(CalccoreSteps, SymbolGoesInAsABoundParameter) {
  AddTemplate("TEST_SYMBOL7", "强度计算", "x");
  item->symbol = "X' OR '1'='1";
  EXPECT_EQ(FirstStep(item)->Solve(), 1);
  EXPECT_EQ(FirstStep(item)->GetResult().length(), 0);
}

TEST_F(CalccoreSteps, ExpressionsSeeVariablesAssignedEarlier) {
  AddTemplate("TEST_SYMBOL7", "一", "${let TMPX=TST_VALUE+1}");
  AddTemplate("TEST_SYMBOL8", "二", "${TMPX*10}");
  QUNStringArray texts(0, 8);
  QUNIntArray indices(0, 8);
  item->GetResultText(texts, indices, 1, 1);
  EXPECT_EQ(Items(texts), (std::vector<std::string>{"1. 一\r\n", "\r\n", "2. 二\r\n", "25\r\n"}));
  EXPECT_EQ(Items(indices), (std::vector<int>{-1, 7, -1, 8}));
}

TEST_F(CalccoreSteps, ResultListingsAndReportBlocks) {
  AddTemplate("TEST_SYMBOL8", "二", "b");
  QUNStringArray texts(0, 8);
  QUNIntArray indices(0, 8);
  freeItem->GetResultText(texts, indices, 0, 0);
  EXPECT_EQ(texts.length(), 0);
  // The first step has no row: its caption stays, its result block is missing.
  freeItem->GetResultText(texts, indices, 0, 1);
  EXPECT_EQ(Items(texts), (std::vector<std::string>{"", "二", "b\r\n"}));

  RecordingView view;
  freeItem->SetResultToView(&view, 1);
  EXPECT_EQ(view.blocks, (std::vector<std::string>{"set:", "0:1. \r\n", "1:-", "2:2. 二\r\n", "3:b\r\n"}));
  view.blocks.clear();
  freeItem->SetResultToView(&view, 0);
  EXPECT_EQ(view.blocks, (std::vector<std::string>{"set:"}));
  view.blocks.clear();
  project->SetResultToView(&view, 1);
  EXPECT_EQ(view.blocks, (std::vector<std::string>{"set:", "load:操作步骤.rtf"}));
}

TEST_F(CalccoreSteps, PassFailFlagsReadTheLeadingInteger) {
  struct Case {
    const char* value;
    const char* verdict;
  };
  const Case cases[] = {{"1", "满足"},     {"2", "满足"},     {"0", "不满足"}, {"0.9", "不满足"},
                        {"-1", "不满足"},  {"''", "不满足"},  {"'3x'", "满足"}, {"' 7'", "满足"}};
  for (const Case& c : cases) {
    check->Process(std::string("TST_FLAG=") + c.value, false);
    EXPECT_EQ(item->GetCheckResult("TST_FLAG"), c.verdict) << c.value;
  }
  EXPECT_EQ(item->GetCheckResult("TST_UNDEFINED_FLAG"), "不满足");
}

TEST_F(CalccoreSteps, FormulaPassesOnlyForLimitedSchemasAndTheirOwnPrefix) {
  AddTemplate("TEST_SYMBOL7", "一", "${TST_COMP}");
  // The schema's override: TST_COMP follows TSB_BASE (4) times 3.
  EXPECT_EQ(Value(check, "TST_COMP"), "12");
  StatementLog log;
  QUNStringArray texts(0, 8);
  QUNIntArray indices(0, 8);
  item->GetResultTextEX(texts, indices, 0, 1);
  EXPECT_EQ(log.Of(check), (std::vector<std::string>{"TST_COMP=12", "TST_COMP=TSB_BASE*3*1"}));
  EXPECT_EQ(texts[1], "12\r\n");
  EXPECT_EQ(Value(check, "PROJECTNAME"), "工程");  // a formula that assigns is refused
  check->Process("TSB_BASE=5", false);
  EXPECT_EQ(Value(check, "TST_COMP"), "15");  // the formula is live again

  // Unlimited schema: exactly the plain listing, no extra statement.
  StatementLog none;
  QUNStringArray a(0, 8), b(0, 8);
  QUNIntArray ai(0, 8), bi(0, 8);
  freeItem->GetResultTextEX(a, ai, 1, 1);
  freeItem->GetResultText(b, bi, 1, 1);
  EXPECT_EQ(Items(a), Items(b));
  EXPECT_TRUE(none.Of(freeCheck).empty());
}

TEST_F(CalccoreSteps, FormulaPassKeepsTheValueTheInterpreterGave) {
  AddTemplate("TEST_SYMBOL7", "一", "${TST_COMP}");
  check->Process("TSB_BASE=1.23456789", false);
  ASSERT_EQ(Value(check, "TST_COMP"), "3.70370367");
  QUNStringArray texts(0, 8);
  QUNIntArray indices(0, 8);
  item->GetResultTextEX(texts, indices, 0, 1);
  // The book writes the unformatted value to four significant figures, from that full value.
  EXPECT_EQ(texts[1], "3.704\r\n");
  EXPECT_EQ(Value(check, "TST_COMP"), "3.70370367");
}

TEST(CalccoreAssignment, AnExactNumberLeavesWhatItsStatementLeaves) {
  // The formula pass puts a value read back from the interpreter in typed; the statement it
  // stands for (what a hook sees, and what ran before) must leave every such value bit for bit.
  const double values[] = {3.70370367, 0.1, -0.0, 1e-300, 5e-324, -1.7976931348623157e308,
                           123456789012345678.0, INFINITY, -INFINITY, NAN};
  for (const double v : values) {
    const calccore::Assignment a = calccore::Assignment::ExactNumber("P_", "X", v);
    EXPECT_EQ(a.Statement(), calccore::AssignExactNumber("P_X", v));
    QZUtil::CXInterpreter typed, stated;
    ASSERT_TRUE(a.AssignTo(typed)) << a.Statement();
    stated.define(a.Statement());
    const double t = typed.value("P_X").number(), s = stated.value("P_X").number();
    if (std::isnan(v)) {
      EXPECT_TRUE(std::isnan(t) && std::isnan(s)) << a.Statement();
    } else {
      EXPECT_EQ(std::memcmp(&t, &v, sizeof t), 0) << a.Statement();
      EXPECT_EQ(std::memcmp(&s, &v, sizeof s), 0) << a.Statement();
    }
  }
}

TEST(CalccoreAssignment, ANumberLeavesWhatItsStatementLeaves) {
  // Whole numbers below a million take a short way; the rest read back as "%lg" writes them; what
  // is not finite only by the statement.
  const double values[] = {0.0, -0.0,  7.0,        -7.0, 999999.0, -999999.0, 1e6,       1234567.0,
                           0.5, -2.25, 1.23456789, 1e-7, 3e15,     INFINITY,  -INFINITY, NAN};
  for (const double v : values) {
    const calccore::Assignment a = calccore::Assignment::Number("P_", "N", v);
    QZUtil::CXInterpreter typed, stated;
    typed.setFlagEvaluateFunctions(false);
    stated.setFlagEvaluateFunctions(false);
    stated.define(a.Statement());
    if (!std::isfinite(v)) {
      EXPECT_FALSE(a.AssignTo(typed)) << a.Statement();
      continue;
    }
    ASSERT_TRUE(a.AssignTo(typed)) << a.Statement();
    const double t = typed.value("P_N").number(), s = stated.value("P_N").number();
    EXPECT_EQ(std::memcmp(&t, &s, sizeof t), 0) << a.Statement();
    EXPECT_STREQ(typed.result(), stated.result()) << a.Statement();
  }
}

TEST(CalccoreAssignment, AListLeavesWhatItsStatementLeaves) {
  // A list goes in typed, its numbers read back as "%lg" writes them and its texts as they stand;
  // a number that is not finite, and an empty list, only by the statement.
  const std::vector<double> numbers[] = {{4, 3.2}, {-0.0, 1234567.0, 0.1, 1e-7, -2.25}, {1, INFINITY}, {}};
  const std::vector<std::string> texts[] = {{"型材"}, {"甲'乙", "", "a,b]"}, {}};
  struct Case {
    calccore::Assignment assignment;
    bool typed;
  };
  const Case cases[] = {{calccore::Assignment::NumberList("P_", "L", numbers[0]), true},
                        {calccore::Assignment::NumberList("P_", "L", numbers[1]), true},
                        {calccore::Assignment::NumberList("P_", "L", numbers[2]), false},
                        {calccore::Assignment::NumberList("P_", "L", numbers[3]), false},
                        {calccore::Assignment::TextList("", "P_L", texts[0]), true},
                        {calccore::Assignment::TextList("", "P_L", texts[1]), true},
                        {calccore::Assignment::TextList("", "P_L", texts[2]), false}};
  for (const Case& c : cases) {
    const std::string statement = c.assignment.Statement();
    QZUtil::CXInterpreter typed, stated;
    typed.setFlagEvaluateFunctions(false);
    stated.setFlagEvaluateFunctions(false);
    stated.define(statement);
    if (!c.typed) {
      EXPECT_FALSE(c.assignment.AssignTo(typed)) << statement;
      EXPECT_FALSE(typed.isDefined("P_L")) << statement;
      continue;
    }
    ASSERT_TRUE(c.assignment.AssignTo(typed)) << statement;
    const QZUtil::Value t = typed.value("P_L"), s = stated.value("P_L");
    ASSERT_TRUE(t.isList()) << statement;
    ASSERT_EQ(t.items().size(), s.items().size()) << statement;
    for (std::size_t i = 0; i < t.items().size(); ++i) {
      const QZUtil::Value &a = t.items()[i], &b = s.items()[i];
      ASSERT_EQ(a.kind(), b.kind()) << statement;
      if (a.isText()) EXPECT_EQ(a.text(), b.text()) << statement;
      else EXPECT_EQ(std::bit_cast<std::uint64_t>(a.number()), std::bit_cast<std::uint64_t>(b.number())) << statement;
    }
    EXPECT_STREQ(typed.result(), stated.result()) << statement;
  }
  EXPECT_EQ(calccore::Assignment::NumberList("", "KVALUE_AREAS", numbers[0]).Statement(), "KVALUE_AREAS=[4,3.2]");
  EXPECT_EQ(calccore::Assignment::TextList("", "L", texts[1]).Statement(), "L=['甲''乙','','a,b]']");
}

TEST(CalccoreAssignment, AListOfListsLeavesWhatItsStatementLeaves) {
  // The bolt and grid layouts' lists of lists: numbers read back as "%lg" writes them, integers as
  // "%d" does, empty lists and integers standing alone as items; a number that is not finite only
  // by the statement.
  using calccore::ListItem;
  const double xs[] = {-0.0, 1234567.0, 0.1, 1e-7, -2.25}, ys[] = {4, 3.2}, bad[] = {1, NAN};
  const int flags[] = {0, 1, -3, 2000000};
  const std::vector<ListItem> lists[] = {
      {ListItem::Numbers(xs), ListItem::Numbers(ys), ListItem::Integers(flags), ListItem::Integers({}),
       ListItem::Numbers({}), ListItem::Numbers(ys)},
      {ListItem::Numbers(ys), ListItem::Integers(flags), ListItem::Numbers(xs), ListItem::Integer(-2)},
      {ListItem::Integer(7)},
      {ListItem::Numbers(ys), ListItem::Numbers(bad)},
      {}};
  for (const std::vector<ListItem>& items : lists) {
    const calccore::Assignment assignment = calccore::Assignment::Lists("P_", "L", items);
    const std::string statement = assignment.Statement();
    const bool typed = !items.empty() && &items != &lists[3];
    QZUtil::CXInterpreter t, s;
    t.setFlagEvaluateFunctions(false);
    s.setFlagEvaluateFunctions(false);
    s.define(statement);
    if (!typed) {
      EXPECT_FALSE(assignment.AssignTo(t)) << statement;
      EXPECT_FALSE(t.isDefined("P_L")) << statement;
      continue;
    }
    ASSERT_TRUE(assignment.AssignTo(t)) << statement;
    const std::function<void(const QZUtil::Value&, const QZUtil::Value&)> same = [&](const QZUtil::Value& a,
                                                                                     const QZUtil::Value& b) {
      ASSERT_EQ(a.kind(), b.kind()) << statement;
      if (!a.isList()) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.number()), std::bit_cast<std::uint64_t>(b.number())) << statement;
        return;
      }
      ASSERT_EQ(a.items().size(), b.items().size()) << statement;
      for (std::size_t i = 0; i < a.items().size(); ++i) same(a.items()[i], b.items()[i]);
    };
    same(t.value("P_L"), s.value("P_L"));
    EXPECT_STREQ(t.result(), s.result()) << statement;
  }
  EXPECT_EQ(calccore::Assignment::Lists("", "G", lists[1]).Statement(),
            "G=[[4,3.2],[0,1,-3,2000000],[-0,1.23457e+06,0.1,1e-07,-2.25],-2]");
  EXPECT_EQ(calccore::Assignment::Lists("", "B", lists[0]).Statement(),
            "B=[[-0,1.23457e+06,0.1,1e-07,-2.25],[4,3.2],[0,1,-3,2000000],[],[],[4,3.2]]");
}

TEST_F(CalccoreSteps, DesignObjectSettersReplacementAndRuntimeFilter) {
  StatementLog log;
  item->SetValue(4);
  item->SetLabel("甲'乙");
  item->Process_Value();
  item->Process_All();
  EXPECT_EQ(log.Of(check), (std::vector<std::string>{"TST_VALUE=4", "TST_LABEL='甲''乙'", "TST_VALUE=4",
                                                      "TST_VALUE=4", "TST_LABEL='甲''乙'"}));
  // A replacing object takes the other's fields, steps and place in its check point.
  QUNInfoBase* before = check->GetPrevQUNInfoBase(item);
  auto* copy = new TestItem(item);
  EXPECT_EQ(copy->value, 4);
  EXPECT_EQ(copy->label, "甲'乙");
  EXPECT_EQ(copy->GetResultGeneratorCount(), 2);
  EXPECT_EQ(item->GetQUNWallCheck(), nullptr);
  EXPECT_EQ(check->GetPrevQUNInfoBase(copy), before);
  delete item;
  item = copy;
  check->SetRuntimeFilter(TestItem::Desc());
  EXPECT_EQ(copy->IsTheRuntimeClass(), 1);
  check->SetRuntimeFilter(TestItemB::Desc());
  EXPECT_EQ(copy->IsTheRuntimeClass(), 0);
}

TEST_F(CalccoreSteps, PublishingForms) {
  StatementLog log;
  item->ProcessVariant("N", 2.5);
  item->ProcessVariant("I", 7);
  item->ProcessVariant("B", true);
  item->ProcessVariant("T", std::string("it's"));
  item->ProcessMatrixVariant("M", "[[50,50],[2,2]]");
  item->ProcessMatrixVariant("BAD", "1;PROJECTNAME=0");
  QUNVariant v;
  item->ProcessVariant("VE", v);
  v.type = QUNVariant::Bool;
  v.integer = -1;
  item->ProcessVariant("VB", v);
  v.type = QUNVariant::UI1;
  v.integer = 300;
  item->ProcessVariant("VU", v);
  v.type = QUNVariant::Decimal;
  v.negative = true;
  v.lo64 = 12345;
  v.scale = 2;
  item->ProcessVariant("VD", v);
  v.type = QUNVariant::Other;
  item->ProcessVariant("VO", v);
  item->ProcessLongString("LONG", "任意;文本='x'");
  EXPECT_EQ(log.Of(check), (std::vector<std::string>{"TST_N=2.5", "TST_I=7", "TST_B=1", "TST_T='it''s'",
                                                      "TST_M=[[50,50],[2,2]]", "TST_BAD='1;PROJECTNAME=0'", "TST_VE=''", "TST_VB=1", "TST_VU=44",
                                                      "TST_VD=-123.45", "#define TST_LONG 任意;文本='x'"}));
  EXPECT_EQ(Value(check, "TST_T"), "it's");
  EXPECT_EQ(Value(check, "TST_LONG"), "任意;文本='x'");
}

TEST_F(CalccoreSteps, DeletingADesignObjectTakesItsStepsAlong) {
  const int before = project->GetQUNWallContextObjectCount();
  QUNInfoBase::ResultGeneratorIterator it(item);
  ++it;
  delete item;
  EXPECT_EQ(project->GetQUNWallContextObjectCount(), before - 3);  // the object and its two steps
  EXPECT_EQ(check->GetTheObject(TestItem::Desc(), ""), nullptr);
  EXPECT_EQ(it.Get(), nullptr);
}

}  // namespace

namespace {

// Each caption keeps its own lines, whatever number of lines a step yields: a step with no
// template row (none), then one whose listing adds three.
TEST_F(CalccoreSteps, BookCaptionsPairWithTheirOwnLines) {
  struct ThreeLines : TestItem {
    using TestItem::TestItem;
    void GetResultText(QUNStringArray& t, QUNIntArray& i, int numbered, int enabled) override {
      ListStepResults(t, i, numbered, enabled);
      for (const char* extra : {"b2", "b3"}) {
        t.append(extra);
        i.append(8);
      }
    }
  };
  AddTemplate("TEST_SYMBOL8", "two", "b1  ");
  ThreeLines item(freeCheck);
  QUNRTFWriter writer;
  writer.SetStyleCalItem("\\s1 ");
  writer.SetStyleSubItem("\\s2 ");
  writer.SetStyleText("\\s0 ");
  writer.SetFontSubItem("\\f21 ");
  writer.SetFontText("\\f17 ");
  writer.SetStyleSubItemC2("\\s3 ");
  writer.SetStyleTextC2("\\s9 ");
  for (unsigned layout : {0u, 2u}) {
    writer.SetOutStyle(layout);
    std::ostringstream book;
    item.WriteRTF(writer, book);
    const std::string rtf = book.str();
    const std::string sub = layout == 2 ? "\\s3 " : "\\s2 ";
    const std::string text = layout == 2 ? "\\s9 " : "\\s0 ";
    SCOPED_TRACE(rtf);
    // The first step's (empty) caption, then "two" as a caption and its three lines as text.
    EXPECT_NE(rtf.find(sub + "{\\f21 two}"), std::string::npos);
    for (const char* line : {"b1  ", "b2", "b3"})
      EXPECT_NE(rtf.find(text + "{\\f17 " + std::string(line) + "}"), std::string::npos) << line;
    EXPECT_EQ(rtf.find(text + "{\\f17 two}"), std::string::npos);
  }
}

}  // namespace

TEST(CalccoreSolvePass, MarksEachObjectOnceHoweverManyThePassSolves) {
  // A pass over a whole grouped book solves every object of every check point: each once, the
  // first few as the many after them; a new pass starts with none, and outside one nothing is marked.
  std::array<char, 100> places{};
  const auto object = [&](std::size_t i) { return reinterpret_cast<const QUNInfoBase*>(&places[i]); };
  {
    const QUNWallCheck::SolvePass pass;
    for (const bool first : {true, false})
      for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(QUNWallCheck::SolvePass::MarkSolved(object(i)), first) << i;
  }
  {
    const QUNWallCheck::SolvePass pass;
    EXPECT_TRUE(QUNWallCheck::SolvePass::MarkSolved(object(70)));
    EXPECT_FALSE(QUNWallCheck::SolvePass::MarkSolved(object(70)));
  }
  EXPECT_FALSE(QUNWallCheck::SolvePass::MarkSolved(object(3)));
}
