// A module's own entity class: written to the drawing file with its class record and its own
// groups, read back as the same class with every field, refused when its groups are damaged.
#include <gtest/gtest.h>

#include "arx/AcDbDxf.h"
#include "arx/AcDbProxy.h"
#include "arx/AcDbDxfFiler.h"
#include "arx_test_support.h"

namespace {

// A square entity with text, binary data and a text style reference is written to DXF text and
// read into a second database, where its fields must match. dxfOutFields and dxfInFields are a
// pair: the reader takes groups in the order the writer put them, so a field added to one belongs
// at the same place in the other. The last test drives the filer without a drawing.
class ArxTestTag : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(ArxTestTag)
    AcGePoint3d base;
    double size = 1;
    std::string label, blob;
    Adesk::Int16 count = 0;
    bool boxed = false;
    AcDbObjectId style;

    void segments(std::vector<acge::Seg>& out) const override {
        // The corners run counterclockwise from base at the lower left: base 1.5,-2 with size 4
        // spans 1.5 to 5.5 in x. The z of base does not enter.
        AcGePoint2d a(base.x, base.y), b(base.x + size, base.y), c(base.x + size, base.y + size), d(base.x, base.y + size);
        for (auto [p, q] : {std::pair{a, b}, {b, c}, {c, d}, {d, a}}) out.push_back(acge::Seg::line(p, q));
    }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* f) const override {
        AcDbEntity::dxfOutFields(f);
        f->writeItem(100, "ArxTestTag");
        // The version comes before the fields, so the reader can refuse a layout it does not know
        // before it fills any of them.
        f->writeInt16(70, 1);
        f->writePoint3d(10, base);
        f->writeDouble(40, size);
        f->writeString(1, label);
        f->writeInt16(170, count);
        f->writeBool(280, boxed);
        f->writeBinaryChunk(310, blob);
        f->writeObjectId(340, style);
        return f->filerStatus();
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* f) override {
        AcDbEntity::dxfInFields(f);
        if (!f->atSubclassData("ArxTestTag")) return Acad::eInvalidDxfCode;
        Adesk::Int16 version = 0;
        f->readInt16(&version);
        if (version != 1) return Acad::eInvalidDxfCode;
        f->readPoint3d(&base);
        f->readDouble(&size);
        f->readString(&label);
        f->readInt16(&count);
        f->readBool(&boxed);
        f->readBinaryChunk(&blob);
        f->readObjectId(&style);
        // The reads above are not checked one by one; a failed read stays in the filer's status,
        // which answers here for the whole object.
        return f->filerStatus();
    }
};

ACRX_DXF_DEFINE_MEMBERS(ArxTestTag, AcDbEntity, "ARXTESTTAG", "ArxTestApp")

