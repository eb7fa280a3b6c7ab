/*
 * Turns compiled font files back into text shape definitions, for a whole font or for one shape
 * chosen by code. The font kind decides how the index is walked; each shape's name and length
 * become a header line, and its bytes are decoded into tokens passed to a sink. The sink sets the
 * layout: wrapped lines for a whole font, one unbroken string for a single shape. Everything reads
 * through one file position, so index walks save or recompute their place around each definition.
 * A converted font is built in memory and written out only after decoding succeeds.
 */
#include "glyphscope/ShpWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <vector>

#include "Text.h"
#include "toolbase/AtomicFile.h"

namespace glyphscope {

namespace {

constexpr const char* kEol = "\r\n";
constexpr int kMaxLineLength = 79;
constexpr const char* kSuccess = "反编译成功！\n谢谢使用！";

using TokenSink = std::function<void(const std::string&)>;

// Bit 7 becomes a minus sign before the other seven bits: 0x82 gives -002), and 0x12 gives 012),.
// The bracket closes the group opened by the caller.
std::string octantToken(std::uint8_t octant) {
    return octant & 0x80 ? strf("-0%02x),", octant - 128) : strf("0%02x),", octant);
}

int sbyte(std::uint8_t b) { return static_cast<std::int8_t>(b); }

// Turns definition bytes into tokens until `count` bytes have been read or the closing 0 is met.
// Returns true when the closing 0 was read.
bool decodeDefinition(ShxFile& file, std::uint32_t count, bool unicode, bool extended, const TokenSink& emit) {
    // Counts argument bytes too. It is compared with count between commands, so a command that has
    // begun still reads its arguments when they pass the limit.
    std::uint32_t read = 0;
    auto next = [&]() {
        ++read;
        return file.readByte();
    };
    while (read < count) {
        const std::uint8_t b = next();
        switch (b) {
            case 0: emit("0"); return true;
            case 1: case 2: case 5: case 6: case 14: emit(strf("%d,", b)); break;
            case 3: case 4:
                emit(strf("%d,", b));
                emit(strf("%d,", next()));
                break;
            case 7: {
                emit("7,");
                std::uint8_t s = next();
                // In a Unicode font a 0 precedes the real code and is not written: the bytes 7, 0,
                // 65 come out as 7,65,.
                if (unicode && s == 0) s = next();
                emit(strf("%d,", s));
                // The code's two bytes are joined into one hexadecimal number, so 0x81 and 0x40
                // give 08140,.
                if (extended && s == 0) {
                    const std::uint8_t hi = next();
                    const std::uint8_t lo = next();
                    emit(strf("0%02x%02x,", hi, lo));
                    for (int i = 0; i < 4; ++i) emit(strf("%d,", sbyte(next())));
                }
                break;
            }
            case 8: {
                emit("8,");
                emit(strf("(%d,", sbyte(next())));
                emit(strf("%d),", sbyte(next())));
                break;
            }
            case 12: {
                emit("12,");
                emit(strf("(%d,", sbyte(next())));
                emit(strf("%d,", sbyte(next())));
                emit(strf("%d),", sbyte(next())));
                break;
            }
            case 9: {
                emit("9,");
                for (;;) {
                    const int dx = sbyte(next());
                    const int dy = sbyte(next());
                    emit(strf("(%d,", dx));
                    emit(strf("%d),", dy));
                    if (dx == 0 && dy == 0) break;
                }
                break;
            }
            case 13: {
                emit("13,");
                for (;;) {
                    const int dx = sbyte(next());
                    const int dy = sbyte(next());
                    emit(strf("(%d,", dx));
                    // The closing 0,0 pair has no third byte. Reading one here would swallow the
                    // next command.
                    if (dx == 0 && dy == 0) {
                        emit(strf("%d),", dy));
                        break;
                    }
                    emit(strf("%d,", dy));
                    emit(strf("%d),", sbyte(next())));
                }
                break;
            }
            case 10: {
                emit("10,");
                emit(strf("(%u,", next()));
                emit(octantToken(next()));
                break;
            }
            case 11: {
                emit("11,");
                emit(strf("(%d,", next()));
                for (int i = 0; i < 3; ++i) emit(strf("%d,", next()));
                emit(octantToken(next()));
                break;
            }
            // Written in hexadecimal so that a vector's two digits show its length and direction:
            // 0x24 becomes 024,.
            default: emit(strf("0%02x,", b)); break;
        }
    }
    return false;
}

std::string joinInfoBytes(ShxFile& file, std::uint32_t count) {
    std::string out;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i) out += ',';
        out += std::to_string(file.readByte());
    }
    return out;
}

struct ShapeHeader {
    std::string name;
    std::uint32_t count = 0;  // definition bytes after the name
};

