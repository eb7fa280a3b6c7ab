// Hatch patterns: the host's pattern file, a hatch's pattern lines and how a hatch is drawn.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "arx/AcDbDxfFiler.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcEd.h"
#include "arx/AcGiTraits.h"
#include "toolbase/Trim.h"

using acge::kPi;
using acge::Seg;
using PatternLine = AcDbHatch::PatternLine;

namespace {

constexpr double kRad = kPi / 180.0;
// The parser fails on a pattern beyond these limits, setPatternLines refuses one, and
// arxReadHatchPattern stops adding lines or dashes.
constexpr size_t kMaxFamilies = 1000, kMaxDashes = 100;

// Checks each number of a line, so that setPatternLines lets no infinity or NaN into the stored
// lines, where the spacing and crossing arithmetic of drawing would spread it.
bool finiteLine(const PatternLine& l) {
    if (!std::isfinite(l.angle) || !std::isfinite(l.base.x) || !std::isfinite(l.base.y) || !std::isfinite(l.offset.x) ||
        !std::isfinite(l.offset.y))
        return false;
    return std::all_of(l.dashes.begin(), l.dashes.end(), [](double d) { return std::isfinite(d); });
}

// The lines of a pattern at unit scale and no angle, placed at a hatch's scale and angle: the
// origins turn about the drawing's origin, the offsets are across the family's own direction.
std::vector<PatternLine> placed(const std::vector<PatternLine>& unit, double scale, double angle) {
    std::vector<PatternLine> out;
    const double c = std::cos(angle), s = std::sin(angle);
    // Each line is taken by copy, so the unit pattern stays as it was and can be placed again at
    // another scale or angle.
    for (PatternLine l : unit) {
        const double a = l.angle + angle, ca = std::cos(a), sa = std::sin(a);
        const AcGePoint2d b(l.base.x * scale, l.base.y * scale);
        const double dx = l.offset.x * scale, dy = l.offset.y * scale;  // along and across the lines
        l.base = AcGePoint2d(b.x * c - b.y * s, b.x * s + b.y * c);
        // The offset goes from the line's own axes to the drawing's. A line at angle 0 with offset
        // (0,3), placed at scale 2 and 90°, gets offset (-6,0), while a base of (1,0) goes to
        // (0,2).
        l.offset = AcGeVector2d(dx * ca - dy * sa, dx * sa + dy * ca);
        l.angle = a;
        // The sign of a dash survives a positive scale, which matters because drawLineFamily takes
        // negative lengths as gaps.
        for (double& d : l.dashes) d *= scale;
        out.push_back(std::move(l));
    }
    return out;
}

struct PatternFile {
    std::vector<std::pair<std::string, std::vector<PatternLine>>> patterns;
};

// The host's pattern file, read once.
const PatternFile& hostPatterns() {
    static std::once_flag once;
    static PatternFile file;
    // Concurrent first callers wait until the file has been read. Later changes to the file are
    // not seen while the program runs.
    std::call_once(once, [] {
        char path[4096];
        // When the file is not found the list stays empty, and the search is not repeated, since
        // the once flag is set all the same.
        if (acedFindFile("acadiso.pat", path, sizeof path) != RTNORM) return;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The result is ignored on purpose of use: the parser appends as it goes, so the patterns
        // before a faulty line remain available.
        arxParsePatternFile(text.str(), file.patterns);
    });
    return file;
}

}  // namespace

