// DIMLINEAR, DIMALIGNED and DIMSTYLE run from a script as a draughtsman types them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;
using lumora::testing::ShellOutput;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The script sets DIMSCALE 20 and DIMDEC 0, draws six dimensions (one taken back and done
// again), saves the variables as the style 幕墙, restores it after DIMSCALE went back to 1 and
// draws one more. The drawing is the golden one and ezdxf audits it without errors; the texts
// are worked out by hand in the script's comments.
TEST(DimensionCommands, ScriptDrawsTheGoldenDimensions) {
    fs::path dir = fs::temp_directory_path() / ("arx_dimcmd_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "dims.dxf";
    std::string script = readFile(LUMORA_TEST_DATA_DIR "/dimensions.scr");
    script.replace(script.find("${OUT}"), 6, out.string());
    std::ofstream(dir / "dims.scr") << script;
    std::string transcript = ShellOutput(std::string(CADHOST) + " " + (dir / "dims.scr").string() + " 2>&1; echo status=$?");
    ASSERT_NE(transcript.find("status=0"), std::string::npos) << transcript;
    if (std::getenv("LUMORA_UPDATE_GOLDEN"))
        fs::copy_file(out, LUMORA_TEST_DATA_DIR "/dimensions_golden.dxf", fs::copy_options::overwrite_existing);
    EXPECT_EQ(readFile(out), readFile(LUMORA_TEST_DATA_DIR "/dimensions_golden.dxf"));
    for (const char* s : {"放弃一个命令", "重做一个命令", "标注样式 幕墙 已保存并置为当前。", "  DIMSCALE  20.0000", "  幕墙  (当前)"})
        EXPECT_NE(transcript.find(s), std::string::npos) << s << "\n" << transcript;

    lumora::testing::OutsideChecks outside;
    if (outside.pythonModule("ezdxf")) {
        const auto audit = lumora::testing::RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_audit.py " + out.string());
        EXPECT_TRUE(audit.ok()) << audit.said();
        EXPECT_NE(audit.out.find("errors 0"), std::string::npos) << audit.said();
        EXPECT_NE(audit.out.find("DIMENSION 7"), std::string::npos) << audit.said();
    }

    AcDbDatabase db(false);
    ASSERT_EQ(arxDxfIn(&db, out.string()), Acad::eOk);
    std::vector<AcDbDimension*> dims;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (auto* d = AcDbDimension::cast(db.peek(id.handle())); d && !d->isErased()) dims.push_back(d);
    ASSERT_EQ(dims.size(), 7u);
    const char* texts[] = {"1500", "3000", "宽 1500", "2799", "3354", "1500", "1500"};
    for (size_t i = 0; i < dims.size(); ++i) {
        EXPECT_EQ(dims[i]->formattedMeasurement(), texts[i]) << i;
        EXPECT_DOUBLE_EQ(dims[i]->dimVars().dimscale, 20) << i;
        // Before DIMSTYLE saved them the variables were overrides of Standard; after, the style's own.
        EXPECT_EQ(dims[i]->hasDimVarOverride("DIMSCALE"), i < 6) << i;
    }
    EXPECT_NEAR(AcDbRotatedDimension::cast(dims[1])->rotation(), acge::kPi / 2, 1e-12);
    EXPECT_NEAR(AcDbRotatedDimension::cast(dims[3])->rotation(), acge::kPi / 6, 1e-12);
    EXPECT_NEAR(dims[4]->textRotation(), acge::kPi / 12, 1e-12);
    // The current variables and style come back from the file's header.
    EXPECT_DOUBLE_EQ(db.dimVars().dimscale, 20);
    EXPECT_EQ(db.dimVars().dimdec, 0);
    auto* current = AcDbDimStyleTableRecord::cast(db.peek(db.dimstyle().handle()));
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(current->name(), "幕墙");
    fs::remove_all(dir);
}

}  // namespace
