// Figures of the interpreter: publishing assignments, evaluating engineering formulas (with
// muparser on the same formulas as the peer figure, all together and one by one, with the
// ratio printed against its goal), the book path per marker against muparser (markers with a
// number of decimals and name markers written as an engineer writes a number), expanding
// templates, and a whole check point's publishing and expansion. The two sides of a case run
// in turn, batch by batch, within one benchmark, so a change of the machine's load between
// them cannot make up the ratio.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string_view>
#include <string>
#include <functional>
#include <vector>

#include <time.h>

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

// The sides of one case run in turn, a batch each, the first side changing every round, and
// each side's thread CPU time is summed over its batches: on a shared machine the load moves
// within seconds, and two benchmarks run one after the other (as Google Benchmark runs them)
// see different machines. A side is a batch of work returning how many items it did.
struct Side {
  const char* name;
  std::function<std::size_t()> batch;
};

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Counters: "<side>_ns" per item for every side, and "ratio_<side>" of every side against the
// last one, the peer.
void runInterleaved(benchmark::State& state, std::vector<Side>& sides) {
  std::vector<double> seconds(sides.size(), 0.0);
  std::vector<std::size_t> items(sides.size(), 0);
  for (Side& s : sides) s.batch();  // warm: caches, kept templates
  std::size_t round = 0;
  for (auto _ : state) {
    for (std::size_t j = 0; j < sides.size(); ++j) {
      const std::size_t k = (j + round) % sides.size();
      const double t0 = threadSeconds();
      items[k] += sides[k].batch();
      seconds[k] += threadSeconds() - t0;
    }
    ++round;
  }
  const std::size_t peer = sides.size() - 1;
  const double peerNs = items[peer] ? 1e9 * seconds[peer] / static_cast<double>(items[peer]) : 0.0;
  for (std::size_t k = 0; k < sides.size(); ++k) {
    const double ns = items[k] ? 1e9 * seconds[k] / static_cast<double>(items[k]) : 0.0;
    state.counters[std::string(sides[k].name) + "_ns"] = ns;
    if (k != peer && peerNs > 0) state.counters[std::string("ratio_") + sides[k].name] = ns / peerNs;
  }
}

// Enough evaluations in a batch that reading the clock is lost in it.
constexpr int kEvaluationsPerBatch = 512;

