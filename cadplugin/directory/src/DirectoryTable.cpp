/*
 * Holds the state of the directory table entity, registers its class with the host, and copies and
 * files it. The column and row lists exist twice, as vectors that the layout reads and as packed
 * blobs that go to DXF. A change to the vectors must be followed by packing, and blobs read from a
 * file are unpacked before their lists can show. The setters, copyFrom and dxfInFields first ask
 * whether the object is writable and otherwise return eNotOpenForWrite with no field touched.
 */
#include "DirectoryTable.h"

#include <cmath>

#include "DirTableProperties.h"
#include "arx/AcDb.h"

ACRX_DXF_DEFINE_MEMBERS(VoskCDirectoryTable, AcDbEntity, "卢摩拉目录", "VoskXDirTable")

namespace {

constexpr const char* kClassName = "VoskCDirectoryTable";
constexpr const char* kService = "VOSKXDIRTABLE_DBXSERVICE";

// Alignment 1 is centred by GetCellTextOffset. The first column is for the row numbers, so a row
// of data holds three strings for these four columns.
dirtable::Columns defaultColumns() {
    dirtable::Columns c;
    for (const char* name : {"序号", "图纸名称", "图纸编号", "图幅"}) c.push_back({name, 50.0, 1});
    return c;
}

bool positive(double v) { return std::isfinite(v) && v > 0; }

// Null when there is no database or its style table cannot be opened. The table is closed again
// before returning, since an object left open for read blocks later opens for write.
AcDbObjectId styleNamed(AcDbDatabase* db, const std::string& name) {
    AcDbObjectId id;
    AcDbTextStyleTable* t = nullptr;
    if (!db || db->getTextStyleTable(t, AcDb::kForRead) != Acad::eOk) return id;
    t->getAt(name.c_str(), id);
    t->close();
    return id;
}

}  // namespace

// The title row has three strings against four columns, the relation SetData demands, and repack
// makes the blobs agree, so a table never given data can still be filed.
VoskCDirectoryTable::VoskCDirectoryTable() : m_columns(defaultColumns()), m_rows{{"图纸名称", "图纸编号", "图幅"}} {
    m_textStyleId = styleNamed(acdbHostApplicationServices()->workingDatabase(), "STANDARD");
    repack();
}

bool VoskCDirectoryTable::rxInit() {
    AcRxClass* existing = AcRxClass::find(kClassName);
    // Another class under this name stops the registration before anything is changed. Finding
    // this class's own descriptor is no obstacle.
    if (existing && existing != desc()) return false;
    acrxAddClass(desc());
    acrxBuildClassHierarchy();
    acrxRegisterService(kService);
    dirtable::RemoveDynamicProperties();  // once, also when loaded again
    dirtable::AddDynamicProperties();
    return true;
}

// The properties were added after the class was registered, so they go before its descriptor is
// deleted. acrxUnregisterService hands back the service object, which is then the caller's to
// delete.
void VoskCDirectoryTable::rxUnload() {
    dirtable::RemoveDynamicProperties();
    deleteAcRxClass(desc());
    delete acrxUnregisterService(kService);
}

// Must run after a change to the lists, or DXF output would file the old contents.
void VoskCDirectoryTable::repack() {
    m_columnsBlob = dirtable::packColumns(m_columns);
    m_rowsBlob = dirtable::packRows(m_rows);
}

// Setters for fields that are in neither blob, so nothing is packed again. The two heights are
// written out separately below because they must be positive.
#define DIRTABLE_SETTER(NAME, TYPE, FIELD) \
    Acad::ErrorStatus VoskCDirectoryTable::NAME(TYPE v) { \
        if (!writable()) return Acad::eNotOpenForWrite;    \
        FIELD = v;                                         \
        return Acad::eOk;                                  \
    }
DIRTABLE_SETTER(SetBasePoint, const AcGePoint3d&, m_basePoint)
DIRTABLE_SETTER(SetColumnGap, double, m_columnGap)
DIRTABLE_SETTER(SetRowsPerBlock, Adesk::Int16, m_rowsPerBlock)
DIRTABLE_SETTER(SetStartRow, Adesk::Int16, m_startRow)
DIRTABLE_SETTER(SetDoubleColumn, bool, m_doubleColumn)
DIRTABLE_SETTER(SetHeaderColor, Adesk::UInt16, m_headerColor)
DIRTABLE_SETTER(SetTextColor, Adesk::UInt16, m_textColor)
#undef DIRTABLE_SETTER

