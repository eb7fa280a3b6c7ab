#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcGiTraits.h"
#include "arx/AcTextMetrics.h"

using acge::k2Pi;
using acge::kPi;
using acge::Seg;

double arxtext::advance(const std::string& s) {
    double w = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        w += len >= 3 ? kWideAdvance : kNarrowAdvance;
        i += len;
    }
    return w;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* o, bool) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!o) return Acad::eNullEntityPointer;
    m_layer = o->m_layer;
    m_color = o->m_color;
    m_linetype = o->m_linetype;
    m_ltScale = o->m_ltScale;
    m_lineWeight = o->m_lineWeight;
    m_visibility = o->m_visibility;
    return Acad::eOk;
}

static double det2(const AcGeMatrix3d& m) { return m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0); }
static bool mirrors(const AcGeMatrix3d& m) { return det2(m) < 0; }

// ---- light-weight polyline ----

ACRX_DXF_DEFINE_MEMBERS(AcDbPolyline, AcDbCurve, "LWPOLYLINE", "")

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& p, double bulge, double w0, double w1) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (index > m_v.size()) index = (unsigned int)m_v.size();
    m_v.insert(m_v.begin() + index, Vertex{p, bulge, w0, w1});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (index >= m_v.size()) return Acad::eInvalidIndex;
    m_v.erase(m_v.begin() + index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int i, AcGePoint2d& p) const {
    if (i >= m_v.size()) return Acad::eInvalidIndex;
    p = m_v[i].p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int i, AcGePoint3d& p) const {
    if (i >= m_v.size()) return Acad::eInvalidIndex;
    p = AcGePoint3d(m_v[i].p.x, m_v[i].p.y, m_elevation);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int i, const AcGePoint2d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (i >= m_v.size()) return Acad::eInvalidIndex;
    m_v[i].p = p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int i, double& b) const {
    if (i >= m_v.size()) return Acad::eInvalidIndex;
    b = m_v[i].bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int i, double b) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (i >= m_v.size()) return Acad::eInvalidIndex;
    m_v[i].bulge = b;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int i, double& w0, double& w1) const {
    if (i >= m_v.size()) return Acad::eInvalidIndex;
    w0 = m_v[i].w0;
    w1 = m_v[i].w1;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int i, double w0, double w1) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (i >= m_v.size()) return Acad::eInvalidIndex;
    if (w0 < 0 || w1 < 0) return Acad::eInvalidInput;
    m_v[i].w0 = w0;
    m_v[i].w1 = w1;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setConstantWidth(double w) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (w < 0) return Acad::eInvalidInput;
    m_constantWidth = w;
    for (auto& v : m_v) v.w0 = v.w1 = w;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& w) const {
    for (const auto& v : m_v)
        if (v.w0 != v.w1 || v.w0 != m_v.front().w0) return Acad::eNotApplicable;
    w = m_v.empty() ? m_constantWidth : m_v.front().w0;
    return Acad::eOk;
}

unsigned int AcDbPolyline::numSegs() const {
    if (m_v.size() < 2) return 0;
    return (unsigned int)(m_closed ? m_v.size() : m_v.size() - 1);
}

Seg AcDbPolyline::seg(unsigned int i) const {
    const Vertex& a = m_v[i];
    const Vertex& b = m_v[(i + 1) % m_v.size()];
    return Seg::fromBulge(a.p, b.p, a.bulge);
}

AcDb::SegType AcDbPolyline::segType(unsigned int i) const {
    if (m_v.empty()) return AcDb::kEmpty;
    if (m_v.size() == 1) return AcDb::kPoint;
    if (i >= numSegs()) return AcDb::kEmpty;
    if (m_v[i].p.isEqualTo(m_v[(i + 1) % m_v.size()].p)) return AcDb::kCoincident;
    return std::fabs(m_v[i].bulge) > 1e-12 ? AcDb::kArc : AcDb::kLine;
}

Acad::ErrorStatus AcDbPolyline::getLineSegAt(unsigned int i, AcGePoint3d& s, AcGePoint3d& e) const {
    if (segType(i) != AcDb::kLine) return Acad::eInvalidIndex;
    getPointAt(i, s);
    getPointAt((i + 1) % numVerts(), e);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getArcSegAt(unsigned int i, AcGeCircArc3d& arc) const {
    if (segType(i) != AcDb::kArc) return Acad::eInvalidIndex;
    Seg s = seg(i);
    double a = s.sweep >= 0 ? s.a0 : s.a0 + s.sweep;
    arc = AcGeCircArc3d({s.c.x, s.c.y, m_elevation}, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, s.r,
                        acge::normalizeAngle(a), acge::normalizeAngle(a) + std::fabs(s.sweep));
    return Acad::eOk;
}

void AcDbPolyline::setClosed(bool closed) {
    if (writable()) m_closed = closed;
}

bool AcDbPolyline::isOnlyLines() const {
    return std::all_of(m_v.begin(), m_v.end(), [](const Vertex& v) { return std::fabs(v.bulge) < 1e-12; });
}

ARX_ENT_SETTER(AcDbPolyline, setElevation, double, m_elevation)
ARX_ENT_SETTER(AcDbPolyline, setThickness, double, m_thickness)

Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& n) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}

void AcDbPolyline::draw(AcGiPrimitives& gi) const {
    bool wide = false;
    for (const auto& v : m_v) wide = wide || v.w0 > 0 || v.w1 > 0;
    if (!wide) {
        AcDbEntity::draw(gi);
        return;
    }
    for (unsigned int i = 0; i < numSegs(); ++i) {
        const Seg s = seg(i);
        const double w0 = m_v[i].w0, w1 = m_v[i].w1;
        const int n = s.arc ? std::max(2, (int)std::ceil(std::fabs(s.sweep) / (kPi / 36))) : 1;
        AcGePoint3dArray centre, band;
        std::vector<AcGePoint3d> other;
        for (int k = 0; k <= n; ++k) {
            const double t = double(k) / n, half = (w0 + (w1 - w0) * t) / 2;
            const AcGePoint2d p = s.pointAt(t);
            const AcGeVector2d d = s.tangentAt(t);
            const double len = d.length();
            const AcGeVector2d side = len > 0 ? AcGeVector2d(-d.y / len, d.x / len) : AcGeVector2d(0, 1);
            centre.push_back(AcGePoint3d(p.x, p.y, m_elevation));
            band.push_back(AcGePoint3d(p.x + side.x * half, p.y + side.y * half, m_elevation));
            other.push_back(AcGePoint3d(p.x - side.x * half, p.y - side.y * half, m_elevation));
        }
        if (w0 <= 0 && w1 <= 0) {
            gi.polyline(centre, effectiveColorIndex());
            continue;
        }
        band.insert(band.end(), other.rbegin(), other.rend());
        gi.fill(band, effectiveColorIndex());
    }
}

void AcDbPolyline::segments(std::vector<Seg>& out) const {
    for (unsigned int i = 0; i < numSegs(); ++i) out.push_back(seg(i));
}

