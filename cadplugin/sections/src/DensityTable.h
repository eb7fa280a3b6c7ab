#pragma once
// The material density table of the profile library (材料特性表): read for the weight per metre
// of a section, and edited in a grid whose changes stay in a disconnected record set until the
// user confirms, then go to the library in one transaction.
#include <memory>
#include <string>

#include <sketchlib/ADO.h>

#include "SectionCalc.h"

namespace linewright::sections {

// Empties the table and reads every row of the library's table; the number of rows.
int LoadMaterialTable(CADOEXDatabase& library, DensityTable& table);

class DensityEditor {
 public:
  enum { kColumns = 4 };
  static const char* header(int column);

  // (Re)loads the table into a new record set, kept apart from the library while editing.
  bool LoadDensityTable(CADOEXDatabase& library);
  bool IsLoaded() const { return m_rs != nullptr; }
  long records() const { return m_rs ? m_rs->GetRecordCount() : 0; }
  // Header, one row per record and, while editable, the new row that shows the template.
  int rowCount() const { return 1 + int(records()) + (m_rs && m_editable ? 1 : 0); }
  std::string cellText(int row, int column) const;
  // Applies an edit of a cell; a new row is created once its name is present and unique and its
  // density above 0.
  void OnEndEditCell(int row, int column, const std::string& text);
  bool NameExists(const std::string& name) const;
  bool IsNewRowComplete() const;
  // Deletes the records shown in the rows top..bottom (the header and the new row never); the
  // number deleted.
  int DeleteSelectedRows(int top, int bottom);
  bool CanDelete(int firstSelectedRow) const;
  bool IsModified() const { return m_modified; }
  // Writes every pending change in one transaction; false (nothing stored) on failure, with the
  // message for the user in *error. A failed save keeps every pending change for another try.
  bool SaveDensityTable(CADOEXDatabase& library, std::string* error = nullptr);

  double templateDensity = 78.5;
  std::string templateName, templateRemark;

 private:
  // The template into the record being added.
  int WriteNewRow();
  std::unique_ptr<CADOEXRecordset> m_rs;
  bool m_editable = false;
  bool m_modified = false;
};

}  // namespace linewright::sections
