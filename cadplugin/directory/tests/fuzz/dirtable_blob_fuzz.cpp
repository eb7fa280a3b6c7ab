// Unpacks arbitrary bytes as a directory table's column and row lists, as a drawing file's
// binary chunks hand them over. What unpacks must pack to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DirTablePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string blob(reinterpret_cast<const char*>(data), size);
    dirtable::Rows rows;
    std::string why;
    if (dirtable::unpackRows(blob, rows, &why) && why.empty()) {
        dirtable::Rows again;
        if (!dirtable::unpackRows(dirtable::packRows(rows), again) || again != rows) std::abort();
    }
    dirtable::Columns columns;
    dirtable::unpackColumns(blob, columns, &why);
    return 0;
}
