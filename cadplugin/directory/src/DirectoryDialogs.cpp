/*
 * The contents dialog edits a drawing directory in a grid and can fill it from the plot frames of
 * chosen DXF files. The parameters dialog takes rows and headers, checks the layout fields and
 * either updates one existing table or creates a chain of new ones. Both hand cell edits to a
 * small grid controller, which writes into data owned by the dialog and then redraws the grid from
 * it. Grid columns count the running number as 0, so data column indexes are one lower. The
 * parameters dialog starts from the table being edited or, for a new one, from the profile that
 * its last confirmation wrote.
 */
#include "DirectoryDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "DirectoryTable.h"
#include "GridCells.h"
#include "InsertLoop.h"
#include "LineKit.h"
#include "PlotSettingsFile.h"
#include "arx/AcAp.h"
#include "arx/AcDbDxf.h"
#include "winapi/Profile.h"
#include "toolbase/Format.h"
#include "toolbase/Trim.h"

namespace linewright {

namespace {

// Style names compare without case in ASCII, as the drop-down list's search does.
std::string upperAscii(std::string s) {
    // Only the 26 ASCII letters change and the length stays the same, so the result does not
    // depend on the locale and can be used for comparing prefixes.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// A whole number or a decimal number as a field holds it; false for anything else.
bool parseReal(const std::string& text, double& v) {
    const std::string t(toolbase::Trim(text));
    if (t.empty()) return false;
    char* end = nullptr;
    // strtod stops at the first character it cannot use, so the text counts as a number only if
    // that is the terminator: "3.5" passes, "3.5mm" does not. "1e999" becomes infinity and "nan"
    // parses too, and isfinite refuses both. v is written even when the result is false.
    v = std::strtod(t.c_str(), &end);
    return end && *end == 0 && std::isfinite(v);
}

bool parseInt(const std::string& text, int& v) {
    const std::string t(toolbase::Trim(text));
    if (t.empty()) return false;
    char* end = nullptr;
    long n = std::strtol(t.c_str(), &end, 10);
    // Text left over after the digits is refused, so "12.5" fails at the point and is not cut to
    // 12. v is assigned only after this test and keeps its old value on failure.
    if (!end || *end != 0 || n < -2147483647L || n > 2147483647L) return false;
    v = (int)n;
    return true;
}

// The leading number of a text, 0 when there is none (how the fields' values are read for the
// prompts' defaults and the profile).
double leadingReal(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

}  // namespace

// ---- extraction from files ----

namespace {

// One file however its path is written: relative or absolute, through a link or not.
bool sameFile(const std::string& a, const std::string& b) {
    // An empty name matches nothing, not even another empty name.
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    // equivalent compares the files themselves and so needs them to exist. When it finds no match
    // or fails, the normalised paths are compared instead, which also works for a path whose last
    // parts do not exist. The error code keeps these calls from throwing on a file system error.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    if (ec) return false;
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

// The drawing open on a file, as it stands: the current one first, then the other documents.
AcDbDatabase* openDrawingOf(const std::string& path) {
    // The database returned still belongs to its document, so the caller must not delete it. Null
    // means that the file is not open and has to be read from disk.
    AcDbDatabase* current = acdbCurDwg();
    if (current && sameFile(path, current->fileName())) return current;
    if (!acDocManager) return nullptr;
    AcDbDatabase* found = nullptr;
    AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
    for (; !found && !it->done(); it->step())
        if (sameFile(path, it->document()->fileName())) found = it->document()->database();
    // The iterator is handed over by the document manager and has to be deleted here; the database
    // found does not depend on it.
    delete it;
    return found;
}

}  // namespace

// False means only that the plot settings could not be read or hold no entry. A file that cannot
// be read is reported and passed over, and the result is still true, so the caller gets the frames
// of the remaining files.
bool collectFramesOfFiles(const std::vector<std::string>& paths, bool checkBlock, std::vector<PlotFrameInfo>& frames,
                          std::vector<std::string>* withoutFrames) {
    CRWPlotIni settings;
    if (!settings.read() || settings.count == 0) return false;
    // Read with their validation, as a plot reads them, before they are written back.
    settings.ValidateWithHost();
    settings.write();
    ArxWaitCursor wait;
    for (const std::string& path : paths) {
        std::vector<PlotFrameInfo> found;
        // A file already open is searched in its live database, so changes not yet saved count.
        // Any other file is loaded into a side database that is freed at the end of its pass.
        if (AcDbDatabase* open = openDrawingOf(path)) {
            CollectPlotFrames(open, checkBlock, settings, found);
        } else {
            auto side = std::make_unique<AcDbDatabase>();
            ArxDxfReport report;
            if (arxDxfIn(side.get(), path, &report) != Acad::eOk) {
                acutPrintf("\n文件版本比当前CAD版本高,不能打开");
                // Which file and why, so that a damaged or missing file is not taken for a version.
                acutPrintf("\n%s: %s", path.c_str(), report.error.c_str());
                // An unreadable file does not go into withoutFrames: that list is for files that
                // were read and had no frame.
                continue;
            }
            CollectPlotFrames(side.get(), checkBlock, settings, found);
        }
        if (found.empty() && withoutFrames) withoutFrames->push_back(path);
        for (PlotFrameInfo& f : found) {
            // The frame gets the path as the caller wrote it, whichever spelling the open document
            // uses for the same file.
            f.fileName = path;
            frames.push_back(f);
        }
    }
    return true;
}

// ---- the contents ----

CXDrawingDirGridCtrl::CXDrawingDirGridCtrl(AcEdModalDialog& dialog, std::string name)
    : m_dialog(dialog), m_name(std::move(name)) {}

void CXDrawingDirGridCtrl::resetAppendRow() {
    // One text for each data column, without the running number: grid column c is kept at c - 1.
    // The size must follow the directory's column count, because later edits are checked against
    // it.
    m_append.assign(m_dir ? m_dir->dataColumns() : 0, std::string());
}

// The directory is borrowed and must outlive its use by the grid. Calling this again, as the
// extraction does, swaps the data and clears the append row and the modified flag, but adds no
// second grid.
void CXDrawingDirGridCtrl::SetRows(DrawingDirectory* dir, bool editable) {
    m_dir = dir;
    m_editable = editable;
    resetAppendRow();
    m_modified = false;
    if (!m_added) {
        // No headings: the title row is the grid's first row, typed into like the entries.
        m_dialog.addGrid(m_name, "", {}, false, true);
        // The running numbers three characters wide; the entries' columns keep the grid's widths.
        m_dialog.setColumnWidths(m_name, [](int c, int) { return std::vector<int>{3 * c}; });
        m_added = true;
    }
    Refresh();
}

// The columns are rebuilt along with the rows because inserting or deleting a column changes their
// number.
void CXDrawingDirGridCtrl::Refresh() {
    using Column = AcEdModalDialog::GridColumn;
    // The running numbers are not typed.
    std::vector<Column> columns{{Column::kText, "序号", {}, false}};
    std::vector<std::vector<std::string>> rows;
    if (m_dir) {
        for (int c = 1; c <= m_dir->dataColumns(); ++c) columns.push_back({Column::kText, "", {}, m_editable});
        // gridRows counts the append row too, so R is that row's index and the loop includes it.
        // With five grid rows, row 0 holds the titles, rows 1 to 3 the entries and row 4 the
        // append row.
        const int R = m_dir->gridRows() - 1;
        for (int r = 0; r <= R; ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < m_dir->gridColumns(); ++c) row.push_back(DirGridDisplayCallback(r, c));
            rows.push_back(std::move(row));
        }
    }
    m_dialog.setGridColumns(m_name, std::move(columns));
    m_dialog.setRows(m_name, std::move(rows));
}

std::string CXDrawingDirGridCtrl::DirGridDisplayCallback(int r, int c) const {
    if (!m_dir) return {};
    const int R = m_dir->gridRows() - 1;
    // The append row's texts are not in the directory yet, so they come from m_append. Its number
    // cell, column 0, is still asked of the directory.
    if (r == R && c > 0) return c - 1 < (int)m_append.size() ? m_append[c - 1] : std::string();
    return m_dir->gridText(r, c);
}

// Mirrors a column operation on the append row; index is the data column, not the grid column.
// Call it after the directory has accepted the operation and before the grid is redrawn. An index
// out of range is ignored, and an insertion may also take place at the end, where index equals n.
void CXDrawingDirGridCtrl::SyncNewRow(int operation, int index) {
    const int n = (int)m_append.size();
    switch (operation) {
    case kRemove:
        if (index >= 0 && index < n) m_append.erase(m_append.begin() + index);
        break;
    case kInsert:
        if (index >= 0 && index <= n) m_append.insert(m_append.begin() + index, std::string());
        break;
    case kSwapLeft:
        if (index > 0 && index < n) std::swap(m_append[index], m_append[index - 1]);
        break;
    case kSwapRight:
        if (index >= 0 && index + 1 < n) std::swap(m_append[index], m_append[index + 1]);
        break;
    }
}

void CXDrawingDirGridCtrl::GetSelection(int& r, int& r2, int& c) const {
    // The first and last selected rows are taken as the ends of one block, so rows between them
    // count as selected as well. With no selection all three results are -1, which the callers use
    // as "none".
    std::vector<int> rows = m_dialog.selectedRows(m_name);
    r = rows.empty() ? -1 : rows.front();
    r2 = rows.empty() ? -1 : rows.back();
    c = rows.empty() ? -1 : m_dialog.focusColumn(m_name);
}

void CXDrawingDirGridCtrl::SetSelection(int r, int r2, int c) {
    // The grid is redrawn before selecting, since the rows may just have moved or changed in
    // number.
    Refresh();
    std::vector<int> rows;
    // A negative r selects nothing, although the counter starts at 0: the test on r stops the loop
    // at once. From 2 to 4 it selects rows 2, 3 and 4.
    for (int i = std::max(r, 0); i <= r2 && r >= 0; ++i) rows.push_back(i);
    m_dialog.selectRows(m_name, rows);
    m_dialog.setGridFocus(m_name, r, c);
}

int CXDrawingDirGridCtrl::DeleteSelectedRows() {
    int r, r2, c;
    GetSelection(r, r2, c);
    if (!m_dir || !m_dir->deleteRows(r, r2)) return 0;
    m_modified = true;
    // The deleted rows' indexes may no longer exist, so the selection returns to the title row.
    SetSelection(0, 0, 0);
    return 1;
}

void CXDrawingDirGridCtrl::OnCellEdited(int row, int column, const std::string& text) {
    // Without a directory R is -1 and no row passes the test below. Column 0 is excluded because
    // the running numbers are not typed.
    const int R = m_dir ? m_dir->gridRows() - 1 : -1;
    if (row >= 0 && row <= R && column >= 1 && column <= (int)m_append.size()) {
        const std::string t(toolbase::Trim(text));
        if (row < R) {
            if (m_dir->setCell(row, column, t)) m_modified = true;
        } else {
            m_append[column - 1] = t;
            // The first cell with text turns the whole append row into an entry at once, its other
            // columns blank. With R = 3, typing "A-01" in row 3, column 2 sets m_append[1] and
            // adds the entry; the remaining cells are then filled in as an ordinary row. Blank
            // text adds nothing.
            if (!t.empty()) {
                m_dir->addEntry(m_append);
                resetAppendRow();
            }
        }
    }
    // The grid shows the stored (trimmed) text, and a new append row after a new entry.
    Refresh();
}

CDlg_DrawingDirInfo::CDlg_DrawingDirInfo(const VoskCDirectoryTable* table, bool checkBlock)
    : AcEdModalDialog("图纸目录对话框"), m_dir(table ? DrawingDirectory(*table) : DrawingDirectory()),
      m_checkBlock(checkBlock), m_grid(*this, "grid") {
    // The grid keeps a pointer to m_dir, so the buttons below change the same directory that it
    // shows. Their changes become visible through select or Refresh.
    m_grid.SetRows(&m_dir, true);
    // Each grid button acts on the selection: top row r, bottom row r2, column c.
    auto gridButton = [this](const char* name, const char* caption, std::function<void(int, int, int)> act) {
        // The selection is read at the click, not when the button is made. The action is captured
        // by value because gridButton's parameter is gone by then.
        addButton(name, caption, [this, act] {
            int r, r2, c;
            selection(r, r2, c);
            act(r, r2, c);
        });
    };
    gridButton("sort", "排序(&S)", [this](int, int, int c) { OnSortColumn(c); });
    // The selection moves along with the row, so that pressing again carries the same row further.
    // When the directory refuses the move, nothing is redrawn.
    gridButton("up", "行上移(&U)", [this](int r, int, int c) {
        if (m_dir.rowUp(r)) select(r - 1, r - 1, c);
    });
    gridButton("down", "行下移(&D)", [this](int r, int, int c) {
        if (m_dir.rowDown(r)) select(r + 1, r + 1, c);
    });
    // The append row follows each column operation, so that what is typed there stays in its column.
    gridButton("left", "列左移(&L)", [this](int r, int r2, int c) {
        if (!m_dir.columnLeft(c)) return;
        // c is a grid column and the append row counts data columns. Moving grid column 3 left
        // swaps m_append[2] with m_append[1], and the focus goes to grid column 2.
        m_grid.SyncNewRow(CXDrawingDirGridCtrl::kSwapLeft, c - 1);
        select(r, r2, c - 1);
    });
    gridButton("right", "列右移(&R)", [this](int r, int r2, int c) {
        if (!m_dir.columnRight(c)) return;
        m_grid.SyncNewRow(CXDrawingDirGridCtrl::kSwapRight, c - 1);
        select(r, r2, c + 1);
    });
    gridButton("fill", "智能填充(&A)", [this](int r, int r2, int c) { OnSmartFill(r, r2, c); });
    gridButton("insertRow", "插入行(&I)", [this](int r, int, int c) {
        if (m_dir.insertRow(r)) select(r, r, c);
    });
    addButton("deleteRows", "删除行(&E)", [this] { m_grid.DeleteSelectedRows(); });
    gridButton("insertColumn", "插入列(&N)", [this](int r, int r2, int c) {
        if (!m_dir.insertColumn(c)) return;
        m_grid.SyncNewRow(CXDrawingDirGridCtrl::kInsert, c - 1);
        select(r, r2, c);
    });
    gridButton("deleteColumn", "删除列(&M)", [this](int r, int r2, int c) {
        if (!m_dir.deleteColumn(c)) return;
        m_grid.SyncNewRow(CXDrawingDirGridCtrl::kRemove, c - 1);
        // Deleting the last column would leave the focus beyond the edge: with four data columns
        // and c = 4, three remain and the focus goes to column 3.
        select(r, r2, std::min(c, m_dir.dataColumns()));
    });
    addButton("extract", "目录提取(&T)", [this] { OnExtractFromFiles(); });
    setButtonCaptions("绘制(&O)...", "取消(&C)");
}

void CDlg_DrawingDirInfo::selection(int& r, int& r2, int& c) const { m_grid.GetSelection(r, r2, c); }

void CDlg_DrawingDirInfo::select(int r, int r2, int c) { m_grid.SetSelection(r, r2, c); }

void CDlg_DrawingDirInfo::onCellEdited(const std::string&, int row, int column, const std::string& text) {
    m_grid.OnCellEdited(row, column, text);
}

void CDlg_DrawingDirInfo::onUpdate() {
    int r, r2, c;
    selection(r, r2, c);
    const int rows = m_dir.gridRows(), R = rows - 1, n = m_dir.dataColumns();
    // With nothing selected r, r2 and c are -1, which fails each test below and disables these
    // buttons.
    const bool valid = r >= 0 && r2 >= r && c >= 0;
    setEnabled("sort", c > 0);
    // The title row and the append row keep their places. With five grid rows R is 4 and the
    // entries are 1 to 3, so rows 2 and 3 can go up and rows 1 and 2 can go down.
    setEnabled("up", rows >= 2 && r >= 2 && r < R);
    setEnabled("down", rows >= 2 && r >= 1 && r < R - 1);
    setEnabled("left", rows >= 2 && c >= 2 && c <= n);
    setEnabled("right", rows >= 2 && c >= 1 && c < n);
    // The difference must exceed 1, so a fill needs at least three rows, such as 2 to 4, and may
    // not start at the title row.
    setEnabled("fill", valid && r > 0 && c > 0 && r2 - r > 1);
    setEnabled("insertRow", r > 0);
    setEnabled("deleteRows", r > 0 && r < R);
    setEnabled("insertColumn", c > 0);
    setEnabled("deleteColumn", c > 0);
}

void CDlg_DrawingDirInfo::OnSortColumn(int c) {
    m_dir.SortByColumn(c - 1);
    m_grid.Refresh();
}

void CDlg_DrawingDirInfo::OnSmartFill(int r, int r2, int c) {
    if (m_dir.smartFill(c - 1, r, r2)) select(r, r2, c);
}

void CDlg_DrawingDirInfo::OnExtractFromFiles() {
    std::vector<std::string> paths;
    // Cancelling here, or plot settings that cannot be used, leaves the directory as it was: it is
    // changed only after all chosen files have been gone through.
    if (arxGetFiles("选择图形文件", "dxf", paths) != RTNORM) return;
    std::vector<PlotFrameInfo> frames;
    std::vector<std::string> without;
    if (!collectFramesOfFiles(paths, m_checkBlock, frames, &without)) return;
    m_dir.extractFrom(frames);
    // A full SetRows and not just a redraw, because the append row has to be sized for the columns
    // the directory has after the extraction.
    m_grid.SetRows(&m_dir, true);
    select(-1, -1, 0);
    // A list without entries would not say whether the files were read at all.
    if (!without.empty()) {
        std::string text = "以下文件中没有找到图框:";
        for (const std::string& f : without) text += "\n" + f;
        arxMessageBox(text, "目录提取", kArxMbIconInformation);
    }
}

bool CDlg_DrawingDirInfo::onOk() {
    m_dir.accept();
    return true;
}

// ---- the parameters ----

const std::vector<std::string>& directoryAlignments() {
    // The position in this list is the value stored in textAlign: 0 left, 1 centre, 2 right.
    // Display and lookup both rely on that order.
    static const std::vector<std::string> names{"左对齐", "中对齐", "右对齐"};
    return names;
}

CXDirHeaderGridCtrl::CXDirHeaderGridCtrl(AcEdModalDialog& dialog, std::string name)
    : m_dialog(dialog), m_name(std::move(name)) {}

// The headers are borrowed and edited in place, so the vector must stay alive while the grid uses
// it. A null pointer shows an empty grid.
void CXDirHeaderGridCtrl::SetHeaders(dirtable::Columns* headers, bool editable) {
    m_headers = headers;
    using Column = AcEdModalDialog::GridColumn;
    // The names are the contents dialog's titles and are edited there.
    std::vector<Column> columns{{Column::kText, "列名", {}, false},
                                CGridCellCombo::Column("对齐方式", directoryAlignments()),
                                {Column::kText, "格长度", {}, editable}};
    columns[1].editable = editable;
    if (m_added) {
        m_dialog.setGridColumns(m_name, std::move(columns));
    } else {
        m_dialog.addGrid(m_name, "", std::move(columns));
        m_dialog.setColumnWidths(m_name, CDlg_DrawingInfoControl::headerColumnWidths);
        m_added = true;
    }
    m_modified = false;
    Refresh();
}

void CXDirHeaderGridCtrl::Refresh() {
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; m_headers && i < m_headers->size(); ++i) {
        const auto& h = (*m_headers)[i];
        // A stored alignment outside 0 to 2 would index past the list, so it is shown as centred;
        // the stored value itself is not changed.
        int a = h.textAlign >= 0 && h.textAlign <= 2 ? h.textAlign : 1;
        rows.push_back({h.headerName, directoryAlignments()[a], toolbase::formatDouble(h.columnWidth)});
    }
    m_dialog.setRows(m_name, std::move(rows));
}

int CXDirHeaderGridCtrl::AlignmentOf(const std::string& name) {
    const auto& names = directoryAlignments();
    auto it = std::find(names.begin(), names.end(), name);
    // An unknown name becomes centred, the same fallback as in the display.
    return it == names.end() ? 1 : int(it - names.begin());
}

void CXDirHeaderGridCtrl::SetAlignmentOfSelection(int alignment) {
    const int n = m_headers ? (int)m_headers->size() : 0;
    // One choice applies to all selected columns, so several can be aligned in one step.
    for (int r : m_dialog.selectedRows(m_name))
        if (r >= 0 && r < n) (*m_headers)[r].textAlign = alignment;
    m_modified = true;
    Refresh();
}

void CXDirHeaderGridCtrl::OnCellEdited(int row, int column, const std::string& text) {
    if (column == 1) {
        // The row edited is not used here: the alignment goes to the selection.
        SetAlignmentOfSelection(AlignmentOf(text));
    } else if (column == 2 && m_headers && row >= 0 && row < (int)m_headers->size()) {
        // A width that is no positive number leaves the column as it was.
        const std::string t(toolbase::Trim(text));
        // Only the leading number counts: "45mm" sets 45, while "abc" reads as 0 and is refused.
        // The redraw below then puts the old width back in the cell.
        double w = leadingReal(t);
        if (!t.empty() && w > 0) {
            (*m_headers)[row].columnWidth = w;
            m_modified = true;
        }
        Refresh();
    }
}

CDlg_DrawingInfoControl::CDlg_DrawingInfoControl(dirtable::Rows rows, dirtable::Columns headers,
                                                     const AcDbObjectId& table)
    : AcEdModalDialog("目录绘制参数控制"), m_rows(std::move(rows)), m_headers(std::move(headers)),
      m_grid(*this, "headers"), m_table(table) {
    // At least one row must exist, because the headers may be built from m_rows[0] just below.
    if (m_rows.empty()) m_rows.push_back(dirtable::Row());
    if (m_headers.empty()) {
        // Without headers, the first row supplies the titles, with a number column put in front.
        // Two titles give three headers, each 50 wide and centred.
        m_headers.push_back({"序号", 50.0, 1});
        for (const std::string& title : m_rows[0]) m_headers.push_back({title, 50.0, 1});
    }
    m_grid.SetHeaders(&m_headers, true);
    addChoice("style", "字体样式(&S):", {});
    addField("textHeight", "字体高度(&H):");
    // Each pick button says what it measures in the drawing: four bare "..." looked alike.
    addButton("pickTextHeight", "量取字高...", [this] { pickDistance("textHeight", "\n输入字体高度<%g>: "); });
    addField("cellHeight", "栅格高度(&A):");
    addButton("pickCellHeight", "量取格高...", [this] { pickDistance("cellHeight", "\n输入单元格高度<%g>: "); });
    addField("rows", "单栏行数(&L):");
    addButton("pickRows", "量取表高...", [this] { pickTableHeight(); });
    addGroup("");
    addCheck("double", "分栏处理", true);
    addField("gap", "栏间距(&G):");
    addButton("pickGap", "量取栏距...", [this] { pickDistance("gap", "\n输入目录栏间距<%g>: "); });
    setButtonCaptions("绘制(&D)", "取消(&C)");
}

void CDlg_DrawingInfoControl::onInitDialog() {
    LWRAPI::StringArray styles;
    LWRAPI::GetAllTextStyle(styles, acdbCurDwg());
    std::vector<std::string> names(styles.begin(), styles.end());
    std::sort(names.begin(), names.end());  // a sorted drop-down list
    setEntries("style", names);
    std::string style;
    // An existing table supplies its own values. If it cannot be opened, the members keep their
    // starting values and the style falls back to the first entry.
    if (!m_table.isNull()) {
        AcDbObjectPointer<VoskCDirectoryTable> t(m_table, AcDb::kForRead);
        if (t.openStatus() == Acad::eOk) {
            m_rowsPerBlock = t->GetRowsPerBlock();
            m_cellHeight = t->GetCellHeight();
            m_textHeight = t->GetTextHeight();
            m_columnGap = t->GetColumnGap();
            m_twoColumns = t->IsDoubleColumn();
            style = t->GetTextStyleName();
        }
        setButtonCaptions("确定(&D)", cancelCaption());
    } else {
        winapi::Profile& p = arxAppProfile();
        m_rowsPerBlock = p.getInt(kSection, "Row count", m_rowsPerBlock);
        // A stored value of 0 or less, or one that does not begin with a number, is passed over
        // and the member keeps its starting value.
        auto positive = [&](const char* key, double& v, const char* def) {
            double read = leadingReal(p.getString(kSection, key, def));
            if (read > 0) v = read;
        };
        positive("GridHeight", m_cellHeight, "7");
        positive("FontHeight", m_textHeight, "3.5");
        positive("ColumnGap", m_columnGap, "10");
        m_twoColumns = p.getInt(kSection, "ColumnCheck", 1) != 0;
        style = p.getString(kSection, "FontStyle", "STANDARD");
    }
    // As a drop-down list finds a string: the first entry beginning with it, case ignored;
    // else the first entry.
    std::string chosen = names.empty() ? std::string() : names.front();
    // "STANDARD" finds "Standard" this way. An empty style name is a prefix of any name, so it
    // takes the first entry.
    const std::string u = upperAscii(style);
    for (const auto& n : names)
        if (upperAscii(n).compare(0, u.size(), u) == 0) {
            chosen = n;
            break;
        }
    setField("style", chosen);
    setField("rows", std::to_string(m_rowsPerBlock));
    setField("cellHeight", toolbase::formatDouble(m_cellHeight));
    setField("textHeight", toolbase::formatDouble(m_textHeight));
    setField("gap", toolbase::formatDouble(m_columnGap));
    setChecked("double", m_twoColumns);
}

void CDlg_DrawingInfoControl::onUpdate() {
    // Disabling does not exempt the gap from checking: readFields still requires a valid number in
    // it.
    setEnabled("gap", checked("double"));
    setEnabled("pickGap", checked("double"));
}

void CDlg_DrawingInfoControl::onCellEdited(const std::string&, int row, int column, const std::string& text) {
    m_grid.OnCellEdited(row, column, text);
}

std::vector<int> CDlg_DrawingInfoControl::headerColumnWidths(int c, int clientWidth) {
    // The space left after 11 character widths is shared equally, so the three columns fill the
    // grid. With c = 8 and a width of 400, s is (400 - 88) / 3 = 104 and the columns are 136, 136
    // and 128. In a grid narrower than 88, s is 0 and the columns keep 32, 32 and 24.
    const int s = std::max(0, clientWidth - 11 * c) / 3;
    return {s + 4 * c, s + 4 * c, s + 3 * c};
}

void CDlg_DrawingInfoControl::setAlignmentOfSelection(const std::string& name) {
    m_grid.SetAlignmentOfSelection(CXDirHeaderGridCtrl::AlignmentOf(name));
}

void CDlg_DrawingInfoControl::pickDistance(const char* name, const char* prompt) {
    char text[128];
    // The prompt serves as the format string and must contain exactly one conversion for a double,
    // which shows the field's present value as the default.
    std::snprintf(text, sizeof text, prompt, leadingReal(field(name)));
    beginEditorCommand();
    double d = 0;
    // Any answer other than a distance leaves the field alone, but the editor command is completed
    // either way.
    if (acedGetDist(nullptr, text, &d) == RTNORM) setField(name, toolbase::formatDouble(d));
    completeEditorCommand();
}

void CDlg_DrawingInfoControl::pickTableHeight() {
    const double h = leadingReal(field("cellHeight"));
    const int n = std::atoi(field("rows").c_str());
    char text[128];
    // The height offered is that of the present fields: 30 rows of 7 give 210.
    std::snprintf(text, sizeof text, "\n输入表格总高度<%g>: ", n * h);
    beginEditorCommand();
    for (;;) {
        double d = 0;
        if (acedGetDist(nullptr, text, &d) != RTNORM) break;
        // A cell height of 0 would give no row count at all: asked again like too few rows.
        const double rows = h > 0 ? std::trunc(d / h) : 0;
        // With a cell height of 7, a total of 35 gives 5 rows and is asked again, while 42 gives 6
        // and is accepted. The upper limit keeps the conversion to long in range.
        if (rows > 5 && rows <= 2147483647.0) {
            setField("rows", std::to_string((long)rows));
            break;
        }
        acutPrintf("\n行数太少！请重新选择表格总高");
    }
    completeEditorCommand();
}

bool CDlg_DrawingInfoControl::readFields(int& rows, double& cell, double& text, double& gap) const {
    // The table keeps its rows per column in 16 bits, so more than 32767 would come back as
    // another number; heights must be above 0, as the table refuses anything else.
    struct Real {
        // Each entry names a field, where its value goes, its upper limit and whether 0 is
        // refused. The loop takes them in this order and stops at the first bad one with a single
        // message.
        const char* name;
        double* value;
        double high;
        bool positive;
    } reals[] = {{"cellHeight", &cell, 1e9, true}, {"textHeight", &text, 1e10, true}, {"gap", &gap, 1e7, false}};
    if (!parseInt(field("rows"), rows)) return arxMessageBox("请输入一个整数。", "", kArxMbIconWarning), false;
    if (rows < VoskCDirectoryTable::kMinRowsPerBlock || rows > 32767)
        return arxMessageBox("请输入一个介于 5 和 32767 之间的整数。", "", kArxMbIconWarning), false;
    for (const Real& r : reals) {
        // The value is stored before its range is checked, so after a false result the outputs
        // must not be used. onOk therefore reads into locals first.
        if (!parseReal(field(r.name), *r.value)) return arxMessageBox("请输入一个数字。", "", kArxMbIconWarning), false;
        const bool low = r.positive ? *r.value <= 0 : *r.value < 0;
        if (low || *r.value > r.high) {
            std::string what = std::string(r.positive ? "请输入一个大于 0 且不大于 " : "请输入一个介于 0 和 ") +
                               toolbase::formatDouble(r.high) + (r.positive ? " 的数字。" : " 之间的数字。");
            arxMessageBox(what, "", kArxMbIconWarning);
            return false;
        }
    }
    return true;
}

Acad::ErrorStatus CDlg_DrawingInfoControl::apply(VoskCDirectoryTable* t, const std::string& style, int rows,
                                                   double cell, double text, double gap, bool twoColumns) const {
    if (!style.empty()) t->SetTextStyle(style);
    Acad::ErrorStatus es;
    // The chain stops at the first setter that fails and returns its status; settings made before
    // it stay on the object. The cast to 16 bits loses nothing, since readFields has limited the
    // rows to 32767.
    if ((es = t->SetDoubleColumn(twoColumns)) != Acad::eOk || (es = t->SetTextHeight(text)) != Acad::eOk ||
        (es = t->SetColumnGap(gap)) != Acad::eOk || (es = t->SetCellHeight(cell)) != Acad::eOk ||
        (es = t->SetRowsPerBlock((Adesk::Int16)rows)) != Acad::eOk)
        return es;
    return t->SetData(m_rows, m_headers);
}

bool CDlg_DrawingInfoControl::onOk() {
    int rows;
    double cell, text, gap;
    // Returning false keeps the dialog open for correction, with neither the members nor the
    // profile changed.
    if (!readFields(rows, cell, text, gap)) return false;
    // The members are set before any table is made because InsertNewTables reads its layout from
    // them.
    m_rowsPerBlock = rows, m_cellHeight = cell, m_textHeight = text, m_columnGap = gap;
    m_twoColumns = checked("double");
    const std::string style = field("style");
    winapi::Profile& p = arxAppProfile();
    // These keys are the ones onInitDialog reads for a new table. They are written when an
    // existing table is edited too, so its settings become the next defaults.
    p.writeInt(kSection, "Row count", rows);
    p.writeString(kSection, "GridHeight", toolbase::formatDouble(cell));
    p.writeString(kSection, "FontHeight", toolbase::formatDouble(text));
    p.writeString(kSection, "ColumnGap", toolbase::formatDouble(gap));
    p.writeInt(kSection, "ColumnCheck", m_twoColumns ? 1 : 0);
    p.writeString(kSection, "FontStyle", style);
    if (!m_table.isNull()) {
        // Its base point, start row and colours stay: a continuation table stays one.
        AcDbObjectPointer<VoskCDirectoryTable> t(m_table, AcDb::kForWrite);
        Acad::ErrorStatus es = t.openStatus();
        if (es == Acad::eOk) es = apply(t.object(), style, rows, cell, text, gap, m_twoColumns);
        // A failed update is reported on the command line and the dialog still closes.
        if (es != Acad::eOk) acutPrintf("\n目录表未能更新: %s", acadErrorStatusText(es));
        return true;
    }
    // The dialog stays hidden while the tables are placed and does not come back.
    beginEditorCommand();
    InsertNewTables(style);
    return true;
}

int CDlg_DrawingInfoControl::InsertNewTables(const std::string& style) {
    m_ids.clear();
    AcGePoint3d at = AcGePoint3d::kOrigin;
    double dx = 0;
    int start = 0;
    // Each pass makes one table that starts at the row where the one before ended, until the rows
    // are used up. The first stands at the origin with its default start row.
    for (bool first = true;; first = false) {
        auto* t = new VoskCDirectoryTable;
        // The table is not in the database yet, so it must be deleted here on failure. Tables from
        // earlier passes stay and are still placed.
        if (apply(t, style, m_rowsPerBlock, m_cellHeight, m_textHeight, m_columnGap, m_twoColumns) != Acad::eOk ||
            t->SetBasePoint(at) != Acad::eOk || (!first && t->SetStartRow((Adesk::Int16)start) != Acad::eOk)) {
            delete t;
            break;
        }
        AcDbObjectId id;
        // Once added, the table belongs to the database and is closed, not deleted; only a failed
        // addition leaves it to be freed here.
        if (LWRAPI::AddToMSpace(t, id) != 1) {
            delete t;
            break;
        }
        // Read while the table is still open, since t may not be used after close.
        const int next = t->GetNextStartRow();
        if (first) {
            AcDbExtents e;
            // The step is the first table's width plus a fifth: a width of 100 puts the tables at
            // x = 0, 120 and 240.
            if (t->getGeomExtents(e) == Acad::eOk) dx = 1.2 * (e.maxPoint().x - e.minPoint().x);
        }
        t->close();
        m_ids.push_back(id);
        // A table that shows nothing more than the one before would chain for ever.
        if (next <= start || next > 32767) break;
        start = next;
        at.x += dx;
    }
    if (m_ids.empty()) return 1;
    // The whole chain is dragged as one group from the origin, where its first table stands. If
    // the placing is broken off, all of its tables are erased and the list is emptied, so that no
    // id of an erased table remains.
    if (DragIntoPlace(m_ids, AcGePoint3d::kOrigin, false) != RTNORM) {
        LWRAPI::DeleteObjectIdArr(m_ids);
        m_ids.clear();
    }
    return 1;
}

}  // namespace linewright
