// What a save must find again in the file it wrote before that file takes the drawing's place.
// The file is read back with the reader's own front (DxfGroups.cpp), the groups the next open
// will read, and each group is compared with what the writer meant to write; then what the file
// holds is held against the drawing: every object the drawing holds at its handle and of its
// kind, owned as it is, in the same block, the blocks with their entities, the references with
// their attributes and the layouts with their blocks; every reference it gives names an object
// it holds (but for those that named nothing already in the file the drawing was read from); and
// a module's entity reads back as its class. Reading the groups alone, the check costs a part of
// an open and keeps no second drawing.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcDbPlot.h"
#include "arx/AcDbProxy.h"
#include "DxfPageSetups.h"
#include "DxfRecords.h"
#include "toolbase/Trim.h"

using arxdxf::Pair;
using arxdxf::Span;

namespace {

std::string hex(Adesk::UInt64 h) { return AcDbHandle(h).text(); }

bool isHandleCode(int c) {
    return (c >= 320 && c <= 369) || (c >= 390 && c <= 399) || c == 480 || c == 481 || c == 1005;
}

// The kind as the user knows it: the record's type, the host's class where it has none.
std::string named(const AcDbObject* o) {
    if (auto* e = AcDbEntity::cast(o)) return e->dxfTypeName();
    if (auto* k = AcDbKeptObject::cast(o)) return k->dxfTypeName();
    if (const char* type = arxDxfPageSetupType(o)) return type;
    return o->isA()->name();
}

// The type of the record the writer writes for the object: the file's where the object has a
// record of the file (as read or written over it), else that of its class.
std::string_view typeOf(const AcDbObject* o) {
    if (const ArxKept* k = o->kept(); k && !k->record.empty()) return toolbase::Trim(k->record.type());
    if (auto* e = AcDbEntity::cast(o)) return e->dxfTypeName();
    if (const char* type = arxDxfPageSetupType(o)) return type;
    if (AcDbDictionary::cast(o)) return "DICTIONARY";
    if (AcDbXrecord::cast(o)) return "XRECORD";
    if (AcDbGroup::cast(o)) return "GROUP";
    if (AcDbBlockTableRecord::cast(o)) return "BLOCK_RECORD";
    if (AcDbLayerTableRecord::cast(o)) return "LAYER";
    if (AcDbTextStyleTableRecord::cast(o)) return "STYLE";
    if (AcDbDimStyleTableRecord::cast(o)) return "DIMSTYLE";
    if (AcDbLinetypeTableRecord::cast(o)) return "LTYPE";
    if (AcDbViewTableRecord::cast(o)) return "VIEW";
    if (AcDbRegAppTableRecord::cast(o)) return "APPID";
    if (AcDbViewportTableRecord::cast(o)) return "VPORT";
    if (AcDbUCSTableRecord::cast(o)) return "UCS";
    if (AcDbKeptObject::cast(o)) return AcDbKeptObject::cast(o)->dxfTypeName();
    return o->isA()->name();
}

// A record of the file read back.
struct Record {
    Span span;
    Adesk::UInt64 handle = 0, owner = 0;
    // Where an entity stands: the block record of its block, or model or paper space for the
    // entities section; 0 for what is no entity of a block.
    Adesk::UInt64 block = 0;
    std::string_view type() const { return toolbase::Trim(span.b->value); }
};

class Check {
public:
    Check(AcDbDatabase* db, const std::vector<Pair>& pairs, const ArxDxfWriteNotes& notes, const std::string& codePage)
        : m_db(db), m_pairs(pairs), m_notes(notes), m_codePage(codePage) {}
    std::vector<std::string> found;

    // The groups are compared with the notes as they are read (see Compare below), before the
    // pairs are kept.
    void run() {
        index();
        tables();
        blocks();
        layouts();
        objects();
        references();
        modules();
    }

private:
    AcDbDatabase* m_db;
    // Of each record only the groups Keep (below) keeps: a check that reads another group of a
    // record adds it there.
    const std::vector<Pair>& m_pairs;
    const ArxDxfWriteNotes& m_notes;
    const std::string& m_codePage;
    std::vector<Record> m_records;                                               // in the file's order
    std::vector<size_t> m_byHandle;                                              // their indexes by handle
    std::vector<std::pair<Adesk::UInt64, size_t>> m_blocks;      // (a block record, one of its entities' records)
    std::vector<std::pair<size_t, Adesk::UInt64>> m_attributes;  // a reference's (its record's index), in order