// The parameter of a polyline is the vertex index, so it is read off the segments directly
// rather than after dropping zero-length ones.
Acad::ErrorStatus AcDbPolyline::getStartParam(double& p) const {
    p = 0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getEndParam(double& p) const {
    p = numSegs();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAtParam(double param, AcGePoint3d& p) const {
    if (m_v.empty()) return Acad::eDegenerateGeometry;
    return AcDbCurve::getPointAtParam(param, p);
}

Acad::ErrorStatus AcDbPolyline::getParamAtPoint(const AcGePoint3d& p, double& param) const {
    return AcDbCurve::getParamAtPoint(p, param);
}

Acad::ErrorStatus AcDbPolyline::getDistAtParam(double param, double& dist) const {
    return AcDbCurve::getDistAtParam(param, dist);
}

Acad::ErrorStatus AcDbPolyline::getParamAtDist(double dist, double& param) const {
    return AcDbCurve::getParamAtDist(dist, param);
}

Acad::ErrorStatus AcDbPolyline::getOffsetCurves(double d, AcDbVoidPtrArray& curves) const {
    size_t before = curves.size();
    Acad::ErrorStatus es = AcDbCurve::getOffsetCurves(d, curves);
    if (es == Acad::eOk && curves.size() > before)
        static_cast<AcDbPolyline*>(curves.back())->setPropertiesFrom(this);
    return es;
}

Acad::ErrorStatus AcDbPolyline::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curves) const {
    return AcDbCurve::getSplitCurves(params, curves);
}

Acad::ErrorStatus AcDbPolyline::getArea(double& area) const { return AcDbCurve::getArea(area); }

Acad::ErrorStatus AcDbPolyline::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!m.isUniScaledOrtho() && !isOnlyLines()) return Acad::eCannotScaleNonUniformly;
    bool flip = mirrors(m);
    double newZ = m_elevation;
    for (auto& v : m_v) {
        AcGePoint3d p(v.p.x, v.p.y, m_elevation);
        p.transformBy(m);
        v.p = p.convert2d();
        newZ = p.z;
        if (flip) v.bulge = -v.bulge;
        double s = m.scale();
        v.w0 *= s;
        v.w1 *= s;
    }
    m_elevation = newZ;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::explode(AcDbVoidPtrArray& entities) const {
    for (unsigned int i = 0; i < numSegs(); ++i) {
        Seg s = seg(i);
        AcDbCurve* c;
        if (!s.arc) {
            c = new AcDbLine({s.p0.x, s.p0.y, m_elevation}, {s.p1.x, s.p1.y, m_elevation});
        } else {
            double a = s.sweep >= 0 ? s.a0 : s.a0 + s.sweep;
            c = new AcDbArc({s.c.x, s.c.y, m_elevation}, s.r, a, a + std::fabs(s.sweep));
        }
        c->setPropertiesFrom(this);
        entities.push_back(c);
    }
    return Acad::eOk;
}

AcDbPolyline* AcDbPolyline::fromSegments(const std::vector<Seg>& segs, bool closed, double elevation) {
    auto* pl = new AcDbPolyline;
    for (size_t i = 0; i < segs.size(); ++i) pl->m_v.push_back(Vertex{segs[i].p0, segs[i].bulge()});
    if (!closed && !segs.empty()) pl->m_v.push_back(Vertex{segs.back().p1, 0});
    pl->m_closed = closed;
    pl->m_elevation = elevation;
    return pl;
}

// ---- point ----

ACRX_DXF_DEFINE_MEMBERS(AcDbPoint, AcDbEntity, "POINT", "")
ARX_ENT_SETTER(AcDbPoint, setPosition, const AcGePoint3d&, m_pos)

Acad::ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_pos.transformBy(m);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::getGeomExtents(AcDbExtents& ext) const {
    ext = AcDbExtents(m_pos, m_pos);
    return Acad::eOk;
}

void AcDbPoint::draw(AcGiPrimitives& gi) const { gi.polyline({m_pos, m_pos}, effectiveColorIndex()); }

// ---- text ----

ACRX_DXF_DEFINE_MEMBERS(AcDbText, AcDbEntity, "TEXT", "")

AcDbText::AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style, double height, double rotation)
    : m_text(text ? text : ""), m_position(position), m_alignment(position), m_style(style),
      m_height(height > 0 ? height : 2.5), m_rotation(rotation) {}

ARX_ENT_SETTER(AcDbText, setPosition, const AcGePoint3d&, m_position)
ARX_ENT_SETTER(AcDbText, setAlignmentPoint, const AcGePoint3d&, m_alignment)
ARX_ENT_SETTER(AcDbText, setRotation, double, m_rotation)
ARX_ENT_SETTER(AcDbText, setOblique, double, m_oblique)
ARX_ENT_SETTER(AcDbText, setHorizontalMode, AcDb::TextHorzMode, m_horz)
ARX_ENT_SETTER(AcDbText, setVerticalMode, AcDb::TextVertMode, m_vert)
ARX_ENT_SETTER(AcDbText, mirroredInX, bool, m_mirrorX)

Acad::ErrorStatus AcDbText::setTextString(const ACHAR* s) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_text = s ? s : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setTextStyle(const AcDbObjectId& style) {
    if (!writable()) return Acad::eNotOpenForWrite;
    return arxSetRecordId<AcDbTextStyleTableRecord>(m_style, style);
}

Acad::ErrorStatus AcDbText::setHeight(double h) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!(h > 0)) return Acad::eInvalidInput;
    m_height = h;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setWidthFactor(double w) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!(w > 0)) return Acad::eInvalidInput;
    m_widthFactor = w;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& n) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}

AcDbText::Placement AcDbText::placement() const {
    AcGeVector3d x(std::cos(m_rotation), std::sin(m_rotation), 0);
    Placement p{m_position, m_mirrorX ? -x : x, m_height, m_widthFactor, 0};
    const double advance = arxtext::tabbedAdvance(arxtext::shownText(m_text).text, m_style);  // at height 1
    if (m_horz == AcDb::kTextAlign || m_horz == AcDb::kTextFit) {
        AcGeVector3d span = m_alignment - m_position;
        span.z = 0;
        const double len = span.length();
        if (len > 1e-12 && advance > 0) {
            p.dir = span / len;
            if (m_horz == AcDb::kTextAlign) p.height = len / (advance * m_widthFactor);
            else p.widthFactor = len / (advance * m_height);
        }
        p.width = advance * p.height * p.widthFactor;
        return p;
    }
    p.width = advance * m_height * m_widthFactor;
    if (isDefaultAlignment()) return p;
    double dx = 0, dy = 0;
    if (m_horz == AcDb::kTextCenter || m_horz == AcDb::kTextMid) dx = -p.width / 2;
    else if (m_horz == AcDb::kTextRight) dx = -p.width;
    // The host's box has no descent: bottom sits on the baseline.
    if (m_horz == AcDb::kTextMid || m_vert == AcDb::kTextVertMid) dy = -m_height / 2;
    else if (m_vert == AcDb::kTextTop) dy = -m_height;
    p.origin = m_alignment + p.dir * dx + AcGeVector3d(-x.y, x.x, 0) * dy;
    return p;
}

void AcDbText::textBox(AcGePoint3d& lowerLeft, AcGePoint3d& upperRight) const {
    Placement p = placement();
    lowerLeft = AcGePoint3d::kOrigin;
    upperRight = AcGePoint3d(p.width, m_text.empty() ? 0 : p.height, 0);
}

Acad::ErrorStatus AcDbText::adjustAlignment(AcDbDatabase*) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (isDefaultAlignment()) return Acad::eOk;
    Placement p = placement();
    m_position = p.origin;
    if (m_horz == AcDb::kTextAlign || m_horz == AcDb::kTextFit) {
        AcGeVector3d d = m_mirrorX ? -p.dir : p.dir;
        m_rotation = acge::normalizeAngle(std::atan2(d.y, d.x));
        m_height = p.height;
        m_widthFactor = p.widthFactor;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    AcGeVector3d x(std::cos(m_rotation), std::sin(m_rotation), 0), y(-x.y, x.x, 0);
    x.transformBy(m);
    y.transformBy(m);
    if (x.isZeroLength() || y.isZeroLength()) return Acad::eCannotScaleNonUniformly;
    m_position.transformBy(m);
    m_alignment.transformBy(m);
    double newH = m_height * y.length();
    m_widthFactor *= x.length() / y.length();
    m_height = newH;
    m_rotation = acge::normalizeAngle(std::atan2(x.y, x.x));
    if (mirrors(m)) m_mirrorX = !m_mirrorX;
    return Acad::eOk;
}

void AcDbText::segments(std::vector<Seg>& out) const {
    Placement p = placement();
    AcGeVector3d x = p.dir, y(-x.y, x.x, 0);
    if (m_mirrorX) y = -y;  // the text's up stays up
    double h = m_text.empty() ? 0 : p.height;
    AcGePoint3d c[4] = {p.origin, p.origin + x * p.width, p.origin + x * p.width + y * h, p.origin + y * h};
    for (int i = 0; i < 4; ++i) out.push_back(Seg::line(c[i].convert2d(), c[(i + 1) % 4].convert2d()));
}

