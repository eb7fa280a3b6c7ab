// A drawing from outside survives the host: what it reads it writes back, handles and all; what
// it has no class for it keeps as the file held it; what a user changes is written from the
// object with the rest of its record; and an open and a save of drawings ezdxf writes, in every
// version and as binary, give ezdxf back what it wrote.
#include <gtest/gtest.h>
#include <set>
#include <iterator>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "arx/AcDbDxf.h"
#include "arx/AcDbDxfFiler.h"
#include "arx/AcHost.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbKept.h"
#include "arx/AcDbPlot.h"
#include "arx/AcGiTraits.h"
#include "arx_test_support.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;
using lumora::testing::ShellOutput;

namespace {

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("arx_keep_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

using lumora::testing::RunPython;
bool haveEzdxf() { return lumora::testing::HavePythonModule("ezdxf"); }
const std::string kScript = LUMORA_TEST_DATA_DIR "/ezdxf_keep.py";

// A drawing file from its groups, one "code value" pair a line.
std::string dxf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) {
        const char* space = std::strchr(l, ' ');
        out += std::string(l, space - l) + "\n" + (space + 1) + "\n";
    }
    return out;
}

// The records of a written drawing, each as its groups joined by '|': to find a record whole.
bool holdsRecord(const std::string& text, const std::string& record) {
    std::string flat;
    std::istringstream in(text);
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        size_t b = code.find_first_not_of(' ');
        flat += code.substr(b == std::string::npos ? 0 : b) + " " + value + "|";
    }
    return flat.find(record) != std::string::npos;
}

template <class T>
std::vector<T*> all(AcDbDatabase& db, const AcDbObjectId& block) {
    std::vector<T*> out;
    auto* b = AcDbBlockTableRecord::cast(db.peek(block.handle()));
    for (const auto& id : b->entityIds())
        if (T* t = T::cast(db.peek(id.handle())); t && !t->isErased()) out.push_back(t);
    return out;
}

// ---- records read and written by the host ----

// A small drawing of another program: a line with a thickness, an extrusion, extended data of
// its own application pointing to a circle, and an application's group in its head; handles far
// apart and a handle seed above them.
std::string sampleDrawing() {
    return dxf({"0 SECTION", "2 HEADER", "9 $ACADVER", "1 AC1027", "9 $HANDSEED", "5 400", "9 $PROJECTNAME", "1 幕墙",
                "0 ENDSEC", "0 SECTION", "2 TABLES", "0 TABLE", "2 LAYER", "5 2", "330 0", "100 AcDbSymbolTable", "70 2",
                "0 LAYER", "5 10", "330 2", "100 AcDbSymbolTableRecord", "100 AcDbLayerTableRecord", "2 0", "70 0",
                "62 7", "6 Continuous", "0 LAYER", "5 11", "330 2", "100 AcDbSymbolTableRecord",
                "100 AcDbLayerTableRecord", "2 \\U+94A2A<B>", "70 0", "62 3", "6 Continuous", "390 F", "0 ENDTAB",
                "0 TABLE", "2 APPID", "5 9", "330 0", "100 AcDbSymbolTable", "70 1", "0 APPID", "5 12", "330 9",
                "100 AcDbSymbolTableRecord", "100 AcDbRegAppTableRecord", "2 FACADE", "70 0", "0 ENDTAB",
                "0 TABLE", "2 BLOCK_RECORD", "5 1", "330 0", "100 AcDbSymbolTable", "70 2", "0 BLOCK_RECORD",
                "5 1F", "330 1", "100 AcDbSymbolTableRecord", "100 AcDbBlockTableRecord", "2 *Model_Space",
                "0 BLOCK_RECORD", "5 1E", "330 1", "100 AcDbSymbolTableRecord", "100 AcDbBlockTableRecord",
                "2 *Paper_Space", "0 ENDTAB", "0 ENDSEC", "0 SECTION", "2 BLOCKS", "0 BLOCK", "5 20", "330 1F",
                "100 AcDbEntity", "8 0", "100 AcDbBlockBegin", "2 *Model_Space", "70 0", "10 0", "20 0", "30 0",
                "3 *Model_Space", "1 ", "0 ENDBLK", "5 21", "330 1F", "100 AcDbEntity", "8 0", "100 AcDbBlockEnd",
                "0 ENDSEC", "0 SECTION", "2 ENTITIES", "0 LINE", "5 2A0", "102 {FACADE", "1000 mine", "102 }", "330 1F",
                "100 AcDbEntity", "8 \\U+94A2A<B>", "370 25", "100 AcDbLine", "39 2.5", "10 0", "20 0", "30 0", "11 10",
                "21 0", "31 0", "210 0", "220 0", "230 1", "1001 FACADE", "1000 立柱", "1005 2B0", "0 CIRCLE",
                "5 2B0", "330 1F", "100 AcDbEntity", "8 0", "100 AcDbCircle", "10 5", "20 5", "30 0", "40 0",
                "0 ELLIPSE", "5 2C0", "330 1F", "100 AcDbEntity", "8 0", "100 AcDbEllipse", "10 0", "20 0", "30 0",
                "11 0", "21 5", "31 0", "210 0", "220 0", "230 1", "40 2", "41 0", "42 6.283185307179586",
                "0 SOLID", "5 2D0", "330 1F", "100 AcDbEntity", "8 0", "100 AcDbTrace", "10 0", "20 0", "30 0",
                "11 4", "21 0", "31 0", "12 0", "22 3", "32 0", "13 4", "23 3", "33 0", "0 VIEWPORT", "5 2E0",
                "330 1E", "100 AcDbEntity", "67 1", "8 0", "100 AcDbViewport", "10 100", "20 100", "30 0", "40 200",
                "41 100", "68 2", "69 2", "12 5", "22 5", "45 50", "51 0", "341 11", "90 0", "0 ENDSEC", "0 SECTION",
                "2 OBJECTS", "0 DICTIONARY", "5 C", "330 0", "100 AcDbDictionary", "281 1", "3 FACADE_DATA",
                "350 3A0", "0 SORTENTSTABLE", "5 3A0", "330 C", "100 AcDbSortentsTable", "330 1F", "331 2A0",
                "5 2D0", "0 ENDSEC", "0 EOF"});
}

struct Read {
    AcDbDatabase db;
    ArxDxfReport report;
    Acad::ErrorStatus status;
    explicit Read(const std::string& text) : status(arxDxfRead(&db, text, &report)) {}
    AcDbObject* at(Adesk::UInt64 h) { return db.peek(h); }
    std::string written() {
        std::string out;
        EXPECT_EQ(arxDxfWrite(&db, out), Acad::eOk);
        return out;
    }
};

