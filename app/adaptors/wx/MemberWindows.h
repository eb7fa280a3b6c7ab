#pragma once
// The windows of the member, glass and project dialogs: each shows its model's state and passes
// the user's actions on to it.
#include <pylexada/MemberDialogs.h>
#include <pylexada/ProfileBrowser.h>

#include <wx/dialog.h>
#include <wx/panel.h>

#include <functional>

class wxButton;
class wxChoice;
class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

namespace uiframe {
class ThumbnailCtrl;
}

namespace pylex::adaptors {

class CProjectDescDialogWx : public wxDialog {
 public:
  CProjectDescDialogWx(wxWindow* parent, CDlg_ProjectDescInfo& model);
  wxTextCtrl* Text() const { return text_; }

 private:
  CDlg_ProjectDescInfo& model_;
  wxTextCtrl* text_ = nullptr;
};

// One of the two section pictures, drawn in code; a click chooses its type.
class CSectionPartPicture : public wxPanel {
 public:
  CSectionPartPicture(wxWindow* parent, int type, std::function<void(int)> onClick);
  void SetChecked(bool checked);
  bool IsChecked() const { return checked_; }

 private:
  void OnPaint(wxPaintEvent&);
  int type_;
  bool checked_ = false;
  std::function<void(int)> onClick_;
};

class CBeamWTRatioDialogWx : public wxDialog {
 public:
  CBeamWTRatioDialogWx(wxWindow* parent, CDlg_BeamWTRatioInfo& model);
  CSectionPartPicture* Picture(int type) const { return pictures_[type == 0 ? 0 : 1]; }
  wxStaticText* Caption(int type) const { return captions_[type == 0 ? 0 : 1]; }

 private:
  void ShowChoice();
  CDlg_BeamWTRatioInfo& model_;
  CSectionPartPicture* pictures_[2] = {};
  wxStaticText* captions_[2] = {};
};

class CGlassLayerDialogWx : public wxDialog {
 public:
  CGlassLayerDialogWx(wxWindow* parent, CDlg_GlassStructLayer& model);
  wxChoice* TypeList() const { return type_; }
  wxChoice* MaterialList() const { return material_; }
  wxComboBox* ThicknessBox() const { return thickness_; }
  wxTextCtrl* AirTempEdit() const { return airTemp_; }
  wxTextCtrl* AirStepEdit() const { return airStep_; }
  wxListCtrl* Layers() const { return layers_; }
  // 增加, 修改, 删除, 上移, 下移 in this order.
  wxButton* Action(int i) const { return actions_[i]; }

 private:
  void ShowFields();
  void ShowLayers();
  void ShowStates();
  void Act(void (CDlg_GlassStructLayer::*action)());
  wxSizer* MakeActions();
  void BindEvents();
  CDlg_GlassStructLayer& model_;
  wxChoice* type_ = nullptr;
  wxChoice* material_ = nullptr;
  wxComboBox* thickness_ = nullptr;
  wxTextCtrl* airTemp_ = nullptr;
  wxTextCtrl* airStep_ = nullptr;
  wxListCtrl* layers_ = nullptr;
  wxButton* actions_[5] = {};
  bool showing_ = false;  // the window is being set from the model: its events are not the user's
};

class CProfileSelectDialogWx : public wxDialog {
 public:
  CProfileSelectDialogWx(wxWindow* parent, CProfileSecectDlg& model);
  wxTreeCtrl* Tree() const { return tree_; }
  uiframe::ThumbnailCtrl* List() const { return list_; }
  wxTextCtrl* Info() const { return info_; }
  // The thumbnail of a slide as the list shows it.
  static wxBitmap Thumbnail(const std::string& sld);
  // Every picture of the folder shown has been drawn.
  bool ThumbnailsDrawn() const;

 private:
  void AddFolders(const wxTreeItemId& parent, const std::vector<std::unique_ptr<CLibDirTreeCtrl::Item>>& folders,
                  std::size_t from);
  void LoadChildren(const wxTreeItemId& item);
  wxTreeItemId FindChild(const wxTreeItemId& parent, int folderId) const;
  void ShowFolder();
  void BindTree();
  void BindList();
  void OpenAtCurrentFolder();
  void DrawThumbnail(unsigned generation, std::size_t index);
  void ShowStates();
  CProfileSecectDlg& model_;
  unsigned generation_ = 0, drawn_ = 0;
  wxTreeCtrl* tree_ = nullptr;
  uiframe::ThumbnailCtrl* list_ = nullptr;
  wxTextCtrl* info_ = nullptr;
  bool showing_ = false;
};

}  // namespace pylex::adaptors
