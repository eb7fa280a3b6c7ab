// The pointer over the drawing without a window: sequences of mouse events and what the pointer
// answers (picks, windows, points for the prompt, grips, pans), with the running snaps and
// ORTHO, on a drawing ezdxf wrote (ezdxf_received_drawings.py, grips.dxf): a line (0,0)-(100,0),
// an arc about (200,0) of radius 50 from 0° to 90°, a circle about (400,0) of radius 40, a
// polyline (0,200) (100,200) (100,300), a text at (200,200), a block placed at (400,200) and a
// dimension from (0,-100) to (100,-100); then each kind's grip dragged, one step U takes back,
// and the save read back by ezdxf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "arx/AcDbGrips.h"
#include "arx/AcEdPointer.h"
#include "arx/AcHost.h"
#include "command_cases.h"
#include "received_drawings.h"

namespace {

using E = ArxPointerEvent;

// 800 × 800 pixels over (−150, −300) … (650, 500): one pixel a unit, x = px − 150, y = 500 − py.
int px(double x) { return int(std::lround(x + 150)); }
// Pixel rows grow downwards while y grows upwards, hence the subtraction: y = 500 is row 0, y = 0
// is row 500 and y = −300 is row 800.
int py(double y) { return int(std::lround(500 - y)); }

// Sets an integer system variable. The result is dropped, so a name or type the editor refuses
// shows up later, as a wrong answer in the case that relied on it.
void setVar(const char* name, int v) {
    resbuf r{};
    r.restype = RTSHORT;
    r.resval.rint = v;
    acedSetVar(name, &r);
}

// Every case points at a received drawing (grips.dxf).
class Pointer : public received::Received {};

// One drawing with its view and pointer, joined to the shared editor for the length of a case. The
// pointer is built from the view, so the view has to stay declared before it: members are
// constructed in the order of declaration and destroyed in reverse.
struct Scene {
    AcDbDatabase db;
    ArxView view;
    ArxPointer pointer{view};
    Scene() {
        // The drawing is loaded first and then made the editor's current one, so commands and
        // picks that go through the editor work on this database.
        received::opened("grips.dxf")(db);
        ArxEditor& ed = ArxEditor::instance();
        ed.setDatabase(&db);
        // 800 pixels over a height of 800 units gives the one pixel a unit that px() and py()
        // count on. Change the size, the centre or the height here and both functions must change
        // too.
        view.resize(800, 800);
        view.setView({250, 100, 0}, 800);
        // The editor keeps its own idea of the screen in system variables, apart from the ArxView.
        // SCREENSIZE, VIEWCTR and VIEWSIZE are given the same size, centre and height as the view,
        // so that code measuring pixels from the variables agrees with code measuring from the
        // view.
        auto& s = ed.sysvars["SCREENSIZE"];
        s.value.rpoint[0] = s.value.rpoint[1] = 800;
        resbuf c{};
        c.restype = RT3DPOINT;
        c.resval.rpoint[0] = 250, c.resval.rpoint[1] = 100, c.resval.rpoint[2] = 0;
        acedSetVar("VIEWCTR", &c);
        // The same resbuf now carries a real, so its type has to change together with the value;
        // VIEWSIZE is the height of the view in drawing units.
        c.restype = RTREAL;
        c.resval.rreal = 800;
        acedSetVar("VIEWSIZE", &c);
        // Snaps and ORTHO start off whatever ran before, and a case turns on what it needs. The
        // aperture is fixed because the snap cases depend on it: a press at (97,3) is 3 pixels off
        // the line's end along each axis.
        setVar("OSMODE", 0);
        setVar("ORTHOMODE", 0);
        setVar("APERTURE", 10);
    }
    // The editor outlives the scene, so what a case may have left in it is undone here: prompt
    // flags, the corner box, a tracker whose function belongs to the case, and selected ids of
    // this database. The destructor's body runs before the members are destroyed, so the editor
    // lets go of the database while it still exists.
    ~Scene() {
        ArxEditor& ed = ArxEditor::instance();
        ed.rubberBand = ed.selectionPrompt = false;
        ed.cornerBox = ArxEditor::Box::kNone;
        ed.tracker = nullptr;
        ed.pickFirst.clear();
        setVar("OSMODE", 0);
        setVar("ORTHOMODE", 0);
        ed.setDatabase(nullptr);
    }
    // The first entity of the kind in model space.
    AcDbObjectId first(const char* type) {
        // peek() hands out the object without opening it, so there is nothing to close afterwards.
        // The walk follows the order of model space, so with two entities of a kind the earlier
        // one is found.
        auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
        for (const auto& id : ms->entityIds())
            if (auto* e = AcDbEntity::cast(db.peek(id.handle())); e && std::string(e->dxfTypeName()) == type) return id;
        // A null id tells the caller that the drawing has no entity of that kind.
        return {};
    }
};

// Prints with six significant digits, and takes anything smaller than 1e-9 as a plain 0. Without
// that, rounding noise such as −1e-15 would be printed and break the comparison of strings.
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return b;
}
// Writes x and y and leaves z out, so a wrong elevation would not show in the expected strings.
std::string at(const AcGePoint3d& p) { return num(p.x) + "," + num(p.y); }

