// Geometry of bolt groups and anchor groups, read from the layout matrices the layouts publish:
// a regular grid "[[x0,y0],[rows,cols],[rowDist,colDist],arrangement]" or a free layout
// "[[x…],[y…],[shearX…],[shearY…],[vx,vy],[nx,ny]]". Coordinates are millimetres from the plate
// corner, X along the plate length, Y along its width.
//
// Every divisor here is a bolt count or a sum of squared distances. A layout that makes one of
// them zero where it is needed (no bolt, coincident bolts, a single bolt or a single row asked to
// carry a moment) is an error with its reason, so that a book never shows inf or nan.
#include <panelaid/Panelaid.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace QZUtil {

namespace {

using Args = CXInterpreter::Args;

// Far beyond any real connection; it keeps a mistyped count from building a list beyond memory.
constexpr double kMaxBolts = 10000;

struct Bolts {
  std::vector<double> x, y;
  std::size_t size() const { return x.size(); }
};

std::string num(double v) { return formatNumber(v); }

double finite(const Value& v, const char* what) {
  const double d = v.toNumber(what);
  if (!std::isfinite(d)) throw ExprError(std::string(what) + "不是有限数");
  return d;
}

const std::vector<Value>& listOf(const Value& v, std::size_t size, const char* what) {
  if (!v.isList() || (size && v.items().size() != size))
    throw ExprError(std::string(what) + (size == 2 ? "应为两个数的列表" : "应为列表"));
  return v.items();
}

// Bolts of a regular grid, row by row from the first bolt: bolt (i, j) stands at
// (x0 + j·colDist, y0 + i·rowDist). Arrangement 1 keeps the positions where i + j is even
// (the first bolt stays), arrangement 2 those where it is odd.
Bolts gridBolts(const std::vector<Value>& m) {
  const auto& first = listOf(m[0], 2, "螺栓布置的首个螺栓位置");
  const auto& count = listOf(m[1], 2, "螺栓布置的行数和列数");
  const auto& dist = listOf(m[2], 2, "螺栓布置的行距和列距");
  const double x0 = finite(first[0], "首个螺栓的X"), y0 = finite(first[1], "首个螺栓的Y");
  const double rows = finite(count[0], "螺栓行数"), cols = finite(count[1], "螺栓列数");
  const double rowDist = finite(dist[0], "螺栓行距"), colDist = finite(dist[1], "螺栓列距");
  const double arrangement = finite(m[3], "螺栓排列方式");
  if (rows != std::floor(rows) || cols != std::floor(cols))
    throw ExprError("螺栓行数和列数应为整数: " + num(rows) + "行" + num(cols) + "列");
  if (arrangement != 0 && arrangement != 1 && arrangement != 2)
    throw ExprError("螺栓排列方式应为0(规则)、1或2(交错), 而不是" + num(arrangement));
  Bolts b;
  if (rows <= 0 || cols <= 0) return b;
  if (rows * cols > kMaxBolts) throw ExprError("螺栓布置超过" + num(kMaxBolts) + "个螺栓");
  if (rows > 1 && !(rowDist > 0))
    throw ExprError("螺栓行距应大于0: " + num(rows) + "行螺栓的行距为" + num(rowDist) + " mm");
  if (cols > 1 && !(colDist > 0))
    throw ExprError("螺栓列距应大于0: " + num(cols) + "列螺栓的列距为" + num(colDist) + " mm");
  const int nr = static_cast<int>(rows), nc = static_cast<int>(cols);
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nc; ++j) {
      if (arrangement == 1 && (i + j) % 2 != 0) continue;
      if (arrangement == 2 && (i + j) % 2 == 0) continue;
      b.x.push_back(x0 + j * colDist);
      b.y.push_back(y0 + i * rowDist);
    }
  return b;
}