Acad::ErrorStatus VoskCDirectoryTable::SetTextHeight(double h) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!positive(h)) return Acad::eInvalidInput;
    m_textHeight = h;
    return Acad::eOk;
}

Acad::ErrorStatus VoskCDirectoryTable::SetCellHeight(double h) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (!positive(h)) return Acad::eInvalidInput;
    m_cellHeight = h;
    return Acad::eOk;
}

Acad::ErrorStatus VoskCDirectoryTable::SetData(const Rows& rows, const Columns& columns) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // The row number is made up when drawing, so a title row of 3 strings needs 4 columns. Only
    // row 0 is measured: later rows may be shorter or longer, and texts() stops at whichever ends
    // first.
    if (rows.empty() || rows[0].size() + 1 != columns.size()) return Acad::eInvalidInput;
    m_rows = rows;
    m_columns = columns;
    repack();
    return Acad::eOk;
}

void VoskCDirectoryTable::GetData(Rows& rows, Columns& columns) const {
    rows = m_rows;
    columns = m_columns;
}

Acad::ErrorStatus VoskCDirectoryTable::SetTextStyle(const std::string& name) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // A table not yet in a drawing has no database of its own, so the style is sought in the
    // working one.
    AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
    if (!db) return Acad::eNotInDatabase;
    AcDbObjectId id = styleNamed(db, name);
    // An unknown name keeps the style the table had and still returns eOk.
    if (!id.isNull()) m_textStyleId = id;
    return Acad::eOk;
}

std::string VoskCDirectoryTable::GetTextStyleName() const {
    if (m_textStyleId.isNull()) return {};
    AcDbTextStyleTableRecord* r = nullptr;
    if (acdbOpenObject(r, m_textStyleId, AcDb::kForRead) != Acad::eOk) return {};
    std::string name = r->name();
    r->close();
    return name;
}

int VoskCDirectoryTable::GetNextStartRow() const {
    // Titles take one row of each block. With 30 rows per block, two blocks and start row 1, the
    // table shows rows 1 to 58, so the next is 59. A list of 60 rows gives 59; a list of 59 (0 to
    // 58) gives -1.
    int next = m_startRow + (m_rowsPerBlock - 1) * (m_doubleColumn ? 2 : 1);
    return next < GetRowCount() ? next : -1;
}

bool VoskCDirectoryTable::UnpackBlobs(std::string* why, const std::string& codePage) {
    // Both lists are unpacked into locals and moved in only when both succeed, so new rows are
    // never paired with old columns.
    Rows rows;
    Columns columns;
    if (!dirtable::unpackRows(m_rowsBlob, rows, why, codePage) ||
        !dirtable::unpackColumns(m_columnsBlob, columns, why, codePage))
        return false;
    m_rows = std::move(rows);
    m_columns = std::move(columns);
    return true;
}

Acad::ErrorStatus VoskCDirectoryTable::copyFrom(const AcRxObject* other) {
    if (!writable()) return Acad::eNotOpenForWrite;
    auto* o = VoskCDirectoryTable::cast(other);
    if (!o || o == this) return Acad::eOk;
    AcDbEntity::copyFrom(other);
    m_textStyleId = o->m_textStyleId;
    // Blobs and lists are copied together, so they agree as they did in the source and need no
    // packing.
    m_columnsBlob = o->m_columnsBlob;
    m_rowsBlob = o->m_rowsBlob;
    m_doubleColumn = o->m_doubleColumn;
    m_cellHeight = o->m_cellHeight;
    m_textHeight = o->m_textHeight;
    m_rowsPerBlock = o->m_rowsPerBlock;
    m_startRow = o->m_startRow;
    m_columnGap = o->m_columnGap;
    m_basePoint = o->m_basePoint;
    m_headerColor = o->m_headerColor;
    m_textColor = o->m_textColor;
    m_columns = o->m_columns;
    m_rows = o->m_rows;
    return Acad::eOk;
}

