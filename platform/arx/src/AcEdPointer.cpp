// The pointer over the CAD window's drawing: presses, drags, grips, selection windows, pans and
// zooms, the running snaps and ORTHO, decided here for whatever window forwards the events.
#include "arx/AcEdPointer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "arx/AcDbGrips.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcHost.h"

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }

int intVar(const char* name, int dflt) {
    resbuf v{};
    return acedGetVar(name, &v) == RTNORM ? v.resval.rint : dflt;
}

// The running snaps chosen and on (bit 16384 turns them off, keeping which are chosen).
int runningSnaps() {
    // A snap typed for this pick stands in for them.
    if (ed().snapOverride) return ed().snapOverride;
    const int mode = intVar("OSMODE", 0);
    return (mode & 16384) ? 0 : mode & (kOsnapEnd | kOsnapMid | kOsnapInt);
}

bool orthoOn() { return intVar("ORTHOMODE", 0) != 0; }

// Pixels a press may move and still be a click; how near a grip a press takes it.
constexpr int kClickSlack = 4, kGripReach = 5;

std::string coordinate(double v, bool exact) {
    char b[40];
    std::snprintf(b, sizeof b, exact ? "%.17g" : "%.6g", v);
    return b;
}

ArxPointerAction act(ArxPointerAction::Kind k) { return {k, {}, {}, {}, -1, {}}; }

}  // namespace

const char* ArxSnapMarker::name() const {
    return kind == kOsnapEnd ? "端点" : kind == kOsnapMid ? "中点" : kind == kOsnapInt ? "交点" : "";
}

bool ArxPointer::asksPoint(const State& w) const { return w.waiting && !ed().selectionPrompt; }

AcGePoint3d ArxPointer::placed(const AcGePoint3d& w, const AcGePoint3d* base, bool snaps,
                               std::optional<ArxSnapMarker>* marker) const {
    if (marker) marker->reset();
    if (const int modes = snaps ? runningSnaps() : 0) {
        AcGePoint3d s;
        int kind = 0;
        const double reach = intVar("APERTURE", 10) / m_view.scale();
        if (arxOsnap(ed().database(), w, modes, reach, s, &kind)) {
            if (marker) *marker = ArxSnapMarker{s, kind};
            return s;
        }
    }
    if (!base || !orthoOn()) return w;
    // Held to the axis nearer the pointer's way from the base point.
    const AcGeVector3d d = w - *base;
    return std::fabs(d.x) >= std::fabs(d.y) ? AcGePoint3d(w.x, base->y, w.z) : AcGePoint3d(base->x, w.y, w.z);
}

std::string ArxPointer::answerFor(const AcGePoint3d& clicked) const {
    if (ed().selectionPrompt) return coordinate(clicked.x, false) + "," + coordinate(clicked.y, false);
    // A corner is where it is clicked, not held to the axes.
    const bool fromBase = ed().rubberBand && ed().cornerBox == ArxEditor::Box::kNone;
    std::optional<ArxSnapMarker> snapped;
    const AcGePoint3d p = placed(clicked, fromBase ? &ed().rubberBase : nullptr, true, &snapped);
    return coordinate(p.x, snapped || p.x != clicked.x) + "," + coordinate(p.y, snapped || p.y != clicked.y);
}

std::vector<ArxGrip> ArxPointer::grips(const State& w) const {
    std::vector<ArxGrip> out;
    if (w.waiting) return out;
    for (const AcDbObjectId& id : ed().pickFirst) {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
        const AcGePoint3dArray pts = arxGripPoints(e);
        e->close();
        for (int i = 0; i < int(pts.size()); ++i) out.push_back({id, i, pts[i]});
    }
    return out;
}

bool ArxPointer::dropWindow() {
    if (!m_windowOpen) return false;
    m_windowOpen = false;
    return true;
}

// A move pans with the middle button held, drags a held grip, or follows the cursor where a
// click would put a point, and moves the snap marker with it.
void ArxPointer::onMove(const ArxPointerEvent& e, const State& w, std::vector<ArxPointerAction>& out) {
    using A = ArxPointerAction;
    const AcGePoint3d at = m_view.toWorld(e.x, e.y);
    const bool panning = m_panning && (e.buttons & ArxPointerEvent::kMiddle);
    if (panning) {
        m_view.panPixels(e.x - m_panX, e.y - m_panY);
        m_panX = e.x, m_panY = e.y;
        out.push_back(act(A::kView));
        return;
    }
    // Modules that track the mouse hear of every move over the drawing.
    arxPostMouse(kWmMouseMove, e.x, e.y);
    const std::optional<ArxSnapMarker> shown = m_marker;
    bool changed = false;
    if (m_held) {
        m_held->to = placed(at, &m_held->grip.at, true, &m_marker);
        changed = true;
    } else if (w.waiting) {
        // A drag or a rubber band follows the cursor, where a click would put the point.
        const bool fromBase = ed().rubberBand && ed().cornerBox == ArxEditor::Box::kNone;
        m_cursor = placed(at, fromBase ? &ed().rubberBase : nullptr, asksPoint(w), &m_marker);
        m_hasCursor = true;
        if (ed().tracker) ed().tracker(m_cursor);
        changed = ed().tracker || ed().rubberBand || m_windowOpen;
    } else {
        m_marker.reset();
        if (m_windowOpen) m_cursor = at, m_hasCursor = true, changed = true;
    }
    const bool markerMoved = shown.has_value() != m_marker.has_value() ||
                             (shown && (shown->kind != m_marker->kind || !shown->at.isEqualTo(m_marker->at)));
    if (changed || markerMoved) out.push_back(act(A::kRedraw));
}

