/*
 * Holds the inputs of five small design checks and connects them to the calculation. Each item is
 * an object built on QUNDesignObject that stores its inputs as plain members with working
 * defaults. Setters change a member through SetField, and the Process_ methods hand a member on
 * through PublishField; both pick the member by pointer, so neither spells out a calculation
 * variable. Results come back the other way: the verdict getters ask GetCheckResult for a named
 * result. The expansion gap also listens to the wall's material, which is an input it does not
 * store itself.
 */
#pragma once
// The small design-check items of a check point: the design basis and description, the
// expansion gap at the end of a mullion, the water-tightness index of the wall and of its
// windows, and the secondary structural sealant of an insulating glass unit.
#include <calccore/QUNDesignObject.h>
#include <calccore/QUNWallStruct.h>

#include <string>

// The class passes itself to its base as the template argument, which lets SetField, PublishField
// and CopyFields work on pointers to this class's own members. A new item modelled on this one
// must put its own name in the base, in both QUN_DECLARE macros and in the FieldTable type.
class QUNProjectInfo : public QUNDesignObject<QUNProjectInfo> {
  QUN_DECLARE_RUNTIME(QUNProjectInfo)
  QUN_DECLARE_REGISTRATION(QUNProjectInfo)

 public:
  QUNProjectInfo() = default;
  explicit QUNProjectInfo(QUNWallCheck* check);
  // Member defaults are set before the body runs, so CopyFields overwrites them with the other
  // object's values. The pointer is dereferenced without a test and must not be null. A bare
  // nullptr does not compile here, because it fits the QUNWallCheck constructor equally well.
  explicit QUNProjectInfo(QUNProjectInfo* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNProjectInfo>& Fields();
  std::string GetPrefixText() const override { return "PROJ_"; }
  std::string GetCalcTitle() const override { return "计算依据及说明"; }
  void InitCalcInfo() override;

  const std::string& GetDescription() const { return m_strDescription; }
  // Setter and Process_ method must name the same member pointer. If they differ, an edit changes
  // one field while another is handed to the calculation.
  void SetDescription(const std::string& v) { SetField(&QUNProjectInfo::m_strDescription, v); }
  void Process_Description() { PublishField(&QUNProjectInfo::m_strDescription); }

 private:
  std::string m_strDescription;
};

// The second base makes the gap a user of the wall's material: a change of that material arrives
// through Process_WallMaterial. The other items here have no such link.
class QUNRetractileGap : public QUNDesignObject<QUNRetractileGap>, public QUNWallMaterialUser {
  QUN_DECLARE_RUNTIME(QUNRetractileGap)
  QUN_DECLARE_REGISTRATION(QUNRetractileGap)

