// A curtain-wall maker's detail sheet as a draughtsman receives it: ezdxf, as the program that
// made it, writes it (ezdxf_detail_sheet.py: model space with the facade's details, four sheets
// with viewports at their own scales, dimensions of every kind, multileaders, hatches, wipeouts,
// paragraph texts with format codes, attributes, layers with extended data, in inches). cadhost
// opens it, plots every sheet to PDF, which is held against ezdxf's drawing of the sheet; a note,
// a multileader's text and a dimension are edited and the drawing saved over itself; ezdxf reads
// the save back record for record, and LibreCAD, where it is installed, draws it as it draws the
// original with the same edit made by ezdxf.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbKept.h"
#include "arx/AcGiTraits.h"
#include "arx/AcTextMetrics.h"
#include "arx_test_support.h"
#include "ezdxf_drawn.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;
using lumora::testing::Python;
using lumora::testing::ShellResult;
using lumora::testing::ShellRun;

namespace {

const std::string kScript = LUMORA_TEST_DATA_DIR "/ezdxf_detail_sheet.py";
const char* const kSheets[] = {"A-501", "A-502", "A-503", "A-504"};
constexpr int kWidth = 1800, kHeight = 1200;  // a sheet's 36 × 24 inches at 50 dots an inch

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string quoted(const fs::path& p) { return lumora::testing::Quoted(p); }

// The drawings, written once a run into a folder that goes when the run ends.
struct Written {
    fs::path dir = fs::temp_directory_path() / ("arx_detail_sheet_" + std::to_string(::getpid()));
    ShellResult run;
    Written() {
        fs::create_directories(dir);
        run = ShellRun(Python() + " " + kScript + " write " + quoted(dir));
    }
    ~Written() { fs::remove_all(dir); }
};
const Written& written() {
    static const Written w;
    return w;
}

// A folder of the test's own, kept when the test fails; cadhost keeps its settings in it.
class DetailSheet : public ::testing::Test {
protected:
    void SetUp() override {
        LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf.addons.drawing");
        ASSERT_TRUE(written().run.ok()) << written().run.said();
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // cadhost as a user runs it on a script of lines; its output, and its status.
    ShellResult cadhost(const std::string& args, const std::vector<std::string>& lines) {
        const fs::path scr = dir / "run.scr";
        std::ofstream out(scr);
        for (const auto& l : lines) out << l << "\n";
        out.close();
        return ShellRun("env HOME=" + quoted(dir) + " XDG_CONFIG_HOME=" + quoted(dir / "config") + " XDG_DATA_HOME=" +
                        quoted(dir / "data") + " " + CADHOST + " --quiet " + args + " " + quoted(scr) + " 2>&1");
    }
    // The sheet as received, opened, edited as the issue has it and saved over itself: DDEDIT of
    // a note (its codes kept), of a multileader's text, and the mullion's depth moved 2 inches.
    fs::path editedSave() {
        const fs::path sheet = dir / "detail.dxf";
        fs::copy_file(written().dir / "detail.dxf", sheet, fs::copy_options::overwrite_existing);
        const ShellResult r = cadhost("--open " + quoted(sheet),
                                      {"DDEDIT", "401.25,3.6", "SEALANT: 3/4\" SILICONE JOINT, VERIFY IN FIELD", "", "DDEDIT",
                                       "406.5,-36.05", "1/2\" ALUM. ANCHOR CLIP", "", "MOVE", "396,3", "", "0,0", "2,0", "QSAVE"});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("失败"), std::string::npos) << r.out;
        return sheet;
    }
    fs::path dir = fs::temp_directory_path() /
                   ("arx_detail_sheet_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// A text with its spaces and line ends taken out: pdftotext cuts a turned text (a radius along
// its leader, an angle) into pieces at odd places, in the order they were drawn.
std::string unspaced(const std::string& s) {
    std::string out;
    for (char c : s)
        if (!std::isspace((unsigned char)c)) out += c;
    return out;
}

// Every sheet plots on its own paper (36 × 24 inches, at 1:1) with its viewports at their scales,
// as ezdxf draws it: the same ink on the same pixels, the texts ezdxf shows (the attribute values
// of the detail bubbles among them) among the page's words. The note stands on top of the
// wipeout the draw order puts behind it. Model space plots on ANSI D.
TEST_F(DetailSheet, EverySheetPlotsAsEzdxfDrawsIt) {
    for (const char* poppler : {"pdfinfo", "pdftoppm", "pdftotext"}) LUMORA_SKIP_UNLESS_PROGRAM(poppler);
    std::vector<std::string> lines;
    for (const char* sheet : kSheets)
        for (const std::string& l : {std::string("PLOT"), std::string(sheet), std::string("PDF file"), std::string(), std::string(),
                                     std::string(), std::string(), std::string("monochrome.ctb"), std::string(),
                                     (dir / (std::string(sheet) + ".pdf")).string(), std::string("Y")})
            lines.push_back(l);
    for (const char* l : {"PLOT", "Model", "PDF file", "ANSI D", "L", "E", "F", "monochrome.ctb", ""}) lines.push_back(l);
    lines.push_back((dir / "model.pdf").string());
    lines.push_back("Y");
    const ShellResult run = cadhost("--open " + quoted(written().dir / "detail.dxf"), lines);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(pdfPageSize((dir / "model.pdf").string()), "2448 x 1584");  // 34 × 22 inches

    for (const char* sheet : kSheets) {
        SCOPED_TRACE(sheet);
        const fs::path pdf = dir / (std::string(sheet) + ".pdf"), page = dir / sheet, theirs = dir / (std::string("ez_") + sheet);
        ASSERT_EQ(pdfPageSize(pdf.string()), "2592 x 1728");
        ASSERT_EQ(ShellRun("pdftoppm -gray -scale-to-x " + std::to_string(kWidth) + " -scale-to-y " + std::to_string(kHeight) +
                           " -singlefile " + quoted(pdf) + " " + quoted(page))
                      .status,
                  0);
        const ShellResult drawn =
            ShellRun(Python() + " " + kScript + " raster " + quoted(written().dir / "detail_numbered.dxf") + " " +
                     sheet + " " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " " + quoted(theirs));
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        const ezdrawn::Ink host = ezdrawn::fromPgm(readFile(page.string() + ".pgm")),
                           ez = ezdrawn::fromPgm(readFile(theirs.string() + ".pgm"));
        const ezdrawn::Drawn ezTexts = ezdrawn::readDrawn(readFile(theirs.string() + ".json"), kWidth, kHeight);
        ASSERT_EQ(host.w, kWidth);
        const ezdrawn::InkMatch m = ezdrawn::matchInk(host, ez, ezTexts);
        std::printf("%s: host ink %ld (%.4f near ezdxf's), ezdxf ink %ld (%.4f near the host's)\n", sheet, m.hostInk, m.precision(),
                    m.ezInk, m.recall());
        EXPECT_GT(m.ezInk, 20000);
        EXPECT_GT(m.precision(), 0.99);
        EXPECT_GT(m.recall(), 0.99);
        // Each text ezdxf shows stands in the page's text, as often as ezdxf shows it (the
        // longest first, so that a short one does not take a piece of a long one).
        std::string pageText = unspaced(ShellRun("pdftotext -raw " + quoted(pdf) + " -").out);
        std::vector<std::string> shown = ezTexts.texts;
        std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return unspaced(a).size() > unspaced(b).size(); });
        std::multiset<std::string> missing;
        for (const auto& t : shown) {
            const std::string want = unspaced(t);
            const size_t at = want.empty() ? 0 : pageText.find(want);
            if (at == std::string::npos) missing.insert(t);
            else pageText.replace(at, want.size(), "\n");
        }
        EXPECT_EQ(missing, std::multiset<std::string>{});
        if (std::string(sheet) == "A-504") {
            // The note on the 1:1 viewport, model (400.2, 3.35)-(402.3, 3.85) on the sheet at
            // (17.2, 13.35)-(19.3, 13.85): its letters show inside the wipeout, which ezdxf
            // draws blank there.
            int ours = 0, theirs = 0;
            for (int y = int((24 - 13.8) * 50); y < int((24 - 13.4) * 50); ++y)
                for (int x = int(17.25 * 50); x < int(19.25 * 50); ++x) ours += host(x, y), theirs += ez(x, y);
            EXPECT_GT(ours, 200);
            EXPECT_EQ(theirs, 0);
        }
    }
}

// The edit saved over the drawing: ezdxf reads the save and finds every record of the original
// with its handle and its groups, but the note, the multileader and the dimension, which read as
// edited (the note's codes kept, the dimension 2 inches to the right showing 6.000), and nothing
// added; the host reads its save again.
TEST_F(DetailSheet, EditedAndSavedOverItselfEzdxfReadsEveryRecordAgain) {
    const fs::path saved = editedSave();
    const ShellResult check =
        ShellRun(Python() + " " + kScript + " check " + quoted(written().dir / "detail.dxf") + " " + quoted(saved));
    EXPECT_TRUE(check.ok()) << check.said();
    EXPECT_TRUE(fs::exists(dir / "detail.bak"));
    AcDbDatabase db(false);
    ArxDxfReport report;
    EXPECT_EQ(arxDxfIn(&db, saved.string(), &report), Acad::eOk) << report.error;
}

// LibreCAD draws the host's save as it draws the original with the same edit made by ezdxf,
// pixel for pixel (it draws model space, dimensions from their points, no multileaders).
TEST_F(DetailSheet, LibreCadDrawsTheSaveAsTheOriginalWithTheSameEdit) {
    LUMORA_SKIP_UNLESS_PROGRAM("librecad");
    LUMORA_SKIP_UNLESS_PROGRAM("pdftoppm");
    const fs::path saved = editedSave(), expected = dir / "expected.dxf", original = dir / "original.dxf";
    ASSERT_EQ(
        ShellRun(Python() + " " + kScript + " edited " + quoted(written().dir / "detail.dxf") + " " + quoted(expected))
            .status,
        0);
    fs::copy_file(written().dir / "detail.dxf", original);
    const fs::path runtime = dir / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const ShellResult lc = ShellRun("cd " + quoted(dir) + " && env HOME=" + quoted(dir) + " XDG_RUNTIME_DIR=" + quoted(runtime) +
                                    " QT_QPA_PLATFORM=offscreen librecad dxf2pdf -a -p 432x279 detail.dxf expected.dxf original.dxf");
    ASSERT_EQ(lc.status, 0) << lc.out << lc.err;
    std::map<std::string, std::string> pictures;
    for (const char* name : {"detail", "expected", "original"}) {
        const fs::path pdf = dir / (std::string(name) + ".pdf");
        ASSERT_TRUE(fs::exists(pdf)) << lc.out << lc.err;
        ASSERT_EQ(ShellRun("pdftoppm -r 100 -gray -singlefile " + quoted(pdf) + " " + quoted(dir / name)).status, 0);
        pictures[name] = readFile(dir / (std::string(name) + ".pgm"));
        ASSERT_GT(pictures[name].size(), 1000000u) << name;
    }
    EXPECT_TRUE(pictures["detail"] == pictures["expected"]) << "LibreCAD draws the save unlike the original edited by ezdxf";
    EXPECT_FALSE(pictures["detail"] == pictures["original"]) << "the edit does not show in LibreCAD";
}

// Each sheet edited on its own paper as a draughtsman edits it, with the sheet current: its
// note erased, the last row of its bill of materials and its multileader's text (picked by the
// text, away from its leader) edited, and the sheet plotted to the PDF named after the drawing
// and the sheet. ezdxf reads the save with every other record as it was, model space's among
// them. A plot to a file that is there asks first: no keeps it, yes replaces it.
TEST_F(DetailSheet, EachSheetIsEditedAndPlottedOnItsOwnPaper) {
    const fs::path sheet = dir / "detail.dxf";
    fs::copy_file(written().dir / "detail.dxf", sheet, fs::copy_options::overwrite_existing);
    std::vector<std::string> lines;
    auto plot = [&](const char* layout, std::vector<std::string> after) {
        for (const std::string& l : {std::string("PLOT"), std::string(layout), std::string("PDF file"), std::string(),
                                     std::string(), std::string(), std::string(), std::string("monochrome.ctb"),
                                     std::string(), std::string(), std::string("Y")})
            lines.push_back(l);
        lines.insert(lines.end(), after.begin(), after.end());
    };
    int number = 0;
    for (const char* name : kSheets) {
        const std::string qty = std::to_string(5 * ++number);
        for (const std::string& l :
             {std::string("SETVAR"), std::string("CTAB"), std::string(name), std::string("ERASE"),
              std::string("31.5,11.44"), std::string(), std::string("DDEDIT"), std::string("31.2,8.45"),
              "2  ANCHOR CLIP AC-1  " + qty + " (REV)", std::string(), std::string("DDEDIT"), std::string("31.6,13.94"),
              std::string("TYPICAL AT ") + name + ", VERIFY", std::string()})
            lines.push_back(l);
        plot("", {});  // the current sheet, offered first
    }
    lines.push_back("QSAVE");
    const ShellResult r = cadhost("--open " + quoted(sheet), lines);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* name : kSheets) {
        const fs::path pdf = dir / (std::string("detail-") + name + ".pdf");
        ASSERT_TRUE(fs::exists(pdf)) << name << "\n" << r.out;
        EXPECT_EQ(pdfPageSize(pdf.string()), "2592 x 1728") << name;
        // The sheet's own texts as edited, and not the note erased.
        const std::string text = unspaced(ShellRun("pdftotext -raw " + quoted(pdf) + " -").out);
        EXPECT_NE(text.find(unspaced(std::string("TYPICAL AT ") + name + ", VERIFY")), std::string::npos) << name;
        EXPECT_EQ(text.find(unspaced(std::string("SHEET NOTE: SEE ") + name)), std::string::npos) << name;
    }
    const ShellResult check =
        ShellRun(Python() + " " + kScript + " sheets " + quoted(written().dir / "detail.dxf") + " " + quoted(sheet));
    EXPECT_TRUE(check.ok()) << check.said();

