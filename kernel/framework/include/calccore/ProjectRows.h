#pragma once
// The rows of the user's product tables (an anchor's approved values, which the user enters in
// the main data database) that a project's checks took: kept with the project, so that the
// project prints the same book on every account, whatever the account's own table holds.
#include <sketchlib/ADO.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calccore {

class ProjectRows {
 public:
  using Values = std::vector<std::pair<std::string, CADOValue>>;  // column, value
  struct Row {
    std::string table;
    Values values;  // every column but the table's own key
  };

  // The tables whose rows a project keeps: the product values the user enters.
  static bool Kept(const std::string& table);

  // The kept row of |table| whose columns hold |keys|, if any.
  std::optional<Row> Find(const std::string& table, const Values& keys) const;
  // Keeps a row the user's table gave, unless a row of the same keys is kept.
  void Keep(Row row, const Values& keys);
  bool Empty() const;

  // The rows as the project file holds them (a text), and back; a text that is no such text
  // keeps nothing and answers false.
  std::string Store() const;
  bool Load(const std::string& text);

 private:
  mutable std::mutex guard_;
  std::vector<Row> rows_;
};

// The kept rows the look-ups of the books and panes take: those of the project read or made last
// that is still there; none without a project.
std::shared_ptr<ProjectRows> LookUpRows();
// A project's rows take part in look-ups from its making to its end (the last one made first).
void AddLookUpRows(const std::shared_ptr<ProjectRows>& rows);
void RemoveLookUpRows(const ProjectRows* rows);

}  // namespace calccore
