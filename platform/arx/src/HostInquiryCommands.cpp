// The host's commands that measure and tell without changing the drawing: LIST, DIST, AREA
// and ID. What they find goes to the command line, in the units the drawing shows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "HostCommon.h"
#include "arx/AcDbPlot.h"

using namespace arxhost;

namespace {

// Gives the name of the symbol table record behind an id. A null id, an id without a database and
// an object that is not a symbol table record all give an empty string, so a caller can test for
// that and put a default in its place.
std::string recordName(const AcDbObjectId& id) {
    auto* r = id.isNull() || !id.database() ? nullptr : AcDbSymbolTableRecord::cast(id.database()->peek(id.handle()));
    return r ? r->name() : "";
}

// An angle in degrees to the places AUPREC asks.
std::string angleText(double radians) {
    resbuf v{};
    // When AUPREC cannot be read the angle gets no decimals. The clamp to 0..8 also keeps the
    // printed number well inside the 40 bytes of b.
    const int places = acedGetVar("AUPREC", &v) == RTNORM ? std::clamp<int>(v.resval.rint, 0, 8) : 0;
    char b[40];
    double d = acge::normalizeAngle(radians) * 180 / acge::kPi;
    // An angle just short of a full turn would otherwise round up and print as 360. With 0 places
    // the limit is 0.5, so 359.7 prints as 0; with 2 places it is 0.005, so 359.7 stays 359.70.
    if (std::fabs(d - 360) < 0.5 * std::pow(10.0, -places)) d = 0;
    std::snprintf(b, sizeof b, "%.*f", places, d);
    return b;
}

// ---- LIST ----

// What LIST says of one entity: its kind, layer and handle, then its geometry.
// Which space an entity stands in, as CAD's LIST says it: model space, or a layout's sheet.
std::string spaceOf(const AcDbEntity* e) {
    AcDbDatabase* d = e->database();
    if (!d || e->ownerId() == d->modelSpaceId()) return "模型空间";
    // The layout is found by its block: the one whose block table record owns the entity gives the
    // name. If none does, the text goes out without a layout name.
    for (const auto& id : acdbHostApplicationServices()->layoutManager()->layoutIds(d))
        if (auto* l = AcDbLayout::cast(d->peek(id.handle())); l && l->getBlockTableRecordId() == e->ownerId())
            return std::string("图纸空间 (布局 ") + l->layoutName() + ")";
    return "图纸空间";
}

// The whole description is gathered in s and printed once at the end. The first cast that succeeds
// picks the branch, and a kind without its own branch falls to the last one, which tells its
// extents and its own list text.
void describe(const AcDbEntity* e) {
    std::string s = std::string(e->dxfTypeName()) + "  图层: " + e->layer() + "\n  空间: " + spaceOf(e) +
                    "\n  句柄 = " + AcDbHandle(e->objectId().handle()).text() + "\n";
    auto line = [&](const std::string& name, const std::string& value) { s += "  " + name + " " + value + "\n"; };
    if (auto* l = AcDbLine::cast(e)) {
        line("起点", pointText(l->startPoint()));
        line("端点", pointText(l->endPoint()));
        line("长度 =", num(l->length()) + "  角度 = " + degrees(l->angle()));
    } else if (auto* c = AcDbCircle::cast(e)) {
        double area = 0;
        c->getArea(area);
        line("圆心", pointText(c->center()));
        line("半径", num(c->radius()));
        line("周长", num(c->circumference()));
        line("面积", num(area));
    } else if (auto* a = AcDbArc::cast(e)) {
        AcGePoint3d p0, p1;
        a->getStartPoint(p0);
        a->getEndPoint(p1);
        line("圆心", pointText(a->center()));
        line("半径", num(a->radius()));
        line("起点角度", degrees(a->startAngle()));
        line("端点角度", degrees(a->endAngle()));
        line("起点", pointText(p0));
        line("端点", pointText(p1));
        line("长度", num(a->length()));
    } else if (auto* pl = AcDbPolyline::cast(e)) {
        double area = 0;
        pl->getArea(area);
        s += std::string("  ") + (pl->isClosed() ? "闭合" : "打开") + "\n";
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            AcGePoint3d v;
            pl->getPointAt(i, v);
            line("于端点", pointText(v));
        }
        line("长度", num(pl->length()));
        // An open polyline gets its vertices and length but no area line, although the area was
        // asked for above.
        if (pl->isClosed()) line("面积", num(area));
    } else if (auto* t = AcDbText::cast(e)) {
        // Attributes and attribute definitions arrive in this branch because they are kinds of
        // text; their tag, and a definition's prompt, go before the common text lines.
        if (auto* at = AcDbAttribute::cast(e)) line("标记", at->tag());
        if (auto* def = AcDbAttributeDefinition::cast(e)) line("标记", def->tag()), line("提示", def->prompt());
        line("文字", t->textString());
        // recordName is empty when the style id leads nowhere, and the text is then listed under
        // "Standard".
        line("样式", recordName(t->textStyle()).empty() ? "Standard" : recordName(t->textStyle()));
        line("起点", pointText(t->position()));
        if (!t->isDefaultAlignment()) line("对齐点", pointText(t->alignmentPoint()));
        line("高度", num(t->height()));
        line("旋转角度", degrees(t->rotation()));
    } else if (auto* ref = AcDbBlockReference::cast(e)) {
        // A block's name, where it stands, its scales and its turn, then its attributes.
        line("块名:", "\"" + recordName(ref->blockTableRecord()) + "\"");
        line("于点", pointText(ref->position()));
        line("X 比例因子:", num(ref->scaleFactors().sx));
        line("Y 比例因子:", num(ref->scaleFactors().sy));
        line("Z 比例因子:", num(ref->scaleFactors().sz));
        line("旋转角度:", degrees(ref->rotation()));
        for (const auto& id : ref->attributeIds())
            if (auto* at = AcDbAttribute::cast(peekEntity(id)); at && !at->isErased())
                line("属性", std::string("标记: ") + at->tag() + "  值: " + at->textString());
    } else if (auto* m = AcDbMText::cast(e)) {
        line("位置", pointText(m->location()));
        line("宽度", num(m->width()));
        line("文字高度", num(m->textHeight()));
        line("内容", m->contents());
    } else if (auto* d = AcDbDimension::cast(e)) {
        double v = 0;
        d->measurement(v);
        line("标注样式:", "\"" + recordName(d->dimensionStyle()) + "\"");
        line("测量值", num(v));
        line("标注文字", d->formattedMeasurement());
        s += e->listText();
    } else if (auto* h = AcDbHatch::cast(e)) {
        line("图案:", h->patternName());
        // Scale and angle belong to a pattern of lines, so a solid fill leaves them out.
        if (!h->isSolidFill()) line("比例", num(h->patternScale())), line("角度", degrees(h->patternAngle()));
        line("边界数", std::to_string(h->numLoops()));
        line("面积", num(h->area()));
    } else {
        AcDbExtents ext;
        // An entity that has no usable extents skips both corner lines and still gets its list
        // text.
        if (e->getGeomExtents(ext) == Acad::eOk && ext.isValid()) {
            line("范围最小点", pointText(ext.minPoint()));
            line("范围最大点", pointText(ext.maxPoint()));
        }
        s += e->listText();
    }
    ed().print(s);
}

