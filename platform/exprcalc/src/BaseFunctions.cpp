// The base function set every check point's interpreter gets.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>

#include <exprcalc/Interpreter.h>
#include <toolbase/Trim.h>

#include "Program.h"

namespace QZUtil {

namespace {

using Args = CXInterpreter::Args;
// Radians per degree. The functions that take degrees multiply by it before calling the standard
// function, and those that return degrees divide the result by it.
constexpr double kDeg = std::numbers::pi / 180.0;

// Fails with ExprError for a text or a list; `what` names the argument in the message, so pass
// words a user would recognise.
double needNumber(const Value& v, const char* what) { return v.toNumber(what); }

// The reference points into the list that v shares, so v, or another Value holding the same list,
// must outlive its use. The function arguments do so for the length of a call.
const std::vector<Value>& needList(const Value& v, const char* what) {
  if (!v.isList()) throw ExprError(std::string(what) + " must be a list");
  return v.items();
}

// Takes one level only: an item that is itself a list throws here, whereas collect would descend
// into it.
std::vector<double> numbers(const Value& v, const char* what) {
  const std::vector<Value>& items = needList(v, what);
  std::vector<double> out;
  out.reserve(items.size());
  for (const Value& item : items) out.push_back(item.toNumber(what));
  return out;
}

// Numbers of the arguments, lists flattened: min(1,2), min([1,2]) and min(L,0) all work.
void collect(const Value& v, std::vector<double>& out) {
  // Lists are shared, so a short script can unfold into a huge count: starting from 1 and applying
  // x=[x,x] twenty times gives 1,048,576 numbers. The limit stops the walk instead of filling
  // memory.
  if (out.size() >= 1'000'000) throw ExprError("more than a million numbers");
  if (v.isList()) {
    for (const Value& item : v.items()) collect(item, out);
  } else {
    out.push_back(v.toNumber("an item"));
  }
}

// The same walk without gathering the numbers, for the aggregates that need each only once.
template <class F>
void visit(const Value& v, std::size_t& seen, F& f) {
  // `seen` is passed by reference through the whole walk, so the limit holds for all arguments of
  // a call together, not for each list.
  if (seen >= 1'000'000) throw ExprError("more than a million numbers");
  if (v.isList()) {
    for (const Value& item : v.items()) visit(item, seen, f);
  } else {
    f(v.toNumber("an item"));
    ++seen;
  }
}
template <class F>
void eachNumber(Args args, F f) {
  std::size_t seen = 0;
  for (const Value& a : args) visit(a, seen, f);
  // Reached when the arguments hold nothing but empty lists. An extreme or a sum of nothing is an
  // error here, not 0.
  if (seen == 0) throw ExprError("no numbers given");
}

// The first of the smallest (largest), as min_element (max_element) picks it.
template <class Better>
Value extreme(Args args, Better better) {
  // The starting 0 is never compared, because `first` makes the first number replace it;
  // max(-5,-3) therefore gives -3, not 0.
  double m = 0;
  bool first = true;
  eachNumber(args, [&](double x) {
    if (first || better(x, m)) m = x;
    first = false;
  });
  return Value(m);
}

// The numbers-only forms of the aggregates: the same choice among equal values and the same
// order of addition as the walks above, so a list's items give what the list gives.
double minNumbers(const double* a, std::size_t n) { return *std::min_element(a, a + n); }
// Like minNumbers, it dereferences the found element, so n must be at least 1; both are registered
// with a minimum of one argument.
double maxNumbers(const double* a, std::size_t n) { return *std::max_element(a, a + n); }
// Adds from left to right starting at 0, as the list form of sum does. Floating-point addition
// depends on order, so changing one loop alone could make sum(a,b,c) and sum([a,b,c]) differ in
// the last digits.
double sumNumbers(const double* a, std::size_t n) {
  double s = 0;
  for (std::size_t k = 0; k < n; ++k) s += a[k];
  return s;
}

// Gathers everything in one vector for callers that need positions, counted across all arguments
// in order.
std::vector<double> flatten(Args args) {
  std::vector<double> out;
  for (const Value& a : args) collect(a, out);
  if (out.empty()) throw ExprError("no numbers given");
  return out;
}

// Position of x between the ascending xs: the segment index and the fraction within it;
// outside the range the end value holds (tables in the design codes are not extrapolated).
std::pair<std::size_t, double> locate(const std::vector<double>& xs, double x, const char* what) {
  if (xs.empty()) throw ExprError(std::string(what) + " is empty");
  // Written as !(a > b) so that equal neighbours and NaN are refused as well as falling ones.
  // Equal neighbours would make the division below one by zero.
  for (std::size_t k = 1; k < xs.size(); ++k)
    if (!(xs[k] > xs[k - 1])) throw ExprError(std::string(what) + " must be strictly ascending");
  // With a single x the result is segment 0, and callers then read index 1, which `at` clamps back
  // to 0.
  if (xs.size() == 1 || x <= xs.front()) return {0, 0.0};
  // At least two entries remain here, so size - 2 cannot wrap. Fraction 1 on the last segment
  // yields the end value.
  if (x >= xs.back()) return {xs.size() - 2, 1.0};
  // upper_bound finds the first entry above x, so the segment starts one before it. For xs
  // [10,20,40] and x = 25 it finds index 2, giving k = 1 and the fraction (25-20)/(40-20) = 0.25.
  auto it = std::upper_bound(xs.begin(), xs.end(), x);
  std::size_t k = static_cast<std::size_t>(it - xs.begin()) - 1;
  return {k, (x - xs[k]) / (xs[k + 1] - xs[k])};
}

// Clamps the index so that k + 1 may be asked for in a one-entry table. v must not be empty, or
// size - 1 wraps; locate has thrown for that case before callers get here.
double at(const std::vector<double>& v, std::size_t k) { return v[std::min(k, v.size() - 1)]; }

// Two forms, told apart by argument count: interp(x, [[x,y],...]) and interp(x, xs, ys). With
// points (10,1), (20,2), (40,6) and x = 25, locate gives segment 1 and fraction 0.25, so the
// result is 2 + 0.25*(6-2) = 3.
Value interp(Args a) {
  std::vector<double> xs, ys;
  if (a.size() == 2) {
    const std::vector<Value>& rows = needList(a[1], "the table");
    xs.reserve(rows.size());
    ys.reserve(rows.size());
    for (const Value& row : rows) {
      const auto& pair = needList(row, "a table row");
      if (pair.size() != 2) throw ExprError("table rows must be [x, y] pairs");
      xs.push_back(pair[0].toNumber("a table row"));
      ys.push_back(pair[1].toNumber("a table row"));
    }
  } else {
    xs = numbers(a[1], "the x values");
    ys = numbers(a[2], "the y values");
  }
  // Matters for the three-argument form. It must stand before `at` reads ys, which would clamp a
  // short list silently, and together with locate it ensures that ys is not empty.
  if (xs.size() != ys.size()) throw ExprError("x and y values differ in count");
  auto [k, t] = locate(xs, needNumber(a[0], "x"), "the x values");
  return at(ys, k) + t * (at(ys, k + 1) - at(ys, k));
}

// Arguments are x, y, xs, ys, table, with a row per x and a column per y. It interpolates along y
// in two neighbouring rows, then along x between them. For xs [0,10], ys [0,20], table
// [[1,3],[5,7]] and the point (5,10), low is 2, high is 6 and the result is 4.
Value interp2(Args a) {
  std::vector<double> xs = numbers(a[2], "the x values");
  std::vector<double> ys = numbers(a[3], "the y values");
  const auto& rows = needList(a[4], "the table");
  if (rows.size() != xs.size()) throw ExprError("the table needs one row per x value");
  std::vector<std::vector<double>> t;
  for (const Value& r : rows) {
    t.push_back(numbers(r, "a table row"));
    // A short row would otherwise go unnoticed, since `at` repeats its last value.
    if (t.back().size() != ys.size()) throw ExprError("each table row needs one value per y value");
  }
  auto [i, u] = locate(xs, needNumber(a[0], "x"), "the x values");
  auto [j, v] = locate(ys, needNumber(a[1], "y"), "the y values");
  // Clamps the row as `at` clamps the column, so tables with one row or one column work.
  auto val = [&](std::size_t r, std::size_t c) { return at(t[std::min(r, t.size() - 1)], c); };
  double low = val(i, j) + v * (val(i, j + 1) - val(i, j));
  double high = val(i + 1, j) + v * (val(i + 1, j + 1) - val(i + 1, j));
  return low + u * (high - low);
}

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (binary 10xxxxxx): '塔楼' is
// six bytes and counts as 2.
std::size_t utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The result is a text, so trailing zeros survive: fmt(2.5,2) gives '2.50'. Decimals default to 0.
Value fixed(Args a) {
  double x = needNumber(a[0], "the value");
  double d = a.size() > 1 ? needNumber(a[1], "the decimals") : 0;
  // NaN passes both range tests but fails the last one, as it never equals itself; the cast to int
  // below therefore sees only 0 to 15.
  if (d < 0 || d > 15 || d != std::floor(d)) throw ExprError("decimals must be a whole number 0 to 15");
  return Value::text(formatFixed(x, static_cast<int>(d)));
}

// Halves round away from zero. Negative decimals round left of the point: for round(1234,-2) the
// scale is 0.01, 12.34 becomes 12 and the result is 1200.
double roundTo(const double* a, std::size_t n) {
  double scale = n > 1 ? std::pow(10.0, a[1]) : 1.0;
  return std::round(a[0] * scale) / scale;
}

}  // namespace

namespace detail {
// Recognises the aggregates by function address, so these must be the very functions that
// addListFunctions registers. A new aggregate whose numbers-only form may take a list's items has
// to be added here.
bool flattensLists(CXInterpreter::NumberFunction f) { return f == minNumbers || f == maxNumbers || f == sumNumbers; }
}  // namespace detail

namespace {

// The functions of numbers: of one, of two, logarithms and rounding.
void addNumberFunctions(CXInterpreter* in) {
  using F = CXInterpreter::NumberFunction;
  // The lambdas capture nothing, which lets them convert to plain function pointers. They read
  // a[0] without looking at the count, relying on the registration with exactly one argument.
  struct One { const char* name; F fn; };
  const One ones[] = {
      {"sin", [](const double* a, std::size_t) { return std::sin(a[0]); }},
      {"cos", [](const double* a, std::size_t) { return std::cos(a[0]); }},
      {"tan", [](const double* a, std::size_t) { return std::tan(a[0]); }},
      {"asin", [](const double* a, std::size_t) { return std::asin(a[0]); }},
      {"acos", [](const double* a, std::size_t) { return std::acos(a[0]); }},
      {"atan", [](const double* a, std::size_t) { return std::atan(a[0]); }},
      {"sind", [](const double* a, std::size_t) { return std::sin(a[0] * kDeg); }},
      {"cosd", [](const double* a, std::size_t) { return std::cos(a[0] * kDeg); }},
      {"tand", [](const double* a, std::size_t) { return std::tan(a[0] * kDeg); }},
      {"asind", [](const double* a, std::size_t) { return std::asin(a[0]) / kDeg; }},
      {"acosd", [](const double* a, std::size_t) { return std::acos(a[0]) / kDeg; }},
      {"atand", [](const double* a, std::size_t) { return std::atan(a[0]) / kDeg; }},
      {"rad", [](const double* a, std::size_t) { return a[0] * kDeg; }},
      {"deg", [](const double* a, std::size_t) { return a[0] / kDeg; }},
      {"sqrt", [](const double* a, std::size_t) { return std::sqrt(a[0]); }},
      {"cbrt", [](const double* a, std::size_t) { return std::cbrt(a[0]); }},
      {"exp", [](const double* a, std::size_t) { return std::exp(a[0]); }},
      {"ln", [](const double* a, std::size_t) { return a[0] > 0 ? std::log(a[0]) : NAN; }},
      {"log10", [](const double* a, std::size_t) { return a[0] > 0 ? std::log10(a[0]) : NAN; }},
      {"abs", [](const double* a, std::size_t) { return std::fabs(a[0]); }},
      {"floor", [](const double* a, std::size_t) { return std::floor(a[0]); }},
      {"ceil", [](const double* a, std::size_t) { return std::ceil(a[0]); }},
      {"trunc", [](const double* a, std::size_t) { return std::trunc(a[0]); }},
      {"sign", [](const double* a, std::size_t) { return a[0] > 0 ? 1.0 : a[0] < 0 ? -1.0 : 0.0; }},
  };
  for (const One& f : ones) in->addNumberFunction(f.name, 1, 1, f.fn);
  struct Two { const char* name; F fn; };
  // atan2 takes y first, as in the standard library. mod keeps the sign of the dividend: mod(-7,3)
  // is -1.
  const Two twos[] = {
      {"atan2", [](const double* a, std::size_t) { return std::atan2(a[0], a[1]); }},
      {"atan2d", [](const double* a, std::size_t) { return std::atan2(a[0], a[1]) / kDeg; }},
      {"pow", [](const double* a, std::size_t) { return std::pow(a[0], a[1]); }},
      {"hypot", [](const double* a, std::size_t) { return std::hypot(a[0], a[1]); }},
      {"mod", [](const double* a, std::size_t) { return a[1] != 0 ? std::fmod(a[0], a[1]) : NAN; }},
  };
  for (const Two& f : twos) in->addNumberFunction(f.name, 2, 2, f.fn);
  in->addNumberFunction("log", 1, 2, [](const double* a, std::size_t n) {
    // The count is tested before a[1] is read, as the base is optional. Base 1 is refused because
    // its logarithm, the divisor below, is 0. NAN is a float constant, and the cast gives both
    // returns the same type, which the lambda's deduced return type needs.
    if (a[0] <= 0 || (n > 1 && (a[1] <= 0 || a[1] == 1))) return static_cast<double>(NAN);
    return n > 1 ? std::log(a[0]) / std::log(a[1]) : std::log(a[0]);
  });
  in->addNumberFunction("round", 1, 2, roundTo);
}

// The functions of lists: extremes, sums and counts, interpolation, sizes.
void addListFunctions(CXInterpreter* in) {
  auto minOf = [](Args a) { return extreme(a, std::less<>()); };
  auto maxOf = [](Args a) { return extreme(a, std::greater<>()); };
  in->addFunction("min", 1, CXInterpreter::kVariadic, minOf, minNumbers);
  in->addFunction("max", 1, CXInterpreter::kVariadic, maxOf, maxNumbers);
  in->addFunction("sum", 1, CXInterpreter::kVariadic, [](Args a) {
    double s = 0;
    eachNumber(a, [&](double d) { s += d; });
    return Value(s);
  }, sumNumbers);

  // Calls collect directly, not flatten, so count([]) is 0 and no error. Nested items count
  // singly: count([1,[2,3]],4) is 4. A text item throws.
  in->addFunction("count", 1, CXInterpreter::kVariadic, [](Args a) {
    std::vector<double> all;
    for (const Value& v : a) collect(v, all);
    return Value(static_cast<double>(all.size()));
  });
  // The position (from 1) of the largest item; the first of equal ones.
  in->addFunction("argmax", 1, CXInterpreter::kVariadic, [](Args a) {
    // Positions run through all arguments as one sequence: argmax([3,9],9) is 2.
    auto v = flatten(a);
    return Value(static_cast<double>(std::max_element(v.begin(), v.end()) - v.begin() + 1));
  });

  in->addFunction("interp", 2, 3, interp);
  in->addFunction("interp2", 5, 5, interp2);

  // Looks at the top level only: len([[1,2],3]) is 2, where count gives 3.
  in->addFunction("len", 1, 1, [](Args a) {
    if (a[0].isList()) return Value(static_cast<double>(a[0].items().size()));
    if (a[0].isText()) return Value(static_cast<double>(utf8Length(a[0].text())));
    throw ExprError("needs a list or a text");
  });
  in->addFunction("rows", 1, 1, [](Args a) {
    return Value(static_cast<double>(needList(a[0], "the matrix").size()));
  });
  in->addFunction("cols", 1, 1, [](Args a) {
    // The width is that of the first row; later rows are not compared with it. A flat list such as
    // [1,2] throws, though rows accepts it.
    const auto& rows = needList(a[0], "the matrix");
    if (rows.empty()) return Value(0.0);
    return Value(static_cast<double>(needList(rows[0], "a matrix row").size()));
  });
}

// The functions of texts: formatting, conversions, joining.
void addTextFunctions(CXInterpreter* in) {
  in->addFunction("fmt", 1, 2, fixed);
  in->addFunction("str", 1, 1, [](Args a) { return Value::text(a[0].toText()); });
  in->addFunction("num", 1, 1, [](Args a) {
    if (a[0].isNumber()) return a[0];
    if (!a[0].isText()) throw ExprError("needs a text");
    const std::string& t = a[0].text();
    // A view into t, which the argument keeps alive for the call.
    const std::string_view number = toolbase::Trim(t);
    double d = 0;
    if (number.empty()) throw ExprError("'' is not a number");
    auto r = std::from_chars(number.data(), number.data() + number.size(), d);
    // Both tests are needed: ec catches texts that do not start as a number or are out of range,
    // such as '1e999', while ptr catches leftovers, as in '12mm', where reading stops at the first
    // m. from_chars also takes no leading '+'.
    if (r.ec != std::errc() || r.ptr != number.data() + number.size()) throw ExprError("'" + t + "' is not a number");
    return Value(d);
  });
  in->addFunction("concat", 1, CXInterpreter::kVariadic, [](Args a) {
    std::string s;
    // Numbers and lists join as the text they read as: concat('M',20) gives 'M20'.
    for (const Value& v : a) s += v.toText();
    return Value::text(std::move(s));
  });
}

}  // namespace

void InitBaseFunction(CXInterpreter* in) {
  if (!in) return;
  addNumberFunctions(in);
  addListFunctions(in);
  addTextFunctions(in);
  // The constants are stored as values of names in the dictionary, not as functions, so they are
  // read without parentheses.
  in->setValue("pi", std::numbers::pi);
  in->setValue("PI", std::numbers::pi);
}

}  // namespace QZUtil
