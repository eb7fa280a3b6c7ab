#include "DensityTable.h"

#include "toolbase/Trim.h"

#include <cstdlib>

#include "CheckUtil.h"

namespace linewright::sections {

int LoadMaterialTable(CADOEXDatabase& library, DensityTable& table) {
  table.clear();
  try {
    CADOEXRecordset rs(&library);
    if (!rs.Open("SELECT * From 材料特性表")) return 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      MaterialDensity m;
      rs.GetFieldValue("NAME", m.name);
      rs.GetFieldValue("DENSITY", m.density);
      rs.GetFieldValue("REMARK", m.remark);
      table.push_back(m);
    }
  } catch (const CADOException&) {
  }
  return int(table.size());
}

const char* DensityEditor::header(int column) {
  static const char* const kHeaders[kColumns] = {"序号", "材料名称", "密度", "备注"};
  return column >= 0 && column < kColumns ? kHeaders[column] : "";
}

bool DensityEditor::LoadDensityTable(CADOEXDatabase& library) {
  m_rs.reset();
  auto rs = std::make_unique<CADOEXRecordset>(&library);
  try {
    if (!rs->OpenBatch(&library, "Select IID,NAME,DENSITY,REMARK From 材料特性表 Order by IID")) return false;
  } catch (const CADOException&) {
    return false;
  }
  rs->SetDisconnected(1);
  m_rs = std::move(rs);
  m_editable = true;
  m_modified = false;
  return true;
}

std::string DensityEditor::cellText(int row, int column) const {
  if (row == 0) return header(column);
  if (!m_rs || row < 0) return "";
  const long n = records();
  if (row - 1 < n) {
    if (column == 0) return std::to_string(row);
    m_rs->GotoRecord(row - 1);
    std::string s;
    double d = 0;
    switch (column) {
      case 1: m_rs->GetFieldValue("NAME", s); return std::string(toolbase::Trim(s));
      case 2: m_rs->GetFieldValue("DENSITY", d); return strprintf("%g", d);
      case 3: m_rs->GetFieldValue("REMARK", s); return s;
      default: return "";
    }
  }
  if (m_editable && row == n + 1) {
    switch (column) {
      case 0: return std::to_string(row);
      case 1: return templateName;
      case 2: return strprintf("%g", templateDensity);
      case 3: return templateRemark;
      default: return "";
    }
  }
  return "";
}

bool DensityEditor::NameExists(const std::string& name) const {
  if (!m_rs || records() == 0) return false;
  const long here = m_rs->GetAbsolutePosition();
  m_rs->MoveFirst();
  // The name is a value to compare, never part of a search expression.
  const bool found = m_rs->Find({{"NAME", CADOValue(name)}});
  if (here >= 0) m_rs->GotoRecord(here);
  return found;
}

bool DensityEditor::IsNewRowComplete() const {
  return !templateName.empty() && !NameExists(templateName) && templateDensity > 0;
}

void DensityEditor::OnEndEditCell(int row, int column, const std::string& text) {
  if (!m_rs || !m_editable) return;
  const long n = records();
  try {
    if (row >= 1 && row - 1 < n) {
      m_rs->GotoRecord(row - 1);
      if (column == 1) {
        const std::string name(toolbase::Trim(text));
        std::string stored;
        m_rs->GetFieldValue("NAME", stored);
        if (name.empty() || name == stored || NameExists(name)) return;
        m_rs->GotoRecord(row - 1);
        m_rs->Edit();
        m_rs->SetFieldValue("NAME", name);
        m_rs->Update();
        m_modified = true;
      } else if (column == 2) {
        double stored = 0;
        m_rs->GetFieldValue("DENSITY", stored);
        if (std::strtod(text.c_str(), nullptr) == stored) return;
        // The column keeps a number: a text that does not read as one whole leaves the value.
        const std::string t(toolbase::Trim(text));
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        if (t.empty() || *end) return;
        m_rs->Edit();
        m_rs->SetFieldValue("DENSITY", v);
        m_rs->Update();
        m_modified = true;
      } else if (column == 3) {
        std::string stored;
        m_rs->GetFieldValue("REMARK", stored);
        if (text == stored) return;
        m_rs->Edit();
        m_rs->SetFieldValue("REMARK", text.empty() ? CADOValue() : CADOValue(text));
        m_rs->Update();
        m_modified = true;
      }
      return;
    }
    if (row != n + 1) return;
    if (column == 1) templateName = toolbase::Trim(text);
    if (column == 2) templateDensity = std::strtod(text.c_str(), nullptr);
    if (column == 3) templateRemark = text;
    if (!IsNewRowComplete()) return;
    m_rs->AddNew();
    WriteNewRow();
    m_rs->Update();
    templateName.clear();
    templateRemark.clear();
    templateDensity = 0;
    m_modified = true;
  } catch (const CADOException&) {
    m_rs->CancelUpdate();
  }
}

int DensityEditor::WriteNewRow() {
  m_rs->SetFieldValue("NAME", templateName);
  m_rs->SetFieldValue("DENSITY", templateDensity);
  m_rs->SetFieldValue("REMARK", templateRemark);
  m_modified = true;
  return 1;
}

int DensityEditor::DeleteSelectedRows(int top, int bottom) {
  if (!m_rs) return 0;
  int deleted = 0;
  try {
    for (int row = bottom; row >= top && row >= 1; --row) {
      if (row - 1 >= records()) continue;
      m_rs->GotoRecord(row - 1);
      m_rs->Delete();
      m_modified = true;
      ++deleted;
    }
  } catch (const CADOException&) {
  }
  return deleted;
}

bool DensityEditor::CanDelete(int firstSelectedRow) const {
  return m_rs && m_editable && rowCount() > 1 && firstSelectedRow > 0 && firstSelectedRow < rowCount() - 1;
}

bool DensityEditor::SaveDensityTable(CADOEXDatabase& library, std::string* error) {
  if (!m_rs) return false;
  // The edits as they stand, put back when the save fails after the batch marked them written
  // (a commit that fails), so that the user can try again or copy them.
  CADOEXRecordset pending(&library);
  const bool kept = m_rs->Clone(pending);
  bool begun = false, written = false;
  try {
    m_rs->SetDisconnected(0);
    library.BeginTransaction();
    begun = true;
    if (m_rs->UpdateBatch()) {
      written = true;
      library.CommitTransaction();
      m_modified = false;
      return true;
    }
  } catch (const CADOException&) {
  }
  try {
    if (begun) library.RollbackTransaction();
  } catch (const CADOException&) {
  }
  if (written && kept) {
    auto restored = std::make_unique<CADOEXRecordset>(&library);
    if (pending.Clone(*restored)) m_rs = std::move(restored);
  }
  m_rs->SetDisconnected(1);
  if (error) *error = "保存数据过程中发生错误！";
  return false;
}

}  // namespace linewright::sections
