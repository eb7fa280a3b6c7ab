/*
 * Holds the section values of profiles, reads them from the profile library, derives a composite
 * profile's effective inertias and moduli from its parts, and sends the results to the wall check
 * as named variables. SetProID starts the usual path: GetProfileData reads into scratch sections,
 * CopySection takes them over, and Process_All sends each value through VariableOf for its name
 * and RunAssignment for delivery. A composite profile owns its parts, and both sides hold pointers
 * to each other that LinkSub and UnlinkSub keep in step. A new length, strip constant or modulus
 * runs CalcNewLengthProp, which relies on extents saved earlier by GetExtentInfo. On loading,
 * PostProcessLoad has to follow Serialize and SerializeRelations, because it needs both the stored
 * version and the linked parts.
 */
#include <calccore/FormatVersion.h>
#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNProfileBase.h>
#include <calccore/QUNProfiles.h>
#include <calccore/Statement.h>

#include <sketchlib/ADO.h>
#include <toolbase/Debug.h>

#include <cmath>
#include <exception>
#include <vector>

QUN_IMPLEMENT_RUNTIME(QUNProfileBase, QUNWallContextObject)
QUN_IMPLEMENT_REGISTRATION(QUNSubProfileBase)
QUN_IMPLEMENT_REGISTRATION(QUNSubProfileOfDown)
QUN_IMPLEMENT_REGISTRATION(QUNSubProfileOfMain)
QUN_IMPLEMENT_REGISTRATION(QUNSubProfileOfMid)
QUN_IMPLEMENT_REGISTRATION(QUNSubProfileOfUp)

namespace {

// A section read from the library before it is taken over (a read that fails changes nothing).
class ScratchSection : public QUNSectionValues {
 public:
  // Leaves the name unset, so that a scratch section sends nothing to a check while library values
  // are being written into it.
  void VariableOf(Value, VariableParts&) const override {}
  void RunStatement(const std::string&) override {}
  using QUNSectionValues::CopySection;
  using QUNSectionValues::m_dArea, QUNSectionValues::m_dCx, QUNSectionValues::m_dCy, QUNSectionValues::m_dIy,
      QUNSectionValues::m_dIz, QUNSectionValues::m_dSs, QUNSectionValues::m_dSsy, QUNSectionValues::m_dThickness,
      QUNSectionValues::m_dWy1, QUNSectionValues::m_dWy2, QUNSectionValues::m_dWz1, QUNSectionValues::m_dWz2,
      QUNSectionValues::m_nProID, QUNSectionValues::m_sld, QUNSectionValues::m_strProfileDesc;
};

// The section columns of a library row (plain and composite rows alike) and its slide.
void ReadSectionColumns(CADOEXRecordset& rs, double& Iy, double& Iz, double& Wz1, double& Wz2, double& Wy1,
                        double& Wy2, double& Ss, double& Ssy, double& t, double& A, double& Cx, double& Cy,
                        std::string& desc, QUNMemFile& sld) {
  // The query behind rs has to supply 名称 and SLD from 图库数据表 beside the parameter columns. The
  // static moments cross in naming: column SZ fills Ss and column SY fills Ssy.
  rs.GetFieldValue("名称", desc, "");
  rs.GetFieldValue("IY", Iy);
  rs.GetFieldValue("IZ", Iz);
  rs.GetFieldValue("WZ1", Wz1);
  rs.GetFieldValue("WZ2", Wz2);
  rs.GetFieldValue("WY1", Wy1);
  rs.GetFieldValue("WY2", Wy2);
  rs.GetFieldValue("SZ", Ss);
  rs.GetFieldValue("SY", Ssy);
  rs.GetFieldValue("T", t);
  rs.GetFieldValue("AREA", A);
  rs.GetFieldValue("CX", Cx);
  rs.GetFieldValue("CY", Cy);
  calccore::ReadSlideColumn(rs, sld);
}

// Indexed by role in ReadCompositeEntry, so the words must stay in the order of the role numbers.
// With the owner prefix "POLE_", the upper part gets the prefix "POLE_UP".
const char* const kRoleWord[4] = {"DOWN", "MAIN", "MID", "UP"};

// The source of the strip's elastic constant is part of a profile's stream from this version on.
constexpr int kStripSourceStoredSince = 481;
// If the threshold were above the current format version, newly stored files would leave the
// source out and lose it on the next load.
static_assert(kStripSourceStoredSince <= kQUNFormatVersion);

// The strip's elastic constant c of a composite row and its source, where the library holds them
// (a library before they were kept holds neither): c is 0, no shear connection, when the row gives
// none or no source for it.
void ReadStripConstant(CADOEXRecordset& rs, double& c, std::string& source) {
  c = 0;
  source.clear();
  bool hasC = false, hasSource = false;
  // The column names are looked up first because the row is selected with A.*, so a library
  // without these columns is only noticed here; asking for a missing field is thereby avoided.
  for (int i = 0; i < rs.GetFieldCount(); ++i) {
    hasC = hasC || rs.GetFieldName(i) == "C";
    hasSource = hasSource || rs.GetFieldName(i) == "CSOURCE";
  }
  if (!hasC || !hasSource || rs.IsFieldNull("C")) return;
  rs.GetFieldValue("CSOURCE", source, "");
  rs.GetFieldValue("C", c);
  // Constant and source stand or fall together: a row with C = 80 but an empty CSOURCE gives c =
  // 0. Writing the test as !(c > 0) also turns away a value that is not a number.
  if (source.empty() || !(c > 0)) c = 0, source.clear();
}

}  // namespace

