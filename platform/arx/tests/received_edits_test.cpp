// Editing drawings another program wrote, as a draughtsman does with the sheets he receives:
// ezdxf writes them (ezdxf_received_drawings.py), the host opens each, runs the command from a
// script, saves, and ezdxf reads what the save holds; each command is one step U takes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "arx/AcDbKept.h"
#include "arx/AcMTextEdit.h"
#include "command_cases.h"
#include "received_drawings.h"

namespace {

using cases::Case;
using received::opened;
using received::Received;

// The editor shows what a paragraph text reads; the codes come back around what stayed.
TEST(ParagraphTextEditing, ShowsTheTextAndKeepsTheCodes) {
    const struct {
        const char* contents;
        const char* shown;
        const char* edited;
        const char* result;
    } kCases[] = {
        {"\\A1;DETAIL \"B\"", "DETAIL \"B\"", "DETAIL \"C\"", "\\A1;DETAIL \"C\""},
        {"Size {\\H2x;BIG} end", "Size BIG end", "Size HUGE end", "Size {\\H2x;HUGE} end"},
        {"\\A1;{\\C1;OLD}", "OLD", "NEW", "\\A1;{\\C1;NEW}"},
        {"第一段\\P第二段", "第一段\n第二段", "第一段\n改过的第二段", "第一段\\P改过的第二段"},
        // Characters of several bytes are compared whole: 柱 and 梁 begin with the same byte.
        {"{\\H2x;立柱}", "立柱", "立梁", "{\\H2x;立梁}"},
        // What is typed is escaped; escapes of the text read as their characters.
        {"a\\\\b\\{c\\}", "a\\b{c}", "a\\b{d}\nx", "a\\\\b\\{d\\}\\Px"},
        {"1\\~2 \\S1/2;",
         "1\xC2\xA0"
         "2 ½",
         "1\xC2\xA0"
         "2 ¾",
         "1\\~2 \\S3/4;"},
        {"2\\S1#2;\"", "2½\"", "2½\"", "2\\S1#2;\""},
        {"\\S3#16;", "3/16", "3/16", "\\S3#16;"},
        {"A^IB", "A\tB", "A\tB\tC", "A^IB^IC"},
        // The list label stays with its sentence: word joiners the text does not keep.
        {"1.^IGlass\\P2. Frame", "1.\u2060\t\u2060Glass\n2.\u2060 \u2060Frame",
         "1.\u2060\t\u2060Glass\n2.\u2060 \u2060Frames", "1.^IGlass\\P2. Frames"},
        {"(3)钢", "(3)\u2060钢", "(3)\u2060铝", "(3)铝"},
        {"\\fArial|b1;{\\LA}B", "AB", "AB", "\\fArial|b1;{\\LA}B"},
        {"{\\LA}B", "AB", "", "{\\L}"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(arxMTextEditable(c.contents), c.shown) << c.contents;
        EXPECT_EQ(arxMTextEdited(c.contents, c.edited), c.result) << c.contents;
    }
}

// The notes of a maker's sheet: DDEDIT shows a multileader's text without its codes and keeps
// them, edits a block multileader's attribute and a paragraph text's words in their formats.
TEST_F(Received, NotesAreEditedAsTheyRead) {
    cases::run({
        {"DDEDIT of a text multileader",
         {},
         {"DDEDIT", "0,0", "DETAIL \"C\"", ""},
         {"MULTILEADER 0 '\\A1;DETAIL \"C\"' h=2.5000"},
         {"DETAIL \"B\""},
         opened("notes.dxf")},
        {"DDEDIT of a block multileader's attribute",
         {},
         {"ED", "0,100", "4", ""},
         {"MULTILEADER 0 attribs=4", "MULTILEADER 0 '\\A1;DETAIL \"B\"'"},
         {},
         opened("notes.dxf")},
        {"DDEDIT of a paragraph text with codes",
         {},
         {"DDEDIT", "0,60", "立柱 间距 1500", ""},
         {"MTEXT 0 '{\\H1.5x;立柱} 间距 \\L1500\\l'"},
         {},
         opened("notes.dxf")},
    });
}

// What the command line shows of the multileader is its text, not its codes.
TEST_F(Received, TheMultileaderTextIsShownWithoutItsCodes) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    opened("notes.dxf")(db);
    ed.setDatabase(&db);
    const size_t from = ed.transcript().size();
    cases::type({"DDEDIT", "0,0", "", ""});
    const std::string said = ed.transcript().substr(from);
    EXPECT_NE(said.find("文字 <DETAIL \"B\">"), std::string::npos) << said;
    ed.setDatabase(nullptr);
}

// A multileader is kept as the file holds it and the host cannot transform it: it stays where
// it is, and each command says so rather than leaving it behind unnoticed (its copy is not made).
TEST_F(Received, AMultileaderThatCannotBeTransformedIsSaid) {
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    opened("notes.dxf")(db);
    ed.setDatabase(&db);
    const std::string before = cases::drawing(db);
    const struct {
        const char* doing;
        std::vector<std::string> lines;
    } kCases[] = {
        {"移动", {"MOVE", "0,0", "", "0,0", "10,0"}},
        {"复制", {"COPY", "0,0", "", "0,0", "10,0", ""}},
        {"旋转", {"ROTATE", "0,0", "", "0,0", "90"}},
        {"缩放", {"SCALE", "0,0", "", "0,0", "2"}},
        {"镜像", {"MIRROR", "0,0", "", "0,-10", "10,-10", "N"}},
        {"阵列复制", {"ARRAY", "0,0", "", "R", "1", "3", "20"}},
    };
    for (const auto& c : kCases) {
        const size_t from = ed.transcript().size();
        cases::type(c.lines);
        const std::string said = ed.transcript().substr(from);
        EXPECT_NE(said.find(std::string("1 个对象未能") + c.doing + ": MULTILEADER 按文件中的原样保留"),
                  std::string::npos)
            << said;
        EXPECT_EQ(cases::drawing(db), before) << c.doing;
    }
    ed.setDatabase(nullptr);
}

}  // namespace

