// Texts turned into polylines through cairo's outline of the window's text font.
#include "arx/AcTextOutlines.h"

#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "arx/AcTextFaces.h"
#include "arx/AcTextMetrics.h"
#include "toolbase/Encoding.h"

namespace {

// Glyphs are outlined at this size and scaled down: hinting and rounding of small sizes would
// distort the shapes.
constexpr double kEm = 100.0;

// What an entity draws, kept as polylines in world coordinates.
class OutlineRecorder : public AcGiPrimitives {
public:
    struct Contour {
        std::vector<AcGePoint3d> points;
        bool closed = false;
    };
    std::vector<Contour> contours;

    void polyline(const AcGePoint3dArray& pts, int) override {
        if (pts.size() >= 2) contours.push_back({std::vector<AcGePoint3d>(pts.begin(), pts.end()), false});
    }

    // The window draws a text from its insertion point along dir, the font size being the
    // height and the width factor stretching along the baseline (see the plot primitives).
    void text(const AcGePoint3d& pos, const AcGeVector3d& dir, double height, double widthFactor, const std::string& given,
              int) override {
        outline(pos, dir, height, widthFactor, 0, given);
    }
    // Fitted into the text's box as the window draws it.
    void boxedText(const AcGiText& t, int colorIndex) override {
        outline(t.pos, t.dir, t.height, t.widthFactor, t.width, t.text);
        textLines(t, colorIndex);
    }

    void outline(const AcGePoint3d& pos, const AcGeVector3d& dir, double height, double widthFactor, double width,
                 const std::string& given) {
        if (given.empty() || !(height > 0) || dir.isZeroLength()) return;
        std::string s = toolbase::isValidUtf8(given) ? given : toolbase::utf16ToUtf8(toolbase::utf8ToUtf16(given));
        const arxtext::ScratchContext cr = arxtext::unhintedContext(kEm);
        cairo_set_tolerance(cr.get(), 0.05);  // of kEm: a glyph's curves within 1/2000 of the height
        cairo_move_to(cr.get(), 0, 0);
        arxtext::showText(cr.get(), s, true);
        const double natural = arxtext::textAdvance(cr.get(), s);
        if (width > 0 && natural > 0) widthFactor = width / (natural * height / kEm);
        cairo_path_t* path = cairo_copy_path_flat(cr.get());
        if (!path) return;
        AcGeVector3d x = dir.normal(), y(-x.y, x.x, 0);
        double f = height / kEm;
        // cairo's y grows downward.
        auto world = [&](double u, double v) { return pos + x * (u * f * widthFactor) - y * (v * f); };
        Contour current;
        auto finish = [&](bool closed) {
            if (closed && current.points.size() > 1 && current.points.front().isEqualTo(current.points.back()))
                current.points.pop_back();
            current.closed = closed;
            if (current.points.size() >= 2) contours.push_back(current);
            current = Contour{};
        };
        if (path->status == CAIRO_STATUS_SUCCESS) {
            for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
                const cairo_path_data_t* d = &path->data[i];
                switch (d->header.type) {
                case CAIRO_PATH_MOVE_TO:
                    finish(false);
                    current.points.push_back(world(d[1].point.x, d[1].point.y));
                    break;
                case CAIRO_PATH_LINE_TO:
                    current.points.push_back(world(d[1].point.x, d[1].point.y));
                    break;
                case CAIRO_PATH_CLOSE_PATH:
                    finish(true);
                    break;
                default:  // curves do not come out of a flattened path
                    break;
                }
            }
            finish(false);
        }
        cairo_path_destroy(path);
    }
};

// A text whose style's shape fonts are found: their pen strokes, placed as the text stands
// (height, width factor, oblique angle, rotation, mirrored in X). False without the fonts.
bool shapeStrokes(const AcDbText& t, std::vector<OutlineRecorder::Contour>& out) {
    std::vector<arxtext::Stroke> strokes;
    if (!arxtext::strokes(arxtext::shownText(t.textString()).text, t.textStyle(), strokes)) return false;
    const AcDbText::Placement p = t.placement();
    AcGeVector3d x(std::cos(t.rotation()), std::sin(t.rotation()), 0), y(-x.y, x.x, 0);
    if (t.horizontalMode() == AcDb::kTextAlign || t.horizontalMode() == AcDb::kTextFit) x = p.dir, y = {-x.y, x.x, 0};
    double h = p.height, w = p.widthFactor, shear = std::tan(t.oblique()), sx = t.isMirroredInX() ? -1 : 1;
    for (const auto& s : strokes) {
        OutlineRecorder::Contour c;
        for (const auto& [u, v] : s.points) c.points.push_back(p.origin + x * (sx * (u + v * shear) * h * w) + y * (v * h));
        out.push_back(std::move(c));
    }
    return true;
}

}  // namespace

Acad::ErrorStatus arxTextOutlines(const AcDbEntity* entity, AcDbVoidPtrArray& outlines) {
    if (!entity) return Acad::eNullObjectPointer;
    if (const auto* m = AcDbMText::cast(entity)) {
        // Line by line, as single-line texts of its style.
        AcDbVoidPtrArray lines;
        m->explode(lines);
        for (void* p : lines) {
            auto* line = static_cast<AcDbEntity*>(p);
            arxTextOutlines(line, outlines);
            delete line;
        }
        return Acad::eOk;
    }
    OutlineRecorder recorder;
    const auto* text = AcDbText::cast(entity);
    if (!text || !shapeStrokes(*text, recorder.contours)) entity->draw(recorder);
    for (const auto& c : recorder.contours) {
        auto* pl = new AcDbPolyline(static_cast<unsigned>(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i)
            pl->addVertexAt(static_cast<unsigned>(i), AcGePoint2d(c.points[i].x, c.points[i].y));
        pl->setClosed(c.closed);
        pl->setElevation(c.points.front().z);
        pl->setPropertiesFrom(entity);
        outlines.push_back(pl);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::explode(AcDbVoidPtrArray& entities) const { return arxTextOutlines(this, entities); }