    // Again to the same file: asked, and kept on no; replaced on yes.
    const fs::path pdf = dir / "detail-A-502.pdf";
    { std::ofstream(pdf) << "kept"; }
    lines = {"SETVAR", "CTAB", "A-502"};
    plot("", {"N"});
    const ShellResult no = cadhost("--open " + quoted(sheet), lines);
    EXPECT_EQ(no.status, 0) << no.out;
    EXPECT_EQ(readFile(pdf), "kept");
    lines = {"SETVAR", "CTAB", "A-502"};
    plot("", {"Y"});
    const ShellResult yes = cadhost("--open " + quoted(sheet), lines);
    EXPECT_EQ(yes.status, 0) << yes.out;
    EXPECT_EQ(pdfPageSize(pdf.string()), "2592 x 1728");
}

// The texts an entity draws, with where each starts.
std::vector<RecordingPrimitives::Call> textsDrawn(AcDbDatabase& db, const AcDbEntity& e) {
    RecordingPrimitives rec;
    ArxDrawScope scope = arxDrawingScope(&db, true);
    ArxDrawScopeUse use(scope);
    arxDrawEntity(rec, e);
    std::vector<RecordingPrimitives::Call> out;
    for (const auto& c : rec.calls)
        if (c.kind == RecordingPrimitives::Call::kText) out.push_back(c);
    return out;
}

