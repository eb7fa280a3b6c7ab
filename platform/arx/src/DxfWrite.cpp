// Writing drawing files. An object as read from a file is written back as its record; one changed
// since (or a copy of one) is written from what the host knows of it, the groups the host does
// not know coming from its record in their places; one made in the host is written from the
// object. References follow their objects: a handle group writes the handle of the object it
// points to, a group naming a record by name writes that record's name as it is.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <iconv.h>
#include <sys/mman.h>
#include <unistd.h>

#include "arx/AcDbDxf.h"
#include "arx/AcDbDxfFiler.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcDbProxy.h"
#include "toolbase/CodePage.h"
#include "toolbase/Encoding.h"
#include "toolbase/Trim.h"
#include "toolbase/AtomicFile.h"
#include "toolbase/SystemError.h"
#include "DxfPageSetups.h"
#include "DxfRecords.h"

void arxWriteDimVars(const ArxDimVars& v, const std::function<void(int, double)>& real,
                     const std::function<void(int, int)>& integer, const std::function<void(int, const std::string&)>& text);

void arxWriteDimArrows(const ArxDimVars& v, AcDbDatabase* db, const std::function<void(int, const AcDbObjectId&)>& ref);
void arxWriteHatchPattern(const AcDbHatch& h, const std::function<void(int, long long)>& integer,
                          const std::function<void(int, double)>& real);
void arxWriteHatchGradient(const AcDbHatch& h, const std::function<void(int, long long)>& integer,
                           const std::function<void(int, double)>& real,
                           const std::function<void(int, const std::string&)>& text);

namespace {

constexpr double kDeg = 180.0 / acge::kPi;

using Groups = std::vector<std::pair<int, std::string>>;

// The groups of a record's subclass the host writes from its object when the object changed: of
// those it knows, the file's values give way to the object's; the others stay as the file had
// them. Kinds and subclasses not listed take the codes the host writes.
struct Owned {
    const char* type;  // "*" for every kind
    const char* subclass;
    int nth;
    bool all;  // the host writes the whole subclass
    std::vector<int> codes;
};

const std::vector<Owned> kOwned = {
    {"*", "AcDbEntity", 0, false, {8, 6, 62, 420, 430, 370, 48, 60, 67}},
    {"LINE", "AcDbLine", 0, false, {10, 20, 30, 11, 21, 31}},
    {"CIRCLE", "AcDbCircle", 0, false, {10, 20, 30, 40}},
    {"ARC", "AcDbCircle", 0, false, {10, 20, 30, 40}},
    {"ARC", "AcDbArc", 0, false, {50, 51}},
    {"LWPOLYLINE", "AcDbPolyline", 0, false, {90, 70, 38, 43, 10, 20, 40, 41, 42, 91}},
    {"TEXT", "AcDbText", 0, false, {10, 20, 30, 40, 1, 50, 41, 51, 7, 71, 72, 11, 21, 31}},
    {"TEXT", "AcDbText", 1, false, {73}},
    {"ATTDEF", "AcDbText", 0, false, {10, 20, 30, 40, 1, 50, 41, 51, 7, 71, 72, 11, 21, 31}},
    {"ATTDEF", "AcDbAttributeDefinition", 0, false, {3, 2, 70, 74}},
    {"ATTRIB", "AcDbText", 0, false, {10, 20, 30, 40, 1, 50, 41, 51, 7, 71, 72, 11, 21, 31}},
    {"ATTRIB", "AcDbAttribute", 0, false, {2, 70, 74}},
    {"MTEXT", "AcDbMText", 0, false, {10, 20, 30, 40, 41, 71, 72, 3, 1, 7, 11, 21, 31, 50, 73, 44}},
    {"INSERT", "AcDbBlockReference", 0, false, {66, 2, 10, 20, 30, 41, 42, 43, 50}},
    {"POINT", "AcDbPoint", 0, false, {10, 20, 30}},
    {"HATCH", "AcDbHatch", 0, true, {}},
    {"RAY", "AcDbRay", 0, false, {10, 20, 30, 11, 21, 31}},
    {"ELLIPSE", "AcDbEllipse", 0, false, {10, 20, 30, 11, 21, 31, 210, 220, 230, 40, 41, 42}},
    {"SPLINE", "AcDbSpline", 0, true, {}},
    {"MLINE", "AcDbMline", 0, true, {}},
    {"LEADER", "AcDbLeader", 0, false, {3, 71, 72, 73, 74, 75, 76, 10, 20, 30, 340}},
    {"SHAPE", "AcDbShape", 0, false, {10, 20, 30, 40, 2, 50, 41, 51}},
    {"POLYLINE", "AcDb2dPolyline", 0, false, {66, 10, 20, 30, 70}},
    {"POLYLINE", "AcDb3dPolyline", 0, false, {66, 10, 20, 30, 70}},
    {"DIMENSION", "AcDbDimension", 0, false, {2, 10, 20, 30, 11, 21, 31, 70, 1, 53, 51, 3, 42}},
    {"ARC_DIMENSION", "AcDbDimension", 0, false, {2, 10, 20, 30, 11, 21, 31, 70, 1, 53, 51, 3, 42}},
    {"VIEWPORT", "AcDbViewport", 0, false, {10, 20, 30, 40, 41, 12, 22, 45, 51, 16, 26, 36, 17, 27, 37, 68, 69, 90, 331, 341}},
    {"LAYER", "AcDbLayerTableRecord", 0, false, {2, 70, 62, 420, 430, 6, 290, 370}},
    {"LTYPE", "AcDbLinetypeTableRecord", 0, false, {2, 70, 3, 72, 73, 40, 49, 74}},
    // Flags the host does not keep (a style's vertical and mirrored text, a block's insertion
    // units) stay the file's.
    {"STYLE", "AcDbTextStyleTableRecord", 0, false, {2, 40, 41, 50, 42, 3, 4}},
    {"VIEW", "AcDbViewTableRecord", 0, false, {2, 40, 10, 20, 41, 11, 21, 31, 12, 22, 32, 50}},
    {"APPID", "AcDbRegAppTableRecord", 0, false, {2}},
    {"VPORT", "AcDbViewportTableRecord", 0, false, {2}},
    {"UCS", "AcDbUCSTableRecord", 0, false, {2}},
    {"BLOCK_RECORD", "AcDbBlockTableRecord", 0, false, {2, 340}},
    {"DICTIONARY", "AcDbDictionary", 0, false, {281, 3, 350, 360}},
    {"ACDBDICTIONARYWDFLT", "AcDbDictionary", 0, false, {281, 3, 350, 360}},
    {"XRECORD", "AcDbXrecord", 0, true, {}},
    {"GROUP", "AcDbGroup", 0, false, {300, 70, 71, 340}},
    {"PLOTSETTINGS", "AcDbPlotSettings", 0, false, {1, 2, 4, 7, 40, 41, 42, 43, 44, 45, 48, 49, 140, 141, 70, 72, 73, 74, 75}},
    {"LAYOUT", "AcDbPlotSettings", 0, false, {1, 2, 4, 7, 40, 41, 42, 43, 44, 45, 48, 49, 140, 141, 70, 72, 73, 74, 75}},
    {"LAYOUT", "AcDbLayout", 0, false, {1, 71, 330}},
};

const Owned* ownedOf(std::string_view type, std::string_view subclass, int nth) {
    // A dimension style: its name and the variables the host keeps, not its flags.
    if (type == "DIMSTYLE" && subclass == "AcDbDimStyleTableRecord") {
        static const Owned style = [] {
            Owned o{"DIMSTYLE", "AcDbDimStyleTableRecord", 0, false, {2, 340}};
            arxWriteDimVars(
                ArxDimVars{}, [&](int code, double) { o.codes.push_back(code); },
                [&](int code, int) { o.codes.push_back(code); }, [&](int code, const std::string&) { o.codes.push_back(code); });
            return o;
        }();
        return &style;
    }
    for (const Owned& o : kOwned)
        if ((std::string_view(o.type) == "*" || o.type == type) && o.subclass == subclass && o.nth == nth) return &o;
    return nullptr;
}

// A record's groups split at its subclass markers (and embedded objects): the head before the
// first, then each subclass with its marker first, the extended data last.
struct Split {
    struct Section {
        std::string marker;  // empty for the head
        int nth = 0;
        Groups groups;  // the marker itself not included
    };
    std::vector<Section> sections;
    Groups xdata;
};

Split split(const Groups& g) {
    Split s;
    s.sections.push_back({});
    std::map<std::string, int> seen;
    for (const auto& [code, text] : g) {
        // The extended data starts at its first application; everything after stays with it.
        if (code == 1001 || !s.xdata.empty()) {
            s.xdata.emplace_back(code, text);
        } else if (code == 100 || code == 101) {
            std::string m = (code == 101 ? "\x01" : "") + text;
            s.sections.push_back({m, seen[m]++, {}});
        } else {
            s.sections.back().groups.emplace_back(code, text);
        }
    }
    return s;
}

bool hasCode(const Groups& g, int code) {
    return std::any_of(g.begin(), g.end(), [&](const auto& x) { return x.first == code; });
}

// The X of a point, whose Y and Z follow it at 10 and 20 codes above.
bool pointCode(int c) { return (c >= 10 && c <= 18) || (c >= 110 && c <= 112) || c == 210 || (c >= 1010 && c <= 1013); }

// The subclass of the file with the object's subclass over it.
Groups mergeSection(const Groups& file, const Groups& host, const Owned* owned) {
    auto known = [&](int code) {
        if (owned && owned->all) return true;
        if (owned) return std::find(owned->codes.begin(), owned->codes.end(), code) != owned->codes.end();
        return hasCode(host, code);
    };
    if (owned && owned->all) return host;
    // What the host writes of a code it does not know gives way to the file's value.
    Groups mine;
    for (const auto& g : host)
        if (known(g.first) || !hasCode(file, g.first)) mine.push_back(g);
    // The host's groups take the places of the file's groups of their codes, in the host's order;
    // the file's other groups stay between them where they were.
    Groups out;
    std::vector<bool> used(mine.size(), false);
    size_t next = 0;  // the host's groups before it are written
    for (const auto& g : file) {
        if (!known(g.first)) {
            out.push_back(g);
            continue;
        }
        size_t at = next;
        while (at < mine.size() && (used[at] || mine[at].first != g.first)) ++at;
        if (at == mine.size()) continue;  // the host has no more of that code: it goes
        // A point's Y and Z go with its X: the reader takes them from the two groups after it,
        // so a group of the file that stood between them moves after the point.
        if (pointCode(g.first))
            for (int k = 1; k <= 2 && at + 1 < mine.size() && !used[at + 1] && mine[at + 1].first == g.first + 10 * k; ++k)
                ++at;
        for (size_t k = next; k <= at; ++k)
            if (!used[k]) {
                out.push_back(mine[k]);
                used[k] = true;
            }
        next = at + 1;
    }
    for (size_t k = 0; k < mine.size(); ++k)
        if (!used[k]) out.push_back(mine[k]);
    return out;
}

// The text of a drawing of a format before 2007, in its code page: a character the code page has
// in its bytes, any other as \U+XXXX, which readers take for the character. One beyond those
// four digits has no such form: it is noted, and the drawing written in the 2007 format instead.
class CodePageText {
public:
    explicit CodePageText(const std::string& charset) {
        if (!charset.empty()) m_cd = iconv_open(charset.c_str(), "UTF-8");
    }
    ~CodePageText() {
        if (active()) iconv_close(m_cd);
    }
    CodePageText(const CodePageText&) = delete;
    CodePageText& operator=(const CodePageText&) = delete;
    bool active() const { return m_cd != (iconv_t)-1; }
    // A character was met that the format cannot hold.
    bool unwritable() const { return m_unwritable; }
    void append(std::string_view v, std::string& out) {
        for (size_t i = 0; i < v.size();) {
            const auto lead = (unsigned char)v[i];
            if (lead < 0x80) {
                out += v[i++];
                continue;
            }
            const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            char in[4], bytes[16];
            std::memcpy(in, v.data() + i, std::min(n, v.size() - i));
            char* ip = in;
            char* op = bytes;
            size_t inLeft = std::min(n, v.size() - i), outLeft = sizeof bytes;
            if (iconv(m_cd, &ip, &inLeft, &op, &outLeft) != (size_t)-1 && inLeft == 0) {
                out.append(bytes, size_t(op - bytes));
            } else {
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
                const std::u16string unit = toolbase::utf8ToUtf16(v.substr(i, n));
                char code[16];
                if (unit.size() != 1) m_unwritable = true;
                std::snprintf(code, sizeof code, "\\U+%04X", unit.size() == 1 ? unsigned(unit[0]) : 0xFFFDu);
                out += code;
            }
            i += n;
        }
    }

private:
    iconv_t m_cd = (iconv_t)-1;
    bool m_unwritable = false;
};

class Writer {
public:
    Writer(AcDbDatabase* db, std::string version) : m_db(db), m_next(db->handseed()), m_version(std::move(version)) {
        // A format before 2007 holds its text in the drawing's code page: the one it was read
        // in, or GBK where its name is none iconv knows.
        if (m_version < "AC1021") {
            m_legacyCodePage = toolbase::codePageCharset(db->dwgCodePage()).empty() ? "ANSI_936" : db->dwgCodePage();
            m_codePageText = std::make_unique<CodePageText>(toolbase::codePageCharset(m_legacyCodePage));
        }
    }
    // The drawing's text does not all go into the format before 2007 it was to be written in.
    bool needsUnicode() const { return m_codePageText && (!m_codePageText->active() || m_codePageText->unwritable()); }
    std::string m_legacyCodePage;  // of a format before 2007: the code page its text is written in
    std::unique_ptr<CodePageText> m_codePageText;

