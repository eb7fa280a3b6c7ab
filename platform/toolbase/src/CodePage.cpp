/*
 * Turns names such as ANSI_936 into iconv charset names such as CP936, and decodes bytes of a
 * given charset to UTF-8, putting U+FFFD where the input cannot be decoded.
 */
#include "toolbase/CodePage.h"

#include <cerrno>

#include <iconv.h>

namespace toolbase {

std::string codePageCharset(std::string_view name) {
    if (name.substr(0, 5) != "ANSI_" || name.size() == 5) return {};
    return "CP" + std::string(name.substr(5));
}

std::optional<std::string> fromCharset(std::string_view bytes, const std::string& charset, size_t* replaced) {
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == (iconv_t)-1) return std::nullopt;
    std::string in(bytes), out;
    out.reserve(in.size() * 3 / 2 + 16);
    char* p = in.data();
    size_t left = in.size();
    char buf[65536];
    while (left > 0) {
        char* o = buf;
        size_t room = sizeof buf;
        // iconv moves p and left itself, so a full buf (E2BIG) just means another round from where
        // it stopped.
        size_t r = iconv(cd, &p, &left, &o, &room);
        out.append(buf, o - buf);
        if (r == (size_t)-1 && errno != E2BIG) {  // EILSEQ, or EINVAL for a sequence cut at the end
            out += "\xEF\xBF\xBD";
            // Added to and not reset here, so the caller sets the starting count.
            if (replaced) ++*replaced;
            ++p;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace toolbase
