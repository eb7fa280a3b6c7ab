// A module loaded at run time registers its commands, is driven by a script and leaves cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

namespace {

TEST(Module, LoadsRunsFromAScriptAndUnloads) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    ed.clearTranscript();
    AcRxDynamicLinker* linker = acrxDynamicLinker();

    EXPECT_FALSE(linker->loadModule("/nonexistent/module.so"));
    EXPECT_FALSE(linker->lastError().empty());
    ASSERT_TRUE(linker->loadModule(ARX_SAMPLE_MODULE)) << linker->lastError();
    ASSERT_NE(acedRegCmds()->lookupCmd("方框"), nullptr);

    ed.queueAnswers({"方框", "0,0", "0", "-5", "20", "BOX", "100,0", "s", "COUNT", "ALL", "", "BOX", "*cancel*"});
    ed.runScript();
    EXPECT_NE(ed.transcript().find("值必须为正且非零。"), std::string::npos) << ed.transcript();
    EXPECT_NE(ed.transcript().find("边长 20"), std::string::npos);
    EXPECT_NE(ed.transcript().find("边长 10"), std::string::npos);
    EXPECT_NE(ed.transcript().find("共 4 个实体"), std::string::npos);

    // The first box: a closed 20 × 20 polyline with its area.
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(ms->entityIds().size(), 4u);
    AcDbPolyline* pl = nullptr;
    ASSERT_EQ(acdbOpenObject(pl, ms->entityIds()[0], AcDb::kForRead), Acad::eOk);
    double area = 0;
    pl->getArea(area);
    EXPECT_NEAR(area, 400, 1e-9);
    pl->close();
    ms->close();

    ASSERT_TRUE(linker->unloadModule(ARX_SAMPLE_MODULE)) << linker->lastError();
    EXPECT_EQ(acedRegCmds()->lookupCmd("BOX"), nullptr);
    EXPECT_FALSE(linker->unloadModule(ARX_SAMPLE_MODULE));
    // A reload starts cleanly.
    ASSERT_TRUE(linker->loadModule(ARX_SAMPLE_MODULE));
    EXPECT_NE(acedRegCmds()->lookupCmd("BOX"), nullptr);
    linker->quitAll();
    EXPECT_EQ(acedRegCmds()->lookupCmd("BOX"), nullptr);
    ed.setDatabase(nullptr);
}

// The jig follows the answers: a click where the text already is changes nothing, a keyword
// comes back as its number, Escape leaves nothing behind; acedDragGen's last sample is the pick.
TEST(Module, JigsAndDragsTakeTheirPointsFromTheScript) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    ed.clearTranscript();
    ASSERT_TRUE(acrxDynamicLinker()->loadModule(ARX_SAMPLE_MODULE)) << acrxDynamicLinker()->lastError();
    ed.queueAnswers({"LABEL", "甲", "0,0", "BIG", "7,8", "LABEL", "乙", "*cancel*", "LABEL", "丙", "q", "", "",
                     "SHIFT", "ALL", "", "1,1", "4,5"});
    ed.runScript();
    EXPECT_EQ(ed.pendingAnswers(), 0u);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(ms->entityIds().size(), 1u) << ed.transcript();
    AcDbText* t = nullptr;
    ASSERT_EQ(acdbOpenObject(t, ms->entityIds()[0], AcDb::kForRead), Acad::eOk);
    EXPECT_STREQ(t->textString(), "甲");
    EXPECT_DOUBLE_EQ(t->height(), 5);
    EXPECT_TRUE(t->position().isEqualTo({10, 12, 0})) << t->position().x << "," << t->position().y;
    t->close();
    ms->close();
    // "q" is no point and no keyword: asked again; Enter ends the drag without a text.
    EXPECT_NE(ed.transcript().find("需要点或选项关键字。"), std::string::npos);
    acrxDynamicLinker()->quitAll();
    ed.setDatabase(nullptr);
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The program without a window runs a script against the sample module; its drawing is
// compared with the golden one.
TEST(Module, ScriptWithoutADisplayDrawsTheGoldenDrawing) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("arx_cadhost_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string script = readFile(LUMORA_TEST_DATA_DIR "/boxes.scr");
    script.replace(script.find("${MODULE}"), 9, ARX_SAMPLE_MODULE);
    std::ofstream(dir / "boxes.scr") << script;
    std::string out = (dir / "boxes.dxf").string();
    std::string png = (dir / "boxes.png").string();
    std::string cmd = std::string(CADHOST) + " --quiet --save " + out + " --plot " + png + " " +
                      (dir / "boxes.scr").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(readFile(out), readFile(LUMORA_TEST_DATA_DIR "/boxes_golden.dxf"));
    EXPECT_EQ(readFile(png).substr(1, 3), "PNG");
    EXPECT_NE(std::system((std::string(CADHOST) + " --quiet --open /nonexistent.dxf 2>/dev/null").c_str()), 0);
    fs::remove_all(dir);
}

}  // namespace
