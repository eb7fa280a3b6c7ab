/*
 * Computes the properties of a cross-section made of several materials from outlines picked in the
 * drawing. Copies of the outlines are cut at their crossings, closed into regions and made free of
 * overlaps; each region then becomes an area that can be given a material. Calculation weights
 * each area by its modulus relative to that of the base area, finds the common centroid, then the
 * moments about it, and the report prints the stored results. The areas borrow their regions from
 * the cell list, and the base is an index into the areas, so both depend on the cells staying as
 * built. Temporary highlight and display copies live in the drawing until they are erased.
 */
#include "CompositeSection.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "CheckUtil.h"
#include "CurveEnds.h"
#include "LineKit.h"
#include "arx/AcEdModule.h"

namespace linewright::sections {

using checks::say;

// Air must stay at index 0 with modulus 0: SetAreaMaterial falls back to that entry for an unknown
// name. The moduli are in N/mm², as the report prints them.
int LoadModulusTable(ModulusTable& t) {
  t = {{0, kAir},         {70000, "铝合金"},   {206000, "碳素钢"},  {72000, "玻璃"},     {2500, "PVC"},
       {22000, "砼-C15"}, {25500, "砼-C20"}, {28000, "砼-C25"}, {30000, "砼-C30"}, {31500, "砼-C35"},
       {32500, "砼-C40"}, {33500, "砼-C45"}, {34500, "砼-C50"}, {35500, "砼-C55"}, {36000, "砼-C60"},
       {36500, "砼-C65"}, {37000, "砼-C70"}, {37500, "砼-C75"}, {38000, "砼-C80"}};
  return int(t.size());
}

// Compares without regard to ASCII case and returns the first match, or -1 if the name is not in
// the table.
int FindMaterial(const ModulusTable& t, const std::string& name) {
  const std::string u = upperAscii(name);
  for (size_t i = 0; i < t.size(); ++i)
    if (upperAscii(t[i].name) == u) return int(i);
  return -1;
}

// Just the argument is upper-cased, so kAir itself must contain no lower-case ASCII letters.
bool isAir(const std::string& material) { return upperAscii(material) == kAir; }

namespace {

constexpr double kPointTol = 0.0001;

bool sameName(const std::string& a, const std::string& b) { return upperAscii(a) == upperAscii(b); }

// A null region or a failed area query counts as area 0.
double areaOf(const AcDbRegion* r) {
  double a = 0;
  return r && r->getArea(a) == Acad::eOk ? a : 0;
}

}  // namespace

// The tolerance is global, so other geometry code sees the changed value for as long as this
// object lives. Objects with overlapping lifetimes must end in reverse order of creation, or the
// wrong tolerance is put back.
CCompSectionGXJ::CCompSectionGXJ() : m_savedTol(AcGeContext::gTol) {
  // Crossings and ends of the outlines are one point within a tenth of a micrometre; the user's
  // tolerance comes back when the calculation is over.
  AcGeContext::gTol.setEqualPoint(kPointTol);
  AcGeContext::gTol.setEqualVector(kPointTol);
  LoadModulusTable(moduli);
}

// Pieces and cells are owned here as memory, marks and display copies as drawing entities known by
// id. The areas just borrow cells and free nothing. The tolerance is restored last, after the
// geometry is gone.
CCompSectionGXJ::~CCompSectionGXJ() {
  for (auto* c : m_pieces) delete c;
  if (!m_marks.empty()) LWRAPI::DeleteObjectIdArr(m_marks);
  if (!m_display.empty()) LWRAPI::DeleteObjectIdArr(m_display);
  deleteRegions(cells);
  AcGeContext::gTol = m_savedTol;
}

// One runner is shared by all objects of the class. It starts empty, and DoCalc then goes on
// without a dialog.
std::function<void(CCompSectionGXJ&)>& CCompSectionGXJ::dialogRunner() {
  static std::function<void(CCompSectionGXJ&)> runner;
  return runner;
}

// Returns false both when the selection is broken off and when it is empty; m_picked changes only
// on success. The smart pointer releases the filter list on each way out.
bool CCompSectionGXJ::SelectSection() {
  std::unique_ptr<resbuf, int (*)(resbuf*)> filter(checks::typeFilter({"LINE", "ARC", "CIRCLE", "LWPOLYLINE"}),
                                                     acutRelRb);
  AcDbObjectIdArray ids;
  const int rc = checks::selectEntities("\n请选择组合截面: ", "移出", filter.get(), ids);
  if (rc != RTNORM) return false;
  if (ids.empty()) {
    say("\n没有找到截面");
    return false;
  }
  m_picked = ids;
  return true;
}

// The three steps depend on this order: cells are built from the pieces, and areas point into the
// cells. On a repeated call the areas still point to deleted regions until MakeMaterialAreas has
// run. DoCalc passes m_picked itself, which makes the assignment a self-assignment.
int CCompSectionGXJ::TakeOutlines(const AcDbObjectIdArray& ids) {
  m_picked = ids;
  BreakCurves();
  BuildCells();
  MakeMaterialAreas();
  return int(cells.size());
}

// False means that nothing was selected; a selection without a closed region is reported to the
// user and still returns true.
bool CCompSectionGXJ::DoCalc() {
  if (!SelectSection()) return false;
  if (TakeOutlines(m_picked) == 0) {
    say("\n所选的组合截面中没有找到闭合的区域。");
    return true;
  }
  currentArea = -1;
  AcGePoint3d lo, hi;
  // Kept before the dialog runs, since selecting and showing areas moves the view.
  LWRAPI::GetCurrentViewPos(lo, hi);
  if (dialogRunner()) dialogRunner()(*this);
  // Removes the highlight copies. The base material stays as chosen, because SelectArea passes air
  // here and SetBaseMaterialByName ignores air.
  SelectArea(-1);
  if (!m_display.empty()) ShowAllAreas(false);
  // Must come last: ShowAllAreas(false) zooms too and would override the restored view.
  LWRAPI::Arx_ZoomEx(lo, hi);
  return true;
}

// Works on clones, so the picked entities are opened for reading and never altered. Ends are
// snapped first, then crossings are collected for each pair, then the curves are split there. The
// result replaces m_pieces, which owns it.
int CCompSectionGXJ::BreakCurves() {
  std::vector<AcDbCurve*> clones;
  for (const auto& id : m_picked) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    if (auto* c = AcDbCurve::cast(e)) clones.push_back(static_cast<AcDbCurve*>(c->clone()));
    e->close();
  }
  // Only open curves have ends to snap together: a closed one's end is its own start.
  std::vector<AcDbCurve*> open;
  for (auto* c : clones)
    if (!c->isClosed()) open.push_back(c);
  CPolyFunction::MergeEndpoints(open, 1e-6);
  std::vector<AcGePoint3dArray> crossings(clones.size());
  for (size_t i = 0; i < clones.size(); ++i)
    for (size_t j = i + 1; j < clones.size(); ++j) {
      AcGePoint3dArray pts;
      clones[i]->intersectWith(clones[j], AcDb::kOnBothOperands, pts);
      // Each pair is intersected once, so the points go to both curves; otherwise one of the two
      // would stay uncut at the crossing.
      crossings[i].insert(crossings[i].end(), pts.begin(), pts.end());
      crossings[j].insert(crossings[j].end(), pts.begin(), pts.end());
    }
  std::vector<AcDbCurve*> pieces;
  for (size_t i = 0; i < clones.size(); ++i) {
    AcDbCurve* c = clones[i];
    AcGeDoubleArray params;
    for (const auto& p : crossings[i]) {
      double t = 0;
      if (c->getParamAtPoint(p, t) == Acad::eOk) params.push_back(t);
    }
    std::sort(params.begin(), params.end());
    AcGeDoubleArray kept;
    // Several curves meeting in one point give nearly equal parameters, which would cut slivers.
    // Of the sorted values 0.5, 0.500005 and 0.6, the second lies 0.000005 after the first and is
    // dropped, leaving 0.5 and 0.6.
    for (double t : params)
      if (kept.empty() || t - kept.back() > 1e-5) kept.push_back(t);
    double start = 0, end = 0;
    c->getStartParam(start);
    c->getEndParam(end);
    // A cut at the curve's own end or start would split nothing off. The emptiness test is
    // repeated because removing the last value may have emptied the list.
    if (!kept.empty() && std::fabs(kept.back() - end) < 1e-5) kept.pop_back();
    if (!kept.empty() && std::fabs(kept.front() - start) < 1e-5) kept.erase(kept.begin());
    AcDbVoidPtrArray split;
    if (!kept.empty() && c->getSplitCurves(kept, split) == Acad::eOk && !split.empty()) {
      for (void* p : split) pieces.push_back(static_cast<AcDbCurve*>(p));
    } else {
      // An uncut curve, or one that could not be split, goes on whole. It is cloned again because
      // the clones are all deleted below, whereas pieces must outlive them.
      pieces.push_back(static_cast<AcDbCurve*>(c->clone()));
    }
  }
  for (auto* c : clones) delete c;
  // Polylines go on as their segments, so that every crossing is an end.
  std::vector<AcDbCurve*> out;
  for (auto* p : pieces) {
    if (auto* pl = AcDbPolyline::cast(p)) {
      AcDbVoidPtrArray segs;
      // The segments are new objects that pass to the output list, so the polyline they came from
      // can be deleted.
      pl->explode(segs);
      for (void* s : segs) out.push_back(static_cast<AcDbCurve*>(s));
      delete pl;
    } else {
      out.push_back(p);
    }
  }
  RemoveShortCurves(out);
  for (auto* c : m_pieces) delete c;
  m_pieces = out;
  return int(m_pieces.size());
}

