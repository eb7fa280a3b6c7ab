#pragma once
// Centre-of-glass U-value of a glazing layer stack by the layer-by-layer method of ISO 15099,
// as JGJ/T 151-2008 applies it: long-wave radiation between the faces with their emissivities,
// conduction through glass and interlayers, conduction and convection across each gas cavity
// (the Nusselt correlations of ISO 15099 for the cavity's inclination), iterated until the
// face temperatures and the heat flow agree. Units: mm for thicknesses, m for the cavity
// height, degrees Celsius for temperatures, W/(m²·K) for coefficients.
#include <string>
#include <vector>

namespace QZUtil {

// Properties of a filling gas at one temperature, SI units.
struct GasProperties {
  double density = 0;       // kg/m³
  double viscosity = 0;     // Pa·s
  double conductivity = 0;  // W/(m·K)
  double specificHeat = 0;  // J/(kg·K)
  double molarMass = 0;     // kg/kmol
};

// The rows of the gas-property table `气体特性表`, interpolated linearly in temperature the way
// the glazing layers read them (extrapolated from the two nearest rows outside the table).
class GasPropertyTable {
 public:
  struct Row {
    std::string gas;
    double temperature;  // °C
    double density, viscosity, conductivity, specificHeat;  // SI units
  };
  void add(Row row);
  bool empty() const { return rows_.empty(); }
  bool has(const std::string& gas) const;
  // The properties of a gas, or of a mixture named "90%氩气" (the rest air) or
  // "90%氩气+10%空气" (mole fractions adding to 100 %), at a temperature. False when the name
  // cannot be read or a gas has no row.
  bool properties(const std::string& name, double temperatureC, GasProperties& out) const;
  // `气体特性表` of the main database (table units: viscosity 10⁻⁵ Pa·s, conductivity
  // 10⁻² W/(m·K), specific heat kJ/(kg·K)); empty when there is no database or no such table.
  static GasPropertyTable FromDatabase();

 private:
  bool pure(const std::string& gas, double temperatureC, GasProperties& out) const;
  std::vector<Row> rows_;
};

// One layer of the stack, outside first, as the U-value object publishes it.
struct GlazingLayer {
  enum Type { Glass = 0, Gas = 1, Interlayer = 2 };
  int type = Glass;
  // Glass: "普通玻璃", "LOWE膜在外层" (coated face towards the outside), "LOWE膜在内层"
  // (towards the inside); gas: the gas or mixture name.
  std::string material;
  double thickness = 0;  // mm
  // Gas: the properties the layer carries (those of the table at its own temperature); used
  // when the table has no row for the gas.
  bool hasOwnProperties = false;
  GasProperties own;
};

struct GlazingConditions {
  double epsGlass = 0.837;  // uncoated glass face
  double epsLowE = 0.1;     // coated face
  double hcIn = 3.6, hcOut = 16;  // convective coefficients; radiation is added separately
  double tiltDeg = 90;      // 90 vertical, 0 horizontal with heat flowing upwards
  double cavityHeight = 1.8;  // m
  double lambdaGlass = 1.0, lambdaInterlayer = 0.16;  // W/(m·K)
  double tIn = 20, tOut = -20;  // °C; the radiant temperatures equal the air temperatures
};

// What a reviewer needs to check one gas cavity at the settled face temperatures.
struct CavityExchange {
  std::string gas;
  double thickness = 0;     // mm
  double meanTemp = 0;      // °C
  double deltaT = 0;        // K, between its two faces
  double conductivity = 0;  // W/(m·K) of the gas at the mean temperature
  double rayleigh = 0;
  double nusselt = 0;
  double hc = 0;            // W/(m²·K), Nu·λ/d
  double hr = 0;            // W/(m²·K), radiative, with the two faces' emissivities
};

struct GlazingResult {
  double u = 0;
  double heatFlow = 0;             // W/m², outwards
  std::vector<double> faceTemps;   // °C, outside face first, two per pane
  std::vector<CavityExchange> cavities;  // outside first
  double hrOut = 0, hrIn = 0;      // W/(m²·K), radiative parts of the surface coefficients
  int iterations = 0;
};

// Throws std::invalid_argument for a stack that is not glass, then gas or interlayer and glass
// alternating, ends in glass, or for conditions without a temperature difference, and
// std::runtime_error when the iteration does not settle.
GlazingResult centreOfGlassU(const std::vector<GlazingLayer>& layers, const GlazingConditions& c,
                             const GasPropertyTable& gases);

// The Nusselt number of a gas cavity by ISO 15099 (Rayleigh number, tilt in degrees, aspect
// ratio height / width).
double cavityNusselt(double rayleigh, double tiltDeg, double aspect);

}  // namespace QZUtil
