// Figures of the interpreter: publishing assignments, evaluating engineering formulas (with
// muparser on the same formulas as the peer figure, all together and one by one, with the
// ratio printed against its goal), the book path per marker against muparser, expanding
// templates, and a whole check point's publishing and expansion.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include <exprcalc/ExpRex.h>
#include <exprcalc/Interpreter.h>

#include <calccore/QUNResultGenerator.h>

namespace {

struct Var { const char* name; double value; };
const Var kVars[] = {
    {"q", 2.5},     {"L", 6000},    {"E", 206000},  {"I", 1.2e7},  {"W", 1.2e5},   {"M", 1.125e7},
    {"N", 5e4},     {"A", 2400},    {"sx", 93.7},   {"sy", 41.2},  {"t", 12},      {"f", 215},
    {"d", 17.1},    {"beta", 1.7},  {"muS", 1.4},   {"muZ", 1.23}, {"w0", 0.45},   {"wk", 1.3},
    {"qE", 0.4},    {"a", 0.6},     {"f1", 215},    {"f2", 180},   {"gammaR", 0.9}, {"k", 0.05},
    {"w", 3.1},     {"x", 0.3},     {"b", 1.5},     {"c", 4.2},    {"m", 78.5},    {"e1", 2.2},
};

// Twenty formulas of the kind the design checks evaluate, in syntax both parsers read.
const char* const kFormulas[] = {
    "q*L^2/8",
    "5*q*L^4/(384*E*I)",
    "M/W",
    "sqrt(sx^2 + sy^2 - sx*sy + 3*t^2)",
    "N/A + M/W",
    "beta*muS*muZ*w0",
    "(sx <= f) && (d <= L/250)",
    "sin(a)*cos(a) + tan(a/2)",
    "abs(sx - sy)/max(sx, sy)",
    "1.4*wk + 0.5*1.3*qE",
    "q*a^4/(E*t^3)",
    "min(f1, f2)*gammaR",
    "sx > f ? sx/f : 1",
    "0.0442*q*a^2",
    "exp(-k*t)*cos(w*t)",
    "ln(1 + x)",
    "(a + b)*(c - d)/(e1 + f)",
    "sqrt(E*I/(m*L^4))",
    "1 - 0.75*(1 - exp(-x))",
    "w0*muZ*(1 + 2*0.14*(L/1000/10)^(-0.15))",
};

// Storey heights and loads as lists for the interpreter, and the same numbers one by one for
// muparser, which has no lists.
const Var kListItems[] = {{"h1", 3000}, {"h2", 3600}, {"h3", 3300},
                          {"q1", 1.2},  {"q2", 1.5},  {"q3", 1.4}};

void setUp(QZUtil::CXInterpreter& in) {
  QZUtil::InitBaseFunction(&in);
  for (const Var& v : kVars) in.setValue(v.name, v.value);
  in.setValue("hs", QZUtil::Value::list({3000.0, 3600.0, 3300.0}));
  in.setValue("qs", QZUtil::Value::list({1.2, 1.5, 1.4}));
}

// One formula in both syntaxes (muparser's null: the same text).
struct Case { const char* kind; const char* ours; const char* muparser; };
std::vector<Case> cases() {
  std::vector<Case> all;
  const char* const kinds[] = {
      "arithmetic", "arithmetic", "arithmetic", "function",   "arithmetic", "arithmetic", "comparison",
      "function",   "function",   "arithmetic", "arithmetic", "function",   "comparison", "arithmetic",
      "function",   "function",   "arithmetic", "function",   "function",   "arithmetic"};
  static_assert(std::size(kinds) == std::size(kFormulas));
  for (std::size_t k = 0; k < std::size(kFormulas); ++k) all.push_back({kinds[k], kFormulas[k], nullptr});
  all.push_back({"comparison", "N/A + M/W <= f", nullptr});
  all.push_back({"comparison", "sy >= 0.5*f || t > 10", nullptr});
  all.push_back({"function", "max(abs(sx), abs(sy), 0.5*f)", nullptr});
  all.push_back({"function", "atan2(sy, sx)*180/pi", "atan2(sy, sx)*180/_pi"});
  all.push_back({"list", "hs[2]*qs[2]/1000", "h2*q2/1000"});
  all.push_back({"list", "max(hs)/1000", "max(h1, h2, h3)/1000"});
  all.push_back({"list", "sum(qs*hs)/1000", "sum(q1*h1, q2*h2, q3*h3)/1000"});
  return all;
}

void defineMuparser(mu::Parser& p, std::vector<double>& storage) {
  storage.clear();
  for (const Var& v : kVars) storage.push_back(v.value);
  for (const Var& v : kListItems) storage.push_back(v.value);
  storage.shrink_to_fit();
  std::size_t i = 0;
  for (const Var& v : kVars) p.DefineVar(v.name, &storage[i++]);
  for (const Var& v : kListItems) p.DefineVar(v.name, &storage[i++]);
  p.DefineFun("ln", [](double x) { return std::log(x); });
}

void BM_PublishAssignments(benchmark::State& state) {
  QZUtil::CXInterpreter in;
  std::vector<std::string> statements;
  char buf[64];
  for (int i = 0; i < 256; ++i) {
    std::snprintf(buf, sizeof buf, "POLE_V%d=%g", i, 12.5 + i * 0.37);
    statements.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "POLE_T%d='型材 %d'", i, i);
    statements.emplace_back(buf);
  }
  in.setFlagEvaluateFunctions(false);
  for (auto _ : state)
    for (const std::string& s : statements) in.define(s);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * statements.size()));
}
BENCHMARK(BM_PublishAssignments);

