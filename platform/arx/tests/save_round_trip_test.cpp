// Every drawing the host opens it can save: each test drawing and saved fuzz input, opened
// without being refused, is edited, saved and opened again whole; the drawings whose saves the
// read-back refused save and open in ezdxf; a sheet whose layout lost its block shows its own;
// content is read or refused, and said; a missing file and a drawing without a version are told
// in a sentence.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbPlot.h"
#include "arx/AcHost.h"
#include "fuzz/dxf_save_common.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;

namespace {

using lumora::testing::RunPython;

const fs::path kCorpora = fs::path(LUMORA_TEST_DATA_DIR) / ".." / "fuzz" / "corpus";

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(SaveRoundTrip, EveryDrawingTheHostOpensItSaves) {
    std::vector<fs::path> drawings;
    for (const fs::path& dir : {fs::path(LUMORA_TEST_DATA_DIR), kCorpora / "dxf_read", kCorpora / "dxf_save"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && (dir != fs::path(LUMORA_TEST_DATA_DIR) || e.path().extension() == ".dxf"))
                drawings.push_back(e.path());
    std::sort(drawings.begin(), drawings.end());
    ASSERT_GT(drawings.size(), 20u);
    for (const fs::path& d : drawings) EXPECT_EQ(arxSaveRoundTrip(readAll(d), arxSaveFolder()), "") << d;
}

// Each drawing the save's read-back refused ("LINE 18 读回为 BLOCK", a block written twice, "读回时
// 名为 $PAPER_SPACE") saves, and ezdxf reads what was saved: its line, its spaces once each.
TEST(SaveRoundTrip, DrawingsWhoseSavesWereRefusedSaveAndOpenInEzdxf) {
    const fs::path dir = arxSaveFolder() / "ezdxf";
    fs::create_directories(dir);
    for (const char* name :
         {"entity_with_the_handle_of_a_block", "block_records_after_another_table_without_their_head",
          "r14_names_of_model_and_paper_space"}) {
        SCOPED_TRACE(name);
        AcDbDatabase db;
        ArxDxfReport report;
        ASSERT_EQ(arxDxfIn(&db, (kCorpora / "dxf_save" / (std::string(name) + ".dxf")).string(), &report), Acad::eOk)
            << report.error;
        const fs::path saved = dir / (std::string(name) + ".dxf");
        std::string why;
        ASSERT_TRUE(arxSaveDrawing(&db, saved.string(), why)) << why;
        const std::string text = readAll(saved);
        // The table's head and each space's record once.
        EXPECT_EQ(count(text, "\nBLOCK_RECORD\n"), 3u);
        EXPECT_EQ(count(text, "\n$MODEL_SPACE\n") + count(text, "\n$PAPER_SPACE\n"), 0u);

        LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
        const auto read = RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_block_records.py " + saved.string());
        ASSERT_TRUE(read.ok()) << read.said();
        for (const char* line : {"record *Model_Space\n", "record *Paper_Space\n", "layout Model *Model_Space\n",
                                 "layout Layout1 *Paper_Space\n", "errors 0\n"})
            EXPECT_EQ(count(read.out, line), 1u) << line << read.out;
        EXPECT_EQ(count(read.out, "model LINE "), 1u) << read.out;
        // The line that held the block's handle has one of its own.
        EXPECT_EQ(count(read.out, "model LINE 18\n"), 0u) << read.out;
    }
}

// A sheet whose LAYOUT lost its link to its block record takes the record that links to it (its
// 340) with the sheet's entities, says so, and is saved so: ezdxf finds the sheet's circle.
TEST(SaveRoundTrip, ASheetWhoseLayoutLostItsBlockShowsItsOwnBlock) {
    AcDbDatabase db;
    ArxDxfReport report;
    ASSERT_EQ(arxDxfIn(&db, (kCorpora / "dxf_save" / "sheet_whose_layout_lost_its_block_link.dxf").string(), &report),
              Acad::eOk)
        << report.error;
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0], "布局 Layout1 的块不在文件中,块 *Paper_Space 链接到此布局,已将布局指向该块。");
    const AcDbObjectId layoutId = AcDbLayoutManager().findLayoutNamed("Layout1", &db);
    const auto* layout = AcDbLayout::cast(db.peek(layoutId.handle()));
    ASSERT_NE(layout, nullptr);
    const auto* block = AcDbBlockTableRecord::cast(db.peek(layout->getBlockTableRecordId().handle()));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->name(), "*Paper_Space");
    ASSERT_EQ(block->entityIds().size(), 1u);
    EXPECT_NE(AcDbCircle::cast(db.peek(block->entityIds()[0].handle())), nullptr);

    const fs::path saved = arxSaveFolder() / "sheet.dxf";
    std::string why;
    ASSERT_TRUE(arxSaveDrawing(&db, saved.string(), why)) << why;
    AcDbDatabase back;
    ArxDxfReport again;
    ASSERT_EQ(arxDxfIn(&back, saved.string(), &again), Acad::eOk);
    EXPECT_TRUE(again.warnings.empty() && again.repaired.empty());
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    const auto read = RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_block_records.py " + saved.string());
    ASSERT_TRUE(read.ok()) << read.said();
    for (const char* line : {"layout Layout1 *Paper_Space\n", "sheet Layout1 CIRCLE\n", "errors 0\n"})
        EXPECT_EQ(count(read.out, line), 1u) << line << read.out;
    EXPECT_EQ(count(read.out, "*Paper_Space0"), 0u) << read.out;
}

