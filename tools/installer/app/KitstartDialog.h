#pragma once
// The installer's dialog: pick an installed CAD host, then load or unload the toolkit in it.
#include <wx/wx.h>

#include "kitstart/Kitstart.h"

namespace kitstart {

class KitstartDialog : public wxDialog {
 public:
  KitstartDialog(wxWindow* parent, Kitstart& logic);

  wxComboBox* Products() const { return products_; }
  wxButton* LoadButton() const { return load_; }
  wxButton* UnloadButton() const { return unload_; }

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
