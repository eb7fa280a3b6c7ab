// Copies of a prepared interpreter: every check point starts as one. They share the prepared
// one's parsed formulas, function table and name index, so what either does afterwards must
// stay its own.
#include <exprcalc/Interpreter.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using QZUtil::CXInterpreter;
using QZUtil::ExprError;
using QZUtil::Value;

namespace {

// A statement's result by its text or compiled, or the error it gives.
template <class Statement>
std::string Read(CXInterpreter& in, Statement&& statement) {
  in.setFlagEvaluateFunctions(true);
  try {
    QZUtil::String r;
    in.process(statement, r);
    return r.str();
  } catch (const ExprError& e) {
    return std::string("error: ") + e.what();
  }
}

double Twice(const double* a, std::size_t) { return 2 * a[0]; }
double Thrice(const double* a, std::size_t) { return 3 * a[0]; }
double Sum2(const double* a, std::size_t) { return a[0] + a[1]; }

// What a prepared interpreter holds after the kernel set it up: functions, constants and
// formulas kept while evaluation was off, one of them calling a registered function.
std::unique_ptr<CXInterpreter> Prepared() {
  auto in = std::make_unique<CXInterpreter>();
  QZUtil::InitBaseFunction(in.get());
  in->addNumberFunction("k", 1, 1, Twice);
  in->define("DC_GAMMA=1.4");
  in->define("DC_PHI=[20,40,60]");
  in->setFlagEvaluateFunctions(false);
  in->define("F=k(q)*DC_GAMMA");  // kept as a formula: q is not known yet
  in->define("G=DC_PHI[2]+H");
  in->setFlagEvaluateFunctions(true);
  in->SwitchDictMap();
  new QZUtil::CXStringDefine("立柱 6063-T6", "MEMBER");
  return in;
}

TEST(ExprcalcInterpreterCopy, ReadsWhatThePreparedOneHeldAndKeepsItsOwnChanges) {
  auto prepared = Prepared();
  auto a = prepared->copy();
  auto b = prepared->copy();
  a->define("q=10");
  b->define("q=1");
  a->define("H=5");
  // Hand values: F = 2·q·1.4 gives 28 for q = 10 and 2.8 for q = 1; G = 40 + H.
  EXPECT_EQ(Read(*a, "F"), "28");
  EXPECT_EQ(Read(*b, "F"), "2.8");
  EXPECT_EQ(Read(*a, "G"), "45");
  EXPECT_EQ(Read(*a, "MEMBER"), "立柱 6063-T6");
  // A name one copy added is unknown to the other and to the prepared one, and errors still
  // name it, though the copy keeps no names of its own for the prepared ones.
  EXPECT_NE(Read(*b, "G").find("unknown name 'H'"), std::string::npos) << Read(*b, "G");
  EXPECT_FALSE(prepared->isDefined("q"));
  EXPECT_FALSE(b->isDefined("H"));
  // Changing a prepared name in a copy changes it there only.
  a->define("DC_GAMMA=1.0");
  EXPECT_EQ(Read(*a, "F"), "20");
  EXPECT_EQ(Read(*b, "F"), "2.8");
  EXPECT_EQ(Read(*prepared, "DC_GAMMA"), "1.4");
  b->undefine("MEMBER");
  EXPECT_EQ(Read(*prepared, "MEMBER"), "立柱 6063-T6");
  // The prepared one's names added after a copy was made are not the copy's.
  prepared->define("LATE=1");
  EXPECT_FALSE(a->isDefined("LATE"));
  // A copy of a copy, and copies living on after the prepared one is gone.
  auto c = a->copy();
  prepared.reset();
  EXPECT_EQ(Read(*c, "F + G"), "65");
  EXPECT_EQ(Read(*b, "F"), "2.8");
  b->setFlagEvaluateFunctions(false);
  b->define("L=M+1");
  b->define("M=L");
  EXPECT_NE(Read(*b, "L").find("circular definition of 'L'"), std::string::npos) << Read(*b, "L");
}

// The shared formula F calls k; a copy that registers k again must call its own k, with its own
// argument count, whichever interpreter ran the formula last.
TEST(ExprcalcInterpreterCopy, FunctionsRegisteredLaterStayWithTheirInterpreter) {
  auto prepared = Prepared();
  prepared->define("q=1");
  auto own = prepared->copy();
  auto plain = prepared->copy();
  own->addNumberFunction("k", 1, 1, Thrice);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Read(*own, "F"), "4.2");  // 3·1·1.4
    EXPECT_EQ(Read(*plain, "F"), "2.8");
    EXPECT_EQ(Read(*prepared, "F"), "2.8");
  }
  own->addNumberFunction("k", 2, 2, Sum2);
  EXPECT_NE(Read(*own, "F").find("k() takes 2 arguments, got 1"), std::string::npos) << Read(*own, "F");
  EXPECT_EQ(Read(*plain, "F"), "2.8");
  // The prepared one replacing k after the copies were made changes none of them.
  prepared->addNumberFunction("k", 1, 1, Thrice);
  EXPECT_EQ(Read(*prepared, "F"), "4.2");
  EXPECT_EQ(Read(*plain, "F"), "2.8");
  EXPECT_TRUE(plain->hasFunction("sqrt"));
  EXPECT_FALSE(plain->hasFunction("nothing"));
  // A function only one copy has.
  plain->addNumberFunction("k3", 1, 1, Thrice);
  EXPECT_EQ(Read(*plain, "k3(2)"), "6");
  EXPECT_NE(Read(*own, "k3(2)").find("unknown function 'k3'"), std::string::npos);
}

