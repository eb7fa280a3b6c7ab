// The groups of a drawing file as the reader sees them, shared by the reader and the upgrade of
// R12 records.
#pragma once

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "arx/AcDbDxfFiler.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "toolbase/Trim.h"

namespace arxdxf {

// A drawing holds millions of groups and the reader keeps them all while it reads: 24 bytes each.
struct Pair {
    int code;
    uint32_t line;  // of the group code, from 1 (the reader refuses files of more lines)
    std::string_view value;
};

// A drawing file that cannot be read; what() says where and why.
struct BadFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline double real(const Pair& p) {
    std::string_view s = toolbase::Trim(p.value);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        throw BadFile{"第 " + std::to_string(p.line + 1) + " 行: 数值无效"};
    return v;
}

// ---- what the reader and the check of a saved file read of a record ----

inline long long integer(const Pair& p) {
    std::string_view s = toolbase::Trim(p.value);
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        double d = real(p);  // some writers put integers as reals
        if (std::fabs(d) > 9.2e18) throw BadFile{"第 " + std::to_string(p.line + 1) + " 行: 整数超出范围"};
        return (long long)d;
    }
    return v;
}

inline std::string text(const Pair& p) { return std::string(p.value); }
inline std::string handleText(const Pair& p) { return arxUpper(std::string(toolbase::Trim(p.value))); }

// A handle as a number; 0 for none or one that is no handle.
inline Adesk::UInt64 handleValue(std::string_view s) {
    s = toolbase::Trim(s);
    if (s.empty() || s.size() > 16) return 0;
    Adesk::UInt64 v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : 0;
}

// One record: the pairs from its 0 group up to the next.
struct Span {
    const Pair* b = nullptr;
    const Pair* e = nullptr;
    std::string type() const { return b ? std::string(toolbase::Trim(b->value)) : ""; }
    std::string_view kind() const { return b ? toolbase::Trim(b->value) : std::string_view(); }
    const Pair* find(int code, const Pair* from = nullptr) const {
        for (const Pair* p = from ? from : b + 1; p < e; ++p)
            if (p->code == code) return p;
        return nullptr;
    }
    bool has(int code) const { return find(code) != nullptr; }
    double real(int code, double dflt) const {
        const Pair* p = find(code);
        return p ? arxdxf::real(*p) : dflt;
    }
    long long integer(int code, long long dflt) const {
        const Pair* p = find(code);
        return p ? arxdxf::integer(*p) : dflt;
    }
    std::string str(int code, const std::string& dflt = "") const {
        const Pair* p = find(code);
        return p ? text(*p) : dflt;
    }
    AcGePoint3d point(int code, const AcGePoint3d& dflt = AcGePoint3d::kOrigin) const {
        const Pair* px = find(code);
        if (!px) return dflt;
        AcGePoint3d r(arxdxf::real(*px), 0, 0);
        // The Y and Z groups follow their X.
        for (const Pair* p = px + 1; p < e && p <= px + 2; ++p) {
            if (p->code == code + 10) r.y = arxdxf::real(*p);
            else if (p->code == code + 20) r.z = arxdxf::real(*p);
        }
        return r;
    }
    // The pairs after a subclass marker (the whole record when it is missing).
    Span after(const char* subclass) const {
        for (const Pair* p = b + 1; p < e; ++p)
            if (p->code == 100 && toolbase::Trim(p->value) == subclass) return {p, e};
        return *this;
    }
    // The groups before the first subclass marker: the type, handle, owner and reactors.
    const Pair* headEnd() const {
        const Pair* p = b + 1;
        while (p < e && p->code != 100) ++p;
        return p;
    }
    // The record's own handle (5, or 105 for a dimension style, whose 5 in R12 names its
    // arrowhead), null when it has none.
    const Pair* ownHandle() const {
        const bool dimStyle = b && toolbase::Trim(b->value) == "DIMSTYLE";
        const Pair* five = nullptr;
        for (const Pair* p = b + 1; p < headEnd(); ++p) {
            if (p->code == 105 || (p->code == 5 && !dimStyle)) return p;
            if (p->code == 5 && !five) five = p;
        }
        // A record named DIMSTYLE outside its table (kept as read where an entity stands)
        // carries its handle in group 5 as every other record does.
        return five;
    }
    // The owner the head names: the 330 outside the brace groups.
    const Pair* owner() const {
        int depth = 0;
        for (const Pair* p = b + 1; p < headEnd(); ++p) {
            if (p->code == 102) depth += toolbase::Trim(p->value).substr(0, 1) == "{" ? 1 : -1;
            else if (p->code == 330 && depth <= 0) return p;
        }
        return nullptr;
    }
    // The extension dictionary of the head's {ACAD_XDICTIONARY group.
    const Pair* extensionDictionary() const {
        for (const Pair* p = b + 1; p + 1 < headEnd(); ++p)
            if (p->code == 102 && toolbase::Trim(p->value) == "{ACAD_XDICTIONARY" && p[1].code == 360) return p + 1;
        return nullptr;
    }
};

