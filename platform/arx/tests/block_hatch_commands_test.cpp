// BLOCK, INSERT and HATCH from a script as a draughtsman types them: the block and its
// references, their attributes, and the hatch's boundaries as ezdxf reads them in the saved
// drawing, each command one step U takes back.
#include "command_cases.h"
#include "arx_test_support.h"

namespace {

using cases::Case;

// An attribute "NO" asking "编号", its default W1, at (5, 5) in the drawing, 2.5 high.
void numberAttribute(AcDbDatabase& db) {
    auto* def = new AcDbAttributeDefinition;
    def->setPosition({5, 5, 0});
    def->setHeight(2.5);
    def->setTag("NO");
    def->setPrompt("编号");
    def->setTextString("W1");
    addToModelSpace(db, def);
}

TEST(BlockHatchCommands, BlocksAndTheirReferences) {
    cases::TempDir files;
    // A drawing file of one line, inserted as a block by its name.
    {
        AcDbDatabase part;
        addToModelSpace(part, new AcDbLine({0, 0, 0}, {10, 0, 0}));
        ASSERT_EQ(part.dxfOut((files.path / "零件.dxf").string().c_str()), Acad::eOk);
    }
    const std::string part = (files.path / "零件").string();
    cases::run({
        // The objects become the block, and a reference of it where they stood, its attribute
        // holding the default.
        {"BLOCK of a rectangle and an attribute",
         {"RECTANG", "0,0", "40,30"},
         {"BLOCK", "窗", "0,0", "ALL", ""},
         {"BLOCK 窗 base=(0.0000,0.0000) ATTDEF LWPOLYLINE", "INSERT 0 窗 ins=(0.0000,0.0000) s=(1.0000,1.0000) rot=0.0000",
          "ATTRIB 0 'W1' h=2.5000 rot=0.0000 just=(0,0) ins=(5.0000,5.0000) tag=NO"},
         {"LWPOLYLINE 0"},
         numberAttribute},
        // Scale 2, turned 90° at (100, 0): the attribute's (5, 5) goes to (100 − 10, 10), 5 high.
        {"INSERT scaled and turned, with its attribute's value",
         {"RECTANG", "0,0", "40,30", "BLOCK", "窗", "0,0", "ALL", "", "ERASE", "ALL", ""},
         {"INSERT", "窗", "100,0", "2", "", "90", "W7"},
         {"INSERT 0 窗 ins=(100.0000,0.0000) s=(2.0000,2.0000) rot=90.0000",
          "ATTRIB 0 'W7' h=5.0000 rot=90.0000 just=(0,0) ins=(90.0000,10.0000) tag=NO"},
         {},
         numberAttribute},
        // Exploded, the rectangle stands where the reference showed it: scaled 2, turned 90° and
        // moved to (100, 0); the attribute's definition comes back in its place.
        {"EXPLODE a reference",
         {"RECTANG", "0,0", "40,30", "BLOCK", "窗", "0,0", "ALL", "", "ERASE", "ALL", "", "INSERT", "窗", "100,0", "2", "", "90", "W7"},
         {"EXPLODE", "L", ""},
         {"LWPOLYLINE 0 closed (100.0000,0.0000,0.0000) (100.0000,80.0000,0.0000) (40.0000,80.0000,0.0000) (40.0000,0.0000,0.0000)",
          "ATTDEF 0 'W1' h=5.0000 rot=90.0000 just=(0,0) ins=(90.0000,10.0000) tag=NO"},
         {"INSERT"},
         numberAttribute},
        {"INSERT a drawing file as a block named after it",
         {},
         {"INSERT", part, "0,0", "", "", ""},
         {"BLOCK 零件 base=(0.0000,0.0000) LINE", "INSERT 0 零件 ins=(0.0000,0.0000) s=(1.0000,1.0000) rot=0.0000"}},
    });
}

TEST(BlockHatchCommands, HatchesFindTheirBoundaries) {
    cases::run({
        // Inside the rectangle, round the circle: the outline (the line only touching its side
        // left out) and the circle as an island in two halves, clockwise.
        {"HATCH round a picked point, with an island",
         {"RECTANG", "0,0", "100,50", "CIRCLE", "50,25", "10", "LINE", "0,25", "-20,25", ""},
         {"HATCH", "50,5", ""},
         {"HATCH 0 SOLID solid=1 paths=2",
          "PATH 3 (0.0000,0.0000,0.0000) (100.0000,0.0000,0.0000) (100.0000,50.0000,0.0000) (0.0000,50.0000,0.0000)",
          "PATH 2 (60.0000,25.0000,-1.0000) (40.0000,25.0000,-1.0000)"}},
        // Four loose lines: the triangle's corner cut off by x = 10 is the area round (5, 5).
        {"HATCH in an area closed by lines that cross",
         {"LINE", "0,0", "40,0", "", "LINE", "40,0", "0,30", "", "LINE", "0,30", "0,0", "", "LINE", "10,-10", "10,40", ""},
         {"HATCH", "5,5", ""},
         {"HATCH 0 SOLID solid=1 paths=1", "(10.0000,22.5000,0.0000)", "(0.0000,30.0000,0.0000)"}},
        // Two picks, the second taken back; then the circle chosen as an object.
        {"HATCH of objects chosen, after a boundary taken back",
         {"RECTANG", "0,0", "100,50", "CIRCLE", "200,0", "10"},
         {"HATCH", "50,5", "U", "S", "200,10", "", ""},
         {"HATCH 0 SOLID solid=1 paths=1", "PATH 3 (210.0000,0.0000,1.0000) (190.0000,0.0000,1.0000)"},
         {"PATH 3 (0.0000,0.0000"}},
    });
}

// The areas of the hatches as the host measures them: 100 × 50 less the circle of radius 10
// (5000 − 100π = 4685.8407); the triangle's corner between x = 0 and 10 under y = 30 − 0.75x,
// (30 + 22.5) / 2 × 10 = 262.5. A point in no closed area makes no hatch.
TEST(BlockHatchCommands, HatchAreasAndPointsOutside) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    cases::type({"RECTANG", "0,0", "100,50", "CIRCLE", "50,25", "10", "HATCH", "50,5", "", "LINE", "200,0", "240,0", "",
                 "LINE", "240,0", "200,30", "", "LINE", "200,30", "200,0", "", "LINE", "210,-10", "210,40", "", "HATCH",
                 "205,5", ""});
    std::vector<double> areas;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (auto* h = AcDbHatch::cast(db.peek(id.handle()))) areas.push_back(h->area());
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_NEAR(areas[0], 5000 - 100 * acge::kPi, 1e-6);
    EXPECT_NEAR(areas[1], 262.5, 1e-9);
    const int steps = db.numUndoGroups();
    cases::type({"HATCH", "500,500", ""});
    EXPECT_NE(ed.transcript().rfind("无法确定闭合的边界。"), std::string::npos);
    EXPECT_EQ(db.numUndoGroups(), steps);
    ed.setDatabase(nullptr);
}

}  // namespace