    std::string out;
    ArxDxfWriteNotes* m_notes = nullptr;  // where what each group means is noted, if anywhere
    AcDbDatabase* m_db;
    Adesk::UInt64 m_next;  // handles for what the file needs and the database does not hold
    std::string m_version;        // $ACADVER written
    Groups* m_capture = nullptr;  // where groups go while an object's record is made

    Adesk::UInt64 extraHandle() { return m_next++; }
    // The multiline style the host's multilines name: the drawing's, or one written anew.
    Adesk::UInt64 m_mlineDict = 0, m_mlineStyle = 0;
    AcDbObjectId m_drawingMlineStyle;
    bool m_mlineWritten = false;
    // The modules' classes written, by class name, with their counts.
    struct CustomClass {
        std::string name, app;
        long count = 0;
    };
    std::map<std::string, CustomClass> m_customClasses;  // by the name in the file

    // What an entity outside the database (the pieces of a dimension's block) is written as.
    Adesk::UInt64 m_transientHandle = 0, m_transientOwner = 0;

    // A dimension made or changed in the host shows its pieces through a block of its own:
    // the block it had when that block is its alone, else a new one "*D1", "*D2" ...
    struct DimBlock {
        const AcDbDimension* dim;
        std::string name;
        Adesk::UInt64 record;
        const AcDbBlockTableRecord* existing = nullptr;
    };
    std::vector<DimBlock> m_dimBlocks;
    std::string m_defpoints;  // the drawing's layer Defpoints as it spells it, or empty
    std::map<Adesk::UInt64, const AcDbDimension*> m_regenerated;  // existing block → its dimension
    std::string dimBlockName(const AcDbDimension* d) const {
        for (const auto& b : m_dimBlocks)
            if (b.dim == d) return b.name;
        if (const AcDbObject* b = d->dimBlockId().isNull() ? nullptr : m_db->peek(d->dimBlockId().handle()))
            return AcDbSymbolTableRecord::cast(b)->name();
        return "";
    }

    // ---- groups ----

    // Every group the file holds passes here: what it is meant to read as is noted for the check
    // of the file, then it is written.
    void emit(int code, std::string_view v) {
        // A value is one line: line breaks inside it would end it early, and a zero byte ends
        // every text the reader hands on; each becomes a space, as the reader would make it.
        // Text is UTF-8, as the reader takes it (a module may have put in bytes that are not).
        std::string fixed;
        bool control = false, high = false;
        for (char c : v) {
            control |= c == '\n' || c == '\r' || c == '\0';
            high |= (unsigned char)c >= 0x80;
        }
        if (high && !toolbase::isValidUtf8(v)) v = fixed = toolbase::utf16ToUtf8(toolbase::utf8ToUtf16(v));
        if (control) {
            if (fixed.empty()) fixed = v;
            for (char& c : fixed)
                if (c == '\n' || c == '\r' || c == '\0') c = ' ';
            v = fixed;
        }
        if (m_notes) {
            m_notes->codes.push_back(int16_t(code));
            // "\U+XXXX" reads as its character.
            std::string decoded;
            if (v.find('\\') != std::string_view::npos) decoded = v;
            const bool escapes = !decoded.empty() && arxdxf::decodeUnicodeEscapes(decoded);
            m_notes->digests.push_back(arxdxf::digest(code, escapes ? std::string_view(decoded) : v));
        }
        if (seam()) {
            std::string planted(v);
            seam()(code, planted);
            writeGroup(code, planted);
            return;
        }
        writeGroup(code, v);
    }

    // Room for |n| more bytes of text. Grown by the string itself, the text of a large drawing
    // was held twice at each doubling, the last one when most of the notes were there too: it is
    // copied here a part at a time, each part of the old text let go of once copied.
    void makeRoom(size_t n) {
        if (out.capacity() - out.size() >= n) return;
        std::string grown;
        grown.reserve(std::max(out.capacity() * 2, out.size() + n));
        moveText(out, grown);
        out.swap(grown);
    }
    // |from| appended to |to| (reserved), |from| let go of as it is copied and then freed.
    static void moveText(std::string& from, std::string& to) {
        constexpr size_t kPart = size_t(4) << 20;
        static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
        for (size_t at = 0; at < from.size(); at += kPart) {
            const size_t len = std::min(kPart, from.size() - at);
            to.append(from, at, len);
            const uintptr_t b = (uintptr_t(from.data() + at) + page - 1) & ~(page - 1),
                            e = uintptr_t(from.data() + at + len) & ~(page - 1);
            if (len == kPart && e > b) ::madvise(reinterpret_cast<void*>(b), e - b, MADV_DONTNEED);
        }
        std::string().swap(from);
    }

    // The code right-aligned in three places, as CAD writes it, then the value, each a line.
    void writeGroup(int code, std::string_view v) {
        // A character of a code page's text takes at most four times its bytes ("\U+XXXX").
        makeRoom(4 * v.size() + 16);
        static const auto codes = [] {
            std::vector<std::string> t(1077);
            for (int c = -5; c <= 1071; ++c) {
                std::string n = std::to_string(c);
                t[size_t(c + 5)] = std::string(n.size() < 3 ? 3 - n.size() : 0, ' ') + n + "\n";
            }
            return t;
        }();
        if (code >= -5 && code <= 1071) out += codes[size_t(code + 5)];
        else out += std::to_string(code) + "\n";
        if (m_codePageText && m_codePageText->active() &&
            std::any_of(v.begin(), v.end(), [](char c) { return (unsigned char)c >= 0x80; }))
            m_codePageText->append(v, out);
        else out += v;
        out += '\n';
    }

    static std::function<void(int&, std::string&)>& seam() {
        static std::function<void(int&, std::string&)> s;
        return s;
    }
    void emitAll(const Groups& g) {
        for (const auto& [c, t] : g) emit(c, t);
    }
    std::string m_type, m_handle;  // of the record being written, for what is said of it
    void str(int code, const std::string& v) {
        if (code == 0) m_type = v, m_handle.clear();
        else if ((code == 5 || code == 105) && m_handle.empty()) m_handle = v;
        if (m_capture) m_capture->emplace_back(code, v);
        else emit(code, v);
    }
    void num(int code, double v) {
        // A number beyond what a number is no reader takes: the file would not open again.
        if (!std::isfinite(v) && m_notes)
            m_notes->unwritable.push_back(m_type + " " + m_handle + " 的组 " + std::to_string(code) +
                                          " 的数值无法写出");
        char b[32];
        auto r = std::to_chars(b, b + sizeof b, v);
        std::string s(b, r.ptr);
        if (s.find_first_of(".e") == std::string::npos) s += ".0";
        str(code, s);
    }
    void integer(int code, long long v) { str(code, std::to_string(v)); }
    void handle(int code, Adesk::UInt64 h) { str(code, AcDbHandle(h).text()); }
    void handle(int code, const AcDbObjectId& id) { handle(code, id.isNull() ? 0 : id.handle()); }
    void point(int code, const AcGePoint3d& p) {
        num(code, p.x);
        num(code + 10, p.y);
        num(code + 20, p.z);
    }
    void point2(int code, const AcGePoint2d& p) {
        num(code, p.x);
        num(code + 10, p.y);
    }

    std::string nameOf(const AcDbObjectId& id) {
        auto* r = id.isNull() ? nullptr : AcDbSymbolTableRecord::cast(m_db->peek(id.handle()));
        return r ? r->name() : "";
    }

    bool live(const AcDbObjectId& id) {
        const AcDbObject* o = id.isNull() || id.database() != m_db ? nullptr : m_db->peek(id.handle());
        return o && !o->isErased();
    }

    // ---- kept records ----

