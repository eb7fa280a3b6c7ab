// Mouse tracking for modules: window messages in pixels, pixels to world points and back,
// temporary vectors, and the view calls that move the drawing's window.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "arx/AcDbInternal.h"
#include "arx/AcEdModule.h"
#include "arx/AcPlot.h"

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }

std::vector<ArxGrVector>& grVectors() {
    static std::vector<ArxGrVector> v;
    return v;
}

// The view the window shows, from the variables it keeps up to date.
ArxView currentView() {
    // A variable that can't be read leaves the matching part of the view at its default. Centre
    // and height are set together, so a failure of either leaves both alone.
    ArxView v;
    resbuf c{}, h{}, s{};
    if (acedGetVar("SCREENSIZE", &s) == RTNORM) v.resize((int)s.resval.rpoint[0], (int)s.resval.rpoint[1]);
    if (acedGetVar("VIEWCTR", &c) == RTNORM && acedGetVar("VIEWSIZE", &h) == RTNORM)
        v.setView({c.resval.rpoint[0], c.resval.rpoint[1], 0}, h.resval.rreal);
    return v;
}

void redraw() {
    if (arxWindowHooks().redraw) arxWindowHooks().redraw();
}

void setVar(const char* name, const AcGePoint3d& p) {
    auto& v = ed().sysvars[name];
    v.value.rpoint[0] = p.x;
    v.value.rpoint[1] = p.y;
    v.value.rpoint[2] = p.z;
}

void setVar(const char* name, double x) {
    auto& v = ed().sysvars[name];
    // Short variables keep their value in another member of the result buffer than reals, so the
    // stored type decides where to write. VIEWMODE can therefore be passed as a number like the
    // rest.
    if (v.type == RTSHORT) v.value.rint = (short)x;
    else v.value.rreal = x;
}

}  // namespace

void arxPostMouse(unsigned int message, int x, int y) {
    ArxMsg m;
    m.hwnd = adsw_acadMainWnd();
    m.message = message;
    m.lParam = arxMakeLParam(x, y);
    ed().postMessage(m);
}

void arxPostKey(unsigned int virtualKey) {
    ArxMsg m;
    m.hwnd = adsw_acadMainWnd();
    m.message = kWmKeyDown;
    m.wParam = virtualKey;
    ed().postMessage(m);
}

bool acedCoordFromPixelToWorld(int windnum, int x, int y, ads_point result) {
    // The window under the pixel and window 0 are accepted at once. Any other number must be the
    // current viewport, which lets a drag that has left the window still convert: with CVPORT 2,
    // pixel (-5, 10) lies in window 0, yet a call for window 2 goes through.
    if (windnum != acedGetWinNum(x, y) && windnum != 0) {
        resbuf cv{};
        if (acedGetVar("CVPORT", &cv) != RTNORM || cv.resval.rint != windnum) return false;
    }
    return acedCoordFromPixelToWorld(x, y, result);
}

bool acedCoordFromPixelToWorld(int x, int y, ads_point result) {
    if (!result) return false;
    AcGePoint3d w = currentView().toWorld(x, y);
    result[0] = w.x;
    result[1] = w.y;
    // The point is put on the plane z = 0, whatever height the view computed.
    result[2] = 0;
    return true;
}

bool acedCoordFromWorldToPixel(int windnum, const ads_point p, int& x, int& y) {
    resbuf cv{};
    // On failure x and y keep the caller's values. A windnum of 0 stands for the current viewport.
    if (!p || acedGetVar("CVPORT", &cv) != RTNORM || (windnum != 0 && cv.resval.rint != windnum)) return false;
    double px, py;
    currentView().toScreen({p[0], p[1], p[2]}, px, py);
    x = (int)std::lround(px);
    y = (int)std::lround(py);
    return true;
}

int acedGetWinNum(int x, int y) {
    ArxView v = currentView();
    // Pixels run from 0 to width - 1 and height - 1. A result of 0 means outside the window, or
    // that CVPORT could not be read.
    if (x < 0 || y < 0 || x >= v.widthPx() || y >= v.heightPx()) return 0;
    resbuf cv{};
    return acedGetVar("CVPORT", &cv) == RTNORM ? cv.resval.rint : 0;
}

// ---- temporary vectors ----

