/*
 * Lets the user edit the settings file through two modal dialogs. CDlg_CfgInfoSet loads the
 * settings when it opens, matches the stored names to the host's lists and writes on OK. For frame
 * symbols, CAnaDrawFrame first turns a selected frame into a box and a set of texts;
 * CDlg_FrameSymbolManager then offers those texts, asks GetSymbolInfo to measure the chosen one
 * and keeps the result as a row. Rows are a working copy: the settings object takes them over in
 * onOk, so leaving that dialog otherwise writes nothing. The dialogs hold references to settings
 * and sample, which must outlive them.
 */
#include "SettingsDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "CheckUtil.h"
#include "LineKit.h"
#include "PlotSettingsFile.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"

namespace linewright {

namespace {

std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Entities of a selection are read and closed at once; a null pointer when it does not open.
struct OpenEntity {
  AcDbEntity* e = nullptr;
  explicit OpenEntity(const AcDbObjectId& id) {
    if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) e = nullptr;
  }
  ~OpenEntity() {
    if (e) e->close();
  }
  // A copy would close the same entity twice.
  OpenEntity(const OpenEntity&) = delete;
  OpenEntity& operator=(const OpenEntity&) = delete;
};

// The text an entity contributes to a frame: an attribute definition its tag, a text its string,
// a paragraph text its contents. False for an outline entity.
bool frameText(const AcDbEntity* e, std::string& text) {
  // An attribute definition is also an AcDbText, so it is tested first; otherwise its text string
  // would be taken in place of its tag.
  if (auto* d = AcDbAttributeDefinition::cast(e)) text = d->tag();
  else if (auto* t = AcDbText::cast(e)) text = t->textString();
  else if (auto* m = AcDbMText::cast(e)) text = m->contents();
  else return false;
  return true;
}

// Insertion point, height and rotation of a frame text.
bool textPlacement(const AcDbEntity* e, AcGePoint3d& at, double& height, double& rotation) {
  if (auto* t = AcDbText::cast(e)) {
    at = t->position();
    height = t->height();
    rotation = t->rotation();
  } else if (auto* m = AcDbMText::cast(e)) {
    at = m->location();
    height = m->actualHeight();
    rotation = m->rotation();
  } else {
    return false;
  }
  // GetSymbolInfo divides by this height, so zero or less counts as no placement.
  return height > 0;
}

}  // namespace

// What the host's plot-settings validator offers now: its devices (the PDF file and the machine's
// printers) and plot style tables.
std::vector<std::string> offeredPlotDevices() {
  std::vector<std::string> devices;
  auto* v = acdbHostApplicationServices()->plotSettingsValidator();
  v->refreshLists(nullptr);
  v->plotDeviceList(devices);
  return devices;
}

std::vector<std::string> offeredPlotStyleTables() {
  std::vector<std::string> sheets;
  auto* v = acdbHostApplicationServices()->plotSettingsValidator();
  v->refreshLists(nullptr);
  v->plotStyleSheetList(sheets);
  return sheets;
}

// ---- CFGSET ----

CDlg_CfgInfoSet::CDlg_CfgInfoSet(CRWPlotIni& settings, std::vector<std::string> devices,
                                           std::vector<std::string> styleTables)
    : AcEdModalDialog("系统参数设置"), m_settings(settings) {
  addLabel("型材图检查时点的精度控制");
  addField("epsilon", "精度(点距相差多大视为同一点)(&L):");
  addLabel("打印机参数");
  addChoice("printer", "打印机列表(&P):", std::move(devices));
  addChoice("styleTable", "颜色表列表(&C):", std::move(styleTables));
}

std::string CDlg_CfgInfoSet::maskText(double epsilon) {
  // Millionths, truncated as the mask holds them; what does not fit shows as the largest value.
  double millionths = std::floor(epsilon * 1e6 + 1e-7);
  // The small addend above keeps a product just under a whole number from losing one millionth.
  // 0.00001 gives n = 10, digits 0000010 and the text 0.000010; a negative value shows as 0.000000
  // and 12 as 9.999999.
  long long n = (long long)std::clamp(millionths, 0.0, 9999999.0);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%07lld", n);
  return std::string(1, digits[0]) + "." + (digits + 1);
}