void ArxPointer::onLeftDown(const ArxPointerEvent& e, const State& w, std::vector<ArxPointerAction>& out) {
    using A = ArxPointerAction;
    const AcGePoint3d at = m_view.toWorld(e.x, e.y);
    out.push_back(act(A::kFocus));
    arxPostMouse(kWmLButtonDown, e.x, e.y);
    m_pressed = true, m_pressX = e.x, m_pressY = e.y;
    if (w.waiting) {
        A a = act(A::kAnswer);
        a.point = at;
        a.text = answerFor(at);
        m_marker.reset();
        out.push_back(a);
        return;
    }
    // A press on a grip of the selection takes the grip; elsewhere it picks.
    for (const ArxGrip& g : grips(w)) {
        double gx = 0, gy = 0;
        m_view.toScreen(g.at, gx, gy);
        if (std::abs(int(std::lround(gx)) - e.x) > kGripReach || std::abs(int(std::lround(gy)) - e.y) > kGripReach)
            continue;
        m_held = HeldGrip{g, g.at};
        out.push_back(act(A::kCapture));
        out.push_back(act(A::kRedraw));
        return;
    }
    if (m_windowOpen) {
        m_windowOpen = false;
        A a = act(A::kWindow);
        a.from = m_windowFrom, a.point = at;
        out.push_back(a);
    } else if (arxPickEntity(at).isNull()) {
        // Empty space opens a selection window.
        m_windowOpen = true, m_windowFrom = at, m_cursor = at, m_hasCursor = true;
        out.push_back(act(A::kRedraw));
    } else {
        A a = act(A::kPick);
        a.point = at;
        out.push_back(a);
    }
}

void ArxPointer::onLeftUp(const ArxPointerEvent& e, const State& w, std::vector<ArxPointerAction>& out) {
    using A = ArxPointerAction;
    const AcGePoint3d at = m_view.toWorld(e.x, e.y);
    // A press dragged away and let go gives a window's second corner where it lets go.
    const bool dragged =
        m_pressed && (std::abs(e.x - m_pressX) > kClickSlack || std::abs(e.y - m_pressY) > kClickSlack);
    m_pressed = false;
    if (dragged && m_windowOpen) {
        m_windowOpen = false;
        A a = act(A::kWindow);
        a.from = m_windowFrom, a.point = at;
        out.push_back(a);
        return;
    }
    if (dragged && w.waiting && ed().cornerBox != ArxEditor::Box::kNone) {
        A a = act(A::kAnswer);
        a.point = at;
        a.text = answerFor(at);
        out.push_back(a);
        return;
    }
    if (!m_held) return;
    out.push_back(act(A::kRelease));
    // Where the grip is let go snaps as a clicked point does, or is held to the axes.
    const HeldGrip g = *m_held;
    m_held.reset();
    m_marker.reset();
    const AcGePoint3d to = placed(at, &g.grip.at, true, nullptr);
    if (!to.isEqualTo(g.grip.at)) {
        A a = act(A::kGrip);
        a.id = g.grip.id, a.grip = g.grip.index, a.from = g.grip.at, a.point = to;
        out.push_back(a);
    }
    out.push_back(act(A::kRedraw));
}

std::vector<ArxPointerAction> ArxPointer::handle(const ArxPointerEvent& e, const State& w) {
    using A = ArxPointerAction;
    std::vector<A> out;
    switch (e.kind) {
    case ArxPointerEvent::kWheel:
        m_view.zoomAt(e.x, e.y, e.wheel > 0 ? 1.25 : 0.8);
        out.push_back(act(A::kView));
        break;
    case ArxPointerEvent::kMiddleDown:
        m_panning = true, m_panX = e.x, m_panY = e.y;
        out.push_back(act(A::kCapture));
        break;
    case ArxPointerEvent::kMiddleUp:
        if (m_panning) out.push_back(act(A::kRelease));
        m_panning = false;
        break;
    case ArxPointerEvent::kMove: onMove(e, w, out); break;
    case ArxPointerEvent::kLeftDown: onLeftDown(e, w, out); break;
    case ArxPointerEvent::kLeftUp: onLeftUp(e, w, out); break;
    case ArxPointerEvent::kRightDown:
        // The right button is Enter.
        arxPostMouse(kWmRButtonDown, e.x, e.y);
        if (w.waiting) out.push_back(act(A::kAnswer));
        break;
    }
    return out;
}

void arxToggleOrtho() {
    const bool on = !orthoOn();
    resbuf v{};
    v.restype = RTSHORT;
    v.resval.rint = on ? 1 : 0;
    acedSetVar("ORTHOMODE", &v);
    ed().print(on ? "<正交 开>\n" : "<正交 关>\n");
}
