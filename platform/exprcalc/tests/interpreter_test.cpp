#include <exprcalc/Interpreter.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <optional>
#include <variant>

using QZUtil::CXInterpreter;
using QZUtil::ExprError;
using QZUtil::Value;

namespace {

struct Fixture : ::testing::Test {
  Fixture() { QZUtil::InitBaseFunction(&in); }
  std::string text(std::string_view expr) {
    QZUtil::String r;
    in.setFlagEvaluateFunctions(true);
    in.process(expr, r);
    return r.str();
  }
  std::string errorOf(std::string_view statement) {
    in.setFlagEvaluateFunctions(true);
    try {
      in.define(statement);
    } catch (const ExprError& e) {
      return e.what();
    }
    return "(no error)";
  }
  CXInterpreter in;
};

using ExprcalcInterpreterTest = Fixture;

// Every statement form the kernel publishes, run the way it runs them (evaluation off), and
// what the name then reads as.
TEST_F(ExprcalcInterpreterTest, PublishedStatementForms) {
  struct Case { const char* statement; const char* name; const char* reads; };
  const Case cases[] = {
      {"POLE_Av=12.5", "POLE_Av", "12.5"},
      {"BEAM_IMPORTANTCOEF=1e-05", "BEAM_IMPORTANTCOEF", "1e-05"},
      {"GLOB_S0 = 1e+20", "GLOB_S0", "1e+20"},
      {"WINDYEARS=-50", "WINDYEARS", "-50"},
      {"LOAD_GIVEWK=inf", "LOAD_GIVEWK", "inf"},
      {"X_NAN=-nan", "X_NAN", "-nan"},
      {"PROJECTNAME = '东方大厦'", "PROJECTNAME", "东方大厦"},
      {"CITYNAME=''", "CITYNAME", ""},
      {"ω0 = 0.45", "ω0", "0.45"},
      {"ψE=0.5", "ψE", "0.5"},
      {"GLS_σwo=84", "GLS_σwo", "84"},
      {"楼层_高度=3.6", "楼层_高度", "3.6"},
      {"BOLTLKJLN_Layout=[[50,50],[2,2],[100,100],0]", "BOLTLKJLN_Layout", "[[50,50],[2,2],[100,100],0]"},
      {"ARCH_LOADS=[[1.2,1.35,[1,-0.8,-1.2],[1.4,-1.12,-1.68]],[1,1.35,0,0]]", "ARCH_LOADS",
       "[[1.2,1.35,[1,-0.8,-1.2],[1.4,-1.12,-1.68]],[1,1.35,0,0]]"},
      {"KVALUE_GlassLayers=[[0,'浮法玻璃',6],[1,'空气',12,-1,10,1.28,1.7e-05,0.024,1008],[0,'浮法玻璃',6]]",
       "KVALUE_GlassLayers",
       "[[0,'浮法玻璃',6],[1,'空气',12,-1,10,1.28,1.7e-05,0.024,1008],[0,'浮法玻璃',6]]"},
      {"MCV_FGINFO=[[1],[1]]", "MCV_FGINFO", "[[1],[1]]"},
      {"LAYER=[1,'air',6]", "LAYER", "[1,'air',6]"},
      {"GLASS_DESC='it''s 6+12A+6'", "GLASS_DESC", "it's 6+12A+6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    in.setFlagEvaluateFunctions(false);
    in.define(c.statement);
    EXPECT_EQ(text(c.name), c.reads);
  }
  // The empty statement the kernel runs for out-of-range choices does nothing.
  EXPECT_NO_THROW(in.define(""));
  EXPECT_NO_THROW(in.define("  ;; "));
  EXPECT_EQ(text("BOLTLKJLN_Layout[3][1] + BOLTLKJLN_Layout[4]"), "100");
  EXPECT_EQ(text("KVALUE_GlassLayers[2,2]"), "空气");
}

// A published number reads back as the very double its text stands for, whichever way the
// interpreter reads it (plain decimals take a short way; exponents, long digit runs, inf and
// nan the general reader), and a text that is no number is not taken for one.
TEST_F(ExprcalcInterpreterTest, PublishedNumbersReadBackAsTheDoubleTheirTextStandsFor) {
  const auto bits = [](double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  };
  const auto expected = [](const std::string& t) {
    double d = 0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return d;
  };
  std::vector<std::string> texts = {"0", "-0", "0.0", "-0.000", "007.50", "300", "-12.5", "0.1", "0.3",
                                    "0.000125", "123456789012345", "12345678901234.5", "0.123456789012345",
                                    "1234567890123456", "9007199254740993", "0.30000000000000004",
                                    "1e5", "2.5E-3", "-1e-05", "4503599627370497.5", "inf", "-inf"};
  // Numbers as the kernel writes them (six significant digits) and with all their digits.
  std::mt19937_64 random(67);
  for (int k = 0; k < 3000; ++k) {
    const double v = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 80) - 90) *
                     (k % 2 ? -1 : 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    texts.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(k % 12), v);
    texts.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "%.17g", v);
    texts.emplace_back(buf);
  }
  in.setFlagEvaluateFunctions(false);
  for (const std::string& t : texts) {
    in.define("V=" + t);
    EXPECT_EQ(bits(in.value("V").number()), bits(expected(t))) << t;
  }
  // Texts beside the short way's form read as the language reads them, or fail.
  const std::pair<const char*, double> others[] = {{"1.", 1}, {".5", 0.5}, {"+5", 5}, {"2-3", -1}, {"12 ", 12}, {"-(4)", -4}};
  for (const auto& [t, v] : others) {
    in.define(std::string("V=") + t);
    EXPECT_EQ(in.value("V").number(), v) << t;
  }
  EXPECT_NE(errorOf("V=-"), "(no error)");
  EXPECT_NE(errorOf("V=1.2.3"), "(no error)");
}

