/*
 * Builds the pane items of a member's profile and carries their edits back to it, with the same
 * for slide picks and a weight lookup for panel materials. The thread through it is ProfileIds:
 * AddProfileItems gives each item its id by position, and ApplyProfileEdit, IsProfileNumber and
 * ShowProfile find the value again by that position, so the order must agree in all of them. A
 * typed value goes to ApplyProfileEdit, a library pick to ApplyProfileSelection, which then
 * refreshes the items through ShowProfile.
 */
#include "MemberItems.h"

#include "pylexada/MemberItems.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfileBase.h>


namespace pylex::adaptors::member {

const std::vector<std::string> kYesNo{"是", "否"};
const char* const kCm4 = "cm⁴";
const char* const kCm3 = "cm³";
const char* const kCm2 = "cm²";

std::vector<std::string> PlateMaterials() {
  QUNStringArray a(0, 8);
  QUNPole::GetPlateMaterialArray(a);
  return Options(a);
}

double PlateWeight(const std::string& material) {
  const auto names = PlateMaterials();
  const auto& table = QUNGlobalInfos::GetPlateMaterialArray();
  // The name's position in PlateMaterials serves as the index into the kernel's table, so both
  // must list the materials in the same order. An unknown name keeps index 0; of equal names the
  // last one counts.
  int at = 0;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == material) at = static_cast<int>(i);
  // A table too short for the index, or empty, gives 0.
  return at < table.length() ? table[at].GetRatioValue() : 0.0;
}

ProSldSelection ProfileSelection(const QUNProfileBase& p) { return {p.GetProfileDesc(), p.GetProID(), 1}; }

ProSldSelection SlideSelection(const QUNDrawingBase& d) {
  return {d.GetDrawDesc(), static_cast<int>(d.GetID()), 0};
}

std::unique_ptr<CQUNPProp> SlideItem(const std::string& label, const QUNDrawingBase& d, const std::string& desc,
                                     std::uintptr_t data) {
  return std::make_unique<CProSldProp>(label, SlideSelection(d), desc, data);
}

void AddProfileItems(CQUNPProp& g, const QUNProfileBase& p, const ProfileIds& ids, const std::string& m,
                     const std::string& thicknessUnit) {
  AddProfileItems(g, p, ids, ProfileTexts{m, thicknessUnit, "型材名称", "", ""});
}

void AddProfileItems(CQUNPProp& g, const QUNProfileBase& p, const ProfileIds& ids, const ProfileTexts& t) {
  const std::string& m = t.member;
  g.AddSubItem(std::make_unique<CProSldProp>(
      t.nameLabel, ProfileSelection(p), t.nameDesc.empty() ? "确定" + m + "的型材名称,使用按钮选择型材" : t.nameDesc,
      ids[0]));
  // The section's values with their units beside them (the labels are the program's own texts).
  auto add = [&](const char* label, double value, const std::string& desc, std::uintptr_t id, const char* unit) {
    // The member's name is put before each description: for 杆件 the area reads 杆件截面的截面积(cm^2).
    AddNumber(g, label, value, m + desc, id)->SetUnit(unit);
  };
  add("X轴惯性矩", p.GetIz(), "截面的绕X轴的惯性矩(cm^4)", ids[1], kCm4);
  add("Y轴惯性矩", p.GetIy(), "截面的绕Y轴的惯性矩(cm^4)", ids[2], kCm4);
  add("X轴抵抗矩1", p.GetWz1(), "截面的绕X轴的抵抗矩(上)(cm^3)", ids[3], kCm3);
  add("X轴抵抗矩2", p.GetWz2(), "截面的绕X轴的抵抗矩(下)(cm^3)", ids[4], kCm3);
  add("Y轴抵抗矩1", p.GetWy1(), "截面的绕Y轴的抵抗矩(上)(cm^3)", ids[5], kCm3);
  add("Y轴抵抗矩2", p.GetWy2(), "截面的绕Y轴的抵抗矩(下)(cm^3)", ids[6], kCm3);
  add("X面积矩", p.GetSs(), "截面的绕X轴的面积矩(cm^3)", ids[7], kCm3);
  add("Y面积矩", p.GetSsy(), "截面的绕Y轴的面积矩(cm^3)", ids[8], kCm3);
  add("面积", p.GetArea(), "截面的截面积(cm^2)", ids[9], kCm2);
  add("型材壁厚", p.GetThickness(), "截面的型材壁厚(" + t.thicknessUnit + ")", ids[10], t.thicknessUnit.c_str());
  AddChoice(g, "型材翻转", YesNo(p.GetRotated() != 0), kYesNo,
            t.rotatedDesc.empty() ? m + "型材截面是否需要翻转90度" : t.rotatedDesc, ids[11]);
}

