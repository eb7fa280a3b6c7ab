// The two dialogs of a drawing directory: the contents (a grid of the entries with row and
// column operations, sorting, smart fill and extraction from drawing files), then the table's
// parameters (style, heights, rows per column, two columns, the columns' alignment and width),
// which inserts new tables side by side or updates the table being edited.
#pragma once

#include <string>
#include <vector>

#include "DrawingDirectory.h"
#include "arx/AcEdModule.h"

class VoskCDirectoryTable;

namespace linewright {

// The frames of drawing files in the order given, one list for all; a file open as a drawing
// (the same file by any path to it) is read from that drawing, unsaved changes included. A
// file that cannot be read is said on the command line and skipped; the files read that hold
// no frame go to withoutFrames. False, changing nothing, when the settings give no frame symbol.
bool collectFramesOfFiles(const std::vector<std::string>& paths, bool checkBlock, std::vector<PlotFrameInfo>& frames,
                          std::vector<std::string>* withoutFrames = nullptr);

// The contents dialog. Its grid has no headings: the first row holds the column titles, the
// first column numbers the rows ("序号" on the title row), and the last row is the append row.
class CDlg_DrawingDirInfo : public AcEdModalDialog {
public:
    // A new directory (four untitled columns), or the contents of the table being edited.
    explicit CDlg_DrawingDirInfo(const VoskCDirectoryTable* table = nullptr, bool checkBlock = false);

    const DrawingDirectory& directory() const { return m_dir; }
    const dirtable::Rows& GetRows() const { return m_dir.rows(); }
    const dirtable::Columns& GetHeaders() const { return m_dir.headers(); }

    // The selection the buttons act on: top row r, bottom row r2 of the selected rows and the
    // focus column c of the grid (-1 for none).
    void selection(int& r, int& r2, int& c) const;
    void select(int r, int r2, int c);

protected:
    bool onOk() override;
    void onUpdate() override;
    void onCellEdited(const std::string& grid, int row, int column, const std::string& text) override;

private:
    void showGrid();
    void extract();
    DrawingDirectory m_dir;
    bool m_checkBlock;
};

// Alignment names of the header grid, by alignment value.
const std::vector<std::string>& directoryAlignments();

// The parameters dialog.
class DirectoryParametersDialog : public AcEdModalDialog {
public:
    // Rows and headers from the contents dialog; the table to update or null for new tables.
    DirectoryParametersDialog(dirtable::Rows rows, dirtable::Columns headers, const AcDbObjectId& table = {});

    const dirtable::Columns& headers() const { return m_headers; }
    // The tables the last OK inserted, left to right.
    const AcDbObjectIdArray& insertedTables() const { return m_ids; }
    // The alignment named (centre for a name that is none of the three) on every selected row.
    void setAlignmentOfSelection(const std::string& name);
    // Creates the tables of a new directory at the origin, each continuing where the one before
    // stopped, 1.2 times the first one's width apart, then lets the user place them; all are
    // erased again when the placement is not finished. 1.
    int insertNewTables(const std::string& style);

    static constexpr const char* kSection = "CDlg_DrawingInfoControl";
    // The header grid's columns 列名, 对齐方式, 格长度 for the widest character c of its font and
    // its inner width: with s = max(0, width - 11c) / 3, s+4c, s+4c and s+3c.
    static std::vector<int> headerColumnWidths(int charWidth, int clientWidth);

protected:
    void onInitDialog() override;
    bool onOk() override;
    void onUpdate() override;
    void onCellEdited(const std::string& grid, int row, int column, const std::string& text) override;

private:
    // The values of the fields, checked against their limits; false after saying which is out.
    bool readFields(int& rows, double& cell, double& text, double& gap) const;
    void showHeaders();
    void pickDistance(const char* field, const char* prompt);
    void pickTableHeight();
    Acad::ErrorStatus apply(VoskCDirectoryTable* t, const std::string& style, int rows, double cell, double text,
                            double gap, bool twoColumns) const;
    dirtable::Rows m_rows;
    dirtable::Columns m_headers;
    AcDbObjectId m_table;
    AcDbObjectIdArray m_ids;
    // What the fields held when OK was pressed, for the new tables.
    int m_rowsPerBlock = 50;
    double m_cellHeight = 7.0, m_textHeight = 3.5, m_columnGap = 10.0;
    bool m_twoColumns = true;
};

}  // namespace linewright
