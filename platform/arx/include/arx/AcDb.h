// The drawing database of the CAD host: object ids, objects opened and closed by their rules,
// symbol tables, dictionaries, groups, extension records and transactions with undo.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "arx/AcGe.h"
#include "arx/AcRx.h"

namespace Acad {
// Outcomes of database calls. The command stack's answer for a group it does not hold is 22,
// which callers test by number.
enum ErrorStatus {
    eOk = 0,
    eNotImplementedYet = 1,
    eNotApplicable = 2,
    eInvalidInput = 3,
    eAmbiguousInput = 4,
    eInvalidIndex = 5,
    eOutOfRange = 6,
    eNullObjectId = 7,
    eNullObjectPointer = 8,
    eNullEntityPointer = 9,
    eWasErased = 10,
    ePermanentlyErased = 11,
    eWasOpenedForRead = 12,
    eWasOpenedForWrite = 13,
    eWasOpenedForNotify = 14,
    eNotOpenForRead = 15,
    eNotOpenForWrite = 16,
    eAtMaxReaders = 17,
    eHadMultipleReaders = 18,
    eNotThatKindOfClass = 19,
    eDuplicateRecordName = 20,
    eInvalidSymbolTableName = 21,
    eKeyNotFound = 22,
    eDuplicateKey = 23,
    eAlreadyInDb = 24,
    eNotInDatabase = 25,
    eWrongDatabase = 26,
    eDegenerateGeometry = 27,
    eInvalidDxfCode = 28,
    eNoActiveTransactions = 29,
    eNotTopTransaction = 30,
    eCannotBeErasedByCaller = 31,
    eInvalidExtents = 32,
    eUnknownHandle = 33,
    eFileNotFound = 34,
    eFileAccessErr = 35,
    eBadDxfFile = 36,
    eCannotScaleNonUniformly = 37,
    eNotInGroup = 38,
    eAlreadyInGroup = 39,
    eNotAnEntity = 40,
    eInvalidOffset = 41,
    eNotCoplanar = 42,
    eGeneralModelingFailure = 43,
    eLockViolation = 44,
    eUndefinedLineType = 45,
    eObjectToBeDeleted = 46,
    eMakeMeProxy = 47,
};
const char* errorString(ErrorStatus es);
}  // namespace Acad
const char* acadErrorStatusText(Acad::ErrorStatus es);

namespace AcDb {
enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };
enum Intersect { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };
enum BoolOperType { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };
enum Visibility { kVisible = 0, kInvisible = 1 };
// Line weights in hundredths of a millimetre as drawing files give them (group 370), or by layer,
// by block and the default. Any value a file holds fits (the type is an int), so a weight the
// list does not name is kept as read.
enum LineWeight : int {
    kLnWtByLayer = -1, kLnWtByBlock = -2, kLnWtByLwDefault = -3, kLnWt000 = 0, kLnWt005 = 5, kLnWt009 = 9,
    kLnWt013 = 13, kLnWt015 = 15, kLnWt018 = 18, kLnWt020 = 20, kLnWt025 = 25, kLnWt030 = 30, kLnWt035 = 35,
    kLnWt040 = 40, kLnWt050 = 50, kLnWt053 = 53, kLnWt060 = 60, kLnWt070 = 70, kLnWt080 = 80, kLnWt090 = 90,
    kLnWt100 = 100, kLnWt106 = 106, kLnWt120 = 120, kLnWt140 = 140, kLnWt158 = 158, kLnWt200 = 200, kLnWt211 = 211
};
enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };
enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
enum SegType { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };
}  // namespace AcDb

class AcDbDatabase;
class AcDbObject;
class AcDbEntity;
class ArxDxfRecord;
struct ArxKept;
struct ArxKeptFile;

class AcDbObjectId {
public:
    AcDbObjectId() = default;
    AcDbObjectId(AcDbDatabase* db, Adesk::UInt64 handle) : m_db(db), m_handle(handle) {}
    static const AcDbObjectId kNull;

    bool isNull() const { return m_db == nullptr || m_handle == 0; }
    void setNull() { *this = AcDbObjectId(); }
    AcDbDatabase* database() const { return m_db; }
    Adesk::UInt64 handle() const { return m_handle; }
    bool isValid() const;
    bool isErased() const;
    // The runtime class of the object, null for a null or stale id.
    AcRxClass* objectClass() const;

    bool operator==(const AcDbObjectId& o) const { return m_db == o.m_db && m_handle == o.m_handle; }
    bool operator!=(const AcDbObjectId& o) const { return !(*this == o); }
    bool operator<(const AcDbObjectId& o) const {
        return m_db != o.m_db ? m_db < o.m_db : m_handle < o.m_handle;
    }

private:
    AcDbDatabase* m_db = nullptr;
    Adesk::UInt64 m_handle = 0;
};
using AcDbObjectIdArray = std::vector<AcDbObjectId>;
using AcDbVoidPtrArray = std::vector<void*>;
using AcDbIntArray = std::vector<int>;

class AcDbHandle {
public:
    AcDbHandle() = default;
    explicit AcDbHandle(Adesk::UInt64 v) : m_value(v) {}
    bool isNull() const { return m_value == 0; }
    Adesk::UInt64 value() const { return m_value; }
    std::string text() const;  // upper-case hexadecimal, as drawing files write it

private:
    Adesk::UInt64 m_value = 0;
};

// ---- result buffers: the typed value chains of extension records, filters and entity lists ----

using ads_real = double;
using ads_point = ads_real[3];
using ads_name = long[2];

enum {
    RTNONE = 5000,
    RTREAL = 5001,
    RTPOINT = 5002,
    RTSHORT = 5003,
    RTANG = 5004,
    RTSTR = 5005,
    RTENAME = 5006,
    RTPICKS = 5007,
    RTORINT = 5008,
    RT3DPOINT = 5009,
    RTLONG = 5010,
    RTVOID = 5014,
    RTLB = 5016,
    RTLE = 5017,
    RTDOTE = 5018,
    RTNIL = 5019,
    RTDXF0 = 5020,
    RTT = 5021,
    RTNORM = 5100,
    RTERROR = -5001,
    RTCAN = -5002,
    RTREJ = -5003,
    RTFAIL = -5004,
    RTKWORD = -5005,
    RTINPUTTRUNCATED = -5008,
};

union resval {
    ads_real rreal;
    ads_real rpoint[3];
    short rint;
    ACHAR* rstring;
    long rlname[2];
    int rlong;
    long long mnInt64;
    struct {
        int clen;
        char* buf;
    } rbinary;
};

struct resbuf {
    resbuf* rbnext;
    short restype;
    union resval resval;
};

// What kind of value a group code carries, by the ranges of the drawing-file format.
enum class DxfValueKind { kString, kPoint, kReal, kShort, kLong, kInt64, kHandle, kBool, kBinary };
DxfValueKind dxfValueKind(int groupCode);

resbuf* acutNewRb(int type);
int acutRelRb(resbuf* rb);
// Builds a chain from (type, value) pairs ended by 0 or RTNONE; values as the type's kind asks.
resbuf* acutBuildList(int type, ...);
resbuf* acutCopyRb(const resbuf* rb);  // deep copy of the chain
// The wild-card match of names: * ? # @ . ~ [...] and commas between alternatives, case ignored.
int acutWcMatch(const ACHAR* string, const ACHAR* pattern);
int acutPrintf(const ACHAR* format, ...);

