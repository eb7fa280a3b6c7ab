#pragma once
// The tables and columns of the main data database (PylexTem.lib) that the program reads: the
// kernel's look-ups and strength tables, the templates' table functions, the project pane's site
// and code lists, the glass and sealant lists and the table editors. Whoever adds a read of the
// main data database adds what it reads here; a database that lacks any of it is refused when
// it is opened, so that no calculation finds out half-way.
#include <string>
#include <vector>

class CADOEXDatabase;

namespace calccore {

struct DataTable {
  std::string name;
  std::vector<std::string> columns;   // read and needed
  std::vector<std::string> optional;  // read where the table has them (older copies lack them)
  // A calculation reads its rows: empty, the database is damaged. Tables only the editors show,
  // and those shipped empty for the user's own rows, may be empty.
  bool needsRows = true;
};

// Every table of the main data database the program reads, each once.
const std::vector<DataTable>& MainDataTables();

// What |db| lacks of MainDataTables: "表 <name>" for a missing table, "<table>.<column>" for a
// missing column, in list order; "计算模板 (表中没有模板)" when the template table holds no row and
// "<name> (表中没有数据)" for another table a calculation needs that is empty. Empty when nothing is
// missing. A database that cannot be read at all answers its error.
std::vector<std::string> MissingMainData(CADOEXDatabase& db);

}  // namespace calccore
