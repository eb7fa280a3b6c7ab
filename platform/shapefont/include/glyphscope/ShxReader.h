// Reading compiled shape fonts: plain shape files, big fonts and Unicode fonts.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphscope {

enum class ShxKind { Unknown, Shapes, BigFont, UniFont };

// One shape found in a font: its code, the length of its data block (name, zero byte and
// definition) and the absolute file position of that block.
struct ShapeEntry {
    std::uint32_t code = 0;
    std::uint32_t length = 0;
    std::int64_t offset = 0;
};

// Height and width in shape units; both are 8 when the font declares a height of 0.
struct FontInfo {
    unsigned height = 0;
    unsigned width = 0;
    bool extended = false;
};

enum class LookupUse { Direct, Subshape };

// A damaged font: a read ran past the end of the file or a block does not fit its length.
class ShxReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of one font file with a read position, used like a file opened for binary reading.
// Fonts are small, so the whole file is held; every read and seek is checked against its size.
class ShxFile {
public:
    ShxFile() = default;
    explicit ShxFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // False when the file cannot be opened or read (or is implausibly large for a font).
    bool load(const std::string& path);
    // After a failed load: true when the file was refused for its size, not for a failed open.
    bool tooLarge() const { return tooLarge_; }

    std::size_t size() const { return bytes_.size(); }
    std::int64_t tell() const { return pos_; }
    // False (position unchanged) for a position before the start or past the end.
    bool seek(std::int64_t pos);
    // Reads up to n bytes; returns how many were read.
    std::size_t read(std::uint8_t* dst, std::size_t n);

    // These throw ShxReadError at the end of the file.
    std::uint8_t readByte();
    std::uint16_t readU16();
    std::uint32_t readU32();
    // Reads a zero-terminated name; the name and its zero must fit in `limit` bytes.
    std::string readName(std::size_t limit);

private:
    std::vector<std::uint8_t> bytes_;
    std::int64_t pos_ = 0;
    bool tooLarge_ = false;
};

// The message for a failed load: the size refusal, or cannotOpen (a format taking the path).
std::string LoadFailure(const ShxFile& file, const std::string& path, const char* cannotOpen);

constexpr std::size_t kShapesHeaderSize = 24;
constexpr std::size_t kBigFontHeaderSize = 27;
constexpr std::size_t kUniFontHeaderSize = 25;

// Recognises the kind from the first bytes of a file (24 are enough).
ShxKind RecogniseShxKind(const std::uint8_t* bytes, std::size_t count);
// Reads the first 24 bytes and recognises the kind; the position afterwards is undefined.
ShxKind ReadShxKind(ShxFile& file);
// Positions the file right after the header bytes of its kind.
bool SeekPastHeader(ShxFile& file, ShxKind kind);
std::size_t HeaderSize(ShxKind kind);

// The font information (shape 0); nullopt when it is missing or too short.
std::optional<FontInfo> ReadShxFontInfo(ShxFile& file);

// Finds a shape by code. A direct lookup expects the file right after the header bytes of
// its kind; a subshape lookup recognises the kind from the start itself. `indexCut` tells a
// font whose index runs past the end of the file (damaged) from one that lacks the code.
std::optional<ShapeEntry> FindShape(ShxFile& file, ShxKind kind, std::uint32_t code, LookupUse use,
                                    bool* indexCut = nullptr);

// The number of index entries (or records) a lookup in this font may walk; 0 when unknown.
unsigned IndexCount(ShxFile& file);

// Reads one big-font index entry (code, length, absolute offset); false at a short read.
bool ReadBigFontEntry(ShxFile& file, ShapeEntry& entry);

// Parses a hexadecimal code the way the viewer's code field is read: optional blanks, an
// optional 0x, then hexadecimal digits up to the first other character.
std::optional<std::uint32_t> ParseHexCode(const std::string& text);

}  // namespace glyphscope
