#include <bowframe/ArchProfiles.h>

#include <calccore/Statement.h>

QUNArchProfileBase::QUNArchProfileBase(QUNInfoBase* owner, const std::string& name, const std::string& prefix,
                                       const std::string& postfix)
    : QUNProfileBase(owner), m_strProfileDesc(name), m_strPrefix(prefix), m_strPostfix(postfix) {}

QUNArchProfileBase::QUNArchProfileBase(QUNArchProfileBase* other)
    : QUNProfileBase(other),
      m_dWz2(other->m_dWz2), m_dWz1(other->m_dWz1), m_dWy2(other->m_dWy2), m_dWy1(other->m_dWy1),
      m_dThickness(other->m_dThickness), m_dSsy(other->m_dSsy), m_dSs(other->m_dSs),
      m_nRotated(other->m_nRotated), m_nProID(other->m_nProID), m_strProfileDesc(other->m_strProfileDesc),
      m_dIz(other->m_dIz), m_dIy(other->m_dIy), m_dCy(other->m_dCy), m_dCx(other->m_dCx), m_dArea(other->m_dArea),
      m_strType(other->m_strType), m_strPrefix(other->m_strPrefix), m_strPostfix(other->m_strPostfix) {}

// The stream of the kernel's prefixed profiles, without the slide and the composite values these
// members never have.
void QUNArchProfileBase::Serialize(CbArchive& ar) {
  QUNProfileBase::Serialize(ar);
  for (double* v : {&m_dWz2, &m_dWz1, &m_dWy2, &m_dWy1, &m_dThickness, &m_dSsy, &m_dSs}) calccore::Field(ar, *v);
  calccore::Field(ar, m_nRotated);
  calccore::Field(ar, m_nProID);
  calccore::Field(ar, m_strProfileDesc);
  for (double* v : {&m_dIz, &m_dIy, &m_dCy, &m_dCx, &m_dArea}) calccore::Field(ar, *v);
  calccore::Field(ar, m_strType);
  calccore::Field(ar, m_strPrefix);
  calccore::Field(ar, m_strPostfix);
}

void QUNArchProfileBase::PostProcessLoad() {
  if (GetInfo() || GetCompoundInfo()) Process_All();
}

void QUNArchProfileBase::PublishNumber(const char* name, double value) {
  if (QUNWallCheck* c = GetQUNWallCheck()) c->Process(calccore::AssignNumber(m_strPrefix + name + m_strPostfix, value), false);
}

void QUNArchProfileBase::PublishText(const char* name, const std::string& value) {
  if (QUNWallCheck* c = GetQUNWallCheck()) c->Process(calccore::AssignText(m_strPrefix + name + m_strPostfix, value), false);
}

void QUNArchProfileBase::Process_All() {
  PublishNumber("Area", m_dArea);
  if (QUNWallCheck* c = GetQUNWallCheck())
    c->Process(calccore::AssignInt(m_strPrefix + "PROID" + m_strPostfix, m_nRotated ? -m_nProID : m_nProID), false);
  PublishText("PRODESC", m_strProfileDesc);
  PublishNumber("t", m_dThickness);
  PublishText("SECKIND", m_strType);
  PublishNumber("Iy", m_dIy);
  PublishNumber("Iz", m_dIz);
  PublishNumber("Sz", m_dSs);
  PublishNumber("Sy", m_dSsy);
  PublishNumber("Wy1", m_dWy1);
  PublishNumber("Wy2", m_dWy2);
  PublishNumber("Wz1", m_dWz1);
  PublishNumber("Wz2", m_dWz2);
  PublishNumber("Cx", m_dCx);
  PublishNumber("Cy", m_dCy);
}

void QUNArchProfileBase::SetArea(double v) { PublishNumber("Area", m_dArea = v); }
void QUNArchProfileBase::SetIy(double v) { PublishNumber("Iy", m_dIy = v); }
void QUNArchProfileBase::SetIz(double v) { PublishNumber("Iz", m_dIz = v); }
void QUNArchProfileBase::SetWy1(double v) { PublishNumber("Wy1", m_dWy1 = v); }
void QUNArchProfileBase::SetWy2(double v) { PublishNumber("Wy2", m_dWy2 = v); }
void QUNArchProfileBase::SetWz1(double v) { PublishNumber("Wz1", m_dWz1 = v); }
void QUNArchProfileBase::SetWz2(double v) { PublishNumber("Wz2", m_dWz2 = v); }
void QUNArchProfileBase::SetThickness(double v) { PublishNumber("t", m_dThickness = v); }
void QUNArchProfileBase::SetProfileDesc(const std::string& v) { PublishText("PRODESC", m_strProfileDesc = v); }

#define BOWFRAME_PROFILE(Class, Prefix)                                                                   \
  QUN_IMPLEMENT_REGISTRATION(Class)                                                                       \
  Class::Class(QUNInfoBase* owner, const std::string& name) : QUNArchProfileBase(owner, name, Prefix, "") { \
    owner->AddProfileBase(this);                                                                          \
    Process_All();                                                                                        \
  }
BOWFRAME_PROFILE(QUNProfileOfArchPole, "ARCHCIRC_")
BOWFRAME_PROFILE(QUNProfileOfDualSlopePole, "DUALSLOPE_")
BOWFRAME_PROFILE(QUNProfileOfEllipseArchPole, "ARCHELLIPS_")
BOWFRAME_PROFILE(QUNProfileOfParaArchPole, "ARCHPARA_")
BOWFRAME_PROFILE(QUNProfileOfSingleSlopePole, "SINGLESLOPE_")
