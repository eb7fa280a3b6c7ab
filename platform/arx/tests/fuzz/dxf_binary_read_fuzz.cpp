// Reads arbitrary bytes as a binary DXF drawing: the binary file's mark goes in front of what
// does not have it, so that every input reaches the binary reader. What was read must write
// out and read back, and is drawn.
#include <cstddef>
#include <cstdint>

#include "dxf_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string mark("AutoCAD Binary DXF\r\n\x1a\0", 22);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.compare(0, mark.size(), mark) != 0) bytes.insert(0, mark);
    arxFuzzDrawing(bytes);
    return 0;
}
