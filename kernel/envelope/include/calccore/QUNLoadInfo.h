#pragma once
// The load object of a check point: the height of the checked position, the wind-pressure shape
// coefficients, the subordinate areas of the wall, the mullion and the transom, the dead weight
// of the facade and the importance, magnification, interference and seismic combination
// coefficients, from which its four steps calculate the wind, seismic and combined loads.
// The four classes differ only in the flags that say whether the mullion and the transom have
// subordinate areas of their own; the glass pane, the mullion and the transom write into the
// load object that WriteTarget finds.
#include <calccore/QUNDesignObject.h>

#include <cstdint>
#include <string>

class CbArchive;

using EN_LOADPOS_TYPE = std::int32_t;
using EN_WINDPOS = std::int32_t;
using EN_SURFACELOAD_DIRECTION = std::int32_t;

class QUNLoadBase : public QUNInfoBase {
  QUN_DECLARE_RUNTIME(QUNLoadBase)

 public:
  QUNLoadBase() = default;
  explicit QUNLoadBase(QUNWallCheck* check) : QUNInfoBase(check) {}
  explicit QUNLoadBase(QUNLoadBase* other) : QUNInfoBase(other) {}
};

class QUNLoadInfo : public QUNDesignObject<QUNLoadInfo, QUNLoadBase> {
  QUN_DECLARE_RUNTIME(QUNLoadInfo)
  QUN_DECLARE_REGISTRATION(QUNLoadInfo)

 public:
  QUNLoadInfo() = default;
  explicit QUNLoadInfo(QUNWallCheck* check);
  explicit QUNLoadInfo(QUNLoadInfo* other) : QUNDesignObject(other) { CopyFields(*other); }
  QUNLoadInfo& operator=(const QUNLoadInfo& other);
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNLoadInfo>& Fields();

  // The load object the glass pane, the mullion and the transom write into: in a framed glass
  // wall (QUNSchema_MKMQ), the check point's QUNLoadInfoPHB, else its QUNLoadInfoB; null when
  // there is none or the wall is of another schema.
  static QUNLoadInfo* WriteTarget(QUNWallCheck* check);
  // Whether the check point's members write into this object, and whether a glass does.
  bool MembersWrite() const;
  bool GlassWrites() const;
  // The structure importance coefficient γ0 (JGJ 102-2003 5.1.6) goes with the loads. An object
  // whose loads the framed wall's schema takes from the load object (the pane, the connectors)
  // has <prefix>IMPORTANTCOEF bound to LOAD_IMPORTANTCOEF there and <prefix>IMPORTANTLOAD to 1;
  // its own row publishes 0 and 0, which stand where its loads are its own, and its book then
  // says which γ0 it took.
  static void PublishOwnLoadsImportance(const QUNInfoBase& object, const calccore::StatementSink& run);

  std::string GetPrefixText() const override { return "LOAD_"; }
  std::string GetCalcTitle() const override { return "荷载计算"; }
  void InitCalcInfo() override;

  // The shape coefficients the wind templates finally used.
  double GetCurrentShapeCoefP();
  double GetCurrentShapeCoefN();

  void SetLoadpos(EN_LOADPOS_TYPE position);
  void SetWindPosition(EN_WINDPOS position);

  double GetElevation() const { return m_dElevation; }
  bool GetInnerCalc() const { return m_bInnerCalc; }
  double GetBaseWeight() const { return m_dBaseWeight; }
  double GetImportantCoef() const { return m_dImportantCoef; }
  double GetShapeCoefPositiveSurface() const { return m_dShapeCoefPositiveSurface; }
  double GetShapeCoefNegativeSurface() const { return m_dShapeCoefNegativeSurface; }
  double GetClosed() const { return m_dClosed; }
  double GetSubordinationArea() const { return m_dSubordinationArea; }
  bool GetGivenShapeCoef() const { return m_bGivenShapeCoef; }
  double GetShapeCoefP() const { return m_dShapeCoefP; }
  double GetShapeCoefN() const { return m_dShapeCoefN; }
  double GetSubordinationAreaPole() const { return m_dSubordinationAreaPole; }
  double GetSubordinationAreaBeam() const { return m_dSubordinationAreaBeam; }
  // Whether the subordinate areas follow the members (the mullion's widths and storey height, the
  // transom's length and panel heights) or keep the values the user gave.
  bool GetAutoChangeArea() const { return m_bAutoChangeArea; }
  // Whether the panel weight is the user's, or follows the glass's thickness.
  bool GetGivenBaseWeight() const { return m_bGivenBaseWeight; }
  EN_WINDPOS GetWindPosition() const { return m_nWindPosition; }
  EN_LOADPOS_TYPE GetLoadpos() const { return m_nLoadpos; }
  double GetScalefactor() const { return m_dScalefactor; }
  double GetInterferenceFactor() const { return m_dInterferenceFactor; }
  double GetEarthQuakeCombCoef() const { return m_dEarthQuakeCombCoef; }
  bool GetHasPoleArea() const { return m_bHasPoleArea; }
  bool GetHasBeamArea() const { return m_bHasBeamArea; }

