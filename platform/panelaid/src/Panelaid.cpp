#include <panelaid/Panelaid.h>

#include <panelaid/GlazingU.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace QZUtil {

namespace {

// Centre coefficients of a plate simply supported on four edges, uniform load, Poisson's
// ratio 0.2, by a/b (short over long side) in steps of 0.05: m for M = m q a^2, mu for
// w = mu q a^4 / D. Computed by Levy series (200 terms), the mechanics behind JGJ 102-2003
// Table 6.1.2-1; taken from the team's reference table jgj102_plate_coeff_computed.csv.
struct PlateRow { double m, mu; };
constexpr std::array<PlateRow, 21> kPlate = {{
    {0.1250, 0.01302}, {0.1250, 0.01302}, {0.1250, 0.01302}, {0.1250, 0.01302}, {0.1246, 0.01297},
    {0.1233, 0.01282}, {0.1208, 0.01252}, {0.1169, 0.01207}, {0.1119, 0.01150}, {0.1062, 0.01084},
    {0.0999, 0.01013}, {0.0934, 0.00940}, {0.0869, 0.00867}, {0.0805, 0.00796}, {0.0742, 0.00727},
    {0.0683, 0.00663}, {0.0628, 0.00603}, {0.0576, 0.00547}, {0.0527, 0.00496}, {0.0483, 0.00449},
    {0.0442, 0.00406},
}};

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
  const double pos = r / 0.05;
  const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(pos), kPlate.size() - 2);
  const double t = pos - static_cast<double>(k);
  const double lo = moment ? kPlate[k].m : kPlate[k].mu;
  const double hi = moment ? kPlate[k + 1].m : kPlate[k + 1].mu;
  return lo + t * (hi - lo);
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
Value glassU(CXInterpreter::Args a) {
  const auto number = [&](std::size_t i, const char* what) { return a[i].toNumber(std::string("glassU: ") + what); };
  if (!a[0].isList()) throw ExprError("glassU: 第一个参数必须是玻璃层结构矩阵");
  std::vector<GlazingLayer> layers;
  for (const Value& item : a[0].items()) {
    if (!item.isList() || item.items().size() < 3 || !item.items()[1].isText())
      throw ExprError("glassU: 玻璃层的格式不对: " + item.toText());
    const std::vector<Value>& f = item.items();
    GlazingLayer l;
    l.type = static_cast<int>(f[0].toNumber("glassU: 层类型"));
    l.material = f[1].text();
    l.thickness = f[2].toNumber("glassU: 层厚度");
    if (l.type == GlazingLayer::Gas && f.size() >= 9) {
      l.hasOwnProperties = true;
      l.own.density = f[5].toNumber("glassU: 密度");
      l.own.viscosity = f[6].toNumber("glassU: 动态黏度") * 1e-5;
      l.own.conductivity = f[7].toNumber("glassU: 热导率") * 1e-2;
      l.own.specificHeat = f[8].toNumber("glassU: 比热") * 1e3;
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
    return centreOfGlassU(layers, c, GasPropertyTable::FromDatabase()).u;
  } catch (const std::exception& e) {
    throw ExprError(std::string("glassU: ") + e.what());
  }
}

}  // namespace

void InitNewFunction(CXInterpreter* in) {
  if (!in) return;
  in->addNumberFunction("plateM", 2, 3, [](const double* a, std::size_t n) { return plate(a, n, true); });
  in->addNumberFunction("plateMu", 2, 3, [](const double* a, std::size_t n) { return plate(a, n, false); });
  in->addNumberFunction("plateA", 2, 3, plateSide);
  in->addNumberFunction("plateEta", 1, 1, [](const double* a, std::size_t) { return eta(a[0]); });
  in->addFunction("glassU", 8, 10, glassU);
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
}

}  // namespace QZUtil
