/*
 * Turns shape source text into the bytes of compiled fonts and puts such bytes on disk for tests.
 * CompileShp runs ParseShp, which splits the text into a SourceFont, and hands the shapes to the
 * compile function for the font's kind; those functions also accept shapes built by hand, as the
 * sample fonts do. Each writes a header text, the tables of its layout and the blocks made by
 * block, with numbers in the low-byte-first order that ShxFile reads. The positions written here
 * must stay in step with those ShxReader.cpp seeks to.
 */
#include "ShpCompiler.h"

#include "toolbase/Trim.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace glyphscope::testfonts {

namespace {

// The value 0x8141 becomes the bytes 41 81. Bits above the lowest 16 are dropped without an error.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putText(std::vector<std::uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// The size of this result goes into the length field, so that length covers the name and its zero
// as well. An unnamed shape still begins with a zero, because the end of the name is found by it.
std::vector<std::uint8_t> block(const SourceShape& s) {
    std::vector<std::uint8_t> b(s.name.begin(), s.name.end());
    b.push_back(0);
    b.insert(b.end(), s.bytes.begin(), s.bytes.end());
    return b;
}

// A token of the shape source without the blanks and brackets around it.
std::string bare(std::string_view s) {
    // Each pass trims blanks and takes off one bracket, so " (-2" comes down to "-2". Text made of
    // brackets alone ends up empty, and Tokens skips it.
    for (;;) {
        s = toolbase::Trim(s);
        if (!s.empty() && (s.front() == '(' || s.front() == ')')) s.remove_prefix(1);
        else if (!s.empty() && (s.back() == '(' || s.back() == ')')) s.remove_suffix(1);
        else return std::string(s);
    }
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    // getline reports no empty field after a final separator, so it is added here: "a,b," gives
    // three parts. Empty text gives none.
    if (!text.empty() && text.back() == sep) parts.emplace_back();
    return parts;
}

// A number of the shape source: decimal, or hexadecimal after a leading 0; "-0xx" is an arc
// direction byte with its sign bit set.
long number(const std::string& token) {
    // The sign becomes bit 7: "-043" is 0x43 with 0x80 set, which is 0xC3, and not the negative of
    // 0x43, whose low byte would be 0xBD.
    if (token.size() > 2 && token[0] == '-' && token[1] == '0') return 0x80 | std::stol(token.substr(2), nullptr, 16);
    // "024" is 0x24. A lone "0" is too short for this test and falls through to the decimal case.
    if (token.size() > 1 && token[0] == '0') return std::stol(token.substr(1), nullptr, 16);
    return std::stol(token, nullptr, 10);
}

}  // namespace

std::vector<std::uint8_t> Tokens(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& raw : split(text, ',')) {
        const std::string token = bare(raw);
        if (token.empty()) continue;
        const long v = number(token);
        // A value above 255 stands for two bytes, high byte first, the reverse of put16: "08141"
        // gives 81 41. A negative value keeps its low eight bits, so -2 becomes 0xFE.
        if (v > 255) bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }
    return bytes;
}

