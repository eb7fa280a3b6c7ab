#pragma once
// CFEShellInfo: the exported entry object of the solver. It takes one panel (input document,
// plate angle and thickness, area loads with design and standard values), solves it for the
// design and the standard loads, stores the nodal results in the document, and writes result
// tables (RTF) and drawings for the calculation book. Objects are found again by handle.
#include <basekit/CXBase.h>
#include <basekit/CXPointer.h>
#include <basekit/TCollection.h>
#include <numkit/numkit.h>
#include <sketchlib/ValueArrays.h>
#include <sketchlib/XPlot.h>
#include <toolbase/QZString.h>

#include <functional>
#include <memory>

class CFeInfoDocument;
class MyStructObject;
class CShellElement;

enum STRESSENUM {
  STRESS_X = 0,
  STRESS_Y = 1,
  STRESS_Z = 2,
  STRESS_XY = 3,
  STRESS_YZ = 4,
  STRESS_ZX = 5,
  STRESS_MAX_PRINCIPAL = 6,
  STRESS_MIN_PRINCIPAL = 7,
  STRESS_MAX_SHEAR = 8
};

// A point inside one element for the contour drawings.
struct PointInfo {
  math_Vector natural{0, 2, 0.0};        // xi, eta, zeta
  int band = -1;                         // colour band, -1 when new
  math_Vector displacement{0, 5, 0.0};   // Dx .. Rz
  math_Vector stress{0, 8, 0.0};         // six components, major, minor principal, max shear
  PointInfo() = default;
  PointInfo(double xi, double eta, double zeta) {
    natural(0) = xi;
    natural(1) = eta;
    natural(2) = zeta;
  }
};

class CFEShellInfo : public CXBase {
  CX_DECLARE_RTTI(CFEShellInfo, CXBase)

 public:
  explicit CFEShellInfo(const QZUtil::String& prefix = QZUtil::String());
  // A copy takes every input and result, handle included, but never the source's model: the
  // model has one owner, so a copy has to calculate before it can give tables or drawings.
  CFEShellInfo(const CFEShellInfo& other);
  CFEShellInfo& operator=(const CFEShellInfo& other);
  ~CFEShellInfo() override;

  // Registry.
  static long Add(const CXPointer<CFEShellInfo>& object);
  static bool Exist(long handle);
  static void Remove(long handle);
  static CXPointer<CFEShellInfo> Find(long handle);
  long GetHandle() const { return m_lHandle; }

  // Inputs and results.
  void SetShellInfo(void* document);
  void SetShellOther(double angle, bool flag, const QUNDoubleArray& values);
  void SetForceInfo(const QUNDoubleArray& design, const QUNDoubleArray& standard, const QUNIntArray& flags);
  bool CanCal() const;
  // false when nothing can be calculated, when the document does not describe a complete model
  // of four-node shells, when a material constant is missing, when the system is singular, or
  // when the Newton iteration does not converge within the document's iteration count. The
  // model is dropped then, so tables and drawings report that there are no results.
  bool DoCalc();
  // stress: the largest major principal stress of the design loads over both faces of the shell;
  // displacement: the largest nodal displacement of the standard loads.
  void GetMaxInfo(double& stress, double& displacement) const;
  // The face of that stress: 1 for the face on the positive side of the shell normal (zeta = +1),
  // -1 for the other one.
  int GetMaxStressFace() const;
  QZUtil::String GetPrefixString() const { return m_strPrefix; }
  // Why the last DoCalc failed (empty after success).
  const std::string& GetLastError() const { return m_strLastError; }

  // Result tables (RTF, appended to out).
  void DoOutputDescTable(const QZUtil::String& material, QZUtil::String& out);
  void DoOutputNodeTable(const QZUtil::String& unused, QZUtil::String& out);
  void DoOutputElementTable(const QZUtil::String& unused, QZUtil::String& out);
  void DoOutputForceTable(const QZUtil::String& unused, QZUtil::String& out);
  void DoOutputDeformationTable(const QZUtil::String& unused, QZUtil::String& out, bool design);
  void DoOutputStressTable(const QZUtil::String& unused, QZUtil::String& out, bool design);

