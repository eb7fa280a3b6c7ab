/*
 * Turns entities into result-buffer lists of DXF groups, tests those lists against selection
 * filters, and keeps the numbered selection sets. A request for a set is either answered at once
 * by its mode or asks the user in a loop; unless cancelled, the gathered ids go to storeSet, which
 * files them under a new number. Picks and windows draw on the selectable entities of the current
 * space and measure them by segments and extents. The editor singleton holds the shared state: the
 * sets, the previous and pick-first sets, the last point and the prompt flags.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcPlot.h"
#include "toolbase/Trim.h"

bool arxParsePoint(const std::string& text, const AcGePoint3d& last, AcGePoint3d& out);

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }

std::string upper(const std::string& s) { return arxUpper(s); }

// The tail refers to the slot where the next buffer goes, so it starts at the address of the head
// pointer and moves on with each call. Nothing here writes the final rbnext, so the end of a list
// depends on acutNewRb handing out a buffer whose rbnext is null.
resbuf* add(resbuf**& tail, int code) {
    resbuf* rb = acutNewRb(code);
    *tail = rb;
    tail = &rb->rbnext;
    return rb;
}

// The list owns a malloc copy, terminator included, so it stays valid after the source string is
// gone. The allocator has to match the one acutRelRb releases strings with.
void addStr(resbuf**& tail, int code, const std::string& s) {
    resbuf* rb = add(tail, code);
    rb->resval.rstring = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(rb->resval.rstring, s.c_str(), s.size() + 1);
}

void addPt(resbuf**& tail, int code, const AcGePoint3d& p) {
    resbuf* rb = add(tail, code);
    rb->resval.rpoint[0] = p.x;
    rb->resval.rpoint[1] = p.y;
    rb->resval.rpoint[2] = p.z;
}

void addReal(resbuf**& tail, int code, double v) { add(tail, code)->resval.rreal = v; }
// The value is cut to 16 bits, which suits flags, modes and colors; counts that can grow past
// 32767, such as vertices and loops, go through addLong.
void addShort(resbuf**& tail, int code, int v) { add(tail, code)->resval.rint = (short)v; }
void addLong(resbuf**& tail, int code, int v) { add(tail, code)->resval.rlong = v; }

void addName(resbuf**& tail, int code, const AcDbObjectId& id) {
    resbuf* rb = add(tail, code);
    acdbGetAdsName(rb->resval.rlname, id);
}

// Gives an empty string for a null id or an object that is not a symbol table record; the text
// branches of arxEntityList turn that into "Standard".
std::string recordName(const AcDbObjectId& id) {
    auto* r = id.isNull() ? nullptr : AcDbSymbolTableRecord::cast(id.database()->peek(id.handle()));
    return r ? r->name() : "";
}

// The editor's own database comes first and the current drawing is the fallback. The result can
// still be null, so callers test it.
AcDbDatabase* db() { return ed().database() ? ed().database() : acdbCurDwg(); }

// The object is looked at without being opened, and erased ones are not sorted out here;
// acdbEntGet tests for them itself.
AcDbEntity* entityOf(const ads_name n) {
    AcDbObjectId id;
    if (acdbGetObjectId(id, n) != Acad::eOk) return nullptr;
    return AcDbEntity::cast(id.database()->peek(id.handle()));
}

}  // namespace

// The common groups come first, then those of the entity's class; a class with no branch below
// gets the common groups alone. The caller owns the list and releases it with acutRelRb. A group
// left out here cannot be matched by a filter unless groupTest supplies a default for it.
resbuf* arxEntityList(const AcDbEntity* e) {
    resbuf* head = nullptr;
    resbuf** t = &head;
    addName(t, -1, e->objectId());
    addStr(t, 0, e->dxfTypeName());
    addName(t, 330, e->ownerId());
    addStr(t, 5, e->getDbHandle().text());
    // The groups holding the entity, as the persistent reactors a group leaves on its members
    // show in an entity's list (filters test group 102 for them).
    AcDbObjectIdArray groups;
    if (arxEntityGroups(e->objectId(), groups) == Acad::eOk && !groups.empty()) {
        addStr(t, 102, "{ACAD_REACTORS");
        for (const auto& g : groups) addName(t, 330, g);
        addStr(t, 102, "}");
    }
    addStr(t, 100, "AcDbEntity");
    addStr(t, 8, e->layer());
    // Linetype and color are listed only when they differ from by-layer. groupTest puts the
    // by-layer values back when a filter asks for them, so the two places must change together.
    if (std::strcmp(e->linetype(), "ByLayer") != 0) addStr(t, 6, e->linetype());
    if (e->colorIndex() != 256) addShort(t, 62, e->colorIndex());
    addStr(t, 100, e->isA()->name());
    if (auto* l = AcDbLine::cast(e)) {
        addPt(t, 10, l->startPoint());
        addPt(t, 11, l->endPoint());
    } else if (auto* c = AcDbCircle::cast(e)) {
        addPt(t, 10, c->center());
        addReal(t, 40, c->radius());
    } else if (auto* a = AcDbArc::cast(e)) {
        addPt(t, 10, a->center());
        addReal(t, 40, a->radius());
        addReal(t, 50, a->startAngle());
        addReal(t, 51, a->endAngle());
    } else if (auto* pl = AcDbPolyline::cast(e)) {
        // Groups 10, 40, 41 and 42 repeat for each vertex, so three vertices give twelve buffers
        // after the header. A filter on one of these codes matches when any vertex does. The
        // vertex points carry z 0 because the height is given once, in group 38.
        addLong(t, 90, (int)pl->numVerts());
        addShort(t, 70, pl->isClosed() ? 1 : 0);
        addReal(t, 38, pl->elevation());
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            AcGePoint2d p;
            double b, w0, w1;
            pl->getPointAt(i, p);
            pl->getBulgeAt(i, b);
            pl->getWidthsAt(i, w0, w1);
            addPt(t, 10, AcGePoint3d(p.x, p.y, 0));
            addReal(t, 40, w0);
            addReal(t, 41, w1);
            addReal(t, 42, b);
        }
    } else if (auto* tx = AcDbText::cast(e)) {
        addPt(t, 10, tx->position());
        addReal(t, 40, tx->height());
        addStr(t, 1, tx->textString());
        addReal(t, 50, tx->rotation());
        addReal(t, 41, tx->widthFactor());
        addReal(t, 51, tx->oblique());
        addStr(t, 7, recordName(tx->textStyle()).empty() ? "Standard" : recordName(tx->textStyle()));
        addShort(t, 72, tx->horizontalMode());
        addPt(t, 11, tx->alignmentPoint());
        addShort(t, 73, tx->verticalMode());
        // Attributes and attribute definitions arrive in this branch because they are kinds of
        // text; the second cast adds the groups that plain text lacks.
        if (auto* at = AcDbAttribute::cast(e)) {
            addStr(t, 2, at->tag());
            addShort(t, 70, at->isInvisible() ? 1 : 0);
        } else if (auto* ad = AcDbAttributeDefinition::cast(e)) {
            addStr(t, 2, ad->tag());
            addStr(t, 3, ad->prompt());
            // Bit 1 is invisible and bit 2 is constant, so a definition that is both gives 3.
            addShort(t, 70, (ad->isInvisible() ? 1 : 0) | (ad->isConstant() ? 2 : 0));
        }
    } else if (auto* mt = AcDbMText::cast(e)) {
        addPt(t, 10, mt->location());
        addReal(t, 40, mt->textHeight());
        addReal(t, 41, mt->width());
        addShort(t, 71, mt->attachment());
        addStr(t, 1, mt->contents());
        addStr(t, 7, recordName(mt->textStyle()).empty() ? "Standard" : recordName(mt->textStyle()));
        addReal(t, 50, mt->rotation());
    } else if (auto* br = AcDbBlockReference::cast(e)) {
        // Group 66 is written only when there are attributes, so a filter for 66 equal to 1 passes
        // over references without them.
        if (!br->attributeIds().empty()) addShort(t, 66, 1);
        addStr(t, 2, recordName(br->blockTableRecord()));
        addPt(t, 10, br->position());
        addReal(t, 41, br->scaleFactors().sx);
        addReal(t, 42, br->scaleFactors().sy);
        addReal(t, 43, br->scaleFactors().sz);
        addReal(t, 50, br->rotation());
    } else if (auto* pt = AcDbPoint::cast(e)) {
        addPt(t, 10, pt->position());
    } else if (auto* h = AcDbHatch::cast(e)) {
        addStr(t, 2, h->patternName());
        addShort(t, 70, h->isSolidFill() ? 1 : 0);
        addShort(t, 71, h->associative() ? 1 : 0);
        addLong(t, 91, h->numLoops());
    } else if (auto* r = AcDbRay::cast(e)) {
        addPt(t, 10, r->basePoint());
        // Group 11 of a ray is its unit direction written as a point from the origin, not a place
        // on the ray: a ray from (5,5,0) along x gives (1,0,0).
        addPt(t, 11, AcGePoint3d::kOrigin + r->unitDir());
    }
    return head;
}

// Returns null both for a name that resolves to no entity and for an erased entity. Otherwise the
// caller has to release the list.
resbuf* acdbEntGet(const ads_name n) {
    AcDbEntity* e = entityOf(n);
    return e && !e->isErased() ? arxEntityList(e) : nullptr;
}

// The newest entity of the current space that is not erased.
int acdbEntLast(ads_name n) {
    AcDbDatabase* d = db();
    auto* ms = d ? AcDbBlockTableRecord::cast(d->peek(d->currentSpaceId().handle())) : nullptr;
    if (!ms) return RTERROR;
    // The ids are walked from the end, so "newest" rests on new entities being appended to the
    // space. Visibility and layer state play no part here, unlike in spaceEntities.
    for (auto it = ms->entityIds().rbegin(); it != ms->entityIds().rend(); ++it)
        if (!it->isErased()) {
            acdbGetAdsName(n, *it);
            return RTNORM;
        }
    return RTERROR;
}

// Erases the entity, or brings it back when it is erased.
int acdbEntDel(const ads_name n) {
    AcDbObjectId id;
    if (acdbGetObjectId(id, n) != Acad::eOk) return RTERROR;
    AcDbEntity* e = nullptr;
    // The last argument lets an erased entity be opened; without it the call that should bring one
    // back would fail here.
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite, true) != Acad::eOk) return RTERROR;
    Acad::ErrorStatus es = e->erase(!e->isErased());
    e->close();
    return es == Acad::eOk ? RTNORM : RTERROR;
}

// ---- filters ----

namespace {

// The read position, passed by reference through the nested evaluations, so that when an inner
// group returns the outer one goes on behind its closing operator.
struct FilterCursor {
    const resbuf* rb;
};

// Here a is the entity's value and b the filter's. Equality allows a difference relative to b but
// never below 1e-10: for b = 1000 it is 1e-7. "&" asks for any shared bit and "&=" for all bits of
// b: with a = 5 and b = 6, 5 & 6 is 4, so "&" passes and "&=" fails. An unknown operator fails.
bool numberTest(const std::string& op, double a, double b) {
    if (op == "*") return true;
    if (op == "=" || op.empty()) return std::fabs(a - b) <= 1e-10 * std::max(1.0, std::fabs(b));
    if (op == "!=" || op == "/=" || op == "<>") return std::fabs(a - b) > 1e-10 * std::max(1.0, std::fabs(b));
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    if (op == "&") return ((long)a & (long)b) != 0;
    if (op == "&=") return ((long)a & (long)b) == (long)b;
    return false;
}

// Reads the union member that goes with the group's value kind; flags share rint with shorts. It
// has to agree with the member the add functions wrote for that code.
double numberOf(const resbuf* rb) {
    switch (dxfValueKind(rb->restype)) {
    case DxfValueKind::kReal: return rb->resval.rreal;
    case DxfValueKind::kShort:
    case DxfValueKind::kBool: return rb->resval.rint;
    case DxfValueKind::kLong: return rb->resval.rlong;
    default: return 0;
    }
}

// A filter may give the entity type as RTDXF0 where the entity's list has 0; folding both to 0
// lets them meet.
int codeOf(const resbuf* rb) { return rb->restype == RTDXF0 ? 0 : rb->restype; }

// One group test against the entity's list; groups missing from the list take their defaults.
bool groupTest(const resbuf* want, const std::string& op, const resbuf* list) {
    int code = codeOf(want);
    std::vector<const resbuf*> have;
    for (const resbuf* rb = list; rb; rb = rb->rbnext)
        if (codeOf(rb) == code) have.push_back(rb);
    // Declared outside the block that fills it because have keeps its address until the loop below
    // is done.
    resbuf dflt{};
    // arxEntityList leaves these two codes out when they are by layer, so a filter for color 256
    // would otherwise miss just the entities it wants. For other absent codes have stays empty and
    // the test fails.
    if (have.empty() && (code == 62 || code == 6)) {
        dflt.restype = (short)code;
        if (code == 62) dflt.resval.rint = 256;
        else dflt.resval.rstring = const_cast<char*>("BYLAYER");
        have.push_back(&dflt);
    }
    for (const resbuf* h : have) {
        switch (dxfValueKind(code)) {
        case DxfValueKind::kString:
            if (acutWcMatch(upper(h->resval.rstring ? h->resval.rstring : "").c_str(),
                            upper(want->resval.rstring ? want->resval.rstring : "").c_str()) == RTNORM)
                return true;
            break;
        case DxfValueKind::kPoint: {
            bool all = true;
            // The three coordinates have to pass together; one that fails rules out this point,
            // and the next occurrence of the group is tried.
            for (int i = 0; i < 3; ++i) all &= numberTest(op, h->resval.rpoint[i], want->resval.rpoint[i]);
            if (all) return true;
            break;
        }
        default:
            if (numberTest(op, numberOf(h), numberOf(want))) return true;
        }
    }
    return false;
}

bool isOp(const resbuf* rb, const char* name) {
    return rb && rb->restype == -4 && rb->resval.rstring && upper(rb->resval.rstring) == name;
}

// Declared ahead because the two functions call each other: a group holds items, and an item may
// be a group.
bool evalItem(FilterCursor& c, const resbuf* list, bool& ok);

// Items up to the closing operator; returns their results.
bool evalGroup(FilterCursor& c, const resbuf* list, const char* close, std::vector<bool>& results) {
    while (c.rb && !isOp(c.rb, close)) {
        bool ok;
        if (!evalItem(c, list, ok)) return false;
        results.push_back(ok);
    }
    // Running out of buffers before the closing operator makes the filter malformed. Otherwise the
    // closer is stepped over, so the cursor stands on the item after the group.
    if (!c.rb) return false;
    c.rb = c.rb->rbnext;
    return true;
}

// The return value says whether the item was well formed, and ok, set only in that case, whether
// the entity passed. For "<OR", 0 "LINE", 0 "CIRCLE", "OR>" and a circle, evalGroup collects false
// and true, ok becomes true, and the cursor ends behind "OR>".
bool evalItem(FilterCursor& c, const resbuf* list, bool& ok) {
    const resbuf* rb = c.rb;
    if (!rb) return false;
    if (rb->restype == -4) {
        std::string op = upper(rb->resval.rstring ? rb->resval.rstring : "");
        c.rb = rb->rbnext;
        std::vector<bool> r;
        if (op == "<AND") {
            if (!evalGroup(c, list, "AND>", r)) return false;
            // An empty "<AND" group passes, since all_of is true for no elements; an empty "<OR"
            // group fails for the opposite reason.
            ok = std::all_of(r.begin(), r.end(), [](bool b) { return b; });
        } else if (op == "<OR") {
            if (!evalGroup(c, list, "OR>", r)) return false;
            ok = std::any_of(r.begin(), r.end(), [](bool b) { return b; });
        } else if (op == "<NOT") {
            // A negation takes exactly one item and an exclusive or exactly two; any other number
            // makes the filter malformed rather than merely false.
            if (!evalGroup(c, list, "NOT>", r) || r.size() != 1) return false;
            ok = !r[0];
        } else if (op == "<XOR") {
            if (!evalGroup(c, list, "XOR>", r) || r.size() != 2) return false;
            ok = r[0] != r[1];
        } else {
            // A relational test on the group that follows.
            if (!c.rb || c.rb->restype == -4) return false;
            std::string first = op.substr(0, op.find(','));
            ok = groupTest(c.rb, first, list);
            c.rb = c.rb->rbnext;
        }
        return true;
    }
    ok = groupTest(rb, "=", list);
    c.rb = rb->rbnext;
    return true;
}

}  // namespace

// Items at the top level are joined as by AND, and the first that fails ends the test. A null
// filter has no items and so matches everything.
bool arxFilterMatches(const resbuf* filter, const resbuf* list) {
    FilterCursor c{filter};
    while (c.rb) {
        bool ok;
        if (!evalItem(c, list, ok)) return false;  // a malformed filter selects nothing
        if (!ok) return false;
    }
    return true;
}

// ---- picking ----

namespace {

// Turns the pick box from pixels into drawing units: view height over screen height is the size of
// one pixel. With the fallback values this is 3 * 100 / 600 = 0.5. A box of 0 counts as one pixel
// so that picking still works, and a screen height of 0 is ignored to keep the division defined.
double pickAperture() {
    resbuf rb;
    double box = 3, size = 100, height = 600;
    if (acedGetVar("PICKBOX", &rb) == RTNORM) box = rb.resval.rint;
    if (acedGetVar("VIEWSIZE", &rb) == RTNORM) size = rb.resval.rreal;
    if (acedGetVar("SCREENSIZE", &rb) == RTNORM && rb.resval.rpoint[1] > 0) height = rb.resval.rpoint[1];
    return std::max(box, 1.0) * size / height;
}

// Accepts null, so the result of a cast can be passed straight in. An entity whose layer cannot be
// found counts as being on a visible layer.
bool selectable(const AcDbEntity* e) {
    if (!e || e->isErased() || e->visibility() == AcDb::kInvisible) return false;
    AcDbObjectId lid = e->layerId();
    auto* l = lid.isNull() ? nullptr : AcDbLayerTableRecord::cast(lid.database()->peek(lid.handle()));
    return !l || (!l->isOff() && !l->isFrozen());
}

// What a selection takes from: the entities of the space the user works in (model space, or
// the current layout's sheet), never those of another space. A sheet's own viewport is its view,
// not an object on it.
std::vector<AcDbEntity*> spaceEntities() {
    std::vector<AcDbEntity*> out;
    AcDbDatabase* d = db();
    auto* space = d ? AcDbBlockTableRecord::cast(d->peek(d->currentSpaceId().handle())) : nullptr;
    if (!space) return out;
    // In model space there is no such viewport, and own stays null, which excludes nothing.
    const AcDbViewport* own = space->objectId() == d->modelSpaceId() ? nullptr : arxOverallViewport(space);
    // In the order they are drawn, so that a pick takes what shows on top.
    const auto sorted = arxDrawOrder(*space);
    // Without a draw order the ids are taken as the space stores them. pickAt depends on this
    // order to settle ties.
    for (const auto& id : sorted ? *sorted : space->entityIds()) {
        auto* e = AcDbEntity::cast(d->peek(id.handle()));
        if (selectable(e) && e != own) out.push_back(e);
    }
    return out;
}

double distanceTo(const AcDbEntity* e, const AcGePoint2d& p) {
    std::vector<acge::Seg> segs;
    e->segments(segs);
    // The start value means nothing to hit: an entity without segments or a text box keeps it, and
    // pickAt rejects it as beyond the aperture.
    double best = 1e300;
    for (const auto& s : segs) best = std::min(best, acge::closestPoint(s, p, false).distanceTo(p));
    // A text is picked anywhere in its box; a multileader and a dimension by their text as by
    // their lines.
    auto inBox = [&](const AcDbEntity& t) {
        AcDbExtents x;
        return t.getGeomExtents(x) == Acad::eOk && p.x >= x.minPoint().x && p.x <= x.maxPoint().x &&
               p.y >= x.minPoint().y && p.y <= x.maxPoint().y;
    };
    if (AcDbText::cast(e) || AcDbMText::cast(e)) {
        if (inBox(*e)) best = 0;
    } else if (const AcDbKeptEntity* leader = arxMultileader(e)) {
        // The text is taken into ownership here and freed on leaving the branch; it may be null
        // when the leader has no text.
        const std::unique_ptr<AcDbMText> text(leader->mtext());
        if (text && inBox(*text)) best = 0;
    } else if (AcDbDimension::cast(e)) {
        AcDbVoidPtrArray parts;
        // The dimension's text is reached by exploding it into temporary parts. Each part is
        // wrapped in turn, so those that are not text are freed as well.
        e->explode(parts);
        for (void* part : parts) {
            std::unique_ptr<AcDbEntity> t(static_cast<AcDbEntity*>(part));
            if ((AcDbText::cast(t.get()) || AcDbMText::cast(t.get())) && inBox(*t)) best = 0;
        }
    }
    return best;
}

// The entity nearest the pick within the aperture; of a tie the one drawn last, on top.
AcDbEntity* pickAt(const AcGePoint3d& p) {
    double ap = pickAperture(), best = 1e300;
    AcDbEntity* hit = nullptr;
    for (AcDbEntity* e : spaceEntities()) {
        double d = distanceTo(e, p.convert2d());
        // The test is <= rather than < because the entities come in drawing order: two texts under
        // the pick both give distance 0, and the later one has to replace the earlier.
        if (d <= ap && d <= best) {
            best = d;
            hit = e;
        }
    }
    return hit;
}

// An entity whose extents lie wholly inside is taken by either kind of window; a crossing window
// also takes what touches it. An entity without extents is never taken.
bool inWindow(const AcDbEntity* e, const AcGePoint2d& lo, const AcGePoint2d& hi, bool crossing) {
    AcDbExtents x;
    if (e->getGeomExtents(x) != Acad::eOk) return false;
    if (x.minPoint().x >= lo.x && x.maxPoint().x <= hi.x && x.minPoint().y >= lo.y && x.maxPoint().y <= hi.y) return true;
    if (!crossing) return false;
    std::vector<acge::Seg> segs;
    e->segments(segs);
    // The corners run round the box, so each one and the next form an edge, and the % 4 below
    // joins the last to the first.
    AcGePoint2d c[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    for (const auto& s : segs) {
        // Testing the start point is enough for segments inside the window: one that starts
        // outside and reaches in has to cut an edge, which the loop below finds.
        AcGePoint2d a = s.p0;
        if (a.x >= lo.x && a.x <= hi.x && a.y >= lo.y && a.y <= hi.y) return true;
        for (int i = 0; i < 4; ++i) {
            std::vector<AcGePoint2d> pts;
            acge::intersect(s, acge::Seg::line(c[i], c[(i + 1) % 4]), false, false, pts, 1e-9);
            if (!pts.empty()) return true;
        }
    }
    return false;
}

void window(const AcGePoint3d& a, const AcGePoint3d& b, bool crossing, AcDbObjectIdArray& out) {
    // The corners may come in any order: (5,1) and (2,4) give lo (2,1) and hi (5,4). Heights are
    // dropped, as the test is made in plan.
    AcGePoint2d lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    // Recorded before the search, so the last window is known even when it catches nothing.
    ed().lastSelectionWindow = {true, crossing, AcGePoint3d(lo.x, lo.y, 0), AcGePoint3d(hi.x, hi.y, 0)};
    for (AcDbEntity* e : spaceEntities())
        if (inWindow(e, lo, hi, crossing)) out.push_back(e->objectId());
}

// The entity's list is built for this one test and released before returning. Without a filter the
// id passes without being resolved.
bool passes(const AcDbObjectId& id, const resbuf* filter) {
    if (!filter) return true;
    auto* e = AcDbEntity::cast(id.database()->peek(id.handle()));
    if (!e) return false;
    resbuf* l = arxEntityList(e);
    bool ok = arxFilterMatches(filter, l);
    acutRelRb(l);
    return ok;
}

// Keeps the order in which objects were selected, which acedSSName exposes through its index;
// sorting the set for a faster search would change what callers get.
void addUnique(AcDbObjectIdArray& set, const AcDbObjectId& id) {
    if (std::find(set.begin(), set.end(), id) == set.end()) set.push_back(id);
}

// An empty selection makes no set: the name is zeroed and the previous set stays as it was. Set
// numbers must not be 0, because acedSSAdd reads the name 0:0 as no set given.
int storeSet(const AcDbObjectIdArray& ids, ads_name ss) {
    if (ids.empty()) {
        ss[0] = ss[1] = 0;
        return RTERROR;
    }
    long n = ed().nextSetId++;
    ed().selectionSets[n] = ids;
    ed().previousSet = ids;
    ss[0] = n;
    ss[1] = 0;
    return RTNORM;
}

// Entities handed over by name (what acedCmd makes of entity names and sets): "#a:b", "#SET:n".
bool namedEntities(const std::string& token, AcDbObjectIdArray& out) {
    // True means the token has the form of a name, even if it leads to no object, so the caller
    // does not go on to read it as a point. "#SET:3" looks up set 3, and "#12:0" gives the name
    // pair 12 and 0. The set form has to be tested first, since the number pattern would reject
    // it.
    if (token.size() < 2 || token[0] != '#') return false;
    if (token.compare(0, 5, "#SET:") == 0) {
        auto it = ed().selectionSets.find(std::atol(token.c_str() + 5));
        if (it != ed().selectionSets.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        return true;
    }
    ads_name n{};
    if (std::sscanf(token.c_str(), "#%ld:%ld", &n[0], &n[1]) != 2) return false;
    AcDbObjectId id;
    if (acdbGetObjectId(id, n) == Acad::eOk) out.push_back(id);
    return true;
}

AcGePoint3d asPoint(const void* p) {
    const double* d = static_cast<const double*>(p);
    return {d[0], d[1], d[2]};
}

// The opposite corner of a selection window, asked with the box of its kind showing.
int oppositeCorner(const AcGePoint3d& from, ArxEditor::Box kind, AcGePoint3d& to) {
    // The destructor takes the box away on every way out, so no later prompt shows it by mistake.
    struct Showing {
        explicit Showing(ArxEditor::Box k) { ed().cornerBox = k; }
        ~Showing() { ed().cornerBox = ArxEditor::Box::kNone; }
    } showing(kind);
    ads_point base{from.x, from.y, from.z}, q;
    int rc = acedGetCorner(base, "\n指定对角点: ", q);
    // The corner has a meaning only when the return code is RTNORM; callers check that before
    // using it.
    to = asPoint(q);
    return rc;
}

}  // namespace

AcDbObjectId arxPickEntity(const AcGePoint3d& p) {
    AcDbEntity* e = db() ? pickAt(p) : nullptr;
    return e ? e->objectId() : AcDbObjectId();
}

// An answer is tried as cancel, then as empty, then as a point, and last as a keyword, so text
// that reads as a point is not taken for a keyword. ERRNO tells the failures apart: 52 for an
// empty answer, 7 for a point that hit nothing. The entity name is zeroed at the start and filled
// only on a hit.
int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point point) {
    // Read before the reset, because the settings of an initget call hold for one request only.
    int flags = ed().initFlags();
    std::string keywords = ed().keywords();
    ed().resetInitGet();
    entity[0] = entity[1] = 0;
    std::string a;
    if (!ed().nextAnswer(prompt ? prompt : "\n选择对象: ", a)) return RTCAN;
    // A script's answers reach the modules' message filters as the window's input would; the
    // window posts its own.
    bool script = !adsw_acadMainWnd();
    if (upper(std::string(toolbase::Trim(a))) == "*CANCEL*") {
        if (script) arxPostKey(kVkEscape);
        ed().print("*取消*\n");
        return RTCAN;
    }
    ed().sysvars["ERRNO"].value.rint = 0;
    if (toolbase::Trim(a).empty()) {
        if (script) arxPostKey(kVkReturn);
        ed().sysvars["ERRNO"].value.rint = 52;
        return RTERROR;
    }
    AcGePoint3d p;
    if (arxParsePoint(a, ed().lastPoint, p)) {
        int x = 0, y = 0;
        ads_point wp{p.x, p.y, p.z};
        // The pixel position is needed for the posted click, which goes out before the pick is
        // tried, so message filters see it even when nothing is hit.
        acedCoordFromWorldToPixel(0, wp, x, y);
        if (script) arxPostMouse(kWmLButtonDown, x, y);
        point[0] = p.x;
        point[1] = p.y;
        point[2] = p.z;
        AcDbEntity* e = pickAt(p);
        if (!e) {
            ed().sysvars["ERRNO"].value.rint = 7;
            ed().print("未选择对象。\n");
            return RTERROR;
        }
        acdbGetAdsName(entity, e->objectId());
        return RTNORM;
    }
    std::string kw = arxMatchKeyword(keywords, a);
    // With RSG_OTHER any text that is no point comes back as RTKWORD, and the caller reads it from
    // lastInput; a matching keyword is stored in its matched form instead.
    if (!kw.empty() || (flags & RSG_OTHER)) {
        ed().lastInput = kw.empty() ? toolbase::Trim(a) : kw;
        return RTKWORD;
    }
    ed().print("未选择对象。\n");
    return RTERROR;
}

int acedNEntSel(const ACHAR* prompt, ads_name entity, ads_point point, ads_point xformres[4], resbuf** refstkres) {
    // The outputs are set before the prompt, so they hold even when the pick fails. The matrix has
    // four rows of three: the first three form the identity, and the fourth, the shift, stays 0.
    if (refstkres) *refstkres = nullptr;
    if (xformres)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) xformres[i][j] = i == j ? 1 : 0;
    return acedEntSel(prompt, entity, point);
}

namespace {

// The objects one answer at the selection prompt names (|a| as typed, |u| trimmed and in capitals):
// all, the last, the previous set, a window typed or pointed, named entities, or what a point
// picks (empty space opens a window to the next point).
enum class Answered { kObjects, kAgain, kCancel, kDone };
// kObjects means the answer was understood, even if found stays empty; kAgain asks once more,
// kCancel gives up the whole selection, and kDone ends it with what was gathered so far.
Answered answerObjects(const std::string& a, const std::string& u, AcDbObjectIdArray& found) {
    AcGePoint3d p, q;
    if (u == "ALL") {
        for (AcDbEntity* e : spaceEntities()) found.push_back(e->objectId());
    } else if (u == "L") {
        ads_name last;
        AcDbObjectId id;
        if (acdbEntLast(last) == RTNORM && acdbGetObjectId(id, last) == Acad::eOk) found.push_back(id);
    } else if (u == "P") {
        found = ed().previousSet;
    } else if ((u[0] == 'W' || u[0] == 'C') && u.size() > 2 && u[1] == ' ') {
        // For "W 0,0 5,5" the rest splits at its first space into "0,0" and "5,5". The second
        // corner is parsed with the first as its last point, so a relative one counts from there.
        std::string rest = toolbase::Trim(a.substr(2));
        size_t sp = rest.find(' ');
        if (sp == std::string::npos || !arxParsePoint(rest.substr(0, sp), ed().lastPoint, p) ||
            !arxParsePoint(rest.substr(sp + 1), p, q)) {
            ed().print("需要点或窗口(W)/上一个(L)/窗交(C)/全部(ALL)/删除(R)/添加(A)/上一个(P)\n");
            return Answered::kAgain;
        }
        window(p, q, u[0] == 'C', found);
    } else if (u == "W" || u == "C") {
        ads_point first;
        int rc = acedGetPoint(nullptr, "\n指定第一个角点: ", first);
        if (rc == RTNORM)
            rc = oppositeCorner(asPoint(first), u == "W" ? ArxEditor::Box::kWindow : ArxEditor::Box::kCrossing, q);
        if (rc == RTCAN) return Answered::kCancel;
        if (rc != RTNORM) return Answered::kAgain;
        window(asPoint(first), q, u == "C", found);
    } else if (namedEntities(std::string(toolbase::Trim(a)), found)) {
    } else if (arxParsePoint(a, ed().lastPoint, p)) {
        if (AcDbEntity* e = pickAt(p)) {
            found.push_back(e->objectId());
        } else {
            // Empty space opens a window to the next point; Enter there ends the selection
            // as it would have at the selection prompt.
            ed().lastPoint = p;
            int rc = oppositeCorner(p, ArxEditor::Box::kByDirection, q);
            if (rc == RTCAN) return Answered::kCancel;
            if (rc == RTNONE) return Answered::kDone;
            if (rc != RTNORM) return Answered::kAgain;
            // The direction decides the kind: from x 10 to x 4 is a crossing window, from x 10 to
            // x 12 a plain one. Equal x values count as plain.
            window(p, q, q.x < p.x, found);
        }
    } else {
        ed().print("需要点或窗口(W)/上一个(L)/窗交(C)/全部(ALL)/删除(R)/添加(A)/上一个(P)\n");
        return Answered::kAgain;
    }
    return Answered::kObjects;
}

// The found objects that pass the filter added to the set, or taken from it.
void addOrRemove(const AcDbObjectIdArray& found, const resbuf* filter, bool removing, AcDbObjectIdArray& ids) {
    int n = 0;
    for (const auto& id : found) {
        if (!passes(id, filter)) continue;
        auto it = std::find(ids.begin(), ids.end(), id);
        // Objects already in the set are skipped when adding, and absent ones when removing, so
        // ids stays free of duplicates.
        if (removing && it != ids.end()) {
            ids.erase(it);
            ++n;
        } else if (!removing && it == ids.end()) {
            ids.push_back(id);
            ++n;
        }
    }
}

// A set given without asking by the mode (all, a window, the last, the previous or the picked
// first set); false where the mode asks.
bool setOfMode(const std::string& m, const void* pt1, const void* pt2, const resbuf* filter, AcDbObjectIdArray& ids,
               int& rc, ads_name ss) {
    auto keep = [&](const AcDbObjectIdArray& from) {
        for (const auto& id : from)
            if (passes(id, filter)) addUnique(ids, id);
    };
    if (m == "X") {
        AcDbObjectIdArray all;
        for (AcDbEntity* e : spaceEntities()) all.push_back(e->objectId());
        keep(all);
        // The comma stores the code in rc and returns true, meaning the mode was dealt with, even
        // when nothing was found and rc is RTERROR.
        return rc = storeSet(ids, ss), true;
    }
    // Without both points these modes fall through to false, and the user is asked instead.
    if ((m == "W" || m == "C") && pt1 && pt2) {
        AcDbObjectIdArray w;
        window(asPoint(pt1), asPoint(pt2), m == "C", w);
        keep(w);
        return rc = storeSet(ids, ss), true;
    }
    if (m == "L") {
        ads_name last;
        if (acdbEntLast(last) != RTNORM) return rc = RTERROR, true;
        AcDbObjectId id;
        acdbGetObjectId(id, last);
        keep({id});
        return rc = storeSet(ids, ss), true;
    }
    if (m == "P") {
        keep(AcDbObjectIdArray(ed().previousSet));
        return rc = storeSet(ids, ss), true;
    }
    if (m == "I") {
        keep(ed().pickFirst);
        return rc = storeSet(ids, ss), true;
    }
    // With no mode and no point, objects picked beforehand answer the request. If the filter lets
    // none of them through, the user is asked after all.
    if (!pt1 && m.empty() && !ed().pickFirst.empty()) {
        keep(ed().pickFirst);
        if (!ids.empty()) return rc = storeSet(ids, ss), true;
    }
    return false;
}

// Asking: picks, windows and words up to an empty answer; RTCAN where the user cancels.
int askSelection(const std::string& m, const void* pt1, const resbuf* filter, AcDbObjectIdArray& ids) {
    std::string selectPrompt = "\n选择对象: ", removePrompt = "\n删除对象: ";
    // In this mode pt1 is not a point but an array of two strings, the prompts for adding and for
    // removing. A null entry keeps the default text.
    if (m.find(":$") != std::string::npos && pt1) {
        const ACHAR* const* prompts = static_cast<const ACHAR* const*>(pt1);
        if (prompts[0]) selectPrompt = prompts[0];
        if (prompts[1]) removePrompt = prompts[1];
    }
    bool single = m.find(":S") != std::string::npos;
    bool removing = false;
    // Cleans up on every exit, cancel included, so the editor does not go on showing a selection
    // in progress.
    struct Showing {
        Showing() { ed().selectionPrompt = true; }
        ~Showing() {
            ed().selecting.clear();
            ed().selectionPrompt = false;
        }
    } showing;
    while (true) {
        std::string a;
        // Refreshed in each round so the editor knows what has been gathered up to this prompt.
        ed().selecting = ids;
        if (!ed().nextAnswer(removing ? removePrompt : selectPrompt, a)) return RTCAN;
        std::string u = upper(std::string(toolbase::Trim(a)));
        if (u == "*CANCEL*") {
            ed().print("*取消*\n");
            return RTCAN;
        }
        if (u.empty()) break;
        AcDbObjectIdArray found;
        if (u == "R") {
            removing = true;
            continue;
        }
        if (u == "A") {
            removing = false;
            continue;
        }
        const Answered answered = answerObjects(a, u, found);
        if (answered == Answered::kCancel) return RTCAN;
        if (answered == Answered::kDone) break;
        if (answered == Answered::kAgain) continue;
        addOrRemove(found, filter, removing, ids);
        ed().print("找到 " + std::to_string(found.size()) + " 个\n");
        // A single selection ends with the first answer that leaves something in the set; a miss,
        // or an object the filter turns away, leads to another prompt.
        if (single && !ids.empty()) break;
    }
    return RTNORM;
}

}  // namespace

// A cancelled request returns before storeSet, leaving ss and the previous set untouched; an empty
// one zeroes ss and returns RTERROR. The reset keeps settings meant for another prompt from
// reaching this one.
int acedSSGet(const ACHAR* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss) {
    std::string m = upper(mode ? mode : "");
    ed().resetInitGet();
    AcDbObjectIdArray ids;
    int rc = RTNORM;
    if (setOfMode(m, pt1, pt2, filter, ids, rc, ss)) return rc;
    if (askSelection(m, pt1, filter, ids) == RTCAN) return RTCAN;
    return storeSet(ids, ss);
}

// The first half of the name is the key. The pointer leads into the stored set itself, so changes
// made through it last, and it must not be used once the set is freed.
static AcDbObjectIdArray* setOf(const ads_name ss) {
    if (!ss) return nullptr;
    auto it = ed().selectionSets.find(ss[0]);
    return it == ed().selectionSets.end() ? nullptr : &it->second;
}

int acedSSLength(const ads_name ss, Adesk::Int32* len) {
    auto* s = setOf(ss);
    if (!s || !len) return RTERROR;
    *len = (Adesk::Int32)s->size();
    return RTNORM;
}

// Indexes start at 0, so a set of three answers to 0, 1 and 2, and 3 is an error.
int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entity) {
    auto* s = setOf(ss);
    if (!s || i < 0 || i >= (Adesk::Int32)s->size()) return RTERROR;
    acdbGetAdsName(entity, (*s)[i]);
    return RTNORM;
}

// Without a set a new one is made, empty or holding the entity; with a set the entity joins it,
// and the same name is returned. The entity is resolved first so that a bad name fails before a
// set number is used up.
int acedSSAdd(const ads_name entity, const ads_name ss, ads_name result) {
    AcDbObjectId id;
    bool hasEntity = entity && (entity[0] || entity[1]);
    if (hasEntity && acdbGetObjectId(id, entity) != Acad::eOk) return RTERROR;
    if (!ss || (!ss[0] && !ss[1])) {
        long n = ed().nextSetId++;
        ed().selectionSets[n] = hasEntity ? AcDbObjectIdArray{id} : AcDbObjectIdArray{};
        result[0] = n;
        result[1] = 0;
        return RTNORM;
    }
    auto* s = setOf(ss);
    if (!s) return RTERROR;
    if (hasEntity) addUnique(*s, id);
    result[0] = ss[0];
    result[1] = ss[1];
    return RTNORM;
}

int acedSSDel(const ads_name entity, const ads_name ss) {
    auto* s = setOf(ss);
    AcDbObjectId id;
    if (!s || acdbGetObjectId(id, entity) != Acad::eOk) return RTERROR;
    auto it = std::find(s->begin(), s->end(), id);
    if (it == s->end()) return RTERROR;
    // The ids behind the removed one move down by one, so a loop that deletes while counting
    // upwards would skip entries.
    s->erase(it);
    return RTNORM;
}

int acedSSMemb(const ads_name entity, const ads_name ss) {
    auto* s = setOf(ss);
    AcDbObjectId id;
    if (!s || acdbGetObjectId(id, entity) != Acad::eOk) return RTERROR;
    return std::find(s->begin(), s->end(), id) != s->end() ? RTNORM : RTERROR;
}

int acedSSFree(const ads_name ss) {
    if (!ss) return RTERROR;
    // erase returns how many sets it removed, so freeing an unknown or already freed name gives
    // RTERROR.
    return ed().selectionSets.erase(ss[0]) ? RTNORM : RTERROR;
}

int acedSSSetFirst(const ads_name pset, const ads_name) {
    auto* s = pset ? setOf(pset) : nullptr;
    // The ids are copied, so freeing or changing the set later leaves the pick-first objects
    // alone. A null or unknown set clears them.
    ed().pickFirst = s ? *s : AcDbObjectIdArray{};
    return RTNORM;
}

int acedSSGetFirst(resbuf** gset, resbuf** pset) {
    if (gset) *gset = nullptr;
    if (!pset) return RTNORM;
    *pset = acutNewRb(RTPICKS);
    // Each call files a new copy under its own number, even when no objects are picked. It stays
    // in the table until it is released with acedSSFree.
    long n = ed().nextSetId++;
    ed().selectionSets[n] = ed().pickFirst;
    (*pset)->resval.rlname[0] = n;
    (*pset)->resval.rlname[1] = 0;
    return RTNORM;
}
