#include <functional>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "arx/AcDbDxf.h"
#include "arx/AcDbDxfFiler.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbProxy.h"
#include "DxfPageSetups.h"

void arxWriteDimVars(const ArxDimVars& v, const std::function<void(int, double)>& real,
                     const std::function<void(int, int)>& integer, const std::function<void(int, const std::string&)>& text);

void arxWriteDimArrows(const ArxDimVars& v, AcDbDatabase* db, const std::function<void(int, const AcDbObjectId&)>& ref);
void arxWriteHatchPattern(const AcDbHatch& h, const std::function<void(int, long long)>& integer,
                          const std::function<void(int, double)>& real);
void arxWriteHatchGradient(const AcDbHatch& h, const std::function<void(int, long long)>& integer,
                           const std::function<void(int, double)>& real,
                           const std::function<void(int, const std::string&)>& text);

namespace {

constexpr double kDeg = 180.0 / acge::kPi;

class Writer {
public:
    explicit Writer(AcDbDatabase* db) : m_db(db), m_next(db->handseed()) {}

    std::string out;
    AcDbDatabase* m_db;
    Adesk::UInt64 m_next;  // handles for what the file needs and the database does not hold

    Adesk::UInt64 extraHandle() { return m_next++; }
    // Handles of the multiline style dictionary and style, once a multiline is written.
    Adesk::UInt64 m_mlineDict = 0, m_mlineStyle = 0;
    // The modules' classes written, by class name, with their counts.
    struct CustomClass {
        std::string name, app;
        long count = 0;
    };
    std::map<std::string, CustomClass> m_customClasses;  // by the name in the file

    // What an entity outside the database (the pieces of a dimension's block) is written as.
    Adesk::UInt64 m_transientHandle = 0, m_transientOwner = 0;

    // Each dimension shows its pieces through a block of its own, "*D1", "*D2" ...
    struct DimBlock {
        const AcDbDimension* dim;
        std::string name;
        Adesk::UInt64 record;
    };
    std::vector<DimBlock> m_dimBlocks;
    std::string dimBlockName(const AcDbDimension* d) const {
        for (const auto& b : m_dimBlocks)
            if (b.dim == d) return b.name;
        return "";
    }

    void collectDimensions() {
        auto* bt = AcDbBlockTable::cast(m_db->peek(m_db->blockTableId().handle()));
        if (!bt) return;
        for (const auto& rid : bt->recordIds()) {
            auto* r = AcDbBlockTableRecord::cast(m_db->peek(rid.handle()));
            if (!r || r->isErased()) continue;
            for (const auto& id : r->entityIds())
                if (auto* d = AcDbDimension::cast(m_db->peek(id.handle())); d && !d->isErased())
                    m_dimBlocks.push_back({d, "*D" + std::to_string(m_dimBlocks.size() + 1), extraHandle()});
        }
    }

    void str(int code, const std::string& v) {
        char b[16];
        std::snprintf(b, sizeof b, "%3d\n", code);
        out += b;
        // A value is one line: line breaks inside it would end it early.
        for (char c : v) out += (c == '\n' || c == '\r') ? ' ' : c;
        out += '\n';
    }
    void num(int code, double v) {
        char b[32];
        auto r = std::to_chars(b, b + sizeof b, v);
        std::string s(b, r.ptr);
        if (s.find_first_of(".e") == std::string::npos) s += ".0";
        str(code, s);
    }
    void integer(int code, long long v) { str(code, std::to_string(v)); }
    void handle(int code, Adesk::UInt64 h) { str(code, AcDbHandle(h).text()); }
    void handle(int code, const AcDbObjectId& id) { handle(code, id.isNull() ? 0 : id.handle()); }
    void point(int code, const AcGePoint3d& p) {
        num(code, p.x);
        num(code + 10, p.y);
        num(code + 20, p.z);
    }
    void point2(int code, const AcGePoint2d& p) {
        num(code, p.x);
        num(code + 10, p.y);
    }

    std::string nameOf(const AcDbObjectId& id) {
        auto* r = id.isNull() ? nullptr : AcDbSymbolTableRecord::cast(m_db->peek(id.handle()));
        return r ? r->name() : "";
    }

    // Handle, reactors (the owner dictionary), extension dictionary and owner.
    void objectHead(const char* type, const AcDbObject* o, bool ownerIsDictionary = false) {
        str(0, type);
        if (m_transientHandle) {
            handle(5, m_transientHandle);
            handle(330, m_transientOwner);
            return;
        }
        handle(AcDbDimStyleTableRecord::cast(o) ? 105 : 5, o->objectId());
        if (ownerIsDictionary) {
            str(102, "{ACAD_REACTORS");
            handle(330, o->ownerId());
            str(102, "}");
        }
        if (!o->extensionDictionary().isNull() && !o->extensionDictionary().isErased()) {
            str(102, "{ACAD_XDICTIONARY");
            handle(360, o->extensionDictionary());
            str(102, "}");
        }
        handle(330, o->ownerId());
    }

    void xdata(const AcDbObject* o) {
        resbuf* x = o->xData();
        for (resbuf* rb = x; rb; rb = rb->rbnext) value(rb);
        acutRelRb(x);
    }