    static bool live(const AcDbObject* o) { return o && !o->isErased(); }
    const AcDbObject* ours(const AcDbObjectId& id) const { return id.isNull() ? nullptr : m_db->peek(id.handle()); }

    // The records of the file, where each stands, as the reader takes them: the sections it
    // reads (those it keeps as they came hold no objects), in them each record from its 0 group
    // to the next; a block's entities between its BLOCK, which names its record by name, and the
    // next ENDBLK or BLOCK; those of the entities section in model or paper space by their group
    // 67; a polyline's vertices and a reference's attributes (and the SEQEND ending them) after
    // the entity they belong to.
    void index() {
        // Every list is reserved at its size, counted by a first walk over the sections: grown by
        // doubling, the lists of a large drawing held more than the open does at its peak.
        std::vector<Span> tables, blocks, entities, objects;
        m_records.reserve(
            size_t(std::count_if(m_pairs.begin(), m_pairs.end(), [](const Pair& p) { return p.code == 0; })));
        size_t counts[4] = {};
        auto walk = [&](auto&& take) {
            for (size_t i = 0; i < m_pairs.size();) {
                const Pair& p = m_pairs[i];
                if (p.code == 0 && toolbase::Trim(p.value) == "EOF") break;
                if (!(p.code == 0 && toolbase::Trim(p.value) == "SECTION" && i + 1 < m_pairs.size() &&
                      m_pairs[i + 1].code == 2)) {
                    ++i;
                    continue;
                }
                const std::string_view name = toolbase::Trim(m_pairs[i + 1].value);
                i += 2;
                if (name == "HEADER") continue;  // its groups up to the next 0 group
                const int into = name == "TABLES"     ? 0
                                 : name == "BLOCKS"   ? 1
                                 : name == "ENTITIES" ? 2
                                 : name == "OBJECTS"  ? 3
                                                      : -1;
                while (i < m_pairs.size()) {
                    if (m_pairs[i].code != 0) {
                        ++i;
                        continue;
                    }
                    const std::string_view v = toolbase::Trim(m_pairs[i].value);
                    if (v == "ENDSEC" || v == "EOF") break;
                    size_t j = i + 1;
                    while (j < m_pairs.size() && m_pairs[j].code != 0) ++j;
                    if (into >= 0) take(into, Span{&m_pairs[i], m_pairs.data() + j});
                    i = j;
                }
            }
        };
        walk([&](int into, const Span&) { ++counts[into]; });
        std::vector<Span>* lists[4] = {&tables, &blocks, &entities, &objects};
        for (int k = 0; k < 4; ++k) lists[k]->reserve(counts[k]);
        walk([&](int into, const Span& s) { lists[into]->push_back(s); });
        auto add = [&](const Span& s, Adesk::UInt64 block) {
            Record r;
            r.span = s;
            if (const Pair* h = s.ownHandle()) r.handle = arxdxf::handleValue(h->value);
            if (const Pair* o = s.owner()) r.owner = arxdxf::handleValue(o->value);
            r.block = block;
            m_records.push_back(r);
        };
        std::vector<std::pair<std::string, Adesk::UInt64>> byName;  // block records
        byName.reserve(size_t(
            std::count_if(tables.begin(), tables.end(), [](const Span& s) { return s.kind() == "BLOCK_RECORD"; })));
        // The records the reader takes for block records: those of the BLOCK_RECORD table whatever
        // their kind, and those of that kind outside a table the host knows.
        static const std::set<std::string_view> known = {"BLOCK_RECORD", "LAYER", "STYLE", "DIMSTYLE", "LTYPE",
                                                         "VIEW",         "APPID", "VPORT", "UCS"};
        std::string_view table;
        for (const Span& s : tables) {
            if (s.kind() == "TABLE") table = toolbase::Trim(s.find(2) ? s.find(2)->value : std::string_view());
            if (s.kind() == "ENDTAB") table = {};
            if (s.kind() == "ENDTAB") continue;
            add(s, 0);
            const std::string_view in = known.count(table) ? table : s.kind();
            if (s.kind() != "TABLE" && in == "BLOCK_RECORD")
                byName.emplace_back(arxUpper(s.str(2)), m_records.back().handle);
        }
        std::sort(byName.begin(), byName.end());
        auto blockNamed = [&](std::string name) -> Adesk::UInt64 {
            name = arxUpper(name);
            if (name == "$MODEL_SPACE") name = "*MODEL_SPACE";
            if (name == "$PAPER_SPACE") name = "*PAPER_SPACE";
            auto it = std::lower_bound(byName.begin(), byName.end(), std::make_pair(name, Adesk::UInt64(0)));
            return it != byName.end() && it->first == name ? it->second : 0;
        };
        auto place = [&](const std::vector<Span>& list, size_t from, size_t to, bool entitiesSection,
                         Adesk::UInt64 block) {
            const Adesk::UInt64 model = m_db->modelSpaceId().handle(), paper = m_db->paperSpaceId().handle();
            for (size_t k = from; k < to; ++k) {
                const Span& s = list[k];
                const std::string_view t = s.kind();
                add(s, entitiesSection ? (paperFlag(s) ? paper : model) : block);
                const size_t parent = m_records.size() - 1;
                if (t == "SEQEND" || t == "ATTRIB" || t == "VERTEX") {
                    m_records.back().block = 0;  // without the entity it belongs to
                    continue;
                }
                size_t e = k + 1;
                if (t == "POLYLINE") {
                    while (e < to && list[e].kind() == "VERTEX") add(list[e++], 0);
                } else if (t == "INSERT" && saysAttributesFollow(s)) {
                    for (; e < to && list[e].kind() == "ATTRIB"; ++e) {
                        add(list[e], 0);
                        m_attributes.emplace_back(parent, m_records.back().handle);
                    }
                } else {
                    continue;
                }
                if (e < to && list[e].kind() == "SEQEND") add(list[e++], 0);
                k = e - 1;
            }
        };
        for (size_t k = 0; k < blocks.size(); ++k) {
            if (blocks[k].kind() != "BLOCK") {
                if (blocks[k].kind() == "ENDBLK") add(blocks[k], 0);
                continue;
            }
            add(blocks[k], 0);
            size_t e = k + 1;
            while (e < blocks.size() && blocks[e].kind() != "ENDBLK" && blocks[e].kind() != "BLOCK") ++e;
            // The record the BLOCK's owner names where it has the block's name, as the reader
            // takes it (two records of one name keep a block each).
            Adesk::UInt64 block = 0;
            if (const Pair* o = blocks[k].owner()) {
                std::string name = arxUpper(blocks[k].str(2));
                const auto named = std::make_pair(name, arxdxf::handleValue(o->value));
                if (named.second && std::binary_search(byName.begin(), byName.end(), named)) block = named.second;
            }
            place(blocks, k + 1, e, false, block ? block : blockNamed(blocks[k].str(2)));
            k = e - 1;
        }
        place(entities, 0, entities.size(), true, 0);
        for (const Span& s : objects) add(s, 0);
        // The records hold their spans: the lists and the names go before the indexes come.
        for (std::vector<Span>* list : lists) std::vector<Span>().swap(*list);
        decltype(byName)().swap(byName);

        m_byHandle.resize(m_records.size());
        for (size_t k = 0; k < m_byHandle.size(); ++k) m_byHandle[k] = k;
        // A handle two records give names the first. Ordered in place, by the handle and then the
        // place in the file, rather than by a stable sort, which takes a copy of what it orders.
        std::sort(m_byHandle.begin(), m_byHandle.end(), [&](size_t a, size_t b) {
            return m_records[a].handle != m_records[b].handle ? m_records[a].handle < m_records[b].handle : a < b;
        });
        m_blocks.reserve(
            size_t(std::count_if(m_records.begin(), m_records.end(), [](const Record& r) { return r.block; })));
        for (size_t k = 0; k < m_records.size(); ++k)
            if (m_records[k].block) m_blocks.emplace_back(m_records[k].block, k);
        std::sort(m_blocks.begin(), m_blocks.end());
    }

