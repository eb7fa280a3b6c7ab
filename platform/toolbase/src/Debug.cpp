#include "toolbase/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace QZUtil {
namespace Debug {

void log(const char* message, int priority, const char* file, int line) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  std::FILE* out = stderr;
  std::FILE* opened = nullptr;
  if (const char* path = std::getenv("LUMORA_DEBUG_LOG"); path && *path) {
    opened = std::fopen(path, "a");
    if (opened) out = opened;
  }
  std::fprintf(out, "%s(%d) [%d] %s\n", file ? file : "?", line, priority, message ? message : "");
  if (opened)
    std::fclose(opened);
  else
    std::fflush(out);
}

}  // namespace Debug
}  // namespace QZUtil
