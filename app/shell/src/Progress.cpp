/*
 * Keeps each progress pane's total, position and text, calling Changed after every update. Access
 * goes through At, which answers an out-of-range index with a shared spare pane.
 */
#include "pylex/Progress.h"

namespace {
XProgressBar::Pane g_noPane;
}

XProgressBar::Pane& XProgressBar::At(int pane) {
  if (pane < 0 || pane >= kPanes) {
    // Reset on each use, so values written through an earlier bad index are never read back.
    g_noPane = Pane();
    return g_noPane;
  }
  return panes_[static_cast<std::size_t>(pane)];
}

const XProgressBar::Pane& XProgressBar::GetPane(int pane) const {
  return const_cast<XProgressBar*>(this)->At(pane);
}

int XProgressBar::Step() {
  SetPos(0, GetPos(0) + 1);
  return GetPos(0);
}

void XProgressBar::EnableProgress(int pane, int total, bool showText) {
  Pane& p = At(pane);
  p.total = total;
  // A negative total also hides the text.
  p.showText = total >= 0 && showText;
  p.position = 0;
  Changed(pane);
}

void XProgressBar::SetPaneText(int pane, const std::string& text) {
  At(pane).text = text;
  Changed(pane);
}

int XProgressBar::GetPos(int pane) const { return GetPane(pane).position; }

void XProgressBar::SetPos(int pane, int position) {
  At(pane).position = position;
  Changed(pane);
}
