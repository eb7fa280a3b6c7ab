#include "arx/AcPlot.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcDbPlot.h"
#include "arx/AcGiTraits.h"
#include "arx/AcHost.h"
#include "arx/AcTextFaces.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "toolbase/Encoding.h"
#include "toolbase/AtomicFile.h"
#include "toolbase/SystemError.h"

namespace {

// The screen's background behind model space.
constexpr double kScreenBackground[3] = {0.13, 0.15, 0.18};

// Draws on a cairo context, the drawing's window mapped onto the page with Y up.
// How colours come out: on paper white (7) is black; on the screen the background is dark
// and 7 is white.
enum class Medium { kPaper, kPaperMonochrome, kScreen };

// Drawing coordinates to the page's: X' = a x + b y + tx, Y' = c x + d y + ty (a similarity
// with Y flipped: a view of model space, a sheet, or a viewport's view of model space on it).
struct Mapping {
    double a = 1, b = 0, c = 0, d = -1, tx = 0, ty = 0;
    static Mapping of(double scale, double x0, double y0) { return {scale, 0, 0, -scale, x0, y0}; }
    // This mapping after m: drawing coordinates taken through m first.
    Mapping after(const AcGeMatrix3d& m) const {
        Mapping r;
        r.a = a * m(0, 0) + b * m(1, 0);
        r.b = a * m(0, 1) + b * m(1, 1);
        r.c = c * m(0, 0) + d * m(1, 0);
        r.d = c * m(0, 1) + d * m(1, 1);
        r.tx = a * m(0, 3) + b * m(1, 3) + tx;
        r.ty = c * m(0, 3) + d * m(1, 3) + ty;
        return r;
    }
    double scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

class CairoPrimitives : public AcGiPrimitives {
public:
    CairoPrimitives(cairo_t* cr, Medium medium, double scale, double x0, double y0)
        : CairoPrimitives(cr, medium, Mapping::of(scale, x0, y0)) {}
    CairoPrimitives(cairo_t* cr, Medium medium, const Mapping& m)
        : m_cr(cr), m_medium(medium), m_map(m), m_scale(m.scale()) {}
    const Mapping& mapping() const { return m_map; }
    Medium medium() const { return m_medium; }
    bool highlight() const { return m_highlight; }
    bool shaded() const { return m_shaded; }
    void setHighlight(bool on) { m_highlight = on; }
    // Lines of a colour with a pen width are drawn that wide (in the context's units).
    void setPens(const std::map<int, double>& penMm, double unitsPerMm) {
        m_pens.clear();
        for (const auto& [index, mm] : penMm)
            if (mm > 0) m_pens[index] = mm * unitsPerMm;
    }
    void setShaded(bool on) { m_shaded = on; }
    // The same pens as another's (a viewport's view draws with its sheet's pens).
    void setPensOf(const CairoPrimitives& other) { m_pens = other.m_pens, m_colours = other.m_colours; }
    // The colours a style table plots colour indexes in.
    void setColours(const std::map<int, unsigned>& colours) { m_colours = colours; }

    void faces(const std::vector<AcGePoint3dArray>& loops, int colorIndex) override {
        if (!m_shaded || loops.empty()) return;
        // Flat shading: the faces in their colour, holes left open (loops inside loops).
        color(colorIndex);
        cairo_new_path(m_cr);
        for (const auto& loop : loops) {
            if (loop.empty()) continue;
            cairo_move_to(m_cr, x(loop[0]), y(loop[0]));
            for (size_t i = 1; i < loop.size(); ++i) cairo_line_to(m_cr, x(loop[i]), y(loop[i]));
            cairo_close_path(m_cr);
        }
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(m_cr);
    }

    void polyline(const AcGePoint3dArray& pts, int colorIndex) override {
        if (pts.empty()) return;
        color(colorIndex);
        cairo_move_to(m_cr, x(pts[0]), y(pts[0]));
        if (pts.size() == 1 || (pts.size() == 2 && pts[0].isEqualTo(pts[1]))) {
            cairo_rectangle(m_cr, x(pts[0]) - 0.5, y(pts[0]) - 0.5, 1, 1);
            cairo_fill(m_cr);
            return;
        }
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(m_cr, x(pts[i]), y(pts[i]));
        if (!m_highlight) dashes(linePattern());
        cairo_stroke(m_cr);
    }

