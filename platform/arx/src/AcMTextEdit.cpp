// Paragraph texts edited as the text they show, their format codes kept.
#include "arx/AcMTextEdit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// One piece of the contents: a character as shown (from its escape where it has one) or a code
// that shows nothing.
struct Piece {
    std::string source, shown;
    bool code = false;
};

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t charLength(const std::string& s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && continuation(s[i + n])) ++n;
    return n;
}

// The character of a common fraction stacked as "1/2" or "1#2"; null for the others.
const char* vulgarFraction(const std::string& stack) {
    static const struct {
        const char *stack, *one;
    } known[] = {{"1/2", "½"}, {"1/4", "¼"}, {"3/4", "¾"}, {"1/3", "⅓"}, {"2/3", "⅔"},
                 {"1/5", "⅕"}, {"2/5", "⅖"}, {"3/5", "⅗"}, {"4/5", "⅘"}, {"1/6", "⅙"},
                 {"5/6", "⅚"}, {"1/8", "⅛"}, {"3/8", "⅜"}, {"5/8", "⅝"}, {"7/8", "⅞"}};
    std::string slash = stack;
    std::replace(slash.begin(), slash.end(), '#', '/');
    for (const auto& k : known)
        if (slash == k.stack) return k.one;
    return nullptr;
}

// The stack a common fraction's character at |at| of |typed| stands for ("1/2"), its length in
// |bytes|; null where none stands there.
const char* stackOf(const std::string& typed, size_t at, size_t& bytes) {
    static const char* const stacks[] = {"1/2", "1/4", "3/4", "1/3", "2/3", "1/5", "2/5", "3/5",
                                         "4/5", "1/6", "5/6", "1/8", "3/8", "5/8", "7/8"};
    if ((unsigned char)typed[at] < 0x80) return nullptr;
    for (const char* st : stacks)
        if (const char* one = vulgarFraction(st); typed.compare(at, std::strlen(one), one) == 0) {
            bytes = std::strlen(one);
            return st;
        }
    return nullptr;
}

// Shown between a paragraph's list label ("1.", "2)", "(3)", "a.", "4、") and its sentence, and
// after the tab or blank between them: the editor's lines do not break there.
constexpr const char* kWordJoiner = "\xE2\x81\xA0";

void joinListLabels(std::vector<Piece>& ps) {
    auto shownAt = [&](size_t j) -> std::string { return j < ps.size() && !ps[j].code ? ps[j].shown : std::string(); };
    auto digit = [&](size_t j) { return shownAt(j).size() == 1 && std::isdigit((unsigned char)shownAt(j)[0]); };
    bool start = true;
    for (size_t i = 0; i < ps.size(); ++i) {
        if (ps[i].code) continue;
        const bool atStart = start;
        start = ps[i].shown == "\n";
        if (!atStart || start) continue;
        size_t j = i;
        const bool paren = shownAt(j) == "(";
        if (paren) ++j;
        const size_t first = j;
        while (digit(j)) ++j;
        bool label = false;
        if (j > first && paren) {
            label = shownAt(j) == ")";
        } else if (!paren) {
            if (j == first && shownAt(j).size() == 1 && std::isalpha((unsigned char)shownAt(j)[0])) ++j;
            label = j > first && (shownAt(j) == "." || shownAt(j) == ")" || shownAt(j) == "、");
        }
        const std::string after = shownAt(j + 1);
        if (!label || after.empty() || after == "\n") continue;
        ps.insert(ps.begin() + long(j) + 1, Piece{"", kWordJoiner, false});
        if (after == "\t" || after == " ") ps.insert(ps.begin() + long(j) + 3, Piece{"", kWordJoiner, false});
    }
}