// Bolts of a free layout; two anchors at one point would carry the load as one, so they are
// refused rather than counted twice.
Bolts freeBolts(const std::vector<Value>& m) {
  const auto& xs = listOf(m[0], 0, "锚栓X坐标");
  const auto& ys = listOf(m[1], 0, "锚栓Y坐标");
  if (xs.size() != ys.size())
    throw ExprError("锚栓X坐标" + std::to_string(xs.size()) + "个, Y坐标" +
                    std::to_string(ys.size()) + "个, 个数应相同");
  if (static_cast<double>(xs.size()) > kMaxBolts)
    throw ExprError("锚栓布置超过" + num(kMaxBolts) + "个锚栓");
  Bolts b;
  for (std::size_t k = 0; k < xs.size(); ++k) {
    b.x.push_back(finite(xs[k], "锚栓X坐标"));
    b.y.push_back(finite(ys[k], "锚栓Y坐标"));
  }
  std::vector<std::size_t> order(b.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) {
    return std::pair(b.x[p], b.y[p]) < std::pair(b.x[q], b.y[q]);
  });
  for (std::size_t k = 1; k < order.size(); ++k) {
    const std::size_t p = std::min(order[k - 1], order[k]), q = std::max(order[k - 1], order[k]);
    if (b.x[p] == b.x[q] && b.y[p] == b.y[q])
      throw ExprError("锚栓" + std::to_string(p + 1) + "与锚栓" + std::to_string(q + 1) + "位置重合 (" +
                      num(b.x[p]) + ", " + num(b.y[p]) + ")");
  }
  return b;
}

Bolts boltsOf(const Value& layout) {
  if (layout.isList() && layout.items().size() == 4) return gridBolts(layout.items());
  if (layout.isList() && layout.items().size() == 6) return freeBolts(layout.items());
  throw ExprError("不是螺栓布置: 应为 [[x0,y0],[行数,列数],[行距,列距],排列] 或 "
                  "[[X…],[Y…],[X向受剪…],[Y向受剪…],[剪力点],[轴力点]]");
}

Bolts nonEmpty(const Value& layout) {
  Bolts b = boltsOf(layout);
  if (b.size() == 0) throw ExprError("螺栓布置中没有螺栓");
  return b;
}

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double d : v) s += d;
  return s / static_cast<double>(v.size());
}

// Σ(v − mean)²: the second moment of the bolts about the centroidal axis, bolts of unit area.
double squares(const std::vector<double>& v) {
  const double c = mean(v);
  double s = 0;
  for (double d : v) s += (d - c) * (d - c);
  return s;
}

Value listValue(const std::vector<double>& v) {
  std::vector<Value> items(v.begin(), v.end());
  return Value::list(std::move(items));
}

// Resultant shear of each bolt under the forces Fx, Fy at the centroid and the in-plane moment M
// (counter-clockwise, force·mm): Fx/n − M·dy/Σr² along X, Fy/n + M·dx/Σr² along Y.
std::vector<double> shearForces(Args a) {
  const Bolts b = nonEmpty(a[0]);
  const double fx = finite(a[1], "X向剪力"), fy = finite(a[2], "Y向剪力"), m = finite(a[3], "面内弯矩");
  const double n = static_cast<double>(b.size());
  const double xc = mean(b.x), yc = mean(b.y);
  const double ip = squares(b.x) + squares(b.y);
  if (m != 0 && !(ip > 0)) throw ExprError("单个螺栓不能承受面内弯矩: M = " + num(m));
  std::vector<double> out;
  for (std::size_t k = 0; k < b.size(); ++k) {
    const double tx = m != 0 ? -m * (b.y[k] - yc) / ip : 0, ty = m != 0 ? m * (b.x[k] - xc) / ip : 0;
    out.push_back(std::hypot(fx / n + tx, fy / n + ty));
  }
  return out;
}

// Position (from 1) of the largest force; forces that differ by rounding only count as equal,
// so a symmetric group names its first most loaded bolt on every machine.
std::size_t largest(const std::vector<double>& f) {
  const double top = *std::max_element(f.begin(), f.end());
  for (std::size_t k = 0; k < f.size(); ++k)
    if (f[k] >= top - 1e-12 * std::abs(top)) return k + 1;
  return 1;
}

