// Reads arbitrary bytes as a DXF drawing. What was read must write out and read back, and is
// drawn, so the renderer meets whatever a file can hold.
#include <cstddef>
#include <cstdint>

#include "dxf_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    arxFuzzDrawing(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
