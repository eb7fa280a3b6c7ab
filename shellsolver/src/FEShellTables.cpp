// Result tables of CFEShellInfo: RTF table text for the calculation book.
#include <cmath>
#include <string>
#include <vector>

#include <toolbase/Rtf.h>

#include "femesh/FeInfoDocument.h"
#include "platefem/FEShellInfo.h"
#include "platefem/MyStructObject.h"

namespace {

// The pieces of a table row, joined as they stand. Each begins with a backslash or a brace, which
// also ends a number closing the piece before it; a new piece has to do the same, or its first
// character could be read as part of that number. A row definition is written twice, ahead of the
// cells and again in the group that ends with the row mark.
const char* TableStart =
    "\\par\\pard\\trowd\\trql\\trleft-5\\trkeep\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
    "\\trbrdrb\\brdrs\\brdrw10 "
    "\\trbrdrr\\brdrs\\brdrw10 ";
// In unit 2 the widths count fiftieths of a percent, so 5000 is the full width and a cell of 750
// asks for 15 percent.
const char* RowFormat = "\\trbrdrh\\brdrs\\brdrw10 \\trbrdrv\\brdrs\\brdrw10 \\trftsWidth2\\trwWidth5000\\trautofit1";
// %1 is the relative width of the cell, %2 the position of its right edge, counted from the left
// of the table and not from the neighbouring cell.
const char* CellDef =
    "\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 "
    "\\clbrdrr\\brdrs\\brdrw10 "
    "\\cltxlrtb\\clftsWidth2\\clwWidth%1 \\cellx%2";
// Colour 16 here and font 17 in the cell text are indexes into the tables of the document that
// takes this text up, which has to define them.
const char* ShadedCellDef =
    "\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 "
    "\\clbrdrr\\brdrs\\brdrw10 "
    "\\clcbpat16\\cltxlrtb\\clftsWidth2\\clwWidth%1 \\cellx%2";
const char* CellsOpen = "\\pard\\plain \\qc \\li0\\ri0\\nowidctlpar\\intbl\\faauto\\rin0\\lin0 {";
const char* Cell = "{\\fs21 \\f17 %1\\cell}";
const char* CellsClose = "}";
const char* RowParagraph =
    "\\pard \\qj \\li0\\ri0\\nowidctlpar\\intbl\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0";
const char* HeaderRowEnd =
    "{\\trowd\\trql\\trleft-5\\trkeep\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 "
    "\\trbrdrr\\brdrs\\brdrw10 ";
const char* DataRowStart =
    "\\trowd\\trleft-5\\trkeep\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 "
    "\\trbrdrr\\brdrs\\brdrw10 ";
const char* DataRowEnd =
    "{\\kerning0 \\trowd\\trql\\trleft-5\\trkeep\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
    "\\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 ";
const char* RowClose = "\\row }";
const char* TableEnd = "\\pard ";

std::string fixed(double v, int precision) { return QZUtil::String("%1").arg(v, 0, 'f', precision, ' ').str(); }
std::string general6(double v) { return QZUtil::String("%1").arg(v, 0, 'g', 6, ' ').str(); }
// The text goes in unescaped, so anything that comes from outside has to pass through rtfEscaped
// first.
std::string cell(const std::string& text) { return QZUtil::String(Cell).arg(QZUtil::String(text)).str(); }
std::string headerCell(const char* text) { return std::string("{\\fs21 \\f17 ") + text + "\\cell}"; }

// Lays out tables with a fixed set of columns. It keeps no output of its own: begin, then row as
// often as needed, then end append to the caller's string in that order. A list of cells must have
// as many entries as there are widths, since the cell definitions are made from the widths alone.
class Table {
 public:
  Table(std::vector<int> widths, double factor) : widths_(std::move(widths)) {
    int boundary = 0;
    for (int w : widths_) {
      // Each scaled width is cut to a whole number before it is added: 750 and 650 at factor 1.6
      // give 1200 and 1040, so the right edges lie at 1200 and 2240.
      boundary += static_cast<int>(w * factor);
      bounds_.push_back(boundary);
    }
  }
  void begin(QZUtil::String& out, const std::vector<std::string>& headers) const {
    std::string s = std::string(TableStart) + RowFormat + defs(CellDef) + CellsOpen;
    for (const auto& h : headers) s += h;
    s += std::string(CellsClose) + RowParagraph + HeaderRowEnd + RowFormat + defs(ShadedCellDef) + RowClose;
    out.str() += s;
  }
  void row(QZUtil::String& out, const std::vector<std::string>& cells) const {
    std::string s = std::string(DataRowStart) + RowFormat + defs(CellDef) + CellsOpen;
    for (const auto& c : cells) s += c;
    s += std::string(CellsClose) + RowParagraph + DataRowEnd + RowFormat + defs(CellDef) + RowClose;
    out.str() += s;
  }
  static void end(QZUtil::String& out) { out.str() += TableEnd; }

