#include <functional>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>

#include "arx/AcDbDxf.h"
#include "arx/AcDbDxfFiler.h"
#include "arx/AcDbProxy.h"
#include "DxfPageSetups.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "toolbase/CodePage.h"
#include "toolbase/Encoding.h"

#include <algorithm>

void arxReadDimVars(ArxDimVars& v, const std::function<bool(int, std::string&)>& value);
void arxReadHatchPattern(AcDbHatch& h, const std::vector<AcDbDxfFiler::Group>& groups);
void arxReadDimArrows(ArxDimVars& v, const std::function<bool(int, std::string&)>& value,
                      const std::function<std::string(const std::string& handle)>& block);

namespace {

constexpr double kRad = acge::kPi / 180.0;

struct Pair {
    int code;
    std::string_view value;
    size_t line;  // of the group code, from 1
};

struct BadFile {
    std::string why;
};

std::string_view strip(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::vector<Pair> tokenize(const std::string& text) {
    std::vector<Pair> pairs;
    // Sized once from the line count: growing a vector of a million pairs step by step copies it
    // again and again into fresh memory, which cost more than reading the pairs.
    pairs.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) / 2 + 1);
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
        std::string_view cs = strip(c);
        if (cs.empty() && pos >= text.size()) break;  // a trailing empty line
        int code = 0;
        auto r = std::from_chars(cs.data(), cs.data() + cs.size(), code);
        if (r.ec != std::errc() || r.ptr != cs.data() + cs.size() || code < -5 || code > 1071)
            throw BadFile{"第 " + std::to_string(line) + " 行: 组码无效"};
        size_t codeLine = line;
        if (!nextLine(v)) throw BadFile{"第 " + std::to_string(codeLine) + " 行: 组码后缺少值"};
        pairs.push_back({code, v, codeLine});
    }
    return pairs;
}

// Drawings before the 2007 format hold their text in the code page the header names (ANSI_936
// for Chinese drawings, which is GBK); later ones are UTF-8 whatever it names. The iconv name of
// that code page, or empty when the text is UTF-8.
std::string legacyCodePage(const std::vector<Pair>& pairs, std::string& named) {
    std::string version;
    for (size_t i = 0; i + 1 < pairs.size(); ++i) {
        if (pairs[i].code == 0 && strip(pairs[i].value) == "ENDSEC") break;  // the header comes first
        if (pairs[i].code != 9) continue;
        std::string_view var = strip(pairs[i].value);
        if (var == "$ACADVER") version = std::string(strip(pairs[i + 1].value));
        else if (var == "$DWGCODEPAGE") named = arxUpper(std::string(strip(pairs[i + 1].value)));
    }
    if (named.empty() || (!version.empty() && version >= "AC1021")) return "";
    return toolbase::codePageCharset(named);
}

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

double real(const Pair& p) {
    std::string_view s = strip(p.value);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        throw BadFile{"第 " + std::to_string(p.line + 1) + " 行: 数值无效"};
    return v;
}

long long integer(const Pair& p) {
    std::string_view s = strip(p.value);
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        double d = real(p);  // some writers put integers as reals
        if (std::fabs(d) > 9.2e18) throw BadFile{"第 " + std::to_string(p.line + 1) + " 行: 整数超出范围"};
        return (long long)d;
    }
    return v;
}

std::string text(const Pair& p) { return std::string(p.value); }
std::string handleText(const Pair& p) { return arxUpper(std::string(strip(p.value))); }

// One record: the pairs from its 0 group up to the next.
struct Span {
    const Pair* b = nullptr;
    const Pair* e = nullptr;
    std::string type() const { return b ? text(*b) : ""; }
    const Pair* find(int code, const Pair* from = nullptr) const {
        for (const Pair* p = from ? from : b + 1; p < e; ++p)
            if (p->code == code) return p;
        return nullptr;
    }
    bool has(int code) const { return find(code) != nullptr; }
    double real(int code, double dflt) const {
        const Pair* p = find(code);
        return p ? ::real(*p) : dflt;
    }
    long long integer(int code, long long dflt) const {
        const Pair* p = find(code);
        return p ? ::integer(*p) : dflt;
    }
    std::string str(int code, const std::string& dflt = "") const {
        const Pair* p = find(code);
        return p ? text(*p) : dflt;
    }
    AcGePoint3d point(int code, const AcGePoint3d& dflt = AcGePoint3d::kOrigin) const {
        const Pair* px = find(code);
        if (!px) return dflt;
        AcGePoint3d r(::real(*px), 0, 0);
        // The Y and Z groups follow their X.
        for (const Pair* p = px + 1; p < e && p <= px + 2; ++p) {
            if (p->code == code + 10) r.y = ::real(*p);
            else if (p->code == code + 20) r.z = ::real(*p);
        }
        return r;
    }
    // The pairs after a subclass marker (the whole record when it is missing).
    Span after(const char* subclass) const {
        for (const Pair* p = b + 1; p < e; ++p)
            if (p->code == 100 && p->value == subclass) return {p, e};
        return *this;
    }
};

std::vector<Span> records(const std::vector<Pair>& pairs, size_t& i, const char* endType) {
    std::vector<Span> out;
    while (i < pairs.size()) {
        if (pairs[i].code != 0) {
            ++i;
            continue;
        }
        if (pairs[i].value == endType || pairs[i].value == "ENDSEC" || pairs[i].value == "EOF") break;
        size_t j = i + 1;
        while (j < pairs.size() && pairs[j].code != 0) ++j;
        out.push_back({&pairs[i], pairs.data() + j});
        i = j;
    }
    return out;
}

// Releases a value chain however reading ends.
struct ChainGuard {
    resbuf* head = nullptr;
    ~ChainGuard() { acutRelRb(head); }
    resbuf* release() {
        resbuf* h = head;
        head = nullptr;
        return h;
    }
};

class Reader {
public:
    Reader(AcDbDatabase* db, ArxDxfReport& report, std::string codePage)
        : m_db(db), m_report(report), m_codePage(std::move(codePage)) {}

    void run(const std::vector<Pair>& pairs) {
        size_t i = 0;
        bool ended = false;
        std::string open;  // the section not yet closed
        while (i < pairs.size()) {
            if (pairs[i].code == 0 && pairs[i].value == "SECTION" && i + 1 < pairs.size() && pairs[i + 1].code == 2) {
                std::string name(strip(pairs[i + 1].value));
                open = name;
                i += 2;
                if (name == "HEADER") header(pairs, i);
                else if (name == "TABLES") tables(pairs, i);
                else if (name == "BLOCKS") blocks(pairs, i);
                else if (name == "ENTITIES") entities(records(pairs, i, "ENDSEC"), m_db->modelSpaceId());
                else if (name == "CLASSES") classes(records(pairs, i, "ENDSEC"));
                else if (name == "OBJECTS") m_objects = records(pairs, i, "ENDSEC");
                else records(pairs, i, "ENDSEC");
                continue;
            }
            if (pairs[i].code == 0 && strip(pairs[i].value) == "ENDSEC") open.clear();
            if (pairs[i].code == 0 && strip(pairs[i].value) == "EOF") {
                ended = true;
                break;
            }
            ++i;
        }
        // A file cut short (a full disk, a broken copy) must not open as if it were the drawing:
        // saved again it would replace the whole one.
        if (!ended) {
            std::string where = "第 " + std::to_string(pairs.back().line + 1) + " 行: 文件到此中断,";
            throw BadFile{where + (open.empty() ? "缺少文件结束标记 EOF" : open + " 段没有结束(缺少 ENDSEC 和 EOF)")};
        }
        objects();
        for (const auto& [leaderId, h] : m_leaderLinks) {
            auto it = m_handles.find(h);
            AcDbLeader* ld = nullptr;
            if (it == m_handles.end() || acdbOpenObject(ld, leaderId, AcDb::kForWrite) != Acad::eOk) continue;
            ld->attachAnnotation(it->second);
            ld->close();
        }
        applyHeader();
        m_report.handles = m_handles;
    }

private:
    AcDbDatabase* m_db;
    ArxDxfReport& m_report;
    std::string m_codePage;  // of the file: what single-byte texts in module data are in
    std::map<std::string, AcDbObjectId> m_handles;  // file handle → what it became
    std::map<std::string, std::string> m_header;
    double m_insbase[3] = {0, 0, 0};
    std::vector<Span> m_objects;
    std::vector<std::pair<AcDbObjectId, std::string>> m_extDicts;  // object, file handle of its dictionary
    // Leaders and the file handles of their annotations, linked when every entity is read.
    std::string m_pendingAnnotation;
    std::vector<std::pair<AcDbObjectId, std::string>> m_leaderLinks;
    std::map<std::string, std::string> m_styleHandleOfDim;