    // The value a group of a kept record is written with: a reference gives its object's
    // handle (0 when the object is gone) or its record's name as it is now.
    std::string valueOf(const ArxDxfRecord& r, size_t i) {
        char buf[24];
        return std::string(valueView(r, i, r.referenceAt(i), buf));
    }
    // The same as a view, into |buf| for a handle, given the group's reference (or null).
    std::string_view valueView(const ArxDxfRecord& r, size_t i, const ArxDxfRecord::Ref* ref, char (&buf)[24]) {
        if (!ref) return r.text(i);
        if (ref->kind == ArxDxfRecord::RefKind::kName) {
            // The record's name as it is now, in the file's spelling while the name is the same.
            auto* rec = live(ref->id) ? AcDbSymbolTableRecord::cast(m_db->peek(ref->id.handle())) : nullptr;
            const std::string_view now = rec ? rec->name() : "";
            return !rec || sameNoCase(now, r.text(i)) ? r.text(i) : now;
        }
        return live(ref->id) ? hexInto(buf, ref->id.handle()) : std::string_view("0");
    }
    static bool sameNoCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); ++k) {
            char x = a[k], y = b[k];
            if (x >= 'a' && x <= 'z') x = char(x - 32);
            if (y >= 'a' && y <= 'z') y = char(y - 32);
            if (x != y) return false;
        }
        return true;
    }
    // A handle in upper-case hexadecimal, as drawings write it.
    static std::string_view hexInto(char (&buf)[24], Adesk::UInt64 v) {
        char* e = buf + sizeof buf;
        char* p = e;
        do {
            *--p = "0123456789ABCDEF"[v & 15];
            v >>= 4;
        } while (v);
        return std::string_view(p, size_t(e - p));
    }

    Groups groupsOf(const ArxDxfRecord& r) {
        Groups g;
        g.reserve(r.size());
        for (size_t i = 0; i < r.size(); ++i) g.emplace_back(r.code(i), valueOf(r, i));
        return g;
    }

    // The head of a kept record for the object as it is: its type, its handle, the brace groups
    // (the extension dictionary as it is now), its owner; what else the head held stays. The
    // record's groups go to |put| one by one.
    template <class Put>
    void headInto(const ArxDxfRecord& r, Adesk::UInt64 own, const AcDbObjectId& owner, const AcDbObjectId& extDict,
                  bool dimStyle, bool fileOwner, bool copy, Put&& put) {
        // The reader takes group 105 for the handle (and 5 for the arrowhead) in a record named
        // DIMSTYLE alone: another record of the dimension-style table (one of a damaged file,
        // kept as read) carries its handle in group 5.
        dimStyle = dimStyle && toolbase::Trim(r.type()) == "DIMSTYLE";
        // The head runs to the first subclass marker or the extended data (an application's
        // brace group may hold groups of extended data's codes).
        size_t end = 1;
        while (end < r.size() && r.code(end) != 100 && r.code(end) != 1001) ++end;
        put(0, r.type());
        // The references in the order of their groups, followed as the groups are written.
        const std::vector<ArxDxfRecord::Ref>& refs = r.references();
        size_t nextRef = 0;
        auto refAt = [&](size_t i) -> const ArxDxfRecord::Ref* {
            while (nextRef < refs.size() && refs[nextRef].index < i) ++nextRef;
            return nextRef < refs.size() && refs[nextRef].index == i ? &refs[nextRef] : nullptr;
        };
        char buf[24], ownBuf[24], ownerBuf[24], dictBuf[24];
        auto value = [&](size_t i) { return valueView(r, i, refAt(i), buf); };
        const std::string_view ownerText = owner.isNull() ? std::string_view("0") : hexInto(ownerBuf, owner.handle());
        bool wroteHandle = false, wroteOwner = false, wroteDict = false;
        auto ownHandle = [&] {
            if (!wroteHandle) put(dimStyle ? 105 : 5, hexInto(ownBuf, own));
            wroteHandle = true;
        };
        auto dictionary = [&] {
            if (wroteDict || !live(extDict)) return;
            put(102, "{ACAD_XDICTIONARY");
            put(360, hexInto(dictBuf, extDict.handle()));
            put(102, "}");
            wroteDict = true;
        };
        for (size_t i = 1; i < end; ++i) {
            int c = r.code(i);
            if (c == 105 || (c == 5 && !dimStyle)) {
                ownHandle();
            } else if (c == 102 && r.text(i).substr(0, 1) == "{") {
                ownHandle();
                size_t close = i + 1;
                while (close < end && !(r.code(close) == 102 && r.text(close).substr(0, 1) == "}")) ++close;
                if (r.text(i) == "{ACAD_XDICTIONARY") {
                    dictionary();
                } else if (copy && r.text(i) == "{ACAD_REACTORS") {
                    // What watched the object it was copied from does not watch the copy.
                } else {
                    for (size_t k = i; k <= close && k < end; ++k) put(r.code(k), value(k));
                    // A group the file left open is closed, so that the owner after it is the
                    // record's and not the group's.
                    if (close >= end) put(102, "}");
                }
                i = close;
            } else if (c == 330) {
                ownHandle();
                dictionary();
                put(330, fileOwner ? value(i) : ownerText);
                wroteOwner = true;
            } else {
                put(c, value(i));
            }
        }
        ownHandle();
        dictionary();
        if (!wroteOwner) put(330, ownerText);
        for (size_t i = end; i < r.size(); ++i) put(r.code(i), value(i));
    }

    Groups head(const ArxDxfRecord& r, Adesk::UInt64 own, const AcDbObjectId& owner, const AcDbObjectId& extDict,
                bool dimStyle, bool fileOwner = false, bool copy = false) {
        Groups g;
        g.reserve(r.size() + 4);
        headInto(r, own, owner, extDict, dimStyle, fileOwner, copy,
                 [&](int code, std::string_view v) { g.emplace_back(code, std::string(v)); });
        return g;
    }

    // A record as read, for the object it belongs to.
    void writeKept(const ArxDxfRecord& r, Adesk::UInt64 own, const AcDbObjectId& owner, const AcDbObjectId& extDict,
                   bool dimStyle = false) {
        if (r.empty()) return;
        headInto(r, own, owner, extDict, dimStyle, false, false, [&](int code, std::string_view v) { emit(code, v); });
    }

    // A record that belongs to an object (a VERTEX, a SEQEND): owned as the file had it while the
    // object is as read (writers differ in what they make a vertex's owner), else by the object.
    void writeFollowing(const ArxDxfRecord& r, const AcDbObject* parent) {
        if (r.empty()) return;
        // A copy's records are its own, with handles of their own.
        const bool own = parent->kept() && parent->kept()->self == parent->objectId();
        headInto(r, own ? followingHandle(r) : extraHandle(), parent->objectId(), AcDbObjectId(), false,
                 parent->isAsRead(), false, [&](int code, std::string_view v) { emit(code, v); });
    }

    // The handle a record that belongs to an object (a VERTEX, a BLOCK) is written with: its own
    // from the file, or a new one.
    Adesk::UInt64 followingHandle(const ArxDxfRecord& r) {
        for (size_t i = 1; i < r.size() && r.code(i) != 100; ++i)
            if (r.code(i) == 5 || r.code(i) == 105) {
                // The whole text a handle, as the reader takes it ("2(" is none, not handle 2).
                std::string_view t = toolbase::Trim(r.text(i));
                Adesk::UInt64 v = 0;
                auto res = std::from_chars(t.data(), t.data() + t.size(), v, 16);
                if (res.ec == std::errc() && res.ptr == t.data() + t.size() && t.size() <= 16 && v) return v;
                break;  // the first is the record's handle, as the reader takes it: no other stands in
            }
        return extraHandle();
    }

    // The record of a changed object: the host's groups over the file's.
    void writeMerged(const ArxDxfRecord& file, const Groups& host, const AcDbObject* o) {
        Groups fileGroups = head(file, o->objectId().handle(), o->ownerId(), o->extensionDictionary(),
                                 AcDbDimStyleTableRecord::cast(o) != nullptr, false,
                                 o->kept() && o->kept()->self != o->objectId());
        Split f = split(fileGroups), h = split(host);
        std::string type(file.type());
        const bool dictionary = AcDbDictionary::cast(o) != nullptr;
        std::vector<Split::Section> outSections;
        // The head: the file's, which head() made current.
        outSections.push_back(f.sections[0]);
        auto findIn = [](const Split& s, const Split::Section& x) -> const Split::Section* {
            for (const auto& y : s.sections)
                if (!y.marker.empty() && y.marker == x.marker && y.nth == x.nth) return &y;
            return nullptr;
        };
        for (size_t i = 1; i < f.sections.size(); ++i) {
            const auto& fs = f.sections[i];
            if (const Split::Section* hs = findIn(h, fs)) {
                Split::Section m{fs.marker, fs.nth, mergeSection(fs.groups, hs->groups, ownedOf(type, fs.marker, fs.nth))};
                outSections.push_back(std::move(m));
            } else if (dictionary) {
                // The reader takes a dictionary's entries wherever they stand, so a subclass of
                // the file the host's does not match (its marker misspelt) gives up the entries
                // it held: the host writes them all, as they are now, in its own.
                Split::Section kept = fs;
                std::erase_if(kept.groups,
                              [](const auto& g) { return g.first == 3 || g.first == 350 || g.first == 360; });
                outSections.push_back(std::move(kept));
            } else {
                outSections.push_back(fs);
            }
        }
        // The host's subclasses the file did not have, after the one before them.
        for (size_t i = 1; i < h.sections.size(); ++i) {
            if (findIn(f, h.sections[i])) continue;
            size_t at = outSections.size();
            for (size_t k = i; k-- > 1;) {
                auto it = std::find_if(outSections.begin(), outSections.end(), [&](const Split::Section& s) {
                    return s.marker == h.sections[k].marker && s.nth == h.sections[k].nth;
                });
                if (it != outSections.end()) {
                    at = size_t(it - outSections.begin()) + 1;
                    break;
                }
            }
            outSections.insert(outSections.begin() + std::min(at, outSections.size()), h.sections[i]);
        }
        for (const auto& s : outSections) {
            if (!s.marker.empty()) {
                if (s.marker[0] == '\x01') emit(101, s.marker.substr(1));
                else emit(100, s.marker);
            }
            emitAll(s.groups);
        }
        emitAll(h.xdata);
    }

    const ArxKept* keptOf(const AcDbObject* o) {
        const ArxKept* k = o->kept();
        return k && !k->record.empty() ? k : nullptr;
    }

    // An object's record: as read, or made by |host| (over the file's when there is one). A
    // dimension as read whose block is gone gets one of its own, which its record must name.
    void record(const AcDbObject* o, const std::function<void()>& host) {
        const ArxKept* k = keptOf(o);
        const AcDbDimension* d = AcDbDimension::cast(o);
        if (k && o->isAsRead() && (!d || live(d->dimBlockId()))) {
            // An attribute's owner is its reference to the host; writers differ in what they
            // name in the file, which stays as it was.
            const bool flagged = m_space >= 0 && AcDbEntity::cast(o);
            if (!flagged || spaceFlagHolds(k->record, m_space == 1)) {
                headInto(k->record, o->objectId().handle(), o->ownerId(), o->extensionDictionary(),
                         AcDbDimStyleTableRecord::cast(o) != nullptr, AcDbAttribute::cast(o) != nullptr, false,
                         [&](int code, std::string_view v) { emit(code, v); });
                return;
            }
            Groups g = head(k->record, o->objectId().handle(), o->ownerId(), o->extensionDictionary(),
                            AcDbDimStyleTableRecord::cast(o) != nullptr, AcDbAttribute::cast(o) != nullptr);
            spaceFlag(g, m_space == 1);
            emitAll(g);
            return;
        }
        Groups h;
        m_capture = &h;
        host();
        m_capture = nullptr;
        if (k) writeMerged(k->record, h, o);
        else emitAll(h);
    }

    // The entities section tells the spaces apart by group 67 alone, which a record as read
    // from a block need not have right (the block said where it belonged): 1 in paper space,
    // none in model space, as the entity is now. The reader takes the record's first 67 wherever
    // it stands, so every one before the extended data counts, also in a record whose AcDbEntity
    // marker is missing or misspelt.
    // Whether the record says its space as spaceFlag would have it, so that it is written as read.
    static bool spaceFlagHolds(const ArxDxfRecord& r, bool paper) {
        int flags = 0, ones = 0, zeros = 0;
        for (size_t i = 1; i < r.size() && r.code(i) != 1001; ++i) {
            if (r.code(i) != 67) continue;
            ++flags;
            const std::string_view v = toolbase::Trim(r.text(i));
            ones += v == "1";
            zeros += v == "0";
        }
        return paper ? flags == 1 && ones == 1 : zeros == flags;
    }
    static void spaceFlag(Groups& g, bool paper) {
        size_t b = 0;
        while (b < g.size() && !(g[b].first == 100 && g[b].second == "AcDbEntity")) ++b;
        size_t at = b < g.size() ? b + 1 : std::min<size_t>(1, g.size());
        std::vector<size_t> flags;
        for (size_t i = 1; i < g.size() && g[i].first != 1001; ++i)
            if (g[i].first == 67) flags.push_back(i);
        auto is = [&](size_t i, const char* v) { return toolbase::Trim(g[i].second) == v; };
        if (paper ? flags.size() == 1 && is(flags[0], "1")
                  : std::all_of(flags.begin(), flags.end(), [&](size_t i) { return is(i, "0"); }))
            return;
        for (size_t k = flags.size(); k-- > 0;) g.erase(g.begin() + flags[k]);
        if (paper) g.insert(g.begin() + (at - std::count_if(flags.begin(), flags.end(), [&](size_t i) { return i < at; })), {67, "1"});
    }
    int m_space = -1;  // while entities are written to the entities section: 0 model, 1 paper space

    // ---- objects the host writes ----

    // Handle, reactors (the owner dictionary), extension dictionary and owner.
    void objectHead(const char* type, const AcDbObject* o, bool ownerIsDictionary = false) {
        str(0, type);
        if (m_transientHandle) {
            handle(5, m_transientHandle);
            handle(330, m_transientOwner);
            return;
        }
        handle(AcDbDimStyleTableRecord::cast(o) ? 105 : 5, o->objectId());
        if (ownerIsDictionary) {
            str(102, "{ACAD_REACTORS");
            handle(330, o->ownerId());
            str(102, "}");
        }
        if (live(o->extensionDictionary())) {
            str(102, "{ACAD_XDICTIONARY");
            handle(360, o->extensionDictionary());
            str(102, "}");
        }
        handle(330, o->ownerId());
    }

    void xdata(const AcDbObject* o) {
        resbuf* x = o->xData();
        for (resbuf* rb = x; rb; rb = rb->rbnext) value(rb);
        acutRelRb(x);
    }

    // One group of a value chain (extension records and extended data).
    void value(const resbuf* rb) {
        int c = rb->restype;
        switch (dxfValueKind(c)) {
        case DxfValueKind::kString: {
            std::string v = rb->resval.rstring ? rb->resval.rstring : "";
            // A handle of extended data to an object that is gone points to nothing.
            if (c == 1005) {
                Adesk::UInt64 h = 0;
                auto r = std::from_chars(v.data(), v.data() + v.size(), h, 16);
                const AcDbObject* o = r.ec == std::errc() ? m_db->peek(h) : nullptr;
                if (o && o->isErased()) v = "0";
            }
            str(c, v);
            break;
        }
        case DxfValueKind::kPoint:
            num(c, rb->resval.rpoint[0]);
            num(c + 10, rb->resval.rpoint[1]);
            num(c + 20, rb->resval.rpoint[2]);
            break;
        case DxfValueKind::kReal: num(c, rb->resval.rreal); break;
        case DxfValueKind::kShort:
        case DxfValueKind::kBool: integer(c, rb->resval.rint); break;
        case DxfValueKind::kLong: integer(c, rb->resval.rlong); break;
        case DxfValueKind::kInt64: integer(c, rb->resval.mnInt64); break;
        case DxfValueKind::kHandle: {
            AcDbObjectId id;
            // A handle the drawing holds no object of (read so from its file) stays as it was.
            if (acdbGetObjectId(id, rb->resval.rlname) == Acad::eOk && live(id)) handle(c, id);
            else if (reinterpret_cast<AcDbDatabase*>(rb->resval.rlname[0]) == m_db && rb->resval.rlname[1] > 0 &&
                     !m_db->peek((Adesk::UInt64)rb->resval.rlname[1]))
                handle(c, (Adesk::UInt64)rb->resval.rlname[1]);
            else handle(c, 0);
            break;
        }
        case DxfValueKind::kBinary: {
            static const char* hex = "0123456789ABCDEF";
            std::string h;
            for (int i = 0; i < rb->resval.rbinary.clen; ++i) {
                unsigned char b = (unsigned char)rb->resval.rbinary.buf[i];
                h += hex[b >> 4];
                h += hex[b & 15];
            }
            str(c, h);
            break;
        }
        }
    }

    bool inPaperLayout(const AcDbEntity* e) {
        auto* b = AcDbBlockTableRecord::cast(m_db->peek(e->ownerId().handle()));
        return b && b->isLayout() && e->ownerId() != m_db->modelSpaceId();
    }

    void entityCommon(const AcDbEntity* e) {
        str(100, "AcDbEntity");
        if (!m_transientHandle && inPaperLayout(e)) integer(67, 1);
        str(8, e->layer());
        if (std::strcmp(e->linetype(), "ByLayer") != 0) str(6, e->linetype());
        AcCmColor c = e->color();
        if (c.colorMethod() == AcCmColor::kByColor) {
            integer(62, 7);
            integer(420, (c.red() << 16) | (c.green() << 8) | c.blue());
        } else if (c.colorIndex() != 256) {
            integer(62, c.colorIndex());
        }
        if (e->lineWeight() != AcDb::kLnWtByLayer) integer(370, e->lineWeight());
        if (e->linetypeScale() != 1) num(48, e->linetypeScale());
        if (e->visibility() == AcDb::kInvisible) integer(60, 1);
    }

    void text(const AcDbText* t, bool attribute) {
        str(100, "AcDbText");
        point(10, t->placement().origin);
        num(40, t->height());
        str(1, t->textString());
        if (t->rotation() != 0) num(50, t->rotation() * kDeg);
        if (t->widthFactor() != 1) num(41, t->widthFactor());
        if (t->oblique() != 0) num(51, t->oblique() * kDeg);
        std::string style = nameOf(t->textStyle());
        str(7, style.empty() ? "Standard" : style);
        if (t->isMirroredInX()) integer(71, 2);
        if (t->horizontalMode() != AcDb::kTextLeft) integer(72, t->horizontalMode());
        if (!t->isDefaultAlignment()) point(11, t->alignmentPoint());
        if (!attribute) {
            str(100, "AcDbText");
            if (t->verticalMode() != AcDb::kTextBase) integer(73, t->verticalMode());
        }
    }

    // The dimension's own groups: the common ones, then those of its kind.
    void dimension(const AcDbDimension* d) {
        int kind = AcDbRotatedDimension::cast(d)       ? 0
                   : AcDbAlignedDimension::cast(d)     ? 1
                   : AcDb2LineAngularDimension::cast(d) ? 2
                   : AcDbDiametricDimension::cast(d)   ? 3
                   : AcDbRadialDimension::cast(d)      ? 4
                   : AcDb3PointAngularDimension::cast(d) ? 5
                   : AcDbOrdinateDimension::cast(d)    ? 6
                                                        : 5;
        // An arc length is of kind 5 before the 2018 format and 8 in it.
        int written = AcDbArcDimension::cast(d) && m_version >= "AC1032" ? 8 : kind;
        str(100, "AcDbDimension");
        str(2, dimBlockName(d));
        point(10, AcDbArcDimension::cast(d) || kind == 5 ? d->dimLinePoint()
                  : kind == 2                            ? AcDb2LineAngularDimension::cast(d)->xLine2End()
                  : kind == 3                            ? AcDbDiametricDimension::cast(d)->farChordPoint()
                  : kind == 4                            ? AcDbRadialDimension::cast(d)->center()
                  : kind == 6                            ? AcDbOrdinateDimension::cast(d)->origin()
                                                         : d->dimLinePoint());
        point(11, d->textPosition());
        int flags = written | 32 | (d->isUsingDefaultTextPosition() ? 0 : 128);
        if (auto* o = AcDbOrdinateDimension::cast(d); o && o->isUsingXAxis()) flags |= 64;
        integer(70, flags);
        // The measured value, as CAD writes it beside the points (an angle in radians).
        if (double measured = 0; d->measurement(measured) == Acad::eOk && std::isfinite(measured)) num(42, measured);
        if (*d->dimensionText()) str(1, d->dimensionText());
        if (d->textRotation() != 0) num(53, d->textRotation() * kDeg);
        if (d->horizontalRotation() != 0) num(51, d->horizontalRotation() * kDeg);
        std::string style = nameOf(d->dimensionStyle().isNull() ? m_db->dimstyle() : d->dimensionStyle());
        str(3, style.empty() ? "Standard" : style);
        if (auto* a = AcDbArcDimension::cast(d)) {
            str(100, "AcDbArcDimension");
            point(13, a->xLine1Point());
            point(14, a->xLine2Point());
            point(15, a->centerPoint());
            num(40, a->arcStartParam());
            num(41, a->arcEndParam());
            integer(70, a->isPartial() ? 1 : 0);
            integer(71, a->hasLeader() ? 1 : 0);
            point(16, a->leader1Point());
            point(17, a->leader2Point());
        } else if (kind <= 1) {
            str(100, "AcDbAlignedDimension");
            point(13, d->xLine1Point());
            point(14, d->xLine2Point());
            if (auto* rd = AcDbRotatedDimension::cast(d)) {
                num(50, rd->rotation() * kDeg);
                str(100, "AcDbRotatedDimension");
            }
        } else if (auto* l2 = AcDb2LineAngularDimension::cast(d)) {
            str(100, "AcDb2LineAngularDimension");
            point(13, l2->xLine1Start());
            point(14, l2->xLine1End());
            point(15, l2->xLine2Start());
            point(16, l2->arcPoint());
        } else if (auto* dia = AcDbDiametricDimension::cast(d)) {
            str(100, "AcDbDiametricDimension");
            point(15, dia->chordPoint());
            num(40, dia->leaderLength());
        } else if (auto* rad = AcDbRadialDimension::cast(d)) {
            str(100, "AcDbRadialDimension");
            point(15, rad->chordPoint());
            num(40, rad->leaderLength());
        } else if (auto* p3 = AcDb3PointAngularDimension::cast(d)) {
            str(100, "AcDb3PointAngularDimension");
            point(13, p3->xLine1Point());
            point(14, p3->xLine2Point());
            point(15, p3->centerPoint());
        } else if (auto* o = AcDbOrdinateDimension::cast(d)) {
            str(100, "AcDbOrdinateDimension");
            point(13, o->definingPoint());
            point(14, o->leaderEndPoint());
        }
    }

    void viewport(const AcDbViewport* v) {
        str(100, "AcDbViewport");
        point(10, v->centerPoint());
        num(40, v->width());
        num(41, v->height());
        integer(68, v->status());
        integer(69, v->number());
        point2(12, v->viewCenter());
        point2(13, {0, 0});
        point2(14, {10, 10});
        point2(15, {10, 10});
        point(16, AcGePoint3d::kOrigin + v->viewDirection());
        point(17, v->viewTarget());
        num(42, 50);
        num(43, 0);
        num(44, 0);
        num(45, v->viewHeight());
        num(50, 0);
        num(51, v->twistAngle() * kDeg);
        integer(72, 1000);
        for (const auto& layer : v->frozenLayers())
            if (live(layer)) handle(331, layer);
        integer(90, v->statusFlags());
        str(1, "");
        integer(281, 0);
        integer(71, 1);
        integer(74, 0);
        point(110, AcGePoint3d::kOrigin);
        point(111, AcGePoint3d(1, 0, 0));
        point(112, AcGePoint3d(0, 1, 0));
        integer(79, 0);
        num(146, 0);
    }

    void hatch(const AcDbHatch* h) {
        str(100, "AcDbHatch");
        point(10, AcGePoint3d(0, 0, h->elevation()));
        point(210, AcGePoint3d(0, 0, 1));
        str(2, h->patternName());
        integer(70, h->isSolidFill() ? 1 : 0);
        integer(71, h->associative() ? 1 : 0);
        integer(91, h->numLoops());
        for (int i = 0; i < h->numLoops(); ++i) {
            int type;
            AcGePoint2dArray v;
            AcGeDoubleArray b;
            h->getLoopAt(i, type, v, b);
            integer(92, type | AcDbHatch::kPolyline);
            bool bulges = std::any_of(b.begin(), b.end(), [](double x) { return x != 0; });
            integer(72, bulges ? 1 : 0);
            integer(73, 1);
            integer(93, (long long)v.size());
            for (size_t k = 0; k < v.size(); ++k) {
                point2(10, v[k]);
                if (bulges) num(42, b[k]);
            }
            integer(97, 0);
        }
        // After the loops: the style and the pattern with its lines, as the hatch has them now
        // (they move with it); the file's pixel size and seed points where it came from one;
        // the gradient.
        auto whole = [&](int c, long long v) { integer(c, v); };
        auto real = [&](int c, double v) { num(c, v); };
        arxWriteHatchPattern(*h, whole, real);
        const ArxKept* k = h->kept();
        size_t b = 0, e = 0;
        bool seeds = false;
        if (k && k->record.subclass("AcDbHatch", b, e)) {
            size_t loops = k->record.find(91, b, e);
            size_t style = loops == ArxDxfRecord::npos ? ArxDxfRecord::npos : k->record.find(75, loops, e);
            size_t from = style == ArxDxfRecord::npos ? ArxDxfRecord::npos : k->record.find(47, style, e);
            if (from == ArxDxfRecord::npos && style != ArxDxfRecord::npos) from = k->record.find(98, style, e);
            for (size_t i = from; from != ArxDxfRecord::npos && i < e && k->record.code(i) < 450; ++i) {
                str(k->record.code(i), valueOf(k->record, i));
                seeds = seeds || k->record.code(i) == 98;
            }
        }
        if (!seeds) integer(98, 0);
        arxWriteHatchGradient(*h, whole, real, [&](int c, const std::string& v) { str(c, v); });
    }

    void body(const AcDbEntity* e) {
        if (auto* l = AcDbLine::cast(e)) {
            str(100, "AcDbLine");
            point(10, l->startPoint());
            point(11, l->endPoint());
        } else if (auto* c = AcDbCircle::cast(e)) {
            str(100, "AcDbCircle");
            point(10, c->center());
            num(40, c->radius());
        } else if (auto* a = AcDbArc::cast(e)) {
            str(100, "AcDbCircle");
            point(10, a->center());
            num(40, a->radius());
            str(100, "AcDbArc");
            num(50, a->startAngle() * kDeg);
            num(51, a->endAngle() * kDeg);
        } else if (auto* pl = AcDbPolyline::cast(e)) {
            lwpolyline(pl);
        } else if (auto* ad = AcDbAttributeDefinition::cast(e)) {
            text(ad, true);
            str(100, "AcDbAttributeDefinition");
            integer(280, 0);
            str(3, ad->prompt());
            str(2, ad->tag());
            integer(70, (ad->isInvisible() ? 1 : 0) | (ad->isConstant() ? 2 : 0));
            if (ad->verticalMode() != AcDb::kTextBase) integer(74, ad->verticalMode());
        } else if (auto* at = AcDbAttribute::cast(e)) {
            text(at, true);
            str(100, "AcDbAttribute");
            integer(280, 0);
            str(2, at->tag());
            integer(70, at->isInvisible() ? 1 : 0);
            if (at->verticalMode() != AcDb::kTextBase) integer(74, at->verticalMode());
        } else if (auto* t = AcDbText::cast(e)) {
            text(t, false);
        } else if (auto* mt = AcDbMText::cast(e)) {
            mtext(mt);
        } else if (auto* br = AcDbBlockReference::cast(e)) {
            blockReference(br);
        } else if (auto* pt = AcDbPoint::cast(e)) {
            str(100, "AcDbPoint");
            point(10, pt->position());
        } else if (auto* h = AcDbHatch::cast(e)) {
            hatch(h);
        } else if (auto* r = AcDbRay::cast(e)) {
            str(100, "AcDbRay");
            point(10, r->basePoint());
            point(11, AcGePoint3d::kOrigin + r->unitDir());
        } else if (auto* el = AcDbEllipse::cast(e)) {
            ellipse(el);
        } else if (auto* sp = AcDbSpline::cast(e)) {
            spline(sp);
        } else if (auto* ld = AcDbLeader::cast(e)) {
            leader(ld);
        } else if (auto* d = AcDbDimension::cast(e)) {
            dimension(d);
        } else if (auto* p2 = AcDb2dPolyline::cast(e)) {
            str(100, "AcDb2dPolyline");
            integer(66, 1);
            point(10, AcGePoint3d(0, 0, p2->elevation()));
            integer(70, p2->isClosed() ? 1 : 0);
        } else if (auto* p3 = AcDb3dPolyline::cast(e)) {
            str(100, "AcDb3dPolyline");
            integer(66, 1);
            point(10, AcGePoint3d::kOrigin);
            integer(70, 8 | (p3->isClosed() ? 1 : 0));
        } else if (auto* ml = AcDbMline::cast(e)) {
            mline(ml);
        } else if (auto* sh = AcDbShape::cast(e)) {
            shape(sh);
        } else if (auto* vp = AcDbViewport::cast(e)) {
            viewport(vp);
        } else if (AcDbKeptEntity::cast(e)) {
            // Nothing but its record (a proxy's too), which the merge takes everything else from.
        } else {
            // A class of a module files its own groups.
            AcDbDxfFiler filer;
            e->dxfOutFields(&filer);
            for (const auto& g : filer.groups()) str(g.code, g.text);
            auto& c = m_customClasses[e->dxfTypeName()];
            c.name = e->isA()->name(), c.app = e->isA()->appName();
            ++c.count;
        }
    }

    void lwpolyline(const AcDbPolyline* pl) {
        str(100, "AcDbPolyline");
        integer(90, pl->numVerts());
        integer(70, pl->isClosed() ? 1 : 0);
        if (pl->elevation() != 0) num(38, pl->elevation());
        double cw;
        bool constant = pl->getConstantWidth(cw) == Acad::eOk;
        if (constant) num(43, cw);
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            AcGePoint2d p;
            double b, w0, w1;
            pl->getPointAt(i, p);
            pl->getBulgeAt(i, b);
            pl->getWidthsAt(i, w0, w1);
            point2(10, p);
            if (!constant) {
                num(40, w0);
                num(41, w1);
            }
            if (b != 0) num(42, b);
        }
    }

    void mtext(const AcDbMText* mt) {
        str(100, "AcDbMText");
        point(10, mt->location());
        num(40, mt->textHeight());
        num(41, mt->width());
        integer(71, mt->attachment());
        integer(72, 1);
        // Contents in chunks of at most 250 bytes, cut between characters.
        std::string c = mt->contents();
        while (c.size() > 250) {
            size_t n = 250;
            while (n > 0 && ((unsigned char)c[n] & 0xC0) == 0x80) --n;
            str(3, c.substr(0, n));
            c.erase(0, n);
        }
        str(1, c);
        std::string style = nameOf(mt->textStyle());
        str(7, style.empty() ? "Standard" : style);
        point(11, AcGePoint3d::kOrigin + mt->direction());
        integer(73, 1);
        num(44, mt->lineSpacingFactor());
    }

    void blockReference(const AcDbBlockReference* br) {
        str(100, "AcDbBlockReference");
        if (!br->attributeIds().empty() || keptSeqend(br)) integer(66, 1);
        str(2, nameOf(br->blockTableRecord()));
        point(10, br->position());
        AcGeScale3d s = br->scaleFactors();
        if (s.sx != 1) num(41, s.sx);
        if (s.sy != 1) num(42, s.sy);
        if (s.sz != 1) num(43, s.sz);
        if (br->rotation() != 0) num(50, br->rotation() * kDeg);
    }

    void ellipse(const AcDbEllipse* el) {
        str(100, "AcDbEllipse");
        point(10, el->center());
        point(11, AcGePoint3d::kOrigin + el->majorAxis());
        point(210, AcGePoint3d::kOrigin + el->normal());
        num(40, el->radiusRatio());
        num(41, el->startParam());
        num(42, el->endParam());
    }

    void spline(const AcDbSpline* sp) {
        str(100, "AcDbSpline");
        point(210, AcGePoint3d(0, 0, 1));
        integer(70, 8 | (sp->isRational() ? 4 : 0) | (sp->isClosed() ? 1 : 0));
        integer(71, sp->degree());
        integer(72, (long long)sp->knots().size());
        integer(73, sp->numControlPoints());
        integer(74, sp->numFitPoints());
        num(42, 1e-10);
        num(43, 1e-10);
        if (sp->hasFitData()) num(44, 1e-10);
        for (double k : sp->knots()) num(40, k);
        for (double wt : sp->weights()) num(41, wt);
        AcGePoint3d p;
        for (int i = 0; i < sp->numControlPoints(); ++i) {
            sp->getControlPointAt(i, p);
            point(10, p);
        }
        for (int i = 0; i < sp->numFitPoints(); ++i) {
            sp->getFitPointAt(i, p);
            point(11, p);
        }
    }

    void leader(const AcDbLeader* ld) {
        str(100, "AcDbLeader");
        std::string style = nameOf(ld->dimensionStyle().isNull() ? m_db->dimstyle() : ld->dimensionStyle());
        str(3, style.empty() ? "Standard" : style);
        integer(71, ld->hasArrowHead() ? 1 : 0);
        integer(72, 0);
        bool annotated = live(ld->annotationObjId());
        integer(73, annotated ? 0 : 3);
        integer(74, 1);
        integer(75, 0);
        integer(76, ld->numVertices());
        for (int i = 0; i < ld->numVertices(); ++i) point(10, ld->vertexAt(i));
        if (annotated) handle(340, ld->annotationObjId());
    }

    void shape(const AcDbShape* sh) {
        str(100, "AcDbShape");
        point(10, sh->position());
        num(40, sh->size());
        str(2, sh->name());
        if (sh->rotation() != 0) num(50, sh->rotation() * kDeg);
        if (sh->widthFactor() != 1) num(41, sh->widthFactor());
        if (sh->oblique() != 0) num(51, sh->oblique() * kDeg);
    }

    void entity(const AcDbEntity* e) {
        // A region's faces would need a solid modeller's own data in the file, which no other
        // reader shares with us; regions made in the host are working objects and stay out of
        // drawing files.
        if (AcDbRegion::cast(e)) return;
        const ArxKept* k = m_transientHandle ? nullptr : e->kept();
        const bool asRead = !m_transientHandle && e->isAsRead();
        if (auto* proxy = AcDbProxyEntity::cast(e)) {
            // The class of a module that is not loaded is declared for it.
            auto& c = m_customClasses[e->dxfTypeName()];
            c.name = proxy->originalClassName(), c.app = proxy->applicationName();
            ++c.count;
        }
        record(e, [&] {
            objectHead(e->dxfTypeName(), e);
            entityCommon(e);
            body(e);
            xdata(e);
            if (auto* d = AcDbDimension::cast(e); d && !d->dimVarOverrides().empty()) {
                // The overrides of the dimension's style, as extended data of the ACAD
                // application: pairs of the variable's group code and its value.
                str(1001, "ACAD");
                str(1000, "DSTYLE");
                str(1002, "{");
                for (const ArxDimOverride& o : d->dimVarOverrides()) {
                    integer(1070, o.code);
                    if (o.valueCode == 1040) num(1040, o.number);
                    else if (o.valueCode == 1000) str(1000, o.text);
                    else if (o.valueCode == 1005) handle(1005, o.id);
                    else integer(o.valueCode, (long long)o.number);
                }
                str(1002, "}");
            }
        });
        // What follows the entity: a polyline's vertices, a reference's attributes, the end of
        // the sequence.
        const ArxDxfRecord* seqend = m_transientHandle ? nullptr : keptSeqend(e);
        auto* p2 = AcDb2dPolyline::cast(e);
        auto* p3 = AcDb3dPolyline::cast(e);
        auto* mesh = AcDbKeptEntity::cast(e);
        if ((asRead && (p2 || p3)) || (mesh && k && !k->following.empty())) {
            for (const ArxDxfRecord& f : k->following) writeFollowing(f, e);
            // A sequence the file ended without its SEQEND ends with one.
            if (!seqend) seqendOf(e, nullptr);
            return;
        }
        // A polyline or a reference saying attributes follow, kept as read with nothing after it
        // in the file (no vertex, attribute or SEQEND), still ends its sequence: a reader takes
        // what comes next for its vertices or attributes otherwise.
        if (mesh && k && k->following.empty() && opensSequence(k->record)) {
            seqendOf(e, nullptr);
            return;
        }
        if (p2 || p3) {
            int n = p2 ? p2->numVerts() : p3->numVerts();
            for (int i = 0; i < n; ++i) {
                str(0, "VERTEX");
                handle(5, extraHandle());
                handle(330, m_transientHandle ? m_transientHandle : e->objectId().handle());
                str(100, "AcDbEntity");
                str(8, e->layer());
                str(100, "AcDbVertex");
                str(100, p2 ? "AcDb2dVertex" : "AcDb3dPolylineVertex");
                point(10, p2 ? p2->vertexAt(i) : p3->vertexAt(i));
                if (p2 && p2->bulgeAt(i) != 0) num(42, p2->bulgeAt(i));
                integer(70, p2 ? 0 : 32);
            }
            seqendOf(e, seqend);
        }
        // A reference says whether attributes follow (66): then a SEQEND ends them, also where
        // the file held no attribute any more, only the SEQEND.
        if (auto* br = AcDbBlockReference::cast(e); br && (!br->attributeIds().empty() || seqend || (asRead && says66(k)))) {
            for (const auto& id : br->attributeIds())
                if (auto* a = AcDbAttribute::cast(m_db->peek(id.handle())); a && !a->isErased()) entity(a);
            seqendOf(br, seqend);
        }
    }

    // The SEQEND the file ended the entity's sequence with, null when there was none or the
    // entity is a copy (whose sequence ends with a SEQEND of its own). Its type is trimmed, as the
    // reader took it.
    static const ArxDxfRecord* keptSeqend(const AcDbEntity* e) {
        const ArxKept* k = e->kept();
        return k && k->self == e->objectId() && !k->following.empty() &&
                       toolbase::Trim(k->following.back().type()) == "SEQEND"
                   ? &k->following.back()
                   : nullptr;
    }

    // Whether a record as read starts a sequence a SEQEND must end, as the reader decides it.
    static bool opensSequence(const ArxDxfRecord& r) {
        const std::string_view t = toolbase::Trim(r.type());
        if (t == "POLYLINE") return true;
        if (t != "INSERT") return false;
        const size_t at = r.find(66);
        return at != ArxDxfRecord::npos && r.integer(at) == 1;
    }

    // Whether a block reference's record as read says attributes follow, as the reader decides
    // it: by the record's first group 66, also where its subclass marker is missing or misspelt.
    static bool says66(const ArxKept* k) {
        return k && toolbase::Trim(k->record.type()) == "INSERT" && opensSequence(k->record);
    }

    void seqendOf(const AcDbEntity* parent, const ArxDxfRecord* kept) {
        if (kept) {
            writeFollowing(*kept, parent);
            return;
        }
        str(0, "SEQEND");
        handle(5, extraHandle());
        handle(330, m_transientHandle ? m_transientHandle : parent->objectId().handle());
        str(100, "AcDbEntity");
        str(8, parent->layer());
    }

    // A multiline of the standard style: each vertex with its direction, its miter and, for
    // each of the two elements, the distance along the miter to the element.
    void mline(const AcDbMline* ml) {
        if (m_drawingMlineStyle.isNull() && !m_mlineDict) m_mlineDict = extraHandle(), m_mlineStyle = extraHandle();
        str(100, "AcDbMline");
        str(2, m_drawingMlineStyle.isNull() ? "Standard" : mlineStyleName());
        if (m_drawingMlineStyle.isNull()) handle(340, m_mlineStyle);
        else handle(340, m_drawingMlineStyle);
        num(40, ml->scale());
        integer(70, ml->justification());
        int n = ml->numVertices();
        integer(71, (n ? 1 : 0) | (ml->closedMline() ? 2 : 0));
        integer(72, n);
        integer(73, 2);
        point(10, n ? ml->vertexAt(0) : AcGePoint3d::kOrigin);
        point(210, AcGePoint3d(0, 0, 1));
        double shift = ml->justification() == AcDbMline::kTop ? -0.5 : ml->justification() == AcDbMline::kBottom ? 0.5 : 0;
        auto dirTo = [&](int i, int j) {
            AcGeVector3d d = ml->vertexAt(j) - ml->vertexAt(i);
            d.z = 0;
            return d.length() > 0 ? d.normal() : AcGeVector3d::kXAxis;
        };
        for (int i = 0; i < n; ++i) {
            bool last = i == n - 1 && !ml->closedMline();
            bool first = i == 0 && !ml->closedMline();
            AcGeVector3d out = n < 2 ? AcGeVector3d::kXAxis : last ? dirTo(i - 1, i) : dirTo(i, (i + 1) % n);
            AcGeVector3d in = n < 2 || first ? out : dirTo((i + n - 1) % n, i);
            AcGeVector3d normalIn(-in.y, in.x, 0), miter(-(in + out).y, (in + out).x, 0);
            miter = miter.length() > 1e-12 ? miter.normal() : normalIn;
            double along = miter.dotProduct(normalIn);
            point(11, ml->vertexAt(i));
            point(12, AcGePoint3d(out.x, out.y, 0));
            point(13, AcGePoint3d(miter.x, miter.y, 0));
            for (double element : {0.5, -0.5}) {
                integer(74, 2);
                num(41, (element + shift) * ml->scale() / (std::fabs(along) > 1e-9 ? along : 1));
                num(41, 0);
                integer(75, 0);
            }
        }
        m_mlineWritten = true;
    }

    std::string mlineStyleName() {
        auto* s = AcDbKeptObject::cast(m_db->peek(m_drawingMlineStyle.handle()));
        if (!s) return "Standard";
        size_t b = 0, e = 0;
        if (s->record().subclass("AcDbMlineStyle", b, e))
            if (size_t i = s->record().find(2, b, e); i != ArxDxfRecord::npos) return std::string(s->record().text(i));
        return "Standard";
    }

    // The drawing's multiline style for the host's multilines, when it has one.
    void findMlineStyle() {
        auto* nod = AcDbDictionary::cast(m_db->peek(m_db->namedObjectsDictionaryId().handle()));
        AcDbObjectId dictId;
        if (!nod || nod->getAt("ACAD_MLINESTYLE", dictId) != Acad::eOk) return;
        auto* dict = AcDbDictionary::cast(m_db->peek(dictId.handle()));
        if (!dict || dict->isErased()) return;
        AcDbObjectId style;
        if (dict->getAt("Standard", style) != Acad::eOk && dict->numEntries() > 0) style = dict->entries().front().second;
        if (live(style)) m_drawingMlineStyle = style;
    }

    // The style dictionary and the standard style the multilines name, for a drawing without.
    void mlineStyle() {
        str(0, "DICTIONARY");
        handle(5, m_mlineDict);
        str(102, "{ACAD_REACTORS");
        handle(330, m_db->namedObjectsDictionaryId());
        str(102, "}");
        handle(330, m_db->namedObjectsDictionaryId());
        str(100, "AcDbDictionary");
        integer(281, 1);
        str(3, "Standard");
        handle(350, m_mlineStyle);
        str(0, "MLINESTYLE");
        handle(5, m_mlineStyle);
        str(102, "{ACAD_REACTORS");
        handle(330, m_mlineDict);
        str(102, "}");
        handle(330, m_mlineDict);
        str(100, "AcDbMlineStyle");
        str(2, "Standard");
        integer(70, 0);
        str(3, "");
        integer(62, 256);
        num(51, 90);
        num(52, 90);
        integer(71, 2);
        for (double offset : {0.5, -0.5}) {
            num(49, offset);
            integer(62, 256);
            str(6, "BYLAYER");
        }
    }

    template <class T>
    std::vector<const T*> liveOf(const AcDbObjectIdArray& ids) {
        std::vector<const T*> r;
        for (const auto& id : ids)
            if (auto* o = T::cast(m_db->peek(id.handle())); o && !o->isErased()) r.push_back(o);
        return r;
    }

    template <class T>
    const T* table(const AcDbObjectId& id) {
        static const T empty;
        auto* t = T::cast(m_db->peek(id.handle()));
        return t ? t : &empty;
    }

    // ---- tables ----

    // Handles of the tables the file needs and a drawing made in the host has not: the viewport
    // table with the active viewport, the table of coordinate systems.
    Adesk::UInt64 m_vportTable = 0, m_vportRecord = 0, m_ucsTable = 0;
    void reserveTables() {
        if (table<AcDbViewportTable>(m_db->viewportTableId())->recordIds().empty()) {
            m_vportTable = extraHandle();
            m_vportRecord = extraHandle();
        }
        if (m_db->ucsTableId().isNull()) m_ucsTable = extraHandle();
    }

    // A table's head: the file's (its brace groups and the data of its own subclass kept), with
    // the number of records as it is now.
    void tableHead(const char* name, const AcDbObjectId& id, Adesk::UInt64 handleIfNone, size_t count) {
        const AcDbObject* t = id.isNull() ? nullptr : m_db->peek(id.handle());
        const ArxKept* k = t ? keptOf(t) : nullptr;
        if (!k) {
            str(0, "TABLE");
            str(2, name);
            handle(5, id.isNull() ? handleIfNone : id.handle());
            handle(330, 0);
            str(100, "AcDbSymbolTable");
            integer(70, (long long)count);
            if (std::string_view(name) == "DIMSTYLE") {
                str(100, "AcDbDimStyleTable");
                integer(71, 0);
            }
            return;
        }
        Groups g = head(k->record, id.handle(), AcDbObjectId(), t->extensionDictionary(), false);
        bool counted = false;
        for (auto& [code, text] : g)
            if ((code == 70 || code == 71) && !counted) {
                text = std::to_string(count);
                counted = code == 70;
            }
        emitAll(g);
    }

    void recordHead(const char* type, const char* subclass, const AcDbSymbolTableRecord* r) {
        objectHead(type, r);
        str(100, "AcDbSymbolTableRecord");
        str(100, subclass);
        str(2, r->name());
    }

    // A table record: its groups, then its extended data (an application's data on a layer).
    void tableRecord(const AcDbSymbolTableRecord* r, const std::function<void()>& body) {
        record(r, [&] {
            body();
            xdata(r);
        });
    }

    void tables() {
        str(0, "SECTION");
        str(2, "TABLES");
        viewportTable();
        linetypeTable();
        layerTable();
        textStyleTable();
        viewTable();
        ucsTable();
        regAppTable();
        dimStyleTable();
        blockRecordTable();
        str(0, "ENDSEC");
    }

    // The viewport configurations: the file's, or the active viewport on what the host shows.
    void viewportTable() {
        auto vports = liveOf<AcDbViewportTableRecord>(table<AcDbViewportTable>(m_db->viewportTableId())->recordIds());
        if (!vports.empty()) {
            tableHead("VPORT", m_db->viewportTableId(), 0, vports.size());
            for (auto* r : vports)
                tableRecord(r, [&] {
                    recordHead("VPORT", "AcDbViewportTableRecord", r);
                    integer(70, 0);
                });
        } else {
            Adesk::UInt64 table = m_db->viewportTableId().isNull() ? m_vportTable : m_db->viewportTableId().handle();
            tableHead("VPORT", m_db->viewportTableId(), table, 1);
            str(0, "VPORT");
            handle(5, m_vportRecord);
            handle(330, table);
            str(100, "AcDbSymbolTableRecord");
            str(100, "AcDbViewportTableRecord");
            str(2, "*Active");
            integer(70, 0);
            point2(10, {0, 0});
            point2(11, {1, 1});
            AcGePoint3d lo = m_db->extmin(), hi = m_db->extmax();
            bool ext = lo.x <= hi.x;
            point2(12, ext ? AcGePoint2d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2) : AcGePoint2d(210, 148.5));
            num(40, ext ? std::max(hi.y - lo.y, 1.0) * 1.1 : 297);
            num(41, 1.5);
        }
        str(0, "ENDTAB");
    }

    void linetypeTable() {
        auto lts = liveOf<AcDbLinetypeTableRecord>(table<AcDbLinetypeTable>(m_db->linetypeTableId())->recordIds());
        tableHead("LTYPE", m_db->linetypeTableId(), 0, lts.size());
        for (auto* r : lts)
            tableRecord(r, [&] {
                recordHead("LTYPE", "AcDbLinetypeTableRecord", r);
                integer(70, 0);
                str(3, r->comments());
                integer(72, 65);
                integer(73, r->numDashes());
                num(40, r->patternLength());
                for (int i = 0; i < r->numDashes(); ++i) {
                    num(49, r->dashLengthAt(i));
                    integer(74, 0);
                }
            });
        str(0, "ENDTAB");
    }

    void layerTable() {
        auto layers = liveOf<AcDbLayerTableRecord>(table<AcDbLayerTable>(m_db->layerTableId())->recordIds());
        // The definition points of dimensions drawn anew lie on Defpoints, as CAD puts them:
        // the drawing's layer of that name, or one the file gets, never plotted.
        bool addDefpoints = !m_dimBlocks.empty();
        for (auto* r : layers)
            if (arxUpper(r->name()) == "DEFPOINTS") m_defpoints = r->name(), addDefpoints = false;
        tableHead("LAYER", m_db->layerTableId(), 0, layers.size() + (addDefpoints ? 1 : 0));
        for (auto* r : layers)
            tableRecord(r, [&] {
                recordHead("LAYER", "AcDbLayerTableRecord", r);
                integer(70, (r->isFrozen() ? 1 : 0) | (r->isLocked() ? 4 : 0));
                AcCmColor color = r->color();
                int c = std::abs(color.colorIndex());
                if (c < 1 || c > 255) c = 7;
                integer(62, r->isOff() ? -c : c);
                if (color.colorMethod() == AcCmColor::kByColor)
                    integer(420, (color.red() << 16) | (color.green() << 8) | color.blue());
                std::string lt = nameOf(r->linetypeObjectId());
                str(6, lt.empty() ? "Continuous" : lt);
                if (!r->isPlottable()) integer(290, 0);
                integer(370, r->lineWeight());
            });
        if (addDefpoints) {
            str(0, "LAYER");
            handle(5, extraHandle());
            handle(330, m_db->layerTableId());
            str(100, "AcDbSymbolTableRecord");
            str(100, "AcDbLayerTableRecord");
            str(2, "Defpoints");
            integer(70, 0);
            integer(62, 7);
            str(6, "Continuous");
            integer(290, 0);
            integer(370, -3);
        }
        str(0, "ENDTAB");
    }

    void textStyleTable() {
        auto styles = liveOf<AcDbTextStyleTableRecord>(table<AcDbTextStyleTable>(m_db->textStyleTableId())->recordIds());
        tableHead("STYLE", m_db->textStyleTableId(), 0, styles.size());
        for (auto* r : styles)
            tableRecord(r, [&] {
                recordHead("STYLE", "AcDbTextStyleTableRecord", r);
                integer(70, 0);
                num(40, r->textSize());
                num(41, r->xScale());
                num(50, r->obliquingAngle() * kDeg);
                integer(71, 0);
                num(42, r->priorSize());
                str(3, r->fileName());
                str(4, r->bigFontFileName());
            });
        str(0, "ENDTAB");
    }

    void viewTable() {
        auto views = liveOf<AcDbViewTableRecord>(table<AcDbViewTable>(m_db->viewTableId())->recordIds());
        tableHead("VIEW", m_db->viewTableId(), 0, views.size());
        for (auto* r : views)
            tableRecord(r, [&] {
                recordHead("VIEW", "AcDbViewTableRecord", r);
                integer(70, 0);
                num(40, r->height());
                point2(10, r->centerPoint());
                num(41, r->width());
                point(11, AcGePoint3d::kOrigin + r->viewDirection());
                point(12, r->target());
                num(50, r->viewTwist() * kDeg);
            });
        str(0, "ENDTAB");
    }

    void ucsTable() {
        auto ucss = liveOf<AcDbUCSTableRecord>(table<AcDbUCSTable>(m_db->ucsTableId())->recordIds());
        tableHead("UCS", m_db->ucsTableId(), m_ucsTable, ucss.size());
        for (auto* r : ucss)
            tableRecord(r, [&] {
                recordHead("UCS", "AcDbUCSTableRecord", r);
                integer(70, 0);
            });
        str(0, "ENDTAB");
    }

    void regAppTable() {
        auto apps = liveOf<AcDbRegAppTableRecord>(table<AcDbRegAppTable>(m_db->regAppTableId())->recordIds());
        tableHead("APPID", m_db->regAppTableId(), 0, apps.size());
        for (auto* r : apps)
            tableRecord(r, [&] {
                recordHead("APPID", "AcDbRegAppTableRecord", r);
                integer(70, 0);
            });
        str(0, "ENDTAB");
    }

    void dimStyleTable() {
        auto dims = liveOf<AcDbDimStyleTableRecord>(table<AcDbDimStyleTable>(m_db->dimStyleTableId())->recordIds());
        tableHead("DIMSTYLE", m_db->dimStyleTableId(), 0, dims.size());
        for (auto* r : dims)
            tableRecord(r, [&] {
                recordHead("DIMSTYLE", "AcDbDimStyleTableRecord", r);
                integer(70, 0);
                arxWriteDimVars(
                    *r, [&](int code, double v) { num(code, v); }, [&](int code, int v) { integer(code, v); },
                    [&](int code, const std::string& v) { str(code, v); });
                if (!r->dimtxsty.isNull()) handle(340, r->dimtxsty);
                arxWriteDimArrows(*r, m_db, [&](int code, const AcDbObjectId& id) { handle(code, id); });
            });
        str(0, "ENDTAB");
    }

    // The blocks the drawing uses, and those of the dimensions drawn anew.
    void blockRecordTable() {
        auto blocks = liveOf<AcDbBlockTableRecord>(table<AcDbBlockTable>(m_db->blockTableId())->recordIds());
        std::erase_if(blocks, [&](const AcDbBlockTableRecord* r) { return unused(r); });
        size_t added = 0;
        for (const auto& b : m_dimBlocks) added += b.existing ? 0 : 1;
        tableHead("BLOCK_RECORD", m_db->blockTableId(), 0, blocks.size() + added);
        for (auto* r : blocks)
            tableRecord(r, [&] {
                recordHead("BLOCK_RECORD", "AcDbBlockTableRecord", r);
                if (AcDbObjectId layout = arxDxfLayoutOfBlock(m_db, r->objectId()); !layout.isNull()) handle(340, layout);
                integer(70, 0);
                integer(280, 1);
                integer(281, 0);
            });
        for (const auto& b : m_dimBlocks) {
            if (b.existing) continue;
            str(0, "BLOCK_RECORD");
            handle(5, b.record);
            handle(330, m_db->blockTableId());
            str(100, "AcDbSymbolTableRecord");
            str(100, "AcDbBlockTableRecord");
            str(2, b.name);
            integer(70, 0);
            integer(280, 1);
            integer(281, 0);
        }
        str(0, "ENDTAB");
    }

    // ---- blocks ----

    // The blocks of dimensions the host erased that nothing else uses, which CAD programs leave
    // out of their files as the host does. Every other block the file held stays, named by
    // anything or by nothing (another program's entity may use it by a name the host does not
    // read).
    std::set<Adesk::UInt64> m_unusedDimBlocks;
    bool unused(const AcDbBlockTableRecord* r) { return m_unusedDimBlocks.count(r->objectId().handle()) > 0; }

    // Dimensions made or changed in the host get their block written from them.
    void collectDimensions() {
        auto* bt = AcDbBlockTable::cast(m_db->peek(m_db->blockTableId().handle()));
        if (!bt) return;
        std::map<Adesk::UInt64, int> users;  // blocks of dimensions as read, by how many
        std::set<Adesk::UInt64> referenced, ofErased;
        std::set<std::string> unheld;  // names of blocks kept references give that are not there
        std::vector<const AcDbDimension*> changed;
        for (const auto& rid : bt->recordIds()) {
            auto* r = AcDbBlockTableRecord::cast(m_db->peek(rid.handle()));
            if (!r || r->isErased()) continue;
            for (const auto& id : r->entityIds()) {
                const AcDbObject* o = m_db->peek(id.handle());
                if (o && o->isErased())
                    if (auto* d = AcDbDimension::cast(o)) ofErased.insert({d->dimBlockId().handle(), d->dimBlockIdAsRead().handle()});
                if (!o || o->isErased()) continue;
                // What another program's entity names among its groups (a large radial
                // dimension its block).
                if (const ArxKept* k = AcDbKeptEntity::cast(o) ? o->kept() : nullptr) {
                    for (const auto& ref : k->record.references()) referenced.insert(ref.id.handle());
                    // A reference kept as read names a block the file does not hold: a block the
                    // host names so would make it another kind of entity when read back.
                    if (const size_t at = k->record.find(2); toolbase::Trim(k->record.type()) == "INSERT" &&
                                                             at != ArxDxfRecord::npos)
                        unheld.insert(arxUpper(std::string(k->record.text(at))));
                }
                if (auto* ref = AcDbBlockReference::cast(o)) referenced.insert(ref->blockTableRecord().handle());
                auto* d = AcDbDimension::cast(o);
                if (!d) continue;
                if (live(d->dimBlockId())) ++users[d->dimBlockId().handle()];
                else changed.push_back(d);
            }
        }
        std::set<std::string> names = unheld;
        for (const auto& rid : bt->recordIds())
            if (auto* r = AcDbBlockTableRecord::cast(m_db->peek(rid.handle()))) names.insert(arxUpper(r->name()));
        int n = 0;
        for (const AcDbDimension* d : changed) {
            AcDbObjectId own = d->dimBlockIdAsRead();
            auto* existing = live(own) && !users.count(own.handle()) && !m_regenerated.count(own.handle())
                                 ? AcDbBlockTableRecord::cast(m_db->peek(own.handle()))
                                 : nullptr;
            if (existing) {
                m_regenerated[own.handle()] = d;
                m_dimBlocks.push_back({d, existing->name(), own.handle(), existing});
                continue;
            }
            std::string name;
            do name = "*D" + std::to_string(++n);
            while (names.count(name));
            names.insert(name);
            m_dimBlocks.push_back({d, name, extraHandle(), nullptr});
        }
        for (const auto& rid : bt->recordIds()) {
            auto* r = AcDbBlockTableRecord::cast(m_db->peek(rid.handle()));
            if (!r || r->isErased() || arxUpper(r->name()).rfind("*D", 0) != 0) continue;
            Adesk::UInt64 h = rid.handle();
            if (ofErased.count(h) && !users.count(h) && !m_regenerated.count(h) && !referenced.count(h))
                m_unusedDimBlocks.insert(h);
        }
    }

    // The pieces a dimension of the host shows, as the entities of its block, written as CAD
    // writes them: a filled arrowhead as a SOLID, the text aligned on its middle (\A1;), and
    // the definition points as POINTs on the layer Defpoints, which no plot shows, so that
    // readers that take the dimension from its block find its points there.
    void dimensionPieces(const AcDbDimension* d, Adesk::UInt64 record) {
        AcDbVoidPtrArray parts;
        d->explode(parts);
        for (void* p : parts) {
            auto* e = static_cast<AcDbEntity*>(p);
            m_transientHandle = extraHandle();
            m_transientOwner = record;
            if (auto* pl = AcDbPolyline::cast(e); pl && filledArrow(*pl)) {
                solidArrow(*pl);
            } else {
                if (auto* mt = AcDbMText::cast(e); mt && std::string_view(mt->contents()).substr(0, 3) != "\\A1")
                    mt->setContents(("\\A1;" + std::string(mt->contents())).c_str());
                entity(e);
            }
            m_transientHandle = m_transientOwner = 0;
            delete e;
        }
        for (const AcGePoint3d& at : definitionPoints(d)) {
            m_transientHandle = extraHandle();
            m_transientOwner = record;
            objectHead("POINT", d);
            str(100, "AcDbEntity");
            str(8, m_defpoints.empty() ? "Defpoints" : m_defpoints);
            str(100, "AcDbPoint");
            point(10, at);
            m_transientHandle = m_transientOwner = 0;
        }
    }

    // A filled arrowhead of a dimension's pieces: a polyline of two vertices narrowing from a
    // width to nothing (what the host draws a filled triangle as).
    static bool filledArrow(const AcDbPolyline& pl) {
        double w0 = 0, w1 = 0, b = 0, v0 = 0, v1 = 0;
        if (pl.numVerts() != 2 || pl.isClosed()) return false;
        pl.getWidthsAt(0, w0, w1);
        pl.getWidthsAt(1, v0, v1);
        pl.getBulgeAt(0, b);
        return w0 > 0 && w1 == 0 && v0 == 0 && v1 == 0 && b == 0;
    }

    // The arrowhead as a SOLID: its two corners at the wide end and its tip (the fourth corner
    // the third again).
    void solidArrow(const AcDbPolyline& pl) {
        AcGePoint3d tail, tip;
        pl.getPointAt(0, tail);
        pl.getPointAt(1, tip);
        double w = 0, ignored = 0;
        pl.getWidthsAt(0, w, ignored);
        AcGeVector3d u = tip - tail;
        u = u.isZeroLength() ? AcGeVector3d::kXAxis : u.normal();
        const AcGeVector3d across = AcGeVector3d(-u.y, u.x, 0) * (w / 2);
        objectHead("SOLID", &pl);
        entityCommon(&pl);
        str(100, "AcDbTrace");
        point(10, tip);
        point(11, tail + across);
        point(12, tail - across);
        point(13, tail - across);
    }

    // The points a dimension is defined by, as its kind's record gives them (the text's middle
    // point aside).
    static std::vector<AcGePoint3d> definitionPoints(const AcDbDimension* d) {
        if (auto* a = AcDbArcDimension::cast(d))
            return {a->arcPoint(), a->xLine1Point(), a->xLine2Point(), a->centerPoint()};
        if (auto* l2 = AcDb2LineAngularDimension::cast(d))
            return {l2->xLine1Start(), l2->xLine1End(), l2->xLine2Start(), l2->xLine2End(), l2->arcPoint()};
        if (auto* p3 = AcDb3PointAngularDimension::cast(d))
            return {p3->arcPoint(), p3->xLine1Point(), p3->xLine2Point(), p3->centerPoint()};
        if (auto* r = AcDbRadialDimension::cast(d)) return {r->center(), r->chordPoint()};
        if (auto* dia = AcDbDiametricDimension::cast(d)) return {dia->farChordPoint(), dia->chordPoint()};
        if (auto* o = AcDbOrdinateDimension::cast(d)) return {o->definingPoint(), o->leaderEndPoint()};
        return {d->dimLinePoint(), d->xLine1Point(), d->xLine2Point()};
    }

    void blockBegin(const std::string& name, Adesk::UInt64 record, int flags, const AcGePoint3d& origin) {
        str(0, "BLOCK");
        handle(5, extraHandle());
        handle(330, record);
        str(100, "AcDbEntity");
        str(8, "0");
        str(100, "AcDbBlockBegin");
        str(2, name);
        integer(70, flags);
        point(10, origin);
        str(3, name);
        str(1, "");
    }

    void blockEnd(Adesk::UInt64 record) {
        str(0, "ENDBLK");
        handle(5, extraHandle());
        handle(330, record);
        str(100, "AcDbEntity");
        str(8, "0");
        str(100, "AcDbBlockEnd");
    }

    void blocks() {
        str(0, "SECTION");
        str(2, "BLOCKS");
        for (auto* r : liveOf<AcDbBlockTableRecord>(table<AcDbBlockTable>(m_db->blockTableId())->recordIds())) {
            if (unused(r)) continue;
            const ArxKept* k = r->kept();
            const bool ends = k && k->following.size() == 2 && !k->following[0].empty();
            int flags = r->isAnonymous() ? 1 : r->hasAttributeDefinitions() ? 2 : 0;
            if (ends && r->isAsRead()) {
                writeKept(k->following[0], followingHandle(k->following[0]), r->objectId(), AcDbObjectId());
            } else if (ends) {
                // The name and the origin as they are; the rest of the file's BLOCK stays.
                Groups g;
                m_capture = &g;
                blockBegin(r->name(), r->objectId().handle(), flags, r->origin());
                m_capture = nullptr;
                Groups file = head(k->following[0], followingHandle(k->following[0]), r->objectId(), AcDbObjectId(), false);
                Split f = split(file), h = split(g);
                for (const auto& s : f.sections) {
                    if (!s.marker.empty()) emit(100, s.marker);
                    const Split::Section* hs = nullptr;
                    for (const auto& x : h.sections)
                        if (x.marker == s.marker && !s.marker.empty()) hs = &x;
                    static const Owned begin{"BLOCK", "AcDbBlockBegin", 0, false, {2, 3, 10, 20, 30}};
                    emitAll(hs && s.marker == "AcDbBlockBegin" ? mergeSection(s.groups, hs->groups, &begin) : s.groups);
                }
                emitAll(f.xdata);
            } else {
                blockBegin(r->name(), r->objectId().handle(), flags, r->origin());
            }
            auto regenerated = m_regenerated.find(r->objectId().handle());
            if (regenerated != m_regenerated.end()) {
                dimensionPieces(regenerated->second, r->objectId().handle());
            } else if (r->objectId() != m_db->modelSpaceId() && r->objectId() != m_db->paperSpaceId()) {
                // The entities of blocks and of the layouts other than the two spaces.
                for (auto* e : liveOf<AcDbEntity>(r->entityIds())) entity(e);
            }
            if (ends && !k->following[1].empty())
                writeKept(k->following[1], followingHandle(k->following[1]), r->objectId(), AcDbObjectId());
            else blockEnd(r->objectId().handle());
        }
        for (const auto& b : m_dimBlocks) {
            if (b.existing) continue;
            blockBegin(b.name, b.record, 1, AcGePoint3d::kOrigin);
            dimensionPieces(b.dim, b.record);
            blockEnd(b.record);
        }
        str(0, "ENDSEC");
    }

    void entities() {
        str(0, "SECTION");
        str(2, "ENTITIES");
        m_space = 0;
        for (auto* e : liveOf<AcDbEntity>(table<AcDbBlockTableRecord>(m_db->modelSpaceId())->entityIds())) entity(e);
        m_space = 1;
        for (auto* e : liveOf<AcDbEntity>(table<AcDbBlockTableRecord>(m_db->paperSpaceId())->entityIds())) entity(e);
        m_space = -1;
        str(0, "ENDSEC");
    }

    // ---- objects ----

    static bool writable(const AcDbObject* o) {
        return AcDbDictionary::cast(o) || AcDbXrecord::cast(o) || AcDbGroup::cast(o) || arxDxfPageSetupType(o) ||
               AcDbKeptObject::cast(o);
    }

    void object(const AcDbObject* o) {
        bool inDictionary = AcDbDictionary::cast(m_db->peek(o->ownerId().handle())) != nullptr;
        record(o, [&] {
            if (auto* d = AcDbDictionary::cast(o)) {
                objectHead("DICTIONARY", d, inDictionary);
                str(100, "AcDbDictionary");
                integer(281, 1);
                bool named = d->objectId() == m_db->namedObjectsDictionaryId();
                for (const auto& [key, id] : d->entries()) {
                    AcDbObject* child = m_db->peek(id.handle());
                    if (!child || child->isErased() || !writable(child)) continue;
                    str(3, key);
                    handle(child->ownerId() == d->objectId() ? 350 : 360, id);
                }
                if (named && m_mlineDict && m_mlineWritten) {
                    str(3, "ACAD_MLINESTYLE");
                    handle(350, m_mlineDict);
                }
            } else if (auto* x = AcDbXrecord::cast(o)) {
                objectHead("XRECORD", x, inDictionary);
                str(100, "AcDbXrecord");
                integer(280, 1);
                resbuf* chain = nullptr;
                x->rbChain(&chain);
                for (resbuf* rb = chain; rb; rb = rb->rbnext) value(rb);
                acutRelRb(chain);
            } else if (auto* g = AcDbGroup::cast(o)) {
                objectHead("GROUP", g, inDictionary);
                str(100, "AcDbGroup");
                str(300, g->description());
                integer(70, g->isAnonymous() ? 1 : 0);
                integer(71, g->isSelectable() ? 1 : 0);
                AcDbObjectIdArray ids;
                g->allEntityIds(ids);
                for (const auto& id : ids) handle(340, id);
            } else if (const char* type = arxDxfPageSetupType(o)) {
                objectHead(type, o, inDictionary);
                AcDbDxfFiler filer;
                o->dxfOutFields(&filer);
                for (const auto& g : filer.groups()) str(g.code, g.text);
            } else if (auto* k = AcDbKeptObject::cast(o)) {
                objectHead(k->dxfTypeName(), o, inDictionary);
            }
            xdata(o);
        });
    }

    // The root dictionary first, then what the file held in its order, then the objects made in
    // the host below the root and the extension dictionaries, parents first.
    void objects() {
        str(0, "SECTION");
        str(2, "OBJECTS");
        std::vector<const AcDbObject*> order;
        std::set<Adesk::UInt64> seen;
        // Below an object that is gone, an object is gone with it.
        auto gone = [&](const AcDbObject* o) {
            for (int depth = 0; o && depth < 256; ++depth) {
                if (o->isErased()) return true;
                o = o->ownerId().isNull() || o->ownerId().database() != m_db ? nullptr : m_db->peek(o->ownerId().handle());
            }
            return false;
        };
        auto add = [&](const AcDbObject* o) {
            if (!o || !writable(o) || gone(o) || !seen.insert(o->objectId().handle()).second) return false;
            order.push_back(o);
            return true;
        };
        add(m_db->peek(m_db->namedObjectsDictionaryId().handle()));
        std::vector<std::pair<size_t, const AcDbObject*>> read;
        AcDbObjectIdArray all;
        m_db->getObjectIds(all);
        std::vector<AcDbObjectId> todo;
        for (const auto& id : all) {
            const AcDbObject* o = m_db->peek(id.handle());
            if (o->kept() && !o->kept()->record.empty() && writable(o) && o->kept()->self == id)
                read.emplace_back(o->kept()->order, o);
            if (!o->extensionDictionary().isNull()) todo.push_back(o->extensionDictionary());
        }
        std::sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [at, o] : read) add(o);
        todo.insert(todo.begin(), m_db->namedObjectsDictionaryId());
        std::set<Adesk::UInt64> walked;
        for (size_t i = 0; i < todo.size(); ++i) {
            if (!walked.insert(todo[i].handle()).second) continue;
            const AcDbObject* o = m_db->peek(todo[i].handle());
            if (!o || o->isErased() || !writable(o)) continue;
            add(o);
            if (auto* d = AcDbDictionary::cast(o))
                for (const auto& e : d->entries()) todo.push_back(e.second);
        }
        for (auto* o : order) object(o);
        if (m_mlineDict && m_mlineWritten) mlineStyle();
        str(0, "ENDSEC");
    }

    // ---- header and classes ----

    // The variables the host writes from the drawing, in their order.
    void hostVariable(const std::string& name) {
        str(9, name);
        if (name == "$ACADVER") str(1, m_version);
        else if (name == "$DWGCODEPAGE") str(3, m_legacyCodePage.empty() ? m_db->dwgCodePage() : m_legacyCodePage);
        else if (name == "$INSBASE") point(10, m_db->insbase());
        else if (name == "$EXTMIN" || name == "$EXTMAX") {
            bool ext = m_db->extmin().x <= m_db->extmax().x;
            point(10, ext ? (name == "$EXTMIN" ? m_db->extmin() : m_db->extmax()) : AcGePoint3d::kOrigin);
        } else if (name == "$TEXTSIZE") num(40, m_db->textsize());
        else if (name == "$LTSCALE") num(40, m_db->ltscale());
        else if (name == "$CLAYER") str(8, nameOf(m_db->clayer()));
        else if (name == "$TEXTSTYLE") str(7, nameOf(m_db->textstyle()));
        else if (name == "$DIMSTYLE") str(2, nameOf(m_db->dimstyle()));
        else if (name == "$INSUNITS") integer(70, 4);
        else if (name == "$MEASUREMENT") integer(70, 1);
        else if (name == "$HANDSEED") handle(5, m_next);
        else if (name.rfind("$DIM", 0) == 0) {
            resbuf v{};
            if (!m_db->dimVars().getVar(name.substr(1), v, m_db)) return;
            if (v.restype == RTREAL) num(40, v.resval.rreal);
            else if (v.restype == RTSHORT) integer(70, v.resval.rint);
            else str(name == "$DIMTXSTY" ? 7 : 1, v.resval.rstring ? v.resval.rstring : "");
            if (v.restype == RTSTR) std::free(v.resval.rstring);
        }
    }

    // Whether a variable of the host has the value a new drawing gives it.
    bool isDefault(const std::string& name) {
        if (name == "$TEXTSIZE") return m_db->textsize() == 2.5;
        if (name == "$LTSCALE") return m_db->ltscale() == 1;
        if (name == "$INSBASE") return m_db->insbase() == AcGePoint3d::kOrigin;
        if (name == "$CLAYER") return nameOf(m_db->clayer()) == "0";
        if (name == "$TEXTSTYLE") return arxUpper(nameOf(m_db->textstyle())) == "STANDARD";
        if (name == "$DIMSTYLE") return arxUpper(nameOf(m_db->dimstyle())) == "STANDARD";
        if (name.rfind("$DIM", 0) == 0) {
            resbuf now{}, then{};
            ArxDimVars defaults;
            bool a = m_db->dimVars().getVar(name.substr(1), now, m_db), b = defaults.getVar(name.substr(1), then, m_db);
            bool same = a && b && now.restype == then.restype &&
                        (now.restype == RTREAL    ? now.resval.rreal == then.resval.rreal
                         : now.restype == RTSHORT ? now.resval.rint == then.resval.rint
                                                  : std::strcmp(now.resval.rstring ? now.resval.rstring : "",
                                                                then.resval.rstring ? then.resval.rstring : "") == 0);
            if (a && now.restype == RTSTR) std::free(now.resval.rstring);
            if (b && then.restype == RTSTR) std::free(then.resval.rstring);
            return same;
        }
        return false;
    }

    void header() {
        // The header comes first in the file, written last: its groups go before the others'.
        std::string body;
        body.swap(out);
        std::vector<int16_t> bodyCodes;
        std::vector<uint64_t> bodyDigests;
        if (m_notes) {
            bodyCodes.swap(m_notes->codes);
            bodyDigests.swap(m_notes->digests);
        }
        str(0, "SECTION");
        str(2, "HEADER");
        std::vector<std::string> host = {"$ACADVER", "$DWGCODEPAGE", "$INSBASE", "$EXTMIN", "$EXTMAX", "$TEXTSIZE",
                                         "$LTSCALE", "$CLAYER", "$TEXTSTYLE", "$DIMSTYLE"};
        for (const std::string& name : ArxDimVars::names()) {
            resbuf v{};
            if (!m_db->dimVars().getVar(name, v, m_db)) continue;
            if (v.restype == RTSTR) std::free(v.resval.rstring);
            host.push_back("$" + name);
        }
        std::set<std::string> owned(host.begin(), host.end());
        owned.insert("$HANDSEED");
        std::set<std::string> written;
        auto write = [&](const std::string& name) {
            if (written.insert(name).second) hostVariable(name);
        };
        write("$ACADVER");
        const ArxKeptFile* kept = m_db->keptFile();
        if (kept) {
            for (const auto& v : kept->header) {
                if (v.name == "$ACADVER") continue;
                if (owned.count(v.name)) {
                    write(v.name);
                } else if (written.insert(v.name).second) {
                    str(9, v.name);
                    for (size_t i = 0; i < v.groups.size(); ++i) str(v.groups.code(i), std::string(v.groups.text(i)));
                }
            }
        }
        // The variables the file did not hold: a drawing of the host gets them all; one read
        // from a file only those the host has given a value of their own.
        for (const std::string& name : host)
            if (!kept || !isDefault(name)) write(name);
        if (!kept && !written.count("$INSUNITS")) write("$INSUNITS");
        if (!kept && !written.count("$MEASUREMENT")) write("$MEASUREMENT");
        write("$HANDSEED");
        str(0, "ENDSEC");
        str(0, "SECTION");
        str(2, "CLASSES");
        std::set<std::string> declared;
        if (kept)
            for (const ArxDxfRecord& c : kept->classes) {
                emitAll(groupsOf(c));
                if (size_t i = c.find(1); i != ArxDxfRecord::npos) declared.insert(std::string(c.text(i)));
            }
        for (const auto& [dxfName, entry] : m_customClasses) {
            if (declared.count(dxfName)) continue;
            str(0, "CLASS");
            str(1, dxfName);
            str(2, entry.name);
            str(3, !entry.app.empty() ? entry.app : "ObjectDBX Classes");
            integer(90, 0);  // no proxy may change it
            integer(91, entry.count);
            integer(280, 0);
            integer(281, 1);  // an entity
        }
        str(0, "ENDSEC");
        if (body.capacity() - body.size() >= out.size()) {
            body.insert(0, out);
            out.swap(body);
        } else {
            // Not into a copy of the body beside the body.
            out.reserve(out.size() + body.size());
            moveText(body, out);
        }
        if (m_notes) {
            bodyCodes.insert(bodyCodes.begin(), m_notes->codes.begin(), m_notes->codes.end());
            bodyDigests.insert(bodyDigests.begin(), m_notes->digests.begin(), m_notes->digests.end());
            m_notes->codes.swap(bodyCodes);
            m_notes->digests.swap(bodyDigests);
        }
    }

    // The sections the host does not read, after the one they followed in the file.
    void sectionsAfter(const std::string& name) {
        const ArxKeptFile* kept = m_db->keptFile();
        if (!kept) return;
        for (const auto& s : kept->sections) {
            if (s.after != name) continue;
            str(0, "SECTION");
            str(2, s.name);
            emitAll(groupsOf(s.groups));
            for (const ArxDxfRecord& r : s.records) emitAll(groupsOf(r));
            str(0, "ENDSEC");
        }
    }

    void sectionsElsewhere(const std::set<std::string>& done) {
        const ArxKeptFile* kept = m_db->keptFile();
        if (!kept) return;
        for (const auto& s : kept->sections) {
            if (done.count(s.after)) continue;
            str(0, "SECTION");
            str(2, s.name);
            emitAll(groupsOf(s.groups));
            for (const ArxDxfRecord& r : s.records) emitAll(groupsOf(r));
            str(0, "ENDSEC");
        }
    }
};

}  // namespace

