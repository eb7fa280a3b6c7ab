// Hostile drawings and full disks. Any drawing opens, saves and plots in time proportional to its
// file (nested blocks are never expanded per reference when saving, and drawing them stops at a
// budget it reports); a drawing cut short is refused with its line; an older Chinese drawing is
// read by its code page; a write that fails keeps the previous file and its backup and leaves no
// temporary file behind. Time is not measured here: the CTest timeout guards it.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arx/AcDbDxf.h"
#include "arx/AcEd.h"
#include "arx/AcPlot.h"
#include "arx/AcSlide.h"
#include "arx_test_support.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string data(const char* name) { return std::string(LUMORA_TEST_DATA_DIR "/") + name; }

class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("arx_hostile_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Outcome {
        int status;
        std::string err;
    };
    // Runs the host; `limit` is a file-size limit in KB standing in for a nearly full disk (the
    // writes beyond it fail as on a full disk).
    Outcome cadhost(const std::string& args, int limitKb = -1) {
        std::string cmd = std::string(CADHOST) + " --quiet " + args + " 2>" + (dir / "err.txt").string();
        if (limitKb >= 0) cmd = "trap '' XFSZ; ulimit -f " + std::to_string(limitKb) + "; exec " + cmd;
        int rc = std::system(("sh -c \"" + cmd + "\"").c_str());
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readFile(dir / "err.txt")};
    }
    // The temporary files left in the folder.
    std::vector<std::string> leftovers() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".tmp") out.push_back(e.path().filename().string());
        return out;
    }
    fs::path dir;
};

// The extents a saved drawing states in its header.
AcGePoint3d headerPoint(const std::string& dxf, const std::string& var) {
    size_t at = dxf.find(var + "\n");
    AcGePoint3d p;
    if (at == std::string::npos) return p;
    std::istringstream s(dxf.substr(at + var.size() + 1, 200));
    std::string code, x, y;
    s >> code >> x >> code >> y;
    p.x = std::stod(x);
    p.y = std::stod(y);
    return p;
}

// 26 blocks, each inserting the one before twice (at x 0 and 1), 2.7 KB: shown in full it would
// be 2^25 = 33 million lines. Saving and plotting it take well under a second.
TEST_F(Hostile, FanOutOfNestedBlocksSavesAndPlotsInPart) {
    std::string out = (dir / "out.dxf").string(), png = (dir / "out.png").string();
    Outcome o = cadhost("--open " + data("fanout_blocks.dxf") + " --save " + out + " --plot " + png);
    // The plot is made but says it is not complete, and so the run fails.
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find(ArxShowBudget::message(ArxShowBudget::kDefault)), std::string::npos) << o.err;
    EXPECT_TRUE(fs::exists(png));
    // Saved with every block once. Extents by hand: B1 is the line (0,0)-(1,1); Bk holds two
    // B(k-1) one unit apart, so it spans x 0..k; B26 spans x 0..26, y 0..1.
    std::string saved = readFile(out);
    EXPECT_EQ(headerPoint(saved, "$EXTMIN").x, 0);
    EXPECT_EQ(headerPoint(saved, "$EXTMAX").x, 26);
    EXPECT_EQ(headerPoint(saved, "$EXTMAX").y, 1);
    AcDbDatabase again;
    ASSERT_EQ(again.dxfIn(out.c_str()), Acad::eOk);
    AcDbBlockTable* bt = nullptr;
    again.getBlockTable(bt, AcDb::kForRead);
    EXPECT_TRUE(bt->has("B26"));
    EXPECT_EQ(bt->recordIds().size(), 28u);  // and model and paper space
    bt->close();

    // The reference's own extents, beyond the budget, come from the blocks' boxes.
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, again.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbEntity* ref = nullptr;
    ASSERT_EQ(acdbOpenObject(ref, ms->entityIds().front(), AcDb::kForRead), Acad::eOk);
    AcDbExtents ext;
    EXPECT_EQ(ref->getGeomExtents(ext), Acad::eOk);
    EXPECT_EQ(ext.maxPoint().x, 26);
    ref->close();
    ms->close();
}

