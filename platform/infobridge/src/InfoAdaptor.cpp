/*
 * Finds the adaptor for an object, then lets it fill the list and judge the list's edits. Records
 * put themselves into a shared table when constructed and leave it when destroyed. GetInfoAdaptor
 * makes an adaptor current, and FillCWInfo and the two edit hooks work through it, so it has to be
 * called before filling.
 */
#include "infobridge/InfoAdaptor.h"

#include <sketchlib/CbObject.h>

#include <algorithm>

namespace {

// Never destroyed: records held by other libraries' statics unregister themselves at exit,
// possibly after this library's statics are gone.
std::vector<QUNAdaRC*>& Records() {
  static auto* records = new std::vector<QUNAdaRC*>;
  return *records;
}

}  // namespace

QUNAdaObject::~QUNAdaObject() = default;
QUNInfoAdaptor::~QUNInfoAdaptor() = default;

QUNAdaRC::QUNAdaRC(const CXRuntimeClass* objectClass, Factory factory)
    : class_(objectClass), factory_(std::move(factory)) {
  Records().push_back(this);
}

QUNAdaRC::~QUNAdaRC() {
  auto& r = Records();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const QUNAdaRC* QUNAdaRC::Find(const CXRuntimeClass* cls) {
  const auto& r = Records();
  // The nearest class wins over its bases, and within one class the record registered last wins,
  // hence the reverse walk.
  for (; cls; cls = cls->GetBaseClass())
    for (auto it = r.rbegin(); it != r.rend(); ++it)
      if ((*it)->class_ == cls) return *it;
  return nullptr;
}

QUNWPropListEx::~QUNWPropListEx() = default;

QUNInfoAdaptor* QUNWPropListEx::GetInfoAdaptor(CbObject* object) {
  current_ = nullptr;
  if (!object) return nullptr;
  const QUNAdaRC* record = QUNAdaRC::Find(object->IsA());
  if (!record) return nullptr;
  // One adaptor per record, created on first use and reused until ClearAdapDataMap; a factory that
  // gave null is asked again next time.
  auto& slot = adaptors_[record];
  if (!slot) slot = record->CreateAdaptor();
  if (!slot || !slot->IsAdaptor(object)) return nullptr;
  current_ = slot.get();
  return current_;
}

void QUNWPropListEx::FillCWInfo(int flag) {
  RemoveAll();
  if (!current_) {
    SetComboDescription({});
    return;
  }
  current_->FillPropList(*this, flag);
  SetComboDescription(current_->GetDescription());
}

void QUNWPropListEx::ClearAdapDataMap() {
  // Points at an adaptor held in the map, so it must not outlive the clearing.
  current_ = nullptr;
  adaptors_.clear();
}

void QUNWPropListEx::SetComboDescription(const std::string& text) {
  description_ = text;
  NotifyDescription(text);
}

bool QUNWPropListEx::ValidateItemData(CQUNPProp& item) {
  return current_ ? current_->ValidateItemData(*this, item) : true;
}

void QUNWPropListEx::OnPropertyChanged(CQUNPProp& item) {
  if (current_) current_->OnPropertyChanged(*this, item);
}
