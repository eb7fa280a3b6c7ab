/*
 * Calculates one pane as a model of four-node shells and keeps its input and extreme results. The
 * three setters supply the document, the plate data and the loads, and have to run before DoCalc.
 * DoCalc builds a fresh model, solves it for the design loads and then for the standard loads, and
 * has the model store the nodal results of both in the document. After a success the model stays
 * alive for the result tables; a failed solve discards it. Objects can also be looked up through a
 * static registry keyed by handle.
 */
#include "platefem/FEShellInfo.h"

#include <toolbase/Debug.h>

#include <cmath>
#include <exception>

#include "femesh/FeInfoDocument.h"
#include "platefem/MyStructObject.h"

math_Vector CFEShellInfo::m_maxDefor(0, 5, -1e10);
math_Vector CFEShellInfo::m_minDefor(0, 5, 1e10);
math_Vector CFEShellInfo::m_maxStress(0, 8, -1e10);
math_Vector CFEShellInfo::m_minStress(0, 8, 1e10);
int CFEShellInfo::m_currentDeformationIndex = -1;

CFEShellInfo::Registry& CFEShellInfo::g_FEPMap() {
  static Registry map(1);
  return map;
}

CFEShellInfo::CFEShellInfo(const QZUtil::String& prefix) : m_lHandle(CFENode::g_handle++), m_strPrefix(prefix) {}

// A copy takes over the handle of its source, so adding both to the registry leaves one entry
// under that number. The solved model and the last error are not carried over, while the document
// pointer is shared.
CFEShellInfo::CFEShellInfo(const CFEShellInfo& o)
    : CXBase(o),
      m_DesignLoads(o.m_DesignLoads),
      m_StandardLoads(o.m_StandardLoads),
      m_LoadFlags(o.m_LoadFlags),
      m_bOther(o.m_bOther),
      m_dAngle(o.m_dAngle),
      m_PlateValues(o.m_PlateValues),
      m_pDocument(o.m_pDocument),
      m_ColorSet(o.m_ColorSet),
      m_dMaxDisplacement(o.m_dMaxDisplacement),
      m_dMaxStress(o.m_dMaxStress),
      m_nMaxStressFace(o.m_nMaxStressFace),
      m_lHandle(o.m_lHandle),
      m_strPrefix(o.m_strPrefix) {}

CFEShellInfo& CFEShellInfo::operator=(const CFEShellInfo& o) {
  if (this == &o) return *this;
  CXBase::operator=(o);
  m_DesignLoads = o.m_DesignLoads;
  m_StandardLoads = o.m_StandardLoads;
  m_LoadFlags = o.m_LoadFlags;
  m_bOther = o.m_bOther;
  m_dAngle = o.m_dAngle;
  m_PlateValues = o.m_PlateValues;
  m_pDocument = o.m_pDocument;
  m_ColorSet = o.m_ColorSet;
  m_dMaxDisplacement = o.m_dMaxDisplacement;
  m_dMaxStress = o.m_dMaxStress;
  m_nMaxStressFace = o.m_nMaxStressFace;
  m_lHandle = o.m_lHandle;
  m_strPrefix = o.m_strPrefix;
  // The old model was solved for the former input, so it must not outlive the assignment. Tables
  // that need a model then report no data until DoCalc runs again.
  m_pModel.reset();
  return *this;
}

CFEShellInfo::~CFEShellInfo() { ClearInfo(); }

// A null object is not registered and yields 0; otherwise the object's own handle comes back as
// the key for Find and Remove.
long CFEShellInfo::Add(const CXPointer<CFEShellInfo>& object) {
  if (object.isNull()) return 0;
  Registry& map = g_FEPMap();
  if (map.Resizable() && map.Extent() >= map.NbBuckets()) map.ReSize(map.NbBuckets() * 2);
  map.Bind(object->GetHandle(), object);
  return object->GetHandle();
}

bool CFEShellInfo::Exist(long handle) { return g_FEPMap().IsBound(handle); }

void CFEShellInfo::Remove(long handle) {
  Registry& map = g_FEPMap();
  if (map.IsBound(handle)) map.UnBind(handle);
}

