#pragma once
// The mullion model editor without its window: the canvas it edits, the property items of the
// picked object with their checks and effects, the uniform/concentrated switch and the panel
// figure it builds, the segment input, and the checks a model must pass before OK writes it.
// The window binds its buttons, radio buttons and property list to these operations.
#include "pylexedit/MemberCanvas.h"

#include <string>
#include <vector>

// One row of the property list.
struct CPoleProperty {
  enum Kind { kNumber, kText, kChoice };
  std::string group, name, value, description;
  int id = 0;  // the item's data id; 0 for read-only geometry read-outs
  Kind kind = kNumber;
  std::vector<std::string> options;  // of a choice
  bool readOnly = false;
};

class CPoleModelEditor {
 public:
  // Item data ids.
  enum : int {
    kSupportY = 300, kFixX = 301, kFixY = 302, kFixRotation = 303, kOuterLineY = 304, kBoardLineY = 305,
    kForceLineY = 306, kElementType = 307, kLoadFactor = 308, kLoadY = 309, kLoadValue = 310, kLoadDirection = 312
  };

  // |text| is the mullion's model text; one the reader rejects leaves the canvas empty (the
  // segment input can still build a model).
  explicit CPoleModelEditor(std::string text);
  CPoleModelEditor(const CPoleModelEditor&) = delete;
  CPoleModelEditor& operator=(const CPoleModelEditor&) = delete;

  // The glass widths left and right of the mullion (m); set before LoadModel.
  void SetPanelWidths(double left, double right) { leftWidth_ = left, rightWidth_ = right; }
  // Puts the model text on the canvas; false (canvas empty) when it cannot be read.
  bool LoadModel();
  CDrawWndBase& Canvas() { return canvas_; }
  const CDrawWndBase& Canvas() const { return canvas_; }
  double Length() const { return canvas_.GetLength(); }

  static const std::vector<std::string>& DirectionNames();
  static const std::vector<std::string>& FixNames();

  // The items of an object, in the list's order (none for 0 or an unknown id); the object becomes
  // the one the items edit.
  std::vector<CPoleProperty> ShowObjectProperties(long id);
  long Current() const { return current_; }
  // Applies an edited value of the current object when its check accepts it; otherwise changes
  // nothing and Message() says why.
  bool SetProperty(int id, const std::string& value);
  const std::string& Message() const { return message_; }

  // The load-type radio buttons: the uniform model removes the panel figure; the concentrated
  // one builds it with the outermost lines at the member ends.
  void SetUniform();
  void SetConcentrated();
  // The segment input: a fresh chain of elements over the segments (mm); loads and panel objects
  // are discarded.
  void SetSegments(const std::vector<double>& segmentsMm);
  // Whether the delete button applies to the picked object.
  bool CanDeletePicked() const;
  void DeletePicked();

  // Why the canvas's model cannot be calculated, or "" when it can: no elements, an element of
  // an end condition the solver has none for, two nodes on one point, a node off the member, a
  // geometrically variable model.
  std::string Check() const;
  // OK: composes the model text and the longest continuous run; refused (false, Message()) when
  // Check finds a fault, and then nothing is written.
  bool Save();
  const std::string& Text() const { return text_; }
  double CalcLength() const { return calcLength_; }

 private:
  void BuildPanelFigure(double length);
  void AddEdgesAndAxis(double length);
  bool Refuse(std::string why);

  CDrawWndBase canvas_;
  std::string text_, message_;
  double leftWidth_ = 0, rightWidth_ = 0, calcLength_ = 0;
  long current_ = 0;
};
