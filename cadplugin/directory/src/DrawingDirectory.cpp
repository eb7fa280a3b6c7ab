#include "DrawingDirectory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "DirectoryTable.h"
#include "PlotSettingsFile.h"
#include "arx/AcDbEntities.h"
#include "arx/AcTextMetrics.h"

namespace linewright {

namespace {

// A text that may be a drawing name or number, with the line its region has to cross: from the
// second to the fourth corner of its box, the diagonal that misses the insertion corner.
struct RegionText {
    std::string text;
    AcGePoint2d from, to;
};

AcGePoint2d turned(const AcGePoint2d& p, double dx, double dy, double r) {
    return {p.x + dx * std::cos(r) - dy * std::sin(r), p.y + dx * std::sin(r) + dy * std::cos(r)};
}

// Number of points two segments share: 0 or 1 (overlapping parallel segments count as none).
bool crossOnce(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, const AcGePoint2d& d) {
    double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    double den = rx * sy - ry * sx;
    if (std::fabs(den) < 1e-12) return false;
    double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den, u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
    const double e = 1e-9;
    return t >= -e && t <= 1 + e && u >= -e && u <= 1 + e;
}

void collectTexts(AcDbDatabase* db, const PlotSettingsFile& settings, std::vector<RegionText>& out) {
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return;
    for (const AcDbObjectId& id : ms->entityIds()) {
        AcDbText* t = nullptr;
        if (acdbOpenObject(t, id, AcDb::kForRead) != Acad::eOk) continue;
        int index;
        if (!settings.findSymbol(t->textString(), index)) {
            double h = t->height(), w = arxtext::advance(t->textString(), t->textStyle()) * h * t->widthFactor();
            AcGePoint2d p(t->position().x, t->position().y);
            out.push_back({t->textString(), turned(p, w, 0, t->rotation()), turned(p, 0, h, t->rotation())});
        }
        t->close();
    }
    ms->close();
}

// The first text whose test line the region of the symbol crosses once; empty when none.
std::string regionText(const FrameSymbol& s, const std::string& region, const std::vector<RegionText>& texts) {
    AcGeVector3d offset, size;
    if (!PlotSettingsFile::parseRegion(region, offset, size)) return {};
    AcGePoint2d p(s.position.x, s.position.y);
    AcGePoint2d a = turned(p, offset.x * s.height, offset.y * s.height, s.rotation);
    AcGePoint2d b = turned(a, size.x * s.height, size.y * s.height, s.rotation);
    for (const RegionText& t : texts)
        if (crossOnce(a, b, t.from, t.to)) return t.text;
    return {};
}

}  // namespace

bool collectDirectoryFrames(AcDbDatabase* db, bool checkBlock, const PlotSettingsFile& settings,
                            std::vector<PlotFrameInfo>& frames) {
    FrameSearchInput in;
    if (!db || !collectFrameEntities(db, checkBlock, settings, in)) return false;
    std::vector<RegionText> texts;
    collectTexts(db, settings, texts);
    for (const FrameSymbol& s : in.symbols) {
        AcGePoint2d q[4];
        if (!findSymbolFrame(s, settings, in.curves, q)) continue;
        int index = 0;
        settings.findSymbol(s.text, index);
        PlotFrameInfo f;
        f.corner1 = {q[0].x, q[0].y, 0};
        f.corner2 = {q[2].x, q[2].y, 0};
        f.corner3 = {q[3].x, q[3].y, 0};
        f.corner4 = {q[1].x, q[1].y, 0};
        // Each key holds the other's region, as the frame-symbol tool writes them.
        auto at = [&](const std::vector<std::string>& v) { return index >= 0 && index < (int)v.size() ? v[index] : std::string(); };
        f.drawingName = regionText(s, at(settings.drawingNumberKeys), texts);
        f.drawingNumber = regionText(s, at(settings.drawingNameKeys), texts);
        frames.push_back(f);
    }
    return true;
}

DrawingDirectory::DrawingDirectory(dirtable::Rows rows) : m_rows(std::move(rows)) {
    if (m_rows.empty()) m_rows.push_back(dirtable::Row(4));
    defaultHeaders();
}

DrawingDirectory::DrawingDirectory(const VoskCDirectoryTable& table) { table.GetData(m_rows, m_headers); }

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
    for (size_t i = 0; i < m_rows[0].size() && i + 1 < m_headers.size(); ++i) m_headers[i + 1].headerName = m_rows[0][i];
}

