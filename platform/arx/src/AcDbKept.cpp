// Records of drawing files as read, the entities and objects that are nothing but their record,
// and the viewports of layouts.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>

#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"
#include "toolbase/Trim.h"

// ---- records ----

ArxDxfRecord::ArxDxfRecord(const ArxDxfRecord& other) : m_refs(other.m_refs) {
    // regrow copies m_size groups and m_textSize bytes out of the old block, so both counts must
    // still be zero here and are set only after the data is in. The copy gets exactly the room it
    // needs, without the spare room of the source.
    regrow(other.m_size, other.m_textSize);
    std::memcpy(groups(), other.groups(), other.m_size * sizeof(Group));
    if (other.m_textSize) std::memcpy(values(), other.values(), other.m_textSize);
    m_size = other.m_size;
    m_textSize = other.m_textSize;
}

ArxDxfRecord& ArxDxfRecord::operator=(const ArxDxfRecord& other) {
    // Builds the copy first and then moves it in, so a failed allocation leaves this record as it
    // was.
    if (this != &other) *this = ArxDxfRecord(other);
    return *this;
}

// The counts and rooms of the source are zeroed along with its block, so it is left a valid empty
// record that can be added to again.
ArxDxfRecord::ArxDxfRecord(ArxDxfRecord&& other) noexcept
    : m_block(std::move(other.m_block)),
      m_size(std::exchange(other.m_size, 0)),
      m_groupRoom(std::exchange(other.m_groupRoom, 0)),
      m_textSize(std::exchange(other.m_textSize, 0)),
      m_textRoom(std::exchange(other.m_textRoom, 0)),
      m_refs(std::move(other.m_refs)) {
    // A moved-from vector has no promised content; the clear makes sure no reference outlives the
    // groups it indexes.
    other.m_refs.clear();
}

ArxDxfRecord& ArxDxfRecord::operator=(ArxDxfRecord&& other) noexcept {
    // On a self-move the clear below would drop the record's own references.
    if (this != &other) {
        m_block = std::move(other.m_block);
        m_size = std::exchange(other.m_size, 0);
        m_groupRoom = std::exchange(other.m_groupRoom, 0);
        m_textSize = std::exchange(other.m_textSize, 0);
        m_textRoom = std::exchange(other.m_textRoom, 0);
        m_refs = std::move(other.m_refs);
        other.m_refs.clear();
    }
    return *this;
}

// One block holds the groups first and the text behind the room for groups, so the text shifts
// whenever groupRoom changes. The rooms must not be smaller than what is in use. Pointers into the
// old block are dead afterwards.
void ArxDxfRecord::regrow(size_t groupRoom, size_t textRoom) {
    // Sizes, rooms and text offsets are kept in 32 bits; a larger room would be cut short silently
    // by the casts below.
    if (groupRoom > UINT32_MAX || textRoom > UINT32_MAX) throw std::length_error("DXF record too large");
    if (groupRoom == 0 && textRoom == 0) {
        m_block.reset();
    } else {
        std::unique_ptr<char[]> block(new char[groupRoom * sizeof(Group) + textRoom]);
        if (m_size) std::memcpy(block.get(), groups(), m_size * sizeof(Group));
        if (m_textSize) std::memcpy(block.get() + groupRoom * sizeof(Group), values(), m_textSize);
        m_block = std::move(block);
    }
    // The rooms change only after the copying, because the old block is still laid out by the old
    // values.
    m_groupRoom = uint32_t(groupRoom);
    m_textRoom = uint32_t(textRoom);
}

// Never shrinks: each room becomes the larger of what is asked for and what is there.
void ArxDxfRecord::reserve(size_t groupCount, size_t textBytes) {
    if (groupCount > m_groupRoom || textBytes > m_textRoom)
        regrow(std::max<size_t>(groupCount, m_groupRoom), std::max<size_t>(textBytes, m_textRoom));
}

// Searches the half-open range from..to, with to cut to the record's size, and returns npos when
// the code does not occur.
size_t ArxDxfRecord::find(int code, size_t from, size_t to) const {
    to = std::min<size_t>(to, m_size);
    for (size_t i = from; i < to; ++i)
        if (groups()[i].code == code) return i;
    return npos;
}

