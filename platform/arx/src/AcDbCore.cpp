/*
 * Implements the base that drawing objects stand on: ids and entity names resolved through the set
 * of live databases, chains of result buffers, wild-card matching, and the open state, extended
 * data, dictionaries, extension records and groups of objects. An id is checked against the live
 * set before its database pointer is followed. Building, copying and freeing a chain all take the
 * kind of a value from dxfValueKind, so they agree on which buffers own memory. Edits to an object
 * need it writable, so callers open it, change it and close it. Chains are copied on the way in
 * and out: an object keeps its own, and a caller frees what it gets.
 */
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDbKept.h"

const AcDbObjectId AcDbObjectId::kNull;

// ---- error texts ----

const char* Acad::errorString(ErrorStatus es) {
    // A value without a case here falls out of the switch to "eUnknown". The results are literals
    // and must not be freed.
    switch (es) {
    case eOk: return "eOk";
    case eNotImplementedYet: return "eNotImplementedYet";
    case eNotApplicable: return "eNotApplicable";
    case eInvalidInput: return "eInvalidInput";
    case eAmbiguousInput: return "eAmbiguousInput";
    case eInvalidIndex: return "eInvalidIndex";
    case eOutOfRange: return "eOutOfRange";
    case eNullObjectId: return "eNullObjectId";
    case eNullObjectPointer: return "eNullObjectPointer";
    case eNullEntityPointer: return "eNullEntityPointer";
    case eWasErased: return "eWasErased";
    case ePermanentlyErased: return "ePermanentlyErased";
    case eWasOpenedForRead: return "eWasOpenedForRead";
    case eWasOpenedForWrite: return "eWasOpenedForWrite";
    case eWasOpenedForNotify: return "eWasOpenedForNotify";
    case eNotOpenForRead: return "eNotOpenForRead";
    case eNotOpenForWrite: return "eNotOpenForWrite";
    case eAtMaxReaders: return "eAtMaxReaders";
    case eHadMultipleReaders: return "eHadMultipleReaders";
    case eNotThatKindOfClass: return "eNotThatKindOfClass";
    case eDuplicateRecordName: return "eDuplicateRecordName";
    case eInvalidSymbolTableName: return "eInvalidSymbolTableName";
    case eKeyNotFound: return "eKeyNotFound";
    case eDuplicateKey: return "eDuplicateKey";
    case eAlreadyInDb: return "eAlreadyInDb";
    case eNotInDatabase: return "eNotInDatabase";
    case eWrongDatabase: return "eWrongDatabase";
    case eDegenerateGeometry: return "eDegenerateGeometry";
    case eInvalidDxfCode: return "eInvalidDxfCode";
    case eNoActiveTransactions: return "eNoActiveTransactions";
    case eNotTopTransaction: return "eNotTopTransaction";
    case eCannotBeErasedByCaller: return "eCannotBeErasedByCaller";
    case eInvalidExtents: return "eInvalidExtents";
    case eUnknownHandle: return "eUnknownHandle";
    case eFileNotFound: return "eFileNotFound";
    case eFileAccessErr: return "eFileAccessErr";
    case eBadDxfFile: return "eBadDxfFile";
    case eCannotScaleNonUniformly: return "eCannotScaleNonUniformly";
    case eNotInGroup: return "eNotInGroup";
    case eAlreadyInGroup: return "eAlreadyInGroup";
    case eNotAnEntity: return "eNotAnEntity";
    case eInvalidOffset: return "eInvalidOffset";
    case eNotCoplanar: return "eNotCoplanar";
    case eGeneralModelingFailure: return "eGeneralModelingFailure";
    case eLockViolation: return "eLockViolation";
    case eUndefinedLineType: return "eUndefinedLineType";
    case eObjectToBeDeleted: return "eObjectToBeDeleted";
    case eMakeMeProxy: return "eMakeMeProxy";
    }
    return "eUnknown";
}

const char* acadErrorStatusText(Acad::ErrorStatus es) { return Acad::errorString(es); }

// ---- live databases, the working database, entity names ----

namespace {
// Built at first use, so it is ready even for a database created during static initialisation.
std::set<AcDbDatabase*>& liveDatabases() {
    static std::set<AcDbDatabase*> s;
    return s;
}
AcDbDatabase* g_curDwg = nullptr;
}  // namespace

void arxRegisterDatabase(AcDbDatabase* db, bool live) {
    if (live) liveDatabases().insert(db);
    else liveDatabases().erase(db);
}

// The pointer is only compared, not followed, so one to a deleted database may be asked about. The
// cast is needed because the set's keys are not const.
bool arxIsLiveDatabase(const AcDbDatabase* db) { return liveDatabases().count(const_cast<AcDbDatabase*>(db)) > 0; }

