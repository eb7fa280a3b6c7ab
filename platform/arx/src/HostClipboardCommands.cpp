// COPYCLIP and PASTECLIP (Ctrl+C, Ctrl+V in the window): objects copied out of one open drawing
// and pasted into another, or into the same, with the layers, styles and blocks they use, as
// CAD's clipboard takes them. The clipboard is a drawing of its own held by the host, so that
// what was copied stays while drawings are opened and closed.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HostCommon.h"

using namespace arxhost;

namespace {

struct Clip {
    std::unique_ptr<AcDbDatabase> drawing;
    AcGePoint3d base;  // the lower left of what was copied, which the paste's point places
};

Clip& clip() {
    static Clip c;
    return c;
}

AcDbObjectIdArray liveIn(AcDbDatabase* d, const AcDbObjectId& space) {
    AcDbObjectIdArray out;
    auto* b = AcDbBlockTableRecord::cast(d->peek(space.handle()));
    for (const auto& id : b ? b->entityIds() : AcDbObjectIdArray{})
        if (auto* e = d->peek(id.handle()); e && !e->isErased()) out.push_back(id);
    return out;
}

void copyClipCommand() {
    const std::vector<AcDbObjectId> picked = arxSelectObjects(nullptr, nullptr);
    if (picked.empty()) return;
    AcDbObjectIdArray ids(picked.begin(), picked.end());
    // The copy is placed by the lower left of what it holds.
    AcDbExtents all;
    bool any = false;
    for (const auto& id : ids) {
        AcDbExtents ext;
        if (auto* e = peekEntity(id); e && e->getGeomExtents(ext) == Acad::eOk) {
            all.addExt(ext);
            any = true;
        }
    }
    const AcGePoint3d base = any ? AcGePoint3d(all.minPoint().x, all.minPoint().y, 0) : AcGePoint3d::kOrigin;
    AcDbDatabase* out = nullptr;
    const Acad::ErrorStatus es = db()->wblock(out, ids, base);
    if (es != Acad::eOk || !out) {
        ed().print(std::string("无法复制到剪贴板: ") + Acad::errorString(es) + "\n");
        return;
    }
    clip().drawing.reset(out);
    clip().base = base;
    ed().print("已将 " + std::to_string(ids.size()) + " 个对象复制到剪贴板。\n");
}

void pasteClipCommand() {
    if (!clip().drawing) {
        ed().print("剪贴板上没有对象: 先用 COPYCLIP (Ctrl+C) 复制。\n");
        return;
    }
    ads_point p;
    if (acedGetPoint(nullptr, "\n指定插入点: ", p) != RTNORM) return;
    const AcGeVector3d by = P(p) - clip().base;
    AcDbDatabase* d = db();
    std::set<AcDbObjectId> before;
    for (const auto& id : liveIn(d, d->modelSpaceId())) before.insert(id);
    // The clipboard stays as it is for the next paste: the paste reads a copy of it.
    AcDbDatabase* copy = nullptr;
    Acad::ErrorStatus es = clip().drawing->wblock(copy);
    std::unique_ptr<AcDbDatabase> owned(copy);
    if (es == Acad::eOk) es = d->insert(AcGeMatrix3d::translation(by), copy);
    if (es != Acad::eOk) {
        ed().print(std::string("无法粘贴: ") + Acad::errorString(es) + "\n");
        return;
    }
    AcDbObjectIdArray added;
    for (const auto& id : liveIn(d, d->modelSpaceId()))
        if (!before.count(id)) added.push_back(id);
    // Onto the sheet the user works on, as every command's new objects go.
    if (d->currentSpaceId() != d->modelSpaceId()) {
        AcDbIdMapping map;
        d->deepCloneObjects(added, d->currentSpaceId(), map);
        for (const auto& id : added) eraseEntity(id);
    }
    ed().print("已粘贴 " + std::to_string(added.size()) + " 个对象。\n");
}

}  // namespace

void arxRegisterClipboardCommands(AcEdCommandStack* s) {
    s->addBuiltin("COPYCLIP", onDrawing(copyClipCommand));
    s->addBuiltin("PASTECLIP", onDrawing(pasteClipCommand));
}
