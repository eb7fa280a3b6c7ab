/*
 * Gives drawing entities their shared properties and geometry, then the line, ray, circle and arc.
 * The centre is segments(): an entity lists its outline as straight and circular pieces in XY, and
 * the base classes derive extents, intersections, drawing, parameters, distances, splits and area
 * from that list. A class overrides a method where it can answer exactly or keep its own type.
 * Parameters differ by class: segment index plus fraction by default, distance for a line, angle
 * for circles and arcs, so the methods that take or return them must be overridden together. The
 * setters written out here ask writable() first.
 */
#include "arx/AcDbEntities.h"
#include "arx/AcGiTraits.h"

#include <algorithm>
#include <cstring>

#include "arx/AcDbInternal.h"
#include "arx/AcTextMetrics.h"

using acge::k2Pi;
using acge::kPi;
using acge::Seg;

// ---- extents ----

void AcDbExtents::addPoint(const AcGePoint3d& p) {
    // The first point sets both corners, since they mean nothing while m_valid is false.
    if (!m_valid) {
        m_min = m_max = p;
        m_valid = true;
        return;
    }
    m_min = {std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z)};
    m_max = {std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z)};
}

void AcDbExtents::addExt(const AcDbExtents& e) {
    if (!e.m_valid) return;
    addPoint(e.m_min);
    addPoint(e.m_max);
}

Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& mn, const AcGePoint3d& mx) {
    // Corners in the wrong order are refused and the box stays as it was; equal ones are fine and
    // give a flat or point-sized box.
    if (mn.x > mx.x || mn.y > mx.y || mn.z > mx.z) return Acad::eInvalidExtents;
    m_min = mn;
    m_max = mx;
    m_valid = true;
    return Acad::eOk;
}

void AcDbExtents::transformBy(const AcGeMatrix3d& m) {
    if (!m_valid) return;
    AcDbExtents r;
    // The bits of i pick the corner: 5 is 101 in binary, so max x, min y, max z. All eight are
    // needed because a rotation may make any of them the outermost; a unit square turned 45
    // degrees gets a box about 1.41 wide. r collects them while the old corners are still being
    // read.
    for (int i = 0; i < 8; ++i) {
        AcGePoint3d p(i & 1 ? m_max.x : m_min.x, i & 2 ? m_max.y : m_min.y, i & 4 ? m_max.z : m_min.z);
        r.addPoint(p.transformBy(m));
    }
    *this = r;
}

// ---- helpers ----

static AcGePoint3d p3(const AcGePoint2d& p, double z) { return {p.x, p.y, z}; }

static double tolP() { return AcGeContext::gTol.equalPoint(); }

// Whether the matrix keeps the XY plane (entities here are planar in XY).
static bool keepsPlane(const AcGeMatrix3d& m) {
    return std::fabs(m(2, 0)) < 1e-12 && std::fabs(m(2, 1)) < 1e-12 && std::fabs(m(0, 2)) < 1e-12 &&
           std::fabs(m(1, 2)) < 1e-12;
}

static double det2(const AcGeMatrix3d& m) { return m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0); }

// The direction goes through the matrix as a vector, so a translation has no effect. A quarter
// turn takes 30 degrees to 120; a mirror about the Y axis takes it to 150.
static double angleOfTransformedX(const AcGeMatrix3d& m, double angle) {
    AcGeVector3d v(std::cos(angle), std::sin(angle), 0);
    v.transformBy(m);
    return acge::normalizeAngle(std::atan2(v.y, v.x));
}

// ---- entity ----

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbEntity, AcDbObject)

AcDbObjectId AcDbEntity::layerId() const {
    // The entity holds its layer by name, so the id is looked up at each call, and is null without
    // a database. The table was opened for the lookup and has to be closed again.
    AcDbDatabase* db = database();
    if (!db) return {};
    AcDbLayerTable* t = nullptr;
    AcDbObjectId id;
    if (db->getLayerTable(t, AcDb::kForRead) == Acad::eOk) {
        t->getAt(m_layer.c_str(), id);
        t->close();
    }
    return id;
}

