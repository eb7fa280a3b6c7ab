// The choice lists of materials and grades, named as the design objects store them and as the
// calculations and the books read them: "kind-grade" ("混凝土-C30", "不锈钢锚栓-A2-70"). A list
// of bare grades would not hold the stored name, and the pane must show the stored name.
#include "pylexada/Adaptors.h"

#include <sketchlib/MaterialStrength.h>

#include <algorithm>

namespace pylex::adaptors {

namespace {

void AddOnce(std::vector<std::string>& out, const std::string& name) {
  if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
}

std::vector<std::string> Prefixed(const QUNStrengthTable& table, const std::string& kind, const std::string& suffix = {}) {
  QUNStringArray names(0, 8);
  table.GetNameList(names);
  std::vector<std::string> out;
  for (int i = 0; i < names.length(); ++i) AddOnce(out, kind + names[i] + suffix);
  return out;
}

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

}  // namespace

std::vector<std::string> ConcreteNames() { return Prefixed(g_ConcreteStrength, "混凝土-"); }

std::vector<std::string> SteelNames() {
  std::vector<std::string> out = Prefixed(g_FeStrength, "钢-");
  // Cold-formed sections are no anchor or rod steel.
  std::erase_if(out, [](const std::string& n) { return n.find("冷弯") != std::string::npos; });
  return out;
}

std::vector<std::string> RebarNames() { return Prefixed(g_HRBFeStrength, "锚筋-"); }

std::vector<std::string> SlotMaterialNames() {
  // Aluminium by alloy and temper, the rows of every aluminium code.
  std::vector<std::string> out;
  for (const QUNStrengthRecord& r : g_AlumStrength.Records())
    AddOnce(out, r.group.empty() ? r.name : r.name + "-" + r.group);
  for (const std::string& n : Prefixed(g_FeStrength, "钢-")) AddOnce(out, n);
  return out;
}

std::vector<std::string> BoltNames() {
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

std::vector<std::string> AnchorNames() {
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

}  // namespace pylex::adaptors