// Parsing stops at the first bad line and returns false, with the patterns read so far left in
// out. When why is given, it receives the line number and the reason.
bool arxParsePatternFile(const std::string& text, std::vector<std::pair<std::string, std::vector<PatternLine>>>& out,
                         std::string* why) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    size_t number = 0;
    auto fail = [&](const std::string& what) {
        if (why) *why = "第 " + std::to_string(number) + " 行: " + what;
        return false;
    };
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // the file.
        ++number;
        size_t comment = line.find(";;");
        if (comment != std::string::npos) line.erase(comment);
        line = toolbase::Trim(std::move(line));
        if (line.empty()) continue;
        if (line[0] == '*') {
            // The star is at index 0, so the comma's index less one is the length of the name: in
            // "*ANSI31,x" the comma is at 7 and six characters are taken. Without a comma the rest
            // of the line is the name.
            std::string name = toolbase::Trim(line.substr(1, line.find(',') == std::string::npos ? std::string::npos : line.find(',') - 1));
            if (name.empty()) return fail("图案没有名字");
            // Names are stored in upper case, and lookups put the wanted name through arxUpper
            // before comparing.
            out.emplace_back(arxUpper(name), std::vector<PatternLine>{});
            continue;
        }
        if (out.empty()) return fail("图案线不属于任何图案");
        std::vector<double> v;
        std::stringstream fields(line);
        std::string f;
        while (std::getline(fields, f, ',')) {
            f = toolbase::Trim(std::move(f));
            char* end = nullptr;
            double x = std::strtod(f.c_str(), &end);
            // The empty field needs its own test, because strtod returns 0 for it with the end
            // pointer at the terminator, like a good number. A leftover character, as in "1x", is
            // refused by the second test.
            if (f.empty() || *end || !std::isfinite(x)) return fail("数值“" + f + "”无效");
            v.push_back(x);
        }
        if (v.size() < 5) return fail("图案线至少要有角度、原点和偏移五个数");
        // The subtraction is unsigned, so it depends on the check above for at least five values;
        // with fewer it would wrap to a huge number.
        if (v.size() - 5 > kMaxDashes || out.back().second.size() >= kMaxFamilies) return fail("图案线过多");
        PatternLine l;
        l.angle = v[0] * kRad;
        l.base = AcGePoint2d(v[1], v[2]);
        l.offset = AcGeVector2d(v[3], v[4]);  // along and across the line, as the file gives them
        l.dashes.assign(v.begin() + 5, v.end());
        out.back().second.push_back(std::move(l));
    }
    return true;
}

std::vector<std::string> arxHatchPatternNames() {
    std::vector<std::string> names;
    for (const auto& [name, lines] : hostPatterns().patterns) names.push_back(name);
    return names;
}

// On a miss the result is false and lines keeps its old content.
bool arxHatchPatternLines(const std::string& name, std::vector<PatternLine>& lines) {
    const std::string want = arxUpper(name);
    for (const auto& [n, l] : hostPatterns().patterns)
        if (n == want) {
            // Scale 1 and angle 0 still change the offsets: they are turned from the line's own
            // axes to the drawing's, the form in which a hatch keeps its lines. At 45°, an offset
            // of (0,1) becomes about (-0.707,0.707).
            lines = placed(l, 1, 0);
            return true;
        }
    return false;
}

// ---- the hatch's pattern ----

void AcDbHatch::remakeLines() {
    if (m_patternType == kUserDefined) {
        // Lines at the pattern angle, the spacing apart; a doubled pattern crosses them at 90°.
        PatternLine l;
        // The offset is given in the line's own axes, so the crossing family below can keep it:
        // placed turns (0,5) at 90° into (-5,0).
        l.offset = AcGeVector2d(0, m_space);
        std::vector<PatternLine> unit{l};
        if (m_double) {
            l.angle = kPi / 2;
            unit.push_back(l);
        }
        m_lines = placed(unit, 1, m_angle);
        // With the flag off, setPatternScale leaves these lines alone, because their distance
        // comes from the pattern space and not from the scale.
        m_linesFromFile = false;
        return;
    }
    std::vector<PatternLine> unit;
    const std::string name = arxUpper(m_pattern);
    for (const auto& [n, l] : hostPatterns().patterns)
        if (n == name) unit = l;
    // A name that is not in the host's file leaves the present lines in place, so a hatch that
    // brought its own lines keeps them. The cleared flag sends later scale and angle changes to
    // rescale.
    if (name == "SOLID" || unit.empty()) {
        if (name == "SOLID") m_lines.clear();
        m_linesFromFile = false;
        return;
    }
    // The lines are built afresh from the unit pattern each time, so repeated changes of scale or
    // angle add up no rounding errors.
    m_lines = placed(unit, m_scale, m_angle);
    m_linesFromFile = true;
}

Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const ACHAR* name) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!name || !*name) return Acad::eInvalidInput;
    m_patternType = type;
    m_pattern = name;
    // The type and name must be stored first, as remakeLines chooses its lines from them.
    remakeLines();
    return Acad::eOk;
}