// 50,000 blocks, each inserting the next one unit to the right; the last holds the line
// (0,0)-(1,0). Model space inserts the first at the origin, so the line is carried through
// 49,999 steps of one: it stands at x 49,999..50,000.
TEST_F(Hostile, ChainOfFiftyThousandBlocksOpensSavesAndPlots) {
    const int n = 50000;
    std::string t = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n";
    for (int i = 0; i < n; ++i) t += "0\nBLOCK_RECORD\n2\nC" + std::to_string(i) + "\n";
    t += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < n; ++i) {
        t += "0\nBLOCK\n2\nC" + std::to_string(i) + "\n10\n0\n20\n0\n";
        if (i + 1 < n) t += "0\nINSERT\n2\nC" + std::to_string(i + 1) + "\n10\n1\n20\n0\n";
        else t += "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n";
        t += "0\nENDBLK\n";
    }
    t += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nC0\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    writeFile(dir / "chain.dxf", t);
    std::string out = (dir / "out.dxf").string(), png = (dir / "out.png").string();
    Outcome o = cadhost("--open " + (dir / "chain.dxf").string() + " --save " + out + " --plot " + png);
    EXPECT_EQ(o.status, 0) << o.err;
    std::string saved = readFile(out);
    EXPECT_EQ(headerPoint(saved, "$EXTMIN").x, 49999);
    EXPECT_EQ(headerPoint(saved, "$EXTMAX").x, 50000);
    EXPECT_TRUE(fs::exists(png));
}

// A flat drawing: 300,000 blocks of one line each, each inserted once in a grid of 600 columns.
// Nothing is nested, so the budget for nested blocks never runs out: all of it plots.
TEST_F(Hostile, AFlatDrawingOfThreeHundredThousandBlocksPlotsWhole) {
    const int n = 300000;
    std::string t = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n";
    t.reserve(static_cast<std::size_t>(n) * 130);
    for (int i = 0; i < n; ++i) t += "0\nBLOCK_RECORD\n2\nF" + std::to_string(i) + "\n";
    t += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < n; ++i)
        t += "0\nBLOCK\n2\nF" + std::to_string(i) + "\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n";
    t += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < n; ++i)
        t += "0\nINSERT\n2\nF" + std::to_string(i) + "\n10\n" + std::to_string(2 * (i % 600)) + "\n20\n" +
             std::to_string(2 * (i / 600)) + "\n";
    t += "0\nENDSEC\n0\nEOF\n";
    writeFile(dir / "flat.dxf", t);
    std::string png = (dir / "flat.png").string();
    Outcome o = cadhost("--open " + (dir / "flat.dxf").string() + " --plot " + png);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("块参照展开"), std::string::npos) << o.err;
    EXPECT_TRUE(fs::exists(png));
}

TEST_F(Hostile, ADrawingCutShortIsRefusedAndTheGoodOneKept) {
    fs::path good = dir / "good.dxf";
    writeFile(good, "the good drawing");
    Outcome o = cadhost("--open " + data("cut_short.dxf") + " --save " + good.string());
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("第 24 行: 文件到此中断,ENTITIES 段没有结束"), std::string::npos) << o.err;
    EXPECT_EQ(readFile(good), "the good drawing");
    EXPECT_FALSE(fs::exists(dir / "good.bak"));
}

unsigned pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// Plots the window (0,0)-(100,50) into 200 × 100 pixels and answers the colour at the middle of
// the red line at drawing Y 20.25 (picture row 100 − 40.5, the middle of row 59).
unsigned redLinePixel(AcDbDatabase& db, const fs::path& png, ArxPlotReport& report) {
    ArxPlotSettings s;
    s.widthPx = 200;
    s.heightPx = 100;
    s.margin = 0;
    s.useWindow = true;
    s.windowMin = {0, 0, 0};
    s.windowMax = {100, 50, 0};
    if (arxPlotPng(&db, png.string(), s, &report) != Acad::eOk) return 0xBAD;
    cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
    unsigned p = pixel(img, 100, 59);
    cairo_surface_destroy(img);
    return p;
}

