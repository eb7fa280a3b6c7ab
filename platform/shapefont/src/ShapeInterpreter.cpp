/*
 * Draws a glyph by running its stored shape definition as a byte-coded program that moves a pen
 * over a pixel surface. The outer call finds the shape and fixes origin, slant, rotation and scale
 * in a frame; the interpreter then reads commands in file order and updates an unrounded position
 * measured from that origin. Straight moves and arc steps share one routine that converts to
 * device pixels. Subshapes recurse through the same file, so the read position is saved before and
 * restored after them. Work and nesting are bounded for the glyph as a whole, and the final pen
 * position becomes the next origin.
 */
#include "glyphscope/ShapeInterpreter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Text.h"

namespace glyphscope {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCoordinateLimit = 268435456.0;  // 2^28, far beyond any surface
constexpr double kMaxArcSteps = 65536.0;

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// The state a subshape borrows from the shape that calls it.
struct PositionStack {
    // Holds four positions at most: a push onto a full stack is dropped and a pop from an empty
    // one leaves the pen where it is, so the index stays inside the array.
    std::array<Point, 4> items{};
    int size = 0;
};

// Holds references, so a copy still lets a subshape change the caller's state. An extended
// subshape brings its own position and scale but keeps the caller's pen flag and stack.
struct Shared {
    Point& pos;
    bool& penDown;
    double& localScale;
    PositionStack& stack;
};

// What is fixed for one shape call.
struct Frame {
    std::int64_t ox = 0;
    std::int64_t oy = 0;
    double x0 = 0.0;
    double y0 = 0.0;
    double shear = 0.0;
    double sinT = 0.0;
    double cosT = 1.0;
    double scale = 1.0;
    double xf = 1.0;
    int horizontal = 1;
    bool extended = false;
    int fontHeight = 0;
    bool unicode = false;
};

// Truncates toward zero, so callers add 0.5 first: 2.7 becomes 3.2 and then 3. The comparisons are
// negated so that NaN fails the first one and yields the lower limit instead of reaching the cast,
// which would be undefined for it.
std::int64_t roundToDevice(double v) {
    if (!(v > -kCoordinateLimit)) return static_cast<std::int64_t>(-kCoordinateLimit);
    if (!(v < kCoordinateLimit)) return static_cast<std::int64_t>(kCoordinateLimit);
    return static_cast<std::int64_t>(v);
}

Frame makeFrame(const GlyphParams& p) {
    Frame f;
    f.x0 = p.x0;
    f.y0 = p.y0;
    f.ox = roundToDevice(p.x0 + 0.5);
    f.oy = roundToDevice(p.y0 + 0.5);
    // Equals minus the tangent of the oblique angle, given in degrees: 15 yields about -0.268.
    // Since y grows downward, a point 10 units above the baseline has y = -10 and shifts right by
    // 2.68. Zero is handled apart to get an exact 0.
    f.shear = p.oblique == 0.0 ? 0.0 : 1.0 / std::tan((90.0 - p.oblique) * (-kPi / 180.0));
    // Radians here, unlike the oblique angle. The sign is flipped because y grows downward, so a
    // positive rotation turns counterclockwise on screen.
    f.sinT = std::sin(-p.rotation);
    f.cosT = std::cos(-p.rotation);
    f.scale = p.scale;
    f.xf = p.xFactor;
    f.horizontal = p.horizontal;
    f.extended = p.extended;
    f.fontHeight = p.fontHeight;
    f.unicode = p.unicode;
    return f;
}

// Indexed by the low four bits of a vector byte, counterclockwise from the positive x axis with y
// up; the caller flips y. The larger component is 1, so a diagonal of length 2 spans 2 units on
// both axes.
constexpr std::array<std::array<double, 2>, 16> kVectorDirections{{{1, 0},
                                                                   {1, 0.5},
                                                                   {1, 1},
                                                                   {0.5, 1},
                                                                   {0, 1},
                                                                   {-0.5, 1},
                                                                   {-1, 1},
                                                                   {-1, 0.5},
                                                                   {-1, 0},
                                                                   {-1, -0.5},
                                                                   {-1, -1},
                                                                   {-0.5, -1},
                                                                   {0, -1},
                                                                   {0.5, -1},
                                                                   {1, -1},
                                                                   {1, -0.5}}};

// One instance serves one glyph, nested subshapes included, so the work total and the abort flag
// cover the whole call tree. The flag is not cleared once set, which lets an abort travel up
// through the levels.
class Interpreter {
public:
    Interpreter(ShxFile& file, PixelSurface& surface)
        : file_(file), surface_(surface), lookupCost_(1 + static_cast<long>(IndexCount(file))) {}

