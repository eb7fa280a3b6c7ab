/*
 * Loads a compiled shape font whole into memory and finds shapes and font information in its three
 * layouts: shapes, big font and unifont. Everything goes through the cursor of one ShxFile: seek
 * places it, the read functions move it, and a lookup leaves it wherever its walk stopped.
 * ReadShxKind picks the layout from the leading text. Running out of bytes raises ShxReadError,
 * which ReadShxFontInfo, FindShape and IndexCount turn into an empty or zero result. A ShapeEntry
 * carries only code, length and offset, so the caller seeks to the offset before reading the
 * definition.
 */
#include "glyphscope/ShxReader.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Text.h"

namespace glyphscope {

namespace {

// No shape font comes near this; it keeps a wrong file choice from filling memory.
constexpr std::uintmax_t kMaxFontFileSize = 64u * 1024u * 1024u;

// The count is compared first, so a file shorter than the prefix is not read past its end.
bool startsWith(const std::uint8_t* bytes, std::size_t count, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return count >= n && std::memcmp(bytes, prefix, n) == 0;
}

// Name of the font information and the size of the block that follows it.
struct InfoBlock {
    std::string name;
    std::int64_t rest = 0;
};

// The length covers the name, its closing zero and the bytes after it, so a block of 9 bytes named
// "demo" has 9 - 4 - 1 = 4 left. readName throws unless the zero lies within the length, which
// keeps rest from going negative.
InfoBlock readInfoBlock(ShxFile& file, std::uint32_t length) {
    InfoBlock block;
    block.name = file.readName(length);
    block.rest = static_cast<std::int64_t>(length) - static_cast<std::int64_t>(block.name.size()) - 1;
    return block;
}

// Font information is accepted only when shape 0 is the first index entry. Its block then starts
// directly behind the index, and no lengths need adding up.
std::optional<FontInfo> readShapesInfo(ShxFile& file) {
    if (!file.seek(kShapesHeaderSize + 4)) return std::nullopt;
    const std::uint16_t count = file.readU16();
    if (count == 0) return std::nullopt;
    const std::uint16_t code = file.readU16();
    const std::uint16_t length = file.readU16();
    if (code != 0) return std::nullopt;
    if (!file.seek(30 + 4 * static_cast<std::int64_t>(count))) return std::nullopt;
    const InfoBlock block = readInfoBlock(file, length);
    if (block.rest <= 2) return std::nullopt;
    FontInfo info;
    info.height = file.readByte();
    file.readByte();  // below the baseline: not needed for drawing
    info.width = info.height;
    // A stored height of 0 is replaced by 8, so no result carries a zero height.
    if (info.height == 0) info.height = info.width = 8;
    return info;
}

// Declared ahead because the information of a big font is itself found through the index, as code
// 0.
std::optional<ShapeEntry> findInBigFont(ShxFile& file, std::uint32_t code);

std::optional<FontInfo> readBigFontInfo(ShxFile& file) {
    const auto entry = findInBigFont(file, 0);
    if (!entry || !file.seek(entry->offset)) return std::nullopt;
    const InfoBlock block = readInfoBlock(file, entry->length);
    FontInfo info;
    // Exactly five bytes after the name mark an extended font: with length 9 and the name "big", 9
    // - 3 - 1 = 5. Its fourth byte then replaces the width copied from the height, even when it is
    // 0.
    info.extended = block.rest == 5;
    if (!info.extended && block.rest <= 2) return std::nullopt;
    info.height = file.readByte();
    file.readByte();
    info.width = info.height;
    if (info.height == 0) info.height = info.width = 8;
    if (info.extended) {
        file.readByte();  // modes
        info.width = file.readByte();
    }
    return info;
}

std::optional<FontInfo> readUniFontInfo(ShxFile& file) {
    if (!file.seek(kUniFontHeaderSize)) return std::nullopt;
    file.readU32();
    const std::uint16_t infoLength = file.readU16();
    if (infoLength < 6) return std::nullopt;
    // The six information bytes end the block, so the name is skipped by length and not parsed.
    // With the name "uni" the length is 10 and the seek moves on by 4, over the name and its zero.
    if (!file.seek(file.tell() + infoLength - 6)) return std::nullopt;
    FontInfo info;
    info.height = file.readByte();
    file.readByte();
    info.width = info.height;
    if (info.height == 0) info.height = info.width = 8;
    return info;
}

// This index stores no offsets, so the position comes from adding up the lengths of the entries
// passed. With three entries the data starts at 30 + 12 = 42, and lengths of 9 and 10 put the
// third block at 61. The first entry with the code wins, even one of length 0.
std::optional<ShapeEntry> findInShapes(ShxFile& file, std::uint32_t code) {
    if (!file.seek(kShapesHeaderSize + 4)) return std::nullopt;
    const std::uint16_t count = file.readU16();
    std::int64_t offset = 30 + 4 * static_cast<std::int64_t>(count);
    for (unsigned i = 0; i < count; ++i) {
        const std::uint16_t c = file.readU16();
        const std::uint16_t length = file.readU16();
        if (c == code) return ShapeEntry{c, length, offset};
        offset += length;
    }
    return std::nullopt;
}

std::optional<ShapeEntry> findInBigFont(ShxFile& file, std::uint32_t code) {
    if (!file.seek(kBigFontHeaderSize)) return std::nullopt;
    const std::uint16_t count = file.readU16();
    const std::uint16_t ranges = file.readU16();
    if (!file.seek(file.tell() + 4 * static_cast<std::int64_t>(ranges))) return std::nullopt;
    ShapeEntry e;
    for (unsigned i = 0; i < count; ++i) {
        if (!ReadBigFontEntry(file, e)) throw ShxReadError("Read SHX file error!");  // the index is cut short
        // Empty slots must not match: padding slots carry code 0 and could otherwise be taken for
        // the font information.
        if (e.length != 0 && e.code == code) return e;
    }
    return std::nullopt;
}

std::optional<ShapeEntry> findInUniFont(ShxFile& file, std::uint32_t code, LookupUse use) {
    if (!file.seek(kUniFontHeaderSize)) return std::nullopt;
    std::uint32_t records = file.readU16();
    if (use == LookupUse::Subshape) {
        // The font information is skipped and not offered as shape 0.
        file.readU16();
        const std::uint16_t infoLength = file.readU16();
        if (!file.seek(file.tell() + infoLength)) return std::nullopt;
        // The count includes the information record just skipped. A font with two shapes stores 3,
        // so a subshape lookup walks 2 records.
        records = records == 0 ? 0 : records - 1;
    }
    // For a direct lookup the high half of the record count and the information length read as
    // the first record, so code 0 finds the font information.
    for (std::uint32_t i = 0; i < records; ++i) {
        const std::uint16_t c = file.readU16();
        const std::uint16_t length = file.readU16();
        const std::int64_t offset = file.tell();
        // A match returns before its length is checked against the file size, so a definition cut
        // by the end of the file still counts as found.
        if (c == code) return ShapeEntry{c, length, offset};
        if (!file.seek(offset + length)) throw ShxReadError("Read SHX file error!");  // a record runs past the end
    }
    return std::nullopt;
}

}  // namespace

// A failed load keeps the previous bytes and position, since both change only after the whole file
// has been read; tooLarge_ is reset each time. An empty file loads, and ReadShxKind then gives
// Unknown.
bool ShxFile::load(const std::string& path) {
    tooLarge_ = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg reports failure as -1, which has to be caught before the cast to an unsigned type
    // turns it into a huge size.
    if (size < 0) return false;
    if (static_cast<std::uintmax_t>(size) > kMaxFontFileSize) {
        tooLarge_ = true;
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
    bytes_ = std::move(bytes);
    pos_ = 0;
    return true;
}

std::string LoadFailure(const ShxFile& file, const std::string& path, const char* cannotOpen) {
    if (file.tooLarge())
        return strf("%s is too large for a shape font (the limit is %ju MB).", path.c_str(), kMaxFontFileSize >> 20);
    // cannotOpen is itself the format here, and its one argument is the path.
    return strf(cannotOpen, path.c_str());
}

// Keeps pos_ between 0 and the file size, which read relies on for its unsigned subtraction. The
// end itself is allowed, and a refused seek leaves the cursor where it was.
bool ShxFile::seek(std::int64_t pos) {
    if (pos < 0 || pos > static_cast<std::int64_t>(bytes_.size())) return false;
    pos_ = pos;
    return true;
}

// Unlike readByte, this does not throw at the end: it copies what is left and returns the shorter
// count.
std::size_t ShxFile::read(std::uint8_t* dst, std::size_t n) {
    const std::size_t available = bytes_.size() - static_cast<std::size_t>(pos_);
    const std::size_t count = n < available ? n : available;
    if (count > 0) std::memcpy(dst, bytes_.data() + pos_, count);
    pos_ += static_cast<std::int64_t>(count);
    return count;
}

std::uint8_t ShxFile::readByte() {
    if (pos_ >= static_cast<std::int64_t>(bytes_.size())) throw ShxReadError("Read SHX file error!");
    return bytes_[static_cast<std::size_t>(pos_++)];
}

std::uint16_t ShxFile::readU16() {
    // The low byte is read in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated. The bytes 41 81 give 0x8141.
    const std::uint16_t lo = readByte();
    return static_cast<std::uint16_t>(lo | readByte() << 8);
}

std::uint32_t ShxFile::readU32() {
    const std::uint32_t lo = readU16();
    return lo | static_cast<std::uint32_t>(readU16()) << 16;
}

// The limit counts the closing zero too, so a name has at most limit - 1 characters, and a limit
// of 0 throws without reading.
std::string ShxFile::readName(std::size_t limit) {
    std::string name;
    for (;;) {
        if (name.size() >= limit) throw ShxReadError("Read SHX file error!");
        const std::uint8_t b = readByte();
        if (b == 0) return name;
        name.push_back(static_cast<char>(b));
    }
}

ShxKind RecogniseShxKind(const std::uint8_t* bytes, std::size_t count) {
    if (startsWith(bytes, count, "AutoCAD-86 shapes 1.")) return ShxKind::Shapes;
    if (startsWith(bytes, count, "AutoCAD-86 bigfont ")) return ShxKind::BigFont;
    if (startsWith(bytes, count, "AutoCAD-86 unifont 1.")) return ShxKind::UniFont;
    return ShxKind::Unknown;
}

// Leaves the cursor behind the bytes it read, so callers seek again before using the file.
ShxKind ReadShxKind(ShxFile& file) {
    std::uint8_t header[kShapesHeaderSize];
    if (!file.seek(0)) return ShxKind::Unknown;
    const std::size_t n = file.read(header, sizeof header);
    return RecogniseShxKind(header, n);
}

std::size_t HeaderSize(ShxKind kind) {
    switch (kind) {
        case ShxKind::Shapes: return kShapesHeaderSize;
        case ShxKind::BigFont: return kBigFontHeaderSize;
        case ShxKind::UniFont: return kUniFontHeaderSize;
        case ShxKind::Unknown: break;
    }
    return 0;
}

bool SeekPastHeader(ShxFile& file, ShxKind kind) {
    return kind != ShxKind::Unknown && file.seek(static_cast<std::int64_t>(HeaderSize(kind)));
}

std::optional<FontInfo> ReadShxFontInfo(ShxFile& file) {
    try {
        switch (ReadShxKind(file)) {
            case ShxKind::Shapes: return readShapesInfo(file);
            case ShxKind::BigFont: return readBigFontInfo(file);
            case ShxKind::UniFont: return readUniFontInfo(file);
            case ShxKind::Unknown: break;
        }
    } catch (const ShxReadError&) {
    }
    return std::nullopt;
}

// A subshape lookup ignores the kind passed in and reads it from the file again; a direct lookup
// takes the caller's kind as given.
std::optional<ShapeEntry> FindShape(ShxFile& file, ShxKind kind, std::uint32_t code, LookupUse use, bool* indexCut) {
    if (indexCut) *indexCut = false;
    if (use == LookupUse::Subshape) kind = ReadShxKind(file);
    try {
        switch (kind) {
            case ShxKind::Shapes: return findInShapes(file, code);
            case ShxKind::BigFont: return findInBigFont(file, code);
            case ShxKind::UniFont: return findInUniFont(file, code, use);
            case ShxKind::Unknown: break;
        }
    } catch (const ShxReadError&) {
        // A short index ends the walk without a match.
        if (indexCut) *indexCut = true;
    }
    return std::nullopt;
}

unsigned IndexCount(ShxFile& file) {
    const ShxKind kind = ReadShxKind(file);
    // In the shapes layout four more bytes stand between the header and the count.
    const std::int64_t countAt = kind == ShxKind::Shapes ? 28 : static_cast<std::int64_t>(HeaderSize(kind));
    if (kind == ShxKind::Unknown || !file.seek(countAt)) return 0;
    try {
        return file.readU16();
    } catch (const ShxReadError&) {
        return 0;
    }
}

bool ReadBigFontEntry(ShxFile& file, ShapeEntry& entry) {
    std::uint8_t raw[8];
    if (file.read(raw, 8) != 8) return false;
    entry.code = static_cast<std::uint32_t>(raw[0] | raw[1] << 8);
    entry.length = static_cast<std::uint32_t>(raw[2] | raw[3] << 8);
    // raw[7] is made unsigned before the shift by 24, since a value of 128 or more would reach the
    // sign bit of int.
    entry.offset = static_cast<std::int64_t>(static_cast<std::uint32_t>(raw[4]) | raw[5] << 8 | raw[6] << 16 |
                                             static_cast<std::uint32_t>(raw[7]) << 24);
    return true;
}

// Reads the leading hex digits and ignores what follows them, so "41 rest" gives 0x41.
std::optional<std::uint32_t> ParseHexCode(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // The prefix is skipped only when a hex digit follows it; "0x" alone therefore reads as the
    // digit 0 and not as an error.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        // Checking after every digit keeps value small enough that it cannot overflow 64 bits,
        // however long the text is.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace glyphscope