    // The reader takes a record's first 67 (or 66) as a number, wherever it stands.
    static bool isOne(const Pair* p) {
        try {
            return p && arxdxf::integer(*p) == 1;
        } catch (const arxdxf::BadFile&) {
            return false;
        }
    }
    static bool paperFlag(const Span& s) { return isOne(s.find(67)); }
    static bool saysAttributesFollow(const Span& s) { return isOne(s.find(66)); }

    const Record* at(Adesk::UInt64 h) const {
        auto it = std::lower_bound(m_byHandle.begin(), m_byHandle.end(), h,
                                   [&](size_t k, Adesk::UInt64 v) { return m_records[k].handle < v; });
        return it != m_byHandle.end() && m_records[*it].handle == h ? &m_records[*it] : nullptr;
    }
    std::vector<Adesk::UInt64> attributesOf(size_t record) const {
        std::vector<Adesk::UInt64> out;
        auto it = std::lower_bound(m_attributes.begin(), m_attributes.end(), record,
                                   [](const auto& a, size_t v) { return a.first < v; });
        for (; it != m_attributes.end() && it->first == record; ++it) out.push_back(it->second);
        return out;
    }
    std::vector<Adesk::UInt64> entitiesOf(Adesk::UInt64 block) const {
        std::vector<Adesk::UInt64> out;
        auto first = std::lower_bound(m_blocks.begin(), m_blocks.end(), block,
                                      [](const auto& b, Adesk::UInt64 v) { return b.first < v; });
        for (auto it = first; it != m_blocks.end() && it->first == block; ++it)
            out.push_back(m_records[it->second].handle);
        return out;
    }

