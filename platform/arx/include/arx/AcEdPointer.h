// The pointer over the CAD window's drawing, decided apart from any toolkit: the window hands
// it every mouse event (what happened, where in pixels, the buttons held, the keys) and carries
// out the actions it answers with. It keeps what a press, a drag, a held grip, a selection
// window and a pan are doing, and takes the rest from the editor: whether a prompt waits and
// for what (a point from a base point, a corner, a selection), the pick-first set and its
// grips, the running object snaps (OSMODE, APERTURE) and ORTHOMODE, and from the view it is
// given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arx/AcDb.h"
#include "arx/AcPlot.h"

struct ArxPointerEvent {
    enum Kind { kMove, kLeftDown, kLeftUp, kMiddleDown, kMiddleUp, kRightDown, kWheel } kind = kMove;
    int x = 0, y = 0;          // pixels of the drawing, from its top left
    unsigned buttons = 0;      // held: kLeft, kMiddle, kRight
    unsigned keys = 0;         // held: kShift, kControl
    int wheel = 0;             // the wheel's turn: towards the drawing > 0
    static constexpr unsigned kLeft = 1, kMiddle = 2, kRight = 4;
    static constexpr unsigned kShift = 1, kControl = 2;
};

struct ArxPointerAction {
    enum Kind {
        kAnswer,   // `text` answers the prompt that waits (a point, or empty for Enter)
        kPick,     // the entity at `point` joins the pick-first set; a miss empties it
        kWindow,   // a window from `from` to `point` (to the left: a crossing) selects into it
        kGrip,     // the grip `grip` of `id` was dragged from `from` to `point`: an edit
        kView,     // the view was panned or zoomed: keep it and draw again
        kRedraw,   // what the pointer shows over the drawing changed
        kFocus,    // the drawing takes the keys
        kCapture,  // the drawing keeps the pointer while a button is held …
        kRelease,  // … and lets it go
    } kind;
    AcGePoint3d point, from;
    AcDbObjectId id;
    int grip = -1;
    std::string text;
};

// The running object snap under the pointer while a point is asked: where, and of what kind
// (kOsnapEnd, kOsnapMid, kOsnapInt of AcHost.h).
struct ArxSnapMarker {
    AcGePoint3d at;
    int kind = 0;
    // Its name as the marker tells it: "端点", "中点", "交点".
    const char* name() const;
};

// A grip of the pick-first set.
struct ArxGrip {
    AcDbObjectId id;
    int index = -1;
    AcGePoint3d at;
};

class ArxPointer {
public:
    explicit ArxPointer(ArxView& view) : m_view(view) {}

    // What the window tells of itself with each event.
    struct State {
        bool waiting = false;  // a prompt waits for an answer
    };
    std::vector<ArxPointerAction> handle(const ArxPointerEvent& e, const State& w);

    // The answer a point clicked gives the waiting prompt: the running snap's point within the
    // aperture, else along the X or Y axis from the base point with ORTHOMODE on; at a
    // selection prompt the point itself. A point taken exactly is given to the last digit, a
    // point clicked to the precision a pixel has.
    std::string answerFor(const AcGePoint3d& clicked) const;
    // The grips of the pick-first set; none while a prompt waits.
    std::vector<ArxGrip> grips(const State& w) const;

    // What the window draws over the drawing: the selection window being opened (from its
    // first corner to the cursor), the grip held (where it is dragged to), the snap marker.
    bool windowOpen() const { return m_windowOpen; }
    const AcGePoint3d& windowFrom() const { return m_windowFrom; }
    struct HeldGrip {
        ArxGrip grip;
        AcGePoint3d to;
    };
    const std::optional<HeldGrip>& heldGrip() const { return m_held; }
    const std::optional<ArxSnapMarker>& marker() const { return m_marker; }
    // The cursor in the drawing since it last moved over it while a prompt waited or a window
    // was open (a drag's and a rubber band's end, constrained as the point would be).
    bool hasCursor() const { return m_hasCursor; }
    const AcGePoint3d& cursor() const { return m_cursor; }
    // Escape: a selection window being opened is dropped; false when there was none.
    bool dropWindow();

private:
    void onMove(const ArxPointerEvent& e, const State& w, std::vector<ArxPointerAction>& out);
    void onLeftDown(const ArxPointerEvent& e, const State& w, std::vector<ArxPointerAction>& out);
    void onLeftUp(const ArxPointerEvent& e, const State& w, std::vector<ArxPointerAction>& out);
    // Where a point clicked or dragged to lands: snapped, or held to the axes from `base`.
    AcGePoint3d placed(const AcGePoint3d& w, const AcGePoint3d* base, bool snaps, std::optional<ArxSnapMarker>* marker) const;
    bool asksPoint(const State& w) const;
    ArxView& m_view;
    bool m_pressed = false, m_panning = false, m_windowOpen = false, m_hasCursor = false;
    int m_pressX = 0, m_pressY = 0, m_panX = 0, m_panY = 0;
    AcGePoint3d m_windowFrom, m_cursor;
    std::optional<HeldGrip> m_held;
    std::optional<ArxSnapMarker> m_marker;
};

// F8: ORTHOMODE switched, said on the command line ("<正交 开>", "<正交 关>").
void arxToggleOrtho();
