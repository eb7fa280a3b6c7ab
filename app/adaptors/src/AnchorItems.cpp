/*
 * Property items that show a read-only text with a button, for an anchor's installation mode, the
 * bolt layouts and the bolt parameters. A click fetches its runner from Dialogs(), runs the dialog
 * and updates the item's text only when the runner reports success; with no runner the click does
 * nothing. Mode and layout items hand the new text to their list through NotifyButtonEdit, or set
 * it themselves when they are in no list. A layout dialog edits the layout object itself, while a
 * mode travels as text that AnchorMode turns back into a number.
 */
#include "pylexada/AnchorItems.h"

#include "pylexada/Dialogs.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLayout.h>

namespace pylex::adaptors {

// The entries stand in the order of ItemTexts: side, top, bottom.
const std::vector<std::string>& CAnchorFixModeSelDlg::Captions() {
  static const std::vector<std::string> c{"侧埋:受剪力、法向拉力和弯矩", "面埋:受剪力、法向压力和弯矩",
                                          "底埋:受剪力、法向拉力和弯矩"};
  return c;
}

// The position in this list is the mode number. AnchorMode and ModeText both count on it, so
// reordering the texts would change what a stored mode means.
const std::vector<std::string>& CAnchorFixModeSelDlg::ItemTexts() {
  static const std::vector<std::string> t{"结构侧边", "结构上部", "结构底部"};
  return t;
}

// Finds the mode by exact text, so "结构底部" gives 2. A text that matches no entry gives 0, the side
// installation.
int AnchorMode(const CQUNPProp& item) {
  const auto& texts = CAnchorFixModeSelDlg::ItemTexts();
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == item.GetValueText()) return static_cast<int>(i);
  return 0;
}

namespace {

// A mode outside 0 to 2 is shown as mode 0, which also keeps the index inside the list.
const std::string& ModeText(int mode) {
  return CAnchorFixModeSelDlg::ItemTexts()[static_cast<std::size_t>(mode >= 0 && mode <= 2 ? mode : 0)];
}

// A button item: read-only text, the button its only way to change.
void MakeButtonItem(CQUNPProp& item) {
  item.SetHasButton(true);
  item.AllowEdit(false);
}

}  // namespace

CAnchorProp::CAnchorProp(const std::string& name, int mode, const std::string& description, std::uintptr_t data)
    : CQUNPProp(kText, name, ModeText(mode), description, data) {
  MakeButtonItem(*this);
}

void CAnchorProp::OnClickButton() {
  const auto run = Dialogs().anchorMode;
  if (!run) return;
  const int before = GetMode();
  CAnchorFixModeSelDlg chooser;
  chooser.SetMode(before);
  if (!run(chooser)) return;
  const int mode = chooser.OnOK();
  // Confirming the same mode ends here, so the list gets no edit to handle.
  if (mode == before) return;
  if (CQUNPPropList* list = GetList()) list->NotifyButtonEdit(*this, ModeText(mode));
  else SetValue(ModeText(mode));
}

CLayoutPropBase::CLayoutPropBase(const std::string& name, const std::string& text, const std::string& description,
                                 std::uintptr_t data)
    : CQUNPProp(kText, name, text, description, data) {
  MakeButtonItem(*this);
}

// The text is formed after the dialog has run, so it shows the layout as it now stands.
void CLayoutPropBase::TellList() {
  const std::string text = FormatProperty();
  if (CQUNPPropList* list = GetList()) list->NotifyButtonEdit(*this, text);
  else SetValue(text);
}

namespace {

// Gives an empty text for a null layout. The constructors use it because their layout pointer is
// not yet set while the base class is being built, so FormatProperty could not serve there.
template <class Layout>
std::string Desc(const Layout* layout) {
  return layout ? layout->GetDescString() : std::string();
}

// The regular and the free layout dialogs, run on the layout through the program's runner.
template <class Dialog, class Layout, class Runner>
bool RunLayoutDialog(Layout* layout, const Runner& run) {
  // A missing layout or runner counts as a cancelled dialog: the caller leaves the item alone.
  if (!layout || !run) return false;
  Dialog dialog(layout);
  // The dialog must load its values before the runner gets it. OnOK is not called here, so storing
  // the result is left to the runner.
  dialog.OnInitDialog();
  return run(dialog);
}

}  // namespace

CProp_BoltAnchorLayout::CProp_BoltAnchorLayout(const std::string& name, QUNBoltAnchorLayoutNMV* layout,
                                               const std::string& description, std::uintptr_t data)
    : CLayoutPropBase(name, Desc(layout), description, data), layout_(layout) {}

std::string CProp_BoltAnchorLayout::FormatProperty() const { return Desc(layout_); }

void CProp_BoltAnchorLayout::OnClickButton() {
  if (RunLayoutDialog<CDlg_BoltLayoutInfo>(layout_, Dialogs().boltLayout)) TellList();
}

CProp_ChemicalBoltLayout::CProp_ChemicalBoltLayout(const std::string& name, QUNChemicalBoltLayout* layout,
                                                   const std::string& description, std::uintptr_t data)
    : CLayoutPropBase(name, Desc(layout), description, data), layout_(layout) {}

std::string CProp_ChemicalBoltLayout::FormatProperty() const { return Desc(layout_); }

void CProp_ChemicalBoltLayout::OnClickButton() {
  if (RunLayoutDialog<CDlg_BoltLayoutInfo>(layout_, Dialogs().boltLayout)) TellList();
}

CProp_CommonBoltLayout::CProp_CommonBoltLayout(const std::string& name, QUNCommonBoltLayout* layout,
                                               const std::string& description, std::uintptr_t data)
    : CLayoutPropBase(name, Desc(layout), description, data), common_(layout) {}

CProp_CommonBoltLayout::CProp_CommonBoltLayout(const std::string& name, QUNChmABoltLayout* layout,
                                               const std::string& description, std::uintptr_t data)
    : CLayoutPropBase(name, Desc(layout), description, data), chemical_(layout) {}

// An item serves one of two layout kinds, and common_ is tested first; the chemical layout is used
// only when common_ is null.
std::string CProp_CommonBoltLayout::FormatProperty() const { return common_ ? Desc(common_) : Desc(chemical_); }

void CProp_CommonBoltLayout::OnClickButton() {
  const auto run = Dialogs().freeLayout;
  const bool ok = common_ ? RunLayoutDialog<CDlg_CommonBoltLayoutInfo>(common_, run)
                          : RunLayoutDialog<CDlg_CommonBoltLayoutInfo>(chemical_, run);
  if (ok) TellList();
}

CProp_BoltParam::CProp_BoltParam(const std::string& name, const std::string& description, std::uintptr_t data)
    : CQUNPProp(kText, name, Text(), description, data) {
  MakeButtonItem(*this);
}

void CProp_BoltParam::OnClickButton() {
  const auto run = Dialogs().boltParam;
  // There is no object behind this item, so its text is simply read again after a confirmed
  // dialog.
  if (run && run()) SetValue(Text());
}

}  // namespace pylex::adaptors
