// Shape fonts for text metrics, read with the shape-font reader of the font viewer.
#include <filesystem>
#include <map>
#include <memory>

#include "arx/AcDbInternal.h"
#include "arx/AcEd.h"
#include "arx/AcInstall.h"
#include "arx/AcTextMetrics.h"
#include "glyphscope/ShapeInterpreter.h"
#include "toolbase/Encoding.h"

namespace {

struct Font {
    glyphscope::ShxFile file;
    glyphscope::ShxKind kind = glyphscope::ShxKind::Unknown;
    double height = 0;
    std::map<std::uint32_t, double> advances;  // in font heights; negative: not in the font

    // The glyph's advance in font heights, or a negative number when the font lacks it.
    double advance(std::uint32_t code) {
        auto it = advances.find(code);
        if (it != advances.end()) return it->second;
        glyphscope::GlyphParams p;  // origin 0, one pixel per shape unit
        glyphscope::PixelSurface nowhere(1, 1);
        std::string message;
        bool damaged = false;
        double a = -1;
        if (height > 0 && glyphscope::DrawShapeByCode(file, code, message, p, nowhere, &damaged)) a = p.x0 / height;
        advances[code] = a;
        return a;
    }
};

// Keeps the pen-down lines the shape interpreter draws instead of setting pixels.
class StrokeSurface : public glyphscope::PixelSurface {
public:
    StrokeSurface() : PixelSurface(1, 1) {}
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> runs;
    void drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t) override {
        if (x0 == x1 && y0 == y1) return;
        std::pair<std::int64_t, std::int64_t> from{x0, y0};
        if (runs.empty() || runs.back().back() != from) runs.push_back({from});
        runs.back().push_back({x1, y1});
    }
};

// Device units per font height for strokes: fine enough that rounding to whole units is lost
// (1/100000 of the text height), coarse enough for long strings to stay within the
// interpreter's coordinate range.
constexpr double kStrokeUnits = 100000.0;

std::map<std::string, std::unique_ptr<Font>>& cache() {
    static std::map<std::string, std::unique_ptr<Font>> c;
    return c;
}

std::map<std::string, std::string>& found() {
    static std::map<std::string, std::string> f;
    return f;
}

// Where a font of a style lies; looked for once per name.
std::string findFont(std::string name) {
    if (name.empty()) return "";
    auto known = found().find(name);
    if (known != found().end()) return known->second;
    std::string& path = found()[name];
    if (std::filesystem::path(name).extension().empty()) name += ".shx";
    char buffer[4096];
    if (acedFindFile(name.c_str(), buffer, sizeof buffer) == RTNORM) return path = buffer;
    std::filesystem::path beside = std::filesystem::path(arxThisInstallation().location) / "Fonts" / name;
    std::error_code ec;
    return path = std::filesystem::is_regular_file(beside, ec) ? beside.string() : "";
}

Font* fontFor(const std::string& name) {
    std::string path = findFont(name);
    if (path.empty()) return nullptr;
    auto& c = cache();
    auto it = c.find(path);
    if (it != c.end()) return it->second.get();
    auto f = std::make_unique<Font>();
    if (f->file.load(path)) {
        try {
            f->kind = glyphscope::ReadShxKind(f->file);
            if (f->kind != glyphscope::ShxKind::Unknown && glyphscope::SeekPastHeader(f->file, f->kind))
                if (auto info = glyphscope::ReadShxFontInfo(f->file)) f->height = info->height;
        } catch (const glyphscope::ShxReadError&) {
            f->height = 0;
        }
    }
    Font* raw = f->height > 0 ? f.get() : nullptr;
    c[path] = raw ? std::move(f) : nullptr;
    return raw;
}

// Each character with the font that holds it (big font by GBK code, a Unicode font by UTF-16),
// or none; the same choice advance() makes.
template <class F>
void forEachCharacter(const std::string& s, Font* font, Font* big, F each) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        len = std::min(len, s.size() - i);
        std::string ch = s.substr(i, len);
        Font* by = nullptr;
        std::uint32_t code = 0;
        if (len == 1) {
            if (font && font->advance(c) >= 0) by = font, code = c;
        } else {
            if (big) {
                auto gbk = toolbase::utf8ToGbk(ch);
                if (gbk && gbk->size() == 2) {
                    code = (std::uint32_t)(unsigned char)(*gbk)[0] << 8 | (unsigned char)(*gbk)[1];
                    if (big->advance(code) >= 0) by = big;
                }
            }
            if (!by && font && font->kind == glyphscope::ShxKind::UniFont) {
                std::u16string u = toolbase::utf8ToUtf16(ch);
                if (u.size() == 1 && font->advance(u[0]) >= 0) by = font, code = u[0];
            }
        }
        each(ch, by, code);
        i += len;
    }
}

}  // namespace

void arxtext::clearFontCache() {
    cache().clear();
    found().clear();
}

double arxtext::advance(const std::string& s, const std::string& fontFile, const std::string& bigFontFile) {
    Font* font = fontFor(fontFile);
    Font* big = fontFor(bigFontFile);
    if (!font && !big) return advance(s);
    double w = 0;
    forEachCharacter(s, font, big, [&](const std::string& ch, Font* by, std::uint32_t code) {
        w += by ? by->advance(code) : advance(ch);
    });
    return w;
}

bool arxtext::strokes(const std::string& s, const AcDbObjectId& style, std::vector<Stroke>& out) {
    AcDbDatabase* db = style.database();
    auto* r = db && !style.isNull() ? AcDbTextStyleTableRecord::cast(db->peek(style.handle())) : nullptr;
    Font* font = r ? fontFor(r->fileName()) : nullptr;
    Font* big = r ? fontFor(r->bigFontFileName()) : nullptr;
    if (!font && !big) return false;
    double x = 0;  // in font heights
    forEachCharacter(s, font, big, [&](const std::string& ch, Font* by, std::uint32_t code) {
        if (!by) {
            x += advance(ch);
            return;
        }
        StrokeSurface surface;
        glyphscope::GlyphParams p;
        p.x0 = x * kStrokeUnits;
        p.scale = kStrokeUnits / by->height;
        std::string message;
        glyphscope::DrawShapeByCode(by->file, code, message, p, surface);
        for (const auto& run : surface.runs) {
            Stroke st;
            // Device y grows downward.
            for (const auto& [dx, dy] : run) st.points.push_back({dx / kStrokeUnits, -dy / kStrokeUnits});
            out.push_back(std::move(st));
        }
        x += by->advance(code);
    });
    return true;
}

double arxtext::advance(const std::string& s, const AcDbObjectId& style) {
    AcDbDatabase* db = style.database();
    auto* r = db && !style.isNull() ? AcDbTextStyleTableRecord::cast(db->peek(style.handle())) : nullptr;
    if (!r) return advance(s);
    return advance(s, r->fileName(), r->bigFontFileName());
}