// ---- QUNSectionValues ---------------------------------------------------------------------------

QUNSectionValues::QUNSectionValues() : m_nSlideHandle(calccore::RegisterSlide(&m_sld)) { m_sld.Open(); }
// Registers a handle for this object's own m_sld instead of taking over the other's, since the
// destructor releases the handle and two objects must not release the same one.
QUNSectionValues::QUNSectionValues(const QUNSectionValues& other) : m_nSlideHandle(calccore::RegisterSlide(&m_sld)) {
  CopySection(other);
}
QUNSectionValues& QUNSectionValues::operator=(const QUNSectionValues& other) {
  CopySection(other);
  return *this;
}
QUNSectionValues::~QUNSectionValues() { calccore::ReleaseSlide(m_nSlideHandle); }

// Used by the copy constructor, the assignment and the hand-over from scratch sections, so a
// section field added to the class must be added here too or it is lost on each of these ways. The
// slide contents are copied but m_nSlideHandle is left alone, because it is bound to the address
// of this object's m_sld.
void QUNSectionValues::CopySection(const QUNSectionValues& o) {
  m_dWz2 = o.m_dWz2, m_dWz1 = o.m_dWz1, m_dWy2 = o.m_dWy2, m_dWy1 = o.m_dWy1;
  m_dThickness = o.m_dThickness, m_dSsy = o.m_dSsy, m_dSs = o.m_dSs;
  m_nRotated = o.m_nRotated;
  m_nProID = o.m_nProID;
  m_strProfileDesc = o.m_strProfileDesc;
  m_dIz = o.m_dIz, m_dIy = o.m_dIy, m_dCy = o.m_dCy, m_dCx = o.m_dCx, m_dArea = o.m_dArea;
  m_strType = o.m_strType;
  m_sld = o.m_sld;
}

void QUNSectionValues::PublishNumber(Value v, double value) {
  VariableParts name;
  VariableOf(v, name);
  // A value for which VariableOf gives no name is skipped silently; that is how a derived profile
  // leaves values out.
  if (name.Published()) RunAssignment(calccore::Assignment::Number(name.prefix, name.name, value));
}

void QUNSectionValues::PublishText(Value v, const std::string& value) {
  VariableParts name;
  VariableOf(v, name);
  if (name.Published()) RunAssignment(calccore::Assignment::Text(name.prefix, name.name, value));
}

// Meant for the ten values that change place when a section is turned. Whatever is not listed
// falls to m_dCy, so callers must not pass Area, Thickness or the like.
double& QUNSectionValues::TurningField(Value v) {
  switch (v) {
    case Iy: return m_dIy;
    case Iz: return m_dIz;
    case Ss: return m_dSs;
    case Ssy: return m_dSsy;
    case Wy1: return m_dWy1;
    case Wy2: return m_dWy2;
    case Wz1: return m_dWz1;
    case Wz2: return m_dWz2;
    case Cx: return m_dCx;
    default: return m_dCy;
  }
}

// For a turned section the two axes swap names. With Iy = 50 and Iz = 200, publishing Iy sends 50
// under the name of Iz; publishing Iz sends 200 under the name of Iy.
void QUNSectionValues::PublishTurning(Value v, double value) {
  if (!m_nRotated) return PublishNumber(v, value);
  // The partner publishes the value as its own; its stored value stays.
  static const Value partner[] = {Area, Cy, Cx, Iz, Iy, ProfileDesc, ProID, Ssy, Ss, Thickness, Type, Wz1, Wz2, Wy1, Wy2, Sld};
  // The table is indexed by Value, so its entries must follow the order of that enumeration; a
  // value inserted there without an entry here would shift the partners after it.
  const Value p = partner[v];
  // The partner's field carries the foreign value just for this call, and keep puts the old one
  // back at the end of the scope. Otherwise the stored Iz of 200 in the example would be
  // overwritten by 50.
  QUNTempData<double> keep(TurningField(p), value);
  PublishNumber(p, TurningField(p));
}

void QUNSectionValues::Process_ProID() {
  VariableParts name;
  VariableOf(ProID, name);
  if (name.Published()) RunAssignment(calccore::Assignment::Integer(name.prefix, name.name, GetProfileID()));
}

void QUNSectionValues::Process_Sld() {
  VariableParts name;
  VariableOf(Sld, name);
  if (name.Published()) RunAssignment(calccore::Assignment::Integer(name.prefix, name.name, m_nSlideHandle));
}

// The identifier goes out once more after the ten turning values, in addition to the call
// Process_All makes itself.
void QUNSectionValues::Process_Rotated() {
  SetIy(m_dIy);
  SetIz(m_dIz);
  SetSs(m_dSs);
  SetSsy(m_dSsy);
  SetWy1(m_dWy1);
  SetWy2(m_dWy2);
  SetWz1(m_dWz1);
  SetWz2(m_dWz2);
  SetCx(m_dCx);
  SetCy(m_dCy);
  Process_ProID();
}

void QUNSectionValues::Process_TurningValues() {
  if (m_nRotated) return Process_Rotated();
  Process_Iy();
  Process_Iz();
  Process_Ss();
  Process_Ssy();
  Process_Wy1();
  Process_Wy2();
  Process_Wz1();
  Process_Wz2();
  Process_Cx();
  Process_Cy();
}