int acedGrDraw(const ads_point from, const ads_point to, int color, int highlight) {
    if (!from || !to) return RTERROR;
    // Each vector is tagged with the database current at the time, which arxGrVectors uses to show
    // it with that drawing alone. It stays in the list until it is cleared.
    grVectors().push_back({{from[0], from[1], from[2]}, {to[0], to[1], to[2]}, color, highlight != 0, ed().database()});
    redraw();
    return RTNORM;
}

std::vector<ArxGrVector> arxGrVectors() {
    std::vector<ArxGrVector> shown;
    for (const ArxGrVector& v : grVectors())
        if (v.drawing == ed().database()) shown.push_back(v);
    return shown;
}

void arxClearGrVectors() { grVectors().clear(); }

void arxClearGrVectors(const AcDbDatabase* drawing) {
    // The pointer is compared but not followed.
    std::erase_if(grVectors(), [drawing](const ArxGrVector& v) { return v.drawing == drawing; });
}

int acedGetStringB(int cronly, const ACHAR* prompt, ACHAR* result, size_t bufLen) {
    return acedGetString(cronly, prompt, result, bufLen);
}

// ---- the view ----

Acad::ErrorStatus acedSetCurrentView(const AcDbViewTableRecord* view, AcDbViewport*) {
    if (!view) return Acad::eNullObjectPointer;
    double h = view->height(), w = view->width();
    // One positive size is enough, since the other then counts as 0 below. NaN fails both
    // comparisons, and the finite test after this catches a NaN or infinite size paired with a
    // good one.
    if (!(h > 0) && !(w > 0)) return Acad::eInvalidInput;
    if (!std::isfinite(h) || !std::isfinite(w)) return Acad::eInvalidInput;
    ArxView v = currentView();
    // In an 800 by 400 window the aspect is 2, so a view 10 high and 40 wide needs max(10, 40 / 2)
    // = 20 units of height to fit. A window without height counts as square, which avoids a
    // division by zero.
    double aspect = v.heightPx() > 0 ? (double)v.widthPx() / v.heightPx() : 1;
    // The whole window shows: a wide window makes the view higher than asked.
    double size = std::max(h > 0 ? h : 0, w > 0 ? w / aspect : 0);
    AcGePoint2d c = view->centerPoint();
    setVar("VIEWCTR", AcGePoint3d(c.x, c.y, 0));
    setVar("VIEWSIZE", size);
    // This empties the list for all drawings, not just the current one.
    grVectors().clear();
    AcGeVector3d d = view->viewDirection();
    setVar("VIEWDIR", AcGePoint3d(d.x, d.y, d.z));
    setVar("TARGET", view->target());
    setVar("VIEWTWIST", view->viewTwist());
    setVar("LENSLENGTH", view->lensLength());
    // The bits add up: 1 perspective, 2 front clip, 4 back clip, and 16 when the front clip is not
    // at the eye. Perspective with back clip gives 5 if the front clip is at the eye, else 21.
    int mode = (view->perspectiveEnabled() ? 1 : 0) | (view->frontClipEnabled() ? 2 : 0) |
               (view->backClipEnabled() ? 4 : 0) | (view->frontClipAtEye() ? 0 : 16);
    setVar("VIEWMODE", mode);
    setVar("FRONTZ", view->frontClipDistance());
    setVar("BACKZ", view->backClipDistance());
    // Redrawing comes last, so that the window does not paint from a mix of old and new variables.
    redraw();
    return Acad::eOk;
}

Acad::ErrorStatus arxZoomWindow(const AcGePoint3d& p1, const AcGePoint3d& p2) {
    ads_point a{p1.x, p1.y, p1.z}, b{p2.x, p2.y, p2.z}, wa, wb;
    // The corners arrive in user coordinates, while the view is set from world ones. Their order
    // does not matter, as the centre is a mean and the sizes are absolute: (0, 0) and (10, 5) give
    // centre (5, 2.5), height 5, width 10. Two equal corners end in eInvalidInput.
    acdbUcs2Wcs(a, wa, false);
    acdbUcs2Wcs(b, wb, false);
    AcDbViewTableRecord view;
    view.setCenterPoint({(wa[0] + wb[0]) / 2, (wa[1] + wb[1]) / 2});
    view.setHeight(std::fabs(wb[1] - wa[1]));
    view.setWidth(std::fabs(wb[0] - wa[0]));
    return acedSetCurrentView(&view, nullptr);
}
