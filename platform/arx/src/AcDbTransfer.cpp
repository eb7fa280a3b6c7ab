// Moving content between drawings: reading a drawing file into a database, writing entities or a
// block out to a new database, inserting a database as a block, and copying entities within one.
// Between databases the content goes through the drawing-file text, which already knows every
// class and every reference an entity holds (layers, styles, nested blocks, custom data); the
// reader's handle map then tells what each source object became.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "arx/AcDb.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"

// A key is held at most once: a pair whose key is already present overwrites the stored one.
// Assigning A to B and then A to C leaves the single pair A to C.
void AcDbIdMapping::assign(const AcDbIdPair& pair) {
    for (auto& p : m_pairs)
        if (p.key == pair.key) {
            p = pair;
            return;
        }
    m_pairs.push_back(pair);
}

// The caller sets pair.key before the call. The whole stored pair is copied out only on a match;
// on false the argument is unchanged, so its value is no mapping.
bool AcDbIdMapping::compute(AcDbIdPair& pair) const {
    for (const auto& p : m_pairs)
        if (p.key == pair.key) {
            pair = p;
            return true;
        }
    return false;
}

namespace {

// Gives back a separate array, not the block's own list, so callers can erase or move entities
// while walking the result. An id that is not a block table record gives an empty array.
AcDbObjectIdArray liveEntities(AcDbDatabase* db, const AcDbObjectId& block) {
    AcDbObjectIdArray out;
    if (auto* r = AcDbBlockTableRecord::cast(db->peek(block.handle())))
        for (const auto& id : r->entityIds())
            if (!id.isErased()) out.push_back(id);
    return out;
}

// An entity that cannot be opened for write is passed over without a report and stays where it is.
void eraseEntities(const AcDbObjectIdArray& ids) {
    for (const auto& id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
        e->erase();
        e->close();
    }
}

AcDbObjectIdArray blockRecords(AcDbDatabase* db) {
    auto* bt = AcDbBlockTable::cast(db->peek(db->blockTableId().handle()));
    AcDbObjectIdArray out;
    if (bt)
        for (const auto& id : bt->recordIds())
            if (!id.isErased()) out.push_back(id);
    return out;
}

std::string blockName(AcDbDatabase* db, const AcDbObjectId& id) {
    auto* r = AcDbBlockTableRecord::cast(db->peek(id.handle()));
    return r ? r->name() : "";
}

// False covers both a record that could not be opened and a name that setName refused.
// mergeModelSpace notes a block as set aside only on true, so later it restores just the names it
// really changed.
bool renameBlock(const AcDbObjectId& id, const std::string& name) {
    AcDbBlockTableRecord* r = nullptr;
    if (acdbOpenObject(r, id, AcDb::kForWrite) != Acad::eOk) return false;
    bool ok = r->setName(name.c_str()) == Acad::eOk;
    r->close();
    return ok;
}

// A block name of the form prefix + number that the drawing does not use.
std::string freeBlockName(AcDbDatabase* db, const std::string& prefix) {
    auto* bt = AcDbBlockTable::cast(db->peek(db->blockTableId().handle()));
    // Counts up until a lookup fails: with *U1 and *U2 in the table, the prefix *U gives *U3.
    // Without a block table the first candidate is returned.
    for (int n = 1;; ++n) {
        std::string name = prefix + std::to_string(n);
        AcDbObjectId id;
        if (!bt || bt->getAt(name.c_str(), id, true) != Acad::eOk) return name;
    }
}

// Every block reference of the drawing, live ones in live blocks.
std::vector<AcDbBlockReference*> blockReferences(AcDbDatabase* db) {
    // The pointers come from peek, not from an open, so a caller that wants to change a reference
    // must open it by its objectId first, as mergeModelSpace does.
    std::vector<AcDbBlockReference*> out;
    for (const auto& b : blockRecords(db))
        for (const auto& e : liveEntities(db, b))
            if (auto* ref = AcDbBlockReference::cast(db->peek(e.handle()))) out.push_back(ref);
    return out;
}

// Erases the block definitions nothing refers to (layouts stay), until none is left over.
void purgeUnusedBlocks(AcDbDatabase* db) {
    // Erasing one definition can free another. If unreferenced A holds the only reference to B, B
    // still counts as used in the first pass; with A gone the second pass erases B, and the third
    // erases nothing and ends the loop.
    for (bool again = true; again;) {
        again = false;
        std::set<AcDbObjectId> used;
        for (auto* ref : blockReferences(db)) used.insert(ref->blockTableRecord());
        for (const auto& b : blockRecords(db)) {
            auto* r = AcDbBlockTableRecord::cast(db->peek(b.handle()));
            if (!r || r->isLayout() || used.count(b)) continue;
            eraseEntities(liveEntities(db, b));
            AcDbBlockTableRecord* w = nullptr;
            if (acdbOpenObject(w, b, AcDb::kForWrite) != Acad::eOk) continue;
            w->erase();
            w->close();
            again = true;
        }
    }
}

// Reads |source| through its drawing-file text into |target|; the handle map of the read.
Acad::ErrorStatus copyThroughText(AcDbDatabase* source, AcDbDatabase* target, ArxDxfReport& report) {
    std::string text;
    Acad::ErrorStatus es = arxDxfWrite(source, text);
    // A source that cannot be written leaves the target untouched.
    if (es != Acad::eOk) return es;
    return arxDxfRead(target, text, &report);
}

// Ids of the source mean nothing in the target, so the source handle's text is looked up in the
// map that the read filled.
AcDbObjectId mapped(const ArxDxfReport& report, const AcDbObjectId& id) {
    return report.handles.find(AcDbHandle(id.handle()).text());
}

// A new database that is a copy of |source|, with no undo history.
std::unique_ptr<AcDbDatabase> copyOf(AcDbDatabase* source, ArxDxfReport& report, Acad::ErrorStatus& es) {
    auto db = std::make_unique<AcDbDatabase>(true);
    es = copyThroughText(source, db.get(), report);
    // Null is returned exactly when |es| is not eOk, so callers test the pointer and pass |es| on.
    if (es != Acad::eOk) return nullptr;
    db->setInsbase(source->insbase());
    return db;
}

// Hands ownership to the caller and leaves |db| empty, so it must be the last step. With the undo
// history cleared, the trimming done on the copy cannot be undone in the new drawing.
void finish(std::unique_ptr<AcDbDatabase>& db, AcDbDatabase*& out) {
    db->clearUndoHistory();
    db->markSaved();
    out = db.release();
}

}  // namespace

