#include "pylexada/AnchorItems.h"

#include "pylexada/Adaptors.h"

namespace pylex::adaptors {

const std::vector<std::string>& CAnchorFixModeSelDlg::Captions() {
  static const std::vector<std::string> c{"侧埋:受剪力、法向拉力和弯矩", "面埋:受剪力、法向压力和弯矩",
                                          "底埋:受剪力、法向拉力和弯矩"};
  return c;
}

const std::vector<std::string>& CAnchorFixModeSelDlg::ItemTexts() {
  static const std::vector<std::string> t{"结构侧边", "结构上部", "结构底部"};
  return t;
}

std::unique_ptr<CQUNPProp> AnchorModeItem(const std::string& name, int mode, const std::string& description,
                                          std::uintptr_t data) {
  const auto& texts = CAnchorFixModeSelDlg::ItemTexts();
  auto item = std::make_unique<CQUNPProp>(CQUNPProp::kChoice, name,
                                          texts[static_cast<std::size_t>(mode >= 0 && mode <= 2 ? mode : 0)],
                                          description, data);
  for (const auto& t : texts) item->AddOption(t);
  item->AllowEdit(false);
  return item;
}

int AnchorMode(const CQUNPProp& item) {
  const auto& texts = CAnchorFixModeSelDlg::ItemTexts();
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == item.GetValueText()) return static_cast<int>(i);
  return 0;
}

bool ClickAnchorItem(QUNWPropListEx& list, CQUNPProp& item, const AnchorChooserRunner& run) {
  const int before = AnchorMode(item);
  CAnchorFixModeSelDlg chooser;
  chooser.SetMode(before);
  if (!run(chooser)) return false;
  const int mode = chooser.OnOK();
  // Only a changed mode reaches the adaptor; the item keeps what was chosen.
  if (mode == before) return false;
  return NotifyItem(list, item, CAnchorFixModeSelDlg::ItemTexts()[static_cast<std::size_t>(mode)]);
}

bool NotifyItem(QUNWPropListEx& list, CQUNPProp& item, const std::string& text) {
  // The list takes edits of editable items only; a read-only text item is opened for the moment.
  const bool allow = item.IsAllowEdit();
  item.AllowEdit(true);
  const bool taken = list.EditValue(item, text);
  item.AllowEdit(allow);
  return taken;
}

}  // namespace pylex::adaptors
