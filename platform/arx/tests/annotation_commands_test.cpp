// The host's annotation commands from a script: chains of dimensions, texts placed by their
// justification, and DDEDIT on every kind of text; what ezdxf reads in the saved drawing, each
// command one step U takes back.
#include "command_cases.h"
#include "arx_test_support.h"

namespace {

using cases::Case;

// A paragraph text at (12, 10) and a leader pointing at it from (0, 0).
void leaderNote(AcDbDatabase& db) {
    auto* note = new AcDbMText;
    note->setLocation({12, 10, 0});
    note->setContents("旧注释");
    AcDbObjectId noteId = addToModelSpace(db, note);
    auto* leader = new AcDbLeader;
    leader->appendVertex({0, 0, 0});
    leader->appendVertex({10, 10, 0});
    leader->attachAnnotation(noteId);
    addToModelSpace(db, leader);
}

void paragraph(AcDbDatabase& db) {
    auto* t = new AcDbMText;
    t->setLocation({0, 20, 0});
    t->setWidth(60);
    t->setContents("第一段\\P第二段");
    addToModelSpace(db, t);
}

void numberedBlock(AcDbDatabase& db) {
    auto* def = new AcDbAttributeDefinition;
    def->setPosition({5, 5, 0});
    def->setTag("NO");
    def->setPrompt("编号");
    def->setTextString("W1");
    addToModelSpace(db, def);
}

TEST(AnnotationCommands, DimensionChains) {
    cases::run({
        // On from the last dimension's second extension line, along its dimension line.
        {"DIMCONTINUE from the last dimension",
         {"DIMLINEAR", "0,0", "30,0", "15,10"},
         {"DIMCONTINUE", "50,0", "80,0", "", ""},
         {"type=0 m=20.0000 defpoint=(15.0000,10.0000) defpoint2=(30.0000,0.0000) defpoint3=(50.0000,0.0000)",
          "type=0 m=30.0000 defpoint=(15.0000,10.0000) defpoint2=(50.0000,0.0000) defpoint3=(80.0000,0.0000)"}},
        // From the first extension line, each a DIMDLI (3.75) further out.
        {"DIMBASELINE from the last dimension",
         {"DIMLINEAR", "0,0", "30,0", "15,10"},
         {"DIMBASELINE", "50,0", "80,0", "", ""},
         {"type=0 m=50.0000 defpoint=(15.0000,13.7500) defpoint2=(0.0000,0.0000) defpoint3=(50.0000,0.0000)",
          "type=0 m=80.0000 defpoint=(15.0000,17.5000) defpoint2=(0.0000,0.0000) defpoint3=(80.0000,0.0000)"}},
        // Picked near its second extension line, the older dimension is gone on from; the
        // dimension to 60 was taken back.
        {"DIMCONTINUE from a dimension picked, with one taken back",
         {"DIMLINEAR", "0,0", "30,0", "15,10", "DIMLINEAR", "0,-50", "20,-50", "10,-40"},
         {"DIMCONTINUE", "S", "28,10", "60,0", "U", "70,0", "", ""},
         {"type=0 m=40.0000 defpoint=(15.0000,10.0000) defpoint2=(30.0000,0.0000) defpoint3=(70.0000,0.0000)"},
         {"m=30.0000 defpoint=(15.0000,10.0000) defpoint2=(30.0000"}},
    });
}

TEST(AnnotationCommands, RadiusDiameterAndAngles) {
    cases::run({
        // The dimension line from the centre through the place meets the circle at (10, 0).
        {"DIMRADIUS of a circle",
         {"CIRCLE", "0,0", "10"},
         {"DIMRADIUS", "10,0", "20,0"},
         {"type=4 m=10.0000 defpoint=(0.0000,0.0000) defpoint4=(10.0000,0.0000)"}},
        // Placed below: the chord point is the circle's lowest, the far one its highest.
        {"DIMDIAMETER of a circle",
         {"CIRCLE", "0,0", "10"},
         {"DIMDIAMETER", "0,10", "0,-15"},
         {"type=3 m=20.0000 defpoint=(0.0000,10.0000) defpoint4=(0.0000,-10.0000)"}},
        // The quarter arc about (200, 0): 90° from its start (210, 0) to its end (200, 10).
        {"DIMANGULAR of an arc",
         {"ARC", "C", "200,0", "210,0", "200,10"},
         {"DIMANGULAR", "207.0711,7.0711", "215,15"},
         {"type=5 m=90.0000 defpoint=(215.0000,15.0000) defpoint2=(210.0000,0.0000) defpoint3=(200.0000,10.0000) defpoint4=(200.0000,0.0000)"}},
        {"DIMANGULAR at a vertex by three points",
         {},
         {"DIMANGULAR", "", "0,0", "10,0", "0,10", "5,5"},
         {"type=5 m=90.0000 defpoint=(5.0000,5.0000) defpoint2=(10.0000,0.0000) defpoint3=(0.0000,10.0000) defpoint4=(0.0000,0.0000)"}},
        // At the circle's centre from the point picked on it (its right) to a point above.
        {"DIMANGULAR of a circle between two points",
         {"CIRCLE", "0,0", "10"},
         {"DIMANGULAR", "10,0", "0,20", "15,15"},
         {"type=5 m=90.0000", "defpoint2=(10.0000,0.0000) defpoint3=(0.0000,20.0000) defpoint4=(0.0000,0.0000)"}},
        {"DIMANGULAR between two lines",
         {"LINE", "0,0", "100,0", "", "LINE", "0,0", "0,100", ""},
         {"DIMANGULAR", "50,0", "0,50", "30,30"},
         {"type=2", "defpoint2=(0.0000,0.0000) defpoint3=(100.0000,0.0000)", "defpoint5=(30.0000,30.0000)"}},
    });
}

// The angle between two lines is the one the arc point lies in: for the axes and an arc point
// in the first quadrant, the quarter between them, shown in degrees.
TEST(AnnotationCommands, AngleBetweenTwoLinesIsTheOneTheArcLiesIn) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    cases::type({"LINE", "0,0", "100,0", "", "LINE", "0,0", "0,100", "", "DIMANGULAR", "50,0", "0,50", "30,30"});
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    auto* dim = AcDb2LineAngularDimension::cast(db.peek(ms->entityIds().back().handle()));
    ASSERT_NE(dim, nullptr) << ed.transcript();
    double v = 0;
    ASSERT_EQ(dim->measurement(v), Acad::eOk);
    EXPECT_NEAR(v, acge::kPi / 2, 1e-12);
    EXPECT_EQ(dim->formattedMeasurement(), "90%%d");
    ed.setDatabase(nullptr);
}