    bool aborted() const { return aborted_; }

    // Runs one shape. Returns false for a failed seek, command 15, a damaged block or when the
    // glyph was given up (aborted()).
    bool DrawShape(const ShapeEntry& entry, const Frame& f, Shared s, int depth) {
        if (!file_.seek(entry.offset)) return false;
        const std::string name = file_.readName(entry.length);
        // The entry length covers the name, its terminator and the definition: 10 bytes with the
        // name AB leave 10 - 2 - 1 = 7. The limit is tested between commands, not within their
        // arguments.
        const std::int64_t end = file_.tell() + entry.length - static_cast<std::int64_t>(name.size()) - 1;
        if (entry.code == 0) return true;
        bool execute = true;
        while (file_.tell() < end) {
            if (!spend(1)) return false;
            const std::uint8_t b = file_.readByte();
            if (b == 0) break;
            // Command 14 makes the next command conditional: it runs when f.horizontal is 0 and is
            // otherwise skipped together with its arguments.
            if (b == 14) {
                execute = f.horizontal == 0;
                continue;
            }
            if (b == 15) return false;
            if (!execute) {
                skipArguments(b, f);
                execute = true;
                continue;
            }
            if (!command(b, f, s, depth)) return false;
        }
        return true;
    }

private:
    bool spend(long units) {
        work_ += units;
        if (work_ > kMaxGlyphWork) aborted_ = true;
        return !aborted_;
    }

    std::int8_t sbyte() { return static_cast<std::int8_t>(file_.readByte()); }

    // Slants, then rotates, then adds the origin. The shear depends on the height above the
    // unrotated baseline, so it has to come before the rotation.
    void devicePoint(const Frame& f, const Point& p, std::int64_t& xd, std::int64_t& yd) const {
        const double xs = p.x + f.shear * p.y;
        xd = roundToDevice(static_cast<double>(f.ox) + xs * f.cosT - p.y * f.sinT + 0.5);
        yd = roundToDevice(static_cast<double>(f.oy) + xs * f.sinT + p.y * f.cosT + 0.5);
    }

    // Both ends are converted from unrounded positions, so rounding errors do not build up along a
    // stroke.
    void moveTo(const Frame& f, Shared& s, Point q) {
        if (s.penDown) {
            std::int64_t x1, y1, x2, y2;
            devicePoint(f, s.pos, x1, y1);
            devicePoint(f, q, x2, y2);
            surface_.drawLine(x1, y1, x2, y2, kWhite);
            // Lights the end point explicitly, so a move of zero length with the pen down still
            // leaves a dot.
            surface_.setPixel(x2, y2, kWhite);
        }
        s.pos = q;
    }

    // Must consume the same bytes that command() would read for this b, or leftover arguments
    // would be taken for commands. Vectors and commands 1, 2, 5 and 6 have no arguments and reach
    // the default.
    void skipArguments(std::uint8_t b, const Frame& f) {
        switch (b) {
            case 3: case 4: file_.readByte(); break;
            case 8: case 10: file_.readByte(); file_.readByte(); break;
            case 12: for (int i = 0; i < 3; ++i) file_.readByte(); break;
            case 11: for (int i = 0; i < 5; ++i) file_.readByte(); break;
            case 9:
                for (;;) {
                    const std::uint8_t dx = file_.readByte();
                    const std::uint8_t dy = file_.readByte();
                    if (dx == 0 && dy == 0) break;
                }
                break;
            case 13:
                for (;;) {
                    const std::uint8_t dx = file_.readByte();
                    const std::uint8_t dy = file_.readByte();
                    if (dx == 0 && dy == 0) break;
                    file_.readByte();
                }
                break;
            case 7: {
                const std::uint8_t ref = file_.readByte();
                // A nonzero reference is complete. After a zero, the extended form has six more
                // bytes (two of code, two of offset, then width and height), and a Unicode font
                // has one.
                const int more = ref != 0 ? 0 : f.extended ? 6 : f.unicode ? 1 : 0;
                for (int i = 0; i < more; ++i) file_.readByte();
                break;
            }
            default: break;
        }
    }