 public:
  QUNRetractileGap() = default;
  explicit QUNRetractileGap(QUNWallCheck* check);
  explicit QUNRetractileGap(QUNRetractileGap* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNRetractileGap>& Fields();
  std::string GetPrefixText() const override { return "PGAP_"; }
  std::string GetCalcTitle() const override { return "伸缩缝计算"; }
  void InitCalcInfo() override;

  // The result name is written out in full and repeats the prefix from GetPrefixText. Changing
  // "PGAP_" there means changing it here too.
  std::string GetGapOK() { return GetCheckResult("PGAP_LESS"); }

  double GetRealGap() const { return m_dRealGap; }
  double GetPoleLength() const { return m_dPoleLength; }
  double GetConstructError() const { return m_dConstructError; }
  double GetBuildingError() const { return m_dBuildingError; }
  double GetAdjustRatio() const { return m_dAdjustRatio; }
  void SetRealGap(double v) { SetField(&QUNRetractileGap::m_dRealGap, v); }
  void SetPoleLength(double v) { SetField(&QUNRetractileGap::m_dPoleLength, v); }
  void SetConstructError(double v) { SetField(&QUNRetractileGap::m_dConstructError, v); }
  void SetBuildingError(double v) { SetField(&QUNRetractileGap::m_dBuildingError, v); }
  void SetAdjustRatio(double v) { SetField(&QUNRetractileGap::m_dAdjustRatio, v); }
  // The material of the mullion whose ends the gap separates: the wall's mullion material, the
  // one the check point's mullion is calculated in too. Its thermal expansion sets the gap.
  std::string GetMemberMaterial();
  // The material has no member in this class, so it cannot go through PublishField as the other
  // inputs do and needs its own method.
  void Process_MemberMaterial();
  // Forwards the wall's notification to the gap's own publishing method, so both routes hand over
  // the same mullion material.
  void Process_WallMaterial() override { Process_MemberMaterial(); }
  void Process_RealGap() { PublishField(&QUNRetractileGap::m_dRealGap); }
  void Process_PoleLength() { PublishField(&QUNRetractileGap::m_dPoleLength); }
  void Process_ConstructError() { PublishField(&QUNRetractileGap::m_dConstructError); }
  // Publishes m_dBuildingError, despite the shorter name. The construction error is a separate
  // input with its own method above; both start at 3.0, so a mix-up does not show with the default
  // values.
  void Process_BuildError() { PublishField(&QUNRetractileGap::m_dBuildingError); }
  void Process_AdjustRatio() { PublishField(&QUNRetractileGap::m_dAdjustRatio); }

 private:
  double m_dRealGap = 20.0;
  double m_dPoleLength = 4.0;
  double m_dConstructError = 3.0;
  double m_dBuildingError = 3.0;
  double m_dAdjustRatio = 1.0;
};

class QUNWaterSealInfo : public QUNDesignObject<QUNWaterSealInfo> {
  QUN_DECLARE_RUNTIME(QUNWaterSealInfo)
  QUN_DECLARE_REGISTRATION(QUNWaterSealInfo)

 public:
  QUNWaterSealInfo() = default;
  explicit QUNWaterSealInfo(QUNWallCheck* check);
  explicit QUNWaterSealInfo(QUNWaterSealInfo* other) : QUNDesignObject(other) { CopyFields(*other); }
  // A copy holds the same values and belongs to no check point until it is placed in one.
  QUNWaterSealInfo(const QUNWaterSealInfo& other) : QUNDesignObject() { AssignFields(other); }
  // Assigns through AssignFields and does not call the base's operator=, which a
  // compiler-generated assignment would do. Going back to a defaulted one would bring the base's
  // state into the copy as well. The copy constructor above follows the same rule by starting from
  // a default base.
  QUNWaterSealInfo& operator=(const QUNWaterSealInfo& other) {
    AssignFields(other);
    return *this;
  }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNWaterSealInfo>& Fields();
  std::string GetPrefixText() const override { return "WSEAL_"; }
  std::string GetCalcTitle() const override { return "水密性指标值计算"; }
  void InitCalcInfo() override;
  // The height follows the check point's position: published before each calculation.

  std::string GetCalcSealValue();
  double GetElevation() const { return m_dElevation; }
  double GetRatioC() const { return m_dRatioC; }
  void SetElevation(double v) { SetField(&QUNWaterSealInfo::m_dElevation, v); }
  void SetRatioC(double v) { SetField(&QUNWaterSealInfo::m_dRatioC, v); }
  // Virtual, unlike Process_RatioC, so a derived class can replace the way the height is handed
  // over. Here it publishes the stored member as it stands.
  virtual void Process_Elevation() { PublishField(&QUNWaterSealInfo::m_dElevation); }
  void Process_RatioC() { PublishField(&QUNWaterSealInfo::m_dRatioC); }