AcDbDatabase* acdbCurDwg() { return g_curDwg; }
void acdbSetCurDwg(AcDbDatabase* db) { g_curDwg = db; }

AcDbHostApplicationServices* acdbHostApplicationServices() {
    static AcDbHostApplicationServices s;
    return &s;
}

AcDbTransactionManager* acdbTransactionManager() { return g_curDwg ? g_curDwg->transactionManager() : nullptr; }

// An entity name is the database's address and the object's handle, so it means something only
// within this run of the program. A null id gives a name of zeros.
Acad::ErrorStatus acdbGetAdsName(ads_name name, const AcDbObjectId& id) {
    name[0] = name[1] = 0;
    if (id.isNull()) return Acad::eNullObjectId;
    name[0] = reinterpret_cast<long>(id.database());
    name[1] = static_cast<long>(id.handle());
    return Acad::eOk;
}

// The reverse of acdbGetAdsName. `id` stays null unless the name passes every check.
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
    id.setNull();
    auto* db = reinterpret_cast<AcDbDatabase*>(name[0]);
    if (!db || name[1] <= 0) return Acad::eNullObjectId;
    // Must come before peek: the address may be that of a database since deleted.
    if (!arxIsLiveDatabase(db)) return Acad::eInvalidInput;
    if (!db->peek(static_cast<Adesk::UInt64>(name[1]))) return Acad::eUnknownHandle;
    id = AcDbObjectId(db, static_cast<Adesk::UInt64>(name[1]));
    return Acad::eOk;
}

// Says that the id leads to an object, not that the object is unerased; isErased answers that.
bool AcDbObjectId::isValid() const { return !isNull() && arxIsLiveDatabase(m_db) && m_db->peek(m_handle); }

// An id that leads nowhere, null or of a database that is gone, counts as erased, so callers can
// skip it with one test.
bool AcDbObjectId::isErased() const {
    AcDbObject* o = isNull() || !arxIsLiveDatabase(m_db) ? nullptr : m_db->peek(m_handle);
    return !o || o->isErased();
}

AcRxClass* AcDbObjectId::objectClass() const {
    AcDbObject* o = isNull() || !arxIsLiveDatabase(m_db) ? nullptr : m_db->peek(m_handle);
    return o ? o->isA() : nullptr;
}

std::string AcDbHandle::text() const {
    // Upper-case hexadecimal, as drawings write handles: a save writes millions.
    char b[16];
    // The digits are written backwards from the end of the buffer; 16 places hold any 64-bit
    // value. For 47 the first round writes F (47 & 15 = 15) and the second 2, giving "2F".
    char* e = b + sizeof b;
    char* p = e;
    unsigned long long v = m_value;
    // The test comes last so that 0 still gives one digit, "0".
    do {
        *--p = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    } while (v);
    return std::string(p, e);
}

// ---- result buffers ----

DxfValueKind dxfValueKind(int c) {
    if (c == RTSTR || c == RTDXF0) return DxfValueKind::kString;
    if (c == RTPOINT || c == RT3DPOINT) return DxfValueKind::kPoint;
    if (c == RTREAL || c == RTANG || c == RTORINT) return DxfValueKind::kReal;
    if (c == RTSHORT) return DxfValueKind::kShort;
    if (c == RTLONG) return DxfValueKind::kLong;
    if (c == RTENAME || c == RTPICKS || c == -1 || c == -2) return DxfValueKind::kHandle;
    // Handles under 5, 105, 320 to 329, 390 to 399 and 1005 are kept as text. 1004 is left out of
    // the range so that it reaches the binary test below.
    if ((c >= 0 && c <= 9) || (c >= 100 && c <= 102) || (c >= 300 && c <= 309) || (c >= 410 && c <= 419) ||
        (c >= 430 && c <= 439) || (c >= 470 && c <= 479) || c == 999 || (c >= 1000 && c <= 1009 && c != 1004) ||
        c == 5 || c == 105 || (c >= 390 && c <= 399) || (c >= 480 && c <= 481) || (c >= 320 && c <= 329))
        return c == 1005 || c == 5 || c == 105 ? DxfValueKind::kString : DxfValueKind::kString;
    if ((c >= 10 && c <= 39) || (c >= 110 && c <= 139) || (c >= 210 && c <= 239) || (c >= 1010 && c <= 1039))
        return DxfValueKind::kPoint;
    if ((c >= 40 && c <= 59) || (c >= 140 && c <= 149) || (c >= 460 && c <= 469) || (c >= 1040 && c <= 1042))
        return DxfValueKind::kReal;
    if ((c >= 60 && c <= 79) || (c >= 170 && c <= 179) || (c >= 270 && c <= 289) || (c >= 370 && c <= 389) ||
        (c >= 400 && c <= 409) || c == 1070)
        return DxfValueKind::kShort;
    if ((c >= 90 && c <= 99) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459) || c == 1071) return DxfValueKind::kLong;
    if (c >= 160 && c <= 169) return DxfValueKind::kInt64;
    if (c >= 290 && c <= 299) return DxfValueKind::kBool;
    if ((c >= 310 && c <= 319) || c == 1004) return DxfValueKind::kBinary;
    if (c >= 330 && c <= 369) return DxfValueKind::kHandle;
    // Unlisted codes count as strings, so a buffer with such a code must hold null or a malloc'd
    // string: acutRelRb will free it.
    return DxfValueKind::kString;
}

