// The front of the drawing reader: the bytes of a file as the groups the reader takes, in
// UTF-8. Binary files become the text an ASCII file would hold, a line break or a zero byte
// inside a value becomes a space, an older drawing's code page is converted (the one it names,
// or the one its text reads plausibly in), bytes that are no UTF-8 are replaced, and "\U+XXXX"
// stands for its character. The reader and the check of a saved file share it, so that a save
// is compared with what the next open will read.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arx/AcDbInternal.h"
#include "DxfRecords.h"
#include "toolbase/CodePage.h"
#include "toolbase/Encoding.h"

namespace arxdxf {

namespace {

// The groups of the text; of its header alone (up to the first ENDSEC) when |headerOnly|. Handed
// to |take| one by one instead, where there is one, and none kept.
std::vector<Pair> tokenize(const std::string& text, bool headerOnly = false,
                           const std::function<void(const Pair&)>* take = nullptr) {
    std::vector<Pair> pairs;
    // Sized once from the line count: growing a vector of a million pairs step by step copies it
    // again and again into fresh memory, which cost more than reading the pairs.
    if (!headerOnly && !take) pairs.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) / 2 + 1);
    size_t pos = 0, line = 0;
    // A UTF-8 byte-order mark may open the file.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    auto nextLine = [&](std::string_view& out) {
        if (pos >= text.size()) return false;
        size_t e = text.find('\n', pos);
        if (e == std::string::npos) e = text.size();
        out = std::string_view(text).substr(pos, e - pos);
        if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
        pos = e + 1;
        ++line;
        return true;
    };
    std::string_view c, v;
    while (nextLine(c)) {
        // The code as writers put it, digits after spaces; any other form through the general
        // reading of a number.
        const char* p = c.data();
        const char* const end = p + c.size();
        while (p < end && *p == ' ') ++p;
        const bool negative = p < end && *p == '-';
        const char* const digits = p + (negative ? 1 : 0);
        int code = 0;
        for (p = digits; p < end && p < digits + 5 && unsigned(*p - '0') < 10; ++p) code = code * 10 + (*p - '0');
        if (p == end && p > digits) {
            if (negative) code = -code;
        } else {
            std::string_view cs = toolbase::Trim(c);
            if (cs.empty() && pos >= text.size()) break;  // a trailing empty line
            auto r = std::from_chars(cs.data(), cs.data() + cs.size(), code);
            if (r.ec != std::errc() || r.ptr != cs.data() + cs.size()) code = 9999;
        }
        if (code < -5 || code > 1071) throw BadFile{"第 " + std::to_string(line) + " 行: 组码无效"};
        size_t codeLine = line;
        if (!nextLine(v)) throw BadFile{"第 " + std::to_string(codeLine) + " 行: 组码后缺少值"};
        if (codeLine > UINT32_MAX) throw BadFile{"第 " + std::to_string(codeLine) + " 行: 文件的行数过多"};
        if (take) (*take)(Pair{code, static_cast<uint32_t>(codeLine), v});
        else pairs.push_back({code, static_cast<uint32_t>(codeLine), v});
        if (headerOnly && code == 0 && toolbase::Trim(v) == "ENDSEC") break;
    }
    return pairs;
}

