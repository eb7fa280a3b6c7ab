#pragma once
// The library manager's work on the drawing: adding drawn profiles, drawings and thermally broken
// profiles to the library (each with its slide, compressed drawing and section values), adding
// every drawing file of a disk folder, and inserting items as a block or as loose entities placed
// by dragging; quick insertion by item name (INSBLKCMD, "X<name>") and the refresh of the
// library's section values from its drawings (UPBASE).
#include <filesystem>
#include <functional>
#include <string>

class CADOEXDatabase;

namespace linewright {

// How a worker steps the manager's window aside while the user picks in the drawing, and back.
struct ManagerHooks {
  std::function<void()> suspend, resume;
};

// "增加型材": by the folder's top folder, a drawing (top folder 2), a thermally broken profile
// (top folder 3) or a profile. True when an item was stored.
bool AddLibraryItem(CADOEXDatabase& db, int folder, const ManagerHooks& hooks = {});
// "批量增加": a library folder under |folder| for every sub-folder of |diskFolder| and an item for
// every drawing file (".dwg" or ".dxf", any letter case). The number of items stored.
int AddFolderFiles(CADOEXDatabase& db, int folder, const std::string& diskFolder);

enum class Placement { kPlaced, kCancelled, kFailed };
// "插入到CAD": the item's drawing into the current drawing, as a block "ZQ_<name>_<IID>" or as
// loose entities, placed by dragging. A cancelled placement leaves the drawing as it was.
Placement InsertLibraryItem(CADOEXDatabase& db, int item, bool asBlock, const ManagerHooks& hooks = {});

// The library in use (the custom one, else the default). Before a command reads or writes it:
// the file exists, its version can be read and the upgrade chain accepts it, as every open of
// the library requires. False with the reasons printed; nothing in the file has changed then.
std::filesystem::path CurrentLibraryPath();
bool CheckLibraryBeforeUse(const std::filesystem::path& library);

// INSBLKCMD: switches the quick-insert commands on and off.
void cmdQuickInsertSwitch();
// UPBASE: recomputes the section values of every profile of the library from its drawing.
class CDoUpdateDrawingIxIy {
 public:
  // True when every profile was recomputed; false when the drawing was not empty, the library
  // could not be used, or a profile failed.
  static bool DoUpdate();
  // The item's drawing into model space with its base point at the origin.
  static bool InsertProfileDrawing(CADOEXDatabase& db, int item);
};
// At start-up: the reactor that names the quick-insert command being run and steps the
// pull-down aside around the host's menu-loading commands.
void startQuickInsert();
// At unload: the quick-insert commands and their reactor go.
void endQuickInsert();
// The manager's commands on the command line, for scripts: after PROEDIT's listing.
void runManagerScript(CADOEXDatabase& db);

}  // namespace linewright
