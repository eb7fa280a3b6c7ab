// The older polylines, multilines and shapes.
#include <cmath>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"

using acge::Seg;

// Both polyline classes carry the DXF name POLYLINE, so that name alone does not tell which of the
// two an object is.
ACRX_DXF_DEFINE_MEMBERS(AcDb2dPolyline, AcDbCurve, "POLYLINE", "")
ACRX_DXF_DEFINE_MEMBERS(AcDb3dPolyline, AcDbCurve, "POLYLINE", "")
ACRX_DXF_DEFINE_MEMBERS(AcDbMline, AcDbEntity, "MLINE", "")
ACRX_DXF_DEFINE_MEMBERS(AcDbShape, AcDbEntity, "SHAPE", "")

// ---- 2-D polylines: the geometry of the light-weight polyline of the same vertices ----

namespace {

// Builds a temporary AcDbPolyline so that transformBy, explode and segments can use its bulge
// geometry instead of repeating it. The two lists must be equally long, because the loop indexes
// bulges by the size of pts.
AcDbPolyline lightweight(const std::vector<AcGePoint2d>& pts, const std::vector<double>& bulges, double z, bool closed) {
    AcDbPolyline pl;
    for (size_t i = 0; i < pts.size(); ++i) pl.addVertexAt((unsigned)i, pts[i], bulges[i]);
    pl.setClosed(closed);
    pl.setElevation(z);
    return pl;
}

}  // namespace

AcDb2dPolyline::AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation, bool closed,
                               const std::vector<double>* bulges)
    : m_type(type), m_elevation(elevation), m_closed(closed) {
    // m_pts and m_bulges grow in step. A missing bulge list, or one shorter than the vertices, is
    // filled up with 0, a straight segment: four vertices with bulges {1, 0.5} store {1, 0.5, 0,
    // 0}. The z of each vertex is dropped, since the one elevation serves them all.
    for (size_t i = 0; i < vertices.size(); ++i) {
        m_pts.push_back(vertices[i].convert2d());
        m_bulges.push_back(bulges && i < bulges->size() ? (*bulges)[i] : 0);
    }
}

ARX_ENT_SETTER(AcDb2dPolyline, setPolyType, AcDb::Poly2dType, m_type)
ARX_ENT_SETTER(AcDb2dPolyline, setElevation, double, m_elevation)

AcGePoint3d AcDb2dPolyline::vertexAt(int i) const {
    // An index out of range gives a default point rather than an error, so a caller who must tell
    // the two apart has to compare with numVerts() first.
    return i >= 0 && i < numVerts() ? AcGePoint3d(m_pts[i].x, m_pts[i].y, m_elevation) : AcGePoint3d();
}

double AcDb2dPolyline::bulgeAt(int i) const { return i >= 0 && i < numVerts() ? m_bulges[i] : 0; }

Acad::ErrorStatus AcDb2dPolyline::appendVertex(const AcGePoint3d& p, double bulge) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Both lists must get their entry here, or lightweight() would read past the end of m_bulges.
    // The z of p is ignored in favour of m_elevation.
    m_pts.push_back(p.convert2d());
    m_bulges.push_back(bulge);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::makeClosed() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_closed = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::makeOpen() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_closed = false;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // The transform runs on a copy, so when it is refused this polyline keeps its old vertices,
    // bulges and elevation.
    AcDbPolyline pl = lightweight(m_pts, m_bulges, m_elevation, m_closed);
    Acad::ErrorStatus es = pl.transformBy(m);
    if (es != Acad::eOk) return es;
    // Bulges are read back along with the points because a bulge holds the sense of its arc in its
    // sign, and a mirroring reverses that sense.
    for (int i = 0; i < numVerts(); ++i) {
        pl.getPointAt(i, m_pts[i]);
        pl.getBulgeAt(i, m_bulges[i]);
    }
    m_elevation = pl.elevation();
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::explode(AcDbVoidPtrArray& entities) const {
    Acad::ErrorStatus es = lightweight(m_pts, m_bulges, m_elevation, m_closed).explode(entities);
    // The pieces come from a temporary that knows nothing of this entity's properties, so they are
    // put on afterwards.
    for (void* p : entities) static_cast<AcDbEntity*>(p)->setPropertiesFrom(this);
    return es;
}

