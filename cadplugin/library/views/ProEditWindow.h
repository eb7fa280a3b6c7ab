#pragma once
// The toolkit's library manager window: the folder tree on the left, the thumbnails of the
// selected folder above and the selected drawing's remark and section properties below.
#include <string>

#include <wx/splitter.h>
#include <wx/wx.h>

#include "LibraryViews.h"

namespace profilelib {

inline constexpr const char* kProEditTitle = "卢摩拉图库管理工具";

class ProEditWindow : public wxDialog {
 public:
  ProEditWindow(wxWindow* parent, const std::string& library);
  ~ProEditWindow() override;

  bool IsOpen() const { return panel_->IsOpen(); }
  const std::string& OpenError() const { return error_; }
  LibraryPanel& Panel() { return *panel_; }
  wxTextCtrl* Info() const { return info_; }
  wxStaticText* Prompt() const { return prompt_; }

 private:
  std::unique_ptr<LibraryPanel> panel_;
  wxTextCtrl* info_;
  wxStaticText* prompt_;
  std::string error_;
};

}  // namespace profilelib
