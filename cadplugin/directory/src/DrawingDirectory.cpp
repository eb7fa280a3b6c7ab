/*
 * Holds a drawing directory as a title row, entries and column headers, edits it as a grid, and
 * writes it into a table entity. Two column indexes meet here: grid operations count from 1 after
 * the running number, so grid column c is cell c - 1 of a row but header c, while sorting and
 * filling take the cell index from 0. The column count is read from row 0, which the constructors
 * guarantee and the row operations leave in place. Rows may be shorter than the titles, hence the
 * length checks. The sort direction and the fill pattern persist between calls.
 */
#include "DrawingDirectory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "DirectoryTable.h"
#include "arx/AcDbEntities.h"

namespace linewright {

DrawingDirectory::DrawingDirectory(dirtable::Rows rows) : m_rows(std::move(rows)) {
    if (m_rows.empty()) m_rows.push_back(dirtable::Row(4));
    defaultHeaders();
}

DrawingDirectory::DrawingDirectory(const VoskCDirectoryTable& table) {
    table.GetData(m_rows, m_headers);
    // A table without rows gets one title row as wide as its headers less the running number: 4
    // headers give 3 empty cells.
    if (m_rows.empty()) m_rows.push_back(dirtable::Row(m_headers.empty() ? 0 : m_headers.size() - 1));
    // Header 0 numbers the rows; the others follow the data columns.
    while (m_headers.size() < m_rows[0].size() + 1) m_headers.push_back({"", 50.0, 1});
}

std::string DrawingDirectory::gridText(int r, int c) const {
    const int R = (int)m_rows.size();
    // r == R passes because it is the append row: with 3 table rows, grid row 3 shows the number 3
    // and empty cells.
    if (r < 0 || r > R || c < 0 || c > dataColumns()) return {};
    if (c == 0) return r == 0 ? "序号" : std::to_string(r);
    if (r == R) return {};
    const dirtable::Row& row = m_rows[r];
    return c - 1 < (int)row.size() ? row[c - 1] : std::string();
}

bool DrawingDirectory::setCell(int r, int c, const std::string& text) {
    if (r < 0 || r >= (int)m_rows.size() || c < 1 || c > dataColumns()) return false;
    // Grows a short row just far enough to hold cell c - 1; the max keeps a longer row from being
    // cut.
    m_rows[r].resize(std::max<size_t>(m_rows[r].size(), c));
    m_rows[r][c - 1] = text;
    return true;
}

void DrawingDirectory::addEntry(dirtable::Row row) { m_rows.push_back(std::move(row)); }

bool DrawingDirectory::rowUp(int r) {
    // Row 1 is refused, since moving it up would push the titles out of row 0.
    if (!(r > 1 && r < (int)m_rows.size())) return false;
    std::swap(m_rows[r], m_rows[r - 1]);
    return true;
}

bool DrawingDirectory::rowDown(int r) {
    if (!(r > 0 && r < (int)m_rows.size() - 1)) return false;
    std::swap(m_rows[r], m_rows[r + 1]);
    return true;
}

bool DrawingDirectory::columnLeft(int c) {
    if (!(c > 1 && c <= dataColumns())) return false;
    for (auto& row : m_rows)
        if ((int)row.size() >= c) std::swap(row[c - 1], row[c - 2]);
    // Moves the header with its cells, so that width and alignment stay with the column.
    if ((int)m_headers.size() > c) std::swap(m_headers[c], m_headers[c - 1]);
    return true;
}

bool DrawingDirectory::columnRight(int c) {
    if (!(c > 0 && c < dataColumns())) return false;
    for (auto& row : m_rows)
        if ((int)row.size() > c) std::swap(row[c - 1], row[c]);
    if ((int)m_headers.size() > c + 1) std::swap(m_headers[c], m_headers[c + 1]);
    return true;
}

bool DrawingDirectory::insertRow(int r) {
    // r may equal the row count: the new entry then lands after the last one, just before the
    // append row.
    if (!(r > 0 && r <= (int)m_rows.size())) return false;
    m_rows.insert(m_rows.begin() + r, dirtable::Row(m_rows[0].size()));
    return true;
}

bool DrawingDirectory::deleteRows(int r, int r2) {
    bool any = false;
    // Erases from the bottom up so that the indexes still to be visited stay valid. The bounds are
    // clamped to the entries: with 3 rows, 0..3 runs from 2 down to 1.
    for (int i = std::min(r2, (int)m_rows.size() - 1); i >= std::max(r, 1); --i) {
        m_rows.erase(m_rows.begin() + i);
        any = true;
    }
    return any;
}

bool DrawingDirectory::insertColumn(int c) {
    if (!(c > 0 && c <= dataColumns())) return false;
    // The clamp keeps the insertion point inside a short row, which gets the empty cell at its
    // end.
    for (auto& row : m_rows) row.insert(row.begin() + std::min<size_t>(c - 1, row.size()), std::string());
    m_headers.insert(m_headers.begin() + std::min<size_t>(c, m_headers.size()), {"", 50.0, 1});
    return true;
}

bool DrawingDirectory::deleteColumn(int c) {
    if (!(c > 0 && c <= dataColumns())) return false;
    for (auto& row : m_rows)
        if ((int)row.size() >= c) row.erase(row.begin() + (c - 1));
    if ((int)m_headers.size() > c) m_headers.erase(m_headers.begin() + c);
    return true;
}

// Rebuilds the headers from row 0, discarding earlier widths and alignments.
void DrawingDirectory::defaultHeaders() {
    m_headers = {{"序号", 50.0, 1}};
    for (const std::string& title : m_rows[0]) m_headers.push_back({title, 50.0, 1});
}

void DrawingDirectory::extractFrom(const std::vector<PlotFrameInfo>& frames) {
    m_rows = {{"图纸名称", "图纸编号", "图幅"}};
    for (const PlotFrameInfo& f : frames) m_rows.push_back({f.drawingName, f.drawingNumber, f.paper});
    defaultHeaders();
}

void DrawingDirectory::accept() {
    // Only the names change; widths and alignments set earlier survive.
    for (size_t i = 0; i < m_rows[0].size() && i + 1 < m_headers.size(); ++i) m_headers[i + 1].headerName = m_rows[0][i];
}

namespace {

bool numberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Collects one number per run of number characters: "A12-B3.5" has the runs "12-" and "3.5" and
// gives 12 and 3.5.
std::vector<double> numbersIn(const std::string& s) {
    std::vector<double> out;
    for (size_t i = 0; i < s.size();) {
        if (!numberChar(s[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && numberChar(s[j])) ++j;
        out.push_back(std::strtod(s.substr(i, j - i).c_str(), nullptr));  // its longest valid prefix
        i = j;
    }
    return out;
}

}  // namespace

int DrawingDirectory::CompareDirRowsByColumn(const std::string& a, const std::string& b) {
    std::vector<double> na = numbersIn(a), nb = numbersIn(b);
    // The first pair of unequal numbers decides: "A12" against "A15" gives -3, so -1.
    if (!na.empty() && !nb.empty()) {
        size_t i = 0;
        for (; i < na.size() && i < nb.size(); ++i) {
            if (na[i] == nb[i]) continue;
            double d = std::trunc(na[i] - nb[i]);
            return d == 0 ? 0 : d < 0 ? -1 : 1;
        }
        // With the shared numbers equal, the text holding more numbers comes later: "A1" precedes
        // "A1 B2".
        if (na.size() != nb.size()) return na.size() > nb.size() ? 1 : -1;
    }
    // Reached when a text has no number or both hold the same ones, as "A1" and "B1" do.
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

void DrawingDirectory::SortByColumn(int column) {
    if (column < 0 || m_rows.empty()) return;
    auto cell = [column](const dirtable::Row& r) { return column < (int)r.size() ? r[column] : std::string(); };
    // Stable, so that rows the order counts as equal keep their places.
    std::stable_sort(m_rows.begin() + 1, m_rows.end(), [&](const dirtable::Row& x, const dirtable::Row& y) {
        return CompareDirRowsByColumn(cell(x), cell(y)) < 0;
    });
    // After the flip, true means this call leaves ascending order. The next call sorts ascending
    // again and then reverses, which also reverses rows that compare equal.
    m_sortDescending = !m_sortDescending;
    if (!m_sortDescending) std::reverse(m_rows.begin() + 1, m_rows.end());
}

// Finds the shared prefix, then each text's number, then requires the remainders to match. JS-01
// and JS-02 give prefix "JS-", 2 digits, start 1 and step 1. The prefix stops at the first digit
// even where both agree, so JS-10 and JS-11 yield 10 and 11, not 0 and 1.
bool DrawingDirectory::AnalyseFillPattern(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i] && !(a[i] >= '0' && a[i] <= '9')) ++i;
    size_t ea = i, eb = i;
    while (ea < a.size() && numberChar(a[ea])) ++ea;
    while (eb < b.size() && numberChar(b[eb])) ++eb;
    size_t k = 0;
    while (ea + k < a.size() && eb + k < b.size() && a[ea + k] == b[eb + k]) ++k;
    // Nothing is stored before this test, which is what preserves the last pattern on failure.
    if (ea + k != a.size() || eb + k != b.size()) return false;
    m_fill.prefix = a.substr(0, i);
    m_fill.suffix = a.substr(ea);
    m_fill.digits = ea - i;
    m_fill.start = m_fill.digits ? std::strtod(a.substr(i, m_fill.digits).c_str(), nullptr) : 0;
    m_fill.step = (eb > i ? std::strtod(b.substr(i, eb - i).c_str(), nullptr) : 0) - m_fill.start;
    return true;
}

std::string DrawingDirectory::MakeFillText(int n) const {
    std::string number;
    // Two equal texts without a number leave start and step at 0, and the text is repeated with no
    // digits added.
    if (m_fill.start != 0 || m_fill.step != 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", n * m_fill.step + m_fill.start);
        number = buf;
        // %g writes no leading zeros, so they are restored here: for JS-01, JS-02 and n = 2, "3"
        // becomes "03".
        if (number.size() < m_fill.digits) number.insert(0, m_fill.digits - number.size(), '0');
    }
    return m_fill.prefix + number + m_fill.suffix;
}

bool DrawingDirectory::smartFill(int column, int first, int last) {
    if (column < 0 || first < 1 || first + 1 >= (int)m_rows.size()) return false;
    const auto& ra = m_rows[first];
    const auto& rb = m_rows[first + 1];
    if (column >= (int)ra.size() || column >= (int)rb.size()) return false;
    if (!AnalyseFillPattern(ra[column], rb[column])) return false;
    // Row `first` is step 0, so with first = 1 row 3 gets n = 2. Rows too short to have the column
    // are skipped.
    for (int r = first + 2; r <= last && r < (int)m_rows.size(); ++r)
        if (column < (int)m_rows[r].size()) m_rows[r][column] = MakeFillText(r - first);
    return true;
}

AcDbObjectId insertDirectoryTable(AcDbDatabase* db, const DrawingDirectory& dir, const AcGePoint3d& at) {
    auto* t = new VoskCDirectoryTable;
    t->SetBasePoint(at);
    AcDbBlockTableRecord* ms = nullptr;
    // SetData runs first, so if it fails the model space has not been opened and only the table
    // needs freeing.
    if (t->SetData(dir.rows(), dir.headers()) != Acad::eOk ||
        acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete t;
        return {};
    }
    t->setDatabaseDefaults(db);
    AcDbObjectId id;
    Acad::ErrorStatus es = ms->appendAcDbEntity(id, t);
    ms->close();
    // Until the append succeeds the table belongs to this function and must be deleted on failure;
    // afterwards the database owns it and it is only closed.
    if (es != Acad::eOk) {
        delete t;
        return {};
    }
    t->SetTextStyle("STANDARD");
    t->close();
    return id;
}

Acad::ErrorStatus updateDirectoryTable(const AcDbObjectId& table, const DrawingDirectory& dir) {
    VoskCDirectoryTable* t = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(t, table, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    // The status is kept so that the table is closed even when SetData fails.
    es = t->SetData(dir.rows(), dir.headers());
    t->close();
    return es;
}

}  // namespace linewright
