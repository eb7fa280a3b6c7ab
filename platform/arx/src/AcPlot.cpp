#include "arx/AcPlot.h"
#include "arx/AcDbInternal.h"
#include "arx/AcHost.h"
#include "arx/AcTextFaces.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "toolbase/Encoding.h"
#include "toolbase/AtomicFile.h"

namespace {

// Draws on a cairo context, the drawing's window mapped onto the page with Y up.
// How colours come out: on paper white (7) is black; on the screen the background is dark
// and 7 is white.
enum class Medium { kPaper, kPaperMonochrome, kScreen };

class CairoPrimitives : public AcGiPrimitives {
public:
    CairoPrimitives(cairo_t* cr, Medium medium, double scale, double x0, double y0)
        : m_cr(cr), m_medium(medium), m_scale(scale), m_x0(x0), m_y0(y0) {}
    void setHighlight(bool on) { m_highlight = on; }
    // Lines of a colour with a pen width are drawn that wide (in the context's units).
    void setPens(const std::map<int, double>& penMm, double unitsPerMm) {
        m_pens.clear();
        for (const auto& [index, mm] : penMm)
            if (mm > 0) m_pens[index] = mm * unitsPerMm;
    }
    void setShaded(bool on) { m_shaded = on; }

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
        cairo_rotate(m_cr, -std::atan2(t.dir.y, t.dir.x));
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
            lines(t.underlined, -0.15);
            lines(t.overlined, 1.05);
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

private:
    double x(const AcGePoint3d& p) const { return m_x0 + p.x * m_scale; }
    double y(const AcGePoint3d& p) const { return m_y0 - p.y * m_scale; }
    void color(int index) {
        bool plain = index == 7 || index <= 0 || index > 255;
        unsigned rgb = m_medium == Medium::kScreen ? (plain ? 0xFFFFFF : AcCmColor::rgbOfIndex(index))
                       : m_medium == Medium::kPaperMonochrome || plain ? 0
                                                                       : AcCmColor::rgbOfIndex(index);
        cairo_set_source_rgb(m_cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
        // Highlighted entities are drawn dashed, as a selection shows them.
        static const double dash[] = {6, 4};
        cairo_set_dash(m_cr, dash, m_highlight ? 2 : 0, 0);
        auto pen = m_pens.find(index);
        cairo_set_line_width(m_cr, pen != m_pens.end() ? std::max(pen->second, 1.0) : m_highlight ? 2 : 1);
    }
    cairo_t* m_cr;
    Medium m_medium;
    double m_scale = 1, m_x0 = 0, m_y0 = 0;
    bool m_highlight = false;
    bool m_shaded = false;
    bool m_replacedText = false;
    std::map<int, double> m_pens;
};

Acad::ErrorStatus window(AcDbDatabase* db, const ArxPlotSettings& s, AcGePoint3d& lo, AcGePoint3d& hi) {
    if (s.useWindow) {
        lo = s.windowMin;
        hi = s.windowMax;
        return hi.x > lo.x && hi.y > lo.y ? Acad::eOk : Acad::eInvalidExtents;
    }
    if (db->updateExt() != Acad::eOk) return Acad::eInvalidExtents;
    lo = db->extmin();
    hi = db->extmax();
    return Acad::eOk;
}

// Model space's visible entities; plotting also leaves out layers that do not plot. Block
// references share one budget of shown entities.
void drawEntities(AcDbDatabase* db, CairoPrimitives& gi, bool plotting, const std::set<AcDbObjectId>& highlighted,
                  const std::set<AcDbObjectId>& hidden, ArxPlotReport& report) {
    auto* ms = AcDbBlockTableRecord::cast(db->peek(db->modelSpaceId().handle()));
    if (!ms) return;
    ArxShowBudget budget;
    struct Tell {
        ArxShowBudget& budget;
        CairoPrimitives& gi;
        ArxPlotReport& report;
        ~Tell() {
            if (budget.exceeded()) {
                report.incomplete = true;
                report.warnings.push_back(ArxShowBudget::message(budget.limit()));
            }
            if (gi.replacedText())
                report.warnings.push_back("图中有文字不是有效的 UTF-8 编码,无效的字节画作“�”。");
        }
    } tell{budget, gi, report};
    for (const auto& id : ms->entityIds()) {
        auto* e = AcDbEntity::cast(db->peek(id.handle()));
        if (!e || e->isErased() || e->visibility() == AcDb::kInvisible || hidden.count(id)) continue;
        AcDbObjectId lid = e->layerId();
        auto* l = lid.isNull() ? nullptr : AcDbLayerTableRecord::cast(db->peek(lid.handle()));
        if (l && (l->isOff() || l->isFrozen() || (plotting && !l->isPlottable()))) continue;
        gi.setHighlight(!plotting && (e->isHighlighted() || highlighted.count(id)));
        e->draw(gi);
    }
    gi.setHighlight(false);
}

void drawAll(AcDbDatabase* db, cairo_t* cr, const ArxPlotSettings& s, const AcGePoint3d& lo, const AcGePoint3d& hi,
             ArxPlotReport& report) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    double w = std::max(hi.x - lo.x, 1e-9), h = std::max(hi.y - lo.y, 1e-9);
    double m = s.margin * std::min(s.widthPx, s.heightPx);
    double scale = std::min((s.widthPx - 2 * m) / w, (s.heightPx - 2 * m) / h);
    CairoPrimitives gi(cr, s.monochrome ? Medium::kPaperMonochrome : Medium::kPaper, scale,
                       (s.widthPx - w * scale) / 2 - lo.x * scale, (s.heightPx + h * scale) / 2 + lo.y * scale);
    gi.setPens(s.penMm, s.unitsPerMm);
    drawEntities(db, gi, true, {}, {}, report);
}

// A context that failed (out of memory, say) has drawn nothing since; the plot is not made.
bool drawnCompletely(cairo_t* cr, ArxPlotReport& report) {
    cairo_status_t st = cairo_status(cr);
    if (st == CAIRO_STATUS_SUCCESS) return true;
    report.error = std::string("绘图失败: ") + cairo_status_to_string(st);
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
    r.error = std::strerror(number);
    return Acad::eFileAccessErr;
}

}  // namespace

