// Moving content between drawings: reading a drawing file, writing entities or a block out,
// inserting a drawing as a block or into model space, and copying entities within a drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "arx/AcDbEntities.h"
#include "arx_test_support.h"

namespace fs = std::filesystem;

namespace {

// The macro must expand to a string literal, since the compiler joins it to the file name beside
// it.
const std::string kSource = LUMORA_TEST_DATA_DIR "/transfer_source.dxf";

// A failed read is reported with EXPECT because ASSERT returns without a value and so cannot stand
// in a function that returns one. The caller gets the database in either case.
std::unique_ptr<AcDbDatabase> readSource() {
    auto db = std::make_unique<AcDbDatabase>(false);
    EXPECT_EQ(db->readDwgFile(kSource.c_str()), Acad::eOk) << db->fileError();
    return db;
}

// Looks the block up by its handle, so the id must come from this same database: a handle means
// nothing in another drawing. An id that is no block record gives an empty list. Erased entities
// still have ids in the record, hence the filter, and drawing order is kept, which lets the tests
// pick entities by position.
AcDbObjectIdArray live(AcDbDatabase& db, const AcDbObjectId& block) {
    AcDbObjectIdArray out;
    auto* r = AcDbBlockTableRecord::cast(db.peek(block.handle()));
    if (r)
        for (const auto& id : r->entityIds())
            if (!id.isErased()) out.push_back(id);
    return out;
}

// Gives a null id when the name is not in the table, which the tests use to show that a block is
// absent. The table is closed again before returning, so that a later open for write does not find
// it still being read.
AcDbObjectId blockNamed(AcDbDatabase& db, const char* name) {
    AcDbBlockTable* bt = nullptr;
    AcDbObjectId id;
    if (db.getBlockTable(bt, AcDb::kForRead) == Acad::eOk) {
        bt->getAt(name, id);
        bt->close();
    }
    return id;
}

// The class names of a block's live entities, in order: what a copy must reproduce.
std::vector<std::string> kinds(AcDbDatabase& db, const AcDbObjectId& block) {
    std::vector<std::string> out;
    for (const auto& id : live(db, block)) out.push_back(id.objectClass()->name());
    return out;
}

// Entities that cannot tell their extents are left out of the union. With nothing to add, the
// result is the extents as default-constructed.
AcDbExtents extentsOf(AcDbDatabase& db, const AcDbObjectIdArray& ids) {
    AcDbExtents all;
    for (const auto& id : ids) {
        auto* e = AcDbEntity::cast(db.peek(id.handle()));
        AcDbExtents x;
        if (e && e->getGeomExtents(x) == Acad::eOk) all.addExt(x);
    }
    return all;
}

// Answers -1, which is no colour index, when the table or the layer cannot be opened, so a missing
// layer fails a comparison with a real colour such as 3.
int layerColour(AcDbDatabase& db, const char* name) {
    AcDbLayerTable* lt = nullptr;
    if (db.getLayerTable(lt, AcDb::kForRead) != Acad::eOk) return -1;
    AcDbLayerTableRecord* rec = nullptr;
    int colour = lt->getAt(name, rec, AcDb::kForRead) == Acad::eOk ? rec->color().colorIndex() : -1;
    // The record is opened only if the name was found; otherwise the pointer is still null and
    // there is nothing to close.
    if (rec) rec->close();
    lt->close();
    return colour;
}

fs::path tempFile(const std::string& name) {
    fs::path dir = fs::path(testing::TempDir()) / "arx_transfer";
    fs::create_directories(dir);
    return dir / name;
}

}  // namespace

TEST(DrawingTransfer, ReadingADrawingFile) {
    struct Case {
        std::string path;
        Acad::ErrorStatus status;
    };
    const Case cases[] = {
        {kSource, Acad::eOk},
        {LUMORA_TEST_DATA_DIR "/no_such_drawing.dxf", Acad::eFileNotFound},
        {LUMORA_TEST_DATA_DIR "/cut_short.dxf", Acad::eBadDxfFile},
    };
    for (const auto& c : cases) {
        // A new database for each case, so that no content or error text of one read can reach the
        // next.
        AcDbDatabase db(false);
        EXPECT_EQ(db.readDwgFile(c.path.c_str()), c.status) << c.path;
        // Error text is expected for the damaged file alone. For the missing file the right side
        // is true, so the text must be empty; for cut_short.dxf it is false, so there must be
        // some.
        EXPECT_EQ(db.fileError().empty(), c.status != Acad::eBadDxfFile) << c.path;
    }
    auto db = readSource();
    EXPECT_EQ(db->insbase(), AcGePoint3d(50, 25, 0));
    // The other tests count on this order: index 0 is the polyline, 1 the reference to BOLT, 2 the
    // line.
    EXPECT_EQ(kinds(*db, db->modelSpaceId()), (std::vector<std::string>{"AcDbPolyline", "AcDbBlockReference", "AcDbLine"}));
    EXPECT_EQ(layerColour(*db, "PROFILE"), 3);
}

