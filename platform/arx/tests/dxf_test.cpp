// Drawings as DXF: what the host writes opens in another reader (ezdxf) without audit errors,
// what that reader writes opens in the host, the host's own files read back the same, and
// damaged files are refused with the line at fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;

namespace {

using lumora::testing::RunPython;

// Named by the process id, so test programs running side by side do not share files. Every call in
// one process gives the same folder, so each test uses its own file names and removes the whole
// folder at its end; the next call makes it again. A folder already there is no error for
// create_directories.
fs::path tempDir() {
    fs::path d = fs::temp_directory_path() / ("arx_dxf_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

// Adds an entity to a block, or to model space when no block is given, and closes both. The entity
// is closed on return, so its properties are set before the call, or it is opened again by the
// returned id, as buildSample does with its line and its block reference.
template <class T>
AcDbObjectId append(AcDbDatabase& db, T* e, AcDbObjectId space = AcDbObjectId()) {
    AcDbBlockTableRecord* b = nullptr;
    acdbOpenObject(b, space.isNull() ? db.modelSpaceId() : space, AcDb::kForWrite);
    AcDbObjectId id;
    EXPECT_EQ(b->appendAcDbEntity(id, e), Acad::eOk);
    e->close();
    b->close();
    return id;
}

// A drawing with one of every kind the host keeps, and the objects around them.
void buildSample(AcDbDatabase& db) {
    // The layer is made before the line, which is put on it by name.
    AcDbLayerTable* lt = nullptr;
    db.getLayerTable(lt, AcDb::kForWrite);
    auto* layer = new AcDbLayerTableRecord;
    layer->setName("墙体");
    AcCmColor green;
    green.setColorIndex(3);
    layer->setColor(green);
    lt->add(layer);
    layer->close();
    lt->close();
    AcDbRegAppTable* apps = nullptr;
    // Extended data is kept under an application name, which the drawing must have registered. The
    // line's data at the end of this function starts with this one.
    db.getRegAppTable(apps, AcDb::kForWrite);
    auto* app = new AcDbRegAppTableRecord;
    app->setName("LUMORA");
    apps->add(app);
    app->close();
    apps->close();

    auto* line = new AcDbLine({0, 0, 0}, {100, 0, 0});
    line->setLayer("墙体");
    // The ids of the line and the circle are kept for the group below. The line's id is used once
    // more to give it extended data and an extension dictionary.
    AcDbObjectId lineId = append(db, line);
    AcDbObjectId circleId = append(db, new AcDbCircle({50, 50, 0}, AcGeVector3d::kZAxis, 10));
    append(db, new AcDbArc({0, 0, 0}, 20, 0, acge::kPi / 2));
    auto* pl = new AcDbPolyline;
    // A bulge is the tangent of a quarter of the arc's angle: 0.5 makes the side from (0,0) to
    // (10,0) an arc of 4·atan(0.5), about 106 degrees. The vertices without a bulge start straight
    // sides.
    pl->addVertexAt(0, {0, 0}, 0.5);
    pl->addVertexAt(1, {10, 0});
    pl->addVertexAt(2, {10, 10});
    pl->setClosed(true);
    append(db, pl);
    auto* text = new AcDbText({5, 5, 0}, "型材 A", AcDbObjectId(), 3.5, acge::kPi / 6);
    // Centred text is placed by its alignment point, not by the position given to the constructor.
    // The mode and the point are therefore set first, and adjustAlignment then works from both.
    text->setHorizontalMode(AcDb::kTextCenter);
    text->setAlignmentPoint({8, 5, 0});
    text->adjustAlignment();
    append(db, text);
    auto* mt = new AcDbMText;
    mt->setLocation({0, 30, 0});
    // DXF keeps paragraph text in pieces of at most 250 characters. The 300 letters make the
    // writer split the contents and the reader join them again, with the paragraph break \P
    // falling in the last piece.
    mt->setContents(std::string(300, 'x').append("\\P第二行").c_str());
    append(db, mt);
    append(db, new AcDbPoint({7, 8, 0}));
    auto* ray = new AcDbRay;
    ray->setUnitDir({1, 1, 0});
    append(db, ray);
    auto* solid = new AcDbHatch;
    solid->appendLoop(AcDbHatch::kExternal, {{0, 0}, {5, 0}, {5, 5}, {0, 5}}, {});
    append(db, solid);
    auto* ansi = new AcDbHatch;
    ansi->setPattern(AcDbHatch::kPreDefined, "ANSI31");
    // Two vertices are enough for a closed loop here. Bulge 0 gives the straight edge from (20,0)
    // to (30,0), and bulge 1, an arc of 4·atan(1) = 180 degrees, leads back from (30,0) as a half
    // circle of radius 5.
    ansi->appendLoop(AcDbHatch::kExternal, {{20, 0}, {30, 0}}, {0, 1});
    append(db, ansi);

    append(db, new AcDbEllipse({0, -50, 0}, AcGeVector3d::kZAxis, {20, 0, 0}, 0.5, 0, acge::kPi));
    append(db, new AcDbSpline(AcGePoint3dArray{{0, 60, 0}, {10, 65, 0}, {20, 60, 0}, {30, 55, 0}}));
    // One bulge for each vertex, in the same order: only the side leaving (50,0,0) is curved.
    std::vector<double> bulges{0.5, 0, 0};
    append(db, new AcDb2dPolyline(AcDb::k2dSimplePoly, {{50, 0, 0}, {60, 0, 0}, {60, 10, 0}}, 0, true, &bulges));
    append(db, new AcDb3dPolyline(AcDb::k3dSimplePoly, {{70, 0, 0}, {80, 0, 5}, {80, 10, 10}}));
    append(db, new AcDbShape({90, 0, 0}, 2.5, "BOLT"));
    auto* ml = new AcDbMline;
    for (AcGePoint3d p : {AcGePoint3d(0, 100, 0), AcGePoint3d(100, 100, 0), AcGePoint3d(100, 200, 0)}) ml->appendSeg(p);
    append(db, ml);
    auto* callout = new AcDbMText;
    callout->setLocation({60, 80, 0});
    callout->setContents("引出说明");
    // The note goes into the drawing before the leader, since the leader is attached to it by its
    // id.
    AcDbObjectId noteId = append(db, callout);
    auto* leader = new AcDbLeader;
    leader->appendVertex({40, 60, 0});
    leader->appendVertex({60, 80, 0});
    leader->attachAnnotation(noteId);
    append(db, leader);
    // The two dimensions measure differently. This one is turned by 0 degrees and takes the
    // horizontal distance, 100, though its points also differ by 20 in y. The aligned one below
    // takes the true distance from (0,0) to (30,40), which is 50, and its <> stands for that
    // number in the text.
    auto* rot = new AcDbRotatedDimension(0, {0, 0, 0}, {100, 20, 0}, {50, -10, 0});
    rot->setDimtad(0);
    append(db, rot);
    append(db, new AcDbAlignedDimension({0, 0, 0}, {30, 40, 0}, {-5, 5, 0}, "<> mm"));

    AcDbBlockTable* bt = nullptr;
    db.getBlockTable(bt, AcDb::kForWrite);
    auto* blk = new AcDbBlockTableRecord;
    // The block's record is added to the table first: that gives the id under which the circle and
    // the attribute definition are appended to it and the reference finds it.
    blk->setName("标记");
    AcDbObjectId blkId;
    bt->add(blkId, blk);
    blk->close();
    bt->close();
    append(db, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 2), blkId);
    auto* def = new AcDbAttributeDefinition;
    def->setTag("编号");
    def->setPrompt("输入编号");
    def->setPosition({0, -4, 0});
    append(db, def, blkId);
    auto* ref = new AcDbBlockReference({200, 0, 0}, blkId);
    ref->setRotation(acge::kPi / 2);
    AcDbObjectId refId = append(db, ref);
    // append has closed the reference, so it is opened again for write to take its attribute. The
    // attribute belongs to the reference, not to model space, and is matched to its definition by
    // the tag. Its position is set here outright, in drawing coordinates.
    acdbOpenObject(ref, refId, AcDb::kForWrite);
    auto* att = new AcDbAttribute;
    att->setTag("编号");
    att->setTextString("A-1");
    att->setPosition({200, -4, 0});
    ref->appendAttribute(att);
    att->close();
    ref->close();

    AcDbDictionary* groups = nullptr;
    db.getGroupDictionary(groups, AcDb::kForWrite);
    auto* g = new AcDbGroup("两件");
    AcDbObjectId gid;
    // The group enters the dictionary before it takes members. The line is appended first, and the
    // test that reads the file back relies on that order when it opens the first member as a line.
    groups->setAt("G1", g, gid);
    g->append(lineId);
    g->append(circleId);
    g->close();
    groups->close();
    AcDbDictionary* nod = nullptr;
    db.getNamedObjectsDictionary(nod, AcDb::kForWrite);
    auto* xr = new AcDbXrecord;
    AcDbObjectId xid;
    nod->setAt("LUMORA_SETTINGS", xr, xid);
    const double where[3] = {1, 2, 3};
    // The list is pairs of group code and value, ended by 0; a point is passed as an array of
    // three doubles. The record is filled from the list, which stays ours to release.
    resbuf* chain = acutBuildList(1, "图框", 40, 1.5, 70, 7, 10, where, 0);
    xr->setFromRbChain(chain);
    acutRelRb(chain);
    xr->close();
    nod->close();
    AcDbLine* l = nullptr;
    acdbOpenObject(l, lineId, AcDb::kForWrite);
    // The first item, code 1001, names the registered application; the values after it belong to
    // that application.
    resbuf* xd = acutBuildList(1001, "LUMORA", 1000, "立柱", 1040, 2.5, 0);
    l->setXData(xd);
    acutRelRb(xd);
    // The dictionary has to be created before the line can give its id.
    l->createExtensionDictionary();
    AcDbDictionary* ext = nullptr;
    acdbOpenObject(ext, l->extensionDictionary(), AcDb::kForWrite);
    auto* note = new AcDbXrecord;
    AcDbObjectId nid;
    ext->setAt("NOTE", note, nid);
    resbuf* n = acutBuildList(1, "备注", 0);
    note->setFromRbChain(n);
    acutRelRb(n);
    note->close();
    ext->close();
    l->close();
}

// What each entity of model space is, in order, as its definition list shows it.
std::vector<std::string> summary(AcDbDatabase& db) {
    std::vector<std::string> out;
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    for (const auto& id : ms->entityIds()) {
        ads_name n;
        acdbGetAdsName(n, id);
        resbuf* l = acdbEntGet(n);
        std::string s;
        // Large enough for the longest item: a group code and two numbers of at most 16 characters
        // each, such as -1.23456789e-300, with their separators.
        char b[64];
        for (resbuf* rb = l; rb; rb = rb->rbnext) {
            int c = rb->restype;
            if (c == -1 || c == 5 || c == 330) continue;  // names and handles differ between files
            // The kind of the group code tells which member of the value union holds the data.
            // Points are compared by x and y only, so a line's end at (100,0,0) reads "11=100,0;".
            // Nine significant digits keep the last decimals of a number written as text from
            // counting as a difference. Other kinds are left out.
            switch (dxfValueKind(c)) {
            case DxfValueKind::kString: s += std::to_string(c) + "=" + rb->resval.rstring + ";"; break;
            case DxfValueKind::kPoint:
                std::snprintf(b, sizeof b, "%d=%.9g,%.9g;", c, rb->resval.rpoint[0], rb->resval.rpoint[1]);
                s += b;
                break;
            case DxfValueKind::kReal: std::snprintf(b, sizeof b, "%d=%.9g;", c, rb->resval.rreal); s += b; break;
            case DxfValueKind::kShort: s += std::to_string(c) + "=" + std::to_string(rb->resval.rint) + ";"; break;
            case DxfValueKind::kLong: s += std::to_string(c) + "=" + std::to_string(rb->resval.rlong) + ";"; break;
            default: break;
            }
        }
        acutRelRb(l);
        out.push_back(s);
    }
    ms->close();
    return out;
}

// Saves the sample, reads it into a second database and compares the summaries. A summary covers
// only the entities of model space, so the group, the dictionaries, the extended data and the
// leader's text are checked one by one after it.
TEST(Dxf, HostDrawingReadsBackTheSameAndOpensInEzdxf) {
    fs::path dir = tempDir();
    AcDbDatabase db;
    buildSample(db);
    std::string file = (dir / "host.dxf").string();
    ASSERT_EQ(db.dxfOut(file.c_str()), Acad::eOk);

    // false leaves out the default drawing, so the layers, styles and dictionaries are to come
    // from the file.
    AcDbDatabase back(false);
    ASSERT_EQ(back.dxfIn(file.c_str()), Acad::eOk);
    EXPECT_EQ(summary(back), summary(db));

    // Groups, dictionaries, extension records and extended data come back.
    AcDbDictionary* groups = nullptr;
    back.getGroupDictionary(groups, AcDb::kForRead);
    AcDbObjectId gid;
    ASSERT_EQ(groups->getAt("G1", gid), Acad::eOk);
    groups->close();
    AcDbGroup* g = nullptr;
    acdbOpenObject(g, gid, AcDb::kForRead);
    EXPECT_EQ(g->numEntities(), 2);
    EXPECT_STREQ(g->description(), "两件");
    AcDbObjectIdArray members;
    g->allEntityIds(members);
    g->close();
    AcDbLine* line = nullptr;
    // The first member is the line, as buildSample appended it before the circle. A group whose
    // members came back in another order would fail here.
    ASSERT_EQ(acdbOpenObject(line, members[0], AcDb::kForRead), Acad::eOk);
    resbuf* xd = line->xData("LUMORA");
    ASSERT_NE(xd, nullptr);
    // The first item of the list is the application name, the next one the first value.
    EXPECT_STREQ(xd->rbnext->resval.rstring, "立柱");
    acutRelRb(xd);
    AcDbDictionary* ext = nullptr;
    ASSERT_EQ(acdbOpenObject(ext, line->extensionDictionary(), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(ext->has("NOTE"));
    ext->close();
    line->close();
    AcDbDictionary* nod = nullptr;
    back.getNamedObjectsDictionary(nod, AcDb::kForRead);
    AcDbObjectId xid;
    ASSERT_EQ(nod->getAt("LUMORA_SETTINGS", xid), Acad::eOk);
    nod->close();
    AcDbXrecord* xr = nullptr;
    acdbOpenObject(xr, xid, AcDb::kForRead);
    resbuf* chain = nullptr;
    xr->rbChain(&chain);
    xr->close();
    ASSERT_NE(chain, nullptr);
    EXPECT_STREQ(chain->resval.rstring, "图框");
    // The fourth item of the list, after the string, the real and the integer: the point (1,2,3),
    // whose z must survive too.
    EXPECT_DOUBLE_EQ(chain->rbnext->rbnext->rbnext->resval.rpoint[2], 3);
    acutRelRb(chain);

    // The leader keeps its text.
    for (const auto& id : AcDbBlockTableRecord::cast(back.peek(back.modelSpaceId().handle()))->entityIds())
        if (auto* ld = AcDbLeader::cast(back.peek(id.handle()))) {
            ASSERT_FALSE(ld->annotationObjId().isNull());
            EXPECT_STREQ(AcDbMText::cast(back.peek(ld->annotationObjId().handle()))->contents(), "引出说明");
        }

    // The saved file keeps a copy of the previous one.
    ASSERT_EQ(db.dxfOut(file.c_str()), Acad::eOk);
    // It takes a second save to show this, since the first one found no host.dxf to keep.
    EXPECT_TRUE(fs::exists(dir / "host.bak"));

    // What needs no Python stands above, so it has been checked even where ezdxf is not installed.
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    const auto audited = RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_audit.py " + file);
    ASSERT_TRUE(audited.ok()) << audited.said();
    const std::string& audit = audited.out;
    EXPECT_NE(audit.find("errors 0"), std::string::npos) << audit;
    // The pairs are the paragraph and the leader's note, the solid and the patterned hatch, the
    // rotated and the aligned dimension, and the 2D and 3D polylines, which share the kind
    // POLYLINE. The circle inside the block 标记 is not expected in the count.
    for (const char* kind : {"LINE 1", "CIRCLE 1", "ARC 1", "LWPOLYLINE 1", "TEXT 1", "MTEXT 2", "LEADER 1", "POINT 1", "RAY 1",
                             "HATCH 2", "INSERT 1", "DIMENSION 2", "ELLIPSE 1", "SPLINE 1", "POLYLINE 2",
                             "SHAPE 1", "MLINE 1"})
        EXPECT_NE(audit.find(kind), std::string::npos) << kind << "\n" << audit;
    fs::remove_all(dir);
}

// The text is read with arxDxfRead instead of dxfIn, as its report tells how many entities were
// skipped. An entity the host did not know would show there, and the exact table of kinds below
// would show one lost, doubled or read as another kind.
TEST(Dxf, EzdxfDrawingOpensInTheHost) {
    fs::path dir = tempDir();
    std::string file = (dir / "ezdxf.dxf").string();
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    const auto written = RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_write.py " + file);
    ASSERT_TRUE(written.ok()) << written.said();
    AcDbDatabase db;
    std::ifstream f(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ArxDxfReport report;
    ASSERT_EQ(arxDxfRead(&db, text, &report), Acad::eOk) << report.error;
    EXPECT_EQ(report.skippedEntities, 0);

    std::map<std::string, int> kinds;
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    for (const auto& id : ms->entityIds()) {
        auto* e = AcDbEntity::cast(db.peek(id.handle()));
        ++kinds[e->dxfTypeName()];
        if (auto* t = AcDbText::cast(e)) {
            EXPECT_STREQ(t->textString(), "型材 A");
            EXPECT_DOUBLE_EQ(t->height(), 3.5);
            auto* style = AcDbTextStyleTableRecord::cast(db.peek(t->textStyle().handle()));
            ASSERT_NE(style, nullptr);
            EXPECT_STREQ(style->name(), "说明");
        } else if (auto* m = AcDbMText::cast(e)) {
            EXPECT_EQ(m->text(), "第一行\n第二行");
        } else if (auto* r = AcDbBlockReference::cast(e)) {
            ASSERT_EQ(r->attributeIds().size(), 1u);
            auto* a = AcDbAttribute::cast(db.peek(r->attributeIds()[0].handle()));
            EXPECT_STREQ(a->tag(), "编号");
            EXPECT_STREQ(a->textString(), "A-1");
            EXPECT_NEAR(r->rotation(), acge::kPi / 2, 1e-12);
        } else if (auto* h = AcDbHatch::cast(e)) {
            EXPECT_EQ(h->numLoops(), 1);
        } else if (auto* l = AcDbLine::cast(e)) {
            EXPECT_STREQ(l->layer(), "墙体");
        }
    }
    ms->close();
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"ARC", 1}, {"CIRCLE", 1}, {"HATCH", 2}, {"INSERT", 1}, {"LINE", 1},
                                                {"LWPOLYLINE", 1}, {"MTEXT", 1}, {"POINT", 1}, {"RAY", 1}, {"TEXT", 1},
                                                {"ELLIPSE", 1}, {"MLINE", 1}, {"POLYLINE", 2}}));
    // The edge path of a line and a half circle: the area of the half disc.
    for (const auto& id : AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()))->entityIds())
        if (auto* h = AcDbHatch::cast(db.peek(id.handle())); h && std::string(h->patternName()) != "SOLID") {
            // The radius is 5, so the area is 25π/2, about 39.27. Reading the arc as a straight
            // edge would give 0.
            EXPECT_NEAR(h->area(), acge::kPi * 25 / 2, 1e-9);
        }

    AcDbLayerTable* lt = nullptr;
    db.getLayerTable(lt, AcDb::kForRead);
    AcDbLayerTableRecord* wall = nullptr;
    ASSERT_EQ(lt->getAt("墙体", wall, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(wall->color().colorIndex(), 3);
    wall->close();
    lt->close();
    AcDbDictionary* groups = nullptr;
    db.getGroupDictionary(groups, AcDb::kForRead);
    AcDbObjectId gid;
    ASSERT_EQ(groups->getAt("G1", gid), Acad::eOk);
    groups->close();
    EXPECT_EQ(AcDbGroup::cast(db.peek(gid.handle()))->numEntities(), 2);

    // Written back, with the multiline style the file named, it opens in ezdxf again.
    std::string again = (dir / "again.dxf").string();
    ASSERT_EQ(db.dxfOut(again.c_str()), Acad::eOk);
    const auto audited = RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_audit.py " + again);
    ASSERT_TRUE(audited.ok()) << audited.said();
    const std::string& audit = audited.out;
    EXPECT_NE(audit.find("errors 0"), std::string::npos) << audit;
    EXPECT_NE(audit.find("MLINE 1"), std::string::npos) << audit;
    fs::remove_all(dir);
}

// The line in each message counts from 1 and covers codes and values alike. With "xx" the bad code
// is the third line. In the coordinate case the sixteenth line is 1e999, which is written like a
// number but is too large for a double. A file cut short is reported at its last line, the tenth
// in both cases.
TEST(Dxf, DamagedFilesAreRefusedWithTheLine) {
    struct Case {
        const char* what;
        std::string text;
        Acad::ErrorStatus status;
        const char* error;
    } cases[] = {
        {"empty", "", Acad::eBadDxfFile, "文件为空"},
        {"group code not a number", "  0\nSECTION\nxx\nHEADER\n", Acad::eBadDxfFile, "第 3 行: 组码无效"},
        {"group code out of range", "99999\nX\n", Acad::eBadDxfFile, "第 1 行: 组码无效"},
        {"value missing", "  0\nSECTION\n  2\n", Acad::eBadDxfFile, "第 3 行: 组码后缺少值"},
        {"coordinate not a number, after a good line on a new layer",
         "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nNEW\n10\n1\n0\nLINE\n8\n0\n10\n1e999\n0\nENDSEC\n0\nEOF\n",
         Acad::eBadDxfFile, "第 16 行: 数值无效"},
        // A file cut short opens as nothing: saved again, the part would replace the whole.
        {"cut short after an entity", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n2\n", Acad::eBadDxfFile,
         "第 10 行: 文件到此中断,ENTITIES 段没有结束(缺少 ENDSEC 和 EOF)"},
        {"cut short between sections", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nNEW\n0\nENDSEC\n", Acad::eBadDxfFile,
         "第 10 行: 文件到此中断,缺少文件结束标记 EOF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database for each case, so that whatever is found in it afterwards came from that
        // file.
        AcDbDatabase db;
        ArxDxfReport r;
        EXPECT_EQ(arxDxfRead(&db, c.text, &r), c.status);
        EXPECT_EQ(r.error, c.error);
        // A refused file leaves nothing behind.
        if (c.status != Acad::eOk) {
            // Two of the files hold a line on the layer NEW before the place where they fail.
            // Neither the line nor the layer made for it may stay.
            EXPECT_TRUE(summary(db).empty());
            AcDbLayerTable* lt = nullptr;
            db.getLayerTable(lt, AcDb::kForRead);
            EXPECT_FALSE(lt->has("NEW"));
            lt->close();
        }
    }
    AcDbDatabase db;
    // The failed read leaves the database fit for use: the next file is read into the same one.
    EXPECT_EQ(db.dxfIn("/nonexistent/x.dxf"), Acad::eFileNotFound);

    // A block holding a reference to itself shows its own entities once, without recursing.
    std::ifstream f(LUMORA_TEST_DATA_DIR "/../fuzz/corpus/dxf_read/self_referencing_block.dxf", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(arxDxfRead(&db, text), Acad::eOk);
    ASSERT_EQ(db.updateExt(), Acad::eOk);
    EXPECT_NEAR(db.extmin().x, 100, 1e-12);
    EXPECT_NEAR(db.extmax().x, 105, 1e-12);
}

// A dimension's own text height and style (DIMTXT, DIMTXSTY) over its style's: what it draws,
// and the ACAD application's DSTYLE data through a file both ways with ezdxf.
AcDbObjectId addTextStyle(AcDbDatabase& db, const char* name) {
    AcDbTextStyleTable* t = nullptr;
    AcDbObjectId id;
    if (db.getTextStyleTable(t, AcDb::kForWrite) != Acad::eOk) return id;
    auto* r = new AcDbTextStyleTableRecord;
    r->setName(name);
    // Once added, the record belongs to the drawing and is only closed. If the table refuses it,
    // it is still ours and is deleted, and the returned id is null, as it is when the table cannot
    // be opened.
    if (t->add(id, r) == Acad::eOk) r->close();
    else delete r;
    t->close();
    return id;
}

std::string styleName(AcDbDatabase& db, const AcDbObjectId& id) {
    std::string name;
    // A null id, or one of an object that is not a text style, gives an empty name, so a
    // comparison with "HZ" fails as a test result instead of crashing.
    if (id.isNull()) return name;
    if (auto* s = AcDbTextStyleTableRecord::cast(db.peek(id.handle()))) s->getName(name);
    return name;
}

// The exploded dimension's text, a paragraph text as in the blocks of CAD programs.
std::unique_ptr<AcDbMText> textOf(const AcDbDimension* d) {
    AcDbVoidPtrArray parts;
    EXPECT_EQ(d->explode(parts), Acad::eOk);
    std::unique_ptr<AcDbMText> text;
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        // explode hands over new entities that the caller owns. The first paragraph text is kept
        // and everything else deleted; the result is null if the dimension drew none.
        if (auto* t = AcDbMText::cast(e); t && !text) text.reset(t);
        else delete e;
    }
    return text;
}

TEST(Dxf, DimensionTextHeightAndStyleOverrideTheStyles) {
    AcDbDatabase db;
    const AcDbObjectId hz = addTextStyle(db, "HZ");
    auto* dim = new AcDbRotatedDimension(0, {0, 0, 0}, {100, 0, 0}, {50, -10, 0});
    const AcDbObjectId id = append(db, dim);
    AcDbRotatedDimension* d = nullptr;
    ASSERT_EQ(acdbOpenObject(d, id, AcDb::kForWrite), Acad::eOk);
    // The height is taken from the style before any override is set, to compare with what the
    // dimension draws.
    const double styleHeight = d->dimtxt();
    EXPECT_FALSE(d->hasDimtxtOverride());
    EXPECT_FALSE(d->hasDimtxstyOverride());
    EXPECT_EQ(textOf(d)->textHeight(), styleHeight);

    // NaN compares false with everything, so a check for values of zero or less would not catch
    // it; it has to be refused as well.
    for (double bad : {0.0, -1.0, std::nan("")}) EXPECT_EQ(d->setDimtxt(bad), Acad::eOutOfRange) << bad;
    // A valid id of the wrong class: model space is a block, not a text style.
    EXPECT_EQ(d->setDimtxsty(db.modelSpaceId()), Acad::eNotThatKindOfClass);
    ASSERT_EQ(d->setDimtxt(3.5), Acad::eOk);
    ASSERT_EQ(d->setDimtxsty(hz), Acad::eOk);
    EXPECT_EQ(d->dimtxt(), 3.5);
    EXPECT_EQ(d->dimtxsty(), hz);
    const auto text = textOf(d);
    EXPECT_EQ(text->textHeight(), 3.5);
    EXPECT_EQ(text->textStyle(), hz);
    d->close();
}

TEST(Dxf, DimensionOverridesGoThroughTheFileAsCadProgramsWriteThem) {
    const fs::path dir = tempDir();
    const std::string script = LUMORA_TEST_DATA_DIR "/ezdxf_dim_overrides.py";

    // The host writes them; ezdxf reads them as overrides of the dimension.
    {
        AcDbDatabase db;
        const AcDbObjectId hz = addTextStyle(db, "HZ");
        auto* dim = new AcDbRotatedDimension(0, {0, 0, 0}, {100, 0, 0}, {50, -10, 0});
        dim->setDimtxt(3.5);
        dim->setDimtxsty(hz);
        append(db, dim);
        // A second dimension without overrides, to show that those of the first stay with it and
        // do not reach the style or its neighbour.
        append(db, new AcDbRotatedDimension(0, {0, 20, 0}, {100, 20, 0}, {50, 30, 0}));
        const std::string file = (dir / "host.dxf").string();
        ASSERT_EQ(db.dxfOut(file.c_str()), Acad::eOk);

        AcDbDatabase back(false);
        ASSERT_EQ(back.dxfIn(file.c_str()), Acad::eOk);
        int overridden = 0, plain = 0;
        for (const auto& e : AcDbBlockTableRecord::cast(back.peek(back.modelSpaceId().handle()))->entityIds()) {
            auto* d = AcDbDimension::cast(back.peek(e.handle()));
            if (!d) continue;
            if (d->hasDimtxtOverride()) {
                ++overridden;
                EXPECT_EQ(d->dimtxt(), 3.5);
                EXPECT_EQ(styleName(back, d->dimtxsty()), "HZ");
            } else {
                ++plain;
                EXPECT_FALSE(d->hasDimtxstyOverride());
            }
        }
        // The counts make sure both dimensions were met; with none read back, the loop would check
        // nothing and pass.
        EXPECT_EQ(overridden, 1);
        EXPECT_EQ(plain, 1);

        LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
        const auto ezdxfRead = RunPython(script + " read " + file);
        ASSERT_TRUE(ezdxfRead.ok()) << ezdxfRead.said();
        const std::string& read = ezdxfRead.out;
        EXPECT_NE(read.find("dimtxt 3.5 dimtxsty HZ"), std::string::npos) << read;
        // A dash stands for a value the dimension does not override.
        EXPECT_NE(read.find("dimtxt - dimtxsty -"), std::string::npos) << read;
    }

    // ezdxf writes them; the host reads them.
    const std::string file = (dir / "ezdxf.dxf").string();
    const auto written = RunPython(script + " write " + file);
    ASSERT_TRUE(written.ok() && fs::exists(file)) << written.said();
    AcDbDatabase db(false);
    ASSERT_EQ(db.dxfIn(file.c_str()), Acad::eOk);
    int found = 0;
    for (const auto& e : AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()))->entityIds()) {
        auto* d = AcDbDimension::cast(db.peek(e.handle()));
        if (!d) continue;
        ++found;
        EXPECT_EQ(d->dimtxt(), 5);
        EXPECT_EQ(styleName(db, d->dimtxsty()), "HZ");
    }
    // Without this a file read without its dimension would pass, as the checks in the loop would
    // never run.
    EXPECT_EQ(found, 1);
    fs::remove_all(dir);
}

}  // namespace
