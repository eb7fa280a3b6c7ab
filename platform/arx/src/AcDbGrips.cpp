// Grips of the host's entities, and their edits.
#include "arx/AcDbGrips.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Set = std::function<Acad::ErrorStatus(const AcGePoint3d&)>;

// A grip: where it is, and what dragging it to a point does (none: the entity moves with it).
struct Grip {
    // The position is read when the list is built, and arxMoveGripPoint adds the drag offset to
    // it, so a list built before an earlier edit would give wrong targets.
    AcGePoint3d at;
    // The function holds a raw pointer to the entity, so a grip must not outlive the time the
    // entity is open.
    Set moveTo;
};

Acad::ErrorStatus moveWhole(AcDbEntity* e, const AcGeVector3d& offset) {
    return e->transformBy(AcGeMatrix3d::translation(offset));
}

// The arc through three points, from the first counter-clockwise to the last when the middle
// one lies between them that way, else from the last to the first.
Acad::ErrorStatus arcThrough(AcDbArc* a, const AcGePoint3d& p, const AcGePoint3d& m, const AcGePoint3d& q) {
    // Offsets from p make p the origin of the circumcentre formula, and p is added back at the
    // end. For p (1,0), m (0,1), q (-1,0): a is (-1,1), b is (-2,0), d is 4 and the centre comes
    // out at (0,0).
    const double ax = m.x - p.x, ay = m.y - p.y, bx = q.x - p.x, by = q.y - p.y;
    const double d = 2 * (ax * by - ay * bx);
    // d is zero when the points lie on one line or two of them coincide. No circle passes through
    // them then, and the arc is left as it was before the division by d.
    if (std::fabs(d) < 1e-12 * std::max(1.0, (ax * ax + ay * ay) * (bx * bx + by * by))) return Acad::eInvalidInput;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    const AcGePoint3d c(p.x + (by * a2 - ay * b2) / d, p.y + (ax * b2 - bx * a2) / d, a->center().z);
    const auto angle = [&](const AcGePoint3d& x) { return acge::normalizeAngle(std::atan2(x.y - c.y, x.x - c.x)); };
    double s = angle(p), e = angle(q);
    // Both sweeps are measured counter-clockwise from the first point. With p at 0°, m at 270° and
    // q at 180°, m lies beyond q, so the ends are swapped and the arc runs from 180° through 270°
    // to 0°.
    if (acge::normalizeAngle(angle(m) - s) > acge::normalizeAngle(e - s)) std::swap(s, e);
    // Each setter runs only if the one before it succeeded. A failure midway leaves the earlier
    // values set, and arxEditGrip then aborts its undo group.
    Acad::ErrorStatus es = a->setCenter(c);
    if (es == Acad::eOk) es = a->setRadius(c.distanceTo(p));
    if (es == Acad::eOk) es = a->setStartAngle(s);
    if (es == Acad::eOk) es = a->setEndAngle(e);
    return es;
}