// What the pointer answered, one line an action; redraws and the focus left out.
std::string told(const std::vector<ArxPointerAction>& actions) {
    // The lines keep the order of the actions, so comparing the string also checks the sequence,
    // for instance that the capture is released before the grip is reported.
    std::string s;
    for (const auto& a : actions) {
        switch (a.kind) {
        case ArxPointerAction::kAnswer: s += a.text.empty() ? "enter\n" : "answer " + a.text + "\n"; break;
        case ArxPointerAction::kPick: s += "pick " + at(a.point) + "\n"; break;
        case ArxPointerAction::kWindow: s += "window " + at(a.from) + " " + at(a.point) + "\n"; break;
        case ArxPointerAction::kGrip: s += "grip " + std::to_string(a.grip) + " " + at(a.from) + ">" + at(a.point) + "\n"; break;
        case ArxPointerAction::kView: s += "view\n"; break;
        case ArxPointerAction::kCapture: s += "capture\n"; break;
        case ArxPointerAction::kRelease: s += "release\n"; break;
        // These add no text, so a row that expects an empty string still allows redraws and focus
        // changes.
        case ArxPointerAction::kRedraw:
        case ArxPointerAction::kFocus: break;
        }
    }
    return s;
}

// Builds an event from drawing coordinates, rounded to whole pixels: (50,0) becomes pixel
// (200,500). The buttons are those held during a move, which is how a drag differs from hovering.
E ev(E::Kind k, double x, double y, unsigned buttons = 0, int wheel = 0) { return {k, px(x), py(y), buttons, 0, wheel}; }

// One case of the table: prepare the editor, send the events, compare what was answered, then look
// at the pointer. An empty function stands for nothing to do, and the default on the last member
// lets a row leave it out.
struct Row {
    const char* what;
    std::function<void(Scene&)> before;  // the editor's state: what waits, snaps, ORTHO, the selection
    ArxPointer::State window;
    std::vector<E> events;
    const char* answered;
    std::function<void(Scene&)> after = {};
};