// Deletes and removes curves up to 0.0001 long, such as remnants of splitting. It walks backwards,
// so an erase shifts just the entries already visited.
int CCompSectionGXJ::RemoveShortCurves(std::vector<AcDbCurve*>& curves) {
  for (size_t k = curves.size(); k-- > 0;) {
    double end = 0, length = 0;
    curves[k]->getEndParam(end);
    curves[k]->getDistAtParam(end, length);
    if (length <= 0.0001) {
      delete curves[k];
      curves.erase(curves.begin() + long(k));
    }
  }
  return int(curves.size());
}

// Frees the former cells, forms regions from the pieces and cuts the overlaps away. The pieces
// remain owned by m_pieces, the new regions by cells. Returns false if no closed region came out.
bool CCompSectionGXJ::BuildCells() {
  deleteRegions(cells);
  AcDbVoidPtrArray curves(m_pieces.begin(), m_pieces.end()), made;
  AcDbRegion::createFromCurves(curves, made);
  for (void* p : made) cells.push_back(static_cast<AcDbRegion*>(p));
  std::vector<double> a;
  for (auto* c : cells) a.push_back(areaOf(c));
  SortRegionsByArea(cells, a);
  // A larger cell loses what every smaller one covers: no two cells overlap afterwards.
  for (size_t i = 0; i < cells.size(); ++i)
    for (size_t j = i + 1; j < cells.size(); ++j) {
      // booleanOper uses up its operand, so a copy is handed over and the cell itself survives.
      std::unique_ptr<AcDbRegion> copy(static_cast<AcDbRegion*>(cells[j]->clone()));
      cells[i]->booleanOper(AcDb::kBoolSubtract, copy.get());
    }
  return !cells.empty();
}

