#pragma once
// The template function that reads a constant of the shipped tables of the main data database,
// so that code values (weld strengths, coefficients) live in the tables with their clause and
// never in a template's text.
#include <string>
#include <utility>
#include <vector>

namespace QZUtil {
class CXInterpreter;
}

namespace calccore {

// tableValue(table, column, keyColumn, key, ...): the column of the first row (in row order)
// whose key columns equal the keys; a number for a numeric cell, else its text. The table and
// column names must be those of the database; the keys are bound parameters.
// tableValueIn(table, column, value, lowColumn, highColumn, keyColumn, key, ...): the same for the
// first row whose range holds the value, lowColumn < value <= highColumn (strength by thickness).
// tableHas(table, keyColumn, key, ...): 1 when a row has these keys, else 0, so that a template
// can tell a value taken from a table from one the user gave without an error for a missing row.
void InitTableFunctions(QZUtil::CXInterpreter* interpreter);

// Defines every row of 设计常数表 (the scalar code constants of the member checks: partial factors,
// deflection limits, φ tables) as a variable named by its 名称, so that templates write DC_GAMMAW
// rather than a number. Keyed lookups (strength by grade and thickness) use tableValue instead.
// A row is taken only when its name is DC_ followed by letters, digits or _, and its value is a
// number or a bracketed list of numbers: a library edited by hand can never make this run a
// statement. Returns the rows defined; rows refused are listed in `refused` when given.
int DefineDesignConstants(QZUtil::CXInterpreter* interpreter, std::vector<std::string>* refused = nullptr);
// The rows of 设计常数表 as (名称, 数值) texts in row order, as DefineDesignConstants reads them;
// none when the table cannot be read.
std::vector<std::pair<std::string, std::string>> DesignConstantRows();

}  // namespace calccore