    void fill(const AcGePoint3dArray& outline, int colorIndex) override {
        if (outline.size() < 3) return AcGiPrimitives::fill(outline, colorIndex);
        color(colorIndex);
        cairo_move_to(m_cr, x(outline[0]), y(outline[0]));
        for (size_t i = 1; i < outline.size(); ++i) cairo_line_to(m_cr, x(outline[i]), y(outline[i]));
        cairo_close_path(m_cr);
        // The stroke keeps a band narrower than a dot visible.
        cairo_fill_preserve(m_cr);
        cairo_stroke(m_cr);
    }

    // The loops of an area as one path (loops of fewer than three points enclose nothing).
    void areaPath(const std::vector<AcGePoint3dArray>& loops) {
        cairo_new_path(m_cr);
        for (const auto& loop : loops) {
            if (loop.size() < 3) continue;
            cairo_move_to(m_cr, x(loop[0]), y(loop[0]));
            for (size_t i = 1; i < loop.size(); ++i) cairo_line_to(m_cr, x(loop[i]), y(loop[i]));
            cairo_close_path(m_cr);
        }
    }

    // Holes and islands by the even-odd rule, as hatches fill them.
    void fillArea(const std::vector<AcGePoint3dArray>& loops, int colorIndex) override {
        color(colorIndex);
        areaPath(loops);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(m_cr);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
    }

