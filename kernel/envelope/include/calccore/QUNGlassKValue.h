/*
 * Keeps the inputs of two calculations, heat transfer and sound insulation, and passes them to
 * their calculation steps. In both classes setters change members through SetField and the
 * Process_ methods hand them on through PublishField, while text getters return the results. Both
 * override StepFilter, so the wall's part can be left out and the glazing calculated alone. The
 * heat item owns its layer stack and frame profile lists and converts older data on loading. The
 * sound item can take its glazing from the check point's glass instead of its own members, so its
 * stored values are not always the ones calculated.
 */
#pragma once
// The thermal items of a check point: the U-value of the glazing (its layer stack, coatings,
// film coefficients, season and cavity geometry) and of the wall (glass area and the frame
// profiles' areas and U-values), and the airborne sound insulation of glazing and wall.
#include <calccore/QUNDesignObject.h>
#include <calccore/QUNGLayer.h>

#include <cstdint>
#include <string>

class CbArchive;
// Lets the layer stack be streamed like a simple value, and returning the archive allows chaining.
// The writing operator also takes a non-const reference, in line with QUNGLayerStructs::Serialize,
// which is not const either, so a const stack cannot be written through it.
CbArchive& operator<<(CbArchive& ar, QUNGLayerStructs& layers);
CbArchive& operator>>(CbArchive& ar, QUNGLayerStructs& layers);

using EN_CWALLANGLE_TYPE = std::int32_t;  // 0 垂直, 1 水平, 2 其它倾斜(45度左右)
using EN_SEASON = std::int32_t;

// The glazing is described by m_glassLayers, the frame by three lists (areas, U-values and
// descriptions). The remaining inputs are single values.
class QUNGlassKValue : public QUNDesignObject<QUNGlassKValue> {
  QUN_DECLARE_RUNTIME(QUNGlassKValue)
  QUN_DECLARE_REGISTRATION(QUNGlassKValue)

 public:
  QUNGlassKValue() = default;
  explicit QUNGlassKValue(QUNWallCheck* check);
  explicit QUNGlassKValue(QUNGlassKValue* other) : QUNDesignObject(other) { CopyFields(*other); }
  QUNGlassKValue& operator=(const QUNGlassKValue& other);
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNGlassKValue>& Fields();
  std::string GetPrefixText() const override { return "KVALUE_"; }
  std::string GetCalcTitle() const override { return "幕墙玻璃U值计算"; }
  void InitCalcInfo() override;
  void PostProcessLoad() override;
  // An older file's single frame profile becomes the list when it is read (PostProcessLoad).
  QUNWallCheck* LoadPublishingCheck() const override {
    // Null holds back publishing while an older file is read, so the single profile is not handed
    // over before PostProcessLoad has made the list. The limit is inclusive: version 300 gives
    // null, version 301 gives the base's check point.
    return m_nFormatVersion <= 300 ? nullptr : QUNInfoBase::LoadPublishingCheck();
  }

  std::string GetGlassKValue();
  std::string GetWallKValue();
  // Coating names and their emissivities (材料导热系数表, category 9); returns the count.
  static int GetGlassFilmTypes(QUNStringArray& names, QUNDoubleArray& emissivities);
  static QUNStringArray* GetWallAngleList();

  EN_CWALLANGLE_TYPE GetWallAngleType() const { return m_nWallAngleType; }
  double GetPoleTransferHeat() const { return m_dPoleTransferHeat; }
  double GetPoleArea() const { return m_dPoleArea; }
  double GetInterK() const { return m_dInterK; }
  double GetGlassLowECheckRatio() const { return m_dGlassLowECheckRatio; }
  // Returns a copy of the whole stack. Calling Add on the result changes only that temporary; to
  // edit the layers, keep the copy, change it and pass it to SetGlassLayers.
  QUNGLayerStructs GetGlassLayers() const { return m_glassLayers; }
  double GetGlassCheckRatio() const { return m_dGlassCheckRatio; }
  double GetGlassArea() const { return m_dGlassArea; }
  int GetCalTotalK() const { return m_nCalTotalK; }
  // This getter and the next two return copies as well. The lists belong together by position, so
  // adding or removing a profile means editing all three and calling three setters.
  QUNDoubleArray GetAreas() const { return m_areas; }
  QUNDoubleArray GetKvalues() const { return m_kvalues; }
  QUNStringArray GetProfileDescs() const { return m_profileDescs; }
  EN_SEASON GetSeason() const { return m_nSeason; }
  double GetOuterK() const { return m_dOuterK; }
  double GetAirAngle() const { return m_dAirAngle; }
  double GetH() const { return m_dH; }
  double GetLambdaPVB() const { return m_dLambdaPVB; }
  const std::string& GetGlassFilmType() const { return m_strGlassFilmType; }

