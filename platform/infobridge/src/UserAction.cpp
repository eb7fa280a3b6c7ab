/*
 * Runs an action and turns an exception leaving it into a told reason and the answer false. The
 * reason is read from the exception in flight and goes to the caller's own reporter, else to the
 * installed one, else to the standard error. All threads share the installed reporter under one
 * mutex.
 */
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
    // Copied under the lock but called after it, so a reporter may itself install another without
    // deadlock.
    report = Reporter();
  }
  if (report) report(reason);
  else std::fprintf(stderr, "%s\n", reason.c_str());
}

// Inside a handler: why the exception being handled was thrown.
std::string CurrentReason() {
  try {
    // Needs an exception in flight; without one a bare throw calls std::terminate.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "未知错误";
  }
}

}  // namespace

void SetActionReporter(std::function<void(const std::string& reason)> report) {
  std::lock_guard<std::mutex> guard(ReporterMutex());
  Reporter() = std::move(report);
}

void ReportCurrentException() { Report(CurrentReason()); }

bool RunUserAction(const std::function<bool()>& action) { return RunUserAction(action, nullptr); }

bool RunUserAction(const std::function<bool()>& action, const std::function<void(const std::string& reason)>& report) {
  try {
    return action();
  } catch (...) {
    const std::string reason = CurrentReason();
    if (report) report(reason);
    else Report(reason);
    return false;
  }
}

}  // namespace infobridge
