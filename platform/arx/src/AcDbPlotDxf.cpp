// Page setups and layouts in drawing files: the groups of PLOTSETTINGS and LAYOUT objects as CAD
// programs write them, so that a page setup saved here opens with its paper, device and window
// in other programs and comes back unchanged.
#include <cmath>

#include "arx/AcDbDxfFiler.h"
#include <algorithm>

#include "arx/AcDbEntities.h"
#include "arx/AcDbPlot.h"
#include "DxfPageSetups.h"

namespace {

// Bits of group 70 of a page setup.
enum : int {
    // These five bits are the ones taken apart into fields of their own; the rest travel in
    // otherFlags. A group 70 of 21 (16 + 4 + 1) reads as standard scale, centred and otherFlags 1,
    // and is written as 21 again.
    kFlagPlotCentered = 4,
    kFlagPlotHidden = 8,
    kFlagUseStandardScale = 16,
    kFlagPlotPlotStyles = 32,
    kFlagModelType = 1024,
};

// Returns false in every case, so that a range check can end in it; the reason stays in the filer,
// and callers then return filerStatus().
bool refuse(AcDbDxfFiler* filer, const char* what, const std::string& value) {
    filer->setError(Acad::eInvalidDxfCode, "页面设置的%s“%s”无效", what, value.c_str());
    return false;
}

}  // namespace

// Groups 1, 70 and 76 occur again in the layout part with another meaning. Only the 100 marker
// before each part tells them apart, so it has to be written first.
Acad::ErrorStatus AcDbPlotSettings::dxfOutFields(AcDbDxfFiler* f) const {
    if (!f) return Acad::eNullObjectPointer;
    const Data& d = m_d;
    f->writeString(100, "AcDbPlotSettings");
    f->writeString(1, d.name);
    f->writeString(2, d.device);
    f->writeString(4, d.media);
    f->writeString(6, "");
    f->writeDouble(40, d.marginL);
    f->writeDouble(41, d.marginB);
    f->writeDouble(42, d.marginR);
    f->writeDouble(43, d.marginT);
    f->writeDouble(44, d.paperW);
    f->writeDouble(45, d.paperH);
    // Groups 46, 47, 142, 143 and 147 to 149 are written as constants, as are 76 to 78;
    // dxfInFields passes over all of them.
    f->writeDouble(46, 0);
    f->writeDouble(47, 0);
    f->writeDouble(48, d.winXmin);
    f->writeDouble(49, d.winYmin);
    f->writeDouble(140, d.winXmax);
    f->writeDouble(141, d.winYmax);
    f->writeDouble(142, 1);
    f->writeDouble(143, 1);
    // Bits kept from reading are added back here. They never overlap the five named ones after a
    // read, so a setting switched off later stays off: 21 with centring cleared is written as 17.
    int flags = (d.centered ? kFlagPlotCentered : 0) | (d.plotHidden ? kFlagPlotHidden : 0) |
                (d.useStandardScale ? kFlagUseStandardScale : 0) | (d.plotPlotStyles ? kFlagPlotPlotStyles : 0) |
                (d.modelType ? kFlagModelType : 0) | d.otherFlags;
    f->writeInt16(70, flags);
    f->writeInt16(72, d.units);
    f->writeInt16(73, d.rotation);
    f->writeInt16(74, d.type);
    f->writeString(7, d.styleSheet);
    f->writeInt16(75, d.scale);
    f->writeDouble(147, 1);
    f->writeInt16(76, 0);   // shade plot: as displayed
    f->writeInt16(77, 2);   // shade plot resolution: normal
    f->writeInt16(78, 300); // its dots per inch
    f->writeDouble(148, 0);
    f->writeDouble(149, 0);
    return Acad::eOk;
}