// ---- objects ----

class AcDbObject : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbObject)
    AcDbObject() = default;
    AcDbObject(const AcDbObject& o);
    ~AcDbObject() override;

    AcDbObjectId objectId() const { return m_id; }
    AcDbObjectId ownerId() const { return m_owner; }
    Acad::ErrorStatus setOwnerId(const AcDbObjectId& owner);
    AcDbDatabase* database() const { return m_id.database(); }
    AcDbHandle getDbHandle() const { return AcDbHandle(m_id.handle()); }

    bool isReadEnabled() const { return m_readers > 0 || m_writer || !m_id.database(); }
    bool isWriteEnabled() const { return m_writer || !m_id.database(); }
    bool isNotifyEnabled() const { return m_notifiers > 0; }
    bool isNewObject() const { return m_newObject; }
    bool isErased() const { return m_erased; }
    int numReaders() const { return m_readers; }

    Acad::ErrorStatus close();
    Acad::ErrorStatus upgradeOpen();
    Acad::ErrorStatus downgradeOpen();
    Acad::ErrorStatus erase(bool erasing = true);

    // The object's own dictionary of extension data.
    Acad::ErrorStatus createExtensionDictionary();
    AcDbObjectId extensionDictionary() const { return m_extDict; }
    Acad::ErrorStatus releaseExtensionDictionary();
    // Extended data: a chain of (1001 application, values) runs; the application must be registered.
    resbuf* xData(const ACHAR* appName = nullptr) const;
    Acad::ErrorStatus setXData(const resbuf* xdata);

    // Gives this object's place in the database (its id and owner, and when asked its extended
    // data and extension dictionary) to an object that is in no database; this one must be open
    // for write. The new object is left open for write; eObjectToBeDeleted tells the caller to
    // delete this one, which is no longer in the database. Undo brings this object's content back.
    Acad::ErrorStatus handOverTo(AcDbObject* newObject, bool keepXData = true, bool keepExtDict = true);

    // A copy outside the database (its id null), what undo records and what copies are made from.
    virtual AcDbObject* clone() const { return new AcDbObject(*this); }
    // Takes the content (not the id, owner or open state) of an object of the same class.
    virtual void assignContent(const AcDbObject& o) { *this = o; }
    // Takes over the content of another object of the same class, keeping this one's id.
    virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);
    // The groups of the object's own class in a drawing file (custom classes; the host files
    // its own classes itself). The default files nothing.
    virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);

    // The record of the drawing file the object was read from, its groups in order
    // (arx/AcDbKept.h); null for an object made in the host. An object is as read until it is
    // opened for write (a copy of it never is): saving writes its record back as the file held
    // it. Once changed, saving writes what the host knows of it from the object and the rest of
    // the record as it was.
    const ArxDxfRecord* dxfRecord() const;
    bool isAsRead() const;
    const ArxKept* kept() const { return m_kept.get(); }

protected:
    AcDbObject& operator=(const AcDbObject& o);
    // True when the object may be changed; otherwise a setter answers eNotOpenForWrite.
    bool writable() const { return isWriteEnabled(); }

private:
    friend class AcDbDatabase;
    friend struct ArxObjectAccess;
    AcDbObjectId m_id;
    AcDbObjectId m_owner;
    AcDbObjectId m_extDict;
    int m_readers = 0;
    int m_notifiers = 0;
    bool m_writer = false;
    bool m_erased = false;
    bool m_newObject = false;
    bool m_edited = false;  // opened for write since it was read
    resbuf* m_xdata = nullptr;  // owned chain
    std::shared_ptr<const ArxKept> m_kept;
};

#define ACDB_DECLARE_MEMBERS(CLASS)                                  \
    ACRX_DECLARE_MEMBERS(CLASS)                                      \
    AcDbObject* clone() const override { return new CLASS(*this); } \
    void assignContent(const AcDbObject& o) override { *this = static_cast<const CLASS&>(o); }

// Opens the object behind an id. Rules: reading is refused while a writer has it
// (eWasOpenedForWrite) and beyond 256 readers (eAtMaxReaders); writing is refused while it is
// open for read (eWasOpenedForRead) or write (eWasOpenedForWrite); notify always succeeds. Erased
// objects open only when asked (eWasErased); ids of removed objects give ePermanentlyErased.
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, const AcDbObjectId& id, AcDb::OpenMode mode,
                                     bool openErased = false);
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, const AcDbObjectId& id, AcDb::OpenMode mode,
                                     bool openErased = false);
// The typed form answers eNotThatKindOfClass, with nothing opened, when the object is of another class.
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& obj, const AcDbObjectId& id, AcDb::OpenMode mode, bool openErased = false) {
    obj = nullptr;
    AcDbObject* o = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(o, id, mode, openErased);
    if (es != Acad::eOk) return es;
    obj = T::cast(o);
    if (!obj) {
        o->close();
        return Acad::eNotThatKindOfClass;
    }
    return Acad::eOk;
}

// Closes the object when the pointer leaves scope.
template <class T>
class AcDbObjectPointer {
public:
    AcDbObjectPointer() = default;
    AcDbObjectPointer(const AcDbObjectId& id, AcDb::OpenMode mode, bool openErased = false) {
        m_status = acdbOpenObject(m_p, id, mode, openErased);
    }
    ~AcDbObjectPointer() {
        if (m_p && m_p->objectId().database()) m_p->close();
    }
    AcDbObjectPointer(const AcDbObjectPointer&) = delete;
    AcDbObjectPointer& operator=(const AcDbObjectPointer&) = delete;
    Acad::ErrorStatus openStatus() const { return m_status; }
    T* operator->() const { return m_p; }
    T* object() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
    Acad::ErrorStatus m_status = Acad::eNullObjectId;
};

// ---- dictionaries and extension records ----

class AcDbDictionaryIterator;

class AcDbDictionary : public AcDbObject {
public:
    ACDB_DECLARE_MEMBERS(AcDbDictionary)
    // Keys are compared without case; the stored key keeps the case it was given.
    Acad::ErrorStatus getAt(const ACHAR* key, AcDbObjectId& id) const;
    Acad::ErrorStatus getAt(const ACHAR* key, AcDbObject*& obj, AcDb::OpenMode mode) const;
    bool has(const ACHAR* key) const;
    bool has(const AcDbObjectId& id) const;
    // Adds the object to the database when it is new, owned by this dictionary, and leaves it
    // open for write. A key already used replaces that entry, which is erased.
    Acad::ErrorStatus setAt(const ACHAR* key, AcDbObject* obj, AcDbObjectId& id);
    Acad::ErrorStatus remove(const ACHAR* key);
    Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& removed);
    Acad::ErrorStatus nameAt(const AcDbObjectId& id, std::string& key) const;
    // Renames an entry: eKeyNotFound without oldName, eDuplicateKey when newName is another
    // entry's, eInvalidInput for an empty name. The dictionary must be open for write.
    Acad::ErrorStatus setName(const ACHAR* oldName, const ACHAR* newName);
    int numEntries() const { return (int)m_entries.size(); }
    AcDbDictionaryIterator* newIterator() const;
    const std::vector<std::pair<std::string, AcDbObjectId>>& entries() const { return m_entries; }

