#pragma once
// What the thermal node dialog does, without its window: the area grid's rows and edits, the
// command states, picking and deleting areas, and saving the model file with the usage counters
// of the thermal material table (the materials used most come first in the lists). The window
// (CDlg_ThermStructInfo) and the command line both drive it.
#include <string>
#include <vector>

#include "PlaneFEModel.h"

class CADOEXDatabase;

namespace linewright::models {

class ThermNodeInfo {
 public:
  enum Column { kNumber = 0, kCategory = 1, kMaterial = 2, kClosure = 3, kColumns = 4 };
  static const char* const kHeaders[kColumns];

  // The database may be null: the lists are then empty and saving updates no counters.
  ThermNodeInfo(CPlaneFEModel& model, CADOEXDatabase* db);

  // ---- grid: row 0 is the header, data row r shows area r - 1 ----
  int rowCount() const { return int(m_model.areas.size()) + 1; }
  std::string cellText(int row, int col) const;
  static bool canEdit(int row, int col) { return row >= 1 && (col == kCategory || col == kMaterial); }
  // The end of an edit: a new category takes its most used material (none: an empty name).
  void endEdit(int row, int col, const std::string& text);
  // Removes the areas of data rows top..bottom (from the last); the rows renumber.
  void deleteRows(int top, int bottom);
  std::vector<std::string> LoadCategories() const;
  std::vector<std::string> LoadMaterials(const std::string& category) const;
  bool modified = false;

  // ---- dialog ----
  bool canSave() const { return closed && !m_model.areas.empty(); }
  bool canDelete() const { return m_model.GetShownArea() >= 0; }
  // After the dialog stepped aside: picks one more area; true when one was added.
  bool pickArea();
  // The grid's selection moved to `row`; anySelected false when nothing is selected.
  void selectRow(int row, bool anySelected);
  void deleteAreas(int top, int bottom);
  // An empty path is a cancelled save dialog. The counters first, then the file (its result
  // is given back; the dialog does not report it).
  bool save(const std::string& path);
  // False when the database failed (reported on the command line); the rest is then skipped.
  bool UpdateUsageCounts();

  bool closed = true;
  std::string savedPath;
  CPlaneFEModel& model() { return m_model; }

 private:
  CPlaneFEModel& m_model;
  CADOEXDatabase* m_db;
};

inline constexpr const char* kSaveTitle = "保存节点热工数据文件";

}  // namespace linewright::models