  void SetWallAngleType(EN_CWALLANGLE_TYPE v) { SetField(&QUNGlassKValue::m_nWallAngleType, v); }
  void SetPoleTransferHeat(double v) { SetField(&QUNGlassKValue::m_dPoleTransferHeat, v); }
  void SetPoleArea(double v) { SetField(&QUNGlassKValue::m_dPoleArea, v); }
  // SetSeason replaces the inner film coefficient, so a value of one's own must be set after the
  // season, not before it.
  void SetInterK(double v) { SetField(&QUNGlassKValue::m_dInterK, v); }
  void SetGlassLowECheckRatio(double v) { SetField(&QUNGlassKValue::m_dGlassLowECheckRatio, v); }
  // The stack is replaced as a whole. This line does not ask QUNGLayerStructs::IsValid, so a
  // caller who builds a stack should do so first.
  void SetGlassLayers(const QUNGLayerStructs& v) { SetField(&QUNGlassKValue::m_glassLayers, v); }
  void SetGlassCheckRatio(double v) { SetField(&QUNGlassKValue::m_dGlassCheckRatio, v); }
  void SetGlassArea(double v) { SetField(&QUNGlassKValue::m_dGlassArea, v); }
  void SetCalTotalK(int v) { SetField(&QUNGlassKValue::m_nCalTotalK, v); }
  void SetAreas(const QUNDoubleArray& v) { SetField(&QUNGlassKValue::m_areas, v); }
  void SetKvalues(const QUNDoubleArray& v) { SetField(&QUNGlassKValue::m_kvalues, v); }
  void SetProfileDescs(const QUNStringArray& v) { SetField(&QUNGlassKValue::m_profileDescs, v); }
  // The season, and the inner film coefficient that goes with it.
  void SetSeason(EN_SEASON v);
  void SetOuterK(double v) { SetField(&QUNGlassKValue::m_dOuterK, v); }
  void SetAirAngle(double v) { SetField(&QUNGlassKValue::m_dAirAngle, v); }
  void SetH(double v) { SetField(&QUNGlassKValue::m_dH, v); }
  void SetLambdaPVB(double v) { SetField(&QUNGlassKValue::m_dLambdaPVB, v); }
  void SetGlassFilmType(const std::string& v) { SetField(&QUNGlassKValue::m_strGlassFilmType, v); }

  void Process_CalTotalK() { PublishField(&QUNGlassKValue::m_nCalTotalK); }
  void Process_GlassArea() { PublishField(&QUNGlassKValue::m_dGlassArea); }
  void Process_GlassCheckRatio() { PublishField(&QUNGlassKValue::m_dGlassCheckRatio); }
  // Publishes m_dGlassLowECheckRatio; the method name differs from the member's.
  void Process_GlassLowECheckPoint() { PublishField(&QUNGlassKValue::m_dGlassLowECheckRatio); }
  void Process_InterK() { PublishField(&QUNGlassKValue::m_dInterK); }
  void Process_OuterK() { PublishField(&QUNGlassKValue::m_dOuterK); }
  void Process_PoleArea() { PublishField(&QUNGlassKValue::m_dPoleArea); }
  void Process_PoleTransferHeat() { PublishField(&QUNGlassKValue::m_dPoleTransferHeat); }
  void Process_WallAngleType() { PublishField(&QUNGlassKValue::m_nWallAngleType); }
  void Process_GlassLayers() { PublishField(&QUNGlassKValue::m_glassLayers); }
  void Process_KValues() { PublishField(&QUNGlassKValue::m_kvalues); }
  void Process_Areas() { PublishField(&QUNGlassKValue::m_areas); }
  void Process_ProfileDescs() { PublishField(&QUNGlassKValue::m_profileDescs); }
  void Process_Season() { PublishField(&QUNGlassKValue::m_nSeason); }
  void Process_AirAngle() { PublishField(&QUNGlassKValue::m_dAirAngle); }
  void Process_H() { PublishField(&QUNGlassKValue::m_dH); }
  void Process_LambdaPVB() { PublishField(&QUNGlassKValue::m_dLambdaPVB); }
  void Process_GlassFilmType() { PublishField(&QUNGlassKValue::m_strGlassFilmType); }

 protected:
  // Without the wall's U-value the wall step is left out.
  int StepFilter(QUNResultGenerator* step) override;

