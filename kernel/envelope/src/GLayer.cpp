/*
 * Models a glazing build-up as an ordered stack of layers, where type 0 is glass, 1 a gas space
 * and 2 a laminating interlayer, and turns it into list atoms or matrix text. For a gas layer the
 * output also carries properties that GetAirPropInfo reads from the database and interpolates at
 * the layer's temperature. The stack class checks which layers may touch, joins their output in
 * order and archives them. The string-array functions supply the choices for a layer's type,
 * material and thickness.
 */
#include <calccore/QUNGLayer.h>

#include <calccore/Statement.h>

#include <sketchlib/ADO.h>
#include <sketchlib/CbArchive.h>

#include <algorithm>
#include <cstdio>

// The caller sets this object's temperature first; it is the target and stays unchanged, as does
// the name. Only the four properties are overwritten.
void QUNAirPropInfo::GetNewAirPropInfo(const QUNAirPropInfo& a, const QUNAirPropInfo& b) {
  // Two rows at the same temperature would make the division below divide by zero, so the first
  // row's values are taken.
  if (a.m_dTemperature == b.m_dTemperature) {
    m_dMidu = a.m_dMidu;
    m_dDtnd = a.m_dDtnd;
    m_dDratio = a.m_dDratio;
    m_dBirec = a.m_dBirec;
    return;
  }
  // With rows at 0 and 10 and a target of 4, f is 0.4, and a property going from 1.0 to 2.0
  // becomes 1.4. f is not clamped: a target of -5 gives -0.5 and extends the line beyond the rows.
  const double f = (m_dTemperature - a.m_dTemperature) / (b.m_dTemperature - a.m_dTemperature);
  m_dMidu = a.m_dMidu + f * (b.m_dMidu - a.m_dMidu);
  m_dDtnd = a.m_dDtnd + f * (b.m_dDtnd - a.m_dDtnd);
  m_dDratio = a.m_dDratio + f * (b.m_dDratio - a.m_dDratio);
  m_dBirec = a.m_dBirec + f * (b.m_dBirec - a.m_dBirec);
}

bool QUNGLayerStruct::operator==(const QUNGLayerStruct& o) const {
  if (m_nType != o.m_nType || m_strDetailMaterial != o.m_strDetailMaterial || m_dThickness != o.m_dThickness)
    return false;
  // The temperatures count for gas layers only. Reset leaves them alone for glass and interlayers,
  // so a layer that was once a gas space can carry leftover values without being unequal.
  return m_nType != 1 || (m_dAirTemp == o.m_dAirTemp && m_dAirStepTemp == o.m_dAirStepTemp);
}

// Discards the thickness and material even when the type stays the same, so set those after the
// type.
void QUNGLayerStruct::SetType(EN_GLAYER_TYPE type) {
  m_nType = type;
  Reset();
}

void QUNGLayerStruct::Reset() {
  switch (m_nType) {
    case 0:
      m_dThickness = 8.0;
      m_strDetailMaterial = "普通玻璃";
      break;
    case 1:
      m_dThickness = 9.0;
      m_strDetailMaterial = "空气";
      m_dAirTemp = -1.0;
      m_dAirStepTemp = 10.0;
      break;
    case 2:
      m_dThickness = 0.76;
      m_strDetailMaterial = "---";
      break;
    default:
      break;
  }
}

// True when exactly one of the two is glass: 0 joins 1 or 2 in either order, but 0 with 0 and 1
// with 2 are refused.
bool QUNGLayerStruct::CanConjection(const QUNGLayerStruct& other) const {
  return m_nType != other.m_nType && (m_nType == 0 || other.m_nType == 0);
}

