#include <panelaid/Panelaid.h>

#include <panelaid/GlazingU.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <iobase/PoleDataIOInfo.h>
#include <panelaid/BeamSolver.h>

namespace QZUtil {

namespace {

// Centre coefficients of a plate simply supported on four edges under a uniform load, by a/b
// (short over long side): m for M = m q a^2 as printed in JGJ 102-2003 Table 6.1.2-1, mu for
// w = mu q a^4 / D as printed in Table 6.1.3, linear between the printed rows. The books cite
// those tables, so they print the tables' values, not the Levy series (nu = 0.2), which differs
// from the printed m by up to 0.0004 at a/b 0.25-0.40. The row printed "0.33" stands for 1/3.
// Source: the team's reference table jgj102_plate_coeff_printed.csv (all mu values and m from
// a/b 0.5 up agree with the series to the printed digits).
struct PlateRow { double ratio, value; };
constexpr std::array<PlateRow, 15> kPlateM = {{
    {0.00, 0.1250}, {0.25, 0.1230}, {1.0 / 3, 0.1180}, {0.40, 0.1115}, {0.50, 0.1000},
    {0.55, 0.0934}, {0.60, 0.0868}, {0.65, 0.0804}, {0.70, 0.0742}, {0.75, 0.0683},
    {0.80, 0.0628}, {0.85, 0.0576}, {0.90, 0.0528}, {0.95, 0.0483}, {1.00, 0.0442},
}};
constexpr std::array<PlateRow, 15> kPlateMu = {{
    {0.00, 0.01302}, {0.20, 0.01297}, {0.25, 0.01282}, {1.0 / 3, 0.01223}, {0.50, 0.01013},
    {0.55, 0.00940}, {0.60, 0.00867}, {0.65, 0.00796}, {0.70, 0.00727}, {0.75, 0.00663},
    {0.80, 0.00603}, {0.85, 0.00547}, {0.90, 0.00496}, {0.95, 0.00449}, {1.00, 0.00406},
}};

double interpolate(const std::array<PlateRow, 15>& rows, double r) {
  std::size_t k = 1;
  while (k + 1 < rows.size() && rows[k].ratio < r) ++k;
  const PlateRow& lo = rows[k - 1];
  const PlateRow& hi = rows[k];
  return lo.value + (r - lo.ratio) / (hi.ratio - lo.ratio) * (hi.value - lo.value);
}

// Reduction factor eta of the stress and deflection of a four-edge supported pane for its large
// deflection, by theta = w_k a^4 / (E t^4): JGJ 102-2003 Table 6.1.2-2 (clause 6.1.2), linear
// between the printed rows; 1.00 at and below theta 5, 0.50 at and above 400.
struct EtaRow { double theta, eta; };
constexpr std::array<EtaRow, 14> kEta = {{
    {5, 1.00},   {10, 0.96},  {20, 0.92},  {40, 0.84},  {60, 0.78},  {80, 0.73},  {100, 0.68},
    {120, 0.65}, {150, 0.61}, {200, 0.57}, {250, 0.54}, {300, 0.52}, {350, 0.51}, {400, 0.50},
}};

double eta(double theta) {
  if (!(theta >= 0)) return NAN;
  if (theta <= kEta.front().theta) return kEta.front().eta;
  if (theta >= kEta.back().theta) return kEta.back().eta;
  std::size_t k = 1;
  while (kEta[k].theta < theta) ++k;
  const EtaRow& lo = kEta[k - 1];
  const EtaRow& hi = kEta[k];
  return lo.eta + (theta - lo.theta) / (hi.theta - lo.theta) * (hi.eta - lo.eta);
}

// The glass pane's support cases: 0 four edges simply supported; 1 top and bottom edges
// simply supported, 2 left and right edges: a pane on two opposite edges bends as a strip over
// the distance between them (cylindrical bending, the a/b = 0 row: m = 1/8, mu = 5/384).
// Anything else is outside the domain.
bool supportCase(const double* a, std::size_t n, int& sup) {
  if (n < 3) return (sup = 0), true;
  if (!(a[2] == 0 || a[2] == 1 || a[2] == 2)) return false;
  sup = static_cast<int>(a[2]);
  return true;
}

// NaN (reported by the interpreter as an argument outside the domain) for sides that are
// not positive.
double plate(const double* a, std::size_t n, bool moment) {
  int sup = 0;
  if (!(a[0] > 0) || !(a[1] > 0) || !supportCase(a, n, sup)) return NAN;
  const double r = sup == 0 ? std::min(a[0], a[1]) / std::max(a[0], a[1]) : 0.0;
  return interpolate(moment ? kPlateM : kPlateMu, r);
}


// feBeam: the actions list, term by term (see docs/interpreter.md).
struct Actions {
  std::vector<panelaid::BeamLoad> loads;
  std::vector<panelaid::BeamSpring> springs;
};

[[noreturn]] void actionError(const std::string& why) { throw ExprError("feBeam(): " + why); }

double num(const Value& v, const char* what) { return v.toNumber(what); }

void readActions(const CXPoleDataIOInfo& model, double sMin, double sMax, const Value& list,
                 double factor, int depth, Actions& out) {
  if (!list.isList()) actionError("荷载应为列表");
  if (depth > 8) actionError("荷载组合嵌套过深");
  for (const Value& t : list.items()) {
    if (!t.isList() || t.items().empty()) actionError("每个荷载项应为非空列表");
    const auto& it = t.items();
    if (it[0].isNumber()) {  // [factor, [terms]]: a combination
      if (it.size() != 2) actionError("组合项应为 [系数, [荷载项]]");
      readActions(model, sMin, sMax, it[1], factor * it[0].number(), depth + 1, out);
      continue;
    }
    if (!it[0].isText()) actionError("荷载项应以其类型名开头");
    const std::string kind = it[0].text();
    const auto n = [&](std::size_t i) { return num(it[i], "feBeam()"); };
    const auto need = [&](std::size_t lo, std::size_t hi) {
      if (it.size() < lo || it.size() > hi) actionError("荷载项 '" + kind + "' 的参数个数不对");
    };
    using K = panelaid::BeamLoad::Kind;
    if (kind == "q" || kind == "n") {
      need(2, 4);
      if (it.size() == 3) actionError("荷载项 '" + kind + "' 的范围应有起点和终点");
      const double a = it.size() == 4 ? n(2) : sMin, b = it.size() == 4 ? n(3) : sMax;
      out.loads.push_back({kind == "q" ? K::Transverse : K::Axial, factor * n(1), a, b, 0});
      if (!(b > a)) actionError("分布荷载的终点应大于起点");
    } else if (kind == "trap") {
      need(5, 5);
      if (!(n(3) > n(2))) actionError("分布荷载的终点应大于起点");
      out.loads.push_back({K::Transverse, factor * n(1), n(2), n(3), n(4)});
    } else if (kind == "p" || kind == "pn") {
      need(3, 3);
      out.loads.push_back({kind == "p" ? K::Transverse : K::Axial, factor * n(1), n(2), n(2), 0});
    } else if (kind == "force") {
      need(3, 3);
      const int flag = static_cast<int>(n(2));
      for (const auto& f : model.forces)
        if (f.flag == flag) out.loads.push_back({K::Transverse, factor * (n(1) + f.value), f.position, f.position, 0});
    } else if (kind == "model") {
      // The concentrated loads drawn in the model editor: their components across ('T') or
      // along ('A') the member.
      need(2, 2);
      if (!it[1].isText() || (it[1].text() != "T" && it[1].text() != "A"))
        actionError("荷载项 'model' 的分量应为 'T' 或 'A'");
      const bool across = it[1].text() == "T";
      for (const auto& l : model.loads) {
        if (l.kind != 1) continue;
        double t = 0, ax = 0;
        panelaid::LoadComponents(model, l, t, ax);
        const double w = across ? t : ax;
        if (w != 0) out.loads.push_back({across ? K::Transverse : K::Axial, factor * w, l.position, l.position, 0});
      }
    } else if (kind == "edge") {
      // Panels between the model's panel-division lines of one side, each passing its area load
      // to the member along 45-degree lines: a trapezoid (a triangle for a panel narrower than
      // high) of peak q·min(B, H)/2.
      need(4, 4);
      const double q = n(1), H = n(2);
      const int side = static_cast<int>(n(3));
      std::vector<double> lines;
      for (const auto* list2 : {&model.boards, &model.borders})
        for (const auto& m : *list2)
          if (m.flag == side) lines.push_back(m.position);
      std::sort(lines.begin(), lines.end());
      if (!(H > 0)) actionError("板块高度应为正");
      for (std::size_t k = 1; k < lines.size(); ++k) {
        const double B = lines[k] - lines[k - 1];
        if (B <= 1e-9) continue;
        const double c = std::min(B, H) / 2;
        out.loads.push_back({K::Transverse, factor * q * c, lines[k - 1], lines[k], c});
      }
    } else if (kind == "spring") {
      need(4, 4);
      if (!it[2].isText() || (it[2].text() != "x" && it[2].text() != "y" && it[2].text() != "r"))
        actionError("弹簧方向应为 'x'、'y' 或 'r'");
      const int dof = it[2].text() == "x" ? 0 : it[2].text() == "y" ? 1 : 2;
      out.springs.push_back({static_cast<int>(n(1)), dof, n(3)});
    } else {
      actionError("未知的荷载项 '" + kind + "'");
    }
  }
}

Value feBeam(CXInterpreter::Args a) {
  if (!a[0].isText()) throw ExprError("feBeam(): 第一个参数应为计算模型文本");
  CXPoleDataIOInfo model;
  if (!model.ReadData(a[0].text())) throw ExprError("feBeam(): 计算模型有误，" + model.ErrorText());
  if (!a[5].isText()) throw ExprError("feBeam(): 第六个参数应为结果名");
  try {
    panelaid::BeamSolver solver(model, a[1].toNumber("feBeam()"), a[2].toNumber("feBeam()"),
                                a[3].toNumber("feBeam()"));
    double sMin = INFINITY, sMax = -INFINITY;
    for (const auto& e : model.elements)
      for (int m : {e.start, e.end}) {
        sMin = std::min(sMin, solver.Axis(m));
        sMax = std::max(sMax, solver.Axis(m));
      }
    Actions act;
    readActions(model, sMin, sMax, a[4], 1.0, 0, act);
    const panelaid::BeamResult r = solver.Solve(act.loads, act.springs);
    const std::string& what = a[5].text();
    const auto reaction = [&](const std::vector<double>& list) -> Value {
      if (a.size() == 7) {
        const double node = a[6].toNumber("feBeam()");
        if (!(node >= 0 && node < static_cast<double>(list.size())) || node != std::floor(node))
          throw ExprError("feBeam(): 节点号超出范围");
        return list[static_cast<std::size_t>(node)];
      }
      double m = 0;
      for (double v : list) m = std::max(m, std::fabs(v));
      return m;
    };
    if (what == "M") return r.maxMoment;
    if (what == "Mx") return r.momentAt;
    if (what == "NM") return r.axialAtMaxMoment;
    if (what == "V") return r.maxShear;
    if (what == "N") return r.maxAxial;
    if (what == "f") return r.maxDeflection;
    if (what == "fs") return r.spanDeflection;
    if (what == "fspan") return r.spanLength;
    // The whole transverse load as applied (element load factors included), summed from the
    // load terms rather than from the solution, so that a book can check the reactions against it.
    if (what == "Q") return r.transverseTotal;
    if (what == "R") return reaction(r.reactionT);
    if (what == "RN") return reaction(r.reactionA);
    if (what == "RM") return reaction(r.reactionM);
    if (what == "Rall" || what == "Rnode") {
      // The supports: nodes of the member held across or along it.
      std::vector<Value> all;
      double largest = -1;
      int largestNode = -1;
      for (std::size_t k = 0; k < model.nodes.size(); ++k) {
        const auto& n = model.nodes[k];
        bool used = false;
        for (const auto& e : model.elements) used = used || e.start == static_cast<int>(k) || e.end == static_cast<int>(k);
        if (!used || !(n.fixX || n.fixY)) continue;
        all.push_back(Value::list({static_cast<double>(k), solver.Axis(static_cast<int>(k)), r.reactionT[k], r.reactionA[k]}));
        if (std::fabs(r.reactionT[k]) > largest + 1e-12) {
          largest = std::fabs(r.reactionT[k]);
          largestNode = static_cast<int>(k);
        }
      }
      if (what == "Rnode") return static_cast<double>(largestNode);
      return Value::list(std::move(all));
    }
    throw ExprError("feBeam(): 未知的结果名 '" + what + "'");
  } catch (const panelaid::BeamError& e) {
    throw ExprError(std::string("feBeam(): ") + e.what());
  }
}

// The side a that m, mu and theta refer to, from the pane's width and height: the short side
// on four edges, the span between the supported edges otherwise.
double plateSide(const double* a, std::size_t n) {
  int sup = 0;
  if (!(a[0] > 0) || !(a[1] > 0) || !supportCase(a, n, sup)) return NAN;
  return sup == 1 ? a[1] : sup == 2 ? a[0] : std::min(a[0], a[1]);
}

// glassU(layers, epsGlass, epsLowE, hcIn, hcOut, tilt, H, lambdaPVB[, tIn, tOut]): the layers
// as the U-value object publishes them, outside first: [0,'普通玻璃',6] for glass,
// [1,'空气',12,T,dT,密度,动态黏度,热导率,比热] for a gas (table units) and [2,'---',0.76] for
// an interlayer. The gas properties are read again from `气体特性表` at the cavity's own mean
// temperature as the iteration finds it; the layer's own values serve a gas the table lacks.
GlazingResult solveGlazing(CXInterpreter::Args a, const char* fn) {
  const std::string prefix = std::string(fn) + ": ";
  const auto number = [&](std::size_t i, const char* what) { return a[i].toNumber(prefix + what); };
  if (!a[0].isList()) throw ExprError(prefix + "第一个参数必须是玻璃层结构矩阵");
  std::vector<GlazingLayer> layers;
  for (const Value& item : a[0].items()) {
    if (!item.isList() || item.items().size() < 3 || !item.items()[1].isText())
      throw ExprError(prefix + "玻璃层的格式不对: " + item.toText());
    const std::vector<Value>& f = item.items();
    GlazingLayer l;
    l.type = static_cast<int>(f[0].toNumber(prefix + "层类型"));
    l.material = f[1].text();
    l.thickness = f[2].toNumber(prefix + "层厚度");
    if (l.type == GlazingLayer::Gas && f.size() >= 9) {
      l.hasOwnProperties = true;
      l.own.density = f[5].toNumber(prefix + "密度");
      l.own.viscosity = f[6].toNumber(prefix + "动态黏度") * 1e-5;
      l.own.conductivity = f[7].toNumber(prefix + "热导率") * 1e-2;
      l.own.specificHeat = f[8].toNumber(prefix + "比热") * 1e3;
      l.hasOwnProperties = l.own.density > 0 && l.own.viscosity > 0 && l.own.conductivity > 0 && l.own.specificHeat > 0;
    }
    layers.push_back(std::move(l));
  }
  GlazingConditions c;
  c.epsGlass = number(1, "玻璃表面发射率");
  c.epsLowE = number(2, "镀膜面发射率");
  c.hcIn = number(3, "室内对流换热系数");
  c.hcOut = number(4, "室外对流换热系数");
  c.tiltDeg = number(5, "玻璃倾角");
  c.cavityHeight = number(6, "气体层高度");
  c.lambdaInterlayer = number(7, "夹胶层导热系数");
  if (a.size() > 8) c.tIn = number(8, "室内温度");
  if (a.size() > 9) c.tOut = number(9, "室外温度");
  try {
    return centreOfGlassU(layers, c, GasPropertyTable::FromDatabase());
  } catch (const std::exception& e) {
    throw ExprError(prefix + e.what());
  }
}

Value glassU(CXInterpreter::Args a) { return solveGlazing(a, "glassU").u; }

// glassUSteps(the arguments of glassU): what the book shows of the calculation, as a list
// [U, q, [face temperatures, outside first], h_r,out, h_r,in, [cavity, ...]] with each cavity
// [d, T_m, ΔT, λ, Ra, Nu, h_c, h_r, gas] (mm, °C, K, W/(m·K), -, -, W/(m²·K), W/(m²·K), text).
Value glassUSteps(CXInterpreter::Args a) {
  const GlazingResult r = solveGlazing(a, "glassUSteps");
  std::vector<Value> faces, cavities;
  for (double t : r.faceTemps) faces.emplace_back(t);
  for (const CavityExchange& x : r.cavities)
    cavities.push_back(Value::list({Value(x.thickness), Value(x.meanTemp), Value(x.deltaT), Value(x.conductivity),
                                    Value(x.rayleigh), Value(x.nusselt), Value(x.hc), Value(x.hr),
                                    Value::text(x.gas)}));
  return Value::list({Value(r.u), Value(r.heatFlow), Value::list(std::move(faces)), Value(r.hrOut), Value(r.hrIn),
                      Value::list(std::move(cavities))});
}

}  // namespace

void InitNewFunction(CXInterpreter* in) {
  if (!in) return;
  in->addNumberFunction("plateM", 2, 3, [](const double* a, std::size_t n) { return plate(a, n, true); });
  in->addNumberFunction("plateMu", 2, 3, [](const double* a, std::size_t n) { return plate(a, n, false); });
  in->addNumberFunction("plateA", 2, 3, plateSide);
  in->addNumberFunction("plateEta", 1, 1, [](const double* a, std::size_t) { return eta(a[0]); });
  in->addFunction("glassU", 8, 10, glassU);
  in->addFunction("glassUSteps", 8, 10, glassUSteps);
  InitBoltLayoutFunction(in);
}

void InitMyFEFunction(CXInterpreter* in) {
  if (!in) return;
  in->addNumberFunction("ssbM", 2, 2, [](const double* a, std::size_t) { return a[0] * a[1] * a[1] / 8; });
  in->addNumberFunction("ssbF", 4, 4, [](const double* a, std::size_t) {
    const double EI = a[2] * a[3];
    return EI > 0 ? 5 * a[0] * std::pow(a[1], 4) / (384 * EI) : NAN;
  });
  // Three-moment equation for two spans with the outer supports pinned.
  in->addNumberFunction("twoSpanMB", 3, 3, [](const double* a, std::size_t) {
    const double L1 = a[1], L2 = a[2];
    return L1 > 0 && L2 > 0 ? a[0] * (L1 * L1 * L1 + L2 * L2 * L2) / (8 * (L1 + L2)) : NAN;
  });
  // The largest deflection in span k (1 or 2) of that beam: the span is simply supported and
  // loaded by q and by the support moment at its inner end.
  in->addNumberFunction("twoSpanF", 6, 6, [](const double* a, std::size_t) {
    const double q = a[0], L1 = a[1], L2 = a[2], EI = a[3] * a[4];
    const int k = static_cast<int>(a[5]);
    if (!(L1 > 0 && L2 > 0 && EI > 0) || (k != 1 && k != 2) || a[5] != k) return static_cast<double>(NAN);
    const double MB = q * (L1 * L1 * L1 + L2 * L2 * L2) / (8 * (L1 + L2));
    const double L = k == 1 ? L1 : L2;
    // x from the outer support: w = q x (L^3 - 2L x^2 + x^3)/24 - MB x (L^2 - x^2)/(6L), over EI.
    auto w = [&](double x) { return (q * x * (L * L * L - 2 * L * x * x + x * x * x) / 24 - MB * x * (L * L - x * x) / (6 * L)) / EI; };
    auto slope = [&](double x) { return q * (L * L * L - 6 * L * x * x + 4 * x * x * x) / 24 - MB * (L * L - 3 * x * x) / (6 * L); };
    double largest = 0;
    constexpr int kSteps = 64;
    for (int i = 0; i < kSteps; ++i) {
      double lo = L * i / kSteps, hi = L * (i + 1) / kSteps;
      if ((slope(lo) > 0) == (slope(hi) > 0)) continue;
      for (int j = 0; j < 100; ++j) {  // the slope's root in [lo, hi], where w is extreme
        const double mid = (lo + hi) / 2;
        ((slope(lo) > 0) == (slope(mid) > 0) ? lo : hi) = mid;
      }
      largest = std::max(largest, std::abs(w((lo + hi) / 2)));
    }
    return largest;
  });
  in->addFunction("feBeam", 6, 7, feBeam);
  InitArchFunction(in);
  InitMemberModelFunction(in);
}

}  // namespace QZUtil
