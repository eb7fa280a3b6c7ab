// Every user action of the host goes through the programs' one boundary: a command that throws
// ends there, said on the command line with its name and counted as a failure, and the next one
// runs; the property palette's edit that throws takes back what it changed and ends its undo
// group. What a fatal error leaves (recovery files of the drawings with unsaved edits) is
// offered at the next start: opened as the drawing it belongs to, discarded, or kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "arx/AcAp.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcPropertyPalette.h"
#include "arx/AcRecovery.h"
#include "arx_test_support.h"
#include "command_cases.h"
#include "infobridge/UserAction.h"

namespace {

namespace fs = std::filesystem;
using cases::type;

std::vector<std::string> lineEnds(AcDbDatabase& db) {
    std::vector<std::string> out;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (auto* l = AcDbLine::cast(db.peek(id.handle())); l && !l->isErased())
            out.push_back(std::to_string(int(l->endPoint().x)) + "," + std::to_string(int(l->endPoint().y)));
    return out;
}

TEST(Boundary, ACommandThatThrowsEndsThereAndTheNextRuns) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    ed.clearFailures();
    ed.clearTranscript();
    acedRegCmds()->addBuiltin("HALFWAY", [] {
        addToModelSpace(*ArxEditor::instance().database(), new AcDbLine({0, 0, 0}, {5, 0, 0}));
        throw std::runtime_error("磁盘已满");
    });
    type({"HALFWAY", "LINE", "0,0", "0,9", ""});
    EXPECT_NE(ed.transcript().find("命令 HALFWAY 出错而中止: 磁盘已满"), std::string::npos) << ed.transcript();
    EXPECT_EQ(ed.failures(), 1);
    EXPECT_EQ(lineEnds(db), (std::vector<std::string>{"5,0", "0,9"}));
    // What the failed command had done is one step of its own, as a cancelled command's is.
    type({"U", "U"});
    EXPECT_TRUE(lineEnds(db).empty());
    acedRegCmds()->removeCmd("ACAD_MAIN", "HALFWAY");
    ed.clearFailures();
    ed.setDatabase(nullptr);
}

// A property that changes its line and then fails, as a module's property may.
class FailingLength : public ArxDynamicProperty {
public:
    std::string displayName() const override { return "长度"; }
    ArxPropertyValue::Kind valueType() const override { return ArxPropertyValue::kReal; }
    bool getValue(const AcDbObjectId& id, ArxPropertyValue& v) const override {
        auto* l = AcDbLine::cast(id.database()->peek(id.handle()));
        v = ArxPropertyValue::ofReal(l ? l->endPoint().x : 0);
        return l != nullptr;
    }
    bool setValue(const AcDbObjectId& id, const ArxPropertyValue& v) override {
        AcDbLine* l = nullptr;
        if (acdbOpenObject(l, id, AcDb::kForWrite) != Acad::eOk) return false;
        l->setEndPoint({v.real, 0, 0});
        l->close();
        if (v.real > 100) throw std::runtime_error("长度超出范围");
        return true;
    }
};

TEST(Boundary, APaletteEditThatThrowsTakesBackWhatItChanged) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    const AcDbObjectId line = addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    arxAddDynamicProperty(AcDbLine::desc(), std::make_shared<FailingLength>());
    std::vector<std::string> told;
    infobridge::SetActionReporter([&](const std::string& why) { told.push_back(why); });
    ArxPropertyPalette palette;
    palette.show(line);
    ASSERT_EQ(palette.rows().size(), 1u);
    const int steps = db.numUndoGroups();
    EXPECT_FALSE(palette.editAsStep(0, "500"));
    EXPECT_EQ(told, std::vector<std::string>{"长度超出范围"});
    EXPECT_EQ(lineEnds(db), std::vector<std::string>{"10,0"});
    EXPECT_EQ(palette.rows()[0].value.rfind("10", 0), 0u) << palette.rows()[0].value;
    EXPECT_EQ(db.numUndoGroups(), steps) << "the failed edit leaves no step behind";
    // A good edit is one step U takes back.
    EXPECT_TRUE(palette.editAsStep(0, "20"));
    EXPECT_EQ(lineEnds(db), std::vector<std::string>{"20,0"});
    type({"U"});
    EXPECT_EQ(lineEnds(db), std::vector<std::string>{"10,0"});
    infobridge::SetActionReporter(nullptr);
    arxRemoveDynamicProperties(AcDbLine::desc());
    ed.setDatabase(nullptr);
}