// Finds the nth group 100 whose text is the marker, counted from 0, and gives the groups after it
// as the half-open range begin..end. The range stops before the next 100 or the 1001 that starts
// extended data. When false is returned, begin and end are untouched.
bool ArxDxfRecord::subclass(std::string_view marker, size_t& begin, size_t& end, int nth) const {
    const Group* g = groups();
    for (size_t i = 0; i < m_size; ++i) {
        // The order of the tests matters: nth is counted down only on a matching marker. With nth
        // = 1 the first match is passed over and the second is taken.
        if (g[i].code != 100 || text(i) != marker || nth-- > 0) continue;
        begin = i + 1;
        end = begin;
        while (end < m_size && g[end].code != 100 && g[end].code != 1001) ++end;
        return true;
    }
    return false;
}

double ArxDxfRecord::real(size_t i, double dflt) const {
    if (i >= size()) return dflt;
    std::string_view s = toolbase::Trim(text(i));
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole trimmed text must be a finite number: "12.5x", an empty value, "inf" and "nan" all
    // give dflt.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v) ? v : dflt;
}

long long ArxDxfRecord::integer(size_t i, long long dflt) const {
    if (i >= size()) return dflt;
    std::string_view s = toolbase::Trim(text(i));
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return v;
    // A whole number may be written as a real: "3.0" gives 3, and "2.7" is cut to 2. NAN as the
    // default marks text that is no number either.
    double d = real(i, NAN);
    // The bound lies just under 2^63, about 9.223e18, beyond which the cast to long long would be
    // undefined.
    return std::isfinite(d) && std::fabs(d) < 9.2e18 ? (long long)d : dflt;
}

// Reads the x at i and looks for y and z in the next two groups only, at codes 10 and 20 higher:
// 10 goes with 20 and 30, 210 with 220 and 230. A coordinate that is not there keeps the point's
// default.
AcGePoint3d ArxDxfRecord::point(size_t i) const {
    AcGePoint3d p;
    if (i >= size()) return p;
    int c = code(i);
    p.x = real(i);
    for (size_t j = i + 1; j < size() && j <= i + 2; ++j) {
        if (code(j) == c + 10) p.y = real(j);
        else if (code(j) == c + 20) p.z = real(j);
    }
    return p;
}

const ArxDxfRecord::Ref* ArxDxfRecord::referenceAt(size_t i) const {
    // The binary search relies on m_refs being sorted by group index, which setReference
    // maintains.
    auto it = std::lower_bound(m_refs.begin(), m_refs.end(), i, [](const Ref& r, size_t at) { return r.index < at; });
    return it != m_refs.end() && it->index == i ? &*it : nullptr;
}

AcDbObjectId ArxDxfRecord::reference(size_t i) const {
    const Ref* r = referenceAt(i);
    return r && r->id.isValid() ? r->id : AcDbObjectId();
}

void ArxDxfRecord::add(int code, std::string_view text) {
    // Grown by half again when full, as a vector grows; a record read whole was sized first.
    if (m_size == m_groupRoom || m_textSize + text.size() > m_textRoom)
        regrow(m_size == m_groupRoom ? m_groupRoom + m_groupRoom / 2 + 4 : m_groupRoom,
               std::max<size_t>(m_textSize + text.size(), size_t(m_textRoom) + m_textRoom / 2 + 16));
    // The group stores an offset into the text rather than a pointer, so it stays right when the
    // block is replaced.
    groups()[m_size++] = {code, m_textSize, uint32_t(text.size())};
    if (!text.empty()) std::memcpy(values() + m_textSize, text.data(), text.size());
    m_textSize += uint32_t(text.size());
}

void ArxDxfRecord::setText(size_t i, std::string_view text) {
    if (i >= size()) return;
    // The value goes at the end; the old one stays unused (records are small and seldom changed).
    if (m_textSize + text.size() > m_textRoom)
        regrow(m_groupRoom, std::max<size_t>(m_textSize + text.size(), size_t(m_textRoom) + m_textRoom / 2 + 16));
    // Only the offset and length of the group change; its index and code stay, so references and
    // loops that hold indexes remain correct.
    groups()[i].offset = m_textSize;
    groups()[i].length = uint32_t(text.size());
    if (!text.empty()) std::memcpy(values() + m_textSize, text.data(), text.size());
    m_textSize += uint32_t(text.size());
}

