#pragma once
// What the member adaptors share: panel materials and their weights, yes/no items, the section
// items of a member's profile and the library picks of profiles and slides.
#include "pylexada/Adaptors.h"
#include "pylexada/Dialogs.h"

#include <array>

class QUNDrawingBase;
class QUNProfileBase;

namespace pylex::adaptors::member {

extern const std::vector<std::string> kYesNo;
// The units of section values, shown beside them.
extern const char* const kCm4;
extern const char* const kCm3;
extern const char* const kCm2;
inline std::string YesNo(bool v) { return v ? "是" : "否"; }

std::vector<std::string> PlateMaterials();
// The weight per square metre (kN/m²) of a panel material; the first material's when unknown.
double PlateWeight(const std::string& material);
// What a profile's picker shows: kind 1, its description and library id; a slide's: kind 0.
ProSldSelection ProfileSelection(const QUNProfileBase& p);
ProSldSelection SlideSelection(const QUNDrawingBase& d);
// The picker of a slide, "%s(%d)" of the drawing.
std::unique_ptr<CQUNPProp> SlideItem(const std::string& label, const QUNDrawingBase& d, const std::string& desc,
                                     std::uintptr_t data);

// Data ids of a profile's items: name, Iz, Iy, Wz1, Wz2, Wy1, Wy2, Ss, Ssy, area, thickness, rotated.
using ProfileIds = std::array<std::uintptr_t, 12>;
// The words of a profile's items: the member ("立柱"/"横梁", "立柱组合" for a second section) the
// descriptions name, the unit of the wall thickness, and the picker's label and description
// (empty: "型材名称" and "确定<member>的型材名称,使用按钮选择型材"), and the rotation's
// description (empty: "<member>型材截面是否需要翻转90度").
struct ProfileTexts {
  std::string member;
  std::string thicknessUnit = "mm";
  std::string nameLabel = "型材名称";
  std::string nameDesc;
  std::string rotatedDesc;
};
// The items of a profile, in the pane's order.
void AddProfileItems(CQUNPProp& group, const QUNProfileBase& p, const ProfileIds& ids, const ProfileTexts& texts);
void AddProfileItems(CQUNPProp& group, const QUNProfileBase& p, const ProfileIds& ids, const std::string& member,
                     const std::string& thicknessUnit = "mm");
// The same into a pane being built, all at one place of the group.
void AddProfileItems(PaneBuilder& pane, int at, const std::string& group, const QUNProfileBase& p,
                     const ProfileIds& ids, const ProfileTexts& texts);
// Applies an edit of one of the profile's typed items; false when the id is not one of them.
bool ApplyProfileEdit(QUNProfileBase& p, const ProfileIds& ids, std::uintptr_t id, const CQUNPProp& item);
bool IsProfileNumber(const ProfileIds& ids, std::uintptr_t id);
// Shows the profile's section values again (the ten numbers, and the rotation when |all|); with
// |all| false only the eight values a composite section derives from its length.
void ShowProfile(QUNWPropListEx& list, const QUNProfileBase& p, const ProfileIds& ids, bool all = true);
// A library pick of the profile's picker: the description the item shows, then the library id
// (which loads the section and the library's name), then the member's |length| when one is given
// (0: none); the section items show the new values. An entry the library cannot give leaves the
// profile as it was, says why, and the picker shows the kept profile again; false then.
bool ApplyProfileSelection(QUNWPropListEx& list, QUNProfileBase& p, const ProfileIds& ids, CQUNPProp& item,
                           double length = 0);
// A library pick of a slide's picker: its description, then its id (which loads the slide).
void ApplySlideSelection(QUNDrawingBase& d, const CQUNPProp& item);

}  // namespace pylex::adaptors::member