private:
    friend struct ArxObjectAccess;
    int find(const std::string& key) const;
    std::vector<std::pair<std::string, AcDbObjectId>> m_entries;
};

class AcDbDictionaryIterator {
public:
    explicit AcDbDictionaryIterator(std::vector<std::pair<std::string, AcDbObjectId>> e) : m_e(std::move(e)) {}
    bool done() const { return m_i >= m_e.size(); }
    bool next() { return ++m_i < m_e.size(); }
    const ACHAR* name() const { return m_e[m_i].first.c_str(); }
    AcDbObjectId objectId() const { return m_e[m_i].second; }
    Acad::ErrorStatus getObject(AcDbObject*& obj, AcDb::OpenMode mode) const {
        return acdbOpenAcDbObject(obj, objectId(), mode);
    }

private:
    std::vector<std::pair<std::string, AcDbObjectId>> m_e;
    size_t m_i = 0;
};

class AcDbXrecord : public AcDbObject {
public:
    ACDB_DECLARE_MEMBERS(AcDbXrecord)
    AcDbXrecord() = default;
    AcDbXrecord(const AcDbXrecord& o);
    AcDbXrecord& operator=(const AcDbXrecord& o);
    ~AcDbXrecord() override;
    // A copy of the stored chain for the caller to release with acutRelRb.
    Acad::ErrorStatus rbChain(resbuf** chain) const;
    Acad::ErrorStatus setFromRbChain(const resbuf* chain);

private:
    resbuf* m_chain = nullptr;
};

// A named, ordered set of entities kept in the group dictionary.
class AcDbGroup : public AcDbObject {
public:
    ACDB_DECLARE_MEMBERS(AcDbGroup)
    AcDbGroup() = default;
    explicit AcDbGroup(const ACHAR* description, bool selectable = true)
        : m_description(description ? description : ""), m_selectable(selectable) {}
    const ACHAR* description() const { return m_description.c_str(); }
    Acad::ErrorStatus setDescription(const ACHAR* d);
    bool isSelectable() const { return m_selectable; }
    Acad::ErrorStatus setSelectable(bool s);
    bool isAnonymous() const { return m_anonymous; }
    Acad::ErrorStatus setAnonymous();
    // The group's name: its key in the group dictionary.
    Acad::ErrorStatus getName(std::string& name) const;
    const ACHAR* name() const;
    Acad::ErrorStatus append(const AcDbObjectId& id);
    Acad::ErrorStatus append(const AcDbObjectIdArray& ids);
    Acad::ErrorStatus insertAt(int index, const AcDbObjectId& id);
    Acad::ErrorStatus remove(const AcDbObjectId& id);
    Acad::ErrorStatus removeAt(int index);
    Acad::ErrorStatus clear();
    bool has(const AcDbEntity* ent) const;
    bool has(const AcDbObjectId& id) const;
    int numEntities() const { return (int)m_ids.size(); }
    // The members, leaving out erased ones.
    int allEntityIds(AcDbObjectIdArray& ids) const;
    Acad::ErrorStatus getIndex(const AcDbObjectId& id, int& index) const;

private:
    std::string m_description;
    bool m_selectable = true;
    bool m_anonymous = false;
    AcDbObjectIdArray m_ids;
    mutable std::string m_nameCache;
};

// ---- symbol tables ----

class AcDbSymbolTableRecord : public AcDbObject {
public:
    ACDB_DECLARE_MEMBERS(AcDbSymbolTableRecord)
    AcDbSymbolTableRecord() = default;
    AcDbSymbolTableRecord(const AcDbSymbolTableRecord&) = default;
    Acad::ErrorStatus getName(std::string& name) const;
    Acad::ErrorStatus getName(const ACHAR*& name) const;
    const ACHAR* name() const { return m_name.c_str(); }
    Acad::ErrorStatus setName(const ACHAR* name);
    bool isDependent() const { return m_name.find('|') != std::string::npos; }

protected:
    // Taking another record's name (undo, copyFrom) makes the tables look their names up anew.
    AcDbSymbolTableRecord& operator=(const AcDbSymbolTableRecord& o);

private:
    friend struct ArxObjectAccess;
    std::string m_name;
};

class AcDbSymbolTableIterator {
public:
    explicit AcDbSymbolTableIterator(AcDbObjectIdArray ids) : m_ids(std::move(ids)) {}
    void start() { m_i = 0; }
    bool done() const { return m_i >= m_ids.size(); }
    void step() { ++m_i; }
    Acad::ErrorStatus getRecordId(AcDbObjectId& id) const {
        if (done()) return Acad::eInvalidIndex;
        id = m_ids[m_i];
        return Acad::eOk;
    }
    template <class R>
    Acad::ErrorStatus getRecord(R*& rec, AcDb::OpenMode mode, bool openErased = false) const {
        if (done()) return Acad::eInvalidIndex;
        return acdbOpenObject(rec, m_ids[m_i], mode, openErased);
    }

private:
    AcDbObjectIdArray m_ids;
    size_t m_i = 0;
};

class AcDbSymbolTable : public AcDbObject {
public:
    ACDB_DECLARE_MEMBERS(AcDbSymbolTable)
    // Names are compared without case; erased records are found only when asked.
    Acad::ErrorStatus getAt(const ACHAR* name, AcDbObjectId& id, bool getErased = false) const;
    template <class R>
    Acad::ErrorStatus getAt(const ACHAR* name, R*& rec, AcDb::OpenMode mode, bool openErased = false) const {
        rec = nullptr;
        AcDbObjectId id;
        Acad::ErrorStatus es = getAt(name, id, openErased);
        if (es != Acad::eOk) return es;
        return acdbOpenObject(rec, id, mode, openErased);
    }
    bool has(const ACHAR* name) const;
    bool has(const AcDbObjectId& id) const;
    // The table must be open for write; the record gets the database and is left open for write.
    Acad::ErrorStatus add(AcDbSymbolTableRecord* rec);
    Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* rec);
    Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& it, bool atBeginning = true, bool skipErased = true) const;
    const AcDbObjectIdArray& recordIds() const { return m_ids; }
    // The class a record of this table must have.
    virtual AcRxClass* recordClass() const;

private:
    friend class AcDbDatabase;
    friend class AcDbSymbolTableRecord;
    friend struct ArxObjectAccess;
    AcDbObjectIdArray m_ids;
    // Positions in m_ids by upper-case name, built as records are looked up, so that a table of
    // many thousand records is searched in constant time. A copy starts without one.
    struct NameIndex {
        NameIndex() = default;
        NameIndex(const NameIndex&) {}
        NameIndex& operator=(const NameIndex&) {
            byName.clear();
            covered = 0;
            return *this;
        }
        // Where a name stands: nearly always one record, held without an allocation of its own;
        // erased records and their successors of the same name add the rest.
        struct Positions {
            size_t first = 0;
            std::vector<size_t> more;
        };
        std::unordered_map<std::string, Positions> byName;
        size_t covered = 0;           // m_ids[0, covered) are indexed
        unsigned long long epoch = 0;  // of the record names it was built with
    };
    mutable NameIndex m_index;
    void syncIndex() const;
};