// Replaces the section values from one library row and leaves the object untouched on failure,
// with the reason in error if the caller passed one. The identifier is not set here; the callers
// do that once the read has succeeded.
bool QUNSectionValues::ReadPlainEntry(int id, std::string* error) {
  ScratchSection s;
  // Starting from a copy keeps what the library row does not hold, namely the rotation flag, the
  // type and the identifier, when the scratch section is copied back.
  s.CopySection(*this);
  CADOEXRecordset rs(g_pCurrentDwgDatabase.get());
  try {
    // Raised inside the try block so that a library that is not open is reported in the same way
    // as a missing row.
    if (!g_pCurrentDwgDatabase) throw CADOException("没有打开型材库");
    rs.Open("Select A.*,B.名称,B.SLD From 型材参数表 as A,图库数据表 as B Where B.IID = ? And A.图形ID = B.IID",
            {CADOValue(id)});
    if (rs.IsBof() || rs.IsEof()) throw CADOException("型材库中没有编号为 " + std::to_string(id) + " 的型材");
    ReadSectionColumns(rs, s.m_dIy, s.m_dIz, s.m_dWz1, s.m_dWz2, s.m_dWy1, s.m_dWy2, s.m_dSs, s.m_dSsy, s.m_dThickness,
                       s.m_dArea, s.m_dCx, s.m_dCy, s.m_strProfileDesc, s.m_sld);
    rs.Close();
  } catch (const std::exception& e) {
    if (rs.IsOpen()) rs.Close();
    if (error) *error = e.what();
    return false;
  }
  CopySection(s);
  return true;
}

bool QUNSectionValues::ModifySlide() {
  // A slide longer than 10 counts as present and is not fetched again, so false means that nothing
  // was replaced, not necessarily that an error occurred.
  if (m_nProID <= 0 || m_sld.GetLength() > 10 || !g_pCurrentDwgDatabase) return false;
  CADOEXRecordset rs(g_pCurrentDwgDatabase.get());
  try {
    rs.Open("Select SLD From 图库数据表 Where IID = ?", {CADOValue(static_cast<long>(m_nProID))});
    if (rs.IsBof() || rs.IsEof()) throw CADOException("no slide");
    // Read into a local file first, so that a failing read leaves the present slide as it was.
    QUNMemFile sld;
    calccore::ReadSlideColumn(rs, sld);
    m_sld = sld;
    rs.Close();
    return true;
  } catch (const std::exception&) {
    if (rs.IsOpen()) rs.Close();
    return false;
  }
}

// ---- QUNProfileBase -----------------------------------------------------------------------------

QUNProfileBase::QUNProfileBase() = default;

QUNProfileBase::QUNProfileBase(QUNInfoBase* info, const std::string& desc)
    : QUNWallContextObject(info ? info->GetQUNWallContext() : nullptr) {
  m_strProfileDesc = desc;
}

// Takes other's place rather than duplicating it: the section values are copied, but the parts and
// the links to the infos are moved. Afterwards other has no parts, and its destructor will not
// delete those now owned here.
QUNProfileBase::QUNProfileBase(QUNProfileBase* other) : QUNWallContextObject(other), QUNSectionValues(*other) {
  m_dLength = other->m_dLength;
  m_dParamC = other->m_dParamC;
  m_strParamCSource = other->m_strParamCSource;
  m_dParamE = other->m_dParamE;
  m_dExtentHighX = other->m_dExtentHighX, m_dExtentHighY = other->m_dExtentHighY;
  m_dExtentLowX = other->m_dExtentLowX, m_dExtentLowY = other->m_dExtentLowY;
  m_bInsulation = other->m_bInsulation;
  for (int role = 0; role < 4; ++role)
    if (QUNSubProfileBase* sub = other->m_pSub[role]) {
      // The old link is cut before the new one is made, so the part never names two owners for the
      // same role.
      other->UnlinkSub(role, sub);
      LinkSub(role, sub);
    }
  for (int slot = 0; slot < 2; ++slot)
    if (QUNInfoBase* info = other->m_pInfo[slot]) {
      info->UnlinkProfile(slot, other);
      info->LinkProfile(slot, this, false);
    }
}

QUNProfileBase::~QUNProfileBase() {
  // The part's destructor calls UnlinkSub on this object, which clears m_pSub[role]; the loop
  // therefore leaves no dangling pointers, and deleting an empty role does nothing.
  for (int role : {Main, Down, Mid, Up}) delete m_pSub[role];  // each unlinks itself
  for (int slot = 0; slot < 2; ++slot)
    if (QUNInfoBase* info = m_pInfo[slot]) info->UnlinkProfile(slot, this);
}

// Keeps both pointers of a link in agreement for one role. The former owner of p loses it, and a
// different part already in this place is detached but not deleted, so the caller must know who
// frees it.
void QUNProfileBase::LinkSub(int role, QUNSubProfileBase* p) {
  if (!p) return;
  if (QUNProfileBase* former = p->m_pOwner[role]; former && former != this) former->m_pSub[role] = nullptr;
  if (m_pSub[role] && m_pSub[role] != p) m_pSub[role]->m_pOwner[role] = nullptr;
  p->m_pOwner[role] = this;
  m_pSub[role] = p;
}

