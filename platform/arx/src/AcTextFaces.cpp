// Faces for drawn text through fontconfig, chosen glyph by glyph. cairo's own font selection
// takes one face for a whole string, picked by the locale's language: under C.UTF-8 that face
// has no Chinese and every Chinese character came out as an empty box.
//
// The faces are the host's own: each opens its font file in a FreeType library of the host.
// cairo hands out one face object to everyone who asks for the same font file with the same
// options, the window's toolkit included, and a face that once fails to scale (FreeType takes
// no glyph of 65536 pixels or more) stays failed for good: a huge text in a plot took every
// Latin text of the menus and tabs with it. Texts drawn that large are filled outlines here.
#include "arx/AcTextFaces.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct Face {
    FcPattern* pattern = nullptr;
    FcCharSet* charset = nullptr;  // the pattern's
    cairo_font_face_t* face = nullptr;
    std::string family;
    // Of the em: the height of its capitals and of its ideographs, and how far these reach below
    // the baseline; 0 where the face has no such glyph.
    double capitals = 0, ideographs = 0, ideographDrop = 0;
};

// The next code point of a UTF-8 string and its length; a bad byte stands for itself.
std::uint32_t decode(const std::string& s, size_t i, size_t& len) {
    unsigned char c = s[i];
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    std::uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n; ++k) {
        unsigned char d = s[i + k];
        if ((d >> 6) != 2) {
            len = 1;
            return c;
        }
        cp = cp << 6 | (d & 0x3F);
    }
    len = n;
    return cp;
}

class Faces {
public:
    static Faces& instance() {
        static Faces f;
        return f;
    }

    // The face of a character, how a run of it is drawn at a text's height (see FaceRun) and
    // the face's family, found under the lock: another thread may add faces meanwhile.
    struct Pick {
        cairo_font_face_t* face;
        double scale, rise;
        const std::string* family;  // lives as long as the program: faces are never removed or moved
    };
    Pick pick(std::uint32_t cp, bool wide) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Face& f = m_faces[faceIndex(cp)];
        Pick p{f.face, 1, 0, &f.family};
        // A face without capitals takes the Latin face's; one without ideographs the Chinese
        // face's, else its em is the height.
        const Face* latin = &m_faces[0];
        const Face* cjk = m_faces.size() > 1 ? &m_faces[1] : nullptr;
        if (!wide) {
            const double caps = f.capitals > 0 ? f.capitals : latin->capitals;
            if (caps > 0) p.scale = 1 / caps;
            return p;
        }
        const Face* by = f.ideographs > 0 ? &f : cjk && cjk->ideographs > 0 ? cjk : nullptr;
        if (by) p.scale = 1 / by->ideographs, p.rise = by->ideographDrop / by->ideographs;
        return p;
    }