// Lines of the file's own are scaled and turned about the drawing's origin, as the pattern
// file's would be.
static void rescale(std::vector<PatternLine>& lines, double factor, double turn) {
    const double c = std::cos(turn), s = std::sin(turn);
    for (auto& l : lines) {
        l.base = AcGePoint2d((l.base.x * c - l.base.y * s) * factor, (l.base.x * s + l.base.y * c) * factor);
        // Unlike in placed, the offset is already in the drawing's axes, so it turns by the change
        // of angle alone and not by the line's full angle.
        l.offset = AcGeVector2d((l.offset.x * c - l.offset.y * s) * factor, (l.offset.x * s + l.offset.y * c) * factor);
        l.angle += turn;
        for (double& d : l.dashes) d *= factor;
    }
}

Acad::ErrorStatus AcDbHatch::setPatternScale(double s) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Written as a negation so that NaN is refused too. As no zero gets stored here, the division
    // below stays possible on the next call.
    if (!(s > 0) || !std::isfinite(s)) return Acad::eInvalidInput;
    // The lines already carry the old scale, so only the ratio is applied: from 2 to 6 they grow
    // by 3. It must be taken before m_scale is overwritten.
    const double factor = s / m_scale;
    m_scale = s;
    if (m_linesFromFile) remakeLines();
    else if (m_patternType != kUserDefined) rescale(m_lines, factor, 0);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setPatternAngle(double a) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!std::isfinite(a)) return Acad::eInvalidInput;
    // As with the scale, the lines already stand at the old angle, so rescale gets the difference:
    // from 30° to 45° they turn by 15°.
    const double turn = a - m_angle;
    m_angle = a;
    // User-defined lines are rebuilt from the angle, space and doubling, which also replaces lines
    // given through setPatternLines.
    if (m_linesFromFile || m_patternType == kUserDefined) remakeLines();
    else rescale(m_lines, 1, turn);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setPatternSpace(double space) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!(space > 0) || !std::isfinite(space)) return Acad::eInvalidInput;
    m_space = space;
    // For the other pattern types the value is just stored, and takes effect once setPattern makes
    // the hatch user-defined.
    if (m_patternType == kUserDefined) remakeLines();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setPatternDouble(bool on) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_double = on;
    if (m_patternType == kUserDefined) remakeLines();
    return Acad::eOk;
}

// Gives the line as stored: its angle in radians, and its base and offset in the drawing's axes
// with scale and angle already applied.
Acad::ErrorStatus AcDbHatch::getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY,
                                                    double& offsetX, double& offsetY, AcGeDoubleArray& dashes) const {
    if (index < 0 || index >= numPatternDefinitions()) return Acad::eInvalidIndex;
    const PatternLine& l = m_lines[index];
    angle = l.angle, baseX = l.base.x, baseY = l.base.y, offsetX = l.offset.x, offsetY = l.offset.y;
    dashes.assign(l.dashes.begin(), l.dashes.end());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setPatternLines(const std::vector<PatternLine>& lines) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (lines.size() > kMaxFamilies) return Acad::eInvalidInput;
    // The whole set is checked before anything is stored, so a refused set leaves the old lines
    // untouched.
    for (const auto& l : lines)
        if (l.dashes.size() > kMaxDashes || !finiteLine(l)) return Acad::eInvalidInput;
    m_lines = lines;
    // The lines are taken as already placed, and the hatch's scale and angle are not applied to
    // them. With the flag off, a later change transforms these lines instead of fetching the named
    // pattern, unless the type is user-defined.
    m_linesFromFile = false;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setHatchStyle(HatchStyle style) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (style < kNormal || style > kIgnore) return Acad::eInvalidInput;
    m_style = style;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setHatchObjectType(HatchObjectType type) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (type != kHatchObject && type != kGradientObject) return Acad::eInvalidInput;
    m_objectType = type;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setGradient(const ACHAR* name) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // A null name is stored as an empty one.
    m_gradientName = name ? name : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setGradientColors(const std::vector<AcCmColor>& colors) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_gradientColors = colors;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setGradientAngle(double a) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!std::isfinite(a)) return Acad::eInvalidInput;
    m_gradientAngle = a;
    return Acad::eOk;
}

// ---- drawing ----

std::vector<AcGePoint2d> arxLoopRing(const AcGePoint2dArray& v, const AcGeDoubleArray& b) {
    std::vector<AcGePoint2d> out;
    // The last vertex joins back to the first, so a ring is closed without repeating a point.
    // Missing bulges count as 0, a straight side.
    for (size_t i = 0; i < v.size(); ++i) {
        Seg s = Seg::fromBulge(v[i], v[(i + 1) % v.size()], i < b.size() ? b[i] : 0);
        // Just the start of each segment is added, since its end is the start of the next.
        out.push_back(s.p0);
        if (!s.arc) continue;
        // Arcs are cut into steps of at most π/70, about 2.6°. A sweep of 0.1 radians gives 2.23,
        // rounded up to 3 chords, so two points are added between its ends.
        int n = std::clamp((int)std::ceil(std::fabs(s.sweep) / (kPi / 70)), 1, 140);
        for (int k = 1; k < n; ++k) out.push_back(s.pointAt(double(k) / n));
    }
    return out;
}