// What the sheet's kept entities show: a detail bubble's multileader the values of its block's
// attributes where their definitions stand (the number 3/20 inch high, centred on the bubble
// 1/10 inch above its middle, at the bubble's scale of 24); the large radial dimension the block
// it names; and the draw order puts the wipeout behind the note that comes before it in the file.
TEST_F(DetailSheet, BubblesLargeRadialsAndDrawOrderShowAsTheFileSays) {
    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, (written().dir / "detail.dxf").string()), Acad::eOk);
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    ASSERT_NE(ms, nullptr);
    bool bubble = false, radial = false;
    AcDbObjectId wipeout, note;
    for (const auto& id : ms->entityIds()) {
        auto* e = AcDbEntity::cast(db.peek(id.handle()));
        const std::string type = e->dxfTypeName();
        if (type == "MULTILEADER")
            for (const auto& t : textsDrawn(db, *e))
                if (t.text == "1") {
                    bubble = true;
                    EXPECT_NEAR(t.height, 0.15 * 24, 1e-9);
                    EXPECT_NEAR(t.points[0].y, 230 + 0.1 * 24, 1e-6);
                    EXPECT_LT(t.points[0].x, 96);
                    EXPECT_GT(t.points[0].x, 96 - t.height);
                }
        if (type == "LARGE_RADIAL_DIMENSION")
            for (const auto& t : textsDrawn(db, *e)) radial = radial || t.text == "R2'-3 5/8\"";
        if (type == "WIPEOUT") wipeout = id;
        if (auto* m = AcDbMText::cast(e); m && std::string(m->contents()).find("SEALANT:") != std::string::npos) note = id;
    }
    EXPECT_TRUE(bubble);
    EXPECT_TRUE(radial);
    const auto order = arxDrawOrder(*ms);
    ASSERT_NE(order, nullptr);
    const auto at = [&](const AcDbObjectId& id) { return std::find(order->begin(), order->end(), id) - order->begin(); };
    EXPECT_LT(at(wipeout), at(note));
    EXPECT_LT(at(note), std::ptrdiff_t(order->size()));
    EXPECT_EQ(order->size(), ms->entityIds().size());
}

}  // namespace

