#pragma once
// The anchor adaptors' items whose value is chosen in a dialog: the installation mode (a picture
// chooser), the bolt layouts (the layout dialogs) and the parameter picture. Each shows its text
// read-only with a button; the button runs the dialog through the program's runners (Dialogs()),
// and a result the adaptor must hear of goes through the list like a typed edit. The adaptor may
// refill the list on it, which destroys the item: nothing touches the item after telling the list.
#include "pylexada/BoltLayoutDialog.h"
#include "pylexada/FreeLayoutEditor.h"

#include <infobridge/PropList.h>

#include <functional>
#include <string>
#include <vector>

class QUNBoltAnchorLayoutNMV;
class QUNChemicalBoltLayout;
class QUNCommonBoltLayout;
class QUNChmABoltLayout;

namespace pylex::adaptors {

// The installation modes: 0 at the side of the structure, 1 on its top, 2 at its bottom.
class CAnchorFixModeSelDlg {
 public:
  static const std::vector<std::string>& Captions();  // the chooser's picture captions
  static const std::vector<std::string>& ItemTexts();  // what the property item shows

  // Checks the picture of the mode; a mode outside 0..2 checks none.
  void SetMode(int mode) { checked_ = mode >= 0 && mode <= 2 ? mode : -1; }
  // A click on a picture.
  void OnClickImage(int mode) { SetMode(mode); }
  // The checked picture, -1 for none.
  int Checked() const { return checked_; }
  // The caption drawn in blue: the checked picture's, or the bottom one's when none is checked.
  int BlueCaption() const { return checked_ < 0 ? 2 : checked_; }
  // OK: the checked mode, the bottom when none is checked.
  int OnOK() const { return BlueCaption(); }

 private:
  int checked_ = -1;
};

// "参数示意图": a picture of the anchor parameters with an exit button; it changes nothing.
class CDlg_BoltParam {
 public:
  static const char* Title() { return "参数示意图"; }
  static const char* ExitText() { return "退出"; }
};

// Runs a dialog modally; true on OK (a layout dialog has then written the layout).
using AnchorChooserRunner = std::function<bool(CAnchorFixModeSelDlg&)>;
using LayoutDialogRunner = std::function<bool(CDlg_BoltLayoutInfo&)>;
using FreeLayoutRunner = std::function<bool(CDlg_CommonBoltLayoutInfo&)>;

// The mode an installation-mode item shows (0 for a text that is none of the three).
int AnchorMode(const CQUNPProp& item);

// "安装位置": the installation mode, chosen among three pictures. Only a changed mode reaches the
// adaptor; Cancel or the same mode leave everything as it was.
class CAnchorProp : public CQUNPProp {
 public:
  CAnchorProp(const std::string& name, int mode, const std::string& description, std::uintptr_t data);
  int GetMode() const { return AnchorMode(*this); }
  std::string FormatProperty() const { return GetValueText(); }
  void OnClickButton() override;
};

// What the three layout items share: after OK the item shows the layout's new description and the
// adaptor is told once (the dialog has already written the layout), even when nothing changed.
class CLayoutPropBase : public CQUNPProp {
 public:
  // The layout's description at the moment of the call.
  virtual std::string FormatProperty() const = 0;

 protected:
  CLayoutPropBase(const std::string& name, const std::string& text, const std::string& description,
                  std::uintptr_t data);
  void TellList();
};

// "锚栓排布设置" of an anchor plate: the regular layout dialog.
class CProp_BoltAnchorLayout : public CLayoutPropBase {
 public:
  CProp_BoltAnchorLayout(const std::string& name, QUNBoltAnchorLayoutNMV* layout, const std::string& description,
                         std::uintptr_t data);
  std::string FormatProperty() const override;
  void OnClickButton() override;

 private:
  QUNBoltAnchorLayoutNMV* layout_;
};

// "植筋排布图" of a bonded rebar group: the regular layout dialog.
class CProp_ChemicalBoltLayout : public CLayoutPropBase {
 public:
  CProp_ChemicalBoltLayout(const std::string& name, QUNChemicalBoltLayout* layout, const std::string& description,
                           std::uintptr_t data);
  std::string FormatProperty() const override;
  void OnClickButton() override;

 private:
  QUNChemicalBoltLayout* layout_;
};

// "锚栓排布图" of an expansion or a chemical anchor: the free layout editor on whichever layout the
// item was built for.
class CProp_CommonBoltLayout : public CLayoutPropBase {
 public:
  CProp_CommonBoltLayout(const std::string& name, QUNCommonBoltLayout* layout, const std::string& description,
                         std::uintptr_t data);
  CProp_CommonBoltLayout(const std::string& name, QUNChmABoltLayout* layout, const std::string& description,
                         std::uintptr_t data);
  std::string FormatProperty() const override;
  void OnClickButton() override;

 private:
  QUNCommonBoltLayout* common_ = nullptr;
  QUNChmABoltLayout* chemical_ = nullptr;
};

// "参数示意图": always "锚栓各参数示意图"; the picture explains, so the adaptor never hears of it.
class CProp_BoltParam : public CQUNPProp {
 public:
  CProp_BoltParam(const std::string& name, const std::string& description, std::uintptr_t data);
  static const char* Text() { return "锚栓各参数示意图"; }
  std::string FormatProperty() const { return Text(); }
  void OnClickButton() override;
};

}  // namespace pylex::adaptors
