#pragma once
// The mullion's support model editor and its segment-length input.
#include <pylexada/PoleLength.h>

#include "ModelCanvasDialog.h"

#include <pylexedit/PoleEditor.h>

#include <wx/dialog.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

class wxButton;
class wxGrid;
class wxPGProperty;
class wxPropertyGrid;
class wxStaticText;
class wxTextCtrl;

namespace pylex::adaptors {

class CDialog_PoleLength : public wxDialog {
 public:
  explicit CDialog_PoleLength(wxWindow* parent);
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

// The mullion model editor on its canvas: the member drawn to scale with its nodes, elements,
// loads and panel lines, the picked object's properties beside it, the load type, the symmetric
// switch, the add and delete buttons, the segment input and the zoom tools.
class CPoleInfoEditDlgWx : public CModelCanvasDialogWx {
 public:
  CPoleInfoEditDlgWx(wxWindow* parent, CPoleInfoEditDlg& model);
  wxButton* SegmentButton() const { return segmentButton_; }

 private:
  CPoleInfoEditDlg& model_;
  wxButton* segmentButton_ = nullptr;
};

}  // namespace pylex::adaptors
