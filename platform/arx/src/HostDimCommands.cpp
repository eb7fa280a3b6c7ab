// The host's dimension commands: DIMLINEAR and DIMALIGNED, which give new dimensions the
// drawing's current dimension variables, and DIMSTYLE, which lists, saves and restores styles.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "HostCommon.h"
#include "toolbase/Trim.h"

namespace {

// Two prompt sequences gather a dimension's origins and place, and a third command edits the
// styles behind them. DIMLINEAR and DIMALIGNED get their points from origins, build an unattached
// dimension, let arxPlaceDimension adjust its text while asking for the place, and pass it to
// arxAddDimension, which appends it to the current space. The shared state is the database's
// current style id and its current dimension variables. Saving copies the variables into a style
// record, restoring loads them back from one, and a new dimension stores only where they differ
// from its style.
ArxEditor& ed() { return ArxEditor::instance(); }
AcDbDatabase* db() { return ed().database(); }

AcGePoint3d P(const ads_point p) { return {p[0], p[1], p[2]}; }

std::string keyword() {
    char kw[64] = "";
    acedGetInput(kw, sizeof kw);
    return kw;
}

// Gives null without a drawing or when the open fails; otherwise the caller must close the table.
AcDbDimStyleTable* styles(AcDb::OpenMode mode) {
    AcDbDimStyleTable* t = nullptr;
    return db() && acdbOpenObject(t, db()->dimStyleTableId(), mode) == Acad::eOk ? t : nullptr;
}

// A null id or one that is no style record gives an empty name, so callers can print the result
// without checking.
std::string styleName(const AcDbObjectId& id) {
    auto* r = id.isNull() ? nullptr : AcDbDimStyleTableRecord::cast(db()->peek(id.handle()));
    return r ? r->name() : "";
}

// The extension-line origins: two points, or Enter and a line or polyline segment picked.
bool origins(AcGePoint3d& x1, AcGePoint3d& x2) {
    ads_point a, b;
    int rc = acedGetPoint(nullptr, "\n指定第一个尺寸界线原点或 <选择对象>: ", a);
    if (rc == RTNORM) {
        // Enter is refused here because only the first prompt gives it a meaning, that of picking
        // an object instead.
        acedInitGet(RSG_NONULL, nullptr);
        if (acedGetPoint(a, "\n指定第二条尺寸界线原点: ", b) != RTNORM) return false;
        x1 = P(a), x2 = P(b);
        return true;
    }
    if (rc != RTNONE) return false;
    ads_name en;
    ads_point pick;
    if (acedEntSel("\n选择标注对象: ", en, pick) != RTNORM) return false;
    AcDbObjectId id;
    AcDbEntity* e = nullptr;
    if (acdbGetObjectId(id, en) != Acad::eOk || acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return false;
    bool ok = false;
    // A line is also a curve, so it has to be tested before the general curve branch.
    if (auto* l = AcDbLine::cast(e)) {
        x1 = l->startPoint(), x2 = l->endPoint();
        ok = true;
    } else if (auto* c = AcDbCurve::cast(e)) {
        // A closed curve has one point for both ends and nothing to measure between them, so it is
        // refused.
        ok = c->getStartPoint(x1) == Acad::eOk && c->getEndPoint(x2) == Acad::eOk && !x1.isEqualTo(x2);
    }
    e->close();
    if (!ok) ed().print("只能标注直线、圆弧或多段线的两端。\n");
    return ok;
}

}  // namespace

// A new dimension in the current style, the current variables that differ from the style's
// kept as its overrides (as SETVAR DIMSCALE 100 asks of the dimensions drawn after it).
AcDbObjectId arxhost::arxAddDimension(AcDbDimension* made) {
    // Ownership passes in at once, so callers hand over a released pointer. If the space cannot be
    // opened, the dimension is deleted on return and the caller gets a null id.
    std::unique_ptr<AcDbDimension> dim(made);
    AcDbObjectId styleId = db()->dimstyle();
    ArxDimVars base;
    // Without a style record the base keeps its default-constructed values, and the overrides are
    // then the differences from those.
    if (auto* r = styleId.isNull() ? nullptr : AcDbDimStyleTableRecord::cast(db()->peek(styleId.handle())))
        base = static_cast<const ArxDimVars&>(*r);
    dim->setDimensionStyle(styleId);
    dim->setDimVarOverrides(arxDimOverridesBetween(base, db()->dimVars(), db()));
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db()->currentSpaceId(), AcDb::kForWrite) != Acad::eOk) return {};
    dim->setDatabaseDefaults(db());
    AcDbObjectId id;
    std::string shown = dim->formattedMeasurement();
    if (ms->appendAcDbEntity(id, dim.get()) == Acad::eOk) {
        // Once appended, the entity belongs to the database, so the pointer is given up and the
        // object only closed. After a failed append the unique_ptr still holds it and deletes it.
        dim.release()->close();
        ed().print("标注文字 = " + shown + "\n");
    }
    ms->close();
    return id;
}

