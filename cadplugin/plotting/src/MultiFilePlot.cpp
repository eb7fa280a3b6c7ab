/*
 * Takes a set of drawing paths from file choice to plotted sheets. The paths are split by whether
 * they are already open, the missing ones are opened, and the frames of all of them go into one
 * vector that the dialog, its grid and the run share by reference or pointer. Sorting, editing and
 * plotting change that vector in place, and the grid is rewritten from it afterwards. Each frame
 * carries a raw pointer to its document, so documents opened here may be closed only after the
 * dialog is done. A frame's print flag is both the user's tick and the record of work left, as
 * plotting clears it.
 */
#include "MultiFilePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FramePlotter.h"
#include "GridCells.h"
#include "PlotCommands.h"
#include "PlotSettingsFile.h"
#include "SettingPlotter.h"
#include "SettingsDialogs.h"
#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcEdWindowLock.h"
#include "winapi/Profile.h"
#include "toolbase/Trim.h"

namespace linewright {

namespace {

// Profile section in which the dialog's choices are kept between runs: onInitDialog reads it and
// onOk writes it.
const char* kSection = "CDlg_PrintOut";
// IsKeepFilesOpen and toDevice in the header compare the chosen entry with literals of their own,
// so a changed wording here must be changed there too, or those tests stop matching.
const char* const kCloseAll = "全部关闭";
const char* const kKeepOpen = "保持打开";
const char* const kToDevice = "输出到打印机";
const char* const kToFile = "输出到文件";

// Numbers of a text in order of appearance, with everything else acting as a separator: "S2.5 P10"
// gives 2.5 and 10. Empty when the text has no digit, '-' or '.'.
std::vector<double> numbersOf(const std::string& s) {
  std::vector<double> out;
  auto numeric = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; };
  for (size_t i = 0; i < s.size();) {
    if (!numeric(s[i])) {
      ++i;
      continue;
    }
    // The whole run is consumed even where strtod stops early, so "3-12" yields the single number
    // 3 and its 12 is dropped.
    size_t j = i;
    while (j < s.size() && numeric(s[j])) ++j;
    // As far as the run reads as a number: "-01-02" is -1, a lone "-" is 0.
    out.push_back(std::strtod(s.substr(i, j - i).c_str(), nullptr));
    i = j;
  }
  return out;
}

std::string fileTitle(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Gives -1, 0 or 1, which OnSort turns into a less-than test. By value "A9" comes before "A10",
// which a plain text comparison would reverse. If either text holds no number, the numeric part is
// skipped and the bytes decide.
int ComparePlotFramesByNumber(const std::string& a, const std::string& b) {
  std::vector<double> na = numbersOf(a), nb = numbersOf(b);
  if (!na.empty() && !nb.empty()) {
    size_t i = 0;
    for (; i < na.size() && i < nb.size(); ++i)
      if (std::fabs(na[i] - nb[i]) >= 0.00001) return na[i] < nb[i] ? -1 : 1;
    // Reached only when the shared leading numbers agree: "5" comes before "5 2".
    if (na.size() != nb.size()) return na.size() > nb.size() ? 1 : -1;
  }
  // Separates texts whose numbers are equal, such as "2.1" and "2.10": both read as 2.1, and the
  // shorter text comes first.
  int c = std::strcmp(a.c_str(), b.c_str());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- the files ----

void CDoMultiFilePrint::choose(const std::vector<std::string>& paths) {
  // Every path starts as one to open; a match among the open documents then moves it to m_open.
  // The earlier run's lists are cleared, but documents it opened are not closed here.
  m_chosen = m_toOpen = paths;
  m_open.clear();
  m_opened.clear();
  m_failed.clear();
  if (!acDocManager) return;
  AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
  for (; !it->done(); it->step()) {
    AcApDocument* doc = it->document();
    auto same = std::find(m_toOpen.begin(), m_toOpen.end(), std::string(doc->fileName()));
    if (same == m_toOpen.end()) continue;
    m_open.push_back(doc);
    m_toOpen.erase(same);
  }
  // The iterator is handed over by the document manager and has to be deleted by the caller.
  delete it;
}

// On cancel the function returns before choose, so the lists stay as they were.
int CDoMultiFilePrint::SelectFiles() {
  std::vector<std::string> paths;
  if (arxGetFiles("选择要打印的图形文件", "dxf", paths) != RTNORM) return 0;
  choose(paths);
  return (int)m_chosen.size();
}

// Each false return comes before a document is opened, so a caller that gets false has nothing to
// close.
bool CDoMultiFilePrint::collect(CRWPlotIni& settings, bool checkBlock, std::vector<PlotFrameInfo>& frames) {
  if (!settings.read()) return false;
  if (settings.count == 0) {
    tellHowToMarkFrames(settings, "");
    return false;
  }
  // The checked device and style table are written back, and PrintFiles later plots with these
  // same values from the settings object.
  settings.ValidatePlotDevice(offeredPlotDevices(), offeredPlotStyleTables());
  settings.write();
  acutPrintf("\n 请等候 ...");
  std::vector<AcApDocument*> order;
  for (const auto& path : m_toOpen) {
    AcApDocument* before = acDocManager->curDocument();
    // The window does not show each drawing opened and left again.
    ArxWindowUpdateLock still;
    // A drawing that does not open is said and the others go on.
    if (acDocManager->appContextOpenDocument(path.c_str()) != Acad::eOk) {
      m_failed.push_back(path);
      acutPrintf("\n 图形文件“%s”打不开, 其中的图框不在打印之列。", path.c_str());
      continue;
    }
    // The newly opened drawing is found as the current document, so it must be read before the
    // former one is made current again.
    AcApDocument* doc = acDocManager->curDocument();
    if (before) acDocManager->setCurDocument(before, AcAp::kNone, true);
    m_opened.push_back(doc);
    order.push_back(doc);
  }
  order.insert(order.end(), m_open.begin(), m_open.end());
  for (AcApDocument* doc : order) CollectFramesOfFile(doc, settings, checkBlock, frames);
  return true;
}

// Searches one drawing under its document lock. A drawing that cannot be locked adds no frames,
// and the remaining drawings are still searched.
void CDoMultiFilePrint::CollectFramesOfFile(AcApDocument* doc, const CRWPlotIni& settings, bool checkBlock,
                                            std::vector<PlotFrameInfo>& frames) {
  if (acDocManager->lockDocument(doc) != Acad::eOk) return;
  // A list of its own keeps the owner and file name from being stamped on frames that came from
  // earlier drawings.
  std::vector<PlotFrameInfo> found;
  CollectPlotFrames(doc->database(), checkBlock, settings, found);
  acDocManager->unlockDocument(doc);
  for (auto& f : found) {
    f.owner = doc;
    f.fileName = doc->fileName();
    frames.push_back(f);
  }
}

// Closes what this run opened and leaves the documents the user already had open. Frames that
// belong to the closed documents keep their owner pointers, which must not be used after this.
void CDoMultiFilePrint::CloseOpenedDocuments() {
  for (AcApDocument* doc : m_opened) acDocManager->appContextCloseDocument(doc);
  m_opened.clear();
}

// ---- the run ----

CDlg_PrintControl::CDlg_PrintControl() : AcEdProgressWindow("打印控制") {
  addGauge("打印进度:");
  addGroup("当前打印信息");
  addText("file", "当前文件:");
  addText("name", "图纸名称:");
  addText("number", "图纸编号:");
  addGroup("");
  // The handlers only change the state; the run reads it between frames.
  addButton("pause", "暂停(&P)", [this] { state = state == kRunPaused ? kRunPlotting : kRunPaused; });
  addButton("back", "回对话框(&B)", [this] { state = kRunBack; });
  addButton("stop", "中止退出(&X)", [this] { state = kRunStop; });
}

// Between runs current is null and the three texts are blank. The pause button's caption names
// what the next press does.
void CDlg_PrintControl::onUpdate() {
  setCaption("pause", state == kRunPaused ? "继续" : "暂停");
  setText("file", current ? fileTitle(current->fileName) : "");
  setText("name", current ? current->drawingName : "");
  setText("number", current ? current->drawingNumber : "");
}

// The window is plotted only when the paper was accepted first. A frame without an owner document,
// or whose document cannot be locked, returns false without a message.
bool plotFrameOn(PlotFrameInfo& frame, const std::string& device, const std::string& styleTable, bool toDevice) {
  AcApDocument* doc = frame.owner;
  if (!doc || acDocManager->lockDocument(doc) != Acad::eOk) return false;
  CSettingPlotter plotter(device, styleTable, doc->database(), doc->fileName());
  std::string error;
  bool ok = plotter.SetMedia(frame.paper) && plotter.PlotWindow(frame.corner1, frame.corner2, toDevice, &error);
  // An empty error after a failure is taken to mean that the paper was refused, as SetMedia is
  // given no error text to fill.
  if (!ok && error.empty()) error = "纸张“" + frame.paper + "”不能用于打印设备“" + device + "”";
  acDocManager->unlockDocument(doc);
  if (!ok) acutPrintf("\n%s", error.c_str());
  return ok;
}

int plotTickedFrames(std::vector<PlotFrameInfo>& frames, CDlg_PrintControl& progress, const FramePlotFn& plot,
                     bool toDevice) {
  // Reset at the start, because the same progress object may still hold the state of an earlier
  // run.
  progress.state = kRunPlotting;
  progress.setRange((int)std::count_if(frames.begin(), frames.end(), [](const PlotFrameInfo& f) { return f.print; }));
  progress.setPosition(0);
  progress.show();
  progress.pump();
  AcApDocument* start = acDocManager ? acDocManager->curDocument() : nullptr;
  for (auto& f : frames) {
    if (!f.print) continue;
    progress.current = &f;
    progress.pump();
    // The switch comes before the pause check, so while the run is paused the window and the
    // current document already belong to the frame that comes next.
    if (f.owner && acDocManager->curDocument() != f.owner) acDocManager->setCurDocument(f.owner, AcAp::kNone, true);
    if (progress.state == kRunPaused) progress.waitUntil([&progress] { return progress.state != kRunPaused; });
    // Tested after the wait as well, since a pause can end through 回对话框 or 中止退出; the frame is then
    // left unplotted and still ticked.
    if (progress.state != kRunPlotting) break;
    if (plot(f, toDevice)) {
      crossFrame(f);
      // Only a plotted frame loses its tick. A failed one keeps it and can be tried again from the
      // list, though the gauge advances for both.
      f.print = 0;
    }
    progress.step();
    progress.pump();
  }
  progress.current = nullptr;
  if (start && acDocManager->curDocument() != start) acDocManager->setCurDocument(start, AcAp::kNone, true);
  progress.close();
  return progress.state;
}

// ---- the dialog ----

bool renameFrame(PlotFrameInfo& frame, bool name, const std::string& typed) {
  const std::string text(toolbase::Trim(typed));
  std::string& now = name ? frame.drawingName : frame.drawingNumber;
  // A blank text changes nothing; the text in the drawing follows at once.
  if (text.empty() || text == now) return false;
  // The reference points into the frame itself, so the list entry changes even when the text
  // object below cannot be opened. The result true speaks for the frame, not for the drawing.
  now = text;
  AcApDocument* doc = frame.owner;
  bool locked = doc && acDocManager->lockDocument(doc) == Acad::eOk;
  AcDbEntity* e = nullptr;
  if (acdbOpenObject(e, name ? frame.nameTextId : frame.numberTextId, AcDb::kForWrite) == Acad::eOk) {
    // An attribute definition is also an AcDbText, so it must be tested first; in the other order
    // its text string would be changed instead of its tag.
    if (auto* d = AcDbAttributeDefinition::cast(e)) d->setTag(text.c_str());
    else if (auto* t = AcDbText::cast(e)) t->setTextString(text.c_str());
    e->close();
  }
  if (locked) acDocManager->unlockDocument(doc);
  return true;
}

CXMultiFileGridCtrl::CXMultiFileGridCtrl(AcEdModalDialog& dialog, std::string name)
    : m_dialog(dialog), m_name(std::move(name)) {}

// The column positions are a contract: OnCellEdited tells name, number, paper and print flag apart
// by the indexes 1 to 4, and columnWidths and RefreshFromFrames follow the same order.
std::vector<AcEdModalDialog::GridColumn> CXMultiFileGridCtrl::columns(bool editable) const {
  using Column = AcEdModalDialog::GridColumn;
  std::vector<Column> c{{Column::kText, "序号", {}, false},
                        {Column::kText, "图纸名称", {}, editable},
                        {Column::kText, "图纸编号", {}, editable},
                        CGridCellCombo::Column("打印纸张", m_papers),
                        CGridCellCheck::Column("是否打印", "打印"),
                        {Column::kText, "所属文件", {}, false}};
  // The two helper columns are made editable, so a read-only grid has to switch them off here.
  c[3].editable = c[4].editable = editable;
  return c;
}

// No papers are known yet, so the drop-down starts empty until SetFrames sets the columns again.
void CXMultiFileGridCtrl::Create() {
  m_dialog.addGrid(m_name, "", columns(true));
  m_dialog.setColumnWidths(m_name, CDlg_MultiFilePrint::columnWidths);
  m_modified = false;
}

// Keeps the pointer without owning the frames, so the vector must outlive the grid's use. The
// papers are stored first because columns reads them.
void CXMultiFileGridCtrl::SetFrames(std::vector<PlotFrameInfo>* frames, std::vector<std::string> papers,
                                    bool editable) {
  m_frames = frames;
  m_papers = std::move(papers);
  m_dialog.setGridColumns(m_name, columns(editable));
  RefreshFromFrames();
  m_modified = false;
}

// The first column is the position in the vector plus one, so rows are renumbered after a sort or
// move. With no frames bound the grid is emptied.
void CXMultiFileGridCtrl::RefreshFromFrames() {
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; m_frames && i < m_frames->size(); ++i) {
    const auto& f = (*m_frames)[i];
    rows.push_back({std::to_string(i + 1), f.drawingName, f.drawingNumber, f.paper, CGridCellCheck::Text(f.print),
                    fileTitle(f.fileName)});
  }
  m_dialog.setRows(m_name, rows);
}

// Leaves the modified flag alone; OnCellEdited sets it. SetPrintFlagOfSelection sets the flag
// itself.
void CXMultiFileGridCtrl::SetPaperOfSelection(const std::string& paper) {
  const int n = m_frames ? (int)m_frames->size() : 0;
  for (int i : m_dialog.selectedRows(m_name))
    if (i < n) (*m_frames)[i].paper = paper;
  RefreshFromFrames();
}

void CXMultiFileGridCtrl::SetPrintFlagOfSelection(bool print) {
  const int n = m_frames ? (int)m_frames->size() : 0;
  for (int i : m_dialog.selectedRows(m_name))
    if (i < n) (*m_frames)[i].print = print ? 1 : 0;
  m_modified = true;
  RefreshFromFrames();
}

// For paper and print flag the edited row serves only as a range check, and the value goes to the
// selected rows.
void CXMultiFileGridCtrl::OnCellEdited(int row, int column, const std::string& text) {
  const int n = m_frames ? (int)m_frames->size() : 0;
  if (row < 0 || row >= n) return;
  if (column == 3) {
    SetPaperOfSelection(text);
    m_modified = true;
    return;
  }
  if (column == 4) return SetPrintFlagOfSelection(CGridCellCheck::IsChecked(text));
  if ((column == 1 || column == 2) && renameFrame((*m_frames)[row], column == 1, text)) m_modified = true;
  // Also runs when the name was refused, so a blank entry is replaced by the text the frame still
  // has.
  RefreshFromFrames();
}

CDlg_MultiFilePrint::CDlg_MultiFilePrint(std::vector<std::string> papers, std::vector<PlotFrameInfo>& frames,
                                         FramePlotFn plot)
    : AcEdModalDialog("多文件批打印"),
      m_papers(std::move(papers)),
      m_frames(frames),
      m_plot(std::move(plot)),
      m_grid(*this, "frames") {
  m_grid.Create();
  addButton("sort", "排序(&S)", [this] { OnSort(); });
  addButton("up", "上移(&U)", [this] { OnMoveUp(); });
  addButton("down", "下移(&D)", [this] { OnMoveDown(); });
  addGroup("文件操作控制");
  addChoice("files", "", {kCloseAll, kKeepOpen}, kKeepOpen, true);
  addGroup("输出选项", true);
  addChoice("output", "", {kToDevice, kToFile}, kToFile, true);
  addGroup("");
  addCheck("showView", "显示当前正在打印的图形");
  setButtonCaptions("开始打印(&O)", "退出(&X)");
}

// The factors add up to 32, which leaves about one character width free. With c = 8 and a width of
// 600, s is 336 / 6 = 56 and the columns are 76, 104, 88, 100, 88 and 136, together 592. In a
// narrow window s is 0.
std::vector<int> CDlg_MultiFilePrint::columnWidths(int c, int clientWidth) {
  int s = std::max(0, clientWidth - 33 * c) / 6;
  std::vector<int> w;
  for (double k : {2.5, 6.0, 4.0, 5.5, 4.0, 10.0}) w.push_back((int)(k * c + s));
  return w;
}

// Counts ticked frames, not highlighted rows.
int CDlg_MultiFilePrint::GetSelectedFrameCount() const {
  return (int)std::count_if(m_frames.begin(), m_frames.end(), [](const PlotFrameInfo& f) { return f.print; });
}

void CDlg_MultiFilePrint::onInitDialog() {
  winapi::Profile& p = arxAppProfile();
  std::string paper = p.getString(kSection, "lastPrintPaper", "");
  // A remembered paper that the device does not offer gives way to the first one offered. The
  // result replaces the paper of every frame, so this has to precede SetFrames, which shows it.
  if (std::find(m_papers.begin(), m_papers.end(), paper) == m_papers.end() && !m_papers.empty()) paper = m_papers[0];
  for (auto& f : m_frames) f.paper = paper;
  setField("files", p.getInt(kSection, "KeepAllFilesOpened", 1) != 0 ? kKeepOpen : kCloseAll);
  setChecked("showView", p.getInt(kSection, "ShowCurrentPrintingView", 0) != 0);
  setField("output", p.getInt(kSection, "lastdevice", 0) != 0 ? kToDevice : kToFile);
  m_grid.SetFrames(&m_frames, m_papers, true);
}

void CDlg_MultiFilePrint::OnGridEndEdit(int row, int column, const std::string& text) {
  m_grid.OnCellEdited(row, column, text);
}

void CDlg_MultiFilePrint::onUpdate() {
  const std::vector<int> sel = selectedRows("frames");
  // The top selected row in the grid's numbers, where the header is row 0.
  const int r = sel.empty() ? -1 : sel.front() + 1, rows = (int)m_frames.size() + 1;
  // With three frames rows is 4: down is enabled for r of 1 or 2, up for r of 2 or 3.
  setEnabled("down", rows >= 2 && r >= 1 && r <= rows - 2);
  setEnabled("up", rows >= 2 && r >= 2 && r <= rows - 1);
}

void CDlg_MultiFilePrint::OnSort() {
  std::stable_sort(m_frames.begin(), m_frames.end(), [](const PlotFrameInfo& a, const PlotFrameInfo& b) {
    return ComparePlotFramesByNumber(a.drawingNumber, b.drawingNumber) < 0;
  });
  // The first press sorts ascending, the next descending, and so on.
  m_descending = !m_descending;
  // The flag was just flipped, so it is true after an ascending sort and tells which order the
  // next press gives. Reversing also turns round frames with equal numbers.
  if (!m_descending) std::reverse(m_frames.begin(), m_frames.end());
  m_grid.RefreshFromFrames();
}

void CDlg_MultiFilePrint::move(int by) {
  int r = selectedRow("frames"), to = r + by;
  // Moving the first row up or the last one down does nothing, nor does a call without a
  // selection.
  if (r < 0 || to < 0 || to >= (int)m_frames.size()) return;
  std::swap(m_frames[r], m_frames[to]);
  m_grid.RefreshFromFrames();
  // Selection and focus follow the frame to its new row, so repeated presses keep moving it;
  // without a focused column the name column is used.
  int c = focusColumn("frames");
  selectRow("frames", to);
  setGridFocus("frames", to, c < 0 ? 1 : c);
}

bool CDlg_MultiFilePrint::onOk() {
  // Saved before plotting, so the choices are kept however the run ends.
  winapi::Profile& p = arxAppProfile();
  p.writeInt(kSection, "lastdevice", toDevice() ? 1 : 0);
  p.writeInt(kSection, "KeepAllFilesOpened", IsKeepFilesOpen() ? 1 : 0);
  p.writeInt(kSection, "ShowCurrentPrintingView", checked("showView") ? 1 : 0);
  int before = GetSelectedFrameCount();
  beginEditorCommand();
  CDlg_PrintControl progress;
  if (onRunStart) onRunStart(progress);
  // Showing the drawing being plotted takes documents that activate when they become current.
  bool activation = checked("showView") && acDocManager && !acDocManager->isDocumentActivationEnabled();
  if (activation) acDocManager->enableDocumentActivation();
  int state = plotTickedFrames(m_frames, progress, m_plot, toDevice());
  if (activation) acDocManager->disableDocumentActivation();
  // Plotting clears ticks, so the drop in their count is the number of sheets plotted: 5 before
  // and 2 after means 3.
  int plotted = before - GetSelectedFrameCount();
  if (plotted > 0) acutPrintf("\n 打印了 %d 张图!", plotted);
  completeEditorCommand();
  // Back to the list: the rows are rewritten to show which ticks are gone, and false keeps the
  // dialog from finishing.
  if (state == kRunBack) {
    m_grid.RefreshFromFrames();
    return false;
  }
  return true;
}

// The choices are not saved on leaving this way, but names and numbers already edited stay in
// their drawings, as they were written at once.
void CDlg_MultiFilePrint::onCancel() {}

bool CDoMultiFilePrint::PrintFiles(bool checkBlock, const std::string& settingsPath) {
  auto settings = settingsPath.empty() ? std::make_unique<CRWPlotIni>()
                                       : std::make_unique<CRWPlotIni>(settingsPath);
  std::vector<PlotFrameInfo> frames;
  if (!collect(*settings, checkBlock, frames)) return false;
  if (frames.empty()) {
    // A list with nothing to tick is no choice: the user learns what was looked for instead.
    tellHowToMarkFrames(*settings, "所选的图形文件中");
    if (!failed().empty()) acutPrintf("\n %d 个图形文件打不开, 未打印。", (int)failed().size());
    // No dialog was shown to ask about keeping files open, so the ones opened for the search are
    // closed.
    CloseOpenedDocuments();
    return true;
  }
  // The papers of the configured device, as every frame is plotted on it.
  std::vector<std::string> papers;
  CSettingPlotter(settings->printer, settings->styleTable, nullptr, "").GetMediaList(papers);
  // The settings are captured by reference and must live until doModal returns.
  CDlg_MultiFilePrint dialog(papers, frames, [&settings](PlotFrameInfo& f, bool toDevice) {
    return plotFrameOn(f, settings->printer, settings->styleTable, toDevice);
  });
  dialog.doModal();
  // Must follow the dialog, whose frames point at these documents. It applies after 退出 as well as
  // after a run.
  if (!dialog.IsKeepFilesOpen()) CloseOpenedDocuments();
  if (!failed().empty())
    acutPrintf("\n %d 个图形文件打不开, 未打印。", (int)failed().size());
  return true;
}

bool plotManyFiles(bool checkBlock, const std::string& settingsPath) {
  CDoMultiFilePrint job;
  // Choosing no file counts as a normal end, not a failure.
  if (job.SelectFiles() <= 0) return true;
  return job.PrintFiles(checkBlock, settingsPath);
}

}  // namespace linewright