// A digest of a group, of its code and of its text as the reader takes it, for comparing a file
// written with what its writer meant to write without keeping a second copy of it: eight bytes
// at a time, each mixed in by a multiplication.
inline uint64_t digest(int code, std::string_view v) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(code)) << 40) ^ v.size();
    size_t i = 0;
    for (; i + 8 <= v.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, v.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    if (i < v.size()) {
        uint64_t w = 0;
        std::memcpy(&w, v.data() + i, v.size() - i);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    }
    h ^= h >> 29;
    return h * 0x9E3779B97F4A7C15ull;
}

// The groups of a drawing file as the reader takes them (DxfGroups.cpp).
struct Groups {
    std::vector<Pair> pairs;  // into the bytes read, or into |text| where they had to change
    std::string text;
    bool binary = false;
    std::string version;   // $ACADVER, upper case; empty when the header has none
    std::string codePage;  // that the text was in, as drawings name it; empty for UTF-8
    // What was read but changed (the replaced, the guessed), and what of it could not be kept.
    std::vector<std::string> warnings, lost;
};
// Throws BadFile for bytes that are no drawing's groups.
void readGroups(const std::string& bytes, Groups& out);
// readGroups in two steps, for a reader that keeps only some of the pairs: the text the pairs are
// read from (|bytes| or |out.text|, all of |out| set but its pairs), then its pairs handed to
// |take| one by one, none kept; their number.
const std::string& prepareGroups(const std::string& bytes, Groups& out);
size_t eachPair(const std::string& text, const std::function<void(const Pair&)>& take);
// "\U+XXXX", which writers put for a character their code page lacks, replaced by the character
// in |text|; false when it holds none.
bool decodeUnicodeEscapes(std::string& text);
// The code page, as drawings name it, that a drawing before the 2007 format that names none
// (or names UNDEFINED) is read in: none for ASCII alone, where nothing is decided; UTF-8 when
// its bytes are that; else the one of the Western (ANSI_1252), Central European (ANSI_1250),
// Cyrillic (ANSI_1251), Greek (ANSI_1253), GBK (ANSI_936), Japanese (ANSI_932), Korean
// (ANSI_949) and Big5 (ANSI_950) code pages its texts, all of them, read most plausibly in; GBK
// where they read alike. codePageSaid names one to the user.
std::string codePageOfText(const std::string& text);
std::string codePageSaid(const std::string& name);

}  // namespace arxdxf

// A module's entity read from a record: the groups its class reads (after the common ones, up to
// the extended data), and the entity its class makes of them; null, with why (empty when the
// class asks to stay a proxy), when its class refuses them.
std::vector<AcDbDxfFiler::Group> arxDxfModuleGroups(const arxdxf::Span& s);
std::unique_ptr<AcDbEntity> arxDxfModuleEntity(AcRxClass* cls, const std::vector<AcDbDxfFiler::Group>& groups,
                                               const AcDbDxfFiler::Resolver& resolve, const std::string& codePage,
                                               std::string& why);

// The records of an R12 file with the subclass markers later versions hold, so that the host
// reads and writes them as those: the common groups of an entity under "AcDbEntity", the rest
// under the markers of its kind (its table record's, its dimension type's, its vertex kind's).
std::vector<arxdxf::Pair> arxDxfUpgradeR12(const std::vector<arxdxf::Pair>& pairs);
