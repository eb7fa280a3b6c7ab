/*
 * Lays out text and single glyphs on a surface by choosing a font, a scale and a substitute for
 * each code; the strokes themselves come from DrawShapeByCode. The path overloads load the fonts
 * and word the errors, then pass on to the overloads that take open files. Both routes end in
 * drawWithSubstitute, which carries the pen position x0, y0 from glyph to glyph and keeps the
 * first damage message. Damage does not stop a text: the remaining characters are still drawn and
 * the message is handed back at the end.
 */
#include "glyphscope/Preview.h"

#include "Text.h"
#include "glyphscope/ShapeInterpreter.h"

namespace glyphscope {

namespace {

constexpr std::uint32_t kSubstitute = '?';
constexpr unsigned kFirstBigFontByte = 160;

// The Unicode flag is left at its default because DrawShapeByCode sets it from the font's kind.
// Callers here pass 0, 0 as origin, since drawWithSubstitute puts in the current pen position
// before each glyph.
GlyphParams glyphParams(const TextStyle& style, double x0, double y0, double xFactor, double scale, bool extended,
                        unsigned fontHeight) {
    GlyphParams p;
    p.x0 = x0;
    p.y0 = y0;
    p.horizontal = style.horizontal;
    p.xFactor = xFactor;
    p.oblique = style.oblique;
    p.rotation = style.rotation;
    p.scale = scale;
    p.extended = extended;
    p.fontHeight = static_cast<int>(fontHeight);
    return p;
}

// Draws `code`, or the substitute of `fallback` when it is missing; the origin moves on either way.
// The first damaged shape met (the character's or its substitute's) is kept in `damage`.
void drawWithSubstitute(ShxFile& file, std::uint32_t code, GlyphParams p, ShxFile* fallback,
                        const GlyphParams& fallbackParams, double& x0, double& y0, PixelSurface& surface,
                        std::string& damage) {
    std::string message;
    bool damaged = false;
    p.x0 = x0;
    p.y0 = y0;
    // p is a copy, so the caller's pen moves only on success. After a failure the substitute
    // starts from the same point as the failed glyph.
    if (DrawShapeByCode(file, code, message, p, surface, &damaged)) {
        x0 = p.x0;
        y0 = p.y0;
        return;
    }
    if (damaged && damage.empty()) damage = message;
    // Without a fallback the pen stays where it was.
    if (!fallback) return;
    // The substitute may come from another font with its own height, hence its own scale and width
    // factor. It is tried once and is not itself substituted, so a font without '?' cannot cause a
    // loop.
    GlyphParams q = fallbackParams;
    q.x0 = x0;
    q.y0 = y0;
    if (!DrawShapeByCode(*fallback, kSubstitute, message, q, surface, &damaged) && damaged && damage.empty())
        damage = message;
    x0 = q.x0;
    y0 = q.y0;
}

}  // namespace

bool DrawTextPreview(ShxFile& normal, ShxFile& big, const std::string& text, double& x0, double& y0,
                     const TextStyle& style, PixelSurface& surface, std::string* damage) {
    std::string firstDamage;
    const auto normalInfo = ReadShxFontInfo(normal);
    const auto bigInfo = ReadShxFontInfo(big);
    if (!normalInfo || !bigInfo) return false;
    const unsigned hn = normalInfo->height, wn = normalInfo->width;
    const unsigned hb = bigInfo->height, wb = bigInfo->width;
    // The sizes are divisors below.
    if (hn == 0 || wn == 0 || hb == 0 || wb == 0) return false;
    const double ratio = static_cast<double>(wn) / hn;
    const bool extended = bigInfo->extended;
    // Only the normal font is narrowed by its width to height ratio. For height 8, width 6 and a
    // text height of 48 pixels, xFactor is multiplied by 0.75 and the scale is 48 / 8 = 6 pixels
    // per unit. The big font has its own scale, so both come out at the same text height.
    const GlyphParams normalParams = glyphParams(style, 0, 0, style.xFactor * ratio, style.height / hn, extended, hn);
    const GlyphParams bigParams = glyphParams(style, 0, 0, style.xFactor, style.height / hb, extended, hb);
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        // The cast keeps bytes from 128 up positive where char is signed; otherwise they would
        // turn into huge codes.
        const unsigned d = static_cast<unsigned char>(text[i]);
        if (d < kFirstBigFontByte) {
            drawWithSubstitute(normal, d, normalParams, &normal, normalParams, x0, y0, surface, firstDamage);
            continue;
        }
        // A lead byte at the end of the text stands for the code d * 256 and ends the walk.
        const bool last = i + 1 >= text.size() || text[i + 1] == '\0';
        unsigned code = d * 256;
        // The lead byte is the high half: B0 A1 gives 176 * 256 + 161 = 45217, or 0xB0A1. The
        // second byte may have any value but zero, also one below 160, and is consumed here so
        // that the loop does not draw it again.
        if (!last) code += static_cast<unsigned char>(text[++i]);
        drawWithSubstitute(big, code, bigParams, &normal, normalParams, x0, y0, surface, firstDamage);
        if (last) break;
    }
    if (damage) *damage = firstDamage;
    return true;
}