// Checks a symbol name: not empty, at most 255 bytes, none of <>/\":;?*|,=` .
bool acdbSNValid(const ACHAR* name, bool pipeAllowed = false);

#define ACDB_DECLARE_TABLE(TABLE, RECORD)                                    \
    class RECORD;                                                          \
    class TABLE : public AcDbSymbolTable {                                 \
    public:                                                                \
        ACDB_DECLARE_MEMBERS(TABLE)                                        \
        AcRxClass* recordClass() const override;                           \
        using AcDbSymbolTable::getAt;                                      \
        Acad::ErrorStatus getAt(const ACHAR* name, RECORD*& rec, AcDb::OpenMode mode, \
                                bool openErased = false) const {           \
            return AcDbSymbolTable::getAt<RECORD>(name, rec, mode, openErased); \
        }                                                                  \
    };

ACDB_DECLARE_TABLE(AcDbBlockTable, AcDbBlockTableRecord)
ACDB_DECLARE_TABLE(AcDbLayerTable, AcDbLayerTableRecord)
ACDB_DECLARE_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord)
ACDB_DECLARE_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord)
ACDB_DECLARE_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord)
ACDB_DECLARE_TABLE(AcDbViewTable, AcDbViewTableRecord)
ACDB_DECLARE_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord)
// The viewport configurations and user coordinate systems a drawing file holds: the host keeps
// their records as read and has no settings of its own in them.
ACDB_DECLARE_TABLE(AcDbViewportTable, AcDbViewportTableRecord)
ACDB_DECLARE_TABLE(AcDbUCSTable, AcDbUCSTableRecord)

#define ACDB_MODEL_SPACE "*Model_Space"
#define ACDB_PAPER_SPACE "*Paper_Space"

class AcDbBlockTableRecordIterator {
public:
    explicit AcDbBlockTableRecordIterator(AcDbObjectIdArray ids) : m_ids(std::move(ids)) {}
    void start() { m_i = 0; }
    bool done() const { return m_i >= m_ids.size(); }
    void step() { ++m_i; }
    Acad::ErrorStatus getEntityId(AcDbObjectId& id) const {
        if (done()) return Acad::eInvalidIndex;
        id = m_ids[m_i];
        return Acad::eOk;
    }
    Acad::ErrorStatus getEntity(AcDbEntity*& ent, AcDb::OpenMode mode, bool openErased = false) const {
        if (done()) return Acad::eInvalidIndex;
        return acdbOpenAcDbEntity(ent, m_ids[m_i], mode, openErased);
    }

private:
    AcDbObjectIdArray m_ids;
    size_t m_i = 0;
};

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
public:
    ACDB_DECLARE_MEMBERS(AcDbBlockTableRecord)
    // The record must be open for write and in a database; the entity joins the database, is
    // owned by this block and is left open for write for the caller to close.
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* ent);
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* ent);
    // Iterates over the entities, skipping erased ones unless asked.
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning = true,
                                  bool skipErased = true) const;
    const AcDbObjectIdArray& entityIds() const { return m_entities; }
    AcGePoint3d origin() const { return m_origin; }
    Acad::ErrorStatus setOrigin(const AcGePoint3d& p);
    bool isLayout() const;
    bool isAnonymous() const { return name()[0] == '*' && !isLayout(); }
    bool hasAttributeDefinitions() const;
    const ACHAR* comments() const { return m_comments.c_str(); }
    Acad::ErrorStatus setComments(const ACHAR* c);

private:
    friend class AcDbDatabase;
    friend class AcDbEntity;
    friend struct ArxObjectAccess;
    AcDbObjectIdArray m_entities;
    AcGePoint3d m_origin;
    std::string m_comments;
};

// A colour: an index of the standard palette (0 by block, 256 by layer) or a true colour.
class AcCmColor {
public:
    enum ColorMethod { kByLayer = 0xC0, kByBlock = 0xC1, kByColor = 0xC2, kByACI = 0xC3, kNone = 0xC8 };
    AcCmColor() = default;
    ColorMethod colorMethod() const { return m_method; }
    Adesk::Int16 colorIndex() const;
    Acad::ErrorStatus setColorIndex(Adesk::Int16 index);
    Acad::ErrorStatus setRGB(unsigned char r, unsigned char g, unsigned char b);
    unsigned char red() const { return (m_rgb >> 16) & 0xFF; }
    unsigned char green() const { return (m_rgb >> 8) & 0xFF; }
    unsigned char blue() const { return m_rgb & 0xFF; }
    bool isByLayer() const { return m_method == kByLayer; }
    bool isByBlock() const { return m_method == kByBlock; }
    bool operator==(const AcCmColor& o) const { return m_method == o.m_method && m_index == o.m_index && m_rgb == o.m_rgb; }
    // The palette's RGB for an index (the first ten, greys and the hue wheel).
    static unsigned int rgbOfIndex(int index);

private:
    ColorMethod m_method = kByLayer;
    Adesk::Int16 m_index = 256;
    unsigned int m_rgb = 0;
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
public:
    ACDB_DECLARE_MEMBERS(AcDbLayerTableRecord)
    AcCmColor color() const { return m_color; }
    Acad::ErrorStatus setColor(const AcCmColor& c);
    bool isOff() const { return m_off; }
    Acad::ErrorStatus setIsOff(bool v);
    bool isFrozen() const { return m_frozen; }
    Acad::ErrorStatus setIsFrozen(bool v);
    bool isLocked() const { return m_locked; }
    Acad::ErrorStatus setIsLocked(bool v);
    bool isPlottable() const { return m_plottable; }
    Acad::ErrorStatus setIsPlottable(bool v);
    AcDbObjectId linetypeObjectId() const { return m_linetype; }
    Acad::ErrorStatus setLinetypeObjectId(const AcDbObjectId& id);
    AcDb::LineWeight lineWeight() const { return m_lineWeight; }
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight w);

private:
    AcCmColor m_color;
    bool m_off = false, m_frozen = false, m_locked = false, m_plottable = true;
    AcDbObjectId m_linetype;
    AcDb::LineWeight m_lineWeight = AcDb::kLnWtByLwDefault;

public:
    AcDbLayerTableRecord() { m_color.setColorIndex(7); }
};

class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
public:
    ACDB_DECLARE_MEMBERS(AcDbTextStyleTableRecord)
    const ACHAR* fileName() const { return m_file.c_str(); }
    Acad::ErrorStatus setFileName(const ACHAR* f);
    const ACHAR* bigFontFileName() const { return m_bigFont.c_str(); }
    Acad::ErrorStatus setBigFontFileName(const ACHAR* f);
    double textSize() const { return m_size; }
    Acad::ErrorStatus setTextSize(double h);
    double xScale() const { return m_xScale; }
    Acad::ErrorStatus setXScale(double s);
    double obliquingAngle() const { return m_oblique; }
    Acad::ErrorStatus setObliquingAngle(double a);
    double priorSize() const { return m_prior; }
    Acad::ErrorStatus setPriorSize(double h);