Acad::ErrorStatus AcDbText::getGeomExtents(AcDbExtents& ext) const {
    Acad::ErrorStatus es = AcDbEntity::getGeomExtents(ext);
    if (es == Acad::eOk) ext = AcDbExtents({ext.minPoint().x, ext.minPoint().y, m_position.z},
                                           {ext.maxPoint().x, ext.maxPoint().y, m_position.z});
    return es;
}


void AcDbText::draw(AcGiPrimitives& gi) const {
    Placement p = placement();
    arxtext::Shown shown = arxtext::shownText(m_text);
    if (shown.text.find('\t') == std::string::npos) {
        AcGiText t{p.origin, p.dir, p.height, p.widthFactor, p.width, shown.text, shown.underlined, shown.overlined};
        gi.boxedText(t, effectiveColorIndex());
        return;
    }
    // Piece by piece, each at its tab stop, the lines under and over it those of its part.
    const double whole = arxtext::tabbedAdvance(shown.text, m_style), unit = whole > 0 ? p.width / whole : 0;
    for (const auto& piece : arxtext::tabPieces(shown.text, m_style)) {
        if (piece.text.empty()) continue;
        const size_t from = piece.from, to = piece.from + piece.text.size();
        auto part = [&](const std::vector<std::pair<size_t, size_t>>& ranges) {
            std::vector<std::pair<size_t, size_t>> out;
            for (auto [a, b] : ranges)
                if (std::max(a, from) < std::min(b, to))
                    out.push_back({std::max(a, from) - from, std::min(b, to) - from});
            return out;
        };
        AcGiText t{p.origin + p.dir * (piece.at * unit),
                   p.dir,
                   p.height,
                   p.widthFactor,
                   arxtext::advance(piece.text, m_style) * unit,
                   piece.text,
                   part(shown.underlined),
                   part(shown.overlined)};
        gi.boxedText(t, effectiveColorIndex());
    }
}

// Lines under and over parts of a text, placed by the metrics of the parts before them.
void AcGiPrimitives::boxedText(const AcGiText& t, int colorIndex) {
    text(t.pos, t.dir, t.height, t.widthFactor, t.text, colorIndex);
    textLines(t, colorIndex);
}

void AcGiPrimitives::textLines(const AcGiText& t, int colorIndex) {
    double whole = arxtext::advance(t.text);
    if (!(whole > 0) || t.dir.isZeroLength()) return;
    AcGeVector3d x = t.dir.normal(), up(-x.y, x.x, 0);
    auto lines = [&](const std::vector<std::pair<size_t, size_t>>& ranges, double above) {
        for (auto [from, to] : ranges) {
            double a = arxtext::advance(t.text.substr(0, from)) / whole * t.width;
            double b = arxtext::advance(t.text.substr(0, to)) / whole * t.width;
            polyline({t.pos + x * a + up * above, t.pos + x * b + up * above}, colorIndex);
        }
    };
    lines(t.underlined, -0.2 * t.height);
    lines(t.overlined, 1.2 * t.height);
}

// ---- attributes ----

ACRX_DXF_DEFINE_MEMBERS(AcDbAttributeDefinition, AcDbText, "ATTDEF", "")
ACRX_DXF_DEFINE_MEMBERS(AcDbAttribute, AcDbText, "ATTRIB", "")

static Acad::ErrorStatus setTagText(std::string& field, const ACHAR* t) {
    if (!t || !*t || std::strchr(t, ' ')) return Acad::eInvalidInput;
    field = t;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAttributeDefinition::setTag(const ACHAR* t) {
    if (!writable()) return Acad::eNotOpenForWrite;
    return setTagText(m_tag, t);
}

Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const ACHAR* p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_prompt = p ? p : "";
    return Acad::eOk;
}

ARX_ENT_SETTER(AcDbAttributeDefinition, setInvisible, bool, m_invisible)
ARX_ENT_SETTER(AcDbAttributeDefinition, setConstant, bool, m_constant)

Acad::ErrorStatus AcDbAttribute::setTag(const ACHAR* t) {
    if (!writable()) return Acad::eNotOpenForWrite;
    return setTagText(m_tag, t);
}

ARX_ENT_SETTER(AcDbAttribute, setInvisible, bool, m_invisible)

Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* def, const AcGeMatrix3d& xf) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!def) return Acad::eNullEntityPointer;
    AcDbObjectId keep = textStyle();
    static_cast<AcDbText&>(*this) = static_cast<const AcDbText&>(*def);
    if (textStyle().isNull()) setTextStyle(keep);
    m_tag = def->tag();
    m_invisible = def->isInvisible();
    return transformBy(xf);
}

// ---- block references ----

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, "INSERT", "")

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(const AcDbObjectId& block) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (block.isNull()) return Acad::eNullObjectId;
    return arxSetRecordId<AcDbBlockTableRecord>(m_block, block);
}

ARX_ENT_SETTER(AcDbBlockReference, setPosition, const AcGePoint3d&, m_position)
ARX_ENT_SETTER(AcDbBlockReference, setRotation, double, m_rotation)

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& s) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (s.sx == 0 || s.sy == 0 || s.sz == 0) return Acad::eInvalidInput;
    m_scale = s;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& n) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (n.isZeroLength()) return Acad::eInvalidInput;
    m_normal = n.normal();
    return Acad::eOk;
}

AcGeMatrix3d AcDbBlockReference::blockTransform() const {
    AcGePoint3d origin;
    if (AcDbDatabase* db = m_block.database())
        if (auto* r = AcDbBlockTableRecord::cast(db->peek(m_block.handle()))) origin = r->origin();
    AcGeMatrix3d s;
    m_scale.getMatrix(s);
    return AcGeMatrix3d::translation(m_position.asVector()) * AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis) *
           s * AcGeMatrix3d::translation(-origin.asVector());
}

Acad::ErrorStatus AcDbBlockReference::setBlockTransform(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    AcGePoint3d origin;
    if (AcDbDatabase* db = m_block.database())
        if (auto* r = AcDbBlockTableRecord::cast(db->peek(m_block.handle()))) origin = r->origin();
    AcGeVector3d x(m(0, 0), m(1, 0), m(2, 0)), y(m(0, 1), m(1, 1), m(2, 1)), z(m(0, 2), m(1, 2), m(2, 2));
    if (x.isZeroLength() || y.isZeroLength() || z.isZeroLength()) return Acad::eInvalidInput;
    double sx = x.length(), sy = y.length(), sz = z.length();
    // A mirrored reference keeps its X axis and takes a negative Y scale.
    if (mirrors(m)) sy = -sy;
    m_rotation = acge::normalizeAngle(std::atan2(x.y, x.x));
    m_scale = AcGeScale3d(sx, sy, sz);
    AcGePoint3d pos = origin;
    m_position = pos.transformBy(m);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* attr) {
    AcDbObjectId id;
    return appendAttribute(id, attr);
}

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& id, AcDbAttribute* attr) {
    if (!attr) return Acad::eNullEntityPointer;
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!database()) return Acad::eNotInDatabase;
    if (attr->database()) return Acad::eAlreadyInDb;
    Acad::ErrorStatus es = database()->addToDatabase(attr, objectId(), id);
    if (es != Acad::eOk) return es;
    m_attributes.push_back(id);
    return Acad::eOk;
}

AcDbObjectIterator* AcDbBlockReference::attributeIterator() const {
    AcDbObjectIdArray live;
    for (const auto& id : m_attributes)
        if (!id.isErased()) live.push_back(id);
    return new AcDbObjectIterator(std::move(live));
}

AcDbBlockReference::PendingAttributes::PendingAttributes(const PendingAttributes& other) { *this = other; }

AcDbBlockReference::PendingAttributes& AcDbBlockReference::PendingAttributes::operator=(
    const PendingAttributes& other) {
    if (this == &other) return *this;
    items.clear();
    for (const auto& a : other.items) items.emplace_back(static_cast<AcDbAttribute*>(a->clone()));
    return *this;
}

AcDbBlockReference::PendingAttributes::~PendingAttributes() = default;