void AddProfileItems(PaneBuilder& pane, int at, const std::string& group, const QUNProfileBase& p,
                     const ProfileIds& ids, const ProfileTexts& texts) {
  auto items = Group(group);
  AddProfileItems(*items, p, ids, texts);
  pane.AddGroup(at, std::move(items));
}

bool IsProfileNumber(const ProfileIds& ids, std::uintptr_t id) {
  // Positions 1 to 10 are the numbers; 0 is the picker and 11 the rotation, a choice. With ids 169
  // to 180, the numbers are 170 to 179.
  for (std::size_t i = 1; i <= 10; ++i)
    if (ids[i] == id) return true;
  return false;
}

// The position of id within ids picks the setter: with ids 169 to 180, 175 is ids[6] and sets Wy2.
// The picker's own id, ids[0], matches no branch and gives false, so a caller can go on to
// ApplyProfileSelection.
bool ApplyProfileEdit(QUNProfileBase& p, const ProfileIds& ids, std::uintptr_t id, const CQUNPProp& item) {
  const double v = item.GetNumber();
  if (id == ids[1]) p.SetIz(v);
  else if (id == ids[2]) p.SetIy(v);
  else if (id == ids[3]) p.SetWz1(v);
  else if (id == ids[4]) p.SetWz2(v);
  else if (id == ids[5]) p.SetWy1(v);
  else if (id == ids[6]) p.SetWy2(v);
  else if (id == ids[7]) p.SetSs(v);
  else if (id == ids[8]) p.SetSsy(v);
  else if (id == ids[9]) p.SetArea(v);
  else if (id == ids[10]) p.SetThickness(v);
  else if (id == ids[11]) p.SetRotated(item.GetValueText() == "是" ? 1 : 0);
  else return false;
  return true;
}

void ShowProfile(QUNWPropListEx& list, const QUNProfileBase& p, const ProfileIds& ids, bool all) {
  SetItem(list, ids[1], p.GetIz());
  SetItem(list, ids[2], p.GetIy());
  SetItem(list, ids[3], p.GetWz1());
  SetItem(list, ids[4], p.GetWz2());
  SetItem(list, ids[5], p.GetWy1());
  SetItem(list, ids[6], p.GetWy2());
  SetItem(list, ids[7], p.GetSs());
  SetItem(list, ids[8], p.GetSsy());
  if (!all) return;
  SetItem(list, ids[9], p.GetArea());
  SetItem(list, ids[10], p.GetThickness());
  SetItem(list, ids[11], YesNo(p.GetRotated() != 0));
}

bool ApplyProfileSelection(QUNWPropListEx& list, QUNProfileBase& p, const ProfileIds& ids, CQUNPProp& item,
                           double length) {
  auto* picker = dynamic_cast<CProSldProp*>(&item);
  if (!picker) return false;
  ProSldSelection chosen;
  picker->GetSelection(chosen);
  // Read before the new text overwrites it, as a failed load has to put it back.
  const std::string kept = p.GetProfileDesc();
  p.SetProfileDesc(item.GetValueText());
  if (!p.SetProID(chosen.id)) {
    // The section and its id stayed; so does the name the pane and the report show.
    p.SetProfileDesc(kept);
    if (Hooks().showError) Hooks().showError("型材读取失败，保留原截面：" + p.LastLoadError());
    // ProfileSelection reads the description from the profile, so this must come after the kept
    // one is restored.
    picker->SetSelection(ProfileSelection(p));
    return false;
  }
  // Set before ShowProfile, as the values of a composite section depend on the length.
  if (length > 0) p.SetLength(length);
  ShowProfile(list, p, ids);
  return true;
}

void ApplySlideSelection(QUNDrawingBase& d, const CQUNPProp& item) {
  // An item that is no library picker leaves the drawing unchanged.
  auto* picker = dynamic_cast<const CProSldProp*>(&item);
  if (!picker) return;
  ProSldSelection chosen;
  picker->GetSelection(chosen);
  d.SetDrawDesc(chosen.GetDesc());
  d.SetID(chosen.id);
}

}  // namespace pylex::adaptors::member
