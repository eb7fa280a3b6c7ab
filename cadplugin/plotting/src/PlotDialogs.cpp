/*
 * Builds the two plot set-up dialogs and the ordering and correcting of frames behind the second.
 * The base dialog puts back the last paper and output when it opens, lets the derived one add its
 * controls through addOwnControls, and stores the choice on OK. The frame dialog works on the
 * caller's own vector through a reference, so a new order or a corrected text is there at once and
 * stays when the user cancels. The grid only shows that vector, so a change of order is followed
 * by Refresh.
 */
#include "PlotDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "arx/AcDbEntities.h"
#include "winapi/Profile.h"
#include "toolbase/Trim.h"

namespace linewright {

namespace {

const char* const kSection = "CDlg_PrintOut";
const char* const kToDevice = "输出到打印机";
const char* const kToFile = "输出到文件";

bool numberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

std::string corner(const AcGePoint3d& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f,%.3f", p.x, p.y);
  return buf;
}

}  // namespace

std::vector<double> ExtractNumbers(const std::string& text) {
  std::vector<double> out;
  for (size_t i = 0; i < text.size();) {
    if (!numberChar(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && numberChar(text[j])) ++j;
    // A run may hold more than one number's worth of characters: "12-3" is one run, of which atof
    // reads 12, and a lone "-" gives 0.
    out.push_back(std::atof(text.substr(i, j - i).c_str()));  // as far as it is a number
    i = j;
  }
  return out;
}

int CompareFrameNumbers(const PlotFrameInfo& a, const PlotFrameInfo& b) {
  std::vector<double> na = ExtractNumbers(a.drawingNumber), nb = ExtractNumbers(b.drawingNumber);
  if (!na.empty() && !nb.empty()) {
    size_t n = std::min(na.size(), nb.size());
    for (size_t i = 0; i < n; ++i)
      if (na[i] != nb[i]) {
        // Numbers less than one apart count as equal, and end the comparison.
        int d = int(std::trunc(na[i] - nb[i]));
        return d;
      }
    // Reached when the numbers both texts have are the same: "A1" gives {1} and "A1-B2" gives {1,
    // 2} or more, so the first comes before the second.
    if (na.size() != nb.size()) return na.size() > nb.size() ? 1 : -1;
  }
  // Decides when a text holds no number or all numbers agree. The texts are compared byte by byte,
  // so case matters, and the result is brought to -1, 0 or 1.
  int c = a.drawingNumber.compare(b.drawingNumber);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void sortFrames(std::vector<PlotFrameInfo>& frames, bool descending) {
  std::stable_sort(frames.begin(), frames.end(),
                   [](const PlotFrameInfo& a, const PlotFrameInfo& b) { return CompareFrameNumbers(a, b) < 0; });
  // Reversing the whole list also turns round frames that compare equal, so these do not keep
  // their former order as they do when sorting ascending.
  if (descending) std::reverse(frames.begin(), frames.end());
}

int selectPaper(const std::vector<std::string>& papers, const std::string& last) {
  if (papers.empty()) return -1;
  if (last.empty()) return 0;
  // Only the beginning has to match, so the order of the list counts: with "A3" remembered, an
  // "A3+" standing before "A3" is the one selected.
  for (size_t i = 0; i < papers.size(); ++i)
    if (papers[i].size() >= last.size() && strncasecmp(papers[i].c_str(), last.c_str(), last.size()) == 0)
      return int(i);
  return -1;
}

void applyFrameText(PlotFrameInfo& frame, bool number, const std::string& text) {
  std::string t(toolbase::Trim(text));
  std::string& value = number ? frame.drawingNumber : frame.drawingName;
  // An unchanged text returns here too, so the drawing is not opened for write for nothing.
  if (t.empty() || t == value) return;
  // The record is changed before the entity is opened, so the correction holds for this plot even
  // when the drawing's text cannot be written.
  value = t;
  AcDbObjectId id = number ? frame.numberTextId : frame.nameTextId;
  if (id.isNull()) return;
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) return;  // erased, locked layer
  // Tested before AcDbText because an attribute definition is itself an AcDbText: the other way
  // round its string would be changed and not its tag.
  if (auto* def = AcDbAttributeDefinition::cast(e))
    def->setTag(t.c_str());
  else if (auto* txt = AcDbText::cast(e))  // a text or an attribute
    txt->setTextString(t.c_str());
  // Reached for the kinds that were not changed as well; an entity left open could not be opened
  // for write again.
  e->close();
}

// ---- "打印..." ----

CDlg_PrintOut::CDlg_PrintOut(std::vector<std::string> papers, const std::string& title)
    : AcEdModalDialog(title), m_papers(std::move(papers)) {}

void CDlg_PrintOut::onInitDialog() {
  winapi::Profile& p = arxAppProfile();
  // Without a stored value the output is the file.
  bool toDevice = p.getInt(kSection, "lastdevice", 0) != 0;
  std::string last = p.getString(kSection, "lastPrintPaper", "");
  int sel = selectPaper(m_papers, last);
  addGroup("纸张设置");
  // When no paper matches the remembered one the field starts empty, and onUpdate keeps OK
  // disabled until the user picks a paper.
  addChoice("paper", "纸张大小: ", m_papers, sel >= 0 ? m_papers[sel] : std::string());
  addGroup("输出选项");
  addChoice("output", "", {kToDevice, kToFile}, toDevice ? kToDevice : kToFile, true);
  addGroup("");
  // Only the host's default caption is replaced, so the captions CDlg_DrawingPlot sets in its
  // constructor, before this runs, stay.
  if (okCaption() == "确定") setButtonCaptions("确定(&O)", "取消(&C)");
  addOwnControls();
}

void CDlg_PrintOut::onUpdate() {
  // OK stands for a paper.
  setEnabled("OK", !field("paper").empty());
}

bool CDlg_PrintOut::onOk() {
  std::string paper = field("paper");
  // OK stands for a paper; a device without papers has nothing to plot on.
  if (paper.empty() || std::find(m_papers.begin(), m_papers.end(), paper) == m_papers.end()) return false;
  m_paper = paper;
  m_toDevice = field("output") == kToDevice;
  // The profile is written only after the paper was accepted, so a cancelled dialog leaves the
  // remembered values as they were.
  winapi::Profile& p = arxAppProfile();
  p.writeInt(kSection, "lastdevice", m_toDevice ? 1 : 0);
  p.writeString(kSection, "lastPrintPaper", m_paper);
  return true;
}

// ---- "打印控制对话框" ----

CXDrawingGridCtrl::CXDrawingGridCtrl(AcEdModalDialog& dialog, std::string name)
    : m_dialog(dialog), m_name(std::move(name)) {}

void CXDrawingGridCtrl::SetFrames(std::vector<PlotFrameInfo>* frames, bool editable) {
  // Only the pointer is kept, so the vector must live as long as the grid shows it.
  m_frames = frames;
  using Column = AcEdModalDialog::GridColumn;
  // Corner 1 takes typing as the grid lets it, and keeps showing the frame's corner.
  std::vector<Column> columns{{Column::kText, "序号", {}, false},
                              {Column::kText, "图名", {}, editable},
                              {Column::kText, "图号", {}, editable},
                              {Column::kText, "打印角点1", {}, editable},
                              {Column::kText, "打印角点2", {}, false}};
  if (m_added) {
    m_dialog.setGridColumns(m_name, std::move(columns));
  } else {
    m_dialog.addGrid(m_name, "", std::move(columns), true, false);
    m_dialog.setColumnWidths(m_name, [](int c, int width) {
      // The number column three characters wide, the others share what is left.
      int rest = std::max(0, width - 3 * c) / 4;
      // With c = 8 and a width of 500 the first column gets 24 and the others (500 - 24) / 4 = 119
      // each; a dialog too narrow gives them 0, not a negative width.
      return std::vector<int>{3 * c, rest, rest, rest, rest};
    });
    m_added = true;
  }
  Refresh();
}

void CXDrawingGridCtrl::Refresh() {
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; m_frames && i < m_frames->size(); ++i) {
    const PlotFrameInfo& f = (*m_frames)[i];
    rows.push_back({std::to_string(i + 1), f.drawingName, f.drawingNumber, corner(f.corner1), corner(f.corner2)});
  }
  m_dialog.setRows(m_name, std::move(rows));
}

bool CXDrawingGridCtrl::CanEditCell(int row, int column) const {
  // There is no text to write for a name or number the frame does not have.
  if (!m_frames || row < 0 || row >= int(m_frames->size())) return false;
  if (column == 1) return !(*m_frames)[row].drawingName.empty();
  if (column == 2) return !(*m_frames)[row].drawingNumber.empty();
  return true;
}

void CXDrawingGridCtrl::OnCellEdited(int row, int column, const std::string& text) {
  if (m_frames && (column == 1 || column == 2)) applyFrameText((*m_frames)[row], column == 2, text);
  // Runs even when nothing was stored, so that text typed into corner 1, or an empty name, gives
  // way to what the frame holds.
  Refresh();
}

int CXDrawingGridCtrl::FocusRow() const {
  int r = m_dialog.focusRow(m_name);
  // The dialog counts rows from 0 and gives a negative one for no focus; here the first row is 1,
  // which leaves 0 for none.
  return r < 0 ? 0 : r + 1;
}

void CXDrawingGridCtrl::SetFocusRow(int row) {
  int c = m_dialog.focusColumn(m_name);
  // The focus stays in its column while a frame is moved; without a focus yet it goes to column 1,
  // the name.
  m_dialog.setGridFocus(m_name, row - 1, c < 0 ? 1 : c);
  m_dialog.selectRow(m_name, row - 1);
}

CDlg_DrawingPlot::CDlg_DrawingPlot(std::vector<std::string> papers, std::vector<PlotFrameInfo>& frames)
    : CDlg_PrintOut(std::move(papers), "打印控制对话框"), m_frames(frames), m_grid(*this, "frames") {
  setButtonCaptions("开始打印(&O)", "取消(&C)");
}

void CDlg_DrawingPlot::addOwnControls() {
  m_grid.SetFrames(&m_frames, true);
  addButton("sort", "排序(&S)", [this] { sort(); });
  addButton("up", "上移(&U)", [this] { moveUp(); });
  addButton("down", "下移(&D)", [this] { moveDown(); });
}

bool CDlg_DrawingPlot::canEditCell(const std::string&, int row, int column) const {
  return m_grid.CanEditCell(row, column);
}

void CDlg_DrawingPlot::onCellEdited(const std::string&, int row, int column, const std::string& text) {
  m_grid.OnCellEdited(row, column, text);
}

int CDlg_DrawingPlot::focusRow() const { return m_grid.FocusRow(); }

void CDlg_DrawingPlot::setFocusRow(int row) { m_grid.SetFocusRow(row); }

void CDlg_DrawingPlot::onUpdate() {
  CDlg_PrintOut::onUpdate();
  const int r = focusRow(), n = int(m_frames.size());
  // With three frames, up is enabled on rows 2 and 3 and down on rows 1 and 2; with no focus row,
  // both are disabled.
  setEnabled("up", r >= 2 && r <= n);
  setEnabled("down", r >= 1 && r <= n - 1);
}

void CDlg_DrawingPlot::sort() {
  m_sortFlag = !m_sortFlag;
  // The first press sorts ascending, the next descending, and so on.
  sortFrames(m_frames, !m_sortFlag);
  m_grid.Refresh();
}

void CDlg_DrawingPlot::moveUp() {
  int r = focusRow();
  if (r < 2 || r > int(m_frames.size())) return;
  // Rows count from 1 and the vector from 0: row 3 is index 2 and changes places with index 1. The
  // focus then follows the frame to row 2, so repeated presses carry the same frame on.
  std::swap(m_frames[r - 1], m_frames[r - 2]);
  m_grid.Refresh();
  setFocusRow(r - 1);
}

void CDlg_DrawingPlot::moveDown() {
  int r = focusRow();
  if (r < 1 || r > int(m_frames.size()) - 1) return;
  std::swap(m_frames[r - 1], m_frames[r]);
  m_grid.Refresh();
  setFocusRow(r + 1);
}

}  // namespace linewright
