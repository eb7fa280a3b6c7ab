/*
 * Passes messages about settings files to one process-wide handler, or to stderr while none is
 * set, and renames a file that cannot be read so that a new one can take its name. The handler is
 * shared state behind a single mutex, and the rename reports both its success and its failure
 * through it.
 */
#include "winapi/StoreNotice.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include <toolbase/SystemError.h>

namespace winapi {
namespace {

std::mutex& NoticeMutex() {
  static std::mutex m;
  return m;
}

std::function<void(const std::string&)>& Shower() {
  static std::function<void(const std::string&)> show;
  return show;
}

}  // namespace

void setStoreNotice(std::function<void(const std::string& text)> show) {
  std::lock_guard<std::mutex> guard(NoticeMutex());
  Shower() = std::move(show);
}

void storeNotice(const std::string& text) {
  std::function<void(const std::string&)> show;
  {
    // Only the copy is made under the lock. The handler runs after it is released, so one that
    // calls back into these functions does not deadlock on the non-recursive mutex.
    std::lock_guard<std::mutex> guard(NoticeMutex());
    show = Shower();
  }
  if (show) show(text);
  else std::fprintf(stderr, "%s\n", text.c_str());
}

bool keepUnreadableAside(const std::filesystem::path& file, const std::string& what, const std::string& why,
                         std::string* error) {
  namespace fs = std::filesystem;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.string() + ".unreadable-" + stamp;
  std::error_code ec;
  fs::path aside = base;
  // Files set aside within the same second get -2, -3 and so on. symlink_status does not follow
  // links, so a dangling link also counts as a taken name.
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
  fs::rename(file, aside, ec);
  if (ec) {
    const std::string text = what + " " + file.string() + " 无法读取 (" + why + "), 也不能改名保存: " +
                             toolbase::ErrorText(ec) + "。未写入新的设置。";
    if (error) *error = text;
    storeNotice(text);
    return false;
  }
  storeNotice(what + " " + file.string() + " 无法读取 (" + why + "), 已改名保存为 " + aside.string() +
              ", 并新建了" + what + "。");
  return true;
}

}  // namespace winapi
