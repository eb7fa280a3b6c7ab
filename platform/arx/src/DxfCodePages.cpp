// The code page of an older drawing that names none, judged from all of its text: each code page
// the host weighs reads the text's bytes as its characters, and the one they read most plausibly
// in wins. Plausible is what writing in the code page's languages looks like: Western and
// Central European letters with diacritics among the Latin letters of a word, and only those of
// one language's alphabet in the whole file; Cyrillic and Greek words all of their own letters,
// capitals only before small ones; Chinese, Japanese and Korean characters of the common sets of
// their code pages, kana in Japanese, Hangul words without Chinese characters among them and
// with the syllables Korean uses most. Bytes a code page has no character for count most
// against it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "DxfRecords.h"
#include "toolbase/Encoding.h"

namespace arxdxf {

namespace {

enum class Kind { kSingle, kGbk, kBig5, kShiftJis, kKorean };

struct CodePage {
    const char* name;     // as drawings name it
    const char* charset;  // iconv's
    const char* said;     // to the user
    Kind kind;
    // Lower-case letters beyond ASCII of the languages written in it (UTF-8), one language a
    // string; empty for the code pages of other scripts.
    std::vector<std::u32string> alphabets;
};

// GBK first: where texts read alike, a Chinese drawing is the likelier.
const std::vector<CodePage>& codePages() {
    static const std::vector<CodePage> pages = {
        {"ANSI_936", "CP936", "GBK (ANSI_936)", Kind::kGbk, {}},
        {"ANSI_1252",
         "CP1252",
         "西欧代码页 (ANSI_1252)",
         Kind::kSingle,
         {U"äöüß", U"àâæçéèêëîïôœùûüÿ", U"áéíñóúü", U"áâãàçéêíóôõú", U"àèéìíîòóùú", U"åäæöøé", U"áðéíóúýþæö",
          U"áéëïóöü"}},
        {"ANSI_1250",
         "CP1250",
         "中欧代码页 (ANSI_1250)",
         Kind::kSingle,
         {U"áčďéěíňóřšťúůýž", U"áäčďéíĺľňóôŕšťúýž", U"ąćęłńóśźż", U"áéíóöőúüű", U"čćđšž", U"ăâîşţ"}},
        {"ANSI_1251", "CP1251", "西里尔文代码页 (ANSI_1251)", Kind::kSingle, {}},
        {"ANSI_1253", "CP1253", "希腊文代码页 (ANSI_1253)", Kind::kSingle, {}},
        {"ANSI_932", "CP932", "日文代码页 Shift-JIS (ANSI_932)", Kind::kShiftJis, {}},
        {"ANSI_949", "CP949", "韩文代码页 (ANSI_949)", Kind::kKorean, {}},
        {"ANSI_950", "CP950", "繁体中文代码页 Big5 (ANSI_950)", Kind::kBig5, {}},
    };
    return pages;
}

// The Hangul syllables Korean text is made of most (particles and endings among them).
constexpr std::u32string_view kCommonHangul = U"이다는의에가고하지서로기사한을를은도수시리어아자대나인정일적해주상";

constexpr char32_t kInvalid = 0xFFFFFFFF;

// One character of a code page, from the bytes of a text.
struct Char {
    char32_t cp;
    unsigned char lead, trail;  // its bytes (trail 0 for one byte)
};

// Reads the characters of a code page one by one, each byte sequence converted once.
class Decoder {
public:
    explicit Decoder(const CodePage& page) : m_page(page), m_cd(iconv_open("UTF-32LE", page.charset)) {
        m_single.fill(kInvalid - 1);
    }
    ~Decoder() {
        if (m_cd != (iconv_t)-1) iconv_close(m_cd);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    bool usable() const { return m_cd != (iconv_t)-1; }

    void decode(std::string_view v, std::vector<Char>& out) {
        out.clear();
        for (size_t i = 0; i < v.size();) {
            const auto b = (unsigned char)v[i];
            if (b < 0x80) {
                out.push_back({b, b, 0});
                ++i;
                continue;
            }
            if (isLead(b)) {
                const unsigned char t = i + 1 < v.size() ? (unsigned char)v[i + 1] : 0;
                if (t < 0x40 || t == 0x7F || t == 0xFF) {
                    out.push_back({kInvalid, b, 0});
                    ++i;
                    continue;
                }
                out.push_back({pair(b, t), b, t});
                i += 2;
                continue;
            }
            if (m_single[b] == kInvalid - 1) {
                const char one[1] = {char(b)};
                m_single[b] = convert(one, 1);
            }
            out.push_back({m_single[b], b, 0});
            ++i;
        }
    }

private:
    bool isLead(unsigned char b) const {
        switch (m_page.kind) {
        case Kind::kSingle: return false;
        case Kind::kShiftJis: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        default: return b >= 0x81 && b <= 0xFE;
        }
    }
    char32_t pair(unsigned char lead, unsigned char trail) {
        if (m_pairs.empty()) m_pairs.assign(65536, kInvalid - 1);
        char32_t& known = m_pairs[size_t(lead) << 8 | trail];
        if (known == kInvalid - 1) {
            const char two[2] = {char(lead), char(trail)};
            known = convert(two, 2);
        }
        return known;
    }
    // One character, or kInvalid where the bytes are none (or a character of private use).
    char32_t convert(const char* bytes, size_t n) {
        char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
        char32_t out[2] = {0, 0};
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        size_t left = n, room = sizeof out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &ip, &left, &op, &room) == (size_t)-1 || left != 0 || room != sizeof out - 4) return kInvalid;
        const char32_t c = out[0];
        if (c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF) || (c >= 0x80 && c < 0xA0)) return kInvalid;
        return c;
    }