 private:
  std::string defs(const char* pattern) const {
    std::string s;
    // The first arg call fills %1 and the second %2: for widths 750 and 650 at factor 1.6 the
    // second column gets width 650 and edge 2240.
    for (std::size_t i = 0; i < widths_.size(); ++i)
      s += QZUtil::String(pattern).arg(static_cast<long long>(widths_[i])).arg(static_cast<long long>(bounds_[i])).str();
    return s;
  }
  std::vector<int> widths_;
  std::vector<int> bounds_;
};

// The signed value of largest magnitude; a value replaces it only when strictly larger (true then).
bool keepExtreme(double& extreme, double v) {
  // The negated comparison also turns NaN away. After -5, a value of 5 changes nothing, so the
  // first of two equal magnitudes keeps its sign.
  if (!(std::abs(v) > std::abs(extreme))) return false;
  extreme = v;
  return true;
}

double slot(const std::vector<double>& values, std::size_t i) { return i < values.size() ? values[i] : 0.0; }

// Text from outside (the material name) must not be able to change the RTF structure. The
// tables keep their text as UTF-8, as their headers are.
std::string rtfEscaped(const std::string& text) {
  toolbase::rtf::TextOptions utf8;
  utf8.unicodeEscapes = false;
  return toolbase::rtf::text(text, utf8);
}

// Replaces whatever out held, whereas the tables append to it.
void message(QZUtil::String& out, const char* text) {
  out.clear();
  out.str() += text;
}

}  // namespace

void CFEShellInfo::DoOutputDescTable(const QZUtil::String& material, QZUtil::String& out) {
  if (!m_pModel || !m_pDocument) return message(out, "没有基本数据！");
  const Table t({750, 650, 650, 1100, 650, 650, 650}, 1.6);
  t.begin(out, {headerCell("材料"), headerCell("长(mm)"), headerCell("宽(mm)"), headerCell("弹性模量"),
                headerCell("泊松比"), headerCell("密度"), headerCell("厚度(mm)")});
  // Length and width are the sides of the bounding box along X and Y, so a pane that leans out of
  // that plane is listed by its projection.
  double xmin, ymin, zmin, xmax, ymax, zmax;
  GetExtends(xmin, ymin, zmin, xmax, ymax, zmax);
  double E = 0, nu = 0, rho = 0;
  if (!m_pModel->GetMaterials().empty()) {
    Material* m = m_pModel->GetMaterials()[0];
    // The names E and nu are known to the isotropic material; the orthotropic and transversely
    // isotropic kinds throw MaterialError on them.
    E = m->Get("E");
    nu = m->Get("nu");
    rho = m->Get("rho");
  }
  const double thickness = m_PlateValues.logicalLength() > 0 ? m_PlateValues[0] : 0.0;
  t.row(out, {cell(rtfEscaped(material.str())), cell(general6(xmax - xmin)), cell(general6(ymax - ymin)), cell(general6(E)),
              cell(general6(nu)), cell(general6(rho * 1000000)), cell(general6(thickness))});
  Table::end(out);
}