    void header(const std::vector<Pair>& pairs, size_t& i) {
        std::string var;
        for (; i < pairs.size() && !(pairs[i].code == 0); ++i) {
            if (pairs[i].code == 9) var = std::string(strip(pairs[i].value));
            else if (var == "$INSBASE" && pairs[i].code >= 10 && pairs[i].code <= 30 && pairs[i].code % 10 == 0)
                m_insbase[pairs[i].code / 10 - 1] = real(pairs[i]), m_header.emplace(var, std::string(strip(pairs[i].value)));
            else if (!var.empty() && !m_header.count(var)) m_header[var] = std::string(strip(pairs[i].value));
        }
        for (const auto& [k, v] : m_header) m_db->headerValues()[k] = v;
    }

    void applyHeader() {
        if (m_header.count("$INSBASE")) m_db->setInsbase(AcGePoint3d(m_insbase[0], m_insbase[1], m_insbase[2]));
        auto findIn = [&](const AcDbObjectId& table, const std::string& name) {
            auto* t = AcDbSymbolTable::cast(m_db->peek(table.handle()));
            AcDbObjectId id;
            if (t) t->getAt(name.c_str(), id);
            return id;
        };
        if (m_header.count("$CLAYER")) m_db->setClayer(findIn(m_db->layerTableId(), m_header["$CLAYER"]));
        if (m_header.count("$TEXTSTYLE")) m_db->setTextstyle(findIn(m_db->textStyleTableId(), m_header["$TEXTSTYLE"]));
        if (m_header.count("$DIMSTYLE")) {
            m_db->setDimstyle(findIn(m_db->dimStyleTableId(), m_header["$DIMSTYLE"]));
            m_db->setDimstyleData(m_db->dimstyle());
        }
        // The current dimension variables after the current style's: those the header holds.
        for (const std::string& name : ArxDimVars::names()) {
            auto it = m_header.find("$" + name);
            if (it == m_header.end()) continue;
            resbuf v{};
            ArxDimVars probe;
            resbuf kind{};
            probe.getVar(name, kind, m_db);
            std::string text = it->second;
            char* end = nullptr;
            if (kind.restype == RTSTR) {
                std::free(kind.resval.rstring);
                v.restype = RTSTR;
                v.resval.rstring = text.data();
            } else {
                double x = std::strtod(text.c_str(), &end);
                if (end == text.c_str()) continue;
                v.restype = RTREAL;
                v.resval.rreal = x;
            }
            m_db->dimVars().setVar(name, v, m_db);  // a value of the wrong kind is left out
        }
        auto positive = [&](const char* name, auto set) {
            if (!m_header.count(name)) return;
            Pair p{40, m_header[name], 0};
            double v = real(p);
            if (v > 0) set(v);
        };
        positive("$TEXTSIZE", [&](double v) { m_db->setTextsize(v); });
        positive("$LTSCALE", [&](double v) { m_db->setLtscale(v); });
    }

    // A record of a table by name: the existing one, or a new one added to the table.
    template <class R>
    R* record(const AcDbObjectId& tableId, const std::string& name) {
        if (name.empty() || name.size() > 255) return nullptr;
        AcDbSymbolTable* t = nullptr;
        if (acdbOpenObject(t, tableId, AcDb::kForWrite) != Acad::eOk) return nullptr;
        R* r = nullptr;
        AcDbObjectId id;
        if (t->getAt(name.c_str(), id) == Acad::eOk) {
            acdbOpenObject(r, id, AcDb::kForWrite);
        } else {
            r = new R;
            if (r->setName(name.c_str()) != Acad::eOk || t->add(r) != Acad::eOk) {
                delete r;
                r = nullptr;
            }
        }
        t->close();
        return r;
    }

    // The object's extension dictionary is filled once the objects section has been read.
    void linkExtensionDictionary(const Span& s, const AcDbObjectId& id) {
        for (const Pair* p = s.b + 1; p < s.e; ++p)
            if (p->code == 102 && p->value == "{ACAD_XDICTIONARY" && p + 1 < s.e && p[1].code == 360)
                m_extDicts.emplace_back(id, handleText(p[1]));
    }

    void remember(const Span& s, const AcDbObjectId& id) {
        const Pair* h = s.find(5);
        if (!h) h = s.find(105);
        if (h) m_handles[handleText(*h)] = id;
    }