TEST(DrawingTransfer, WritingOutSelectedEntitiesTakesWhatTheyUseAndTheBasePoint) {
    auto src = readSource();
    AcDbObjectIdArray ms = live(*src, src->modelSpaceId());
    AcDbDatabase* raw = nullptr;
    // The new database is handed over through raw and belongs to the caller, so a unique_ptr takes
    // it at once. Leaving out index 2 shows that only the chosen entities are written.
    ASSERT_EQ(src->wblock(raw, {ms[0], ms[1]}, AcGePoint3d(100, 50, 0)), Acad::eOk);
    std::unique_ptr<AcDbDatabase> out(raw);
    EXPECT_EQ(kinds(*out, out->modelSpaceId()), (std::vector<std::string>{"AcDbPolyline", "AcDbBlockReference"}));
    EXPECT_EQ(layerColour(*out, "PROFILE"), 3);
    EXPECT_FALSE(blockNamed(*out, "BOLT").isNull());
    EXPECT_TRUE(blockNamed(*out, "UNUSED").isNull()) << "a block nothing written uses stays behind";
    EXPECT_EQ(live(*src, src->modelSpaceId()).size(), 3u) << "the source is not changed";

    // Saved and read again, the base point is still the one given.
    fs::path file = tempFile("wblock.dxf");
    ASSERT_EQ(out->saveAs(file.c_str()), Acad::eOk);
    AcDbDatabase again(false);
    ASSERT_EQ(again.readDwgFile(file.c_str()), Acad::eOk);
    EXPECT_EQ(again.insbase(), AcGePoint3d(100, 50, 0));
    EXPECT_EQ(live(again, again.modelSpaceId()).size(), 2u);

    // Entities of another drawing, or none of model space, are refused.
    AcDbDatabase other;
    // Before this call raw still holds the address of the database that out owns, so the null
    // check after it proves that a refused call clears the pointer.
    EXPECT_EQ(other.wblock(raw, {ms[0]}, AcGePoint3d()), Acad::eWrongDatabase);
    EXPECT_EQ(raw, nullptr);
}

TEST(DrawingTransfer, WritingOutABlockOrTheWholeDrawing) {
    auto src = readSource();
    AcDbDatabase* raw = nullptr;
    ASSERT_EQ(src->wblock(raw, blockNamed(*src, "BOLT")), Acad::eOk);
    std::unique_ptr<AcDbDatabase> block(raw);
    EXPECT_EQ(kinds(*block, block->modelSpaceId()), (std::vector<std::string>{"AcDbCircle"}));
    // The base point is not taken from the source drawing, whose own is (50, 25, 0).
    EXPECT_EQ(block->insbase(), AcGePoint3d(0, 0, 0));

    // raw can be used again, as the first result already belongs to block.
    ASSERT_EQ(src->wblock(raw), Acad::eOk);
    std::unique_ptr<AcDbDatabase> whole(raw);
    EXPECT_EQ(kinds(*whole, whole->modelSpaceId()), kinds(*src, src->modelSpaceId()));
    EXPECT_EQ(whole->insbase(), AcGePoint3d(50, 25, 0));
}