// Tension of each bolt under N at the centroid and the moment M, with the lever arms along Y
// (dir 0) or along X (dir 1), in the order of the lever list. While the bolt on the compressed
// side stays in tension, the group turns about its centroid: N/n + M·y/Σy². Otherwise it turns
// about the outermost row on the compressed side: (N·L + M)·y'/Σy'², with y' and L measured
// from that row. Bolts in compression carry 0.
struct Tensions {
  std::vector<double> t, u;  // tensions, lever coordinates
  // The rule taken, for a book to print the figures it used: turned about the compressed row,
  // the sum of squares of the lever arms (about the centroid, or about that row), the lever arm
  // of the farthest bolt on the tension side, and the row's distance from the centroid (L).
  bool rotated = false;
  double sumSquares = 0, far = 0, offset = 0;
};
Tensions tensions(Args a) {
  const Bolts b = nonEmpty(a[0]);
  const double n0 = finite(a[1], "轴力"), m0 = finite(a[2], "弯矩");
  const double dir = a.size() > 3 ? finite(a[3], "力臂方向") : 0;
  if (dir != 0 && dir != 1) throw ExprError("力臂方向应为0(沿Y)或1(沿X), 而不是" + num(dir));
  const double n = static_cast<double>(b.size());
  Tensions r;
  r.u = dir == 0 ? b.y : b.x;
  if (m0 == 0) {
    r.t.assign(b.size(), std::max(0.0, n0 / n));
    r.sumSquares = squares(r.u);
    return r;
  }
  // Lever coordinates turned so that the moment puts tension on the +u side.
  std::vector<double> u = r.u;
  if (m0 < 0)
    for (double& d : u) d = -d;
  const double m = std::abs(m0);
  const double iu = squares(u);
  if (!(iu > 0))
    throw ExprError(std::string("螺栓沿") + (dir == 0 ? "Y" : "X") + "向只有一排, 不能承受弯矩: M = " + num(m0));
  const double uc = mean(u);
  const double lo = *std::min_element(u.begin(), u.end());
  const double hi = *std::max_element(u.begin(), u.end());
  if (n0 / n - m * (uc - lo) / iu >= 0) {
    for (double d : u) r.t.push_back(n0 / n + m * (d - uc) / iu);
    r.sumSquares = iu;
    r.far = hi - uc;
    return r;
  }
  double s = 0;
  for (double d : u) s += (d - lo) * (d - lo);
  for (double d : u) r.t.push_back(std::max(0.0, (n0 * (uc - lo) + m) * (d - lo) / s));
  r.rotated = true;
  r.sumSquares = s;
  r.far = hi - lo;
  r.offset = uc - lo;
  return r;
}

double tensionMax(Args a) {
  const auto t = tensions(a).t;
  return std::max(0.0, *std::max_element(t.begin(), t.end()));
}

// Distance between the resultant of the bolt tensions and the centroid of the bolts in tension,
// along the lever direction (the eccentricity e_N of the tensioned group); 0 without tension.
double tensionEcc(Args a) {
  const Tensions r = tensions(a);
  double sum = 0, moment = 0, centre = 0;
  int count = 0;
  for (std::size_t k = 0; k < r.t.size(); ++k)
    if (r.t[k] > 0) {
      sum += r.t[k];
      moment += r.t[k] * r.u[k];
      centre += r.u[k];
      ++count;
    }
  return count ? std::abs(moment / sum - centre / count) : 0.0;
}

// The extent [xmin, xmax, ymin, ymax] of the bolts in tension (every bolt when none is).
std::vector<double> tensionBox(Args a) {
  const Tensions r = tensions(a);
  const Bolts b = nonEmpty(a[0]);
  bool any = false;
  for (double t : r.t) any = any || t > 0;
  std::vector<double> box{INFINITY, -INFINITY, INFINITY, -INFINITY};
  for (std::size_t k = 0; k < b.size(); ++k) {
    if (any && !(r.t[k] > 0)) continue;
    box[0] = std::min(box[0], b.x[k]);
    box[1] = std::max(box[1], b.x[k]);
    box[2] = std::min(box[2], b.y[k]);
    box[3] = std::max(box[3], b.y[k]);
  }
  return box;
}

// Smallest centre-to-centre distance of two bolts; sorted by X, a pair farther apart in X than
// the best distance so far cannot be closer.
double minSpacing(const Bolts& b) {
  std::vector<std::size_t> order(b.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) { return b.x[p] < b.x[q]; });
  double best = INFINITY;
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size() && b.x[order[j]] - b.x[order[i]] < best; ++j)
      best = std::min(best, std::hypot(b.x[order[j]] - b.x[order[i]], b.y[order[j]] - b.y[order[i]]));
  return best;
}

double edge(const std::vector<double>& v, double extent) {
  double e = INFINITY;
  for (double d : v) e = std::min({e, d, extent - d});
  return e;
}

}  // namespace

