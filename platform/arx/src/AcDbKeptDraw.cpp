// What entities kept as their file held them show: drawn from their records. Multileaders
// with their leader lines, arrowheads, landings and text or block; solids, traces and 3D faces;
// tables by the block of their picture; construction lines; the frames of images, wipeouts and
// OLE objects; polyface and polygon meshes by their edges.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcDimensionFormat.h"
#include "arx/AcGiTraits.h"
#include "arx/AcTextMetrics.h"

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

// A multileader as its record holds it: the context data (content and leaders), then the
// entity's own groups.
struct Multileader {
    std::string text;
    AcGePoint3d textAt, textDir{1, 0, 0}, blockAt, blockScale{1, 1, 1};
    double textHeight = 0, textWidth = 0, blockRotation = 0, arrowSize = 0, scale = 1;
    int attachment = 1;
    AcDbObjectId textStyle, block;
    long long textColor = 0xC0000000LL, contextTextColor = 0, blockColor = 0xC1000000LL, lineColor = 0xC0000000LL;
    bool hasText = false, hasBlock = false, landing = true, dogleg = true, contextColor = false;
    long long lineType = 1, contentType = -1;
    double entityDoglegLength = -1, entityArrowSize = -1;
    AcDbObjectId arrow, definition;
    std::vector<std::pair<AcDbObjectId, std::string>> attributes;  // the block's, by their definitions
    std::vector<Leader> leaders;

    void read(const ArxDxfRecord& r);
    void leaderParts(Parts& out) const;
    void contentParts(Parts& out) const;
};

void Multileader::read(const ArxDxfRecord& r) {
    size_t b = 0, e = r.size();
    if (!r.subclass("AcDbMLeader", b, e)) b = 0, e = r.size();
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
            else if (c == 330) definition = r.reference(i);
            else if (c == 302 && !definition.isNull()) attributes.push_back({definition, std::string(v)}), definition = {};
            break;
        }
    }
    if (!(arrowSize > 0)) arrowSize = entityArrowSize > 0 ? entityArrowSize * scale : 0;
}

void Multileader::leaderParts(Parts& out) const {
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
}

void Multileader::contentParts(Parts& out) const {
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
        // Its attributes show the values the multileader gives them, placed as their
        // definitions in the block are.
        const AcGeMatrix3d placed = ref->blockTransform();
        out.push_back(part(ref, rawColor(blockColor)));
        for (const auto& [id, value] : attributes) {
            auto* def = id.database() ? AcDbAttributeDefinition::cast(id.database()->peek(id.handle())) : nullptr;
            if (!def || def->isInvisible()) continue;
            auto* a = new AcDbAttribute;
            if (a->setAttributeFromBlock(def, placed) != Acad::eOk) {
                delete a;
                continue;
            }
            a->setTextString(value.c_str());
            // Of layer 0 and by block it takes the multileader's block colour, as the block's
            // other entities do.
            if (std::string(def->layer()) == "0") a->setLayer("0");
            if (def->color().isByBlock()) a->setColor(rawColor(blockColor));
            out.push_back(a);
        }
    }
}

void multileaderParts(const ArxDxfRecord& r, Parts& out) {
    Multileader m;
    m.read(r);
    m.leaderParts(out);
    m.contentParts(out);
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

// ---- feature control frames ----

// A piece of a cell of a feature control frame: a text, or a character of CAD's GD&T font
// ("gdt"), drawn as its symbol.
struct FcfPiece {
    std::string text;
    char symbol = 0;
};

// The pieces of a cell's text: {\Fgdt;j} and the like as symbols, other format codes and braces
// left out.
std::vector<FcfPiece> fcfPieces(const std::string& s) {
    std::vector<FcfPiece> out;
    bool gdt = false;
    std::vector<bool> groups;  // whether each open brace switched to the GD&T font
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '{') {
            groups.push_back(false);
        } else if (c == '}') {
            if (!groups.empty() && groups.back()) gdt = false;
            if (!groups.empty()) groups.pop_back();
        } else if (c == '\\' && i + 1 < s.size() && (s[i + 1] == 'F' || s[i + 1] == 'f')) {
            const size_t e = s.find(';', i);
            std::string font = s.substr(i + 2, e == std::string::npos ? std::string::npos : e - i - 2);
            std::transform(font.begin(), font.end(), font.begin(),
                           [](unsigned char ch) { return char(std::tolower(ch)); });
            gdt = font == "gdt" || font.rfind("gdt|", 0) == 0 || font.rfind("gdt.", 0) == 0;
            if (!groups.empty()) groups.back() = gdt;
            i = e == std::string::npos ? s.size() : e;
        } else if (gdt) {
            out.push_back({"", c});
        } else {
            if (out.empty() || out.back().symbol) out.push_back({});
            out.back().text += c;
        }
    }
    return out;
}

