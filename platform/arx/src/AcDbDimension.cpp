/*
 * Implements the behaviour common to dimensions, plus the rotated and aligned linear kinds. A
 * dimension's look comes from one of two sources: while it is as read, explode, segments and draw
 * go through the block from the file; otherwise arxDimensionParts builds the parts from the
 * defining points and from dimVars, which layers the overrides on the style. The text position is
 * the user's, one held for a given set of defining points, or left to the style, and m_userText,
 * m_heldText and m_heldFor decide which applies. Setters return eNotOpenForWrite before touching
 * anything, and those that change the text's content, size or placement also drop a held position.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDimensionFormat.h"
#include "arx/AcGiTraits.h"
#include "arx/AcTextMetrics.h"

using acge::Seg;

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDimension, AcDbEntity)
ACRX_DXF_DEFINE_MEMBERS(AcDbRotatedDimension, AcDbDimension, "DIMENSION", "")
ACRX_DXF_DEFINE_MEMBERS(AcDbAlignedDimension, AcDbDimension, "DIMENSION", "")

Acad::ErrorStatus AcDbDimension::setDimensionText(const ACHAR* text) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_text = text ? text : "";
    m_heldText = false;
    return Acad::eOk;
}

ARX_ENT_SETTER(AcDbDimension, setHorizontalRotation, double, m_horizontal)
ARX_ENT_SETTER(AcDbDimension, setTextRotation, double, m_textRotation)

Acad::ErrorStatus AcDbDimension::setTextPosition(const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_textPos = p;
    m_userText = true;
    m_heldText = false;
    return Acad::eOk;
}

// m_textPos keeps its old value but counts for nothing once both flags are clear.
Acad::ErrorStatus AcDbDimension::useDefaultTextPosition() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_userText = false;
    m_heldText = false;
    return Acad::eOk;
}

// Keeps a text point without making it the user's. The three defining points are stored with it,
// because the point only holds for that geometry. Non-finite input is refused before any member
// changes.
Acad::ErrorStatus AcDbDimension::holdTextPosition(const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return Acad::eInvalidInput;
    m_userText = false;
    m_textPos = p;
    m_heldText = true;
    m_heldFor[0] = xLine1Point(), m_heldFor[1] = xLine2Point(), m_heldFor[2] = dimLinePoint();
    return Acad::eOk;
}

// The tolerance grows with the largest coordinate of the point in a, and never falls below 1e-9: a
// point at x = 5000 may differ by 5e-6, one near the origin by 1e-9. A fixed tolerance would
// reject far-off points for rounding alone.
static bool samePoints(const AcGePoint3d (&a)[3], const AcGePoint3d (&b)[3]) {
    for (int i = 0; i < 3; ++i) {
        const double size = std::max({1.0, std::fabs(a[i].x), std::fabs(a[i].y), std::fabs(a[i].z)});
        if (a[i].distanceTo(b[i]) > 1e-9 * size) return false;
    }
    return true;
}

// Validity is checked on each call against the current points, so an edited point makes the held
// position lapse without its flag being cleared. On false, at is left as it was.
bool AcDbDimension::heldTextPosition(AcGePoint3d& at) const {
    if (!m_heldText || m_userText) return false;
    const AcGePoint3d now[3] = {xLine1Point(), xLine2Point(), dimLinePoint()};
    if (!samePoints(m_heldFor, now)) return false;
    at = m_textPos;
    return true;
}

// Call this after the defining points have been transformed by the same matrix. The stored points
// are moved too and must land on the current ones; if they do not, the geometry changed in some
// other way and the hold is dropped.
void AcDbDimension::moveHeldText(const AcGeMatrix3d& m) {
    if (!m_heldText || m_userText) return;
    AcGePoint3d moved[3] = {m_heldFor[0], m_heldFor[1], m_heldFor[2]};
    for (auto& p : moved) p.transformBy(m);
    const AcGePoint3d now[3] = {xLine1Point(), xLine2Point(), dimLinePoint()};
    m_heldText = samePoints(moved, now);
    if (!m_heldText) return;
    m_textPos.transformBy(m);
    // Storing the current points instead of the separately moved copies keeps rounding differences
    // from adding up over many moves.
    for (int i = 0; i < 3; ++i) m_heldFor[i] = now[i];
}

AcDbObjectId AcDbDimension::dimBlockId() const { return isAsRead() ? m_block : AcDbObjectId(); }

Acad::ErrorStatus AcDbDimension::setDimBlockId(const AcDbObjectId& block) {
    if (!writable()) return Acad::eNotOpenForWrite;
    return arxSetRecordId<AcDbBlockTableRecord>(m_block, block);
}

Acad::ErrorStatus AcDbDimension::setDimensionStyle(const AcDbObjectId& s) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_heldText = false;
    return arxSetRecordId<AcDbDimStyleTableRecord>(m_style, s);
}

// An override replaces an earlier one of the same variable.
static void putOverride(std::vector<ArxDimOverride>& list, const ArxDimOverride& o) {
    for (auto& x : list)
        if (x.code == o.code) {
            x = o;
            return;
        }
    list.push_back(o);
}

Acad::ErrorStatus AcDbDimension::setDimVarOverride(const std::string& name, const resbuf& value) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_heldText = false;
    ArxDimOverride o;
    if (!arxDimOverrideOf(name, value, database(), o)) return Acad::eInvalidInput;
    putOverride(m_overrides, o);
    return Acad::eOk;
}

bool AcDbDimension::hasDimVarOverride(const std::string& name) const {
    const int code = arxDimVarCode(name);
    // A code of 0 matches nothing, whatever the list holds.
    for (const auto& x : m_overrides)
        if (code && x.code == code) return true;
    return false;
}

// Replaces the whole list. Going through putOverride keeps one entry per code: codes 77, 140, 77
// leave two entries, with the last 77 value in the first slot.
Acad::ErrorStatus AcDbDimension::setDimVarOverrides(const std::vector<ArxDimOverride>& overrides) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_overrides.clear();
    for (const auto& o : overrides) putOverride(m_overrides, o);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDimension::setDimtad(int v) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_heldText = false;
    if (v < 0 || v > 4) return Acad::eOutOfRange;
    putOverride(m_overrides, ArxDimOverride{77, 1070, (double)v, "", {}});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDimension::setDimtxt(double height) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_heldText = false;
    // Written as a negated comparison so that NaN is refused along with zero and negative heights;
    // isfinite then refuses infinity.
    if (!(height > 0) || !std::isfinite(height)) return Acad::eOutOfRange;
    putOverride(m_overrides, ArxDimOverride{140, 1040, height, "", {}});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDimension::setDimtxsty(const AcDbObjectId& textStyle) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_heldText = false;
    // The id is checked into a local, so a refused one leaves the present override in place. A
    // null id that passes removes the override, and the style's own text style applies again.
    AcDbObjectId checked;
    Acad::ErrorStatus es = arxSetRecordId<AcDbTextStyleTableRecord>(checked, textStyle);
    if (es != Acad::eOk) return es;
    std::erase_if(m_overrides, [](const ArxDimOverride& o) { return o.code == 340; });
    if (!checked.isNull()) m_overrides.push_back(ArxDimOverride{340, 1005, 0, "", checked});
    return Acad::eOk;
}

// The style in use: its own, else the database's current one.
const AcDbDimStyleTableRecord* AcDbDimension::style() const {
    AcDbObjectId id = m_style;
    AcDbDatabase* db = database();
    if (id.isNull() && db) id = db->dimstyle();
    return id.isNull() ? nullptr : AcDbDimStyleTableRecord::cast(id.database()->peek(id.handle()));
}

// Later layers win: default values or the style, then the overrides in list order, then the scale
// correction. The result is a fresh copy on each call, so code that needs several variables should
// call this once.
ArxDimVars AcDbDimension::dimVars() const {
    const AcDbDimStyleTableRecord* s = style();
    ArxDimVars v = s ? static_cast<const ArxDimVars&>(*s) : ArxDimVars{};
    for (const auto& o : m_overrides) arxApplyDimOverride(v, o);
    // DIMSCALE 0 scales to a layout's viewport, which the host has not: taken as 1.
    if (!(v.dimscale > 0)) v.dimscale = 1;
    return v;
}

int AcDbDimension::dimtad() const { return dimVars().dimtad; }
double AcDbDimension::dimtxt() const { return dimVars().dimtxt; }
AcDbObjectId AcDbDimension::dimtxsty() const { return dimVars().dimtxsty; }

// For a measured 12.5 with m_text "L=<>", decimal units, dimdec 2, dimzin 8, no scaling, rounding
// or dimpost and a point as separator, "12.50" is trimmed to "12.5" and the result is "L=12.5". A
// text of one space gives an empty string.
std::string AcDbDimension::formattedMeasurement() const {
    double v = 0;
    measurement(v);
    ArxDimVars vars = dimVars();
    const ArxDimText measured = measuresAngle() ? arxDimFormatAngle(v, vars) : arxDimFormatLength(v, vars);
    return arxDimText(m_text, measured, vars.dimpost).plain;
}

AcGePoint3d AcDbDimension::textPosition() const {
    // A user's point must be answered before explode is reached: building the parts asks
    // textPosition for that same point, and the two would otherwise call each other without end.
    if (AcGePoint3d held; m_userText || heldTextPosition(held)) return m_textPos;
    // Where the block puts it: the middle point of its text.
    AcDbVoidPtrArray parts;
    explode(parts);
    AcGePoint3d at;
    bool found = false;
    // The loop runs on after the first MTEXT is found because the exploded parts belong to this
    // method and each must be deleted.
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        if (auto* t = AcDbMText::cast(e); t && !found) at = t->location(), found = true;
        delete e;
    }
    if (found) return at;
    // Without an MTEXT, as when the text is a single space, take the midpoint of both extension
    // points projected on the dimension line. With the line through (0,5) along X and points at x
    // = 2 and x = 10, that is (6,5).
    AcGePoint3d a = dimLinePoint(), x1 = xLine1Point(), x2 = xLine2Point();
    AcGeVector3d d = direction();
    return a + d * (((x1 - a).dotProduct(d) + (x2 - a).dotProduct(d)) / 2);
}

// The dimension's block as the file gave it, as a reference at the origin in the dimension's
// layer, colour and line type (what its parts by block and on layer 0 take); null when the
// dimension is not as read.
static std::unique_ptr<AcDbBlockReference> pictureAsRead(const AcDbDimension& d) {
    const AcDbObjectId block = d.dimBlockId();
    if (block.isNull() || !AcDbBlockTableRecord::cast(block.database()->peek(block.handle()))) return nullptr;
    auto r = std::make_unique<AcDbBlockReference>(AcGePoint3d::kOrigin, block);
    r->setPropertiesFrom(&d);
    return r;
}

// The parts of its block: the file's while it is as read, else made from the dimension and its
// style (extension lines, the dimension line or arc with the style's arrowheads, the text).
Acad::ErrorStatus AcDbDimension::explode(AcDbVoidPtrArray& entities) const {
    // The entities appended here pass to the caller, who has to delete them, as textPosition,
    // segments and draw do.
    if (auto picture = pictureAsRead(*this)) return picture->explode(entities);
    arxDimensionParts(*this, entities);
    return Acad::eOk;
}

void AcDbDimension::segments(std::vector<Seg>& out) const {
    if (auto picture = pictureAsRead(*this)) return picture->segments(out);
    AcDbVoidPtrArray parts;
    explode(parts);
    for (void* p : parts) {
        static_cast<AcDbEntity*>(p)->segments(out);
        delete static_cast<AcDbEntity*>(p);
    }
}

// Its block's parts, which take the dimension's layer, colour and line type where they are on
// layer 0 or by block.
void AcDbDimension::draw(AcGiPrimitives& gi) const {
    if (auto picture = pictureAsRead(*this)) return picture->draw(gi);
    AcDbVoidPtrArray parts;
    explode(parts);
    // scope is declared before use so that it outlives it; both last until the parts are drawn.
    ArxDrawScope scope = arxBlockScope(*this);
    ArxDrawScopeUse use(scope);
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        if (arxShows(*e)) arxDrawEntity(gi, *e);
        delete e;
    }
}

// ---- rotated ----

AcDbRotatedDimension::AcDbRotatedDimension(double rotation, const AcGePoint3d& x1, const AcGePoint3d& x2,
                                           const AcGePoint3d& dimLine, const ACHAR* text, AcDbObjectId style)
    : m_rotation(rotation), m_x1(x1), m_x2(x2), m_dim(dimLine) {
    // The text and style are base class members, so they cannot go in the initializer list.
    m_text = text ? text : "";
    m_style = style;
}

ARX_ENT_SETTER(AcDbRotatedDimension, setRotation, double, m_rotation)
ARX_ENT_SETTER(AcDbRotatedDimension, setXLine1Point, const AcGePoint3d&, m_x1)
ARX_ENT_SETTER(AcDbRotatedDimension, setXLine2Point, const AcGePoint3d&, m_x2)
ARX_ENT_SETTER(AcDbRotatedDimension, setDimLinePoint, const AcGePoint3d&, m_dim)

AcGeVector3d AcDbRotatedDimension::direction() const { return {std::cos(m_rotation), std::sin(m_rotation), 0}; }

// Projects the span on the direction, whose z is 0, so height differences do not count. From (0,0)
// to (3,4) it gives 3 at rotation 0 and 4 at a quarter turn; the sign falls away, so the order of
// the points does not matter.
Acad::ErrorStatus AcDbRotatedDimension::measurement(double& value) const {
    value = std::fabs((m_x2 - m_x1).dotProduct(direction()));
    return Acad::eOk;
}

// x1, x2 and dim refer to the caller's own members and are changed in place. A user's text point
// moves with them through setTextPosition.
static Acad::ErrorStatus moveDimension(AcDbDimension* d, const AcGeMatrix3d& m, AcGePoint3d& x1, AcGePoint3d& x2,
                                       AcGePoint3d& dim) {
    x1.transformBy(m);
    x2.transformBy(m);
    dim.transformBy(m);
    if (!d->isUsingDefaultTextPosition()) {
        AcGePoint3d t = d->textPosition();
        d->setTextPosition(t.transformBy(m));
    }
    // Has to come after the three points are moved, since it compares them with the held ones.
    d->moveHeldText(m);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRotatedDimension::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // The direction is tested before any member changes, so a matrix that flattens it to nothing
    // leaves the dimension whole. Mirroring X turns rotation 0 into pi, and the measurement stays
    // the same.
    AcGeVector3d d = direction();
    d.transformBy(m);
    if (d.isZeroLength()) return Acad::eInvalidInput;
    m_rotation = acge::normalizeAngle(std::atan2(d.y, d.x));
    return moveDimension(this, m, m_x1, m_x2, m_dim);
}

// ---- aligned ----

AcDbAlignedDimension::AcDbAlignedDimension(const AcGePoint3d& x1, const AcGePoint3d& x2, const AcGePoint3d& dimLine,
                                           const ACHAR* text, AcDbObjectId style)
    : m_x1(x1), m_x2(x2), m_dim(dimLine) {
    m_text = text ? text : "";
    m_style = style;
}

ARX_ENT_SETTER(AcDbAlignedDimension, setXLine1Point, const AcGePoint3d&, m_x1)
ARX_ENT_SETTER(AcDbAlignedDimension, setXLine2Point, const AcGePoint3d&, m_x2)
ARX_ENT_SETTER(AcDbAlignedDimension, setDimLinePoint, const AcGePoint3d&, m_dim)

AcGeVector3d AcDbAlignedDimension::direction() const {
    // The direction is kept in the XY plane. Points that coincide there fall back to the X axis,
    // as a zero vector has no direction to normalize.
    AcGeVector3d d = m_x2 - m_x1;
    d.z = 0;
    return d.isZeroLength() ? AcGeVector3d::kXAxis : d.normal();
}

// Unlike the rotated kind, this is the full distance in space: (0,0,0) to (3,4,12) measures 13.
Acad::ErrorStatus AcDbAlignedDimension::measurement(double& value) const {
    value = m_x1.distanceTo(m_x2);
    return Acad::eOk;
}

// No angle needs updating, because direction() is derived from the moved points.
Acad::ErrorStatus AcDbAlignedDimension::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    return moveDimension(this, m, m_x1, m_x2, m_dim);
}
