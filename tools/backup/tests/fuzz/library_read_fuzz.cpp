// Reads arbitrary bytes as a profile library, as every program that opens one does: the upgrade
// chain, the browsers' folders and items with their information and slides, and the backup
// tool's copy of each top folder into an empty library of the current version. Nothing may end
// the process; a failed copy says why.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <archivist/CopyEngine.h>
#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibrarySchema.h>
#include <sketchlib/ADO.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = fs::temp_directory_path() / ("library_read_fuzz_" + std::to_string(::getpid()));
  static const fs::path empty = [] {
    fs::create_directories(dir);
    profilelib::WriteEmptyLibrary(dir / "empty.lib");
    return dir / "empty.lib";
  }();
  const fs::path source = dir / "source.lib", target = dir / "target.lib";
  std::ofstream(source, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  fs::copy_file(empty, target, fs::copy_options::overwrite_existing);
  profilelib::UpgradeLibraryDatabase(source);
  {
    CADOEXDatabase db, copy;
    if (db.Open(source.c_str()) && copy.Open(target.c_str())) {
      profilelib::ListLibrary(db);
      std::vector<profilelib::FolderEntry> folders = profilelib::RootFolders(db);
      for (size_t i = 0; i < folders.size() && i < 64; ++i) {
        for (const auto& child : profilelib::ChildFolders(db, folders[i].id)) folders.push_back(child);
        for (const auto& item : profilelib::FolderItems(db, folders[i].id)) {
          profilelib::ItemInfo(db, item.id);
          profilelib::ItemSlide(db, item.id);
        }
        profilelib::GetTopDirectory(db, folders[i].id);
      }
      if (archivist::PrepareVersions(db, copy).empty()) {
        for (const auto& root : profilelib::RootFolders(db)) {
          const archivist::CopyOutcome out = archivist::CopyFolderToLibrary(db, copy, root.id, "备份" + root.name, 1);
          if (!out.ok && out.error.empty()) std::abort();
        }
      }
    }
  }
  fs::remove(source);
  fs::remove(target);
  return 0;
}
