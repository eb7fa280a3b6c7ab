// What a dimension's block holds when the host makes it: the measurement in the style's units,
// extension and dimension lines, the style's arrowheads or ticks, and the text placed as the
// style fits it. Parts are on the dimension's layer in the style's colours (0 by block), so that
// they show in the dimension's layer and colour wherever they are drawn, as CAD draws them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDimensionFormat.h"
#include "arx/AcGiTraits.h"
#include "arx/AcTextMetrics.h"

using acge::kPi;

namespace {

// ---- numbers ----

std::string fixed(double v, int decimals) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", std::clamp(decimals, 0, 8), v);
    std::string t = b;
    if (t == "-0" || t.rfind("-0.", 0) == 0) {
        bool zero = t.find_first_not_of("-0.") == std::string::npos;
        if (zero) t.erase(0, 1);
    }
    return t;
}

// Trailing zeros after the point (DIMZIN 8) and the zero before it (4).
std::string zeros(std::string t, int dimzin) {
    if (t.find('.') != std::string::npos) {
        if (dimzin & 8) {
            while (t.back() == '0') t.pop_back();
            if (t.back() == '.') t.pop_back();
        }
        if (dimzin & 4) {
            size_t at = t[0] == '-' ? 1 : 0;
            if (t.compare(at, 2, "0.") == 0 && t.size() > at + 2) t.erase(at, 1);
        }
    }
    if (t == "-0" || t == "-" || t.empty()) t = "0";
    return t;
}

std::string separator(std::string t, int dsep) {
    if (dsep > 0 && dsep < 128 && dsep != '.')
        for (char& c : t)
            if (c == '.') c = char(dsep);
    return t;
}

// A whole number and a fraction of 2^dimdec parts, reduced: "3 1/2", stacked in MTEXT as
// "3\S1/2;" (DIMFRAC 0), "3\S1#2;" (1) or not at all (2).
struct Fraction {
    long long whole = 0, num = 0, den = 1;
};
Fraction fractionOf(double v, int dimdec) {
    long long den = 1LL << std::clamp(dimdec, 0, 8);
    double scaled = std::round(v * double(den));
    Fraction f;
    f.whole = (long long)std::floor(scaled / double(den));
    f.num = (long long)(scaled - double(f.whole) * double(den));
    f.den = den;
    long long g = std::gcd(f.num, f.den);
    if (g > 1) f.num /= g, f.den /= g;
    return f;
}
void putFraction(const Fraction& f, bool keepZeroWhole, int dimfrac, ArxDimText& out) {
    const bool hasFraction = f.num != 0;
    if (f.whole != 0 || !hasFraction || keepZeroWhole) {
        out.plain += std::to_string(f.whole);
        out.mtext += std::to_string(f.whole);
    }
    if (!hasFraction) return;
    const std::string n = std::to_string(f.num), d = std::to_string(f.den);
    const bool gap = !out.plain.empty() && std::isdigit((unsigned char)out.plain.back());
    out.plain += (gap ? " " : "") + n + "/" + d;
    if (dimfrac == 2) out.mtext += (gap ? " " : "") + n + "/" + d;
    else out.mtext += "\\S" + n + (dimfrac == 1 ? "#" : "/") + d + ";";
}

// Feet and inches (architectural with fractions, engineering with decimals); DIMZIN's low bits
// say which zero feet and inches are shown: 0 neither, 1 both, 2 zero feet, 3 zero inches.
ArxDimText feetAndInches(double v, const ArxDimVars& s, bool fractions) {
    ArxDimText out;
    const bool negative = v < 0;
    v = std::fabs(v);
    long long feet = (long long)std::floor(v / 12);
    double inches = v - 12.0 * double(feet);
    // Inches that round up to a foot carry.
    Fraction f = fractionOf(inches, s.dimdec);
    std::string dec = zeros(fixed(inches, s.dimdec), s.dimzin & 12);
    if ((fractions && f.whole >= 12) || (!fractions && std::stod(fixed(inches, s.dimdec)) >= 12)) {
        ++feet;
        inches = 0;
        f = Fraction{};
        dec = zeros(fixed(0, s.dimdec), s.dimzin & 12);
    }
    const int z = s.dimzin & 3;
    const bool zeroInches = fractions ? (f.whole == 0 && f.num == 0) : std::stod(fixed(inches, s.dimdec)) == 0;
    const bool showFeet = feet != 0 || z == 1 || z == 2;
    const bool showInches = !zeroInches || z == 1 || z == 3 || !showFeet;
    if (negative) out.plain += "-", out.mtext += "-";
    if (showFeet) {
        out.plain += std::to_string(feet) + "'";
        out.mtext += std::to_string(feet) + "'";
        if (showInches) out.plain += "-", out.mtext += "-";
    }
    if (showInches) {
        if (fractions) {
            putFraction(f, zeroInches || f.whole != 0 || z == 1 || z == 3, s.dimfrac, out);
        } else {
            std::string t = separator(dec, s.dimdsep);
            out.plain += t;
            out.mtext += t;
        }
        out.plain += "\"";
        out.mtext += "\"";
    }
    return out;
}

}  // namespace