void listCommand() {
    for (const auto& id : arxSelectObjects()) {
        AcDbEntity* e = nullptr;
        // An object that cannot be opened for reading is passed over and the listing goes on with
        // the next. Each one opened is closed again before the next is taken.
        if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
        describe(e);
        e->close();
    }
}

// ---- DIST and ID ----

void distCommand() {
    ads_point a, b;
    if (acedGetPoint(nullptr, "\n指定第一点: ", a) != RTNORM) return;
    // The first point is handed in as the base, so the prompt draws its line from there. Escape at
    // either prompt ends the command with nothing printed.
    if (acedGetPoint(a, "\n指定第二个点: ", b) != RTNORM) return;
    const AcGeVector3d d = P(b) - P(a);
    // The length of the step as seen in the XY plane, needed for the angle out of that plane. A
    // step of (3, 4, 5) has flat = 5, so that angle is atan2(5, 5) = 45 degrees, while the angle
    // in the plane is about 53.13. A vertical step has flat = 0, which atan2 takes without a
    // division by zero.
    const double flat = std::hypot(d.x, d.y);
    ed().print("距离 = " + num(d.length()) + "，XY 平面中的倾角 = " + angleText(std::atan2(d.y, d.x)) +
               "，与 XY 平面的夹角 = " + angleText(std::atan2(d.z, flat)) + "\nX 增量 = " + num(d.x) + "，Y 增量 = " + num(d.y) +
               "，Z 增量 = " + num(d.z) + "\n");
}

