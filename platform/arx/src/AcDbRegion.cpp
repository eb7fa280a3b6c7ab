// Regions on Open CASCADE: planar faces built from loops of lines and arcs, booleans between
// them, and their area properties.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GCPnts_UniformAbscissa.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>

#include <cmath>

#include "arx/AcBr.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"

using acge::Seg;

struct AcDbRegion::Shape {
    TopoDS_Shape faces;  // a face or a compound of faces, normals along +Z, in the plane z = 0
};

ACRX_DXF_DEFINE_MEMBERS(AcDbRegion, AcDbEntity, "REGION", "")

namespace {

constexpr double kJoinTol = 1e-6;  // drawing units: curve ends closer than this meet

int faceCount(const TopoDS_Shape& s) {
    int n = 0;
    for (TopExp_Explorer e(s, TopAbs_FACE); e.More(); e.Next()) ++n;
    return n;
}

TopoDS_Edge edgeOf(const Seg& s) {
    gp_Pnt a(s.p0.x, s.p0.y, 0), b(s.p1.x, s.p1.y, 0);
    if (!s.arc) return BRepBuilderAPI_MakeEdge(a, b);
    gp_Circ circle(gp_Ax2(gp_Pnt(s.c.x, s.c.y, 0), gp::DZ()), s.r);
    double a0 = s.a0, a1 = s.a0 + s.sweep;
    if (std::fabs(std::fabs(s.sweep) - acge::k2Pi) < 1e-12) return BRepBuilderAPI_MakeEdge(circle);
    // OCC arcs run counter-clockwise; a clockwise arc is the same arc from its end.
    Handle(Geom_TrimmedCurve) arc = s.sweep >= 0 ? GC_MakeArcOfCircle(circle, a0, a1, true).Value()
                                                 : GC_MakeArcOfCircle(circle, a1, a0, true).Value();
    TopoDS_Edge e = BRepBuilderAPI_MakeEdge(arc);
    if (s.sweep < 0) e.Reverse();
    return e;
}

// A face from one closed chain of segments, turned so that its normal is +Z; null when the
// chain does not bound a valid face (it crosses itself).
TopoDS_Face faceOf(const std::vector<Seg>& chain) {
    BRepBuilderAPI_MakeWire wire;
    for (const auto& s : chain) {
        if (s.length() <= kJoinTol && !s.arc) continue;
        wire.Add(edgeOf(s));
        if (!wire.IsDone()) return {};
    }
    if (!wire.IsDone() || !wire.Wire().Closed()) return {};
    BRepBuilderAPI_MakeFace mf(wire.Wire(), true);
    if (!mf.IsDone()) return {};
    TopoDS_Face f = mf.Face();
    BRepAdaptor_Surface surface(f);
    if (surface.GetType() != GeomAbs_Plane) return {};
    gp_Dir n = surface.Plane().Axis().Direction();
    if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
    if (n.Z() < 0) f.Reverse();
    if (!BRepCheck_Analyzer(f).IsValid()) return {};
    return f;
}

// The 2-D segments of every boundary edge.
void edgeSegments(const TopoDS_Shape& shape, std::vector<Seg>& out) {
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        BRepAdaptor_Curve c(edge);
        double t0 = c.FirstParameter(), t1 = c.LastParameter();
        bool reversed = edge.Orientation() == TopAbs_REVERSED;
        if (c.GetType() == GeomAbs_Line) {
            gp_Pnt a = c.Value(t0), b = c.Value(t1);
            if (reversed) std::swap(a, b);
            out.push_back(Seg::line({a.X(), a.Y()}, {b.X(), b.Y()}));
        } else if (c.GetType() == GeomAbs_Circle) {
            gp_Circ circ = c.Circle();
            double sign = circ.Axis().Direction().Z() >= 0 ? 1 : -1;
            gp_Vec xd(circ.XAxis().Direction());
            double start = std::atan2(xd.Y(), xd.X()) + sign * t0, sweep = sign * (t1 - t0);
            Seg s = Seg::arcOf({circ.Location().X(), circ.Location().Y()}, circ.Radius(), start, sweep);
            if (reversed) s = Seg::arcOf(s.c, s.r, start + sweep, -sweep);
            out.push_back(s);
        } else {
            GCPnts_UniformAbscissa points(c, 64, t0, t1);
            if (!points.IsDone()) continue;
            std::vector<AcGePoint2d> pts;
            for (int i = 1; i <= points.NbPoints(); ++i) {
                gp_Pnt p = c.Value(points.Parameter(i));
                pts.push_back({p.X(), p.Y()});
            }
            if (reversed) std::reverse(pts.begin(), pts.end());
            for (size_t i = 0; i + 1 < pts.size(); ++i) out.push_back(Seg::line(pts[i], pts[i + 1]));
        }
    }
}