TEST(AnnotationCommands, TextsAndTheirEdits) {
    cases::run({
        {"TEXT by its middle, turned 30°",
         {},
         {"TEXT", "J", "MC", "50,50", "5", "30", "中心"},
         {"TEXT 0 '中心' h=5.0000 rot=30.0000 just=(1,2)", "align=(50.0000,50.0000) style=Standard"}},
        // Aligned between two points: turned along them, no height asked.
        {"TEXT aligned between two points",
         {},
         {"TEXT", "J", "A", "0,0", "0,40", "立柱"},
         {"TEXT 0 '立柱'", "rot=90.0000 just=(3,0) ins=(0.0000,0.0000) align=(0.0000,40.0000)"}},
        // Enter after a line goes on to the next, a line (5/3 of the height) below, until an
        // empty line: one step.
        {"TEXT line after line",
         {},
         {"TEXT", "J", "BL", "0,0", "6", "0", "第一行", "第二行", ""},
         {"TEXT 0 '第一行' h=6.0000 rot=0.0000 just=(0,1) ins=(0.0000,0.0000)",
          "TEXT 0 '第二行' h=6.0000 rot=0.0000 just=(0,1) ins=(0.0000,-10.0000)"}},
        {"TEXT in a style chosen",
         {},
         {"TEXT", "S", "Standard", "J", "BL", "0,0", "3", "0", "左下"},
         {"TEXT 0 '左下' h=3.0000 rot=0.0000 just=(0,1) ins=(0.0000,0.0000)"}},
        {"DDEDIT a text",
         {"TEXT", "J", "BL", "0,0", "5", "0", "旧"},
         {"DDEDIT", "1,1", "新文字", ""},
         {"TEXT 0 '新文字'"},
         {"'旧'"}},
        {"DDEDIT a paragraph text",
         {},
         {"ED", "2,18", "第一段\\P改过的第二段", ""},
         {"MTEXT 0 '第一段\\P改过的第二段'"},
         {},
         paragraph},
        // The leader's note is what is edited.
        {"DDEDIT a leader's note",
         {},
         {"ED", "5,5", "新注释", ""},
         {"MTEXT 0 '新注释' ins=(12.0000,10.0000)"},
         {"旧注释"},
         leaderNote},
        // "<>" keeps the measurement in the text.
        {"DDEDIT a dimension's text",
         {"DIMLINEAR", "0,0", "30,0", "15,10"},
         {"ED", "15,10", "<> 宽", ""},
         {"m=30.0000", "text='<> 宽'"}},
        {"DDEDIT an attribute's value",
         {"BLOCK", "号", "0,0", "ALL", ""},
         {"ED", "5,5", "W9", ""},
         {"ATTRIB 0 'W9'"},
         {"'W1'"},
         numberedBlock},
    });
}

}  // namespace
