#pragma once
// The arched and sloped mullions: a circular, an elliptic and a parabolic arch, a single-slope
// and a dual-slope member. Each publishes its geometry, hinge type and loads under its prefix,
// owns one section profile and a fixed list of steps whose templates carry the checks, and
// reads its strength and deflection verdicts back from the interpreter.
#include <bowframe/ArchProfiles.h>
#include <bowframe/ArchSteps.h>

#include <basekit/TCollection.h>
#include <calccore/QUNDesignObject.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The hinge type of an arch as the templates read it: 0 two hinges, 1 three hinges (a hinge at
// the crown), 2 hingeless (fixed springings).
using EN_ARCHHINGE_TYPE = std::int32_t;

// The loads of a member in kN/m²: pairs of a characteristic value (key ending in k) and a design
// value (Gk and G the dead load, Wk1 … and W1 … the wind of each zone, Gsk and Gs the vertical
// load of the gravity case), in the order they were added.
using QUNArchLoadMap = TCollection_IndexedDataMap<std::string, double>;

// The archive form of a load map: a 32-bit count, then each key and value in index order.
CbArchive& operator<<(CbArchive& ar, const QUNArchLoadMap& loads);
CbArchive& operator>>(CbArchive& ar, QUNArchLoadMap& loads);

namespace bowframe {
// The LOADS statement: [[Gk, G, [Wk1, Wk2(, Wk3)], [W1, W2(, W3)]], [Gsk, Gs, 0, 0]], three wind
// zones for the arches, two for the slopes. A key the form needs and the map lacks raises the
// map's missing-key error.
std::string LoadsStatement(const std::string& prefix, const QUNArchLoadMap& loads, bool threeWinds);
}  // namespace bowframe

// What the five classes share: the load map, construction on a check point, the class data of
// the stream and the verdicts.
template <class Derived>
class QUNArchMemberBase : public QUNDesignObject<Derived> {
 public:
  using QUNDesignObject<Derived>::QUNDesignObject;

  std::string GetCalcTitle() const override { return Derived::kTitle; }
  void InitCalcInfo() override {
    if (this->GetResultGeneratorCount() == 0) static_cast<Derived*>(this)->CreateSteps();
  }
  void Serialize(CbArchive& ar) override {
    QUNInfoBase::Serialize(ar);
    std::int32_t classData = 1;  // read and not used
    calccore::Field(ar, classData);
    Derived::Fields().Serialize(static_cast<Derived&>(*this), ar, calccore::SerialVersion(ar, this->m_nFormatVersion));
  }

  const QUNArchLoadMap& GetLoads() const { return m_loads; }
  // A map the LOADS statement cannot be written from is refused before it is kept, so a
  // refused map leaves the object as it was.
  void SetLoads(const QUNArchLoadMap& loads) {
    bowframe::LoadsStatement(this->GetPrefixText(), loads, Derived::kThreeWinds);
    m_loads = loads;
    Process_Loads();
  }
  virtual void Process_Loads() {
    this->Publish(bowframe::LoadsStatement(this->GetPrefixText(), m_loads, Derived::kThreeWinds));
  }
  std::string GetStrengthOK() { return this->GetCheckResult(this->GetPrefixText() + "FLESS"); }
  std::string GetDispOK() { return this->GetCheckResult(this->GetPrefixText() + "DFLESS"); }

 protected:
  // The check-point constructor's work after QUNInfoBase's: defaults, loads, texts, the
  // published inputs (not yet the loads), the profile and the steps.
  void Construct() {
    InitLoads();
    this->SetDesc(Derived::kTitle);
    this->SetCalcDesc(Derived::kCalcDesc);
    static_cast<Derived*>(this)->Process_All();
    if (!this->GetProfileBase()) new typename Derived::Profile(this, "未定义型材");
    this->InitCalcInfo();
  }
  void InitLoads() {
    m_loads.Clear();
    for (const auto& [key, value] : Derived::DefaultLoads()) m_loads.Add(key, value);
  }

  QUNArchLoadMap m_loads;
};

// A getter, a setter that keeps the value and republishes it, and the field's publisher.
#define BOWFRAME_FIELD(Class, Type, Name, member) \
  Type Get##Name() const { return member; }       \
  void Set##Name(Type v) {                        \
    member = v;                                   \
    Process_##Name();                             \
  }                                               \
  virtual void Process_##Name() { PublishField(&Class::member); }

