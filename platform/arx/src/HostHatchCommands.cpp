// HATCH: a solid fill or a pattern of the host's pattern file inside boundaries found around points picked inside them
// (the lines, arcs, circles, polylines and blocks drawn cut into one net of edges, the area
// round the point traced along it, the islands inside it left out) or taken from closed
// objects selected. One hatch per command, one step U takes back.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HostCommon.h"
#include "arx/AcDbInternal.h"

using namespace arxhost;
using acge::Seg;

namespace {

// ---- the net of edges ----

Seg reversed(Seg s) {
    std::swap(s.p0, s.p1);
    if (s.arc) s.a0 += s.sweep, s.sweep = -s.sweep;
    return s;
}

Seg piece(const Seg& s, double t0, double t1) {
    if (s.arc) return Seg::arcOf(s.c, s.r, s.a0 + s.sweep * t0, s.sweep * (t1 - t0));
    return Seg::line(s.pointAt(t0), s.pointAt(t1));
}

// Where along the segment (0 to 1) a point on it lies.
double along(const Seg& s, const AcGePoint2d& p) {
    if (!s.arc) return std::clamp(s.paramOf(p), 0.0, 1.0);
    double a = std::atan2(p.y - s.c.y, p.x - s.c.x);
    double d = s.sweep >= 0 ? acge::normalizeAngle(a - s.a0) : acge::normalizeAngle(s.a0 - a);
    if (d > std::fabs(s.sweep) + 1e-9) d = d > (acge::k2Pi + std::fabs(s.sweep)) / 2 ? 0 : std::fabs(s.sweep);
    return std::fabs(s.sweep) > 0 ? std::clamp(d / std::fabs(s.sweep), 0.0, 1.0) : 0;
}

// The direction a segment leaves its start in, taken a little way along it so that a line and
// an arc leaving along one tangent are told apart.
double leaving(const Seg& s) {
    AcGePoint2d q = s.pointAt(std::min(1.0, 1e-3));
    return std::atan2(q.y - s.p0.y, q.x - s.p0.x);
}

// The area a closed run of segments encloses, positive when it runs counter-clockwise: the
// polygon of its chords with the caps of its arcs.
double signedArea(const std::vector<Seg>& loop) {
    double a = 0;
    for (const Seg& s : loop) {
        a += (s.p0.x * s.p1.y - s.p1.x * s.p0.y) / 2;
        if (s.arc) a += s.r * s.r * (s.sweep - std::sin(s.sweep)) / 2;
    }
    return a;
}

bool inside(const std::vector<Seg>& loop, const AcGePoint2d& p) {
    std::vector<AcGePoint2d> pts;
    for (const Seg& s : loop) {
        const int n = s.arc ? std::max(2, (int)std::ceil(std::fabs(s.sweep) / (acge::kPi / 32))) : 1;
        for (int i = 0; i < n; ++i) pts.push_back(s.pointAt(double(i) / n));
    }
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
            p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            in = !in;
    return in;
}

class Net {
public:
    explicit Net(std::vector<Seg> segs) {
        double size = 1;
        for (const Seg& s : segs) size = std::max({size, std::fabs(s.p0.x), std::fabs(s.p0.y), std::fabs(s.p1.x), std::fabs(s.p1.y)});
        m_tol = 1e-7 * size;
        split(segs);
        prune();
        order();
    }