void CFEShellInfo::DoOutputNodeTable(const QZUtil::String&, QZUtil::String& out) {
  if (!m_pModel || !m_pDocument) return message(out, "没有节点数据！");
  const Table t({800, 1400, 1400, 1400}, 1.4);
  t.begin(out, {headerCell("节点编号"), headerCell("X(mm)"), headerCell("Y(mm)"), headerCell("Z(mm)")});
  long long k = 1;
  for (const CNodeInfo* n = m_pDocument->GetFirstNodeInfo(); n; n = m_pDocument->GetNextNodeInfo(n), ++k)
    t.row(out, {cell(std::to_string(k)), cell(fixed(n->X, 3)), cell(fixed(n->Y, 3)), cell(fixed(n->Z, 3))});
  Table::end(out);
}

void CFEShellInfo::DoOutputElementTable(const QZUtil::String&, QZUtil::String& out) {
  if (!m_pModel || !m_pDocument) return message(out, "没有单元数据！");
  const Table t({600, 550, 550, 550, 550, 550, 550, 550, 550}, 1.5);
  std::vector<std::string> headers{headerCell("单元编号")};
  for (int i = 1; i <= 8; ++i) headers.push_back(headerCell(("节点" + std::to_string(i)).c_str()));
  t.begin(out, headers);
  long long k = 1;
  for (const CElementInfo* e = m_pDocument->GetFirstElementInfo(); e; e = m_pDocument->GetNextElementInfo(e), ++k) {
    std::vector<std::string> cells{cell(std::to_string(k))};
    for (int idx : e->m_Nodes) cells.push_back(cell(std::to_string(idx)));
    // The table has eight node columns, so a four-node shell gets four filler cells and the row
    // still has nine in total.
    for (std::size_t i = e->m_Nodes.size(); i < 8; ++i) cells.push_back(headerCell("(空)"));
    t.row(out, cells);
  }
  Table::end(out);
}

void CFEShellInfo::DoOutputForceTable(const QZUtil::String&, QZUtil::String& out) {
  if (!m_pModel || !m_pDocument) return message(out, "没有荷载数据！");
  const Table t({800, 1400, 1400, 1400}, 1.6);
  t.begin(out, {headerCell("节点编号"), headerCell("X方向荷载(N)"), headerCell("Y方向荷载(N)"), headerCell("Z方向荷载(N)")});
  long long k = 0;
  math_Vector v(0, 2, 0.0);
  for (const StructNode& n : m_pModel->GetNodes()) {
    // Counted before the test, so skipped nodes use up a number and a row shows the node's
    // position in the model.
    ++k;
    const StructBoundCon* b = n.GetBoundaryCondition();
    if (!b || !(b->IsFlagged(6) || b->IsFlagged(7) || b->IsFlagged(8))) continue;
    b->GetValues(v, 6, 9);
    t.row(out, {cell(std::to_string(k)), cell(fixed(v(0), 3)), cell(fixed(v(1), 3)), cell(fixed(v(2), 3))});
  }
  Table::end(out);
}

void CFEShellInfo::DoOutputDeformationTable(const QZUtil::String&, QZUtil::String& out, bool design) {
  if (!m_pModel || !m_pDocument) return message(out, "没有位移数据！");
  const Table t({800, 700, 700, 700, 700, 700, 700}, 1.9);
  t.begin(out, {headerCell("节点编号"), headerCell("X位移(mm)"), headerCell("Y位移(mm)"), headerCell("Z位移(mm)"),
                headerCell("X转动(rot)"), headerCell("Y转动(rot)"), headerCell("Z转动(rot)")});
  // Each column has its own extreme with its sign kept, so -3.2 wins over 2.9 and the closing row
  // may join values of different nodes.
  double extreme[6] = {0, 0, 0, 0, 0, 0};
  long long k = 1;
  for (const CNodeInfo* n = m_pDocument->GetFirstNodeInfo(); n; n = m_pDocument->GetNextNodeInfo(n), ++k) {
    const std::vector<double>& d = design ? n->m_DesignDeformation : n->m_StandardDeformation;
    std::vector<std::string> cells{cell(std::to_string(k))};
    for (std::size_t c = 0; c < 6; ++c) {
      cells.push_back(cell(fixed(slot(d, c), 6)));
      keepExtreme(extreme[c], slot(d, c));
    }
    t.row(out, cells);
  }
  std::vector<std::string> closing{headerCell("最大值")};
  for (double e : extreme) closing.push_back(cell(fixed(e, 6)));
  t.row(out, closing);
  Table::end(out);
}