    void tables(const std::vector<Pair>& pairs, size_t& i) {
        // Dimension styles whose arrowheads name block records, read once those are known.
        std::vector<std::pair<AcDbObjectId, const Span*>> arrowStyles;
        const std::vector<Span> spans = records(pairs, i, "ENDSEC");
        for (const Span& s : spans) {
            std::string t = s.type();
            std::string name = s.str(2);
            if (t == "LAYER") {
                auto* r = record<AcDbLayerTableRecord>(m_db->layerTableId(), name);
                if (!r) continue;
                int c = (int)s.integer(62, 7);
                AcCmColor color;
                color.setColorIndex((Adesk::Int16)std::clamp(std::abs(c), 1, 255));
                r->setColor(color);
                r->setIsOff(c < 0);
                long long flags = s.integer(70, 0);
                if (name != "0") r->setIsFrozen(flags & 1);
                r->setIsLocked(flags & 4);
                r->setIsPlottable(s.integer(290, 1) != 0);
                auto* lt = AcDbLinetypeTable::cast(m_db->peek(m_db->linetypeTableId().handle()));
                AcDbObjectId ltId;
                if (lt && lt->getAt(s.str(6, "Continuous").c_str(), ltId) == Acad::eOk) r->setLinetypeObjectId(ltId);
                remember(s, r->objectId());
                r->close();
            } else if (t == "LTYPE") {
                auto* r = record<AcDbLinetypeTableRecord>(m_db->linetypeTableId(), name);
                if (!r) continue;
                r->setComments(s.str(3).c_str());
                std::vector<double> dashes;
                for (const Pair* p = s.find(49); p; p = s.find(49, p + 1)) dashes.push_back(real(*p));
                if (dashes.size() <= 12) {
                    r->setNumDashes((int)dashes.size());
                    for (size_t k = 0; k < dashes.size(); ++k) r->setDashLengthAt((int)k, dashes[k]);
                }
                remember(s, r->objectId());
                r->close();
            } else if (t == "STYLE") {
                if (s.integer(70, 0) & 1) continue;  // shape files, not text styles
                auto* r = record<AcDbTextStyleTableRecord>(m_db->textStyleTableId(), name);
                if (!r) continue;
                r->setTextSize(std::max(0.0, s.real(40, 0)));
                double x = s.real(41, 1);
                r->setXScale(x > 0 ? x : 1);
                r->setObliquingAngle(s.real(50, 0) * kRad);
                r->setPriorSize(s.real(42, 2.5));
                r->setFileName(s.str(3).c_str());
                r->setBigFontFileName(s.str(4).c_str());
                remember(s, r->objectId());
                r->close();
            } else if (t == "DIMSTYLE") {
                auto* r = record<AcDbDimStyleTableRecord>(m_db->dimStyleTableId(), name);
                if (!r) continue;
                arxReadDimVars(*r, [&](int code, std::string& v) {
                    const Pair* p = s.find(code);
                    if (p) v = text(*p);
                    return p != nullptr;
                });
                if (const Pair* p = s.find(340)) m_styleHandleOfDim[name] = handleText(*p);
                arrowStyles.emplace_back(r->objectId(), &s);
                remember(s, r->objectId());
                r->close();
            } else if (t == "VIEW") {
                auto* r = record<AcDbViewTableRecord>(m_db->viewTableId(), name);
                if (!r) continue;
                double h = s.real(40, 1), w = s.real(41, 1);
                if (h > 0) r->setHeight(h);
                if (w > 0) r->setWidth(w);
                AcGePoint3d c = s.point(10);
                r->setCenterPoint({c.x, c.y});
                AcGePoint3d d = s.point(11, {0, 0, 1});
                if (!(d - AcGePoint3d::kOrigin).isZeroLength()) r->setViewDirection(d - AcGePoint3d::kOrigin);
                r->setTarget(s.point(12));
                r->setViewTwist(s.real(50, 0) * kRad);
                remember(s, r->objectId());
                r->close();
            } else if (t == "APPID") {
                if (auto* r = record<AcDbRegAppTableRecord>(m_db->regAppTableId(), name)) {
                    remember(s, r->objectId());
                    r->close();
                }
            } else if (t == "BLOCK_RECORD") {
                if (dimensionBlock(name)) continue;
                if (auto* r = record<AcDbBlockTableRecord>(m_db->blockTableId(), canonicalBlock(name))) {
                    remember(s, r->objectId());
                    linkExtensionDictionary(s, r->objectId());
                    r->close();
                }
            }
        }
        for (const auto& [id, span] : arrowStyles) {
            auto* r = AcDbDimStyleTableRecord::cast(m_db->peek(id.handle()));
            if (!r) continue;
            arxReadDimArrows(
                *r,
                [&](int code, std::string& v) {
                    const Pair* p = span->find(code);
                    if (p) v = text(*p);
                    return p != nullptr;
                },
                [&](const std::string& h) {
                    auto it = m_handles.find(arxUpper(arxTrim(h)));
                    auto* b = it == m_handles.end() ? nullptr : AcDbBlockTableRecord::cast(m_db->peek(it->second.handle()));
                    return b ? std::string(b->name()) : std::string();
                });
        }
        for (const auto& [dim, h] : m_styleHandleOfDim) {
            auto* t = AcDbDimStyleTable::cast(m_db->peek(m_db->dimStyleTableId().handle()));
            AcDbObjectId id;
            if (t && t->getAt(dim.c_str(), id) == Acad::eOk && m_handles.count(h))
                if (auto* r = AcDbDimStyleTableRecord::cast(m_db->peek(id.handle())))
                    r->dimtxsty = m_handles[h];
        }
    }

    static std::string canonicalBlock(const std::string& name) {
        std::string u = arxUpper(name);
        if (u == "*MODEL_SPACE" || u == "$MODEL_SPACE") return ACDB_MODEL_SPACE;
        if (u == "*PAPER_SPACE" || u == "$PAPER_SPACE") return ACDB_PAPER_SPACE;
        return name;
    }

    void blocks(const std::vector<Pair>& pairs, size_t& i) {
        std::vector<Span> all = records(pairs, i, "ENDSEC");
        for (size_t k = 0; k < all.size(); ++k) {
            if (all[k].type() != "BLOCK") continue;
            std::string name = canonicalBlock(all[k].str(2));
            auto* r = dimensionBlock(name) ? nullptr : record<AcDbBlockTableRecord>(m_db->blockTableId(), name);
            AcDbObjectId blockId;
            if (r) {
                r->setOrigin(all[k].point(10));
                blockId = r->objectId();
                r->close();
            }
            size_t e = k + 1;
            while (e < all.size() && all[e].type() != "ENDBLK") ++e;
            if (!blockId.isNull()) entities(std::vector<Span>(all.begin() + k + 1, all.begin() + e), blockId);
            k = e;
        }
    }

    AcDbObjectId styleId(const std::string& name) {
        auto* t = AcDbTextStyleTable::cast(m_db->peek(m_db->textStyleTableId().handle()));
        AcDbObjectId id;
        if (t && t->getAt(name.c_str(), id) != Acad::eOk) t->getAt("Standard", id);
        return id;
    }

    AcDbObjectId blockId(const std::string& name) {
        auto* t = AcDbBlockTable::cast(m_db->peek(m_db->blockTableId().handle()));
        AcDbObjectId id;
        if (t) t->getAt(canonicalBlock(name).c_str(), id);
        return id;
    }

    void readText(const Span& s, AcDbText* t) {
        Span d = s.after("AcDbText");
        t->setPosition(d.point(10));
        double h = d.real(40, 2.5);
        t->setHeight(h > 0 ? h : 2.5);
        t->setTextString(d.str(1).c_str());
        t->setRotation(acge::normalizeAngle(d.real(50, 0) * kRad));
        double w = d.real(41, 1);
        t->setWidthFactor(w > 0 ? w : 1);
        t->setOblique(d.real(51, 0) * kRad);
        t->setTextStyle(styleId(d.str(7, "Standard")));
        t->mirroredInX(d.integer(71, 0) & 2);
        long long hm = d.integer(72, 0);
        if (hm >= 0 && hm <= 5) t->setHorizontalMode((AcDb::TextHorzMode)hm);
        // TEXT keeps its vertical mode in the second text subclass, attributes in their own.
        const Pair* second = nullptr;
        for (const Pair* p = s.b + 1; p < s.e; ++p)
            if (p->code == 100 && (p->value == "AcDbText" || p->value == "AcDbAttribute" ||
                                   p->value == "AcDbAttributeDefinition"))
                second = p;
        long long vm = 0;
        if (AcDbAttribute::cast(t) || AcDbAttributeDefinition::cast(t)) vm = s.integer(74, 0);
        else if (second) vm = Span{second, s.e}.integer(73, 0);
        if (vm >= 0 && vm <= 3) t->setVerticalMode((AcDb::TextVertMode)vm);
        if (d.has(11)) t->setAlignmentPoint(d.point(11));
        else t->setAlignmentPoint(t->position());
        // Other programs need not work out the first point of a justified text (ezdxf puts
        // the alignment point there): the text stands where its justification puts it.
        t->adjustAlignment(m_db);
    }