// The record's own spelling of a name found without case in one of the database's tables.
static Acad::ErrorStatus recordName(AcDbDatabase* db, const AcDbObjectId& tableId, const ACHAR* name, std::string& out) {
    auto* t = AcDbSymbolTable::cast(db->peek(tableId.handle()));
    if (!t) return Acad::eNotInDatabase;
    AcDbObjectId id;
    Acad::ErrorStatus es = t->getAt(name, id);
    // out is written on success alone, so setLayer and setLinetype keep the old name when the
    // table has no such record.
    if (es == Acad::eOk) out = AcDbSymbolTableRecord::cast(db->peek(id.handle()))->name();
    return es;
}

Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* name, bool) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!name || !*name) return Acad::eInvalidInput;
    // In a database the name must belong to an existing record; an entity outside one has no table
    // to ask and takes the name as given.
    if (AcDbDatabase* db = database()) return recordName(db, db->layerTableId(), name, m_layer);
    m_layer = name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLayer(const AcDbObjectId& layer, bool) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (layer.isNull()) return Acad::eNullObjectId;
    // The id must lead to a layer record, and to one in the entity's own database if it has one.
    // What is kept is the name, so an entity without a database may take it from a layer of any
    // database.
    auto* r = layer.database() ? AcDbLayerTableRecord::cast(layer.database()->peek(layer.handle())) : nullptr;
    if (!r) return Acad::eNotThatKindOfClass;
    if (database() && layer.database() != database()) return Acad::eWrongDatabase;
    m_layer = r->name();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& c, bool) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_color = c;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::Int16 index, bool) {
    if (!writable()) return Acad::eNotOpenForWrite;
    return m_color.setColorIndex(index);
}

Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* name, bool) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!name || !*name) return Acad::eInvalidInput;
    if (AcDbDatabase* db = database()) return recordName(db, db->linetypeTableId(), name, m_linetype);
    m_linetype = name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double s, bool) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (s <= 0) return Acad::eInvalidInput;
    m_ltScale = s;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight w, bool) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_lineWeight = w;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility v, bool) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_visibility = v;
    return Acad::eOk;
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db) {
    // The database given comes first, then the entity's own, then the current drawing.
    if (!db) db = database() ? database() : acdbCurDwg();
    if (!db || !writable()) return;
    // If the current layer or linetype cannot be found, the entity keeps the name it had.
    if (auto* l = AcDbLayerTableRecord::cast(db->peek(db->clayer().handle()))) m_layer = l->name();
    if (auto* lt = AcDbLinetypeTableRecord::cast(db->peek(db->celtype().handle()))) m_linetype = lt->name();
    m_color = db->cecolor();
    m_ltScale = arxCeltscale(db);
}

int AcDbEntity::effectiveColorIndex() const { return arxDrawColor(*this); }