// A symbol of the GD&T font in the square (0, 0) to (1, 1) of one text height: its strokes, the
// circles (centre x, y, radius) and the letter it rings. False for a character that is none.
struct FcfSymbol {
    std::vector<std::vector<std::pair<double, double>>> strokes;
    std::vector<std::array<double, 3>> circles;
    const char* letter = nullptr;
};
bool fcfSymbol(char c, FcfSymbol& g) {
    using S = std::vector<std::pair<double, double>>;
    switch (c) {
    case 'a': g.strokes = {S{{0.85, 0.75}, {0.15, 0.15}, {0.85, 0.15}}}; return true;           // angularity
    case 'b': g.strokes = {S{{0.1, 0.1}, {0.9, 0.1}}, S{{0.5, 0.1}, {0.5, 0.9}}}; return true;  // perpendicularity
    case 'c':
        g.strokes = {S{{0.1, 0.25}, {0.7, 0.25}, {0.9, 0.75}, {0.3, 0.75}, {0.1, 0.25}}};
        return true;  // flatness
    case 'd':
    case 'k': {  // profile of a surface (closed) and of a line
        S arc;
        for (int i = 0; i <= 16; ++i)
            arc.push_back({0.5 + 0.4 * std::cos(acge::kPi * i / 16), 0.25 + 0.4 * std::sin(acge::kPi * i / 16)});
        if (c == 'd') arc.push_back(arc.front());
        g.strokes = {arc};
        return true;
    }
    case 'e': g.circles = {{0.5, 0.5, 0.4}}; return true;                                       // circularity
    case 'f': g.strokes = {S{{0.2, 0.1}, {0.5, 0.9}}, S{{0.5, 0.1}, {0.8, 0.9}}}; return true;  // parallelism
    case 'g':
        g.circles = {{0.5, 0.5, 0.3}}, g.strokes = {S{{0.05, 0.1}, {0.45, 0.9}}, S{{0.55, 0.1}, {0.95, 0.9}}};
        return true;  // cylindricity
    case 'h':
        g.strokes = {S{{0.2, 0.2}, {0.8, 0.8}}, S{{0.55, 0.8}, {0.8, 0.8}, {0.8, 0.55}}};
        return true;  // circular runout
    case 'i':
        g.strokes = {S{{0.1, 0.5}, {0.9, 0.5}}, S{{0.3, 0.25}, {0.7, 0.25}}, S{{0.3, 0.75}, {0.7, 0.75}}};
        return true;  // symmetry
    case 'j':
        g.circles = {{0.5, 0.5, 0.28}}, g.strokes = {S{{0.1, 0.5}, {0.9, 0.5}}, S{{0.5, 0.1}, {0.5, 0.9}}};
        return true;                                                                                   // position
    case 'n': g.circles = {{0.5, 0.5, 0.35}}, g.strokes = {S{{0.15, 0.1}, {0.85, 0.9}}}; return true;  // diameter
    case 'r': g.circles = {{0.5, 0.5, 0.4}, {0.5, 0.5, 0.2}}; return true;                             // concentricity
    case 't':                                                                                          // total runout
        g.strokes = {S{{0.1, 0.1}, {0.9, 0.1}}, S{{0.25, 0.1}, {0.65, 0.8}}, S{{0.5, 0.1}, {0.9, 0.8}},
                     S{{0.45, 0.75}, {0.65, 0.8}, {0.68, 0.6}}, S{{0.7, 0.75}, {0.9, 0.8}, {0.93, 0.6}}};
        return true;
    case 'u': g.strokes = {S{{0.1, 0.5}, {0.9, 0.5}}}; return true;  // straightness
    case 'l':
    case 'm':
    case 'p':
    case 's': {  // least and maximum material, projected zone, regardless of size
        static const char* const letters[] = {"L", "M", "P", "S"};
        g.circles = {{0.5, 0.5, 0.45}};
        g.letter = letters[c == 'l' ? 0 : c == 'm' ? 1 : c == 'p' ? 2 : 3];
        return true;
    }
    default: return false;
    }
}

// A dimension variable as the tolerance's own override (extended data of "ACAD": DSTYLE, the
// variable's group code with 1070, then its value), else the style's.
double toleranceVar(const ArxDxfRecord& r, int code, double styles) {
    for (size_t i = r.find(1000); i != ArxDxfRecord::npos; i = r.find(1000, i + 1)) {
        if (r.text(i) != "DSTYLE") continue;
        for (size_t j = i + 1; j + 1 < r.size() && !(r.code(j) == 1002 && r.text(j) == "}"); ++j)
            if (r.code(j) == 1070 && r.integer(j) == code && r.code(j + 1) == 1040) return r.real(j + 1, styles);
    }
    return styles;
}

