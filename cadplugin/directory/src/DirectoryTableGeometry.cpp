// How the directory table shows itself and answers editing: everything is laid out afresh from
// the table's fields. The table lies in the plane through its base point parallel to the world
// XY plane and extends right and down from it.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "DirectoryTable.h"
#include "arx/AcTextMetrics.h"

namespace {

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
// The result is cut at 255 characters, so text of unknown length, such as the style name in
// listText, is joined on outside this function.
std::string format(const char* f, ...) {
    char b[256];
    va_list ap;
    va_start(ap, f);
    vsnprintf(b, sizeof b, f, ap);
    va_end(ap);
    return b;
}

}  // namespace

double VoskCDirectoryTable::BlockWidth() const {
    double w = 0;
    for (const DIRHEADER& c : m_columns) w += c.columnWidth;
    return w;
}

double VoskCDirectoryTable::TableWidth() const {
    // Four columns of 50 and a gap of 5 give 200 for one block and 405 for two.
    double w = BlockWidth();
    return m_doubleColumn ? 2 * w + m_columnGap : w;
}

double VoskCDirectoryTable::textWidth(const std::string& s) const {
    // The advance is taken as the width at height 1, so it grows in step with the text height.
    return arxtext::advance(s, m_textStyleId) * m_textHeight;
}

// A text keeps half its height clear of the edge it is aligned to. One 10 wide and 3.5 high in a
// cell 50 wide starts at 1.75 for left, 38.25 for right and 20 for centred. The y of -1.75 puts
// its base line half a text height below the middle line, so the text straddles it.
AcGeVector3d VoskCDirectoryTable::GetCellTextOffset(const std::string& text, double w, int textAlign) const {
    double ex = textWidth(text), ey = m_textHeight;
    double x;
    switch (textAlign) {
    case 0: x = m_textHeight / 2; break;
    case 2: x = w - m_textHeight / 2 - ex; break;
    default: x = (w - ex) / 2; break;  // centred, also for alignments no editor offers
    }
    return {x, -ey / 2, 0};
}

// Gives the inner rules only; draw and BuildPieces make the outline themselves.
void VoskCDirectoryTable::rules(std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& vertical,
                                std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& horizontal) const {
    const AcGePoint3d& p = m_basePoint;
    double W = BlockWidth(), Y = TableDepth(), H = m_cellHeight;
    int blocks = m_doubleColumn ? 2 : 1;
    auto rule = [&](double x) { vertical.push_back({p + AcGeVector3d(x, 0, 0), p + AcGeVector3d(x, Y, 0)}); };
    double x = 0;
    for (int b = 0; b < blocks; ++b) {
        if (b > 0) {
            x += m_columnGap;
            rule(x);
        }
        for (size_t i = 0; i < m_columns.size(); ++i) {
            x += m_columns[i].columnWidth;
            // The last right edge is skipped because the outline runs there. Two blocks of four
            // columns 50 wide with a gap of 5 get rules at 50, 100, 150 and 200, then 205, 255,
            // 305 and 355, but none at 405.
            if (!(b == blocks - 1 && i + 1 == m_columns.size())) rule(x);
        }
    }
    // Starts at 1 because the top edge belongs to the outline, as does the bottom one: 30 rows
    // give 29 rules in each block, interrupted at the gap.
    for (int k = 1; k < m_rowsPerBlock; ++k)
        for (int b = 0; b < blocks; ++b) {
            double x0 = b * (W + m_columnGap);
            horizontal.push_back({p + AcGeVector3d(x0, -k * H, 0), p + AcGeVector3d(x0 + W, -k * H, 0)});
        }
}

