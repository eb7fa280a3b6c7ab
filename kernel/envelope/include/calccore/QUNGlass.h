#pragma once
// The glass pane of a check point: its size, its build-up (single, insulating, laminated or
// three-layer), the thickness and kind of each pane, the support of its edges and the combined
// load. It writes the panel's dead weight into the check point's load object.
#include <calccore/QUNDesignObject.h>
#include <calccore/Steps.h>

#include <cstdint>
#include <string>

using EN_GLASSSUP_TYPE = std::int32_t;    // 0 四边简支, 1 上下边对边简支, 2 左右边对边简支
using EN_GLASS_STRUCTURE = std::int32_t;  // 0 单层, 1 中空, 2 夹胶, 3 三层结构
using EN_GLASS_STRENGTH = std::int32_t;   // index into the glass-strength list

namespace calccore {
// The data ids of the glass pane's items, one list for the glass's field rows and its adaptor's
// own items (the structure slide, the layers' stresses, the deflection and the verdicts).
struct GlassItems {
  enum : std::uintptr_t {
    kOuterType = 130,
    kStructure = 131,
    kHeight = 134,
    kWidth = 135,
    kOuterThickness = 136,
    kInnerThickness = 137,
    kMidThickness = 138,
    kOuterStrength = 140,
    kDisplacement = 141,
    kInnerStrength = 142,
    kInnerType = 144,
    kStrengthOK = 145,
    kDispOK = 146,
    kSlide = 150,
    kMGlassThickness = 151,
    kMLastThickness = 152,
    kMidStrength = 153,
    kMidType = 154,
    kLoad = 158,
    kLoadK = 159,
    kSupport = 160,
    kThicknessOK = 161
  };
};
}  // namespace calccore

class QUNGlassBase : public QUNInfoBase {
  QUN_DECLARE_RUNTIME(QUNGlassBase)

 public:
  QUNGlassBase() = default;
  explicit QUNGlassBase(QUNWallCheck* check) : QUNInfoBase(check) {}
  explicit QUNGlassBase(QUNGlassBase* other) : QUNInfoBase(other) {}
};

class QUNGlass : public QUNDesignObject<QUNGlass, QUNGlassBase>, public QUNStepOwnerState {
  QUN_DECLARE_RUNTIME(QUNGlass)
  QUN_DECLARE_REGISTRATION(QUNGlass)

 public:
  QUNGlass() = default;
  explicit QUNGlass(QUNWallCheck* check);
  explicit QUNGlass(QUNGlass* other) : QUNDesignObject(other) { CopyFields(*other); }
  QUNGlass& operator=(const QUNGlass& other);
  static CbObject* CreateMyObject(CbObject* parent);
  static const calccore::FieldTable<QUNGlass>& Fields();

  std::string GetPrefixText() const override { return "GLS_"; }
  std::string GetCalcTitle() const override { return "玻璃计算"; }
  void InitCalcInfo() override;
  void PostProcessLoad() override;
  // A glass of an older file takes its kinds' names when it is read (PostProcessLoad), before
  // anything checks them.
  QUNWallCheck* LoadPublishingCheck() const override {
    return m_nFormatVersion < 430 ? nullptr : QUNInfoBase::LoadPublishingCheck();
  }

  // The panel's dead weight into the load object (framed glass walls only).
  void CalcGlassWeight();
  // The glass the pane is made of: the total thickness of its glass layers (mm), their unit weight
  // γg (kN/m³, 玻璃强度表, JGJ 102-2003 表5.3.1 without one), its weight per square metre (kN/m²)
  // and the whole pane's weight (kN) for its width and height.
  double GetGlassThickness() const;
  static double GlassUnitWeight();
  double GetAreaWeight() const { return GlassUnitWeight() * GetGlassThickness() * 0.001; }
  double GetWeight() const { return GetAreaWeight() * GetWidth() * GetHeight(); }
  // The glass a check point calculates (the one its other items take their pane from), or null.
  static QUNGlass* CalculatedGlass(QUNWallCheck* check);

  // Results of the steps.
  double GetCalDisplacement();
  double GetCalStrength(int pane);  // γ0·σ of a layer: 1 outer, 2 middle, other inner
  std::string GetCalStrengthOK() { return GetCheckResult("GLS_FWLESS"); }
  std::string GetCalDispOK() { return GetCheckResult("GLS_DWLESS"); }

  // Choice lists of the property pane; each empties the array first.
  static void GetGlassThicknessArray(const std::string& glassName, QUNStringArray& list);
  static void GetGlassMidThicknessArray(EN_GLASS_STRUCTURE structure, QUNStringArray& list);
  static int GetGlassSupportSideArray(QUNStringArray& list);