    // The object is in the file at its handle, of its kind, owned as it is in the drawing.
    const Record* same(const AcDbObject* o, bool owner) {
        const Adesk::UInt64 h = o->objectId().handle();
        const Record* r = at(h);
        if (!r) {
            found.push_back("缺少 " + named(o) + " " + hex(h));
            return nullptr;
        }
        if (r->type() != typeOf(o)) {
            found.push_back(named(o) + " " + hex(h) + " 读回为 " + std::string(r->type()));
            return nullptr;
        }
        if (owner && r->owner != o->ownerId().handle())
            found.push_back(named(o) + " " + hex(h) + " 读回时属于 " + hex(r->owner) + ", 应属于 " +
                            hex(o->ownerId().handle()));
        return r;
    }

    void tables() {
        const AcDbObjectId ids[] = {m_db->blockTableId(), m_db->layerTableId(),  m_db->textStyleTableId(),
                                    m_db->dimStyleTableId(), m_db->linetypeTableId(), m_db->viewTableId(),
                                    m_db->regAppTableId(), m_db->viewportTableId(), m_db->ucsTableId()};
        for (const AcDbObjectId& tid : ids) {
            auto* t = AcDbSymbolTable::cast(ours(tid));
            if (!t) continue;
            const bool blocks = tid == m_db->blockTableId();
            for (const auto& id : t->recordIds()) {
                auto* r = AcDbSymbolTableRecord::cast(ours(id));
                if (!live(r) || m_notes.leftOut.count(id.handle())) continue;
                const Record* back = same(r, false);
                const Pair* name = back ? back->span.find(2) : nullptr;
                const std::string was = name ? std::string(name->value) : std::string();
                // Model and paper space read by their names in any case.
                if (back && (blocks ? arxUpper(was) != arxUpper(r->name()) : was != r->name()))
                    found.push_back(named(r) + " " + hex(id.handle()) + " 读回时名为 " + was + ", 应为 " + r->name());
            }
        }
    }

    std::vector<Adesk::UInt64> shown(const AcDbObjectIdArray& ids) const {
        std::vector<Adesk::UInt64> out;
        for (const auto& id : ids) {
            const AcDbObject* o = m_db->peek(id.handle());
            // Regions made in the host stay out of files.
            if (live(o) && !AcDbRegion::cast(o)) out.push_back(id.handle());
        }
        return out;
    }

    void blocks() {
        auto* bt = AcDbBlockTable::cast(ours(m_db->blockTableId()));
        if (!bt) return;
        for (const auto& bid : bt->recordIds()) {
            auto* b = AcDbBlockTableRecord::cast(ours(bid));
            if (!live(b) || m_notes.leftOut.count(bid.handle()) || !at(bid.handle())) continue;
            // A dimension's block the host wrote anew from its dimension holds new pieces.
            if (m_notes.rewritten.count(bid.handle())) continue;
            if (shown(b->entityIds()) != entitiesOf(bid.handle()))
                found.push_back("块 " + std::string(b->name()) + " 读回时实体不同");
            for (const auto& id : b->entityIds()) {
                auto* e = AcDbEntity::cast(ours(id));
                if (!live(e) || AcDbRegion::cast(e)) continue;
                const Record* back = same(e, true);
                auto* ref = AcDbBlockReference::cast(e);
                if (ref && back && shown(ref->attributeIds()) != attributesOf(size_t(back - m_records.data())))
                    found.push_back("块参照 " + hex(id.handle()) + " 读回时属性不同");
            }
        }
    }