// areas[i] belongs to cells[i] and borrows its region, so the list has to be rebuilt whenever the
// cells change.
void CCompSectionGXJ::MakeMaterialAreas() {
  areas.clear();
  for (size_t i = 0; i < cells.size(); ++i) {
    MaterialArea m;
    m.region = cells[i];
    const double ai = areaOf(cells[i]);
    for (size_t j = i + 1; j < cells.size(); ++j) {
      const double aj = areaOf(cells[j]);
      std::unique_ptr<AcDbRegion> u(static_cast<AcDbRegion*>(cells[i]->clone()));
      std::unique_ptr<AcDbRegion> other(static_cast<AcDbRegion*>(cells[j]->clone()));
      if (u->booleanOper(AcDb::kBoolUnite, other.get()) != Acad::eOk) continue;
      // If uniting adds no area, the other cell lies inside this one. The lower limit on aj keeps
      // out cells of practically no area, which would pass the first test anywhere.
      if (std::fabs(areaOf(u.get()) - ai) < 1e-6 && aj > 1e-5) m.inner.push_back(cells[j]);
    }
    areas.push_back(m);
  }
}

// ---- the dialog's operations ----

int CCompSectionGXJ::SetBaseMaterialByName(const std::string& name) {
  if (isAir(name)) return -1;
  for (size_t i = 0; i < areas.size(); ++i)
    if (sameName(areas[i].material, name)) return baseMaterial = int(i);
  baseMaterial = 0;
  return -1;
}

