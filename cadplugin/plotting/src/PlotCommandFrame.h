#pragma once
// What a plotting command holds while it runs: BACKGROUNDPLOT at 0, so that each plot is done
// before the command goes on to the next frame (the user's value comes back at the end), and,
// for the commands that plot the current drawing, its locked layers unlocked and locked again
// when the command ends, however it ends.
#include <optional>

#include "LayerSwitch.h"
#include "SysVarGuard.h"

namespace linewright {

class PlotCommandFrame {
 public:
  explicit PlotCommandFrame(bool unlockLayers) {
    m_background.set(0);
    if (unlockLayers) m_layers.emplace();
  }
  PlotCommandFrame(const PlotCommandFrame&) = delete;
  PlotCommandFrame& operator=(const PlotCommandFrame&) = delete;

 private:
  // Declared first: the layers are locked again before the variable comes back.
  SysVarGuard m_background{"BACKGROUNDPLOT"};
  std::optional<PlotLayersUnlocked> m_layers;
};

}  // namespace linewright
