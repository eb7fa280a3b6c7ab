// Sheets made, copied, renamed and deleted: each sheet is a LAYOUT in the drawing's layout
// dictionary and a paper space block record of its own, linked both ways, as CAD files them, so
// that a sheet made here opens as a tab in other programs.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "arx/AcDbEntities.h"
#include "arx/AcDbPlot.h"
#include "arx/AcPlot.h"

namespace {

// Builds and keeps up a drawing's sheets, each a layout in the layout dictionary paired with a
// paper space block that holds its entities. Reads go through peeked pointers that are not closed,
// while changes open the object for write and close it again. The layout manager's methods check
// names and look up their sheets first, and only then touch the block table, the dictionary and
// the layout. Copying builds on creation, and deletion keeps the drawing's own paper space block
// in use by handing it to another sheet or to a fresh one.
AcDbDatabase* orWorking(AcDbDatabase* db) { return db ? db : acdbHostApplicationServices()->workingDatabase(); }

AcDbLayoutManager* manager() { return acdbHostApplicationServices()->layoutManager(); }

// Gives null for a null id, for an object that is no layout and for an erased layout, so callers
// need one test only. The pointer is for reading and must not be closed.
AcDbLayout* peekLayout(AcDbDatabase* db, const AcDbObjectId& id) {
    auto* l = id.isNull() ? nullptr : AcDbLayout::cast(db->peek(id.handle()));
    return l && !l->isErased() ? l : nullptr;
}

// A paper space block name no record of the drawing has, erased ones included: a record kept
// for undo keeps its name.
std::string freePaperSpaceName(AcDbDatabase* db) {
    // Counts up from 0 until the table finds no record: with *Paper_Space0 and *Paper_Space1
    // taken, the answer is *Paper_Space2. Without a block table the first name is returned.
    auto* bt = AcDbBlockTable::cast(db->peek(db->blockTableId().handle()));
    for (int n = 0;; ++n) {
        const std::string name = "*Paper_Space" + std::to_string(n);
        AcDbObjectId id;
        if (!bt || bt->getAt(name.c_str(), id, true) != Acad::eOk) return name;
    }
}

// One past the highest tab order in use, so gaps are not filled: orders 1, 2 and 5 give 6. With no
// layouts it gives 1.
int nextTab(AcDbDatabase* db) {
    int tab = 0;
    for (const auto& id : manager()->layoutIds(db))
        if (auto* l = peekLayout(db, id)) tab = std::max(tab, l->getTabOrder());
    return tab + 1;
}

// Counts live sheets only, leaving out model space and erased layouts, so deleteLayout has to ask
// before it erases anything.
int sheetCount(AcDbDatabase* db) {
    int n = 0;
    for (const auto& id : manager()->layoutIds(db))
        if (auto* l = peekLayout(db, id); l && !l->modelType()) ++n;
    return n;
}

// Names are checked before anything is made: a refused name changes nothing.
Acad::ErrorStatus freeName(const ACHAR* name, AcDbDatabase* db) {
    // The null test comes first because the validity check takes a std::string, which cannot be
    // built from a null pointer.
    if (!name || !arxIsValidLayoutName(name)) return Acad::eInvalidInput;
    if (manager()->layoutExists(name, db)) return Acad::eDuplicateRecordName;
    return Acad::eOk;
}

// Returns a list of its own, so callers can erase or move the entities while they walk it. A block
// that cannot be found gives an empty list.
AcDbObjectIdArray liveEntities(AcDbDatabase* db, const AcDbObjectId& block) {
    AcDbObjectIdArray out;
    auto* b = AcDbBlockTableRecord::cast(db->peek(block.handle()));
    for (const auto& id : b ? b->entityIds() : AcDbObjectIdArray{})
        if (auto* e = db->peek(id.handle()); e && !e->isErased()) out.push_back(id);
    return out;
}

// An object that cannot be opened for write is passed over silently; callers get no status.
void eraseObject(const AcDbObjectId& id) {
    AcDbObject* o = nullptr;
    if (acdbOpenAcDbObject(o, id, AcDb::kForWrite) != Acad::eOk) return;
    o->erase();
    o->close();
}

}  // namespace

