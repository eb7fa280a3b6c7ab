#pragma once
// The wx windows of the installation-mode chooser and of the anchor parameter picture. Their
// pictures are drawn here, so the program ships no artwork for them.
#include <pylexada/AnchorItems.h>

#include <wx/dialog.h>
#include <wx/panel.h>

#include <array>

class wxStaticText;

namespace pylex::adaptors {

// One of the chooser's three pictures, a radio button drawn as the embedment it shows: the
// concrete, the plate and the forces it takes. The checked one is framed.
class CAnchorModePicture : public wxPanel {
 public:
  CAnchorModePicture(wxWindow* parent, int mode, CAnchorFixModeSelDlg& model);
  int Mode() const { return mode_; }
  // What a click does: checks this picture.
  void Choose();
  std::function<void()> onChosen;

 private:
  void OnPaint(wxPaintEvent&);
  int mode_;
  CAnchorFixModeSelDlg& model_;
};

// "埋件安装方式": three pictures with their captions, the checked one's caption blue.
class CAnchorFixModeSelDlgWx : public wxDialog {
 public:
  CAnchorFixModeSelDlgWx(wxWindow* parent, CAnchorFixModeSelDlg& model);
  CAnchorModePicture* Picture(int mode) { return pictures_[static_cast<std::size_t>(mode)]; }
  wxStaticText* Caption(int mode) { return captions_[static_cast<std::size_t>(mode)]; }

 private:
  void ShowChecked();
  CAnchorFixModeSelDlg& model_;
  std::array<CAnchorModePicture*, 3> pictures_{};
  std::array<wxStaticText*, 3> captions_{};
};

// "参数示意图": the plan and the section of an anchored base plate with every parameter the
// anchor panes ask for; one button, "退出".
class CBoltParamPicture : public wxPanel {
 public:
  explicit CBoltParamPicture(wxWindow* parent);

 private:
  void OnPaint(wxPaintEvent&);
};

class CDlg_BoltParamWx : public wxDialog {
 public:
  explicit CDlg_BoltParamWx(wxWindow* parent);
  CBoltParamPicture* Picture() { return picture_; }

 private:
  CBoltParamPicture* picture_;
};

AnchorChooserRunner ModalAnchorChooser(wxWindow* parent);
std::function<bool()> ModalBoltParam(wxWindow* parent);

}  // namespace pylex::adaptors