namespace {

// The pieces of pattern lines drawn per hatch at most: beyond them the rest of the lines are
// drawn without their dashes.
constexpr size_t kMaxPieces = 400000;
// A family with more lines than this across the rings is not drawn at all, which also bounds the
// crossing buckets.
constexpr size_t kMaxLinesPerFamily = 20000;

struct Edge {
    AcGePoint2d p, q;
    double dp, dq;  // across the family's lines, from the base point
};

// The rings at the hatch's elevation.
std::vector<AcGePoint3dArray> ringsAt(const std::vector<std::vector<AcGePoint2d>>& rings, double z) {
    std::vector<AcGePoint3dArray> loops;
    for (const auto& r : rings) {
        AcGePoint3dArray pts;
        for (const auto& p : r) pts.push_back(AcGePoint3d(p.x, p.y, z));
        loops.push_back(std::move(pts));
    }
    return loops;
}

// One family of a pattern's lines across the rings: where each line crosses the rings' edges,
// the spans inside between pairs of crossings, drawn solid or dashed (|pieces| counts what all
// families drew). A family closer than a pixel apart fills the area instead, once for all
// (|filled|).
template <class Fill>
void drawLineFamily(AcGiPrimitives& gi, const PatternLine& l, const std::vector<std::vector<AcGePoint2d>>& rings,
                    double z, int color, double ppu, size_t& pieces, bool& filled, const Fill& fillAll) {
    // u runs along the lines and n across them, turned 90° to the left.
    const AcGeVector2d u(std::cos(l.angle), std::sin(l.angle)), n(-u.y, u.x);
    AcGeVector2d off = l.offset;
    double s = off.dotProduct(n);
    // Reversing the offset describes the same set of lines counted the other way, so line numbers
    // grow along n and the floor arithmetic below can rely on a positive spacing.
    if (s < 0) off = -off, s = -s;
    // A spacing of zero, or NaN, would give no usable line numbers in the divisions below.
    if (!(s > 1e-12)) return;
    // Lines closer than a pixel apart paint the area: it is filled instead, once.
    if (ppu > 0 && s * ppu < 0.7) {
        if (!filled) fillAll();
        filled = true;
        return;
    }
    std::vector<Edge> edges;
    double lo = 1e300, hi = -1e300;
    for (const auto& r : rings)
        for (size_t i = 0; i < r.size(); ++i) {
            const AcGePoint2d &p = r[i], &q = r[(i + 1) % r.size()];
            Edge e{p, q, (p - l.base).dotProduct(n), (q - l.base).dotProduct(n)};
            lo = std::min({lo, e.dp, e.dq});
            hi = std::max({hi, e.dp, e.dq});
            edges.push_back(e);
        }
    // Line k lies at level k times s, and those above lo and up to hi are taken. With lo -1, hi 10
    // and s 3, k runs from 0 to 3, for the levels 0, 3, 6 and 9.
    const double k0 = std::floor(lo / s) + 1, k1 = std::floor(hi / s);
    // The negated test also stops empty rings, where lo stays above hi. The limit is checked while
    // the counts are still doubles, before the conversion to size_t and the allocation.
    if (!(k1 >= k0) || k1 - k0 + 1 > kMaxLinesPerFamily) return;
    const size_t count = size_t(k1 - k0 + 1);
    // Each edge crosses the lines whose level lies in (min, max] of its ends: the crossings
    // of line k are collected in its bucket, as distances along it from its base point.
    std::vector<std::vector<double>> along(count);
    for (const Edge& e : edges) {
        const double a = std::min(e.dp, e.dq), b = std::max(e.dp, e.dq);
        // An edge along the lines has no single crossing and would divide by zero; the edges next
        // to it supply the crossings at its ends.
        if (a == b) continue;
        for (double k = std::max(k0, std::floor(a / s) + 1); k <= std::min(k1, std::floor(b / s)); ++k) {
            const double level = k * s, f = (level - e.dp) / (e.dq - e.dp);
            const AcGePoint2d x = e.p + (e.q - e.p) * f;
            // The origin moves by the whole offset, including its part along the lines, so each
            // line's dashes start shifted from those of the line before.
            const AcGePoint2d origin = l.base + off * k;
            along[size_t(k - k0)].push_back((x - origin).dotProduct(u));
        }
    }
    double period = 0;
    for (double d : l.dashes) period += std::fabs(d);
    // A line of gaps only is not seen.
    if (!l.dashes.empty() && std::none_of(l.dashes.begin(), l.dashes.end(), [](double d) { return d >= 0; })) return;
    // Dashes whose whole period is under a pixel are drawn as solid lines. A period of 0 comes
    // from an empty list or from zeros alone, and is solid too.
    const bool dashed = period > 0 && !(ppu > 0 && period * ppu < 1);
    for (size_t i = 0; i < count; ++i) {
        auto& t = along[i];
        // Crossings arrive in the order of the edges, while the pairing below needs them in order
        // along the line.
        std::sort(t.begin(), t.end());
        const AcGePoint2d origin = l.base + off * (k0 + double(i));
        auto emit = [&](double a, double b) {
            AcGePoint2d p = origin + u * a, q = origin + u * b;
            gi.polyline({AcGePoint3d(p.x, p.y, z), AcGePoint3d(q.x, q.y, z)}, color);
            ++pieces;
        };
        // Spans go from an even crossing to the next odd one, so a ring inside another leaves a
        // hole and one inside that is hatched again.
        for (size_t j = 0; j + 1 < t.size(); j += 2) {
            const double a = t[j], b = t[j + 1];
            // Dashes too many to draw (or to step through at all) draw the span solid.
            if (!dashed || pieces > kMaxPieces || (b - a) / period * double(l.dashes.size()) > double(kMaxPieces)) {
                emit(a, b);
                continue;
            }
            // The pattern repeats from the line's base point.
            double at = std::floor(a / period) * period;
            // Starts at the last period boundary at or before a. With dashes 3 and -2 and a span
            // from 7 to 12, it begins at 5 and draws 7 to 8 and 10 to 12. The step count ends the
            // loop even where a dash is too short to change a large coordinate.
            for (size_t d = 0, steps = 0; at <= b && pieces <= kMaxPieces && steps < 4 * kMaxPieces;
                 d = (d + 1) % l.dashes.size(), ++steps) {
                const double len = l.dashes[d], end = at + std::fabs(len);
                // A negative length is a gap and just advances. A length of 0 gives a piece with
                // equal ends, a dot.
                if (len >= 0 && end >= a) {
                    const double from = std::max(at, a), to = std::min(end, b);
                    if (from <= to) emit(from, to);
                }
                at = end;
            }
        }
    }
}

}  // namespace