// One formula per benchmark, ours (by text and compiled) and muparser's in turn, so that the
// ratio of each can be read.
void registerFormulaCases() {
  const std::vector<Case> all = cases();
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Case c = all[k];
    char name[48];
    std::snprintf(name, sizeof name, "Formula/%02zu", k);
    benchmark::RegisterBenchmark(name, [c](benchmark::State& state) {
      QZUtil::CXInterpreter in;
      setUp(in);
      const QZUtil::CXInterpreter::Compiled compiled = in.compile(c.ours);
      mu::Parser p;
      std::vector<double> storage;
      defineMuparser(p, storage);
      p.SetExpr(c.muparser ? c.muparser : c.ours);
      double sum = p.Eval();
      std::vector<Side> sides{{"text",
                               [&] {
                                 for (int i = 0; i < kEvaluationsPerBatch; ++i) sum += in.evaluate(c.ours).number();
                                 return std::size_t{kEvaluationsPerBatch};
                               }},
                              {"compiled",
                               [&] {
                                 for (int i = 0; i < kEvaluationsPerBatch; ++i) sum += in.evaluateNumber(compiled);
                                 return std::size_t{kEvaluationsPerBatch};
                               }},
                              {"muparser", [&] {
                                 for (int i = 0; i < kEvaluationsPerBatch; ++i) sum += p.Eval();
                                 return std::size_t{kEvaluationsPerBatch};
                               }}};
      runInterleaved(state, sides);
      benchmark::DoNotOptimize(sum);
      state.SetLabel(c.ours);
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

// Name markers: a template's `${NAME}` without a number of decimals (about half of the shipped
// templates' value markers), written as an engineer writes a number (calccore::EngineeringNumber:
// a whole number without decimals, otherwise four significant digits without trailing zeros).
// The names are the check point's own, published into it, and two design constants the prepared
// interpreter holds, as a book's markers read both.
const Var kDesignConstants[] = {{"DC_GAMMAG", 1.3}, {"DC_GAMMAW", 1.4}};
const char* const kNameMarkers[] = {"q",   "L",  "E", "I",      "sx", "f",         "d",        "beta",
                                    "muZ", "w0", "a", "gammaR", "k",  "DC_GAMMAG", "DC_GAMMAW"};

// The peer's engineering number: the same rule, its digits from to_chars.
void peerEngineeringNumber(double value, std::string& out) {
  char buf[400];
  const double whole = std::round(value);
  std::to_chars_result r;
  if (std::fabs(value - whole) <= 1e-9 * std::max(1.0, std::fabs(value)) && std::fabs(value) < 1e15) {
    r = std::to_chars(buf, buf + sizeof buf, whole, std::chars_format::fixed, 0);
  } else {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(3 - exponent, 0, 15));
    char* e = r.ptr;
    if (std::find(buf, e, '.') != e) {
      while (e[-1] == '0') --e;
      if (e[-1] == '.') --e;
    }
    r.ptr = e;
  }
  out.append(buf, r.ptr);
}

// The marker of a case in either family: a formula with two decimals, or a name.
enum class Family { Formula, Name };
std::string markerOf(Family family, const std::string& expression) {
  return family == Family::Formula ? "${" + expression + "#2}" : "${" + expression + "}";
}

struct BookPath {
  // |checkPoints| interpreters made ahead; each expansion takes the next, so that every marker
  // is bound to another check point's interpreter each time, as in a book.
  BookPath(Family family, const std::string& expression, int checkPoints) {
    QZUtil::InitBaseFunction(&prepared);
    for (const Var& v : kDesignConstants) prepared.setValue(v.name, v.value);
    for (int k = 0; k < checkPoints; ++k) interpreters.push_back(checkPointInterpreter(prepared));
    std::string t;
    for (int k = 0; k < kMarkers; ++k)
      t += std::string("σ = ") + expression + " = " + markerOf(family, expression) + " N/mm^2\r\n";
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
  MuparserPath(Family family, const std::string& ours, const char* theirs) : family(family), formula(ours) {
    defineMuparser(p, storage);
    for (const Var& v : kDesignConstants) {
      constants.push_back(v.value);
      p.DefineVar(v.name, &constants.back());
    }
    p.SetExpr(theirs ? theirs : ours);
    p.Eval();
  }
  std::size_t expand() {
    out.clear();
    char buf[400];
    for (int k = 0; k < kMarkers; ++k) {
      out.append("σ = ").append(formula).append(" = ");
      if (family == Family::Formula) {
        const auto r = std::to_chars(buf, buf + sizeof buf, p.Eval(), std::chars_format::fixed, 2);
        out.append(buf, r.ptr);
      } else {
        peerEngineeringNumber(p.Eval(), out);
      }
      out.append(" N/mm^2\r\n");
    }
    return out.size();
  }
  Family family;
  mu::Parser p;
  std::vector<double> storage;
  std::deque<double> constants;  // muparser keeps their addresses
  std::string formula;
  std::string out;
};

// A case of the book path: the family, our expression, muparser's (null: the same).
struct MarkerCase {
  Family family;
  std::string ours;
  const char* theirs;
};
std::vector<MarkerCase> markerCases() {
  std::vector<MarkerCase> all;
  for (const Case& c : cases()) all.push_back({Family::Formula, c.ours, c.muparser});
  for (const char* n : kNameMarkers) all.push_back({Family::Name, n, nullptr});
  return all;
}
const char* familyName(Family f) { return f == Family::Formula ? "BookMarker" : "NameMarker"; }

// Enough template expansions in a batch that reading the clock is lost in it.
constexpr int kExpansionsPerBatch = 32;

void registerBookMarkerCases() {
  const std::vector<MarkerCase> all = markerCases();
  std::size_t formulas = 0;
  for (std::size_t k = 0; k < all.size(); ++k) {
    const MarkerCase c = all[k];
    const std::size_t index = c.family == Family::Formula ? formulas++ : k - formulas;
    char name[48];
    std::snprintf(name, sizeof name, "%s/%02zu", familyName(c.family), index);
    benchmark::RegisterBenchmark(name, [c](benchmark::State& state) {
      BookPath book(c.family, c.ours, 2);
      MuparserPath peer(c.family, c.ours, c.theirs);
      std::size_t n = 0;
      std::vector<Side> sides{{"lumora",
                               [&] {
                                 for (int i = 0; i < kExpansionsPerBatch; ++i) n += book.expand();
                                 return std::size_t{kExpansionsPerBatch * kMarkers};
                               }},
                              {"muparser", [&] {
                                 for (int i = 0; i < kExpansionsPerBatch; ++i) n += peer.expand();
                                 return std::size_t{kExpansionsPerBatch * kMarkers};
                               }}};
      runInterleaved(state, sides);
      benchmark::DoNotOptimize(n);
      state.SetLabel(markerOf(c.family, c.ours));
    });
  }
}

// For instruction counts, which do not move with the machine's load: `--count-markers K` runs
// case K's two paths (formula cases first, then the name markers) for a fixed 1,000 markers
// each, in functions of their own that bench/book_marker_instructions has callgrind count.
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
  const std::vector<MarkerCase> all = markerCases();
  const std::size_t k = static_cast<std::size_t>(std::atoi(which));
  if (k >= all.size()) return 1;
  // A check point's interpreter for every template counted, and one for the first expansion,
  // which keeps the template and its statements as a book's first check point does.
  BookPath book(all[k].family, all[k].ours, kCountedTemplates + 1);
  MuparserPath peer(all[k].family, all[k].ours, all[k].theirs);
  std::size_t n = book.expand() + peer.expand();
  n += CountedBookMarkers(book) + CountedMuparserMarkers(peer);
  std::printf("%zu %s %s\n", n, familyName(all[k].family), markerOf(all[k].family, all[k].ours).c_str());
  return 0;
}

// Prints as the console does and keeps each case's interleaved ratios for the tables.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
      std::map<std::string, double>& c = counters_[r.run_name.function_name];
      for (const auto& [name, counter] : r.counters) c[name] = counter.value;
      c["cpu_time"] = r.GetAdjustedCPUTime();
    }
  }

  void printRatios() const {
    const auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      const std::size_t n = v.size();
      return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    const auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    const auto counter = [&](const std::string& run, const char* name) {
      auto it = counters_.find(run);
      if (it == counters_.end()) return -1.0;
      auto c = it->second.find(name);
      return c == it->second.end() ? -1.0 : c->second;
    };
    const std::vector<MarkerCase> markers = markerCases();
    for (Family family : {Family::Formula, Family::Name}) {
      std::vector<double> ratios;
      std::size_t index = 0;
      for (const MarkerCase& c : markers) {
        if (c.family != family) continue;
        char run[48];
        std::snprintf(run, sizeof run, "%s/%02zu", familyName(family), index++);
        if (const double r = counter(run, "ratio_lumora"); r > 0) ratios.push_back(r);
      }
      if (ratios.empty()) continue;
      std::printf(
          "\nBook path per marker against muparser and %s (CPU time, the sides interleaved): "
          "median %.2fx, worst %.2fx, %zu cases; the goal (at most 1.00x in the median and in every case) "
          "is on instructions, counted by bench/book_marker_instructions\n",
          family == Family::Formula ? "to_chars with two decimals" : "to_chars through EngineeringNumber",
          median(ratios), worst(ratios), ratios.size());
    }
    const std::vector<Case> all = cases();
    std::vector<double> byText, compiled;
    std::printf(
        "\nCached evaluation against muparser, per formula (CPU time, the three sides interleaved, lower "
        "is better; the goal is on the compiled handle, the text column is evaluate(text))\n");
    std::printf("  %-11s %9s %9s %9s %7s %7s\n", "kind", "text", "compiled", "muparser", "text", "handle");
    for (std::size_t k = 0; k < all.size(); ++k) {
      char run[48];
      std::snprintf(run, sizeof run, "Formula/%02zu", k);
      const double ours = counter(run, "text_ns"), handle = counter(run, "compiled_ns"),
                   peer = counter(run, "muparser_ns");
      if (ours <= 0 || handle <= 0 || peer <= 0) continue;
      byText.push_back(ours / peer);
      compiled.push_back(handle / peer);
      std::printf("  %-11s %6.1f ns %6.1f ns %6.1f ns %6.2fx %6.2fx  %s\n", all[k].kind, ours, handle, peer,
                  byText.back(), compiled.back(), all[k].ours);
    }
    if (!compiled.empty()) {
      std::printf("  compiled: median %.2fx (goal at most 1.00x)   worst %.2fx (goal at most 1.50x)   %zu formulas\n",
                  median(compiled), worst(compiled), compiled.size());
      std::printf("  by text:  median %.2fx   worst %.2fx\n", median(byText), worst(byText));
    }
    const double text = counter("BM_EvaluateFormulas", "cpu_time"),
                 handle = counter("BM_EvaluateFormulasCompiled", "cpu_time"),
                 peer = counter("BM_EvaluateFormulasMuparser", "cpu_time");
    if (text > 0 && handle > 0 && peer > 0)
      std::printf("  the 20 formulas in a row (run one after the other): by text %.2fx, compiled %.2fx\n", text / peer,
                  handle / peer);
  }

 private:
  std::map<std::string, std::map<std::string, double>> counters_;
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
    std::printf("%zu\n", markerCases().size());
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