// Returns 1 when info has been filled. On 0, for no database, a failed query or no rows, info is
// untouched and keeps the values it came with.
int QUNGLayerStruct::GetAirPropInfo(QUNAirPropInfo& info) const {
  if (!g_pDataBase) return 0;
  std::vector<QUNAirPropInfo> rows;
  try {
    CADOEXRecordset rs(g_pDataBase.get());
    if (!rs.Open("SELECT 气体, 温度, 密度, 动态黏度, 热导率, 比热 FROM 气体特性表 WHERE 气体 = ? ORDER BY 温度",
                 {CADOValue(info.GetName())}))
      return 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string name;
      double t = 0, midu = 0, dtnd = 0, dratio = 0, birec = 0;
      rs.GetFieldValue(0, name);
      rs.GetFieldValue(1, t);
      rs.GetFieldValue(2, midu);
      rs.GetFieldValue(3, dtnd);
      rs.GetFieldValue(4, dratio);
      rs.GetFieldValue(5, birec);
      rows.emplace_back(name, t, midu, dtnd, dratio, birec);
    }
  } catch (const std::exception&) {
    return 0;
  }
  std::stable_sort(rows.begin(), rows.end());
  const std::size_t n = rows.size();
  if (n == 0) return 0;
  if (n == 1) {
    // A single row leaves nothing to interpolate, so it is copied whole, and its temperature
    // replaces the requested one.
    info = rows.front();
    return 1;
  }
  const double t = info.GetTemperature();
  // k becomes the first row not colder than t, which relies on the ascending order. With rows at
  // 0, 10 and 20, t = 10 gives k = 1 and f = 1, exactly the second row; t = 25 gives k = 3, and
  // the last two rows are extended with f = 1.5.
  std::size_t k = 0;
  while (k < n && rows[k].GetTemperature() < t) ++k;
  if (k == 0) info.GetNewAirPropInfo(rows[0], rows[1]);
  else if (k == n) info.GetNewAirPropInfo(rows[n - 2], rows[n - 1]);
  else info.GetNewAirPropInfo(rows[k - 1], rows[k]);
  return 1;
}

// The material is published as a quoted literal, so no coating or gas name can end the matrix.
std::string QUNGLayerStruct::GetMatrixString() const { return calccore::ListItem::Atoms(GetMatrixAtoms()).Text(); }

std::vector<calccore::ListAtom> QUNGLayerStruct::GetMatrixAtoms() const {
  using calccore::ListAtom;
  std::vector<ListAtom> atoms{ListAtom::Integer(m_nType), ListAtom::Text(m_strDetailMaterial),
                              ListAtom::Number(m_dThickness)};
  // Glass and interlayers give three atoms, a gas layer nine, so a reader of the matrix must look
  // at the type before going past the third.
  if (m_nType != 1) return atoms;
  QUNAirPropInfo gas;
  gas.SetName(m_strDetailMaterial);
  gas.SetTemperature(m_dAirTemp);
  GetAirPropInfo(gas);  // a gas the table lacks keeps the properties of air
  for (const double v : {m_dAirTemp, m_dAirStepTemp, gas.GetMidu(), gas.GetDtnd(), gas.GetDratio(), gas.GetBirec()})
    atoms.push_back(ListAtom::Number(v));
  return atoms;
}

void QUNGLayerStruct::Serialize(CbArchive& ar) {
  if (ar.IsStoring()) {
    ar << 1 << m_nType << m_strDetailMaterial << m_dThickness << m_dAirTemp << m_dAirStepTemp;
    return;
  }
  int version = 0;
  ar >> version;
  // Leaves the layer as it was. The five fields below are stored for every type, so the layout
  // does not depend on m_nType.
  if (version < 1) return;
  ar >> m_nType >> m_strDetailMaterial >> m_dThickness >> m_dAirTemp >> m_dAirStepTemp;
}

namespace {
int Fill(QUNStringArray& list, std::initializer_list<const char*> items) {
  list.setLogicalLength(0);
  for (const char* s : items) list.append(s);
  return list.length();
}
}  // namespace

int QUNGLayerStruct::GetTypeStringArray(QUNStringArray& list) { return Fill(list, {"玻璃层", "空气层", "夹胶层"}); }