// A feature control frame: its rows (^J) of cells (%%v), each cell a frame round its text, as
// high as the text (DIMTXT times DIMSCALE) with DIMGAP above and below, a cell of one symbol
// square; its insertion point the middle of the first row's left edge. GD&T symbols are drawn
// as their strokes, a text height square each.
void toleranceParts(const ArxDxfRecord& r, AcDbDatabase* db, Parts& out, const AcCmColor& byBlock) {
    size_t b = 0, e = r.size();
    if (!r.subclass("AcDbFcf", b, e)) return;
    ArxDimVars vars;
    if (size_t n = r.find(3, b, e); n != ArxDxfRecord::npos && db)
        if (auto* table = AcDbSymbolTable::cast(db->peek(db->dimStyleTableId().handle()))) {
            AcDbObjectId id;
            if (table->getAt(std::string(r.text(n)).c_str(), id) == Acad::eOk)
                if (auto* style = AcDbDimStyleTableRecord::cast(db->peek(id.handle()))) vars = *style;
        }
    double scale = toleranceVar(r, 40, vars.dimscale);
    if (!(scale > 0)) scale = 1;
    const double h = toleranceVar(r, 140, vars.dimtxt) * scale,
                 gap = std::fabs(toleranceVar(r, 147, vars.dimgap)) * scale;
    if (!(h > 0) || !std::isfinite(h) || !std::isfinite(gap)) return;
    const AcGePoint3d at = pointOf(r, 10);
    AcGeVector3d x = pointOf(r, 11, {1, 0, 0}) - AcGePoint3d::kOrigin;
    x.z = 0;
    x = x.isZeroLength() ? AcGeVector3d::kXAxis : x.normal();
    const AcGeVector3d y(-x.y, x.x, 0);
    const double rowHeight = h + 2 * gap, turn = std::atan2(x.y, x.x);
    const size_t t = r.find(1, b, e);
    const std::string text = t == ArxDxfRecord::npos ? "" : std::string(r.text(t));
    auto split = [](const std::string& s, const std::string& by) {
        std::vector<std::string> parts;
        for (size_t from = 0;;) {
            const size_t to = s.find(by, from);
            parts.push_back(s.substr(from, to == std::string::npos ? std::string::npos : to - from));
            if (to == std::string::npos) return parts;
            from = to + by.size();
        }
    };
    auto width = [&](const FcfPiece& p) {
        return p.symbol ? h : arxtext::advance(arxtext::shownText(p.text).text) * h;
    };
    const std::vector<std::string> rows = split(text, "^J");
    for (size_t row = 0; row < rows.size() && row < 100; ++row) {
        const AcGePoint3d middle = at - y * (rowHeight * double(row));
        double left = 0;
        for (const std::string& cell : split(rows[row], "%%v")) {
            std::vector<FcfPiece> pieces = fcfPieces(cell);
            FcfSymbol probe;
            pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                        [&](const FcfPiece& p) {
                                            return p.symbol ? !fcfSymbol(p.symbol, probe)
                                                            : p.text.find_first_not_of(' ') == std::string::npos;
                                        }),
                         pieces.end());
            if (pieces.empty()) continue;
            double content = 0;
            for (const auto& p : pieces) content += width(p);
            const double cellWidth = pieces.size() == 1 && pieces[0].symbol ? rowHeight : content + 2 * gap;
            const AcGePoint3d corner = middle + x * left - y * (rowHeight / 2);
            AcDbVoidPtrArray frame;
            closedPolyline(
                {corner, corner + x * cellWidth, corner + x * cellWidth + y * rowHeight, corner + y * rowHeight},
                frame);
            for (void* p : frame) out.push_back(part(static_cast<AcDbEntity*>(p), byBlock));
            // The pieces one after the other, centred in the cell, on its middle.
            const AcGePoint3d base = middle + x * (left + (cellWidth - content) / 2) - y * (h / 2);
            double along = 0;
            for (const auto& p : pieces) {
                const AcGePoint3d o = base + x * along;
                auto point = [&](double u, double v) { return o + x * (u * h) + y * (v * h); };
                FcfSymbol g;
                if (p.symbol && fcfSymbol(p.symbol, g)) {
                    for (const auto& stroke : g.strokes) {
                        auto* pl = new AcDbPolyline;
                        for (unsigned k = 0; k < stroke.size(); ++k)
                            pl->addVertexAt(k, point(stroke[k].first, stroke[k].second).convert2d());
                        pl->setElevation(o.z);
                        out.push_back(part(pl, byBlock));
                    }
                    for (const auto& c : g.circles)
                        out.push_back(part(new AcDbCircle(point(c[0], c[1]), AcGeVector3d::kZAxis, c[2] * h), byBlock));
                    if (g.letter) {
                        const double lh = 0.5 * h, lw = arxtext::advance(g.letter) * lh;
                        out.push_back(part(new AcDbText(o + x * (0.5 * h - lw / 2) + y * (0.25 * h), g.letter,
                                                        AcDbObjectId(), lh, turn),
                                           byBlock));
                    }
                } else {
                    out.push_back(part(new AcDbText(o, p.text.c_str(), AcDbObjectId(), h, turn), byBlock));
                }
                along += width(p);
            }
            left += cellWidth;
        }
    }
}

