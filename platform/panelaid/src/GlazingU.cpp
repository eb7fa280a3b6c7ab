/*
 * Finds the heat transfer coefficient at the centre of a glazing unit by iterating on the
 * temperatures of its glass faces. centreOfGlassU groups the layers, listed outside first, into
 * panes and cavities, then turns the current temperatures into a chain of resistances, the heat
 * flow through them and new temperatures, until these settle. On each pass every cavity takes its
 * gas data from GasPropertyTable at its own mean temperature and its convection from
 * cavityNusselt. The table must be filled beforehand; with an empty one, only layers that bring
 * their own gas values can be calculated.
 */
#include <panelaid/GlazingU.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include <sketchlib/ADO.h>

namespace QZUtil {

namespace {

constexpr double kSigma = 5.670374e-8;  // Stefan-Boltzmann, W/(m²·K⁴)
constexpr double kGasR = 8314.462;      // universal gas constant, J/(kmol·K)
constexpr double kPressure = 101325;    // Pa, the pressure of the table's densities
constexpr double kG = 9.81;
constexpr double kKelvin = 273.15;
const std::string kAir = "空气";

double lerp(double t, double t0, double v0, double t1, double v1) {
  // Equal abscissae occur when pure() has a single row and passes it twice; v0 then holds at any
  // t. Outside t0..t1 the line is extended, not clamped.
  return t1 == t0 ? v0 : v0 + (t - t0) / (t1 - t0) * (v1 - v0);
}

// "90%氩气" -> {0.9 氩气, 0.1 空气}; "90%氩气+10%空气"; "氩气" -> {1 氩气}.
bool parseMixture(const std::string& name, std::vector<std::pair<std::string, double>>& parts) {
  parts.clear();
  double total = 0;
  std::size_t pos = 0;
  // The bound is <= so that an empty name or a trailing '+' still yields one empty part, which is
  // refused below.
  while (pos <= name.size()) {
    std::size_t end = name.find('+', pos);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(pos, end - pos);
    double share = 100;
    const std::size_t pct = part.find('%');
    if (pct != std::string::npos) {
      const std::string num = part.substr(0, pct);
      char* stop = nullptr;
      share = std::strtod(num.c_str(), &stop);
      // The whole text before '%' must be a number, and the negated range test also refuses NaN. A
      // share above zero matters later, where properties() divides by it.
      if (num.empty() || stop != num.c_str() + num.size() || !(share > 0 && share <= 100)) return false;
      part = part.substr(pct + 1);
    }
    if (part.empty()) return false;
    parts.emplace_back(part, share / 100);
    total += share;
    pos = end + 1;
  }
  // A lone gas with a share below 100 is topped up with air; air itself cannot be, since both
  // parts would be the same gas.
  if (parts.size() == 1 && total < 100) {
    if (parts[0].first == kAir) return false;
    parts.emplace_back(kAir, 1 - total / 100);
    total = 100;
  }
  // Parts without a percentage count as 100 each, so two bare names joined by '+' total 200 and
  // fail here.
  return std::abs(total - 100) < 1e-6;
}

}  // namespace

void GasPropertyTable::add(Row row) { rows_.push_back(std::move(row)); }

// Matches the exact row name only; a mixture string is not taken apart here.
bool GasPropertyTable::has(const std::string& gas) const {
  return std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.gas == gas; });
}

bool GasPropertyTable::pure(const std::string& gas, double t, GasProperties& out) const {
  std::vector<const Row*> rows;
  for (const Row& r : rows_)
    if (r.gas == gas) rows.push_back(&r);
  if (rows.empty()) return false;
  // Rows may have been added in any order, while the bracket search below needs rising
  // temperatures.
  std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return a->temperature < b->temperature; });
  const Row* a = rows.front();
  const Row* b = rows.front();
  if (rows.size() >= 2) {
    std::size_t k = 0;
    while (k < rows.size() && rows[k]->temperature < t) ++k;
    // Keeps both k - 1 and k valid. Beyond the table the two nearest end rows are extrapolated:
    // with rows at 0, 10 and 20 and t = 25, k goes from 3 to 2 and the rows 10 and 20 are used.
    k = std::clamp<std::size_t>(k, 1, rows.size() - 1);
    a = rows[k - 1];
    b = rows[k];
  }
  out.density = lerp(t, a->temperature, a->density, b->temperature, b->density);
  out.viscosity = lerp(t, a->temperature, a->viscosity, b->temperature, b->viscosity);
  out.conductivity = lerp(t, a->temperature, a->conductivity, b->temperature, b->conductivity);
  out.specificHeat = lerp(t, a->temperature, a->specificHeat, b->temperature, b->specificHeat);
  // The table carries no molar mass; its densities are those of the ideal gas at 101325 Pa.
  out.molarMass = out.density * kGasR * (t + kKelvin) / kPressure;
  // Extrapolation can drive a property to zero or below, which counts as failure although out is
  // already written.
  return out.density > 0 && out.viscosity > 0 && out.conductivity > 0 && out.specificHeat > 0;
}