void CFEShellInfo::DoOutputStressTable(const QZUtil::String&, QZUtil::String& out, bool design) {
  // The figures here come from the nodes of the document, so the solved model is not needed, in
  // contrast to the other tables.
  if (!m_pDocument) return message(out, "没有应力数据！");
  const Table t({600, 500, 500, 500, 500, 500, 500, 500, 500, 500}, 1.9);
  t.begin(out, {headerCell("节点编号"), headerCell("σx"), headerCell("σy"), headerCell("σz"), headerCell("τxy"),
                headerCell("τyz"), headerCell("τzx"), headerCell("σmax"), headerCell("σmin"), headerCell("τmax")});
  // The rows list the face on the positive side of the normal; the extremes cover both faces, and
  // a last row names the face each one was found on, since the governing tension of a clamped or
  // continuous panel, or under suction, lies on the other face.
  auto derived = [](const std::vector<double>& s, double v[9]) {
    for (std::size_t c = 0; c < 6; ++c) v[c] = slot(s, c);
    // Principal stresses in the plane, from Mohr's circle. With 10, -20 and no shear the centre is
    // -5 and the radius 15, so a is 10 and b is -20.
    const double centre = (v[0] + v[1]) / 2, r = std::sqrt((v[0] - v[1]) * (v[0] - v[1]) / 4 + v[3] * v[3]);
    const double a = centre + r, b = centre - r;
    // The column headed σmax takes the principal stress of larger magnitude, even when it is
    // compression: for 10 and -20 it shows -20, and σmin shows 10.
    v[6] = std::abs(a) >= std::abs(b) ? a : b;
    v[7] = std::abs(a) >= std::abs(b) ? b : a;
    v[8] = r;
  };
  double extreme[9] = {0, 0, 0, 0, 0, 0, 1e-10, 1e-10, 1e-10};
  bool onBottom[9] = {};
  bool bottomFace = false;
  long long k = 1;
  for (const CNodeInfo* n = m_pDocument->GetFirstNodeInfo(); n; n = m_pDocument->GetNextNodeInfo(n), ++k) {
    double v[9];
    derived(design ? n->m_DesignStress : n->m_StandardStress, v);
    std::vector<std::string> cells{cell(std::to_string(k))};
    for (int c = 0; c < 9; ++c) {
      cells.push_back(cell(fixed(v[c], 3)));
      if (keepExtreme(extreme[c], v[c])) onBottom[c] = false;
    }
    t.row(out, cells);
  }
  // Runs after the pass over the top face, so on equal magnitude the top face keeps the extreme:
  // 12 on top and -12 below stays with the top, while 12.5 below moves it to the bottom.
  for (const CNodeInfo* n = m_pDocument->GetFirstNodeInfo(); n; n = m_pDocument->GetNextNodeInfo(n)) {
    const std::vector<double>& bottom = design ? n->m_DesignStressBottom : n->m_StandardStressBottom;
    if (bottom.empty()) continue;
    bottomFace = true;
    double v[9];
    derived(bottom, v);
    for (int c = 0; c < 9; ++c)
      if (keepExtreme(extreme[c], v[c])) onBottom[c] = true;
  }
  std::vector<std::string> closing{headerCell("最值")};
  for (double e : extreme) closing.push_back(cell(fixed(e, 3)));
  t.row(out, closing);
  // When no node has bottom stresses there is nothing to compare, and the row naming the faces is
  // left out.
  if (bottomFace) {
    std::vector<std::string> faces{headerCell("所在面")};
    for (bool b : onBottom) faces.push_back(cell(b ? "底面" : "顶面"));
    t.row(out, faces);
  }
  Table::end(out);
}