// List markers carry no value, but dxfValueKind would call them strings by its last line, so they
// are sorted out first. acutBuildList skips the same markers, and the two lists must stay alike.
static bool holdsString(const resbuf* rb) {
    switch (rb->restype) {
    case RTLB: case RTLE: case RTDOTE: case RTNIL: case RTT: case RTVOID: case RTNONE: return false;
    default: return dxfValueKind(rb->restype) == DxfValueKind::kString;
    }
}

static bool holdsBinary(const resbuf* rb) { return dxfValueKind(rb->restype) == DxfValueKind::kBinary; }

// A null becomes an empty string. Allocated with malloc because acutRelRb uses free.
static char* dupString(const char* s) {
    if (!s) s = "";
    size_t n = std::strlen(s) + 1;
    char* r = static_cast<char*>(std::malloc(n));
    std::memcpy(r, s, n);
    return r;
}

// Zeroed memory gives a null link and null pointers, so a buffer may be released before its value
// is filled in.
resbuf* acutNewRb(int type) {
    auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    rb->restype = static_cast<short>(type);
    return rb;
}

// Frees the whole chain from rb on, with its strings and binary data; null is fine. The restype
// decides what is freed, so it must not be changed to another kind while the buffer holds a value.
int acutRelRb(resbuf* rb) {
    while (rb) {
        resbuf* next = rb->rbnext;
        if (holdsString(rb)) std::free(rb->resval.rstring);
        else if (holdsBinary(rb)) std::free(rb->resval.rbinary.buf);
        std::free(rb);
        rb = next;
    }
    return RTNORM;
}

// A deep copy of the whole chain from rb on; the caller frees it with acutRelRb.
resbuf* acutCopyRb(const resbuf* rb) {
    resbuf* head = nullptr;
    // Points at the link to be filled next, at first the head itself, so the first buffer needs no
    // case of its own.
    resbuf** tail = &head;
    for (; rb; rb = rb->rbnext) {
        resbuf* c = acutNewRb(rb->restype);
        c->resval = rb->resval;
        // The assignment above copied only the pointer; without a string or block of its own the
        // copy would be freed twice.
        if (holdsString(rb)) c->resval.rstring = dupString(rb->resval.rstring);
        else if (holdsBinary(rb)) {
            int n = std::max(0, rb->resval.rbinary.clen);
            // At least one byte, as malloc(0) may return null.
            c->resval.rbinary.buf = static_cast<char*>(std::malloc(n ? n : 1));
            if (n) std::memcpy(c->resval.rbinary.buf, rb->resval.rbinary.buf, n);
        }
        *tail = c;
        tail = &c->rbnext;
    }
    return head;
}

// Takes pairs of type and value up to a 0 or RTNONE, as in acutBuildList(RTDXF0, "LINE", 8, "0",
// RTNONE). A 0 ends the list, so the entity type goes in as RTDXF0. The arguments are unchecked:
// each value must have exactly the C type read for its kind below. The caller frees the chain.
resbuf* acutBuildList(int type, ...) {
    va_list ap;
    va_start(ap, type);
    resbuf* head = nullptr;
    resbuf** tail = &head;
    while (type != 0 && type != RTNONE) {
        resbuf* rb = acutNewRb(type);
        switch (type) {
        case RTLB: case RTLE: case RTDOTE: case RTNIL: case RTT: case RTVOID: break;
        default:
            switch (dxfValueKind(type)) {
            case DxfValueKind::kString: rb->resval.rstring = dupString(va_arg(ap, const char*)); break;
            case DxfValueKind::kPoint: {
                const double* p = va_arg(ap, const double*);
                // Three doubles are read for RTPOINT too, so a two-element array is too short. A
                // null gives the origin.
                for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p ? p[i] : 0;
                break;
            }
            // Must be passed as a double: 5.0, not 5.
            case DxfValueKind::kReal: rb->resval.rreal = va_arg(ap, double); break;
            case DxfValueKind::kShort:
            case DxfValueKind::kBool: rb->resval.rint = static_cast<short>(va_arg(ap, int)); break;
            // Read as an int, so a value of type long needs a cast at the call.
            case DxfValueKind::kLong: rb->resval.rlong = va_arg(ap, int); break;
            case DxfValueKind::kInt64: rb->resval.mnInt64 = va_arg(ap, long long); break;
            case DxfValueKind::kHandle: {
                const long* n = va_arg(ap, const long*);
                rb->resval.rlname[0] = n ? n[0] : 0;
                rb->resval.rlname[1] = n ? n[1] : 0;
                break;
            }
            case DxfValueKind::kBinary: {
                // Binary data takes two arguments, the length and then the bytes.
                int n = va_arg(ap, int);
                const char* b = va_arg(ap, const char*);
                rb->resval.rbinary.clen = std::max(0, n);
                rb->resval.rbinary.buf = static_cast<char*>(std::malloc(n > 0 ? n : 1));
                if (n > 0 && b) std::memcpy(rb->resval.rbinary.buf, b, n);
                break;
            }
            }
        }
        *tail = rb;
        tail = &rb->rbnext;
        type = va_arg(ap, int);
    }
    va_end(ap);
    return head;
}

