#include "CommandLine.h"

#include <cstdio>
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
    bool ok = true;
};

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--big" && i + 1 < args.size()) {
            o.bigFont = args[++i];
        } else if (args[i] == "--size" && i + 1 < args.size()) {
            int w = 0, h = 0;
            if (std::sscanf(args[++i].c_str(), "%dx%d", &w, &h) != 2 || w < 8 || h < 8 || w > 8192 || h > 8192)
                o.ok = false;
            o.width = w;
            o.height = h;
        } else if (args[i].rfind("--", 0) == 0) {
            o.ok = false;
        } else {
            o.positional.push_back(args[i]);
        }
    }
    return o;
}

std::string defaultShpPath(const std::string& shx) {
    std::string shp = shx;
    if (!shp.empty() && shp.back() == 'x') shp.back() = 'p';
    else if (!shp.empty() && shp.back() == 'X') shp.back() = 'P';
    else shp += ".shp";
    return shp;
}

int savePreview(const PreviewSurface& preview, const std::string& path, std::ostream& err) {
    if (WritePng(preview.pixels(), path)) return 0;
    err << "Cannot write " << path << "\n";
    return 1;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Options o = parseOptions(args);
    const std::string command = args.empty() ? std::string() : args[0];
    const auto& p = o.positional;
    if (command == "--help" || command == "-h") {
        out << kUsage;
        return 0;
    }
    if (!o.ok) {
        err << kUsage;
        return 2;
    }
    if (command == "decode" && (p.size() == 1 || p.size() == 2)) {
        const std::string shp = p.size() == 2 ? p[1] : defaultShpPath(p[0]);
        const std::string message = DecompileShx(p[0], shp, &out);
        const bool ok = message.rfind("反编译成功", 0) == 0;
        (ok ? out : err) << "\n" << message << "\n";
        return ok ? 0 : 1;
    }
    if (command == "list" && p.size() == 2) {
        const ShapeListing listing = ShowShapeCode(p[0], p[1]);
        (listing.ok ? out : err) << listing.text << "\n";
        return listing.ok ? 0 : 1;
    }
    if (command == "preview" && p.size() == 3) {
        PreviewSurface preview(o.width, o.height);
        preview.clear();
        preview.drawBaseline();
        double x0 = preview.originX(), y0 = preview.originY();
        TextStyle style;
        style.height = preview.previewTextHeight();
        std::string message;
        const std::string& big = o.bigFont.empty() ? p[0] : o.bigFont;
        if (!DrawTextPreview(p[0], big, Utf8ToGbk(p[1]), message, x0, y0, style, preview.pixels())) {
            err << (message.empty() ? "The font has no usable height." : message) << "\n";
            return 1;
        }
        return savePreview(preview, p[2], err);
    }
    if (command == "glyph" && p.size() == 3) {
        PreviewSurface preview(o.width, o.height);
        preview.clear();
        preview.drawBaseline();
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
    err << kUsage;
    return 2;
}

}  // namespace glyphscope