// Mixtures by the rules of ISO 15099: molar mass and molar heat capacity by mole fractions,
// viscosity and the two parts of the conductivity (monatomic and internal) by the
// Wassiljewa / Mason-Saxena sums, density by the ideal-gas law.
bool GasPropertyTable::properties(const std::string& name, double t, GasProperties& out) const {
  std::vector<std::pair<std::string, double>> parts;
  if (!parseMixture(name, parts)) return false;
  // All components are looked up before out is touched, so a failed call leaves the caller's
  // values as they were.
  std::vector<GasProperties> p(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!pure(parts[i].first, t, p[i])) return false;
  if (parts.size() == 1) {
    out = p[0];
    return true;
  }
  const std::size_t n = parts.size();
  double M = 0, cpMolar = 0;
  std::vector<double> lam1(n), lam2(n);
  for (std::size_t i = 0; i < n; ++i) {
    M += parts[i].second * p[i].molarMass;
    cpMolar += parts[i].second * p[i].specificHeat * p[i].molarMass;
    lam1[i] = 15.0 / 4.0 * kGasR / p[i].molarMass * p[i].viscosity;
    // What the monatomic part leaves of the tabulated conductivity. It is only summed into l2 and
    // stands under no root, so rounding in the table may make it slightly negative.
    lam2[i] = p[i].conductivity - lam1[i];
  }
  const double root8 = std::sqrt(8.0);
  double mu = 0, l1 = 0, l2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double sMu = 0, sPsi = 0, sPhi = 0;
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const double Mi = p[i].molarMass, Mj = p[j].molarMass;
      const double ratio = parts[j].second / parts[i].second;
      const double den = root8 * std::sqrt(1 + Mi / Mj);
      const double phiMu = std::pow(1 + std::sqrt(p[i].viscosity / p[j].viscosity) * std::pow(Mj / Mi, 0.25), 2) / den;
      // The mass ratio is inverted compared with phiMu. As lam1 is proportional to viscosity over
      // molar mass, both expressions agree algebraically.
      const double phiLam = std::pow(1 + std::sqrt(lam1[i] / lam1[j]) * std::pow(Mi / Mj, 0.25), 2) / den;
      const double psi = phiLam * (1 + 2.41 * (Mi - Mj) * (Mi - 0.142 * Mj) / ((Mi + Mj) * (Mi + Mj)));
      sMu += phiMu * ratio;
      sPsi += psi * ratio;
      sPhi += phiLam * ratio;
    }
    mu += p[i].viscosity / (1 + sMu);
    l1 += lam1[i] / (1 + sPsi);
    l2 += lam2[i] / (1 + sPhi);
  }
  out.molarMass = M;
  out.viscosity = mu;
  out.conductivity = l1 + l2;
  out.specificHeat = cpMolar / M;
  out.density = kPressure * M / (kGasR * (t + kKelvin));
  return true;
}

GasPropertyTable GasPropertyTable::FromDatabase() {
  GasPropertyTable table;
  if (!g_pDataBase || !g_pDataBase->IsOpen()) return table;
  try {
    CADOStatement st(*g_pDataBase, "SELECT 气体, 温度, 密度, 动态黏度, 热导率, 比热 FROM 气体特性表 ORDER BY 温度");
    // The last three columns are stored in 1e-5 Pa·s, 1e-2 W/(m·K) and kJ/(kg·K); they are scaled
    // to SI here because all the formulas work in SI.
    while (st.Step())
      table.add({st.GetColumn(0).AsText(), st.GetColumn(1).AsReal(), st.GetColumn(2).AsReal(),
                 st.GetColumn(3).AsReal() * 1e-5, st.GetColumn(4).AsReal() * 1e-2, st.GetColumn(5).AsReal() * 1e3});
  } catch (const CADOException&) {
    // Rows read before the error are dropped, so the caller gets a complete table or an empty one.
    return {};
  }
  return table;
}

