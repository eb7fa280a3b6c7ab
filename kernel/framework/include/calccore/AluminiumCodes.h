#pragma once
// The codes a project may take its aluminium strengths from (规范表, ALUM), as the books cite them.
#include <string>

namespace calccore {

// The standard number of the code of 规范表 row |code| ("JGJ 102-2003"), empty when there is none
// or the table cannot be read.
std::string AluminiumCodeName(int code);
// The table of that code which gives the strengths of aluminium profiles, the bearing strength of a
// wall (局部承压) included ("表5.2.2"); empty for a code whose table is not known here.
std::string AluminiumStrengthTable(const std::string& codeName);
// What a book cites for the aluminium strengths of project code |code|: "铝材强度表，JGJ 102-2003
// 表5.2.2"; the table alone for a code 规范表 does not hold.
std::string AluminiumStrengthSource(int code);

}  // namespace calccore