bool DrawTextPreview(const std::string& normalPath, const std::string& bigPath, const std::string& text,
                     std::string& message, double& x0, double& y0, const TextStyle& style, PixelSurface& surface) {
    ShxFile normal, big;
    if (!normal.load(normalPath)) {
        message = LoadFailure(normal, normalPath, "Cannot open SHX file %s for read!");
        return false;
    }
    if (!big.load(bigPath)) {
        message = LoadFailure(big, bigPath, "Cannot open SHX file %s for read!");
        return false;
    }
    // A font without readable font information (cut inside its index, say) draws nothing: it is
    // damaged, not an empty picture.
    for (auto [file, path] : {std::pair<ShxFile*, const std::string*>{&normal, &normalPath}, {&big, &bigPath}}) {
        // Both fonts pass these checks before anything is drawn, so a failure here leaves the
        // surface and the pen untouched.
        if (ReadShxKind(*file) == ShxKind::Unknown) {
            message = strf("%s is not a shape font.", path->c_str());
            return false;
        }
        if (!ReadShxFontInfo(*file)) {
            message = strf("The font %s is damaged: its font information is missing or cut short.", path->c_str());
            return false;
        }
    }
    // A damaged font is reported, though what could be drawn stays on the surface.
    std::string damage;
    const bool drawn = DrawTextPreview(normal, big, text, x0, y0, style, surface, &damage);
    message = damage;
    return drawn && damage.empty();
}

// The font is checked before the code is parsed, so an unusable font is reported even when the
// code is wrong too.
bool DrawCodeGlyph(ShxFile& file, const std::string& hexCode, std::string& message, double& x0, double& y0,
                   const TextStyle& style, PixelSurface& surface) {
    std::string damage;
    const auto info = ReadShxFontInfo(file);
    if (!info) {
        message = "Get height data ERROR!";
        return false;
    }
    if (info->height == 0 || info->width == 0) {
        message = "Text height data ERROR!";
        return false;
    }
    const auto code = ParseHexCode(hexCode);
    if (!code) {
        message = "Wrong HEX Code";
        return false;
    }
    const double ratio = static_cast<double>(info->width) / info->height;
    const double scale = style.height / info->height;
    // Codes up to 9F (159) are treated like normal text: narrowed by the ratio, with the font's
    // own '?' as substitute. From A0 (160) on they keep the full width factor, and a missing one
    // draws nothing and leaves the pen in place.
    if (*code < kFirstBigFontByte) {
        const GlyphParams p = glyphParams(style, 0, 0, style.xFactor * ratio, scale, info->extended, info->height);
        drawWithSubstitute(file, *code, p, &file, p, x0, y0, surface, damage);
    } else {
        const GlyphParams p = glyphParams(style, 0, 0, style.xFactor, scale, info->extended, info->height);
        drawWithSubstitute(file, *code, p, nullptr, p, x0, y0, surface, damage);
    }
    // A missing code still succeeds (nothing or the substitute is drawn); a damaged one fails.
    message = damage;
    return damage.empty();
}

bool DrawCodeGlyph(const std::string& path, const std::string& hexCode, std::string& message, double& x0,
                   double& y0, const TextStyle& style, PixelSurface& surface) {
    ShxFile file;
    if (!file.load(path)) {
        message = LoadFailure(file, path, "Cannot open %s for read!");
        return false;
    }
    return DrawCodeGlyph(file, hexCode, message, x0, y0, style, surface);
}

}  // namespace glyphscope
