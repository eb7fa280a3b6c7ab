#pragma once
// What the mullion and transom adaptors share: panel materials and their weights, yes/no items,
// and the section items of a member's profile.
#include "pylexada/Adaptors.h"

#include <array>

class QUNProfileBase;

namespace pylex::adaptors::member {

extern const std::vector<std::string> kYesNo;
inline std::string YesNo(bool v) { return v ? "是" : "否"; }

std::vector<std::string> PlateMaterials();
// The weight per square metre (kN/m²) of a panel material; the first material's when unknown.
double PlateWeight(const std::string& material);
std::string Selection(const QUNProfileBase& p);

// Data ids of a profile's items: name, Iz, Iy, Wz1, Wz2, Wy1, Wy2, Ss, Ssy, area, thickness, rotated.
using ProfileIds = std::array<std::uintptr_t, 12>;
// The items of the member's ("立柱"/"横梁") profile, in the pane's order.
void AddProfileItems(CQUNPProp& group, const QUNProfileBase& p, const ProfileIds& ids, const std::string& member,
                     const std::string& thicknessUnit = "mm");
// Applies an edit of one of the profile's items; false when the id is not one of them.
bool ApplyProfileEdit(QUNProfileBase& p, const ProfileIds& ids, std::uintptr_t id, const CQUNPProp& item);
bool IsProfileNumber(const ProfileIds& ids, std::uintptr_t id);

}  // namespace pylex::adaptors::member
