#include "SectionCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "CheckUtil.h"
#include "LineKit.h"
#include "arx/AcEdModule.h"

namespace linewright::sections {

using checks::say;

std::string strprintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list again;
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  std::string s(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(s.data(), s.size() + 1, format, again);
  va_end(again);
  return s;
}

std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

void deleteRegions(RegionList& regions) {
  for (auto* r : regions) delete r;
  regions.clear();
}

namespace {

// Areas of regions agree when they differ by less than this (mm²).
constexpr double kAreaTol = 1e-6;

AcDbRegion* copyOf(const AcDbRegion* r) { return static_cast<AcDbRegion*>(r->clone()); }

// The area of the union of copies of two regions; false when the host cannot unite them.
bool unionArea(const AcDbRegion* a, const AcDbRegion* b, double& area) {
  std::unique_ptr<AcDbRegion> ca(copyOf(a)), cb(copyOf(b));
  if (ca->booleanOper(AcDb::kBoolUnite, cb.get()) != Acad::eOk) return false;
  return ca->getArea(area) == Acad::eOk;
}

// The older polylines count as well: the library's own drawings are made of them.
bool usedClass(const char* name) {
  static const char* const kUsed[] = {"AcDbLine",       "AcDbArc",        "AcDbEllipse",  "AcDbCircle", "AcDbSpline",
                                      "AcDb3dPolyline", "AcDb2dPolyline", "AcDbPolyline", "AcDbRegion"};
  for (const char* u : kUsed)
    if (std::string(name) == u) return true;
  return false;
}

}  // namespace

bool BuildRegions(const AcDbObjectIdArray& ids, RegionList& regions) {
  AcDbVoidPtrArray curves;
  struct CurvesOwner {
    AcDbVoidPtrArray& c;
    ~CurvesOwner() {
      for (void* p : c) delete static_cast<AcDbEntity*>(p);
    }
  } owner{curves};
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    if (auto* region = AcDbRegion::cast(e)) {
      // A region picked counts as its outlines; pieces that are regions again are opened once more.
      AcDbVoidPtrArray pieces;
      region->explode(pieces);
      for (void* p : pieces) {
        auto* piece = static_cast<AcDbEntity*>(p);
        if (auto* inner = AcDbRegion::cast(piece)) {
          AcDbVoidPtrArray more;
          inner->explode(more);
          curves.insert(curves.end(), more.begin(), more.end());
          delete inner;
        } else {
          curves.push_back(piece);
        }
      }
    } else if (usedClass(e->isA()->name())) {
      curves.push_back(e->clone());
    }
    e->close();
  }
  if (curves.empty()) return false;
  AcDbVoidPtrArray made;
  if (AcDbRegion::createFromCurves(curves, made) != Acad::eOk) {
    for (void* p : made) delete static_cast<AcDbRegion*>(p);
    return false;
  }
  for (void* p : made) regions.push_back(static_cast<AcDbRegion*>(p));
  return true;
}

bool IsRegionInside(const AcDbRegion* outer, const AcDbRegion* inner) {
  double a = 0, u = 0;
  if (outer->getArea(a) != Acad::eOk || !unionArea(outer, inner, u)) return false;
  return std::fabs(u - a) < kAreaTol;
}

bool CheckRegionOverlap(const RegionList& regions) {
  for (size_t i = 0; i < regions.size(); ++i)
    for (size_t j = i + 1; j < regions.size(); ++j) {
      AcGePoint3dArray points;
      regions[i]->intersectWith(regions[j], AcDb::kOnBothOperands, points);
      if (points.empty()) continue;
      double ai = 0, aj = 0, u = 0;
      if (regions[i]->getArea(ai) != Acad::eOk || regions[j]->getArea(aj) != Acad::eOk || !unionArea(regions[i], regions[j], u))
        return true;
      const bool inside = std::fabs(u - std::max(ai, aj)) < kAreaTol;
      const bool touching = std::fabs(u - (ai + aj)) < kAreaTol;
      if (!inside && !touching) return true;
    }
  return false;
}

bool GetRegionAreas(const RegionList& regions, std::vector<double>& areas) {
  areas.clear();
  for (auto* r : regions) {
    double a = 0;
    if (r->getArea(a) != Acad::eOk) return false;
    areas.push_back(a);
  }
  return true;
}