// The error text is cleared first, so it never describes an earlier read. A missing name or file
// is told by the status alone; a failed read also stores the reader's message, or one naming the
// file if the reader gave none.
Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName, int, bool, const ACHAR*) {
    m_fileError.clear();
    if (!fileName || !*fileName) return Acad::eInvalidInput;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return Acad::eFileNotFound;
    ArxDxfReport report;
    Acad::ErrorStatus es = arxDxfIn(this, fileName, &report);
    if (es != Acad::eOk) m_fileError = report.error.empty() ? std::string("不能读取 ") + fileName : report.error;
    return es;
}

// Moves entities without copying them, so ids stay valid. The block's entity list and the entity's
// owner id change together: an entity must stand in the list of the block it names as owner, and
// in no other. Ids of another database, or that cannot be opened, are skipped.
Acad::ErrorStatus AcDbDatabase::moveEntities(const AcDbObjectIdArray& ids, const AcDbObjectId& to) {
    AcDbBlockTableRecord* target = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(target, to, AcDb::kForWrite); es != Acad::eOk) return es;
    for (const auto& id : ids) {
        AcDbEntity* e = nullptr;
        if (id.database() != this || acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
        AcDbObjectId from = e->ownerId();
        AcDbBlockTableRecord* source = nullptr;
        // An entity already in the target is left alone. The target is open for write here, so it
        // must not be opened a second time as the source.
        if (from != to && acdbOpenObject(source, from, AcDb::kForWrite) == Acad::eOk) {
            auto& list = source->m_entities;
            list.erase(std::remove(list.begin(), list.end(), id), list.end());
            source->close();
            target->m_entities.push_back(id);
            e->setOwnerId(to);
        }
        e->close();
    }
    target->close();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& out) {
    out = nullptr;
    ArxDxfReport report;
    Acad::ErrorStatus es;
    auto db = copyOf(this, report, es);
    if (!db) return es;
    finish(db, out);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& out, const AcDbObjectIdArray& ids, const AcGePoint3d& base) {
    out = nullptr;
    // All ids are checked before anything is copied, so a bad one costs nothing and leaves |out|
    // null. Entities must be live and lie in model space or on a sheet; one nested in an ordinary
    // block is refused.
    for (const auto& id : ids) {
        auto* e = id.database() == this ? AcDbEntity::cast(peek(id.handle())) : nullptr;
        auto* space = e ? AcDbBlockTableRecord::cast(peek(e->ownerId().handle())) : nullptr;
        if (!e || e->isErased() || !space || !space->isLayout()) return Acad::eWrongDatabase;
    }
    ArxDxfReport report;
    Acad::ErrorStatus es;
    auto db = copyOf(this, report, es);
    if (!db) return es;
    std::set<AcDbObjectId> keep;
    AcDbObjectIdArray onSheets;
    for (const auto& id : ids) {
        keep.insert(mapped(report, id));
        // Entities chosen from a sheet are noted apart, because in the new drawing they must end
        // up in model space. peek cannot give null here after the check above.
        if (peek(id.handle())->ownerId() != m_modelSpace) onSheets.push_back(mapped(report, id));
    }
    AcDbObjectIdArray drop;
    // The order matters from here on: unchosen model entities are dropped before the sheet
    // entities move in, and the sheets are emptied only after that move, or the chosen entities
    // would be erased with them.
    for (const auto& id : liveEntities(db.get(), db->modelSpaceId()))
        if (!keep.count(id)) drop.push_back(id);
    eraseEntities(drop);
    db->moveEntities(onSheets, db->modelSpaceId());
    for (const auto& b : blockRecords(db.get()))
        if (auto* r = AcDbBlockTableRecord::cast(db->peek(b.handle())); r && r->isLayout() && b != db->modelSpaceId())
            eraseEntities(liveEntities(db.get(), b));
    // Only now are the unwanted references gone, so definitions that they alone used can be
    // recognised as unused.
    purgeUnusedBlocks(db.get());
    db->setInsbase(base);
    finish(db, out);
    return Acad::eOk;
}

