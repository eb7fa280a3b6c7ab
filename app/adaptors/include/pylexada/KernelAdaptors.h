#pragma once
// The adaptors of the project, its structures and check points, the project information and the
// members.
#include "pylexada/Adaptors.h"
#include "pylexada/FieldAdaptor.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNGlassKValue.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNMembers.h>

#include <map>

class QUNWallContext;
class QUNWallStruct;
class QUNWallCheck;
class QUNProjectInfo;

namespace pylex::adaptors {

// The project: name, site data of its city, design data and design codes.
class CWContextAdaptor : public CAdaptorOf<QUNWallContext, CWContextAdaptor> {
 public:
  enum : std::uintptr_t {
    kName = 100, kCity = 101, kBaseWind = 102, kTempDiff = 103, kSunLight = 104, kAntiWind = 106,
    kDesignWind = 107, kEarthquake = 108, kBuildingArea = 109, kSnow = 110, kSnowRegion = 111, kEquakeAmax = 112,
    kClimate = 113, kWindYears = 114, kGlassCode = 115, kAlumCode = 116, kProvince = 117, kLoadCodeYear = 118
  };
  static const std::vector<std::string>& SnowRegionNames();
  static int GetSnowRegionIndex(const std::string& text);

  std::string GetDescription() const override;
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) override;

 protected:
  bool Fill(QUNWPropListEx& list, QUNWallContext& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNWallContext& o) override;
  void Refresh(QUNWPropListEx& list, QUNWallContext& o) override;

 private:
  void ReadSiteData(QUNWPropListEx& list, QUNWallContext& o, bool provinceEdit, const std::string& text);
  void ReadReturnPeriod(QUNWPropListEx& list, QUNWallContext& o);
  std::map<long, std::string> codeText_;
  std::map<std::string, long> codeNumber_;
};

// A wall structure ("product"): name, structure and wall type, member materials.
class CWBaseStructAdaptor : public CAdaptorOf<QUNWallStruct, CWBaseStructAdaptor> {
 public:
  enum : std::uintptr_t { kName = 1110, kStructType = 1111, kWallType = 1112, kMaterialV = 1113, kMaterialH = 1114 };
  std::string GetDescription() const override;
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) override;
  // Deletes the load objects of the structure's check points that its schema does not list.
  static void RemoveUnlistedLoads(QUNWallStruct* structure);
  static std::vector<std::string> Materials(QUNWallStruct& o);

 protected:
  bool Fill(QUNWPropListEx& list, QUNWallStruct& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNWallStruct& o) override;
  void Refresh(QUNWPropListEx& list, QUNWallStruct& o) override;
};

// A check point: its name and, per calculation item of its schema, whether it is calculated.
class CWCheckPointAdaptor : public CAdaptorOf<QUNWallCheck, CWCheckPointAdaptor> {
 public:
  enum : std::uintptr_t { kName = 120, kFirstItem = 200 };
  std::string GetDescription() const override;
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) override;

 protected:
  bool Fill(QUNWPropListEx& list, QUNWallCheck& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNWallCheck& o) override;
  void Refresh(QUNWPropListEx& list, QUNWallCheck& o) override;
};

// The design basis and project notes: one multi-line text.
class CProjectInfoAdaptor : public CAdaptorOf<QUNProjectInfo, CProjectInfoAdaptor> {
 public:
  enum : std::uintptr_t { kDescription = 200 };
  std::string GetDescription() const override { return "计算依据及工程说明"; }

 protected:
  bool Fill(QUNWPropListEx& list, QUNProjectInfo& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNProjectInfo& o) override;
};