// The recovery files the timer writes, and what the next start makes of each answer.
class Recovery : public ::testing::Test {
protected:
    void SetUp() override {
        const char* was = std::getenv("XDG_DATA_HOME");
        saved = was ? was : "";
        hadOne = was != nullptr;
        ::setenv("XDG_DATA_HOME", (dir.path / "data").c_str(), 1);
        drawing = dir.path / "立面.dxf";
        AcDbDatabase made;
        addToModelSpace(made, new AcDbLine({0, 0, 0}, {10, 0, 0}));
        ASSERT_EQ(made.dxfOut(drawing.c_str()), Acad::eOk);
    }
    void TearDown() override {
        acDocManager->closeAll();
        ArxEditor::instance().setDatabase(nullptr);
        if (hadOne) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }
    // The drawing opened and edited, and a new one drawn in, left as a fatal error leaves them.
    void leaveEditedDrawings() {
        ASSERT_EQ(acDocManager->appContextOpenDocument(drawing.c_str()), Acad::eOk);
        type({"LINE", "0,0", "0,30", ""});
        ASSERT_EQ(acDocManager->appContextNewDocument(), Acad::eOk);
        type({"LINE", "0,0", "40,0", ""});
        ASSERT_EQ(arxSaveRecoveryFiles(), 2);
        EXPECT_EQ(arxSaveRecoveryFiles(), 0);  // nothing touched since
        acDocManager->closeAll();
    }
    cases::TempDir dir;
    fs::path drawing;
    std::string saved;
    bool hadOne = false;
};

TEST_F(Recovery, EachAnswerOpensDiscardsOrKeepsTheFile) {
    leaveEditedDrawings();
    const std::string before = [&] {
        std::ifstream f(drawing);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }();
    auto files = arxRecoveryFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(arxRecoveryFolder(), dir.path / "data" / "Lumora" / "cadhost" / "recovery");
    // Kept: asked again at the next start.
    EXPECT_EQ(arxOfferRecovery([](const std::string&) { return ArxRecoveryAnswer::kKeep; }), 0);
    EXPECT_EQ(arxRecoveryFiles().size(), 2u);
    // Opened: the drawing it belongs to, with the edits it had not saved; the new one without a file.
    std::vector<std::string> asked;
    EXPECT_EQ(arxOfferRecovery([&](const std::string& q) {
                  asked.push_back(q);
                  return ArxRecoveryAnswer::kOpen;
              }),
              2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(arxRecoveryFiles().empty());
    int named = 0, unnamed = 0;
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    for (; !it->done(); it->step()) {
        AcDbDatabase* db = it->document()->database();
        EXPECT_TRUE(db->isModified());
        if (db->fileName() == drawing.string()) {
            ++named;
            EXPECT_EQ(std::string(it->document()->fileName()), drawing.string());
            EXPECT_EQ(lineEnds(*db), (std::vector<std::string>{"10,0", "0,30"}));
        } else {
            ++unnamed;
            EXPECT_EQ(std::string(it->document()->fileName()), "");
            EXPECT_EQ(lineEnds(*db), std::vector<std::string>{"40,0"});
        }
    }
    EXPECT_EQ(named, 1);
    EXPECT_EQ(unnamed, 1);
    // The drawing's own file was never touched.
    std::ifstream f(drawing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), before);
    // Discarded: the files go.
    acDocManager->closeAll();
    leaveEditedDrawings();
    EXPECT_EQ(arxOfferRecovery([](const std::string&) { return ArxRecoveryAnswer::kDiscard; }), 0);
    EXPECT_TRUE(arxRecoveryFiles().empty());
}

}  // namespace
