#pragma once
// The pane items of an end weld under moments and shears, the same for the connection's weld
// (QUNWeldingNMV) and for the end-connected member's (QUNLinkPoleWeld, which adds N): each class's
// rows take them by data id, so the texts and rules stand here once.
#include <calccore/QUNDesignObject.h>

#include <cstdint>
#include <stdexcept>

namespace calccore {

template <class C>
Pane<C> EndWeldPane(std::uintptr_t id) {
  constexpr const char* kBasic = "焊缝基本信息";
  constexpr const char* kLoads = "焊缝承受荷载";
  // The loads are the weld's own where the schema brings none; they stand first.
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
    case 223: return OwnLoad<C>(id, kLoads, 1, "弯矩X(kN.m)", "kN.m", "焊缝承受的水平方向的弯矩(kN.m)");
    case 229: return OwnLoad<C>(id, kLoads, 2, "弯矩Y(kN.m)", "kN.m", "焊缝承受的竖直方向的弯矩(kN.m)");
    case 224: return OwnLoad<C>(id, kLoads, 3, "Vx(kN)", "kN", "焊缝承受的水平方向剪力(kN)");
    case 225: return OwnLoad<C>(id, kLoads, 4, "Vy(kN)", "kN", "焊缝承受的竖直方向剪力(kN)");
    case 227: return OwnLoad<C>(id, kLoads, 5, "N(kN)", "kN", "焊缝承受的正压力(kN)");
    default: throw std::logic_error("no end weld item " + std::to_string(id));
  }
}

}  // namespace calccore
