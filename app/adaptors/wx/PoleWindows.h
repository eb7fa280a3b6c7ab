#pragma once
// The mullion's support model editor and its segment-length input.
#include <pylexada/PoleModelEditor.h>

#include "MemberCanvasWindow.h"
#include "MemberModelGrids.h"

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

// The mullion model editor on its canvas: the member drawn to scale with its nodes, elements,
// loads and panel lines, the picked object's properties beside it, the load type, the symmetric
// switch, the add and delete buttons and the zoom tools. OK writes the model only when the
// editor's checks accept it; otherwise the reason shows and the dialog stays open.
class CPoleModelDialogWx : public wxDialog {
 public:
  CPoleModelDialogWx(wxWindow* parent, CPoleModelEditor& model);
  ~CPoleModelDialogWx() override;
  MemberCanvasWindow* CanvasWindow() const { return canvas_; }
  wxPropertyGrid* Properties() const { return props_; }
  wxButton* SegmentButton() const { return segmentButton_; }
  wxStaticText* MessageLine() const { return message_; }
  // The control of a command by its label ("增加节点(&A)", "集中力", "左右对称", "全图缩放操作" …).
  wxWindow* Control(const std::string& label) const;
  // Shows the properties of an object (0: none), as a pick does.
  void ShowProperties(long id);

 private:
  void Say(const std::string& text);
  CPoleModelEditor& model_;
  MemberCanvasWindow* canvas_ = nullptr;
  wxPropertyGrid* props_ = nullptr;
  wxStaticText* message_ = nullptr;
  wxButton* segmentButton_ = nullptr;
  std::map<wxPGProperty*, int> itemIds_;
  std::map<std::string, wxWindow*> controls_;
};

}  // namespace pylex::adaptors