double CDlg_CfgInfoSet::maskValue(const std::string& text) {
  // One place before the point and six after it; '_' is the mask's empty place.
  std::string digits;
  size_t point = text.find('.');
  std::string whole = text.substr(0, point), frac = point == std::string::npos ? "" : text.substr(point + 1);
  if (text.empty() || whole.size() > 1 || frac.size() > 6) return -1;
  for (char c : whole + frac)
    if (!(c == '_' || (c >= '0' && c <= '9'))) return -1;
  // Missing places are filled on the right, where they count as zeros: "0.0_1" becomes the digits
  // 0001000, which is 1000 millionths or 0.001. A text without a point is all whole part, so "5"
  // gives 5.
  frac.resize(6, '_');
  for (char c : (whole.empty() ? std::string("_") : whole) + frac) digits += c == '_' ? '0' : c;
  return std::atof(digits.c_str()) / 1e6;
}

std::string CDlg_CfgInfoSet::selectString(const std::vector<std::string>& entries, const std::string& text) {
  std::string want = lower(text);
  for (const auto& e : entries)
    if (lower(e).compare(0, want.size(), want) == 0) return e;
  return entries.size() > 1 ? entries[1] : std::string();
}

void CDlg_CfgInfoSet::onInitDialog() {
  m_settings.read();
  // The check runs after the read and before the fields are filled, so a name the host does not
  // offer is already empty or acad.ctb when selectString looks for it.
  m_settings.ValidatePlotDevice(entries("printer"), entries("styleTable"));
  setField("epsilon", maskText(m_settings.epsilon));
  setField("printer", selectString(entries("printer"), m_settings.printer));
  setField("styleTable", selectString(entries("styleTable"), m_settings.styleTable));
  onChange("epsilon");
}

void CDlg_CfgInfoSet::onChange(const std::string&) { setEnabled("OK", maskValue(field("epsilon")) > 0); }

bool CDlg_CfgInfoSet::onOk() {
  double epsilon = maskValue(field("epsilon"));
  if (epsilon <= 0) return false;
  m_settings.epsilon = epsilon;
  // A list without a choice leaves the stored name as it was.
  if (!field("printer").empty()) m_settings.printer = field("printer");
  if (!field("styleTable").empty()) m_settings.styleTable = field("styleTable");
  m_settings.write();
  return true;
}

// ---- the sample frame ----

bool CAnaDrawFrame::analyse(const AcDbObjectIdArray& ids) {
  m_ids.clear();
  m_corners.clear();
  m_textIds.clear();
  m_texts.clear();
  AcDbExtents box;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    OpenEntity open(*it);
    if (!open.e) continue;
    std::string text;
    if (frameText(open.e, text)) {
      // A text met twice is no mark of one frame: the second meeting takes it away again.
      auto found = std::find(m_texts.begin(), m_texts.end(), text);
      if (found == m_texts.end()) {
        m_texts.push_back(text);
        m_textIds.push_back(*it);
      } else {
        // The id goes first because found, which gives its index, is no longer valid once m_texts
        // has been erased from. Both lists must lose the same position, since GetRegion and
        // GetSymbolInfo use an index in one for the other.
        m_textIds.erase(m_textIds.begin() + (found - m_texts.begin()));
        m_texts.erase(found);
      }
      continue;
    }
    AcDbExtents e;
    if (open.e->getGeomExtents(e) == Acad::eOk) box.addExt(e);
    m_ids.push_back(*it);
  }
  // Only outline entities widen the box, so texts outside the frame lines do not move its edges.
  // Corners run counter-clockwise from the lower left; GetSymbolInfo relies on 0 being the lower
  // left and 2 the upper right.
  if (box.isValid()) {
    AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    m_corners = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
  }
  if (!m_ids.empty() && !m_texts.empty() && !m_corners.empty()) return true;
  acutPrintf(m_ids.empty() ? "\n没有找到图框线" : "\n没有找到任何图框文本");
  return false;
}

bool CAnaDrawFrame::SelectFrame() {
  resbuf* filter = checks::typeFilter({"LINE", "LWPOLYLINE", "TEXT", "MTEXT", "ATTDEF"});
  AcDbObjectIdArray ids;
  int rc = checks::selectEntities("\n请选择图框: ", "", filter, ids);
  acutRelRb(filter);
  return rc == RTNORM && analyse(ids);
}

std::string CAnaDrawFrame::GetRegion(const std::string& target, const AcGePoint3d& at, double height,
                                double rotation) const {
  auto found = std::find(m_texts.begin(), m_texts.end(), target);
  if (target.empty() || found == m_texts.end()) return "";
  OpenEntity open(m_textIds[found - m_texts.begin()]);
  if (!open.e) return "";
  std::vector<AcGePoint3d> c;
  if (auto* t = AcDbText::cast(open.e)) LWRAPI::GetTextBox(t, c);
  else if (auto* m = AcDbMText::cast(open.e)) LWRAPI::GetMTextBox(m, c);
  if (c.size() < 3) return "";
  // Both vectors are scaled to symbol heights and then turned back by the symbol's rotation, so
  // the region fits the same frame at another size or turn. With the symbol at (10,10), height 5
  // and no rotation, a box from (20,10) to (40,15) gives "2.000,0.000,4.000,1.000".
  AcGeVector3d v1 = (c[0] - at) / height, v2 = (c[2] - c[0]) / height;
  AcGeMatrix3d back = AcGeMatrix3d::rotation(-rotation, AcGeVector3d::kZAxis);
  v1.transformBy(back);
  v2.transformBy(back);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f", v1.x, v1.y, v2.x, v2.y);
  return buf;
}