    // The area round the point: its outer boundary and the islands in it; false when the point
    // lies in no closed area.
    bool areaAround(const AcGePoint2d& p, std::vector<std::vector<Seg>>& loops) const {
        const int outer = outerFace(p);
        if (outer < 0) return false;
        std::vector<Seg> boundary = segsOf(m_faces[outer]);
        loops.push_back(boundary);
        // The islands: other pieces of the net inside the boundary, not inside another island.
        std::vector<std::vector<Seg>> contours;
        const int home = m_component[m_half[m_faces[outer][0]].edge];
        for (int c = 0; c < m_components; ++c) {
            if (c == home) continue;
            int face = contourOf(c);
            if (face < 0) continue;
            std::vector<Seg> contour = segsOf(m_faces[face]);
            if (!inside(boundary, contour[0].p0) || inside(contour, p)) continue;
            contours.push_back(std::move(contour));
        }
        for (size_t i = 0; i < contours.size(); ++i) {
            bool nested = false;
            for (size_t j = 0; j < contours.size() && !nested; ++j)
                nested = i != j && inside(contours[j], contours[i][0].p0) &&
                         std::fabs(signedArea(contours[j])) > std::fabs(signedArea(contours[i]));
            if (!nested) loops.push_back(contours[i]);
        }
        return true;
    }

private:
    struct Half {
        int from, to, edge;
        Seg seg;
        double angle;
        int next = -1, face = -1;
    };
    double m_tol;
    std::vector<AcGePoint2d> m_nodes;
    std::map<std::pair<long long, long long>, std::vector<int>> m_grid;
    std::map<std::pair<int, int>, std::vector<int>> m_between;  // edges by their two nodes
    std::vector<Seg> m_edges;
    std::vector<std::pair<int, int>> m_ends;
    std::vector<bool> m_alive;
    std::vector<Half> m_half;
    std::vector<std::vector<int>> m_faces;  // half-edges in order
    std::vector<double> m_areas;
    std::vector<int> m_component;           // by edge
    int m_components = 0;

    int node(const AcGePoint2d& p) {
        const double cell = m_tol * 4;
        const long long gx = (long long)std::floor(p.x / cell), gy = (long long)std::floor(p.y / cell);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                auto it = m_grid.find({gx + dx, gy + dy});
                if (it == m_grid.end()) continue;
                for (int n : it->second)
                    if (m_nodes[n].distanceTo(p) <= m_tol) return n;
            }
        m_nodes.push_back(p);
        m_grid[{gx, gy}].push_back((int)m_nodes.size() - 1);
        return (int)m_nodes.size() - 1;
    }

