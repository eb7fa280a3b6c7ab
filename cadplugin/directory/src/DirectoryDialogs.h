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

// The contents grid: the host grid `name` of `dialog` showing the directory bound to it. It has
// no headings: the first row holds the column titles, the first column numbers the rows ("序号"
// on the title row), and the last row is the append row, which is no entry until typed into.
class CXDrawingDirGridCtrl {
public:
    CXDrawingDirGridCtrl(AcEdModalDialog& dialog, std::string name);
    // Adds the grid to the dialog's controls at the first call; binds the directory and shows it
    // with an empty append row. Without `editable` no cell takes input. Clears the modified flag.
    void SetRows(DrawingDirectory* dir, bool editable);
    // The column operation done on the directory, done on the append row too, at data column
    // `index` (from 0).
    enum NewRowOp { kRemove = 1, kInsert = 2, kSwapLeft = 3, kSwapRight = 4 };
    void SyncNewRow(int operation, int index);
    // The columns and rows rewritten from the directory (after an operation changed it).
    void Refresh();
    // Top row r, bottom row r2 of the selected rows and the focus column c (-1 for none).
    void GetSelection(int& r, int& r2, int& c) const;
    // Shows the directory anew with rows r..r2 selected and the focus on (r, c).
    void SetSelection(int r, int r2, int c);
    // The selected entries deleted (never the title row or the append row), then the focus on
    // the first cell; 1 when any was, else 0.
    int DeleteSelectedRows();
    // A cell typed into, trimmed; a text that is not blank in the append row makes a new entry.
    void OnCellEdited(int row, int column, const std::string& text);
    bool IsModified() const { return m_modified; }
    const dirtable::Row& appendRow() const { return m_append; }
    const std::string& name() const { return m_name; }
    // The text of grid cell (r, c): the directory's, or the append row's in the last row.
    std::string DirGridDisplayCallback(int r, int c) const;

private:
    void resetAppendRow();
    AcEdModalDialog& m_dialog;
    std::string m_name;
    dirtable::Row m_append;
    bool m_modified = false;
    DrawingDirectory* m_dir = nullptr;
    bool m_editable = true;
    bool m_added = false;
};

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
    // The buttons 排序, 智能填充 and 目录提取 on the selection (rows r..r2, column c of the grid).
    void OnSortColumn(int c);
    void OnSmartFill(int r, int r2, int c);
    void OnExtractFromFiles();
    DrawingDirectory m_dir;
    bool m_checkBlock;
    CXDrawingDirGridCtrl m_grid;
};

// Alignment names of the header grid, by alignment value.
const std::vector<std::string>& directoryAlignments();

// The header grid of the parameters dialog: the host grid `name` of `dialog` with 列名 (fixed),
// 对齐方式 (a drop-down of the alignment names) and 格长度, one row per header bound to it.
class CXDirHeaderGridCtrl {
public:
    CXDirHeaderGridCtrl(AcEdModalDialog& dialog, std::string name);
    // Adds the grid to the dialog's controls at the first call; binds the headers and shows them.
    // Without `editable` no cell takes input. Clears the modified flag.
    void SetHeaders(dirtable::Columns* headers, bool editable);
    void Refresh();
    // The alignment value of a name: centre for a name that is none of the three.
    static int AlignmentOf(const std::string& name);
    // The alignment on every selected row.
    void SetAlignmentOfSelection(int alignment);
    // An alignment goes to every selected row; a width that is no positive number is ignored.
    void OnCellEdited(int row, int column, const std::string& text);
    bool IsModified() const { return m_modified; }
    const std::string& name() const { return m_name; }

private:
    AcEdModalDialog& m_dialog;
    std::string m_name;
    bool m_modified = false;
    dirtable::Columns* m_headers = nullptr;
    bool m_added = false;
};

// The parameters dialog.
class CDlg_DrawingInfoControl : public AcEdModalDialog {
public:
    // Rows and headers from the contents dialog; the table to update or null for new tables.
    CDlg_DrawingInfoControl(dirtable::Rows rows, dirtable::Columns headers, const AcDbObjectId& table = {});

    const dirtable::Columns& headers() const { return m_headers; }
    // The tables the last OK inserted, left to right.
    const AcDbObjectIdArray& insertedTables() const { return m_ids; }
    // The alignment named (centre for a name that is none of the three) on every selected row.
    void setAlignmentOfSelection(const std::string& name);
    // Creates the tables of a new directory at the origin, each continuing where the one before
    // stopped, 1.2 times the first one's width apart, then lets the user place them; all are
    // erased again when the placement is not finished. 1.
    int InsertNewTables(const std::string& style);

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
    void pickDistance(const char* field, const char* prompt);
    void pickTableHeight();
    Acad::ErrorStatus apply(VoskCDirectoryTable* t, const std::string& style, int rows, double cell, double text,
                            double gap, bool twoColumns) const;
    dirtable::Rows m_rows;
    dirtable::Columns m_headers;
    CXDirHeaderGridCtrl m_grid;
    AcDbObjectId m_table;
    AcDbObjectIdArray m_ids;
    // What the fields held when OK was pressed, for the new tables.
    int m_rowsPerBlock = 50;
    double m_cellHeight = 7.0, m_textHeight = 3.5, m_columnGap = 10.0;
    bool m_twoColumns = true;
};

}  // namespace linewright
