// The commands a facade draughtsman draws frames and panel outlines with, beside the host's
// drawing commands: LAYER, RECTANG, OFFSET, TRIM and MIRROR. Each runs as one step U takes back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "HostCommon.h"
#include "toolbase/Trim.h"

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }
AcDbDatabase* db() { return ed().database(); }

AcGePoint3d P(const ads_point p) { return {p[0], p[1], p[2]}; }

std::string keyword() {
    char kw[64] = "";
    acedGetInput(kw, sizeof kw);
    return kw;
}

std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.4f", v);
    return b;
}

// An entity pick that gave nothing was answered with Enter (which ends a command's picks),
// not by a pick on empty space (which asks again).
bool enterAnswered() {
    resbuf v{};
    return acedGetVar("ERRNO", &v) == RTNORM && v.resval.rint == 52;
}

void erase(const AcDbObjectId& id) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) return;
    e->erase();
    e->close();
}

// ---- LAYER ----

// The colour of an answer: an index 1–255 or one of the seven named colours.
int colourOf(std::string s) {
    s = arxUpper(std::string(toolbase::Trim(s)));
    static const char* const names[][2] = {{"RED", "红"},  {"YELLOW", "黄"}, {"GREEN", "绿"},  {"CYAN", "青"},
                                           {"BLUE", "蓝"}, {"MAGENTA", "洋红"}, {"WHITE", "白"}};
    for (int i = 0; i < 7; ++i)
        if (s == names[i][0] || s == names[i][1]) return i + 1;
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == '\0' && n >= 1 && n <= 255 ? (int)n : 0;
}

// The names of a comma-separated list; each may hold the wildcards * and ?.
std::vector<std::string> nameList(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t c = s.find(',', start);
        std::string n = toolbase::Trim(s.substr(start, c == std::string::npos ? std::string::npos : c - start));
        if (!n.empty()) out.push_back(n);
        if (c == std::string::npos) break;
        start = c + 1;
    }
    return out;
}

// A layer name the DXF reader of any program takes: no characters that names may not hold.
bool validLayerName(const std::string& n) {
    return !n.empty() && n.size() <= 255 && n.find_first_of("<>/\\\":;?*|,=`") == std::string::npos;
}

std::vector<AcDbLayerTableRecord*> layersMatching(const std::string& list) {
    std::vector<AcDbLayerTableRecord*> out;
    auto* table = AcDbSymbolTable::cast(db()->peek(db()->layerTableId().handle()));
    if (!table) return out;
    for (const std::string& pattern : nameList(list))
        for (const AcDbObjectId& id : table->recordIds()) {
            auto* r = AcDbLayerTableRecord::cast(db()->peek(id.handle()));
            if (r && !r->isErased() && acutWcMatch(arxUpper(r->name()).c_str(), arxUpper(pattern).c_str()) == RTNORM &&
                std::find(out.begin(), out.end(), r) == out.end())
                out.push_back(r);
        }
    return out;
}

