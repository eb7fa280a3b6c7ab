// The pane's bounds in words, and the named choice lists: the materials and grades named as the
// design objects store them and as the calculations and the books read them, "kind-grade"
// ("混凝土-C30", "不锈钢锚栓-A2-70"). A list of bare grades would not hold the stored name, and the
// pane must show the stored name.
#include "calccore/FieldPane.h"

#include <calccore/QUNGlobalInfos.h>
#include <calccore/Statement.h>
#include <sketchlib/MaterialStrength.h>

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

namespace {

void AddOnce(std::vector<std::string>& out, const std::string& name) {
  if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
}

std::vector<std::string> Names(const QUNStringArray& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.length(); ++i) out.push_back(list[i]);
  return out;
}

std::vector<std::string> Prefixed(const QUNStrengthTable& table, const std::string& kind) {
  QUNStringArray names(0, 8);
  table.GetNameList(names);
  std::vector<std::string> out;
  for (int i = 0; i < names.length(); ++i) AddOnce(out, kind + names[i]);
  return out;
}

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

std::vector<std::string> Steels() {
  std::vector<std::string> out = Prefixed(g_FeStrength, "钢-");
  // Cold-formed sections are no anchor or rod steel.
  std::erase_if(out, [](const std::string& n) { return n.find("冷弯") != std::string::npos; });
  return out;
}

std::vector<std::string> SectionMaterials() {
  // Aluminium by alloy and temper, the rows of every aluminium code.
  std::vector<std::string> out;
  for (const QUNStrengthRecord& r : g_AlumStrength.Records())
    AddOnce(out, r.group.empty() ? r.name : r.name + "-" + r.group);
  for (const std::string& n : Prefixed(g_FeStrength, "钢-")) AddOnce(out, n);
  return out;
}

std::vector<std::string> Bolts() {
  std::vector<std::string> out;
  QUNStringArray types(0, 8);
  g_BoltStrength.GetTypeList(types);
  for (int t = 0; t < types.length(); ++t) {
    std::string kind = types[t];
    if (kind == "普通螺栓(C级)") kind = "C级普通螺栓";
    else if (kind == "普通螺栓(A级、B级)") kind = "A级普通螺栓";
    QUNStringArray grades(0, 8);
    g_BoltStrength.GetLevelList(types[t], grades);
    for (int g = 0; g < grades.length(); ++g) AddOnce(out, kind + "-" + grades[g] + "级");
  }
  for (const std::string& n : Prefixed(g_StBoltStrength, "不锈钢螺栓-")) AddOnce(out, n);
  return out;
}

std::vector<std::string> Anchors() {
  QUNStringArray grades(0, 8);
  g_StAnchorStrength.GetNameList(grades);
  g_TSAnchorStrength.GetNameList(grades);
  std::vector<std::string> out;
  for (int i = 0; i < grades.length(); ++i) {
    const std::string& g = grades[i];
    static const std::string kUndercut = "后切底";
    if (StartsWith(g, kUndercut)) AddOnce(out, "后切底锚栓-" + g.substr(kUndercut.size()));
    else if (!g.empty() && g[0] >= '0' && g[0] <= '9') AddOnce(out, "碳钢锚栓-" + g);
    else AddOnce(out, "不锈钢锚栓-" + g);
  }
  return out;
}

struct Lists {
  std::mutex mutex;
  std::map<std::string, std::function<std::vector<std::string>()>> byName{
      {kConcreteList, [] { return Prefixed(g_ConcreteStrength, "混凝土-"); }},
      {kSteelList, Steels},
      {kRebarList, [] { return Prefixed(g_HRBFeStrength, "锚筋-"); }},
      {kSectionMaterialList, SectionMaterials},
      {kBoltList, Bolts},
      {kAnchorList, Anchors},
      {kBoltDiameterList, [] { return Names(QUNGlobalInfos::GetBoltDiameterArray()); }},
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
    list = at->second;
  }
  return list();
}

bool ChoiceListHolds(const std::string& name, const std::string& value) {
  const auto list = ChoiceList(name);
  return std::find(list.begin(), list.end(), value) != list.end();
}

void RegisterChoiceList(const std::string& name, std::function<std::vector<std::string>()> list) {
  std::lock_guard<std::mutex> lock(AllLists().mutex);
  AllLists().byName[name] = std::move(list);
}

}  // namespace calccore