// Each row sends its events to a scene of its own. The helpers below return functions instead of
// acting at once, because the editor has to be prepared after the row's Scene has reset it.
TEST_F(Pointer, EventSequencesAndWhatThePointerAnswers) {
    ArxEditor& ed = ArxEditor::instance();
    // The modes are captured by value, as the returned function runs long after this call has
    // ended.
    auto snaps = [](int modes) { return [modes](Scene&) { setVar("OSMODE", modes); }; };
    // Here x and y are copied for the same reason, while the editor can be captured by reference
    // because it outlives the table. The band and ORTHO are set together: ORTHO needs a base point
    // to measure from.
    auto fromBase = [&](double x, double y) {
        return [&, x, y](Scene&) {
            ed.rubberBand = true;
            ed.rubberBase = {x, y, 0};
            setVar("ORTHOMODE", 1);
        };
    };
    // Fills the selection directly, as if the line had been picked earlier, so that its grips are
    // there to press.
    auto lineSelected = [&](Scene& s) { ed.pickFirst = {s.first("LINE")}; };
    // The state goes in with each event and says whether a prompt is waiting. The same left press
    // answers the prompt in one state and picks, opens a window or takes a grip in the other.
    const ArxPointer::State prompt{true}, idle{false};
    // ORTHO keeps the larger offset from the base: from (0,0), (50,7) becomes (50,0) and (7,50)
    // becomes (0,50). In the row where a snap wins, the press at (98,297) would become (0,297)
    // under ORTHO, but gives the polyline's end (100,300). A grip is reported from its exact
    // place, not from the press: pressed at (102,2), it still starts at (100,0), so the offset of
    // the press does not enter the edit.
    const Row rows[] = {
        {"a click on an entity at the command prompt picks it",
         {},
         idle,
         {ev(E::kLeftDown, 50, 0), ev(E::kLeftUp, 50, 0)},
         "pick 50,0\n"},
        {"a click on empty space opens a window the next click closes",
         {},
         idle,
         {ev(E::kLeftDown, 300, 100), ev(E::kLeftUp, 300, 100), ev(E::kMove, 450, 200), ev(E::kLeftDown, 450, 200)},
         "window 300,100 450,200\n"},
        {"a drag from empty space gives the window where it lets go",
         {},
         idle,
         {ev(E::kLeftDown, 300, 100), ev(E::kMove, 270, 120, E::kLeft), ev(E::kLeftUp, 270, 120)},
         "window 300,100 270,120\n",
         [](Scene& s) { EXPECT_FALSE(s.pointer.windowOpen()); }},
        {"a press let go within four pixels is a click: the window stays open",
         {},
         idle,
         {ev(E::kLeftDown, 300, 100), ev(E::kLeftUp, 304, 96)},
         "",
         [](Scene& s) {
             // The release lies four pixels to the right and four down from the press, so both
             // axes sit right at the limit. dropWindow() returning true confirms that there was a
             // window to drop.
             EXPECT_TRUE(s.pointer.windowOpen());
             EXPECT_TRUE(s.pointer.dropWindow());
         }},
        {"the middle button pans the view",
         {},
         idle,
         {ev(E::kMiddleDown, 0, 0), ev(E::kMove, 10, 10, E::kMiddle), ev(E::kMiddleUp, 10, 10)},
         "capture\nview\nrelease\n",
         [](Scene& s) {
             // The drawing follows the hand, so the centre moves the other way: a drag by (10,10)
             // takes it from (250,100) to (240,90).
             EXPECT_TRUE(s.view.center().isEqualTo({240, 90, 0})) << at(s.view.center());
         }},
        {"the wheel zooms about the pointer",
         {},
         idle,
         {ev(E::kWheel, 0, 0, 0, 120)},
         "view\n",
         [](Scene& s) {
             // A wheel value of 120 shrinks the height from 800 to 640 units, a factor of 0.8.
             EXPECT_NEAR(s.view.height(), 640, 1e-9);
             // The pixel under the pointer must still show the same world point, which a zoom
             // about the centre of the view would not give.
             EXPECT_TRUE(s.view.toWorld(px(0), py(0)).isEqualTo({0, 0, 0}));
         }},
        {"the right button is Enter while a prompt waits", {}, prompt, {ev(E::kRightDown, 0, 0)}, "enter\n"},
        {"the right button does nothing at the command prompt", {}, idle, {ev(E::kRightDown, 0, 0)}, ""},
        {"a point clicked answers the prompt to a pixel's precision",
         {},
         prompt,
         {ev(E::kLeftDown, 300, 100)},
         "answer 300,100\n"},
        {"a running snap takes the end within the aperture, exactly",
         snaps(kOsnapEnd),
         prompt,
         {ev(E::kLeftDown, 97, 3)},
         "answer 100,0\n"},
        {"a selection prompt takes the point itself",
         [&](Scene& s) { snaps(kOsnapEnd)(s), ed.selectionPrompt = true; },
         prompt,
         {ev(E::kLeftDown, 97, 3)},
         "answer 97,3\n"},
        {"ORTHO holds a point to the X axis from the base point",
         fromBase(0, 0),
         prompt,
         {ev(E::kLeftDown, 50, 7)},
         "answer 50,0\n"},
        {"ORTHO holds a point to the Y axis from the base point",
         fromBase(0, 0),
         prompt,
         {ev(E::kLeftDown, 7, 50)},
         "answer 0,50\n"},
        {"a running snap wins over ORTHO",
         [&](Scene& s) { fromBase(0, 0)(s), snaps(kOsnapEnd)(s); },
         prompt,
         {ev(E::kLeftDown, 98, 297)},
         "answer 100,300\n"},
        {"a corner is not held to the axes",
         [&](Scene& s) { fromBase(0, 0)(s), ed.cornerBox = ArxEditor::Box::kPlain; },
         prompt,
         {ev(E::kLeftDown, 50, 7)},
         "answer 50,7\n"},
        {"a drag and the rubber band follow the pointer where the point would go",
         [&](Scene& s) {
             // Base point and ORTHO come first; they are what turns the move to (50,7) into
             // (50,0).
             fromBase(0, 0)(s);
             // The tracker stands for a drag in progress and is handed the point already held to
             // the axis. The scene's destructor clears it, so it does not reach the next row.
             ed.tracker = [](const AcGePoint3d& p) { EXPECT_TRUE(p.isEqualTo({50, 0, 0})) << at(p); };
         },
         prompt,
         {ev(E::kMove, 50, 7)},
         "",
         [](Scene& s) {
             // The pointer's own cursor has to agree with what the tracker was given, so that the
             // rubber band and the dragged object end at the same place.
             EXPECT_TRUE(s.pointer.hasCursor() && s.pointer.cursor().isEqualTo({50, 0, 0}));
         }},
        {"hovering shows the end's marker before the click",
         snaps(kOsnapEnd | kOsnapMid),
         prompt,
         {ev(E::kMove, 97, 3)},
         "",
         [](Scene& s) {
             // The lines below dereference the marker, so its absence has to stop here. ASSERT
             // leaves this lambda alone; the loop then goes on with the next row.
             ASSERT_TRUE(s.pointer.marker());
             EXPECT_EQ(s.pointer.marker()->kind, kOsnapEnd);
             EXPECT_STREQ(s.pointer.marker()->name(), "端点");
             // The marker sits on the snap point itself and not at the hovering pointer, which is
             // at (97,3).
             EXPECT_TRUE(s.pointer.marker()->at.isEqualTo({100, 0, 0}));
         }},
        {"then the middle's, and none away from the snap points",
         snaps(kOsnapEnd | kOsnapMid),
         prompt,
         {ev(E::kMove, 97, 3), ev(E::kMove, 52, 2)},
         "",
         [](Scene& s) {
             // The second move is 2 units off the line's middle (50,0) along each axis, and has to
             // replace the end marker that the first move left behind.
             ASSERT_TRUE(s.pointer.marker());
             EXPECT_STREQ(s.pointer.marker()->name(), "中点");
             // One more move, sent from here because the marker had to be looked at in between.
             // (70,30) is well outside the aperture of both the middle and the end, so the old
             // marker must go.
             s.pointer.handle(ev(E::kMove, 70, 30), {true});
             EXPECT_FALSE(s.pointer.marker());
         }},
        {"no marker at a selection prompt",
         [&](Scene& s) { snaps(kOsnapEnd)(s), ed.selectionPrompt = true; },
         prompt,
         {ev(E::kMove, 97, 3)},
         "",
         [](Scene& s) { EXPECT_FALSE(s.pointer.marker()); }},
        {"a grip of the selection pressed, dragged and let go",
         lineSelected,
         idle,
         {ev(E::kLeftDown, 102, 2), ev(E::kMove, 100, 30, E::kLeft), ev(E::kLeftUp, 100, 50)},
         "capture\nrelease\ngrip 2 100,0>100,50\n"},
        {"a grip dragged with ORTHO",
         [&](Scene& s) { lineSelected(s), setVar("ORTHOMODE", 1); },
         idle,
         {ev(E::kLeftDown, 100, 0), ev(E::kMove, 130, 8, E::kLeft), ev(E::kLeftUp, 130, 8)},
         "capture\nrelease\ngrip 2 100,0>130,0\n",
         [](Scene&) {}},
        {"a grip let go near an end snaps to it",
         [&](Scene& s) { lineSelected(s), snaps(kOsnapEnd)(s); },
         idle,
         {ev(E::kLeftDown, 100, 0), ev(E::kMove, 98, 197, E::kLeft), ev(E::kLeftUp, 98, 197)},
         "capture\nrelease\ngrip 2 100,0>100,200\n"},
        {"a grip let go where it was edits nothing",
         lineSelected,
         idle,
         {ev(E::kLeftDown, 0, 0), ev(E::kLeftUp, 0, 0)},
         "capture\nrelease\n"},
        {"no grips while a prompt waits: the click answers it",
         lineSelected,
         prompt,
         {ev(E::kLeftDown, 100, 0)},
         "answer 100,0\n"},
    };
    // A new Scene for each row keeps an open window, a pressed grip or a snap mode from reaching
    // the next one. Its constructor resets the editor, so the row's own setup must run after it.
    for (const Row& r : rows) {
        Scene s;
        if (r.before) r.before(s);
        std::vector<ArxPointerAction> all;
        for (const E& e : r.events) {
            // One event may give several actions or none; they are joined so that the whole
            // sequence is compared at once.
            auto a = s.pointer.handle(e, r.window);
            all.insert(all.end(), a.begin(), a.end());
        }
        EXPECT_EQ(told(all), r.answered) << r.what;
        // Runs while the scene is still alive, since these checks read its pointer and view.
        if (r.after) r.after(s);
    }
}