namespace {
// The versions the writer's output is valid for: the same groups from 2000 on, the text in the
// drawing's code page before 2007 and in UTF-8 from then.
const std::pair<const char*, const char*> kWritten[] = {{"AC1015", "R2000"}, {"AC1018", "R2004"}, {"AC1021", "R2007"},
                                                        {"AC1024", "R2010"}, {"AC1027", "R2013"}, {"AC1032", "R2018"}};
}  // namespace

std::vector<std::string> arxDxfWrittenVersions() {
    std::vector<std::string> out;
    for (const auto& [code, name] : kWritten) out.push_back(code);
    return out;
}

std::string arxDxfVersionName(const std::string& v) {
    static const std::pair<const char*, const char*> older[] = {
        {"AC1009", "R12"}, {"AC1012", "R13"}, {"AC1014", "R14"}};
    for (const auto& [code, name] : kWritten)
        if (v == code) return name;
    for (const auto& [code, name] : older)
        if (v == code) return name;
    return "";
}

std::string arxDxfSaveVersion(const AcDbDatabase* db) {
    auto& header = const_cast<AcDbDatabase*>(db)->headerValues();
    auto it = header.find("$ACADVER");
    std::string read = it == header.end() ? "" : arxUpper(std::string(toolbase::Trim(it->second)));
    for (const auto& [code, name] : kWritten)
        if (read == code) return code;
    // Version codes grow with the format ("AC1035" after "AC1032"): a newer one is written in the
    // newest the writer writes; an older one (R12, R13, R14), like a new drawing, in the 2007
    // format, whose UTF-8 holds every text (their code pages often held only part of it, the rest
    // as \U+XXXX that names and tables cannot take).
    if (read.size() == 6 && read.compare(0, 2, "AC") == 0 && read > std::string(std::end(kWritten)[-1].first))
        return std::end(kWritten)[-1].first;
    return "AC1021";
}

