#include "arx/AcPlot.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>

namespace {

// Draws on a cairo context, the drawing's window mapped onto the page with Y up.
class CairoPrimitives : public AcGiPrimitives {
public:
    CairoPrimitives(cairo_t* cr, const ArxPlotSettings& s, const AcGePoint3d& lo, const AcGePoint3d& hi) : m_cr(cr), m_s(s) {
        double w = std::max(hi.x - lo.x, 1e-9), h = std::max(hi.y - lo.y, 1e-9);
        double m = s.margin * std::min(s.widthPx, s.heightPx);
        m_scale = std::min((s.widthPx - 2 * m) / w, (s.heightPx - 2 * m) / h);
        m_x0 = (s.widthPx - w * m_scale) / 2 - lo.x * m_scale;
        m_y0 = (s.heightPx + h * m_scale) / 2 + lo.y * m_scale;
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

    void text(const AcGePoint3d& pos, const AcGeVector3d& dir, double height, double widthFactor, const std::string& s,
              int colorIndex) override {
        if (s.empty()) return;
        color(colorIndex);
        cairo_save(m_cr);
        cairo_translate(m_cr, x(pos), y(pos));
        cairo_rotate(m_cr, -std::atan2(dir.y, dir.x));
        cairo_scale(m_cr, widthFactor, 1);
        cairo_select_font_face(m_cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(m_cr, std::max(height * m_scale, 0.1));
        cairo_move_to(m_cr, 0, 0);
        cairo_show_text(m_cr, s.c_str());
        cairo_restore(m_cr);
    }

private:
    double x(const AcGePoint3d& p) const { return m_x0 + p.x * m_scale; }
    double y(const AcGePoint3d& p) const { return m_y0 - p.y * m_scale; }
    void color(int index) {
        // White (7) plots black on paper, as does everything in monochrome.
        unsigned rgb = m_s.monochrome || index == 7 || index <= 0 || index > 255 ? 0 : AcCmColor::rgbOfIndex(index);
        cairo_set_source_rgb(m_cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
        cairo_set_line_width(m_cr, 1);
    }
    cairo_t* m_cr;
    const ArxPlotSettings& m_s;
    double m_scale = 1, m_x0 = 0, m_y0 = 0;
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

void drawAll(AcDbDatabase* db, cairo_t* cr, const ArxPlotSettings& s, const AcGePoint3d& lo, const AcGePoint3d& hi) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    CairoPrimitives gi(cr, s, lo, hi);
    auto* ms = AcDbBlockTableRecord::cast(db->peek(db->modelSpaceId().handle()));
    if (!ms) return;
    for (const auto& id : ms->entityIds()) {
        auto* e = AcDbEntity::cast(db->peek(id.handle()));
        if (!e || e->isErased() || e->visibility() == AcDb::kInvisible) continue;
        AcDbObjectId lid = e->layerId();
        auto* l = lid.isNull() ? nullptr : AcDbLayerTableRecord::cast(db->peek(lid.handle()));
        if (l && (l->isOff() || l->isFrozen() || !l->isPlottable())) continue;
        e->draw(gi);
    }
}

Acad::ErrorStatus finish(const std::filesystem::path& tmp, const std::string& path) {
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return Acad::eFileAccessErr;
    }
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus arxPlotPng(AcDbDatabase* db, const std::string& path, const ArxPlotSettings& s) {
    if (!db || s.widthPx <= 0 || s.heightPx <= 0 || s.widthPx > 20000 || s.heightPx > 20000) return Acad::eInvalidInput;
    AcGePoint3d lo, hi;
    Acad::ErrorStatus es = window(db, s, lo, hi);
    if (es != Acad::eOk) return es;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.widthPx, s.heightPx);
    cairo_t* cr = cairo_create(surface);
    drawAll(db, cr, s, lo, hi);
    cairo_destroy(cr);
    std::filesystem::path tmp = path + ".tmp";
    bool ok = cairo_surface_write_to_png(surface, tmp.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return Acad::eFileAccessErr;
    }
    return finish(tmp, path);
}

Acad::ErrorStatus arxPlotPdf(AcDbDatabase* db, const std::string& path, const ArxPlotSettings& s) {
    if (!db || s.widthPx <= 0 || s.heightPx <= 0) return Acad::eInvalidInput;
    AcGePoint3d lo, hi;
    Acad::ErrorStatus es = window(db, s, lo, hi);
    if (es != Acad::eOk) return es;
    std::filesystem::path tmp = path + ".tmp";
    cairo_surface_t* surface = cairo_pdf_surface_create(tmp.c_str(), s.widthPx, s.heightPx);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return Acad::eFileAccessErr;
    }
    cairo_t* cr = cairo_create(surface);
    drawAll(db, cr, s, lo, hi);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) return Acad::eFileAccessErr;
    return finish(tmp, path);
}