void ArxDxfRecord::setReference(size_t i, const AcDbObjectId& id, RefKind kind) {
    if (i >= size()) return;
    // Keeps m_refs sorted with at most one entry per group: an existing entry is replaced, a new
    // one is inserted at its place.
    auto it = std::lower_bound(m_refs.begin(), m_refs.end(), i, [](const Ref& r, size_t at) { return r.index < at; });
    if (it != m_refs.end() && it->index == i) *it = {(uint32_t)i, kind, id};
    else m_refs.insert(it, {(uint32_t)i, kind, id});
}

namespace {
// The few record types a drawing holds, each kept once: every object read keeps its type.
const char* internedType(std::string_view type) {
    static std::mutex lock;
    static std::unordered_set<std::string> types;
    const std::lock_guard<std::mutex> hold(lock);
    // Nothing is ever erased and a rehash does not move the strings of a node-based set, so the
    // returned pointer stays good after the lock is released.
    return types.emplace(type).first->c_str();
}
}  // namespace

void arxKeepRecord(AcDbObject* o, ArxDxfRecord record, std::vector<ArxDxfRecord> following, size_t order) {
    auto k = std::make_shared<ArxKept>();
    k->record = std::move(record);
    k->following = std::move(following);
    k->self = o->objectId();
    k->order = order;
    // Taken from the record after it was moved into k; the parameter is empty by then.
    k->type = internedType(k->record.type());
    ArxObjectAccess::keep(o, std::move(k));
}

// ---- entities and objects kept as read ----

ACRX_DEFINE_MEMBERS_WITH(AcDbKeptEntity, AcDbEntity, nullptr, "", "")
ACRX_DEFINE_MEMBERS_WITH(AcDbKeptObject, AcDbObject, nullptr, "", "")

namespace {
// Stands in for an object that has no kept record, so that record() can return a reference in
// every case.
const ArxDxfRecord& noRecord() {
    static const ArxDxfRecord none;
    return none;
}
const std::vector<ArxDxfRecord>& noRecords() {
    static const std::vector<ArxDxfRecord> none;
    return none;
}
}  // namespace

const ArxDxfRecord& AcDbKeptEntity::record() const { return kept() ? kept()->record : noRecord(); }
const std::vector<ArxDxfRecord>& AcDbKeptEntity::following() const { return kept() ? kept()->following : noRecords(); }

const char* AcDbKeptEntity::dxfTypeName() const { return kept() ? kept()->type : ""; }

