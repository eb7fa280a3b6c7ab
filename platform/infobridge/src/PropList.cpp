/*
 * Keeps property items as trees and takes each user edit through check, rollback and notification.
 * The edit entry points settle what the input means for the item's kind and hand TakeEdit a small
 * assignment; TakeEdit applies it, asks the validator, then either restores the old value or tells
 * the listeners and the change hook. An item's own setters skip validation and only notify. Items
 * reach the listeners through a list pointer given to the whole subtree on adding and cleared on
 * taking out; while it is null, changes go unheard.
 */
#include "infobridge/PropList.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>


namespace {

// Visits an item before its children, depth first; the finders' first match and the display order
// rest on this.
template <class F>
void Walk(CQUNPProp& p, F&& f) {
  f(p);
  for (int i = 0; i < p.GetSubItemsCount(); ++i) Walk(*p.GetSubItem(i), f);
}

// A whole number text in the ordinary reading: blanks around it allowed, nothing else; "inf" and
// "nan" are no numbers a value can take.
bool ParseNumber(const std::string& text, double& out) {
  const char* s = text.c_str();
  char* end = nullptr;
  // strtod reports an overflow through errno but never clears it, so an older error would refuse a
  // good number.
  errno = 0;
  const double v = std::strtod(s, &end);
  // Nothing read (an empty text, "abc") leaves end at the start; "1e999" overflows and sets
  // ERANGE.
  if (end == s || errno == ERANGE || !std::isfinite(v)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // "12 " has reached its end here and passes, while "12 mm" stops at the m and is refused.
  if (*end) return false;
  out = v;
  return true;
}

}  // namespace

std::string CQUNPProp::m_strFormatDouble = "%lg";

CQUNPProp::CQUNPProp(std::string name) : kind_(kGroup), name_(std::move(name)) {}

// Choice and colour items start closed to typed values; the other kinds start open.
CQUNPProp::CQUNPProp(Kind kind, std::string name, std::string value, std::string description, std::uintptr_t data)
    : kind_(kind), name_(std::move(name)), description_(std::move(description)), data_(data), text_(std::move(value)),
      allowEdit_(kind != kChoice && kind != kColour) {}

CQUNPProp::CQUNPProp(std::string name, double value, std::string description, std::uintptr_t data)
    : kind_(kNumber), name_(std::move(name)), description_(std::move(description)), data_(data), number_(value) {}

std::unique_ptr<CQUNPProp> CQUNPProp::Colour(std::string name, std::uint32_t colour, std::string description,
                                             std::uintptr_t data) {
  auto p = std::make_unique<CQUNPProp>(kColour, std::move(name), std::string(), std::move(description), data);
  p->colour_ = colour;
  return p;
}

// With "%lg" six significant digits remain: 1234567 gives "1.23457e+06", so the text is for
// showing and does not always read back to the same number.
std::string CQUNPProp::FormatDouble(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, m_strFormatDouble.c_str(), value);
  return buf;
}

std::string CQUNPProp::GetValueText() const {
  switch (kind_) {
    case kNumber: {
      // Infinity and NaN take the shared format even when decimals are set; with 2 decimals
      // 3.14159 gives "3.14".
      if (decimals_ < 0 || !std::isfinite(number_)) return FormatDouble(number_);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*f", decimals_, number_);
      return buf;
    }
    case kColour: return std::to_string(colour_);
    default: return text_;
  }
}

bool CQUNPProp::IsValueOffList() const {
  // A choice that offers nothing has no list to be off, so it is never marked.
  if (kind_ != kChoice || allowEdit_ || options_.empty()) return false;
  return std::find(options_.begin(), options_.end(), text_) == options_.end();
}

void CQUNPProp::Changed() {
  if (list_) list_->ItemChanged(*this);
}

void CQUNPProp::Enable(bool enable) {
  // An unchanged state tells nobody, unlike the value setters, which notify even for an equal
  // value.
  if (enabled_ == enable) return;
  enabled_ = enable;
  Changed();
}

void CQUNPProp::SetAlert(bool alert) {
  if (alert_ == alert) return;
  alert_ = alert;
  Changed();
}

void CQUNPProp::Show(bool show) {
  if (visible_ == show) return;
  visible_ = show;
  Changed();
}

void CQUNPProp::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  Changed();
}

