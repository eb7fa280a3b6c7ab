// Reads arbitrary bytes as a menu file. What is read is a tree no deeper than the reader allows,
// walked here without recursion.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "arx/AcMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("arx_menu_fuzz_" + std::to_string(::getpid()) + ".mnu")).string();
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ArxMenuGroup group;
    std::string error;
    const bool read = arxReadMenuFile(file, group, error);
    std::filesystem::remove(file);
    if (!read) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::vector<std::pair<const ArxMenuNode*, size_t>> todo;
    for (const auto& p : group.popups) todo.push_back({&p, 0});
    while (!todo.empty()) {
        const auto [node, depth] = todo.back();
        todo.pop_back();
        if (depth > 65) std::abort();
        for (const auto& child : node->items) todo.push_back({&child, depth + 1});
    }
    return 0;
}