    // A linear gradient across the area's extent along the direction.
    void gradientArea(const std::vector<AcGePoint3dArray>& loops, int fromColor, int toColor, double angle) override {
        double lo = 1e300, hi = -1e300;
        const double ux = std::cos(angle), uy = std::sin(angle);
        for (const auto& loop : loops)
            for (const auto& p : loop) {
                const double t = p.x * ux + p.y * uy;
                lo = std::min(lo, t), hi = std::max(hi, t);
            }
        if (!(hi > lo) || m_medium == Medium::kPaperMonochrome) return fillArea(loops, fromColor);
        const AcGePoint3d a(lo * ux, lo * uy, 0), b(hi * ux, hi * uy, 0);
        cairo_pattern_t* g = cairo_pattern_create_linear(x(a), y(a), x(b), y(b));
        for (auto [at, c] : {std::pair{0.0, fromColor}, std::pair{1.0, toColor}}) {
            const unsigned rgb = rgbFor(c);
            cairo_pattern_add_color_stop_rgb(g, at, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
        }
        areaPath(loops);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source(m_cr, g);
        cairo_fill(m_cr);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        cairo_pattern_destroy(g);
    }

    double pixelsPerUnit() const override { return m_scale; }

    void mask(const std::vector<AcGePoint3dArray>& loops) override {
        if (m_medium == Medium::kScreen)
            cairo_set_source_rgb(m_cr, kScreenBackground[0], kScreenBackground[1], kScreenBackground[2]);
        else cairo_set_source_rgb(m_cr, 1, 1, 1);
        areaPath(loops);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(m_cr);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
    }

    // Clipped to the page's drawn part (a viewport's window inside a sheet), a pixel beyond.
    void ray(const AcGePoint3d& base, const AcGeVector3d& dir, bool bothWays, int colorIndex) override {
        if (dir.isZeroLength()) return;
        const AcGeVector3d u = dir.normal();
        double x0, y0, x1, y1;
        cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
        x0 -= 1, y0 -= 1, x1 += 1, y1 += 1;
        // Where the line runs on the page: P + t D, t in drawing units.
        const double px = x(base), py = y(base), dx = m_map.a * u.x + m_map.b * u.y, dy = m_map.c * u.x + m_map.d * u.y;
        double lo = bothWays ? -1e300 : 0, hi = 1e300;
        for (auto [p, d, a, b] : {std::tuple{px, dx, x0, x1}, std::tuple{py, dy, y0, y1}}) {
            if (std::fabs(d) < 1e-300) {
                if (p < a || p > b) return;
                continue;
            }
            const double ta = (a - p) / d, tb = (b - p) / d;
            lo = std::max(lo, std::min(ta, tb));
            hi = std::min(hi, std::max(ta, tb));
        }
        if (!(hi > lo) || lo < -1e200 || hi > 1e200) return;
        polyline({base + u * lo, base + u * hi}, colorIndex);
    }

    void text(const AcGePoint3d& pos, const AcGeVector3d& dir, double height, double widthFactor, const std::string& given,
              int colorIndex) override {
        boxedText(AcGiText{pos, dir, height, widthFactor, 0, given, {}, {}}, colorIndex);
    }

    // The glyphs of each character's face, stretched along the baseline to the box's width
    // when one is given, so that what is drawn covers the text's extents.
    void boxedText(const AcGiText& t, int colorIndex) override {
        if (t.text.empty()) return;
        // cairo stops drawing anything at all after a string that is not UTF-8.
        std::string s = t.text;
        if (!toolbase::isValidUtf8(s)) {
            s = toolbase::utf16ToUtf8(toolbase::utf8ToUtf16(s));
            m_replacedText = true;
        }
        color(colorIndex);
        cairo_save(m_cr);
        cairo_translate(m_cr, x(t.pos), y(t.pos));
        cairo_rotate(m_cr, std::atan2(m_map.c * t.dir.x + m_map.d * t.dir.y, m_map.a * t.dir.x + m_map.b * t.dir.y));
        const double size = std::max(t.height * m_scale, 0.1);
        cairo_set_font_size(m_cr, size);
        double natural = arxtext::textAdvance(m_cr, s);
        double stretch = t.width > 0 && natural > 0 ? t.width * m_scale / natural : t.widthFactor;
        cairo_scale(m_cr, stretch, 1);
        cairo_move_to(m_cr, 0, 0);
        arxtext::showText(m_cr, s);
        auto lines = [&](const std::vector<std::pair<size_t, size_t>>& ranges, double above) {
            for (auto [from, to] : ranges) {
                if (to > s.size() || from >= to) continue;
                double a = arxtext::textAdvance(m_cr, s.substr(0, from)), b = arxtext::textAdvance(m_cr, s.substr(0, to));
                cairo_move_to(m_cr, a, -above * size);
                cairo_line_to(m_cr, b, -above * size);
            }
        };
        if (!t.underlined.empty() || !t.overlined.empty()) {
            cairo_new_path(m_cr);
            // As the metrics place them (AcGiPrimitives::textLines), the height being the capitals'.
            lines(t.underlined, -0.2);
            lines(t.overlined, 1.2);
            cairo_save(m_cr);
            cairo_identity_matrix(m_cr);  // the line keeps its width however the text is stretched
            cairo_stroke(m_cr);
            cairo_restore(m_cr);
        }
        if (m_highlight) {
            // A text's strokes are too fine to show dashes: a highlighted text is framed, 3
            // pixels outside its box.
            cairo_new_path(m_cr);
            cairo_rectangle(m_cr, -3 / stretch, -size - 3, natural + 6 / stretch, size + 6);
            cairo_restore(m_cr);
            cairo_stroke(m_cr);  // after the restore: the line keeps its width however the text is stretched
            return;
        }
        cairo_restore(m_cr);
    }

    bool replacedText() const { return m_replacedText; }
    void noteReplacedText() { m_replacedText = true; }

private:
    double x(const AcGePoint3d& p) const { return m_map.a * p.x + m_map.b * p.y + m_map.tx; }
    double y(const AcGePoint3d& p) const { return m_map.c * p.x + m_map.d * p.y + m_map.ty; }
    // A line type's pattern as cairo dashes on the page, which begin with a dash: a pattern
    // beginning with a gap starts that far into its turned pattern. Dots are round caps of
    // no length. A pattern finer than three pixels shows as a solid line, as CAD programs show
    // line types too dense to see.
    void dashes(const std::vector<double>& pattern) {
        double total = 0;
        for (double v : pattern) total += std::fabs(v) * m_scale;
        size_t first = 0;
        while (first < pattern.size() && pattern[first] < 0) ++first;
        if (pattern.empty() || !(total >= 3) || first == pattern.size()) return;
        std::vector<double> onOff;
        bool dot = false;
        double lead = 0;
        for (size_t k = 0; k < pattern.size(); ++k) {
            double v = pattern[(first + k) % pattern.size()];
            double len = std::fabs(v) * m_scale;
            if (k + first >= pattern.size()) lead += len;
            dot = dot || v == 0;
            bool on = v >= 0, lastOn = onOff.size() % 2 == 1;
            if (!onOff.empty() && on == lastOn) onOff.back() += len;
            else onOff.push_back(len);
        }
        if (onOff.size() % 2) onOff.push_back(0);
        cairo_set_dash(m_cr, onOff.data(), (int)onOff.size(), total - lead);
        cairo_set_line_cap(m_cr, dot ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    }
    unsigned rgbFor(int index) const {
        if (auto c = m_colours.find(index); c != m_colours.end() && m_medium != Medium::kScreen) return c->second;
        bool plain = index == 7 || index <= 0 || (index > 255 && !(index & kArxTrueColor));
        return m_medium == Medium::kScreen ? (plain ? 0xFFFFFF : arxColorCodeRgb(index))
               : m_medium == Medium::kPaperMonochrome || plain ? 0
                                                               : arxColorCodeRgb(index);
    }
    void color(int index) {
        const unsigned rgb = rgbFor(index);
        cairo_set_source_rgb(m_cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
        // Highlighted entities are drawn dashed, as a selection shows them.
        static const double dash[] = {6, 4};
        cairo_set_dash(m_cr, dash, m_highlight ? 2 : 0, 0);
        cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
        auto pen = m_pens.find(index);
        cairo_set_line_width(m_cr, pen != m_pens.end() ? std::max(pen->second, 1.0) : m_highlight ? 2 : 1);
    }
    cairo_t* m_cr;
    Medium m_medium;
    Mapping m_map;
    double m_scale = 1;
    bool m_highlight = false;
    bool m_shaded = false;
    bool m_replacedText = false;
    std::map<int, double> m_pens;
    std::map<int, unsigned> m_colours;
};

// The layout a block of the drawing is the sheet of; null for model space and other blocks.
const AcDbLayout* layoutOf(AcDbDatabase* db, const AcDbObjectId& space) {
    if (!db || space.isNull() || space == db->modelSpaceId()) return nullptr;
    for (const auto& id : acdbHostApplicationServices()->layoutManager()->layoutIds(db))
        if (auto* l = AcDbLayout::cast(db->peek(id.handle())); l && !l->modelType() && l->getBlockTableRecordId() == space)
            return l;
    return nullptr;
}

// ---- what a plot can place ----

// Beyond this a drawing's coordinates are no place on any sheet (a stray point at 1e276): a
// plot of the extents leaves such entities out, or the rest would shrink to nothing.
constexpr double kFarInDrawing = 1e12;
// cairo holds page coordinates as fixed-point numbers of 24 bits: what maps beyond this on the
// page cannot be drawn there.
constexpr double kFarOnPage = 4e6;

// An entity's box, false when it has none (a ray, an empty text).
bool boxOf(ArxBlockBoxes& boxes, const AcDbEntity& e, AcGePoint3d& lo, AcGePoint3d& hi) {
    AcDbExtents x;
    if (!boxes.entity(e, x)) return false;
    lo = x.minPoint();
    hi = x.maxPoint();
    return true;
}

bool within(const AcGePoint3d& lo, const AcGePoint3d& hi, double limit) {
    for (double v : {lo.x, lo.y, hi.x, hi.y})
        if (!std::isfinite(v) || std::fabs(v) > limit) return false;
    return true;
}

// The entities left out of a plot because they cannot be placed on it, said once at its end.
struct LeftOut {
    std::set<Adesk::UInt64> handles;
    std::vector<std::string> named;
    void add(const AcDbEntity& e) {
        if (handles.insert(e.objectId().handle()).second)
            named.push_back(std::string(e.dxfTypeName()) + " " + AcDbHandle(e.objectId().handle()).text());
    }
    void report(ArxPlotReport& r) const {
        if (named.empty()) return;
        std::string which;
        for (size_t i = 0; i < named.size() && i < 10; ++i) which += (i ? ", " : "") + named[i];
        if (named.size() > 10) which += " 等";
        r.warnings.push_back("有 " + std::to_string(named.size()) + " 个对象的坐标超出图纸能放下的范围, 未打印: " + which);
    }
};

// The extents of a space (model space when null) for a plot or a view: those of the entities
// it draws and can place. What does not show (erased, invisible, on a layer that is off or
// frozen, or, plotting, on one that does not plot, also inside a block) takes no room; a
// sheet's viewport counts by its frame where its frame or its view shows, the sheet's own view
// not at all.
Acad::ErrorStatus plotExtents(AcDbDatabase* db, const AcDbObjectId& spaceId, bool plotting, AcGePoint3d& lo,
                              AcGePoint3d& hi, LeftOut& left) {
    const AcDbObjectId which = spaceId.isNull() ? db->modelSpaceId() : spaceId;
    auto* ms = AcDbBlockTableRecord::cast(db->peek(which.handle()));
    if (!ms) return Acad::eInvalidExtents;
    const bool sheet = which != db->modelSpaceId();
    const AcDbViewport* own = sheet ? arxOverallViewport(ms) : nullptr;
    ArxDrawScope scope = arxDrawingScope(db, plotting);
    ArxDrawScopeUse use(scope);
    ArxBlockBoxes boxes(db, true);
    AcDbExtents all;
    for (const auto& id : ms->entityIds()) {
        auto* e = AcDbEntity::cast(db->peek(id.handle()));
        AcGePoint3d a, b;
        if (!e || e->isErased() || e->visibility() == AcDb::kInvisible) continue;
        auto* vp = sheet ? AcDbViewport::cast(e) : nullptr;
        if (vp && (vp == own || !(arxShows(*vp) || (vp->isOn() && vp->customScale() > 0)))) continue;
        if (!vp && !arxMayShow(*e)) continue;
        if (!boxOf(boxes, *e, a, b)) continue;
        if (!within(a, b, kFarInDrawing)) {
            left.add(*e);
            continue;
        }
        all.addPoint(a);
        all.addPoint(b);
    }
    if (!all.isValid()) return Acad::eInvalidExtents;
    lo = all.minPoint();
    hi = all.maxPoint();
    return Acad::eOk;
}

Acad::ErrorStatus window(AcDbDatabase* db, const ArxPlotSettings& s, AcGePoint3d& lo, AcGePoint3d& hi, LeftOut& left) {
    if (s.useWindow) {
        lo = s.windowMin;
        hi = s.windowMax;
        return hi.x > lo.x && hi.y > lo.y ? Acad::eOk : Acad::eInvalidExtents;
    }
    if (!s.space.isNull() && s.space != db->modelSpaceId() && !s.drawnExtents) {
        // A sheet is its paper.
        const AcDbLayout* l = layoutOf(db, s.space);
        if (!l) return Acad::eInvalidExtents;
        arxSheetExtents(l, lo, hi);
        return hi.x > lo.x && hi.y > lo.y ? Acad::eOk : Acad::eInvalidExtents;
    }
    return plotExtents(db, s.space, true, lo, hi, left);
}

// What one drawing of a space takes: the primitives, what is highlighted and hidden, the
// budget of shown entities shared by all of it, and the report.
struct Run {
    AcDbDatabase* db;
    cairo_t* cr;
    bool plotting;
    const std::set<AcDbObjectId>& highlighted;
    const std::set<AcDbObjectId>& hidden;
    LeftOut& left;
    bool replacedText = false;
    ArxBlockBoxes boxes{db};
};

// Whether the entity's box maps onto the page within what the page can hold; an entity without
// a box (a ray) is left to its drawing.
bool placeable(Run& run, const AcDbEntity& e, const Mapping& m) {
    AcGePoint3d lo, hi;
    if (!boxOf(run.boxes, e, lo, hi)) return true;
    AcGePoint3d a(m.a * lo.x + m.b * lo.y + m.tx, m.c * lo.x + m.d * lo.y + m.ty, 0);
    AcGePoint3d b(m.a * hi.x + m.b * hi.y + m.tx, m.c * hi.x + m.d * hi.y + m.ty, 0);
    AcGePoint3d c(m.a * lo.x + m.b * hi.y + m.tx, m.c * lo.x + m.d * hi.y + m.ty, 0);
    AcGePoint3d d(m.a * hi.x + m.b * lo.y + m.tx, m.c * hi.x + m.d * lo.y + m.ty, 0);
    return within(a, b, kFarOnPage) && within(c, d, kFarOnPage);
}

void drawSpace(Run& run, const AcDbBlockTableRecord* space, CairoPrimitives& gi, const ArxDrawScope& scope, bool sheet);

// A viewport of a sheet: its border where its layer shows (viewports usually stand on a layer
// that is not plotted), and through it model space at the viewport's scale, its frozen layers
// left out, line types as long on the sheet as in model space (PSLTSCALE 1).
void drawViewport(Run& run, const AcDbViewport& vp, CairoPrimitives& gi) {
    if (arxShows(vp)) arxDrawEntity(gi, vp);
    if (!vp.isOn() || !(vp.customScale() > 0)) return;
    auto* ms = AcDbBlockTableRecord::cast(run.db->peek(run.db->modelSpaceId().handle()));
    if (!ms) return;
    AcGePoint3d c[4];
    vp.getCorners(c);
    const Mapping& m = gi.mapping();
    double X[4], Y[4];
    for (int i = 0; i < 4; ++i) X[i] = m.a * c[i].x + m.b * c[i].y + m.tx, Y[i] = m.c * c[i].x + m.d * c[i].y + m.ty;
    cairo_save(run.cr);
    cairo_new_path(run.cr);
    // Half a pixel outside the window, so that a line along its edge shows whole.
    for (int i = 0; i < 4; ++i) {
        double ox = 0, oy = 0;
        for (int j : {(i + 1) % 4, (i + 3) % 4}) {
            const double dx = X[i] - X[j], dy = Y[i] - Y[j], len = std::hypot(dx, dy);
            if (len > 0) ox += 0.5 * dx / len, oy += 0.5 * dy / len;
        }
        i == 0 ? cairo_move_to(run.cr, X[i] + ox, Y[i] + oy) : cairo_line_to(run.cr, X[i] + ox, Y[i] + oy);
    }
    cairo_close_path(run.cr);
    cairo_clip(run.cr);
    CairoPrimitives view(run.cr, gi.medium(), m.after(vp.modelToSheet()));
    view.setShaded(gi.shaded());
    view.setPensOf(gi);
    ArxDrawScope scope = arxDrawingScope(run.db, run.plotting, &vp.frozenLayers());
    auto ps = run.db->headerValues().find("$PSLTSCALE");
    if (ps == run.db->headerValues().end() || std::atoi(ps->second.c_str()) != 0) scope.scale = 1 / vp.customScale();
    drawSpace(run, ms, view, scope, false);
    if (view.replacedText()) gi.noteReplacedText();
    cairo_restore(run.cr);
}

}  // namespace

namespace {

// A viewport whose view is the paper it stands on: it shows the sheet at 1:1 where it stands,
// as the sheet's own view does, and no model space.
bool viewsThePaper(const AcDbViewport& vp) {
    const double size = std::max({vp.height(), vp.width(), 1e-9});
    const AcGePoint2d c = vp.viewCenter();
    return std::fabs(vp.viewHeight() - vp.height()) <= 1e-6 * size &&
           std::fabs(c.x - vp.centerPoint().x) <= 1e-6 * size && std::fabs(c.y - vp.centerPoint().y) <= 1e-6 * size;
}

}  // namespace

const AcDbViewport* arxOverallViewport(const AcDbBlockTableRecord* space) {
    if (!space || !space->database()) return nullptr;
    const AcDbViewport* first = nullptr;
    for (const auto& id : space->entityIds()) {
        auto* vp = AcDbViewport::cast(space->database()->peek(id.handle()));
        if (!vp || vp->isErased()) continue;
        if (vp->number() == 1) return vp;
        if (!first) first = vp;
    }
    // Unnumbered, as CAD writes the sheets it did not leave current: the first, where its view is
    // the paper. A sheet's only viewport of model space is no view of the sheet, whatever its number.
    return first && first->number() == 0 && viewsThePaper(*first) ? first : nullptr;
}

namespace {

// The visible entities of a space; plotting also leaves out layers that do not plot. On a
// sheet, viewports show model space.
void drawSpace(Run& run, const AcDbBlockTableRecord* space, CairoPrimitives& gi, const ArxDrawScope& scope, bool sheet) {
    ArxDrawScopeUse use(scope);
    // The sheet's own view is what the picture shows, not a frame on it.
    const AcDbViewport* overall = sheet ? arxOverallViewport(space) : nullptr;
    const auto sorted = arxDrawOrder(*space);
    for (const auto& id : sorted ? *sorted : space->entityIds()) {
        auto* e = AcDbEntity::cast(run.db->peek(id.handle()));
        if (!e || e->isErased() || e->visibility() == AcDb::kInvisible || run.hidden.count(id)) continue;
        auto* vp = sheet ? AcDbViewport::cast(e) : nullptr;
        if (vp && vp == overall) continue;
        if (!vp && !arxMayShow(*e)) continue;
        if (!placeable(run, *e, gi.mapping())) {
            run.left.add(*e);
            continue;
        }
        gi.setHighlight(!run.plotting && (e->isHighlighted() || run.highlighted.count(id)));
        if (vp) drawViewport(run, *vp, gi);
        else arxDrawEntity(gi, *e);
    }
    gi.setHighlight(false);
}

// A space's entities (model space when `spaceId` is null), block references sharing one budget
// of shown entities; what was left out or changed goes to the report.
void drawEntities(AcDbDatabase* db, cairo_t* cr, CairoPrimitives& gi, const AcDbObjectId& spaceId, bool plotting,
                  const std::set<AcDbObjectId>& highlighted, const std::set<AcDbObjectId>& hidden, ArxPlotReport& report,
                  LeftOut& left) {
    const AcDbObjectId which = spaceId.isNull() ? db->modelSpaceId() : spaceId;
    auto* space = AcDbBlockTableRecord::cast(db->peek(which.handle()));
    if (!space) return;
    ArxShowBudget budget;
    Run run{db, cr, plotting, highlighted, hidden, left};
    drawSpace(run, space, gi, arxDrawingScope(db, plotting), which != db->modelSpaceId());
    left.report(report);
    if (budget.exceeded()) {
        report.incomplete = true;
        report.warnings.push_back(ArxShowBudget::message(budget.limit()));
    }
    if (gi.replacedText()) report.warnings.push_back("图中有文字不是有效的 UTF-8 编码,无效的字节画作“�”。");
}

void drawAll(AcDbDatabase* db, cairo_t* cr, const ArxPlotSettings& s, const AcGePoint3d& lo, const AcGePoint3d& hi,
             ArxPlotReport& report, LeftOut& left) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    double w = std::max(hi.x - lo.x, 1e-9), h = std::max(hi.y - lo.y, 1e-9);
    double m = s.margin * std::min(s.widthPx, s.heightPx);
    double scale = std::min((s.widthPx - 2 * m) / w, (s.heightPx - 2 * m) / h);
    CairoPrimitives gi(cr, s.monochrome ? Medium::kPaperMonochrome : Medium::kPaper, scale,
                       (s.widthPx - w * scale) / 2 - lo.x * scale, (s.heightPx + h * scale) / 2 + lo.y * scale);
    gi.setPens(s.penMm, s.unitsPerMm);
    gi.setColours(s.penColours);
    drawEntities(db, cr, gi, s.space, true, {}, {}, report, left);
}

// A context that failed (out of memory, say) has drawn nothing since; the plot is not made.
bool drawnCompletely(cairo_t* cr, ArxPlotReport& report) {
    cairo_status_t st = cairo_status(cr);
    if (st == CAIRO_STATUS_SUCCESS) return true;
    const char* why = st == CAIRO_STATUS_NO_MEMORY        ? "内存不足"
                      : st == CAIRO_STATUS_INVALID_MATRIX ? "图形的坐标变换无效"
                                                          : "绘图库出错";
    report.error = std::string("绘图失败: ") + why + " (cairo: " + cairo_status_to_string(st) + ")";
    return false;
}

// cairo writes files through stdio and does not check their closing, so a full disk can pass
// unnoticed: pictures are made in memory and written by the host.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

Acad::ErrorStatus writePlot(const std::string& bytes, const std::string& path, ArxPlotReport& r) {
    int number = 0;
    if (toolbase::writeFileAtomic(path, bytes, nullptr, &number)) return Acad::eOk;
    r.error = toolbase::ErrorText(number);
    return Acad::eFileAccessErr;
}

}  // namespace

Acad::ErrorStatus arxPlotPng(AcDbDatabase* db, const std::string& path, const ArxPlotSettings& s, ArxPlotReport* report) {
    ArxPlotReport local;
    ArxPlotReport& r = report ? *report : local;
    if (!db || s.widthPx <= 0 || s.heightPx <= 0 || s.widthPx > 20000 || s.heightPx > 20000) return Acad::eInvalidInput;
    AcGePoint3d lo, hi;
    LeftOut left;
    Acad::ErrorStatus es = window(db, s, lo, hi, left);
    if (es != Acad::eOk) {
        left.report(r);
        return es;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.widthPx, s.heightPx);
    cairo_t* cr = cairo_create(surface);
    drawAll(db, cr, s, lo, hi, r, left);
    bool drawn = drawnCompletely(cr, r);
    cairo_destroy(cr);
    std::string bytes;
    bool encoded = drawn && cairo_surface_write_to_png_stream(surface, appendTo, &bytes) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!drawn) return Acad::eInvalidInput;
    if (!encoded) return Acad::eFileAccessErr;
    return writePlot(bytes, path, r);
}

Acad::ErrorStatus arxPlotPdf(AcDbDatabase* db, const std::string& path, const ArxPlotSettings& s, ArxPlotReport* report) {
    ArxPlotReport local;
    ArxPlotReport& r = report ? *report : local;
    if (!db || s.widthPx <= 0 || s.heightPx <= 0) return Acad::eInvalidInput;
    AcGePoint3d lo, hi;
    LeftOut left;
    Acad::ErrorStatus es = window(db, s, lo, hi, left);
    if (es != Acad::eOk) {
        left.report(r);
        return es;
    }
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &bytes, s.widthPx, s.heightPx);
    cairo_t* cr = cairo_create(surface);
    drawAll(db, cr, s, lo, hi, r, left);
    bool drawn = drawnCompletely(cr, r);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!drawn) return Acad::eInvalidInput;
    if (!ok) return Acad::eFileAccessErr;
    return writePlot(bytes, path, r);
}