    std::unique_ptr<AcDbEntity> readLwPolyline(const Span& s) {
        auto owned = std::make_unique<AcDbPolyline>();
        AcDbPolyline* pl = owned.get();
        Span d = s.after("AcDbPolyline");
        int n = -1;
        double cw = -1;
        for (const Pair* p = d.b + 1; p < d.e; ++p) {
            switch (p->code) {
            case 70: pl->setClosed(integer(*p) & 1); break;
            case 38: pl->setElevation(real(*p)); break;
            case 43: cw = real(*p); break;
            case 10: pl->addVertexAt(pl->numVerts(), {real(*p), 0}); n = (int)pl->numVerts() - 1; break;
            case 20:
                if (n >= 0) {
                    AcGePoint2d q;
                    pl->getPointAt(n, q);
                    pl->setPointAt(n, {q.x, real(*p)});
                }
                break;
            case 40:
            case 41:
                if (n >= 0) {
                    double w0, w1;
                    pl->getWidthsAt(n, w0, w1);
                    double v = std::max(0.0, real(*p));
                    pl->setWidthsAt(n, p->code == 40 ? v : w0, p->code == 41 ? v : w1);
                }
                break;
            case 42:
                if (n >= 0) pl->setBulgeAt(n, real(*p));
                break;
            default: break;
            }
        }
        if (cw > 0) pl->setConstantWidth(cw);
        return owned;
    }

    // Hatch loops: polyline paths as they are, edge paths of lines and arcs as vertices with bulges.
    std::unique_ptr<AcDbEntity> readHatch(const Span& s) {
        auto owned = std::make_unique<AcDbHatch>();
        AcDbHatch* h = owned.get();
        Span d = s.after("AcDbHatch");
        std::string pattern = d.str(2, "SOLID");
        h->setPattern(AcDbHatch::kPreDefined, pattern.empty() ? "SOLID" : pattern.c_str());
        h->setAssociative(d.integer(71, 0) != 0);
        h->setElevation(d.point(10).z);
        const Pair* p = d.find(91);
        long long loops = p ? integer(*p) : 0;
        const Pair* end = d.e;
        if (p) ++p;
        for (long long l = 0; p && p < end && l < loops; ++l) {
            while (p < end && p->code != 92) ++p;
            if (p >= end) break;
            int type = (int)integer(*p++);
            AcGePoint2dArray v;
            AcGeDoubleArray b;
            if (type & AcDbHatch::kPolyline) {
                for (; p < end && p->code != 92 && p->code != 75 && p->code != 97; ++p) {
                    if (p->code == 10) {
                        v.push_back({real(*p), 0});
                        b.push_back(0);
                    } else if (p->code == 20 && !v.empty()) {
                        v.back().y = real(*p);
                    } else if (p->code == 42 && !b.empty()) {
                        b.back() = real(*p);
                    }
                }
            } else {
                while (p < end && p->code != 92 && p->code != 75 && p->code != 97) {
                    if (p->code != 72) {
                        ++p;
                        continue;
                    }
                    int edge = (int)integer(*p++);
                    const Pair* q = p;
                    while (q < end && q->code != 72 && q->code != 92 && q->code != 75 && q->code != 97) ++q;
                    Span e{p - 1, q};
                    if (edge == 1) {
                        AcGePoint3d a = e.point(10);
                        v.push_back({a.x, a.y});
                        b.push_back(0);
                    } else if (edge == 2) {
                        AcGePoint3d c = e.point(10);
                        double r = e.real(40, 0), a0 = e.real(50, 0) * kRad, a1 = e.real(51, 0) * kRad;
                        bool ccw = e.integer(73, 1) != 0;
                        if (!ccw) {
                            a0 = -a0;
                            a1 = -a1;
                        }
                        double sweep = ccw ? acge::normalizeAngle(a1 - a0) : -acge::normalizeAngle(a0 - a1);
                        if (sweep == 0) sweep = ccw ? acge::k2Pi : -acge::k2Pi;
                        acge::Seg arc = acge::Seg::arcOf({c.x, c.y}, r, a0, sweep);
                        v.push_back(arc.p0);
                        b.push_back(arc.bulge());
                    } else if (edge == 3 || edge == 4) {
                        hatchCurveEdge(edge, e, v, b);
                    }
                    p = q;
                }
            }
            if (v.size() >= 2) h->appendLoop(type & ~AcDbHatch::kPolyline, v, b);
        }
        std::vector<AcDbDxfFiler::Group> rest;
        for (const Pair* q = d.b + 1; q < d.e; ++q) rest.push_back({q->code, std::string(q->value)});
        arxReadHatchPattern(*h, rest);
        return owned;
    }

    // Elliptic and spline edges of a hatch loop, followed by points (the loops hold straight and
    // circular pieces only).
    static void hatchCurveEdge(int edge, const Span& e, AcGePoint2dArray& v, AcGeDoubleArray& b) {
        AcGePoint3dArray pts;
        if (edge == 3) {
            AcGePoint3d c = e.point(10), major = e.point(11);
            double ratio = e.real(40, 1), a0 = e.real(50, 0) * kRad, a1 = e.real(51, 360) * kRad;
            // The edge's angles are true angles about the centre: as parameters of the ellipse.
            if (ratio > 0 && std::fabs(a1 - a0) < acge::k2Pi - 1e-9) {
                a0 = std::atan2(std::sin(a0) / ratio, std::cos(a0));
                a1 = std::atan2(std::sin(a1) / ratio, std::cos(a1));
            }
            AcGeVector3d mj = major - AcGePoint3d::kOrigin, mn(-mj.y * ratio, mj.x * ratio, 0);
            if (e.integer(73, 1) == 0) a0 = -a0, a1 = -a1, mn = -mn;
            double sweep = acge::normalizeAngle(a1 - a0);
            if (sweep == 0) sweep = acge::k2Pi;
            for (int k = 0; k < 72; ++k) {
                double t = a0 + sweep * k / 72;
                pts.push_back(c + mj * std::cos(t) + mn * std::sin(t));
            }
        } else {
            AcGeDoubleArray knots, weights;
            AcGePoint3dArray ctrl;
            for (const Pair* p = e.b + 1; p < e.e; ++p) {
                if (p->code == 40) knots.push_back(real(*p));
                else if (p->code == 42) weights.push_back(real(*p));
                else if (p->code == 10) ctrl.push_back(Span{p - 1, e.e}.point(10));
            }
            AcDbSpline sp;
            long long degree = e.integer(94, 3);
            if (degree < 1 || degree > 25 || sp.setNurbsData((int)degree, ctrl, knots, weights) != Acad::eOk) {
                pts = ctrl;
            } else {
                std::vector<acge::Seg> segs;
                sp.segments(segs);
                for (const auto& s : segs) pts.push_back(AcGePoint3d(s.p0.x, s.p0.y, 0));
            }
        }
        for (const auto& p : pts) {
            v.push_back({p.x, p.y});
            b.push_back(0);
        }
    }