std::vector<VoskCDirectoryTable::TextItem> VoskCDirectoryTable::texts() const {
    std::vector<TextItem> out;
    const AcGePoint3d& p = m_basePoint;
    double W = BlockWidth(), H = m_cellHeight, T = m_textHeight;
    int blocks = m_doubleColumn ? 2 : 1;
    for (int b = 0; b < blocks; ++b) {
        double x = b * (W + m_columnGap);
        for (const DIRHEADER& c : m_columns) {
            double ex = textWidth(c.headerName);
            // Titles are centred whatever the column's alignment, which applies to the body texts
            // alone. They come from the columns, not from row 0 of the list.
            out.push_back({p + AcGeVector3d(x + c.columnWidth / 2 - ex / 2, -H / 2 - T / 2, 0), c.headerName, true});
            x += c.columnWidth;
        }
    }
    // With no room below the titles, only the titles are shown.
    int perBlock = m_rowsPerBlock - 1;
    if (perBlock < 1) return out;
    int drawn = 0, block = 0, slot = 1;
    // A negative start row (only a damaged or hand-made table holds one) starts at the titles.
    for (int r = std::max<int>(0, m_startRow); r < GetRowCount(); ++r) {
        // The number shown is the row's index in the whole list, so a continuation table that
        // starts at row 59 goes on counting from 59.
        std::vector<std::string> cells{std::to_string(r)};
        cells.insert(cells.end(), m_rows[r].begin(), m_rows[r].end());
        double x = block * (W + m_columnGap);
        // Strings beyond the last column have no cell and are not shown.
        for (size_t i = 0; i < cells.size() && i < m_columns.size(); ++i) {
            const DIRHEADER& c = m_columns[i];
            AcGeVector3d off = GetCellTextOffset(cells[i], c.columnWidth, c.textAlign);
            // Slot 0 is the title row. In slot 1, with cells 7 high and text 3.5 high, y is -7 -
            // 3.5 - 1.75 = -12.25.
            out.push_back({p + AcGeVector3d(x + off.x, -slot * H - H / 2 + off.y, 0), cells[i], false});
            x += c.columnWidth;
        }
        ++drawn;
        ++slot;
        // drawn counts over both blocks, while slot starts again under the second block's titles.
        // With 29 body rows per block and start row 1, rows 1 to 29 go left and 30 to 58 right.
        // GetNextStartRow relies on this count, so the two must change together.
        if (drawn == perBlock) {
            if (!m_doubleColumn) break;
            block = 1;
            slot = 1;
        }
        if (drawn == 2 * perBlock) break;
    }
    return out;
}

// The outline comes first so that outlineOnly can stop right after it. The rest follows the order
// of draw; a change to what one of them shows must be made in the other, or the exploded table
// will differ from the drawn one.
void VoskCDirectoryTable::BuildPieces(AcDbVoidPtrArray& pieces, bool outlineOnly) const {
    const AcGePoint3d& p = m_basePoint;
    double X = TableWidth(), Y = TableDepth();
    auto* outline = new AcDbPolyline(4);
    unsigned i = 0;
    for (AcGeVector3d v : {AcGeVector3d(0, 0, 0), AcGeVector3d(X, 0, 0), AcGeVector3d(X, Y, 0), AcGeVector3d(0, Y, 0)})
        outline->addVertexAt(i++, AcGePoint2d(p.x + v.x, p.y + v.y));
    // The vertices are 2D, so the base point's z is carried as the elevation.
    outline->setElevation(p.z);
    outline->setClosed(true);
    pieces.push_back(outline);
    if (outlineOnly) return;
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> vertical, horizontal;
    rules(vertical, horizontal);
    for (const auto* list : {&vertical, &horizontal})
        for (const auto& [a, b] : *list) pieces.push_back(new AcDbLine(a, b));
    for (const TextItem& t : texts()) {
        auto* text = new AcDbText(t.pos, t.text.c_str(), m_textStyleId, m_textHeight, 0);
        text->setColorIndex(Adesk::Int16(t.header ? m_headerColor : m_textColor));
        pieces.push_back(text);
    }
}

void VoskCDirectoryTable::draw(AcGiPrimitives& gi) const {
    int own = effectiveColorIndex();
    // By layer and by block both come to the table's own colour: its texts have no block of their own.
    auto resolved = [&](int c) { return c == 0 || c == 256 ? own : c; };
    const AcGePoint3d& p = m_basePoint;
    double X = TableWidth(), Y = TableDepth();
    // The first corner is repeated at the end to close the rectangle.
    gi.polyline({p, p + AcGeVector3d(X, 0, 0), p + AcGeVector3d(X, Y, 0), p + AcGeVector3d(0, Y, 0), p}, own);
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> vertical, horizontal;
    rules(vertical, horizontal);
    for (const auto* list : {&vertical, &horizontal})
        for (const auto& [a, b] : *list) gi.polyline({a, b}, own);
    for (const TextItem& t : texts())
        gi.text(t.pos, AcGeVector3d(1, 0, 0), m_textHeight, 1.0, t.text, resolved(t.header ? m_headerColor : m_textColor));
}

void VoskCDirectoryTable::segments(std::vector<acge::Seg>& out) const {
    // Snaps and intersections see the table as its outline, a closed rectangle.
    const AcGePoint3d& p = m_basePoint;
    double X = TableWidth(), Y = TableDepth();
    // Y is negative, so c and d lie below a and b. The segments are 2D and leave out the table's
    // z.
    AcGePoint2d a(p.x, p.y), b(p.x + X, p.y), c(p.x + X, p.y + Y), d(p.x, p.y + Y);
    for (auto [u, v] : {std::pair{a, b}, {b, c}, {c, d}, {d, a}}) out.push_back(acge::Seg::line(u, v));
}

Acad::ErrorStatus VoskCDirectoryTable::getGeomExtents(AcDbExtents& ext) const {
    ext = AcDbExtents();
    // The base point is the top left corner and the second point the bottom right; two opposite
    // corners are enough for a flat rectangle parallel to the axes.
    ext.addPoint(m_basePoint);
    ext.addPoint(m_basePoint + AcGeVector3d(TableWidth(), TableDepth(), 0));
    return Acad::eOk;
}

