#pragma once
// Thermally broken profiles: an upper and a lower aluminium profile joined by insulating strips
// that pass shear on only in part. The bending stiffness lies between the two profiles acting
// alone and the rigid whole; it is found for a span with the shear-transfer (γ-) model of two
// parts coupled by an elastic layer (shear constant c of the strips, in N/mm per mm of length).
#include <string>

#include "SectionCalc.h"

namespace linewright::sections {

// Effective moment of inertia (cm⁴) of two parts with own moments I₁, I₂ (cm⁴) and areas A₁, A₂
// (cm²) whose centroids lie a₁, a₂ (mm) from the whole's centroid, coupled with shear constant c
// (N/mm²) for a span L (m), the parts' modulus E (N/mm²).
double EffectiveInertia(double i1, double i2, double a1, double a2, double d1, double d2, double c, double e,
                        double lengthM);

class CComplexGxjCalc {
 public:
  CComplexGxjCalc() = default;
  virtual ~CComplexGxjCalc() = default;

  // GRGXJJS's interaction: the upper profile, the lower profile and the strips are picked in
  // turn, the whole is confirmed shaded, then computed.
  bool SelectAndCalc();
  // The same for entities the caller picked (without the confirmation when ask is false).
  bool CalcParts(const AcDbObjectIdArray& upper, const AcDbObjectIdArray& lower, const AcDbObjectIdArray& strip,
                 bool ask = true);
  bool CalcCompositeProps(const AcDbRegion* whole, double perimeter);
  static bool CalcPartProps(const AcDbRegion* part, double& ix, double& iy, double& area, AcGePoint3d& centroid);
  // The effective moments of inertia and the section moduli for a span (m).
  void SetLength(double lengthM);
  std::string FormatReport() const;

  // Shear constant of the strips and modulus of aluminium, as the calculator always uses them.
  static constexpr double kShearConstant = 80, kAluminiumModulus = 70000;

  double area = 0, perimeter = 0, prinX = 0, prinY = 0;
  double wxTop = 0, wxBottom = 0, wyLeft = 0, wyRight = 0, sx = 0, sy = 0, ix = 0, iy = 0;
  double upperIx = 0, upperIy = 0, upperArea = 0, lowerIx = 0, lowerIy = 0, lowerArea = 0;
  AcGePoint3d upperCentroid, lowerCentroid;
  AcGePoint2d low, high;  // the whole's extents relative to its centroid, mm
  AcGePoint3d centroid;
};

}  // namespace linewright::sections