// ---- regions ----

// The ACIS data of a region as drawings before the 2013 format keep it: text lines (1, each
// continued by 3s), each character turned by CAD's simple cipher.
std::string satText(const ArxDxfRecord& r, size_t b, size_t e) {
    std::string out;
    for (size_t i = b; i < e && out.size() < (64u << 20); ++i) {
        if (r.code(i) != 1 && r.code(i) != 3) continue;
        if (r.code(i) == 1 && !out.empty()) out += '\n';
        const std::string_view line = r.text(i);
        for (size_t k = 0; k < line.size(); ++k) {
            const unsigned char c = line[k];
            if (c == 0x20) out += ' ';
            else if (c == 0x40) out += '_';
            else if (c == 0x5F) out += '@';
            else if (c >= 0x41 && c <= 0x5E) {
                out += char(0x41 + (0x5E - c));
                if (c == 0x5E && k + 1 < line.size() && line[k + 1] == ' ') ++k;  // an 'A' is written with a space
            } else {
                out += char(c ^ 0x5F);
            }
        }
    }
    return out;
}

// The records of ACIS text after its three header lines, up to its end mark: each its type and
// its fields; "$n" points to the nth record, "@n text" is a string of n characters.
struct SatRecord {
    std::string type;
    std::vector<std::string> fields;
};
std::vector<SatRecord> satRecords(const std::string& sat) {
    std::vector<SatRecord> out;
    size_t at = 0;
    for (int line = 0; line < 3 && at != std::string::npos; ++line)
        at = sat.find('\n', at) == std::string::npos ? std::string::npos : sat.find('\n', at) + 1;
    if (at == std::string::npos) return out;
    SatRecord current;
    bool open = false;
    while (at < sat.size() && out.size() < 1000000) {
        while (at < sat.size() && std::isspace((unsigned char)sat[at])) ++at;
        if (at >= sat.size()) break;
        if (sat[at] == '@') {  // a string of the given length
            char* end = nullptr;
            const long n = std::strtol(sat.c_str() + at + 1, &end, 10);
            at = size_t(end - sat.c_str()) + 1 + size_t(std::clamp<long>(n, 0, long(sat.size())));
            if (open) current.fields.push_back("@");
            continue;
        }
        size_t to = at;
        while (to < sat.size() && !std::isspace((unsigned char)sat[to]) && sat[to] != '#') ++to;
        const std::string token = sat.substr(at, to - at);
        at = to;
        if (token.empty()) {  // the end of a record
            ++at;
            if (open) out.push_back(std::move(current));
            current = {};
            open = false;
            continue;
        }
        if (token == "End-of-ACIS-data" || token == "End-of-ASM-data") break;
        if (!open) {
            // A record may begin with its number ("-3 edge ...").
            if (token[0] == '-' && token.size() > 1 && std::isdigit((unsigned char)token[1])) continue;
            current.type = token;
            open = true;
        } else {
            current.fields.push_back(token);
        }
    }
    return out;
}

// The record a field points to; null for "$-1", a field that points nowhere, or no pointer.
const SatRecord* satPointer(const std::vector<SatRecord>& records, const std::string& field) {
    if (field.size() < 2 || field[0] != '$') return nullptr;
    char* end = nullptr;
    const long i = std::strtol(field.c_str() + 1, &end, 10);
    return *end || i < 0 || size_t(i) >= records.size() ? nullptr : &records[size_t(i)];
}

// The numbers among a record's fields, in order.
std::vector<double> satNumbers(const SatRecord& r) {
    std::vector<double> out;
    for (const auto& f : r.fields) {
        char* end = nullptr;
        const double v = std::strtod(f.c_str(), &end);
        if (!f.empty() && !*end && f[0] != '$' && std::isfinite(v)) out.push_back(v);
    }
    return out;
}