// ---- wild-card matching ----

static std::u32string toU32(const char* s) {
    std::u32string r;
    const auto* p = reinterpret_cast<const unsigned char*>(s ? s : "");
    while (*p) {
        char32_t c = *p;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) c &= (0x3F >> extra);
        ++p;
        // Stops at a byte that does not continue the sequence, the closing zero included, so a
        // cut-off character does not lead past the end of the string.
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) c = (c << 6) | (*p & 0x3F);
        r.push_back(c);
    }
    return r;
}

static bool classMatch(const std::u32string& pat, size_t& i, char32_t c) {
    // pat[i] is '[': read up to the closing bracket.
    ++i;
    bool negate = i < pat.size() && pat[i] == U'~';
    if (negate) ++i;
    bool hit = false;
    bool first = true;
    // A ']' directly after '[' or '[~' is a member and does not close the class: "[]a]" holds ']'
    // and 'a'.
    while (i < pat.size() && (pat[i] != U']' || first)) {
        first = false;
        char32_t lo = pat[i];
        // A dash makes a range only between two characters; in "[a-]" it stands for itself.
        if (i + 2 < pat.size() && pat[i + 1] == U'-' && pat[i + 2] != U']') {
            if (c >= lo && c <= pat[i + 2]) hit = true;
            i += 3;
        } else {
            if (c == lo) hit = true;
            ++i;
        }
    }
    // Leaves i on the first character after the class, where wcOne goes on. A class that is never
    // closed runs to the end of the pattern.
    if (i < pat.size()) ++i;  // past ']'
    return hit != negate;
}

// Matches one alternative, from s[si] and p[pi] on, against the whole rest of the string. Elements
// other than '*' take exactly one character. Letters are compared as they are, so case counts.
static bool wcOne(const std::u32string& s, size_t si, const std::u32string& p, size_t pi) {
    while (pi < p.size()) {
        char32_t pc = p[pi];
        if (pc == U'*') {
            // Tries each possible length for the star, from nothing to the whole rest. For "AXB"
            // and "A*B" the lengths 0 and 1 are tried, and 1 fits.
            for (size_t k = si; k <= s.size(); ++k)
                if (wcOne(s, k, p, pi + 1)) return true;
            return false;
        }
        if (si >= s.size()) return false;
        char32_t c = s[si];
        switch (pc) {
        case U'?': break;
        case U'#': if (!(c >= U'0' && c <= U'9')) return false; break;
        // Characters outside ASCII pass both as letters here and as non-alphanumeric for '.'
        // below.
        case U'@': if (!(c < 128 && std::isalpha((int)c)) && c < 128) return false; break;
        case U'.': if (c < 128 && std::isalnum((int)c)) return false; break;
        case U'[': {
            size_t i = pi;
            if (!classMatch(p, i, c)) return false;
            pi = i;
            ++si;
            // classMatch has already moved past the bracket, so the common step below must not
            // run.
            continue;
        }
        case U'`':
            // The next character is taken literally: "`*" matches a star. A backquote at the end
            // of the pattern stands for itself.
            if (pi + 1 < p.size()) ++pi;
            if (c != p[pi]) return false;
            break;
        default: if (c != pc) return false;
        }
        ++si;
        ++pi;
    }
    // The pattern is used up, and so must the string be: "AB" does not match "A".
    return si == s.size();
}