// Reads up to the next subclass marker or the end of the data. A group that is absent keeps the
// value the object already had, since the working copy starts from m_d.
Acad::ErrorStatus AcDbPlotSettings::dxfInFields(AcDbDxfFiler* f) {
    if (!f) return Acad::eNullObjectPointer;
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!f->atSubclassData("AcDbPlotSettings")) {
        f->setError(Acad::eInvalidDxfCode, "页面设置缺少 AcDbPlotSettings 数据");
        return f->filerStatus();
    }
    // Read into a copy: a refused value leaves the object as it was.
    Data d = m_d;
    resbuf rb;
    while (!f->atEOF()) {
        if (f->readResBuf(&rb) != Acad::eOk) return f->filerStatus();
        int code = rb.restype;
        if (code == 100) {
            // The marker opens the next subclass. AcDbLayout::dxfInFields asks for it right after
            // this method returns and would not find it if it were consumed here.
            f->pushBackItem();
            break;
        }
        // A null string counts as empty; building a std::string from a null pointer is undefined.
        auto text = [&] { return std::string(rb.resval.rstring ? rb.resval.rstring : ""); };
        // Both ends are allowed, and refuse runs only for a value outside them, so the error is
        // set exactly when the result is false.
        auto inRange = [&](int value, int low, int high, const char* what) {
            return (value >= low && value <= high) || refuse(f, what, std::to_string(value));
        };
        switch (code) {
        case 1: d.name = text(); break;
        case 2: d.device = text(); break;
        case 4: d.media = text(); break;
        case 7: d.styleSheet = text(); break;
        case 40: d.marginL = rb.resval.rreal; break;
        case 41: d.marginB = rb.resval.rreal; break;
        case 42: d.marginR = rb.resval.rreal; break;
        case 43: d.marginT = rb.resval.rreal; break;
        case 44: d.paperW = rb.resval.rreal; break;
        case 45: d.paperH = rb.resval.rreal; break;
        case 48: d.winXmin = rb.resval.rreal; break;
        case 49: d.winYmin = rb.resval.rreal; break;
        case 140: d.winXmax = rb.resval.rreal; break;
        case 141: d.winYmax = rb.resval.rreal; break;
        case 70:
            d.centered = rb.resval.rint & kFlagPlotCentered;
            d.plotHidden = rb.resval.rint & kFlagPlotHidden;
            d.useStandardScale = rb.resval.rint & kFlagUseStandardScale;
            d.plotPlotStyles = rb.resval.rint & kFlagPlotPlotStyles;
            d.modelType = rb.resval.rint & kFlagModelType;
            // The complement of the named bits: whatever this code has no field for is kept for
            // the next write.
            d.otherFlags = rb.resval.rint & ~(kFlagPlotCentered | kFlagPlotHidden | kFlagUseStandardScale |
                                              kFlagPlotPlotStyles | kFlagModelType);
            break;
        case 72:
            // Checked before the cast, so that no number outside the enumeration gets into the
            // data.
            if (!inRange(rb.resval.rint, kInches, kPixels, "图纸单位")) return f->filerStatus();
            d.units = PlotPaperUnits(rb.resval.rint);
            break;
        case 73:
            if (!inRange(rb.resval.rint, k0degrees, k270degrees, "旋转")) return f->filerStatus();
            d.rotation = PlotRotation(rb.resval.rint);
            break;
        case 74:
            if (!inRange(rb.resval.rint, kDisplay, kLayout, "打印范围")) return f->filerStatus();
            d.type = PlotType(rb.resval.rint);
            break;
        // Unlike groups 72 to 74, an unfamiliar value here is replaced and not refused, so the
        // page setup still loads.
        case 75:
            // The host plots to fit or at 1:1; other standard scales of other programs fit.
            d.scale = rb.resval.rint == k1_1 ? k1_1 : kScaleToFit;
            break;
        default: break;  // origin, custom scale, shade plot: the host has none of them
        }
    }
    // Sizes are checked after the loop because the groups may come in any order, and a margin can
    // be judged only once the paper size is known. Zero passes.
    const double sizes[] = {d.paperW, d.paperH, d.marginL, d.marginB, d.marginR, d.marginT};
    for (double v : sizes)
        if (v < 0) {
            refuse(f, "纸张尺寸", std::to_string(v));
            return f->filerStatus();
        }
    // Margins that meet leave nothing to print on (a paper of size 0 is not known yet).
    const double across[][3] = {{d.paperW, d.marginL, d.marginR}, {d.paperH, d.marginB, d.marginT}};
    // Each row is a paper size and the two margins along it. On a width of 210, margins of 100 and
    // 110 are refused, while 100 and 109 leave a strip of 1 and pass.
    for (const auto& a : across)
        if (a[0] > 0 && a[1] + a[2] >= a[0]) {
            refuse(f, "页边距", std::to_string(a[1]) + "+" + std::to_string(a[2]));
            return f->filerStatus();
        }
    // The only write to the object, reached when every check has passed.
    m_d = d;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayout::dxfOutFields(AcDbDxfFiler* f) const {
    // The base part goes first, as the reader expects, and its null check also covers the uses of
    // f below.
    Acad::ErrorStatus es = AcDbPlotSettings::dxfOutFields(f);
    if (es != Acad::eOk) return es;
    f->writeString(100, "AcDbLayout");
    f->writeString(1, m_layoutName);
    f->writeInt16(70, 1);  // line-type scale by the viewports' scale
    f->writeInt16(71, m_tabOrder);
    f->writePoint2d(10, AcGePoint2d(0, 0));
    f->writePoint2d(11, AcGePoint2d(420, 297));
    f->writePoint3d(12, AcGePoint3d::kOrigin);
    // The low corner lies above the high one, the customary way to write extents that hold nothing
    // yet.
    f->writePoint3d(14, AcGePoint3d(1e20, 1e20, 1e20));
    f->writePoint3d(15, AcGePoint3d(-1e20, -1e20, -1e20));
    f->writeDouble(146, 0);
    f->writePoint3d(13, AcGePoint3d::kOrigin);
    f->writePoint3d(16, AcGePoint3d(1, 0, 0));
    f->writePoint3d(17, AcGePoint3d(0, 1, 0));
    f->writeInt16(76, 0);
    f->writeObjectId(330, m_block);
    return Acad::eOk;
}