// The mullion: lengths, panels, fixing, calculation model, profile and the strength verdicts. Its
// inputs are the mullion's field rows (their ids the kernel's list); the adaptor adds the profiles,
// the model, the slide and the results, and takes the first support again when the supports change.
class CStandPoleInfoAdaptor : public CFieldAdaptorOf<QUNPole, CStandPoleInfoAdaptor>, public calccore::PoleItems {
 public:
  std::string GetDescription() const override { return "立柱信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNPole& o) override;
  const std::vector<Optional>& OptionalItems() const override;
  bool ValidateSpecial(QUNWPropListEx& list, CQUNPProp& item, QUNPole& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNPole& o) override;
  void AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNPole& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNPole& o) override;
};

// The expansion gap between mullion ends: the width needed against the width built. Its inputs
// are the gap's field rows; the adaptor adds the verdict.
class CRetractileGapAdaptor : public CFieldAdaptorOf<QUNRetractileGap, CRetractileGapAdaptor> {
 public:
  enum : std::uintptr_t {
    kPoleLength = 220, kBuildingError = 221, kConstructError = 222, kAdjustRatio = 223, kRealGap = 224, kGapOK = 225
  };
  std::string GetDescription() const override { return "伸缩缝信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNRetractileGap& o) override;
};

// The glass pane: its layers by glass structure, size, support and the strength verdicts. Its
// inputs are the glass's field rows (their ids the kernel's list); the adaptor adds the slide,
// the stresses and the verdicts, and keeps each layer's thickness one its list offers.
class CGlassInfoAdaptor : public CFieldAdaptorOf<QUNGlass, CGlassInfoAdaptor>, public calccore::GlassItems {
 public:
  std::string GetDescription() const override { return "玻璃信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNGlass& o) override;
  const std::vector<Optional>& OptionalItems() const override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNGlass& o) override;
  void AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNGlass& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNGlass& o) override;
};

// The water-tightness item: wind coefficient, elevation and the resulting value.
class CWaterSealInfoAdaptor : public CFieldAdaptorOf<QUNWaterSealInfo, CWaterSealInfoAdaptor> {
 public:
  enum : std::uintptr_t { kElevation = 210, kRatioC = 211, kSealValue = 212 };
  std::string GetDescription() const override { return "水密性能信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNWaterSealInfo& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNWaterSealInfo& o) override;
};

// The transom: panels above and below, model, profile, section type, width-thickness check and
// the strength verdicts. Its inputs are the transom's field rows (their ids the kernel's list); the
// adaptor adds the profiles, the model, the slides, the section-part type and the results.
class CBeamInfoAdaptor : public CFieldAdaptorOf<QUNBeamInfo, CBeamInfoAdaptor>, public calccore::BeamItems {
 public:
  std::string GetDescription() const override { return "横梁信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNBeamInfo& o) override;
  const std::vector<Optional>& OptionalItems() const override;
  bool ValidateSpecial(QUNWPropListEx& list, CQUNPProp& item, QUNBeamInfo& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNBeamInfo& o) override;
  void AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNBeamInfo& o) override;
};

// The end-connected member: material, lever arms, section, end forces and its two verdicts. Its
// inputs are the member's field rows; the adaptor adds its section and the verdicts.
class CLinkPoleAdaptor : public CFieldAdaptorOf<QUNLinkPole, CLinkPoleAdaptor> {
 public:
  enum : std::uintptr_t {
    kDistVX = 200, kDistVY = 204, kVX = 205, kVY = 206, kMX = 207, kMY = 208, kN = 209, kMaterial = 210,
    kStrengthOK = 300, kDispOK = 301
  };
  std::string GetDescription() const override { return "端接杆件计算"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNLinkPole& o) override;
  bool ValidateSpecial(QUNWPropListEx& list, CQUNPProp& item, QUNLinkPole& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNLinkPole& o) override;
};

// The stability factor of a member's section: lengths, section class and section values.
class CStabFactorInfoAdaptor : public CFieldAdaptorOf<QUNStabilityFactor, CStabFactorInfoAdaptor> {
 public:
  enum : std::uintptr_t { kLx = 200, kLy = 201, kSecType = 205, kFactor = 212 };
  std::string GetDescription() const override { return "稳定系数计算信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNStabilityFactor& o) override;
  bool ValidateSpecial(QUNWPropListEx& list, CQUNPProp& item, QUNStabilityFactor& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNStabilityFactor& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNStabilityFactor& o) override;
};

// The load object: elevation, importance, dead weight, wind shape coefficients, subordinate areas.
// Its inputs are the load object's field rows; the adaptor adds where the areas and the panel
// weight come from while members write them.
class CLoadInfoAdaptor : public CFieldAdaptorOf<QUNLoadInfo, CLoadInfoAdaptor> {
 public:
  enum : std::uintptr_t {
    kElevation = 121, kImportant = 122, kWeight = 123, kInner = 124, kClosed = 125, kGivenP = 126, kGiven = 127,
    kZoneN = 128, kZoneP = 129, kGivenN = 131, kPoleArea = 135, kBeamArea = 136, kPosition = 138, kQuakeComb = 139,
    kInterference = 140, kScale = 141, kAreaSource = 142, kWeightSource = 143
  };
  // Where the subordinate areas and the panel weight come from, while members write them.
  static const std::vector<std::string>& AreaSources();
  static const std::vector<std::string>& WeightSources();
  std::string GetDescription() const override { return "荷载计算相关信息"; }