void CQUNPProp::SetValue(const std::string& text) {
  text_ = text;
  Changed();
}

void CQUNPProp::SetValue(double number) {
  number_ = number;
  Changed();
}

void CQUNPProp::SetColour(std::uint32_t colour) {
  colour_ = colour;
  Changed();
}

CQUNPProp* CQUNPProp::AddSubItem(std::unique_ptr<CQUNPProp> item) {
  item->parent_ = this;
  // The item may bring children of its own, so the whole subtree is set. In a group not yet added
  // the pointer is still null, and AddProperty fills it in later.
  Walk(*item, [this](CQUNPProp& p) { p.list_ = list_; });
  children_.push_back(std::move(item));
  if (list_) list_->Reset();  // a group already shown grew
  return children_.back().get();
}

CQUNPProp* CQUNPProp::InsertSubItemAfter(std::unique_ptr<CQUNPProp> item, std::uintptr_t data) {
  auto at = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c->GetData() == data; });
  // A match at index 0 gives position 1; no match gives -1, which InsertSubItemAt reads as the
  // end.
  const int position = at == children_.end() ? -1 : static_cast<int>(at - children_.begin()) + 1;
  return InsertSubItemAt(std::move(item), position);
}

CQUNPProp* CQUNPProp::InsertSubItemAt(std::unique_ptr<CQUNPProp> item, int position) {
  auto at = position < 0 || position >= GetSubItemsCount() ? children_.end() : children_.begin() + position;
  item->parent_ = this;
  Walk(*item, [this](CQUNPProp& p) { p.list_ = list_; });
  CQUNPProp* added = children_.insert(at, std::move(item))->get();
  if (list_) list_->Reset();
  return added;
}

std::unique_ptr<CQUNPProp> CQUNPProp::TakeSubItem(CQUNPProp* child) {
  auto at = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (at == children_.end()) return nullptr;
  // Moved out before the erase, which would otherwise destroy the item with its slot.
  std::unique_ptr<CQUNPProp> taken = std::move(*at);
  children_.erase(at);
  taken->parent_ = nullptr;
  // Later changes to the detached item must not reach this list's listeners.
  Walk(*taken, [](CQUNPProp& p) { p.list_ = nullptr; });
  if (list_) list_->Reset();
  return taken;
}

void CQUNPProp::RemoveSubItem(std::uintptr_t data) {
  auto at = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c->GetData() == data; });
  if (at == children_.end()) return;
  // Destroys the child with its subtree, so pointers to them are dead before the listeners hear of
  // the reset.
  children_.erase(at);
  if (list_) list_->Reset();
}

void CQUNPProp::SetName(const std::string& name) {
  name_ = name;
  Changed();
}

void CQUNPProp::SetDescription(const std::string& description) {
  description_ = description;
  Changed();
}

CQUNPProp::~CQUNPProp() = default;

CQUNPPropList::~CQUNPPropList() = default;

CQUNPProp* CQUNPPropList::AddProperty(std::unique_ptr<CQUNPProp> group) {
  Walk(*group, [this](CQUNPProp& p) { p.list_ = this; });
  groups_.push_back(std::move(group));
  Reset();
  return groups_.back().get();
}

// The items are already gone when OnItemsReset runs: a listener drops its old pointers there
// without reading through them.
void CQUNPPropList::RemoveAll() {
  groups_.clear();
  Reset();
}

CQUNPProp* CQUNPPropList::FindItemByData(std::uintptr_t data) const {
  CQUNPProp* found = nullptr;
  for (const auto& g : groups_)
    Walk(*g, [&](CQUNPProp& p) {
      // Walk cannot stop early, so the test on found keeps the first match. Groups are passed over
      // here, though FindItemByName does return them.
      if (!found && !p.IsGroup() && p.GetData() == data) found = &p;
    });
  return found;
}

CQUNPProp* CQUNPPropList::FindItemByName(const std::string& name) const {
  CQUNPProp* found = nullptr;
  for (const auto& g : groups_)
    Walk(*g, [&](CQUNPProp& p) {
      if (!found && p.GetName() == name) found = &p;
    });
  return found;
}

