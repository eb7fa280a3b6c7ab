// The host's commands that move, copy, turn, scale, stretch, copy in arrays, break up and restyle
// what is drawn: MOVE, COPY, ROTATE, SCALE, STRETCH, ARRAY, EXPLODE and MATCHPROP. Each runs as
// one step U takes back, and a value asked again offers the last one given as its default.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostCommon.h"
#include "arx/AcDbInternal.h"

using namespace arxhost;

namespace {

// The entities given transformed, or copies of them transformed (the copies keep their own
// layer and colour); those that cannot be go to `left`.
void transform(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& m, bool copy, LeftBehind& left) {
    for (const auto& id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, copy ? AcDb::kForRead : AcDb::kForWrite) != Acad::eOk) continue;
        if (!copy) {
            if (e->transformBy(m) != Acad::eOk) left.add(id, e);
            e->close();
            continue;
        }
        AcDbEntity* made = nullptr;
        Acad::ErrorStatus es = e->getTransformedCopy(m, made);
        if (es != Acad::eOk || !made) left.add(id, e);
        e->close();
        if (es == Acad::eOk && made) arxAppendToCurrentSpace(made, false);
    }
}

// ---- MOVE and COPY ----

// How far the objects go: from a base point to a second point (Enter there takes the base
// point itself as the displacement), or a displacement typed after D or Enter at the base point.
// `again` asks for further second points (COPY's copies) until it returns false.
bool displacement(const std::function<bool(const AcGeVector3d&)>& again) {
    acedInitGet(0, "Displacement");
    ads_point base;
    int rc = acedGetPoint(nullptr, "\n指定基点或 [位移(D)] <位移>: ", base);
    if (rc == RTKWORD || rc == RTNONE) {
        ads_point d;
        if (acedGetPoint(nullptr, "\n指定位移 <0.0000, 0.0000, 0.0000>: ", d) != RTNORM) return false;
        again(P(d) - AcGePoint3d::kOrigin);
        return true;
    }
    if (rc != RTNORM) return false;
    for (bool first = true;; first = false) {
        ads_point q;
        acedInitGet(0, first ? nullptr : "Exit");
        rc = acedGetPoint(base, first ? "\n指定第二个点或 <使用第一个点作为位移>: " : "\n指定第二个点或 [退出(E)] <退出>: ", q);
        if (first && rc == RTNONE) {
            again(P(base) - AcGePoint3d::kOrigin);
            return true;
        }
        if (rc != RTNORM) return !first;
        if (!again(P(q) - P(base))) return true;
    }
}

void moveCommand() {
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    LeftBehind left("移动");
    displacement([&](const AcGeVector3d& d) {
        transform(ids, AcGeMatrix3d::translation(d), false, left);
        return false;
    });
}

void copyCommand() {
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    // Copies are made until Enter.
    LeftBehind left("复制");
    displacement([&](const AcGeVector3d& d) {
        transform(ids, AcGeMatrix3d::translation(d), true, left);
        return true;
    });
}

// P at a reference's "new" prompt: the new angle or length given by two points.
bool twoPoints(AcGeVector3d& between) {
    ads_point p1, p2;
    if (acedGetPoint(nullptr, "\n指定第一点: ", p1) != RTNORM) return false;
    if (acedGetPoint(p1, "\n指定第二点: ", p2) != RTNORM) return false;
    between = P(p2) - P(p1);
    return true;
}

std::string angleDefault(double radians) { return " <" + shortNum(radians * 180 / acge::kPi) + ">"; }

// ---- ROTATE ----

void rotateCommand() {
    static double last = 0;
    ed().print("UCS 当前的正角方向:  ANGDIR=逆时针  ANGBASE=0\n");
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    ads_point base;
    if (acedGetPoint(nullptr, "\n指定基点: ", base) != RTNORM) return;
    bool copy = false;
    double a = last;
    while (true) {
        acedInitGet(0, "Copy Reference");
        int rc = acedGetAngle(base, ("\n指定旋转角度，或 [复制(C)/参照(R)]" + angleDefault(last) + ": ").c_str(), &a);
        if (rc == RTNONE) a = last;
        else if (rc == RTKWORD && keyword() == "Copy") {
            copy = true;
            ed().print("旋转一组选定对象。\n");
            continue;
        } else if (rc == RTKWORD) {
            // By reference: the angle the objects have now, then the one they are to have.
            double from = 0, to = 0;
            rc = acedGetAngle(nullptr, "\n指定参照角 <0>: ", &from);
            if (rc != RTNORM && rc != RTNONE) return;
            acedInitGet(0, "Points");
            rc = acedGetAngle(base, "\n指定新角度或 [点(P)] <0>: ", &to);
            AcGeVector3d v;
            if (rc == RTKWORD) {
                if (!twoPoints(v)) return;
                to = std::atan2(v.y, v.x);
            } else if (rc != RTNORM && rc != RTNONE) {
                return;
            }
            a = acge::normalizeAngle(to - from);
        } else if (rc != RTNORM) {
            return;
        }
        break;
    }
    last = a;
    LeftBehind left(copy ? "复制" : "旋转");
    transform(ids, AcGeMatrix3d::rotation(a, AcGeVector3d::kZAxis, P(base)), copy, left);
}

