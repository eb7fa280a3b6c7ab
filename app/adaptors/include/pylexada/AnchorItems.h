#pragma once
// The anchor adaptors' items whose value is chosen in a dialog: the installation mode (a picture
// chooser) and the bolt layouts (the layout dialogs). The items are plain list items; the pane
// shows their button and calls the Click functions, which run the dialog through the given
// runner (the window shows it; tests drive it) and, after OK, put the new value into the item
// and notify the adaptor through the list when the value changed.
#include "pylexada/BoltLayoutDialog.h"
#include "pylexada/FreeLayoutEditor.h"

#include <infobridge/InfoAdaptor.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  // The caption drawn in blue: the checked picture's, or the bottom one's when none is checked.
  int BlueCaption() const { return checked_ < 0 ? 2 : checked_; }
  // OK: the checked mode, the bottom when none is checked.
  int OnOK() const { return BlueCaption(); }

 private:
  int checked_ = -1;
};

// Runs the chooser modally with the given mode; true on OK.
using AnchorChooserRunner = std::function<bool(CAnchorFixModeSelDlg&)>;
// Runs a layout dialog modally; true on OK (the dialog has then written the layout).
using LayoutDialogRunner = std::function<bool(CDlg_BoltLayoutInfo&)>;
using FreeLayoutRunner = std::function<bool(CDlg_CommonBoltLayoutInfo&)>;

// "安装位置": the mode as one of the three item texts (a closed choice, so the pane's list works
// without the chooser too).
std::unique_ptr<CQUNPProp> AnchorModeItem(const std::string& name, int mode, const std::string& description,
                                          std::uintptr_t data);
// The mode an installation-mode item shows.
int AnchorMode(const CQUNPProp& item);
// The item's button: after OK with another mode the item takes it and the adaptor is told;
// Cancel or the same mode change nothing. True when the adaptor was told.
bool ClickAnchorItem(QUNWPropListEx& list, CQUNPProp& item, const AnchorChooserRunner& run);

// Puts the text into the item through the list, so that the adaptor hears of it.
bool NotifyItem(QUNWPropListEx& list, CQUNPProp& item, const std::string& text);

// "锚栓排布设置" of an anchor plate or a rebar plate: the layout's description, read-only text.
template <class Layout>
std::unique_ptr<CQUNPProp> LayoutItem(const std::string& name, Layout* layout, const std::string& description,
                                      std::uintptr_t data) {
  auto item = std::make_unique<CQUNPProp>(CQUNPProp::kText, name, layout ? layout->GetDescString() : std::string(),
                                          description, data);
  item->AllowEdit(false);
  return item;
}
// The item's button: the regular layout dialog on the layout; after OK the item shows the new
// description and the adaptor is told (the layout itself is already written). True when told.
template <class Layout>
bool ClickLayoutItem(QUNWPropListEx& list, CQUNPProp& item, Layout* layout, const LayoutDialogRunner& run) {
  if (!layout) return false;
  CDlg_BoltLayoutInfo dialog(layout);
  dialog.OnInitDialog();
  if (!run(dialog)) return false;
  return NotifyItem(list, item, layout->GetDescString());
}

// The free layouts' item: the same for the free editor on a common or chemical-anchor layout.
template <class Layout>
bool ClickFreeLayoutItem(QUNWPropListEx& list, CQUNPProp& item, Layout* layout, const FreeLayoutRunner& run) {
  if (!layout) return false;
  CDlg_CommonBoltLayoutInfo editor(layout);
  editor.OnInitDialog();
  if (!run(editor)) return false;
  return NotifyItem(list, item, layout->GetDescString());
}

}  // namespace pylex::adaptors