// The order of the groups is the format: dxfInFields reads them by position and stops at the first
// unexpected code, so a group added, dropped or moved here needs the same change there.
Acad::ErrorStatus VoskCDirectoryTable::dxfOutFields(AcDbDxfFiler* f) const {
    Acad::ErrorStatus es = AcDbEntity::dxfOutFields(f);
    if (es != Acad::eOk) return es;
    f->writeItem(100, kClassName);
    f->writeInt16(70, kObjectVersion);
    f->writePoint3d(10, m_basePoint);
    f->writeDouble(140, m_columnGap);
    f->writeInt16(170, m_rowsPerBlock);
    f->writeDouble(141, m_textHeight);
    f->writeDouble(142, m_cellHeight);
    f->writeInt8(280, m_doubleColumn ? 1 : 0);
    f->writeBinaryChunk(310, m_rowsBlob);
    f->writeBinaryChunk(311, m_columnsBlob);
    f->writeObjectId(340, m_textStyleId);
    f->writeInt16(171, m_startRow);
    f->writeInt32(90, m_headerColor);
    f->writeInt32(91, m_textColor);
    return f->filerStatus();
}

Acad::ErrorStatus VoskCDirectoryTable::dxfInFields(AcDbDxfFiler* f) {
    if (!writable()) return Acad::eNotOpenForWrite;
    Acad::ErrorStatus es = AcDbEntity::dxfInFields(f);
    if (es != Acad::eOk) return es;
    if (!f->atSubclassData(kClassName)) {
        f->setError(Acad::eInvalidDxfCode, "Error: missing subclass marker %s", kClassName);
        return f->filerStatus();
    }
    resbuf rb;
    // Takes the next group when it has the expected code; otherwise puts it back and says so.
    auto next = [&](int code) {
        bool ok = !f->atEOF();
        if (ok && (f->readResBuf(&rb) != Acad::eOk || rb.restype != code)) {
            f->pushBackItem();
            ok = false;
        }
        if (!ok)
            f->setError(Acad::eInvalidDxfCode,
                        code == 70 ? "Error: expected object version group code %d" : "Error: expected group code %d", code);
        return ok;
    };
    if (!next(70)) return f->filerStatus();
    // A newer version may be laid out differently; eMakeMeProxy lets the host keep the data as a
    // proxy instead of having it misread.
    if (rb.resval.rint > kObjectVersion) return Acad::eMakeMeProxy;
    if (!next(10)) return f->filerStatus();
    m_basePoint = {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]};
    if (!next(140)) return f->filerStatus();
    m_columnGap = rb.resval.rreal;
    if (!next(170)) return f->filerStatus();
    m_rowsPerBlock = rb.resval.rint;
    if (!next(141)) return f->filerStatus();
    m_textHeight = rb.resval.rreal;
    if (!next(142)) return f->filerStatus();
    m_cellHeight = rb.resval.rreal;
    if (!next(280)) return f->filerStatus();
    m_doubleColumn = rb.resval.rint != 0;
    std::string chunk;
    // The group code is checked through lastCode after the read, so the chunk waits in a local
    // until it is known to be the rows (310) or the columns (311).
    if (f->atEOF() || f->readBinaryChunk(&chunk) != Acad::eOk || f->lastCode() != 310) {
        f->setError(Acad::eInvalidDxfCode, "Error: expected group code %d", 310);
        return f->filerStatus();
    }
    m_rowsBlob = chunk;
    if (f->atEOF() || f->readBinaryChunk(&chunk) != Acad::eOk || f->lastCode() != 311) {
        f->setError(Acad::eInvalidDxfCode, "Error: expected group code %d", 311);
        return f->filerStatus();
    }
    m_columnsBlob = chunk;
    if (f->atEOF() || f->readObjectId(&m_textStyleId) != Acad::eOk || f->lastCode() != 340) {
        f->pushBackItem();
        f->setError(Acad::eInvalidDxfCode, "Error: expected group code %d", 340);
        return f->filerStatus();
    }
    if (!next(171)) return f->filerStatus();
    m_startRow = rb.resval.rint;
    if (!next(90)) return f->filerStatus();
    m_headerColor = (Adesk::UInt16)rb.resval.rlong;
    if (!next(91)) return f->filerStatus();
    m_textColor = (Adesk::UInt16)rb.resval.rlong;
    // What no editor lets a user enter is refused from a file too: a non-positive size would
    // divide by zero in grip edits and draw nothing sensible.
    if (!positive(m_cellHeight) || !positive(m_textHeight)) {
        f->setError(Acad::eInvalidDxfCode, "Error: cell height %g and text height %g must be positive", m_cellHeight,
                    m_textHeight);
        return f->filerStatus();
    }
    std::string why;
    // Comes last because it needs both blobs. The file's own code page replaces the default one
    // for single-byte texts.
    if (!UnpackBlobs(&why, f->codePage())) {
        f->setError(Acad::eInvalidDxfCode, "Error: %s", why.c_str());
        return f->filerStatus();
    }
    return f->filerStatus();
}