Acad::ErrorStatus arxPlotPng(AcDbDatabase* db, const std::string& path, const ArxPlotSettings& s, ArxPlotReport* report) {
    ArxPlotReport local;
    ArxPlotReport& r = report ? *report : local;
    if (!db || s.widthPx <= 0 || s.heightPx <= 0 || s.widthPx > 20000 || s.heightPx > 20000) return Acad::eInvalidInput;
    AcGePoint3d lo, hi;
    Acad::ErrorStatus es = window(db, s, lo, hi);
    if (es != Acad::eOk) return es;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.widthPx, s.heightPx);
    cairo_t* cr = cairo_create(surface);
    drawAll(db, cr, s, lo, hi, r);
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
    Acad::ErrorStatus es = window(db, s, lo, hi);
    if (es != Acad::eOk) return es;
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &bytes, s.widthPx, s.heightPx);
    cairo_t* cr = cairo_create(surface);
    drawAll(db, cr, s, lo, hi, r);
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

bool ArxView::zoomExtents(AcDbDatabase* db, double margin) {
    if (!db || db->updateExt() != Acad::eOk) return false;
    AcGePoint3d lo = db->extmin(), hi = db->extmax();
    double w = std::max(hi.x - lo.x, 1e-6), h = std::max(hi.y - lo.y, 1e-6);
    m_center = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0};
    m_height = std::max(h, w * m_h / m_w) * (1 + 2 * margin);
    return true;
}

void arxDrawView(AcDbDatabase* db, cairo_t* cr, const ArxView& view, const std::set<AcDbObjectId>& highlighted,
                 const std::set<AcDbObjectId>& hidden, const std::function<void(AcGiPrimitives&)>& transient,
                 ArxPlotReport* report) {
    ArxPlotReport local;
    cairo_set_source_rgb(cr, 0.13, 0.15, 0.18);
    cairo_paint(cr);
    double x0, y0;
    view.toScreen(AcGePoint3d::kOrigin, x0, y0);
    CairoPrimitives gi(cr, Medium::kScreen, view.scale(), x0, y0);
    gi.setShaded(arxShadeMode() != 0);
    if (db) drawEntities(db, gi, false, highlighted, hidden, report ? *report : local);
    if (transient) {
        gi.setHighlight(false);
        transient(gi);
    }
}