    // One group of a value chain (extension records and extended data).
    void value(const resbuf* rb) {
        int c = rb->restype;
        switch (dxfValueKind(c)) {
        case DxfValueKind::kString: str(c, rb->resval.rstring ? rb->resval.rstring : ""); break;
        case DxfValueKind::kPoint:
            num(c, rb->resval.rpoint[0]);
            num(c + 10, rb->resval.rpoint[1]);
            num(c + 20, rb->resval.rpoint[2]);
            break;
        case DxfValueKind::kReal: num(c, rb->resval.rreal); break;
        case DxfValueKind::kShort:
        case DxfValueKind::kBool: integer(c, rb->resval.rint); break;
        case DxfValueKind::kLong: integer(c, rb->resval.rlong); break;
        case DxfValueKind::kInt64: integer(c, rb->resval.mnInt64); break;
        case DxfValueKind::kHandle: {
            AcDbObjectId id;
            acdbGetObjectId(id, rb->resval.rlname);
            handle(c, id);
            break;
        }
        case DxfValueKind::kBinary: {
            static const char* hex = "0123456789ABCDEF";
            std::string h;
            for (int i = 0; i < rb->resval.rbinary.clen; ++i) {
                unsigned char b = (unsigned char)rb->resval.rbinary.buf[i];
                h += hex[b >> 4];
                h += hex[b & 15];
            }
            str(c, h);
            break;
        }
        }
    }

    void entityCommon(const AcDbEntity* e, bool paper) {
        str(100, "AcDbEntity");
        if (paper) integer(67, 1);
        str(8, e->layer());
        if (std::strcmp(e->linetype(), "ByLayer") != 0) str(6, e->linetype());
        AcCmColor c = e->color();
        if (c.colorMethod() == AcCmColor::kByColor) {
            integer(62, 7);
            integer(420, (c.red() << 16) | (c.green() << 8) | c.blue());
        } else if (c.colorIndex() != 256) {
            integer(62, c.colorIndex());
        }
        if (e->lineWeight() != AcDb::kLnWtByLayer) integer(370, e->lineWeight());
        if (e->linetypeScale() != 1) num(48, e->linetypeScale());
        if (e->visibility() == AcDb::kInvisible) integer(60, 1);
    }

    void text(const AcDbText* t, bool attribute) {
        str(100, "AcDbText");
        point(10, t->placement().origin);
        num(40, t->height());
        str(1, t->textString());
        if (t->rotation() != 0) num(50, t->rotation() * kDeg);
        if (t->widthFactor() != 1) num(41, t->widthFactor());
        if (t->oblique() != 0) num(51, t->oblique() * kDeg);
        std::string style = nameOf(t->textStyle());
        str(7, style.empty() ? "Standard" : style);
        if (t->isMirroredInX()) integer(71, 2);
        if (t->horizontalMode() != AcDb::kTextLeft) integer(72, t->horizontalMode());
        if (!t->isDefaultAlignment()) point(11, t->alignmentPoint());
        if (!attribute) {
            str(100, "AcDbText");
            if (t->verticalMode() != AcDb::kTextBase) integer(73, t->verticalMode());
        }
    }