// The order of the add calls is the grip index that callers use, so the points shown and the
// points edited must both come from this list.
std::vector<Grip> dimensionGrips(AcDbDimension* d) {
    std::vector<Grip> g;
    auto add = [&](const AcGePoint3d& at, Set set) { g.push_back({at, std::move(set)}); };
    if (auto* r = AcDbRotatedDimension::cast(d)) {
        add(r->xLine1Point(), [r](const AcGePoint3d& p) { return r->setXLine1Point(p); });
        add(r->xLine2Point(), [r](const AcGePoint3d& p) { return r->setXLine2Point(p); });
        add(r->dimLinePoint(), [r](const AcGePoint3d& p) { return r->setDimLinePoint(p); });
    } else if (auto* a = AcDbAlignedDimension::cast(d)) {
        add(a->xLine1Point(), [a](const AcGePoint3d& p) { return a->setXLine1Point(p); });
        add(a->xLine2Point(), [a](const AcGePoint3d& p) { return a->setXLine2Point(p); });
        add(a->dimLinePoint(), [a](const AcGePoint3d& p) { return a->setDimLinePoint(p); });
    } else if (auto* rad = AcDbRadialDimension::cast(d)) {
        add(rad->center(), [rad](const AcGePoint3d& p) { return rad->setCenter(p); });
        add(rad->chordPoint(), [rad](const AcGePoint3d& p) { return rad->setChordPoint(p); });
    } else if (auto* dia = AcDbDiametricDimension::cast(d)) {
        add(dia->chordPoint(), [dia](const AcGePoint3d& p) { return dia->setChordPoint(p); });
        add(dia->farChordPoint(), [dia](const AcGePoint3d& p) { return dia->setFarChordPoint(p); });
    } else if (auto* l2 = AcDb2LineAngularDimension::cast(d)) {
        add(l2->xLine1Start(), [l2](const AcGePoint3d& p) { return l2->setXLine1Start(p); });
        add(l2->xLine1End(), [l2](const AcGePoint3d& p) { return l2->setXLine1End(p); });
        add(l2->xLine2Start(), [l2](const AcGePoint3d& p) { return l2->setXLine2Start(p); });
        add(l2->xLine2End(), [l2](const AcGePoint3d& p) { return l2->setXLine2End(p); });
        add(l2->arcPoint(), [l2](const AcGePoint3d& p) { return l2->setArcPoint(p); });
    } else if (auto* p3 = AcDb3PointAngularDimension::cast(d)) {
        add(p3->centerPoint(), [p3](const AcGePoint3d& p) { return p3->setCenterPoint(p); });
        add(p3->xLine1Point(), [p3](const AcGePoint3d& p) { return p3->setXLine1Point(p); });
        add(p3->xLine2Point(), [p3](const AcGePoint3d& p) { return p3->setXLine2Point(p); });
        add(p3->arcPoint(), [p3](const AcGePoint3d& p) { return p3->setArcPoint(p); });
    } else if (auto* o = AcDbOrdinateDimension::cast(d)) {
        add(o->definingPoint(), [o](const AcGePoint3d& p) { return o->setDefiningPoint(p); });
        add(o->leaderEndPoint(), [o](const AcGePoint3d& p) { return o->setLeaderEndPoint(p); });
    } else if (auto* arc = AcDbArcDimension::cast(d)) {
        add(arc->centerPoint(), [arc](const AcGePoint3d& p) { return arc->setCenterPoint(p); });
        add(arc->xLine1Point(), [arc](const AcGePoint3d& p) { return arc->setXLine1Point(p); });
        add(arc->xLine2Point(), [arc](const AcGePoint3d& p) { return arc->setXLine2Point(p); });
        add(arc->arcPoint(), [arc](const AcGePoint3d& p) { return arc->setArcPoint(p); });
    } else {
        // A dimension of another class gets no grips, not even the one for its text. hostGrips
        // still reports it as handled, so each index is then refused as invalid.
        return g;
    }
    // Its text, placed where it is let go.
    add(d->textPosition(), [d](const AcGePoint3d& p) { return d->setTextPosition(p); });
    return g;
}

