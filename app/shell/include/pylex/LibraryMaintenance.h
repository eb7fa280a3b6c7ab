#pragma once
// Profile-library maintenance: replacing the open library's catalogue, items and profile
// parameters by those of an older library file, and compacting the per-user library file.
#include <filesystem>
#include <string>

class CADOEXDatabase;
class CXStepInterface;
class QUNGlobalWindowFunc;

namespace pylex {

// The number of items of a library; 0 when it cannot be counted.
long CountLibraryItems(CADOEXDatabase& db);

// Replaces the catalogue below the two roots, the items and (below root 1) their profile
// parameters of |library| by those of the library file |oldPath|, in one transaction. Progress
// goes to |window| (pane 0). Shows the outcome; true when merged.
bool MergeProfileLibrary(CADOEXDatabase& library, const std::filesystem::path& oldPath, QUNGlobalWindowFunc* window);

// Compacts the per-user library |userFolder|/Pylex.lib into a temporary file and puts it in
// place only when complete; |open| (the library in use, which may be another file) is closed
// for the time and always reopened. True on success; otherwise the reason in |error| when given.
bool CompactProfileLibrary(CADOEXDatabase& open, const std::filesystem::path& userFolder, std::string* error = nullptr);
// What the compaction command asks before it closes the library.
inline constexpr const char* kCompactQuestion = "压缩库文件时将关闭型材图库, 压缩完成后重新打开。是否现在压缩?";

}  // namespace pylex