    // Linear dimensions; their blocks in the file are not kept, the host draws them itself.
    std::unique_ptr<AcDbEntity> readDimension(const Span& s) {
        Span d = s.after("AcDbDimension");
        long long type = d.integer(70, 0);
        AcGePoint3d dimLine = d.point(10), text = d.point(11);
        Span a = s.after("AcDbAlignedDimension");
        AcGePoint3d x1 = a.point(13), x2 = a.point(14);
        std::unique_ptr<AcDbDimension> dim;
        if ((type & 7) == 0) dim = std::make_unique<AcDbRotatedDimension>(a.real(50, 0) * kRad, x1, x2, dimLine);
        else if ((type & 7) == 1) dim = std::make_unique<AcDbAlignedDimension>(x1, x2, dimLine);
        else return nullptr;
        dim->setDimensionText(d.str(1).c_str());
        if (type & 128) dim->setTextPosition(text);
        dim->setTextRotation(d.real(53, 0) * kRad);
        dim->setHorizontalRotation(d.real(51, 0) * kRad);
        auto* t = AcDbDimStyleTable::cast(m_db->peek(m_db->dimStyleTableId().handle()));
        AcDbObjectId style;
        if (t && t->getAt(d.str(3, "Standard").c_str(), style) == Acad::eOk) dim->setDimensionStyle(style);
        // Overrides of the style in the ACAD application's DSTYLE data: pairs of the variable's
        // group code (1070) and its value (1040 a real, 1070 an integer, 1000 a text, 1005 a
        // handle). Values of the wrong kind or out of range are left out; codes of variables
        // the host does not use are kept to be written back.
        const Pair* acad = s.b + 1;
        while ((acad = s.find(1001, acad)) && strip(acad->value) != "ACAD") ++acad;
        std::vector<ArxDimOverride> overrides;
        for (const Pair* p = acad ? acad + 1 : s.e; p + 1 < s.e && p->code != 1001; ++p) {
            if (p->code != 1070) continue;
            const Pair& v = p[1];
            ArxDimOverride o;
            o.code = (int)integer(*p);
            o.valueCode = v.code;
            if (v.code == 1040 || v.code == 1070 || v.code == 1071) {
                o.number = v.code == 1040 ? real(v) : (double)integer(v);
            } else if (v.code == 1000) {
                o.text = std::string(v.value);
            } else if (v.code == 1005) {
                auto it = m_handles.find(handleText(v));
                if (it == m_handles.end()) continue;
                o.id = it->second;
            } else {
                continue;
            }
            ++p;
            ArxDimVars probe;
            bool applies = arxApplyDimOverride(probe, o);
            // DIMTAD outside 0-4 is no placement the host knows.
            if (o.code == 77 && (probe.dimtad < 0 || probe.dimtad > 4)) continue;
            if (applies || !arxIsDimVarCode(o.code)) overrides.push_back(o);
        }
        dim->setDimVarOverrides(overrides);
        return dim;
    }

    static bool dimensionBlock(const std::string& name) {
        return name.size() > 2 && name[0] == '*' && (name[1] == 'D' || name[1] == 'd');
    }

    std::unique_ptr<AcDbEntity> build(const Span& s) {
        std::string t = s.type();
        if (t == "LINE") {
            Span d = s.after("AcDbLine");
            AcGePoint3d a = d.point(10), b = d.point(11);
            return std::make_unique<AcDbLine>(a, b);
        }
        if (t == "CIRCLE") {
            double r = s.real(40, 0);
            if (!(r > 0)) return nullptr;
            AcGePoint3d c = s.point(10);
            return std::make_unique<AcDbCircle>(c, AcGeVector3d::kZAxis, r);
        }
        if (t == "ARC") {
            double r = s.real(40, 0);
            if (!(r > 0)) return nullptr;
            AcGePoint3d c = s.point(10);
            double a0 = s.real(50, 0) * kRad, a1 = s.real(51, 0) * kRad;
            return std::make_unique<AcDbArc>(c, r, a0, a1);
        }
        if (t == "LWPOLYLINE") return readLwPolyline(s);
        if (t == "TEXT" || t == "ATTDEF") {
            std::unique_ptr<AcDbText> owned(t == "TEXT" ? new AcDbText : new AcDbAttributeDefinition);
            AcDbText* x = owned.get();
            readText(s, x);
            if (auto* ad = AcDbAttributeDefinition::cast(x)) {
                Span d = s.after("AcDbAttributeDefinition");
                std::string tag = d.str(2);
                if (ad->setTag(tag.c_str()) != Acad::eOk) ad->setTag("TAG");
                ad->setPrompt(d.str(3).c_str());
                long long f = d.integer(70, 0);
                ad->setInvisible(f & 1);
                ad->setConstant(f & 2);
            }
            return owned;
        }
        if (t == "MTEXT") {
            auto owned = std::make_unique<AcDbMText>();
            AcDbMText* m = owned.get();
            Span d = s.after("AcDbMText");
            m->setLocation(d.point(10));
            double h = d.real(40, 2.5);
            m->setTextHeight(h > 0 ? h : 2.5);
            m->setWidth(std::max(0.0, d.real(41, 0)));
            long long a = d.integer(71, 1);
            m->setAttachment((AcDbMText::AttachmentPoint)(a >= 1 && a <= 9 ? a : 1));
            std::string contents;
            for (const Pair* p = d.b + 1; p < d.e; ++p)
                if (p->code == 3) contents += text(*p);
            contents += d.str(1);
            m->setContents(contents.c_str());
            m->setTextStyle(styleId(d.str(7, "Standard")));
            if (d.has(11)) {
                AcGePoint3d dir = d.point(11);
                m->setRotation(acge::normalizeAngle(std::atan2(dir.y, dir.x)));
            } else {
                m->setRotation(acge::normalizeAngle(d.real(50, 0) * kRad));
            }
            double f = d.real(44, 1);
            if (f >= 0.25 && f <= 4) m->setLineSpacingFactor(f);
            return owned;
        }
        if (t == "INSERT") {
            AcDbObjectId b = blockId(s.str(2));
            if (b.isNull()) return nullptr;
            AcGePoint3d at = s.point(10);
            double sx = s.real(41, 1), sy = s.real(42, 1), sz = s.real(43, 1), rot = s.real(50, 0);
            auto r = std::make_unique<AcDbBlockReference>(at, b);
            if (sx != 0 && sy != 0 && sz != 0) r->setScaleFactors(AcGeScale3d(sx, sy, sz));
            r->setRotation(acge::normalizeAngle(rot * kRad));
            return r;
        }
        if (t == "DIMENSION") return readDimension(s);
        if (t == "LEADER") {
            Span d = s.after("AcDbLeader");
            auto ld = std::make_unique<AcDbLeader>();
            for (const Pair* p = d.b + 1; p < d.e; ++p)
                if (p->code == 10) ld->appendVertex(Span{p - 1, d.e}.point(10));
            if (d.integer(71, 1) == 0) ld->disableArrowHead();
            auto* t = AcDbDimStyleTable::cast(m_db->peek(m_db->dimStyleTableId().handle()));
            AcDbObjectId style;
            if (t && t->getAt(d.str(3, "Standard").c_str(), style) == Acad::eOk) ld->setDimensionStyle(style);
            if (const Pair* a = d.find(340)) m_pendingAnnotation = handleText(*a);
            return ld;
        }
        if (t == "ELLIPSE") {
            Span d = s.after("AcDbEllipse");
            AcGePoint3d c = d.point(10), major = d.point(11), normal = d.point(210, {0, 0, 1});
            double ratio = d.real(40, 1), t0 = d.real(41, 0), t1 = d.real(42, acge::k2Pi);
            auto el = std::make_unique<AcDbEllipse>();
            if (el->set(c, normal - AcGePoint3d::kOrigin, major - AcGePoint3d::kOrigin, ratio, t0, t1) != Acad::eOk)
                return nullptr;
            return el;
        }
        if (t == "SPLINE") {
            Span d = s.after("AcDbSpline");
            AcGeDoubleArray knots, weights;
            AcGePoint3dArray ctrl, fitPts;
            for (const Pair* p = d.b + 1; p < d.e; ++p) {
                if (p->code == 40) knots.push_back(real(*p));
                else if (p->code == 41) weights.push_back(real(*p));
                else if (p->code == 10 || p->code == 11) (p->code == 10 ? ctrl : fitPts).push_back(Span{p - 1, d.e}.point(p->code));
            }
            long long degree = d.integer(71, 3);
            auto sp = std::make_unique<AcDbSpline>();
            if (degree >= 1 && degree <= 25 && sp->setNurbsData((int)degree, ctrl, knots, weights) == Acad::eOk) return sp;
            if (fitPts.size() >= 2 && fitPts.size() <= 10000) return std::make_unique<AcDbSpline>(fitPts, 4);
            return nullptr;
        }
        if (t == "POINT") {
            AcGePoint3d p = s.point(10);
            return std::make_unique<AcDbPoint>(p);
        }
        if (t == "HATCH") return readHatch(s);
        if (t == "MLINE") {
            auto ml = std::make_unique<AcDbMline>();
            double scale = s.real(40, 1);
            if (scale != 0) ml->setScale(scale);
            long long just = s.integer(70, 0);
            ml->setJustification(just == 1 ? AcDbMline::kZero : just == 2 ? AcDbMline::kBottom : AcDbMline::kTop);
            ml->setClosedMline(s.integer(71, 0) & 2);
            // Each vertex: 11, 21, 31 among its directions and element parameters.
            for (const Pair* p = s.b + 1; p < s.e; ++p) {
                if (p->code != 11) continue;
                AcGePoint3d v(::real(*p), 0, 0);
                if (p + 1 < s.e && p[1].code == 21) v.y = ::real(p[1]);
                if (p + 2 < s.e && p[2].code == 31) v.z = ::real(p[2]);
                ml->appendSeg(v);
            }
            return ml;
        }
        if (t == "SHAPE") {
            double size = s.real(40, 1), width = s.real(41, 1);
            auto sh = std::make_unique<AcDbShape>(s.point(10), size > 0 ? size : 1, s.str(2).c_str(), s.real(50, 0) * kRad,
                                                  width > 0 ? width : 1);
            sh->setOblique(s.real(51, 0) * kRad);
            return sh;
        }
        if (t == "RAY") {
            auto r = std::make_unique<AcDbRay>();
            r->setBasePoint(s.point(10));
            AcGePoint3d d = s.point(11, {1, 0, 0});
            r->setUnitDir(d - AcGePoint3d::kOrigin);
            return r;
        }
        return custom(s);
    }

