// The directory table: its packed lists, its filing through drawing files (also while its
// module is not loaded), its checks on what is entered and read, and its geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DirectoryTable.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbProxy.h"
#include "arx_test_support.h"

namespace {

using dirtable::Columns;
using dirtable::Rows;

Rows drawings(int n) {
    Rows rows{{"图纸名称", "图纸编号", "图幅"}};
    for (int i = 1; i <= n; ++i) rows.push_back({"立面图 " + std::to_string(i), "MQ-" + std::to_string(i), "A1"});
    return rows;
}

std::vector<AcDbObjectId> modelSpace(AcDbDatabase& db) {
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return {};
    std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    return ids;
}

// The record of the first entity of that type in a drawing file, from its 0 group to the next.
std::string recordOf(const std::string& dxf, const std::string& type) {
    size_t a = dxf.find("  0\n" + type + "\n");
    if (a == std::string::npos) return {};
    size_t b = dxf.find("\n  0\n", a + 1);
    return dxf.substr(a, b - a);
}

TEST(DirTablePack, DefaultListsPackToTheirKnownSizesAndBack) {
    VoskCDirectoryTable t;
    // Columns: count 4 + per column FF FE FF, length, 2 bytes a character, width 8, alignment 4
    // = 4 + (16 + 4) + (16 + 8) + (16 + 8) + (16 + 4) = 92. Rows: count 4, cells 4, three strings
    // of 4, 4 and 2 characters = 8 + 12 + 12 + 8 = 40.
    EXPECT_EQ(t.GetColumnsBlob().size(), 92u);
    EXPECT_EQ(t.GetRowsBlob().size(), 40u);
    Columns c;
    Rows r;
    ASSERT_TRUE(dirtable::unpackColumns(t.GetColumnsBlob(), c));
    ASSERT_TRUE(dirtable::unpackRows(t.GetRowsBlob(), r));
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[1].headerName, "图纸名称");
    EXPECT_EQ(c[3].columnWidth, 50.0);
    EXPECT_EQ(r, (Rows{{"图纸名称", "图纸编号", "图幅"}}));

    std::string s;
    dirtable::packString(s, std::string(300, 'a'));
    ASSERT_EQ(s.size(), 3u + 1 + 2 + 600);
    EXPECT_EQ(s.substr(0, 6), std::string("\xFF\xFE\xFF\xFF\x2C\x01", 6));
}

TEST(DirTablePack, ADirectoryOver32KiBKeepsEveryRow) {
    // Once cut at a signed 16-bit length; now sized to the data.
    Rows rows = drawings(1500);
    std::string blob = dirtable::packRows(rows);
    ASSERT_GT(blob.size(), 32768u);
    Rows back;
    ASSERT_TRUE(dirtable::unpackRows(blob, back));
    EXPECT_EQ(back, rows);
}

