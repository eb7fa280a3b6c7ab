#pragma once
// Labelling facade panels drawn as a grid of lines: a point inside a panel, or a line dragged
// across a row of panels, measures each panel and writes its label (1000x1200(LB01)) into it.
#include <string>
#include <vector>

#include "arx/AcDb.h"

namespace linewright::checks {

// The postfix's text before its first digit run, the run's value and the text after it; false
// (head = the whole postfix) when it holds no digit.
bool ParsePostfix(const std::string& postfix, std::string& head, int& counter, std::string& tail);

class PanelLabelController {
 public:
  static constexpr const char* kSection = "CDlg_LBRemark";
  // The dialog's fields as typed; numbers are read with the standard decimal conversion.
  std::string lengthAdjust = "0.0", widthAdjust = "0.0", prefix, linker = "x", postfix = "(LB01)",
              textHeight = "3.0", widthFactor = "0.75";
  bool autoIncrease = false;

  struct GridLine {
    AcGePoint3d start, end;
  };
  std::vector<GridLine> gridLines;
  AcDbObjectIdArray placed;  // labels written in this run

  void load();  // from the profile
  void save();  // to the profile (OK)
  // Every line of the drawing, polylines broken into their straight pieces; false when none.
  bool CollectGridLines(AcDbDatabase* db);
  bool canAccept() const;

  // Called when a picking mode starts: the postfix's counter is set afresh.
  void startMode();
  // The label of a panel; advances the postfix when auto-increase applies.
  std::string FormatLabel(double length, double width);

  // Nearest grid line met by the ray, or −1.
  int NearestBoundary(const AcGePoint3d& base, const AcGeVector3d& dir) const;
  // One panel around a point (world); a message is printed when the panel is not regular.
  bool labelAtPoint(const AcGePoint3d& p);
  // Every panel the line from p1 to p2 crosses; the number of labels written.
  int LabelCrossedPanels(const AcGePoint3d& p1, const AcGePoint3d& p2);
  // Measures the panel between two pairs of grid lines and writes its label.
  bool MeasureAndLabel(int a, int b, int c, int d);

 private:
  bool m_canIncrease = false, m_increase = false;
  int m_counter = 0;
  std::string m_head, m_tail;
  AcDbDatabase* m_db = nullptr;
};

void panelLabelCommand();  // LBDIM

}  // namespace linewright::checks
