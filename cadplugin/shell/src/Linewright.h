#pragma once
// The toolkit's process-wide state and the pieces of its shell.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "MenuItems.h"

class CADOEXDatabase;

namespace linewright {

inline constexpr const char* kGroup = "QZZUTILAPITOOLS";
inline constexpr const char* kQuickInsertGroup = "VUVODOVEREZO";
inline constexpr const char* kAppName = "Linewright";
inline constexpr const char* kMenuGroup = "Linewright";
inline constexpr const char* kMenuCaption = "Lu&mora";
inline constexpr const char* kSettingsFile = "linewright.ini";

// The toolkit's pull-down on the host's menu bar: its handle, and the command line each of its
// items sends when clicked. Which items it has is CUtilApiTools::BuildMenu's table.
class CAcadMenuAdder {
 public:
  // A new empty pull-down at the end of the menu bar.
  void AttachMenu();
  // Clicks go unheard and the pull-down leaves the menu bar for good.
  void RemoveMenu();
  bool IsAttached() const { return popup_ != 0; }
  unsigned Popup() const { return popup_; }
  // Before the items are added anew: none sends a command.
  void ClearItems() { commands_.clear(); }
  // An item of |parent| (the pull-down or one of its sub-menus) that sends |command|.
  void AddItem(unsigned parent, unsigned id, const std::string& caption, const std::string& prompt, std::string command);
  void AddSeparator(unsigned parent);
  // A sub-menu of |parent|; its handle.
  unsigned AddSubMenu(unsigned parent, unsigned id, const std::string& caption, const std::string& prompt);
  // After the items are in: clicks on them are heard (once, however often the menu is built).
  void WatchClicks();
  // The command line an item sends; null for an id the pull-down does not have.
  const std::string* CommandOf(unsigned id) const;
  // Hides the pull-down, or shows it again; true when it had to be re-created empty.
  bool ShowMenu(bool show);
  // True when the pull-down had lost its items and was re-created empty.
  bool ReshowMenu();

  // An item of the pull-down by its id: caption, check mark and enabled state. ToggleCheck
  // answers whether the item carried the check mark before.
  static void SetItemText(unsigned id, const std::string& text);
  static void CheckItem(unsigned id, bool checked);
  static bool ToggleCheck(unsigned id);
  static void EnableItem(unsigned id, bool enabled);

 private:
  unsigned popup_ = 0;
  std::map<unsigned, std::string> commands_;  // item id -> command line sent
};

class CUtilApiTools {
 public:
  CUtilApiTools();   // reads the settings file, attaches and fills the pull-down
  ~CUtilApiTools();  // removes the pull-down, writes the settings back

  // The module file, its folder, and the per-user folder the desktop prepares.
  std::filesystem::path modulePath, moduleFolder, settingsFolder;
  bool checkBlock = false;          // also look for frames inside block references when plotting
  std::string g_strCustomLibraryPath;  // empty while the default library is in use

  std::filesystem::path defaultLibraryPath() const { return settingsFolder / "Pylex.lib"; }
  std::filesystem::path libraryPath() const {
    return g_strCustomLibraryPath.empty() ? defaultLibraryPath() : std::filesystem::path(g_strCustomLibraryPath);
  }
  std::filesystem::path templatePath() const { return settingsFolder / "PylexTem.lib"; }
  // The library in use, upgraded and opened at start-up and by CHANGELIBPATH; closed when no
  // library could be opened. The template database, opened at start-up when there is one.
  std::unique_ptr<CADOEXDatabase> g_dbLibrary, g_dbTemplate;
  // Empty while the profile library is there; else what is missing and what to do about it.
  std::string missingLibrary() const {
    std::error_code ec;
    if (std::filesystem::is_regular_file(libraryPath(), ec)) return {};
    return "找不到图库文件: " + libraryPath().string() +
           "\n图库由工具包的安装程序准备: 请运行 kitstart (或先启动一次桌面程序 pylex), 再重新启动 cadhost。";
  }
  std::filesystem::path settingsPath() const { return settingsFolder / kSettingsFile; }

  // ---- commands ----
  // The 77 commands of the group and the quick-insert commands; taken back at the end.
  void RegisterCommands();
  void RemoveCommands();
  // PRNBLKSET: whether plots check the frames inside block references.
  void TogglePlotBlockCheck();

  // ---- menu ----
  void CreateMenu();  // the pull-down attached to the host's menu bar
  void BuildMenu();
  // "修正型材面积矩" (UPBASE), while the library in use is at version 2.
  void addUpbaseItem();
  void ShowMenu(bool show);
  bool ReshowMenu();  // true when the pull-down had to be re-created
  // The caption of the group switch's item from the drawing's group state.
  static void RefreshGroupSwitchCaption();
  void LoadMenuFiles();
  void UnloadMenuFiles();
  CAcadMenuAdder menu;
};

CUtilApiTools* GetUtilApiTools();  // null before start-up and after the end

// Whether the host is of release 16 or later, from the release in its product key.
bool IsAcadR16OrLater();
// Writes |bytes| (a file the module carries: its menu file, its default settings) to |path|,
// removing a file there first when asked; false when it could not be written.
bool WriteMenuResourceFile(std::string_view bytes, const std::filesystem::path& path, bool deleteFirst);

// Settings file and library path.
void ReadCheckBlockFlag(CUtilApiTools& a);
void WriteCheckBlockFlag(const CUtilApiTools& a);
// Start-up: the user's library file when it can be upgraded and opened, else the default one;
// false (reported) when neither opens.
bool OpenCustomLibrary(CUtilApiTools& a);
// CHANGELIBPATH: the chosen file when it can be upgraded and opened, else the default one.
bool ReopenLibraryDatabase(CUtilApiTools& a, const std::string& path);
// The template database of the thermal tools in the user's folder: when the user has none, the
// program folder's common files are copied there, as the desktop does at its first start; false
// when there is none to copy.
bool prepareTemplateDatabase(const CUtilApiTools& a);
// Start-up: the template database, prepared and opened; a missing one is not told here.
void openTemplateDatabase(CUtilApiTools& a);
// Empty when the template database is there (prepared if need be); else what is missing and
// what to do about it.
std::string missingTemplateDatabase(const CUtilApiTools& a);
// A connection of a command's own to the library in use, brought through the same upgrade as
// at start-up first; false (reported) when it cannot be opened.
bool openLibrary(CADOEXDatabase& db);

// The command line, and the host's message box (printed on the command line in scripts).
void print(const std::string& text);
void message(const std::string& text);

}  // namespace linewright