void QUNProfileBase::UnlinkSub(int role, QUNSubProfileBase* p) {
  if (m_pSub[role] == p) m_pSub[role] = nullptr;
  // Each side is cleared only if it still points to the other, so a late call cannot break a link
  // made in the meantime.
  if (p && p->m_pOwner[role] == this) p->m_pOwner[role] = nullptr;
}

// Without a current info there is no check, and RunStatement and RunAssignment then drop what they
// are given. Values set on a detached profile are stored but not sent; Process_All sends them once
// it is attached.
QUNWallCheck* QUNProfileBase::GetPublishCheck() const {
  QUNInfoBase* info = GetCurrentInfo();
  return info ? info->GetQUNWallCheck() : nullptr;
}

void QUNProfileBase::RunStatement(const std::string& statement) {
  if (QUNWallCheck* c = GetPublishCheck()) c->Process(statement, false);
}
void QUNProfileBase::RunAssignment(const calccore::Assignment& assignment) {
  if (QUNWallCheck* c = GetPublishCheck()) c->Process(assignment);
}

void QUNProfileBase::SlideName(VariableParts& out) const {
  QUNInfoBase* info = GetCurrentInfo();
  if (!info) return;
  // The text is stored in out itself, so it lasts as long as the prefix that is taken from it.
  out.held = info->GetPrefix();
  out.prefix = out.held;
  out.name = "SLD";
}

void QUNProfileBase::VariableOf(Value v, VariableParts& out) const {
  if (v == Sld) SlideName(out);
}

void QUNProfileBase::Process_BInsulation() {
  RunAssignment(calccore::Assignment::Integer(GetPrefix(), "INSUPRO", m_bInsulation ? 1 : 0));
}
void QUNProfileBase::Process_Length() { RunAssignment(calccore::Assignment::Number(GetPrefix(), "INSULENGTH", m_dLength)); }
void QUNProfileBase::Process_ParamC() { RunAssignment(calccore::Assignment::Number(GetPrefix(), "INSUPARAMC", m_dParamC)); }
void QUNProfileBase::Process_ParamCSource() {
  RunAssignment(calccore::Assignment::Text(GetPrefix(), "INSUCSRC", m_strParamCSource));
}
void QUNProfileBase::SetParamCSource(const std::string& v) {
  m_strParamCSource = v;
  Process_ParamCSource();
}
void QUNProfileBase::Process_ParamE() { RunAssignment(calccore::Assignment::Number(GetPrefix(), "INSUPARAME", m_dParamE)); }
void QUNProfileBase::Process_SldBaseFunction(const std::string& name) {
  RunAssignment(calccore::Assignment::Integer("", name, GetSlideHandle()));
}

void QUNProfileBase::Process_All() {
  Process_Area();
  Process_ProID();
  Process_ProfileDesc();
  Process_Thickness();
  Process_Type();
  Process_Sld();
  Process_Length();
  Process_ParamC();
  Process_ParamCSource();
  Process_ParamE();
  Process_BInsulation();
  Process_TurningValues();
  for (int role : {Up, Down, Mid, Main})
    if (m_pSub[role]) m_pSub[role]->Process_All();
}

void QUNProfileBase::PostProcessLoad() {
  // An older file's effective values rest on the program's strip constant, which it no longer takes.
  if (m_pSub[Main] && m_nFormatVersion < kStripSourceStoredSince) CalcNewLengthProp(m_dLength);
  // Runs after the recalculation, so that an older composite profile sends its new effective
  // values and not those from the file.
  if (GetInfo() || GetCompoundInfo()) Process_All();
}

// Switches to another library entry. On failure the old section, parts and identifier stay, and
// the reason is logged.
bool QUNProfileBase::SetProID(int id) {
  if (!GetProfileData(id)) {
    QZUtil::Debug::log(("型材读取失败，保留原截面：" + m_strLoadError).c_str(), 1, __FILE__, __LINE__);
    return false;
  }
  // Set before Process_All, which sends the identifier together with the section. The strength
  // comes last because it depends on the new values.
  m_nProID = id;
  Process_All();
  OnSectionChanged();
  return true;
}

void QUNProfileBase::OnSectionChanged() {
  // An info that is not a strength user, or no info at all, makes the cast null and the step is
  // left out.
  if (auto* user = dynamic_cast<QUNSectionStrengthUser*>(GetCurrentInfo())) user->Process_Strength();
}

// A composite value: stored; a composite section is recomputed and republished with it.
void QUNProfileBase::SetCompositeValue(double& field, double v, void (QUNProfileBase::*publish)()) {
  field = v;
  if (m_pSub[Main]) CalcNewLengthProp(m_dLength);
  (this->*publish)();
  if (m_pSub[Main]) Process_TurningValues();
}
void QUNProfileBase::SetLength(double v) { SetCompositeValue(m_dLength, v, &QUNProfileBase::Process_Length); }
void QUNProfileBase::SetParamC(double v) { SetCompositeValue(m_dParamC, v, &QUNProfileBase::Process_ParamC); }
void QUNProfileBase::SetParamE(double v) { SetCompositeValue(m_dParamE, v, &QUNProfileBase::Process_ParamE); }

bool QUNProfileBase::IsInsulationProfile(int id) {
  if (!g_pCurrentDwgDatabase) return false;
  CADOEXRecordset rs(g_pCurrentDwgDatabase.get());
  try {
    rs.Open("Select MAINID From 复合型材参数表 Where MAINID = ?", {CADOValue(id)});
    const bool found = !rs.IsEof() && !rs.IsBof();
    rs.Close();
    return found;
  } catch (const std::exception&) {
    // A failed query counts as "not composite". GetProfileData then tries the plain read, which
    // reports its own error if the library really cannot be used.
    if (rs.IsOpen()) rs.Close();
    return false;
  }
}

