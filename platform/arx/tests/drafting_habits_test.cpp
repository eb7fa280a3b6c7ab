// Habits a draughtsman brings from CAD: a snap typed before a pick (END, MID, INT) applies to that
// pick and to no other; MTEXT makes a paragraph note in the box its corners give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcEdPointer.h"
#include "arx/AcHost.h"
#include "arx/AcPlot.h"
#include "arx_test_support.h"
#include "command_cases.h"

namespace {

using cases::type;

template <class T>
std::vector<T*> all(AcDbDatabase& db) {
    std::vector<T*> out;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (auto* e = T::cast(db.peek(id.handle())); e && !e->isErased()) out.push_back(e);
    return out;
}

class Habits : public ::testing::Test {
protected:
    void SetUp() override {
        ArxEditor::instance().setDatabase(&db);
        ArxEditor::instance().clearTranscript();
    }
    void TearDown() override { ArxEditor::instance().setDatabase(nullptr); }
    AcDbDatabase db;
};

// Each word alone, then the pick near what it snaps to: the line starts there. The next pick of
// the same line is taken as typed.
TEST_F(Habits, ASnapTypedBeforeAPickAppliesToThatPick) {
    type({"LINE", "0,0", "100,0", "", "LINE", "50,-50", "50,50", ""});
    struct Case {
        const char* word;
        const char* near;
        AcGePoint3d start;
    } cases[] = {
        {"END", "97,2", {100, 0, 0}},      {"endpoint", "3,1", {0, 0, 0}}, {"MID", "30,4", {50, 0, 0}},
        {"MIDPOINT", "52,30", {50, 0, 0}}, {"INT", "48,3", {50, 0, 0}},    {"Intersection", "55,-2", {50, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        type({"LINE", c.word, c.near, "200,203", ""});
        auto lines = all<AcDbLine>(db);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_TRUE(lines.back()->startPoint().isEqualTo(c.start)) << lines.back()->startPoint().x;
        EXPECT_TRUE(lines.back()->endPoint().isEqualTo({200, 203, 0})) << "the snap is for one pick only";
        EXPECT_NE(ArxEditor::instance().transcript().find("于: "), std::string::npos);
        EXPECT_EQ(ArxEditor::instance().snapOverride, 0);
        type({"U"});
    }
    // A click while the snap waits is placed by it, not by the running snaps.
    type({"SETVAR", "OSMODE", "0"});
    ArxView view;
    view.resize(400, 400);
    view.setView({50, 0, 0}, 200);  // 2 pixels a unit: the aperture's 10 pixels reach 5 units
    ArxPointer pointer(view);
    ArxEditor::instance().snapOverride = kOsnapMid;
    EXPECT_EQ(pointer.answerFor({47, 1, 0}), "50,0");
    ArxEditor::instance().snapOverride = 0;
    EXPECT_EQ(pointer.answerFor({47, 1, 0}), "47,1");
}

// A note in the box from (10, 100) to (110, 60): its top left at the first corner, 100 wide, its
// lines paragraphs; justified middle centre, it stands at the box's centre.
TEST_F(Habits, MtextMakesAParagraphNoteInTheBoxOfItsCorners) {
    type({"SETVAR", "FILEDIA", "0"});
    // The justification stays from one MTEXT to the next, as CAD keeps it: top left asked here.
    type({"MTEXT", "10,100", "J", "TL", "H", "3.5", "110,60", "6+12A+6 中空玻璃", "硅酮结构胶 {宽 12}", ""});
    auto notes = all<AcDbMText>(db);
    ASSERT_EQ(notes.size(), 1u) << ArxEditor::instance().transcript();
    EXPECT_TRUE(notes[0]->location().isEqualTo({10, 100, 0}));
    EXPECT_DOUBLE_EQ(notes[0]->width(), 100);
    EXPECT_DOUBLE_EQ(notes[0]->textHeight(), 3.5);
    EXPECT_EQ(notes[0]->attachment(), AcDbMText::kTopLeft);
    EXPECT_STREQ(notes[0]->contents(), "6+12A+6 中空玻璃\\P硅酮结构胶 \\{宽 12\\}");
    EXPECT_EQ(notes[0]->text(), "6+12A+6 中空玻璃\n硅酮结构胶 {宽 12}");
    type({"MTEXT", "0,0", "J", "MC", "100,-40", "中", ""});
    notes = all<AcDbMText>(db);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(notes[1]->location().isEqualTo({50, -20, 0}));
    EXPECT_EQ(notes[1]->attachment(), AcDbMText::kMiddleCenter);
    EXPECT_DOUBLE_EQ(notes[1]->textHeight(), 3.5) << "the height given last";
    // Escape before the text, or no text, makes nothing.
    type({"MTEXT", "0,0", "10,-10", ""});
    type({"MTEXT", "0,0", "*CANCEL*"});
    EXPECT_EQ(all<AcDbMText>(db).size(), 2u);
}

}  // namespace