void InitBoltLayoutFunction(CXInterpreter* in) {
  if (!in) return;
  in->addFunction("boltCount", 1, 1, [](Args a) { return Value(static_cast<double>(boltsOf(a[0]).size())); });
  in->addFunction("boltX", 1, 1, [](Args a) { return listValue(boltsOf(a[0]).x); });
  in->addFunction("boltY", 1, 1, [](Args a) { return listValue(boltsOf(a[0]).y); });
  in->addFunction("boltXc", 1, 1, [](Args a) { return Value(mean(nonEmpty(a[0]).x)); });
  in->addFunction("boltYc", 1, 1, [](Args a) { return Value(mean(nonEmpty(a[0]).y)); });
  in->addFunction("boltR", 1, 1, [](Args a) {
    const Bolts b = nonEmpty(a[0]);
    const double xc = mean(b.x), yc = mean(b.y);
    std::vector<double> r;
    for (std::size_t k = 0; k < b.size(); ++k) r.push_back(std::hypot(b.x[k] - xc, b.y[k] - yc));
    return listValue(r);
  });
  in->addFunction("boltIx", 1, 1, [](Args a) { return Value(squares(nonEmpty(a[0]).y)); });
  in->addFunction("boltIy", 1, 1, [](Args a) { return Value(squares(nonEmpty(a[0]).x)); });
  in->addFunction("boltIp", 1, 1, [](Args a) {
    const Bolts b = nonEmpty(a[0]);
    return Value(squares(b.x) + squares(b.y));
  });
  in->addFunction("boltSpanX", 1, 1, [](Args a) {
    const Bolts b = nonEmpty(a[0]);
    const auto [lo, hi] = std::minmax_element(b.x.begin(), b.x.end());
    return Value(*hi - *lo);
  });
  in->addFunction("boltSpanY", 1, 1, [](Args a) {
    const Bolts b = nonEmpty(a[0]);
    const auto [lo, hi] = std::minmax_element(b.y.begin(), b.y.end());
    return Value(*hi - *lo);
  });
  in->addFunction("boltMinSpacing", 1, 1, [](Args a) {
    const Bolts b = boltsOf(a[0]);
    if (b.size() < 2) throw ExprError("螺栓布置中只有" + std::to_string(b.size()) + "个螺栓, 没有螺栓间距");
    return Value(minSpacing(b));
  });
  in->addFunction("boltEdgeX", 2, 2, [](Args a) {
    return Value(edge(nonEmpty(a[0]).x, finite(a[1], "底板长度")));
  });
  in->addFunction("boltEdgeY", 2, 2, [](Args a) {
    return Value(edge(nonEmpty(a[0]).y, finite(a[1], "底板宽度")));
  });
  in->addFunction("boltShearMax", 4, 4, [](Args a) {
    const auto f = shearForces(a);
    return Value(*std::max_element(f.begin(), f.end()));
  });
  in->addFunction("boltShearIdx", 4, 4, [](Args a) { return Value(static_cast<double>(largest(shearForces(a)))); });
  in->addFunction("boltTensionMax", 3, 4, [](Args a) { return Value(tensionMax(a)); });
  in->addFunction("boltTensions", 3, 4, [](Args a) { return listValue(tensions(a).t); });
  in->addFunction("boltTensionEcc", 3, 4, [](Args a) { return Value(tensionEcc(a)); });
  in->addFunction("boltTensionLever", 3, 4, [](Args a) {
    const Tensions r = tensions(a);
    return listValue({r.rotated ? 1.0 : 0.0, r.sumSquares, r.far, r.offset});
  });
  in->addFunction("boltTensionBox", 3, 4, [](Args a) { return listValue(tensionBox(a)); });
  // The grade of a material name "kind-grade" ("混凝土-C30" → "C30", "不锈钢锚栓-A2-70" → "A2-70"),
  // the key of the strength tables; a name without "-" is a grade already.
  in->addFunction("gradeName", 1, 1, [](Args a) {
    if (!a[0].isText()) throw ExprError("gradeName() 需要材料名称文字");
    const std::string& t = a[0].text();
    const std::size_t dash = t.find('-');
    return Value::text(dash == std::string::npos ? t : t.substr(dash + 1));
  });
}

}  // namespace QZUtil