// Name, block and tab order are gathered in locals and stored at the end. The page setup part is
// stored by the base call, so it needs undoing if the layout part fails.
Acad::ErrorStatus AcDbLayout::dxfInFields(AcDbDxfFiler* f) {
    if (!f) return Acad::eNullObjectPointer;
    if (!writable()) return Acad::eNotOpenForWrite;
    std::string name = m_layoutName;
    AcDbObjectId block = m_block;
    int tab = m_tabOrder;
    Data before = data();
    Acad::ErrorStatus es = AcDbPlotSettings::dxfInFields(f);
    // No restore is needed here: the base method leaves its data untouched when it fails.
    if (es != Acad::eOk) return es;
    if (!f->atSubclassData("AcDbLayout")) {
        // No return here; the status check after the branch restores the page setup and reports
        // this error.
        f->setError(Acad::eInvalidDxfCode, "布局缺少 AcDbLayout 数据");
    } else {
        resbuf rb;
        while (!f->atEOF() && f->filerStatus() == Acad::eOk) {
            if (f->readResBuf(&rb) != Acad::eOk) break;
            if (rb.restype == 1) {
                name = rb.resval.rstring ? rb.resval.rstring : "";
            } else if (rb.restype == 71) {
                tab = rb.resval.rint;
            } else if (rb.restype == 330) {
                // The item is put back so that readObjectId can read it again and turn it into an
                // object id.
                f->pushBackItem();
                if (f->readObjectId(&block) != Acad::eOk) break;
            }
        }
        // The name starts as the present one, so a missing group 1 is refused only if the object
        // has no name either. Testing the status first keeps an earlier error from being replaced.
        if (f->filerStatus() == Acad::eOk && name.empty()) f->setError(Acad::eInvalidDxfCode, "布局没有名称");
    }
    if (f->filerStatus() != Acad::eOk) {
        restoreData(before);
        return f->filerStatus();
    }
    // The space it shows decides a layout's kind; the flag only where the block is unknown.
    if (AcDbDatabase* db = block.database()) {
        // For example, a layout read with bit 1024 set whose block is not model space ends with
        // modelType false, and the next write leaves the bit out.
        Data d = data();
        d.modelType = block == db->modelSpaceId();
        restoreData(d);
    }
    m_layoutName = name;
    m_block = block;
    m_tabOrder = tab;
    return Acad::eOk;
}