    void entity(const AcDbEntity* e, bool paper) {
        // A region's faces would need a solid modeller's own data in the file, which no other
        // reader shares with us; regions are working objects and stay out of drawing files.
        if (AcDbRegion::cast(e)) return;
        const char* type = e->dxfTypeName();
        objectHead(type, e);
        entityCommon(e, paper);
        if (auto* l = AcDbLine::cast(e)) {
            str(100, "AcDbLine");
            point(10, l->startPoint());
            point(11, l->endPoint());
        } else if (auto* c = AcDbCircle::cast(e)) {
            str(100, "AcDbCircle");
            point(10, c->center());
            num(40, c->radius());
        } else if (auto* a = AcDbArc::cast(e)) {
            str(100, "AcDbCircle");
            point(10, a->center());
            num(40, a->radius());
            str(100, "AcDbArc");
            num(50, a->startAngle() * kDeg);
            num(51, a->endAngle() * kDeg);
        } else if (auto* pl = AcDbPolyline::cast(e)) {
            str(100, "AcDbPolyline");
            integer(90, pl->numVerts());
            integer(70, pl->isClosed() ? 1 : 0);
            if (pl->elevation() != 0) num(38, pl->elevation());
            double cw;
            bool constant = pl->getConstantWidth(cw) == Acad::eOk;
            if (constant) num(43, cw);
            for (unsigned i = 0; i < pl->numVerts(); ++i) {
                AcGePoint2d p;
                double b, w0, w1;
                pl->getPointAt(i, p);
                pl->getBulgeAt(i, b);
                pl->getWidthsAt(i, w0, w1);
                point2(10, p);
                if (!constant) {
                    num(40, w0);
                    num(41, w1);
                }
                if (b != 0) num(42, b);
            }
        } else if (auto* ad = AcDbAttributeDefinition::cast(e)) {
            text(ad, true);
            str(100, "AcDbAttributeDefinition");
            integer(280, 0);
            str(3, ad->prompt());
            str(2, ad->tag());
            integer(70, (ad->isInvisible() ? 1 : 0) | (ad->isConstant() ? 2 : 0));
            if (ad->verticalMode() != AcDb::kTextBase) integer(74, ad->verticalMode());
        } else if (auto* at = AcDbAttribute::cast(e)) {
            text(at, true);
            str(100, "AcDbAttribute");
            integer(280, 0);
            str(2, at->tag());
            integer(70, at->isInvisible() ? 1 : 0);
            if (at->verticalMode() != AcDb::kTextBase) integer(74, at->verticalMode());
        } else if (auto* t = AcDbText::cast(e)) {
            text(t, false);
        } else if (auto* mt = AcDbMText::cast(e)) {
            str(100, "AcDbMText");
            point(10, mt->location());
            num(40, mt->textHeight());
            num(41, mt->width());
            integer(71, mt->attachment());
            integer(72, 1);
            // Contents in chunks of at most 250 bytes, cut between characters.
            std::string c = mt->contents();
            while (c.size() > 250) {
                size_t n = 250;
                while (n > 0 && ((unsigned char)c[n] & 0xC0) == 0x80) --n;
                str(3, c.substr(0, n));
                c.erase(0, n);
            }
            str(1, c);
            std::string style = nameOf(mt->textStyle());
            str(7, style.empty() ? "Standard" : style);
            point(11, AcGePoint3d::kOrigin + mt->direction());
            integer(73, 1);
            num(44, mt->lineSpacingFactor());
        } else if (auto* br = AcDbBlockReference::cast(e)) {
            str(100, "AcDbBlockReference");
            if (!br->attributeIds().empty()) integer(66, 1);
            str(2, nameOf(br->blockTableRecord()));
            point(10, br->position());
            AcGeScale3d s = br->scaleFactors();
            if (s.sx != 1) num(41, s.sx);
            if (s.sy != 1) num(42, s.sy);
            if (s.sz != 1) num(43, s.sz);
            if (br->rotation() != 0) num(50, br->rotation() * kDeg);
        } else if (auto* pt = AcDbPoint::cast(e)) {
            str(100, "AcDbPoint");
            point(10, pt->position());
        } else if (auto* h = AcDbHatch::cast(e)) {
            str(100, "AcDbHatch");
            point(10, AcGePoint3d(0, 0, h->elevation()));
            point(210, AcGePoint3d(0, 0, 1));
            str(2, h->patternName());
            integer(70, h->isSolidFill() ? 1 : 0);
            integer(71, h->associative() ? 1 : 0);
            integer(91, h->numLoops());
            for (int i = 0; i < h->numLoops(); ++i) {
                int type;
                AcGePoint2dArray v;
                AcGeDoubleArray b;
                h->getLoopAt(i, type, v, b);
                integer(92, type | AcDbHatch::kPolyline);
                bool bulges = std::any_of(b.begin(), b.end(), [](double x) { return x != 0; });
                integer(72, bulges ? 1 : 0);
                integer(73, 1);
                integer(93, (long long)v.size());
                for (size_t k = 0; k < v.size(); ++k) {
                    point2(10, v[k]);
                    if (bulges) num(42, b[k]);
                }
                integer(97, 0);
            }
            auto whole = [&](int c, long long v) { integer(c, v); };
            auto real = [&](int c, double v) { num(c, v); };
            arxWriteHatchPattern(*h, whole, real);
            integer(98, 0);
            arxWriteHatchGradient(*h, whole, real, [&](int c, const std::string& v) { str(c, v); });
        } else if (auto* r = AcDbRay::cast(e)) {
            str(100, "AcDbRay");
            point(10, r->basePoint());
            point(11, AcGePoint3d::kOrigin + r->unitDir());
        } else if (auto* el = AcDbEllipse::cast(e)) {
            str(100, "AcDbEllipse");
            point(10, el->center());
            point(11, AcGePoint3d::kOrigin + el->majorAxis());
            point(210, AcGePoint3d::kOrigin + el->normal());
            num(40, el->radiusRatio());
            num(41, el->startParam());
            num(42, el->endParam());
        } else if (auto* sp = AcDbSpline::cast(e)) {
            str(100, "AcDbSpline");
            point(210, AcGePoint3d(0, 0, 1));
            integer(70, 8 | (sp->isRational() ? 4 : 0) | (sp->isClosed() ? 1 : 0));
            integer(71, sp->degree());
            integer(72, (long long)sp->knots().size());
            integer(73, sp->numControlPoints());
            integer(74, sp->numFitPoints());
            num(42, 1e-10);
            num(43, 1e-10);
            if (sp->hasFitData()) num(44, 1e-10);
            for (double k : sp->knots()) num(40, k);
            for (double wt : sp->weights()) num(41, wt);
            AcGePoint3d p;
            for (int i = 0; i < sp->numControlPoints(); ++i) {
                sp->getControlPointAt(i, p);
                point(10, p);
            }
            for (int i = 0; i < sp->numFitPoints(); ++i) {
                sp->getFitPointAt(i, p);
                point(11, p);
            }
        } else if (auto* ld = AcDbLeader::cast(e)) {
            str(100, "AcDbLeader");
            std::string style = nameOf(ld->dimensionStyle().isNull() ? m_db->dimstyle() : ld->dimensionStyle());
            str(3, style.empty() ? "Standard" : style);
            integer(71, ld->hasArrowHead() ? 1 : 0);
            integer(72, 0);
            bool annotated = !ld->annotationObjId().isNull() && !ld->annotationObjId().isErased();
            integer(73, annotated ? 0 : 3);
            integer(74, 1);
            integer(75, 0);
            integer(76, ld->numVertices());
            for (int i = 0; i < ld->numVertices(); ++i) point(10, ld->vertexAt(i));
            if (annotated) handle(340, ld->annotationObjId());
        } else if (auto* d = AcDbDimension::cast(e)) {
            bool rotated = AcDbRotatedDimension::cast(d) != nullptr;
            str(100, "AcDbDimension");
            str(2, dimBlockName(d));
            point(10, d->dimLinePoint());
            point(11, d->textPosition());
            integer(70, (rotated ? 0 : 1) | 32 | (d->isUsingDefaultTextPosition() ? 0 : 128));
            if (*d->dimensionText()) str(1, d->dimensionText());
            if (d->textRotation() != 0) num(53, d->textRotation() * kDeg);
            if (d->horizontalRotation() != 0) num(51, d->horizontalRotation() * kDeg);
            std::string style = nameOf(d->dimensionStyle().isNull() ? m_db->dimstyle() : d->dimensionStyle());
            str(3, style.empty() ? "Standard" : style);
            str(100, "AcDbAlignedDimension");
            point(13, d->xLine1Point());
            point(14, d->xLine2Point());
            if (auto* rd = AcDbRotatedDimension::cast(d)) {
                num(50, rd->rotation() * kDeg);
                str(100, "AcDbRotatedDimension");
            }
        } else if (auto* p2 = AcDb2dPolyline::cast(e)) {
            str(100, "AcDb2dPolyline");
            integer(66, 1);
            point(10, AcGePoint3d(0, 0, p2->elevation()));
            integer(70, p2->isClosed() ? 1 : 0);
        } else if (auto* p3 = AcDb3dPolyline::cast(e)) {
            str(100, "AcDb3dPolyline");
            integer(66, 1);
            point(10, AcGePoint3d::kOrigin);
            integer(70, 8 | (p3->isClosed() ? 1 : 0));
        } else if (auto* ml = AcDbMline::cast(e)) {
            mline(ml);
        } else if (auto* sh = AcDbShape::cast(e)) {
            str(100, "AcDbShape");
            point(10, sh->position());
            num(40, sh->size());
            str(2, sh->name());
            if (sh->rotation() != 0) num(50, sh->rotation() * kDeg);
            if (sh->widthFactor() != 1) num(41, sh->widthFactor());
            if (sh->oblique() != 0) num(51, sh->oblique() * kDeg);
        } else {
            // A class of a module files its own groups.
            AcDbDxfFiler filer;
            e->dxfOutFields(&filer);
            for (const auto& g : filer.groups()) str(g.code, g.text);
            auto& c = m_customClasses[e->dxfTypeName()];
            if (auto* proxy = AcDbProxyEntity::cast(e)) c.name = proxy->originalClassName(), c.app = proxy->applicationName();
            else c.name = e->isA()->name(), c.app = e->isA()->appName();
            ++c.count;
        }
        xdata(e);
        if (auto* d = AcDbDimension::cast(e); d && !d->dimVarOverrides().empty()) {
            // The overrides of the dimension's style, as extended data of the ACAD application:
            // pairs of the variable's group code and its value.
            str(1001, "ACAD");
            str(1000, "DSTYLE");
            str(1002, "{");
            for (const ArxDimOverride& o : d->dimVarOverrides()) {
                integer(1070, o.code);
                if (o.valueCode == 1040) num(1040, o.number);
                else if (o.valueCode == 1000) str(1000, o.text);
                else if (o.valueCode == 1005) handle(1005, o.id);
                else integer(o.valueCode, (long long)o.number);
            }
            str(1002, "}");
        }
        auto* p2 = AcDb2dPolyline::cast(e);
        auto* p3 = AcDb3dPolyline::cast(e);
        if (p2 || p3) {
            int n = p2 ? p2->numVerts() : p3->numVerts();
            for (int i = 0; i < n; ++i) {
                str(0, "VERTEX");
                handle(5, extraHandle());
                handle(330, e->objectId());
                str(100, "AcDbEntity");
                str(8, e->layer());
                str(100, "AcDbVertex");
                str(100, p2 ? "AcDb2dVertex" : "AcDb3dPolylineVertex");
                point(10, p2 ? p2->vertexAt(i) : p3->vertexAt(i));
                if (p2 && p2->bulgeAt(i) != 0) num(42, p2->bulgeAt(i));
                integer(70, p2 ? 0 : 32);
            }
            seqend(e);
        }
        if (auto* br = AcDbBlockReference::cast(e); br && !br->attributeIds().empty()) {
            for (const auto& id : br->attributeIds())
                if (auto* a = AcDbAttribute::cast(m_db->peek(id.handle())); a && !a->isErased()) entity(a, paper);
            seqend(br);
        }
    }