struct Chain {
    std::vector<Seg> segs;
    AcGePoint2d start() const { return segs.front().p0; }
    AcGePoint2d end() const { return segs.back().p1; }
    void reverse() {
        std::reverse(segs.begin(), segs.end());
        for (auto& s : segs) s = s.arc ? Seg::arcOf(s.c, s.r, s.a0 + s.sweep, -s.sweep) : Seg::line(s.p1, s.p0);
    }
};

// Signed area of a closed chain (positive counter-clockwise), arcs followed closely.
double signedArea(const std::vector<Seg>& chain) {
    double a = 0;
    for (const auto& s : chain) {
        int n = s.arc ? 64 : 1;
        AcGePoint2d p = s.p0;
        for (int i = 1; i <= n; ++i) {
            AcGePoint2d q = s.pointAt(double(i) / n);
            a += p.x * q.y - q.x * p.y;
            p = q;
        }
    }
    return a / 2;
}

// The bounded faces of the graph the open chains make, each as a counter-clockwise chain.
// Ends closer than the join tolerance are one node; chains hanging free (a node they alone
// reach) are pruned first. Faces are traced by turning, at every node, to the next edge
// clockwise from the one arrived by, which keeps the face on the left: bounded faces come out
// counter-clockwise, the outer one of each connected part clockwise and is dropped.
std::vector<Chain> boundedFaces(const std::vector<Chain>& edges) {
    std::vector<AcGePoint2d> nodes;
    auto nodeOf = [&](const AcGePoint2d& p) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].distanceTo(p) <= kJoinTol) return (int)i;
        nodes.push_back(p);
        return (int)nodes.size() - 1;
    };
    struct Edge {
        int from, to;
        bool alive = true;
    };
    std::vector<Edge> es;
    for (const auto& c : edges) es.push_back({nodeOf(c.start()), nodeOf(c.end())});
    // Prune chains with a free end until none is left.
    for (bool pruned = true; pruned;) {
        pruned = false;
        std::vector<int> degree(nodes.size(), 0);
        for (const auto& e : es)
            if (e.alive) ++degree[e.from], ++degree[e.to];
        for (auto& e : es)
            if (e.alive && (degree[e.from] < 2 || degree[e.to] < 2)) e.alive = false, pruned = true;
    }
    // Half-edge 2k runs along edge k, 2k + 1 against it.
    auto head = [&](int h) { return h % 2 ? es[h / 2].from : es[h / 2].to; };
    auto leaving = [&](int h) {
        const Chain& c = edges[h / 2];
        AcGeVector2d t = h % 2 ? -c.segs.back().tangentAt(1) : c.segs.front().tangentAt(0);
        return std::atan2(t.y, t.x);
    };
    std::vector<std::vector<int>> around(nodes.size());
    for (size_t k = 0; k < es.size(); ++k)
        if (es[k].alive) {
            around[es[k].from].push_back(2 * (int)k);
            around[es[k].to].push_back(2 * (int)k + 1);
        }
    for (auto& list : around)
        std::sort(list.begin(), list.end(), [&](int a, int b) { return leaving(a) < leaving(b); });
    auto next = [&](int h) {
        const auto& list = around[head(h)];
        int twin = h ^ 1;
        size_t i = std::find(list.begin(), list.end(), twin) - list.begin();
        return list[(i + list.size() - 1) % list.size()];
    };
    std::vector<Chain> faces;
    std::vector<bool> seen(2 * es.size(), false);
    for (int h0 = 0; h0 < (int)seen.size(); ++h0) {
        if (!es[h0 / 2].alive || seen[h0]) continue;
        Chain face;
        int h = h0;
        for (size_t guard = 0; !seen[h] && guard <= seen.size(); ++guard) {
            seen[h] = true;
            Chain piece = edges[h / 2];
            if (h % 2) piece.reverse();
            face.segs.insert(face.segs.end(), piece.segs.begin(), piece.segs.end());
            h = next(h);
        }
        if (h == h0 && signedArea(face.segs) > kJoinTol * kJoinTol) faces.push_back(std::move(face));
    }
    return faces;
}

}  // namespace

