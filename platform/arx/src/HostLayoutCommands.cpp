// LAYOUT and MVIEW: the sheets of a drawing and the viewports on them, as a draughtsman makes
// them in CAD. A sheet is made, copied, renamed, deleted and made current; on a sheet, MVIEW
// opens a rectangular viewport onto model space at a scale, and turns viewports off and on and
// locks their view.
#include <algorithm>
#include <string>
#include <vector>

#include "HostCommon.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbPlot.h"
#include "arx/AcPlot.h"
#include "arx/AcPlotJob.h"

using namespace arxhost;

namespace {

AcDbLayoutManager* layouts() { return acdbHostApplicationServices()->layoutManager(); }

// Group 90 of a viewport: its view cannot be zoomed or panned; it is off.
constexpr int kLockedFlag = 0x4000, kOffFlag = 0x20000;

std::string currentLayout() {
    std::string name;
    layouts()->getActiveLayoutName(name, db());
    return name;
}

std::vector<std::string> sheetNames() {
    std::vector<std::string> out;
    for (const auto& sheet : arxOfferedSheets(db())) out.push_back(sheet.first);
    return out;
}

// A name typed at a prompt that offers `fallback` for Enter; false for Escape.
bool askName(const std::string& prompt, const std::string& fallback, std::string& name) {
    // The buffer starts empty, and the nonzero first argument of acedGetString lets the answer
    // contain spaces, which a layout name may have.
    char s[512] = "";
    const std::string shown = fallback.empty() ? prompt + ": " : prompt + " <" + fallback + ">: ";
    if (acedGetString(1, ("\n" + shown).c_str(), s, sizeof s) != RTNORM) return false;
    name = trimmed(s);
    if (name.empty()) name = fallback;
    // Enter with no fallback also gives false, as at the new name in Rename, so callers drop the
    // command for that just as they do for Escape.
    return !name.empty();
}

// The name must be the one the error is about, since most messages quote it. Copy and Rename
// choose between source and target before calling.
void tellRefusal(Acad::ErrorStatus es, const std::string& name) {
    switch (es) {
    case Acad::eInvalidInput:
        ed().print("布局名“" + name + "”无效: 不能为空, 也不能含有 < > / \\ \" : ; ? * | , = `。\n");
        break;
    case Acad::eDuplicateRecordName: ed().print("布局 " + name + " 已存在。\n"); break;
    case Acad::eKeyNotFound: ed().print("没有布局 " + name + "。\n"); break;
    case Acad::eNotApplicable: ed().print("模型布局不能复制、重命名或删除。\n"); break;
    default: ed().print("无法修改布局 " + name + ": " + Acad::errorString(es) + "\n"); break;
    }
}

void setCurrent(const std::string& name) {
    resbuf v{};
    v.restype = RTSTR;
    // rstring wants a char pointer that is not const, so a copy is passed; it has to live until
    // acedSetVar returns.
    std::string n = name;
    v.resval.rstring = n.data();
    if (acedSetVar("CTAB", &v) != RTNORM) ed().print("没有布局 " + name + "。\n");
}

// "Layout2", "Layout3" ...: the first of the series no layout has.
std::string nextLayoutName() {
    // The search starts one past the number of sheets and does not fill earlier gaps: with three
    // sheets it tries Layout4 first, and Layout5 if that is taken.
    for (int n = (int)sheetNames().size() + 1;; ++n) {
        const std::string name = "Layout" + std::to_string(n);
        if (!layouts()->layoutExists(name.c_str(), db())) return name;
    }
}

void layoutCommand() {
    char s[64] = "";
    acedInitGet(0, "Copy Delete New Rename Set ?");
    const int rc = acedGetKword("\n输入布局选项 [复制(C)/删除(D)/新建(N)/重命名(R)/设置(S)/?] <设置>: ", s, sizeof s);
    if (rc == RTCAN || rc == RTERROR) return;
    // Enter chooses Set, the default the prompt shows.
    const std::string option = rc == RTNONE || !*s ? "Set" : s;
    const std::string current = currentLayout();
    // Empty while Model is current, so Copy, Rename and Delete then offer no default, the model
    // layout being none they can work on.
    const std::string sheet = current == "Model" ? "" : current;
    std::string name, other;
    Acad::ErrorStatus es = Acad::eOk;
    if (option == "?") {
        std::string shown = "活动布局: " + current + "\n";
        for (const auto& n : sheetNames()) shown += "布局: " + n + "\n";
        ed().print(shown);
    } else if (option == "New") {
        if (!askName("输入新布局名", nextLayoutName(), name)) return;
        AcDbObjectId layoutId, blockId;
        if ((es = layouts()->createLayout(name.c_str(), layoutId, blockId, db())) != Acad::eOk)
            return tellRefusal(es, name);
        ed().print("已创建布局 " + name + "。\n");
    } else if (option == "Copy") {
        if (!askName("输入要复制的布局名", sheet, name)) return;
        const AcDbObjectId id = layouts()->findLayoutNamed(name.c_str(), db());
        // If the layout is found, its stored name replaces the typed one, so the proposed copy and
        // the messages spell it as the drawing does.
        if (auto* l = AcDbLayout::cast(id.isNull() ? nullptr : db()->peek(id.handle()))) name = l->layoutName();
        std::string proposed = name + " (2)";
        // Copying "Plan" proposes "Plan (2)", then "Plan (3)" and so on until a name is free.
        for (int n = 3; layouts()->layoutExists(proposed.c_str(), db()); ++n)
            proposed = name + " (" + std::to_string(n) + ")";
        if (!askName("输入复制后的布局名", proposed, other)) return;
        // A missing layout or the model layout is a complaint about the source, so the message
        // names that; other refusals name the copy. Rename sorts its errors the same way.
        if ((es = layouts()->copyLayout(name.c_str(), other.c_str(), db())) != Acad::eOk)
            return tellRefusal(es, es == Acad::eKeyNotFound || es == Acad::eNotApplicable ? name : other);
        ed().print("布局 " + name + " 已复制为 " + other + "。\n");
    } else if (option == "Rename") {
        if (!askName("输入要重命名的布局", sheet, name)) return;
        if (!askName("输入新布局名", "", other)) return;
        if ((es = layouts()->renameLayout(name.c_str(), other.c_str(), db())) != Acad::eOk)
            return tellRefusal(es, es == Acad::eKeyNotFound || es == Acad::eNotApplicable ? name : other);
        ed().print("布局 " + name + " 已重命名为 " + other + "。\n");
    } else if (option == "Delete") {
        if (!askName("输入要删除的布局名", sheet, name)) return;
        const AcDbObjectId id = layouts()->findLayoutNamed(name.c_str(), db());
        auto* l = AcDbLayout::cast(id.isNull() ? nullptr : db()->peek(id.handle()));
        // If the sheet to be deleted is the current one, Model is made current first, so that CTAB
        // does not stay on a layout that is going away. The names are compared without regard to
        // case.
        if (l && !l->modelType() && arxUpper(l->layoutName()) == arxUpper(current)) setCurrent("Model");
        // Counted before the deletion, because afterwards the count no longer shows whether this
        // was the last sheet. It decides whether the message mentions a new Layout1.
        const bool last = sheetNames().size() == 1;
        if ((es = layouts()->deleteLayout(name.c_str(), db())) != Acad::eOk) return tellRefusal(es, name);
        ed().print("布局 " + name + " 已删除。" + (last ? std::string(" 已创建新的布局 Layout1。") : "") + "\n");
    } else {
        if (!askName("输入要置为当前的布局", current, name)) return;
        setCurrent(name);
    }
}

// ---- MVIEW ----

// The part of the sheet's paper that prints, in sheet units (an A3 sheet where it has no paper).
void printableArea(const AcDbLayout* l, AcGePoint3d& lo, AcGePoint3d& hi) {
    // These A3 values remain the answer when there is no layout or its paper has no size.
    lo = {0, 0, 0}, hi = {420, 297, 0};
    if (!l || l->data().paperW <= 0 || l->data().paperH <= 0) return;
    const auto& d = l->data();
    arxSheetExtents(l, lo, hi);
    // On a sheet turned by 90 or 270 degrees the margins change sides: the right edge takes the
    // top margin and the top edge takes the right one.
    const bool turned = d.rotation == AcDbPlotSettings::k90degrees || d.rotation == AcDbPlotSettings::k270degrees;
    // Margins are held in millimetres. On a sheet in inches a margin of 25.4 takes 1 unit off;
    // otherwise it is used as it is.
    const double f = d.units == AcDbPlotSettings::kInches ? 1 / 25.4 : 1;
    // The lower left corner is set to the sheet's origin whatever the extents gave, so only hi is
    // trimmed by margins below.
    lo = {0, 0, 0};
    hi.x -= (turned ? d.marginT : d.marginR) * f;
    hi.y -= (turned ? d.marginR : d.marginT) * f;
}

// Null while Model is current or when the current layout is not found; MVIEW takes null as a
// reason to refuse.
const AcDbLayout* currentSheet() {
    const AcDbObjectId id = layouts()->findLayoutNamed(currentLayout().c_str(), db());
    auto* l = AcDbLayout::cast(id.isNull() ? nullptr : db()->peek(id.handle()));
    return l && !l->modelType() ? l : nullptr;
}

// The viewports picked, the sheet's own view left out.
std::vector<AcDbObjectId> pickViewports() {
    std::vector<AcDbObjectId> out;
    auto* space = AcDbBlockTableRecord::cast(db()->peek(db()->currentSpaceId().handle()));
    // The sheet's own viewport is found first so that a selection taking in everything cannot
    // switch it off or lock it.
    const AcDbViewport* own = arxOverallViewport(space);
    for (const auto& id : arxSelectObjects("\n选择视口: ", "\n删除视口: "))
        if (auto* vp = AcDbViewport::cast(peekEntity(id)); vp && vp != own) out.push_back(id);
    return out;
}

void setFlag(const std::vector<AcDbObjectId>& ids, int flag, bool on) {
    for (const auto& id : ids) {
        AcDbViewport* vp = nullptr;
        if (acdbOpenObject(vp, id, AcDb::kForWrite) != Acad::eOk) continue;
        // Only the given bit changes. A viewport both off and locked has 0x24000; clearing
        // kOffFlag leaves 0x4000, so it is still locked.
        vp->setStatusFlags(on ? vp->statusFlags() | flag : vp->statusFlags() & ~flag);
        vp->close();
    }
}

// MVIEW works in three steps: the rectangle on the sheet, the part of model space seen through it,
// and then the viewport itself. Every prompt comes before the first change to the sheet, so Escape
// at one of them leaves no new viewport. ON, OFF and Lock branch off early and only change flags.
void mviewCommand() {
    const AcDbLayout* sheet = currentSheet();
    if (!sheet) {
        ed().print("** MVIEW 只能在布局中使用, 请先用 LAYOUT 或布局选项卡置一个布局为当前 **\n");
        return;
    }
    acedInitGet(0, "ON OFF Fit Lock");
    ads_point a, b;
    int rc = acedGetPoint(nullptr, "\n指定视口的角点或 [开(ON)/关(OFF)/布满(F)/锁定(L)] <布满>: ", a);
    if (rc == RTCAN || rc == RTERROR) return;
    // An empty option means that a point was picked and a holds the first corner; Enter counts as
    // Fit.
    const std::string option = rc == RTKWORD ? keyword() : rc == RTNONE ? "Fit" : "";
    if (option == "ON" || option == "OFF") {
        const auto ids = pickViewports();
        // The bit means "off", so OFF sets it and ON clears it. The lock bit below runs the other
        // way, with ON setting it.
        setFlag(ids, kOffFlag, option == "OFF");
        ed().print(std::to_string(ids.size()) + " 个视口已" + (option == "OFF" ? "关闭" : "打开") + "。\n");
        return;
    }
    if (option == "Lock") {
        char kw[8] = "";
        // The 1 refuses a bare Enter, as this prompt has no default.
        acedInitGet(1, "ON OFF");
        if (acedGetKword("\n视口视图锁定 [开(ON)/关(OFF)]: ", kw, sizeof kw) != RTNORM) return;
        const auto ids = pickViewports();
        setFlag(ids, kLockedFlag, std::string(kw) == "ON");
        ed().print(std::to_string(ids.size()) + " 个视口已" + (std::string(kw) == "ON" ? "锁定" : "解锁") + "。\n");
        return;
    }
    AcGePoint3d lo, hi;
    if (option == "Fit") {
        printableArea(sheet, lo, hi);
    } else {
        if (acedGetCorner(a, "\n指定对角点: ", b) != RTNORM) return;
        // Taking the smaller and larger coordinates lets the two corners be picked in any order.
        lo = {std::min(a[0], b[0]), std::min(a[1], b[1]), 0};
        hi = {std::max(a[0], b[0]), std::max(a[1], b[1]), 0};
    }
    const double w = hi.x - lo.x, h = hi.y - lo.y;
    // Besides a rectangle without area this turns away NaN, and it keeps the division by w below
    // from meeting zero.
    if (!(w > 0) || !(h > 0)) {
        ed().print("视口没有面积, 未创建。\n");
        return;
    }
    // What model space draws, fitted, or the scale typed round its centre.
    AcGePoint3d mlo(0, 0, 0), mhi(w, h, 0);
    // If model space gives no extents, the view falls back to the viewport's own size, close to
    // 1:1.
    if (arxDrawnExtents(db(), AcDbObjectId(), false, mlo, mhi) != Acad::eOk) mlo = {0, 0, 0}, mhi = {w, h, 0};
    const AcGePoint2d centre((mlo.x + mhi.x) / 2, (mlo.y + mhi.y) / 2);
    // The view must be tall enough for the model's height and, at the viewport's proportions, for
    // its width. A 200 by 100 viewport on a 300 by 90 model needs max(90, 300 * 100 / 200) = 150,
    // then the margin on both sides. The 1e-6 keeps the height above zero when the model's extents
    // are a single point.
    double viewHeight = std::max({mhi.y - mlo.y, (mhi.x - mlo.x) * h / w, 1e-6}) * (1 + 2 * kArxZoomMargin);
    while (true) {
        char s[128] = "";
        acedInitGet(0, "Fit");
        rc = acedGetString(0, "\n输入视口比例 (图纸:模型, 如 1:100) 或 [布满(F)] <布满>: ", s, sizeof s);
        if (rc != RTNORM && rc != RTNONE) return;
        const std::string t = arxUpper(trimmed(s));
        // An empty answer or F keeps the fitted height worked out above.
        if (t.empty() || t == "F" || t == "FIT") break;
        double paper = 1, units = 1;
        if (ArxPlotJob::parseScale(t, paper, units)) {
            // A typed scale replaces the fitted height and its margin but keeps the centre. At
            // 1:100 a viewport 200 high shows 200 * 100 / 1 = 20000 model units.
            viewHeight = h * units / paper;
            break;
        }
        ed().print("比例写作 1:100 (图纸上 1 个单位为模型的 100 个单位) 或 F。\n");
    }
    // The sheet's own view comes first, as CAD makes it when a sheet first shows.
    AcDbLayout* own = nullptr;
    if (acdbOpenObject(own, sheet->objectId(), AcDb::kForRead) == Acad::eOk) {
        arxSheetOwnViewport(own);
        own->close();
    }
    auto* space = AcDbBlockTableRecord::cast(db()->peek(db()->currentSpaceId().handle()));
    // The new viewport gets the highest number in use plus one, so 1, 2 and 5 lead to 6. Starting
    // from 1 keeps it at 2 or above even on an empty sheet. The sheet's own viewport is made
    // before this, so that its number is counted.
    int number = 1;
    for (const auto& id : space ? space->entityIds() : AcDbObjectIdArray{})
        if (auto* v = AcDbViewport::cast(peekEntity(id)); v && !v->isErased()) number = std::max(number, v->number());
    auto* vp = new AcDbViewport;
    // Centre, width and height are in sheet units, while the view centre and view height are in
    // model units; h / viewHeight is the scale reported at the end.
    vp->setCenterPoint({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0});
    vp->setWidth(w);
    vp->setHeight(h);
    vp->setViewCenter(centre);
    vp->setViewHeight(viewHeight);
    vp->setNumber(number + 1);
    vp->setStatus(number + 1);
    if (arxAppendToCurrentSpace(vp).isNull()) {
        ed().print("无法在布局上创建视口。\n");
        return;
    }
    ed().print("已创建视口, 比例 " + ArxPlotJob::scaleText(h, viewHeight) + "。\n");
}

}  // namespace

// Makes the two commands known to the host; the functions themselves cannot be named from outside.
void arxRegisterLayoutCommands(AcEdCommandStack* s) {
    s->addBuiltin("LAYOUT", onDrawing(layoutCommand));
    s->addBuiltin("MVIEW", onDrawing(mviewCommand));
}
