// DELEV: an elevation mark (标高) — a triangle on the measured point under a line carrying the
// text lines — that follows the mouse while it is placed: below the point when the cursor is,
// mirrored to the left, slid sideways with an extension line, or lifted on a vertical leader.
#pragma once

#include <string>
#include <vector>

#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

class CElevDraw {
public:
  virtual ~CElevDraw() = default;

  // Flag bits of the mark's form.
  enum : int { kShifted = 1, kBelow = 2, kLeft = 4, kLeaderForm = 8 };

  void Run();
  // True when a mark was placed.
  static bool PlaceElevationMark(double s, const std::vector<std::string>& lines, const std::string& textStyle);
  // The mark in its first form at P: six lines and one text per line, all opened for read into
  // the list; false when fewer than seven entities could be built and opened.
  static bool DrawElevationMark(const AcGePoint3d& p, std::vector<AcDbEntity*>& entities, double s,
                                const std::vector<std::string>& lines, const std::string& textStyle);
  static void ComputeElevationFlags(int& flags, const AcGePoint3d& b, const AcGePoint3d& c, double& extension);
  static void UpdateElevationMark(std::vector<AcDbEntity*>& entities, const AcGePoint3d& c, const AcGePoint3d& b,
                                  int flags);
  static bool ElevationMouseFilter(ArxMsg* msg);
  static bool GetEntityTextBox(const AcDbObjectId& text, AcGePoint3d& lowerLeft, AcGePoint3d& upperRight);

  // The placement under way (one at a time): measured point, last cursor point, flags, the
  // mark's entities and its sizes.
  struct Placement {
    AcGePoint3d b, last;
    int flags = 0, previous = 0;
    std::vector<AcDbEntity*> entities;
    double s = 3, textHeight = 9, raise = 0, x1 = 0, xn = 0, x = 0;
  };
  static Placement& placement();
};

namespace linewright {
void cmdElevation();
}
