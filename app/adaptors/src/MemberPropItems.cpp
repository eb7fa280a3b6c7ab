/*
 * Implements property items whose button opens a dialog supplied through Dialogs(); with no dialog
 * set, a click does nothing. Most handlers let the dialog work on a copy, store the result in the
 * item, and hand the new text to the owning list through PassOn. If the list refuses, the handler
 * puts the old value back, so item and model stay in step. After an accepted change the item may
 * already be destroyed, so no handler touches a member on that path.
 */
#include "pylexada/MemberItems.h"

#include <calccore/QUNMembers.h>

namespace pylex::adaptors {

namespace {

// Makes a read-only text item with a button: its dialog is the only way to change it.
void ButtonItem(CQUNPProp& item) {
  item.SetHasButton(true);
  item.AllowEdit(false);
}

// Passes the dialog's value to the item's list (an item in no list only shows it). False when the
// list refused the value: the item is then still there and shows what it showed before. After true
// the item may be gone.
bool PassOn(CQUNPProp& item, const std::string& text) {
  CQUNPPropList* list = item.GetList();
  if (!list) {
    item.SetValue(text);
    return true;
  }
  return list->NotifyButtonEdit(item, text);
}

}  // namespace

CProSldProp::CProSldProp(const std::string& name, const ProSldSelection& selection, const std::string& description,
                         std::uintptr_t data)
    : CQUNPProp(kText, name, selection.Text(), description, data), selection_(selection) {
  ButtonItem(*this);
}

// Changes what the item holds and shows without notifying the list, so nothing is applied to the
// model.
void CProSldProp::SetSelection(const ProSldSelection& selection) {
  selection_ = selection;
  SetValue(FormatProperty());
}

void CProSldProp::OnClickButton() {
  const auto& run = Dialogs().proSld;
  if (!run) return;
  ProSldSelection chosen = selection_;
  if (!run(chosen)) return;
  if (chosen.id == selection_.id) {
    SetSelection(chosen);  // the same library entry: shown, nothing to apply
    return;
  }
  const ProSldSelection before = selection_;
  // Stored before PassOn so that code the list calls can already read the new selection from the
  // item; the saved copy undoes it on refusal.
  selection_ = chosen;
  if (!PassOn(*this, FormatProperty())) selection_ = before;
}

// Keeps the address of the pole, not a copy, so the pole must outlive this item.
CPoleDivProp::CPoleDivProp(const std::string& name, QUNPole& pole, const std::string& description,
                           std::uintptr_t data)
    : CQUNPProp(kText, name, kShownText, description, data), pole_(&pole) {
  ButtonItem(*this);
}

void CPoleDivProp::OnClickButton() {
  const auto& run = Dialogs().poleModel;
  // The dialog gets the pole itself, so there is no earlier value here to restore and the result
  // of PassOn is not needed.
  if (!run || !run(*pole_)) return;
  PassOn(*this, FormatProperty());
}

// Without a beam the getters fall back to a default division and to heights of 1.0.
QUNWinBeamDivInfo CBeamDivInfo::GetDivInfo() const { return beam_ ? beam_->GetBeamDivInfo() : QUNWinBeamDivInfo(); }
double CBeamDivInfo::GetDownHeight() const { return beam_ ? beam_->GetDownHeight() : 1.0; }
double CBeamDivInfo::GetUpHeight() const { return beam_ ? beam_->GetUpHeight() : 1.0; }

CBeamDivProp::CBeamDivProp(const std::string& name, const CBeamDivInfo& value, const std::string& description,
                           std::uintptr_t data)
    : CQUNPProp(kText, name, kShownText, description, data), value_(value) {
  ButtonItem(*this);
}

void CBeamDivProp::OnClickButton() {
  const auto& run = Dialogs().beamModel;
  if (!run || !value_.GetBeam() || !run(value_)) return;
  PassOn(*this, FormatProperty());
}

CGLayerStructProp::CGLayerStructProp(const std::string& name, const QUNGLayerStructs& layers,
                                     const std::string& description, std::uintptr_t data)
    : CQUNPProp(kText, name, layers.GetDescString(), description, data), layers_(layers) {
  ButtonItem(*this);
}

void CGLayerStructProp::OnClickButton() {
  const auto& run = Dialogs().glassLayers;
  if (!run) return;
  QUNGLayerStructs edited = layers_;
  // An edit that ends equal to the stored layers counts as no change, so the list is not notified.
  if (!run(edited) || edited == layers_) return;
  QUNGLayerStructs before = layers_;
  layers_ = edited;
  if (!PassOn(*this, FormatProperty())) layers_ = before;
}

const std::vector<std::string>& CProp_BeamWTRatio::Texts() {
  static const std::vector<std::string> texts{"自由挑出", "双侧加肋"};
  return texts;
}

const std::string& CProp_BeamWTRatio::TextOf(int type) {
  // Any type other than 1 reads as entry 0, which keeps the index within the two texts; the
  // constructor reduces type_ the same way.
  return Texts()[type == 1 ? 1 : 0];
}

CProp_BeamWTRatio::CProp_BeamWTRatio(const std::string& name, int type, const std::string& description,
                                     std::uintptr_t data)
    : CQUNPProp(kText, name, TextOf(type), description, data), type_(type == 1 ? 1 : 0) {
  ButtonItem(*this);
}

void CProp_BeamWTRatio::OnClickButton() {
  const auto& run = Dialogs().beamWTRatio;
  if (!run) return;
  int type = type_;
  // Unlike the constructor, this drops a number outside 0 and 1 instead of turning it into 0.
  if (!run(type) || type == type_ || (type != 0 && type != 1)) return;
  const int before = type_;
  type_ = type;
  if (!PassOn(*this, TextOf(type))) type_ = before;
}

CProjectDescProp::CProjectDescProp(const std::string& name, const std::string& text, const std::string& description,
                                   std::uintptr_t data)
    : CQUNPProp(kText, name, text, description, data), text_(text) {
  ButtonItem(*this);
}

void CProjectDescProp::OnClickButton() {
  const auto& run = Dialogs().projectDesc;
  if (!run) return;
  std::string text = text_;
  // There is no test for equal text: confirming the dialog unchanged still notifies the list.
  if (!run(text)) return;
  const std::string before = text_;
  text_ = text;
  if (!PassOn(*this, FormatProperty())) text_ = before;
}

}  // namespace pylex::adaptors