Acad::ErrorStatus AcDbBlockReference::getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& copy) const {
    copy = nullptr;
    AcDbEntity* made = nullptr;
    Acad::ErrorStatus es = AcDbEntity::getTransformedCopy(m, made);
    if (es != Acad::eOk) return es;
    std::unique_ptr<AcDbBlockReference> ref(static_cast<AcDbBlockReference*>(made));
    ref->m_attributes.clear();
    ref->m_pendingAttributes.items.clear();
    if (AcDbDatabase* db = database())
        for (const auto& id : m_attributes) {
            auto* a = id.isErased() ? nullptr : AcDbAttribute::cast(db->peek(id.handle()));
            if (!a) continue;
            std::unique_ptr<AcDbAttribute> c(static_cast<AcDbAttribute*>(a->clone()));
            // A copy without one of its attributes would lose what the user typed into it.
            if ((es = c->transformBy(m)) != Acad::eOk) return es;
            ref->m_pendingAttributes.items.push_back(std::move(c));
        }
    copy = ref.release();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    Acad::ErrorStatus es = setBlockTransform(m * blockTransform());
    if (es != Acad::eOk) return es;
    if (AcDbDatabase* db = database())
        for (const auto& id : m_attributes)
            if (AcDbObject* o = db->peek(id.handle())) {
                db->recordModify(o);
                AcDbAttribute* a = AcDbAttribute::cast(o);
                AcDbObject* opened = nullptr;
                if (db->openObject(opened, id.handle(), AcDb::kForWrite, true) == Acad::eOk) {
                    a->transformBy(m);
                    a->close();
                }
            }
    return Acad::eOk;
}

// ---- what block references show ----

struct ArxShowBudget::State {
    size_t limit, left;
    bool exceeded = false;
};

namespace {
thread_local ArxShowBudget::State* g_openBudget = nullptr;
}

ArxShowBudget::ArxShowBudget(size_t entities) : m_state(g_openBudget), m_owner(!g_openBudget) {
    if (m_owner) m_state = g_openBudget = new State{entities, entities};
}

ArxShowBudget::~ArxShowBudget() {
    if (!m_owner) return;
    g_openBudget = nullptr;
    delete m_state;
}

bool ArxShowBudget::take() {
    if (m_state->left == 0) {
        m_state->exceeded = true;
        return false;
    }
    --m_state->left;
    return true;
}

bool ArxShowBudget::exceeded() const { return m_state->exceeded; }
size_t ArxShowBudget::limit() const { return m_state->limit; }

std::string ArxShowBudget::message(size_t limit) {
    return "块参照展开的实体超过 " + std::to_string(limit) + " 个(块嵌套过深或过多),其余部分未画出。";
}

// Calls leaf with a transformed copy of every entity the reference shows: the entities of its
// block (attribute definitions left out), those of nested references in their places, and the
// visible attributes, each in the space its reference stands in. A block met again inside
// itself is left out there instead of recursing without end. The walk keeps its own stack, so
// a chain of any depth is safe, and stops when the open budget is spent (false then): the
// budget counts the entities of blocks nested in the reference's block and their attributes.
// Each entity is handed over in the draw scope of the block it belongs to (AcGiTraits.h); a
// nested reference `enters` refuses is left out with its block.
// A reference's transform as the plane sees it: a Z scale other than the X and Y scales (an
// insert scaled 2, 2, 1 as CAD programs write them) does not keep circles, arcs and texts of a
// drawing in the XY plane from following it.
static AcGeMatrix3d planar(AcGeMatrix3d m) {
    const AcGeVector3d x(m(0, 0), m(1, 0), m(2, 0)), y(m(0, 1), m(1, 1), m(2, 1)), z(m(0, 2), m(1, 2), m(2, 2));
    const double l = x.length();
    if (x.z != 0 || y.z != 0 || z.x != 0 || z.y != 0 || !(l > 0) || std::fabs(y.length() - l) > 1e-9 * l ||
        std::fabs(x.dotProduct(y)) > 1e-9 * l * l || z.z == 0)
        return m;
    m.entry[2][2] = z.z < 0 ? -l : l;
    return m;
}

// The copies of |e| where |m| puts it: itself, or, where it cannot be stretched one way more than
// another whole (a polyline with arcs, a multiline), its parts, arcs as the ellipses the stretch
// makes of them. The caller owns them.
static std::vector<AcDbEntity*> transformedCopies(const AcDbEntity& e, const AcGeMatrix3d& m) {
    std::vector<AcDbEntity*> out;
    AcDbEntity* c = nullptr;
    const Acad::ErrorStatus es = e.getTransformedCopy(m, c);
    if (es == Acad::eOk && c) out.push_back(c);
    if (es != Acad::eCannotScaleNonUniformly) return out;
    AcDbVoidPtrArray parts;
    e.explode(parts);
    for (void* p : parts) {
        std::unique_ptr<AcDbEntity> part(static_cast<AcDbEntity*>(p));
        if (part->getTransformedCopy(m, c) == Acad::eOk && c) out.push_back(c);
    }
    return out;
}

template <class F, class Enter>
static bool forEachShown(const AcDbBlockReference& ref, bool attributes, F leaf, Enter enters) {
    AcDbDatabase* db = ref.blockTableRecord().database();
    if (!db) return true;
    ArxShowBudget budget(ArxShowBudget::kDefault);
    struct Frame {
        const AcDbBlockTableRecord* block;
        AcGeMatrix3d toWorld;        // block coordinates to where the outermost reference stands
        const AcDbBlockReference* via;
        AcGeMatrix3d viaToWorld;     // the space the reference itself stands in
        std::shared_ptr<const ArxDrawScope> scope;  // the block's entities are drawn in
        std::shared_ptr<const std::vector<AcDbObjectId>> order;  // by its draw order table, if it has one
        size_t next = 0;
    };
    std::vector<Frame> stack;
    std::unordered_set<Adesk::UInt64> open;
    std::unordered_map<Adesk::UInt64, std::shared_ptr<const std::vector<AcDbObjectId>>> orders;
    const ArxDrawScope outside = arxCurrentDrawScope() ? *arxCurrentDrawScope() : arxDrawingScope(db);
    auto scopeAround = [&]() -> const ArxDrawScope& { return stack.empty() ? outside : *stack.back().scope; };
    auto enter = [&](const AcDbBlockReference& r, const AcGeMatrix3d& outer) {
        Adesk::UInt64 h = r.blockTableRecord().handle();
        auto* b = AcDbBlockTableRecord::cast(db->peek(h));
        if (!b || !open.insert(h).second) return;
        AcGeScale3d sc = r.scaleFactors();
        std::shared_ptr<const ArxDrawScope> scope;
        {
            ArxDrawScopeUse around(scopeAround());
            scope = std::make_shared<ArxDrawScope>(arxBlockScope(r, std::sqrt(std::fabs(sc.sx * sc.sy))));
        }
        auto known = orders.find(h);
        if (known == orders.end()) known = orders.emplace(h, arxDrawOrder(*b)).first;
        stack.push_back({b, outer * planar(r.blockTransform()), &r, outer, std::move(scope), known->second});
    };
    auto show = [&](const AcDbEntity& e, const AcGeMatrix3d& m, bool identity, const ArxDrawScope& scope) {
        ArxDrawScopeUse use(scope);
        if (identity) {
            leaf(e);
            return;
        }
        for (AcDbEntity* c : transformedCopies(e, m)) {
            leaf(*c);
            delete c;
        }
    };
    enter(ref, AcGeMatrix3d::kIdentity);
    while (!stack.empty()) {
        Frame& f = stack.back();
        const auto& ids = f.order ? *f.order : f.block->entityIds();
        if (f.next >= ids.size()) {
            Frame done = f;
            stack.pop_back();
            open.erase(done.block->objectId().handle());
            if (!attributes) continue;
            for (const auto& id : done.via->attributeIds()) {
                auto* a = AcDbAttribute::cast(db->peek(id.handle()));
                if (!a || a->isErased() || a->isInvisible()) continue;
                if (done.via != &ref && !budget.take()) return false;
                show(*a, done.viaToWorld, done.via == &ref, scopeAround());
            }
            continue;
        }
        auto* e = AcDbEntity::cast(db->peek(ids[f.next++].handle()));
        // An invisible entity of a block shows nowhere the block is placed.
        if (!e || e->isErased() || e->visibility() == AcDb::kInvisible || AcDbAttributeDefinition::cast(e)) continue;
        // Only what nested references show counts: a reference's own block shows what the file
        // holds, however many references a flat drawing has.
        if (stack.size() > 1 && !budget.take()) return false;
        if (auto* inner = AcDbBlockReference::cast(e)) {
            AcGeMatrix3d m = f.toWorld;  // f is gone once the stack grows
            bool goesIn;
            {
                ArxDrawScopeUse use(*f.scope);
                goesIn = enters(*inner);
            }
            if (goesIn) enter(*inner, m);
            continue;
        }
        show(*e, f.toWorld, false, *f.scope);
    }
    return true;
}