SourceFont ParseShp(const std::string& text) {
    SourceFont font;
    std::vector<std::string> lines;
    for (std::string& line : split(text, '\n')) {
        // Dropping the carriage return first lets a blank line with CR LF count as empty too. With
        // no empty lines kept, lines[i][0] below is valid.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    std::size_t i = 0;
    if (i < lines.size() && lines[i].rfind("*BIGFONT ", 0) == 0) {
        font.kind = ShxKind::BigFont;
        // The nine characters cut off are "*BIGFONT " itself. For "5,1,129,254" the declared count
        // is 5, one range follows, and its ends are fields 2 and 3. A line with fewer ranges than
        // it announces makes at throw.
        const auto fields = split(lines[i].substr(9), ',');
        font.declaredCount = static_cast<unsigned>(std::stoul(fields.at(0)));
        const unsigned count = static_cast<unsigned>(std::stoul(fields.at(1)));
        for (unsigned r = 0; r < count; ++r)
            font.ranges.emplace_back(static_cast<std::uint16_t>(std::stoul(fields.at(2 + 2 * r))),
                                     static_cast<std::uint16_t>(std::stoul(fields.at(3 + 2 * r))));
        ++i;
    } else if (i < lines.size() && lines[i].rfind("*UNIFONT,6,", 0) == 0) {
        font.kind = ShxKind::UniFont;
        font.uniName = lines[i].substr(11);
        // The information stands on the line after the name and needs at least six values; a
        // shorter line makes at throw.
        const auto info = split(lines.at(i + 1), ',');
        for (std::size_t k = 0; k < 6; ++k) font.uniInfo[k] = static_cast<std::uint8_t>(std::stoul(info.at(k)));
        i += 2;
    }
    while (i < lines.size()) {
        if (lines[i][0] != '*') throw std::runtime_error("expected a shape header: " + lines[i]);
        const auto fields = split(lines[i].substr(1), ',');
        SourceShape shape;
        shape.code = static_cast<std::uint16_t>(number(bare(fields.at(0))));
        // The byte count in fields[1] is not compared with the definition; compiled lengths come
        // from the parsed bytes.
        if (fields.size() > 2) shape.name = fields[2];
        std::string definition;
        // Lines are joined without a separator, so a definition that continues has to end its line
        // with a comma.
        for (++i; i < lines.size() && lines[i][0] != '*'; ++i) definition += lines[i];
        // Information values are plain decimal, one byte each: a leading 0 does not mean
        // hexadecimal here, as it does in Tokens.
        if (shape.code == 0) {
            for (const std::string& v : split(definition, ','))
                if (!bare(v).empty()) shape.bytes.push_back(static_cast<std::uint8_t>(std::stoul(bare(v))));
        } else {
            shape.bytes = Tokens(definition);
        }
        font.shapes.push_back(shape);
    }
    return font;
}

std::vector<std::uint8_t> CompileShapes(const std::vector<SourceShape>& shapes, char version) {
    std::vector<std::uint8_t> out;
    putText(out, std::string("AutoCAD-86 shapes 1.") + version + "\r\n\x1A");
    // The text above is 24 bytes long, so these two zero words move the count to byte 28, where
    // the reader looks for it.
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(shapes.size()));
    // Collected apart because the whole index comes first. The blocks must keep the index order,
    // since the reader finds each by adding up the lengths before it; an empty slot writes length
    // 0 and adds no data, so the sum still holds.
    std::vector<std::uint8_t> data;
    for (const SourceShape& s : shapes) {
        const auto b = block(s);
        put16(out, s.code);
        put16(out, s.emptySlot ? 0 : static_cast<unsigned>(b.size()));
        if (!s.emptySlot) data.insert(data.end(), b.begin(), b.end());
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> CompileBigFont(const std::vector<SourceShape>& shapes,
                                         const std::vector<std::pair<std::uint16_t, std::uint16_t>>& ranges,
                                         unsigned indexCount) {
    // The default of 0 is raised to the number of shapes and gives an index without padding.
    if (indexCount < shapes.size()) indexCount = static_cast<unsigned>(shapes.size());
    std::vector<std::uint8_t> out;
    putText(out, "AutoCAD-86 bigfont 1.0\r\n\x1A");
    put16(out, 0);
    put16(out, indexCount);
    put16(out, static_cast<unsigned>(ranges.size()));
    for (const auto& [first, last] : ranges) {
        put16(out, first);
        put16(out, last);
    }
    // Taken while out holds the header and ranges but no entries, so adding the index size gives
    // the start of the first block. With one range and two entries that is 35 + 16 = 51; a first
    // block of 14 bytes puts the next one at 65.
    std::uint32_t offset = static_cast<std::uint32_t>(out.size() + 8 * indexCount);
    std::vector<std::uint8_t> data;
    for (const SourceShape& s : shapes) {
        const auto b = block(s);
        put16(out, s.code);
        put16(out, s.emptySlot ? 0 : static_cast<unsigned>(b.size()));
        put32(out, s.emptySlot ? 0 : offset);
        if (s.emptySlot) continue;
        data.insert(data.end(), b.begin(), b.end());
        offset += static_cast<std::uint32_t>(b.size());
    }
    // Padding slots have code 0 like the font information, and only their length of 0 makes
    // lookups pass over them.
    for (std::size_t k = shapes.size(); k < indexCount; ++k) {
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> CompileUniFont(const std::string& name, const std::array<std::uint8_t, 6>& info,
                                         const std::vector<SourceShape>& shapes) {
    std::vector<std::uint8_t> out;
    putText(out, "AutoCAD-86 unifont 1.0\r\n\x1A");
    // The font information counts as a record, hence the extra one. A direct lookup reads the high
    // half of this count as code 0, which holds for fewer than 65535 shapes.
    put32(out, static_cast<std::uint32_t>(shapes.size() + 1));
    // Seven is the closing zero of the name plus the six information bytes.
    put16(out, static_cast<unsigned>(name.size() + 7));
    putText(out, name);
    out.push_back(0);
    out.insert(out.end(), info.begin(), info.end());
    // There is no index in this layout: each block directly follows its own code and length.
    // emptySlot has no effect here.
    for (const SourceShape& s : shapes) {
        const auto b = block(s);
        put16(out, s.code);
        put16(out, static_cast<unsigned>(b.size()));
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

std::vector<std::uint8_t> CompileShp(const std::string& text) {
    const SourceFont font = ParseShp(text);
    switch (font.kind) {
        case ShxKind::BigFont: {
            // The index gets the empty slots that make its size give the declared count back.
            unsigned n = static_cast<unsigned>(font.shapes.size());
            // The smallest size that fits is taken, with the product cut to a whole number. Four
            // shapes with a declared count of 5 try 4, 5 and 6, which give 2, 3 and 4; then 7
            // gives 5, so three slots are padding. Without a match in 1000 tries n stays at the
            // number of shapes.
            for (unsigned k = n; k < n + 1000; ++k)
                if (static_cast<unsigned>(k * 0.7142857142857143) == font.declaredCount) {
                    n = k;
                    break;
                }
            return CompileBigFont(font.shapes, font.ranges, n);
        }
        case ShxKind::UniFont: return CompileUniFont(font.uniName, font.uniInfo, font.shapes);
        default: return CompileShapes(font.shapes);
    }
}

std::string TempDir() {
    // One folder per test process, removed when the process ends.
    struct Folder {
        std::string path;
        Folder() {
            const char* base = std::getenv("TMPDIR");
            // The process id keeps test processes that run at the same time out of each other's
            // files.
            const std::filesystem::path p = std::filesystem::path(base ? base : "/tmp") /
                                            ("glyphscope-test-" + std::to_string(::getpid()));
            std::filesystem::create_directories(p);
            path = p.string();
        }
        ~Folder() {
            // The error_code form reports failure without throwing; an exception leaving a
            // destructor would end the process.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    // Built at the first call and shared by later ones.
    static const Folder folder;
    return folder.path;
}

// A second call with the same name replaces the file. The stream closes as the function returns,
// which flushes the bytes before the caller opens the path.
std::string WriteTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = TempDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Every command: vectors (including 0a2 and 00f), pen, scale, stack, subshape, 8, 9, octant,
// fractional and bulge arcs, 13, the skip flag 14 and a definition longer than one line.
const char* const kShapesSource =
    "*0,4,demo\n"
    "6,2,0,0\n"
    "*65,8,A\n"
    "1,024,042,2,8,(-2,3),0\n"
    "*66,13,B\n"
    "2,5,020,1,4,2,024,3,2,6,0a2,00f,0\n"
    "*67,16,C\n"
    "2,8,(4,3),1,10,(3,-043),9,(1,1),(2,-1),(0,0),0\n"
    "*68,20,D\n"
    "11,(56,28,0,3,012),12,(4,0,127),13,(2,2,-64),(1,0,0),(0,0),0\n"
    "*69,11,E\n"
    "7,65,14,8,(-5,-5),014,2,020,1,0\n"
    "*70,49,long\n"
    "8,(10,-10),8,(-10,10),8,(10,-10),8,(-10,10),8,(10,-10),8,(-10,10),8,(10,-10),8,\n"
    "(-10,10),8,(10,-10),8,(-10,10),8,(10,-10),8,(-10,10),8,(10,-10),8,(-10,10),8,\n"
    "(10,-10),8,(-10,10),0\n"
    "*71,1\n"
    "0\n";

// An extended big font: shape 0 has five bytes, the width is the fourth. Its index holds
// seven entries, so the count line gives 5.
const char* const kBigFontSource =
    "*BIGFONT 5,1,129,254\n"
    "*0,5,big\n"
    "8,2,0,10,0\n"
    "*65,4,a\n"
    "034,2,040,0\n"
    "*33089,7\n"
    "2,8,(1,0),1,044,0\n"
    "*33090,11,ext\n"
    "7,0,08141,2,-2,10,12,7,65,0\n";

// Shape 20013 is 0x4E2D and draws shape 65 through command 7 with a one-byte code, so it exercises
// the subshape lookup too.
const char* const kUniFontSource =
    "*UNIFONT,6,uni\n"
    "12,4,0,0,2,0\n"
    "*65,4,A\n"
    "034,2,040,0\n"
    "*20013,7,zhong\n"
    "7,65,2,020,1,0c4,0\n";

// Shape 0 has to stay first, or readShapesInfo finds no font information.
std::vector<std::uint8_t> SampleFont() {
    return CompileShapes({
        {0, "sample", {10, 2, 0, 0}, false},
        {' ', "", {2, 0x60, 0}, false},
        {'?', "", {0x64, 0x40, 0x6C, 0x48, 2, 0x60, 0}, false},
        {'D', "", {0xA4, 12, 0, 0xF6, 0x81, 2, 0x70, 0}, false},
        {'H', "", {0xA4, 2, 8, 0, 0xFB, 1, 0x60, 2, 8, 0, 5, 1, 0xAC, 2, 0x20, 0}, false},
        {'L', "", {2, 0xA4, 1, 0xAC, 0x60, 2, 0x20, 0}, false},
        {'O', "", {2, 8, 0, 5, 1, 10, 5, 0x40, 2, 8, 12, 0xFB, 0}, false},
        {'T', "", {2, 8, 0, 10, 1, 0x60, 2, 8, 0xFD, 0, 1, 0xAC, 2, 8, 5, 0, 0}, false},
    });
}

// Four information bytes keep this font plain; a fifth would make readBigFontInfo treat it as
// extended and take the width from the fourth.
std::vector<std::uint8_t> SampleBigFont() {
    return CompileBigFont({{0, "samplebig", {10, 2, 0, 0}, false},
                           {0xD6D0, "", {2, 8, 1, 3, 1, 0x54, 0x80, 0x5C, 0x88, 2, 8, 4, 7, 1, 0xAC, 2, 8, 5, 0, 0}, false}},
                          {{0x81, 0xFE}});
}

}  // namespace glyphscope::testfonts