#define BOWFRAME_CLASS_MEMBERS(Class, ProfileClass)                                 \
  QUN_DECLARE_RUNTIME(Class)                                                        \
  QUN_DECLARE_REGISTRATION(Class)                                                   \
  friend class QUNArchMemberBase<Class>;                                            \
                                                                                    \
 public:                                                                            \
  using Profile = ProfileClass;                                                     \
  explicit Class(QUNWallCheck* check) : QUNArchMemberBase(check) { Construct(); }   \
  explicit Class(Class* other) : QUNArchMemberBase(other) { CopyFields(*other); }   \
  /* Takes the other's values and loads; keeps its own place, profile and steps. */ \
  Class& operator=(const Class& other) {                                            \
    this->AssignFields(other);                                                      \
    return *this;                                                                   \
  }                                                                                 \
  ~Class() override { m_loads.Clear(); }                                            \
  static CbObject* CreateMyObject(CbObject* parent) {                               \
    QUNWallCheck* c = QUNWallCheck::Cast(parent);                                   \
    return c ? new Class(c) : nullptr;                                              \
  }                                                                                 \
  static const calccore::FieldTable<Class>& Fields();                               \
  static const std::vector<std::pair<std::string, double>>& DefaultLoads();         \
  std::string GetPrefixText() const override { return kPrefix; }                    \
                                                                                    \
 protected:                                                                         \
  Class() = default;                                                                \
                                                                                    \
 private:                                                                           \
  void CreateSteps();

class QUNArchInfo : public QUNArchMemberBase<QUNArchInfo> {
  BOWFRAME_CLASS_MEMBERS(QUNArchInfo, QUNProfileOfArchPole)

 public:
  static constexpr const char* kPrefix = "ARCHCIRC_";
  static constexpr const char* kTitle = "圆弧拱计算";
  static constexpr const char* kCalcDesc = "确定是否计算圆弧拱的相关强度";
  static constexpr bool kThreeWinds = true;
  BOWFRAME_FIELD(QUNArchInfo, double, Angle, m_dAngle)
  BOWFRAME_FIELD(QUNArchInfo, double, DrawingSize, m_dDrawingSize)
  BOWFRAME_FIELD(QUNArchInfo, double, LeftWidth, m_dLeftWidth)
  BOWFRAME_FIELD(QUNArchInfo, int, Pieces, m_nPieces)
  BOWFRAME_FIELD(QUNArchInfo, double, Radius, m_dRadius)
  BOWFRAME_FIELD(QUNArchInfo, double, RightWidth, m_dRightWidth)
  BOWFRAME_FIELD(QUNArchInfo, EN_ARCHHINGE_TYPE, Type, m_nType)

 private:
  double m_dLeftWidth = 1.0;
  double m_dRightWidth = 1.0;
  double m_dRadius = 3.0;
  double m_dAngle = 15.0;
  EN_ARCHHINGE_TYPE m_nType = 0;
  int m_nPieces = 8;
  double m_dDrawingSize = 130.0;
};

// The single and the dual slope are one member but for their names, profiles, loads and steps:
// one declaration of both.
#define BOWFRAME_SLOPE_CLASS(Class, ProfileClass, Prefix, Title, CalcDesc) \
  class Class : public QUNArchMemberBase<Class> {                          \
    BOWFRAME_CLASS_MEMBERS(Class, ProfileClass)                            \
                                                                           \
   public:                                                                 \
    static constexpr const char* kPrefix = Prefix;                         \
    static constexpr const char* kTitle = Title;                           \
    static constexpr const char* kCalcDesc = CalcDesc;                     \
    static constexpr bool kThreeWinds = false;                             \
    BOWFRAME_FIELD(Class, double, Angle, m_dAngle)                         \
    BOWFRAME_FIELD(Class, double, DrawingSize, m_dDrawingSize)             \
    BOWFRAME_FIELD(Class, double, LeftWidth, m_dLeftWidth)                 \
    BOWFRAME_FIELD(Class, double, Length, m_dLength)                       \
    BOWFRAME_FIELD(Class, double, RightWidth, m_dRightWidth)               \
                                                                           \
   private:                                                                \
    double m_dRightWidth = 1.0;                                            \
    double m_dLeftWidth = 1.0;                                             \
    double m_dAngle = 15.0;                                                \
    double m_dLength = 6.0;                                                \
    double m_dDrawingSize = 130.0;                                         \
  };