ArxDimText arxDimFormatLength(double value, const ArxDimVars& s) {
    double v = value * s.dimlfac;
    if (s.dimrnd > 0) v = std::round(v / s.dimrnd) * s.dimrnd;
    ArxDimText out;
    switch (s.dimlunit) {
    case 1: {
        char b[64];
        std::snprintf(b, sizeof b, "%.*E", std::clamp(s.dimdec, 0, 8), v);
        out.plain = out.mtext = separator(b, s.dimdsep);
        break;
    }
    case 3: out = feetAndInches(v, s, false); break;
    case 4: out = feetAndInches(v, s, true); break;
    case 5: {
        Fraction f = fractionOf(std::fabs(v), s.dimdec);
        if (v < 0 && (f.whole || f.num)) out.plain = out.mtext = "-";
        putFraction(f, false, s.dimfrac, out);
        break;
    }
    default: out.plain = out.mtext = separator(zeros(fixed(v, s.dimdec), s.dimzin), s.dimdsep);
    }
    return out;
}

ArxDimText arxDimFormatAngle(double radians, const ArxDimVars& s) {
    const int places = s.dimadec >= 0 ? s.dimadec : s.dimdec;
    // DIMAZIN 1 leaves out leading zeros, 2 trailing ones.
    const int zin = ((s.dimazin & 1) ? 4 : 0) | ((s.dimazin & 2) ? 8 : 0);
    const double deg = radians * 180 / kPi;
    std::string t;
    switch (s.dimaunit) {
    case 1: {  // degrees, minutes and seconds, as many as the places ask
        double total = std::fabs(deg) * 3600;
        const int parts = places <= 0 ? 1 : places <= 2 ? 2 : 3;
        const double unit = parts == 1 ? 3600 : parts == 2 ? 60 : 1;
        long long n = std::llround(total / unit);
        long long d = parts == 1 ? n : parts == 2 ? n / 60 : n / 3600;
        long long m = parts == 2 ? n % 60 : (n / 60) % 60, sec = n % 60;
        t = (deg < 0 ? "-" : "") + std::to_string(d) + "%%d";
        if (parts >= 2) t += std::to_string(m) + "'";
        if (parts == 3) t += std::to_string(sec) + "\"";
        return {t, t};
    }
    case 2: t = zeros(fixed(deg * 400 / 360, places), zin) + "g"; break;
    case 3: t = zeros(fixed(radians, places), zin) + "r"; break;
    default: t = zeros(fixed(deg, places), zin) + "%%d";
    }
    t = separator(t, s.dimdsep);
    return {t, t};
}

ArxDimText arxDimText(const std::string& userText, const ArxDimText& measured, const std::string& dimpost) {
    // DIMPOST puts the measurement where its "<>" is, or is a suffix.
    ArxDimText m = measured;
    if (!dimpost.empty()) {
        size_t at = dimpost.find("<>");
        if (at == std::string::npos) {
            m.plain += dimpost;
            m.mtext += dimpost;
        } else {
            m.plain = dimpost.substr(0, at) + m.plain + dimpost.substr(at + 2);
            m.mtext = dimpost.substr(0, at) + m.mtext + dimpost.substr(at + 2);
        }
    }
    if (userText.empty()) return m;
    if (userText == " ") return {};
    ArxDimText t{userText, userText};
    size_t at = userText.find("<>");
    if (at != std::string::npos) {
        t.plain.replace(at, 2, m.plain);
        t.mtext.replace(at, 2, m.mtext);
    }
    return t;
}

// ---- arrowheads ----

