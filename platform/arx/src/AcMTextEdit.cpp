// Paragraph texts edited as the text they show, their format codes kept.
#include "arx/AcMTextEdit.h"

#include <algorithm>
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
            // A stacked fraction: its text shows, the code around it does not.
            const size_t end = s.find(';', i + 2);
            code("\\S");
            for (i += 2; i < std::min(end, s.size());) {
                const size_t n = charLength(s, i);
                plain(s.substr(i, n), s.substr(i, n));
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
