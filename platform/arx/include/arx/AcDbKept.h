// What a drawing file held, kept as it was: every object read from a file keeps its record (its
// groups in order), and what the host has no class for is an object of its own that is nothing
// but its record. Saving writes an object that is as read (AcDbObject::isAsRead) back record for
// record; an object changed since is written from what the host knows of it, with the groups the
// host does not know taken over from its record in their places.
//
// How another module reads what the host keeps:
//   - entities of kinds the host has no class for (SOLID, TRACE, 3DFACE, XLINE, MULTILEADER,
//     TOLERANCE, MESH, 3DSOLID, IMAGE, WIPEOUT, ACAD_TABLE, polyface and polygon-mesh POLYLINEs
//     ...) are AcDbKeptEntity objects in their blocks like any entity, with their layer, colour,
//     line type, line weight and visibility read as every entity's;
//   - objects the host has no class for (MLEADERSTYLE, IMAGEDEF, DIMASSOC, SORTENTSTABLE,
//     VISUALSTYLE, SCALE, TABLESTYLE, the data of dynamic blocks ...) are AcDbKeptObject objects,
//     owned by their dictionaries (AcDbDictionary entries) or by the objects the file names as
//     their owners; AcDbDatabase::getObjectIds lists them all;
//   - every object read from a file gives its record through AcDbObject::dxfRecord (a hatch's
//     pattern lines, a dimension's or a layout's groups the host does not use).
// A handle group of a record points to an object (ArxDxfRecord::reference), so a reference follows
// its object whatever handle it has when the drawing is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arx/AcDbEntities.h"

class ArxDxfRecord {
public:
    static constexpr size_t npos = size_t(-1);

    ArxDxfRecord() = default;
    ArxDxfRecord(const ArxDxfRecord& other);
    ArxDxfRecord& operator=(const ArxDxfRecord& other);
    ArxDxfRecord(ArxDxfRecord&& other) noexcept;
    ArxDxfRecord& operator=(ArxDxfRecord&& other) noexcept;
    ~ArxDxfRecord() = default;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    int code(size_t i) const { return groups()[i].code; }
    // The value as the file held it (a handle group: the handle the file gave).
    std::string_view text(size_t i) const {
        return std::string_view(values() + groups()[i].offset, groups()[i].length);
    }
    // Of the record's first group: its type ("MULTILEADER").
    std::string_view type() const { return empty() ? std::string_view() : text(0); }
    // The first group of the code in [from, to), npos when there is none.
    size_t find(int code, size_t from = 0, size_t to = npos) const;
    // The groups of a subclass: [begin, end) after its marker (group 100) up to the next marker
    // or the extended data, for the nth subclass of that name (a TEXT has two "AcDbText").
    // False when the record has no such subclass.
    bool subclass(std::string_view marker, size_t& begin, size_t& end, int nth = 0) const;
    // Values as numbers: the default for a value that is no number.
    double real(size_t i, double dflt = 0) const;
    long long integer(size_t i, long long dflt = 0) const;
    // A point: X at i, Y and Z from the groups of code + 10 and + 20 right after it.
    AcGePoint3d point(size_t i) const;
    // The object a handle group points to, null when it points to nothing the drawing holds.
    AcDbObjectId reference(size_t i) const;

    // ---- building, for readers of files ----
    // How a group refers to another object: by its handle, or by the name of the record it is
    // (a layer, a line type, a text style, a block); written back, the reference gives the
    // object's handle or its name as it is then.
    enum class RefKind : uint8_t { kHandle, kName };
    struct Ref {
        uint32_t index;
        RefKind kind;
        AcDbObjectId id;
    };
    void add(int code, std::string_view text);
    // Room for that many groups and bytes of their values, so that a record read whole holds no
    // more than it needs (a drawing keeps hundreds of thousands of them).
    void reserve(size_t groups, size_t textBytes);
    // Replaces the value of a group (its reference stays).
    void setText(size_t i, std::string_view text);
    void setReference(size_t i, const AcDbObjectId& id, RefKind kind = RefKind::kHandle);
    const std::vector<Ref>& references() const { return m_refs; }
    // The reference of the group, null when it has none.
    const Ref* referenceAt(size_t i) const;

private:
    struct Group {
        int code;
        uint32_t offset, length;
    };
    // The groups and their values in one block of the heap, the groups first, then the values one
    // after the other: a drawing keeps every record it read, and one block is one allocation and
    // no room to spare where two were two of each.
    Group* groups() const { return reinterpret_cast<Group*>(m_block.get()); }
    char* values() const { return m_block.get() + size_t(m_groupRoom) * sizeof(Group); }
    // A block with room for |groups| groups and |textBytes| bytes, what there is copied over.
    void regrow(size_t groups, size_t textBytes);
    std::unique_ptr<char[]> m_block;
    uint32_t m_size = 0, m_groupRoom = 0, m_textSize = 0, m_textRoom = 0;
    std::vector<Ref> m_refs;  // by index
};