// The first record of a kind a record points to (a type ending in "curve" for "curve").
const SatRecord* satTarget(const std::vector<SatRecord>& records, const SatRecord& r, const std::string& kind,
                           int nth = 0) {
    for (const auto& f : r.fields)
        if (const SatRecord* t = satPointer(records, f)) {
            const bool match = kind == "curve"
                                   ? t->type.size() >= 5 && t->type.compare(t->type.size() - 5, 5, "curve") == 0
                                   : t->type == kind;
            if (match && nth-- == 0) return t;
        }
    return nullptr;
}

// A region's boundary: each edge of its ACIS data from its start vertex to its end vertex along
// its curve (a straight one as a line, a circle or ellipse as its arc, other curves as the
// chord), moved as the body's transform says. Regions of the 2013 format and later keep their
// ACIS data in binary form in another section of the file and draw nothing here.
void regionParts(const ArxDxfRecord& r, Parts& out, const AcCmColor& byBlock) {
    size_t b = 0, e = r.size();
    if (!r.subclass("AcDbModelerGeometry", b, e)) return;
    const std::vector<SatRecord> records = satRecords(satText(r, b, e));
    // The body's transform: three axes, the origin and a scale.
    std::vector<double> m;
    for (const auto& rec : records)
        if (rec.type == "body")
            if (const SatRecord* t = satTarget(records, rec, "transform")) m = satNumbers(*t);
    auto place = [&](AcGePoint3d p) {
        if (m.size() < 12) return p;
        const double s = m.size() > 12 && m[12] != 0 ? m[12] : 1;
        return AcGePoint3d((p.x * m[0] + p.y * m[3] + p.z * m[6]) * s + m[9],
                           (p.x * m[1] + p.y * m[4] + p.z * m[7]) * s + m[10],
                           (p.x * m[2] + p.y * m[5] + p.z * m[8]) * s + m[11]);
    };
    auto vertexPoint = [&](const SatRecord* v, AcGePoint3d& p) {
        const SatRecord* point = v ? satTarget(records, *v, "point") : nullptr;
        const std::vector<double> n = point ? satNumbers(*point) : std::vector<double>();
        if (n.size() < 3) return false;
        p = AcGePoint3d(n[n.size() - 3], n[n.size() - 2], n[n.size() - 1]);
        return true;
    };
    size_t edges = 0;
    for (const auto& edge : records) {
        if (edge.type != "edge" || ++edges > 100000) continue;
        AcGePoint3d p0, p1;
        const SatRecord *v0 = satTarget(records, edge, "vertex", 0), *v1 = satTarget(records, edge, "vertex", 1);
        if (!vertexPoint(v0, p0)) continue;
        if (!vertexPoint(v1 ? v1 : v0, p1)) p1 = p0;
        const SatRecord* curve = satTarget(records, edge, "curve");
        const bool reversed = std::find(edge.fields.begin(), edge.fields.end(), "reversed") != edge.fields.end();
        AcGePoint3dArray path;
        const std::vector<double> c = curve ? satNumbers(*curve) : std::vector<double>();
        if (curve && curve->type == "ellipse-curve" && c.size() >= 10) {
            const AcGePoint3d centre(c[0], c[1], c[2]);
            AcGeVector3d normal(c[3], c[4], c[5]), major(c[6], c[7], c[8]);
            if (normal.isZeroLength() || major.isZeroLength()) continue;
            const AcGeVector3d minor = normal.normal().crossProduct(major) * c[9];
            auto angle = [&](const AcGePoint3d& p) {
                const AcGeVector3d d = p - centre;
                return std::atan2(d.dotProduct(minor) / minor.lengthSqrd(), d.dotProduct(major) / major.lengthSqrd());
            };
            double t0 = angle(p0), t1 = angle(p1);
            if (reversed) std::swap(t0, t1);
            double sweep = p0.isEqualTo(p1) ? acge::k2Pi : acge::normalizeAngle(t1 - t0);
            if (!(sweep > 1e-12)) sweep = acge::k2Pi;
            const int n = std::max(2, int(std::ceil(sweep / acge::k2Pi * 96)));
            for (int i = 0; i <= n; ++i) {
                const double t = t0 + sweep * i / n;
                path.push_back(place(centre + major * std::cos(t) + minor * std::sin(t)));
            }
        } else {
            if (p0.isEqualTo(p1)) continue;
            path = {place(p0), place(p1)};
        }
        auto* pl = new AcDbPolyline;
        for (unsigned i = 0; i < path.size(); ++i) pl->addVertexAt(i, path[i].convert2d());
        pl->setElevation(path.front().z);
        out.push_back(part(pl, byBlock));
    }
}

