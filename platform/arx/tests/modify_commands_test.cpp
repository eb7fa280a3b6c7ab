// The host's modifying commands from a script as a draughtsman types them: each gives the
// drawing worked out by hand in its case (what ezdxf reads in the saved file), and is one step
// U takes back.
#include "command_cases.h"

namespace {

using cases::Case;

TEST(ModifyCommands, MoveTurnScaleStretchArrayExplodeAndMatch) {
    cases::run({
        {"MOVE by a displacement typed after D",
         {"CIRCLE", "0,0", "1"},
         {"MOVE", "L", "", "D", "5,5"},
         {"CIRCLE 0 c=(5.0000,5.0000) r=1.0000"}},
        // A reference angle of 0 turned to 90: the line along X stands up.
        {"ROTATE by reference",
         {"LINE", "0,0", "10,0", ""},
         {"ROTATE", "L", "", "0,0", "R", "0", "90"},
         {"LINE 0 (0.0000,0.0000)-(0.0000,10.0000)"},
         {"(10.0000,0.0000)"}},
        // 45°: the far end at (10 cos 45°, 10 sin 45°) = (7.0711, 7.0711); the line itself stays.
        {"ROTATE a copy",
         {"LINE", "0,0", "10,0", ""},
         {"ROTATE", "L", "", "0,0", "C", "45"},
         {"LINE 0 (0.0000,0.0000)-(10.0000,0.0000)", "LINE 0 (0.0000,0.0000)-(7.0711,7.0711)"}},
        {"SCALE about the origin",
         {"CIRCLE", "10,10", "5"},
         {"SCALE", "L", "", "0,0", "2"},
         {"CIRCLE 0 c=(20.0000,20.0000) r=10.0000"}},
        // A length of 10 to become 30: three times, kept as a copy.
        {"SCALE a copy by reference",
         {"LINE", "0,0", "10,0", ""},
         {"SCALE", "L", "", "0,0", "C", "R", "10", "30"},
         {"LINE 0 (0.0000,0.0000)-(10.0000,0.0000)", "LINE 0 (0.0000,0.0000)-(30.0000,0.0000)"}},
        // The crossing 30..50 holds the rectangle's right side and the whole short line: the
        // side goes 10 right, the line moves whole, the circle whose centre is outside stays.
        {"STRETCH what a crossing holds",
         {"PLINE", "0,0", "40,0", "40,30", "0,30", "C", "LINE", "35,10", "45,10", "", "CIRCLE", "20,15", "12"},
         {"STRETCH", "C", "30,-5", "50,35", "", "0,0", "10,0"},
         {"LWPOLYLINE 0 closed (0.0000,0.0000,0.0000) (50.0000,0.0000,0.0000) (50.0000,30.0000,0.0000) (0.0000,30.0000,0.0000)",
          "LINE 0 (45.0000,10.0000)-(55.0000,10.0000)", "CIRCLE 0 c=(20.0000,15.0000) r=12.0000"}},
        // Two rows 10 apart, three columns 20 apart.
        {"ARRAY rectangular",
         {"CIRCLE", "0,0", "1"},
         {"ARRAY", "L", "", "R", "2", "3", "10", "20"},
         {"c=(0.0000,0.0000)", "c=(20.0000,0.0000)", "c=(40.0000,0.0000)", "c=(0.0000,10.0000)", "c=(20.0000,10.0000)",
          "c=(40.0000,10.0000)"}},
        // Four items round the origin over the full circle, turned with it: every 90°.
        {"ARRAY polar",
         {"LINE", "10,0", "11,0", ""},
         {"ARRAY", "L", "", "P", "0,0", "4", "360", "Y"},
         {"LINE 0 (10.0000,0.0000)-(11.0000,0.0000)", "LINE 0 (0.0000,10.0000)-(0.0000,11.0000)",
          "LINE 0 (-10.0000,0.0000)-(-11.0000,0.0000)", "LINE 0 (0.0000,-10.0000)-(0.0000,-11.0000)"}},
        // The rectangle's sides in its own order, counter-clockwise from the lower left corner.
        {"EXPLODE a polyline into its sides",
         {"RECTANG", "0,0", "40,30"},
         {"EXPLODE", "L", ""},
         {"LINE 0 (0.0000,0.0000)-(40.0000,0.0000)", "LINE 0 (40.0000,0.0000)-(40.0000,30.0000)",
          "LINE 0 (40.0000,30.0000)-(0.0000,30.0000)", "LINE 0 (0.0000,30.0000)-(0.0000,0.0000)"},
         {"LWPOLYLINE"}},
        // The line on layer 墙 gives the circle its layer; the layer's colour was given to the
        // current layer offered at LAYER C.
        {"MATCHPROP gives the source's layer",
         {"LAYER", "M", "墙", "C", "1", "", "", "LINE", "0,0", "10,0", "", "LAYER", "S", "0", "", "CIRCLE", "50,0", "5"},
         {"MATCHPROP", "5,0", "50,5", ""},
         {"CIRCLE 墙 c=(50.0000,0.0000) r=5.0000", "LINE 墙"}},
    });
}

TEST(ModifyCommands, ExtendFilletChamferBreakAndJoin) {
    cases::run({
        // The line's end goes on to the edge at x = 20; the quarter arc about the origin goes on
        // round its circle to the line x = −5, where cos a = −5/10: a = 120°.
        {"EXTEND lines and arcs to the edges",
         {"LINE", "0,0", "10,0", "", "LINE", "20,-5", "20,5", "", "ARC", "C", "0,0", "10,0", "0,10", "LINE", "-5,-20", "-5,20", ""},
         {"EXTEND", "", "8,0", "1.7365,9.8481", ""},
         {"LINE 0 (0.0000,0.0000)-(20.0000,0.0000)", "ARC 0 c=(0.0000,0.0000) r=10.0000 a=(0.0000,120.0000)"}},
        {"FILLET radius 0 meets the lines at their corner",
         {"LINE", "0,0", "10,0", "", "LINE", "15,5", "15,20", ""},
         {"FILLET", "R", "0", "5,0", "15,10"},
         {"LINE 0 (0.0000,0.0000)-(15.0000,0.0000)", "LINE 0 (15.0000,0.0000)-(15.0000,20.0000)"}},
        // The polyline's end segment and the line meet at (20, 80) and become one polyline.
        {"FILLET radius 0 joins a line to a polyline",
         {"PLINE", "0,50", "20,50", "20,70", "", "LINE", "30,80", "50,80", ""},
         {"FILLET", "R", "0", "20,65", "40,80"},
         {"LWPOLYLINE 0 open (0.0000,50.0000,0.0000) (20.0000,50.0000,0.0000) (20.0000,80.0000,0.0000) (50.0000,80.0000,0.0000)"},
         {"LINE 0 ("}},
        // Radius 10 in the corner at the origin: tangent 10 along each line, centre (10, 10),
        // the quarter from 180° to 270°.
        {"FILLET radius 10 between two lines",
         {"LINE", "0,0", "100,0", "", "LINE", "0,10", "0,100", ""},
         {"FILLET", "R", "10", "50,0", "0,50"},
         {"LINE 0 (10.0000,0.0000)-(100.0000,0.0000)", "LINE 0 (0.0000,10.0000)-(0.0000,100.0000)",
          "ARC 0 c=(10.0000,10.0000) r=10.0000 a=(180.0000,270.0000)"}},
        // Parallel lines 10 apart: a half circle of radius 5 out from the first line's end
        // (10, 100), the second line brought level with it.
        {"FILLET two parallel lines",
         {"LINE", "0,100", "10,100", "", "LINE", "0,110", "20,110", ""},
         {"FILLET", "R", "3", "8,100", "5,110"},
         {"LINE 0 (0.0000,110.0000)-(10.0000,110.0000)", "ARC 0 c=(10.0000,105.0000) r=5.0000 a=(270.0000,90.0000)"}},
        // Each corner of the 40 × 30 rectangle rounded by 5: the quarters' bulge is tan 22.5°.
        {"FILLET every corner of a polyline",
         {"RECTANG", "0,0", "40,30"},
         {"FILLET", "R", "5", "P", "20,0"},
         {"LWPOLYLINE 0 closed (0.0000,5.0000,0.4142) (5.0000,0.0000,0.0000) (35.0000,0.0000,0.4142) (40.0000,5.0000,0.0000) "
          "(40.0000,25.0000,0.4142) (35.0000,30.0000,0.0000) (5.0000,30.0000,0.4142) (0.0000,25.0000,0.0000)"}},
        // 5 along the first line, 10 along the second (which is extended down to its cut).
        {"CHAMFER by two distances",
         {"LINE", "0,0", "100,0", "", "LINE", "0,20", "0,100", ""},
         {"CHAMFER", "D", "5", "10", "50,0", "0,50"},
         {"LINE 0 (5.0000,0.0000)-(100.0000,0.0000)", "LINE 0 (0.0000,10.0000)-(0.0000,100.0000)",
          "LINE 0 (5.0000,0.0000)-(0.0000,10.0000)"}},
        // 10 along the first line at 30° to it: in the right angle the second distance is
        // 10 tan 30° = 5.7735.
        {"CHAMFER by length and angle",
         {"LINE", "0,0", "100,0", "", "LINE", "0,20", "0,100", ""},
         {"CHAMFER", "A", "10", "30", "50,0", "0,50"},
         {"LINE 0 (10.0000,0.0000)-(100.0000,0.0000)", "LINE 0 (0.0000,5.7735)-(0.0000,100.0000)",
          "LINE 0 (10.0000,0.0000)-(0.0000,5.7735)"}},
        {"BREAK a line between two points",
         {"LINE", "0,0", "100,0", ""},
         {"BREAK", "20,0", "30,0"},
         {"LINE 0 (0.0000,0.0000)-(20.0000,0.0000)", "LINE 0 (30.0000,0.0000)-(100.0000,0.0000)"}},
        {"BREAK a line at a point (@)",
         {"LINE", "0,0", "100,0", ""},
         {"BREAK", "50,0", "@"},
         {"LINE 0 (0.0000,0.0000)-(50.0000,0.0000)", "LINE 0 (50.0000,0.0000)-(100.0000,0.0000)"}},
        // The circle loses its part counter-clockwise from 0° to 90°: the arc from 90° round to 0°.
        {"BREAK a circle",
         {"CIRCLE", "0,0", "10"},
         {"BREAK", "10,0", "0,10"},
         {"ARC 0 c=(0.0000,0.0000) r=10.0000 a=(90.0000,0.0000)"},
         {"CIRCLE"}},
        {"JOIN lines on one line over their gap",
         {"LINE", "0,0", "10,0", "", "LINE", "20,0", "30,0", ""},
         {"JOIN", "ALL", ""},
         {"LINE 0 (0.0000,0.0000)-(30.0000,0.0000)"},
         {"(10.0000,0.0000)"}},
        // The half circle from (10,50) over (15,55) to (20,50) runs clockwise: bulge −1.
        {"JOIN a line, an arc and a line into a polyline",
         {"LINE", "0,50", "10,50", "", "ARC", "10,50", "15,55", "20,50", "LINE", "20,50", "30,50", ""},
         {"JOIN", "ALL", ""},
         {"LWPOLYLINE 0 open (0.0000,50.0000,0.0000) (10.0000,50.0000,-1.0000) (20.0000,50.0000,0.0000) (30.0000,50.0000,0.0000)"},
         {"LINE 0 (", "ARC 0"}},
        // Quarters 0–90° and 180–270°: from the first one's start counter-clockwise over the
        // gap to the other's end, 0° to 270°.
        {"JOIN arcs of one circle",
         {"ARC", "C", "0,0", "10,0", "0,10", "ARC", "C", "0,0", "-10,0", "0,-10"},
         {"JOIN", "ALL", ""},
         {"ARC 0 c=(0.0000,0.0000) r=10.0000 a=(0.0000,270.0000)"}},
    });
}

// Inside a run of FILLET M, U takes back the last fillet only; Escape keeps those before.
TEST(ModifyCommands, UndoInsideAMultipleFilletTakesBackTheLastOne) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    cases::type({"LINE", "0,0", "10,0", "", "LINE", "15,5", "15,20", "", "LINE", "0,100", "10,100", "", "LINE", "15,105", "15,120", ""});
    cases::type({"FILLET", "R", "0", "M", "5,0", "15,10", "5,100", "15,110", "U", "*cancel*"});
    std::string facts = ed.transcript();
    int moved = 0, kept = 0;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (auto* l = AcDbLine::cast(db.peek(id.handle())); l && !l->isErased()) {
            if (l->endPoint().isEqualTo({15, 0, 0}) || l->startPoint().isEqualTo({15, 0, 0})) ++moved;
            if (l->endPoint().isEqualTo({10, 100, 0})) ++kept;
        }
    EXPECT_EQ(moved, 2) << facts;
    EXPECT_EQ(kept, 1) << "the second fillet was taken back\n" << facts;
    EXPECT_EQ(db.numUndoGroups(), 5);
    ed.clearAnswers();
    ed.setDatabase(nullptr);
}

}  // namespace
