// R12 records as later versions hold them: with their subclass markers. An R12 drawing is saved
// in a later version, and its records, kept as read, must read there as what they are.
#include <vector>
#include <string_view>

#include "DxfRecords.h"

using arxdxf::Pair;

namespace {

// The groups every entity has, under "AcDbEntity".
bool commonEntityCode(int c) {
    return c == 8 || c == 6 || c == 62 || c == 67 || c == 48 || c == 60 || c == 370 || c == 420 || c == 430 ||
           c == 440 || c == 347 || c == 390 || c == 284;
}

struct Subclass {
    const char* marker;
    // The codes that go under it; empty: all that no later subclass takes.
    std::vector<int> codes;
};

bool inList(const std::vector<int>& codes, int c) {
    for (int x : codes)
        if (x == c) return true;
    return false;
}

const std::vector<int> kTextCodes = {10, 20, 30, 40, 1, 50, 41, 51, 7, 71, 72, 11, 21, 31, 39, 210, 220, 230};
const std::vector<int> kNone = {};

// The subclasses of a kind: groups go to the first subclass that names their code, the others
// to the last one that names none.
std::vector<Subclass> subclassesOf(std::string_view type, long flags) {
    if (type == "LINE") return {{"AcDbLine", kNone}};
    if (type == "POINT") return {{"AcDbPoint", kNone}};
    if (type == "CIRCLE") return {{"AcDbCircle", kNone}};
    if (type == "ARC") return {{"AcDbCircle", kNone}, {"AcDbArc", {50, 51}}};
    if (type == "TRACE" || type == "SOLID") return {{"AcDbTrace", kNone}};
    if (type == "3DFACE") return {{"AcDbFace", kNone}};
    if (type == "TEXT") return {{"AcDbText", kNone}, {"AcDbText", {73}}};
    if (type == "SHAPE") return {{"AcDbShape", kNone}};
    if (type == "INSERT") return {{"AcDbBlockReference", kNone}};
    if (type == "ATTDEF") return {{"AcDbText", kTextCodes}, {"AcDbAttributeDefinition", kNone}};
    if (type == "ATTRIB") return {{"AcDbText", kTextCodes}, {"AcDbAttribute", kNone}};
    if (type == "POLYLINE") {
        const char* m = (flags & 8) ? "AcDb3dPolyline" : (flags & 16) ? "AcDbPolygonMesh"
                      : (flags & 64) ? "AcDbPolyFaceMesh" : "AcDb2dPolyline";
        return {{m, kNone}};
    }
    if (type == "VERTEX") {
        if ((flags & 128) && !(flags & 64)) return {{"AcDbFaceRecord", kNone}};
        const char* m = (flags & 32) ? "AcDb3dPolylineVertex" : (flags & 128) ? "AcDbPolyFaceMeshVertex"
                      : (flags & 64) ? "AcDbPolygonMeshVertex" : "AcDb2dVertex";
        return {{"AcDbVertex", {-9999}}, {m, kNone}};
    }
    if (type == "SEQEND") return {};
    if (type == "VIEWPORT") return {{"AcDbViewport", kNone}};
    if (type == "DIMENSION") {
        const std::vector<int> base = {2, 3, 10, 20, 30, 11, 21, 31, 12, 22, 32, 70, 1, 51, 53, 71, 72, 41, 42, 210, 220, 230};
        switch (flags & 15) {
        case 0: return {{"AcDbDimension", base}, {"AcDbAlignedDimension", kNone}, {"AcDbRotatedDimension", {-9999}}};
        case 1: return {{"AcDbDimension", base}, {"AcDbAlignedDimension", kNone}};
        case 2: return {{"AcDbDimension", base}, {"AcDb2LineAngularDimension", kNone}};
        case 3: return {{"AcDbDimension", base}, {"AcDbDiametricDimension", kNone}};
        case 4: return {{"AcDbDimension", base}, {"AcDbRadialDimension", kNone}};
        case 5: return {{"AcDbDimension", base}, {"AcDb3PointAngularDimension", kNone}};
        case 6: return {{"AcDbDimension", base}, {"AcDbOrdinateDimension", kNone}};
        default: return {{"AcDbDimension", kNone}};
        }
    }
    if (type == "BLOCK") return {{"AcDbBlockBegin", kNone}};
    if (type == "ENDBLK") return {{"AcDbBlockEnd", kNone}};
    return {};
}

const char* tableRecordSubclass(std::string_view type) {
    if (type == "LAYER") return "AcDbLayerTableRecord";
    if (type == "LTYPE") return "AcDbLinetypeTableRecord";
    if (type == "STYLE") return "AcDbTextStyleTableRecord";
    if (type == "VIEW") return "AcDbViewTableRecord";
    if (type == "UCS") return "AcDbUCSTableRecord";
    if (type == "VPORT") return "AcDbViewportTableRecord";
    if (type == "APPID") return "AcDbRegAppTableRecord";
    if (type == "DIMSTYLE") return "AcDbDimStyleTableRecord";
    return nullptr;
}

long flagsOf(const Pair* b, const Pair* e) {
    for (const Pair* p = b + 1; p < e; ++p)
        if (p->code == 70) {
            long v = 0;
            std::string_view s = toolbase::Trim(p->value);
            std::from_chars(s.data(), s.data() + s.size(), v);
            return v;
        }
    return 0;
}

// A record's own handle: 105 of a dimension style (whose 5 names its arrowhead in R12), 5 of
// the others.
bool isHandle(std::string_view type, int code) { return type == "DIMSTYLE" ? code == 105 : code == 5 || code == 105; }

void upgrade(const Pair* b, const Pair* e, bool tables, std::vector<Pair>& out) {
    auto marker = [&](const char* m) { out.push_back({100, b->line, m}); };
    std::string_view type = toolbase::Trim(b->value);
    out.push_back(*b);
    const Pair* p = b + 1;
    // The head: the handle.
    std::vector<const Pair*> rest;
    for (; p < e; ++p) {
        if (isHandle(type, p->code)) out.push_back(*p);
        else rest.push_back(p);
    }
    std::vector<const Pair*> xdata;
    std::vector<const Pair*> body;
    for (const Pair* q : rest) (q->code >= 1000 ? xdata : body).push_back(q);
    if (type == "TABLE") {
        // The table's name first, then its subclass with the count.
        for (const Pair* q : body)
            if (q->code == 2) out.push_back(*q);
        marker("AcDbSymbolTable");
        for (const Pair* q : body)
            if (q->code != 2) out.push_back(*q);
    } else if (tables) {
        marker("AcDbSymbolTableRecord");
        if (const char* m = tableRecordSubclass(type)) marker(m);
        for (const Pair* q : body) out.push_back(*q);
    } else {
        marker("AcDbEntity");
        for (const Pair* q : body)
            if (commonEntityCode(q->code)) out.push_back(*q);
        std::vector<Subclass> subs = subclassesOf(type, flagsOf(b, e));
        // The subclass that takes what no other names: the last one with no codes of its own.
        size_t open = subs.size();
        for (size_t i = 0; i < subs.size(); ++i)
            if (subs[i].codes.size() == 0) open = i;
        for (size_t i = 0; i < subs.size(); ++i) {
            marker(subs[i].marker);
            for (const Pair* q : body) {
                if (commonEntityCode(q->code)) continue;
                size_t home = open;
                for (size_t k = 0; k < subs.size(); ++k)
                    if (inList(subs[k].codes, q->code)) {
                        home = k;
                        break;
                    }
                if (home == open && open == subs.size()) home = subs.size() - 1;
                if (home == i) out.push_back(*q);
            }
        }
    }
    for (const Pair* q : xdata) out.push_back(*q);
}

// A record that has its markers already: as it is, but for its handle, which R12 lets stand
// among the common groups (after the layer and the line type): it goes to the head, where every
// later version has it, so that the record is not read as one without a handle that holds one.
void keepMarked(const Pair* b, const Pair* e, std::vector<Pair>& out) {
    std::string_view type = toolbase::Trim(b->value);
    const Pair* handle = nullptr;
    bool inHead = true;
    for (const Pair* p = b + 1; p < e && p->code != 1001 && !handle; ++p) {
        if (p->code == 100) inHead = false;
        if (isHandle(type, p->code)) {
            if (inHead) break;  // where it belongs
            handle = p;
        }
    }
    out.push_back(*b);
    if (handle) out.push_back(*handle);
    for (const Pair* p = b + 1; p < e; ++p)
        if (p != handle) out.push_back(*p);
}

}  // namespace