CXPointer<CFEShellInfo> CFEShellInfo::Find(long handle) {
  const CXPointer<CFEShellInfo>* p = g_FEPMap().Seek(handle);
  return p ? *p : CXPointer<CFEShellInfo>();
}

// The cast from void* is unchecked, so the caller must pass a CFeInfoDocument. It is held without
// ownership: ClearInfo only forgets the pointer, and the document has to stay alive while it is
// set here.
void CFEShellInfo::SetShellInfo(void* document) { m_pDocument = static_cast<CFeInfoDocument*>(document); }

// The angle is in degrees, and DoCalc reads the first entry of values as the plate thickness.
void CFEShellInfo::SetShellOther(double angle, bool flag, const QUNDoubleArray& values) {
  m_dAngle = angle;
  m_bOther = flag;
  m_PlateValues = values;
}

// The three arrays run in parallel by index, and the design list fixes the number of loads for
// both cases. Where the standard list is shorter the load counts as 0, and a missing flag means
// not vertical.
void CFEShellInfo::SetForceInfo(const QUNDoubleArray& design, const QUNDoubleArray& standard, const QUNIntArray& flags) {
  m_DesignLoads = design;
  m_StandardLoads = standard;
  m_LoadFlags = flags;
}

bool CFEShellInfo::CanCal() const { return m_pDocument && m_pDocument->GetElementInfoCount() != 0; }

namespace {
// Resultant of one load list. A load that is not flagged vertical acts at the plate angle plus
// 270 degrees, y = -q cos(angle) and z = +q sin(angle): across the pane towards +z (at 90 degrees
// wholly, at 30 degrees with half of it). Both load cases turn it so, so that the standard load
// pushes the pane the way the design load does (turned by the angle plus 90 degrees it would push
// the other face, and the deflection would be that of a load the pane does not carry).
void resultant(const QUNDoubleArray& loads, const QUNDoubleArray& count, const QUNIntArray& flags, double angle,
               double& x, double& y, double& z) {
  x = y = z = 0.0;
  const double vertical = 4.71238898038469;
  for (int i = 0; i < count.logicalLength(); ++i) {
    const bool flagged = i < flags.logicalLength() && flags[i] != 0;
    const double phi = flagged ? vertical : angle * M_PI / 180.0 + vertical;
    const double q = i < loads.logicalLength() ? loads[i] : 0.0;
    z += q * std::cos(phi);
    y += q * std::sin(phi);
  }
}
}  // namespace

bool CFEShellInfo::CalDesignLoad(double& x, double& y, double& z) const {
  resultant(m_DesignLoads, m_DesignLoads, m_LoadFlags, m_dAngle, x, y, z);
  return true;
}

bool CFEShellInfo::CalStandardLoad(double& x, double& y, double& z) const {
  resultant(m_StandardLoads, m_DesignLoads, m_LoadFlags, m_dAngle, x, y, z);
  return true;
}

void CFEShellInfo::ClearInfo() {
  m_pDocument = nullptr;
  m_DesignLoads.removeAll();
  m_StandardLoads.removeAll();
  m_LoadFlags.removeAll();
  m_PlateValues.removeAll();
  m_pModel.reset();
}

void CFEShellInfo::CreateFEObject() { m_pModel = std::make_unique<MyStructObject>(); }

