#pragma once
// The per-user main data database PylexTem.lib, brought to the schema of the program's copy
// (PylexCommonFiles/PylexTem.lib) when it is of an earlier one of ours: the tables and columns the
// program's copy has and it lacks are added, the new columns filled with the program's values of
// the same rows, and every row the user edited or added is kept. The schema's version is SQLite's user_version
// (the program's copy sets it); a file of a later version, or one whose pages are damaged, is
// refused with the reason. The program's shipped rows follow the program's copy: a row the user
// did not edit takes the program's version, one the user edited is kept, said, and the program's
// version offered beside it in the table "<table>_本版"; the file records what each row was as
// shipped (table 出厂数据基准) to tell the two apart. A copy an earlier version made, which
// recorded nothing, takes the program's templates, design constants and code tables (which no
// editor offers) whole, and keeps every other row that differs. The original is kept in the
// backup. A file brought to the program's content once (its content id, SQLite's application_id,
// is the program's copy's) is not compared again.
#include <filesystem>
#include <string>
#include <utility>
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

// The tables of the first schema of ours with their columns (separated by spaces): what a main
// data database of any version holds; the rest of the program's schema may be added to it.
std::vector<std::pair<std::string, std::string>> FirstMainDataSchema();

// Upgrades |user| from |shipped|. A missing |shipped| leaves |user| as it is (kCurrent).
MainDataUpgrade UpgradeMainData(const std::filesystem::path& user, const std::filesystem::path& shipped);

}  // namespace pylex