std::vector<CQUNPProp*> CQUNPPropList::GetDisplayItems() const {
  std::vector<CQUNPProp*> items;
  for (const auto& g : groups_)
    Walk(*g, [&](CQUNPProp& p) {
      if (!p.IsGroup()) items.push_back(&p);
    });
  // Items of equal name keep their group order. Hidden items are in the result too.
  if (alphabetic_)
    std::stable_sort(items.begin(), items.end(),
                     [](const CQUNPProp* a, const CQUNPProp* b) { return a->GetName() < b->GetName(); });
  return items;
}

bool CQUNPPropList::TakeEdit(CQUNPProp& item, const std::function<void()>& apply) {
  // An old reason left here would hide the fallback text below, which is written only when the
  // validator gave none.
  refusal_.clear();
  if (item.IsGroup()) return false;
  if (!item.IsEnabled()) return Refuse("「" + item.GetName() + "」不能修改");
  // All three value fields are kept, since this method does not know which one apply() sets.
  const std::string oldText = item.text_;
  const double oldNumber = item.number_;
  const std::uint32_t oldColour = item.colour_;
  apply();
  if (!ValidateItemData(item)) {
    item.text_ = oldText;
    item.number_ = oldNumber;
    item.colour_ = oldColour;
    // A validator that gave no reason still says which value was not taken.
    if (refusal_.empty()) refusal_ = "「" + item.GetName() + "」不接受这个值，保持原值 " + item.GetValueText();
    return false;
  }
  // Listeners hear first, because the change hook may refill the list and destroy the item;
  // nothing touches the item after the hook.
  ItemChanged(item);
  OnPropertyChanged(item);
  return true;
}

bool CQUNPPropList::EditValue(CQUNPProp& item, const std::string& text) {
  refusal_.clear();
  if (item.GetKind() == CQUNPProp::kColour) return false;
  // Holds for every kind set closed, and comes before TakeEdit's enabled check, so a disabled
  // closed choice given a foreign text is refused for the text.
  if (!item.IsAllowEdit() && std::find(item.options_.begin(), item.options_.end(), text) == item.options_.end()) {
    if (!item.source_.empty())
      return Refuse("「" + text + "」不在" + item.source_ + "中，「" + item.GetName() + "」请从列表中选择");
    return Refuse("「" + text + "」不是「" + item.GetName() + "」的可选项，请从列表中选择");
  }
  if (item.GetKind() == CQUNPProp::kNumber) {
    double v = 0;
    if (!ParseNumber(text, v)) return Refuse("「" + item.GetName() + "」应输入一个数，「" + text + "」不是数");
    // Capturing by reference is enough: TakeEdit runs the assignment before it returns.
    return TakeEdit(item, [&] { item.number_ = v; });
  }
  return TakeEdit(item, [&] { item.text_ = text; });
}

bool CQUNPPropList::NotifyButtonEdit(CQUNPProp& item, const std::string& text) {
  refusal_.clear();
  if (item.GetKind() == CQUNPProp::kColour) return false;
  if (item.GetKind() == CQUNPProp::kNumber) {
    double v = 0;
    if (!ParseNumber(text, v)) return Refuse("「" + item.GetName() + "」应输入一个数，「" + text + "」不是数");
    return NotifyButtonEdit(item, v);
  }
  return TakeEdit(item, [&] { item.text_ = text; });
}

bool CQUNPPropList::NotifyButtonEdit(CQUNPProp& item, double number) {
  // The two overloads cannot call each other endlessly: a number item ends in the assignment
  // below, any other kind ends in the text overload.
  if (item.GetKind() != CQUNPProp::kNumber) return NotifyButtonEdit(item, CQUNPProp::FormatDouble(number));
  return TakeEdit(item, [&] { item.number_ = number; });
}

bool CQUNPPropList::EditColour(CQUNPProp& item, std::uint32_t colour) {
  if (item.GetKind() != CQUNPProp::kColour) return false;
  return TakeEdit(item, [&] { item.colour_ = colour; });
}

void CQUNPPropList::RemoveListener(CQUNPPropListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void CQUNPPropList::NotifyDescription(const std::string& text) {
  for (auto* l : listeners_) l->OnDescriptionChanged(text);
}

void CQUNPPropList::Reset() {
  // Listeners are walked in place, so none may be added or removed from inside a callback; the
  // same holds for the other two notifiers.
  for (auto* l : listeners_) l->OnItemsReset();
}

void CQUNPPropList::ItemChanged(CQUNPProp& item) {
  for (auto* l : listeners_) l->OnItemChanged(item);
}
