// The drawing database: open and close rules, symbol tables, dictionaries, groups, extension
// records and undo through transactions.
#include <gtest/gtest.h>

#include "arx/AcDbEntities.h"
#include "arx_test_support.h"

namespace {


// Sets up small drawings and compares the status of each refused or accepted call, and the state
// left behind, with what is expected. Objects are reached by id, opened in a mode and closed
// again; one left open would make a later open for write fail. What a table, dictionary or model
// space accepts belongs to the database, while a refused object stays with the test, which deletes
// it. The later tests change objects inside transactions and undo groups, then read the drawing
// again to see what was taken back.
TEST(Database, OpenRulesGiveTheStatusOfTheConflict) {
    AcDbDatabase db;
    AcDbObjectId id = addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    AcDbLine *r1 = nullptr, *r2 = nullptr, *w = nullptr;

    // Each row opens one line twice, and only the second open is judged. A reader admits another
    // reader but no writer, a writer admits neither, and an open for notify gets through even
    // beside a writer.
    struct Case {
        const char* what;
        AcDb::OpenMode first, second;
        Acad::ErrorStatus expected;
    } cases[] = {
        {"two readers", AcDb::kForRead, AcDb::kForRead, Acad::eOk},
        {"write while read", AcDb::kForRead, AcDb::kForWrite, Acad::eWasOpenedForRead},
        {"read while written", AcDb::kForWrite, AcDb::kForRead, Acad::eWasOpenedForWrite},
        {"two writers", AcDb::kForWrite, AcDb::kForWrite, Acad::eWasOpenedForWrite},
        {"notify while written", AcDb::kForWrite, AcDb::kForNotify, Acad::eOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(acdbOpenObject(r1, id, c.first), Acad::eOk);
        EXPECT_EQ(acdbOpenObject(r2, id, c.second), c.expected);
        // A refused open must set the pointer to null, not just leave it alone: r2 still holds the
        // line from the first row when the second row is refused.
        if (c.expected == Acad::eOk) EXPECT_EQ(r2->close(), Acad::eOk);
        else EXPECT_EQ(r2, nullptr);
        EXPECT_EQ(r1->close(), Acad::eOk);
    }
    // Closing once more than opened is refused.
    ASSERT_EQ(acdbOpenObject(w, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(w->close(), Acad::eOk);
    // The pointer is still good after the first close because the database owns the line, so the
    // call can report the surplus close as a status.
    EXPECT_EQ(w->close(), Acad::eNotOpenForRead);

    // Setters refuse an object open for read; upgrading needs a single reader.
    ASSERT_EQ(acdbOpenObject(r1, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(r1->setStartPoint({1, 1, 0}), Acad::eNotOpenForWrite);
    ASSERT_EQ(acdbOpenObject(r2, id, AcDb::kForRead), Acad::eOk);
    // Both r1 and r2 hold the line for read here. The upgrade succeeds once r2 is closed, and the
    // refusal leaves r1 open for read.
    EXPECT_EQ(r1->upgradeOpen(), Acad::eHadMultipleReaders);
    r2->close();
    EXPECT_EQ(r1->upgradeOpen(), Acad::eOk);
    EXPECT_EQ(r1->setStartPoint({1, 1, 0}), Acad::eOk);
    EXPECT_EQ(r1->downgradeOpen(), Acad::eOk);
    r1->close();
}

TEST(Database, IdsOfNullErasedWrongClassAndStaleObjects) {
    AcDbDatabase db;
    AcDbObjectId id = addToModelSpace(db, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 5));
    AcDbObject* o = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(o, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);
    AcDbLine* line = nullptr;
    // The id is valid but names a circle, so the typed open must fail and also undo its own open;
    // the open for write below would otherwise meet a reader.
    EXPECT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eNotThatKindOfClass);
    EXPECT_EQ(line, nullptr);
    // Not left open by the refused typed open.
    AcDbCircle* c = nullptr;
    ASSERT_EQ(acdbOpenObject(c, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(c->erase(), Acad::eOk);
    // Erasing does not close the object, so the second call reaches it and is answered with a
    // status.
    EXPECT_EQ(c->erase(), Acad::eWasErased);
    c->close();
    EXPECT_EQ(acdbOpenObject(c, id, AcDb::kForRead), Acad::eWasErased);
    // The last argument admits erased objects; without it the same id gives eWasErased, as just
    // above.
    ASSERT_EQ(acdbOpenObject(c, id, AcDb::kForRead, true), Acad::eOk);
    c->close();
    EXPECT_TRUE(id.isErased());

    // The tables and model space cannot be erased.
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(ms->erase(), Acad::eCannotBeErasedByCaller);
    ms->close();

    // An entity name round trip, and a name of a database that is gone.
    ads_name n;
    ASSERT_EQ(acdbGetAdsName(n, id), Acad::eOk);
    AcDbObjectId back;
    EXPECT_EQ(acdbGetObjectId(back, n), Acad::eOk);
    EXPECT_EQ(back, id);
    ads_name stale;
    {
        // The name outlives its database, which is destroyed at the end of this block. Looking it
        // up must give a status and not reach into freed memory.
        AcDbDatabase gone;
        acdbGetAdsName(stale, gone.modelSpaceId());
    }
    EXPECT_EQ(acdbGetObjectId(back, stale), Acad::eInvalidInput);
}

TEST(Database, SymbolTablesLookUpWithoutCaseAndRefuseBadNames) {
    AcDbDatabase db;
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(db.getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    auto* rec = new AcDbLayerTableRecord;
    rec->setName("墙体");
    // The refusal leaves rec with the test, so the same record can be added once the table is open
    // for write.
    EXPECT_EQ(layers->add(rec), Acad::eNotOpenForWrite);
    layers->close();
    ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId wall;
    ASSERT_EQ(layers->add(wall, rec), Acad::eOk);
    // The table has taken the record, so it is closed here and not deleted, unlike the refused
    // ones below.
    rec->close();
    auto* dup = new AcDbLayerTableRecord;
    dup->setName("0");
    // A new database already has layer 0, so this name is taken without any setup.
    EXPECT_EQ(layers->add(dup), Acad::eDuplicateRecordName);
    delete dup;
    auto* bad = new AcDbLayerTableRecord;
    EXPECT_EQ(bad->setName("a<b"), Acad::eInvalidSymbolTableName);
    EXPECT_EQ(bad->setName(""), Acad::eInvalidSymbolTableName);
    delete bad;
    auto* style = new AcDbTextStyleTableRecord;
    style->setName("wrong table");
    // The name is valid and free in this table, so the refusal can come only from the record's
    // class.
    EXPECT_EQ(layers->add(style), Acad::eNotThatKindOfClass);
    delete style;
    layers->close();

    ASSERT_EQ(db.getLayerTable(layers, AcDb::kForRead), Acad::eOk);
    AcDbObjectId found;
    EXPECT_EQ(layers->getAt("墙体", found), Acad::eOk);
    EXPECT_EQ(found, wall);
    EXPECT_TRUE(layers->has("0"));
    EXPECT_EQ(layers->getAt("missing", found), Acad::eKeyNotFound);
    layers->close();

    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(db.getBlockTable(blocks, AcDb::kForRead), Acad::eOk);
    // Another spelling of the name in capitals must lead to the same record that modelSpaceId
    // gives.
    EXPECT_EQ(blocks->getAt("*MODEL_SPACE", found), Acad::eOk);
    EXPECT_EQ(found, db.modelSpaceId());
    blocks->close();

    // Entities take only layers that exist; renaming a layer onto another name is refused.
    auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
    AcDbObjectId lineId = addToModelSpace(db, line);
    AcDbLine* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, lineId, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(l->setLayer("missing"), Acad::eKeyNotFound);
    EXPECT_EQ(l->setLayer("墙体"), Acad::eOk);
    EXPECT_EQ(l->layerId(), wall);
    l->close();
    AcDbLayerTableRecord* wr = nullptr;
    ASSERT_EQ(acdbOpenObject(wr, wall, AcDb::kForWrite), Acad::eOk);
    // The rename goes through the record, not the table, yet must still be checked against the
    // other layers.
    EXPECT_EQ(wr->setName("0"), Acad::eDuplicateRecordName);
    wr->close();
    auto* orphan = new AcDbLine;
    // The line is in no database yet, so there is no layer table to look in. The name is kept and
    // fails when the line is appended, which leaves the line to be deleted here.
    orphan->setLayer("nowhere");
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
    EXPECT_EQ(ms->appendAcDbEntity(orphan), Acad::eKeyNotFound);
    ms->close();
    delete orphan;
}

TEST(Database, DictionariesExtensionRecordsAndGroups) {
    AcDbDatabase db;
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* xr = new AcDbXrecord;
    AcDbObjectId xid;
    // The dictionary owns the record from here on, but it stays open, so its content can still be
    // set before close.
    ASSERT_EQ(nod->setAt("LUMORA_DATA", xr, xid), Acad::eOk);
    const double where[3] = {1, 2, 3};
    // The list is pairs of group code and value, ended by 0. The code decides the type read from
    // the arguments: 40 takes a double, 70 an integer, 10 a pointer to three doubles.
    resbuf* chain = acutBuildList(1, "型材", 40, 12.5, 70, 3, 10, where, 0);
    EXPECT_EQ(xr->setFromRbChain(chain), Acad::eOk);
    acutRelRb(chain);
    resbuf* bad = acutBuildList(1001, "ACAD", 0);
    // Code 1001 is not accepted in a record's data. The refused chain must leave the first one in
    // place, as the values read back below show.
    EXPECT_EQ(xr->setFromRbChain(bad), Acad::eInvalidDxfCode);
    acutRelRb(bad);
    xr->close();
    EXPECT_TRUE(nod->has("lumora_data"));
    nod->close();

    AcDbXrecord* back = nullptr;
    ASSERT_EQ(acdbOpenObject(back, xid, AcDb::kForRead), Acad::eOk);
    resbuf* got = nullptr;
    // The caller gets a chain of its own and must release it. The record's content came from a
    // chain released long before, so the record cannot depend on that one.
    back->rbChain(&got);
    back->close();
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got->resval.rstring, "型材");
    EXPECT_DOUBLE_EQ(got->rbnext->resval.rreal, 12.5);
    EXPECT_EQ(got->rbnext->rbnext->resval.rint, 3);
    EXPECT_DOUBLE_EQ(got->rbnext->rbnext->rbnext->resval.rpoint[2], 3);
    acutRelRb(got);

    AcDbObjectId a = addToModelSpace(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    AcDbObjectId b = addToModelSpace(db, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1));
    AcDbDictionary* groups = nullptr;
    ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
    auto* g = new AcDbGroup("标注组");
    AcDbObjectId gid;
    ASSERT_EQ(groups->setAt("G1", g, gid), Acad::eOk);
    EXPECT_EQ(g->append(a), Acad::eOk);
    // A refused append changes nothing: after four calls, two of them refused, the group holds 2
    // entities.
    EXPECT_EQ(g->append(a), Acad::eAlreadyInGroup);
    EXPECT_EQ(g->append(b), Acad::eOk);
    EXPECT_EQ(g->append(xid), Acad::eNotAnEntity);
    // The name is the key in the group dictionary, not the text given to the constructor.
    EXPECT_STREQ(g->name(), "G1");
    AcDbObjectIdArray ids;
    EXPECT_EQ(g->allEntityIds(ids), 2);
    EXPECT_EQ(g->remove(xid), Acad::eNotInGroup);
    g->close();
    groups->close();

    // An extension dictionary on an entity.
    AcDbLine* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, a, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(l->createExtensionDictionary(), Acad::eOk);
    EXPECT_FALSE(l->extensionDictionary().isNull());
    // Extended data needs a registered application.
    resbuf* xd = acutBuildList(1001, "LUMORA", 1000, "x", 0);
    // No application of this name is registered in the new drawing, while ACAD, used next, is
    // there from the start.
    EXPECT_EQ(l->setXData(xd), Acad::eInvalidInput);
    acutRelRb(xd);
    xd = acutBuildList(1001, "ACAD", 1000, "备注", 1040, 2.0, 0);
    EXPECT_EQ(l->setXData(xd), Acad::eOk);
    acutRelRb(xd);
    resbuf* rx = l->xData("ACAD");
    ASSERT_NE(rx, nullptr);
    // The first item of the chain is the application name under 1001, so the string is in the
    // second.
    EXPECT_STREQ(rx->rbnext->resval.rstring, "备注");
    acutRelRb(rx);
    l->close();
}

// Counts the entities the iterator visits, which leaves out erased ones. Model space must not be
// open for write when this is called, as the open for read would fail and its status is not
// checked. The iterator belongs to the caller.
int countModelSpace(AcDbDatabase& db) {
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    ms->newIterator(it);
    int n = 0;
    for (; !it->done(); it->step()) ++n;
    delete it;
    ms->close();
    return n;
}

TEST(Database, AbortingATransactionTakesBackItsChanges) {
    AcDbDatabase db;
    AcDbObjectId lineId = addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    AcDbTransactionManager* tm = db.transactionManager();

    // Step 1 (kept): move the line. Step 2 (aborted): add a circle and erase the line.
    tm->startTransaction();
    AcDbObject* o = nullptr;
    ASSERT_EQ(tm->getObject(o, lineId, AcDb::kForWrite), Acad::eOk);
    // The line is not closed by hand: an object got through the transaction is held by it until it
    // ends.
    AcDbLine::cast(o)->setEndPoint({20, 0, 0});
    EXPECT_EQ(tm->endTransaction(), Acad::eOk);

    tm->startTransaction();
    AcDbObjectId circleId = addToModelSpace(db, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 2));
    ASSERT_EQ(tm->getObject(o, lineId, AcDb::kForRead), Acad::eOk);
    // Asked again for write in the same transaction: the same object, upgraded.
    AcDbObject* again = nullptr;
    ASSERT_EQ(tm->getObject(again, lineId, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(again, o);
    again->erase();
    // The new circle counts and the erased line does not. After the abort the number is 1 again,
    // but for the line, so the opens below tell the two apart.
    EXPECT_EQ(countModelSpace(db), 1);
    EXPECT_EQ(tm->abortTransaction(), Acad::eOk);

    EXPECT_EQ(countModelSpace(db), 1);
    AcDbCircle* c = nullptr;
    // The circle's creation was taken back, which differs from an erase: the status is not
    // eWasErased.
    EXPECT_EQ(acdbOpenObject(c, circleId, AcDb::kForRead), Acad::ePermanentlyErased);
    AcDbLine* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, lineId, AcDb::kForRead), Acad::eOk);
    // The end at 20 comes from the first transaction, which was ended; the abort of the second
    // must not reach back past it.
    EXPECT_TRUE(l->endPoint().isEqualTo({20, 0, 0}));
    l->close();
    EXPECT_EQ(tm->abortTransaction(), Acad::eNoActiveTransactions);

    // Nested: the inner end keeps its work inside the outer, which the outer abort takes back.
    tm->startTransaction();
    tm->startTransaction();
    ASSERT_EQ(tm->getObject(o, lineId, AcDb::kForWrite), Acad::eOk);
    AcDbLine::cast(o)->setStartPoint({5, 5, 0});
    tm->endTransaction();
    EXPECT_TRUE(o->isWriteEnabled());  // still held by the outer transaction
    tm->abortTransaction();
    ASSERT_EQ(acdbOpenObject(l, lineId, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(l->startPoint().isEqualTo({0, 0, 0}));
    l->close();
}

// Tables are searched through an index by name; it must follow every way a name changes.
TEST(Database, LookupsByNameFollowRenamesErasureAndUndo) {
    AcDbDatabase db;
    // An id that is not found comes back null, since getAt then leaves the fresh id as it was.
    // With erased set, erased records are searched as well.
    auto layerId = [&](const char* name, bool erased = false) {
        AcDbLayerTable* t = nullptr;
        db.getLayerTable(t, AcDb::kForRead);
        AcDbObjectId id;
        t->getAt(name, id, erased);
        t->close();
        return id;
    };
    auto addLayer = [&](const char* name) {
        AcDbLayerTable* t = nullptr;
        db.getLayerTable(t, AcDb::kForWrite);
        auto* r = new AcDbLayerTableRecord;
        r->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(t->add(id, r), Acad::eOk);
        r->close();
        t->close();
        return id;
    };
    // Runs f on the record as one undo group, so a single undo takes it back. The record is opened
    // even if erased, and closed before the group ends.
    auto change = [&](AcDbObjectId id, auto f) {
        db.beginUndoGroup();
        AcDbLayerTableRecord* r = nullptr;
        ASSERT_EQ(acdbOpenObject(r, id, AcDb::kForWrite, true), Acad::eOk);
        f(r);
        r->close();
        db.endUndoGroup();
    };
    AcDbObjectId a = addLayer("A");
    EXPECT_EQ(layerId("a"), a);
    change(a, [](AcDbLayerTableRecord* r) { r->setName("B"); });
    EXPECT_TRUE(layerId("A").isNull());
    EXPECT_EQ(layerId("b"), a);
    ASSERT_TRUE(db.undo());  // the record takes its old name back
    EXPECT_EQ(layerId("A"), a);
    EXPECT_TRUE(layerId("B").isNull());
    change(a, [](AcDbLayerTableRecord* r) { r->erase(); });
    EXPECT_TRUE(layerId("A").isNull());
    EXPECT_EQ(layerId("A", true), a);
    // A new record of the erased one's name is found; asked with the erased ones, the first.
    db.beginUndoGroup();
    // The erased A does not block its name, and case does not matter, so two records now answer to
    // it: one live, one erased.
    AcDbObjectId again = addLayer("a");
    db.endUndoGroup();
    EXPECT_EQ(layerId("A"), again);
    EXPECT_EQ(layerId("A", true), a);
    // Takes back the new record alone; the first one stays erased, so a plain lookup finds
    // neither.
    ASSERT_TRUE(db.undo());
    EXPECT_TRUE(layerId("A").isNull());
    // Copying a record's content takes its name along.
    AcDbObjectId c = addLayer("C");
    AcDbLayerTableRecord* from = nullptr;
    acdbOpenObject(from, addLayer("D"), AcDb::kForRead);
    // The clone stands outside any table and is owned by the pointer here. Copying from it changes
    // the layer's name without a call of setName, and the index must drop C all the same.
    std::unique_ptr<AcDbObject> copy(from->clone());
    from->close();
    change(c, [&](AcDbLayerTableRecord* r) { EXPECT_EQ(r->copyFrom(copy.get()), Acad::eOk); });
    EXPECT_TRUE(layerId("C").isNull());
}

TEST(Database, UndoGroupsTakeBackOneCommandAtATime) {
    AcDbDatabase db;
    db.beginUndoGroup();
    AcDbObjectId a = addToModelSpace(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    db.endUndoGroup();
    db.beginUndoGroup();
    AcDbLine* l = nullptr;
    acdbOpenObject(l, a, AcDb::kForWrite);
    // This group holds three changes to two objects: layer, colour and a second line. One undo
    // must take them back together and leave the first line, which the earlier group made.
    l->setLayer("0");
    l->setColorIndex(1);
    l->close();
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {0, 1, 0}));
    db.endUndoGroup();
    EXPECT_EQ(countModelSpace(db), 2);
    EXPECT_TRUE(db.undo());
    EXPECT_EQ(countModelSpace(db), 1);
    acdbOpenObject(l, a, AcDb::kForRead);
    EXPECT_EQ(l->colorIndex(), 256);
    l->close();
    EXPECT_TRUE(db.undo());
    EXPECT_EQ(countModelSpace(db), 0);
    // Both groups are used up, so there is nothing left to take back.
    EXPECT_FALSE(db.undo());
}

TEST(Database, WildCardsOfNames) {
    // The rows cover ? for one character, * for any run, @ for a letter, # for a digit, a comma
    // between alternatives, ~ for not, and ` to take the next sign literally. In the row with 墙体1
    // the ? must take a whole character of several bytes, not one byte. Unlike the lookups in
    // tables, case counts here.
    struct Case {
        const char* s;
        const char* pattern;
        bool match;
    } cases[] = {
        {"LINE", "LINE", true},          {"LINE", "LIN?", true},       {"LWPOLYLINE", "*LINE", true},
        {"ARC", "LINE,ARC", true},       {"TEXT", "~TEXT", false},     {"MTEXT", "~TEXT", true},
        {"A1", "@#", true},              {"11", "@#", false},          {"B", "[A-C]", true},
        {"D", "[~A-C]", true},           {"墙体1", "墙?#", true},      {"a*b", "a`*b", true},
        {"axb", "a`*b", false},          {"line", "LINE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(acutWcMatch(c.s, c.pattern) == RTNORM, c.match) << c.s << " ~ " << c.pattern;
}

}  // namespace