AcDbRegion::AcDbRegion() : m_shape(std::make_shared<Shape>()) {}

bool AcDbRegion::isNull() const { return !m_shape || m_shape->faces.IsNull() || faceCount(m_shape->faces) == 0; }

Acad::ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curves, AcDbVoidPtrArray& regions) {
    std::vector<Chain> open, closed;
    double z = 0;
    bool haveZ = false;
    for (void* p : curves) {
        auto* c = AcDbCurve::cast(static_cast<AcRxObject*>(p));
        if (!c) return Acad::eNotThatKindOfClass;
        Chain ch;
        c->segments(ch.segs);
        if (ch.segs.empty()) continue;
        AcGePoint3d s;
        if (!haveZ && c->getStartPoint(s) == Acad::eOk) z = s.z, haveZ = true;
        (ch.start().distanceTo(ch.end()) <= kJoinTol ? closed : open).push_back(std::move(ch));
    }
    // Open curves meeting at their ends make a planar graph; every bounded face of it is a loop.
    for (auto& loop : boundedFaces(open)) closed.push_back(std::move(loop));
    std::vector<AcDbRegion*> made;
    for (auto& loop : closed) {
        // The last end meets the first start exactly, so that the wire closes.
        Seg& last = loop.segs.back();
        if (!last.arc) last.p1 = loop.start();
        TopoDS_Face f;
        try {
            f = faceOf(loop.segs);
        } catch (const Standard_Failure&) {
        }
        if (f.IsNull()) {
            for (auto* r : made) delete r;
            return Acad::eInvalidInput;
        }
        auto* r = new AcDbRegion;
        r->m_shape = std::make_shared<Shape>(Shape{f});
        r->m_z = z;
        made.push_back(r);
    }
    for (auto* r : made) regions.push_back(r);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::getArea(double& area) const {
    if (isNull()) return Acad::eDegenerateGeometry;
    GProp_GProps g;
    BRepGProp::SurfaceProperties(m_shape->faces, g);
    area = g.Mass();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::getPerimeter(double& perimeter) const {
    if (isNull()) return Acad::eDegenerateGeometry;
    GProp_GProps g;
    BRepGProp::LinearProperties(m_shape->faces, g);
    perimeter = g.Mass();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::getAreaProp(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                          const AcGeVector3d& yAxis, double& perimeter, double& area,
                                          AcGePoint2d& centroid, double momInertia[2], double& prodInertia,
                                          double prinMoments[2], AcGeVector2d prinAxes[2], double radiiGyration[2],
                                          AcGePoint2d& extentsLow, AcGePoint2d& extentsHigh) const {
    if (isNull()) return Acad::eDegenerateGeometry;
    AcGeVector3d u = xAxis, v = yAxis;
    if (u.length() < 1e-12 || v.length() < 1e-12) return Acad::eInvalidInput;
    u = u.normal();
    v = v.normal();
    // The axes must lie in the region's plane and be at right angles.
    if (std::fabs(u.z) > 1e-9 || std::fabs(v.z) > 1e-9 || std::fabs(u.dotProduct(v)) > 1e-9 ||
        std::fabs(origin.z - m_z) > 1e-6 * (1 + std::fabs(m_z)))
        return Acad::eInvalidInput;
    GProp_GProps g;
    BRepGProp::SurfaceProperties(m_shape->faces, g);
    area = g.Mass();
    if (!(area > 0)) return Acad::eDegenerateGeometry;
    GProp_GProps l;
    BRepGProp::LinearProperties(m_shape->faces, l);
    perimeter = l.Mass();
    gp_Pnt gc = g.CentreOfMass();
    // Second moments about the centroid: S = ∫ r rᵀ = ½ tr(I) E − I from the inertia tensor I.
    gp_Mat I = g.MatrixOfInertia();
    double half = (I(1, 1) + I(2, 2) + I(3, 3)) / 2;
    double sxx = half - I(1, 1), syy = half - I(2, 2), sxy = -I(1, 2);
    auto second = [&](const AcGeVector3d& a, const AcGeVector3d& b) {
        return a.x * b.x * sxx + a.y * b.y * syy + (a.x * b.y + a.y * b.x) * sxy;
    };
    AcGeVector3d d(gc.X() - origin.x, gc.Y() - origin.y, 0);
    double cu = d.dotProduct(u), cv = d.dotProduct(v);
    centroid = {cu, cv};
    double suu = second(u, u), svv = second(v, v), suv = second(u, v);  // centroidal
    momInertia[0] = svv + area * cv * cv;  // about the axis along X through the origin
    momInertia[1] = suu + area * cu * cu;
    prodInertia = suv + area * cu * cv;
    radiiGyration[0] = std::sqrt(momInertia[0] / area);
    radiiGyration[1] = std::sqrt(momInertia[1] / area);
    // Principal moments: the extremes over directions d of ∫ (r · d⊥)², eigenvalues of
    // [[svv, suv], [suv, suu]] with d as eigenvector.
    double mean = (svv + suu) / 2, diff = (svv - suu) / 2, rad = std::sqrt(diff * diff + suv * suv);
    prinMoments[0] = mean - rad;
    prinMoments[1] = mean + rad;
    // The moment about direction d = (cos t, sin t) is svv cos² t + suu sin² t − 2 suv sin t cos t;
    // its extremes lie a quarter turn apart.
    double theta = 0.5 * std::atan2(-2 * suv, svv - suu);
    AcGeVector2d a(std::cos(theta), std::sin(theta)), b(-std::sin(theta), std::cos(theta));
    auto momentAbout = [&](const AcGeVector2d& d) { return svv * d.x * d.x + suu * d.y * d.y - 2 * suv * d.x * d.y; };
    if (momentAbout(a) > momentAbout(b)) std::swap(a, b);
    prinAxes[0] = a;  // the axis of the smaller moment
    prinAxes[1] = b;
    // Extents in the given axes.
    std::vector<Seg> segs;
    segments(segs);
    double lu = 1e300, lv = 1e300, hu = -1e300, hv = -1e300;
    for (const auto& s : segs) {
        // Sampled along arcs: the axes may be turned against the drawing's.
        int n = s.arc ? 64 : 1;
        for (int i = 0; i <= n; ++i) {
            AcGePoint2d p = s.pointAt(double(i) / n);
            AcGeVector3d w(p.x - origin.x, p.y - origin.y, 0);
            lu = std::min(lu, w.dotProduct(u)), hu = std::max(hu, w.dotProduct(u));
            lv = std::min(lv, w.dotProduct(v)), hv = std::max(hv, w.dotProduct(v));
        }
    }
    extentsLow = {lu, lv};
    extentsHigh = {hu, hv};
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::booleanOper(AcDb::BoolOperType op, AcDbRegion* other) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!other || other == this) return Acad::eInvalidInput;
    if (std::fabs(other->m_z - m_z) > 1e-6 * (1 + std::fabs(m_z))) return Acad::eNotCoplanar;
    TopoDS_Shape a = isNull() ? TopoDS_Shape() : m_shape->faces, b = other->isNull() ? TopoDS_Shape() : other->m_shape->faces;
    TopoDS_Shape result;
    try {
        if (a.IsNull() || b.IsNull()) {
            // With an empty side: a union keeps the other, an intersection is empty, a
            // subtraction keeps this one.
            result = op == AcDb::kBoolUnite ? (a.IsNull() ? b : a) : op == AcDb::kBoolSubtract ? a : TopoDS_Shape();
        } else {
            BRepAlgoAPI_BooleanOperation* algo = nullptr;
            BRepAlgoAPI_Fuse fuse;
            BRepAlgoAPI_Common common;
            BRepAlgoAPI_Cut cut;
            algo = op == AcDb::kBoolUnite ? static_cast<BRepAlgoAPI_BooleanOperation*>(&fuse)
                   : op == AcDb::kBoolIntersect ? static_cast<BRepAlgoAPI_BooleanOperation*>(&common)
                                                : static_cast<BRepAlgoAPI_BooleanOperation*>(&cut);
            TopTools_ListOfShape args, tools;
            args.Append(a);
            tools.Append(b);
            algo->SetArguments(args);
            algo->SetTools(tools);
            algo->Build();
            if (!algo->IsDone() || algo->HasErrors()) return Acad::eGeneralModelingFailure;
            result = algo->Shape();
            if (faceCount(result) > 1) {
                // Faces that share an edge become one, so the boundary shows no seams.
                ShapeUpgrade_UnifySameDomain unify(result, true, true, true);
                unify.Build();
                result = unify.Shape();
            }
        }
    } catch (const Standard_Failure&) {
        return Acad::eGeneralModelingFailure;
    }
    auto s = std::make_shared<Shape>();
    s->faces = result;
    m_shape = s;
    other->m_shape = std::make_shared<Shape>();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Only transforms that keep the plane parallel to XY: the host's regions stay there.
    if (std::fabs(m(2, 0)) > 1e-12 || std::fabs(m(2, 1)) > 1e-12 || std::fabs(m(0, 2)) > 1e-12 ||
        std::fabs(m(1, 2)) > 1e-12)
        return Acad::eCannotScaleNonUniformly;
    if (isNull()) {
        m_z = m(2, 2) * m_z + m(2, 3);
        return Acad::eOk;
    }
    gp_Trsf t;
    double det = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    double scale = std::sqrt(std::fabs(det));
    // A similarity only: both columns as long as each other and at right angles.
    double c0 = std::hypot(m(0, 0), m(1, 0)), c1 = std::hypot(m(0, 1), m(1, 1));
    if (scale < 1e-12 || std::fabs(c0 - c1) > 1e-9 * c0 || std::fabs(m(0, 0) * m(0, 1) + m(1, 0) * m(1, 1)) > 1e-9 * c0 * c1)
        return Acad::eCannotScaleNonUniformly;
    try {
        // The planar part as OCC's similarity: rotation, scale, mirror and translation.
        t.SetValues(m(0, 0), m(0, 1), 0, m(0, 3), m(1, 0), m(1, 1), 0, m(1, 3), 0, 0, det < 0 ? -scale : scale, 0);
        BRepBuilderAPI_Transform tr(m_shape->faces, t, true);
        auto s = std::make_shared<Shape>();
        s->faces = tr.Shape();
        if (det < 0) s->faces.Reverse();  // a mirror turns the faces over; turn them back
        m_shape = s;
    } catch (const Standard_Failure&) {
        return Acad::eCannotScaleNonUniformly;
    }
    m_z = m(2, 2) * m_z + m(2, 3);
    return Acad::eOk;
}

void AcDbRegion::segments(std::vector<Seg>& out) const {
    if (!isNull()) edgeSegments(m_shape->faces, out);
}

std::vector<AcGePoint3dArray> AcDbRegion::loops() const {
    std::vector<AcGePoint3dArray> out;
    if (isNull()) return out;
    try {
        for (TopExp_Explorer f(m_shape->faces, TopAbs_FACE); f.More(); f.Next())
            for (TopExp_Explorer w(f.Current(), TopAbs_WIRE); w.More(); w.Next()) {
                // The wire explorer gives the edges in their order along the loop.
                std::vector<Seg> segs;
                for (BRepTools_WireExplorer e(TopoDS::Wire(w.Current()), TopoDS::Face(f.Current())); e.More(); e.Next()) {
                    TopoDS_Edge edge = e.Current();
                    edge.Orientation(e.Orientation());
                    edgeSegments(edge, segs);
                }
                AcGePoint3dArray pts;
                for (const auto& s : segs) {
                    int n = s.arc ? std::max(2, (int)std::ceil(std::fabs(s.sweep) / (acge::kPi / 72))) : 1;
                    if (pts.empty()) pts.push_back({s.p0.x, s.p0.y, m_z});
                    for (int i = 1; i <= n; ++i) {
                        AcGePoint2d p = s.pointAt(double(i) / n);
                        pts.push_back({p.x, p.y, m_z});
                    }
                }
                if (pts.size() > 2) out.push_back(std::move(pts));
            }
    } catch (const Standard_Failure&) {
    }
    return out;
}

void AcDbRegion::draw(AcGiPrimitives& gi) const {
    gi.faces(loops(), effectiveColorIndex());
    AcDbEntity::draw(gi);
}

Acad::ErrorStatus AcDbRegion::explode(AcDbVoidPtrArray& entities) const {
    if (isNull()) return Acad::eNotApplicable;
    std::vector<Seg> segs;
    segments(segs);
    for (const auto& s : segs) {
        AcDbEntity* e;
        if (!s.arc) {
            e = new AcDbLine({s.p0.x, s.p0.y, m_z}, {s.p1.x, s.p1.y, m_z});
        } else if (std::fabs(std::fabs(s.sweep) - acge::k2Pi) < 1e-12) {
            e = new AcDbCircle({s.c.x, s.c.y, m_z}, AcGeVector3d::kZAxis, s.r);
        } else {
            double a0 = s.sweep >= 0 ? s.a0 : s.a0 + s.sweep;
            e = new AcDbArc({s.c.x, s.c.y, m_z}, s.r, acge::normalizeAngle(a0), acge::normalizeAngle(a0 + std::fabs(s.sweep)));
        }
        e->setPropertiesFrom(this);
        entities.push_back(e);
    }
    return Acad::eOk;
}

// ---- boundary representations ----

AcBr::ErrorStatus AcBrBrep::set(const AcDbEntity& entity) {
    auto* r = AcDbRegion::cast(&entity);
    if (!r) return AcBr::eUnsuitableGeometry;
    if (r->isNull()) return AcBr::eUninitialisedObject;
    m_shape = r->m_shape;
    return AcBr::eOk;
}

AcBr::ErrorStatus AcBrBrep::getPointContainment(const AcGePoint3d& point, AcGe::PointContainment& containment,
                                                AcBrEntity*& container) const {
    container = nullptr;
    if (!m_shape) return AcBr::eUninitialisedObject;
    double tol = AcGeContext::gTol.equalPoint();
    containment = AcGe::kOutside;
    try {
        for (TopExp_Explorer e(m_shape->faces, TopAbs_FACE); e.More(); e.Next()) {
            BRepClass_FaceClassifier c(TopoDS::Face(e.Current()), gp_Pnt(point.x, point.y, 0), tol);
            if (c.State() == TopAbs_IN) {
                containment = AcGe::kInside;
                return AcBr::eOk;
            }
            if (c.State() == TopAbs_ON) containment = AcGe::kOnBoundary;
        }
    } catch (const Standard_Failure&) {
        return AcBr::eUnsuitableGeometry;
    }
    return AcBr::eOk;
}
