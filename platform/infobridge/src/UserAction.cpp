#include "infobridge/UserAction.h"

#include <cstdio>
#include <exception>
#include <mutex>

namespace infobridge {
namespace {

std::mutex& ReporterMutex() {
  static std::mutex m;
  return m;
}

std::function<void(const std::string&)>& Reporter() {
  static std::function<void(const std::string&)> report;
  return report;
}

void Report(const std::string& reason) {
  std::function<void(const std::string&)> report;
  {
    std::lock_guard<std::mutex> guard(ReporterMutex());
    report = Reporter();
  }
  if (report) report(reason);
  else std::fprintf(stderr, "%s\n", reason.c_str());
}

}  // namespace

void SetActionReporter(std::function<void(const std::string& reason)> report) {
  std::lock_guard<std::mutex> guard(ReporterMutex());
  Reporter() = std::move(report);
}

void ReportCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    Report(e.what());
  } catch (...) {
    Report("未知错误");
  }
}

bool RunUserAction(const std::function<bool()>& action) {
  try {
    return action();
  } catch (...) {
    ReportCurrentException();
    return false;
  }
}

}  // namespace infobridge