// Makes the block's contents the model space of a new drawing. Model space itself goes through the
// entity version, with this drawing's insertion base.
Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& out, const AcDbObjectId& blockId) {
    out = nullptr;
    auto* block = blockId.database() == this ? AcDbBlockTableRecord::cast(peek(blockId.handle())) : nullptr;
    if (!block || block->isErased()) return Acad::eWrongDatabase;
    if (blockId == m_modelSpace) return wblock(out, liveEntities(this, m_modelSpace), m_insbase);
    ArxDxfReport report;
    Acad::ErrorStatus es;
    auto db = copyOf(this, report, es);
    if (!db) return es;
    AcDbObjectId copied = mapped(report, blockId);
    if (copied.isNull()) return Acad::eWrongDatabase;
    eraseEntities(liveEntities(db.get(), db->modelSpaceId()));
    eraseEntities(liveEntities(db.get(), db->paperSpaceId()));
    // Moving the contents out leaves the copied definition empty; the purge then removes it unless
    // a reference or its being a layout keeps it.
    db->moveEntities(liveEntities(db.get(), copied), db->modelSpaceId());
    purgeUnusedBlocks(db.get());
    // The block's origin becomes the insertion base, and insert() turns the base back into an
    // origin, so a block written out and inserted again keeps its reference point.
    db->setInsbase(block->origin());
    finish(db, out);
    return Acad::eOk;
}