// A paragraph text draws its format codes: heights (\H, absolute or a factor, braces ending
// them), colours (\C an index, 256 by layer; \c a true colour as 0xBBGGRR) and lines under and
// over (\L, \O); a line as high as its highest part, the next line's top 5/3 of that lower.
// Attached at its middle, its box of two lines of 10 (10 + 16.667 high) stands centred on its
// point: the first baseline 3.333 above it, as ezdxf's layout of paragraph texts has it too.
// Placed twice its size, its own heights grow with it.
TEST(ParagraphTextCodes, HeightsColoursAndLinesAsTheirCodesSay) {
    struct Piece {
        std::string text;
        double x, y, height;
        int color;  // an index (the text's own is 3), or a true colour's code
        bool operator==(const Piece&) const = default;
    };
    const double w = 10 * arxtext::kNarrowAdvance;  // of a narrow character at height 10
    const struct Case {
        const char* contents;
        AcDbMText::AttachmentPoint attach;
        double scale;
        std::vector<Piece> pieces;
    } cases[] = {
        {"AB {\\H2x;CD}\\PEF\\PGH", AcDbMText::kTopLeft, 1,
         {{"AB ", 0, -20, 10, 3}, {"CD", 3 * w, -20, 20, 3}, {"EF", 0, -100.0 / 3 - 10, 10, 3}, {"GH", 0, -60, 10, 3}}},
        {"{\\C1;RED} \\c16711680;BLUE {\\C256;LAYER}", AcDbMText::kTopLeft, 1,
         {{"RED", 0, -10, 10, 1}, {"BLUE ", 4 * w, -10, 10, arxTrueColorCode(0x0000FF)}, {"LAYER", 9 * w, -10, 10, 256}}},
        {"\\LUNDER\\l \\OOVER\\o", AcDbMText::kTopLeft, 1, {{"%%uUNDER", 0, -10, 10, 3}, {"%%oOVER", 6 * w, -10, 10, 3}}},
        {"{\\C1;ABC}\\PDEF", AcDbMText::kMiddleLeft, 1, {{"ABC", 0, 10.0 / 3, 10, 1}, {"DEF", 0, 10.0 / 3 - 50.0 / 3, 10, 3}}},
        {"{\\H5;A}B", AcDbMText::kTopLeft, 2, {{"A", 0, -20, 10, 3}, {"B", w, -20, 20, 3}}},
    };
    auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9 ? b : a; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        AcDbMText m;
        m.setContents(c.contents);
        m.setTextHeight(10);
        m.setAttachment(c.attach);
        m.setColorIndex(3);
        AcDbEntity* placed = nullptr;
        ASSERT_EQ(m.getTransformedCopy(AcGeMatrix3d::scaling(c.scale), placed), Acad::eOk);
        AcDbVoidPtrArray parts;
        ASSERT_EQ(placed->explode(parts), Acad::eOk);
        delete placed;
        std::vector<Piece> got;
        for (void* p : parts) {
            std::unique_ptr<AcDbText> t(static_cast<AcDbText*>(static_cast<AcDbEntity*>(p)));
            const AcCmColor col = t->color();
            const int code = col.colorMethod() == AcCmColor::kByColor ? arxTrueColorCode((col.red() << 16) | (col.green() << 8) | col.blue())
                                                                      : col.colorIndex();
            got.push_back({t->textString(), t->position().x, t->position().y, t->height(), code});
        }
        ASSERT_EQ(got.size(), c.pieces.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const Piece& e = c.pieces[i];
            got[i].x = near(got[i].x, e.x), got[i].y = near(got[i].y, e.y), got[i].height = near(got[i].height, e.height);
            EXPECT_EQ(got[i], e) << i << ": " << got[i].text << " at " << got[i].x << ", " << got[i].y << " h " << got[i].height
                                 << " colour " << got[i].color;
        }
    }
}