// ---- SCALE ----

void scaleCommand() {
    static double last = 1;
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    ads_point base;
    if (acedGetPoint(nullptr, "\n指定基点: ", base) != RTNORM) return;
    bool copy = false;
    double f = last;
    while (true) {
        acedInitGet(RSG_NOZERO | RSG_NONEG, "Copy Reference");
        int rc = acedGetDist(base, ("\n指定比例因子或 [复制(C)/参照(R)] <" + num(last) + ">: ").c_str(), &f);
        if (rc == RTNONE) f = last;
        else if (rc == RTKWORD && keyword() == "Copy") {
            copy = true;
            ed().print("缩放一组选定对象。\n");
            continue;
        } else if (rc == RTKWORD) {
            // By reference: a length as it is, and the length it is to become.
            double from = 1, to = 1;
            acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
            rc = acedGetDist(nullptr, "\n指定参照长度 <1.0000>: ", &from);
            if (rc != RTNORM && rc != RTNONE) return;
            acedInitGet(RSG_NOZERO | RSG_NONEG | RSG_NONULL, "Points");
            rc = acedGetDist(base, "\n指定新的长度或 [点(P)]: ", &to);
            AcGeVector3d v;
            if (rc == RTKWORD) {
                if (!twoPoints(v)) return;
                to = v.length();
                if (to <= 0) return ed().print("两点重合, 不能缩放。\n");
            } else if (rc != RTNORM) {
                return;
            }
            f = to / from;
        } else if (rc != RTNORM) {
            return;
        }
        break;
    }
    last = f;
    LeftBehind left(copy ? "复制" : "缩放");
    transform(ids, AcGeMatrix3d::scaling(f, P(base)), copy, left);
}

// ---- STRETCH ----

bool inBox(const AcGePoint3d& p, const AcGePoint3d& lo, const AcGePoint3d& hi) {
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// The end of an arc moved, the arc keeping its bulge (the height of its middle over its chord):
// what a stretched arc keeps in CAD programs.
void stretchArcEnds(AcDbArc* a, bool moveStart, bool moveEnd, const AcGeVector3d& d) {
    AcGePoint3d s, e;
    a->getStartPoint(s);
    a->getEndPoint(e);
    const double bulge = std::tan(a->totalAngle() / 4);
    if (moveStart) s += d;
    if (moveEnd) e += d;
    if (s.isEqualTo(e)) return;
    acge::Seg g = acge::Seg::fromBulge(s.convert2d(), e.convert2d(), bulge);
    a->setCenter(AcGePoint3d(g.c.x, g.c.y, a->center().z));
    a->setRadius(g.r);
    a->setStartAngle(g.a0);
    a->setEndAngle(g.a0 + g.sweep);
}

// Moves the points of the entity that lie in the box; false when it has no points to stretch
// (it is moved whole when its base point lies in the box).
bool stretchPoints(AcDbEntity* e, const AcGePoint3d& lo, const AcGePoint3d& hi, const AcGeVector3d& d) {
    if (auto* l = AcDbLine::cast(e)) {
        if (inBox(l->startPoint(), lo, hi)) l->setStartPoint(l->startPoint() + d);
        if (inBox(l->endPoint(), lo, hi)) l->setEndPoint(l->endPoint() + d);
        return true;
    }
    if (auto* pl = AcDbPolyline::cast(e)) {
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            AcGePoint3d v;
            pl->getPointAt(i, v);
            if (inBox(v, lo, hi)) pl->setPointAt(i, AcGePoint2d(v.x + d.x, v.y + d.y));
        }
        return true;
    }
    if (auto* a = AcDbArc::cast(e)) {
        AcGePoint3d s, t;
        a->getStartPoint(s);
        a->getEndPoint(t);
        stretchArcEnds(a, inBox(s, lo, hi), inBox(t, lo, hi), d);
        return true;
    }
    if (auto* dim = AcDbRotatedDimension::cast(e)) {
        if (inBox(dim->xLine1Point(), lo, hi)) dim->setXLine1Point(dim->xLine1Point() + d);
        if (inBox(dim->xLine2Point(), lo, hi)) dim->setXLine2Point(dim->xLine2Point() + d);
        if (inBox(dim->dimLinePoint(), lo, hi)) dim->setDimLinePoint(dim->dimLinePoint() + d);
        return true;
    }
    if (auto* dim = AcDbAlignedDimension::cast(e)) {
        if (inBox(dim->xLine1Point(), lo, hi)) dim->setXLine1Point(dim->xLine1Point() + d);
        if (inBox(dim->xLine2Point(), lo, hi)) dim->setXLine2Point(dim->xLine2Point() + d);
        if (inBox(dim->dimLinePoint(), lo, hi)) dim->setDimLinePoint(dim->dimLinePoint() + d);
        return true;
    }
    return false;
}