namespace {

// Adds the model space of |source| to the model space of |db|; |added| receives the new
// entities. Blocks that both drawings define keep |db|'s definition (references of the new
// content are pointed at it); anonymous blocks of the source become new anonymous blocks. The
// current settings and header of |db| are kept.
struct SettingsKeeper {
    AcDbDatabase* db;
    AcDbObjectId clayer, textstyle, dimstyle, celtype;
    AcCmColor cecolor;
    double textsize, ltscale;
    std::map<std::string, std::string> header;
    AcGePoint3d insbase;
    ArxDimVars dimVars;
    std::string fileName;
    explicit SettingsKeeper(AcDbDatabase* d)
        : db(d), clayer(d->clayer()), textstyle(d->textstyle()), dimstyle(d->dimstyle()), celtype(d->celtype()),
          cecolor(d->cecolor()), textsize(d->textsize()), ltscale(d->ltscale()), header(d->headerValues()),
          insbase(d->insbase()), dimVars(d->dimVars()), fileName(d->fileName()) {}
    // Restoring in the destructor covers a failed read as well as a good one. The database must
    // outlive the keeper.
    ~SettingsKeeper() {
        db->setClayer(clayer);
        db->setTextstyle(textstyle);
        db->setDimstyle(dimstyle);
        db->dimVars() = dimVars;
        db->setCeltype(celtype);
        db->setCecolor(cecolor);
        db->setTextsize(textsize);
        db->setLtscale(ltscale);
        db->headerValues() = header;
        db->setInsbase(insbase);
        db->setFileName(fileName);
    }
};

Acad::ErrorStatus mergeModelSpace(AcDbDatabase* db, AcDbDatabase* source, AcDbObjectIdArray& added,
                                  std::string& why) {
    added.clear();
    std::string text;
    Acad::ErrorStatus es = arxDxfWrite(source, text);
    if (es != Acad::eOk) return es;
    // This drawing's blocks of the source's names step aside while the source is read, so that
    // the reader makes the source's own definitions instead of adding to ours.
    auto* bt = AcDbBlockTable::cast(db->peek(db->blockTableId().handle()));
    std::vector<std::pair<AcDbObjectId, std::string>> aside;
    // If both drawings define DOOR, ours becomes ARXASIDE_1 and the source's is read in as DOOR.
    // Afterwards references to the new DOOR are pointed at ours, the new one is erased, and ours
    // gets its name back.
    for (const auto& b : blockRecords(source)) {
        auto* r = AcDbBlockTableRecord::cast(source->peek(b.handle()));
        AcDbObjectId ours;
        if (!r || r->isLayout() || !bt || bt->getAt(r->name(), ours) != Acad::eOk) continue;
        // The name is taken from our record, not the source's, so that our own spelling is what
        // comes back.
        std::string name = blockName(db, ours);
        if (renameBlock(ours, freeBlockName(db, "ARXASIDE_"))) aside.emplace_back(ours, name);
    }
    // The reader adds to the spaces that exist already, so the new entities are told apart as
    // those whose ids were not there before.
    std::set<AcDbObjectId> modelBefore, paperBefore;
    for (const auto& id : liveEntities(db, db->modelSpaceId())) modelBefore.insert(id);
    for (const auto& id : liveEntities(db, db->paperSpaceId())) paperBefore.insert(id);
    ArxDxfReport report;
    {
        // The inner scope ends straight after the read, which puts this drawing's settings back
        // before the rest of the merge.
        SettingsKeeper keep(db);
        es = arxDxfRead(db, text, &report);
    }
    if (es == Acad::eOk) {
        for (const auto& id : liveEntities(db, db->modelSpaceId()))
            if (!modelBefore.count(id)) added.push_back(id);
        // Only the source's model space is wanted; whatever the read added to paper space is
        // erased again.
        AcDbObjectIdArray paper;
        for (const auto& id : liveEntities(db, db->paperSpaceId()))
            if (!paperBefore.count(id)) paper.push_back(id);
        eraseEntities(paper);
    } else {
        why = report.error;
    }
    bt = AcDbBlockTable::cast(db->peek(db->blockTableId().handle()));
    for (const auto& [ours, name] : aside) {
        AcDbObjectId theirs;
        if (es == Acad::eOk && bt->getAt(name.c_str(), theirs) == Acad::eOk) {
            // Anonymous names carry no shared meaning, so two blocks of one such name are
            // different blocks and both are kept, the source's under a fresh *U name.
            if (name[0] == '*') {
                renameBlock(theirs, freeBlockName(db, "*U"));
            } else {
                // References are pointed at our definition before the source's is erased, or they
                // would be left referring to an erased block.
                for (auto* ref : blockReferences(db))
                    if (ref->blockTableRecord() == theirs) {
                        AcDbBlockReference* w = nullptr;
                        if (acdbOpenObject(w, ref->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
                        w->setBlockTableRecord(ours);
                        w->close();
                    }
                eraseEntities(liveEntities(db, theirs));
                AcDbBlockTableRecord* w = nullptr;
                if (acdbOpenObject(w, theirs, AcDb::kForWrite) == Acad::eOk) {
                    w->erase();
                    w->close();
                }
            }
        }
        // Comes after the source's block has been renamed or erased, since until then it occupies
        // this name.
        renameBlock(ours, name);
    }
    return es;
}

}  // namespace

// Turns the source's model space into a new block here: the content is merged into our model
// space, a record is made, and the new entities are moved into it.
Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const ACHAR* name, AcDbDatabase* source, bool) {
    blockId.setNull();
    m_fileError.clear();
    if (!source || source == this || !name || !*name) return Acad::eInvalidInput;
    AcDbBlockTable* bt = nullptr;
    if (Acad::ErrorStatus es = getBlockTable(bt, AcDb::kForRead); es != Acad::eOk) return es;
    // Checked before the merge, so a name already in use leaves the drawing unchanged. The name *
    // is exempt from the check.
    bool taken = std::string(name) != "*" && bt->has(name);
    bt->close();
    if (taken) return Acad::eDuplicateRecordName;
    AcDbObjectIdArray added;
    if (Acad::ErrorStatus es = mergeModelSpace(this, source, added, m_fileError); es != Acad::eOk) return es;
    auto* rec = new AcDbBlockTableRecord;
    Acad::ErrorStatus es = rec->setName(name);
    if (es == Acad::eOk) es = rec->setOrigin(source->insbase());
    if (es == Acad::eOk) es = getBlockTable(bt, AcDb::kForWrite);
    if (es == Acad::eOk) {
        es = bt->add(blockId, rec);
        bt->close();
    }
    if (es != Acad::eOk) {
        // The table has not taken the record, so it is still ours to delete, and the merged
        // entities are erased to leave no loose content in model space.
        delete rec;
        eraseEntities(added);
        return es;
    }
    // Must be closed first, because moveEntities opens the same record for write.
    rec->close();
    return moveEntities(added, blockId);
}

Acad::ErrorStatus AcDbDatabase::insert(const AcGeMatrix3d& xform, AcDbDatabase* source, bool) {
    m_fileError.clear();
    if (!source || source == this) return Acad::eInvalidInput;
    AcDbObjectIdArray added;
    if (Acad::ErrorStatus es = mergeModelSpace(this, source, added, m_fileError); es != Acad::eOk) return es;
    // Only the entities that came with the source are transformed; those already in model space
    // stay put.
    for (const auto& id : added) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
        e->transformBy(xform);
        e->close();
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(const AcDbObjectIdArray& ids, const AcDbObjectId& owner,
                                                 AcDbIdMapping& idMap, bool) {
    idMap.setDestDb(this);
    // The ids are checked before the first copy is made. Later failures do not stop the loop: the
    // copies made so far stay, and the last error is returned.
    for (const auto& id : ids)
        if (id.database() != this) return Acad::eWrongDatabase;
    AcDbBlockTableRecord* block = nullptr;
    if (owner.database() != this) return Acad::eWrongDatabase;
    if (Acad::ErrorStatus es = acdbOpenObject(block, owner, AcDb::kForWrite); es != Acad::eOk) return es;
    Acad::ErrorStatus result = Acad::eOk;
    for (const auto& id : ids) {
        AcDbEntity* e = nullptr;
        if (Acad::ErrorStatus es = acdbOpenAcDbEntity(e, id, AcDb::kForRead); es != Acad::eOk) {
            result = es;
            continue;
        }
        auto* copy = AcDbEntity::cast(e->clone());
        e->close();
        if (!copy) continue;
        // The copy starts without the source's extension dictionary and attributes; the
        // attributes are copied for it below.
        copy->m_extDict = AcDbObjectId();
        AcDbObjectIdArray attributes;
        // The cloned reference still lists the source's attribute ids. They are taken out before
        // it is appended, and copies with ids of their own are added instead.
        if (auto* ref = AcDbBlockReference::cast(copy)) attributes.swap(ref->m_attributes);
        AcDbObjectId newId;
        if (Acad::ErrorStatus es = block->appendAcDbEntity(newId, copy); es != Acad::eOk) {
            // Until the block accepts the copy nothing else owns it, so it is deleted here.
            delete copy;
            result = es;
            continue;
        }
        // Attributes are entered in the map too, so a caller can find the copy of either kind of
        // object by its source id.
        idMap.assign({id, newId, true});
        auto* ref = AcDbBlockReference::cast(copy);
        for (const auto& a : attributes) {
            AcDbAttribute* attr = nullptr;
            if (!ref || acdbOpenObject(attr, a, AcDb::kForRead) != Acad::eOk) continue;
            auto* attrCopy = AcDbAttribute::cast(attr->clone());
            attr->close();
            if (!attrCopy) continue;
            attrCopy->m_extDict = AcDbObjectId();
            AcDbObjectId attrId;
            if (ref->appendAttribute(attrId, attrCopy) != Acad::eOk) {
                delete attrCopy;
                continue;
            }
            attrCopy->close();
            idMap.assign({a, attrId, true});
        }
        copy->close();
    }
    block->close();
    return result;
}