private:
    std::string m_file = "txt", m_bigFont;
    double m_size = 0, m_xScale = 1, m_oblique = 0, m_prior = 2.5;
};

// The dimension variables a style holds and the drawing keeps as its current ones (DIMASZ ...).
// The defaults are those of a metric drawing. Colours are palette indices (0 by block).
struct ArxDimVars {
    double dimasz = 2.5, dimexe = 1.25, dimexo = 0.625, dimgap = 0.625, dimtxt = 2.5, dimscale = 1, dimlfac = 1;
    double dimdli = 3.75, dimrnd = 0, dimdle = 0, dimtp = 0, dimtm = 0, dimcen = 2.5, dimtsz = 0, dimaltf = 25.4,
           dimtvp = 0, dimtfac = 1;
    int dimtad = 1, dimdec = 0, dimclrd = 0, dimclre = 0, dimclrt = 0, dimtih = 0, dimtoh = 0;
    int dimtol = 0, dimlim = 0, dimse1 = 0, dimse2 = 0, dimalt = 0, dimsah = 0, dimsoxd = 0, dimsd1 = 0, dimsd2 = 0,
        dimupt = 0, dimtofl = 1, dimtix = 0, dimtolj = 1, dimaltd = 2, dimalttd = 2, dimaltu = 2, dimtdec = 4,
        dimaunit = 0, dimjust = 0, dimaltz = 0, dimalttz = 0, dimzin = 8, dimunit = 2, dimfit = 3;
    // Units (DIMLUNIT: 1 scientific, 2 decimal, 3 engineering, 4 architectural, 5 fractional,
    // 6 as the desktop shows decimals), fraction stacking (DIMFRAC: 0 horizontal, 1 diagonal, 2
    // none), the decimal separator (DIMDSEP, a character code), the fit of text and arrows
    // (DIMATFIT) and angular zeros and places (DIMAZIN, DIMADEC).
    int dimlunit = 2, dimfrac = 0, dimdsep = '.', dimatfit = 3, dimtmove = 0, dimazin = 0, dimadec = 0;
    AcDbObjectId dimtxsty;
    // Arrowheads by block name: "" closed filled, a built-in "_OPEN", "_DOT", "_ARCHTICK" ... or a
    // block of the drawing; DIMLDRBLK the leaders'.
    std::string dimblk, dimblk1, dimblk2, dimldrblk, dimpost, dimapost;

    // Every variable by its upper-case name ("DIMASZ"): RTREAL, RTSHORT or RTSTR (DIMTXSTY is
    // the text style's name). False for a name that is none of them or a value of the wrong
    // kind (a text style that does not exist in db).
    bool getVar(const std::string& name, resbuf& out, AcDbDatabase* db) const;
    bool setVar(const std::string& name, const resbuf& value, AcDbDatabase* db);
    static const std::vector<std::string>& names();
};

// A variable of a dimension style overridden on one dimension, as the extended data of the
// "ACAD" application holds it: the variable's group code in a style record, then its value
// under the group code of its kind (1040 a real, 1070 an integer, 1000 a text, 1005 a handle).
struct ArxDimOverride {
    int code = 0;
    int valueCode = 1070;
    double number = 0;
    std::string text;
    AcDbObjectId id;
    bool operator==(const ArxDimOverride& o) const {
        return code == o.code && valueCode == o.valueCode && number == o.number && text == o.text && id == o.id;
    }
};
// A variable's group code in a style record, by name ("DIMLFAC" 144); 0 for none.
int arxDimVarCode(const std::string& name);
bool arxIsDimVarCode(int code);
// Applies an override to the variables; false (nothing changed) for a code no variable has or
// a value of the wrong kind.
bool arxApplyDimOverride(ArxDimVars& vars, const ArxDimOverride& o);
// The override that gives a variable, by name, the value; false for an unknown name or a value
// of the wrong kind.
bool arxDimOverrideOf(const std::string& name, const resbuf& value, AcDbDatabase* db, ArxDimOverride& out);
// The overrides that turn |base| into |wanted|, in the order of the style record; arrowheads
// (by their blocks, made in db for built-in ones) after them.
std::vector<ArxDimOverride> arxDimOverridesBetween(const ArxDimVars& base, const ArxDimVars& wanted,
                                                   AcDbDatabase* db = nullptr);

class AcDbDimStyleTableRecord : public AcDbSymbolTableRecord, public ArxDimVars {
public:
    ACDB_DECLARE_MEMBERS(AcDbDimStyleTableRecord)
    // The variables by name; the record must be open for write to change.
    Acad::ErrorStatus setDimVar(const std::string& name, const resbuf& value);
};

class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
public:
    ACDB_DECLARE_MEMBERS(AcDbLinetypeTableRecord)
    const ACHAR* comments() const { return m_comments.c_str(); }
    Acad::ErrorStatus setComments(const ACHAR* c);
    int numDashes() const { return (int)m_dashes.size(); }
    double dashLengthAt(int i) const { return i >= 0 && i < numDashes() ? m_dashes[i] : 0; }
    Acad::ErrorStatus setNumDashes(int n);
    Acad::ErrorStatus setDashLengthAt(int i, double len);
    double patternLength() const;

private:
    std::string m_comments;
    std::vector<double> m_dashes;
};

class AcDbViewTableRecord : public AcDbSymbolTableRecord {
public:
    ACDB_DECLARE_MEMBERS(AcDbViewTableRecord)
    AcGePoint2d centerPoint() const { return m_center; }
    Acad::ErrorStatus setCenterPoint(const AcGePoint2d& p);
    double height() const { return m_height; }
    Acad::ErrorStatus setHeight(double h);
    double width() const { return m_width; }
    Acad::ErrorStatus setWidth(double w);
    AcGePoint3d target() const { return m_target; }
    Acad::ErrorStatus setTarget(const AcGePoint3d& p);
    AcGeVector3d viewDirection() const { return m_direction; }
    Acad::ErrorStatus setViewDirection(const AcGeVector3d& v);
    double viewTwist() const { return m_twist; }
    Acad::ErrorStatus setViewTwist(double a);
    // What the host keeps of a view besides its window: the lens and the clipping planes.
    double lensLength() const { return m_lens; }
    Acad::ErrorStatus setLensLength(double mm) { return m_lens = mm, Acad::eOk; }
    double frontClipDistance() const { return m_front; }
    Acad::ErrorStatus setFrontClipDistance(double d) { return m_front = d, Acad::eOk; }
    double backClipDistance() const { return m_back; }
    Acad::ErrorStatus setBackClipDistance(double d) { return m_back = d, Acad::eOk; }
    bool perspectiveEnabled() const { return m_perspective; }
    Acad::ErrorStatus setPerspectiveEnabled(bool on) { return m_perspective = on, Acad::eOk; }
    bool frontClipEnabled() const { return m_frontOn; }
    Acad::ErrorStatus setFrontClipEnabled(bool on) { return m_frontOn = on, Acad::eOk; }
    bool backClipEnabled() const { return m_backOn; }
    Acad::ErrorStatus setBackClipEnabled(bool on) { return m_backOn = on, Acad::eOk; }
    bool frontClipAtEye() const { return m_atEye; }
    Acad::ErrorStatus setFrontClipAtEye(bool on) { return m_atEye = on, Acad::eOk; }
    bool isPaperspaceView() const { return m_paper; }
    Acad::ErrorStatus setIsPaperspaceView(bool on) { return m_paper = on, Acad::eOk; }

private:
    double m_lens = 50, m_front = 0, m_back = 0;
    bool m_perspective = false, m_frontOn = false, m_backOn = false, m_atEye = true, m_paper = false;
    AcGePoint2d m_center;
    double m_height = 1, m_width = 1, m_twist = 0;
    AcGePoint3d m_target;
    AcGeVector3d m_direction = AcGeVector3d::kZAxis;
};