private:
    Faces() {
        FcInit();
        // The languages are named, so that the locale's language does not reorder the choice.
        add(match("sans-serif:lang=en"));
        FcPattern* cjk = match("sans-serif:lang=zh-cn");
        FcCharSet* cs = nullptr;
        if (cjk && (FcPatternGetCharSet(cjk, FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetHasChar(cs, 0x4E2D))) {
            FcPatternDestroy(cjk);
            cjk = nullptr;
            m_faces.push_back({});  // no Chinese face: found character by character below
        }
        if (cjk) add(cjk);
        FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult r;
        m_base = p;
        m_sorted = FcFontSort(nullptr, p, FcFalse, nullptr, &r);
    }

    static FcPattern* match(const char* name) {
        FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(name));
        if (!p) return nullptr;
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult r;
        FcPattern* m = FcFontMatch(nullptr, p, &r);
        FcPatternDestroy(p);
        return m;
    }

    // The ink of a glyph the face has, at an em of 1000, unhinted: its height and its bottom
    // (below the baseline when positive).
    static bool ink(const Face& f, std::uint32_t cp, const char* utf8, double& height, double& bottom) {
        if (f.charset && !FcCharSetHasChar(f.charset, cp)) return false;
        const arxtext::ScratchContext cr = arxtext::unhintedContext(1000);
        cairo_set_font_face(cr.get(), f.face);
        cairo_text_extents_t e;
        cairo_text_extents(cr.get(), utf8, &e);
        const bool ok = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS && e.height > 0;
        if (!ok) return false;
        height = e.height / 1000;
        bottom = (e.y_bearing + e.height) / 1000;
        return true;
    }

    // The capitals by "H", the ideographs by "国", whose frame spans the ideograph's full height.
    static void measure(Face& f) {
        double h = 0, bottom = 0;
        if (ink(f, 'H', "H", h, bottom) && h > 0.3 && h < 1.2) f.capitals = h;
        if (ink(f, 0x56FD, "\xE5\x9B\xBD", h, bottom) && h > 0.5 && h < 1.5) f.ideographs = h, f.ideographDrop = bottom;
    }

    size_t add(FcPattern* p) {
        Face f;
        if (p) {
            f.pattern = p;
            FcPatternGetCharSet(p, FC_CHARSET, 0, &f.charset);
            FcChar8* family = nullptr;
            if (FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch) f.family = reinterpret_cast<char*>(family);
            f.face = ownFace(p);
        } else {
            // Without fontconfig's faces cairo's default face still draws the Latin text.
            f.face = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            f.family = "sans-serif";
        }
        measure(f);
        m_faces.push_back(f);
        return m_faces.size() - 1;
    }

    // A cairo face of the pattern's font that nobody else shares: made on a FreeType face the
    // host opened itself (cairo keys such faces by the FreeType face), with the pattern's
    // hinting and antialiasing. The FreeType faces live as long as the program.
    cairo_font_face_t* ownFace(FcPattern* p) {
        FcChar8* file = nullptr;
        int index = 0;
        FT_Face ft = nullptr;
        if (FcPatternGetString(p, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(p, FC_INDEX, 0, &index);
            if (!m_library && FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
            if (m_library && FT_New_Face(m_library, reinterpret_cast<const char*>(file), index, &ft) != 0) ft = nullptr;
        }
        if (!ft) return cairo_ft_font_face_create_for_pattern(p);
        FcPattern* own = FcPatternDuplicate(p);
        FcPatternDel(own, FC_FT_FACE);
        FcPatternAddFTFace(own, FC_FT_FACE, ft);
        cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(own);
        FcPatternDestroy(own);
        return face;
    }

    // The Latin face where it has the glyph, then the Chinese face, then the first installed
    // face that has it; the Latin face when none has it.
    size_t faceIndex(std::uint32_t cp) {
        for (size_t i = 0; i < 2 && i < m_faces.size(); ++i)
            if (m_faces[i].charset && FcCharSetHasChar(m_faces[i].charset, cp)) return i;
        auto it = m_other.find(cp);
        if (it == m_other.end()) it = m_other.emplace(cp, findOther(cp)).first;
        return it->second;
    }

    size_t findOther(std::uint32_t cp) {
        if (m_sorted)
            for (int i = 0; i < m_sorted->nfont; ++i) {
                FcCharSet* cs = nullptr;
                if (FcPatternGetCharSet(m_sorted->fonts[i], FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetHasChar(cs, cp))
                    continue;
                FcChar8 *file = nullptr, *known = nullptr;
                FcPatternGetString(m_sorted->fonts[i], FC_FILE, 0, &file);
                for (size_t k = 0; k < m_faces.size(); ++k)
                    if (m_faces[k].pattern && FcPatternGetString(m_faces[k].pattern, FC_FILE, 0, &known) == FcResultMatch &&
                        file && FcStrCmp(file, known) == 0)
                        return k;
                return add(FcFontRenderPrepare(nullptr, m_base, m_sorted->fonts[i]));
            }
        return 0;
    }

    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    std::deque<Face> m_faces;  // added at the end only: what they hold stays where it is
    std::map<std::uint32_t, size_t> m_other;
    FcPattern* m_base = nullptr;
    FcFontSet* m_sorted = nullptr;
};

}  // namespace

namespace arxtext {

std::vector<FaceRun> faceRuns(const std::string& s) {
    std::vector<FaceRun> runs;
    Faces& faces = Faces::instance();
    bool lastWide = false;
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        std::uint32_t cp = decode(s, i, len);
        // Wide as the host's metrics count them: three bytes and more.
        const bool wide = len >= 3;
        const Faces::Pick p = faces.pick(cp, wide);
        if (runs.empty() || runs.back().face != p.face || wide != lastWide) {
            runs.push_back({"", p.face, p.scale, p.rise});
            lastWide = wide;
        }
        runs.back().text.append(s, i, len);
        i += len;
    }
    return runs;
}

std::vector<std::string> faceFamilies(const std::string& s) {
    std::vector<std::string> out;
    Faces& faces = Faces::instance();
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        const std::string& family = *faces.pick(decode(s, i, len), false).family;
        i += len;
        bool seen = false;
        for (const auto& f : out) seen = seen || f == family;
        if (!seen) out.push_back(family);
    }
    return out;
}

