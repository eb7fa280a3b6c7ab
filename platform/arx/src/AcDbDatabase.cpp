/*
 * Keeps a drawing in memory: named records in symbol tables, a store that owns the objects by
 * handle, and undo frames and transactions on top. An object enters through addToDatabase or
 * addWithHandle, which take ownership and leave it open for write; later access runs through
 * openObject, where opening for write first snapshots the object into the innermost undo frame.
 * Undo groups and transactions share one stack of frames, so they must end in the reverse order of
 * their start. A finished frame merges into its parent or, when outermost, becomes a step that
 * undo and redo move back and forth.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"

namespace {
// Counts the changes of a record's name in any database; a table's name index built at an
// older count is built again.
unsigned long long g_nameEpoch = 1;

// Folds just the letters a to z and leaves other bytes as they are, so a key does not depend on
// the locale in force when the index was built.
std::string upperKey(const char* s) {
    std::string k(s);
    for (auto& c : k)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return k;
}

bool sameName(const char* a, const char* b) {
    size_t n = std::strlen(a);
    if (n != std::strlen(b)) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i])) return false;
    return true;
}
}  // namespace

// ---- colours ----

Adesk::Int16 AcCmColor::colorIndex() const {
    // Colours set by setRGB, and the kNone state, have no index of their own and report 7.
    switch (m_method) {
    case kByLayer: return 256;
    case kByBlock: return 0;
    case kByACI: return m_index;
    default: return 7;
    }
}

Acad::ErrorStatus AcCmColor::setColorIndex(Adesk::Int16 index) {
    // The accepted range includes three values that are no palette entries: 0 means by block, 256
    // by layer and 257 no colour. The method is derived from the number, so the two agree after
    // this call.
    if (index < 0 || index > 257) return Acad::eOutOfRange;
    m_index = index;
    m_method = index == 256 ? kByLayer : index == 0 ? kByBlock : index == 257 ? kNone : kByACI;
    return Acad::eOk;
}

Acad::ErrorStatus AcCmColor::setRGB(unsigned char r, unsigned char g, unsigned char b) {
    m_method = kByColor;
    // Packed as 0xRRGGBB, the same layout rgbOfIndex returns: (255, 128, 0) becomes 0xFF8000.
    // m_index keeps its former value, which colorIndex() ignores while the method is kByColor.
    m_rgb = (unsigned(r) << 16) | (unsigned(g) << 8) | b;
    return Acad::eOk;
}

// Computes the colour of indices 10 to 249 and reads the fixed ones at both ends from tables.
// Numbers outside 0 to 255, so also the by-layer value 256, give white.
unsigned int AcCmColor::rgbOfIndex(int index) {
    static const unsigned int first[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                           0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    if (index >= 0 && index < 10) return first[index];
    if (index >= 250 && index <= 255) {
        static const unsigned char grey[6] = {0x33, 0x50, 0x69, 0x82, 0xBE, 0xFF};
        unsigned g = grey[index - 250];
        return (g << 16) | (g << 8) | g;
    }
    if (index < 10 || index > 249) return 0xFFFFFF;
    // Hue wheel: 24 hues of ten shades (full and pale, five lightnesses).
    int hue = (index - 10) / 10, shade = (index - 10) % 10;
    // Index 32 as an example: hue 2 and shade 2 give h = 30, v = 0.8 and s = 1, so c = 0.8, x =
    // 0.4 and m = 0, and the result is 0xCC6600. An odd shade halves the saturation: 11 gives
    // 0xFF8080 where 10 gives 0xFF0000.
    double h = hue * 15.0;
    double light[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
    double v = light[shade / 2];
    double s = shade % 2 ? 0.5 : 1.0;
    double c = v * s, hp = h / 60, x = c * (1 - std::abs(std::fmod(hp, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    auto q = [&](double t) { return (unsigned)std::lround((t + m) * 255); };
    return (q(r) << 16) | (q(g) << 8) | q(b);
}

// ---- symbol tables and records ----

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)

bool acdbSNValid(const ACHAR* name, bool pipeAllowed) {
    // A name has 1 to 255 bytes. Bytes from 128 up pass, thanks to the unsigned cast in the
    // control character test below; as signed char they would count as negative and be refused.
    if (!name || !*name || std::strlen(name) > 255) return false;
    for (const char* p = name; *p; ++p) {
        if (std::strchr("<>/\\\":;?*,=`", *p)) return false;
        if (*p == '|' && !pipeAllowed) return false;
        if ((unsigned char)*p < 32) return false;
    }
    return true;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(std::string& name) const {
    name = m_name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const {
    // The pointer looks into m_name, so it holds only until the record is renamed, assigned to or
    // destroyed.
    name = m_name.c_str();
    return Acad::eOk;
}

// Checks the name's form first and then, for a record already in a database, that no other live
// record of its table has it. A record not yet added gets just the first check;
// AcDbSymbolTable::add makes the second one.
Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
    if (!writable()) return Acad::eNotOpenForWrite;
    bool block = AcDbBlockTableRecord::cast(this) != nullptr;
    // Block names starting with '*' are the anonymous blocks and the layouts.
    const char* checked = block && name && name[0] == '*' ? name + 1 : name;
    // The second half lets a block be called plain "*", which leaves nothing after the star to
    // check; add() later turns that into a numbered name. A null name fails both halves and is
    // refused.
    if (!acdbSNValid(checked, true) && !(block && name && name[0] == '*' && !name[1]))
        return Acad::eInvalidSymbolTableName;
    if (database()) {
        auto* t = AcDbSymbolTable::cast(database()->peek(ownerId().handle()));
        AcDbObjectId other;
        // A match with the record itself is allowed, so a name can be changed in its letter case
        // alone, from "walls" to "Walls".
        if (t && t->getAt(name, other) == Acad::eOk && other != objectId()) return Acad::eDuplicateRecordName;
    }
    // The epoch must move whenever a name in a table changes, or getAt would go on searching under
    // the old key.
    if (database() && m_name != name) ++g_nameEpoch;
    m_name = name;
    return Acad::eOk;
}

// Renames without the checks for write access, valid characters and duplicates that the public
// setName makes; the caller answers for all three.
void ArxObjectAccess::setName(AcDbSymbolTableRecord* r, const std::string& name) {
    if (r->m_name == name) return;
    r->m_name = name;
    // Only a record in a table is in a table's index of names.
    if (r->database()) ++g_nameEpoch;
}

AcDbObjectIdArray& ArxObjectAccess::attributes(AcDbBlockReference* r) { return r->m_attributes; }

AcDbSymbolTableRecord& AcDbSymbolTableRecord::operator=(const AcDbSymbolTableRecord& o) {
    AcDbObject::operator=(o);
    // Assignment replaces a name without passing through setName, so it has to move the epoch
    // itself.
    if (m_name != o.m_name) {
        m_name = o.m_name;
        ++g_nameEpoch;
    }
    return *this;
}

AcRxClass* AcDbSymbolTable::recordClass() const { return AcDbSymbolTableRecord::desc(); }

// Brings the name index up to date before a lookup. Records appended since the last call are just
// added, from position covered on; a moved epoch, or a list that has become shorter than what was
// indexed, throws the index away and starts over.
void AcDbSymbolTable::syncIndex() const {
    if (m_index.epoch != g_nameEpoch || m_index.covered > m_ids.size()) {
        m_index = NameIndex();
        m_index.epoch = g_nameEpoch;
    }
    AcDbDatabase* db = database();
    if (m_index.byName.empty()) m_index.byName.reserve(m_ids.size());
    for (; m_index.covered < m_ids.size(); ++m_index.covered) {
        auto* r = db ? AcDbSymbolTableRecord::cast(db->peek(m_ids[m_index.covered].handle())) : nullptr;
        if (!r) continue;
        // Keys need not be unique, since an erased record stays in m_ids next to a live one of the
        // same name. The lowest position goes to first and later ones to more, so a name held once
        // needs no list.
        auto [at, added] = m_index.byName.try_emplace(upperKey(r->name()));
        if (added) at->second.first = m_index.covered;
        else at->second.more.push_back(m_index.covered);
    }
}

// The index only proposes positions; each is checked against the record itself, because erasing a
// record does not move the epoch. With an erased "A" at position 3 and a live "a" at 7, a search
// for "A" finds 7, or 3 when getErased is set. On failure id is null.
Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const {
    id.setNull();
    if (!name) return Acad::eInvalidInput;
    AcDbDatabase* db = database();
    syncIndex();
    auto it = m_index.byName.find(upperKey(name));
    if (it == m_index.byName.end()) return Acad::eKeyNotFound;
    // The first record of the name in the table's order, as a walk through the table finds it.
    size_t best = m_ids.size();
    auto consider = [&](size_t pos) {
        if (pos >= best) return;
        auto* r = db ? AcDbSymbolTableRecord::cast(db->peek(m_ids[pos].handle())) : nullptr;
        if (!r || (r->isErased() && !getErased) || !sameName(r->name(), name)) return;
        best = pos;
    };
    consider(it->second.first);
    for (size_t pos : it->second.more) consider(pos);
    if (best == m_ids.size()) return Acad::eKeyNotFound;
    id = m_ids[best];
    return Acad::eOk;
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
    AcDbObjectId id;
    return getAt(name, id) == Acad::eOk;
}

bool AcDbSymbolTable::has(const AcDbObjectId& id) const {
    // Unlike the lookup by name this walks the whole list, so its cost grows with the table.
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end() && !id.isErased();
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* rec) {
    AcDbObjectId id;
    return add(id, rec);
}

// Takes over the record on success and leaves it open for write, so the caller still has to close
// it. On an error return the record is not in the database and stays the caller's to delete.
Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* rec) {
    if (!rec) return Acad::eNullObjectPointer;
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!database()) return Acad::eNotInDatabase;
    if (rec->database()) return Acad::eAlreadyInDb;
    // recordClass() is overridden in each table made by ACDB_DEFINE_TABLE, which keeps, say, a
    // linetype record out of the layer table.
    if (!rec->isKindOf(recordClass())) return Acad::eNotThatKindOfClass;
    if (!*rec->name()) return Acad::eInvalidSymbolTableName;
    // A block named "*" is an anonymous one: it gets the first free name *U1, *U2, ...
    if (AcDbBlockTableRecord::cast(rec) && std::string(rec->name()) == "*") {
        std::string name;
        // has() ignores erased records, so the number of an erased anonymous block is given out
        // again. With live *U1 and *U3 the loop stops at *U2.
        for (int n = 1; has((name = "*U" + std::to_string(n)).c_str()); ++n) {
        }
        if (Acad::ErrorStatus es = rec->setName(name.c_str()); es != Acad::eOk) return es;
    }
    if (has(rec->name())) return Acad::eDuplicateRecordName;
    Acad::ErrorStatus es = database()->addToDatabase(rec, objectId(), id);
    if (es != Acad::eOk) return es;
    m_ids.push_back(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& it, bool atBeginning, bool skipErased) const {
    // The iterator gets its own list of ids, so records added while it runs are not visited. It is
    // created with new and belongs to the caller; with atBeginning false it is handed over already
    // past the last record.
    AcDbObjectIdArray ids;
    for (const auto& id : m_ids)
        if (!skipErased || !id.isErased()) ids.push_back(id);
    it = new AcDbSymbolTableIterator(std::move(ids));
    if (!atBeginning)
        while (!it->done()) it->step();
    return Acad::eOk;
}

// Defines a table class together with its record class and ties them through recordClass(), which
// add() relies on.
#define ACDB_DEFINE_TABLE(TABLE, RECORD, TDXF, RDXF)                     \
    ACRX_DXF_DEFINE_MEMBERS(TABLE, AcDbSymbolTable, TDXF, "")              \
    ACRX_DXF_DEFINE_MEMBERS(RECORD, AcDbSymbolTableRecord, RDXF, "")       \
    AcRxClass* TABLE::recordClass() const { return RECORD::desc(); }

// The first seven tables stand in the order of their numbers 0 to 6 in m_tables. buildDefaults
// creates no viewport or UCS table.
ACDB_DEFINE_TABLE(AcDbBlockTable, AcDbBlockTableRecord, "TABLE", "BLOCK_RECORD")
ACDB_DEFINE_TABLE(AcDbLayerTable, AcDbLayerTableRecord, "TABLE", "LAYER")
ACDB_DEFINE_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord, "TABLE", "STYLE")
ACDB_DEFINE_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord, "TABLE", "DIMSTYLE")
ACDB_DEFINE_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord, "TABLE", "LTYPE")
ACDB_DEFINE_TABLE(AcDbViewTable, AcDbViewTableRecord, "TABLE", "VIEW")
ACDB_DEFINE_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord, "TABLE", "APPID")
ACDB_DEFINE_TABLE(AcDbViewportTable, AcDbViewportTableRecord, "TABLE", "VPORT")
ACDB_DEFINE_TABLE(AcDbUCSTable, AcDbUCSTableRecord, "TABLE", "UCS")

// Block records.

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* ent) {
    AcDbObjectId id;
    return appendAcDbEntity(id, ent);
}

// Follows the ownership rule of AcDbSymbolTable::add: after success the entity belongs to the
// database and is still open for write, after an error it remains the caller's.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* ent) {
    if (!ent) return Acad::eNullEntityPointer;
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!database()) return Acad::eNotInDatabase;
    if (ent->database()) return Acad::eAlreadyInDb;
    AcDbLayerTable* layers = nullptr;
    // An entity must name a live layer of this database. The check is made only if the layer table
    // can be opened for read; a table that someone holds open for write does not block the append.
    if (database()->getLayerTable(layers, AcDb::kForRead) == Acad::eOk) {
        bool known = layers->has(ent->layer());
        layers->close();
        if (!known) return Acad::eKeyNotFound;
    }
    Acad::ErrorStatus es = database()->addToDatabase(ent, objectId(), id);
    if (es != Acad::eOk) return es;
    m_entities.push_back(id);
    // A copied block reference brings its own copies of its attributes.
    if (auto* ref = AcDbBlockReference::cast(ent)) {
        // The attributes wait until the reference is in the database and has an id. The list is
        // moved out first, so the loop does not run over a member of the reference while
        // appendAttribute works on that same reference. Each one either goes to the database and
        // is closed, or is deleted.
        auto pending = std::move(ref->m_pendingAttributes.items);
        ref->m_pendingAttributes.items.clear();
        for (auto& a : pending) {
            AcDbAttribute* attr = a.release();
            if (ref->appendAttribute(attr) == Acad::eOk) attr->close();
            else delete attr;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning,
                                                    bool skipErased) const {
    AcDbObjectIdArray ids;
    for (const auto& id : m_entities)
        if (!skipErased || !id.isErased()) ids.push_back(id);
    it = new AcDbBlockTableRecordIterator(std::move(ids));
    if (!atBeginning)
        while (!it->done()) it->step();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_origin = p;
    return Acad::eOk;
}

bool AcDbBlockTableRecord::isLayout() const {
    // Paper spaces are known by their first 12 characters, so numbered ones such as
    // "*Paper_Space0" count too. Their prefix is accepted in two spellings, whereas the model
    // space name is compared without regard to case.
    return sameName(name(), ACDB_MODEL_SPACE) || std::strncmp(name(), "*Paper_Space", 12) == 0 ||
           std::strncmp(name(), "*PAPER_SPACE", 12) == 0;
}

bool AcDbBlockTableRecord::hasAttributeDefinitions() const {
    AcDbDatabase* db = database();
    for (const auto& id : m_entities) {
        AcDbObject* o = db ? db->peek(id.handle()) : nullptr;
        if (o && !o->isErased() && AcDbAttributeDefinition::cast(o)) return true;
    }
    return false;
}

Acad::ErrorStatus AcDbBlockTableRecord::setComments(const ACHAR* c) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_comments = c ? c : "";
    return Acad::eOk;
}

// Simple setters of the records.

ARX_ENT_SETTER(AcDbLayerTableRecord, setColor, const AcCmColor&, m_color)
ARX_ENT_SETTER(AcDbLayerTableRecord, setIsOff, bool, m_off)
ARX_ENT_SETTER(AcDbLayerTableRecord, setIsLocked, bool, m_locked)
ARX_ENT_SETTER(AcDbLayerTableRecord, setIsPlottable, bool, m_plottable)
ARX_ENT_SETTER(AcDbLayerTableRecord, setLinetypeObjectId, const AcDbObjectId&, m_linetype)
ARX_ENT_SETTER(AcDbLayerTableRecord, setLineWeight, AcDb::LineWeight, m_lineWeight)

Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool v) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // The current layer cannot be frozen.
    if (v && database() && database()->clayer() == objectId()) return Acad::eInvalidInput;
    m_frozen = v;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const ACHAR* f) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_file = f ? f : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const ACHAR* f) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_bigFont = f ? f : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double h) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (h < 0) return Acad::eInvalidInput;
    m_size = h;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double s) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (s <= 0) return Acad::eInvalidInput;
    m_xScale = s;
    return Acad::eOk;
}

ARX_ENT_SETTER(AcDbTextStyleTableRecord, setObliquingAngle, double, m_oblique)
ARX_ENT_SETTER(AcDbTextStyleTableRecord, setPriorSize, double, m_prior)

Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const ACHAR* c) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_comments = c ? c : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setNumDashes(int n) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (n < 0 || n > 12) return Acad::eOutOfRange;
    // Lengths already set survive up to the new count, and added ones start at 0 until
    // setDashLengthAt fills them.
    m_dashes.resize(n, 0.0);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setDashLengthAt(int i, double len) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (i < 0 || i >= numDashes()) return Acad::eInvalidIndex;
    m_dashes[i] = len;
    return Acad::eOk;
}

double AcDbLinetypeTableRecord::patternLength() const {
    double s = 0;
    // Gaps are stored as negative lengths, so the absolute values are summed: 0.5, -0.25, 0, -0.25
    // makes a pattern of 1.0, where a plain sum would give 0.
    for (double d : m_dashes) s += std::fabs(d);
    return s;
}

ARX_ENT_SETTER(AcDbViewTableRecord, setCenterPoint, const AcGePoint2d&, m_center)
ARX_ENT_SETTER(AcDbViewTableRecord, setTarget, const AcGePoint3d&, m_target)
ARX_ENT_SETTER(AcDbViewTableRecord, setViewDirection, const AcGeVector3d&, m_direction)
ARX_ENT_SETTER(AcDbViewTableRecord, setViewTwist, double, m_twist)

Acad::ErrorStatus AcDbViewTableRecord::setHeight(double h) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (h <= 0) return Acad::eInvalidInput;
    m_height = h;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbViewTableRecord::setWidth(double w) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (w <= 0) return Acad::eInvalidInput;
    m_width = w;
    return Acad::eOk;
}

// ---- the database ----

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing) {
    // The default objects are built after the database is registered, and markSaved() comes last
    // so that it follows the changes made in building them.
    arxRegisterDatabase(this, true);
    if (buildDefaultDrawing) buildDefaults();
    markSaved();
}

AcDbDatabase::~AcDbDatabase() {
    arxRegisterDatabase(this, false);
    // The current-drawing pointer must not outlive the database it points to.
    if (acdbCurDwg() == this) acdbSetCurDwg(nullptr);
}

template <class T>
static AcDbObjectId addClosed(AcDbDatabase* db, T* obj, const AcDbObjectId& owner) {
    // addToDatabase leaves the object open for write, so it is closed here and later code can open
    // it. The object must be new and in no database.
    AcDbObjectId id;
    db->addToDatabase(obj, owner, id);
    obj->close();
    return id;
}

template <class R>
static AcDbObjectId addRecord(AcDbDatabase*, const AcDbObjectId& table, const char* name, R* rec = nullptr) {
    // The table must exist and be closed, because it is opened for write here, and the name must
    // be valid and still free in it. Without a prepared record a default one is made; either way
    // it passes to the database.
    if (!rec) rec = new R;
    rec->setName(name);
    AcDbSymbolTable* t = nullptr;
    acdbOpenObject(t, table, AcDb::kForWrite);
    AcDbObjectId id;
    t->add(id, rec);
    rec->close();
    t->close();
    return id;
}

// Handles are given out in the order of creation, so moving a line here changes the handles of the
// default objects. Tables come before their records, and Continuous before layer "0", which refers
// to it.
void AcDbDatabase::buildDefaults() {
    bool rec = m_undoRecording;
    // With recording off these objects enter no undo frame, so undo cannot take the defaults away.
    // The former setting is put back at the end.
    m_undoRecording = false;
    m_tables[0] = addClosed(this, new AcDbBlockTable, {});
    m_tables[1] = addClosed(this, new AcDbLayerTable, {});
    m_tables[2] = addClosed(this, new AcDbTextStyleTable, {});
    m_tables[3] = addClosed(this, new AcDbDimStyleTable, {});
    m_tables[4] = addClosed(this, new AcDbLinetypeTable, {});
    m_tables[5] = addClosed(this, new AcDbViewTable, {});
    m_tables[6] = addClosed(this, new AcDbRegAppTable, {});
    m_nod = addClosed(this, new AcDbDictionary, {});
    AcDbDictionary* nod = nullptr;
    acdbOpenObject(nod, m_nod, AcDb::kForWrite);
    auto* groups = new AcDbDictionary;
    nod->setAt("ACAD_GROUP", groups, m_groupDict);
    groups->close();
    nod->close();

    m_byBlock = addRecord<AcDbLinetypeTableRecord>(this, m_tables[4], "ByBlock");
    m_byLayer = addRecord<AcDbLinetypeTableRecord>(this, m_tables[4], "ByLayer");
    auto* cont = new AcDbLinetypeTableRecord;
    cont->setComments("Solid line");
    m_continuous = addRecord(this, m_tables[4], "Continuous", cont);
    auto* layer0 = new AcDbLayerTableRecord;
    layer0->setLinetypeObjectId(m_continuous);
    m_clayer = addRecord(this, m_tables[1], "0", layer0);
    m_textstyle = addRecord<AcDbTextStyleTableRecord>(this, m_tables[2], "Standard");
    m_dimstyle = addRecord<AcDbDimStyleTableRecord>(this, m_tables[3], "Standard");
    m_modelSpace = addRecord<AcDbBlockTableRecord>(this, m_tables[0], ACDB_MODEL_SPACE);
    m_paperSpace = addRecord<AcDbBlockTableRecord>(this, m_tables[0], ACDB_PAPER_SPACE);
    addRecord<AcDbRegAppTableRecord>(this, m_tables[6], "ACAD");
    m_celtype = m_byLayer;
    m_undoRecording = rec;
    // Taken last, as the mark against which holdsOnlyDefaults() compares the change counter.
    m_defaultsChanges = m_changes;
}

bool AcDbDatabase::holdsOnlyDefaults() const {
    // m_changes also counts each opening for write, so a drawing that was opened for write and
    // left as it was no longer passes. Undo and redo add to the counter as well and do not lead
    // back to this state.
    return !m_tables[0].isNull() && m_changes == m_defaultsChanges && m_frames.empty() && m_history.empty() &&
           m_redo.empty();
}

// Empties the database so that a drawing can be read into it, with completeDefaults() to fill in
// afterwards what was not supplied. Pointers to its former objects are dead after this call.
void AcDbDatabase::clearForReading() {
    m_objects.clear();
    m_seed = 1;
    // The nulls matter: completeDefaults creates or chooses a table, dictionary or current setting
    // where the id is still null.
    for (auto& t : m_tables) t.setNull();
    for (AcDbObjectId* id : {&m_nod, &m_groupDict, &m_modelSpace, &m_paperSpace, &m_clayer, &m_textstyle, &m_dimstyle,
                             &m_celtype, &m_byLayer, &m_byBlock, &m_continuous})
        id->setNull();
    m_frames.clear();
    clearUndoHistory();
    // The largest value stands for no mark, so holdsOnlyDefaults() does not take a drawing that
    // was read for an untouched new one.
    m_defaultsChanges = ~0ul;
}

namespace {
// A record of the table by name, made when the table has none.
template <class R>
AcDbObjectId recordNamed(AcDbDatabase* db, const AcDbObjectId& table, const char* name, R* made = nullptr) {
    auto* t = AcDbSymbolTable::cast(db->peek(table.handle()));
    AcDbObjectId id;
    if (t && t->getAt(name, id) == Acad::eOk) {
        // The prepared record is not needed when the table has one of that name. This function
        // owns it in both cases, so callers must not use it afterwards.
        delete made;
        return id;
    }
    return addRecord(db, table, name, made);
}
}  // namespace

void AcDbDatabase::completeDefaults(Adesk::UInt64 seed) {
    bool rec = m_undoRecording;
    m_undoRecording = false;
    // The seed only moves up, since a lower one would fall among handles already in use.
    m_seed = std::max(m_seed, seed);
    // The order must match the table numbers used by the getters, because i picks both the maker
    // and the slot in m_tables.
    AcDbSymbolTable* (*const makers[])() = {
        [] { return (AcDbSymbolTable*)new AcDbBlockTable; },     [] { return (AcDbSymbolTable*)new AcDbLayerTable; },
        [] { return (AcDbSymbolTable*)new AcDbTextStyleTable; }, [] { return (AcDbSymbolTable*)new AcDbDimStyleTable; },
        [] { return (AcDbSymbolTable*)new AcDbLinetypeTable; },  [] { return (AcDbSymbolTable*)new AcDbViewTable; },
        [] { return (AcDbSymbolTable*)new AcDbRegAppTable; }};
    for (int i = 0; i < 7; ++i)
        if (m_tables[i].isNull()) m_tables[i] = addClosed(this, makers[i](), {});
    if (m_nod.isNull()) m_nod = addClosed(this, new AcDbDictionary, {});
    if (m_groupDict.isNull()) {
        AcDbDictionary* nod = nullptr;
        if (acdbOpenObject(nod, m_nod, AcDb::kForWrite) == Acad::eOk) {
            // An entry of this name may exist without being a dictionary. Then it is removed and a
            // new dictionary takes its place; a proper one is used as found, getAt having stored
            // its id in m_groupDict.
            if (nod->getAt("ACAD_GROUP", m_groupDict) != Acad::eOk || !AcDbDictionary::cast(peek(m_groupDict.handle()))) {
                auto* groups = new AcDbDictionary;
                nod->remove("ACAD_GROUP");
                if (nod->setAt("ACAD_GROUP", groups, m_groupDict) == Acad::eOk) groups->close();
                else delete groups;
            }
            nod->close();
        }
    }
    // The fixed records are looked up by name even if they were read, because their ids are kept
    // in members. Current layer, text style, dimension style and linetype are different: they are
    // filled in only when null, so a choice that was read stays.
    m_byBlock = recordNamed<AcDbLinetypeTableRecord>(this, m_tables[4], "ByBlock");
    m_byLayer = recordNamed<AcDbLinetypeTableRecord>(this, m_tables[4], "ByLayer");
    auto* cont = new AcDbLinetypeTableRecord;
    cont->setComments("Solid line");
    m_continuous = recordNamed(this, m_tables[4], "Continuous", cont);
    auto* layer0 = new AcDbLayerTableRecord;
    layer0->setLinetypeObjectId(m_continuous);
    AcDbObjectId zero = recordNamed(this, m_tables[1], "0", layer0);
    if (m_clayer.isNull()) m_clayer = zero;
    AcDbObjectId standard = recordNamed<AcDbTextStyleTableRecord>(this, m_tables[2], "Standard");
    if (m_textstyle.isNull()) m_textstyle = standard;
    AcDbObjectId dimStandard = recordNamed<AcDbDimStyleTableRecord>(this, m_tables[3], "Standard");
    if (m_dimstyle.isNull()) m_dimstyle = dimStandard;
    m_modelSpace = recordNamed<AcDbBlockTableRecord>(this, m_tables[0], ACDB_MODEL_SPACE);
    m_paperSpace = recordNamed<AcDbBlockTableRecord>(this, m_tables[0], ACDB_PAPER_SPACE);
    recordNamed<AcDbRegAppTableRecord>(this, m_tables[6], "ACAD");
    if (m_celtype.isNull()) m_celtype = m_byLayer;
    m_undoRecording = rec;
}

// Refuses the objects the database refers to by fixed ids, layer "0" and the current layer. The id
// must belong to db, since the layer is looked up by its handle alone.
bool arxIsErasable(AcDbDatabase* db, const AcDbObjectId& id) {
    if (id == db->namedObjectsDictionaryId() || id == db->groupDictionaryId() || id == db->modelSpaceId() ||
        id == db->paperSpaceId() || id == db->byLayerLinetype() || id == db->byBlockLinetype() ||
        id == db->continuousLinetype())
        return false;
    for (const auto& t : {db->blockTableId(), db->layerTableId(), db->textStyleTableId(), db->dimStyleTableId(),
                          db->linetypeTableId(), db->viewTableId(), db->regAppTableId()})
        if (id == t) return false;
    auto* layer = AcDbLayerTableRecord::cast(db->peek(id.handle()));
    if (layer && (std::strcmp(layer->name(), "0") == 0 || id == db->clayer())) return false;
    return true;
}

Acad::ErrorStatus AcDbDatabase::table(int index, AcDbObject*& t, AcDb::OpenMode mode) {
    // The index is used unchecked; 0 to 6 are the tables that buildDefaults makes.
    return acdbOpenAcDbObject(t, m_tables[index], mode);
}

#define ARX_TABLE_GETTER(NAME, TYPE, INDEX)                                   \
    Acad::ErrorStatus AcDbDatabase::NAME(TYPE*& t, AcDb::OpenMode mode) {      \
        return acdbOpenObject(t, m_tables[INDEX], mode);                       \
    }
ARX_TABLE_GETTER(getBlockTable, AcDbBlockTable, 0)
ARX_TABLE_GETTER(getLayerTable, AcDbLayerTable, 1)
ARX_TABLE_GETTER(getTextStyleTable, AcDbTextStyleTable, 2)
ARX_TABLE_GETTER(getDimStyleTable, AcDbDimStyleTable, 3)
ARX_TABLE_GETTER(getLinetypeTable, AcDbLinetypeTable, 4)
ARX_TABLE_GETTER(getViewTable, AcDbViewTable, 5)
ARX_TABLE_GETTER(getRegAppTable, AcDbRegAppTable, 6)

Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& d, AcDb::OpenMode mode) {
    return acdbOpenObject(d, m_nod, mode);
}

Acad::ErrorStatus AcDbDatabase::getGroupDictionary(AcDbDictionary*& d, AcDb::OpenMode mode) {
    return acdbOpenObject(d, m_groupDict, mode);
}

// Shared test for the ids that become current settings: they must name a live record of class R in
// this very database. The database is compared before the handle is looked up, as the same handle
// may name another object elsewhere.
template <class R>
static Acad::ErrorStatus checkRecord(AcDbDatabase* db, const AcDbObjectId& id) {
    if (id.isNull()) return Acad::eNullObjectId;
    if (id.database() != db) return Acad::eWrongDatabase;
    auto* r = R::cast(db->peek(id.handle()));
    if (!r) return Acad::eNotThatKindOfClass;
    return r->isErased() ? Acad::eWasErased : Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setClayer(const AcDbObjectId& layer) {
    Acad::ErrorStatus es = checkRecord<AcDbLayerTableRecord>(this, layer);
    if (es != Acad::eOk) return es;
    // Safe to use the cast result directly, as checkRecord has just found a live layer under this
    // handle.
    if (AcDbLayerTableRecord::cast(peek(layer.handle()))->isFrozen()) return Acad::eInvalidInput;
    m_clayer = layer;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setTextstyle(const AcDbObjectId& style) {
    Acad::ErrorStatus es = checkRecord<AcDbTextStyleTableRecord>(this, style);
    if (es == Acad::eOk) m_textstyle = style;
    return es;
}

Acad::ErrorStatus AcDbDatabase::setDimstyle(const AcDbObjectId& style) {
    Acad::ErrorStatus es = checkRecord<AcDbDimStyleTableRecord>(this, style);
    if (es == Acad::eOk) m_dimstyle = style;
    return es;
}

Acad::ErrorStatus AcDbDatabase::setCeltype(const AcDbObjectId& lt) {
    Acad::ErrorStatus es = checkRecord<AcDbLinetypeTableRecord>(this, lt);
    if (es == Acad::eOk) m_celtype = lt;
    return es;
}

Acad::ErrorStatus AcDbDatabase::setCecolor(const AcCmColor& c) {
    m_cecolor = c;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::updateExt(bool) {
    AcDbExtents all;
    auto* ms = AcDbBlockTableRecord::cast(peek(m_modelSpace.handle()));
    // Block references by their blocks' boxes, so that no block is expanded per reference.
    ArxBlockBoxes boxes(this);
    if (ms)
        for (const auto& id : ms->entityIds()) {
            auto* e = AcDbEntity::cast(peek(id.handle()));
            AcDbExtents x;
            if (e && !e->isErased() && boxes.entity(*e, x)) all.addExt(x);
        }
    if (!all.isValid()) {
        // With nothing to measure, the minimum is set above the maximum. This inverted box marks
        // the drawing as empty and replaces extents left over from before.
        m_extmin = {1e20, 1e20, 1e20};
        m_extmax = {-1e20, -1e20, -1e20};
        return Acad::eInvalidExtents;
    }
    m_extmin = all.minPoint();
    m_extmax = all.maxPoint();
    return Acad::eOk;
}

void AcDbDatabase::setUcs(const AcGePoint3d& origin, const AcGeVector3d& xDir, const AcGeVector3d& yDir) {
    m_ucsOrg = origin;
    // Only the lengths are set to 1; the angle between the two axes stays as the caller gave it.
    m_ucsX = xDir.normal();
    m_ucsY = yDir.normal();
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* obj) {
    if (!obj) return Acad::eNullObjectPointer;
    return addToDatabase(obj, AcDbObjectId(), id);
}

Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& h) {
    id.setNull();
    if (h.isNull()) return Acad::eNullObjectId;
    // An erased object still has its place in the store, so its handle is found here too; opening
    // it is what reports eWasErased.
    if (peek(h.value())) {
        id = AcDbObjectId(this, h.value());
        return Acad::eOk;
    }
    (void)createIfNotFound;
    return Acad::eUnknownHandle;
}

int AcDbDatabase::numObjects() const {
    int n = 0;
    // Erased objects are counted as well, so the number can exceed the length of the list from
    // getObjectIds, which leaves them out.
    m_objects.forEach([&](Adesk::UInt64, const AcDbObject*) { ++n; });
    return n;
}

void AcDbDatabase::getObjectIds(AcDbObjectIdArray& ids, const AcRxClass* ofClass) const {
    ids.clear();
    m_objects.forEach([&](Adesk::UInt64 h, const AcDbObject* o) {
        if (!o->isErased() && (!ofClass || o->isKindOf(ofClass))) ids.emplace_back(const_cast<AcDbDatabase*>(this), h);
    });
}

// ---- the object store ----

std::unique_ptr<AcDbObject>& AcDbDatabase::ObjectStore::slot(Adesk::UInt64 h) {
    // Handles start at 1 and handle h lives at index h - 1, so 0 must not be passed in. The
    // reference returned holds only until the next call of slot(), which may resize the vector.
    if (h - 1 < m_dense.size()) return m_dense[h - 1];
    // Dense while the handle is near the ones in use; the objects of the map below the new
    // end move into the vector.
    if (h <= 2 * m_dense.size() + 65536) {
        m_dense.resize(std::max<size_t>(h, m_dense.size() + m_dense.size() / 2));
        // Entries the vector now covers must leave the map, because lookups try the vector first
        // and would see an empty slot instead.
        while (!m_sparse.empty() && m_sparse.begin()->first <= m_dense.size()) {
            auto first = m_sparse.begin();
            m_dense[first->first - 1] = std::move(first->second);
            m_sparse.erase(first);
        }
        return m_dense[h - 1];
    }
    return m_sparse[h];
}

std::unique_ptr<AcDbObject> AcDbDatabase::ObjectStore::take(Adesk::UInt64 h) {
    // Moving out leaves an empty slot behind, so handles above it keep their index. The caller
    // gets the ownership and destroys the object by dropping the result.
    if (h - 1 < m_dense.size()) return std::move(m_dense[h - 1]);
    auto it = m_sparse.find(h);
    if (it == m_sparse.end()) return nullptr;
    std::unique_ptr<AcDbObject> o = std::move(it->second);
    m_sparse.erase(it);
    return o;
}

Adesk::UInt64 AcDbDatabase::ObjectStore::highest() const {
    // What is left in the map lies above the vector's end, so it is searched first. Both scans
    // skip empty slots and take the first object from the top; an empty store gives 0.
    for (auto it = m_sparse.rbegin(); it != m_sparse.rend(); ++it)
        if (it->second) return it->first;
    for (size_t i = m_dense.size(); i > 0; --i)
        if (m_dense[i - 1]) return i;
    return 0;
}

// Looks beyond the current objects at the copies kept for undo and redo, since an undo may bring
// any of those back. It answers whether something still in reach of the database passes the test.
bool AcDbDatabase::anyKeptObject(const std::function<bool(const AcDbObject*)>& test) const {
    auto any = [&](const auto& objects) {
        for (const auto& o : objects)
            if (o.second && test(o.second.get())) return true;
        return false;
    };
    bool found = false;
    // forEach does not stop early, so the found flag at least spares further calls of test once
    // one has succeeded.
    m_objects.forEach([&](Adesk::UInt64, const AcDbObject* o) { found = found || test(o); });
    if (found) return true;
    for (const auto* frames : {&m_frames, &m_history})
        for (const auto& f : *frames)
            if (any(f->before)) return true;
    for (const RedoFrame& r : m_redo)
        if ((r.undone && any(r.undone->before)) || any(r.created) || any(r.after)) return true;
    return false;
}

AcDbObject* AcDbDatabase::peek(Adesk::UInt64 handle) const { return m_objects.get(handle); }

Acad::ErrorStatus AcDbDatabase::openObject(AcDbObject*& obj, Adesk::UInt64 handle, AcDb::OpenMode mode, bool openErased) {
    obj = nullptr;
    if (handle == 0) return Acad::eNullObjectId;
    // The two errors differ: a handle from the seed up has not been given out, while one below it
    // without an object is reported as permanently erased. obj stays null on each error path.
    if (handle >= m_seed) return Acad::eUnknownHandle;
    AcDbObject* o = m_objects.get(handle);
    if (!o) return Acad::ePermanentlyErased;
    if (o->m_erased && !openErased) return Acad::eWasErased;
    switch (mode) {
    case AcDb::kForRead:
        if (o->m_writer) return Acad::eWasOpenedForWrite;
        // Up to 256 readers can share an object; a writer must be alone. Opening for notification
        // clashes with neither and just raises its own count.
        if (o->m_readers >= 256) return Acad::eAtMaxReaders;
        ++o->m_readers;
        break;
    case AcDb::kForWrite:
        if (o->m_writer) return Acad::eWasOpenedForWrite;
        if (o->m_readers > 0) return Acad::eWasOpenedForRead;
        // The snapshot has to be taken before the caller gets the pointer, as changes made through
        // it are not reported one by one.
        recordModify(o);
        o->m_writer = true;
        break;
    case AcDb::kForNotify:
        ++o->m_notifiers;
        break;
    }
    obj = o;
    return Acad::eOk;
}

// Gives the object the next free handle and takes ownership of it. It comes back open for write,
// so close() must follow before it can be opened again.
Acad::ErrorStatus AcDbDatabase::addToDatabase(AcDbObject* obj, const AcDbObjectId& owner, AcDbObjectId& id) {
    if (!obj) return Acad::eNullObjectPointer;
    if (obj->database()) return Acad::eAlreadyInDb;
    while (m_objects.get(m_seed)) ++m_seed;
    m_objects.slot(m_seed).reset(obj);
    ++m_changes;
    id = AcDbObjectId(this, m_seed++);
    obj->m_id = id;
    obj->m_owner = owner;
    obj->m_writer = true;
    obj->m_newObject = true;
    // A copy of an object comes without the other's extension dictionary, which stays its own.
    if (!obj->m_extDict.isNull()) {
        const AcDbObject* d = obj->m_extDict.database() == this ? peek(obj->m_extDict.handle()) : nullptr;
        if (!d || d->ownerId() != id) obj->m_extDict = AcDbObjectId();
    }
    // Noting the handle lets the frame remove the object when it is aborted or undone. With no
    // frame open, or with recording off, the addition cannot be undone.
    if (m_undoRecording && !m_frames.empty()) {
        m_frames.back()->created.push_back(id.handle());
        m_frames.back()->createdSet.insert(id.handle());
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::addWithHandle(AcDbObject* obj, Adesk::UInt64 handle) {
    if (!obj) return Acad::eNullObjectPointer;
    if (obj->database()) return Acad::eAlreadyInDb;
    // Handles below 2^62 leave room to count on from the highest.
    if (handle == 0 || handle >= (1ull << 62)) return Acad::eInvalidInput;
    // An erased object still occupies its handle, so that counts as a duplicate too.
    if (peek(handle)) return Acad::eDuplicateKey;
    m_objects.slot(handle).reset(obj);
    // Later automatic handles continue above this one: with a seed of 10, adding handle 47 moves
    // the seed to 48. The owner is not set here, unlike in addToDatabase.
    m_seed = std::max(m_seed, handle + 1);
    ++m_changes;
    obj->m_id = AcDbObjectId(this, handle);
    obj->m_writer = true;
    obj->m_newObject = true;
    if (m_undoRecording && !m_frames.empty()) {
        m_frames.back()->created.push_back(handle);
        m_frames.back()->createdSet.insert(handle);
    }
    return Acad::eOk;
}

void AcDbDatabase::recordModify(AcDbObject* obj) {
    if (!obj || obj->database() != this) return;
    ++m_changes;
    // The state before the change is what undo brings back, as read when it was (the mark
    // comes after the copy).
    struct Mark {
        AcDbObject* o;
        ~Mark() {
            if (o->m_kept) o->m_edited = true;
        }
    } mark{obj};
    if (!m_undoRecording || m_frames.empty()) return;
    UndoFrame& f = *m_frames.back();
    Adesk::UInt64 h = obj->objectId().handle();
    // One snapshot per frame is enough, since undo goes back to the state at the frame's start. An
    // object created in the same frame needs none, because undo removes it whole.
    if (f.before.count(h) || f.createdSet.count(h)) return;
    std::unique_ptr<AcDbObject> snap(obj->clone());
    ArxObjectAccess::copyState(snap.get(), obj);
    f.before.emplace(h, std::move(snap));
}

void AcDbDatabase::pushFrame() {
    m_frames.push_back(std::make_unique<UndoFrame>());
    // Remembered so that abortUndoGroup can give the handles of an aborted group out again.
    m_frames.back()->seedAtStart = m_seed;
}

void AcDbDatabase::mergeTopFrame() {
    if (m_frames.empty()) return;
    std::unique_ptr<UndoFrame> top = std::move(m_frames.back());
    m_frames.pop_back();
    if (m_frames.empty()) {
        // An outermost frame without any change leaves no undo step and keeps the redo steps
        // alive. A real change makes them invalid, as they were taken from a state that is no
        // longer reached.
        if (!top->before.empty() || !top->created.empty()) {
            m_history.push_back(std::move(top));
            m_redo.clear();
        }
        return;
    }
    UndoFrame& parent = *m_frames.back();
    // The parent's own snapshot is older and must win: if it holds a radius of 1 and the inner
    // frame one of 2, undoing the parent has to give 1. The inner snapshot is dropped as well for
    // an object the parent created.
    for (auto& [h, snap] : top->before)
        if (!parent.before.count(h) && !parent.createdSet.count(h)) parent.before.emplace(h, std::move(snap));
    parent.created.insert(parent.created.end(), top->created.begin(), top->created.end());
    parent.createdSet.insert(top->created.begin(), top->created.end());
}

// Takes the database back to the start of the frame: objects created in it are destroyed, changed
// ones get the content of their snapshots. The snapshots are copied from, not used up, so redo can
// return the same frame to the history.
void AcDbDatabase::restoreFrame(UndoFrame& f) {
    for (auto it = f.created.rbegin(); it != f.created.rend(); ++it) m_objects.take(*it);
    for (auto& [h, snap] : f.before) {
        AcDbObject* o = peek(h);
        if (!o) continue;
        if (o->isA() != snap->isA()) {
            // Handed over to an object of another class: the one it was comes back.
            AcDbObject* back = snap->clone();
            // The id must be read from o before the next line, which destroys o by putting the new
            // object in its slot. Pointers to the old object end there; ids go on working because
            // the handle is the same.
            ArxObjectAccess::setIdentity(back, o->objectId());
            m_objects.slot(h).reset(back);
            o = back;
        }
        o->assignContent(*snap);
        ArxObjectAccess::copyState(o, snap.get());
        // Open counts are cleared, so a restored object can be opened again whatever state it was
        // in.
        ArxObjectAccess::resetOpen(o);
    }
}

void AcDbDatabase::discardTopFrame() {
    if (m_frames.empty()) return;
    restoreFrame(*m_frames.back());
    m_frames.pop_back();
}

// The frame goes onto the same stack as those of transactions, and endUndoGroup merges whichever
// is on top. A transaction started inside a group must therefore be finished before the group is.
void AcDbDatabase::beginUndoGroup() {
    pushFrame();
    ++m_userGroups;
}

void AcDbDatabase::endUndoGroup() {
    if (m_userGroups == 0) return;
    --m_userGroups;
    mergeTopFrame();
}

bool AcDbDatabase::abortUndoGroup() {
    if (m_userGroups == 0 || m_frames.empty()) return false;
    --m_userGroups;
    // Read before discardTopFrame(), which destroys the frame that holds it.
    const Adesk::UInt64 start = m_frames.back()->seedAtStart;
    discardTopFrame();
    // Only this group's objects lie at or above `start`, so the handle seed (and the handles a
    // save gives out after it) are again what they were before the group.
    if (m_objects.highest() < start) m_seed = start;
    return true;
}

bool AcDbDatabase::undo() {
    // A step can only be taken back between frames; an open group or transaction still holds
    // changes that are not in the history.
    if (!m_frames.empty() || m_history.empty()) return false;
    RedoFrame r;
    r.undone = std::move(m_history.back());
    m_history.pop_back();
    UndoFrame& f = *r.undone;
    // What redo needs is taken before the frame restores: the created objects themselves and a
    // copy of each changed object as it stands now.
    for (Adesk::UInt64 h : f.created)
        if (std::unique_ptr<AcDbObject> o = m_objects.take(h)) r.created.emplace(h, std::move(o));
    for (auto& [h, snap] : f.before)
        if (AcDbObject* o = peek(h)) {
            std::unique_ptr<AcDbObject> now(o->clone());
            ArxObjectAccess::copyState(now.get(), o);
            r.after.emplace(h, std::move(now));
        }
    // The created objects have been moved out above, so the frame finds their slots empty and
    // destroys nothing redo needs.
    restoreFrame(f);
    m_redo.push_back(std::move(r));
    ++m_changes;
    return true;
}

bool AcDbDatabase::redo() {
    if (!m_frames.empty() || m_redo.empty()) return false;
    RedoFrame r = std::move(m_redo.back());
    m_redo.pop_back();
    for (auto& [h, obj] : r.created) {
        ArxObjectAccess::resetOpen(obj.get());
        // The very objects that undo took out return under their old handles, so ids that refer to
        // them are valid again.
        m_objects.slot(h) = std::move(obj);
    }
    for (auto& [h, now] : r.after)
        if (AcDbObject* o = peek(h)) {
            if (o->isA() != now->isA()) {
                // Handed over to an object of another class (a circle broken into an arc): the
                // one it had become comes back.
                AcDbObject* back = now->clone();
                ArxObjectAccess::setIdentity(back, o->objectId());
                m_objects.slot(h).reset(back);
                o = back;
            }
            o->assignContent(*now);
            ArxObjectAccess::copyState(o, now.get());
            ArxObjectAccess::resetOpen(o);
        }
    // The frame still has its original snapshots, so the step can be undone again. Further redo
    // steps are kept, as this is no new change.
    m_history.push_back(std::move(r.undone));
    ++m_changes;
    return true;
}

// ---- transactions ----

AcDbTransactionManager::~AcDbTransactionManager() = default;

AcTransaction* AcDbTransactionManager::startTransaction() {
    // Frame and transaction are pushed as a pair, and ending or aborting pops both. The manager
    // owns the transaction returned, so the pointer is dead once it has ended.
    m_db->pushFrame();
    m_stack.push_back(std::unique_ptr<AcTransaction>(new AcTransaction(this)));
    return m_stack.back().get();
}

void AcDbTransactionManager::release(AcTransaction& t) {
    // Objects are looked up again by id, because one that was held may have left the store in the
    // meantime.
    for (const auto& id : t.m_objects)
        if (AcDbObject* o = m_db->peek(id.handle())) o->close();
    t.m_objects.clear();
}

Acad::ErrorStatus AcDbTransactionManager::endTransaction() {
    if (m_stack.empty()) return Acad::eNoActiveTransactions;
    std::unique_ptr<AcTransaction> t = std::move(m_stack.back());
    m_stack.pop_back();
    if (m_stack.empty()) release(*t);
    else {
        // Ending a nested transaction closes nothing: its objects pass to the parent and stay open
        // until the outermost one ends, so pointers obtained inside remain usable there.
        auto& parent = m_stack.back()->m_objects;
        parent.insert(parent.end(), t->m_objects.begin(), t->m_objects.end());
    }
    m_db->mergeTopFrame();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTransactionManager::abortTransaction() {
    if (m_stack.empty()) return Acad::eNoActiveTransactions;
    std::unique_ptr<AcTransaction> t = std::move(m_stack.back());
    m_stack.pop_back();
    // Closing comes first because discarding the frame destroys the objects it created and
    // restores the others. After this call, pointers to objects created in the transaction are
    // dead.
    release(*t);
    m_db->discardTopFrame();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTransactionManager::getObject(AcDbObject*& obj, const AcDbObjectId& id, AcDb::OpenMode mode,
                                                    bool openErased) {
    if (m_stack.empty()) return Acad::eNoActiveTransactions;
    return m_stack.back()->getObject(obj, id, mode, openErased);
}

Acad::ErrorStatus AcDbTransactionManager::addNewlyCreatedDBRObject(AcDbObject* obj, bool add) {
    if (m_stack.empty()) return Acad::eNoActiveTransactions;
    if (!obj || obj->database() != m_db) return Acad::eNotInDatabase;
    auto& held = m_stack.back()->m_objects;
    // From here on the transaction closes the object, so the caller must not. Passing add as false
    // takes it off the innermost list and hands that duty back.
    if (add) held.push_back(obj->objectId());
    else held.erase(std::remove(held.begin(), held.end(), obj->objectId()), held.end());
    return Acad::eOk;
}

Acad::ErrorStatus AcTransaction::getObject(AcDbObject*& obj, const AcDbObjectId& id, AcDb::OpenMode mode,
                                           bool openErased) {
    obj = nullptr;
    if (id.isNull()) return Acad::eNullObjectId;
    if (id.database() != m_tm->m_db) return Acad::eWrongDatabase;
    // An object already held by an active transaction is handed out again, upgraded when needed.
    for (const auto& t : m_tm->m_stack)
        if (std::find(t->m_objects.begin(), t->m_objects.end(), id) != t->m_objects.end()) {
            AcDbObject* o = m_tm->m_db->peek(id.handle());
            if (!o) return Acad::ePermanentlyErased;
            if (o->isErased() && !openErased) return Acad::eWasErased;
            // An object held for read is raised to write on the same pointer. The reverse is not
            // done: asking for read gives out an object open for write as it is.
            if (mode == AcDb::kForWrite && !o->isWriteEnabled()) {
                Acad::ErrorStatus es = o->upgradeOpen();
                if (es != Acad::eOk) return es;
            }
            obj = o;
            return Acad::eOk;
        }
    Acad::ErrorStatus es = acdbOpenAcDbObject(obj, id, mode, openErased);
    // Only an id opened here is listed, so an object found in a transaction above is not closed a
    // second time.
    if (es == Acad::eOk) m_objects.push_back(id);
    return es;
}
