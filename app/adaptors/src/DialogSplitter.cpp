/*
 * Keeps the pane sizes of a splitter that can collapse to one side, and stores them in a profile.
 * Collapsing saves the size and minimum that expanding puts back. CreateStatic has to run before
 * positions are saved or restored, because its rows, columns and id decide whether and where they
 * are stored.
 */
#include "pylexada/DialogSplitter.h"

#include <winapi/Profile.h>

#include <cstdlib>

namespace pylex::adaptors {

void CDialogSplitterWnd::CreateStatic(int rows, int columns, int mode, int id) {
  if (mode >= kNone && mode <= kSecondRow) {
    mode_ = mode;
    collapsed_ = false;
  }
  rows_ = rows;
  columns_ = columns;
  id_ = id;
}

void CDialogSplitterWnd::Collapse() {
  // A second collapse would overwrite the saved size with the collapsed one.
  if (collapsed_) return;
  collapsed_ = true;
  savedSize_ = firstSize;
  savedMin_ = minSize;
  // The first pane goes to its minimum, or takes everything so that the second one vanishes.
  firstSize = mode_ == kFirstColumn || mode_ == kFirstRow ? minSize : extent;
}

void CDialogSplitterWnd::Expand() {
  if (!collapsed_) return;
  collapsed_ = false;
  firstSize = savedSize_;
  minSize = savedMin_;
}

void CDialogSplitterWnd::OnRightButtonUp() {
  // Indexed by mode_, so the entries must follow the order of the mode constants.
  static const int partner[] = {kNone, kSecondColumn, kFirstColumn, kSecondRow, kFirstRow};
  mode_ = partner[mode_];
}

void CDialogSplitterWnd::ButtonRect(int across, int& l, int& t, int& r, int& b) const {
  // With firstSize 100 and across 200, a column splitter's button spans 102 to 110 horizontally
  // and 75 to 125 vertically.
  const int lo = firstSize + 2, hi = firstSize + 10;
  if (mode_ == kFirstColumn || mode_ == kSecondColumn) l = lo, r = hi, t = across / 2 - 25, b = across / 2 + 25;
  else t = lo, b = hi, l = across / 2 - 25, r = across / 2 + 25;
}

std::string CDialogSplitterWnd::Section() const {
  return std::string(Vertical() ? "splt\\init_v" : "splt\\init_h") + std::to_string(id_);
}

void CDialogSplitterWnd::SavePositions(winapi::Profile& profile) const {
  if (columns_ <= 1 && rows_ <= 1) return;
  // The sign carries the collapsed state: 300 is stored as -300 when collapsed.
  profile.writeInt(Section(), Entry(), collapsed_ ? -firstSize : firstSize);
}

void CDialogSplitterWnd::RestorePositions(const winapi::Profile& profile) {
  if (columns_ <= 1 && rows_ <= 1) return;
  const int stored = profile.getInt(Section(), Entry(), firstSize);
  firstSize = std::abs(stored);
  if (stored < 0) {
    // Stored while collapsed: it opens collapsed, and expanding gives half the stored size.
    collapsed_ = true;
    // A stored -300 opens at 300 and expands to 150.
    savedSize_ = firstSize / 2;
    savedMin_ = minSize;
  }
}

}  // namespace pylex::adaptors