// A carriage return inside a line's value (the one before the line feed ends the line), and a
// zero byte, which ends every name and text the host hands on, become spaces, as the binary
// reader makes them, into |out|; the first line (from 1) that held one, or 0 when none did.
size_t spaceInnerReturns(const std::string& text, std::string& out) {
    size_t first = 0, line = 0;
    const bool zeros = text.find('\0') != std::string::npos;
    if (!zeros) {
        // Most files have none: each carriage return ends its line, or there is none at all.
        size_t k = text.find('\r');
        while (k != std::string::npos && k + 1 < text.size() && text[k + 1] == '\n') k = text.find('\r', k + 2);
        if (k == std::string::npos || k + 1 == text.size()) return 0;
    }
    for (size_t pos = 0; pos < text.size();) {
        size_t e = text.find('\n', pos);
        if (e == std::string::npos) e = text.size();
        ++line;
        const size_t end = e > pos && text[e - 1] == '\r' ? e - 1 : e;
        auto odd = [&](size_t k) { return text[k] == '\0' || (text[k] == '\r' && k < end); };
        size_t at = std::find(text.begin() + pos, text.begin() + end, '\r') - text.begin();
        if (zeros)
            for (at = pos; at < e && !odd(at);) ++at;
        if (at < end || (zeros && at < e)) {
            if (!first) {
                first = line;
                out = text;
            }
            for (size_t k = at; k < e; ++k)
                if (odd(k)) out[k] = ' ';
        }
        pos = e + 1;
    }
    return first;
}

// ---- binary drawing files ----

const char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // and a 0 byte: 22 bytes

bool isBinary(const std::string& data) { return data.size() >= 22 && data.compare(0, 22, kBinarySentinel, 22) == 0; }

enum class BinKind { kString, kDouble, kInt16, kInt32, kInt64, kByte, kChunk, kNone };

BinKind binaryKind(int c) {
    if ((c >= 0 && c <= 9) || (c >= 100 && c <= 102) || c == 105 || (c >= 300 && c <= 309) || (c >= 320 && c <= 369) ||
        (c >= 390 && c <= 399) || (c >= 410 && c <= 419) || (c >= 430 && c <= 439) || (c >= 470 && c <= 481) ||
        c == 999 || (c >= 1000 && c <= 1009 && c != 1004))
        return BinKind::kString;
    if ((c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) || (c >= 460 && c <= 469) ||
        (c >= 1010 && c <= 1059))
        return BinKind::kDouble;
    if ((c >= 60 && c <= 79) || (c >= 170 && c <= 179) || (c >= 270 && c <= 289) || (c >= 370 && c <= 389) ||
        (c >= 400 && c <= 409) || (c >= 1060 && c <= 1070))
        return BinKind::kInt16;
    if ((c >= 90 && c <= 99) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459) || c == 1071) return BinKind::kInt32;
    if (c >= 160 && c <= 169) return BinKind::kInt64;
    if (c >= 290 && c <= 299) return BinKind::kByte;
    if ((c >= 310 && c <= 319) || c == 1004) return BinKind::kChunk;
    return BinKind::kNone;
}