    // Every segment cut where others cross it; the pieces are the net's edges.
    void split(std::vector<Seg>& segs) {
        std::vector<AcGePoint2d> lo(segs.size()), hi(segs.size());
        std::vector<size_t> byX(segs.size());
        for (size_t i = 0; i < segs.size(); ++i) {
            lo[i] = {1e300, 1e300}, hi[i] = {-1e300, -1e300};
            acge::extents(segs[i], lo[i], hi[i]);
            byX[i] = i;
        }
        std::sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return lo[a].x < lo[b].x; });
        std::vector<std::vector<double>> cuts(segs.size());
        for (size_t k = 0; k < byX.size(); ++k) {
            const size_t i = byX[k];
            for (size_t m = k + 1; m < byX.size() && lo[byX[m]].x <= hi[i].x + m_tol; ++m) {
                const size_t j = byX[m];
                if (lo[j].y > hi[i].y + m_tol || hi[j].y < lo[i].y - m_tol) continue;
                std::vector<AcGePoint2d> pts;
                acge::intersect(segs[i], segs[j], false, false, pts, m_tol);
                for (const auto& p : pts) cuts[i].push_back(along(segs[i], p)), cuts[j].push_back(along(segs[j], p));
            }
        }
        for (size_t i = 0; i < segs.size(); ++i) {
            std::vector<double>& t = cuts[i];
            t.push_back(0);
            t.push_back(1);
            std::sort(t.begin(), t.end());
            for (size_t k = 0; k + 1 < t.size(); ++k) {
                Seg s = piece(segs[i], t[k], t[k + 1]);
                if (s.length() <= m_tol) continue;
                const int a = node(s.p0), b = node(s.p1);
                if (a == b && !s.arc) continue;
                // The same piece drawn twice (two lines over one another) is one edge.
                std::vector<int>& between = m_between[{std::min(a, b), std::max(a, b)}];
                if (std::any_of(between.begin(), between.end(), [&](int e) {
                        return m_edges[e].pointAt(0.5).distanceTo(s.pointAt(0.5)) <= m_tol * 10;
                    }))
                    continue;
                s.p0 = m_nodes[a], s.p1 = m_nodes[b];
                between.push_back((int)m_edges.size());
                m_edges.push_back(s);
                m_ends.push_back({a, b});
            }
        }
        m_alive.assign(m_edges.size(), true);
    }

    // Edges with a loose end enclose nothing.
    void prune() {
        std::vector<int> degree(m_nodes.size(), 0);
        for (const auto& [a, b] : m_ends) ++degree[a], ++degree[b];
        for (bool again = true; again;) {
            again = false;
            for (size_t e = 0; e < m_edges.size(); ++e) {
                if (!m_alive[e]) continue;
                const auto [a, b] = m_ends[e];
                if (a != b && (degree[a] < 2 || degree[b] < 2)) {
                    m_alive[e] = false;
                    --degree[a], --degree[b];
                    again = true;
                }
            }
        }
    }

    // The half-edges round each node by the direction they leave it in; each one's successor
    // round the face on its left; the faces traced; the pieces of the net that hang together.
    void order() {
        std::vector<std::vector<int>> out(m_nodes.size());
        for (size_t e = 0; e < m_edges.size(); ++e) {
            if (!m_alive[e]) continue;
            for (int dir = 0; dir < 2; ++dir) {
                Seg s = dir ? reversed(m_edges[e]) : m_edges[e];
                Half h{dir ? m_ends[e].second : m_ends[e].first, dir ? m_ends[e].first : m_ends[e].second, (int)e, s, leaving(s)};
                out[h.from].push_back((int)m_half.size());
                m_half.push_back(h);
            }
        }
        for (auto& o : out) std::sort(o.begin(), o.end(), [&](int a, int b) { return m_half[a].angle < m_half[b].angle; });
        auto twin = [](int h) { return h ^ 1; };
        for (size_t h = 0; h < m_half.size(); ++h) {
            // Round the far node clockwise from the way back: the face stays on the left.
            const std::vector<int>& o = out[m_half[h].to];
            const int back = twin((int)h);
            auto it = std::find(o.begin(), o.end(), back);
            const size_t i = it - o.begin();
            m_half[h].next = o[(i + o.size() - 1) % o.size()];
        }
        for (size_t h = 0; h < m_half.size(); ++h) {
            if (m_half[h].face >= 0) continue;
            std::vector<int> face;
            for (int k = (int)h; m_half[k].face < 0 && face.size() <= m_half.size(); k = m_half[k].next) {
                m_half[k].face = (int)m_faces.size();
                face.push_back(k);
            }
            m_areas.push_back(signedArea(segsOf(face)));
            m_faces.push_back(std::move(face));
        }
        // Nodes joined by edges belong together.
        std::vector<int> root(m_nodes.size());
        for (size_t n = 0; n < root.size(); ++n) root[n] = (int)n;
        auto find = [&](int n) {
            while (root[n] != n) n = root[n] = root[root[n]];
            return n;
        };
        for (size_t e = 0; e < m_edges.size(); ++e)
            if (m_alive[e]) root[find(m_ends[e].first)] = find(m_ends[e].second);
        std::map<int, int> numbered;
        m_component.assign(m_edges.size(), -1);
        for (size_t e = 0; e < m_edges.size(); ++e)
            if (m_alive[e]) {
                auto [it, fresh] = numbered.insert({find(m_ends[e].first), m_components});
                if (fresh) ++m_components;
                m_component[e] = it->second;
            }
    }

    std::vector<Seg> segsOf(const std::vector<int>& face) const {
        std::vector<Seg> s;
        for (int h : face) s.push_back(m_half[h].seg);
        return s;
    }

    // Along a ray from the point, the first face on the left of an edge it crosses that runs
    // counter-clockwise round the point.
    int outerFace(const AcGePoint2d& p) const {
        // A slant no drawing's lines keep, so that the ray rarely meets a node or runs along an edge.
        const AcGeVector2d r(std::cos(0.3719), std::sin(0.3719));
        double reach = 1;
        for (const auto& n : m_nodes) reach = std::max(reach, n.distanceTo(p));
        const Seg ray = Seg::line(p, p + r * (reach * 2 + 1));
        std::vector<std::pair<double, int>> hits;
        for (size_t h = 0; h < m_half.size(); h += 2) {
            std::vector<AcGePoint2d> pts;
            acge::intersect(ray, m_half[h].seg, false, false, pts, m_tol);
            for (const auto& q : pts) {
                const double t = along(m_half[h].seg, q);
                const AcGeVector2d d = m_half[h].seg.tangentAt(t);
                const double cross = r.x * d.y - r.y * d.x;
                if (std::fabs(cross) <= 1e-9 * d.length()) continue;
                hits.push_back({q.distanceTo(p), cross > 0 ? (int)h : (int)h + 1});
            }
        }
        std::sort(hits.begin(), hits.end());
        for (const auto& [d, h] : hits) {
            const int f = m_half[h].face;
            if (m_areas[f] > 0 && inside(segsOf(m_faces[f]), p)) return f;
        }
        return -1;
    }

    // The outline of a piece of the net: its face of the largest clockwise area.
    int contourOf(int component) const {
        int best = -1;
        for (size_t f = 0; f < m_faces.size(); ++f)
            if (m_component[m_half[m_faces[f][0]].edge] == component && m_areas[f] < 0 && (best < 0 || m_areas[f] < m_areas[best]))
                best = (int)f;
        return best;
    }
};