const char* arxDxfPageSetupType(const AcDbObject* o) {
    // Layouts are tested first because a layout is also a page setup and would pass the second
    // cast.
    if (AcDbLayout::cast(o)) return "LAYOUT";
    if (AcDbPlotSettings::cast(o)) return "PLOTSETTINGS";
    return nullptr;
}

// The counterpart of arxDxfPageSetupType: it accepts the same two names and gives null for others.
// The caller owns the new object.
std::unique_ptr<AcDbObject> arxDxfNewPageSetup(const std::string& type) {
    // The space of a layout comes from its block record; Model is marked so by its flag too.
    if (type == "LAYOUT") return std::make_unique<AcDbLayout>(false);
    if (type == "PLOTSETTINGS") return std::make_unique<AcDbPlotSettings>(true);
    return nullptr;
}

AcDbObjectId arxDxfLayoutOfBlock(AcDbDatabase* db, const AcDbObjectId& block) {
    // Without the null test, a null block could match a layout that has no block set.
    if (!db || block.isNull()) return {};
    auto* nod = AcDbDictionary::cast(db->peek(db->namedObjectsDictionaryId().handle()));
    AcDbObjectId layouts;
    if (!nod || nod->getAt("ACAD_LAYOUT", layouts) != Acad::eOk) return {};
    auto* dict = AcDbDictionary::cast(db->peek(layouts.handle()));
    if (!dict || dict->isErased()) return {};
    // A linear search through the layout dictionary; erased layouts are skipped, and the first
    // match wins.
    for (const auto& [key, id] : dict->entries()) {
        auto* l = AcDbLayout::cast(db->peek(id.handle()));
        if (l && !l->isErased() && l->getBlockTableRecordId() == block) return id;
    }
    return {};
}

// A null database means the working one. The result is empty when there is no database or no
// layout dictionary.
AcDbObjectIdArray AcDbLayoutManager::layoutIds(AcDbDatabase* db) {
    AcDbObjectIdArray out;
    if (!db) db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return out;
    auto* nod = AcDbDictionary::cast(db->peek(db->namedObjectsDictionaryId().handle()));
    AcDbObjectId layouts;
    if (!nod || nod->getAt("ACAD_LAYOUT", layouts) != Acad::eOk) return out;
    auto* dict = AcDbDictionary::cast(db->peek(layouts.handle()));
    if (!dict || dict->isErased()) return out;
    std::vector<std::pair<std::pair<int, int>, AcDbObjectId>> found;
    for (const auto& [key, id] : dict->entries()) {
        auto* l = AcDbLayout::cast(db->peek(id.handle()));
        if (!l || l->isErased()) continue;
        bool model = l->getBlockTableRecordId() == db->modelSpaceId();
        // Sorted by this pair, model space comes first whatever its tab order: (0, 5) precedes (1,
        // 1).
        found.push_back({{model ? 0 : 1, l->getTabOrder()}, id});
    }
    // Layouts with equal tab orders keep their dictionary order, because the sort is stable.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

// The ids come in the block's entity order, without erased viewports. A layout whose block has no
// database gives an empty array.
AcDbObjectIdArray AcDbLayout::getViewportArray() const {
    AcDbObjectIdArray out;
    AcDbDatabase* db = m_block.database();
    auto* block = db ? AcDbBlockTableRecord::cast(db->peek(m_block.handle())) : nullptr;
    if (!block) return out;
    for (const auto& id : block->entityIds())
        if (auto* v = AcDbViewport::cast(db->peek(id.handle())); v && !v->isErased()) out.push_back(id);
    return out;
}