// The point by which a whole entity is moved when it cannot be stretched.
bool basePoint(const AcDbEntity* e, AcGePoint3d& p) {
    if (auto* c = AcDbCircle::cast(e)) p = c->center();
    else if (auto* t = AcDbText::cast(e)) p = t->isDefaultAlignment() ? t->position() : t->alignmentPoint();
    else if (auto* m = AcDbMText::cast(e)) p = m->location();
    else if (auto* b = AcDbBlockReference::cast(e)) p = b->position();
    else if (auto* pt = AcDbPoint::cast(e)) p = pt->position();
    else if (auto* el = AcDbEllipse::cast(e)) p = el->center();
    else return false;
    return true;
}

void stretchCommand() {
    ed().print("以交叉窗口或交叉多边形选择要拉伸的对象...\n");
    ed().lastSelectionWindow.valid = false;
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    const auto window = ed().lastSelectionWindow;
    if (!window.valid) {
        ed().print("需要以窗交(C)或窗口选择要拉伸的部分。\n");
        return;
    }
    AcGeVector3d d;
    if (!displacement([&](const AcGeVector3d& by) {
            d = by;
            return false;
        }))
        return;
    const AcGePoint3d lo = window.lo, hi = window.hi;
    LeftBehind left("拉伸");
    for (const auto& id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
        AcDbExtents x;
        // What lies wholly in the window is moved; what crosses it has its points in it moved.
        const bool inside = e->getGeomExtents(x) == Acad::eOk && inBox(x.minPoint(), lo, hi) && inBox(x.maxPoint(), lo, hi);
        AcGePoint3d p;
        const bool moves = inside || (!stretchPoints(e, lo, hi, d) && basePoint(e, p) && inBox(p, lo, hi));
        if (moves && e->transformBy(AcGeMatrix3d::translation(d)) != Acad::eOk) left.add(id, e);
        e->close();
    }
}

// ---- ARRAY ----

int askCount(const std::string& prompt, int& value) {
    acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
    int v = value;
    int rc = acedGetInt((prompt + " <" + std::to_string(value) + ">: ").c_str(), &v);
    if (rc == RTNORM) value = v;
    return rc == RTNONE ? RTNORM : rc;
}

// What the last ARRAY took, which the next offers.
struct ArrayLast {
    int rows = 1, columns = 1, items = 4;
    double rowStep = 0, columnStep = 0, fill = 2 * acge::kPi;
    bool polar = false, turnItems = true;
};