    // A multiline of the standard style: each vertex with its direction, its miter and, for
    // each of the two elements, the distance along the miter to the element.
    void mline(const AcDbMline* ml) {
        if (!m_mlineDict) m_mlineDict = extraHandle(), m_mlineStyle = extraHandle();
        str(100, "AcDbMline");
        str(2, "Standard");
        handle(340, m_mlineStyle);
        num(40, ml->scale());
        integer(70, ml->justification());
        int n = ml->numVertices();
        integer(71, (n ? 1 : 0) | (ml->closedMline() ? 2 : 0));
        integer(72, n);
        integer(73, 2);
        point(10, n ? ml->vertexAt(0) : AcGePoint3d::kOrigin);
        point(210, AcGePoint3d(0, 0, 1));
        double shift = ml->justification() == AcDbMline::kTop ? -0.5 : ml->justification() == AcDbMline::kBottom ? 0.5 : 0;
        auto dirTo = [&](int i, int j) {
            AcGeVector3d d = ml->vertexAt(j) - ml->vertexAt(i);
            d.z = 0;
            return d.length() > 0 ? d.normal() : AcGeVector3d::kXAxis;
        };
        for (int i = 0; i < n; ++i) {
            bool last = i == n - 1 && !ml->closedMline();
            bool first = i == 0 && !ml->closedMline();
            AcGeVector3d out = n < 2 ? AcGeVector3d::kXAxis : last ? dirTo(i - 1, i) : dirTo(i, (i + 1) % n);
            AcGeVector3d in = n < 2 || first ? out : dirTo((i + n - 1) % n, i);
            AcGeVector3d normalIn(-in.y, in.x, 0), miter(-(in + out).y, (in + out).x, 0);
            miter = miter.length() > 1e-12 ? miter.normal() : normalIn;
            double along = miter.dotProduct(normalIn);
            point(11, ml->vertexAt(i));
            point(12, AcGePoint3d(out.x, out.y, 0));
            point(13, AcGePoint3d(miter.x, miter.y, 0));
            for (double element : {0.5, -0.5}) {
                integer(74, 2);
                num(41, (element + shift) * ml->scale() / (std::fabs(along) > 1e-9 ? along : 1));
                num(41, 0);
                integer(75, 0);
            }
        }
    }

