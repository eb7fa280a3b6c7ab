#pragma once
// The thermal node dialog in a window: the area grid (category and material chosen from drop-down
// lists), the display check boxes and the buttons, over the headless ThermNodeInfo.
#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/grid.h>

#include "StepAsideLoop.h"
#include "ThermNodeInfo.h"

namespace linewright::models {

// The area grid: one row per material area (the row number, category, material and closure),
// category and material chosen from drop-down lists.
class CXMaterialAreaInfo : public wxGrid {
 public:
  CXMaterialAreaInfo(wxWindow* parent, int id, ThermNodeInfo& info);
  // The columns set up and a row per area.
  void SetAreaArray();
  // Rows from the areas anew (texts and both lists).
  void FillRows();
  void RefreshRows();
  void AppendAreaRow(int area);
  // The selected rows (data rows from 1) go; the rest renumber.
  void DeleteSelectedRows();
  // Column widths from the font and the client width.
  void InitColumns();
  void SetRow(int row);

 private:
  ThermNodeInfo& m_info;
};

class CDlg_ThermStructInfo : public wxDialog {
 public:
  enum {
    kExit = 2, kSave = 345, kPick = 347, kShowCutLines = 348, kShowSurfaces = 349, kDelete = 351, kShowAll = 356,
    kMerge = 360, kGrid = 269
  };
  CDlg_ThermStructInfo(wxWindow* parent, ThermNodeInfo& info);

  CXMaterialAreaInfo* Grid() const { return m_grid; }
  // Rows from the areas anew, and the buttons' states.
  void FillRows();
  void UpdateControls();
  // The grid's selected rows go; the rest renumber.
  void DeleteSelectedRows();

  // Runs until Exit or close. Modal by hand: the windows behind are locked while the dialog
  // shows and free while it steps aside for picks in the drawing.
  int RunModal();
  void StepAside();
  void ComeBack();

 private:
  // The buttons 删除, 拾取 and 保存 and a change of the grid's selection.
  void OnDeleteArea();
  void OnPickArea();
  void OnSaveModel();
  void OnGridSelChanged(wxGridRangeSelectEvent& e);
  void Finish(int result);
  // The grid or a cell's editor in it.
  bool InGrid(const wxWindow* w) const;
  StepAsideLoop m_modal;
  ThermNodeInfo& m_info;
  CXMaterialAreaInfo* m_grid = nullptr;
};

}  // namespace linewright::models
