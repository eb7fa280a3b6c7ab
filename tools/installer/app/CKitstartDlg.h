#pragma once
// The installer's dialog: pick an installed CAD host, then load or unload the toolkit in it.
#include <functional>
#include <string>

#include <wx/wx.h>

#include "kitstart/Kitstart.h"

namespace kitstart {

class CKitstartDlg : public wxDialog {
 public:
  CKitstartDlg(wxWindow* parent, Kitstart& logic);

  wxComboBox* Products() const { return products_; }
  wxButton* LoadButton() const { return load_; }
  wxButton* UnloadButton() const { return unload_; }
  // The about box ("关于 Kitstart(&A)..."): a box unless a test looks.
  std::function<void(const std::string&)> about;
  static constexpr const char* kAboutText = "Kitstart 1.0 版\n卢摩拉CAD工具包自动加载设置";

 private:
  void OnLoad(wxCommandEvent&);
  void OnUnload(wxCommandEvent&);
  void OnUpdateButtons(wxUpdateUIEvent& e);
  // Both buttons close the dialog.
  void Finish(int code);

  Kitstart& logic_;
  wxComboBox* products_;
  wxButton* load_;
  wxButton* unload_;
};

}  // namespace kitstart
