/*
 * Keeps DXF data as a list of groups, a code with its text, written from typed values and read
 * back in order. The writers append to the list; the readers take the group at the cursor, turn
 * its text into the type asked for and advance. Reading also notes where the item began, so that
 * pushBackItem can return to it. Failures are kept in m_status, which later successes here do not
 * clear.
 */
#include "arx/AcDbDxfFiler.h"

#include "toolbase/Trim.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// A negative precision asks for the shortest text that reads back to the same double; otherwise it
// is the number of significant digits. A whole number gets a decimal part, so 5 becomes 5.0 and
// still looks like a real, while 1e+20 stays.
std::string realText(double v, int precision) {
    char b[64];
    std::to_chars_result r = precision >= 0 ? std::to_chars(b, b + sizeof b, v, std::chars_format::general, precision)
                                            : std::to_chars(b, b + sizeof b, v);
    std::string s(b, r.ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// A number may stand right-aligned in its line.
bool parseReal(const std::string& text, double& v) {
    // from_chars skips no blanks, hence the trim. Text left over after the number makes it fail,
    // and isfinite turns away inf and nan, which from_chars would accept.
    const std::string_view t = toolbase::Trim(text, toolbase::TrimEnds::kFront);
    if (t.empty()) return false;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

bool parseInteger(const std::string& text, long long& v) {
    const std::string_view t = toolbase::Trim(text, toolbase::TrimEnds::kFront);
    if (t.empty()) return false;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// Codes that may open a point, that is, hold its x. The matching y and z codes, 10 and 20 higher,
// are not among them.
bool isPointCode(int c) { return (c >= 10 && c <= 18) || (c >= 110 && c <= 112) || (c >= 1010 && c <= 1013); }

}  // namespace

Acad::ErrorStatus AcDbDxfFiler::writeString(int code, const std::string& s) {
    // A group's value is one line of the file.
    std::string v;
    // One blank per break character, so a CR LF pair leaves two and the length stays the same.
    for (char c : s) v += c == '\n' || c == '\r' ? ' ' : c;
    m_groups.push_back({code, v});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::writeInteger(int code, long long v) {
    m_groups.push_back({code, std::to_string(v)});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::writeDouble(int code, double v, int precision) {
    // NaN and infinity add no group; the status is both stored and returned.
    if (!std::isfinite(v)) return m_status = Acad::eInvalidInput;
    m_groups.push_back({code, realText(v, precision)});
    return Acad::eOk;
}

// Spreads the point over three groups in the order readResBuf collects them: code 10 gives 10, 20
// and 30.
Acad::ErrorStatus AcDbDxfFiler::writePoint3d(int code, const AcGePoint3d& p, int precision) {
    writeDouble(code, p.x, precision);
    writeDouble(code + 10, p.y, precision);
    return writeDouble(code + 20, p.z, precision);
}

Acad::ErrorStatus AcDbDxfFiler::writePoint2d(int code, const AcGePoint2d& p, int precision) {
    writeDouble(code, p.x, precision);
    return writeDouble(code + 10, p.y, precision);
}

Acad::ErrorStatus AcDbDxfFiler::writeVector3d(int code, const AcGeVector3d& v, int precision) {
    return writePoint3d(code, AcGePoint3d(v.x, v.y, v.z), precision);
}

Acad::ErrorStatus AcDbDxfFiler::writeObjectId(int code, const AcDbObjectId& id) {
    // A null id still gets its group, with handle zero.
    m_groups.push_back({code, AcDbHandle(id.isNull() ? 0 : id.handle()).text()});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::writeBinaryChunk(int code, const std::string& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    size_t at = 0;
    // A group holds up to 127 bytes, or 254 digits: 300 bytes give groups of 127, 127 and 46. The
    // test stands at the end so that empty data still writes one group for the reader to find.
    do {
        std::string line;
        for (size_t i = at; i < bytes.size() && i < at + 127; ++i) {
            // The cast keeps bytes from 128 up from turning negative where char is signed, which
            // would spoil the index.
            line += hex[(unsigned char)bytes[i] >> 4];
            line += hex[(unsigned char)bytes[i] & 15];
        }
        m_groups.push_back({code, line});
        at += 127;
    } while (at < bytes.size());
    return Acad::eOk;
}

// The pointer goes into m_groups, so it must not be kept across a write, which may move the list.
// At the end of the list the cursor stays put.
const AcDbDxfFiler::Group* AcDbDxfFiler::take() {
    if (m_next >= m_groups.size()) {
        m_status = Acad::eInvalidDxfCode;
        return nullptr;
    }
    m_lastStart = m_next;
    m_lastCode = m_groups[m_next].code;
    return &m_groups[m_next++];
}

// Goes back one item, not one group: after a point it returns to the x. A second call in a row
// changes nothing.
void AcDbDxfFiler::pushBackItem() { m_next = m_lastStart; }

// Steps over the marker when it is the one named; otherwise the cursor stays, so the caller can
// try another name.
bool AcDbDxfFiler::atSubclassData(const ACHAR* name) {
    if (m_next < m_groups.size() && m_groups[m_next].code == 100 && name && m_groups[m_next].text == name) {
        ++m_next;
        return true;
    }
    return false;
}

Acad::ErrorStatus AcDbDxfFiler::readResBuf(resbuf* rb) {
    if (!rb) return Acad::eInvalidInput;
    const Group* g = take();
    if (!g) return m_status;
    rb->restype = (short)g->code;
    rb->rbnext = nullptr;
    auto bad = [&] { return m_status = Acad::eInvalidDxfCode; };
    switch (dxfValueKind(g->code)) {
    case DxfValueKind::kString:
    case DxfValueKind::kBinary:
        // The text is copied to m_string because rstring points into it: the caller must not free
        // it, and must copy it before the next string is read this way.
        m_string = g->text;
        rb->resval.rstring = m_string.data();
        return Acad::eOk;
    case DxfValueKind::kReal:
        if (!parseReal(g->text, rb->resval.rreal)) return bad();
        return Acad::eOk;
    case DxfValueKind::kPoint: {
        if (!isPointCode(g->code) || !parseReal(g->text, rb->resval.rpoint[0])) return bad();
        rb->resval.rpoint[1] = rb->resval.rpoint[2] = 0;
        // y and z are taken if their codes follow directly, else they stay 0: codes 10, 20, 40
        // give x and y and leave the cursor on 40. m_next moves without take(), so m_lastStart
        // still marks the x group.
        for (int k = 1; k <= 2 && m_next < m_groups.size() && m_groups[m_next].code == g->code + 10 * k; ++k)
            if (!parseReal(m_groups[m_next++].text, rb->resval.rpoint[k])) return bad();
        return Acad::eOk;
    }
    case DxfValueKind::kHandle: {
        // Without a resolver the id is null and the name becomes two zeros; that is not a failure.
        AcDbObjectId id = m_resolve ? m_resolve(g->text) : AcDbObjectId();
        if (id.isNull()) rb->resval.rlname[0] = rb->resval.rlname[1] = 0;
        else acdbGetAdsName(rb->resval.rlname, id);
        return Acad::eOk;
    }
    default: {
        long long v;
        if (!parseInteger(g->text, v)) return bad();
        if (dxfValueKind(g->code) == DxfValueKind::kInt64) rb->resval.mnInt64 = v;
        else if (dxfValueKind(g->code) == DxfValueKind::kLong) rb->resval.rlong = (int)v;
        else rb->resval.rint = (short)v;
        return Acad::eOk;
    }
    }
}

Acad::ErrorStatus AcDbDxfFiler::readString(std::string* s) {
    const Group* g = take();
    if (!g) return m_status;
    if (s) *s = g->text;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::readInt16(Adesk::Int16* v) {
    const Group* g = take();
    long long x;
    // The range spans signed and unsigned 16-bit values, so 65535 is taken and comes out as -1.
    if (!g || !parseInteger(g->text, x) || x < -32768 || x > 65535) return m_status = Acad::eInvalidDxfCode;
    if (v) *v = (Adesk::Int16)x;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::readInt32(Adesk::Int32* v) {
    const Group* g = take();
    long long x;
    if (!g || !parseInteger(g->text, x) || x < -2147483648LL || x > 4294967295LL) return m_status = Acad::eInvalidDxfCode;
    if (v) *v = (Adesk::Int32)x;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::readBool(bool* v) {
    Adesk::Int16 x;
    if (readInt16(&x) != Acad::eOk) return m_status;
    if (v) *v = x != 0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::readDouble(double* v) {
    const Group* g = take();
    double x;
    if (!g || !parseReal(g->text, x)) return m_status = Acad::eInvalidDxfCode;
    if (v) *v = x;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::readPoint3d(AcGePoint3d* p) {
    resbuf rb;
    size_t start = m_next;
    if (readResBuf(&rb) != Acad::eOk) return m_status;
    if (dxfValueKind(rb.restype) != DxfValueKind::kPoint) {
        // The group is not a point, so the cursor returns to it and the caller can read it as
        // another type; m_status still records the mismatch.
        m_next = start;
        return m_status = Acad::eInvalidDxfCode;
    }
    m_lastStart = start;
    if (p) *p = {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]};
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::readObjectId(AcDbObjectId* id) {
    const Group* g = take();
    if (!g) return m_status;
    if (id) *id = m_resolve ? m_resolve(g->text) : AcDbObjectId();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfFiler::readBinaryChunk(std::string* bytes) {
    const Group* g = take();
    if (!g) return m_status;
    size_t start = m_lastStart;
    // Successive groups of one code count as one value, which undoes the split made by
    // writeBinaryChunk. The caller's bytes are set at the very end, so a bad digit leaves them as
    // they were.
    std::string out, hex = g->text;
    while (m_next < m_groups.size() && m_groups[m_next].code == g->code) hex += m_groups[m_next++].text;
    if (hex.size() % 2) return m_status = Acad::eInvalidDxfCode;
    auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (size_t i = 0; i < hex.size(); i += 2) {
        int a = nibble(hex[i]), b = nibble(hex[i + 1]);
        if (a < 0 || b < 0) return m_status = Acad::eInvalidDxfCode;
        out += char(a << 4 | b);
    }
    m_lastStart = start;
    if (bytes) *bytes = out;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler*) const { return Acad::eOk; }
Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler*) { return Acad::eOk; }

void AcDbDxfFiler::setError(Acad::ErrorStatus es, const char* format, ...) {
    m_status = es;
    char b[512];
    va_list ap;
    va_start(ap, format);
    // Longer messages are cut to 511 characters, and a null format is replaced before vsnprintf
    // sees it.
    vsnprintf(b, sizeof b, format ? format : "", ap);
    va_end(ap);
    m_error = b;
}