// The groups of a binary file as text, as an ASCII file would hold them (numbers in their
// shortest exact form, binary data in hexadecimal), into |text|; one line per value. Codes take
// one byte in files of R12 (255 then two bytes for the larger ones), two bytes later.
std::string binaryToText(const std::string& data, size_t& returnsAt) {
    size_t pos = 22;
    bool oneByte = data.size() > 23 && data[22] == 0 && data[23] != 0;
    std::string out;
    out.reserve(data.size() * 2);
    size_t group = 0;
    auto fail = [&](const char* why) {
        throw BadFile{"二进制图形第 " + std::to_string(group + 1) + " 组(字节 " + std::to_string(pos) + "): " + why};
    };
    auto need = [&](size_t n) {
        if (pos + n > data.size()) fail("文件到此中断");
    };
    auto little = [&](size_t n) {
        need(n);
        unsigned long long v = 0;
        for (size_t k = 0; k < n; ++k) v |= (unsigned long long)(unsigned char)data[pos + k] << (8 * k);
        pos += n;
        return v;
    };
    char num[64];
    while (pos < data.size()) {
        int code;
        if (oneByte) {
            code = (int)little(1);
            if (code == 255) code = (int)(short)little(2);
        } else {
            code = (int)(short)little(2);
        }
        BinKind kind = binaryKind(code);
        if (kind == BinKind::kNone) fail("组码无效");
        out += std::to_string(code);
        out += '\n';
        switch (kind) {
        case BinKind::kString: {
            size_t end = data.find('\0', pos);
            if (end == std::string::npos) fail("文字没有结束");
            for (size_t k = pos; k < end; ++k) {
                const bool lineBreak = data[k] == '\n' || data[k] == '\r';
                if (lineBreak && !returnsAt) returnsAt = group + 1;
                out += lineBreak ? ' ' : data[k];
            }
            pos = end + 1;
            break;
        }
        case BinKind::kDouble: {
            unsigned long long bits = little(8);
            double d;
            std::memcpy(&d, &bits, 8);
            if (!std::isfinite(d)) fail("数值无效");
            auto r = std::to_chars(num, num + sizeof num, d);
            out.append(num, r.ptr);
            break;
        }
        case BinKind::kInt16: out += std::to_string((short)little(2)); break;
        case BinKind::kInt32: out += std::to_string((int)little(4)); break;
        case BinKind::kInt64: out += std::to_string((long long)little(8)); break;
        case BinKind::kByte: out += std::to_string((int)little(1)); break;
        case BinKind::kChunk: {
            size_t n = little(1);
            need(n);
            static const char* hex = "0123456789ABCDEF";
            for (size_t k = 0; k < n; ++k) {
                unsigned char b = (unsigned char)data[pos + k];
                out += hex[b >> 4];
                out += hex[b & 15];
            }
            pos += n;
            break;
        }
        case BinKind::kNone: break;
        }
        out += '\n';
        ++group;
        if (code == 0 && out.size() >= 4 && out.compare(out.size() - 4, 4, "EOF\n") == 0 &&
            (out.size() == 4 || out[out.size() - 5] == '\n'))
            break;
    }
    return out;
}

// ---- text ----

// Replaces what is not UTF-8 with U+FFFD, line by line; the first such line (from 1) or 0.
size_t makeUtf8(std::string& text) {
    if (toolbase::isValidUtf8(text)) return 0;
    std::string out;
    out.reserve(text.size() + 16);
    size_t first = 0, line = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t e = text.find('\n', pos);
        e = e == std::string::npos ? text.size() : e + 1;
        std::string_view l(text.data() + pos, e - pos);
        ++line;
        if (toolbase::isValidUtf8(l)) {
            out += l;
        } else {
            if (!first) first = line;
            out += toolbase::utf16ToUtf8(toolbase::utf8ToUtf16(l));
        }
        pos = e;
    }
    text.swap(out);
    return first;
}

}  // namespace