// A drawing with no layout dictionary still offers one sheet, "Layout1", on its paper space block,
// and nothing is written to the drawing for it. Otherwise the pairs follow the order of layoutIds,
// without model space.
std::vector<std::pair<std::string, AcDbObjectId>> arxOfferedSheets(AcDbDatabase* db) {
    std::vector<std::pair<std::string, AcDbObjectId>> out;
    if (!db) return out;
    auto* nod = AcDbDictionary::cast(db->peek(db->namedObjectsDictionaryId().handle()));
    if (!nod || !nod->has("ACAD_LAYOUT")) {
        out.emplace_back("Layout1", db->paperSpaceId());
        return out;
    }
    for (const auto& id : manager()->layoutIds(db))
        if (auto* l = peekLayout(db, id); l && !l->modelType())
            out.emplace_back(l->layoutName(), l->getBlockTableRecordId());
    return out;
}

bool arxIsValidLayoutName(const std::string& name) {
    // The length is counted in bytes, from 1 to 255. "Sheet 1" passes, a name of spaces alone does
    // not, and "A/B" fails on the next line.
    if (name.empty() || name.size() > 255 || name.find_first_not_of(' ') == std::string::npos) return false;
    return name.find_first_of("<>/\\\":;?*|,=`") == std::string::npos;
}

// Finds the sheet's overall viewport or makes one, so a second call does not add another. The
// layout must already be in a database and point at a live block; otherwise the id returned is
// null.
AcDbObjectId arxSheetOwnViewport(AcDbLayout* layout) {
    AcDbDatabase* db = layout ? layout->database() : nullptr;
    if (!db) return {};
    auto* space = AcDbBlockTableRecord::cast(db->peek(layout->getBlockTableRecordId().handle()));
    if (!space || space->isErased()) return {};
    if (const AcDbViewport* own = arxOverallViewport(space)) return own->objectId();
    // Over the paper, or an A3 sheet where the page setup has none yet.
    AcGePoint3d lo(0, 0, 0), hi(420, 297, 0);
    if (layout->data().paperW > 0 && layout->data().paperH > 0) arxSheetExtents(layout, lo, hi);
    auto* vp = new AcDbViewport;
    vp->setDatabaseDefaults(db);
    // With the default A3 paper the centre is (210, 148.5) and the size 420 by 297. View centre
    // and view height repeat these values, so the view shows the sheet's own coordinates at full
    // size.
    const AcGePoint3d centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0);
    vp->setCenterPoint(centre);
    vp->setWidth(hi.x - lo.x);
    vp->setHeight(hi.y - lo.y);
    vp->setViewCenter({centre.x, centre.y});
    vp->setViewHeight(hi.y - lo.y);
    vp->setNumber(1);
    AcDbBlockTableRecord* w = nullptr;
    AcDbObjectId id;
    // The block was only peeked so far, and appending needs it open for write. Until the append
    // succeeds the viewport belongs to this function, which deletes it on failure.
    if (acdbOpenObject(w, space->objectId(), AcDb::kForWrite) != Acad::eOk) {
        delete vp;
        return {};
    }
    if (w->appendAcDbEntity(id, vp) == Acad::eOk) vp->close();
    else delete vp;
    w->close();
    return id;
}

