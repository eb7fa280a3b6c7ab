#pragma once
// Plotting the title-block frames of several drawing files in one run: the files are opened as
// documents where they are not open yet, their frames listed in one dialog to sort, reorder, give
// a paper and tick, and the ticked ones plotted one by one under a progress window that can pause,
// go back to the list or stop between frames.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "FrameSearch.h"
#include "arx/AcEdModule.h"

class AcApDocument;

namespace linewright {

class CRWPlotIni;

// The order of 排序: the numbers in two drawing numbers compared one by one (a run of digits,
// '-' and '.' is one number, read as far as it reads), the drawing number with fewer numbers
// first when all before are equal, then the texts. Negative, 0 or positive.
int ComparePlotFramesByNumber(const std::string& a, const std::string& b);

// The files of one run and the documents it opened.
class CDoMultiFilePrint {
 public:
  // Splits the paths into those open as documents (same path, same case) and those to open.
  void choose(const std::vector<std::string>& paths);
  // Asks for the files; the number chosen (0 when cancelled).
  int SelectFiles();
  // The frames of the chosen files (the settings file at |settingsPath|, empty: the user's) in
  // the multi-file dialog, plotted from there; false when the files' frames cannot be collected.
  bool PrintFiles(bool checkBlock, const std::string& settingsPath = {});
  // Opens the files that are not open (each failure is said on the command line and the others
  // go on) and collects the frames: opened files first, then the open ones, each in the frame
  // finder's order. False when the settings cannot be read or name no symbol (which is said).
  bool collect(CRWPlotIni& settings, bool checkBlock, std::vector<PlotFrameInfo>& frames);
  void CloseOpenedDocuments();

  const std::vector<std::string>& failed() const { return m_failed; }
  const std::vector<AcApDocument*>& opened() const { return m_opened; }

 private:
  // The frames of one drawing, each marked with its document and file.
  static void CollectFramesOfFile(AcApDocument* doc, const CRWPlotIni& settings, bool checkBlock,
                                  std::vector<PlotFrameInfo>& frames);
  std::vector<std::string> m_chosen, m_toOpen, m_failed;
  std::vector<AcApDocument*> m_open, m_opened;
};

// The run's state, written by the progress window's buttons and read by the run between frames.
enum RunState : int { kRunPlotting = 0, kRunPaused = 1, kRunBack = 2, kRunStop = 3 };

// 打印控制: progress over the ticked frames, the frame being plotted, 暂停/继续, 回对话框, 中止退出.
class CDlg_PrintControl : public AcEdProgressWindow {
 public:
  CDlg_PrintControl();
  std::atomic<int> state{kRunPlotting};
  // The frame being plotted, shown in the window.
  const PlotFrameInfo* current = nullptr;

 protected:
  void onUpdate() override;
};

// Plots one frame on the printer (toDevice) or to a file; true when it was plotted.
using FramePlotFn = std::function<bool(PlotFrameInfo&, bool toDevice)>;
// The frame plotted with its document locked, on its paper, through the plotter set up for
// `device` and `styleTable`: on the printer when toDevice (a device that is no printer writes
// the plot file), else to a PDF file beside its drawing. The plotter's error is said.
bool plotFrameOn(PlotFrameInfo& frame, const std::string& device, const std::string& styleTable, bool toDevice);

// The run over the ticked frames in list order: before each frame the progress window takes the
// user's presses, a pause waits (without using the processor) until it is resumed, 回对话框 and
// 中止退出 end the run there. A plotted frame is crossed in red and unticked. The state the run
// ended with.
int plotTickedFrames(std::vector<PlotFrameInfo>& frames, CDlg_PrintControl& progress, const FramePlotFn& plot,
                     bool toDevice = false);

// A drawing name (or number) typed for a frame: trimmed, and when not blank and new, kept in the
// frame and written into its text in the drawing (an attribute definition's tag). True when the
// frame changed.
bool renameFrame(PlotFrameInfo& frame, bool name, const std::string& typed);

// DMFPRN's frame list: the host grid `name` of `dialog` with 序号, 图纸名称, 图纸编号, 打印纸张 (a
// drop-down of the papers), 是否打印 (a check box) and 所属文件, one row per frame bound to it.
class CXMultiFileGridCtrl {
 public:
  CXMultiFileGridCtrl(AcEdModalDialog& dialog, std::string name);
  // Adds the grid, with its headings, to the dialog's controls.
  void Create();
  // Binds the frames and the papers their drop-downs offer and shows the frames; without
  // `editable` no cell takes input. Clears the modified flag.
  void SetFrames(std::vector<PlotFrameInfo>* frames, std::vector<std::string> papers, bool editable);
  // Every row rewritten from the frames (after sorting, moving, plotting).
  void RefreshFromFrames();
  // A paper or a print flag for every selected frame, so that several are set at once.
  void SetPaperOfSelection(const std::string& paper);
  void SetPrintFlagOfSelection(bool print);
  // A name or number written into its drawing at once; a paper or a tick to every selected frame.
  void OnCellEdited(int row, int column, const std::string& text);
  bool IsModified() const { return m_modified; }
  const std::string& name() const { return m_name; }

 private:
  std::vector<AcEdModalDialog::GridColumn> columns(bool editable) const;
  AcEdModalDialog& m_dialog;
  std::string m_name;
  bool m_modified = false;
  std::vector<PlotFrameInfo>* m_frames = nullptr;
  std::vector<std::string> m_papers;
};

// 多文件批打印.
class CDlg_MultiFilePrint : public AcEdModalDialog {
 public:
  CDlg_MultiFilePrint(std::vector<std::string> papers, std::vector<PlotFrameInfo>& frames, FramePlotFn plot);
  bool IsKeepFilesOpen() const { return field("files") == "保持打开"; }
  bool toDevice() const { return field("output") == "输出到打印机"; }
  int GetSelectedFrameCount() const;
  // The list's columns 序号 … 所属文件 for the widest character c of its font and its inner
  // width: with s = max(0, width - 33c) / 6 (whole pixels), 2.5c+s, 6c+s, 4c+s, 5.5c+s, 4c+s,
  // 10c+s, fractions dropped.
  static std::vector<int> columnWidths(int charWidth, int clientWidth);
  // Runs before the run starts (tests stand for the user's presses through it).
  std::function<void(CDlg_PrintControl&)> onRunStart;

 protected:
  void onInitDialog() override;
  bool onOk() override;
  void onCancel() override;
  void onUpdate() override;
  void onCellEdited(const std::string&, int row, int column, const std::string& text) override {
    OnGridEndEdit(row, column, text);
  }

 private:
  void OnGridEndEdit(int row, int column, const std::string& text);
  void OnSort();
  void OnMoveUp() { move(-1); }
  void OnMoveDown() { move(1); }
  void move(int by);
  std::vector<std::string> m_papers;
  std::vector<PlotFrameInfo>& m_frames;
  FramePlotFn m_plot;
  CXMultiFileGridCtrl m_grid;
  bool m_descending = false;
};

// DMFPRN's work, with the settings file at `settingsPath` (empty: the user's): the files chosen,
// opened and their frames listed; the documents opened are closed after the dialog unless it
// keeps them open. False when the settings cannot be read.
bool plotManyFiles(bool checkBlock, const std::string& settingsPath);

void cmdPlotManyFiles();  // DMFPRN

}  // namespace linewright
