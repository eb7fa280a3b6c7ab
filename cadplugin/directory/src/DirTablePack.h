// The packed forms of a directory table's column and row lists: what the table files in its
// binary chunks. Little-endian counts and widths; texts as length-prefixed UTF-16. Every count
// and length read is checked against the bytes that remain, so a damaged chunk gives an error
// message, never a read past its end or an allocation beyond its size.
#pragma once

#include <string>
#include <vector>

namespace dirtable {

struct DIRHEADER {
    std::string headerName = "列名";
    double columnWidth = 200.0;
    int textAlign = 1;  // body texts: 0 left, 1 centre, 2 right
};

using Row = std::vector<std::string>;  // UTF-8 in memory
using Rows = std::vector<Row>;
using Columns = std::vector<DIRHEADER>;

std::string packColumns(const Columns& columns);
std::string packRows(const Rows& rows);
// False, with the reason, when the bytes are not a whole packed list; the output is then untouched.
// Texts come out as UTF-8: the UTF-16 ones, and the single-byte ones of older writers from the
// drawing's code page (its $DWGCODEPAGE name, "ANSI_936" for GBK).
bool unpackColumns(const std::string& blob, Columns& columns, std::string* why = nullptr,
                   const std::string& codePage = "ANSI_936");
bool unpackRows(const std::string& blob, Rows& rows, std::string* why = nullptr, const std::string& codePage = "ANSI_936");

// One archive string: FF FE FF, the length in UTF-16 units, the units.
void packString(std::string& out, const std::string& utf8);

}  // namespace dirtable