// A text parsed in one interpreter is reused by another only where its names have the same
// slots there; copies that added the same names in other orders each read their own values.
TEST(ExprcalcInterpreterCopy, TextsRunInCopiesWithOtherNameOrders) {
  auto prepared = Prepared();
  const char* orders[][3] = {{"a", "b", "c"}, {"b", "a", "c"}, {"c", "b", "a"}, {"a", "c", "b"},
                             {"b", "c", "a"}, {"c", "a", "b"}, {"a", "b", "c"}};
  std::vector<std::unique_ptr<CXInterpreter>> copies;
  for (const auto& order : orders) {
    auto& in = *copies.emplace_back(prepared->copy());
    // Values 1, 10, 100 given in this copy's order: a − b·c reads differently in each.
    double v = 1;
    for (const char* name : order) {
      in.setValue(name, v);
      v *= 10;
    }
  }
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < copies.size(); ++i) {
      CXInterpreter& in = *copies[i];
      const double a = in.value("a").number(), b = in.value("b").number(), c = in.value("c").number();
      EXPECT_EQ(in.evaluate("a - b*c + DC_GAMMA").number(), a - b * c + 1.4) << "copy " << i;
      in.setFlagEvaluateFunctions(false);
      in.define("R=a/b + d");  // d is new here: the parser adds it after the copy's own names
      in.setValue("d", static_cast<double>(i));
      EXPECT_EQ(in.value("R").number(), a / b + static_cast<double>(i)) << "copy " << i;
    }
}

