// The contents of a drawing directory before it becomes a table: the row table (row 0 the
// titles of the data columns, then one row per drawing) and the column headers (entry 0 the
// running number). Built from the title-block frames of drawings (plotting's frame search,
// CollectPlotFrames, reads each frame's drawing name and number), edited as a grid, and turned
// into a directory table entity or poured into an existing one.
#pragma once

#include <string>
#include <vector>

#include "DirTablePack.h"
#include "FrameSearch.h"

class VoskCDirectoryTable;

namespace linewright {

class DrawingDirectory {
public:
    // A new directory: an empty row table becomes one row of four untitled columns.
    explicit DrawingDirectory(dirtable::Rows rows = {});
    // The contents of an existing table.
    explicit DrawingDirectory(const VoskCDirectoryTable& table);

    const dirtable::Rows& rows() const { return m_rows; }
    const dirtable::Columns& headers() const { return m_headers; }

    // Replaces everything by the titles 图纸名称, 图纸编号, 图幅 and one row per frame, in order.
    void extractFrom(const std::vector<PlotFrameInfo>& frames);
    // What OK does: the header names of the data columns are taken from row 0.
    void accept();

    // Sorts the entries (row 0 stays first) by data column `column` (from 0): ascending on the
    // first call, descending on the next, and so on, whichever column is chosen.
    void SortByColumn(int column);
    // Continues the pattern of rows `first` and `first` + 1 of data column `column` down to row
    // `last`: JS-01, JS-02 give JS-03, JS-04 ... False, changing nothing, when the two texts
    // are not one prefix, number and suffix.
    bool smartFill(int column, int first, int last);
    // The pattern of two texts, kept for MakeFillText: one prefix, a number (digits, '-', '.'),
    // one suffix; false, keeping the last pattern, when they do not share prefix and suffix.
    bool AnalyseFillPattern(const std::string& a, const std::string& b);
    // The text n steps on from the first text of the pattern, its number padded with zeros in
    // front to the first number's digit count.
    std::string MakeFillText(int n) const;
    // ---- the grid the dialog shows ----
    // Grid rows: the title row, the entries, then the append row (the grid's own: typing into it
    // makes an entry); grid columns: the running number, then the data columns. Cell (r, c) of
    // the grid is data cell c - 1 of row r; the append row's data cells are empty here.
    int gridRows() const { return (int)m_rows.size() + 1; }
    int gridColumns() const { return dataColumns() + 1; }
    int dataColumns() const { return (int)m_rows[0].size(); }
    std::string gridText(int r, int c) const;
    // Data cell c - 1 of table row r (0 the titles); false, changing nothing, outside the table.
    bool setCell(int r, int c, const std::string& text);
    // A new entry after the last.
    void addEntry(dirtable::Row row);
    // The operations of the dialog's buttons; false, changing nothing, when they do not apply.
    bool rowUp(int r);
    bool rowDown(int r);
    bool columnLeft(int c);
    bool columnRight(int c);
    bool insertRow(int r);
    // Grid rows r..r2 that are entries (never the title row or the append row).
    bool deleteRows(int r, int r2);
    bool insertColumn(int c);
    bool deleteColumn(int c);

    // Order of two cell texts: by the numbers in them (runs of digits, '-' and '.'), numbers that
    // differ by less than one counting as equal; without numbers, as strings. Negative, 0, positive.
    static int CompareDirRowsByColumn(const std::string& a, const std::string& b);

private:
    void defaultHeaders();
    dirtable::Rows m_rows;
    dirtable::Columns m_headers;
    bool m_sortDescending = false;
    struct FillPattern {
        std::string prefix, suffix;
        size_t digits = 0;
        double start = 0, step = 0;
    } m_fill;
};

// A new table of the directory at the point, appended to the database's model space; the
// table's text style is the database's "STANDARD" when it has one. Null id on failure.
AcDbObjectId insertDirectoryTable(AcDbDatabase* db, const DrawingDirectory& dir, const AcGePoint3d& at);
// Pours the directory into an existing table (its layout kept).
Acad::ErrorStatus updateDirectoryTable(const AcDbObjectId& table, const DrawingDirectory& dir);

}  // namespace linewright
