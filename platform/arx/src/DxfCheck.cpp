// What a save must find again in the file it wrote before that file takes the drawing's place:
// the file read back with the host's own reader holds every object the drawing holds, at its
// handle and of its kind, in the same block or table; the blocks with their entities and the
// layouts with their blocks; and every reference it gives names an object it holds (but for
// those that named nothing already in the file the drawing was read from).
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcDbPlot.h"
#include "arx/AcDbProxy.h"
#include "toolbase/Trim.h"
#include "DxfPageSetups.h"

namespace {

std::string hex(Adesk::UInt64 h) { return AcDbHandle(h).text(); }

// An object's kind as the check compares it: the host's class, and the file's type name of
// what the host keeps as read.
std::string kindOf(const AcDbObject* o) {
    std::string c = o->isA()->name();
    if (auto* k = AcDbKeptEntity::cast(o)) return c + " " + k->dxfTypeName();
    if (auto* k = AcDbKeptObject::cast(o)) return c + " " + k->dxfTypeName();
    return c;
}

// The kind as the user knows it: the record's type, the host's class where one type reads as
// another class (a module's entity that came back as a proxy).
std::string named(const AcDbObject* o) {
    if (auto* e = AcDbEntity::cast(o)) {
        if (AcDbKeptEntity::cast(o)) return std::string(e->dxfTypeName()) + (AcDbProxyEntity::cast(o) ? " (代理实体)" : "");
        return e->dxfTypeName();
    }
    if (auto* k = AcDbKeptObject::cast(o)) return k->dxfTypeName();
    if (const char* type = arxDxfPageSetupType(o)) return type;
    return o->isA()->name();
}

bool isHandleCode(int c) { return (c >= 320 && c <= 369) || (c >= 390 && c <= 399) || c == 480 || c == 481 || c == 1005; }

// The handle groups of a record that name nothing it was read with: their values.
void dangling(const ArxDxfRecord& r, const std::function<void(int code, std::string_view value)>& out) {
    size_t head = 1;
    while (head < r.size() && r.code(head) != 100) ++head;
    for (size_t i = 1; i < r.size(); ++i) {
        const int c = r.code(i);
        if (!isHandleCode(c) || r.referenceAt(i)) continue;
        std::string_view v = toolbase::Trim(r.text(i));
        if (v.empty() || v == "0") continue;
        out(c, v);
    }
}

class Check {
public:
    Check(AcDbDatabase* db, AcDbDatabase* back, const ArxDxfWriteNotes& notes) : m_db(db), m_back(back), m_notes(notes) {}
    std::vector<std::string> found;

    void run() {
        tables();
        blocks();
        layouts();
        objects();
        references();
    }

private:
    AcDbDatabase* m_db;
    AcDbDatabase* m_back;
    const ArxDxfWriteNotes& m_notes;

    static bool live(const AcDbObject* o) { return o && !o->isErased(); }
    const AcDbObject* ours(const AcDbObjectId& id) const { return id.isNull() ? nullptr : m_db->peek(id.handle()); }
    const AcDbObject* theirs(Adesk::UInt64 h) const { return m_back->peek(h); }

    // The object is in the file at its handle, of its kind, owned as it is in the drawing.
    const AcDbObject* same(const AcDbObject* o, bool owner) {
        const Adesk::UInt64 h = o->objectId().handle();
        const AcDbObject* t = theirs(h);
        const std::string kind = named(o);
        if (!live(t)) {
            found.push_back("缺少 " + kind + " " + hex(h));
            return nullptr;
        }
        if (kindOf(t) != kindOf(o)) {
            found.push_back(kind + " " + hex(h) + " 读回为 " + named(t));
            return nullptr;
        }
        if (owner && t->ownerId().handle() != o->ownerId().handle())
            found.push_back(kind + " " + hex(h) + " 读回时属于 " + hex(t->ownerId().handle()) + ", 应属于 " +
                            hex(o->ownerId().handle()));
        return t;
    }

    void tables() {
        const AcDbObjectId ids[] = {m_db->blockTableId(), m_db->layerTableId(),  m_db->textStyleTableId(),
                                    m_db->dimStyleTableId(), m_db->linetypeTableId(), m_db->viewTableId(),
                                    m_db->regAppTableId(), m_db->viewportTableId(), m_db->ucsTableId()};
        for (const AcDbObjectId& tid : ids) {
            auto* t = AcDbSymbolTable::cast(ours(tid));
            if (!t) continue;
            for (const auto& id : t->recordIds()) {
                auto* r = AcDbSymbolTableRecord::cast(ours(id));
                if (!live(r) || m_notes.leftOut.count(id.handle())) continue;
                auto* back = AcDbSymbolTableRecord::cast(same(r, false));
                if (back && std::string(back->name()) != r->name())
                    found.push_back(named(r) + " " + hex(id.handle()) + " 读回时名为 " + back->name() + ", 应为 " + r->name());
            }
        }
    }