class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
public:
    ACDB_DECLARE_MEMBERS(AcDbRegAppTableRecord)
};

class AcDbViewportTableRecord : public AcDbSymbolTableRecord {
public:
    ACDB_DECLARE_MEMBERS(AcDbViewportTableRecord)
};

class AcDbUCSTableRecord : public AcDbSymbolTableRecord {
public:
    ACDB_DECLARE_MEMBERS(AcDbUCSTableRecord)
};

// ---- transactions ----

class AcTransaction {
public:
    Acad::ErrorStatus getObject(AcDbObject*& obj, const AcDbObjectId& id, AcDb::OpenMode mode,
                                bool openErased = false);
    int numOpenedObjects() const { return (int)m_objects.size(); }

private:
    friend class AcDbTransactionManager;
    explicit AcTransaction(class AcDbTransactionManager* tm) : m_tm(tm) {}
    AcDbTransactionManager* m_tm;
    std::vector<AcDbObjectId> m_objects;  // what this transaction holds open
};

// Transactions nest. Objects got through a transaction stay open until the outermost one ends;
// aborting a transaction takes back every change made to the database while it was active,
// including objects opened outside it and objects added to the database.
class AcDbTransactionManager {
public:
    explicit AcDbTransactionManager(AcDbDatabase* db) : m_db(db) {}
    ~AcDbTransactionManager();
    AcTransaction* startTransaction();
    Acad::ErrorStatus endTransaction();
    Acad::ErrorStatus abortTransaction();
    int numActiveTransactions() const { return (int)m_stack.size(); }
    AcTransaction* topTransaction() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    Acad::ErrorStatus getObject(AcDbObject*& obj, const AcDbObjectId& id, AcDb::OpenMode mode,
                                bool openErased = false);
    // Adds a new object opened outside a transaction to the top one, which then closes it.
    Acad::ErrorStatus addNewlyCreatedDBRObject(AcDbObject* obj, bool add = true);

private:
    friend class AcTransaction;
    void release(AcTransaction& t);
    AcDbDatabase* m_db;
    std::vector<std::unique_ptr<AcTransaction>> m_stack;
};

// ---- the database ----

struct ArxDxfReport;
// The pairs of ids a copy made: each source object with the object it became.
struct AcDbIdPair {
    AcDbObjectId key, value;
    bool isCloned = true;
};
class AcDbIdMapping {
public:
    void assign(const AcDbIdPair& pair);
    // Fills value of the pair whose key is given; false when the key was not copied.
    bool compute(AcDbIdPair& pair) const;
    const std::vector<AcDbIdPair>& pairs() const { return m_pairs; }
    AcDbDatabase* destDb() const { return m_dest; }
    void setDestDb(AcDbDatabase* db) { m_dest = db; }

private:
    std::vector<AcDbIdPair> m_pairs;
    AcDbDatabase* m_dest = nullptr;
};