    void layouts() {
        auto* manager = acdbHostApplicationServices()->layoutManager();
        for (const auto& id : manager->layoutIds(m_db)) {
            auto* l = AcDbLayout::cast(ours(id));
            if (!l) continue;
            const Record* back = at(id.handle());
            bool there = back && back->type() == "LAYOUT";
            if (there) {
                // Its name and its block in its own subclass.
                const Span s = back->span.after("AcDbLayout");
                const Pair* name = s.find(1);
                const Pair* block = s.find(330);
                there = name && block && std::string(name->value) == l->layoutName() &&
                        arxdxf::handleValue(block->value) == l->getBlockTableRecordId().handle();
            }
            if (!there)
                found.push_back("布局 " + std::string(l->layoutName()) + " (块 " +
                                hex(l->getBlockTableRecordId().handle()) + ") 读回时不在");
        }
    }

    // The objects the writer writes: those read from the file as they were (of the kinds it
    // writes) and those below the root dictionary and the extension dictionaries.
    static bool writable(const AcDbObject* o) {
        return AcDbDictionary::cast(o) || AcDbXrecord::cast(o) || AcDbGroup::cast(o) || arxDxfPageSetupType(o) ||
               AcDbKeptObject::cast(o);
    }
    bool gone(const AcDbObject* o) const {
        for (int depth = 0; o && depth < 256; ++depth) {
            if (o->isErased()) return true;
            o = o->ownerId().isNull() || o->ownerId().database() != m_db ? nullptr : m_db->peek(o->ownerId().handle());
        }
        return false;
    }

    void objects() {
        std::set<Adesk::UInt64> seen;
        std::vector<AcDbObjectId> todo{m_db->namedObjectsDictionaryId()};
        AcDbObjectIdArray all;
        m_db->getObjectIds(all);
        for (const auto& id : all) {
            const AcDbObject* o = ours(id);
            if (!o) continue;
            if (o->kept() && !o->kept()->record.empty() && o->kept()->self == id && writable(o)) todo.push_back(id);
            if (!o->extensionDictionary().isNull()) todo.push_back(o->extensionDictionary());
        }
        for (size_t i = 0; i < todo.size(); ++i) {
            const AcDbObject* o = ours(todo[i]);
            if (!o || !writable(o) || gone(o) || !seen.insert(todo[i].handle()).second) continue;
            same(o, false);
            if (auto* d = AcDbDictionary::cast(o))
                for (const auto& e : d->entries()) todo.push_back(e.second);
        }
    }

    // Every handle the file gives names what it holds, but for those that named nothing in the
    // file the drawing was read from.
    void references() {
        std::set<std::string> before;
        auto collect = [&](const ArxDxfRecord& r) {
            for (size_t i = 1; i < r.size(); ++i) {
                if (!isHandleCode(r.code(i)) || r.referenceAt(i)) continue;
                std::string_view v = toolbase::Trim(r.text(i));
                if (!v.empty() && v != "0") before.insert(arxUpper(std::string(v)));
            }
        };
        AcDbObjectIdArray all;
        m_db->getObjectIds(all);
        for (const auto& id : all)
            if (const AcDbObject* o = ours(id); o && o->kept()) {
                collect(o->kept()->record);
                for (const auto& f : o->kept()->following) collect(f);
            }
        for (const Record& r : m_records)
            for (const Pair* p = r.span.b + 1; p < r.span.e; ++p) {
                if (!isHandleCode(p->code)) continue;
                std::string_view v = toolbase::Trim(p->value);
                if (v.empty() || v == "0") continue;
                const Adesk::UInt64 h = arxdxf::handleValue(v);
                if ((h && at(h)) || before.count(arxUpper(std::string(v)))) continue;
                found.push_back(std::string(r.type()) + " " + hex(r.handle) + " 的组 " + std::to_string(p->code) +
                                " 指向不存在的对象 " + std::string(v));
            }
    }