// Reads just the section values: the parts, the insulation flag and the identifier are left alone,
// unlike in GetProfileData.
int QUNProfileBase::GetNormalProfileData(int id) {
  m_strLoadError.clear();
  return ReadPlainEntry(id, &m_strLoadError) ? 1 : 0;
}

int QUNProfileBase::GetProfileData(int id) {
  m_strLoadError.clear();
  if (!IsInsulationProfile(id)) {
    if (!ReadPlainEntry(id, &m_strLoadError)) return 0;
    m_bInsulation = false;
    // Changing from a composite to a plain entry drops the parts. Each one unlinks itself on
    // deletion, and with no main part left later changes of length no longer recalculate the
    // section.
    for (int role : {Down, Main, Mid, Up}) delete m_pSub[role];
    return 1;
  }
  return ReadCompositeEntry(id) ? 1 : 0;
}

// The whole section and its four parts are read first; a composite entry one of whose rows is
// missing is refused as a whole, so a profile never mixes parts of two entries.
bool QUNProfileBase::ReadCompositeEntry(int id) {
  ScratchSection whole;
  whole.CopySection(*this);
  ScratchSection parts[4];
  int partId[4] = {0, 0, 0, 0};
  double paramC = 0;
  std::string paramCSource;
  CADOEXRecordset rs(g_pCurrentDwgDatabase.get());
  try {
    rs.Open("Select A.*,B.名称,B.SLD From 复合型材参数表 as A,图库数据表 as B Where A.MAINID = ? And B.IID =A.MAINID",
            {CADOValue(id)});
    if (rs.IsBof() || rs.IsEof()) throw CADOException("型材库中没有编号为 " + std::to_string(id) + " 的隔热型材");
    rs.GetFieldValue("SUBID1", partId[Up]);
    rs.GetFieldValue("SUBID2", partId[Mid]);
    rs.GetFieldValue("SUBID3", partId[Down]);
    // The main part carries the identifier of the composite entry itself, so that identifier needs
    // a row in 型材参数表 as well; without it the whole entry is refused.
    rs.GetFieldValue("MAINID", partId[Main]);
    ReadSectionColumns(rs, whole.m_dIy, whole.m_dIz, whole.m_dWz1, whole.m_dWz2, whole.m_dWy1, whole.m_dWy2, whole.m_dSs,
                       whole.m_dSsy, whole.m_dThickness, whole.m_dArea, whole.m_dCx, whole.m_dCy, whole.m_strProfileDesc,
                       whole.m_sld);
    ReadStripConstant(rs, paramC, paramCSource);
    rs.Close();
  } catch (const std::exception& e) {
    if (rs.IsOpen()) rs.Close();
    m_strLoadError = e.what();
    return false;
  }
  for (int role : {Main, Up, Mid, Down}) {
    // An existing part passes on its rotation flag and type, which the library row does not
    // supply.
    if (m_pSub[role]) parts[role].CopySection(*m_pSub[role]);
    if (!parts[role].ReadPlainEntry(partId[role], &m_strLoadError)) return false;
    parts[role].m_nProID = partId[role];
  }
  // From here on the reading is done and the profile is changed; all refusals lie above this line.
  CopySection(whole);
  m_bInsulation = true;
  m_dParamC = paramC;
  m_strParamCSource = paramCSource;
  Process_ParamC();
  Process_ParamCSource();
  const std::string prefix = GetPrefix();
  for (int role : {Main, Up, Mid, Down}) {
    // Existing parts are reused, so pointers to them remain valid. New ones must be linked by
    // their own constructors, because the next loop uses m_pSub for all four roles without a null
    // test.
    QUNSubProfileBase* sub = m_pSub[role] ? m_pSub[role] : NewSub(role, prefix + kRoleWord[role]);
    // Assigns just the section values; the prefix and the owner links of the part are not touched.
    static_cast<QUNSectionValues&>(*sub) = parts[role];
    sub->Process_All();
  }
  for (int role : {Main, Down, Mid, Up}) {
    QUNSubProfileBase* sub = m_pSub[role];
    // Moves the part's centroid from the library's origin to the centroid of the whole. With CY 30
    // for the whole, 75 for the upper and 12 for the lower part, they become 45 and -18; their
    // distance stays 63, as CalcNewLengthProp needs it.
    sub->SetCx(sub->GetCx() - m_dCx);
    sub->SetCy(sub->GetCy() - m_dCy);
  }
  // Must come before CalcNewLengthProp: the extents follow from the library's own inertias and
  // moduli, which that call overwrites with the effective ones.
  GetExtentInfo();
  CalcNewLengthProp(m_dLength);
  return true;
}

QUNSubProfileBase* QUNProfileBase::NewSub(int role, const std::string& prefix) {
  switch (role) {
    case Down: return new QUNSubProfileOfDown(this, "", prefix);
    case Main: return new QUNSubProfileOfMain(this, "", prefix);
    case Mid: return new QUNSubProfileOfMid(this, "", prefix);
    default: return new QUNSubProfileOfUp(this, "", prefix);
  }
}

