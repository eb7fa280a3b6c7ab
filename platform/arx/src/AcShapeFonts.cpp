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
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        len = std::min(len, s.size() - i);
        std::string ch = s.substr(i, len);
        double a = -1;
        if (len == 1) {
            if (font) a = font->advance(c);
        } else {
            if (big) {
                auto gbk = toolbase::utf8ToGbk(ch);
                if (gbk && gbk->size() == 2)
                    a = big->advance((std::uint32_t)(unsigned char)(*gbk)[0] << 8 | (unsigned char)(*gbk)[1]);
            }
            if (a < 0 && font && font->kind == glyphscope::ShxKind::UniFont) {
                std::u16string u = toolbase::utf8ToUtf16(ch);
                if (u.size() == 1) a = font->advance(u[0]);
            }
        }
        w += a >= 0 ? a : advance(ch);
        i += len;
    }
    return w;
}

double arxtext::advance(const std::string& s, const AcDbObjectId& style) {
    AcDbDatabase* db = style.database();
    auto* r = db && !style.isNull() ? AcDbTextStyleTableRecord::cast(db->peek(style.handle())) : nullptr;
    if (!r) return advance(s);
    return advance(s, r->fileName(), r->bigFontFileName());
}
