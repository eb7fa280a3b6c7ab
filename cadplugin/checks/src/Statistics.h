#pragma once
// Counts of what a drawing holds: block references per block, texts per distinct text, and the
// lengths of linear entities.
#include <string>
#include <utility>
#include <vector>

#include "arx/AcDb.h"

namespace linewright::checks {

// Distinct keys with their counts, in key order.
template <class K>
std::vector<std::pair<K, int>> countTable(std::vector<K> keys);

// ---- blocks (BLOCKSTAT) ----

struct BlockCount {
  std::string name;
  int count = 0;
};
// Counts the references by the block they show, in the order of the blocks' ids.
std::vector<BlockCount> countBlockReferences(const AcDbObjectIdArray& references);
// The report: the named block's line when a name is given, the total of distinct blocks, then
// one line per block.
std::string blockReport(const std::vector<BlockCount>& counts, const std::string& name);

// The block-count dialog without its window: the name field and the report field.
class BlockStatController {
 public:
  std::string name;                 // the block name field
  std::string report = "共 0 个";   // the report field
  void countAll();                  // every block reference of the drawing
  void countSelection();            // references the user selects
};

// ---- texts (STATWORD) ----

struct TextCount {
  int total = 0;
  std::vector<std::pair<std::string, int>> perText;  // distinct texts, ascending
  AcDbObjectIdArray matched;
};
// The count of texts behind STATWORD.
class CStatStringNumber {
 public:
  static bool Matches(const std::string& text, const std::string& pattern);
  // Texts of model space (paragraph texts too when asked) whose text matches the pattern.
  static TextCount CountInModelSpace(AcDbDatabase* db, const std::string& pattern, bool includeMText);
};
TextCount countTexts(const AcDbObjectIdArray& ids, const std::string& pattern, bool includeMText);
std::string textReport(const TextCount& c);

// The hint under the pattern field of STATWORD.
inline constexpr const char* kStatWordHint = "提示：'*'匹配所有文字；'?'匹配单个文字；'#'匹配单个数字";

class StatWordController {
 public:
  static constexpr const char* kSection = "CDlg_StatWord";
  std::string pattern;
  std::string report = "共 0 个";
  bool includeMText = false;
  bool selectAfterExit = false;
  AcDbObjectIdArray matched;

  void init();                // reads the select-after-exit flag
  bool canCount() const;      // the pattern is not blank
  void countModelSpace();
  bool countSelection();      // false when the selection was cancelled (the report stays)
  void OnExit();              // stores the flag and leaves the matched texts selected when asked
};

// ---- lengths (STATLINE) ----

struct LengthSums {
  double lines = 0, polylines = 0, circles = 0, arcs = 0, mlines = 0, total = 0;
};
std::string lengthReport(const LengthSums& s);

// STATLINE: the lengths of the lines, polylines, circles, arcs and multilines the user selects.
class CStatLinearObjLength {
 public:
  static void Run();
  // RTNORM with the entities selected; RTERROR when none of those kinds was picked.
  static int SelectLinearEntities(AcDbObjectIdArray& ids);
  static LengthSums SumLengths(const AcDbObjectIdArray& ids);
};

void blockStatCommand();  // BLOCKSTAT
void statWordCommand();   // STATWORD

}  // namespace linewright::checks
