// The drawing directory table: a ruled table of the drawings of a set (a row of titles, then one
// row per drawing), an entity of Linewright's own class. It files its layout in groups and its
// column and row lists as packed binary chunks, and lays out everything it shows afresh from
// these fields: drawing, explosion, grips, snaps and listing.
#pragma once

#include <string>
#include <vector>

#include "DirTablePack.h"
#include "arx/AcDbDxfFiler.h"
#include "arx/AcDbEntities.h"

class VoskCDirectoryTable : public AcDbEntity {
public:
    ACDB_DECLARE_MEMBERS(VoskCDirectoryTable)
    using DIRHEADER = dirtable::DIRHEADER;
    using Rows = dirtable::Rows;
    using Columns = dirtable::Columns;
    static constexpr int kObjectVersion = 2;
    // Fewest rows of a block (the header row included) that the editors let a user set.
    static constexpr int kMinRowsPerBlock = 5;

    VoskCDirectoryTable();

    // Registration with the host while Linewright is loaded; false when another class holds the name.
    static bool rxInit();
    static void rxUnload();

    AcGePoint3d GetBasePoint() const { return m_basePoint; }
    Acad::ErrorStatus SetBasePoint(const AcGePoint3d& p);
    double GetColumnGap() const { return m_columnGap; }
    Acad::ErrorStatus SetColumnGap(double g);
    Adesk::Int16 GetRowsPerBlock() const { return m_rowsPerBlock; }
    Acad::ErrorStatus SetRowsPerBlock(Adesk::Int16 n);
    Adesk::Int16 GetStartRow() const { return m_startRow; }
    Acad::ErrorStatus SetStartRow(Adesk::Int16 r);
    double GetTextHeight() const { return m_textHeight; }
    // Sizes must be positive (a zero cell height would divide grip edits by zero): eInvalidInput.
    Acad::ErrorStatus SetTextHeight(double h);
    double GetCellHeight() const { return m_cellHeight; }
    Acad::ErrorStatus SetCellHeight(double h);
    bool IsDoubleColumn() const { return m_doubleColumn; }
    Acad::ErrorStatus SetDoubleColumn(bool b);
    Adesk::UInt16 GetHeaderColor() const { return m_headerColor; }
    Acad::ErrorStatus SetHeaderColor(Adesk::UInt16 c);
    Adesk::UInt16 GetTextColor() const { return m_textColor; }
    Acad::ErrorStatus SetTextColor(Adesk::UInt16 c);
    AcDbObjectId GetTextStyleId() const { return m_textStyleId; }

    int GetRowCount() const { return (int)m_rows.size(); }
    // Row 0 must hold one string fewer than there are columns (the first column numbers the rows).
    Acad::ErrorStatus SetData(const Rows& rows, const Columns& columns);
    void GetData(Rows& rows, Columns& columns) const;
    Acad::ErrorStatus SetTextStyle(const std::string& name);
    std::string GetTextStyleName() const;
    // The first row a continuation table shows; -1 when this table shows the last row.
    int GetNextStartRow() const;
    std::string GetRowsBlob() const { return m_rowsBlob; }
    std::string GetColumnsBlob() const { return m_columnsBlob; }
    // Rebuilds both lists from the blobs, single-byte texts read in that code page; false, with
    // the reason and the lists untouched, for damaged blobs.
    bool UnpackBlobs(std::string* why = nullptr, const std::string& codePage = "ANSI_936");

    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;

    // ---- geometry ----
    double BlockWidth() const;  // W
    double TableWidth() const;  // X
    double TableDepth() const { return -m_rowsPerBlock * m_cellHeight; }  // Y
    // Offset of a body text from its cell's left edge on the row's middle line.
    AcGeVector3d GetCellTextOffset(const std::string& text, double columnWidth, int textAlign) const;
    // The plain entities the table is made of; only the outline when `outlineOnly`. The caller owns them.
    void BuildPieces(AcDbVoidPtrArray& pieces, bool outlineOnly) const;

    void draw(AcGiPrimitives& gi) const override;
    void segments(std::vector<acge::Seg>& out) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& grips, AcDbIntArray& osnapModes,
                                    AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    std::string listText() const override;

private:
    void repack();
    // Width of a text in the table's style at the table's text height.
    double textWidth(const std::string& s) const;
    // What the table shows, in the order it draws it; shared by drawing and explosion.
    struct TextItem {
        AcGePoint3d pos;
        std::string text;
        bool header;
    };
    void rules(std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& vertical,
               std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& horizontal) const;
    std::vector<TextItem> texts() const;

    AcDbObjectId m_textStyleId;
    std::string m_columnsBlob, m_rowsBlob;
    bool m_doubleColumn = true;
    double m_cellHeight = 7.0;
    double m_textHeight = 3.5;
    Adesk::Int16 m_rowsPerBlock = 30;
    Adesk::Int16 m_startRow = 1;
    double m_columnGap = 5.0;
    AcGePoint3d m_basePoint;
    Adesk::UInt16 m_headerColor = 256;
    Adesk::UInt16 m_textColor = 256;
    Columns m_columns;
    Rows m_rows;
};