TEST(DirTablePack, DamagedBlobsAreRefusedWithAReason) {
    const Rows good = drawings(3);
    const std::string rows = dirtable::packRows(good);
    Rows out = good;
    std::string why;
    // Every cut short of the whole list, and a byte too many.
    for (size_t n = 0; n < rows.size(); ++n) {
        EXPECT_FALSE(dirtable::unpackRows(rows.substr(0, n), out, &why)) << n;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(dirtable::unpackRows(rows + "x", out, &why));
    EXPECT_EQ(out, good);  // untouched by the failures
    // Counts and lengths far beyond the bytes are refused before anything is allocated.
    std::string hugeRows("\xFF\xFF\xFF\x7F\x01\x00\x00\x00", 8);
    std::string hugeString("\x01\x00\x00\x00\x01\x00\x00\x00\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 18);
    std::string negative("\xFF\xFF\xFF\xFF", 4);
    for (const std::string& b : {hugeRows, hugeString, negative}) EXPECT_FALSE(dirtable::unpackRows(b, out, &why));
    Columns cols;
    EXPECT_FALSE(dirtable::unpackColumns(hugeRows, cols, &why));
    EXPECT_NE(why.find("损坏"), std::string::npos);
}

// Rows of one row of single-byte texts, as older writers packed them (no UTF-16 marker).
std::string narrowRows(const std::vector<std::string>& cells) {
    std::string b("\x01\x00\x00\x00", 4);
    b += char(cells.size());
    b += std::string(3, '\0');
    for (const std::string& c : cells) b += char(c.size()) + c;
    return b;
}

// Single-byte texts are in the drawing's code page: read as their characters, packed again in
// the UTF-16 form, and read back the same.
TEST(DirTablePack, SingleByteTextsAreReadInTheDrawingsCodePage) {
    struct Case {
        const char* codePage;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"ANSI_936", "\xC1\xA2\xC3\xE6\xCD\xBC", "立面图"},
        {"ANSI_1252", "caf\xE9", "café"},
        {"ANSI_936", "\xC1\xA2\x81", "立\xEF\xBF\xBD"},    // a character cut at the end
        {"ANSI_99999", "a\xC1\xA2", "a\xEF\xBF\xBD\xEF\xBF\xBD"},  // a code page nobody knows
    };
    for (const Case& c : cases) {
        Rows rows;
        ASSERT_TRUE(dirtable::unpackRows(narrowRows({c.bytes}), rows, nullptr, c.codePage)) << c.codePage;
        EXPECT_EQ(rows, (Rows{{c.text}})) << c.codePage;
        const std::string packed = dirtable::packRows(rows);
        EXPECT_EQ(packed.substr(8, 3), "\xFF\xFE\xFF");
        Rows again;
        ASSERT_TRUE(dirtable::unpackRows(packed, again));
        EXPECT_EQ(again, rows);
    }
}

TEST(DirectoryTable, SingleByteTextsOfADrawingAreReadInItsCodePage) {
    ASSERT_TRUE(VoskCDirectoryTable::rxInit());
    AcDbDatabase db;
    addToModelSpace(db, new VoskCDirectoryTable);
    std::string text;
    ASSERT_EQ(arxDxfWrite(&db, text), Acad::eOk);
    size_t at = text.find("310\n") + 4;
    std::string hex;
    for (unsigned char b : narrowRows({"\xCD\xBC\xD6\xBD\xC3\xFB\xB3\xC6", "MQ-1", "A1"})) {
        const char* digits = "0123456789ABCDEF";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    text.replace(at, text.find('\n', at) - at, hex);
    AcDbDatabase back;
    ArxDxfReport report;
    ASSERT_EQ(arxDxfRead(&back, text, &report), Acad::eOk);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(back.dwgCodePage(), "ANSI_936");
    AcDbObjectPointer<VoskCDirectoryTable> table(modelSpace(back)[0], AcDb::kForWrite);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    Rows rows;
    Columns columns;
    table->GetData(rows, columns);
    EXPECT_EQ(rows, (Rows{{"图纸名称", "MQ-1", "A1"}}));
    // An edit writes the texts back in the UTF-16 form.
    rows.push_back({"立面图", "MQ-2", "A1"});
    ASSERT_EQ(table->SetData(rows, columns), Acad::eOk);
    EXPECT_EQ(table->GetRowsBlob().substr(8, 3), "\xFF\xFE\xFF");
}

TEST(DirectoryTable, SettersAndDataKeepTheirRules) {
    VoskCDirectoryTable t;
    for (double bad : {0.0, -7.0, double(NAN)}) {
        EXPECT_EQ(t.SetCellHeight(bad), Acad::eInvalidInput);
        EXPECT_EQ(t.SetTextHeight(bad), Acad::eInvalidInput);
    }
    EXPECT_EQ(t.GetCellHeight(), 7.0);
    EXPECT_EQ(t.GetTextHeight(), 3.5);

    Columns four(4);
    EXPECT_EQ(t.SetData(Rows{{"a", "b", "c", "d"}}, four), Acad::eInvalidInput);
    EXPECT_EQ(t.SetData(Rows{}, four), Acad::eInvalidInput);
    EXPECT_EQ(t.GetRowCount(), 1);
    ASSERT_EQ(t.SetData(Rows{{"a", "b", "c"}, {"x"}}, four), Acad::eOk);  // only row 0 is compared
    Rows r;
    Columns c;
    ASSERT_TRUE(t.UnpackBlobs());
    t.GetData(r, c);
    EXPECT_EQ(r.size(), 2u);
    EXPECT_EQ(c[0].headerName, "列名");

    // Continuation start row: s + (N - 1) x b while that row exists.
    struct Case {
        bool doubleColumn;
        int drawings;  // rows besides the titles
        int next;
    } cases[] = {{false, 30, 30}, {false, 29, -1}, {true, 59, 59}, {true, 58, -1}};
    for (const Case& k : cases) {
        VoskCDirectoryTable d;
        d.SetDoubleColumn(k.doubleColumn);
        ASSERT_EQ(d.SetData(drawings(k.drawings), Columns(4)), Acad::eOk);
        EXPECT_EQ(d.GetNextStartRow(), k.next) << k.doubleColumn << " " << k.drawings;
    }
}

// A table with no default left, in a database with a second text style; closed in model space.
void fullTable(AcDbDatabase& db) {
    AcDbTextStyleTable* st = nullptr;
    db.getTextStyleTable(st, AcDb::kForWrite);
    auto* rec = new AcDbTextStyleTableRecord;
    rec->setName("目录字体");
    st->add(rec);
    rec->close();
    st->close();
    auto* t = new VoskCDirectoryTable;
    t->SetBasePoint({100, 250.5, 3});
    t->SetColumnGap(8);
    t->SetRowsPerBlock(12);
    t->SetStartRow(2);
    t->SetTextHeight(2.5);
    t->SetCellHeight(8);
    t->SetDoubleColumn(false);
    t->SetHeaderColor(1);
    t->SetTextColor(3);
    Columns cols{{"序号", 15, 1}, {"图纸名称", 80, 0}, {"图纸编号", 40, 2}, {"图幅", 20, 1}};
    t->SetData(drawings(40), cols);
    t->setColorIndex(5);
    EXPECT_EQ(t->SetTextStyle("目录字体"), Acad::eNotInDatabase);  // no database to look in
    addToModelSpace(db, t);
    AcDbObjectPointer<VoskCDirectoryTable> open(t->objectId(), AcDb::kForWrite);
    EXPECT_EQ(open->SetTextStyle("目录字体"), Acad::eOk);
    EXPECT_EQ(open->SetTextStyle("没有这种字体"), Acad::eOk);  // an unknown name changes nothing
    EXPECT_EQ(open->GetTextStyleName(), "目录字体");
}

void expectSameTable(const VoskCDirectoryTable& a, const VoskCDirectoryTable& b) {
    EXPECT_TRUE(a.GetBasePoint().isEqualTo(b.GetBasePoint()));
    EXPECT_EQ(a.GetColumnGap(), b.GetColumnGap());
    EXPECT_EQ(a.GetRowsPerBlock(), b.GetRowsPerBlock());
    EXPECT_EQ(a.GetStartRow(), b.GetStartRow());
    EXPECT_EQ(a.GetTextHeight(), b.GetTextHeight());
    EXPECT_EQ(a.GetCellHeight(), b.GetCellHeight());
    EXPECT_EQ(a.IsDoubleColumn(), b.IsDoubleColumn());
    EXPECT_EQ(a.GetHeaderColor(), b.GetHeaderColor());
    EXPECT_EQ(a.GetTextColor(), b.GetTextColor());
    EXPECT_EQ(a.GetTextStyleName(), b.GetTextStyleName());
    EXPECT_EQ(a.colorIndex(), b.colorIndex());
    Rows ra, rb;
    Columns ca, cb;
    a.GetData(ra, ca);
    b.GetData(rb, cb);
    EXPECT_EQ(ra, rb);
    ASSERT_EQ(ca.size(), cb.size());
    for (size_t i = 0; i < ca.size(); ++i) {
        EXPECT_EQ(ca[i].headerName, cb[i].headerName);
        EXPECT_EQ(ca[i].columnWidth, cb[i].columnWidth);
        EXPECT_EQ(ca[i].textAlign, cb[i].textAlign);
    }
}

TEST(DirectoryTable, FilesThroughDxfWithEveryPropertyAndSurvivesWithoutItsModule) {
    ASSERT_TRUE(VoskCDirectoryTable::rxInit());
    AcDbDatabase db;
    fullTable(db);
    AcDbObjectPointer<VoskCDirectoryTable> original(modelSpace(db)[0], AcDb::kForRead);
    std::string first;
    ASSERT_EQ(arxDxfWrite(&db, first), Acad::eOk);
    EXPECT_NE(first.find("  1\n卢摩拉目录\n  2\nVoskCDirectoryTable\n  3\nVoskXDirTable\n"), std::string::npos);

    AcDbDatabase back;
    ASSERT_EQ(arxDxfRead(&back, first), Acad::eOk);
    {
        AcDbObjectPointer<VoskCDirectoryTable> read(modelSpace(back)[0], AcDb::kForRead);
        ASSERT_EQ(read.openStatus(), Acad::eOk);
        expectSameTable(*original.object(), *read.object());
    }

    // Without the module the table is a proxy that writes its record back unchanged.
    VoskCDirectoryTable::rxUnload();
    AcDbDatabase bare;
    ASSERT_EQ(arxDxfRead(&bare, first), Acad::eOk);
    ASSERT_EQ(modelSpace(bare).size(), 1u);
    {
        AcDbObjectPointer<AcDbProxyEntity> proxy(modelSpace(bare)[0], AcDb::kForRead);
        ASSERT_EQ(proxy.openStatus(), Acad::eOk);
        EXPECT_STREQ(proxy->originalClassName(), "VoskCDirectoryTable");
    }
    std::string second;
    ASSERT_EQ(arxDxfWrite(&bare, second), Acad::eOk);
    std::string a = recordOf(first, "卢摩拉目录"), b = recordOf(second, "卢摩拉目录");
    ASSERT_FALSE(a.empty());
    // The handles are the saving drawing's own; from the subclass marker on, the bytes are the same.
    EXPECT_EQ(a.substr(a.find("100\nVoskCDirectoryTable")), b.substr(b.find("100\nVoskCDirectoryTable")));
    EXPECT_NE(second.find("  2\nVoskCDirectoryTable\n  3\nVoskXDirTable\n"), std::string::npos);

    // Loaded again, the module reads the proxy's record as its table.
    ASSERT_TRUE(VoskCDirectoryTable::rxInit());
    AcDbDatabase again;
    ASSERT_EQ(arxDxfRead(&again, second), Acad::eOk);
    AcDbObjectPointer<VoskCDirectoryTable> read(modelSpace(again)[0], AcDb::kForRead);
    ASSERT_EQ(read.openStatus(), Acad::eOk);
    expectSameTable(*original.object(), *read.object());
}

// A record the table cannot read or trust is kept as the file held it: a proxy, written back
// byte for byte, with a warning saying why.
TEST(DirectoryTable, RecordsItCannotTrustAreKeptUnchangedAsProxies) {
    ASSERT_TRUE(VoskCDirectoryTable::rxInit());
    AcDbDatabase db;
    addToModelSpace(db, new VoskCDirectoryTable);
    std::string text;
    ASSERT_EQ(arxDxfWrite(&db, text), Acad::eOk);
    std::string rec = recordOf(text, "卢摩拉目录");
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string r = rec;
        size_t at = r.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) r.replace(at, from.size(), to);
        std::string t = text;
        t.replace(t.find(rec), rec.size(), r);
        return t;
    };
    std::string blob = rec.substr(rec.find("310\n") + 4, 8);
    struct Case {
        const char* what;
        std::string file;
        const char* warning;  // empty: no warning (a later version)
    } cases[] = {
        {"no start row", edited("171\n1\n", ""), "Error: expected group code 171"},
        {"zero cell height", edited("142\n7.0\n", "142\n0.0\n"), "must be positive"},
        {"negative cell height", edited("142\n7.0\n", "142\n-7.0\n"), "must be positive"},
        {"damaged rows", edited("310\n" + blob, "310\nFFFFFF7F"), "损坏"},
        {"later version", edited(" 70\n2\n", " 70\n3\n"), ""},
    };
    for (const Case& c : cases) {
        AcDbDatabase back;
        ArxDxfReport report;
        ASSERT_EQ(arxDxfRead(&back, c.file, &report), Acad::eOk) << c.what;
        std::vector<AcDbObjectId> ids = modelSpace(back);
        ASSERT_EQ(ids.size(), 1u) << c.what;
        {
            AcDbObjectPointer<AcDbProxyEntity> proxy(ids[0], AcDb::kForRead);
            EXPECT_EQ(proxy.openStatus(), Acad::eOk) << c.what;
        }
        if (*c.warning) {
            ASSERT_EQ(report.warnings.size(), 1u) << c.what;
            EXPECT_NE(report.warnings[0].find(c.warning), std::string::npos) << report.warnings[0];
        } else {
            EXPECT_TRUE(report.warnings.empty()) << c.what;
        }
        std::string saved;
        ASSERT_EQ(arxDxfWrite(&back, saved), Acad::eOk);
        std::string a = recordOf(c.file, "卢摩拉目录"), b = recordOf(saved, "卢摩拉目录");
        ASSERT_NE(b.find("100\nVoskCDirectoryTable"), std::string::npos) << c.what;
        EXPECT_EQ(a.substr(a.find("100\nVoskCDirectoryTable")), b.substr(b.find("100\nVoskCDirectoryTable"))) << c.what;
    }
}

