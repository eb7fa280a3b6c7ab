#pragma once
// The clay-plate section model that QUNCLAYPLATE writes: a terracotta plate's hollow section as
// nodes and elements, its outer contour, its holes, the curves that carry the wind load and the
// curves of each hanger slot that touch the hanger.
#include <string>
#include <vector>

#include "PlaneFEModel.h"
#include "ShellModel.h"

namespace linewright::models {

// Point tolerance of the clay-plate model.
inline constexpr double kClayTolerance = 1e-6;

struct CCeramicplate {
  std::vector<ShellSegment> curves;  // the section, moved so its lower-left corner is the origin
  std::vector<int> wind;             // positions in `curves`, in picking order
  std::vector<std::vector<int>> slots, holes;

  // The command's work: the section, its wind-load curves, hanger slots and holes picked, then
  // the model file written where the user says.
  void WriteClayPlateModel();
};

// The number of curve ends that meet no other end (a closed section has none).
int openEnds(const std::vector<ShellSegment>& curves);
ModelSegment descriptorOf(const ShellSegment& s);
// The listed curves head to tail, as positions in `curves`.
std::vector<int> contourOrder(const std::vector<ShellSegment>& curves, const std::vector<int>& list);
// The file text (CR LF lines).
std::string formatClayPlate(const CCeramicplate& m);

}  // namespace linewright::models