    // The style dictionary and the standard style the multilines name.
    void mlineStyle() {
        str(0, "DICTIONARY");
        handle(5, m_mlineDict);
        str(102, "{ACAD_REACTORS");
        handle(330, m_db->namedObjectsDictionaryId());
        str(102, "}");
        handle(330, m_db->namedObjectsDictionaryId());
        str(100, "AcDbDictionary");
        integer(281, 1);
        str(3, "Standard");
        handle(350, m_mlineStyle);
        str(0, "MLINESTYLE");
        handle(5, m_mlineStyle);
        str(102, "{ACAD_REACTORS");
        handle(330, m_mlineDict);
        str(102, "}");
        handle(330, m_mlineDict);
        str(100, "AcDbMlineStyle");
        str(2, "Standard");
        integer(70, 0);
        str(3, "");
        integer(62, 256);
        num(51, 90);
        num(52, 90);
        integer(71, 2);
        for (double offset : {0.5, -0.5}) {
            num(49, offset);
            integer(62, 256);
            str(6, "BYLAYER");
        }
    }

    void seqend(const AcDbEntity* parent) {
        str(0, "SEQEND");
        handle(5, extraHandle());
        handle(330, parent->objectId());
        str(100, "AcDbEntity");
        str(8, parent->layer());
    }

    template <class T>
    std::vector<const T*> live(const AcDbObjectIdArray& ids) {
        std::vector<const T*> r;
        for (const auto& id : ids)
            if (auto* o = T::cast(m_db->peek(id.handle())); o && !o->isErased()) r.push_back(o);
        return r;
    }

    void tableHead(const char* name, const AcDbObjectId& id, size_t count) {
        str(0, "TABLE");
        str(2, name);
        handle(5, id);
        handle(330, 0);
        str(100, "AcDbSymbolTable");
        integer(70, (long long)count);
    }

    void recordHead(const char* type, const char* subclass, const AcDbSymbolTableRecord* r) {
        objectHead(type, r);
        str(100, "AcDbSymbolTableRecord");
        str(100, subclass);
        str(2, r->name());
    }

    void tables() {
        str(0, "SECTION");
        str(2, "TABLES");
        // The active viewport: what opens the drawing at the view the host shows.
        tableHead("VPORT", AcDbObjectId(m_db, extraHandleAt(0)), 1);
        str(0, "VPORT");
        handle(5, extraHandleAt(1));
        handle(330, extraHandleAt(0));
        str(100, "AcDbSymbolTableRecord");
        str(100, "AcDbViewportTableRecord");
        str(2, "*Active");
        integer(70, 0);
        point2(10, {0, 0});
        point2(11, {1, 1});
        AcGePoint3d lo = m_db->extmin(), hi = m_db->extmax();
        bool ext = lo.x <= hi.x;
        point2(12, ext ? AcGePoint2d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2) : AcGePoint2d(210, 148.5));
        num(40, ext ? std::max(hi.y - lo.y, 1.0) * 1.1 : 297);
        num(41, 1.5);
        str(0, "ENDTAB");

        auto lts = live<AcDbLinetypeTableRecord>(table<AcDbLinetypeTable>(m_db->linetypeTableId())->recordIds());
        tableHead("LTYPE", m_db->linetypeTableId(), lts.size());
        for (auto* r : lts) {
            recordHead("LTYPE", "AcDbLinetypeTableRecord", r);
            integer(70, 0);
            str(3, r->comments());
            integer(72, 65);
            integer(73, r->numDashes());
            num(40, r->patternLength());
            for (int i = 0; i < r->numDashes(); ++i) {
                num(49, r->dashLengthAt(i));
                integer(74, 0);
            }
        }
        str(0, "ENDTAB");

        auto layers = live<AcDbLayerTableRecord>(table<AcDbLayerTable>(m_db->layerTableId())->recordIds());
        tableHead("LAYER", m_db->layerTableId(), layers.size());
        for (auto* r : layers) {
            recordHead("LAYER", "AcDbLayerTableRecord", r);
            integer(70, (r->isFrozen() ? 1 : 0) | (r->isLocked() ? 4 : 0));
            int c = std::abs(r->color().colorIndex());
            if (c < 1 || c > 255) c = 7;
            integer(62, r->isOff() ? -c : c);
            std::string lt = nameOf(r->linetypeObjectId());
            str(6, lt.empty() ? "Continuous" : lt);
            if (!r->isPlottable()) integer(290, 0);
            integer(370, r->lineWeight());
        }
        str(0, "ENDTAB");