  void SetElevation(double v) { SetField(&QUNLoadInfo::m_dElevation, v); }
  void SetInnerCalc(bool v) { SetField(&QUNLoadInfo::m_bInnerCalc, v); }
  void SetBaseWeight(double v) { SetField(&QUNLoadInfo::m_dBaseWeight, v); }
  void SetImportantCoef(double v) { SetField(&QUNLoadInfo::m_dImportantCoef, v); }
  void SetShapeCoefPositiveSurface(double v) { SetField(&QUNLoadInfo::m_dShapeCoefPositiveSurface, v); }
  void SetShapeCoefNegativeSurface(double v) { SetField(&QUNLoadInfo::m_dShapeCoefNegativeSurface, v); }
  void SetClosed(double v) { SetField(&QUNLoadInfo::m_dClosed, v); }
  void SetSubordinationArea(double v) { SetField(&QUNLoadInfo::m_dSubordinationArea, v); }
  void SetGivenShapeCoef(bool v) { SetField(&QUNLoadInfo::m_bGivenShapeCoef, v); }
  void SetShapeCoefP(double v) { SetField(&QUNLoadInfo::m_dShapeCoefP, v); }
  void SetShapeCoefN(double v) { SetField(&QUNLoadInfo::m_dShapeCoefN, v); }
  void SetSubordinationAreaPole(double v) { SetField(&QUNLoadInfo::m_dSubordinationAreaPole, v); }
  void SetSubordinationAreaBeam(double v) { SetField(&QUNLoadInfo::m_dSubordinationAreaBeam, v); }
  // The switches publish only whether the book says the value is the user's:
  // calccore::UpdateDerivedLoads writes the members' values in.
  void SetAutoChangeArea(bool v) { SetField(&QUNLoadInfo::m_bAutoChangeArea, v); }
  void SetGivenBaseWeight(bool v) { SetField(&QUNLoadInfo::m_bGivenBaseWeight, v); }
  void SetScalefactor(double v) { SetField(&QUNLoadInfo::m_dScalefactor, v); }
  void SetInterferenceFactor(double v) { SetField(&QUNLoadInfo::m_dInterferenceFactor, v); }
  void SetEarthQuakeCombCoef(double v) { SetField(&QUNLoadInfo::m_dEarthQuakeCombCoef, v); }
  void SetHasPoleArea(bool v) { SetField(&QUNLoadInfo::m_bHasPoleArea, v); }
  void SetHasBeamArea(bool v) { SetField(&QUNLoadInfo::m_bHasBeamArea, v); }

  void Process_BaseWeight() { PublishField(&QUNLoadInfo::m_dBaseWeight); }
  void Process_Closed() { PublishField(&QUNLoadInfo::m_dClosed); }
  void Process_Elevation() { PublishField(&QUNLoadInfo::m_dElevation); }
  void Process_GivenShapeCoef() { PublishField(&QUNLoadInfo::m_bGivenShapeCoef); }
  void Process_HasBeamArea() { PublishField(&QUNLoadInfo::m_bHasBeamArea); }
  void Process_HasPoleArea() { PublishField(&QUNLoadInfo::m_bHasPoleArea); }
  void Process_ImportantCoef() { PublishField(&QUNLoadInfo::m_dImportantCoef); }
  void Process_InnerCalc() { PublishField(&QUNLoadInfo::m_bInnerCalc); }
  void Process_LoadPos() { PublishField(&QUNLoadInfo::m_nLoadpos); }
  void Process_ShapeCoefN() { PublishField(&QUNLoadInfo::m_dShapeCoefN); }
  void Process_ShapeCoefNegativeSurface() { PublishField(&QUNLoadInfo::m_dShapeCoefNegativeSurface); }
  void Process_ShapeCoefP() { PublishField(&QUNLoadInfo::m_dShapeCoefP); }
  void Process_ShapeCoefPositiveSurface() { PublishField(&QUNLoadInfo::m_dShapeCoefPositiveSurface); }
  void Process_SubordinationArea() { PublishField(&QUNLoadInfo::m_dSubordinationArea); }
  void Process_SubordinationAreaBeam() { PublishField(&QUNLoadInfo::m_dSubordinationAreaBeam); }
  void Process_SubordinationAreaPole() { PublishField(&QUNLoadInfo::m_dSubordinationAreaPole); }
  void Process_WindPosition() { PublishField(&QUNLoadInfo::m_nWindPosition); }
  void Process_EarthQuakeCombCoef() { PublishField(&QUNLoadInfo::m_dEarthQuakeCombCoef); }
  void Process_InterferenceFactor() { PublishField(&QUNLoadInfo::m_dInterferenceFactor); }
  void Process_Scalefactor() { PublishField(&QUNLoadInfo::m_dScalefactor); }