bool CAnaDrawFrame::GetSymbolInfo(const std::string& symbol, const std::string& name, const std::string& number,
                             bool& orient, double& dist, std::string& numberRegion, std::string& nameRegion) const {
  auto found = std::find(m_texts.begin(), m_texts.end(), symbol);
  if (found == m_texts.end() || m_corners.size() != 4) return false;
  AcGePoint3d at;
  double height = 0, rotation = 0;
  {
    // The inner block closes the symbol before GetRegion opens the name and number texts, which
    // may be the same entity.
    OpenEntity open(m_textIds[found - m_texts.begin()]);
    if (!open.e || !textPlacement(open.e, at, height, rotation)) return false;
  }
  // The symbol reads along one of the frame's edges: 0, 90, 180 or 270 degrees (or 360).
  double degrees = rotation * 180.0 / M_PI;
  int code = -1;
  // k = 4 accepts 360 degrees as code 0. Negative angles and those above 360, beyond the
  // tolerance, match nothing and fail.
  for (int k = 0; k <= 4; ++k)
    if (std::fabs(degrees - 90.0 * k) <= 0.00001) code = k % 4;
  if (code < 0) return false;
  const AcGePoint3d &lo = m_corners[0], &hi = m_corners[2];
  int edge;
  double nearest;
  // Edges are numbered by the rotation at which they lie below the text: 0 bottom, 1 right, 2 top,
  // 3 left. That makes code == edge mean that the nearest edge is under the text. At equal
  // distances the top or right edge is taken.
  if (code == 0 || code == 2) {
    double top = hi.y - at.y, bottom = at.y - lo.y;
    edge = top > bottom ? 0 : 2;
    nearest = top > bottom ? bottom : top;
  } else {
    double right = hi.x - at.x, left = at.x - lo.x;
    edge = right > left ? 3 : 1;
    nearest = right > left ? left : right;
  }
  // A level symbol of height 5 whose insertion point lies 5 above the bottom edge and far from the
  // top gets 5 / 5 - 0.005 = 0.995 and orient true.
  dist = nearest / height - 0.005;
  orient = code == edge;
  nameRegion = GetRegion(name, at, height, rotation);
  numberRegion = GetRegion(number, at, height, rotation);
  return true;
}

// ---- ANADF ----

CDlg_FrameSymbolManager::CDlg_FrameSymbolManager(CRWPlotIni& settings, CAnaDrawFrame& sample)
    : AcEdModalDialog("图框标志管理"), m_settings(settings), m_sample(sample) {
  addLabel("选择文本作为图框标志");
  addChoice("symbol", "图框标志:", {});
  addChoice("number", "图纸编号:", {});
  addChoice("name", "图纸名称:", {});
  addButton("add", "增加(&A)", [this] { OnAdd(); });
  addList("symbols", "系统现有图框标志", {"标志文本", "名称信息", "编号信息"});
  // The three columns share the list's whole width, so no empty column stands beside them.
  setColumnWidths("symbols", [](int, int width) { return std::vector<int>{width / 4 - 1, width * 3 / 8, width * 3 / 8}; });
  addButton("delete", "删除(&D)", [this] { OnDelete(); });
  addLabel("提示: 请选择具有唯一性的文本作为图框标志。\"唯一性文本\"指每个图框中只会出现一次的文本。");
}

namespace {
// Sorts without case first and breaks ties by the exact bytes, so "FRAME" stands before "frame"
// and texts differing in case only still have a fixed order.
bool rowBefore(const std::string& a, const std::string& b) {
  std::string la = lower(a), lb = lower(b);
  return la != lb ? la < lb : a < b;
}
}  // namespace