namespace {
// Extreme-fibre distance (mm) of a second moment (cm⁴) and a modulus (cm³); 0 when either is
// missing, so that no modulus is later made from an infinite distance.
double Extent(double I, double W) { return I > 0 && W > 0 ? I / W * 10.0 : 0.0; }
// The modulus (cm³) back from a second moment and an extent; 0 (a clear verdict for the
// templates) when the extent is unknown.
double Modulus(double I, double extent) { return extent > 0 ? I / extent * 10.0 : 0.0; }
}  // namespace

// The pairs are crossed for the y axis: Wy1 belongs to the low x side and Wy2 to the high one.
// CalcNewLengthProp has to use the same pairs when it turns the extents back into moduli.
void QUNProfileBase::GetExtentInfo() {
  m_dExtentHighY = Extent(m_dIz, m_dWz1);
  m_dExtentLowY = Extent(m_dIz, m_dWz2);
  m_dExtentLowX = Extent(m_dIy, m_dWy1);
  m_dExtentHighX = Extent(m_dIy, m_dWy2);
}

// Effective inertia in cm⁴ of two parts joined by an elastic strip, from inertias in cm⁴, areas in
// cm², centroid distances a1 and a2 in mm and the span L in m. The result lies between I1 + I2 for
// c = 0 and the full Is for a very stiff strip.
double QUNProfileBase::CalInfo(double I1, double I2, double A1, double A2, double a1, double a2, double c, double E,
                               double L) {
  constexpr double kPi2 = 9.869604401089358;
  const double d1 = 0.1 * a1, d2 = 0.1 * a2, l = 100.0 * L;
  const double S = A1 * d1 * d1 + A2 * d2 * d2;
  const double Is = I1 + I2 + S;
  if (Is <= 0) return 0.0;
  const double nu = S / Is;
  // Without a share from the distances the strip has no effect, and the division by nu further
  // down would fail.
  if (nu == 0) return Is;
  if (E <= 0) return Is;  // no strip stiffness given: taken as rigid
  const double a = d1 + d2;
  // k = λ²·(1 − ν); with parts of no own inertia (ν = 1) the limit Is·k/(π² + k) holds.
  const double k = c * a * a * l * l / (E * Is * nu);
  if (nu >= 1) return Is * k / (kPi2 + k);
  const double lambda2 = k / (1 - nu);
  return Is * (1 - nu) / (1 - nu * lambda2 / (kPi2 + lambda2));
}

// Adds to the parts' own inertias the share that the strip lets them carry together. For I1 = I2 =
// 10, A1 = A2 = 5 and a = 40 mm, As is 2.5 cm² and the full share 2.5 · 4² = 40; gamma = 0 gives
// 20 and gamma = 1 gives 60.
double QUNProfileBase::GammaInertia(double I1, double I2, double A1, double A2, double a, double c, double E,
                                    double L) {
  constexpr double kPi2 = 9.869604401089358;
  const double I0 = I1 + I2;
  if (!(A1 > 0) || !(A2 > 0) || a == 0) return I0;
  const double As = A1 * A2 / (A1 + A2);  // cm²
  const double Lmm = 1000.0 * L;
  double gamma = 0;
  // The factor 100 turns As into mm². With E = 70000, c = 80 and L = 3 in the example, gamma is
  // about 0.81 and the inertia about 52.3. The test of c comes first, so c = 0 means no connection
  // even when E is not given and the strip would otherwise count as rigid.
  if (c > 0 && Lmm > 0) gamma = E > 0 ? 1.0 / (1.0 + kPi2 * E * As * 100.0 / (c * Lmm * Lmm)) : 1.0;
  return I0 + gamma * As * (0.1 * a) * (0.1 * a);
}

// The books print the γ method (the strip's shear connection at the member's span): the section
// takes the values they print, with the distance between the two parts' own centroids.
void QUNProfileBase::CalcNewLengthProp(double length) {
  QUNSubProfileBase *up = m_pSub[Up], *down = m_pSub[Down], *main = m_pSub[Main];
  // An incomplete composite keeps its present values. The middle part is not asked for, since it
  // takes no part in the formula.
  if (!up || !down || !main) return;
  m_dIz = GammaInertia(up->GetIz(), down->GetIz(), up->GetArea(), down->GetArea(),
                       std::fabs(up->GetCy() - down->GetCy()), m_dParamC, m_dParamE, length);
  m_dIy = GammaInertia(up->GetIy(), down->GetIy(), up->GetArea(), down->GetArea(),
                       std::fabs(up->GetCx() - down->GetCx()), m_dParamC, m_dParamE, length);
  // The extents stay fixed while the inertia changes with the span: with an extent of 50 mm, 52.3
  // cm⁴ gives about 10.5 cm³. Nothing is sent here; the caller publishes afterwards.
  m_dWz1 = Modulus(m_dIz, m_dExtentHighY);
  m_dWz2 = Modulus(m_dIz, m_dExtentLowY);
  m_dWy1 = Modulus(m_dIy, m_dExtentLowX);
  m_dWy2 = Modulus(m_dIy, m_dExtentHighX);
}

namespace {
// The extents of a composite profile are part of its stream from this version on (before, a
// loaded composite profile divided by the default extents until its entry was read again).
constexpr int kExtentsStoredSince = 477;
static_assert(kExtentsStoredSince <= kQUNFormatVersion);
}  // namespace

