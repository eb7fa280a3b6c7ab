// Links between the parts of the host library; not for modules.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "arx/AcDb.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbKept.h"

bool arxIsLiveDatabase(const AcDbDatabase* db);
void arxRegisterDatabase(AcDbDatabase* db, bool live);
// False for the objects a drawing cannot lose: its tables, the named object dictionary, model
// and paper space, layer 0 and the three built-in line types.
bool arxIsErasable(AcDbDatabase* db, const AcDbObjectId& id);
// Where acutPrintf writes; the editor installs its command line here.
std::function<void(const std::string&)>& arxOutputSink();

// A hatch loop as a closed ring of points, its arcs followed within a chord's sag of 1/1000 of
// their radius.
std::vector<AcGePoint2d> arxLoopRing(const AcGePoint2dArray& v, const AcGeDoubleArray& b);
// The ellipse (or elliptical arc) c + u cos t + v sin t for t from t0 to t1, which is what an
// affine map makes of a circle, an arc or an ellipse: u and v are the images of its two
// perpendicular radii. False when the map flattens it to a line.
bool arxEllipseThrough(const AcGePoint3d& c, const AcGeVector3d& u, const AcGeVector3d& v, double t0, double t1,
                       AcDbEllipse& out);
// A copy of a circle or an arc under a map that scales one way more than another: the ellipse
// the map makes of it, with the entity's properties; null when the map flattens it.
AcDbEntity* arxEllipseCopy(const AcDbEntity& from, const AcGePoint3d& center, double radius, double t0, double t1,
                           const AcGeMatrix3d& m);

// The extents of what block references show, every block measured once: a drawing is measured
// in time proportional to its size however its blocks nest. The box of a nested block is carried
// through its reference, so for a reference turned by other than right angles the box is a
// little wider than the drawing it holds.
// With |shownOnly|, what lies on layers that do not show in the current draw scope (layer 0
// taking the layer of the reference it is drawn in) takes no room, nor a nested reference on a
// frozen layer.
class ArxBlockBoxes {
public:
    explicit ArxBlockBoxes(AcDbDatabase* db, bool shownOnly = false) : m_db(db), m_shownOnly(shownOnly) {}
    // False when the reference shows nothing.
    bool reference(const AcDbBlockReference& ref, AcDbExtents& ext);
    // Of any entity: a reference as above, others their own extents.
    bool entity(const AcDbEntity& e, AcDbExtents& ext);

private:
    // |zeroHidden|: whether what lies on layer 0 in the block is hidden (the layer it takes is);
    // |zeroHiddenAround| the same for the reference's attributes, in the space it stands in.
    const AcDbExtents& block(Adesk::UInt64 handle, bool zeroHidden);
    bool reference(const AcDbBlockReference& ref, AcDbExtents& ext, bool zeroHidden, bool zeroHiddenAround);
    bool hidden(const AcDbEntity& e, bool zeroHidden) const;
    AcDbDatabase* m_db;
    bool m_shownOnly;
    std::unordered_map<Adesk::UInt64, AcDbExtents> m_done[2];  // by whether layer 0 is hidden
};

inline bool arxReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    // Read into a string of the file's size: through a string stream a large drawing was held
    // twice while it was read.
    f.seekg(0, std::ios::end);
    const std::streamoff size = f.tellg();
    if (size >= 0) {
        f.seekg(0, std::ios::beg);
        out.assign(size_t(size), '\0');
        f.read(out.data(), size);
        if (f.gcount() == size && f.peek() == std::char_traits<char>::eof()) return true;
        f.clear();
        f.seekg(0, std::ios::beg);
    }
    // A file whose size says nothing of its length (a pipe, a file that grows): as it comes.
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
    // For readers of files: what the object keeps of its record, as read from now on.
    static void keep(AcDbObject* o, std::shared_ptr<const ArxKept> k) {
        o->m_kept = std::move(k);
        o->m_edited = false;
    }
    // What the object keeps of its record, changed by the object itself (it is changed since read).
    static void replaceKept(AcDbObject* o, std::shared_ptr<const ArxKept> k) { o->m_kept = std::move(k); }
    // Marks an object as changed since it was read (what the reader changed on reading it).
    static void markEdited(AcDbObject* o) { o->m_edited = true; }
    static void setOwner(AcDbObject* o, const AcDbObjectId& owner) { o->m_owner = owner; }
    static void setExtensionDictionary(AcDbObject* o, const AcDbObjectId& d) { o->m_extDict = d; }
    static AcDbObjectIdArray& records(AcDbSymbolTable* t) { return t->m_ids; }
    static AcDbObjectIdArray& entities(AcDbBlockTableRecord* b) { return b->m_entities; }
    static std::vector<std::pair<std::string, AcDbObjectId>>& entries(AcDbDictionary* d) { return d->m_entries; }
    // Sets a record's name as the file gives it, whatever its characters.
    static void setName(AcDbSymbolTableRecord* r, const std::string& name);
    static AcDbObjectIdArray& attributes(AcDbBlockReference* r);
    static void setTable(AcDbDatabase* db, int index, const AcDbObjectId& id) { db->m_tables[index] = id; }
    static void raiseSeed(AcDbDatabase* db, Adesk::UInt64 seed) { db->m_seed = std::max(db->m_seed, seed); }
    static void buildDefaults(AcDbDatabase* db) { db->buildDefaults(); }
    static void setSpaces(AcDbDatabase* db, const AcDbObjectId& nod, const AcDbObjectId& groups,
                          const AcDbObjectId& model, const AcDbObjectId& paper) {
        db->m_nod = nod;
        db->m_groupDict = groups;
        db->m_modelSpace = model;
        db->m_paperSpace = paper;
    }
};