// The outline of an image or a wipeout: its clipping boundary (14, two corners of a rectangle
// or the vertices of a polygon, in the image's pixels from its top left corner) where it clips
// (a wipeout always does), else its frame: the insertion point with the pixel vectors times the
// image's size.
AcGePoint3dArray imageBoundary(const ArxDxfRecord& r, bool clips) {
    const AcGePoint3d at = pointOf(r, 10);
    const AcGeVector3d u = pointOf(r, 11) - AcGePoint3d::kOrigin, v = pointOf(r, 12) - AcGePoint3d::kOrigin;
    const AcGePoint3d size = pointOf(r, 13, {1, 1, 0});
    std::vector<AcGePoint3d> given;
    if (size_t c = r.find(280); !clips && c != ArxDxfRecord::npos) clips = r.integer(c) != 0;
    for (size_t i = clips ? r.find(14) : ArxDxfRecord::npos; i != ArxDxfRecord::npos && given.size() < 100000;
         i = r.find(14, i + 1))
        given.push_back(r.point(i));
    if (given.size() == 2) {
        const AcGePoint3d a = given[0], b = given[1];
        given = {a, {b.x, a.y, 0}, b, {a.x, b.y, 0}};
    }
    if (given.size() >= 3) {
        if (given.front().isEqualTo(given.back())) given.pop_back();
        AcGePoint3dArray out;
        for (const auto& p : given) out.push_back(at + u * (p.x + 0.5) + v * (size.y - 0.5 - p.y));
        return out;
    }
    const AcGeVector3d w = u * size.x, h = v * size.y;
    return {at, at + w, at + w + h, at + h};
}

// WIPEOUTFRAME as the drawing keeps it: 0 frames hidden, 1 shown and plotted, 2 shown but not
// plotted; in its wipeout variables (ACAD_WIPEOUT_VARS), else among the drawing's variables,
// else 1, as CAD starts.
int wipeoutFrame(AcDbDatabase* db) {
    auto* nod = db ? AcDbDictionary::cast(db->peek(db->namedObjectsDictionaryId().handle())) : nullptr;
    if (!nod) return 1;
    auto kept = [&](const AcDbDictionary* d, const char* key) -> const AcDbKeptObject* {
        AcDbObjectId id;
        return d && d->getAt(key, id) == Acad::eOk ? AcDbKeptObject::cast(db->peek(id.handle())) : nullptr;
    };
    if (const AcDbKeptObject* vars = kept(nod, "ACAD_WIPEOUT_VARS")) {
        const ArxDxfRecord& r = vars->record();
        if (size_t i = r.find(70); i != ArxDxfRecord::npos) return int(std::clamp<long long>(r.integer(i, 1), 0, 2));
    }
    AcDbObjectId varsId;
    if (nod->getAt("AcDbVariableDictionary", varsId) == Acad::eOk)
        if (const AcDbKeptObject* var = kept(AcDbDictionary::cast(db->peek(varsId.handle())), "WIPEOUTFRAME")) {
            const ArxDxfRecord& r = var->record();
            if (size_t i = r.find(1); i != ArxDxfRecord::npos) return int(std::clamp<long long>(r.integer(i, 1), 0, 2));
        }
    return 1;
}

// The pieces an entity kept as read shows, as entities of the host on layer 0 by block (they
// take the kept entity's layer, colour and line type); filled areas come as `fills`, areas that
// hide what lies under them as `masks`.
// Its curve is the spline it holds.
void helixParts(const ArxDxfRecord& r, Parts& out, const AcCmColor& byBlock) {
    size_t b = 0, e = 0;
    if (!r.subclass("AcDbSpline", b, e)) return;
    AcGePoint3dArray ctrl;
    AcGeDoubleArray knots, weights;
    for (size_t i = b; i < e && ctrl.size() < 100000 && knots.size() < 100000; ++i) {
        if (r.code(i) == 10) ctrl.push_back(r.point(i));
        else if (r.code(i) == 40) knots.push_back(r.real(i));
        else if (r.code(i) == 41) weights.push_back(r.real(i));
    }
    const size_t d = r.find(71, b, e);
    const long long degree = d == ArxDxfRecord::npos ? 3 : r.integer(d, 3);
    auto spline = std::make_unique<AcDbSpline>();
    if (degree >= 1 && degree <= 25 && spline->setNurbsData(int(degree), ctrl, knots, weights) == Acad::eOk)
        out.push_back(part(spline.release(), byBlock));
}