TEST(KeptRecords, WhatIsReadIsWrittenBackRecordForRecordWithItsHandles) {
    Read r(sampleDrawing());
    ASSERT_EQ(r.status, Acad::eOk) << r.report.error;
    EXPECT_TRUE(r.report.lost.empty());
    // Every record comes back whole, handles and references as the file had them; the name's
    // escape is read as its character and written so.
    std::string out = r.written();
    for (const char* record :
         {"0 LINE|5 2A0|102 {FACADE|1000 mine|102 }|330 1F|100 AcDbEntity|8 钢A<B>|370 25|100 AcDbLine|39 2.5|10 0|",
          "1001 FACADE|1000 立柱|1005 2B0|", "0 CIRCLE|5 2B0|330 1F|100 AcDbEntity|8 0|100 AcDbCircle|10 5|20 5|30 0|40 0|",
          "0 SOLID|5 2D0|330 1F|100 AcDbEntity|8 0|100 AcDbTrace|10 0|", "2 钢A<B>|70 0|62 3|6 Continuous|390 F|",
          "0 SORTENTSTABLE|5 3A0|330 C|100 AcDbSortentsTable|330 1F|331 2A0|5 2D0|", "9 $PROJECTNAME|1 幕墙|"})
        EXPECT_TRUE(holdsRecord(out, record)) << record;
    // Read again, it is the same drawing: writing is stable.
    Read again(out);
    ASSERT_EQ(again.status, Acad::eOk) << again.report.error;
    EXPECT_EQ(again.written(), out);

    // The objects are where their handles say, of the host's classes or kept as read.
    auto* line = AcDbLine::cast(r.at(0x2A0));
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->layer(), "钢A<B>");
    EXPECT_TRUE(line->isAsRead());
    auto* solid = AcDbKeptEntity::cast(r.at(0x2D0));
    ASSERT_NE(solid, nullptr);
    EXPECT_STREQ(solid->dxfTypeName(), "SOLID");
    size_t b = 0, e = 0;
    ASSERT_TRUE(solid->record().subclass("AcDbTrace", b, e));
    EXPECT_EQ(solid->record().point(solid->record().find(13, b, e)), AcGePoint3d(4, 3, 0));
    AcDbExtents ext;
    ASSERT_EQ(solid->getGeomExtents(ext), Acad::eOk);
    EXPECT_EQ(ext.maxPoint(), AcGePoint3d(4, 3, 0));
    auto* sort = AcDbKeptObject::cast(r.at(0x3A0));
    ASSERT_NE(sort, nullptr);
    EXPECT_STREQ(sort->dxfTypeName(), "SORTENTSTABLE");
    EXPECT_EQ(sort->record().reference(sort->record().find(331)), line->objectId());
    EXPECT_EQ(sort->ownerId(), r.db.namedObjectsDictionaryId());
    // A circle of no radius is kept as it is; an ellipse of ratio 2 is the same ellipse with
    // its axes swapped: (0,5) major with ratio 2 is (-10,0) major with ratio 0.5.
    EXPECT_EQ(AcDbCircle::cast(r.at(0x2B0))->radius(), 0);
    auto* ellipse = AcDbEllipse::cast(r.at(0x2C0));
    ASSERT_NE(ellipse, nullptr);
    EXPECT_DOUBLE_EQ(ellipse->radiusRatio(), 0.5);
    EXPECT_NEAR(ellipse->majorAxis().x, -10, 1e-12);
    EXPECT_NEAR(ellipse->majorAxis().y, 0, 1e-12);
    AcGePoint3d p;
    ellipse->getPointAtParam(ellipse->startParam(), p);
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 5, 1e-9);
    EXPECT_TRUE(holdsRecord(out, "40 0.5|"));

    // The sheet's viewport: 100 high on the sheet showing 50 of model space (scale 2), the
    // layer 钢A<B> frozen in it alone.
    auto* vp = AcDbViewport::cast(r.at(0x2E0));
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->ownerId(), r.db.paperSpaceId());
    EXPECT_DOUBLE_EQ(vp->customScale(), 2);
    EXPECT_EQ(vp->frozenLayers(), AcDbObjectIdArray{AcDbObjectId(&r.db, 0x11)});
    EXPECT_TRUE(vp->isOn());
    AcGePoint3d onSheet = AcGePoint3d(5, 5, 0);
    onSheet.transformBy(vp->modelToSheet());
    EXPECT_EQ(onSheet, AcGePoint3d(100, 100, 0));
    EXPECT_TRUE(holdsRecord(out, "0 VIEWPORT|5 2E0|330 1E|100 AcDbEntity|67 1|8 0|100 AcDbViewport|10 100|"));
    // Changed, it names its frozen layer under 331, where other programs read it (the host's
    // older files used 341, read as well).
    AcDbEntity* changed = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(changed, vp->objectId(), AcDb::kForWrite), Acad::eOk);
    changed->close();
    const std::string rewritten = r.written();
    EXPECT_TRUE(holdsRecord(rewritten, "331 11|")) << rewritten;
    EXPECT_FALSE(holdsRecord(rewritten, "341 11|"));
    Read sheetAgain(rewritten);
    ASSERT_EQ(sheetAgain.status, Acad::eOk) << sheetAgain.report.error;
    auto* reread = AcDbViewport::cast(sheetAgain.at(0x2E0));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->frozenLayers(), AcDbObjectIdArray{AcDbObjectId(&sheetAgain.db, 0x11)});

    // New objects take handles above the file's handle seed.
    auto* extra = new AcDbLine({0, 0, 0}, {1, 1, 0});
    AcDbObjectId id = addToModelSpace(r.db, extra);
    EXPECT_GE(id.handle(), 0x400u);
}

// A drawing of many megabytes, whose pairs and text the reader lets go of part by part as it keeps
// its records: opened from its file and read from memory, it is the same drawing, every record
// whole, the last ones as the first.
TEST(KeptRecords, ALargeDrawingOpenedFromItsFileKeepsEveryRecordAsRead) {
    TempDir dir;
    const int blocks = 20000;
    auto hex = [](unsigned v) {
        char b[16];
        std::snprintf(b, sizeof b, "%X", v);
        return std::string(b);
    };
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n9\n$HANDSEED\n5\n" + hex(0x100 + 8 * blocks) +
                       "\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n100\n"
                       "AcDbSymbolTable\n70\n" +
                       std::to_string(blocks) + "\n";
    auto handle = [&](int i, int k) { return hex(0x100 + 8 * i + k); };
    for (int i = 0; i < blocks; ++i)
        text += "0\nBLOCK_RECORD\n5\n" + handle(i, 0) +
                "\n330\n1\n100\nAcDbSymbolTableRecord\n100\n"
                "AcDbBlockTableRecord\n2\n块" +
                std::to_string(i) + "\n";
    text += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < blocks; ++i)
        text += "0\nBLOCK\n5\n" + handle(i, 1) + "\n330\n" + handle(i, 0) +
                "\n100\nAcDbEntity\n8\n0\n100\n"
                "AcDbBlockBegin\n2\n块" +
                std::to_string(i) + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n块" + std::to_string(i) + "\n1\n\n0\nLINE\n5\n" +
                handle(i, 2) + "\n330\n" + handle(i, 0) +
                "\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n" + std::to_string(i) +
                "\n21\n1\n31\n0\n1001\nFACADE\n1000\n立柱" + std::to_string(i) + "\n0\nENDBLK\n5\n" + handle(i, 3) +
                "\n330\n" + handle(i, 0) + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n";
    text += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < blocks; ++i)
        text += "0\nINSERT\n5\n" + handle(i, 4) + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\n块" +
                std::to_string(i) + "\n10\n" + std::to_string(i) + "\n20\n0\n30\n0\n";
    text += "0\nENDSEC\n0\nEOF\n";
    ASSERT_GT(text.size(), 8u << 20);  // several of the steps the reader lets go in
    const fs::path file = dir.path / "large.dxf";
    std::ofstream(file, std::ios::binary) << text;
    AcDbDatabase opened(false);
    ASSERT_EQ(arxDxfIn(&opened, file.string()), Acad::eOk);
    std::string fromFile;
    ASSERT_EQ(arxDxfWrite(&opened, fromFile), Acad::eOk);
    Read r(text);
    ASSERT_EQ(r.status, Acad::eOk) << r.report.error;
    EXPECT_EQ(r.written(), fromFile);
    for (int i : {0, blocks / 2, blocks - 1}) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        EXPECT_TRUE(holdsRecord(fromFile, "0 BLOCK_RECORD|5 " + handle(i, 0) + "|330 1|100 AcDbSymbolTableRecord|"));
        EXPECT_TRUE(holdsRecord(fromFile, "0 LINE|5 " + handle(i, 2) + "|330 " + handle(i, 0) +
                                              "|100 AcDbEntity|8 0|100 AcDbLine|10 0|20 0|30 0|11 " + n +
                                              "|21 1|31 0|1001 FACADE|1000 立柱" + n + "|"));
        EXPECT_TRUE(holdsRecord(fromFile, "0 INSERT|5 " + handle(i, 4) + "|"));
        EXPECT_TRUE(holdsRecord(fromFile, "2 块" + n + "|10 " + n + "|20 0|30 0|"));
    }
}

TEST(KeptRecords, AChangedObjectIsWrittenFromTheHostWithTheRestOfItsRecord) {
    Read r(sampleDrawing());
    ASSERT_EQ(r.status, Acad::eOk) << r.report.error;
    r.db.beginUndoGroup();
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, AcDbObjectId(&r.db, 0x2A0), AcDb::kForWrite), Acad::eOk);
    line->transformBy(AcGeMatrix3d::translation({100, 0, 0}));
    line->close();
    EXPECT_FALSE(line->isAsRead());
    // The circle its extended data points to goes: the reference then points to nothing.
    AcDbEntity* circle = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(circle, AcDbObjectId(&r.db, 0x2B0), AcDb::kForWrite), Acad::eOk);
    circle->erase();
    circle->close();
    r.db.endUndoGroup();
    std::string out = r.written();
    // The host's points; the thickness, extrusion, the application's head group and its data
    // as the file had them.
    // A line weight of the file (0.25 mm) is the line's own, whatever the weights the list names.
    EXPECT_EQ(line->lineWeight(), 25);
    EXPECT_TRUE(holdsRecord(out, "0 LINE|5 2A0|102 {FACADE|1000 mine|102 }|330 1F|100 AcDbEntity|8 钢A<B>|370 25|100 AcDbLine|39 2.5|"
                                 "10 100.0|20 0.0|30 0.0|11 110.0|21 0.0|31 0.0|210 0|220 0|230 1|1001 FACADE|1000 立柱|1005 0|"))
        << out.substr(out.find("LINE"), 600);
    EXPECT_FALSE(holdsRecord(out, "0 CIRCLE|"));
    // Undone, the line is as read again and written so.
    ASSERT_TRUE(r.db.undo());
    EXPECT_TRUE(AcDbLine::cast(r.at(0x2A0))->isAsRead());
    EXPECT_TRUE(holdsRecord(r.written(), "100 AcDbLine|39 2.5|10 0|20 0|30 0|11 10|21 0|31 0|210 0|220 0|230 1|1001 FACADE|1000 立柱|1005 2B0|"));
}