Acad::ErrorStatus AcDbKeptEntity::getGeomExtents(AcDbExtents& ext) const {
    const ArxDxfRecord& r = record();
    std::string_view t = r.type();
    // What is drawn of parts made from the record spans those parts: a multileader's text and
    // arrow, a table's cells, an underlay's frame lie far from the record's first point. A
    // construction line has no extents; the corners of a solid or a face are their points; a
    // type drawn of no parts is where its first point is.
    bool corners = t == "SOLID" || t == "TRACE" || t == "3DFACE";
    if (!corners && t != "XLINE")
        if (const Acad::ErrorStatus es = arxKeptDrawnExtents(*this, ext); es != Acad::eNotApplicable) return es;
    ext = AcDbExtents();
    // Group 0 carries the record's type, so the search starts behind it; codes from 1000 up are
    // extended data, whose points are not geometry.
    for (size_t i = 1; i < r.size(); ++i) {
        int c = r.code(i);
        if (c >= 1000) break;
        // Corner types take in each point at codes 10 to 13, while the others stop at their first
        // 10.
        if (c == 10 || (corners && c >= 11 && c <= 13)) ext.addPoint(r.point(i));
        if (c == 10 && !corners) break;
    }
    return ext.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

namespace {
// Writes the shortest text that reads back as the same double, and marks it as a real: 5 becomes
// "5.0", while 0.25 and 1e+20 stay as they are.
std::string number(double v) {
    char b[32];
    auto r = std::to_chars(b, b + sizeof b, v);
    std::string s(b, r.ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}
}  // namespace

// Handles SOLID, TRACE, 3DFACE and XLINE by rewriting the points in their record. Every refusal
// comes before the first change, so an entity that returns an error is unaltered.
Acad::ErrorStatus AcDbKeptEntity::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    const ArxKept* k = kept();
    if (!k) return Acad::eNotApplicable;
    const ArxDxfRecord& r = k->record;
    std::string_view t = r.type();
    const bool planar = t == "SOLID" || t == "TRACE", face = t == "3DFACE", xline = t == "XLINE";
    if (!planar && !face && !xline) return Acad::eNotApplicable;
    // Corners of a SOLID or TRACE lie in its plane (its extrusion): the host moves those in
    // the XY plane only, by transformations that keep that plane.
    AcGeVector3d z = AcGeVector3d::kZAxis;
    // Where the Z axis ends up tells whether the XY plane stays parallel to itself. A turn of 30
    // degrees about X gives z an y part of size 0.5, and a planar entity is refused.
    z.transformBy(m);
    if (planar) {
        size_t e = r.find(210);
        AcGePoint3d n = e == ArxDxfRecord::npos ? AcGePoint3d(0, 0, 1) : r.point(e);
        if (std::fabs(n.x) > 1e-12 || std::fabs(n.y) > 1e-12 || n.z <= 0 || std::fabs(z.x) > 1e-12 || std::fabs(z.y) > 1e-12)
            return Acad::eNotApplicable;
    }
    // The edits go into a copy that replaces the kept record as a whole at the end, so whoever
    // shares the old one does not see it change.
    auto moved = std::make_shared<ArxKept>(*k);
    ArxDxfRecord& w = moved->record;
    for (size_t i = 1; i < w.size() && w.code(i) < 1000; ++i) {
        int c = w.code(i);
        // In an XLINE group 10 is a point on the line but group 11 is its direction, which must be
        // turned without being moved and brought back to unit length. A zero direction is left
        // zero.
        bool position = (c >= 10 && c <= 13) && !(xline && c != 10);
        bool direction = xline && c == 11;
        if (!position && !direction) continue;
        AcGePoint3d p = w.point(i);
        AcGeVector3d v(p.x, p.y, p.z);
        if (position) p.transformBy(m);
        else v.transformBy(m), v = v.isZeroLength() ? v : v.normal(), p = AcGePoint3d(v.x, v.y, v.z);
        // Only coordinates the record already has are rewritten, and no group is added. A corner
        // 10/20/30 of 1, 2, 0 moved by (5, 0, 0) becomes "6.0", "2.0", "0.0".
        const double xyz[3] = {p.x, p.y, p.z};
        w.setText(i, number(xyz[0]));
        for (size_t j = i + 1; j < w.size() && j <= i + 2; ++j) {
            if (w.code(j) == c + 10) w.setText(j, number(xyz[1]));
            else if (w.code(j) == c + 20) w.setText(j, number(xyz[2]));
        }
    }
    ArxObjectAccess::replaceKept(this, std::move(moved));
    return Acad::eOk;
}

std::string AcDbKeptEntity::listText() const {
    return "  按原样保留的实体: " + std::string(record().type()) + "\n";
}

const ArxDxfRecord& AcDbKeptObject::record() const { return kept() ? kept()->record : noRecord(); }

const char* AcDbKeptObject::dxfTypeName() const { return kept() ? kept()->type : ""; }

// ---- viewports ----

ACRX_DXF_DEFINE_MEMBERS(AcDbViewport, AcDbEntity, "VIEWPORT", "")

ARX_ENT_SETTER(AcDbViewport, setCenterPoint, const AcGePoint3d&, m_center)
ARX_ENT_SETTER(AcDbViewport, setViewCenter, const AcGePoint2d&, m_viewCenter)
ARX_ENT_SETTER(AcDbViewport, setTwistAngle, double, m_twist)
ARX_ENT_SETTER(AcDbViewport, setViewTarget, const AcGePoint3d&, m_target)
ARX_ENT_SETTER(AcDbViewport, setNumber, int, m_number)
ARX_ENT_SETTER(AcDbViewport, setStatus, int, m_status)
ARX_ENT_SETTER(AcDbViewport, setStatusFlags, int, m_flags)

Acad::ErrorStatus AcDbViewport::setWidth(double w) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Written as a negated comparison so that NaN is refused along with zero and negative widths.
    if (!(w > 0)) return Acad::eInvalidInput;
    m_width = w;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setHeight(double h) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!(h > 0)) return Acad::eInvalidInput;
    m_height = h;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setViewHeight(double h) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!(h > 0)) return Acad::eInvalidInput;
    m_viewHeight = h;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::setViewDirection(const AcGeVector3d& v) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // A zero vector gives no direction to look along.
    if (v.isZeroLength()) return Acad::eInvalidInput;
    m_direction = v;
    return Acad::eOk;
}

