#pragma once
// Copying a row from one profile library into another by column name. Libraries of different
// ages list their columns in different orders (an old file has the drawing before the slide),
// so a copy by position would put one column's data into another.
#include <string>
#include <utility>
#include <vector>

#include <sketchlib/ADO.h>

namespace profilelib {

// The column names of |table| in |db|, in table order; empty when there is no such table.
std::vector<std::string> ColumnNames(CADOEXDatabase& db, const std::string& table);

// Inserts the current row of |row| into |table| of |target| (whose columns are |targetColumns|):
// every column both have, matched by name in any letter case, except IID; |set| overrides or adds
// columns. A column only the source has may be dropped only while it is empty, else the copy
// would lose what it holds: that throws CADOException, as does a failing insert. Answers the new
// row's IID.
int InsertRowByName(CADOEXDatabase& target, const std::string& table, const std::vector<std::string>& targetColumns,
                    const CADOEXRecordset& row, const std::vector<std::pair<std::string, CADOValue>>& set);

}  // namespace profilelib
