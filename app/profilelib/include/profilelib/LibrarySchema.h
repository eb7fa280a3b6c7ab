#pragma once
// The profile library file (Pylex.lib): its schema version, the upgrade chain that brings an
// older file to the current version, and the empty library at the current version.
//
// Versions: 1 the base tables; 2 section centroids (CX, CY); 3 section properties recomputed by
// the toolkit's UPBASE (no schema change); 4 perimeter (PERIM); 5 item remarks (REMARK); 6 the
// composite profile table; 7 the root folder "隔热型材"; 8 the material table with its rows.
// A file at 1 or below reaches 2 and waits there for UPBASE, which recomputes the sections
// before the file may go on; 3 to 7 reach 8 at one open; above 8 is left alone.
#include <filesystem>
#include <functional>
#include <string>

class CADOEXDatabase;

namespace profilelib {

inline constexpr int kCurrentVersion = 8;

// Tables and the folder the upgrade adds.
inline constexpr const char* kFolderTable = "图库目录表";
inline constexpr const char* kItemTable = "图库数据表";
inline constexpr const char* kProfileTable = "型材参数表";
inline constexpr const char* kVersionTable = "版本描述表";
inline constexpr const char* kCompositeTable = "复合型材参数表";
inline constexpr const char* kMaterialTable = "材料特性表";
inline constexpr int kProfileRoot = 1;
inline constexpr int kDrawingRoot = 2;
inline constexpr int kThermalBreakRoot = 3;

// Where the upgrade's texts go: |box| for the texts a program shows in a message box, |print|
// for the outcome lines the CAD toolkit prints on the command line. Either may be empty.
struct UpgradeOutput {
  std::function<void(const std::string&)> box;
  std::function<void(const std::string&)> print;
};

inline constexpr const char* kUpgradeDone = "\n数据库版本更新完成!";
inline constexpr const char* kUpgradeFailed = "\n数据库版本更新失败!";
// Printed after kUpgradeFailed, followed by what the failed step met.
inline constexpr const char* kUpgradeReason = "\n原因: ";
inline constexpr const char* kLibraryDamaged = "库文件毁坏！不能更新！";
inline constexpr const char* kNotALibrary = "格式错误！不是合法的库文件格式！";

// Opens the library file on a connection of its own, reads its version and runs the chain.
// True when the file is at a state the chain leaves it in (upgraded, or nothing to do: versions
// 2 and above 8 run no step and claim no upgrade); false when it is missing, cannot be opened or
// its version cannot be read ("格式错误！不是合法的库文件格式！" and the reason in a box), has no
// version row ("库文件毁坏！不能更新！" in a box), or a step failed (the file is left exactly as
// it was).
bool UpgradeLibraryDatabase(const std::filesystem::path& library, const UpgradeOutput& out = {});
// Runs the chain from |version| on an open library in one transaction; prints the outcome.
bool UpgradeLibrarySchema(CADOEXDatabase& db, int version, const UpgradeOutput& out = {});

// The steps, each on the caller's transaction; true on success.
bool AddProfileCentroidColumns(CADOEXDatabase& db);
bool AddProfilePerimeterColumn(CADOEXDatabase& db);
bool AddItemRemarkColumn(CADOEXDatabase& db);
bool CreateCompositeProfileTable(CADOEXDatabase& db);
bool AddThermalBreakDirectory(CADOEXDatabase& db);
bool CreateMaterialTable(CADOEXDatabase& db);
bool FillDefaultMaterials(CADOEXDatabase& db);

// The version of an open library: the first row's 主版本 (NULL reads as 0); 0 without a row.
int GetLibraryVersion(CADOEXDatabase& db);
// Reads the version; false when the table has no row. Throws CADOException when the table
// cannot be read.
bool ReadLibraryVersion(CADOEXDatabase& db, int& version);
// Sets the version to 3 in a transaction of its own once UPBASE has recomputed the sections.
bool SetLibraryVersion3(CADOEXDatabase& db);

// The tables of a library at the current version (data/databases/Pylex/schema.sql).
const char* LibrarySchemaSql();
// Writes a new, empty library at the current version over |path|: the current tables, the
// version row, the root folders 1 "型材目录", 2 "图形目录" and 3 "隔热型材" and the five
// materials, as a file the upgrade chain would leave. Whole or not at all: an existing file is
// replaced only by a complete new one. False with a reason in |error|.
bool WriteEmptyLibrary(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace profilelib
