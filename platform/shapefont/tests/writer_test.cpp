#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ShpCompiler.h"
#include "glyphscope/ShpWriter.h"

using namespace glyphscope;
using namespace glyphscope::testfonts;

namespace {

std::string withoutCr(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

std::string decompile(const std::vector<std::uint8_t>& bytes) {
    ShxFile file(bytes);
    std::string shp;
    // The fatal ASSERT macros return without a value and cannot be used in a function that returns
    // a string, so after a failure the text is still handed back.
    EXPECT_EQ(DecompileFont(file, shp), DecompileStatus::Ok);
    return shp;
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the carriage returns, which a text-mode read on Windows would drop.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The definition text of one shape's bytes, listed from a font of the given kind.
std::string listed(const std::vector<std::uint8_t>& bytes, bool unicode = false, bool extended = false) {
    // The bytes are placed in a shapes font whatever the flags say; the flags alone decide how
    // DescribeShape reads them.
    ShxFile file(CompileShapes({SourceShape{0, "i", {6, 2, 0, 0}, false}, SourceShape{65, "", bytes, false}}));
    // The length has one byte more than the definition for the zero of the empty name. The offset
    // is 44: 30 bytes before the index, two entries of four bytes, and six bytes for shape 0.
    const auto text = DescribeShape(file, ShapeEntry{65, static_cast<std::uint32_t>(bytes.size() + 1), 30 + 8 + 6},
                                    unicode, extended);
    EXPECT_TRUE(text);
    // Drops the first line, which holds the shape's code, byte count and name, so that only the
    // definition is compared.
    return text ? text->substr(text->find('\n') + 1) : std::string();
}

}  // namespace

TEST(ShpWriter, DecompileRecompileGivesTheSameSource) {
    for (const char* source : {kShapesSource, kBigFontSource, kUniFontSource}) {
        const std::string first = decompile(CompileShp(source));
        EXPECT_EQ(withoutCr(first), source);
        // The second round feeds the compiler the writer's own output, CR LF included, and must
        // reproduce it byte for byte.
        EXPECT_EQ(decompile(CompileShp(first)), first);
        EXPECT_NE(first.find("\r\n"), std::string::npos);
    }
}

// Command numbers and plain operands are written in decimal, stroke bytes in hex with a leading 0,
// so 0x24 becomes 024 and 15 becomes 00f. Displacements and bulges are signed bytes: 0xFE is -2
// and 0x81 is -127. The lists after 9 and 13 run up to and including the pair (0,0), and only the
// 0 after it ends the shape.
TEST(ShpWriter, TokensOfEachCommand) {
    const struct {
        std::vector<std::uint8_t> bytes;
        // These affect command 7: with unicode the bytes 0, 65 are one code, 65; with extended a 0
        // after the 7 introduces a two-byte code, written 08141, and then position and size.
        bool unicode, extended;
        // In arcs the top bit is a separate sign and not part of a signed byte: 0x93 gives -013,
        // and 0x80 gives -000, which keeps its sign.
        const char* text;
    } cases[] = {
        {{1, 0x24, 0x42, 2, 8, 0xFE, 3, 0}, false, false, "1,024,042,2,8,(-2,3),0"},
        {{10, 1, 0x80, 0}, false, false, "10,(1,-000),0"},
        {{10, 1, 0x93, 10, 2, 0x21, 0}, false, false, "10,(1,-013),10,(2,021),0"},
        {{0xA2, 15, 0x14, 0}, false, false, "0a2,00f,014,0"},
        {{3, 2, 4, 200, 5, 6, 14, 0}, false, false, "3,2,4,200,5,6,14,0"},
        {{7, 0, 65, 0}, true, false, "7,65,0"},
        {{7, 65, 0}, true, false, "7,65,0"},
        {{7, 0, 0x81, 0x41, 2, 0xFE, 10, 12, 0}, false, true, "7,0,08141,2,-2,10,12,0"},
        {{7, 0, 0}, false, false, "7,0,0"},
        {{9, 1, 2, 0xFF, 0, 0, 0, 0}, false, false, "9,(1,2),(-1,0),(0,0),0"},
        {{12, 3, 0xFD, 0x81, 0}, false, false, "12,(3,-3,-127),0"},
        {{13, 4, 0, 127, 0, 2, 0, 0, 0, 0}, false, false, "13,(4,0,127),(0,2,0),(0,0),0"},
        {{11, 56, 28, 1, 3, 0x92, 0}, false, false, "11,(56,28,1,3,-012),0"},
        // Without a closing 0 the definition simply stops after its bytes.
        {{0x14, 0x24}, false, false, "014,024,"},
    };
    for (const auto& c : cases) EXPECT_EQ(listed(c.bytes, c.unicode, c.extended), c.text) << c.text;
}

TEST(ShpWriter, LongDefinitionsBreakBeforeTheTokenThatDoesNotFit) {
    std::vector<std::uint8_t> bytes;
    // Each repeat prints as "12,(-127,127,-127),", 19 characters, so 40 of them need about ten
    // lines of at most 79.
    for (int i = 0; i < 40; ++i) bytes.insert(bytes.end(), {12, 0x81, 0x7F, 0x81});
    bytes.push_back(0);
    const std::string shp = decompile(CompileShapes({SourceShape{0, "i", {6, 2, 0, 0}, false},
                                                     SourceShape{66, "w", bytes, false}}));
    std::istringstream in(shp);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r');
        // The limit of 79 does not count the carriage return, which getline leaves on the line.
        line.pop_back();
        EXPECT_LE(line.size(), 79u) << line;
        ++lines;
    }
    EXPECT_GT(lines, 5);
    // Every continuation line begins with a whole token.
    EXPECT_EQ(shp.find("\r\n,"), std::string::npos);
    // Only the third value of a group is followed by a bracket, so a line starting this way would
    // mean the group was split.
    EXPECT_EQ(shp.find("\r\n-127)"), std::string::npos);
    EXPECT_EQ(withoutCr(decompile(CompileShp(shp))), withoutCr(shp));
}

TEST(ShpWriter, HeaderLines) {
    // Seven big-font index entries give the count 5; font information values above 127 stay
    // unsigned; an unnamed shape has no trailing comma.
    std::vector<SourceShape> shapes{SourceShape{0, "", {200, 130, 0, 0}, false}};
    const std::string big = decompile(CompileBigFont(shapes, {{0xA1, 0xFE}, {0x81, 0x9F}}, 7));
    // After the count come the number of ranges, 2, and both ranges in their given order, 0xA1 to
    // 0xFE first.
    EXPECT_EQ(big.substr(0, big.find("\r\n")), "*BIGFONT 5,2,161,254,129,159");
    EXPECT_NE(big.find("\r\n*0,4\r\n200,130,0,0\r\n"), std::string::npos);
    const std::string uni = decompile(CompileUniFont("u", {200, 129, 0, 0, 2, 0}, {}));
    EXPECT_EQ(uni, "*UNIFONT,6,u\r\n200,129,0,0,2,0\r\n");
}

TEST(ShpWriter, DamagedFontsGiveAnErrorNotACrash) {
    // A font cut inside a definition, a Unicode font without its information record or with
    // one too short for a name, an index pointing past the end.
    auto cut = CompileShp(kShapesSource);
    // Removing the last 20 bytes leaves the header and index whole, so the damage shows only when
    // the definitions are read.
    cut.resize(cut.size() - 20);
    auto noRecords = CompileUniFont("u", {1, 2, 3, 4, 5, 6}, {});
    // Byte 25 is the first after the header text, the low byte of the record count.
    noRecords[25] = 0;
    auto shortInfo = CompileUniFont("u", {1, 2, 3, 4, 5, 6}, {});
    // The name "u", its zero byte and six information bytes need 8.
    shortInfo[29] = 6;
    auto farOffset = CompileShp(kBigFontSource);
    // 35 bytes stand before the index with one range, 8 skip the first entry, and 7 selects the
    // last byte of the second, which moves its offset beyond two billion.
    farOffset[35 + 8 + 7] = 0x7F;  // the high byte of the offset of the second index entry
    for (const auto& bytes : {cut, noRecords, shortInfo}) {
        ShxFile file(bytes);
        std::string shp;
        EXPECT_EQ(DecompileFont(file, shp), DecompileStatus::Damaged);
    }
    // A shape whose data lies outside the file is skipped with a note; the rest is written.
    ShxFile file(farOffset);
    std::string shp;
    std::ostringstream console;
    EXPECT_EQ(DecompileFont(file, shp, &console), DecompileStatus::Ok);
    EXPECT_NE(console.str().find("Invalid address found,Error!"), std::string::npos);
    EXPECT_EQ(shp.find("*65,"), std::string::npos);
    // 33090 is 0x8142: a bad address costs only its own shape.
    EXPECT_NE(shp.find("*33090,11,ext"), std::string::npos);
}

TEST(ShpWriter, EmptyShapesEntryDoesNotReadTheNextShape) {
    SourceShape empty{66, "", {}, true};
    const std::string shp = decompile(CompileShapes(
        {SourceShape{0, "i", {6, 2, 0, 0}, false}, empty, SourceShape{67, "C", {0x14, 0}, false}}));
    // Code 66 leaves no line at all, and 67 still gets its own two bytes, so the empty entry does
    // not shift the data of the shapes after it.
    EXPECT_EQ(withoutCr(shp), "*0,4,i\n6,2,0,0\n*67,2,C\n014,0\n");
}

TEST(ShpWriter, DecompileShxFiles) {
    const std::string dir = TempDir();
    const std::string shx = WriteTempFile("roman.shx", CompileShp(kShapesSource));
    const std::string shp = dir + "/roman.shp";
    EXPECT_EQ(DecompileShx(shx, shp), "反编译成功！\n谢谢使用！");
    EXPECT_EQ(withoutCr(readFile(shp)), kShapesSource);
    // The text is written under a temporary name first, and nothing of that may remain after
    // success.
    EXPECT_FALSE(std::filesystem::exists(shp + ".part"));

    EXPECT_EQ(DecompileShx(dir + "/missing.shx", shp), "Cannot open " + dir + "/missing.shx for read!");
    // Searching backwards from position 0 can only match at the start, so this compares the
    // beginning of the message and leaves the rest open.
    EXPECT_EQ(DecompileShx(shx, dir + "/no/such/folder/x.shp")
                  .rfind("Cannot open " + dir + "/no/such/folder/x.shp for write! ", 0),
              0u);

    // A wrong or damaged font leaves an earlier SHP file as it was.
    const std::string junk = WriteTempFile("junk.shx", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    EXPECT_EQ(DecompileShx(junk, shp), "Wrong format of " + junk + "!");
    auto cutBytes = CompileShp(kShapesSource);
    cutBytes.resize(cutBytes.size() - 20);
    const std::string cut = WriteTempFile("cut.shx", cutBytes);
    // The header is intact here, so the answer is a read error and not the wrong-format message
    // above.
    EXPECT_EQ(DecompileShx(cut, shp), "Read SHX file error! " + cut);
    EXPECT_EQ(withoutCr(readFile(shp)), kShapesSource);
}

// Codes are given in hex and listed in decimal, so 41 finds shape 65 and 4e2d finds 20013. The
// listing uses plain LF and has no line end after the definition. In the not-found message the
// code is padded to four places.
TEST(ShpWriter, ShowShapeCodeListsOneShape) {
    const std::string shapes = WriteTempFile("list.shx", CompileShp(kShapesSource));
    const std::string big = WriteTempFile("list-big.shx", CompileShp(kBigFontSource));
    const std::string uni = WriteTempFile("list-uni.shx", CompileShp(kUniFontSource));
    const struct {
        std::string path, code;
        bool ok;
        std::string text;
    } cases[] = {
        {shapes, "41", true, "*65,8,A\n1,024,042,2,8,(-2,3),0"},
        {shapes, "0", true, "*0,4,demo\n6,2,0,0"},
        {shapes, "48", false, "Cannot find code   48 in " + shapes + "\n"},
        {shapes, "xyz", false, "Wrong HEX Code"},
        {big, "8142", true, "*33090,11,ext\n7,0,08141,2,-2,10,12,7,65,0"},
        {uni, "4e2d", true, "*20013,7,zhong\n7,65,2,020,1,0c4,0"},
        {uni, "0", true, "*0,6,uni\n12,4,0,0,2,0"},
        {TempDir() + "/none.shx", "41", false, "Cannot open " + TempDir() + "/none.shx for read!"},
    };
    for (const auto& c : cases) {
        const ShapeListing listing = ShowShapeCode(c.path, c.code);
        EXPECT_EQ(listing.ok, c.ok) << c.code;
        EXPECT_EQ(listing.text, c.text) << c.code;
    }
    // A big font whose shape 0 is missing gives an address error.
    const std::string noInfo =
        WriteTempFile("noinfo-big.shx", CompileBigFont({SourceShape{0x8141, "", {0x14, 0}, false}}, {}));
    // The font does contain 0x8141, so the error comes from shape 0 alone: a big font's shape is
    // listed only when its font information can be read.
    EXPECT_EQ(ShowShapeCode(noInfo, "8141").text, "Address ERROR!");
}
