// Reading drawing files. Every record of the file becomes an object of the database, of the
// host's class for it or kept as nothing but its record, and every object keeps its record, so
// that saving writes back what the host did not change as the file held it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include <sys/mman.h>
#include <unistd.h>

#include "arx/AcDbDxf.h"
#include "arx/AcDbDxfFiler.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcDbPlot.h"
#include "arx/AcDbProxy.h"
#include "DxfPageSetups.h"
#include "DxfRecords.h"
#include "toolbase/CodePage.h"
#include "toolbase/Encoding.h"
#include "toolbase/SystemError.h"

void arxReadDimVars(ArxDimVars& v, const std::function<bool(int, std::string&)>& value);
void arxReadHatchPattern(AcDbHatch& h, const std::vector<AcDbDxfFiler::Group>& groups);
void arxReadDimArrows(ArxDimVars& v, const std::function<bool(int, std::string&)>& value,
                      const std::function<std::string(const std::string& handle)>& block);

using namespace arxdxf;

namespace {

constexpr double kRad = acge::kPi / 180.0;

std::vector<Span> records(const std::vector<Pair>& pairs, size_t& i, const char* endType) {
    std::vector<Span> out;
    while (i < pairs.size()) {
        if (pairs[i].code != 0) {
            ++i;
            continue;
        }
        std::string_view v = toolbase::Trim(pairs[i].value);
        if (v == endType || v == "ENDSEC" || v == "EOF") break;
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

std::string canonicalBlock(const std::string& name) {
    std::string u = arxUpper(name);
    if (u == "*MODEL_SPACE" || u == "$MODEL_SPACE") return ACDB_MODEL_SPACE;
    if (u == "*PAPER_SPACE" || u == "$PAPER_SPACE") return ACDB_PAPER_SPACE;
    return name;
}

bool isHandleCode(int c) {
    return (c >= 320 && c <= 369) || (c >= 390 && c <= 399) || c == 480 || c == 481 || c == 1005;
}

// The whole pages of [from, to) given back to the system, the memory staying the process's: read
// again, they would be zeros. For the reader's own buffers that nothing reads any more.
void letGoOfPages(const void* from, const void* to) {
    static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t b = (uintptr_t(from) + page - 1) & ~(page - 1), e = uintptr_t(to) & ~(page - 1);
    if (e > b) ::madvise(reinterpret_cast<void*>(b), e - b, MADV_DONTNEED);
}

class Reader {
public:
    Reader(AcDbDatabase* db, ArxDxfReport& report, std::string codePage, bool fresh, std::shared_ptr<ArxKeptFile> file)
        : m_db(db),
          m_report(report),
          m_codePage(std::move(codePage)),
          m_fresh(fresh),
          m_file(std::move(file)),
          m_handles(report.handles) {}

    void run(const std::vector<Pair>& pairs) {
        size_t i = 0;
        bool ended = false;
        std::string open, last;  // the section not yet closed, the last one read
        std::map<std::string, std::vector<Span>> sections;
        while (i < pairs.size()) {
            const bool headed = pairs[i].code == 0 && toolbase::Trim(pairs[i].value) == "SECTION" &&
                                i + 1 < pairs.size() && pairs[i + 1].code == 2;
            // A section whose "0 SECTION" line is missing begins at its name, where no section is
            // open: read, and said, rather than skipped with all it holds.
            const bool headless = !headed && open.empty() && pairs[i].code == 2 && isSectionName(pairs[i].value);
            if (headed || headless) {
                std::string name(toolbase::Trim(pairs[headed ? i + 1 : i].value));
                if (headless) {
                    const std::string what = "第 " + std::to_string(pairs[i].line) + " 行: " + name +
                                             " 段缺少“0 SECTION”行, 已按 " + name + " 段读入";
                    m_report.warnings.push_back(what + "。");
                    m_report.repaired.push_back(what);
                }
                open = name;
                i += headed ? 2 : 1;
                if (name == "HEADER") {
                    header(pairs, i);
                } else if (name == "CLASSES" || name == "TABLES" || name == "BLOCKS" || name == "ENTITIES" ||
                           name == "OBJECTS") {
                    std::vector<Span> recs = records(pairs, i, "ENDSEC");
                    auto& into = sections[name];
                    into.insert(into.end(), recs.begin(), recs.end());
                } else {
                    // A section the host does not read is kept as it came.
                    ArxKeptFile::Section s{name, last, {}, {}};
                    for (; i < pairs.size() && pairs[i].code != 0; ++i) s.groups.add(pairs[i].code, pairs[i].value);
                    for (const Span& r : records(pairs, i, "ENDSEC")) s.records.push_back(recordOf(r, false));
                    if (m_fresh) m_file->sections.push_back(std::move(s));
                }
                last = name;
                continue;
            }
            if (pairs[i].code == 0 && toolbase::Trim(pairs[i].value) == "ENDSEC") open.clear();
            if (pairs[i].code == 0 && toolbase::Trim(pairs[i].value) == "EOF") {
                ended = true;
                break;
            }
            // A record outside every section would be dropped without a word: the file is refused.
            if (pairs[i].code == 0 && open.empty() && toolbase::Trim(pairs[i].value) != "ENDSEC" &&
                toolbase::Trim(pairs[i].value) != "SECTION")
                throw BadFile{"第 " + std::to_string(pairs[i].line) + " 行: " +
                              std::string(toolbase::Trim(pairs[i].value)) + " 不在任何段中 (缺少“0 SECTION”和段名)"};
            ++i;
        }
        // A file cut short (a full disk, a broken copy) must not open as if it were the drawing:
        // saved again it would replace the whole one.
        if (!ended) {
            std::string where = "第 " + std::to_string(pairs.back().line + 1) + " 行: 文件到此中断,";
            throw BadFile{where + (open.empty() ? "缺少文件结束标记 EOF" : open + " 段没有结束(缺少 ENDSEC 和 EOF)")};
        }
        if (m_fresh) reserveHandles(sections);
        classes(sections["CLASSES"]);
        tables(sections["TABLES"]);
        blocks(sections["BLOCKS"]);
        linkDimStyles();
        spaces();
        entities(sections["ENTITIES"], m_db->modelSpaceId(), true);
        objects(sections["OBJECTS"]);
        sections.clear();  // every object is made: what follows reads the records by their objects
        giveLayoutsTheirBlocks();
        link();
        applyHeader();
        if (m_lostHandles)
            lost(std::to_string(m_lostHandles) + " 个对象的句柄缺失或重复,已给以新的句柄");
        if (m_report.skippedEntities)
            lost(std::to_string(m_report.skippedEntities) + " 个实体记录不属于任何实体或块,未能保留");
        keep();
        // What the drawing cannot be without, where the file did not bring it; the objects it
        // joins (the root dictionary, the tables) are changed since read and written so.
        if (m_fresh) m_db->completeDefaults(m_seed);
    }

    // The pairs read and the text they view, which the reader may let go of as it keeps the
    // records (nothing reads them after): the text is empty when it is the caller's to keep.
    void mayLetGo(const std::vector<Pair>& pairs, std::string_view text) {
        m_pairs = &pairs;
        m_text = text;
    }

private:
    AcDbDatabase* m_db;
    ArxDxfReport& m_report;
    std::string m_codePage;  // of the file: what single-byte texts in module data are in
    bool m_fresh;            // the database is the file's alone: every object keeps its handle
    std::shared_ptr<ArxKeptFile> m_file;
    ArxDxfHandles& m_handles;                                      // file handle → what it became: the report's
    std::map<std::string, std::vector<AcDbObjectId>> m_alsoNamed;  // the others a handle names
    std::map<std::string, std::string> m_header;
    double m_insbase[3] = {0, 0, 0};
    Adesk::UInt64 m_seed = 1;  // above every handle of the file and its handle seed
    std::vector<Adesk::UInt64> m_blockEndHandles;  // of the file's BLOCK and ENDBLK records, sorted
    int m_lostHandles = 0;
    // Everything read: the object, its record and the records that belong to it.
    // An object made or met while reading, by its handle in the database read into.
    struct Made {
        Adesk::UInt64 handle;
        Span span;
        bool keep = true;  // false for an object of the database the file was merged into
        AcDbObjectId id(AcDbDatabase* db) const { return AcDbObjectId(db, handle); }
    };
    std::vector<Made> m_made;
    // The records that belong to a made object after its own (a POLYLINE's vertices, a block
    // reference's SEQEND), by its index in m_made: few objects have them, so they are not a list
    // in every Made.
    std::vector<std::pair<size_t, Span>> m_following;
    std::set<AcDbObjectId> m_normalised;  // changed on reading: written from the object
    std::vector<std::pair<AcDbObjectId, Span>> m_leaders;
    std::map<std::string, std::string> m_styleHandleOfDim;
    // BLOCK and ENDBLK of each block, by the block's handle, in the order read (the first of a
    // handle counts); sorted by handle before they are looked up. A list, not a tree: a drawing may
    // hold hundreds of thousands of blocks.
    struct BlockEnds {
        Adesk::UInt64 handle;
        Span begin, end;
    };
    std::vector<BlockEnds> m_blockEnds;
    const std::vector<Pair>* m_pairs = nullptr;
    std::string_view m_text;
    const Pair* m_pairsGone = nullptr;  // let go of below this
    const char* m_textGone = nullptr;

    // Lets go of the pairs below |lowest|, which no record still to be kept spans, and of the
    // text they viewed, a few megabytes at a time (or all that is left at the end).
    void letGoBelow(const Pair* lowest) {
        constexpr size_t kStep = 4u << 20;
        const Pair* const first = m_pairs->data();
        const Pair* const last = first + m_pairs->size();
        if (!m_pairsGone) m_pairsGone = first;
        if (lowest == last || size_t(lowest - m_pairsGone) * sizeof(Pair) >= kStep) {
            letGoOfPages(m_pairsGone, lowest);
            m_pairsGone = lowest;
        }
        if (m_text.empty()) return;
        const char* const textEnd = m_text.data() + m_text.size();
        if (!m_textGone) m_textGone = m_text.data();
        // The pairs view the text in their order: what the lowest views and all after it is kept.
        const char* upTo = textEnd;
        if (lowest != last) {
            const char* v = lowest->value.data();
            if (v < m_text.data() || v > textEnd) return;
            upTo = v;
        }
        if (upTo == textEnd || size_t(upTo - m_textGone) >= kStep) {
            if (upTo > m_textGone) letGoOfPages(m_textGone, upTo);
            m_textGone = std::max(m_textGone, upTo);
        }
    }

    // The name of a section the format has.
    static bool isSectionName(std::string_view v) {
        v = toolbase::Trim(v);
        for (const char* n :
             {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS", "THUMBNAILIMAGE", "ACDSDATA"})
            if (v == n) return true;
        return false;
    }
    // The record, for the user: its line, kind and handle.
    static std::string named(const Span& s) {
        const Pair* h = s.ownHandle();
        return "第 " + std::to_string(s.b->line) + " 行 " + s.type() + (h ? " " + handleText(*h) : std::string());
    }
    void repaired(const Span& s, const std::string& what) { m_report.repaired.push_back(named(s) + " " + what); }

    void lost(const std::string& what) {
        m_report.lost.push_back(what);
        if (m_fresh) m_file->lost.push_back(what);
    }

    // ---- header and classes ----

    void header(const std::vector<Pair>& pairs, size_t& i) {
        std::string var;
        ArxKeptFile::Variable* kept = nullptr;
        for (; i < pairs.size() && !(pairs[i].code == 0); ++i) {
            if (pairs[i].code == 9) {
                var = std::string(toolbase::Trim(pairs[i].value));
                if (m_fresh) {
                    m_file->header.push_back({var, {}});
                    kept = &m_file->header.back();
                }
                continue;
            }
            if (kept) kept->groups.add(pairs[i].code, pairs[i].value);
            if (var == "$INSBASE" && pairs[i].code >= 10 && pairs[i].code <= 30 && pairs[i].code % 10 == 0)
                m_insbase[pairs[i].code / 10 - 1] = real(pairs[i]),
                                               m_header.emplace(var, std::string(toolbase::Trim(pairs[i].value)));
            else if (!var.empty() && !m_header.count(var)) m_header[var] = std::string(toolbase::Trim(pairs[i].value));
        }
        for (const auto& [k, v] : m_header) m_db->headerValues()[k] = v;
    }

    // The classes the file declares: their names and applications, what a proxy keeps.
    struct FileClass {
        std::string name, app;
    };
    std::map<std::string, FileClass> m_fileClasses;
    void classes(const std::vector<Span>& spans) {
        for (const Span& s : spans) {
            if (s.type() == "CLASS" && s.has(1)) m_fileClasses[s.str(1)] = {s.str(2, s.str(1)), s.str(3)};
            if (m_fresh) m_file->classes.push_back(recordOf(s, false));
        }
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
            Pair p{40, 0, m_header[name]};
            double v = real(p);
            if (v > 0) set(v);
        };
        positive("$TEXTSIZE", [&](double v) { m_db->setTextsize(v); });
        positive("$LTSCALE", [&](double v) { m_db->setLtscale(v); });
    }

    // ---- handles ----

    // New objects (those without a usable handle, and what the host makes while reading) take
    // handles above all the file's.
    void reserveHandles(const std::map<std::string, std::vector<Span>>& sections) {
        Adesk::UInt64 high = 0;
        for (const auto& [name, spans] : sections)
            for (const Span& s : spans)
                if (const Pair* h = s.ownHandle()) {
                    Adesk::UInt64 v = handleValue(h->value);
                    if (v < (1ull << 62)) high = std::max(high, v);
                }
        // The handles of BLOCK and ENDBLK are their block's, written with it: an object the file
        // gave one of them is given a new handle as one that doubled another's.
        if (auto blocks = sections.find("BLOCKS"); blocks != sections.end())
            for (const Span& s : blocks->second)
                if (const Pair* h = s.ownHandle(); h && (s.type() == "BLOCK" || s.type() == "ENDBLK"))
                    m_blockEndHandles.push_back(handleValue(h->value));
        std::sort(m_blockEndHandles.begin(), m_blockEndHandles.end());
        Adesk::UInt64 seed = handleValue(m_header.count("$HANDSEED") ? m_header["$HANDSEED"] : "");
        m_seed = std::max(high + 1, seed < (1ull << 62) ? seed : 0);
        ArxObjectAccess::raiseSeed(m_db, m_seed);
    }

    // Adds the object, with its file handle when the drawing is the file's and the handle is
    // free, and owned by |owner|; it is left open for write and remembered for what is read after.
    AcDbObjectId place(AcDbObject* o, const Span& s, const AcDbObjectId& owner, bool keep = true) {
        std::unique_ptr<AcDbObject> owned(o);
        const Pair* h = s.ownHandle();
        AcDbObjectId id;
        Adesk::UInt64 value = h ? handleValue(h->value) : 0;
        if (m_fresh && value && !std::binary_search(m_blockEndHandles.begin(), m_blockEndHandles.end(), value) &&
            m_db->addWithHandle(o, value) == Acad::eOk) {
            id = o->objectId();
        } else {
            if (m_fresh && (h || m_file->version > "AC1009")) ++m_lostHandles;
            if (m_db->addToDatabase(o, owner, id) != Acad::eOk) return AcDbObjectId();
        }
        owned.release();
        ArxObjectAccess::setOwner(o, owner);
        if (h) alsoNamedBy(handleText(*h), id);
        m_made.push_back({id.handle(), s, keep});
        return id;
    }

    // A handle of the file names the object that holds it; where the file gave it to several
    // (or the host gave the object it named a new handle), the others are named by it too, and
    // a reference that names an object of a kind takes the one of that kind.
    void alsoNamedBy(const std::string& handle, const AcDbObjectId& id) {
        AcDbObjectId named;
        if (!m_handles.emplace(handle, id, &named) && named != id) m_alsoNamed[handle].push_back(id);
    }

    enum class Kind { kAny, kBlockRecord, kTextStyle, kLayout };
    bool isKind(const AcDbObjectId& id, Kind kind) const {
        const AcDbObject* o = m_db->peek(id.handle());
        switch (kind) {
        case Kind::kAny: return o != nullptr;
        case Kind::kBlockRecord: return AcDbBlockTableRecord::cast(o) != nullptr;
        case Kind::kTextStyle: return AcDbTextStyleTableRecord::cast(o) != nullptr;
        case Kind::kLayout: return AcDbLayout::cast(o) != nullptr;
        }
        return false;
    }

    AcDbObjectId resolve(std::string_view handle, Kind kind = Kind::kAny) const {
        std::string key = arxUpper(std::string(toolbase::Trim(handle)));
        const AcDbObjectId found = m_handles.find(key);
        if (found.isNull()) return AcDbObjectId();
        if (kind == Kind::kAny || isKind(found, kind)) return found;
        if (auto others = m_alsoNamed.find(key); others != m_alsoNamed.end())
            for (const AcDbObjectId& id : others->second)
                if (isKind(id, kind)) return id;
        return found;
    }

    // What a handle group names, where the format fixes it: a dimension style its text style
    // and arrowhead blocks, a layout its block, a block record its layout.
    static Kind referencedKind(std::string_view type, std::string_view subclass, int code) {
        if (type == "DIMSTYLE") return code == 340 ? Kind::kTextStyle : code >= 341 && code <= 344 ? Kind::kBlockRecord : Kind::kAny;
        if (type == "LAYOUT" && subclass == "AcDbLayout" && code == 330) return Kind::kBlockRecord;
        if (type == "BLOCK_RECORD" && code == 340) return Kind::kLayout;
        return Kind::kAny;
    }

    // Before an object of the database the file is merged into changes: undo takes it back.
    void touch(AcDbObject* o) {
        if (!m_fresh && o) m_db->recordModify(o);
    }

    // ---- tables ----

    AcDbSymbolTable* tableObject(const AcDbObjectId& id) { return AcDbSymbolTable::cast(m_db->peek(id.handle())); }

    // The index of a table among the database's, by its name in the file; -1 for none.
    static int tableIndex(const std::string& name) {
        static const char* names[] = {"BLOCK_RECORD", "LAYER", "STYLE", "DIMSTYLE", "LTYPE", "VIEW", "APPID", "VPORT", "UCS"};
        for (int i = 0; i < 9; ++i)
            if (name == names[i]) return i;
        return -1;
    }

    AcDbObjectId tableId(int index) {
        switch (index) {
        case 0: return m_db->blockTableId();
        case 1: return m_db->layerTableId();
        case 2: return m_db->textStyleTableId();
        case 3: return m_db->dimStyleTableId();
        case 4: return m_db->linetypeTableId();
        case 5: return m_db->viewTableId();
        case 6: return m_db->regAppTableId();
        case 7: return m_db->viewportTableId();
        case 8: return m_db->ucsTableId();
        }
        return {};
    }

    static AcDbSymbolTable* newTable(int index) {
        switch (index) {
        case 0: return new AcDbBlockTable;
        case 1: return new AcDbLayerTable;
        case 2: return new AcDbTextStyleTable;
        case 3: return new AcDbDimStyleTable;
        case 4: return new AcDbLinetypeTable;
        case 5: return new AcDbViewTable;
        case 6: return new AcDbRegAppTable;
        case 7: return new AcDbViewportTable;
        case 8: return new AcDbUCSTable;
        }
        return nullptr;
    }

    static AcDbSymbolTableRecord* newRecord(int index) {
        switch (index) {
        case 0: return new AcDbBlockTableRecord;
        case 1: return new AcDbLayerTableRecord;
        case 2: return new AcDbTextStyleTableRecord;
        case 3: return new AcDbDimStyleTableRecord;
        case 4: return new AcDbLinetypeTableRecord;
        case 5: return new AcDbViewTableRecord;
        case 6: return new AcDbRegAppTableRecord;
        case 7: return new AcDbViewportTableRecord;
        case 8: return new AcDbUCSTableRecord;
        }
        return nullptr;
    }

    // The table of that index: the file's own (with its handle), or the database's when the file
    // is merged into it or names none.
    AcDbObjectId ensureTable(int index, const Span* s) {
        AcDbObjectId id = tableId(index);
        if (!id.isNull()) {
            if (s)
                if (const Pair* h = s->ownHandle()) m_handles.assign(handleText(*h), id);
            return id;
        }
        AcDbSymbolTable* t = newTable(index);
        if (s) {
            id = place(t, *s, AcDbObjectId());
            t->close();
        } else {
            m_db->addToDatabase(t, AcDbObjectId(), id);
            t->close();
        }
        ArxObjectAccess::setTable(m_db, index, id);
        return id;
    }

    // A record of a table by the name the file gives (whatever its characters): in a database the
    // file is merged into, the one of that name where there is one; else a new one.
    AcDbSymbolTableRecord* tableRecord(int index, const std::string& name, const Span& s, bool& made) {
        made = false;
        AcDbObjectId table = ensureTable(index, nullptr);
        AcDbSymbolTable* t = tableObject(table);
        if (!t) return nullptr;
        if (!m_fresh) {
            AcDbObjectId id;
            if (!name.empty() && t->getAt(name.c_str(), id) == Acad::eOk) {
                if (const Pair* h = s.ownHandle()) m_handles.assign(handleText(*h), id);
                return AcDbSymbolTableRecord::cast(m_db->peek(id.handle()));
            }
        }
        AcDbSymbolTableRecord* r = newRecord(index);
        ArxObjectAccess::setName(r, name);
        AcDbObjectId id = place(r, s, table);
        if (id.isNull()) return nullptr;  // place deletes what it cannot add
        touch(t);
        ArxObjectAccess::records(t).push_back(id);
        made = true;
        return r;
    }

    void tables(const std::vector<Span>& spans) {
        int current = -1;
        for (const Span& s : spans) {
            std::string t = s.type();
            if (t == "TABLE") {
                // Some writers pad the names of R12 files' tables with spaces.
                current = tableIndex(std::string(toolbase::Trim(s.str(2))));
                // A second table of a kind gives its records to the first.
                if (current >= 0) ensureTable(current, &s);
                else {
                    lost("未知的符号表 " + s.str(2) + " 未能保留");
                }
                continue;
            }
            if (t == "ENDTAB") {
                current = -1;
                continue;
            }
            // A record outside any table (its table's head missing) is of the table its kind
            // names, not of the table before it: read there, it is written there once.
            const int index = current < 0 ? tableIndex(t) : current;
            if (index < 0) continue;
            std::string name = s.str(2);
            if (index == 0) name = canonicalBlock(name);
            bool made = false;
            AcDbSymbolTableRecord* rec = tableRecord(index, name, s, made);
            if (!rec || !made) continue;  // the database's own record of that name stays as it is
            fill(rec, s, name);
            rec->close();
        }
    }

    // Arrowheads of dimension styles name block records and their text styles style records,
    // known once the tables and the blocks (which name the records they belong to) are read.
    void linkDimStyles() {
        for (const auto& arrows : m_arrowStyles) {
            // A named copy, not a structured binding: clang before 16 cannot capture a binding in a lambda.
            const auto& span = arrows.second;
            auto* r = AcDbDimStyleTableRecord::cast(m_db->peek(arrows.first.handle()));
            if (!r) continue;
            arxReadDimArrows(
                *r,
                [&](int code, std::string& v) {
                    const Pair* p = span->find(code);
                    if (p) v = text(*p);
                    return p != nullptr;
                },
                [&](const std::string& h) {
                    auto* b = AcDbBlockTableRecord::cast(m_db->peek(resolve(h, Kind::kBlockRecord).handle()));
                    return b ? std::string(b->name()) : std::string();
                });
        }
        m_arrowStyles.clear();
        for (const auto& [dim, h] : m_styleHandleOfDim) {
            auto* t = AcDbDimStyleTable::cast(m_db->peek(m_db->dimStyleTableId().handle()));
            AcDbObjectId id, style = resolve(h, Kind::kTextStyle);
            if (t && t->getAt(dim.c_str(), id) == Acad::eOk && !style.isNull())
                if (auto* r = AcDbDimStyleTableRecord::cast(m_db->peek(id.handle()))) r->dimtxsty = style;
        }
    }

    // What the host knows of a table record, from its groups.
    void fill(AcDbSymbolTableRecord* rec, const Span& s, const std::string& name) {
        if (auto* r = AcDbLayerTableRecord::cast(rec)) {
            int c = (int)s.integer(62, 7);
            AcCmColor color;
            color.setColorIndex((Adesk::Int16)std::clamp(std::abs(c), 1, 255));
            if (const Pair* p = s.find(420)) {
                long long rgb = integer(*p);
                color.setRGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
            }
            r->setColor(color);
            r->setIsOff(c < 0);
            long long flags = s.integer(70, 0);
            if (name != "0") r->setIsFrozen(flags & 1);
            r->setIsLocked(flags & 4);
            r->setIsPlottable(s.integer(290, 1) != 0);
            if (const Pair* p = s.find(370)) r->setLineWeight((AcDb::LineWeight)integer(*p));
            m_layerLinetypes.emplace_back(r->objectId(), s.str(6, "Continuous"));
        } else if (auto* r = AcDbLinetypeTableRecord::cast(rec)) {
            r->setComments(s.str(3).c_str());
            std::vector<double> dashes;
            for (const Pair* p = s.find(49); p; p = s.find(49, p + 1)) dashes.push_back(real(*p));
            if (dashes.size() <= 12) {
                r->setNumDashes((int)dashes.size());
                for (size_t k = 0; k < dashes.size(); ++k) r->setDashLengthAt((int)k, dashes[k]);
            }
        } else if (auto* r = AcDbTextStyleTableRecord::cast(rec)) {
            r->setTextSize(std::max(0.0, s.real(40, 0)));
            double x = s.real(41, 1);
            r->setXScale(x > 0 ? x : 1);
            r->setObliquingAngle(s.real(50, 0) * kRad);
            r->setPriorSize(s.real(42, 2.5));
            r->setFileName(s.str(3).c_str());
            r->setBigFontFileName(s.str(4).c_str());
        } else if (auto* r = AcDbDimStyleTableRecord::cast(rec)) {
            // A style the file gives no DIMZIN keeps its zeros, as the format's default says.
            if (!s.has(78)) r->dimzin = 0;
            arxReadDimVars(*r, [&](int code, std::string& v) {
                const Pair* p = s.find(code);
                if (p) v = text(*p);
                return p != nullptr;
            });
            if (const Pair* p = s.find(340)) m_styleHandleOfDim[name] = handleText(*p);
            m_arrowStyles.emplace_back(r->objectId(), &s);
        } else if (auto* r = AcDbViewTableRecord::cast(rec)) {
            double h = s.real(40, 1), w = s.real(41, 1);
            if (h > 0) r->setHeight(h);
            if (w > 0) r->setWidth(w);
            AcGePoint3d c = s.point(10);
            r->setCenterPoint({c.x, c.y});
            AcGePoint3d d = s.point(11, {0, 0, 1});
            if (!(d - AcGePoint3d::kOrigin).isZeroLength()) r->setViewDirection(d - AcGePoint3d::kOrigin);
            r->setTarget(s.point(12));
            r->setViewTwist(s.real(50, 0) * kRad);
        }
    }

    std::vector<std::pair<AcDbObjectId, std::string>> m_layerLinetypes;
    std::vector<std::pair<AcDbObjectId, const Span*>> m_arrowStyles;

    // ---- blocks ----

    AcDbObjectId blockId(const std::string& name) {
        auto* t = AcDbBlockTable::cast(m_db->peek(m_db->blockTableId().handle()));
        AcDbObjectId id;
        if (t) t->getAt(canonicalBlock(name).c_str(), id);
        return id;
    }

    // The block record of that name: the file's, or one made for a file without them (R12).
    AcDbObjectId blockRecord(const std::string& name, bool another = false) {
        AcDbObjectId id = another ? AcDbObjectId() : blockId(name);
        if (!id.isNull()) return id;
        ensureTable(0, nullptr);
        auto* r = new AcDbBlockTableRecord;
        ArxObjectAccess::setName(r, name);
        AcDbSymbolTable* t = tableObject(m_db->blockTableId());
        if (m_db->addToDatabase(r, m_db->blockTableId(), id) != Acad::eOk) {
            delete r;
            return AcDbObjectId();
        }
        r->close();
        touch(t);
        ArxObjectAccess::records(t).push_back(id);
        // Kept for its BLOCK and ENDBLK; the record itself is the host's.
        m_made.push_back({id.handle(), Span{}, true});
        return id;
    }

    // The block a reference or dimension inside a block names: one defined further down the
    // file (which has no block records, as in R12) gets its record now, so that the reference
    // reads as it does where the records come first, as in a file the host writes.
    std::map<std::string, std::string> m_blocksAhead;  // by upper-case name: the name as the BLOCK gives it
    AcDbObjectId namedBlock(const std::string& name) {
        AcDbObjectId id = blockId(name);
        if (!id.isNull() || m_blocksAhead.empty()) return id;
        auto it = m_blocksAhead.find(arxUpper(canonicalBlock(name)));
        return it == m_blocksAhead.end() ? id : blockRecord(it->second);
    }

    void blocks(const std::vector<Span>& all) {
        for (const Span& s : all)
            if (s.type() == "BLOCK") {
                const std::string name = canonicalBlock(s.str(2));
                m_blocksAhead.emplace(arxUpper(name), name);
            }
        std::set<AcDbObjectId> blocksRead;
        for (size_t k = 0; k < all.size(); ++k) {
            if (all[k].type() != "BLOCK") {
                if (all[k].type() != "ENDBLK") ++m_report.skippedEntities;
                continue;
            }
            std::string name = canonicalBlock(all[k].str(2));
            // The record the BLOCK names as its owner, where it has this name: two records of
            // one name (two nameless ones) keep a block each.
            AcDbObjectId id;
            if (const Pair* o = all[k].owner(); o && handleValue(o->value)) {
                const AcDbObjectId owner = resolve(handleText(*o), Kind::kBlockRecord);
                auto* r = AcDbBlockTableRecord::cast(m_db->peek(owner.handle()));
                if (r && owner.database() == m_db && !blocksRead.count(owner) && arxUpper(r->name()) == arxUpper(name))
                    id = owner;
            }
            if (id.isNull()) id = blockRecord(name);
            // Nothing names a nameless block: a second one is a block of its own, not a part of
            // the first.
            if (!id.isNull() && name.empty() && blocksRead.count(id)) id = blockRecord(name, true);
            size_t e = k + 1;
            while (e < all.size() && all[e].type() != "ENDBLK" && all[e].type() != "BLOCK") ++e;
            // A second block of a name is one block with the first: its entities join the
            // first's, and the user is told, as the file is not kept as it was.
            if (!id.isNull() && !blocksRead.insert(id).second)
                lost(named(all[k]) + " 与前面的块 " + name + " 合为一个块" + (e > k + 1 ? "" : " (它没有实体)"));
            if (!id.isNull()) {
                AcDbBlockTableRecord* r = nullptr;
                if (acdbOpenObject(r, id, AcDb::kForWrite) == Acad::eOk) {
                    r->setOrigin(all[k].point(10));
                    r->close();
                }
                m_blockEnds.push_back(
                    {id.handle(), all[k], e < all.size() && all[e].type() == "ENDBLK" ? all[e] : Span{}});
                if (const Pair* h = all[k].ownHandle()) m_handles.assign(handleText(*h), id);
                // The BLOCK names its record: where the record lost its handle (it had none, or
                // another object held it), what names that handle still finds the record.
                if (const Pair* o = all[k].owner(); o && handleValue(o->value)) alsoNamedBy(handleText(*o), id);
                entities(std::vector<Span>(all.begin() + k + 1, all.begin() + e), id, false);
            }
            k = (e < all.size() && all[e].type() == "ENDBLK") ? e : e - 1;
        }
        m_blocksAhead.clear();
    }

    // Model and paper space, found by their names (made when the file has none).
    void spaces() {
        ensureTable(0, nullptr);
        AcDbObjectId model = blockId(ACDB_MODEL_SPACE), paper = blockId(ACDB_PAPER_SPACE);
        if (model.isNull()) model = blockRecord(ACDB_MODEL_SPACE);
        if (paper.isNull()) paper = blockRecord(ACDB_PAPER_SPACE);
        ArxObjectAccess::setSpaces(m_db, m_db->namedObjectsDictionaryId(), m_db->groupDictionaryId(), model, paper);
    }

    // ---- entities ----

    AcDbObjectId styleId(const std::string& name) {
        auto* t = AcDbTextStyleTable::cast(m_db->peek(m_db->textStyleTableId().handle()));
        AcDbObjectId id;
        if (t && t->getAt(name.c_str(), id) != Acad::eOk) t->getAt("Standard", id);
        return id;
    }

    AcDbObjectId dimStyleId(const std::string& name) {
        auto* t = AcDbDimStyleTable::cast(m_db->peek(m_db->dimStyleTableId().handle()));
        AcDbObjectId id;
        if (t) t->getAt(name.c_str(), id);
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
            if (p->code == 100 &&
                (toolbase::Trim(p->value) == "AcDbText" || toolbase::Trim(p->value) == "AcDbAttribute" ||
                 toolbase::Trim(p->value) == "AcDbAttributeDefinition"))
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

    // Dimensions of every kind, with their block kept as the file gave it.
    std::unique_ptr<AcDbEntity> readDimension(const Span& s, bool arcLength) {
        Span d = s.after("AcDbDimension");
        long long type = d.integer(70, 0);
        AcGePoint3d p10 = d.point(10), text = d.point(11);
        auto pt = [&](int code) { return s.point(code); };
        std::unique_ptr<AcDbDimension> dim;
        if (arcLength) {
            auto a = std::make_unique<AcDbArcDimension>(pt(15), pt(13), pt(14), p10);
            Span ad = s.after("AcDbArcDimension");
            a->setIsPartial(ad.integer(70, 0) != 0);
            a->setHasLeader(ad.integer(71, 0) != 0);
            a->setLeader1Point(ad.point(16));
            a->setLeader2Point(ad.point(17));
            a->setArcStartParam(ad.real(40, 0));
            a->setArcEndParam(ad.real(41, 0));
            dim = std::move(a);
        } else {
            switch (type & 15) {
            case 0: dim = std::make_unique<AcDbRotatedDimension>(s.after("AcDbAlignedDimension").real(50, 0) * kRad, pt(13), pt(14), p10); break;
            case 1: dim = std::make_unique<AcDbAlignedDimension>(pt(13), pt(14), p10); break;
            // The second line runs from 15 to 10.
            case 2: dim = std::make_unique<AcDb2LineAngularDimension>(pt(13), pt(14), pt(15), p10, pt(16)); break;
            case 3: dim = std::make_unique<AcDbDiametricDimension>(pt(15), p10, s.real(40, 0)); break;
            case 4: dim = std::make_unique<AcDbRadialDimension>(p10, pt(15), s.real(40, 0)); break;
            case 5: dim = std::make_unique<AcDb3PointAngularDimension>(pt(15), pt(13), pt(14), p10); break;
            case 6: {
                auto o = std::make_unique<AcDbOrdinateDimension>((type & 64) != 0, pt(13), pt(14));
                o->setOrigin(p10);
                dim = std::move(o);
                break;
            }
            default: return nullptr;
            }
        }
        dim->setDimensionText(d.str(1).c_str());
        if (type & 128) dim->setTextPosition(text);
        dim->setTextRotation(d.real(53, 0) * kRad);
        dim->setHorizontalRotation(d.real(51, 0) * kRad);
        AcDbObjectId style = dimStyleId(d.str(3, "Standard"));
        if (!style.isNull()) dim->setDimensionStyle(style);
        dim->setDimBlockId(namedBlock(d.str(2)));
        // Overrides of the style in the ACAD application's DSTYLE data: pairs of the variable's
        // group code (1070) and its value (1040 a real, 1070 an integer, 1000 a text, 1005 a
        // handle). Values of the wrong kind or out of range are left out; codes of variables
        // the host does not use are kept to be written back.
        const Pair* acad = s.b + 1;
        while ((acad = s.find(1001, acad)) && toolbase::Trim(acad->value) != "ACAD") ++acad;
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
                o.id = m_handles.find(handleText(v));
                if (o.id.isNull()) continue;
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
        // Placed by default, the text stands where the program that made the drawing put it.
        if (!(type & 128) && d.has(11)) dim->holdTextPosition(text);
        // A dimension far beyond any sheet (a point 1e181 away) can be more than the host works
        // out in numbers: where its measurement, its text's place or a piece of its block is
        // none, it is kept as read, as its file gives it.
        const AcGePoint3d given[] = {p10, text, pt(13), pt(14), pt(15), pt(16)};
        if (std::any_of(std::begin(given), std::end(given), [](const AcGePoint3d& q) {
                return std::fabs(q.x) > 1e12 || std::fabs(q.y) > 1e12 || std::fabs(q.z) > 1e12;
            }) && !inNumbers(*dim))
            return nullptr;
        return dim;
    }

    static bool inNumbers(const AcDbDimension& d) {
        auto finite = [](const AcGePoint3d& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); };
        double m = 0;
        if (!finite(d.textPosition()) || (d.measurement(m) == Acad::eOk && !std::isfinite(m))) return false;
        AcDbVoidPtrArray parts;
        d.explode(parts);
        bool ok = true;
        for (void* p : parts) {
            auto* e = static_cast<AcDbEntity*>(p);
            AcDbExtents x;
            if (e->getGeomExtents(x) == Acad::eOk && !(finite(x.minPoint()) && finite(x.maxPoint()))) ok = false;
            delete e;
        }
        return ok;
    }

    // The entity of the host's class for the record; null for a kind the host has no class for
    // (or a record its class cannot hold), which is kept as read.
    std::unique_ptr<AcDbEntity> build(const Span& s, bool& normalised) {
        std::string t = s.type();
        if (t == "LINE") {
            Span d = s.after("AcDbLine");
            AcGePoint3d a = d.point(10), b = d.point(11);
            return std::make_unique<AcDbLine>(a, b);
        }
        if (t == "CIRCLE") {
            // A circle of no radius is drawn as nothing and kept as it is; one of a negative
            // radius is no circle the host can hold, and is kept as read.
            double r = s.real(40, 0);
            if (r < 0) return nullptr;
            return std::make_unique<AcDbCircle>(s.point(10), AcGeVector3d::kZAxis, r);
        }
        if (t == "ARC") {
            double r = s.real(40, 0);
            if (!(r > 0)) return nullptr;
            AcGePoint3d c = s.point(10);
            double a0 = s.real(50, 0) * kRad, a1 = s.real(51, 0) * kRad;
            return std::make_unique<AcDbArc>(c, r, a0, a1);
        }
        if (t == "LWPOLYLINE") return readLwPolyline(s);
        if (t == "TEXT" || t == "ATTDEF") return readTextOrAttdef(s, t);
        if (t == "MTEXT") return readMText(s);
        if (t == "INSERT") return readInsert(s);
        if (t == "DIMENSION" || t == "ARC_DIMENSION") return readDimension(s, t == "ARC_DIMENSION");
        if (t == "LEADER") return readLeader(s);
        if (t == "ELLIPSE") return readEllipse(s, normalised);
        if (t == "SPLINE") return readSpline(s);
        if (t == "POINT") {
            AcGePoint3d p = s.point(10);
            return std::make_unique<AcDbPoint>(p);
        }
        if (t == "HATCH") return readHatch(s);
        if (t == "MLINE") return readMline(s);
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
        if (t == "VIEWPORT") return readViewport(s);
        return custom(s);
    }

    std::unique_ptr<AcDbEntity> readTextOrAttdef(const Span& s, const std::string& t) {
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

    std::unique_ptr<AcDbEntity> readMText(const Span& s) {
        auto owned = std::make_unique<AcDbMText>();
        AcDbMText* m = owned.get();
        Span d = s.after("AcDbMText");
        // An embedded object (the columns of a 2018 text) is not the text's own data.
        const Pair* embedded = d.find(101);
        if (embedded) d.e = embedded;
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

    std::unique_ptr<AcDbEntity> readInsert(const Span& s) {
        AcDbObjectId b = namedBlock(s.str(2));
        if (b.isNull()) return nullptr;
        AcGePoint3d at = s.point(10);
        double sx = s.real(41, 1), sy = s.real(42, 1), sz = s.real(43, 1), rot = s.real(50, 0);
        auto r = std::make_unique<AcDbBlockReference>(at, b);
        if (sx != 0 && sy != 0 && sz != 0) r->setScaleFactors(AcGeScale3d(sx, sy, sz));
        r->setRotation(acge::normalizeAngle(rot * kRad));
        return r;
    }

    std::unique_ptr<AcDbEntity> readLeader(const Span& s) {
        Span d = s.after("AcDbLeader");
        auto ld = std::make_unique<AcDbLeader>();
        for (const Pair* p = d.b + 1; p < d.e; ++p)
            if (p->code == 10) ld->appendVertex(Span{p - 1, d.e}.point(10));
        if (d.integer(71, 1) == 0) ld->disableArrowHead();
        AcDbObjectId style = dimStyleId(d.str(3, "Standard"));
        if (!style.isNull()) ld->setDimensionStyle(style);
        return ld;
    }

    std::unique_ptr<AcDbEntity> readEllipse(const Span& s, bool& normalised) {
        Span d = s.after("AcDbEllipse");
        AcGePoint3d c = d.point(10), major = d.point(11), normal = d.point(210, {0, 0, 1});
        double ratio = d.real(40, 1), t0 = d.real(41, 0), t1 = d.real(42, acge::k2Pi);
        AcGeVector3d n = normal - AcGePoint3d::kOrigin;
        AcGeVector3d m = major - AcGePoint3d::kOrigin;
        // A ratio above 1 is a major axis given as the minor one: the same ellipse with the
        // axes swapped and its parameters a quarter turn back.
        if (ratio > 1 && !n.isZeroLength()) {
            AcGeVector3d minor = n.normal().crossProduct(m) * ratio;
            m = minor;
            ratio = 1 / ratio;
            t0 -= acge::kPi / 2;
            t1 -= acge::kPi / 2;
            normalised = true;
        }
        auto el = std::make_unique<AcDbEllipse>();
        if (el->set(c, n, m, ratio, t0, t1) != Acad::eOk) {
            normalised = false;
            return nullptr;
        }
        return el;
    }

    std::unique_ptr<AcDbEntity> readSpline(const Span& s) {
        Span d = s.after("AcDbSpline");
        AcGeDoubleArray knots, weights;
        AcGePoint3dArray ctrl, fitPts;
        for (const Pair* p = d.b + 1; p < d.e; ++p) {
            if (p->code == 40) knots.push_back(real(*p));
            else if (p->code == 41) weights.push_back(real(*p));
            else if (p->code == 10 || p->code == 11)
                (p->code == 10 ? ctrl : fitPts).push_back(Span{p - 1, d.e}.point(p->code));
        }
        long long degree = d.integer(71, 3);
        auto sp = std::make_unique<AcDbSpline>();
        if (degree >= 1 && degree <= 25 && sp->setNurbsData((int)degree, ctrl, knots, weights) == Acad::eOk) return sp;
        if (fitPts.size() >= 2 && fitPts.size() <= 10000) return std::make_unique<AcDbSpline>(fitPts, 4);
        return nullptr;
    }

    std::unique_ptr<AcDbEntity> readMline(const Span& s) {
        auto ml = std::make_unique<AcDbMline>();
        double scale = s.real(40, 1);
        if (scale != 0) ml->setScale(scale);
        long long just = s.integer(70, 0);
        ml->setJustification(just == 1 ? AcDbMline::kZero : just == 2 ? AcDbMline::kBottom : AcDbMline::kTop);
        ml->setClosedMline(s.integer(71, 0) & 2);
        // Each vertex: 11, 21, 31 among its directions and element parameters.
        for (const Pair* p = s.b + 1; p < s.e; ++p) {
            if (p->code != 11) continue;
            AcGePoint3d v(arxdxf::real(*p), 0, 0);
            if (p + 1 < s.e && p[1].code == 21) v.y = arxdxf::real(p[1]);
            if (p + 2 < s.e && p[2].code == 31) v.z = arxdxf::real(p[2]);
            ml->appendSeg(v);
        }
        return ml;
    }

    std::unique_ptr<AcDbEntity> readViewport(const Span& s) {
        Span d = s.after("AcDbViewport");
        auto v = std::make_unique<AcDbViewport>();
        v->setCenterPoint(d.point(10));
        double w = d.real(40, 0), h = d.real(41, 0), vh = d.real(45, 0);
        if (w > 0) v->setWidth(w);
        if (h > 0) v->setHeight(h);
        AcGePoint3d vc = d.point(12);
        v->setViewCenter({vc.x, vc.y});
        if (vh > 0) v->setViewHeight(vh);
        v->setTwistAngle(d.real(51, 0) * kRad);
        AcGePoint3d dir = d.point(16, {0, 0, 1});
        if (!(dir - AcGePoint3d::kOrigin).isZeroLength()) v->setViewDirection(dir - AcGePoint3d::kOrigin);
        v->setViewTarget(d.point(17));
        v->setStatus((int)d.integer(68, 1));
        v->setNumber((int)d.integer(69, 2));
        v->setStatusFlags((int)d.integer(90, 0));
        // The layers frozen in it (331, as the format and other programs write them; 341 as the
        // host wrote them before). Layers are read before the entities.
        AcDbObjectIdArray frozen;
        for (const Pair* p = d.b + 1; p < d.e; ++p)
            if (p->code == 331 || p->code == 341)
                if (AcDbObjectId layer = resolve(p->value); AcDbLayerTableRecord::cast(m_db->peek(layer.handle())))
                    frozen.push_back(layer);
        v->freezeLayersInViewport(frozen);
        return v;
    }

    // An entity of a module's class (registered with its application's name) reads its own
    // groups, those after the entity's common ones up to the extended data. A class the file
    // declares whose module is not loaded, a record of a later version than the loaded module
    // reads, and a record the module cannot read (with a warning) are kept as proxies, so that
    // saving writes them back as the file held them.
    std::unique_ptr<AcDbEntity> custom(const Span& s) {
        AcRxClass* cls = AcRxClass::findByDxfName(s.type());
        auto declared = m_fileClasses.find(s.type());
        if (!cls || !*cls->appName()) {
            // What the CAD program itself defines (and the host's own classes) is kept as
            // read; only the classes of modules that are not loaded become proxies.
            if (cls || declared == m_fileClasses.end()) return nullptr;
            const std::string& app = declared->second.app;
            if (app.empty() || app == "ObjectDBX Classes" || app.rfind("AutoCAD", 0) == 0 || app.rfind("ACAD", 0) == 0)
                return nullptr;
        }
        std::vector<AcDbDxfFiler::Group> groups = arxDxfModuleGroups(s);
        if (cls && *cls->appName()) {
            std::string why;
            std::unique_ptr<AcDbEntity> e = arxDxfModuleEntity(
                cls, groups, [this](const std::string& h) { return resolve(h); }, m_codePage, why);
            if (e) return e;
            if (!why.empty())
                m_report.warnings.push_back("实体 " + s.type() + " 的数据无法读取,按原样保留为代理实体:" + why);
            if (!AcDbEntity::cast(std::unique_ptr<AcRxObject>(cls->create()).get())) return nullptr;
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

    // A record of that name in the table of that index, made when the file has none (entities
    // name their layer by name, extended data its application).
    void ensureRecord(int index, const std::string& name) {
        AcDbObjectId table = ensureTable(index, nullptr);
        AcDbSymbolTable* t = tableObject(table);
        if (!t || name.empty() || t->has(name.c_str())) return;
        AcDbSymbolTableRecord* r = newRecord(index);
        ArxObjectAccess::setName(r, name);
        AcDbObjectId id;
        if (m_db->addToDatabase(r, table, id) != Acad::eOk) {
            delete r;
            return;
        }
        r->close();
        touch(t);
        ArxObjectAccess::records(t).push_back(id);
    }
    void ensureLayer(const std::string& name) { ensureRecord(1, name); }

    void common(const Span& s, AcDbEntity* e) {
        std::string layer = s.str(8, "0");
        ensureLayer(layer);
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
        if (const Pair* p = s.find(370)) e->setLineWeight((AcDb::LineWeight)std::clamp<long long>(integer(*p), -3, 211));
        double lts = s.real(48, 1);
        if (lts > 0) e->setLinetypeScale(lts);
        if (s.integer(60, 0) == 1) e->setVisibility(AcDb::kInvisible);
    }

    // The entity joins its block, with its handle.
    AcDbObjectId append(const AcDbObjectId& owner, std::unique_ptr<AcDbEntity> owned, const Span& s) {
        AcDbEntity* e = owned.get();
        common(s, e);
        auto* b = AcDbBlockTableRecord::cast(m_db->peek(owner.handle()));
        if (!b) return AcDbObjectId();
        AcDbObjectId id = place(owned.release(), s, owner);
        if (id.isNull()) return id;
        e->close();
        touch(b);
        ArxObjectAccess::entities(b).push_back(id);
        return id;
    }

    std::unique_ptr<AcDbEntity> kept() { return std::make_unique<AcDbKeptEntity>(); }

    void entities(const std::vector<Span>& list, const AcDbObjectId& space, bool entitiesSection) {
        for (size_t k = 0; k < list.size(); ++k) {
            const Span& s = list[k];
            std::string t = s.type();
            AcDbObjectId owner = space;
            if (entitiesSection && s.integer(67, 0) == 1) owner = m_db->paperSpaceId();
            if (t == "POLYLINE") {
                size_t e = k + 1;
                while (e < list.size() && list[e].type() == "VERTEX") ++e;
                long long flags = s.integer(70, 0);
                std::unique_ptr<AcDbEntity> made;
                if (flags & (16 | 64)) {
                    made = kept();  // meshes are kept as read
                } else if (flags & 8) {
                    auto owned = std::make_unique<AcDb3dPolyline>();
                    for (size_t v = k + 1; v < e; ++v)
                        if (!(list[v].integer(70, 0) & 16)) owned->appendVertex(list[v].point(10));
                    if (flags & 1) owned->makeClosed();
                    made = std::move(owned);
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
                    made = std::move(owned);
                }
                AcDbObjectId id = append(owner, std::move(made), s);
                size_t last = (e < list.size() && list[e].type() == "SEQEND") ? e : e - 1;
                if (last != e) repaired(s, "的顶点之后缺少 SEQEND");
                if (!id.isNull()) {
                    for (size_t v = k + 1; v <= last; ++v) {
                        m_following.emplace_back(m_made.size() - 1, list[v]);
                        if (const Pair* h = list[v].ownHandle()) m_handles.assign(handleText(*h), id);
                    }
                }
                k = last;
                continue;
            }
            if (t == "SEQEND" || t == "ATTRIB" || t == "VERTEX") {
                ++m_report.skippedEntities;  // without the entity they belong to
                continue;
            }
            bool normalised = false;
            std::unique_ptr<AcDbEntity> e = build(s, normalised);
            if (!e) e = kept();
            bool leader = AcDbLeader::cast(e.get()) != nullptr;
            AcDbObjectId id = append(owner, std::move(e), s);
            if (id.isNull()) continue;
            if (normalised) m_normalised.insert(id);
            if (leader) m_leaders.emplace_back(id, s);
            if (t == "INSERT" && s.integer(66, 0) == 1) {
                size_t madeAt = m_made.size() - 1;
                auto* ref = AcDbBlockReference::cast(m_db->peek(id.handle()));
                size_t a = k + 1;
                for (; a < list.size() && list[a].type() == "ATTRIB"; ++a) {
                    if (!ref) {
                        // A reference kept as read (its block is not in the file) keeps its
                        // attributes as read too.
                        m_following.emplace_back(madeAt, list[a]);
                        if (const Pair* h = list[a].ownHandle()) m_handles.assign(handleText(*h), id);
                        continue;
                    }
                    auto at = std::make_unique<AcDbAttribute>();
                    readText(list[a], at.get());
                    Span d = list[a].after("AcDbAttribute");
                    if (at->setTag(d.str(2).c_str()) != Acad::eOk) at->setTag("TAG");
                    at->setInvisible(d.integer(70, 0) & 1);
                    common(list[a], at.get());
                    AcDbAttribute* raw = at.get();
                    AcDbObjectId aid = place(at.release(), list[a], id);
                    if (aid.isNull()) continue;
                    raw->close();
                    ArxObjectAccess::attributes(ref).push_back(aid);
                }
                if (a < list.size() && list[a].type() == "SEQEND") {
                    m_following.emplace_back(madeAt, list[a]);
                    if (const Pair* h = list[a].ownHandle()) m_handles.assign(handleText(*h), id);
                    k = a;
                } else {
                    repaired(s, "的属性之后缺少 SEQEND");
                    k = a - 1;
                }
            }
        }
    }

    // ---- objects ----

    // The object of the host's class for a record of the objects section; null for a kind it
    // has no class for.
    std::unique_ptr<AcDbObject> objectFor(const Span& s, const std::string& type) {
        if (type == "DICTIONARY" || type == "ACDBDICTIONARYWDFLT") return std::make_unique<AcDbDictionary>();
        if (type == "XRECORD") return std::make_unique<AcDbXrecord>();
        if (type == "GROUP") {
            return std::make_unique<AcDbGroup>(s.str(300).c_str(), s.integer(71, 1) != 0);
        }
        if (std::unique_ptr<AcDbObject> ps = arxDxfNewPageSetup(type)) {
            // A page setup or layout reads its own groups (those after its head, up to the
            // extended data); one that cannot be read is kept as read with a warning.
            const Pair* p = s.b + 1;
            while (p < s.e && p->code != 100) ++p;
            std::vector<AcDbDxfFiler::Group> groups;
            for (; p < s.e && p->code < 1000; ++p) groups.push_back({p->code, std::string(p->value)});
            AcDbDxfFiler filer(std::move(groups), [this](const std::string& h) { return resolve(h, Kind::kBlockRecord); });
            Acad::ErrorStatus es = ps->dxfInFields(&filer);
            if (es == Acad::eOk) return ps;
            std::string why = filer.errorMessage().empty() ? acadErrorStatusText(es) : filer.errorMessage();
            // Named by its layout's name, or its own (the last name the record gives).
            std::string name = type;
            for (const Pair* q = s.b + 1; q < s.e; ++q)
                if (q->code == 1 && !toolbase::Trim(q->value).empty()) name = text(*q);
            m_report.warnings.push_back("页面设置 " + name + " 无法读取,按原样保留:" + why);
            return nullptr;
        }
        return nullptr;
    }

    void objects(const std::vector<Span>& spans) {
        // The root is the first dictionary; in a drawing read into another, it and the
        // dictionaries reached from it by keys the other has already are the other's.
        const Span* root = nullptr;
        for (const Span& s : spans)
            if (s.type() == "DICTIONARY") {
                root = &s;
                break;
            }
        std::map<const Pair*, AcDbObjectId> mapped;  // by the record's first pair
        if (root && !m_fresh) mapDictionaries(spans, *root, mapped);
        for (const Span& s : spans) {
            std::string type = s.type();
            auto m = mapped.find(s.b);
            if (m != mapped.end()) {
                if (const Pair* h = s.ownHandle()) m_handles.assign(handleText(*h), m->second);
                m_made.push_back({m->second.handle(), s, false});
                continue;
            }
            std::unique_ptr<AcDbObject> o = objectFor(s, type);
            if (!o) o = std::make_unique<AcDbKeptObject>();
            AcDbObject* raw = o.get();
            AcDbObjectId id = place(o.release(), s, AcDbObjectId());
            if (!id.isNull()) raw->close();
            if (&s == root && m_fresh && !id.isNull()) {
                ArxObjectAccess::setSpaces(m_db, id, AcDbObjectId(), m_db->modelSpaceId(), m_db->paperSpaceId());
            }
        }
        if (!root && m_fresh) {
            AcDbObjectId nod;
            auto* d = new AcDbDictionary;
            if (m_db->addToDatabase(d, AcDbObjectId(), nod) == Acad::eOk) {
                d->close();
                ArxObjectAccess::setSpaces(m_db, nod, AcDbObjectId(), m_db->modelSpaceId(), m_db->paperSpaceId());
            } else {
                delete d;
            }
        }
    }

    // The file's dictionaries that are the database's own: the root, and below a dictionary that
    // is, an entry naming a dictionary by a key the database's dictionary has for one.
    void mapDictionaries(const std::vector<Span>& spans, const Span& root, std::map<const Pair*, AcDbObjectId>& mapped) {
        std::map<std::string, const Span*> byHandle;
        for (const Span& s : spans)
            if (const Pair* h = s.ownHandle()) byHandle[handleText(*h)] = &s;
        std::vector<std::pair<const Span*, AcDbObjectId>> todo{{&root, m_db->namedObjectsDictionaryId()}};
        for (size_t i = 0; i < todo.size(); ++i) {
            auto [span, ours] = todo[i];
            if (mapped.count(span->b)) continue;
            mapped[span->b] = ours;
            auto* d = AcDbDictionary::cast(m_db->peek(ours.handle()));
            if (!d) continue;
            std::string key;
            for (const Pair* p = span->b + 1; p < span->e; ++p) {
                if (p->code == 3) key = text(*p);
                if ((p->code != 350 && p->code != 360) || key.empty()) continue;
                auto it = byHandle.find(handleText(*p));
                AcDbObjectId existing;
                if (it == byHandle.end() || it->second->type() != "DICTIONARY" || d->getAt(key.c_str(), existing) != Acad::eOk ||
                    !AcDbDictionary::cast(m_db->peek(existing.handle())))
                    continue;
                todo.push_back({it->second, existing});
            }
        }
    }

    // A layout whose block the file does not hold (nor a BLOCK naming the handle the layout
    // gives) gets a new sheet block, so that what is saved names a block that is there; but the
    // model layout is model space's, whatever handle its file gave it (a writer that numbered the
    // block records apart from the layouts still meant model space, whose entities no other
    // layout shows).
    void giveLayoutsTheirBlocks() {
        if (!m_fresh) return;
        bool modelShown = false;
        std::set<Adesk::UInt64> shown;  // the blocks of layouts that name theirs
        for (const Made& m : m_made)
            if (auto* l = AcDbLayout::cast(m_db->peek(m.handle)); l && m.keep) {
                modelShown = modelShown || l->getBlockTableRecordId() == m_db->modelSpaceId();
                shown.insert(l->getBlockTableRecordId().handle());
            }
        // The block record that names the layout by its link (340) and is no other layout's: the
        // sheet's own block, with the sheet's entities.
        auto namedBy = [&](const AcDbObjectId& layout) {
            for (const Made& b : m_made) {
                if (!b.keep || b.span.type() != "BLOCK_RECORD" || shown.count(b.handle)) continue;
                const Pair* link = b.span.find(340);
                auto* r = AcDbBlockTableRecord::cast(m_db->peek(b.handle));
                if (link && r && !r->isErased() && b.id(m_db) != m_db->modelSpaceId() &&
                    resolve(link->value, Kind::kLayout) == layout)
                    return b.id(m_db);
            }
            return AcDbObjectId();
        };
        for (size_t i = 0, n = m_made.size(); i < n; ++i) {
            const Made m = m_made[i];  // blockRecord adds to the list
            auto* l = AcDbLayout::cast(m_db->peek(m.handle));
            if (!l || !m.keep) continue;
            AcDbObjectId block = l->getBlockTableRecordId();
            auto* b = AcDbBlockTableRecord::cast(m_db->peek(block.handle()));
            if (b && !b->isErased() && block.database() == m_db) continue;
            const bool model = !modelShown && arxUpper(l->layoutName()) == "MODEL";
            if (const AcDbObjectId own = model ? AcDbObjectId() : namedBy(m.id(m_db)); !own.isNull()) {
                AcDbLayout* w = nullptr;
                if (acdbOpenObject(w, m.id(m_db), AcDb::kForWrite) != Acad::eOk) continue;
                w->setBlockTableRecordId(own);
                w->close();
                m_normalised.insert(m.id(m_db));
                shown.insert(own.handle());
                const std::string ownName = AcDbBlockTableRecord::cast(m_db->peek(own.handle()))->name();
                m_report.warnings.push_back("布局 " + std::string(l->layoutName()) + " 的块不在文件中,块 " + ownName +
                                            " 链接到此布局,已将布局指向该块。");
                m_report.repaired.push_back(named(m.span) + " 的块不在文件中, 已指向链接到它的块 " + ownName);
                continue;
            }
            std::string name = model ? ACDB_MODEL_SPACE : ACDB_PAPER_SPACE;
            for (int k = 0; !model && !blockId(name).isNull(); ++k)
                name = std::string(ACDB_PAPER_SPACE) + std::to_string(k);
            AcDbObjectId made = model ? m_db->modelSpaceId() : blockRecord(name);
            AcDbLayout* w = nullptr;
            if (made.isNull() || acdbOpenObject(w, m.id(m_db), AcDb::kForWrite) != Acad::eOk) continue;
            w->setBlockTableRecordId(made);
            w->close();
            m_normalised.insert(m.id(m_db));
            if (model) {
                // Model space's block record names its layout again.
                modelShown = true;
                m_normalised.insert(made);
                m_report.warnings.push_back("布局 Model 的块不在文件中,已将它指向模型空间的块 " + name + "。");
                m_report.repaired.push_back(named(m.span) + " 的块不在文件中, 已指向模型空间");
                continue;
            }
            m_report.warnings.push_back("布局 " + std::string(l->layoutName()) + " 的块不在文件中,已为它新建块 " + name + "。");
            m_report.repaired.push_back(named(m.span) + " 的块不在文件中");
        }
    }

    // ---- references among what was read ----

    void link() {
        for (const auto& [layer, lt] : m_layerLinetypes) {
            auto* t = AcDbLinetypeTable::cast(m_db->peek(m_db->linetypeTableId().handle()));
            AcDbObjectId ltId;
            AcDbLayerTableRecord* r = nullptr;
            if (!t || t->getAt(lt.c_str(), ltId) != Acad::eOk || acdbOpenObject(r, layer, AcDb::kForWrite) != Acad::eOk)
                continue;
            r->setLinetypeObjectId(ltId);
            r->close();
        }
        for (Made& m : m_made) {
            AcDbObject* o = m_db->peek(m.handle);
            if (!o || !m.span.b) continue;
            bool ours = !m.keep;  // an object of the database the file is merged into
            if (!ours && !AcDbEntity::cast(o) && !AcDbSymbolTableRecord::cast(o) && !AcDbSymbolTable::cast(o)) {
                if (const Pair* owner = m.span.owner()) {
                    AcDbObjectId id = resolve(owner->value);
                    if (!id.isNull()) ArxObjectAccess::setOwner(o, id);
                }
            }
            if (const Pair* x = m.span.extensionDictionary()) {
                AcDbObjectId d = resolve(x->value);
                if (!d.isNull() && AcDbDictionary::cast(m_db->peek(d.handle())) && (!ours || o->extensionDictionary().isNull())) {
                    touch(o);
                    ArxObjectAccess::setExtensionDictionary(o, d);
                    if (auto* dict = m_db->peek(d.handle()); dict && dict->ownerId().isNull())
                        ArxObjectAccess::setOwner(dict, m.id(m_db));
                }
            }
            if (auto* d = AcDbDictionary::cast(o)) entries(d, m.span, ours);
            else if (auto* x = AcDbXrecord::cast(o); x && !ours) xrecord(x, m.span);
            else if (auto* g = AcDbGroup::cast(o); g && !ours) group(g, m.span);
            if (!ours) xdata(m.span, o);
        }
        for (const auto& [leaderId, s] : m_leaders) {
            Span d = s.after("AcDbLeader");
            const Pair* a = d.find(340);
            auto* ld = AcDbLeader::cast(m_db->peek(leaderId.handle()));
            AcDbObjectId note = a ? resolve(a->value) : AcDbObjectId();
            if (ld && !note.isNull() && AcDbEntity::cast(m_db->peek(note.handle()))) {
                AcDbLeader* w = nullptr;
                if (acdbOpenObject(w, leaderId, AcDb::kForWrite) == Acad::eOk) {
                    w->attachAnnotation(note);
                    w->close();
                }
            }
        }
    }

    void entries(AcDbDictionary* d, const Span& s, bool ours) {
        std::string key;
        auto& list = ArxObjectAccess::entries(d);
        for (const Pair* p = s.b + 1; p < s.e; ++p) {
            if (p->code == 3) key = text(*p);
            if ((p->code != 350 && p->code != 360) || key.empty()) continue;
            AcDbObjectId id = resolve(p->value);
            AcDbObject* child = id.isNull() ? nullptr : m_db->peek(id.handle());
            if (!child) continue;
            if (child->ownerId().isNull()) ArxObjectAccess::setOwner(child, d->objectId());
            if (!ours) {
                list.emplace_back(key, id);
                continue;
            }
            AcDbObjectId existing;
            if (d->getAt(key.c_str(), existing) == Acad::eOk) {
                // The drawing's own entry of that key stays (its layouts, its settings); the
                // file's goes.
                if (existing == id) continue;
                AcDbObject* theirs = nullptr;
                if (acdbOpenAcDbObject(theirs, id, AcDb::kForWrite) == Acad::eOk) {
                    theirs->erase();
                    theirs->close();
                }
                continue;
            }
            touch(d);
            ArxObjectAccess::entries(d).emplace_back(key, id);
            ArxObjectAccess::setOwner(child, d->objectId());
        }
    }

    void xrecord(AcDbXrecord* x, const Span& child) {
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
        AcDbXrecord* w = nullptr;
        if (acdbOpenObject(w, x->objectId(), AcDb::kForWrite) != Acad::eOk) return;
        w->setFromRbChain(chain.head);
        w->close();
    }

    void group(AcDbGroup* g, const Span& s) {
        AcDbGroup* w = nullptr;
        if (acdbOpenObject(w, g->objectId(), AcDb::kForWrite) != Acad::eOk) return;
        if (s.integer(70, 0) & 1) w->setAnonymous();
        for (const Pair* p = s.b + 1; p < s.e; ++p)
            if (p->code == 340) {
                AcDbObjectId id = resolve(p->value);
                if (!id.isNull()) w->append(id);
            }
        w->close();
    }

    // Extended data at the end of the record.
    void xdata(const Span& s, AcDbObject* o) {
        const Pair* p = s.find(1001);
        if (!p) return;
        ChainGuard chain;
        resbuf** tail = &chain.head;
        // A dimension's ACAD data is its style override, read with the dimension itself.
        bool skipAcad = AcDbDimension::cast(o) != nullptr, skipping = false;
        for (; p < s.e; ++p) {
            if (p->code < 1000) continue;
            if (p->code == 1001) skipping = skipAcad && toolbase::Trim(p->value) == "ACAD";
            if (skipping) continue;
            resbuf* rb = valueOf(p, s.e);
            if (!rb) continue;
            if (p->code == 1001) ensureApp(text(*p));
            *tail = rb;
            tail = &rb->rbnext;
            if (dxfValueKind(p->code) == DxfValueKind::kPoint)
                while (p + 1 < s.e && (p[1].code == p->code + 10 || p[1].code == p->code + 20)) ++p;
        }
        AcDbObject* w = nullptr;
        if (acdbOpenAcDbObject(w, o->objectId(), AcDb::kForWrite, true) != Acad::eOk) return;
        w->setXData(chain.head);
        w->close();
    }

    void ensureApp(const std::string& name) { ensureRecord(6, name); }

    resbuf* valueOf(const Pair* p, const Pair* end) {
        int c = p->code;
        ChainGuard guard;
        resbuf* rb = guard.head = acutNewRb(c);
        switch (dxfValueKind(c)) {
        case DxfValueKind::kString: {
            std::string v = text(*p);
            // A handle of extended data is held as its text: the handle of what it points to
            // now (in a drawing the file was merged into, a new one; nothing when it is gone).
            if (c == 1005) {
                AcDbObjectId id = resolve(p->value);
                if (!id.isNull()) v = AcDbHandle(id.handle()).text();
                else if (!m_fresh) v = "0";
            }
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
            AcDbObjectId id = resolve(p->value);
            if (!id.isNull()) {
                acdbGetAdsName(rb->resval.rlname, id);
            } else {
                // A handle of nothing in the drawing stays the handle it was in a drawing that
                // is the file's; in one the file was merged into it points to nothing.
                rb->resval.rlname[0] = reinterpret_cast<long>(m_db);
                rb->resval.rlname[1] = m_fresh ? (long)handleValue(p->value) : 0;
            }
            break;
        }
        case DxfValueKind::kBinary: {
            std::string_view h = toolbase::Trim(p->value);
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

    // ---- keeping the records ----

    // A record's groups, with its handle groups pointing to what they name and, where given,
    // the groups that name records by name (a layer, a style, a block) pointing to those.
    ArxDxfRecord recordOf(const Span& s, bool references) {
        ArxDxfRecord r;
        if (!s.b) return r;
        size_t bytes = 0;
        for (const Pair* p = s.b; p < s.e; ++p) bytes += p->value.size();
        r.reserve(size_t(s.e - s.b), bytes);
        for (const Pair* p = s.b; p < s.e; ++p) r.add(p->code, p->value);
        if (!references) return r;
        const Pair* head = s.headEnd();
        const std::string type = s.type();
        std::string_view subclass;
        for (const Pair* p = s.b + 1; p < s.e; ++p) {
            if (p->code == 100) subclass = toolbase::Trim(p->value);
            if (!isHandleCode(p->code) || (p < head && (p->code == 5 || p->code == 105))) continue;
            AcDbObjectId id = resolve(p->value, p < head ? Kind::kAny : referencedKind(type, subclass, p->code));
            if (!id.isNull() || !m_fresh) r.setReference(size_t(p - s.b), id);
        }
        return r;
    }

    // The groups that name records by name, for the kinds the host knows them of.
    void nameReferences(ArxDxfRecord& r, const AcDbObject* o) {
        std::string type(r.type());
        auto byName = [&](const AcDbObjectId& table, std::string_view name) {
            auto* t = AcDbSymbolTable::cast(m_db->peek(table.handle()));
            AcDbObjectId id;
            if (t) t->getAt(canonicalBlock(std::string(name)).c_str(), id);
            return id;
        };
        auto refer = [&](const char* subclass, int code, const AcDbObjectId& table) {
            size_t b = 0, e = r.size();
            if (subclass && !r.subclass(subclass, b, e)) return;
            size_t i = r.find(code, b, e);
            if (i == ArxDxfRecord::npos) return;
            AcDbObjectId id = byName(table, r.text(i));
            if (!id.isNull()) r.setReference(i, id, ArxDxfRecord::RefKind::kName);
        };
        if (AcDbEntity::cast(o)) {
            refer("AcDbEntity", 8, m_db->layerTableId());
            refer("AcDbEntity", 6, m_db->linetypeTableId());
            if (type == "TEXT" || type == "ATTDEF" || type == "ATTRIB") refer("AcDbText", 7, m_db->textStyleTableId());
            else if (type == "MTEXT") refer("AcDbMText", 7, m_db->textStyleTableId());
            else if (type == "INSERT") refer("AcDbBlockReference", 2, m_db->blockTableId());
            else if (type == "DIMENSION" || type == "ARC_DIMENSION" || type == "LARGE_RADIAL_DIMENSION") {
                refer("AcDbDimension", 2, m_db->blockTableId());
                refer("AcDbDimension", 3, m_db->dimStyleTableId());
            } else if (type == "LEADER") {
                refer("AcDbLeader", 3, m_db->dimStyleTableId());
            }
        } else if (AcDbLayerTableRecord::cast(o)) {
            refer("AcDbLayerTableRecord", 6, m_db->linetypeTableId());
        }
    }

    // Every object read from the file keeps its record, as read from now on.
    void keep() {
        // In the order of the objects, each one's own in the order they were read.
        std::stable_sort(m_following.begin(), m_following.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::stable_sort(m_blockEnds.begin(), m_blockEnds.end(),
                         [](const BlockEnds& a, const BlockEnds& b) { return a.handle < b.handle; });
        auto endsOf = [&](Adesk::UInt64 handle) {
            auto ends = std::lower_bound(m_blockEnds.begin(), m_blockEnds.end(), handle,
                                         [](const BlockEnds& b, Adesk::UInt64 h) { return b.handle < h; });
            return ends != m_blockEnds.end() && ends->handle == handle ? &*ends : nullptr;
        };
        // A large drawing's pairs and text weigh as much as its records: each part of them is let
        // go of once every record that spans it is kept. |lowest[i]| is the lowest pair that the
        // objects from the i-th on, their following records and their blocks' ends span.
        std::vector<const Pair*> lowest;
        if (m_pairs) {
            const Pair* const first = m_pairs->data();
            const Pair* const last = first + m_pairs->size();
            lowest.assign(m_made.size() + 1, last);
            auto low = [&](size_t i, const Span& s) {
                if (s.b >= first && s.b < last) lowest[i] = std::min(lowest[i], s.b);
            };
            for (const auto& [i, s] : m_following) low(i, s);
            for (size_t i = 0; i < m_made.size(); ++i) {
                low(i, m_made[i].span);
                if (const BlockEnds* ends = endsOf(m_made[i].handle)) {
                    low(i, ends->begin);
                    low(i, ends->end);
                }
            }
            for (size_t i = m_made.size(); i-- > 0;) lowest[i] = std::min(lowest[i], lowest[i + 1]);
        }
        size_t next = 0;
        for (size_t i = 0; i < m_made.size(); ++i) {
            if (!lowest.empty()) letGoBelow(lowest[i]);
            Made& m = m_made[i];
            const size_t from = next;
            while (next < m_following.size() && m_following[next].first == i) ++next;
            if (!m.keep) continue;
            AcDbObject* o = m_db->peek(m.handle);
            if (!o) continue;
            ArxDxfRecord record = recordOf(m.span, true);
            nameReferences(record, o);
            if (m.span.type() == "TABLE")
                if (size_t at = record.find(2); at != ArxDxfRecord::npos)
                    record.setText(at, std::string(toolbase::Trim(record.text(at))));
            // Model and paper space by the names the drawing gives them (R13 and R14 spelt them
            // $MODEL_SPACE and $PAPER_SPACE), as the blocks that name them are written.
            if (auto* b = AcDbBlockTableRecord::cast(o))
                if (size_t at = record.find(2); at != ArxDxfRecord::npos && record.text(at).starts_with('$'))
                    record.setText(at, b->name());
            std::vector<ArxDxfRecord> following;
            following.reserve(next - from);
            for (size_t f = from; f < next; ++f) {
                ArxDxfRecord r = recordOf(m_following[f].second, true);
                nameReferencesOfFollowing(r);
                following.push_back(std::move(r));
            }
            // In a drawing the file was merged into, the records that belong to an object get
            // new handles when written (their own are the file's).
            auto forget = [&](ArxDxfRecord& r) {
                if (m_fresh) return;
                for (size_t k = 1; k < r.size() && r.code(k) != 100; ++k)
                    if (r.code(k) == 5) r.setText(k, "");
            };
            const AcDbObjectId id = m.id(m_db);
            if (const BlockEnds* ends = endsOf(m.handle); ends && AcDbBlockTableRecord::cast(o)) {
                following.clear();
                ArxDxfRecord begin = recordOf(ends->begin, true), end = recordOf(ends->end, true);
                for (int code : {2, 3})
                    if (size_t at = begin.find(code); at != ArxDxfRecord::npos)
                        begin.setReference(at, id, ArxDxfRecord::RefKind::kName);
                nameReferencesOfFollowing(begin);
                nameReferencesOfFollowing(end);
                following.push_back(std::move(begin));
                following.push_back(std::move(end));
            }
            for (ArxDxfRecord& f : following) forget(f);
            arxKeepRecord(o, std::move(record), std::move(following), i);
            if (m_normalised.count(id)) ArxObjectAccess::markEdited(o);
        }
        if (!lowest.empty()) letGoBelow(lowest.back());
    }

    void nameReferencesOfFollowing(ArxDxfRecord& r) {
        size_t b = 0, e = r.size();
        if (!r.subclass("AcDbEntity", b, e)) return;
        size_t i = r.find(8, b, e);
        if (i == ArxDxfRecord::npos) return;
        auto* t = AcDbSymbolTable::cast(m_db->peek(m_db->layerTableId().handle()));
        AcDbObjectId id;
        if (t && t->getAt(std::string(r.text(i)).c_str(), id) == Acad::eOk)
            r.setReference(i, id, ArxDxfRecord::RefKind::kName);
    }
};

}  // namespace

// ---- the handles of a file ----

Adesk::UInt64 ArxDxfHandles::keyOf(std::string_view h) {
    if (h.empty() || h.size() > 15) return 0;
    Adesk::UInt64 v = 0;
    for (char c : h) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return 0;
        v = v * 16 + Adesk::UInt64(d);
    }
    return v + 1;
}

ArxDxfHandles::Slot* ArxDxfHandles::slot(Adesk::UInt64 key) const {
    if (m_slots.empty()) return nullptr;
    const size_t mask = m_slots.size() - 1;
    size_t at = size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (m_slots[at].key != 0 && m_slots[at].key != key) at = (at + 1) & mask;
    return const_cast<Slot*>(&m_slots[at]);
}

AcDbObjectId ArxDxfHandles::find(std::string_view h) const {
    if (const Adesk::UInt64 key = keyOf(h)) {
        const Slot* s = slot(key);
        if (s && s->key == key) return AcDbObjectId(m_db, s->handle);
    }
    auto it = m_texts.find(h);
    return it == m_texts.end() ? AcDbObjectId() : it->second;
}

bool ArxDxfHandles::emplace(std::string_view h, const AcDbObjectId& id, AcDbObjectId* named) {
    const Adesk::UInt64 key = keyOf(h);
    const Slot* s = key ? slot(key) : nullptr;
    if ((s && s->key == key) || m_texts.count(h)) {
        if (named) *named = find(h);
        return false;
    }
    assign(h, id);
    if (named) *named = id;
    return true;
}

void ArxDxfHandles::assign(std::string_view h, const AcDbObjectId& id) {
    const Adesk::UInt64 key = keyOf(h);
    // One database is read into: an id of another keeps its handle's text.
    if (!m_db && key && id.database()) m_db = id.database();
    if (!key || (id.database() && id.database() != m_db)) {
        m_texts.insert_or_assign(std::string(h), id);
        return;
    }
    // At most half full, so that a search ends soon.
    if ((m_count + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
        old.swap(m_slots);
        for (const Slot& s : old)
            if (s.key) *slot(s.key) = s;
    }
    Slot* s = slot(key);
    if (s->key == 0) ++m_count;
    *s = {key, id.isNull() ? 0 : id.handle()};
}

std::vector<AcDbDxfFiler::Group> arxDxfModuleGroups(const arxdxf::Span& s) {
    const Pair* p = s.b + 1;
    while (p < s.e && !(p->code == 100 && toolbase::Trim(p->value) != "AcDbEntity")) ++p;
    std::vector<AcDbDxfFiler::Group> groups;
    for (; p < s.e && p->code < 1000; ++p) groups.push_back({p->code, std::string(p->value)});
    return groups;
}

std::unique_ptr<AcDbEntity> arxDxfModuleEntity(AcRxClass* cls, const std::vector<AcDbDxfFiler::Group>& groups,
                                               const AcDbDxfFiler::Resolver& resolve, const std::string& codePage,
                                               std::string& why) {
    why.clear();
    std::unique_ptr<AcRxObject> o(cls->create());
    if (!AcDbEntity::cast(o.get())) return nullptr;
    std::unique_ptr<AcDbEntity> e(static_cast<AcDbEntity*>(o.release()));
    AcDbDxfFiler filer(groups, resolve);
    filer.setCodePage(codePage);
    Acad::ErrorStatus es = e->dxfInFields(&filer);
    if (es == Acad::eOk) es = filer.filerStatus();
    if (es == Acad::eOk) return e;
    if (es != Acad::eMakeMeProxy) why = filer.errorMessage().empty() ? acadErrorStatusText(es) : filer.errorMessage();
    return nullptr;
}

namespace {

// |bytesMayGo|: the caller reads |bytes| no more, so the reader may let go of them as it goes.
Acad::ErrorStatus readDrawing(AcDbDatabase* db, const std::string& bytes, ArxDxfReport* report, bool bytesMayGo) {
    ArxDxfReport local;
    ArxDxfReport& r = report ? *report : local;
    r.handles = ArxDxfHandles{};
    if (!db || db->blockTableId().isNull()) return Acad::eInvalidInput;
    // A database that holds nothing but its default content becomes the file's, handles and
    // all; one with content of its own takes the file in as one undo group, so that a damaged
    // file takes back all it added and a good one leaves no undo step behind when there was none.
    const bool fresh = db->holdsOnlyDefaults();
    bool hadHistory = db->numUndoGroups() > 0;
    bool recording = db->undoRecording();
    auto file = std::make_shared<ArxKeptFile>();
    if (fresh) {
        db->clearForReading();
    } else {
        db->disableUndoRecording(false);
        db->beginUndoGroup();
    }
    try {
        Groups groups;
        readGroups(bytes, groups);
        r.warnings.insert(r.warnings.end(), groups.warnings.begin(), groups.warnings.end());
        r.lost.insert(r.lost.end(), groups.lost.begin(), groups.lost.end());
        const std::string& version = groups.version;
        const std::string& named = groups.codePage;
        std::vector<Pair>& pairs = groups.pairs;
        if (!named.empty()) db->setDwgCodePage(named);
        file->version = version;
        file->binary = groups.binary;
        // Drawings of R12 have no subclasses: their records get them, as later versions hold
        // them, so that they are written in the version saved.
        const bool upgraded = !version.empty() && version <= "AC1009";
        if (upgraded) pairs = arxDxfUpgradeR12(pairs);
        file->lost = r.lost;
        Reader reader(db, r, named.empty() ? db->dwgCodePage() : named, fresh, file);
        // The text the pairs view, in their order where they are the tokens as read.
        const bool own = !groups.text.empty();
        if (own && bytesMayGo) letGoOfPages(bytes.data(), bytes.data() + bytes.size());
        reader.mayLetGo(pairs, upgraded || (!own && !bytesMayGo) ? std::string_view()
                                                                 : std::string_view(own ? groups.text : bytes));
        reader.run(pairs);
    } catch (const BadFile& b) {
        if (fresh) {
            db->clearForReading();
            db->headerValues().clear();
            ArxObjectAccess::buildDefaults(db);
        } else {
            db->abortUndoGroup();
            db->disableUndoRecording(!recording);
        }
        r.error = b.what();
        return Acad::eBadDxfFile;
    }
    if (fresh) {
        db->setKeptFile(file);
    } else {
        db->endUndoGroup();
        if (!hadHistory) db->clearUndoHistory();
        db->disableUndoRecording(!recording);
    }
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus arxDxfRead(AcDbDatabase* db, const std::string& bytes, ArxDxfReport* report) {
    return readDrawing(db, bytes, report, false);
}

Acad::ErrorStatus arxDxfIn(AcDbDatabase* db, const std::string& path, ArxDxfReport* report) {
    if (!db) return Acad::eInvalidInput;
    std::string text;
    if (!arxReadWholeFile(path, text)) {
        // Said as a sentence, as a damaged file is: what the system found of the file.
        const int why = errno;
        std::error_code ec;
        if (report)
            report->error = !std::filesystem::exists(path, ec) && !ec ? "文件不存在"
                            : std::filesystem::is_directory(path, ec) ? "这是一个文件夹, 不是图形文件"
                                                                      : "无法读取文件: " + toolbase::ErrorText(why);
        return Acad::eFileNotFound;
    }
    // A drawing read into an unedited database is as its file; one merged into edits is not.
    bool wasModified = db->isModified();
    if (db->blockTableId().isNull()) db->buildDefaults();
    Acad::ErrorStatus es = readDrawing(db, text, report, true);
    if (es == Acad::eOk) db->setFileName(path);
    if (es == Acad::eOk && !wasModified) db->markSaved();
    return es;
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const ACHAR* fileName) {
    if (!fileName) return Acad::eInvalidInput;
    return arxDxfIn(this, fileName);
}
