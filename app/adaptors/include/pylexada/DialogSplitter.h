#pragma once
// The splitter of the profile browser's panes, without a window: which pane its button
// collapses, collapsing and expanding the first column (row), and the bar position kept in the
// program's settings between runs.
#include <string>

namespace winapi {
class Profile;
}

namespace pylex::adaptors {

class CDialogSplitterWnd {
 public:
  // 0 no button; 1 the first column collapses; 2 the second column; 3 the first row; 4 the second.
  enum Mode { kNone = 0, kFirstColumn, kSecondColumn, kFirstRow, kSecondRow };

  // |rows| × |columns| panes; the control id names the settings entry.
  void CreateStatic(int rows, int columns, int mode, int id);
  int GetMode() const { return mode_; }
  bool IsCollapsed() const { return collapsed_; }
  bool Vertical() const { return columns_ > 1; }  // a vertical bar between two columns

  // The first column's (row's) size, as the window shows it, and the window's extent across
  // the bar.
  int firstSize = 150, minSize = 0, extent = 300;

  void Collapse();
  void Expand();
  // The right mouse button: the button collapses the other pane of the pair.
  void OnRightButtonUp();
  // Where the bar's button is, relative to the splitter (left, top, right, bottom); |across| is
  // the window's size along the bar.
  void ButtonRect(int across, int& l, int& t, int& r, int& b) const;

  // "splt\init_v" (or "_h") followed by the id: the first size, negative while collapsed.
  std::string Section() const;
  const char* Entry() const { return Vertical() ? "VertSplitPos" : "HorizSplitPos"; }
  void SavePositions(winapi::Profile& profile) const;
  void RestorePositions(const winapi::Profile& profile);

 private:
  int mode_ = kNone;
  int rows_ = 1, columns_ = 1, id_ = 0;
  bool collapsed_ = false;
  int savedSize_ = 10, savedMin_ = 0;
};

}  // namespace pylex::adaptors