// Returns RTNORM as soon as one alternative fits and RTERROR when none does. "~A*,B" accepts
// whatever does not start with A, and also B. Null arguments count as empty strings.
int acutWcMatch(const ACHAR* string, const ACHAR* pattern) {
    std::u32string s = toU32(string), p = toU32(pattern);
    // Alternatives are separated by unescaped commas; a leading ~ negates one alternative.
    size_t start = 0;
    // Runs one step past the end, so the last alternative, which no comma follows, is tested too.
    for (size_t i = 0; i <= p.size(); ++i) {
        if (i < p.size() && p[i] == U'`') {
            // Skips the escaped character, so the comma in "A`,B" does not split the pattern.
            ++i;
            continue;
        }
        if (i == p.size() || p[i] == U',') {
            std::u32string alt = p.substr(start, i - start);
            bool neg = !alt.empty() && alt[0] == U'~';
            if (neg) alt.erase(0, 1);
            // Matching and negation must differ for a hit: a plain alternative that fits, or a
            // negated one that does not.
            if (wcOne(s, 0, alt, 0) != neg) return RTNORM;
            start = i + 1;
        }
    }
    return RTERROR;
}

// ---- command-line output ----

std::function<void(const std::string&)>& arxOutputSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

int acutPrintf(const ACHAR* format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list ap2;
    // The first vsnprintf only measures and uses up its argument list; the second needs a copy
    // made before that.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    std::string s(n > 0 ? n : 0, '\0');
    if (n > 0) std::vsnprintf(s.data(), n + 1, format, ap2);
    va_end(ap2);
    if (arxOutputSink()) arxOutputSink()(s);
    else std::fputs(s.c_str(), stdout);
    // The length in bytes, or a negative number when the format could not be converted, in which
    // case an empty string went out.
    return n;
}

// ---- objects ----

ACRX_DEFINE_MEMBERS_WITH(AcDbObject, AcRxObject, nullptr, "", "")

AcDbObject::AcDbObject(const AcDbObject& o)
    : AcRxObject(o), m_owner(o.m_owner), m_extDict(o.m_extDict), m_erased(o.m_erased), m_edited(o.m_edited),
      m_xdata(acutCopyRb(o.m_xdata)), m_kept(o.m_kept) {}

AcDbObject::~AcDbObject() { acutRelRb(m_xdata); }

// Takes over content only. The owner, extension dictionary and erased flag, which the copy
// constructor takes along, stay this object's own.
AcDbObject& AcDbObject::operator=(const AcDbObject& o) {
    // Assigning an object to itself would free the chain before copying it.
    if (this != &o) {
        acutRelRb(m_xdata);
        m_xdata = acutCopyRb(o.m_xdata);
        m_kept = o.m_kept;
        m_edited = o.m_edited;
    }
    return *this;
}

const ArxDxfRecord* AcDbObject::dxfRecord() const { return m_kept ? &m_kept->record : nullptr; }

bool AcDbObject::isAsRead() const {
    // The kept record travels along when an object is copied, but its `self` still names the
    // object that was read, so a copy with another id does not pass as unchanged.
    return m_kept && !m_edited && !m_id.isNull() && m_kept->self == m_id;
}

// Changes only this end of the link; the lists of the old and new owner are not touched.
Acad::ErrorStatus AcDbObject::setOwnerId(const AcDbObjectId& owner) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_owner = owner;
    return Acad::eOk;
}

// Undoes one opening: the write if there is one, otherwise one read, otherwise one notification.
// An object opened twice for read needs two closes.
Acad::ErrorStatus AcDbObject::close() {
    if (!database()) return Acad::eNotInDatabase;
    if (m_writer) {
        m_writer = false;
        m_newObject = false;
    } else if (m_readers > 0) {
        --m_readers;
    } else if (m_notifiers > 0) {
        --m_notifiers;
    } else {
        return Acad::eNotOpenForRead;
    }
    return Acad::eOk;
}

// Only a sole reader may become the writer, as others would see the object change under them. An
// object outside a database has no open state to track, so the call succeeds and does nothing.
Acad::ErrorStatus AcDbObject::upgradeOpen() {
    if (!database()) return Acad::eOk;
    if (m_writer) return Acad::eWasOpenedForWrite;
    if (m_readers == 0) return Acad::eNotOpenForRead;
    if (m_readers > 1) return Acad::eHadMultipleReaders;
    // Comes before the object turns writable, so the database is told while the content is still
    // unchanged.
    database()->recordModify(this);
    m_readers = 0;
    m_writer = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
    if (!database()) return Acad::eOk;
    if (!m_writer) return Acad::eNotOpenForWrite;
    m_writer = false;
    m_readers = 1;
    return Acad::eOk;
}