// What an object read from a file keeps of it.
struct ArxKept {
    ArxDxfRecord record;
    // The records that belong to it after its own: the VERTEX records and the SEQEND of a
    // POLYLINE, the SEQEND after a block reference's attributes; of a block table record its
    // BLOCK and ENDBLK records (in that order).
    std::vector<ArxDxfRecord> following;
    AcDbObjectId self;  // what the record was read as: a copy of the object is not as read
    size_t order = 0;   // its place in the file
    const char* type = "";  // the record's type, one copy of each name for the process
};

// What a file held beside its objects, and what of it the host could not keep.
struct ArxKeptFile {
    std::string version;  // $ACADVER as read
    bool binary = false;
    // The header variables in the file's order, each with its groups (the 9 group left out).
    struct Variable {
        std::string name;
        ArxDxfRecord groups;
    };
    std::vector<Variable> header;
    std::vector<ArxDxfRecord> classes;  // the CLASS records
    // Sections the host does not read (THUMBNAILIMAGE, ACDSDATA ...), with the section read
    // before each, so that they are written back where they were.
    struct Section {
        std::string name, after;
        std::vector<ArxDxfRecord> records;
        ArxDxfRecord groups;  // those before its first record (ACDSDATA's version, 70 and 71)
    };
    std::vector<Section> sections;
    // What could not be kept as the file held it, for the user: saving over the file asks first.
    std::vector<std::string> lost;
};

// An entity of a kind the host has no class for, kept as the file held it. It is drawn by
// whoever reads its record; besides its common properties (layer, colour, line type,
// visibility) and erasing, only the plain kinds can be moved, turned, scaled and mirrored in
// their plane: SOLID, TRACE and 3DFACE by their corners, XLINE by its point and direction.
class AcDbKeptEntity : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(AcDbKeptEntity)
    AcDbKeptEntity() = default;
    // The record, with the records that belong to it (VERTEX ... SEQEND of a mesh).
    const ArxDxfRecord& record() const;
    const std::vector<ArxDxfRecord>& following() const;
    const char* dxfTypeName() const override;
    // eNotApplicable for the other kinds, and for a transformation out of the entity's plane.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    // The box of its corner points (SOLID, TRACE, 3DFACE), of what it draws (IMAGE, WIPEOUT,
    // TOLERANCE, MESH, HELIX, REGION) or of its first point.
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    // What it shows, drawn from its record (AcDbKeptDraw.cpp): multileaders, solids, traces,
    // 3D faces, tables, construction lines (to the view's edge), image frames, wipeouts (masks
    // in the background's colour, their frames as WIPEOUTFRAME says), feature control frames,
    // helixes, subdivision meshes (their faces' edges), regions (the edges of their ACIS text),
    // polyface and polygon meshes.
    void segments(std::vector<acge::Seg>& out) const override;
    void draw(AcGiPrimitives& gi) const override;
    std::string listText() const override;

    // ---- multileaders (AcDbMLeader.cpp) ----
    // What a user edits of a MULTILEADER is its text: the paragraph text of its content, or the
    // values of its block's attributes; changed in its record, all else stays as read.
    // The paragraph text a multileader shows (its contents with their format codes, place,
    // height, style, width, turn and attachment) as an MTEXT of no database, which the caller
    // owns; null for other kinds and for a multileader whose content is no text.
    AcDbMText* mtext() const;
    // Takes the contents, height and style of the text; eNotApplicable where mtext() has none.
    Acad::ErrorStatus setMText(const AcDbMText* text);
    // The attributes of a multileader whose content is a block: the tag of each one's
    // definition in the block and its value, in the record's order.
    struct BlockAttribute {
        std::string tag, value;
    };
    std::vector<BlockAttribute> blockAttributes() const;
    Acad::ErrorStatus setBlockAttributeValue(size_t index, const std::string& value);
};

// The entity as a multileader (MULTILEADER, MLEADER); null for other entities.
const AcDbKeptEntity* arxMultileader(const AcDbEntity* e);
AcDbKeptEntity* arxMultileader(AcDbEntity* e);

// The box of what a kept entity draws (its parts, fills and masks; AcDbKeptDraw.cpp);
// eNotApplicable where its type is drawn of no parts.
Acad::ErrorStatus arxKeptDrawnExtents(const AcDbKeptEntity& e, AcDbExtents& ext);

// An object of a kind the host has no class for (MLEADERSTYLE, IMAGEDEF, SORTENTSTABLE ...).
class AcDbKeptObject : public AcDbObject {
public:
    ACDB_DECLARE_MEMBERS(AcDbKeptObject)
    AcDbKeptObject() = default;
    const ArxDxfRecord& record() const;
    // The file's type name of the object.
    const char* dxfTypeName() const;
};

// The entities of a block in the order they are drawn: by the sort handles of the block's draw
// order table (SORTENTSTABLE, its extension dictionary's ACAD_SORTENTS, as DRAWORDER leaves it),
// those the table does not name by their own handles; null where the block has no such table,
// its entities drawn in the order they stand.
std::shared_ptr<const std::vector<AcDbObjectId>> arxDrawOrder(const AcDbBlockTableRecord& block);

// Makes an object kept as read: its record (and the records that follow it) becomes the object's,
// for the object of `self`, at `order` in the file. For readers of files.
void arxKeepRecord(AcDbObject* o, ArxDxfRecord record, std::vector<ArxDxfRecord> following, size_t order);