// A click on a dimension's text picks the dimension, where it opened a selection window: at a
// point of the text's box away from every line the dimension draws.
TEST_F(Pointer, AClickOnADimensionsTextPicksTheDimension) {
    // Finds a spot inside the text's box that lies clear of the dimension's lines, picks there
    // directly, and then clicks there through the pointer. A spot too near a line would pick the
    // dimension by that line and prove nothing about its text.
    Scene s;
    const AcDbObjectId dim = s.first("DIMENSION");
    auto* d = AcDbDimension::cast(s.db.peek(dim.handle()));
    ASSERT_NE(d, nullptr);
    AcDbVoidPtrArray parts;
    // The dimension has no text entity to ask for, so it is taken apart and the box is gathered
    // from the text among the pieces.
    d->explode(parts);
    AcDbExtents box;
    for (void* p : parts) {
        // The caller owns the exploded pieces. Wrapping each one at once frees it at the end of
        // its turn, whether or not it is text.
        std::unique_ptr<AcDbEntity> e(static_cast<AcDbEntity*>(p));
        AcDbExtents x;
        if ((AcDbMText::cast(e.get()) || AcDbText::cast(e.get())) && e->getGeomExtents(x) == Acad::eOk) box.addExt(x);
    }
    // Fails when no piece was text, before the corners of an empty box are used.
    ASSERT_TRUE(box.isValid());
    std::vector<acge::Seg> segs;
    d->segments(segs);
    auto distance = [&](const AcGePoint3d& q) {
        // Starts from a huge value so that the first segment replaces it; the distance is measured
        // flat, without z.
        double best = 1e300;
        for (const auto& g : segs)
            best = std::min(best, acge::closestPoint(g, q.convert2d(), false).distanceTo(q.convert2d()));
        return best;
    };
    // 20 pixels a unit about the text: the pick box of 3 pixels is 0.15 units.
    const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint(), mid = lo + (hi - lo) * 0.5;
    // The view and VIEWSIZE are changed together, because arxPickEntity() below is given a point
    // but no view.
    s.view.setView(mid, 40);
    resbuf c{};
    c.restype = RTREAL;
    c.resval.rreal = 40;
    acedSetVar("VIEWSIZE", &c);
    // Starts at the middle of the box and tries nine points spread over it, keeping the one
    // farthest from the lines. The middle itself may be a poor choice where a dimension line runs
    // through it.
    AcGePoint3d at = mid;
    for (double fx : {0.05, 0.5, 0.95})
        for (double fy : {0.1, 0.5, 0.9}) {
            const AcGePoint3d q(lo.x + (hi.x - lo.x) * fx, lo.y + (hi.y - lo.y) * fy, 0);
            if (distance(q) > distance(at)) at = q;
        }
    // 0.3 units is twice the pick box of 0.15, which leaves room for the rounding to pixels below.
    ASSERT_GT(distance(at), 0.3) << "a point of the text's box away from the dimension's lines";
    EXPECT_EQ(arxPickEntity(at), dim);
    double x = 0, y = 0;
    // Rounding moves the click by up to half a pixel along each axis, here 0.025 units, so it
    // stays clear of the lines.
    s.view.toScreen(at, x, y);
    std::vector<ArxPointerAction> all;
    // Press and release fall on the same pixel, which makes this a click and not a drag.
    for (E::Kind k : {E::kLeftDown, E::kLeftUp}) {
        auto a = s.pointer.handle({k, int(std::lround(x)), int(std::lround(y)), 0, 0, 0}, ArxPointer::State{false});
        all.insert(all.end(), a.begin(), a.end());
    }
    // Only the kind of action is compared, as the coordinates depend on the text's box and on the
    // rounding.
    EXPECT_EQ(told(all).substr(0, 5), "pick ") << told(all);
    EXPECT_FALSE(s.pointer.windowOpen());
}