// Only sets or clears a flag: the object stays in memory, and erase(false) brings it back. Erasing
// twice gives eWasErased, and reviving an object that is not erased gives eInvalidInput.
Acad::ErrorStatus AcDbObject::erase(bool erasing) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (erasing == m_erased) return erasing ? Acad::eWasErased : Acad::eInvalidInput;
    if (AcDbDatabase* db = database()) {
        if (!arxIsErasable(db, m_id)) return Acad::eCannotBeErasedByCaller;
    }
    m_erased = erasing;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::createExtensionDictionary() {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!database()) return Acad::eNotInDatabase;
    // An erased dictionary does not count; a new one takes its place.
    if (!m_extDict.isNull() && !m_extDict.isErased()) return Acad::eAlreadyInDb;
    auto* d = new AcDbDictionary;
    AcDbObjectId id;
    Acad::ErrorStatus es = database()->addToDatabase(d, m_id, id);
    if (es != Acad::eOk) {
        // The database took nothing, so the dictionary is still ours to delete.
        delete d;
        return es;
    }
    d->close();
    m_extDict = id;
    return Acad::eOk;
}

// Refuses while the dictionary has entries. One that cannot be opened for write is left alone, and
// only the link to it goes.
Acad::ErrorStatus AcDbObject::releaseExtensionDictionary() {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (m_extDict.isNull()) return Acad::eKeyNotFound;
    AcDbDictionary* d = nullptr;
    if (acdbOpenObject(d, m_extDict, AcDb::kForWrite) == Acad::eOk) {
        if (d->numEntries() > 0) {
            d->close();
            return Acad::eNotApplicable;
        }
        d->erase();
        d->close();
    }
    m_extDict.setNull();
    return Acad::eOk;
}

// Returns a copy that the caller frees with acutRelRb; null when nothing matches. Without a name
// the whole chain is copied.
resbuf* AcDbObject::xData(const ACHAR* appName) const {
    if (!appName) return acutCopyRb(m_xdata);
    // The run of the named application: from its 1001 up to the next 1001.
    resbuf* head = nullptr;
    resbuf** tail = &head;
    bool in = false;
    for (const resbuf* rb = m_xdata; rb; rb = rb->rbnext) {
        // The name may hold wild cards. The plain comparison comes first so that a name containing
        // such characters still finds itself.
        if (rb->restype == 1001) in = std::strcmp(rb->resval.rstring, appName) == 0 ||
                                      acutWcMatch(rb->resval.rstring, appName) == RTNORM;
        if (!in) continue;
        resbuf one = *rb;
        // acutCopyRb follows the links, so the buffer is cut out of its chain to copy it alone.
        one.rbnext = nullptr;
        *tail = acutCopyRb(&one);
        tail = &(*tail)->rbnext;
    }
    return head;
}

// All checks run before anything changes, so a refused chain leaves the old data whole. With runs
// A and B stored, a new run for A gives B followed by the new A. A null chain names no application
// and so changes nothing.
Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (xdata && xdata->restype != 1001) return Acad::eInvalidInput;
    for (const resbuf* rb = xdata; rb; rb = rb->rbnext)
        if (rb->restype < 1000 || rb->restype > 1071) return Acad::eInvalidInput;
    // Runs of applications replace the runs of the same applications; others stay.
    std::vector<std::string> apps;
    for (const resbuf* rb = xdata; rb; rb = rb->rbnext)
        if (rb->restype == 1001) {
            if (database()) {
                // In a database an application must be registered before it can attach data; an
                // object outside one is not checked.
                AcDbRegAppTable* t = nullptr;
                bool known = database()->getRegAppTable(t, AcDb::kForRead) == Acad::eOk && t->has(rb->resval.rstring);
                if (t) t->close();
                if (!known) return Acad::eInvalidInput;
            }
            apps.push_back(rb->resval.rstring);
        }
    resbuf* kept = nullptr;
    resbuf** tail = &kept;
    bool drop = false;
    for (const resbuf* rb = m_xdata; rb; rb = rb->rbnext) {
        // Decided at each 1001 and kept up to the next, so a run is dropped or copied as a whole.
        if (rb->restype == 1001) drop = std::find(apps.begin(), apps.end(), rb->resval.rstring) != apps.end();
        if (drop) continue;
        resbuf one = *rb;
        one.rbnext = nullptr;
        *tail = acutCopyRb(&one);
        tail = &(*tail)->rbnext;
    }
    // A run holding only its 1001 removes the application's data.
    for (const resbuf* rb = xdata; rb; rb = rb->rbnext) {
        if (rb->restype == 1001 && (!rb->rbnext || rb->rbnext->restype == 1001)) continue;
        resbuf one = *rb;
        one.rbnext = nullptr;
        *tail = acutCopyRb(&one);
        tail = &(*tail)->rbnext;
    }
    // The old chain can go only now, after the runs that stay were copied from it.
    acutRelRb(m_xdata);
    m_xdata = kept;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::copyFrom(const AcRxObject* other) {
    // The classes must be the same, not merely related, which is what makes the static_cast below
    // valid.
    if (!other || other->isA() != isA()) return Acad::eNotThatKindOfClass;
    if (!writable()) return Acad::eNotOpenForWrite;
    assignContent(*static_cast<const AcDbObject*>(other));
    return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, const AcDbObjectId& id, AcDb::OpenMode mode, bool openErased) {
    obj = nullptr;
    if (id.isNull()) return Acad::eNullObjectId;
    // Has to come before the database is used: an id may outlive its database.
    if (!arxIsLiveDatabase(id.database())) return Acad::eInvalidInput;
    return id.database()->openObject(obj, id.handle(), mode, openErased);
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, const AcDbObjectId& id, AcDb::OpenMode mode, bool openErased) {
    return acdbOpenObject(ent, id, mode, openErased);
}

