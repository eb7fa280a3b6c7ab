// Links between the parts of the host library; not for modules.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "arx/AcDb.h"
#include "arx/AcDbEntities.h"

bool arxIsLiveDatabase(const AcDbDatabase* db);
void arxRegisterDatabase(AcDbDatabase* db, bool live);
// False for the objects a drawing cannot lose: its tables, the named object dictionary, model
// and paper space, layer 0 and the three built-in line types.
bool arxIsErasable(AcDbDatabase* db, const AcDbObjectId& id);
// Where acutPrintf writes; the editor installs its command line here.
std::function<void(const std::string&)>& arxOutputSink();

// The extents of what block references show, every block measured once: a drawing is measured
// in time proportional to its size however its blocks nest. The box of a nested block is carried
// through its reference, so for a reference turned by other than right angles the box is a
// little wider than the drawing it holds.
class ArxBlockBoxes {
public:
    explicit ArxBlockBoxes(AcDbDatabase* db) : m_db(db) {}
    // False when the reference shows nothing.
    bool reference(const AcDbBlockReference& ref, AcDbExtents& ext);
    // Of any entity: a reference as above, others their own extents.
    bool entity(const AcDbEntity& e, AcDbExtents& ext);

private:
    const AcDbExtents& block(Adesk::UInt64 handle);
    AcDbDatabase* m_db;
    std::unordered_map<Adesk::UInt64, AcDbExtents> m_done;
};

inline bool arxReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    return true;
}

inline std::string arxUpper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// A setter of a plain field: refused unless the object is open for write.
#define ARX_ENT_SETTER(CLASS, NAME, TYPE, FIELD)        \
    Acad::ErrorStatus CLASS::NAME(TYPE v) {             \
        if (!writable()) return Acad::eNotOpenForWrite; \
        FIELD = v;                                      \
        return Acad::eOk;                               \
    }

// Stores a reference to a record of class R (a null id clears it).
template <class R>
Acad::ErrorStatus arxSetRecordId(AcDbObjectId& field, const AcDbObjectId& id) {
    if (!id.isNull() && !R::cast(id.database() && arxIsLiveDatabase(id.database()) ? id.database()->peek(id.handle()) : nullptr))
        return Acad::eNotThatKindOfClass;
    field = id;
    return Acad::eOk;
}

struct ArxObjectAccess {
    static void setIdentity(AcDbObject* o, const AcDbObjectId& id) { o->m_id = id; }
    static void copyState(AcDbObject* to, const AcDbObject* from) {
        to->m_owner = from->m_owner;
        to->m_extDict = from->m_extDict;
        to->m_erased = from->m_erased;
    }
    static void resetOpen(AcDbObject* o) {
        o->m_readers = o->m_notifiers = 0;
        o->m_writer = o->m_newObject = false;
    }
    static bool isOpen(const AcDbObject* o) { return o->m_readers || o->m_notifiers || o->m_writer; }
};