// ---- geometry ----

TEST(DirectoryTableGeometry, DefaultTableExtentsGripsAndRules) {
    VoskCDirectoryTable t;  // four columns of 50, two blocks, 30 rows of 7, gap 5
    AcDbExtents ext;
    ASSERT_EQ(t.getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(ext.minPoint().isEqualTo({0, -210, 0}));
    EXPECT_TRUE(ext.maxPoint().isEqualTo({405, 0, 0}));
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    ASSERT_EQ(t.getGripPoints(grips, modes, ids), Acad::eOk);
    AcGePoint3dArray want{{202.5, -105, 0}, {0, 0, 0}, {405, 0, 0}, {405, -210, 0}, {0, -210, 0}};
    ASSERT_EQ(grips.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(grips[i].isEqualTo(want[i])) << i;

    auto verticalXs = [](const VoskCDirectoryTable& tab, size_t& horizontal) {
        AcDbVoidPtrArray pieces;
        tab.BuildPieces(pieces, false);
        std::vector<double> xs;
        horizontal = 0;
        for (void* p : pieces) {
            auto* e = static_cast<AcDbEntity*>(p);
            if (auto* l = AcDbLine::cast(e)) {
                if (l->startPoint().x == l->endPoint().x) xs.push_back(l->startPoint().x);
                else ++horizontal;
            }
            delete e;
        }
        return xs;
    };
    size_t horizontal = 0;
    EXPECT_EQ(verticalXs(t, horizontal), (std::vector<double>{50, 100, 150, 200, 205, 255, 305, 355}));
    EXPECT_EQ(horizontal, 58u);
    t.SetDoubleColumn(false);
    EXPECT_EQ(verticalXs(t, horizontal), (std::vector<double>{50, 100, 150}));
    EXPECT_EQ(horizontal, 29u);
}

TEST(DirectoryTableGeometry, ExplosionAndBodyRows) {
    VoskCDirectoryTable t;
    ASSERT_EQ(t.SetData(drawings(1), Columns{{"序号", 50, 1}, {"图纸名称", 50, 1}, {"图纸编号", 50, 1}, {"图幅", 50, 1}}),
              Acad::eOk);
    t.SetHeaderColor(2);
    t.SetTextColor(4);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(t.explode(pieces), Acad::eOk);
    int polylines = 0, lines = 0, headers = 0, body = 0;
    for (void* p : pieces) {
        auto* e = static_cast<AcDbEntity*>(p);
        if (AcDbPolyline::cast(e)) ++polylines;
        else if (AcDbLine::cast(e)) ++lines;
        else if (AcDbText::cast(e)) ++(e->colorIndex() == 2 ? headers : body);
        delete e;
    }
    EXPECT_EQ(polylines, 1);
    EXPECT_EQ(lines, 8 + 58);
    EXPECT_EQ(headers, 8);
    EXPECT_EQ(body, 4);  // the number 1 and the three strings of row 1

    // 100 drawings from start row 1: rows 1-29 in block 0, 30-58 in block 1; start row 0 shows the titles as row 0.
    auto numbers = [](const VoskCDirectoryTable& tab) {
        AcDbVoidPtrArray ps;
        tab.BuildPieces(ps, false);
        std::vector<std::pair<int, AcGePoint3d>> out;
        for (void* p : ps) {
            auto* e = static_cast<AcDbEntity*>(p);
            auto* text = AcDbText::cast(e);
            // The sequence numbers are the body texts of the first column (x below 50 or from 205 to 255).
            if (text && e->colorIndex() == 256 && std::string(text->textString()).find_first_not_of("0123456789") == std::string::npos) {
                double x = text->position().x;
                if (x < 50 || (x > 205 && x < 255)) out.push_back({std::stoi(text->textString()), text->position()});
            }
            delete e;
        }
        return out;
    };
    VoskCDirectoryTable big;
    big.SetData(drawings(100), Columns(4, dirtable::DIRHEADER{"列", 50, 1}));
    auto nums = numbers(big);
    ASSERT_EQ(nums.size(), 58u);
    EXPECT_EQ(nums.front().first, 1);
    EXPECT_EQ(nums[28].first, 29);
    EXPECT_EQ(nums[29].first, 30);
    EXPECT_EQ(nums.back().first, 58);
    EXPECT_GT(nums[29].second.x, 205);  // in the second block
    EXPECT_NEAR(nums[29].second.y, nums[0].second.y, 1e-9);  // in its first body slot
    big.SetStartRow(0);
    EXPECT_EQ(numbers(big).front().first, 0);
}

TEST(DirectoryTableGeometry, TextAlignmentInItsCell) {
    VoskCDirectoryTable t;  // T = 3.5
    double w = 80, ex = t.GetCellTextOffset("MQ-01", w, 1).x;
    ex = w - 2 * ex;  // the text's width, from the centred offset
    EXPECT_NEAR(t.GetCellTextOffset("MQ-01", w, 0).x, 1.75, 1e-12);                    // T/2 after the left edge
    EXPECT_NEAR(t.GetCellTextOffset("MQ-01", w, 2).x + ex, w - 1.75, 1e-12);          // ends T/2 before the right edge
    EXPECT_NEAR(t.GetCellTextOffset("MQ-01", w, 2).y, -1.75, 1e-12);
}

TEST(DirectoryTableGeometry, GripEditsAndTransformations) {
    struct Case {
        int grip;
        AcGeVector3d d;
        Acad::ErrorStatus es;
        int rows;
        AcGePoint3d base;
    } cases[] = {
        {0, {10, -20, 0}, Acad::eOk, 30, {10, -20, 0}},
        {3, {0, 3.5, 0}, Acad::eOk, 29, {0, 0, 0}},        // k2 = trunc((210 - 3.5) / 7) = 29
        {4, {6, -14, 0}, Acad::eOk, 32, {6, 0, 0}},        // k2 = trunc(224 / 7) = 32
        {1, {0, -180, 0}, Acad::eInvalidInput, 30, {0, 0, 0}},  // k1 = trunc(30 / 7) = 4, below 5
        {1, {2, 14, 0}, Acad::eOk, 32, {2, 14, 0}},        // k1 = trunc(224 / 7) = 32
        {2, {9, -70, 0}, Acad::eOk, 20, {0, -70, 0}},      // k1 = 140 / 7 = 20, only y moves
        {3, {0, 200, 0}, Acad::eInvalidInput, 30, {0, 0, 0}},
        {7, {5, 5, 0}, Acad::eOk, 30, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        VoskCDirectoryTable t;
        EXPECT_EQ(t.moveGripPointsAt({c.grip}, c.d), c.es) << c.grip;
        EXPECT_EQ(t.GetRowsPerBlock(), c.rows) << c.grip;
        EXPECT_TRUE(t.GetBasePoint().isEqualTo(c.base)) << c.grip;
    }

    VoskCDirectoryTable t;
    t.SetBasePoint({10, 0, 0});
    ASSERT_EQ(t.transformBy(AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis)), Acad::eOk);
    EXPECT_TRUE(t.GetBasePoint().isEqualTo({0, 10, 0}));
    EXPECT_EQ(t.GetCellHeight(), 7.0);
    ASSERT_EQ(t.transformBy(AcGeMatrix3d::scaling(2)), Acad::eOk);
    EXPECT_TRUE(t.GetBasePoint().isEqualTo({0, 20, 0}));
    EXPECT_DOUBLE_EQ(t.GetCellHeight(), 14);
    EXPECT_DOUBLE_EQ(t.GetTextHeight(), 7);
    EXPECT_DOUBLE_EQ(t.GetColumnGap(), 10);
    EXPECT_DOUBLE_EQ(t.BlockWidth(), 400);
    Columns c;
    ASSERT_TRUE(dirtable::unpackColumns(t.GetColumnsBlob(), c));  // repacked
    EXPECT_EQ(c[0].columnWidth, 100);
    AcGeMatrix3d squash;
    squash.entry[0][0] = 3;
    ASSERT_EQ(t.transformBy(squash), Acad::eOk);
    EXPECT_TRUE(t.GetBasePoint().isEqualTo({0, 20, 0}));
    EXPECT_DOUBLE_EQ(t.GetCellHeight(), 14);

    std::string list = t.listText();
    EXPECT_NE(list.find("表格基点:0.000,20.000,0.000"), std::string::npos);
    EXPECT_NE(list.find("是否分栏:是"), std::string::npos);
    EXPECT_NE(list.find("栏间距:10.000"), std::string::npos);
}

}  // namespace