ShapeHeader readShapeHeader(ShxFile& file, const ShapeEntry& entry) {
    ShapeHeader h;
    h.name = file.readName(entry.length);
    // A length of 10 with the name A leaves 8 bytes, the closing 0 included. The subtraction is
    // unsigned, so the length must be at least the name plus one; shapes() and bigFont() drop
    // empty entries beforehand.
    h.count = entry.length - static_cast<std::uint32_t>(h.name.size()) - 1;
    return h;
}

std::string headerLine(std::uint32_t code, const ShapeHeader& h) {
    std::string line = strf("*%u,%u", code, h.count);
    if (!h.name.empty()) line += "," + h.name;
    return line;
}

// Meant for one pass over one font: both big font flags start false and are set during the walk.
// Text is appended to out_, and if the file proves damaged, what was decoded so far remains there.
class Decompiler {
public:
    Decompiler(ShxFile& file, std::string& out, std::ostream* console) : file_(file), out_(out), console_(console) {}

    DecompileStatus run() {
        try {
            switch (ReadShxKind(file_)) {
                case ShxKind::Shapes: shapes(); break;
                case ShxKind::BigFont: bigFont(); break;
                case ShxKind::UniFont: uniFont(); break;
                case ShxKind::Unknown: return DecompileStatus::WrongFormat;
            }
        } catch (const ShxReadError&) {
            return DecompileStatus::Damaged;
        }
        return DecompileStatus::Ok;
    }

private:
    void progress(unsigned position) {
        if (console_ && position % 20 == 0) *console_ << '*' << std::flush;
    }

    void shapes() {
        if (!file_.seek(kShapesHeaderSize + 4)) throw ShxReadError("short header");
        const std::uint16_t count = file_.readU16();
        std::vector<ShapeEntry> table;
        table.reserve(count);
        // Rows hold a code and a length but no offset, so positions come from adding up the
        // lengths. With 3 rows the data starts at 30 + 12 = 42, and a first length of 10 puts the
        // second shape at 52.
        std::int64_t offset = 30 + 4 * static_cast<std::int64_t>(count);
        for (unsigned i = 0; i < count; ++i) {
            ShapeEntry e;
            e.code = file_.readU16();
            e.length = file_.readU16();
            e.offset = offset;
            offset += e.length;
            table.push_back(e);
        }
        // A separate pass, because writing a definition moves the file position away from the
        // table.
        for (unsigned i = 0; i < table.size(); ++i) {
            progress(i);
            // An empty row has no block of its own; writing it would read the next shape's data.
            if (table[i].length != 0) WriteShapeDefinition(table[i], false);
        }
    }

    void bigFont() {
        bigFont_ = true;
        if (!file_.seek(kBigFontHeaderSize)) throw ShxReadError("short header");
        const std::uint16_t count = file_.readU16();
        const std::uint16_t ranges = file_.readU16();
        // The first number is not the index count itself but about five sevenths of it, truncated:
        // 100 gives 71.
        out_ += strf("*BIGFONT %u,%u", static_cast<unsigned>(count * 0.7142857142857143), ranges);
        for (unsigned i = 0; i < ranges; ++i) {
            const unsigned first = file_.readU16();
            const unsigned last = file_.readU16();
            out_ += strf(",%u,%u", first, last);
        }
        out_ += kEol;
        ShapeEntry e;
        for (unsigned i = 0; i < count && ReadBigFontEntry(file_, e); ++i) {
            if (e.length == 0) continue;
            progress(i);
            // WriteShapeDefinition() seeks to the shape's data, so the place in the index has to
            // be restored for the next entry.
            const std::int64_t resume = file_.tell();
            WriteShapeDefinition(e, false);
            file_.seek(resume);
        }
    }

    void uniFont() {
        if (!file_.seek(kUniFontHeaderSize)) throw ShxReadError("short header");
        const std::uint16_t records = file_.readU16();
        file_.readU16();
        const std::uint16_t infoLength = file_.readU16();
        // Without the information record, or with a block too short for a name and its six
        // bytes, the font has no layout to write.
        if (records == 0 || infoLength < 7) throw ShxReadError("bad font information");
        out_ += "*UNIFONT,6,";
        // The block is the name, one terminator and six bytes, so a length of 20 means 13 name
        // characters.
        for (unsigned i = 0; i + 7 < infoLength; ++i) out_ += static_cast<char>(file_.readByte());
        file_.readByte();
        out_ += kEol;
        out_ += joinInfoBytes(file_, 6);
        out_ += kEol;
        // Starts at 1 because the information record is counted among the records.
        for (unsigned i = 1; i < records; ++i) {
            ShapeEntry e;
            e.code = file_.readU16();
            e.length = file_.readU16();
            e.offset = file_.tell();
            WriteShapeDefinition(e, true);
            // Decoding stops at the closing 0, which may come before the stated length, so the
            // next record is located from the length and not from the current position.
            if (!file_.seek(e.offset + e.length)) throw ShxReadError("record past the end");
        }
    }