 private:
  // Used as it stands until a height is set. QUNWatertightOfWindow keeps its own elevation with
  // the same default, and setting one object's height does not name the other's.
  double m_dElevation = 10.0;
  double m_dRatioC = 1.2;
};

// A separate item from QUNWaterSealInfo, with its own result prefix and inputs. The two share no
// data, although both have an elevation and a GetCalcSealValue.
class QUNWatertightOfWindow : public QUNDesignObject<QUNWatertightOfWindow> {
  QUN_DECLARE_RUNTIME(QUNWatertightOfWindow)
  QUN_DECLARE_REGISTRATION(QUNWatertightOfWindow)

 public:
  QUNWatertightOfWindow() = default;
  explicit QUNWatertightOfWindow(QUNWallCheck* check);
  explicit QUNWatertightOfWindow(QUNWatertightOfWindow* other) : QUNDesignObject(other) { CopyFields(*other); }
  // A copy holds the same values and belongs to no check point until it is placed in one.
  QUNWatertightOfWindow(const QUNWatertightOfWindow& other) : QUNDesignObject() { AssignFields(other); }
  QUNWatertightOfWindow& operator=(const QUNWatertightOfWindow& other) {
    AssignFields(other);
    return *this;
  }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNWatertightOfWindow>& Fields();
  std::string GetPrefixText() const override { return "WATERTIGHT_"; }
  std::string GetCalcTitle() const override { return "门窗水密性能计算"; }
  void InitCalcInfo() override;

  std::string GetCalcSealValue();
  // Choice lists; each returns the list's length. All three start from an empty list.
  static int GetMeteorologicalDataStringArray(QUNStringArray& list);
  static int GetWindLevelStringArray(QUNStringArray& list);
  static int GetRegionTypeStringArray(QUNStringArray& list);

  int GetMeteorologicalData() const { return m_nMeteorologicalData; }
  double GetElevation() const { return m_dElevation; }
  int GetWindLevel() const { return m_nWindLevel; }
  double GetAverageWindSpeed() const { return m_dAverageWindSpeed; }
  int GetRegionType() const { return m_nRegionType; }
  void SetMeteorologicalData(int v) { SetField(&QUNWatertightOfWindow::m_nMeteorologicalData, v); }
  void SetElevation(double v) { SetField(&QUNWatertightOfWindow::m_dElevation, v); }
  // Names the level only. The average wind speed is a member of its own, so a caller who moves
  // from level 8 to another level must also consider SetAverageWindSpeed, which starts at 19.0.
  void SetWindLevel(int v) { SetField(&QUNWatertightOfWindow::m_nWindLevel, v); }
  void SetAverageWindSpeed(double v) { SetField(&QUNWatertightOfWindow::m_dAverageWindSpeed, v); }
  void SetRegionType(int v) { SetField(&QUNWatertightOfWindow::m_nRegionType, v); }
  void Process_MeteData() { PublishField(&QUNWatertightOfWindow::m_nMeteorologicalData); }
  void Process_Elevation() { PublishField(&QUNWatertightOfWindow::m_dElevation); }
  void Process_WindLevel() { PublishField(&QUNWatertightOfWindow::m_nWindLevel); }
  void Process_AverageWindSpeed() { PublishField(&QUNWatertightOfWindow::m_dAverageWindSpeed); }
  void Process_RegionType() { PublishField(&QUNWatertightOfWindow::m_nRegionType); }

 private:
  int m_nMeteorologicalData = 0;
  double m_dElevation = 10.0;
  int m_nWindLevel = 8;
  double m_dAverageWindSpeed = 19.0;
  int m_nRegionType = 2;
};

class QUNMidGlassGlue : public QUNDesignObject<QUNMidGlassGlue> {
  QUN_DECLARE_RUNTIME(QUNMidGlassGlue)
  QUN_DECLARE_REGISTRATION(QUNMidGlassGlue)

 public:
  QUNMidGlassGlue() = default;
  explicit QUNMidGlassGlue(QUNWallCheck* check);
  explicit QUNMidGlassGlue(QUNMidGlassGlue* other) : QUNDesignObject(other) { CopyFields(*other); }
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNMidGlassGlue>& Fields();
  std::string GetPrefixText() const override { return "MGGLUE_"; }
  std::string GetCalcTitle() const override { return "中空玻璃结构胶计算"; }
  void InitCalcInfo() override;