bool CFEShellInfo::DoCalc() {
  if (!CanCal()) {
    m_strLastError = "no document or no elements";
    return false;
  }
  m_dMaxStress = m_dMaxDisplacement = 0.0;
  m_nMaxStressFace = 1;
  m_strLastError.clear();
  CreateFEObject();
  const double t = m_PlateValues.logicalLength() > 0 ? m_PlateValues[0] : 0.0;
  // Common exit for failures once the model exists: it records the reason, drops the model and
  // resets the extremes, so those of a half-finished run are not reported. It returns false so
  // that callers can pass that on.
  auto fail = [this](const std::string& why) {
    m_strLastError = why;
    m_pModel.reset();
    m_dMaxStress = m_dMaxDisplacement = 0.0;
    m_nMaxStressFace = 1;
    QZUtil::Debug::log(("cal shell failed: " + why).c_str(), 1, "FEShellInfo", __LINE__);
    return false;
  };
  // Written as a negated comparison so that a NaN thickness is refused along with zero and
  // negative ones.
  if (!(t > 0.0)) return fail("plate thickness missing");
  try {
    if (!m_pModel->CreateFEModel(m_pDocument)) return fail("the document does not describe a model of four-node shells");
    // Clamping comes before the cast, since a count of -1 would turn into a huge unsigned number.
    m_pModel->SetIterCount(static_cast<unsigned>(std::max(0, m_pDocument->m_nIterCount)));
    auto solve = [&](const char* which) -> bool {
      const SolveStatus s = m_pModel->CalNonLinearInfoX();
      if (s == SolveStatus::Converged) return true;
      const char* why = s == SolveStatus::Singular ? "singular system (insufficient supports)"
                        : s == SolveStatus::NotConverged ? "no convergence within the iteration count"
                                                          : "solution failed";
      fail(std::string(which) + ": " + why);
      return false;
    };
    double x, y, z;
    CalDesignLoad(x, y, z);
    m_pModel->SetLoadsInfo(m_pDocument, x, y, z, t);
    if (!solve("design loads")) return false;
    // Both faces: under a clamped or continuous edge, and under suction, the governing tension is
    // on the face on the negative side of the normal. The top face goes last, so that the model
    // holds its stresses as before.
    auto storeStresses = [&](bool design, double& governing, int& face) {
      double smax, smin;
      m_pModel->StoreNodeStress(m_pDocument, -1.0, design);
      m_pModel->GetMaxStressInfo(smax, smin, 6);
      // Kept aside because the next query overwrites smax. With 12 at the bottom and 9 at the top
      // the result is 12 on face -1; a tie goes to the top face.
      const double bottom = smax;
      m_pModel->StoreNodeStress(m_pDocument, 1.0, design);
      m_pModel->GetMaxStressInfo(smax, smin, 6);
      governing = std::max(smax, bottom);
      face = smax >= bottom ? 1 : -1;
    };
    m_pModel->StoreNodeDeformation(m_pDocument, true);
    double maxStress = 0.0, unused = 0.0;
    int face = 1, unusedFace = 1;
    storeStresses(true, maxStress, face);

    CalStandardLoad(x, y, z);
    m_pModel->SetLoadsInfo(m_pDocument, x, y, z, t);
    if (!solve("standard loads")) return false;
    m_pModel->StoreNodeDeformation(m_pDocument, false);
    storeStresses(false, unused, unusedFace);
    // Set only after both solves succeeded. The stress is that of the design loads, while the
    // displacement is taken from the model nodes as the standard load case left them.
    m_dMaxStress = maxStress;
    m_nMaxStressFace = face;
    m_dMaxDisplacement = MaxNodalDeformation(m_pModel->GetNodes());
    QZUtil::Debug::log("cal shell ok", 1, "FEShellInfo", __LINE__);

    // Loads the design case again without solving, so that the force table does not list the
    // standard loads.
    CalDesignLoad(x, y, z);
    m_pModel->SetLoadsInfo(m_pDocument, x, y, z, t);
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("numerical failure in an element (degenerate geometry)");
  }
  return true;
}

void CFEShellInfo::GetMaxInfo(double& stress, double& displacement) const {
  stress = m_dMaxStress;
  displacement = m_dMaxDisplacement;
}

int CFEShellInfo::GetMaxStressFace() const { return m_nMaxStressFace; }

void CFEShellInfo::GetExtends(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) const {
  // With no document or no nodes the box stays inverted, minimum 1e31 above maximum -1e31, which a
  // caller can test for.
  xmin = ymin = zmin = 1e31;
  xmax = ymax = zmax = -1e31;
  if (!m_pDocument) return;
  for (const CNodeInfo* n = m_pDocument->GetFirstNodeInfo(); n; n = m_pDocument->GetNextNodeInfo(n)) {
    xmin = std::min(xmin, n->X);
    ymin = std::min(ymin, n->Y);
    zmin = std::min(zmin, n->Z);
    xmax = std::max(xmax, n->X);
    ymax = std::max(ymax, n->Y);
    zmax = std::max(zmax, n->Z);
  }
}