// The options the dimension commands share before the dimension line's place: the text and
// its angle. RTNORM with the place, RTKWORD for the caller's own keywords, anything else to stop.
int arxhost::arxPlaceDimension(AcDbDimension* dim, const char* prompt, const char* keywords, AcGePoint3d& place) {
    // Text and Angle are handled here and ask for the place again, so both can be given repeatedly
    // and in either order; only a place, a keyword of the caller's or a stop leaves the loop.
    while (true) {
        acedInitGet(RSG_NONULL, keywords);
        ads_point p;
        int rc = acedGetPoint(nullptr, prompt, p);
        if (rc == RTNORM) {
            place = P(p);
            return rc;
        }
        if (rc != RTKWORD) return rc;
        std::string kw = keyword();
        if (kw == "Text") {
            // The measurement as the default; "<>" in the answer stands for it.
            std::string given = dim->dimensionText();
            // The old text is cleared first so that the default offered is the measurement and not
            // an earlier answer. Enter then leaves it cleared, which brings the measurement back.
            dim->setDimensionText("");
            std::string measured = dim->formattedMeasurement();
            char s[512];
            int r = acedGetString(1, ("\n输入标注文字 <" + measured + ">: ").c_str(), s, sizeof s);
            if (r != RTNORM && r != RTNONE) {
                // A cancelled prompt puts back the text the dimension had before it was cleared.
                dim->setDimensionText(given.c_str());
                return r;
            }
            if (r == RTNORM) dim->setDimensionText(s);
        } else if (kw == "Angle") {
            double a = 0;
            int r = acedGetAngle(nullptr, "\n指定标注文字的角度: ", &a);
            if (r == RTNORM) dim->setTextRotation(a);
            else if (r != RTNONE) return r;
        } else {
            // The caller reads the same word again through its own keyword() call, so no other
            // input may be asked for between here and there.
            return RTKWORD;
        }
    }
}