// Formulas and text macros are kept beside the slots; a formula's place is used again once its
// name holds something else, and a copy's redefinitions leave the original's formulas alone.
TEST(ExprcalcInterpreterCopy, FormulasAndMacrosKeptBesideTheSlotsStayWithTheirNames) {
  CXInterpreter in;
  in.setFlagEvaluateFunctions(false);
  in.define("F1=a+1; F2=a*2");
  in.define("a=3");
  in.define("F1=5");      // its formula's place becomes free
  in.define("F3=a-1");    // and is taken here
  in.define("F4=F2+F3");
  EXPECT_EQ(Read(in, "F1"), "5");
  EXPECT_EQ(Read(in, "F2"), "6");
  EXPECT_EQ(Read(in, "F3"), "2");
  EXPECT_EQ(Read(in, "F4"), "8");
  in.setFlagEvaluateFunctions(false);
  in.define("F1=a+10");
  in.undefine("F2");
  in.setFlagEvaluateFunctions(false);
  in.define("F5=a/3");
  EXPECT_EQ(Read(in, "F1 + F3 + F5"), "16");  // 13 + 2 + 1
  EXPECT_NE(Read(in, "F4").find("unknown name 'F2'"), std::string::npos);

  // A macro replaced by a formula and defined again; a copy reads its text.
  in.SwitchDictMap();
  new QZUtil::CXStringDefine("6063-T5", "M");
  in.setFlagEvaluateFunctions(false);
  in.define("M=F1*2");
  EXPECT_EQ(Read(in, "M"), "26");
  auto* again = new QZUtil::CXStringDefine("6061-T6", "M");
  EXPECT_TRUE(again->owned());
  auto copy = in.copy();
  EXPECT_EQ(Read(*copy, "M"), "6061-T6");
  copy->setFlagEvaluateFunctions(false);
  copy->define("F3=a*100");
  copy->define("a=4");
  EXPECT_EQ(Read(*copy, "F3 + F1"), "414");
  EXPECT_EQ(Read(in, "F3 + F1"), "15");
  delete again;  // the original's name goes with it
  EXPECT_FALSE(in.isDefined("M"));
  EXPECT_EQ(Read(*copy, "M"), "6061-T6");
}

// The names an interpreter adds itself: many of them, names that begin other names, non-ASCII
// names, in a copy and in a fresh interpreter.
TEST(ExprcalcInterpreterCopy, ManyOwnNamesAreFoundByTheirWholeText) {
  auto prepared = Prepared();
  auto copy = prepared->copy();
  CXInterpreter fresh;
  for (CXInterpreter* in : {copy.get(), &fresh}) {
    for (int k = 0; k < 1500; ++k) in->setValue("n" + std::to_string(k), k);
    in->setValue("ab", 1);
    in->setValue("abc", 2);
    in->setValue("楼层", 3);
    in->setValue("楼层高", 4);
    EXPECT_EQ(in->value("n0").number(), 0);
    EXPECT_EQ(in->value("n1499").number(), 1499);
    EXPECT_EQ(in->value("n777").number(), 777);
    EXPECT_EQ(in->value("ab").number() + in->value("abc").number(), 3);
    EXPECT_EQ(in->value("楼层").number() + in->value("楼层高").number(), 7);
    EXPECT_FALSE(in->isDefined("a"));
    EXPECT_FALSE(in->isDefined("abcd"));
    EXPECT_FALSE(in->isDefined("n1500"));
    EXPECT_FALSE(in->isDefined("楼"));
    EXPECT_EQ(Read(*in, "n12 + n1400*ab"), "1412");
  }
  EXPECT_EQ(copy->value("DC_GAMMA").number(), 1.4);
  EXPECT_FALSE(prepared->isDefined("n0"));
}

// The report view computes one check point's results on a worker thread while the window may
// compute another: two copies run the prepared formula F at once, one of them with its own k.
// Each must keep calling its own k, however the two runs interleave.
TEST(ExprcalcInterpreterCopy, CopiesRunASharedFormulaOnTwoThreadsEachWithItsOwnFunctions) {
  auto prepared = Prepared();
  auto a = prepared->copy();
  auto b = prepared->copy();
  a->define("q=10");
  b->define("q=10");
  b->addNumberFunction("k", 1, 1, Thrice);  // b's own table from here on
  // Hand values: F = k(10)·1.4 is 2·10·1.4 = 28 in a and 3·10·1.4 = 42 in b.
  auto run = [](CXInterpreter* in, double expected, int* wrong) {
    for (int i = 0; i < 20000; ++i)
      if (in->evaluate("F").toNumber("F") != expected) ++*wrong;
  };
  int wrongA = 0, wrongB = 0;
  std::thread ta(run, a.get(), 28.0, &wrongA);
  std::thread tb(run, b.get(), 42.0, &wrongB);
  ta.join();
  tb.join();
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);
}