namespace {

// HATCH fills with the patterns of the shipped pattern file at the scale and angle asked: the
// file's 45° lines of ANSI31, 3.175 apart, at twice the size and turned by 30°: at 75°, 6.35 apart
// across them (−6.35 sin 75°, 6.35 cos 75°).
TEST_F(Received, HatchesTakeThePatternsOfThePatternFile) {
    cases::run({
        {"HATCH with a pattern of the pattern file",
         {},
         {"HATCH", "P", "ANSI31", "2", "30", "50,25", ""},
         {"HATCH 0 ANSI31 solid=0 paths=1 scale=2.0000 angle=30.0000", "FAMILY 75.0000 (0.0000,0.0000) (-6.1336,1.6435)"},
         {},
         opened("hatch.dxf")},
    });
    // Its list is the file's; a name the file does not hold is refused.
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    const size_t from = ed.transcript().size();
    cases::type({"HATCH", "P", "?", "FOO", "", "", ""});
    const std::string said = ed.transcript().substr(from);
    for (const char* name : {"  SOLID\n", "  ANSI31\n", "  ANSI37\n", "  AR-CONC\n", "未知的图案名 FOO"})
        EXPECT_NE(said.find(name), std::string::npos) << name << "\n" << said;
    ed.clearAnswers();
    ed.setDatabase(nullptr);
}

}  // namespace

namespace {

// TRIM takes away the piece between the two cutting edges nearest the pick: a line crossing
// edges at 10, 50 and 90 loses its overshoots one pick at a time, and a pick between two edges
// takes that piece alone, what lies beyond them staying one line.
TEST_F(Received, TrimTakesThePieceBetweenTheNearestEdges) {
    cases::run({
        {"TRIM of both overshoots, one after the other",
         {},
         {"TRIM", "", "5,0", "95,0", ""},
         {"LINE 0 (10.0000,0.0000)-(90.0000,0.0000)", "LINE 0 (50.0000,-10.0000)-(50.0000,10.0000)"},
         {"(0.0000,0.0000)-", "-(100.0000,0.0000)", "(10.0000,0.0000)-(50.0000,0.0000)"},
         opened("trim.dxf")},
        {"TRIM between two edges",
         {},
         {"TR", "", "30,0", ""},
         {"LINE 0 (0.0000,0.0000)-(10.0000,0.0000)", "LINE 0 (50.0000,0.0000)-(100.0000,0.0000)"},
         {"(50.0000,0.0000)-(90.0000,0.0000)"},
         opened("trim.dxf")},
    });
}

// DIMANGULAR of two lines that do not meet, a chamfered corner, measures at their extended
// intersection (110, 0) the quarter the arc is placed in, whichever line is picked first.
TEST_F(Received, AngleOfLinesThatDoNotMeetIsMeasuredWhereTheyWouldMeet) {
    cases::run({
        {"DIMANGULAR of a chamfered corner",
         {},
         {"DIMANGULAR", "50,0", "110,50", "80,40"},
         {"DIMENSION 0 type=2 m=90.0000"},
         {},
         opened("corner.dxf")},
        {"DIMANGULAR of a chamfered corner, the lines picked the other way",
         {},
         {"DIMANGULAR", "110,50", "50,0", "80,40"},
         {"DIMENSION 0 type=2 m=90.0000"},
         {},
         opened("corner.dxf")},
    });
    // What the dimension shows: 90°, its arc about the vertex through the arc point.
    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    opened("corner.dxf")(db);
    ed.setDatabase(&db);
    cases::type({"DIMANGULAR", "110,50", "50,0", "80,40"});
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    auto* dim = AcDb2LineAngularDimension::cast(db.peek(ms->entityIds().back().handle()));
    ASSERT_NE(dim, nullptr) << ed.transcript();
    EXPECT_EQ(dim->formattedMeasurement(), "90%%d");
    AcDbVoidPtrArray parts;
    ASSERT_EQ(dim->explode(parts), Acad::eOk);
    bool arc = false;
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        if (auto* a = AcDbArc::cast(e))
            arc = a->center().isEqualTo({110, 0, 0}) && std::fabs(a->radius() - 50) < 1e-9 &&
                  std::fabs(a->totalAngle() - acge::kPi / 2) < 1e-9;
        delete e;
    }
    EXPECT_TRUE(arc);
    ed.setDatabase(nullptr);
}

}  // namespace
