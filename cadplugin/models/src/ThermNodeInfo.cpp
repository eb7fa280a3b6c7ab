/*
 * Serves the area grid from the model and the template database. Edits and deletions work directly
 * on the model's areas, so there is no second copy to keep in step. Saving raises the usage
 * counters that decide the order of the material names next time. The closed flag, which canSave()
 * needs, is set at construction, updated by a pick and worked out anew by deleteAreas.
 */
#include "ThermNodeInfo.h"

#include <algorithm>

#include "arx/AcEd.h"
#include "sketchlib/ADO.h"

namespace linewright::models {

const char* const ThermNodeInfo::kHeaders[kColumns] = {"序号", "材料类别", "材料名称", "闭合性"};

ThermNodeInfo::ThermNodeInfo(CPlaneFEModel& model, CADOEXDatabase* db)
    : closed(model.AllAreasClosed()), m_model(model), m_db(db) {}

std::string ThermNodeInfo::cellText(int row, int col) const {
  if (row == 0) return col >= 0 && col < kColumns ? kHeaders[col] : "";
  if (row < 1 || row > int(m_model.areas.size())) return "";
  const ThermMaterialArea& a = m_model.areas[size_t(row - 1)];
  switch (col) {
    case kNumber: return std::to_string(row);
    case kCategory: return a.category;
    case kMaterial: return a.material;
    case kClosure: return a.closed() ? "闭合" : "";
    default: return "";
  }
}

std::vector<std::string> ThermNodeInfo::LoadCategories() const {
  std::vector<std::string> out;
  if (!m_db || !m_db->IsOpen()) return out;
  try {
    CADOStatement q(*m_db, "SELECT 名称 FROM 材料类别表");
    while (q.Step()) out.push_back(q.GetColumn(0).AsText());
  } catch (const CADOException&) {
    // A query that fails halfway gives no names instead of a partial list.
    out.clear();
  }
  return out;
}

std::vector<std::string> ThermNodeInfo::LoadMaterials(const std::string& category) const {
  std::vector<std::string> out;
  if (!m_db || !m_db->IsOpen()) return out;
  try {
    CADOStatement q(*m_db,
                    "SELECT 名称 FROM 材料导热系数表 WHERE 目录ID IN (SELECT ID FROM 材料类别表 WHERE 名称 = ?) "
                    "ORDER BY Frequency DESC, ID ASC");
    q.Bind(1, category);
    while (q.Step()) out.push_back(q.GetColumn(0).AsText());
  } catch (const CADOException&) {
    out.clear();
  }
  return out;
}

void ThermNodeInfo::endEdit(int row, int col, const std::string& text) {
  // canEdit checks only the column and the lower bound, so the upper one is checked here.
  if (!canEdit(row, col) || row > int(m_model.areas.size())) return;
  ThermMaterialArea& a = m_model.areas[size_t(row - 1)];
  if (col == kCategory && text != a.category) {
    a.category = text;
    const std::vector<std::string> materials = LoadMaterials(text);
    // The old material belonged to the old category. LoadMaterials sorts by falling Frequency, so
    // the front is the most used one.
    a.material = materials.empty() ? "" : materials.front();
    modified = true;
  } else if (col == kMaterial && text != a.material) {
    a.material = text;
    modified = true;
  }
}

void ThermNodeInfo::deleteRows(int top, int bottom) {
  // From the bottom up, because an erase shifts the rows after it: deleting rows 2 to 3 of 4
  // upwards would remove old rows 2 and 4.
  for (int row = bottom; row >= top; --row) {
    if (row < 1 || row > int(m_model.areas.size())) continue;
    m_model.areas.erase(m_model.areas.begin() + (row - 1));
    modified = true;
  }
}

bool ThermNodeInfo::pickArea() {
  // Nothing is shown while the user picks. The index is still right afterwards, since a picked
  // area goes to the end.
  const int shown = m_model.GetShownArea();
  m_model.SetShownArea(-1);
  const bool added = m_model.PickMaterialArea();
  if (added) closed = closed && m_model.areas.back().closed();
  m_model.SetShownArea(shown);
  return added;
}

void ThermNodeInfo::selectRow(int row, bool anySelected) {
  m_model.SetShownArea(anySelected && row >= 1 && row <= int(m_model.areas.size()) ? row - 1 : -1);
}

void ThermNodeInfo::deleteAreas(int top, int bottom) {
  deleteRows(top, bottom);
  m_model.SetShownArea(-1);
  // Removing an open area can leave only closed ones, so the flag needs a full new look.
  closed = m_model.AllAreasClosed();
}

bool ThermNodeInfo::save(const std::string& path) {
  savedPath = path;
  if (path.empty()) return false;
  UpdateUsageCounts();
  return m_model.WriteThermFile(path);
}

bool ThermNodeInfo::UpdateUsageCounts() {
  if (!m_db || !m_db->IsOpen()) return true;
  // Each save takes 1 from every counter above 0, then adds 3 per area: a material at 5 used by
  // two areas goes to 4, 7 and 10, while unused ones sink slowly to 0.
  bool ok = m_db->Execute("UPDATE 材料导热系数表 SET Frequency = Frequency - 1 WHERE Frequency > 0");
  for (size_t i = 0; ok && i < m_model.areas.size(); ++i)
    ok = m_db->Execute(
        "UPDATE 材料导热系数表 SET Frequency = Frequency + 3 WHERE 名称 = ? AND 目录ID IN "
        "(SELECT ID FROM 材料类别表 WHERE 名称 = ?)",
        {m_model.areas[i].material, m_model.areas[i].category});
  if (!ok) acutPrintf("更新热工材料使用情况发生错误!");
  return ok;
}

}  // namespace linewright::models