// A statement compiled once serves every copy it runs in: the same results, messages and new
// names as its text, whether the copy's slots match the ones it was parsed for or not.
TEST(ExprcalcInterpreterCopy, CompiledStatementsRunInEveryCopyAsTheirText) {
  auto prepared = Prepared();
  // Two copies that add the same names in the same order (check points of one kind), and one
  // whose own names come in another order, so that its slots differ.
  auto a = prepared->copy();
  auto b = prepared->copy();
  auto c = prepared->copy();
  for (CXInterpreter* in : {a.get(), b.get()}) {
    in->define("q=10");
    in->define("H=5");
  }
  c->define("H=7");
  c->define("Z=1");
  c->define("q=1");
  const char* const texts[] = {
      "M = q*H^2/8",            // an assignment: M is a name each interpreter gains
      "M/2",                    // reads what the statement before assigned
      "t = F; u = t + G; u",    // several statements, formulas of the prepared one
      "MEMBER + ' ' + M",       // a text macro and a text result
      "[q, H, DC_PHI[3]]",      // a list
      "nosuch + 1",             // an unknown name: an error, and a slot for it
      "q/(H - H)",              // division by zero
      "(q + ",                  // a syntax error
  };
  std::vector<CXInterpreter::CompiledStatement> compiled;
  for (const char* t : texts) compiled.emplace_back(t);
  auto byText = [](CXInterpreter& in, const char* text) { return Read(in, std::string_view(text)); };
  auto byHandle = [](CXInterpreter& in, CXInterpreter::CompiledStatement& s) { return Read(in, s); };
  // The same texts by text in fresh copies made the same way give the expected results.
  for (CXInterpreter* in : {a.get(), b.get(), c.get()}) {
    auto twin = prepared->copy();
    if (in == c.get()) {
      twin->define("H=7");
      twin->define("Z=1");
      twin->define("q=1");
    } else {
      twin->define("q=10");
      twin->define("H=5");
    }
    for (std::size_t k = 0; k < std::size(texts); ++k) {
      EXPECT_EQ(byHandle(*in, compiled[k]), byText(*twin, texts[k])) << texts[k];
      EXPECT_EQ(in->isDefined("M"), twin->isDefined("M")) << texts[k];
    }
  }
  // Hand values in a (q = 10, H = 5): M = 10·25/8 = 31.25; u = 28 + 45 = 73.
  EXPECT_EQ(byHandle(*a, compiled[1]), "15.625");
  EXPECT_EQ(byHandle(*a, compiled[2]), "73");
  // In c (q = 1, H = 7): M = 49/8 = 6.125; the handle went back to c's slots, and a, whose slots
  // it left, gets its own again with its own values.
  EXPECT_EQ(byHandle(*c, compiled[0]), "6.125");
  EXPECT_EQ(byHandle(*a, compiled[0]), "31.25");
  EXPECT_EQ(byHandle(*b, compiled[3]), "立柱 6063-T6 31.25");
  // Assigned through the handle, read by text.
  EXPECT_EQ(Read(*b, "M*8"), "250");
  EXPECT_EQ(Read(*c, "M*8"), "49");
  // The value form gives the value itself, with all its digits.
  CXInterpreter::CompiledStatement third("1/3");
  EXPECT_EQ(a->processValue(third).number(), 1.0 / 3);
  EXPECT_EQ(c->processValue(third).number(), 1.0 / 3);
}