    const CodePage& m_page;
    iconv_t m_cd;
    std::array<char32_t, 256> m_single{};
    std::vector<char32_t> m_pairs;
};

enum class Script { kNone, kAscii, kLatin, kGreek, kCyrillic, kKana, kHalfKana, kHangul, kHan };

Script scriptOf(char32_t c) {
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return Script::kAscii;
    if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || c == 0x1E9E) return Script::kLatin;
    if ((c >= 0x386 && c <= 0x3CE) && c != 0x387) return Script::kGreek;
    if (c >= 0x400 && c <= 0x4FF) return Script::kCyrillic;
    if (c >= 0x3041 && c <= 0x30FF) return Script::kKana;
    if (c >= 0xFF66 && c <= 0xFF9F) return Script::kHalfKana;
    if (c >= 0xAC00 && c <= 0xD7A3) return Script::kHangul;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF))
        return Script::kHan;
    return Script::kNone;
}

bool isUpper(char32_t c) {
    if (c >= 0xC0 && c <= 0xDE) return c != 0xD7;
    if (c >= 0x100 && c <= 0x137) return c % 2 == 0;
    if (c >= 0x139 && c <= 0x148) return c % 2 == 1;
    if (c >= 0x14A && c <= 0x177) return c % 2 == 0;
    if (c == 0x178) return true;
    if (c >= 0x179 && c <= 0x17E) return c % 2 == 1;
    if (c >= 0x386 && c <= 0x3AB) return true;
    if (c >= 0x400 && c <= 0x42F) return true;
    return false;
}

char32_t lower(char32_t c) {
    if (!isUpper(c)) return c;
    if (c >= 0xC0 && c <= 0xDE) return c + 0x20;
    if (c >= 0x100 && c <= 0x17E) return c + 1;
    if (c == 0x178) return 0xFF;
    return c;
}

// How common a Chinese character is in its code page, by its bytes: the first level of the
// national set (the characters in everyday use) most, the second less, the rest not at all.
int hanScore(const CodePage& page, const Char& ch) {
    switch (page.kind) {
    case Kind::kGbk:
        if (ch.trail >= 0xA1 && ch.lead >= 0xB0 && ch.lead <= 0xD7) return 4;
        if (ch.trail >= 0xA1 && ch.lead >= 0xD8 && ch.lead <= 0xF7) return 2;
        return -2;
    case Kind::kBig5:
        if (ch.lead >= 0xA4 && ch.lead <= 0xC6) return 4;
        if (ch.lead >= 0xC9 && ch.lead <= 0xF9) return 2;
        return -2;
    case Kind::kShiftJis:
        if (ch.lead >= 0x88 && ch.lead <= 0x98) return 4;
        if ((ch.lead >= 0x99 && ch.lead <= 0x9F) || (ch.lead >= 0xE0 && ch.lead <= 0xEA)) return 2;
        return -2;
    case Kind::kKorean: return 0;  // Korean seldom writes Chinese characters
    default: return -2;
    }
}

bool commonSymbol(char32_t c) {
    static const std::u32string_view symbols = U"°±²³µ½¼¾×·®©§¶€–—‘’“”•…¢£¥¹º";
    return symbols.find(c) != std::u32string_view::npos;
}

bool cjkPunctuation(char32_t c) { return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF60); }