// ---- the screen ----

void ArxView::resize(int widthPx, int heightPx) {
    m_w = std::max(widthPx, 1);
    m_h = std::max(heightPx, 1);
}

void ArxView::setView(const AcGePoint3d& center, double height) {
    m_center = center;
    if (std::isfinite(height) && height > 1e-9) m_height = height;
}

double ArxView::scale() const { return m_h / m_height; }

AcGePoint3d ArxView::toWorld(double px, double py) const {
    double s = scale();
    return {m_center.x + (px - m_w / 2.0) / s, m_center.y - (py - m_h / 2.0) / s, 0};
}

void ArxView::toScreen(const AcGePoint3d& p, double& px, double& py) const {
    double s = scale();
    px = m_w / 2.0 + (p.x - m_center.x) * s;
    py = m_h / 2.0 - (p.y - m_center.y) * s;
}

void ArxView::panPixels(double dx, double dy) {
    double s = scale();
    m_center.x -= dx / s;
    m_center.y += dy / s;
}

// The point under the cursor stays where it is.
void ArxView::zoomAt(double px, double py, double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    AcGePoint3d before = toWorld(px, py);
    double h = m_height / factor;
    if (h < 1e-9 || h > 1e12) return;
    m_height = h;
    AcGePoint3d after = toWorld(px, py);
    m_center.x += before.x - after.x;
    m_center.y += before.y - after.y;
}