AcDbObjectId makeLayer(const std::string& name) {
    AcDbLayerTable* table = nullptr;
    AcDbObjectId id;
    if (db()->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return id;
    if (table->getAt(name.c_str(), id) != Acad::eOk) {
        auto* r = new AcDbLayerTableRecord;
        r->setName(name.c_str());
        if (table->add(id, r) == Acad::eOk) r->close();
        else delete r, id = AcDbObjectId();
    }
    table->close();
    return id;
}

std::string askNames(const std::string& prompt, bool single) {
    char s[1024] = "";
    if (acedGetString(1, prompt.c_str(), s, sizeof s) != RTNORM) return "";
    std::string n(toolbase::Trim(s));
    if (single && n.find(',') != std::string::npos) return "";
    return n;
}

// Each layer named is changed by `change`, which may refuse with a message for one of them;
// Enter names the layer offered as the default, if any.
template <class Change>
void changeLayers(const std::string& prompt, Change change, const std::string& offered = "") {
    char s[1024] = "";
    const std::string asked = offered.empty() ? prompt : prompt.substr(0, prompt.rfind(':')) + " <" + offered + ">: ";
    if (acedGetString(1, asked.c_str(), s, sizeof s) != RTNORM) return;
    std::string list = std::string(toolbase::Trim(s));
    if (list.empty()) list = offered;
    if (list.empty()) return;
    std::vector<AcDbLayerTableRecord*> layers = layersMatching(list);
    if (layers.empty()) ed().print("未找到匹配的图层。\n");
    for (AcDbLayerTableRecord* l : layers) {
        AcDbLayerTableRecord* w = nullptr;
        if (acdbOpenObject(w, l->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
        change(w);
        w->close();
    }
}

void listLayers() {
    auto* table = AcDbSymbolTable::cast(db()->peek(db()->layerTableId().handle()));
    if (!table) return;
    std::string s = "图层名                  状态          颜色\n";
    for (const AcDbObjectId& id : table->recordIds()) {
        auto* r = AcDbLayerTableRecord::cast(db()->peek(id.handle()));
        if (!r || r->isErased()) continue;
        std::string line = r->name();
        line += std::string(std::max<int>(2, 24 - (int)line.size()), ' ');
        line += std::string(r->isOff() ? "关" : "开") + (r->isFrozen() ? " 冻结" : " 解冻");
        line += "     " + std::to_string(r->color().colorIndex());
        if (id == db()->clayer()) line += "  (当前)";
        s += line + "\n";
    }
    ed().print(s);
}

void layerCommand() {
    while (true) {
        acedInitGet(0, "? Make Set New ON OFF Color Freeze Thaw");
        char word[64] = "";
        int rc = acedGetKword("\n输入选项 [?/生成(M)/设置(S)/新建(N)/开(ON)/关(OFF)/颜色(C)/冻结(F)/解冻(T)]: ", word,
                              sizeof word);
        if (rc != RTNORM) return;
        const std::string k = word;
        AcDbObjectId current = db()->clayer();
        if (k == "?") {
            listLayers();
        } else if (k == "New" || k == "Make") {
            const bool make = k == "Make";
            std::string names = askNames(make ? "\n输入要生成的图层名 (成为当前图层): " : "\n输入新图层的名称列表: ", make);
            std::vector<std::string> list = nameList(names);
            for (const std::string& n : list) {
                if (!validLayerName(n)) {
                    ed().print("无效的图层名: " + n + "\n");
                    continue;
                }
                AcDbObjectId id = makeLayer(n);
                if (make && !id.isNull()) {
                    AcDbLayerTableRecord* r = nullptr;
                    // A layer made current is on and thawed, as drawing on it expects.
                    if (acdbOpenObject(r, id, AcDb::kForWrite) == Acad::eOk) {
                        r->setIsFrozen(false);
                        r->setIsOff(false);
                        r->close();
                    }
                    db()->setClayer(id);
                }
            }
            if (make && list.empty()) ed().print("需要一个图层名。\n");
        } else if (k == "Set") {
            std::string n = askNames("\n输入要置为当前的图层名: ", true);
            std::vector<AcDbLayerTableRecord*> l = n.empty() ? std::vector<AcDbLayerTableRecord*>{} : layersMatching(n);
            if (l.size() != 1) ed().print("未找到图层“" + n + "”。\n");
            else if (l[0]->isFrozen()) ed().print("不能将冻结的图层置为当前。\n");
            else db()->setClayer(l[0]->objectId());
        } else if (k == "ON" || k == "OFF") {
            const bool off = k == "OFF";
            changeLayers(off ? "\n输入要关闭的图层名列表: " : "\n输入要打开的图层名列表: ", [&](AcDbLayerTableRecord* r) {
                if (off && r->objectId() == current) ed().print("当前图层已关闭。\n");
                r->setIsOff(off);
            });
        } else if (k == "Freeze" || k == "Thaw") {
            const bool freeze = k == "Freeze";
            changeLayers(freeze ? "\n输入要冻结的图层名列表: " : "\n输入要解冻的图层名列表: ", [&](AcDbLayerTableRecord* r) {
                if (freeze && r->objectId() == current) {
                    ed().print("不能冻结当前图层。\n");
                    return;
                }
                r->setIsFrozen(freeze);
            });
        } else if (k == "Color") {
            char c[64] = "";
            acedInitGet(RSG_NONULL, nullptr);
            if (acedGetString(0, "\n输入颜色名或编号 (1-255): ", c, sizeof c) != RTNORM) return;
            const int index = colourOf(c);
            if (!index) {
                ed().print("颜色必须是 1 到 255 的编号或颜色名。\n");
                continue;
            }
            AcCmColor colour;
            colour.setColorIndex((Adesk::Int16)index);
            // The current layer is what a colour is most often given to.
            auto* cur = AcDbLayerTableRecord::cast(db()->peek(current.handle()));
            changeLayers("\n输入颜色为 " + std::to_string(index) + " 的图层名列表: ",
                         [&](AcDbLayerTableRecord* r) { r->setColor(colour); }, cur ? cur->name() : "");
        }
    }
}

// ---- RECTANG ----

void rectangCommand() {
    static double fillet = 0, width = 0;
    ads_point a;
    while (true) {
        acedInitGet(0, "Fillet Width");
        int rc = acedGetPoint(nullptr,
                              ("\n指定第一个角点或 [圆角(F)/宽度(W)] <圆角 " + num(fillet) + ", 宽度 " + num(width) + ">: ").c_str(), a);
        if (rc == RTNORM) break;
        if (rc != RTKWORD) return;
        const bool isFillet = keyword() == "Fillet";
        double v = isFillet ? fillet : width;
        acedInitGet(RSG_NONEG, nullptr);
        rc = acedGetDist(nullptr, (std::string(isFillet ? "\n指定矩形的圆角半径" : "\n指定矩形的线宽") + " <" + num(v) + ">: ").c_str(), &v);
        if (rc == RTCAN) return;
        if (rc == RTNORM) (isFillet ? fillet : width) = v;
    }
    AcGePoint3d p = P(a), q;
    while (true) {
        acedInitGet(0, "Dimensions");
        ads_point b;
        int rc = acedGetCorner(a, "\n指定另一个角点或 [尺寸(D)]: ", b);
        if (rc == RTNORM) {
            q = P(b);
        } else if (rc == RTKWORD) {
            double l = 0, w = 0;
            acedInitGet(RSG_NONULL | RSG_NOZERO | RSG_NONEG, nullptr);
            if (acedGetDist(nullptr, "\n指定矩形的长度: ", &l) != RTNORM) return;
            acedInitGet(RSG_NONULL | RSG_NOZERO | RSG_NONEG, nullptr);
            if (acedGetDist(nullptr, "\n指定矩形的宽度: ", &w) != RTNORM) return;
            // The side of the first corner the rectangle lies on.
            if (acedGetPoint(a, "\n指定另一个角点: ", b) != RTNORM) return;
            q = {p.x + (b[0] < p.x ? -l : l), p.y + (b[1] < p.y ? -w : w), p.z};
        } else {
            return;
        }
        if (std::fabs(q.x - p.x) > 1e-9 && std::fabs(q.y - p.y) > 1e-9) break;
        ed().print("矩形的长度和宽度不能为零。\n");
    }
    const double lx = std::fabs(q.x - p.x), ly = std::fabs(q.y - p.y);
    // A fillet that does not fit is left off, as the corners cannot hold it.
    double r = fillet;
    if (2 * r >= std::min(lx, ly) - 1e-12) {
        if (r > 0) ed().print("矩形太小, 无法加圆角。\n");
        r = 0;
    }
    // Counter-clockwise from the lower left corner; each rounded corner is a quarter arc.
    const double x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x), y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    std::vector<std::pair<AcGePoint2d, double>> v;
    const double bulge = std::tan(acge::kPi / 8);
    if (r > 0) {
        v = {{{x0 + r, y0}, 0}, {{x1 - r, y0}, bulge}, {{x1, y0 + r}, 0}, {{x1, y1 - r}, bulge},
             {{x1 - r, y1}, 0}, {{x0 + r, y1}, bulge}, {{x0, y1 - r}, 0}, {{x0, y0 + r}, bulge}};
    } else {
        v = {{{x0, y0}, 0}, {{x1, y0}, 0}, {{x1, y1}, 0}, {{x0, y1}, 0}};
    }
    auto* pl = new AcDbPolyline((unsigned)v.size());
    for (unsigned i = 0; i < v.size(); ++i) pl->addVertexAt(i, v[i].first, v[i].second, width, width);
    pl->setClosed(true);
    pl->setElevation(p.z);
    if (width > 0) pl->setConstantWidth(width);
    arxAppendToCurrentSpace(pl);
}

// ---- OFFSET ----

// The copy of the curve at the distance on the side of the point; null when there is none.
AcDbCurve* offsetToward(const AcDbCurve* c, double d, const AcGePoint3d& side) {
    AcDbCurve* best = nullptr;
    double bestDistance = 1e300;
    for (double s : {d, -d}) {
        AcDbVoidPtrArray made;
        if (c->getOffsetCurves(s, made) != Acad::eOk) continue;
        for (void* m : made) {
            auto* o = static_cast<AcDbCurve*>(static_cast<AcDbEntity*>(m));
            AcGePoint3d near;
            const double dist = o->getClosestPointTo(side, near) == Acad::eOk ? near.distanceTo(side) : 1e300;
            if (!best && dist < bestDistance) {
                bestDistance = dist;
                best = o;
            } else if (best && dist < bestDistance) {
                delete best;
                bestDistance = dist;
                best = o;
            } else {
                delete o;
            }
        }
    }
    return best;
}

// What came of one picked curve in the pick loop: a step done (Undo takes it back), nothing
// done (the reason is printed), or the end of the command.
enum class Picked { kStep, kNone, kEnd };

// The pick loop OFFSET and TRIM share: curves are picked one after another until Enter, Escape
// or Exit (where |keywords| offer it); Undo takes back the last step (|undo| false: there is
// none). |step| gets each picked curve open for read, closes it and says what came of it. |verb|
// names the work in the loop's messages.
void pickCurves(const char* prompt, const char* keywords, const std::string& verb,
                const std::function<Picked(AcDbCurve*, const AcDbObjectId&, const AcGePoint3d&)>& step,
                const std::function<bool()>& undo) {
    while (true) {
        acedInitGet(0, keywords);
        ads_name en;
        ads_point picked;
        const int rc = acedEntSel(prompt, en, picked);
        if (rc == RTKWORD) {
            if (keyword() == "Exit") return;
            if (!undo()) ed().print("没有可放弃的" + verb + "。\n");
            continue;
        }
        if (rc == RTCAN) return;
        if (rc != RTNORM) {
            if (enterAnswered()) return;
            continue;
        }
        AcDbObjectId id;
        acdbGetObjectId(id, en);
        AcDbCurve* c = nullptr;
        if (acdbOpenObject(c, id, AcDb::kForRead) != Acad::eOk) {
            ed().print("无法" + verb + "该对象。\n");
            continue;
        }
        if (step(c, id, P(picked)) == Picked::kEnd) return;
    }
}

void offsetCommand() {
    static double last = -1;  // -1: through a point
    double d = last;
    acedInitGet(RSG_NOZERO | RSG_NONEG, "Through");
    std::string def = last > 0 ? num(last) : "通过";
    int rc = acedGetDist(nullptr, ("\n指定偏移距离或 [通过(T)] <" + def + ">: ").c_str(), &d);
    if (rc == RTKWORD) d = -1;
    else if (rc == RTNONE) d = last;
    else if (rc != RTNORM) return;
    last = d;
    std::vector<AcDbObjectId> made;
    auto step = [&](AcDbCurve* c, const AcDbObjectId&, const AcGePoint3d&) {
        ads_point side;
        const int answer = acedGetPoint(nullptr, d > 0 ? "\n指定要偏移的那一侧上的点: " : "\n指定通过点: ", side);
        if (answer != RTNORM) {
            c->close();
            return answer == RTCAN ? Picked::kEnd : Picked::kNone;
        }
        double dist = d;
        if (dist <= 0) {
            AcGePoint3d near;
            if (c->getClosestPointTo(P(side), near, true) != Acad::eOk || near.distanceTo(P(side)) < 1e-12) {
                c->close();
                ed().print("通过点在对象上, 无法偏移。\n");
                return Picked::kNone;
            }
            dist = near.distanceTo(P(side));
        }
        AcDbCurve* o = offsetToward(c, dist, P(side));
        c->close();
        if (!o) {
            ed().print("无法偏移该对象。\n");
            return Picked::kNone;
        }
        made.push_back(arxAppendToCurrentSpace(o, false));
        return Picked::kStep;
    };
    auto undo = [&] {
        if (made.empty()) return false;
        erase(made.back());
        made.pop_back();
        return true;
    };
    pickCurves("\n选择要偏移的对象，或 [退出(E)/放弃(U)] <退出>: ", "Exit Undo", "偏移", step, undo);
}

// ---- TRIM ----

// The piece of the curve nearest the point among the pieces the parameters cut it into, which
// the caller owns; null when the curve cannot be cut there.
AcDbCurve* nearestPiece(const AcDbCurve* c, const AcGeDoubleArray& params, const AcGePoint3d& near,
                        std::vector<AcDbEntity*>* others = nullptr) {
    AcDbVoidPtrArray pieces;
    if (c->getSplitCurves(params, pieces) != Acad::eOk || pieces.size() < 2) {
        for (void* p : pieces) delete static_cast<AcDbEntity*>(p);
        return nullptr;
    }
    size_t best = 0;
    double nearest = 1e300;
    for (size_t i = 0; i < pieces.size(); ++i) {
        AcGePoint3d q;
        auto* piece = static_cast<AcDbCurve*>(static_cast<AcDbEntity*>(pieces[i]));
        const double d = piece->getClosestPointTo(near, q) == Acad::eOk ? q.distanceTo(near) : 1e300;
        if (d < nearest) nearest = d, best = i;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto* piece = static_cast<AcDbEntity*>(pieces[i]);
        if (i == best) continue;
        if (others) others->push_back(piece);
        else delete piece;
    }
    return static_cast<AcDbCurve*>(static_cast<AcDbEntity*>(pieces[best]));
}

// The curve less its piece between the two cutting edges nearest the pick (between the pick's
// edge and the curve's end where only one side is cut), what lies beyond those edges staying
// whole so that a second pick can trim it further; false when the edges do not cut it.
bool trimmed(const AcDbCurve* c, const std::vector<AcDbEntity*>& edges, const AcGePoint3d& pick,
             std::vector<AcDbEntity*>& kept) {
    AcGeDoubleArray params;
    double start = 0, end = 0;
    c->getStartParam(start);
    c->getEndParam(end);
    for (const AcDbEntity* e : edges) {
        if (e == c) continue;
        AcGePoint3dArray pts;
        if (c->intersectWith(e, AcDb::kOnBothOperands, pts) != Acad::eOk) continue;
        for (const AcGePoint3d& p : pts) {
            double t;
            if (c->getParamAtPoint(p, t) != Acad::eOk) continue;
            // Cuts at the ends of an open curve leave it whole.
            if (!c->isClosed() && (t <= start + 1e-9 || t >= end - 1e-9)) continue;
            params.push_back(t);
        }
    }
    std::sort(params.begin(), params.end());
    params.erase(std::unique(params.begin(), params.end(), [](double a, double b) { return b - a < 1e-9; }), params.end());
    // A closed curve needs two cuts to lose a piece between them.
    if (params.empty() || (c->isClosed() && params.size() < 2)) return false;
    // The piece picked, among all the cuts make; then the cuts on either side of its middle.
    std::unique_ptr<AcDbCurve> picked(nearestPiece(c, params, pick));
    AcGePoint3d middle;
    double at = 0;
    if (!picked || picked->getPointAtDist(picked->length() / 2, middle) != Acad::eOk ||
        c->getParamAtPoint(middle, at) != Acad::eOk)
        return false;
    const auto above = std::upper_bound(params.begin(), params.end(), at);
    AcGeDoubleArray around;
    if (above != params.begin()) around.push_back(*(above - 1));
    else if (c->isClosed()) around.push_back(params.back());  // round past the start
    if (above != params.end()) around.push_back(*above);
    else if (c->isClosed()) around.push_back(params.front());
    std::sort(around.begin(), around.end());
    std::unique_ptr<AcDbCurve> gone(nearestPiece(c, around, middle, &kept));
    return gone != nullptr;
}

void trimCommand() {
    ed().print("选择剪切边...\n");
    std::vector<AcDbObjectId> edgeIds = arxSelectObjects();
    // None chosen: every object of the drawing cuts.
    if (edgeIds.empty()) edgeIds = arxAllObjects();
    // Each trim is a step of its own inside the command: Undo takes back the last.
    std::vector<std::pair<std::vector<AcDbObjectId>, AcDbObjectId>> steps;  // pieces made, curve erased
    auto step = [&](AcDbCurve* c, const AcDbObjectId& id, const AcGePoint3d& pick) {
        std::vector<AcDbEntity*> edges;
        for (const AcDbObjectId& e : edgeIds) {
            auto* ent = AcDbEntity::cast(db()->peek(e.handle()));
            if (ent && !ent->isErased()) edges.push_back(ent);
        }
        std::vector<AcDbEntity*> kept;
        const bool cut = trimmed(c, edges, pick, kept);
        c->close();
        if (!cut) {
            ed().print("对象未与剪切边相交。\n");
            return Picked::kNone;
        }
        std::vector<AcDbObjectId> made;
        for (AcDbEntity* k : kept) made.push_back(arxAppendToCurrentSpace(k, false));
        erase(id);
        // The pieces cut others in turn where the curve was an edge itself.
        if (std::find(edgeIds.begin(), edgeIds.end(), id) != edgeIds.end())
            edgeIds.insert(edgeIds.end(), made.begin(), made.end());
        steps.push_back({made, id});
        return Picked::kStep;
    };
    auto undo = [&] {
        if (steps.empty()) return false;
        for (const AcDbObjectId& id : steps.back().first) erase(id);
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, steps.back().second, AcDb::kForWrite, true) == Acad::eOk) {
            e->erase(false);
            e->close();
        }
        steps.pop_back();
        return true;
    };
    pickCurves("\n选择要修剪的对象，或 [放弃(U)]: ", "Undo", "修剪", step, undo);
}

