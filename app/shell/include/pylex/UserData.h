#pragma once
// The per-user data folder and the databases in it: the profile library Pylex.lib and the main
// data database PylexTem.lib live in the XDG data folder (Lumora/Pylex/), filled from the
// program folder on the first start; the glass database stays beside the program.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pylex {

namespace fs = std::filesystem;

// The folders the shell works with. Defaults: the running program's folder and
// $XDG_DATA_HOME/Lumora/Pylex.
struct Folders {
  fs::path program;
  fs::path user;
  static Folders Current();
};

inline constexpr const char* kLibraryFile = "Pylex.lib";
inline constexpr const char* kMainDataFile = "PylexTem.lib";
inline constexpr const char* kGlassFile = "UserGlazing.mdb";
inline constexpr const char* kCommonFilesFolder = "PylexCommonFiles";
// The compressed profile library shipped in place of the resource library: the resource of
// type "RESOURCEFILE" with the id 1000 lies in Rozozovu/RESOURCEFILE/1000.
inline constexpr const char* kResourceFolder = "Rozozovu";

bool FileExists(const fs::path& path);    // a file or a folder
bool FolderExists(const fs::path& path);  // a folder
// The folder of a path with a trailing separator; empty when it cannot be resolved.
std::string GetFolderOfPath(const std::string& path);

// Makes sure the library exists in |library| and is at a schema this program knows: an existing
// library is upgraded; else the program folder's copy is copied (never over an existing file)
// and upgraded; else the compressed resource is unpacked. 0 on failure (reported).
int PrepareProfileLibrary(int resourceId, const fs::path& library, const Folders& folders);
// Copies the common files into the user folder when the main data file is missing there; true
// when it exists afterwards. The first copy that failed is described in |error| when given.
bool CopyCommonFiles(const fs::path& mainData, const Folders& folders, std::string* error = nullptr);
// Decodes a bzip2 file "<name>.<ext>" into "<name>" (concatenated streams included). True only
// when the whole output was written; a failure removes the partial output, keeps the input and
// leaves the reason in |error|.
bool DecompressBz2File(const fs::path& path, std::string* error = nullptr);
// True when |arg| is the clean-up verb "/install" or "/uninstall", in any letter case. Only a
// whole argument is a verb: a path that merely contains the word is a path.
bool IsCleanUpVerb(std::string_view arg);
// When the first argument (the verb position) is the clean-up verb: removes the calling user's
// own per-user copies so the next start takes fresh ones, and answers true. False otherwise.
bool CleanUpUserCopies(const std::vector<std::string>& args, const Folders& folders);
// Brings a profile library to the current schema version (profilelib's chain, one transaction);
// 1 when usable, 0 when it cannot be opened, its version table is empty (reported) or the
// upgrade failed (rolled back).
int UpgradeLibraryFile(const fs::path& library);

}  // namespace pylex