void CDlg_FrameSymbolManager::onInitDialog() {
  m_settings.read();
  std::vector<std::string> texts = m_sample.texts();
  std::sort(texts.begin(), texts.end());
  setEntries("symbol", texts);
  setField("symbol", texts.empty() ? "" : texts.front());
  // The empty entry lets number or name be left out; GetRegion answers an empty target with an
  // empty region.
  texts.insert(texts.begin(), "");
  setEntries("number", texts);
  setEntries("name", texts);
  m_rows.clear();
  for (size_t i = 0; i < m_settings.symbols.size(); ++i) {
    Row r;
    r.symbol = m_settings.symbols[i];
    // The stored keys hold each other's region (see CRWPlotIni).
    r.nameRegion = i < m_settings.drawingNumberKeys.size() ? m_settings.drawingNumberKeys[i] : "";
    r.numberRegion = i < m_settings.drawingNameKeys.size() ? m_settings.drawingNameKeys[i] : "";
    r.orient = i < m_settings.orientations.size() && m_settings.orientations[i];
    r.xref = i < m_settings.xrefs.size() && m_settings.xrefs[i];
    r.dist = i < m_settings.distances.size() ? m_settings.distances[i] : 0;
    m_rows.push_back(r);
  }
  std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) { return rowBefore(a.symbol, b.symbol); });
  showRows();
}

void CDlg_FrameSymbolManager::showRows() {
  std::vector<std::vector<std::string>> rows;
  for (const auto& r : m_rows) rows.push_back({r.symbol, r.nameRegion, r.numberRegion});
  setRows("symbols", rows);
  onChange("");
}

bool CDlg_FrameSymbolManager::CanAdd() const {
  // One sample frame gives at most one symbol: none of its texts may be stored already.
  for (const auto& t : m_sample.texts())
    for (const auto& r : m_rows)
      if (lower(t) == lower(r.symbol)) return false;
  return true;
}

void CDlg_FrameSymbolManager::onChange(const std::string&) {
  setEnabled("add", CanAdd());
  setEnabled("delete", selectedRow("symbols") >= 0);
}

void CDlg_FrameSymbolManager::OnAdd() {
  std::string symbol = field("symbol");
  Row r;
  r.symbol = symbol;
  if (!m_sample.GetSymbolInfo(symbol, field("name"), field("number"), r.orient, r.dist, r.numberRegion, r.nameRegion)) {
    arxMessageBox("取图框标志信息错误,请选择其它文本作为图框标志", "图框标志管理", kArxMbOk | kArxMbIconError);
    std::vector<std::string> left = entries("symbol");
    left.erase(std::remove(left.begin(), left.end(), symbol), left.end());
    setEntries("symbol", left);
    setField("symbol", left.empty() ? "" : left.front());
    onChange("");
    return;
  }
  // upper_bound needs the rows sorted by the same comparison and puts the new one after its
  // equals; xref stays false for a row made here.
  auto at = std::upper_bound(m_rows.begin(), m_rows.end(), r,
                             [](const Row& a, const Row& b) { return rowBefore(a.symbol, b.symbol); });
  m_rows.insert(at, r);
  // The old index may now point at another row, so the selection is dropped before showRows sets
  // the delete button from it.
  selectRow("symbols", -1);
  showRows();
}

void CDlg_FrameSymbolManager::OnDelete() {
  int row = selectedRow("symbols");
  if (row < 0 || row >= (int)m_rows.size()) return;
  m_rows.erase(m_rows.begin() + row);
  selectRow("symbols", -1);
  showRows();
}

bool CDlg_FrameSymbolManager::onOk() {
  CRWPlotIni& s = m_settings;
  // The lists are parallel, one position per symbol, so they are emptied and refilled together in
  // row order.
  s.symbols.clear();
  s.distances.clear();
  s.orientations.clear();
  s.xrefs.clear();
  s.drawingNameKeys.clear();
  s.drawingNumberKeys.clear();
  for (const auto& r : m_rows) {
    s.symbols.push_back(r.symbol.substr(0, 259));
    s.distances.push_back(r.dist);
    s.orientations.push_back(r.orient);
    s.xrefs.push_back(r.xref);
    // The crossing made on loading is repeated here, so an unedited row goes back under the keys
    // it came from.
    s.drawingNameKeys.push_back(r.numberRegion);
    s.drawingNumberKeys.push_back(r.nameRegion);
  }
  s.count = (int)m_rows.size();
  s.write();
  return true;
}

void cmdSystemSettings() {
  CRWPlotIni settings;
  CDlg_CfgInfoSet dialog(settings, offeredPlotDevices(), offeredPlotStyleTables());
  dialog.doModal();
}

void cmdFrameSymbols() {
  CAnaDrawFrame sample;
  CRWPlotIni settings;
  CDlg_FrameSymbolManager dialog(settings, sample);
  // The selection comes first: onInitDialog fills its lists from the analysed sample, and a failed
  // selection opens no dialog.
  if (dialog.SelectFrames()) dialog.doModal();
}

}  // namespace linewright
