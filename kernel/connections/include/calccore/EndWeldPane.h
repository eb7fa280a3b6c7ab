#pragma once
// The pane items of an end weld under moments and shears, the same for the connection's weld
// (QUNWeldingNMV) and for the end-connected member's (QUNLinkPoleWeld, which adds N): each class's
// rows take them by data id, so the texts and rules stand here once.
#include <calccore/FieldPane.h>
#include <calccore/QUNInfoBase.h>

#include <cstdint>
#include <stdexcept>

namespace calccore {

template <class C>
Pane<C> EndWeldPane(std::uintptr_t id) {
  constexpr const char* kBasic = "焊缝基本信息";
  constexpr const char* kLoads = "焊缝承受荷载";
  // The loads are the weld's own where the schema brings none; they stand first.
  const auto own = &QUNInfoBase::LoadsTyped;
  switch (id) {
    case 220:
      return {.id = id,
              .group = kBasic,
              .at = 10,
              .label = "焊缝高度(mm)",
              .unit = "mm",
              .describe = "焊缝高度(mm)",
              .rule = Rule::AtLeast(3)};
    case 221:
      return {.id = id,
              .group = kBasic,
              .at = 20,
              .label = "焊缝长度Lx",
              .unit = "mm",
              .describe = "承受水平剪力的焊缝长度",
              .rule = Rule::AtLeast(10)};
    case 222:
      return {.id = id,
              .group = kBasic,
              .at = 30,
              .label = "焊缝长度Ly",
              .unit = "mm",
              .describe = "承受竖直方向剪力的焊缝长度",
              .rule = Rule::AtLeast(10)};
    case 223:
      return {.id = id,
              .group = kLoads,
              .at = 1,
              .label = "弯矩X(kN.m)",
              .unit = "kN.m",
              .describe = "焊缝承受的水平方向的弯矩(kN.m)",
              .rule = Rule::NonNegative(),
              .shown = own};
    case 229:
      return {.id = id,
              .group = kLoads,
              .at = 2,
              .label = "弯矩Y(kN.m)",
              .unit = "kN.m",
              .describe = "焊缝承受的竖直方向的弯矩(kN.m)",
              .rule = Rule::NonNegative(),
              .shown = own};
    case 224:
      return {.id = id,
              .group = kLoads,
              .at = 3,
              .label = "Vx(kN)",
              .unit = "kN",
              .describe = "焊缝承受的水平方向剪力(kN)",
              .rule = Rule::NonNegative(),
              .shown = own};
    case 225:
      return {.id = id,
              .group = kLoads,
              .at = 4,
              .label = "Vy(kN)",
              .unit = "kN",
              .describe = "焊缝承受的竖直方向剪力(kN)",
              .rule = Rule::NonNegative(),
              .shown = own};
    case 227:
      return {.id = id,
              .group = kLoads,
              .at = 5,
              .label = "N(kN)",
              .unit = "kN",
              .describe = "焊缝承受的正压力(kN)",
              .rule = Rule::NonNegative(),
              .shown = own};
    default: throw std::logic_error("no end weld item " + std::to_string(id));
  }
}

}  // namespace calccore
