// Reads arbitrary bytes as a hatch pattern file and draws what it defines in a hatch: every
// file is read or refused with its line, every pattern read has bounded lines, and drawing
// them ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "arx/AcDbEntities.h"

namespace {
struct Nothing : AcGiPrimitives {
    void polyline(const AcGePoint3dArray&, int) override {}
    void text(const AcGePoint3d&, const AcGeVector3d&, double, double, const std::string&, int) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::pair<std::string, std::vector<AcDbHatch::PatternLine>>> patterns;
    std::string why;
    if (!arxParsePatternFile(std::string(reinterpret_cast<const char*>(data), size), patterns, &why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    Nothing gi;
    for (const auto& [name, lines] : patterns) {
        if (name.empty()) std::abort();
        AcDbHatch h;
        if (h.setPatternLines(lines) != Acad::eOk) std::abort();
        h.appendLoop(AcDbHatch::kExternal, AcGePoint2dArray{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {});
        h.draw(gi);
    }
    return 0;
}
