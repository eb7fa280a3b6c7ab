#pragma once
// The grid control's window: a wxGrid that shows a CGridCtrl model. The model's fixed row and
// column become the grid's labels; cells are asked from the model as they are drawn; an edit
// typed into a cell goes to the model's OnEndEditCell, a click on a check cell to OnCheckCell;
// the model's selection follows the grid's.
#include <pylexlib/GridCtrl.h>

#include <wx/grid.h>

#include <functional>

namespace pylex::lib {

class CGridkitWindow : public wxGrid {
 public:
  CGridkitWindow(wxWindow* parent, CGridCtrl& model, wxWindowID id = wxID_ANY);
  ~CGridkitWindow() override;
  CGridCtrl& Model() { return model_; }
  // Re-reads the model's shape and repaints.
  void Sync();
  // After every edit, check click or selection change (the dialog updates its message line).
  std::function<void()> onChanged;

 private:
  class Table;
  void FitColumns();
  CGridCtrl& model_;
  Table* table_;
  bool syncing_ = false;
};

}  // namespace pylex::lib
