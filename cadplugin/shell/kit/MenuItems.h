#pragma once
// Items of the toolkit's pull-down whose caption or check mark commands change, by id.

namespace linewright {

inline constexpr unsigned kGroupSwitchItem = 32796;
inline constexpr unsigned kPlotBlockItem = 59157;
inline constexpr unsigned kUpbaseItem = 59318;

}  // namespace linewright