class AcDbDatabase {
public:
    // With default content: the tables, model and paper space, layer 0, the styles "Standard",
    // the line types ByBlock, ByLayer and Continuous, the application "ACAD" and the named
    // object dictionary with the group dictionary.
    explicit AcDbDatabase(bool buildDefaultDrawing = true);
    ~AcDbDatabase();
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    Acad::ErrorStatus getBlockTable(AcDbBlockTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getLayerTable(AcDbLayerTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getDimStyleTable(AcDbDimStyleTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getViewTable(AcDbViewTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getRegAppTable(AcDbRegAppTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& d, AcDb::OpenMode mode);
    Acad::ErrorStatus getGroupDictionary(AcDbDictionary*& d, AcDb::OpenMode mode);
    AcDbObjectId blockTableId() const { return m_tables[0]; }
    AcDbObjectId layerTableId() const { return m_tables[1]; }
    AcDbObjectId textStyleTableId() const { return m_tables[2]; }
    AcDbObjectId dimStyleTableId() const { return m_tables[3]; }
    AcDbObjectId linetypeTableId() const { return m_tables[4]; }
    AcDbObjectId viewTableId() const { return m_tables[5]; }
    AcDbObjectId regAppTableId() const { return m_tables[6]; }
    // Null unless the drawing was read from a file that has them.
    AcDbObjectId viewportTableId() const { return m_tables[7]; }
    AcDbObjectId ucsTableId() const { return m_tables[8]; }
    AcDbObjectId namedObjectsDictionaryId() const { return m_nod; }
    AcDbObjectId groupDictionaryId() const { return m_groupDict; }
    AcDbObjectId modelSpaceId() const { return m_modelSpace; }
    AcDbObjectId paperSpaceId() const { return m_paperSpace; }
    // The space the user works in: model space, or the block of the current layout's sheet
    // (CTAB, AcDbLayoutManager::setCurrentLayout). The host's commands draw there, and
    // selections take from it. Model space when the current layout is gone.
    AcDbObjectId currentSpaceId() const;

    // Current settings that new entities take.
    AcDbObjectId clayer() const { return m_clayer; }
    Acad::ErrorStatus setClayer(const AcDbObjectId& layer);
    AcDbObjectId textstyle() const { return m_textstyle; }
    Acad::ErrorStatus setTextstyle(const AcDbObjectId& style);
    AcDbObjectId dimstyle() const { return m_dimstyle; }
    Acad::ErrorStatus setDimstyle(const AcDbObjectId& style);
    // The current dimension variables (what DIMASZ and the others read): copied from a style
    // record, or handed out as a new record the caller deletes.
    Acad::ErrorStatus setDimstyleData(const AcDbDimStyleTableRecord* rec);
    Acad::ErrorStatus setDimstyleData(const AcDbObjectId& styleId);
    Acad::ErrorStatus getDimstyleData(AcDbDimStyleTableRecord*& rec) const;
    ArxDimVars& dimVars() { return m_dimVars; }
    // Line types from a file in the .lin form: names matched without case, "*" for every one in
    // the file. eDuplicateRecordName when the drawing has the line type already (left as it
    // is), eUndefinedLineType when the file has no such line type, eFileNotFound, and
    // eBadDxfFile for a definition that cannot be read.
    Acad::ErrorStatus loadLineTypeFile(const ACHAR* ltname, const ACHAR* fileName);
    AcDbObjectId celtype() const { return m_celtype; }
    Acad::ErrorStatus setCeltype(const AcDbObjectId& lt);
    AcDbObjectId byLayerLinetype() const { return m_byLayer; }
    AcDbObjectId byBlockLinetype() const { return m_byBlock; }
    AcDbObjectId continuousLinetype() const { return m_continuous; }
    AcCmColor cecolor() const { return m_cecolor; }
    Acad::ErrorStatus setCecolor(const AcCmColor& c);
    double textsize() const { return m_textsize; }
    void setTextsize(double h) { m_textsize = h; }
    double ltscale() const { return m_ltscale; }
    void setLtscale(double s) { m_ltscale = s; }
    AcGePoint3d extmin() const { return m_extmin; }
    AcGePoint3d extmax() const { return m_extmax; }
    // Recomputes EXTMIN and EXTMAX from model space.
    Acad::ErrorStatus updateExt(bool doBestFit = false);
    // The drawing's UCS (origin and axes), used by coordinate conversion.
    AcGePoint3d ucsorg() const { return m_ucsOrg; }
    AcGeVector3d ucsxdir() const { return m_ucsX; }
    AcGeVector3d ucsydir() const { return m_ucsY; }
    void setUcs(const AcGePoint3d& origin, const AcGeVector3d& xDir, const AcGeVector3d& yDir);
    // The point of the drawing that lands on the insertion point when it is inserted as a block.
    AcGePoint3d insbase() const { return m_insbase; }
    void setInsbase(const AcGePoint3d& p) { m_insbase = p; }
    // The ANSI code page the drawing names ($DWGCODEPAGE, such as "ANSI_936"): what single-byte
    // texts inside module data of the drawing are written in.
    const std::string& dwgCodePage() const { return m_dwgCodePage; }
    void setDwgCodePage(const std::string& name) { m_dwgCodePage = name; }

    // Moving content between drawings. Our drawings are DXF files; a copy between databases
    // takes along what the entities use (layers, line types, styles, blocks).
    // Reads a drawing file into this database (a new one, with or without default content).
    // eFileNotFound when it cannot be read, eBadDxfFile (fileError() says why) when damaged.
    Acad::ErrorStatus readDwgFile(const ACHAR* fileName, int shareMode = 0, bool allowCPConversion = false,
                                  const ACHAR* password = nullptr);
    // saveAs: the drawing written to a file, as dxfOut.
    Acad::ErrorStatus saveAs(const ACHAR* fileName) { return dxfOut(fileName); }
    // A new database (the caller deletes it) holding in its model space copies of the entities
    // given, of model space or of a sheet, with |base| as its insertion base; ids of another
    // database or not in a space: eWrongDatabase.
    Acad::ErrorStatus wblock(AcDbDatabase*& out, const AcDbObjectIdArray& ids, const AcGePoint3d& base);
    // A new database whose model space holds the block's entities; its insertion base is the
    // block's origin.
    Acad::ErrorStatus wblock(AcDbDatabase*& out, const AcDbObjectId& blockId);
    // A copy of the whole database.
    Acad::ErrorStatus wblock(AcDbDatabase*& out);
    // The model space of |source| as a block definition of this database, its origin the
    // source's insertion base. "*" makes an anonymous block. A block name already defined
    // here is refused (eDuplicateRecordName); blocks the source uses that this drawing defines
    // already keep this drawing's definition. This drawing's current settings stay as they were.
    Acad::ErrorStatus insert(AcDbObjectId& blockId, const ACHAR* blockName, AcDbDatabase* source,
                             bool preserveSourceDatabase = true);
    // The model space of |source| added to this model space, transformed by |xform|.
    Acad::ErrorStatus insert(const AcGeMatrix3d& xform, AcDbDatabase* source, bool preserveSourceDatabase = true);
    // Copies entities of this database into the block |owner|; |idMap| receives each entity
    // with its copy (the attributes of block references too).
    Acad::ErrorStatus deepCloneObjects(const AcDbObjectIdArray& ids, const AcDbObjectId& owner, AcDbIdMapping& idMap,
                                       bool deferXlation = false);
    // Header variables read from or written to drawing files, by name ("$ACADVER" ...).
    std::map<std::string, std::string>& headerValues() { return m_header; }
    // What the file the drawing was read from held beside its objects (all its header variables,
    // its class records, sections the host does not read) and what of it could not be kept
    // (arx/AcDbKept.h); null for a drawing not read from a file.
    const ArxKeptFile* keptFile() const { return m_keptFile.get(); }
    void setKeptFile(std::shared_ptr<const ArxKeptFile> k) { m_keptFile = std::move(k); }

    // Adds an object that has no owner yet (the caller sets one); it is left open for write.
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* obj);
    Acad::ErrorStatus addAcDbObject(AcDbObject* obj) {
        AcDbObjectId id;
        return addAcDbObject(id, obj);
    }
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& h);
    // The handle the next new object takes: above every handle in use and above the handle seed
    // of the file the drawing was read from.
    Adesk::UInt64 handseed() const { return m_seed; }
    int numObjects() const;
    // Every object of the drawing in the order of their handles, erased ones left out; of a
    // class (and its subclasses) only when one is given.
    void getObjectIds(AcDbObjectIdArray& ids, const AcRxClass* ofClass = nullptr) const;

    AcDbTransactionManager* transactionManager() { return &m_tm; }

    // Undo: every change made while a group is open is recorded; undo() takes back the last group.
    void beginUndoGroup();
    void endUndoGroup();
    // Takes back what the innermost open group recorded and closes it; the handles the group
    // gave out are given out again.
    bool abortUndoGroup();
    bool undo();
    // Puts back what the last undo() took back; any new change recorded forgets what could be redone.
    bool redo();
    int numRedoGroups() const { return (int)m_redo.size(); }
    void clearUndoHistory() {
        m_history.clear();
        m_redo.clear();
    }
    int numUndoGroups() const { return (int)m_history.size(); }
    bool undoRecording() const { return m_undoRecording; }
    void disableUndoRecording(bool disable) { m_undoRecording = !disable; }

    // The drawing as a DXF file (UTF-8, the 2007 format). Writing goes through a temporary file
    // so a failure keeps the previous file; the previous file becomes "<name>.bak" (made beside
    // and renamed into place, so a backup that cannot be made keeps the old one and fails the
    // save). Reading merges the file into this database. After a failure fileError() says why.
    Acad::ErrorStatus dxfOut(const ACHAR* fileName, int precision = 16);
    Acad::ErrorStatus dxfIn(const ACHAR* fileName);
    const std::string& fileError() const { return m_fileError; }

    const std::string& fileName() const { return m_fileName; }
    void setFileName(const std::string& f) { m_fileName = f; }
    // Whether an object was added or opened for write since the drawing was made, read from
    // its file or saved; what closing the window asks about.
    bool isModified() const { return m_changes != m_savedChanges; }
    void markSaved() { m_savedChanges = m_changes; }
    // Unsaved edits that this database holds though it was read from a file (a recovered one).
    void markModified() { m_savedChanges = ~0ul; }

    // Internal entry points of the object layer.
    Acad::ErrorStatus openObject(AcDbObject*& obj, Adesk::UInt64 handle, AcDb::OpenMode mode, bool openErased);
    AcDbObject* peek(Adesk::UInt64 handle) const;  // the object without opening it, or null
    Acad::ErrorStatus addToDatabase(AcDbObject* obj, const AcDbObjectId& owner, AcDbObjectId& id);
    Acad::ErrorStatus addWithHandle(AcDbObject* obj, Adesk::UInt64 handle);  // for readers of files
    void recordModify(AcDbObject* obj);  // before a change to an object open for write
    // Puts `to` where the object of the handle is; the object there is no longer owned.
    void replaceObject(Adesk::UInt64 handle, AcDbObject* to);
    // For readers of files: whether the database holds nothing but its default content, untouched;
    // emptying it (no tables, no objects) so that a file can bring its own with their handles; and
    // making what a drawing cannot be without, where the file did not bring it. Handles given
    // out from then on are at least `seed`.
    bool holdsOnlyDefaults() const;
    void clearForReading();
    void completeDefaults(Adesk::UInt64 seed);
    // True when |test| holds for an object the database keeps: in the drawing, or a state its
    // undo or redo keeps.
    bool anyKeptObject(const std::function<bool(const AcDbObject*)>& test) const;

private:
    friend class AcDbTransactionManager;
    friend class AcDbLayoutManager;
    friend Acad::ErrorStatus arxDxfIn(AcDbDatabase* db, const std::string& path, ArxDxfReport* report);
    friend struct ArxObjectAccess;
    std::string m_currentLayout = "Model";  // by the name the layout had when it was made current
    struct UndoFrame {
        std::map<Adesk::UInt64, std::unique_ptr<AcDbObject>> before;  // first state seen in the frame
        std::vector<Adesk::UInt64> created;
        std::unordered_set<Adesk::UInt64> createdSet;  // the same, to look up
        Adesk::UInt64 seedAtStart = 1;  // handles from it on were given out inside the frame
    };
    // Objects by handle: in a vector while the handles are dense, in a map for handles far above
    // them (a file may number its objects sparsely, and a damaged one hand out a handle near
    // 2^64), so that memory follows the number of objects.
    class ObjectStore {
    public:
        AcDbObject* get(Adesk::UInt64 h) const {
            if (h - 1 < m_dense.size()) return m_dense[h - 1].get();
            if (m_sparse.empty() || h == 0) return nullptr;
            auto it = m_sparse.find(h);
            return it == m_sparse.end() ? nullptr : it->second.get();
        }
        std::unique_ptr<AcDbObject>& slot(Adesk::UInt64 h);  // made when missing; h > 0
        std::unique_ptr<AcDbObject> take(Adesk::UInt64 h);
        void clear() {
            m_dense.clear();
            m_sparse.clear();
        }
        // The highest handle that holds an object, 0 when none.
        Adesk::UInt64 highest() const;
        template <class F>
        void forEach(F f) const {
            for (size_t i = 0; i < m_dense.size(); ++i)
                if (m_dense[i]) f(Adesk::UInt64(i + 1), m_dense[i].get());
            for (const auto& [h, o] : m_sparse)
                if (o) f(h, o.get());
        }

    private:
        std::vector<std::unique_ptr<AcDbObject>> m_dense;  // handle − 1
        std::map<Adesk::UInt64, std::unique_ptr<AcDbObject>> m_sparse;
    };
    void pushFrame();
    void mergeTopFrame();           // into the frame below, or into history at the outermost level
    void restoreFrame(UndoFrame& f);
    void discardTopFrame();
    Acad::ErrorStatus table(int index, AcDbObject*& t, AcDb::OpenMode mode);
    void buildDefaults();
    // Gives the entities (of any block of this database) to the block |to|, keeping their ids.
    Acad::ErrorStatus moveEntities(const AcDbObjectIdArray& ids, const AcDbObjectId& to);

    ObjectStore m_objects;
    Adesk::UInt64 m_seed = 1;
    AcDbObjectId m_tables[9];
    AcDbObjectId m_nod, m_groupDict, m_modelSpace, m_paperSpace;
    AcDbObjectId m_clayer, m_textstyle, m_dimstyle, m_celtype, m_byLayer, m_byBlock, m_continuous;
    AcCmColor m_cecolor;
    ArxDimVars m_dimVars;
    double m_textsize = 2.5, m_ltscale = 1;
    AcGePoint3d m_extmin{1e20, 1e20, 1e20}, m_extmax{-1e20, -1e20, -1e20};
    AcGePoint3d m_ucsOrg;
    AcGeVector3d m_ucsX = AcGeVector3d::kXAxis, m_ucsY = AcGeVector3d::kYAxis;
    std::map<std::string, std::string> m_header;
    std::shared_ptr<const ArxKeptFile> m_keptFile;
    AcGePoint3d m_insbase;
    AcDbTransactionManager m_tm{this};
    std::vector<std::unique_ptr<UndoFrame>> m_frames;
    std::vector<std::unique_ptr<UndoFrame>> m_history;
    // An undone group with the state it took back: the objects it had created (kept alive by
    // handle) and the later state of those it had changed.
    struct RedoFrame {
        std::unique_ptr<UndoFrame> undone;
        std::map<Adesk::UInt64, std::unique_ptr<AcDbObject>> created, after;
    };
    std::vector<RedoFrame> m_redo;
    int m_userGroups = 0;
    bool m_undoRecording = true;
    std::string m_fileName;
    std::string m_fileError;
    std::string m_dwgCodePage = "ANSI_936";
    unsigned long m_changes = 0, m_savedChanges = 0;
    unsigned long m_defaultsChanges = ~0ul;  // m_changes right after the default content was made
};

// The working database of the host (the active document's), and the host's services.
AcDbDatabase* acdbCurDwg();
void acdbSetCurDwg(AcDbDatabase* db);
class AcDbPlotSettingsValidator;
class AcDbLayoutManager;
class AcDbHostApplicationServices {
public:
    AcDbDatabase* workingDatabase() const { return acdbCurDwg(); }
    void setWorkingDatabase(AcDbDatabase* db) { acdbSetCurDwg(db); }
    // Page setups (arx/AcDbPlot.h).
    AcDbPlotSettingsValidator* plotSettingsValidator() const;
    AcDbLayoutManager* layoutManager() const;
};
AcDbHostApplicationServices* acdbHostApplicationServices();
AcDbTransactionManager* acdbTransactionManager();

// A module command's changes to the working drawing as one unit: kept by keep(), taken back
// when the scope ends without it (a cancelled prompt), so that the drawing is left as it was,
// its handles included. Ids of what was taken back must not be kept: their handles are given
// out again.
class ArxCommandChanges {
public:
    ArxCommandChanges() : m_db(acdbCurDwg()) {
        if (m_db) m_db->beginUndoGroup();
    }
    ~ArxCommandChanges() {
        if (m_db) m_db->abortUndoGroup();
    }
    ArxCommandChanges(const ArxCommandChanges&) = delete;
    ArxCommandChanges& operator=(const ArxCommandChanges&) = delete;
    void keep() {
        if (m_db) m_db->endUndoGroup();
        m_db = nullptr;
    }

private:
    AcDbDatabase* m_db;
};

// Entity names (ads_name) of the list interface and the ids behind them.
Acad::ErrorStatus acdbGetAdsName(ads_name name, const AcDbObjectId& id);
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