// ---- MIRROR ----

void mirrorCommand() {
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    ads_point a, b;
    if (acedGetPoint(nullptr, "\n指定镜像线的第一点: ", a) != RTNORM) return;
    while (true) {
        if (acedGetPoint(a, "\n指定镜像线的第二点: ", b) != RTNORM) return;
        if (!P(a).isEqualTo(P(b))) break;
        ed().print("镜像线的两点不能重合。\n");
    }
    acedInitGet(0, "Yes No");
    char word[16] = "";
    int rc = acedGetKword("\n要删除源对象吗？[是(Y)/否(N)] <否>: ", word, sizeof word);
    if (rc == RTCAN) return;
    const bool eraseSource = rc == RTNORM && std::string(word) == "Yes";
    const AcGeVector3d along = P(b) - P(a);
    const AcGeMatrix3d m = AcGeMatrix3d().setToMirroring(P(a), AcGeVector3d(-along.y, along.x, 0).normal());
    arxhost::LeftBehind left("镜像");
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbEntity* copy = nullptr;
        if (auto* t = AcDbText::cast(e)) {
            // Texts stay readable: the copy keeps the direction and takes the mirrored place of
            // the text's box.
            AcDbExtents box;
            copy = AcDbEntity::cast(t->clone());
            if (copy && t->getGeomExtents(box) == Acad::eOk) {
                AcGePoint3d centre = box.minPoint() + (box.maxPoint() - box.minPoint()) / 2;
                AcGePoint3d to = centre;
                to.transformBy(m);
                copy->transformBy(AcGeMatrix3d::translation(to - centre));
            }
        } else if (e->getTransformedCopy(m, copy) != Acad::eOk) {
            copy = nullptr;
        }
        if (!copy) left.add(id, e);
        e->close();
        if (copy) arxAppendToCurrentSpace(copy, false);
        if (copy && eraseSource) erase(id);
    }
}

}  // namespace

void arxRegisterEditCommands(AcEdCommandStack* s) {
    s->addBuiltin("LAYER", arxhost::onDrawing(layerCommand));
    s->addBuiltin("RECTANG", arxhost::onDrawing(rectangCommand));
    s->addBuiltin("OFFSET", arxhost::onDrawing(offsetCommand));
    s->addBuiltin("TRIM", arxhost::onDrawing(trimCommand));
    s->addBuiltin("MIRROR", arxhost::onDrawing(mirrorCommand));
}