// A check point's interpreter that lets go of its values in place: afterwards it answers every
// statement, by text and through handles compiled while it held them, as a bare one does, keeps
// its functions, and leaves the interpreter it was copied from and that one's other copies as
// they were.
TEST(ExprcalcInterpreterCopy, MadeBareInPlaceItAnswersAsABareOne) {
  auto prepared = Prepared();
  auto spent = prepared->copy();
  auto sibling = prepared->copy();
  spent->define("q=10");
  spent->define("H=5");
  spent->define("M = q*H^2/8");
  spent->SwitchDictMap();
  new QZUtil::CXStringDefine("自有的说明", "OWN");  // the copy's own text macro
  const char* const texts[] = {"q", "M", "F", "OWN", "MEMBER", "DC_GAMMA", "k(4)", "[1, 'a']", "N = 3; N*k(N)"};
  std::vector<CXInterpreter::CompiledStatement> compiled;
  for (const char* t : texts) {
    compiled.emplace_back(t);
    Read(*spent, compiled.back());  // bound to the spent one's slots
  }
  const CXInterpreter::Compiled number = spent->compile("q + H");
  EXPECT_EQ(spent->evaluateNumber(number), 15);
  const auto bare = spent->bare();
  auto inPlace = CXInterpreter::bareInPlace(std::move(spent));
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(Read(*inPlace, compiled[i]), Read(*bare, texts[i])) << texts[i];
    EXPECT_EQ(Read(*inPlace, std::string_view(texts[i])), Read(*bare, texts[i])) << texts[i];
  }
  EXPECT_EQ(Read(*inPlace, "k(4)"), "8");  // hand value: the registered k doubles
  EXPECT_FALSE(inPlace->isDefined("q"));
  EXPECT_FALSE(inPlace->isDefined("OWN"));
  EXPECT_THROW(inPlace->evaluateNumber(number), ExprError);
  // It takes names again from nothing, as a bare one does.
  inPlace->define("q=2");
  EXPECT_EQ(Read(*inPlace, "q*k(q)"), "8");
  // The prepared one and its other copy are as they were; a new copy reads what it held.
  sibling->define("q=1");
  EXPECT_EQ(Read(*sibling, "F"), "2.8");  // hand value: 2·1·1.4
  EXPECT_FALSE(prepared->isDefined("q"));
  auto later = prepared->copy();
  later->define("q=10");
  EXPECT_EQ(Read(*later, "F"), "28");
  EXPECT_EQ(Read(*later, "MEMBER"), "立柱 6063-T6");
}

}  // namespace

// Names an interpreter added itself become the shared part of its copies: a copy of a copy finds
// them there, finds its own new names beside them, and takes the next slot for each new one.
TEST(ExprcalcInterpreterCopy, NamesAddedBeforeACopyAreFoundInTheCopyOfTheCopy) {
  auto prepared = Prepared();
  auto first = prepared->copy();
  for (int k = 0; k < 300; ++k) first->setValue("m" + std::to_string(k), k);
  auto second = first->copy();
  for (int k = 300; k < 600; ++k) second->setValue("m" + std::to_string(k), k);
  for (int k : {0, 1, 150, 299, 300, 301, 599})
    EXPECT_EQ(second->value("m" + std::to_string(k)).number(), k) << k;
  EXPECT_FALSE(second->isDefined("m600"));
  EXPECT_FALSE(first->isDefined("m300"));
  second->setValue("m5", 55);  // a shared name, set again, keeps its slot
  EXPECT_EQ(Read(*second, "m5 + m599"), "654");
  EXPECT_EQ(first->value("m5").number(), 5);
  EXPECT_EQ(second->value("DC_GAMMA").number(), 1.4);
}