namespace {

// Where the text stands when it is not the style's to place: the user's point, or the one the
// file gave and the dimension has only moved with since.
bool placedText(const AcDbDimension& dim, AcGePoint3d& at) {
    if (!dim.isUsingDefaultTextPosition()) {
        at = dim.textPosition();
        return true;
    }
    return dim.heldTextPosition(at);
}

AcDbEntity* onLayer0(AcDbEntity* e, int color) {
    e->setLayer("0");
    e->setColorIndex((Adesk::Int16)(color >= 0 && color <= 256 ? color : 0));
    e->setLinetype("ByBlock");
    return e;
}

// A polyline of the points (block units), `width` wide, closed or not.
AcDbPolyline* poly(std::initializer_list<AcGePoint2d> pts, bool closed = false, double width = 0) {
    auto* p = new AcDbPolyline;
    unsigned i = 0;
    for (const auto& q : pts) p->addVertexAt(i++, q);
    p->setClosed(closed);
    if (width > 0) p->setConstantWidth(width);
    return p;
}

// A filled disc as a polyline of two half arcs as wide as its radius.
AcDbPolyline* disc(const AcGePoint2d& c, double r) {
    auto* p = new AcDbPolyline;
    p->addVertexAt(0, AcGePoint2d(c.x - r / 2, c.y), 1);
    p->addVertexAt(1, AcGePoint2d(c.x + r / 2, c.y), 1);
    p->setClosed(true);
    p->setConstantWidth(r);
    return p;
}

AcDbPolyline* ring(const AcGePoint2d& c, double r) {
    auto* p = new AcDbPolyline;
    p->addVertexAt(0, AcGePoint2d(c.x - r, c.y), 1);
    p->addVertexAt(1, AcGePoint2d(c.x + r, c.y), 1);
    p->setClosed(true);
    return p;
}

// A solid triangle: a polyline from the tail to the tip that narrows from the tail's width to
// nothing, filled as CAD programs fill wide polylines.
AcDbPolyline* wedge(const AcGePoint2d& tip, const AcGePoint2d& tailMid, double tailWidth) {
    auto* p = new AcDbPolyline;
    p->addVertexAt(0, tailMid, 0, tailWidth, 0);
    p->addVertexAt(1, tip, 0, 0, 0);
    return p;
}

// The arrowhead of unit size pointing along +X with its tip at the origin, as CAD programs
// define their built-in arrow blocks.
std::vector<AcDbEntity*> unitArrow(const std::string& upper) {
    const double k = 1.0 / 6;
    if (upper.empty() || upper == "_CLOSEDFILLED") return {wedge({0, 0}, {-1, 0}, 2 * k)};
    if (upper == "_CLOSEDBLANK") return {poly({{0, 0}, {-1, k}, {-1, -k}}, true)};
    if (upper == "_CLOSED") return {poly({{0, 0}, {-1, k}, {-1, -k}}, true), poly({{-1, 0}, {0, 0}})};
    if (upper == "_DOT") return {disc({0, 0}, 0.25), poly({{-0.5, 0}, {0, 0}})};
    if (upper == "_DOTSMALL") return {disc({0, 0}, 0.0625)};
    if (upper == "_DOTBLANK") return {ring({0, 0}, 0.25), poly({{-0.5, 0}, {-0.25, 0}})};
    if (upper == "_SMALL") return {ring({0, 0}, 0.25)};
    if (upper == "_ORIGIN") return {ring({0, 0}, 0.5), poly({{-0.5, 0}, {0, 0}})};
    if (upper == "_ORIGIN2") return {ring({0, 0}, 0.5), ring({0, 0}, 0.25), poly({{-0.5, 0}, {0, 0}})};
    if (upper == "_OPEN") return {poly({{-1, k}, {0, 0}, {-1, -k}})};
    if (upper == "_OPEN90") return {poly({{-0.5, 0.5}, {0, 0}, {-0.5, -0.5}})};
    if (upper == "_OPEN30") return {poly({{-1, 0.26795}, {0, 0}, {-1, -0.26795}})};
    if (upper == "_OBLIQUE") return {poly({{-0.5, -0.5}, {0.5, 0.5}})};
    if (upper == "_ARCHTICK") return {poly({{-0.5, -0.5}, {0.5, 0.5}}, false, 0.15)};
    if (upper == "_BOXBLANK") return {poly({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}, true), poly({{-1, 0}, {-0.5, 0}})};
    if (upper == "_BOXFILLED") return {poly({{-0.5, 0}, {0.5, 0}}, false, 1), poly({{-1, 0}, {-0.5, 0}})};
    if (upper == "_DATUMBLANK") return {poly({{0, 0.5774}, {-1, 0}, {0, -0.5774}}, true)};
    if (upper == "_DATUMFILLED") return {wedge({-1, 0}, {0, 0}, 1.1547)};
    if (upper == "_INTEGRAL") {
        auto* a = new AcDbArc({0.4449, 0.0913, 0}, 0.4542, acge::normalizeAngle(kPi * 0.9), kPi * 1.5);
        auto* b = new AcDbArc({-0.4449, -0.0913, 0}, 0.4542, acge::normalizeAngle(kPi * -0.1), kPi * 0.5);
        return {a, b};
    }
    if (upper == "_NONE") return {};
    return {wedge({0, 0}, {-1, 0}, 2 * k)};
}

bool isTickLike(const std::string& upper) { return upper == "_OBLIQUE" || upper == "_ARCHTICK" || upper == "_NONE"; }

}  // namespace

bool arxIsBuiltInArrow(const std::string& name) {
    static const char* const names[] = {"_CLOSEDFILLED", "_CLOSEDBLANK", "_CLOSED", "_DOT", "_DOTSMALL", "_DOTBLANK",
                                        "_SMALL", "_ORIGIN", "_ORIGIN2", "_OPEN", "_OPEN90", "_OPEN30", "_OBLIQUE",
                                        "_ARCHTICK", "_BOXBLANK", "_BOXFILLED", "_DATUMBLANK", "_DATUMFILLED",
                                        "_INTEGRAL", "_NONE"};
    std::string u = arxUpper(name);
    return u.empty() || std::find_if(std::begin(names), std::end(names), [&](const char* n) { return u == n; }) != std::end(names);
}

AcDbObjectId arxArrowBlock(AcDbDatabase* db, const std::string& name) {
    if (!db || name.empty()) return {};
    auto* t = AcDbSymbolTable::cast(db->peek(db->blockTableId().handle()));
    AcDbObjectId id;
    if (!t) return {};
    if (t->getAt(name.c_str(), id) == Acad::eOk) return id;
    if (!arxIsBuiltInArrow(name)) return {};
    AcDbBlockTable* table = nullptr;
    if (acdbOpenObject(table, db->blockTableId(), AcDb::kForWrite) != Acad::eOk) return {};
    auto* rec = new AcDbBlockTableRecord;
    if (rec->setName(arxUpper(name).c_str()) != Acad::eOk || table->add(id, rec) != Acad::eOk) {
        delete rec;
        table->close();
        return {};
    }
    table->close();
    for (AcDbEntity* e : unitArrow(arxUpper(name))) {
        onLayer0(e, 0);
        if (rec->appendAcDbEntity(e) == Acad::eOk) e->close();
        else delete e;
    }
    rec->close();
    return id;
}