 private:
  EN_CWALLANGLE_TYPE m_nWallAngleType = 0;
  // One U-value and, below it, one area: the single-profile form beside the lists m_kvalues and
  // m_areas.
  double m_dPoleTransferHeat = 3.2;
  double m_dPoleArea = 4.0;
  double m_dInterK = 3.6;
  double m_dGlassLowECheckRatio = 0.114;
  // Starts with no layers, not with the 6 mm pane that QUNGLayerStructs::Reset gives. GetAt uses
  // vector::at, so GetAt(0) on an empty stack throws std::out_of_range. Layer types 0, 1, 0
  // (glass, gas, glass) make an allowed stack; 0, 1, 2, 0 does not, because gas may not touch an
  // interlayer.
  QUNGLayerStructs m_glassLayers;
  double m_dGlassCheckRatio = 0.837;
  double m_dGlassArea = 80.0;
  // Starts at 0, while the similar m_nCalcWallNoise of QUNAntiNoise starts at 1.
  int m_nCalTotalK = 0;
  QUNDoubleArray m_areas;
  QUNDoubleArray m_kvalues;
  QUNStringArray m_profileDescs;
  EN_SEASON m_nSeason = 1;
  double m_dOuterK = 16.0;
  double m_dAirAngle = 90.0;
  double m_dH = 1.8;
  double m_dLambdaPVB = 0.16;
  std::string m_strGlassFilmType = "镀膜玻璃";
};

using EN_GLASS_STRUCTURE = std::int32_t;
using EN_GLASS_STRENGTH = std::int32_t;

// Either the check point's glass or this object's own members describe the glazing;
// IsGlassFromCheckPoint tells which. The wall's inputs are always members of this object.
class QUNAntiNoise : public QUNDesignObject<QUNAntiNoise> {
  QUN_DECLARE_RUNTIME(QUNAntiNoise)
  QUN_DECLARE_REGISTRATION(QUNAntiNoise)

 public:
  QUNAntiNoise() = default;
  explicit QUNAntiNoise(QUNWallCheck* check);
  explicit QUNAntiNoise(QUNAntiNoise* other) : QUNDesignObject(other) { CopyFields(*other); }
  QUNAntiNoise& operator=(const QUNAntiNoise& other);
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNAntiNoise>& Fields();
  std::string GetPrefixText() const override { return "ANTINOISE_"; }
  std::string GetCalcTitle() const override { return "隔音计算"; }
  void InitCalcInfo() override;
  // The glazing: the check point's own pane when it calculates a glass (its build-up, and its
  // width × height as the glass area, ANTINOISE_GLASSSOURCE 1 with ANTINOISE_GA, GB), otherwise
  // this object's fields (ANTINOISE_GLASSSOURCE 0); published before each calculation too.
  void GetResultText(QUNStringArray& texts, QUNIntArray& indices, int numbered, int enabled) override;
  // Results reach a view by this route and a list of texts by GetResultText. The rule above about
  // where the glazing comes from has to hold for both, or the two would show different results.
  void SetResultToView(QUNREditInnerFunc* view, int enabled) override;
  // Whether the glazing comes from the check point's glass.
  bool IsGlassFromCheckPoint() const;

  std::string GetGlassAntiNoiseParam();
  std::string GetCompAntiNoiseParam();
  static int GetWallNoiseString(QUNStringArray& list);
  static void GetGlassThicknessArray(EN_GLASS_STRENGTH glass, QUNStringArray& list);
  static void GetGlassMidThicknessArray(EN_GLASS_STRUCTURE structure, QUNStringArray& list);