    // A module's entity is read back by its class, as the next open will read it: one whose
    // class refuses what it wrote would come back as a proxy of itself.
    void modules() {
        for (const Record& r : m_records) {
            if (!r.block) continue;
            AcRxClass* cls = AcRxClass::findByDxfName(std::string(r.type()));
            if (!cls || !*cls->appName()) continue;
            const AcDbObject* o = m_db->peek(r.handle);
            if (!o || AcDbProxyEntity::cast(o)) continue;
            std::string why;
            auto resolve = [this](const std::string& h) {
                const Adesk::UInt64 v = arxdxf::handleValue(h);
                return v && m_db->peek(v) ? AcDbObjectId(m_db, v) : AcDbObjectId();
            };
            if (!arxDxfModuleEntity(cls, arxDxfModuleGroups(r.span), resolve, m_codePage, why))
                found.push_back(std::string(r.type()) + " " + hex(r.handle) + " 读回为 " + std::string(r.type()) +
                                " (代理实体)" + (why.empty() ? "" : ": " + why));
        }
    }
};

}  // namespace

namespace {

// The record of a pair, for the user: its type and its handle.
std::string recordOf(const Span& s) {
    const Pair* h = s.ownHandle();
    return s.type() + (h ? " " + arxdxf::handleText(*h) : std::string());
}

// The groups read back, a record at a time (from its 0 group to the next): a large drawing's
// pairs held all at once beside the notes of every group and the drawing made the save's peak
// higher than the open's.
class Records {
public:
    virtual ~Records() = default;
    void take(const Pair& p) {
        if (p.code == 0 && !m_record.empty()) flush();
        m_record.push_back(p);
    }
    void finish() {
        if (!m_record.empty()) flush();
    }

protected:
    virtual void record(const Span& s) = 0;
    std::vector<Pair> m_record;

private:
    void flush() {
        record(Span{m_record.data(), m_record.data() + m_record.size()});
        m_record.clear();
    }
};

// Every group as the writer meant it: the same code, the same text, compared as it is read.
class Compare : public Records {
public:
    Compare(const ArxDxfWriteNotes& notes, std::vector<std::string>& found) : m_notes(notes), m_found(found) {}
    void take(const Pair& p) {
        Records::take(p);
        const size_t i = m_next++;
        if (!m_done && i < m_notes.digests.size() &&
            !(p.code == m_notes.codes[i] && arxdxf::digest(p.code, p.value) == m_notes.digests[i])) {
            // After a code that differs the groups are out of step: what follows says nothing more.
            m_done = p.code != m_notes.codes[i] || ++m_differences == 10;
            m_pending.push_back({m_record.size() - 1, p.code != m_notes.codes[i] ? m_notes.codes[i] : -1});
            m_stepped |= p.code != m_notes.codes[i];
        }
    }
    // Once every group is read, how many there were.
    void end(size_t read) {
        finish();
        if (m_notes.digests.empty()) return;
        if (m_differences == 0 && !m_stepped && read != m_notes.digests.size())
            m_found.push_back(read < m_notes.digests.size()
                                  ? "读回的文件少了写出的 " + std::to_string(m_notes.digests.size() - read) + " 组"
                                  : "读回的文件多了 " + std::to_string(read - m_notes.digests.size()) + " 组");
    }

private:
    struct Pending {
        size_t at;    // in its record
        int written;  // the code the writer wrote where the file's differs, else -1
    };
    const ArxDxfWriteNotes& m_notes;
    std::vector<std::string>& m_found;
    size_t m_next = 0;
    int m_differences = 0;
    bool m_done = false, m_stepped = false;
    std::vector<Pending> m_pending;

    void record(const Span& s) override {
        if (m_notes.digests.empty()) return;
        for (const Pending& d : m_pending) {
            const Pair& p = s.b[d.at];
            const std::string where = "第 " + std::to_string(p.line) + " 行 " + recordOf(s);
            if (d.written >= 0)
                m_found.push_back(where + " 的组码读回为 " + std::to_string(p.code) + ", 写出的是 " +
                                  std::to_string(d.written));
            else
                m_found.push_back(where + " 的组 " + std::to_string(p.code) + " 读回为“" +
                                  std::string(p.value.substr(0, 80)) + "”, 与写出的不同");
        }
        m_pending.clear();
    }
};

// Of each record the groups the checks of the records read, in the file's order: its 0 group
// and the group after it (a section's name), its handle (5, 105), the groups of its owner (330
// in the 102 braces), its first subclass marker (where its head ends), its names (2), its
// flags (66, 67) and every reference; a layout's records and a module's entities whole. Only
// these are kept, so the check holds a part of the file's pairs.
// Their values copied into |values| where it is given (reserved at their size, counted in a
// first pass), the text they were read from let go of behind them (|release|).
class Keep : public Records {
public:
    Keep(std::vector<Pair>* into, std::string* values, const std::string* release)
        : m_into(into), m_values(values), m_release(release) {}
    size_t count = 0, bytes = 0;