void arxArrowParts(AcDbDatabase* db, const std::string& name, const AcGePoint3d& tip, const AcGeVector3d& pointing,
                   double size, int color, AcDbVoidPtrArray& out) {
    if (!(size > 0) || pointing.isZeroLength()) return;
    const AcGeVector3d x = pointing.normal();
    const double angle = std::atan2(x.y, x.x);
    const std::string u = arxUpper(name);
    if (!arxIsBuiltInArrow(name) && db) {
        // A block of the drawing: its reference, scaled by the arrow size.
        auto* t = AcDbSymbolTable::cast(db->peek(db->blockTableId().handle()));
        AcDbObjectId blk;
        if (t && t->getAt(name.c_str(), blk) == Acad::eOk) {
            auto* r = new AcDbBlockReference(tip, blk);
            r->setScaleFactors(AcGeScale3d(size, size, size));
            r->setRotation(acge::normalizeAngle(angle));
            out.push_back(onLayer0(r, color));
            return;
        }
    }
    AcGeMatrix3d m = AcGeMatrix3d::translation(tip - AcGePoint3d::kOrigin) *
                     AcGeMatrix3d::rotation(angle, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(size);
    for (AcDbEntity* e : unitArrow(arxIsBuiltInArrow(name) ? u : "")) {
        e->transformBy(m);
        out.push_back(onLayer0(e, color));
    }
}

// ---- linear dimensions ----

namespace {

int partColor(int dimclr) { return dimclr; }

// A text of the dimension, centred on its middle point, as an MTEXT of one line.
AcDbMText* dimensionText(const std::string& mtext, const AcGePoint3d& middle, double height, double angle,
                         const AcDbObjectId& style, int color) {
    auto* t = new AcDbMText;
    t->setContents(mtext.c_str());
    t->setLocation(middle);
    t->setTextHeight(height > 0 ? height : 2.5);
    t->setRotation(acge::normalizeAngle(angle));
    t->setAttachment(AcDbMText::kMiddleCenter);
    t->setTextStyle(style);
    onLayer0(t, color);
    return t;
}

}  // namespace

double arxDimTextWidth(const ArxDimText& text, const AcDbObjectId& style, double height) {
    return arxtext::advance(arxtext::shownText(text.plain).text, style) * height;
}

namespace {

// Extension lines from their origins' offset to beyond the dimension line.
void extensionLines(const ArxDimVars& s, const AcGePoint3d& x1, const AcGePoint3d& x2, const AcGePoint3d& p1,
                    const AcGePoint3d& p2, double exo, double exe, AcDbVoidPtrArray& out) {
    int n = 0;
    for (auto [from, to] : {std::pair{x1, p1}, std::pair{x2, p2}}) {
        const bool suppressed = n++ == 0 ? s.dimse1 : s.dimse2;
        AcGeVector3d v = to - from;
        if (suppressed || v.isZeroLength()) continue;
        AcGeVector3d u = v.normal();
        out.push_back(onLayer0(new AcDbLine(from + u * exo, to + u * exe), partColor(s.dimclre)));
    }
}

// What stays between the extension lines where text and arrows do not both fit (DIMATFIT 3: the
// text first, then the arrows).
void fitBetweenExtensions(const ArxDimVars& s, double textRoom, double arrowRoom, double length, bool inLine,
                          bool& textInside, bool& arrowsInside) {
    if (textRoom + (inLine ? arrowRoom : 0) <= length + 1e-9 && arrowRoom <= length + 1e-9) return;
    const bool textFits = textRoom <= length + 1e-9, arrowsFit = arrowRoom <= length + 1e-9;
    if (s.dimatfit == 1) {
        arrowsInside = false;
        textInside = textFits;
    } else if (s.dimatfit == 2) {
        textInside = false;
        arrowsInside = arrowsFit;
    } else if (textFits) {
        arrowsInside = false;
    } else {
        textInside = false;
        arrowsInside = arrowsFit && s.dimatfit != 0;
    }
    if (s.dimtix) textInside = true;
}

// The dimension line from its first point along the measured direction, and where its text
// stands on it.
struct DimLine {
    AcGePoint3d p1;
    AcGeVector3d along;
    double length;
    bool hasText;
    double textWidth, tText;
    bool textOnLine;
};

// The dimension line: between the extension lines (beyond them by DIMDLE with ticks), broken
// around a text that stands on it, out to a text placed beyond the extension lines.
void dimensionLine(const ArxDimVars& s, const DimLine& l, double gap, double asz, double dle, bool tickArrows,
                   bool arrowsInside, bool textInside, AcDbVoidPtrArray& out) {
    const AcGePoint3d& p1 = l.p1;
    const AcGeVector3d& along = l.along;
    const double length = l.length, w = l.textWidth, tText = l.tText;
    const bool hasText = l.hasText, textOnLine = l.textOnLine;
    const double ext = tickArrows ? dle : 0;
    double from = -ext, to = length + ext;
    if (!arrowsInside && !tickArrows) {
        from = -asz;
        to = length + asz;
    }
    if (hasText) {
        double lo = tText - w / 2 - (textOnLine ? gap : 0), hi = tText + w / 2 + (textOnLine ? gap : 0);
        if (!textOnLine) {
            if (tText > length) to = std::max(to, hi);
            if (tText < 0) from = std::min(from, lo);
        } else {
            if (hi > to) to = std::max(to, lo);
            if (lo < from) from = std::min(from, hi);
        }
    }
    const bool outsideOnly = !arrowsInside && !tickArrows && !s.dimtofl && !textInside;
    auto segment = [&](double t0, double t1) {
        if (t1 - t0 <= 1e-12) return;
        out.push_back(onLayer0(new AcDbLine(p1 + along * t0, p1 + along * t1), partColor(s.dimclrd)));
    };
    auto span = [&](double t0, double t1) {
        if (textOnLine && hasText) {
            double lo = tText - w / 2 - gap, hi = tText + w / 2 + gap;
            segment(t0, std::min(t1, lo));
            segment(std::max(t0, hi), t1);
        } else {
            segment(t0, t1);
        }
    };
    if (outsideOnly) {
        // Arrows outside without DIMTOFL: only the short lines beyond them.
        span(from, 0);
        span(length, to);
    } else {
        if (!s.dimsd1 && !s.dimsd2) span(from, to);
        else if (!s.dimsd1) span(from, length / 2);
        else if (!s.dimsd2) span(length / 2, to);
    }
}

// Arrowheads or ticks at both ends, pointing at the extension lines.
void arrowheads(AcDbDatabase* db, const ArxDimVars& s, const DimLine& l, const AcGePoint3d& p2, bool ticks, double tsz,
                double asz, bool arrowsInside, const std::string& blk1, const std::string& blk2,
                AcDbVoidPtrArray& out) {
    const AcGePoint3d& p1 = l.p1;
    const AcGeVector3d& along = l.along;
    for (int end = 0; end < 2; ++end) {
        if (end == 0 ? s.dimsd1 : s.dimsd2) continue;
        const AcGePoint3d tip = end == 0 ? p1 : p2;
        AcGeVector3d pointing = end == 0 ? -along : along;
        if (ticks) {
            AcGeVector3d diag = (along + AcGeVector3d(-along.y, along.x, 0)) * (tsz / 2);
            out.push_back(onLayer0(new AcDbLine(tip - diag, tip + diag), partColor(s.dimclrd)));
            continue;
        }
        if (!arrowsInside) pointing = -pointing;
        arxArrowParts(db, end == 0 ? blk1 : blk2, tip, pointing, asz, partColor(s.dimclrd), out);
    }
}

}  // namespace

void arxLinearDimensionParts(const AcDbDimension& dim, const AcGePoint3d& x1, const AcGePoint3d& x2,
                             const AcGePoint3d& dimLine, const AcGeVector3d& direction, AcDbVoidPtrArray& out) {
    const ArxDimVars s = dim.dimVars();
    const double scale = s.dimscale > 0 ? s.dimscale : 1;
    AcGeVector3d d = direction;
    d.z = 0;
    d = d.isZeroLength() ? AcGeVector3d::kXAxis : d.normal();
    const AcGePoint3d a = dimLine;
    AcGePoint3d p1 = a + d * (x1 - a).dotProduct(d), p2 = a + d * (x2 - a).dotProduct(d);
    p1.z = p2.z = a.z;
    const double exo = s.dimexo * scale, exe = s.dimexe * scale, gap = std::fabs(s.dimgap) * scale;
    const double asz = s.dimasz * scale, tsz = s.dimtsz * scale, h = s.dimtxt * scale, dle = s.dimdle * scale;
    AcDbDatabase* db = dim.database() ? dim.database() : (arxCurrentDrawScope() ? arxCurrentDrawScope()->db : nullptr);

    extensionLines(s, x1, x2, p1, p2, exo, exe, out);

    // The text and how it fits between the extension lines.
    double value = 0;
    dim.measurement(value);
    ArxDimText text = arxDimText(dim.dimensionText(), arxDimFormatLength(value, s), s.dimpost);
    const double w = text.plain.empty() ? 0 : arxDimTextWidth(text, s.dimtxsty, h);
    const double length = p1.distanceTo(p2);
    AcGeVector3d along = p2 - p1;
    along = along.isZeroLength() ? d : along.normal();
    const bool ticks = tsz > 0;
    const std::string blk1 = s.dimsah ? s.dimblk1 : s.dimblk, blk2 = s.dimsah ? s.dimblk2 : s.dimblk;
    const bool tickArrows = ticks || (isTickLike(arxUpper(blk1)) && isTickLike(arxUpper(blk2)));
    const bool inLine = s.dimtad == 0;
    const double textRoom = w + 2 * gap;
    const double arrowRoom = tickArrows ? 0 : 2 * asz;
    bool textInside = true, arrowsInside = true;
    fitBetweenExtensions(s, textRoom, arrowRoom, length, inLine, textInside, arrowsInside);

    // The text's angle reads from the left or from below; "up" is the text's up.
    double angle = std::atan2(d.y, d.x) + dim.textRotation();
    AcGeVector3d readDir = d;
    if (std::cos(angle) < -1e-9 || (std::fabs(std::cos(angle)) <= 1e-9 && std::sin(angle) < 0)) {
        angle += kPi;
        readDir = -d;
    }
    if ((textInside && s.dimtih) || (!textInside && s.dimtoh)) angle = 0, readDir = AcGeVector3d::kXAxis;
    const AcGeVector3d up(-readDir.y, readDir.x, 0);
    AcGeVector3d away = a - AcGePoint3d((x1.x + x2.x) / 2, (x1.y + x2.y) / 2, a.z);
    away = away - d * away.dotProduct(d);
    const AcGeVector3d outward = away.isZeroLength() ? up : away.normal();
    auto offsetFor = [&](int tad) {
        switch (tad) {
        case 0: return AcGeVector3d();
        case 2: return outward * (gap + h / 2);
        case 4: return -up * (gap + h / 2);
        default: return up * (gap + h / 2);
        }
    };
    AcGePoint3d mid = p1 + (p2 - p1) * 0.5;
    AcGePoint3d textAt;
    if (placedText(dim, textAt)) {
    } else if (textInside) {
        textAt = mid + offsetFor(s.dimtad);
    } else {
        // Beside the second extension line, beyond its arrow when that is outside too.
        double beyond = gap + w / 2 + (arrowsInside || tickArrows ? 0 : asz);
        textAt = p2 + along * beyond + offsetFor(s.dimtad);
    }
    // Where along the dimension line the text stands, and whether the line passes under it.
    const double tText = (textAt - p1).dotProduct(along);
    const bool textOnLine = std::fabs((textAt - p1).dotProduct(AcGeVector3d(-along.y, along.x, 0))) < h / 2 + gap * 0.5;

    const DimLine line{p1, along, length, !text.plain.empty(), w, tText, textOnLine};
    dimensionLine(s, line, gap, asz, dle, tickArrows, arrowsInside, textInside, out);

    arrowheads(db, s, line, p2, ticks, tsz, asz, arrowsInside, blk1, blk2, out);

    if (!text.plain.empty())
        out.push_back(dimensionText(text.mtext, textAt, h, angle, s.dimtxsty, partColor(s.dimclrt)));
}

// ---- the other kinds ----

namespace {

double angleOf(const AcGeVector3d& v) { return std::atan2(v.y, v.x); }

// The text's angle along a direction, turned to read from the left or from below.
double readable(double angle) {
    angle = acge::normalizeAngle(angle);
    if (std::cos(angle) < -1e-9 || (std::fabs(std::cos(angle)) <= 1e-9 && std::sin(angle) < 0))
        angle = acge::normalizeAngle(angle + kPi);
    return angle;
}

struct Style {
    ArxDimVars s;
    double scale, exo, exe, gap, asz, tsz, h;
    AcDbDatabase* db;
    explicit Style(const AcDbDimension& dim) : s(dim.dimVars()) {
        scale = s.dimscale > 0 ? s.dimscale : 1;
        exo = s.dimexo * scale, exe = s.dimexe * scale, gap = std::fabs(s.dimgap) * scale;
        asz = s.dimasz * scale, tsz = s.dimtsz * scale, h = s.dimtxt * scale;
        db = dim.database() ? dim.database() : (arxCurrentDrawScope() ? arxCurrentDrawScope()->db : nullptr);
    }
    // An arrowhead (or a tick) at the tip pointing along the direction.
    void arrow(const AcGePoint3d& tip, const AcGeVector3d& pointing, int end, AcDbVoidPtrArray& out) const {
        if (tsz > 0) {
            AcGeVector3d u = pointing.normal(), diag = (u + AcGeVector3d(-u.y, u.x, 0)) * (tsz / 2);
            out.push_back(onLayer0(new AcDbLine(tip - diag, tip + diag), s.dimclrd));
            return;
        }
        const std::string& blk = s.dimsah ? (end == 0 ? s.dimblk1 : s.dimblk2) : s.dimblk;
        arxArrowParts(db, blk, tip, pointing, asz, s.dimclrd, out);
    }
    void line(const AcGePoint3d& a, const AcGePoint3d& b, int color, AcDbVoidPtrArray& out) const {
        if (a.distanceTo(b) > 1e-12) out.push_back(onLayer0(new AcDbLine(a, b), color));
    }
    // The centre mark: a cross DIMCEN long each way, and for a negative DIMCEN centre lines out
    // to beyond the circle.
    void centerMark(const AcGePoint3d& c, double radius, AcDbVoidPtrArray& out) const {
        const double m = std::fabs(s.dimcen) * scale;
        if (m <= 0) return;
        for (AcGeVector3d u : {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis}) {
            line(c - u * m, c + u * m, s.dimclrd, out);
            if (s.dimcen < 0 && radius > 2 * m) {
                line(c + u * (2 * m), c + u * (radius + m), s.dimclrd, out);
                line(c - u * (2 * m), c - u * (radius + m), s.dimclrd, out);
            }
        }
    }
};

// Radius and diameter: the line from the chord point toward the text with the arrow on the
// curve, pointing out from inside when the text is inside, in from outside when it is not.
void radialParts(const AcDbDimension& dim, const AcGePoint3d& center, const AcGePoint3d& chord,
                 const AcGePoint3d* farChord, const char* prefix, AcDbVoidPtrArray& out) {
    const Style st(dim);
    const ArxDimVars& s = st.s;
    AcGeVector3d u = chord - center;
    u.z = 0;
    u = u.isZeroLength() ? AcGeVector3d::kXAxis : u.normal();
    const double r = center.distanceTo(chord);
    double value = 0;
    dim.measurement(value);
    ArxDimText measured = arxDimFormatLength(value, s);
    measured.plain = prefix + measured.plain;
    measured.mtext = prefix + measured.mtext;
    ArxDimText text = arxDimText(dim.dimensionText(), measured, s.dimpost);
    const double w = text.plain.empty() ? 0 : arxDimTextWidth(text, s.dimtxsty, st.h);
    AcGePoint3d textAt;
    const bool placed = placedText(dim, textAt);
    if (!placed) textAt = chord + u * (2 * st.asz + st.gap + w / 2);
    AcGeVector3d toText = textAt - center;
    toText.z = 0;
    const bool outside = toText.length() > r;
    AcGeVector3d along = toText.isZeroLength() ? u : toText.normal();
    const AcGePoint3d tip = center + along * r;
    const double angle = readable(angleOf(along));
    const AcGeVector3d readDir(std::cos(angle), std::sin(angle), 0);
    // A text on the line (DIMTAD 0) ends it a gap before the text; above it the line runs under
    // the whole text.
    const double half = w / 2 * std::fabs(readDir.dotProduct(along));
    const AcGePoint3d lineEnd = s.dimtad == 0 ? textAt - along * (half + st.gap) : textAt + along * half;
    if (outside) {
        st.line(tip, lineEnd, s.dimclrd, out);
        st.arrow(tip, -along, 1, out);
        if (farChord) st.arrow(center - along * r, along, 0, out);
    } else {
        const AcGePoint3d from = farChord ? center - along * r : center;
        st.line(from, tip, s.dimclrd, out);
        st.arrow(tip, along, 1, out);
        if (farChord) st.arrow(from, -along, 0, out);
    }
    if (!farChord || outside) st.centerMark(center, r, out);
    if (!text.plain.empty()) {
        AcGePoint3d at = textAt;
        if (!placed && s.dimtad != 0) at = textAt + AcGeVector3d(-readDir.y, readDir.x, 0) * (st.gap + st.h / 2);
        out.push_back(dimensionText(text.mtext, at, st.h, angle + dim.textRotation(), s.dimtxsty, s.dimclrt));
    }
}

// An angle or an arc length: the dimension arc about the centre through the arc point from
// `start` over `sweep`, extension lines out from the measured points to beyond the arc, arrows
// along the arc at its ends, the text at its middle.
void arcParts(const AcDbDimension& dim, const AcGePoint3d& center, double radius, double start, double sweep,
              const AcGePoint3d* from1, const AcGePoint3d* from2, const ArxDimText& measured, AcDbVoidPtrArray& out) {
    const Style st(dim);
    const ArxDimVars& s = st.s;
    if (!(radius > 0) || !(sweep > 0)) return;
    ArxDimText text = arxDimText(dim.dimensionText(), measured, s.dimpost);
    const double w = text.plain.empty() ? 0 : arxDimTextWidth(text, s.dimtxsty, st.h);
    auto at = [&](double a) { return center + AcGeVector3d(std::cos(a), std::sin(a), 0) * radius; };
    // Extension lines from the measured points (as far as they are off the arc) past it.
    int n = 0;
    for (const AcGePoint3d* p : {from1, from2}) {
        const double a = n++ == 0 ? start : start + sweep;
        if (!p || (n == 1 ? s.dimse1 : s.dimse2)) continue;
        const AcGeVector3d radial(std::cos(a), std::sin(a), 0);
        const double d = (*p - center).dotProduct(radial);
        if (std::fabs(d - radius) <= st.exo) continue;
        const double dir = radius > d ? 1 : -1;
        st.line(center + radial * (d + dir * st.exo), center + radial * (radius + dir * st.exe), s.dimclre, out);
    }
    auto* arc = new AcDbArc(center, radius, start, start + sweep);
    out.push_back(onLayer0(arc, s.dimclrd));
    const AcGeVector3d t0(-std::sin(start), std::cos(start), 0), t1(-std::sin(start + sweep), std::cos(start + sweep), 0);
    const bool roomy = radius * sweep >= 2 * st.asz + (s.dimtad == 0 ? w + 2 * st.gap : 0);
    st.arrow(at(start), roomy ? -t0 : t0, 0, out);
    st.arrow(at(start + sweep), roomy ? t1 : -t1, 1, out);
    if (text.plain.empty()) return;
    const double mid = start + sweep / 2;
    const AcGeVector3d radial(std::cos(mid), std::sin(mid), 0);
    AcGePoint3d where;
    if (!placedText(dim, where)) where = center + radial * (radius + (s.dimtad == 0 ? 0 : st.gap + st.h / 2));
    const double angle = readable(mid - kPi / 2);
    out.push_back(dimensionText(text.mtext, where, st.h, angle + dim.textRotation(), s.dimtxsty, s.dimclrt));
}

// Of the sweep from a to b counter-clockwise and the other way round, the one that holds c.
void sweepHolding(double a, double b, double c, double& start, double& sweep) {
    const double ab = acge::normalizeAngle(b - a), ac = acge::normalizeAngle(c - a);
    if (ac <= ab) start = a, sweep = ab;
    else start = b, sweep = acge::k2Pi - ab;
}

// An ordinate: the leader from beside the feature along the measured axis's normal to its end,
// with a jog where the end is off that line, and the text beyond the end.
void ordinateParts(const AcDbOrdinateDimension& dim, AcDbVoidPtrArray& out) {
    const Style st(dim);
    const ArxDimVars& s = st.s;
    const AcGePoint3d f = dim.definingPoint(), e = dim.leaderEndPoint();
    // An X ordinate's leader runs up or down, a Y ordinate's left or right.
    const AcGeVector3d axis = dim.isUsingXAxis() ? AcGeVector3d::kYAxis : AcGeVector3d::kXAxis;
    const double along = (e - f).dotProduct(axis);
    const AcGeVector3d u = axis * (along < 0 ? -1 : 1);
    const double len = std::fabs(along);
    const AcGePoint3d start = f + u * st.exo;
    const AcGeVector3d off = (e - f) - axis * along;
    if (off.isZeroLength() || len < 2 * st.asz) {
        st.line(start, e, s.dimclre, out);
    } else {
        // The jog takes the middle third of the leader.
        const AcGePoint3d k1 = f + u * (len / 3), k2 = k1 + u * (len / 3) + off;
        st.line(start, k1, s.dimclre, out);
        st.line(k1, k2, s.dimclre, out);
        st.line(k2, e, s.dimclre, out);
    }
    double value = 0;
    dim.measurement(value);
    ArxDimText text = arxDimText(dim.dimensionText(), arxDimFormatLength(value, s), s.dimpost);
    if (text.plain.empty()) return;
    const double w = arxDimTextWidth(text, s.dimtxsty, st.h);
    AcGePoint3d at;
    if (!placedText(dim, at)) at = e + u * (st.gap + w / 2);
    out.push_back(dimensionText(text.mtext, at, st.h, readable(angleOf(u)) + dim.textRotation(), s.dimtxsty, s.dimclrt));
}

}  // namespace

static void partsOfKind(const AcDbDimension& dim, AcDbVoidPtrArray& out) {
    if (auto* r = AcDbRotatedDimension::cast(&dim)) {
        arxLinearDimensionParts(dim, r->xLine1Point(), r->xLine2Point(), r->dimLinePoint(),
                                AcGeVector3d(std::cos(r->rotation()), std::sin(r->rotation()), 0), out);
    } else if (auto* a = AcDbAlignedDimension::cast(&dim)) {
        arxLinearDimensionParts(dim, a->xLine1Point(), a->xLine2Point(), a->dimLinePoint(), a->xLine2Point() - a->xLine1Point(),
                                out);
    } else if (auto* rad = AcDbRadialDimension::cast(&dim)) {
        radialParts(dim, rad->center(), rad->chordPoint(), nullptr, "R", out);
    } else if (auto* dia = AcDbDiametricDimension::cast(&dim)) {
        const AcGePoint3d c = dia->chordPoint() + (dia->farChordPoint() - dia->chordPoint()) * 0.5, far = dia->farChordPoint();
        radialParts(dim, c, dia->chordPoint(), &far, "%%c", out);
    } else if (auto* l2 = AcDb2LineAngularDimension::cast(&dim)) {
        AcGePoint3d c;
        double start = 0, value = 0;
        bool firstStarts = true;
        if (!l2->vertex(c) || !l2->arcSweep(start, value, firstStarts)) return;
        // The extension lines leave the lines' points nearest to the arc's ends: of the line
        // whose ray starts the angle at its start, of the other at its end.
        const double r = c.distanceTo(l2->arcPoint());
        auto nearest = [&](const AcGePoint3d& p, const AcGePoint3d& q, double a) {
            const AcGePoint3d end = c + AcGeVector3d(std::cos(a), std::sin(a), 0) * r;
            return p.distanceTo(end) < q.distanceTo(end) ? p : q;
        };
        const AcGePoint3d first = nearest(l2->xLine1Start(), l2->xLine1End(), firstStarts ? start : start + value),
                          second = nearest(l2->xLine2Start(), l2->xLine2End(), firstStarts ? start + value : start);
        const AcGePoint3d& p1 = firstStarts ? first : second;
        const AcGePoint3d& p2 = firstStarts ? second : first;
        arcParts(dim, c, r, start, value, &p1, &p2, arxDimFormatAngle(value, dim.dimVars()), out);
    } else if (auto* p3 = AcDb3PointAngularDimension::cast(&dim)) {
        double start = 0, sweep = 0;
        const AcGePoint3d c = p3->centerPoint(), x1 = p3->xLine1Point(), x2 = p3->xLine2Point();
        sweepHolding(angleOf(x1 - c), angleOf(x2 - c), angleOf(p3->arcPoint() - c), start, sweep);
        const bool fromFirst = std::fabs(acge::normalizeAngle(angleOf(x1 - c) - start)) < 1e-9;
        arcParts(dim, c, c.distanceTo(p3->arcPoint()), start, sweep, fromFirst ? &x1 : &x2, fromFirst ? &x2 : &x1,
                 arxDimFormatAngle(sweep, dim.dimVars()), out);
    } else if (auto* o = AcDbOrdinateDimension::cast(&dim)) {
        ordinateParts(*o, out);
    } else if (auto* arcDim = AcDbArcDimension::cast(&dim)) {
        double start = 0, sweep = 0, value = 0;
        const AcGePoint3d c = arcDim->centerPoint(), x1 = arcDim->xLine1Point(), x2 = arcDim->xLine2Point();
        sweepHolding(angleOf(x1 - c), angleOf(x2 - c), angleOf(arcDim->arcPoint() - c), start, sweep);
        const bool fromFirst = std::fabs(acge::normalizeAngle(angleOf(x1 - c) - start)) < 1e-9;
        arcDim->measurement(value);
        // The arc symbol before the length, as DIMARCSYM 0 puts it.
        ArxDimText measured = arxDimFormatLength(value, dim.dimVars());
        measured.plain = "\u2312" + measured.plain;
        measured.mtext = "\u2312" + measured.mtext;
        arcParts(dim, c, c.distanceTo(arcDim->arcPoint()), start, sweep, fromFirst ? &x1 : &x2, fromFirst ? &x2 : &x1,
                 measured, out);
    }
}

// On the dimension's layer, as CAD draws a dimension's block (what they show in is the same).
void arxDimensionParts(const AcDbDimension& dim, AcDbVoidPtrArray& out) {
    const size_t first = out.size();
    partsOfKind(dim, out);
    for (size_t i = first; i < out.size(); ++i) static_cast<AcDbEntity*>(out[i])->setLayer(dim.layer());
}