TEST(CustomEntity, FilesItsOwnGroupsAndReadsBackAsItsClass) {
    ArxTestTag::desc();  // registered, as a module does when it is loaded
    AcDbDatabase db;
    auto* tag = new ArxTestTag;
    tag->base = {1.5, -2, 0.25};
    tag->size = 4;
    tag->label = "立柱 A";
    tag->count = 7;
    tag->boxed = true;
    std::string blob;
    // The values wrap past 255 (i = 37 gives 259, stored as 3), so all 256 byte values occur. The
    // first is zero, which would end the blob at once if it were taken as a C string.
    for (int i = 0; i < 300; ++i) blob += char(i * 7);
    tag->blob = blob;
    tag->style = db.textstyle();
    ASSERT_FALSE(addToModelSpace(db, tag).isNull());
    // This tag keeps its defaults; it makes the class record count 2 and has an empty blob to
    // write.
    addToModelSpace(db, new ArxTestTag);

    std::string text;
    ASSERT_EQ(arxDxfWrite(&db, text), Acad::eOk);
    EXPECT_NE(text.find("  0\nCLASS\n  1\nARXTESTTAG\n  2\nArxTestTag\n  3\nArxTestApp\n 90\n0\n 91\n2\n"), std::string::npos);
    EXPECT_NE(text.find("100\nArxTestTag\n 70\n1\n 10\n1.5\n 20\n-2.0\n 30\n0.25\n 40\n4.0\n  1\n立柱 A\n"), std::string::npos);
    // 300 bytes in three groups of at most 127.
    size_t chunks = 0;
    for (size_t at = text.find("310\n"); at != std::string::npos; at = text.find("310\n", at + 1)) ++chunks;
    EXPECT_EQ(chunks, 3u + 1u);  // and the empty blob of the second tag

    AcDbDatabase back;
    ASSERT_EQ(arxDxfRead(&back, text), Acad::eOk);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, back.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(ms->entityIds().size(), 2u);
    ArxTestTag* t = nullptr;
    ASSERT_EQ(acdbOpenObject(t, ms->entityIds()[0], AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(t->base.isEqualTo({1.5, -2, 0.25}));
    EXPECT_EQ(t->size, 4);
    EXPECT_EQ(t->label, "立柱 A");
    EXPECT_EQ(t->count, 7);
    EXPECT_TRUE(t->boxed);
    EXPECT_EQ(t->blob, blob);
    // The id must point into the database read into, not the one written from.
    EXPECT_EQ(t->style, back.textstyle());
    AcDbExtents ext;
    ASSERT_EQ(t->getGeomExtents(ext), Acad::eOk);
    EXPECT_DOUBLE_EQ(ext.maxPoint().x, 5.5);
    t->close();
    ms->close();

    // Damaged groups keep the entity as the file held it (a proxy), and the drawing is read.
    std::string damaged = text;
    damaged.replace(damaged.find("100\nArxTestTag\n 70\n1\n"), 22, "100\nArxTestTag\n 70\n9\n");
    AcDbDatabase partial;
    ASSERT_EQ(arxDxfRead(&partial, damaged), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(ms, partial.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    // Still two entities: the one whose version is refused is not dropped.
    ASSERT_EQ(ms->entityIds().size(), 2u);
    AcDbObjectPointer<AcDbProxyEntity> kept(ms->entityIds()[0], AcDb::kForRead);
    EXPECT_EQ(kept.openStatus(), Acad::eOk);
    ms->close();
}

TEST(CustomEntity, TheFilerReadsWhatItWrote) {
    AcDbDxfFiler out;
    out.writePoint2d(10, {1, 2});
    out.writeDouble(40, 1.0 / 3, 6);
    out.writeString(1, "two\nlines");
    AcDbDxfFiler in(out.groups(), nullptr);
    resbuf rb;
    ASSERT_EQ(in.readResBuf(&rb), Acad::eOk);
    EXPECT_EQ(rb.restype, 10);
    EXPECT_EQ(rb.resval.rpoint[1], 2);
    double d;
    ASSERT_EQ(in.readDouble(&d), Acad::eOk);
    EXPECT_EQ(d, 0.333333);
    // Puts the double back, so the next read gets the same item again instead of the string.
    in.pushBackItem();
    ASSERT_EQ(in.readDouble(&d), Acad::eOk);
    std::string s;
    ASSERT_EQ(in.readString(&s), Acad::eOk);
    EXPECT_EQ(s, "two lines");
    EXPECT_TRUE(in.atEOF());
    EXPECT_EQ(in.readString(&s), Acad::eInvalidDxfCode);
    EXPECT_EQ(in.filerStatus(), Acad::eInvalidDxfCode);
    // One value is no number, the other has an odd count of hex digits and so makes no whole
    // bytes.
    AcDbDxfFiler bad({{40, "x"}, {310, "ABC"}}, nullptr);
    EXPECT_EQ(bad.readDouble(&d), Acad::eInvalidDxfCode);
    EXPECT_EQ(bad.readBinaryChunk(&s), Acad::eInvalidDxfCode);
}

}  // namespace
