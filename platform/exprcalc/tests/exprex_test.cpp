#include <exprcalc/ExpRex.h>
#include <exprcalc/Interpreter.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using QZUtil::ExprError;

namespace {

// Evaluates embedded expressions the way the check point's expander does.
class Expander : public QZUtil::CXExpRex {
 public:
  explicit Expander(QZUtil::CXInterpreter& in) : in_(in) {}
  using QZUtil::CXExpRex::GetValue;
  void GetValue(std::string_view expression, QZUtil::String& result) override {
    seen.emplace_back(expression);
    in_.setFlagEvaluateFunctions(true);
    in_.process(expression, result);
  }
  QZUtil::Value Evaluate(std::string_view expression) override {
    seen.emplace_back(expression);
    in_.setFlagEvaluateFunctions(true);
    return in_.processValue(expression);
  }
  std::vector<std::string> seen;

 private:
  QZUtil::CXInterpreter& in_;
};

struct ExprcalcTemplateTest : ::testing::Test {
  ExprcalcTemplateTest() : x(in) { QZUtil::InitBaseFunction(&in); }
  std::string expand(std::string_view t) {
    QZUtil::String u, out;
    x.Unescape(t, u, false);
    x.Expand(u.str(), out);
    return out.str();
  }
  std::string errorOf(std::string_view t) {
    try {
      expand(t);
    } catch (const ExprError& e) {
      return e.what();
    }
    return "(no error)";
  }
  QZUtil::CXInterpreter in;
  Expander x;
};

TEST_F(ExprcalcTemplateTest, MarkersAndPassThrough) {
  in.define("a=2; b=3.14159; name='立柱'; ok=1");
  struct Case { const char* tmpl; const char* out; };
  const Case cases[] = {
      {"", ""},
      {"plain text, no markers", "plain text, no markers"},
      {"\\trowd\\cellx1000 {\\b a}\\cell\\row\r\n", "\\trowd\\cellx1000 {\\b a}\\cell\\row\r\n"},
      {"{{\\f0 x}} m^2 $5 $$ 5$", "{{\\f0 x}} m^2 $5 $ 5$"},
      {"a=${a}, b=${b#2}, ${ name }", "a=2, b=3.14, 立柱"},
      {"${b#0}|${-b#3}|${name#2}", "3|-3.142|立柱"},
      {"${'}{''#'}", "}{'#"},
      {"x${let c = a*10; d = c+1}y${d}", "xy21"},
      {"${e = a^3} ${e}", "8 8"},
      {"${if ok}yes${else}no${end}", "yes"},
      {"${if a>5}big${elif a>1}mid${else}small${end}", "mid"},
      {"${if 0}${if 1}x${else}y${end}${else}${if 0}p${elif 1}q${end}${end}", "q"},
      {"${if name}nonempty${end}${if ''}empty${end}", "nonempty"},
      {"${-- a note}done", "done"},
      {"line1\nline2\rline3\r\n", "line1\r\nline2\r\nline3\r\n"},
      {"${let z=1}$\r\nnext$\nline", "nextline"},
      // One line per list item, with or without its position; nested, empty, with branches.
      {"${for h in [3000, 3600.5]}层高 ${h#1}\n${end}", "层高 3000.0\r\n层高 3600.5\r\n"},
      {"${for k, b in ['M12', 'M16']}|${k}|${b}|\n${end}", "|1|M12|\r\n|2|M16|\r\n"},
      {"${for r in [[1,2],[3]]}${for x in r}${x}${end};${end}", "12;3;"},
      {"a${for x in []}never${1/0}${end}b", "ab"},
      {"${for x in [1,2,3]}${if x == 2}two${else}${x}${end} ${end}", "1 two 3 "},
      {"${for x in [0.1, 1/3]}${x == 0.1 or x == 1/3}${end}", "11"},
      {"${if 0}${for x in nosuch}${x}${end}${end}ok", "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    EXPECT_EQ(expand(c.tmpl), c.out);
  }
}

// "#N" rounds the number itself, not the ten digits of its text.
TEST_F(ExprcalcTemplateTest, DecimalsComeFromTheNumber) {
  EXPECT_EQ(expand("${2/3#15} ${1/3#12} ${'x'#2}"), "0.666666666666667 0.333333333333 x");
}

TEST_F(ExprcalcTemplateTest, UntakenBranchesAreNotEvaluated) {
  in.define("n=0");
  EXPECT_EQ(expand("${if 0}${let n=n+1}${1/0}${elif 0}${nosuch}${else}${let n=n+10}${end}${n}"), "10");
  for (const std::string& e : x.seen) EXPECT_EQ(e.find("nosuch"), std::string::npos) << e;
}

TEST_F(ExprcalcTemplateTest, FailuresNameTheMarker) {
  in.define("a=1");
  struct Case { const char* tmpl; const char* part; };
  const Case cases[] = {
      {"ok ${a} then ${a/0} rest", "template marker 2 \"${a/0}\" on line 1: error in \"a/0\": division by zero"},
      {"${nosuch+1}", "marker 1 \"${nosuch+1}\" on line 1: error in \"nosuch+1\": unknown name 'nosuch'"},
      {"text ${a+", "marker 1 \"${a+\" on line 1: no closing '}'"},
      // Lines are the template's own, also those a "$" at a line end joined away.
      {"a\r\n${let x=1}$\r\nb\r\n\r\n${1/0}", "marker 2 \"${1/0}\" on line 5: error in"},
      {"${for x in [1,2]}\n${x/(x-2)}\n${end}", "marker 2 \"${x/(x-2)}\" on line 2: error in"},
      {"${for x in 3}${end}", "for needs a list, got a number"},
      {"${for 1x in [1]}${end}", "'1x' is not a name"},
      {"${for x in [1]}", "for without end"},
      {"${for x in [1]}${else}${end}", "else without if"},
      {"${let L=[1,2,3,4,5,6,7,8,9,10]}${for a in L}${for b in L}${for c in L}"
       "${for d in L}${for e in L}${for f in L}${end}${end}${end}${end}${end}${end}",
       "loops ran more than a million times"},
      {"${if a}x", "template marker 1 \"${if a}\" on line 1: if without end"},
      {"${end}", "end without if"},
      {"${if 1}${else}${else}${end}", "else without if"},
      {"${}", "empty marker"},
      {"${a#x}", "number of decimals"},
      {"${a#16}", "number of decimals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    std::string msg = errorOf(c.tmpl);
    EXPECT_NE(msg.find(c.part), std::string::npos) << msg;
  }
}

// What books do with a stored template, at once (from its text or prepared beforehand), gives
// what unescaping and then expanding it gives: the same text, appended, and the same errors with
// the template's own line numbers, leaving what was there before a failure.
TEST_F(ExprcalcTemplateTest, ExpandingAStoredTemplateAtOnceGivesWhatTheTwoStepsGive) {
  in.define("a=2");
  const char* const templates[] = {
      "a=${a}$\nb\n${for k, x in [1, 2]}${k}:${x#1}\r${end}$$",
      "${if a > 1}big${else}small${end}\n",
      "a\r\n${let x=1}$\r\nb\r\n\r\n${1/0}",
      "${if a}x",
  };
  for (const bool prepared : {false, true}) {
    for (const char* t : templates) {
      SCOPED_TRACE(std::string(t) + (prepared ? " (prepared)" : ""));
      const QZUtil::CXExpRex::Prepared ready = prepared ? QZUtil::CXExpRex::Prepare(t) : QZUtil::CXExpRex::Prepared();
      const auto expandAtOnce = [&](std::string& out) {
        if (prepared) x.ExpandTemplate(ready, out);
        else x.ExpandTemplate(t, out);
      };
      const std::string error = errorOf(t);
      std::string atOnce = "before|";
      try {
        expandAtOnce(atOnce);
      } catch (const ExprError& e) {
        EXPECT_EQ(e.what(), error);
        EXPECT_EQ(atOnce, "before|");
        continue;
      }
      EXPECT_EQ(error, "(no error)");
      const std::string twoSteps = expand(t);
      EXPECT_EQ(atOnce, "before|" + twoSteps);
      // And again, from the template kept.
      std::string again;
      expandAtOnce(again);
      EXPECT_EQ(again, twoSteps);
    }
  }
  // Nothing prepared is nothing to expand from, and says so.
  std::string out = "kept";
  EXPECT_THROW(x.ExpandTemplate(QZUtil::CXExpRex::Prepared(), out), std::logic_error);
  EXPECT_EQ(out, "kept");
}

TEST(ExprcalcTemplateBase, HooksFallBackAndTheBaseHasNoEvaluator) {
  struct Plain : QZUtil::CXExpRex {
    using QZUtil::CXExpRex::GetValue;
    void GetValue(std::string_view e, std::string& r) override { r += "<" + std::string(e) + ">"; }
  } p;
  QZUtil::String out;
  p.Expand("${1/3#2} and ${x}", out);
  EXPECT_EQ(out, "<1/3> and <x>");
  struct Number : QZUtil::CXExpRex {
    using QZUtil::CXExpRex::GetValue;
    void GetValue(std::string_view, std::string& r) override { r += "2.71828"; }
  } n;
  n.Expand("${e#3}", out);
  EXPECT_EQ(out, "2.718");
  std::string appended = "v=";
  n.GetValue("e", 1, appended);
  EXPECT_EQ(appended, "v=2.7");
  QZUtil::CXExpRex base;
  EXPECT_THROW(base.Expand("${1}", out), ExprError);
}

// The worked example of docs/interpreter.md: a simply supported steel beam under a uniform
// load. By hand: M = 2.5*6000^2/8 = 11 250 000 N·mm; σ = M/W = 93.75 N/mm^2 <= 215;
// δ = 5*2.5*6000^4/(384*206000*1.2e7) = 17.066 mm <= L/250 = 24 mm.
TEST_F(ExprcalcTemplateTest, WorkedBeamTemplate) {
  in.setFlagEvaluateFunctions(false);
  for (const char* s : {"BEAM_q=2.5", "BEAM_L=6000", "BEAM_E=206000", "BEAM_I=1.2e+07",
                        "BEAM_W=120000", "BEAM_f=215", "BEAM_NAME='次梁 B-1'"})
    in.define(s);
  const char* tmpl =
      "${BEAM_NAME} 简支梁验算\n"
      "${let q=BEAM_q; L=BEAM_L; E=BEAM_E; I=BEAM_I; W=BEAM_W; f=BEAM_f}$\n"
      "M = qL^2/8 = ${M = q*L^2/8} N·mm = ${M/1e6#2} kN·m\n"
      "σ = M/W = ${σ = M/W#2} N/mm^2 ${if σ <= f}≤ f = ${f} N/mm^2, 满足${else}> f = ${f} N/mm^2, 不满足${end}\n"
      "δ = 5qL^4/(384EI) = ${δ = 5*q*L^4/(384*E*I)#2} mm ${if δ <= L/250}≤${else}>${end} L/250 = ${L/250#1} mm\n"
      "${let BEAM_OK = σ <= f and δ <= L/250}$\n"
      "结论: ${BEAM_OK ? '满足要求' : '不满足要求'}\n";
  EXPECT_EQ(expand(tmpl),
            "次梁 B-1 简支梁验算\r\n"
            "M = qL^2/8 = 11250000 N·mm = 11.25 kN·m\r\n"
            "σ = M/W = 93.75 N/mm^2 ≤ f = 215 N/mm^2, 满足\r\n"
            "δ = 5qL^4/(384EI) = 17.07 mm ≤ L/250 = 24.0 mm\r\n"
            "结论: 满足要求\r\n");
  EXPECT_STREQ((in.define("BEAM_OK"), in.result()), "1");
  // A heavier load fails the stress check and the flag follows.
  in.define("BEAM_q=6");
  std::string heavy = expand(tmpl);
  EXPECT_NE(heavy.find("σ = M/W = 225.00 N/mm^2 > f = 215 N/mm^2, 不满足"), std::string::npos) << heavy;
  EXPECT_NE(heavy.find("结论: 不满足要求"), std::string::npos);
  EXPECT_STREQ((in.define("BEAM_OK"), in.result()), "0");
}

// An expander that gives its interpreter keeps each template's statements parsed and asks only
// FormatValue for the text of a value. Expanded in copies of one prepared interpreter, whose
// slots for the template's names match or differ, it writes what the text hooks write, fails
// with their messages and leaves the interpreter as they do.
TEST(ExprcalcTemplateKept, StatementsKeptWithTheTemplateWriteWhatTheTextGives) {
  struct Kept : QZUtil::CXExpRex {
    explicit Kept(QZUtil::CXInterpreter& in) : in_(in) {}
    QZUtil::CXInterpreter* MarkerInterpreter() override { return &in_; }
    QZUtil::CXInterpreter& in_;
  };
  const char* const templates[] = {
      "a=${a}, b=${b#2}, ${ name }, ${b#0}|${-b#3}|${name#2}|${'}{''#'}",
      "x${let c = a*10; d = c+1}y${d} ${e = a^3} ${e} ${e/7} ${1/3#15} ${[a, name, [b]]}",
      "${if ok}yes${else}no${end}${if a>5}big${elif a>1}mid${else}small${end}"
      "${if name}nonempty${end}${if ''}empty${end}${if '0'}text zero${end}${if [0]}list${end}${if nan}nan${end}",
      "${let z=1}$\r\nnext$\nline ${-- a note}",
      "${for h in [3000, 3600.5]}层高 ${h#1} ${h/7}\n${end}${for k, b in ['M12', 'M16']}|${k}|${b}|\n${end}",
      "${for r in [[1,2],[3]]}${for x in r}${x}${end};${end}a${for x in []}never${1/0}${end}b",
      "${if 0}${let n=n+1}${1/0}${elif 0}${nosuch}${else}${let n=n+10}${end}${n}",
      "ok ${a} then ${a/0} rest",
      "${nosuch+1}",
      "a\r\n${let y=1}$\r\nb\r\n\r\n${1/0}",
      "${for x in [1,2]}\n${x/(x-2)}\n${end}",
      "${for x in 3}${end}",
      "${if 1}${a#x}${end}",
      "${if (a}x${end}",
  };
  const auto expand = [](QZUtil::CXExpRex& x, const char* t) {
    QZUtil::String u, out;
    try {
      x.Unescape(t, u, false);
      x.Expand(u.str(), out);
    } catch (const ExprError& e) {
      return std::string("error: ") + e.what();
    }
    return out.str();
  };
  QZUtil::CXInterpreter prepared;
  QZUtil::InitBaseFunction(&prepared);
  prepared.define("PREPARED=1");
  // Check points a and b publish the same names in the same order; c in another order.
  const auto publish = [](QZUtil::CXInterpreter& in, bool reordered) {
    if (reordered) in.define("ok=1; name='立柱'; n=0; b=3.14159; a=2");
    else in.define("a=2; b=3.14159; name='立柱'; ok=1; n=0");
  };
  for (const bool reordered : {false, false, true}) {
    auto kept = prepared.copy();
    auto twin = prepared.copy();
    publish(*kept, reordered);
    publish(*twin, reordered);
    Kept k(*kept);
    Expander x(*twin);
    for (const char* t : templates) {
      SCOPED_TRACE(t);
      EXPECT_EQ(expand(k, t), expand(x, t));
      for (const char* name : {"c", "d", "e", "n", "h", "k", "x", "y", "nosuch"})
        EXPECT_EQ(kept->isDefined(name), twin->isDefined(name)) << name;
    }
    // Hand values: d = 2·10 + 1, e = 2³, and n = 0 + 10 from the else branch alone.
    EXPECT_EQ(kept->value("d").number(), 21);
    EXPECT_EQ(kept->value("e").number(), 8);
    EXPECT_EQ(kept->value("n").number(), 10);
  }
}

// A function may expand the template whose marker calls it, in another interpreter: the inner
// expansion runs the marker there while the outer run still holds its statement.
TEST(ExprcalcTemplateKept, AMarkerRunInsideItselfElsewhereGivesBothValues) {
  struct Kept : QZUtil::CXExpRex {
    explicit Kept(QZUtil::CXInterpreter& in) : in_(in) {}
    QZUtil::CXInterpreter* MarkerInterpreter() override { return &in_; }
    QZUtil::CXInterpreter& in_;
  };
  QZUtil::CXInterpreter a, b;
  Kept inA(a), inB(b);
  QZUtil::String unescaped;
  inA.Unescape("n = ${nest()}", unescaped, false);
  const std::string text = unescaped.str();
  const auto expand = [&](Kept& x) {
    QZUtil::String out;
    x.Expand(text, out);
    return out.str();
  };
  std::vector<std::string> inner;
  a.addFunction("nest", 0, 0, [&](QZUtil::CXInterpreter::Args) {
    inner.push_back(expand(inB));
    return QZUtil::Value(static_cast<double>(inner.size()) * 10);
  });
  b.addNumberFunction("nest", 0, 0, [](const double*, std::size_t) { return 7.0; });
  EXPECT_EQ(expand(inA), "n = 10");
  EXPECT_EQ(expand(inA), "n = 20");
  EXPECT_EQ(inner, (std::vector<std::string>{"n = 7", "n = 7"}));
  EXPECT_EQ(expand(inB), "n = 7");
  EXPECT_EQ(expand(inA), "n = 30");
}

}  // namespace
