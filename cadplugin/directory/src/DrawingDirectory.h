// The contents of a drawing directory before it becomes a table: the row table (row 0 the
// titles of the data columns, then one row per drawing) and the column headers (entry 0 the
// running number). Built from the title-block frames of drawings, and turned into a directory
// table entity or poured into an existing one.
#pragma once

#include <string>
#include <vector>

#include "DirTablePack.h"
#include "FrameSearch.h"

class VoskCDirectoryTable;

namespace linewright {

// Every frame of model space in the order of its symbol texts, with the drawing name and number
// read from the texts that cross the regions the settings give for the frame's symbol.
bool collectDirectoryFrames(AcDbDatabase* db, bool checkBlock, const PlotSettingsFile& settings,
                            std::vector<PlotFrameInfo>& frames);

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
    void sortByColumn(int column);
    // Continues the pattern of rows `first` and `first` + 1 of data column `column` down to row
    // `last`: JS-01, JS-02 give JS-03, JS-04 ... False, changing nothing, when the two texts
    // are not one prefix, number and suffix.
    bool smartFill(int column, int first, int last);
    // Order of two cell texts: by the numbers in them (runs of digits, '-' and '.'), numbers that
    // differ by less than one counting as equal; without numbers, as strings. Negative, 0, positive.
    static int compareCells(const std::string& a, const std::string& b);

private:
    void defaultHeaders();
    dirtable::Rows m_rows;
    dirtable::Columns m_headers;
    bool m_sortDescending = false;
};

// A new table of the directory at the point, appended to the database's model space; the
// table's text style is the database's "STANDARD" when it has one. Null id on failure.
AcDbObjectId insertDirectoryTable(AcDbDatabase* db, const DrawingDirectory& dir, const AcGePoint3d& at);
// Pours the directory into an existing table (its layout kept).
Acad::ErrorStatus updateDirectoryTable(const AcDbObjectId& table, const DrawingDirectory& dir);

}  // namespace linewright