// Copies that add their names in the same order take them from the order the first of them
// set; copies of other kinds part from it at some name and keep to an order of their own from
// there, and beyond the orders' bounds (many kinds, very many names) a copy keeps its own
// index. Whichever way a copy holds its names, each reads its own values, knows only its own
// names, and names them in its messages.
TEST(ExprcalcInterpreterCopy, CopiesOfManyKindsKeepTheirOwnNamesWhateverOrderTheyAddThem) {
  auto prepared = Prepared();
  struct Case {
    int kind;   // where the copy's names part from the others' (-1: never)
    int names;  // how many it adds
  };
  std::vector<Case> cases;
  for (int round = 0; round < 2; ++round) {
    cases.push_back({-1, 300});
    cases.push_back({-1, 150});  // stops early: its siblings' later names are not its own
    for (int kind = 0; kind < 45; ++kind) cases.push_back({kind * 5 + 2, 300});  // more kinds than orders
  }
  cases.push_back({-1, 5000});  // beyond what an order holds
  std::vector<std::unique_ptr<CXInterpreter>> copies;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto& in = *copies.emplace_back(prepared->copy());
    for (int k = 0; k < cases[i].names; ++k) {
      // The kind's own name at its parting place, the common ones elsewhere.
      const std::string name = k == cases[i].kind ? "kind" + std::to_string(cases[i].kind) : "n" + std::to_string(k);
      in.setValue(name, static_cast<double>(i * 10000 + k));
    }
    // The common name it skipped comes last, then is set again.
    if (cases[i].kind >= 0)
      for (int twice = 0; twice < 2; ++twice)
        in.setValue("n" + std::to_string(cases[i].kind), static_cast<double>(i * 10000 + cases[i].kind));
  }
  CXInterpreter::CompiledStatement sum("n1 + n100 + q0");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    CXInterpreter& in = *copies[i];
    const Case& c = cases[i];
    const double base = static_cast<double>(i * 10000);
    EXPECT_EQ(in.value("n0").number(), base) << i;
    if (c.kind >= 0) {
      EXPECT_EQ(in.value("kind" + std::to_string(c.kind)).number(), base + c.kind) << i;
      EXPECT_EQ(in.value("n" + std::to_string(c.kind)).number(), base + c.kind) << i;
    }
    EXPECT_TRUE(in.isDefined("n" + std::to_string(c.names - 1))) << i;
    EXPECT_FALSE(in.isDefined("n" + std::to_string(c.names))) << i;
    EXPECT_FALSE(in.isDefined("kind" + std::to_string(c.kind + 5))) << i;
    EXPECT_EQ(in.value("DC_GAMMA").number(), 1.4) << i;
    // q0 is new to every copy: the message names it, and the statement then runs.
    EXPECT_EQ(Read(in, sum), "error: error in \"n1 + n100 + q0\": unknown name 'q0'") << i;
    in.setValue("q0", 1);
    EXPECT_EQ(Read(in, sum), QZUtil::formatNumber(2 * base + 102)) << i;
  }
  // Bound again in each copy in turn, it reads each copy's own values.
  CXInterpreter::CompiledStatement late("n299 + n149 + kind7");
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const double base = static_cast<double>(i * 10000);
      EXPECT_EQ(Read(*copies[i], sum), QZUtil::formatNumber(2 * base + 102)) << i;
      const bool all = cases[i].names >= 300 && cases[i].kind == 7;
      EXPECT_EQ(Read(*copies[i], late).starts_with("error"), !all) << i;
      if (all) {
        EXPECT_EQ(Read(*copies[i], late), QZUtil::formatNumber(3 * base + 299 + 149 + 7)) << i;
      }
    }
  // A copy of a copy holds its names in the shared part and goes on with its own.
  auto child = copies[0]->copy();
  child->setValue("n300", 7);
  EXPECT_EQ(Read(*child, "n299 + n300 + q0"), "307");
  EXPECT_FALSE(copies[0]->isDefined("n300"));
}

// Check points published on two threads at once add the same names to copies of one prepared
// interpreter; each copy must hold its own names and values, however the two interleave. (Copies
// are made one at a time, as the kernel makes them under its lock.)
TEST(ExprcalcInterpreterCopy, CopiesAddTheSameNamesOnTwoThreadsAtOnce) {
  auto prepared = Prepared();
  std::mutex copying;
  auto publish = [&](int thread, int* wrong) {
    for (int copy = 0; copy < 40; ++copy) {
      std::unique_ptr<CXInterpreter> in;
      {
        const std::lock_guard<std::mutex> lock(copying);
        in = prepared->copy();
      }
      // Every fourth copy of the second thread parts from the order at the tenth name.
      const bool parts = thread == 1 && copy % 4 == 0;
      for (int k = 0; k < 200; ++k)
        in->setValue(parts && k == 10 ? "t" + std::to_string(copy) : "p" + std::to_string(k), k + 1000 * thread);
      for (int k = 0; k < 200; ++k) {
        const std::string name = parts && k == 10 ? "t" + std::to_string(copy) : "p" + std::to_string(k);
        if (in->value(name).number() != k + 1000 * thread) ++*wrong;
      }
      if (in->isDefined(parts ? "p10" : "t0")) ++*wrong;
    }
  };
  int wrong0 = 0, wrong1 = 0;
  std::thread t0(publish, 0, &wrong0);
  std::thread t1(publish, 1, &wrong1);
  t0.join();
  t1.join();
  EXPECT_EQ(wrong0, 0);
  EXPECT_EQ(wrong1, 0);
}