// An index out of range is ignored. An unknown name turns the area into air with modulus 0, which
// the calculation skips.
void CCompSectionGXJ::SetAreaMaterial(int index, const std::string& name) {
  if (index < 0 || index >= int(areas.size())) return;
  int k = FindMaterial(moduli, name);
  if (k < 0) k = 0;
  areas[size_t(index)].material = moduli[size_t(k)].name;
  areas[size_t(index)].modulus = moduli[size_t(k)].modulus;
}

// An index out of range means no selection. The old marks must go first, because
// HighlightCurrentArea(true) does nothing while marks exist. Selecting also moves the base
// material: with steel, glass and steel, picking index 2 makes index 0 the base, the first area of
// that name.
void CCompSectionGXJ::SelectArea(int index) {
  HighlightCurrentArea(false);
  currentArea = index >= 0 && index < int(areas.size()) ? index : -1;
  SetBaseMaterialByName(currentArea >= 0 ? areas[size_t(currentArea)].material : std::string(kAir));
  HighlightCurrentArea(true);
  ZoomToCurrentArea();
}

void CCompSectionGXJ::HighlightCurrentArea(bool on) {
  if (!on) {
    if (!m_marks.empty()) LWRAPI::DeleteObjectIdArr(m_marks);
    return;
  }
  // Existing marks are kept rather than doubled, so a new selection shows only after the old marks
  // were switched off.
  if (!m_marks.empty() || currentArea < 0) return;
  const MaterialArea& a = areas[size_t(currentArea)];
  LWRAPI::PtrArray copies;
  auto add = [&](const AcDbRegion* r) {
    auto* c = static_cast<AcDbRegion*>(r->clone());
    // Colour 1 is red. The copies carry it, so the regions used for calculating stay unchanged.
    c->setColorIndex(1);
    copies.push_back(c);
  };
  add(a.region);
  for (auto* r : a.inner) add(r);
  LWRAPI::AppendPtrArrayToDatabase(copies, m_marks);
  LWRAPI::HighLight(m_marks, true);
}

// Without a selection the view stays put and is merely redrawn, if the host has a redraw hook.
void CCompSectionGXJ::ZoomToCurrentArea() {
  if (currentArea < 0) {
    if (auto& hooks = arxWindowHooks(); hooks.redraw) hooks.redraw();
    return;
  }
  const MaterialArea& a = areas[size_t(currentArea)];
  AcDbExtents ext;
  a.region->getGeomExtents(ext);
  for (auto* r : a.inner) {
    AcDbExtents e;
    if (r->getGeomExtents(e) == Acad::eOk) ext.addExt(e);
  }
  const AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
  const double w = hi.x - lo.x, h = hi.y - lo.y;
  // A margin of the full width and height on each side makes the window three times the area's
  // size: a box from 0,0 to 100,50 gives -100,-50 to 200,100.
  AcGePoint3d p1(lo.x - w, lo.y - h, 0), p2(hi.x + w, hi.y + h, 0);
  LWRAPI::Arx_ZoomEx(p1, p2);
}

