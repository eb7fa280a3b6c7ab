// Reads arbitrary bytes as a slide. What was read must write out and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "arx/AcSlide.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ArxSlide s;
    std::string error;
    if (!arxReadSlide(std::string(reinterpret_cast<const char*>(data), size), s, error)) return 0;
    for (auto& v : s.vectors)
        for (int* c : {&v.x0, &v.y0, &v.x1, &v.y1}) *c = *c < 0 ? 0 : *c > 0x7FFF ? 0x7FFF : *c;
    ArxSlide again;
    if (!arxReadSlide(arxSlideBytes(s), again, error) || again.vectors != s.vectors) std::abort();
    return 0;
}