        auto styles = live<AcDbTextStyleTableRecord>(table<AcDbTextStyleTable>(m_db->textStyleTableId())->recordIds());
        tableHead("STYLE", m_db->textStyleTableId(), styles.size());
        for (auto* r : styles) {
            recordHead("STYLE", "AcDbTextStyleTableRecord", r);
            integer(70, 0);
            num(40, r->textSize());
            num(41, r->xScale());
            num(50, r->obliquingAngle() * kDeg);
            integer(71, 0);
            num(42, r->priorSize());
            str(3, r->fileName());
            str(4, r->bigFontFileName());
        }
        str(0, "ENDTAB");

        auto views = live<AcDbViewTableRecord>(table<AcDbViewTable>(m_db->viewTableId())->recordIds());
        tableHead("VIEW", m_db->viewTableId(), views.size());
        for (auto* r : views) {
            recordHead("VIEW", "AcDbViewTableRecord", r);
            integer(70, 0);
            num(40, r->height());
            point2(10, r->centerPoint());
            num(41, r->width());
            point(11, AcGePoint3d::kOrigin + r->viewDirection());
            point(12, r->target());
            num(50, r->viewTwist() * kDeg);
        }
        str(0, "ENDTAB");

        tableHead("UCS", AcDbObjectId(m_db, extraHandleAt(2)), 0);
        str(0, "ENDTAB");

        auto apps = live<AcDbRegAppTableRecord>(table<AcDbRegAppTable>(m_db->regAppTableId())->recordIds());
        tableHead("APPID", m_db->regAppTableId(), apps.size());
        for (auto* r : apps) {
            recordHead("APPID", "AcDbRegAppTableRecord", r);
            integer(70, 0);
        }
        str(0, "ENDTAB");

        auto dims = live<AcDbDimStyleTableRecord>(table<AcDbDimStyleTable>(m_db->dimStyleTableId())->recordIds());
        tableHead("DIMSTYLE", m_db->dimStyleTableId(), dims.size());
        str(100, "AcDbDimStyleTable");
        integer(71, 0);
        for (auto* r : dims) {
            recordHead("DIMSTYLE", "AcDbDimStyleTableRecord", r);
            integer(70, 0);
            arxWriteDimVars(
                *r, [&](int code, double v) { num(code, v); }, [&](int code, int v) { integer(code, v); },
                [&](int code, const std::string& v) { str(code, v); });
            if (!r->dimtxsty.isNull()) handle(340, r->dimtxsty);
            arxWriteDimArrows(*r, m_db, [&](int code, const AcDbObjectId& id) { handle(code, id); });
        }
        str(0, "ENDTAB");

        auto blocks = live<AcDbBlockTableRecord>(table<AcDbBlockTable>(m_db->blockTableId())->recordIds());
        tableHead("BLOCK_RECORD", m_db->blockTableId(), blocks.size() + m_dimBlocks.size());
        for (auto* r : blocks) {
            recordHead("BLOCK_RECORD", "AcDbBlockTableRecord", r);
            if (AcDbObjectId layout = arxDxfLayoutOfBlock(m_db, r->objectId()); !layout.isNull()) handle(340, layout);
            integer(70, 0);
            integer(280, 1);
            integer(281, 0);
        }
        for (const auto& b : m_dimBlocks) {
            str(0, "BLOCK_RECORD");
            handle(5, b.record);
            handle(330, m_db->blockTableId());
            str(100, "AcDbSymbolTableRecord");
            str(100, "AcDbBlockTableRecord");
            str(2, b.name);
            integer(70, 0);
            integer(280, 1);
            integer(281, 0);
        }
        str(0, "ENDTAB");
        str(0, "ENDSEC");
    }

    template <class T>
    const T* table(const AcDbObjectId& id) {
        static const T empty;
        auto* t = T::cast(m_db->peek(id.handle()));
        return t ? t : &empty;
    }

    // The first handles above the database's: VPORT table and record, UCS table.
    Adesk::UInt64 extraHandleAt(int i) const { return m_first + i; }
    Adesk::UInt64 m_first = 0;

    void blocks() {
        str(0, "SECTION");
        str(2, "BLOCKS");
        for (auto* r : live<AcDbBlockTableRecord>(table<AcDbBlockTable>(m_db->blockTableId())->recordIds())) {
            str(0, "BLOCK");
            handle(5, extraHandle());
            handle(330, r->objectId());
            str(100, "AcDbEntity");
            str(8, "0");
            str(100, "AcDbBlockBegin");
            str(2, r->name());
            integer(70, r->isAnonymous() ? 1 : r->hasAttributeDefinitions() ? 2 : 0);
            point(10, r->origin());
            str(3, r->name());
            str(1, "");
            if (!r->isLayout())
                for (auto* e : live<AcDbEntity>(r->entityIds())) entity(e, false);
            str(0, "ENDBLK");
            handle(5, extraHandle());
            handle(330, r->objectId());
            str(100, "AcDbEntity");
            str(8, "0");
            str(100, "AcDbBlockEnd");
        }
        for (const auto& b : m_dimBlocks) {
            blockBegin(b.name, b.record, 1);
            AcDbVoidPtrArray parts;
            b.dim->explode(parts);
            for (void* p : parts) {
                m_transientHandle = extraHandle();
                m_transientOwner = b.record;
                entity(static_cast<AcDbEntity*>(p), false);
                m_transientHandle = m_transientOwner = 0;
                delete static_cast<AcDbEntity*>(p);
            }
            blockEnd(b.record);
        }
        str(0, "ENDSEC");
    }

