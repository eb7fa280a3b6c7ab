#pragma once
// The mullion's support model editor and its segment-length input.
#include <pylexada/PoleModelEditor.h>

#include "MemberModelGrids.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>

class wxButton;
class wxGrid;
class wxStaticText;
class wxTextCtrl;

namespace pylex::adaptors {

class CPoleLengthDialogWx : public wxDialog {
 public:
  explicit CPoleLengthDialogWx(wxWindow* parent);
  wxTextCtrl* Text() const { return text_; }
  wxStaticText* StatusLine() const { return status_; }
  const std::vector<double>& Segments() const { return segments_; }
  double Total() const { return total_; }
  // Asked on OK with the segment list and total; true closes the dialog (a message box by
  // default).
  std::function<bool(const std::string&)> confirm;

 private:
  int Parse();
  wxTextCtrl* text_ = nullptr;
  wxStaticText* status_ = nullptr;
  std::vector<double> segments_;
  double total_ = 0;
};

class CPoleModelDialogWx : public wxDialog {
 public:
  CPoleModelDialogWx(wxWindow* parent, CPoleInfoEditDlg& model);
  wxGrid* Nodes() const { return grids_->Nodes(); }
  wxGrid* Elements() const { return grids_->Elements(); }
  wxButton* SegmentButton() const { return segmentButton_; }
  wxStaticText* MessageLine() const { return message_; }

 private:
  CPoleInfoEditDlg& model_;
  wxStaticText* message_ = nullptr;
  std::unique_ptr<CMemberModelGridsWx> grids_;
  wxButton* segmentButton_ = nullptr;
};

}  // namespace pylex::adaptors