void BM_EvaluateFormulas(benchmark::State& state) {
  QZUtil::CXInterpreter in;
  setUp(in);
  double sum = 0;
  for (auto _ : state)
    for (const char* f : kFormulas) sum += in.evaluate(f).number();
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * std::size(kFormulas)));
}
BENCHMARK(BM_EvaluateFormulas);

// The same through handles compiled once, as a caller that keeps them evaluates.
void BM_EvaluateFormulasCompiled(benchmark::State& state) {
  QZUtil::CXInterpreter in;
  setUp(in);
  std::vector<QZUtil::CXInterpreter::Compiled> compiled;
  for (const char* f : kFormulas) compiled.push_back(in.compile(f));
  double sum = 0;
  for (auto _ : state)
    for (const auto& c : compiled) sum += in.evaluateNumber(c);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * compiled.size()));
}
BENCHMARK(BM_EvaluateFormulasCompiled);

void BM_EvaluateFormulasMuparser(benchmark::State& state) {
  std::vector<double> storage;
  for (const Var& v : kVars) storage.push_back(v.value);
  std::vector<mu::Parser> parsers(std::size(kFormulas));
  for (std::size_t k = 0; k < parsers.size(); ++k) {
    for (std::size_t i = 0; i < storage.size(); ++i) parsers[k].DefineVar(kVars[i].name, &storage[i]);
    parsers[k].DefineFun("ln", [](double x) { return std::log(x); });
    parsers[k].SetExpr(kFormulas[k]);
    parsers[k].Eval();
  }
  double sum = 0;
  for (auto _ : state)
    for (mu::Parser& p : parsers) sum += p.Eval();
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * parsers.size()));
}
BENCHMARK(BM_EvaluateFormulasMuparser);

// One formula per benchmark, ours and muparser's, so that the ratio of each can be read.
void registerFormulaCases() {
  const std::vector<Case> all = cases();
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Case c = all[k];
    char name[48];
    std::snprintf(name, sizeof name, "Formula/%02zu/lumora", k);
    benchmark::RegisterBenchmark(name, [c](benchmark::State& state) {
      QZUtil::CXInterpreter in;
      setUp(in);
      double sum = 0;
      for (auto _ : state) sum += in.evaluate(c.ours).number();
      benchmark::DoNotOptimize(sum);
      state.SetLabel(c.ours);
    });
    std::snprintf(name, sizeof name, "Formula/%02zu/compiled", k);
    benchmark::RegisterBenchmark(name, [c](benchmark::State& state) {
      QZUtil::CXInterpreter in;
      setUp(in);
      const QZUtil::CXInterpreter::Compiled compiled = in.compile(c.ours);
      double sum = 0;
      for (auto _ : state) sum += in.evaluateNumber(compiled);
      benchmark::DoNotOptimize(sum);
      state.SetLabel(c.ours);
    });
    std::snprintf(name, sizeof name, "Formula/%02zu/muparser", k);
    benchmark::RegisterBenchmark(name, [c](benchmark::State& state) {
      mu::Parser p;
      std::vector<double> storage;
      defineMuparser(p, storage);
      p.SetExpr(c.muparser ? c.muparser : c.ours);
      double sum = p.Eval();
      for (auto _ : state) sum += p.Eval();
      benchmark::DoNotOptimize(sum);
      state.SetLabel(c.muparser ? c.muparser : c.ours);
    });
  }
}