    // The classes the file declares: their names and applications, what a proxy keeps.
    struct FileClass {
        std::string name, app;
    };
    std::map<std::string, FileClass> m_fileClasses;
    void classes(const std::vector<Span>& spans) {
        for (const Span& s : spans)
            if (s.type() == "CLASS" && s.has(1)) m_fileClasses[s.str(1)] = {s.str(2, s.str(1)), s.str(3)};
    }

    // An entity of a module's class (registered with its application's name) reads its own
    // groups, those after the entity's common ones up to the extended data. A class the file
    // declares whose module is not loaded, a record of a later version than the loaded module
    // reads, and a record the module cannot read (with a warning) are kept as proxies, so that
    // saving writes them back as the file held them.
    std::unique_ptr<AcDbEntity> custom(const Span& s) {
        AcRxClass* cls = AcRxClass::findByDxfName(s.type());
        auto declared = m_fileClasses.find(s.type());
        if ((!cls || !*cls->appName()) && declared == m_fileClasses.end()) return nullptr;
        const Pair* p = s.b + 1;
        while (p < s.e && !(p->code == 100 && p->value != "AcDbEntity")) ++p;
        std::vector<AcDbDxfFiler::Group> groups;
        for (; p < s.e && p->code < 1000; ++p) groups.push_back({p->code, std::string(p->value)});
        auto resolve = [this](const std::string& h) {
            auto it = m_handles.find(arxUpper(arxTrim(h)));
            return it == m_handles.end() ? AcDbObjectId() : it->second;
        };
        if (cls && *cls->appName()) {
            std::unique_ptr<AcRxObject> o(cls->create());
            if (!AcDbEntity::cast(o.get())) return nullptr;
            std::unique_ptr<AcDbEntity> e(static_cast<AcDbEntity*>(o.release()));
            AcDbDxfFiler filer(groups, resolve);
            filer.setCodePage(m_codePage);
            Acad::ErrorStatus es = e->dxfInFields(&filer);
            if (es == Acad::eOk) es = filer.filerStatus();
            if (es == Acad::eOk) return e;
            if (es != Acad::eMakeMeProxy) {
                std::string why = filer.errorMessage().empty() ? acadErrorStatusText(es) : filer.errorMessage();
                m_report.warnings.push_back("实体 " + s.type() + " 的数据无法读取,按原样保留为代理实体:" + why);
            }
        }
        std::vector<AcDbProxyEntity::Item> items;
        for (auto& g : groups) {
            AcDbObjectId ref = dxfValueKind(g.code) == DxfValueKind::kHandle ? resolve(g.text) : AcDbObjectId();
            items.push_back({std::move(g), ref});
        }
        std::string name = s.type(), app;
        if (declared != m_fileClasses.end()) name = declared->second.name, app = declared->second.app;
        else if (cls) name = cls->name(), app = cls->appName();
        return std::make_unique<AcDbProxyEntity>(s.type(), name, app, std::move(items));
    }

    void common(const Span& s, AcDbEntity* e) {
        std::string layer = s.str(8, "0");
        if (!acdbSNValid(layer.c_str(), true)) layer = "0";
        if (auto* r = record<AcDbLayerTableRecord>(m_db->layerTableId(), layer)) r->close();
        e->setLayer(layer.c_str());
        std::string lt = s.str(6);
        if (!lt.empty()) e->setLinetype(lt.c_str());
        long long c = s.integer(62, 256);
        if (c >= 0 && c <= 256) e->setColorIndex((Adesk::Int16)c);
        if (const Pair* p = s.find(420)) {
            long long rgb = integer(*p);
            AcCmColor col;
            col.setRGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
            e->setColor(col);
        }
        if (const Pair* p = s.find(370)) e->setLineWeight((AcDb::LineWeight)integer(*p));
        double lts = s.real(48, 1);
        if (lts > 0) e->setLinetypeScale(lts);
        if (s.integer(60, 0) == 1) e->setVisibility(AcDb::kInvisible);
    }

    // Extended data at the end of the record, for the applications registered in the file.
    void xdata(const Span& s, AcDbObject* o) {
        const Pair* p = s.find(1001);
        if (!p) return;
        ChainGuard chain;
        resbuf** tail = &chain.head;
        // A dimension's ACAD data is its style override, read with the dimension itself.
        bool skipAcad = AcDbDimension::cast(o) != nullptr, skipping = false;
        for (; p < s.e; ++p) {
            if (p->code < 1000) continue;
            if (p->code == 1001) skipping = skipAcad && p->value == "ACAD";
            if (skipping) continue;
            resbuf* rb = valueOf(p, s.e);
            if (!rb) continue;
            if (p->code == 1001)
                if (auto* r = record<AcDbRegAppTableRecord>(m_db->regAppTableId(), text(*p))) r->close();
            *tail = rb;
            tail = &rb->rbnext;
            if (dxfValueKind(p->code) == DxfValueKind::kPoint)
                while (p + 1 < s.e && (p[1].code == p->code + 10 || p[1].code == p->code + 20)) ++p;
        }
        o->setXData(chain.head);
    }