namespace {

void dimLinearCommand() {
    AcGePoint3d x1, x2;
    if (!origins(x1, x2)) return;
    // Horizontal or vertical by where the dimension line goes, until H, V or R fixes it.
    auto dim = std::make_unique<AcDbRotatedDimension>(0, x1, x2, x2, nullptr, db()->dimstyle());
    bool fixed = false;
    AcGePoint3d place;
    while (true) {
        // After one direction is chosen its keywords are no longer offered, in the prompt or in
        // the keyword list; the two must stay in step.
        const char* prompt = fixed ? "\n指定尺寸线位置或 [文字(T)/角度(A)]: "
                                   : "\n指定尺寸线位置或 [文字(T)/角度(A)/水平(H)/垂直(V)/旋转(R)]: ";
        int rc = arxhost::arxPlaceDimension(dim.get(), prompt, fixed ? "Text Angle" : "Text Angle Horizontal Vertical Rotated", place);
        if (rc == RTNORM) break;
        if (rc != RTKWORD) return;
        std::string kw = keyword();
        if (kw == "Horizontal" || kw == "Vertical") {
            dim->setRotation(kw == "Horizontal" ? 0 : acge::kPi / 2);
        } else {
            // Enter leaves the angle at 0, the default the prompt shows. The first origin is the
            // base point, so the angle can also be shown by picking a point.
            double a = 0;
            ads_point base = {x1.x, x1.y, x1.z};
            int r = acedGetAngle(base, "\n指定尺寸线的角度 <0>: ", &a);
            if (r != RTNORM && r != RTNONE) return;
            dim->setRotation(acge::normalizeAngle(a));
        }
        fixed = true;
    }
    if (!fixed) {
        // Above or below the two points: horizontal; beside them: vertical.
        double ex = std::max({0.0, std::min(x1.x, x2.x) - place.x, place.x - std::max(x1.x, x2.x)});
        double ey = std::max({0.0, std::min(x1.y, x2.y) - place.y, place.y - std::max(x1.y, x2.y)});
        // ex and ey tell how far the place lies outside the origins' box. For origins (0,0) and
        // (10,4), a place at (5,9) gives ex 0 and ey 5, so horizontal; (14,6) gives 4 and 2, so
        // vertical. Inside the box, as at (5,2), both are 0 and the longer span decides, here 10
        // against 4, so horizontal. Ties go to horizontal.
        bool horizontal = ex == 0 && ey == 0 ? std::fabs(x2.x - x1.x) >= std::fabs(x2.y - x1.y) : ey >= ex;
        dim->setRotation(horizontal ? 0 : acge::kPi / 2);
    }
    dim->setDimLinePoint(place);
    arxhost::arxAddDimension(dim.release());
}

void dimAlignedCommand() {
    AcGePoint3d x1, x2;
    if (!origins(x1, x2)) return;
    // The dimension takes its direction from the two origins, so equal ones give none. This also
    // catches a picked line of zero length, which origins lets through.
    if (x1.isEqualTo(x2)) {
        ed().print("两条尺寸界线原点重合, 不能标注。\n");
        return;
    }
    auto dim = std::make_unique<AcDbAlignedDimension>(x1, x2, x2, nullptr, db()->dimstyle());
    AcGePoint3d place;
    if (arxhost::arxPlaceDimension(dim.get(), "\n指定尺寸线位置或 [文字(T)/角度(A)]: ", "Text Angle", place) != RTNORM) return;
    dim->setDimLinePoint(place);
    arxhost::arxAddDimension(dim.release());
}

// ---- styles ----

void listStyles() {
    AcDbDimStyleTable* t = styles(AcDb::kForRead);
    if (!t) return;
    std::string s = "已命名的标注样式:\n";
    for (const auto& id : t->recordIds()) {
        auto* r = AcDbDimStyleTableRecord::cast(db()->peek(id.handle()));
        // Erased records can still be among the ids and are left out.
        if (r && !r->isErased()) s += std::string("  ") + r->name() + (id == db()->dimstyle() ? "  (当前)" : "") + "\n";
    }
    t->close();
    ed().print(s);
}

// The current dimension variables, as SETVAR names them.
void listVariables() {
    std::string s = "当前标注样式: " + styleName(db()->dimstyle()) + "\n";
    for (const std::string& name : ArxDimVars::names()) {
        resbuf v{};
        if (!db()->dimVars().getVar(name, v, db())) continue;
        char b[64];
        if (v.restype == RTREAL) std::snprintf(b, sizeof b, "%.4f", v.resval.rreal);
        else if (v.restype == RTSHORT) std::snprintf(b, sizeof b, "%d", v.resval.rint);
        std::string value = v.restype == RTSTR ? "\"" + std::string(v.resval.rstring ? v.resval.rstring : "") + "\"" : b;
        // The string was copied into value on the line before, so it can be freed only now.
        if (v.restype == RTSTR) std::free(v.resval.rstring);
        // Values line up in a column: a name of 8 characters gets 2 spaces, and one of 10 or more
        // gets a single space.
        s += "  " + name + std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') + value + "\n";
    }
    ed().print(s);
}

// The current variables kept as a style of that name, which becomes the current one.
void saveStyle() {
    std::string n;
    // Blank answers ask again, and "?" lists the styles and clears the name for the same effect; a
    // cancel leaves the command.
    while (n.empty()) {
        char name[256];
        if (acedGetString(1, "\n输入新标注样式名或 [?]: ", name, sizeof name) != RTNORM) return;
        n = toolbase::Trim(name);
        if (n == "?") listStyles(), n.clear();
    }
    AcDbDimStyleTable* t = styles(AcDb::kForWrite);
    if (!t) return;
    AcDbObjectId id;
    AcDbDimStyleTableRecord* r = nullptr;
    if (t->getAt(n.c_str(), id) == Acad::eOk) {
        char yes[16];
        acedInitGet(0, "Yes No");
        int rc = acedGetKword(("\n标注样式 " + n + " 已存在。是否重新定义? [是(Y)/否(N)] <否>: ").c_str(), yes, sizeof yes);
        // Only an explicit Yes redefines the style. Enter counts as No, as the prompt's default
        // says, and the table is closed before leaving.
        if (rc != RTNORM || std::string(yes) != "Yes" || acdbOpenObject(r, id, AcDb::kForWrite) != Acad::eOk) {
            t->close();
            return;
        }
    } else {
        r = new AcDbDimStyleTableRecord;
        if (r->setName(n.c_str()) != Acad::eOk || t->add(r) != Acad::eOk) {
            // The table takes the record over only when add succeeds; until then it is deleted
            // here.
            delete r;
            t->close();
            ed().print("无效的标注样式名。\n");
            return;
        }
        id = r->objectId();
    }
    for (const std::string& var : ArxDimVars::names()) {
        resbuf v{};
        if (!db()->dimVars().getVar(var, v, db())) continue;
        r->setDimVar(var, v);
        if (v.restype == RTSTR) std::free(v.resval.rstring);
    }
    r->close();
    t->close();
    // Only the style id is switched. The current variables were just copied into the record, so
    // they need no reloading, unlike in restoreStyle.
    db()->setDimstyle(id);
    ed().print("标注样式 " + n + " 已保存并置为当前。\n");
}

void restoreStyle() {
    std::string current = styleName(db()->dimstyle());
    std::string n;
    while (true) {
        char name[256];
        int rc = acedGetString(1, ("\n输入要恢复的标注样式名或 [?] <" + current + ">: ").c_str(), name, sizeof name);
        if (rc != RTNORM && rc != RTNONE) return;
        n = rc == RTNONE ? "" : toolbase::Trim(name);
        if (n != "?") break;
        listStyles();
    }
    // Enter restores the current style itself, which drops variable changes made since it was set.
    if (n.empty()) n = current;
    AcDbDimStyleTable* t = styles(AcDb::kForRead);
    AcDbObjectId id;
    bool found = t && t->getAt(n.c_str(), id) == Acad::eOk;
    if (t) t->close();
    if (!found) {
        ed().print("找不到标注样式 " + n + "。\n");
        return;
    }
    db()->setDimstyle(id);
    // Setting the id alone would leave the old variable values in force, and new dimensions would
    // carry them as overrides; this loads the style's own values.
    db()->setDimstyleData(id);
    ed().print("当前标注样式: " + styleName(id) + "\n");
}

void dimStyleCommand() {
    ed().print("当前标注样式: " + styleName(db()->dimstyle()) + "\n");
    char kw[64];
    // The capitals give the shortest form accepted, so S is Save and ST is STatus. The word comes
    // back spelled as in this list, which the comparisons below rely on.
    acedInitGet(0, "Save Restore STatus ?");
    int rc = acedGetKword("\n输入标注样式选项 [保存(S)/恢复(R)/状态(ST)/?] <恢复>: ", kw, sizeof kw);
    std::string k = rc == RTNONE || (rc == RTNORM && !*kw) ? "Restore" : kw;
    if (rc != RTNORM && rc != RTNONE) return;
    if (k == "Save") saveStyle();
    else if (k == "Restore") restoreStyle();
    else if (k == "STatus") listVariables();
    else if (k == "?") listStyles();
}

}  // namespace

void arxRegisterDimensionCommands(AcEdCommandStack* s) {
    s->addBuiltin("DIMLINEAR", arxhost::onDrawing(dimLinearCommand));
    s->addBuiltin("DIMALIGNED", arxhost::onDrawing(dimAlignedCommand));
    s->addBuiltin("DIMSTYLE", arxhost::onDrawing(dimStyleCommand));
}
