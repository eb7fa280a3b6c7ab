// Which space a tool that walks the whole drawing walks. The toolkit's tools work on model
// space, where the facade is drawn; a user working on a sheet (CTAB) is told so when such a tool
// starts, so that what it finds (or finds nothing of) is not taken for the sheet's. A tool that
// takes everything of the space the user works in (ssget "X") says which sheet that is.
#pragma once

#include <string>

#include "arx/AcDbPlot.h"
#include "arx/AcEdModule.h"

namespace LWRAPI {

// The current layout's name when it is a sheet; empty on model space.
inline std::string CurrentSheetName(AcDbDatabase* db) {
  if (!db || db->currentSpaceId() == db->modelSpaceId()) return {};
  std::string name;
  acdbHostApplicationServices()->layoutManager()->getActiveLayoutName(name, db);
  return name;
}

inline void TellModelSpaceWalked(AcDbDatabase* db) {
  const std::string sheet = CurrentSheetName(db);
  if (!sheet.empty()) acutPrintf("\n当前在图纸 %s 上, 本命令在模型空间中查找。", sheet.c_str());
}

inline void TellSheetWalked(AcDbDatabase* db) {
  const std::string sheet = CurrentSheetName(db);
  if (!sheet.empty()) acutPrintf("\n本命令在图纸 %s 上查找。", sheet.c_str());
}

}  // namespace LWRAPI