Acad::ErrorStatus arxDrawnExtents(AcDbDatabase* db, const AcDbObjectId& space, bool plotting, AcGePoint3d& lo,
                                  AcGePoint3d& hi) {
    if (!db) return Acad::eInvalidInput;
    LeftOut far;
    return plotExtents(db, space, plotting, lo, hi, far);
}

bool ArxView::zoomExtents(AcDbDatabase* db, double margin) {
    if (!db || db->updateExt() != Acad::eOk) return false;
    // The extents a plot takes: a stray entity at 1e276 is left out of the view as out of a plot,
    // or the drawing would shrink to nothing and the screen's scale underflow.
    AcGePoint3d lo, hi;
    LeftOut far;
    if (plotExtents(db, AcDbObjectId(), false, lo, hi, far) != Acad::eOk) {
        lo = db->extmin();
        hi = db->extmax();
        if (!within(lo, hi, kFarInDrawing)) return false;
    }
    double w = std::max(hi.x - lo.x, 1e-6), h = std::max(hi.y - lo.y, 1e-6);
    m_center = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0};
    m_height = std::min(std::max(h, w * m_h / m_w) * (1 + 2 * margin), kFarInDrawing);
    return true;
}

void arxDrawView(AcDbDatabase* db, cairo_t* cr, const ArxView& view, const std::set<AcDbObjectId>& highlighted,
                 const std::set<AcDbObjectId>& hidden, const std::function<void(AcGiPrimitives&)>& transient,
                 ArxPlotReport* report, const AcDbObjectId& space) {
    ArxPlotReport local;
    const AcDbLayout* sheet = db ? layoutOf(db, space) : nullptr;
    double x0, y0;
    view.toScreen(AcGePoint3d::kOrigin, x0, y0);
    if (sheet) {
        // A sheet: its paper white on grey, with a shadow, drawn in the colours of paper.
        cairo_set_source_rgb(cr, 0.45, 0.47, 0.5);
        cairo_paint(cr);
        AcGePoint3d lo, hi;
        arxSheetExtents(sheet, lo, hi);
        double ax, ay, bx, by;
        view.toScreen(lo, ax, ay);
        view.toScreen(hi, bx, by);
        cairo_set_source_rgb(cr, 0.25, 0.26, 0.28);
        cairo_rectangle(cr, std::min(ax, bx) + 4, std::min(ay, by) + 4, std::fabs(bx - ax), std::fabs(by - ay));
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay));
        cairo_fill(cr);
    } else {
        cairo_set_source_rgb(cr, kScreenBackground[0], kScreenBackground[1], kScreenBackground[2]);
        cairo_paint(cr);
    }
    CairoPrimitives gi(cr, sheet ? Medium::kPaper : Medium::kScreen, view.scale(), x0, y0);
    gi.setShaded(arxShadeMode() != 0);
    LeftOut left;
    if (db) drawEntities(db, cr, gi, sheet ? space : AcDbObjectId(), false, highlighted, hidden, report ? *report : local, left);
    if (transient) {
        // What a drag shows resolves its colours in the drawing, as the drawing's entities do.
        ArxDrawScope scope = arxDrawingScope(db);
        ArxDrawScopeUse use(scope);
        gi.setHighlight(false);
        transient(gi);
    }
}

bool ArxView::zoomSheet(AcDbDatabase* db, const AcDbObjectId& space, double margin) {
    const AcDbLayout* sheet = db ? layoutOf(db, space) : nullptr;
    if (!sheet) return false;
    AcGePoint3d lo, hi;
    arxSheetExtents(sheet, lo, hi);
    double w = std::max(hi.x - lo.x, 1e-6), h = std::max(hi.y - lo.y, 1e-6);
    m_center = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0};
    m_height = std::max(h, w * m_h / m_w) * (1 + 2 * margin);
    return true;
}