template <class F>
static bool forEachShown(const AcDbBlockReference& ref, bool attributes, F leaf) {
    return forEachShown(ref, attributes, leaf, [](const AcDbBlockReference&) { return true; });
}

bool ArxBlockBoxes::hidden(const AcDbEntity& e, bool zeroHidden) const {
    if (!m_shownOnly) return false;
    const bool zero = std::strcmp(e.layer(), "0") == 0;
    // A reference on layer 0 takes a layer that is not frozen, or its own would not be measured.
    if (AcDbBlockReference::cast(&e)) return !zero && arxLayerFrozen(m_db, e.layer());
    return zero ? zeroHidden : !arxLayerShows(m_db, e.layer());
}

const AcDbExtents& ArxBlockBoxes::block(Adesk::UInt64 handle, bool zeroHidden) {
    // Blocks are measured after the blocks they nest, with a stack of their own; a block met
    // inside itself adds nothing there.
    struct Frame {
        Adesk::UInt64 handle;
        bool zeroHidden;
        const AcDbBlockTableRecord* block;
        size_t next = 0;
        AcDbExtents ext;
    };
    std::vector<Frame> stack;
    std::unordered_set<Adesk::UInt64> open[2];
    auto enter = [&](Adesk::UInt64 h, bool z) {
        auto* b = AcDbBlockTableRecord::cast(m_db->peek(h));
        if (!b) {
            m_done[z][h] = AcDbExtents();
            return;
        }
        open[z].insert(h);
        stack.push_back({h, z, b, 0, AcDbExtents()});
    };
    if (!m_done[zeroHidden].count(handle)) enter(handle, zeroHidden);
    while (!stack.empty()) {
        Frame& f = stack.back();
        const auto& ids = f.block->entityIds();
        if (f.next >= ids.size()) {
            m_done[f.zeroHidden][f.handle] = f.ext;
            open[f.zeroHidden].erase(f.handle);
            stack.pop_back();
            continue;
        }
        auto* e = AcDbEntity::cast(m_db->peek(ids[f.next].handle()));
        if (!e || e->isErased() || e->visibility() == AcDb::kInvisible || AcDbAttributeDefinition::cast(e) ||
            hidden(*e, f.zeroHidden)) {
            ++f.next;
            continue;
        }
        AcDbExtents x;
        if (auto* inner = AcDbBlockReference::cast(e)) {
            Adesk::UInt64 h = inner->blockTableRecord().handle();
            // A nested reference on layer 0 passes on the layer it takes; on a layer of its own,
            // whether that one shows.
            const bool z =
                std::strcmp(e->layer(), "0") == 0 ? f.zeroHidden : m_shownOnly && !arxLayerShows(m_db, e->layer());
            if (!m_done[z].count(h) && !open[z].count(h)) {
                enter(h, z);  // this entity is taken again when the nested block is measured
                continue;
            }
            ++f.next;
            if (!open[z].count(h) && reference(*inner, x, z, f.zeroHidden)) f.ext.addExt(x);
            continue;
        }
        ++f.next;
        if (e->getGeomExtents(x) == Acad::eOk) f.ext.addExt(x);
    }
    return m_done[zeroHidden][handle];
}

bool ArxBlockBoxes::reference(const AcDbBlockReference& ref, AcDbExtents& ext) {
    const bool zeroHidden = m_shownOnly && !arxLayerShows(m_db, "0");
    return reference(ref, ext, m_shownOnly && !arxLayerShows(m_db, ref.layer()), zeroHidden);
}

bool ArxBlockBoxes::reference(const AcDbBlockReference& ref, AcDbExtents& ext, bool zeroHidden, bool zeroHiddenAround) {
    ext = AcDbExtents();
    if (ref.blockTableRecord().database() == m_db) {
        AcDbExtents b = block(ref.blockTableRecord().handle(), zeroHidden);
        b.transformBy(ref.blockTransform());
        ext.addExt(b);
    }
    for (const auto& id : ref.attributeIds()) {
        auto* a = AcDbAttribute::cast(m_db->peek(id.handle()));
        AcDbExtents x;
        if (a && !a->isErased() && !a->isInvisible() && !hidden(*a, zeroHiddenAround) &&
            a->getGeomExtents(x) == Acad::eOk)
            ext.addExt(x);
    }
    return ext.isValid();
}

bool ArxBlockBoxes::entity(const AcDbEntity& e, AcDbExtents& ext) {
    if (auto* r = AcDbBlockReference::cast(&e)) return reference(*r, ext);
    return e.getGeomExtents(ext) == Acad::eOk;
}

// Exact for what fits a budget; a reference nesting more is measured by its blocks' boxes.
Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& ext) const {
    ext = AcDbExtents();
    ArxShowBudget budget(100000);
    bool complete = forEachShown(*this, true, [&](const AcDbEntity& e) {
        AcDbExtents x;
        if (e.getGeomExtents(x) == Acad::eOk) ext.addExt(x);
    });
    if (!complete) {
        AcDbDatabase* db = m_block.database();
        if (db) ArxBlockBoxes(db).reference(*this, ext);
    }
    return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

// One level: nested references come out as references.
Acad::ErrorStatus AcDbBlockReference::explode(AcDbVoidPtrArray& entities) const {
    AcDbDatabase* db = m_block.database();
    auto* r = db ? AcDbBlockTableRecord::cast(db->peek(m_block.handle())) : nullptr;
    if (!r) return Acad::eOk;
    AcGeMatrix3d m = blockTransform();
    const size_t first = entities.size();
    for (const auto& id : r->entityIds()) {
        auto* e = AcDbEntity::cast(db->peek(id.handle()));
        if (!e || e->isErased() || AcDbAttributeDefinition::cast(e)) continue;
        const std::vector<AcDbEntity*> copies = transformedCopies(*e, m);
        entities.insert(entities.end(), copies.begin(), copies.end());
        // An entity that cannot stand where the reference puts it (a shape stretched, a kept
        // entity of a kind the host does not move) would be lost with the reference.
        if (copies.empty()) {
            for (size_t k = first; k < entities.size(); ++k) delete static_cast<AcDbEntity*>(entities[k]);
            entities.resize(first);
            return Acad::eNotApplicable;
        }
    }
    return Acad::eOk;
}

// What shows of the block where the reference stands: entities whose layers (layer 0 taking
// the reference's) are off or frozen are left out, nested references on frozen layers with
// their blocks.
void AcDbBlockReference::draw(AcGiPrimitives& gi) const {
    forEachShown(
        *this, true,
        [&](const AcDbEntity& e) {
            if (arxShows(e)) arxDrawEntity(gi, e);
        },
        [](const AcDbBlockReference& inner) { return arxMayShow(inner); });
}

// What shows of it, as it is drawn: a part on a hidden layer is not picked, nor snapped to.
void AcDbBlockReference::segments(std::vector<Seg>& out) const {
    if (!arxMayShow(*this)) return;
    forEachShown(
        *this, true,
        [&](const AcDbEntity& e) {
            if (arxShows(e)) e.segments(out);
        },
        [](const AcDbBlockReference& inner) { return arxMayShow(inner); });
}

// ---- paragraph text ----

ACRX_DXF_DEFINE_MEMBERS(AcDbMText, AcDbEntity, "MTEXT", "")
ARX_ENT_SETTER(AcDbMText, setLocation, const AcGePoint3d&, m_location)
ARX_ENT_SETTER(AcDbMText, setRotation, double, m_rotation)
ARX_ENT_SETTER(AcDbMText, setAttachment, AttachmentPoint, m_attach)

Acad::ErrorStatus AcDbMText::setContents(const ACHAR* s) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_contents = s ? s : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setTextHeight(double h) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!(h > 0)) return Acad::eInvalidInput;
    m_height = h;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setWidth(double w) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (w < 0) return Acad::eInvalidInput;
    m_width = w;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setTextStyle(const AcDbObjectId& s) {
    if (!writable()) return Acad::eNotOpenForWrite;
    return arxSetRecordId<AcDbTextStyleTableRecord>(m_style, s);
}