// Makes the block record first, because the layout needs its id, then files the layout and lastly
// adds the viewport. Both ids are nulled at the start, so a refused name leaves them null.
Acad::ErrorStatus AcDbLayoutManager::createLayout(const ACHAR* name, AcDbObjectId& layoutId, AcDbObjectId& blockId,
                                                  AcDbDatabase* db) {
    layoutId.setNull(), blockId.setNull();
    db = orWorking(db);
    if (!db) return Acad::eInvalidInput;
    if (Acad::ErrorStatus es = freeName(name, db); es != Acad::eOk) return es;
    AcDbBlockTable* bt = nullptr;
    Acad::ErrorStatus es = db->getBlockTable(bt, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    auto* rec = new AcDbBlockTableRecord;
    es = rec->setName(freePaperSpaceName(db).c_str());
    if (es == Acad::eOk) es = bt->add(blockId, rec);
    bt->close();
    // A record the table did not take is still owned here, so it is deleted rather than closed.
    if (es != Acad::eOk) {
        delete rec;
        return es;
    }
    rec->close();
    AcDbDictionary* dict = nullptr;
    if ((es = arxGetLayoutDictionary(db, dict, AcDb::kForWrite)) != Acad::eOk) return es;
    auto* l = new AcDbLayout(false);
    l->setLayoutName(name);
    l->setPlotSettingsName("");
    l->setBlockTableRecordId(blockId);
    l->setTabOrder(nextTab(db));
    // The paper a new sheet starts on, as CAD gives a sheet its device's default paper.
    AcDbPlotSettingsValidator* v = acdbHostApplicationServices()->plotSettingsValidator();
    v->setPlotCfgName(l, "PDF file", "A3");
    v->setPlotType(l, AcDbPlotSettings::kLayout);
    v->setUseStandardScale(l, true);
    v->setStdScaleType(l, AcDbPlotSettings::k1_1);
    // Filing the layout gives it its database and id. arxSheetOwnViewport reads that database, so
    // it has to come after this, and after the paper is set, since the viewport is sized from it.
    es = dict->setAt(name, l, layoutId);
    dict->close();
    if (es != Acad::eOk) {
        delete l;
        return es;
    }
    arxSheetOwnViewport(l);
    l->close();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayoutManager::copyLayout(const ACHAR* copyName, const ACHAR* newName, AcDbDatabase* db) {
    db = orWorking(db);
    if (!db) return Acad::eInvalidInput;
    // The source is looked up before anything is made, so a missing sheet or model space ends the
    // call with the drawing unchanged.
    AcDbLayout* from = peekLayout(db, findLayoutNamed(copyName, db));
    if (!from) return Acad::eKeyNotFound;
    if (from->modelType()) return Acad::eNotApplicable;
    AcDbObjectId layoutId, blockId;
    if (Acad::ErrorStatus es = createLayout(newName, layoutId, blockId, db); es != Acad::eOk) return es;
    // The new sheet's own view goes: the copy brings the sheet's.
    AcDbObjectIdArray made = liveEntities(db, blockId);
    // The ids were gathered beforehand, so erasing does not disturb a list being walked.
    for (const auto& id : made) eraseObject(id);
    AcDbLayout* to = nullptr;
    if (acdbOpenObject(to, layoutId, AcDb::kForWrite) == Acad::eOk) {
        to->copyFrom(from);
        to->close();
    }
    AcDbIdMapping map;
    return db->deepCloneObjects(liveEntities(db, from->getBlockTableRecordId()), blockId, map);
}

// A sheet's name is held twice, as its dictionary key and in the layout itself, and both are
// changed here, the key first.
Acad::ErrorStatus AcDbLayoutManager::renameLayout(const ACHAR* oldName, const ACHAR* newName, AcDbDatabase* db) {
    db = orWorking(db);
    if (!db) return Acad::eInvalidInput;
    const AcDbObjectId id = findLayoutNamed(oldName, db);
    AcDbLayout* l = peekLayout(db, id);
    if (!l) return Acad::eKeyNotFound;
    if (l->modelType()) return Acad::eNotApplicable;
    if (!newName || !arxIsValidLayoutName(newName)) return Acad::eInvalidInput;
    // Another case of its own name is a rename too.
    const AcDbObjectId other = findLayoutNamed(newName, db);
    if (!other.isNull() && other != id) return Acad::eDuplicateRecordName;
    std::string current;
    getActiveLayoutName(current, db);
    // Has to be settled before the layout takes its new name, as the comparison is with the old
    // one.
    const bool wasCurrent = current == l->layoutName();
    AcDbDictionary* dict = nullptr;
    Acad::ErrorStatus es = arxGetLayoutDictionary(db, dict, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    std::string key;
    // The key is found by id, so it is the stored spelling that gets replaced, whatever spelling
    // the caller used.
    if (dict->nameAt(id, key) == Acad::eOk && key != newName) es = dict->setName(key.c_str(), newName);
    dict->close();
    if (es != Acad::eOk) return es;
    AcDbLayout* w = nullptr;
    if ((es = acdbOpenObject(w, id, AcDb::kForWrite)) != Acad::eOk) return es;
    es = w->setLayoutName(newName);
    w->close();
    // The current layout is chosen by name, so it is set again under the new one.
    if (es == Acad::eOk && wasCurrent) setCurrentLayout(newName, db);
    return es;
}

Acad::ErrorStatus AcDbLayoutManager::deleteLayout(const ACHAR* name, AcDbDatabase* db) {
    db = orWorking(db);
    if (!db) return Acad::eInvalidInput;
    const AcDbObjectId id = findLayoutNamed(name, db);
    AcDbLayout* l = peekLayout(db, id);
    if (!l) return Acad::eKeyNotFound;
    if (l->modelType()) return Acad::eNotApplicable;
    std::string current;
    getActiveLayoutName(current, db);
    const bool wasCurrent = current == l->layoutName();
    const AcDbObjectId block = l->getBlockTableRecordId();
    // Taken while the sheet still counts; after the erase below, the answer would be one too low.
    const bool last = sheetCount(db) == 1;
    for (const auto& e : liveEntities(db, block)) eraseObject(e);
    if (block == db->paperSpaceId()) {
        // The drawing's paper space stays: the next sheet moves onto it, as CAD makes the sheet
        // its file names *Paper_Space another one.
        AcDbLayout* next = nullptr;
        // Takes the first other live sheet in the order of layoutIds, which need not be the next
        // tab.
        for (const auto& other : layoutIds(db))
            if (auto* o = peekLayout(db, other); o && !o->modelType() && other != id) {
                next = o;
                break;
            }
        if (next) {
            // Say Layout1 sits on the paper space and Layout2 on *Paper_Space0. Deleting Layout1
            // moves Layout2's entities across, points Layout2 at the paper space and then erases
            // *Paper_Space0. The erase comes last because the entities must have left that block
            // first.
            const AcDbObjectId from = next->getBlockTableRecordId();
            db->moveEntities(liveEntities(db, from), block);
            AcDbLayout* w = nullptr;
            if (acdbOpenObject(w, next->objectId(), AcDb::kForWrite) == Acad::eOk) {
                w->setBlockTableRecordId(block);
                w->close();
            }
            if (from != block) eraseObject(from);
        }
    } else {
        eraseObject(block);
    }
    AcDbDictionary* dict = nullptr;
    if (arxGetLayoutDictionary(db, dict, AcDb::kForWrite) == Acad::eOk) {
        std::string key;
        // Looked up by id, since the key may be spelled differently from the name passed in.
        if (dict->nameAt(id, key) == Acad::eOk) dict->remove(key.c_str());
        dict->close();
    }
    eraseObject(id);
    if (last) {
        // The sheet made anew is the drawing's paper space, empty but for its own view.
        AcDbDictionary* d = nullptr;
        if (arxGetLayoutDictionary(db, d, AcDb::kForWrite) != Acad::eOk) return Acad::eOk;
        auto* fresh = new AcDbLayout(false);
        fresh->setLayoutName("Layout1");
        fresh->setPlotSettingsName("");
        fresh->setBlockTableRecordId(db->paperSpaceId());
        fresh->setTabOrder(1);
        AcDbObjectId freshId;
        if (d->setAt("Layout1", fresh, freshId) == Acad::eOk) {
            // The layout has to be in the dictionary by now, because the viewport is added through
            // its database.
            arxSheetOwnViewport(fresh);
            fresh->close();
        } else {
            delete fresh;
        }
        d->close();
    }
    // Deleting a sheet that was not current leaves the current layout as it is.
    if (wasCurrent) setCurrentLayout("Model", db);
    return Acad::eOk;
}
