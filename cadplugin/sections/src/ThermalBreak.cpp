#include "ThermalBreak.h"

#include <cmath>

#include "CheckUtil.h"

namespace linewright::sections {

using checks::say;

double EffectiveInertia(double i1, double i2, double a1, double a2, double d1, double d2, double c, double e,
                        double lengthM) {
  d1 *= 0.1;  // mm to cm
  d2 *= 0.1;
  const double steiner = a1 * d1 * d1 + a2 * d2 * d2;
  const double rigid = i1 + i2 + steiner;
  const double nu = steiner / rigid;
  if (nu == 0) return rigid;
  // λ² = (a₁+a₂)² c L² / (E I_s ν (1−ν)) with a in cm, L in cm (m·100), E in N/mm² and c in
  // N/mm²: the factor 10⁴ of L² and the unit factors of E and c cancel as below.
  const double lambda2 = (d1 + d2) * (d1 + d2) * c * lengthM * lengthM * 1e4 / (e * rigid * nu * (1 - nu));
  const double share = lambda2 / (M_PI * M_PI + lambda2);
  return (1 - nu) * rigid / (1 - nu * share);
}

bool CComplexGxjCalc::SelectAndCalc() {
  const char* prompts[3] = {"\n请选择上部铝型材实体: ", "\n请选择下部铝型材实体: ", "\n请选择隔热条实体: "};
  AcDbObjectIdArray sets[3];
  for (int k = 0; k < 3; ++k) {
    if (checks::selectEntities(prompts[k], "移出", nullptr, sets[k]) != RTNORM) return false;
    if (sets[k].empty()) {
      say("\n没有选择.");
      return false;
    }
  }
  return CalcParts(sets[0], sets[1], sets[2]);
}

bool CComplexGxjCalc::CalcParts(const AcDbObjectIdArray& upperIds, const AcDbObjectIdArray& lowerIds,
                                const AcDbObjectIdArray& stripIds, bool ask) {
  RegionsOwner upper, lower, whole;
  if (!BuildRegions(upperIds, upper.items) || !BuildRegions(lowerIds, lower.items) ||
      !BuildRegions(stripIds, whole.items) || upper.items.empty() || lower.items.empty() || whole.items.empty()) {
    say("\n构造各部分错误!请检查每个部分是否闭合!");
    return false;
  }
  for (auto* r : upper.items) whole.items.push_back(static_cast<AcDbRegion*>(r->clone()));
  for (auto* r : lower.items) whole.items.push_back(static_cast<AcDbRegion*>(r->clone()));
  // The whole goes through the overlap test: a strip that overlaps a profile, rather than
  // touching it, is refused here.
  double perim = 0, unused = 0;
  if (!MakeTrueRegion(whole.items, perim, false) || !MakeTrueRegion(upper.items, unused, false) ||
      !MakeTrueRegion(lower.items, unused, false)) {
    say("\n构造相互关系错误!请检查是否重叠!");
    return false;
  }
  if (ask && !ConfirmSectionKeepingView(whole.items.front(), "隔热型材断面是否正确?Yes/No")) return false;
  return CalcCompositeProps(whole.items.front(), perim) &&
         CalcPartProps(upper.items.front(), upperIx, upperIy, upperArea, upperCentroid) &&
         CalcPartProps(lower.items.front(), lowerIx, lowerIy, lowerArea, lowerCentroid);
}

bool CComplexGxjCalc::CalcCompositeProps(const AcDbRegion* region, double perim) {
  // The whole taken as rigid, as a plain section is computed.
  CGxjCalc rigid;
  if (!rigid.CalcPropOfRegion(region, perim)) return false;
  CentroidalProps p;
  QueryCentroidalProps(region, p);
  area = rigid.area;
  perimeter = perim;
  prinX = rigid.prinX;
  prinY = rigid.prinY;
  sx = rigid.sx;
  sy = rigid.sy;
  ix = rigid.ix;
  iy = rigid.iy;
  wxTop = rigid.wxTop;
  wxBottom = rigid.wxBottom;
  wyLeft = rigid.wyLeft;
  wyRight = rigid.wyRight;
  centroid = rigid.centroid;
  low = p.low;
  high = p.high;
  return true;
}

bool CComplexGxjCalc::CalcPartProps(const AcDbRegion* part, double& partIx, double& partIy, double& partArea,
                                    AcGePoint3d& partCentroid) {
  CentroidalProps p;
  if (!QueryCentroidalProps(part, p)) return false;
  partIx = p.ix / 1e4;
  partIy = p.iy / 1e4;
  partArea = p.area / 100;
  partCentroid = p.centroid;
  return true;
}

void CComplexGxjCalc::SetLength(double lengthM) {
  ix = EffectiveInertia(upperIx, lowerIx, upperArea, lowerArea, std::fabs(upperCentroid.y - centroid.y),
                        std::fabs(lowerCentroid.y - centroid.y), kShearConstant, kAluminiumModulus, lengthM);
  iy = EffectiveInertia(upperIy, lowerIy, upperArea, lowerArea, std::fabs(upperCentroid.x - centroid.x),
                        std::fabs(lowerCentroid.x - centroid.x), kShearConstant, kAluminiumModulus, lengthM);
  // cm⁴ over mm: ·10 gives cm³.
  wxTop = ix / high.y * 10;
  wxBottom = -ix / low.y * 10;
  wyLeft = -iy / low.x * 10;
  wyRight = iy / high.x * 10;
}

std::string CComplexGxjCalc::FormatReport() const {
  return SectionValueLines(prinX, ix, prinY, iy, wxTop, wxBottom, wyLeft, wyRight, sx, sy, area, perimeter, centroid);
}

}  // namespace linewright::sections
