// The host's block commands: BLOCK makes a block of objects drawn (and puts a reference of it
// in their place), INSERT places a block of the drawing or a drawing file, asking the values of
// its attributes. Each runs as one step U takes back.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HostCommon.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbInternal.h"

using namespace arxhost;

namespace {

AcDbBlockTableRecord* blockNamed(const std::string& name) {
    auto* table = AcDbBlockTable::cast(db()->peek(db()->blockTableId().handle()));
    AcDbObjectId id;
    if (!table || table->getAt(name.c_str(), id) != Acad::eOk) return nullptr;
    return AcDbBlockTableRecord::cast(db()->peek(id.handle()));
}

// The blocks a user names: not the spaces, not anonymous ones.
void listBlocks() {
    auto* table = AcDbBlockTable::cast(db()->peek(db()->blockTableId().handle()));
    std::string s = "已定义的块:\n";
    int n = 0;
    for (const auto& id : table ? table->recordIds() : AcDbObjectIdArray{}) {
        auto* b = AcDbBlockTableRecord::cast(db()->peek(id.handle()));
        if (!b || b->isErased() || b->isLayout() || b->isAnonymous()) continue;
        s += std::string("  \"") + b->name() + "\"\n";
        ++n;
    }
    ed().print(s + (n ? "" : "  (无)\n"));
}

// Whether the block, or a block it holds a reference of, is `target`.
bool holds(const AcDbBlockTableRecord* block, const AcDbObjectId& target, int depth = 0) {
    if (!block || depth > 64) return false;
    if (block->objectId() == target) return true;
    for (const auto& id : block->entityIds())
        if (auto* ref = AcDbBlockReference::cast(peekEntity(id)); ref && !ref->isErased())
            if (holds(AcDbBlockTableRecord::cast(db()->peek(ref->blockTableRecord().handle())), target, depth + 1)) return true;
    return false;
}

// A reference of the block into model space with an attribute for each of its definitions that
// is not constant, holding the value given for it; the null id when it was refused.
using AttributeValues = std::vector<std::pair<const AcDbAttributeDefinition*, std::string>>;

AcDbObjectId placeReference(AcDbBlockReference* ref, const AttributeValues& values) {
    const AcDbObjectId refId = arxAppendToCurrentSpace(ref);
    AcDbBlockReference* w = nullptr;
    if (refId.isNull() || acdbOpenObject(w, refId, AcDb::kForWrite) != Acad::eOk) return refId;
    for (const auto& [def, value] : values) {
        auto* attr = new AcDbAttribute;
        attr->setAttributeFromBlock(def, w->blockTransform());
        // Defined on layer 0, an attribute goes where its reference is, as the block's other
        // entities of layer 0 show.
        if (std::string(def->layer()) == "0") attr->setLayer(w->layer());
        attr->setTextString(value.c_str());
        if (!attr->isDefaultAlignment()) attr->adjustAlignment(db());
        if (w->appendAttribute(attr) == Acad::eOk) attr->close();
        else delete attr;
    }
    w->close();
    return refId;
}

// The definitions a reference of the block asks values for, in the block's order.
std::vector<const AcDbAttributeDefinition*> definitionsOf(const AcDbObjectId& blockId) {
    std::vector<const AcDbAttributeDefinition*> out;
    auto* block = AcDbBlockTableRecord::cast(db()->peek(blockId.handle()));
    for (const auto& id : block ? block->entityIds() : AcDbObjectIdArray{})
        if (auto* def = AcDbAttributeDefinition::cast(peekEntity(id)); def && !def->isErased() && !def->isConstant())
            out.push_back(def);
    return out;
}

// ---- BLOCK ----

void blockCommand() {
    std::string name;
    while (true) {
        char s[512] = "";
        if (acedGetString(1, "\n输入块名或 [?]: ", s, sizeof s) != RTNORM) return;
        name = trimmed(s);
        if (name == "?") {
            listBlocks();
            continue;
        }
        if (name.empty()) return;
        if (!acdbSNValid(name.c_str()) || name[0] == '*') {
            ed().print("无效的块名。\n");
            continue;
        }
        break;
    }
    AcDbBlockTableRecord* existing = blockNamed(name);
    if (existing && (existing->isLayout() || existing->isErased())) {
        ed().print("无效的块名。\n");
        return;
    }
    if (existing) {
        acedInitGet(0, "Yes No");
        char kw[16] = "";
        int rc = acedGetKword(("\n块 \"" + name + "\" 已存在。是否重定义? [是(Y)/否(N)] <否>: ").c_str(), kw, sizeof kw);
        if (rc != RTNORM || std::string(kw) != "Yes") return;
    }
    ads_point base;
    if (acedGetPoint(nullptr, "\n指定插入基点: ", base) != RTNORM) return;
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) {
        ed().print("未选择对象, 未定义块。\n");
        return;
    }
    for (const auto& id : ids)
        if (auto* ref = AcDbBlockReference::cast(peekEntity(id)); ref && existing &&
            holds(AcDbBlockTableRecord::cast(db()->peek(ref->blockTableRecord().handle())), existing->objectId())) {
            ed().print("块不能引用自身。\n");
            return;
        }
    AcDbObjectId blockId;
    if (existing) {
        // A redefinition: the block's entities give way to the new ones, and every reference of
        // it shows the new ones.
        blockId = existing->objectId();
        for (const auto& id : AcDbObjectIdArray(existing->entityIds())) eraseEntity(id);
        AcDbBlockTableRecord* w = nullptr;
        if (acdbOpenObject(w, blockId, AcDb::kForWrite) != Acad::eOk) return;
        w->setOrigin(P(base));
        w->close();
    } else {
        AcDbBlockTable* table = nullptr;
        if (db()->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return;
        auto* rec = new AcDbBlockTableRecord;
        rec->setName(name.c_str());
        rec->setOrigin(P(base));
        if (table->add(blockId, rec) == Acad::eOk) rec->close();
        else delete rec, blockId = AcDbObjectId();
        table->close();
        if (blockId.isNull()) return ed().print("无法定义块 \"" + name + "\"。\n");
    }
    AcDbIdMapping map;
    if (db()->deepCloneObjects(ids, blockId, map) != Acad::eOk) return ed().print("无法定义块 \"" + name + "\"。\n");
    // The objects become a reference of their block where they stood, its attributes holding
    // their definitions' defaults.
    for (const auto& id : ids) eraseEntity(id);
    AttributeValues values;
    for (const AcDbAttributeDefinition* def : definitionsOf(blockId)) values.push_back({def, def->textString()});
    placeReference(new AcDbBlockReference(P(base), blockId), values);
    ed().print("已定义块 \"" + name + "\" (" + std::to_string(ids.size()) + " 个对象)。\n");
}

// ---- INSERT ----

// A drawing file of that name (or path) read in as a block named after it; null when there is
// none or it cannot be read.
AcDbBlockTableRecord* blockFromFile(const std::string& typed, std::string& name) {
    namespace fs = std::filesystem;
    std::string file = typed;
    if (arxUpper(fs::path(file).extension().string()) != ".DXF") file += ".dxf";
    char found[4096];
    if (acedFindFile(file.c_str(), found, sizeof found) != RTNORM) return nullptr;
    name = fs::path(found).stem().string();
    if (AcDbBlockTableRecord* b = blockNamed(name)) return b;
    AcDbDatabase source;
    ArxDxfReport report;
    if (arxDxfIn(&source, found, &report) != Acad::eOk) {
        ed().print("无法读取图形 " + std::string(found) + (report.error.empty() ? "" : ": " + report.error) + "\n");
        return nullptr;
    }
    AcDbObjectId id;
    if (db()->insert(id, name.c_str(), &source) != Acad::eOk) return nullptr;
    return AcDbBlockTableRecord::cast(db()->peek(id.handle()));
}

bool askScale(double& sx, double& sy, const AcGePoint3d& at) {
    // A factor, or a corner whose offsets from the insertion point give both factors.
    while (true) {
        acedInitGet(RSG_OTHER, nullptr);
        ads_point base, corner;
        put(base, at);
        int rc = acedGetPoint(base, "\n输入 X 比例因子，指定对角点 <1>: ", corner);
        if (rc == RTNONE) {
            sx = 1;
            break;
        }
        if (rc == RTNORM) {
            sx = corner[0] - at.x, sy = corner[1] - at.y;
            if (sx == 0 || sy == 0) {
                ed().print("比例因子不能为零。\n");
                continue;
            }
            return true;
        }
        if (rc != RTKWORD) return false;
        char* end = nullptr;
        const std::string t = keyword();
        sx = std::strtod(t.c_str(), &end);
        if (end != t.c_str() && !*end && sx != 0 && std::isfinite(sx)) break;
        ed().print("需要非零的比例因子或对角点。\n");
    }
    sy = sx;
    acedInitGet(RSG_NOZERO, nullptr);
    double y = sx;
    int rc = acedGetReal("\n输入 Y 比例因子或 <使用 X 比例因子>: ", &y);
    if (rc == RTNORM) sy = y;
    return rc == RTNORM || rc == RTNONE;
}

void insertCommand() {
    static std::string last;
    AcDbBlockTableRecord* block = nullptr;
    std::string name;
    while (!block) {
        char s[4096] = "";
        const std::string def = last.empty() || !blockNamed(last) ? "" : " <" + last + ">";
        int rc = acedGetString(1, ("\n输入块名或 [?]" + def + ": ").c_str(), s, sizeof s);
        if (rc != RTNORM) return;
        name = trimmed(s);
        if (name.empty() && !def.empty()) name = last;
        if (name.empty()) return;
        if (name == "?") {
            listBlocks();
            continue;
        }
        block = blockNamed(name);
        if (!block) block = blockFromFile(name, name);
        if (block && (block->isLayout() || block->isErased())) block = nullptr;
        if (!block) ed().print("找不到块或图形文件 \"" + name + "\"。\n");
    }
    last = name;
    const AcDbObjectId blockId = block->objectId();
    // Scale and turn given ahead of the insertion point are not asked again after it.
    bool scaled = false, turned = false;
    double sx = 1, sy = 1, rotation = 0;
    ads_point at;
    while (true) {
        acedInitGet(0, "Scale Rotate");
        int rc = acedGetPoint(nullptr, "\n指定插入点或 [比例(S)/旋转(R)]: ", at);
        if (rc == RTNORM) break;
        if (rc != RTKWORD) return;
        if (keyword() == "Scale") {
            double f = 1;
            acedInitGet(RSG_NOZERO, nullptr);
            rc = acedGetReal("\n指定 XYZ 轴的比例因子 <1>: ", &f);
            if (rc == RTCAN) return;
            sx = sy = rc == RTNORM ? f : 1;
            scaled = true;
        } else {
            rc = acedGetAngle(nullptr, "\n指定旋转角度 <0>: ", &rotation);
            if (rc == RTCAN) return;
            if (rc == RTNONE) rotation = 0;
            turned = true;
        }
    }
    if (!scaled && !askScale(sx, sy, P(at))) return;
    if (!turned) {
        int rc = acedGetAngle(at, "\n指定旋转角度 <0>: ", &rotation);
        if (rc == RTNONE) rotation = 0;
        else if (rc != RTNORM) return;
    }
    auto* ref = new AcDbBlockReference(P(at), blockId);
    ref->setScaleFactors(AcGeScale3d(sx, sy, std::fabs(sx)));
    ref->setRotation(rotation);
    // The attributes' values are asked before the reference joins the drawing: Escape leaves
    // nothing behind.
    AttributeValues values;
    for (const AcDbAttributeDefinition* def : definitionsOf(blockId)) {
        if (values.empty()) ed().print("输入属性值\n");
        const std::string shown = *def->prompt() ? def->prompt() : def->tag();
        char s[1024] = "";
        int rc = acedGetString(1, ("\n" + shown + " <" + def->textString() + ">: ").c_str(), s, sizeof s);
        if (rc != RTNORM) {
            delete ref;
            return;
        }
        values.push_back({def, *s ? s : def->textString()});
    }
    placeReference(ref, values);
}

}  // namespace

void arxRegisterBlockCommands(AcEdCommandStack* s) {
    s->addBuiltin("BLOCK", onDrawing(blockCommand));
    s->addBuiltin("INSERT", onDrawing(insertCommand));
}
