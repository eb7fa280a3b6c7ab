// Reads arbitrary bytes as a DXF drawing the user opened: a drawing the host opens it can save,
// edited, under its own name and another, and the saved file opens again whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dxf_save_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string why = arxSaveRoundTrip(std::string(reinterpret_cast<const char*>(data), size), arxSaveFolder());
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    return 0;
}