bool AcDbViewport::isLayerFrozenInViewport(const AcDbObjectId& layer) const {
    return std::find(m_frozen.begin(), m_frozen.end(), layer) != m_frozen.end();
}

Acad::ErrorStatus AcDbViewport::freezeLayersInViewport(const AcDbObjectIdArray& layers) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Each id is checked against the list as it grows, so m_frozen gets no duplicates even when
    // layers repeats an id. Null ids are skipped.
    for (const auto& id : layers)
        if (!id.isNull() && !isLayerFrozenInViewport(id)) m_frozen.push_back(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::thawLayersInViewport(const AcDbObjectIdArray& layers) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Ids that are not frozen are simply ignored; the remaining ones keep their order.
    std::erase_if(m_frozen, [&](const AcDbObjectId& id) {
        return std::find(layers.begin(), layers.end(), id) != layers.end();
    });
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::thawAllLayersInViewport() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_frozen.clear();
    return Acad::eOk;
}

// Corners run counterclockwise from the lower left, all at the height of the centre. segments and
// draw join them in this order.
void AcDbViewport::getCorners(AcGePoint3d corners[4]) const {
    const double w = m_width / 2, h = m_height / 2;
    corners[0] = m_center + AcGeVector3d(-w, -h, 0);
    corners[1] = m_center + AcGeVector3d(w, -h, 0);
    corners[2] = m_center + AcGeVector3d(w, h, 0);
    corners[3] = m_center + AcGeVector3d(-w, h, 0);
}

// Read from right to left: the view centre goes to the origin, then the scale, the twist and the
// move to the window's centre follow. With scale 0.5, no twist, view centre (10, 0) and window
// centre (100, 50), model point (12, 4) becomes (2, 4), (1, 2) and then (101, 52).
AcGeMatrix3d AcDbViewport::modelToSheet() const {
    const double s = customScale();
    // The twist turns the view: model space appears turned the other way on the sheet.
    return AcGeMatrix3d::translation(m_center - AcGePoint3d::kOrigin) * AcGeMatrix3d::rotation(-m_twist, AcGeVector3d::kZAxis) *
           AcGeMatrix3d::scaling(s) * AcGeMatrix3d::translation(AcGeVector3d(-m_viewCenter.x, -m_viewCenter.y, 0));
}

Acad::ErrorStatus AcDbViewport::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // The window moves and scales on the sheet; the view of model space stays what it is.
    AcGeVector3d x(m_width, 0, 0), y(0, m_height, 0);
    // The edges are transformed as vectors, so a move leaves their lengths alone and a scale by 2
    // turns a 10 by 5 window into 20 by 10. A turn changes only the centre, as the window keeps
    // its sides along the axes.
    x.transformBy(m);
    y.transformBy(m);
    m_center.transformBy(m);
    // A transformation that flattens an edge leaves both sizes as they were, since width and
    // height must stay above zero.
    if (x.length() > 0 && y.length() > 0) {
        m_width = x.length();
        m_height = y.length();
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewport::getGeomExtents(AcDbExtents& ext) const {
    AcGePoint3d c[4];
    getCorners(c);
    ext = AcDbExtents();
    for (const auto& p : c) ext.addPoint(p);
    return Acad::eOk;
}

void AcDbViewport::segments(std::vector<acge::Seg>& out) const {
    AcGePoint3d c[4];
    getCorners(c);
    // The remainder joins the last corner back to the first; the segments are flat and drop z.
    for (int i = 0; i < 4; ++i) out.push_back(acge::Seg::line({c[i].x, c[i].y}, {c[(i + 1) % 4].x, c[(i + 1) % 4].y}));
}

// The window's border; what it shows of model space is drawn by whoever draws the layout.
void AcDbViewport::draw(AcGiPrimitives& gi) const {
    AcGePoint3d c[4];
    getCorners(c);
    // The first corner is repeated to close the border.
    gi.polyline({c[0], c[1], c[2], c[3], c[0]}, effectiveColorIndex());
}
