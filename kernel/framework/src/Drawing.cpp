#include "calccore/QUNDrawingBase.h"

#include "calccore/QUNProfileBase.h"
#include "calccore/Statement.h"

#include <sketchlib/ADO.h>

#include <exception>
#include <unordered_map>
#include <vector>

namespace {
// Slide handles: small integers that the drawing functions look up here, never addresses.
std::unordered_map<std::int32_t, QUNDrawingBase*>& Handles() {
  static std::unordered_map<std::int32_t, QUNDrawingBase*> handles;
  return handles;
}
std::int32_t NewHandle(QUNDrawingBase* d) {
  static std::int32_t next = 0;
  do {
    next = next == INT32_MAX ? 1 : next + 1;
  } while (Handles().count(next));
  Handles()[next] = d;
  return next;
}

// Fills |sld| from the SLD field of the current row.
void ReadSlide(CADOEXRecordset& rs, QUNMemFile& sld) {
  sld.Clear();
  sld.Open();
  const long size = rs.GetChunk("SLD", nullptr);
  if (size <= 0) return;
  std::vector<char> bytes(static_cast<std::size_t>(size));
  rs.GetChunk("SLD", bytes.data());
  sld.Write(bytes.data(), bytes.size());
  sld.Seek(0, 0);
}
}  // namespace

QUN_IMPLEMENT_RUNTIME(QUNDrawingBase, QUNWallContextObject)

QUNDrawingBase::QUNDrawingBase() : m_nHandle(NewHandle(this)) {}

QUNDrawingBase::QUNDrawingBase(QUNInfoBase* info)
    : QUNWallContextObject(info ? info->GetQUNWallContext() : nullptr), m_strDrawDesc("示意图"), m_nHandle(NewHandle(this)) {}

QUNDrawingBase::QUNDrawingBase(QUNDrawingBase* other)
    : QUNWallContextObject(other), m_strDrawDesc(other->m_strDrawDesc), m_nID(other->m_nID), m_sld(other->m_sld),
      m_nHandle(NewHandle(this)) {
  for (int slot = 0; slot < 3; ++slot)
    if (QUNInfoBase* info = other->m_pInfo[slot]) {
      info->UnlinkDrawing(slot, other);
      info->LinkDrawing(slot, this, false);
    }
}

QUNDrawingBase::~QUNDrawingBase() {
  for (int slot = 0; slot < 3; ++slot)
    if (QUNInfoBase* info = m_pInfo[slot]) info->UnlinkDrawing(slot, this);
  Handles().erase(m_nHandle);
}

const QUNMemFile* QUNDrawingBase::FindSlide(std::int32_t handle) {
  auto it = Handles().find(handle);
  return it == Handles().end() ? nullptr : &it->second->m_sld;
}

QUNInfoBase* QUNDrawingBase::GetOwnerInfo() const {
  return m_pInfo[0] ? m_pInfo[0] : m_pInfo[1] ? m_pInfo[1] : m_pInfo[2];
}

void QUNDrawingBase::Publish(const std::string& statement) {
  QUNInfoBase* info = GetOwnerInfo();
  if (QUNWallCheck* c = info ? info->GetQUNWallCheck() : nullptr) c->Process(statement, false);
}

int QUNDrawingBase::GetDrawingData(int id) {
  CADOEXRecordset rs(g_pCurrentDwgDatabase.get());
  try {
    rs.Open("Select 名称,SLD From 图库数据表 Where IID = ?", {CADOValue(id)});
    if (rs.IsBof() || rs.IsEof()) {
      m_strDrawDesc = "示意图";
      m_sld.Clear();
      m_sld.Open();
    } else {
      rs.GetFieldValue("名称", m_strDrawDesc, "");
      ReadSlide(rs, m_sld);
    }
    rs.Close();
    return 1;
  } catch (const std::exception&) {
    if (rs.IsOpen()) rs.Close();
    return 0;
  }
}

bool QUNDrawingBase::ModifySlide() {
  if (m_nID <= 0 || m_sld.GetLength() > 10) return false;
  CADOEXRecordset rs(g_pCurrentDwgDatabase.get());
  try {
    rs.Open("Select SLD From 图库数据表 Where IID = ?", {CADOValue(static_cast<long>(m_nID))});
    if (!rs.IsBof() && !rs.IsEof()) ReadSlide(rs, m_sld);
    else {
      m_sld.Clear();
      m_sld.Open();
    }
    rs.Close();
    return true;
  } catch (const std::exception&) {
    if (rs.IsOpen()) rs.Close();
    return false;
  }
}