// A selected entity of each kind shows its grips; a grip dragged edits it as one step U takes
// back, and the save holds the edit as ezdxf reads it.
TEST_F(Pointer, GripsOfEachKindEditItAsOneStep) {
    // Each row names a grip by its index, where it must lie, where it is dragged and what the
    // saved file must then say. The line's grip 1 is its middle and moves the whole line: (50,0)
    // to (50,20) raises both ends by 20. The circle's grip 1 lies on the rim, so dragging it to x
    // = 460 makes the radius 460 − 400 = 60. The dimension's moved point makes it measure 120
    // instead of 100.
    const struct {
        const char* type;
        int grip;
        AcGePoint3d from, to;
        const char* fact;
    } kinds[] = {
        {"LINE", 2, {100, 0, 0}, {100, 50, 0}, "LINE 0 (0.0000,0.0000)-(100.0000,50.0000)"},
        {"LINE", 1, {50, 0, 0}, {50, 20, 0}, "LINE 0 (0.0000,20.0000)-(100.0000,20.0000)"},
        // The arc through its new start, its middle and its end: about (200,0) from 270° to 90°.
        {"ARC", 0, {250, 0, 0}, {200, -50, 0}, "ARC 0 c=(200.0000,0.0000) r=50.0000 a=(270.0000,90.0000)"},
        {"ARC", 3, {200, 0, 0}, {210, 0, 0}, "ARC 0 c=(210.0000,0.0000) r=50.0000 a=(0.0000,90.0000)"},
        {"CIRCLE", 1, {440, 0, 0}, {460, 0, 0}, "CIRCLE 0 c=(400.0000,0.0000) r=60.0000"},
        {"LWPOLYLINE", 1, {100, 200, 0}, {150, 200, 0},
         "LWPOLYLINE 0 open (0.0000,200.0000,0.0000) (150.0000,200.0000,0.0000) (100.0000,300.0000,0.0000)"},
        {"TEXT", 0, {200, 200, 0}, {210, 220, 0}, "TEXT 0 '立柱' h=10.0000 rot=0.0000 just=(0,0) ins=(210.0000,220.0000)"},
        {"INSERT", 0, {400, 200, 0}, {450, 250, 0}, "INSERT 0 标记 ins=(450.0000,250.0000)"},
        {"DIMENSION", 1, {100, -100, 0}, {120, -100, 0}, "DIMENSION 0 type=0 m=120.0000"},
    };
    // The edited drawings are gathered here and given to ezdxf in one run after the loop, so the
    // folder has to outlive the loop.
    cases::TempDir dir;
    std::vector<std::string> files;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const auto& k = kinds[i];
        Scene s;
        const AcDbObjectId id = s.first(k.type);
        ASSERT_FALSE(id.isNull()) << k.type;
        // Grips belong to the selection, and are asked for with no prompt waiting.
        ArxEditor::instance().pickFirst = {id};
        const std::vector<ArxGrip> grips = s.pointer.grips({false});
        // Stops before the index below could run past the end of the list.
        ASSERT_GT(int(grips.size()), k.grip) << k.type;
        EXPECT_TRUE(grips[k.grip].at.isEqualTo(k.from)) << k.type << " " << at(grips[k.grip].at);
        // The drawing as text and the number of undo steps are taken before the drag; the first is
        // compared again after U.
        const std::string before = cases::drawing(s.db);
        const int steps = s.db.numUndoGroups();
        std::vector<ArxPointerAction> done;
        // Press, move and release go to the pointer, which only reports the grip. The edit is made
        // here from the reported displacement, such as (0,50,0) for the line's end. Snaps and
        // ORTHO are off in a new scene, so the release lands exactly on the target.
        for (const E& e : {ev(E::kLeftDown, k.from.x, k.from.y), ev(E::kMove, k.to.x, k.to.y, E::kLeft), ev(E::kLeftUp, k.to.x, k.to.y)})
            for (const auto& a : s.pointer.handle(e, {false})) {
                if (a.kind == ArxPointerAction::kGrip) {
                    EXPECT_EQ(arxEditGrip(a.id, a.grip, a.point - a.from), Acad::eOk) << k.type;
                }
            }
        // Exactly one step: none would leave U nothing to take back, and two would make it take
        // back half an edit.
        EXPECT_EQ(s.db.numUndoGroups(), steps + 1) << k.type;
        const std::string edited = cases::drawing(s.db);
        EXPECT_NE(edited, before) << k.type;
        // The index keeps the names apart, since LINE and ARC each appear twice.
        const std::string file = (dir.path / ("grip" + std::to_string(i) + ".dxf")).string();
        // Saved before U is typed, so the file holds the edit.
        ASSERT_EQ(s.db.dxfOut(file.c_str()), Acad::eOk);
        files.push_back(file);
        cases::type({"U"});
        EXPECT_EQ(cases::drawing(s.db), before) << k.type << ": U did not take the grip edit back";
    }
    // Each pass of the loop adds one file and a failed ASSERT ends the test, so files[i] belongs
    // to kinds[i].
    auto facts = cases::ezdxfFacts(files);
    for (size_t i = 0; i < files.size(); ++i) {
        std::string all;
        for (const auto& l : facts[files[i]]) all += l + "\n";
        EXPECT_NE(all.find(kinds[i].fact), std::string::npos) << kinds[i].type << "\n" << all;
        EXPECT_NE(all.find("errors 0"), std::string::npos) << all;
    }
}

