/*
 * Drives the headless commands through RunCommandLine and checks exit status, output streams and
 * written files. Status 0 means success, 1 a command that failed and 2 a wrong command line. Fonts
 * are built in memory, some are then cut short, and they are written to temporary files under
 * names that differ from test to test. The display test alone starts the built program, because
 * that check lies in main(). The last two save tests make writing fail and look at what is left of
 * the previous file.
 */
#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <cairo.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "CommandLine.h"
#include "ShpCompiler.h"

using namespace glyphscope;
using namespace glyphscope::testfonts;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Outcome {
    int status;
    std::string out, err;
};

// Runs in this process, so limits and signal settings that a test changes apply to the command as
// well.
Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

// Counts the white pixels of a PNG picture (-1 when it cannot be read).
long whitePixels(const std::string& png) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    // cairo returns a surface object even on failure, with the error in its status, so this path
    // has to destroy it too.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return -1;
    }
    long n = 0;
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Rows are found by stride, since cairo may pad them beyond the width. The mask drops the top
    // byte, so a pixel counts as white whatever its alpha.
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            n += (reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF) ==
                 0xFFFFFF;
    cairo_surface_destroy(s);
    return n;
}

}  // namespace

// Covers decode and list on one compiled font, then decode on a file that does not exist.
TEST(GlyphscopeCommandLine, DecodesAndLists) {
    const std::string shx = WriteTempFile("cli.shx", CompileShp(kShapesSource));
    const Outcome decode = run({"decode", shx});
    EXPECT_EQ(decode.status, 0);
    EXPECT_NE(decode.out.find("反编译成功"), std::string::npos);
    // No output name was given, so the command has to derive it from the font's: cli.shx becomes
    // cli.shp.
    EXPECT_TRUE(std::filesystem::exists(TempDir() + "/cli.shp"));
    const Outcome list = run({"list", shx, "41"});
    EXPECT_EQ(list.status, 0);
    // Code 41 is hexadecimal, hence 65 in the heading. The 8 after it counts the values of the
    // definition: 1, 024, 042, 2, 8, -2, 3 and 0.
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
    // A lower bound proves that strokes were drawn without fixing the exact raster. An unreadable
    // picture counts as -1 and fails as well.
    EXPECT_GT(whitePixels(text), 300);
    EXPECT_EQ(run({"glyph", shx, "4f", glyph}).status, 0);
    EXPECT_GT(whitePixels(glyph), 10);
    // A code that is not hexadecimal is a failure of the command, status 1, not a wrong command
    // line.
    EXPECT_EQ(run({"glyph", shx, "zz", glyph}).status, 1);
}

// Each row pairs a command line with a part of the message it must cause. The fonts named here are
// not created by the test, so status 2 instead of 1 also shows that arguments are judged before a
// font is read.
TEST(GlyphscopeCommandLine, RejectsWrongArgumentsSayingWhatWasWrong) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"decode"}, "glyphscope decode: wrong number of arguments"},
        {{"list", "a.shx"}, "glyphscope list: wrong number of arguments"},
        {{"preview", "a", "b", "c", "--size", "1x1"}, "--size wants WIDTHxHEIGHT, each from 8 to 8192 pixels, not \"1x1\""},
        {{"glyph", "a", "41", "c", "--size", "80x80x"}, "not \"80x80x\""},
        {{"preview", "a", "b", "c", "--big"}, "glyphscope preview: option --big needs a value"},
        {{"frobnicate"}, "glyphscope: unknown command \"frobnicate\""},
        {{"decode", "a.shx", "--what"}, "glyphscope decode: unknown option --what"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2) << c.says;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        // The usage text has to follow the specific complaint, not replace it.
        EXPECT_NE(o.err.find("usage:"), std::string::npos);
    }
    // Asking for help is not an error, so it ends with 0.
    EXPECT_EQ(run({"--help"}).status, 0);
}

