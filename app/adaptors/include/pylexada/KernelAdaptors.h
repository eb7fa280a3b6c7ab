#pragma once
// The adaptors of the project, its structures and check points, the project information and the
// members.
#include "pylexada/Adaptors.h"

#include <map>

class QUNWallContext;
class QUNWallStruct;
class QUNWallCheck;
class QUNProjectInfo;
class QUNPole;
class QUNRetractileGap;

namespace pylex::adaptors {

// The project: name, site data of its city, design data and design codes.
class CWContextAdaptor : public CAdaptorOf<QUNWallContext> {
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
class CWBaseStructAdaptor : public CAdaptorOf<QUNWallStruct> {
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
class CWCheckPointAdaptor : public CAdaptorOf<QUNWallCheck> {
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
class CProjectInfoAdaptor : public CAdaptorOf<QUNProjectInfo> {
 public:
  enum : std::uintptr_t { kDescription = 200 };
  std::string GetDescription() const override { return "计算依据及工程说明"; }

 protected:
  bool Fill(QUNWPropListEx& list, QUNProjectInfo& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNProjectInfo& o) override;
};

// The mullion: lengths, panels, fixing, calculation model, profile and the strength verdicts.
class CStandPoleInfoAdaptor : public CAdaptorOf<QUNPole> {
 public:
  std::string GetDescription() const override { return "立柱信息"; }
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) override;

 protected:
  bool Fill(QUNWPropListEx& list, QUNPole& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNPole& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNPole& o) override;

 private:
  void ResetSupportItems(QUNWPropListEx& list, QUNPole& o);
};

// The expansion gap between mullion ends: the width needed against the width built.
class CRetractileGapAdaptor : public CAdaptorOf<QUNRetractileGap> {
 public:
  enum : std::uintptr_t {
    kPoleLength = 220, kBuildingError = 221, kConstructError = 222, kAdjustRatio = 223, kRealGap = 224, kGapOK = 225
  };
  std::string GetDescription() const override { return "伸缩缝信息"; }
  bool ValidateItemData(QUNWPropListEx& list, CQUNPProp& item) override;

 protected:
  bool Fill(QUNWPropListEx& list, QUNRetractileGap& o) override;
  void Apply(QUNWPropListEx& list, CQUNPProp& item, QUNRetractileGap& o) override;
  void ChangeCalcInfo(QUNWPropListEx& list, QUNRetractileGap& o) override;
};

}  // namespace pylex::adaptors