// ---- dictionaries ----

ACRX_DXF_DEFINE_MEMBERS(AcDbDictionary, AcDbObject, "DICTIONARY", "")

static bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i])) return false;
    return true;
}

// Gives the position, or -1. It holds only until an entry is removed.
int AcDbDictionary::find(const std::string& key) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (sameName(m_entries[i].first, key)) return (int)i;
    return -1;
}

// An entry is found even if its object has been erased. `id` stays as it was when the key is
// missing.
Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObjectId& id) const {
    int i = find(key ? key : "");
    if (i < 0) return Acad::eKeyNotFound;
    id = m_entries[i].second;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObject*& obj, AcDb::OpenMode mode) const {
    obj = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = getAt(key, id);
    return es == Acad::eOk ? acdbOpenAcDbObject(obj, id, mode) : es;
}

bool AcDbDictionary::has(const ACHAR* key) const { return find(key ? key : "") >= 0; }

bool AcDbDictionary::has(const AcDbObjectId& id) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.second == id; });
}

// Stores the object under the key and hands its id back. An object without a database is added to
// this one, with the dictionary as its owner; one of another database is refused.
Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* key, AcDbObject* obj, AcDbObjectId& id) {
    if (!obj) return Acad::eNullObjectPointer;
    if (!key || !*key) return Acad::eInvalidInput;
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!database()) return Acad::eNotInDatabase;
    if (obj->database() && obj->database() != database()) return Acad::eWrongDatabase;
    if (!obj->database()) {
        Acad::ErrorStatus es = database()->addToDatabase(obj, objectId(), id);
        if (es != Acad::eOk) return es;
    } else {
        id = obj->objectId();
        if (obj->isWriteEnabled()) obj->setOwnerId(objectId());
    }
    int i = find(key);
    if (i >= 0) {
        // Storing the same object again under its key must not erase it. A different object that
        // held the key is erased.
        if (m_entries[i].second != id) {
            AcDbObject* old = nullptr;
            if (acdbOpenAcDbObject(old, m_entries[i].second, AcDb::kForWrite) == Acad::eOk) {
                old->erase();
                old->close();
            }
        }
        m_entries[i].second = id;
    } else {
        // The spelling of a key is fixed here: a later setAt with other capitals replaces the id
        // and keeps the old spelling.
        m_entries.emplace_back(key, id);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
    AcDbObjectId id;
    return remove(key, id);
}

// Takes out the entry alone. The object is not erased, and its id is handed back for the caller to
// deal with.
Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key, AcDbObjectId& removed) {
    if (!writable()) return Acad::eNotOpenForWrite;
    int i = find(key ? key : "");
    if (i < 0) return Acad::eKeyNotFound;
    removed = m_entries[i].second;
    m_entries.erase(m_entries.begin() + i);
    return Acad::eOk;
}

// Gives the first key when the id stands under several.
Acad::ErrorStatus AcDbDictionary::nameAt(const AcDbObjectId& id, std::string& key) const {
    for (const auto& e : m_entries)
        if (e.second == id) {
            key = e.first;
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

// Walks a list made now, without entries whose objects are erased, so the dictionary may change
// during the walk. The caller owns the iterator.
AcDbDictionaryIterator* AcDbDictionary::newIterator() const {
    std::vector<std::pair<std::string, AcDbObjectId>> live;
    for (const auto& e : m_entries)
        if (!e.second.isErased()) live.push_back(e);
    return new AcDbDictionaryIterator(std::move(live));
}

// ---- extension records ----

ACRX_DXF_DEFINE_MEMBERS(AcDbXrecord, AcDbObject, "XRECORD", "")

AcDbXrecord::AcDbXrecord(const AcDbXrecord& o) : AcDbObject(o), m_chain(acutCopyRb(o.m_chain)) {}
AcDbXrecord::~AcDbXrecord() { acutRelRb(m_chain); }

AcDbXrecord& AcDbXrecord::operator=(const AcDbXrecord& o) {
    if (this != &o) {
        AcDbObject::operator=(o);
        acutRelRb(m_chain);
        m_chain = acutCopyRb(o.m_chain);
    }
    return *this;
}

// Hands out a copy that the caller frees; it is null for an empty record.
Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** chain) const {
    if (!chain) return Acad::eInvalidInput;
    *chain = acutCopyRb(m_chain);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf* chain) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Checked before the old chain is freed, so a refusal leaves the record unchanged. Codes from
    // -5 to 999 pass, apart from 0, 5, 100 and 105, which belong to the frame of the object in a
    // drawing file. A null chain empties the record.
    for (const resbuf* rb = chain; rb; rb = rb->rbnext)
        if (rb->restype == 0 || rb->restype == 5 || rb->restype == 100 || rb->restype == 105 ||
            (rb->restype >= 1000 && rb->restype < 1072) || rb->restype > 1071 || rb->restype < -5)
            return Acad::eInvalidDxfCode;
    acutRelRb(m_chain);
    m_chain = acutCopyRb(chain);
    return Acad::eOk;
}