    // Draws the steps of an arc around (cx, cy) from angle a0 by `delta` per step, with y of
    // the points on the circle taken as cy + ySign * r * sin(angle).
    bool arcSteps(const Frame& f, Shared& s, double cx, double cy, double r, double ySign, double a0, double sweep,
                  double stepsExact) {
        const double S = f.scale * s.localScale;
        // Callers pass the arc length in scaled units, which gives about one step per pixel: a
        // quarter circle of radius 10 at scale 1 is 15.7 long and takes 16 steps. The negated test
        // turns NaN into 0 steps, and the cap keeps the cast to long in range. A tiny arc may get
        // no steps, so callers set the end position themselves.
        double steps = std::trunc(stepsExact + 0.5);
        if (!(steps >= 0.0)) steps = 0.0;
        steps = std::min(steps, kMaxArcSteps);
        const long n = static_cast<long>(steps);
        if (!spend(n)) return false;
        const double delta = n > 0 ? sweep / static_cast<double>(n) : 0.0;
        for (long i = 1; i <= n; ++i) {
            const double a = a0 + static_cast<double>(i) * delta;
            moveTo(f, s, {cx + r * std::cos(a) * S * f.xf, cy + ySign * r * std::sin(a) * S});
        }
        return true;
    }

    // The current point lies on the circle, so the centre is found by stepping back from it along
    // the start angle. Bit 7 of o means clockwise, bits 4 to 6 are the start octant and the low
    // four bits the octants covered, 0 being a full circle. From (0, 0) at scale 1, r = 10 and o =
    // 0x02 give the centre (-10, 0) and the end (-10, -10).
    bool octantArc(const Frame& f, Shared& s) {
        const double r = file_.readByte();
        const std::uint8_t o = file_.readByte();
        const double sigma = (o & 0x80) ? -1.0 : 1.0;
        const int startOctant = (o >> 4) & 7;
        const int span = o & 0x0F;
        const double a0 = startOctant * kPi / 4;
        const double sweep = span != 0 ? sigma * span * kPi / 4 : 2 * kPi;
        const double S = f.scale * s.localScale;
        const double cx = s.pos.x - r * std::cos(a0) * S * f.xf;
        const double cy = s.pos.y + r * std::sin(a0) * S;
        if (!arcSteps(f, s, cx, cy, r, -1.0, a0, sigma * std::fabs(sweep), std::fabs(sweep) * r * S)) return false;
        s.pos = {cx + r * std::cos(a0 + sweep) * S * f.xf, cy - r * std::sin(a0 + sweep) * S};
        return true;
    }

    // The first two bytes, a and b, offset the start and end angles in 1/256 of an octant, hence
    // pi/1024 per unit. The radius takes two bytes: high 1 and low 44 give 300.
    bool fractionalArc(const Frame& f, Shared& s) {
        const double a = file_.readByte();
        const int b = file_.readByte();
        const int high = file_.readByte();
        const int low = file_.readByte();
        const std::uint8_t o = file_.readByte();
        const double R = 256.0 * high + low;
        const double sigma = (o & 0x80) ? -1.0 : 1.0;
        const int startOctant = (o >> 4) & 7;
        int c = o & 7;
        // With a nonzero end offset the last octant is covered only in part, so one whole octant
        // fewer is counted. From start octant 0, a count of 2 with b = 128 ends at 45 + 22.5 =
        // 67.5 degrees.
        if (c == 0)
            c = 7;
        else if (b != 0)
            c = c - 1;
        const double ts = startOctant * kPi / 4 + sigma * a * kPi / 1024;
        const double te = startOctant * kPi / 4 + sigma * (c * kPi / 4 + b * kPi / 1024);
        const double S = f.scale * s.localScale;
        const double cx = s.pos.x - R * std::cos(ts) * S * f.xf;
        const double cy = s.pos.y + R * std::sin(ts) * S;
        const double span = std::fabs(te - ts);
        if (!arcSteps(f, s, cx, cy, R, -1.0, ts, sigma * span, R * span * S)) return false;
        s.pos = {cx + R * std::cos(te) * S * f.xf, cy - R * std::sin(te) * S};
        return true;
    }

    // The size of g over 127 is the tangent of a quarter of the arc angle, so 127 means a half
    // circle: moving 10 to the right gives h = 1, radius 5 and angle pi. A positive g runs
    // counterclockwise on screen, a negative one clockwise. Zero must leave early as a straight
    // move, because the radius divides by h.
    bool bulgeMove(const Frame& f, Shared& s, int dx, int dy, int g) {
        const double S = f.scale * s.localScale;
        const Point start = s.pos;
        const Point chordEnd{start.x + dx * S * f.xf, start.y - dy * S};
        if (g == 0) {
            moveTo(f, s, chordEnd);
            return true;
        }
        const double h = std::abs(g) / 127.0;
        const double D = g < 0 ? 1.0 : -1.0;
        const double rho = std::sqrt(double(dx) * dx + double(dy) * dy) * (h * h + 1) / (4 * h);
        const double C = 4 * std::atan(h);
        double theta = std::atan2(-double(dy), double(dx)) - (C + kPi) * D / 2;
        if (theta < 0) theta += 2 * kPi;
        const double cx = start.x - rho * std::cos(theta) * S * f.xf;
        const double cy = start.y - rho * std::sin(theta) * S;
        if (!arcSteps(f, s, cx, cy, rho, 1.0, theta, D * C, rho * C * S)) return false;
        s.pos = chordEnd;
        return true;
    }

