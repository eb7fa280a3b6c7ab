#pragma once
// The simple frame model that STRUCTMODEL writes and STRUCTREAD reads: nodes numbered from 0 and
// two-node elements, exchanged with analysis programs as a text file.
#include <cstdint>
#include <string>
#include <vector>

#include "arx/AcGe.h"

namespace linewright::models {

struct StructModel {
  std::vector<AcGePoint3d> nodes;
  std::vector<std::uint32_t> startNodes, endNodes;  // same length: one entry per element

  void clear();
  // The node within `tolerance` of p, appended when there is none.
  std::uint32_t nodeAt(const AcGePoint3d& p, double tolerance);
  // Appends the line as an element; lines shorter than 0.01 are left out (false).
  bool addLine(const AcGePoint3d& a, const AcGePoint3d& b, double tolerance);
};

// The shortest text that reads back to the same double ("3000", "0.3"; never "-0"): what every
// model file of this folder writes its coordinates with.
std::string roundTripReal(double v);

// The first lines of a frame or cable-net model file, naming the analysis.
std::string pylexModelHead(const std::string& analysisType);

// The file text, lines ending CR LF. Coordinates are written with the shortest digits that read
// back to the same double, so that a façade of 120 m and more keeps its millimetres.
std::string formatStructModel(const StructModel& m);
// Parses the node and element lists; elements are kept as written, even when they name a node
// the file lacks (the caller skips those).
StructModel parseStructModel(const std::string& text);

// Saves the model through toolbase::writeFileAtomic, so a failed write keeps the old file. False
// when it could not be written, with the reason in |why| when given.
bool writeStructModel(const std::string& path, const StructModel& m, std::string* why = nullptr);
// False when the file cannot be opened.
bool readStructModel(const std::string& path, StructModel& m);

}  // namespace linewright::models