    resbuf* valueOf(const Pair* p, const Pair* end) {
        int c = p->code;
        ChainGuard guard;
        resbuf* rb = guard.head = acutNewRb(c);
        switch (dxfValueKind(c)) {
        case DxfValueKind::kString: {
            std::string v = text(*p);
            rb->resval.rstring = static_cast<char*>(std::malloc(v.size() + 1));
            std::memcpy(rb->resval.rstring, v.c_str(), v.size() + 1);
            break;
        }
        case DxfValueKind::kPoint:
            rb->resval.rpoint[0] = real(*p);
            for (const Pair* q = p + 1; q < end && q <= p + 2; ++q) {
                if (q->code == c + 10) rb->resval.rpoint[1] = real(*q);
                if (q->code == c + 20) rb->resval.rpoint[2] = real(*q);
            }
            break;
        case DxfValueKind::kReal: rb->resval.rreal = real(*p); break;
        case DxfValueKind::kShort:
        case DxfValueKind::kBool: rb->resval.rint = (short)integer(*p); break;
        case DxfValueKind::kLong: rb->resval.rlong = (int)integer(*p); break;
        case DxfValueKind::kInt64: rb->resval.mnInt64 = integer(*p); break;
        case DxfValueKind::kHandle: {
            auto it = m_handles.find(handleText(*p));
            if (it == m_handles.end()) return nullptr;
            acdbGetAdsName(rb->resval.rlname, it->second);
            break;
        }
        case DxfValueKind::kBinary: {
            std::string_view h = strip(p->value);
            std::string bytes;
            for (size_t i = 0; i + 1 < h.size(); i += 2) {
                auto nib = [](char ch) { return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10; };
                bytes += (char)((nib(h[i]) << 4) | (nib(h[i + 1]) & 15));
            }
            rb->resval.rbinary.clen = (int)bytes.size();
            rb->resval.rbinary.buf = static_cast<char*>(std::malloc(bytes.size() + 1));
            std::memcpy(rb->resval.rbinary.buf, bytes.data(), bytes.size());
            break;
        }
        }
        return guard.release();
    }

    // The entity joins the block; what is read after that (extended data) may still fail, and
    // the entity then stays in the database, closed.
    AcDbObjectId append(const AcDbObjectId& owner, std::unique_ptr<AcDbEntity> owned, const Span& s) {
        AcDbEntity* e = owned.get();
        common(s, e);
        AcDbBlockTableRecord* b = nullptr;
        AcDbObjectId id;
        if (acdbOpenObject(b, owner, AcDb::kForWrite) != Acad::eOk) return id;
        Acad::ErrorStatus es = b->appendAcDbEntity(id, e);
        b->close();
        if (es != Acad::eOk) return AcDbObjectId();
        owned.release();
        struct Closer {
            AcDbEntity* e;
            ~Closer() { e->close(); }
        } closer{e};
        xdata(s, e);
        remember(s, id);
        linkExtensionDictionary(s, id);
        return id;
    }

    void entities(const std::vector<Span>& list, const AcDbObjectId& space) {
        for (size_t k = 0; k < list.size(); ++k) {
            const Span& s = list[k];
            std::string t = s.type();
            AcDbObjectId owner = space;
            if (space == m_db->modelSpaceId() && s.integer(67, 0) == 1) owner = m_db->paperSpaceId();
            if (t == "POLYLINE") {
                size_t e = k + 1;
                while (e < list.size() && list[e].type() == "VERTEX") ++e;
                long long flags = s.integer(70, 0);
                if (flags & (16 | 64)) {
                    ++m_report.skippedEntities;
                } else if (flags & 8) {
                    auto owned = std::make_unique<AcDb3dPolyline>();
                    for (size_t v = k + 1; v < e; ++v)
                        if (!(list[v].integer(70, 0) & 16)) owned->appendVertex(list[v].point(10));
                    if (flags & 1) owned->makeClosed();
                    append(owner, std::move(owned), s);
                } else {
                    // Curve- and spline-fit polylines keep the vertices fitted; the frame
                    // vertices of a spline fit (flag 16) only steer it.
                    AcDb::Poly2dType type = !(flags & 6)   ? AcDb::k2dSimplePoly
                                            : (flags & 2)  ? AcDb::k2dFitCurvePoly
                                            : s.integer(75, 6) == 5 ? AcDb::k2dQuadSplinePoly
                                                                    : AcDb::k2dCubicSplinePoly;
                    auto owned = std::make_unique<AcDb2dPolyline>(type, AcGePoint3dArray{}, s.point(10).z, flags & 1);
                    for (size_t v = k + 1; v < e; ++v) {
                        if (list[v].integer(70, 0) & 16) continue;
                        owned->appendVertex(list[v].point(10), list[v].real(42, 0));
                    }
                    append(owner, std::move(owned), s);
                }
                k = (e < list.size() && list[e].type() == "SEQEND") ? e : e - 1;
                continue;
            }
            if (t == "SEQEND" || t == "ATTRIB" || t == "VERTEX") continue;  // taken with their parents
            m_pendingAnnotation.clear();
            std::unique_ptr<AcDbEntity> e = build(s);
            if (!e) {
                ++m_report.skippedEntities;
                continue;
            }
            AcDbObjectId id = append(owner, std::move(e), s);
            if (!m_pendingAnnotation.empty() && !id.isNull()) m_leaderLinks.emplace_back(id, m_pendingAnnotation);
            if (t == "INSERT" && s.integer(66, 0) == 1 && !id.isNull()) {
                AcDbBlockReference* ref = nullptr;
                if (acdbOpenObject(ref, id, AcDb::kForWrite) != Acad::eOk) continue;
                struct Closer {
                    AcDbEntity* e;
                    ~Closer() { e->close(); }
                } closer{ref};
                size_t a = k + 1;
                for (; a < list.size() && list[a].type() == "ATTRIB"; ++a) {
                    auto at = std::make_unique<AcDbAttribute>();
                    readText(list[a], at.get());
                    Span d = list[a].after("AcDbAttribute");
                    if (at->setTag(d.str(2).c_str()) != Acad::eOk) at->setTag("TAG");
                    at->setInvisible(d.integer(70, 0) & 1);
                    common(list[a], at.get());
                    AcDbObjectId aid;
                    if (ref->appendAttribute(aid, at.get()) == Acad::eOk) {
                        remember(list[a], aid);
                        at.release()->close();
                    }
                }
                k = (a < list.size() && list[a].type() == "SEQEND") ? a : a - 1;
            }
        }
    }

    // A page setup or layout reads its own groups (those after its head, up to the extended
    // data); one that cannot be read is left out with a warning.
    bool pageSetup(const Span& s, const std::string& key, AcDbDictionary* d, std::unique_ptr<AcDbObject> o) {
        const Pair* p = s.b + 1;
        while (p < s.e && p->code != 100) ++p;
        std::vector<AcDbDxfFiler::Group> groups;
        for (; p < s.e && p->code < 1000; ++p) groups.push_back({p->code, std::string(p->value)});
        AcDbDxfFiler filer(std::move(groups), [this](const std::string& h) {
            auto it = m_handles.find(arxUpper(arxTrim(h)));
            return it == m_handles.end() ? AcDbObjectId() : it->second;
        });
        Acad::ErrorStatus es = o->dxfInFields(&filer);
        AcDbObjectId id;
        if (es == Acad::eOk) es = d->setAt(key.c_str(), o.get(), id);
        if (es != Acad::eOk) {
            std::string why = filer.errorMessage().empty() ? acadErrorStatusText(es) : filer.errorMessage();
            m_report.warnings.push_back("页面设置 " + key + " 无法读取,未载入:" + why);
            return false;
        }
        o.release()->close();
        return true;
    }