int QUNGLayerStruct::GetDetailMaterialStringsOfType(EN_GLAYER_TYPE type, QUNStringArray& list) {
  if (type == 0) return Fill(list, {"普通玻璃", "LOWE膜在外层", "LOWE膜在内层"});
  if (type == 1) return GetAirList(list);
  if (type == 2) return Fill(list, {"---"});
  return Fill(list, {});
}

int QUNGLayerStruct::GetMaterialThickness(EN_GLAYER_TYPE type, QUNStringArray& list) {
  if (type == 0) return Fill(list, {"3", "4", "5", "6", "8", "10", "12", "15", "19"});
  if (type == 1) return Fill(list, {"6", "9", "12", "15", "18", "21"});
  if (type == 2) return Fill(list, {"0.38", "0.76", "1.14", "1.52", "1.9"});
  return Fill(list, {});
}

// Offers gas names from the same table that GetAirPropInfo searches, one entry per gas. Without a
// database the list is left empty.
int QUNGLayerStruct::GetAirList(QUNStringArray& list) {
  list.setLogicalLength(0);
  if (!g_pDataBase) return 0;
  try {
    CADOEXRecordset rs(g_pDataBase.get());
    if (rs.Open("SELECT 气体 FROM 气体特性表 GROUP BY 气体"))
      for (; !rs.IsEOF(); rs.MoveNext()) {
        std::string name;
        rs.GetFieldValue(0, name);
        list.append(name);
      }
  } catch (const std::exception&) {
    // The names read so far stay.
  }
  return list.length();
}

bool QUNGLayerStructs::IsValid() const {
  // Glass must lie on both faces. Types 0,1,0 pass; 0,1,2,0 fails in the loop because gas meets
  // interlayer. A single glass layer is valid.
  if (m_layers.empty() || m_layers.front().GetType() != 0 || m_layers.back().GetType() != 0) return false;
  for (std::size_t i = 1; i < m_layers.size(); ++i)
    if (!m_layers[i - 1].CanConjection(m_layers[i])) return false;
  return true;
}

std::string QUNGLayerStructs::GetDescString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "共%d层结构", GetCount());
  return buf;
}

std::vector<std::vector<calccore::ListAtom>> QUNGLayerStructs::GetMatrixAtoms() const {
  std::vector<std::vector<calccore::ListAtom>> out;
  out.reserve(m_layers.size());
  for (const QUNGLayerStruct& layer : m_layers) out.push_back(layer.GetMatrixAtoms());
  return out;
}

// Layers are joined by commas inside one pair of brackets; an empty stack gives "[]".
std::string QUNGLayerStructs::GetMatrixString() const {
  std::string s = "[";
  for (std::size_t i = 0; i < m_layers.size(); ++i) s += (i ? "," : "") + m_layers[i].GetMatrixString();
  return s + "]";
}

// Leaves one glass pane and not an empty stack, which IsValid would reject.
void QUNGLayerStructs::Reset() {
  m_layers.clear();
  m_layers.emplace_back(0, 6.0, "普通玻璃");
}

void QUNGLayerStructs::Serialize(CbArchive& ar) {
  if (ar.IsStoring()) {
    ar << 1 << GetCount();
    for (QUNGLayerStruct& layer : m_layers) layer.Serialize(ar);
    return;
  }
  int version = 0;
  ar >> version;
  if (version <= 0) return;
  int count = 0;
  ar >> count;
  // Each stored layer takes at least its version; a count beyond any real glazing is damage.
  if (count < 0 || count > 1000) ar.Fail("玻璃构造的层数 " + std::to_string(count) + " 无效");
  // Reading goes into a local vector, so an exception partway leaves m_layers as it was.
  std::vector<QUNGLayerStruct> layers(static_cast<std::size_t>(count));
  for (QUNGLayerStruct& layer : layers) layer.Serialize(ar);
  m_layers = std::move(layers);
}
