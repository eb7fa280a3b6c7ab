// Faces for drawn text through fontconfig, chosen glyph by glyph. cairo's own font selection
// takes one face for a whole string, picked by the locale's language: under C.UTF-8 that face
// has no Chinese and every Chinese character came out as an empty box.
#include "arx/AcTextFaces.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <map>
#include <mutex>

namespace {

struct Face {
    FcPattern* pattern = nullptr;
    FcCharSet* charset = nullptr;  // the pattern's
    cairo_font_face_t* face = nullptr;
    std::string family;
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

    // The face of each character: the Latin face where it has the glyph, then the Chinese
    // face, then the first installed face that has it; the Latin face when none has it.
    const Face& faceFor(std::uint32_t cp) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < 2 && i < m_faces.size(); ++i)
            if (m_faces[i].charset && FcCharSetHasChar(m_faces[i].charset, cp)) return m_faces[i];
        auto it = m_other.find(cp);
        if (it == m_other.end()) it = m_other.emplace(cp, findOther(cp)).first;
        return m_faces[it->second];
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

    size_t add(FcPattern* p) {
        Face f;
        if (p) {
            f.pattern = p;
            FcPatternGetCharSet(p, FC_CHARSET, 0, &f.charset);
            FcChar8* family = nullptr;
            if (FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch) f.family = reinterpret_cast<char*>(family);
            f.face = cairo_ft_font_face_create_for_pattern(p);
        } else {
            // Without fontconfig's faces cairo's default face still draws the Latin text.
            f.face = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            f.family = "sans-serif";
        }
        m_faces.push_back(f);
        return m_faces.size() - 1;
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
    std::vector<Face> m_faces;
    std::map<std::uint32_t, size_t> m_other;
    FcPattern* m_base = nullptr;
    FcFontSet* m_sorted = nullptr;
};

}  // namespace

namespace arxtext {

std::vector<FaceRun> faceRuns(const std::string& s) {
    std::vector<FaceRun> runs;
    Faces& faces = Faces::instance();
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        std::uint32_t cp = decode(s, i, len);
        cairo_font_face_t* face = faces.faceFor(cp).face;
        if (runs.empty() || runs.back().face != face) runs.push_back({"", face});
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
        const std::string& family = faces.faceFor(decode(s, i, len)).family;
        i += len;
        bool seen = false;
        for (const auto& f : out) seen = seen || f == family;
        if (!seen) out.push_back(family);
    }
    return out;
}

void showText(cairo_t* cr, const std::string& s, bool asPath) {
    for (const FaceRun& r : faceRuns(s)) {
        cairo_set_font_face(cr, r.face);
        if (asPath) cairo_text_path(cr, r.text.c_str());
        else cairo_show_text(cr, r.text.c_str());
    }
}

double textAdvance(cairo_t* cr, const std::string& s) {
    double w = 0;
    for (const FaceRun& r : faceRuns(s)) {
        cairo_set_font_face(cr, r.face);
        cairo_text_extents_t e;
        cairo_text_extents(cr, r.text.c_str(), &e);
        w += e.x_advance;
    }
    return w;
}

}  // namespace arxtext