  // Result drawings (the picture replaces the content of out).
  void DoDrawFrame(const QZUtil::String& prefix, QZUtil::String& out);
  void DoOutputSupportDrawing(const QZUtil::String& prefix, QZUtil::String& out);
  void DoOutputElementDrawing(const QZUtil::String& prefix, QZUtil::String& out);
  void DoOutputDeformationDrawing(const QZUtil::String& prefix, QZUtil::String& out);
  void DoOutputStressDrawing(const QZUtil::String& prefix, QZUtil::String& out, STRESSENUM kind);
  QZUtil::String GetDrawingTitle(const QZUtil::String& prefix, int kind) const;
  // Colour band of value v for component k between min[k] and max[k] (1 .. colour count).
  int GetIndex(const math_Vector& max, const math_Vector& min, int k, double v) const;

  XColorSet& ColorSet() { return m_ColorSet; }
  MyStructObject* Model() const { return m_pModel.get(); }

  // Load resultants (x, y, z) of the design and the standard loads.
  bool CalDesignLoad(double& x, double& y, double& z) const;
  bool CalStandardLoad(double& x, double& y, double& z) const;
  // Extents of the document's nodes: xmin, ymin, zmin, xmax, ymax, zmax.
  void GetExtends(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) const;

  static math_Vector m_maxDefor, m_minDefor, m_maxStress, m_minStress;
  static int m_currentDeformationIndex;

 protected:
  void ClearInfo();
  void CreateFEObject();

 private:
  using Registry = TCollection_DataMapOfBase<long, CXPointer<CFEShellInfo>, TCollection_MapHasher<long>>;
  static Registry& g_FEPMap();

  void DrawFrame(XPlot& plot, bool numbered);
  // The contour fill of a quadrilateral part of an element: by the displacement's bands (Draw)
  // or the stress's (DrawStress), refined where the corners' bands differ.
  void Draw(PointInfo& centre, PointInfo& c1, PointInfo& c2, PointInfo& c3, PointInfo& c4, XPlot& plot,
            CShellElement* element) {
    FillBands(centre, c1, c2, c3, c4, plot, element, false, 0);
  }
  void DrawStress(PointInfo& centre, PointInfo& c1, PointInfo& c2, PointInfo& c3, PointInfo& c4, XPlot& plot,
                  CShellElement* element) {
    FillBands(centre, c1, c2, c3, c4, plot, element, true, 0);
  }
  void FillBands(PointInfo& centre, PointInfo& c1, PointInfo& c2, PointInfo& c3, PointInfo& c4, XPlot& plot,
                 CShellElement* element, bool stress, int depth);
  void DrawSupportedEdges(XPlot& plot, CShellElement* element);
  void DrawLegend(XPlot& plot, int k, const math_Vector& max, const math_Vector& min, double xmax, double ymin,
                  double ymax);
  void GetPointInfo(PointInfo& p, CShellElement* element);
  void GetPointStressInfo(PointInfo& p, CShellElement* element);
  bool BeginPlot(XPlot& plot, const QZUtil::String& title, double rightMargin);
  void FinishPlot(XPlot& plot, QZUtil::String& out, int type);
  // A plan drawing at the line-drawing paper size; false (and the no-drawing text) without a model.
  bool LineDrawing(const QZUtil::String& title, QZUtil::String& out, const std::function<void(XPlot&)>& content);

  QUNDoubleArray m_DesignLoads, m_StandardLoads;
  QUNIntArray m_LoadFlags;
  bool m_bOther = false;
  double m_dAngle = 90.0;
  QUNDoubleArray m_PlateValues;
  CFeInfoDocument* m_pDocument = nullptr;
  XColorSet m_ColorSet;
  double m_dMaxDisplacement = 0.0;
  double m_dMaxStress = 0.0;
  int m_nMaxStressFace = 1;
  long m_lHandle;
  QZUtil::String m_strPrefix;
  std::unique_ptr<MyStructObject> m_pModel;
  std::string m_strLastError;
  std::uint32_t m_uSavedPaperSize = 0;
};