void AcDbHatch::draw(AcGiPrimitives& gi) const {
    // The loops the style hatches: normal all (islands alternate), outer the external and
    // outermost ones, ignore the external one; loops with no such marks count as all.
    auto has = [&](int flags) {
        return std::any_of(m_loops.begin(), m_loops.end(), [&](const Loop& l) { return l.type & flags; });
    };
    std::vector<const Loop*> used;
    for (const Loop& l : m_loops) {
        bool take = m_style == kNormal || (m_style == kOuter && !has(kExternal | kOutermost)) ||
                    (m_style == kOuter && (l.type & (kExternal | kOutermost))) ||
                    (m_style == kIgnore && (has(kExternal) ? (l.type & kExternal) != 0 : &l == &m_loops.front()));
        // Two vertices are enough for a loop, since bulged sides between them can enclose an area.
        if (take && l.v.size() >= 2) used.push_back(&l);
    }
    if (used.empty()) return;
    std::vector<std::vector<AcGePoint2d>> rings;
    for (const Loop* l : used) rings.push_back(arxLoopRing(l->v, l->b));
    const double z = m_elevation;
    auto fillAll = [&](int color) { gi.fillArea(ringsAt(rings, z), color); };
    int color = effectiveColorIndex();
    if (isGradient()) {
        // From the first colour to the second (white for a gradient of one colour); one without
        // colours in the hatch's own.
        auto code = [&](const AcCmColor& c) {
            // A temporary hatch resolves the gradient's colour in the same way as the hatch's own.
            // The properties are copied first, so that the colour set after them stands.
            AcDbHatch probe;
            probe.setPropertiesFrom(this);
            probe.setColor(c);
            return probe.effectiveColorIndex();
        };
        const int from = m_gradientColors.empty() ? color : code(m_gradientColors[0]);
        const int to = m_gradientColors.size() > 1 ? code(m_gradientColors[1]) : arxTrueColorCode(0xFFFFFF);
        gi.gradientArea(ringsAt(rings, z), from, to, m_gradientAngle);
        return;
    }
    if (isSolidFill()) {
        fillAll(color);
        return;
    }
    // A hatch with neither a fill nor lines is left to the base class's drawing.
    if (m_lines.empty()) {
        AcDbEntity::draw(gi);
        return;
    }
    std::vector<double> outerPattern = gi.linePattern();
    // The current line pattern is cleared so that it does not break up the hatch lines, which
    // carry their own dashes. It is put back after the loop, so a return added in between must
    // restore it too.
    gi.setLinePattern({});
    const double ppu = gi.pixelsPerUnit();
    // Both counters span all the families: the pieces share one limit, and the area is filled at
    // most once however many families are too dense.
    size_t pieces = 0;
    bool filled = false;
    for (const PatternLine& l : m_lines)
        drawLineFamily(gi, l, rings, z, color, ppu, pieces, filled, [&] { fillAll(color); });
    gi.setLinePattern(std::move(outerPattern));
}