std::vector<Pair> arxDxfUpgradeR12(const std::vector<Pair>& pairs) {
    std::vector<Pair> out;
    out.reserve(pairs.size() + pairs.size() / 4);
    std::string_view section;
    for (size_t i = 0; i < pairs.size();) {
        const Pair& p = pairs[i];
        if (p.code == 0 && toolbase::Trim(p.value) == "SECTION" && i + 1 < pairs.size() && pairs[i + 1].code == 2) {
            section = toolbase::Trim(pairs[i + 1].value);
            out.push_back(pairs[i]);
            out.push_back(pairs[i + 1]);
            i += 2;
            continue;
        }
        std::string_view v = toolbase::Trim(p.value);
        bool records = section == "TABLES" || section == "BLOCKS" || section == "ENTITIES";
        if (p.code != 0 || !records || v == "ENDSEC" || v == "EOF" || v == "ENDTAB") {
            out.push_back(p);
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < pairs.size() && pairs[j].code != 0) ++j;
        // A record that has its markers already (a writer of a later version that names R12)
        // stays as it is.
        bool marked = false;
        for (size_t k = i + 1; k < j && !marked; ++k) marked = pairs[k].code == 100;
        if (marked) keepMarked(&pairs[i], pairs.data() + j, out);
        else upgrade(&pairs[i], pairs.data() + j, section == "TABLES", out);
        i = j;
    }
    return out;
}
