// The control codes of single-line text, as the toolkit's text editor writes them, and tabs.
#include "arx/AcTextMetrics.h"

#include "arx/AcDb.h"

#include <algorithm>
#include <cmath>

namespace arxtext {

// Ranges are byte offsets into the shown text, the end excluded: "%%uAB%%u C" gives "AB C" with
// {0, 2} underlined.
Shown shownText(const std::string& s) {
    Shown out;
    size_t underFrom = std::string::npos, overFrom = std::string::npos;
    auto toggle = [&](size_t& from, std::vector<std::pair<size_t, size_t>>& ranges) {
        if (from == std::string::npos) {
            from = out.text.size();
        } else {
            // Switching on and off with no text between leaves no range.
            if (out.text.size() > from) ranges.push_back({from, out.text.size()});
            from = std::string::npos;
        }
    };
    for (size_t i = 0; i < s.size(); ++i) {
        // "^I" is a tab and "^ " a caret; a caret before anything else stays as it is.
        if (s[i] == '^' && i + 1 < s.size() && (s[i + 1] == 'I' || s[i + 1] == ' ')) {
            out.text += s[i + 1] == 'I' ? '\t' : '^';
            ++i;
            continue;
        }
        if (s[i] != '%' || i + 2 >= s.size() || s[i + 1] != '%') {
            out.text += s[i];
            continue;
        }
        switch (s[i + 2]) {
        case 'c': case 'C': out.text += "\xC3\x98"; break;  // Ø
        case 'd': case 'D': out.text += "\xC2\xB0"; break;  // °
        case 'p': case 'P': out.text += "\xC2\xB1"; break;  // ±
        case '%': out.text += '%'; break;
        case 'u': case 'U': toggle(underFrom, out.underlined); break;
        case 'o': case 'O': toggle(overFrom, out.overlined); break;
        // Only the first percent sign is taken here; the continue skips the jump below, so the
        // loop looks at the second one afresh.
        default: out.text += s[i]; continue;
        }
        i += 2;
    }
    // A line switched on and not off runs to the end.
    if (underFrom != std::string::npos) toggle(underFrom, out.underlined);
    if (overFrom != std::string::npos) toggle(overFrom, out.overlined);
    return out;
}

// Returns the first listed stop beyond the position, so the list must ascend. The tolerance makes
// a text ending on a stop go to the next one.
double nextTabStop(double at, const std::vector<double>& stops) {
    constexpr double kTouch = 1e-9;
    double last = 0;
    for (double stop : stops) {
        if (stop > at + kTouch) return stop;
        last = std::max(last, stop);
    }
    // The default stops after the last given one.
    return last + (std::floor((at - last) / kTabStep + kTouch) + 1) * kTabStep;
}

std::vector<TabPiece> tabPieces(const std::string& line, const AcDbObjectId& style, const std::vector<double>& stops) {
    // Starts with one empty piece at 0, so the result is never empty, which tabbedAdvance() relies
    // on.
    std::vector<TabPiece> out{{}};
    double x = 0;
    // Runs one past the end so that the last piece is closed too.
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != '\t') continue;
        TabPiece& p = out.back();
        p.text = line.substr(p.from, i - p.from);
        x = p.at + arxtext::advance(p.text, style);
        // A trailing tab adds an empty piece at its stop. The push may move the pieces, so p must
        // not be used after it.
        if (i < line.size()) out.push_back({"", i + 1, nextTabStop(x, stops)});
    }
    return out;
}

double tabbedAdvance(const std::string& line, const AcDbObjectId& style, const std::vector<double>& stops) {
    if (line.find('\t') == std::string::npos) return arxtext::advance(line, style);
    const auto pieces = tabPieces(line, style, stops);
    // The width is the last piece's start plus its own advance; earlier pieces and gaps are
    // already in that start.
    return pieces.back().at + arxtext::advance(pieces.back().text, style);
}

}  // namespace arxtext
