// The control codes of single-line text, as the toolkit's text editor writes them.
#include "arx/AcTextMetrics.h"

namespace arxtext {

Shown shownText(const std::string& s) {
    Shown out;
    size_t underFrom = std::string::npos, overFrom = std::string::npos;
    auto toggle = [&](size_t& from, std::vector<std::pair<size_t, size_t>>& ranges) {
        if (from == std::string::npos) {
            from = out.text.size();
        } else {
            if (out.text.size() > from) ranges.push_back({from, out.text.size()});
            from = std::string::npos;
        }
    };
    for (size_t i = 0; i < s.size(); ++i) {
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
        default: out.text += s[i]; continue;
        }
        i += 2;
    }
    // A line switched on and not off runs to the end.
    if (underFrom != std::string::npos) toggle(underFrom, out.underlined);
    if (overFrom != std::string::npos) toggle(overFrom, out.overlined);
    return out;
}

}  // namespace arxtext