TEST(KeptRecords, ACopyIsANewObjectNotTheRecordItCameFrom) {
    Read r(sampleDrawing());
    ASSERT_EQ(r.status, Acad::eOk) << r.report.error;
    // A solid kept as read moves by its corners; the original stays where it was.
    auto* copy = AcDbEntity::cast(r.at(0x2D0)->clone());
    ASSERT_EQ(copy->transformBy(AcGeMatrix3d::translation({10, 0, 0})), Acad::eOk);
    AcDbObjectId id = addToModelSpace(r.db, copy);
    ASSERT_FALSE(id.isNull());
    EXPECT_FALSE(copy->isAsRead());
    std::string out = r.written();
    EXPECT_TRUE(holdsRecord(out, "0 SOLID|5 2D0|330 1F|100 AcDbEntity|8 0|100 AcDbTrace|10 0|20 0|30 0|11 4|"));
    EXPECT_TRUE(holdsRecord(out, "0 SOLID|5 " + AcDbHandle(id.handle()).text() +
                                     "|330 1F|100 AcDbEntity|8 0|100 AcDbTrace|10 10.0|20 0.0|30 0.0|11 14.0|"));

}

// Read into a drawing that has content of its own, the file's objects get new handles and their
// references follow them.
TEST(KeptRecords, ReadIntoAnotherDrawingTheReferencesFollowTheNewHandles) {
    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    ArxDxfReport report;
    ASSERT_EQ(arxDxfRead(&db, sampleDrawing(), &report), Acad::eOk) << report.error;
    AcDbObjectId line = report.handles.find("2A0"), circle = report.handles.find("2B0");
    ASSERT_FALSE(line.isNull());
    ASSERT_FALSE(circle.isNull());
    ASSERT_NE(line.handle(), 0x2A0u);
    std::string out;
    ASSERT_EQ(arxDxfWrite(&db, out), Acad::eOk);
    EXPECT_TRUE(holdsRecord(out, "0 LINE|5 " + AcDbHandle(line.handle()).text() + "|"));
    EXPECT_TRUE(holdsRecord(out, "1005 " + AcDbHandle(circle.handle()).text() + "|"));
    Read again(out);
    EXPECT_EQ(again.status, Acad::eOk) << again.report.error;
}

// ---- binary drawings ----

// The drawing as a binary file of R2000 and later: two-byte codes, values by their kind.
std::string toBinary(const std::string& text) {
    std::string out("AutoCAD Binary DXF\r\n\x1a", 21);
    out += '\0';
    std::istringstream in(text);
    std::string code, value;
    auto little = [&](unsigned long long v, int n) {
        for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xFF);
    };
    while (std::getline(in, code) && std::getline(in, value)) {
        int c = std::stoi(code);
        little((unsigned)c, 2);
        if ((c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) || (c >= 1010 && c <= 1059)) {
            double d = std::stod(value);
            unsigned long long bits;
            std::memcpy(&bits, &d, 8);
            little(bits, 8);
        } else if ((c >= 60 && c <= 79) || (c >= 170 && c <= 179) || (c >= 270 && c <= 289) || (c >= 370 && c <= 389) ||
                   c == 1070) {
            little((unsigned long long)std::stoll(value), 2);
        } else if ((c >= 90 && c <= 99) || c == 1071) {
            little((unsigned long long)std::stoll(value), 4);
        } else if (c >= 290 && c <= 299) {
            little((unsigned long long)std::stoll(value), 1);
        } else {
            out += value;
            out += '\0';
        }
    }
    return out;
}

TEST(KeptRecords, ABinaryDrawingReadsAsItsTextAndADamagedOneIsRefused) {
    std::string text = sampleDrawing();
    Read ascii(text), binary(toBinary(text));
    ASSERT_EQ(binary.status, Acad::eOk) << binary.report.error;
    // Numbers come back in their shortest exact form: the same drawing.
    EXPECT_EQ(Read(binary.written()).written(), Read(ascii.written()).written());
    EXPECT_NE(AcDbLine::cast(binary.at(0x2A0)), nullptr);
    EXPECT_NE(binary.db.keptFile(), nullptr);
    EXPECT_TRUE(binary.db.keptFile()->binary);

    std::string cut = toBinary(text);
    cut.resize(cut.size() / 2);
    Read damaged(cut);
    EXPECT_EQ(damaged.status, Acad::eBadDxfFile);
    EXPECT_NE(damaged.report.error.find("二进制图形"), std::string::npos) << damaged.report.error;
}

// ---- drawings ezdxf writes ----

// A drawing of every kind ezdxf writes for the version, made once per version for the tests.
fs::path ezdxfDrawing(const TempDir& dir, const std::string& version, bool binary = false) {
    fs::path file = dir.path / ("ezdxf_" + version + (binary ? "_bin" : "") + ".dxf");
    if (!fs::exists(file)) {
        const auto written = RunPython(kScript + " write " + version + " " + file.string() + (binary ? " bin" : ""));
        EXPECT_TRUE(written.ok() && fs::exists(file)) << written.said();
    }
    return file;
}

TEST(KeptDrawing, EveryKindOfDimensionReadsAsItsClassAndShowsItsBlock) {
    if (!haveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    TempDir dir;
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, ezdxfDrawing(dir, "R2018").string()), Acad::eOk);
    // The measurements as the script's geometry gives them: the radius and diameter of the
    // circle of radius 10, the right angle at (0,0), 45° between the lines, the ordinate X 30 of
    // (30,40), the quarter arc of radius 20 (10π), the 65.25 of the three linear dimensions, and
    // the two linear ones of ezdxf_as_read.py (65.25 and 0.19).
    std::map<std::string, std::vector<double>> measured;
    for (AcDbDimension* d : all<AcDbDimension>(db, db.modelSpaceId())) {
        double v = 0;
        d->measurement(v);
        measured[d->isA()->name()].push_back(std::round(v * 1e6) / 1e6);
        // Its picture is the block the file gave it, with the text ezdxf drew.
        AcDbObjectId block = d->dimBlockId();
        ASSERT_FALSE(block.isNull()) << d->isA()->name();
        EXPECT_FALSE(all<AcDbText>(db, block).empty() && all<AcDbMText>(db, block).empty()) << d->isA()->name();
    }
    const double r = std::round(acge::kPi / 2 * 1e6) / 1e6;
    EXPECT_EQ(measured, (std::map<std::string, std::vector<double>>{
                            // ezdxf writes an aligned dimension as a rotated one along its line.
                            {"AcDbRotatedDimension", {65.25, 65.25, 65.25, 50, 65.25, 0.19}},
                            {"AcDbRadialDimension", {10}},
                            {"AcDbDiametricDimension", {20}},
                            {"AcDb3PointAngularDimension", {r}},
                            {"AcDb2LineAngularDimension", {std::round(acge::kPi / 4 * 1e6) / 1e6}},
                            {"AcDbOrdinateDimension", {30}},
                            {"AcDbArcDimension", {std::round(10 * acge::kPi * 1e6) / 1e6}}}));
    // Changed, a dimension's picture is made anew from it.
    AcDbDimension* first = all<AcDbDimension>(db, db.modelSpaceId()).front();
    AcDbObjectId asRead = first->dimBlockId();
    AcDbEntity* w = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(w, first->objectId(), AcDb::kForWrite), Acad::eOk);
    w->close();
    EXPECT_TRUE(first->dimBlockId().isNull());
    EXPECT_EQ(first->dimBlockIdAsRead(), asRead);
}