// Rows and columns, their spacing typed or given by the corners of a unit cell.
void rectangularArray(ArrayLast& last, const std::vector<AcDbObjectId>& ids, LeftBehind& left) {
    int &rows = last.rows, &columns = last.columns;
    double &rowStep = last.rowStep, &columnStep = last.columnStep;
    if (askCount("\n输入行数 (---)", rows) != RTNORM || askCount("\n输入列数 (|||)", columns) != RTNORM) return;
    if (rows * columns < 2) {
        ed().print("一行一列的阵列不复制对象。\n");
        return;
    }
    bool cell = false;
    if (rows > 1) {
        // A distance (negative rows go down), or the two corners of a unit cell giving both.
        while (true) {
            ads_point a;
            acedInitGet(RSG_OTHER | (rowStep != 0 ? 0 : RSG_NONULL), nullptr);
            const std::string def = rowStep != 0 ? " <" + shortNum(rowStep) + ">" : "";
            const int rc = acedGetPoint(nullptr, ("\n输入行间距或指定单位单元 (---)" + def + ": ").c_str(), a);
            if (rc == RTCAN) return;
            if (rc == RTNORM) {
                ads_point b;
                if (acedGetCorner(a, "\n指定对角点: ", b) != RTNORM) return;
                rowStep = b[1] - a[1];
                columnStep = b[0] - a[0];
                cell = true;
            } else if (rc == RTKWORD) {
                char* end = nullptr;
                const std::string typed = keyword();
                const double v = std::strtod(typed.c_str(), &end);
                if (end == typed.c_str() || *end || v == 0 || !std::isfinite(v)) {
                    ed().print("需要非零的距离或单位单元的两个角点。\n");
                    continue;
                }
                rowStep = v;
            }
            break;
        }
    }
    if (columns > 1 && !cell) {
        double v = columnStep;
        acedInitGet(RSG_NOZERO | (columnStep != 0 ? 0 : RSG_NONULL), nullptr);
        const std::string def = columnStep != 0 ? " <" + shortNum(columnStep) + ">" : "";
        const int rc = acedGetDist(nullptr, ("\n指定列间距 (|||)" + def + ": ").c_str(), &v);
        if (rc != RTNORM && rc != RTNONE) return;
        columnStep = v;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (r || c) transform(ids, AcGeMatrix3d::translation({c * columnStep, r * rowStep, 0}), true, left);
}

// Copies turned about a centre over a fill angle, themselves turned or moved with their base
// points.
void polarArray(ArrayLast& last, const std::vector<AcDbObjectId>& ids, LeftBehind& left) {
    int& items = last.items;
    double& fill = last.fill;
    bool& turnItems = last.turnItems;
    char kw[32] = "";
    ads_point centre;
    if (acedGetPoint(nullptr, "\n指定阵列的中心点: ", centre) != RTNORM) return;
    if (askCount("\n输入阵列中项目的数目", items) != RTNORM) return;
    if (items < 2) {
        ed().print("阵列至少要有两个项目。\n");
        return;
    }
    double a = fill;
    int rc = acedGetReal(("\n指定填充角度 (+=逆时针, -=顺时针)" + angleDefault(fill) + ": ").c_str(), &a);
    if (rc == RTNORM) a = a * acge::kPi / 180;
    else if (rc == RTNONE) a = fill;
    else return;
    if (a == 0) {
        ed().print("填充角度不能为零。\n");
        return;
    }
    fill = a;
    acedInitGet(0, "Yes No");
    rc = acedGetKword(turnItems ? "\n是否旋转阵列中的对象? [是(Y)/否(N)] <Y>: " : "\n是否旋转阵列中的对象? [是(Y)/否(N)] <N>: ", kw, sizeof kw);
    if (rc == RTCAN) return;
    if (rc == RTNORM) turnItems = std::string(kw) == "Yes";
    // A full circle spreads the items over it; a part of one puts the last at its end.
    const bool full = std::fabs(std::fabs(a) - 2 * acge::kPi) < 1e-9;
    const double step = a / (full ? items : items - 1);
    for (int i = 1; i < items; ++i) {
        AcGeMatrix3d m = AcGeMatrix3d::rotation(step * i, AcGeVector3d::kZAxis, P(centre));
        if (turnItems) {
            transform(ids, m, true, left);
            continue;
        }
        // Unturned items move with the turn of their base point (the middle of their box).
        for (const auto& id : ids) {
            AcDbEntity* e = peekEntity(id);
            AcGePoint3d p;
            AcDbExtents x;
            if (!e) continue;
            if (!basePoint(e, p)) {
                if (e->getGeomExtents(x) != Acad::eOk) continue;
                p = x.minPoint() + (x.maxPoint() - x.minPoint()) / 2;
            }
            AcGePoint3d to = p;
            to.transformBy(m);
            transform({id}, AcGeMatrix3d::translation(to - p), true, left);
        }
    }
}

void arrayCommand() {
    static ArrayLast last;
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    acedInitGet(0, "Rectangular Polar");
    char kw[32] = "";
    int rc = acedGetKword(
        last.polar ? "\n输入阵列类型 [矩形(R)/环形(P)] <P>: " : "\n输入阵列类型 [矩形(R)/环形(P)] <R>: ", kw,
        sizeof kw);
    if (rc == RTCAN) return;
    if (rc == RTNORM) last.polar = std::string(kw) == "Polar";
    LeftBehind left("阵列复制");
    if (last.polar) polarArray(last, ids, left);
    else rectangularArray(last, ids, left);
}

// ---- EXPLODE ----

void explodeCommand() {
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    int refused = 0;
    for (const auto& id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbVoidPtrArray parts;
        // A text is its own smallest part: outlines of its glyphs are the toolkit's business.
        Acad::ErrorStatus es = AcDbText::cast(e) ? Acad::eNotApplicable : e->explode(parts);
        // The attribute definitions of a block come back out with the block's other entities.
        if (es == Acad::eOk)
            if (auto* ref = AcDbBlockReference::cast(e))
                if (auto* block = AcDbBlockTableRecord::cast(db()->peek(ref->blockTableRecord().handle())))
                    for (const auto& in : block->entityIds()) {
                        auto* def = AcDbAttributeDefinition::cast(db()->peek(in.handle()));
                        AcDbEntity* copy = nullptr;
                        if (def && !def->isErased() && def->getTransformedCopy(ref->blockTransform(), copy) == Acad::eOk)
                            parts.push_back(copy);
                    }
        e->close();
        if (es != Acad::eOk || parts.empty()) {
            for (void* p : parts) delete static_cast<AcDbEntity*>(p);
            ++refused;
            continue;
        }
        for (void* p : parts) arxAppendToCurrentSpace(static_cast<AcDbEntity*>(p), false);
        eraseEntity(id);
    }
    if (refused) ed().print(std::to_string(refused) + " 个对象不能分解。\n");
}

// ---- MATCHPROP ----

// What the source gives every target, and what it gives those of its own kind.
void matchProperties(const AcDbEntity* source, AcDbEntity* target) {
    target->setLayer(source->layer());
    target->setColor(source->color());
    target->setLinetype(source->linetype());
    target->setLinetypeScale(source->linetypeScale());
    target->setLineWeight(source->lineWeight());
    auto* st = AcDbText::cast(source);
    auto* tt = AcDbText::cast(target);
    if (st && tt) {
        tt->setTextStyle(st->textStyle());
        tt->setHeight(st->height());
        tt->setWidthFactor(st->widthFactor());
        tt->setOblique(st->oblique());
        if (!tt->isDefaultAlignment()) tt->adjustAlignment(db());
    }
    auto* sm = AcDbMText::cast(source);
    auto* tm = AcDbMText::cast(target);
    if (sm && tm) {
        tm->setTextStyle(sm->textStyle());
        tm->setTextHeight(sm->textHeight());
    }
    auto* sd = AcDbDimension::cast(source);
    auto* td = AcDbDimension::cast(target);
    if (sd && td) {
        td->setDimensionStyle(sd->dimensionStyle());
        td->setDimVarOverrides(sd->dimVarOverrides());
    }
    auto* sh = AcDbHatch::cast(source);
    auto* th = AcDbHatch::cast(target);
    if (sh && th) {
        th->setPattern(sh->patternType(), sh->patternName());
        th->setPatternScale(sh->patternScale());
        th->setPatternAngle(sh->patternAngle());
    }
}

void matchPropCommand() {
    AcDbObjectId sourceId;
    AcGePoint3d at;
    int rc;
    while ((rc = pickEntity("\n选择源对象: ", sourceId, at)) != RTNORM)
        if (rc == RTCAN || enterAnswered()) return;
    ed().print("当前活动设置:  颜色 图层 线型 线型比例 线宽 文字 标注 填充图案\n");
    std::unique_ptr<AcDbEntity> source(AcDbEntity::cast(peekEntity(sourceId)->clone()));
    for (const auto& id : arxSelectObjects("\n选择目标对象: ", "\n删除目标对象: ")) {
        AcDbEntity* e = nullptr;
        if (id == sourceId || acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
        matchProperties(source.get(), e);
        e->close();
    }
}

}  // namespace

void arxRegisterModifyCommands(AcEdCommandStack* s) {
    s->addBuiltin("MOVE", onDrawing(moveCommand));
    s->addBuiltin("COPY", onDrawing(copyCommand));
    s->addBuiltin("ROTATE", onDrawing(rotateCommand));
    s->addBuiltin("SCALE", onDrawing(scaleCommand));
    s->addBuiltin("STRETCH", onDrawing(stretchCommand));
    s->addBuiltin("ARRAY", onDrawing(arrayCommand));
    s->addBuiltin("EXPLODE", onDrawing(explodeCommand));
    s->addBuiltin("MATCHPROP", onDrawing(matchPropCommand));
}