// Switching on places copies in the drawing and shades them; switching off erases them, returns to
// the 2D display and zooms out around where they were.
void CCompSectionGXJ::ShowAllAreas(bool on) {
  if (on) {
    if (!m_display.empty()) LWRAPI::DeleteObjectIdArr(m_display);
    LWRAPI::PtrArray copies;
    AcDbExtents ext;
    for (const auto& a : areas) {
      auto* c = static_cast<AcDbRegion*>(a.region->clone());
      // Inner cells are cut from the copy so that the shaded faces do not cover one another.
      for (auto* r : a.inner) {
        std::unique_ptr<AcDbRegion> inner(static_cast<AcDbRegion*>(r->clone()));
        c->booleanOper(AcDb::kBoolSubtract, inner.get());
      }
      AcDbExtents e;
      if (a.region->getGeomExtents(e) == Acad::eOk) ext.addExt(e);
      copies.push_back(c);
    }
    const AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
    // A tenth of the size on each side: an extent 200 wide gets 20 left and right.
    const double dx = 0.1 * (hi.x - lo.x), dy = 0.1 * (hi.y - lo.y);
    AcGePoint3d p1(lo.x - dx, lo.y - dy, 0), p2(hi.x + dx, hi.y + dy, 0);
    LWRAPI::Arx_ZoomEx(p1, p2);
    LWRAPI::AppendPtrArrayToDatabase(copies, m_display);
    acedCommandS(RTSTR, ".SHADE", RTNONE);
    return;
  }
  // The extents have to be gathered before the copies are erased, as they are read from those
  // copies. If none can be read, the box stays invalid and the zoom is skipped.
  AcDbExtents ext;
  for (const auto& id : m_display) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbExtents x;
    if (e->getGeomExtents(x) == Acad::eOk) ext.addExt(x);
    e->close();
  }
  if (!m_display.empty()) LWRAPI::DeleteObjectIdArr(m_display);
  acedCommandS(RTSTR, ".SHADEMODE", RTSTR, "2D", RTNONE);
  if (ext.isValid()) {
    const AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
    const double w = hi.x - lo.x, h = hi.y - lo.y;
    AcGePoint3d p1(lo.x - w, lo.y - h, 0), p2(hi.x + w, hi.y + h, 0);
    LWRAPI::Arx_ZoomEx(p1, p2);
  }
}

// ---- the calculation ----

void CCompSectionGXJ::clearResults() {
  results.clear();
  materialsUsed.clear();
  partAreaAbove.clear();
  partAreaRight.clear();
  leverAbove.clear();
  leverRight.clear();
}

// Resets a base index that is out of range to 0. Returns 0 when there are no areas or the base is
// air, which ComputeCentroid rejects before anything is divided by it.
double CCompSectionGXJ::referenceModulus() {
  if (baseMaterial >= 0 && baseMaterial < int(areas.size())) return areas[size_t(baseMaterial)].modulus;
  baseMaterial = 0;
  return areas.empty() ? 0 : areas.front().modulus;
}

// Old results go first, and a failure halfway clears again, so the report never shows partial
// figures. ComputeCentroid must run before ComputeProperties: it supplies the centroid and the
// list of materials used.
bool CCompSectionGXJ::Calculate() {
  clearResults();
  if (baseMaterial < 0 || baseMaterial >= int(areas.size())) return false;
  AcGePoint3d c;
  if (!ComputeCentroid(c) || !ComputeProperties(c)) {
    clearResults();
    return false;
  }
  return true;
}

bool CCompSectionGXJ::ComputeCentroid(AcGePoint3d& c) {
  const double e0 = referenceModulus();
  // An air cell as base leaves nothing to refer the others to.
  if (!(e0 > 0)) return false;
  double s = 0, sx = 0, sy = 0;
  for (const auto& a : areas) {
    if (isAir(a.material)) continue;
    if (std::find(materialsUsed.begin(), materialsUsed.end(), a.material) == materialsUsed.end())
      materialsUsed.push_back(a.material);
    double ai = 0;
    AcGePoint2d ci;
    if (GetRegionAreaProps(a.region, ai, ci) != Acad::eOk) continue;
    // Areas are converted to the base material. With steel at 206000 as base, aluminium at 70000
    // has n = 0.3398, so 1000 mm² of it weigh as 339.8 mm² of steel.
    const double n = a.modulus / e0;
    s += n * ai;
    sx += n * ai * ci.x;
    sy += n * ai * ci.y;
  }
  // With no area to weigh, the centroid falls back to the origin instead of dividing by zero, and
  // the method still succeeds.
  c = s > 0 ? AcGePoint3d(sx / s, sy / s, 0) : AcGePoint3d(0, 0, 0);
  return true;
}