Acad::ErrorStatus AcDbMText::setLineSpacingFactor(double f) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (f < 0.25 || f > 4) return Acad::eOutOfRange;
    m_spacing = f;
    return Acad::eOk;
}

AcGeVector3d AcDbMText::direction() const { return {std::cos(m_rotation), std::sin(m_rotation), 0}; }

namespace {

// A height code's value: a height, or a factor of the height before it ("2x").
void heightCode(const std::string& v, AcDbMText::Format& f) {
    char* stop = nullptr;
    const double n = std::strtod(v.c_str(), &stop);
    const bool factor = stop && (*stop == 'x' || *stop == 'X');
    const double height = factor ? f.height * std::fabs(n) : std::fabs(n);
    if (stop != v.c_str() && std::isfinite(height) && height > 0) f.height = height;
}

// A colour code's value: an index (0 by block, 256 by layer), or a true colour as 0xBBGGRR.
void colorCode(char k, const std::string& v, AcDbMText::Format& f) {
    char* stop = nullptr;
    const long n = std::strtol(v.c_str(), &stop, 10);
    if (stop != v.c_str() && n >= 0) {
        if (k == 'C' && n <= 256) f.ownColor = false, f.color.setColorIndex(Adesk::Int16(n));
        else if (k == 'c') f.ownColor = false, f.color.setRGB(n & 255, (n >> 8) & 255, (n >> 16) & 255);
    }
}

// A paragraph code's tab stops: "t" and a list of numbers (c and r before one centre or
// right-align there; taken here as stops), up to the next letter of the code; false where it
// gives none.
bool tabStops(const std::string& code, std::vector<double>& tabs) {
    const size_t t = code.find('t');
    if (t == std::string::npos) return false;
    std::vector<double> given;
    size_t at = t + 1;
    while (at < code.size()) {
        while (at < code.size() && (code[at] == '[' || code[at] == ',' || code[at] == 'c' || code[at] == 'r')) ++at;
        char* stop = nullptr;
        const double v = std::strtod(code.c_str() + at, &stop);
        if (stop == code.c_str() + at) break;
        if (v > 0 && std::isfinite(v) && given.size() < 64) given.push_back(v);
        at = size_t(stop - code.c_str());
    }
    std::sort(given.begin(), given.end());
    tabs = given;
    return true;
}

}  // namespace

// Paragraphs at \\P (and at line ends the contents hold); tabs at ^I and as they stand; tab
// stops from a paragraph code's "t" list (\\pxt4,8; \\pi1,t[4,c8]), for its paragraph and those
// after it. The codes of height, colour and lines under and over the text cut it into runs.
std::vector<AcDbMText::Paragraph> AcDbMText::paragraphs() const {
    std::vector<Paragraph> out(1);
    std::vector<double> tabs;
    const std::string& s = m_contents;
    Format f;
    f.height = m_height;
    std::vector<Format> braces;  // what each open brace brings back when it closes
    auto next = [&] { out.push_back({"", {}, tabs}); };
    auto add = [&](const std::string& t) {
        Paragraph& p = out.back();
        p.text += t;
        if (p.runs.empty() || !(p.runs.back().format == f)) p.runs.push_back({"", f});
        p.runs.back().text += t;
    };
    // The value of a code, up to its ';'.
    auto valueOf = [&](size_t at, size_t& end) {
        end = s.find(';', at);
        return s.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    };
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '{') {
            if (braces.size() < 64) braces.push_back(f);
            continue;
        }
        if (c == '}') {
            if (!braces.empty()) f = braces.back(), braces.pop_back();
            continue;
        }
        if (c == '\n') {
            next();
            continue;
        }
        if (c == '^' && i + 1 < s.size() && (s[i + 1] == 'I' || s[i + 1] == 'J' || s[i + 1] == ' ')) {
            const char k = s[++i];
            if (k == 'J') next();
            else add(k == 'I' ? "\t" : "^");
            continue;
        }
        if (c != '\\' || i + 1 >= s.size()) {
            add(std::string(1, c));
            continue;
        }
        char k = s[++i];
        switch (k) {
        case 'P': next(); break;
        case '~': add(" "); break;
        case '\\': case '{': case '}': add(std::string(1, k)); break;
        case 'L': f.underline = true; break;
        case 'l': f.underline = false; break;
        case 'O': f.overline = true; break;
        case 'o': f.overline = false; break;
        case 'K': case 'k': break;
        case 'S': {  // stacked text a^b: shown as a/b, apart from a whole number before it
            size_t e;
            std::string st = valueOf(i, e);
            std::replace(st.begin(), st.end(), '^', '/');
            std::replace(st.begin(), st.end(), '#', '/');
            const std::string& r = out.back().text;
            if (!r.empty() && std::isdigit((unsigned char)r.back())) add(" ");
            add(st);
            i = e == std::string::npos ? s.size() : e;
            break;
        }
        case 'H': {  // a height, or a factor of the height before it ("2x")
            size_t e;
            heightCode(valueOf(i, e), f);
            i = e == std::string::npos ? s.size() : e;
            break;
        }
        case 'C': case 'c': {  // a colour index (0 by block, 256 by layer), or a true colour as 0xBBGGRR
            size_t e;
            colorCode(k, valueOf(i, e), f);
            i = e == std::string::npos ? s.size() : e;
            break;
        }
        default: {  // codes with a value up to ';' (\A1; \f...; \T; \Q; \W; \p...)
            size_t e = s.find(';', i);
            if (k == 'p') {
                const std::string code = s.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1);
                if (tabStops(code, tabs)) out.back().tabs = tabs;
            }
            i = e == std::string::npos ? s.size() : e;
        }
        }
    }
    return out;
}

std::string AcDbMText::text() const {
    std::string r;
    for (const auto& p : paragraphs()) r += p.text + "\n";
    if (!r.empty()) r.pop_back();
    return r;
}

namespace {

// Whether a piece of text begins with a mark that closes what comes before it: the Chinese and
// full-width full stops, commas, colons, question and exclamation marks, closing brackets and
// quotes, and their Latin kin.
bool closesText(const std::string& t) {
    static const char* const kClosing[] = {"。", "，", "、", "；", "：", "？", "！", "）", "」", "』", "】", "〉", "》",
                                           "〕", "’",  "”",  "…",  "．", ",",  ".",  ";",  ":",  "?",  "!",  ")"};
    for (const char* c : kClosing)
        if (t.compare(0, std::strlen(c), c) == 0) return true;
    return false;
}

}  // namespace

namespace {

// Sets a paragraph's text into lines at the width (none where |room| is 0): a word goes whole
// onto the line it fits on, the spaces before it wait for it, a closing mark stays with the text
// before it, and a tab goes to the next stop.
class LineSetter {
public:
    using Format = AcDbMText::Format;
    using Line = AcDbMText::Line;
    LineSetter(std::vector<Line>& lines, double room, AcDbObjectId style) : lines(lines), room(room), style(style) {
        lines.push_back({});
    }

    double widthOf(const std::string& t, const Format& f) const { return arxtext::advance(t, style) * f.height; }

    // A space, which waits for the next word of its line (the leading spaces of a wrapped line
    // are dropped).
    void space(const Format& f) {
        place();
        if (!(wrapped && lineStart)) {
            if (spaces.empty()) spaceFormat = f;
            spaces += ' ';
            spacesWidth += widthOf(" ", f);
        }
    }