 protected:
  void FillSpecial(PaneBuilder& pane, QUNLoadInfo& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNLoadInfo& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNLoadInfo& o) override;
};

// The sound insulation item: the glazing (the check point's glass when it calculates one, shown
// as derived; otherwise typed), the opaque wall and its area, and the insulation the book
// calculates.
class CAntiNoiseAdaptor : public CFieldAdaptorOf<QUNAntiNoise, CAntiNoiseAdaptor> {
 public:
  enum : std::uintptr_t {
    kGlassSource = 420, kStructure = 421, kOuter = 422, kInner = 423, kMGlass = 424, kGlassArea = 425,
    kWallCalc = 426, kWallMaterial = 427, kWallThickness = 428, kWallArea = 429, kWallGiven = 430,
    kGlassNoise = 431, kCompNoise = 432
  };
  std::string GetDescription() const override { return "隔音计算信息"; }

 protected:
  // Where the glazing comes from, the check point's glass in place of the typed glazing, and the
  // two results.
  void FillSpecial(PaneBuilder& pane, QUNAntiNoise& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNAntiNoise& o) override;
};

// The U value of the glass and of the wall with its frame.
class CWallKValueAdaptor : public CFieldAdaptorOf<QUNGlassKValue, CWallKValueAdaptor> {
 public:
  enum : std::uintptr_t {
    kGlassK = 500,
    kWallK = 501,
    kInterK = 505,
    kOuterK = 506,
    kAngle = 507,
    kCalcWall = 509,
    kPoleArea = 510,
    kGlassArea = 511,
    kPoleHeat = 513,
    kLayers = 514,
    kSlide = 515,
    kEmissivity = 516,
    kLambdaPVB = 517,
    kSeason = 526,
    kH = 527,
    kFilm = 528
  };
  std::string GetDescription() const override { return "玻璃U值计算"; }

 protected:
  // The coatings are read again by every fill.
  bool Fill(QUNWPropListEx& list, QUNGlassKValue& o) override;
  // The layer stack and its sketch, and the two U values.
  void FillSpecial(PaneBuilder& pane, QUNGlassKValue& o) override;
  void ApplySpecial(QUNWPropListEx& list, CQUNPProp& item, QUNGlassKValue& o) override;
  // A coating brings its emissivity; the wall's U value shows while it is calculated.
  void AfterApply(QUNWPropListEx& list, CQUNPProp& item, QUNGlassKValue& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNGlassKValue& o) override;

 private:
  // The coatings and their surface emissivities, as the last fill read them.
  std::vector<std::pair<std::string, double>> films_;
};

}  // namespace pylex::adaptors