// Adds up the weighted moments about the centroid, then stores one result for the base material
// and one for each other material used. The per-area lists run parallel to areas and keep zeros
// for air.
bool CCompSectionGXJ::ComputeProperties(const AcGePoint3d& c) {
  const size_t n = areas.size();
  partAreaAbove.assign(n, 0);
  partAreaRight.assign(n, 0);
  leverAbove.assign(n, 0);
  leverRight.assign(n, 0);
  const double e0 = referenceModulus();
  double ix = 0, iy = 0, area = 0;
  for (size_t i = 0; i < n; ++i) {
    const MaterialArea& a = areas[i];
    if (isAir(a.material)) continue;
    double perimeter, ai, mom[2], prod, prin[2], radii[2];
    AcGePoint2d ci, lo, hi;
    AcGeVector2d axes[2];
    // The point takes the region's own elevation so that it lies in the region's plane.
    const AcGePoint3d origin(c.x, c.y, a.region->elevation());
    if (a.region->getAreaProp(origin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, perimeter, ai, ci, mom, prod, prin,
                              axes, radii, lo, hi) != Acad::eOk)
      return false;
    const double ratio = a.modulus / e0;
    ix += ratio * mom[0];
    iy += ratio * mom[1];
    area += ratio * ai;
    // Stores the area beyond each axis and its lever arm per cell. SumFirstMoments reads these
    // lists, so it may be called only after this loop.
    CutBeyondAxis(a.region, origin, Axis::X, partAreaAbove[i], leverAbove[i], "CalcMaterialAreaMoment");
    CutBeyondAxis(a.region, origin, Axis::Y, partAreaRight[i], leverRight[i], "CalcMaterialAreaMoment");
  }
  // From mm⁴ to cm⁴: 2500000 mm⁴ become 250 cm⁴.
  ix /= 1e4;
  iy /= 1e4;
  // Divides the moment of inertia by the distance to the outermost edge of the given material, not
  // of the whole section. With ix = 250 cm⁴ and an edge 50 mm above the centroid, wxTop is 250 / 5
  // = 50 cm³. A side the material does not reach across the axis is left unset, which also avoids
  // dividing by zero.
  auto sectionModuli = [&](CompositeResult& r, const std::string& material) {
    AcDbExtents ext;
    if (!GetMaterialExtents(material, ext)) return;
    const AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
    // Distances in mm, ·0.1 to cm.
    if (hi.y - c.y > 0) r.wxTop = r.ix / ((hi.y - c.y) * 0.1);
    if (c.y - lo.y > 0) r.wxBottom = r.ix / ((c.y - lo.y) * 0.1);
    if (c.x - lo.x > 0) r.wyLeft = r.iy / ((c.x - lo.x) * 0.1);
    if (hi.x - c.x > 0) r.wyRight = r.iy / ((hi.x - c.x) * 0.1);
  };
  CompositeResult base;
  base.material = areas[size_t(baseMaterial)].material;
  base.modulus = e0;
  base.ix = ix;
  base.iy = iy;
  sectionModuli(base, base.material);
  SumFirstMoments(base.sx, base.sy, e0);
  base.area = area / 100;
  base.centroid = c;
  // The base result must be the first entry, since FormatReport takes it from the front and lists
  // the rest as other materials.
  results.push_back(base);
  for (const auto& m : materialsUsed) {
    if (sameName(m, base.material)) continue;
    const int k = FindMaterial(moduli, m);
    if (k < 0) continue;
    CompositeResult r;
    r.material = m;
    r.modulus = moduli[size_t(k)].modulus;
    const double ratio = r.modulus / e0;
    // Converts the section from the base to this material. From steel to aluminium the ratio is
    // 70000 / 206000 = 0.3398, so 250 cm⁴ become about 735.7 cm⁴: a softer material needs more of
    // it for the same stiffness.
    r.ix = ix / ratio;
    r.iy = iy / ratio;
    sectionModuli(r, m);
    SumFirstMoments(r.sx, r.sy, r.modulus);
    r.area = area / ratio;  // mm², not reported
    r.centroid = c;
    results.push_back(r);
  }
  return true;
}