    // A tab: to the next stop (in text heights |h|), or a new line where the stop lies beyond
    // the width, as a space there would.
    void tab(double h, const std::vector<double>& tabs) {
        place();
        const double stop = arxtext::nextTabStop((x + spacesWidth) / h, tabs) * h;
        if (room > 0 && !lineStart && stop > room) {
            newLine();
            return;
        }
        x = stop;
        open = false;
        clearSpaces();
        lineStart = false;
    }

    // A part of the word being read, in its format.
    void wordPart(std::string text, const Format& f) { word.push_back({std::move(text), f}); }

    // The word read so far onto the line, or the next one where it does not fit.
    void place() {
        if (word.empty()) return;
        double w = 0;
        for (const auto& part : word) w += widthOf(part.first, part.second);
        // A closing mark right after the text before it stays on that line, past the width if
        // it must, as Chinese is set: no line begins with "。" or "，".
        const bool closing = spaces.empty() && !lineStart && closesText(word.front().first);
        if (room > 0 && !lineStart && !closing && x + spacesWidth + w > room) newLine();
        if (!spaces.empty()) put(spaces, spaceFormat);
        for (const auto& part : word) put(part.first, part.second);
        word.clear();
        clearSpaces();
        lineStart = false;
        lines.back().width = x;
    }

private:
    void clearSpaces() {
        spaces.clear();
        spacesWidth = 0;
    }
    void newLine() {
        lines.push_back({});
        x = 0;
        open = false;
        clearSpaces();
        lineStart = true;
        wrapped = true;
    }
    void put(const std::string& t, const Format& f) {
        Line& l = lines.back();
        if (!open || l.pieces.empty() || !(l.pieces.back().format == f)) l.pieces.push_back({x, "", f});
        open = true;
        l.pieces.back().text += t;
        x += widthOf(t, f);
        l.height = std::max(l.height, f.height);
    }

    std::vector<Line>& lines;
    const double room;
    const AcDbObjectId style;
    double x = 0;        // where the next unit goes
    bool open = false;   // the line's last piece ends at x and takes more of its format
    std::string spaces;  // spaces waiting for the next word of the line, in their format
    Format spaceFormat;
    double spacesWidth = 0;
    bool lineStart = true;                             // nothing but a paragraph's leading spaces on the line yet
    bool wrapped = false;                              // the line began by wrapping: its leading spaces are dropped
    std::vector<std::pair<std::string, Format>> word;  // the word being read, in the formats of its parts
};

}  // namespace

std::vector<AcDbMText::Line> AcDbMText::layout() const {
    std::vector<Line> lines;
    const double h = m_height;
    // A little room for rounding: a word that ends on the box's edge stays on its line.
    const double room = m_width > 0 ? m_width + 1e-9 * std::max(1.0, m_width) : 0;
    for (const auto& para : paragraphs()) {
        Format current;  // the format where the paragraph's lines begin
        current.height = para.runs.empty() ? h : para.runs.front().format.height;
        const size_t first = lines.size();
        LineSetter set(lines, room, m_style);
        for (const Run& run : para.runs) {
            const std::string& t = run.text;
            current = run.format;
            for (size_t i = 0; i < t.size();) {
                const unsigned char c = t[i];
                if (c == ' ') {
                    set.space(run.format);
                    ++i;
                    continue;
                }
                if (c == '\t') {
                    set.tab(h, para.tabs);
                    ++i;
                    continue;
                }
                // A word: narrow characters up to a space, a tab or a wide character, in as many
                // runs as it spans; a wide character by itself.
                size_t j = i;
                if (c >= 0xE0) {
                    set.place();
                    j = std::min(t.size(), j + (c >= 0xF0 ? 4 : 3));
                    set.wordPart(t.substr(i, j - i), run.format);
                    set.place();
                } else {
                    while (j < t.size() && t[j] != ' ' && t[j] != '\t' && (unsigned char)t[j] < 0xE0) ++j;
                    set.wordPart(t.substr(i, j - i), run.format);
                }
                i = j;
            }
        }
        set.place();
        // Lines of nothing are as high as the text where they stand.
        for (size_t l = first; l < lines.size(); ++l)
            if (!(lines[l].height > 0)) lines[l].height = current.height;
    }
    return lines;
}

double AcDbMText::actualWidth() const {
    double w = 0;
    for (const auto& l : layout()) w = std::max(w, l.width);
    return w;
}

// Where each line's baseline stands below the text's top: a line as high as its highest piece
// below the top of its own, the next top 5/3 of that (times the spacing factor) lower.
static std::vector<double> baselines(const AcDbMText& t, const std::vector<AcDbMText::Line>& lines) {
    std::vector<double> out;
    double top = 0;
    for (const auto& l : lines) {
        out.push_back(top + l.height);
        top += l.height * 5.0 / 3.0 * t.lineSpacingFactor();
    }
    return out;
}

// The height of the laid-out text: down to its last line's baseline.
static double linesHeight(const AcDbMText& t, const std::vector<AcDbMText::Line>& lines) {
    return lines.empty() ? t.textHeight() : baselines(t, lines).back();
}

static double widest(const std::vector<AcDbMText::Line>& lines) {
    double w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w;
}

double AcDbMText::actualHeight() const { return linesHeight(*this, layout()); }

// The box of the laid-out text: as wide as the text's width, or as its widest line where the
// width is 0; its corner at the top left from the attachment point.
struct MTextBox {
    AcGePoint3d topLeft;
    double width, height;
};
static MTextBox boxOf(const AcDbMText& t, const std::vector<AcDbMText::Line>& lines) {
    int a = t.attachment() - 1;
    double w = t.width() > 0 ? t.width() : widest(lines), h = linesHeight(t, lines);
    double dx = (a % 3) * w / 2, dy = (a / 3) * h / 2;
    AcGeVector3d x = t.direction(), y(-x.y, x.x, 0);
    return {t.location() - x * dx + y * dy, w, h};
}

void AcDbMText::getBoundingPoints(AcGePoint3dArray& points) const {
    const MTextBox b = boxOf(*this, layout());
    AcGeVector3d x = direction(), y(-x.y, x.x, 0);
    points.push_back(b.topLeft);
    points.push_back(b.topLeft + x * b.width);
    points.push_back(b.topLeft - y * b.height);
    points.push_back(b.topLeft + x * b.width - y * b.height);
}

// The contents with their own heights (\\H codes of a height, not of a factor) `factor` times
// as high, as the text they stand in grows.
static std::string scaledHeights(const std::string& s, double factor) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        if (s[i + 1] != 'H') {
            out += s.substr(i, 2);
            ++i;
            continue;
        }
        const size_t e = s.find(';', i);
        const std::string v = s.substr(i + 2, e == std::string::npos ? std::string::npos : e - i - 2);
        char* stop = nullptr;
        const double n = std::strtod(v.c_str(), &stop);
        if (stop == v.c_str() || *stop == 'x' || *stop == 'X' || e == std::string::npos || !std::isfinite(n * factor)) {
            out += s.substr(i, 2);
            ++i;
            continue;
        }
        char b[64];
        std::snprintf(b, sizeof b, "%.12g", n * factor);
        out += "\\H" + std::string(b) + ";";
        i = e;
    }
    return out;
}

Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    AcGeVector3d x = direction(), y(-x.y, x.x, 0);
    x.transformBy(m);
    y.transformBy(m);
    if (x.isZeroLength()) return Acad::eInvalidInput;
    // Its lines are as high as the map makes its up direction, its box as wide as it makes its
    // lines: a block placed twice as wide as high keeps its paragraph texts' height.
    double s = x.length(), up = y.isZeroLength() ? s : y.length();
    m_location.transformBy(m);
    m_height *= up;
    m_width *= s;
    if (std::fabs(up - 1) > 1e-12) m_contents = scaledHeights(m_contents, up);
    m_rotation = acge::normalizeAngle(std::atan2(x.y, x.x));
    return Acad::eOk;
}