Acad::ErrorStatus VoskCDirectoryTable::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_basePoint.transformBy(m);
    // The table stays axis-parallel: a rotation or mirror moves its base point only, and only a
    // uniform scale changes its sizes.
    if (!m.isUniScaledOrtho()) return Acad::eOk;
    // A plain move or rotation has scale 1 and leaves the sizes as they were. Scale 2 turns a
    // width of 50 into 100 and a cell height of 7 into 14; the rows per block stay, so the depth
    // doubles too.
    double s = m.scale();
    for (DIRHEADER& c : m_columns) c.columnWidth *= s;
    m_textHeight *= s;
    m_cellHeight *= s;
    m_columnGap *= s;
    // The widths are part of the packed columns; the rows have not changed and keep their blob.
    m_columnsBlob = dirtable::packColumns(m_columns);
    return Acad::eOk;
}

Acad::ErrorStatus VoskCDirectoryTable::explode(AcDbVoidPtrArray& entities) const {
    BuildPieces(entities, false);
    return Acad::eOk;
}

Acad::ErrorStatus VoskCDirectoryTable::getGripPoints(AcGePoint3dArray& grips, AcDbIntArray&, AcDbIntArray&) const {
    const AcGePoint3d& p = m_basePoint;
    double X = TableWidth(), Y = TableDepth();
    // The order is relied on by moveGripPointsAt, which goes by index: 0 centre, 1 top left, 2 top
    // right, 3 bottom right, 4 bottom left.
    grips.push_back(p + AcGeVector3d(X / 2, Y / 2, 0));
    grips.push_back(p);
    grips.push_back(p + AcGeVector3d(X, 0, 0));
    grips.push_back(p + AcGeVector3d(X, Y, 0));
    grips.push_back(p + AcGeVector3d(0, Y, 0));
    return Acad::eOk;
}

Acad::ErrorStatus VoskCDirectoryTable::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& d) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (indices.empty()) return Acad::eOk;
    double Y = TableDepth(), H = m_cellHeight;
    // Written as a negation so that NaN is refused as well, before the divisions below.
    if (!(H > 0)) return Acad::eInvalidInput;
    // Whole rows only: the edge that does not move stays where it was, the dragged one lands
    // within a row of the cursor.
    double k1 = std::trunc((d.y - Y) / H), k2 = std::trunc((-Y - d.y) / H);
    // k1 serves a dragged top corner, k2 a bottom one. With 30 rows of 7, Y is -210: pulling the
    // bottom down by 20 gives 230 / 7, cut to 32 rows. The upper limit is the most an Adesk::Int16
    // holds. Each case checks before it assigns, so a refused drag changes nothing.
    auto rowsOk = [](double k) { return k >= kMinRowsPerBlock && k <= 32767; };
    // Only the first grip of the list counts. Index 0 moves the whole table; the corners change
    // the number of rows, never the column widths.
    switch (indices[0]) {
    case 0: m_basePoint += d; break;
    case 1:
        if (!rowsOk(k1)) return Acad::eInvalidInput;
        m_basePoint += d;
        m_rowsPerBlock = Adesk::Int16(k1);
        break;
    case 2:
        if (!rowsOk(k1)) return Acad::eInvalidInput;
        // The sideways part of the drag is dropped, because the width comes from the columns.
        m_basePoint += AcGeVector3d(0, d.y, d.z);
        m_rowsPerBlock = Adesk::Int16(k1);
        break;
    case 3:
        if (!rowsOk(k2)) return Acad::eInvalidInput;
        m_rowsPerBlock = Adesk::Int16(k2);
        break;
    case 4:
        if (!rowsOk(k2)) return Acad::eInvalidInput;
        // The left edge follows the cursor, while y is left alone so that the top edge stays in
        // place.
        m_basePoint += AcGeVector3d(d.x, 0, d.z);
        m_rowsPerBlock = Adesk::Int16(k2);
        break;
    default: break;
    }
    return Acad::eOk;
}

std::string VoskCDirectoryTable::listText() const {
    const AcGePoint3d& p = m_basePoint;
    std::string s = format("\t表格基点:%.3f,%.3f,%.3f\n", p.x, p.y, p.z);
    s += format("\t表格行数:%d\n", m_rowsPerBlock);
    s += "\t字体样式: " + GetTextStyleName() + "\n";
    s += format("\t字体高度:%.3f\n", m_textHeight);
    s += format("\t表格单元高度:%.3f\n", m_cellHeight);
    s += std::string("\t是否分栏:") + (m_doubleColumn ? "是" : "否") + "\n";
    // The gap has no effect on a table of one block, so it is listed for two only.
    if (m_doubleColumn) s += format("\t栏间距:%.3f\n", m_columnGap);
    return s;
}