// A drawing of the 2000 format with $DWGCODEPAGE ANSI_936: its layer name and text are GBK. The
// red line (0,20.25)-(100,20.25) comes after the text, so it shows whether the plot went on.
TEST_F(Hostile, AnOlderChineseDrawingIsReadByItsCodePage) {
    AcDbDatabase db;
    ArxDxfReport read;
    ASSERT_EQ(arxDxfIn(&db, data("gbk_r2000.dxf"), &read), Acad::eOk) << read.error;
    EXPECT_TRUE(read.warnings.empty());
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbText* text = nullptr;
    ASSERT_EQ(acdbOpenObject(text, ms->entityIds().front(), AcDb::kForRead), Acad::eOk);
    EXPECT_STREQ(text->textString(), "立柱计算书");
    EXPECT_STREQ(text->layer(), "标注");
    text->close();
    ms->close();
    ArxPlotReport report;
    EXPECT_EQ(redLinePixel(db, dir / "gbk.png", report), 0xFF0000u);
    EXPECT_TRUE(report.warnings.empty());
    // Saved in the version it was read in, its text in its code page again; read back, the same.
    ASSERT_EQ(db.dxfOut((dir / "gbk.dxf").c_str()), Acad::eOk);
    const std::string saved = readFile(dir / "gbk.dxf");
    EXPECT_NE(saved.find("$ACADVER\n  1\nAC1015\n"), std::string::npos);
    EXPECT_NE(saved.find("$DWGCODEPAGE\n  3\nANSI_936\n"), std::string::npos);
    EXPECT_NE(saved.find("\xC1\xA2\xD6\xF9\xBC\xC6\xCB\xE3\xCA\xE9"), std::string::npos);  // 立柱计算书 in GBK
    AcDbDatabase back;
    ASSERT_EQ(arxDxfIn(&back, (dir / "gbk.dxf").string()), Acad::eOk);
    auto* backMs = AcDbBlockTableRecord::cast(back.peek(back.modelSpaceId().handle()));
    auto* backText = AcDbText::cast(back.peek(backMs->entityIds().front().handle()));
    ASSERT_TRUE(backText);
    EXPECT_STREQ(backText->textString(), "立柱计算书");
    EXPECT_STREQ(backText->layer(), "标注");

    // Text that is still not UTF-8 is replaced and said, by the reader (with the line) and by
    // the renderer for what a program put into the drawing.
    struct Case {
        const char* what;
        std::string header, bytes, warning, reads;
    } cases[] = {
        {"a byte GBK does not hold", "9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_936\n", "\xC1\xA2\xFF",
         "1 处不是代码页 ANSI_936 的字符", "立\xEF\xBF\xBD"},
        {"a 2007 drawing is UTF-8 whatever its code page", "9\n$ACADVER\n1\nAC1021\n9\n$DWGCODEPAGE\n3\nANSI_936\n",
         "\xC1\xA2", "第 22 行起有文字不是 UTF-8 编码", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AcDbDatabase d;
        ArxDxfReport r;
        std::string file = "0\nSECTION\n2\nHEADER\n" + c.header + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n" +
                           c.bytes + "\n0\nENDSEC\n0\nEOF\n";
        ASSERT_EQ(arxDxfRead(&d, file, &r), Acad::eOk);
        ASSERT_EQ(r.warnings.size(), 1u);
        EXPECT_NE(r.warnings[0].find(c.warning), std::string::npos) << r.warnings[0];
        AcDbBlockTableRecord* m = nullptr;
        acdbOpenObject(m, d.modelSpaceId(), AcDb::kForRead);
        AcDbText* t = nullptr;
        ASSERT_EQ(acdbOpenObject(t, m->entityIds().front(), AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(std::string(t->textString()), c.reads);
        t->close();
        m->close();
    }
    AcDbDatabase api;
    auto* raw = new AcDbText({0, 0, 0}, "\xC1\xA2\xD6\xF9", AcDbObjectId(), 10, 0);
    addToModelSpace(api, raw);
    auto* red = new AcDbLine({0, 20.25, 0}, {100, 20.25, 0});
    red->setColorIndex(1);
    addToModelSpace(api, red);
    report = {};
    EXPECT_EQ(redLinePixel(api, dir / "api.png", report), 0xFF0000u);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("不是有效的 UTF-8"), std::string::npos);
}

// An older drawing that names no code page, or names UNDEFINED (ezdxf's, its texts put in the
// bytes of one), is read in the one its texts read plausibly in, all of them together, and says
// which: Western words whose bytes happen to be valid GBK too ("Fl\xE4che" is "Fl鋍he" there) are
// read as the words they are, and so are Cyrillic, Central European, Greek, Japanese, Korean and
// Big5 texts (Czech "Příčka" reads "Pøíèka" in the Western code page, Russian "Стойка" as
// "Ñòîéêà"). Saved, ezdxf reads the same texts.
TEST_F(Hostile, AnOlderDrawingThatNamesNoCodePageIsReadInTheOneItsTextsReadIn) {
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    const std::string script = data("ezdxf_code_pages.py");
    const struct {
        const char* kind;
        const char* named;  // $DWGCODEPAGE, or none
        const char* said;
        std::vector<std::string> texts;
    } cases[] = {{"cp1252", "", "西欧代码页 (ANSI_1252)", {"ABCÄÜÖ", "77°"}},
                 {"gbk", "", "GBK (ANSI_936)", {"立柱计算书", "横梁"}},
                 {"utf-8", "", "UTF-8", {"ABCÄÜÖ 77°", "立柱"}},
                 {"words", "", "西欧代码页 (ANSI_1252)", {"Fläche für Glas", "Rahmenhöhe 2,5 m"}},
                 {"words", "UNDEFINED", "西欧代码页 (ANSI_1252)", {"Fläche für Glas", "Rahmenhöhe 2,5 m"}},
                 {"gbk", "UNDEFINED", "GBK (ANSI_936)", {"立柱计算书", "横梁"}},
                 {"cp1251", "", "西里尔文代码页 (ANSI_1251)", {"Стойка фасада", "Ригель 2,5 м"}},
                 {"cp1250", "", "中欧代码页 (ANSI_1250)", {"Příčka výška", "Sklo tloušťka 8 mm"}},
                 {"cp932", "", "日文代码页 Shift-JIS (ANSI_932)", {"方立の計算書", "ガラス 厚さ 8"}},
                 {"cp1253", "", "希腊文代码页 (ANSI_1253)", {"Υαλοπίνακας 8 mm"}},
                 {"cp949", "", "韩文代码页 (ANSI_949)", {"유리 두께는 8 mm 이다"}},
                 {"cp950", "UNDEFINED", "繁体中文代码页 Big5 (ANSI_950)", {"立柱計算書", "橫樑"}}};
    for (const auto& c : cases) {
        const std::string name = std::string(c.kind) + (*c.named ? "-" + std::string(c.named) : "");
        SCOPED_TRACE(name);
        const fs::path in = dir / (name + ".dxf"), saved = dir / (name + "-saved.dxf");
        const auto written = lumora::testing::RunPython(script + " write " + c.kind + " " + in.string() + " " + c.named);
        ASSERT_TRUE(written.ok()) << written.said();
        AcDbDatabase db;
        ArxDxfReport read;
        ASSERT_EQ(arxDxfIn(&db, in.string(), &read), Acad::eOk) << read.error;
        ASSERT_EQ(read.warnings.size(), 1u);
        EXPECT_EQ(read.warnings[0], std::string("图形未注明代码页, 按其全部文字判断以 ") + c.said + " 读取。");
        EXPECT_TRUE(read.lost.empty());
        Outcome o = cadhost("--open " + in.string() + " --save " + saved.string());
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
        std::vector<std::string> texts;
        const auto back = lumora::testing::RunPython(script + " texts " + saved.string());
        ASSERT_TRUE(back.ok()) << back.said();
        std::istringstream lines(back.out);
        for (std::string l; std::getline(lines, l);) texts.push_back(l);
        EXPECT_EQ(texts, c.texts);
    }
}

// One entity at x = 1e276 made the whole drawing unplottable (cairo's "invalid matrix"): a plot
// leaves out what it cannot place on its sheet and says which, in Chinese; the rest is plotted,
// of the extents or of a window, as PNG and PDF.
TEST_F(Hostile, WhatNoSheetCanHoldIsLeftOutOfThePlotAndNamed) {
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    const fs::path drawing = dir / "far.dxf";
    const auto written = lumora::testing::RunPython(data("ezdxf_far_entity.py") + " " + drawing.string());
    ASSERT_TRUE(written.ok()) << written.said();
    std::istringstream handles(written.out);
    std::string line, ref;
    handles >> line >> ref;
    const std::string said = "有 2 个对象的坐标超出图纸能放下的范围, 未打印: LINE " + line + ", INSERT " + ref;
    for (const char* picture : {"far.png", "far.pdf"}) {
        SCOPED_TRACE(picture);
        Outcome o = cadhost("--open " + drawing.string() + " --plot " + (dir / picture).string());
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.err.find(said), std::string::npos) << o.err;
        EXPECT_GT(fs::file_size(dir / picture), 0u);
    }
    AcDbDatabase db;
    ASSERT_EQ(arxDxfIn(&db, drawing.string()), Acad::eOk);
    ArxPlotReport report;
    EXPECT_EQ(redLinePixel(db, dir / "window.png", report), 0xFF0000u) << report.error;
    EXPECT_EQ(report.warnings, std::vector<std::string>{said});
    EXPECT_FALSE(report.incomplete);
}

// A file-size limit for this process, so that writes fail as on a nearly full disk.
class DiskLimit {
public:
    explicit DiskLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit l = m_saved;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~DiskLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

TEST_F(Hostile, AFullDiskKeepsThePreviousFilesAndLeavesNoTemporaryFile) {
    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {100, 50, 0}));
    std::string drawing;
    ASSERT_EQ(arxDxfWrite(&db, drawing), Acad::eOk);
    // The drawing on the disk is larger than the new one, as is its backup.
    fs::path target = dir / "a.dxf", bak = dir / "a.bak";
    const std::string previous(drawing.size() * 4, 'p'), oldBackup(drawing.size() * 4, 'b');
    writeFile(target, previous);
    writeFile(bak, oldBackup);
    {
        // Room for the new drawing but not for the copy of the previous one: the backup fails,
        // the old backup stays whole, and without a backup the drawing is not replaced.
        DiskLimit limit(drawing.size() * 2);
        EXPECT_EQ(db.dxfOut(target.c_str()), Acad::eFileAccessErr);
        EXPECT_NE(db.fileError().find("无法备份为"), std::string::npos) << db.fileError();
        EXPECT_NE(db.fileError().find("文件过大"), std::string::npos) << db.fileError();
        EXPECT_FALSE(fs::exists(dir / "a.bak.tmp"));
        // No room for the new drawing at all.
        DiskLimit full(100);
        EXPECT_EQ(db.dxfOut(target.c_str()), Acad::eFileAccessErr);
        EXPECT_NE(db.fileError().find("无法写入"), std::string::npos) << db.fileError();
    }
    EXPECT_EQ(readFile(target), previous);
    EXPECT_EQ(readFile(bak), oldBackup);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    // With room, the previous drawing becomes the backup.
    ASSERT_EQ(db.dxfOut(target.c_str()), Acad::eOk);
    EXPECT_EQ(readFile(bak), previous);
    EXPECT_NE(readFile(target), previous);

    // Plots and slides keep their previous files too.
    fs::path pdf = dir / "a.pdf", png = dir / "a.png", sld = dir / "a.sld";
    for (const auto& p : {pdf, png, sld}) writeFile(p, "previous");
    {
        DiskLimit full(10);
        EXPECT_EQ(arxPlotPdf(&db, pdf.string()), Acad::eFileAccessErr);
        EXPECT_EQ(arxPlotPng(&db, png.string()), Acad::eFileAccessErr);
        ArxView view;
        std::string why;
        EXPECT_EQ(arxWriteSlideFile(arxMakeSlide(&db, view), sld.string(), &why), Acad::eFileAccessErr);
        EXPECT_EQ(why, "文件过大");  // Chinese whatever the locale
    }
    for (const auto& p : {pdf, png, sld}) EXPECT_EQ(readFile(p), "previous") << p;
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A script whose slide cannot be written ends with a failing status, and leaves nothing behind.
TEST_F(Hostile, AScriptWhoseSlideCannotBeWrittenFails) {
    fs::path script = dir / "slide.scr";
    writeFile(script, "LINE\n0,0\n100,50\n\nMSLIDE\n" + (dir / "view.sld").string() + "\n");
    Outcome o = cadhost(script.string(), 0);
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(fs::exists(dir / "view.sld"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    EXPECT_EQ(cadhost(script.string()).status, 0);
    EXPECT_TRUE(fs::exists(dir / "view.sld"));
}

}  // namespace
