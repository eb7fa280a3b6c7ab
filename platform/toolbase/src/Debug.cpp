#include "toolbase/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace QZUtil {
namespace Debug {

void log(const char* message, int priority, const char* file, int line) {
  // A user's terminal is no place for developers' notes: nothing is written unless asked for.
  const char* target = std::getenv("LUMORA_DEBUG_LOG");
  if (!target || !*target) return;
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  std::FILE* out = stderr;
  std::FILE* opened = nullptr;
  if (std::strcmp(target, "-") != 0) {
    opened = std::fopen(target, "a");
    if (opened) out = opened;
  }
  // The source file by its name only: the folders it was built in mean nothing to a reader.
  const char* name = file ? file : "?";
  if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
  std::fprintf(out, "%s(%d) [%d] %s\n", name, line, priority, message ? message : "");
  if (opened)
    std::fclose(opened);
  else
    std::fflush(out);
}

}  // namespace Debug
}  // namespace QZUtil