  EN_GLASS_STRENGTH GetGlassStrength() const { return m_nGlassStrength; }
  // The type alias is declared both here and in QUNGlass.h. C++ accepts the repetition only while
  // both name the same type, so changing std::int32_t in one header breaks any source that
  // includes both.
  EN_GLASS_STRUCTURE GetGlassStructure() const { return m_nGlassStructure; }
  double GetThicknessOfInner() const { return m_dThicknessOfInner; }
  double GetThicknessOfMGlass() const { return m_dThicknessOfMGlass; }
  double GetThicknessOfMid() const { return m_dThicknessOfMid; }
  double GetThicknessOfMLast() const { return m_dThicknessOfMLast; }
  double GetThicknessOfOuter() const { return m_dThicknessOfOuter; }
  const std::string& GetWallMaterial() const { return m_strWallMaterial; }
  double GetThicknessOfWall() const { return m_dThicknessOfWall; }
  // Returns the stored member even when the glazing comes from the check point's glass. With the
  // defaults, a pane of 1.0 × 1.0 gives a calculated area of 1.0, while this getter still returns
  // 3.0.
  double GetAreaOfGlass() const { return m_dAreaOfGlass; }
  double GetAreaOfWall() const { return m_dAreaOfWall; }
  int GetCalcWallNoise() const { return m_nCalcWallNoise; }
  double GetWallAntiNoiseGiven() const { return m_dWallAntiNoiseGiven; }
  void SetGlassStructure(EN_GLASS_STRUCTURE v) { SetField(&QUNAntiNoise::m_nGlassStructure, v); }
  void SetThicknessOfInner(double v) { SetField(&QUNAntiNoise::m_dThicknessOfInner, v); }
  void SetThicknessOfMGlass(double v) { SetField(&QUNAntiNoise::m_dThicknessOfMGlass, v); }
  void SetThicknessOfMid(double v) { SetField(&QUNAntiNoise::m_dThicknessOfMid, v); }
  void SetThicknessOfMLast(double v) { SetField(&QUNAntiNoise::m_dThicknessOfMLast, v); }
  void SetThicknessOfOuter(double v) { SetField(&QUNAntiNoise::m_dThicknessOfOuter, v); }
  void SetWallMaterial(const std::string& v) { SetField(&QUNAntiNoise::m_strWallMaterial, v); }
  void SetThicknessOfWall(double v) { SetField(&QUNAntiNoise::m_dThicknessOfWall, v); }
  void SetAreaOfGlass(double v) { SetField(&QUNAntiNoise::m_dAreaOfGlass, v); }
  void SetAreaOfWall(double v) { SetField(&QUNAntiNoise::m_dAreaOfWall, v); }
  void SetCalcWallNoise(int v) { SetField(&QUNAntiNoise::m_nCalcWallNoise, v); }
  void SetWallAntiNoiseGiven(double v) { SetField(&QUNAntiNoise::m_dWallAntiNoiseGiven, v); }
  // Publishes the stored area without asking IsGlassFromCheckPoint. Publishing the glazing before
  // a calculation settles which source counts.
  void Process_AreaOfGlass() { PublishField(&QUNAntiNoise::m_dAreaOfGlass); }
  void Process_AreaOfWall() { PublishField(&QUNAntiNoise::m_dAreaOfWall); }
  void Process_CalcWallNoise() { PublishField(&QUNAntiNoise::m_nCalcWallNoise); }
  void Process_GlassStruct() { PublishField(&QUNAntiNoise::m_nGlassStructure); }
  void Process_ThicknessOfWall() { PublishField(&QUNAntiNoise::m_dThicknessOfWall); }
  void Process_Ti() { PublishField(&QUNAntiNoise::m_dThicknessOfInner); }
  void Process_Tm() { PublishField(&QUNAntiNoise::m_dThicknessOfMid); }
  void Process_Tmg() { PublishField(&QUNAntiNoise::m_dThicknessOfMGlass); }
  void Process_Tml() { PublishField(&QUNAntiNoise::m_dThicknessOfMLast); }
  void Process_To() { PublishField(&QUNAntiNoise::m_dThicknessOfOuter); }
  void Process_WallAntiNoiseGiven() { PublishField(&QUNAntiNoise::m_dWallAntiNoiseGiven); }
  void Process_WallMaterial() { PublishField(&QUNAntiNoise::m_strWallMaterial); }

 protected:
  // Without the wall's insulation only the description and the glass steps are calculated.
  int StepFilter(QUNResultGenerator* step) override;

 private:
  // The glazing as PreProcessInfo publishes it (see GetResultText).
  void PublishGlazing();
  EN_GLASS_STRENGTH m_nGlassStrength = 0;
  EN_GLASS_STRUCTURE m_nGlassStructure = 1;
  // These defaults match QUNGlass: 6, 9 and 6 with structure 1 (insulating), and 0 for the two
  // thicknesses that this build-up leaves out. Keep both sets alike if the two classes are to
  // start from the same pane.
  double m_dThicknessOfInner = 6.0;
  double m_dThicknessOfMGlass = 0;
  double m_dThicknessOfMid = 9.0;
  double m_dThicknessOfMLast = 0;
  double m_dThicknessOfOuter = 6.0;
  std::string m_strWallMaterial = "加气混凝土";
  double m_dThicknessOfWall = 240.0;
  double m_dAreaOfGlass = 3.0;
  double m_dAreaOfWall = 8.0;
  int m_nCalcWallNoise = 1;
  double m_dWallAntiNoiseGiven = 30.0;
};