// What bounds a hatch: the curves and blocks shown, not texts, dimensions or other hatches.
std::vector<Seg> boundarySegments() {
    std::vector<Seg> segs;
    for (const auto& id : arxAllObjects()) {
        const AcDbEntity* e = peekEntity(id);
        if (!e || AcDbText::cast(e) || AcDbMText::cast(e) || AcDbDimension::cast(e) || AcDbHatch::cast(e) || AcDbPoint::cast(e))
            continue;
        e->segments(segs);
    }
    return segs;
}

// The loop with pieces that continue one another in one line (or round one circle) made one:
// where the net was cut at a line that only touches the boundary.
std::vector<Seg> merged(const std::vector<Seg>& loop) {
    std::vector<Seg> out;
    auto continues = [](const Seg& a, const Seg& b) {
        if (a.arc != b.arc) return false;
        if (a.arc) return a.c.distanceTo(b.c) <= 1e-9 * std::max(1.0, a.r) && std::fabs(a.r - b.r) <= 1e-9 * std::max(1.0, a.r) &&
                          (a.sweep > 0) == (b.sweep > 0) && std::fabs(a.sweep + b.sweep) < acge::kPi;
        const AcGeVector2d u = a.p1 - a.p0, v = b.p1 - b.p0;
        return std::fabs(u.crossProduct(v)) <= 1e-9 * u.length() * v.length() && u.dotProduct(v) > 0;
    };
    for (const Seg& s : loop) {
        if (!out.empty() && continues(out.back(), s)) {
            Seg& last = out.back();
            last = last.arc ? Seg::arcOf(last.c, last.r, last.a0, last.sweep + s.sweep) : Seg::line(last.p0, s.p1);
            continue;
        }
        out.push_back(s);
    }
    // The first piece may continue the last one round the loop.
    if (out.size() > 2 && continues(out.back(), out.front())) {
        Seg& last = out.back();
        out.front() = last.arc ? Seg::arcOf(last.c, last.r, last.a0, last.sweep + out.front().sweep) : Seg::line(last.p0, out.front().p1);
        out.pop_back();
    }
    return out;
}

// A loop as vertices and bulges; an arc of half a circle or more in two halves, as a bulge
// holds no whole circle.
void toVertices(const std::vector<Seg>& loop, AcGePoint2dArray& v, AcGeDoubleArray& b) {
    for (const Seg& s : merged(loop)) {
        if (s.arc && std::fabs(s.sweep) >= acge::kPi) {
            for (const Seg& half : {piece(s, 0, 0.5), piece(s, 0.5, 1)}) v.push_back(half.p0), b.push_back(half.bulge());
            continue;
        }
        v.push_back(s.p0);
        b.push_back(s.arc ? s.bulge() : 0);
    }
}

// ---- the pattern ----

// The patterns are those of the pattern file shipped with the host (Support/acadiso.pat), the
// solid fill among them; the hatch takes the lines of the one chosen at its scale and angle.
bool patternKnown(const std::string& name) {
    std::vector<AcDbHatch::PatternLine> lines;
    return name == "SOLID" || arxHatchPatternLines(name, lines);
}

void setPattern(AcDbHatch* h, const std::string& name, double scale, double angle) {
    h->setPattern(AcDbHatch::kPreDefined, name.c_str());
    if (name == "SOLID") return;
    h->setPatternScale(scale);
    h->setPatternAngle(angle);
}

struct Pattern {
    std::string name = "SOLID";
    double scale = 1, angle = 0;
};