    void blockBegin(const std::string& name, Adesk::UInt64 record, int flags) {
        str(0, "BLOCK");
        handle(5, extraHandle());
        handle(330, record);
        str(100, "AcDbEntity");
        str(8, "0");
        str(100, "AcDbBlockBegin");
        str(2, name);
        integer(70, flags);
        point(10, AcGePoint3d::kOrigin);
        str(3, name);
        str(1, "");
    }

    void blockEnd(Adesk::UInt64 record) {
        str(0, "ENDBLK");
        handle(5, extraHandle());
        handle(330, record);
        str(100, "AcDbEntity");
        str(8, "0");
        str(100, "AcDbBlockEnd");
    }

    void entities() {
        str(0, "SECTION");
        str(2, "ENTITIES");
        for (auto* e : live<AcDbEntity>(table<AcDbBlockTableRecord>(m_db->modelSpaceId())->entityIds())) entity(e, false);
        for (auto* e : live<AcDbEntity>(table<AcDbBlockTableRecord>(m_db->paperSpaceId())->entityIds())) entity(e, true);
        str(0, "ENDSEC");
    }

    void object(const AcDbObject* o) {
        bool inDictionary = AcDbDictionary::cast(m_db->peek(o->ownerId().handle())) != nullptr;
        if (auto* d = AcDbDictionary::cast(o)) {
            objectHead("DICTIONARY", d, inDictionary);
            str(100, "AcDbDictionary");
            integer(281, 1);
            bool named = d->objectId() == m_db->namedObjectsDictionaryId();
            for (const auto& [key, id] : d->entries()) {
                AcDbObject* child = m_db->peek(id.handle());
                if (!child || child->isErased() || !writable(child)) continue;
                if (named && m_mlineDict && key == "ACAD_MLINESTYLE") continue;  // written anew below
                str(3, key);
                handle(child->ownerId() == d->objectId() ? 350 : 360, id);
            }
            if (named && m_mlineDict) {
                str(3, "ACAD_MLINESTYLE");
                handle(350, m_mlineDict);
            }
        } else if (auto* x = AcDbXrecord::cast(o)) {
            objectHead("XRECORD", x, inDictionary);
            str(100, "AcDbXrecord");
            integer(280, 1);
            resbuf* chain = nullptr;
            x->rbChain(&chain);
            for (resbuf* rb = chain; rb; rb = rb->rbnext) value(rb);
            acutRelRb(chain);
        } else if (auto* g = AcDbGroup::cast(o)) {
            objectHead("GROUP", g, inDictionary);
            str(100, "AcDbGroup");
            str(300, g->description());
            integer(70, g->isAnonymous() ? 1 : 0);
            integer(71, g->isSelectable() ? 1 : 0);
            AcDbObjectIdArray ids;
            g->allEntityIds(ids);
            for (const auto& id : ids) handle(340, id);
        } else if (const char* type = arxDxfPageSetupType(o)) {
            objectHead(type, o, inDictionary);
            AcDbDxfFiler filer;
            o->dxfOutFields(&filer);
            for (const auto& g : filer.groups()) str(g.code, g.text);
        }
        xdata(o);
    }

    static bool writable(const AcDbObject* o) {
        return AcDbDictionary::cast(o) || AcDbXrecord::cast(o) || AcDbGroup::cast(o) || arxDxfPageSetupType(o);
    }

    // Objects below the named object dictionary and the extension dictionaries, parents first.
    void objects() {
        str(0, "SECTION");
        str(2, "OBJECTS");
        std::vector<const AcDbObject*> order;
        std::vector<AcDbObjectId> todo{m_db->namedObjectsDictionaryId()};
        for (Adesk::UInt64 h = 1; h < m_db->handseed(); ++h) {
            AcDbObject* o = m_db->peek(h);
            if (o && !o->isErased() && !o->extensionDictionary().isNull() && !AcDbDictionary::cast(o))
                todo.push_back(o->extensionDictionary());
            if (o && !o->isErased() && AcDbDictionary::cast(o) && !o->extensionDictionary().isNull())
                todo.push_back(o->extensionDictionary());
        }
        std::map<Adesk::UInt64, bool> seen;
        for (size_t i = 0; i < todo.size(); ++i) {
            AcDbObject* o = m_db->peek(todo[i].handle());
            if (!o || o->isErased() || seen[todo[i].handle()] || !writable(o)) continue;
            seen[todo[i].handle()] = true;
            order.push_back(o);
            if (auto* d = AcDbDictionary::cast(o))
                for (const auto& e : d->entries()) todo.push_back(e.second);
        }
        AcDbObjectId oldStyles;
        if (auto* nod = AcDbDictionary::cast(m_db->peek(m_db->namedObjectsDictionaryId().handle())))
            nod->getAt("ACAD_MLINESTYLE", oldStyles);
        for (auto* o : order)
            if (!(m_mlineDict && !oldStyles.isNull() && o->objectId() == oldStyles)) object(o);
        if (m_mlineDict) mlineStyle();
        str(0, "ENDSEC");
    }

