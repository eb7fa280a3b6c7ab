// Sheets made in the host as a draughtsman makes them in CAD: LAYOUT makes, copies, renames,
// deletes and sets sheets; MVIEW opens viewports at a scale, turns them off and locks them; PLOT
// keeps each layout's page setup in the drawing. The program's script makes the sheet, plots and
// saves it, and ezdxf finds the layout, its page setup and its viewports in the file; the page
// setup is offered again when the saved drawing is opened anew. COPYCLIP and PASTECLIP carry
// objects from one open drawing into another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"
#include "arx_test_support.h"
#include "command_cases.h"
#include "testsupport/Process.h"

namespace {

namespace fs = std::filesystem;
using lumora::testing::Quoted;
using lumora::testing::ShellResult;
using lumora::testing::ShellRun;

struct Scratch {
    Scratch() { fs::create_directories(dir); }
    ~Scratch() { fs::remove_all(dir); }
    // The program on a script of these lines, in a home of its own; its transcript and status.
    ShellResult cadhost(const std::string& args, const std::vector<std::string>& lines) const {
        const fs::path scr = dir / "run.scr";
        std::ofstream out(scr);
        for (const auto& l : lines) out << l << "\n";
        out.close();
        return ShellRun("cd " + Quoted(dir) + " && env -u DISPLAY HOME=" + Quoted(dir) +
                        " XDG_CONFIG_HOME=" + Quoted(dir / "config") + " XDG_DATA_HOME=" + Quoted(dir / "data") + " " +
                        CADHOST + " " + args + " " + Quoted(scr) + " 2>&1");
    }
    // What ezdxf reads of a drawing, one line a fact, from a Python body given `doc`.
    ShellResult ezdxf(const fs::path& drawing, const std::string& body) const {
        const fs::path py = dir / "facts.py";
        std::ofstream(py) << "import sys, ezdxf\ndoc = ezdxf.readfile(sys.argv[1])\n" << body;
        return lumora::testing::RunPython(Quoted(py) + " " + Quoted(drawing));
    }
    fs::path dir = fs::temp_directory_path() / ("arx_sheets_made_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

std::vector<std::string> plotAnswers(const std::string& layout, const std::string& paper, const std::string& turn,
                                     const std::string& area, const std::string& scale, const fs::path& pdf) {
    return {"PLOT", layout, "PDF file", paper, turn, area, scale, "acad.ctb", ".", pdf.string(), "Y"};
}

// The whole case of a draughtsman's new sheet: made, its viewports placed, plotted, saved, read
// by ezdxf, and its page setup offered again when the drawing is opened in a new session.
TEST(SheetsMade, AScriptMakesASheetWithViewportsPlotsAndSavesIt) {
    Scratch s;
    const fs::path drawing = s.dir / "elevation.dxf", pdf = s.dir / "elevation-sheet.pdf";
    std::vector<std::string> lines = {"LINE", "0,0", "3000,1500", "",
                                      // A new drawing shows its Layout1, as CAD starts one.
                                      "LAYOUT", "?", "LAYOUT", "N", "立面 A", "LAYOUT", "S", "立面 A",
                                      // At 1:20, 200 × 150 on the paper: 4000 × 3000 of model space.
                                      "MVIEW", "20,20", "220,170", "1:20",
                                      // Fitted to what model space draws, then turned off.
                                      "MVIEW", "240,20", "400,120", "F", "MVIEW", "OFF", "240,60", "", "MVIEW", "L",
                                      "ON", "20,60", ""};
    for (const auto& l : plotAnswers("立面 A", "A3", "L", "", "1:1", pdf)) lines.push_back(l);
    lines.push_back("SAVEAS");
    lines.push_back(drawing.string());
    const ShellResult made = s.cadhost("", lines);
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_NE(made.out.find("活动布局: Model\n布局: Layout1\n"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("已创建视口, 比例 1:20"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("1 个视口已关闭"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("1 个视口已锁定"), std::string::npos) << made.out;
    ASSERT_TRUE(fs::exists(pdf)) << made.out;
    EXPECT_GT(fs::file_size(pdf), 500u);
    if (!lumora::testing::HavePythonModule("ezdxf")) GTEST_SKIP() << "ezdxf is not installed";
    // The layouts as the file holds them (ezdxf makes none it finds), with their spaces.
    const ShellResult read = s.ezdxf(drawing, R"(
objs = [o for o in doc.objects if o.dxftype() == 'LAYOUT']
print('layouts', sorted(o.dxf.name for o in objs))
sheet = doc.layouts.get('立面 A')
ps = sheet.dxf_layout.dxf
print('page', ps.plot_configuration_file, ps.paper_size, ps.plot_type)
for v in sheet.viewports():
    d = v.dxf
    print('viewport %d %g,%g %gx%g view %g locked %d off %d' % (d.id, d.center.x, d.center.y, d.width, d.height,
          d.view_height, bool(d.flags & 16384), bool(d.flags & 131072)))
print('on sheet', [e.dxftype() for e in sheet if e.dxftype() != 'VIEWPORT'])
print('audit', len(doc.audit().errors))
)");
    ASSERT_EQ(read.status, 0) << read.said();
    // The sheet's own view covers the A3 paper, whose origin is its printable corner 10 mm in.
    for (const char* fact :
         {"layouts ['Layout1', 'Model', '立面 A']", "page PDF file A3 5",
          "viewport 1 200,138.5 420x297 view 297 locked 0 off 0", "viewport 2 120,95 200x150 view 3000 locked 1 off 0",
          "locked 0 off 1", "on sheet []", "audit 0"})
        EXPECT_NE(read.out.find(fact), std::string::npos) << fact << "\n" << read.out;
    // The fitted viewport shows the line whole: 160 × 100 over 3000 × 1500 wants a view 1875 high.
    EXPECT_NE(read.out.find("viewport 3 320,70 160x100 view 2062.5 locked 0 off 1"), std::string::npos) << read.out;

    // Model space plotted on A2 upright; in a new session both layouts offer what they were
    // plotted with.
    const ShellResult model = s.cadhost("--open " + Quoted(drawing), [&] {
        auto l = plotAnswers("Model", "A2", "P", "E", "F", s.dir / "model.pdf");
        l.push_back("QSAVE");
        return l;
    }());
    ASSERT_EQ(model.status, 0) << model.out;
    const ShellResult again = s.cadhost(
        "--open " + Quoted(drawing),
        {"PLOT", "Model", "", "", "", "", "", "", "", "", "N", "PLOT", "立面 A", "", "", "", "", "", "", "", "", "N"});
    ASSERT_EQ(again.status, 0) << again.out;
    const size_t sheetAt = again.out.find(": 立面 A\n");
    ASSERT_NE(sheetAt, std::string::npos) << again.out;
    const std::string first = again.out.substr(0, sheetAt), second = again.out.substr(sheetAt);
    for (const char* offered : {"<A2>", "<纵向>", "<范围>", "<布满>"})
        EXPECT_NE(first.find(offered), std::string::npos) << offered << "\n" << first;
    for (const char* offered : {"<A3>", "<横向>", "<布局>", "<1:1>"})
        EXPECT_NE(second.find(offered), std::string::npos) << offered << "\n" << second;
}

// LAYOUT's other options on a drawing in the process: a copy takes the sheet's objects and page
// setup; a rename follows the current sheet; a refused name changes nothing; deleting the sheet
// on the drawing's paper space moves the next one onto it; deleting the last makes Layout1 anew.
TEST(SheetsMade, LayoutCopiesRenamesAndDeletesSheets) {
    AcDbDatabase db;
    ArxEditor::instance().setDatabase(&db);
    auto* m = acdbHostApplicationServices()->layoutManager();
    auto sheetOf = [&](const char* name) {
        auto* l = AcDbLayout::cast(db.peek(m->findLayoutNamed(name, &db).handle()));
        return l;
    };
    auto count = [&](const char* name) {
        auto* l = sheetOf(name);
        auto* b = l ? AcDbBlockTableRecord::cast(db.peek(l->getBlockTableRecordId().handle())) : nullptr;
        int n = 0;
        for (const auto& id : b ? b->entityIds() : AcDbObjectIdArray{})
            if (!db.peek(id.handle())->isErased()) ++n;
        return n;
    };
    // A new drawing's Layout1, made when it is first made current.
    cases::type({"SETVAR", "CTAB", "Layout1", "LINE", "0,0", "40,0", "", "MVIEW", "50,50", "150,120", "1:50"});
    ASSERT_EQ(count("Layout1"), 3) << "the line, the sheet's own view and the viewport";
    cases::type({"LAYOUT", "C", "", "", "LAYOUT", "R", "", "A-101"});
    ASSERT_NE(sheetOf("Layout1 (2)"), nullptr) << ArxEditor::instance().transcript();
    EXPECT_EQ(count("Layout1 (2)"), 3);
    EXPECT_EQ(sheetOf("Layout1 (2)")->data(), sheetOf("A-101")->data());
    EXPECT_EQ(sheetOf("Layout1"), nullptr);
    std::string current;
    m->getActiveLayoutName(current, &db);
    EXPECT_EQ(current, "A-101");
    EXPECT_EQ(db.currentSpaceId(), db.paperSpaceId());
    // Refused: a name CAD refuses, another sheet's name, model space.
    ArxEditor::instance().clearTranscript();
    cases::type({"LAYOUT", "R", "A-101", "A/101", "LAYOUT", "R", "A-101", "layout1 (2)", "LAYOUT", "D", "Model"});
    const std::string said = ArxEditor::instance().transcript();
    for (const char* why : {"布局名“A/101”无效", "布局 layout1 (2) 已存在", "模型布局不能复制、重命名或删除"})
        EXPECT_NE(said.find(why), std::string::npos) << why << "\n" << said;
    ASSERT_NE(sheetOf("A-101"), nullptr);
    // The sheet on paper space deleted: its copy moves onto paper space; model space is current.
    cases::type({"LAYOUT", "D", "A-101"});
    EXPECT_EQ(sheetOf("A-101"), nullptr);
    ASSERT_NE(sheetOf("Layout1 (2)"), nullptr);
    EXPECT_EQ(sheetOf("Layout1 (2)")->getBlockTableRecordId(), db.paperSpaceId());
    EXPECT_EQ(count("Layout1 (2)"), 3);
    EXPECT_EQ(db.currentSpaceId(), db.modelSpaceId());
    cases::type({"LAYOUT", "D", "Layout1 (2)"});
    ASSERT_NE(sheetOf("Layout1"), nullptr) << ArxEditor::instance().transcript();
    EXPECT_EQ(count("Layout1"), 1) << "only its own view";
    EXPECT_EQ(m->layoutIds(&db).size(), 2u);
    ArxEditor::instance().setDatabase(nullptr);
}

// Copied in one open drawing, pasted in another at a point, with the layer it stands on; the
// clipboard stays for a second paste, and the drawing copied from is as it was.
TEST(SheetsMade, CopyclipAndPasteclipCarryObjectsBetweenDrawings) {
    Scratch s;
    const fs::path from = s.dir / "from.dxf", to = s.dir / "to.dxf";
    ASSERT_EQ(s.cadhost("--save " + Quoted(from),
                        {"LAYER", "M", "幕墙", "", "LINE", "10,10", "110,10", "", "CIRCLE", "60,40", "5"})
                  .status,
              0);
    ASSERT_EQ(s.cadhost("--save " + Quoted(to), {"LINE", "0,0", "0,100", ""}).status, 0);
    const ShellResult r = s.cadhost("--open " + Quoted(from), {"COPYCLIP", "ALL", "", "OPEN", to.string(), "PASTECLIP",
                                                               "500,0", "PASTECLIP", "500,200", "QSAVE"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("已将 2 个对象复制到剪贴板"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("已粘贴 2 个对象"), std::string::npos) << r.out;
    if (!lumora::testing::HavePythonModule("ezdxf")) GTEST_SKIP() << "ezdxf is not installed";
    const std::string body = R"(
for e in doc.modelspace():
    if e.dxftype() == 'LINE': print('LINE', e.dxf.layer, '%g,%g' % (e.dxf.start.x, e.dxf.start.y))
    if e.dxftype() == 'CIRCLE': print('CIRCLE', e.dxf.layer, '%g,%g' % (e.dxf.center.x, e.dxf.center.y))
print('audit', len(doc.audit().errors))
)";
    const ShellResult pasted = s.ezdxf(to, body);
    ASSERT_EQ(pasted.status, 0) << pasted.said();
    // The lower left of what was copied (10, 10) goes to the point picked.
    for (const char* fact :
         {"LINE 0 0,0", "LINE 幕墙 500,0", "CIRCLE 幕墙 550,30", "LINE 幕墙 500,200", "CIRCLE 幕墙 550,230", "audit 0"})
        EXPECT_NE(pasted.out.find(fact), std::string::npos) << fact << "\n" << pasted.out;
    const ShellResult kept = s.ezdxf(from, body);
    EXPECT_NE(kept.out.find("LINE 幕墙 10,10"), std::string::npos) << kept.out;
    EXPECT_EQ(kept.out.find("500"), std::string::npos) << kept.out;
}

}  // namespace
