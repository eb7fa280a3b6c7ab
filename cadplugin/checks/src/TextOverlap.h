#pragma once
// Outline boxes of the texts a drawing shows, and the check for texts whose boxes overlap.
#include <array>
#include <string>
#include <vector>

#include "arx/AcDb.h"

class AcDbText;

namespace linewright::checks {

inline constexpr const char* kTextBoxGroup = "VOSK_TEXT_BOX_GROUP";

struct TextBox {
  std::array<AcGePoint2d, 4> corner;  // in drawing order round the box
  double area() const;
  void extents(AcGePoint2d& lo, AcGePoint2d& hi) const;
};

// Corners of a text's box relative to its insertion point, in its own unrotated frame.
Acad::ErrorStatus getTextBox(const AcDbText* text, AcGePoint3d& lowerLeft, AcGePoint3d& upperRight);

// The boxes of every text model space shows: texts, paragraph texts, dimension texts, visible
// attributes, and the texts of block definitions wherever a reference places them (nested
// blocks breadth first). Attribute definitions inside blocks are the attributes' templates and
// get no box.
std::vector<TextBox> CollectTextBoxes(AcDbDatabase* db);

// The boxes, largest first (boxes of equal area keep their order).
std::vector<TextBox> SortBoxesByArea(const std::vector<TextBox>& boxes);
// The boxes that overlap another one, largest first. Only pairs whose extents meet are
// compared, found by a sweep over the boxes ordered by their left edge.
std::vector<TextBox> FilterOverlappingBoxes(std::vector<TextBox> boxes);

// The group by name (the empty groups passed on the way are erased); RTNORM with the id, or a
// null id when there is none; RTERROR when the group dictionary cannot be read.
int FindGroupByName(AcDbDatabase* db, const std::string& name, AcDbObjectId& id);

// Puts the entities into the named group, made (not selectable) when it is missing.
void AddToTextBoxGroup(AcDbDatabase* db, const std::string& name, const AcDbObjectIdArray& ids);

// The two commands: boxes of overlapping texts drawn in blue and grouped; those boxes erased.
int CheckTextOverlap(AcDbDatabase* db);  // number of boxes added
void DeleteTextOverlapBoxes(AcDbDatabase* db);

}  // namespace linewright::checks