std::vector<Piece> pieces(const std::string& s) {
    std::vector<Piece> out;
    auto plain = [&](std::string source, std::string shown) { out.push_back({std::move(source), std::move(shown), false}); };
    auto code = [&](std::string source) { out.push_back({std::move(source), "", true}); };
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '{' || c == '}') {
            code(std::string(1, c));
            ++i;
            continue;
        }
        if (c == '^' && i + 1 < s.size() && s[i + 1] == 'I') {
            plain("^I", "\t");
            i += 2;
            continue;
        }
        if (c != '\\' || i + 1 >= s.size()) {
            const size_t n = charLength(s, i);
            plain(s.substr(i, n), s.substr(i, n));
            i += n;
            continue;
        }
        const char k = s[i + 1];
        if (k == 'P') {
            plain("\\P", "\n");
            i += 2;
        } else if (k == '~') {
            plain("\\~", "\xC2\xA0");
            i += 2;
        } else if (k == '\\' || k == '{' || k == '}') {
            plain(s.substr(i, 2), std::string(1, k));
            i += 2;
        } else if (k == 'S') {
            // A stacked fraction: a common one as its character (\S1#2; as ½), whole; of the
            // others their text shows, a fraction's stroke as "/", the code around it does not.
            const size_t end = s.find(';', i + 2);
            if (const char* one = end == std::string::npos ? nullptr : vulgarFraction(s.substr(i + 2, end - i - 2))) {
                plain(s.substr(i, end + 1 - i), one);
                i = end + 1;
                continue;
            }
            code("\\S");
            for (i += 2; i < std::min(end, s.size());) {
                const size_t n = charLength(s, i);
                plain(s.substr(i, n), s[i] == '#' ? "/" : s.substr(i, n));
                i += n;
            }
            if (end != std::string::npos) code(";"), i = end + 1;
        } else if (std::strchr("AHfFCcTQWp", k)) {
            // A code with a value up to its ';'.
            const size_t end = s.find(';', i + 2);
            const size_t n = end == std::string::npos ? s.size() - i : end + 1 - i;
            code(s.substr(i, n));
            i += n;
        } else {
            code(s.substr(i, 2));  // \L \l \O \o \K \k \X \N and what else stands alone
            i += 2;
        }
    }
    joinListLabels(out);
    return out;
}

std::string shown(const std::vector<Piece>& ps) {
    std::string out;
    for (const Piece& p : ps) out += p.shown;
    return out;
}

std::string escaped(const std::string& typed) {
    std::string out;
    for (size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == '\\' || c == '{' || c == '}') out += '\\', out += c;
        else if (c == '\n') out += "\\P";
        else if (c == '\r') continue;
        else if (c == '\t') out += "^I";
        else if (size_t n = 0; const char* stack = stackOf(typed, i, n))
            out += std::string("\\S") + stack + ";", i += n - 1;
        else if (typed.compare(i, 3, kWordJoiner) == 0) i += 2;  // the editor's, not the text's
        else if (typed.compare(i, 2, "\xC2\xA0") == 0) out += "\\~", ++i;
        else out += c;
    }
    return out;
}

}  // namespace

std::string arxMTextEditable(const std::string& contents) { return shown(pieces(contents)); }

std::string arxMTextEdited(const std::string& contents, const std::string& edited) {
    const std::vector<Piece> ps = pieces(contents);
    const std::string before = shown(ps);
    if (edited == before) return contents;
    // What stayed: the text before the first and after the last character changed, whole
    // characters both.
    size_t head = 0;
    while (head < before.size() && head < edited.size() && before[head] == edited[head]) ++head;
    while (head > 0 && ((head < before.size() && continuation(before[head])) || (head < edited.size() && continuation(edited[head]))))
        --head;
    size_t tail = 0;
    const size_t most = std::min(before.size(), edited.size()) - head;
    while (tail < most && before[before.size() - 1 - tail] == edited[edited.size() - 1 - tail]) ++tail;
    while (tail > 0 && (continuation(before[before.size() - tail]) || continuation(edited[edited.size() - tail]))) --tail;
    const size_t replacedEnd = before.size() - tail;

    std::string out;
    bool typedIn = false;
    auto typed = [&] {
        if (!typedIn) out += escaped(edited.substr(head, edited.size() - tail - head));
        typedIn = true;
    };
    size_t at = 0;  // in the shown text
    for (const Piece& p : ps) {
        if (p.code) {
            // Codes where the change starts go before what was typed, the others after it.
            if (at > head) typed();
            out += p.source;
            continue;
        }
        if (at + p.shown.size() <= head) {
            out += p.source;
        } else {
            typed();
            if (at >= replacedEnd) out += p.source;
        }
        at += p.shown.size();
    }
    typed();
    return out;
}
