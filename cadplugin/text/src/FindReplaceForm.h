#pragma once
// The find-and-replace dialog's state and rules without a window: what its controls hold, when
// Find and Replace All may be pressed, and the search request the controls make.
#include <string>
#include <vector>

#include "TextSearch.h"

namespace linewright::text {

struct AlignStyle {
  std::string name = "左";
  int horz = 0, vert = 0;
};
// The 15 alignments the dialog offers, in list order.
const std::vector<AlignStyle>& alignStyles();

struct TextStyles {
  std::string name;
  AcDbObjectId id;
};

// One side of the dialog: the filters of "查找内容" or the new values of "替换为".
struct TextProperties {
  bool height = false, style = false, width = false, alignment = false;
  std::string heightText = "3.000", widthText = "0.75";  // as the numeric edits show them
  std::string styleName, alignmentName = "左";
  // Each ticked numeric value is greater than 0.
  bool valuesUsable() const;
};

struct FindReplaceForm {
  std::string findText, replaceText;
  TextProperties find, replace;
  bool matchCase = false, wholeString = false, searchDimensions = false, searchBlocks = false;
  bool wholeDrawing = true;
  bool selectionHeld = false;  // a selection set with at least one entity is held
  std::vector<TextStyles> styles;

  bool rangeUsable() const { return wholeDrawing || selectionHeld; }
  bool findEnabled() const;
  bool replaceAllEnabled() const;
  // The request, with styles and alignments looked up by name (an unknown name: the first row).
  FindCriteria criteria() const;
};

}  // namespace linewright::text