    // Dictionaries, extension records and groups, reached from the root dictionary and from the
    // extension dictionaries of entities; other objects are left out.
    void objects() {
        std::map<std::string, const Span*> byHandle;
        const Span* root = nullptr;
        for (const Span& s : m_objects) {
            const Pair* h = s.find(5);
            if (!h) continue;
            byHandle[handleText(*h)] = &s;
            if (!root && s.type() == "DICTIONARY") root = &s;
        }
        struct Job {
            const Span* span;
            AcDbObjectId target;  // the dictionary to fill
        };
        std::vector<Job> jobs;
        std::set<const Span*> done;
        if (root) jobs.push_back({root, m_db->namedObjectsDictionaryId()});
        for (const auto& [owner, h] : m_extDicts) {
            auto it = byHandle.find(h);
            if (it == byHandle.end() || it->second->type() != "DICTIONARY") continue;
            AcDbObject* o = nullptr;
            if (acdbOpenAcDbObject(o, owner, AcDb::kForWrite) != Acad::eOk) continue;
            o->createExtensionDictionary();
            AcDbObjectId ext = o->extensionDictionary();
            o->close();
            jobs.push_back({it->second, ext});
        }
        std::vector<std::pair<const Span*, AcDbObjectId>> groups;
        for (size_t j = 0; j < jobs.size(); ++j) {
            const Span* dict = jobs[j].span;
            if (!done.insert(dict).second) continue;
            AcDbDictionary* d = nullptr;
            if (acdbOpenObject(d, jobs[j].target, AcDb::kForWrite) != Acad::eOk) continue;
            std::string key;
            for (const Pair* p = dict->b + 1; p < dict->e; ++p) {
                if (p->code == 3) key = text(*p);
                if ((p->code != 350 && p->code != 360) || key.empty()) continue;
                auto it = byHandle.find(handleText(*p));
                if (it == byHandle.end() || done.count(it->second)) continue;
                const Span& child = *it->second;
                std::string type = child.type();
                AcDbObjectId existing;
                if (type == "DICTIONARY") {
                    if (d->getAt(key.c_str(), existing) != Acad::eOk || !AcDbDictionary::cast(m_db->peek(existing.handle()))) {
                        auto* nd = new AcDbDictionary;
                        if (d->setAt(key.c_str(), nd, existing) != Acad::eOk) {
                            delete nd;
                            continue;
                        }
                        nd->close();
                    }
                    jobs.push_back({&child, existing});
                } else if (type == "XRECORD") {
                    auto x = std::make_unique<AcDbXrecord>();
                    ChainGuard chain;
                    resbuf** tail = &chain.head;
                    Span data = child.after("AcDbXrecord");
                    for (const Pair* q = data.b + 1; q < data.e; ++q) {
                        if (q->code == 280 && q == data.b + 1) continue;
                        if (q->code == 0 || q->code == 5 || q->code == 100 || q->code == 102 || q->code >= 1000) continue;
                        resbuf* rb = valueOf(q, data.e);
                        if (!rb) continue;
                        *tail = rb;
                        tail = &rb->rbnext;
                        if (dxfValueKind(q->code) == DxfValueKind::kPoint) {
                            while (q + 1 < data.e && (q[1].code == q->code + 10 || q[1].code == q->code + 20)) ++q;
                        }
                    }
                    x->setFromRbChain(chain.head);
                    if (d->setAt(key.c_str(), x.get(), existing) != Acad::eOk) continue;
                    x.release()->close();
                    done.insert(&child);
                } else if (type == "GROUP") {
                    std::string description = child.str(300);
                    bool selectable = child.integer(71, 1) != 0;
                    auto g = std::make_unique<AcDbGroup>(description.c_str(), selectable);
                    if (d->setAt(key.c_str(), g.get(), existing) != Acad::eOk) continue;
                    g.release()->close();
                    groups.emplace_back(&child, existing);
                    done.insert(&child);
                } else if (std::unique_ptr<AcDbObject> ps = arxDxfNewPageSetup(type)) {
                    if (!pageSetup(child, key, d, std::move(ps))) continue;
                    done.insert(&child);
                } else {
                    ++m_report.skippedObjects;
                }
            }
            d->close();
        }
        for (const auto& [span, id] : groups) {
            AcDbGroup* g = nullptr;
            if (acdbOpenObject(g, id, AcDb::kForWrite) != Acad::eOk) continue;
            if (span->integer(70, 0) & 1) g->setAnonymous();
            for (const Pair* p = span->b + 1; p < span->e; ++p)
                if (p->code == 340) {
                    auto it = m_handles.find(handleText(*p));
                    if (it != m_handles.end()) g->append(it->second);
                }
            g->close();
        }
    }
};

}  // namespace

Acad::ErrorStatus arxDxfRead(AcDbDatabase* db, const std::string& text, ArxDxfReport* report) {
    ArxDxfReport local;
    ArxDxfReport& r = report ? *report : local;
    if (!db || db->blockTableId().isNull()) return Acad::eInvalidInput;
    // Reading is one undo group: a damaged file takes back all it added; a good one leaves no
    // undo step behind when there was none before.
    bool hadHistory = db->numUndoGroups() > 0;
    bool recording = db->undoRecording();
    db->disableUndoRecording(false);
    db->beginUndoGroup();
    try {
        std::vector<Pair> pairs = tokenize(text);
        if (pairs.empty()) throw BadFile{"文件为空"};
        // Text is UTF-8 from here on: converted from an older drawing's code page, and what is
        // still not UTF-8 replaced, so that nothing downstream (the renderer above all) meets
        // bytes it cannot show.
        std::string named, converted;
        std::string charset = legacyCodePage(pairs, named);
        if (!named.empty()) db->setDwgCodePage(named);

        size_t replaced = 0;
        bool recoded = false;
        if (!charset.empty()) {
            std::optional<std::string> from = toolbase::fromCharset(text, charset, &replaced);
            recoded = from.has_value();
            if (recoded) converted = std::move(*from);
            if (!recoded) {
                converted.clear();
                r.warnings.push_back("不认识图形的代码页 " + named + ",文字按 UTF-8 读取。");
            } else if (replaced) {
                r.warnings.push_back("图形的文字中有 " + std::to_string(replaced) + " 处不是代码页 " + named +
                                     " 的字符,已替换为“�”。");
            }
        }
        if (!recoded) {
            if (!toolbase::isValidUtf8(text)) converted = text;
        }
        if (!converted.empty()) {
            if (size_t line = makeUtf8(converted))
                r.warnings.push_back("第 " + std::to_string(line) + " 行起有文字不是 UTF-8 编码,无效的字节已替换为“�”。");
            pairs = tokenize(converted);
        }
        Reader(db, r, named.empty() ? db->dwgCodePage() : named).run(pairs);
    } catch (const BadFile& b) {
        db->abortUndoGroup();
        db->disableUndoRecording(!recording);
        r.error = b.why;
        return Acad::eBadDxfFile;
    }
    db->endUndoGroup();
    if (!hadHistory) db->clearUndoHistory();
    db->disableUndoRecording(!recording);
    return Acad::eOk;
}

Acad::ErrorStatus arxDxfIn(AcDbDatabase* db, const std::string& path, ArxDxfReport* report) {
    if (!db) return Acad::eInvalidInput;
    std::string text;
    if (!arxReadWholeFile(path, text)) return Acad::eFileNotFound;
    // A drawing read into an unedited database is as its file; one merged into edits is not.
    bool wasModified = db->isModified();
    if (db->blockTableId().isNull()) db->buildDefaults();
    Acad::ErrorStatus es = arxDxfRead(db, text, report);
    if (es == Acad::eOk) db->setFileName(path);
    if (es == Acad::eOk && !wasModified) db->markSaved();
    return es;
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const ACHAR* fileName) {
    if (!fileName) return Acad::eInvalidInput;
    return arxDxfIn(this, fileName);
}
