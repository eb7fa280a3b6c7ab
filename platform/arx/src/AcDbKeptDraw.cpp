// What entities kept as their file held them show: drawn from their records. Multileaders
// with their leader lines, arrowheads, landings and text or block; solids, traces and 3D faces;
// tables by the block of their picture; construction lines; the frames of images, wipeouts and
// OLE objects; polyface and polygon meshes by their edges.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcDimensionFormat.h"
#include "arx/AcGiTraits.h"

namespace {

using Parts = AcDbVoidPtrArray;

// A colour as MULTILEADER records keep it (flags in the high byte): a colour index, by layer
// (256) or by block (0); a true colour as an AcCmColor.
AcCmColor rawColor(long long raw) {
    const unsigned v = unsigned(raw & 0xFFFFFFFF), flags = v >> 24;
    AcCmColor c;
    if (flags == 0xC1) c.setColorIndex(0);
    else if (flags == 0xC2) c.setRGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
    else if (flags == 0xC3) c.setColorIndex(Adesk::Int16(std::clamp<unsigned>(v & 255, 1, 255)));
    else c.setColorIndex(256);
    return c;
}

AcDbEntity* part(AcDbEntity* e, const AcCmColor& color) {
    e->setLayer("0");
    e->setColor(color);
    e->setLinetype("ByBlock");
    return e;
}

std::string blockNameOf(const AcDbObjectId& id) {
    auto* b = id.isNull() || !id.database() ? nullptr : AcDbBlockTableRecord::cast(id.database()->peek(id.handle()));
    return b ? b->name() : "";
}

// ---- multileaders ----

struct LeaderLine {
    AcGePoint3dArray vertices;
};
struct Leader {
    AcGePoint3d last, dogleg;
    bool hasLast = false, hasDogleg = false;
    double doglegLength = 0;
    std::vector<LeaderLine> lines;
};

void multileaderParts(const ArxDxfRecord& r, Parts& out) {
    size_t b = 0, e = r.size();
    if (!r.subclass("AcDbMLeader", b, e)) b = 0, e = r.size();
    // The context data: content and leaders; the entity's own groups after it.
    std::string text;
    AcGePoint3d textAt, textDir(1, 0, 0), blockAt, blockScale(1, 1, 1);
    double textHeight = 0, textWidth = 0, blockRotation = 0, arrowSize = 0, scale = 1;
    int attachment = 1;
    AcDbObjectId textStyle, block;
    long long textColor = 0xC0000000LL, contextTextColor = 0, blockColor = 0xC1000000LL, lineColor = 0xC0000000LL;
    bool hasText = false, hasBlock = false, landing = true, dogleg = true, contextColor = false;
    long long lineType = 1, contentType = -1;
    double entityDoglegLength = -1, entityArrowSize = -1;
    AcDbObjectId arrow;
    std::vector<Leader> leaders;
    enum { kTop, kContext, kLeader, kLine } where = kTop;
    bool inBlockContent = false;
    for (size_t i = b; i < e; ++i) {
        const int c = r.code(i);
        const std::string_view v = r.text(i);
        if (c == 300 && v.find("CONTEXT_DATA") != std::string_view::npos) {
            where = kContext;
            continue;
        }
        if (where == kContext && c == 301) {
            where = kTop;
            continue;
        }
        if (where == kContext && c == 302 && v.find("LEADER{") != std::string_view::npos) {
            leaders.emplace_back();
            where = kLeader;
            continue;
        }
        if (where == kLeader && c == 304 && v.find("LEADER_LINE{") != std::string_view::npos) {
            leaders.back().lines.emplace_back();
            where = kLine;
            continue;
        }
        if (where == kLine && c == 305) {
            where = kLeader;
            continue;
        }
        if (where == kLeader && c == 303) {
            where = kContext;
            continue;
        }
        switch (where) {
        case kLine:
            if (c == 10) leaders.back().lines.back().vertices.push_back(r.point(i));
            break;
        case kLeader: {
            Leader& l = leaders.back();
            if (c == 290) l.hasLast = r.integer(i) != 0;
            else if (c == 291) l.hasDogleg = r.integer(i) != 0;
            else if (c == 10) l.last = r.point(i);
            else if (c == 11) l.dogleg = r.point(i);
            else if (c == 40) l.doglegLength = r.real(i);
            break;
        }
        case kContext:
            if (c == 40) scale = r.real(i, 1);
            else if (c == 41) textHeight = r.real(i);
            else if (c == 140) arrowSize = r.real(i);
            else if (c == 290) hasText = r.integer(i) != 0;
            else if (c == 296) hasBlock = r.integer(i) != 0, inBlockContent = hasBlock;
            else if (c == 304 && hasText) text = std::string(v);
            else if (c == 340 && hasText) textStyle = r.reference(i);
            else if (c == 12 && hasText) textAt = r.point(i);
            else if (c == 13 && hasText) textDir = r.point(i);
            else if (c == 43 && hasText) textWidth = r.real(i);
            else if (c == 171 && hasText) attachment = (int)r.integer(i, 1);
            else if (c == 90 && hasText && !inBlockContent) contextTextColor = r.integer(i), contextColor = true;
            else if (c == 341 && hasBlock) block = r.reference(i);
            else if (c == 15 && hasBlock) blockAt = r.point(i);
            else if (c == 16 && hasBlock) blockScale = r.point(i);
            else if (c == 46 && hasBlock) blockRotation = r.real(i);
            else if (c == 93 && hasBlock) blockColor = r.integer(i);
            break;
        case kTop:
            if (c == 170) lineType = r.integer(i, 1);
            else if (c == 91) lineColor = r.integer(i);
            else if (c == 290) landing = r.integer(i) != 0;
            else if (c == 291) dogleg = r.integer(i) != 0;
            else if (c == 41) entityDoglegLength = r.real(i);
            else if (c == 342) arrow = r.reference(i);
            else if (c == 42) entityArrowSize = r.real(i);
            else if (c == 172) contentType = r.integer(i);
            else if (c == 92) textColor = r.integer(i);
            else if (c == 93) blockColor = r.integer(i);
            break;
        }
    }
    if (!(arrowSize > 0)) arrowSize = entityArrowSize > 0 ? entityArrowSize * scale : 0;
    const AcCmColor lines = rawColor(lineColor);
    // Each leader line from its arrow point through its vertices to the leader's landing point,
    // then the landing along the dogleg.
    if (lineType != 0)
        for (const Leader& l : leaders) {
            AcGePoint3d landingEnd = l.last;
            const double length = l.doglegLength > 0 ? l.doglegLength : std::max(0.0, entityDoglegLength) * scale;
            if (landing && dogleg && l.hasDogleg && length > 0) landingEnd = l.last + (l.dogleg - AcGePoint3d::kOrigin) * length;
            for (const LeaderLine& line : l.lines) {
                if (line.vertices.empty()) continue;
                AcGePoint3dArray path = line.vertices;
                if (l.hasLast || !path.back().isEqualTo(l.last)) path.push_back(l.last);
                auto* pl = new AcDbPolyline;
                unsigned k = 0;
                for (size_t j = 0; j < path.size(); ++j)
                    if (j == 0 || !path[j].isEqualTo(path[j - 1])) pl->addVertexAt(k++, path[j].convert2d());
                pl->setElevation(path.front().z);
                out.push_back(part(pl, lines));
                const AcGePoint3d tip = path.front();
                AcGeVector3d pointing;
                for (size_t j = 1; j < path.size() && pointing.isZeroLength(); ++j) pointing = tip - path[j];
                if (!pointing.isZeroLength() && arrowSize > 0) {
                    Parts arrowParts;
                    arxArrowParts(arrow.database(), blockNameOf(arrow), tip, pointing, arrowSize, 0, arrowParts);
                    for (void* a : arrowParts) out.push_back(part(static_cast<AcDbEntity*>(a), lines));
                }
            }
            if (!landingEnd.isEqualTo(l.last)) out.push_back(part(new AcDbLine(l.last, landingEnd), lines));
        }
    // The content: a paragraph text, or a block.
    if (hasText && contentType != 1 && !text.empty()) {
        auto* m = new AcDbMText;
        m->setContents(text.c_str());
        m->setLocation(textAt);
        if (textHeight > 0) m->setTextHeight(textHeight);
        m->setWidth(std::max(0.0, textWidth));
        m->setRotation(acge::normalizeAngle(std::atan2(textDir.y, textDir.x)));
        m->setAttachment(AcDbMText::AttachmentPoint(std::clamp(attachment, 1, 9)));
        m->setTextStyle(textStyle);
        out.push_back(part(m, rawColor(contextColor ? contextTextColor : textColor)));
    }
    if (hasBlock && !block.isNull()) {
        auto* ref = new AcDbBlockReference(blockAt, block);
        if (blockScale.x != 0 && blockScale.y != 0 && blockScale.z != 0)
            ref->setScaleFactors(AcGeScale3d(blockScale.x, blockScale.y, blockScale.z));
        ref->setRotation(blockRotation);
        out.push_back(part(ref, rawColor(blockColor)));
    }
}

// ---- the simpler kinds ----

// Corner points 10-13 of a SOLID, TRACE or 3DFACE; a SOLID's fourth corner comes before its
// third around the outline.
AcGePoint3dArray corners(const ArxDxfRecord& r, bool solidOrder) {
    AcGePoint3d p[4];
    bool have[4] = {false, false, false, false};
    for (size_t i = 0; i < r.size(); ++i)
        if (int c = r.code(i); c >= 10 && c <= 13 && !have[c - 10]) p[c - 10] = r.point(i), have[c - 10] = true;
    if (!have[3]) p[3] = p[2];
    AcGePoint3dArray out{p[0], p[1], solidOrder ? p[3] : p[2], solidOrder ? p[2] : p[3]};
    if (out[2].isEqualTo(out[3])) out.pop_back();
    return out;
}

AcGePoint3d pointOf(const ArxDxfRecord& r, int code, const AcGePoint3d& dflt = AcGePoint3d::kOrigin) {
    size_t i = r.find(code);
    return i == ArxDxfRecord::npos ? dflt : r.point(i);
}

void closedPolyline(const AcGePoint3dArray& pts, Parts& out) {
    if (pts.size() < 2) return;
    auto* pl = new AcDbPolyline;
    for (unsigned k = 0; k < pts.size(); ++k) pl->addVertexAt(k, pts[k].convert2d());
    pl->setClosed(true);
    pl->setElevation(pts[0].z);
    out.push_back(pl);
}

// The pieces an entity kept as read shows, as entities of the host on layer 0 by block (they
// take the kept entity's layer, colour and line type); filled areas come as `fills`.
void keptParts(const AcDbKeptEntity& k, Parts& out, std::vector<AcGePoint3dArray>& fills) {
    const ArxDxfRecord& r = k.record();
    const std::string type(r.type());
    const AcCmColor byBlock = [] {
        AcCmColor c;
        c.setColorIndex(0);
        return c;
    }();
    if (type == "MULTILEADER" || type == "MLEADER") {
        multileaderParts(r, out);
    } else if (type == "SOLID" || type == "TRACE") {
        fills.push_back(corners(r, true));
    } else if (type == "3DFACE") {
        // Edges whose bits in 70 are set are invisible.
        AcGePoint3dArray c = corners(r, false);
        size_t f = r.find(70);
        long long hidden = f == ArxDxfRecord::npos ? 0 : r.integer(f);
        for (size_t i = 0; i < c.size(); ++i)
            if (!(hidden & (1 << i))) out.push_back(part(new AcDbLine(c[i], c[(i + 1) % c.size()]), byBlock));
    } else if (type == "XLINE") {
        const AcGePoint3d base = pointOf(r, 10);
        AcGeVector3d dir = pointOf(r, 11, {1, 0, 0}) - AcGePoint3d::kOrigin;
        if (dir.isZeroLength()) return;
        dir = dir.normal() * 1e6;
        out.push_back(part(new AcDbLine(base - dir, base + dir), byBlock));
    } else if (type == "ACAD_TABLE") {
        // Its picture is the anonymous block it names.
        size_t i = r.find(2);
        AcDbDatabase* db = k.database();
        auto* bt = db ? AcDbSymbolTable::cast(db->peek(db->blockTableId().handle())) : nullptr;
        AcDbObjectId blk;
        if (i != ArxDxfRecord::npos && bt && bt->getAt(std::string(r.text(i)).c_str(), blk) == Acad::eOk)
            out.push_back(part(new AcDbBlockReference(AcGePoint3d::kOrigin, blk), byBlock));
    } else if (type == "IMAGE" || type == "WIPEOUT" || type == "PDFUNDERLAY" || type == "DWFUNDERLAY") {
        // The frame: the insertion point with the pixel vectors times the image size.
        const AcGePoint3d at = pointOf(r, 10);
        const AcGeVector3d u = pointOf(r, 11) - AcGePoint3d::kOrigin, v = pointOf(r, 12) - AcGePoint3d::kOrigin;
        const AcGePoint3d size = pointOf(r, 13, {1, 1, 0});
        const AcGeVector3d w = u * size.x, h = v * size.y;
        if (type == "WIPEOUT") fills.push_back({at, at + w, at + w + h, at + h});
        else {
            AcDbVoidPtrArray one;
            closedPolyline({at, at + w, at + w + h, at + h}, one);
            for (void* p : one) out.push_back(part(static_cast<AcDbEntity*>(p), byBlock));
        }
    } else if (type == "OLE2FRAME") {
        const AcGePoint3d a = pointOf(r, 10), b = pointOf(r, 11);
        AcDbVoidPtrArray one;
        closedPolyline({a, {b.x, a.y, a.z}, b, {a.x, b.y, a.z}}, one);
        for (void* p : one) out.push_back(part(static_cast<AcDbEntity*>(p), byBlock));
    } else if (type == "POLYLINE") {
        // Polyface meshes: the vertices, then faces naming them (71-74, negative for an edge not
        // shown); polygon meshes: an M by N grid of vertices.
        std::vector<AcGePoint3d> vertices;
        std::vector<std::array<long long, 4>> faces;
        for (const ArxDxfRecord& v : k.following()) {
            if (v.type() != "VERTEX") continue;
            size_t fi = v.find(70);
            long long flags = fi == ArxDxfRecord::npos ? 0 : v.integer(fi);
            if ((flags & 128) && !(flags & 64)) {
                std::array<long long, 4> f{0, 0, 0, 0};
                for (int c = 71; c <= 74; ++c)
                    if (size_t at = v.find(c); at != ArxDxfRecord::npos) f[c - 71] = v.integer(at);
                faces.push_back(f);
            } else {
                vertices.push_back(pointOf(v, 10));
            }
        }
        for (const auto& f : faces)
            for (int i = 0; i < 4; ++i) {
                long long a = f[i], b = f[(i + 1) % 4] ? f[(i + 1) % 4] : f[0];
                if (a == 0 || a < 0) continue;
                if (std::llabs(b) < 1 || std::llabs(a) > (long long)vertices.size() || std::llabs(b) > (long long)vertices.size())
                    continue;
                out.push_back(part(new AcDbLine(vertices[a - 1], vertices[std::llabs(b) - 1]), byBlock));
                if (f[(i + 1) % 4] == 0) break;
            }
        size_t mi = r.find(71), ni = r.find(72);
        long long m = mi == ArxDxfRecord::npos ? 0 : r.integer(mi), n = ni == ArxDxfRecord::npos ? 0 : r.integer(ni);
        if (faces.empty() && m > 0 && n > 0 && (size_t)(m * n) <= vertices.size())
            for (long long i = 0; i < m; ++i)
                for (long long j = 0; j < n; ++j) {
                    const AcGePoint3d& p = vertices[i * n + j];
                    if (j + 1 < n) out.push_back(part(new AcDbLine(p, vertices[i * n + j + 1]), byBlock));
                    if (i + 1 < m) out.push_back(part(new AcDbLine(p, vertices[(i + 1) * n + j]), byBlock));
                }
    }
}

}  // namespace

void AcDbKeptEntity::draw(AcGiPrimitives& gi) const {
    Parts parts;
    std::vector<AcGePoint3dArray> fills;
    keptParts(*this, parts, fills);
    if (!fills.empty()) gi.fillArea(fills, effectiveColorIndex());
    ArxDrawScope scope = arxBlockScope(*this);
    ArxDrawScopeUse use(scope);
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        if (arxShows(*e)) arxDrawEntity(gi, *e);
        delete e;
    }
}

void AcDbKeptEntity::segments(std::vector<acge::Seg>& out) const {
    Parts parts;
    std::vector<AcGePoint3dArray> fills;
    keptParts(*this, parts, fills);
    for (const auto& f : fills)
        for (size_t i = 0; i < f.size(); ++i) out.push_back(acge::Seg::line(f[i].convert2d(), f[(i + 1) % f.size()].convert2d()));
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        e->segments(out);
        delete e;
    }
}