// The order of the fields is the file format, the same for storing and loading. A new field has to
// go behind its own higher version test, or older files would be read out of step.
void QUNProfileBase::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  const int v = calccore::SerialVersion(ar, m_nFormatVersion);
  using calccore::Field;
  if (v >= 101) {
    Field(ar, m_dWz2), Field(ar, m_dWz1), Field(ar, m_dWy2), Field(ar, m_dWy1);
    Field(ar, m_dThickness), Field(ar, m_dSsy), Field(ar, m_dSs);
    Field(ar, m_nRotated);
    // The stream holds the identifier as a long, so it passes through a local variable in both
    // directions.
    long id = m_nProID;
    Field(ar, id);
    m_nProID = static_cast<std::int32_t>(id);
    Field(ar, m_strProfileDesc);
    Field(ar, m_dIz), Field(ar, m_dIy), Field(ar, m_dCy), Field(ar, m_dCx), Field(ar, m_dArea);
  }
  if (v >= 287) Field(ar, m_strType);
  if (v >= 391) Field(ar, m_sld);
  if (v >= 431) Field(ar, m_dLength), Field(ar, m_dParamC), Field(ar, m_dParamE);
  if (v >= 441) Field(ar, m_bInsulation);
  if (v >= kStripSourceStoredSince) {
    Field(ar, m_strParamCSource);
  } else if (ar.IsLoading()) {
    // The program's 80 of before, which no library or product gave: no shear connection.
    m_strParamCSource.clear();
    if (m_dParamC == 80.0) m_dParamC = 0;
  }
  if (v >= kExtentsStoredSince) {
    Field(ar, m_dExtentHighX), Field(ar, m_dExtentHighY), Field(ar, m_dExtentLowX), Field(ar, m_dExtentLowY);
  } else if (ar.IsLoading() && m_bInsulation) {
    // An older composite profile: the stored effective values give back the same extents.
    GetExtentInfo();
  }
}

void QUNProfileBase::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNWallContextObject::SerializeRelations(ar, table);
  if (ar.IsStoring()) {
    if (calccore::StoreVersion() < 431) return;
    // Empty roles are written too, so that the reader finds four entries in role order and can
    // tell the roles apart by position.
    for (QUNSubProfileBase* sub : m_pSub) calccore::WriteRelation(ar, sub);
    return;
  }
  if (m_nFormatVersion < 431 || !table) return;
  for (int role = 0; role < 4; ++role) {
    auto* sub = calccore::ReadRelation<QUNSubProfileBase>(ar, *table);
    if (!sub) continue;
    // A part that already has an owner was named twice in the file, which would lead to two
    // profiles deleting it.
    if (sub->GetInsulationProfile()) ar.Fail("型材部件被链接两次");
    if (!m_pSub[role]) LinkSub(role, sub);
  }
}

// ---- QUNProfileBaseSt ---------------------------------------------------------------------------

QUNProfileBaseSt::QUNProfileBaseSt(QUNInfoBase* info, const std::string& desc, const std::string& prefix,
                                   const std::string& postfix)
    : QUNProfileBase(info, desc), m_strPrefix(prefix), m_strPostfix(postfix) {}

QUNProfileBaseSt::QUNProfileBaseSt(QUNProfileBaseSt* other)
    : QUNProfileBase(other), m_strPrefix(other->m_strPrefix), m_strPostfix(other->m_strPostfix) {}

// An empty postfix leaves prefix and name apart; otherwise both are joined into one name. Prefix
// "A_" and postfix "1" turn Iy into "A_Iy1". The names are indexed by Value and must follow its
// order.
void QUNProfileBaseSt::StName(Value v, const std::string& prefix, const std::string& postfix, VariableParts& out) {
  static const char* const names[] = {"Area", "Cx", "Cy", "Iy", "Iz", "PRODESC", "PROID", "Sz",
                                      "Sy",   "t",  "SECKIND", "Wy1", "Wy2", "Wz1", "Wz2", "SLD"};
  if (postfix.empty()) {
    out.prefix = prefix;
    out.name = names[v];
    return;
  }
  out.held = prefix + names[v] + postfix;
  out.name = out.held;
}

void QUNProfileBaseSt::VariableOf(Value v, VariableParts& out) const { StName(v, m_strPrefix, m_strPostfix, out); }

void QUNProfileBaseSt::Serialize(CbArchive& ar) {
  QUNProfileBase::Serialize(ar);
  const int v = calccore::SerialVersion(ar, m_nFormatVersion);
  if (v >= 220) calccore::Field(ar, m_strPrefix);
  if (v >= 455) calccore::Field(ar, m_strPostfix);
}

// ---- QUNSubProfileBase --------------------------------------------------------------------------

QUNSubProfileBase::QUNSubProfileBase(QUNProfileBase* owner, const std::string& desc, const std::string& prefix)
    : QUNWallContextObject(owner && owner->GetCurrentInfo() ? owner->GetCurrentInfo()->GetQUNWallContext()
                                                            : owner ? owner->GetQUNWallContext() : nullptr),
      m_strPrefix(prefix) {
  m_strProfileDesc = desc;
}

QUNSubProfileBase::~QUNSubProfileBase() {
  for (int role = 0; role < 4; ++role)
    if (QUNProfileBase* p = m_pOwner[role]) p->UnlinkSub(role, this);
}

// Gives the first owner found. A part sends its values through this owner's check, so an unlinked
// part sends nothing.
QUNProfileBase* QUNSubProfileBase::GetInsulationProfile() const {
  for (int role : {QUNProfileBase::Up, QUNProfileBase::Mid, QUNProfileBase::Down, QUNProfileBase::Main})
    if (m_pOwner[role]) return m_pOwner[role];
  return nullptr;
}