    void take(const Pair& p) {
        Records::take(p);
        // The text before the record now begun is read and copied: its whole pages go back to
        // the system, 4 MiB at a time.
        if (!m_release || p.code != 0) return;
        const char* upTo = p.value.data();
        if (upTo - m_released < (4 << 20)) return;
        static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
        const uintptr_t b = (uintptr_t(m_released) + page - 1) & ~(page - 1), e = uintptr_t(upTo) & ~(page - 1);
        if (e > b) ::madvise(reinterpret_cast<void*>(b), e - b, MADV_DONTNEED);
        m_released = upTo;
    }

private:
    std::vector<Pair>* m_into;
    std::string* m_values;
    const std::string* m_release;
    const char* m_released = m_release ? m_release->data() : nullptr;

    static bool whole(std::string_view type) {
        if (type == "LAYOUT") return true;
        const AcRxClass* cls = AcRxClass::findByDxfName(std::string(type));
        return cls && *cls->appName();
    }
    void record(const Span& s) override {
        const bool all = whole(s.kind());
        bool subclass = false;
        for (const Pair* p = s.b; p < s.e; ++p) {
            const int c = p->code;
            const bool keep = all || p - s.b < 2 || c == 2 || c == 5 || c == 105 || c == 66 || c == 67 || c == 102 ||
                              isHandleCode(c) || (c == 100 && !subclass);
            subclass |= c == 100;
            if (!keep) continue;
            ++count;
            bytes += p->value.size();
            if (!m_into) continue;
            Pair kept = *p;
            if (m_values) {
                const size_t at = m_values->size();
                m_values->append(p->value);
                kept.value = std::string_view(*m_values).substr(at, p->value.size());
            }
            m_into->push_back(kept);
        }
    }
};

// |own|: the text, the check's own, let go of once read (null where it is the caller's).
std::vector<std::string> checkWritten(AcDbDatabase* db, const std::string& text, const ArxDxfWriteNotes& notes,
                                      const std::function<void()>& compared, std::string* own) {
    const bool release = own != nullptr;
    arxdxf::Groups groups;
    std::vector<std::string> found = notes.unwritable;
    std::vector<std::string> differences;
    std::string values;  // of the kept pairs, where the text is let go of
    try {
        const std::string& read = arxdxf::prepareGroups(text, groups);
        // First every group against the notes, the pairs counted that are kept; once the notes
        // are freed, the kept pairs themselves.
        Compare compare(notes, differences);
        Keep counted(nullptr, nullptr, nullptr);
        const size_t n = arxdxf::eachPair(read, [&](const Pair& p) {
            compare.take(p);
            counted.take(p);
        });
        compare.end(n);
        counted.finish();
        if (compared) compared();
        groups.pairs.reserve(counted.count);
        if (release) values.reserve(counted.bytes);
        Keep kept(&groups.pairs, release ? &values : nullptr, release ? &read : nullptr);
        arxdxf::eachPair(read, [&](const Pair& p) { kept.take(p); });
        kept.finish();
    } catch (const arxdxf::BadFile& b) {
        return {std::string("读不回来: ") + b.what()};
    }
    if (release) {
        std::string().swap(groups.text);
        std::string().swap(*own);
    }
    found.insert(found.end(), groups.lost.begin(), groups.lost.end());
    found.insert(found.end(), differences.begin(), differences.end());
    Check c(db, groups.pairs, notes, groups.codePage.empty() ? db->dwgCodePage() : groups.codePage);
    c.run();
    found.insert(found.end(), c.found.begin(), c.found.end());
    return found;
}

}  // namespace

std::vector<std::string> arxDxfCheckWritten(AcDbDatabase* db, const std::string& text, const ArxDxfWriteNotes& notes) {
    return checkWritten(db, text, notes, {}, nullptr);
}

std::vector<std::string> arxDxfCheckWritten(AcDbDatabase* db, std::string&& text, ArxDxfWriteNotes&& notes) {
    std::string own = std::move(text);
    return checkWritten(
        db, own, notes,
        [&notes] {
            std::vector<int16_t>().swap(notes.codes);
            std::vector<uint64_t>().swap(notes.digests);
        },
        &own);
}
