/*
 * Ties each menu command id to the kind of editor and the database table it opens, and brings the
 * strength values held in memory up to date after an edit. A command is looked up by its id, and
 * its table name then selects what to reload.
 */
#include "pylexlib/LibraryCommands.h"

#include <calccore/QUNGlobalInfos.h>
#include <sketchlib/MaterialStrength.h>

#include <cstring>

namespace pylex::lib {

// Built on the first call and constant afterwards, so the pointers FindLibraryCommand returns stay
// valid.
const std::vector<LibraryCommand>& LibraryCommands() {
  static const std::vector<LibraryCommand> commands = {
      {32979, "城市管理(&Y)", EditorKind::kTable, "风压数据"},
      {32980, "结构胶管理(&J)", EditorKind::kTable, "结构胶参数"},
      {32975, "拉杆管理(&G)", EditorKind::kTable, "拉杆参数表"},
      {32976, "拉索管理(&S)", EditorKind::kTable, "拉索参数表"},
      {32985, "气体特性管理(&A)", EditorKind::kTable, "气体特性表"},
      {32993, "材料热工特性管理(&R)", EditorKind::kThermal, "材料导热系数表"},
      {33004, "板材特性管理(&B)", EditorKind::kTable, "板材分析数据表"},
      {33008, "钢材特性管理(&F)", EditorKind::kTable, "钢材强度表"},
      {33010, "铝材特性管理(&L)", EditorKind::kTable, "铝材强度表"},
      {33015, "混凝土特性管理(&N)", EditorKind::kTable, "混凝土强度表"},
      {33016, "花岗石特性管理(&C)", EditorKind::kTable, "花岗石板强度表"},
      {33021, "木材材料特性管理(&W)", EditorKind::kTable, "木材强度表"},
      {33022, "塑料材料特性管理(&P)", EditorKind::kTable, "塑料强度表"},
      // No such command in the original menu: the product values of mechanical anchors had no place.
      {33040, "机械锚栓产品参数管理(&M)", EditorKind::kTable, "机械锚栓拔出承载力表"},
      {33023, "规范管理", EditorKind::kCodes, "标准规范表"},
  };
  return commands;
}

const LibraryCommand* FindLibraryCommand(int id) {
  for (const auto& c : LibraryCommands())
    if (c.id == id) return &c;
  return nullptr;
}

// The table name alone decides: a command whose table matches none of the six layouts reloads
// nothing and gives false. Otherwise the result is that of the reload.
bool ReloadAfterOk(const LibraryCommand& command) {
  QUNStrengthTable* tables[] = {&g_FeStrength, &g_AlumStrength, &g_ConcreteStrength, &g_StoneBoardStrength,
                                &g_WoodStrength, &g_PlasticStrength};
  for (QUNStrengthTable* t : tables)
    if (std::strcmp(t->Layout().table, command.table) == 0) return QUNGlobalInfos::ReloadStrengthTable(*t);
  return false;
}

}  // namespace pylex::lib
