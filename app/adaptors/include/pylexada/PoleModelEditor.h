#pragma once
// The mullion's support model without a window: its nodes with their restraints and the
// elements between them, edited on a copy of the model text under the editor's rules, and the
// segment-length input that rebuilds the model from a line such as "(1200+1100)*3".
#include <pylexada/MemberModelEditor.h>

#include <string>
#include <vector>

class QUNPole;
class QUNPoleDivInfo;

namespace pylex::adaptors {

// The segment text's lengths in mm; the status code (0 valid, 1-11 the faults of
// SegmentMessages). The list holds what was read before a fault.
int ParseSegments(const std::string& text, std::vector<double>& segments);
const std::vector<std::string>& SegmentMessages();
// "各分段分别为:\n1200,1200,\n总长为: 2400mm。\n确定吗?" and the total in mm.
std::string SegmentConfirmation(const std::vector<double>& segments, double& total);

// Writes a model text into the mullion when it differs from the mullion's, with the model's
// longest continuous run as the mullion's length; whether it did.
bool ApplyPoleModel(QUNPole& pole, const std::string& text, double calcLength);

class CPoleInfoEditDlg : public CMemberModelEditor {
 public:
  static constexpr const char* kCaption = "立柱支座信息编辑";

  // An unreadable model text gives an empty model, which the segment input can rebuild.
  explicit CPoleInfoEditDlg(const QUNPoleDivInfo& model);
  bool SetNodeY(int node, double y) { return SetNodePosition(node, y); }
  // A chain of elements over the segments (mm) from y = 0: foot and head held across and along,
  // the nodes between held across; uniform loading, no loads or panel lines.
  void SetSegments(const std::vector<double>& segmentsMm);
  // The longest run of elements between axial sliding joints, m.
  double CalcLength() const;
  // Writes the model into the mullion when its text differs; whether it did.
  bool ApplyTo(QUNPole& pole) const;
};

}  // namespace pylex::adaptors