// ---- in drawing files ----

// What follows the loops of a HATCH record: the style (75), the pattern's type (76), angle
// (52), scale (41), doubling (77) and lines (78, then per line 53 angle, 43/44 base, 45/46
// offset, 79 and the 49 dashes), and a gradient's flag (450), colours (63 with 421) and name
// (470). `groups` are the record's groups after its subclass marker; values that cannot be read
// are left out.
void arxReadHatchPattern(AcDbHatch& h, const std::vector<AcDbDxfFiler::Group>& groups) {
    // Reads a leading number and leaves v alone on failure, so the defaults set below stay in
    // force when a value is unreadable.
    auto real = [](const std::string& t, double& v) {
        char* end = nullptr;
        double x = std::strtod(t.c_str(), &end);
        if (end == t.c_str() || !std::isfinite(x)) return false;
        v = x;
        return true;
    };
    std::string name = h.patternName();
    double angle = 0, scale = 1, x = 0;
    // Stays -1 when no pattern type was read, and setPattern is then not called.
    long type = -1;
    bool pattern = false, inLines = false, gradient = false, placed = false;
    std::vector<PatternLine> lines;
    std::vector<AcCmColor> colors;
    std::string gradientName;
    double gradientAngle = 0;
    for (const auto& g : groups) {
        if (g.code == 76 && real(g.text, x)) type = (long)x, pattern = true;
        else if (g.code == 75 && !pattern && real(g.text, x) && x >= 0 && x <= 2) h.setHatchStyle(AcDbHatch::HatchStyle((int)x));
        else if (g.code == 450 && real(g.text, x)) gradient = x != 0, inLines = false;
        // Each colour of a gradient: its place (463), its index (63) and its true colour (421),
        // of which programs write the index or the place alone.
        else if (g.code == 463 && gradient && colors.size() < 2) colors.emplace_back(), placed = true;
        else if (g.code == 63 && gradient && real(g.text, x) && x >= 0 && x <= 256) {
            // A 463 group has already made the slot when placed is set. So 463, 63, 421 for each
            // colour and plain 63, 421 for each both end with two colours.
            if (!placed && colors.size() < 2) colors.emplace_back();
            placed = false;
            if (!colors.empty()) colors.back().setColorIndex((Adesk::Int16)x);
        } else if (g.code == 421 && gradient && real(g.text, x)) {
            if (colors.empty()) colors.emplace_back();
            placed = false;
            long rgb = (long)x;
            // The true colour is packed as red, green, blue from the high byte down: 16711680
            // gives 255, 0, 0. It replaces the index that a 63 group set on the same colour.
            colors.back().setRGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
        } else if (g.code == 470 && gradient) gradientName = g.text;
        else if (g.code == 460 && gradient && real(g.text, x)) gradientAngle = x;
        // Until the type (76) has been read, the groups below are passed over, so codes like 52
        // and 41 count only after it.
        if (!pattern) continue;
        if (g.code == 52 && !inLines) real(g.text, angle);
        else if (g.code == 41 && !inLines) real(g.text, scale);
        else if (g.code == 77 && !inLines && real(g.text, x)) h.setPatternDouble(x != 0);
        else if (g.code == 78) inLines = true;
        else if (g.code == 47 || g.code == 98) inLines = false;
        else if (inLines && g.code == 53 && real(g.text, x) && lines.size() < kMaxFamilies) {
            // A 53 group opens a new line, and the groups after it fill the last one in the list.
            lines.push_back({});
            lines.back().angle = x * kRad;
        } else if (inLines && !lines.empty()) {
            PatternLine& l = lines.back();
            double v = 0;
            if (!real(g.text, v)) continue;
            if (g.code == 43) l.base.x = v;
            else if (g.code == 44) l.base.y = v;
            else if (g.code == 45) l.offset.x = v;
            else if (g.code == 46) l.offset.y = v;
            else if (g.code == 49 && l.dashes.size() < kMaxDashes) l.dashes.push_back(v);
        }
    }
    // The order of these calls matters: the name makes the host's lines, scale and angle place
    // them, and the record's own lines come last, since the earlier setters would rescale or
    // rebuild them.
    if (type >= 0 && type <= 2 && !name.empty()) h.setPattern(AcDbHatch::HatchPatternType(type), name.c_str());
    if (scale > 0) h.setPatternScale(scale);
    h.setPatternAngle(angle * kRad);
    // A user-defined hatch gets its space from the first line's offset, whose length does not
    // depend on the angle: (-5,0) gives 5.
    if (h.patternType() == AcDbHatch::kUserDefined && !lines.empty() && lines[0].offset.length() > 0)
        h.setPatternSpace(lines[0].offset.length());
    // A record without lines keeps those made from the named pattern.
    if (!lines.empty()) h.setPatternLines(lines);
    if (gradient) {
        h.setHatchObjectType(AcDbHatch::kGradientObject);
        h.setGradient(gradientName.c_str());
        h.setGradientColors(colors);
        h.setGradientAngle(gradientAngle);
    }
}

