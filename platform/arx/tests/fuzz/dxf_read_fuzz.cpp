// Reads arbitrary bytes as a DXF drawing. What was read must write out and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "arx/AcDbDxf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AcDbDatabase db;
    if (arxDxfRead(&db, std::string(reinterpret_cast<const char*>(data), size)) != Acad::eOk) return 0;
    std::string out;
    if (arxDxfWrite(&db, out) != Acad::eOk) std::abort();
    AcDbDatabase again;
    if (arxDxfRead(&again, out) != Acad::eOk) std::abort();
    return 0;
}