void AcDbMText::segments(std::vector<Seg>& out) const {
    const MTextBox b = boxOf(*this, layout());
    AcGeVector3d x = direction(), y(-x.y, x.x, 0);
    const AcGePoint3d& tl = b.topLeft;
    AcGePoint3d c[4] = {tl, tl + x * b.width, tl + x * b.width - y * b.height, tl - y * b.height};
    for (int i = 0; i < 4; ++i) out.push_back(Seg::line(c[i].convert2d(), c[(i + 1) % 4].convert2d()));
}

Acad::ErrorStatus AcDbMText::getGeomExtents(AcDbExtents& ext) const { return AcDbEntity::getGeomExtents(ext); }

// A single-line text for each piece of each line, the lines aligned in the box as the
// attachment point says (left, centred or right).
Acad::ErrorStatus AcDbMText::explode(AcDbVoidPtrArray& entities) const {
    const auto lines = layout();
    const MTextBox b = boxOf(*this, lines);
    AcGeVector3d x = direction(), y(-x.y, x.x, 0);
    const int column = (m_attach - 1) % 3;
    const std::vector<double> down = baselines(*this, lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double shift = column == 0 ? 0 : column == 1 ? (b.width - lines[i].width) / 2 : b.width - lines[i].width;
        const AcGePoint3d base = b.topLeft - y * down[i] + x * shift;
        for (const auto& piece : lines[i].pieces) {
            if (piece.text.find_first_not_of(' ') == std::string::npos) continue;
            // Lines under and over it as a single-line text draws them.
            const std::string text = std::string(piece.format.underline ? "%%u" : "") + (piece.format.overline ? "%%o" : "") + piece.text;
            auto* t = new AcDbText(base + x * piece.x, text.c_str(), m_style, piece.format.height, m_rotation);
            t->setPropertiesFrom(this);
            if (!piece.format.ownColor) t->setColor(piece.format.color);
            entities.push_back(t);
        }
    }
    return Acad::eOk;
}

void AcDbMText::draw(AcGiPrimitives& gi) const {
    AcDbVoidPtrArray parts;
    explode(parts);
    for (void* p : parts) {
        static_cast<AcDbText*>(p)->draw(gi);
        delete static_cast<AcDbText*>(p);
    }
}

// ---- hatch ----

ACRX_DXF_DEFINE_MEMBERS(AcDbHatch, AcDbEntity, "HATCH", "")
ARX_ENT_SETTER(AcDbHatch, setAssociative, bool, m_associative)
ARX_ENT_SETTER(AcDbHatch, setElevation, double, m_elevation)

Acad::ErrorStatus AcDbHatch::appendLoop(int loopType, const AcGePoint2dArray& v, const AcGeDoubleArray& b) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (v.size() < 2 || (!b.empty() && b.size() != v.size())) return Acad::eInvalidInput;
    Loop l;
    l.type = loopType | kPolyline;
    l.v = v;
    l.b = b.empty() ? AcGeDoubleArray(v.size(), 0.0) : b;
    m_loops.push_back(std::move(l));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::appendLoop(int loopType, const AcDbObjectIdArray& ids) {
    if (!writable()) return Acad::eNotOpenForWrite;
    for (const auto& id : ids) {
        AcDbCurve* c = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(c, id, AcDb::kForRead);
        if (es != Acad::eOk) return es;
        std::vector<Seg> segs;
        c->segments(segs);
        c->close();
        if (segs.empty()) return Acad::eDegenerateGeometry;
        AcGePoint2dArray v;
        AcGeDoubleArray b;
        for (const auto& s : segs) {
            // A whole circle has no finite bulge: it becomes two half arcs.
            if (s.arc && std::fabs(s.sweep) > kPi + 1e-12) {
                Seg h1 = Seg::arcOf(s.c, s.r, s.a0, s.sweep / 2), h2 = Seg::arcOf(s.c, s.r, s.a0 + s.sweep / 2, s.sweep / 2);
                v.push_back(h1.p0);
                b.push_back(h1.bulge());
                v.push_back(h2.p0);
                b.push_back(h2.bulge());
            } else {
                v.push_back(s.p0);
                b.push_back(s.bulge());
            }
        }
        Acad::ErrorStatus es2 = appendLoop(loopType, v, b);
        if (es2 != Acad::eOk) return es2;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getLoopAt(int i, int& type, AcGePoint2dArray& v, AcGeDoubleArray& b) const {
    if (i < 0 || i >= numLoops()) return Acad::eInvalidIndex;
    type = m_loops[i].type;
    v = m_loops[i].v;
    b = m_loops[i].b;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::removeLoopAt(int i) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (i < 0 || i >= numLoops()) return Acad::eInvalidIndex;
    m_loops.erase(m_loops.begin() + i);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::evaluateHatch(bool) { return m_loops.empty() ? Acad::eDegenerateGeometry : Acad::eOk; }

static std::vector<Seg> loopSegs(const AcGePoint2dArray& v, const AcGeDoubleArray& b) {
    std::vector<Seg> s;
    for (size_t i = 0; i < v.size(); ++i) s.push_back(Seg::fromBulge(v[i], v[(i + 1) % v.size()], b[i]));
    return s;
}

double AcDbHatch::area() const {
    // The outer loop less the holes inside it.
    double a = 0;
    for (size_t i = 0; i < m_loops.size(); ++i) {
        double s = 0;
        for (const auto& seg : loopSegs(m_loops[i].v, m_loops[i].b)) {
            s += (seg.p0.x * seg.p1.y - seg.p1.x * seg.p0.y) / 2;
            if (seg.arc) s += seg.r * seg.r * (seg.sweep - std::sin(seg.sweep)) / 2;
        }
        a += i == 0 ? std::fabs(s) : -std::fabs(s);
    }
    return a;
}

// The loop with its arcs as chords, where a map scales one way more than another: a stretched
// arc is no arc, and a loop holds no other curve.
static void chordLoop(AcGePoint2dArray& v, AcGeDoubleArray& b) {
    if (std::all_of(b.begin(), b.end(), [](double x) { return x == 0; })) return;
    v = arxLoopRing(v, b);
    b.assign(v.size(), 0);
}

Acad::ErrorStatus AcDbHatch::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    const bool uniform = m.isUniScaledOrtho();
    if (!uniform && std::fabs(det2(m)) < 1e-12) return Acad::eCannotScaleNonUniformly;
    bool flip = mirrors(m);
    for (auto& l : m_loops) {
        if (!uniform) chordLoop(l.v, l.b);
        for (auto& p : l.v) {
            AcGePoint3d q(p.x, p.y, m_elevation);
            p = q.transformBy(m).convert2d();
        }
        if (flip)
            for (auto& b : l.b) b = -b;
    }
    // The pattern's lines move with the hatch: base points as points, offsets and directions
    // as vectors, dashes as long as the map makes their line (a family of parallel lines stays
    // one under any such map, so a stretched pattern is exact).
    const double scale = uniform ? m.scale() : std::sqrt(std::fabs(det2(m)));
    for (auto& l : m_lines) {
        AcGePoint3d b(l.base.x, l.base.y, m_elevation);
        l.base = b.transformBy(m).convert2d();
        AcGeVector3d o(l.offset.x, l.offset.y, 0), d(std::cos(l.angle), std::sin(l.angle), 0);
        o.transformBy(m);
        d.transformBy(m);
        l.offset = AcGeVector2d(o.x, o.y);
        l.angle = std::atan2(d.y, d.x);
        const double along = uniform ? scale : std::hypot(d.x, d.y);
        for (double& x : l.dashes) x *= along;
    }
    AcGeVector3d x(1, 0, 0);
    x.transformBy(m);
    m_angle = acge::normalizeAngle(m_angle + std::atan2(x.y, x.x));
    m_gradientAngle = acge::normalizeAngle(m_gradientAngle + std::atan2(x.y, x.x));
    m_scale *= scale;
    m_space *= scale;
    m_linesFromFile = false;
    return Acad::eOk;
}

void AcDbHatch::segments(std::vector<Seg>& out) const {
    for (const auto& l : m_loops) {
        auto s = loopSegs(l.v, l.b);
        out.insert(out.end(), s.begin(), s.end());
    }
}

Acad::ErrorStatus AcDbHatch::getGeomExtents(AcDbExtents& ext) const { return AcDbEntity::getGeomExtents(ext); }