// The book path per marker, as a book runs it: a template's value markers as a check point's
// expander writes them (the kernel's expander: the statement kept with the template and bound
// to the check point's interpreter, the number formatted and made literal result text), in the
// interpreter of a new check point: a fresh copy of one prepared interpreter (the function sets)
// into which the check point published its own names as the kernel publishes them, against
// muparser evaluating the same formula and writing it with the standard library's fastest
// formatter, to_chars with two decimals. kMarkers markers per template, each between text as a
// book line holds it.
constexpr int kMarkers = 8;

class BookExpander : public QUNCalc_IP {
 public:
  BookExpander() : QUNCalc_IP(nullptr) {}
  QZUtil::CXInterpreter* MarkerInterpreter() override { return current; }
  QZUtil::CXInterpreter* current = nullptr;
};

// A new check point's interpreter: the prepared one copied, the check point's names published
// into it one statement each, with evaluation off, as the kernel's Define does.
std::unique_ptr<QZUtil::CXInterpreter> checkPointInterpreter(QZUtil::CXInterpreter& prepared) {
  std::unique_ptr<QZUtil::CXInterpreter> in = prepared.copy();
  char statement[64];
  in->setFlagEvaluateFunctions(false);
  for (const Var& v : kVars) {
    std::snprintf(statement, sizeof statement, "%s=%.17g", v.name, v.value);
    in->define(statement);
  }
  in->define("hs=[3000,3600,3300]");
  in->define("qs=[1.2,1.5,1.4]");
  return in;
}

struct BookPath {
  // |checkPoints| interpreters made ahead; each expansion takes the next, so that every marker
  // is bound to another check point's interpreter each time, as in a book.
  BookPath(const Case& c, int checkPoints) {
    QZUtil::InitBaseFunction(&prepared);
    for (int k = 0; k < checkPoints; ++k) interpreters.push_back(checkPointInterpreter(prepared));
    std::string t;
    for (int k = 0; k < kMarkers; ++k) t += std::string("σ = ") + c.ours + " = ${" + c.ours + "#2} N/mm^2\r\n";
    QZUtil::String u;
    x.Unescape(t, u, false);
    text = u.str();
  }
  std::size_t expand() {
    x.current = interpreters[next].get();
    next = (next + 1) % interpreters.size();
    x.Expand(text, out);
    return out.size();
  }
  QZUtil::CXInterpreter prepared;
  std::vector<std::unique_ptr<QZUtil::CXInterpreter>> interpreters;
  std::size_t next = 0;
  BookExpander x;
  std::string text;
  QZUtil::String out;
};

struct MuparserPath {
  MuparserPath(const Case& c, int) : formula(c.ours) {
    defineMuparser(p, storage);
    p.SetExpr(c.muparser ? c.muparser : c.ours);
    p.Eval();
  }
  std::size_t expand() {
    out.clear();
    char buf[400];
    for (int k = 0; k < kMarkers; ++k) {
      const auto r = std::to_chars(buf, buf + sizeof buf, p.Eval(), std::chars_format::fixed, 2);
      out.append("σ = ").append(formula).append(" = ").append(buf, r.ptr).append(" N/mm^2\r\n");
    }
    return out.size();
  }
  mu::Parser p;
  std::vector<double> storage;
  std::string formula;
  std::string out;
};

template <class Path>
void registerBookMarkerCase(const char* name, const Case& c, const char* label) {
  benchmark::RegisterBenchmark(name, [c, label](benchmark::State& state) {
    Path path(c, 2);
    std::size_t n = path.expand();
    for (auto _ : state) n += path.expand();
    benchmark::DoNotOptimize(n);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kMarkers));
    state.SetLabel(label);
  });
}

