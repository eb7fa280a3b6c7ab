#include <calccore/PreparedInterpreter.h>

#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNMapInfo.h>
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
};

}  // namespace

std::unique_ptr<QZUtil::CXInterpreter> NewPreparedInterpreter(void (*prepare)(QZUtil::CXInterpreter*)) {
  if (QUNGlobalInfos::GetPluginMgr().GetCount() > 0) {
    auto own = std::make_unique<QZUtil::CXInterpreter>();
    prepare(own.get());
    return own;
  }
  // The library's constants are read for every check point, so an edit of the table is seen by
  // the next check point; within a read scope (a project being read) they are read once.
  Rows constants = DesignConstantRows();
  const Rows& map = QUNGlobalInfos::GetMapInfo().GetEntries();
  static std::mutex guard;
  static Prepared prepared;
  const std::lock_guard<std::mutex> lock(guard);
  if (!prepared.interpreter || prepared.prepare != prepare || prepared.constants != constants ||
      prepared.map != map) {
    auto fresh = std::make_unique<QZUtil::CXInterpreter>();
    prepare(fresh.get());
    prepared.interpreter = std::move(fresh);
    prepared.prepare = prepare;
    prepared.constants = std::move(constants);
    prepared.map = map;
  }
  return prepared.interpreter->copy();
}

}  // namespace calccore