void arxDxfSetWriteSeam(std::function<void(int& code, std::string& text)> seam) { Writer::seam() = std::move(seam); }

namespace {
std::function<void(const std::string&)>& backupSeam() {
    static std::function<void(const std::string&)> seam;
    return seam;
}
}  // namespace

void arxDxfSetBackupSeam(std::function<void(const std::string& temporary)> seam) { backupSeam() = std::move(seam); }

namespace {
bool writeIn(AcDbDatabase* db, const std::string& version, std::string& out, ArxDxfWriteNotes* notes);
}  // namespace

Acad::ErrorStatus arxDxfWrite(AcDbDatabase* db, std::string& out, ArxDxfWriteNotes* notes) {
    if (!db || db->blockTableId().isNull()) return Acad::eInvalidInput;
    db->updateExt();
    std::string version = arxDxfSaveVersion(db);
    while (!writeIn(db, version, out, notes)) version = "AC1021";
    return Acad::eOk;
}

namespace {

// False where the version is one before 2007 and the text does not go into it.
bool writeIn(AcDbDatabase* db, const std::string& version, std::string& out, ArxDxfWriteNotes* notes) {
    Writer w(db, version);
    if (notes) {
        *notes = ArxDxfWriteNotes{};
        notes->version = version;
        w.m_notes = notes;
    }
    w.findMlineStyle();
    w.reserveTables();
    w.collectDimensions();
    w.tables();
    w.sectionsAfter("TABLES");
    w.blocks();
    w.sectionsAfter("BLOCKS");
    w.entities();
    w.sectionsAfter("ENTITIES");
    w.objects();
    w.sectionsAfter("OBJECTS");
    w.sectionsElsewhere({"TABLES", "BLOCKS", "ENTITIES", "OBJECTS"});
    w.header();
    w.str(0, "EOF");
    if (w.needsUnicode()) return false;
    out.swap(w.out);
    if (notes) {
        notes->leftOut = w.m_unusedDimBlocks;
        for (const auto& [block, dim] : w.m_regenerated) notes->rewritten.insert(block);
    }
    return true;
}

// Whether two files hold the same bytes, read a piece at a time.
bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y) return false;
    std::vector<char> p(1 << 20), q(1 << 20);
    while (true) {
        x.read(p.data(), std::streamsize(p.size()));
        y.read(q.data(), std::streamsize(q.size()));
        if (x.gcount() != y.gcount() || std::memcmp(p.data(), q.data(), size_t(x.gcount())) != 0) return false;
        if (!x || !y) return x.eof() && y.eof();
    }
}

}  // namespace

