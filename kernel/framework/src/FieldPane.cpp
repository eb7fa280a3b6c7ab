// The pane's bounds in words, and the named choice lists: the materials and grades named as the
// design objects store them and as the calculations and the books read them, "kind-grade"
// ("混凝土-C30", "不锈钢锚栓-A2-70"). A list of bare grades would not hold the stored name, and the
// pane must show the stored name.
#include "calccore/FieldPane.h"

#include <calccore/QUNGlobalInfos.h>
#include <calccore/Statement.h>
#include <calccore/TableRows.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace calccore {

Rule Rule::Positive() { return Above(0); }
Rule Rule::NonNegative() { return AtLeast(0); }
Rule Rule::NonPositive() { return AtMost(0); }

Rule Rule::NonZero() {
  Rule r;
  r.nonZero_ = true;
  return r;
}

Rule Rule::AtLeast(double bound) {
  Rule r;
  r.hasLow_ = true;
  r.low_ = bound;
  return r;
}

Rule Rule::Above(double bound) {
  Rule r = AtLeast(bound);
  r.lowOpen_ = true;
  return r;
}

Rule Rule::AtMost(double bound) {
  Rule r;
  r.hasHigh_ = true;
  r.high_ = bound;
  return r;
}

Rule Rule::Below(double bound) {
  Rule r = AtMost(bound);
  r.highOpen_ = true;
  return r;
}

Rule Rule::Between(double low, double high, bool lowOpen, bool highOpen) {
  Rule r;
  r.hasLow_ = r.hasHigh_ = true;
  r.low_ = low;
  r.high_ = high;
  r.lowOpen_ = lowOpen;
  r.highOpen_ = highOpen;
  return r;
}

Rule Rule::Name() {
  Rule r;
  r.name_ = true;
  return r;
}

Rule Rule::Whole() const {
  Rule r = *this;
  r.whole_ = true;
  return r;
}

bool Rule::Holds(double v) const {
  if (std::isnan(v)) return !Any() || name_;
  if (hasLow_ && (lowOpen_ ? !(v > low_) : !(v >= low_))) return false;
  if (hasHigh_ && (highOpen_ ? !(v < high_) : !(v <= high_))) return false;
  if (whole_ && std::floor(v) != v) return false;
  if (nonZero_ && v == 0) return false;
  return true;
}

std::string Rule::Text(const std::string& unit) const {
  auto bound = [&](double b) { return FormatNumber(b) + (b != 0 && !unit.empty() ? " " + unit : ""); };
  std::string low, high;
  if (hasLow_) low = (lowOpen_ ? "大于" : "不小于") + bound(low_);
  if (hasHigh_) high = (highOpen_ ? "小于" : "不大于") + bound(high_);
  const std::string range = low.empty() ? high : high.empty() ? low : low + "且" + high;
  if (whole_) return range.empty() ? "应为整数" : "应为" + range + "的整数";
  if (nonZero_) return "不能为0";
  // The words the pane has always used for a value that must not be negative.
  if (hasLow_ && !hasHigh_ && !lowOpen_ && low_ == 0) return "不能为负数";
  return range.empty() ? std::string() : "应" + range;
}

std::vector<std::string> ListEntries(const QUNStringArray& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.length(); ++i) out.push_back(list[i]);
  return out;
}

namespace {

struct List {
  std::function<std::vector<std::string>()> entries;
  std::string source;  // the table whose rows they are
};

// A named list of the values that select a table's rows: what the calculations find (TableRows.h).
List Rows(RowList list) {
  return {[list] { return RowNames(list); }, RowTable(list)};
}

struct Lists {
  std::mutex mutex;
  std::map<std::string, List> byName{
      {kConcreteList, Rows(RowList::kConcrete)},
      {kSteelList, Rows(RowList::kSteel)},
      {kRebarList, Rows(RowList::kRebar)},
      {kSectionMaterialList, Rows(RowList::kSlotMaterial)},
      {kBoltList, Rows(RowList::kBolt)},
      {kAnchorList, Rows(RowList::kAnchorSteel)},
      {kBoltMaterialList, Rows(RowList::kBoltMaterial)},
      {kRivetList, Rows(RowList::kRivet)},
      {kChemAnchorList, Rows(RowList::kChemAnchor)},
      {kSealantList, Rows(RowList::kSealant)},
      {kBondConcreteList, Rows(RowList::kBondConcrete)},
      {kRodOrRebarList, Rows(RowList::kRodOrRebar)},
      {kBoltDiameterList, {[] { return ListEntries(QUNGlobalInfos::GetBoltDiameterArray()); }, {}}},
  };
};

Lists& AllLists() {
  static Lists lists;
  return lists;
}

}  // namespace

std::vector<std::string> ChoiceList(const std::string& name) {
  std::function<std::vector<std::string>()> list;
  {
    std::lock_guard<std::mutex> lock(AllLists().mutex);
    auto at = AllLists().byName.find(name);
    if (at == AllLists().byName.end()) return {};
    list = at->second.entries;
  }
  return list();
}

std::string ChoiceListSource(const std::string& name) {
  std::lock_guard<std::mutex> lock(AllLists().mutex);
  auto at = AllLists().byName.find(name);
  return at == AllLists().byName.end() ? std::string() : at->second.source;
}

bool ChoiceListHolds(const std::string& name, const std::string& value) {
  const auto list = ChoiceList(name);
  return std::find(list.begin(), list.end(), value) != list.end();
}

void RegisterChoiceList(const std::string& name, std::function<std::vector<std::string>()> list, std::string source) {
  std::lock_guard<std::mutex> lock(AllLists().mutex);
  AllLists().byName[name] = {std::move(list), std::move(source)};
}

}  // namespace calccore
