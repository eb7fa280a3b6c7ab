/*
 * Turns column and row lists into byte strings and back. Packing writes a count, then the items,
 * with texts as UTF-16 behind a marker and a length. Unpacking goes through a Reader that
 * remembers its first failure: later reads then yield zeros, so the loops need only look at ok().
 * Results are gathered in a local list and handed over once the whole blob has been consumed
 * without error.
 */
#include "DirTablePack.h"

#include <cstdint>
#include <cstring>

#include "toolbase/CodePage.h"
#include "toolbase/Encoding.h"

namespace dirtable {

namespace {

void put16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// Decodes UTF-8 by the lead byte, which gives the length n and the first bits; each following byte
// adds six. E5 AE BD gives 5, 2E and 3D, together U+5BBD.
std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        uint32_t cp;
        int n;
        if (c < 0x80) cp = c, n = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, n = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, n = 3;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, n = 4;
        else cp = 0xFFFD, n = 1;
        if (n > 1) {
            // A sequence cut short by the end of the text, or broken by a wrong following byte,
            // becomes U+FFFD and advances by one byte only, so decoding resumes at the very next
            // byte.
            if (i + n > s.size()) cp = 0xFFFD, n = 1;
            else
                for (int k = 1; k < n; ++k) {
                    if ((s[i + k] & 0xC0) != 0x80) {
                        cp = 0xFFFD, n = 1;
                        break;
                    }
                    cp = cp << 6 | (s[i + k] & 0x3F);
                }
        }
        i += n;
        if (cp >= 0x10000) {
            // Beyond U+FFFF two units are needed. U+1F600 less 0x10000 is 0xF600; its upper bits
            // give D83D, its lower ten DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) out += char(cp);
    else if (cp < 0x800) out += char(0xC0 | cp >> 6), out += char(0x80 | (cp & 0x3F));
    else if (cp < 0x10000)
        out += char(0xE0 | cp >> 12), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
    else
        out += char(0xF0 | cp >> 18), out += char(0x80 | ((cp >> 12) & 0x3F)), out += char(0x80 | ((cp >> 6) & 0x3F)),
            out += char(0x80 | (cp & 0x3F));
}

// Replaces what is not UTF-8 with U+FFFD.
std::string validUtf8(const std::string& s) {
    return toolbase::isValidUtf8(s) ? s : toolbase::utf16ToUtf8(toolbase::utf8ToUtf16(s));
}

// Single-byte texts as the archive of a Windows program wrote them: in the ANSI code page
// ("ANSI_936" is GBK). A byte sequence the code page does not hold becomes U+FFFD; a code
// page iconv does not know leaves the text as UTF-8 where it is.
std::string fromCodePage(const std::string& bytes, const std::string& codePage) {
    // Pure ASCII is returned as it stands, without asking for a charset conversion.
    bool ascii = true;
    for (char c : bytes) ascii = ascii && (unsigned char)c < 0x80;
    if (ascii) return bytes;
    std::optional<std::string> text = toolbase::fromCharset(bytes, toolbase::codePageCharset(codePage));
    return validUtf8(text ? *text : bytes);
}

// Reads the bytes of one blob; the first failure sticks and is reported once.
class Reader {
public:
    Reader(const std::string& b, const std::string& codePage) : m_b(b), m_codePage(codePage) {}
    bool ok() const { return m_why.empty(); }
    const std::string& why() const { return m_why; }
    size_t left() const { return m_b.size() - m_at; }
    // Keeps the first reason with its offset and ignores later ones. It returns false every time,
    // so callers can fail and return in one statement.
    bool fail(const std::string& why) {
        if (m_why.empty()) m_why = why + "(偏移 " + std::to_string(m_at) + ")";
        return false;
    }
    // Copies all n bytes or none. After a failure the target is left alone, which is why the
    // number readers below start from zeros.
    bool bytes(void* out, size_t n) {
        if (!ok()) return false;
        if (n > left()) return fail("数据在预期处之前结束");
        std::memcpy(out, m_b.data() + m_at, n);
        m_at += n;
        return true;
    }
    uint8_t u8() {
        uint8_t v = 0;
        bytes(&v, 1);
        return v;
    }
    uint16_t u16() {
        unsigned char b[2] = {0, 0};
        bytes(b, 2);
        return uint16_t(b[0] | b[1] << 8);
    }
    uint32_t u32() {
        unsigned char b[4] = {0, 0, 0, 0};
        bytes(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    double f64() {
        unsigned char b[8] = {};
        bytes(b, 8);
        // Built from the highest byte down to the lowest, so the result does not depend on the
        // machine's byte order.
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // A count of items each at least `minSize` bytes long: it cannot exceed what remains.
    bool count(uint32_t& n, size_t minSize, const char* what) {
        n = u32();
        if (!ok()) return false;
        // Dividing what is left avoids an overflow in n * minSize. With 26 bytes left and columns
        // of at least 13, a count of 2 passes and 3 fails.
        if (int32_t(n) < 0 || (minSize && n > left() / minSize)) return fail(std::string(what) + "数目不合理");
        return true;
    }
    // The length takes one byte, or after FF two, or after FFFF four. The two-byte value FFFE is a
    // marker instead: UTF-16 units follow and their length is read afresh. So FF FE FF 02
    // announces two units.
    bool string(std::string& out) {
        out.clear();
        bool wide = false;
        uint32_t len = u8();
        if (len == 0xFF) {
            uint32_t marker = u16();
            if (marker == 0xFFFE) {
                wide = true;
                len = u8();
                if (len == 0xFF) len = u16();
            } else {
                len = marker;
            }
            if (len == 0xFFFF) len = u32();
        }
        if (!ok()) return false;
        // Checked before anything is copied; a wide text needs two bytes for each unit, so only
        // half of what is left may be claimed.
        if (len > left() / (wide ? 2 : 1)) return fail("字符串长度超出数据");
        if (!wide) {
            out = fromCodePage(m_b.substr(m_at, len), m_codePage);
            m_at += len;
            return true;
        }
        for (uint32_t i = 0; i < len; ++i) {
            uint32_t u = u16();
            // The length counts units, so the second half of a pair also advances i. A high half
            // followed by anything but a low half uses up both units and gives a single U+FFFD.
            if (u >= 0xD800 && u < 0xDC00 && i + 1 < len) {
                uint32_t lo = u16();
                ++i;
                if (lo >= 0xDC00 && lo < 0xE000) u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                else u = 0xFFFD;
            } else if (u >= 0xD800 && u < 0xE000) {
                u = 0xFFFD;
            }
            appendUtf8(out, u);
        }
        return ok();
    }
    bool atEnd() { return left() == 0 || fail("列表之后有多余的数据"); }

private:
    // Both are references: the blob and the code page name must live as long as the reader.
    const std::string& m_b;
    const std::string& m_codePage;
    size_t m_at = 0;
    std::string m_why;
};

}  // namespace

void packString(std::string& out, const std::string& utf8) {
    std::u16string u = toUtf16(utf8);
    out += "\xFF\xFE\xFF";
    // The length FF is the sign for a longer form, so one byte serves up to 254 units. Two bytes
    // serve up to 65533, because the reader gives FFFE and FFFF meanings of their own; from there
    // on four are written.
    if (u.size() < 255) {
        out += char(u.size());
    } else if (u.size() < 65534) {
        out += '\xFF';
        put16(out, uint16_t(u.size()));
    } else {
        out += "\xFF\xFF\xFF";
        put32(out, uint32_t(u.size()));
    }
    for (char16_t c : u) put16(out, c);
}

std::string packColumns(const Columns& columns) {
    std::string out;
    put32(out, uint32_t(columns.size()));
    for (const DIRHEADER& c : columns) {
        packString(out, c.headerName);
        // The width goes out as the bit pattern of its double, low byte first, and so comes back
        // exactly.
        uint64_t bits;
        std::memcpy(&bits, &c.columnWidth, 8);
        for (int i = 0; i < 8; ++i) out += char((bits >> (8 * i)) & 0xFF);
        put32(out, uint32_t(c.textAlign));
    }
    return out;
}

std::string packRows(const Rows& rows) {
    std::string out;
    put32(out, uint32_t(rows.size()));
    for (const Row& r : rows) {
        put32(out, uint32_t(r.size()));
        for (const std::string& s : r) packString(out, s);
    }
    return out;
}

bool unpackColumns(const std::string& blob, Columns& columns, std::string* why, const std::string& codePage) {
    Reader r(blob, codePage);
    Columns out;
    uint32_t n = 0;
    // A column takes at least a one-byte length, the width and the alignment.
    if (r.count(n, 13, "列")) {
        out.reserve(n);
        // A failed read does not leave the body at once: the rest of that column is filled with
        // zeros, and the loop then stops. The half-read list is dropped below.
        for (uint32_t i = 0; i < n && r.ok(); ++i) {
            DIRHEADER h;
            r.string(h.headerName);
            h.columnWidth = r.f64();
            h.textAlign = int32_t(r.u32());
            out.push_back(std::move(h));
        }
        if (r.ok()) r.atEnd();
    }
    if (!r.ok()) {
        if (why) *why = "列表数据已损坏:" + r.why();
        return false;
    }
    columns = std::move(out);
    return true;
}

bool unpackRows(const std::string& blob, Rows& rows, std::string* why, const std::string& codePage) {
    Reader r(blob, codePage);
    Rows out;
    uint32_t n = 0;
    // A row takes at least its four-byte cell count, and a cell at least its one-byte length. The
    // row is allocated only after its count has passed that test.
    if (r.count(n, 4, "行")) {
        out.reserve(n);
        for (uint32_t i = 0; i < n && r.ok(); ++i) {
            uint32_t m = 0;
            if (!r.count(m, 1, "单元格")) break;
            Row row(m);
            for (uint32_t k = 0; k < m && r.ok(); ++k) r.string(row[k]);
            out.push_back(std::move(row));
        }
        // Bytes after the last row make the blob invalid too, so a wrong count that happens to
        // read well is still noticed.
        if (r.ok()) r.atEnd();
    }
    if (!r.ok()) {
        if (why) *why = "行数据已损坏:" + r.why();
        return false;
    }
    rows = std::move(out);
    return true;
}

}  // namespace dirtable