BOWFRAME_SLOPE_CLASS(QUNDualSlopeInfo, QUNProfileOfDualSlopePole, "DUALSLOPE_", "双坡面计算",
                     "确定是否计算双坡面的相关强度")
BOWFRAME_SLOPE_CLASS(QUNSingleSlopeInfo, QUNProfileOfSingleSlopePole, "SINGLESLOPE_", "单坡面计算",
                     "确定是否计算单坡面的相关强度")

class QUNEllipseArchInfo : public QUNArchMemberBase<QUNEllipseArchInfo> {
  BOWFRAME_CLASS_MEMBERS(QUNEllipseArchInfo, QUNProfileOfEllipseArchPole)

 public:
  static constexpr const char* kPrefix = "ARCHELLIPS_";
  static constexpr const char* kTitle = "椭圆拱计算";
  static constexpr const char* kCalcDesc = "确定是否计算椭圆拱的相关强度";
  static constexpr bool kThreeWinds = true;
  BOWFRAME_FIELD(QUNEllipseArchInfo, double, Angle, m_dAngle)
  BOWFRAME_FIELD(QUNEllipseArchInfo, double, DrawingSize, m_dDrawingSize)
  BOWFRAME_FIELD(QUNEllipseArchInfo, double, LeftWidth, m_dLeftWidth)
  BOWFRAME_FIELD(QUNEllipseArchInfo, bool, LongAxisHorizontal, m_bLongAxisHorizontal)
  BOWFRAME_FIELD(QUNEllipseArchInfo, double, LongRadius, m_dLongRadius)
  BOWFRAME_FIELD(QUNEllipseArchInfo, int, Pieces, m_nPieces)
  BOWFRAME_FIELD(QUNEllipseArchInfo, double, RightWidth, m_dRightWidth)
  BOWFRAME_FIELD(QUNEllipseArchInfo, double, ShortRadius, m_dShortRadius)
  BOWFRAME_FIELD(QUNEllipseArchInfo, EN_ARCHHINGE_TYPE, Type, m_nType)

 private:
  double m_dRightWidth = 1.0;
  EN_ARCHHINGE_TYPE m_nType = 0;
  int m_nPieces = 8;
  double m_dLeftWidth = 1.0;
  double m_dLongRadius = 5.0;
  double m_dShortRadius = 3.0;
  bool m_bLongAxisHorizontal = true;
  double m_dAngle = 15.0;
  double m_dDrawingSize = 130.0;
};

class QUNParabolaArchInfo : public QUNArchMemberBase<QUNParabolaArchInfo> {
  BOWFRAME_CLASS_MEMBERS(QUNParabolaArchInfo, QUNProfileOfParaArchPole)

 public:
  static constexpr const char* kPrefix = "ARCHPARA_";
  static constexpr const char* kTitle = "抛物线拱计算";
  static constexpr const char* kCalcDesc = "确定是否计算抛物线拱的相关强度";
  static constexpr bool kThreeWinds = true;
  BOWFRAME_FIELD(QUNParabolaArchInfo, double, DrawingSize, m_dDrawingSize)
  BOWFRAME_FIELD(QUNParabolaArchInfo, double, LeftWidth, m_dLeftWidth)
  BOWFRAME_FIELD(QUNParabolaArchInfo, double, ParamA, m_dParamA)
  BOWFRAME_FIELD(QUNParabolaArchInfo, double, ParamC, m_dParamC)
  BOWFRAME_FIELD(QUNParabolaArchInfo, int, Pieces, m_nPieces)
  BOWFRAME_FIELD(QUNParabolaArchInfo, double, RightWidth, m_dRightWidth)
  BOWFRAME_FIELD(QUNParabolaArchInfo, EN_ARCHHINGE_TYPE, Type, m_nType)

 private:
  EN_ARCHHINGE_TYPE m_nType = 0;
  double m_dRightWidth = 1.0;
  int m_nPieces = 8;
  double m_dLeftWidth = 1.0;
  double m_dParamC = 5.0;
  double m_dParamA = 5.0;
  double m_dDrawingSize = 130.0;
};

#undef BOWFRAME_CLASS_MEMBERS
#undef BOWFRAME_FIELD