void idCommand() {
    ads_point p;
    if (acedGetPoint(nullptr, "\n指定点: ", p) != RTNORM) return;
    resbuf v{};
    // The type must say RT3DPOINT, as it tells acedSetVar which member of the union to read.
    // Storing the point in LASTPOINT lets the next command measure relative input from it.
    v.restype = RT3DPOINT;
    for (int i = 0; i < 3; ++i) v.resval.rpoint[i] = p[i];
    acedSetVar("LASTPOINT", &v);
    ed().print("X = " + num(p[0]) + "     Y = " + num(p[1]) + "     Z = " + num(p[2]) + "\n");
}

// ---- AREA ----

struct Measured {
    // Filled by polygonArea or objectArea and printed by said. Both sums start at zero and some
    // paths add to the perimeter, so each measurement needs a fresh Measured. closed stays true
    // unless an open curve was picked, and then the perimeter is labelled as a length.
    double area = 0, perimeter = 0;
    bool closed = true;
};

// The polygon through points typed one after another, closed back to the first.
int polygonArea(const ads_point first, Measured& m) {
    std::vector<AcGePoint3d> pts{P(first)};
    while (true) {
        // The keyword list holds for one input call only, so it is set again on every pass.
        acedInitGet(0, "Undo");
        ads_point base, q;
        put(base, pts.back());
        int rc = acedGetPoint(base, pts.size() < 3 ? "\n指定下一个点或 [放弃(U)]: " : "\n指定下一个点或 [放弃(U)] <总计>: ", q);
        if (rc == RTKWORD) {
            // Undo never removes the first point, so pts.back() always has something to give.
            // lastPoint is moved back too, to agree with the base of the next prompt.
            if (pts.size() > 1) pts.pop_back();
            ed().lastPoint = pts.back();
            continue;
        }
        // Enter ends the outline. Any other code goes back to areaCommand, which tells Escape from
        // a failed measurement.
        if (rc == RTNONE) break;
        if (rc != RTNORM) return rc;
        pts.push_back(P(q));
    }
    if (pts.size() < 3) {
        ed().print("至少需要三个点才能围成面积。\n");
        return RTERROR;
    }
    // Twice the signed area, summed edge by edge; the modulo joins the last point to the first.
    // For (0,0), (4,0), (4,3) the terms are 0, 12 and 0, so the area is 6 and the perimeter 4 + 3
    // + 5 = 12. Points given clockwise make the sum negative, hence the fabs. Z plays no part in
    // the area but does count in the distances.
    double twice = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const AcGePoint3d &p = pts[i], &q = pts[(i + 1) % pts.size()];
        twice += p.x * q.y - q.x * p.y;
        m.perimeter += p.distanceTo(q);
    }
    m.area = std::fabs(twice) / 2;
    return RTNORM;
}