// The score of one line's characters in a code page; the distinct small letters beyond ASCII
// it uses are gathered in |letters|.
long lineScore(const CodePage& page, const std::vector<Char>& chars, std::set<char32_t>& letters) {
    long score = 0;
    const size_t n = chars.size();
    auto script = [&](size_t i) { return i < n && chars[i].cp != kInvalid ? scriptOf(chars[i].cp) : Script::kNone; };
    auto asciiLetterAt = [&](size_t i) { return i < n && script(i) == Script::kAscii; };
    for (size_t i = 0; i < n;) {
        if (chars[i].cp == kInvalid) {
            score -= 5;
            ++i;
            continue;
        }
        if (script(i) == Script::kNone) {
            const char32_t c = chars[i].cp;
            if (c >= 0x80) {
                const bool high = (i > 0 && chars[i - 1].cp >= 0x80 && script(i - 1) == Script::kNone) ||
                                  (i + 1 < n && chars[i + 1].cp >= 0x80 && script(i + 1) == Script::kNone);
                if (cjkPunctuation(c)) score += page.kind == Kind::kSingle ? -1 : 1;
                else if (commonSymbol(c)) score += high ? -1 : 1;  // a symbol (°, ±, ², ½) stands alone
                else score -= 1;
            }
            ++i;
            continue;
        }
        // A word: letters of any script one after another.
        size_t end = i;
        int count[9] = {};
        while (end < n && script(end) != Script::kNone) ++count[int(script(end++))];
        const int ascii = count[int(Script::kAscii)], latin = count[int(Script::kLatin)];
        const int greek = count[int(Script::kGreek)], cyrillic = count[int(Script::kCyrillic)];
        const int han = count[int(Script::kHan)];
        const int length = int(end - i);
        for (size_t k = i; k < end; ++k) {
            const char32_t c = chars[k].cp;
            const Script s = script(k);
            const bool cjk = s == Script::kHan || s == Script::kHangul || s == Script::kKana;
            if (cjk && asciiLetterAt(k - 1) && k > 0 && asciiLetterAt(k + 1))
                score -= 4;  // a rare one between Latin letters
            // Capitals after small letters inside a word are no writing.
            if ((s == Script::kLatin || s == Script::kGreek || s == Script::kCyrillic) && k > i && isUpper(c) &&
                !isUpper(chars[k - 1].cp) && script(k - 1) != Script::kAscii)
                score -= 3;
            switch (s) {
            case Script::kAscii: break;
            case Script::kLatin:
                letters.insert(lower(c));
                if (latin + ascii != length) score -= 3;
                else if (ascii == 0) score += latin == 1 ? 0 : -1;
                else score += latin <= ascii + 1 ? 2 : -1;
                break;
            case Script::kGreek:
                if (greek != length) score -= 3;
                else score += c == 0x3C2 && k + 1 < end ? -3 : 2;  // the final sigma ends a word
                break;
            case Script::kCyrillic: score += cyrillic == length ? 2 : -3; break;
            case Script::kKana: score += page.kind == Kind::kShiftJis ? 4 : -2; break;
            case Script::kHalfKana: score -= 1; break;
            case Script::kHangul:
                if (han > 0) score -= 2;
                else score += kCommonHangul.find(c) != std::u32string_view::npos ? 8 : 2;
                break;
            case Script::kHan: score += hanScore(page, chars[k]); break;
            case Script::kNone: break;
            }
        }
        i = end;
    }
    return score;
}

// How well the letters of the whole file fit one alphabet of the code page: those in it for,
// those outside against, twice.
long alphabetFit(const CodePage& page, const std::set<char32_t>& letters) {
    if (page.alphabets.empty() || letters.empty()) return 0;
    long best = -1000000;
    for (const auto& a : page.alphabets) {
        long fit = 0;
        for (char32_t c : letters) fit += a.find(c) != std::u32string::npos ? 1 : -2;
        best = std::max(best, fit);
    }
    return best;
}

}  // namespace

std::string codePageOfText(const std::string& text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; })) return "";
    if (toolbase::isValidUtf8(text)) return "UTF-8";
    // The lines that hold bytes beyond ASCII, each read in every code page.
    std::vector<std::string_view> lines;
    for (size_t pos = 0; pos < text.size();) {
        size_t e = text.find('\n', pos);
        if (e == std::string::npos) e = text.size();
        const std::string_view line(text.data() + pos, e - pos);
        if (std::any_of(line.begin(), line.end(), [](char c) { return (unsigned char)c >= 0x80; }))
            lines.push_back(line);
        pos = e + 1;
    }
    std::string best = "ANSI_936";
    long bestScore = 0;
    bool first = true;
    std::vector<Char> chars;
    for (const CodePage& page : codePages()) {
        Decoder decoder(page);
        if (!decoder.usable()) continue;
        long score = 0;
        std::set<char32_t> letters;
        for (std::string_view line : lines) {
            decoder.decode(line, chars);
            score += lineScore(page, chars, letters);
        }
        score += 3 * alphabetFit(page, letters);
        if (first || score > bestScore) best = page.name, bestScore = score, first = false;
    }
    return best;
}

std::string codePageSaid(const std::string& name) {
    if (name == "UTF-8") return name;
    for (const CodePage& page : codePages())
        if (name == page.name) return page.said;
    return name;
}

}  // namespace arxdxf