QUNWallCheck* QUNSubProfileBase::GetQUNWallCheck() const {
  QUNProfileBase* p = GetInsulationProfile();
  return p ? p->GetPublishCheck() : nullptr;
}

void QUNSubProfileBase::VariableOf(Value v, VariableParts& out) const {
  static const std::string kNoPostfix;
  QUNProfileBaseSt::StName(v, m_strPrefix, kNoPostfix, out);
}

void QUNSubProfileBase::RunStatement(const std::string& statement) {
  if (QUNWallCheck* c = GetQUNWallCheck()) c->Process(statement, false);
}
void QUNSubProfileBase::RunAssignment(const calccore::Assignment& assignment) {
  if (QUNWallCheck* c = GetQUNWallCheck()) c->Process(assignment);
}

void QUNSubProfileBase::SetProID(int id) {
  // A part whose entry cannot be read keeps its section and identifier.
  if (!GetProfileData(id)) return;
  m_nProID = id;
  Process_All();
}

void QUNSubProfileBase::Process_All() {
  Process_Area();
  Process_ProID();
  Process_ProfileDesc();
  Process_Thickness();
  Process_Type();
  Process_Sld();
  Process_TurningValues();
}

void QUNSubProfileBase::PostProcessLoad() {
  // Relations are linked by then; a part that no profile took up has no check to publish to.
  if (GetInsulationProfile()) Process_All();
}

void QUNSubProfileBase::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  if (calccore::SerialVersion(ar, m_nFormatVersion) < 436) return;
  using calccore::Field;
  Field(ar, m_dArea), Field(ar, m_dCx), Field(ar, m_dCy), Field(ar, m_dIy), Field(ar, m_dIz);
  Field(ar, m_strProfileDesc);
  long id = m_nProID;
  Field(ar, id);
  m_nProID = static_cast<std::int32_t>(id);
  Field(ar, m_nRotated);
  Field(ar, m_sld);
  Field(ar, m_dSs), Field(ar, m_dSsy), Field(ar, m_dThickness);
  Field(ar, m_strType);
  Field(ar, m_dWy1), Field(ar, m_dWy2), Field(ar, m_dWz1), Field(ar, m_dWz2);
  Field(ar, m_strPrefix);
}

// ---- the leaves ---------------------------------------------------------------------------------

QUN_IMPLEMENT_REGISTRATION(QUNProfileOfPole)
QUN_IMPLEMENT_REGISTRATION(QUNDProfileOfPole)
QUN_IMPLEMENT_REGISTRATION(QUNProfileOfBeam)
QUN_IMPLEMENT_REGISTRATION(QUNProfileOfBeamComp)
QUN_IMPLEMENT_REGISTRATION(QUNProfileOfLinkPole)
QUN_IMPLEMENT_REGISTRATION(QUNProfileOfLPWeld)
QUN_IMPLEMENT_REGISTRATION(QUNProfileOfWeld)
QUN_IMPLEMENT_REGISTRATION(QUNStabFactorProfile)
QUN_IMPLEMENT_REGISTRATION(QUNProfileOfInsulation)

namespace {
// Names of Area, Cx, Cy, Iy, Iz, ProfileDesc, ProID, Ss, Ssy, Thickness, Type, Wy1, Wy2, Wz1,
// Wz2 after the prefix; empty: not published.
const char* const kPoleNames[] = {"Av",   "Cx",  "Cy",      "Ivy",  "Ivz",  "PRODESCV", "PROIDV", "Svz",
                                  "Svy",  "tv",  "SECKIND", "Wvy1", "Wvy2", "Wvz1",     "Wvz2"};
// An empty name keeps Cx and Cy of a beam from being published. Iz appears as "Ihx", so the beam
// sends it as BEAM_ with Ihx.
const char* const kBeamNames[] = {"Ah",  "",    "",        "Ihy",  "Ihx",  "PRODESCH", "PROIDH", "Shz",
                                  "Shy", "th",  "SECKIND", "Whyl", "Whyr", "Whxu",     "Whxd"};
void Named(std::string_view prefix, const char* const* names, QUNSectionValues::Value v,
           QUNSectionValues::VariableParts& out) {
  // The tables end at Wz2 and have no entry for Sld, so callers must handle that value before
  // coming here.
  if (!*names[v]) return;
  out.prefix = prefix;
  out.name = names[v];
}
}  // namespace

std::string QUNProfileOfPole::GetPrefix() const { return "POLE_"; }
void QUNProfileOfPole::VariableOf(Value v, VariableParts& out) const {
  if (v == Sld) SlideName(out);
  else Named("POLE_", kPoleNames, v, out);
}
std::string QUNDProfileOfPole::GetPrefix() const { return "POLE_D"; }
void QUNDProfileOfPole::VariableOf(Value v, VariableParts& out) const {
  // The slide has a fixed name here instead of the info's prefix used by SlideName, so it does not
  // depend on an info being attached.
  if (v == Sld) out.name = "POLE_DSLD";
  else Named("POLE_D", kPoleNames, v, out);
}
std::string QUNProfileOfBeam::GetPrefix() const { return "BEAM_"; }
void QUNProfileOfBeam::VariableOf(Value v, VariableParts& out) const {
  if (v == Sld) SlideName(out);
  else Named("BEAM_", kBeamNames, v, out);
}
