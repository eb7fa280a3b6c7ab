#include <panelaid/Panelaid.h>

#include <algorithm>
#include <array>
#include <cmath>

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

// NaN (reported by the interpreter as an argument outside the domain) for sides that are
// not positive.
double plate(const double* a, bool moment) {
  if (!(a[0] > 0) || !(a[1] > 0)) return NAN;
  const double r = std::min(a[0], a[1]) / std::max(a[0], a[1]);
  const double pos = r / 0.05;
  const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(pos), kPlate.size() - 2);
  const double t = pos - static_cast<double>(k);
  const double lo = moment ? kPlate[k].m : kPlate[k].mu;
  const double hi = moment ? kPlate[k + 1].m : kPlate[k + 1].mu;
  return lo + t * (hi - lo);
}

}  // namespace

void InitNewFunction(CXInterpreter* in) {
  if (!in) return;
  in->addNumberFunction("plateM", 2, 2, [](const double* a, std::size_t) { return plate(a, true); });
  in->addNumberFunction("plateMu", 2, 2, [](const double* a, std::size_t) { return plate(a, false); });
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
}

}  // namespace QZUtil