namespace {

// Beyond this many device pixels a glyph is not scaled by FreeType but drawn as its outline,
// taken at a size it scales well (FreeType refuses 65536 pixels).
constexpr double kMaxGlyphPixels = 16384;
constexpr double kOutlineEm = 1000;

// The matrix from glyph space (1 em) to device space.
cairo_matrix_t glyphToDevice(cairo_t* cr) {
    cairo_matrix_t font, ctm, m;
    cairo_get_font_matrix(cr, &font);
    cairo_get_matrix(cr, &ctm);
    cairo_matrix_multiply(&m, &font, &ctm);
    return m;
}

bool tooLargeForGlyphs(cairo_t* cr) {
    cairo_matrix_t m = glyphToDevice(cr);
    double a = std::hypot(m.xx, m.yx), b = std::hypot(m.xy, m.yy);
    return !(a <= kMaxGlyphPixels && b <= kMaxGlyphPixels);
}

// Each run of the string with its face, at its size and raised by its rise from the current
// point (the font size set on cr being the text's height), the point back on the baseline
// after it; the font matrix is cr's own again at the end.
template <class Draw>
void eachRun(cairo_t* cr, const std::string& s, Draw draw) {
    cairo_matrix_t base;
    cairo_get_font_matrix(cr, &base);
    for (const arxtext::FaceRun& r : arxtext::faceRuns(s)) {
        cairo_set_font_face(cr, r.face);
        cairo_matrix_t m = base;
        cairo_matrix_scale(&m, r.scale, r.scale);
        cairo_set_font_matrix(cr, &m);
        // The rise along the font's own up, which is -y of its matrix.
        double dx = 0, dy = -r.rise;
        cairo_matrix_transform_distance(&base, &dx, &dy);
        const bool raised = r.rise != 0 && cairo_has_current_point(cr);
        if (raised) cairo_rel_move_to(cr, dx, dy);
        draw(r);
        if (raised && cairo_has_current_point(cr)) cairo_rel_move_to(cr, -dx, -dy);
    }
    cairo_set_font_matrix(cr, &base);
}

// The string's outline and advance at kOutlineEm, unhinted, drawn on a context of its own.
struct Outline {
    std::unique_ptr<cairo_path_t, decltype(&cairo_path_destroy)> path{nullptr, cairo_path_destroy};
    double advance = 0;
};
Outline outlineAtEm(const std::string& s) {
    Outline o;
    const ScratchContext scratch = unhintedContext(kOutlineEm);
    cairo_t* cr = scratch.get();
    cairo_move_to(cr, 0, 0);
    eachRun(cr, s, [&](const arxtext::FaceRun& r) { cairo_text_path(cr, r.text.c_str()); });
    if (cairo_has_current_point(cr)) {
        double y = 0;
        cairo_get_current_point(cr, &o.advance, &y);
    }
    o.path.reset(cairo_copy_path(cr));
    return o;
}

}  // namespace

void showText(cairo_t* cr, const std::string& s, bool asPath) {
    if (!tooLargeForGlyphs(cr)) {
        eachRun(cr, s, [&](const FaceRun& r) {
            if (asPath) cairo_text_path(cr, r.text.c_str());
            else cairo_show_text(cr, r.text.c_str());
        });
        return;
    }
    Outline o = outlineAtEm(s);
    double x = 0, y = 0;
    if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x, &y);
    cairo_matrix_t font;
    cairo_get_font_matrix(cr, &font);
    cairo_matrix_scale(&font, 1 / kOutlineEm, 1 / kOutlineEm);
    if (!asPath) cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_transform(cr, &font);
    if (o.path && o.path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, o.path.get());
    cairo_restore(cr);
    if (!asPath) cairo_fill(cr);
    double dx = o.advance, dy = 0;
    cairo_matrix_transform_distance(&font, &dx, &dy);
    cairo_move_to(cr, x + dx, y + dy);
}

void ContextDeleter::operator()(cairo_t* cr) const { cairo_destroy(cr); }

ScratchContext unhintedContext(double em) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    ScratchContext cr(cairo_create(surface));
    cairo_surface_destroy(surface);  // the context keeps it
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr.get(), options);
    cairo_font_options_destroy(options);
    cairo_set_font_size(cr.get(), em);
    return cr;
}

double textAdvance(cairo_t* cr, const std::string& s) {
    if (tooLargeForGlyphs(cr)) {
        cairo_matrix_t font;
        cairo_get_font_matrix(cr, &font);
        double dx = outlineAtEm(s).advance / kOutlineEm, dy = 0;
        cairo_matrix_transform_distance(&font, &dx, &dy);
        return dx;
    }
    double w = 0;
    eachRun(cr, s, [&](const FaceRun& r) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, r.text.c_str(), &e);
        w += e.x_advance;
    });
    return w;
}

}  // namespace arxtext