Acad::ErrorStatus AcDbDatabase::dxfOut(const ACHAR* fileName, int) {
    namespace fs = std::filesystem;
    m_fileError.clear();
    if (!fileName || !*fileName) return Acad::eInvalidInput;
    // A file that may not be replaced is refused before the drawing is written out at all.
    if (const int refused = toolbase::SaveRefusal(fileName)) {
        m_fileError = "无法保存 " + std::string(fileName) + ": " + toolbase::ErrorText(refused);
        return Acad::eFileAccessErr;
    }
    ArxDxfWriteNotes notes;
    const fs::path target(fileName);
    auto fail = [&](const std::string& why) {
        m_fileError = why;
        return Acad::eFileAccessErr;
    };
    toolbase::AtomicFileStream out(target);
    {
        std::string text;
        Acad::ErrorStatus es = arxDxfWrite(this, text, &notes);
        if (es != Acad::eOk) return es;
        out << text;
    }  // the text goes before the file is read back: a save holds no more than an open
    int number = 0;
    if (!out.flushToDisk(nullptr, &number))
        return fail("无法写入 " + target.string() + ": " + toolbase::ErrorText(number));
    // What was written is read back as the next open will read it, group by group: a file that
    // does not hold the drawing does not take the place of one that did.
    std::string written;
    if (!arxReadWholeFile(out.temporaryPath(), written)) return fail("无法读回写出的文件 " + out.temporaryPath());
    const std::string version = notes.version;
    if (std::vector<std::string> differences = arxDxfCheckWritten(this, std::move(written), std::move(notes));
        !differences.empty()) {
        std::string why = "写出的文件读回后与图形不符, 原文件保持不变";
        const size_t shown = std::min<size_t>(differences.size(), 10);
        for (size_t i = 0; i < shown; ++i) why += (i ? "; " : ": ") + differences[i];
        if (differences.size() > shown) why += "; 另有 " + std::to_string(differences.size() - shown) + " 处";
        return fail(why);
    }
    std::string().swap(written);
    notes = ArxDxfWriteNotes{};
    // The previous file is kept as the backup, copied atomically, so that a copy cut short by a
    // full disk never takes the old backup's place, and read back: without a backup that holds
    // the previous file the drawing is not replaced either.
    // The new backup is read back before it replaces the old one: a copy that does not hold the
    // previous file leaves both the file and the older backup as they were.
    std::error_code ec;
    if (fs::is_regular_file(target, ec)) {
        fs::path bak = target;
        bak.replace_extension(".bak");
        toolbase::AtomicFileStream backup(bak);
        backup.setMode(unsigned(fs::status(target, ec).permissions()));  // as private as the file
        std::ifstream from(target, std::ios::binary);
        std::vector<char> piece(1 << 16);
        while (from.read(piece.data(), std::streamsize(piece.size())) || from.gcount() > 0)
            backup.write(piece.data(), from.gcount());
        if (!from.eof()) return fail("无法读取 " + target.string() + ", 无法备份");
        if (!backup.flushToDisk(nullptr, &number))
            return fail("无法备份为 " + bak.string() + ": " + toolbase::ErrorText(number));
        if (backupSeam()) backupSeam()(backup.temporaryPath());
        if (!sameBytes(target, backup.temporaryPath()))
            return fail("备份 " + bak.string() + " 读回时与原文件不符, 原文件和原有的备份保持不变");
        if (!backup.commit(nullptr, &number))
            return fail("无法备份为 " + bak.string() + ": " + toolbase::ErrorText(number));
    }
    if (!out.commit(nullptr, &number)) return fail("无法替换 " + target.string() + ": " + toolbase::ErrorText(number));
    m_fileName = fileName;
    // The file's version is the drawing's now (where its text needed the 2007 format).
    if (version != arxDxfSaveVersion(this)) headerValues()["$ACADVER"] = version;
    markSaved();
    return Acad::eOk;
}
