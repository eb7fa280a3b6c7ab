#pragma once
// Clicking a table editor's cell and typing into it, as the user does (XTest).
#include <testsupport/WxTestEnvironment.h>

#include "GridkitWindow.h"

#include <wx/uiaction.h>

// Clicks the middle of a model cell of the grid.
inline void ClickCell(pylex::lib::CGridkitWindow* grid, int row, int col) {
  const int r = row - grid->Model().GetFixedRowCount(), c = col - grid->Model().GetFixedColumnCount();
  grid->MakeCellVisible(r, c);
  lumora::testing::WaitIdle();
  const wxRect rect = grid->CellToRect(r, c);
  const wxPoint at = grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(rect.GetPosition()) +
                                                            wxPoint(rect.width / 2, rect.height / 2));
  wxUIActionSimulator sim;
  sim.MouseMove(at);
  lumora::testing::WaitIdle();
  sim.MouseClick();
  lumora::testing::WaitIdle();
}

// Types the text and Return.
inline void TypeAndReturn(const char* text) {
  wxUIActionSimulator sim;
  sim.Text(text);
  lumora::testing::WaitIdle();
  sim.Char(WXK_RETURN);
  lumora::testing::WaitIdle();
}

// Clicks the window's button of that id.
inline void ClickButton(wxWindow* dialog, int id) {
  auto* button = wxDynamicCast(dialog->FindWindow(id), wxButton);
  if (!button) return;
  wxUIActionSimulator sim;
  sim.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(8, 6));
  lumora::testing::WaitIdle();
  sim.MouseClick();
}