// With no pieces listed, the base getGeomExtents reports eInvalidExtents, intersectWith finds
// nothing and the base draw() draws nothing.
void AcDbEntity::segments(std::vector<Seg>&) const {}

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents& ext) const {
    std::vector<Seg> segs;
    segments(segs);
    if (segs.empty()) return Acad::eInvalidExtents;
    // The corners start inside out so that the first piece replaces both. The resulting box is
    // flat at z = 0.
    AcGePoint2d lo{1e300, 1e300}, hi{-1e300, -1e300};
    for (const auto& s : segs) acge::extents(s, lo, hi);
    ext = AcDbExtents({lo.x, lo.y, 0}, {hi.x, hi.y, 0});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& copy) const {
    copy = nullptr;
    // The original is untouched: the matrix goes to a clone, which is deleted if it refuses. copy
    // is null unless the call succeeds, and then belongs to the caller.
    auto* c = static_cast<AcDbEntity*>(clone());
    Acad::ErrorStatus es = c->transformBy(m);
    if (es != Acad::eOk) {
        delete c;
        return es;
    }
    copy = c;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* other, AcDb::Intersect type, AcGePoint3dArray& points) const {
    if (!other) return Acad::eNullEntityPointer;
    std::vector<Seg> a, b;
    segments(a);
    other->segments(b);
    // Extension only makes sense for a single line, circle or arc.
    bool extA = (type == AcDb::kExtendThis || type == AcDb::kExtendBoth) && a.size() == 1;
    bool extB = (type == AcDb::kExtendArg || type == AcDb::kExtendBoth) && b.size() == 1;
    std::vector<AcGePoint2d> pts;
    for (const auto& sa : a)
        for (const auto& sb : b) acge::intersect(sa, sb, extA, extB, pts, tolP());
    // Pieces meeting at a shared vertex report it once.
    std::vector<AcGePoint2d> unique;
    for (const auto& p : pts)
        if (std::none_of(unique.begin(), unique.end(), [&](const AcGePoint2d& q) { return q.distanceTo(p) <= tolP(); }))
            unique.push_back(p);
    // Results are added behind what points already holds, at z = 0. Finding none is still eOk, so
    // the caller has to compare the count.
    for (const auto& p : unique) points.push_back(AcGePoint3d(p.x, p.y, 0));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray&) const { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::getGripPoints(AcGePoint3dArray&, AcDbIntArray&, AcDbIntArray&) const {
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&) { return Acad::eNotApplicable; }

static void tessellate(const Seg& s, AcGePoint3dArray& pts, double z) {
    if (!s.arc) {
        // The start goes in for the first piece alone; later pieces rely on the previous end being
        // their start, which draw() checks.
        if (pts.empty()) pts.push_back(p3(s.p0, z));
        pts.push_back(p3(s.p1, z));
        return;
    }
    // Chords of about 5 degrees at most, and two at least: a 92-degree arc gets 19, a 3-degree arc
    // 2.
    int n = std::max(2, (int)std::ceil(std::fabs(s.sweep) / (kPi / 36)));
    if (pts.empty()) pts.push_back(p3(s.p0, z));
    for (int i = 1; i <= n; ++i) pts.push_back(p3(s.pointAt(double(i) / n), z));
}

void AcDbEntity::draw(AcGiPrimitives& gi) const {
    std::vector<Seg> segs;
    segments(segs);
    AcGePoint3dArray pts;
    for (size_t i = 0; i < segs.size(); ++i) {
        // A piece that does not begin where the last one ended closes the polyline so far, so no
        // line is drawn across the gap.
        if (!pts.empty() && !pts.back().isEqualTo(p3(segs[i].p0, 0))) {
            gi.polyline(pts, effectiveColorIndex());
            pts.clear();
        }
        tessellate(segs[i], pts, 0);
    }
    if (!pts.empty()) gi.polyline(pts, effectiveColorIndex());
}

Acad::ErrorStatus AcDbEntity::highlight() const {
    m_highlighted = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::unhighlight() const {
    m_highlighted = false;
    return Acad::eOk;
}

const char* AcDbEntity::dxfTypeName() const { return isA()->dxfName(); }

// ---- curves, generic over their segments (parameter = segment index + fraction) ----

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbCurve, AcDbEntity)

Acad::ErrorStatus AcDbCurve::getStartParam(double& p) const {
    p = 0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getEndParam(double& p) const {
    // One unit of parameter per piece: a curve of three pieces runs from 0 to 3.
    std::vector<Seg> s;
    segments(s);
    p = (double)s.size();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getPointAtParam(double param, AcGePoint3d& p) const {
    std::vector<Seg> s;
    segments(s);
    if (s.empty()) return Acad::eDegenerateGeometry;
    double tol = 1e-9;
    if (param < -tol || param > s.size() + tol) return Acad::eInvalidInput;
    // With three pieces, 2.25 is a quarter along the last one. The end, 3, would index past the
    // list, so it is held to piece 2 and the fraction becomes 1.
    size_t i = std::min((size_t)std::max(0.0, std::floor(param)), s.size() - 1);
    p = p3(s[i].pointAt(std::clamp(param - i, 0.0, 1.0)), z());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getParamAtPoint(const AcGePoint3d& p, double& param) const {
    std::vector<Seg> s;
    segments(s);
    double best = 1e300;
    for (size_t i = 0; i < s.size(); ++i) {
        AcGePoint2d c = acge::closestPoint(s[i], p.convert2d(), false);
        double d = c.distanceTo(p.convert2d());
        // The margin lets the earlier piece win a tie, so the start point of a closed curve gives
        // 0 and not the end parameter. Distances are taken in XY; the height of p plays no part.
        if (d < best - 1e-12) {
            best = d;
            param = i + std::clamp(s[i].paramOf(c), 0.0, 1.0);
        }
    }
    // An empty curve leaves best at 1e300 and fails too. param may hold the nearest place even
    // when the point is too far off, so it counts only with eOk.
    return best <= std::max(tolP(), 1e-9) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbCurve::getDistAtParam(double param, double& dist) const {
    std::vector<Seg> s;
    segments(s);
    if (param < -1e-9 || param > s.size() + 1e-9) return Acad::eInvalidInput;
    dist = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Pieces before the parameter count whole, later ones nothing. With lengths 4 and 6,
        // parameter 1.5 gives 4 + 3 = 7.
        double f = std::clamp(param - i, 0.0, 1.0);
        dist += s[i].length() * f;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getParamAtDist(double dist, double& param) const {
    std::vector<Seg> s;
    segments(s);
    if (dist < -1e-9) return Acad::eInvalidInput;
    double run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double l = s[i].length();
        if (dist <= run + l + 1e-9) {
            // The inverse of getDistAtParam: with lengths 4 and 6, distance 7 reaches 3 into the
            // second piece, so 1 + 3 / 6 = 1.5. A zero-length piece gives its start, which avoids
            // dividing by zero.
            param = i + (l > 0 ? std::clamp((dist - run) / l, 0.0, 1.0) : 0);
            return Acad::eOk;
        }
        run += l;
    }
    return Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& p) const {
    double t;
    // Asking for the parameter rather than using 0 makes this hold for classes such as the arc,
    // whose start parameter is an angle.
    getStartParam(t);
    return getPointAtParam(t, p);
}

Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& p) const {
    double t;
    getEndParam(t);
    return getPointAtParam(t, p);
}

Acad::ErrorStatus AcDbCurve::getDistAtPoint(const AcGePoint3d& p, double& dist) const {
    double t;
    Acad::ErrorStatus es = getParamAtPoint(p, t);
    return es == Acad::eOk ? getDistAtParam(t, dist) : es;
}

Acad::ErrorStatus AcDbCurve::getPointAtDist(double dist, AcGePoint3d& p) const {
    double t;
    Acad::ErrorStatus es = getParamAtDist(dist, t);
    return es == Acad::eOk ? getPointAtParam(t, p) : es;
}

Acad::ErrorStatus AcDbCurve::getFirstDeriv(double param, AcGeVector3d& d) const {
    // Numeric derivative along the parameter; exact enough for directions.
    double a, b;
    getStartParam(a);
    getEndParam(b);
    double h = std::max(1e-7, (b - a) * 1e-7);
    // At either end the window is cut to one side, and dividing by its true width allows for that:
    // at 0 on a curve from 0 to 3, h is 3e-7, lo is 0 and hi 3e-7. The length of d depends on the
    // parameter's unit; for a line, where that is distance, it is about 1.
    double lo = std::max(a, param - h), hi = std::min(b, param + h);
    AcGePoint3d p0, p1;
    Acad::ErrorStatus es = getPointAtParam(lo, p0);
    if (es == Acad::eOk) es = getPointAtParam(hi, p1);
    if (es != Acad::eOk) return es;
    d = (p1 - p0) / (hi - lo);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getFirstDeriv(const AcGePoint3d& p, AcGeVector3d& d) const {
    double t;
    Acad::ErrorStatus es = getParamAtPoint(p, t);
    return es == Acad::eOk ? getFirstDeriv(t, d) : es;
}

Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& closest, bool extend) const {
    std::vector<Seg> s;
    segments(s);
    if (s.empty()) return Acad::eDegenerateGeometry;
    // With several pieces there is no single line or arc to prolong, so extend is ignored.
    bool ext = extend && s.size() == 1;
    double best = 1e300;
    for (const auto& seg : s) {
        AcGePoint2d c = acge::closestPoint(seg, given.convert2d(), ext);
        double d = c.distanceTo(given.convert2d());
        if (d < best) {
            best = d;
            closest = p3(c, z());
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getOffsetCurves(double d, AcDbVoidPtrArray& curves) const {
    std::vector<Seg> s, out;
    segments(s);
    if (!acge::offsetChain(s, isClosed(), d, out)) return Acad::eInvalidOffset;
    // The offset comes back as one polyline whatever the class of the source, and the caller owns
    // it.
    curves.push_back(AcDbPolyline::fromSegments(out, isClosed(), z()));
    return Acad::eOk;
}

// Splits segments at sorted parameters into runs of pieces.
static std::vector<std::vector<Seg>> splitRuns(const std::vector<Seg>& s, std::vector<double> params) {
    // The single pass below walks pieces and cuts together through k, so the cuts must rise.
    // params is a copy, and the caller's order is kept.
    std::sort(params.begin(), params.end());
    std::vector<std::vector<Seg>> runs(1);
    size_t k = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double from = 0;
        // Takes the cuts inside piece i. One exactly on a vertex belongs to the next piece at t =
        // 0: it adds no geometry but ends the run. Two pieces cut at 0.5 and 1 give three runs:
        // the halves of the first piece, then the whole second piece.
        while (k < params.size() && params[k] < i + 1 - 1e-12) {
            double t = params[k] - i;
            if (t > from + 1e-12) {
                Seg piece = s[i];
                AcGePoint2d a = s[i].pointAt(from), b = s[i].pointAt(t);
                piece = s[i].arc ? Seg::arcOf(s[i].c, s[i].r, s[i].a0 + s[i].sweep * from, s[i].sweep * (t - from))
                                 : Seg::line(a, b);
                runs.back().push_back(piece);
            }
            // Without this test a repeated cut would leave an empty run in the list.
            if (!runs.back().empty()) runs.emplace_back();
            from = std::max(from, t);
            ++k;
        }
        if (from < 1 - 1e-12) {
            Seg piece = s[i].arc ? Seg::arcOf(s[i].c, s[i].r, s[i].a0 + s[i].sweep * from, s[i].sweep * (1 - from))
                                 : Seg::line(s[i].pointAt(from), s[i].p1);
            runs.back().push_back(piece);
        }
    }
    if (runs.back().empty()) runs.pop_back();
    return runs;
}

Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const {
    std::vector<Seg> s;
    segments(s);
    double a, b;
    getStartParam(a);
    getEndParam(b);
    std::vector<double> inner;
    for (double p : params) {
        if (p < a - 1e-9 || p > b + 1e-9) return Acad::eInvalidInput;
        // A cut at either end divides nothing, so it is accepted but left out.
        if (p > a + 1e-9 && p < b - 1e-9) inner.push_back(p);
    }
    auto runs = splitRuns(s, inner);
    // A closed curve split at its parameters: the last run continues into the first.
    if (isClosed() && runs.size() > 1 && !inner.empty()) {
        // Four pieces, numbered from 0 and cut at 1 and 3, give the runs 0, 1-2 and 3. Joining the
        // first to the last leaves 1-2 and 3-0, so the curve's old start is no longer a break.
        runs.back().insert(runs.back().end(), runs.front().begin(), runs.front().end());
        runs.erase(runs.begin());
    }
    for (const auto& r : runs) {
        // A result is closed only if the source was and nothing cut it; a single inner cut gives
        // one open curve that starts and ends at the cut.
        auto* pl = AcDbPolyline::fromSegments(r, isClosed() && inner.empty(), z());
        pl->setPropertiesFrom(this);
        curves.push_back(pl);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curves) const {
    AcGeDoubleArray params;
    for (const auto& p : points) {
        double t;
        // One point off the curve refuses the whole request before a curve is made.
        if (getParamAtPoint(p, t) != Acad::eOk) return Acad::eInvalidInput;
        params.push_back(t);
    }
    return getSplitCurves(params, curves);
}

static double signedArea(const std::vector<Seg>& segs) {
    // The sum is positive for a counter-clockwise outline, and an arc with a negative sweep
    // subtracts its share. A half circle of radius 2 about the origin, from (2,0) to (-2,0), has a
    // chord term of 0 and an arc term of 4 * pi / 2, about 6.28, which is half the disc.
    double a = 0;
    for (const auto& s : segs) {
        a += (s.p0.x * s.p1.y - s.p1.x * s.p0.y) / 2;
        // The circular segment between chord and arc.
        if (s.arc) a += s.r * s.r * (s.sweep - std::sin(s.sweep)) / 2;
    }
    return a;
}

Acad::ErrorStatus AcDbCurve::getArea(double& area) const {
    std::vector<Seg> s;
    segments(s);
    area = std::fabs(signedArea(s));
    return Acad::eOk;
}

double AcDbCurve::length() const {
    double e = 0, d = 0;
    // The end parameter and the distance both come from the object's own class, so its parameter
    // unit cancels out.
    getEndParam(e);
    getDistAtParam(e, d);
    return d;
}

// ---- line ----

ACRX_DXF_DEFINE_MEMBERS(AcDbLine, AcDbCurve, "LINE", "")

ARX_ENT_SETTER(AcDbLine, setStartPoint, const AcGePoint3d&, m_start)
ARX_ENT_SETTER(AcDbLine, setEndPoint, const AcGePoint3d&, m_end)
ARX_ENT_SETTER(AcDbLine, setThickness, double, m_thickness)

Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& n) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}

double AcDbLine::angle() const { return acge::normalizeAngle(std::atan2(m_end.y - m_start.y, m_end.x - m_start.x)); }

// z is dropped here, so lines at different heights can still meet in intersectWith.
void AcDbLine::segments(std::vector<Seg>& out) const { out.push_back(Seg::line(m_start.convert2d(), m_end.convert2d())); }

Acad::ErrorStatus AcDbLine::getStartParam(double& p) const {
    p = 0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getEndParam(double& p) const {
    p = m_start.distanceTo(m_end);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getPointAtParam(double param, AcGePoint3d& p) const {
    double len = m_start.distanceTo(m_end);
    if (param < -tolP() || param > len + tolP()) return Acad::eInvalidInput;
    // A zero-length line answers with its start, as param / len would divide by zero.
    p = len > 0 ? m_start + (m_end - m_start) * (param / len) : m_start;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getParamAtPoint(const AcGePoint3d& p, double& param) const {
    AcGeVector3d d = m_end - m_start;
    double len = d.length();
    if (len == 0) return p.isEqualTo(m_start) ? (param = 0, Acad::eOk) : Acad::eInvalidInput;
    // t is the distance along the line to the foot of p. On (0,0)-(10,0), the point (4,0) gives 40
    // / 10 = 4; (4,1) has the same foot but lies 1 away from it and is refused.
    double t = (p - m_start).dotProduct(d) / len;
    AcGePoint3d foot = m_start + d * (t / len);
    if (foot.distanceTo(p) > std::max(tolP(), 1e-9) || t < -tolP() || t > len + tolP()) return Acad::eInvalidInput;
    param = std::clamp(t, 0.0, len);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getDistAtParam(double param, double& dist) const {
    if (param < -tolP() || param > m_start.distanceTo(m_end) + tolP()) return Acad::eInvalidInput;
    dist = param;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getParamAtDist(double dist, double& param) const {
    if (dist < -tolP() || dist > m_start.distanceTo(m_end) + tolP()) return Acad::eInvalidInput;
    param = dist;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getOffsetCurves(double d, AcDbVoidPtrArray& curves) const {
    AcGeVector3d dir = (m_end - m_start).normal();
    if (dir.isZeroLength()) return Acad::eDegenerateGeometry;
    // Positive d moves to the right of the direction of travel: a line towards +x goes to -y. That
    // agrees with circles and arcs, which run counter-clockwise and grow outwards, to their right.
    AcGeVector3d right(dir.y, -dir.x, 0);
    auto* l = static_cast<AcDbLine*>(clone());
    l->m_start += right * d;
    l->m_end += right * d;
    curves.push_back(l);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const {
    double len = m_start.distanceTo(m_end);
    // The ends join the cuts, so neighbours in the sorted list bound the pieces. Length 10 cut at
    // 4 twice gives 0-4 and 4-10; the empty 4-4 is skipped.
    std::vector<double> ps{0};
    for (double p : params) {
        if (p < -tolP() || p > len + tolP()) return Acad::eInvalidInput;
        ps.push_back(std::clamp(p, 0.0, len));
    }
    ps.push_back(len);
    std::sort(ps.begin(), ps.end());
    for (size_t i = 0; i + 1 < ps.size(); ++i) {
        if (ps[i + 1] - ps[i] <= tolP()) continue;
        auto* l = static_cast<AcDbLine*>(clone());
        // The points are asked of this line, not of the clone, whose start has already changed by
        // the second call.
        getPointAtParam(ps[i], l->m_start);
        getPointAtParam(ps[i + 1], l->m_end);
        curves.push_back(l);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_start.transformBy(m);
    m_end.transformBy(m);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getGeomExtents(AcDbExtents& ext) const {
    // Unlike the base version this keeps z, and a zero-length line still has a box.
    ext = AcDbExtents();
    ext.addPoint(m_start);
    ext.addPoint(m_end);
    return Acad::eOk;
}

void AcDbLine::draw(AcGiPrimitives& gi) const { gi.polyline({m_start, m_end}, effectiveColorIndex()); }

// ---- ray ----

ACRX_DXF_DEFINE_MEMBERS(AcDbRay, AcDbCurve, "RAY", "")
ARX_ENT_SETTER(AcDbRay, setBasePoint, const AcGePoint3d&, m_base)

Acad::ErrorStatus AcDbRay::setUnitDir(const AcGeVector3d& v) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (v.isZeroLength()) return Acad::eInvalidInput;
    m_dir = v.normal();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRay::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_base.transformBy(m);
    m_dir.transformBy(m);
    // A scaling matrix stretches the direction, and the reach in segments() relies on unit length.
    m_dir.normalize();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRay::getGeomExtents(AcDbExtents& ext) const {
    ext = AcDbExtents();
    // A ray has no far end, so no box can hold it: the caller gets the base point together with an
    // error.
    ext.addPoint(m_base);
    return Acad::eInvalidExtents;
}

void AcDbRay::draw(AcGiPrimitives& gi) const { gi.ray(m_base, m_dir, false, effectiveColorIndex()); }

void AcGiPrimitives::ray(const AcGePoint3d& base, const AcGeVector3d& dir, bool bothWays, int colorIndex) {
    if (dir.isZeroLength()) return;
    // The drawn line is finite, reaching 1e6 from the base in one direction or both; normalising
    // first makes the reach independent of the length of dir.
    const AcGeVector3d far = dir.normal() * 1e6;
    polyline({bothWays ? base - far : base, base + far}, colorIndex);
}

void AcDbRay::segments(std::vector<Seg>& out) const {
    // A long finite stand-in: rays meet other curves within any drawing's reach.
    out.push_back(Seg::line(m_base.convert2d(), (m_base + m_dir * 1e9).convert2d()));
}

// ---- circle ----

ACRX_DXF_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, "CIRCLE", "")
ARX_ENT_SETTER(AcDbCircle, setCenter, const AcGePoint3d&, m_center)

Acad::ErrorStatus AcDbCircle::setRadius(double r) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Written as a negation so that NaN is refused as well.
    if (!(r > 0)) return Acad::eInvalidInput;
    m_radius = r;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}

void AcDbCircle::segments(std::vector<Seg>& out) const { out.push_back(Seg::arcOf(m_center.convert2d(), m_radius, 0, k2Pi)); }

Acad::ErrorStatus AcDbCircle::getStartParam(double& p) const {
    p = 0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getEndParam(double& p) const {
    // The parameter is the angle from +x in radians, so getDistAtParam multiplies by the radius:
    // half a turn at radius 2 is 2 * pi long.
    p = k2Pi;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getPointAtParam(double param, AcGePoint3d& p) const {
    // No range is checked, as going round again comes to the same point.
    p = m_center + AcGeVector3d(std::cos(param), std::sin(param), 0) * m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getParamAtPoint(const AcGePoint3d& p, double& param) const {
    if (std::fabs(p.distanceTo(m_center) - m_radius) > std::max(tolP(), 1e-9)) return Acad::eInvalidInput;
    param = acge::normalizeAngle(std::atan2(p.y - m_center.y, p.x - m_center.x));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getDistAtParam(double param, double& dist) const {
    if (param < 0 || param > k2Pi + 1e-12) return Acad::eInvalidInput;
    dist = param * m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getParamAtDist(double dist, double& param) const {
    if (dist < 0 || dist > circumference() + tolP()) return Acad::eInvalidInput;
    param = dist / m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getOffsetCurves(double d, AcDbVoidPtrArray& curves) const {
    // Positive d enlarges the circle; moving inwards by the radius or more would leave nothing.
    if (m_radius + d <= 0) return Acad::eInvalidOffset;
    auto* c = static_cast<AcDbCircle*>(clone());
    c->m_radius = m_radius + d;
    curves.push_back(c);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const {
    std::vector<double> ps;
    // Cuts are brought into one turn, so 450 degrees counts as 90, then sorted and near-duplicates
    // dropped.
    for (double p : params) ps.push_back(acge::normalizeAngle(p));
    std::sort(ps.begin(), ps.end());
    ps.erase(std::unique(ps.begin(), ps.end(), [](double a, double b) { return b - a < 1e-12; }), ps.end());
    if (ps.size() < 2) {
        if (ps.empty()) return Acad::eInvalidInput;
        ps.push_back(ps[0] + k2Pi);  // one cut opens the circle into a full arc
    }
    for (size_t i = 0; i < ps.size(); ++i) {
        // With two or more distinct cuts, an arc runs from one cut to the next, and the last wraps
        // to the first plus a full turn: 90 and 270 degrees give 90-270 and 270-450.
        double a = ps[i], b = i + 1 < ps.size() ? ps[i + 1] : ps[0] + k2Pi;
        if (ps.size() == 2 && i == 1 && b - a > k2Pi - 1e-12) break;
        auto* arc = new AcDbArc(m_center, m_radius, a, b);
        arc->setPropertiesFrom(this);
        curves.push_back(arc);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getArea(double& area) const {
    area = kPi * m_radius * m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Uneven scaling would make an ellipse, which a centre and one radius cannot hold;
    // getTransformedCopy can return one as a new entity.
    if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
    m_center.transformBy(m);
    m_radius *= m.scale();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& copy) const {
    if (m.isUniScaledOrtho()) return AcDbEntity::getTransformedCopy(m, copy);
    copy = arxEllipseCopy(*this, m_center, m_radius, 0, acge::k2Pi, m);
    return copy ? Acad::eOk : Acad::eCannotScaleNonUniformly;
}

// ---- arc ----

ACRX_DXF_DEFINE_MEMBERS(AcDbArc, AcDbCurve, "ARC", "")
ARX_ENT_SETTER(AcDbArc, setCenter, const AcGePoint3d&, m_center)

Acad::ErrorStatus AcDbArc::setRadius(double r) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!(r > 0)) return Acad::eInvalidInput;
    m_radius = r;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setStartAngle(double a) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_start = acge::normalizeAngle(a);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setEndAngle(double a) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_end = acge::normalizeAngle(a);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}

double AcDbArc::totalAngle() const {
    // From 270 to 90 degrees the difference is -180, which normalises to 180. Equal angles mean a
    // full circle, not an empty arc.
    double t = acge::normalizeAngle(m_end - m_start);
    return t == 0 ? k2Pi : t;
}

void AcDbArc::segments(std::vector<Seg>& out) const {
    out.push_back(Seg::arcOf(m_center.convert2d(), m_radius, m_start, totalAngle()));
}

Acad::ErrorStatus AcDbArc::getStartParam(double& p) const {
    p = m_start;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getEndParam(double& p) const {
    // This may pass a full turn: an arc from 270 to 90 degrees has parameters 270 to 450. Adding
    // the sweep instead of returning m_end keeps the end above the start.
    p = m_start + totalAngle();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getPointAtParam(double param, AcGePoint3d& p) const {
    // The range is not wrapped, so on an arc with parameters 270 to 450 degrees the angle 90 is
    // refused; getParamAtPoint gives 450 for that point.
    if (param < m_start - 1e-9 || param > m_start + totalAngle() + 1e-9) return Acad::eInvalidInput;
    p = m_center + AcGeVector3d(std::cos(param), std::sin(param), 0) * m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getParamAtPoint(const AcGePoint3d& p, double& param) const {
    if (std::fabs(p.distanceTo(m_center) - m_radius) > std::max(tolP(), 1e-9)) return Acad::eInvalidInput;
    // Measured from the start, so one comparison with the sweep decides, even for an arc that
    // crosses the zero direction. The length tolerance becomes an angle by dividing by the radius.
    double rel = acge::normalizeAngle(std::atan2(p.y - m_center.y, p.x - m_center.x) - m_start);
    double angTol = std::max(tolP(), 1e-9) / m_radius;
    if (rel > totalAngle() + angTol) {
        // A point a hair before the start normalises to almost a full turn; within the tolerance
        // it counts as the start.
        if (k2Pi - rel <= angTol) rel = 0;
        else return Acad::eInvalidInput;
    }
    param = m_start + std::min(rel, totalAngle());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getDistAtParam(double param, double& dist) const {
    if (param < m_start - 1e-9 || param > m_start + totalAngle() + 1e-9) return Acad::eInvalidInput;
    dist = (param - m_start) * m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getParamAtDist(double dist, double& param) const {
    if (dist < -tolP() || dist > totalAngle() * m_radius + tolP()) return Acad::eInvalidInput;
    param = m_start + dist / m_radius;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getOffsetCurves(double d, AcDbVoidPtrArray& curves) const {
    if (m_radius + d <= 0) return Acad::eInvalidOffset;
    auto* a = static_cast<AcDbArc*>(clone());
    a->m_radius = m_radius + d;
    curves.push_back(a);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const {
    double e = m_start + totalAngle();
    std::vector<double> ps{m_start};
    for (double p : params) {
        if (p < m_start - 1e-9 || p > e + 1e-9) return Acad::eInvalidInput;
        ps.push_back(std::clamp(p, m_start, e));
    }
    ps.push_back(e);
    std::sort(ps.begin(), ps.end());
    for (size_t i = 0; i + 1 < ps.size(); ++i) {
        if (ps[i + 1] - ps[i] <= 1e-12) continue;
        auto* a = static_cast<AcDbArc*>(clone());
        // The cuts may pass a full turn while the stored angles stay within one: an arc with
        // parameters 270 to 450 degrees, cut at 360, gives 270-0 and 0-90.
        a->m_start = acge::normalizeAngle(ps[i]);
        a->m_end = acge::normalizeAngle(ps[i + 1]);
        curves.push_back(a);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& copy) const {
    if (m.isUniScaledOrtho()) return AcDbEntity::getTransformedCopy(m, copy);
    // The upper angle is the start plus the sweep, since m_end may be the smaller number.
    copy = arxEllipseCopy(*this, m_center, m_radius, m_start, m_start + totalAngle(), m);
    return copy ? Acad::eOk : Acad::eCannotScaleNonUniformly;
}

Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
    // Both ends are worked out from the old angles before anything is stored. An arc from 0 to 90
    // degrees mirrored about the Y axis has its ends at 180 and 90; swapped, it runs from 90 to
    // 180, where unswapped it would sweep 270.
    double sa = angleOfTransformedX(m, m_start), ea = angleOfTransformedX(m, m_end);
    // A mirror turns the arc's direction round: the ends swap so it still runs counter-clockwise.
    if (keepsPlane(m) && det2(m) < 0) std::swap(sa, ea);
    m_center.transformBy(m);
    m_radius *= m.scale();
    m_start = sa;
    m_end = ea;
    return Acad::eOk;
}