    void WriteShapeDefinition(const ShapeEntry& e, bool unicode) {
        // An offset that cannot be reached costs this one shape and the walk goes on, whereas a
        // ShxReadError ends the whole run.
        if (!file_.seek(e.offset)) {
            if (console_) *console_ << "Invalid address found,Error!\n";
            return;
        }
        const ShapeHeader h = readShapeHeader(file_, e);
        // Five information bytes mark the extended form, in which a zero reference after command 7
        // has six more bytes. The flag acts from here on, so shapes written before this record are
        // decoded without it.
        if (bigFont_ && e.code == 0 && h.count == 5) extendedBigFont = true;
        out_ += headerLine(e.code, h);
        out_ += kEol;
        if (e.code == 0) {
            out_ += joinInfoBytes(file_, h.count);
            out_ += kEol;
            return;
        }
        int column = 0;
        const bool closed = decodeDefinition(file_, h.count, unicode, extendedBigFont, [&](const std::string& token) {
            const int k = static_cast<int>(token.size());
            // Tokens are not split. At column 76 a token of 5 characters would reach 81, so it
            // opens a new line and the column becomes 5; one that ends exactly at 79 still fits.
            if (column + k > kMaxLineLength) {
                out_ += kEol;
                column = k;
            } else {
                column += k;
            }
            out_ += token;
        });
        if (closed) out_ += kEol;
    }

    ShxFile& file_;
    std::string& out_;
    std::ostream* console_;
    bool bigFont_ = false;
    bool extendedBigFont = false;
};

}  // namespace

DecompileStatus DecompileFont(ShxFile& file, std::string& shp, std::ostream* console) {
    return Decompiler(file, shp, console).run();
}

std::string DecompileShx(const std::string& shxPath, const std::string& shpPath, std::ostream* console) {
    ShxFile file;
    if (!file.load(shxPath)) return LoadFailure(file, shxPath, "Cannot open %s for read!");
    // Put in place only when complete; dropped uncommitted, the previous file stays.
    toolbase::AtomicFileStream out(shpPath);
    std::string why;
    // Tested before decoding, so an unusable target is reported without converting the font first.
    if (out.failed(&why)) return strf("Cannot open %s for write! ", shpPath.c_str()) + why;

    std::string shp;
    const DecompileStatus status = DecompileFont(file, shp, console);
    if (status == DecompileStatus::WrongFormat) return strf("Wrong format of %s!", shxPath.c_str());
    if (status != DecompileStatus::Ok) return strf("Read SHX file error! %s", shxPath.c_str());
    out << shp;
    // The condition is evaluated first, so why already holds the reason from commit() when the
    // message is built.
    return out.commit(&why) ? kSuccess : "Write output error! " + why;
}

std::optional<std::string> DescribeShape(ShxFile& file, const ShapeEntry& entry, bool unicode, bool extended) {
    // An empty result means that the offset could not be reached. Read errors are not caught here
    // and pass to the caller as ShxReadError.
    if (!file.seek(entry.offset)) return std::nullopt;
    const ShapeHeader h = readShapeHeader(file, entry);
    std::string text = headerLine(entry.code, h) + "\n";
    if (entry.code == 0) return text + joinInfoBytes(file, h.count);
    // The return value is not needed: a definition without a closing 0 is shown as far as it goes.
    decodeDefinition(file, h.count, unicode, extended, [&](const std::string& token) { text += token; });
    return text;
}

ShapeListing ShowShapeCode(ShxFile& file, const std::string& path, const std::string& hexCode) {
    const ShxKind kind = ReadShxKind(file);
    if (kind == ShxKind::Unknown) return {false, strf("Wrong format of %s!", path.c_str())};
    const auto code = ParseHexCode(hexCode);
    if (!code) return {false, "Wrong HEX Code"};
    SeekPastHeader(file, kind);
    const auto entry = FindShape(file, kind, *code, LookupUse::Direct);
    if (!entry) return {false, strf("Cannot find code %4x in %s\n", *code, path.c_str())};
    try {
        // A whole-font run learns of the extended form when it meets record 0; for a single shape
        // that record has to be looked up. Without it a big font gives an address error, even
        // though the requested shape was found.
        bool extended = false;
        if (kind == ShxKind::BigFont) {
            const auto info = FindShape(file, kind, 0, LookupUse::Direct);
            if (!info || !file.seek(info->offset)) return {false, "Address ERROR!"};
            extended = readShapeHeader(file, *info).count == 5;
        }
        const auto text = DescribeShape(file, *entry, kind == ShxKind::UniFont, extended);
        if (!text) return {false, "Address ERROR!"};
        return {true, *text};
    } catch (const ShxReadError&) {
        return {false, "Read SHX file error!"};
    }
}

ShapeListing ShowShapeCode(const std::string& shxPath, const std::string& hexCode) {
    ShxFile file;
    if (!file.load(shxPath)) return {false, LoadFailure(file, shxPath, "Cannot open %s for read!")};
    // The file is already loaded, so the path serves only for messages from here on.
    return ShowShapeCode(file, shxPath, hexCode);
}

}  // namespace glyphscope