// The edges of its faces (the mesh as it stands, not subdivided): its vertices after their
// count (92), its faces after the count of their list (93), each its vertex count and its
// vertices' indices.
void meshParts(const ArxDxfRecord& r, Parts& out, const AcCmColor& byBlock) {
    size_t b = 0, e = 0;
    if (!r.subclass("AcDbSubDMesh", b, e)) return;
    std::vector<AcGePoint3d> vertices;
    std::vector<long long> list;
    for (size_t i = b; i < e; ++i) {
        if (r.code(i) == 92) {
            // Each vertex a 10 with its 20 and 30.
            const long long n = std::clamp<long long>(r.integer(i), 0, 1000000);
            size_t j = i + 1;
            for (; j < e && (r.code(j) == 10 || r.code(j) == 20 || r.code(j) == 30) && (long long)vertices.size() <= n;
                 ++j)
                if (r.code(j) == 10) {
                    if ((long long)vertices.size() == n) break;
                    vertices.push_back(r.point(j));
                }
            i = j - 1;
        } else if (r.code(i) == 93) {
            const long long n = std::clamp<long long>(r.integer(i), 0, 4000000);
            for (size_t j = i + 1; j < e && r.code(j) == 90 && (long long)list.size() < n; ++j, ++i)
                list.push_back(r.integer(j));
        }
    }
    for (size_t at = 0; at < list.size();) {
        const long long n = list[at];
        if (n < 2 || at + 1 + size_t(n) > list.size()) break;
        AcGePoint3dArray face;
        for (long long j = 1; j <= n; ++j) {
            const long long v = list[at + size_t(j)];
            if (v >= 0 && v < (long long)vertices.size()) face.push_back(vertices[size_t(v)]);
        }
        at += 1 + size_t(n);
        for (size_t j = 0; face.size() >= 2 && j < face.size(); ++j)
            out.push_back(part(new AcDbLine(face[j], face[(j + 1) % face.size()]), byBlock));
    }
}

// A wipeout hides what lies under its boundary, and shows its frame as WIPEOUTFRAME says;
// an image shows its frame (the picture itself is not drawn).
void imageParts(const AcDbKeptEntity& k, const std::string& type, Parts& out, std::vector<AcGePoint3dArray>& masks,
                const AcCmColor& byBlock) {
    const ArxDxfRecord& r = k.record();
    const AcGePoint3dArray boundary = imageBoundary(r, type == "WIPEOUT");
    if (type == "WIPEOUT") masks.push_back(boundary);
    const int frame = type == "WIPEOUT" ? wipeoutFrame(k.database()) : 1;
    const ArxDrawScope* scope = arxCurrentDrawScope();
    if (frame == 1 || (frame == 2 && !(scope && scope->plotting))) {
        AcDbVoidPtrArray one;
        closedPolyline(boundary, one);
        for (void* p : one) out.push_back(part(static_cast<AcDbEntity*>(p), byBlock));
    }
}

// Polyface meshes: the vertices, then faces naming them (71-74, negative for an edge not
// shown); polygon meshes: an M by N grid of vertices.
void polylineMeshParts(const AcDbKeptEntity& k, Parts& out, const AcCmColor& byBlock) {
    const ArxDxfRecord& r = k.record();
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
            if (std::llabs(b) < 1 || std::llabs(a) > (long long)vertices.size() ||
                std::llabs(b) > (long long)vertices.size())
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

void keptParts(const AcDbKeptEntity& k, Parts& out, std::vector<AcGePoint3dArray>& fills,
               std::vector<AcGePoint3dArray>& masks) {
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
        // Both ways to the edge of the view.
        const AcGePoint3d base = pointOf(r, 10);
        AcGeVector3d dir = pointOf(r, 11, {1, 0, 0}) - AcGePoint3d::kOrigin;
        if (dir.isZeroLength()) return;
        for (const AcGeVector3d& way : {dir, -dir}) {
            auto* ray = new AcDbRay;
            ray->setBasePoint(base);
            ray->setUnitDir(way);
            out.push_back(part(ray, byBlock));
        }
    } else if (type == "REGION") {
        regionParts(r, out, byBlock);
    } else if (type == "TOLERANCE") {
        toleranceParts(r, k.database(), out, byBlock);
    } else if (type == "HELIX") {
        helixParts(r, out, byBlock);
    } else if (type == "MESH") {
        meshParts(r, out, byBlock);
    } else if (type == "ACAD_TABLE" || type == "LARGE_RADIAL_DIMENSION") {
        // Its picture is the anonymous block it names.
        size_t i = r.find(2);
        AcDbDatabase* db = k.database();
        auto* bt = db ? AcDbSymbolTable::cast(db->peek(db->blockTableId().handle())) : nullptr;
        AcDbObjectId blk;
        if (i != ArxDxfRecord::npos && bt && bt->getAt(std::string(r.text(i)).c_str(), blk) == Acad::eOk)
            out.push_back(part(new AcDbBlockReference(AcGePoint3d::kOrigin, blk), byBlock));
    } else if (type == "IMAGE" || type == "WIPEOUT") {
        imageParts(k, type, out, masks, byBlock);
    } else if (type == "PDFUNDERLAY" || type == "DWFUNDERLAY") {
        // The frame: the insertion point with the pixel vectors times the image size.
        const AcGePoint3d at = pointOf(r, 10);
        const AcGeVector3d u = pointOf(r, 11) - AcGePoint3d::kOrigin, v = pointOf(r, 12) - AcGePoint3d::kOrigin;
        const AcGePoint3d size = pointOf(r, 13, {1, 1, 0});
        const AcGeVector3d w = u * size.x, h = v * size.y;
        AcDbVoidPtrArray one;
        closedPolyline({at, at + w, at + w + h, at + h}, one);
        for (void* p : one) out.push_back(part(static_cast<AcDbEntity*>(p), byBlock));
    } else if (type == "OLE2FRAME") {
        const AcGePoint3d a = pointOf(r, 10), b = pointOf(r, 11);
        AcDbVoidPtrArray one;
        closedPolyline({a, {b.x, a.y, a.z}, b, {a.x, b.y, a.z}}, one);
        for (void* p : one) out.push_back(part(static_cast<AcDbEntity*>(p), byBlock));
    } else if (type == "POLYLINE") {
        polylineMeshParts(k, out, byBlock);
    }
}

}  // namespace