// P: the pattern's name, then for patterns other than the solid fill its scale and angle.
bool askPattern(Pattern& p) {
    while (true) {
        char s[256] = "";
        int rc = acedGetString(0, ("\n输入图案名或 [?/实体(S)] <" + p.name + ">: ").c_str(), s, sizeof s);
        if (rc != RTNORM) return false;
        std::string n = arxUpper(trimmed(s));
        if (n == "?") {
            std::string list = "图案:\n";
            for (const std::string& name : arxHatchPatternNames()) list += "  " + name + "\n";
            ed().print(list);
            continue;
        }
        if (n == "S") n = "SOLID";
        if (!n.empty()) {
            if (!patternKnown(n)) {
                ed().print("未知的图案名 " + n + "。\n");
                continue;
            }
            p.name = n;
        }
        break;
    }
    if (p.name == "SOLID") return true;
    double v = p.scale;
    acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
    int rc = acedGetDist(nullptr, ("\n指定图案缩放比例 <" + num(p.scale) + ">: ").c_str(), &v);
    if (rc == RTNORM) p.scale = v;
    else if (rc != RTNONE) return false;
    v = p.angle;
    rc = acedGetAngle(nullptr, ("\n指定图案角度 <" + shortNum(p.angle * 180 / acge::kPi) + ">: ").c_str(), &v);
    if (rc == RTNORM) p.angle = v;
    return rc == RTNORM || rc == RTNONE;
}

void hatchCommand() {
    static Pattern pattern;
    std::vector<std::vector<std::pair<AcGePoint2dArray, AcGeDoubleArray>>> areas;  // each pick's loops
    std::unique_ptr<Net> net;
    double z = 0;
    while (true) {
        ed().print("当前填充图案: " + pattern.name + "\n");
        acedInitGet(0, "Properties Select Undo");
        ads_point p;
        int rc = acedGetPoint(nullptr, "\n拾取内部点或 [特性(P)/选择对象(S)/放弃(U)]: ", p);
        if (rc == RTCAN) return;
        if (rc == RTNONE) break;
        if (rc == RTKWORD) {
            const std::string k = keyword();
            if (k == "Properties") {
                Pattern asked = pattern;
                if (askPattern(asked)) pattern = asked;
            } else if (k == "Undo") {
                if (areas.empty()) ed().print("没有可放弃的边界。\n");
                else areas.pop_back();
            } else {
                // Closed objects chosen: each is a boundary of its own.
                std::vector<std::pair<AcGePoint2dArray, AcGeDoubleArray>> loops;
                for (const auto& id : arxSelectObjects()) {
                    const AcDbEntity* e = peekEntity(id);
                    auto* c = AcDbCurve::cast(e);
                    std::vector<Seg> segs;
                    if (c && c->isClosed()) c->segments(segs);
                    if (segs.empty()) continue;
                    AcGePoint2dArray v;
                    AcGeDoubleArray b;
                    toVertices(segs, v, b);
                    loops.push_back({v, b});
                    if (auto* pl = AcDbPolyline::cast(e)) z = pl->elevation();
                }
                if (loops.empty()) ed().print("所选对象中没有闭合的边界。\n");
                else areas.push_back(std::move(loops));
            }
            continue;
        }
        if (rc != RTNORM) return;
        ed().print("正在分析所选数据...\n");
        if (!net) net = std::make_unique<Net>(boundarySegments());
        std::vector<std::vector<Seg>> loops;
        if (!net->areaAround(P(p).convert2d(), loops)) {
            ed().print("无法确定闭合的边界。\n");
            continue;
        }
        z = p[2];
        std::vector<std::pair<AcGePoint2dArray, AcGeDoubleArray>> area;
        for (const auto& loop : loops) {
            AcGePoint2dArray v;
            AcGeDoubleArray b;
            toVertices(loop, v, b);
            area.push_back({v, b});
        }
        if (loops.size() > 1) ed().print("找到 " + std::to_string(loops.size() - 1) + " 个孤岛。\n");
        areas.push_back(std::move(area));
    }
    if (areas.empty()) return;
    auto* h = new AcDbHatch;
    h->setElevation(z);
    setPattern(h, pattern.name, pattern.scale, pattern.angle);
    for (const auto& area : areas)
        for (size_t i = 0; i < area.size(); ++i)
            h->appendLoop(AcDbHatch::kPolyline | (i == 0 ? AcDbHatch::kExternal : 0), area[i].first, area[i].second);
    h->evaluateHatch();
    arxAppendToCurrentSpace(h);
}

}  // namespace

void arxRegisterHatchCommands(AcEdCommandStack* s) { s->addBuiltin("HATCH", onDrawing(hatchCommand)); }
