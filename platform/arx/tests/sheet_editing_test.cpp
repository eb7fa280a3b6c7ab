// With a sheet current (CTAB) the host's commands work on that sheet's paper as CAD's do: picks,
// windows, ALL and L select from it, new entities and copies go onto it, LIST says which space
// an entity stands in; model space is left as it was, and back on model space the sheet is.
// The sheet's own view is no object on it; the sheet keeps a view of its own.
#include <gtest/gtest.h>

#include <string>

#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"
#include "arx_test_support.h"
#include "command_cases.h"
#include "sheet_fixture.h"

namespace {

using cases::type;

// The live entities of a space, by kind, as "TYPE" lines in their order.
std::vector<std::string> kinds(AcDbDatabase& db, const AcDbObjectId& space) {
    std::vector<std::string> out;
    auto* b = AcDbBlockTableRecord::cast(db.peek(space.handle()));
    for (const auto& id : b ? b->entityIds() : AcDbObjectIdArray{})
        if (auto* e = AcDbEntity::cast(db.peek(id.handle())); e && !e->isErased()) out.push_back(e->dxfTypeName());
    return out;
}

double viewSize() {
    resbuf v{};
    acedGetVar("VIEWSIZE", &v);
    return v.resval.rreal;
}

class SheetEditing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(addSheetWithViewport(db).isNull());
        // The sheet's own view, numbered 1, its view the paper: not an object of the sheet.
        AcDbBlockTableRecord* ps = nullptr;
        ASSERT_EQ(acdbOpenObject(ps, db.paperSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* own = new AcDbViewport;
        own->setCenterPoint({200, 140, 0});
        own->setWidth(500);
        own->setHeight(350);
        own->setViewCenter({200, 140});
        own->setViewHeight(350);
        own->setNumber(1);
        ps->appendAcDbEntity(own);
        own->close();
        ps->close();
        ArxEditor::instance().setDatabase(&db);
        ArxEditor::instance().clearTranscript();
    }
    void TearDown() override { ArxEditor::instance().setDatabase(nullptr); }
    AcDbDatabase db;
};

TEST_F(SheetEditing, CommandsWorkOnTheCurrentSheetsPaper) {
    const double modelView = viewSize();
    type({"SETVAR", "CTAB", "Layout1"});
    EXPECT_EQ(db.currentSpaceId(), db.paperSpaceId());
    EXPECT_NE(viewSize(), modelView) << "the sheet shows its paper, not model space's view";
    // Drawn, copied and listed on the sheet.
    type({"LINE", "0,0", "40,0", "", "COPY", "L", "", "0,0", "0,10", "", "LIST", "L", ""});
    EXPECT_EQ(kinds(db, db.paperSpaceId()), (std::vector<std::string>{"TEXT", "VIEWPORT", "VIEWPORT", "LINE", "LINE"}));
    EXPECT_EQ(kinds(db, db.modelSpaceId()), std::vector<std::string>{"TEXT"});
    EXPECT_NE(ArxEditor::instance().transcript().find("空间: 图纸空间 (布局 Layout1)"), std::string::npos)
        << ArxEditor::instance().transcript();
    // A window takes the sheet's text, where model space's MODEL stands at (20, 10) too.
    type({"MOVE", "W 90,40 130,60", "", "0,0", "5,0"});
    AcDbText* sheetText = nullptr;
    for (const auto& id : AcDbBlockTableRecord::cast(db.peek(db.paperSpaceId().handle()))->entityIds())
        if (auto* t = AcDbText::cast(db.peek(id.handle()))) sheetText = t;
    ASSERT_NE(sheetText, nullptr);
    EXPECT_TRUE(sheetText->position().isEqualTo({105, 50, 0}));
    // ALL: everything on the sheet but its own view; model space untouched, and U brings it back.
    type({"ERASE", "ALL", ""});
    EXPECT_EQ(kinds(db, db.paperSpaceId()), std::vector<std::string>{"VIEWPORT"});
    EXPECT_EQ(kinds(db, db.modelSpaceId()), std::vector<std::string>{"TEXT"});
    type({"U"});
    EXPECT_EQ(kinds(db, db.paperSpaceId()).size(), 5u);
    // Back on model space: its own view again, and ALL is model space's.
    type({"SETVAR", "CTAB", "Model", "ERASE", "ALL", ""});
    EXPECT_EQ(viewSize(), modelView);
    EXPECT_TRUE(kinds(db, db.modelSpaceId()).empty());
    EXPECT_EQ(kinds(db, db.paperSpaceId()).size(), 5u);
}

// A pick on a sheet takes what stands on the sheet at that point, not what model space holds
// there; a point on the sheet's own view alone picks nothing.
TEST_F(SheetEditing, APickTakesTheSheetsEntityAtThePoint) {
    type({"SETVAR", "CTAB", "Layout1"});
    EXPECT_TRUE(arxPickEntity({20, 10, 0}).isNull());
    const AcDbObjectId picked = arxPickEntity({101, 51, 0});
    ASSERT_FALSE(picked.isNull());
    auto* e = AcDbEntity::cast(db.peek(picked.handle()));
    EXPECT_EQ(e->ownerId(), db.paperSpaceId());
    type({"SETVAR", "CTAB", "Model"});
    ASSERT_FALSE(arxPickEntity({21, 11, 0}).isNull());
    EXPECT_EQ(AcDbEntity::cast(db.peek(arxPickEntity({21, 11, 0}).handle()))->ownerId(), db.modelSpaceId());
}

}  // namespace