// The area a picked object encloses: a closed curve's, an open one's with its ends joined
// (then its length stands for the perimeter), a hatch's or a region's.
int objectArea(Measured& m) {
    AcDbObjectId id;
    AcGePoint3d at;
    int rc;
    // A pick that hits nothing asks again. Only Escape, returned as RTCAN, or Enter, returned as
    // RTNONE, leaves the loop without an object.
    while ((rc = pickEntity("\n选择对象: ", id, at)) != RTNORM)
        if (rc == RTCAN || enterAnswered()) return rc == RTCAN ? RTCAN : RTNONE;
    AcDbEntity* e = peekEntity(id);
    if (auto* c = AcDbCurve::cast(e)) {
        if (c->getArea(m.area) != Acad::eOk) return ed().print("无法计算该对象的面积。\n"), RTERROR;
        m.area = std::fabs(m.area);
        m.perimeter = c->length();
        m.closed = c->isClosed();
        return RTNORM;
    }
    if (auto* h = AcDbHatch::cast(e)) {
        m.area = h->area();
        std::vector<acge::Seg> segs;
        h->segments(segs);
        for (const auto& s : segs) m.perimeter += s.length();
        return RTNORM;
    }
    if (auto* r = AcDbRegion::cast(e)) {
        r->getArea(m.area);
        r->getPerimeter(m.perimeter);
        return RTNORM;
    }
    ed().print("所选对象没有面积。\n");
    return RTERROR;
}

std::string said(const Measured& m) {
    return "面积 = " + num(m.area) + "，" + (m.closed ? "周长 = " : "长度 = ") + num(m.perimeter) + "\n";
}

// With mode 0 one measurement is printed and the command ends. Add or Subtract turns it into a
// loop that keeps a running total until Enter at the main prompt or Escape.
void areaCommand() {
    // 0 one measurement; +1 adding to the total, -1 taking from it.
    int mode = 0;
    double total = 0;
    while (true) {
        const char* prompt = mode == 0 ? "\n指定第一个角点或 [对象(O)/增加面积(A)/减少面积(S)] <对象(O)>: "
                             : mode > 0 ? "\n(“加”模式) 指定第一个角点或 [对象(O)/减少面积(S)]: "
                                        : "\n(“减”模式) 指定第一个角点或 [对象(O)/增加面积(A)]: ";
        acedInitGet(0, mode == 0 ? "Object Add Subtract" : mode > 0 ? "Object Subtract" : "Object Add");
        ads_point first;
        int rc = acedGetPoint(nullptr, prompt, first);
        Measured m;
        // This test must come before Enter is taken as "Object" below: Enter closes a running
        // total, but in mode 0 it chooses the default, picking an object.
        if (rc == RTNONE && mode != 0) break;
        if (rc == RTKWORD && keyword() != "Object") {
            // Changing mode keeps the total, so areas can be added and taken away in one run.
            mode = keyword() == "Add" ? 1 : -1;
            continue;
        }
        // A code that is neither a keyword, Enter nor a point passes through both branches
        // unchanged and is dealt with by the tests that follow.
        if (rc == RTKWORD || rc == RTNONE) rc = objectArea(m);
        else if (rc == RTNORM) rc = polygonArea(first, m);
        if (rc == RTCAN) return;
        if (rc != RTNORM) {
            // A failed measurement ends a single AREA, while in a running total only that
            // measurement is dropped and the prompt returns.
            if (mode == 0) return;
            continue;
        }
        ed().print(said(m));
        if (mode == 0) return;
        // mode serves as the sign: adding 12 and then subtracting 5 leaves 7.
        total += mode * m.area;
        ed().print("总面积 = " + num(total) + "\n");
    }
}

}  // namespace

// The commands above are local to their namespace, so the host reaches them only through the names
// registered here.
void arxRegisterInquiryCommands(AcEdCommandStack* s) {
    s->addBuiltin("LIST", onDrawing(listCommand));
    s->addBuiltin("DIST", onDrawing(distCommand));
    s->addBuiltin("ID", onDrawing(idCommand));
    s->addBuiltin("AREA", onDrawing(areaCommand));
}
