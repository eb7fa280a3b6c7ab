// Unpacks arbitrary bytes as a directory table's column and row lists, as a drawing file's
// binary chunks hand them over (single-byte texts in a GBK drawing's code page). What unpacks
// must pack and unpack to the same lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DirTablePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string blob(reinterpret_cast<const char*>(data), size);
    dirtable::Rows rows;
    std::string why;
    if (dirtable::unpackRows(blob, rows, &why, "ANSI_936")) {
        dirtable::Rows again;
        if (!dirtable::unpackRows(dirtable::packRows(rows), again) || again != rows) std::abort();
    }
    dirtable::Columns columns;
    if (dirtable::unpackColumns(blob, columns, &why, "ANSI_936")) {
        dirtable::Columns again;
        if (!dirtable::unpackColumns(dirtable::packColumns(columns), again) || again.size() != columns.size())
            std::abort();
        for (size_t i = 0; i < again.size(); ++i)
            if (again[i].headerName != columns[i].headerName || again[i].textAlign != columns[i].textAlign)
                std::abort();
    }
    return 0;
}