// "\U+XXXX", which writers put for a character their code page lacks, as the character: the
// host keeps text as UTF-8, so written back the character is read again by every program.
bool decodeUnicodeEscapes(std::string& text) {
    if (text.find("\\U+") == std::string::npos && text.find("\\u+") == std::string::npos) return false;
    std::string out;
    out.reserve(text.size());
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        c = char(c | 0x20);
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && i + 7 <= text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') &&
            text[i + 2] == '+') {
            int cp = 0;
            bool ok = true;
            for (int k = 0; k < 4 && ok; ++k) {
                int h = hex(text[i + 3 + k]);
                ok = h >= 0;
                cp = cp * 16 + h;
            }
            if (ok && cp >= 0x20 && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                out += toolbase::utf16ToUtf8(std::u16string(1, char16_t(cp)));
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    text.swap(out);
    return true;
}

void readGroups(const std::string& bytes, Groups& out) {
    out.pairs = tokenize(prepareGroups(bytes, out));
    if (out.pairs.empty()) throw BadFile{"文件为空"};
}

size_t eachPair(const std::string& text, const std::function<void(const Pair&)>& take) {
    size_t n = 0;
    const std::function<void(const Pair&)> counted = [&](const Pair& p) {
        ++n;
        take(p);
    };
    tokenize(text, false, &counted);
    if (n == 0) throw BadFile{"文件为空"};
    return n;
}

const std::string& prepareGroups(const std::string& bytes, Groups& out) {
    out.binary = isBinary(bytes);
    // A line break inside a value cannot be written back (every writer ends the value there),
    // nor a zero byte: each becomes a space, and the user is told.
    size_t returnsAt = 0;
    if (out.binary) out.text = binaryToText(bytes, returnsAt);
    else returnsAt = spaceInnerReturns(bytes, out.text);
    const std::string& text = out.binary || returnsAt ? out.text : bytes;
    if (returnsAt) {
        out.warnings.push_back(
            (out.binary ? "二进制图形第 " + std::to_string(returnsAt) + " 组"
                        : "第 " + std::to_string(returnsAt) + " 行") +
            (out.binary ? "起有文字中含换行或回车,已换为空格。" : "起有文字中含回车或零字节,已换为空格。"));
        out.lost.push_back(out.warnings.back());
    }
    // Drawings before the 2007 format hold their text in the code page the header names
    // (ANSI_936 for Chinese drawings, which is GBK); later ones are UTF-8 whatever it names.
    std::string named;
    const std::vector<Pair> header = tokenize(text, true);
    if (header.empty()) throw BadFile{"文件为空"};
    for (size_t i = 0; i + 1 < header.size(); ++i) {
        if (header[i].code != 9) continue;
        std::string_view var = toolbase::Trim(header[i].value);
        if (var == "$ACADVER") out.version = arxUpper(std::string(toolbase::Trim(header[i + 1].value)));
        else if (var == "$DWGCODEPAGE") named = arxUpper(std::string(toolbase::Trim(header[i + 1].value)));
    }
    const bool legacy = out.version.empty() || out.version < "AC1021";
    // UNDEFINED names no code page: the text's own decides, as where the header names none.
    if (named == "UNDEFINED" && legacy) named.clear();
    std::string charset = legacy ? toolbase::codePageCharset(named) : std::string();
    if (named.empty() && legacy) {
        // Said, as it may be wrong.
        const std::string guessed = codePageOfText(text);
        if (!guessed.empty())
            out.warnings.push_back("图形未注明代码页, 按其全部文字判断以 " + codePageSaid(guessed) + " 读取。");
        if (!guessed.empty() && guessed != "UTF-8") {
            named = guessed;
            charset = toolbase::codePageCharset(named);
        }
    }
    out.codePage = named;

    // Text is UTF-8 from here on: converted from an older drawing's code page, and what is still
    // not UTF-8 replaced, so that nothing downstream (the renderer above all) meets bytes it
    // cannot show.
    std::string recoded;
    bool wasRecoded = false;
    if (!charset.empty()) {
        size_t replaced = 0;
        std::optional<std::string> from = toolbase::fromCharset(text, charset, &replaced);
        wasRecoded = from.has_value();
        if (wasRecoded) {
            recoded = std::move(*from);
        } else {
            out.warnings.push_back("不认识图形的代码页 " + named + ",文字按 UTF-8 读取。");
        }
        if (replaced) {
            out.warnings.push_back("图形的文字中有 " + std::to_string(replaced) + " 处不是代码页 " + named +
                                   " 的字符,已替换为“�”。");
            out.lost.push_back(out.warnings.back());
        }
    }
    if (!wasRecoded && !toolbase::isValidUtf8(text)) recoded = text;
    if (!recoded.empty()) {
        if (size_t line = makeUtf8(recoded)) {
            out.warnings.push_back("第 " + std::to_string(line) + " 行起有文字不是 UTF-8 编码,无效的字节已替换为“�”。");
            out.lost.push_back(out.warnings.back());
        }
    }
    if (recoded.empty() && (text.find("\\U+") != std::string::npos || text.find("\\u+") != std::string::npos))
        recoded = text;
    const bool own = !recoded.empty() || out.binary || returnsAt;
    if (!recoded.empty()) {
        decodeUnicodeEscapes(recoded);
        out.text.swap(recoded);
        std::string().swap(recoded);
    }
    return own ? out.text : bytes;
}

}  // namespace arxdxf
