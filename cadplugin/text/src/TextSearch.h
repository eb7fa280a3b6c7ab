#pragma once
// Finding and replacing text over a drawing: single-line texts (attributes and attribute
// definitions included), paragraph texts (multileaders' notes with them), dimension texts and
// the contents of blocks.
#include <memory>
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"

namespace linewright::text {

enum FindOption : unsigned {
  kFindText = 0x0001,
  kFindMText = 0x0002,
  kFindDimension = 0x0004,
  kFindInBlocks = 0x0010,
  kWholeString = 0x0020,
  kMatchCase = 0x0040,
  kFilterHeight = 0x0080,
  kFilterStyle = 0x0100,
  kFilterWidth = 0x0200,
  kFilterAlignment = 0x0400,
  kSetHeight = 0x0800,
  kSetStyle = 0x1000,
  kSetWidth = 0x2000,
  kSetAlignment = 0x4000,
};

struct FindCriteria {
  std::string findText;  // trimmed; upper case unless kMatchCase
  std::string replaceText;
  bool replaceEmpty = true;
  unsigned options = 0;
  double findHeight = 0, findWidth = 0;
  AcDbObjectId findStyle;
  int findHorz = 0, findVert = 0;
  double replaceHeight = 0, replaceWidth = 0;
  AcDbObjectId replaceStyle;
  int replaceHorz = 0, replaceVert = 0;

  // Trims both texts and upper-cases the find text unless the case is to match.
  void setTexts(const std::string& find, const std::string& replace);
};

std::string upperCase(const std::string& s);  // ASCII letters only: Chinese text has no case
// Every occurrence of `find`, without regard to case, replaced; the rest keeps its case.
std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& replace);

// The candidates over the whole drawing (texts, then paragraph texts, dimensions, attributes);
// with kFindInBlocks, a block's entities once per reference met.
AcDbObjectIdArray collectTexts(AcDbDatabase* db, const FindCriteria& c);
// The candidates of a selection set (block references are not searched); the set is freed.
AcDbObjectIdArray collectTexts(const ads_name ss, const FindCriteria& c);
// The texts a search looks at: an attribute definition's tag, a text's string, a paragraph
// text's contents with its codes, the text a dimension shows, a multileader's paragraph text
// or the values of its block's attributes. None for other entities.
std::vector<std::string> candidateTexts(const AcDbEntity* e);
// The first of them; false when there is none.
bool candidateText(const AcDbEntity* e, std::string& text);
// A multileader's paragraph text as it shows (the caller's); null for a block multileader and
// for other entities.
std::unique_ptr<AcDbMText> multileaderText(const AcDbEntity* e);
bool matches(const AcDbEntity* e, const FindCriteria& c);
// A dimension's text height and style (DIMTXT, DIMTXSTY of its style); false when its style
// cannot be read.
bool dimTextVars(const AcDbDimension* d, double& height, AcDbObjectId& style);
// Removes the entries that fail the test or cannot be opened; returns how many are left.
int FilterTexts(const FindCriteria& c, AcDbObjectIdArray& ids);
// Writes the replacement into one entity open for write.
void replaceInEntity(AcDbEntity* e, const FindCriteria& c);
// Collects, tests and replaces in one undo step; returns the number of entities changed.
int ReplaceAllTexts(AcDbDatabase* db, const FindCriteria& c);
// The same over candidates already collected (a selection set's); each entity changed once.
int ReplaceAllTexts(const AcDbObjectIdArray& candidates, const FindCriteria& c);

}  // namespace linewright::text