void QUNDrawingBase::SetID(long id) {
  GetDrawingData(static_cast<int>(id));
  m_nID = static_cast<std::int32_t>(id);
  Process_All();
}

void QUNDrawingBase::SetDrawDesc(const std::string& desc) {
  m_strDrawDesc = desc;
  Process_DrawDesc();
}

void QUNDrawingBase::Process_All() {
  Process_ID();
  Process_DrawDesc();
  Process_Sld();
}

void QUNDrawingBase::Process_Sld() {
  QUNInfoBase* info = GetOwnerInfo();
  if (info) Publish(calccore::AssignInt(info->GetPrefix() + "DRAWSLD", m_nHandle));
}

void QUNDrawingBase::Process_SldBaseFunction(const std::string& name) {
  Publish(calccore::AssignInt(name, m_nHandle));
}

void QUNDrawingBase::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  if (ar.IsLoading()) SerializeConstructorInclude();
  const int v = calccore::SerialVersion(ar, m_nFormatVersion);
  if (v >= 20) {
    long id = m_nID;
    calccore::Field(ar, m_strDrawDesc);
    calccore::Field(ar, id);
    m_nID = static_cast<std::int32_t>(id);
  }
  if (v >= 391) calccore::Field(ar, m_sld);
}

void QUNDrawingBase::PostProcessLoad() {
  if (GetOwnerInfo()) Process_All();
}

// ---- named drawings ---------------------------------------------------------------------------

QUN_IMPLEMENT_REGISTRATION(QUNDrawingBaseSt)

QUNDrawingBaseSt::QUNDrawingBaseSt(QUNInfoBase* info, const std::string& prefix, const std::string& postfix)
    : QUNDrawingBase(info), m_strPostfix(postfix), m_strPrefix(prefix) {}

QUNDrawingBaseSt::QUNDrawingBaseSt(QUNDrawingBaseSt* other)
    : QUNDrawingBase(other), m_strPostfix(other->m_strPostfix), m_strPrefix(other->m_strPrefix) {}

void QUNDrawingBaseSt::Process_ID() {
  Publish(calccore::AssignInt(m_strPrefix + "DRAWID" + m_strPostfix, GetID()));
}
void QUNDrawingBaseSt::Process_DrawDesc() {
  Publish(calccore::AssignText(m_strPrefix + "DRAWDESC" + m_strPostfix, GetDrawDesc()));
}
void QUNDrawingBaseSt::Process_Sld() {
  Publish(calccore::AssignInt(m_strPrefix + "DRAWSLD" + m_strPostfix, GetSlideHandle()));
}

void QUNDrawingBaseSt::Serialize(CbArchive& ar) {
  QUNDrawingBase::Serialize(ar);
  if (calccore::SerialVersion(ar, m_nFormatVersion) >= 455) {
    calccore::Field(ar, m_strPostfix);
    calccore::Field(ar, m_strPrefix);
  }
}

#define QUN_DEFINE_CUSTOM_DRAWING(Class, Slot)                                                          \
  QUN_IMPLEMENT_REGISTRATION(Class)                                                                    \
  Class::Class(QUNInfoBase* info, const std::string& prefix, const std::string& postfix)                \
      : QUNDrawingBaseSt(info, prefix, postfix) {                                                       \
    if (info) info->AddDrawing##Slot(this);                                                             \
    Process_All();                                                                                      \
  }
QUN_DEFINE_CUSTOM_DRAWING(QUNDrawingOfCustom1, 1)
QUN_DEFINE_CUSTOM_DRAWING(QUNDrawingOfCustom2, 2)
QUN_DEFINE_CUSTOM_DRAWING(QUNDrawingOfCustom3, 3)

QUN_IMPLEMENT_REGISTRATION(QUNCPoleDProfileDrawing)
QUNCPoleDProfileDrawing::QUNCPoleDProfileDrawing(QUNInfoBase* info) : QUNDrawingBaseSt(info, "CPOLE_", "") {
  if (info) info->AddDrawing1(this);
  Process_All();
}

// ---- drawings of a fixed kind -----------------------------------------------------------------

QUNFixedDrawing::QUNFixedDrawing(QUNInfoBase* info, const QUNDrawingKind& kind) : QUNDrawingBase(info) {
  if (info) {
    if (kind.slot == 1) info->AddDrawing1(this);
    else if (kind.slot == 2) info->AddDrawing2(this);
    else info->AddDrawing3(this);
  }
}

