// Feeds arbitrary bytes to the font reader, the source writer, the listing and the interpreter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "glyphscope/Preview.h"
#include "glyphscope/ShapeInterpreter.h"
#include "glyphscope/ShpWriter.h"

using namespace glyphscope;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    ShxFile file(bytes);
    std::string shp;
    DecompileFont(file, shp);
    ReadShxFontInfo(file);

    ShxFile big(bytes);
    PixelSurface surface(64, 32);
    double x0 = 3.0, y0 = 24.0;
    TextStyle style;
    style.height = 19.2;
    // A few one- and two-byte codes through the same paths as the preview; the corpus fonts
    // keep their shapes at these codes.
    const std::string text = "\x01" "ABDH?\xA1\xA1\x81\x41";
    DrawTextPreview(file, big, text, x0, y0, style, surface);
    for (const char* code : {"0", "41", "8141", "4e2d"}) {
        ShowShapeCode(file, "fuzz.shx", code);
        x0 = 3.0;
        y0 = 24.0;
        std::string message;
        DrawCodeGlyph(file, code, message, x0, y0, style, surface);
    }
    return 0;
}
