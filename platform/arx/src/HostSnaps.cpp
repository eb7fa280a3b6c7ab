// Object snaps: end points, mid-points and intersections of the curves of the current space.
#include <cctype>
#include <cmath>
#include <vector>

#include "arx/AcDbEntities.h"
#include "arx/AcHost.h"

namespace {

// Snaps belong to curves; a text's box or a block's outline would offer points nobody drew.
std::vector<AcDbCurve*> curvesOf(AcDbDatabase* db) {
    std::vector<AcDbCurve*> out;
    AcDbBlockTableRecord* ms = nullptr;
    if (!db || acdbOpenObject(ms, db->currentSpaceId(), AcDb::kForRead) != Acad::eOk) return out;
    // Erased entities and those that are not curves are passed over, so the list holds live curves
    // of the current space alone.
    for (const AcDbObjectId& id : ms->entityIds())
        if (auto* c = AcDbCurve::cast(db->peek(id.handle())); c && !c->isErased()) out.push_back(c);
    ms->close();
    return out;
}

// Cheap test before the exact distances: the point must lie in the entity's box widened by the
// aperture on each side, in x and y only. A negative aperture lets everything through; an entity
// without valid extents is dropped.
bool near(const AcDbEntity* e, const AcGePoint3d& p, double aperture) {
    if (aperture < 0) return true;
    AcDbExtents ext;
    if (e->getGeomExtents(ext) != Acad::eOk || !ext.isValid()) return false;
    AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
    return p.x >= lo.x - aperture && p.x <= hi.x + aperture && p.y >= lo.y - aperture && p.y <= hi.y + aperture;
}

}  // namespace

bool arxOsnap(AcDbDatabase* db, const AcGePoint3d& p, int modes, double aperture, AcGePoint3d& snapped, int* kind) {
    std::vector<AcDbCurve*> curves;
    for (AcDbCurve* c : curvesOf(db))
        if (near(c, p, aperture)) curves.push_back(c);
    // The best distance starts at the aperture, so the one comparison in offer both enforces the
    // reach and keeps the nearest point. A negative aperture means no limit.
    double best = aperture < 0 ? HUGE_VAL : aperture;
    bool found = false;
    int mode = 0;
    // Reads mode from outside, so mode has to be set before each offer.
    auto offer = [&](const AcGePoint2d& q) {
        double d = std::hypot(q.x - p.x, q.y - p.y);
        // A tie goes to the later offer. With an end point 3 away, a middle 4 away is refused, but
        // an intersection also 3 away replaces the end and sets the kind to kOsnapInt.
        if (d > best) return;
        best = d, snapped = AcGePoint3d(q.x, q.y, 0), found = true;
        if (kind) *kind = mode;
    };
    for (AcDbCurve* c : curves) {
        std::vector<acge::Seg> segs;
        c->segments(segs);
        for (const acge::Seg& s : segs) {
            // A whole circle has neither ends nor a middle.
            if (s.arc && std::fabs(s.sweep) >= acge::k2Pi - 1e-9) continue;
            if (modes & kOsnapEnd) mode = kOsnapEnd, offer(s.p0), offer(s.p1);
            if (modes & kOsnapMid) mode = kOsnapMid, offer(s.pointAt(0.5));
        }
    }
    // Works on whole curves, not segments, so the full circles skipped above still give
    // intersections.
    mode = kOsnapInt;
    if (modes & kOsnapInt)
        for (size_t i = 0; i < curves.size(); ++i)
            for (size_t j = i + 1; j < curves.size(); ++j) {
                AcGePoint3dArray pts;
                curves[i]->intersectWith(curves[j], AcDb::kOnBothOperands, pts);
                for (const auto& q : pts) offer({q.x, q.y});
            }
    return found;
}

bool arxParsePoint(const std::string& text, const AcGePoint3d& last, AcGePoint3d& out);

int arxSnapWord(const std::string& answer) {
    static const struct {
        const char* word;
        int mode;
    } kWords[] = {{"END", kOsnapEnd},      {"ENDP", kOsnapEnd}, {"ENDPOINT", kOsnapEnd},    {"MID", kOsnapMid},
                  {"MIDPOINT", kOsnapMid}, {"INT", kOsnapInt},  {"INTERSECTION", kOsnapInt}};
    std::string word;
    // Blanks are dropped wherever they stand and case is ignored, so " mid " matches MID; the
    // whole word must match, and 0 means none did.
    for (char ch : answer)
        if (ch != ' ' && ch != '\t') word += (char)std::toupper((unsigned char)ch);
    for (const auto& w : kWords)
        if (word == w.word) return w.mode;
    return 0;
}

// Returns 0 when the answer is no snap word with a point, 1 when out holds the snapped point, and
// -1 when the word fits but the point cannot be read or nothing is found.
int arxSnapTyped(AcDbDatabase* db, const std::string& answer, const AcGePoint3d& last, AcGePoint3d& out) {
    static const struct {
        const char* word;
        int mode;
    } kWords[] = {{"END", kOsnapEnd}, {"MID", kOsnapMid}, {"INT", kOsnapInt}};
    size_t start = answer.find_first_not_of(" \t");
    if (start == std::string::npos || answer.size() < start + 3) return 0;
    std::string word = answer.substr(start, 3);
    for (char& ch : word) ch = (char)std::toupper((unsigned char)ch);
    for (const auto& w : kWords) {
        if (word != w.word) continue;
        std::string rest = answer.substr(start + 3);
        // "ENDx" is no prefix: the word stands alone before the point.
        if (!rest.empty() && rest[0] != ' ' && rest[0] != '\t') return 0;
        AcGePoint3d typed;
        if (!arxParsePoint(rest, last, typed)) return -1;
        // The aperture of -1 takes the nearest snap at any distance from the typed point.
        return arxOsnap(db, typed, w.mode, -1, out) ? 1 : -1;
    }
    return 0;
}