TEST(DrawingTransfer, InsertingADrawingAsABlockKeepsTheTargetsDefinitionsAndSettings) {
    auto src = readSource();
    AcDbDatabase dst;
    // The target has a BOLT of its own (radius 9) and its own current layer.
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(dst.getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
    auto* bolt = new AcDbBlockTableRecord;
    bolt->setName("BOLT");
    AcDbObjectId boltId;
    ASSERT_EQ(bt->add(boltId, bolt), Acad::eOk);
    bt->close();
    auto* circle = new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 9);
    // The record is still open from its creation, which appending needs; it is closed after its
    // circle.
    ASSERT_EQ(bolt->appendAcDbEntity(circle), Acad::eOk);
    circle->close();
    bolt->close();
    // Noted before the insertion, to compare with afterwards.
    AcDbObjectId layer0 = dst.clayer();

    AcDbObjectId blockId;
    // The source stays the caller's: src keeps ownership and the same drawing is inserted three
    // more times below.
    ASSERT_EQ(dst.insert(blockId, "ZQ_A_17", src.get()), Acad::eOk) << dst.fileError();
    auto* def = AcDbBlockTableRecord::cast(dst.peek(blockId.handle()));
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def->name(), "ZQ_A_17");
    // The source's base point becomes the origin of the definition.
    EXPECT_EQ(def->origin(), AcGePoint3d(50, 25, 0));
    EXPECT_EQ(kinds(dst, blockId), (std::vector<std::string>{"AcDbPolyline", "AcDbBlockReference", "AcDbLine"}));
    // Inserting under a name makes a definition and places no reference to it.
    EXPECT_TRUE(live(dst, dst.modelSpaceId()).empty());
    EXPECT_EQ(dst.clayer(), layer0) << "the source's current layer does not become the target's";
    EXPECT_EQ(layerColour(dst, "PROFILE"), 3);
    // The nested reference uses the target's BOLT, which keeps its one circle of radius 9.
    auto* nested = AcDbBlockReference::cast(dst.peek(live(dst, blockId)[1].handle()));
    ASSERT_NE(nested, nullptr);
    // The reference came from a drawing with its own BOLT, so its link had to be turned to the
    // target's record of that name.
    EXPECT_EQ(nested->blockTableRecord(), boltId);
    ASSERT_EQ(live(dst, boltId).size(), 1u);
    EXPECT_DOUBLE_EQ(AcDbCircle::cast(dst.peek(live(dst, boltId)[0].handle()))->radius(), 9);
    EXPECT_TRUE(blockNamed(dst, "ARXASIDE_1").isNull());

    // A reference at the origin shows the drawing with its base point there.
    auto* ref = new AcDbBlockReference(AcGePoint3d(), blockId);
    AcDbObjectId refId = addToModelSpace(dst, ref);
    // A point p of the definition shows at p − origin + position: the line's end at x = 300 comes
    // to 300 − 50 + 0 = 250.
    AcDbExtents ext = extentsOf(dst, {refId});
    // The box 0..100 × 0..50 and the line to x = 300, moved by −(50, 25).
    EXPECT_NEAR(ext.minPoint().x, -50, 1e-9);
    EXPECT_NEAR(ext.maxPoint().x, 250, 1e-9);
    EXPECT_NEAR(ext.minPoint().y, -25, 1e-9);
    EXPECT_NEAR(ext.maxPoint().y, 25, 1e-9);

    // The name is taken now; "*" gives a new anonymous block each time.
    AcDbObjectId again;
    EXPECT_EQ(dst.insert(again, "ZQ_A_17", src.get()), Acad::eDuplicateRecordName);
    AcDbObjectId anon1, anon2;
    ASSERT_EQ(dst.insert(anon1, "*", src.get()), Acad::eOk);
    ASSERT_EQ(dst.insert(anon2, "*", src.get()), Acad::eOk);
    EXPECT_NE(anon1, anon2);
    // Only the prefix is compared, as the rest of an anonymous name is the database's choice.
    EXPECT_EQ(std::string(AcDbBlockTableRecord::cast(dst.peek(anon1.handle()))->name()).substr(0, 2), "*U");
}

TEST(DrawingTransfer, InsertingIntoModelSpaceWithATransformation) {
    auto src = readSource();
    AcDbDatabase dst;
    // This overload puts the entities straight into model space, with no block around them. The
    // shift is (0, 0, 0) − (50, 25, 0), so the polyline's box 0..100 × 0..50 becomes −50..50 ×
    // −25..25.
    ASSERT_EQ(dst.insert(AcGeMatrix3d::translation(AcGePoint3d::kOrigin - src->insbase()), src.get()), Acad::eOk);
    AcDbObjectIdArray ms = live(dst, dst.modelSpaceId());
    ASSERT_EQ(ms.size(), 3u);
    AcDbExtents box = extentsOf(dst, {ms[0]});
    EXPECT_EQ(box.minPoint(), AcGePoint3d(-50, -25, 0));
    EXPECT_EQ(box.maxPoint(), AcGePoint3d(50, 25, 0));
    EXPECT_EQ(dst.insbase(), AcGePoint3d()) << "the target's base point stays";
}

TEST(DrawingTransfer, CopyingEntitiesWithinADrawingFillsTheIdMap) {
    auto db = readSource();
    AcDbObjectIdArray ms = live(*db, db->modelSpaceId());
    AcDbIdMapping map;
    ASSERT_EQ(db->deepCloneObjects({ms[0], ms[1]}, db->modelSpaceId(), map), Acad::eOk);
    // Two pairs for two entities: the block definition behind the reference is shared, not copied,
    // and has no pair of its own.
    ASSERT_EQ(map.pairs().size(), 2u);
    EXPECT_EQ(map.destDb(), db.get());
    // The key is filled in by the caller; compute looks it up and sets the value to the copy's id.
    AcDbIdPair pair{ms[1], {}};
    ASSERT_TRUE(map.compute(pair));
    EXPECT_NE(pair.value, ms[1]);
    EXPECT_EQ(AcDbBlockReference::cast(db->peek(pair.value.handle()))->blockTableRecord(), blockNamed(*db, "BOLT"));
    // The three entities of the source and the two copies.
    EXPECT_EQ(live(*db, db->modelSpaceId()).size(), 5u);
    AcDbIdPair notCopied{ms[2], {}};
    EXPECT_FALSE(map.compute(notCopied));

    AcDbDatabase other;
    // The entity belongs to db, so another database refuses to clone it, even into its own model
    // space.
    EXPECT_EQ(other.deepCloneObjects({ms[0]}, other.modelSpaceId(), map), Acad::eWrongDatabase);
}