  double GetWidthOfCal();
  double GetThicknessOfCal();
  // This check has three separate verdicts, read from the results ending in CLESS, DLESS and
  // GLESS. Reading one says nothing about the other two.
  std::string GetCalCSOK() { return GetCheckResult("MGGLUE_CLESS"); }
  std::string GetCalDSOK() { return GetCheckResult("MGGLUE_DLESS"); }
  std::string GetCheckOK() { return GetCheckResult("MGGLUE_GLESS"); }

  double GetWidthGls() const { return m_dWidthGls; }
  double GetWidth() const { return m_dWidth; }
  double GetThickness() const { return m_dThickness; }
  double GetTemperaturePos() const { return m_dTemperaturePos; }
  bool GetNeedCalcCs2() const { return m_bNeedCalcCs2; }
  double GetHeightGls() const { return m_dHeightGls; }
  const std::string& GetGlueName() const { return m_strGlueName; }
  double GetCompoundLoad() const { return m_dCompoundLoad; }
  double GetThicknessGls() const { return m_dThicknessGls; }
  // Members ending in Gls are distinct from those without it: m_dWidthGls starts at 1.0 and
  // m_dWidth at 7.0. Swapping the two setters still compiles, since both take a double.
  void SetWidthGls(double v) { SetField(&QUNMidGlassGlue::m_dWidthGls, v); }
  void SetWidth(double v) { SetField(&QUNMidGlassGlue::m_dWidth, v); }
  void SetThickness(double v) { SetField(&QUNMidGlassGlue::m_dThickness, v); }
  void SetTemperaturePos(double v) { SetField(&QUNMidGlassGlue::m_dTemperaturePos, v); }
  void SetNeedCalcCs2(bool v) { SetField(&QUNMidGlassGlue::m_bNeedCalcCs2, v); }
  void SetHeightGls(double v) { SetField(&QUNMidGlassGlue::m_dHeightGls, v); }
  void SetGlueName(const std::string& v) { SetField(&QUNMidGlassGlue::m_strGlueName, v); }
  void SetCompoundLoad(double v) { SetField(&QUNMidGlassGlue::m_dCompoundLoad, v); }
  void SetThicknessGls(double v) { SetField(&QUNMidGlassGlue::m_dThicknessGls, v); }
  void Process_WidthGls() { PublishField(&QUNMidGlassGlue::m_dWidthGls); }
  void Process_Width() { PublishField(&QUNMidGlassGlue::m_dWidth); }
  void Process_Thick() { PublishField(&QUNMidGlassGlue::m_dThickness); }
  void Process_TempPos() { PublishField(&QUNMidGlassGlue::m_dTemperaturePos); }
  void Process_NeedCalcCs2() { PublishField(&QUNMidGlassGlue::m_bNeedCalcCs2); }
  void Process_HeightGls() { PublishField(&QUNMidGlassGlue::m_dHeightGls); }
  // Publishes the sealant's name, m_strGlueName, although the method name suggests glass.
  void Process_GlsName() { PublishField(&QUNMidGlassGlue::m_strGlueName); }
  void Process_CompLoad() { PublishField(&QUNMidGlassGlue::m_dCompoundLoad); }
  void Process_ThicknessGls() { PublishField(&QUNMidGlassGlue::m_dThicknessGls); }

 private:
  double m_dWidthGls = 1.0;
  double m_dWidth = 7.0;
  double m_dThickness = 7.0;
  double m_dTemperaturePos = 0.125;
  bool m_bNeedCalcCs2 = true;
  double m_dHeightGls = 1.0;
  std::string m_strGlueName = "硅酮结构密封胶";  // a sealant of 结构胶强度表
  double m_dCompoundLoad = 1.4;
  double m_dThicknessGls = 6.0;
};