// Each case writes nothing where a picture would go and exits with 1, saying why.
TEST(GlyphscopeCommandLine, FailuresExitNonZeroWithoutAPicture) {
    Bytes cut = SampleFont();
    cut.resize(cut.size() - 10);  // the last shape ('T') runs past the end of the file
    const std::string font = WriteTempFile("fail.shx", SampleFont());
    const std::string cutFont = WriteTempFile("fail-cut.shx", cut);
    // Fonts cut inside their index: a shape font (its font information is then out of reach),
    // a big font, and a Unicode font whose records stop inside the one after 'A'.
    Bytes shapesIndexCut = SampleFont();
    shapesIndexCut.resize(kShapesHeaderSize + 4 + 2 + 6);
    const std::string shapesCut = WriteTempFile("fail-index.shx", shapesIndexCut);
    Bytes bigIndexCut = SampleBigFont();
    bigIndexCut.resize(kBigFontHeaderSize + 4 + 5);
    const std::string bigCut = WriteTempFile("fail-big-index.shx", bigIndexCut);
    Bytes uni = CompileShp(kUniFontSource);
    uni.resize(uni.size() - 3);
    const std::string uniCut = WriteTempFile("fail-uni-index.shx", uni);
    const std::string huge = TempDir() + "/huge.shx";
    // 64 MiB and one byte, 67108865 in all. The file still begins with a sound font, so size alone
    // can be the reason for refusing it.
    std::filesystem::resize_file(WriteTempFile("huge.shx", SampleFont()), (64u << 20) + 1);
    const std::string png = TempDir() + "/fail.png";
    // Messages differ in how they name a shape: the missing codes appear in lower-case
    // hexadecimal, while the damaged 'T', 0x54, is reported as decimal 84.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"glyph", font, "5A", png}, "Cannot find code   5a"},       // a character the font lacks
        {{"glyph", font, "B0A1", png}, "Cannot find code b0a1"},     // a big-font code it lacks
        {{"preview", cutFont, "HOLD T", png}, "Shape 84 is damaged"},
        {{"preview", shapesCut, "HOLD", png}, "fail-index.shx is damaged"},
        {{"preview", font, "HOLD 中", png, "--big", bigCut}, "fail-big-index.shx is damaged"},
        {{"preview", uniCut, "AB", png}, "its index runs past the end of the file"},
        {{"preview", WriteTempFile("fail-none.shx", Bytes(40, 'x')), "A", png}, "is not a shape font"},
        {{"glyph", huge, "41", png}, "too large for a shape font"},
        {{"preview", huge, "HOLD", png}, "too large for a shape font"},
        {{"list", huge, "41"}, "too large for a shape font"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 1) << c.says;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        // All cases share one output path, and none may create it; a picture left by one case
        // would also make the later ones fail.
        EXPECT_FALSE(std::filesystem::exists(png)) << c.says;
    }
}

// A save that fails half way (the disk fills) keeps the previous picture whole.
TEST(GlyphscopeCommandLine, FailedPictureSaveKeepsThePreviousPicture) {
    const std::string font = WriteTempFile("full.shx", SampleFont());
    const std::string png = TempDir() + "/full.png";
    // Makes the picture that the failing save must leave alone; without it the comparisons below
    // would mean nothing, hence ASSERT.
    ASSERT_EQ(run({"glyph", font, "4f", png}).status, 0);
    const auto before = std::filesystem::file_size(png);
    const long whiteBefore = whitePixels(png);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Once it
    // is ignored, the write fails with an error that the command can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 512;  // far less than the picture needs
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Outcome o = run({"preview", font, "HOLD", png, "--size", "600x200"});
    // Restored before the checks, so that nothing the test program writes itself runs into the
    // small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("Cannot write " + png), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(png), before);
    // Equal size alone could hide changed contents, so the picture is also read again and its
    // white pixels compared.
    EXPECT_EQ(whitePixels(png), whiteBefore);
}

// The viewer without a display says so instead of failing inside the toolkit.
TEST(GlyphscopeCommandLine, ViewerWithoutADisplaySaysSo) {
    const std::string log = TempDir() + "/nodisplay.txt";
    // env removes both display variables for the child only, leaving the test's own environment as
    // it was. Both output streams go to the log, in which the message and the usage are then
    // looked for.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY " LUMORA_BIN_DIR "/glyphscope > " + log + " 2>&1";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code; WEXITSTATUS has a meaning only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("the viewer needs a display"), std::string::npos) << text;
    EXPECT_NE(text.find("usage:"), std::string::npos) << text;
}

// The decoded shape source and the preview picture as every save: a read-only file is refused with
// the reason; each failing write, flush, rename and close keeps the previous file, leaves nothing
// beside it and fails the command with the reason.
TEST(GlyphscopeCommandLine, OutputsKeepThePreviousFileWhateverFails) {
    const std::string shx = WriteTempFile("faults.shx", CompileShp(kShapesSource));
    // A directory of its own, so a temporary file left beside the output cannot be confused with
    // files of other tests.
    const std::filesystem::path dir = std::filesystem::path(TempDir()) / "faults";
    std::filesystem::create_directories(dir);
    // Both kinds of output go through the same checks: decode writes text, preview a picture.
    for (const std::string name : {"out.shp", "out.png"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = dir / name;
        const std::vector<std::string> args = name == "out.shp"
                                                  ? std::vector<std::string>{"decode", shx, file.string()}
                                                  : std::vector<std::string>{"preview", shx, "HOLD", file.string()};
        // Opens the file anew on each call, so it sees what is on disk after the command, not an
        // earlier copy.
        const auto read = [&] {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        testsupport::ForEverySaveFaultOf(file,
                                         [&] {
                                             // Turns a run into what the helper expects: whether
                                             // the save succeeded, and the error text as the
                                             // reason.
                                             const Outcome r = run(args);
                                             return testsupport::SaveAttempt{r.status == 0, r.err};
                                         },
                                         {dir});
        // Relies on the fault runs ending with the file present and holding "previous", which the
        // check after the refused run compares against.
        std::filesystem::permissions(file, std::filesystem::perms(0444));
        const Outcome refused = run(args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("文件是只读的。请另存为其他文件。"), std::string::npos) << refused.err;
        EXPECT_EQ(read(), "previous");
        std::filesystem::permissions(file, std::filesystem::perms(0644));
    }
    std::filesystem::remove_all(dir);
}
