#include <gtest/gtest.h>

#include <cairo.h>
#include <filesystem>
#include <sstream>

#include "CommandLine.h"
#include "ShpCompiler.h"

using namespace glyphscope;
using namespace glyphscope::testfonts;

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

// Counts the white pixels of a PNG picture (-1 when it cannot be read).
long whitePixels(const std::string& png) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return -1;
    }
    long n = 0;
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            n += (reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF) ==
                 0xFFFFFF;
    cairo_surface_destroy(s);
    return n;
}

}  // namespace

TEST(GlyphscopeCommandLine, DecodesAndLists) {
    const std::string shx = WriteTempFile("cli.shx", CompileShp(kShapesSource));
    const Outcome decode = run({"decode", shx});
    EXPECT_EQ(decode.status, 0);
    EXPECT_NE(decode.out.find("反编译成功"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(TempDir() + "/cli.shp"));
    const Outcome list = run({"list", shx, "41"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "*65,8,A\n1,024,042,2,8,(-2,3),0\n");
    const Outcome missing = run({"decode", TempDir() + "/none.shx"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("for read!"), std::string::npos);
}

TEST(GlyphscopeCommandLine, RendersPictures) {
    const std::string shx = WriteTempFile("cli-pic.shx", SampleFont());
    const std::string big = WriteTempFile("cli-pic-big.shx", SampleBigFont());
    const std::string text = TempDir() + "/text.png";
    const std::string glyph = TempDir() + "/glyph.png";
    EXPECT_EQ(run({"preview", shx, "HOLD 中", text, "--big", big, "--size", "300x80"}).status, 0);
    EXPECT_GT(whitePixels(text), 300);
    EXPECT_EQ(run({"glyph", shx, "4f", glyph}).status, 0);
    EXPECT_GT(whitePixels(glyph), 10);
    EXPECT_EQ(run({"glyph", shx, "zz", glyph}).status, 1);
}

TEST(GlyphscopeCommandLine, RejectsWrongArguments) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"decode"}, {"list", "a.shx"}, {"preview", "a", "b", "c", "--size", "1x1"},
          {"frobnicate"}, {"decode", "a.shx", "--what"}})
        EXPECT_EQ(run(args).status, 2) << args[0];
    EXPECT_EQ(run({"--help"}).status, 0);
}