TEST_F(ExprcalcInterpreterTest, Expressions) {
  in.define("a=3; b=4; s='ab'; m=[[1,2],[3,4]]; L=[1,'air',6]");
  struct Case { const char* expr; const char* value; };
  const Case cases[] = {
      {"1+2*3", "7"},         {"(1+2)*3", "9"},       {"2^3^2", "512"},      {"-2^2", "-4"},
      {"2^-1", "0.5"},        {"7 % 4", "3"},         {"10/4", "2.5"},       {"1/3", "0.3333333333"},
      {"a<b", "1"},           {"a>=b", "0"},          {"a==3", "1"},         {"a!=3", "0"},
      {"a<>3", "0"},          {"s=='ab'", "1"},       {"s<'b'", "1"},        {"L==[1,'air',6]", "1"},
      {"a>1 and b>5", "0"},   {"a>1 or b>5", "1"},    {"not a", "0"},        {"!0 && 1 || 0", "1"},
      {"a>b ? 'big' : 'small'", "small"},             {"if(a>2, a, 1/0)", "3"},
      {"0 and 1/0", "0"},     {"1 or x_unknown", "1"},
      {"s + 'c' + a", "abc3"}, {"m[2][1]", "3"},      {"m[2,2]", "4"},       {"len(L)", "3"},
      {"[a, s, [b]]", "[3,'ab',[4]]"},                {"L[2]", "air"},
      {"sind(30)", "0.5"},    {"cosd(60)", "0.5"},    {"round(sin(pi/2),6)", "1"},
      {"atand(1)", "45"},     {"sqrt(16)+cbrt(27)", "7"}, {"pow(2,10)", "1024"},
      {"ln(exp(2))", "2"},    {"log10(1000)", "3"},   {"log(8,2)", "3"},     {"abs(-2.5)", "2.5"},
      {"floor(-1.5)", "-2"},  {"ceil(1.2)", "2"},     {"round(2.345,2)", "2.35"}, {"round(-2.5)", "-3"},
      {"min(3,1,2)", "1"},    {"max([1,5],[7,2])", "7"}, {"sum(m)", "10"},
      {"interp(15,[10,20],[1,3])", "2"},              {"interp(25,[10,20],[1,3])", "3"},
      {"interp(12.5,[[10,1],[20,3]])", "1.5"},
      {"interp2(15,5,[10,20],[0,10],[[0,10],[20,30]])", "15"},
      {"rows(m)", "2"},       {"cols(m)", "2"},       {"len('中文ab')", "4"},
      {"fmt(2/3,2)", "0.67"}, {"fmt(-0.001,2)", "0.00"}, {"concat('M=',fmt(1.5,1),'kN')", "M=1.5kN"},
      {"str(12)+'mm'", "12mm"}, {"num(' 2.5')*2", "5"},
      // Items read inside numeric formulas; a row or a text item still reads as itself.
      {"m[2][1]*a + m[1,2]", "11"}, {"m[1]*2", "[2,4]"}, {"L[1] + L[3]", "7"},
      {"L[2] + L[1]", "air1"},  {"m[a-1][b/2]*2", "8"},
      {"a^3 + b^4 - a^2", "274"}, {"(a^2 == 9) + (b^3 > 63) + (a <= 3) + (b < 4)", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(text(c.expr), c.value);
  }
}

// Arithmetic on lists goes item by item; the aggregates read lists (storeys, bolts, anchors).
TEST_F(ExprcalcInterpreterTest, ListArithmeticAndAggregates) {
  in.define("h=[3000, 3600, 3300]; q=[1.2, 1.5, 1.4]; m=[[1,2],[3,4]]");
  struct Case { const char* expression; const char* result; };
  const Case cases[] = {
      {"h/1000", "[3,3.6,3.3]"},
      {"2*q", "[2.4,3,2.8]"},
      {"q*h/1000", "[3.6,5.4,4.62]"},
      {"h - [0, 600, 300]", "[3000,3000,3000]"},
      {"-m", "[[-1,-2],[-3,-4]]"},
      {"m*m + 1", "[[2,5],[10,17]]"},
      {"h % 1000", "[0,600,300]"},
      {"[1,2]^2", "[1,4]"},
      {"sum(q*h/1000)", "13.62"},
      {"count(h)", "3"},
      {"count(m, 5)", "5"},
      {"min(q)", "1.2"},
      {"max(h)", "3600"},
      {"argmax(q*h)", "2"},
      {"argmax([5, 7, 7])", "2"},
      {"h[argmax(h)]", "3600"},
      {"'层' + [1,2]", "层[1,2]"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.expression), c.result) << c.expression;
  EXPECT_THROW(in.define("y = argmax([])"), QZUtil::ExprError);
  EXPECT_THROW(in.define("y = [1,2] / [1,0]"), QZUtil::ExprError);
}

// min, max and sum of names holding lists, and of arithmetic between them, take the items
// without building lists; whatever that way cannot take must still give the full result or
// the full error. Storeys 3000/3600/3300 mm, loads 1.2/1.5/1.4 kN/m.
TEST_F(ExprcalcInterpreterTest, ListsGivenToAggregatesByName) {
  in.define("h=[3000, 3600, 3300]; q=[1.2, 1.5, 1.4]; m=[[1,2],[3,4]]; two=[1,2]; none=[]; z=[1,0,1]");
  in.define("mixed=[1,'a']; x=7");
  std::string many = "long=[1";
  for (int i = 2; i <= 300; ++i) many += "," + std::to_string(i);
  in.define(many + "]");
  in.setFlagEvaluateFunctions(false);
  in.define("hq = h*q");  // kept as a formula: its list is made when read
  struct Case { const char* expression; const char* result; };
  const Case cases[] = {
      {"max(h)", "3600"},
      {"min(h)", "3000"},
      {"sum(q*h)", "13620"},  // 3600 + 5400 + 4620
      {"sum(h/1000)", "9.9"},
      {"max(h - 100)", "3500"},
      {"sum(2*q)", "8.2"},
      {"max(h, 4000)", "4000"},
      {"min(5000, h, q)", "1.2"},
      {"sum(q, x)", "11.1"},
      {"max(m)", "4"},         // nested lists flatten as before
      {"sum(hq)", "13620"},    // a formula giving a list
      {"sum(long)", "45150"},  // 300*301/2, more items than the short way holds
      {"max(x)", "7"},
      {"sum(h)/1000", "9.9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(c.expression), c.result) << c.expression;
    EXPECT_EQ(QZUtil::formatNumber(in.evaluate(c.expression).number()), c.result) << c.expression;
  }
  const Case errors[] = {
      {"y = sum(q*two)", "'*': lists of 3 and 2 items"},
      {"y = max(none)", "max(): no numbers given"},
      {"y = sum(h/z)", "division by zero"},
      {"y = sum(mixed)", "sum(): an item needs a number, got a text"},
      {"y = abs(h)", "argument 1 of abs() needs a number, got a list"},
      {"y = sqrt(q - 2)", "argument 1 of sqrt() needs a number, got a list"},
  };
  for (const Case& c : errors) EXPECT_NE(errorOf(c.expression).find(c.result), std::string::npos) << errorOf(c.expression);
  // A function registered again under the name of an aggregate gets the list itself.
  EXPECT_EQ(text("max(h)"), "3600");
  in.addFunction("max", 1, CXInterpreter::kVariadic,
                 [](CXInterpreter::Args a) { return Value(static_cast<double>(a.size())); },
                 [](const double*, std::size_t) { return -1.0; });
  EXPECT_EQ(text("max(h)"), "1");
  EXPECT_EQ(text("max(x, x)"), "-1");
}

TEST_F(ExprcalcInterpreterTest, ErrorsNameTheStatementAndLeaveTheInterpreterUsable) {
  in.define("t='text'; v=[1,2]");
  struct Case { const char* statement; const char* part; };
  const Case cases[] = {
      {"x = nosuch + 1", "unknown name 'nosuch'"},
      {"y = 1/0", "division by zero"},
      {"y = 5 % 0", "division by zero"},
      {"y = 0^-1", "division by zero"},
      {"y = t*2", "'*' needs a number, got a text"},
      {"y = v + [1,2,3]", "'+': lists of 2 and 3 items"},
      {"y = v * t", "'*' needs a number, got a text"},
      {"y = sqrt(-1)", "sqrt(): argument outside its domain"},
      {"y = (-8)^(1/3)", "fractional power"},
      {"y = sind(t)", "argument 1 of sind() needs a number"},
      {"y = sind(1,2)", "sind() takes 1 argument, got 2"},
      {"y = nofunc(1)", "unknown function 'nofunc'"},
      {"y = v[3]", "index 3 outside 1..2"},
      {"y = t[1]", "only lists can be indexed"},
      {"y = v[1.5]*2", "index 1.5 outside 1..2"},
      {"y = v[0]*2", "index 0 outside 1..2"},
      {"y = v[1][1]*2", "only lists can be indexed"},
      {"y = interp(1,[2,1],[1,2])", "strictly ascending"},
      {"y = (1+2", "expected ')'"},
      {"y = 'open", "text without closing quote"},
      {"y = 1 +", "expression ends too early"},
      {"y = a = 1", "compare with '=='"},
      {"y = 2x", "malformed number"},
      {"y = 1 # 2", "unexpected character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    std::string msg = errorOf(c.statement);
    EXPECT_NE(msg.find(c.part), std::string::npos) << msg;
    EXPECT_NE(msg.find(std::string("\"") + c.statement + "\""), std::string::npos) << msg;
    EXPECT_STREQ(in.result(), "");
  }
  EXPECT_FALSE(in.isDefined("y"));
  EXPECT_EQ(text("t"), "text");
  // Deeply nested input is refused, not a stack overflow.
  std::string deep(5000, '(');
  EXPECT_NE(errorOf("z=" + deep + "1" + std::string(5000, ')')).find("nested too deeply"), std::string::npos);
  // A few statements cannot build values beyond memory: doubling texts and lists that share
  // their items stop at the limits, and so do lists nested without end.
  in.define("d='0123456789'; w=[1]");
  std::string msg;
  for (int i = 0; i < 30 && msg.empty(); ++i) {
    try {
      in.define("d=d+d");
    } catch (const ExprError& e) {
      msg = e.what();
    }
  }
  EXPECT_NE(msg.find("text longer than 4 MB"), std::string::npos) << msg;
  for (int i = 0; i < 21; ++i) in.define("w=[w,w]");  // 2^21 items, four bytes each
  EXPECT_NE(errorOf("z=len(str(w))").find("text longer than 4 MB"), std::string::npos);
  EXPECT_THROW(text("w"), ExprError);  // its result text would be too long
  EXPECT_STREQ(in.result(), "");
  EXPECT_NE(errorOf("z=sum(w)").find("more than a million"), std::string::npos);
  in.define("n=[]");
  for (int i = 0; i < 62; ++i) in.define("n=[n]");
  EXPECT_NE(errorOf("n=[[n]]").find("lists nested too deeply"), std::string::npos);
  std::string chain = "z=t";
  for (int i = 0; i < 5000; ++i) chain += "+t";
  EXPECT_NE(errorOf(chain).find("nested too deeply"), std::string::npos);
}

// With evaluation off (publishing) a right side that reads names is kept as a formula, so
// values published later and overrides "V=F*1" flow into it; with it on, the value is fixed.
TEST_F(ExprcalcInterpreterTest, FormulasKeptWhileEvaluationIsOff) {
  in.setFlagEvaluateFunctions(false);
  in.define("POLE_L=GLOB_H*1000*1");  // GLOB_H is published later
  in.define("GLOB_H=3.6");
  EXPECT_EQ(text("POLE_L"), "3600");
  in.setFlagEvaluateFunctions(false);
  in.define("GLOB_H=4");
  EXPECT_EQ(text("POLE_L"), "4000");

  in.setFlagEvaluateFunctions(true);
  in.define("FIXED=GLOB_H*2");
  in.define("GLOB_H=5");
  EXPECT_EQ(text("FIXED"), "8");
  EXPECT_EQ(text("POLE_L"), "5000");

  // A formula that reads its own name takes the old value at once.
  in.setFlagEvaluateFunctions(false);
  in.define("GLOB_H=GLOB_H+1");
  EXPECT_EQ(text("GLOB_H"), "6");

  in.setFlagEvaluateFunctions(false);
  in.define("A=B*1");
  in.define("B=A*1");
  EXPECT_NE(errorOf("C=A").find("circular definition of 'A'"), std::string::npos);
  in.setFlagEvaluateFunctions(false);
  in.define("A=2");
  EXPECT_EQ(text("B"), "2");
  // A constant that cannot be evaluated fails when read, not while publishing.
  in.setFlagEvaluateFunctions(false);
  EXPECT_NO_THROW(in.define("T='x'*1"));
  EXPECT_NE(errorOf("U=T+1").find("in the formula of 'T'"), std::string::npos);

  // A cached formula reads what its names hold now: a list kept as a formula, then one
  // published as a plain list, then a number, which can no longer be indexed.
  in.setFlagEvaluateFunctions(false);
  in.define("SPANS=[A*1000, 1500]");
  EXPECT_EQ(text("SPANS[1]/4"), "500");
  in.define("SPANS=[1200, 1500]");
  EXPECT_EQ(text("SPANS[1]/4"), "300");
  in.define("SPANS=1200");
  EXPECT_NE(errorOf("y=SPANS[1]/4").find("only lists can be indexed"), std::string::npos);
}

struct CountingDefine : QZUtil::CXStringDefine {
  CountingDefine(std::string_view v, std::string_view n, int& gone) : CXStringDefine(v, n), gone_(gone) {}
  ~CountingDefine() override { ++gone_; }
  int& gone_;
};

TEST_F(ExprcalcInterpreterTest, StringDefinesJoinTheSwitchedDictionary) {
  CXInterpreter other;
  int gone = 0;
  in.SwitchDictMap();
  // The value is never parsed: quotes and statement separators in it are plain text.
  new CountingDefine("梁 1; X=1; 'y'", "POLE_INFO", gone);
  other.SwitchDictMap();
  new CountingDefine("other", "POLE_INFO", gone);
  EXPECT_EQ(text("POLE_INFO"), "梁 1; X=1; 'y'");
  EXPECT_FALSE(in.isDefined("X"));
  EXPECT_EQ(other.value("POLE_INFO").text(), "other");
  EXPECT_EQ(text("len(POLE_INFO)"), "13");

  in.SwitchDictMap();
  new CountingDefine("second", "POLE_INFO", gone);  // replaces and frees the first
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(text("POLE_INFO"), "second");
  in.define("POLE_INFO=2");  // an assignment frees it too
  EXPECT_EQ(gone, 2);
  EXPECT_THROW(QZUtil::CXStringDefine("v", "bad name"), ExprError);
  {
    CXInterpreter shortLived;
    shortLived.SwitchDictMap();
    new CountingDefine("x", "BEAM_INFO", gone);
  }
  EXPECT_EQ(gone, 3);
  // The interpreter that went is no longer the current dictionary.
  QZUtil::CXStringDefine alone("x", "BEAM_INFO");
  EXPECT_FALSE(alone.owned());
}

TEST_F(ExprcalcInterpreterTest, ParsedStatementsAreReusedWithinABound) {
  in.define("x=2");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(text("x*3+1"), "7");
  const std::size_t once = in.cachedStatements();
  EXPECT_EQ(text("x*3+1"), "7");
  EXPECT_EQ(in.cachedStatements(), once);
  for (int i = 0; i < 10000; ++i) in.define("M" + std::to_string(i) + "=[x," + std::to_string(i) + "]");
  EXPECT_LE(in.cachedStatements(), 4096u);
  EXPECT_EQ(text("M9999[2]+x"), "10001");
}

// Trimming drops only the cache: formulas kept while publishing, string defines, plain values
// and the names in later errors are as before. Asked from inside a run (a function calling
// back), it must leave alone the program being run.
TEST_F(ExprcalcInterpreterTest, TrimKeepsEverythingButTheCache) {
  in.setFlagEvaluateFunctions(false);
  in.define("POLE_L=GLOB_H*1000*1; GLOB_H=3.6; SPANS=[POLE_L, 1500]");
  in.SwitchDictMap();
  new QZUtil::CXStringDefine("立柱 1", "POLE_INFO");
  for (int i = 0; i < 600; ++i) in.define("N" + std::to_string(i) + "=" + std::to_string(i));  // past the room kept at first
  EXPECT_EQ(text("SPANS[1]/4"), "900");
  ASSERT_GT(in.cachedStatements(), 0u);

  in.trim();
  EXPECT_EQ(in.cachedStatements(), 0u);
  EXPECT_EQ(text("SPANS[1]/4 + N599"), "1499");
  EXPECT_EQ(text("POLE_INFO"), "立柱 1");
  in.setFlagEvaluateFunctions(false);
  in.define("GLOB_H=4");  // the formula kept before the trim still reads what its names hold now
  EXPECT_EQ(text("POLE_L"), "4000");
  EXPECT_NE(errorOf("y=UNKNOWN_NAME*2").find("unknown name 'UNKNOWN_NAME'"), std::string::npos);

  in.addFunction("trimming", 0, 0, [this](CXInterpreter::Args) {
    in.trim();
    return Value(1.0);
  });
  EXPECT_EQ(text("trimming() + POLE_L/1000 + N1"), "6");
  EXPECT_GT(in.cachedStatements(), 0u);
}

// A compiled expression gives what its text gives, whichever way the value is made: numeric
// code, the full evaluator for texts and lists, formulas kept while publishing, and functions
// that only have a full form.
TEST_F(ExprcalcInterpreterTest, CompiledExpressionsGiveWhatTheirTextGives) {
  in.setFlagEvaluateFunctions(false);
  in.define("GLOB_H=3.6; POLE_L=GLOB_H*1000; h=[3000, 3600, 3300]; q=[1.2, 1.5, 1.4]; s='ab'");
  in.addFunction("twice", 1, 1, [](CXInterpreter::Args a) { return Value(2 * a[0].toNumber("x")); });
  const char* const expressions[] = {
      "POLE_L/1000 + 1",  "sum(q*h)/1000",   "max(h)",          "h[2]*q[2]",     "twice(GLOB_H)",
      "POLE_L > 3000 ? 1 : 0", "s + 'c'",    "h/1000",          "[s, GLOB_H]",   "len(s) + 1",
  };
  for (const char* e : expressions) {
    SCOPED_TRACE(e);
    const CXInterpreter::Compiled c = in.compile(e);
    EXPECT_EQ(c.text(), e);
    const Value byText = in.evaluate(e);
    EXPECT_EQ(in.evaluate(c), byText);
    if (byText.isNumber()) {
      EXPECT_EQ(in.evaluateNumber(c), byText.number());
    } else {
      try {
        in.evaluateNumber(c);
        ADD_FAILURE() << "a number from a " << (byText.isText() ? "text" : "list");
      } catch (const ExprError& x) {
        EXPECT_NE(std::string(x.what()).find(std::string("error in \"") + e + "\": the result needs a number"),
                  std::string::npos) << x.what();
      }
    }
  }
}

// A handle reads names and finds functions as they are at each evaluation: values published
// later, a number turned formula or list, a function registered again with another argument
// count, a name undefined; trimming the interpreter leaves it working.
TEST_F(ExprcalcInterpreterTest, CompiledExpressionsSeeRedefinitions) {
  in.addNumberFunction("k", 1, 1, [](const double* a, std::size_t) { return a[0] + 1; });
  const CXInterpreter::Compiled c = in.compile("a*2 + k(b)");  // neither name defined yet
  const auto errorOf = [&](const CXInterpreter::Compiled& h) {
    try {
      in.evaluate(h);
    } catch (const ExprError& e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  };
  EXPECT_EQ(errorOf(c), "error in \"a*2 + k(b)\": unknown name 'a'");
  in.define("a=3; b=4");
  EXPECT_EQ(in.evaluateNumber(c), 11);  // 3*2 + (4+1)
  in.setFlagEvaluateFunctions(false);
  in.define("a=b*10");  // kept as a formula
  EXPECT_EQ(in.evaluateNumber(c), 85);  // 40*2 + 5
  in.define("b=1");
  EXPECT_EQ(in.evaluateNumber(c), 22);  // 10*2 + 2
  in.define("a=[1, 2]");
  EXPECT_EQ(in.evaluate(c), Value::list({4.0, 6.0}));  // [2, 4] + 2
  in.define("a=0.5");
  in.addNumberFunction("k", 2, 2, [](const double* a, std::size_t) { return a[0] * a[1]; });
  EXPECT_NE(errorOf(c).find("k() takes 2 arguments, got 1"), std::string::npos) << errorOf(c);
  in.addNumberFunction("k", 1, 1, [](const double* a, std::size_t) { return -a[0]; });
  EXPECT_EQ(in.evaluateNumber(c), 0);  // 0.5*2 - 1
  in.trim();
  EXPECT_EQ(in.cachedStatements(), 0u);
  EXPECT_EQ(in.evaluateNumber(c), 0);
  in.define("b=0");
  EXPECT_EQ(in.evaluate(c), Value(1.0));
  in.undefine("b");
  EXPECT_EQ(errorOf(c), "error in \"a*2 + k(b)\": unknown name 'b'");

  const CXInterpreter::Compiled division = in.compile("1/b");
  in.define("b=0");
  EXPECT_EQ(errorOf(division), "error in \"1/b\": division by zero");
  in.define("b=4");
  EXPECT_EQ(in.evaluateNumber(division), 0.25);
}

// What cannot be compiled says so at once; a handle that is empty or belongs to another
// interpreter (whose names sit in other places) is refused rather than read.
TEST_F(ExprcalcInterpreterTest, CompiledExpressionsRefuseWhatTheyCannotBe) {
  struct Case { const char* text; const char* part; };
  const Case cases[] = {
      {"x = 1", "one expression expected"},
      {"1; 2", "one expression expected"},
      {"", "one expression expected"},
      {"(1 + 2", "expected ')'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      in.compile(c.text);
      ADD_FAILURE() << "compiled";
    } catch (const ExprError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(std::string("error in \"") + c.text + "\""), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.part), std::string::npos) << msg;
    }
  }
  EXPECT_FALSE(in.isDefined("x"));

  CXInterpreter other;
  other.define("z=1");
  in.define("a=5");
  const CXInterpreter::Compiled mine = in.compile("a + 1");
  EXPECT_THROW(other.evaluateNumber(mine), ExprError);
  EXPECT_THROW(other.evaluate(mine), ExprError);
  const CXInterpreter::Compiled none;
  EXPECT_TRUE(none.empty());
  EXPECT_THROW(in.evaluateNumber(none), ExprError);
  EXPECT_EQ(in.evaluateNumber(mine), 6);

  // A handle kept past its interpreter is refused by the next one, which the allocator tends
  // to put where the old one was and whose names sit elsewhere.
  std::optional<CXInterpreter> gone(std::in_place);
  gone->define("a=1; b=2; c=3");
  const CXInterpreter::Compiled stale = gone->compile("c*2");
  gone.emplace();
  gone->define("c=7");
  EXPECT_THROW(gone->evaluateNumber(stale), ExprError);
}

TEST_F(ExprcalcInterpreterTest, ResultAndRegisteredFunctions) {
  CXInterpreter fresh;
  EXPECT_STREQ(fresh.result(), "");
  in.addFunction("area", 2, 2, [](CXInterpreter::Args a) {
    return Value(a[0].toNumber("b") * a[1].toNumber("h"));
  });
  QZUtil::String r;
  in.process("W = area(2, 3)^2/6", r);
  EXPECT_EQ(r, "6");
  EXPECT_STREQ(in.result(), "6");
  in.define("NAME='ab'");
  EXPECT_STREQ(in.result(), "ab");
  // Registered after a statement using it was parsed and cached: found at evaluation.
  EXPECT_THROW(in.define("k=later(1)"), ExprError);
  in.addNumberFunction("later", 1, 1, [](const double* a, std::size_t) { return a[0] + 1; });
  in.define("k=later(1)");
  EXPECT_EQ(text("k"), "2");
  // Registered again with another argument count: calls already made are checked anew.
  in.addFunction("later", 2, 2, [](CXInterpreter::Args a) { return a[1]; });
  EXPECT_THROW(in.define("k=later(1)"), ExprError);
  EXPECT_EQ(text("later(1,5)"), "5");
}

}  // namespace
