#pragma once
// The template function that reads a constant of the shipped tables of the main data database,
// so that code values (weld strengths, coefficients) live in the tables with their clause and
// never in a template's text.
namespace QZUtil {
class CXInterpreter;
}

namespace calccore {

// tableValue(table, column, keyColumn, key, ...): the column of the first row (in row order)
// whose key columns equal the keys; a number for a numeric cell, else its text. The table and
// column names must be those of the database; the keys are bound parameters.
void InitTableFunctions(QZUtil::CXInterpreter* interpreter);

}  // namespace calccore