void registerBookMarkerCases() {
  const std::vector<Case> all = cases();
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Case& c = all[k];
    char name[48];
    std::snprintf(name, sizeof name, "BookMarker/%02zu/lumora", k);
    registerBookMarkerCase<BookPath>(name, c, c.ours);
    std::snprintf(name, sizeof name, "BookMarker/%02zu/muparser", k);
    registerBookMarkerCase<MuparserPath>(name, c, c.muparser ? c.muparser : c.ours);
  }
}

// For instruction counts, which do not move with the machine's load: `--count-markers K` runs
// case K's two paths for a fixed 1,000 markers each, in functions of their own that
// bench/book_marker_instructions has callgrind count.
constexpr int kCountedTemplates = 1000 / kMarkers;
[[gnu::noinline]] std::size_t CountedBookMarkers(BookPath& path) {
  std::size_t n = 0;
  for (int i = 0; i < kCountedTemplates; ++i) n += path.expand();
  return n;
}
[[gnu::noinline]] std::size_t CountedMuparserMarkers(MuparserPath& path) {
  std::size_t n = 0;
  for (int i = 0; i < kCountedTemplates; ++i) n += path.expand();
  return n;
}
int countMarkers(const char* which) {
  const std::vector<Case> all = cases();
  const std::size_t k = static_cast<std::size_t>(std::atoi(which));
  if (k >= all.size()) return 1;
  // A check point's interpreter for every template counted, and one for the first expansion,
  // which keeps the template and its statements as a book's first check point does.
  BookPath book(all[k], kCountedTemplates + 1);
  MuparserPath peer(all[k], 0);
  std::size_t n = book.expand() + peer.expand();
  n += CountedBookMarkers(book) + CountedMuparserMarkers(peer);
  std::printf("%zu %s\n", n, all[k].ours);
  return 0;
}

// Prints as the console does and keeps each run's time for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        times_[r.run_name.function_name] = r.GetAdjustedCPUTime();
  }

  void printRatios() const {
    const std::vector<Case> all = cases();
    const auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      const std::size_t n = v.size();
      return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    const auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    const auto ratio = [&](const char* a, const char* b) {
      auto x = times_.find(a), y = times_.find(b);
      return x == times_.end() || y == times_.end() ? -1.0 : x->second / y->second;
    };
    std::vector<double> book;
    for (std::size_t k = 0; k < all.size(); ++k) {
      char a[48], b[48];
      std::snprintf(a, sizeof a, "BookMarker/%02zu/lumora", k);
      std::snprintf(b, sizeof b, "BookMarker/%02zu/muparser", k);
      if (const double r = ratio(a, b); r > 0) book.push_back(r);
    }
    if (!book.empty())
      std::printf("\nBook path per marker against muparser and to_chars (CPU time): median %.2fx, worst %.2fx; "
                  "the goal (at most 1.00x in the median and in every case) is on instructions, "
                  "counted by bench/book_marker_instructions\n",
                  median(book), worst(book));
    std::vector<double> byText, compiled;
    std::printf("\nCached evaluation against muparser, per formula (CPU time, lower is better; the goal is "
                "on the compiled handle, the text column is evaluate(text))\n");
    std::printf("  %-11s %9s %9s %9s %7s %7s\n", "kind", "text", "compiled", "muparser", "text", "handle");
    for (std::size_t k = 0; k < all.size(); ++k) {
      const auto time = [&](const char* which) {
        char name[48];
        std::snprintf(name, sizeof name, "Formula/%02zu/%s", k, which);
        auto it = times_.find(name);
        return it == times_.end() ? -1.0 : it->second;
      };
      const double ours = time("lumora"), handle = time("compiled"), peer = time("muparser");
      if (ours <= 0 || handle <= 0 || peer <= 0) continue;
      byText.push_back(ours / peer);
      compiled.push_back(handle / peer);
      std::printf("  %-11s %6.1f ns %6.1f ns %6.1f ns %6.2fx %6.2fx  %s\n", all[k].kind, ours, handle, peer,
                  byText.back(), compiled.back(), all[k].ours);
    }
    if (compiled.empty()) return;
    std::printf("  compiled: median %.2fx (goal at most 1.00x)   worst %.2fx (goal at most 1.50x)   %zu formulas\n",
                median(compiled), worst(compiled), compiled.size());
    std::printf("  by text:  median %.2fx   worst %.2fx\n", median(byText), worst(byText));
    if (const double r = ratio("BM_EvaluateFormulas", "BM_EvaluateFormulasMuparser"); r > 0)
      std::printf("  the 20 formulas in a row: by text %.2fx, compiled %.2fx\n", r,
                  ratio("BM_EvaluateFormulasCompiled", "BM_EvaluateFormulasMuparser"));
  }

 private:
  std::map<std::string, double> times_;
};