// Writes the groups that arxReadHatchPattern reads back, through the caller's callbacks. Angles go
// out in degrees, though the hatch keeps them in radians.
void arxWriteHatchPattern(const AcDbHatch& h, const std::function<void(int, long long)>& integer,
                          const std::function<void(int, double)>& real) {
    constexpr double kDeg = 180.0 / kPi;
    // The style has to come before the type, because the reader ignores a 75 group once it has
    // seen 76.
    integer(75, h.hatchStyle());
    integer(76, h.patternType());
    if (!h.isSolidFill()) {
        real(52, h.patternAngle() * kDeg);
        real(41, h.patternScale());
        integer(77, h.patternDouble() ? 1 : 0);
        integer(78, h.numPatternDefinitions());
        // Lines are written as stored, with scale and angle applied, and the reader hands them to
        // setPatternLines without applying these again.
        for (const PatternLine& l : h.patternLines()) {
            real(53, l.angle * kDeg);
            real(43, l.base.x);
            real(44, l.base.y);
            real(45, l.offset.x);
            real(46, l.offset.y);
            integer(79, (long long)l.dashes.size());
            for (double d : l.dashes) real(49, d);
        }
    }
}

void arxWriteHatchGradient(const AcDbHatch& h, const std::function<void(int, long long)>& integer,
                           const std::function<void(int, double)>& real,
                           const std::function<void(int, const std::string&)>& text) {
    if (!h.isGradient()) return;
    // This flag goes first: the reader takes the colour, angle and name groups below only after a
    // nonzero 450.
    integer(450, 1);
    integer(451, 0);
    integer(452, h.gradientColors().size() == 1 ? 1 : 0);
    integer(453, (long long)h.gradientColors().size());
    real(460, h.gradientAngle());
    real(461, 0);
    real(462, 1);
    for (size_t i = 0; i < h.gradientColors().size(); ++i) {
        const AcCmColor& c = h.gradientColors()[i];
        // The place goes before its colour, as the reader opens a new slot on 463 and lets the 63
        // and 421 that follow fill it.
        real(463, double(i));
        // A true colour is written with index 256 here and its real value in the 421 group after
        // it, which the reader applies last.
        integer(63, c.colorMethod() == AcCmColor::kByColor ? 256 : c.colorIndex());
        if (c.colorMethod() == AcCmColor::kByColor) integer(421, (c.red() << 16) | (c.green() << 8) | c.blue());
    }
    text(470, h.gradientName());
}
