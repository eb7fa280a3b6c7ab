#pragma once
// The transom's model editor: load type, supports, elements, concentrated loads and panel
// division lines in grids.
#include <pylexada/BeamModelEditor.h>

#include "MemberModelGrids.h"

#include <wx/dialog.h>

#include <memory>

class wxButton;
class wxStaticText;
class wxGrid;
class wxRadioButton;

namespace pylex::adaptors {

class CBeamModelDialogWx : public wxDialog {
 public:
  CBeamModelDialogWx(wxWindow* parent, CDlg_BeamInfoEdit& model);
  wxRadioButton* LoadTypeRadio(int type) const { return types_[type]; }
  wxGrid* Nodes() const { return grids_->Nodes(); }
  wxGrid* Elements() const { return grids_->Elements(); }
  wxGrid* Loads() const { return loads_; }
  wxGrid* Lines() const { return lines_; }  // the outermost lines, then the inner ones
  wxButton* AddSupportButton() const { return addSupport_; }
  wxButton* AddLoadButton() const { return addLoad_; }
  wxButton* AddLineButton() const { return addLine_; }
  wxButton* DeleteButton() const { return delete_; }
  // Why OK did not write the model (empty while nothing is refused).
  wxStaticText* MessageLine() const { return message_; }

 private:
  void ShowModel();
  void UpdateButtons();
  bool DeletePicked();
  CDlg_BeamInfoEdit& model_;
  std::unique_ptr<CMemberModelGridsWx> grids_;
  wxRadioButton* types_[2] = {};
  wxGrid* loads_ = nullptr;
  wxGrid* lines_ = nullptr;
  wxButton* addSupport_ = nullptr;
  wxButton* addLoad_ = nullptr;
  wxButton* addLine_ = nullptr;
  wxButton* delete_ = nullptr;
  wxStaticText* message_ = nullptr;
  // The grid and row last picked, for the delete button.
  wxGrid* picked_ = nullptr;
  int pickedRow_ = -1;
};

}  // namespace pylex::adaptors
