#pragma once
// The property pane's adaptors for the cutting-optimisation items: the description, the kerf
// and length tolerance (bars) or the gap and orientation (glass), the number of stock and piece
// rows, and each row's values. An edit is taken only when the solver would accept the data it
// leads to; otherwise the solver's own message (naming the list and the row) is shown and
// nothing changes.
#include <functional>
#include <string>

namespace pylex {

inline constexpr const char* kLinOptimGroup = "线材优化信息";
inline constexpr const char* kGlassOptimGroup = "板材优化信息";
// The most rows a list may be given through its row count.
inline constexpr int kMaxOptimRows = 500;

// Registers the two adaptors (once per process; later calls do nothing).
void RegisterOptimAdaptors();

// What an edit of an item's description changes in the pane showing it.
struct OptimAdaptorHooks {
  std::function<void(const std::string& desc)> renameSelected;
};
OptimAdaptorHooks& OptimHooks();

}  // namespace pylex