    // Draws another shape from the current position. Position, pen, scale and stack are shared, so
    // whatever the subshape changes stays in force for the caller.
    bool subshape(const Frame& f, Shared& s, int depth) {
        std::uint8_t ref = file_.readByte();
        s.penDown = true;
        if (f.extended && ref == 0) return extendedSubshape(f, s, depth);
        if (f.unicode && ref == 0) ref = file_.readByte();
        const std::int64_t resume = file_.tell();
        if (!spend(lookupCost_)) return false;
        const auto entry = FindShape(file_, ShxKind::Unknown, ref, LookupUse::Subshape);
        if (entry) {
            // Ends a shape that refers to itself, directly or through others, before it can
            // exhaust the call stack.
            if (depth + 1 > kMaxSubshapeDepth) {
                aborted_ = true;
                return false;
            }
            Frame inner = f;
            inner.extended = false;
            // The result is ignored because a failed seek or command 15 ends the subshape alone;
            // an abort has to stop the caller as well.
            DrawShape(*entry, inner, s, depth + 1);
            if (aborted_) return false;
        }
        file_.seek(resume);
        return true;
    }

    bool extendedSubshape(const Frame& f, Shared& s, int depth) {
        const int hi = file_.readByte();
        const int lo = file_.readByte();
        const double ex = file_.readByte();
        const double ey = file_.readByte();
        const double w = file_.readByte();
        const double hh = file_.readByte();
        // A zero height (of the reference or of the font) gives no scale to draw with.
        if (hh == 0 || f.fontHeight == 0) return true;
        const std::int64_t resume = file_.tell();
        if (!spend(lookupCost_)) return false;
        const auto entry = FindShape(file_, ShxKind::Unknown, static_cast<std::uint32_t>(hi << 8 | lo),
                                     LookupUse::Subshape);
        if (entry) {
            if (depth + 1 > kMaxSubshapeDepth) {
                aborted_ = true;
                return false;
            }
            const double L = s.localScale;
            GlyphParams p;
            // The offset counts from the frame's origin, not from the pen, and the shape gets a
            // fresh position, so the caller's position is the same afterwards.
            p.x0 = f.x0 + ex * L * f.xf * f.scale;
            p.y0 = f.y0 - ey * L * f.scale;
            p.horizontal = f.horizontal;
            // Together with the local scale below, this fits the shape to w by hh. With font
            // height 16, w = 12 and hh = 8, the local scale is 0.5 and the factor 1.5, so x is
            // scaled by 0.75 = 12/16 and y by 0.5 = 8/16.
            p.xFactor = f.xf * w / hh;
            p.scale = f.scale;
            p.extended = true;
            p.fontHeight = static_cast<int>(hh);
            p.unicode = false;
            Frame inner = makeFrame(p);
            inner.shear = f.shear;
            inner.sinT = f.sinT;
            inner.cosT = f.cosT;
            Point pos;
            double localScale = L * hh / f.fontHeight;
            DrawShape(*entry, inner, Shared{pos, s.penDown, localScale, s.stack}, depth + 1);
            if (aborted_) return false;
        }
        file_.seek(resume);
        return true;
    }