namespace {

bool numberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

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

int DrawingDirectory::compareCells(const std::string& a, const std::string& b) {
    std::vector<double> na = numbersIn(a), nb = numbersIn(b);
    if (!na.empty() && !nb.empty()) {
        size_t i = 0;
        for (; i < na.size() && i < nb.size(); ++i) {
            if (na[i] == nb[i]) continue;
            double d = std::trunc(na[i] - nb[i]);
            return d == 0 ? 0 : d < 0 ? -1 : 1;
        }
        if (na.size() != nb.size()) return na.size() > nb.size() ? 1 : -1;
    }
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

void DrawingDirectory::sortByColumn(int column) {
    if (column < 0 || m_rows.empty()) return;
    auto cell = [column](const dirtable::Row& r) { return column < (int)r.size() ? r[column] : std::string(); };
    // Stable, so that rows the order counts as equal keep their places.
    std::stable_sort(m_rows.begin() + 1, m_rows.end(), [&](const dirtable::Row& x, const dirtable::Row& y) {
        return compareCells(cell(x), cell(y)) < 0;
    });
    m_sortDescending = !m_sortDescending;
    if (!m_sortDescending) std::reverse(m_rows.begin() + 1, m_rows.end());
}

bool DrawingDirectory::smartFill(int column, int first, int last) {
    if (column < 0 || first < 1 || first + 1 >= (int)m_rows.size()) return false;
    auto& ra = m_rows[first];
    auto& rb = m_rows[first + 1];
    if (column >= (int)ra.size() || column >= (int)rb.size()) return false;
    const std::string a = ra[column], b = rb[column];
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i] && !(a[i] >= '0' && a[i] <= '9')) ++i;
    const std::string prefix = a.substr(0, i);
    size_t ea = i, eb = i;
    while (ea < a.size() && numberChar(a[ea])) ++ea;
    while (eb < b.size() && numberChar(b[eb])) ++eb;
    const size_t digits = ea - i;
    const double start = digits ? std::strtod(a.substr(i, digits).c_str(), nullptr) : 0;
    const double step = (eb > i ? std::strtod(b.substr(i, eb - i).c_str(), nullptr) : 0) - start;
    size_t k = 0;
    while (ea + k < a.size() && eb + k < b.size() && a[ea + k] == b[eb + k]) ++k;
    if (ea + k != a.size() || eb + k != b.size()) return false;
    const std::string suffix = a.substr(ea);
    for (int r = first + 2; r <= last && r < (int)m_rows.size(); ++r) {
        if (column >= (int)m_rows[r].size()) continue;
        std::string number;
        if (start != 0 || step != 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", (r - first) * step + start);
            number = buf;
            if (number.size() < digits) number.insert(0, digits - number.size(), '0');
        }
        m_rows[r][column] = prefix + number + suffix;
    }
    return true;
}

AcDbObjectId insertDirectoryTable(AcDbDatabase* db, const DrawingDirectory& dir, const AcGePoint3d& at) {
    auto* t = new VoskCDirectoryTable;
    t->SetBasePoint(at);
    AcDbBlockTableRecord* ms = nullptr;
    if (t->SetData(dir.rows(), dir.headers()) != Acad::eOk ||
        acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete t;
        return {};
    }
    t->setDatabaseDefaults(db);
    AcDbObjectId id;
    Acad::ErrorStatus es = ms->appendAcDbEntity(id, t);
    ms->close();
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
    es = t->SetData(dir.rows(), dir.headers());
    t->close();
    return es;
}

}  // namespace linewright