    void header() {
        std::string body;
        body.swap(out);
        str(0, "SECTION");
        str(2, "HEADER");
        str(9, "$ACADVER");
        str(1, arxDxfSaveVersion(m_db));
        str(9, "$DWGCODEPAGE");
        str(3, "ANSI_936");
        str(9, "$INSBASE");
        point(10, m_db->insbase());
        bool ext = m_db->extmin().x <= m_db->extmax().x;
        str(9, "$EXTMIN");
        point(10, ext ? m_db->extmin() : AcGePoint3d::kOrigin);
        str(9, "$EXTMAX");
        point(10, ext ? m_db->extmax() : AcGePoint3d::kOrigin);
        str(9, "$TEXTSIZE");
        num(40, m_db->textsize());
        str(9, "$LTSCALE");
        num(40, m_db->ltscale());
        str(9, "$CLAYER");
        str(8, nameOf(m_db->clayer()));
        str(9, "$TEXTSTYLE");
        str(7, nameOf(m_db->textstyle()));
        str(9, "$DIMSTYLE");
        str(2, nameOf(m_db->dimstyle()));
        // The current dimension variables, which new dimensions take.
        for (const std::string& name : ArxDimVars::names()) {
            resbuf v{};
            if (!m_db->dimVars().getVar(name, v, m_db)) continue;
            str(9, "$" + name);
            if (v.restype == RTREAL) num(40, v.resval.rreal);
            else if (v.restype == RTSHORT) integer(70, v.resval.rint);
            else str(name == "DIMTXSTY" ? 7 : 1, v.resval.rstring ? v.resval.rstring : "");
            if (v.restype == RTSTR) std::free(v.resval.rstring);
        }
        str(9, "$INSUNITS");
        integer(70, 4);
        str(9, "$MEASUREMENT");
        integer(70, 1);
        str(9, "$HANDSEED");
        handle(5, m_next);
        str(0, "ENDSEC");
        str(0, "SECTION");
        str(2, "CLASSES");
        for (const auto& [dxfName, entry] : m_customClasses) {
            str(0, "CLASS");
            str(1, dxfName);
            str(2, entry.name);
            str(3, !entry.app.empty() ? entry.app : "ObjectDBX Classes");
            integer(90, 0);  // no proxy may change it
            integer(91, entry.count);
            integer(280, 0);
            integer(281, 1);  // an entity
        }
        str(0, "ENDSEC");
        out += body;
    }
};

}  // namespace

namespace {
// The versions the writer's output is valid for: the same groups from 2007 on.
const std::pair<const char*, const char*> kWritten[] = {
    {"AC1021", "R2007"}, {"AC1024", "R2010"}, {"AC1027", "R2013"}, {"AC1032", "R2018"}};
}  // namespace

std::string arxDxfVersionName(const std::string& v) {
    static const std::pair<const char*, const char*> older[] = {
        {"AC1009", "R12"}, {"AC1012", "R13"}, {"AC1014", "R14"}, {"AC1015", "R2000"}, {"AC1018", "R2004"}};
    for (const auto& [code, name] : kWritten)
        if (v == code) return name;
    for (const auto& [code, name] : older)
        if (v == code) return name;
    return "";
}

std::string arxDxfSaveVersion(const AcDbDatabase* db) {
    auto& header = const_cast<AcDbDatabase*>(db)->headerValues();
    auto it = header.find("$ACADVER");
    std::string read = it == header.end() ? "" : arxUpper(arxTrim(it->second));
    for (const auto& [code, name] : kWritten)
        if (read == code) return code;
    // Version codes grow with the format ("AC1035" after "AC1032").
    if (read.size() == 6 && read.compare(0, 2, "AC") == 0 && read > std::string(std::end(kWritten)[-1].first))
        return std::end(kWritten)[-1].first;
    return kWritten[0].first;
}

Acad::ErrorStatus arxDxfWrite(AcDbDatabase* db, std::string& out) {
    if (!db || db->blockTableId().isNull()) return Acad::eInvalidInput;
    db->updateExt();
    Writer w(db);
    w.m_first = w.extraHandle();
    w.extraHandle();
    w.extraHandle();
    w.collectDimensions();
    w.tables();
    w.blocks();
    w.entities();
    w.objects();
    w.header();
    w.str(0, "EOF");
    out.swap(w.out);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::dxfOut(const ACHAR* fileName, int) {
    namespace fs = std::filesystem;
    m_fileError.clear();
    if (!fileName || !*fileName) return Acad::eInvalidInput;
    std::string text;
    Acad::ErrorStatus es = arxDxfWrite(this, text);
    if (es != Acad::eOk) return es;
    fs::path target(fileName), tmp = target;
    tmp += ".tmp";
    auto fail = [&](const std::string& why, std::initializer_list<fs::path> leftovers) {
        std::error_code ec;
        for (const auto& p : leftovers) fs::remove(p, ec);
        m_fileError = why;
        return Acad::eFileAccessErr;
    };
    std::string why;
    if (!arxWriteFile(tmp, text, &why)) return fail("无法写入 " + tmp.string() + ": " + why, {});
    // The previous file is kept as the backup: copied beside the old backup and renamed over it,
    // so that a copy cut short by a full disk never takes the old backup's place. Without a new
    // backup the drawing is not replaced either.
    std::error_code ec;
    if (fs::is_regular_file(target, ec)) {
        fs::path bak = target;
        bak.replace_extension(".bak");
        fs::path bakTmp = bak;
        bakTmp += ".tmp";
        std::string previous;
        if (!arxReadWholeFile(target.string(), previous))
            return fail("无法备份为 " + bak.string() + ": 不能读取 " + target.string(), {tmp});
        if (!arxWriteFile(bakTmp, previous, &why)) return fail("无法备份为 " + bak.string() + ": " + why, {tmp});
        fs::rename(bakTmp, bak, ec);
        if (ec) return fail("无法备份为 " + bak.string() + ": " + ec.message(), {bakTmp, tmp});
    }
    fs::rename(tmp, target, ec);
    if (ec) return fail("无法替换 " + target.string() + ": " + ec.message(), {tmp});
    m_fileName = fileName;
    markSaved();
    return Acad::eOk;
}