 protected:
  double m_dElevation = 10.0;
  bool m_bInnerCalc = false;
  double m_dBaseWeight = 0.5;
  double m_dImportantCoef = 1.0;
  double m_dShapeCoefPositiveSurface = 1.0;
  double m_dShapeCoefNegativeSurface = -1.0;
  double m_dClosed = 1.0;
  double m_dSubordinationArea = 1.0;
  bool m_bGivenShapeCoef = false;
  double m_dShapeCoefP = 1.2;
  double m_dShapeCoefN = -1.2;
  double m_dSubordinationAreaPole = 4.0;
  double m_dSubordinationAreaBeam = 1.0;
  bool m_bAutoChangeArea = true;
  EN_WINDPOS m_nWindPosition = 0;
  EN_LOADPOS_TYPE m_nLoadpos = 0;
  double m_dScalefactor = 1.0;
  double m_dInterferenceFactor = 1.0;
  double m_dEarthQuakeCombCoef = 0.5;
  bool m_bHasPoleArea = false;
  bool m_bHasBeamArea = false;
  bool m_bGivenBaseWeight = false;
};

// The three load classes a wall schema may name instead of the plain one; they differ in the
// two area flags only.
#define QUN_DECLARE_LOAD_CLASS(Class)                                                     \
  class Class : public QUNLoadInfo {                                                      \
    QUN_DECLARE_RUNTIME(Class)                                                            \
    QUN_DECLARE_REGISTRATION(Class)                                                       \
                                                                                          \
   public:                                                                                \
    Class();                                                                              \
    explicit Class(QUNWallCheck* check);                                                  \
    explicit Class(Class* other) : QUNLoadInfo(other) {}                                  \
    static CbObject* CreateMyObject(CbObject* parent);                                    \
  };
QUN_DECLARE_LOAD_CLASS(QUNLoadInfoB)
QUN_DECLARE_LOAD_CLASS(QUNLoadInfoPB)
QUN_DECLARE_LOAD_CLASS(QUNLoadInfoPHB)
#undef QUN_DECLARE_LOAD_CLASS

// A surface load: design value, standard value and direction.
class QUNSurfaceLoad {
 public:
  QUNSurfaceLoad() = default;
  QUNSurfaceLoad(double design, double standard, EN_SURFACELOAD_DIRECTION direction)
      : m_dStandard(standard), m_nDirection(direction), m_dDesign(design) {}
  explicit QUNSurfaceLoad(const QUNSurfaceLoad* other) : QUNSurfaceLoad(*other) {}
  QUNSurfaceLoad(const QUNSurfaceLoad&) = default;
  QUNSurfaceLoad& operator=(const QUNSurfaceLoad&) = default;
  virtual ~QUNSurfaceLoad() = default;
  bool operator==(const QUNSurfaceLoad& o) const {
    return m_dStandard == o.m_dStandard && m_nDirection == o.m_nDirection && m_dDesign == o.m_dDesign;
  }
  void Set(double design, double standard, EN_SURFACELOAD_DIRECTION direction) {
    m_dDesign = design;
    m_dStandard = standard;
    m_nDirection = direction;
  }
  double GetStandard() const { return m_dStandard; }
  void SetStandard(double v) { m_dStandard = v; }
  EN_SURFACELOAD_DIRECTION GetDirection() const { return m_nDirection; }
  void SetDirection(EN_SURFACELOAD_DIRECTION v) { m_nDirection = v; }
  double GetDesign() const { return m_dDesign; }
  void SetDesign(double v) { m_dDesign = v; }
  // "[design,standard,direction]"
  std::string GetLoadString() const;
  void Serialize(CbArchive& ar);

 private:
  double m_dStandard = 1.0;
  EN_SURFACELOAD_DIRECTION m_nDirection = 0;
  double m_dDesign = 1.5;
};
