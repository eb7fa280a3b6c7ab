/*
 * Runs the font commands decode, list, preview and glyph from an argument list, without opening a
 * window. The arguments are first sorted into options and positional values, then the command
 * name, the options and the argument count are checked in that order before a font is touched.
 * Results go to one stream and complaints to the other, and the return value is the exit status: 0
 * for success, 1 when the work failed, 2 when the call itself was wrong. Two further functions
 * tell whether a display is configured and print the usage when none is.
 */
#include "CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "glyphscope/Preview.h"
#include "glyphscope/ShpWriter.h"
#include "glyphscope/ViewerModel.h"

namespace glyphscope {

namespace {

constexpr const char* kUsage =
    "usage: glyphscope                      open the viewer\n"
    "       glyphscope decode FONT.shx [OUT.shp]\n"
    "       glyphscope list FONT.shx HEXCODE\n"
    "       glyphscope preview FONT.shx TEXT OUT.png [--big BIGFONT.shx] [--size WxH]\n"
    "       glyphscope glyph FONT.shx HEXCODE OUT.png [--size WxH]\n";

struct Options {
    std::vector<std::string> positional;
    std::string bigFont;
    int width = 480;
    int height = 120;
    std::string error;  // what was wrong with the options; empty when they are usable
};

// Starts at index 1 because args[0] is the command, and stops at the first error, so that one is
// the error reported. With an empty list the loop does not run and the defaults come back.
Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 1; i < args.size() && o.error.empty(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--big" || a == "--size";
        if (valued && i + 1 >= args.size()) {
            o.error = "option " + a + " needs a value";
        } else if (a == "--big") {
            o.bigFont = args[++i];
        } else if (a == "--size") {
            int w = 0, h = 0;
            char rest = 0;
            // Exactly two conversions must succeed: "640x480" gives 2, "640" gives 1, and
            // "640x480p" gives 3 because the trailing character lands in rest. The increment
            // happens here, so args[i] in the message below is already the value.
            if (std::sscanf(args[++i].c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 8 || h < 8 || w > 8192 ||
                h > 8192)
                o.error = "--size wants WIDTHxHEIGHT, each from 8 to 8192 pixels, not \"" + args[i] + "\"";
            o.width = w;
            o.height = h;
        } else if (a.rfind("--", 0) == 0) {
            // Only a double dash marks an option; an argument such as "-a" is kept as positional.
            o.error = "unknown option " + a;
        } else {
            o.positional.push_back(a);
        }
    }
    return o;
}

// The number of arguments each command takes besides its options.
bool argumentsFit(const std::string& command, std::size_t count) {
    if (command == "decode") return count == 1 || count == 2;
    if (command == "list") return count == 2;
    // Relies on the caller having refused unknown commands, since any other name would also be
    // given three arguments here.
    return count == 3;  // preview and glyph
}

// Keeps the case of the extension: "a.shx" becomes "a.shp" and "A.SHX" becomes "A.SHP", while
// "font" becomes "font.shp".
std::string defaultShpPath(const std::string& shx) {
    std::string shp = shx;
    if (!shp.empty() && shp.back() == 'x') shp.back() = 'p';
    else if (!shp.empty() && shp.back() == 'X') shp.back() = 'P';
    else shp += ".shp";
    return shp;
}

int savePreview(const PreviewSurface& preview, const std::string& path, std::ostream& err) {
    std::string why;
    if (WritePng(preview.pixels(), path, &why)) return 0;
    err << "Cannot write " << path << (why.empty() ? "" : ": " + why) << "\n";
    return 1;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Options o = parseOptions(args);
    const std::string command = args.empty() ? std::string() : args[0];
    const auto& p = o.positional;
    // Tested before the option errors, so help is printed with status 0 even when something
    // unusable follows it.
    if (command == "--help" || command == "-h") {
        out << kUsage;
        return 0;
    }
    if (command != "decode" && command != "list" && command != "preview" && command != "glyph") {
        err << "glyphscope: unknown command \"" << command << "\"\n" << kUsage;
        return 2;
    }
    if (!o.error.empty()) {
        err << "glyphscope " << command << ": " << o.error << "\n" << kUsage;
        return 2;
    }
    if (!argumentsFit(command, p.size())) {
        err << "glyphscope " << command << ": wrong number of arguments\n" << kUsage;
        return 2;
    }
    if (command == "decode") {
        const std::string shp = p.size() == 2 ? p[1] : defaultShpPath(p[0]);
        const std::string message = DecompileShx(p[0], shp, &out);
        const bool ok = message.rfind("反编译成功", 0) == 0;
        (ok ? out : err) << "\n" << message << "\n";
        return ok ? 0 : 1;
    }
    if (command == "list") {
        const ShapeListing listing = ShowShapeCode(p[0], p[1]);
        (listing.ok ? out : err) << listing.text << "\n";
        return listing.ok ? 0 : 1;
    }
    if (command == "preview") {
        PreviewSurface preview(o.width, o.height);
        preview.clear();
        preview.DrawBaseline();
        double x0 = preview.originX(), y0 = preview.originY();
        TextStyle style;
        style.height = preview.previewTextHeight();
        std::string message;
        // Without --big the main font also serves as the big font.
        const std::string& big = o.bigFont.empty() ? p[0] : o.bigFont;
        if (!DrawTextPreview(p[0], big, Utf8ToGbk(p[1]), message, x0, y0, style, preview.pixels())) {
            // A failed drawing may leave the message empty, so a fixed text stands in for it.
            err << (message.empty() ? "The font has no usable height." : message) << "\n";
            return 1;
        }
        return savePreview(preview, p[2], err);
    }
    // glyph
    {
        // A code the font lacks is a failure here, as for list; the viewer itself draws the
        // substitute (or nothing) instead.
        const ShapeListing listing = ShowShapeCode(p[0], p[1]);
        if (!listing.ok) {
            err << listing.text << "\n";
            return 1;
        }
        PreviewSurface preview(o.width, o.height);
        preview.clear();
        preview.DrawBaseline();
        double x0 = preview.originX(), y0 = preview.originY();
        TextStyle style;
        style.height = preview.codeTextHeight();
        std::string message;
        if (!DrawCodeGlyph(p[0], p[1], message, x0, y0, style, preview.pixels())) {
            err << message << "\n";
            return 1;
        }
        return savePreview(preview, p[2], err);
    }
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        // A variable that is set but empty counts as no display.
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

void ReportNoDisplay(std::ostream& err) {
    err << "glyphscope: the viewer needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
           "Its commands work without one:\n"
        << kUsage;
}

}  // namespace glyphscope