double cavityNusselt(double ra, double tilt, double aspect) {
  // The negated comparisons also catch NaN arguments.
  if (!(ra >= 0) || !(aspect > 0) || !(tilt >= 0 && tilt <= 180)) return NAN;
  const double kPi = 3.14159265358979323846;
  const auto rad = [&](double deg) { return deg * kPi / 180; };
  // The larger of a fit in ra alone and one that includes the aspect ratio. For ra = 10000 and
  // aspect 60 they give about 1.275 and 0.97, so 1.275 is used.
  const auto vertical = [&] {
    const double nu1 = ra > 5e4 ? 0.0673838 * std::cbrt(ra)
                       : ra > 1e4 ? 0.028154 * std::pow(ra, 0.4134)
                                  : 1 + 1.7596678e-10 * std::pow(ra, 2.2984755);
    const double nu2 = 0.242 * std::pow(ra / aspect, 0.272);
    return std::max(nu1, nu2);
  };
  const auto sixty = [&] {
    const double g = 0.5 / std::pow(1 + std::pow(ra / 3160, 20.6), 0.1);
    const double nu1 = std::pow(1 + std::pow(0.0936 * std::pow(ra, 0.314) / (1 + g), 7), 1.0 / 7);
    const double nu2 = (0.104 + 0.175 / aspect) * std::pow(ra, 0.283);
    return std::max(nu1, nu2);
  };
  if (tilt < 60) {
    const double rc = ra * std::cos(rad(tilt));
    // Up to this critical value the gas stays at rest and only conducts.
    if (rc <= 1708) return 1;
    // Below 60° the sine's angle stays under 108°, so its fractional power is defined. The
    // cube-root term adds only above rc = 5830: at tilt 0 and ra = 3416 the result is 1 + 1.44 ·
    // 0.5 = 1.72.
    return 1 + 1.44 * (1 - 1708 / rc) * (1 - 1708 * std::pow(std::sin(rad(1.8 * tilt)), 1.6) / rc) +
           std::max(0.0, std::cbrt(rc / 5830) - 1);
  }
  if (tilt == 60) return sixty();
  if (tilt < 90) return lerp(tilt, 60, sixty(), 90, vertical());
  // The convective excess over 1 fades from its full vertical value at 90° to nothing at 180°,
  // where the warm side is on top.
  return 1 + (vertical() - 1) * std::sin(rad(tilt));
}

namespace {

// A pane: glass layers joined by interlayers, conducting through its thickness; its outer
// and inner faces radiate with their own emissivities.
struct Pane { double resistance = 0, epsOut = 0, epsIn = 0; };
// Points into the caller's layer list, so it is valid only during the call. Cavity p lies between
// panes p and p + 1.
struct Cavity { const GlazingLayer* layer; };

double faceEmissivity(const GlazingLayer& l, bool outerFace, const GlazingConditions& c) {
  if (l.material == "LOWE膜在外层") return outerFace ? c.epsLowE : c.epsGlass;
  if (l.material == "LOWE膜在内层") return outerFace ? c.epsGlass : c.epsLowE;
  return c.epsGlass;
}

}  // namespace