// Three points in a line make no arc: the arc's grip refuses, and nothing is left to take back.
TEST_F(Pointer, AGripEditTheEntityCannotTakeLeavesNoStep) {
    Scene s;
    const AcDbObjectId arc = s.first("ARC");
    // Counted before the attempt, because the drawing may already hold steps of its own.
    const int steps = s.db.numUndoGroups();
    // Its middle (235.36, 35.36) moved onto the chord from (250,0) to (200,50).
    AcGePoint3d mid;
    AcDbArc* a = nullptr;
    ASSERT_EQ(acdbOpenObject(a, arc, AcDb::kForRead), Acad::eOk);
    // The parameter is an angle in radians, so π/4 gives the point at 45° on the quarter arc.
    a->getPointAtParam(acge::kPi / 4, mid);
    // Closed before the edit, since an object still open for reading cannot be opened for writing.
    a->close();
    // (225,25) lies halfway between (250,0) and (200,50), so the three points share one line and
    // no circle passes through them. The call takes a displacement, hence the subtraction of the
    // grip's present place.
    EXPECT_EQ(arxEditGrip(arc, 1, AcGePoint3d(225, 25, 0) - mid), Acad::eInvalidInput);
    EXPECT_EQ(s.db.numUndoGroups(), steps);
}

// F8 switches ORTHO and says so; the ORTHO command sets it.
TEST_F(Pointer, OrthoIsSwitchedByF8AndByItsCommand) {
    Scene s;
    ArxEditor& ed = ArxEditor::instance();
    // The editor's transcript may hold text from earlier tests, so the search below starts from
    // its present length.
    const size_t from = ed.transcript().size();
    arxToggleOrtho();
    resbuf v{};
    acedGetVar("ORTHOMODE", &v);
    EXPECT_EQ(v.resval.rint, 1);
    arxToggleOrtho();
    acedGetVar("ORTHOMODE", &v);
    EXPECT_EQ(v.resval.rint, 0);
    // The two messages must follow each other directly, which also shows that each switch prints
    // just one line.
    EXPECT_NE(ed.transcript().find("<正交 开>\n<正交 关>\n", from), std::string::npos) << ed.transcript().substr(from);
    // The command takes the value it is given instead of switching, so both values are tried.
    cases::type({"ORTHO", "ON"});
    acedGetVar("ORTHOMODE", &v);
    EXPECT_EQ(v.resval.rint, 1);
    cases::type({"ORTHO", "OFF"});
    acedGetVar("ORTHOMODE", &v);
    EXPECT_EQ(v.resval.rint, 0);
}

}  // namespace