// ---- groups ----

ACRX_DXF_DEFINE_MEMBERS(AcDbGroup, AcDbObject, "GROUP", "")

Acad::ErrorStatus AcDbGroup::setDescription(const ACHAR* d) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_description = d ? d : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::setSelectable(bool s) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_selectable = s;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::setAnonymous() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_anonymous = true;
    return Acad::eOk;
}

// A group does not store its name: it is the key under which the owning dictionary holds the
// group, so renaming happens there.
Acad::ErrorStatus AcDbGroup::getName(std::string& name) const {
    name.clear();
    if (!database()) return Acad::eNotInDatabase;
    auto* d = AcDbDictionary::cast(database()->peek(ownerId().handle()));
    return d ? d->nameAt(objectId(), name) : Acad::eKeyNotFound;
}

// The pointer is into a cache that the next call of name() on this group overwrites. It is an
// empty string when getName fails.
const ACHAR* AcDbGroup::name() const {
    getName(m_nameCache);
    return m_nameCache.c_str();
}

// Keeps an entity from standing twice in the group and admits nothing but entities. Only a group
// that is in a database insists on entities of the same one.
Acad::ErrorStatus AcDbGroup::append(const AcDbObjectId& id) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (id.isNull()) return Acad::eNullObjectId;
    if (database() && id.database() != database()) return Acad::eWrongDatabase;
    if (has(id)) return Acad::eAlreadyInGroup;
    AcDbObject* o = id.database() && arxIsLiveDatabase(id.database()) ? id.database()->peek(id.handle()) : nullptr;
    if (!o) return Acad::ePermanentlyErased;
    if (!AcDbEntity::cast(o)) return Acad::eNotAnEntity;
    m_ids.push_back(id);
    return Acad::eOk;
}

// Stops at the first id refused; those before it stay in the group.
Acad::ErrorStatus AcDbGroup::append(const AcDbObjectIdArray& ids) {
    for (const auto& id : ids) {
        Acad::ErrorStatus es = append(id);
        if (es != Acad::eOk) return es;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::insertAt(int index, const AcDbObjectId& id) {
    // Checked before append, which changes the count. An index equal to the count puts the entity
    // at the end.
    if (index < 0 || index > numEntities()) return Acad::eInvalidIndex;
    Acad::ErrorStatus es = append(id);
    if (es != Acad::eOk) return es;
    // append put the entity last; the rotation moves it into place and shifts the others up.
    // Inserting X at 1 in A B C goes from A B C X to A X B C.
    std::rotate(m_ids.begin() + index, m_ids.end() - 1, m_ids.end());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::remove(const AcDbObjectId& id) {
    if (!writable()) return Acad::eNotOpenForWrite;
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end()) return Acad::eNotInGroup;
    m_ids.erase(it);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::removeAt(int index) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Later entities move down one place, so removing several by index goes from the highest down.
    if (index < 0 || index >= numEntities()) return Acad::eInvalidIndex;
    m_ids.erase(m_ids.begin() + index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::clear() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_ids.clear();
    return Acad::eOk;
}

bool AcDbGroup::has(const AcDbEntity* ent) const { return ent && has(ent->objectId()); }
bool AcDbGroup::has(const AcDbObjectId& id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }

// Leaves out erased entities, though the group keeps their ids, so an entity brought back appears
// again.
int AcDbGroup::allEntityIds(AcDbObjectIdArray& ids) const {
    ids.clear();
    for (const auto& id : m_ids)
        if (!id.isErased()) ids.push_back(id);
    return (int)ids.size();
}

// The position counts erased entities too, so it can differ from the place in allEntityIds: with A
// erased in A B, B has index 1 here but stands at 0 there.
Acad::ErrorStatus AcDbGroup::getIndex(const AcDbObjectId& id, int& index) const {
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    if (it == m_ids.end()) return Acad::eNotInGroup;
    index = (int)(it - m_ids.begin());
    return Acad::eOk;
}
