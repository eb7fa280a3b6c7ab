#pragma once
// Clicks on the free layout editor's plate canvas, given in plate millimetres and sent as the
// window sends them: in the canvas's client pixels, a move before the press.
#include <pylexada/FreeLayoutEditor.h>

inline void ClickOnPlate(pylex::adaptors::CDlg_CommonBoltLayoutInfo& editor, double x, double y) {
  int px = 0, py = 0;
  editor.Canvas().Graph().WorldToScreen({x, y}, px, py);
  editor.Canvas().MouseMove(px, py);
  editor.Canvas().LeftDown(px, py);
  editor.Canvas().LeftUp(px, py);
}