// The grips of the host's own kinds; false for an entity of another class. The setters are
// only called on an entity open for write.
bool hostGrips(AcDbEntity* e, std::vector<Grip>& g) {
    // Left without a setter, a grip keeps an empty function, which arxMoveGripPoint takes as a
    // move of the whole entity.
    auto add = [&](const AcGePoint3d& at, Set set = {}) { g.push_back({at, std::move(set)}); };
    if (auto* l = AcDbLine::cast(e)) {
        add(l->startPoint(), [l](const AcGePoint3d& p) { return l->setStartPoint(p); });
        add(l->startPoint() + (l->endPoint() - l->startPoint()) / 2);
        add(l->endPoint(), [l](const AcGePoint3d& p) { return l->setEndPoint(p); });
    } else if (auto* a = AcDbArc::cast(e)) {
        AcGePoint3d s, m, t;
        a->getStartPoint(s);
        a->getEndPoint(t);
        // Half the sweep is added to the start angle so that the point stays on the arc when it
        // passes zero: from 350° to 10° the sweep is 20° and the middle 0°, where the mean of the
        // two angles would give 180°.
        a->getPointAtParam(a->startAngle() + a->totalAngle() / 2, m);
        // The two points that stay are captured by value, because arcThrough rewrites the centre,
        // radius and angles from which they were read.
        add(s, [a, m, t](const AcGePoint3d& p) { return arcThrough(a, p, m, t); });
        add(m, [a, s, t](const AcGePoint3d& p) { return arcThrough(a, s, p, t); });
        add(t, [a, s, m](const AcGePoint3d& p) { return arcThrough(a, s, m, p); });
        add(a->center());
    } else if (auto* c = AcDbCircle::cast(e)) {
        const AcGePoint3d o = c->center();
        const double r = c->radius();
        add(o);
        // Grip 0 is the centre, and grips 1 to 4 are the quadrant points at 0°, 90°, 180° and
        // 270°.
        for (const AcGeVector3d& v : {AcGeVector3d(r, 0, 0), AcGeVector3d(0, r, 0), AcGeVector3d(-r, 0, 0), AcGeVector3d(0, -r, 0)})
            add(o + v, [c, o](const AcGePoint3d& p) {
                // Height is dropped, so the radius is the distance in plan from the unmoved
                // centre: a drag to 3 across and 4 up from it gives 5.
                const AcGeVector3d d(p.x - o.x, p.y - o.y, 0);
                return c->setRadius(d.length());
            });
    } else if (auto* pl = AcDbPolyline::cast(e)) {
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            AcGePoint3d v;
            pl->getPointAt(i, v);
            // Grip i is vertex i. The index is captured by value since the loop variable goes on
            // changing.
            add(v, [pl, i](const AcGePoint3d& p) { return pl->setPointAt(i, p.convert2d()); });
        }
    } else if (auto* t = AcDbText::cast(e)) {
        // A text stands by its start point, or by its alignment point; one aligned or fitted
        // between two points has both, each moved alone.
        const bool twoPoints = t->horizontalMode() == AcDb::kTextAlign || t->horizontalMode() == AcDb::kTextFit;
        if (twoPoints) {
            add(t->position(), [t](const AcGePoint3d& p) {
                Acad::ErrorStatus es = t->setPosition(p);
                return es == Acad::eOk ? t->adjustAlignment(t->database()) : es;
            });
            add(t->alignmentPoint(), [t](const AcGePoint3d& p) {
                Acad::ErrorStatus es = t->setAlignmentPoint(p);
                return es == Acad::eOk ? t->adjustAlignment(t->database()) : es;
            });
        } else {
            add(t->isDefaultAlignment() ? t->position() : t->alignmentPoint());
        }
    } else if (auto* m = AcDbMText::cast(e)) {
        add(m->location());
    } else if (auto* r = AcDbBlockReference::cast(e)) {
        add(r->position());
    } else if (auto* d = AcDbDimension::cast(e)) {
        g = dimensionGrips(d);
    } else {
        // The list is still empty here, and both callers fall back on the entity's own grip
        // methods.
        return false;
    }
    return true;
}

}  // namespace

AcGePoint3dArray arxGripPoints(const AcDbEntity* e) {
    AcGePoint3dArray out;
    if (!e) return out;
    std::vector<Grip> g;
    // Constness is cast away only to build the shared list; the setters in it are dropped
    // uncalled, so nothing is changed here.
    if (hostGrips(const_cast<AcDbEntity*>(e), g)) {
        for (const Grip& x : g) out.push_back(x.at);
        return out;
    }
    AcDbIntArray modes, ids;
    // Points gathered before a failure are discarded, so the caller sees either a full list or an
    // empty one.
    if (e->getGripPoints(out, modes, ids) != Acad::eOk) out.clear();
    return out;
}

Acad::ErrorStatus arxMoveGripPoint(AcDbEntity* e, int index, const AcGeVector3d& offset) {
    if (!e) return Acad::eNullObjectPointer;
    std::vector<Grip> g;
    // For other classes the index goes to the entity unchecked; the range check below covers the
    // host's own list.
    if (!hostGrips(e, g)) return e->moveGripPointsAt(AcDbIntArray{index}, offset);
    if (index < 0 || index >= int(g.size())) return Acad::eInvalidIndex;
    // Setters take a point, not an offset: a line starting at (1,2) and dragged by (3,0) has its
    // start set to (4,2).
    return g[index].moveTo ? g[index].moveTo(g[index].at + offset) : moveWhole(e, offset);
}

Acad::ErrorStatus arxEditGrip(const AcDbObjectId& id, int index, const AcGeVector3d& offset) {
    AcDbDatabase* db = id.database();
    if (!db) return Acad::eNotInDatabase;
    // The group is opened before the entity, so a failed open must also pass through the end or
    // abort below. A return added in between would leave the group open.
    db->beginUndoGroup();
    AcDbEntity* e = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(e, id, AcDb::kForWrite);
    if (es == Acad::eOk) {
        es = arxMoveGripPoint(e, index, offset);
        // The entity is closed whether or not the edit succeeded, and before the undo group is
        // ended or aborted.
        e->close();
    }
    if (es == Acad::eOk) db->endUndoGroup();
    else db->abortUndoGroup();
    return es;
}
