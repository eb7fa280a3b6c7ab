// The groups of a drawing file as the reader sees them, shared by the reader and the upgrade of
// R12 records.
#pragma once

#include <charconv>
#include <cstdint>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "toolbase/Trim.h"

namespace arxdxf {

// A drawing holds millions of groups and the reader keeps them all while it reads: 24 bytes each.
struct Pair {
    int code;
    uint32_t line;  // of the group code, from 1 (the reader refuses files of more lines)
    std::string_view value;
};

// A drawing file that cannot be read; what() says where and why.
struct BadFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline double real(const Pair& p) {
    std::string_view s = toolbase::Trim(p.value);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        throw BadFile{"第 " + std::to_string(p.line + 1) + " 行: 数值无效"};
    return v;
}

}  // namespace arxdxf

// The records of an R12 file with the subclass markers later versions hold, so that the host
// reads and writes them as those: the common groups of an entity under "AcDbEntity", the rest
// under the markers of its kind (its table record's, its dimension type's, its vertex kind's).
std::vector<arxdxf::Pair> arxDxfUpgradeR12(const std::vector<arxdxf::Pair>& pairs);