// What the file holds outside its sections, and blocks of one name, are read or refused, and
// the user is told which.
TEST(SaveRoundTrip, ContentIsReadOrRefusedAndSaid) {
    const std::string line = "0\nLINE\n5\n30\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
    const std::string header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n";
    const auto block = [](const char* name, const std::string& inside) {
        return "0\nBLOCK\n2\n" + std::string(name) + "\n70\n0\n10\n0\n20\n0\n" + inside + "0\nENDBLK\n";
    };
    struct Case {
        const char* what;
        std::string text;
        const char* error;     // refused with it, or read
        const char* told;      // the warning or loss said on opening
        size_t lines, blocks;  // of model space, and the blocks but the spaces
    } cases[] = {
        {"ENTITIES without its SECTION line", header + "2\nENTITIES\n" + line + "0\nENDSEC\n0\nEOF\n", "",
         "第 11 行: ENTITIES 段缺少“0 SECTION”行, 已按 ENTITIES 段读入。", 1, 0},
        {"an entity outside every section", header + line + "0\nEOF\n",
         "第 11 行: LINE 不在任何段中 (缺少“0 SECTION”和段名)", "", 0, 0},
        {"two nameless empty blocks",
         header + "0\nSECTION\n2\nBLOCKS\n" + block("", "") + block("", "") + "0\nENDSEC\n0\nEOF\n", "", "", 0, 2},
        {"two blocks of one name",
         header + "0\nSECTION\n2\nBLOCKS\n" + block("A", "") + block("A", line) + "0\nENDSEC\n0\nEOF\n", "",
         "第 27 行 BLOCK 与前面的块 A 合为一个块", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcDbDatabase db;
        ArxDxfReport report;
        const Acad::ErrorStatus es = arxDxfRead(&db, c.text, &report);
        EXPECT_EQ(report.error, c.error);
        EXPECT_EQ(es, *c.error ? Acad::eBadDxfFile : Acad::eOk);
        if (es != Acad::eOk) continue;
        std::vector<std::string> told = report.warnings;
        told.insert(told.end(), report.lost.begin(), report.lost.end());
        EXPECT_EQ(told, *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
        EXPECT_EQ(AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()))->entityIds().size(), c.lines);
        size_t blocks = 0;
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db.getBlockTable(table, AcDb::kForRead), Acad::eOk);
        for (const AcDbObjectId& id : table->recordIds())
            if (id != db.modelSpaceId() && id != db.paperSpaceId()) ++blocks;
        table->close();
        EXPECT_EQ(blocks, c.blocks);
        EXPECT_EQ(arxSaveRoundTrip(c.text, arxSaveFolder()), "");
    }
}

TEST(SaveRoundTrip, AMissingFileAndADrawingWithoutAVersionAreToldInASentence) {
    AcDbDatabase db;
    ArxDxfReport report;
    EXPECT_EQ(arxDxfIn(&db, (arxSaveFolder() / "nowhere.dxf").string(), &report), Acad::eFileNotFound);
    EXPECT_EQ(report.error, "文件不存在");

    const fs::path file = arxSaveFolder() / "unversioned.dxf";
    std::ofstream(file) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
    AcDbDatabase unversioned;
    ASSERT_EQ(arxDxfIn(&unversioned, file.string()), Acad::eOk);
    std::string why, note;
    ASSERT_TRUE(arxSaveDrawing(&unversioned, file.string(), why, &note)) << why;
    EXPECT_EQ(note, "图形以 R2007 (AC1021) 格式保存, 打开时文件未注明版本 ($ACADVER)。");
    // Saved again it is a 2007 drawing, and nothing more is said.
    ASSERT_TRUE(arxSaveDrawing(&unversioned, file.string(), why, &note)) << why;
    EXPECT_EQ(note, "");
}

}  // namespace
