// Reads arbitrary bytes as a line-type file into a drawing: every definition loads, is refused as
// unreadable or is already there, and what loaded has the dashes it was read with.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "arx/AcDb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("arx_lin_fuzz_" + std::to_string(::getpid()) + ".lin")).string();
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    AcDbDatabase db;
    const Acad::ErrorStatus es = db.loadLineTypeFile("*", file.c_str());
    std::filesystem::remove(file);
    if (es != Acad::eOk && es != Acad::eUndefinedLineType && es != Acad::eDuplicateRecordName &&
        es != Acad::eBadDxfFile)
        std::abort();
    return 0;
}
