/*
 * Turns the dialog's raw control values into button states and one search request. The enabling
 * checks form a chain, as Replace All needs everything Find needs. criteria() itself checks no
 * value, so the button states must be asked first; it resolves list names by lookup and adds an
 * option bit for each ticked box together with its value.
 */
#include "FindReplaceForm.h"

#include "toolbase/Trim.h"

#include <cstdlib>

namespace linewright::text {

namespace {

// Text with no leading number reads as 0, which valuesUsable() then refuses; "3.5x" reads as 3.5.
double number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

template <class Row>
const Row& byName(const std::vector<Row>& rows, const std::string& name) {
  for (const Row& r : rows)
    if (r.name == name) return r;
  // Reached for an unknown name. The rows must not be empty, which is why styleId() tests its list
  // first; the alignment table is fixed.
  return rows.front();
}

AcDbObjectId styleId(const std::vector<TextStyles>& styles, const std::string& name) {
  return styles.empty() ? AcDbObjectId() : byName(styles, name).id;
}

}  // namespace

const std::vector<AlignStyle>& alignStyles() {
  static const std::vector<AlignStyle> rows = {
      {"左", 0, 0},   {"中", 1, 0},   {"右", 2, 0},   {"对齐", 3, 0}, {"中间", 4, 0},
      {"调整", 5, 0}, {"左上", 0, 3}, {"中上", 1, 3}, {"右上", 2, 3}, {"左中", 0, 2},
      {"正中", 1, 2}, {"右中", 2, 2}, {"左下", 0, 1}, {"中下", 1, 1}, {"右下", 2, 1},
  };
  return rows;
}

bool TextProperties::valuesUsable() const {
  return (!width || number(widthText) > 0) && (!height || number(heightText) > 0);
}

bool FindReplaceForm::findEnabled() const {
  return rangeUsable() && !toolbase::Trim(findText).empty() && find.valuesUsable();
}

bool FindReplaceForm::replaceAllEnabled() const {
  return findEnabled() && !toolbase::Trim(replaceText).empty() && replace.valuesUsable();
}

FindCriteria FindReplaceForm::criteria() const {
  FindCriteria c;
  c.options = kFindText | kFindMText;
  if (wholeString) c.options |= kWholeString;
  if (matchCase) c.options |= kMatchCase;
  if (searchDimensions) c.options |= kFindDimension;
  if (wholeDrawing && searchBlocks) c.options |= kFindInBlocks;  // a selection set never opens blocks
  // Must follow the matchCase line: setTexts() looks at kMatchCase to decide whether the find text
  // is put in upper case.
  c.setTexts(findText, replaceText);
  if (find.height) c.options |= kFilterHeight, c.findHeight = number(find.heightText);
  if (find.style) c.options |= kFilterStyle, c.findStyle = styleId(styles, find.styleName);
  if (find.width) c.options |= kFilterWidth, c.findWidth = number(find.widthText);
  if (find.alignment) {
    const AlignStyle& a = byName(alignStyles(), find.alignmentName);
    c.options |= kFilterAlignment, c.findHorz = a.horz, c.findVert = a.vert;
  }
  if (replace.height) c.options |= kSetHeight, c.replaceHeight = number(replace.heightText);
  if (replace.style) c.options |= kSetStyle, c.replaceStyle = styleId(styles, replace.styleName);
  if (replace.width) c.options |= kSetWidth, c.replaceWidth = number(replace.widthText);
  if (replace.alignment) {
    const AlignStyle& a = byName(alignStyles(), replace.alignmentName);
    c.options |= kSetAlignment, c.replaceHorz = a.horz, c.replaceVert = a.vert;
  }
  return c;
}

}  // namespace linewright::text
