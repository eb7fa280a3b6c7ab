#pragma once
// The per-user main data database PylexTem.lib, brought to the schema of the program's copy
// (PylexCommonFiles/PylexTem.lib) when it is of an earlier one of ours: the tables and columns the
// program's copy has and it lacks are added, the new columns filled with the program's values of
// the same rows, and every row the user has is kept. The schema's version is SQLite's user_version
// (the program's copy sets it); a file of a later version, or one whose pages are damaged, is
// refused with the reason. The tables of the program's own content, which no editor offers (the
// calculation templates, the design constants, the code tables they look up), follow the
// program's copy whenever they differ from it, so that a book never prints an earlier version's
// templates; the original is kept in the backup.
#include <filesystem>
#include <string>
#include <vector>

namespace pylex {

struct MainDataUpgrade {
  enum class Outcome {
    // Left as it was: nothing the program's copy has is missing; or the file is no database, or
    // lacks what no earlier schema of ours lacked (damage the start-up's check names).
    kCurrent,
    kUpgraded,  // upgraded in one transaction, the original kept as |backup|
    kRefused,   // cannot be upgraded (a later schema, damage, a failed step): |reason|, file unchanged
  };
  Outcome outcome = Outcome::kCurrent;
  std::filesystem::path backup;
  std::vector<std::string> added;  // "表 X (N 行)", "X.c"
  std::vector<std::string> kept;   // per table: the user's rows that differ from the program's copy
  // Per table of the program's own content (templates, design constants, code tables) that an
  // earlier version's copy held otherwise: what became as the program's copy has it.
  std::vector<std::string> refreshed;
  std::string reason;
  // What the user is told: the backup, what was added, which of the user's rows were kept.
  std::string Describe(const std::filesystem::path& file) const;
};

// Upgrades |user| from |shipped|. A missing |shipped| leaves |user| as it is (kCurrent).
MainDataUpgrade UpgradeMainData(const std::filesystem::path& user, const std::filesystem::path& shipped);

}  // namespace pylex