std::shared_ptr<const std::vector<AcDbObjectId>> arxDrawOrder(const AcDbBlockTableRecord& block) {
    AcDbDatabase* db = block.database();
    const AcDbObjectId dictId = block.extensionDictionary();
    auto* dict = db && !dictId.isNull() ? AcDbDictionary::cast(db->peek(dictId.handle())) : nullptr;
    AcDbObjectId tableId;
    if (!dict || dict->getAt("ACAD_SORTENTS", tableId) != Acad::eOk) return nullptr;
    auto* table = AcDbKeptObject::cast(db->peek(tableId.handle()));
    if (!table || table->isErased()) return nullptr;
    const ArxDxfRecord& r = table->record();
    size_t b = 0, e = 0;
    if (!r.subclass("AcDbSortentsTable", b, e)) return nullptr;
    // Each entity the table names (331) with the handle it sorts by (5) after it.
    std::unordered_map<Adesk::UInt64, Adesk::UInt64> sortBy;
    for (size_t i = b; i + 1 < e; ++i) {
        if (r.code(i) != 331 || r.code(i + 1) != 5) continue;
        const AcDbObjectId entity = r.reference(i);
        const std::string key(r.text(i + 1));
        char* stop = nullptr;
        const unsigned long long h = std::strtoull(key.c_str(), &stop, 16);
        if (!entity.isNull() && stop != key.c_str()) sortBy[entity.handle()] = h;
        ++i;
    }
    if (sortBy.empty()) return nullptr;
    std::vector<std::pair<Adesk::UInt64, AcDbObjectId>> keyed;
    for (const auto& id : block.entityIds()) {
        const auto it = sortBy.find(id.handle());
        keyed.push_back({it == sortBy.end() ? id.handle() : it->second, id});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    auto order = std::make_shared<std::vector<AcDbObjectId>>();
    order->reserve(keyed.size());
    for (const auto& k : keyed) order->push_back(k.second);
    return order;
}

void AcDbKeptEntity::draw(AcGiPrimitives& gi) const {
    Parts parts;
    std::vector<AcGePoint3dArray> fills, masks;
    keptParts(*this, parts, fills, masks);
    if (!masks.empty()) gi.mask(masks);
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
    std::vector<AcGePoint3dArray> fills, masks;
    keptParts(*this, parts, fills, masks);
    fills.insert(fills.end(), masks.begin(), masks.end());
    for (const auto& f : fills)
        for (size_t i = 0; i < f.size(); ++i) out.push_back(acge::Seg::line(f[i].convert2d(), f[(i + 1) % f.size()].convert2d()));
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        e->segments(out);
        delete e;
    }
}

Acad::ErrorStatus arxKeptDrawnExtents(const AcDbKeptEntity& k, AcDbExtents& ext) {
    Parts parts;
    std::vector<AcGePoint3dArray> fills, masks;
    keptParts(k, parts, fills, masks);
    ext = AcDbExtents();
    if (parts.empty() && fills.empty() && masks.empty()) return Acad::eNotApplicable;
    for (const auto* loops : {&fills, &masks})
        for (const auto& loop : *loops)
            for (const auto& p : loop) ext.addPoint(p);
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        AcDbExtents one;
        if (e->getGeomExtents(one) == Acad::eOk) ext.addExt(one);
        delete e;
    }
    return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}