void QUNFixedDrawing::Process_ID() { Publish(calccore::AssignInt(Kind().idVariable, GetID())); }
void QUNFixedDrawing::Process_DrawDesc() { Publish(calccore::AssignText(Kind().descVariable, GetDrawDesc())); }
void QUNFixedDrawing::Process_Sld() {
  if (Kind().sldVariable[0]) Process_SldBaseFunction(Kind().sldVariable);
  else QUNDrawingBase::Process_Sld();
}

#define QUN_DEFINE_FIXED_DRAWING(Class, Slot, Desc, Id, Sld)           \
  QUN_IMPLEMENT_REGISTRATION(Class)                                   \
  const QUNDrawingKind Class::kKind = {Slot, Desc, Id, Sld};          \
  Class::Class(QUNInfoBase* info) : QUNFixedDrawing(info, kKind) { Process_All(); }

QUN_IMPLEMENT_RUNTIME(QUNGlassDrawing, QUNDrawingBase)
QUN_IMPLEMENT_RUNTIME(QUNWallKValueDrawing, QUNDrawingBase)
QUN_DEFINE_FIXED_DRAWING(QUNGlassDrawing, 1, "GLS_DRAWDESC", "GLS_DRAWID", "")
QUN_DEFINE_FIXED_DRAWING(QUNWallKValueDrawing, 1, "KVALUE_DRAWDESC", "KVALUE_DRAWID", "")
QUN_DEFINE_FIXED_DRAWING(QUNGlassGlueDrawing, 1, "GLUE_DRAWDESC", "GLUE_DRAWID", "")
QUN_DEFINE_FIXED_DRAWING(QUNBeamInfoDrawing, 1, "BEAM_INFODRAWDESC", "BEAM_INFODRAWID", "BEAM_INFODRAWSLD")
QUN_DEFINE_FIXED_DRAWING(QUNBeamDHInfoDrawing, 2, "BEAM_ALLDPRODRAWDESC", "BEAM_ALLDPROID", "")
QUN_DEFINE_FIXED_DRAWING(QUNPoleDProfileDrawing, 1, "POLE_DPRODRAWDESC", "POLE_DPROID", "")
QUN_DEFINE_FIXED_DRAWING(QUNBeamConnectorDrawing, 1, "BEAMCON_DRAWDESC", "BEAMCON_DRAWID", "")
QUN_DEFINE_FIXED_DRAWING(QUNBoltAnchorDrawing, 1, "BOLTANR_DRAWDESC", "BOLTANR_DRAWID", "")
QUN_DEFINE_FIXED_DRAWING(QUNChemicalBoltDrawing, 1, "CHEMBOLT_DRAWDESC", "CHEMBOLT_DRAWID", "")
QUN_DEFINE_FIXED_DRAWING(QUNChmAnchorDrawing, 1, "CHMABOLT_DRAWDESC", "CHMABOLT_DRAWID", "CHMABOLT_DRAWSLD")
QUN_DEFINE_FIXED_DRAWING(QUNEarBoardDrawing, 1, "EARBOARD_DRAWDESC", "EARBOARD_DRAWID", "")
QUN_DEFINE_FIXED_DRAWING(QUNEmbeddingAnchorAreaDrawing, 1, "AMJ_DRAWDESC", "AMJ_DRAWID", "")
QUN_DEFINE_FIXED_DRAWING(QUNExpandAnchorDrawing, 1, "EXABOLT_DRAWDESC", "EXABOLT_DRAWID", "")
QUN_DEFINE_FIXED_DRAWING(QUNFixedBlockDrawing, 1, "FIXEDBLK_DRAWDESC", "FIXEDBLK_DRAWID", "")

// ---- profiles (framework part) ----------------------------------------------------------------

QUN_IMPLEMENT_RUNTIME(QUNProfileBase, QUNWallContextObject)

QUNProfileBase::QUNProfileBase(QUNProfileBase* other) : QUNWallContextObject(other) {
  if (QUNInfoBase* info = other->m_pInfo[0]) {
    info->UnlinkProfile(0, other);
    info->LinkProfile(0, this, false);
  }
  if (QUNInfoBase* info = other->m_pInfo[1]) {
    info->UnlinkProfile(1, other);
    info->LinkProfile(1, this, false);
  }
}

QUNProfileBase::~QUNProfileBase() {
  for (int slot = 0; slot < 2; ++slot)
    if (QUNInfoBase* info = m_pInfo[slot]) info->UnlinkProfile(slot, this);
}