GlazingResult centreOfGlassU(const std::vector<GlazingLayer>& layers, const GlazingConditions& c,
                             const GasPropertyTable& gases) {
  if (layers.empty() || layers.front().type != GlazingLayer::Glass || layers.back().type != GlazingLayer::Glass)
    throw std::invalid_argument("玻璃层结构必须以玻璃层开始和结束");
  std::vector<Pane> panes;
  std::vector<Cavity> cavities;
  bool openPane = false;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const GlazingLayer& l = layers[i];
    if (!(l.thickness > 0) || l.type < 0 || l.type > 2) throw std::invalid_argument("玻璃层的类型或厚度无效");
    // Gas and interlayers must each have glass on both sides. Together with the glass at both
    // ends, this gives exactly one cavity fewer than panes.
    if (i > 0 && (l.type == layers[i - 1].type || (l.type != GlazingLayer::Glass && layers[i - 1].type != GlazingLayer::Glass)))
      throw std::invalid_argument("玻璃层结构中相邻两层不能相接");
    if (l.type == GlazingLayer::Gas) {
      cavities.push_back({&l});
      openPane = false;
      continue;
    }
    if (!openPane) {
      panes.push_back({0, faceEmissivity(l, true, c), 0});
      openPane = true;
    }
    const double lambda = l.type == GlazingLayer::Glass ? c.lambdaGlass : c.lambdaInterlayer;
    if (!(lambda > 0)) throw std::invalid_argument("导热系数必须大于0");
    panes.back().resistance += l.thickness * 1e-3 / lambda;
    // Each further glass layer of a laminate overwrites this, leaving the emissivity of the
    // innermost one.
    if (l.type == GlazingLayer::Glass) panes.back().epsIn = faceEmissivity(l, false, c);
  }
  const double dT = c.tIn - c.tOut;
  if (!(std::abs(dT) > 0) || !(c.hcIn > 0) || !(c.hcOut > 0) || !(c.cavityHeight > 0) ||
      !(c.tiltDeg >= 0 && c.tiltDeg <= 180) ||
      !(c.epsGlass > 0 && c.epsGlass <= 1) || !(c.epsLowE > 0 && c.epsLowE <= 1))
    throw std::invalid_argument("传热计算的边界条件无效");
  for (const Cavity& cav : cavities) {
    GasProperties probe;
    // Probed before iterating so that an unknown gas is reported by name; inside the loop a failed
    // lookup falls back on the layer's own values.
    if (!gases.properties(cav.layer->material, (c.tIn + c.tOut) / 2, probe) && !cav.layer->hasOwnProperties)
      throw std::invalid_argument("气体特性表中没有气体: " + cav.layer->material);
  }

  // The correlations take the tilt from the side the heat leaves: a roof light losing heat
  // upwards is heated from below (0°), one gaining heat from the outside from above (180°).
  const double tilt = dT > 0 ? c.tiltDeg : 180 - c.tiltDeg;
  // Face temperatures, outside face first; a straight line to start with.
  const std::size_t faces = 2 * panes.size();
  std::vector<double> T(faces);
  // For two panes between 0 °C outside and 20 °C inside this starts at 4, 8, 12 and 16 °C.
  for (std::size_t k = 0; k < faces; ++k) T[k] = c.tOut + dT * (k + 1.0) / (faces + 1.0);
  std::vector<double> R(faces + 1);  // outside film, pane, cavity, pane, ..., inside film
  // The difference of fourth powers divided by the temperature difference, factored so that equal
  // temperatures cause no division by zero.
  const auto radiative = [](double a, double b, double eps) {
    const double ka = a + kKelvin, kb = b + kKelvin;
    return eps * kSigma * (ka * ka + kb * kb) * (ka + kb);
  };
  GlazingResult res;
  res.cavities.resize(cavities.size());
  for (int it = 1; it <= 500; ++it) {
    res.hrOut = radiative(T[0], c.tOut, panes.front().epsOut);
    res.hrIn = radiative(T[faces - 1], c.tIn, panes.back().epsIn);
    R[0] = 1 / (c.hcOut + res.hrOut);
    R[faces] = 1 / (c.hcIn + res.hrIn);
    for (std::size_t p = 0; p < panes.size(); ++p) {
      R[2 * p + 1] = panes[p].resistance;
      if (p + 1 == panes.size()) break;
      const double ta = T[2 * p + 1], tb = T[2 * p + 2];
      const GlazingLayer& gas = *cavities[p].layer;
      GasProperties g;
      if (!gases.properties(gas.material, (ta + tb) / 2, g)) g = gas.own;
      const double d = gas.thickness * 1e-3;
      const double tm = (ta + tb) / 2 + kKelvin;
      const double ra = g.density * g.density * d * d * d * kG * g.specificHeat * std::abs(ta - tb) /
                        (tm * g.viscosity * g.conductivity);
      const double nu = cavityNusselt(ra, tilt, c.cavityHeight / d);
      const double hc = nu * g.conductivity / d;
      // Two parallel faces exchanging radiation: 0.8 and 0.1 give 1 / (1.25 + 10 - 1), about
      // 0.098, so one low value dominates.
      const double eps = 1 / (1 / panes[p].epsIn + 1 / panes[p + 1].epsOut - 1);
      const double hr = radiative(ta, tb, eps);
      R[2 * p + 2] = 1 / (hc + hr);
      res.cavities[p] = {gas.material, gas.thickness, (ta + tb) / 2, std::abs(ta - tb), g.conductivity, ra, nu, hc, hr};
    }
    double total = 0;
    for (double r : R) total += r;
    const double q = dT / total;
    double change = 0, t = c.tOut;
    // Adds up the temperature steps from the outside; R[faces], the inside film, is left out
    // because it would lead to tIn itself.
    for (std::size_t k = 0; k < faces; ++k) {
      t += q * R[k];
      change = std::max(change, std::abs(t - T[k]));
      T[k] = t;
    }
    res.heatFlow = q;
    res.iterations = it;
    // Must come before the convergence test: std::max keeps its first argument when the second is
    // NaN, so change would stay 0 and look converged.
    if (!std::isfinite(q)) break;
    if (change < 1e-9) {
      res.u = q / dT;
      res.faceTemps = T;
      return res;
    }
  }
  throw std::runtime_error("玻璃传热系数的迭代计算不收敛");
}

}  // namespace QZUtil
