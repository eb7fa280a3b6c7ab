#pragma once
// The adaptor tests' list: a property list that records what reaches the report view, and helpers
// to read items and make edits as the pane does.
#include <pylexada/KernelAdaptors.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RecordingList : public QUNWPropListEx {
 public:
  int StartViewRefresh(const std::vector<std::string>& texts) override {
    refreshes.push_back(texts);
    return 1;
  }
  // Selects the object as the pane does and fills the list.
  QUNInfoAdaptor* Show(CbObject* object, int refresh = 1) {
    RemoveAll();
    GetInfoAdaptor(object);
    FillCWInfo(refresh);
    return GetCurrentInfoAdaptor();
  }
  CQUNPProp& Item(std::uintptr_t data) {
    CQUNPProp* item = FindItemByData(data);
    if (!item) throw std::runtime_error("no item " + std::to_string(data));
    return *item;
  }
  std::string Value(std::uintptr_t data) { return Item(data).GetValueText(); }
  bool Edit(std::uintptr_t data, const std::string& text) { return EditValue(Item(data), text); }
  // The group names in order, and each group's item labels.
  std::vector<std::string> Groups() const {
    std::vector<std::string> out;
    for (int i = 0; i < GetPropertyCount(); ++i) out.push_back(GetProperty(i)->GetName());
    return out;
  }
  std::vector<std::string> Labels(const std::string& group) const {
    std::vector<std::string> out;
    for (int i = 0; i < GetPropertyCount(); ++i)
      if (GetProperty(i)->GetName() == group)
        for (int k = 0; k < GetProperty(i)->GetSubItemsCount(); ++k) out.push_back(GetProperty(i)->GetSubItem(k)->GetName());
    return out;
  }
  // Every item as the pane shows it (group, label, data id, value, options, whether it takes
  // edits), one line each, to compare two lists by.
  std::string Shown() const {
    std::string out;
    for (int i = 0; i < GetPropertyCount(); ++i) {
      const CQUNPProp& group = *GetProperty(i);
      out += group.GetName() + "\n";
      for (int k = 0; k < group.GetSubItemsCount(); ++k) {
        const CQUNPProp& item = *group.GetSubItem(k);
        out += "  " + item.GetName() + " #" + std::to_string(item.GetData()) + " = " + item.GetValueText() + " [";
        for (const auto& o : item.GetOptions()) out += o + ";";
        out += std::string("]") + (item.IsEnabled() && item.IsAllowEdit() ? "" : " (read-only)") + "\n";
      }
    }
    return out;
  }
  std::vector<std::vector<std::string>> refreshes;
};

// The report texts of one refresh as one text, to look for a line in.
inline std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const auto& t : texts) all += t;
  return all;
}