// Dimensions of every kind made in the host are written as CAD programs write them: read back
// by the host and by ezdxf, each measures what it measured.
TEST(KeptDrawing, DimensionsOfEveryKindMadeInTheHostReadBackInEzdxf) {
    TempDir dir;
    AcDbDatabase db;
    addToModelSpace(db, new AcDbRadialDimension({50, 50, 0}, {60, 50, 0}, 5));
    addToModelSpace(db, new AcDbDiametricDimension({60, 50, 0}, {40, 50, 0}, 5));
    addToModelSpace(db, new AcDb3PointAngularDimension({0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {15, 15, 0}));
    addToModelSpace(db, new AcDb2LineAngularDimension({0, 0, 0}, {20, 0, 0}, {0, 0, 0}, {20, 20, 0}, {15, 5, 0}));
    addToModelSpace(db, new AcDbOrdinateDimension(true, {30, 40, 0}, {30, 60, 0}));
    addToModelSpace(db, new AcDbArcDimension({0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {18, 18, 0}));
    fs::path file = dir.path / "kinds.dxf";
    ASSERT_EQ(db.dxfOut(file.c_str()), Acad::eOk);
    AcDbDatabase back(false);
    ASSERT_EQ(arxDxfIn(&back, file.string()), Acad::eOk);
    std::map<std::string, double> measured;
    for (AcDbDimension* d : all<AcDbDimension>(back, back.modelSpaceId())) {
        double v = 0;
        d->measurement(v);
        measured[d->isA()->name()] = std::round(v * 1e6) / 1e6;
        EXPECT_FALSE(d->dimBlockId().isNull()) << d->isA()->name();
    }
    const double quarter = std::round(acge::kPi / 2 * 1e6) / 1e6;
    EXPECT_EQ(measured, (std::map<std::string, double>{{"AcDbRadialDimension", 10},
                                                      {"AcDbDiametricDimension", 20},
                                                      {"AcDb3PointAngularDimension", quarter},
                                                      {"AcDb2LineAngularDimension", std::round(acge::kPi / 4 * 1e6) / 1e6},
                                                      {"AcDbOrdinateDimension", 30},
                                                      {"AcDbArcDimension", std::round(10 * acge::kPi * 1e6) / 1e6}}));
    if (!haveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    const auto read = RunPython(kScript + " dump " + file.string() + " nohandles");
    ASSERT_TRUE(read.ok()) << read.said();
    const std::string& dump = read.out;
    // ezdxf measures angles in degrees and an ordinate as the vector from the origin; the
    // blocks show what the host measured, radii after R, diameters after the diameter sign, the
    // arc of 10π to DIMDEC 0 after the arc sign.
    for (const char* m : {"measurement 10 text  shows R10", "measurement 20 text  shows %%c20", "measurement 90 text  shows 90%%d",
                          "measurement 45 text  shows 45%%d", "measurement (30.0, 40.0, 0.0) text  shows 30",
                          "ARC_DIMENSION * measurement 90 text  shows ⌒31"})
        EXPECT_NE(dump.find(m), std::string::npos) << m << "\n" << dump;
}

// An angle between two lines is read with ezdxf's points (the first line 13 to 14, the second 15
// to 10, the arc at 16) and measured where its arc lies, as CAD programs measure it: 90° for
// both of ezdxf's, also the one whose second line runs down, which ezdxf measures 270° without
// looking at the arc. As read it draws its file's block with the text ezdxf put there; made in
// the host and written, ezdxf reads back its points and measures its angle.
TEST(KeptDrawing, AnglesBetweenTwoLinesKeepTheirPointsAndMeasureWhereTheirArcIs) {
    if (!haveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    TempDir dir;
    const std::string script = LUMORA_TEST_DATA_DIR "/ezdxf_angles.py";
    const fs::path theirs = dir.path / "theirs.dxf";
    const auto written = RunPython(script + " write " + theirs.string());
    ASSERT_TRUE(written.ok()) << written.said();
    const auto measured = RunPython(script + " read " + theirs.string());
    ASSERT_TRUE(measured.ok()) << measured.said();
    std::istringstream read(measured.out);
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, theirs.string()), Acad::eOk);
    auto fmt = [](const AcGePoint3d& p) {
        std::ostringstream o;
        o << p.x << "," << p.y;
        return o.str();
    };
    const auto dims = all<AcDb2LineAngularDimension>(db, db.modelSpaceId());
    ASSERT_EQ(dims.size(), 2u);
    for (AcDb2LineAngularDimension* d : dims) {
        std::string line;
        ASSERT_TRUE(std::getline(read, line));
        const std::string shows = line.substr(line.find(" shows ") + 7);
        EXPECT_EQ(line.substr(0, line.find(" measurement")),
                  "13 " + fmt(d->xLine1Start()) + " 14 " + fmt(d->xLine1End()) + " 15 " + fmt(d->xLine2Start()) + " 10 " +
                      fmt(d->xLine2End()) + " 16 " + fmt(d->arcPoint()));
        double angle = 0;
        d->measurement(angle);
        EXPECT_NEAR(angle, acge::kPi / 2, 1e-12) << line;
        RecordingPrimitives rec;
        ArxDrawScope scope = arxDrawingScope(&db);
        ArxDrawScopeUse use(scope);
        arxDrawEntity(rec, *d);
        std::string drawn;
        for (const auto& c : rec.calls)
            if (c.kind == RecordingPrimitives::Call::kText) drawn += c.text;
        EXPECT_EQ(drawn, shows) << line;
    }
    EXPECT_NE(read.str().find("15 0,0 10 0,10 16 5,5 measurement 90 "), std::string::npos) << read.str();

    // DIMANGULAR's dimension: the lines as drawn, the arc where it was placed.
    AcDbDatabase ours;
    addToModelSpace(ours, new AcDb2LineAngularDimension({0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {0, 10, 0}, {5, 5, 0}));
    const fs::path file = dir.path / "ours.dxf";
    ASSERT_EQ(ours.dxfOut(file.c_str()), Acad::eOk);
    const auto back = RunPython(script + " read " + file.string());
    EXPECT_TRUE(back.ok()) << back.said();
    EXPECT_EQ(back.out, "13 0,0 14 10,0 15 0,0 10 0,10 16 5,5 measurement 90 shows 90°\n");
}

TEST(KeptDrawing, SheetsKeepTheirViewportsAndEntities) {
    if (!haveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    TempDir dir;
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, ezdxfDrawing(dir, "R2013").string()), Acad::eOk);
    AcDbLayoutManager manager;
    std::vector<std::string> names;
    for (const auto& id : manager.layoutIds(&db)) {
        auto* layout = AcDbLayout::cast(db.peek(id.handle()));
        ASSERT_NE(layout, nullptr);
        names.push_back(layout->layoutName());
        if (names.back() == "Model") {
            EXPECT_EQ(layout->getBlockTableRecordId(), db.modelSpaceId());
            continue;
        }
        auto* block = AcDbBlockTableRecord::cast(db.peek(layout->getBlockTableRecordId().handle()));
        ASSERT_NE(block, nullptr) << names.back();
        EXPECT_TRUE(block->isLayout());
        if (names.back() == "Layout1") continue;
        // The script's sheets: a 300 × 200 viewport on (200,150) showing 200/scale*10 of model
        // space about (50,50), its name as a text and a line.
        AcDbObjectIdArray viewports = layout->getViewportArray();
        ASSERT_FALSE(viewports.empty()) << names.back();
        auto* v = AcDbViewport::cast(db.peek(viewports.back().handle()));
        EXPECT_DOUBLE_EQ(v->width(), 300);
        EXPECT_DOUBLE_EQ(v->height(), 200);
        EXPECT_EQ(v->centerPoint(), AcGePoint3d(200, 150, 0));
        EXPECT_EQ(v->viewCenter().x, 50);
        EXPECT_DOUBLE_EQ(v->viewHeight(), names.back() == "立面图" ? 40 : 200);
        std::vector<AcDbText*> texts = all<AcDbText>(db, block->objectId());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->textString(), names.back());
        EXPECT_EQ(all<AcDbLine>(db, block->objectId()).size(), 1u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Model", "Layout1", "立面图", "节点详图"}));
}

// A drawing as some libraries write it: the layout Model names a block record the file does not
// hold, its polyline in *Model_Space. Saved, the model layout names model space's block record
// and ezdxf finds the polyline in model space, not a model space of nothing.
TEST(KeptDrawing, TheModelLayoutNamesModelSpaceWhereItsOwnBlockIsMissing) {
    if (!haveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    TempDir dir;
    const fs::path in = dir.path / "model_layout.dxf", saved = dir.path / "saved.dxf";
    std::ofstream(in) << dxf({"0 SECTION",
                              "2 HEADER",
                              "9 $ACADVER",
                              "1 AC1015",
                              "9 $HANDSEED",
                              "5 100",
                              "0 ENDSEC",
                              "0 SECTION",
                              "2 TABLES",
                              "0 TABLE",
                              "2 BLOCK_RECORD",
                              "5 1",
                              "330 0",
                              "100 AcDbSymbolTable",
                              "70 2",
                              "0 BLOCK_RECORD",
                              "5 1F",
                              "330 1",
                              "100 AcDbSymbolTableRecord",
                              "100 AcDbBlockTableRecord",
                              "2 *Model_Space",
                              "0 BLOCK_RECORD",
                              "5 1E",
                              "330 1",
                              "100 AcDbSymbolTableRecord",
                              "100 AcDbBlockTableRecord",
                              "2 *Paper_Space",
                              "0 ENDTAB",
                              "0 ENDSEC",
                              "0 SECTION",
                              "2 BLOCKS",
                              "0 BLOCK",
                              "5 20",
                              "330 1F",
                              "100 AcDbEntity",
                              "8 0",
                              "100 AcDbBlockBegin",
                              "2 *Model_Space",
                              "70 0",
                              "10 0",
                              "20 0",
                              "30 0",
                              "3 *Model_Space",
                              "0 ENDBLK",
                              "5 21",
                              "330 1F",
                              "100 AcDbEntity",
                              "8 0",
                              "100 AcDbBlockEnd",
                              "0 BLOCK",
                              "5 24",
                              "330 1E",
                              "100 AcDbEntity",
                              "67 1",
                              "8 0",
                              "100 AcDbBlockBegin",
                              "2 *Paper_Space",
                              "70 0",
                              "10 0",
                              "20 0",
                              "30 0",
                              "3 *Paper_Space",
                              "0 ENDBLK",
                              "5 25",
                              "330 1E",
                              "100 AcDbEntity",
                              "67 1",
                              "8 0",
                              "100 AcDbBlockEnd",
                              "0 ENDSEC",
                              "0 SECTION",
                              "2 ENTITIES",
                              "0 POLYLINE",
                              "5 30",
                              "330 1F",
                              "100 AcDbEntity",
                              "8 0",
                              "100 AcDb2dPolyline",
                              "66 1",
                              "10 0",
                              "20 0",
                              "30 0",
                              "70 0",
                              "0 VERTEX",
                              "5 31",
                              "330 30",
                              "100 AcDbEntity",
                              "8 0",
                              "100 AcDbVertex",
                              "100 AcDb2dVertex",
                              "10 0",
                              "20 0",
                              "30 0",
                              "0 VERTEX",
                              "5 32",
                              "330 30",
                              "100 AcDbEntity",
                              "8 0",
                              "100 AcDbVertex",
                              "100 AcDb2dVertex",
                              "10 50",
                              "20 20",
                              "30 0",
                              "0 SEQEND",
                              "5 33",
                              "330 30",
                              "100 AcDbEntity",
                              "8 0",
                              "0 ENDSEC",
                              "0 SECTION",
                              "2 OBJECTS",
                              "0 DICTIONARY",
                              "5 C",
                              "330 0",
                              "100 AcDbDictionary",
                              "281 1",
                              "3 ACAD_LAYOUT",
                              "350 1A",
                              "0 DICTIONARY",
                              "5 1A",
                              "330 C",
                              "100 AcDbDictionary",
                              "281 1",
                              "3 Layout1",
                              "350 23",
                              "3 Model",
                              "350 22",
                              "0 LAYOUT",
                              "5 22",
                              "330 1A",
                              "100 AcDbPlotSettings",
                              "1 ",
                              "70 1712",
                              "100 AcDbLayout",
                              "1 Model",
                              "70 1",
                              "71 0",
                              "330 99",
                              "0 LAYOUT",
                              "5 23",
                              "330 1A",
                              "100 AcDbPlotSettings",
                              "1 ",
                              "70 688",
                              "100 AcDbLayout",
                              "1 Layout1",
                              "70 1",
                              "71 1",
                              "330 1E",
                              "0 ENDSEC",
                              "0 EOF"});
    AcDbDatabase db(false);
    ArxDxfReport report;
    ASSERT_EQ(arxDxfIn(&db, in.string(), &report), Acad::eOk) << report.error;
    ASSERT_EQ(db.saveAs(saved.c_str()), Acad::eOk) << db.fileError();
    const std::string code =
        "import ezdxf,sys\n"
        "doc=ezdxf.readfile(sys.argv[1])\n"
        "model=doc.layouts.get('Model')\n"
        "print(' '.join(e.dxftype() for e in doc.modelspace()), model.dxf.block_record_handle,"
        " doc.block_records.get('*Model_Space').dxf.handle, doc.block_records.get('*Model_Space').dxf.layout,"
        " len(doc.audit().errors))\n";
    const auto read = RunPython("-c \"" + code + "\" " + saved.string());
    EXPECT_TRUE(read.ok()) << read.said();
    EXPECT_EQ(read.out, "POLYLINE 1F 1F 22 0\n");
}

TEST(KeptDrawing, WhatTheHostHasNoClassForKeepsItsRecordAndItsReferences) {
    if (!haveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    TempDir dir;
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, ezdxfDrawing(dir, "R2018").string()), Acad::eOk);
    std::map<std::string, AcDbKeptEntity*> kept;
    for (AcDbKeptEntity* e : all<AcDbKeptEntity>(db, db.modelSpaceId())) kept[e->dxfTypeName()] = e;
    for (const char* kind : {"SOLID", "TRACE", "3DFACE", "XLINE", "MULTILEADER", "TOLERANCE", "MESH", "IMAGE", "WIPEOUT",
                             "POLYLINE", "3DSOLID", "BODY", "REGION", "EXTRUDEDSURFACE", "MPOLYGON", "PDFUNDERLAY", "HELIX"})
        EXPECT_TRUE(kept.count(kind)) << kind;
    // A mesh POLYLINE keeps its vertices; an image points to its definition, a multileader to its
    // style, objects the host has no class for either.
    EXPECT_EQ(kept["POLYLINE"]->following().back().type(), "SEQEND");
    auto points = [&](AcDbKeptEntity* e, const char* subclass, int code, const char* kind) {
        size_t b = 0, end = 0;
        EXPECT_TRUE(e->record().subclass(subclass, b, end)) << subclass;
        for (size_t i = e->record().find(code, b, end); i != ArxDxfRecord::npos; i = e->record().find(code, i + 1, end))
            if (auto* o = AcDbKeptObject::cast(db.peek(e->record().reference(i).handle()));
                o && std::string(o->dxfTypeName()) == kind)
                return true;
        return false;
    };
    EXPECT_TRUE(points(kept["IMAGE"], "AcDbRasterImage", 340, "IMAGEDEF"));
    EXPECT_TRUE(points(kept["MULTILEADER"], "AcDbMLeader", 340, "MLEADERSTYLE"));
}

// The item of the issue: ezdxf writes a drawing in each version the host reads (and some as
// binary files), the host opens and saves it as a user does, and ezdxf reads the same entities
// in every layout and block (with their handles, texts, dimension measurements and the texts of
// dimension blocks), the same table records and objects. A drawing of R12 has no objects and
// no block records of its own: ezdxf makes them up when it reads one, so those are left out.
TEST(KeptDrawing, AnOpenAndASaveGiveEzdxfBackWhatItWrote) {
    if (!haveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    TempDir dir;
    struct Case {
        const char* version;
        bool binary;
    } cases[] = {{"R12", false},   {"R2000", false}, {"R2004", false}, {"R2007", false}, {"R2010", false},
                 {"R2013", false}, {"R2018", false}, {"R12", true},    {"R2004", true},  {"R2018", true}};
    auto lines = [](const std::string& dump) {
        std::vector<std::string> out;
        std::istringstream in(dump);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.binary ? " binary" : ""));
        fs::path in = ezdxfDrawing(dir, c.version, c.binary), saved = dir.path / "saved.dxf";
        fs::remove(saved);
        std::string run = ShellOutput(std::string(CADHOST) + " --quiet --open " + in.string() + " --save " + saved.string() +
                                      " 2>&1; echo status=$?");
        ASSERT_NE(run.find("status=0"), std::string::npos) << run;
        // Saved in the version it was read in; an R12 drawing, which the writer does not write,
        // in the 2007 format, as the save says.
        const bool r12 = std::string(c.version) == "R12";
        const std::string want = r12 ? "R2007" : c.version;
        std::ifstream savedFile(saved, std::ios::binary);
        const std::string savedText((std::istreambuf_iterator<char>(savedFile)), std::istreambuf_iterator<char>());
        const size_t version = savedText.find("$ACADVER\n  1\n");
        ASSERT_NE(version, std::string::npos);
        EXPECT_EQ(arxDxfVersionName(savedText.substr(version + 13, 6)), want);
        EXPECT_EQ(run.find("格式保存") != std::string::npos, r12) << run;
        if (r12) {
            EXPECT_NE(run.find("图形以 R2007 (AC1021) 格式保存, 打开时为 R12 (AC1009)。"), std::string::npos) << run;
        }
        std::string reference = (c.binary ? fs::path(in.string() + ".ascii.dxf") : in).string();
        const auto dumpedBefore = RunPython(kScript + " dump " + reference),
                   dumpedAfter = RunPython(kScript + " dump " + saved.string());
        ASSERT_TRUE(dumpedBefore.ok()) << dumpedBefore.said();
        ASSERT_TRUE(dumpedAfter.ok()) << dumpedAfter.said();
        std::vector<std::string> before = lines(dumpedBefore.out), after = lines(dumpedAfter.out);
        ASSERT_GT(before.size(), 100u) << before.front();
        // The R12 drawing's lines give their handle after their subclass markers, which ezdxf
        // reads as lines without a handle and gives new ones; the host keeps the file's, as CAD
        // does (the records themselves, handles and all, are checked by
        // WhatOtherProgramsLeaveInTheirFilesIsWrittenAsRead).
        if (r12 && !c.binary)
            for (auto* dump : {&before, &after})
                for (std::string& l : *dump)
                    if (l.rfind("entity layout:Model LINE ", 0) == 0)
                        l = "entity layout:Model LINE *" + l.substr(l.find(' ', 25));
        auto compared = [&](const std::string& l) {
            return !(r12 && (l.rfind("object ", 0) == 0 || l.rfind("record BLOCK_RECORD", 0) == 0));
        };
        std::vector<std::string> lostLines, added;
        for (const auto& l : before)
            if (compared(l) && std::find(after.begin(), after.end(), l) == after.end()) lostLines.push_back(l);
        for (const auto& l : after)
            if (compared(l) && std::find(before.begin(), before.end(), l) == before.end()) added.push_back(l);
        EXPECT_EQ(lostLines, std::vector<std::string>{});
        // ezdxf puts its paper-space viewports on a layer it never defines; the host makes the
        // layer, as CAD programs do reading such a file.
        std::erase_if(added, [](const std::string& l) { return l.rfind("record LAYER VIEWPORTS ", 0) == 0; });
        EXPECT_EQ(added, std::vector<std::string>{});
    }
}

}  // namespace

namespace {

const std::string kAsRead = LUMORA_TEST_DATA_DIR "/ezdxf_as_read.py";

struct HostRun {
    int status = -1;
    std::string out;
};

HostRun cadhost(const std::string& args) {
    HostRun r;
    r.out = ShellOutput(std::string(CADHOST) + " --quiet " + args + " 2>&1; echo status=$?");
    size_t at = r.out.rfind("status=");
    if (at != std::string::npos) r.status = std::atoi(r.out.c_str() + at + 7);
    return r;
}

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// What other programs leave in their files, in a drawing ezdxf writes (ezdxf_as_read.py): an
// insert whose attributes were deleted (66 = 1, only its SEQEND), a dimension style's arrowhead
// block record without its handle, sheets whose block record or whole block is missing,
// dimension blocks nothing names and an empty unnamed block, a large radial dimension's block,
// a layer with extended data, a style without DIMZIN, the 3D-solid data section; in R12, lines
// that give their handle after their markers and tables whose names end in spaces. The host
// opens it, changes the layer (LAYER OFF and C) and moves the dimension of the style without
// DIMZIN, copies a polyline (whose vertices end with a SEQEND of its own),
// and saves; ezdxf reads the save and finds every record of the drawing with its handle
// and groups, every block, every sheet with its block, the style naming its arrowhead, the
// layer's data, and the dimension still showing 0.190.
TEST(KeptDrawing, WhatOtherProgramsLeaveInTheirFilesIsWrittenAsRead) {
    if (!haveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    TempDir dir;
    const fs::path script = dir.path / "edit.scr";
    std::ofstream(script) << "LAYER\nOFF\n外墙\nC\n1\n外墙\n\nMOVE\nW -10,-360 10,-325\n\n0,0\n10,0\n"
                             "COPY\nW 395,-5 415,15\n\n0,0\n0,50\n\n";
    for (const char* c : {"modern", "r12"}) {
        SCOPED_TRACE(c);
        const fs::path in = dir.path / (std::string(c) + ".dxf"), out = dir.path / (std::string(c) + "-saved.dxf");
        const auto written = RunPython(kAsRead + " write " + c + " " + in.string());
        ASSERT_TRUE(written.ok()) << written.said();
        HostRun run = cadhost("--open " + in.string() + " --save " + out.string() + " " + script.string());
        ASSERT_EQ(run.status, 0) << run.out;
        const auto check = RunPython(kAsRead + " check " + c + " " + in.string() + " " + out.string());
        EXPECT_TRUE(check.ok()) << check.said();
        // The sheet without its block is said on opening.
        if (std::string(c) == "modern") {
            EXPECT_NE(run.out.find("布局 缺块 的块不在文件中"), std::string::npos) << run.out;
        }
        // Saved again, the save is the same drawing.
        const fs::path again = dir.path / (std::string(c) + "-again.dxf");
        ASSERT_EQ(cadhost("--open " + out.string() + " --save " + again.string()).status, 0);
        const auto checkAgain = RunPython(kAsRead + " check " + c + " " + out.string() + " " + again.string());
        EXPECT_TRUE(checkAgain.ok()) << checkAgain.said();
    }
}

// COPY of a block reference with attributes: the copy has attributes of its own, moved with it,
// so the save holds every attribute once under its own handle (a copy that shared the original's
// wrote them twice under one handle, which the save's read-back refuses).
TEST(KeptDrawing, ACopiedReferenceHasAttributesOfItsOwn) {
    if (!haveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
    TempDir dir;
    const fs::path in = dir.path / "mark.dxf", out = dir.path / "mark-saved.dxf", script = dir.path / "copy.scr";
    const std::string make =
        "import ezdxf, sys\n"
        "doc = ezdxf.new('R2010')\n"
        "b = doc.blocks.new('MARK')\n"
        "b.add_circle((0, 0), 1)\n"
        "b.add_attdef('NO', (0, -2), dxfattribs={'height': 1})\n"
        "doc.modelspace().add_blockref('MARK', (10, 10)).add_auto_attribs({'NO': 'A-1'})\n"
        "doc.saveas(sys.argv[1])\n";
    const std::string read =
        "import ezdxf, sys\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "for r in doc.modelspace().query('INSERT'):\n"
        "    for a in r.attribs:\n"
        "        print(r.dxf.handle, a.dxf.handle, a.dxf.text,\n"
        "              round(a.dxf.insert.x, 3), round(a.dxf.insert.y, 3))\n";
    std::ofstream(dir.path / "make.py") << make;
    std::ofstream(dir.path / "read.py") << read;
    const auto made = RunPython((dir.path / "make.py").string() + " " + in.string());
    ASSERT_TRUE(made.ok()) << made.said();
    std::ofstream(script) << "COPY\nW 5,5 15,15\n\n0,0\n0,50\n\n";
    HostRun run = cadhost("--open " + in.string() + " --save " + out.string() + " " + script.string());
    ASSERT_EQ(run.status, 0) << run.out;
    const auto attributes = RunPython((dir.path / "read.py").string() + " " + out.string());
    ASSERT_TRUE(attributes.ok()) << attributes.said();
    std::istringstream lines(attributes.out);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        rows.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[2], "A-1");
        EXPECT_EQ(r[3], "10.0");
    }
    EXPECT_NE(rows[0][0], rows[1][0]);
    EXPECT_NE(rows[0][1], rows[1][1]) << "two attributes, two handles";
    // The original's attribute at 10,8; the copy's moved up 50 with it.
    std::set<std::string> ys{rows[0][4], rows[1][4]};
    EXPECT_EQ(ys, (std::set<std::string>{"8.0", "58.0"}));
}

// A save reads what it wrote back with the host's own reader before the file replaces the old
// one. A group that does not read back as the writer meant it is named by its line, its record
// and its code; and where the writer itself wrote what is not the drawing (here its notes of
// what it meant left out), what the file lacks of the drawing is named.
TEST(KeptRecords, ASaveThatDoesNotHoldTheDrawingIsRefusedNamingWhatItLacks) {
    AcDbDatabase db;
    auto* line = new AcDbLine({0, 0, 0}, {10, 0, 0});
    AcDbObjectId id = addToModelSpace(db, line);
    auto* circle = new AcDbCircle({5, 5, 0}, AcGeVector3d::kZAxis, 2);
    addToModelSpace(db, circle);
    std::string text;
    ArxDxfWriteNotes notes;
    ASSERT_EQ(arxDxfWrite(&db, text, &notes), Acad::eOk);
    EXPECT_EQ(arxDxfCheckWritten(&db, text, notes), std::vector<std::string>{});
    ArxDxfWriteNotes records = notes;
    records.codes.clear();
    records.digests.clear();
    const std::string h = AcDbHandle(id.handle()).text();
    // The line's record and the circle's after it, each from its 0 group.
    const size_t lineAt = text.find("\n  0\nLINE\n") + 1, circleAt = text.find("\n  0\nCIRCLE\n", lineAt) + 1,
                 circleEnd = text.find("\n  0\n", circleAt) + 1;
    ASSERT_TRUE(lineAt > 0 && circleAt > lineAt && circleEnd > circleAt);
    const std::string lineRecord = text.substr(lineAt, circleAt - lineAt),
                      circleRecord = text.substr(circleAt, circleEnd - circleAt);
    struct Case {
        const char* what;
        std::string from, to, asMeant, asDrawn;
    } cases[] = {
        {"a record left out", "  0\nLINE\n  5\n" + h + "\n", "  0\nPOINT\n  5\n" + h + "\n",
         "POINT " + h + " 的组 0 读回为“POINT”, 与写出的不同", "LINE " + h + " 读回为 POINT"},
        {"a value changed", "100\nAcDbLine\n 10\n0.0\n", "100\nAcDbLine\n 10\n0T\n",
         "LINE " + h + " 的组 10 读回为“0T”", ""},
        {"a group put in", "100\nAcDbLine\n", "100\nAcDbLine\n340\n9999\n",
         "LINE " + h + " 的组码读回为 340, 写出的是 10", "指向不存在的对象 9999"},
        {"a group left out", " 31\n0.0\n  0\nCIRCLE\n", "  0\nCIRCLE\n", "的组码读回为 0, 写出的是 31", ""},
        {"the file cut short", "  0\nEOF\n", "", "读回的文件少了写出的 1 组", ""},
        // Every record there, at its handle and of its kind, but not where the drawing has it.
        {"an entity in paper space", "100\nAcDbLine\n", " 67\n1\n100\nAcDbLine\n",
         "LINE " + h + " 的组码读回为 67, 写出的是 100", "块 *Model_Space 读回时实体不同"},
        {"two entities in the other order", lineRecord + circleRecord, circleRecord + lineRecord,
         "的组 0 读回为“CIRCLE”, 与写出的不同", "块 *Model_Space 读回时实体不同"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = text;
        size_t at = damaged.find(c.from);
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, c.from.size(), c.to);
        std::vector<std::string> found = arxDxfCheckWritten(&db, damaged, notes);
        ASSERT_FALSE(found.empty());
        EXPECT_NE(found.front().find(c.asMeant), std::string::npos) << found.front();
        if (c.asDrawn.empty()) continue;
        found = arxDxfCheckWritten(&db, damaged, records);
        ASSERT_FALSE(found.empty());
        EXPECT_NE(found.front().find(c.asDrawn), std::string::npos) << found.front();
    }
}

// The writer's faults planted through its seam, each in one group of a line (its layer's name
// written as "7", its code 8 as 7, its end's X as another number): saving over the drawing
// fails naming the record and the group, the file and its backup stay as they were and no
// temporary file is left; without the fault the same save goes ahead, and the backup holds
// what the file held.
TEST(KeptRecords, AGroupWrittenOtherwiseThanMeantFailsTheSaveWithTheOriginalKept) {
    TempDir dir;
    AcDbDatabase db;
    const AcDbObjectId id = addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    const std::string h = AcDbHandle(id.handle()).text();
    const fs::path target = dir.path / "a.dxf", bak = dir.path / "a.bak";
    std::ofstream(target) << "previous";
    std::ofstream(bak) << "older";
    struct Case {
        const char* what;
        std::function<void(int&, std::string&)> fault;
        std::string named;
    } cases[] = {
        {"a value",
         [](int& code, std::string& t) {
             if (code == 8 && t == "0") t = "7";
         },
         "LINE " + h + " 的组 8 读回为“7”"},
        {"a code",
         [](int& code, std::string&) {
             if (code == 8) code = 7;
         },
         "的组码读回为 7, 写出的是 8"},
        {"a number",
         [](int& code, std::string& t) {
             if (code == 11 && t == "10.0") t = "10.5";
         },
         "LINE " + h + " 的组 11 读回为“10.5”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arxDxfSetWriteSeam(c.fault);
        std::string why;
        EXPECT_FALSE(arxSaveDrawing(&db, target.string(), why));
        arxDxfSetWriteSeam({});
        EXPECT_NE(why.find("写出的文件读回后与图形不符, 原文件保持不变"), std::string::npos) << why;
        EXPECT_NE(why.find(c.named), std::string::npos) << why;
        EXPECT_EQ(readAll(target), "previous");
        EXPECT_EQ(readAll(bak), "older");
        std::vector<std::string> left;
        for (const auto& f : fs::directory_iterator(dir.path)) left.push_back(f.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"a.bak", "a.dxf"}));
        EXPECT_TRUE(db.isModified());
    }
    std::string why;
    ASSERT_TRUE(arxSaveDrawing(&db, target.string(), why)) << why;
    EXPECT_EQ(readAll(bak), "previous");
    AcDbDatabase back;
    ASSERT_EQ(arxDxfIn(&back, target.string()), Acad::eOk);
    EXPECT_TRUE(AcDbLine::cast(back.peek(id.handle())));
}

// Damaged records the reader keeps (found by fuzzing the save check): each is written so that the
// host reads back what it read, and the save's check finds the whole drawing in what it wrote.
TEST(KeptRecords, DamagedRecordsAreWrittenSoThatTheyReadBackAsRead) {
    const std::initializer_list<const char*> head = {"0 SECTION", "2 HEADER", "9 $ACADVER", "1 AC1027",
                                                     "9 $HANDSEED", "5 100", "0 ENDSEC"};
    auto with = [&](std::initializer_list<const char*> rest) { return dxf(head) + dxf(rest); };
    const std::string blockTables = dxf(
        {"0 SECTION", "2 TABLES", "0 TABLE", "2 BLOCK_RECORD", "5 1", "330 0", "100 AcDbSymbolTable", "70 2",
         "0 BLOCK_RECORD", "5 1F", "330 1", "100 AcDbSymbolTableRecord", "100 AcDbBlockTableRecord", "2 *Model_Space",
         "0 BLOCK_RECORD", "5 1E", "330 1", "100 AcDbSymbolTableRecord", "100 AcDbBlockTableRecord", "2 *Paper_Space",
         "0 BLOCK_RECORD", "5 1D", "330 1", "100 AcDbSymbolTableRecord", "100 AcDbBlockTableRecord", "2 MARK",
         "0 ENDTAB", "0 ENDSEC", "0 SECTION", "2 BLOCKS", "0 BLOCK", "5 20", "330 1D", "100 AcDbEntity", "8 0",
         "100 AcDbBlockBegin", "2 MARK", "70 0", "10 0", "20 0", "30 0", "3 MARK", "0 ENDBLK", "5 21", "330 1D",
         "100 AcDbEntity", "8 0", "100 AcDbBlockEnd", "0 ENDSEC"});
    struct Case {
        const char* what;
        std::string text;
        std::function<void(Read&)> holds;
    } cases[] = {
        // Every writer ends a value at a line break: the name is read as it is written, and said.
        {"a carriage return inside a layer's name",
         with({"0 SECTION", "2 TABLES", "0 TABLE", "2 LAYER", "5 2", "330 0", "100 AcDbSymbolTable", "70 1",
               "0 LAYER", "5 10", "330 2", "100 AcDbSymbolTableRecord", "100 AcDbLayerTableRecord", "2 A\rB", "70 0",
               "62 7", "6 Continuous", "0 ENDTAB", "0 ENDSEC", "0 EOF"}),
         [](Read& r) {
             auto* layer = AcDbLayerTableRecord::cast(r.at(0x10));
             ASSERT_TRUE(layer);
             EXPECT_STREQ(layer->name(), "A B");
             ASSERT_EQ(r.report.lost.size(), 1u);
             EXPECT_NE(r.report.lost[0].find("第 "), std::string::npos) << r.report.lost[0];
         }},
        // A zero byte ends every name the host hands on: a block named "\0" "20" was written as "".
        {"a zero byte inside a block's name",
         [&] {
             std::string t = with({"0 SECTION", "2 BLOCKS", "0 BLOCK", "8 0", "2 ~20", "70 0", "10 0", "20 0", "30 0",
                                   "0 ENDBLK", "8 0", "0 ENDSEC", "0 SECTION", "2 ENTITIES", "0 INSERT", "8 0",
                                   "10 0", "20 0", "30 0", "0 ENDSEC", "0 EOF"});
             std::replace(t.begin(), t.end(), '~', '\0');
             return t;
         }(),
         [](Read& r) {
             auto* bt = AcDbBlockTable::cast(r.at(r.db.blockTableId().handle()));
             AcDbObjectId id;
             EXPECT_EQ(bt->getAt(" 20", id), Acad::eOk);
             EXPECT_TRUE(std::any_of(r.report.lost.begin(), r.report.lost.end(),
                                     [](const std::string& l) { return l.find("零字节") != std::string::npos; }));
         }},
        // An R12 block may use a block defined further down the file.
        {"a block referencing a block defined after it",
         dxf({"0 SECTION", "2 HEADER", "9 $ACADVER", "1 AC1009", "0 ENDSEC", "0 SECTION", "2 BLOCKS", "0 BLOCK",
              "8 0", "2 OUTER", "70 0", "10 0", "20 0", "30 0", "0 INSERT", "8 0", "2 INNER", "10 0", "20 0", "30 0",
              "0 ENDBLK", "8 0", "0 BLOCK", "8 0", "2 INNER", "70 0", "10 0", "20 0", "30 0", "0 LINE", "8 0", "10 0",
              "20 0", "30 0", "11 1", "21 0", "31 0", "0 ENDBLK", "8 0", "0 ENDSEC", "0 SECTION", "2 ENTITIES",
              "0 INSERT", "8 0", "2 OUTER", "10 0", "20 0", "30 0", "0 ENDSEC", "0 EOF"}),
         [](Read& r) {
             auto* bt = AcDbBlockTable::cast(r.at(r.db.blockTableId().handle()));
             AcDbObjectId outer, inner;
             ASSERT_EQ(bt->getAt("OUTER", outer), Acad::eOk);
             ASSERT_EQ(bt->getAt("INNER", inner), Acad::eOk);
             auto refs = all<AcDbBlockReference>(r.db, outer);
             ASSERT_EQ(refs.size(), 1u);
             EXPECT_EQ(refs[0]->blockTableRecord(), inner);
         }},
        // The reader takes group 105 for the handle only in a record named DIMSTYLE.
        {"another record in the dimension-style table, with a handle the host cannot take",
         with({"0 SECTION", "2 TABLES", "0 TABLE", "2 DIMSTYLE", "5 3", "330 0", "100 AcDbSymbolTable", "70 1",
               "0 DIMSTYLE", "105 11", "330 3", "100 AcDbSymbolTableRecord", "100 AcDbDimStyleTableRecord",
               "2 Standard", "70 0", "0 DIMSTYLF", "5 2G", "330 3", "100 AcDbSymbolTableRecord", "2 ISO", "0 ENDTAB",
               "0 ENDSEC", "0 EOF"}),
         [](Read& r) { EXPECT_TRUE(AcDbDimStyleTableRecord::cast(r.at(0x11))); }},
        // The reader takes the first 66 of a reference, also without its subclass marker.
        {"a reference saying attributes follow, without its subclass marker or SEQEND",
         dxf(head) + blockTables +
             dxf({"0 SECTION", "2 ENTITIES", "0 INSERT", "5 30", "330 1F", "8 0", "66 1", "2 MARK", "10 0", "20 0",
                  "30 0", "0 LINE", "5 31", "330 1F", "100 AcDbEntity", "8 0", "100 AcDbLine", "10 0", "20 0", "30 0",
                  "11 1", "21 0", "31 0", "0 ENDSEC", "0 EOF"}),
         [](Read& r) {
             EXPECT_TRUE(AcDbBlockReference::cast(r.at(0x30)));
             EXPECT_TRUE(AcDbLine::cast(r.at(0x31)));
         }},
        // A reference kept as read (its block is not in the file) with a SEQEND whose type has
        // blanks after it: the sequence ends once.
        {"a kept reference's SEQEND typed with trailing blanks",
         with({"0 SECTION", "2 ENTITIES", "0 INSERT", "5 30", "100 AcDbEntity", "8 0", "100 AcDbBlockReference",
               "66 1", "2 ELSEWHERE", "10 0", "20 0", "30 0", "0 ATTRIB", "5 31", "330 30", "100 AcDbEntity", "8 0",
               "100 AcDbText", "10 0", "20 0", "30 0", "40 1", "1 A-1", "100 AcDbAttribute", "2 TAG", "70 0",
               "0 SEQEND   ", "5 32", "330 30", "100 AcDbEntity", "8 0", "0 ENDSEC", "0 EOF"}),
         [](Read& r) { EXPECT_TRUE(AcDbKeptEntity::cast(r.at(0x30))); }},
        // An angle about a point 1e181 away has no arc or text place in numbers: the dimension is
        // kept as read, not drawn anew into a block of values no reader takes ("inf").
        {"a dimension whose points are beyond the numbers it is drawn with",
         with({"0 SECTION", "2 ENTITIES", "0 DIMENSION", "5 39", "100 AcDbEntity", "8 0", "100 AcDbDimension",
               "2 *D2", "10 0", "20 0", "30 0", "11 2", "21 2", "31 0", "70 5", "100 AcDb3PointAngularDimension",
               "13 1", "23 0", "33 0", "14 0", "24 1", "34 0", "15 -2.3587817285475084e+181", "25 0", "35 0", "16 0",
               "26 0", "36 0", "0 ENDSEC", "0 EOF"}),
         [](Read& r) { EXPECT_TRUE(AcDbKeptEntity::cast(r.at(0x39))); }},
        // The root dictionary names no group dictionary the host can use: it gets a new one, and
        // its entries, read wherever they stand, are written once.
        {"the root dictionary with a misspelt subclass marker",
         with({"0 SECTION", "2 OBJECTS", "0 DICTIONARY", "5 C", "330 0", "100 AcDbDictionarx", "281 1",
               "3 ACAD_GROUP", "350 D", "0 XRECORD", "5 D", "330 C", "100 AcDbXrecord", "280 1", "1 x", "0 ENDSEC",
               "0 EOF"}),
         [](Read& r) { EXPECT_TRUE(AcDbDictionary::cast(r.at(r.db.groupDictionaryId().handle()))); }},
        // A dimension without its block gets one the host names: never the name of a block that
        // a reference kept as read gives and the file does not hold.
        {"a kept reference naming a dimension block's name the file does not hold",
         with({"0 SECTION", "2 ENTITIES", "0 INSERT", "5 30", "100 AcDbEntity", "8 0", "100 AcDbBlockReference",
               "2 *D1", "10 0", "20 0", "30 0", "0 DIMENSION", "5 40", "100 AcDbEntity", "8 0", "100 AcDbDimension",
               "2 *D9", "10 0", "20 5", "30 0", "11 5", "21 5", "31 0", "70 32", "100 AcDbAlignedDimension", "13 0",
               "23 0", "33 0", "14 10", "24 0", "34 0", "100 AcDbRotatedDimension", "0 ENDSEC", "0 EOF"}),
         [](Read& r) { EXPECT_TRUE(AcDbKeptEntity::cast(r.at(0x30))); }},
        // An ellipse whose axes the host swaps on reading (ratio 2) is written from the host; the
        // file's group between its normal's X and Z must not part the point the reader reads.
        {"a changed ellipse with another group inside its normal",
         with({"0 SECTION", "2 ENTITIES", "0 ELLIPSE", "5 40", "100 AcDbEntity", "8 0", "100 AcDbEllipse", "10 0",
               "20 0", "30 0", "11 0", "21 5", "31 0", "210 0", "2 X", "230 1", "40 2", "41 0",
               "42 6.283185307179586", "0 ENDSEC", "0 EOF"}),
         [](Read& r) { EXPECT_TRUE(AcDbEllipse::cast(r.at(0x40))); }},
        // The group dictionary the host makes in its place replaces neither entry: the object they
        // name stays in the drawing and in the save.
        {"the root dictionary naming its group dictionary twice, as an object that is none",
         with({"0 SECTION", "2 OBJECTS", "0 DICTIONARY", "5 C", "330 0", "100 AcDbDictionary", "281 1",
               "3 ACAD_GROUP", "350 D", "3 ACAD_GROUP", "350 D", "0 XRECORD", "5 D", "330 C", "100 AcDbXrecord",
               "280 1", "1 x", "0 ENDSEC", "0 EOF"}),
         [](Read& r) {
             ASSERT_TRUE(AcDbXrecord::cast(r.at(0xD)));
             EXPECT_FALSE(r.at(0xD)->isErased());
             EXPECT_TRUE(holdsRecord(r.written(), "0 XRECORD|5 D|"));
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r(c.text);
        ASSERT_EQ(r.status, Acad::eOk) << r.report.error;
        c.holds(r);
        std::string text;
        ArxDxfWriteNotes notes;
        ASSERT_EQ(arxDxfWrite(&r.db, text, &notes), Acad::eOk);
        EXPECT_EQ(arxDxfCheckWritten(&r.db, text, notes), std::vector<std::string>{});
    }
}

// The four inputs of the fuzzing family: another program's entity in model space's block with no
// type name or a group 67 of "", "0T" or "���", which the host wrote into the entities section
// where 67 is read, so that the save could not be opened again and, saved over the drawing, only
// the backup was left. Saved over itself, each opens again as it was.
TEST(KeptRecords, WhatTheWriterWritesTheReaderReads) {
    TempDir dir;
    const fs::path corpus = LUMORA_SOURCE_DIR "/platform/arx/tests/fuzz/corpus/dxf_read";
    int n = 0;
    for (const auto& f : fs::directory_iterator(corpus)) {
        if (f.path().filename().string().rfind("model_block_entity_", 0) != 0) continue;
        SCOPED_TRACE(f.path().filename().string());
        ++n;
        const fs::path drawing = dir.path / f.path().filename();
        fs::copy_file(f.path(), drawing, fs::copy_options::overwrite_existing);
        HostRun saved = cadhost("--open " + drawing.string() + " --save " + drawing.string());
        ASSERT_EQ(saved.status, 0) << saved.out;
        AcDbDatabase db;
        ArxDxfReport report;
        ASSERT_EQ(arxDxfIn(&db, drawing.string(), &report), Acad::eOk) << report.error;
        // The entity is in model space, once.
        auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
        ASSERT_EQ(ms->entityIds().size(), 1u);
        EXPECT_EQ(ms->entityIds().front().handle(), 0x30u);
        EXPECT_TRUE(AcDbBlockTableRecord::cast(db.peek(db.paperSpaceId().handle()))->entityIds().empty());
    }
    EXPECT_EQ(n, 4);
}

// A module's entity whose reader refuses what its writer wrote (a later version of its record):
// saved, it would come back as a proxy.
class ArxKeepFaultyTag : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(ArxKeepFaultyTag)
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* f) const override {
        AcDbEntity::dxfOutFields(f);
        f->writeItem(100, "ArxKeepFaultyTag");
        f->writeInt16(70, 2);
        return f->filerStatus();
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* f) override {
        AcDbEntity::dxfInFields(f);
        Adesk::Int16 version = 0;
        if (!f->atSubclassData("ArxKeepFaultyTag") || f->readInt16(&version) != Acad::eOk || version != 1)
            return Acad::eInvalidDxfCode;
        return f->filerStatus();
    }
};

// A save whose file would not hold the drawing keeps the drawing's file, names the record and
// fails; one that holds it goes ahead.
TEST(KeptRecords, AFailedCheckKeepsTheOriginalAndFailsTheSave) {
    ArxKeepFaultyTag::desc();
    TempDir dir;
    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    AcDbObjectId tag = addToModelSpace(db, new ArxKeepFaultyTag);
    const fs::path target = dir.path / "a.dxf";
    std::ofstream(target) << "previous";
    std::string why;
    EXPECT_FALSE(arxSaveDrawing(&db, target.string(), why));
    EXPECT_NE(why.find("写出的文件读回后与图形不符, 原文件保持不变"), std::string::npos) << why;
    EXPECT_NE(why.find("ARXKEEPFAULTYTAG " + AcDbHandle(tag.handle()).text() + " 读回为 ARXKEEPFAULTYTAG (代理实体)"),
              std::string::npos)
        << why;
    EXPECT_EQ(readAll(target), "previous");
    std::vector<std::string> left;
    for (const auto& f : fs::directory_iterator(dir.path)) left.push_back(f.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"a.dxf"});  // no backup, no temporary file
    EXPECT_TRUE(db.isModified());

    // Text a module put in that is not UTF-8 is written as the reader would read it, and saves.
    AcDbObject* o = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(o, tag, AcDb::kForWrite), Acad::eOk);
    o->erase();
    o->close();
    addToModelSpace(db, new AcDbText({0, 0, 0}, "\xC1\xA2", AcDbObjectId(), 10, 0));
    EXPECT_TRUE(arxSaveDrawing(&db, target.string(), why)) << why;
    EXPECT_EQ(readAll(dir.path / "a.bak"), "previous");
}

ACRX_DXF_DEFINE_MEMBERS(ArxKeepFaultyTag, AcDbEntity, "ARXKEEPFAULTYTAG", "ArxKeepTestApp")

}  // namespace