void SortRegionsByArea(RegionList& regions, std::vector<double>& areas) {
  for (size_t i = 0; i < regions.size(); ++i)
    for (size_t j = i + 1; j < regions.size(); ++j)
      if (areas[j] > areas[i]) {
        std::swap(areas[i], areas[j]);
        std::swap(regions[i], regions[j]);
      }
}

void GetNestingLevels(const RegionList& regions, std::vector<int>& levels) {
  levels.assign(regions.size(), 0);
  for (size_t i = 1; i < regions.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (IsRegionInside(regions[j], regions[i])) ++levels[i];
}

bool MakeTrueRegion(RegionList& regions, double& perimeter, bool reportFailedSubtraction) {
  if (regions.empty() || CheckRegionOverlap(regions)) return false;
  std::vector<double> areas;
  if (!GetRegionAreas(regions, areas)) return false;
  SortRegionsByArea(regions, areas);
  std::vector<int> levels;
  GetNestingLevels(regions, levels);
  if (regions.front()->getPerimeter(perimeter) != Acad::eOk) return false;
  AcDbRegion* first = regions.front();
  for (size_t i = 1; i < regions.size(); ++i) {
    if (levels[i] % 2) {
      Acad::ErrorStatus es = first->booleanOper(AcDb::kBoolSubtract, regions[i]);
      if (es != Acad::eOk && reportFailedSubtraction) LWRAPI::ErrorPrint(es, "MakeTrueRegion", "kBoolSubtract");
    } else {
      first->booleanOper(AcDb::kBoolUnite, regions[i]);
    }
    delete regions[i];
  }
  regions.assign(1, first);
  return true;
}

Acad::ErrorStatus GetRegionAreaProps(const AcDbRegion* region, double& area, AcGePoint2d& centroid) {
  double perimeter, mom[2], prod, prin[2], radii[2];
  AcGeVector2d axes[2];
  AcGePoint2d lo, hi;
  // The region's plane meets the Z axis through the world origin at its elevation.
  return region->getAreaProp({0, 0, region->elevation()}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, perimeter, area,
                             centroid, mom, prod, prin, axes, radii, lo, hi);
}

bool QueryCentroidalProps(const AcDbRegion* region, CentroidalProps& p) {
  double area = 0;
  AcGePoint2d c, relative;
  double perimeter, mom[2], prod, prin[2], radii[2];
  AcGeVector2d axes[2];
  const double z = region->elevation();
  if (GetRegionAreaProps(region, area, c) != Acad::eOk ||
      region->getAreaProp({c.x, c.y, z}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, perimeter, p.area, relative, mom,
                          prod, prin, axes, radii, p.low, p.high) != Acad::eOk) {
    say("\n取属性错.可能是所有点不在一个平面内");
    return false;
  }
  p.centroid = {c.x, c.y, z};
  p.ix = mom[0];
  p.iy = mom[1];
  p.prinX = prin[0];
  p.prinY = prin[1];
  // Principal moment X belongs to the principal axis nearer the X axis: a principal axis
  // nearer the vertical than the other exchanges them (axes at exactly 45° do not).
  auto offVertical = [](const AcGeVector2d& d) {
    double a = std::atan2(d.y, d.x);
    if (a < 0) a += acge::kPi;
    if (a > acge::kPi) a -= acge::kPi;
    return std::fabs(a - acge::kPi / 2);
  };
  if (offVertical(axes[0]) < offVertical(axes[1]) - 1e-12) std::swap(p.prinX, p.prinY);
  return true;
}

bool CutBeyondAxis(const AcDbRegion* region, const AcGePoint3d& c, Axis axis, double& area, double& lever,
                   const char* module) {
  area = lever = 0;
  auto fail = [&](Acad::ErrorStatus es, const char* op) {
    LWRAPI::ErrorPrint(es, module, op);
    say("\n面积矩计算过程中发生错误!");
    return false;
  };
  AcDbExtents ext;
  if (region->getGeomExtents(ext) != Acad::eOk) return fail(Acad::eInvalidExtents, "getGeomExtents");
  // The region's extents cut at the axis: the box beyond it covers everything of the section
  // on that side. A region not reaching beyond the axis has nothing there.
  AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
  if (axis == Axis::X) lo.y = c.y;
  else lo.x = c.x;
  if (hi.y - lo.y <= 0 || hi.x - lo.x <= 0) return true;
  const double z = region->elevation();
  AcDbVoidPtrArray sides = {new AcDbLine({lo.x, lo.y, z}, {hi.x, lo.y, z}), new AcDbLine({hi.x, lo.y, z}, {hi.x, hi.y, z}),
                            new AcDbLine({hi.x, hi.y, z}, {lo.x, hi.y, z}), new AcDbLine({lo.x, hi.y, z}, {lo.x, lo.y, z})};
  AcDbVoidPtrArray made;
  Acad::ErrorStatus es = AcDbRegion::createFromCurves(sides, made);
  for (void* p : sides) delete static_cast<AcDbLine*>(p);
  RegionList box;
  for (void* p : made) box.push_back(static_cast<AcDbRegion*>(p));
  RegionsOwner boxOwner;
  boxOwner.items = box;
  if (es != Acad::eOk || box.size() != 1) return fail(es == Acad::eOk ? Acad::eInvalidInput : es, "createFromCurves");
  std::unique_ptr<AcDbRegion> part(copyOf(region));
  es = part->booleanOper(AcDb::kBoolIntersect, box[0]);
  if (es != Acad::eOk) return fail(es, "kBoolIntersect");
  if (part->isNull()) return true;  // nothing beyond the axis
  AcGePoint2d pc;
  double a = 0;
  if (GetRegionAreaProps(part.get(), a, pc) != Acad::eOk) return false;
  area = a;
  lever = axis == Axis::X ? pc.y - c.y : pc.x - c.x;
  return true;
}

bool ConfirmSection(const AcDbRegion* region, AcDbObjectId& id, const std::string& question) {
  auto* copy = copyOf(region);
  if (!LWRAPI::AddToMSpace(copy, id)) {
    delete copy;
    return false;
  }
  copy->highlight();
  AcDbExtents ext;
  const bool haveExtents = copy->getGeomExtents(ext) == Acad::eOk;
  copy->close();
  if (haveExtents) {
    const AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
    const double dx = 0.1 * (hi.x - lo.x), dy = 0.1 * (hi.y - lo.y);
    AcGePoint3d a(lo.x - dx, lo.y - dy, 0), b(hi.x + dx, hi.y + dy, 0);
    LWRAPI::Arx_ZoomEx(a, b);
  }
  acedCommandS(RTSTR, ".SHADEMODE", RTSTR, "F", RTNONE);
  return arxMessageBox(question, "截面特性", kArxMbYesNo | kArxMbIconQuestion) == kArxIdYes;
}

void RemoveConfirmCopy(AcDbObjectId& id) {
  if (!id.isNull()) {
    AcDbObjectIdArray ids{id};
    LWRAPI::DeleteObjectIdArr(ids);
    id = AcDbObjectId();
  }
  acedCommandS(RTSTR, ".SHADEMODE", RTSTR, "2D", RTNONE);
}

bool ConfirmSectionKeepingView(const AcDbRegion* region, const std::string& question) {
  AcGePoint3d lo, hi;
  LWRAPI::GetCurrentViewPos(lo, hi);
  AcDbObjectId id;
  const bool yes = ConfirmSection(region, id, question);
  RemoveConfirmCopy(id);
  LWRAPI::Arx_ZoomEx(lo, hi);
  return yes;
}

int FindMaterial(const DensityTable& table, const std::string& name) {
  const std::string u = upperAscii(name);
  for (size_t i = 0; i < table.size(); ++i)
    if (upperAscii(table[i].name) == u) return int(i);
  return -1;
}

// ---- the calculator ----

bool CGxjCalc::DoCalc() {
  AcDbObjectIdArray ids;
  if (checks::selectEntities("\n请选择需要计算惯性矩的实体: ", "移出", nullptr, ids) != RTNORM) return false;
  if (ids.empty()) {
    say("\n没有选择.");
    return false;
  }
  RegionsOwner regions;
  if (!BuildRegions(ids, regions.items) || regions.items.empty()) {
    say("\n所选的实体中没有找到闭合的截面。");
    return false;
  }
  return calcBuilt(regions.items, nullptr, "显示材料截面是否正确?(Yes/No)");
}

bool CGxjCalc::CalcSelection(const AcDbObjectIdArray& ids) {
  if (ids.empty()) return false;
  RegionsOwner regions;
  if (!BuildRegions(ids, regions.items) || regions.items.empty()) return false;
  return calcBuilt(regions.items, nullptr, "显示材料截面是否正确?(Yes/No)");
}

bool CGxjCalc::CalcSelectionEx(const AcDbObjectIdArray& ids, AcDbRegion*& region, const std::string& question) {
  region = nullptr;
  if (ids.empty()) return false;
  RegionsOwner regions;
  if (!BuildRegions(ids, regions.items) || regions.items.empty()) return false;
  return calcBuilt(regions.items, &region, question);
}

bool CGxjCalc::calcBuilt(RegionList& regions, AcDbRegion** handOver, const std::string& question) {
  double perim = 0;
  if (!MakeTrueRegion(regions, perim)) return false;
  if (!ConfirmSectionKeepingView(regions.front(), question)) return false;
  const bool ok = CalcPropOfRegion(regions.front(), perim);
  if (handOver) {
    *handOver = regions.front();
    regions.clear();
  }
  return ok;
}

bool CGxjCalc::CalcRegion(const AcDbRegion* region) {
  double perim = 0;
  if (!region || region->getPerimeter(perim) != Acad::eOk) return false;
  return CalcPropOfRegion(region, perim);
}

bool CGxjCalc::CalcAreaMoment(const AcDbRegion* region, Axis axis) {
  double a = 0, lever = 0;
  if (!CutBeyondAxis(region, centroid, axis, a, lever)) return false;
  (axis == Axis::X ? sx : sy) = a * lever / 1000;
  return true;
}

bool CGxjCalc::CalcPropOfRegion(const AcDbRegion* region, double perim) {
  CentroidalProps p;
  if (!QueryCentroidalProps(region, p)) return false;
  centroid = p.centroid;
  // A failed first moment keeps its previous value.
  CalcAreaMoment(region, Axis::X);
  CalcAreaMoment(region, Axis::Y);
  prinX = p.prinX / 1e4;
  prinY = p.prinY / 1e4;
  ix = p.ix / 1e4;
  iy = p.iy / 1e4;
  wxTop = p.ix / p.high.y / 1000;
  wxBottom = -p.ix / p.low.y / 1000;
  wyLeft = -p.iy / p.low.x / 1000;
  wyRight = p.iy / p.high.x / 1000;
  area = p.area / 100;
  perimeter = perim;
  return true;
}

void CGxjCalc::GetSectionProps(ProfileParams& r) const {
  r.prinX = prinX;
  r.ix = ix;
  r.prinY = prinY;
  r.iy = iy;
  r.wxTop = wxTop;
  r.wxBottom = wxBottom;
  r.wyLeft = wyLeft;
  r.wyRight = wyRight;
  r.sx = sx;
  r.sy = sy;
  r.area = area;
  r.perimeter = perimeter;
  r.cx = centroid.x;
  r.cy = centroid.y;
}

std::string SectionValueLines(double prinX, double ix, double prinY, double iy, double wxTop, double wxBottom,
                              double wyLeft, double wyRight, double sx, double sy, double area, double perimeterMm,
                              const AcGePoint3d& c) {
  return strprintf(
      "型材X轴主惯性距: \t%.3fcm^4\n    X轴的惯性距: \t%.3fcm^4\n型材Y轴主惯性距: \t%.3fcm^4\n    Y轴的惯性距: \t%.3fcm^4\n"
      "型材X轴上抗弯距: \t%.3fcm^3\n    X轴下抗弯距: \t%.3fcm^3\n型材Y轴左抗弯距: \t%.3fcm^3\n    Y轴右抗弯距: \t%.3fcm^3\n"
      "型材X轴的面积矩: \t%.3fcm^3\n型材Y轴的面积矩: \t%.3fcm^3\n       型材面积: \t%.3fcm^2\n       喷涂周长: \t%.3fcm\n"
      "           中心: %.3fmm,%.3fmm",
      prinX, ix, prinY, iy, wxTop, wxBottom, wyLeft, wyRight, sx, sy, area, perimeterMm / 10, c.x, c.y);
}

std::string CGxjCalc::FormatReport(const std::string& material, const DensityTable& table) const {
  std::string s = SectionValueLines(prinX, ix, prinY, iy, wxTop, wxBottom, wyLeft, wyRight, sx, sy, area, perimeter,
                                    centroid) +
                  "\n       当前材料为: " + material + "\n";
  if (table.empty()) return s + "       当前断面米重为: \t材料特性表中没有材料,不能计算\n";
  int k = FindMaterial(table, material);
  const double d = table[k < 0 ? 0 : size_t(k)].density;
  // d in kN/m³ and A in cm²: A·10⁻⁴ m² per metre; 1 kN taken as 100 kg.
  return s + strprintf("       当前断面米重为: \t%.3fkN/m合%.3f公斤/米\n", d * area * 0.0001, d * area * 0.01);
}

}  // namespace linewright::sections