void AcDb2dPolyline::segments(std::vector<Seg>& out) const {
    lightweight(m_pts, m_bulges, m_elevation, m_closed).segments(out);
}

// ---- 3-D polylines ----

AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices, bool closed)
    : m_type(type), m_pts(vertices), m_closed(closed) {}

ARX_ENT_SETTER(AcDb3dPolyline, setPolyType, AcDb::Poly3dType, m_type)

Acad::ErrorStatus AcDb3dPolyline::appendVertex(const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_pts.push_back(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::setVertexAt(int i, const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (i < 0 || i >= numVerts()) return Acad::eInvalidIndex;
    m_pts[i] = p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_closed = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_closed = false;
    return Acad::eOk;
}

// Parameter i + t lies between vertex i and the next, in space.
Acad::ErrorStatus AcDb3dPolyline::getPointAtParam(double param, AcGePoint3d& p) const {
    // An open polyline has one segment fewer than vertices; a closed one has as many, the last
    // running back to vertex 0. With four vertices the parameter thus ends at 3 or at 4.
    int n = numVerts(), segs = m_closed ? n : n - 1;
    if (n == 0 || param < -1e-12 || param > segs + 1e-12) return Acad::eInvalidInput;
    // The end parameter would floor to a segment past the last, so it is held at the last one and
    // t becomes 1: closed with four vertices, 4.0 gives i = 3, t = 1 and so vertex 0. The inner
    // max keeps i at 0 for a single open vertex, where segs is 0.
    int i = std::min((int)std::floor(param), std::max(segs - 1, 0));
    double t = param - i;
    const AcGePoint3d& a = m_pts[i];
    const AcGePoint3d& b = m_pts[(i + 1) % n];
    p = a + (b - a) * t;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getGeomExtents(AcDbExtents& ext) const {
    // Without vertices there is no box and ext is left untouched. Otherwise the vertices alone
    // bound the entity, since its segments are straight.
    if (m_pts.empty()) return Acad::eInvalidExtents;
    ext = AcDbExtents();
    for (const auto& p : m_pts) ext.addPoint(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    for (auto& p : m_pts) p.transformBy(m);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::explode(AcDbVoidPtrArray& entities) const {
    // An empty open polyline gives segs = -1, so the loop does not run and the call still succeeds
    // with nothing added.
    int n = numVerts(), segs = m_closed ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
        auto* l = new AcDbLine(m_pts[i], m_pts[(i + 1) % n]);
        l->setPropertiesFrom(this);
        entities.push_back(l);
    }
    return Acad::eOk;
}

void AcDb3dPolyline::segments(std::vector<Seg>& out) const {
    int n = numVerts(), segs = m_closed ? n : n - 1;
    // This is the plan view: z is dropped, so a segment running straight up has both ends at one
    // point.
    for (int i = 0; i < segs; ++i) out.push_back(Seg::line(m_pts[i].convert2d(), m_pts[(i + 1) % n].convert2d()));
}

void AcDb3dPolyline::draw(AcGiPrimitives& gi) const {
    AcGePoint3dArray pts(m_pts);
    // The closing edge is drawn by repeating the first point at the end of the copy; m_pts itself
    // holds that point once.
    if (m_closed && !pts.empty()) pts.push_back(pts.front());
    if (pts.size() > 1) gi.polyline(pts, effectiveColorIndex());
}

// ---- multilines ----

Acad::ErrorStatus AcDbMline::appendSeg(const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_pts.push_back(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::removeLastSeg(AcGePoint3d& last) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (m_pts.empty()) return Acad::eInvalidIndex;
    last = m_pts.back();
    m_pts.pop_back();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::moveVertexAt(int i, const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (i < 0 || i >= numVertices()) return Acad::eInvalidIndex;
    m_pts[i] = p;
    return Acad::eOk;
}

ARX_ENT_SETTER(AcDbMline, setClosedMline, bool, m_closed)
ARX_ENT_SETTER(AcDbMline, setJustification, MlineJustification, m_just)

Acad::ErrorStatus AcDbMline::setScale(double s) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Zero would lay both elements on one line. A negative scale is accepted and swaps the sides
    // on which they lie.
    if (s == 0 || !std::isfinite(s)) return Acad::eInvalidInput;
    m_scale = s;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // One scale factor serves the whole multiline, so a matrix that stretches the axes differently
    // cannot be stored. The test stands before the first vertex moves, so a refusal changes
    // nothing.
    if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
    for (auto& p : m_pts) p.transformBy(m);
    m_scale *= m.scale();
    return Acad::eOk;
}

// The standard style's two elements lie at +0.5 and −0.5 times the scale from the centre
// line; the justification puts the top one, the middle or the bottom one on the vertices.
void AcDbMline::segments(std::vector<Seg>& out) const {
    if (m_pts.size() < 2) return;
    std::vector<Seg> chain;
    int n = numVertices(), segs = m_closed ? n : n - 1;
    for (int i = 0; i < segs; ++i) chain.push_back(Seg::line(m_pts[i].convert2d(), m_pts[(i + 1) % n].convert2d()));
    // Traced for a scale of 20, the distances d below come to 0 and 20 for kTop, -20 and 0 for
    // kBottom, and -10 and 10 otherwise.
    double shift = m_just == kTop ? -0.5 : m_just == kBottom ? 0.5 : 0;
    for (double element : {0.5, -0.5}) {
        // Offsets run to the right for positive distances; the elements' offsets are to the left.
        double d = -(element + shift) * m_scale;
        std::vector<Seg> line;
        // An element lying on the vertices takes the chain as it is. When the offset fails, just
        // that element is left out and the loop goes on.
        if (std::fabs(d) < 1e-12) line = chain;
        else if (!acge::offsetChain(chain, m_closed, d, line)) continue;
        out.insert(out.end(), line.begin(), line.end());
    }
}

Acad::ErrorStatus AcDbMline::explode(AcDbVoidPtrArray& entities) const {
    std::vector<Seg> segs;
    segments(segs);
    // segments() works in plan, so the height is gone by now and every line gets the z of the
    // first vertex.
    double z = m_pts.empty() ? 0 : m_pts[0].z;
    for (const auto& s : segs) {
        auto* l = new AcDbLine({s.p0.x, s.p0.y, z}, {s.p1.x, s.p1.y, z});
        l->setPropertiesFrom(this);
        entities.push_back(l);
    }
    return Acad::eOk;
}

// ---- shapes ----

AcDbShape::AcDbShape(const AcGePoint3d& position, double size, const ACHAR* name, double rotation, double widthFactor)
    : m_pos(position), m_size(size), m_rotation(rotation), m_width(widthFactor), m_name(name ? name : "") {}

ARX_ENT_SETTER(AcDbShape, setPosition, const AcGePoint3d&, m_pos)
ARX_ENT_SETTER(AcDbShape, setRotation, double, m_rotation)
ARX_ENT_SETTER(AcDbShape, setOblique, double, m_oblique)

Acad::ErrorStatus AcDbShape::setSize(double s) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Written as !(s > 0) so that NaN is refused too; a test for s <= 0 would let it through.
    if (!(s > 0)) return Acad::eInvalidInput;
    m_size = s;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbShape::setWidthFactor(double w) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!(w > 0)) return Acad::eInvalidInput;
    m_width = w;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbShape::setName(const ACHAR* n) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_name = n ? n : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbShape::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!m.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
    // The rotation is carried through the matrix as a direction and measured again with atan2:
    // angle 0 under a quarter turn goes from (1, 0) to (0, 1) and comes back as pi/2.
    AcGeVector3d x(std::cos(m_rotation), std::sin(m_rotation), 0);
    x.transformBy(m);
    m_pos.transformBy(m);
    m_rotation = acge::normalizeAngle(std::atan2(x.y, x.x));
    m_size *= m.scale();
    return Acad::eOk;
}

// The glyph needs the shape font; the entity is known by its insertion point.
Acad::ErrorStatus AcDbShape::getGeomExtents(AcDbExtents& ext) const {
    ext = AcDbExtents(m_pos, m_pos);
    return Acad::eOk;
}

// Two equal points make a run of no length, which marks the insertion point.
void AcDbShape::draw(AcGiPrimitives& gi) const { gi.polyline({m_pos, m_pos}, effectiveColorIndex()); }