// Sums area times lever arm over the cells, weighted against the given modulus, which must not be
// zero. One cell with 500 mm² beyond the axis, a 20 mm lever and ratio 1 gives 10000 mm³, or 10
// cm³ after the factor 0.001.
void CCompSectionGXJ::SumFirstMoments(double& sxOut, double& syOut, double eRef) const {
  sxOut = syOut = 0;
  for (size_t i = 0; i < areas.size() && i < partAreaAbove.size(); ++i) {
    const double ratio = areas[i].modulus / eRef;
    sxOut += ratio * partAreaAbove[i] * leverAbove[i];
    syOut += ratio * partAreaRight[i] * leverRight[i];
  }
  sxOut *= 0.001;
  syOut *= 0.001;
}

// Extends the given box without resetting it, so callers pass a fresh one. Returns false if no
// area of that material yields extents.
bool CCompSectionGXJ::GetMaterialExtents(const std::string& name, AcDbExtents& ext) const {
  bool any = false;
  for (const auto& a : areas) {
    if (!sameName(a.material, name)) continue;
    AcDbExtents e;
    if (a.region->getGeomExtents(e) != Acad::eOk) continue;
    ext.addExt(e);
    any = true;
  }
  return any;
}

// Prints stored results without calculating, so Calculate must have succeeded first; otherwise a
// short notice is returned.
std::string CCompSectionGXJ::FormatReport() const {
  if (results.empty() || materialsUsed.empty()) return "没有截面数据";
  std::string s = "组合截面包含如下材料: \n";
  for (size_t k = 0; k < results.size(); ++k)
    s += strprintf(" \t材料%d: \t%s,弹性模量:\t%.0fN/mm^2 \n\n", int(k + 1), results[k].material.c_str(),
                   results[k].modulus);
  const CompositeResult& b = results.front();
  s += strprintf(" \t当前指定的基本换算材料为:\t%s\n", b.material.c_str());
  s += strprintf(
      "组合截面型材X轴惯 性 距: \t%.3fcm^4\n组合截面型材Y轴惯 性 距: \t%.3fcm^4\n组合截面型材X轴上抗弯距: \t%.3fcm^3\n"
      "            X轴下抗弯距: \t%.3fcm^3\n组合截面型材Y轴左抗弯距: \t%.3fcm^3\n            Y轴右抗弯距: \t%.3fcm^3\n"
      "组合截面型材X轴的面积矩: \t%.3fcm^3\n组合截面型材Y轴的面积矩: \t%.3fcm^3\n       组合截面型材面积: \t%.3fcm^2\n"
      "                   形心: \t%.3fmm,%.3fmm\n",
      b.ix, b.iy, b.wxTop, b.wxBottom, b.wyLeft, b.wyRight, b.sx, b.sy, b.area, b.centroid.x, b.centroid.y);
  if (materialsUsed.size() == 1) return s;
  s += "\n\t 组合截面针对其它材料的抵抗矩如下:\n";
  // Starts at 1 because entry 0 is the base, already printed in full above.
  for (size_t k = 1; k < results.size(); ++k) {
    const CompositeResult& r = results[k];
    s += strprintf(
        " \t 换算截面对材料: \t%s \t的抵抗矩特性如下:\n组合截面型材X轴上抗弯距: \t%.3fcm^3\n            X轴下抗弯距: \t%.3fcm^3\n"
        "组合截面型材Y轴左抗弯距: \t%.3fcm^3\n            Y轴右抗弯距: \t%.3fcm^3\n组合截面型材X轴的面积矩: \t%.3fcm^3\n"
        "组合截面型材Y轴的面积矩: \t%.3fcm^3\n",
        r.material.c_str(), r.wxTop, r.wxBottom, r.wyLeft, r.wyRight, r.sx, r.sy);
  }
  return s;
}

}  // namespace linewright::sections