class Expander : public QZUtil::CXExpRex {
 public:
  explicit Expander(QZUtil::CXInterpreter& in) : in_(in) {}
  using QZUtil::CXExpRex::GetValue;
  void GetValue(std::string_view expression, QZUtil::String& result) override {
    in_.setFlagEvaluateFunctions(true);
    in_.process(expression, result);
  }

 private:
  QZUtil::CXInterpreter& in_;
};

const char* const kTemplate =
    "{\\b ${NAME} 简支梁验算}\r\n"
    "\\trowd\\cellx2000\\cellx6000 荷载\\cell q = ${q} N/mm\\cell\\row\r\n"
    "M = qL^2/8 = ${M = q*L^2/8} N·mm = ${M/1e6#2} kN·m\r\n"
    "σ = M/W = ${σ = M/W#2} N/mm^2 ${if σ <= f}≤ f = ${f}, 满足${else}> f = ${f}, 不满足${end}\r\n"
    "δ = 5qL^4/(384EI) = ${δ = 5*q*L^4/(384*E*I)#2} mm, L/250 = ${L/250#1} mm\r\n"
    "${let OK = σ <= f and δ <= L/250}结论: ${OK ? '满足要求' : '不满足要求'}\r\n";

void BM_ExpandTemplate(benchmark::State& state) {
  QZUtil::CXInterpreter in;
  setUp(in);
  in.define("NAME='次梁 B-1'");
  Expander x(in);
  QZUtil::String u, out;
  x.Unescape(kTemplate, u, false);
  for (auto _ : state) {
    x.Expand(u.str(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * u.size()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpandTemplate);

// A new check point: base functions, about 300 published values (numbers, texts, matrices),
// then ten template expansions.
void BM_CheckPoint(benchmark::State& state) {
  std::vector<std::string> statements;
  char buf[160];
  for (int i = 0; i < 240; ++i) {
    std::snprintf(buf, sizeof buf, "OBJ%d_V%d=%g", i % 12, i, 1.5 + i * 0.37);
    statements.emplace_back(buf);
  }
  for (int i = 0; i < 40; ++i) {
    std::snprintf(buf, sizeof buf, "OBJ%d_DESC%d='型材 %d''s'", i % 12, i, i);
    statements.emplace_back(buf);
  }
  for (int i = 0; i < 20; ++i) {
    std::snprintf(buf, sizeof buf, "OBJ%d_Layout=[[50,50],[%d,2],[100,100],0]", i, i % 4 + 1);
    statements.emplace_back(buf);
  }
  for (const Var& v : kVars) {
    std::snprintf(buf, sizeof buf, "%s=%g", v.name, v.value);
    statements.emplace_back(buf);
  }
  statements.emplace_back("NAME='次梁'");
  for (auto _ : state) {
    QZUtil::CXInterpreter in;
    QZUtil::InitBaseFunction(&in);
    in.setFlagEvaluateFunctions(false);
    for (const std::string& s : statements) in.define(s);
    Expander x(in);
    QZUtil::String u, out;
    for (int k = 0; k < 10; ++k) {
      x.Unescape(kTemplate, u, false);
      x.Expand(u.str(), out);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CheckPoint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--case-count") {
    std::printf("%zu\n", cases().size());
    return 0;
  }
  if (argc == 3 && std::string_view(argv[1]) == "--count-markers") return countMarkers(argv[2]);
  registerFormulaCases();
  registerBookMarkerCases();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