  double GetCompoundLoad() const { return m_dCompoundLoad; }
  double GetCompoundLoadK() const { return m_dCompoundLoadK; }
  // The steps read these two as the owner's state.
  EN_GLASSSUP_TYPE GetSupportSide() const override { return m_nSupportSide; }
  const std::string& GetGlassTypeOfInner() const { return m_strGlassTypeOfInner; }
  const std::string& GetGlassTypeOfOuter() const { return m_strGlassTypeOfOuter; }
  const std::string& GetGlassTypeOfMid() const { return m_strGlassTypeOfMid; }
  double GetHeight() const { return m_dHeight; }
  double GetThicknessMin() const { return m_dThicknessMin; }
  double GetThicknessOfInner() const { return m_dThicknessOfInner; }
  double GetThicknessOfMGlass() const { return m_dThicknessOfMGlass; }
  double GetThicknessOfMid() const { return m_dThicknessOfMid; }
  double GetThicknessOfMLast() const { return m_dThicknessOfMLast; }
  double GetThicknessOfOuter() const { return m_dThicknessOfOuter; }
  double GetWidth() const { return m_dWidth; }
  EN_GLASS_STRUCTURE GetGlassStructure() const override { return m_nGlassStructure; }
  EN_GLASS_STRENGTH GetGlassStrength() const { return m_nGlassStrength; }
  EN_GLASS_STRENGTH GetGlassMidStrength() const { return m_nGlassMidStrength; }
  EN_GLASS_STRENGTH GetGlassInnerStrength() const { return m_nGlassInnerStrength; }

  void SetCompoundLoad(double v) { SetField(&QUNGlass::m_dCompoundLoad, v); }
  void SetCompoundLoadK(double v) { SetField(&QUNGlass::m_dCompoundLoadK, v); }
  void SetHeight(double v) { SetField(&QUNGlass::m_dHeight, v); }
  void SetWidth(double v) { SetField(&QUNGlass::m_dWidth, v); }
  void SetThicknessOfInner(double v);
  void SetThicknessOfMGlass(double v);
  void SetThicknessOfOuter(double v);
  void SetThicknessOfMid(double v) { SetField(&QUNGlass::m_dThicknessOfMid, v); }
  void SetThicknessOfMLast(double v) { SetField(&QUNGlass::m_dThicknessOfMLast, v); }
  void SetThicknessMin(double v) { m_dThicknessMin = v; }
  void SetGlassStructure(EN_GLASS_STRUCTURE v);
  void SetSupportSide(EN_GLASSSUP_TYPE v) { SetField(&QUNGlass::m_nSupportSide, v); }
  void SetGlassTypeOfInner(const std::string& v) { SetField(&QUNGlass::m_strGlassTypeOfInner, v); }
  void SetGlassTypeOfOuter(const std::string& v) { SetField(&QUNGlass::m_strGlassTypeOfOuter, v); }
  void SetGlassTypeOfMid(const std::string& v) { SetField(&QUNGlass::m_strGlassTypeOfMid, v); }
  void SetGlassStrength(EN_GLASS_STRENGTH v);
  void SetGlassMidStrength(EN_GLASS_STRENGTH v);
  void SetGlassInnerStrength(EN_GLASS_STRENGTH v);

  void Process_CompLoad() { PublishField(&QUNGlass::m_dCompoundLoad); }
  void Process_CompLoadK() { PublishField(&QUNGlass::m_dCompoundLoadK); }
  void Process_Height() { PublishField(&QUNGlass::m_dHeight); }
  void Process_Width() { PublishField(&QUNGlass::m_dWidth); }
  void Process_Ti() { PublishField(&QUNGlass::m_dThicknessOfInner); }
  void Process_To() { PublishField(&QUNGlass::m_dThicknessOfOuter); }
  void Process_Tm() { PublishField(&QUNGlass::m_dThicknessOfMid); }
  void Process_Tmg() { PublishField(&QUNGlass::m_dThicknessOfMGlass); }
  void Process_Tml() { PublishField(&QUNGlass::m_dThicknessOfMLast); }
  void Process_SupportSide() { PublishField(&QUNGlass::m_nSupportSide); }
  void Process_GlassTypeOfOuter() { PublishField(&QUNGlass::m_strGlassTypeOfOuter); }
  void Process_GlassTypeOfInner() { PublishField(&QUNGlass::m_strGlassTypeOfInner); }
  void Process_GlassTypeOfMid() { PublishField(&QUNGlass::m_strGlassTypeOfMid); }
  void Process_StrengthO() { ProcessStrength("GLS_NAMEO", m_nGlassStrength); }
  void Process_StrengthI() { ProcessStrength("GLS_NAMEI", m_nGlassInnerStrength); }
  void Process_StrengthM() { ProcessStrength("GLS_NAMEM", m_nGlassMidStrength); }
  void Process_Struct() { PublishField(&QUNGlass::m_nGlassStructure); }

 private:
  void ProcessStrength(const char* variable, EN_GLASS_STRENGTH index);

  double m_dCompoundLoad = 1.4;
  double m_dCompoundLoadK = 1.0;
  EN_GLASSSUP_TYPE m_nSupportSide = 0;
  std::string m_strGlassTypeOfInner = "浮法玻璃";
  std::string m_strGlassTypeOfOuter = "浮法玻璃";
  std::string m_strGlassTypeOfMid = "浮法玻璃";
  double m_dHeight = 1.0;
  double m_dThicknessMin = 6.0;
  double m_dThicknessOfInner = 6.0;
  double m_dThicknessOfMGlass = 0;
  double m_dThicknessOfMid = 9.0;
  double m_dThicknessOfMLast = 0;
  double m_dThicknessOfOuter = 6.0;
  double m_dWidth = 1.0;
  EN_GLASS_STRUCTURE m_nGlassStructure = 1;
  EN_GLASS_STRENGTH m_nGlassStrength = 0;
  EN_GLASS_STRENGTH m_nGlassMidStrength = 0;
  EN_GLASS_STRENGTH m_nGlassInnerStrength = 0;
};
