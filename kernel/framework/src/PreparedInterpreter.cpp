#include <calccore/PreparedInterpreter.h>

#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNMapInfo.h>
#include <calccore/LibraryReads.h>
#include <calccore/TableFunctions.h>

#include <exprcalc/Interpreter.h>
#include <exprcalc/PluginManager.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace calccore {

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

struct Prepared {
  std::unique_ptr<QZUtil::CXInterpreter> interpreter;
  void (*prepare)(QZUtil::CXInterpreter*) = nullptr;
  Rows constants;
  Rows map;
  // The read scope's rows that |constants| were last found equal to (0: none).
  std::uint64_t constantsSerial = 0;
};

}  // namespace

std::unique_ptr<QZUtil::CXInterpreter> NewPreparedInterpreter(void (*prepare)(QZUtil::CXInterpreter*)) {
  if (QUNGlobalInfos::GetPluginMgr().GetCount() > 0) {
    auto own = std::make_unique<QZUtil::CXInterpreter>();
    prepare(own.get());
    return own;
  }
  // The library's constants are read for every check point, so an edit of the table is seen by
  // the next check point; within a read scope (a project being read) they are read once, and once
  // found equal to the prepared interpreter's they are not compared again.
  const Rows& map = QUNGlobalInfos::GetMapInfo().GetEntries();
  static std::mutex guard;
  static Prepared prepared;
  const auto current = [&] { return prepared.interpreter && prepared.prepare == prepare && prepared.map == map; };
  if (const std::uint64_t serial = RememberedDesignConstantsSerial(); serial != 0) {
    const std::lock_guard<std::mutex> lock(guard);
    // The serial is compared first: when it differs, the map is compared once, below, not twice.
    if (prepared.constantsSerial == serial && current()) return prepared.interpreter->copy();
  }
  Rows constants = DesignConstantRows();
  const std::uint64_t serial = RememberedDesignConstantsSerial();
  const std::lock_guard<std::mutex> lock(guard);
  if (!current() || prepared.constants != constants) {
    auto fresh = std::make_unique<QZUtil::CXInterpreter>();
    prepare(fresh.get());
    prepared.interpreter = std::move(fresh);
    prepared.prepare = prepare;
    prepared.constants = std::move(constants);
    prepared.map = map;
  }
  prepared.constantsSerial = serial;
  return prepared.interpreter->copy();
}

}  // namespace calccore
