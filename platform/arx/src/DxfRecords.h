// The groups of a drawing file as the reader sees them, shared by the reader and the upgrade of
// R12 records.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace arxdxf {

struct Pair {
    int code;
    std::string_view value;
    size_t line;  // of the group code, from 1
};

struct BadFile {
    std::string why;
};

inline std::string_view strip(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

inline double real(const Pair& p) {
    std::string_view s = strip(p.value);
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