    bool command(std::uint8_t b, const Frame& f, Shared& s, int depth) {
        switch (b) {
            case 1: s.penDown = true; return true;
            case 2: s.penDown = false; return true;
            case 3: {
                const std::uint8_t factor = file_.readByte();
                if (factor != 0) s.localScale /= factor;  // a zero divisor is ignored
                return true;
            }
            case 4: s.localScale *= file_.readByte(); return true;
            case 5:
                if (s.stack.size < 4) s.stack.items[static_cast<std::size_t>(s.stack.size++)] = s.pos;
                return true;
            case 6:
                if (s.stack.size > 0) s.pos = s.stack.items[static_cast<std::size_t>(--s.stack.size)];
                return true;
            case 7: return subshape(f, s, depth);
            case 8: {
                // Read in separate statements because C++ does not fix the order in which function
                // arguments are evaluated.
                const int dx = sbyte();
                const int dy = sbyte();
                return bulgeMove(f, s, dx, dy, 0);
            }
            case 9:
                for (;;) {
                    const int dx = sbyte();
                    const int dy = sbyte();
                    if (dx == 0 && dy == 0) return true;
                    // DrawShape() charges the command once, so a long list has to be charged pair
                    // by pair.
                    if (!spend(1)) return false;
                    bulgeMove(f, s, dx, dy, 0);
                }
            case 10: return octantArc(f, s);
            case 11: return fractionalArc(f, s);
            case 12: {
                const int dx = sbyte();
                const int dy = sbyte();
                return bulgeMove(f, s, dx, dy, sbyte());
            }
            case 13:
                for (;;) {
                    const int dx = sbyte();
                    const int dy = sbyte();
                    if (dx == 0 && dy == 0) return true;
                    if (!spend(1) || !bulgeMove(f, s, dx, dy, sbyte())) return false;
                }
            default: {
                const double S = f.scale * s.localScale;
                // The high four bits are the length, the low four the direction: 0x24 moves 2
                // units straight up. Values 1 to 13 have their own cases and DrawShape() handles
                // 0, 14 and 15, so the length is at least 1 here.
                const double length = b >> 4;
                const auto& uv = kVectorDirections[b & 0x0F];
                moveTo(f, s, {s.pos.x + length * uv[0] * S * f.xf, s.pos.y - length * uv[1] * S});
                return true;
            }
        }
    }

    ShxFile& file_;
    PixelSurface& surface_;
    // Each subshape lookup walks the index, so it is charged by the index size.
    long lookupCost_;
    long work_ = 0;
    bool aborted_ = false;
};

}  // namespace

// On failure params keeps its values, but strokes already drawn stay on the surface.
bool DrawGlyph(const ShapeEntry& entry, ShxFile& file, GlyphParams& params, PixelSurface& surface) {
    const Frame f = makeFrame(params);
    Point pos;
    bool penDown = true;
    double localScale = 1.0;
    PositionStack stack;
    Interpreter interpreter(file, surface);
    try {
        if (!interpreter.DrawShape(entry, f, Shared{pos, penDown, localScale, stack}, 0)) return false;
    } catch (const ShxReadError&) {
        return false;
    }
    if (entry.code == 0) return true;
    // The rounded end position is rotated but not slanted, so the next glyph continues along the
    // baseline. Unrotated, an end at x = 12.4 with ox = 100 gives x0 = 112.
    const double A = std::trunc(pos.x + 0.5);
    const double B = std::trunc(pos.y + 0.5);
    params.x0 = A * f.cosT + static_cast<double>(f.ox) - B * f.sinT;
    params.y0 = B * f.cosT + A * f.sinT + static_cast<double>(f.oy);
    return true;
}

bool DrawShapeByCode(ShxFile& file, std::uint32_t code, std::string& message, GlyphParams& params,
                     PixelSurface& surface, bool* damaged) {
    if (damaged) *damaged = false;
    const ShxKind kind = ReadShxKind(file);
    if (kind == ShxKind::Unknown || !SeekPastHeader(file, kind)) return false;
    bool indexCut = false;
    const auto entry = FindShape(file, kind, code, LookupUse::Direct, &indexCut);
    if (!entry && indexCut) {
        message = strf("The font is damaged: its index runs past the end of the file (looking for code %u).", code);
        if (damaged) *damaged = true;
        return false;
    }
    if (!entry) {
        switch (kind) {
            case ShxKind::Shapes: message = strf("Cannot find code %u .", code); break;
            case ShxKind::BigFont: message = strf("Cannot find code %u.", code); break;
            default: message = strf("Cannot find code %u", code); break;
        }
        return false;
    }
    // An index that points past the end of the file (a font cut short after its index) is
    // damage, not a missing character: the caller must be able to tell the two apart.
    if (entry->offset < 0 || static_cast<std::uint64_t>(entry->offset) + entry->length > file.size()) {
        message = strf("Shape %u is damaged: its data runs past the end of the file.", code);
        if (damaged) *damaged = true;
        return false;
    }
    // A copy keeps the flags derived from the font kind out of the caller's params. Only the
    // origin goes back, and it is unchanged if drawing failed.
    GlyphParams p = params;
    p.extended = kind == ShxKind::BigFont && params.extended;
    p.unicode = kind == ShxKind::UniFont;
    const bool ok = DrawGlyph(*entry, file, p, surface);
    params.x0 = p.x0;
    params.y0 = p.y0;
    return ok;
}

}  // namespace glyphscope