    std::vector<Adesk::UInt64> shown(AcDbDatabase* db, const AcDbObjectIdArray& ids) const {
        std::vector<Adesk::UInt64> out;
        for (const auto& id : ids) {
            const AcDbObject* o = db->peek(id.handle());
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
            if (!live(b) || m_notes.leftOut.count(bid.handle())) continue;
            auto* back = AcDbBlockTableRecord::cast(theirs(bid.handle()));
            if (!back) continue;  // said by tables()
            // A dimension's block the host wrote anew from its dimension holds new pieces.
            if (!m_notes.rewritten.count(bid.handle()) && shown(m_db, b->entityIds()) != shown(m_back, back->entityIds()))
                found.push_back("块 " + std::string(b->name()) + " 读回时实体不同");
            for (const auto& id : b->entityIds()) {
                auto* e = AcDbEntity::cast(ours(id));
                if (!live(e) || AcDbRegion::cast(e) || m_notes.rewritten.count(bid.handle())) continue;
                auto* ref = AcDbBlockReference::cast(e);
                auto* backRef = AcDbBlockReference::cast(same(e, true));
                if (!ref || !backRef) continue;
                if (shown(m_db, ref->attributeIds()) != shown(m_back, backRef->attributeIds()))
                    found.push_back("块参照 " + hex(id.handle()) + " 读回时属性不同");
            }
        }
    }

    void layouts() {
        auto* manager = acdbHostApplicationServices()->layoutManager();
        std::vector<std::pair<std::string, Adesk::UInt64>> back;
        for (const auto& id : manager->layoutIds(m_back))
            if (auto* l = AcDbLayout::cast(m_back->peek(id.handle())))
                back.emplace_back(l->layoutName(), l->getBlockTableRecordId().handle());
        for (const auto& id : manager->layoutIds(m_db)) {
            auto* l = AcDbLayout::cast(ours(id));
            if (!l) continue;
            std::pair<std::string, Adesk::UInt64> want(l->layoutName(), l->getBlockTableRecordId().handle());
            if (std::find(back.begin(), back.end(), want) == back.end())
                found.push_back("布局 " + want.first + " (块 " + hex(want.second) + ") 读回时不在");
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
            if (o->kept() && !o->kept()->record.empty() && o->kept()->self == id) todo.push_back(id);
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
        auto collect = [&](const ArxDxfRecord& r) { dangling(r, [&](int, std::string_view v) { before.insert(arxUpper(std::string(v))); }); };
        AcDbObjectIdArray all;
        m_db->getObjectIds(all);
        for (const auto& id : all)
            if (const AcDbObject* o = ours(id); o && o->kept()) {
                collect(o->kept()->record);
                for (const auto& f : o->kept()->following) collect(f);
            }
        AcDbObjectIdArray written;
        m_back->getObjectIds(written);
        auto check = [&](const AcDbObject* o, const ArxDxfRecord& r) {
            dangling(r, [&](int code, std::string_view v) {
                if (!before.count(arxUpper(std::string(v))))
                    found.push_back(std::string(r.type()) + " " + hex(o->objectId().handle()) + " 的组 " + std::to_string(code) +
                                    " 指向不存在的对象 " + std::string(v));
            });
        };
        for (const auto& id : written)
            if (const AcDbObject* o = m_back->peek(id.handle()); o && o->kept()) {
                check(o, o->kept()->record);
                for (const auto& f : o->kept()->following) check(o, f);
            }
    }
};

}  // namespace

std::vector<std::string> arxDxfCheckWritten(AcDbDatabase* db, const std::string& text, const ArxDxfWriteNotes& notes) {
    AcDbDatabase back;
    ArxDxfReport report;
    if (arxDxfRead(&back, text, &report) != Acad::eOk) return {"读不回来: " + report.error};
    std::vector<std::string> found = report.lost;
    found.insert(found.end(), report.repaired.begin(), report.repaired.end());
    Check c(db, &back, notes);
    c.run();
    found.insert(found.end(), c.found.begin(), c.found.end());
    return found;
}
