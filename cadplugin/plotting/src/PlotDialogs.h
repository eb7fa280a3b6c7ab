#pragma once
// The two dialogs that end a plot set-up: "打印..." (paper and output) and "打印控制对话框"
// (the same, with the frames found, which the user orders and whose names and numbers he
// corrects). Both remember the last output and paper in the host's profile.
#include <string>
#include <vector>

#include "FrameSearch.h"
#include "arx/AcEdModule.h"

namespace linewright {

// The numbers in a text: every run of '0'-'9', '-' and '.' read as far as it is a number.
std::vector<double> ExtractNumbers(const std::string& text);
// The plot dialog's order of drawing numbers: number by number (a difference under 1 is no
// difference), more numbers after fewer, then the whole texts.
int CompareFrameNumbers(const PlotFrameInfo& a, const PlotFrameInfo& b);
// Sorts ascending; with `descending` the result is reversed.
void sortFrames(std::vector<PlotFrameInfo>& frames, bool descending);
// The entry the last paper selects: the first that begins with it, ignoring case; an empty text
// the first entry. -1 when none does.
int selectPaper(const std::vector<std::string>& papers, const std::string& last);

// A corrected drawing name (or number) goes into the record and, when it came from a text of
// the drawing, into that text: an attribute definition's tag, a text's or attribute's string.
// A multi-line text, a text that cannot be opened for write, or a record without a source keep
// the drawing as it is. The text is trimmed; an empty one changes nothing.
void applyFrameText(PlotFrameInfo& frame, bool number, const std::string& text);

class CDlg_PrintOut : public AcEdModalDialog {
 public:
  explicit CDlg_PrintOut(std::vector<std::string> papers, const std::string& title = "打印...");
  const std::string& paper() const { return m_paper; }
  bool toDevice() const { return m_toDevice; }

 protected:
  void onInitDialog() override;
  bool onOk() override;
  void onUpdate() override;
  // The dialog's own controls after the paper and output ones.
  virtual void addOwnControls() {}
  std::vector<std::string> m_papers;

 private:
  std::string m_paper;
  bool m_toDevice = false;
};

// The frame list of "打印控制对话框": the host grid `name` of `dialog`, showing the frames
// bound to it (序号, 图名, 图号 and the two corners), one row per frame.
class CXDrawingGridCtrl {
 public:
  CXDrawingGridCtrl(AcEdModalDialog& dialog, std::string name);
  // Adds the grid to the dialog's controls at the first call. Without `editable` no cell takes
  // input; null frames leave the grid without rows.
  void SetFrames(std::vector<PlotFrameInfo>* frames, bool editable);
  // The rows rewritten from the frames (after they changed order).
  void Refresh();
  // A name or number is corrected only where the frame has one.
  bool CanEditCell(int row, int column) const;
  // A corrected name or number goes into the frame and its text at once.
  void OnCellEdited(int row, int column, const std::string& text);
  // The focus row from 1 (0 none); setting it selects that row as well.
  int FocusRow() const;
  void SetFocusRow(int row);
  const std::string& name() const { return m_name; }

 private:
  AcEdModalDialog& m_dialog;
  std::string m_name;
  std::vector<PlotFrameInfo>* m_frames = nullptr;
  bool m_added = false;
};

class CDlg_DrawingPlot : public CDlg_PrintOut {
 public:
  CDlg_DrawingPlot(std::vector<std::string> papers, std::vector<PlotFrameInfo>& frames);
  // The grid's focus row (1 = the first frame, 0 none), which 上移 and 下移 move.
  int focusRow() const;
  void setFocusRow(int row);
  void sort();
  void moveUp();
  void moveDown();

 protected:
  void addOwnControls() override;
  void onUpdate() override;
  bool canEditCell(const std::string& grid, int row, int column) const override;
  // A corrected name or number goes into the frame and its text at once.
  void onCellEdited(const std::string& grid, int row, int column, const std::string& text) override;

 private:
  std::vector<PlotFrameInfo>& m_frames;
  CXDrawingGridCtrl m_grid;
  bool m_sortFlag = false;
};

}  // namespace linewright
