#pragma once
// What the mullion's and the transom's model editor windows share: the zoom tool bar over the
// member canvas, the property list of the picked object with its description area and title, the
// red message line, the command buttons with their enabling rules, and OK, which writes only a
// model the editor's checks accept (otherwise the reason shows and the dialog stays open).
#include "MemberCanvasWindow.h"

#include <pylexedit/ModelEditor.h>

#include <wx/dialog.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <string>

class wxButton;
class wxPGProperty;
class wxPropertyGrid;
class wxSizer;
class wxStaticText;
class wxBoxSizer;
class wxVariant;

namespace pylex::adaptors::modeltext {

inline wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
inline std::string U(const wxString& s) { return std::string(s.utf8_str()); }

}  // namespace pylex::adaptors::modeltext

namespace pylex::adaptors {

// The "确定"/"取消" row at the foot of a dialog.
wxSizer* OkCancelRow(wxWindow* dialog);

class CModelCanvasDialogWx : public wxDialog {
 public:
  ~CModelCanvasDialogWx() override;
  MemberCanvasWindow* CanvasWindow() const { return canvas_; }
  wxPropertyGrid* Properties() const { return props_; }
  wxStaticText* MessageLine() const { return message_; }
  // The control of a command by its label ("增加荷载", "集中力", "左右对称", "全图缩放操作" …).
  wxWindow* Control(const std::string& label) const;
  // Shows the properties of an object (0: none), as a pick does.
  void ShowProperties(long id);
  // Takes a value typed into a text item as the list's edit does: refused values leave the item
  // and the model as they were and show the reason.
  bool EditProperty(wxPGProperty* item, const wxString& text);

 protected:
  CModelCanvasDialogWx(wxWindow* parent, const char* caption, CMemberCanvasEditor& editor, const wxSize& canvasSize);
  // A command button in |sizer|: clears the message line and runs; enabled while |enabled| says so.
  wxButton* AddButton(wxSizer* sizer, const char* label, std::function<void()> run, std::function<bool()> enabled);
  // Lays the canvas and |side| (under the property list) out with the message line and OK/Cancel.
  void Finish(wxSizer* side);
  void Say(const std::string& text);
  // The check and effect of an edited value (a choice by its index); false when refused.
  bool Apply(wxPGProperty* item, const wxVariant& value);

  std::map<std::string, wxWindow*> controls_;
  MemberCanvasWindow* canvas_ = nullptr;

 private:
  // The picked object's property list under its title "支座属性编辑", with its description area.
  void CreatePropList();
  CMemberCanvasEditor& editor_;
  wxPropertyGrid* props_ = nullptr;
  wxStaticText* message_ = nullptr;
  bool refused_ = false;  // the last value the list handed over was refused
  wxBoxSizer* tools_ = nullptr;
  wxBoxSizer* list_ = nullptr;
  std::map<wxPGProperty*, int> itemIds_;
};

}  // namespace pylex::adaptors
